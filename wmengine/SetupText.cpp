// The watermark setup text: the design written as settings elements, and read back.

#include "app/core/App.h"
#include "app/core/Prefs.h"
#include "app/core/SettingsFormat.h"
#include "platform/picture/PictureFiles.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WholeFile.h"
#include "wmengine/DesignLimits.h"
#include "wmengine/FrameVars.h"
#include "wmengine/SetupPictures.h"
#include "wmengine/WaterVars.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <exception>
#include <variant>

namespace {

using W = WaterVarsModule;
using F = FrameVarsModule;

// A property of the design as one element of the setup text.
using Member = std::variant<QString W::*, int W::*, bool W::*, QColor W::*, QString F::*, int F::*,
                            QColor F::*, bool F::*, bool PrefsModule::*, int PrefsModule::*>;

struct Element {
    const char *key;
    Member member;
};

// Elements 1..76 in the order of the setup text (the frame follows from FrameVars).
const Element kWaterElements[] = {
    {"W1Text", &W::W1Text},
    {"w1size", &W::W1Size},
    {"w1sizelist", &W::W1SizeList},
    {"W1Font", &W::W1Font},
    {"w1FontName", &W::W1FontName},
    {"W1Bold", &W::W1Bold},
    {"W1Underline", &W::W1Underline},
    {"W1Italic", &W::W1Italic},
    {"W1Color", &W::W1Color},
    {"W1Position", &W::W1Position},
    {"W1Rotation", &W::W1Rotation},
    {"W1Transparency", &W::W1Transparency},
    {"W1PicX", &W::W1PicX},
    {"W1PicY", &W::W1PicY},
    {"W1Custom", &W::W1Custom},
    {"W1Type", &W::W1Type},
    {"WaterVars.w1scale", &W::W1Scale},
    {"WaterVars.W1ScalePop", &W::W1ScalePop},
    {"w1Shadow", &W::w1Shadow},
    {"W1Bevel", &W::W1Bevel},
    {"w1BevelColor", &W::w1BevelColor},
    {"W1Emboss", &W::W1Emboss},
    {"W2Text", &W::W2Text},
    {"w2size", &W::W2Size},
    {"w2sizelist", &W::W2SizeList},
    {"W2Font", &W::W2Font},
    {"w2FontName", &W::W2FontName},
    {"W2Bold", &W::W2Bold},
    {"W2Underline", &W::W2Underline},
    {"W2Italic", &W::W2Italic},
    {"W2Color", &W::W2Color},
    {"W2Position", &W::W2Position},
    {"W2Rotation", &W::W2Rotation},
    {"W2Transparency", &W::W2Transparency},
    {"W2PicX", &W::W2PicX},
    {"W2PicY", &W::W2PicY},
    {"W2Custom", &W::W2Custom},
    {"WaterVars.w2scale", &W::W2Scale},
    {"WaterVars.W2ScalePop", &W::W2ScalePop},
    {"w2Shadow", &W::w2Shadow},
    {"W2Bevel", &W::w2bevel},
    {"w2BevelColor", &W::w2bevelcolor},
    {"W2Emboss", &W::w2emboss},
    {"WiCustom", &W::WICustom},
    {"WiPicX", &W::WIPicX},
    {"WiPicY", &W::WIPicY},
    {"WiPath", &W::WiPath},
    {"WiPosition", &W::WIposition},
    {"WaterVars.wiscale", &W::WiScale},
    {"WaterVars.WiScalePop", &W::WiScalePop},
    {"BorderTop", &W::BorderTop},
    {"BorderTopColor", &W::BorderTopColor},
    {"BorderTopHeight", &W::BorderTopHeight},
    {"BorderRight", &W::BorderRight},
    {"BorderRightColor", &W::BorderRightColor},
    {"BorderRightHeight", &W::BorderRightHeight},
    {"BorderLeft", &W::BorderLeft},
    {"BorderLeftColor", &W::BorderLeftColor},
    {"BorderLeftHeight", &W::BorderLeftHeight},
    {"BorderBottom", &W::BorderBottom},
    {"BorderBottomColor", &W::BorderBottomColor},
    {"BorderBottomHeight", &W::BorderBottomHeight},
    {"OrginalDPI", &PrefsModule::OrginalDPI},
    {"OrginalDPIHorz", &PrefsModule::OrginalDPIHorz},
    {"OrginalDPIHorz", &PrefsModule::OrginalDPIHorz},
    {"w1tile", &W::w1tile},
    {"w2tile", &W::w2tile},
    {"witile", &W::witile},
    {"nonvisual_only", &W::nonvisual_only},
    {"nonvisual_createdbox", &W::nonvisual_createdbox},
    {"nonvisual_created", &W::nonvisual_created},
    {"nonvisual_modifiedbox", &W::nonvisual_modifiedbox},
    {"nonvisual_modified", &W::nonvisual_modified},
    {"nonvisual_commentbox", &W::nonvisual_commentbox},
    {"nonvisual_comment", &W::nonvisual_comment},
    {"showframe", &W::ShowFrame},
};

// Elements 77..83; element 84 (the frame picture's path) is handled apart.
const Element kFrameElements[] = {
    {"Frame_border", &F::Frame_border},
    {"Frame_border_color", &F::Frame_border_color},
    {"Frame_border_width", &F::Frame_border_width},
    {"Frame_transparency", &F::Frame_transparency},
    {"Frame_Type", &F::Frame_Type},
    {"Matte_color", &F::Matte_color},
    {"Matte_width", &F::Matte_width},
};
const char kFramePrefix[] = "FM.";
const char kFramePathKey[] = "Single_image_frame_path";
// The image frame's resizing method, written after the path so that the elements
// before it keep their places; a text without it leaves the method as it is.
const Element kFrameScaleUpElement = {"single_image_scaleup", &F::single_image_scaleup};

struct Encoder {
    const W &w;
    const F &f;
    QString operator()(QString W::*m) const { return w.*m; }
    QString operator()(int W::*m) const { return Str(w.*m); }
    QString operator()(bool W::*m) const { return Prefs.BooltoString(w.*m); }
    QString operator()(QColor W::*m) const { return w.wtrColorToString(w.*m); }
    QString operator()(QString F::*m) const { return f.*m; }
    QString operator()(int F::*m) const { return Str(f.*m); }
    QString operator()(QColor F::*m) const { return w.wtrColorToString(f.*m); }
    QString operator()(bool F::*m) const { return Prefs.BooltoString(f.*m); }
    QString operator()(bool PrefsModule::*m) const { return Prefs.BooltoString(Prefs.*m); }
    QString operator()(int PrefsModule::*m) const { return Str(Prefs.*m); }
};

// A number read from a setup text, held to its property's range when it has one.
int held(const wm::IntRange *range, int number)
{
    return range ? range->hold(number) : number;
}

struct Decoder {
    W &w;
    F &f;
    const QString &value;
    void operator()(QString W::*m) const { w.*m = wm::IsLineText(m) ? wm::HeldLineText(value) : value; }
    void operator()(int W::*m) const { w.*m = held(wm::RangeOf(m), whole(Val(value))); }
    void operator()(bool W::*m) const { w.*m = Prefs.StringtoBool(value); }
    void operator()(QColor W::*m) const { w.*m = w.wtrStringToColor(value); }
    void operator()(QString F::*m) const { f.*m = value; }
    void operator()(int F::*m) const { f.*m = held(wm::RangeOf(m), whole(Val(value))); }
    void operator()(QColor F::*m) const { f.*m = w.wtrStringToColor(value); }
    void operator()(bool F::*m) const { f.*m = Prefs.StringtoBool(value); }
    void operator()(bool PrefsModule::*m) const { Prefs.*m = Prefs.StringtoBool(value); }
    void operator()(int PrefsModule::*m) const { Prefs.*m = whole(Val(value)); }
};

// Every key that is read back, in lower case.
const QHash<QString, Member> &readableKeys()
{
    static const QHash<QString, Member> keys = [] {
        QHash<QString, Member> out;
        for (const Element &e : kWaterElements)
            out.insert(QString::fromLatin1(e.key).toLower(), e.member);
        for (const Element &e : kFrameElements)
            out.insert((QString::fromLatin1(kFramePrefix) + QString::fromLatin1(e.key)).toLower(), e.member);
        out.insert((QString::fromLatin1(kFramePrefix) + QString::fromLatin1(kFrameScaleUpElement.key)).toLower(),
                   kFrameScaleUpElement.member);
        return out;
    }();
    return keys;
}

QString elementLine(const QString &key, const QString &value)
{
    return settings::XMLCreateName(key, value) + App().KCr;
}

// The picture of a file named by an absolute path, through the reader chain
// (shared with the other rows of a movie run). Null when the path is empty, not
// absolute, names no regular file, or cannot be read. A FIFO or device is never
// opened: reading one could block for ever.
// With held, a picture read before from the same path, that picture is kept
// while its file is unchanged.
PicturePtr pictureAt(const QString &path, const PicturePtr &held = nullptr)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return nullptr;
    if (!IsRegularFile(path))
        return nullptr;
    return wm::ReopenSetupPicture(path, held);
}

} // namespace

std::vector<PicturePtr> wm::DecodeSetupTextPictures(const QString &setupText)
{
    std::vector<PicturePtr> out;
    const QString wiPath = QStringLiteral("wipath");
    const QString framePath = (QString::fromLatin1(kFramePrefix) + QString::fromLatin1(kFramePathKey)).toLower();
    settings::ReadElements(setupText, [&](const QString &name, const QString &value) {
        const QString key = name.toLower();
        if (key == wiPath || key == framePath) {
            if (PicturePtr picture = pictureAt(value))
                out.push_back(std::move(picture));
        }
    });
    return out;
}

void ReadDesignPictures(WaterVarsModule &design, FrameVarsModule &frame)
{
    design.WIpicture = pictureAt(design.WiPath, design.WIpicture);
    frame.Single_image_frame
        = pictureAt(frame.Single_image_frame_path.AbsolutePath(), frame.Single_image_frame);
}

QString WaterVarsModule::CreateSaveSettingXML() const
{
    try {
        QString text;
        const Encoder encode{*this, FrameVars};
        for (const Element &e : kWaterElements)
            text += elementLine(QString::fromLatin1(e.key), std::visit(encode, e.member));
        return text + FrameVars.CreateSaveSettingXML();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in CreateSaveSettingXML"));
        return QString();
    }
}

QString FrameVarsModule::CreateSaveSettingXML() const
{
    try {
        QString text;
        const Encoder encode{WaterVars, *this};
        for (const Element &e : kFrameElements)
            text += elementLine(QString::fromLatin1(kFramePrefix) + QString::fromLatin1(e.key),
                                std::visit(encode, e.member));
        // The path is written also when its file is missing or unreadable, so that
        // a save never loses it (nothing is drawn for it meanwhile).
        const QString path = Single_image_frame_path.AbsolutePath();
        text += elementLine(QString::fromLatin1(kFramePrefix) + QString::fromLatin1(kFramePathKey), path);
        text += elementLine(QString::fromLatin1(kFramePrefix) + QString::fromLatin1(kFrameScaleUpElement.key),
                            std::visit(encode, kFrameScaleUpElement.member));
        return text;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in CreateSaveSettingXML"));
        return QString();
    }
}

void WaterVarsModule::CreateLoadSettingXML(const QString &name, const QString &value)
{
    try {
        const QString key = name.toLower();
        if (key == QLatin1String("wipath")) {
            WiPath = value;
            // An empty or missing path means "no watermark picture": the design
            // read last must not keep the picture of an earlier one.
            WIpicture = pictureAt(value);
            return;
        }
        if (key == (QString::fromLatin1(kFramePrefix) + QString::fromLatin1(kFramePathKey)).toLower()) {
            // A frame picture that is missing or cannot be read keeps its path in
            // the design and draws nothing.
            FrameVars.Single_image_frame = pictureAt(value);
            FrameVars.Single_image_frame_path = FolderItem(value);
            return;
        }
        const auto &keys = readableKeys();
        const auto it = keys.constFind(key);
        if (it == keys.constEnd())
            return;
        std::visit(Decoder{*this, FrameVars, value}, it.value());
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in CreateSaveSettingXML"));
    }
}

void WaterVarsModule::LoadFromStringXML(const QString &text)
{
    try {
        settings::ReadElements(text, [this](const QString &name, const QString &value) {
            CreateLoadSettingXML(name, value);
        });
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in LoadFromStringXML"));
    }
}

QString WaterVarsModule::wtrColorToString(const QColor &c) const
{
    try {
        return Prefs.ConvertHexColor(c.red()) + Prefs.ConvertHexColor(c.green()) +
               Prefs.ConvertHexColor(c.blue());
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in wtrColortoString"));
        return QString();
    }
}

QColor WaterVarsModule::wtrStringToColor(const QString &s) const
{
    auto channel = [](const QString &digits) {
        return std::clamp(static_cast<int>(whole(Val(QStringLiteral("&h") + digits))), 0, 255);
    };
    return QColor(channel(s.left(2)), channel(s.mid(2, 2)), channel(s.right(2)));
}

void AppObject::PrefsLoadAllXML1(const QString &filePath)
{
    try {
        const std::optional<QString> text =
            filePath.isEmpty() ? std::nullopt : settings::ReadSettingsFile(filePath);
        if (!text) {
            ui::Ui().showMessage(QStringLiteral("Error in PrefsLoadAllXML1"));
            return;
        }
        settings::ReadElements(*text, [](const QString &name, const QString &value) {
            WaterVars.CreateLoadSettingXML(name, value);
        });
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in PrefsLoadAllXML1"));
    }
}
