#pragma once
// The editable fields of the main window: a contextual menu with Cut, Copy,
// Paste and Delete that acts on the field's selection and the clipboard (in
// place of Qt's own context menu), and the Edit menu's Select All command.
//
// EditSelectAllBehaviour holds the menu and the handlers over a few text
// operations; EditSelectAllField is the single-line field and
// EditSelectAllTextArea the multi-line one (the log).

#include "app/core/MenuItems.h"
#include "slideshow/HCMenu.h"

#include <QLineEdit>
#include <QPlainTextEdit>

class EditSelectAllBehaviour : public MenuItemHandlerField {
public:
    // Item indexes of the menu H1.
    enum MenuIndex { kCut = 0, kCopy = 1, kPaste = 2, kDelete = 3 };

    // The field's contextual menu, made when the field opens.
    HCMenuPtr H1;

    // Builds H1 with its four items.
    void Event_Open();
    // Every mouse press: brings the items' enabling up to date and, for a
    // contextual click, shows the menu at the screen point and does what was
    // chosen. Always false: the field's own handling of the press follows.
    bool Event_MouseDown(bool contextualClick, const QPoint &screenPos);
    // Enables the menu bar's Select All when there is text and not all of it is
    // selected.
    void Event_EnableMenuItems() override;
    bool _EditSelectAll_Action();
    void SelectAllText();

    QStringList ServedMenuItems() const override { return { QStringLiteral("EditSelectAll") }; }
    bool MenuItemAction(const QString &name) override;

protected:
    // The text operations, counted in characters.
    virtual QString Text() const = 0;
    virtual QString SelText() const = 0;
    virtual int SelLength() const = 0;
    virtual void SetSelection(int start, int length) = 0;
    virtual void DeleteSelection() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
};

class EditSelectAllField : public QLineEdit, public EditSelectAllBehaviour {
public:
    explicit EditSelectAllField(const QString &text = QString(), QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    QString Text() const override { return text(); }
    QString SelText() const override { return selectedText(); }
    int SelLength() const override { return selectionLength(); }
    void SetSelection(int start, int length) override { setSelection(start, length); }
    void DeleteSelection() override;
    void Copy() override { copy(); }
    void Paste() override { paste(); }
};

class EditSelectAllTextArea : public QPlainTextEdit, public EditSelectAllBehaviour {
public:
    explicit EditSelectAllTextArea(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    QString Text() const override { return toPlainText(); }
    QString SelText() const override;
    int SelLength() const override;
    void SetSelection(int start, int length) override;
    void DeleteSelection() override;
    void Copy() override { copy(); }
    void Paste() override { paste(); }
};
