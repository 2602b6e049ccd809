#include "platform/picture/gate/GateChecks.h"
#include "platform/picture/gate/PictureGate.h"
#include "platform/ui/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <QXmlStreamReader>

namespace picturegate {
namespace {

// Named pictures may name pictures in their turn, down to this depth; an SVG
// that names itself goes no further.
constexpr int kMaxDepth = 4;

bool addPixels(Visit &visit, const QSize &size)
{
    if (size.isValid())
        visit.namedPixels += qint64(size.width()) * size.height();
    return visit.namedPixels <= kMaxPicturePixels;
}

// Whether Qt's image loading takes a name as the file to read. A folder or a
// regular file this user may not read fails to open, and the loading goes on to
// the names with a suffix; anything else that is there (a FIFO, a device) is
// opened, and must then be refused.
bool opensAsFile(const QString &name)
{
    const QFileInfo info(name);
    if (!info.exists() || info.isDir())
        return false;
    return !info.isFile() || info.isReadable();
}

// The file Qt's image loading opens for a name: the name itself, else the name
// with the suffix of a format Qt reads added. Empty when there is none.
QString fileOpenedFor(const QString &name)
{
    if (opensAsFile(name))
        return name;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        const QString candidate = name + QLatin1Char('.') + QString::fromLatin1(format);
        if (opensAsFile(candidate))
            return candidate;
    }
    return QString();
}

bool embeddedAdmitted(const QString &reference, Visit &visit)
{
    // As the SVG reader takes it: what follows the last "base64," is the picture.
    const qsizetype at = reference.lastIndexOf(QLatin1String("base64,"));
    if (at < 0)
        return true; // drawn as nothing
    QByteArray bytes = QByteArray::fromBase64(reference.mid(at + 7).toLatin1());
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    if (visit.depth >= kMaxDepth)
        return false;
    QSize size;
    ++visit.depth;
    const bool ok = admit(buffer, QString(), visit, &size);
    --visit.depth;
    return ok && addPixels(visit, size);
}

bool namedFileAdmitted(const QString &reference, const QString &folder, Visit &visit)
{
    // A relative name is taken from the SVG's folder when it came from a file.
    const QString name = !folder.isEmpty() && QUrl(reference).isRelative()
        ? QDir(folder).absoluteFilePath(reference)
        : reference;
    const QString file = fileOpenedFor(name);
    if (file.isEmpty())
        return true; // drawn as nothing
    const QString key = QFileInfo(file).absoluteFilePath();
    auto known = visit.admittedFiles.constFind(key);
    if (known == visit.admittedFiles.constEnd()) {
        // Anything but a regular file (a FIFO blocks its reader, a device feeds
        // it for ever) is refused, and so is a name too deep in names.
        QFile in;
        QSize size;
        bool ok = false;
        if (visit.depth < kMaxDepth && OpenRegularFile(in, file) == FileReadProblem::None) {
            ++visit.depth;
            ok = admit(in, file, visit, &size);
            --visit.depth;
        }
        known = visit.admittedFiles.insert(key, ok ? std::optional<QSize>(size) : std::nullopt);
    }
    return known->has_value() && addPixels(visit, **known);
}

bool referenceAdmitted(const QString &reference, const QString &folder, Visit &visit)
{
    if (reference.isEmpty())
        return true;
    if (reference.startsWith(QLatin1String("data")))
        return embeddedAdmitted(reference, visit);
    return namedFileAdmitted(reference, folder, visit);
}

bool named(QStringView qualified, QLatin1String local)
{
    if (!qualified.endsWith(local))
        return false;
    const qsizetype prefix = qualified.size() - local.size();
    return prefix == 0 || qualified[prefix - 1] == QLatin1Char(':');
}

} // namespace

bool svgReferencesAdmitted(const QByteArray &svg, const QString &folder, Visit &visit)
{
    // Qualified names as written: an image's href counts whatever its prefix.
    QXmlStreamReader xml(svg);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || !named(xml.name(), QLatin1String("image")))
            continue;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            if (named(attribute.name(), QLatin1String("href"))
                && !referenceAdmitted(attribute.value().toString().trimmed(), folder, visit))
                return false;
        }
    }
    // A document the SVG reader stops reading partway is no picture for it either.
    return !xml.hasError();
}

} // namespace picturegate
