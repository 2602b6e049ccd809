// The metadata walk over a JPEG file's segments.
//
// Every number, length and offset comes from an untrusted file: all arithmetic is
// 64-bit, every read is checked against the file and against the segment it
// belongs to, and the walk only ever moves forward through the segments, so no
// segment or image-file directory (IFD) is read twice and the walk always ends.

#include "picinfo/reader/IPTCpicture.h"
#include "picinfo/reader/MetaText.h"
#include "platform/events/EventTurn.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QtEndian>

namespace {

const QString kEol = QStringLiteral("\n");
const QString kStars = QStringLiteral("*******************************");

// No JPEG has anywhere near this many segments or metadata segments before its
// picture data; the limits keep a hostile file from making the walk slow.
constexpr int kMaxSegments = 10000;
constexpr int kMaxMetadataSegments = 64;
constexpr quint32 kMaxIfdEntries = 1000;

// Read-only view of the file's bytes with checked access.
class Bytes {
public:
    Bytes(const uchar *data, qint64 size)
        : p(data)
        , n(size)
    {
    }
    qint64 size() const { return n; }
    // True when [offset, offset + length) lies inside [0, limit) and the file.
    bool fits(qint64 offset, qint64 length, qint64 limit) const
    {
        limit = std::min(limit, n);
        return offset >= 0 && length >= 0 && offset <= limit && length <= limit - offset;
    }
    uchar at(qint64 offset) const { return p[offset]; }
    quint16 be16(qint64 offset) const { return qFromBigEndian<quint16>(p + offset); }
    quint32 be32(qint64 offset) const { return qFromBigEndian<quint32>(p + offset); }
    quint16 u16(qint64 offset, bool intel) const
    {
        return intel ? qFromLittleEndian<quint16>(p + offset) : be16(offset);
    }
    quint32 u32(qint64 offset, bool intel) const
    {
        return intel ? qFromLittleEndian<quint32>(p + offset) : be32(offset);
    }
    QByteArray slice(qint64 offset, qint64 length) const
    {
        return QByteArray(reinterpret_cast<const char *>(p + offset), length);
    }

private:
    const uchar *p;
    qint64 n;
};

struct Segment {
    qint64 marker = 0; // offset of the FF byte
    uchar code = 0; // the marker's second byte
    qint64 end = 0; // first byte after the segment
};

enum class SegmentRead { Ok, End };

// The orientation walk hands time to the event loop as it goes. It runs inside
// a handler (a row click, a preview), so user input waits until that handler
// has returned (see EventTurn.h).
void yieldToEventLoop()
{
    eventturn::HandTime();
}

QString hex4(quint16 v)
{
    return IPTCpicture::Hex2(v >> 8) + IPTCpicture::Hex2(v & 0xFF);
}

// One walk over one file. Full walks read every IFD and end with the elapsed
// ticks; orientation walks stop at IFD0's Orientation entry.
class Walk {
public:
    enum class Ending { NoData, Error, Complete, OrientationFound, NoOrientation };

    Walk(IPTCpicture &reader, const Bytes &bytes, bool orientationOnly)
        : r(reader)
        , d(bytes)
        , orientationOnly(orientationOnly)
    {
    }

    Ending run();

    MetaDictionary dict;
    QString report;
    QString orientation;

private:
    SegmentRead segmentAt(qint64 pos, Segment &seg);
    void readIptc(const Segment &seg);
    void readDatasets(qint64 begin, qint64 end);
    Ending readExif(const Segment &seg);
    enum class IfdResult { Ok, Error, Found };
    IfdResult readIfd(qint64 offset, const QString &section, bool subIfd, quint32 *nextOffset);
    bool isExifSegment(const Segment &seg) const;
    std::optional<Segment> findLaterApp13(qint64 pos);

    IPTCpicture &r;
    const Bytes &d;
    const bool orientationOnly;
    int segments = 0;
    int metadataSegments = 0;
    // State of the APP1 segment being read.
    qint64 tiffBase = 0;
    qint64 exifEnd = 0;
    bool intel = false;
    QSet<qint64> ifdsRead;
    quint32 interopOffset = 0;
};

// The segment whose marker stands at pos. End when the file ends there, the
// bytes are no marker, the picture data starts (SOS) or the image ends (EOI), or
// the segment's length does not fit in the file.
SegmentRead Walk::segmentAt(qint64 pos, Segment &seg)
{
    if (++segments > kMaxSegments)
        return SegmentRead::End;
    // Fill bytes (FF FF ...) may stand before a marker.
    while (d.fits(pos, 2, d.size()) && d.at(pos) == 0xFF && d.at(pos + 1) == 0xFF)
        ++pos;
    if (!d.fits(pos, 2, d.size()) || d.at(pos) != 0xFF)
        return SegmentRead::End;
    const uchar code = d.at(pos + 1);
    if (code == 0xDA || code == 0xD9 || code == 0xD8 || code == 0x00)
        return SegmentRead::End;
    seg.marker = pos;
    seg.code = code;
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) { // markers without a length
        seg.end = pos + 2;
        return SegmentRead::Ok;
    }
    if (!d.fits(pos + 2, 2, d.size()))
        return SegmentRead::End;
    const qint64 length = d.be16(pos + 2); // counts itself
    if (length < 2 || !d.fits(pos + 2, length, d.size()))
        return SegmentRead::End;
    seg.end = pos + 2 + length;
    return SegmentRead::Ok;
}

Walk::Ending Walk::run()
{
    if (!d.fits(0, 2, d.size()) || d.at(0) != 0xFF || d.at(1) != 0xD8)
        return Ending::NoData; // not a JPEG file: nothing to read
    qint64 pos = 2;
    Segment seg;
    if (segmentAt(pos, seg) != SegmentRead::Ok)
        return Ending::NoData;
    if (seg.code == 0xE0) {
        r.JfifSize = QString::number(seg.end - seg.marker - 2);
        pos = seg.end;
        if (segmentAt(pos, seg) != SegmentRead::Ok)
            return Ending::NoData;
    } else {
        r.JFIFData = QStringLiteral("0");
    }

    // The segment loop: every segment is visited once, in file order.
    for (;;) {
        const bool metadata = seg.code == 0xED || (seg.code == 0xE1 && isExifSegment(seg));
        if (metadata && ++metadataSegments <= kMaxMetadataSegments) {
            if (seg.code == 0xED) {
                readIptc(seg);
            } else {
                const Ending ending = readExif(seg);
                if (ending != Ending::Complete)
                    return ending;
                // After the EXIF block: look for a later APP13 segment; without
                // one the walk is complete.
                const std::optional<Segment> app13 = findLaterApp13(seg.end);
                if (!app13)
                    return Ending::Complete;
                seg = *app13;
                continue;
            }
        } else {
            r.JfifSize = QString::number(seg.end - seg.marker - 2);
        }
        pos = seg.end;
        if (segmentAt(pos, seg) != SegmentRead::Ok)
            return Ending::NoData;
    }
}

bool Walk::isExifSegment(const Segment &seg) const
{
    static const char ident[6] = { 'E', 'x', 'i', 'f', 0, 0 };
    const qint64 start = seg.marker + 4;
    if (!d.fits(start, 6, seg.end))
        return false;
    for (int i = 0; i < 6; ++i) {
        if (d.at(start + i) != static_cast<uchar>(ident[i]))
            return false;
    }
    return true;
}

std::optional<Segment> Walk::findLaterApp13(qint64 pos)
{
    Segment seg;
    while (segmentAt(pos, seg) == SegmentRead::Ok) {
        if (seg.code == 0xED)
            return seg;
        pos = seg.end;
    }
    return std::nullopt;
}

// APP13: "Photoshop 3.0\0" and then image resource blocks; the IPTC datasets are
// the data of the resource of type 0x0404, wherever it stands among them.
void Walk::readIptc(const Segment &seg)
{
    qint64 block = seg.marker + 4 + 14;
    while (d.fits(block, 4 + 2 + 1, seg.end)) {
        const quint16 type = d.be16(block + 4);
        const qint64 nameField = (1 + qint64(d.at(block + 6)) + 1) & ~qint64(1); // padded to even
        const qint64 sizeAt = block + 6 + nameField;
        if (!d.fits(sizeAt, 4, seg.end))
            return;
        const qint64 size = d.be32(sizeAt);
        const qint64 data = sizeAt + 4;
        if (!d.fits(data, size, seg.end))
            return;
        if (type == 0x0404) {
            readDatasets(data, data + size);
            return;
        }
        block = data + size + (size & 1);
    }
}

void Walk::readDatasets(qint64 begin, qint64 end)
{
    QSet<QString> named; // datasets of this block already stored, case-folded
    qint64 at = begin;
    while (d.fits(at, 5, end)) {
        const uchar record = d.at(at + 1);
        const uchar dataset = d.at(at + 2);
        const qint64 length = d.be16(at + 3);
        if (!d.fits(at + 5, length, end))
            return; // a dataset cut off by the end of the block
        // The names are those of the application record (2); datasets of other
        // records (the envelope's character set among them) have no name here.
        const QString name = record == 2 ? IPTCpicture::LookupIPTCTag(IPTCpicture::Hex2(dataset)) : QString();
        const QString value = metatext::decode(d.slice(at + 5, length)).trimmed();
        report += QStringLiteral("Tag Name = ") + name.trimmed() + QLatin1Char('\t')
            + QStringLiteral(" TagValue = ") + value + kEol;
        // A dataset that repeats (several Keywords, By-lines, categories) keeps
        // all its values in file order, joined with ", ".
        const QString key = name.trimmed();
        const QString folded = key.toCaseFolded();
        if (!key.isEmpty() && named.contains(folded))
            dict.insert(key, dict.value(key) + QStringLiteral(", ") + value);
        else
            dict.insert(key, value);
        named.insert(folded);
        at += 5 + length;
        if (orientationOnly)
            yieldToEventLoop();
    }
}

// APP1 "Exif\0\0": the TIFF header, then IFD0, the EXIF sub-IFD, IFD1 and the
// interoperability IFD. Offsets count from the byte-order mark (tiffBase) and all
// data must lie inside the segment.
Walk::Ending Walk::readExif(const Segment &seg)
{
    tiffBase = seg.marker + 10;
    exifEnd = seg.end;
    ifdsRead.clear();
    interopOffset = 0;
    if (!d.fits(tiffBase, 8, exifEnd))
        return Ending::Error;
    // "II" (in either letter case) is little-endian, any other mark big-endian.
    intel = (d.at(tiffBase) | 0x20) == 'i' && (d.at(tiffBase + 1) | 0x20) == 'i';
    const qint64 ifd0Offset = std::max<qint64>(d.u32(tiffBase + 4, intel), 8);

    quint32 ifd1Offset = 0;
    switch (readIfd(tiffBase + ifd0Offset, QStringLiteral("IFD0"), false, &ifd1Offset)) {
    case IfdResult::Error:
        return Ending::Error;
    case IfdResult::Found:
        return Ending::OrientationFound;
    case IfdResult::Ok:
        break;
    }
    if (orientationOnly)
        return Ending::NoOrientation;

    // The EXIF sub-IFD, found through the ExifOffset entry as IFD0 stored it.
    const QString exifOffsetText = dict.value(QStringLiteral("exifoffset"));
    qint64 exifOffset = 0;
    for (QChar c : exifOffsetText) {
        if (!c.isDigit() || exifOffset > 0xFFFFFFFFLL)
            break;
        exifOffset = exifOffset * 10 + c.digitValue();
    }
    if (exifOffset == 0)
        return Ending::Complete;
    // A sub-directory that lies outside the segment, was read already or whose
    // table is cut off is left out; what IFD0 and the others hold is kept.
    readIfd(tiffBase + exifOffset, QStringLiteral("SubIFD"), true, nullptr);
    if (ifd1Offset != 0)
        readIfd(tiffBase + ifd1Offset, QStringLiteral("IFD1"), false, nullptr);
    if (interopOffset != 0)
        readIfd(tiffBase + interopOffset, QStringLiteral("interOperabilityIFD"), false, nullptr);
    return Ending::Complete;
}

Walk::IfdResult Walk::readIfd(qint64 offset, const QString &section, bool subIfd, quint32 *nextOffset)
{
    // An IFD that lies outside the segment, that was read already (a loop), or
    // whose entry table runs past the segment cannot be read (for IFD0 that makes
    // the EXIF block unusable; a sub-directory is left out).
    if (!d.fits(offset, 2, exifEnd) || ifdsRead.contains(offset))
        return IfdResult::Error;
    ifdsRead.insert(offset);
    const quint32 count = d.u16(offset, intel);
    if (count > kMaxIfdEntries || !d.fits(offset + 2, qint64(count) * 12, exifEnd))
        return IfdResult::Error;

    for (quint32 i = 0; i < count; ++i) {
        const qint64 entry = offset + 2 + qint64(i) * 12;
        const quint16 tag = d.u16(entry, intel);
        const QString tagHex = hex4(tag);
        const QString name = IPTCpicture::LookupTag(tagHex);
        const qint64 itemSize = r.LookUpType(hex4(d.u16(entry + 2, intel)));
        QString typeName = r.lastTypeName();
        const qint64 itemCount = d.u32(entry + 4, intel);
        const qint64 total = itemCount * itemSize; // at most 2^32 x 8: no overflow in 64 bits
        const qint64 field = entry + 8;
        if (subIfd && tag == 0xA005)
            interopOffset = d.u32(field, intel);

        QByteArray value;
        if (total > 4) {
            const qint64 dataAt = tiffBase + d.u32(field, intel);
            if (!d.fits(dataAt, total, exifEnd))
                continue; // data outside the segment: this entry is left out
            value = d.slice(dataAt, total);
        } else {
            value = d.slice(field, total);
        }
        const QString display = r.FormatData(typeName, tagHex, intel, value).trimmed();
        if (orientationOnly
            && name.trimmed().compare(QLatin1String("Orientation"), Qt::CaseInsensitive) == 0) {
            orientation = display;
            return IfdResult::Found;
        }
        report += QStringLiteral("Tag Name = ") + name.trimmed() + QLatin1Char('\t')
            + QStringLiteral(" Tag type = ") + typeName.trimmed() + QLatin1Char('\t')
            + QStringLiteral(" TagValue = ") + display + kEol;
        dict.insert(name.trimmed(), display);
        if (orientationOnly)
            yieldToEventLoop();
    }
    if (nextOffset) {
        const qint64 next = offset + 2 + qint64(count) * 12;
        *nextOffset = d.fits(next, 4, exifEnd) ? d.u32(next, intel) : 0;
    }
    if (!orientationOnly)
        report += kStars + QStringLiteral("End of ") + section + kStars + kEol;
    return IfdResult::Ok;
}

// The file's bytes, mapped when possible. Throws when the file cannot be opened.
class FileBytes {
public:
    explicit FileBytes(const QString &path)
        : file(path)
    {
        if (!file.open(QIODevice::ReadOnly))
            throw MetadataFileError("cannot open " + path.toStdString());
        const qint64 size = file.size();
        if (size <= 0)
            return;
        if (uchar *mapped = file.map(0, size)) {
            view = Bytes(mapped, size);
            return;
        }
        copy = file.readAll();
        view = Bytes(reinterpret_cast<const uchar *>(copy.constData()), copy.size());
    }
    const Bytes &bytes() const { return view; }

private:
    QFile file;
    QByteArray copy;
    Bytes view { nullptr, 0 };
};

qint64 ticksSince(const QElapsedTimer &timer)
{
    return timer.elapsed() * 60 / 1000; // the framework's ticks: 1/60 second
}

void finishFullWalk(IPTCpicture &r, Walk &walk, Walk::Ending ending, const QElapsedTimer &timer)
{
    switch (ending) {
    case Walk::Ending::Error:
        r.EXIFOverview = QStringLiteral("error");
        return;
    case Walk::Ending::NoData:
        r.imgEXIF = std::move(walk.dict);
        r.EXIFOverview = walk.report + QStringLiteral("no data");
        return;
    default:
        r.imgEXIF = std::move(walk.dict);
        r.EXIFOverview = walk.report + QString::number(ticksSince(timer));
        return;
    }
}

QString finishOrientationWalk(IPTCpicture &r, Walk &walk, Walk::Ending ending)
{
    switch (ending) {
    case Walk::Ending::OrientationFound:
        return walk.orientation;
    case Walk::Ending::Error:
        r.EXIFOverview = QStringLiteral("error");
        return QString();
    case Walk::Ending::NoData:
        r.imgEXIF = std::move(walk.dict);
        r.EXIFOverview = walk.report + QStringLiteral("no data");
        return QString();
    default: // IFD0 without an Orientation entry
        r.EXIFOverview = walk.report;
        return QString();
    }
}

} // namespace

void IPTCpicture::ProcessHeader(const FolderItem &f)
{
    if (f.isNull()) {
        EXIFOverview.clear();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    const FileBytes file(f.AbsolutePath());
    Walk walk(*this, file.bytes(), false);
    finishFullWalk(*this, walk, walk.run(), timer);
}

void IPTCpicture::ProcessHeaderData(const QByteArray &data)
{
    QElapsedTimer timer;
    timer.start();
    const Bytes bytes(reinterpret_cast<const uchar *>(data.constData()), data.size());
    Walk walk(*this, bytes, false);
    finishFullWalk(*this, walk, walk.run(), timer);
}

QString IPTCpicture::OrientationWalk(const FolderItem &f)
{
    if (f.isNull()) {
        EXIFOverview.clear();
        return QString();
    }
    const FileBytes file(f.AbsolutePath());
    Walk walk(*this, file.bytes(), true);
    return finishOrientationWalk(*this, walk, walk.run());
}

QString IPTCpicture::OrientationWalkData(const QByteArray &data)
{
    const Bytes bytes(reinterpret_cast<const uchar *>(data.constData()), data.size());
    Walk walk(*this, bytes, true);
    return finishOrientationWalk(*this, walk, walk.run());
}
