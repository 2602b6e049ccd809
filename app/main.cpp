#include "platform/ui/GuardedApplication.h"

#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trelvane"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Trelvane"));
    window.setCentralWidget(new QLabel(QStringLiteral("Trelvane")));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
