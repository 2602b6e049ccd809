#pragma once
// What the name dialog, the setup manager and the designer's toolbar share when
// they write, load or delete a saved setup: the store's name check, a question
// before a setup is replaced or deleted, and the report of a failed load.

#include <QString>
#include <functional>

namespace setupnaming {

// The setup name of the file last saved or loaded (App().WMfilePath): its last
// path component cut before ".brqss"; empty when no setup was saved or loaded.
QString LastSetupName();

// Writes the current design as the setup name. A name the store refuses gets
// the store's message; replacing an existing setup is asked first; beforeWrite
// (when given) runs once both have passed, right before the design is written,
// and stops the save by answering false. True when the file was written.
bool SaveDesignAs(const QString &name, const std::function<bool()> &beforeWrite = {});

// Asks whether to delete the named setup, then deletes it. True when deleted.
bool DeleteAfterAsking(const QString &name);

// Reads the named setup into the design; a setup that cannot be loaded is
// reported and leaves the design and App().WMfilePath alone. True when loaded.
bool LoadReporting(const QString &name);

} // namespace setupnaming
