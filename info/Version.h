#pragma once
// Version texts as the program writes them ("1.2.3 ", "1.2.3  Beta 4") and as the
// update server sends them ("1.2.10", "1.3 beta 2"), compared as numbers.

#include <QList>
#include <QString>
#include <optional>

namespace info {

class Version {
public:
    enum Stage { Alpha = 0, Beta = 1, Final = 2 };

    // Dot-separated whole numbers, optionally followed by "alpha" or "beta" and a
    // pre-release number (letter case and blanks around them ignored). nullopt for
    // any other text.
    static std::optional<Version> parse(const QString &text);

    // Negative, zero or positive as this version is older than, the same as or
    // newer than the other: numbers field by field, major first (a missing field
    // counts as 0); with equal numbers a final release is newer than a beta, a beta
    // newer than an alpha; then the higher pre-release number is newer.
    int compare(const Version &other) const;

private:
    QList<qint64> numbers;
    Stage stage = Final;
    qint64 preRelease = 0;
};

// Whether the offered version text is a version strictly newer than the running one.
// False when either text is not a version.
bool IsNewerVersion(const QString &offered, const QString &running);

} // namespace info
