#include "designer/CalendarMonth.h"

#include <QRegularExpression>

namespace calendar {

QString MonthName(int month)
{
    static const char *const names[] = { "January", "February", "March", "April", "May", "June", "July",
        "August", "September", "October", "November", "December" };
    if (month < 1 || month > 12)
        return QString();
    return QString::fromLatin1(names[month - 1]);
}

QString WeekdayName(int column)
{
    static const char *const names[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    if (column < 0 || column > 6)
        return QString();
    return QString::fromLatin1(names[column]);
}

MonthGrid GridFor(int year, int month)
{
    MonthGrid grid {};
    const QDate first(year, month, 1);
    if (!first.isValid())
        return grid;
    // QDate counts Monday 1 .. Sunday 7; the grid starts on Sunday.
    int cell = first.dayOfWeek() % 7;
    for (int day = 1; day <= first.daysInMonth(); ++day, ++cell)
        grid[cell / 7][cell % 7] = day;
    return grid;
}

QDateTime LocalDateTime(const QDate &date, const QTime &time)
{
    const QDateTime local(date, time);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    // In the gap: the same clock reading counted with the offset the day began
    // with, before the jump, is the moment that far past the jump.
    const int offsetBefore = date.startOfDay().addSecs(-1).offsetFromUtc();
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetBefore).toLocalTime();
}

bool CanStepMonths(const QDateTime &date, int months)
{
    const QDate d = date.date();
    const qint64 month = qint64(d.year()) * 12 + (d.month() - 1) + months;
    return month >= qint64(kFirstYear) * 12 && month <= qint64(kLastYear) * 12 + 11;
}

QDateTime StepMonths(const QDateTime &date, int months)
{
    if (!CanStepMonths(date, months))
        return date;
    // QDate::addMonths keeps the day where the new month has it and takes the
    // month's last day otherwise.
    return LocalDateTime(date.date().addMonths(months), date.time());
}

QDateTime WithDay(const QDateTime &date, int day)
{
    const QDate d = date.date();
    const QDate picked(d.year(), d.month(), day);
    if (!picked.isValid())
        return date;
    return LocalDateTime(picked, date.time());
}

QString SQLDateTime(const QDateTime &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool IsCorrectSQLDateTime(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})(?: ([0-9]{2}):([0-9]{2}):([0-9]{2}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    if (!QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid())
        return false;
    return m.captured(4).isEmpty()
        || QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()).isValid();
}

} // namespace calendar
