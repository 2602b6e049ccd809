// The update query and the feedback submission against a real HTTP server on
// 127.0.0.1: the exact fields sent, the replies, error statuses, a refused
// connection, a reply that never ends and servers too slow to wait for.

#include "LocalHttpServer.h"
#include "app/core/App.h"
#include "app/shell/MenuHandlers.h"
#include "info/FeedbackWin.h"
#include "info/ReplyDisplay.h"
#include "info/UpdateProjectWin.h"
#include "info/UpdateQuery.h"
#include "info/WebLinks.h"
#include "platform/media/EncoderMovie.h"
#include "platform/ui/ScriptedUiServices.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace info;

namespace {

// Goes into the settings file's Aut element in writeServerSettings and is expected back unchanged
// as the feedback form's Aut field, so the key is shown to come from that file.
const QString kKey = QStringLiteral("TestKey0123456789");
// A short limit on the whole request in place of the program's 30 seconds.
constexpr std::chrono::milliseconds kTestTimeLimit(1000);

// Runs pending deleteLater deletions at once, so a window closed on its own is really destroyed
// before a QPointer to it is checked; without this a closed window would still look alive.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test gets a fresh scripted UI, local server and settings file from init, and cleanup tears
// them down, so no test depends on another's windows or server state.
class TestInfoNet : public QObject {
    Q_OBJECT

    std::unique_ptr<ui::ScopedScriptedUi> ui;
    // The local server that support/server points at; tests set its reply body, status and fault
    // fields before the request goes out, and read its recorded requests afterwards.
    std::unique_ptr<LocalHttpServer> server;
    // Created only by the redirect mode in makeSlow; updateFailures takes a non-null value as the
    // sign that the redirect target's connection count must be checked.
    std::unique_ptr<LocalHttpServer> secondServer;

    // Writes support/server in the application folder with a ServerBase and an Aut element, each
    // ended by a carriage return; Truncate lets the refused cases replace the file written by init
    // with one pointing at a closed port.
    void writeServerSettings(const QUrl &base)
    {
        QDir folder((*ui)->applicationFolder());
        QVERIFY(folder.mkpath("support"));
        QFile f(folder.filePath("support/server"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray text
            = "<ServerBase>" + base.toString().toUtf8() + "</ServerBase>\r<Aut>" + kKey.toUtf8() + "</Aut>\r";
        QVERIFY(f.write(text) == text.size());
    }
    // Opens the update window the way the Help menu does and waits for the outcome.
    UpdateProjectWin *checkForUpdates()
    {
        // Counting the messages first makes the wait end on the message this check produces, not
        // on one left by an earlier step.
        const qsizetype before = (*ui)->messages.size();
        shell::HelpCheckforupdates_Action();
        // QTRY_VERIFY_WITH_TIMEOUT returns on failure, which only compiles in a void function, so
        // it is wrapped in a lambda; it keeps processing events for up to 10 s until a new message
        // appears.
        [&] { QTRY_VERIFY_WITH_TIMEOUT((*ui)->messages.size() > before, 10000); }();
        // The window may already have closed itself after reporting; callers that need to know
        // hold the result in a QPointer and flush deletions before looking.
        return UpdateProjectWin::instance();
    }
    // Makes the server too slow to wait for; false when the mode is not a slow one.
    bool makeSlow(const QString &mode)
    {
        if (mode == "trickle") {
            // With 100 ms between pieces the reply never finishes, so only the request's time
            // limit can end it.
            server->trickleMs = 100; // long before the limit, and on without end
        } else if (mode == "silent") {
            // The server accepts the connection but never replies, leaving the client waiting
            // until its limit runs out.
            server->silent = true;
        } else if (mode == "redirect to a silent https server") {
            // The first server answers with a redirect to an https address on this second server,
            // which accepts the connection but never completes the TLS handshake; the limit must
            // cover the redirected request too.
            secondServer = std::make_unique<LocalHttpServer>();
            secondServer->silent = true; // takes the connection, never completes the handshake
            QUrl https = secondServer->base();
            https.setScheme(QStringLiteral("https"));
            https.setPath(QStringLiteral("/moved"));
            server->redirectTo = https;
        } else {
            // Not a slow mode: both callers then read the mode as an HTTP status for the server to
            // send.
            return false;
        }
        return true;
    }
    // The values test the form encoding: the e-mail has spaces on both sides to show it is sent
    // untrimmed, and the comment holds +, &, %, accented letters and a newline, all of which must
    // reach the server intact. Index 1 of TypePop is expected to be sent as Bug Report.
    FeedbackWin *filledFeedback()
    {
        FeedbackWin *w = FeedbackWin::instance();
        w->show();
        w->nameField->setText(QStringLiteral("Ana Lima"));
        w->EmailField->setText(QStringLiteral(" ana@example.com "));
        w->Countryfield->setText(QStringLiteral("Portugal"));
        w->TypePop->setCurrentIndex(1);
        w->CommentField->setPlainText(QStringLiteral("1+1=2 & \u00e9t\u00e9 \u00e0 100%\nsecond line"));
        return w;
    }

private slots:
    void init()
    {
        ui = std::make_unique<ui::ScopedScriptedUi>();
        server = std::make_unique<LocalHttpServer>();
        writeServerSettings(server->base());
        // The trailing space lets updateRequestFields and feedbackFieldsSent show the version is
        // sent exactly as stored.
        App().CurrentVersionTesk = QStringLiteral("1.2.3 ");
    }
    // Top-level windows are closed and their deletions run before the server and scripted UI go,
    // so no window outlives the objects it reports to.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        flushDeletes();
        server.reset();
        secondServer.reset();
        ui.reset();
    }

    // A fixed clock makes the time field predictable; it is expected as the system locale's long
    // date, a space, then the long time, so the check holds on any machine's locale.
    void updateRequestFields()
    {
        (*ui)->clock = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
        server->replyBody = "<version>1.2.3</version>";
        checkForUpdates();
        QCOMPARE(server->requests.size(), 1);
        const RecordedRequest &r = server->requests[0];
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/ver/update.php"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        const QLocale l = QLocale::system();
        // formFields is compared as an ordered list, so the field order is checked as well as each
        // value.
        const QList<QPair<QString, QString>> expected {
            { "sProNum", "6" },
            { "sUTime",
                l.toString(QDate(2026, 3, 5), QLocale::LongFormat) + " "
                    + l.toString(QTime(14, 7, 9), QLocale::LongFormat) },
            { "sUMs1", "linux" },
            { "sUMs2", "1.2.3 " }, // untrimmed
            { "sUMs3", "empty" },
        };
        QCOMPARE(r.formFields(), expected);
    }

    // stays is false where the window closes itself after saying it is up to date; the two
    // download columns are only checked when it stays.
    void updateReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("releaseDownload");
        QTest::addColumn<bool>("betaDownload");
        QTest::addColumn<bool>("stays");
        const QString release = QStringLiteral("A new released version is available");
        const QString beta = QStringLiteral("A new beta version is available");
        // The current version is 1.2.3, so an equal or older release is up to date and the window
        // closes.
        QTest::newRow("equal") << QByteArray("<version>1.2.3</version>") << kUpToDate << false << false
                               << false;
        QTest::newRow("older") << QByteArray("<version>1.2.2</version>") << kUpToDate << false << false
                               << false;
        // 1.2.10 must count as newer than 1.2.3, which a text comparison would get wrong because
        // "1.2.10" sorts before "1.2.3"; the tags are also in mixed case and out of order.
        QTest::newRow("newer release, tags in any order and case") << QByteArray(
            "<CHANGES>Faster</CHANGES><osx>https://dl.example/1.2.10</osx><Version>1.2.10</Version>")
                                                                   << release << true << false << true;
        QTest::newRow("newer beta") << QByteArray(
            "<beta version>1.3.0 beta 2</beta version><version>1.2.3</version>")
                                    << beta << false << true << true;
        // A beta of 1.2.3 is not newer than the installed 1.2.3, so it offers nothing.
        QTest::newRow("older beta") << QByteArray(
            "<beta version>1.2.3 beta 9</beta version><version>1.2.3</version>")
                                    << kUpToDate << false << false << false;
        // With both offers the two messages are joined by a newline and "and ", and both download
        // buttons are enabled.
        QTest::newRow("both") << QByteArray("<version>2.0.0</version><beta version>2.1 beta 1</beta version>")
                              << release + "\nand " + beta << true << true << true;
        // A reply without a version element keeps the window open with neither download enabled.
        QTest::newRow("no version") << QByteArray("<html>maintenance</html>") << kNoVersionInReply << false
                                    << false << true;
    }
    void updateReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(bool, releaseDownload);
        QFETCH(bool, betaDownload);
        QFETCH(bool, stays);
        server->replyBody = reply;
        QPointer<UpdateProjectWin> w = checkForUpdates();
        QCOMPARE((*ui)->messages, QStringList { message });
        flushDeletes();
        // When stays is false the window must be destroyed or hidden after the flush.
        QCOMPARE(!w.isNull() && w->isVisible(), stays);
        if (stays) {
            QCOMPARE(w->DownloadButton->isEnabled(), releaseDownload);
            QCOMPARE(w->bDownloadButton->isEnabled(), betaDownload);
        }
    }

    // The release notes hold markup and must be shown as literal text; of the four addresses only
    // the https and http ones may be opened, while file: and javascript: addresses are refused
    // with a message each.
    void replyShownAsPlainTextAndButtonsOpenWebAddressesOnly()
    {
        server->replyBody = "<version>1.3.0</version><changes><b>bold</b> & more</changes>"
                            "<URL>https://www.trelvane.example/1.3</URL><OSX>file:///etc/passwd</OSX>"
                            "<beta version>1.4 beta 1</beta version><beta URL>javascript:alert(1)</beta URL>"
                            "<beta OSX>http://dl.example/b.tgz</beta OSX>";
        UpdateProjectWin *w = checkForUpdates();
        QCOMPARE(w->ChangeField->toPlainText(), QStringLiteral("<b>bold</b> & more"));
        QCOMPARE(w->VersionText->textFormat(), Qt::PlainText);
        (*ui)->messages.clear();
        // GoButton takes the release URL and bDownloadButton the beta OSX address, the two web
        // addresses, so these open in this order.
        w->GoButton->click();
        w->bDownloadButton->click();
        QCOMPARE((*ui)->openedUrls,
            (QStringList { "https://www.trelvane.example/1.3", "http://dl.example/b.tgz" }));
        // DownloadButton carries the file: address and bGoButton the javascript: one; neither adds
        // to openedUrls, and each adds kNotAWebAddress.
        w->DownloadButton->click();
        w->bGoButton->click();
        QCOMPARE((*ui)->openedUrls.size(), 2);
        QCOMPARE((*ui)->messages, (QStringList { kNotAWebAddress, kNotAWebAddress }));

        // No browser: said so.
        (*ui)->messages.clear();
        (*ui)->browserWorks = false;
        // With no working browser even a valid web address gives kNoBrowser.
        w->GoButton->click();
        QCOMPARE((*ui)->messages, QStringList { kNoBrowser });
    }

    void longValuesShownInPart_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // One unbroken line of 900000 characters with no newline, so shortening cannot rely on
        // cutting at a line end.
        const QByteArray longLine(900000, 'z'); // under the size a reply may have
        QTest::newRow("notes of one long line")
            << "<version>1.3.0</version><changes>" + longLine + "</changes>";
        QTest::newRow("a long version")
            << "<version>1.3.0</version><beta version>" + longLine + "</beta version>";
    }
    void longValuesShownInPart()
    {
        QFETCH(QByteArray, reply);
        // The short beta notes, with a newline, must come through whole next to the long value.
        server->replyBody = reply + "<beta changes>Beta: faster\n- sound fixed</beta changes>";
        UpdateProjectWin *w = checkForUpdates();
        QCOMPARE((*ui)->messages.value(0), QStringLiteral("A new released version is available"));
        // However long the reply, the shown notes stay within these bounds and the shown beta
        // version within kVersionShownChars plus one.
        QVERIFY(w->ChangeField->toPlainText().size() <= kNotesShownChars + kNotesLineChars + 2);
        QVERIFY(w->bVersionText->text().size() <= kVersionShownChars + 1);
        QCOMPARE(w->VersionText->text(), QStringLiteral("1.3.0"));
        QCOMPARE(w->bChangeField->toPlainText(), QStringLiteral("Beta: faster\n- sound fixed"));
        // The values themselves are kept whole.
        QCOMPARE(qMax(w->offer.ChangesData.size(), w->offer.bVersionData.size()), 900000);
        // The row whose value was 900000 long is the one whose shown text must end with the cut
        // marker.
        const bool longNotes = w->offer.ChangesData.size() == 900000;
        QVERIFY(
            (longNotes ? w->ChangeField->toPlainText() : w->bVersionText->text()).endsWith(kNotesCutMarker));
    }

    void updateFailures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("message");
        // HTTP error statuses give a message carrying the code; network failures and time limits
        // give kNoConnection; the endless and oversized replies give kReplyTooLarge.
        QTest::newRow("server error") << "500" << UpdateServerErrorMessage(500);
        QTest::newRow("not found") << "404" << UpdateServerErrorMessage(404);
        QTest::newRow("refused") << "refused" << kNoConnection;
        QTest::newRow("endless body") << "endless" << kReplyTooLarge;
        QTest::newRow("announced 4 GB") << "huge" << kReplyTooLarge;
        QTest::newRow("one byte at a time") << "trickle" << kNoConnection;
        QTest::newRow("never answers") << "silent" << kNoConnection;
        QTest::newRow("redirect") << "redirect to a silent https server" << kNoConnection;
    }
    void updateFailures()
    {
        QFETCH(QString, mode);
        QFETCH(QString, message);
        // 9.9.9 would be a newer version, so a new-version message would mean an error body had
        // been read.
        server->replyBody = "<version>9.9.9</version>"; // an error page's text is not read
        if (mode == "refused")
            writeServerSettings(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort())));
        else if (mode == "endless")
            server->endless = true;
        else if (mode == "huge")
            server->announcedLength = 4LL << 30;
        else if (makeSlow(mode))
            UpdateProjectWin::instance()->TCPSocket1->setTimeLimit(kTestTimeLimit);
        else
            server->status = mode.toInt();
        QPointer<UpdateProjectWin> w = checkForUpdates();
        QCOMPARE((*ui)->messages, QStringList { message });
        QVERIFY(w && w->isVisible());
        // On every failure the version shows NA and the release download stays disabled.
        QCOMPARE(w->VersionText->text(), QStringLiteral("NA"));
        QVERIFY(!w->DownloadButton->isEnabled());
        if (mode == "endless")
            QVERIFY(server->endlessBytesSent < 64LL * 1024 * 1024);
        if (secondServer)
            QCOMPARE(secondServer->connections, 1); // the redirect was followed
    }

    // Without support/server, the update check shows one message naming that path, the feedback
    // send adds a second, and no request reaches the server.
    void missingServerSettings()
    {
        QVERIFY(QFile::remove(QDir((*ui)->applicationFolder()).filePath("support/server")));
        shell::HelpCheckforupdates_Action();
        QCOMPARE((*ui)->messages.size(), 1);
        QVERIFY((*ui)->messages[0].contains("support/server"));
        FeedbackWin *f = filledFeedback();
        f->PushButton2->click();
        QCOMPARE((*ui)->messages.size(), 2);
        QVERIFY(server->requests.isEmpty());
    }

    void feedbackFieldsSent()
    {
        server->replyBody = "thanks";
        FeedbackWin *w = filledFeedback();
        QPointer<FeedbackWin> guard = w;
        w->PushButton2->click();
        // The send button is disabled as soon as the submission starts.
        QVERIFY(!w->PushButton2->isEnabled()); // one submission at a time
        QTRY_COMPARE_WITH_TIMEOUT((*ui)->messages, QStringList { kFeedbackReceived }, 10000);
        flushDeletes();
        QVERIFY(!guard); // closed once acknowledged
        QCOMPARE(server->requests.size(), 1);
        const RecordedRequest &r = server->requests[0];
        QCOMPARE(r.path, QByteArray("/ver/feedback.php"));
        // User_QuickTime follows whether media encoders are available; the e-mail and version keep
        // their spaces, and the comment comes back exactly as typed.
        const QList<QPair<QString, QString>> expected {
            { "User_name", "Ana Lima" },
            { "User_email", " ana@example.com " },
            { "User_country", "Portugal" },
            { "Support_Type", "Bug Report" },
            { "User_OS", "Linux" },
            { "User_QuickTime", media::EncodersAvailable() ? "Installed" : "Not Installed" },
            { "Aut", kKey },
            { "App_main", "trl" },
            { "App_version", "1.2.3 " },
            { "User_comment", QStringLiteral("1+1=2 & \u00e9t\u00e9 \u00e0 100%\nsecond line") },
        };
        QCOMPARE(r.formFields(), expected);
    }

    // An e-mail of only spaces is refused with kEmailMissing, so the check trims while the sent
    // value is not trimmed; index 3 of TypePop is sent as Other.
    void feedbackOnlyEmailAndOther()
    {
        FeedbackWin *w = FeedbackWin::instance();
        w->show();
        w->EmailField->setText(QStringLiteral("   "));
        w->PushButton2->click();
        QCOMPARE((*ui)->messages, QStringList { kEmailMissing });
        w->EmailField->setText(QStringLiteral("x@y.example"));
        w->TypePop->setCurrentIndex(3);
        w->PushButton2->click();
        QTRY_COMPARE_WITH_TIMEOUT(server->requests.size(), 1, 10000);
        const RecordedRequest &r = server->requests[0];
        // All ten fields are sent even when name and comment are empty; field gives an empty
        // string for each.
        QCOMPARE(r.formFields().size(), 10);
        QCOMPARE(r.field("Support_Type"), QStringLiteral("Other"));
        QCOMPARE(r.field("User_name"), QString());
        QCOMPARE(r.field("User_comment"), QString());
    }

    void feedbackFailuresKeepTheForm_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << "404" << FeedbackServerErrorMessage(404);
        QTest::newRow("500") << "500" << FeedbackServerErrorMessage(500);
        QTest::newRow("refused") << "refused" << kFeedbackNoConnection;
        QTest::newRow("one byte at a time") << "trickle" << kFeedbackNoConnection;
        QTest::newRow("redirect") << "redirect to a silent https server" << kFeedbackNoConnection;
    }
    // On any failure the form stays open with its send button enabled again and the typed text
    // kept, so the user can try again.
    void feedbackFailuresKeepTheForm()
    {
        QFETCH(QString, mode);
        QFETCH(QString, message);
        QPointer<FeedbackWin> w = filledFeedback();
        if (mode == "refused")
            writeServerSettings(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort())));
        else if (makeSlow(mode))
            w->HTTPSocket1->setTimeLimit(kTestTimeLimit);
        else
            server->status = mode.toInt();
        w->PushButton2->click();
        QTRY_COMPARE_WITH_TIMEOUT((*ui)->messages, QStringList { message }, 10000);
        flushDeletes();
        QVERIFY(w && w->isVisible());
        QVERIFY(w->PushButton2->isEnabled());
        QCOMPARE(
            w->CommentField->toPlainText(), QStringLiteral("1+1=2 & \u00e9t\u00e9 \u00e0 100%\nsecond line"));
        QCOMPARE(w->EmailField->text(), QStringLiteral(" ana@example.com "));
    }
};

QTEST_MAIN(TestInfoNet)
#include "test_infonet.moc"
