#pragma once
// The Prefs module: value encoders of the settings format and a few options.

#include "app/core/FolderItem.h"

#include <QString>

class PrefsModule {
public:
    // "true" / "false".
    QString BooltoString(bool value) const;
    // True exactly when the text is "true" in any letter case.
    bool StringtoBool(const QString &text) const;
    // Upper-case hexadecimal, at least two digits ("00" for 0, "0A" for 10).
    QString ConvertHexColor(int n) const;

    // Expands the text tags of a watermark text for a picture file (picinfo).
    QString CreateNewDesc(const FolderItem &file, const QString &text);

    QString tmpEditText;        // one text line handed to and from the tag editor
    QString defaultImagePath;   // sample picture for the designer's preview
    bool OrginalDPI = false;
    int OrginalDPIHorz = 0;     // carried with the watermark design
    bool PreviewAfterCreation = false;
    int ImgQualPop = 4;
};

extern PrefsModule Prefs;
