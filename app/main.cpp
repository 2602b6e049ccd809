#include "platform/ui/GuardedApplication.h"
#include "slideshow/MainWin2.h"

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trelvane"));
    MainWin2::instance();
    return app.exec();
}
