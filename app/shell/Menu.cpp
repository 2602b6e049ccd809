#include "app/shell/Menu.h"

#include "app/shell/EditCommands.h"
#include "app/shell/MenuHandlers.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>

namespace {
Menu *theMenu = nullptr;

// "Cmd+N" on the original desktop is "Ctrl+N" here.
QKeySequence shortcutFor(const QString &text)
{
    QString keys = text;
    keys.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
    return QKeySequence(keys);
}
} // namespace

Menu *Menu::instance()
{
    if (!theMenu)
        theMenu = new Menu();
    return theMenu;
}

void Menu::release()
{
    delete theMenu;
    theMenu = nullptr;
}

Menu::Menu()
{
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    edit::ConnectEditItems(*this);
    for (QMenu *menu : Menus()) {
        connect(menu, &QMenu::aboutToShow, this, [this] {
            shell::Event_EnableMenuItems();
            edit::UpdateEditItems(*this);
        });
    }
}

Menu::~Menu()
{
    if (theMenu == this)
        theMenu = nullptr;
}

QMenu *Menu::addTitle(const QString &name, const QString &text)
{
    auto menu = std::make_unique<QMenu>(text);
    QAction *title = menu->menuAction();
    title->setObjectName(name);
    menu->setObjectName(name);
    menus.push_back(std::move(menu));
    return menus.back().get();
}

QAction *Menu::addItem(const QString &menuName, const QString &name, const QString &text,
    const QString &shortcut, bool autoEnable)
{
    auto *item = new QAction(text, this);
    item->setObjectName(name);
    // Items that are not switched on automatically wait for an enabling handler.
    item->setEnabled(autoEnable);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcutFor(shortcut));
    // Not an Edit item: a menu command of the whole application. The Edit items
    // keep the window context so that text fields handle their own keys first.
    if (!name.startsWith(QLatin1String("Edit")))
        item->setShortcutContext(Qt::ApplicationShortcut);
    item->setMenuRole(QAction::NoRole);
    const QString itemName = name;
    connect(item, &QAction::triggered, this, [itemName] { shell::HandleMenuItem(itemName); });
    for (const auto &menu : menus) {
        if (menu->objectName() == menuName) {
            menu->addAction(item);
            break;
        }
    }
    return item;
}

QAction *Menu::addSeparator(const QString &menuName, const QString &name, bool autoEnable)
{
    auto *item = new QAction(this);
    item->setSeparator(true);
    item->setObjectName(name);
    item->setEnabled(autoEnable);
    for (const auto &menu : menus) {
        if (menu->objectName() == menuName) {
            menu->addAction(item);
            break;
        }
    }
    return item;
}

void Menu::Untitled1()
{
    addTitle(QStringLiteral("UntitledMenu5"), QStringLiteral("File"));
    const QString m = QStringLiteral("UntitledMenu5");
    addItem(m, QStringLiteral("FileNew"), QStringLiteral("&New Setup"), QStringLiteral("Cmd+N"), false);
    addItem(m, QStringLiteral("FileSave"), QStringLiteral("&Save Setup"), QStringLiteral("Cmd+S"), false);
    addItem(m, QStringLiteral("FileLoad"), QStringLiteral("&Load Setup"), QStringLiteral("Cmd+L"), false);
    addSeparator(m, QStringLiteral("UntitledMenu6"), false);
    QAction *quit
        = addItem(m, QStringLiteral("FileQuit"), QStringLiteral("Quit"), QStringLiteral("Cmd+Q"), true);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &shell::QuitApplication);
}

void Menu::Untitled2()
{
    addTitle(QStringLiteral("UntitledMenu3"), QStringLiteral("Edit"));
    const QString m = QStringLiteral("UntitledMenu3");
    addItem(m, QStringLiteral("EditUndo"), QStringLiteral("Undo"), QStringLiteral("Cmd+Z"), false);
    addSeparator(m, QStringLiteral("UntitledMenu4"), false);
    addItem(m, QStringLiteral("EditCut"), QStringLiteral("Cut"), QStringLiteral("Cmd+X"), false);
    addItem(m, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QStringLiteral("Cmd+C"), false);
    addItem(m, QStringLiteral("EditPaste"), QStringLiteral("Paste"), QStringLiteral("Cmd+V"), false);
    addItem(m, QStringLiteral("EditClear"), QStringLiteral("Clear"), QString(), false);
    addItem(m, QStringLiteral("EditSelectAll"), QStringLiteral("Select All"), QStringLiteral("Cmd+A"), false);
}

void Menu::Untitled3()
{
    addTitle(QStringLiteral("Tesk"), QStringLiteral("Tesk Design"));
    const QString m = QStringLiteral("Tesk");
    addItem(m, QStringLiteral("TeskHome"), QStringLiteral("Visit us Online"), QString(), true);
    addItem(m, QStringLiteral("TeskSupport"), QStringLiteral("Online Support"), QString(), true);
    addItem(m, QStringLiteral("TeskDownloads"), QStringLiteral("Updates and Downloads"), QString(), true);
}

void Menu::Untitled4()
{
    addTitle(QStringLiteral("UntitledMenu0"), QStringLiteral("Help"));
    const QString m = QStringLiteral("UntitledMenu0");
    addItem(
        m, QStringLiteral("HelpBuiltinHelp"), QStringLiteral("Built in Help"), QStringLiteral("Cmd+?"), true);
    addSeparator(m, QStringLiteral("UntitledMenu2"), false);
    addItem(
        m, QStringLiteral("HelpRequestNewFeature"), QStringLiteral("Request New Feature"), QString(), true);
    addItem(m, QStringLiteral("HelpSubmitaBug"), QStringLiteral("Submit Bug"), QString(), true);
    addItem(m, QStringLiteral("HelpSendComment"), QStringLiteral("Send Comment"), QString(), true);
    addSeparator(m, QStringLiteral("UntitledMenu1"), true);
    addItem(m, QStringLiteral("HelpCheckforupdates"), QStringLiteral("Check for Updates"), QString(), true);
    // There is no application menu here: About stands at the end of Help.
    QAction *about
        = addItem(m, QStringLiteral("AppleAbout"), QStringLiteral("About Trelvane..."), QString(), true);
    about->setMenuRole(QAction::AboutRole);
}

QList<QMenu *> Menu::Menus() const
{
    QList<QMenu *> out;
    for (const auto &menu : menus)
        out << menu.get();
    return out;
}

QList<QAction *> Menu::AllItems() const
{
    QList<QAction *> out;
    for (const auto &menu : menus) {
        out << menu->menuAction();
        out << menu->actions();
    }
    return out;
}

QAction *Menu::FindItem(const QString &name) const
{
    for (QAction *item : AllItems()) {
        if (item->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

bool Menu::carriesMenus(const QMenuBar *bar) const
{
    return bar && !menus.empty() && bar->actions().contains(menus.front()->menuAction());
}

namespace {

const char *const kOwnBarName = "ProgramMenuBar";

// Keeps a bar placed by hand as wide as its window.
class BarWidthFollower : public QObject {
public:
    BarWidthFollower(QWidget *window, QMenuBar *bar)
        : QObject(bar)
        , bar(bar)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            bar->resize(static_cast<QWidget *>(watched)->width(), bar->height());
        return false;
    }

private:
    QMenuBar *bar;
};

// Grows a window by height pixels, its size limits included, so that what it
// held keeps its size under a new bar.
void growBy(QWidget *window, int height)
{
    if (height <= 0)
        return;
    // Raising the minimum already enlarges a window that was at it: aim at the
    // height it had plus the bar, not at whatever it has after that.
    const int target = window->height() + height;
    if (window->minimumHeight() > 0)
        window->setMinimumHeight(window->minimumHeight() + height);
    if (window->maximumHeight() < QWIDGETSIZE_MAX)
        window->setMaximumHeight(std::min(QWIDGETSIZE_MAX, window->maximumHeight() + height));
    window->resize(window->width(), target);
}

} // namespace

void Menu::installOn(QWidget *window)
{
    if (!window)
        return;
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        QMenuBar *bar = main->menuBar();
        if (carriesMenus(bar))
            return;
        const int heightBefore = bar->isVisible() ? bar->height() : 0;
        bar->clear();
        for (const auto &menu : menus)
            bar->addMenu(menu.get());
        // The window was laid out for its content alone: grow it by the bar so the
        // content keeps its designed size instead of being squeezed.
        const int grow = bar->sizeHint().height() - heightBefore;
        if (grow > 0 && main->centralWidget())
            main->resize(main->width(), main->height() + grow);
        return;
    }
    if (carriesMenus(window->findChild<QMenuBar *>(QLatin1String(kOwnBarName), Qt::FindDirectChildrenOnly)))
        return;
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QLatin1String(kOwnBarName));
    for (const auto &menu : menus)
        bar->addMenu(menu.get());
    const int height = bar->sizeHint().height();
    if (QLayout *layout = window->layout()) {
        layout->setMenuBar(bar);
        // The layout counts the bar in the window's minimum size; a window of
        // fixed size is made taller by hand.
        if (window->minimumHeight() == window->maximumHeight())
            growBy(window, height);
        else
            window->resize(window->width(), window->height() + height);
    } else {
        // Children placed by hand move down under the bar, and the window's
        // content area (contentsRect) starts below it for code that places
        // children later from the window's size.
        window->setContentsMargins(0, height, 0, 0);
        for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child != bar && !child->isWindow())
                child->move(child->x(), child->y() + height);
        bar->setGeometry(0, 0, window->width(), height);
        new BarWidthFollower(window, bar);
        growBy(window, height);
    }
    bar->show();
}
