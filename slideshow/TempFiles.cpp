#include "slideshow/TempFiles.h"

#include "platform/ui/Leftovers.h"
#include "platform/ui/UiServices.h"

#include <QFile>

void TempFiles::addPartialOutput(const QString &path)
{
    add(path);
    outside.append(path);
    if (ui::RecordPartialOutput(path))
        partialOutputs.append(path);
}

void TempFiles::keep(const QString &path)
{
    paths.removeAll(path);
    outside.removeAll(path);
    if (partialOutputs.removeAll(path) > 0)
        ui::ForgetPartialOutput(path);
}

void TempFiles::clear(const std::function<void()> &afterEach)
{
    while (!paths.isEmpty()) {
        const QString path = paths.takeLast();
        // A partial output beside the destination goes by its path; any other
        // file lies in the run's temporary folder and goes only relative to
        // that folder, never through a link put in its place.
        if (outside.removeAll(path) > 0)
            QFile::remove(path);
        else
            ui::Ui().removeTemporaryFile(path);
        if (partialOutputs.removeAll(path) > 0)
            ui::ForgetPartialOutput(path);
        if (afterEach)
            afterEach();
    }
}
