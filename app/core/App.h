#pragma once
// The process-wide values of the application object, reached through App().
// The window-level behaviour (start-up, menus) lives in app/shell; some methods
// declared here are defined by the layer that owns what they touch, so that
// lower layers can call them by their usual names.

#include "app/core/FolderItem.h"

#include <QPointer>
#include <QString>

class MenuBarBase;

class AppObject {
public:
    // Build settings of the version string.
    int MajorVersion = 1;
    int MinorVersion = 0;
    int BugVersion = 0;
    int StageCode = 3;          // 0 development, 1 alpha, 2 beta, 3 final
    int NonReleaseVersion = 0;

    QString kBreak;             // path separator, "/" once started
    QString KCr;                // written after every settings element: one CR once started
    int quick = 0;              // 1 when the media engine offers a cross-fade
    bool XAvailable = false;    // the modern menu layout is present
    QString WMfilePath;         // absolute path of the saved setup last saved or loaded
    bool GotDropped = false;    // a document was handed to the application
    QString CurrentVersionTesk; // the version string shown in the main window
    bool AutoQuit = false;      // quit when the last window closes

    // The application's menu bar (installed by the start routine in app/shell).
    QPointer<MenuBarBase> MenuBar;

    // Reads a watermark setup text file into the current design (wmengine).
    void PrefsLoadAllXML1(const QString &filePath);
    // Sets the start-up defaults of the watermark design (wmengine).
    void CreateLoadSettingXMLonOpen();

    // "major.minor.bug " and, for alpha and beta builds, " Alpha n" / " Beta n".
    QString VersionString() const;
    // Sets XAvailable: the modern menu layout is always present on this platform.
    void CheckX();
    // A document handed to the application (opened with it or dropped on it).
    void Event_OpenDocument(const FolderItem &f);
    // Hook for a handed-over document; does nothing.
    void ProcessDrop(const FolderItem &f);

    // The open sequence run once at start-up (app/shell). False when a step failed
    // and the rest of the sequence was skipped.
    bool Event_Open();
    // Reads the options file "brq_options" of the application folder (app/shell).
    void PREFprefsLoadAllXML1();
    // Applies one element of the options file (app/shell).
    void PREFSCreateLoadSettingXML(const QString &name, const QString &value);
};

AppObject &App();
