// The saved-setups store: one setup file per named design in the folder
// "watermark" of the application folder.

#include "app/core/App.h"
#include "platform/ui/WholeFile.h"
#include "app/core/SettingsFormat.h"
#include "platform/events/EventTurn.h"
#include "platform/ui/UiServices.h"
#include "wmengine/SavedSetupsNotifier.h"
#include "wmengine/WaterVars.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The bare extension is compared case-insensitively against the text after a name's last dot; the
// dotted form is appended to setup names and searched for when names are cut from file names.
const QString kExtension = QStringLiteral("brqss");
const QString kDotExtension = QStringLiteral(".brqss");

bool hasSetupExtension(const QString &fileName)
{
    // section(-1) takes the text after the last dot, or the whole name when there is no dot, so
    // "a.b.BRQSS" matches and so does a file named just "brqss".
    return fileName.section(QLatin1Char('.'), -1).compare(kExtension, Qt::CaseInsensitive) == 0;
}

// The file behind a setup name: a listed entry's own file when the name is
// listed (and its file is still there), else name + ".brqss".
QString fileNameFor(const WaterVarsModule &w, const QString &name)
{
    // The plain name + ".brqss" wins whenever that file exists; a listed entry's own file is used
    // only when it does not.
    const QString plain = name + kDotExtension;
    const QDir folder(WaterVarsModule::WatermarkFolderPath());
    if (QFileInfo(folder.filePath(plain)).isFile())
        return plain;
    // Walks only as far as the shorter list, and the first listed match wins.
    const int n = std::min(w.SavedSetupList.size(), w.SavedSetupFileNames.size());
    for (int i = 0; i < n; ++i)
        if (w.SavedSetupList.at(i) == name)
            return w.SavedSetupFileNames.at(i);
    return plain;
}

} // namespace

QString WaterVarsModule::SavedSetupFileName(const QString &name)
{
    // "x" becomes "x.brqss", while "x.brqss" and "x.BRQSS" are kept unchanged.
    return hasSetupExtension(name) ? name : name + kDotExtension;
}

bool WaterVarsModule::SavedSetupExists(const QString &name)
{
    return QFileInfo(QDir(WatermarkFolderPath()).filePath(SavedSetupFileName(name))).isFile();
}

QString WaterVarsModule::WatermarkFolderPath()
{
    return QDir(ui::Ui().applicationFolder()).filePath(QStringLiteral("watermark"));
}

QString WaterVarsModule::SavedSetupNameError(const QString &name)
{
    const QString problem = QStringLiteral(
        "Please choose another name. A setup name must not be empty, must not start with a dot, "
        "and must not contain \"/\" or control characters.");
    // These checks, with the loop below, turn away any name that would escape the folder, hide as
    // a dot file or hold unprintable characters.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')))
        return problem;
    // Each character is tested: codes below 0x20, DEL (0x7F), and anything Unicode files as a
    // control character.
    for (const QChar ch : name)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F || ch.category() == QChar::Other_Control)
            return problem;
    // An empty string means the name is acceptable; callers test isEmpty().
    return QString();
}

bool WaterVarsModule::CheckForWatermarkFolder()
{
    const QString path = WatermarkFolderPath();
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    // A path that exists but is not a folder fails here, because mkpath is tried only when nothing
    // is there.
    if (!info.exists() && QDir().mkpath(path))
        return true;
    ui::Ui().showMessage(QStringLiteral("unable to open watermark folder, make sure writeable,  aborting"));
    return false;
}

void WaterVarsModule::SavedSetupsLoad()
{
    try {
        if (!CheckForWatermarkFolder())
            return;
        // New lists are built apart and swapped in whole, so the names, texts and
        // file names always pair up, also while the event loop runs in between.
        QStringList names, texts, files;
        const QDir folder(WatermarkFolderPath());
        // Hidden entries are listed too, sorted by name, so the three lists come out in name
        // order.
        const QFileInfoList items =
            folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                 QDir::Name);
        for (const QFileInfo &item : items) {
            if (item.isFile() && hasSetupExtension(item.fileName())) {
                const QString fileName = item.fileName();
                // Cuts at the first ".brqss", so "a.brqss.brqss" lists as "a"; the file "brqss",
                // which has no dot, gives cut < 0 and keeps its full name.
                const int cut = fileName.indexOf(kDotExtension, 0, Qt::CaseInsensitive);
                // An unreadable file is left out of all three lists together.
                if (const auto text = settings::ReadSettingsFile(item.absoluteFilePath())) {
                    names.append(cut < 0 ? fileName : fileName.left(cut));
                    texts.append(*text);
                    files.append(fileName);
                }
            }
            // Called for every folder entry, kept or not, so the event loop gets turns during a
            // long listing.
            eventturn::HandTime();
        }
        // Reached only after the whole listing; an exception leaves the previous lists in place.
        SavedSetupList = names;
        SavedSetupListText = texts;
        SavedSetupFileNames = files;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in SavedSetupLoad"));
    }
}

bool WaterVarsModule::SavedSetupsSave(const QString &name)
{
    try {
        const QString problem = SavedSetupNameError(name);
        if (!problem.isEmpty()) {
            ui::Ui().showMessage(problem);
            return false;
        }
        if (!CheckForWatermarkFolder())
            return false;
        const QString fileName = SavedSetupFileName(name);
        const QString path = QDir(WatermarkFolderPath()).filePath(fileName);
        const QString text = CreateSaveSettingXML();

        // Replaced in one step; a long name gets a short temporary beside it.
        if (!WriteWholeFile(path, text.toUtf8()))
            throw std::runtime_error("cannot write the file");

        App().WMfilePath = path;
        // Matched by file name; a setup already known keeps its position and listed name and gets
        // only its new text.
        const int known = SavedSetupFileNames.indexOf(fileName);
        if (known >= 0 && known < SavedSetupListText.size()) {
            SavedSetupListText[known] = text;
        } else {
            // A new setup is appended at the end, not in name order, until the next full load
            // sorts it.
            QStringList names = SavedSetupList, texts = SavedSetupListText, files = SavedSetupFileNames;
            names.append(name);
            texts.append(text);
            files.append(fileName);
            SavedSetupList = names;
            SavedSetupListText = texts;
            SavedSetupFileNames = files;
        }
        // Sent only after the file was written and the lists updated.
        emit SavedSetupsNotifier::instance().changed(name);
        return true;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in WaterVars.savedsetupsSave"));
        return false;
    }
}

bool WaterVarsModule::SavedSetupsLoadIndividual(const QString &name)
{
    try {
        const QString path = QDir(WatermarkFolderPath()).filePath(fileNameFor(*this, name));
        if (!QFileInfo(path).isFile())
            return false;
        // Read the whole file before anything changes: a file that cannot be
        // read leaves the design and the path of the last setup as they were.
        const std::optional<QString> text = settings::ReadSettingsFile(path);
        if (!text)
            return false;
        // Runs only after the whole text was read.
        LoadFromStringXML(*text);
        App().WMfilePath = path;
        return true;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in WaterVars.savedSetupLoadIndividual"));
        return false;
    }
}

bool WaterVarsModule::SavedSetupsDeleteIndividual(const QString &name)
{
    try {
        if (!CheckForWatermarkFolder())
            return false;
        const QString fileName = fileNameFor(*this, name);
        const QString path = QDir(WatermarkFolderPath()).filePath(fileName);
        if (!QFileInfo(path).isFile())
            return false;
        const bool removed = QFile::remove(path);
        if (!removed)
            ui::Ui().showMessage(QStringLiteral("The saved setup \"%1\" could not be deleted.").arg(name));
        // Reloads even when removal failed, so the lists match the folder; the notice goes out
        // only for a real removal.
        SavedSetupsLoad();
        if (removed)
            emit SavedSetupsNotifier::instance().changed(name);
        return removed;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in WaterVars.savedsetupsDeleteIndividual"));
        return false;
    }
}
