/*
 * Carries out the Edit menu commands on whichever text field the user is working in and keeps
 * those items enabled only when the command would do something. ConnectEditItems wires each named
 * item to a handler and starts focus tracking, and UpdateEditItems sets their enabled state. Both
 * find the target through FocusedTextField, which falls back to the last focused widget while a
 * menu holds the focus. Plain line edits and rich or plain text edits each get their own checks
 * and actions. A field that implements MenuItemHandlerField gets the first say over the items it
 * lists.
 */
#include "app/shell/EditCommands.h"

#include "app/core/MenuItems.h"
#include "app/shell/Menu.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace edit {

namespace {

enum class Command { Undo, Cut, Copy, Paste, Clear, SelectAll };

struct EditItem {
    const char *name;
    Command command;
};

// Item names are matched against the menu's items, so an item missing from the menu is simply left
// unwired and untouched.
const EditItem kItems[] = {
    { "EditUndo", Command::Undo },
    { "EditCut", Command::Cut },
    { "EditCopy", Command::Copy },
    { "EditPaste", Command::Paste },
    { "EditClear", Command::Clear },
    { "EditSelectAll", Command::SelectAll },
};

// The last widget that had the focus, menus left out: while a menu is open the
// Edit commands still belong to the field the user was typing in.
QPointer<QWidget> lastFocus;

void trackFocus()
{
    // The static flag makes the connection happen once, however often menus are connected. Without
    // a running application nothing is tracked and lastFocus stays null.
    static bool tracking = false;
    if (tracking || !qApp)
        return;
    tracking = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        // Focus moving into a menu or the menu bar is ignored, so lastFocus keeps the field that
        // was in use before the menu opened.
        if (now && !qobject_cast<QMenu *>(now) && !qobject_cast<QMenuBar *>(now))
            lastFocus = now;
    });
}

bool clipboardHasText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

bool canDo(QLineEdit *f, Command c)
{
    switch (c) {
    case Command::Undo:
        return !f->isReadOnly() && f->isUndoAvailable();
    case Command::Cut:
    case Command::Clear:
        return !f->isReadOnly() && f->hasSelectedText();
    case Command::Copy:
        // Copy is refused in password and other non-normal echo modes, so hidden text never
        // reaches the clipboard.
        return f->hasSelectedText() && f->echoMode() == QLineEdit::Normal;
    case Command::Paste:
        return !f->isReadOnly() && clipboardHasText();
    case Command::SelectAll:
        return !f->text().isEmpty();
    }
    return false;
}

void run(QLineEdit *f, Command c)
{
    switch (c) {
    case Command::Undo:
        f->undo();
        break;
    case Command::Cut:
        f->cut();
        break;
    case Command::Copy:
        f->copy();
        break;
    case Command::Paste:
        f->paste();
        break;
    case Command::Clear:
        // del() with no selection would remove the character after the cursor; the guard keeps
        // Clear limited to the selection.
        if (f->hasSelectedText())
            f->del();
        break;
    case Command::SelectAll:
        f->selectAll();
        break;
    }
}

// QTextEdit and QPlainTextEdit offer the same editing calls.
template <class Field> bool canDoText(Field *f, Command c)
{
    // Asked once up front because Cut, Clear and Copy all depend on it.
    const bool selection = f->textCursor().hasSelection();
    switch (c) {
    case Command::Undo:
        return !f->isReadOnly() && f->document()->isUndoAvailable();
    case Command::Cut:
    case Command::Clear:
        return !f->isReadOnly() && selection;
    case Command::Copy:
        return selection;
    case Command::Paste:
        return !f->isReadOnly() && clipboardHasText();
    case Command::SelectAll:
        return !f->document()->isEmpty();
    }
    return false;
}

template <class Field> void runText(Field *f, Command c)
{
    switch (c) {
    case Command::Undo:
        f->undo();
        break;
    case Command::Cut:
        f->cut();
        break;
    case Command::Copy:
        f->copy();
        break;
    case Command::Paste:
        f->paste();
        break;
    case Command::Clear: {
        // textCursor() hands out a copy. Removing through it edits the shared document, and
        // setTextCursor puts the resulting cursor back on the field.
        QTextCursor cursor = f->textCursor();
        cursor.removeSelectedText();
        f->setTextCursor(cursor);
        break;
    }
    case Command::SelectAll:
        f->selectAll();
        break;
    }
}

bool canDo(QWidget *field, Command c)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return canDo(line, c);
    if (auto *text = qobject_cast<QTextEdit *>(field))
        return canDoText(text, c);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return canDoText(plain, c);
    return false;
}

void run(QWidget *field, Command c)
{
    // The checks are repeated here, so a command triggered while its item is stale still does
    // nothing on a read-only field or without a selection.
    if (!field || !canDo(field, c))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(field))
        run(line, c);
    else if (auto *text = qobject_cast<QTextEdit *>(field))
        runText(text, c);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        runText(plain, c);
}

} // namespace

QWidget *FocusedTextField()
{
    QWidget *w = QApplication::focusWidget();
    // A menu holding the focus means the user is choosing a command. The field that had the focus
    // before the menu opened is used instead.
    if (!w || qobject_cast<QMenu *>(w) || qobject_cast<QMenuBar *>(w))
        w = lastFocus.data();
    if (!w)
        return nullptr;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return w;
    // Spin boxes and editable combo boxes are edited through their line edit.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return spin->findChild<QLineEdit *>();
    // A combo box that is not editable has no text to work on, so it yields no field.
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    // The viewport of a text edit can hold the focus too.
    if (auto *text = qobject_cast<QTextEdit *>(w->parentWidget()))
        return text;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w->parentWidget()))
        return plain;
    return nullptr;
}

void ConnectEditItems(Menu &menu)
{
    trackFocus();
    for (const EditItem &item : kItems) {
        if (QAction *action = menu.FindItem(QLatin1String(item.name))) {
            const Command c = item.command;
            const QString name = QLatin1String(item.name);
            // The handler looks up the field when the item is chosen rather than when it is
            // connected, so it always acts on the current focus. A serving field that returns
            // false lets the general command follow.
            QObject::connect(action, &QAction::triggered, &menu, [c, name] {
                QWidget *field = FocusedTextField();
                auto *own = dynamic_cast<MenuItemHandlerField *>(field);
                if (own && own->ServedMenuItems().contains(name) && own->MenuItemAction(name))
                    return;
                run(field, c);
            });
        }
    }
}

void UpdateEditItems(Menu &menu)
{
    QWidget *field = FocusedTextField();
    for (const EditItem &item : kItems) {
        if (QAction *action = menu.FindItem(QLatin1String(item.name)))
            action->setEnabled(field && canDo(field, item.command));
    }
    // A field with handlers of its own decides on the items it serves.
    if (auto *own = dynamic_cast<MenuItemHandlerField *>(field)) {
        // This runs after the general pass, so the field's own choices override it. Its items are
        // first switched off and then enabled only by the field in Event_EnableMenuItems.
        for (const QString &name : own->ServedMenuItems()) {
            if (QAction *action = menu.FindItem(name))
                action->setEnabled(false);
        }
        own->Event_EnableMenuItems();
    }
}

} // namespace edit
