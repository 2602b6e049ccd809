#pragma once
// Single-instance windows: an accessor returns the open window, or creates a new
// one when none is open (a closed window is deleted, so the next call starts fresh).

#include <QPointer>
#include <QWidget>

template <class W>
W *singleWindow(QPointer<W> &slot)
{
    if (!slot) {
        slot = new W();
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    return slot.data();
}
