// Entry point of the plug-in and the registration of its two classes.

#include "Classes.h"

using namespace pluginabi;

namespace effectmovie {

namespace {

// Shorthand for kHostAccessesField. Every property below puts it in both of its accessor slots and
// names its storage by a field offset instead.
constexpr std::uintptr_t kField = kHostAccessesField;

// Properties of QTEffectKit. Each entry gives the property's name, its type in the host's syntax,
// and the effectfield offset of its 32-bit slot.
PropertyEntry g_effectProperties[] = {
    {nullptr, "Lasterror", "Integer", 0, kField, kField, effectfield::Lasterror, {0, 0, 0}},
    {nullptr, "Handle", "Integer", 0, kField, kField, effectfield::Handle, {0, 0, 0}},
};

// Methods of QTEffectKit. Each entry pairs a function with its signature as the host declares it.
// The function behind Close is the same one the class definition uses as its closing function.
MethodEntry g_effectMethods[] = {
    {reinterpret_cast<void *>(&effectKitClose), nullptr, "Close", 0},
    {reinterpret_cast<void *>(&addEffectID), nullptr, "AddEffectID(id as string)", 0},
    {reinterpret_cast<void *>(&addFixedFloatValue), nullptr, "AddFixedFloatValue(id as string, value as single)", 0},
    {reinterpret_cast<void *>(&addFixedFloatValueRange), nullptr,
     "AddFixedFloatValueRange(id as string, value1 as single, value2 as single)", 0},
    {reinterpret_cast<void *>(&addInt32Value), nullptr, "AddInt32Value(id as string, value as integer)", 0},
    {reinterpret_cast<void *>(&addInt16Value), nullptr, "AddInt16Value(id as string, value as integer)", 0},
    {reinterpret_cast<void *>(&addInt8Value), nullptr, "AddInt8Value(id as string, value as integer)", 0},
    {reinterpret_cast<void *>(&addMemory), nullptr,
     "AddMemory(id as string, value as memoryblock, offset as integer, size as integer)", 0},
    {reinterpret_cast<void *>(&addString), nullptr, "AddString(id as string, value as string)", 0},
};

// Properties of QTEffectMovieKit. Effect is typed QTEffectKit, which links each movie object to an
// effect object of the other class.
PropertyEntry g_movieProperties[] = {
    {nullptr, "Lasterror", "Integer", 0, kField, kField, moviefield::Lasterror, {0, 0, 0}},
    {nullptr, "Target", "Folderitem", 0, kField, kField, moviefield::Target, {0, 0, 0}},
    {nullptr, "TimeScale", "Integer", 0, kField, kField, moviefield::TimeScale, {0, 0, 0}},
    {nullptr, "StillDuration", "Integer", 0, kField, kField, moviefield::StillDuration, {0, 0, 0}},
    {nullptr, "EffectDuration", "Integer", 0, kField, kField, moviefield::EffectDuration, {0, 0, 0}},
    {nullptr, "MinimumDuration", "Integer", 0, kField, kField, moviefield::MinimumDuration, {0, 0, 0}},
    {nullptr, "Quality", "Integer", 0, kField, kField, moviefield::Quality, {0, 0, 0}},
    {nullptr, "Width", "Integer", 0, kField, kField, moviefield::Width, {0, 0, 0}},
    {nullptr, "Height", "Integer", 0, kField, kField, moviefield::Height, {0, 0, 0}},
    {nullptr, "Effect", "QTEffectKit", 0, kField, kField, moviefield::Effect, {0, 0, 0}},
};

MethodEntry g_movieMethods[] = {
    {reinterpret_cast<void *>(&run), nullptr, "Run", 0},
    {reinterpret_cast<void *>(&clearMediaFiles), nullptr, "ClearMediaFiles", 0},
    {reinterpret_cast<void *>(&addMediaFile), nullptr, "AddMediaFile(m as folderitem)", 0},
    {reinterpret_cast<void *>(&countMediaFiles), nullptr, "CountMediaFiles as integer", 0},
    {reinterpret_cast<void *>(&mediaFile), nullptr, "MediaFile(index as integer) as folderitem", 0},
};

// The single event, NextFile. nextFileToken reads the token of this entry, so the entry must stay
// first.
EventEntry g_movieEvents[] = {
    {"NextFile(index as integer, count as integer)", 0, {0, 0}},
};

// Gives an array's element count at compile time, so each count passed in a class definition
// follows its table when entries are added or removed.
template <typename T, std::size_t N> constexpr std::uintptr_t count(T (&)[N]) { return N; }

// The definition holds the instance data size (effectfield::DataSize), the init and close
// functions, and the tables with their counts. There are no events here, so the event slots are
// null and 0.
ClassDefinition g_effectKit = {
    kClassFormatVersion,
    "QTEffectKit",
    nullptr,
    effectfield::DataSize,
    0,
    reinterpret_cast<void *>(&effectKitInit),
    reinterpret_cast<void *>(&effectKitClose),
    g_effectProperties,
    count(g_effectProperties),
    g_effectMethods,
    count(g_effectMethods),
    nullptr,
    0,
    {},
};

// Same layout as g_effectKit, with movieKitExit as the closing function and the one-entry event
// table.
ClassDefinition g_effectMovieKit = {
    kClassFormatVersion,
    "QTEffectMovieKit",
    nullptr,
    moviefield::DataSize,
    0,
    reinterpret_cast<void *>(&movieKitInit),
    reinterpret_cast<void *>(&movieKitExit),
    g_movieProperties,
    count(g_movieProperties),
    g_movieMethods,
    count(g_movieMethods),
    g_movieEvents,
    count(g_movieEvents),
    {},
};

} // namespace

ClassDefinition &effectKitClass() { return g_effectKit; }
ClassDefinition &effectMovieKitClass() { return g_effectMovieKit; }

// Reaches a 32-bit field by adding the definition's dataOffset and then the field offset to the
// object's address. For example, with dataOffset 16 and offset 8 it refers to bytes 24 to 27 of
// self. The offset plus 4 must stay within moviefield::DataSize.
std::int32_t &movieField(void *self, int offset)
{
    return *reinterpret_cast<std::int32_t *>(static_cast<char *>(self) + g_effectMovieKit.dataOffset + offset);
}

// Same as movieField, but based on the QTEffectKit definition's dataOffset and its effectfield
// offsets.
std::int32_t &effectField(void *self, int offset)
{
    return *reinterpret_cast<std::int32_t *>(static_cast<char *>(self) + g_effectKit.dataOffset + offset);
}

std::uintptr_t nextFileToken() { return g_movieEvents[0].token; }

} // namespace effectmovie

extern "C" __attribute__((visibility("default"))) void PluginMain(pluginabi::HostLookup lookup)
{
    using namespace effectmovie;
    try {
        // The lookup is stored before any other host call is made. If any step throws, the steps
        // after it are skipped; for example, a failing startMedia leaves both classes
        // unregistered.
        hostsvc::setLookup(lookup);
        hostsvc::registerVersion(static_cast<std::int32_t>(kClassFormatVersion));
        hostsvc::startMedia();
        // QTEffectKit is registered before QTEffectMovieKit, whose Effect property names it as its
        // type.
        hostsvc::registerClass(&effectKitClass());
        hostsvc::registerClass(&effectMovieKitClass());
    } catch (...) {
        // Nothing may unwind into the host.
    }
}
