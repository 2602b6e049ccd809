/*
 * Holds the one shared design and its frame, and sets the design's start-up defaults; the member
 * wrappers hand straight on to the orientation reader and the settings format.
 */
#include "wmengine/WaterVars.h"

#include "app/core/App.h"
#include "app/core/Prefs.h"
#include "app/core/SettingsFormat.h"
#include "picinfo/Orientation.h"
#include "wmengine/FrameVars.h"

// The global design that the setup text and the member methods read and write; RenderWatermark
// takes a design by value instead.
WaterVarsModule WaterVars;
FrameVarsModule FrameVars;

// Sets only the fields listed; every other field keeps its current value, so a call after a design
// is loaded overwrites just these.
void CreateLoadSettingXMLonOpen()
{
    WaterVarsModule &w = WaterVars;
    w.W1SizeList = 6;
    w.W2SizeList = 6;
    w.W1Rotation = 0;
    w.W1Transparency = 255;
    w.W2Transparency = 255;
    // Without App().XAvailable both lines start at transparency 0 rather than 255.
    if (!App().XAvailable) {
        w.W1Transparency = 0;
        w.W2Transparency = 0;
    }
    w.BorderTopHeight = w.BorderLeftHeight = w.BorderRightHeight = w.BorderBottomHeight = 5;
    const QColor grey(0xBF, 0xBF, 0xBF);
    w.BorderBottomColor = w.BorderTopColor = w.BorderRightColor = w.BorderLeftColor = grey;
    w.W1Scale = true;
    w.W1ScalePop = 1;
    w.W2Scale = true;
    w.W2ScalePop = 1;
    w.W1Position = 4;
    w.W2Text = QStringLiteral(" ");
    w.BRQScale = false;
    w.BRQscaleSize = 600;
    w.BRQScaleSide = 0;
    w.BRQThumbs = false;
    w.BRQThumbsSize = 300;
    w.BRQThumbsSide = 0;
    Prefs.ImgQualPop = 4;
}

void AppObject::CreateLoadSettingXMLonOpen()
{
    ::CreateLoadSettingXMLonOpen();
}

int WaterVarsModule::GetOrientation(const FolderItem &file, bool flip) const
{
    return ::GetOrientation(file, flip);
}

QString WaterVarsModule::XMLCreateName(const QString &name, const QString &value)
{
    return settings::XMLCreateName(name, value);
}
