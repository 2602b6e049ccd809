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
template <class Act> void whenModal(Act act)
{
    QTimer::singleShot(0, qApp, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        QPointer<QWidget> guard(modal);
        act(modal);
        if (guard && guard->isVisible())
            guard->close();
    });
}

} // namespace pages
