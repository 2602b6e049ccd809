#pragma once
// What a run of the program leaves behind when it is killed or crashes, and how
// a later start removes it. Only the program's own names are touched, and only
// when the process that made them is gone:
// - each run's temporary folder is "trelvane-<pid>-XXXXXX" in the system's
//   temporary folder (the frames of a movie live there, see RunFolder);
// - a partial movie is written beside its destination as ".<name>.<random>.part";
//   such a file cannot be found again by scanning (any folder may hold one), so
//   the run writes its path into the file "partial-outputs" of its temporary
//   folder while it exists, and a later start removes exactly the recorded files.
//   When the process ends by exit() during a run (Qt calls it when the display
//   goes away), the partial outputs it has on record are removed then.

#include <QString>

namespace ui {

// The mkdtemp template of this run's temporary folder inside systemTemp.
QString RunFolderTemplate(const QString &systemTemp);

// Records a partial output being written outside the temporary folder, and
// forgets it once it is renamed or deleted. False when it could not be recorded
// in the folder (the output is made all the same; only a crash would leave it
// behind: this process still knows it).
bool RecordPartialOutput(const QString &path);
void ForgetPartialOutput(const QString &path);

// Removes the partial outputs this process recorded and has not forgotten
// (once nothing writes them any more: at the end of the process).
void RemovePartialOutputsOfThisRun();

// Removes from systemTemp the temporary folders of earlier runs whose process
// is gone, and the partial outputs they recorded. A folder is entered only when
// it is a real folder of this user (never through a link), only the files that
// bear the program's names are deleted in it, and the folder goes only when that
// leaves it empty. Returns how many folders were removed.
int RemoveLeftovers(const QString &systemTemp);

} // namespace ui
