#pragma once
// A small month calendar for picking a day. The caller creates it with a date,
// shows it with ShowModal() and reads Start_date once it returns: a click on a
// day sets that day and hides the window; "close" hides it with the date as it
// stands (moved by the months stepped with "<<" and ">>").

#include <QDateTime>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class CalendarPopWin : public QDialog {
    Q_OBJECT
public:
    // An invalid date stands for the current date and time of the UI clock.
    explicit CalendarPopWin(const QDateTime &d = QDateTime(), QWidget *parent = nullptr);

    // The date shown and chosen.
    QDateTime Start_date;

    // Shows the window modally; returns once a day was picked or "close" pressed.
    void ShowModal();
    // Lays out the month of Start_date.
    void Load_month();
    static QString GetMonth(const QDateTime &d);

    void PreviousButton_Action();
    void NextButton_Action();
    void PushButton3_Action();
    // A click on a cell: a day cell picks that day and hides the window; the
    // weekday heading and empty cells do nothing. Returns true (the list does
    // not select the cell).
    bool ListBox1_CellClick(int row, int column);

    QLabel *MonthText = nullptr;
    QLabel *YearText = nullptr;
    QPushButton *PreviousButton = nullptr;
    QPushButton *NextButton = nullptr;
    QTableWidget *ListBox1 = nullptr; // row 0 the weekday names, rows 1..6 the weeks
    QPushButton *PushButton3 = nullptr; // "close"

private:
    void CreateControls();
};
