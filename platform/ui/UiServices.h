#pragma once
// The one replaceable object behind every modal message, dialog, "open this"
// request, the clock, the application folder and temporary files. The program
// installs QtUiServices; tests install ScriptedUiServices so that nothing blocks.

#include <QColor>
#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QMenu;

namespace ui {

class RunFolder;

// A file dialog filter: a caption and glob patterns ("*.jpg *.jpeg").
struct FileFilter {
    QString caption;
    QStringList patterns;
};

// Three-button prompt ("Save" / "Dont Save" / "Cancel" and the like).
struct PromptSpec {
    QString message;
    QString explanation;
    QString actionCaption = QStringLiteral("OK");   // the default button
    QString alternateCaption;                      // empty: not shown
    QString cancelCaption = QStringLiteral("Cancel"); // empty: not shown
};
enum class PromptAnswer { Action, Alternate, Cancel };

class UiServices {
public:
    virtual ~UiServices();

    // A modal message box with one OK button.
    virtual void showMessage(const QString &text) = 0;
    virtual PromptAnswer prompt(const PromptSpec &spec) = 0;

    // File and folder choice; an empty result means the user cancelled.
    virtual QString openFile(const QString &title, const QList<FileFilter> &filters) = 0;
    virtual QStringList openFiles(const QString &title, const QList<FileFilter> &filters) = 0;
    virtual QString saveFile(const QString &title, const QString &suggestedName,
                             const QList<FileFilter> &filters) = 0;
    virtual QString selectFolder(const QString &title) = 0;
    // nullopt when the user cancelled.
    virtual std::optional<QColor> selectColor(const QColor &initial, const QString &title) = 0;

    // Shows a pop-up menu at a screen point, with the item `atPoint` (may be null)
    // placed at it, and waits while the user tracks it. The chosen item (of the
    // menu or of one of its submenus), or null when the user dismissed the menu.
    // Default: dismissed.
    virtual QAction *trackMenu(QMenu *menu, const QPoint &globalPos, QAction *atPoint);
    // Runs a modal dialog; true when the user accepted it. Default: cancelled.
    virtual bool runDialog(QDialog *dialog);

    virtual bool openUrl(const QString &url) = 0;
    virtual bool openFolder(const QString &path) = 0;

    virtual QDateTime now() = 0;

    // The folder that holds the executable (settings files, saved setups, frames).
    virtual QString applicationFolder() = 0;
    // The system's temporary folder, in which this run's private folder is made:
    // the one TMPDIR names (else /tmp), also when it leads to no folder.
    virtual QString systemTemporaryFolder();
    // This run's private folder for temporary files (see RunFolder), as its
    // files are reached: made on first use, and made again under a new name when
    // a cleaner removed it; empty when there is none.
    QString temporaryFolder();
    // A path in the temporary folder that names no file yet (no extension). When
    // no folder can be made or written to, the user is told once (until a path
    // is given again, or the run folder's notice is reset) and the result is
    // empty, never a path somewhere else.
    QString newTemporaryFilePath(const QString &prefix = QStringLiteral("tv"));
    // Writes a file at a path that newTemporaryFilePath gave, relative to the
    // folder it lies in (never through a link put in its place). False, and
    // nothing left, when the file could not be written whole.
    bool writeTemporaryFile(const QString &path, const QByteArray &bytes);
    // Deletes a file of the temporary folder relative to that folder. False
    // when path lies in no temporary folder of this run.
    bool removeTemporaryFile(const QString &path);
    // The run's folder; services that pass calls on to others return theirs.
    virtual RunFolder &runFolder();

protected:
    UiServices();

private:
    std::unique_ptr<RunFolder> ownRunFolder;
};

// The installed services; QtUiServices unless a test installed its own.
UiServices &Ui();
// Installs the services (ownership stays with the caller) and returns the previous ones.
UiServices *installUi(UiServices *services);

} // namespace ui
