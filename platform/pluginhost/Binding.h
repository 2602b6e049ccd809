#pragma once
// Binding the movie assembler plug-in at start-up: the library is loaded from the
// application folder and its 18 members are looked up by key, in a fixed order,
// before any window opens. What cannot be found is reported by name so that the
// program can say so and keep running with movie making disabled.

#include "Host.h"

#include <QString>
#include <array>

namespace pluginhost {

constexpr const char *kEffectMovieLibrary = "libeffectmovie.so";

// The members the program calls, in the order they are bound.
enum class EffectMember : int {
    EffectInit,
    EffectExit,
    EffectClose,
    AddEffectID,
    AddFixedFloatValue,
    AddFixedFloatValueRange,
    AddInt32Value,
    AddInt16Value,
    AddInt8Value,
    AddMemory,
    AddString,
    MovieInit,
    MovieExit,
    Run,
    ClearMediaFiles,
    AddMediaFile,
    CountMediaFiles,
    MediaFile,
};
constexpr int kEffectMemberCount = 18;
extern const std::array<const char *, kEffectMemberCount> kEffectMemberKeys;

struct EffectMovieBindings {
    std::array<void *, kEffectMemberCount> members{};
    bool bound = false;
    void *operator[](EffectMember m) const { return bound ? members[static_cast<int>(m)] : nullptr; }
};

struct BindResult {
    bool ok = false;
    QString missing; // the plug-in file or the first member key that could not be found
    QString reason;
    // A sentence for the user naming what is missing; empty when ok.
    QString message() const;
};

// Loads <appFolder>/libeffectmovie.so into host and binds the members into out.
BindResult bindEffectMovie(Host &host, const QString &appFolder, EffectMovieBindings &out);

// Start-up step of the program: binds the plug-in into the program's host and
// defines the program's subclass MyQTEffectMovieKit. Call once, before any window opens.
BindResult LoadAndBind(const QString &appFolder);
// True after a successful LoadAndBind: the movie assembler can be used.
bool movieMakingAvailable();
// True once LoadAndBind has run, whatever it found.
bool bindingTried();
// What the last LoadAndBind told the user when it failed (BindResult::message),
// so that later requests for a movie say the same; empty when movie making is
// available or no binding was tried.
QString movieMakingOffMessage();
const EffectMovieBindings &effectMovieBindings();

} // namespace pluginhost
