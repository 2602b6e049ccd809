#include "slideshow/RowEditing.h"
#include "wmengine/DesignLimits.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace rowediting {

namespace {
ui::PromptSpec prompt(const QString &message)
{
    ui::PromptSpec spec;
    spec.message = message;
    spec.explanation = QStringLiteral("If you don't save, your changes will be lost. ");
    spec.actionCaption = QStringLiteral("Save");
    spec.alternateCaption = QStringLiteral("Dont Save");
    spec.cancelCaption = QStringLiteral("Cancel");
    return spec;
}
} // namespace

ui::PromptSpec PicturePrompt()
{
    return prompt(QStringLiteral("Do you want to save changes to the watermark on this image?"));
}

ui::PromptSpec AudioPrompt()
{
    return prompt(QStringLiteral("Do you want to save changes to the Audio?"));
}

ClickStep DecideClick(bool editPending, const ui::PromptSpec &spec)
{
    if (!editPending)
        return ClickStep::LoadRow;
    switch (ui::Ui().prompt(spec)) {
    case ui::PromptAnswer::Action:
        return ClickStep::SaveThenLoadRow;
    case ui::PromptAnswer::Alternate:
        return ClickStep::LoadRow;
    case ui::PromptAnswer::Cancel:
    default:
        return ClickStep::KeepSelection;
    }
}

void SetExactText(QPlainTextEdit *field, const QString &text)
{
    field->setProperty("exactText", text);
    field->setProperty("shownText", QString());
    field->setPlainText(wm::WholeCharactersWithin(text, kLongestShownSetup));
    field->setProperty("shownText", field->toPlainText());
}

QString ExactText(const QPlainTextEdit *field)
{
    const QString shown = field->toPlainText();
    const QVariant exact = field->property("exactText");
    if (exact.isValid() && field->property("shownText").toString() == shown)
        return exact.toString();
    return shown;
}

void SetFieldText(QLineEdit *field, const QString &text)
{
    field->setProperty("exactText", text);
    field->setProperty("shownText", QString());
    field->setText(wm::WholeCharactersWithin(text, field->maxLength()));
    field->setProperty("shownText", field->text());
}

QString FieldText(const QLineEdit *field)
{
    const QString shown = field->text();
    const QVariant exact = field->property("exactText");
    if (exact.isValid() && field->property("shownText").toString() == shown)
        return exact.toString();
    return shown;
}

QString SecondsText(double seconds)
{
    return QString::number(seconds, 'g', 12);
}

} // namespace rowediting
