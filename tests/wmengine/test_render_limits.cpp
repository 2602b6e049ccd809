// Extreme numbers in a setup text: every numeric key at the smallest and largest
// whole number, 0, -1, text that is no number and a number beyond any whole
// number, read into designs that use every part of the renderer (both lines
// sharing a row, tiling, effects, bands, a tiled and scaled watermark picture,
// frames, custom coordinates, transparency mode). Each render must give a
// picture of the expected size without a message. Run under the sanitizer build
// it also shows that no arithmetic of the renderer overflows:
//   CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DTRELVANE_SANITIZE=ON
//   cmake --build build-asan --target test_wm_limits
//   QT_QPA_PLATFORM=offscreen build-asan/tests/bin/test_wm_limits

#include "RenderFixtures.h"

#include "app/core/SettingsFormat.h"
#include "platform/ui/ScriptedUiServices.h"

#include <QtTest>
#include <climits>

using namespace fixtures;

namespace {

QString el(const QString &key, const QString &value)
{
    return settings::XMLCreateName(key, value);
}

// The numeric keys of the setup text, and the keys whose text the renderer reads
// as a number (custom coordinates).
const char *const kNumericKeys[] = { "w1size", "w1sizelist", "W1Font", "W1Position", "W1Rotation",
    "W1Transparency", "WaterVars.W1ScalePop", "w2size", "w2sizelist", "W2Font", "W2Position", "W2Rotation",
    "W2Transparency", "WaterVars.W2ScalePop", "WiPosition", "WaterVars.WiScalePop", "BorderTopHeight",
    "BorderRightHeight", "BorderLeftHeight", "BorderBottomHeight", "OrginalDPIHorz", "FM.Frame_border",
    "FM.Frame_border_width", "FM.Frame_transparency", "FM.Frame_Type", "FM.Matte_width", "W1PicX", "W1PicY",
    "W2PicX", "W2PicY", "WiPicX", "WiPicY" };

const char *const kExtremes[][2] = {
    { "smallest", "-2147483648" },
    { "largest", "2147483647" },
    { "zero", "0" },
    { "minus one", "-1" },
    { "not a number", "NaN" },
    { "beyond any whole number", "1e300" },
    { "far below", "-99999999999999999999" },
};

// Three designs between them use every part of the renderer.
QString baseDesign(int variant)
{
    QString text = el("W1Text", "Ag") + el("W2Text", "Ag") + el("w1size", "14") + el("w2size", "10")
        + el("BorderTop", "true") + el("BorderRight", "true") + el("BorderLeft", "true")
        + el("BorderBottom", "true") + el("showframe", "true");
    switch (variant) {
    case 0: // shared top row, tiled lines with shadow, tiled scaled picture, colour frame
        return text + el("W1Position", "0") + el("W2Position", "0") + el("w1tile", "true")
            + el("w2tile", "true") + el("w1Shadow", "true") + el("w2Shadow", "true") + el("witile", "true")
            + el("WaterVars.wiscale", "true") + el("WaterVars.WiScalePop", "1") + el("FM.Frame_Type", "0");
    case 1: // shared bottom row, bevel, placed picture, tiled image frame
        return text + el("W1Position", "2") + el("W2Position", "2") + el("W1Bevel", "true")
            + el("W2Bevel", "true") + el("WiPosition", "8") + el("FM.Frame_Type", "1");
    default: // custom coordinates in transparency mode with emboss, stretched image frame
        return text + el("W1Custom", "true") + el("W2Custom", "true") + el("WiCustom", "true")
            + el("W1PicX", "30") + el("W1PicY", "40") + el("W2PicX", "50") + el("W2PicY", "60")
            + el("WiPicX", "5") + el("WiPicY", "6") + el("W1Type", "true") + el("W1Emboss", "true")
            + el("W2Emboss", "true") + el("FM.Frame_Type", "1");
    }
}

} // namespace

class TestRenderLimits : public QObject {
    Q_OBJECT
    ui::ScopedScriptedUi ui;

private slots:
    void extremeValuesRender_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        for (const char *key : kNumericKeys)
            for (const auto &extreme : kExtremes)
                QTest::newRow(qPrintable(QString("%1 %2").arg(key, extreme[0]))) << key << extreme[1];
    }
    void extremeValuesRender()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const PicturePtr photo = gradient(120, 90);
        // A frame width at its limit makes a picture of over 60 megapixels: those
        // rows are drawn with the colour frame and the tiled image frame only,
        // the two that work with the width itself.
        const bool frameWidth = key.endsWith("_width");
        for (int variant = 0; variant < (frameWidth ? 2 : 3); ++variant) {
            cleanDesign();
            ui->messages.clear();
            WaterVars.WIpicture = solid(7, 5, Qt::red);
            FrameVars.Single_image_frame = gradient(40, 40);
            WaterVars.LoadFromStringXML(baseDesign(variant) + el(key, value));
            FrameVars.single_image_scaleup = variant == 2;
            const PicturePtr out = WaterVars.WaterMarkImg(photo, FolderItem());
            QVERIFY2(out, qPrintable(QString("design %1").arg(variant)));
            const int frame = 2
                * (BoundedFrameWidth(FrameVars.Frame_border_width)
                    + BoundedFrameWidth(FrameVars.Matte_width));
            QCOMPARE(out->image.size(), QSize(120 + frame, 90 + frame));
            QCOMPARE(ui->messages, QStringList());
        }
    }

    // Values from the designer's fields reach the renderer without a setup text:
    // the render holds them to the same ranges.
    void extremeValuesSetDirectly()
    {
        const PicturePtr photo = gradient(120, 90);
        for (const int extreme : { INT_MIN, INT_MAX }) {
            cleanDesign();
            WaterVars.LoadFromStringXML(baseDesign(0));
            WaterVars.W1Size = WaterVars.W2Size = extreme;
            WaterVars.W1Transparency = WaterVars.W2Transparency = extreme;
            WaterVars.BorderTopHeight = WaterVars.BorderRightHeight = extreme;
            WaterVars.BorderLeftHeight = WaterVars.BorderBottomHeight = extreme;
            FrameVars.Frame_border_width = FrameVars.Matte_width = extreme;
            FrameVars.Frame_transparency = extreme;
            const PicturePtr out = WaterVars.WaterMarkImg(photo, FolderItem());
            QVERIFY(out);
            QCOMPARE(WaterVars.W1Size, extreme); // the design itself is left as it is
        }
        QCOMPARE(ui->messages, QStringList());
    }
};

QTEST_MAIN(TestRenderLimits)
#include "test_render_limits.moc"
