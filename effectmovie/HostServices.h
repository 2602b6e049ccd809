#pragma once
// The host's services as the plug-in uses them: each is looked up by name on first
// use and kept. A service the host does not offer makes its call do nothing and
// yield 0, false or nullptr.

#include "platform/pluginhost/PluginAbi.h"

#include <QByteArray>
#include <cstdint>

namespace effectmovie {

using pluginabi::PluginRef;
using pluginabi::PluginString;

namespace hostsvc {

void setLookup(pluginabi::HostLookup lookup);
void *find(const char *name);

void registerVersion(std::int32_t version);
std::int32_t startMedia();
void registerClass(pluginabi::ClassDefinition *record);
void retain(PluginRef ref);
void release(PluginRef ref);
void releaseString(const PluginString *s);
void *eventHandler(void *self, std::uintptr_t token);
bool fileToSpec(std::uint8_t *spec, PluginRef file);
PluginString *convertString(const PluginString *s, std::uint32_t encoding);
void *memoryBlockData(PluginRef block);
std::int32_t memoryBlockSize(PluginRef block); // -1 when unknown
void *objectAddress(PluginRef ref);

} // namespace hostsvc

// The bytes of a host string (empty for nil).
QByteArray stringBytes(const PluginString *s);

} // namespace effectmovie
