#pragma once
// Small widgets of the main window that behave like the controls its layout
// describes: a list with cells and cell tags, a picture canvas, a colour swatch,
// and a progress bar that keeps the value and maximum it was given.

#include "platform/picture/Picture.h"

#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QVariant>
#include <QWidget>

// The most characters (UTF-16 code units) a list cell or a one-line label lays
// out of its text: far more than either can show, and few enough to draw at
// every repaint. A text from a file can be millions of characters long.
inline constexpr int kShownTextLength = 1000;

// What a list cell shows of its text: the text itself, or, when it is longer
// than kShownTextLength, its start up to the last whole character (grapheme)
// within that length followed by an ellipsis.
QString ShownCellText(const QString &text);

// A list of rows with text cells; every cell may carry a tag (any value).
// Column widths are given as percentages of the list's width; the last
// column takes what is left. A cell keeps its text whole (Cell) and shows
// ShownCellText of it.
class ListBox : public QTableWidget {
public:
    ListBox(const QStringList &headings, QWidget *parent = nullptr);

    int ListCount() const { return rowCount(); }
    // Appends a row whose first cell holds text; the other cells are empty.
    int AddRow(const QString &text);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString &text);
    QVariant CellTag(int row, int column) const;
    void SetCellTag(int row, int column, const QVariant &tag);
    void RemoveRow(int row) { removeRow(row); }
    void DeleteAllRows() { setRowCount(0); }
    // The selected row, -1 when none.
    int ListIndex() const;

    // "30%,35%,35%": widths of the first columns; a 0 % column is never seen.
    void setColumnPercentages(const QList<int> &percents);

    // Typing does not search the rows (keys come to it only from an input
    // method): a found row would be selected without a click.
    void keyboardSearch(const QString &) override { }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A row is selected by a press on it or by code, and then alone: the
    // release, moves with the button held and keys select nothing, and a
    // modifier key held meanwhile never unselects the row.
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override;

private:
    QTableWidgetItem *itemAt(int row, int column, bool create);
    void applyWidths();
    QList<int> percentages;
};

// The widths of a list's columns for a list total pixels wide: each column with
// a share gets that percentage, the last such column what is left. A column
// narrower than its minimum (the width its heading needs) is widened to it, and
// the others give up the difference in proportion to their shares without going
// below their own minimums; when all minimums do not fit, the shares alone
// decide. Columns with no share get 0.
QList<int> ColumnWidths(int total, const QList<int> &shares, const QList<int> &minimums);

// A label that shows as much of its text as fits, with an ellipsis where text
// is left out; text() stays whole. Of a text longer than kShownTextLength only
// the characters that could be shown are laid out: its start and, eliding in the
// middle, its end.
class ElidingLabel : public QLabel {
public:
    explicit ElidingLabel(Qt::TextElideMode mode, QWidget *parent = nullptr)
        : QLabel(parent)
        , mode(mode)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Qt::TextElideMode mode;
};

// A canvas that shows a picture at its top-left corner (its backdrop).
class PictureCanvas : public QWidget {
public:
    explicit PictureCanvas(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }
    void setBackdrop(const PicturePtr &picture);
    PicturePtr backdrop() const { return shown; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    PicturePtr shown;
    QImage drawable;
};

// The swatch of the background colour: a filled rectangle with a black border.
class ColorSwatch : public QWidget {
public:
    explicit ColorSwatch(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }
    QColor FillColor() const { return fill; }
    void setFillColor(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor fill = Qt::black;
};

// A progress bar that keeps the value and maximum it is given, -1 included
// (shown as busy), and shows them as well as it can.
class ProgressBar : public QProgressBar {
public:
    explicit ProgressBar(QWidget *parent = nullptr);
    int Value() const { return logicalValue; }
    int Maximum() const { return logicalMaximum; }
    void SetValue(int value);
    void SetMaximum(int maximum);

private:
    void display();
    int logicalValue = 0;
    int logicalMaximum = 100;
};

// A picture made drawable: its mask applied as alpha, and white left out when
// the picture is marked transparent.
QImage DrawableImage(const Picture &picture);
