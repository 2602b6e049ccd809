/*
 * Wraps the plug-in's two classes in C++ facades that hold a PluginRef created through the host by
 * class name. Each call fetches the bound routine from effectMovieBindings, casts it to the
 * signature that member takes, and calls it with the object's address. It does nothing when either
 * the routine or the object is missing. Strings cross as host strings that live for one call, and
 * files as host file objects created and released around the call; numeric properties go by name
 * through the host. The subclass defined in the host routes its NextFile event back to the facade
 * that registered itself as the object's client.
 */
#include "EffectKits.h"

namespace pluginhost {

namespace {

// Every call makes the global host current before using it.
Host &host()
{
    Host &h = Host::global();
    h.makeCurrent();
    return h;
}

// When nothing is bound, operator[] gives nullptr and so does the cast, which is what callers
// test. The alias chosen for a member must match that member's signature in the plug-in.
template <typename Fn> Fn bound(EffectMember m)
{
    return reinterpret_cast<Fn>(effectMovieBindings()[m]);
}

using VoidProc = void (*)(void *);
using StringProc = void (*)(void *, const PluginString *);
using StringFloatProc = void (*)(void *, const PluginString *, float);
using StringFloat2Proc = void (*)(void *, const PluginString *, float, float);
using StringIntProc = void (*)(void *, const PluginString *, std::int32_t);
using MemoryProc = void (*)(void *, const PluginString *, PluginRef, std::int32_t, std::int32_t);
using StringStringProc = void (*)(void *, const PluginString *, const PluginString *);
using RefProc = void (*)(void *, PluginRef);
using CountProc = std::int32_t (*)(void *);
using IndexProc = PluginRef (*)(void *, std::int32_t);

// A host string for the duration of one call (nullptr stays nil).
class TempString {
public:
    // A null text gives a nil host string, which is how the Nil variants pass nil.
    explicit TempString(const QString *text) : m_s(text ? host().newString(*text) : nullptr) {}
    ~TempString()
    {
        if (m_s)
            host().releaseString(m_s);
    }
    const PluginString *get() const { return m_s; }

private:
    PluginString *m_s;
};

// Returns 0 when movie making is off, so every facade method then sees no object and returns
// without calling.
PluginRef create(const QString &className)
{
    if (!movieMakingAvailable())
        return 0;
    return host().newObject(className);
}

void callString(PluginRef ref, EffectMember m, const QString *id)
{
    auto fn = bound<StringProc>(m);
    if (!ref || !fn)
        return;
    TempString s(id);
    fn(host().address(ref), s.get());
}

void callStringInt(PluginRef ref, EffectMember m, const QString &id, std::int32_t value)
{
    auto fn = bound<StringIntProc>(m);
    if (!ref || !fn)
        return;
    TempString s(&id);
    fn(host().address(ref), s.get(), value);
}

// Declared here and defined after EffectKitAccess, which it uses.
void nextFileHandler(void *self, std::int32_t index, std::int32_t count);

} // namespace

// Lets the handler reach the protected event of the facade.
struct EffectKitAccess {
    static void raise(QTEffectMovieKit *kit, std::int32_t index, std::int32_t count)
    {
        kit->Event_NextFile(index, count);
    }
};

namespace {

// The plug-in passes the object's address; refOf and client map it back to the facade set in the
// constructor. If the client has been cleared, the event is dropped.
void nextFileHandler(void *self, std::int32_t index, std::int32_t count)
{
    Host &h = host();
    auto *kit = static_cast<QTEffectMovieKit *>(h.client(h.refOf(self)));
    if (!kit)
        return;
    try {
        EffectKitAccess::raise(kit, index, count);
    } catch (...) {
        // The handler's failure must not unwind through the plug-in.
    }
}

} // namespace

// Returns true when the class already exists, so a repeated LoadAndBind does not define it twice;
// the NextFile event is bound to nextFileHandler.
bool defineMyEffectMovieKit(Host &h)
{
    if (h.hasClass(QStringLiteral("MyQTEffectMovieKit")))
        return true;
    return h.defineSubclass(QStringLiteral("MyQTEffectMovieKit"), QStringLiteral("QTEffectMovieKit"),
                            {{QStringLiteral("NextFile"), reinterpret_cast<void *>(&nextFileHandler)}});
}

// ---- QTEffectKit ----------------------------------------------------------------------

QTEffectKit::QTEffectKit() : m_ref(create(QStringLiteral("QTEffectKit"))) {}

QTEffectKit::~QTEffectKit()
{
    if (m_ref)
        host().release(m_ref);
}

std::int32_t QTEffectKit::Handle() const
{
    std::int32_t v = 0;
    host().property(m_ref, QStringLiteral("Handle"), &v);
    return v;
}

std::int32_t QTEffectKit::Lasterror() const
{
    // Starts at kNotBound for a kit that got no object.
    std::int32_t v = m_ref ? 0 : kNotBound;
    host().property(m_ref, QStringLiteral("Lasterror"), &v);
    return v;
}

void QTEffectKit::Close()
{
    if (auto fn = bound<VoidProc>(EffectMember::EffectClose); fn && m_ref)
        fn(host().address(m_ref));
}

void QTEffectKit::AddEffectID(const QString &id) { callString(m_ref, EffectMember::AddEffectID, &id); }

// Passes a nil string as the id.
void QTEffectKit::AddEffectIDNil() { callString(m_ref, EffectMember::AddEffectID, nullptr); }

void QTEffectKit::AddFixedFloatValue(const QString &id, float value)
{
    auto fn = bound<StringFloatProc>(EffectMember::AddFixedFloatValue);
    if (!m_ref || !fn)
        return;
    TempString s(&id);
    fn(host().address(m_ref), s.get(), value);
}

void QTEffectKit::AddFixedFloatValueRange(const QString &id, float value1, float value2)
{
    auto fn = bound<StringFloat2Proc>(EffectMember::AddFixedFloatValueRange);
    if (!m_ref || !fn)
        return;
    TempString s(&id);
    fn(host().address(m_ref), s.get(), value1, value2);
}

void QTEffectKit::AddInt32Value(const QString &id, std::int32_t value)
{
    callStringInt(m_ref, EffectMember::AddInt32Value, id, value);
}

// The Int32, Int16 and Int8 adders all pass the value as a 32-bit int through the same signature;
// only the member called differs.
void QTEffectKit::AddInt16Value(const QString &id, std::int32_t value)
{
    callStringInt(m_ref, EffectMember::AddInt16Value, id, value);
}

void QTEffectKit::AddInt8Value(const QString &id, std::int32_t value)
{
    callStringInt(m_ref, EffectMember::AddInt8Value, id, value);
}

// block is passed to the plug-in as given; offset and size are not checked here.
void QTEffectKit::AddMemory(const QString &id, PluginRef block, std::int32_t offset, std::int32_t size)
{
    auto fn = bound<MemoryProc>(EffectMember::AddMemory);
    if (!m_ref || !fn)
        return;
    TempString s(&id);
    fn(host().address(m_ref), s.get(), block, offset, size);
}

void QTEffectKit::AddString(const QString &id, const QString &value)
{
    auto fn = bound<StringStringProc>(EffectMember::AddString);
    if (!m_ref || !fn)
        return;
    // Both host strings stay alive until the function returns, after the call.
    TempString s(&id), v(&value);
    fn(host().address(m_ref), s.get(), v.get());
}

void QTEffectKit::AddStringNil(const QString &id)
{
    auto fn = bound<StringStringProc>(EffectMember::AddString);
    if (!m_ref || !fn)
        return;
    TempString s(&id);
    // Passes a nil string as the value.
    fn(host().address(m_ref), s.get(), nullptr);
}

// ---- QTEffectMovieKit -----------------------------------------------------------------

QTEffectMovieKit::QTEffectMovieKit() : QTEffectMovieKit(QStringLiteral("QTEffectMovieKit")) {}

// Registers this facade as the object's client so nextFileHandler can find it; this happens only
// when an object was created.
QTEffectMovieKit::QTEffectMovieKit(const QString &className) : m_ref(create(className))
{
    if (m_ref)
        host().setClient(m_ref, this);
}

QTEffectMovieKit::~QTEffectMovieKit()
{
    if (!m_ref)
        return;
    // Cleared before the release, so a NextFile raised from here on is dropped by nextFileHandler.
    host().setClient(m_ref, nullptr);
    host().release(m_ref);
}

std::int32_t QTEffectMovieKit::get(const char *name) const
{
    std::int32_t v = 0;
    host().property(m_ref, QLatin1String(name), &v);
    return v;
}

void QTEffectMovieKit::set(const char *name, std::int32_t v) { host().setProperty(m_ref, QLatin1String(name), v); }

// Answers kNotBound without asking the host when there is no object.
std::int32_t QTEffectMovieKit::Lasterror() const { return m_ref ? get("Lasterror") : kNotBound; }
std::int32_t QTEffectMovieKit::TimeScale() const { return get("TimeScale"); }
std::int32_t QTEffectMovieKit::StillDuration() const { return get("StillDuration"); }
std::int32_t QTEffectMovieKit::EffectDuration() const { return get("EffectDuration"); }
std::int32_t QTEffectMovieKit::MinimumDuration() const { return get("MinimumDuration"); }
std::int32_t QTEffectMovieKit::Quality() const { return get("Quality"); }
std::int32_t QTEffectMovieKit::Width() const { return get("Width"); }
std::int32_t QTEffectMovieKit::Height() const { return get("Height"); }
void QTEffectMovieKit::setTimeScale(std::int32_t v) { set("TimeScale", v); }
void QTEffectMovieKit::setStillDuration(std::int32_t v) { set("StillDuration", v); }
void QTEffectMovieKit::setEffectDuration(std::int32_t v) { set("EffectDuration", v); }
void QTEffectMovieKit::setMinimumDuration(std::int32_t v) { set("MinimumDuration", v); }
void QTEffectMovieKit::setQuality(std::int32_t v) { set("Quality", v); }
void QTEffectMovieKit::setWidth(std::int32_t v) { set("Width", v); }
void QTEffectMovieKit::setHeight(std::int32_t v) { set("Height", v); }

QString QTEffectMovieKit::Target() const
{
    return host().filePath(host().objectProperty(m_ref, QStringLiteral("Target")));
}

// The file object made for the path is released once the property has been set.
void QTEffectMovieKit::setTarget(const QString &absolutePath)
{
    if (!m_ref)
        return;
    const PluginRef file = host().newFile(absolutePath);
    host().setObjectProperty(m_ref, QStringLiteral("Target"), file);
    host().release(file);
}

// A null effect sets the property to 0.
void QTEffectMovieKit::setEffect(const QTEffectKit *effect)
{
    if (m_ref)
        host().setObjectProperty(m_ref, QStringLiteral("Effect"), effect ? effect->ref() : 0);
}

PluginRef QTEffectMovieKit::Effect() const { return host().objectProperty(m_ref, QStringLiteral("Effect")); }

void QTEffectMovieKit::Run()
{
    if (auto fn = bound<VoidProc>(EffectMember::Run); fn && m_ref)
        fn(host().address(m_ref));
}

void QTEffectMovieKit::ClearMediaFiles()
{
    if (auto fn = bound<VoidProc>(EffectMember::ClearMediaFiles); fn && m_ref)
        fn(host().address(m_ref));
}

void QTEffectMovieKit::AddMediaFile(const QString &absolutePath)
{
    auto fn = bound<RefProc>(EffectMember::AddMediaFile);
    if (!fn || !m_ref)
        return;
    const PluginRef file = host().newFile(absolutePath);
    fn(host().address(m_ref), file);
    host().release(file);
}

std::int32_t QTEffectMovieKit::CountMediaFiles() const
{
    auto fn = bound<CountProc>(EffectMember::CountMediaFiles);
    // 0 when the member is unbound or there is no object.
    return fn && m_ref ? fn(host().address(m_ref)) : 0;
}

QString QTEffectMovieKit::MediaFile(std::int32_t index) const
{
    auto fn = bound<IndexProc>(EffectMember::MediaFile);
    if (!fn || !m_ref)
        return QString();
    // The returned file object is released once its path has been read.
    const PluginRef file = fn(host().address(m_ref), index);
    const QString path = host().filePath(file);
    host().release(file);
    return path;
}

// ---- MyQTEffectMovieKit ---------------------------------------------------------------

MyQTEffectMovieKit::MyQTEffectMovieKit() : QTEffectMovieKit(QStringLiteral("MyQTEffectMovieKit")) {}

// Forwards to the NextFile callback when one is set; otherwise the event is ignored.
void MyQTEffectMovieKit::Event_NextFile(std::int32_t index, std::int32_t count)
{
    if (NextFile)
        NextFile(index, count);
}

} // namespace pluginhost
