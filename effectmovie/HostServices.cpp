/*
 * Resolves host routines by name through a lookup function the host supplies, and caches each
 * address found in a name-keyed map so later calls skip the lookup. setLookup has to run before
 * any wrapper can find anything; it also empties the cache, so no address from an earlier lookup
 * is reused. Each wrapper fetches its routine, casts it to the function type declared for that
 * service, and calls it only when it was found; most wrappers also skip nil arguments. stringBytes
 * copies a host string's counted bytes.
 */
#include "HostServices.h"

#include <cstring>
#include <map>
#include <string>

namespace effectmovie {

namespace hostsvc {

namespace {

pluginabi::HostLookup g_lookup = nullptr;

std::map<std::string, void *> &cache()
{
    static std::map<std::string, void *> services;
    return services;
}

// The cast relies on the function type matching the service that name denotes.
template <typename Fn> Fn get(const char *name) { return reinterpret_cast<Fn>(find(name)); }

} // namespace

void setLookup(pluginabi::HostLookup lookup)
{
    g_lookup = lookup;
    cache().clear();
}

void *find(const char *name)
{
    auto &services = cache();
    auto it = services.find(name);
    if (it != services.end())
        return it->second;
    // A name that is not found is not cached, so a missing service is looked up again on every
    // call; with no lookup set, the result is nullptr.
    void *routine = g_lookup ? g_lookup(name) : nullptr;
    if (routine)
        services.emplace(name, routine);
    return routine;
}

void registerVersion(std::int32_t version)
{
    if (auto fn = get<pluginabi::RegisterVersionProc>(pluginabi::service::kRegisterVersion))
        fn(version);
}

std::int32_t startMedia()
{
    auto fn = get<pluginabi::StartMediaProc>(pluginabi::service::kStartMedia);
    return fn ? fn() : 0;
}

void registerClass(pluginabi::ClassDefinition *record)
{
    if (auto fn = get<pluginabi::RegisterClassProc>(pluginabi::service::kRegisterClass))
        fn(record);
}

void retain(PluginRef ref)
{
    if (!ref)
        return;
    if (auto fn = get<pluginabi::RetainObjectProc>(pluginabi::service::kRetainObject))
        fn(ref);
}

void release(PluginRef ref)
{
    if (!ref)
        return;
    if (auto fn = get<pluginabi::ReleaseObjectProc>(pluginabi::service::kReleaseObject))
        fn(ref);
}

void releaseString(const PluginString *s)
{
    if (!s)
        return;
    if (auto fn = get<pluginabi::ReleaseStringProc>(pluginabi::service::kReleaseString))
        fn(s);
}

void *eventHandler(void *self, std::uintptr_t token)
{
    auto fn = get<pluginabi::FindEventHandlerProc>(pluginabi::service::kFindEventHandler);
    return fn ? fn(self, token) : nullptr;
}

bool fileToSpec(std::uint8_t *spec, PluginRef file)
{
    if (!file)
        return false;
    auto fn = get<pluginabi::FileToSpecProc>(pluginabi::service::kFileToSpec);
    return fn ? fn(spec, file) != 0 : false;
}

PluginString *convertString(const PluginString *s, std::uint32_t encoding)
{
    auto fn = get<pluginabi::ConvertStringProc>(pluginabi::service::kConvertString);
    return fn && s ? fn(s, encoding) : nullptr;
}

void *memoryBlockData(PluginRef block)
{
    auto fn = get<pluginabi::MemoryBlockDataProc>(pluginabi::service::kMemoryBlockData);
    return fn && block ? fn(block) : nullptr;
}

std::int32_t memoryBlockSize(PluginRef block)
{
    auto fn = get<pluginabi::MemoryBlockSizeProc>(pluginabi::service::kMemoryBlockSize);
    // -1 separates a missing service or nil block from a genuinely empty block of size 0;
    // addMemory refuses any negative size.
    return fn && block ? fn(block) : -1;
}

void *objectAddress(PluginRef ref)
{
    auto fn = get<pluginabi::ObjectAddressProc>(pluginabi::service::kObjectAddress);
    return fn && ref ? fn(ref) : nullptr;
}

} // namespace hostsvc

QByteArray stringBytes(const PluginString *s)
{
    if (!s)
        return QByteArray();
    // Exactly length bytes are copied, so no terminator is needed and embedded zero bytes are
    // kept.
    return QByteArray(s->bytes, static_cast<qsizetype>(s->length));
}

} // namespace effectmovie
