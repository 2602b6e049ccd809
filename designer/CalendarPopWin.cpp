/*
 * Builds the date picker's window and keeps its month grid in step with Start_date. The
 * constructor lays out the controls at fixed pixel positions derived from the constants below,
 * then fills the first month with Load_month. Each "<<" or ">>" click moves Start_date through
 * calendar::StepMonths and refills the grid. A day click recomputes the same grid to find the day
 * under the cell, sets it with calendar::WithDay and hides the window, which ends the exec() that
 * ShowModal started.
 */
#include "designer/CalendarPopWin.h"

#include "designer/CalendarMonth.h"
#include "platform/ui/UiServices.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {
// Wide enough for the bold weekday names in seven columns.
constexpr int kWidth = 266;
// Leaves the list 7 pixels from the left edge and 8 from the right.
constexpr int kListWidth = kWidth - 15;
constexpr int kRowHeight = 20;
// Sits below the month name, the arrow buttons and the year.
constexpr int kListTop = 79;
// The heading and the week rows, each 20 high, plus the list's frame.
constexpr int kListHeight = (1 + calendar::kWeekRows) * kRowHeight + 3;
// With kListHeight = 7 * 20 + 3 = 143, the close button's top is 79 + 143 + 8 = 230.
constexpr int kCloseTop = kListTop + kListHeight + 8;
// The close button is 21 high, so the window is 230 + 21 + 4 = 255 high.
constexpr int kHeight = kCloseTop + 21 + 4;
} // namespace

// CreateControls must run before Load_month, which writes into the labels and the list it creates.
CalendarPopWin::CalendarPopWin(const QDateTime &d, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , Start_date(d.isValid() ? d : ui::Ui().now())
{
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(kWidth, kHeight);
    CreateControls();
    Load_month();
}

void CalendarPopWin::CreateControls()
{
    // Copies the dialog's own font, so only the pixel size and the weight change.
    auto fontOf = [this](int pixels, bool bold = false) {
        QFont f = font();
        f.setPixelSize(pixels);
        f.setBold(bold);
        return f;
    };
    auto place
        = [](QWidget *w, const char *name, const QFont &font, int left, int top, int width, int height) {
              w->setObjectName(QLatin1String(name));
              w->setFont(font);
              w->setGeometry(left, top, width, height);
          };

    MonthText = new QLabel(QStringLiteral("kMonth"), this);
    MonthText->setAlignment(Qt::AlignCenter);
    // Spans the window less 20 pixels on each side: 246 wide from x = 20.
    place(MonthText, "MonthText", fontOf(22, true), 20, 14, kWidth - 40, 28);
    PreviousButton = new QPushButton(QStringLiteral("<<"), this);
    place(PreviousButton, "PreviousButton", fontOf(12), 11, 49, 29, 22);
    NextButton = new QPushButton(QStringLiteral(">>"), this);
    // At x = 226 and 29 wide, it ends 11 pixels from the right edge, mirroring "<<" at x = 11.
    place(NextButton, "NextButton", fontOf(12), kWidth - 40, 49, 29, 22);
    YearText = new QLabel(QStringLiteral("kYear"), this);
    YearText->setAlignment(Qt::AlignCenter);
    // Fills the gap between the two buttons, from x = 52 to x = 214.
    place(YearText, "YearText", fontOf(11), 52, 53, kWidth - 104, 14);

    // One heading row plus kWeekRows week rows, in seven weekday columns.
    ListBox1 = new QTableWidget(1 + calendar::kWeekRows, 7, this);
    place(ListBox1, "ListBox1", fontOf(11), 7, kListTop, kListWidth, kListHeight);
    ListBox1->setTextElideMode(Qt::ElideNone);
    ListBox1->horizontalHeader()->hide();
    ListBox1->verticalHeader()->hide();
    // The columns share the width, and the rows stay at 20 pixels, so all seven rows fit the
    // list's height without scrolling.
    ListBox1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ListBox1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListBox1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    ListBox1->verticalHeader()->setMinimumSectionSize(kRowHeight);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setShowGrid(true);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setSelectionMode(QAbstractItemView::NoSelection);
    ListBox1->setFocusPolicy(Qt::NoFocus);
    // The handler's return value is not used here.
    connect(ListBox1, &QTableWidget::cellClicked, this,
        [this](int row, int column) { ListBox1_CellClick(row, column); });

    PushButton3 = new QPushButton(QStringLiteral("close"), this);
    // At x = 207 and 48 wide, it ends 11 pixels from the right edge, like ">>".
    place(PushButton3, "PushButton3", fontOf(12), kWidth - 59, kCloseTop, 48, 21);

    connect(PreviousButton, &QPushButton::clicked, this, &CalendarPopWin::PreviousButton_Action);
    connect(NextButton, &QPushButton::clicked, this, &CalendarPopWin::NextButton_Action);
    connect(PushButton3, &QPushButton::clicked, this, &CalendarPopWin::PushButton3_Action);
}

void CalendarPopWin::ShowModal()
{
    // Returns when a day click or "close" hides the dialog.
    exec();
}

QString CalendarPopWin::GetMonth(const QDateTime &d)
{
    return calendar::MonthName(d.date().month());
}

void CalendarPopWin::Load_month()
{
    const QDate shown = Start_date.date();
    MonthText->setText(GetMonth(Start_date));
    YearText->setText(QString::number(shown.year()));
    // No step leads out of the years a date field takes.
    PreviousButton->setEnabled(calendar::CanStepMonths(Start_date, -1));
    NextButton->setEnabled(calendar::CanStepMonths(Start_date, 1));

    // Drops the previous month's items; every cell is given a new item below, the empty ones
    // included.
    ListBox1->clearContents();
    for (int column = 0; column < 7; ++column) {
        auto *heading = new QTableWidgetItem(calendar::WeekdayName(column));
        QFont bold = ListBox1->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setTextAlignment(Qt::AlignCenter);
        ListBox1->setItem(0, column, heading);
    }
    const calendar::MonthGrid grid = calendar::GridFor(shown.year(), shown.month());
    for (int week = 0; week < calendar::kWeekRows; ++week) {
        for (int column = 0; column < 7; ++column) {
            const int day = grid[week][column];
            auto *cell = new QTableWidgetItem(day ? QString::number(day) : QString());
            cell->setTextAlignment(Qt::AlignCenter);
            // Underlines the day of the month that Start_date holds.
            if (day && day == shown.day()) {
                QFont underlined = ListBox1->font();
                underlined.setUnderline(true);
                cell->setFont(underlined);
            }
            ListBox1->setItem(1 + week, column, cell);
        }
    }
}

void CalendarPopWin::PreviousButton_Action()
{
    // StepMonths leaves the date unchanged when the step would leave years 1 to 9999.
    Start_date = calendar::StepMonths(Start_date, -1);
    Load_month();
}

void CalendarPopWin::NextButton_Action()
{
    Start_date = calendar::StepMonths(Start_date, 1);
    Load_month();
}

void CalendarPopWin::PushButton3_Action()
{
    // Keeps Start_date as it stands, including any months stepped.
    hide();
}

bool CalendarPopWin::ListBox1_CellClick(int row, int column)
{
    // The heading row and the cells outside the month hold no day.
    if (row < 1 || row > calendar::kWeekRows || column < 0 || column > 6)
        return true;
    const QDate shown = Start_date.date();
    // Reads the day from the grid rather than from the cell's text. In March 2026, which begins on
    // a Sunday, row 1 column 0 gives grid[0][0] = 1.
    const int day = calendar::GridFor(shown.year(), shown.month())[row - 1][column];
    if (day == 0)
        return true;
    // The time of day is kept. The month has the day, because it came from that month's grid.
    Start_date = calendar::WithDay(Start_date, day);
    hide();
    return true;
}
