#pragma once
#include <QApplication>

// The application object with a last resort: an exception that escapes an event
// handler is caught here, reported once, and never crosses the event loop.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
