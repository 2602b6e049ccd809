/*
 * Writes and reads the movie-settings text. BuildText lays out the picture rows, the asterisk line
 * and the audio rows, with every field followed by the separator. ParseText splits the text at
 * line ends and at whole asterisk lines to get the rows back. RowFitsFile checks a row in the form
 * that is actually written, with CellForLine applied to each cell, to tell beforehand whether the
 * row survives that round trip. WriteFile and ReadFile move the text as UTF-8 through the
 * whole-file helpers, and ReadFile reads at most kMaxFileBytes.
 */
#include "slideshow/MovieSettingsFile.h"
#include "platform/ui/WholeFile.h"

#include <algorithm>

namespace moviesettings {

QStringList SplitFields(const QString &text, const QString &separator)
{
    // Splitting at an empty separator would not part the text into fields, so the whole text is
    // returned as one field.
    if (separator.isEmpty())
        return { text };
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString NthField(const QString &text, const QString &separator, int n)
{
    if (n < 1)
        return {};
    const QStringList fields = SplitFields(text, separator);
    // Fields count from 1: n = 2 of a text "a", separator, "b" gives "b", and n = 3 gives an empty
    // string.
    return n <= fields.size() ? fields[n - 1] : QString();
}

QString CellForLine(const QString &cell)
{
    if (!cell.contains(QLatin1Char('\n')))
        return cell;
    QString line = cell;
    // A CRLF pair is turned into one CR first, so a Windows line break does not become two
    // carriage returns.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    line.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return line;
}

namespace {

// The field reads back whole when the first separator after its start is the
// one written after it.
bool fieldFits(const QString &field)
{
    const QString sep = QString::fromLatin1(kSeparator);
    // The field fits only when the first separator found is the one appended after it. For the
    // field "a..'", the joined text "a..'..'.." holds the separator at index 1, not at 4, so that
    // field would be cut short on reading.
    return (field + sep).indexOf(sep) == field.size();
}

} // namespace

bool RowFitsFile(const Row &row)
{
    // The path is written as it stands, so a line feed in it would split the row. Cells are
    // checked after CellForLine because that is the form they are written in.
    if (row.path.contains(QLatin1Char(kLineEnd)) || !fieldFits(row.path))
        return false;
    return std::all_of(row.cells.cbegin(), row.cells.cend(),
        [](const QString &cell) { return fieldFits(CellForLine(cell)); });
}

namespace {

void appendRows(QString &out, const QList<Row> &rows)
{
    const QString sep = QString::fromLatin1(kSeparator);
    for (const Row &row : rows) {
        // Every field, the last one included, is followed by the separator. A row of path p and
        // cells a and b is written as p, sep, a, sep, b, sep, then LF.
        out += row.path;
        out += sep;
        for (const QString &cell : row.cells) {
            out += CellForLine(cell);
            out += sep;
        }
        out += QLatin1Char(kLineEnd);
    }
}

QList<Row> parseSection(const QStringList &lines, int columns)
{
    const QString sep = QString::fromLatin1(kSeparator);
    QList<Row> rows;
    for (const QString &line : lines) {
        // Lines that are empty or hold only whitespace give no row. Whitespace inside a field of
        // any other line is kept.
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = SplitFields(line, sep);
        Row row;
        // value() gives an empty string for a missing field, so a short line still yields exactly
        // `columns` cells. Extra fields, including the empty one after the final separator, are
        // dropped: "p", sep, "a", sep splits into p, a and an empty field, and with columns 1 only
        // "a" is kept.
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
    // The marker line is written even when either list is empty, so a text written here always has
    // an audio section.
    out += QString::fromLatin1(kAsteriskLine);
    out += QLatin1Char(kLineEnd);
    appendRows(out, audio);
    return out;
}

Content ParseText(const QString &text, int pictureColumns, int audioColumns)
{
    const QStringList lines = text.split(QLatin1Char(kLineEnd));
    const QString marker = QString::fromLatin1(kAsteriskLine);
    const qsizetype first = lines.indexOf(marker);
    // With no marker, every line is a picture line and audio stays empty. With one marker, audio
    // runs to the end of the text. Lines after a second marker are ignored.
    const qsizetype second = first < 0 ? -1 : lines.indexOf(marker, first + 1);
    Content content;
    content.pictures = parseSection(first < 0 ? lines : lines.first(first), pictureColumns);
    if (first >= 0)
        content.audio
            = parseSection(lines.mid(first + 1, second < 0 ? -1 : second - first - 1), audioColumns);
    return content;
}

bool WriteFile(const QString &path, const QString &text)
{
    return WriteWholeFile(path, text.toUtf8());
}

std::optional<QString> ReadFile(const QString &path)
{
    const WholeFileRead read = ReadWholeRegularFile(path, kMaxFileBytes);
    // A failed read gives nullopt rather than an empty text, so callers can tell an unreadable
    // file from an empty one.
    if (!read.ok())
        return std::nullopt;
    return QString::fromUtf8(read.bytes);
}

} // namespace moviesettings
