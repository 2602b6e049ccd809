#pragma once
// Small helpers shared by the information windows.

#include <QRect>
#include <QString>
#include <functional>

class QWidget;
class QLabel;
class QPushButton;

namespace info {

// Sets the widget's font to a pixel size (sizes are designed at 72 dpi).
void setPixelFont(QWidget *w, int pixels);

// Creates a child with a name and a place (left, top, width, height).
template <class W> W *place(QWidget *parent, W *w, const char *name, const QRect &rect)
{
    w->setParent(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(rect);
    return w;
}

// A static text; server texts and our own alike are shown as plain text.
QLabel *staticText(const QString &text, bool multiLine = false);

// The platform's close shortcut and, when withEscape, Escape run the action
// (usually closing the window).
void addCloseKeys(QWidget *window, const std::function<void()> &action, bool withEscape = true);

// Pushes the window's push button of that name from code, as the openers do with
// the update window's hidden button. False when there is no such button.
bool pushButtonNamed(QWidget *window, const QString &name);

} // namespace info
