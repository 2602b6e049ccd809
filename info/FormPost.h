#pragma once
// One asynchronous HTTP form post at a time: the reply's status and body arrive
// in finished(). Replies are bounded (a server cannot make the program hold more
// than kMaxReplyBytes) and a whole request, redirects included, ends after the time
// limit (kTimeoutMs unless set otherwise), however slowly the server keeps sending.

#include "info/FormData.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace info {

struct PostResult {
    enum Kind {
        Reply, // the server answered: see status and body
        ConnectionFailed, // no whole answer: no network, unknown host, refused, timed out
        TooLarge, // the answer was longer than kMaxReplyBytes; it was cut off
    };
    Kind kind = ConnectionFailed;
    int status = 0; // HTTP status of a Reply
    QByteArray body;

    bool succeeded() const { return kind == Reply && status >= 200 && status < 300; }
};

class FormPost : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;

    explicit FormPost(QObject *parent = nullptr);
    ~FormPost() override;

    // Starts the post; a post still running is abandoned first (it reports nothing).
    void post(const QUrl &address, const FormFields &fields);
    bool busy() const { return !reply.isNull(); }

    // How long a whole request may take before it is given up as a connection
    // failure; applies to the posts started after the call.
    void setTimeLimit(std::chrono::milliseconds limit);

signals:
    void finished(const info::PostResult &result);

private:
    void readBody();
    void checkAnnouncedLength();
    void complete();
    void giveUp();
    void abandon();

    QNetworkAccessManager *network;
    QPointer<QNetworkReply> reply;
    QByteArray body;
    bool tooLarge = false;
    bool timedOut = false;
    std::chrono::milliseconds timeLimit { kTimeoutMs };
    QTimer deadline;
};

} // namespace info
