#include "MediaTestUtil.h"

#include "tests/support/TestTools.h"

#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>

namespace mediatest {

QJsonObject probe(const QString &path, const QStringList &extra)
{
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"), QStringLiteral("json"),
                     QStringLiteral("-show_format"), QStringLiteral("-show_streams")};
    args << extra << path;
    const testtools::ToolResult r = testtools::run(QStringLiteral("ffprobe"), args);
    if (!r.ok())
        return {};
    return QJsonDocument::fromJson(r.out).object();
}

bool writePicture(const QString &path, int width, int height, const char *format, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QImageWriter writer(path, format);
    return writer.write(image);
}

} // namespace mediatest
