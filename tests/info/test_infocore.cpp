// The widget-free parts of the information windows: version order, the update
// reply's tags and verdict, the change notes shown, form encoding, web addresses, the
// server settings file,
// the "AutoUpdate" file, the About window's place and the help topics.

#include "app/core/SettingsFormat.h"
#include "info/AboutPlacement.h"
#include "info/AutoUpdateFile.h"
#include "info/FeedbackForm.h"
#include "info/FormData.h"
#include "info/HelpTopics.h"
#include "info/ReplyDisplay.h"
#include "info/ServerSettings.h"
#include "info/UpdateQuery.h"
#include "info/Version.h"
#include "info/WebLinks.h"
#include "tests/support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace info;

// Test slots are declared here and defined below; each slot ending in _data fills the rows for the
// slot of the same name.
class TestInfoCore : public QObject {
    Q_OBJECT
private slots:
    void versionOrder_data();
    void versionOrder();
    void stripTags_data();
    void stripTags();
    void updateVerdict_data();
    void updateVerdict();
    void formEncodingSurvivesDecoding();
    void webAddresses_data();
    void webAddresses();
    void serverSettings_data();
    void serverSettings();
    void refusedServerSettings_data();
    void refusedServerSettings();
    void autoUpdateFile();
    void aboutPlacement_data();
    void aboutPlacement();
    void helpTopics();
    void feedbackFields();
    void notesShownAsSent_data();
    void notesShownAsSent();
    void notesHeldToReadableAmount_data();
    void notesHeldToReadableAmount();
    void versionShown();
};

namespace {

// The paragraphs a text box makes of a text.
QStringList paragraphs(const QString &text)
{
    // CRLF is tried first, so it counts as one break and not two; each other listed character ends
    // a paragraph alone.
    static const QRegularExpression end(QStringLiteral("\\r\\n|[\\n\\r\u2029\uFDD0\uFDD1]"));
    return text.split(end);
}

} // namespace

void TestInfoCore::versionOrder_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("newer");
    // The running version carries a trailing blank, and for betas two blanks before the word, so
    // equal versions must still read as equal around such spacing.
    QTest::newRow("same") << "1.2.3"
                          << "1.2.3 " << false;
    QTest::newRow("bug fix") << "1.2.4"
                             << "1.2.3 " << true;
    QTest::newRow("minor beats bug") << "1.3.0"
                                     << "1.2.3 " << true;
    QTest::newRow("major") << "2.0.0"
                           << "1.2.3 " << true;
    // Fields compare as numbers, not as text, so 10 comes after 3 and after 9.
    QTest::newRow("10 after 3") << "1.2.10"
                                << "1.2.3 " << true;
    QTest::newRow("10 after 9 in minor") << "1.10.0"
                                         << "1.9.9 " << true;
    QTest::newRow("fourth field") << "1.2.3.1"
                                  << "1.2.3 " << true;
    // A missing field counts as 0: 1.3 is read as 1.3.0.
    QTest::newRow("missing field is 0") << "1.3"
                                        << "1.2.3 " << true;
    QTest::newRow("1.2 equals 1.2.0") << "1.2"
                                      << "1.2.0 " << false;
    QTest::newRow("older") << "1.2.2"
                           << "1.2.3 " << false;
    // A final release is newer than any beta of the same number, and a beta is older than its
    // final.
    QTest::newRow("final after its beta") << "1.2.3"
                                          << "1.2.3  Beta 4" << true;
    // Beta numbers compare as numbers too, and the word's letter case does not matter.
    QTest::newRow("beta 10 after beta 4") << "1.2.3 beta 10"
                                          << "1.2.3  Beta 4" << true;
    QTest::newRow("beta 5 after beta 4") << "1.2.3 Beta 5"
                                         << "1.2.3  Beta 4" << true;
    QTest::newRow("same beta") << "1.2.3 beta 4"
                               << "1.2.3  Beta 4" << false;
    QTest::newRow("beta before its final") << "1.2.3 beta 2"
                                           << "1.2.3 " << false;
    QTest::newRow("next beta after final") << "1.2.4 beta 1"
                                           << "1.2.3 " << true;
    // An alpha ranks below a beta of the same version.
    QTest::newRow("beta after alpha") << "1.2.3 beta 1"
                                      << "1.2.3  Alpha 7" << true;
    QTest::newRow("letter case, no blank") << "1.2.3BETA5"
                                           << "1.2.3  Beta 4" << true;
    // Anything that does not read as a version, on either side, gives false rather than an offer:
    // a word, text after the number, an empty string, or a field too large to hold.
    QTest::newRow("not a version") << "soon"
                                   << "1.2.3 " << false;
    QTest::newRow("trailing text") << "1.2.4 final"
                                   << "1.2.3 " << false;
    QTest::newRow("empty") << ""
                           << "1.2.3 " << false;
    QTest::newRow("huge field") << "1.2.99999999999999999999"
                                << "1.2.3 " << false;
    QTest::newRow("running not a version") << "1.2.4"
                                           << "" << false;
}

void TestInfoCore::versionOrder()
{
    QFETCH(QString, offered);
    QFETCH(QString, running);
    QFETCH(bool, newer);
    QCOMPARE(IsNewerVersion(offered, running), newer);
}

void TestInfoCore::stripTags_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    // One reply feeds the first four rows: tag names match in any letter case and with a blank
    // inside, values are trimmed at both ends, and inner line breaks are kept.
    const QString reply
        = QStringLiteral("junk <VERSION> 1.2.4 </version> <beta version>1.3.0 beta 2</BETA VERSION>"
                         "<Changes>line 1\nline 2</changes>");
    QTest::newRow("letter case, trimmed") << reply << "version"
                                          << "1.2.4";
    QTest::newRow("blank in the name") << reply << "beta version"
                                       << "1.3.0 beta 2";
    QTest::newRow("lines kept") << reply << "changes"
                                << "line 1\nline 2";
    QTest::newRow("missing") << reply << "OSX"
                             << "";
    // Without a closing tag the value runs to the end of the reply, trimmed.
    QTest::newRow("no closing tag runs to the end") << "<URL> http://a.example/x \n"
                                                    << "URL"
                                                    << "http://a.example/x";
    // A second opening tag of the same name ends the value before it.
    QTest::newRow("ends at the next opening tag") << "<URL>one<URL>two</URL>"
                                                  << "URL"
                                                  << "one";
    // Only a whole tag name matches, so 'version' is not found inside '<beta version>'.
    QTest::newRow("version not found inside beta version") << "<beta version>2.0</beta version>"
                                                           << "version"
                                                           << "";
    // A closing tag without its '>' is not taken as one, so '</osX' stays in the value until the
    // full '</Osx>'.
    QTest::newRow("among stray angle brackets") << "<<<osx> a <<b</osX</Osx>"
                                                << "OSX"
                                                << "a <<b</osX";
}

void TestInfoCore::stripTags()
{
    QFETCH(QString, reply);
    QFETCH(QString, tag);
    QFETCH(QString, value);
    QCOMPARE(StripTags(reply, tag), value);
}

void TestInfoCore::updateVerdict_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("message");
    const QString release = QStringLiteral("A new released version is available");
    const QString beta = QStringLiteral("A new beta version is available");
    QTest::newRow("up to date") << "<version>1.2.3</version>"
                                << "1.2.3 " << true << kUpToDate;
    QTest::newRow("release") << "<version>1.2.4</version>"
                             << "1.2.3 " << true << release;
    QTest::newRow("beta only") << "<beta version>1.2.4 beta 1</beta version><version>1.2.3</version>"
                               << "1.2.3 " << true << beta;
    // With both on offer the release text comes first, then a line starting with 'and' and the
    // beta text.
    QTest::newRow("both") << "<version>1.2.4</version><beta version>1.3.0 beta 1</beta version>"
                          << "1.2.3 " << true << release + "\nand " + beta;
    // A beta older than the running final is not offered, so the reply reads as up to date.
    QTest::newRow("older beta not offered")
        << "<version>1.2.3</version><beta version>1.2.3 beta 4</beta version>"
        << "1.2.3 " << true << kUpToDate;
    // Without a readable version tag the reply is unreadable, even when a newer beta is listed.
    QTest::newRow("no version, beta on offer") << "<beta version>9.0 beta 1</beta version>"
                                               << "1.2.3 " << false << "";
    QTest::newRow("version not readable") << "<version>tomorrow</version>"
                                          << "1.2.3 " << false << "";
}

void TestInfoCore::updateVerdict()
{
    QFETCH(QString, reply);
    QFETCH(QString, running);
    QFETCH(bool, readable);
    QFETCH(QString, message);
    const UpdateVerdict verdict = JudgeUpdate(ParseUpdateReply(reply), running);
    QCOMPARE(verdict.versionReadable, readable);
    if (readable)
        QCOMPARE(UpdateMessage(verdict), message);
    else
        QVERIFY(!verdict.releaseNewer && !verdict.betaNewer);
}

void TestInfoCore::formEncodingSurvivesDecoding()
{
    // The text holds each character the form syntax gives a meaning to ('+', '&', '=', '%', blank,
    // line break) plus letters outside ASCII, so each of them needs encoding.
    const QString tricky = QStringLiteral("a+b & c=d %41 \u00e9t\u00e9 \u65e5\nline");
    const QByteArray body
        = EncodeForm({ { QStringLiteral("User_comment"), tricky }, { QStringLiteral("e"), "" } });
    // Nothing but the form's own separators and safe characters stays unencoded.
    QCOMPARE(body.count('&'), 1);
    // Two '=' for two fields: the empty value still gets its 'e='.
    QCOMPARE(body.count('='), 2);
    QVERIFY(!body.contains(' ') && !body.contains('\n'));
    const QByteArray value = body.split('&')[0].split('=')[1];
    QByteArray decoded = value;
    // Decoding turns '+' into a blank first, as a form reader does, so a literal '+' only comes
    // back if the encoder escaped it.
    decoded.replace('+', ' ');
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(decoded)), tricky);
}

void TestInfoCore::webAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("web");
    QTest::newRow("https") << "https://www.trelvane.example/download/1.2.4.tar.gz" << true;
    QTest::newRow("http with port") << "http://127.0.0.1:8080/x?y=1" << true;
    QTest::newRow("upper case scheme") << "HTTPS://example.com/" << true;
    // Only http and https with a host and no blank or line break count; the scheme's letter case
    // does not matter.
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("mailto") << "mailto:a@b.example" << false;
    QTest::newRow("no host") << "http:///path" << false;
    QTest::newRow("relative") << "/download" << false;
    QTest::newRow("blank inside") << "https://a.example/x y" << false;
    // A line break could let a second address follow the first, so the whole text is refused.
    QTest::newRow("line break") << "https://a.example/\nfile:///x" << false;
    QTest::newRow("empty") << "" << false;
}

void TestInfoCore::webAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, web);
    QCOMPARE(IsWebAddress(address), web);
}

void TestInfoCore::serverSettings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("updateAddress");
    QTest::addColumn<QString>("aut");
    // The shipped file ends lines with a lone CR; the update address is the base followed by
    // '/ver/update.php'.
    QTest::newRow("shipped form") << QByteArray(
        "<ServerBase>https://srv.example</ServerBase>\r<Aut>k17</Aut>\r")
                                  << true << "https://srv.example/ver/update.php"
                                  << "k17";
    // Tag names match in any case, a path in the base is kept, and its trailing slash is not
    // doubled.
    QTest::newRow("base with path and slash")
        << QByteArray("<serverbase>http://127.0.0.1:9/app/</serverbase>") << true
        << "http://127.0.0.1:9/app/ver/update.php"
        << "";
    QTest::newRow("ftp refused") << QByteArray("<ServerBase>ftp://srv.example</ServerBase>") << false << ""
                                 << "";
    QTest::newRow("no base") << QByteArray("<Aut>k</Aut>") << false << ""
                             << "";
    // The explicit length keeps the leading NUL byte and the rest as data.
    QTest::newRow("not settings") << QByteArray("\x00\xff garbage", 10) << false << ""
                                  << "";
}

void TestInfoCore::serverSettings()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, usable);
    QFETCH(QString, updateAddress);
    QFETCH(QString, aut);
    QTemporaryDir folder;
    // ReadServerSettings reads support/server inside the folder it is given.
    QVERIFY(QDir(folder.path()).mkdir("support"));
    QFile f(folder.filePath("support/server"));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
    f.close();
    const std::optional<ServerSettings> s = ReadServerSettings(folder.path());
    QCOMPARE(s.has_value(), usable);
    if (usable) {
        QCOMPARE(ServerAddress(s->base, kUpdatePath).toString(), updateAddress);
        QCOMPARE(s->aut, aut);
    }
    // A folder that does not exist gives no settings.
    QVERIFY(!ReadServerSettings(folder.filePath("nowhere")));
}

void TestInfoCore::refusedServerSettings_data()
{
    testtools::addHostileRows();
}

// A FIFO, a device, a folder or a file over the limit as the server settings
// file counts as missing settings, without blocking or filling the memory.
void TestInfoCore::refusedServerSettings()
{
    QFETCH(testtools::Hostile, kind);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("support"));
    const QString path = folder.filePath("support/server");
    // The entry gets a valid base and the size limit used for settings files, so only the kind of
    // entry can make it refused.
    QVERIFY(testtools::makeHostileEntry(
        kind, path, "<ServerBase>https://srv.example</ServerBase>\r", settings::kMaxSettingsFileBytes));
    // The watchdog is armed before the read, so a reader stuck opening a FIFO is caught.
    testtools::FifoWatchdog watchdog(path);
    const std::optional<ServerSettings> s = ReadServerSettings(folder.path());
    QVERIFY2(!watchdog.blocked(), "the reader waited on a FIFO");
    QVERIFY(!s);
}

void TestInfoCore::autoUpdateFile()
{
    QTemporaryDir folder;
    QFile old(folder.filePath("AutoUpdate"));
    // The old file has a second line, so the check below shows that the whole file is replaced,
    // not just its first byte.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("1\nmore\n") == 7);
    old.close();
    QVERIFY(WriteAutoUpdateFile(folder.path()));
    QFile f(folder.filePath("AutoUpdate"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("0\n"));

    // A folder in the file's place cannot be replaced: reported, and left alone.
    QTemporaryDir blocked;
    QVERIFY(QDir(blocked.path()).mkdir("AutoUpdate"));
    QVERIFY(!WriteAutoUpdateFile(blocked.path()));
    QVERIFY(QFileInfo(blocked.filePath("AutoUpdate")).isDir());
    // The folder held only the subfolder, so any file found here would be one left by the failed
    // write.
    QCOMPARE(QDir(blocked.path()).entryList(QDir::Files).size(), 0); // no temporary file left behind
    // A folder that does not exist is reported as a failure too.
    QVERIFY(!WriteAutoUpdateFile(blocked.filePath("missing folder")));
}

void TestInfoCore::aboutPlacement_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("usable");
    QTest::addColumn<QPoint>("place");
    // The window is 561 by 296. In these rows x is the centre rounded down, (1024 - 561) / 2 =
    // 231, and y sits 50 above the centre, (768 - 296) / 2 - 50 = 186; the place is then held
    // inside the usable area's top-left corner.
    const QRect xga(0, 0, 1024, 768);
    QTest::newRow("1024 x 768") << xga << xga << QPoint(231, 186);
    QTest::newRow("1600 x 1000") << QRect(0, 0, 1600, 1000) << QRect(0, 0, 1600, 1000) << QPoint(519, 302);
    // On a second screen the same offset is added to its left edge: 1600 + 231 = 1831.
    QTest::newRow("second screen") << QRect(1600, 0, 1024, 768) << QRect(1600, 0, 1024, 768)
                                   << QPoint(1831, 186);
    // With a 40-pixel panel at the top, the place from the centre would lie above the usable area,
    // so y is held at 40.
    QTest::newRow("panel at the top") << QRect(0, 0, 800, 400) << QRect(0, 40, 800, 360) << QPoint(119, 40);
    QTest::newRow("screen smaller than the window")
        << QRect(0, 0, 500, 250) << QRect(0, 0, 500, 250) << QPoint(0, 0);
}

void TestInfoCore::aboutPlacement()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, usable);
    QFETCH(QPoint, place);
    QCOMPARE(AboutPlacement(screen, usable, QSize(561, 296)), place);
}

void TestInfoCore::helpTopics()
{
    const QStringList titles = HelpTopicTitles();
    const QStringList texts = HelpTopicTexts();
    const QStringList firstLines { "3 Steps required to create your Trelvane", "Configure your watermarks",
        "Movie Size options", "Slideshow options", "Audio options", "Image Options", "How to Save and load",
        "Check for updates", "Need more support" };
    QCOMPARE(titles.size(), 9);
    QCOMPARE(texts.size(), 9);
    // Titles need not match the first line of their text: this title has 'size' where the text has
    // 'Size'.
    QCOMPARE(titles[2], QStringLiteral("Movie size options"));
    for (int i = 0; i < 9; ++i)
        QCOMPARE(texts[i].section('\n', 0, 0), firstLines[i]);
    // The last topic must give the support address.
    QVERIFY(texts[8].contains(kSupportEmail));
}

void TestInfoCore::feedbackFields()
{
    FeedbackEntry e;
    e.email = QStringLiteral("  a@b.example ");
    // Blanks around the address do not stop it counting.
    QVERIFY(HasEmail(e));
    QVERIFY(!HasEmail({ "n", "   \t", "c", 0, "x" }));
    // SupportType maps 2 to 'Comment'; 3 and -1 both fall back to 'Other'.
    QCOMPARE(SupportType(2), QStringLiteral("Comment"));
    QCOMPARE(SupportType(3), QStringLiteral("Other"));
    QCOMPARE(SupportType(-1), QStringLiteral("Other"));
}

void TestInfoCore::notesShownAsSent_data()
{
    QTest::addColumn<QString>("notes");
    // Each row stays within every limit, so ReadableNotes must return it unchanged, with CR and
    // CRLF endings, emoji and indentation included.
    QTest::newRow("empty") << QString();
    QTest::newRow("lines ended in three ways")
        << QStringLiteral("Faster previews\r\n- sound fixed\r- \u00e9t\u00e9 \U0001F600\n\n  indented\n");
    QTest::newRow("a line of the longest length") << QString(kNotesLineChars, u'x');
    QTest::newRow("as many lines as are shown") << QStringLiteral("line\n").repeated(kNotesShownLines);
    QString full;
    // Lines of 99 'y' plus a break are 100 characters, added while the total stays at most
    // kNotesShownChars.
    while (full.size() + 100 <= kNotesShownChars)
        full += QString(99, u'y') + u'\n';
    QTest::newRow("as many characters as are shown") << full;
}

void TestInfoCore::notesShownAsSent()
{
    QFETCH(QString, notes);
    QCOMPARE(ReadableNotes(notes), notes);
}

void TestInfoCore::notesHeldToReadableAmount_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<bool>("cut");
    // The phrase is 43 characters, so 900000 / 43 = 20930 copies make 899990 characters with no
    // line break.
    const QString words = QStringLiteral("Faster previews and a steadier sound track ");
    QTest::newRow("one line of 900,000 characters") << words.repeated(900000 / words.size()) << true;
    QTest::newRow("one line without blanks") << QString(900000, u'z') << true;
    // One copy more than fits on a line: it needs a break but no cut.
    QTest::newRow("a line just too long") << words.repeated(1 + kNotesLineChars / words.size()) << false;
    QTest::newRow("a character pair at the break")
        << QString(kNotesLineChars - 1, u'a') + QStringLiteral("\U0001F600") + QString(10, u'b') << false;
    // A million copies of each break character is far over the line count and must be cut.
    QTest::newRow("a million line ends") << QString(1000000, u'\n') << true;
    QTest::newRow("a million carriage returns") << QString(1000000, u'\r') << true;
    QTest::newRow("a million paragraph separators") << QString(1000000, QChar::ParagraphSeparator) << true;
    // Five hundred short lines come before the long text, which must still be broken and cut.
    QTest::newRow("long lines after many short ones")
        << QStringLiteral("- fix\n").repeated(500) + words.repeated(20000) << true;
}

void TestInfoCore::notesHeldToReadableAmount()
{
    QFETCH(QString, notes);
    QFETCH(bool, cut);
    const QString shown = ReadableNotes(notes);
    QVERIFY(shown.size() <= kNotesShownChars + kNotesLineChars + 2);
    const QStringList lines = paragraphs(shown);
    // One paragraph more than kNotesShownLines leaves room for the cut marker.
    QVERIFY(lines.size() <= kNotesShownLines + 1);
    for (const QString &line : lines) {
        QVERIFY(line.size() <= kNotesLineChars);
        // No line may end in the first half of a surrogate pair.
        QVERIFY(line.isEmpty() || !line.back().isHighSurrogate());
    }
    // The marker is the last paragraph exactly when the notes were cut.
    QCOMPARE(lines.back() == kNotesCutMarker, cut);
    // Only line breaks were added: what is shown is the start of the notes.
    QString body = shown;
    if (cut)
        body.chop(kNotesCutMarker.size());
    // Removing every '\n' from both texts lets the shown start be compared with the sent text.
    body.remove(u'\n');
    const QString sent = QString(notes).remove(u'\n');
    QVERIFY(sent.startsWith(body));
    if (!cut)
        QCOMPARE(body, sent);
    // A line with blanks is broken after one, so that words stay whole.
    if (notes.contains(u' ') && !notes.contains(u'\n'))
        for (qsizetype i = 0; i + 1 < lines.size() - (cut ? 1 : 0); ++i)
            QVERIFY(lines[i].endsWith(u' '));
}

void TestInfoCore::versionShown()
{
    QCOMPARE(ReadableVersion(QStringLiteral("1.2.10 beta 3")), QStringLiteral("1.2.10 beta 3"));
    // A version of exactly kVersionShownChars characters is shown whole; one more character cuts
    // it to that length plus the marker.
    const QString longest(kVersionShownChars, u'9');
    QCOMPARE(ReadableVersion(longest), longest);
    QCOMPARE(ReadableVersion(longest + u'9'), longest + kNotesCutMarker);
    // A character pair at the cut stays whole.
    const QString pair = QString(kVersionShownChars - 1, u'1') + QStringLiteral("\U0001F600");
    // The pair spans the places kVersionShownChars - 1 and kVersionShownChars, so the cut falls
    // before it and one character fewer is kept.
    QCOMPARE(ReadableVersion(pair + u'2'), pair.left(kVersionShownChars - 1) + kNotesCutMarker);
}

QTEST_GUILESS_MAIN(TestInfoCore)
#include "test_infocore.moc"
