/*
 * Gives the main window's controls a bounded text layout and fixed behaviour. List cells and
 * one-line labels keep their whole text but lay out at most kShownTextLength code units, cut at a
 * grapheme boundary. ListBox recomputes its column widths from percentages and heading minimums on
 * every resize through ColumnWidths, and lets a row be selected only by a press or by code.
 * Pictures are turned into an alpha image once, when they are set, so that painting only copies
 * it. The progress bar stores the values it was given and shows a range Qt can draw.
 */
#include "slideshow/Controls.h"
#include "wmengine/DesignLimits.h"

#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBoundaryFinder>

namespace {

const QChar kEllipsis(0x2026);

// The end of text that starts at a whole character and holds at most length
// code units. Only the code units near the cut are looked at, however long the
// text: whether a cut falls inside a character depends on the few before it.
QString wholeCharactersAtEnd(const QString &text, qsizetype length)
{
    // Example: a 2000-unit text cut to 1000 gives cut 1000 and from 968, so the finder sees units
    // 968 to 1031 and starts at position 32.
    if (text.size() <= length)
        return text;
    const qsizetype cut = text.size() - length;
    const qsizetype from = std::max<qsizetype>(0, cut - 32);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, QStringView(text).mid(from, cut - from + 32));
    finder.setPosition(cut - from);
    if (!finder.isAtBoundary())
        finder.toNextBoundary();
    // A cut that lands inside a grapheme moves forward to the next boundary, so the result can be
    // a few units shorter than length.
    const qsizetype start = finder.position() < 0 ? text.size() : from + finder.position();
    return text.mid(start);
}

// A cell's item: its display text is what the cell shows of the text it holds
// (read whole through Qt::EditRole).
class CellItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    QVariant data(int role) const override
    {
        // Every role but display passes through unchanged, so Cell, which reads the edit role,
        // still gets the whole text.
        if (role != Qt::DisplayRole)
            return QTableWidgetItem::data(role);
        const QVariant value = QTableWidgetItem::data(Qt::EditRole);
        // Non-string values and short strings are shown as they are; only strings longer than
        // kShownTextLength are shortened.
        if (value.typeId() != QMetaType::QString || value.toString().size() <= kShownTextLength)
            return value;
        return ShownCellText(value.toString());
    }
    QTableWidgetItem *clone() const override { return new CellItem(*this); }
};

} // namespace

QString ShownCellText(const QString &text)
{
    if (text.size() <= kShownTextLength)
        return text;
    // A 1500-unit text becomes at most 1000 units of whole graphemes plus one ellipsis character.
    return wm::WholeCharactersWithin(text, kShownTextLength) + kEllipsis;
}

ListBox::ListBox(const QStringList &headings, QWidget *parent)
    : QTableWidget(0, int(headings.size()), parent)
{
    setHorizontalHeaderLabels(headings);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setHighlightSections(false);
    // The table owns this prototype, and the items it makes itself are clones of it, so those
    // cells shorten their display text too.
    setItemPrototype(new CellItem);
}

int ListBox::AddRow(const QString &text)
{
    const int row = rowCount();
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c)
        setItem(row, c, new CellItem(c == 0 ? text : QString()));
    return row;
}

QTableWidgetItem *ListBox::itemAt(int row, int column, bool create)
{
    // Out-of-range cells give null, so SetCell and SetCellTag do nothing for them.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    QTableWidgetItem *it = item(row, column);
    if (!it && create) {
        it = new CellItem;
        setItem(row, column, it);
    }
    return it;
}

QString ListBox::Cell(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->data(Qt::EditRole).toString() : QString();
}

void ListBox::SetCell(int row, int column, const QString &text)
{
    if (QTableWidgetItem *it = itemAt(row, column, true))
        it->setText(text);
}

QVariant ListBox::CellTag(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->data(Qt::UserRole) : QVariant();
}

void ListBox::SetCellTag(int row, int column, const QVariant &tag)
{
    if (QTableWidgetItem *it = itemAt(row, column, true))
        it->setData(Qt::UserRole, tag);
}

int ListBox::ListIndex() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    // The selection mode is single, so the first range's top row is the only selected row.
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(
    const QModelIndex &index, const QEvent *event) const
{
    // Qt selects the row under the release when the press met a selected row,
    // selects the rows a held button is moved over, and unselects the row that
    // code selects while Ctrl is down: none of these went through a click.
    if (!index.isValid() || (event && event->type() != QEvent::MouseButtonPress))
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void ListBox::setColumnPercentages(const QList<int> &percents)
{
    percentages = percents;
    applyWidths();
}

void ListBox::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so that the viewport already has its new width when the widths
    // are worked out.
    QTableWidget::resizeEvent(event);
    applyWidths();
}

QList<int> ColumnWidths(int total, const QList<int> &shares, const QList<int> &minimums)
{
    const int n = int(shares.size());
    QList<int> widths(n, 0);
    QList<int> shown;
    for (int c = 0; c < n; ++c)
        if (shares[c] > 0)
            shown.append(c);
    if (shown.isEmpty())
        return widths;
    auto minimum = [&](int c) { return c < minimums.size() ? std::max(0, minimums[c]) : 0; };
    // Shares of total over the columns in `columns`, the last taking what is left.
    auto spread = [&](const QList<int> &columns, int room) {
        int shareSum = 0;
        for (int c : columns)
            shareSum += shares[c];
        int used = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            widths[c] = i + 1 == columns.size() ? std::max(0, room - used)
                                                : (shareSum > 0 ? room * shares[c] / shareSum : 0);
            used += widths[c];
        }
    };
    int minimumSum = 0;
    for (int c : shown)
        minimumSum += minimum(c);
    // Shares alone come first; when the minimums cannot all fit, this is the result.
    spread(shown, total);
    if (minimumSum > total)
        return widths;
    QList<int> free = shown;
    int room = total;
    // Each pass fixes at least one column at its minimum and drops it from free, so the loop ends.
    // Example: total 300, shares 30/35/35 and minimums 0/120/0 give 90/105/105; column 1 is raised
    // to 120, and the 180 left is spread as 83 and 97.
    for (;;) {
        QList<int> tooNarrow;
        for (int c : free)
            if (widths[c] < minimum(c))
                tooNarrow.append(c);
        if (tooNarrow.isEmpty())
            break;
        for (int c : tooNarrow) {
            widths[c] = minimum(c);
            room -= widths[c];
            free.removeOne(c);
        }
        if (free.isEmpty()) {
            // minimumSum is at most total here, so room is never negative.
            widths[shown.last()] += room; // what no column needs goes to the last
            break;
        }
        spread(free, room);
    }
    return widths;
}

void ListBox::applyWidths()
{
    // Listed columns take their share; the first unlisted one takes what is
    // left of 100 %; a column with no share is never seen.
    QList<int> share;
    QList<int> minimums;
    int listed = 0;
    for (int c = 0; c < columnCount(); ++c) {
        int pct = 0;
        if (c < percentages.size())
            pct = percentages[c];
        else if (c == percentages.size())
            pct = std::max(0, 100 - listed);
        listed += pct;
        share.append(pct);
        // A heading is never cut while the list is wide enough for all of them.
        minimums.append(horizontalHeader()->sectionSizeHint(c));
    }
    const QList<int> widths = ColumnWidths(viewport()->width(), share, minimums);
    for (int c = 0; c < columnCount(); ++c) {
        setColumnHidden(c, share[c] == 0);
        if (share[c] > 0)
            setColumnWidth(c, widths[c]);
    }
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = contentsRect();
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.setFont(font());
    QString shown = text();
    // The text is first cut to about kShownTextLength units, and elidedText then fits that to the
    // width.
    if (shown.size() > kShownTextLength) {
        const int half = kShownTextLength / 2;
        switch (mode) {
        case Qt::ElideLeft:
            shown = kEllipsis + wholeCharactersAtEnd(shown, kShownTextLength);
            break;
        case Qt::ElideMiddle:
            // Each side keeps half the budget: 500 units from the start and 500 from the end
            // around one ellipsis.
            shown = wm::WholeCharactersWithin(shown, half) + kEllipsis + wholeCharactersAtEnd(shown, half);
            break;
        default:
            shown = ShownCellText(shown);
            break;
        }
    }
    p.drawText(r, int(alignment()), fontMetrics().elidedText(shown, mode, r.width()));
}

QImage DrawableImage(const Picture &picture)
{
    QImage img = picture.image.convertToFormat(QImage::Format_ARGB32);
    const bool mask = picture.hasMask() && picture.mask.size() == img.size();
    // An image with no usable mask and no white key is returned as converted, with no per-pixel
    // pass.
    if (!mask && !picture.Transparent)
        return img;
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const uchar *m = mask ? picture.mask.constScanLine(y) : nullptr;
        for (int x = 0; x < img.width(); ++x) {
            int alpha = qAlpha(line[x]);
            if (m)
                alpha = alpha * (255 - m[x]) / 255;
            // Only pure white (every colour channel at 255) is keyed out, whatever its alpha.
            if (picture.Transparent && (line[x] & 0xFFFFFF) == 0xFFFFFF)
                alpha = 0;
            // The image is non-premultiplied ARGB32, so the colour stays as it was and only alpha
            // changes.
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
        }
    }
    return img;
}

void PictureCanvas::setBackdrop(const PicturePtr &picture)
{
    shown = picture;
    // The per-pixel conversion runs once here, not at every paint; a null picture clears the
    // image, and then nothing is drawn.
    drawable = picture ? DrawableImage(*picture) : QImage();
    update();
}

void PictureCanvas::paintEvent(QPaintEvent *)
{
    if (drawable.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, drawable);
}

void ColorSwatch::setFillColor(const QColor &colour)
{
    fill = colour;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), fill);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

ProgressBar::ProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
    display();
}

void ProgressBar::SetValue(int value)
{
    logicalValue = value;
    display();
}

void ProgressBar::SetMaximum(int maximum)
{
    logicalMaximum = maximum;
    display();
}

void ProgressBar::display()
{
    if (logicalValue < 0) {
        setRange(0, 0); // busy
        return;
    }
    // A maximum below 1 becomes 1, because a 0..0 range is Qt's busy display. Example: maximum 0
    // and value 5 show as range 0..1 at 1, while Value() still returns 5.
    const int top = std::max(1, logicalMaximum);
    setRange(0, top);
    setValue(std::min(logicalValue, top));
}
