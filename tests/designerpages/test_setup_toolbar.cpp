// The designer's saved-setups toolbar (New, Save, Manage, Load) over the store
// in a temporary application folder, and a design that survives a round trip
// through a setup file.

#include "PagesFixture.h"
#include "designer/FormControls.h"
#include "designer/SavedSetupSave.h"
#include "designer/SavedSetupWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <functional>

using namespace pages;
using ui::PromptAnswer;

// Makes a saved setup the one whose design the designer shows.
using ShowSetup = std::function<void(watermark *)>;
Q_DECLARE_METATYPE(ShowSetup)

class TestSetupToolbar : public QObject {
    Q_OBJECT
    std::unique_ptr<ui::ScopedScriptedUi> scripted;
    ui::ScriptedUiServices &ui() { return **scripted; }
    QString inApp(const QString &name) { return QDir(ui().applicationFolder()).filePath(name); }
    QString setupFile(const QString &name)
    {
        return QDir(WaterVarsModule::WatermarkFolderPath()).filePath(name);
    }
    QString fileText(const QString &name)
    {
        QFile f(setupFile(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void saveSetup(const QString &name, const QString &text)
    {
        WaterVarsModule kept = WaterVars;
        WaterVars.W1Text = text;
        QVERIFY(WaterVars.SavedSetupsSave(name));
        WaterVars = kept;
    }
    static void nameAndSave(const QString &name)
    {
        whenModal([name](QWidget *modal) {
            auto *dialog = qobject_cast<SavedSetupSave *>(modal);
            QVERIFY(dialog);
            dialog->EditField1->setText(name);
            dialog->PushButton1->click();
        });
    }
    // Clicks the toolbar's Save; true when it asked for a name (the name
    // dialog is then closed without saving).
    static bool saveAsks(watermark *w)
    {
        bool asked = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&asked] {
            if (auto *dialog = qobject_cast<SavedSetupSave *>(QApplication::activeModalWidget())) {
                asked = true;
                dialog->PushButton2->click();
            }
        });
        watch.start();
        w->SaveBevelButton->click();
        return asked;
    }
    static void selectSetup(watermark *w, const QString &name)
    {
        const int row = w->WatermarkListPop->findText(name);
        QVERIFY(row >= 0);
        w->WatermarkListPop->setCurrentIndex(row);
    }

private slots:
    void init()
    {
        scripted = std::make_unique<ui::ScopedScriptedUi>();
        App().KCr = "\r";
        App().kBreak = "/";
        App().WMfilePath.clear();
        startUpDesign();
    }
    void cleanup()
    {
        closeDesigner();
        scripted.reset();
    }

    void listAtOpening()
    {
        watermark *w = watermark::instance();
        QCOMPARE(w->WatermarkListPop->count(), 0);
        closeDesigner();
        saveSetup("B", "b");
        saveSetup("A", "a");
        w = watermark::instance();
        QCOMPARE(w->WatermarkListPop->count(), 2);
        QCOMPARE(w->WatermarkListPop->currentIndex(), 0);
        QVERIFY(!w->NewBevelbutton->toolTip().isEmpty());
    }

    // New saves what the controls show and lists the new setup.
    void newSavesTheControls()
    {
        watermark *w = watermark::instance();
        w->WaterField->setText("hello");
        nameAndSave("Mine");
        w->NewBevelbutton->click();
        QVERIFY(fileText("Mine.brqss").contains("<W1Text>hello</W1Text>"));
        QCOMPARE(w->WatermarkListPop->findText("Mine"), 0);
        QVERIFY(ui().messages.isEmpty());
    }

    // Without a setup loaded in this window, Save asks for a name, prefilled
    // with the setup saved or loaded last; replacing that one is asked first.
    void saveWithoutLoadedSetupAsks()
    {
        saveSetup("A", "a");
        watermark *w = watermark::instance();
        w->WaterField->setText("changed");
        QString prefilled;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<SavedSetupSave *>(modal);
            QVERIFY(dialog);
            prefilled = dialog->EditField1->text();
            dialog->PushButton1->click();
        });
        ui().promptAnswers.enqueue(PromptAnswer::Action);
        w->SaveBevelButton->click();
        QCOMPARE(prefilled, QString("A"));
        QCOMPARE(ui().prompts.size(), 1);
        QVERIFY(fileText("A.brqss").contains("<W1Text>changed</W1Text>"));
    }

    // Save writes over the setup whose design the window shows: the one loaded
    // or saved last in it, whichever way; "One", loaded before, stays as it was.
    void saveWritesOverTheSetupShown_data()
    {
        QTest::addColumn<ShowSetup>("show");
        QTest::addColumn<QString>("shown");
        QTest::newRow("toolbar load") << ShowSetup([](watermark *w) {
            selectSetup(w, "B");
            w->BevelButton4->click();
        }) << "B";
        QTest::newRow("manager load") << ShowSetup([](watermark *w) {
            whenModal([](QWidget *modal) {
                auto *manager = qobject_cast<SavedSetupWin *>(modal);
                manager->SSLoadPop->setCurrentIndex(manager->SSLoadPop->findText("B"));
                manager->SSLoadButton->click();
            });
            w->BevelButton5->click();
        }) << "B";
        QTest::newRow("new") << ShowSetup([](watermark *w) {
            nameAndSave("C");
            w->NewBevelbutton->click();
        }) << "C";
        QTest::newRow("manager add") << ShowSetup([](watermark *w) {
            whenModal([](QWidget *modal) {
                auto *manager = qobject_cast<SavedSetupWin *>(modal);
                manager->SSAddText->setText("D");
                manager->SSAddButton->click();
            });
            w->BevelButton5->click();
        }) << "D";
    }
    void saveWritesOverTheSetupShown()
    {
        QFETCH(ShowSetup, show);
        QFETCH(QString, shown);
        saveSetup("One", "one");
        saveSetup("B", "b");
        const QString one = fileText("One.brqss");
        watermark *w = watermark::instance();
        selectSetup(w, "One");
        w->BevelButton4->click();
        show(w);
        QCOMPARE(w->PathToWatermark.AbsolutePath(), setupFile(shown + ".brqss"));
        w->WaterField->setText("edited");
        QVERIFY(!saveAsks(w));
        QVERIFY(ui().prompts.isEmpty());
        QVERIFY(fileText(shown + ".brqss").contains("<W1Text>edited</W1Text>"));
        QCOMPARE(fileText("One.brqss"), one);
        QVERIFY(ui().messages.isEmpty());
    }

    // Saved under a name asked for, the setup is the one the window shows; once
    // it is deleted in the manager, Save asks for a name again.
    void saveAsksOnceTheSetupShownIsGone()
    {
        watermark *w = watermark::instance();
        w->WaterField->setText("first");
        nameAndSave("E");
        w->SaveBevelButton->click();
        QVERIFY(fileText("E.brqss").contains("<W1Text>first</W1Text>"));
        w->WaterField->setText("second");
        QVERIFY(!saveAsks(w));
        QVERIFY(fileText("E.brqss").contains("<W1Text>second</W1Text>"));

        ui().promptAnswers.enqueue(PromptAnswer::Action);
        whenModal([](QWidget *modal) {
            auto *manager = qobject_cast<SavedSetupWin *>(modal);
            manager->SSDeletePop->setCurrentIndex(manager->SSDeletePop->findText("E"));
            manager->SSDeleteButton->click();
            manager->PushButton1->click();
        });
        w->BevelButton5->click();
        QVERIFY(!QFileInfo::exists(setupFile("E.brqss")));
        QVERIFY(saveAsks(w));
        QVERIFY(!QFileInfo::exists(setupFile("E.brqss")));
    }

    // Cancel puts back the design the window opened with, or the one it saved
    // or loaded last; a New whose name dialog was cancelled saved nothing.
    void cancelGoesBackToTheDesignLastSavedOrLoaded()
    {
        saveSetup("B", "b");
        watermark *w = watermark::instance();
        selectSetup(w, "B");
        w->BevelButton4->click();
        const QString loaded = WaterVars.CreateSaveSettingXML();
        w->ShowFrameBox->setChecked(true);
        w->bWidthSlider1->setValue(40);
        w->WaterField->setText("not saved");
        whenModal([](QWidget *modal) { qobject_cast<SavedSetupSave *>(modal)->PushButton2->click(); });
        w->NewBevelbutton->click();
        QCOMPARE(WaterVars.CreateSaveSettingXML(), loaded);
        w->CancelButton1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(WaterVars.CreateSaveSettingXML(), loaded);
        QVERIFY(!WaterVars.ShowFrame);

        w = watermark::instance();
        w->ShowFrameBox->setChecked(true);
        w->bWidthSlider1->setValue(40);
        nameAndSave("Framed");
        w->NewBevelbutton->click();
        const QString saved = WaterVars.CreateSaveSettingXML();
        QVERIFY(WaterVars.ShowFrame);
        QCOMPARE(FrameVars.Frame_border_width, 40);
        w->bWidthSlider1->setValue(90);
        w->CancelButton1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(WaterVars.CreateSaveSettingXML(), saved);
        QVERIFY(ui().messages.isEmpty());
    }

    // Pictures a design names but cannot be read are reported once when the
    // designer opens the design or loads it, not at each preview; the paths
    // stay in the design and in what Save writes.
    void unreadablePicturesReportedOnceWhenOpenedOrLoaded()
    {
        const QString gone = inApp("gone logo.png");
        const QString frame = inApp("gone frame.png");
        const QString pictures = "<WiPath>" + gone + "</WiPath>\r<FM.Single_image_frame_path>" + frame
            + "</FM.Single_image_frame_path>\r";
        WaterVars.LoadFromStringXML(pictures);
        QVERIFY(ui().messages.isEmpty());
        watermark *w = watermark::instance();
        QCOMPARE(ui().messages.size(), 1);
        QVERIFY(ui().messages[0].contains("Watermark picture: " + gone));
        QVERIFY(ui().messages[0].contains("Frame picture: " + frame));
        w->ImgPosPop->setCurrentIndex(5); // previews say nothing
        w->ShowFrameBox->setChecked(true);
        QCOMPARE(ui().messages.size(), 1);
        w->SaveButton1->click();
        QCOMPARE(WaterVars.WiPath, gone);
        const QString saved = WaterVars.CreateSaveSettingXML();
        QVERIFY(saved.contains("<WiPath>" + gone + "</WiPath>"));
        QVERIFY(saved.contains("<FM.Single_image_frame_path>" + frame + "</FM.Single_image_frame_path>"));
        closeDesigner();

        // Loading a saved setup with such a picture says so once; one without
        // says nothing.
        startUpDesign();
        ui().messages.clear();
        WaterVars.LoadFromStringXML(pictures);
        saveSetup("Gone", "g");
        startUpDesign();
        saveSetup("Plain", "p");
        w = watermark::instance();
        QVERIFY(ui().messages.isEmpty());
        selectSetup(w, "Plain");
        w->BevelButton4->click();
        QVERIFY(ui().messages.isEmpty());
        selectSetup(w, "Gone");
        w->BevelButton4->click();
        QCOMPARE(ui().messages.size(), 1);
        QVERIFY(ui().messages[0].contains("Frame picture: " + frame));
        QCOMPARE(w->wiPathText->text(), gone);
    }

    // A setup gone from the folder: Load says so and leaves the path of the
    // setup in use, the design and the controls alone.
    void failedLoadChangesNothing()
    {
        saveSetup("A", "a");
        saveSetup("B", "b");
        watermark *w = watermark::instance();
        selectSetup(w, "A");
        w->BevelButton4->click();
        w->WaterField->setText("unsaved");
        const int renders = w->previewRenders;
        QVERIFY(QFile::remove(setupFile("B.brqss")));
        selectSetup(w, "B");
        w->BevelButton4->click();
        QCOMPARE(ui().messages, QStringList { "The saved setup \"B\" could not be loaded." });
        QCOMPARE(w->PathToWatermark.AbsolutePath(), setupFile("A.brqss"));
        QCOMPARE(App().WMfilePath, setupFile("A.brqss"));
        QCOMPARE(w->WaterField->text(), QString("unsaved"));
        QCOMPARE(WaterVars.W1Text, QString("a"));
        QCOMPARE(w->previewRenders, renders);
    }

    // Closing the manager keeps what the controls show; Add saves it; a load
    // in the manager brings a setup into the controls; the toolbar's list
    // follows what the manager added.
    void manageKeepsTheControls()
    {
        saveSetup("A", "a");
        watermark *w = watermark::instance();
        w->WaterField->setText("unsaved");
        whenModal([](QWidget *modal) { qobject_cast<SavedSetupWin *>(modal)->PushButton1->click(); });
        w->BevelButton5->click();
        QCOMPARE(w->WaterField->text(), QString("unsaved"));

        whenModal([](QWidget *modal) {
            auto *manager = qobject_cast<SavedSetupWin *>(modal);
            manager->SSAddText->setText("Added");
            manager->SSAddButton->click();
        });
        w->BevelButton5->click();
        QVERIFY(fileText("Added.brqss").contains("<W1Text>unsaved</W1Text>"));
        QVERIFY(w->WatermarkListPop->findText("Added") >= 0);
        QCOMPARE(w->WaterField->text(), QString("unsaved"));

        whenModal([](QWidget *modal) {
            auto *manager = qobject_cast<SavedSetupWin *>(modal);
            manager->SSLoadPop->setCurrentIndex(manager->SSLoadPop->findText("A"));
            manager->SSLoadButton->click();
        });
        w->BevelButton5->click();
        QCOMPARE(w->WaterField->text(), QString("a"));
        QVERIFY(ui().messages.isEmpty());
    }

    // A design with a picture, bands and a scaled image frame, saved as a setup,
    // comes back from the file to the same preview after the design was
    // reset to its start-up values.
    void designRoundTrip()
    {
        QVERIFY(QDir().mkpath(inApp("frame images")));
        QImage wood(30, 30, QImage::Format_RGB32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                wood.setPixelColor(x, y, QColor(8 * x, 8 * y, 120));
        QVERIFY(wood.save(inApp("frame images/wood.png")));
        const QString logo = writePicture(inApp("logo.png"), 40, 20, QColor(200, 30, 30));

        watermark *w = watermark::instance();
        w->WaterField->setText("Trip 2026");
        ui().openFileAnswers.enqueue(logo);
        w->imgSelectButton->click();
        w->ImgPosPop->setCurrentIndex(4);
        w->BorderTopBox->setChecked(true);
        w->BorderTopHeighttext->setText("8");
        ui().colorAnswers.enqueue(QColor(0, 0, 255));
        w->BorderTopColorBoxbutton->click();
        w->BorderLeftBox->setChecked(true);
        w->BorderLeftHeighttext->setText("6");
        w->ShowFrameBox->setChecked(true);
        w->SingleImagePopup->setCurrentIndex(w->SingleImagePopup->findText("wood.png"));
        w->singleImageScaleRadio1->setChecked(true);
        w->bWidthSlider1->setValue(12);
        w->MatteWidthSlider11->setValue(6);
        ui().colorAnswers.enqueue(QColor(250, 240, 200));
        w->MatteColorButton1->click();
        nameAndSave("Trip");
        w->NewBevelbutton->click();
        QVERIFY(ui().messages.isEmpty());
        const QImage designed = w->TempPic->image;
        QCOMPARE(designed.size(), QSize(400, 200));

        closeDesigner();
        startUpDesign();
        w = watermark::instance();
        QVERIFY(w->TempPic->image != designed);
        selectSetup(w, "Trip");
        w->BevelButton4->click();
        QVERIFY(ui().messages.isEmpty());
        QVERIFY(w->TempPic->image == designed);
        QVERIFY(w->FrameTypeRadio[1]->isChecked());
        QVERIFY(w->singleImageScaleRadio1->isChecked());
        QCOMPARE(FrameVars.Single_image_frame_path.AbsolutePath(), inApp("frame images/wood.png"));
        QCOMPARE(w->wiPathText->text(), logo);
    }
};

QTEST_MAIN(TestSetupToolbar)
#include "test_setup_toolbar.moc"
