#pragma once
// IPTCpicture reads the metadata of one JPEG file: the IPTC datasets of an APP13
// segment and the EXIF entries of an APP1 segment (IFD0, the EXIF sub-IFD, IFD1
// and the interoperability IFD). ProcessHeader leaves two results: the dictionary
// imgEXIF (name -> display text) and the text report EXIFOverview.
//
// The file is untrusted: every count, length and offset is checked against the
// file and the segment before it is used. A structurally broken EXIF block ends
// the walk with the report "error"; a segment walk that runs off the file (or
// into the compressed picture data) ends with a report ending in "no data".

#include "app/core/FolderItem.h"
#include "picinfo/reader/MetaDictionary.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

// Thrown by ProcessHeader when the file cannot be opened for reading.
class MetadataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IPTCpicture {
public:
    // "0" when the first segment after the start-of-image marker is not APP0.
    QString JFIFData;
    QString JFIFID;
    // Decimal length field of the last segment the walk skipped.
    QString JfifSize;
    QString EXifVersion;
    // Name -> display text of every entry read; empty (nil) until a walk completes.
    std::optional<MetaDictionary> imgEXIF;
    // The report of the last walk.
    QString EXIFOverview;

    // Reads the file's metadata. A null file leaves an empty report and imgEXIF
    // untouched. Throws MetadataFileError when the file cannot be opened.
    void ProcessHeader(const FolderItem &f);
    // The same walk over bytes already in memory.
    void ProcessHeaderData(const QByteArray &data);

    // The display text of IFD0's Orientation entry, trimmed; empty when there is
    // none. Shows "Error in ProcessHeader_orienation" when the file cannot be read.
    // (Defined beside the orientation function, which owns its message.)
    QString ProcessHeader_orienation(const FolderItem &f);
    // The orientation walk without a failure handler: throws MetadataFileError.
    QString OrientationWalk(const FolderItem &f);
    QString OrientationWalkData(const QByteArray &data);

    // Byte -> two upper-case hex digits.
    static QString Hex2(int b);
    // Hex text with its two-digit groups in reverse order.
    static QString intel2Moto(const QString &s);
    // Tag (4 hex digits, any case) -> tag name; "unknown tag" for a miss.
    static QString LookupTag(const QString &tagHex);
    // Field type (4 hex digits) -> size of one item in bytes; sets JType to the
    // type's name ("UNKNOWN" and 0 for a miss).
    int LookUpType(const QString &typeHex);
    // IPTC dataset number (2 hex digits) -> dataset name; empty for a miss.
    static QString LookupIPTCTag(const QString &datasetHex);

    // Display text of one EXIF entry. typeName: the type's name as LookUpType
    // gives it; tag: 4 hex digits; intel: little-endian file; value: the entry's
    // data bytes, exactly count x type size of them, in file order. An ASCII value
    // is replaced by its text.
    QString FormatData(QString &typeName, const QString &tag, bool intel, QByteArray &value);

    // The type name LookUpType set last.
    const QString &lastTypeName() const { return JType; }

protected:
    QString IFDOEXIFOFFSET;
    QString JType;
};
