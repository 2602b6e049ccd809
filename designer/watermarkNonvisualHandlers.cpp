// Handlers of the page "Nonvisual": the check of a typed date when its field is
// left, and the "Calendar" buttons that fill a date field from the date picker.

#include "designer/CalendarMonth.h"
#include "designer/CalendarPopWin.h"
#include "designer/FormControls.h"
#include "designer/watermark.h"
#include "platform/ui/UiServices.h"

void watermark::checkDateField(FormTextField *field, const QString &which)
{
    // Putting the focus back makes the field the user moved to lose it: that
    // field is not checked then, so two wrong dates cannot hand the focus to
    // and fro.
    if (WindowOpening || returningFocusToDate)
        return;
    if (calendar::IsCorrectSQLDateTime(field->text()))
        return;
    ui::Ui().showMessage(
        QStringLiteral("The %1 date needs to be a correct date. Please try again using the calendar")
            .arg(which));
    returningFocusToDate = true;
    field->setFocus(Qt::OtherFocusReason);
    returningFocusToDate = false;
}

void watermark::pickDateInto(FormTextField *field)
{
    CalendarPopWin picker(ui::Ui().now(), this);
    picker.ShowModal();
    field->setText(calendar::SQLDateTime(picker.Start_date));
}

void watermark::fNonvisual_created_LostFocus()
{
    checkDateField(fNonvisual_created, QStringLiteral("created"));
}

void watermark::fNonvisual_modified_LostFocus()
{
    checkDateField(fNonvisual_modified, QStringLiteral("modified"));
}

void watermark::fNonvisual_createdbutton_Action()
{
    pickDateInto(fNonvisual_created);
}

void watermark::fNonvisual_modifiedbutton_Action()
{
    pickDateInto(fNonvisual_modified);
}

// The comment controls and the page's explanation stay as laid out.
void watermark::StaticText16_Open() { }
void watermark::fNonvisual_commentsbox_Open() { }
void watermark::fNonvisual_comments_Open() { }
void watermark::fNonvisual_commentsTextextra_Open() { }
