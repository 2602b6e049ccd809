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
}

FormPost::~FormPost()
{
    abandon();
}

void FormPost::post(const QUrl &address, const FormFields &fields)
{
    abandon();
    body.clear();
    tooLarge = false;
    QNetworkRequest request(address);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kTimeoutMs);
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

void FormPost::complete()
{
    QNetworkReply *done = reply;
    if (!done)
        return;
    readBody();
    PostResult result;
    const QVariant status = done->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (tooLarge) {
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
    done->deleteLater();
    body.clear();
    emit finished(result);
}

void FormPost::abandon()
{
    if (QNetworkReply *old = reply) {
        reply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
}

} // namespace info
