#pragma once
// Builds JPEG metadata byte by byte for the reader's tests: TIFF/EXIF blocks in
// either byte order, APP segments, Photoshop resource blocks with IPTC datasets.
// Nothing is checked here: hostile layouts are built on purpose.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QtEndian>
#include <optional>

namespace jpegbuild {

enum Type : quint16 {
    BYTE = 1,
    ASCII = 2,
    SHORT = 3,
    LONG = 4,
    RATIONAL = 5,
    SBYTE = 6,
    UNDEF = 7,
    SSHORT = 8,
    SLONG = 9,
    SRATIONAL = 10,
    FLOAT = 11,
    DOUBLE = 12
};

struct Entry {
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    QByteArray data; // in file byte order; placed in the field or out of line
    std::optional<quint32> field; // a raw value field instead (offsets, hostile values)
};

// A TIFF block (what follows "Exif\0\0"): header with IFD0 at offset 8 unless changed.
class Tiff {
public:
    explicit Tiff(bool intel)
        : intel(intel)
    {
        bytes = intel ? QByteArray("II") : QByteArray("MM");
        put16(bytes, 42);
        put32(bytes, 8);
    }

    bool intel;
    QByteArray bytes;

    void put16(QByteArray &out, quint16 v) const
    {
        char b[2];
        intel ? qToLittleEndian(v, b) : qToBigEndian(v, b);
        out.append(b, 2);
    }
    void put32(QByteArray &out, quint32 v) const
    {
        char b[4];
        intel ? qToLittleEndian(v, b) : qToBigEndian(v, b);
        out.append(b, 4);
    }
    void patch32(qsizetype at, quint32 v)
    {
        QByteArray b;
        put32(b, v);
        bytes.replace(at, 4, b);
    }
    quint32 size() const { return quint32(bytes.size()); }

    // Entry helpers.
    Entry ascii(quint16 tag, const QByteArray &text) const
    {
        QByteArray d = text;
        d.append('\0');
        return { tag, ASCII, quint32(d.size()), d, {} };
    }
    Entry shorts(quint16 tag, QList<quint16> values, quint16 type = SHORT) const
    {
        QByteArray d;
        for (quint16 v : values)
            put16(d, v);
        return { tag, type, quint32(values.size()), d, {} };
    }
    Entry longs(quint16 tag, QList<quint32> values, quint16 type = LONG) const
    {
        QByteArray d;
        for (quint32 v : values)
            put32(d, v);
        return { tag, type, quint32(values.size()), d, {} };
    }
    Entry rational(quint16 tag, quint32 num, quint32 den, quint16 type = RATIONAL) const
    {
        QByteArray d;
        put32(d, num);
        put32(d, den);
        return { tag, type, 1, d, {} };
    }
    Entry undefined(quint16 tag, const QByteArray &bytes) const
    {
        return { tag, UNDEF, quint32(bytes.size()), bytes, {} };
    }
    Entry raw(quint16 tag, quint16 type, quint32 count, quint32 field) const
    {
        return { tag, type, count, {}, field };
    }

    // Writes an IFD at the end of the block (entries, next-IFD offset, then the
    // out-of-line data). Returns its offset; fieldAt gets each tag's value-field
    // position, nextAt the position of the next-IFD offset.
    quint32 writeIfd(const QList<Entry> &entries, quint32 next = 0,
        QMap<quint16, qsizetype> *fieldAt = nullptr, qsizetype *nextAt = nullptr)
    {
        const quint32 start = size();
        put16(bytes, quint16(entries.size()));
        qsizetype dataAt = start + 2 + 12 * entries.size() + 4;
        QByteArray outOfLine;
        for (const Entry &e : entries) {
            put16(bytes, e.tag);
            put16(bytes, e.type);
            put32(bytes, e.count);
            if (fieldAt)
                fieldAt->insert(e.tag, bytes.size());
            if (e.field) {
                put32(bytes, *e.field);
            } else if (e.data.size() <= 4) {
                QByteArray f = e.data;
                f.append(QByteArray(4 - f.size(), '\0'));
                bytes.append(f);
            } else {
                put32(bytes, quint32(dataAt + outOfLine.size()));
                outOfLine.append(e.data);
                if (outOfLine.size() % 2)
                    outOfLine.append('\0');
            }
        }
        if (nextAt)
            *nextAt = bytes.size();
        put32(bytes, next);
        bytes.append(outOfLine);
        return start;
    }
};

inline QByteArray be16(quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    return QByteArray(b, 2);
}

inline QByteArray be32(quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    return QByteArray(b, 4);
}

// FF code, 2-byte length (payload + 2), payload.
inline QByteArray segment(uchar code, const QByteArray &payload)
{
    return QByteArray("\xFF", 1) + char(code) + be16(quint16(payload.size() + 2)) + payload;
}

// An APP0 JFIF segment of length 16.
inline QByteArray app0()
{
    return segment(0xE0, QByteArray("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14));
}

inline QByteArray app1Exif(const QByteArray &tiff)
{
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

struct Dataset {
    uchar record;
    uchar number;
    QByteArray value;
};

inline QByteArray iptcBlock(const QList<Dataset> &datasets)
{
    QByteArray out;
    for (const Dataset &d : datasets)
        out += QByteArray("\x1C", 1) + char(d.record) + char(d.number) + be16(quint16(d.value.size()))
            + d.value;
    return out;
}

// One Photoshop image resource block ("8BIM", type, empty name, size, data padded to even).
inline QByteArray resource(quint16 type, const QByteArray &data, const QByteArray &name = QByteArray())
{
    QByteArray out = QByteArray("8BIM") + be16(type);
    QByteArray pascal = char(name.size()) + name;
    if (pascal.size() % 2)
        pascal.append('\0');
    out += pascal + be32(quint32(data.size())) + data;
    if (data.size() % 2)
        out.append('\0');
    return out;
}

inline QByteArray app13(const QByteArray &resources)
{
    return segment(0xED, QByteArray("Photoshop 3.0\0", 14) + resources);
}

// SOI, the segments, then a stand-in for the picture data (SOS ... EOI).
inline QByteArray jpeg(const QList<QByteArray> &segments)
{
    QByteArray out("\xFF\xD8", 2);
    for (const QByteArray &s : segments)
        out += s;
    out += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    out += QByteArray("\x12\x34\xFF\x00\x56\xFF\xD9", 7);
    return out;
}

// A typical EXIF block: IFD0 (Make, Model, Orientation, xResolution, ExifOffset),
// the sub-IFD (ExposureTime, FNumber, ISO, ExifVersion, interoperability offset),
// IFD1 (xResolution of the thumbnail) and the interoperability IFD.
inline QByteArray typicalExif(bool intel, quint16 orientation = 6)
{
    Tiff t(intel);
    QMap<quint16, qsizetype> ifd0Fields;
    qsizetype ifd0Next = 0;
    t.writeIfd({ t.ascii(0x010F, "Canon"), t.ascii(0x0110, "EOS"), t.shorts(0x0112, { orientation }),
                   t.rational(0x011A, 300, 1), t.raw(0x8769, LONG, 1, 0) },
        0, &ifd0Fields, &ifd0Next);
    QMap<quint16, qsizetype> subFields;
    const quint32 sub
        = t.writeIfd({ t.rational(0x829A, 1, 250), t.rational(0x829D, 56, 10), t.shorts(0x8827, { 200 }),
                         t.undefined(0x9000, "0230"), t.raw(0xA005, LONG, 1, 0) },
            0, &subFields);
    t.patch32(ifd0Fields[0x8769], sub);
    const quint32 ifd1 = t.writeIfd({ t.rational(0x011A, 72, 1), t.shorts(0x0103, { 6 }) });
    t.patch32(ifd0Next, ifd1);
    const quint32 interop = t.writeIfd({ t.ascii(0x0001, "R98"), t.undefined(0x0002, "0100") });
    t.patch32(subFields[0xA005], interop);
    return t.bytes;
}

} // namespace jpegbuild
