#include "slideshow/TempFiles.h"

#include "platform/ui/Leftovers.h"

#include <QFile>

void TempFiles::addPartialOutput(const QString &path)
{
    add(path);
    if (ui::RecordPartialOutput(path))
        partialOutputs.append(path);
}

void TempFiles::keep(const QString &path)
{
    paths.removeAll(path);
    if (partialOutputs.removeAll(path) > 0)
        ui::ForgetPartialOutput(path);
}

void TempFiles::clear(const std::function<void()> &afterEach)
{
    while (!paths.isEmpty()) {
        const QString path = paths.takeLast();
        QFile::remove(path);
        if (partialOutputs.removeAll(path) > 0)
            ui::ForgetPartialOutput(path);
        if (afterEach)
            afterEach();
    }
}
