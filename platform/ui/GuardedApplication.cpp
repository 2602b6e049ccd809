/*
 * Wraps event delivery in a try block. An exception that escapes a handler is logged, shown
 * through the UI services, and the event then counts as not handled.
 */
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/UiServices.h"

#include <QDebug>
#include <exception>

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        qWarning() << "Unhandled error in event handler:" << e.what();
        ui::Ui().showMessage(QStringLiteral("Unexpected error: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        qWarning() << "Unhandled error in event handler";
        ui::Ui().showMessage(QStringLiteral("Unexpected error"));
    }
    // Reached only after one of the catches.
    return false;
}
