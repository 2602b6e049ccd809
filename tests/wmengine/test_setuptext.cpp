// The watermark setup text: the start-up design as a golden text, round trips of
// a design in which every value differs from its default, and reading keys in
// any letter case and order.

#include "app/core/App.h"
#include "app/core/Prefs.h"
#include "app/core/SettingsFormat.h"
#include "platform/ui/ScriptedUiServices.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <future>
#include <sys/stat.h>

namespace {

// Builds one element in the form the setup text uses, ended by a carriage return. For example
// el("w1size", "30") gives "<w1size>30</w1size>\r".
QString el(const QString &k, const QString &v)
{
    return "<" + k + ">" + v + "</" + k + ">\r";
}

// Resets both designs, fixes the DPI preferences, and then applies the start-up settings, so that
// every test starts from the same design the golden text describes. XAvailable is set to true
// because with false the start-up step gives the two text transparencies 0 instead of 255, as
// startUpDefaults shows.
void startUpDesign()
{
    WaterVars = WaterVarsModule();
    FrameVars = FrameVarsModule();
    Prefs.OrginalDPI = false;
    Prefs.OrginalDPIHorz = 0;
    App().XAvailable = true;
    CreateLoadSettingXMLonOpen();
}

// Fills every pixel with one colour, so that a pixel check anywhere in a reloaded picture
// identifies which file it came from.
QImage solid(QColor c, int w = 8, int h = 6)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Every property the setup text carries, as text, for comparing two designs.
QStringList snapshot()
{
    // Each element becomes "name=value" in the order it is written, so two snapshots match only
    // when both the values and their order match.
    WaterVarsModule w = WaterVars;
    const QString text = w.CreateSaveSettingXML();
    QStringList out;
    settings::ReadElements(text, [&](const QString &n, const QString &v) { out << n + "=" + v; });
    // The text carries picture paths, not pixels, so the watermark picture's size and the frame
    // picture's width are added. "nil" and -1 stand for no picture.
    out << QString("pic=%1").arg(w.WIpicture ? QString("%1x%2").arg(w.WIpicture->Width()).arg(w.WIpicture->Height()) : "nil");
    out << QString("frame=%1").arg(FrameVars.Single_image_frame ? FrameVars.Single_image_frame->Width() : -1);
    return out;
}

} // namespace

// The scripted UI and the picture folder live for the whole test case rather than per test, so
// init has to clear the recorded messages.
class TestSetupText : public QObject {
    Q_OBJECT
    ui::ScopedScriptedUi ui;
    QTemporaryDir dir;
    QString logoPath, framePath;

private slots:
    // Runs once. It saves a red 40x20 logo and a blue 30x30 frame as PNG files, so that paths in a
    // setup text can load real pictures.
    void initTestCase()
    {
        App().KCr = "\r";
        logoPath = dir.filePath("logo.png");
        framePath = dir.filePath("frame.png");
        QVERIFY(solid(Qt::red, 40, 20).save(logoPath));
        QVERIFY(solid(Qt::blue, 30, 30).save(framePath));
    }

    void init()
    {
        startUpDesign();
        ui->messages.clear();
    }

    void startUpDefaults()
    {
        QCOMPARE(WaterVars.W1Text, QString());
        QCOMPARE(WaterVars.W2Text, QString(" "));
        QCOMPARE(WaterVars.W1Position, 4);
        QCOMPARE(WaterVars.W2Position, 0);
        QCOMPARE(WaterVars.W1Transparency, 255);
        QVERIFY(WaterVars.W1Scale && WaterVars.W2Scale);
        QCOMPARE(WaterVars.BRQscaleSize, 600);
        QCOMPARE(WaterVars.BRQThumbsSize, 300);
        // With XAvailable false, the start-up step sets both text transparencies to 0. The next
        // init sets XAvailable back to true.
        App().XAvailable = false;
        CreateLoadSettingXMLonOpen();
        QCOMPARE(WaterVars.W1Transparency, 0);
        QCOMPARE(WaterVars.W2Transparency, 0);
    }

    void goldenStartUpText()
    {
        const QString grey = "BFBFBF";
        QString expected;
        expected += el("W1Text", "") + el("w1size", "0") + el("w1sizelist", "6") + el("W1Font", "0") +
                    el("w1FontName", "") + el("W1Bold", "false") + el("W1Underline", "false") +
                    el("W1Italic", "false") + el("W1Color", "000000") + el("W1Position", "4") +
                    el("W1Rotation", "0") + el("W1Transparency", "255") + el("W1PicX", "") + el("W1PicY", "") +
                    el("W1Custom", "false") + el("W1Type", "false") + el("WaterVars.w1scale", "true") +
                    el("WaterVars.W1ScalePop", "1") + el("w1Shadow", "false") + el("W1Bevel", "false") +
                    el("w1BevelColor", "000000") + el("W1Emboss", "false");
        expected += el("W2Text", " ") + el("w2size", "0") + el("w2sizelist", "6") + el("W2Font", "0") +
                    el("w2FontName", "") + el("W2Bold", "false") + el("W2Underline", "false") +
                    el("W2Italic", "false") + el("W2Color", "000000") + el("W2Position", "0") +
                    el("W2Rotation", "0") + el("W2Transparency", "255") + el("W2PicX", "") + el("W2PicY", "") +
                    el("W2Custom", "false") + el("WaterVars.w2scale", "true") + el("WaterVars.W2ScalePop", "1") +
                    el("w2Shadow", "false") + el("W2Bevel", "false") + el("w2BevelColor", "000000") +
                    el("W2Emboss", "false");
        expected += el("WiCustom", "false") + el("WiPicX", "") + el("WiPicY", "") + el("WiPath", "") +
                    el("WiPosition", "0") + el("WaterVars.wiscale", "false") + el("WaterVars.WiScalePop", "0");
        // Each border side writes three elements: on or off, colour and height. At start-up they
        // are off, grey BFBFBF and 5 high.
        for (const QString side : {"Top", "Right", "Left", "Bottom"})
            expected += el("Border" + side, "false") + el("Border" + side + "Color", grey) +
                        el("Border" + side + "Height", "5");
        expected += el("OrginalDPI", "false") + el("OrginalDPIHorz", "0") + el("OrginalDPIHorz", "0");
        expected += el("w1tile", "false") + el("w2tile", "false") + el("witile", "false");
        expected += el("nonvisual_only", "false") + el("nonvisual_createdbox", "false") +
                    el("nonvisual_created", "") + el("nonvisual_modifiedbox", "false") +
                    el("nonvisual_modified", "") + el("nonvisual_commentbox", "false") +
                    el("nonvisual_comment", "") + el("showframe", "false");
        expected += el("FM.Frame_border", "0") + el("FM.Frame_border_color", "000000") +
                    el("FM.Frame_border_width", "2") + el("FM.Frame_transparency", "0") +
                    el("FM.Frame_Type", "0") + el("FM.Matte_color", "000000") + el("FM.Matte_width", "5") +
                    el("FM.Single_image_frame_path", "") + el("FM.single_image_scaleup", "false");
        const QString text = WaterVars.CreateSaveSettingXML();
        // One carriage return ends each element, and there are 85 of them. That is 22 for the
        // first text, 21 for the second (which has no type), 7 for the picture, 12 for borders, 3
        // for DPI, 3 for tiling, 8 non-visual and 9 for the frame.
        QCOMPARE(text.count('\r'), 85);
        QCOMPARE(text, expected);
    }

    void everyValueRoundTrips()
    {
        WaterVarsModule &w = WaterVars;
        // The text holds markup characters, a non-ASCII sign and a newline, and it must still read
        // back unchanged.
        w.W1Text = "© <Jane> & Co\nline";
        w.W1Size = 37; w.W1SizeList = 11; w.W1Font = 3; w.W1FontName = "DejaVu Sans";
        w.W1Bold = w.W1Underline = w.W1Italic = true;
        w.W1Color = QColor(0x12, 0xAB, 0xEF); w.W1Position = 8; w.W1Rotation = -45; w.W1Transparency = 99;
        w.W1PicX = "12.5"; w.W1PicY = "-3"; w.W1Custom = true; w.W1Type = true; w.W1Scale = false;
        w.W1ScalePop = 5; w.w1Shadow = w.W1Bevel = w.W1Emboss = true; w.w1BevelColor = QColor(1, 2, 3);
        w.W2Text = "second"; w.W2Size = 14; w.W2SizeList = 2; w.W2Font = 9; w.W2FontName = "Other";
        w.W2Bold = w.W2Underline = w.W2Italic = true; w.W2Color = QColor(255, 255, 254);
        w.W2Position = 7; w.W2Rotation = 180; w.W2Transparency = 12; w.W2PicX = "1"; w.W2PicY = "2";
        w.W2Custom = true; w.W2Scale = false; w.W2ScalePop = 3; w.w2Shadow = w.w2bevel = w.w2emboss = true;
        w.w2bevelcolor = QColor(200, 100, 50);
        w.WICustom = true; w.WIPicX = "7"; w.WIPicY = "8"; w.WiPath = logoPath; w.WIposition = 6;
        w.WiScale = true; w.WiScalePop = 2; w.witile = true;
        w.BorderTop = w.BorderRight = w.BorderLeft = w.BorderBottom = true;
        w.BorderTopColor = QColor(1, 1, 1); w.BorderRightColor = QColor(2, 2, 2);
        w.BorderLeftColor = QColor(3, 3, 3); w.BorderBottomColor = QColor(4, 4, 4);
        w.BorderTopHeight = 1; w.BorderRightHeight = 2; w.BorderLeftHeight = 3; w.BorderBottomHeight = 4;
        w.w1tile = w.w2tile = true; w.ShowFrame = true;
        w.nonvisual_only = w.nonvisual_createdbox = w.nonvisual_modifiedbox = w.nonvisual_commentbox = true;
        w.nonvisual_created = "2026-01-02 03:04"; w.nonvisual_modified = "yesterday"; w.nonvisual_comment = "note";
        // The DPI preferences travel in the same text, so they also take non-default values here.
        Prefs.OrginalDPI = true; Prefs.OrginalDPIHorz = 300;
        FrameVars.Frame_border = 4; FrameVars.Frame_border_color = QColor(9, 8, 7);
        FrameVars.Frame_border_width = 11; FrameVars.Frame_transparency = 55; FrameVars.Frame_Type = 1;
        FrameVars.Matte_color = QColor(10, 20, 30); FrameVars.Matte_width = 13;
        FrameVars.single_image_scaleup = true;
        // Both paths and pictures are set. After the reload, the pictures must come from the files
        // at those paths, which the pixel checks below confirm.
        FrameVars.Single_image_frame_path = FolderItem(framePath);
        FrameVars.Single_image_frame = std::make_shared<Picture>(solid(Qt::blue, 30, 30));
        w.WIpicture = std::make_shared<Picture>(solid(Qt::red, 40, 20));

        const QStringList before = snapshot();
        const QString text = WaterVars.CreateSaveSettingXML();

        startUpDesign();
        // Without this check, a reset that changed nothing would let the round trip pass
        // trivially.
        QVERIFY(snapshot() != before);
        WaterVars.LoadFromStringXML(text);
        QCOMPARE(snapshot(), before);
        QVERIFY(WaterVars.WIpicture);
        QCOMPARE(WaterVars.WIpicture->image.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(FrameVars.Single_image_frame_path.AbsolutePath(), framePath);
        QCOMPARE(FrameVars.Single_image_frame->image.pixelColor(5, 5), QColor(Qt::blue));
        QVERIFY(ui->messages.isEmpty());
    }

    void keysInAnyCaseAndOrder()
    {
        const QString ordered = el("W1Text", "Hello") + el("W1Color", "FF8000") + el("w1size", "24") +
                                el("BorderTop", "true") + el("FM.Matte_width", "9") + el("showframe", "true");
        // Both the keys and the boolean values ("TRUE", "True") are read without regard to letter
        // case, and the elements come in reverse order.
        const QString shuffled = el("SHOWFRAME", "TRUE") + el("fm.matte_WIDTH", "9") + el("bordertop", "True") +
                                 el("W1SIZE", "24") + el("w1color", "FF8000") + el("w1text", "Hello");
        WaterVars.LoadFromStringXML(ordered);
        const QStringList a = snapshot();
        startUpDesign();
        WaterVars.LoadFromStringXML(shuffled);
        QCOMPARE(snapshot(), a);
        // "FF8000" decodes as red FF (255), green 80 (128) and blue 00 (0).
        QCOMPARE(WaterVars.W1Color, QColor(255, 128, 0));
        QCOMPARE(FrameVars.Matte_width, 9);
    }

    void partialTextChangesOnlyItsKeys()
    {
        const QStringList before = snapshot();
        WaterVars.LoadFromStringXML(el("W1Text", "only this"));
        QStringList after = snapshot();
        QCOMPARE(WaterVars.W1Text, QString("only this"));
        // W1Text is the first element written, so index 0 of the snapshot holds it; putting back
        // the start-up empty value must give the old snapshot. This shows that keys missing from
        // the text keep their current values.
        after.replace(0, "W1Text=");
        QCOMPARE(after, before);
    }

    // The image frame's resizing method travels with the text; a text written
    // before it was carried (no such element) leaves the current method.
    void frameResizingMethodTravels_data()
    {
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("withElement");
        QTest::addColumn<bool>("read");
        QTest::newRow("scale over tile") << true << false << true << true;
        QTest::newRow("tile over scale") << false << true << true << false;
        QTest::newRow("old text keeps scale") << false << true << false << true;
        QTest::newRow("old text keeps tile") << true << false << false << false;
    }
    // The frame type is set to 1 both before writing and before reading. A text with the element
    // sets the method. A text without it, made by removing that single element, leaves the current
    // method. For example, "old text keeps scale" writes false, starts from true and reads back
    // true.
    void frameResizingMethodTravels()
    {
        QFETCH(bool, written);
        QFETCH(bool, current);
        QFETCH(bool, withElement);
        QFETCH(bool, read);
        FrameVars.Frame_Type = 1;
        FrameVars.single_image_scaleup = written;
        const QString whole = WaterVars.CreateSaveSettingXML();
        const QString element = el("FM.single_image_scaleup", written ? "true" : "false");
        QVERIFY(whole.contains(element));
        QString text = whole;
        if (!withElement)
            text.remove(element);
        startUpDesign();
        FrameVars.Frame_Type = 1;
        FrameVars.single_image_scaleup = current;
        WaterVars.LoadFromStringXML(text);
        QCOMPARE(FrameVars.single_image_scaleup, read);
        // Everything else reads back as it was written, with or without the element.
        FrameVars.single_image_scaleup = written;
        QCOMPARE(WaterVars.CreateSaveSettingXML(), whole);
    }

    void valueDecoding_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        // Integers keep their leading number and drop the rest ("12.7" becomes 12, "-30deg"
        // becomes -30, empty becomes 0), and any boolean text other than true reads as false.
        QTest::newRow("fraction dropped") << "w1size" << "12.7" << "12";
        QTest::newRow("empty int") << "w1size" << "" << "0";
        QTest::newRow("leading number") << "W1Rotation" << "-30deg" << "-30";
        QTest::newRow("bool other text") << "W1Bold" << "yes" << "false";
        QTest::newRow("black") << "W1Color" << "000000" << "000000";
        QTest::newRow("white") << "W1Color" << "FFFFFF" << "FFFFFF";
        QTest::newRow("three chars") << "W1Color" << "FFF" << "FF0FFF";
        QTest::newRow("not hex") << "W1Color" << "zz10zz" << "001000";
        // Frame widths size the framed picture: held to 0..2000 pixels.
        QTest::newRow("matte in range") << "FM.Matte_width"
                                        << "250"
                                        << "250";
        QTest::newRow("matte too wide") << "FM.Matte_width"
                                        << "15000"
                                        << "2000";
        QTest::newRow("matte beyond int") << "FM.Matte_width"
                                          << "1500000000000"
                                          << "2000";
        QTest::newRow("matte negative") << "FM.Matte_width"
                                        << "-40"
                                        << "0";
        QTest::newRow("frame too wide") << "FM.Frame_border_width"
                                        << "1500000000"
                                        << "2000";
        QTest::newRow("frame negative") << "FM.Frame_border_width"
                                        << "-3"
                                        << "0";
        // Numbers are held to what can be drawn: a size of 0 or below draws at
        // the default size as 0 does, text is drawn at most 20000 pixels high,
        // a transparency below 0 is as white as 0 and above 510 as black as 510,
        // a band below 0 draws nothing as 0 does. Values inside stay as they are.
        QTest::newRow("size smallest") << "w1size"
                                       << "-2147483648"
                                       << "0";
        QTest::newRow("size negative") << "w2size"
                                       << "-5"
                                       << "0";
        QTest::newRow("size largest") << "w1size"
                                      << "2147483647"
                                      << "20000";
        QTest::newRow("size beyond int") << "w2size"
                                         << "1e300"
                                         << "20000";
        QTest::newRow("size at the menu's end") << "w1size"
                                                << "400"
                                                << "400";
        QTest::newRow("transparency smallest") << "W1Transparency"
                                               << "-2147483648"
                                               << "0";
        QTest::newRow("transparency darkening") << "W2Transparency"
                                                << "300"
                                                << "300";
        QTest::newRow("transparency largest") << "W1Transparency"
                                              << "2147483647"
                                              << "510";
        QTest::newRow("band smallest") << "BorderRightHeight"
                                       << "-2147483648"
                                       << "0";
        QTest::newRow("band largest") << "BorderBottomHeight"
                                      << "2147483647"
                                      << "100000000";
        QTest::newRow("band ordinary") << "BorderTopHeight"
                                       << "25"
                                       << "25";
        // A text line is held to 4000 characters, cut after the last whole
        // character that fits; other texts keep their length.
        const QString atLimit(4000, 'a');
        // 4000 characters is exactly the limit, so nothing is cut.
        QTest::newRow("line at the limit") << "W1Text" << atLimit << atLimit;
        QTest::newRow("line a megabyte long") << "W2Text" << QString(1000000, 'b') << QString(4000, 'b');
        // U+1F600 is a surrogate pair at UTF-16 indices 3999 and 4000, and keeping only half of it
        // is not allowed, so both halves go and 3999 'c' remain.
        QTest::newRow("pair across the limit")
            << "W1Text" << QString(3999, 'c') + QString::fromUtf8("\U0001F600z") << QString(3999, 'c');
        // The accent at index 4000 belongs with the "e" at 3999, so the whole character is
        // dropped, leaving 3999 'd'.
        QTest::newRow("accent across the limit")
            << "W2Text" << QString(3999, 'd') + QString::fromUtf8("e\u0301f") << QString(3999, 'd');
        // Here the "e" and its accent fill indices 3998 and 3999, ending exactly at 4000, so they
        // stay and only the "f" is cut.
        QTest::newRow("accent ending at the limit")
            << "W1Text" << QString(3998, 'g') + QString::fromUtf8("e\u0301f")
            << QString(3998, 'g') + QString::fromUtf8("e\u0301");
        QTest::newRow("other texts keep their length")
            << "W1PicX" << QString(5000, '7') << QString(5000, '7');
        // Values that draw differently at every number keep it.
        QTest::newRow("rotation smallest") << "W1Rotation"
                                           << "-2147483648"
                                           << "-2147483648";
        QTest::newRow("frame opacity above 100") << "FM.Frame_transparency"
                                                 << "150"
                                                 << "150";
        QTest::newRow("placement code outside the grid") << "W2Position"
                                                         << "2147483647"
                                                         << "2147483647";
    }
    // Sets one key through the single-element reader, then checks the element as it is written
    // back.
    void valueDecoding()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, written);
        WaterVars.CreateLoadSettingXML(key, value);
        QVERIFY(WaterVars.CreateSaveSettingXML().contains(el(key, written)));
    }

    void watermarkPictureFollowsPath()
    {
        WaterVars.LoadFromStringXML(el("WiPath", logoPath));
        QVERIFY(WaterVars.WIpicture);
        // The width of 40 shows the picture was loaded from the red logo file.
        QCOMPARE(WaterVars.WIpicture->Width(), 40);
        // Empty, missing and unreadable paths all mean no picture.
        const QString junk = dir.filePath("junk.png");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        // An empty path, a missing file, a file that is not a picture and a relative path all give
        // no picture, while WiPath keeps the text exactly as given.
        for (const QString &path : {QString(), dir.filePath("gone.png"), junk, QString("relative/logo.png")}) {
            // A picture is placed first, so each pass proves that the load clears it.
            WaterVars.WIpicture = std::make_shared<Picture>(4, 4);
            WaterVars.LoadFromStringXML(el("WiPath", path));
            QVERIFY2(!WaterVars.WIpicture, qPrintable(path));
            QCOMPARE(WaterVars.WiPath, path);
        }
        QVERIFY(ui->messages.isEmpty());
    }

    // A FIFO or a device named as a picture is never opened (a FIFO without a
    // writer blocks its reader for ever). Should the load block all the same, the
    // test opens the FIFO for writing itself to release it, then fails.
    void picturePathsOpenOnlyRegularFiles_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("watermark picture") << "WiPath";
        QTest::newRow("frame picture") << "FM.Single_image_frame_path";
    }
    // The FIFO is made with owner read and write permission. It is joined by /dev/zero and
    // /dev/null, which are devices, not regular files.
    void picturePathsOpenOnlyRegularFiles()
    {
        QFETCH(QString, key);
        const QString fifo = dir.filePath("fifo-" + key);
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        for (const QString &path : { fifo, QString("/dev/zero"), QString("/dev/null") }) {
            WaterVars.WIpicture = std::make_shared<Picture>(4, 4);
            FrameVars.Single_image_frame = std::make_shared<Picture>(4, 4);
            // The load runs on another thread, so a blocked open cannot hang the whole test. The
            // lambda captures by reference, which holds only because the future is waited on
            // before this loop pass ends.
            auto load = std::async(std::launch::async, [&] { WaterVars.LoadFromStringXML(el(key, path)); });
            const bool finished = load.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            if (!finished) {
                // Opening the FIFO for writing lets a reader blocked in its open go on. The wait
                // then makes sure the thread is done before the failure is reported.
                QFile release(fifo);
                if (release.open(QIODevice::WriteOnly))
                    release.close();
                load.wait();
            }
            QVERIFY2(finished, qPrintable(path + " blocked the load"));
            QVERIFY2(
                key == "WiPath" ? !WaterVars.WIpicture : !FrameVars.Single_image_frame, qPrintable(path));
        }
        QVERIFY(ui->messages.isEmpty());
    }

    // A frame or watermark picture whose file is gone, or cannot be read, draws
    // nothing; the design keeps its path, and so does every later save.
    void missingPicturesKeepTheirPaths_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << "nope.png";
        QTest::newRow("not a picture") << "junk.png";
    }
    void missingPicturesKeepTheirPaths()
    {
        QFETCH(QString, file);
        const QString path = dir.filePath(file);
        if (file == "junk.png") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("not a picture") > 0);
        }
        // A picture and a valid frame path are placed first, so the load must both clear the
        // picture and replace the path.
        FrameVars.Single_image_frame = std::make_shared<Picture>(4, 4);
        FrameVars.Single_image_frame_path = FolderItem(framePath);
        WaterVars.WIpicture = std::make_shared<Picture>(4, 4);
        WaterVars.LoadFromStringXML(el("FM.Single_image_frame_path", path) + el("WiPath", path));
        QVERIFY(!FrameVars.Single_image_frame);
        QCOMPARE(FrameVars.Single_image_frame_path.AbsolutePath(), path);
        QVERIFY(!WaterVars.WIpicture);
        QCOMPARE(WaterVars.WiPath, path);
        // The list names the watermark picture first and the frame picture second, each labelled
        // and followed by its path.
        QCOMPARE(UnreadablePictures(WaterVars, FrameVars),
            QStringList({ "Watermark picture: " + path, "Frame picture: " + path }));

        const QString saved = WaterVars.CreateSaveSettingXML();
        QVERIFY(saved.contains(el("FM.Single_image_frame_path", path)));
        QVERIFY(saved.contains(el("WiPath", path)));
        startUpDesign();
        WaterVars.LoadFromStringXML(saved);
        // Reading the saved text again reproduces it exactly, so the lost pictures' paths last
        // through later saves.
        QCOMPARE(WaterVars.CreateSaveSettingXML(), saved);
        QVERIFY(ui->messages.isEmpty()); // reading a setup text says nothing

        // An empty path still means no frame picture.
        WaterVars.LoadFromStringXML(el("FM.Single_image_frame_path", ""));
        QVERIFY(FrameVars.Single_image_frame_path.isNull());
        QVERIFY(WaterVars.CreateSaveSettingXML().contains(el("FM.Single_image_frame_path", "")));
    }

    void textHoldingItsOwnEndTagIsCut()
    {
        // The value holds the element's own end tag. After a write and a read, the first
        // "</W1Text>" ends it, so only "a" comes back.
        WaterVars.W1Text = "a</W1Text><W2Text>b";
        const QString text = WaterVars.CreateSaveSettingXML();
        startUpDesign();
        WaterVars.LoadFromStringXML(text);
        QCOMPARE(WaterVars.W1Text, QString("a"));
    }

    // WITransparency is not among the written elements, so only assigning the whole module can
    // bring back 77.
    void designCopiesInOneAssignment()
    {
        WaterVars.W1Text = "kept";
        WaterVars.WITransparency = 77;
        const WaterVarsModule saved = WaterVars;
        WaterVars.LoadFromStringXML(el("W1Text", "other"));
        WaterVars.WITransparency = 1;
        WaterVars = saved;
        QCOMPARE(WaterVars.W1Text, QString("kept"));
        QCOMPARE(WaterVars.WITransparency, 77);
    }

    void prefsLoadAllXML1()
    {
        const QString path = dir.filePath("DefaultWatermark.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file starts with the UTF-8 byte order mark. The read must skip it and decode
        // "Grüße".
        f.write("\xEF\xBB\xBF" + el("W1Text", "Grüße").toUtf8() + el("w1size", "30").toUtf8());
        f.close();
        App().PrefsLoadAllXML1(path);
        QCOMPARE(WaterVars.W1Text, QString("Grüße"));
        QCOMPARE(WaterVars.W1Size, 30);
        QVERIFY(ui->messages.isEmpty());

        // A missing file shows a fixed message and leaves the design that was loaded before
        // unchanged.
        App().PrefsLoadAllXML1(dir.filePath("missing.txt"));
        QCOMPARE(ui->messages, QStringList{"Error in PrefsLoadAllXML1"});
        QCOMPARE(WaterVars.W1Text, QString("Grüße"));
    }
};

// Builds a main that runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestSetupText)
#include "test_setuptext.moc"
