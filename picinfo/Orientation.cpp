#include "picinfo/Orientation.h"

#include "picinfo/reader/IPTCpicture.h"
#include "platform/ui/UiServices.h"

QString IPTCpicture::ProcessHeader_orienation(const FolderItem &f)
{
    try {
        return OrientationWalk(f);
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in ProcessHeader_orienation"));
        return QString();
    }
}

int OrientationCode(const QString &text, bool flip)
{
    // EXIF 8 ("90 deg CW") is stored turned clockwise and needs a counter-clockwise
    // turn; EXIF 6 ("90 deg CCW") needs a clockwise one.
    if (text.compare(QLatin1String("90 deg CW"), Qt::CaseInsensitive) == 0)
        return flip ? 3 : 1;
    if (text.compare(QLatin1String("Upsidedown"), Qt::CaseInsensitive) == 0)
        return 2;
    if (text.compare(QLatin1String("90 deg CCW"), Qt::CaseInsensitive) == 0)
        return flip ? 1 : 3;
    return 0;
}

int GetOrientation(const FolderItem &file, bool flip)
{
    try {
        if (file.isNull())
            return 0;
        IPTCpicture reader;
        return OrientationCode(reader.ProcessHeader_orienation(file), flip);
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in getorientation"));
        return 0;
    }
}
