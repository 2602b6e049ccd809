/*
 * Reaches the menu bar only through the application object's guarded pointer. Every accessor
 * therefore answers nullptr, and InstallMenuBar does nothing, before the bar is installed or after
 * it is destroyed.
 */
#include "app/core/MenuItems.h"

#include "app/core/App.h"

QAction *MenuItemNamed(const QString &name)
{
    const MenuBarBase *bar = App().MenuBar.data();
    return bar ? bar->FindItem(name) : nullptr;
}

void InstallMenuBar(QWidget *window)
{
    if (MenuBarBase *bar = App().MenuBar.data())
        bar->installOn(window);
}

QAction *FileNew()
{
    return MenuItemNamed(QStringLiteral("FileNew"));
}

QAction *FileSave()
{
    return MenuItemNamed(QStringLiteral("FileSave"));
}

QAction *FileLoad()
{
    return MenuItemNamed(QStringLiteral("FileLoad"));
}

QAction *EditSelectAll()
{
    return MenuItemNamed(QStringLiteral("EditSelectAll"));
}
