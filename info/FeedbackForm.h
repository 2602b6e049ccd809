#pragma once
// The feedback submission: the ten form fields posted to "/ver/feedback.php".

#include "info/FormData.h"

#include <QString>

namespace info {

extern const QString kFeedbackPath; // "/ver/feedback.php"

// What the user typed and chose.
struct FeedbackEntry {
    QString name;
    QString email; // sent as typed, blanks included
    QString country;
    int typeRow = 0; // row of the type pop-up: 0 feature request, 1 bug, 2 comment, else other
    QString comment;
};

// Whether the e-mail address is filled in (blanks alone do not count).
bool HasEmail(const FeedbackEntry &entry);

// "Feature Request", "Bug Report", "Comment", or "Other" for any other row.
QString SupportType(int typeRow);

// The ten fields in their order; the key and the running version come from the caller.
FormFields FeedbackFields(
    const FeedbackEntry &entry, bool movieEngineAvailable, const QString &aut, const QString &runningVersion);

// Messages of the feedback form.
extern const QString kEmailMissing;
extern const QString kFeedbackReceived;
extern const QString kFeedbackNoConnection;
QString FeedbackServerErrorMessage(int httpStatus);
extern const QString kFeedbackNoKey;

} // namespace info
