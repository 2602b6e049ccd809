#pragma once
// The file-specification tables of running Runs. The instance data keep a table as a
// 32-bit handle (and its count) while Run works; Run frees it before it returns.

#include "platform/media/FileSpec.h"

#include <cstdint>
#include <vector>

namespace effectmovie::SpecTables {

// Keeps a copy of the table; returns its handle (0 when it cannot be kept).
std::uint32_t keep(const std::vector<media::FileSpec> &specs);
void release(std::uint32_t table);
// Number of tables currently kept (0 when no Run is under way).
int liveTables();

} // namespace effectmovie::SpecTables
