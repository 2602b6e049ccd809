#pragma once
// Running the Debian tools (ImageMagick, exiftool, exiv2, sox, ffmpeg, ffprobe)
// that make fixtures and check results.

#include <QMap>
#include <QString>
#include <QStringList>

namespace testtools {

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return exitCode == 0; }
};

// Runs a program with arguments (no shell) and waits up to timeoutMs.
ToolResult run(const QString &program, const QStringList &args, int timeoutMs = 120000);

// True when the program is on PATH.
bool have(const QString &program);

// convert -size WxH <spec> path (spec such as "xc:red" or "gradient:red-blue").
bool makeImage(const QString &path, int width, int height, const QString &spec);

// What ffprobe says of a media file: "format_name", "duration", and per stream
// "<type>.codec", "<type>.width", "<type>.height", "<type>.sample_rate",
// "<type>.channels", "<type>.sample_fmt" (type "video" or "audio").
QMap<QString, QString> probeStreams(const QString &path);

} // namespace testtools

namespace testtools {

// Writes a valid 8-bit greyscale PNG of width x height black pixels. Its data is
// one long run of zeros, so even 16000 x 16000 makes a file of under 2 MB: a
// small file that names a huge picture.
bool writeBlankGreyPng(const QString &path, int width, int height);

} // namespace testtools

namespace testtools {

// Every entry below root (hidden ones and those in subfolders too), sorted: a
// file as "<relative path>:<its contents>", anything else as "<relative path>/".
// Two snapshots compare equal when nothing in the tree was added, removed or
// changed. For folders of small files.
QStringList fileTree(const QString &root);

} // namespace testtools

namespace testtools {

// Removes a folder as "rm -rf" does while a program may still write into it:
// its files, then the folder, again until it is gone. The number of whole files
// named `prefix` and 16 hex digits it took with it (a file still being written
// under a suffix of its own is not whole); -1 when the folder stays.
int RemoveLikeACleaner(const QString &folder, const QString &prefix);

} // namespace testtools
