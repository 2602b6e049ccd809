// A design made in the designer reaches a movie: a text line holding a
// metadata tag is saved in the designer, a movie is made from the main window,
// and its frame shows the line filled from the picture's metadata.

#include "DesignerFixture.h"
#include "designer/FormControls.h"
#include "platform/pluginhost/Binding.h"
#include "slideshow/Controls.h"
#include "slideshow/MainWin2.h"
#include "tests/support/TestTools.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using testtools::run;

namespace {

// The columns in which a picture has near-white pixels: [first, last], or
// [-1, -1] when it has none.
QPair<int, int> brightColumns(const QImage &img)
{
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) > 200) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return { first, last };
}

// The current design rendered with a literal first line onto the fixture's grey.
QPair<int, int> renderedWith(const QString &line1)
{
    const WaterVarsModule saved = WaterVars;
    WaterVars.W1Text = line1;
    const PicturePtr out = WaterVars.WaterMarkImg(NewPicture(640, 480, QColor(40, 40, 40)), FolderItem());
    WaterVars = saved;
    return out ? brightColumns(out->image) : qMakePair(-1, -1);
}

} // namespace

class TestDesignerMovie : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        App().KCr = QStringLiteral("\r");
        App().kBreak = QStringLiteral("/");
        const pluginhost::BindResult bound = pluginhost::LoadAndBind(QStringLiteral(TRELVANE_BIN_DIR));
        QVERIFY2(bound.ok, qPrintable(bound.message()));
    }

    void designedTextReachesTheMovie()
    {
        ui::ScopedScriptedUi scripted;
        const QString picture = dir.filePath("grey.jpg");
        QVERIFY(run("convert", { "-size", "640x480", "xc:rgb(40,40,40)", picture }).ok());
        QVERIFY(run("exiftool", { "-q", "-overwrite_original", "-Model=TRELVANE", picture }).ok());

        // The design: one white line in the middle, 72 points, holding the camera model's tag.
        startUpDesign();
        watermark *w = watermark::instance();
        w->WaterField->setText(QStringLiteral("<!--EXIF...Model-->"));
        w->SizePop->setCurrentIndex(w->SizePop->findText(QStringLiteral("72")));
        w->ScalePop1->setCurrentIndex(0);
        w->PopupMenu1->setCurrentIndex(4);
        scripted->colorAnswers.enqueue(QColor(Qt::white));
        w->ColorButton->click();
        w->TransField->setText(QStringLiteral("255"));
        w->SaveButton1->click();
        closeDesigner();
        QCOMPARE(WaterVars.W1Text, QStringLiteral("<!--EXIF...Model-->"));
        QCOMPARE(WaterVars.W1Size, 72);

        // A movie of the one picture, whose row has no setup of its own.
        MainWin2 *m = MainWin2::instance();
        m->Timer1->stop();
        m->widthfield->setText(QStringLiteral("640"));
        m->heightfield->setText(QStringLiteral("480"));
        const int row = m->ImageBox->AddRow(QStringLiteral("grey.jpg"));
        m->ImageBox->SetCellTag(row, 0, QVariant::fromValue(FolderItem(picture)));
        const QString movie = dir.filePath("designed.mov");
        scripted->saveFileAnswers.enqueue(movie);
        m->CreateButton_Action();
        QVERIFY2(scripted->messages.isEmpty(), qPrintable(scripted->messages.join('|')));
        QVERIFY(QFileInfo::exists(movie));
        const QString png = dir.filePath("frame.png");
        QVERIFY(run("ffmpeg", { "-v", "error", "-y", "-i", movie, "-frames:v", "1", png }).ok());
        const QImage frame(png);
        QCOMPARE(frame.size(), QSize(640, 480));

        // The line drawn is the model's name, not the tag as typed.
        const QPair<int, int> drawn = brightColumns(frame);
        const QPair<int, int> expanded = renderedWith(QStringLiteral("TRELVANE"));
        const QPair<int, int> asTyped = renderedWith(QStringLiteral("<!--EXIF...Model-->"));
        QVERIFY(
            expanded.first > 0 && asTyped.second - asTyped.first > expanded.second - expanded.first + 100);
        QVERIFY2(std::abs(drawn.first - expanded.first) <= 6 && std::abs(drawn.second - expanded.second) <= 6,
            qPrintable(QStringLiteral("drawn %1..%2, expected %3..%4")
                           .arg(drawn.first)
                           .arg(drawn.second)
                           .arg(expanded.first)
                           .arg(expanded.second)));
        delete MainWin2::existing();
    }
};

QTEST_MAIN(TestDesignerMovie)
#include "test_designer_movie.moc"
