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

namespace {

// A field keeps the whole text beside what it shows of it. While the field's text
// is being set, nothing it shows matches, so a handler that reads it meanwhile
// gets what is shown.
void keepWholeText(QObject *field, const QString &text)
{
    field->setProperty("exactText", text);
    field->setProperty("shownText", QString());
}

void noteShownText(QObject *field, const QString &shown)
{
    field->setProperty("shownText", shown);
}

// The whole text while the field still shows what it was given, else what it shows.
QString wholeTextOr(const QObject *field, const QString &shown)
{
    const QVariant exact = field->property("exactText");
    if (exact.isValid() && field->property("shownText").toString() == shown)
        return exact.toString();
    return shown;
}

} // namespace

void SetExactText(QPlainTextEdit *field, const QString &text)
{
    keepWholeText(field, text);
    field->setPlainText(wm::WholeCharactersWithin(text, kLongestShownSetup));
    noteShownText(field, field->toPlainText());
}

QString ExactText(const QPlainTextEdit *field)
{
    return wholeTextOr(field, field->toPlainText());
}

void SetFieldText(QLineEdit *field, const QString &text)
{
    keepWholeText(field, text);
    field->setText(wm::WholeCharactersWithin(text, field->maxLength()));
    noteShownText(field, field->text());
}

QString FieldText(const QLineEdit *field)
{
    return wholeTextOr(field, field->text());
}

QString SecondsText(double seconds)
{
    return QString::number(seconds, 'g', 12);
}

} // namespace rowediting
