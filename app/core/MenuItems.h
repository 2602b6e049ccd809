#pragma once
// Menu items by name. The menu bar itself is built in app/shell; code in lower
// layers reaches its items through these accessors (an item's name is its
// QAction objectName).

#include <QAction>
#include <QObject>
#include <QString>
#include <QStringList>

// What the application's menu bar offers to code that only knows item names.
class MenuBarBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The item of that name (letter case ignored), or nullptr.
    virtual QAction *FindItem(const QString &name) const = 0;
};

// The item of that name in the application's menu bar (App().MenuBar), or nullptr
// when there is no menu bar or no such item.
QAction *MenuItemNamed(const QString &name);

// The File items "New Setup", "Save Setup", "Load Setup" and the Edit item
// "Select All"; nullptr when missing.
QAction *FileNew();
QAction *FileSave();
QAction *FileLoad();
QAction *EditSelectAll();

// A text field with handlers of its own for some menu items. While it has the
// focus, the menu bar disables the items it serves and lets the field enable
// them, and a chosen item goes to the field first.
class MenuItemHandlerField {
public:
    virtual ~MenuItemHandlerField() = default;
    // The names of the items the field serves.
    virtual QStringList ServedMenuItems() const = 0;
    virtual void Event_EnableMenuItems() = 0;
    // True when the field handled the item; false lets the menu bar's own
    // handling follow.
    virtual bool MenuItemAction(const QString &name) = 0;
};
