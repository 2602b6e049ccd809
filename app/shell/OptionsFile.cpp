// The options file "brq_options": nine option values read at start-up.

#include "app/core/App.h"
#include "app/core/Prefs.h"
#include "app/core/SettingsFormat.h"
#include "app/shell/OpenSequence.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "wmengine/WaterVars.h"

#include <QFileInfo>

namespace {

// Picks which pointer of an Option is written.
enum class Kind { Boolean, Int32 };

// For Boolean only flag is set; for Int32 only number; the other pointer is null.
struct Option {
    const char *key;
    Kind kind;
    bool *flag;
    int *number;
};

// In the order of a complete options file; the first key that matches wins.
// "prefs.PreviewAfterCreation " ends in a blank, as the file stores it.
std::vector<Option> options()
{
    // The entries point into the WaterVars and Prefs globals, and the list is rebuilt on each
    // call.
    WaterVarsModule &w = WaterVars;
    return {
        { "WaterVars.BRQScale", Kind::Boolean, &w.BRQScale, nullptr },
        { "WaterVars.BRQscaleSize", Kind::Int32, nullptr, &w.BRQscaleSize },
        { "WaterVars.BRQScaleSide", Kind::Int32, nullptr, &w.BRQScaleSide },
        { "WaterVars.BRQThumbs", Kind::Boolean, &w.BRQThumbs, nullptr },
        { "WaterVars.BRQThumbsSize", Kind::Int32, nullptr, &w.BRQThumbsSize },
        { "WaterVars.BRQThumbsSide", Kind::Int32, nullptr, &w.BRQThumbsSide },
        { "prefs.PreviewAfterCreation ", Kind::Boolean, &Prefs.PreviewAfterCreation, nullptr },
        { "ImgQualPop", Kind::Int32, nullptr, &Prefs.ImgQualPop },
        { "WaterVars.OrginalDPI", Kind::Boolean, &Prefs.OrginalDPI, nullptr },
    };
}

} // namespace

void AppObject::PREFprefsLoadAllXML1()
{
    try {
        const QString path = shell::OptionsFilePath();
        // No options file is not an error: start-up goes on with the current values.
        if (!QFileInfo::exists(path))
            return;
        const std::optional<QString> text = settings::ReadSettingsFile(path);
        if (!text) {
            ui::Ui().showMessage(QStringLiteral("Error in PrefsLoadAllXML1"));
            return;
        }
        // Each element of the file is handled on its own, so a key that appears twice ends with
        // its later value.
        settings::ReadElements(*text,
            [this](const QString &name, const QString &value) { PREFSCreateLoadSettingXML(name, value); });
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in PrefsLoadAllXML1"));
    }
}

void AppObject::PREFSCreateLoadSettingXML(const QString &name, const QString &value)
{
    try {
        for (const Option &option : options()) {
            // The match ignores case but nothing else: "prefs.PreviewAfterCreation" without the
            // trailing blank matches no entry.
            if (name.compare(QLatin1String(option.key), Qt::CaseInsensitive) != 0)
                continue;
            if (option.kind == Kind::Boolean)
                *option.flag = Prefs.StringtoBool(value);
            else
                *option.number = whole(Val(value));
            // A name that matches no entry falls through the loop and is ignored without a
            // message.
            return;
        }
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in CreateSaveSettingXML"));
    }
}
