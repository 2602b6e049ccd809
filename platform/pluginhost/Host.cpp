/*
 * Loads plug-in libraries, hands each entry point a lookup routine that returns C service routines
 * by name, and keeps what the plug-ins register: class records, member routines and event tokens.
 * Every service routine forwards to the current host, so loadPlugin makes its host current before
 * running the entry point. Registered classes fix the layout of objects: newObject allocates
 * header plus data and runs constructors base-first, and the last release runs destructors
 * subclass-first. Properties, memory blocks, files and counted strings all go through the same
 * object and string tables, and handler lookup maps an instance's block address back to its
 * handle.
 */
#include "Host.h"
#include "LibraryFile.h"

#include "MacRoman.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace pluginhost {

using namespace pluginabi;

namespace {

// The host the C service routines forward to: set by global() when none is set, by makeCurrent and
// by loadPlugin, and cleared when that host is destroyed.
Host *g_current = nullptr;

// Limits enforced by checkRecord (1 MiB of instance data per class, 4096 entries per table);
// kMaxNameLength bounds how far text() scans for a terminator.
constexpr std::size_t kMaxDataSize = std::size_t(1) << 20;
constexpr std::uintptr_t kMaxEntries = 4096;
constexpr std::size_t kMaxNameLength = 1024;

// A nullptr gives a null QString, which isEmpty; a name without a terminator within 1024 bytes is
// cut there rather than read further.
QString text(const char *s)
{
    if (!s)
        return QString();
    return QString::fromUtf8(s, static_cast<qsizetype>(strnlen(s, kMaxNameLength)));
}

QString lower(const QString &s) { return s.toLower(); }

// The name of an event from its declaration: "NextFile(index as integer, ...)" -> "nextfile".
QString eventName(const char *declaration)
{
    // For example, "NextFile(index as integer, count as integer)" keeps "NextFile" and becomes
    // "nextfile"; text without "(" is used whole, and "(x)" yields an empty name, which
    // checkRecord rejects.
    const QString d = text(declaration);
    const qsizetype paren = d.indexOf(QLatin1Char('('));
    return lower((paren < 0 ? d : d.left(paren)).trimmed());
}

// Rounds up to a multiple of 8: 44 becomes 48, and 40 stays 40.
std::size_t align8(std::size_t n) { return (n + 7) & ~std::size_t(7); }

// ---- The C routines handed to plug-ins: each reaches the current host ----------------

void svcRegisterVersion(std::int32_t version)
{
    // Each service does nothing or returns a neutral value (nullptr, 0, -1) when no host is
    // current.
    if (Host *h = Host::current())
        h->registerVersion(version);
}

std::int32_t svcStartMedia()
{
    return 0; // the engine needs no start-up of its own
}

void svcRegisterClass(ClassDefinition *record)
{
    if (Host *h = Host::current())
        h->registerClass(record);
}

void svcRetain(PluginRef ref)
{
    if (Host *h = Host::current())
        h->retain(ref);
}

void svcRelease(PluginRef ref)
{
    if (Host *h = Host::current())
        h->release(ref);
}

void svcReleaseString(const PluginString *s)
{
    if (Host *h = Host::current())
        h->releaseString(s);
}

void *svcFindEventHandler(void *self, std::uintptr_t token)
{
    Host *h = Host::current();
    return h ? h->findEventHandler(self, token) : nullptr;
}

std::int32_t svcFileToSpec(std::uint8_t *spec, PluginRef file)
{
    Host *h = Host::current();
    // 1 only when the host filled spec from a file object.
    return h && h->fileToSpec(spec, file) ? 1 : 0;
}

PluginString *svcConvertString(const PluginString *s, std::uint32_t encoding)
{
    Host *h = Host::current();
    return h ? h->convertString(s, encoding) : nullptr;
}

void *svcMemoryBlockData(PluginRef block)
{
    Host *h = Host::current();
    QByteArray *bytes = h ? h->memoryBlock(block) : nullptr;
    return bytes ? bytes->data() : nullptr;
}

std::int32_t svcMemoryBlockSize(PluginRef block)
{
    Host *h = Host::current();
    QByteArray *bytes = h ? h->memoryBlock(block) : nullptr;
    // -1 tells "not a memory block" apart from an empty block, whose size is 0.
    return bytes ? static_cast<std::int32_t>(bytes->size()) : -1;
}

void *svcObjectAddress(PluginRef ref)
{
    Host *h = Host::current();
    return h ? h->address(ref) : nullptr;
}

// Consults the withheld list of whichever host is current at call time; unknown or withheld names
// give nullptr, so the plug-in sees the service as absent.
void *hostLookup(const char *name)
{
    Host *h = Host::current();
    return h && name && h->offers(name) ? Host::service(name) : nullptr;
}

} // namespace

// Names are compared exactly, with letter case, by a linear scan of the fixed table.
void *Host::service(const char *name)
{
    if (!name)
        return nullptr;
    struct Entry {
        const char *name;
        void *routine;
    };
    static const Entry entries[] = {
        {service::kRegisterVersion, reinterpret_cast<void *>(&svcRegisterVersion)},
        {service::kStartMedia, reinterpret_cast<void *>(&svcStartMedia)},
        {service::kRegisterClass, reinterpret_cast<void *>(&svcRegisterClass)},
        {service::kRetainObject, reinterpret_cast<void *>(&svcRetain)},
        {service::kReleaseObject, reinterpret_cast<void *>(&svcRelease)},
        {service::kReleaseString, reinterpret_cast<void *>(&svcReleaseString)},
        {service::kFindEventHandler, reinterpret_cast<void *>(&svcFindEventHandler)},
        {service::kFileToSpec, reinterpret_cast<void *>(&svcFileToSpec)},
        {service::kConvertString, reinterpret_cast<void *>(&svcConvertString)},
        {service::kMemoryBlockData, reinterpret_cast<void *>(&svcMemoryBlockData)},
        {service::kMemoryBlockSize, reinterpret_cast<void *>(&svcMemoryBlockSize)},
        {service::kObjectAddress, reinterpret_cast<void *>(&svcObjectAddress)},
    };
    for (const Entry &e : entries) {
        if (std::strcmp(e.name, name) == 0)
            return e.routine;
    }
    return nullptr;
}

// ---- Host -----------------------------------------------------------------------------

Host::Host() = default;

Host::~Host()
{
    // Without this, services called after destruction would reach a dead host.
    if (g_current == this)
        g_current = nullptr;
    // Objects still alive at exit are freed without running plug-in code.
    for (auto &[ref, obj] : m_objects)
        std::free(obj->block);
    // Strings still counted are freed directly, whatever their count.
    for (auto &[s, count] : m_strings)
        std::free(const_cast<PluginString *>(s));
}

// Constructed on first call; it becomes current only if no other host already is.
Host &Host::global()
{
    static Host host;
    if (!g_current)
        g_current = &host;
    return host;
}

Host *Host::current() { return g_current; }

void Host::makeCurrent() { g_current = this; }

QString Host::loadPlugin(const QString &libraryPath)
{
    // The absolute path is the key, so one library reached through different relative paths loads
    // once; a repeat returns success without running the entry point again.
    const QString path = QFileInfo(libraryPath).absoluteFilePath();
    if (m_libraries.count(path))
        return QString();
    if (!QFileInfo::exists(path))
        return QStringLiteral("the file \"%1\" does not exist").arg(path);
    // A library cut short would pass dlopen and die on its first touch.
    if (const QString problem = LibraryFileProblem(path); !problem.isEmpty())
        return QStringLiteral("it could not be loaded (%1)").arg(problem);
    // Clears any stale error so the text read after a failed dlopen belongs to this call.
    dlerror();
    // RTLD_NOW resolves every symbol here, so a missing one fails the load instead of a later
    // call; RTLD_LOCAL keeps one plug-in's symbols from satisfying another.
    void *lib = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return QStringLiteral("it could not be loaded (%1)").arg(QString::fromLocal8Bit(dlerror()));
    void *entry = dlsym(lib, kPluginEntryName);
    if (!entry) {
        // Closed only here; a library with an entry point is never closed.
        dlclose(lib);
        return QStringLiteral("it has no entry point \"%1\"").arg(QLatin1String(kPluginEntryName));
    }
    // The library stays loaded for the life of the process: its class records are kept.
    m_libraries[path] = lib;
    // The entry point calls services at once, so this host must be current first; m_loading
    // prefixes problems with the file name and is empty outside the call.
    makeCurrent();
    m_loading = QFileInfo(path).fileName();
    reinterpret_cast<PluginMainProc>(entry)(&hostLookup);
    m_loading.clear();
    return QString();
}

void Host::registerVersion(std::int32_t version)
{
    // Only records a problem; class records that follow are still checked on their own.
    if (version != static_cast<std::int32_t>(kClassFormatVersion))
        m_problems << QStringLiteral("%1: plug-in interface version %2 is not supported").arg(m_loading).arg(version);
}

// Returns the first problem found, empty when the record is usable. Because the superclass must
// already be known, a plug-in has to register a superclass before its subclasses.
QString Host::checkRecord(const ClassDefinition *r) const
{
    if (!r)
        return QStringLiteral("no class record");
    if (r->version != kClassFormatVersion)
        return QStringLiteral("class record format %1 is not supported").arg(r->version);
    const QString name = text(r->name);
    if (name.isEmpty())
        return QStringLiteral("a class record has no class name");
    if (findClass(name))
        return QStringLiteral("class %1 is registered twice").arg(name);
    if (r->superName && !findClass(text(r->superName)))
        return QStringLiteral("class %1: unknown superclass %2").arg(name, text(r->superName));
    if (r->dataSize > kMaxDataSize)
        return QStringLiteral("class %1: instance data too large").arg(name);
    if (r->propertyCount > kMaxEntries || r->methodCount > kMaxEntries || r->eventCount > kMaxEntries)
        return QStringLiteral("class %1: too many table entries").arg(name);
    if ((r->propertyCount && !r->properties) || (r->methodCount && !r->methods) || (r->eventCount && !r->events))
        return QStringLiteral("class %1: a table is missing").arg(name);
    for (std::uintptr_t i = 0; i < r->propertyCount; ++i) {
        const PropertyEntry &p = r->properties[i];
        if (!p.name || !p.type)
            return QStringLiteral("class %1: property %2 has no name or type").arg(name).arg(i + 1);
        if (p.getter != kHostAccessesField || p.setter != kHostAccessesField)
            return QStringLiteral("class %1: property %2 uses accessor routines").arg(name, text(p.name));
        // Offsets are within the class's own data; with dataSize 8, offsets 0 and 4 pass, 6 fails
        // alignment and 8 runs past the end.
        if (p.offset % 4 != 0 || p.offset + 4 > r->dataSize)
            return QStringLiteral("class %1: property %2 lies outside the instance data").arg(name, text(p.name));
    }
    for (std::uintptr_t i = 0; i < r->methodCount; ++i) {
        if (!r->methods[i].declaration || !r->methods[i].routine)
            return QStringLiteral("class %1: method %2 has no declaration or routine").arg(name).arg(i + 1);
    }
    for (std::uintptr_t i = 0; i < r->eventCount; ++i) {
        if (!r->events[i].declaration || eventName(r->events[i].declaration).isEmpty())
            return QStringLiteral("class %1: event %2 has no declaration").arg(name).arg(i + 1);
    }
    return QString();
}

void Host::registerClass(ClassDefinition *record)
{
    // A rejected record registers nothing: no class, members or event tokens.
    const QString problem = checkRecord(record);
    if (!problem.isEmpty()) {
        m_problems << (m_loading.isEmpty() ? problem : m_loading + QStringLiteral(": ") + problem);
        return;
    }
    auto info = std::make_unique<ClassInfo>();
    info->name = text(record->name);
    info->super = record->superName ? findClass(text(record->superName)) : nullptr;
    info->record = record;
    // A root class's data follows the 32-byte header; a subclass's follows its superclass's data
    // rounded to 8. Example: root at 32 with 12 bytes puts the subclass at align8(44) = 48.
    info->dataOffset = info->super ? align8(info->super->dataOffset + info->super->dataSize) : kObjectHeaderSize;
    info->dataSize = record->dataSize;
    // Written back into the plug-in's own record so its routines can find their data inside the
    // block they are given.
    record->dataOffset = info->dataOffset;

    const QString prefix = info->name + QLatin1Char('.');
    // Keys are "name.__init", "name.__exit" and "name.<declaration>" in lower case; a repeated
    // declaration overwrites the earlier routine.
    if (record->constructor)
        m_members[lower(prefix + QStringLiteral("__init"))] = record->constructor;
    if (record->destructor)
        m_members[lower(prefix + QStringLiteral("__exit"))] = record->destructor;
    for (std::uintptr_t i = 0; i < record->methodCount; ++i)
        m_members[lower(prefix + text(record->methods[i].declaration))] = record->methods[i].routine;
    for (std::uintptr_t i = 0; i < record->eventCount; ++i) {
        // Tokens are unique across every class of this host; written into the record so the
        // plug-in can pass them to findEventHandler.
        const std::uintptr_t token = m_nextToken++;
        record->events[i].token = token;
        m_events[token] = EventInfo{info.get(), eventName(record->events[i].declaration)};
    }
    // Stored under the lower-case name, so every lookup ignores letter case.
    m_classes[lower(info->name)] = std::move(info);
}

Host::ClassInfo *Host::findClass(const QString &name) const
{
    auto it = m_classes.find(lower(name));
    return it == m_classes.end() ? nullptr : it->second.get();
}

bool Host::hasClass(const QString &name) const { return findClass(name) != nullptr; }

// The new class has no record, so no constructor, destructor or properties of its own and 0 bytes
// of data; nullptr routines are dropped and event names are lowered to match eventName.
bool Host::defineSubclass(const QString &name, const QString &superName, const std::map<QString, void *> &eventHandlers)
{
    ClassInfo *super = findClass(superName);
    if (!super || name.isEmpty() || findClass(name))
        return false;
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->super = super;
    info->dataOffset = align8(super->dataOffset + super->dataSize);
    info->dataSize = 0;
    for (const auto &[event, routine] : eventHandlers) {
        if (routine)
            info->handlers[lower(event)] = routine;
    }
    m_classes[lower(name)] = std::move(info);
    return true;
}

void *Host::member(const QString &key) const
{
    auto it = m_members.find(lower(key));
    return it == m_members.end() ? nullptr : it->second;
}

// ---- Objects --------------------------------------------------------------------------

Host::Object *Host::find(PluginRef ref) const
{
    auto it = m_objects.find(ref);
    return it == m_objects.end() ? nullptr : it->second.get();
}

PluginRef Host::add(std::unique_ptr<Object> obj)
{
    // m_nextRef wraps to 0 after its last value, and from then on every add fails; 0 is the nil
    // handle.
    if (m_nextRef == 0)
        return 0; // handles are never reused
    const PluginRef ref = m_nextRef++;
    // Only instances have a block, so only they can be found by address.
    if (obj->block)
        m_byAddress[obj->block] = ref;
    m_objects[ref] = std::move(obj);
    return ref;
}

PluginRef Host::newObject(const QString &className)
{
    ClassInfo *cls = findClass(className);
    if (!cls)
        return 0;
    auto obj = std::make_unique<Object>();
    obj->kind = Kind::Instance;
    obj->cls = cls;
    // Zero-filled: constructors set only what is not 0 or nil.
    obj->block = static_cast<unsigned char *>(std::calloc(1, cls->dataOffset + cls->dataSize));
    if (!obj->block)
        return 0;
    unsigned char *block = obj->block;
    const PluginRef ref = add(std::move(obj));
    // add has already discarded the Object, which does not free its block, so the block is freed
    // here.
    if (!ref) {
        std::free(block);
        return 0;
    }
    // Root first, so superclass constructors run before subclass ones; each gets the block start,
    // not its class's data.
    std::vector<ClassInfo *> chain;
    for (ClassInfo *c = cls; c; c = c->super)
        chain.insert(chain.begin(), c);
    for (ClassInfo *c : chain) {
        if (c->record && c->record->constructor)
            reinterpret_cast<void (*)(void *)>(c->record->constructor)(block);
    }
    return ref;
}

PluginRef Host::newFile(const QString &absolutePath)
{
    // The path is not checked for existence.
    if (absolutePath.isEmpty())
        return 0;
    auto obj = std::make_unique<Object>();
    obj->kind = Kind::File;
    obj->path = absolutePath;
    return add(std::move(obj));
}

PluginRef Host::newMemoryBlock(const QByteArray &bytes)
{
    auto obj = std::make_unique<Object>();
    obj->kind = Kind::MemoryBlock;
    obj->bytes = bytes;
    // Gives the object its own buffer, so the data pointer handed to plug-ins is not shared with
    // the caller's array.
    obj->bytes.detach();
    return add(std::move(obj));
}

void Host::retain(PluginRef ref)
{
    if (Object *o = find(ref); o && !o->destroying)
        ++o->refs;
}

void Host::release(PluginRef ref)
{
    Object *o = find(ref);
    // While destructors run, retain and release are ignored, so a destructor dropping its own
    // object's reference cannot start destroy again.
    if (!o || o->destroying)
        return;
    if (--o->refs <= 0)
        destroy(ref);
}

void Host::destroy(PluginRef ref)
{
    Object *o = find(ref);
    o->destroying = true;
    if (o->kind == Kind::Instance) {
        // Subclass first, the reverse of constructor order.
        for (ClassInfo *c = o->cls; c; c = c->super) {
            if (c->record && c->record->destructor)
                reinterpret_cast<void (*)(void *)>(c->record->destructor)(o->block);
        }
    }
    o = find(ref); // destructors may have released other objects
    if (o->block)
        m_byAddress.erase(o->block);
    std::free(o->block);
    m_objects.erase(ref);
}

int Host::refCount(PluginRef ref) const
{
    const Object *o = find(ref);
    // A dying object reads 0, so isAlive is already false inside its destructors.
    return o && !o->destroying ? o->refs : 0;
}

QString Host::className(PluginRef ref) const
{
    const Object *o = find(ref);
    if (!o)
        return QString();
    switch (o->kind) {
    case Kind::File:
        return QStringLiteral("Folderitem");
    case Kind::MemoryBlock:
        return QStringLiteral("MemoryBlock");
    case Kind::Instance:
        break;
    }
    return o->cls->name;
}

bool Host::isKindOf(PluginRef ref, const QString &name) const
{
    const Object *o = find(ref);
    if (!o)
        return false;
    // Files and memory blocks match only their fixed names; instances match their class or any
    // superclass, ignoring case.
    if (o->kind != Kind::Instance)
        return className(ref).compare(name, Qt::CaseInsensitive) == 0;
    for (ClassInfo *c = o->cls; c; c = c->super) {
        if (c->name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void *Host::address(PluginRef ref) const
{
    const Object *o = find(ref);
    return o ? o->block : nullptr;
}

PluginRef Host::refOf(const void *address) const
{
    // Only the block start maps to a handle; a pointer inside the block gives 0.
    auto it = m_byAddress.find(address);
    return it == m_byAddress.end() ? 0 : it->second;
}

QString Host::filePath(PluginRef file) const
{
    const Object *o = find(file);
    return o && o->kind == Kind::File ? o->path : QString();
}

QByteArray *Host::memoryBlock(PluginRef block)
{
    Object *o = find(block);
    return o && o->kind == Kind::MemoryBlock ? &o->bytes : nullptr;
}

void Host::setClient(PluginRef ref, void *client)
{
    if (Object *o = find(ref))
        o->client = client;
}

void *Host::client(PluginRef ref) const
{
    const Object *o = find(ref);
    return o ? o->client : nullptr;
}

// ---- Properties -----------------------------------------------------------------------

std::int32_t *Host::field(PluginRef ref, const QString &name, PropertyRef *info) const
{
    const Object *o = find(ref);
    if (!o || o->kind != Kind::Instance)
        return nullptr;
    // Searches from the object's class up to the root, so a subclass property hides a same-named
    // one above it. The field lies at class data offset plus property offset: class at 48, offset
    // 4 gives byte 52.
    for (ClassInfo *c = o->cls; c; c = c->super) {
        if (!c->record)
            continue;
        for (std::uintptr_t i = 0; i < c->record->propertyCount; ++i) {
            const PropertyEntry &p = c->record->properties[i];
            if (text(p.name).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (info) {
                info->entry = &p;
                info->offset = c->dataOffset + p.offset;
            }
            return reinterpret_cast<std::int32_t *>(o->block + c->dataOffset + p.offset);
        }
    }
    return nullptr;
}

namespace {
// An "Integer" property holds a number; any other type names the class of the object handle stored
// in its 32 bits.
bool isIntegerType(const PropertyEntry &p) { return text(p.type).compare(QLatin1String("Integer"), Qt::CaseInsensitive) == 0; }
} // namespace

bool Host::property(PluginRef ref, const QString &name, std::int32_t *value) const
{
    PropertyRef info;
    std::int32_t *f = field(ref, name, &info);
    if (!f || !isIntegerType(*info.entry))
        return false;
    if (value)
        *value = *f;
    return true;
}

bool Host::setProperty(PluginRef ref, const QString &name, std::int32_t value)
{
    PropertyRef info;
    std::int32_t *f = field(ref, name, &info);
    if (!f || !isIntegerType(*info.entry))
        return false;
    *f = value;
    return true;
}

PluginRef Host::objectProperty(PluginRef ref, const QString &name) const
{
    PropertyRef info;
    std::int32_t *f = field(ref, name, &info);
    if (!f || isIntegerType(*info.entry))
        return 0;
    return static_cast<PluginRef>(*f);
}

bool Host::setObjectProperty(PluginRef ref, const QString &name, PluginRef value)
{
    PropertyRef info;
    std::int32_t *f = field(ref, name, &info);
    if (!f || isIntegerType(*info.entry))
        return false;
    // Nil is always accepted; other handles must be of the property's type or a subclass of it.
    if (value != 0 && !isKindOf(value, text(info.entry->type)))
        return false;
    // Retaining first keeps a reassignment of the same handle alive: count 1 goes to 2, then back
    // to 1.
    retain(value);
    const PluginRef old = static_cast<PluginRef>(*f);
    *f = static_cast<std::int32_t>(value);
    release(old);
    return true;
}

// ---- Strings --------------------------------------------------------------------------

PluginString *Host::newString(const QByteArray &bytes, std::uint32_t encoding)
{
    // Header plus bytes plus a terminator; length excludes the terminator and the table starts the
    // count at 1.
    auto *s = static_cast<PluginString *>(std::malloc(offsetof(PluginString, bytes) + bytes.size() + 1));
    if (!s)
        return nullptr;
    s->hostUse = 1;
    s->encoding = encoding;
    s->length = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(s->bytes, bytes.constData(), bytes.size());
    s->bytes[bytes.size()] = '\0';
    m_strings[s] = 1;
    return s;
}

void Host::retainString(const PluginString *s)
{
    auto it = m_strings.find(s);
    if (it != m_strings.end())
        ++it->second;
}

void Host::releaseString(const PluginString *s)
{
    auto it = m_strings.find(s);
    if (it == m_strings.end())
        return; // not ours, or already gone
    if (--it->second <= 0) {
        m_strings.erase(it);
        std::free(const_cast<PluginString *>(s));
    }
}

PluginString *Host::convertString(const PluginString *s, std::uint32_t encoding)
{
    if (!s || !m_strings.count(s))
        return nullptr;
    // Only strings in the host's table are read; the source is decoded as MacRoman or else as
    // UTF-8. The result is a new string with count 1 for the caller to release, and a target
    // encoding other than the two gives nullptr.
    const QByteArray bytes(s->bytes, static_cast<qsizetype>(s->length));
    const QString decoded = s->encoding == kEncodingMacRoman ? fromMacRoman(bytes) : QString::fromUtf8(bytes);
    if (encoding == kEncodingMacRoman)
        return newString(toMacRoman(decoded), kEncodingMacRoman);
    if (encoding == kEncodingUTF8)
        return newString(decoded.toUtf8(), kEncodingUTF8);
    return nullptr;
}

// ---- Services used by running plug-ins -------------------------------------------------

void *Host::findEventHandler(void *self, std::uintptr_t token) const
{
    auto ev = m_events.find(token);
    // self is the block address the plug-in's routine received.
    const Object *o = find(refOf(self));
    if (ev == m_events.end() || !o || o->kind != Kind::Instance)
        return nullptr;
    // Handlers come from the classes between the object's class and the declaring one.
    for (ClassInfo *c = o->cls; c && c != ev->second.declaredBy; c = c->super) {
        // The nearest class to the object that handles the event wins.
        auto h = c->handlers.find(ev->second.name);
        if (h != c->handlers.end())
            return h->second;
    }
    return nullptr;
}

bool Host::fileToSpec(std::uint8_t *spec, PluginRef file) const
{
    const QString path = filePath(file);
    // False for a non-file handle, no buffer or no installed maker; otherwise the maker decides
    // and writes spec.
    if (!spec || path.isEmpty() || !m_fileSpecMaker)
        return false;
    return m_fileSpecMaker(path, spec);
}

} // namespace pluginhost
