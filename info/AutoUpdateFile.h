#pragma once
// The file "AutoUpdate" in the application folder: its first line "0" means the
// start-up update prompt is not wanted.

#include <QString>

namespace info {

extern const QString kAutoUpdateFileName; // "AutoUpdate"

// Writes the one line "0" (replacing the file through a temporary file, so a
// failure leaves the old file as it was). False when it could not be written.
bool WriteAutoUpdateFile(const QString &applicationFolder);

extern const QString kAutoUpdateNotWritten;

} // namespace info
