#pragma once
// The month arithmetic of the date picker, kept apart from the window so that it
// can be checked on its own: month names, the day grid and stepping by months.

#include <QDateTime>
#include <QString>
#include <array>

namespace calendar {

// Week rows under the weekday heading: enough for a 31-day month that starts
// on a Friday or a Saturday.
inline constexpr int kWeekRows = 6;

// "January" .. "December"; the empty text for any other number.
QString MonthName(int month);

// "Sun" .. "Sat" for the columns 0 .. 6.
QString WeekdayName(int column);

// The days of a month in week rows (Sunday first); 0 marks an empty cell.
using MonthGrid = std::array<std::array<int, 7>, kWeekRows>;
MonthGrid GridFor(int year, int month);

// The years a date field takes: four digits, and there is no year 0.
inline constexpr int kFirstYear = 1;
inline constexpr int kLastYear = 9999;

// A local date and time. A time that the clocks skip on that day (they jump
// from 02:00 to 03:00, say) is moved forward by the jump: 02:30 becomes 03:30.
QDateTime LocalDateTime(const QDate &date, const QTime &time);

// Whether the month that many months away from the date's lies within the
// years a date field takes.
bool CanStepMonths(const QDateTime &date, int months);

// The date moved by whole months with its time of day kept; a day that the new
// month does not have becomes that month's last day. A step past the first or
// the last year leaves the date as it is.
QDateTime StepMonths(const QDateTime &date, int months);

// The date with its day of the month replaced (the time kept); the date as it
// was when the month has no such day.
QDateTime WithDay(const QDateTime &date, int day);

// The text form of a date and time used by the date fields: "2026-03-04 05:06:07".
QString SQLDateTime(const QDateTime &date);
// Whether a text is a correct date in that form, with or without the time.
bool IsCorrectSQLDateTime(const QString &text);

} // namespace calendar
