/*
 * Loads the movie assembler plug-in into a host, looks up each of its members by key in a fixed
 * order and keeps their addresses in a table, then records the outcome in state kept for the rest
 * of the run. LoadAndBind is the start-up path: it makes the global host current, installs media
 * file specs, binds into that table, and then defines the program's subclass. If that last step
 * fails, it wipes the table, so movie making reads as off even though the library loaded. The
 * remaining functions only read this state: availability comes from the table's bound flag, and
 * the off message comes from the stored result.
 */
#include "Binding.h"

#include "EffectKits.h"

#include <QDir>

namespace pluginhost {

// Entry i is the key for EffectMember value i, so a key added or moved here must move in the enum
// too.
const std::array<const char *, kEffectMemberCount> kEffectMemberKeys = {
    "QTEffectKit.__init",
    "QTEffectKit.__exit",
    "QTEffectKit.Close",
    "QTEffectKit.AddEffectID(id as string)",
    "QTEffectKit.AddFixedFloatValue(id as string, value as single)",
    "QTEffectKit.AddFixedFloatValueRange(id as string, value1 as single, value2 as single)",
    "QTEffectKit.AddInt32Value(id as string, value as integer)",
    "QTEffectKit.AddInt16Value(id as string, value as integer)",
    "QTEffectKit.AddInt8Value(id as string, value as integer)",
    "QTEffectKit.AddMemory(id as string, value as memoryblock, offset as integer, size as integer)",
    "QTEffectKit.AddString(id as string, value as string)",
    "QTEffectMovieKit.__init",
    "QTEffectMovieKit.__exit",
    "QTEffectMovieKit.Run",
    "QTEffectMovieKit.ClearMediaFiles",
    "QTEffectMovieKit.AddMediaFile(m as folderitem)",
    "QTEffectMovieKit.CountMediaFiles as integer",
    "QTEffectMovieKit.MediaFile(index as integer) as folderitem",
};

QString BindResult::message() const
{
    if (ok)
        return QString();
    // %1 names what is missing and %2 the reason, for example the library name and the loader's
    // error text.
    return QStringLiteral("The movie assembler plug-in is not usable: \"%1\" could not be found (%2). "
                          "Making movies is switched off.")
        .arg(missing, reason);
}

BindResult bindEffectMovie(Host &host, const QString &appFolder, EffectMovieBindings &out)
{
    // The table is reset first, so a failure partway leaves bound false and operator[] answers
    // nullptr, even though some members were already stored.
    out = EffectMovieBindings{};
    BindResult result;
    const QString library = QDir(appFolder).absoluteFilePath(QLatin1String(kEffectMovieLibrary));
    // An empty string from loadPlugin means the library loaded; any text is the loader's error.
    const QString loadError = host.loadPlugin(library);
    if (!loadError.isEmpty()) {
        result.missing = QLatin1String(kEffectMovieLibrary);
        result.reason = loadError;
        return result;
    }
    // Binding stops at the first key the plug-in lacks, so a plug-in missing several members
    // reports only the earliest one in this order.
    for (int i = 0; i < kEffectMemberCount; ++i) {
        void *routine = host.member(QLatin1String(kEffectMemberKeys[i]));
        if (!routine) {
            result.missing = QLatin1String(kEffectMemberKeys[i]);
            result.reason = QStringLiteral("the plug-in does not offer this member");
            // The host's own problems, if any, are appended, separated by "; ".
            if (!host.problems().isEmpty())
                result.reason += QStringLiteral("; ") + host.problems().join(QStringLiteral("; "));
            return result;
        }
        out.members[i] = routine;
    }
    // bound becomes true only after every member has been found.
    out.bound = true;
    result.ok = true;
    return result;
}

namespace {
// The one table the kits call through; effectMovieBindings hands it out.
EffectMovieBindings g_bindings;
// What the last LoadAndBind found; start-up's answer for the rest of the run.
BindResult g_lastResult;
// Separates "never tried" from "tried and failed", which g_bindings.bound alone cannot tell apart.
bool g_bindAttempted = false;
} // namespace

BindResult LoadAndBind(const QString &appFolder)
{
    Host &host = Host::global();
    host.makeCurrent();
    installMediaFileSpecs(host);
    BindResult result = bindEffectMovie(host, appFolder, g_bindings);
    // The subclass is defined only after a successful bind; when that fails, the cleared table
    // turns movie making off and the message names the class.
    if (result.ok && !defineMyEffectMovieKit(host)) {
        g_bindings = EffectMovieBindings{};
        result.ok = false;
        result.missing = QStringLiteral("QTEffectMovieKit");
        result.reason = QStringLiteral("the class cannot be subclassed");
    }
    // Kept so that movieMakingOffMessage repeats the same sentence for later requests.
    g_lastResult = result;
    g_bindAttempted = true;
    return result;
}

bool bindingTried() { return g_bindAttempted; }

QString movieMakingOffMessage()
{
    // Empty both when movie making works and before any attempt.
    if (movieMakingAvailable() || !g_bindAttempted)
        return QString();
    return g_lastResult.message();
}

bool movieMakingAvailable() { return g_bindings.bound; }

const EffectMovieBindings &effectMovieBindings() { return g_bindings; }

} // namespace pluginhost
