/*
 * A process-wide registry keeps copies of file-specification vectors under 32-bit handles. keep
 * copies a vector and hands out the next free nonzero handle. release drops a table by its handle,
 * and liveTables counts the tables still held. Handle 0 is never stored, so it serves as the
 * failure value of keep.
 */
#include "SpecTables.h"

#include <new>
#include <unordered_map>

namespace effectmovie::SpecTables {

namespace {

struct Registry {
    std::unordered_map<std::uint32_t, std::vector<media::FileSpec>> tables;
    // The handle to try first. It grows past each handle given out and wraps through 0 after the
    // largest value.
    std::uint32_t next = 1;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

std::uint32_t keep(const std::vector<media::FileSpec> &specs)
{
    Registry &r = registry();
    try {
        std::uint32_t h = r.next;
        // Skips 0 and any handle still in use. For example, with next at 0xFFFFFFFF the handle is
        // 0xFFFFFFFF and next wraps to 0; the following keep skips 0 and tries 1.
        while (h == 0 || r.tables.count(h))
            ++h;
        r.tables.emplace(h, specs);
        r.next = h + 1;
        return h;
    } catch (const std::bad_alloc &) {
        // The copy in emplace could not be allocated. Nothing is stored, next is unchanged, and
        // the caller gets 0.
        return 0;
    }
}

void release(std::uint32_t table)
{
    // An unknown handle, or 0, erases nothing.
    registry().tables.erase(table);
}

int liveTables() { return static_cast<int>(registry().tables.size()); }

} // namespace effectmovie::SpecTables
