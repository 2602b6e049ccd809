#include "app/shell/Startup.h"
#include "platform/ui/GuardedApplication.h"
#include "slideshow/AudioPlayer.h"

int main(int argc, char **argv)
{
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
