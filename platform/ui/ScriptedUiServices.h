#pragma once
#include "platform/ui/UiServices.h"

#include <QPoint>
#include <QQueue>
#include <QTemporaryDir>
#include <functional>

namespace ui {

// Services for tests: answers come from queues filled by the test, every call is
// recorded, and a dialog with no scripted answer is taken as cancelled.
class ScriptedUiServices : public UiServices {
public:
    ScriptedUiServices();

    // What the program did.
    QStringList messages;
    QList<PromptSpec> prompts;
    QStringList dialogTitles;   // every file/folder/colour dialog, in order
    QList<QColor> colorInitials; // the colour each colour dialog started from
    QStringList openedUrls;
    QStringList openedFolders;
    QList<QPoint> menuPoints;   // where each pop-up menu was asked for
    int dialogsRun = 0;         // modal dialogs run through runDialog

    // What the user will answer.
    QQueue<PromptAnswer> promptAnswers;
    QQueue<QString> openFileAnswers;
    QQueue<QStringList> openFilesAnswers;
    QQueue<QString> saveFileAnswers;
    QQueue<QString> folderAnswers;
    QQueue<std::optional<QColor>> colorAnswers;
    // Each pop-up menu is answered by the next function: it may look at the menu
    // and returns the item chosen, or null to dismiss it. No answer: dismissed.
    QQueue<std::function<QAction *(QMenu *)>> menuAnswers;
    // Each modal dialog is answered by the next function: it may fill in the
    // dialog's fields and returns true to accept it. No answer: cancelled.
    QQueue<std::function<bool(QDialog *)>> dialogAnswers;
    QDateTime clock;            // invalid: the real clock
    QString appFolder;          // empty: a private temporary folder
    QString systemTempFolder;   // where the run's temporary folder is made; empty: a private folder
    bool browserWorks = true;   // false: openUrl fails, as when no browser can be started

    void showMessage(const QString &text) override;
    PromptAnswer prompt(const PromptSpec &spec) override;
    QString openFile(const QString &title, const QList<FileFilter> &filters) override;
    QStringList openFiles(const QString &title, const QList<FileFilter> &filters) override;
    QString saveFile(const QString &title, const QString &suggestedName,
                     const QList<FileFilter> &filters) override;
    QString selectFolder(const QString &title) override;
    std::optional<QColor> selectColor(const QColor &initial, const QString &title) override;
    QAction *trackMenu(QMenu *menu, const QPoint &globalPos, QAction *atPoint) override;
    bool runDialog(QDialog *dialog) override;
    bool openUrl(const QString &url) override;
    bool openFolder(const QString &path) override;
    QDateTime now() override;
    QString applicationFolder() override;
    QString systemTemporaryFolder() override;

private:
    QTemporaryDir ownAppFolder;
    QTemporaryDir ownSystemTemp;
};

// A menu answer that chooses the item reached through these item texts (a
// submenu's item after the item that opens it); dismisses when there is none.
std::function<QAction *(QMenu *)> ChooseMenuItem(const QStringList &path);
// The item reached through these texts in a menu and its submenus, or null.
QAction *FindMenuItem(QMenu *menu, const QStringList &path);

// Installs scripted services for the lifetime of a scope.
class ScopedScriptedUi {
public:
    ScopedScriptedUi() : previous(installUi(&services)) {}
    ~ScopedScriptedUi() { installUi(previous); }
    ScriptedUiServices *operator->() { return &services; }
    ScriptedUiServices &operator*() { return services; }

private:
    ScriptedUiServices services;
    UiServices *previous;
};

} // namespace ui
