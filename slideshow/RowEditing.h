#pragma once
// The edit model of the two preview pages (pictures and audio): the page's
// fields are copies of the selected row's cells; a change of a field marks the
// page as holding an unsaved edit; Save writes the fields into the selected
// row, Cancel copies the row back. A click on a row while an edit is pending
// first asks "Save" / "Dont Save" / Cancel.

#include "platform/ui/UiServices.h"

class QLineEdit;
class QPlainTextEdit;

namespace rowediting {

// What a row click does about the page's pending edit.
enum class ClickStep {
    LoadRow, // nothing pending, or "Dont Save": load the clicked row
    SaveThenLoadRow, // "Save": write the page into the selected row, then load
    KeepSelection, // Cancel: the click is ignored, the edit stays
};

// The prompt for a pending edit on the picture page and on the audio page.
ui::PromptSpec PicturePrompt();
ui::PromptSpec AudioPrompt();

// Asks through the UI services when an edit is pending; no question otherwise.
ClickStep DecideClick(bool editPending, const ui::PromptSpec &prompt);

// The most characters (UTF-16 code units) the page's setup area shows of a
// text: as many as a one-line field takes by default. A longer text (from a
// file) is shown up to its last whole character within that length and kept
// whole beside it, like the fields' texts below.
inline constexpr int kLongestShownSetup = 32767;

// The page's setup field holds a setup text exactly: a text area turns the
// carriage returns that end each element into line feeds, so the exact text
// is kept beside what the area shows and is given back while the area still
// shows it.
void SetExactText(QPlainTextEdit *field, const QString &text);
QString ExactText(const QPlainTextEdit *field);

// A one-line field of a page holds a cell text exactly: a text longer than the
// field takes (its maximum length) is shown up to its last whole character
// within that length, and kept whole beside it; FieldText gives the whole text
// back while the field still shows it unchanged, and what the field shows once
// it was edited.
void SetFieldText(QLineEdit *field, const QString &text);
QString FieldText(const QLineEdit *field);

// The text of a number of seconds as the audio page shows it ("47.5", "60").
QString SecondsText(double seconds);

} // namespace rowediting
