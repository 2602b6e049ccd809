#pragma once
// The binary interface between the program (the host) and a plug-in library.
//
// A plug-in exports one C function, PluginMain, which receives the host lookup
// function. Everything else goes through host services looked up by name and
// through the class definition records the plug-in registers.
//
// Conventions:
// - Words of the class records are pointer-sized.
// - Member routines receive the object's address first (its instance data lie at
//   the offset the host writes into the class record), then the declared arguments:
//   "integer" as int32_t, "single" as float, "string" as const PluginString*,
//   objects ("folderitem", "memoryblock", class types) as PluginRef handles that
//   stay owned by the caller. A returned object has been retained for the caller.
// - Object references kept in instance data are 32-bit PluginRef handles.
//
// Header only: the plug-in includes it but links nothing of the host.

#include <cstdint>

namespace pluginabi {

// A counted object of the host: a handle into the host's object table, 0 = nil.
using PluginRef = std::uint32_t;

// A host string. The plug-in reads length and bytes and never writes.
struct PluginString {
    std::uint32_t hostUse;  // owned by the host (reference count)
    std::uint32_t encoding; // text encoding of the bytes
    std::uint32_t length;   // number of bytes
    char bytes[1];          // length bytes, then a NUL
};

constexpr std::uint32_t kEncodingMacRoman = 0;
constexpr std::uint32_t kEncodingUTF8 = 0x08000100;

constexpr std::uintptr_t kClassFormatVersion = 9;
constexpr std::uintptr_t kHostAccessesField = ~std::uintptr_t(0);

struct MethodEntry {
    void *routine;
    void *secondRoutine;
    const char *declaration;
    std::uintptr_t flags;
};

struct PropertyEntry {
    const char *group;
    const char *name;
    const char *type;
    std::uintptr_t flags;
    std::uintptr_t getter; // kHostAccessesField: the host reads the field itself
    std::uintptr_t setter; // kHostAccessesField: the host writes the field itself
    std::uintptr_t offset; // of the field inside the instance data
    std::uintptr_t reserved[3];
};

struct EventEntry {
    const char *declaration;
    std::uintptr_t token; // written by the host at registration
    std::uintptr_t reserved[2];
};

struct ClassDefinition {
    std::uintptr_t version; // kClassFormatVersion
    const char *name;
    const char *superName;     // nullptr: no superclass
    std::uintptr_t dataSize;   // bytes of instance data
    std::uintptr_t dataOffset; // written by the host: where instance data start in an object
    void *constructor;         // void (*)(void *self)
    void *destructor;          // void (*)(void *self)
    PropertyEntry *properties;
    std::uintptr_t propertyCount;
    MethodEntry *methods;
    std::uintptr_t methodCount;
    EventEntry *events;
    std::uintptr_t eventCount;
    std::uintptr_t reserved[19];
};

static_assert(sizeof(MethodEntry) == 4 * sizeof(void *));
static_assert(sizeof(PropertyEntry) == 10 * sizeof(void *));
static_assert(sizeof(EventEntry) == 4 * sizeof(void *));
static_assert(sizeof(ClassDefinition) == 32 * sizeof(void *));

// The host lookup function handed to PluginMain: a service name to its routine, or nullptr.
using HostLookup = void *(*)(const char *serviceName);
using PluginMainProc = void (*)(HostLookup);
constexpr const char *kPluginEntryName = "PluginMain";

// Host services, by name, with their signatures.
namespace service {
constexpr const char *kRegisterVersion = "PluginRegisterVersion";  // void (int32_t version)
constexpr const char *kStartMedia = "MediaStartUp";                 // int32_t ()
constexpr const char *kRegisterClass = "RegisterClass";             // void (ClassDefinition *)
constexpr const char *kRetainObject = "ObjectRetain";               // void (PluginRef)
constexpr const char *kReleaseObject = "ObjectRelease";             // void (PluginRef)
constexpr const char *kReleaseString = "StringRelease";             // void (const PluginString *)
constexpr const char *kFindEventHandler = "EventHandler";           // void *(void *self, uintptr_t token)
constexpr const char *kFileToSpec = "FolderItemToFSSpec";           // int32_t (uint8_t spec[70], PluginRef)
constexpr const char *kConvertString = "StringConvert";             // PluginString *(const PluginString *, uint32_t)
constexpr const char *kMemoryBlockData = "MemoryBlockData";         // void *(PluginRef)
constexpr const char *kMemoryBlockSize = "MemoryBlockSize";         // int32_t (PluginRef), -1 unknown
constexpr const char *kObjectAddress = "ObjectAddress";             // void *(PluginRef), nullptr unknown
} // namespace service

using RegisterVersionProc = void (*)(std::int32_t);
using StartMediaProc = std::int32_t (*)();
using RegisterClassProc = void (*)(ClassDefinition *);
using RetainObjectProc = void (*)(PluginRef);
using ReleaseObjectProc = void (*)(PluginRef);
using ReleaseStringProc = void (*)(const PluginString *);
using FindEventHandlerProc = void *(*)(void *, std::uintptr_t);
using FileToSpecProc = std::int32_t (*)(std::uint8_t *, PluginRef);
using ConvertStringProc = PluginString *(*)(const PluginString *, std::uint32_t);
using MemoryBlockDataProc = void *(*)(PluginRef);
using MemoryBlockSizeProc = std::int32_t (*)(PluginRef);
using ObjectAddressProc = void *(*)(PluginRef);

constexpr int kFileSpecSize = 70;

} // namespace pluginabi
