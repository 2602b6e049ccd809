// The picture list under input that arrives while the window is at work. A row
// click reads the photo's metadata, and the reader lets the event loop run; a
// folder add and a drop let it run after every file. Mouse and key input queued
// meanwhile must reach the window after that work, in order, and a close must
// never take the window away from work that still uses it. The input is queued
// as the window system queues it (tests/support/QueuedInput.h).

#include "ListsFixtures.h"
#include "tests/support/QueuedInput.h"
#include "tests/support/TestTools.h"

#include "app/core/App.h"
#include "app/shell/Menu.h"
#include "app/shell/MenuHandlers.h"
#include "slideshow/RowEditing.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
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

private:
    QTemporaryDir photoDir;
    QList<Photo> photos;
    std::unique_ptr<WindowFixture> fx;
    MainWin2 *w = nullptr;

    ui::ScriptedUiServices &ui() { return *fx->ui; }
    // The window on the Image tab, shown and active, with n photo rows whose
    // descriptions name them.
    void openWithRows(int n);
    QPoint rowCentre(int row) const
    {
        return w->ImageBox->visualItemRect(w->ImageBox->item(row, 0)).center();
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < w->ImageBox->ListCount(); ++r)
            out << w->ImageBox->Cell(r, c);
        return out;
    }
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

void TestListInput::openWithRows(int n)
{
    w = fx->open();
    w->TabPanel1->setValue(2);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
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

QTEST_MAIN(TestListInput)
#include "test_list_input.moc"
