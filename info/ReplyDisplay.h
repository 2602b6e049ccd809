#pragma once
// The update reply's values as the update window shows them. A text box lays out a
// whole line before it draws any of it, and every line costs time of its own: one
// line of hundreds of thousands of characters, or hundreds of thousands of short
// lines, would keep the window busy for seconds. No person reads that much in a
// notes box or a version label, so what is shown is held to a readable amount;
// ordinary notes and versions are shown as sent.

#include <QString>

namespace info {

// Longer lines are broken, after the last blank within reach so that words stay
// whole; nothing of the line is lost.
constexpr qsizetype kNotesLineChars = 1000;
// Notes beyond this many lines (after breaking) or characters are cut, and the cut
// is marked by kNotesCutMarker on a line of its own.
constexpr qsizetype kNotesShownLines = 1000;
constexpr qsizetype kNotesShownChars = 100000;
extern const QString kNotesCutMarker; // "…"

QString ReadableNotes(const QString &notes);

// A version longer than kVersionShownChars is cut and ends in kNotesCutMarker.
constexpr qsizetype kVersionShownChars = 100;
QString ReadableVersion(const QString &version);

} // namespace info
