#pragma once
// Places the controls of a hand-laid dialog: each gets its object name (the
// bindings and the tests find it by that), the dialog's font at one pixel size,
// and its rectangle in the dialog.

#include <QFont>
#include <QLatin1String>
#include <QWidget>

class ControlPlacer {
public:
    ControlPlacer(const QWidget *dialog, int pixelSize)
        : font(dialog->font())
    {
        font.setPixelSize(pixelSize);
    }
    void operator()(QWidget *control, const char *name, int left, int top, int width, int height) const
    {
        control->setObjectName(QLatin1String(name));
        control->setFont(font);
        control->setGeometry(left, top, width, height);
    }

private:
    QFont font;
};
