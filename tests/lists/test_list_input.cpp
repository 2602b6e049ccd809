// The picture list under input that arrives while the window is at work. A row
// click reads the photo's metadata, and the reader lets the event loop run; a
// folder add and a drop let it run after every file. Mouse and key input queued
// meanwhile must reach the window after that work, in order, and a close must
// never take the window away from work that still uses it. The input is queued
// as the window system queues it (tests/support/QueuedInput.h).

#include "ListsFixtures.h"
#include "tests/support/QueuedInput.h"
#include "tests/support/TestTools.h"
#include "tests/support/WatchingServices.h"

#include "app/core/App.h"
#include "app/shell/Menu.h"
#include "app/shell/MenuHandlers.h"
#include "platform/pluginhost/Binding.h"
#include "slideshow/MovieServices.h"
#include "slideshow/RowEditing.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

using fixtures::WindowFixture;

namespace {

// A photo of the fixture and the size it is stored at.
struct Photo {
    QString path;
    QSize size;
};

// Records the row the picture list drags: the selected row when the list
// starts a drag (the list drags its selection). A new child is not yet a QDrag
// while it is being added: it is looked at again once it is built.
class DragWatch : public QObject {
public:
    explicit DragWatch(ListBox *list)
        : list(list)
    {
        list->installEventFilter(this);
    }
    QList<int> draggedRows;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return false;
        const QPointer<QObject> child = static_cast<QChildEvent *>(event)->child();
        const int row = list->ListIndex();
        QMetaObject::invokeMethod(
            this,
            [this, child, row] {
                if (qobject_cast<QDrag *>(child))
                    draggedRows << row;
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    ListBox *list;
};

// The rows of a list at the moment its window is hidden for good (closed),
// and those that are not whole: a file, its name, and the texts a new row gets.
class CloseWatch : public QObject {
public:
    CloseWatch(MainWin2 *w, ListBox *list, const QString &newRowText)
        : list(list)
        , newRowText(newRowText)
    {
        w->installEventFilter(this);
    }
    bool closed = false;
    int rows = -1;
    QStringList badRows;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Hide || closed)
            return false;
        closed = true;
        rows = list->ListCount();
        for (int r = 0; r < rows; ++r) {
            const FolderItem file = list->CellTag(r, 0).value<FolderItem>();
            if (file.isNull() || file.Name() != list->Cell(r, 0) || list->Cell(r, 1) != newRowText
                || list->Cell(r, 2) != newRowText)
                badRows << QString::number(r);
        }
        return false;
    }

private:
    ListBox *list;
    QString newRowText;
};

} // namespace

class TestListInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gestures_data();
    void gestures();
    void busyWindow_data();
    void busyWindow();
    void selectionMoves_data();
    void selectionMoves();
    void runTakesNoListInput_data();
    void runTakesNoListInput();

private:
    QTemporaryDir photoDir;
    QList<Photo> photos;
    std::unique_ptr<WindowFixture> fx;
    MainWin2 *w = nullptr;

    ui::ScriptedUiServices &ui() { return *fx->ui; }
    // The window on the Image tab, shown and active, with n photo rows whose
    // descriptions name them.
    void openWithRows(int n);
    void forgetEarlierClicks();
    // The same on the Audio tab, with n sound rows; each row's duration and
    // start name it.
    void openWithSounds(int n);
    QPoint rowCentre(int row) const { return rowCentre(w->ImageBox, row); }
    static QPoint rowCentre(const ListBox *list, int row)
    {
        return list->visualItemRect(list->item(row, 0)).center();
    }
    QStringList column(int c) const { return column(w->ImageBox, c); }
    static QStringList column(const ListBox *list, int c)
    {
        QStringList out;
        for (int r = 0; r < list->ListCount(); ++r)
            out << list->Cell(r, c);
        return out;
    }
    // A click on a row of a list, queued as the window system queues it.
    static void click(ListBox *list, int row)
    {
        queuedinput::press(list->viewport(), rowCentre(list, row));
        queuedinput::release(list->viewport(), rowCentre(list, row));
        QVERIFY(queuedinput::deliverAll());
    }
    // Queues and delivers input on a list that has the focus (see selectionMoves_data).
    void act(ListBox *list, const QString &input);
    // Rows a list page holds, as Page Up and Page Down count them.
    int pageRows() const
    {
        return std::max(1, w->ImageBox->viewport()->height() / std::max(1, w->ImageBox->rowHeight(0)));
    }
};

// Photos as a camera leaves them: EXIF entries in IFD0 and the EXIF sub-IFD, and
// IPTC datasets, so that reading the orientation walks several entries.
void TestListInput::initTestCase()
{
    if (!testtools::have("convert") || !testtools::have("exiftool"))
        QSKIP("ImageMagick or exiftool missing");
    QVERIFY(photoDir.isValid());
    const QStringList colours { "red", "green", "blue", "orange" };
    QStringList paths;
    for (int i = 0; i < colours.size(); ++i) {
        const Photo p { photoDir.filePath(QStringLiteral("camera%1.jpg").arg(i)), QSize(96 + 8 * i, 72) };
        QVERIFY(testtools::makeImage(p.path, p.size.width(), p.size.height(), "xc:" + colours[i]));
        photos << p;
        paths << p.path;
    }
    const testtools::ToolResult tagged = testtools::run("exiftool",
        QStringList { "-overwrite_original", "-Make=Camera Maker", "-Model=Model 7",
            "-Artist=A. Photographer", "-Copyright=(c) A. Photographer", "-Software=Firmware 1.2",
            "-XResolution=300", "-YResolution=300", "-ResolutionUnit=inches",
            "-DateTimeOriginal=2024:05:06 07:08:09", "-ExposureTime=1/250", "-FNumber=5.6", "-ISO=200",
            "-FocalLength=50", "-IPTC:Keywords=one", "-IPTC:Keywords=two", "-IPTC:Caption-Abstract=A caption",
            "-IPTC:By-line=A. Photographer" }
            + paths);
    QVERIFY2(tagged.ok(), tagged.err.constData());
    // The movie assembler, as start-up binds it.
    const pluginhost::BindResult bound = pluginhost::LoadAndBind(QStringLiteral(TRELVANE_BIN_DIR));
    QVERIFY2(bound.ok, qPrintable(bound.message()));
}

void TestListInput::init()
{
    fx = std::make_unique<WindowFixture>();
}

void TestListInput::cleanup()
{
    fx.reset();
    w = nullptr;
}

void TestListInput::forgetEarlierClicks()
{
    // The window system takes a press on the spot pressed a moment ago (by the
    // test before, or the step before) for the second click of a double click;
    // a press on the status line first makes the next one a click of its own.
    const QPoint line = w->MsgText->rect().center();
    queuedinput::press(w->MsgText, line);
    queuedinput::release(w->MsgText, line);
    QVERIFY(queuedinput::deliverAll());
}

void TestListInput::openWithRows(int n)
{
    w = fx->open();
    w->TabPanel1->setValue(2);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    forgetEarlierClicks();
    const QDir rows(QDir(fx->tempFolder()).filePath("rows"));
    QDir().mkpath(rows.path());
    for (int i = 0; i < n; ++i) {
        // Neighbouring rows hold different photos.
        const QString path = rows.filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY(QFile::copy(photos[i % photos.size()].path, path));
        w->AddFileImage(FolderItem(path));
        w->ImageBox->SetCell(i, 1, QStringLiteral("first %1").arg(i));
        w->ImageBox->SetCell(i, 2, QStringLiteral("second %1").arg(i));
    }
    QCOMPARE(w->ImageBox->ListCount(), n);
    fx->clearLog();
}

void TestListInput::openWithSounds(int n)
{
    w = fx->open();
    w->TabPanel1->setValue(1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    forgetEarlierClicks();
    const QDir rows(QDir(fx->tempFolder()).filePath("sounds"));
    QDir().mkpath(rows.path());
    for (int i = 0; i < n; ++i) {
        const QString path = rows.filePath(QStringLiteral("sound%1.wav").arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY(fixtures::writeWav(path, 0.05));
        w->AddFileAudio(FolderItem(path));
        w->AudioBox->SetCell(i, 1, QString::number(10 + i));
        w->AudioBox->SetCell(i, 2, QString::number(20 + i));
    }
    QCOMPARE(w->AudioBox->ListCount(), n);
    fx->clearLog();
}

void TestListInput::gestures_data()
{
    QTest::addColumn<QString>("gesture"); // "drag" or "keys"
    QTest::addColumn<int>("rows"); // 0: enough rows for two pages and more
    QTest::addColumn<int>("from"); // the row pressed (drag) or clicked first (keys)
    QTest::addColumn<int>("to"); // drag: the row the pointer goes to; -1: a jitter of a few pixels
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses"); // keys: the first press and its repeats
    QTest::addColumn<int>("selected"); // -1: from + presses pages
    QTest::addColumn<bool>("drags");
    // A row holding an unsaved edit before the gesture, whose prompt is answered
    // Cancel (as Escape answers it while the mouse button is still held); -1: none.
    QTest::addColumn<int>("pending");

    QTest::newRow("drag up") << "drag" << 4 << 2 << 1 << 0 << 0 << 2 << true << -1;
    QTest::newRow("drag down") << "drag" << 4 << 1 << 3 << 0 << 0 << 1 << true << -1;
    QTest::newRow("press with a small jitter") << "drag" << 4 << 2 << -1 << 0 << 0 << 2 << false << -1;
    QTest::newRow("drag from a press kept by Cancel") << "drag" << 4 << 2 << 3 << 0 << 0 << 1 << false << 1;
    QTest::newRow("Down held") << "keys" << 4 << 0 << -1 << int(Qt::Key_Down) << 3 << 3 << false << -1;
    QTest::newRow("Up held") << "keys" << 4 << 3 << -1 << int(Qt::Key_Up) << 3 << 0 << false << -1;
    QTest::newRow("Page Down held") << "keys" << 0 << 0 << -1 << int(Qt::Key_PageDown) << 2 << -1 << false
                                    << -1;
}

// After each gesture the page names and shows the selected row, nothing asks
// about an edit nobody made (an edit stays pending), and Save writes into that row.
void TestListInput::gestures()
{
    QFETCH(QString, gesture);
    QFETCH(int, rows);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(int, selected);
    QFETCH(bool, drags);
    QFETCH(int, pending);

    w = fx->open();
    if (rows == 0)
        rows = 2 * std::max(1, w->ImageBox->viewport()->height() / 20) + 3; // rows are 20 pixels or more
    openWithRows(rows);
    if (QTest::currentTestFailed())
        return;
    if (selected < 0)
        selected = std::min(rows - 1, from + presses * pageRows());
    QWidget *viewport = w->ImageBox->viewport();
    if (pending >= 0) {
        queuedinput::press(viewport, rowCentre(pending));
        queuedinput::release(viewport, rowCentre(pending));
        QVERIFY(queuedinput::deliverAll());
        w->fImageDesc1->selectAll();
        QTest::keyClicks(w->fImageDesc1, "pending");
        ui().promptAnswers.enqueue(ui::PromptAnswer::Cancel);
    }
    DragWatch dragWatch(w->ImageBox);

    const QPoint pressed = rowCentre(from);
    if (gesture == "drag") {
        const QPoint end = to < 0 ? pressed + QPoint(2, 1) : QPoint(pressed.x(), rowCentre(to).y());
        // The first moves come while the press is handled (the pointer has gone
        // less than a drag's start distance); the hand goes on moving after.
        const QPoint early = to < 0 ? end : pressed + QPoint(0, end.y() > pressed.y() ? 6 : -6);
        queuedinput::press(viewport, pressed);
        queuedinput::drag(viewport, pressed, early);
        QVERIFY(queuedinput::deliverAll());
        queuedinput::drag(viewport, early, end);
        queuedinput::release(viewport, end);
        QVERIFY(queuedinput::deliverAll());
    } else {
        queuedinput::press(viewport, pressed);
        queuedinput::release(viewport, pressed);
        QVERIFY(queuedinput::deliverAll());
        QCOMPARE(w->ImageBox->ListIndex(), from);
        for (int i = 0; i < presses; ++i)
            queuedinput::key(w->ImageBox, key, Qt::NoModifier, i > 0);
        QVERIFY(queuedinput::deliverAll());
    }

    const int row = w->ImageBox->ListIndex();
    QCOMPARE(row, selected);
    QCOMPARE(dragWatch.draggedRows, drags ? QList<int> { from } : QList<int> {});
    // The page names the selected row ...
    const Photo &photo = photos[row % photos.size()];
    QCOMPARE(w->fImageFileName->text(), w->ImageBox->Cell(row, 0));
    QCOMPARE(w->fImageHeightWidth->text(),
        QStringLiteral("%1 pixels by %2 pixels").arg(photo.size.width()).arg(photo.size.height()));
    QCOMPARE(w->fImageDesc1->text(), pending >= 0 ? QStringLiteral("pending") : w->ImageBox->Cell(row, 1));
    QCOMPARE(w->fImageDesc2->text(), w->ImageBox->Cell(row, 2));
    // ... with no question asked about an edit nobody made ...
    QCOMPARE(ui().prompts.size(), pending >= 0 ? 1 : 0);
    QCOMPARE(w->PreviewIMGISDirty, pending >= 0);
    QCOMPARE(w->isWindowModified(), pending >= 0);
    // ... and shows its photo: drawn again for the selected row, the preview is
    // the same (a pending edit is drawn only when its field is left).
    QVERIFY(w->fImageCanvas->backdrop());
    const QImage shown = w->fImageCanvas->backdrop()->image;
    if (pending < 0) {
        w->CreatePreview();
        QCOMPARE(w->fImageCanvas->backdrop()->image, shown);
    }

    // Save writes what is typed into that row and no other.
    QStringList expected = column(1);
    expected[row] = QStringLiteral("typed");
    QTest::mouseClick(w->fImageDesc1, Qt::LeftButton);
    w->fImageDesc1->selectAll();
    QTest::keyClicks(w->fImageDesc1, "typed");
    QVERIFY(w->PreviewIMGISDirty);
    QTest::mouseClick(w->PreviewIMGSaveButton, Qt::LeftButton);
    QCOMPARE(column(1), expected);
    QCOMPARE(w->ImageBox->ListIndex(), row);
    QVERIFY(!w->isWindowModified());
    QVERIFY(ui().messages.isEmpty());
}

void TestListInput::busyWindow_data()
{
    QTest::addColumn<QString>("work"); // "picture folder", "audio folder" (the add-folder buttons) or "drop"
    // What comes meanwhile: the window system's "close", File "new" or "quit"
    // by their menu keys, a "close by the program" or another "drop".
    QTest::addColumn<QString>("request");
    const QList<std::pair<const char *, const char *>> works { { "picture folder", "a picture folder add" },
        { "audio folder", "an audio folder add" }, { "drop", "a drop" } };
    for (const auto &[work, during] : works)
        for (const char *request : { "close", "new", "quit" })
            QTest::addRow("%s during %s", request, during)
                << QString::fromLatin1(work) << QString::fromLatin1(request);
    QTest::newRow("close by the program during a picture folder add") << "picture folder"
                                                                      << "close by the program";
    QTest::newRow("drop during a picture folder add") << "picture folder"
                                                      << "drop";
}

// Close, New, Quit and drops that come while many files are added: no crash,
// whole rows, and each request done once the add no longer uses the window.
void TestListInput::busyWindow()
{
    QFETCH(QString, work);
    QFETCH(QString, request);

    // The program's menu bar with its keys, as start-up installs it.
    App().MenuBar = Menu::instance();
    shell::ApplicationAddMenuHandlers();
    const auto menus = qScopeGuard([] {
        App().MenuBar = nullptr;
        Menu::release();
    });
    w = fx->open();
    Menu::instance()->installOn(w);
    shell::Event_EnableMenuItems();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));

    const bool audio = work == "audio folder";
    const int files = 40;
    const QDir folder(QDir(fx->tempFolder()).filePath("many"));
    QDir().mkpath(folder.path());
    QList<QUrl> urls;
    for (int i = 0; i < files; ++i) {
        const QString name = audio ? QStringLiteral("sound%1.wav") : QStringLiteral("photo%1.jpg");
        const QString path = folder.filePath(name.arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY(audio ? fixtures::writeWav(path, 0.05) : QFile::copy(photos[i % photos.size()].path, path));
        urls << QUrl::fromLocalFile(path);
    }
    ListBox *list = audio ? w->AudioBox : w->ImageBox;
    QPointer<MainWin2> window(w);
    CloseWatch closing(w, list, audio ? QStringLiteral("*") : QString());

    // The request waits when the add starts: the add's first turn of the event
    // loop meets it.
    bool lateDropTaken = false;
    if (request == "close") {
        queuedinput::close(w);
    } else if (request == "new" || request == "quit") {
        queuedinput::key(w, request == "new" ? Qt::Key_N : Qt::Key_Q, Qt::ControlModifier);
    } else if (request == "close by the program") {
        QTimer::singleShot(0, w, &QWidget::close);
    } else {
        // A drop from another program is not input Qt holds back.
        const QString other = QDir(fx->tempFolder()).filePath("other.jpg");
        QVERIFY(QFile::copy(photos[0].path, other));
        QTimer::singleShot(0, w, [&, other] {
            QMimeData data;
            data.setUrls({ QUrl::fromLocalFile(other) });
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(w, &enter);
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(w, &drop);
            lateDropTaken = enter.isAccepted() || drop.isAccepted();
        });
    }
    if (work == "drop") {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(w, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(w, &drop);
    } else {
        ui().folderAnswers.enqueue(folder.path());
        (audio ? w->AudioFolderButton : w->ImgFolderButton)->click();
    }
    QVERIFY(queuedinput::deliverAll());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(ui().messages.isEmpty());

    if (request == "new" || request == "drop") {
        QVERIFY(window);
        QVERIFY(!closing.closed);
        const QString line
            = audio ? QStringLiteral("adding audio file") : QStringLiteral("adding image file");
        QCOMPARE(fx->logMessages().count(line), files); // the add ran to its end
        if (request == "new") {
            // New came after the add and emptied the lists.
            QCOMPARE(list->ListCount(), 0);
            QVERIFY(w->fImageFileName->text().isEmpty());
        } else {
            // The drop came while the add was under way: refused, not mixed in.
            QVERIFY(!lateDropTaken);
            QStringList names;
            for (int r = 0; r < list->ListCount(); ++r)
                names << list->Cell(r, 0);
            QCOMPARE(names.size(), files);
            QCOMPARE(names.first(), QStringLiteral("photo00.jpg"));
            QCOMPARE(names.last(), QStringLiteral("photo39.jpg"));
        }
        return;
    }
    // Close and Quit: the window closed once the add was done, and was released.
    fx->w = nullptr;
    QVERIFY(closing.closed);
    QVERIFY(!window);
    QCOMPARE(closing.rows, files);
    QVERIFY2(closing.badRows.isEmpty(), qPrintable(closing.badRows.join(' ')));
}

void TestListInput::act(ListBox *list, const QString &input)
{
    QWidget *viewport = list->viewport();
    const QPoint below(
        viewport->width() / 2, list->visualItemRect(list->item(list->ListCount() - 1, 0)).bottom() + 8);
    QVERIFY2(viewport->rect().contains(below), "no room below the last row");
    auto at = [&](const QString &row) { return row.toInt() < 0 ? below : rowCentre(list, row.toInt()); };
    for (const QString &step : input.split(QStringLiteral(", "))) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words[0] == "type") {
            queuedinput::type(list, words[1]);
        } else if (words[0] == "compose") {
            // Letters an input method hands over.
            QInputMethodEvent composed;
            composed.setCommitString(words[1]);
            QApplication::sendEvent(list, &composed);
        } else if (words[0] == "ctrl-click") {
            forgetEarlierClicks();
            queuedinput::press(viewport, at(words[1]), Qt::ControlModifier);
            queuedinput::release(viewport, at(words[1]), Qt::ControlModifier);
        } else if (words[0] == "drag") {
            forgetEarlierClicks();
            const QStringList rows = words[1].split(QLatin1Char('>'));
            queuedinput::press(viewport, at(rows[0]));
            queuedinput::drag(viewport, at(rows[0]), at(rows[1]));
            queuedinput::release(viewport, at(rows[1]));
        } else {
            // A key, "x<n>" times; Shift+Tab comes as the window system sends it.
            const QKeyCombination k = words[0] == "Backtab"
                ? QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab)
                : QKeySequence::fromString(words[0])[0];
            QVERIFY2(k.key() != Qt::Key_unknown, qPrintable(step));
            const int times = words.size() > 1 ? words[1].mid(1).toInt() : 1;
            const bool tab = k.key() == Qt::Key_Tab || k.key() == Qt::Key_Backtab;
            for (int i = 0; i < times; ++i) {
                QWidget *before = QApplication::focusWidget();
                queuedinput::key(list, k.key(), k.keyboardModifiers());
                if (!tab)
                    continue;
                // Each Tab moves the focus to another control, out of the list
                // first, as in a form: none walks the list's cells.
                QVERIFY(queuedinput::deliverAll());
                QWidget *after = QApplication::focusWidget();
                QVERIFY2(after != before,
                    qPrintable(QStringLiteral("%1 %2 kept the focus on %3")
                                   .arg(words[0])
                                   .arg(i + 1)
                                   .arg(before ? before->objectName() : QStringLiteral("nothing"))));
            }
        }
        QVERIFY(queuedinput::deliverAll());
    }
}

void TestListInput::selectionMoves_data()
{
    QTest::addColumn<QString>("list"); // "pictures", "audio" or "watermarks"
    // Steps on the list, which has the focus: a key ("Home", "Ctrl+A"; "Tab x12"
    // presses it 12 times), "type <letters>", "compose <letters>" (from an input
    // method), "ctrl-click <row>", or "drag <row>><row>" with the button held
    // (row -1: the empty space below the rows).
    QTest::addColumn<QString>("input");
    // An unsaved edit on the page before the input; the prompt is answered "Save".
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("selected"); // the list starts with row 1 clicked

    const QList<std::tuple<const char *, bool, int>> pictures {
        // Tab and Shift+Tab move on to the next control, as in a form.
        { "Tab x12", false, 1 }, { "Tab x3", true, 1 }, { "Backtab", true, 1 }, { "Backtab x3", false, 1 },
        // Keys that move the selection are clicks on the row they reach.
        { "Home", true, 0 }, { "End", false, 5 }, { "PgUp", true, 0 }, { "PgDown", false, 5 },
        // Keys that would select otherwise move nothing.
        { "type p", false, 1 }, { "compose p", false, 1 }, { "Ctrl+A", false, 1 }, { "Ctrl+Space", false, 1 },
        { "Space", false, 1 },
        // A click with Ctrl on the selected row is a click on it, not a deselection.
        { "ctrl-click 1", false, 1 }, { "ctrl-click 1", true, 1 },
        // A press below the rows drags no selection over them.
        { "drag -1>3", false, 1 }
    };
    for (const auto &[input, pending, selected] : pictures)
        QTest::addRow("pictures: %s%s", pending ? "edit, " : "", input)
            << "pictures" << input << pending << selected;
    const QList<std::tuple<const char *, bool, int>> sounds { { "Tab x3", false, 1 }, { "Backtab", true, 1 },
        { "End", true, 5 }, { "type s", false, 1 }, { "compose s", false, 1 }, { "Ctrl+A", false, 1 },
        { "ctrl-click 1", false, 1 }, { "drag -1>4", false, 1 } };
    for (const auto &[input, pending, selected] : sounds)
        QTest::addRow("audio: %s%s", pending ? "edit, " : "", input)
            << "audio" << input << pending << selected;
    // Three setups; a move applies the setup it reaches to the picture page.
    const QList<std::tuple<const char *, int>> marks { { "Backtab", 1 }, { "Tab x2", 1 }, { "Down", 2 },
        { "End", 2 }, { "Home", 0 }, { "type s", 1 }, { "ctrl-click 1", 1 }, { "drag 1>2", 1 },
        { "drag -1>0", 1 } };
    for (const auto &[input, selected] : marks)
        QTest::addRow("watermarks: %s", input) << "watermarks" << input << false << selected;
}

// Whatever moves a list's selection acts as a click on the row it reaches
// (with the prompt about an edit pending on the page), or moves nothing: the
// page names and shows the selected row, and Save writes into that row.
void TestListInput::selectionMoves()
{
    QFETCH(QString, list);
    QFETCH(QString, input);
    QFETCH(bool, pending);
    QFETCH(int, selected);

    const bool audio = list == "audio", marks = list == "watermarks";
    fixtures::saveSetup("one", "One");
    fixtures::saveSetup("second", "Two");
    fixtures::saveSetup("third", "Three");
    if (audio)
        openWithSounds(6);
    else
        openWithRows(6);
    if (QTest::currentTestFailed())
        return;
    ListBox *rows = audio ? w->AudioBox : w->ImageBox; // the list whose row the page holds
    ListBox *moved = marks ? w->WatermarkBox : rows;
    click(rows, 1);
    if (marks)
        click(w->WatermarkBox, 1);
    QLineEdit *field = audio ? w->fAudioDuration : w->fImageDesc1;
    const QString edit = audio ? QStringLiteral("9") : QStringLiteral("pending");
    if (pending) {
        field->selectAll();
        QTest::keyClicks(field, edit);
        ui().promptAnswers.enqueue(ui::PromptAnswer::Action);
    }
    moved->setFocus();
    QVERIFY(moved->hasFocus());
    act(moved, input);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(moved->ListIndex(), selected);
    const bool clicked = !marks && (selected != 1 || input.startsWith("ctrl-click"));
    QCOMPARE(ui().prompts.size(), pending && clicked ? 1 : 0);
    if (pending && clicked)
        QCOMPARE(rows->Cell(1, 1), edit); // saved into the row it was made on
    const bool stillPending = pending && !clicked;
    // The page names and shows the selected row ...
    const int row = rows->ListIndex();
    QCOMPARE(row, marks ? 1 : selected);
    QString setup;
    if (audio) {
        QCOMPARE(w->fAudioFileName->text(), rows->Cell(row, 0));
        QCOMPARE(w->fAudioDuration->text(), stillPending ? edit : rows->Cell(row, 1));
        QCOMPARE(w->fAudioStart->text(), rows->Cell(row, 2));
        QCOMPARE(w->PreviewAudioISDirty, stillPending);
    } else {
        const Photo &photo = photos[row % photos.size()];
        QCOMPARE(w->fImageFileName->text(), rows->Cell(row, 0));
        QCOMPARE(w->fImageHeightWidth->text(),
            QStringLiteral("%1 pixels by %2 pixels").arg(photo.size.width()).arg(photo.size.height()));
        QCOMPARE(w->fImageDesc1->text(), stillPending ? edit : rows->Cell(row, 1));
        QCOMPARE(w->fImageDesc2->text(), rows->Cell(row, 2));
        // ... with the setup the watermark list shows selected ...
        setup = rowediting::ExactText(w->fImageWMsettings);
        const int mark = w->WatermarkBox->ListIndex();
        QVERIFY(mark >= 0);
        QCOMPARE(setup, w->WatermarkBox->CellTag(mark, 0).toString());
        if (!marks)
            QCOMPARE(setup, rows->Cell(row, 3));
        QCOMPARE(w->PreviewIMGISDirty, stillPending || marks);
    }
    // ... and Save writes what is typed into that row and no other.
    const QString typed = audio ? QStringLiteral("7") : QStringLiteral("typed");
    QStringList typedColumn = column(rows, 1), setups = column(rows, 3);
    typedColumn[row] = typed;
    if (!audio)
        setups[row] = setup;
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::mouseClick(audio ? w->PreviewAudioSaveButton : w->PreviewIMGSaveButton, Qt::LeftButton);
    QCOMPARE(column(rows, 1), typedColumn);
    QCOMPARE(column(rows, 3), setups);
    QCOMPARE(rows->ListIndex(), row);
    QVERIFY(!w->isWindowModified());
    QVERIFY2(ui().messages.isEmpty(), qPrintable(ui().messages.join('|')));
}

void TestListInput::runTakesNoListInput_data()
{
    // What comes while the movie is assembled: "click <list> <row>" or a key on
    // the window.
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("pending"); // an unsaved edit on the picture page
    for (const bool pending : { true, false }) {
        const char *edit = pending ? ", edit pending" : "";
        QTest::addRow("click on a picture row%s", edit) << "click pictures 3" << pending;
        QTest::addRow("click on a watermark row%s", edit) << "click watermarks 1" << pending;
        QTest::addRow("Down%s", edit) << "key Down" << pending;
    }
}

// While a movie is made the lists take no click and no key: no prompt, no
// other row or setup on the page, and an edit pending before the run is still
// there after it. File New, Save and Load, which do nothing then, show disabled.
void TestListInput::runTakesNoListInput()
{
    QFETCH(QString, input);
    QFETCH(bool, pending);

    App().MenuBar = Menu::instance();
    shell::ApplicationAddMenuHandlers();
    const auto menus = qScopeGuard([] {
        App().MenuBar = nullptr;
        Menu::release();
    });
    fixtures::saveSetup("one", "One");
    fixtures::saveSetup("second", "Two");
    w = fx->open();
    Menu::instance()->installOn(w);
    shell::Event_EnableMenuItems();
    openWithRows(4);
    if (QTest::currentTestFailed())
        return;
    w->SizeRadio[2]->click(); // 320 x 240
    w->ShowDurationText->setText("1");
    w->FadeDurtationText->setText("0.5");
    click(w->ImageBox, 1);
    if (pending) {
        w->fImageDesc1->selectAll();
        QTest::keyClicks(w->fImageDesc1, "pending");
    }
    w->ImageBox->setFocus();
    const int mark = w->WatermarkBox->ListIndex();
    const QString setup = rowediting::ExactText(w->fImageWMsettings);

    testtools::WatchingServices services;
    QStringList fileItemsEnabled;
    services.duringRun = [&] {
        const QStringList words = input.split(QLatin1Char(' '));
        if (words[0] == "click") {
            ListBox *list = words[1] == "pictures" ? w->ImageBox : w->WatermarkBox;
            queuedinput::press(list->viewport(), rowCentre(list, words[2].toInt()));
            queuedinput::release(list->viewport(), rowCentre(list, words[2].toInt()));
        } else {
            queuedinput::key(w, QKeySequence::fromString(words[1])[0].key());
        }
        QVERIFY(queuedinput::deliverAll());
        QMenu *file = Menu::instance()->Menus().first();
        file->popup(w->mapToGlobal(QPoint(10, 10)));
        for (QAction *item : { FileNew(), FileSave(), FileLoad() })
            if (item->isEnabled())
                fileItemsEnabled << item->objectName();
        file->hide();
    };
    MovieServices::install(&services);
    const auto real = qScopeGuard([] { MovieServices::install(nullptr); });
    ui().promptAnswers.enqueue(ui::PromptAnswer::Action);
    const QString movie = QDir(fx->tempFolder()).filePath("during.mov");
    ui().saveFileAnswers.enqueue(movie);
    w->CreateButton_Action();
    QVERIFY(QFileInfo(movie).size() > 0);
    QVERIFY(!w->movieRunning());

    QCOMPARE(ui().prompts.size(), 0);
    QCOMPARE(w->ImageBox->ListIndex(), 1);
    QCOMPARE(w->WatermarkBox->ListIndex(), mark);
    QCOMPARE(w->fImageFileName->text(), w->ImageBox->Cell(1, 0));
    QCOMPARE(w->fImageDesc1->text(), pending ? QStringLiteral("pending") : w->ImageBox->Cell(1, 1));
    QCOMPARE(rowediting::ExactText(w->fImageWMsettings), setup);
    QCOMPARE(w->PreviewIMGISDirty, pending);
    QCOMPARE(column(1), QStringList({ "first 0", "first 1", "first 2", "first 3" }));
    QVERIFY2(ui().messages.isEmpty(), qPrintable(ui().messages.join('|')));
    QCOMPARE(fileItemsEnabled, QStringList());
    // After the run the File items work again.
    QMenu *file = Menu::instance()->Menus().first();
    file->popup(w->mapToGlobal(QPoint(10, 10)));
    QVERIFY(FileNew()->isEnabled() && FileSave()->isEnabled() && FileLoad()->isEnabled());
    file->hide();
}

QTEST_MAIN(TestListInput)
#include "test_list_input.moc"
