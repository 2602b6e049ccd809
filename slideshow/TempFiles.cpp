#include "slideshow/TempFiles.h"

#include <QFile>

void TempFiles::clear(const std::function<void()> &afterEach)
{
    while (!paths.isEmpty()) {
        QFile::remove(paths.takeLast());
        if (afterEach)
            afterEach();
    }
}
