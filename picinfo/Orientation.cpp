#include "picinfo/Orientation.h"

#include "picinfo/reader/IPTCpicture.h"
#include "platform/ui/UiServices.h"

#include <memory>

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

UprightTurn UprightTurnFor(const QString &text)
{
    // "Mirrored" (EXIF 2), "Upsidedown Mirrored" (4), "90 deg CW Mirrored" (5) and
    // "90 deg CCW Mirrored" (7): the mirror, then the turn of the text before it.
    static const QLatin1String kMirrored("Mirrored");
    UprightTurn turn;
    turn.mirror = text.endsWith(kMirrored, Qt::CaseInsensitive);
    const QString base = turn.mirror ? text.chopped(kMirrored.size()).trimmed() : text;
    turn.quarterTurns = OrientationCode(base, false);
    return turn;
}

UprightTurn GetUprightTurn(const FolderItem &file)
{
    try {
        if (file.isNull())
            return {};
        IPTCpicture reader;
        return UprightTurnFor(reader.ProcessHeader_orienation(file));
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in getorientation"));
        return {};
    }
}

QTransform UprightTransform(const UprightTurn &turn)
{
    // QImage::transformed applies the transform and moves the result back to the
    // origin, so the order of the steps is all that matters: mirror, then turn.
    QTransform t;
    switch (turn.quarterTurns) {
    case 1: // counter-clockwise on screen
        t.rotate(-90);
        break;
    case 2:
        t.rotate(180);
        break;
    case 3:
        t.rotate(90);
        break;
    default:
        break;
    }
    if (turn.mirror)
        t.scale(-1, 1);
    return t;
}

PicturePtr TurnUpright(const PicturePtr &picture, const UprightTurn &turn)
{
    if (!picture || turn.isNone())
        return picture;
    const QTransform t = UprightTransform(turn);
    auto out = std::make_shared<Picture>(picture->image.transformed(t));
    if (out->image.isNull())
        return nullptr;
    if (picture->hasMask())
        out->mask = picture->mask.transformed(t);
    out->Transparent = picture->Transparent;
    return out;
}
