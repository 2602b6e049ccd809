#pragma once
// The two classes of the plug-in: their class records and their instance data.
// Every field of the instance data is 32 bits at a fixed offset; the host reads and
// writes the properties there itself.

#include "HostServices.h"

#include <cstdint>

namespace effectmovie {

// QTEffectMovieKit instance data (56 bytes).
namespace moviefield {
constexpr int Target = 0;        // file object (counted)
constexpr int List = 4;          // first node of the media-file list (node handle)
constexpr int Lasterror = 8;
constexpr int TimeScale = 12;
constexpr int StillDuration = 16;
constexpr int EffectDuration = 20;
constexpr int MinimumDuration = 24;
constexpr int Quality = 28;
constexpr int Width = 32;
constexpr int Height = 36;
constexpr int SpecTable = 40;    // file-specification table of a running Run (table handle)
constexpr int SpecCount = 44;
constexpr int Effect = 48;       // QTEffectKit object (counted)
constexpr int Reserved = 52;
constexpr int DataSize = 56;
} // namespace moviefield

// QTEffectKit instance data (8 bytes).
namespace effectfield {
constexpr int Handle = 0;        // atom container handle, 0 = none
constexpr int Lasterror = 4;
constexpr int DataSize = 8;
} // namespace effectfield

pluginabi::ClassDefinition &effectKitClass();
pluginabi::ClassDefinition &effectMovieKitClass();

// The 32-bit field at an offset of an object's instance data.
std::int32_t &movieField(void *self, int offset);
std::int32_t &effectField(void *self, int offset);

// Member routines.
void effectKitInit(void *self);
void effectKitClose(void *self);
void addEffectID(void *self, const PluginString *id);
void addFixedFloatValue(void *self, const PluginString *id, float value);
void addFixedFloatValueRange(void *self, const PluginString *id, float value1, float value2);
void addInt32Value(void *self, const PluginString *id, std::int32_t value);
void addInt16Value(void *self, const PluginString *id, std::int32_t value);
void addInt8Value(void *self, const PluginString *id, std::int32_t value);
void addMemory(void *self, const PluginString *id, PluginRef block, std::int32_t offset, std::int32_t size);
void addString(void *self, const PluginString *id, const PluginString *value);

void movieKitInit(void *self);
void movieKitExit(void *self);
void run(void *self);
void clearMediaFiles(void *self);
void addMediaFile(void *self, PluginRef file);
std::int32_t countMediaFiles(void *self);
PluginRef mediaFile(void *self, std::int32_t index);

// Token of the NextFile event (written by the host at registration).
std::uintptr_t nextFileToken();

// Four-character code of a text: its first four bytes in Mac Roman, blanks after a short one.
std::uint32_t fourCharCode(const PluginString *id);
// 16.16 fixed point, truncated toward zero and clamped to the 32-bit range.
std::int32_t toFixed(float value);

} // namespace effectmovie
