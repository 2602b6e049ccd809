/*
 * Holds the nodes of every list in one process-wide table keyed by handle, so each object's 32-bit
 * List field stores only its first handle. allocate hands out rising handles, skipping 0 and any
 * handle still in use once the counter wraps. take erases a node. An unknown handle yields 0 or an
 * empty node, which ends any walk.
 */
#include "MediaFileList.h"

#include <new>
#include <unordered_map>

namespace effectmovie::MediaFileList {

namespace {

struct Table {
    std::unordered_map<std::uint32_t, Node> nodes;
    std::uint32_t nextHandle = 1;
};

Table &table()
{
    static Table t;
    return t;
}

} // namespace

std::uint32_t allocate(pluginabi::PluginRef file)
{
    Table &t = table();
    try {
        std::uint32_t h = t.nextHandle;
        // 0 is skipped because callers read it as "no node" and as the end of a list.
        while (h == 0 || t.nodes.count(h))
            ++h;
        t.nodes.emplace(h, Node{0, file});
        t.nextHandle = h + 1;
        return h;
    } catch (const std::bad_alloc &) {
        // Running out of memory yields 0, and addMediaFile then adds nothing.
        return 0;
    }
}

std::uint32_t next(std::uint32_t node)
{
    auto it = table().nodes.find(node);
    return it == table().nodes.end() ? 0 : it->second.next;
}

pluginabi::PluginRef file(std::uint32_t node)
{
    auto it = table().nodes.find(node);
    return it == table().nodes.end() ? 0 : it->second.file;
}

void link(std::uint32_t node, std::uint32_t nextNode)
{
    auto it = table().nodes.find(node);
    if (it != table().nodes.end())
        it->second.next = nextNode;
}

Node take(std::uint32_t node)
{
    auto it = table().nodes.find(node);
    if (it == table().nodes.end())
        return Node{};
    const Node n = it->second;
    table().nodes.erase(it);
    return n;
}

} // namespace effectmovie::MediaFileList
