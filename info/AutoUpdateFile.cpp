/*
 * Records the "do not ask again" choice by writing the single line "0" to the AutoUpdate file in
 * the given folder through QSaveFile. The old file is replaced only when the write and the commit
 * succeed. The caller shows kAutoUpdateNotWritten when false comes back.
 */
#include "info/AutoUpdateFile.h"
#include "platform/ui/WholeFile.h"

#include <QDir>
#include <QSaveFile>

namespace info {

const QString kAutoUpdateFileName = QStringLiteral("AutoUpdate");
const QString kAutoUpdateNotWritten = QStringLiteral(
    "Trelvane could not remember this choice: the file \"AutoUpdate\" could not be written in the "
    "program's folder. You will be asked again at the next start.");

bool WriteAutoUpdateFile(const QString &applicationFolder)
{
    QSaveFile file(QDir(applicationFolder).filePath(kAutoUpdateFileName));
    // If the folder cannot be written, open fails, false is returned, and any existing file stays
    // as it was.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return WriteWholeAndCommit(file, QByteArrayLiteral("0\n"));
}

} // namespace info
