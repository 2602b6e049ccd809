// The text-line pages and the controls around the preview: fields and
// sliders, colour pickers, the copyright sign, the tag editor, custom
// positions, the canvas colour and the transparency mode.

#include "DesignerFixture.h"
#include "designer/FormControls.h"
#include "picinfo/EditTextWin.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// What the user does to a field-and-slider pair.
enum class Gesture { DragSlider, ReturnInField, LeaveField };

// Bright pixels of a column range of a picture: where a white line was drawn.
int brightPixels(const QImage &img, int fromX, int toX)
{
    // Counts pixels whose grey level is above 230 in the half-open column range [fromX, toX),
    // clamped to the image, over every row; a range wholly outside the image gives 0.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = std::max(0, fromX); x < std::min(img.width(), toX); ++x)
            if (qGray(img.pixel(x, y)) > 230)
                ++n;
    return n;
}

} // namespace

// Registering Gesture as a metatype lets a data table column hold it and QFETCH read it back.
Q_DECLARE_METATYPE(Gesture)

class TestDesignerTextPages : public QObject {
    Q_OBJECT
    ui::ScopedScriptedUi scripted;
    // Set in init, and set again after a test closes and reopens the designer, so it points to the
    // instance that is showing.
    watermark *w = nullptr;

    // The pair of a line: its field and slider, and how the slider shows the field.
    struct Pair {
        // The line's number field for rotation or brightness.
        FormTextField *field;
        // The slider shown beside that field, which follows it once a value is confirmed.
        QSlider *slider;
    };
    // Any line number other than 1 picks the line-2 controls. Rotation pairs RotationText with
    // Slider1 or RotationText2 with Slider2; brightness pairs TransField with Slider3 or
    // TransField2 with Slider4.
    Pair pair(int line, bool rotation) const
    {
        if (rotation)
            return line == 1 ? Pair { w->RotationText, w->Slider1 } : Pair { w->RotationText2, w->Slider2 };
        return line == 1 ? Pair { w->TransField, w->Slider3 } : Pair { w->TransField2, w->Slider4 };
    }

private slots:
    void initTestCase()
    {
        App().KCr = QStringLiteral("\r");
        // The scripted clock is pinned to one fixed moment for the whole run, so anything in the
        // designer that reads the time gets the same value in every test.
        scripted->clock = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    }
    void init()
    {
        startUpDesign();
        WaterVars.W1Text = QStringLiteral("Line");
        WaterVars.W1Color = Qt::white;
        WaterVars.W1Transparency = 255;
        WaterVars.W1ScalePop = 0;
        WaterVars.W1Size = 48;
        // The scripted queues are emptied so that messages, colour answers and initial colours
        // cannot leak from one test into the next; with no queued answer a colour dialog ends as
        // cancelled.
        scripted->messages.clear();
        scripted->colorAnswers.clear();
        scripted->colorInitials.clear();
        w = watermark::instance();
        w->show();
        w->activateWindow();
        // Key clicks and focus changes below need an active window, so the test waits for it and
        // fails if it never becomes active.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    void cleanup()
    {
        closeDesigner();
        // Any message the UI raised during the test fails it, with every message joined by '|' in
        // the failure text.
        QVERIFY2(scripted->messages.isEmpty(), qPrintable(scripted->messages.join('|')));
    }

    void fieldsAndSliders_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("rotation");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QString>("input"); // slider value or typed text
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("saved");
        // On a rotation line the slider holds the angle plus 90: slider 0 shows -90, slider 180
        // shows 90, and the field's angle is what gets saved.
        QTest::newRow("rotation slider to its left end") << 1 << true << Gesture::DragSlider << "0"
                                                         << "-90" << 0 << -90;
        QTest::newRow("rotation slider to its right end") << 2 << true << Gesture::DragSlider << "180"
                                                          << "90" << 180 << 90;
        // Typed text is read up to its leading number, so "45abc" becomes 45 and the slider moves
        // to 45 + 90 = 135.
        QTest::newRow("45abc and Return") << 1 << true << Gesture::ReturnInField << "45abc"
                                          << "45" << 135 << 45;
        // An angle beyond the slider's range is clamped: 120 becomes 90, and the slider goes to
        // 180.
        QTest::newRow("rotation beyond the slider") << 2 << true << Gesture::ReturnInField << "120"
                                                    << "90" << 180 << 90;
        // "0.7" is read as 0, which the start slider value 90 already shows, yet leaving the field
        // still renders once.
        QTest::newRow("rotation the slider already shows") << 1 << true << Gesture::LeaveField << "0.7"
                                                           << "0" << 90 << 0;
        // A brightness slider shows the field's value as is, with no offset.
        QTest::newRow("brightness slider released at 200") << 1 << false << Gesture::DragSlider << "200"
                                                           << "200" << 200 << 200;
        // Text with no number counts as 0 once focus leaves the field.
        QTest::newRow("brightness abc when leaving") << 2 << false << Gesture::LeaveField << "abc"
                                                     << "0" << 0 << 0;
        // A negative brightness is raised to 0.
        QTest::newRow("brightness negative") << 1 << false << Gesture::ReturnInField << "-5"
                                             << "0" << 0 << 0;
        QTest::newRow("brightness typed on line 2") << 2 << false << Gesture::ReturnInField << "77"
                                                    << "77" << 77 << 77;
    }

    // Sets a start value on the slider, performs the gesture, then checks the field, the slider,
    // the render count and the saved value.
    void fieldsAndSliders()
    {
        QFETCH(int, line);
        QFETCH(bool, rotation);
        QFETCH(Gesture, gesture);
        QFETCH(QString, input);
        QFETCH(QString, field);
        QFETCH(int, slider);
        QFETCH(int, saved);
        const Pair p = pair(line, rotation);
        // Start from a value the gestures all move away from, except where the slider already shows it.
        if (rotation)
            p.slider->setValue(90);
        else
            p.slider->setValue(10);
        // Counted after the start value is set, so that only the gesture's own render is measured.
        const int renders = w->previewRenders;
        switch (gesture) {
        case Gesture::DragSlider:
            p.slider->setValue(input.toInt());
            break;
        case Gesture::ReturnInField:
            p.field->setFocus();
            p.field->selectAll();
            QTest::keyClicks(p.field, input);
            QCOMPARE(w->previewRenders, renders); // typing alone renders nothing
            QTest::keyClick(p.field, Qt::Key_Return);
            break;
        case Gesture::LeaveField:
            p.field->setFocus();
            p.field->selectAll();
            QTest::keyClicks(p.field, input);
            // Moving focus to the text field leaves the number field, which confirms the typed
            // value as Return would.
            w->WaterField->setFocus();
            break;
        }
        QCOMPARE(p.field->text(), field);
        QCOMPARE(p.slider->value(), slider);
        // Each gesture renders exactly once, whether or not the slider moved.
        QCOMPARE(w->previewRenders, renders + 1);
        w->SaveAllControls();
        const int value = line == 1 ? (rotation ? WaterVars.W1Rotation : WaterVars.W1Transparency)
                                    : (rotation ? WaterVars.W2Rotation : WaterVars.W2Transparency);
        QCOMPARE(value, saved);
    }

    // A typed angle counts as soon as something else renders, even without Return: the BoldBox
    // click renders once with 30, focus stays in the field, the slider has not followed and still
    // shows 90, and Save stores 30 along with the bold choice.
    void typedNumberCountsBeforeItIsConfirmed()
    {
        w->RotationText->setFocus();
        w->RotationText->selectAll();
        QTest::keyClicks(w->RotationText, "30");
        const int renders = w->previewRenders;
        QTest::mouseClick(w->BoldBox, Qt::LeftButton); // takes no focus
        QCOMPARE(w->previewRenders, renders + 1);
        QVERIFY(w->RotationText->hasFocus());
        QCOMPARE(w->Slider1->value(), 90);
        w->SaveAllControls();
        QCOMPARE(WaterVars.W1Rotation, 30);
        QVERIFY(WaterVars.W1Bold);
    }

    // Each change below must render exactly once, even a Return in a rotation field whose value
    // did not change; the change's name becomes the failure text.
    void everyChangeRendersOnce()
    {
        struct Change {
            const char *what;
            std::function<void()> act;
        };
        const QList<Change> changes = {
            { "text", [&] { w->WaterField->setText(QStringLiteral("Lines")); } },
            { "position", [&] { w->PopupMenu2->setCurrentIndex(3); } },
            { "font", [&] { w->FontsPop->setCurrentIndex(w->FontsPop->count() - 1); } },
            { "size", [&] { w->SizePop2->setCurrentIndex(0); } },
            { "italic", [&] { w->ItalicBox2->click(); } },
            { "underline", [&] { w->UnderlineBox->click(); } },
            { "tile", [&] { w->w2TileBox->click(); } },
            { "scale", [&] { w->ScalePop1->setCurrentIndex(4); } },
            { "effect", [&] { w->w2specialPop->setCurrentIndex(2); } },
            { "rotation confirmed unchanged", [&] { QTest::keyClick(w->RotationText, Qt::Key_Return); } },
        };
        for (const Change &c : changes) {
            const int renders = w->previewRenders;
            c.act();
            QVERIFY2(w->previewRenders == renders + 1, c.what);
        }
        // The choices reach the design on Save; the font by its name.
        w->SaveAllControls();
        // The font is saved by its family name, here the last installed family, which the font
        // change picked.
        QCOMPARE(WaterVars.W1FontName, QFontDatabase::families().last());
        QCOMPARE(WaterVars.W2Size, 2);
        // The italic, underline, tile and effect changes all reach the design; the effect at index
        // 2 is stored as w2bevel.
        QVERIFY(WaterVars.W2Italic && WaterVars.W1Underline && WaterVars.w2tile && WaterVars.w2bevel);
        QCOMPARE(WaterVars.W1ScalePop, 4);
    }

    // Both font lists hold one entry per installed family, in the font database's order.
    void fontListsHoldEveryInstalledFont()
    {
        QCOMPARE(w->FontsPop->count(), int(QFontDatabase::families().size()));
        QCOMPARE(w->FontsPop2->count(), int(QFontDatabase::families().size()));
        QCOMPARE(w->FontsPop->itemText(0), QFontDatabase::families().first());
    }

    void colourPickers()
    {
        // The text colour picker starts from the swatch; Cancel keeps its colour and still renders.
        w->Rectangle1->setFillColor(QColor(1, 2, 3));
        int renders = w->previewRenders;
        // No answer is queued, so the dialog ends as cancelled; it was handed the swatch's colour
        // and the title checked below.
        w->ColorButton->click();
        QCOMPARE(w->Rectangle1->FillColor(), QColor(1, 2, 3));
        QCOMPARE(w->previewRenders, renders + 1);
        QCOMPARE(scripted->colorInitials.last(), QColor(1, 2, 3));
        QCOMPARE(scripted->dialogTitles.last(), QStringLiteral("Select a Color"));
        // A click on a swatch opens its picker.
        scripted->colorAnswers.enqueue(QColor(Qt::red));
        // Clicking a swatch opens the same picker, and the queued answer becomes that swatch's
        // fill colour.
        QTest::mouseClick(w->Rectangle1, Qt::LeftButton);
        QCOMPARE(w->Rectangle1->FillColor(), QColor(Qt::red));
        w->TabPanel1->setCurrentIndex(1);
        scripted->colorAnswers.enqueue(QColor(Qt::green));
        QTest::mouseClick(w->RectangleBevel2, Qt::LeftButton);
        QCOMPARE(w->RectangleBevel2->FillColor(), QColor(Qt::green));
        scripted->colorAnswers.enqueue(QColor(Qt::blue));
        QTest::mouseClick(w->Rectangle2, Qt::LeftButton);
        QCOMPARE(w->Rectangle2->FillColor(), QColor(Qt::blue));

        // The canvas colour picker starts from the canvas colour, and Cancel keeps it.
        renders = w->previewRenders;
        // Cancelled again: the dialog starts from the canvas colour, which swatch Rectangle3 also
        // shows.
        w->CanvasColorButton->click();
        QCOMPARE(scripted->colorInitials.last(), QColor(147, 147, 147));
        QCOMPARE(w->Rectangle3->FillColor(), QColor(147, 147, 147));
        scripted->colorAnswers.enqueue(QColor(0, 0, 90));
        w->CanvasColorButton->click();
        QCOMPARE(w->Rectangle3->FillColor(), QColor(0, 0, 90));
        // The chosen canvas colour fills the preview picture itself, checked at pixel (1, 1); the
        // two clicks, one cancelled, render once each.
        QCOMPARE(QColor(w->TempPic->image.pixel(1, 1)), QColor(0, 0, 90));
        QCOMPARE(w->previewRenders, renders + 2);
    }

    void copyrightSignGoesAtTheEnd()
    {
        w->WaterField->setText(QStringLiteral("2026 Ann"));
        // Although the caret is at the start, each click appends one sign at the end, so two
        // clicks add two.
        w->WaterField->setCursorPosition(0);
        w->CopyrightButton1->click();
        w->CopyrightButton1->click();
        QCOMPARE(w->WaterField->text(), QStringLiteral("2026 Ann\u00A9\u00A9"));
        w->BevelButton1->click();
        QCOMPARE(w->WaterField2->text(), WaterVars.W2Text + QStringLiteral("\u00A9"));
    }

    void tagEditorHandsTheTextBack()
    {
        w->WaterField->setText(QStringLiteral("before"));
        // "Save & Close" replaces the text.
        QTimer::singleShot(0, this, [] {
            EditTextWin *editor = EditTextWin::instance();
            editor->EditField1->setText(QStringLiteral("after <!--FerrowFileName-->"));
            editor->PushButton1->click();
        });
        const int renders = w->previewRenders;
        w->PushButton6->click();
        QCOMPARE(w->WaterField->text(), QStringLiteral("after <!--FerrowFileName-->"));
        // Handing the text back renders once.
        QCOMPARE(w->previewRenders, renders + 1);
        // "Close" keeps it.
        QTimer::singleShot(0, this, [] {
            EditTextWin *editor = EditTextWin::instance();
            editor->EditField1->setText(QStringLiteral("thrown away"));
            editor->PushButton2->click();
        });
        w->PushButton7->click();
        QCOMPARE(w->WaterField2->text(), WaterVars.W2Text);
    }

    // The text fields take a line up to 4000 characters, cut after the last
    // whole character that fits, however the text arrives; Save keeps that.
    void longLineTakenUpToItsLimit_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kept");
        // The limit counts UTF-16 units: 3999 letters leave one free, and the emoji's surrogate
        // pair needs two, so it and everything after it are dropped.
        QTest::newRow("design opened")
            << "open" << QString(3999, 'a') + QString::fromUtf8("\U0001F600 tail") << QString(3999, 'a');
        // 5000 plain letters are cut to exactly 4000.
        QTest::newRow("pasted") << "paste" << QString(5000, 'b') << QString(4000, 'b');
        QTest::newRow("pasted, a pair across the limit")
            << "paste" << QString(3999, 'b') + QString::fromUtf8("\U0001F600 tail") << QString(3999, 'b');
        // "e" plus a combining accent is one character of two units; with one unit free the whole
        // pair is left out rather than keeping a bare "e".
        QTest::newRow("tag editor") << "editor" << QString(3999, 'c') + QString::fromUtf8("e\u0301 tail")
                                    << QString(3999, 'c');
        // 3990 + 2 = 3992 units fit, so the accented letter stays whole.
        QTest::newRow("tag editor, within the limit")
            << "editor" << QString(3990, 'd') + QString::fromUtf8("e\u0301")
            << QString(3990, 'd') + QString::fromUtf8("e\u0301");
    }
    // Feeds the long text in by the row's way, then checks the field and what SaveButton1 writes
    // to the design.
    void longLineTakenUpToItsLimit()
    {
        QFETCH(QString, way);
        QFETCH(QString, input);
        QFETCH(QString, kept);
        // Closing and reopening makes the designer load the long text from WaterVars, the way an
        // opened design arrives.
        if (way == "open") {
            closeDesigner();
            WaterVars.W1Text = input;
            w = watermark::instance();
            w->show();
        } else if (way == "paste") {
            w->WaterField->clear();
            // insert() goes through the field's own insertion path rather than setText.
            w->WaterField->insert(input);
        } else {
            // As in tagEditorHandsTheTextBack, the timer runs while the editor is open and hands
            // the text back with Save & Close.
            QTimer::singleShot(0, this, [input] {
                EditTextWin *editor = EditTextWin::instance();
                editor->EditField1->setText(input);
                editor->PushButton1->click();
            });
            w->PushButton6->click();
        }
        QCOMPARE(w->WaterField->text(), kept);
        w->SaveButton1->click();
        QCOMPARE(WaterVars.W1Text, kept);
    }

    // A paste that passes the limit is taken up to the last whole character
    // that fits, wherever it lands; what does not fit at all leaves the field
    // as it was. The characters already in the field stay.
    void pasteKeepsCharactersWhole_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        const QString accented = QString::fromUtf8("e\u0301");
        const QString thumbUpDark = QString::fromUtf8("\U0001F44D\U0001F3FB");
        // 3999 + "e" + accent is 4001 units: the accented letter crosses the limit and goes, and
        // the "BBBB" after it goes too.
        QTest::newRow("Text 1, an accent across the limit")
            << 1 << QString() << 0 << QString(3999, 'A') + accented + "BBBB" << QString(3999, 'A');
        QTest::newRow("Text 2, an accent across the limit")
            << 2 << QString() << 0 << QString(3999, 'A') + accented + "BBBB" << QString(3999, 'A');
        // The thumb and its skin-tone modifier are two surrogate pairs forming one four-unit
        // character; 3998 + 4 passes 4000, so none of it is kept, not even the bare thumb that
        // would fit.
        QTest::newRow("an emoji's skin tone across the limit")
            << 1 << QString() << 0 << QString(3998, 'c') + thumbUpDark + "tail" << QString(3998, 'c');
        // With the caret at 3990 of 3992, 8 units are free: the 7 b's fit, the accented letter
        // needs 2 with only 1 left, so it and the "x" go, and the held "zz" stays after the b's.
        QTest::newRow("into the middle, an accent across the limit")
            << 1 << QString(3990, 'a') + "zz" << 3990 << QString(7, 'b') + accented + "x"
            << QString(3990, 'a') + QString(7, 'b') + "zz";
        // A lone combining accent would join the field's last "e" into a longer character the full
        // field has no room for, so nothing changes.
        QTest::newRow("an accent after the last letter of a full field")
            << 2 << QString(3999, 'a') + "e" << 4000 << QString::fromUtf8("\u0301")
            << QString(3999, 'a') + "e";
        // A full field takes nothing, wherever the caret is.
        QTest::newRow("a letter into the middle of a full field")
            << 1 << QString(4000, 'a') << 10 << "x" << QString(4000, 'a');
    }
    void pasteKeepsCharactersWhole()
    {
        QFETCH(int, line);
        QFETCH(QString, held);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        FormTextField *field = line == 1 ? w->WaterField : w->WaterField2;
        field->setText(held);
        field->setCursorPosition(cursor);
        // The paste goes through the clipboard and the platform Paste shortcut, so the field's own
        // paste handling is what runs.
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(field, QKeySequence::Paste);
        QCOMPARE(field->text(), kept);
        w->SaveButton1->click();
        QCOMPARE(line == 1 ? WaterVars.W1Text : WaterVars.W2Text, kept);
    }

    // Whatever puts text into a line's field keeps the line's limit as a paste
    // does: what does not fit whole is left out or cut after the last whole
    // character, the field's own characters stay, and Save writes a line that a
    // setup text gives back unchanged.
    void insertionsKeepTheLineLimit_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("cursor"); // -1: at the end
        QTest::addColumn<QString>("inserted"); // typed, composed, dropped, or set after held
        QTest::addColumn<QString>("kept");
        const QString full(4000, 'A');
        const QString oneFree(3999, 'A');
        // A full line whose two halves differ, so that a lost tail shows.
        const QString halves = QString(2000, 'A') + QString(2000, 'Z');
        const QString sign = QString::fromUtf8("\u00A9");
        const QString accented = QString::fromUtf8("e\u0301");
        // The tag of the editor's first row; where space is short only its first units are
        // expected.
        const QString tag = EditTextWin::tagForRow(0);

        // The sign is one unit; a full field takes none, wherever the caret is.
        QTest::newRow("copyright, Text 1 full") << "copyright" << 1 << full << -1 << QString() << full;
        QTest::newRow("copyright, Text 2 full, caret at the start")
            << "copyright" << 2 << full << 0 << QString() << full;
        // 3998 + 2 = 4000 units, already full, so no sign is added.
        QTest::newRow("copyright, full, ending in an accented letter")
            << "copyright" << 1 << QString(3998, 'A') + accented << -1 << QString()
            << QString(3998, 'A') + accented;
        // One free unit takes exactly the sign.
        QTest::newRow("copyright, Text 2, one free")
            << "copyright" << 2 << oneFree << -1 << QString() << oneFree + sign;
        // A tag into a full field with the caret between the halves inserts nothing and loses
        // neither half.
        QTest::newRow("tag picker, Text 1 full, caret inside")
            << "tag" << 1 << halves << 2000 << QString() << halves;
        QTest::newRow("tag picker, Text 2 full, caret at the end")
            << "tag" << 2 << halves << -1 << QString() << halves;
        // 3995 units leave five free, so the tag's first five units go in at the caret at 2000,
        // and the 1995 units after the caret follow them.
        QTest::newRow("tag picker, Text 1, five free, caret inside")
            << "tag" << 1 << halves.left(3995) << 2000 << QString()
            << halves.left(2000) + tag.left(5) + halves.mid(2000, 1995);
        // One free unit before the accented letter: the tag's first unit goes in before it, and
        // the accented letter at the end stays whole.
        QTest::newRow("tag picker, Text 2, one free before an accented letter")
            << "tag" << 2 << QString(3997, 'A') + accented << 3997 << QString()
            << QString(3997, 'A') + tag.left(1) + accented;
        QTest::newRow("typed, Text 1 full, caret inside") << "typed" << 1 << full << 10 << "x" << full;
        // One free unit takes the "A" of "AB" and drops the "B", filling the field to 4000.
        QTest::newRow("typed, Text 2, one free") << "typed" << 2 << oneFree << -1 << "AB" << full;
        // An input-method commit of a two-unit accented letter into one free unit is dropped
        // whole; with two free units it fits.
        QTest::newRow("composed, Text 2, one free, an accented letter")
            << "composed" << 2 << oneFree << -1 << accented << oneFree;
        QTest::newRow("composed, Text 1, two free, an accented letter")
            << "composed" << 1 << QString(3998, 'A') << -1 << accented << QString(3998, 'A') + accented;
        QTest::newRow("dropped, Text 1 full") << "dropped" << 1 << full << -1 << "xyz" << full;
        // A drop of "AAB" into two free units keeps "AA".
        QTest::newRow("dropped, Text 1, two free")
            << "dropped" << 1 << QString(3998, 'A') << -1 << "AAB" << full;
        QTest::newRow("dropped, Text 2, one free, an accented letter")
            << "dropped" << 2 << oneFree << -1 << accented << oneFree;
        QTest::newRow("set by code, Text 1 full, a letter more") << "set" << 1 << full << -1 << "x" << full;
        QTest::newRow("set by code, Text 2, one free, an accented letter")
            << "set" << 2 << oneFree << -1 << accented << oneFree;
        // 3998 plus the two-unit emoji is exactly 4000, so the emoji stays while the space and
        // "tail" go.
        QTest::newRow("set by code, Text 1, two free, an emoji and more")
            << "set" << 1 << QString(3998, 'A') << -1 << QString::fromUtf8("\U0001F600 tail")
            << QString(3998, 'A') + QString::fromUtf8("\U0001F600");
        // Two regional indicators form one flag of four units; 3998 + 4 passes the limit, so the
        // flag is left out whole.
        QTest::newRow("set by code, Text 2, a flag across the limit")
            << "set" << 2 << QString(3998, 'A') << -1 << QString::fromUtf8("\U0001F1E9\U0001F1EA")
            << QString(3998, 'A');
        // Man, joiner and woman form one character of five units; 3996 + 5 = 4001, one over, so
        // all of it is left out.
        QTest::newRow("set by code, Text 1, a family across the limit")
            << "set" << 1 << QString(3996, 'A') << -1 << QString::fromUtf8("\U0001F468\u200D\U0001F469")
            << QString(3996, 'A');
        // After undo and redo the sign is back exactly once, and the field is at the limit.
        QTest::newRow("copyright undone and redone, one free")
            << "undo" << 1 << oneFree << -1 << QString() << oneFree + sign;
    }
    // Puts the held text in, inserts by the row's way, then checks the field, the saved line and
    // its setup-text round trip.
    void insertionsKeepTheLineLimit()
    {
        QFETCH(QString, way);
        QFETCH(int, line);
        QFETCH(QString, held);
        QFETCH(int, cursor);
        QFETCH(QString, inserted);
        QFETCH(QString, kept);
        FormTextField *field = line == 1 ? w->WaterField : w->WaterField2;
        QToolButton *copyright = line == 1 ? w->CopyrightButton1 : w->BevelButton1;
        field->setText(held);
        QCOMPARE(field->text(), held);
        // A cursor of -1 puts the caret at the end of the held text.
        const int at = cursor < 0 ? int(held.size()) : cursor;
        field->setCursorPosition(at);
        if (way == "copyright") {
            copyright->click();
        } else if (way == "tag") {
            // The editor's caret goes to the same offset as the field's, the first tag is inserted
            // there, and Save & Close hands the text back, all while the editor is open.
            QTimer::singleShot(0, this, [at] {
                EditTextWin *editor = EditTextWin::instance();
                editor->EditField1->setCursorPosition(at);
                editor->PopupMenu1->setCurrentIndex(0);
                editor->InsertButton->click();
                editor->PushButton1->click();
            });
            (line == 1 ? w->PushButton6 : w->PushButton7)->click();
        } else if (way == "set") {
            field->setText(held + inserted);
        } else if (way == "typed") {
            field->setFocus();
            QTest::keyClicks(field, inserted);
        } else if (way == "composed") {
            // An input-method commit event, the path a composed character takes, rather than a key
            // press.
            QInputMethodEvent commit;
            commit.setCommitString(inserted);
            QCoreApplication::sendEvent(field, &commit);
        } else if (way == "dropped") {
            QMimeData data;
            data.setText(inserted);
            // A drag enters and drops at the middle of the field; the drop must be accepted, so
            // the row really exercises the field's drop handling.
            const QPoint spot(field->width() / 2, field->height() / 2);
            QDragEnterEvent enter(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(field, &enter);
            QDropEvent drop(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(field, &drop);
            QVERIFY(drop.isAccepted());
        } else {
            copyright->click();
            QTest::keySequence(field, QKeySequence::Undo);
            QTest::keySequence(field, QKeySequence::Redo);
        }
        // Sizes are compared first, so a length mismatch reports two numbers rather than two
        // strings thousands of units long.
        QCOMPARE(field->text().size(), kept.size());
        QCOMPARE(field->text(), kept);
        if (way == "set") {
            // A setup text reader cuts the same text where the field does.
            WaterVarsModule given;
            given.W1Text = held + inserted;
            WaterVarsModule read;
            read.LoadFromStringXML(given.CreateSaveSettingXML());
            QCOMPARE(read.W1Text, kept);
        }
        w->SaveButton1->click();
        const QString saved = line == 1 ? WaterVars.W1Text : WaterVars.W2Text;
        QCOMPARE(saved, kept);
        // The saved line, written to setup text and read back, comes back unchanged.
        WaterVarsModule readBack;
        readBack.LoadFromStringXML(WaterVars.CreateSaveSettingXML());
        QCOMPARE(line == 1 ? readBack.W1Text : readBack.W2Text, saved);
    }

    void customPositions()
    {
        // Ticking the box enables the fields and renders nothing.
        QVERIFY(!w->Text1X->isEnabled() && !w->CustomBox1text1->isEnabled());
        int renders = w->previewRenders;
        w->CustomBox1->click();
        QVERIFY(w->Text1X->isEnabled() && w->Text1Y->isEnabled() && w->CustomBox1text->isEnabled());
        QCOMPARE(w->previewRenders, renders);
        // 50 and Return: the line is drawn around x 50, and the key reaches the field.
        w->Text1X->setFocus();
        w->Text1X->selectAll();
        QTest::keyClicks(w->Text1X, "50abc");
        // "50abc" is read as 50; Return renders once and rewrites the field to "50".
        QTest::keyClick(w->Text1X, Qt::Key_Return);
        QCOMPARE(w->previewRenders, renders + 1);
        QCOMPARE(w->Text1X->text(), QStringLiteral("50"));
        const QImage drawn = w->TempPic->image;
        QVERIFY(brightPixels(drawn, 0, 100) > 50);
        QVERIFY(brightPixels(drawn, 150, 400) == 0);
        // Cleared: the fields show the grid position at every render.
        w->CustomBox1->click();
        QVERIFY(!w->Text1X->isEnabled());
        // The text change is there only to cause a render, which writes the grid position, 200,
        // into Text1X.
        w->WaterField->setText(QStringLiteral("Lines"));
        QCOMPARE(w->Text1X->text(), QStringLiteral("200"));
        // Line 2 with a text that holds no number counts as 0.
        w->CustomBox2->click();
        w->Text2Y->setText(QStringLiteral("abc"));
        // Focus passes through Text2Y to the text field, so Text2Y is left and its "abc" is
        // rewritten as 0.
        w->Text2Y->setFocus();
        w->WaterField->setFocus();
        QCOMPARE(w->Text2Y->text(), QStringLiteral("0"));
        w->SaveAllControls();
        QVERIFY(WaterVars.W2Custom && !WaterVars.W1Custom);
        QCOMPARE(WaterVars.W2PicY, QStringLiteral("0"));
    }

    void transparencyModeButtons()
    {
        int renders = w->previewRenders;
        // RadioButton3 renders once and disables both lines' colour swatches and buttons, while
        // the bevel swatch stays enabled; both slider labels then read as transparency.
        w->RadioButton3->click();
        QCOMPARE(w->previewRenders, renders + 1);
        for (QWidget *c : { static_cast<QWidget *>(w->Rectangle1), static_cast<QWidget *>(w->Rectangle2),
                 static_cast<QWidget *>(w->ColorButton), static_cast<QWidget *>(w->ColorButton2) })
            QVERIFY(!c->isEnabled());
        QVERIFY(w->RectangleBevel1->isEnabled());
        QCOMPARE(w->TransTextField->text(), QStringLiteral("Transparency : "));
        QCOMPARE(w->TransText2Field->text(), QStringLiteral("Transparency : "));
        w->RadioButton4->click();
        QCOMPARE(w->previewRenders, renders + 2);
        QVERIFY(w->ColorButton2->isEnabled() && w->Rectangle1->isEnabled());
        QCOMPARE(w->TransTextField->text(), QStringLiteral("Brightness : "));
        w->SaveAllControls();
        QVERIFY(!WaterVars.W1Type);
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDesignerTextPages)
#include "test_designer_textpages.moc"
