#pragma once
// Row work shared by the picture and audio lists: copying a row, moving a row
// (drag reorder), and the gate that lets a list's click handler see a click
// before the list moves its selection.

#include <QObject>

class QWidget;
#include <functional>

class ListBox;

// Appends a copy of row (every column's text and the tag of column 0) and
// returns the new row; -1 when row is not a row of the list.
int DuplicateRow(ListBox &list, int row);

// Moves row from so that it stands before the row that was at index `before`
// (the row count: to the end). Texts and every cell's tag travel with it; the
// moved row becomes the selected row. Returns its new index (-1 when nothing
// could be moved).
int MoveRow(ListBox &list, int from, int before);

// Puts the click handler in front of the list: a mouse press on a row, and a
// key that would move the selection, first asks the handler (row, column).
// True from the handler keeps the selection as it was (the list sees neither
// the press nor the moves and release that follow it); false lets the click
// select the row. Tab and Shift+Tab move on to the next control, as in a form;
// keys that would change the selection in other ways (typing to search) are
// swallowed, so the selection only moves through the handler or through code.
// A disabled list gives its handler nothing.
class RowClickGate : public QObject {
public:
    using Handler = std::function<bool(int row, int column)>;
    RowClickGate(ListBox &list, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(class QKeyEvent *event);
    ListBox &list;
    // Kept from the start: the list's own accessors must not be called while
    // it is being destroyed, and the viewport still has events then.
    QWidget *viewport;
    Handler handler;
    // The handler kept the last press (true): its moves and release are not
    // the list's either.
    bool keptPress = false;
};

// Row reordering by dragging inside the list: a dropped row is moved with
// MoveRow, so it keeps its cells and tags and stays selected.
class RowDragReorder : public QObject {
public:
    explicit RowDragReorder(ListBox &list);

    // The insert-before index for a drop at viewport position y.
    int dropTarget(int y) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ListBox &list;
    QWidget *viewport; // as in RowClickGate
};
