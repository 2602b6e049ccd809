// The layout arithmetic with the numbers a photographer can check by hand.

#include "wmengine/Placement.h"

#include <QtTest>
#include <climits>

using namespace wm;

// Registers Side with the meta-type system, so it can be a QTest column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(wm::Side)

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    // Choices 1..5 pick a fixed fraction and 0 gives none; any other value, above or below, falls
    // back to 0.5.
    void fitFactor_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<double>("factor");
        QTest::newRow("0 none") << 0 << 0.0;
        QTest::newRow("1") << 1 << 0.25;
        QTest::newRow("2") << 2 << 0.5;
        QTest::newRow("3") << 3 << 0.75;
        QTest::newRow("4") << 4 << 0.85;
        QTest::newRow("5 is 0.95") << 5 << 0.95;
        QTest::newRow("7 other") << 7 << 0.5;
        QTest::newRow("-1 other") << -1 << 0.5;
    }
    void fitFactor()
    {
        QFETCH(int, choice);
        QFETCH(double, factor);
        QCOMPARE(FitFactor(choice), factor);
    }

    // Line 1 alone on 800 x 600, measured width 200, line height 24.
    void lineAlone_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Codes are 3 x column + row, with columns left to right and rows top to bottom: 0 is
        // upper left, 4 middle centre, 8 lower right, 2 lower left and 6 upper right.
        QTest::newRow("upper left") << 0 << 134 << 36;
        QTest::newRow("middle centre") << 4 << 400 << 306;
        QTest::newRow("lower right") << 8 << 676 << 566;
        QTest::newRow("lower left") << 2 << 134 << 566;
        QTest::newRow("upper right") << 6 << 676 << 36;
    }
    void lineAlone()
    {
        QFETCH(int, code);
        QFETCH(int, x);
        QFETCH(int, y);
        // x depends only on the column and y only on the row: codes 0 and 2 share x 134, and codes
        // 0 and 6 share y 36.
        QCOMPARE(LineX(code, 800, 200), std::optional<int>(x));
        QCOMPARE(Line1Y(code, 600, 24, false, 20, 10), std::optional<int>(y));
    }

    // Both lines on one code, sizes 20 and 10, line heights 24 and 12.
    void linesShared_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("y1");
        QTest::addColumn<int>("y2");
        QTest::newRow("middle") << 4 << 296 << 308;
        QTest::newRow("top") << 0 << 36 << 40;
        QTest::newRow("bottom") << 2 << 572 << 579;
    }
    void linesShared()
    {
        QFETCH(int, code);
        QFETCH(int, y1);
        QFETCH(int, y2);
        QCOMPARE(Line1Y(code, 600, 24, true, 20, 10), std::optional<int>(y1));
        QCOMPARE(Line2Y(code, 600, 12, true, 10), std::optional<int>(y2));
    }

    // A turned line's ink, drawn at (0, 0), against the same line unturned
    // reaching from 30 above its baseline to 10 below it.
    void turnedRowShift_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QRectF>("turned");
        QTest::addColumn<int>("shift");
        // The unturned line runs from 30 above the baseline to 10 below it, so its middle is 10
        // above the baseline.
        const QRectF upright(-100, -30, 200, 40);
        QTest::newRow("unturned stays, top") << 0 << upright << 0;
        QTest::newRow("unturned stays, middle") << 4 << upright << 0;
        QTest::newRow("unturned stays, bottom") << 8 << upright << 0;
        // Top: the ink's top at -80.5 is moved to -30, a shift of 50.5, expected as 51. Middle:
        // the ink's middle at -20 is moved to -10, a shift of 10. Bottom: the ink's bottom at 50.5
        // is moved to 10, a shift of -40.5, expected as -41. Half pixels go away from zero.
        QTest::newRow("top keeps the ink's top") << 3 << QRectF(-90, -80.5, 180, 120) << 51;
        QTest::newRow("middle keeps the ink's middle") << 1 << QRectF(-90, -80, 180, 120) << 10;
        QTest::newRow("bottom keeps the ink's bottom") << 5 << QRectF(-90, -50, 180, 100.5) << -41;
        // Turned upside down, the ink spans -10..30, the unturned height moved 20 down, so top,
        // middle and bottom all give -20.
        QTest::newRow("upside down, top") << 6 << QRectF(-100, -10, 200, 40) << -20;
        QTest::newRow("upside down, middle") << 7 << QRectF(-100, -10, 200, 40) << -20;
        QTest::newRow("upside down, bottom") << 2 << QRectF(-100, -10, 200, 40) << -20;
        // Code 9 lies outside the 3 x 3 grid and gets no shift.
        QTest::newRow("outside the grid") << 9 << QRectF(-90, -80, 180, 120) << 0;
    }
    void turnedRowShift()
    {
        QFETCH(int, code);
        QFETCH(QRectF, turned);
        QFETCH(int, shift);
        QCOMPARE(TurnedRowShift(code, turned, QRectF(-100, -30, 200, 40)), shift);
    }

    // One coordinate of a line reaching from `from` to `to` about its anchor,
    // placed at `at` on a side of `length` pixels.
    void keptInside_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("length");
        QTest::addColumn<Side>("side");
        QTest::addColumn<int>("kept");
        // Lines already inside keep their place, even when they touch both ends; 599 + 0.5 still
        // ends inside 600.
        QTest::newRow("inside stays") << 100 << -50.0 << 50.0 << 400 << Side::Start << 100;
        QTest::newRow("edge to edge stays") << 50 << -50.0 << 50.0 << 100 << Side::End << 50;
        QTest::newRow("within the margin stays") << 599 << -240.0 << 0.5 << 600 << Side::End << 599;
        // A line 485 high, top row, running off the bottom of 600: its bottom
        // keeps the 3 % margin (18).
        QTest::newRow("cut at the far edge") << 413 << -240.0 << 245.0 << 600 << Side::Start << 337;
        // 590 high on 600, bottom row, reaching above the top: the margin is
        // half of the 10 pixels left.
        QTest::newRow("cut at the near edge") << 177 << -295.0 << 295.0 << 600 << Side::End << 300;
        QTest::newRow("cut, no room for a margin") << 60 << -50.0 << 49.5 << 100 << Side::Middle << 50;
        // At 50 the start would be at -0.4. At 51 it is at 0.6, while the end, at 100.5, passes
        // 100.
        QTest::newRow("no whole pixel keeps both ends: the near one is kept")
            << 60 << -50.4 << 49.5 << 100 << Side::Middle << 51;
        // Longer than the side: the start, the middle or the end keeps to it.
        QTest::newRow("too long, start") << 300 << -120.0 << 110.0 << 200 << Side::Start << 120;
        // Start puts -120 at 0 (at 120). End puts 110 at 200 (at 90). Middle puts the line's
        // middle, -5, at 100 (at 105).
        QTest::newRow("too long, middle") << 300 << -120.0 << 110.0 << 200 << Side::Middle << 105;
        QTest::newRow("too long, end") << -50 << -120.0 << 110.0 << 200 << Side::End << 90;
        // From INT_MAX the line is pulled back until its end, at +10, keeps the 3 % margin of 200
        // at 194, so at is 184.
        QTest::newRow("far outside") << INT_MAX << -10.0 << 10.0 << 200 << Side::Start << 184;
    }
    // Cut at the far edge: 413 + 245 = 658 passes 600, so the end is set at 600 - 18 = 582, giving
    // at = 337, and the start, at 97, stays inside. Cut at the near edge: 10 pixels are left and
    // the margin is 5, so the start goes to 5, giving at = 300, and the end is at 595.
    void keptInside()
    {
        QFETCH(int, at);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, length);
        QFETCH(Side, side);
        QFETCH(int, kept);
        QCOMPARE(KeptInside(at, from, to, length, side), kept);
    }

    void codesOutsideGridPlaceNothing()
    {
        // Codes -1, 9 and 100 lie outside the 3 x 3 grid; each function answers with an empty
        // optional rather than a position.
        for (int code : {-1, 9, 100}) {
            QVERIFY(!LineX(code, 800, 10));
            QVERIFY(!Line1Y(code, 600, 10, false, 0, 0));
            QVERIFY(!Line2Y(code, 600, 10, false, 0));
            QVERIFY(!PictureCorner(code, 1000, 800, 100, 50));
        }
    }

    void fitScale()
    {
        // Line 1 takes the smaller ratio, line 2 the width ratio alone.
        QCOMPARE(FitScale(800, 600, 0.5, 100, 20, true), std::min(400.0 / 100 * 0.9, 300.0 / 20 * 0.9));
        QCOMPARE(FitScale(800, 600, 0.5, 100, 200, true), 300.0 / 200 * 0.9);
        QCOMPARE(FitScale(800, 600, 0.5, 100, 200, false), 400.0 / 100 * 0.9);
        // A zero measure gives no ratio, never an infinite scale.
        QCOMPARE(FitScale(800, 600, 0.5, 0, 20, true), 300.0 / 20 * 0.9);
        QCOMPARE(FitScale(800, 600, 0.5, 0, 0, true), 1.0);
        QCOMPARE(FitScale(800, 600, 0.5, 0, 20, false), 1.0);
    }

    void heightsAndTiles()
    {
        QCOMPARE(LineHeight(30, 24.0), 30);     // first height wins when larger
        // A fractional size is truncated: 24.7 gives 24.
        QCOMPARE(LineHeight(10, 24.7), 24);
        QCOMPARE(LineHeight(0, 20.0), 20);      // unfitted: the point size itself
        QCOMPARE(TileWidth(200, 100), 195);
        QCOMPARE(TileWidth(200, 0), 200);
        // When the first argument is true, the size is multiplied by the scale (20 x 1.5 = 30);
        // otherwise the size is used as it is.
        QCOMPARE(TileHeight(true, 1.5, 20), 30);
        QCOMPARE(TileHeight(false, 1.5, 20), 20);
    }

    // Unscaled 100 x 50 watermark picture on 1000 x 800.
    void pictureCorner_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QPoint>("corner");
        QTest::newRow("upper left keeps 5 %") << 0 << QPoint(55, 45);
        QTest::newRow("middle left") << 1 << QPoint(35, 375);
        QTest::newRow("lower left") << 2 << QPoint(35, 721);
        // Middle centre is plainly centred: (1000 - 100) / 2 = 450 and (800 - 50) / 2 = 375.
        // Middle left shares that y.
        QTest::newRow("middle centre") << 4 << QPoint(450, 375);
        QTest::newRow("lower right") << 8 << QPoint(865, 721);
        QTest::newRow("upper right") << 6 << QPoint(865, 45);
    }
    void pictureCorner()
    {
        QFETCH(int, code);
        QFETCH(QPoint, corner);
        QCOMPARE(PictureCorner(code, 1000, 800, 100, 50), std::optional<QPoint>(corner));
    }

    void pictureWiderThanTargetGoesNegative()
    {
        // A picture wider than the target is not clamped, so its corner lies left of 0.
        QVERIFY(PictureCorner(6, 100, 100, 300, 20)->x() < 0);
    }

    void watermarkPictureSize()
    {
        // Choice 1 gives a quarter of each side (250 x 200 of 1000 x 800, 400 x 300 of 1600 x
        // 1200) and choice 9 a half. Choice 0, or false as the first argument, gives no size.
        QCOMPARE(WatermarkPictureSize(true, 1, 1000, 800), std::optional<QSize>(QSize(250, 200)));
        QCOMPARE(WatermarkPictureSize(true, 1, 1600, 1200), std::optional<QSize>(QSize(400, 300)));
        QCOMPARE(WatermarkPictureSize(true, 9, 1000, 800), std::optional<QSize>(QSize(500, 400)));
        QVERIFY(!WatermarkPictureSize(true, 0, 1000, 800));
        QVERIFY(!WatermarkPictureSize(false, 3, 1000, 800));
        // A tiny target still gives a picture of at least one pixel.
        QCOMPARE(WatermarkPictureSize(true, 1, 3, 2), std::optional<QSize>(QSize(1, 1)));
    }

    void scaleImgSize_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("result");
        // The target 120 goes on the side the mode picks (0 the longer side, 2 the width, 1 the
        // height), and the other side follows the ratio.
        QTest::newRow("landscape longer side") << QSize(400, 300) << 0 << QSize(120, 90);
        QTest::newRow("landscape width") << QSize(400, 300) << 2 << QSize(120, 90);
        QTest::newRow("landscape height") << QSize(400, 300) << 1 << QSize(160, 120);
        QTest::newRow("portrait") << QSize(300, 400) << 0 << QSize(90, 120);
        // 700 x 120 / 900 = 93.3, truncated to 93.
        QTest::newRow("fraction dropped") << QSize(900, 700) << 0 << QSize(120, 93);
        QTest::newRow("square") << QSize(500, 500) << 0 << QSize(120, 120);
        QTest::newRow("small is enlarged") << QSize(60, 30) << 0 << QSize(120, 60);
        // Mode 3 is unknown, and for 1000 x 2 the short side, 2 x 120 / 1000 = 0.24, becomes 0;
        // both give an empty QSize.
        QTest::newRow("unknown mode") << QSize(400, 300) << 3 << QSize();
        QTest::newRow("too narrow") << QSize(1000, 2) << 0 << QSize();
    }
    void scaleImgSize()
    {
        QFETCH(QSize, source);
        QFETCH(int, mode);
        QFETCH(QSize, result);
        QCOMPARE(ScaleImgSize(source.width(), source.height(), 120, mode), result);
    }

    void effectOffset()
    {
        // The offset rises by 1 for each 30 of the argument, starting at 2 for 0..29.
        QCOMPARE(EffectOffset(0), 2);
        QCOMPARE(EffectOffset(29), 2);
        QCOMPARE(EffectOffset(30), 3);
        QCOMPARE(EffectOffset(59), 3);
        QCOMPARE(EffectOffset(60), 4);
        QCOMPARE(EffectOffset(89), 4);
    }

    void textTiling()
    {
        // The steps are the tile size plus a tenth: 110 x 22.
        const TextTiling t = TextTileSteps(100, 20);
        QCOMPARE(t.stepX, 110);
        QCOMPARE(t.stepY, 22);
        int endX = 0;
        std::optional<int> endY;
        const QList<QPoint> at = TextTilePositions(t, 800, 600, endX, endY);
        // Positions advance from the first by whole steps: 65 + 6 x 110 = 725 and 11 + 26 x 22 =
        // 583, so 7 columns by 27 rows. endX and endY lie one step past the last position: 835 and
        // 605.
        QCOMPARE(at.size(), 7 * 27);
        QCOMPARE(at.first(), QPoint(65, 11));
        QCOMPARE(at.last(), QPoint(725, 583));
        QCOMPARE(endX, 835);
        QCOMPARE(endY, std::optional<int>(605));
    }

    void smallTileStepsUseFourPixels()
    {
        // Zero, tiny and negative sizes all get the 4-pixel floor, so a 40 x 40 picture gets a
        // bounded 8 x 10 positions.
        for (const QSize tile : {QSize(0, 0), QSize(1, 1), QSize(-50, 3), QSize(3, -7)}) {
            const TextTiling t = TextTileSteps(tile.width(), tile.height());
            QCOMPARE(t.stepX, 4);
            QCOMPARE(t.stepY, 4);
        }
        int endX = 0;
        std::optional<int> endY;
        QCOMPARE(TextTilePositions(TextTileSteps(0, 0), 40, 40, endX, endY).size(), 8 * 10);
    }

    // A size of 0 or below is drawn at the default 12 points and tiles at it.
    void tileHeightOfTheDefaultSize()
    {
        // A size of 0, a negative size or INT_MIN is treated as 12 points, then doubled when the
        // first argument is true.
        QCOMPARE(TileHeight(true, 2.0, 0), 24);
        QCOMPARE(TileHeight(false, 2.0, 0), 12);
        QCOMPARE(TileHeight(true, 2.0, -5), 24);
        QCOMPARE(TileHeight(false, 1.0, INT_MIN), 12);
    }

    // Steps are held to half the drawn copy, so a tile size far below the drawn
    // text (or none) cannot pile copies on one another; an ordinary tile, one
    // step larger than its copy, keeps its steps.
    void tileStepsHeldToHalfTheDrawnCopy_data()
    {
        QTest::addColumn<QSize>("tile");
        QTest::addColumn<QSizeF>("copy");
        QTest::addColumn<QSize>("steps");
        QTest::newRow("ordinary") << QSize(100, 20) << QSizeF(100, 20) << QSize(110, 22);
        // Without a usable tile size the steps are half the copy, rounded up: 180 x 77 gives 90 x
        // 39, and 60 x 31 gives 30 x 16.
        QTest::newRow("no tile size") << QSize(0, 0) << QSizeF(180, 77) << QSize(90, 39);
        QTest::newRow("negative tile size") << QSize(-40, -5) << QSizeF(60, 31) << QSize(30, 16);
        // The tile is 12 high but the copy 384 high, so the height step is raised to 192, half the
        // copy, while the width step stays at 220.
        QTest::newRow("tile height of the unscaled size")
            << QSize(200, 12) << QSizeF(200, 384) << QSize(220, 192);
        // Half of 2 x 2 is 1, which is below the 4-pixel floor, so the floor applies.
        QTest::newRow("tiny copy") << QSize(1, 1) << QSizeF(2, 2) << QSize(4, 4);
    }
    void tileStepsHeldToHalfTheDrawnCopy()
    {
        QFETCH(QSize, tile);
        QFETCH(QSizeF, copy);
        QFETCH(QSize, steps);
        const TextTiling t = TextTileSteps(tile.width(), tile.height(), copy);
        QCOMPARE(QSize(t.stepX, t.stepY), steps);
    }

    // However small the copies, one tiling draws at most kMaxTileCopies of them
    // and still reaches over the whole picture, evenly spread.
    void tilingsHoldTheirCopyCount()
    {
        int endX = 0;
        std::optional<int> endY;
        // Steps of 4 on 4000 x 3000 would place about 1000 x 750 copies. The cap thins them to at
        // most kMaxTileCopies but more than half of that, and the last copy still lands near the
        // far corner.
        const QList<QPoint> text = TextTilePositions(TextTileSteps(1, 1), 4000, 3000, endX, endY);
        QVERIFY(text.size() <= kMaxTileCopies);
        QVERIFY(text.size() > kMaxTileCopies / 2);
        QVERIFY(text.last().x() > 3900 && text.last().y() > 2900);
        QVERIFY(endX > 4000 && *endY > 3000);
        // Tiling a 1 x 1 picture is held to the same cap.
        const QList<QPoint> pictures = PictureTilePositions(4000, 3000, 1, 1);
        QVERIFY(pictures.size() <= kMaxTileCopies);
        QVERIFY(pictures.size() > kMaxTileCopies / 2);
        QVERIFY(pictures.last().x() > 3900 && pictures.last().y() > 2900);
        // An ordinary tiling of a large picture keeps its steps.
        QCOMPARE(TextTilePositions(TextTileSteps(20, 12), 6000, 4000, endX, endY).size(), 272 * 308);
    }

    void pictureTiling()
    {
        // The steps are the picture size plus 5: 55 across and 35 down. That gives x 0..165 and y
        // 0..70, 4 x 3 = 12 tiles, and the last column reaches past the 200-pixel width.
        const QList<QPoint> at = PictureTilePositions(200, 100, 50, 30);
        QCOMPARE(at.size(), 12);
        QSet<int> xs, ys;
        for (const QPoint &p : at) {
            xs.insert(p.x());
            ys.insert(p.y());
        }
        QCOMPARE(xs, (QSet<int>{0, 55, 110, 165}));
        QCOMPARE(ys, (QSet<int>{0, 35, 70}));
    }

    void frameCorner()
    {
        // The corner is the border width, 20, when the frame picture is large enough (100 x 100).
        // A 30 x 30 picture gives 10, and 60 x 30 gives the same 10, so its 30-pixel side decides.
        QCOMPARE(FrameCornerSize(20, 30, 30), 10);
        QCOMPARE(FrameCornerSize(20, 60, 30), 10);
        QCOMPARE(FrameCornerSize(20, 100, 100), 20);
    }
};

// Runs the tests with only a core application, because nothing here draws.
QTEST_GUILESS_MAIN(TestLayout)
#include "test_layout.moc"
