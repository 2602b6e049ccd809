// The main window's watermark list follows setups saved, added and deleted in
// the designer, and the picture rows keep the setup texts they hold.

#include "PagesFixture.h"
#include "designer/SavedSetupSave.h"
#include "designer/SavedSetupWin.h"
#include "tests/lists/ListsFixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace pages;
using ui::PromptAnswer;

class TestWatermarkListRefresh : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { closeDesigner(); }

    void listFollowsTheDesigner()
    {
        fixtures::WindowFixture fx;
        fixtures::saveSetup("A", "a");
        fixtures::saveSetup("B", "b");
        MainWin2 *main = fx.open();
        QCOMPARE(main->WatermarkBox->ListCount(), 2);
        const QString textA = WaterVars.SavedSetupListText[WaterVars.SavedSetupList.indexOf("A")];

        // Two picture rows: one holds setup A, one a setup of its own.
        const QString pics = QDir(fx.tempFolder()).filePath("pictures");
        QVERIFY(QDir().mkpath(pics));
        for (int i = 0; i < 2; ++i)
            main->AddFileImage(
                FolderItem(writePicture(QDir(pics).filePath(QString("p%1.png").arg(i)), 20, 20, Qt::green)));
        main->ImageBox->SetCell(0, 3, textA);
        main->ImageBox->SetCell(1, 3, "<W1Text>own</W1Text>\r");
        FixturesClickRow(main->ImageBox, 1);
        const bool pendingBefore = main->PreviewIMGISDirty;

        // New in the designer adds a row to the main window's list.
        watermark *w = watermark::instance();
        whenModal([](QWidget *modal) {
            auto *dialog = qobject_cast<SavedSetupSave *>(modal);
            dialog->EditField1->setText("C");
            dialog->PushButton1->click();
        });
        w->NewBevelbutton->click();
        QTRY_COMPARE(main->WatermarkBox->ListCount(), 3);

        // Deleting in the manager removes one.
        fx.ui->promptAnswers.enqueue(PromptAnswer::Action);
        whenModal([](QWidget *modal) {
            auto *manager = qobject_cast<SavedSetupWin *>(modal);
            manager->SSDeletePop->setCurrentIndex(manager->SSDeletePop->findText("A"));
            manager->SSDeleteButton->click();
            manager->PushButton1->click();
        });
        w->BevelButton5->click();
        QTRY_COMPARE(main->WatermarkBox->ListCount(), 2);
        QCOMPARE(WaterVars.SavedSetupList.indexOf("A"), -1);

        // The picture rows keep what they hold, and no edit became pending.
        QCOMPARE(main->ImageBox->Cell(0, 3), textA);
        QCOMPARE(main->ImageBox->Cell(1, 3), QString("<W1Text>own</W1Text>\r"));
        QCOMPARE(main->PreviewIMGISDirty, pendingBefore);
        QVERIFY(fx.ui->messages.isEmpty());
    }

private:
    static void FixturesClickRow(ListBox *list, int row) { fixtures::WindowFixture::clickRow(list, row); }
};

QTEST_MAIN(TestWatermarkListRefresh)
#include "test_watermark_list_refresh.moc"
