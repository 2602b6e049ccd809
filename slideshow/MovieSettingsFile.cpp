#include "slideshow/MovieSettingsFile.h"

#include <QFile>
#include <QSaveFile>

namespace moviesettings {

QStringList SplitFields(const QString &text, const QString &separator)
{
    if (separator.isEmpty())
        return { text };
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString NthField(const QString &text, const QString &separator, int n)
{
    if (n < 1)
        return {};
    const QStringList fields = SplitFields(text, separator);
    return n <= fields.size() ? fields[n - 1] : QString();
}

QString CellForLine(const QString &cell)
{
    if (!cell.contains(QLatin1Char('\n')))
        return cell;
    QString line = cell;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    line.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return line;
}

namespace {

void appendRows(QString &out, const QList<Row> &rows)
{
    const QString sep = QString::fromLatin1(kSeparator);
    for (const Row &row : rows) {
        out += row.path;
        out += sep;
        for (const QString &cell : row.cells) {
            out += CellForLine(cell);
            out += sep;
        }
        out += QLatin1Char(kLineEnd);
    }
}

QList<Row> parseSection(const QString &section, int columns)
{
    const QString sep = QString::fromLatin1(kSeparator);
    QList<Row> rows;
    for (const QString &line : section.split(QLatin1Char(kLineEnd))) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = SplitFields(line, sep);
        Row row;
        row.path = fields.value(0);
        for (int c = 0; c < columns; ++c)
            row.cells.append(fields.value(c + 1));
        rows.append(row);
    }
    return rows;
}

} // namespace

QString BuildText(const QList<Row> &pictures, const QList<Row> &audio)
{
    QString out;
    appendRows(out, pictures);
    out += QString::fromLatin1(kAsteriskLine);
    out += QLatin1Char(kLineEnd);
    appendRows(out, audio);
    return out;
}

Content ParseText(const QString &text, int pictureColumns, int audioColumns)
{
    const QString marker = QString::fromLatin1(kAsteriskLine) + QLatin1Char(kLineEnd);
    const QStringList sections = SplitFields(text, marker);
    Content content;
    content.pictures = parseSection(sections.value(0), pictureColumns);
    content.audio = parseSection(sections.value(1), audioColumns);
    return content;
}

bool WriteFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QString> ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

} // namespace moviesettings
