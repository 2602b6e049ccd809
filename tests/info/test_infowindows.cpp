// The information windows as a user meets them: the start-up prompt's paths, the
// help topics and layout, the About window's place and presses, closing every
// window from the keyboard, and captions that fit their controls.

#include "LocalHttpServer.h"
#include "app/core/App.h"
#include "info/AboutPlacement.h"
#include "info/AutoUpdateFile.h"
#include "info/HelpTopics.h"
#include "info/InfoWindows.h"
#include "info/WebLinks.h"
#include "platform/ui/ScriptedUiServices.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace info;

namespace {

// Runs pending deleteLater deletions at once so that closed windows are gone before a QPointer is
// checked.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows the singleton window of that name; any other name gives the start-up prompt. Activating it
// lets key presses reach it in the keyboard tests.
QWidget *openWindow(const QString &name)
{
    QWidget *w = nullptr;
    if (name == "About")
        w = About::instance();
    else if (name == "HelpWin")
        w = HelpWin::instance();
    else if (name == "FeedbackWin")
        w = FeedbackWin::instance();
    else if (name == "UpdateProjectWin")
        w = UpdateProjectWin::instance();
    else
        w = CheckUpdateWin::instance();
    w->show();
    w->activateWindow();
    return w;
}

// The captions of the window's labels, buttons and group boxes that do not fit
// their control, each with the control's name.
QStringList clippedTexts(QWidget *window)
{
    QStringList clipped;
    for (QLabel *l : window->findChildren<QLabel *>()) {
        if (l->text().isEmpty())
            continue;
        // The label's own alignment and word wrap are used, and a 100000-pixel height leaves the
        // text free to wrap at the label's width, so the result is the size the text really needs.
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect need = l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 100000), flags, l->text());
        if (need.width() > l->width() || need.height() > l->height())
            clipped << l->objectName();
    }
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (b->text().isEmpty() || b->isHidden())
            continue;
        const QFontMetrics fm = b->fontMetrics();
        // Check boxes get 24 pixels for their box and other buttons 8 for their frame; the text
        // also needs the font height plus 2 pixels.
        const int indicator = qobject_cast<QCheckBox *>(b) ? 24 : 8;
        if (fm.horizontalAdvance(b->text()) + indicator > b->width() || fm.height() + 2 > b->height())
            clipped << b->objectName();
    }
    // A group box title needs 16 pixels beside its text.
    for (QGroupBox *g : window->findChildren<QGroupBox *>())
        if (g->fontMetrics().horizontalAdvance(g->title()) + 16 > g->width())
            clipped << g->objectName();
    return clipped;
}

} // namespace

class TestInfoWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<ui::ScopedScriptedUi> ui;
    std::unique_ptr<LocalHttpServer> server;

    QString autoUpdatePath() const { return QDir((*ui)->applicationFolder()).filePath(kAutoUpdateFileName); }

private slots:
    // The reply's 1.0.0 equals the current version, so any check started here ends with kUpToDate.
    void init()
    {
        ui = std::make_unique<ui::ScopedScriptedUi>();
        server = std::make_unique<LocalHttpServer>();
        server->replyBody = "<version>1.0.0</version>";
        QDir folder((*ui)->applicationFolder());
        QVERIFY(folder.mkpath("support"));
        QFile f(folder.filePath("support/server"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<ServerBase>" + server->base().toString().toUtf8() + "</ServerBase>\r<Aut>k</Aut>\r");
        App().CurrentVersionTesk = QStringLiteral("1.0.0 ");
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        flushDeletes();
        server.reset();
        ui.reset();
    }

    // Every mix of ticking the box and pressing Check or Skip.
    void startupPrompt_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("check");
        QTest::newRow("skip") << false << false;
        QTest::newRow("ticked, skip") << true << false;
        QTest::newRow("check") << false << true;
        QTest::newRow("ticked, check") << true << true;
    }
    void startupPrompt()
    {
        QFETCH(bool, ticked);
        QFETCH(bool, check);
        QPointer<CheckUpdateWin> prompt = CheckUpdateWin::instance();
        prompt->show();
        QVERIFY(!prompt->CheckBox1->isChecked());
        if (ticked)
            prompt->CheckBox1->click();
        // The auto-update file is written only when a button is pressed.
        QVERIFY(!QFile::exists(autoUpdatePath())); // ticking alone writes nothing
        (check ? prompt->CheckButton : prompt->SkipButton)->click();
        flushDeletes();
        // Either button closes and destroys the prompt.
        QVERIFY(!prompt);
        if (ticked) {
            QFile f(autoUpdatePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("0\n"));
        } else {
            QVERIFY(!QFile::exists(autoUpdatePath()));
        }
        // Check opens the update window and sends its query with no further press.
        if (check) {
            // The update window opened and its query went out with no further press.
            QVERIFY(UpdateProjectWin::instance()->isVisible());
            QTRY_COMPARE_WITH_TIMEOUT(server->requests.size(), 1, 10000);
            QCOMPARE(server->requests[0].path, QByteArray("/ver/update.php"));
            QTRY_COMPARE_WITH_TIMEOUT((*ui)->messages, QStringList { kUpToDate }, 10000);
        } else {
            // The 50 ms wait gives a stray request or message time to show up.
            QTest::qWait(50);
            QVERIFY(server->requests.isEmpty());
            QVERIFY((*ui)->messages.isEmpty());
        }
    }

    void startupPromptKeys()
    {
        // Return presses Check; the close box (here Escape) writes nothing and sends nothing.
        CheckUpdateWin *prompt = qobject_cast<CheckUpdateWin *>(openWindow("CheckUpdateWin"));
        QVERIFY(QTest::qWaitForWindowActive(prompt));
        prompt->CheckBox1->setChecked(true);
        QTest::keyClick(prompt, Qt::Key_Escape);
        flushDeletes();
        QVERIFY(!QFile::exists(autoUpdatePath()));
        prompt = qobject_cast<CheckUpdateWin *>(openWindow("CheckUpdateWin"));
        QVERIFY(QTest::qWaitForWindowActive(prompt));
        QTest::keyClick(prompt, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(server->requests.size(), 1, 10000);
    }

    void startupPromptUnwritableFolder()
    {
        // A folder with the file's name stops the file from being written.
        QVERIFY(QDir((*ui)->applicationFolder()).mkdir(kAutoUpdateFileName)); // cannot be replaced
        CheckUpdateWin *prompt = CheckUpdateWin::instance();
        prompt->show();
        prompt->CheckBox1->setChecked(true);
        prompt->CheckButton->click();
        QCOMPARE((*ui)->messages, QStringList { kAutoUpdateNotWritten });
        // The check goes on all the same.
        QTRY_COMPARE_WITH_TIMEOUT(server->requests.size(), 1, 10000);
    }

    void helpTopics_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("steps") << 0 << "3 Steps required to create your Trelvane";
        QTest::newRow("movie size") << 2 << "Movie Size options";
        QTest::newRow("updates") << 7 << "Check for updates";
        QTest::newRow("support") << 8 << "Need more support";
        // Selecting topic 5 and then clearing the selection must fall back to topic 0's text.
        QTest::newRow("cleared selection shows topic 0") << -1 << "3 Steps required to create your Trelvane";
    }
    void helpTopics()
    {
        QFETCH(int, row);
        QFETCH(QString, firstLine);
        HelpWin *help = HelpWin::instance();
        // Before anything is selected the content shows a prompt to pick a topic.
        QCOMPARE(help->TopicsBox->topLevelItemCount(), 9);
        QCOMPARE(help->TopicsBox->headerItem()->text(0), QStringLiteral("Topics"));
        QVERIFY(help->TopicsBox->selectedItems().isEmpty());
        QCOMPARE(help->ContentField->toPlainText(),
            QStringLiteral(" Select the topic from the left to get more help"));
        if (row >= 0) {
            help->TopicsBox->setCurrentItem(help->TopicsBox->topLevelItem(row));
        } else {
            help->TopicsBox->setCurrentItem(help->TopicsBox->topLevelItem(5));
            help->TopicsBox->clearSelection();
        }
        QCOMPARE(help->ContentField->toPlainText().section('\n', 0, 0), firstLine);
        help->close();
        flushDeletes();
    }

    // A topic whose text is a single space shows the no-matches text. The Close button only hides
    // the window, so the same instance comes back with topic 6 still shown; the close box destroys
    // it, and the next instance starts with nothing selected.
    void helpEmptyTopicAndHiding()
    {
        QPointer<HelpWin> help = HelpWin::instance();
        help->show();
        help->TopicText[4] = QStringLiteral(" ");
        help->TopicsBox->setCurrentItem(help->TopicsBox->topLevelItem(4));
        QCOMPARE(help->ContentField->toPlainText(), QStringLiteral("No matches found. Please try again"));
        help->TopicsBox->setCurrentItem(help->TopicsBox->topLevelItem(6));
        help->PushButton1->click(); // Close hides
        QVERIFY(help && !help->isVisible());
        HelpWin::instance()->show();
        QCOMPARE(HelpWin::instance(), help.data());
        QVERIFY(help->ContentField->toPlainText().startsWith("How to Save and load"));
        help->close(); // the close box ends it
        flushDeletes();
        QVERIFY(!help);
        QVERIFY(HelpWin::instance()->TopicsBox->selectedItems().isEmpty());
    }

    void helpLayout_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::newRow("designed") << QSize(677, 423);
        QTest::newRow("larger") << QSize(900, 700);
        // A size under the minimum is raised to it, which the first check confirms.
        QTest::newRow("smaller than its minimum") << QSize(100, 50);
    }
    void helpLayout()
    {
        QFETCH(QSize, asked);
        HelpWin *help = HelpWin::instance();
        help->show();
        help->resize(asked);
        const QSize s = help->size();
        QVERIFY(s.width() >= help->minimumWidth() && s.height() >= help->minimumHeight());
        // Both controls follow the window's size; at 677 by 423 the content is QRect(172, 50, 502,
        // 358) and the topic list QRect(7, 13, 155, 388).
        QCOMPARE(help->ContentField->geometry(), QRect(172, 50, s.width() - 175, s.height() - 65));
        QCOMPARE(help->TopicsBox->geometry(), QRect(7, 13, 155, s.height() - 35));
        // Everything stays inside the window with room to read.
        QVERIFY(help->ContentField->width() > 300 && help->ContentField->height() > 100);
        QVERIFY(help->rect().contains(help->PushButton1->geometry()));
        QVERIFY(help->rect().contains(help->Canvas1->geometry()));
    }

    void helpMailLink()
    {
        HelpWin *help = HelpWin::instance();
        help->show();
        // A click on Canvas1 opens a mailto address for kSupportEmail; with no working browser a
        // message naming that address is shown.
        QTest::mouseClick(help->Canvas1, Qt::LeftButton);
        QCOMPARE((*ui)->openedUrls, QStringList { "mailto:" + kSupportEmail });
        (*ui)->browserWorks = false;
        QTest::mouseClick(help->Canvas1, Qt::LeftButton);
        QCOMPARE((*ui)->messages, QStringList { NoMailProgramMessage(kSupportEmail) });
    }

    void aboutWindow()
    {
        // An application folder beside the built project pictures, as in the build tree.
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("bin"));
        QVERIFY(QFile::link(QStringLiteral(TRELVANE_BIN_DIR "/../Resources"), root.filePath("Resources")));
        (*ui)->appFolder = root.filePath("bin");
        QPointer<About> about = About::instance();
        about->show();
        const QScreen *screen = QGuiApplication::primaryScreen();
        // The window opens where AboutPlacement puts a 561 by 296 window on the primary screen.
        QCOMPARE(
            about->pos(), AboutPlacement(screen->geometry(), screen->availableGeometry(), QSize(561, 296)));
        const QPixmap logo = about->Canvas1->pixmap();
        QVERIFY(!logo.isNull());
        QVERIFY(about->rect().contains(about->Canvas1->geometry()));
        QVERIFY(logo.width() <= about->Canvas1->width() && logo.height() <= about->Canvas1->height());
        // Both product buttons open their page each time and leave the window open.
        about->BRQButton->click();
        about->BRQButton->click();
        QTest::mouseClick(about->FNLButton, Qt::LeftButton);
        QCOMPARE((*ui)->openedUrls, (QStringList { kPalvexPage, kPalvexPage, kFerrowPage }));
        flushDeletes();
        QVERIFY(about && about->isVisible());
        // A press on the surface between the controls closes it.
        QTest::mousePress(about, Qt::LeftButton, {}, QPoint(300, 110));
        flushDeletes();
        QVERIFY(!about);
    }

    void closeFromKeyboard_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        // The first key of the platform's standard Close shortcut, stored as one combined int so
        // one column can hold both keys.
        const int closeKey = QKeySequence(QKeySequence::Close)[0].toCombined();
        for (const char *name : { "About", "HelpWin", "UpdateProjectWin", "CheckUpdateWin", "FeedbackWin" }) {
            QTest::newRow(QByteArray(name).append(" Escape").constData())
                << name << int(Qt::Key_Escape) << (QByteArray(name) != "FeedbackWin");
            QTest::newRow(QByteArray(name).append(" close key").constData()) << name << closeKey << true;
        }
    }
    void closeFromKeyboard()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(bool, closes);
        QPointer<QWidget> w = openWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QKeyCombination combination = QKeyCombination::fromCombined(key);
        QTest::keyClick(w, combination.key(), combination.keyboardModifiers());
        flushDeletes();
        // A window counts as closed when it was destroyed or only hidden.
        QCOMPARE(!w || !w->isVisible(), closes);
    }

    void captionsFit_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : { "About", "HelpWin", "UpdateProjectWin", "CheckUpdateWin", "FeedbackWin" })
            QTest::newRow(name) << name;
    }
    void captionsFit()
    {
        QFETCH(QString, window);
        QWidget *w = openWindow(window);
        // Waiting until the window is shown lets its controls reach their final sizes before they
        // are measured.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(clippedTexts(w), QStringList());
    }
};

QTEST_MAIN(TestInfoWindows)
#include "test_infowindows.moc"
