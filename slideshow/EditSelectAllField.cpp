/*
 * Gives both text fields one shared menu and Select All logic over a few virtual text operations.
 * The constructor builds the four-item menu with Event_Open. Every mouse press then runs
 * Event_MouseDown before the widget's own handling: it updates which items are enabled and, on a
 * right click, opens the menu and dispatches on the chosen index. The keyboard menu key reaches
 * the same handler through contextMenuEvent, at the text cursor. Any exception ends in a message
 * to the user.
 */
#include "slideshow/EditSelectAllField.h"

#include "platform/ui/UiServices.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace {

void tell(const char *message)
{
    ui::Ui().showMessage(QString::fromLatin1(message));
}

bool clipboardHasText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

// Where the keyboard's menu key shows the menu: at the text cursor.
QPoint caretScreenPos(QWidget *w, const QRect &cursorRect)
{
    // The cursor rectangle is in the coordinates of w: the viewport for the text area and the
    // field itself for the line edit.
    return w->mapToGlobal(cursorRect.bottomLeft());
}

} // namespace

void EditSelectAllBehaviour::Event_Open()
{
    try {
        H1 = std::make_shared<HCMenu>();
        H1->FontSize = 10;
        H1->MousePlacement = 0;
        // The push order must match MenuIndex, because presses look items up by those indexes.
        for (const char *text : { "Cut", "Copy", "Paste", "Delete" })
            H1->Items.push_back(std::make_shared<ConItem>(QString::fromLatin1(text)));
    } catch (...) {
        tell("error in open for EditSelectAllField");
    }
}

bool EditSelectAllBehaviour::Event_MouseDown(bool contextualClick, const QPoint &screenPos)
{
    try {
        // A menu that failed to build is reported here, before any item is indexed.
        if (!H1 || H1->Items.size() < 4)
            throw MenuUseError("edit menu missing");
        const bool selection = SelLength() > 0;
        // Enabling is refreshed on every press, not just contextual ones.
        H1->Items[kCut]->Enabled = selection;
        H1->Items[kCopy]->Enabled = selection;
        H1->Items[kDelete]->Enabled = selection;
        QClipboard *clipboard = QGuiApplication::clipboard();
        H1->Items[kPaste]->Enabled = clipboardHasText();

        HCMenu *result = contextualClick ? H1->Open(screenPos.x(), screenPos.y()) : nullptr;
        if (result) {
            switch (result->SelectedItem) {
            case kCut:
                // Cut puts the selected text on the clipboard first and then deletes it, since
                // deleting first would leave nothing to copy.
                clipboard->setText(SelText());
                DeleteSelection();
                break;
            case kCopy:
                Copy();
                break;
            case kPaste:
                Paste();
                break;
            case kDelete:
                DeleteSelection();
                break;
            default:
                break;
            }
        }
    } catch (...) {
        tell("error in MouseDown for EditSelectAllField");
    }
    // False lets the caller go on to the widget's own press handling, which places the cursor.
    return false;
}

void EditSelectAllBehaviour::Event_EnableMenuItems()
{
    try {
        const QString text = Text();
        // This only ever turns the item on. For example, text "abc" with all three characters
        // selected leaves it unchanged.
        if (!text.isEmpty() && SelLength() != text.length()) {
            if (QAction *item = EditSelectAll())
                item->setEnabled(true);
        }
    } catch (...) {
        tell("error in enablemenuItems for EditSelectAllField");
    }
}

bool EditSelectAllBehaviour::_EditSelectAll_Action()
{
    SelectAllText();
    return false;
}

void EditSelectAllBehaviour::SelectAllText()
{
    try {
        SetSelection(0, Text().length());
    } catch (...) {
        tell("error in SelectAllText for EditSelectAllField");
    }
}

bool EditSelectAllBehaviour::MenuItemAction(const QString &name)
{
    // The action runs only for "EditSelectAll", and the result is the action's own, which is
    // false.
    return name == QLatin1String("EditSelectAll") && _EditSelectAll_Action();
}

// ---- Single-line field

EditSelectAllField::EditSelectAllField(const QString &text, QWidget *parent)
    : QLineEdit(text, parent)
{
    Event_Open();
}

void EditSelectAllField::mousePressEvent(QMouseEvent *event)
{
    // Our handler runs before the base, so the menu acts on the selection as it was before the
    // press moves the cursor.
    Event_MouseDown(event->button() == Qt::RightButton, event->globalPosition().toPoint());
    QLineEdit::mousePressEvent(event);
}

void EditSelectAllField::contextMenuEvent(QContextMenuEvent *event)
{
    // A contextual click was answered when the mouse went down; the menu key
    // asks for the same menu at the text cursor.
    if (event->reason() != QContextMenuEvent::Mouse)
        Event_MouseDown(true, caretScreenPos(this, cursorRect()));
    // The event is accepted and the base is not called, so Qt's own context menu never appears.
    event->accept();
}

void EditSelectAllField::DeleteSelection()
{
    // QLineEdit::del removes the character after the cursor when nothing is selected; the check
    // keeps Delete and Cut from doing that.
    if (hasSelectedText())
        del();
}

// ---- Multi-line field

EditSelectAllTextArea::EditSelectAllTextArea(QWidget *parent)
    : QPlainTextEdit(parent)
{
    Event_Open();
}

void EditSelectAllTextArea::mousePressEvent(QMouseEvent *event)
{
    Event_MouseDown(event->button() == Qt::RightButton, event->globalPosition().toPoint());
    QPlainTextEdit::mousePressEvent(event);
}

void EditSelectAllTextArea::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() != QContextMenuEvent::Mouse)
        Event_MouseDown(true, caretScreenPos(viewport(), cursorRect()));
    event->accept();
}

QString EditSelectAllTextArea::SelText() const
{
    // The document fragment gives line breaks as newlines, while the cursor's own selectedText
    // would give paragraph separators.
    return textCursor().selection().toPlainText();
}

int EditSelectAllTextArea::SelLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void EditSelectAllTextArea::SetSelection(int start, int length)
{
    QTextCursor c = textCursor();
    c.setPosition(start);
    // The anchor stays at start and the position moves to the end, selecting length characters.
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void EditSelectAllTextArea::DeleteSelection()
{
    QTextCursor c = textCursor();
    c.removeSelectedText();
    // The cursor is a copy, so it is set back on the widget after the removal.
    setTextCursor(c);
}
