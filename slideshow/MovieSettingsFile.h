#pragma once
// The movie-settings file: the picture rows, a line of 17 asterisks, the audio
// rows. Each row line is the file's absolute path followed by the row's cell
// texts, every field followed by the separator "..'..". Lines end with LF.
// No quoting, no escaping, no header.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace moviesettings {

inline constexpr char kSeparator[] = "..'..";
inline constexpr char kAsteriskLine[] = "*****************";
inline constexpr char kLineEnd = '\n';
inline constexpr char kDefaultName[] = "MyMovie_settings.txt";
// The largest file read: a picture row with its own setup text takes some 2 KB,
// so this holds over 60,000 of them.
inline constexpr qint64 kMaxFileBytes = 128 * 1024 * 1024;

// One row as the file carries it: the stored path (empty for a row with no
// file) and the texts of the row's columns.
struct Row {
    QString path;
    QStringList cells;
    bool operator==(const Row &other) const { return path == other.path && cells == other.cells; }
};

struct Content {
    QList<Row> pictures;
    QList<Row> audio;
};

// Field n (from 1) of text split at separator; empty when there are fewer fields.
QString NthField(const QString &text, const QString &separator, int n);
// All fields of text split at separator (one field when it does not occur).
QStringList SplitFields(const QString &text, const QString &separator);

// A cell text as a row line carries it: a line feed inside the text (a
// multi-line comment in a setup text, say) would end the row, so it is
// written as a carriage return, the line break of the program's texts.
QString CellForLine(const QString &cell);

// True when the row reads back as it was written: its path holds no line end and
// no field (path or cell) holds the separator or ends in a part of it that runs
// on into the separator after it. Line feeds inside cells are fine (CellForLine).
bool RowFitsFile(const Row &row);

// The whole file text for the two lists.
QString BuildText(const QList<Row> &pictures, const QList<Row> &audio);

// The rows of a file text. Picture rows keep at most pictureColumns cells,
// audio rows at most audioColumns; blank lines give no row. The sections are
// parted by whole lines of asterisks only: the audio rows lie between the first
// and a second such line, so that no picture line ever becomes an audio row.
Content ParseText(const QString &text, int pictureColumns, int audioColumns);

// Writes the text as UTF-8 through a temporary file renamed over path; false
// when the file could not be written (the old file, if any, is untouched).
bool WriteFile(const QString &path, const QString &text);
// The file's whole text read as UTF-8; nullopt when it cannot be opened, is no
// regular file or is larger than kMaxFileBytes.
std::optional<QString> ReadFile(const QString &path);

} // namespace moviesettings
