// The designer's pages "Image 1", "Image Borders", "Frames" and "Nonvisual":
// what their handlers do to the controls, the design and the preview.

#include "PagesFixture.h"
#include "designer/CalendarPopWin.h"
#include "designer/FormControls.h"
#include "tests/support/ColourPictures.h"
#include "tests/support/TestTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>

using namespace pages;

// A change made on the page "Frames".
using FramesEdit = std::function<void(watermark *, ui::ScriptedUiServices &)>;
Q_DECLARE_METATYPE(FramesEdit)

class TestDesignerPages : public QObject {
    Q_OBJECT
    std::unique_ptr<ui::ScopedScriptedUi> scripted;
    ui::ScriptedUiServices &ui() { return **scripted; }
    QString inApp(const QString &name) { return QDir(ui().applicationFolder()).filePath(name); }
    QString frames(const QString &name = QString())
    {
        const QString folder = inApp(QStringLiteral("frame images"));
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }

private slots:
    void initTestCase()
    {
        // The dates below are local times of a zone whose clocks jump from
        // 02:00 to 03:00 on 29 March 2026.
        qputenv("TZ", "Europe/Berlin");
    }
    void init()
    {
        scripted = std::make_unique<ui::ScopedScriptedUi>();
        App().KCr = "\r";
        startUpDesign();
    }
    void cleanup()
    {
        closeDesigner();
        scripted.reset();
    }

    // ---- Page "Image 1"

    void pictureThumbnails_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("small and wide") << 40 << 20 << QSize(120, 60);
        QTest::newRow("tall") << 300 << 1000 << QSize(36, 120);
    }
    void pictureThumbnails()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, thumbnail);
        const QString path = writePicture(inApp("logo.png"), width, height, Qt::red);
        watermark *w = watermark::instance();
        const int renders = w->previewRenders;
        ui().openFileAnswers.enqueue(path);
        w->imgSelectButton->click();
        QVERIFY(w->iWipicture);
        QCOMPARE(w->iWipicture->image.size(), QSize(width, height));
        QCOMPARE(w->Canvas2->Backdrop()->image.size(), thumbnail);
        QCOMPARE(w->wiPathText->text(), path);
        QCOMPARE(w->previewRenders, renders + 1);
        QVERIFY(ui().messages.isEmpty());
    }

    // An unreadable choice keeps the good picture, its path and thumbnail and
    // says so once; cancelling changes nothing; Remove clears all three.
    void pictureChoiceKeepsTheGoodOne()
    {
        const QString good = writePicture(inApp("logo.png"), 40, 20, Qt::red);
        const QString bad = writeBytes(inApp("broken.png"), "not a picture at all");
        watermark *w = watermark::instance();
        ui().openFileAnswers.enqueue(good);
        w->imgSelectButton->click();
        const PicturePtr picture = w->iWipicture;
        const PicturePtr thumbnail = w->Canvas2->Backdrop();
        const int renders = w->previewRenders;

        ui().openFileAnswers.enqueue(bad);
        w->imgSelectButton->click();
        QCOMPARE(ui().messages, QStringList { "unable to open picture" });
        w->imgSelectButton->click(); // cancelled
        QCOMPARE(w->iWipicture, picture);
        QCOMPARE(w->Canvas2->Backdrop(), thumbnail);
        QCOMPARE(w->wiPathText->text(), good);
        QCOMPARE(w->previewRenders, renders);

        w->PushButton5->click();
        QVERIFY(!w->iWipicture);
        QVERIFY(!w->Canvas2->Backdrop());
        QCOMPARE(w->wiPathText->text(), QString());
        QCOMPARE(w->previewRenders, renders + 1);
        w->SaveButton1->click();
        QVERIFY(!WaterVars.WIpicture);
        QCOMPARE(WaterVars.WiPath, QString());
    }

    // The page's value controls refresh the preview when the user changes
    // them, not while the design is loaded; the picture reaches the preview.
    void pictureReachesThePreview()
    {
        const QString path = writePicture(inApp("logo.png"), 20, 20, Qt::red);
        watermark *w = watermark::instance();
        ui().openFileAnswers.enqueue(path);
        w->imgSelectButton->click();
        // Upper left, then lower right; the fields show where it was drawn.
        const QPoint upperLeft(w->Text3X->text().toInt(), w->Text3Y->text().toInt());
        QCOMPARE(w->TempPic->image.pixelColor(upperLeft + QPoint(10, 10)), QColor(Qt::red));
        int renders = w->previewRenders;
        w->ImgPosPop->setCurrentIndex(8);
        const QPoint lowerRight(w->Text3X->text().toInt(), w->Text3Y->text().toInt());
        QVERIFY(lowerRight.x() > 300 && lowerRight.y() > 150);
        QCOMPARE(w->TempPic->image.pixelColor(lowerRight + QPoint(10, 10)), QColor(Qt::red));
        QVERIFY(w->TempPic->image.pixelColor(upperLeft + QPoint(10, 10)) != QColor(Qt::red));
        w->wiTileBox->setChecked(true);
        w->ImgScale->setChecked(true);
        w->ImgScalePop->setCurrentIndex(2);
        w->CustomBox3->setChecked(true);
        QCOMPARE(w->previewRenders, renders + 5);

        renders = w->previewRenders;
        w->WindowOpening = true;
        w->ImgPosPop->setCurrentIndex(1);
        w->wiTileBox->setChecked(false);
        w->ImgScale->setChecked(false);
        w->ImgScalePop->setCurrentIndex(0);
        w->CustomBox3->setChecked(false);
        w->WindowOpening = false;
        QCOMPARE(w->previewRenders, renders);
    }

    // A watermark picture or frame picture kept in Adobe RGB (by its profile or
    // by a camera's EXIF mark) is drawn in its own colours: in the thumbnail, in
    // the preview and as the frame.
    void picturesInAdobeRgb_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("store");
        QTest::addColumn<int>("tolerance");
        const int profile = int(testtools::ColourStore::AdobeRgbProfile);
        // A JPEG's own rounding of the Adobe RGB numbers is up to four levels in sRGB.
        QTest::newRow("profile, PNG") << "logo.png" << profile << 2;
        QTest::newRow("profile, JPEG") << "logo.jpg" << profile << 5;
        QTest::newRow("EXIF mark, JPEG") << "logo.jpg" << int(testtools::ColourStore::AdobeRgbExif) << 5;
    }
    void picturesInAdobeRgb()
    {
        QFETCH(QString, name);
        QFETCH(int, store);
        QFETCH(int, tolerance);
        if (!testtools::have("exiftool"))
            QSKIP("exiftool writes the EXIF mark");
        const QColor green(60, 200, 60);
        const QString path = inApp(name);
        QVERIFY(testtools::writeColourPicture(path, green, testtools::ColourStore(store), QSize(40, 40)));
        auto near = [&](const QImage &img, const QPoint &at) {
            const QColor c = img.pixelColor(at);
            return testtools::colourNear(c, green, tolerance) ? QString() : c.name();
        };
        watermark *w = watermark::instance();
        ui().openFileAnswers.enqueue(path);
        w->imgSelectButton->click();
        QVERIFY(w->iWipicture);
        QCOMPARE(near(w->iWipicture->image, QPoint(20, 20)), QString());
        QCOMPARE(near(w->Canvas2->Backdrop()->image, QPoint(60, 60)), QString());
        const QPoint upperLeft(w->Text3X->text().toInt(), w->Text3Y->text().toInt());
        QCOMPARE(near(w->TempPic->image, upperLeft + QPoint(20, 20)), QString());
        w->ShowFrameBox->setChecked(true);
        ui().openFileAnswers.enqueue(path);
        w->singleImageButton->click();
        QVERIFY(w->iFramePicture);
        QCOMPARE(near(w->iFramePicture->image, QPoint(20, 20)), QString());
    }

    // ---- Page "Image Borders"

    void borderRowsFollowTheirSwitch()
    {
        watermark *w = watermark::instance();
        const QList<QWidget *> top { w->BorderTopBoxtext1, w->BorderTopBoxtext2, w->BorderTopBoxtext3,
            w->BorderTopColorBox, w->BorderTopColorBoxbutton, w->BorderTopHeighttext };
        const QList<QWidget *> left { w->BorderLeftBoxtext1, w->BorderLeftBoxtext2, w->BorderLeftBoxtext3,
            w->BorderLeftColorBox, w->BorderLeftColorBoxbutton, w->BorderLeftHeighttext };
        // The start-up design has no bands: every row's companions are off.
        for (QWidget *c : top + left)
            QVERIFY(!c->isEnabled());
        const int renders = w->previewRenders;
        w->BorderTopBox->setChecked(true);
        for (QWidget *c : top)
            QVERIFY(c->isEnabled());
        for (QWidget *c : left)
            QVERIFY(!c->isEnabled());
        w->BorderTopBox->setChecked(false);
        for (QWidget *c : top)
            QVERIFY(!c->isEnabled());
        QCOMPARE(w->previewRenders, renders + 2);
    }

    // A band drawn from the page's values; each keystroke in a height renders;
    // the colour picker starts from the swatch, so Cancel keeps its colour.
    void borderReachesThePreview()
    {
        watermark *w = watermark::instance();
        w->BorderTopBox->setChecked(true);
        w->BorderTopHeighttext->clear();
        const int renders = w->previewRenders;
        QTest::keyClicks(w->BorderTopHeighttext, "12");
        QCOMPARE(w->previewRenders, renders + 2);
        ui().colorAnswers.enqueue(QColor(0, 0, 255));
        w->BorderTopColorBoxbutton->click();
        QCOMPARE(w->BorderTopColorBox->FillColor(), QColor(0, 0, 255));
        ui().colorAnswers.enqueue(std::nullopt); // Cancel
        w->BorderTopColorBoxbutton->click();
        QCOMPARE(w->BorderTopColorBox->FillColor(), QColor(0, 0, 255));
        QCOMPARE(ui().dialogTitles, (QStringList { "Select a Color", "Select a Color" }));
        QCOMPARE(w->TempPic->image.pixelColor(200, 11), QColor(0, 0, 255));
        QVERIFY(w->TempPic->image.pixelColor(200, 12) != QColor(0, 0, 255));
    }

    // ---- Page "Frames"

    // Building the list offers the folder's files and chooses none of them.
    void frameListAtOpening()
    {
        QVERIFY(QDir().mkpath(frames("sub folder")));
        writePicture(frames("b.png"), 30, 30, Qt::blue);
        writePicture(frames("a.png"), 30, 30, Qt::green);
        WaterVars.CreateLoadSettingXML(QStringLiteral("FM.Single_image_frame_path"), frames("b.png"));
        watermark *w = watermark::instance();
        QCOMPARE(w->SingleImagePopup->count(), 3);
        QCOMPARE(w->SingleImagePopup->itemText(0), QString("None"));
        QCOMPARE(w->SingleImagePopup->itemText(1), QString("a.png"));
        QCOMPARE(w->SingleImagePopup->itemText(2), QString("b.png"));
        QCOMPARE(w->SingleImagePopup->currentIndex(), 0);
        QVERIFY(FrameVars.Single_image_frame);
        QCOMPARE(FrameVars.Single_image_frame->image.size(), QSize(30, 30));
        QCOMPARE(FrameVars.Single_image_frame->image.pixelColor(15, 15), QColor(Qt::blue));
        QCOMPARE(FrameVars.Single_image_frame_path.AbsolutePath(), frames("b.png"));
        QVERIFY(ui().messages.isEmpty());
    }

    void frameListWithoutFolder()
    {
        watermark *w = watermark::instance();
        QCOMPARE(w->SingleImagePopup->count(), 1);
        QVERIFY(!QFileInfo::exists(frames()));
    }

    // Choosing from the list: a picture switches to an image frame; a file
    // that cannot be read is reported and the frame and the list stay; "None"
    // removes the picture and keeps the frame kind. The window holds the
    // choice until Save.
    void frameChoiceFromTheList()
    {
        QVERIFY(QDir().mkpath(frames()));
        writePicture(frames("a.png"), 30, 30, Qt::green);
        writeBytes(frames("broken.png"), "not a picture");
        watermark *w = watermark::instance();
        w->ShowFrameBox->setChecked(true);
        QVERIFY(w->FrameTypeRadio[0]->isChecked());
        w->SingleImagePopup->setCurrentIndex(w->SingleImagePopup->findText("a.png"));
        QVERIFY(w->FrameTypeRadio[1]->isChecked());
        const PicturePtr chosen = w->iFramePicture;
        QVERIFY(chosen);
        QCOMPARE(w->iFramePicturePath.AbsolutePath(), frames("a.png"));

        w->SingleImagePopup->setCurrentIndex(w->SingleImagePopup->findText("broken.png"));
        QCOMPARE(ui().messages.size(), 1);
        QVERIFY(ui().messages.first().contains("\"broken.png\""));
        QCOMPARE(w->iFramePicture, chosen);
        QCOMPARE(w->iFramePicturePath.AbsolutePath(), frames("a.png"));
        QCOMPARE(w->SingleImagePopup->currentText(), QString("a.png"));

        w->SingleImagePopup->setCurrentIndex(0);
        QVERIFY(!w->iFramePicture);
        QVERIFY(w->iFramePicturePath.isNull());
        QVERIFY(w->FrameTypeRadio[1]->isChecked());
    }

    // "Select image": a chosen file becomes the frame picture without changing
    // the frame kind; an unreadable one is reported and the frame stays.
    void frameChoiceFromTheDialog()
    {
        const QString good = writePicture(inApp("frame.png"), 30, 30, Qt::green);
        const QString bad = writeBytes(inApp("frame.jpg"), "not a picture");
        watermark *w = watermark::instance();
        w->ShowFrameBox->setChecked(true);
        int renders = w->previewRenders;
        w->singleImageButton->click(); // cancelled: still a preview
        QCOMPARE(w->previewRenders, renders + 1);
        ui().openFileAnswers.enqueue(good);
        w->singleImageButton->click();
        QCOMPARE(w->iFramePicturePath.AbsolutePath(), good);
        QVERIFY(w->FrameTypeRadio[0]->isChecked());
        const PicturePtr chosen = w->iFramePicture;
        ui().openFileAnswers.enqueue(bad);
        w->singleImageButton->click();
        QCOMPARE(ui().messages.size(), 1);
        QCOMPARE(w->iFramePicture, chosen);
        QCOMPARE(w->iFramePicturePath.AbsolutePath(), good);
    }

    void frameSwitchEnablesThePage()
    {
        watermark *w = watermark::instance();
        const QList<QWidget *> page { w->bTransSlider, w->borderRect, w->bWidthSlider1, w->MatteWidthSlider11,
            w->MatteFillRect, w->singleImageScaleRadio1, w->FrameTypeRadio[0], w->FrameTypeRadio[1],
            w->frameGroupbox, w->framestatic[0], w->framestatic[3], w->singleImageButton, w->SingleImagePopup,
            w->BorderColorButton, w->MatteColorButton1 };
        for (QWidget *c : page)
            QVERIFY(!c->isEnabled());
        const int renders = w->previewRenders;
        w->ShowFrameBox->setChecked(true);
        for (QWidget *c : page)
            QVERIFY(c->isEnabled());
        w->bWidthSlider1->setValue(7);
        w->MatteWidthSlider11->setValue(3);
        w->bTransSlider->setValue(50);
        w->singleImageScaleRadio1->setChecked(true);
        w->FrameTypeRadio[1]->setChecked(true);
        QCOMPARE(w->previewRenders, renders + 6);
        QCOMPARE(w->bWidthSliderText->text(), QString("7"));
        QCOMPARE(FrameVars.Frame_border_width, 2); // the design takes it with Save
        w->SaveButton1->click();
        QCOMPARE(FrameVars.Frame_border_width, 7);
        QVERIFY(WaterVars.ShowFrame);
    }

    // Whatever is changed on the page, Cancel leaves the design, the frame
    // included, as it was when the window opened.
    void framesPageCancelKeepsTheDesign_data()
    {
        QTest::addColumn<bool>("framesOn"); // the design shows a frame when the window opens
        QTest::addColumn<FramesEdit>("edit");
        QTest::newRow("show frames, width 40")
            << false << FramesEdit([](watermark *w, ui::ScriptedUiServices &) {
                   w->ShowFrameBox->setChecked(true);
                   w->bWidthSlider1->setValue(40);
               });
        QTest::newRow("matte width") << true << FramesEdit([](watermark *w, ui::ScriptedUiServices &) {
            w->MatteWidthSlider11->setValue(90);
        });
        QTest::newRow("transparency")
            << true
            << FramesEdit([](watermark *w, ui::ScriptedUiServices &) { w->bTransSlider->setValue(70); });
        QTest::newRow("frame colour") << true << FramesEdit([](watermark *w, ui::ScriptedUiServices &ui) {
            ui.colorAnswers.enqueue(QColor(1, 2, 3));
            w->BorderColorButton->click();
        });
        QTest::newRow("matte colour") << true << FramesEdit([](watermark *w, ui::ScriptedUiServices &ui) {
            ui.colorAnswers.enqueue(QColor(4, 5, 6));
            w->MatteColorButton1->click();
        });
        QTest::newRow("image frame") << true << FramesEdit([](watermark *w, ui::ScriptedUiServices &) {
            w->FrameTypeRadio[1]->setChecked(true);
        });
        QTest::newRow("scale frame") << true << FramesEdit([](watermark *w, ui::ScriptedUiServices &) {
            w->singleImageScaleRadio1->setChecked(true);
        });
        QTest::newRow("picture from the list")
            << true << FramesEdit([](watermark *w, ui::ScriptedUiServices &) {
                   w->SingleImagePopup->setCurrentIndex(w->SingleImagePopup->findText("a.png"));
               });
        QTest::newRow("picture from a dialog")
            << true << FramesEdit([](watermark *w, ui::ScriptedUiServices &ui) {
                   ui.openFileAnswers.enqueue(QDir(ui.applicationFolder()).filePath("frame images/a.png"));
                   w->singleImageButton->click();
               });
    }
    void framesPageCancelKeepsTheDesign()
    {
        QFETCH(bool, framesOn);
        QFETCH(FramesEdit, edit);
        WaterVars.ShowFrame = framesOn;
        QVERIFY(QDir().mkpath(frames()));
        writePicture(frames("a.png"), 30, 30, Qt::green);
        WaterVars.nonvisual_created = WaterVars.nonvisual_modified = QStringLiteral("2020-01-01 00:00:00");
        const QString before = WaterVars.CreateSaveSettingXML();
        watermark *w = watermark::instance();
        edit(w, ui());
        w->CancelButton1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watermark::existing());
        QCOMPARE(WaterVars.CreateSaveSettingXML(), before);
        QVERIFY(!FrameVars.Single_image_frame);

        // The same change saved does reach the design. (A save writes the
        // rendered positions as well: compare with a save without the change.)
        watermark::instance()->SaveButton1->click();
        const QString savedAsItWas = WaterVars.CreateSaveSettingXML();
        w = watermark::instance();
        edit(w, ui());
        w->SaveButton1->click();
        QVERIFY(WaterVars.CreateSaveSettingXML() != savedAsItWas);
        QVERIFY(ui().messages.isEmpty());
    }

    // A click on a frame swatch opens the same picker as its button; Cancel
    // keeps the colour.
    void frameSwatchesOpenThePicker()
    {
        watermark *w = watermark::instance();
        w->ShowFrameBox->setChecked(true);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->TabPanel1->setCurrentIndex(4);
        const QColor matte = w->MatteFillRect->FillColor();
        ui().colorAnswers.enqueue(QColor(10, 20, 30));
        QTest::mouseClick(w->borderRect, Qt::LeftButton);
        QCOMPARE(w->borderRect->FillColor(), QColor(10, 20, 30));
        QTest::mouseClick(w->MatteFillRect, Qt::LeftButton); // cancelled
        QCOMPARE(w->MatteFillRect->FillColor(), matte);
        QCOMPARE(ui().dialogTitles.size(), 2);
    }

    // ---- Page "Nonvisual"

    void dateCheck_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString created
            = "The created date needs to be a correct date. Please try again using the calendar";
        const QString modified
            = "The modified date needs to be a correct date. Please try again using the calendar";
        QTest::newRow("created wrong") << "created"
                                       << "2026-02-30 10:00:00" << created;
        QTest::newRow("modified wrong") << "modified"
                                        << "soon" << modified;
        QTest::newRow("created right") << "created"
                                       << "2026-02-28 10:00:00" << QString();
        QTest::newRow("modified date alone") << "modified"
                                             << "2026-02-28" << QString();
    }
    void dateCheck()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        watermark *w = watermark::instance();
        FormTextField *f = field == "created" ? w->fNonvisual_created : w->fNonvisual_modified;
        f->setText(text);
        const int renders = w->previewRenders;
        w->WindowOpening = true;
        field == "created" ? w->fNonvisual_created_LostFocus() : w->fNonvisual_modified_LostFocus();
        QVERIFY(ui().messages.isEmpty());
        w->WindowOpening = false;
        field == "created" ? w->fNonvisual_created_LostFocus() : w->fNonvisual_modified_LostFocus();
        QCOMPARE(ui().messages, message.isEmpty() ? QStringList() : QStringList { message });
        QCOMPARE(f->text(), text);
        QCOMPARE(w->previewRenders, renders);
    }

    // Two wrong dates: moving from one to the other gives one message and the
    // focus goes back to the first, once.
    void dateCheckDoesNotPingPong()
    {
        watermark *w = watermark::instance();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->TabPanel1->setCurrentIndex(5);
        w->fNonvisual_created->setText("wrong");
        w->fNonvisual_modified->setText("also wrong");
        w->fNonvisual_created->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), w->fNonvisual_created);
        w->fNonvisual_modified->setFocus(Qt::TabFocusReason);
        QCOMPARE(ui().messages.size(), 1);
        QVERIFY(ui().messages.first().startsWith("The created date"));
        QCOMPARE(QApplication::focusWidget(), w->fNonvisual_created);
    }

    // "Calendar" opens at the clock's month; two months on and "close" writes
    // that date with the time of the press.
    void calendarButtonFillsTheField()
    {
        ui().clock = QDateTime(QDate(2026, 8, 31), QTime(9, 41, 7));
        watermark *w = watermark::instance();
        w->fNonvisual_modified->setText("1999-01-01 00:00:00");
        whenModal([](QWidget *modal) {
            auto *picker = qobject_cast<CalendarPopWin *>(modal);
            QVERIFY(picker);
            QCOMPARE(picker->MonthText->text(), QString("August"));
            picker->NextButton->click();
            picker->NextButton->click();
            picker->PushButton3->click();
        });
        w->fNonvisual_modifiedbutton->click();
        // 31 August, two months on: 30 September, then 30 October.
        QCOMPARE(w->fNonvisual_modified->text(), QString("2026-10-30 09:41:07"));
        QVERIFY(ui().messages.isEmpty());
    }

    // Whatever is picked, the calendar writes a date that its field takes: a
    // time the clocks skip that day moves past the jump, and the months stop
    // at the first and the last year a field takes.
    void calendarWritesDatesTheFieldTakes_data()
    {
        QTest::addColumn<QDateTime>("clock");
        QTest::addColumn<int>("steps"); // positive: ">>", negative: "<<"
        QTest::addColumn<int>("day"); // the day clicked; 0: "close"
        QTest::addColumn<QString>("written");
        const QDateTime inTheJump(QDate(2026, 3, 10), QTime(2, 30, 15));
        QTest::newRow("the day the clocks jump, in the skipped hour")
            << inTheJump << 0 << 29 << "2026-03-29 03:30:15";
        QTest::newRow("the day after the jump") << inTheJump << 0 << 30 << "2026-03-30 02:30:15";
        QTest::newRow("stepped onto the day the clocks jump")
            << QDateTime(QDate(2026, 5, 29), QTime(2, 30, 15)) << -2 << 0 << "2026-03-29 03:30:15";
        QTest::newRow("back past January of year 1")
            << QDateTime(QDate(1, 2, 8), QTime(7, 15, 28)) << -3 << 8 << "0001-01-08 07:15:28";
        QTest::newRow("on past December 9999")
            << QDateTime(QDate(9999, 11, 8), QTime(7, 15, 28)) << 3 << 0 << "9999-12-08 07:15:28";
    }
    void calendarWritesDatesTheFieldTakes()
    {
        QFETCH(QDateTime, clock);
        QFETCH(int, steps);
        QFETCH(int, day);
        QFETCH(QString, written);
        ui().clock = clock;
        watermark *w = watermark::instance();
        whenModal([steps, day](QWidget *modal) {
            auto *picker = qobject_cast<CalendarPopWin *>(modal);
            QVERIFY(picker);
            for (int i = 0; i < std::abs(steps); ++i)
                QTest::mouseClick(steps > 0 ? picker->NextButton : picker->PreviousButton, Qt::LeftButton);
            if (day == 0) {
                QTest::mouseClick(picker->PushButton3, Qt::LeftButton);
                return;
            }
            const QList<QTableWidgetItem *> cells
                = picker->ListBox1->findItems(QString::number(day), Qt::MatchExactly);
            QCOMPARE(cells.size(), 1);
            QTest::mouseClick(picker->ListBox1->viewport(), Qt::LeftButton, {},
                picker->ListBox1->visualItemRect(cells.first()).center());
        });
        w->fNonvisual_createdbutton->click();
        QCOMPARE(w->fNonvisual_created->text(), written);
        w->fNonvisual_created_LostFocus();
        QVERIFY(ui().messages.isEmpty());
    }
};

QTEST_MAIN(TestDesignerPages)
#include "test_designer_pages.moc"
