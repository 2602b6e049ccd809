#pragma once
#include <QDateTime>
#include <QString>

// One line of the main window's log, without its line end: month "/" day, two
// blanks, hour ":" minute ":" second, two blanks, the message; no leading zeros.
QString FormatLogLine(const QDateTime &when, const QString &message);
