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

// The date moved by whole months with its time of day kept; a day that the new
// month does not have becomes that month's last day.
QDateTime StepMonths(const QDateTime &date, int months);

// The date with its day of the month replaced (the time kept); the date as it
// was when the month has no such day.
QDateTime WithDay(const QDateTime &date, int day);

// The text form of a date and time used by the date fields: "2026-03-04 05:06:07".
QString SQLDateTime(const QDateTime &date);
// Whether a text is a correct date in that form, with or without the time.
bool IsCorrectSQLDateTime(const QString &text);

} // namespace calendar
