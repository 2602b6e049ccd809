#include "app/shell/Startup.h"
#include "platform/ui/GuardedApplication.h"
#include "slideshow/AudioPlayer.h"

#include <malloc.h>

int main(int argc, char **argv)
{
    // Large picture buffers (decoded photos, frames) are given their own mappings and
    // returned to the system when freed, instead of staying cached in the allocator's
    // per-thread heaps, which across the many rendering and encoder threads would
    // otherwise keep a good hundred megabytes of freed pictures while a movie is written.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    PrepareAudioBackend();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trelvane"));
    QStringList documents = app.arguments();
    if (!documents.isEmpty())
        documents.removeFirst();
    shell::Startup(documents);
    const int result = app.exec();
    shell::Shutdown();
    return result;
}
