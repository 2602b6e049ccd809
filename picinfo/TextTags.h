#pragma once
// Text tags in watermark texts, replaced per picture file:
// "<!--FerrowFileName-->", "<!--FerrowFileSize-->", "<!--FerrowFileType-->",
// "<!--FerrowCreationDate-->", "<!--FerrowImgWidth-->", "<!--FerrowImgHeight-->"
// and "<!--EXIF..." + name + "-->" for any EXIF or IPTC name the reader knows.
// Prefs.CreateNewDesc (app/core/Prefs.h) is the entry point; the pieces here let
// tests watch which sources the expansion reads.

#include "app/core/FolderItem.h"
#include "picinfo/reader/MetaDictionary.h"
#include "platform/picture/Picture.h"

#include <QString>
#include <functional>
#include <optional>

namespace texttags {

inline const QString kFileName = QStringLiteral("<!--FerrowFileName-->");
inline const QString kFileSize = QStringLiteral("<!--FerrowFileSize-->");
inline const QString kFileType = QStringLiteral("<!--FerrowFileType-->");
inline const QString kCreationDate = QStringLiteral("<!--FerrowCreationDate-->");
inline const QString kImgWidth = QStringLiteral("<!--FerrowImgWidth-->");
inline const QString kImgHeight = QStringLiteral("<!--FerrowImgHeight-->");
inline const QString kExifPrefix = QStringLiteral("<!--EXIF...");
inline const QString kExifSuffix = QStringLiteral("-->");

// Where the expansion gets the picture and the metadata of a file.
struct Sources {
    // Opens the picture (null when no reader can); the standard one is OpenPictureChain.
    std::function<PicturePtr(const QString &path)> openPicture;
    // Reads the metadata dictionary (nullopt when the reader leaves none); throws
    // when the file cannot be read. The standard one runs IPTCpicture.ProcessHeader.
    std::function<std::optional<MetaDictionary>(const FolderItem &file)> readMetadata;

    static Sources standard();
};

// The text with its tags replaced for the file. Shows "unable to open picture"
// when a size tag is present and the picture cannot be opened. Throws on any
// other failure (a null file with a file tag, an unreadable creation date, an
// unreadable file for the metadata).
QString expand(const FolderItem &file, const QString &text, const Sources &sources);

// Bytes / 1024 with up to two decimals and " kb": 1536 -> "1.5 kb".
QString formatFileSize(qint64 bytes);

} // namespace texttags
