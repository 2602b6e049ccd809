/*
 * Serves HTTP on the loopback address for tests. accept takes each new connection, and readFrom
 * gathers its bytes in pending until the head and the Content-Length body have arrived, records
 * the request and calls answer. answer picks the reply from the public fields in a fixed order:
 * silent, redirectTo, trickleMs, endless, then a plain status and body. feedEndless and
 * startTrickle keep writing after the head for the endless and trickling replies.
 */
#include "LocalHttpServer.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

// '+' becomes a blank before percent decoding, so an encoded plus survives: 'a+b%2Bc' gives 'a
// b+c'.
QString formDecode(QByteArray text)
{
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

} // namespace

QList<QPair<QString, QString>> RecordedRequest::formFields() const
{
    QList<QPair<QString, QString>> fields;
    // Splitting an empty body would give one empty pair, so an empty body gives no fields instead.
    if (body.isEmpty())
        return fields;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        fields.append({ formDecode(pair.left(eq)), eq < 0 ? QString() : formDecode(pair.mid(eq + 1)) });
    }
    return fields;
}

QString RecordedRequest::field(const QString &name) const
{
    for (const auto &[n, v] : formFields())
        if (n == name)
            return v;
    // The marker tells a missing field from one sent empty; the first field of that name wins.
    return QStringLiteral("<missing>");
}

LocalHttpServer::LocalHttpServer()
{
    // Port 0 lets the system choose a free port, which base reads back.
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
}

QUrl LocalHttpServer::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
}

void LocalHttpServer::accept()
{
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        ++connections;
        // Parenting to the server deletes any socket still open when the server goes; a socket
        // that disconnects is dropped from pending and deleted later.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::readFrom(QTcpSocket *socket)
{
    QByteArray &data = pending[socket];
    data += socket->readAll();
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    RecordedRequest r;
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    r.method = requestLine.value(0);
    r.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // No Content-Length means no body is awaited.
    const qsizetype length = r.headers.value("content-length").toLongLong();
    // Example: the head ends at 100, four CRLFCRLF bytes follow, and 110 bytes have arrived, so
    // only 6 bytes of a 20-byte body are here and the method waits for more.
    if (data.size() - end - 4 < length)
        return; // the body is still on its way
    r.body = data.mid(end + 4, length);
    // Bytes past the body are dropped with the buffer, so the next request on this socket starts
    // from empty.
    data.clear();
    requests << r;
    answer(socket);
}

void LocalHttpServer::answer(QTcpSocket *socket)
{
    if (silent)
        return;
    if (redirectTo.isValid()) {
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + redirectTo.toEncoded()
            + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status)
        + " Answer\r\nContent-Type: text/plain\r\n"
          "Connection: close\r\n";
    if (trickleMs > 0) {
        socket->write(head + "\r\n");
        startTrickle(socket);
        return;
    }
    if (endless) {
        socket->write(head + "\r\n");
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feedEndless(socket); });
        feedEndless(socket);
        return;
    }
    const qint64 length = announcedLength >= 0 ? announcedLength : replyBody.size();
    socket->write(head + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n" + replyBody);
    // Disconnecting waits for the queued reply to be written before closing.
    socket->disconnectFromHost();
}

void LocalHttpServer::feedEndless(QTcpSocket *socket)
{
    // Keeps a little ahead of the client; stops at 256 MB so that a client that never
    // stops reading cannot make the test run forever.
    static const QByteArray chunk(64 * 1024, 'x');
    if (socket->state() != QAbstractSocket::ConnectedState || endlessBytesSent > 256LL * 1024 * 1024)
        return;
    // Refills until at least four 64 KiB chunks wait to be written; each bytesWritten signal tops
    // the queue up again.
    while (socket->bytesToWrite() < 4 * chunk.size()) {
        socket->write(chunk);
        endlessBytesSent += chunk.size();
    }
}

void LocalHttpServer::startTrickle(QTcpSocket *socket)
{
    // The timer belongs to the socket, so it ends when the client goes away.
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
    timer->start(trickleMs);
}

// Listening on port 0 and closing at once yields a port number that was free a moment ago.
quint16 ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
