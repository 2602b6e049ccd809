/*
 * Small widget helpers: pixel font sizes, plain-text labels, close shortcuts, and pushing a button
 * by its object name.
 */
#include "info/WindowTools.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace info {

void setPixelFont(QWidget *w, int pixels)
{
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

QLabel *staticText(const QString &text, bool multiLine)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(multiLine);
    label->setAlignment(multiLine ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void addCloseKeys(QWidget *window, const std::function<void()> &action, bool withEscape)
{
    // The platform may bind several close keys or none. Each key gets its own QShortcut, owned by
    // the window, and WindowShortcut makes it fire only while that window is active.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    if (withEscape)
        keys << QKeySequence(Qt::Key_Escape);
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, action);
    }
}

bool pushButtonNamed(QWidget *window, const QString &name)
{
    // findChild searches all descendants, not only direct children. click() on a disabled button
    // does nothing, yet true is still returned.
    auto *button = window->findChild<QPushButton *>(name);
    if (!button)
        return false;
    button->click();
    return true;
}

} // namespace info
