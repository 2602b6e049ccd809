/*
 * Fills each date and time field with QString::arg, so 7 March 09:05:02 gives "3/7  9:5:2  "
 * before the message.
 */
#include "slideshow/LogLine.h"

QString FormatLogLine(const QDateTime &when, const QString &message)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return QStringLiteral("%1/%2  %3:%4:%5  %6")
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second())
        .arg(message);
}
