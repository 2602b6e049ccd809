#include "slideshow/MessageCapture.h"

#include <QCoreApplication>
#include <QThread>

namespace {
thread_local QStringList *tSink = nullptr;
}

MessageCapture::MessageCapture()
    : inner(&ui::Ui())
{
    ui::installUi(this);
}

MessageCapture::~MessageCapture()
{
    ui::installUi(inner);
}

MessageCapture::Scope::Scope(QStringList *sink)
    : previous(tSink)
{
    tSink = sink;
}

MessageCapture::Scope::~Scope()
{
    tSink = previous;
}

void MessageCapture::showMessage(const QString &text)
{
    if (tSink) {
        tSink->append(text);
        return;
    }
    // Only the window's thread may open a dialog; elsewhere a message without a
    // scope is dropped rather than shown from the wrong thread.
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread()) {
        qWarning("message from a worker thread without a capture: %s", qPrintable(text));
        return;
    }
    inner->showMessage(text);
}
