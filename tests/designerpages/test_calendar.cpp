// The date picker: month names, the day grid, stepping months and picking a day,
// all against a fixed clock.

#include "designer/CalendarMonth.h"
#include "designer/CalendarPopWin.h"
#include "platform/ui/ScriptedUiServices.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Every date the tests build carries this one time of day, so comparing Start_date also checks
// that stepping months and picking days leave the time untouched.
const QTime kTime(9, 41, 7);

// For example, at(2026, 8, 12) is 12 August 2026 at 09:41:07 local time.
QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), kTime);
}

// The day numbers a window shows, in reading order (empty cells left out).
QList<int> shownDays(const CalendarPopWin &w)
{
    QList<int> days;
    // Row 0 of the table holds the weekday heading, so the scan starts at row 1 and reads seven
    // columns per week row.
    for (int row = 1; row < w.ListBox1->rowCount(); ++row)
        for (int column = 0; column < 7; ++column)
            if (const QString t = w.ListBox1->item(row, column)->text(); !t.isEmpty())
                days << t.toInt();
    return days;
}

void clickCell(CalendarPopWin &w, int row, int column)
{
    const QRect cell = w.ListBox1->visualItemRect(w.ListBox1->item(row, column));
    // The click goes to the viewport because visualItemRect is in viewport coordinates and the
    // cells are hit-tested there.
    QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    void monthNames()
    {
        const QStringList expected { "January", "February", "March", "April", "May", "June", "July", "August",
            "September", "October", "November", "December" };
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(calendar::MonthName(m), expected.at(m - 1));
        // Months outside 1 to 12 give an empty name instead of an out-of-range lookup.
        QCOMPARE(calendar::MonthName(0), QString());
        QCOMPARE(calendar::MonthName(13), QString());
    }

    // Every day of every month appears once, in order, in the right weekday column.
    void everyDayHasItsCell()
    {
        for (int year : { 2024, 2026, 2027, 2028 })
            for (int month = 1; month <= 12; ++month) {
                const calendar::MonthGrid grid = calendar::GridFor(year, month);
                // expected is the next day number the walk must meet, so after the walk expected -
                // 1 is the count of days seen.
                int expected = 1;
                for (int week = 0; week < calendar::kWeekRows; ++week)
                    for (int column = 0; column < 7; ++column) {
                        const int day = grid[week][column];
                        if (day == 0)
                            continue;
                        QCOMPARE(day, expected);
                        // QDate::dayOfWeek gives Monday 1 to Sunday 7, so % 7 puts Sunday in
                        // column 0 and Saturday in column 6. For example, 1 August 2026 is a
                        // Saturday: 6 % 7 = 6.
                        QCOMPARE(QDate(year, month, day).dayOfWeek() % 7, column);
                        ++expected;
                    }
                // Together with the order check above, this shows that no day is missing or
                // repeated.
                QCOMPARE(expected - 1, QDate(year, month, 1).daysInMonth());
            }
    }

    void gridCorners_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("lastWeek"); // the week row that holds the last day
        QTest::addColumn<int>("lastColumn");
        // 31 days starting on a Saturday: the 30th and 31st need the sixth week.
        QTest::newRow("August 2026") << 2026 << 8 << 5 << 1;
        // 31 days starting on a Friday: the 31st needs the sixth week.
        QTest::newRow("May 2026") << 2026 << 5 << 5 << 0;
        // 28 days starting on a Sunday: exactly four weeks.
        QTest::newRow("February 2026") << 2026 << 2 << 3 << 6;
    }
    void gridCorners()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, lastWeek);
        QFETCH(int, lastColumn);
        const calendar::MonthGrid grid = calendar::GridFor(year, month);
        // August 2026 starts in week 0, column 6, and the 31st is 30 cells later: 6 + 30 = 36,
        // which is week 36 / 7 = 5, column 36 % 7 = 1, matching the row's data.
        QCOMPARE(grid[lastWeek][lastColumn], QDate(year, month, 1).daysInMonth());
        // Every cell after the last day must hold 0, the value the grid uses for an empty cell.
        for (int week = lastWeek + 1; week < calendar::kWeekRows; ++week)
            for (int column = 0; column < 7; ++column)
                QCOMPARE(grid[week][column], 0);
    }

    void monthSteps_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("steps"); // positive: ">>", negative: "<<"
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<QString>("monthText");
        QTest::addColumn<QString>("yearText");
        QTest::newRow("December forward") << at(2026, 12, 15) << 1 << at(2027, 1, 15) << "January"
                                          << "2027";
        QTest::newRow("January back") << at(2026, 1, 15) << -1 << at(2025, 12, 15) << "December"
                                      << "2025";
        QTest::newRow("31st into February") << at(2026, 1, 31) << 1 << at(2026, 2, 28) << "February"
                                            << "2026";
        QTest::newRow("31st into leap February") << at(2028, 1, 31) << 1 << at(2028, 2, 29) << "February"
                                                 << "2028";
        QTest::newRow("31st into September") << at(2026, 8, 31) << 1 << at(2026, 9, 30) << "September"
                                             << "2026";
        QTest::newRow("31 March back") << at(2026, 3, 31) << -1 << at(2026, 2, 28) << "February"
                                       << "2026";
        QTest::newRow("two forward") << at(2026, 3, 4) << 2 << at(2026, 5, 4) << "May"
                                     << "2026";
        // The date fields take the years 1 to 9999.
        QTest::newRow("January of year 1 back") << at(1, 1, 15) << -1 << at(1, 1, 15) << "January"
                                                << "1";
        QTest::newRow("December 9999 forward") << at(9999, 12, 15) << 1 << at(9999, 12, 15) << "December"
                                               << "9999";
    }
    void monthSteps()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, steps);
        QFETCH(QDateTime, expected);
        QFETCH(QString, monthText);
        QFETCH(QString, yearText);
        CalendarPopWin w(start);
        // The sign of steps picks the button and its size gives the number of clicks.
        for (int i = 0; i < std::abs(steps); ++i)
            (steps > 0 ? w.NextButton : w.PreviousButton)->click();
        // The day is clamped to the new month's length, so 31 August forward gives 30 September.
        // At January of year 1 or December 9999 the step leaves the date as it was.
        QCOMPARE(w.Start_date, expected);
        QCOMPARE(w.MonthText->text(), monthText);
        QCOMPARE(w.YearText->text(), yearText);
        // The grid must list exactly the shown month's days.
        QCOMPARE(shownDays(w).size(), expected.date().daysInMonth());
    }

    // Opened without a date: the clock's month, its day underlined, and the
    // whole month can be picked; the heading and empty cells pick nothing.
    void pickingADay()
    {
        ui::ScopedScriptedUi ui;
        // The window opened without a date takes its start from this scripted clock.
        ui->clock = at(2026, 8, 12);
        CalendarPopWin w;
        QCOMPARE(w.Start_date, at(2026, 8, 12));
        QCOMPARE(w.windowTitle(), QString("Untitled"));
        QCOMPARE(w.ListBox1->item(0, 0)->text(), QString("Sun"));
        QCOMPARE(w.ListBox1->item(0, 6)->text(), QString("Sat"));
        QVERIFY(w.ListBox1->item(0, 0)->font().bold());
        // August 2026 starts in column 6, so the 12th is cell 6 + 11 = 17: week 2, column 3, which
        // is table row 3 after the heading row.
        QCOMPARE(w.ListBox1->item(3, 3)->text(), QString("12"));
        QVERIFY(w.ListBox1->item(3, 3)->font().underline());
        QVERIFY(!w.ListBox1->item(3, 4)->font().underline());

        bool hiddenByIgnoredClicks = false;
        // ShowModal blocks until the window closes, so the clicks run from a zero-delay timer once
        // its loop is running.
        QTimer::singleShot(0, &w, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Every row shows in full (no scrolling).
            QCOMPARE(w.ListBox1->rowAt(w.ListBox1->viewport()->height() - 2), calendar::kWeekRows);
            clickCell(w, 0, 2); // "Tue"
            clickCell(w, 1, 0); // before the 1st
            clickCell(w, 6, 6); // after the 31st
            // This is recorded here and checked after ShowModal returns: a window hidden at this
            // point would mean an ignored click had picked a date.
            hiddenByIgnoredClicks = !w.isVisible();
            QCOMPARE(w.Start_date, at(2026, 8, 12));
            // The 31st falls at cell 6 + 30 = 36, which is week 5, column 1, so table row 6.
            // Picking it closes the window and ends ShowModal.
            clickCell(w, 6, 1); // the 31st, in the sixth week row
        });
        w.ShowModal();
        QVERIFY(!hiddenByIgnoredClicks);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.Start_date, at(2026, 8, 31));
    }

    // "close" returns the date as stepped.
    void closeKeepsSteppedMonth()
    {
        CalendarPopWin w(at(2026, 11, 30));
        QTimer::singleShot(0, &w, [&] {
            w.NextButton->click();
            w.NextButton->click();
            // 30 November stepped twice is 30 January 2027. Both months have a 30th, so no
            // clamping happens.
            w.PushButton3->click();
        });
        w.ShowModal();
        QCOMPARE(w.Start_date, at(2027, 1, 30));
    }

    void sqlDateTimeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("correct");
        // The calendar's own output form must pass the check, whatever that form is.
        QTest::newRow("calendar form") << calendar::SQLDateTime(at(2026, 3, 4)) << true;
        QTest::newRow("date alone") << "2026-03-04" << true;
        QTest::newRow("leap day") << "2028-02-29 00:00:00" << true;
        QTest::newRow("no leap day") << "2026-02-29 00:00:00" << false;
        QTest::newRow("month 13") << "2026-13-01 00:00:00" << false;
        QTest::newRow("hour 24") << "2026-03-04 24:00:00" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("words") << "yesterday" << false;
        QTest::newRow("trailing text") << "2026-03-04 05:06:07x" << false;
    }
    void sqlDateTimeTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, correct);
        // Per these rows, a date alone is accepted, while impossible days, month 13, hour 24,
        // words and trailing text are rejected.
        QCOMPARE(calendar::IsCorrectSQLDateTime(text), correct);
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs each private slot, with
// each _data slot feeding rows to the test of the same name.
QTEST_MAIN(TestCalendar)
#include "test_calendar.moc"
