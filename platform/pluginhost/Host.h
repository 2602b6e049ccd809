#pragma once
// The plug-in host: loads plug-in libraries, offers them services by name, keeps the
// classes they register, and owns every plug-in object.
//
// Objects live in one table and are reached through 32-bit handles (PluginRef).
// A plug-in class instance is one zero-filled block: the host's header, then the
// instance data at the offset the host writes into the class record. References are
// counted; the destructors run when the last reference goes. File objects (a path)
// and memory blocks (bytes) live in the same table.
//
// A bad plug-in (no entry point, a malformed class record, a missing member) is
// reported, never called blindly.

#include "PluginAbi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pluginhost {

using pluginabi::PluginRef;
using pluginabi::PluginString;

class Host {
public:
    Host();
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // The program's host; the one the services talk to unless another was made current.
    static Host &global();
    // The host that the C services of the plug-ins reach (nullptr: none).
    static Host *current();
    void makeCurrent();

    // Loads a plug-in library and runs its entry point. Returns an empty text on
    // success, else why it failed. A library already loaded by this host is not run again.
    QString loadPlugin(const QString &libraryPath);
    // Problems found while plug-ins registered (bad class records, versions).
    QStringList problems() const { return m_problems; }

    // Classes.
    bool hasClass(const QString &name) const;
    // A class of the program derived from a registered class, with handlers of the
    // superclass's events by event name (e.g. "NextFile"). False when the superclass
    // is unknown or the name is taken.
    bool defineSubclass(const QString &name, const QString &superName,
                        const std::map<QString, void *> &eventHandlers);
    // The routine bound to a member key ("Class.declaration", "Class.__init"), nullptr when missing.
    void *member(const QString &key) const;

    // Objects. newObject gives a reference owned by the caller (count 1); 0 on failure.
    PluginRef newObject(const QString &className);
    PluginRef newFile(const QString &absolutePath);
    PluginRef newMemoryBlock(const QByteArray &bytes);
    void retain(PluginRef ref);
    void release(PluginRef ref);
    int refCount(PluginRef ref) const; // 0 for a gone or unknown reference
    bool isAlive(PluginRef ref) const { return refCount(ref) > 0; }
    QString className(PluginRef ref) const; // "Folderitem", "MemoryBlock" or the class
    bool isKindOf(PluginRef ref, const QString &className) const;

    void *address(PluginRef ref) const; // the object's address (what member routines get)
    PluginRef refOf(const void *address) const;
    QString filePath(PluginRef file) const;   // empty when not a file object
    QByteArray *memoryBlock(PluginRef block); // nullptr when not a memory block

    // A pointer of the program kept with an object (the facade that owns it).
    void setClient(PluginRef ref, void *client);
    void *client(PluginRef ref) const;

    // Properties, read and written at their field offsets (names ignore letter case).
    bool property(PluginRef ref, const QString &name, std::int32_t *value) const;
    bool setProperty(PluginRef ref, const QString &name, std::int32_t value);
    PluginRef objectProperty(PluginRef ref, const QString &name) const; // not retained
    // Retains the new value and releases the old one; the value must fit the property's type.
    bool setObjectProperty(PluginRef ref, const QString &name, PluginRef value);

    // Strings handed to plug-ins (count 1, released with releaseString).
    PluginString *newString(const QByteArray &bytes, std::uint32_t encoding);
    PluginString *newString(const QString &text) { return newString(text.toUtf8(), pluginabi::kEncodingUTF8); }
    void retainString(const PluginString *s);
    void releaseString(const PluginString *s);
    int liveStrings() const { return static_cast<int>(m_strings.size()); }

    // Turns a path into a 70-byte file specification (the media engine's table).
    using FileSpecMaker = std::function<bool(const QString &path, std::uint8_t *spec)>;
    void setFileSpecMaker(FileSpecMaker maker) { m_fileSpecMaker = std::move(maker); }

    // The service routine of a name, nullptr when the host has none.
    static void *service(const char *name);
    // Services this host does not offer to plug-ins loaded afterwards (a smaller host).
    void withholdServices(const QStringList &names) { m_withheld = names; }
    bool offers(const char *name) const { return !m_withheld.contains(QLatin1String(name)); }

    // Service bodies (called through the C routines handed to plug-ins).
    void registerVersion(std::int32_t version);
    void registerClass(pluginabi::ClassDefinition *record);
    void *findEventHandler(void *self, std::uintptr_t token) const;
    bool fileToSpec(std::uint8_t *spec, PluginRef file) const;
    PluginString *convertString(const PluginString *s, std::uint32_t encoding);

private:
    struct ClassInfo {
        QString name;
        ClassInfo *super = nullptr;
        pluginabi::ClassDefinition *record = nullptr; // nullptr for a class of the program
        std::size_t dataOffset = 0; // of this class's instance data inside an object
        std::size_t dataSize = 0;   // of this class's own instance data
        std::map<QString, void *> handlers; // event name (lower case) -> routine
    };
    struct EventInfo {
        ClassInfo *declaredBy = nullptr;
        QString name; // lower case
    };
    enum class Kind { Instance, File, MemoryBlock };
    struct Object {
        Kind kind = Kind::Instance;
        int refs = 1;
        bool destroying = false;
        ClassInfo *cls = nullptr;
        unsigned char *block = nullptr;
        QString path;
        QByteArray bytes;
        void *client = nullptr;
    };
    struct PropertyRef {
        const pluginabi::PropertyEntry *entry = nullptr;
        std::size_t offset = 0;
    };

    QString checkRecord(const pluginabi::ClassDefinition *record) const;
    ClassInfo *findClass(const QString &name) const;
    Object *find(PluginRef ref) const;
    PluginRef add(std::unique_ptr<Object> obj);
    void destroy(PluginRef ref);
    std::int32_t *field(PluginRef ref, const QString &name, PropertyRef *info) const;

    std::map<QString, std::unique_ptr<ClassInfo>> m_classes; // lower-case name
    std::map<QString, void *> m_members;                      // lower-case key
    std::map<std::uintptr_t, EventInfo> m_events;
    std::unordered_map<PluginRef, std::unique_ptr<Object>> m_objects;
    std::unordered_map<const void *, PluginRef> m_byAddress;
    std::unordered_map<const PluginString *, int> m_strings;
    std::map<QString, void *> m_libraries; // path -> dlopen handle
    QStringList m_problems;
    QStringList m_withheld;
    QString m_loading;
    PluginRef m_nextRef = 1;
    std::uintptr_t m_nextToken = 1;
    FileSpecMaker m_fileSpecMaker;
};

// Size of the host's header in front of an object's instance data.
constexpr std::size_t kObjectHeaderSize = 32;

} // namespace pluginhost
