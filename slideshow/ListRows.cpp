#include "slideshow/ListRows.h"
#include "slideshow/Controls.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

int DuplicateRow(ListBox &list, int row)
{
    if (row < 0 || row >= list.ListCount())
        return -1;
    QStringList texts;
    for (int c = 0; c < list.columnCount(); ++c)
        texts.append(list.Cell(row, c));
    const QVariant file = list.CellTag(row, 0);
    const int copy = list.AddRow(QString());
    for (int c = 0; c < texts.size(); ++c)
        list.SetCell(copy, c, texts[c]);
    list.SetCellTag(copy, 0, file);
    return copy;
}

int MoveRow(ListBox &list, int from, int before)
{
    const int n = list.ListCount();
    if (from < 0 || from >= n || before < 0 || before > n)
        return -1;
    if (before == from || before == from + 1) {
        list.selectRow(from);
        return from;
    }
    QList<QTableWidgetItem *> items;
    for (int c = 0; c < list.columnCount(); ++c)
        items.append(list.takeItem(from, c));
    list.removeRow(from);
    const int to = before > from ? before - 1 : before;
    list.insertRow(to);
    for (int c = 0; c < items.size(); ++c)
        list.setItem(to, c, items[c] ? items[c] : list.itemPrototype()->clone());
    list.selectRow(to);
    return to;
}

RowClickGate::RowClickGate(ListBox &list, Handler handler)
    : QObject(&list)
    , list(list)
    , viewport(list.viewport())
    , handler(std::move(handler))
{
    // Tab would walk the cells and wrap to the next row, moving the selection
    // past the handler: it moves on to the next control instead.
    list.setTabKeyNavigation(false);
    viewport->installEventFilter(this);
    list.installEventFilter(this);
}

bool RowClickGate::eventFilter(QObject *watched, QEvent *event)
{
    // Filters see input before a disabled widget drops it: a disabled list
    // (while a movie is made) takes no click and no key. (The viewport is
    // disabled with its list.)
    if (!viewport->isEnabled()) {
        keptPress = false;
        return false;
    }
    if (watched == viewport) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *m = static_cast<QMouseEvent *>(event);
            const int row = list.rowAt(m->position().toPoint().y());
            keptPress = row >= 0 && handler(row, list.columnAt(m->position().toPoint().x()));
            return keptPress;
        }
        // The rest of a press the handler kept: the list never saw the press, and
        // would otherwise select or drag rows on the moves that follow it.
        if (keptPress && event->type() == QEvent::MouseButtonRelease) {
            keptPress = false;
            return true;
        }
        if (keptPress && event->type() == QEvent::MouseMove)
            return static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
        // A double click is two clicks: the first one went through the handler.
        if (event->type() == QEvent::MouseButtonDblClick)
            return list.rowAt(static_cast<QMouseEvent *>(event)->position().toPoint().y()) >= 0;
        return false;
    }
    if (event->type() == QEvent::KeyPress && watched == static_cast<QObject *>(parent()))
        return keyPress(static_cast<QKeyEvent *>(event));
    return false;
}

bool RowClickGate::keyPress(QKeyEvent *event)
{
    const int n = list.ListCount();
    const int current = list.ListIndex();
    const int rowHeight = std::max(1, list.rowHeight(std::max(0, current)));
    const int page = std::max(1, list.viewport()->height() / rowHeight);
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false; // focus moves on; Return reaches the window's default button
    case Qt::Key_Up:
        target = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = n - 1;
        break;
    case Qt::Key_PageUp:
        target = current < 0 ? 0 : current - page;
        break;
    case Qt::Key_PageDown:
        target = current + page;
        break;
    default:
        return true;
    }
    target = std::clamp(target, 0, n - 1);
    if (n == 0 || target == current)
        return true;
    if (!handler(target, 0)) {
        list.selectRow(target);
        list.scrollToItem(list.item(target, 0));
    }
    return true;
}

RowDragReorder::RowDragReorder(ListBox &list)
    : QObject(&list)
    , list(list)
    , viewport(list.viewport())
{
    list.setDragEnabled(true);
    list.setDragDropMode(QAbstractItemView::InternalMove);
    list.setDefaultDropAction(Qt::MoveAction);
    list.setDropIndicatorShown(true);
    list.setDragDropOverwriteMode(false);
    viewport->installEventFilter(this);
}

int RowDragReorder::dropTarget(int y) const
{
    const int row = list.rowAt(y);
    if (row < 0)
        return y < 0 ? 0 : list.ListCount();
    const QRect r = list.visualRect(list.model()->index(row, 0));
    return y > r.center().y() ? row + 1 : row;
}

bool RowDragReorder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != viewport || event->type() != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    if (drop->source() != &list)
        return false;
    MoveRow(list, list.ListIndex(), dropTarget(drop->position().toPoint().y()));
    // The move is done here; the drag must not remove the source row again.
    drop->setDropAction(Qt::IgnoreAction);
    drop->accept();
    return true;
}
