/*
 * Helpers that tests call to run command-line tools and read what they print, and to build some
 * fixtures without any tool. run is the one place a child process is started: have checks first
 * that a program is on PATH, makeImage hands ImageMagick's convert a size and a spec, and
 * probeStreams turns ffprobe's key=value lines into a flat map. writeBlankGreyPng builds a PNG
 * byte by byte from chunk, crc32Of and zerosZlib, and zerosZlib packs its deflate bits with
 * BitWriter. fileTree takes a snapshot of a folder for equality checks, and RemoveLikeACleaner
 * empties and removes a folder that may still be written into.
 */
#include "tests/support/TestTools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace testtools {

// Every failure path returns the default ToolResult, with exitCode -1 and no output. So ok() is
// false when the program does not start within 10 s, runs past timeoutMs or crashes.
ToolResult run(const QString &program, const QStringList &args, int timeoutMs)
{
    ToolResult r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return r;
    // Closing stdin gives a program that reads its input an end of file at once, so it cannot wait
    // for input that never comes.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        // A child that timed out is killed and then waited for, so no process outlives the call;
        // whatever it printed is dropped.
        p.kill();
        p.waitForFinished();
        return r;
    }
    // After a crash exitCode() is not the program's own code, so the result is set to -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

bool have(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool makeImage(const QString &path, int width, int height, const QString &spec)
{
    return run(QStringLiteral("convert"),
        { QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height), spec, path })
        .ok();
}

QMap<QString, QString> probeStreams(const QString &path)
{
    QMap<QString, QString> m;
    const ToolResult r = run("ffprobe",
        { "-v", "error", "-show_entries",
            "format=format_name,duration:stream=codec_type,codec_name,width,height,sample_rate,channels,"
            "sample_fmt",
            "-of", "default=nw=1", path });
    QString name, type;
    // Lines look like "codec_type=video" or "width=640". A stream's codec_name is remembered until
    // its codec_type arrives, and is then stored as "<type>.codec". Later keys are prefixed with
    // the last type seen, so "width=640" after "codec_type=video" becomes "video.width" = "640". A
    // stream's codec_name must therefore come before its codec_type, and a second stream of the
    // same type overwrites the first. The empty line after the final newline has an empty key and
    // is skipped.
    for (const QByteArray &line : r.out.split('\n')) {
        const QString l = QString::fromUtf8(line);
        // section with start 1 takes everything after the first '=', so a value that itself holds
        // '=' stays whole.
        const QString key = l.section('=', 0, 0), val = l.section('=', 1);
        if (key == "codec_name")
            name = val;
        else if (key == "codec_type")
            type = val, m[type + ".codec"] = name;
        else if (!key.isEmpty())
            m[(key == "format_name" || key == "duration") ? key : type + "." + key] = val;
    }
    return m;
}

} // namespace testtools

namespace testtools {

namespace {

quint32 crc32Of(const QByteArray &bytes)
{
    // This is the bitwise CRC-32 with the reflected polynomial, an all-ones start and a final
    // inversion, the checksum PNG puts after every chunk. The mask 0 - (crc & 1) is all ones when
    // the low bit is set and zero otherwise, so the polynomial is applied without a branch.
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(QByteArray &out, quint32 v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    // The CRC covers the four type letters and the data, while the length field counts the data
    // alone. An empty IEND chunk is therefore 12 bytes: length 0, type, CRC.
    QByteArray body(type, 4);
    body.append(data);
    QByteArray out;
    appendBigEndian(out, quint32(data.size()));
    out.append(body);
    appendBigEndian(out, crc32Of(body));
    return out;
}

// Deflate bits, least significant first; Huffman codes are stored reversed.
struct BitWriter {
    QByteArray out;
    // acc holds fewer than 8 pending bits between calls. Each value must fit in n bits, or its
    // high bits would spill into the fields written after it.
    quint32 acc = 0;
    int count = 0;
    void bits(quint32 value, int n)
    {
        acc |= value << count;
        count += n;
        while (count >= 8) {
            out.append(char(acc & 0xFF));
            acc >>= 8;
            count -= 8;
        }
    }
    void code(quint32 value, int n) // a Huffman code, most significant bit first
    {
        for (int i = n - 1; i >= 0; --i)
            bits((value >> i) & 1u, 1);
    }
    void finish()
    {
        // The last partial byte is padded with zero bits, which deflate allows at the end of a
        // stream.
        if (count > 0)
            out.append(char(acc & 0xFF));
        acc = 0;
        count = 0;
    }
};

// A zlib stream of `size` zero bytes: one fixed-Huffman block holding a literal 0
// and back-references of distance 1.
QByteArray zerosZlib(qint64 size)
{
    BitWriter w;
    // This is the zlib header for deflate with a 32 KB window and no preset dictionary; the two
    // bytes read as 0x7801 = 31 x 991, the multiple of 31 the header check requires.
    w.out.append(char(0x78)).append(char(0x01));
    w.bits(1, 1); // last block
    w.bits(1, 2); // fixed Huffman
    w.code(0x30, 8); // literal 0
    // The first zero goes out as a literal, so every later byte can be copied from distance 1.
    qint64 left = size - 1;
    while (left > 0) {
        qint64 len = std::min<qint64>(left, 258);
        // A match shorter than 3 cannot be coded, so the last match must not be left with 1 or 2
        // bytes. With 260 left, len becomes 257 and the final 3 bytes follow as a match of their
        // own.
        if (left - len > 0 && left - len < 3)
            len = left - 3; // keep every match at least 3 long
        // This branch is reached only when size - 1 is 1 or 2 in all; those bytes go out as
        // literals.
        if (len < 3) {
            for (qint64 i = 0; i < len; ++i)
                w.code(0x30, 8);
        } else if (len == 258) {
            w.code(0xC5, 8); // length code 285
            w.code(0, 5); // distance code 0: distance 1
        } else {
            // Length codes 257..284 with their extra bits.
            static const int base[] = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51,
                59, 67, 83, 99, 115, 131, 163, 195, 227 };
            static const int extra[]
                = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5 };
            // The loop finds the largest base not above len. For len 100 it stops at base 99:
            // symbol 279, sent as 7-bit code 23 with 4 extra bits holding 1.
            int i = 27;
            while (base[i] > len)
                --i;
            const int symbol = 257 + i;
            // In the fixed code, symbols 256..279 have 7-bit codes counting up from 0, and symbols
            // 280..287 have 8-bit codes counting up from 0xC0.
            if (symbol <= 279)
                w.code(quint32(symbol - 256), 7);
            else
                w.code(quint32(0xC0 + symbol - 280), 8);
            w.bits(quint32(len - base[i]), extra[i]);
            w.code(0, 5);
        }
        left -= len;
    }
    w.code(0, 7); // end of block
    w.finish();
    // Adler-32 of zeros: a stays 1, b grows by 1 per byte.
    const quint32 b = quint32(size % 65521);
    appendBigEndian(w.out, (b << 16) | 1u);
    return w.out;
}

} // namespace

bool writeBlankGreyPng(const QString &path, int width, int height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    // Bit depth 8 and colour type 0 (greyscale), then the default compression, filter and
    // interlace methods.
    header.append(char(8)).append(char(0)).append(char(0)).append(char(0)).append(char(0));
    png.append(chunk("IHDR", header));
    // Each row: filter byte 0 and width zero samples.
    png.append(chunk("IDAT", zerosZlib(qint64(height) * (qint64(width) + 1))));
    png.append(chunk("IEND", QByteArray()));
    QFile f(path);
    // Returns false if the file cannot be opened, is written short or cannot be flushed.
    return f.open(QIODevice::WriteOnly) && f.write(png) == png.size() && f.flush();
}

} // namespace testtools

namespace testtools {

QStringList fileTree(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // Only regular files that open are listed with their contents. Folders, and files that
        // will not open, get a trailing '/'.
        const bool readable = it.fileInfo().isFile() && f.open(QIODevice::ReadOnly);
        out << QDir(root).relativeFilePath(path) + (readable ? ":" + QString::fromUtf8(f.readAll()) : "/");
    }
    // Sorting makes the list independent of the order in which the iterator visits entries.
    out.sort();
    return out;
}

} // namespace testtools

namespace testtools {

int RemoveLikeACleaner(const QString &folder, const QString &prefix)
{
    // The prefix is escaped and the pattern anchored. With prefix "a.", the pattern matches "a."
    // followed by 16 lower-case hex digits, but not the same name with a suffix, and not
    // upper-case hex.
    const QRegularExpression whole(
        QLatin1Char('^') + QRegularExpression::escape(prefix) + QStringLiteral("[0-9a-f]{16}$"));
    int removed = 0;
    // Each round tries to remove every file, counts only removed files with whole names, then
    // tries to remove the folder. rmdir fails while anything is left, so files written in between
    // are taken in the next round. Entries other than files, such as subfolders, are never
    // removed; a folder holding one stays, and the result is -1 after 100 rounds.
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (QFile::remove(folder + QLatin1Char('/') + name) && whole.match(name).hasMatch())
                ++removed;
        if (QDir().rmdir(folder))
            return removed;
    }
    return -1;
}

} // namespace testtools
