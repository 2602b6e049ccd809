// Renders checked by their pixels: where the text lands, how light it is, the
// bands, the watermark picture, tiling, and what a render leaves in the design.

#include "RenderFixtures.h"

#include "platform/picture/Graphics.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/support/TestTools.h"

#include <QtTest>

using namespace fixtures;

class TestRender : public QObject {
    Q_OBJECT
    ui::ScopedScriptedUi ui;

private slots:
    // Qt Test calls this before every test function, so each test starts from the state
    // cleanDesign() leaves and an empty message list; the tests depend on not seeing settings that
    // an earlier test changed.
    void init()
    {
        cleanDesign();
        ui->messages.clear();
    }

    // This gives nine rows, codes 0 to 8, one for each cell of a three by three grid.
    void textLandsInItsGridCell_data()
    {
        QTest::addColumn<int>("code");
        for (int code = 0; code < 9; ++code)
            QTest::newRow(qPrintable(QString("code %1").arg(code))) << code;
    }
    void textLandsInItsGridCell()
    {
        QFETCH(int, code);
        WaterVars.W1Text = "Trelvane";
        WaterVars.W1FontName = "DejaVu Sans";
        WaterVars.W1Size = 24;
        WaterVars.W1ScalePop = 0;
        WaterVars.W1Position = code;
        const PicturePtr base = solid(600, 450, Qt::white);
        // An empty FolderItem renders with no file behind the picture.
        const PicturePtr out = WaterVars.WaterMarkImg(base, FolderItem());
        QVERIFY(out);
        QCOMPARE(out->image.size(), QSize(600, 450));
        // This is the box around the pixels the text changed on the white base; it must be
        // non-empty, so the text must have been drawn.
        const QRect box = changedBox(out->image, base->image);
        QVERIFY(!box.isEmpty());
        const QPoint c = box.center();
        // The codes run down the columns. For code 5, the column is 5/3 = 1 and the row is 5%3 =
        // 2, so the centre must fall in x 200..399 and y 300..449.
        QCOMPARE(c.x() * 3 / 600, code / 3);
        QCOMPARE(c.y() * 3 / 450, code % 3);
        // The text is centred on its anchor with the baseline on the anchor's y.
        QVERIFY(std::abs(c.x() - WaterVars.PicX) <= 2);
        // The test word has no descenders, so the bottom of its ink sits on the baseline, which is
        // PicY give or take 2 pixels.
        QVERIFY(box.bottom() <= WaterVars.PicY + 2 && box.bottom() >= WaterVars.PicY - 2);
        keepSample(out, QString("text-code-%1").arg(code));
    }

    void fittedTextTakesItsShareOfTheWidth()
    {
        WaterVars.W1Text = "Sample";
        // ScalePop 2 sizes the line by the picture's width and not by W1Size.
        WaterVars.W1ScalePop = 2; // half of the picture
        const PicturePtr base = solid(800, 600, Qt::white);
        const PicturePtr out = WaterVars.WaterMarkImg(base, FolderItem());
        const QRect box = changedBox(out->image, base->image);
        // Size 0 draws at 12 points, the size the fit is measured in: 0.9 x half.
        QVERIFY2(box.width() > 0.75 * 0.45 * 800 && box.width() < 1.1 * 0.45 * 800, qPrintable(QString::number(box.width())));
    }

    void brightnessAndTransparencyLevels()
    {
        WaterVars.W1Text = "MMMM";
        WaterVars.W1Size = 90;
        WaterVars.W1Bold = true;
        WaterVars.W1ScalePop = 0;
        WaterVars.W1Transparency = 155; // black lightened by 100
        const PicturePtr white = solid(400, 200, Qt::white);
        PicturePtr out = WaterVars.WaterMarkImg(white, FolderItem());
        // This starts at the base's white, so any ink lowers the value.
        int darkest = 255;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                darkest = std::min(darkest, qRed(out->image.pixel(x, y)));
        QCOMPARE(darkest, 100);
        QVERIFY(!out->hasMask()); // brightness mode writes no mask, also with emboss
        WaterVars.W1Emboss = true;
        out = WaterVars.WaterMarkImg(white, FolderItem());
        QVERIFY(!out->hasMask());
        WaterVars.W1Emboss = false;

        // Transparency mode: a mid-grey line cuts the picture partly away (to white).
        WaterVars.W1Type = true;
        WaterVars.W1Color = QColor(0, 0, 0);
        WaterVars.W1Transparency = 155; // grey 100: 100/255 transparent
        // The base has no red, so any red in the output comes from the cut toward white.
        const PicturePtr blue = solid(400, 200, QColor(0, 0, 200));
        out = WaterVars.WaterMarkImg(blue, FolderItem());
        QVERIFY(out);
        int maxRed = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                maxRed = std::max(maxRed, qRed(out->image.pixel(x, y)));
        // Cutting pure blue 100/255 of the way to white raises its red from 0 to about 100; the
        // 2-pixel allowance covers rounding.
        QVERIFY2(std::abs(maxRed - 100) <= 2, qPrintable(QString::number(maxRed)));
        // Black text leaves the picture unchanged.
        WaterVars.W1Transparency = 255;
        out = WaterVars.WaterMarkImg(blue, FolderItem());
        // With transparency 255 the line is black and cuts nothing away, so no pixel may differ by
        // more than the threshold of 1.
        QVERIFY(changedBox(out->image, blue->image, 1).isEmpty());
    }

    void bandsAndTheirCorners()
    {
        // Clearing the text leaves only the bands to change pixels.
        WaterVars.W1Text.clear();
        WaterVars.BorderTop = WaterVars.BorderRight = WaterVars.BorderLeft = WaterVars.BorderBottom = true;
        WaterVars.BorderTopColor = Qt::red;
        WaterVars.BorderRightColor = Qt::green;
        WaterVars.BorderLeftColor = Qt::blue;
        WaterVars.BorderBottomColor = Qt::yellow;
        WaterVars.BorderTopHeight = 10;
        WaterVars.BorderRightHeight = 6;
        WaterVars.BorderLeftHeight = 8;
        WaterVars.BorderBottomHeight = 4;
        // The base is a gradient so that each position has its own colour; comparing a pixel with
        // the base proves the base was copied through there.
        const PicturePtr base = gradient(200, 100);
        const PicturePtr out = WaterVars.WaterMarkImg(base, FolderItem());
        const QImage &img = out->image;
        // The corners show the stacking: left and right lie over top, and bottom lies over left
        // and right.
        QCOMPARE(img.pixelColor(0, 0), QColor(Qt::blue));      // left over top
        QCOMPARE(img.pixelColor(199, 0), QColor(Qt::green));   // right over top
        QCOMPARE(img.pixelColor(0, 99), QColor(Qt::yellow));   // bottom over left
        QCOMPARE(img.pixelColor(199, 99), QColor(Qt::yellow));
        QCOMPARE(img.pixelColor(100, 9), QColor(Qt::red));
        QCOMPARE(img.pixelColor(100, 10), base->image.pixelColor(100, 10));
        QCOMPARE(img.pixelColor(7, 50), QColor(Qt::blue));
        QCOMPARE(img.pixelColor(8, 50), base->image.pixelColor(8, 50));
        QCOMPARE(img.pixelColor(194, 50), QColor(Qt::green));
        QCOMPARE(img.pixelColor(193, 50), base->image.pixelColor(193, 50));
        QCOMPARE(img.pixelColor(100, 96), QColor(Qt::yellow));
        QCOMPARE(img.pixelColor(100, 95), base->image.pixelColor(100, 95));
        // The input picture is never changed.
        QCOMPARE(base->image, gradient(200, 100)->image);
    }

    void whiteBandInTransparencyModeRemovesThatSide()
    {
        WaterVars.W1Text.clear();
        WaterVars.W1Type = true;
        WaterVars.BorderLeft = true;
        WaterVars.BorderLeftColor = Qt::white;
        WaterVars.BorderLeftHeight = 20;
        const PicturePtr base = solid(100, 50, QColor(10, 60, 30));
        const PicturePtr out = WaterVars.WaterMarkImg(base, FolderItem());
        // x = 5 lies inside the 20-pixel white band, and x = 50 lies outside it, where the colour
        // is unchanged.
        QCOMPARE(out->image.pixelColor(5, 25), QColor(Qt::white));
        QCOMPARE(out->image.pixelColor(50, 25), QColor(10, 60, 30));
    }

    void watermarkPictureScaledPlacedAndDesignKept()
    {
        auto logo = solid(200, 50, Qt::red);
        WaterVars.W1Text.clear();
        WaterVars.WIpicture = logo;
        WaterVars.WiScale = true;
        WaterVars.WiScalePop = 1;
        // Code 8 is the bottom-right cell in the grid numbering of textLandsInItsGridCell.
        WaterVars.WIposition = 8;
        const PicturePtr base = solid(1000, 800, Qt::white);
        // The second round shows that the first render left nothing in the design that changes the
        // next one; for example, the logo is not replaced by its scaled copy.
        for (int round = 0; round < 2; ++round) {
            const PicturePtr out = WaterVars.WaterMarkImg(base, FolderItem());
            const QRect box = changedBox(out->image, base->image);
            QCOMPARE(box.size(), QSize(250, 200));
            QCOMPARE(box.topLeft(), QPoint(WaterVars.PicX3, WaterVars.PicY3));
            // For 1000x800, this works out to (715, 571).
            QCOMPARE(QPoint(WaterVars.PicX3, WaterVars.PicY3), QPoint(1000 - 250 - 5 - 30, 800 - 200 - 5 - 24));
        }
        // The design keeps the loaded picture itself.
        QCOMPARE(WaterVars.WIpicture, logo);
        // The logo object keeps its own size and its Transparent value of 0 after being scaled for
        // the render.
        QCOMPARE(logo->Width(), 200);
        QCOMPARE(logo->Transparent, 0);
    }

    void whiteKeyStaysInTheRender()
    {
        // A logo with a white background: in transparency mode its white is left out,
        // and a later brightness render still draws the white.
        auto logo = solid(40, 40, Qt::white);
        logo->image.fill(Qt::white);
        // This draws a 20x20 black square in the middle of the white logo.
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                logo->image.setPixel(x, y, qRgb(0, 0, 0));
        WaterVars.W1Text.clear();
        WaterVars.WIpicture = logo;
        // Code 4 is the centre cell.
        WaterVars.WIposition = 4;
        WaterVars.W1Type = true;
        const PicturePtr base = solid(200, 200, QColor(0, 0, 200));
        PicturePtr out = WaterVars.WaterMarkImg(base, FolderItem());
        QVERIFY(changedBox(out->image, base->image).isEmpty()); // white left out, black keeps
        // The white key is used only for the render; the design's picture keeps Transparent at 0.
        QCOMPARE(logo->Transparent, 0);
        WaterVars.W1Type = false;
        out = WaterVars.WaterMarkImg(base, FolderItem());
        // In brightness mode the logo's white differs from the blue base, so the whole 40x40 logo
        // shows.
        QCOMPARE(changedBox(out->image, base->image).size(), QSize(40, 40));
    }

    void tiledWatermarkPictureCount()
    {
        WaterVars.W1Text.clear();
        WaterVars.WIpicture = solid(50, 30, Qt::black);
        WaterVars.witile = true;
        const PicturePtr base = solid(200, 100, Qt::white);
        // The tiles step 55 across (50 + 5) and 35 down (30 + 5). A fifth column would start at
        // 220 and a fourth row at 105, both outside the picture.
        const PicturePtr out = WaterVars.WaterMarkImg(base, FolderItem());
        // 4 columns at x = 0, 55, 110, 165 and 3 rows at y = 0, 35, 70.
        int columns = 0, rows = 0;
        for (int x = 0; x < 200; ++x)
            if (qRed(out->image.pixel(x, 1)) < 128 && (x == 0 || qRed(out->image.pixel(x - 1, 1)) >= 128))
                ++columns;
        for (int y = 0; y < 100; ++y)
            if (qRed(out->image.pixel(1, y)) < 128 && (y == 0 || qRed(out->image.pixel(1, y - 1)) >= 128))
                ++rows;
        QCOMPARE(columns, 4);
        QCOMPARE(rows, 3);
        // x = 52 lies in the gap from 50 to 54 between the first two tiles.
        QCOMPARE(out->image.pixelColor(52, 1), QColor(Qt::white));
        QCOMPARE(out->image.pixelColor(55, 1), QColor(Qt::black));
    }

    void tiledTextCoversThePicture()
    {
        WaterVars.W1Text = "proof";
        WaterVars.W1Size = 20;
        WaterVars.W1ScalePop = 0;
        WaterVars.w1tile = true;
        const PicturePtr base = solid(400, 300, Qt::white);
        const PicturePtr out = WaterVars.WaterMarkImg(base, FolderItem());
        // Every quarter of the picture carries text.
        for (const QRect q : {QRect(0, 0, 200, 150), QRect(200, 0, 200, 150), QRect(0, 150, 200, 150),
                              QRect(200, 150, 200, 150)})
            QVERIFY(!changedBox(out->image.copy(q), base->image.copy(q)).isEmpty());
        // The anchor holds the values that ended the tiling.
        QVERIFY(WaterVars.PicX > 400);
        QVERIFY(WaterVars.PicY > 300);
        keepSample(out, "tiled-text");
    }

    // A fitted line of size 0 or below, or without a number, is drawn at the
    // default 12 points and tiles in the rows of a 12-point line: where the
    // tiling ended (the anchor) is the same. With a tile height of 0 the rows
    // were 4 pixels apart, well over a hundred copies painting over each other.
    void tiledLineOfNoSizeTilesAtTheDrawnSize_data()
    {
        QTest::addColumn<QString>("size");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
        QTest::newRow("not a number") << "nan";
        QTest::newRow("smallest whole number") << "-2147483648";
    }
    void tiledLineOfNoSizeTilesAtTheDrawnSize()
    {
        QFETCH(QString, size);
        // The text is the word NaN and tiling is on; only the size tag differs between the two
        // loads.
        const QString tiled = "<W1Text>NaN</W1Text><w1tile>True</w1tile>";
        const PicturePtr photo = solid(800, 600, Qt::white);
        WaterVars.LoadFromStringXML(tiled + "<w1size>12</w1size>");
        QVERIFY(WaterVars.WaterMarkImg(photo, FolderItem()));
        // This records the row where tiling ended at an explicit 12 points, as the reference for
        // the odd size.
        const int rowsEnd = WaterVars.PicY;
        // The second design starts from the same clean state as the first, so only the size can
        // differ.
        cleanDesign();
        WaterVars.LoadFromStringXML(tiled + "<w1size>" + size + "</w1size>");
        QVERIFY(WaterVars.WaterMarkImg(photo, FolderItem()));
        QCOMPARE(WaterVars.PicY, rowsEnd);
        // An unusable size must not raise a message either.
        QVERIFY(ui->messages.isEmpty());
    }

    void rotationIsCounterClockwise()
    {
        WaterVars.W1Text = "Rotated text line";
        WaterVars.W1Size = 30;
        WaterVars.W1ScalePop = 0;
        WaterVars.W1Rotation = 90;
        const PicturePtr base = solid(400, 400, Qt::white);
        const PicturePtr out = WaterVars.WaterMarkImg(base, FolderItem());
        const QRect box = changedBox(out->image, base->image);
        // After a 90-degree turn, the long text line is more than twice as tall as it is wide.
        QVERIFY(box.height() > 2 * box.width()); // standing upright
        // Turned counter-clockwise the text reads bottom to top, so the letters,
        // which stand above their baseline, lie left of the anchor.
        QVERIFY(box.center().x() < WaterVars.PicX);
        // The ink may reach at most 2 pixels past the anchor on the right.
        QVERIFY(box.right() <= WaterVars.PicX + 2);
        keepSample(out, "rotated-90");
    }

    // The bounds a line is placed by hold every pixel the shape draws, and reach
    // no further up or down than its ink.
    void shapeBoundsHoldWhatIsDrawn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("degrees");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::newRow("size 0 scaled up") << "jazzy Trelvane 2026" << 0.0 << 4.3 << 0 << false << false;
        QTest::newRow("size 30 scaled down") << "jazzy Trelvane 2026" << 30.0 << 0.37 << 0 << false << false;
        QTest::newRow("italic overhang") << "fjord ff" << 60.0 << 1.0 << 0 << true << false;
        QTest::newRow("underlined") << "under line" << 24.0 << 2.5 << 0 << false << true;
        QTest::newRow("small, underlined, scaled up and turned")
            << "under line" << 9.0 << 6.0 << 25 << false << true;
        QTest::newRow("turned 25") << "jazzy Trelvane" << 20.0 << 1.6 << 25 << false << false;
        QTest::newRow("turned -90 italic") << "Trelvane" << 40.0 << 1.0 << -90 << true << true;
        QTest::newRow("upside down") << "Trelvane jg" << 36.0 << 1.2 << 180 << false << false;
    }
    void shapeBoundsHoldWhatIsDrawn()
    {
        QFETCH(QString, text);
        QFETCH(double, size);
        QFETCH(double, scale);
        QFETCH(int, degrees);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        StringShape shape;
        shape.Text = text;
        shape.TextFont = "DejaVu Sans";
        shape.TextSize = size;
        shape.Scale = scale;
        // The shape takes its rotation in radians.
        shape.Rotation = degrees * 3.14159265358979 / 180.0;
        shape.Italic = italic;
        shape.Underline = underline;
        const QPoint at(400, 300);
        const PicturePtr base = solid(800, 600, Qt::white);
        // A separate white picture is drawn on, so base stays untouched for comparison.
        const PicturePtr out = solid(800, 600, Qt::white);
        {
            Graphics g(*out);
            g.DrawObject(shape, at.x(), at.y());
        }
        // A threshold of 0 counts every changed pixel as ink, including the faintest antialiased
        // edge.
        const QRect ink = changedBox(out->image, base->image, 0);
        QVERIFY(!ink.isEmpty());
        const QRectF bounds = StringShapeBounds(shape).translated(at);
        QString seen;
        // QRect's right() and bottom() are one short of left + width, so the box is rebuilt from
        // its size to cover each pixel's full unit.
        const QRectF drawn(ink.topLeft(), QSizeF(ink.width(), ink.height())); // pixels cover a unit each
        QDebug(&seen) << "ink" << drawn << "bounds" << bounds;
        QVERIFY2(bounds.contains(drawn), qPrintable(seen));
        // The 4-pixel tightness check runs only for unturned text; a turned box holds the corners
        // of the turned line and is looser.
        if (degrees == 0)
            QVERIFY2(drawn.top() - bounds.top() <= 4 && bounds.bottom() - drawn.bottom() <= 4, qPrintable(seen));
    }

    void shadowFallsStraightDown()
    {
        WaterVars.W1Text = "I";
        WaterVars.W1Size = 60;
        WaterVars.W1ScalePop = 0;
        // White text on a white base leaves only the shadow visible.
        WaterVars.W1Color = Qt::white;
        WaterVars.w1Shadow = true;
        // Bevel is also on, to show that the shadow is still drawn.
        WaterVars.W1Bevel = true; // shadow wins
        const PicturePtr base = solid(200, 200, Qt::white);
        const PicturePtr out = WaterVars.WaterMarkImg(base, FolderItem());
        // Fully grey pixels (the shadow not covered by the white line) lie only in
        // the 4 rows below the baseline, as wide as the letter.
        QRect grey;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (qRed(out->image.pixel(x, y)) < 120)
                    grey |= QRect(x, y, 1, 1);
        QVERIFY(!grey.isEmpty());
        // The grey must lie within PicY - 1 to PicY + 5, which allows a pixel either side of the
        // four rows below the baseline.
        QVERIFY2(grey.top() >= WaterVars.PicY - 1 && grey.bottom() <= WaterVars.PicY + 5,
                 qPrintable(QString("%1..%2 at %3").arg(grey.top()).arg(grey.bottom()).arg(WaterVars.PicY)));
        QVERIFY(std::abs(grey.center().x() - WaterVars.PicX) <= 2);
        // Two rows below the baseline, under the middle of the letter, the shadow is expected at
        // grey 107, within 3.
        QVERIFY(near(out->image.pixelColor(grey.center().x(), WaterVars.PicY + 2), QColor(107, 107, 107), 3));
    }

    void textsRestoredOnEveryPath()
    {
        QTemporaryDir dir;
        // The photo is saved to disk so that the FolderItem names a real file whose tags can be
        // filled in.
        QVERIFY(solid(40, 30, Qt::gray)->image.save(dir.filePath("photo.jpg")));
        const FolderItem file(dir.filePath("photo.jpg"));
        const QString one = "by <!--FerrowFileName-->";
        const QString two = "<!--FerrowImgWidth--> px";
        WaterVars.W1Text = one;
        WaterVars.W2Text = two;
        // The tags in both lines are filled in for this render only.
        QVERIFY(WaterVars.WaterMarkImg(solid(50, 50, Qt::white), file));
        QCOMPARE(WaterVars.W1Text, one);
        // A null picture makes the render fail and report one message; the texts must still come
        // back as they were.
        QVERIFY(!WaterVars.WaterMarkImg(nullptr, file));
        QCOMPARE(ui->messages, QStringList{"Error in watermarkImg"});
        QCOMPARE(WaterVars.W1Text, one);
        QCOMPARE(WaterVars.W2Text, two);
    }

    // A line longer than a line may be is drawn as its first 4000 characters,
    // also when the text tags filled from the picture's file make it so.
    void longLineDrawnAsItsFirstCharacters_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fileName"); // empty: rendered without a file
        QTest::addColumn<QString>("caption"); // the photo's IPTC caption, empty for none
        const QString words = "Copyright Jane Doe, all rights reserved. ";
        // At 41 characters a copy, 150 copies give 6150 characters, well over 4000.
        QTest::newRow("set directly") << words.repeated(150) << QString() << QString();
        // The raw tags come to 22 × 150 = 3300 characters, under the limit, so only the filled-in
        // file names push the line over it.
        QTest::newRow("file name tag")
            << QString("<!--FerrowFileName--> ").repeated(150)
            << "a-rather-long-file-name-of-a-photo-taken-on-a-long-day.jpg" << QString();
        QTest::newRow("caption tag") << QString("<!--EXIF...Caption--> ").repeated(3) << "photo.jpg"
                                     << words.repeated(48);
    }
    void longLineDrawnAsItsFirstCharacters()
    {
        QFETCH(QString, line);
        QFETCH(QString, fileName);
        QFETCH(QString, caption);
        QTemporaryDir dir;
        FolderItem file;
        QString drawn = line;
        if (!fileName.isEmpty()) {
            const QString path = dir.filePath(fileName);
            QVERIFY(solid(40, 30, Qt::gray)->image.save(path));
            if (!caption.isEmpty()) {
                // The caption has to be written into the JPEG's IPTC data by exiftool, so without
                // exiftool this row cannot be built.
                if (!testtools::have("exiftool"))
                    QSKIP("exiftool is needed for the caption");
                QVERIFY(testtools::run(
                    "exiftool", { "-q", "-overwrite_original", "-IPTC:Caption-Abstract=" + caption, path })
                            .ok());
            }
            file = FolderItem(path);
            // This gives the text as it will be drawn, with its tags filled in from the file.
            drawn = Prefs.CreateNewDesc(file, line);
        }
        // The line must really be over the limit, or the truncation would prove nothing.
        QVERIFY2(drawn.size() > 4000, qPrintable(QString::number(drawn.size())));
        drawn.truncate(4000);

        WaterVars.W1FontName = "DejaVu Sans";
        WaterVars.W1Size = 12;
        WaterVars.W1ScalePop = 0;
        WaterVars.W1Position = 0;
        const PicturePtr photo = solid(300, 60, Qt::white);
        // A copy of the design is used; RenderWatermark takes the design and frame settings
        // directly and returns the picture, the positions and the messages.
        WaterVarsModule design = WaterVars;
        design.W1Text = line;
        const WatermarkRender got = RenderWatermark(design, FrameVars, photo, file);
        design.W1Text = drawn;
        // The reference renders the truncated text without a file, so no tags are filled in again;
        // both renders must match pixel for pixel and place the line at the same x.
        const WatermarkRender want = RenderWatermark(design, FrameVars, photo, FolderItem());
        QVERIFY(got.picture && want.picture);
        QCOMPARE(got.positions.PicX, want.positions.PicX);
        QCOMPARE(got.picture->image, want.picture->image);
        QCOMPARE(got.messages, QStringList());
    }

    void tinyPicturesStillRender()
    {
        WaterVars.W1Text = "x";
        WaterVars.W1ScalePop = 1;
        WaterVars.w1tile = true;
        WaterVars.WIpicture = solid(30, 30, Qt::black);
        WaterVars.WiScale = true;
        WaterVars.WiScalePop = 1;
        // Each size is smaller than the 30x30 watermark picture, and 1x1 is as small as a picture
        // can be; the output must keep the input's size.
        for (const QSize s : {QSize(1, 1), QSize(3, 2), QSize(2, 9)}) {
            const PicturePtr out = WaterVars.WaterMarkImg(solid(s.width(), s.height(), Qt::white), FolderItem());
            QVERIFY(out);
            QCOMPARE(out->image.size(), s);
        }
        QVERIFY(ui->messages.isEmpty());
    }

    void emptyLineKeepsItsAnchor()
    {
        // These are sentinel values, to show that an empty first line never writes its anchor.
        WaterVars.PicX = 1234;
        WaterVars.PicY = 567;
        WaterVars.W1Text.clear();
        WaterVars.W2Text = "line two";
        WaterVars.W2Position = 4;
        QVERIFY(WaterVars.WaterMarkImg(solid(300, 200, Qt::white), FolderItem()));
        QCOMPARE(WaterVars.PicX, 1234);
        QCOMPARE(WaterVars.PicY, 567);
        // Line two at code 4, the centre cell, has its anchor at 300 / 2 = 150.
        QCOMPARE(WaterVars.PicX2, 150);
        WaterVars.W1Custom = true;
        WaterVars.W1PicX = "12.7";
        WaterVars.W1PicY = "40";
        QVERIFY(WaterVars.WaterMarkImg(solid(300, 200, Qt::white), FolderItem()));
        // "12.7" becomes 12, so the fraction is dropped, not rounded.
        QCOMPARE(QPoint(WaterVars.PicX, WaterVars.PicY), QPoint(12, 40));
    }

    void scaleImg()
    {
        const PicturePtr pic = solid(900, 700, Qt::red);
        const PicturePtr t = WaterVars.ScaleImg(pic, 120, 0);
        // The height follows the aspect ratio: 700 × 120 / 900 = 93.3, kept as 93.
        QCOMPARE(t->image.size(), QSize(120, 93));
        // The source picture is not resized in place.
        QCOMPARE(pic->Width(), 900);
        QVERIFY(!WaterVars.ScaleImg(nullptr, 120, 0));
        QVERIFY(!WaterVars.ScaleImg(pic, 120, 5));
        // The two failures each add their own message, in the order of the calls.
        QCOMPARE(ui->messages, (QStringList{"unable to open picture", "Problems making image in ScaleImg"}));
    }

    void samplesForTheEye()
    {
        // The samples are written only when a folder is named, so ordinary runs skip this test.
        if (qEnvironmentVariableIsEmpty("WM_SAMPLE_DIR"))
            QSKIP("set WM_SAMPLE_DIR to keep sample renders");
        const PicturePtr photo = gradient(900, 600);
        WaterVars.W1Text = "© Jane Doe Photography";
        WaterVars.W1FontName = "DejaVu Sans";
        WaterVars.W1Size = 12;
        WaterVars.W1ScalePop = 3;
        WaterVars.W1Color = Qt::white;
        WaterVars.W1Transparency = 200;
        WaterVars.w1Shadow = true;
        WaterVars.W1Position = 4;
        WaterVars.W2Text = "www.example.org";
        WaterVars.W2Size = 18;
        WaterVars.W2ScalePop = 0;
        WaterVars.W2Position = 8;
        WaterVars.W2Color = Qt::yellow;
        WaterVars.W2Bold = true;
        WaterVars.BorderBottom = true;
        keepSample(WaterVars.WaterMarkImg(photo, FolderItem()), "sample-brightness");
        WaterVars.W1Type = true;
        WaterVars.W1Color = Qt::white;
        WaterVars.W1Transparency = 255;
        WaterVars.W1Rotation = 30;
        WaterVars.W1Bevel = true;
        WaterVars.w1Shadow = false;
        keepSample(WaterVars.WaterMarkImg(photo, FolderItem()), "sample-transparency");
        WaterVars.W1Type = false;
        WaterVars.W1Emboss = true;
        WaterVars.W1Bevel = false;
        WaterVars.W1Color = QColor(230, 230, 230);
        // The frame settings go on FrameVars, while ShowFrame on the design turns the frame on.
        WaterVars.ShowFrame = true;
        FrameVars.Frame_border_width = 12;
        FrameVars.Matte_width = 30;
        FrameVars.Matte_color = QColor(240, 235, 220);
        FrameVars.Frame_border_color = QColor(60, 40, 20);
        FrameVars.Frame_transparency = 100;
        keepSample(WaterVars.WaterMarkImg(photo, FolderItem()), "sample-framed");
    }
};

// This provides a main() that runs every private slot, calling init before each one.
QTEST_MAIN(TestRender)
#include "test_render.moc"
