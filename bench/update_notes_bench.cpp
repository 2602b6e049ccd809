// The update check window receiving a reply whose change notes are long, as a user
// gets it: the window opened offscreen, the query answered by a server on
// 127.0.0.1 (the reply must stay under the 1 MiB the window reads), then the notes
// scrolled to their end and the beta tab looked at. Prints the longest time the
// window's event loop went without a turn, in wall time and in the CPU time the
// window's thread spent in it (the second does not depend on how busy the machine is).
//
//   update_notes_bench [--chars N] [--line-length N] [--no-blanks] [--in-version]
//
// --chars: length of the notes (default 900000); --line-length: a line break after
// every N characters (default: none, one line); --no-blanks: no word breaks either;
// --in-version: the long text is the version on offer instead of the notes.

#include "app/core/App.h"
#include "bench/EventLoopWatch.h"
#include "info/UpdateProjectWin.h"
#include "platform/ui/ScriptedUiServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>

namespace {

QByteArray notes(qsizetype chars, qsizetype lineLength, bool blanks)
{
    static const QByteArray words = "Faster previews and a steadier sound track ";
    QByteArray text;
    text.reserve(chars);
    for (qsizetype i = 0; i < chars; ++i) {
        if (lineLength > 0 && i % lineLength == lineLength - 1)
            text += '\n';
        else
            text += blanks ? words[i % words.size()] : char('a' + i % 26);
    }
    return text;
}

// Answers every request with the reply once its body is in.
void serve(QTcpServer &server, const QByteArray &reply)
{
    QObject::connect(&server, &QTcpServer::newConnection, [&server, reply] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            auto *received = new QByteArray;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, received, reply] {
                *received += socket->readAll();
                const qsizetype end = received->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = received->left(end).toLower();
                const qsizetype at = head.indexOf("content-length:");
                const qsizetype length
                    = at < 0 ? 0 : head.mid(at + 15).split('\r').value(0).trimmed().toLongLong();
                if (received->size() - end - 4 < length)
                    return;
                received->clear();
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                    + QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, received] {
                delete received;
                socket->deleteLater();
            });
        }
    });
}

void runEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024); // as the program does at start-up
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    qsizetype chars = 900000, lineLength = 0;
    bool blanks = true, inVersion = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--chars" && !args.isEmpty())
            chars = args.takeFirst().toLongLong();
        else if (a == "--line-length" && !args.isEmpty())
            lineLength = args.takeFirst().toLongLong();
        else if (a == "--no-blanks")
            blanks = false;
        else if (a == "--in-version")
            inVersion = true;
        else {
            std::fprintf(stderr,
                "usage: update_notes_bench [--chars N] [--line-length N] [--no-blanks] [--in-version]\n");
            return 2;
        }
    }

    ui::ScopedScriptedUi scripted;
    App().CurrentVersionTesk = QStringLiteral("1.0.0 ");
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    const QByteArray text = notes(chars, lineLength, blanks);
    if (inVersion)
        serve(server, "<version>9.9.9" + text + "</version><changes>Notes</changes>");
    else
        serve(server,
            "<version>9.9.9</version><changes>" + text + "</changes><beta version>9.9.9 beta 1</beta version>"
                + "<beta changes>Beta notes</beta changes>");
    QDir folder(scripted->applicationFolder());
    QFile settings(folder.filePath("support/server"));
    if (!folder.mkpath("support") || !settings.open(QIODevice::WriteOnly)
        || settings.write(QStringLiteral("<ServerBase>http://127.0.0.1:%1</ServerBase>\r<Aut>k</Aut>\r")
                              .arg(server.serverPort())
                              .toUtf8())
            < 0) {
        std::fprintf(stderr, "cannot write the server settings\n");
        return 1;
    }
    settings.close();

    UpdateProjectWin *w = UpdateProjectWin::instance();
    w->show();
    runEvents(200);

    EventLoopWatch watch;
    watch.start();
    w->PushButton1->click();
    while (scripted->messages.isEmpty() && watch.elapsedMs() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 answered = watch.elapsedMs();
    runEvents(300);
    w->ChangeField->verticalScrollBar()->setValue(w->ChangeField->verticalScrollBar()->maximum());
    runEvents(300);
    w->TabPanel1->setCurrentIndex(1);
    runEvents(300);
    watch.stop();

    std::printf(
        "notes: %lld chars%s; answered after %lld ms; longest event-loop stall: %lld ms (ending %lld ms "
        "into the run), most CPU between turns: %lld ms; shown: %lld chars; message: %s\n",
        static_cast<long long>(chars),
        lineLength > 0 ? qPrintable(QStringLiteral(", a line break every %1").arg(lineLength)) : ", one line",
        answered, watch.longestStallMs(), watch.longestStallEndMs(), watch.mostCpuBetweenTurnsMs(),
        static_cast<long long>(w->ChangeField->toPlainText().size()),
        qPrintable(scripted->messages.value(0).replace(u'\n', u' ')));
    return scripted->messages.isEmpty() ? 1 : 0;
}
