/*
 * Implements the UI services with Qt's stock dialogs, each parented to the active window. Message
 * and prompt boxes carry the application name as their title. The file dialogs get their filter
 * string from toQtFilter. Menu tracking connects to every item of the menu tree for the span of
 * one exec and reports the item that fired.
 */
#include "platform/ui/QtUiServices.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace ui {

// Each filter becomes "caption (patterns joined by spaces)", and the filters are joined by ";;".
// For example, {Images, [*.png, *.jpg]} and {All, [*]} give "Images (*.png *.jpg);;All (*)". An
// empty list gives an empty string.
QString toQtFilter(const QList<FileFilter> &filters)
{
    QStringList parts;
    for (const FileFilter &f : filters)
        parts << QStringLiteral("%1 (%2)").arg(f.caption, f.patterns.join(QLatin1Char(' ')));
    return parts.join(QStringLiteral(";;"));
}

void QtUiServices::showMessage(const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationName());
    box.setText(text);
    box.setIcon(QMessageBox::Information);
    box.exec();
}

PromptAnswer QtUiServices::prompt(const PromptSpec &spec)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationName());
    box.setIcon(QMessageBox::Warning);
    box.setText(spec.message);
    box.setInformativeText(spec.explanation);
    QPushButton *action = box.addButton(spec.actionCaption, QMessageBox::AcceptRole);
    // The action button is always present and is the default. The alternate and cancel buttons
    // exist only when their captions are non-empty.
    QPushButton *alternate = spec.alternateCaption.isEmpty()
        ? nullptr : box.addButton(spec.alternateCaption, QMessageBox::DestructiveRole);
    QPushButton *cancel = spec.cancelCaption.isEmpty()
        ? nullptr : box.addButton(spec.cancelCaption, QMessageBox::RejectRole);
    box.setDefaultButton(action);
    if (cancel)
        box.setEscapeButton(cancel);
    box.exec();
    // Any other outcome answers Cancel, whether the cancel button was pressed or the box closed
    // without a choice.
    if (box.clickedButton() == action)
        return PromptAnswer::Action;
    if (alternate && box.clickedButton() == alternate)
        return PromptAnswer::Alternate;
    return PromptAnswer::Cancel;
}

namespace {

// Every item of the menu and its submenus, depth first, each menu once.
void collectItems(QMenu *menu, QList<QAction *> &items, QSet<QMenu *> &seen)
{
    // The seen set keeps a menu that is reachable twice, or through a cycle of submenus, from
    // being walked again.
    if (seen.contains(menu))
        return;
    seen.insert(menu);
    for (QAction *a : menu->actions()) {
        items << a;
        if (a->menu())
            collectItems(a->menu(), items, seen);
    }
}

} // namespace

QAction *QtUiServices::trackMenu(QMenu *menu, const QPoint &globalPos, QAction *atPoint)
{
    // The choice is taken from the item that fired, so that an item the menu
    // itself does not report (a choosable item that opens a submenu) counts too.
    QPointer<QAction> chosen;
    QList<QAction *> items;
    QSet<QMenu *> seen;
    collectItems(menu, items, seen);
    QList<QMetaObject::Connection> links;
    // The menu is each connection's context object. chosen is a QPointer, so an action deleted
    // before the return yields nullptr instead of a dangling pointer.
    for (QAction *a : items)
        links << QObject::connect(a, &QAction::triggered, menu, [&chosen, a, menu] {
            chosen = a;
            // Closing the menu makes exec return even when the fired item also opens a submenu.
            menu->close();
        });
    menu->exec(globalPos, atPoint);
    // Disconnecting after exec keeps later triggers of these actions from writing to chosen once
    // this call has returned.
    for (const auto &link : links)
        QObject::disconnect(link);
    return chosen.data();
}

bool QtUiServices::runDialog(QDialog *dialog)
{
    return dialog->exec() == QDialog::Accepted;
}

QString QtUiServices::openFile(const QString &title, const QList<FileFilter> &filters)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(), toQtFilter(filters));
}

QStringList QtUiServices::openFiles(const QString &title, const QList<FileFilter> &filters)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, QString(), toQtFilter(filters));
}

QString QtUiServices::saveFile(const QString &title, const QString &suggestedName,
                               const QList<FileFilter> &filters)
{
    // The suggested name is placed in the user's home folder as the dialog's starting path.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title,
                                        QDir::home().filePath(suggestedName), toQtFilter(filters));
}

QString QtUiServices::selectFolder(const QString &title)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title);
}

std::optional<QColor> QtUiServices::selectColor(const QColor &initial, const QString &title)
{
    const QColor c = QColorDialog::getColor(initial, QApplication::activeWindow(), title);
    // A cancelled colour dialog returns an invalid colour, which is mapped to nullopt.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

bool QtUiServices::openUrl(const QString &url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

bool QtUiServices::openFolder(const QString &path)
{
    // The local path is turned into a file URL, so the desktop's handler opens the folder itself.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QDateTime QtUiServices::now()
{
    return QDateTime::currentDateTime();
}

QString QtUiServices::applicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace ui
