#pragma once
// The update query: the form fields sent to "/ver/update.php", the values taken
// from the tagged reply, and the verdict on what is newer than the running version.

#include "info/FormData.h"

#include <QDateTime>
#include <QString>

namespace info {

extern const QString kUpdatePath; // "/ver/update.php"

// The fields of the query: product number, local time, system, running version
// (untrimmed) and "empty".
FormFields UpdateQueryFields(const QString &runningVersion, const QDateTime &now);

// The value of the tag name in the reply: the text after the first "<name>" (letter
// case ignored) up to the next "<name>" or the end, cut before "</name>", trimmed.
// Empty when the tag does not occur.
QString StripTags(const QString &reply, const QString &name);

// The values of a reply.
struct UpdateOffer {
    QString VersionData; // "version"
    QString ChangesData; // "changes"
    QString httpURL; // "URL"
    QString DownloadURL; // "OSX"
    QString bVersionData; // "beta version"
    QString bChangesData; // "beta changes"
    QString bhttpURL; // "beta URL"
    QString bDownloadURL; // "beta OSX"
};
UpdateOffer ParseUpdateReply(const QString &reply);

struct UpdateVerdict {
    bool versionReadable = false; // the release version is a version
    bool releaseNewer = false;
    bool betaNewer = false;
};
// Compares the offered versions with the running version text (blanks around it
// ignored); only a strictly newer version is offered.
UpdateVerdict JudgeUpdate(const UpdateOffer &offer, const QString &runningVersion);

// The message for a verdict whose release version is readable.
QString UpdateMessage(const UpdateVerdict &verdict);

// Messages of the update check.
extern const QString kUpToDate;
extern const QString kNoConnection;
QString UpdateServerErrorMessage(int httpStatus);
extern const QString kNoVersionInReply;
extern const QString kReplyTooLarge;

} // namespace info
