/*
 * Holds the feedback form's texts and turns a FeedbackEntry into the posted fields. HasEmail is
 * the check made before sending. FeedbackFields builds the ten name/value pairs in a fixed order:
 * the typed text as it is, the type row turned into a label by SupportType, the movie-engine flag
 * as "Installed" or "Not Installed", and the caller's key and version. The QList order is the
 * order EncodeForm writes them in.
 */
#include "info/FeedbackForm.h"

#include "info/Platform.h"

namespace info {

const QString kFeedbackPath = QStringLiteral("/ver/feedback.php");
const QString kEmailMissing
    = QStringLiteral("Please enter your  email address so that we can get back to you");
const QString kFeedbackReceived = QStringLiteral("The feedback was recieved. Thanks");
const QString kFeedbackNoConnection
    = QStringLiteral("Your feedback could not be sent: unable to connect to the server. Your text is kept; "
                     "please try again later.");
const QString kFeedbackNoKey = QStringLiteral("Your feedback could not be sent: the server settings of this "
                                              "installation (\"support/server\") hold no submission key.");

// The status is put in place of %1; for example, 500 gives "(HTTP status 500)".
QString FeedbackServerErrorMessage(int httpStatus)
{
    return QStringLiteral(
        "Your feedback could not be sent: the server answered with an error (HTTP status %1). "
        "Your text is kept; please try again later.")
        .arg(httpStatus);
}

bool HasEmail(const FeedbackEntry &entry)
{
    // trimmed drops surrounding whitespace, so an address of only blanks counts as missing, while
    // the address sent is the untrimmed one.
    return !entry.email.trimmed().isEmpty();
}

// Row 3, shown as "other" in the pop-up, and any other value, including -1 for no choice, are sent
// as "Other".
QString SupportType(int typeRow)
{
    switch (typeRow) {
    case 0:
        return QStringLiteral("Feature Request");
    case 1:
        return QStringLiteral("Bug Report");
    case 2:
        return QStringLiteral("Comment");
    default:
        return QStringLiteral("Other");
    }
}

FormFields FeedbackFields(
    const FeedbackEntry &entry, bool movieEngineAvailable, const QString &aut, const QString &runningVersion)
{
    return {
        { QStringLiteral("User_name"), entry.name },
        { QStringLiteral("User_email"), entry.email },
        { QStringLiteral("User_country"), entry.country },
        { QStringLiteral("Support_Type"), SupportType(entry.typeRow) },
        { QStringLiteral("User_OS"), kFeedbackSystemName },
        { QStringLiteral("User_QuickTime"),
            movieEngineAvailable ? QStringLiteral("Installed") : QStringLiteral("Not Installed") },
        { QStringLiteral("Aut"), aut },
        { QStringLiteral("App_main"), QStringLiteral("trl") },
        { QStringLiteral("App_version"), runningVersion },
        { QStringLiteral("User_comment"), entry.comment },
    };
}

} // namespace info
