#pragma once
// The checks behind PictureGate, one per kind of content. Each reads only what
// it needs and answers false for bytes a decoder should not be given.

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace picturegate {

// One question to the gate: how deep in pictures named by pictures it is, the
// pixels those named pictures add up to, and what each named file answered (its
// size when admitted).
struct Visit {
    int depth = 0;
    qint64 namedPixels = 0;
    QHash<QString, std::optional<QSize>> admittedFiles;
};

// The whole test for one picture, from a file (path given) or from memory (path
// empty). in is open for reading and may be moved about.
bool admit(QIODevice &in, const QString &path, Visit &visit, QSize *size);

// Marks on the positions of a device's bytes from which a walk through chunks
// has gone on before, so that walks from many signatures that share chunks step
// over each one once. For a caller that gives up at the first walk that fails
// (a walk marks its chunks as it goes, before it knows how it ends).
using WalkMarks = std::vector<quint8>;

// Every chunk of the PNG that starts at start (its signature) fits in what the
// device holds (libpng allocates a chunk's claimed length before reading it),
// and its picture is within the pixel limit.
bool pngChunksFit(QIODevice &in, qint64 start, WalkMarks *walked = nullptr);

// An MNG (from its signature at start) that holds one still picture and nothing
// that repeats or multiplies work; frame receives the size it draws at.
bool mngIsOneStill(QIODevice &in, qint64 start, QSize *frame, WalkMarks *walked = nullptr);

// The JPEG's scans, each a pass of the decoder over the whole picture, are few
// enough for a picture of this many pixels. Only the picture is read, from its
// start marker to its end marker.
bool jpegScansBounded(QIODevice &in, qint64 pixels);

// Every PNG or MNG stored in a container of icons passes the checks above.
bool embeddedPicturesFit(const QByteArray &bytes);

// Every picture the SVG names (a file, or data inside it) is admitted in its
// turn and all of them stay within the pixel limit together. folder is where
// the SVG lies (names are taken from there), empty for an SVG from memory.
bool svgReferencesAdmitted(const QByteArray &svg, const QString &folder, Visit &visit);

} // namespace picturegate
