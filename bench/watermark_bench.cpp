// Time of one watermark render for ordinary designs and for designs with extreme
// values (text sizes of 0 and below, tiny and huge tiles), so that a hostile
// setup text can be compared with an ordinary one.
//
//   watermark_bench [WIDTH HEIGHT]     (default 800 x 600; e.g. 4000 3000)

#include "app/core/App.h"
#include "platform/picture/PictureFiles.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <functional>

namespace {

// Resets both design modules and reloads the start-up settings, so that no case inherits values
// from the one before it.
void startUpDesign()
{
    WaterVars = WaterVarsModule();
    FrameVars = FrameVarsModule();
    App().XAvailable = true;
    CreateLoadSettingXMLonOpen();
}

// Only RenderWatermark is timed. The reset, the loading of the setup text and extra all run before
// the clock starts.
double millisecondsFor(const PicturePtr &photo, const QString &setup, const std::function<void()> &extra = {})
{
    startUpDesign();
    WaterVars.LoadFromStringXML(setup);
    // Runs after the setup text is loaded, so it can set values the setup text does not carry
    // without the reset undoing them.
    if (extra)
        extra();
    QElapsedTimer clock;
    clock.start();
    const WatermarkRender r = RenderWatermark(WaterVars, FrameVars, photo, FolderItem());
    // Nanoseconds divided by 1e6 give fractional milliseconds; 2,500,000 ns prints as 2.5.
    const double ms = clock.nsecsElapsed() / 1e6;
    // A failed render is only reported here; its time is still returned and printed.
    if (!r.picture)
        std::printf("  (render failed)\n");
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Both numbers are needed. With only one argument the defaults of 800 x 600 apply, and
    // std::atoi turns text that is not a number into 0.
    const int W = argc > 2 ? std::atoi(argv[1]) : 800;
    const int H = argc > 2 ? std::atoi(argv[2]) : 600;
    // Each case renders onto this same photo.
    const PicturePtr photo = NewPicture(W, H, QColor(90, 120, 160));
    // Appended to the cases that are meant to render tiled.
    const QString tiled = QStringLiteral("<w1tile>True</w1tile>");
    struct Case {
        const char *name;
        QString setup;
    };
    const Case cases[] = {
        { "ordinary: 'NaN' size 12, fitted, tiled", "<W1Text>NaN</W1Text><w1size>12</w1size>" + tiled },
        { "ordinary: '(c)' size 12, unfitted, tiled",
            "<W1Text>(c)</W1Text><w1size>12</w1size><WaterVars.W1ScalePop>0</WaterVars.W1ScalePop>" + tiled },
        { "ordinary: 'Jane Doe' size 400, unfitted",
            "<W1Text>Jane Doe</W1Text><w1size>400</w1size>"
            "<WaterVars.W1ScalePop>0</WaterVars.W1ScalePop>" },
        { "ordinary: one line, transparency mode",
            "<W1Text>NaN</W1Text><w1size>12</w1size><W1Type>true</W1Type>" },
        { "size 0, fitted, tiled", "<W1Text>NaN</W1Text><w1size>0</w1size>" + tiled },
        { "size -5, fitted, tiled", "<W1Text>NaN</W1Text><w1size>-5</w1size>" + tiled },
        { "size 'nan', fitted, tiled", "<W1Text>NaN</W1Text><w1size>nan</w1size>" + tiled },
        { "size 2, unfitted, tiled",
            "<W1Text>.</W1Text><w1size>2</w1size>"
            "<WaterVars.W1ScalePop>0</WaterVars.W1ScalePop>"
                + tiled },
        { "size 12, fitted, tile height unscaled",
            "<W1Text>NaN</W1Text><w1size>12</w1size><WaterVars.w1scale>False</WaterVars.w1scale>" + tiled },
        { "size 2147483647, fitted", "<W1Text>NaN</W1Text><w1size>2147483647</w1size>" },
        { "size 2147483647, fitted, tiled", "<W1Text>NaN</W1Text><w1size>2147483647</w1size>" + tiled },
        { "size 20000, unfitted",
            "<W1Text>NaN</W1Text><w1size>20000</w1size>"
            "<WaterVars.W1ScalePop>0</WaterVars.W1ScalePop>" },
    };
    std::printf("render of a %d x %d picture, milliseconds\n", W, H);
    for (const Case &c : cases)
        std::printf("%8.1f  %s\n", millisecondsFor(photo, c.setup), c.name);
    // A 1 x 1 black picture, assigned through extra because startUpDesign would otherwise replace
    // it.
    const PicturePtr dot = NewPicture(1, 1, Qt::black);
    std::printf("%8.1f  %s\n",
        millisecondsFor(photo, QStringLiteral("<W1Text></W1Text><witile>true</witile>"),
            [&] { WaterVars.WIpicture = dot; }),
        "1 x 1 watermark picture, tiled");
    std::printf("%8.1f  %s\n",
        millisecondsFor(photo, QStringLiteral("<W1Text></W1Text><witile>true</witile><W1Type>true</W1Type>"),
            [&] { WaterVars.WIpicture = dot; }),
        "1 x 1 watermark picture, tiled, transparency mode");
    // Render failures do not change the exit status.
    return 0;
}
