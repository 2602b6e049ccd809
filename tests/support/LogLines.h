#pragma once
// The main window's log as the tests read it.

#include <QPlainTextEdit>
#include <QStringList>

namespace testtools {

// The messages of a log field, without their time stamps.
inline QStringList LogMessages(const QPlainTextEdit &log)
{
    QStringList out;
    for (const QString &line : log.toPlainText().split('\n', Qt::SkipEmptyParts))
        out << line.section(QStringLiteral("  "), 2);
    return out;
}

} // namespace testtools
