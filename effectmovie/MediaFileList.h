#pragma once
// The nodes of the media-file lists. A list lives in a 32-bit field of the instance
// data, so nodes are reached through 32-bit handles; each node holds the handle of
// the next node and one counted file reference.

#include "platform/pluginhost/PluginAbi.h"

#include <cstdint>

namespace effectmovie::MediaFileList {

struct Node {
    std::uint32_t next = 0;
    pluginabi::PluginRef file = 0;
};

// A new node holding file (not retained here); 0 when no node can be made.
std::uint32_t allocate(pluginabi::PluginRef file);
std::uint32_t next(std::uint32_t node);
pluginabi::PluginRef file(std::uint32_t node);
void link(std::uint32_t node, std::uint32_t next);
// Removes a node and returns what it held.
Node take(std::uint32_t node);

} // namespace effectmovie::MediaFileList
