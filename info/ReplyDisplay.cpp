#include "info/ReplyDisplay.h"

namespace info {

const QString kNotesCutMarker = QStringLiteral("\u2026");

namespace {

// The characters a text box starts a new paragraph at ("\r\n" counts as one end).
bool endsLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0)
        || c == QChar(0xFDD1);
}

qsizetype lineEndLength(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

// How much of a line longer than kNotesLineChars goes on the first shown line:
// up to and including the last blank in the second half of the allowance, else the
// whole allowance (without splitting a surrogate pair).
qsizetype breakPoint(QStringView line)
{
    for (qsizetype i = kNotesLineChars; i > kNotesLineChars / 2; --i)
        if (line[i - 1].isSpace())
            return i;
    return line[kNotesLineChars - 1].isHighSurrogate() ? kNotesLineChars - 1 : kNotesLineChars;
}

} // namespace

QString ReadableNotes(const QString &notes)
{
    const QStringView text(notes);
    QString shown;
    qsizetype lines = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = from;
        while (end < text.size() && !endsLine(text[end]))
            ++end;
        QStringView line = text.mid(from, end - from);
        const QStringView lineEnd = text.mid(end, lineEndLength(text, end));
        for (;;) {
            if (lines == kNotesShownLines || shown.size() >= kNotesShownChars) {
                if (!shown.isEmpty() && !endsLine(shown.back()))
                    shown += u'\n';
                return shown + kNotesCutMarker;
            }
            ++lines;
            if (line.size() <= kNotesLineChars)
                break;
            const qsizetype piece = breakPoint(line);
            shown += line.left(piece);
            shown += u'\n';
            line = line.mid(piece);
        }
        shown += line;
        shown += lineEnd;
        from = end + lineEnd.size();
    }
    return shown;
}

QString ReadableVersion(const QString &version)
{
    if (version.size() <= kVersionShownChars)
        return version;
    const qsizetype keep
        = version[kVersionShownChars - 1].isHighSurrogate() ? kVersionShownChars - 1 : kVersionShownChars;
    return version.left(keep) + kNotesCutMarker;
}

} // namespace info
