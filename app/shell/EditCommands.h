#pragma once
// The Edit menu acts on the focused text field: Undo, Cut, Copy, Paste, Clear
// and Select All. With no text field focused the items are disabled.

class Menu;
class QWidget;

namespace edit {

// Connects the Edit items of the menu bar to the focused text field.
void ConnectEditItems(Menu &menu);
// Enables each Edit item when the focused text field can do it.
void UpdateEditItems(Menu &menu);
// The text field the Edit items act on (QLineEdit, QTextEdit or QPlainTextEdit),
// or nullptr.
QWidget *FocusedTextField();

} // namespace edit
