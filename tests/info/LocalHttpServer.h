#pragma once
// A small HTTP server on 127.0.0.1 for the tests: records every request and answers
// with the status and body the test chose, a body that never ends, a body that
// trickles in byte by byte, a redirect, or nothing at all.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    // The form fields of the body, decoded ("+" is a blank, %XX a byte, UTF-8).
    QList<QPair<QString, QString>> formFields() const;
    QString field(const QString &name) const;
};

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    LocalHttpServer();

    // The base address to put in the server settings file.
    QUrl base() const;

    // How the next requests are answered.
    int status = 200;
    QByteArray replyBody;
    bool endless = false; // send body bytes until the client goes away
    qint64 announcedLength = -1; // >= 0: the Content-Length sent in place of the body's own
    bool silent = false; // read the request and never answer
    int trickleMs = 0; // > 0: send the head, then one body byte this often, without end
    QUrl redirectTo; // valid: answer 302 with this Location

    QList<RecordedRequest> requests;
    int connections = 0;
    qint64 endlessBytesSent = 0;

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket);
    void feedEndless(QTcpSocket *socket);
    void startTrickle(QTcpSocket *socket);

    QTcpServer server;
    QMap<QTcpSocket *, QByteArray> pending;
};

// A port on 127.0.0.1 where nothing listens (a connection is refused).
quint16 ClosedPort();
