#pragma once
// The designer opened over a temporary application folder with scripted
// dialogs, and small picture files made on the spot.

#include "tests/designer/DesignerFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QtTest>

namespace pages {

inline QString writePicture(const QString &path, int width, int height, const QColor &colour)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    return img.save(path) ? path : QString();
}

inline QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
}

// Runs act inside the next modal window (a dialog or the date picker) once
// its loop runs; a window that act leaves open is closed so nothing hangs.
// Building a window may run the event loop before the window is shown, so
// the wait looks again until a modal window is there.
template <class Act> void whenModal(Act act, int triesLeft = 200)
{
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, qApp, [act, triesLeft] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && triesLeft > 0) {
            whenModal(act, triesLeft - 1);
            return;
        }
        QVERIFY(modal);
        QPointer<QWidget> guard(modal);
        act(modal);
        if (guard && guard->isVisible())
            guard->close();
    });
}

} // namespace pages
