#include "platform/ui/ScriptedUiServices.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

namespace ui {

ScriptedUiServices::ScriptedUiServices() = default;

void ScriptedUiServices::showMessage(const QString &text)
{
    messages << text;
}

PromptAnswer ScriptedUiServices::prompt(const PromptSpec &spec)
{
    prompts << spec;
    // The spec is recorded before the queue is checked, so a test sees the prompt even when no
    // answer was scripted and Cancel is returned.
    return promptAnswers.isEmpty() ? PromptAnswer::Cancel : promptAnswers.dequeue();
}

QString ScriptedUiServices::openFile(const QString &title, const QList<FileFilter> &)
{
    dialogTitles << title;
    return openFileAnswers.isEmpty() ? QString() : openFileAnswers.dequeue();
}

QStringList ScriptedUiServices::openFiles(const QString &title, const QList<FileFilter> &)
{
    dialogTitles << title;
    return openFilesAnswers.isEmpty() ? QStringList() : openFilesAnswers.dequeue();
}

QString ScriptedUiServices::saveFile(const QString &title, const QString &, const QList<FileFilter> &)
{
    dialogTitles << title;
    return saveFileAnswers.isEmpty() ? QString() : saveFileAnswers.dequeue();
}

QString ScriptedUiServices::selectFolder(const QString &title)
{
    dialogTitles << title;
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

std::optional<QColor> ScriptedUiServices::selectColor(const QColor &initial, const QString &title)
{
    dialogTitles << title;
    colorInitials << initial;
    return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.dequeue();
}

QAction *ScriptedUiServices::trackMenu(QMenu *menu, const QPoint &globalPos, QAction *)
{
    menuPoints << globalPos;
    // A queued function that is empty counts as no answer as well: the menu is dismissed without
    // calling it.
    const auto answer = menuAnswers.isEmpty() ? nullptr : menuAnswers.dequeue();
    return answer ? answer(menu) : nullptr;
}

bool ScriptedUiServices::runDialog(QDialog *dialog)
{
    ++dialogsRun;
    const auto answer = dialogAnswers.isEmpty() ? nullptr : dialogAnswers.dequeue();
    // dialogsRun counts every dialog, cancelled or not; an empty function or a false result both
    // mean cancelled.
    return answer && answer(dialog);
}

QAction *FindMenuItem(QMenu *menu, const QStringList &path)
{
    QAction *found = nullptr;
    for (const QString &text : path) {
        if (!menu)
            return nullptr;
        found = nullptr;
        // Separators are skipped and the first item whose text equals the step exactly wins, so of
        // two items with the same text only the earlier is reachable.
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator() && a->text() == text) {
                found = a;
                break;
            }
        }
        if (!found)
            return nullptr;
        // The next text is looked up in this item's submenu; when the item has none and texts
        // remain, the check at the top returns null. For {"File", "Export"}: "File" is found, then
        // "Export" among its submenu's items.
        menu = found->menu();
    }
    return found;
}

std::function<QAction *(QMenu *)> ChooseMenuItem(const QStringList &path)
{
    return [path](QMenu *menu) { return FindMenuItem(menu, path); };
}

bool ScriptedUiServices::openUrl(const QString &url)
{
    // With browserWorks false the url is not recorded, as no browser received it.
    if (!browserWorks)
        return false;
    openedUrls << url;
    return true;
}

bool ScriptedUiServices::openFolder(const QString &path)
{
    openedFolders << path;
    return true;
}

QDateTime ScriptedUiServices::now()
{
    return clock.isValid() ? clock : QDateTime::currentDateTime();
}

QString ScriptedUiServices::applicationFolder()
{
    // The own QTemporaryDir is made with the object, so its path is there from construction on.
    return appFolder.isEmpty() ? ownAppFolder.path() : appFolder;
}

QString ScriptedUiServices::systemTemporaryFolder()
{
    return systemTempFolder.isEmpty() ? ownSystemTemp.path() : systemTempFolder;
}

} // namespace ui
