// The designer window as a whole: opening and its one render, what the
// preview leaves in the design, the load-then-save round trip, Save, Cancel,
// the close key and resizing.

#include "DesignerFixture.h"
#include "designer/FormControls.h"
#include "picinfo/EditTextWin.h"
#include "platform/ui/TextNum.h"
#include "wmengine/SetupPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {

// A design change applied on top of the start-up design.
using DesignChange = std::function<void()>;

// The setup text of the current design without the elements that the designer
// rewrites from its render: the position texts of a line or picture that has
// no custom position show where the render put it.
QStringList comparableSetupText()
{
    // The comparison works on the whole serialized design, so a round trip that changes any stored
    // element shows up, not only the fields a test names.
    QString text = WaterVars.CreateSaveSettingXML();
    auto drop = [&](const QString &name) {
        // The pattern takes one element with no nested tag plus the carriage return after it, so
        // the whole entry goes rather than leaving an empty line; for example
        // "<W1PicX>200</W1PicX>\r" is removed entirely.
        const QRegularExpression element(
            QStringLiteral("<%1>[^<]*</%1>\\r?").arg(name), QRegularExpression::CaseInsensitiveOption);
        text.remove(element);
    };
    // Positions are dropped only when the custom flag is off; a custom position is the user's own
    // text and must come back unchanged.
    if (!WaterVars.W1Custom) {
        drop(QStringLiteral("W1PicX"));
        drop(QStringLiteral("W1PicY"));
    }
    if (!WaterVars.W2Custom) {
        drop(QStringLiteral("W2PicX"));
        drop(QStringLiteral("W2PicY"));
    }
    if (!WaterVars.WICustom) {
        drop(QStringLiteral("WIPicX"));
        drop(QStringLiteral("WIPicY"));
    }
    // Splitting at carriage returns turns a failed QCOMPARE into a list difference that points at
    // the differing entries instead of one long string.
    return text.split(QLatin1Char('\r'));
}

// A font family that is installed and is not at row 0 of the font lists.
QString secondFont()
{
    // Taking row 1 lets a font-loading step that wrongly falls back to row 0 show up in a test.
    const QStringList families = QFontDatabase::families();
    // With a single family it returns that one; with none, QStringList::value gives an empty
    // string instead of reading past the end.
    return families.size() > 1 ? families.at(1) : families.value(0);
}

} // namespace

// Registering the function type lets addColumn and QFETCH carry one design change per data row.
Q_DECLARE_METATYPE(DesignChange)

class TestDesigner : public QObject {
    Q_OBJECT
    ui::ScopedScriptedUi scripted;
    // Holds the pictures the tests write; it lives as long as the test object, so data-row lambdas
    // may capture paths inside it.
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // Fixes the application's line-break and path-break strings, so the serialized text has
        // the same separators on every platform.
        App().KCr = QStringLiteral("\r");
        App().kBreak = QStringLiteral("/");
        // The scripted clock fixes "now", so dates the designer fills in at opening can be
        // compared exactly.
        scripted->clock = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    }
    void init()
    {
        // Runs before every test function and every data row, so each starts from the same
        // start-up design.
        startUpDesign();
        // Non-empty dates keep the opening from stamping them with the clock;
        // emptyDatesAreFilledInTheDesign clears them to test that filling.
        WaterVars.nonvisual_created = QStringLiteral("2020-01-01 00:00:00");
        WaterVars.nonvisual_modified = QStringLiteral("2020-01-02 00:00:00");
        // The scripted queues are shared, so they are emptied here and each test sees only its own
        // messages and colour answers.
        scripted->messages.clear();
        scripted->colorAnswers.clear();
        scripted->colorInitials.clear();
    }
    // Closing after each test makes the next instance() call build a fresh window from the current
    // design.
    void cleanup() { closeDesigner(); }

    void opensWithOneRenderOnTheGreyCanvas()
    {
        WaterVars.W1Text = QStringLiteral("Proof");
        const QString before = WaterVars.CreateSaveSettingXML();
        watermark *w = watermark::instance();
        // The opening draws the preview exactly once; a second render at opening would fail here.
        QCOMPARE(w->previewRenders, 1);
        QVERIFY(!w->WindowOpening);
        QCOMPARE(w->PagePanel1->currentIndex(), 1);
        QCOMPARE(w->TabPanel1->currentIndex(), 0);
        QCOMPARE(w->windowTitle(), QStringLiteral("WaterMark Configuration"));
        QCOMPARE(w->Canvas1->size(), QSize(400, 200));
        QCOMPARE(w->CanvasX->text(), QStringLiteral("400"));
        QCOMPARE(w->CanvasY->text(), QStringLiteral("200"));
        // The canvas background is this grey; pixel (2,2) lies in the corner, away from the
        // centred line, so it must show the same grey.
        QCOMPARE(w->Rectangle3->FillColor(), QColor(147, 147, 147));
        QVERIFY(w->TempPic);
        QCOMPARE(w->TempPic->image.size(), QSize(400, 200));
        QCOMPARE(QColor(w->TempPic->image.pixel(2, 2)), QColor(147, 147, 147));
        // The preview copies the controls in and puts the design back.
        QCOMPARE(WaterVars.CreateSaveSettingXML(), before);
        // The line's centre is shown in its fields: "Middle Center" of 400 x 200.
        QCOMPARE(w->Text1X->text(), QStringLiteral("200"));
        // The position field is disabled because the line has no custom position;
        // loadingRendersOnceAndTheLoadSetsTheCanvasBack shows it enabled once W1Custom is set.
        QVERIFY(!w->Text1X->isEnabled());
        // No picture path is set, so the opening has nothing to report.
        QVERIFY(scripted->messages.isEmpty());
        // Opening again gives the same window.
        QCOMPARE(watermark::instance(), w);
    }

    void emptyDatesAreFilledInTheDesign()
    {
        // Both dates are cleared so the opening must fill them from the scripted clock.
        WaterVars.nonvisual_created.clear();
        WaterVars.nonvisual_modified.clear();
        watermark *w = watermark::instance();
        QCOMPARE(WaterVars.nonvisual_created, QStringLiteral("2026-03-04 05:06:07"));
        QCOMPARE(WaterVars.nonvisual_modified, QStringLiteral("2026-03-04 05:06:07"));
        QCOMPARE(w->fNonvisual_created->text(), QStringLiteral("2026-03-04 05:06:07"));
        // Cancel keeps the filled dates, because they were written into the design at opening and
        // not by Save.
        w->CancelButton1->click();
        QCOMPARE(WaterVars.nonvisual_created, QStringLiteral("2026-03-04 05:06:07"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<DesignChange>("change");
        // The unchanged start-up design must survive a load and a save exactly.
        QTest::newRow("start-up design") << DesignChange([] {});
        // From the checks below, a rotation of 45 puts the slider at 135 and 120 pins it at 180,
        // so 120 and -400 lie past its ends; Save must keep the design's value, not the slider's.
        QTest::newRow("rotation and brightness outside the sliders") << DesignChange([] {
            WaterVars.W1Text = QStringLiteral("Line one");
            WaterVars.W1Rotation = 120;
            WaterVars.W1Transparency = 300;
            WaterVars.W2Rotation = -400;
            WaterVars.W2Transparency = -5;
        });
        QTest::newRow("transparency mode, effects, tiles") << DesignChange([] {
            WaterVars.W1Type = true;
            WaterVars.W1Emboss = true;
            WaterVars.w2bevel = true;
            WaterVars.w1BevelColor = QColor(10, 20, 30);
            WaterVars.w2bevelcolor = QColor(200, 100, 0);
            WaterVars.w1tile = true;
            WaterVars.witile = true;
            WaterVars.W2Text = QStringLiteral("two");
        });
        // Scale flags are set apart from their popup rows (3 with scaling off, 0 with it on), so
        // each must be stored on its own.
        QTest::newRow("shadow, brightness mode, scale flags kept") << DesignChange([] {
            WaterVars.W1Type = false;
            WaterVars.w1Shadow = true;
            WaterVars.w2Shadow = true;
            WaterVars.W1Scale = false;
            WaterVars.W1ScalePop = 3;
            WaterVars.W2Scale = true;
            WaterVars.W2ScalePop = 0;
        });
        // The font index rows do not match the named family, and 400 is a size far above the usual
        // list; the names and sizes must come back as stored.
        QTest::newRow("installed font at another row, listed size") << DesignChange([] {
            WaterVars.W1FontName = secondFont();
            WaterVars.W1Font = 0;
            WaterVars.W1Size = 48;
            WaterVars.W1SizeList = 2;
            WaterVars.W2FontName = secondFont();
            WaterVars.W2Font = 1;
            WaterVars.W2Size = 400;
            WaterVars.W2SizeList = 27;
        });
        // Families that are not installed and a size with no list row cannot be shown by the
        // combos; Save must keep the stored names and sizes, and the out-of-range row 100000 must
        // not break the load.
        QTest::newRow("font not installed, size without a row") << DesignChange([] {
            WaterVars.W1FontName = QStringLiteral("No Such Font Family 9");
            WaterVars.W1Font = 1;
            WaterVars.W1Size = 30;
            WaterVars.W1SizeList = 6;
            WaterVars.W2FontName = QStringLiteral("Another Missing Font");
            WaterVars.W2Font = 100000;
            WaterVars.W2Size = 0;
            WaterVars.W2SizeList = 40;
        });
        // Custom positions keep their texts through comparableSetupText, so negative and
        // off-canvas values are compared as typed.
        QTest::newRow("custom positions, styles, colours") << DesignChange([] {
            WaterVars.W1Text = QStringLiteral("custom");
            WaterVars.W1Custom = true;
            WaterVars.W1PicX = QStringLiteral("50");
            WaterVars.W1PicY = QStringLiteral("-7");
            WaterVars.W2Custom = true;
            WaterVars.W2PicX = QStringLiteral("3000");
            WaterVars.W2PicY = QStringLiteral("0");
            WaterVars.W1Bold = WaterVars.W1Italic = WaterVars.W1Underline = true;
            WaterVars.W2Italic = true;
            WaterVars.W1Color = QColor(1, 2, 3);
            WaterVars.W2Color = QColor(250, 251, 252);
            WaterVars.W1Position = 8;
            WaterVars.W2Position = 0;
        });
        // The picture path does not exist, so roundTrip expects exactly one message; the two-line
        // comment checks that line breaks survive the round trip.
        QTest::newRow("picture, borders, non-visual, frames") << DesignChange([] {
            WaterVars.WiPath = QStringLiteral("/nowhere/logo.png");
            WaterVars.WIposition = 6;
            WaterVars.WiScale = true;
            WaterVars.WiScalePop = 2;
            WaterVars.WICustom = true;
            WaterVars.WIPicX = QStringLiteral("12");
            WaterVars.WIPicY = QStringLiteral("34");
            WaterVars.BorderTop = true;
            WaterVars.BorderBottom = true;
            WaterVars.BorderTopColor = QColor(0, 255, 0);
            WaterVars.BorderLeftHeight = 77;
            WaterVars.nonvisual_only = true;
            WaterVars.nonvisual_commentbox = true;
            WaterVars.nonvisual_comment = QStringLiteral("two\nlines");
            WaterVars.nonvisual_createdbox = true;
            WaterVars.ShowFrame = true;
            FrameVars.Frame_Type = 1;
            FrameVars.Frame_border_width = 7;
            FrameVars.Matte_width = 0;
            FrameVars.Frame_transparency = 40;
            FrameVars.Frame_border_color = QColor(9, 8, 7);
            FrameVars.Matte_color = QColor(70, 80, 90);
            FrameVars.single_image_scaleup = true;
        });
        // Values the frame code draws but the sliders cannot show.
        QTest::newRow("frame values beyond the sliders") << DesignChange([] {
            WaterVars.ShowFrame = true;
            FrameVars.Frame_border_width = 300;
            FrameVars.Matte_width = 400;
            FrameVars.Frame_transparency = 150;
        });
        // The widest frame with a negative transparency checks both ends of the stored range.
        QTest::newRow("widest frame, negative transparency") << DesignChange([] {
            FrameVars.Frame_border_width = 2000;
            FrameVars.Matte_width = 251;
            FrameVars.Frame_transparency = -1;
        });
    }

    void roundTrip()
    {
        QFETCH(DesignChange, change);
        // The change runs after init's start-up design, so each row differs from it only by what
        // it sets.
        change();
        // Taken before opening, so anything the opening or Save adds to the design makes the
        // comparison fail.
        const QStringList loaded = comparableSetupText();
        // A picture path without a readable picture is reported once, at opening.
        const int notes = UnreadablePictures(WaterVars, FrameVars).isEmpty() ? 0 : 1;
        watermark *w = watermark::instance();
        // Save copies the controls into the design and closes the window.
        w->SaveButton1->click();
        // The window is deleted through a posted deferred delete, so those events are delivered
        // here before checking that no window remains.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watermark::existing());
        QCOMPARE(comparableSetupText(), loaded);
        // Joining the messages into the failure text shows what was reported when the count is
        // wrong.
        QVERIFY2(scripted->messages.size() == notes, qPrintable(scripted->messages.join('|')));
    }

    // Opening the designer and closing it with Cancel leaves the whole design,
    // the frame included, as it was: the opening preview writes nothing into it.
    void openAndCancelLeaveTheDesign_data()
    {
        QTest::addColumn<DesignChange>("change");
        QTest::newRow("start-up design") << DesignChange([] {});
        QTest::newRow("frame beyond the sliders, shown") << DesignChange([] {
            WaterVars.ShowFrame = true;
            FrameVars.Frame_border_width = 300;
            FrameVars.Matte_width = 400;
            FrameVars.Frame_transparency = 150;
        });
        QTest::newRow("frame beyond the sliders, not shown") << DesignChange([] {
            FrameVars.Frame_border_width = 1000;
            FrameVars.Matte_width = 2000;
            FrameVars.Frame_transparency = 101;
        });
        // The path is captured by value because the lambda runs later, inside the test function;
        // dir outlives it as a member.
        QTest::newRow("scaled image frame") << DesignChange([green = dir.filePath("green.png")] {
            WaterVars.ShowFrame = true;
            FrameVars.Frame_Type = 1;
            FrameVars.single_image_scaleup = true;
            // Inside a void lambda, a failing QVERIFY records the failure and returns from the
            // lambda only.
            QVERIFY(NewPicture(30, 30, Qt::green)->image.save(green));
            // The frame path is set by its setting name, in the same way a stored setup sets it.
            WaterVars.CreateLoadSettingXML(QStringLiteral("FM.Single_image_frame_path"), green);
        });
    }
    void openAndCancelLeaveTheDesign()
    {
        QFETCH(DesignChange, change);
        change();
        const QString before = WaterVars.CreateSaveSettingXML();
        const FrameVarsModule frameBefore = FrameVars;
        // The frame picture and its path are checked on their own, beside the setup text of the
        // design.
        auto frameKept = [&] {
            return FrameVars.Single_image_frame == frameBefore.Single_image_frame
                && FrameVars.Single_image_frame_path.AbsolutePath()
                == frameBefore.Single_image_frame_path.AbsolutePath();
        };
        watermark *w = watermark::instance();
        // Opening alone must write nothing into the design, including values the sliders cannot
        // show.
        QCOMPARE(WaterVars.CreateSaveSettingXML(), before);
        QVERIFY(frameKept());
        // The labels show the design's values, also where the slider shows its end.
        QCOMPARE(w->bWidthSliderText->text(), Str(frameBefore.Frame_border_width));
        QCOMPARE(w->MatteWidthSliderText->text(), Str(frameBefore.Matte_width));
        QCOMPARE(w->bTransSliderText->text(), Str(frameBefore.Frame_transparency));
        // A further render after opening must also leave the design alone.
        w->updatecanvas();
        w->CancelButton1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watermark::existing());
        QCOMPARE(WaterVars.CreateSaveSettingXML(), before);
        QVERIFY(frameKept());
        QVERIFY(scripted->messages.isEmpty());
    }

    // A picture the designer was opened with that is deleted or damaged before
    // the next opening is read as it is then: the preview draws none and the
    // opening reports it, as on a fresh start.
    void picturesAreReadAtEveryOpening_data()
    {
        // A single path serves both cases; the flags pick which setting points at it and how it is
        // spoiled.
        QTest::addColumn<bool>("frame"); // the frame picture, else the watermark picture
        QTest::addColumn<bool>("deleted"); // else overwritten with what is no picture
        QTest::newRow("watermark picture deleted") << false << true;
        QTest::newRow("watermark picture damaged") << false << false;
        QTest::newRow("frame picture deleted") << true << true;
        QTest::newRow("frame picture damaged") << true << false;
    }
    void picturesAreReadAtEveryOpening()
    {
        QFETCH(bool, frame);
        QFETCH(bool, deleted);
        const QString path = dir.filePath("picture.png");
        // A 40 x 40 red square, red through and through, so any pixel of it drawn on the canvas
        // reads as pure red.
        QVERIFY(NewPicture(40, 40, Qt::red)->image.save(path));
        // A red square in the middle of the canvas, or a red frame 10 pixels wide.
        if (frame) {
            WaterVars.ShowFrame = true;
            FrameVars.Frame_Type = 1;
            FrameVars.single_image_scaleup = true;
            FrameVars.Frame_border_width = 10;
            FrameVars.Matte_width = 0;
        }
        // Position 4 puts the picture in the middle of the canvas, where the probe for the
        // watermark case looks.
        WaterVars.WIposition = 4;
        WaterVars.CreateLoadSettingXML(
            frame ? QStringLiteral("FM.Single_image_frame_path") : QStringLiteral("WiPath"), path);
        // (3, 100) lies inside a 10-pixel frame on the left edge at mid-height; (200, 100) is the
        // centre of the 400 x 200 canvas.
        const QPoint probe = frame ? QPoint(3, 100) : QPoint(200, 100);
        // Each call opens the designer afresh after closeDesigner, so it reads the picture as that
        // opening finds it.
        auto shown = [&] { return QColor(watermark::instance()->Canvas1->grab().toImage().pixel(probe)); };

        QCOMPARE(shown(), QColor(Qt::red));
        QVERIFY2(scripted->messages.isEmpty(), qPrintable(scripted->messages.join('|')));
        closeDesigner();
        // An unchanged file is not decoded again.
        const long long decodes = wm::SetupPictureDecodes();
        QCOMPARE(shown(), QColor(Qt::red));
        closeDesigner();
        QCOMPARE(wm::SetupPictureDecodes(), decodes);
        if (deleted) {
            QVERIFY(QFile::remove(path));
        } else {
            QFile damaged(path);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(damaged.write("this is no picture") > 0);
        }
        // Plain canvas grey means nothing was drawn from the spoiled file.
        QCOMPARE(shown(), QColor(147, 147, 147));
        // Exactly one message, ending in the file's path, is the report the opening gives.
        QCOMPARE(scripted->messages.size(), 1);
        QVERIFY2(scripted->messages[0].endsWith(path), qPrintable(scripted->messages[0]));
        // The design drops the picture it can no longer read.
        QVERIFY(frame ? !FrameVars.Single_image_frame : !WaterVars.WIpicture);
    }

    // A value beyond its slider survives a Save until the user moves the slider.
    void movedFrameSliderSavesItsValue()
    {
        // All three values lie beyond their sliders.
        FrameVars.Frame_border_width = 300;
        FrameVars.Matte_width = 400;
        FrameVars.Frame_transparency = 150;
        watermark *w = watermark::instance();
        // The width slider stands at its end, 250, while the design holds 300.
        QCOMPARE(w->bWidthSlider1->value(), 250);
        w->MatteWidthSlider11->setValue(40);
        QCOMPARE(w->MatteWidthSliderText->text(), QStringLiteral("40"));
        // QSlider emits no change when given the value it already has, so the width counts as
        // unmoved and 300 must be kept.
        w->bWidthSlider1->setValue(250); // where it stands already: not moved
        w->SaveButton1->click();
        QCOMPARE(FrameVars.Matte_width, 40);
        QCOMPARE(FrameVars.Frame_border_width, 300);
        QCOMPARE(FrameVars.Frame_transparency, 150);

        // Save closed the window, so a new one opens and loads the values saved above.
        w = watermark::instance();
        w->bTransSlider->setValue(60);
        w->bWidthSlider1->setValue(200);
        w->SaveButton1->click();
        QCOMPARE(FrameVars.Frame_transparency, 60);
        QCOMPARE(FrameVars.Frame_border_width, 200);
        // The matte width saved in the first round stays at 40 because its slider was not moved
        // this time.
        QCOMPARE(FrameVars.Matte_width, 40);
    }

    void loadShowsOneEffectAndTheStoredRows()
    {
        watermark *w = watermark::instance();
        // Popup and tile box are set away from the design first, so the checks prove that
        // LoadControls overwrites them.
        w->w1specialPop->setCurrentIndex(2);
        w->w1TileBox->setChecked(true);
        // Shadow and emboss are both set, while the popup can show only one effect.
        WaterVars.w1Shadow = true;
        WaterVars.W1Emboss = true;
        WaterVars.W1Rotation = 120;
        WaterVars.W1FontName = secondFont();
        WaterVars.W1Size = 30;
        WaterVars.W1SizeList = 4;
        WaterVars.w2bevel = false;
        w->LoadControls();
        // With both set, the popup shows Emboss.
        QCOMPARE(w->w1specialPop->currentText(), QStringLiteral("Emboss"));
        QCOMPARE(w->w2specialPop->currentText(), QStringLiteral("None"));
        QVERIFY(!w->w1TileBox->isChecked());
        QCOMPARE(w->RotationText->text(), QStringLiteral("120"));
        // A rotation of 120 pins the slider at its end, 180, while the text field keeps 120.
        QCOMPARE(w->Slider1->value(), 180);
        QCOMPARE(w->FontsPop->currentText(), secondFont());
        QCOMPARE(w->SizePop->currentText(), QStringLiteral("10")); // row 4: 30 has no row
        w->SaveAllControls();
        // Saving with the popup on Emboss clears shadow and bevel, so only one effect remains.
        QVERIFY(!WaterVars.w1Shadow && WaterVars.W1Emboss && !WaterVars.W1Bevel);
        QCOMPARE(WaterVars.W1Rotation, 120);
        // The size combo shows row 4, but the size was not picked in the window, so the stored 30
        // is kept.
        QCOMPARE(WaterVars.W1Size, 30);
        // Picking a size in the window does change it.
        w->SizePop->setCurrentIndex(w->SizePop->findText(QStringLiteral("72")));
        w->SaveAllControls();
        // Picking "72" stores both the size and its list row, 17.
        QCOMPARE(WaterVars.W1Size, 72);
        QCOMPARE(WaterVars.W1SizeList, 17);
    }

    void loadingRendersOnceAndTheLoadSetsTheCanvasBack()
    {
        watermark *w = watermark::instance();
        w->show();
        // Calling Event_Resized applies the layout right away instead of waiting for the window to
        // settle; at 700 x 600 the canvas grows to 500 x 320.
        w->resize(700, 600);
        w->Event_Resized();
        QCOMPARE(w->Canvas1->size(), QSize(500, 320));
        const int renders = w->previewRenders;
        WaterVars.W1Text = QStringLiteral("reloaded");
        WaterVars.W1Rotation = 45;
        WaterVars.W1Transparency = 99;
        WaterVars.W1Custom = true;
        WaterVars.W1Type = true;
        WaterVars.BorderTop = true;
        w->LoadControls();
        // The load renders once more, no more.
        QCOMPARE(w->previewRenders, renders + 1);
        // The load puts the canvas back to 400 x 200 while the window keeps 700 x 600.
        QCOMPARE(w->Canvas1->size(), QSize(400, 200));
        QCOMPARE(w->CanvasY->text(), QStringLiteral("200"));
        QCOMPARE(w->size(), QSize(700, 600));
        QCOMPARE(w->RotationText->text(), QStringLiteral("45"));
        QCOMPARE(w->Slider1->value(), 135);
        QCOMPARE(w->TransField->text(), QStringLiteral("99"));
        // W1Custom is now set, so the position field is enabled.
        QVERIFY(w->Text1X->isEnabled());
        // W1Type set shows the transparency caption on the field.
        QCOMPARE(w->TransTextField->text(), QStringLiteral("Transparency : "));
        QVERIFY(!w->WindowOpening);
    }

    void resizingRendersOnceWhenItSettles()
    {
        watermark *w = watermark::instance();
        w->show();
        // Waiting for the window to be exposed makes the resizes below arrive as a shown window's
        // events.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const int renders = w->previewRenders;
        QCOMPARE(renders, 1);
        // Three quick resizes must cause no render yet.
        w->resize(650, 500);
        w->resize(700, 520);
        w->resize(600, 470);
        QCOMPARE(w->previewRenders, renders);
        // QTRY_COMPARE waits until the window settles; the three resizes give exactly one render.
        QTRY_COMPARE(w->previewRenders, renders + 1);
        // At 600 x 470 the canvas is 400 x 190, and the preview picture follows it.
        QCOMPARE(w->Canvas1->size(), QSize(400, 190));
        QCOMPARE(w->CanvasX->text(), QStringLiteral("400"));
        QCOMPARE(w->CanvasY->text(), QStringLiteral("190"));
        QCOMPARE(w->TempPic->image.size(), QSize(400, 190));
        // The window keeps to its smallest and largest sizes.
        w->resize(100, 100);
        QCOMPARE(w->size(), QSize(600, 470));
        // A 3000 x 2500 request is cut to the largest size, 2000 x 2000.
        w->resize(3000, 2500);
        QCOMPARE(w->size(), QSize(2000, 2000));
        w->Event_Resized();
        // The canvas grows one for one with the window: 400 + 1400 = 1800 wide and 190 + 1530 =
        // 1720 high.
        QCOMPARE(w->Canvas1->size(), QSize(1800, 1720));
        // Widening moves the right-hand controls with the edge.
        QCOMPARE(w->SaveButton1->geometry().right(), 2000 - 11);
        // The text field widens by the same 1400 pixels as the window.
        QCOMPARE(w->WaterField->width(), 455 + 1400);
    }

    void framedPreviewKeepsTheCanvasSize()
    {
        WaterVars.ShowFrame = true;
        FrameVars.Frame_border_width = 2;
        FrameVars.Matte_width = 5;
        watermark *w = watermark::instance();
        // The frame of 2 plus matte 5 does not change the preview's 400 x 200 size.
        QCOMPARE(w->TempPic->image.size(), QSize(400, 200));
        // A frame wider than the canvas: a 10 x 10 picture inside it.
        w->bWidthSlider1->setValue(150);
        w->MatteWidthSlider11->setValue(0);
        w->updatecanvas();
        // A frame of 150 on each side around a 10 x 10 picture gives 10 + 2 x 150 = 310 each way.
        QCOMPARE(w->TempPic->image.size(), QSize(310, 310));
        // The preview shows the frame values; the design takes them with Save only.
        QCOMPARE(FrameVars.Frame_border_width, 2);
        w->SaveButton1->click();
        // After Save the design takes the slider values and keeps the frame shown.
        QCOMPARE(FrameVars.Frame_border_width, 150);
        QCOMPARE(FrameVars.Matte_width, 0);
        QVERIFY(WaterVars.ShowFrame);
    }

    void cancelAndCtrlWKeepTheDesign()
    {
        watermark *w = watermark::instance();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->WaterField->setText(QStringLiteral("not saved"));
        // Ctrl+W closes the window as Cancel does, without copying the typed text into the design.
        QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watermark::existing());
        // The start-up design's first line stays empty.
        QVERIFY(WaterVars.W1Text.isEmpty());

        w = watermark::instance();
        w->WaterField->setText(QStringLiteral("not saved either"));
        // Neither a plain "w" nor "q" with the modifier flag set closes the window; the next check
        // proves it still exists.
        QVERIFY(!w->Event_KeyDown(QStringLiteral("w"), false));
        QVERIFY(!w->Event_KeyDown(QStringLiteral("q"), true));
        QVERIFY(watermark::existing());
        w->CancelButton1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watermark::existing());
        QVERIFY(WaterVars.W1Text.isEmpty());

        w = watermark::instance();
        // Save is the only path of the three that writes the typed text.
        w->WaterField->setText(QStringLiteral("saved"));
        w->SaveButton1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watermark::existing());
        QCOMPARE(WaterVars.W1Text, QStringLiteral("saved"));
    }

    void failedCopiesKeepTheWindowAndTheDesign()
    {
        WaterVars.W1Text = QStringLiteral("kept");
        watermark *w = watermark::instance();
        w->WaterField->setText(QStringLiteral("edited"));
        const QString before = WaterVars.CreateSaveSettingXML();
        // A control that is gone ends the copy with its message.
        FormRectangle *swatch = w->RectangleBevel2;
        w->RectangleBevel2 = nullptr;
        w->SaveButton1->click();
        // The failed copy reports exactly this one message.
        QCOMPARE(scripted->messages, QStringList { "Error in Save Button in watermark" });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A failed Save leaves the window open and the design exactly as before; nothing is copied
        // partway.
        QVERIFY(watermark::existing());
        QCOMPARE(WaterVars.CreateSaveSettingXML(), before);
        // The preview's copy fails the same way, with its own message, and also leaves the design
        // as it was.
        w->updatecanvas();
        QCOMPARE(scripted->messages.last(), QStringLiteral("Error in watermark updatecanvas"));
        QCOMPARE(WaterVars.CreateSaveSettingXML(), before);
        w->RectangleBevel2 = swatch;
        // With the swatch back, Save succeeds and the edit still in the field reaches the design.
        w->SaveButton1->click();
        QCOMPARE(WaterVars.W1Text, QStringLiteral("edited"));
    }

    void previewFillsTagsFromTheSamplePictureForThePreviewOnly()
    {
        // The test's own source file serves as the sample picture's path; the file only has to
        // exist.
        const QString sample = QFINDTESTDATA("test_designer.cpp");
        QVERIFY(!sample.isEmpty());
        WaterVars.W1Text = QStringLiteral("<!--FerrowFileName-->");
        // The default image path is the sample from which the preview fills tags.
        Prefs.defaultImagePath = QFileInfo(sample).absoluteFilePath();
        watermark *w = watermark::instance();
        // Kept to compare against a render in which the tag cannot be filled.
        const PicturePtr withTags = w->TempPic;
        // Filling the tag for the preview leaves the design holding the tag as typed.
        QCOMPARE(WaterVars.W1Text, QStringLiteral("<!--FerrowFileName-->"));
        // The file name is drawn, not the tag: a render of the tag as typed differs.
        Prefs.defaultImagePath = QStringLiteral("/no/such/file.jpg");
        w->updatecanvas();
        QVERIFY(withTags->image != w->TempPic->image);
        // Prefs is shared, so the path is cleared for the tests that follow.
        Prefs.defaultImagePath.clear();
        QVERIFY(scripted->messages.isEmpty());
    }

    void paintingWritesNoField()
    {
        WaterVars.W1Text = QStringLiteral("Proof");
        watermark *w = watermark::instance();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->Text1X->text(), QStringLiteral("200"));
        // A repaint that no render caused leaves the fields as the last render wrote them.
        WaterVars.PicX = 7;
        w->Text1X->setText(QStringLiteral("123"));
        // repaint() paints at once, so any field written during painting would show in the next
        // check.
        w->Canvas1->repaint();
        QCOMPARE(w->Text1X->text(), QStringLiteral("123"));
        w->updatecanvas();
        // A render writes the line's centre, 200, back into the field and still leaves PicX at 7.
        QCOMPARE(w->Text1X->text(), QStringLiteral("200"));
        QCOMPARE(WaterVars.PicX, 7);
    }

    void captionsFitTheirControls()
    {
        watermark *w = watermark::instance();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // All clipped names are collected so that one failure lists every one of them.
        QStringList clipped;
        auto check = [&](QWidget *c, bool fits) {
            if (!fits)
                clipped << c->objectName();
        };
        // Each tab page is shown in turn, because hidden controls are skipped below.
        for (int page = 0; page < w->TabPanel1->count(); ++page) {
            w->TabPanel1->setCurrentIndex(page);
            for (QWidget *c : w->findChildren<QWidget *>()) {
                if (!c->isVisible())
                    continue;
                const QFontMetrics fm = c->fontMetrics();
                if (auto *l = qobject_cast<QLabel *>(c)) {
                    if (l->wordWrap()) {
                        // A wrapped label fits when the height it needs at its width is no more
                        // than its height.
                        check(c, l->heightForWidth(l->width()) <= l->height());
                    } else {
                        const QStringList lines = l->text().split('\n');
                        int widest = 0;
                        for (const QString &line : lines)
                            widest = std::max(widest, fm.horizontalAdvance(line));
                        // An unwrapped label fits when its widest line fits the contents width and
                        // its lines fit the height, with 2 pixels to spare.
                        check(c,
                            widest <= l->contentsRect().width()
                                && int(lines.size()) * fm.height() <= l->height() + 2);
                    }
                } else if (qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c)) {
                    // For check and radio boxes the size hint includes the indicator, so it is
                    // compared instead of the text alone.
                    check(c, c->sizeHint().width() <= c->width());
                } else if (auto *b = qobject_cast<QAbstractButton *>(c)) {
                    // Other buttons need their text plus 8 pixels of margin.
                    check(c, fm.horizontalAdvance(b->text()) + 8 <= b->width());
                } else if (auto *g = qobject_cast<QGroupBox *>(c)) {
                    // Group titles need their text plus 4 pixels.
                    check(c, fm.horizontalAdvance(g->title()) + 4 <= g->width());
                } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
                    // Font names and setup names may be long: the open list shows them whole.
                    if (combo == w->FontsPop || combo == w->FontsPop2 || combo == w->WatermarkListPop
                        || combo == w->SingleImagePopup)
                        continue;
                    // Every item of a combo must fit with 28 pixels left for the arrow and frame.
                    for (int i = 0; i < combo->count(); ++i)
                        check(c, fm.horizontalAdvance(combo->itemText(i)) + 28 <= combo->width());
                }
            }
        }
        // Position fields show a coordinate of the largest canvas, with its sign.
        for (QLineEdit *f : { static_cast<QLineEdit *>(w->Text1X), static_cast<QLineEdit *>(w->Text2Y),
                 static_cast<QLineEdit *>(w->CanvasX), static_cast<QLineEdit *>(w->RotationText),
                 static_cast<QLineEdit *>(w->TransField2) })
            check(f, f->fontMetrics().horizontalAdvance(QStringLiteral("-180")) + 8 <= f->width());
        // Frame value labels show the design's value, up to the widest frame the frame code draws.
        for (QLabel *l : { w->bWidthSliderText, w->MatteWidthSliderText, w->bTransSliderText })
            check(l, l->fontMetrics().horizontalAdvance(Str(kMaxFrameWidth)) <= l->contentsRect().width());
        // A control visible on several pages is checked once per page, so duplicates are dropped
        // before reporting.
        clipped.removeDuplicates();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test.
QTEST_MAIN(TestDesigner)
#include "test_designer.moc"
