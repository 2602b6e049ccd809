/*
 * Expands tags in a text from a file: name, size, type, creation date, picture width and height,
 * and metadata entries. The picture and the metadata come through Sources, whose standard() uses
 * OpenPictureChain and IPTCpicture. CreateNewDesc runs expand with those and turns any exception
 * into a message and an empty text.
 */
#include "picinfo/TextTags.h"

#include "app/core/Prefs.h"
#include "picinfo/reader/IPTCpicture.h"
#include "platform/picture/PictureFiles.h"
#include "platform/ui/UiServices.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace texttags {

namespace {

bool present(const QString &text, const QString &tag)
{
    return text.contains(tag, Qt::CaseInsensitive);
}

void replaceAll(QString &text, const QString &tag, const QString &with)
{
    text.replace(tag, with, Qt::CaseInsensitive);
}

const FolderItem &requireFile(const FolderItem &file)
{
    // Throwing makes a file tag without a file fail the whole expansion rather than leave the tag
    // in place.
    if (file.isNull())
        throw std::runtime_error("no file for a file tag");
    return file;
}

} // namespace

Sources Sources::standard()
{
    Sources s;
    s.openPicture = [](const QString &path) { return OpenPictureChain(path); };
    s.readMetadata = [](const FolderItem &file) {
        IPTCpicture reader;
        reader.ProcessHeader(file);
        return reader.imgEXIF;
    };
    return s;
}

QString formatFileSize(qint64 bytes)
{
    // Kilobytes are rounded to two places, then trailing zeros and a bare point are removed. So
    // 1536 gives "1.50" and then "1.5 kb", 2048 gives "2 kb", and 0 gives "0 kb".
    const double kb = std::round(double(bytes) / 1024.0 * 100.0) / 100.0;
    QString text = QString::number(kb, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QStringLiteral(" kb");
}

QString expand(const FolderItem &file, const QString &input, const Sources &sources)
{
    QString text = input;

    if (present(text, kFileName))
        replaceAll(text, kFileName, requireFile(file).Name());
    if (present(text, kFileSize))
        replaceAll(text, kFileSize, formatFileSize(requireFile(file).Length()));
    if (present(text, kFileType))
        replaceAll(text, kFileType, requireFile(file).Type());
    if (present(text, kCreationDate)) {
        const QDateTime created = requireFile(file).CreationDate();
        // An invalid creation date also throws, so CreateNewDesc gives an empty text.
        if (!created.isValid())
            throw std::runtime_error("no creation date");
        replaceAll(text, kCreationDate, QLocale().toString(created.date(), QLocale::LongFormat));
    }

    const bool wantWidth = present(text, kImgWidth);
    const bool wantHeight = present(text, kImgHeight);
    if (wantWidth || wantHeight) {
        // One open serves both tags. When it fails, the message is shown and both tags are
        // removed, while the rest of the text is kept.
        const PicturePtr picture = sources.openPicture(requireFile(file).AbsolutePath());
        if (!picture) {
            ui::Ui().showMessage(QStringLiteral("unable to open picture"));
            replaceAll(text, kImgWidth, QString());
            replaceAll(text, kImgHeight, QString());
        } else {
            if (wantWidth)
                replaceAll(text, kImgWidth, QString::number(picture->Width()));
            if (wantHeight)
                replaceAll(text, kImgHeight, QString::number(picture->Height()));
        }
    }

    // Without a file this step is skipped rather than throwing. Each key read becomes prefix + key
    // + suffix, so a metadata tag whose key the file lacks stays in the text as written.
    if (present(text, kExifPrefix) && !file.isNull()) {
        const std::optional<MetaDictionary> metadata = sources.readMetadata(file);
        if (metadata) {
            for (const auto &[key, value] : metadata->entries()) {
                const QString tag = kExifPrefix + key + kExifSuffix;
                if (present(text, tag))
                    replaceAll(text, tag, value);
            }
        }
    }
    return text;
}

} // namespace texttags

QString PrefsModule::CreateNewDesc(const FolderItem &file, const QString &text)
{
    try {
        return texttags::expand(file, text, texttags::Sources::standard());
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in CreateNewDesc"));
        return QString();
    }
}
