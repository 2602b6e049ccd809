/*
 * Builds the posted fields of the update query, takes tagged values out of the reply and judges
 * them against the running version. ParseUpdateReply calls StripTags once per tag, and JudgeUpdate
 * compares the offered versions through Version. UpdateMessage is meant only for a verdict whose
 * release version was readable; the other constants here are the messages for the other outcomes.
 */
#include "info/UpdateQuery.h"

#include "info/Platform.h"
#include "info/Version.h"

#include <QLocale>

namespace info {

const QString kUpdatePath = QStringLiteral("/ver/update.php");
const QString kUpToDate = QStringLiteral("You are up to date");
const QString kNoConnection
    = QStringLiteral("Unable to connect to the internet. Please connect to the internet first");
const QString kNoVersionInReply
    = QStringLiteral("The update server did not say which version is available. Please try again later.");
const QString kReplyTooLarge = QStringLiteral(
    "The update server sent more data than an update notice can hold. Please try again later.");

QString UpdateServerErrorMessage(int httpStatus)
{
    return QStringLiteral(
        "The update server could not answer the question (HTTP status %1). Please try again later.")
        .arg(httpStatus);
}

FormFields UpdateQueryFields(const QString &runningVersion, const QDateTime &now)
{
    const QLocale locale = QLocale::system();
    // Date and time each use the system locale's long format, joined by one blank, so the text
    // differs from one locale to another.
    const QString time = locale.toString(now.date(), QLocale::LongFormat) + QLatin1Char(' ')
        + locale.toString(now.time(), QLocale::LongFormat);
    return {
        { QStringLiteral("sProNum"), QStringLiteral("6") },
        { QStringLiteral("sUTime"), time },
        { QStringLiteral("sUMs1"), kUpdateSystemName },
        { QStringLiteral("sUMs2"), runningVersion },
        { QStringLiteral("sUMs3"), QStringLiteral("empty") },
    };
}

namespace {

// The first tag (it starts with "<") at or after from, letter case ignored, or -1.
// Only a "<" can begin one, so the search jumps from "<" to "<": a general search
// that ignores case looks at every character of a megabyte-long reply.
qsizetype findTag(QStringView text, QStringView tag, qsizetype from)
{
    // For text "a<VERSION>1" and tag "<version>", the first "<" is at 1 and matches ignoring case,
    // so 1 is returned. A "<" that starts some other tag is passed over, and the search goes on
    // one character after it.
    for (qsizetype at = text.indexOf(u'<', from); at >= 0; at = text.indexOf(u'<', at + 1))
        if (text.mid(at).startsWith(tag, Qt::CaseInsensitive))
            return at;
    return -1;
}

} // namespace

QString StripTags(const QString &reply, const QString &name)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const qsizetype start = findTag(reply, open, 0);
    if (start < 0)
        return QString();
    const qsizetype from = start + open.size();
    // The value runs to the next "<name>", not to "</name>": with
    // "<version>1.2</version><version>1.3" the region is "1.2</version>", which the cut below
    // makes "1.2".
    qsizetype to = findTag(reply, open, from);
    if (to < 0)
        to = reply.size();
    // Only the value itself is copied: a reply may be a megabyte long.
    QStringView value = QStringView(reply).mid(from, to - from);
    // The closing tag is looked for only inside the region, so a "</name>" that comes after a
    // later "<name>" is never used.
    const qsizetype close = findTag(value, QString(QStringLiteral("</") + name + QLatin1Char('>')), 0);
    if (close >= 0)
        value.truncate(close);
    return value.trimmed().toString();
}

UpdateOffer ParseUpdateReply(const QString &reply)
{
    // "Mac" and "beta Mac" are overwritten by "OSX" and "beta OSX": only those count.
    UpdateOffer o;
    o.VersionData = StripTags(reply, QStringLiteral("version"));
    o.DownloadURL = StripTags(reply, QStringLiteral("OSX"));
    o.httpURL = StripTags(reply, QStringLiteral("URL"));
    o.ChangesData = StripTags(reply, QStringLiteral("changes"));
    // A tag must have "<" right before its name, so "<beta version>" never matches the search for
    // "<version>", and the two values stay apart.
    o.bVersionData = StripTags(reply, QStringLiteral("beta version"));
    o.bhttpURL = StripTags(reply, QStringLiteral("beta URL"));
    o.bDownloadURL = StripTags(reply, QStringLiteral("beta OSX"));
    o.bChangesData = StripTags(reply, QStringLiteral("beta changes"));
    return o;
}

UpdateVerdict JudgeUpdate(const UpdateOffer &offer, const QString &runningVersion)
{
    UpdateVerdict v;
    // Only the release version must be readable. An unreadable or empty beta version just leaves
    // betaNewer false, since IsNewerVersion is false for any text that is not a version.
    v.versionReadable = Version::parse(offer.VersionData).has_value();
    if (!v.versionReadable)
        return v;
    const QString running = runningVersion.trimmed();
    v.releaseNewer = IsNewerVersion(offer.VersionData, running);
    v.betaNewer = IsNewerVersion(offer.bVersionData, running);
    return v;
}

QString UpdateMessage(const UpdateVerdict &verdict)
{
    QString m;
    if (verdict.releaseNewer)
        m = QStringLiteral("A new released version is available");
    if (verdict.betaNewer) {
        if (!m.isEmpty())
            m += QStringLiteral("\nand ");
        m += QStringLiteral("A new beta version is available");
    }
    return m.isEmpty() ? kUpToDate : m;
}

} // namespace info
