#pragma once
// The process-wide values of the application object, reached through App().
// The window-level behaviour (start-up, menus) lives in app/shell; some methods
// declared here are defined by the layer that owns what they touch, so that
// lower layers can call them by their usual names.

#include <QString>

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

    // Reads a watermark setup text file into the current design (wmengine).
    void PrefsLoadAllXML1(const QString &filePath);
    // Sets the start-up defaults of the watermark design (wmengine).
    void CreateLoadSettingXMLonOpen();
};

AppObject &App();
