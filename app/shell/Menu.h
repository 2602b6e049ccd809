#pragma once
// The program's menu bar: File, Edit, the maker's menu and Help. Items are
// QActions named after the menu items (objectName); choosing one runs the
// handler bound to that name (MenuHandlers). Qt gives each top-level window its
// own QMenuBar, so the one Menu is installed into the main window's bar (and
// again into a new main window when the old one was closed).

#include "app/core/MenuItems.h"

#include <QList>
#include <QMenu>
#include <memory>
#include <vector>

class QMainWindow;

class Menu : public MenuBarBase {
    Q_OBJECT
public:
    // The one menu bar, built on first use and kept until release().
    static Menu *instance();
    // Deletes the menu bar made by instance() (at the end of the run).
    static void release();

    Menu();
    ~Menu() override;

    // Builds the four menus: File, Edit, the maker's menu, Help.
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();

    QAction *FindItem(const QString &name) const override;
    // The menus in bar order.
    QList<QMenu *> Menus() const;
    // Every item, title items and separators included, in bar order.
    QList<QAction *> AllItems() const;

    // Puts the menus into the window's menu bar unless they are there already.
    void installOn(QMainWindow *window);

private:
    QMenu *addTitle(const QString &name, const QString &text);
    QAction *addItem(const QString &menuName, const QString &name, const QString &text,
        const QString &shortcut, bool autoEnable);
    QAction *addSeparator(const QString &menuName, const QString &name, bool autoEnable);

    std::vector<std::unique_ptr<QMenu>> menus;
};
