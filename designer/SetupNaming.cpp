/*
 * Shared steps for naming, saving, deleting and loading saved setups. Each checks or asks before
 * it touches the store through WaterVars, and reports through ui::Ui().
 */
#include "designer/SetupNaming.h"

#include "app/core/App.h"
#include "platform/ui/UiServices.h"
#include "wmengine/WaterVars.h"

namespace setupnaming {

QString LastSetupName()
{
    // An empty kBreak falls back to "/". For "setups/Blue.brqss" the last part is "Blue.brqss",
    // ".brqss" is found at 4 and "Blue" is returned; a name without ".brqss" comes back whole.
    const QString separator = App().kBreak.isEmpty() ? QStringLiteral("/") : App().kBreak;
    const QString fileName = App().WMfilePath.section(separator, -1);
    const int cut = fileName.indexOf(QLatin1String(".brqss"));
    return cut < 0 ? fileName : fileName.left(cut);
}

bool SaveDesignAs(const QString &name, const std::function<bool()> &beforeWrite)
{
    const QString problem = WaterVarsModule::SavedSetupNameError(name);
    if (!problem.isEmpty()) {
        ui::Ui().showMessage(problem);
        return false;
    }
    if (WaterVarsModule::SavedSetupExists(name)) {
        ui::PromptSpec question;
        question.message = QStringLiteral("A saved setup named \"%1\" already exists.").arg(name);
        question.explanation = QStringLiteral("Do you want to replace it with the current watermark?");
        question.actionCaption = QStringLiteral("Replace");
        // Any answer other than the action button, such as cancelling, stops the save before
        // anything is written.
        if (ui::Ui().prompt(question) != ui::PromptAnswer::Action)
            return false;
    }
    // beforeWrite runs only after the name check and the replace question, so a refusal at either
    // leaves the design untouched; an empty function is skipped.
    if (beforeWrite && !beforeWrite())
        return false;
    return WaterVars.SavedSetupsSave(name);
}

bool DeleteAfterAsking(const QString &name)
{
    ui::PromptSpec question;
    question.message = QStringLiteral("Do you want to delete the saved setup \"%1\"?").arg(name);
    question.explanation = QStringLiteral("Its file is removed from the folder \"watermark\"; "
                                          "this cannot be undone.");
    question.actionCaption = QStringLiteral("Delete");
    if (ui::Ui().prompt(question) != ui::PromptAnswer::Action)
        return false;
    return WaterVars.SavedSetupsDeleteIndividual(name);
}

bool LoadReporting(const QString &name)
{
    if (WaterVars.SavedSetupsLoadIndividual(name))
        return true;
    ui::Ui().showMessage(QStringLiteral("The saved setup \"%1\" could not be loaded.").arg(name));
    return false;
}

} // namespace setupnaming
