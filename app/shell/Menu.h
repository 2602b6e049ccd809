#pragma once
// The program's menu bar: File, Edit, the maker's menu and Help. Items are
// QActions named after the menu items (objectName); choosing one runs the
// handler bound to that name (MenuHandlers). Qt gives each top-level window its
// own QMenuBar: the one Menu's menus are put into the bar of every window that
// asks for them (InstallMenuBar), a new main window included.

#include "app/core/MenuItems.h"

#include <QList>
#include <QMenu>
#include <memory>
#include <vector>

class QMenuBar;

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

    // Puts the menus into the window's own menu bar unless they are there already.
    void installOn(QWidget *window) override;

private:
    QMenu *addTitle(const QString &name, const QString &text);
    QAction *addItem(const QString &menuName, const QString &name, const QString &text,
        const QString &shortcut, bool autoEnable);
    QAction *addSeparator(const QString &menuName, const QString &name, bool autoEnable);
    bool carriesMenus(const QMenuBar *bar) const;

    std::vector<std::unique_ptr<QMenu>> menus;
};
