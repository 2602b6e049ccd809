// The tag editor window: what it shows, inserting tags at the caret, and the
// text handed back through Prefs.tmpEditText.

#include "app/core/Prefs.h"
#include "picinfo/EditTextWin.h"
#include "platform/ui/ScriptedUiServices.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Shows the editor modally, runs `act` once the modal loop runs, and returns
// when the editor has closed.
void runModal(const std::function<void(EditTextWin *)> &act)
{
    // The QPointer clears only when the window object is destroyed, so the last check waits for
    // deletion, not merely for the window to hide.
    EditTextWin *w = EditTextWin::instance();
    QPointer<EditTextWin> guard(w);
    // The zero-delay timer fires from inside ShowModal's event loop; with w as its context object,
    // the call is dropped if the window is destroyed before it fires.
    QTimer::singleShot(0, w, [w, act] { act(w); });
    w->ShowModal();
    // QTRY_VERIFY keeps processing events until the guard clears or its timeout runs out, so a
    // deletion that follows the close still gets to happen.
    QTRY_VERIFY(!guard); // closed and deleted
}

} // namespace

// Each test sets Prefs.tmpEditText before calling EditTextWin::instance(), because the field is
// expected to show that text as soon as the window exists.
class TestPicinfoEditText : public QObject {
    Q_OBJECT
private slots:
    // A failed check leaves its window open: start every test without one.
    void cleanup() { delete EditTextWin::instance(); }

    void opensWithTheTextAndDisabledMetadataControls()
    {
        ui::ScopedScriptedUi ui;
        Prefs.tmpEditText = QStringLiteral("© <!--FerrowFileName-->");
        EditTextWin *w = EditTextWin::instance();
        // A second instance() call while the window is alive returns the same pointer.
        QCOMPARE(EditTextWin::instance(), w); // one window at a time
        QCOMPARE(w->windowTitle(), QStringLiteral("Edit Text Window"));
        QCOMPARE(w->size(), QSize(571, 124));
        QCOMPARE(w->EditField1->text(), Prefs.tmpEditText);
        // In a button label "&&" shows one ampersand, since a single "&" marks a mnemonic.
        QCOMPARE(w->PushButton1->text(), QStringLiteral("Save && Close"));
        QCOMPARE(w->PushButton2->text(), QStringLiteral("Close"));
        // Six insertable items, the first preselected; item 2 keeps its trailing space.
        QCOMPARE(w->PopupMenu1->count(), 6);
        QCOMPARE(w->PopupMenu1->currentIndex(), 0);
        QCOMPARE(w->PopupMenu1->itemText(2), QStringLiteral("Image Height "));
        // Without a picture, the three EXIF controls are disabled but still shown, and the EXIF
        // pop-up stays empty.
        for (QWidget *metadata : { static_cast<QWidget *>(w->exifpop),
                 static_cast<QWidget *>(w->EXIFinsertButton), static_cast<QWidget *>(w->exifText) }) {
            QVERIFY(!metadata->isEnabled());
            QVERIFY(!metadata->isHidden());
        }
        QCOMPARE(w->exifpop->count(), 0);
        QVERIFY(w->StaticText1->text().startsWith(QStringLiteral("Exif/IPTC will only be available")));

        // Widening the window keeps the pop-ups on the right edge.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->resize(671, 124);
        QTRY_COMPARE(w->width(), 671);
        // Widening by 100 px is expected to move the insert button to x 582 and leave the field
        // 534 wide.
        QCOMPARE(w->InsertButton->geometry().topLeft(), QPoint(582, 4));
        QCOMPARE(w->EditField1->geometry(), QRect(16, 36, 534, 28));
        w->close();
        QTRY_VERIFY(!w->isVisible());
        // ScopedScriptedUi records every message the code would show; none is expected here.
        QVERIFY(ui->messages.isEmpty());
    }

    // Menu rows map to tags as the rows show: 0 FileName, 1 FileSize, 2 ImgHeight, 3 ImgWidth, 4
    // FileType, 5 CreationDate. The caret ends right after the inserted tag. For example, "abc"
    // with the caret at 3 and row 3 gives "abc<!--FerrowImgWidth-->", and the caret lands at 3 +
    // 21 = 24.
    void insert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");
        const int nameLen = QStringLiteral("<!--FerrowFileName-->").size();
        QTest::newRow("caret at start")
            << "abc" << 0 << 0 << QList<int> { 0 } << "<!--FerrowFileName-->abc" << nameLen;
        QTest::newRow("caret at end") << "abc" << 3 << 0 << QList<int> { 3 } << "abc<!--FerrowImgWidth-->"
                                      << 3 + int(QStringLiteral("<!--FerrowImgWidth-->").size());
        // A selection is not replaced: the tag goes in at the selection start, the selection is
        // cleared, and "cde" stays.
        QTest::newRow("selection stays")
            << "abcdef" << 2 << 3 << QList<int> { 2 } << "ab<!--FerrowImgHeight-->cdef"
            << 2 + int(QStringLiteral("<!--FerrowImgHeight-->").size());
        // The second insert lands at the caret the first one left, so the two tags come out in
        // click order.
        QTest::newRow("two inserts in a row")
            << "x" << 1 << 0 << QList<int> { 1, 5 } << "x<!--FerrowFileSize--><!--FerrowCreationDate-->"
            << int(QStringLiteral("x<!--FerrowFileSize--><!--FerrowCreationDate-->").size());
        QTest::newRow("empty line") << "" << 0 << 0 << QList<int> { 4 } << "<!--FerrowFileType-->"
                                    << int(QStringLiteral("<!--FerrowFileType-->").size());
    }
    void insert()
    {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QList<int>, rows);
        QFETCH(QString, expected);
        QFETCH(int, caret);
        ui::ScopedScriptedUi ui;
        Prefs.tmpEditText = text;
        EditTextWin *w = EditTextWin::instance();
        // A zero length means a plain caret position; otherwise a selection is set.
        if (selLength)
            w->EditField1->setSelection(selStart, selLength);
        else
            w->EditField1->setCursorPosition(selStart);
        for (int row : rows) {
            w->PopupMenu1->setCurrentIndex(row);
            QTest::mouseClick(w->InsertButton, Qt::LeftButton);
        }
        QCOMPARE(w->EditField1->text(), expected);
        QCOMPARE(w->EditField1->cursorPosition(), caret);
        QVERIFY(!w->EditField1->hasSelectedText());
        // Inserting only edits the field; Prefs changes only on Save & Close.
        QCOMPARE(Prefs.tmpEditText, text); // nothing handed back before Save & Close
        w->close();
        QTRY_VERIFY(!w->isVisible());
    }

    void saveAndCloseHandsTheTextBack()
    {
        ui::ScopedScriptedUi ui;
        Prefs.tmpEditText = QStringLiteral("line");
        // The caret at 4 is the end of "line", and row 3 inserts the image-width tag there before
        // saving.
        runModal([](EditTextWin *w) {
            w->EditField1->setCursorPosition(4);
            w->PopupMenu1->setCurrentIndex(3);
            w->InsertButton->click();
            w->PushButton1->click();
        });
        QCOMPARE(Prefs.tmpEditText, QStringLiteral("line<!--FerrowImgWidth-->"));

        // Unchanged text comes back the same.
        runModal([](EditTextWin *w) { w->PushButton1->click(); });
        QCOMPARE(Prefs.tmpEditText, QStringLiteral("line<!--FerrowImgWidth-->"));
    }

    void closeLeavesTheTextAlone()
    {
        ui::ScopedScriptedUi ui;
        Prefs.tmpEditText = QStringLiteral("keep me");
        runModal([](EditTextWin *w) {
            w->EditField1->setText(QStringLiteral("edited"));
            // The window stays visible after Escape, so only PushButton2 closes it here, and the
            // edit is discarded.
            QTest::keyClick(w, Qt::Key_Escape); // no cancel button: Escape does nothing
            QVERIFY(w->isVisible());
            w->PushButton2->click();
        });
        QCOMPARE(Prefs.tmpEditText, QStringLiteral("keep me"));
        // The next opening is a fresh window showing the current text.
        EditTextWin *w = EditTextWin::instance();
        QCOMPARE(w->EditField1->text(), QStringLiteral("keep me"));
        // The test does not wait for the close; cleanup() deletes any window that is still left.
        w->close();
    }
};

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TestPicinfoEditText)
#include "test_picinfo_edittext.moc"
