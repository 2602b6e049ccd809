/*
 * Turns version texts into numeric fields, a stage and a pre-release number, and orders two of
 * them; IsNewerVersion parses both texts and compares them.
 */
#include "info/Version.h"

#include <QRegularExpression>

namespace info {

std::optional<Version> Version::parse(const QString &text)
{
    // Nine digits per field keep every number far inside 64 bits.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,9}(?:\\.\\d{1,9})*)\\s*(?:(alpha|beta)\\s*(\\d{1,9})?)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    Version v;
    // For "1.3 beta 2" the fields are 1 and 3, the stage Beta and the pre-release 2. A stage
    // without a number, as in "1.3 beta", leaves the pre-release 0 because the empty capture reads
    // as 0.
    for (const QString &field : match.captured(1).split(QLatin1Char('.')))
        v.numbers << field.toLongLong();
    const QString stage = match.captured(2).toLower();
    if (stage == QLatin1String("alpha"))
        v.stage = Alpha;
    else if (stage == QLatin1String("beta"))
        v.stage = Beta;
    v.preRelease = match.captured(3).toLongLong();
    return v;
}

int Version::compare(const Version &other) const
{
    // The longer list sets the count: "1.2" equals "1.2.0", and "1.2.10" is newer than "1.2.9"
    // because 10 > 9.
    const qsizetype fields = std::max(numbers.size(), other.numbers.size());
    for (qsizetype i = 0; i < fields; ++i) {
        const qint64 mine = numbers.value(i, 0);
        const qint64 theirs = other.numbers.value(i, 0);
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }
    if (stage != other.stage)
        return stage < other.stage ? -1 : 1;
    if (stage == Final || preRelease == other.preRelease)
        return 0;
    return preRelease < other.preRelease ? -1 : 1;
}

bool IsNewerVersion(const QString &offered, const QString &running)
{
    const std::optional<Version> a = Version::parse(offered);
    const std::optional<Version> b = Version::parse(running);
    return a && b && a->compare(*b) > 0;
}

} // namespace info
