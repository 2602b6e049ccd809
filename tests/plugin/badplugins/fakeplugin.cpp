// Plug-ins with faults, for the binding tests. FAKE_CASE selects the fault:
//   1: QTEffectKit lacks its AddString method;
//   2: malformed class records (a property outside the instance data, a wrong format).

#include "platform/pluginhost/PluginAbi.h"

using namespace pluginabi;

namespace {

// Every method, constructor and destructor slot below points here. It takes one pointer and does
// nothing, so each fault lies only in the records, never in behaviour.
void nothing(void *) {}

constexpr std::uintptr_t kField = kHostAccessesField;

// Handle sits at offset 0 and Lasterror at 4, which fills effectKit's 8 bytes of instance data
// exactly. FAKE_CASE 2 moves Lasterror to 64, outside that data, which is the property fault the
// header names.
PropertyEntry effectProperties[] = {
    {nullptr, "Lasterror", "Integer", 0, kField, kField, FAKE_CASE == 2 ? 64u : 4u, {0, 0, 0}},
    {nullptr, "Handle", "Integer", 0, kField, kField, 0, {0, 0, 0}},
};

// Nine entries. effectKit declares only 8 of them when FAKE_CASE is 1, so a host reading by that
// count never reaches the last one, AddString.
MethodEntry effectMethods[] = {
    {reinterpret_cast<void *>(&nothing), nullptr, "Close", 0},
    {reinterpret_cast<void *>(&nothing), nullptr, "AddEffectID(id as string)", 0},
    {reinterpret_cast<void *>(&nothing), nullptr, "AddFixedFloatValue(id as string, value as single)", 0},
    {reinterpret_cast<void *>(&nothing), nullptr,
     "AddFixedFloatValueRange(id as string, value1 as single, value2 as single)", 0},
    {reinterpret_cast<void *>(&nothing), nullptr, "AddInt32Value(id as string, value as integer)", 0},
    {reinterpret_cast<void *>(&nothing), nullptr, "AddInt16Value(id as string, value as integer)", 0},
    {reinterpret_cast<void *>(&nothing), nullptr, "AddInt8Value(id as string, value as integer)", 0},
    {reinterpret_cast<void *>(&nothing), nullptr,
     "AddMemory(id as string, value as memoryblock, offset as integer, size as integer)", 0},
    {reinterpret_cast<void *>(&nothing), nullptr, "AddString(id as string, value as string)", 0},
};

MethodEntry movieMethods[] = {
    {reinterpret_cast<void *>(&nothing), nullptr, "Run", 0},
    {reinterpret_cast<void *>(&nothing), nullptr, "ClearMediaFiles", 0},
    {reinterpret_cast<void *>(&nothing), nullptr, "AddMediaFile(m as folderitem)", 0},
    {reinterpret_cast<void *>(&nothing), nullptr, "CountMediaFiles as integer", 0},
    {reinterpret_cast<void *>(&nothing), nullptr, "MediaFile(index as integer) as folderitem", 0},
};

ClassDefinition effectKit = {kClassFormatVersion, "QTEffectKit", nullptr, 8, 0,
                             reinterpret_cast<void *>(&nothing), reinterpret_cast<void *>(&nothing),
                             effectProperties, 2, effectMethods, FAKE_CASE == 1 ? 8u : 9u, nullptr, 0, {}};

// Under FAKE_CASE 2 this record carries format version 3 instead of kClassFormatVersion. effectKit
// keeps the proper version, so one plug-in mixes a valid record with a malformed one.
ClassDefinition movieKit = {FAKE_CASE == 2 ? 3u : kClassFormatVersion, "QTEffectMovieKit", nullptr, 56, 0,
                            reinterpret_cast<void *>(&nothing), reinterpret_cast<void *>(&nothing),
                            nullptr, 0, movieMethods, 5, nullptr, 0, {}};

} // namespace

// Both services are looked up before either is used. A missing version service only skips that
// call, but without the registration service nothing is registered. Both records are then handed
// over in turn, followed by a null pointer.
extern "C" __attribute__((visibility("default"))) void PluginMain(HostLookup lookup)
{
    auto version = reinterpret_cast<RegisterVersionProc>(lookup(service::kRegisterVersion));
    auto registerClass = reinterpret_cast<RegisterClassProc>(lookup(service::kRegisterClass));
    if (version)
        version(9);
    if (!registerClass)
        return;
    registerClass(&effectKit);
    registerClass(&movieKit);
    registerClass(nullptr); // a host must survive a missing record
}
