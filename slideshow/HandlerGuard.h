#pragma once
// Runs one handler of the main window's lists: any failure ends it with the
// handler's fixed message, and nothing escapes to the event loop.

#include "platform/ui/UiServices.h"

#include <QString>

template <class F> bool RunGuarded(const char *message, F &&f)
{
    try {
        f();
        return true;
    } catch (...) {
        ui::Ui().showMessage(QString::fromLatin1(message));
        return false;
    }
}
