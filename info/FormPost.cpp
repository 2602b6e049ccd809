#include "info/FormPost.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace info {

namespace {

// Whether the reply is the server's whole answer: no error, or an error that only
// reports the HTTP status (content 2xx and server 4xx codes of QNetworkReply).
// Connection, proxy and protocol failures, time-outs and aborts are not.
bool isAnswer(QNetworkReply::NetworkError error)
{
    const int code = error;
    return error == QNetworkReply::NoError || (code > 200 && code < 300) || (code > 400 && code < 500);
}

} // namespace

FormPost::FormPost(QObject *parent)
    : QObject(parent)
    , network(new QNetworkAccessManager(this))
{
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, &FormPost::giveUp);
}

FormPost::~FormPost()
{
    abandon();
}

void FormPost::setTimeLimit(std::chrono::milliseconds limit)
{
    timeLimit = limit;
}

void FormPost::post(const QUrl &address, const FormFields &fields)
{
    abandon();
    body.clear();
    tooLarge = false;
    timedOut = false;
    QNetworkRequest request(address);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The limit is on the whole exchange: a transfer time-out would restart with every
    // byte a slow server sends, and with every redirect.
    deadline.start(timeLimit);
    reply = network->post(request, EncodeForm(fields));
    connect(reply, &QNetworkReply::metaDataChanged, this, &FormPost::checkAnnouncedLength);
    connect(reply, &QNetworkReply::readyRead, this, &FormPost::readBody);
    connect(reply, &QNetworkReply::finished, this, &FormPost::complete);
}

void FormPost::checkAnnouncedLength()
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > kMaxReplyBytes) {
        tooLarge = true;
        reply->abort();
    }
}

void FormPost::readBody()
{
    if (tooLarge)
        return;
    body += reply->read(kMaxReplyBytes + 1 - body.size());
    if (body.size() > kMaxReplyBytes) {
        tooLarge = true;
        reply->abort();
    }
}

void FormPost::giveUp()
{
    QNetworkReply *stalled = reply;
    if (!stalled)
        return;
    timedOut = true;
    stalled->abort();
    if (reply == stalled)
        complete(); // the abort did not report itself
}

void FormPost::complete()
{
    QNetworkReply *done = reply;
    if (!done)
        return;
    deadline.stop();
    if (!timedOut)
        readBody();
    PostResult result;
    const QVariant status = done->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut) {
        result.kind = PostResult::ConnectionFailed;
    } else if (tooLarge) {
        result.kind = PostResult::TooLarge;
        result.status = status.toInt();
    } else if (status.isValid() && isAnswer(done->error())) {
        // An error status (404, 500) is still an answer from the server.
        result.kind = PostResult::Reply;
        result.status = status.toInt();
        result.body = body;
    } else {
        result.kind = PostResult::ConnectionFailed;
    }
    reply = nullptr;
    done->disconnect(this);
    done->deleteLater();
    body.clear();
    emit finished(result);
}

void FormPost::abandon()
{
    deadline.stop();
    if (QNetworkReply *old = reply) {
        reply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
}

} // namespace info
