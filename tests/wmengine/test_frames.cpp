// Frames and mattes: sizes, colours, the image frame, and the photo's own white.

#include "RenderFixtures.h"

#include "platform/picture/Graphics.h"
#include "platform/ui/ScriptedUiServices.h"

#include <QtTest>

using namespace fixtures;

// Draws photos through WaterVars.WaterMarkImg with frame and matte settings, then checks sizes and
// sampled pixels. The scripted UI collects in its messages list what would have been shown to the
// user, so a test can require that nothing was shown.
class TestFrames : public QObject {
    Q_OBJECT
    ui::ScopedScriptedUi ui;

private slots:
    void init()
    {
        cleanDesign();
        WaterVars.W1Text.clear();
        WaterVars.ShowFrame = true;
        ui->messages.clear();
    }

    // Each row gives a border width and a matte width; the last row also sets W1Type.
    void colourFrameAndMatte_data()
    {
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("matte");
        QTest::addColumn<bool>("maskMode");
        QTest::newRow("defaults") << 2 << 5 << false;
        QTest::newRow("wide") << 12 << 30 << false;
        QTest::newRow("odd") << 3 << 7 << false;
        QTest::newRow("transparency mode") << 4 << 6 << true;
    }
    void colourFrameAndMatte()
    {
        QFETCH(int, border);
        QFETCH(int, matte);
        QFETCH(bool, maskMode);
        // maskMode only goes into W1Type, and the expected pixels are the same in every row.
        WaterVars.W1Type = maskMode;
        FrameVars.Frame_border_width = border;
        FrameVars.Matte_width = matte;
        FrameVars.Frame_border_color = QColor(200, 0, 0);
        FrameVars.Matte_color = QColor(0, 0, 150);
        // A value of 100 gives an opaque band; bandOpacity shows what 0 and 50 do.
        FrameVars.Frame_transparency = 100;
        const PicturePtr photo = gradient(100, 80);
        const PicturePtr out = WaterVars.WaterMarkImg(photo, FolderItem());
        QVERIFY(out);
        // Each side grows by border plus matte, so the defaults row (2 and 5) gives 114 x 94.
        const int W = 100 + 2 * (border + matte), H = 80 + 2 * (border + matte);
        QCOMPARE(out->image.size(), QSize(W, H));
        const QImage &img = out->image;
        // The four corners, plus a point just inside the band on the left (x = border - 1) and at
        // the bottom (y = H - border, the band's first row there).
        for (const QPoint p : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1),
                               QPoint(border - 1, H / 2), QPoint(W / 2, H - border)})
            QVERIFY2(near(img.pixelColor(p), QColor(200, 0, 0)), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        // The first matte pixel at the top left, the last matte column on the left, and the last
        // matte pixel before the bottom-right band.
        for (const QPoint p : {QPoint(border, border), QPoint(border + matte - 1, H / 2),
                               QPoint(W - border - 1, H - border - 1)})
            QVERIFY2(near(img.pixelColor(p), QColor(0, 0, 150)), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        const int o = border + matte;
        // Exact matches at two photo corners show the photo is copied unscaled at offset border +
        // matte.
        QCOMPARE(img.pixelColor(o, o), photo->image.pixelColor(0, 0));
        QCOMPARE(img.pixelColor(o + 99, o + 79), photo->image.pixelColor(99, 79));
        keepSample(out, QString("frame-%1-%2").arg(border).arg(matte));
    }

    // Widths set by hand (the designer) are held to 0..2000 pixels when drawn:
    // no dialog for a negative width, no gigabyte picture for a huge one.
    void frameWidthsAreBounded_data()
    {
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("matte");
        QTest::addColumn<int>("grown"); // added to each side
        QTest::newRow("negative") << -5 << -7 << 0;
        // 15000 is held to 2000, so each side grows by 2 + 2000. With both widths at INT_MAX, each
        // is held to 2000, giving 4000 a side.
        QTest::newRow("huge matte") << 2 << 15000 << 2002;
        QTest::newRow("both at int's end") << 2147483647 << 2147483647 << 4000;
    }
    void frameWidthsAreBounded()
    {
        QFETCH(int, border);
        QFETCH(int, matte);
        QFETCH(int, grown);
        FrameVars.Frame_border_width = border;
        FrameVars.Matte_width = matte;
        const PicturePtr out = WaterVars.WaterMarkImg(gradient(20, 10), FolderItem());
        QVERIFY(out);
        QCOMPARE(out->image.size(), QSize(20 + 2 * grown, 10 + 2 * grown));
        // The widths are held to range without any message, at either extreme.
        QVERIFY(ui->messages.isEmpty());
    }

    void noFrameNoMatteKeepsTheSize()
    {
        FrameVars.Frame_border_width = 0;
        FrameVars.Matte_width = 0;
        const PicturePtr photo = gradient(50, 40);
        const PicturePtr out = WaterVars.WaterMarkImg(photo, FolderItem());
        QCOMPARE(out->image.size(), QSize(50, 40));
        // The photo's own pixel at (0, 0) shows the photo is not shifted.
        QCOMPARE(out->image.pixelColor(0, 0), photo->image.pixelColor(0, 0));
    }

    void bandOpacity()
    {
        FrameVars.Frame_border_color = QColor(255, 0, 0);
        FrameVars.Matte_color = QColor(0, 255, 0);
        FrameVars.Frame_border_width = 6;
        FrameVars.Frame_transparency = 0;
        PicturePtr out = WaterVars.WaterMarkImg(gradient(40, 40), FolderItem());
        // Opacity 0: the band is not painted, it stays transparent; the matte is painted.
        QCOMPARE(qAlpha(out->image.pixel(1, 1)), 0);
        // (7, 7) lies just past the 6-pixel band, in the matte.
        QCOMPARE(out->image.pixelColor(7, 7), QColor(0, 255, 0));
        FrameVars.Frame_transparency = 50;
        out = WaterVars.WaterMarkImg(gradient(40, 40), FolderItem());
        // At 50 the band's alpha is about half of 255, within 2 of 128, while its red stays full.
        const QColor half = out->image.pixelColor(1, 1);
        QVERIFY(std::abs(half.alpha() - 128) <= 2);
        QCOMPARE(half.red(), 255);
    }

    void photoWhiteIsKept()
    {
        // A framed photo drawn onto another picture keeps its own white pixels; only
        // the unpainted surround outside the photo is transparent.
        FrameVars.Frame_Type = 1; // image frame without a frame picture: nothing painted around
        // The photo is all white, so any white lost to transparency would show as black
        // underneath.
        const PicturePtr photo = solid(60, 40, Qt::white);
        const PicturePtr out = WaterVars.WaterMarkImg(photo, FolderItem());
        // The result's Transparent value must be 0 before the result is drawn.
        QCOMPARE(out->Transparent, 0);
        auto under = solid(out->Width(), out->Height(), Qt::black);
        {
            // The braces end g's lifetime before the pixels of under are read.
            Graphics g(*under);
            g.DrawPicture(*out, 0, 0);
        }
        QCOMPARE(under->image.pixelColor(30, 30), QColor(Qt::white)); // the photo
        QCOMPARE(under->image.pixelColor(0, 0), QColor(Qt::black));   // the surround
    }

    void imageFrameStretched()
    {
        auto framePic = solid(30, 30, QColor(120, 60, 0));
        FrameVars.Frame_Type = 1;
        FrameVars.Single_image_frame = framePic;
        FrameVars.single_image_scaleup = true;
        const PicturePtr out = WaterVars.WaterMarkImg(gradient(100, 80), FolderItem());
        // The default border and matte add 7 pixels a side. With scale-up the frame picture is
        // stretched over the whole result, so its colour shows at the corner.
        QCOMPARE(out->image.size(), QSize(114, 94));
        QVERIFY(near(out->image.pixelColor(0, 0), QColor(120, 60, 0)));
        QVERIFY(near(out->image.pixelColor(3, 50), QColor(120, 60, 0))); // matte shows the frame picture
    }

    void imageFrameTiledFromCorners()
    {
        // A 60 x 60 frame picture: red corners, blue edges (sampled 2 pixels past the corner).
        auto framePic = solid(60, 60, Qt::blue);
        // Four 20 x 20 red squares fill the corners and leave blue between them along each edge.
        for (const QPoint c : {QPoint(0, 0), QPoint(40, 0), QPoint(0, 40), QPoint(40, 40)})
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    framePic->image.setPixel(c.x() + x, c.y() + y, qRgb(255, 0, 0));
        FrameVars.Frame_Type = 1;
        FrameVars.Single_image_frame = framePic;
        FrameVars.single_image_scaleup = false;
        FrameVars.Frame_border_width = 20;
        FrameVars.Matte_width = 10;
        const PicturePtr photo = solid(200, 100, Qt::white);
        const PicturePtr out = WaterVars.WaterMarkImg(photo, FolderItem());
        // 200 + 2 x (20 + 10) across by 100 + 2 x (20 + 10) down.
        QCOMPARE(out->image.size(), QSize(260, 160));
        // The result's corners are 20 x 20, so (5, 5) and (250, 150) fall in red corner copies. x
        // = 25 lies in the matte, between the band (0..19) and the photo, which starts at 30.
        QCOMPARE(out->image.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(out->image.pixelColor(250, 150), QColor(Qt::red));
        QCOMPARE(out->image.pixelColor(130, 5), QColor(Qt::blue));   // top edge
        QCOMPARE(out->image.pixelColor(5, 80), QColor(Qt::blue));    // left edge
        QCOMPARE(qAlpha(out->image.pixel(25, 80)), 0);               // matte left unpainted
        QCOMPARE(out->image.pixelColor(130, 80), QColor(Qt::white)); // the photo
        keepSample(out, "frame-tiled");
    }

    void tileSingleImageNeverReadsOutside()
    {
        auto framePic = solid(41, 41, Qt::red); // at least 2c but less than 2c + 2
        FrameVars.Frame_border_width = 20;
        // With a 20-pixel corner, 41 pixels is at least 2 x 20 but less than 2 x 20 + 2, the point
        // 2 pixels past the corner where edges are sampled. The tiled result must still be the
        // full 100 x 100 and red.
        const PicturePtr tiled = FrameVars.tileSingleImage(framePic, 100, 100);
        QCOMPARE(tiled->image.size(), QSize(100, 100));
        QCOMPARE(tiled->image.pixelColor(50, 5), QColor(Qt::red));
    }

    void failureShowsDrawboxOnce()
    {
        // A null picture makes DrawFrame return false and leaves exactly one message.
        QVERIFY(!FrameVars.DrawFrame(nullptr));
        QCOMPARE(ui->messages, QStringList{"error in drawbox"});
    }
};

// Creates the application object Qt Test needs and runs each private slot as a test; each _data
// slot supplies the rows for the test of the same name.
QTEST_MAIN(TestFrames)
#include "test_frames.moc"
