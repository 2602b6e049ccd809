/*
 * Reads the server base address and the key from the installation's settings file, checks the
 * address, and joins request paths onto it. Callers show ServerSettingsProblemMessage when
 * ReadServerSettings returns nullopt.
 */
#include "info/ServerSettings.h"

#include "app/core/SettingsFormat.h"

#include <QDir>

namespace info {

std::optional<ServerSettings> ReadServerSettings(const QString &applicationFolder)
{
    const std::optional<QString> text
        = settings::ReadSettingsFile(QDir(applicationFolder).filePath(QStringLiteral("support/server")));
    if (!text)
        return std::nullopt;
    ServerSettings result;
    QString baseText;
    settings::ReadElements(*text, [&](const QString &name, const QString &value) {
        // Names are matched without regard to case. If a name occurs twice, the later value
        // overwrites the earlier one.
        if (name.compare(QLatin1String("ServerBase"), Qt::CaseInsensitive) == 0)
            baseText = value.trimmed();
        else if (name.compare(QLatin1String("Aut"), Qt::CaseInsensitive) == 0)
            result.aut = value.trimmed();
    });
    result.base = QUrl(baseText, QUrl::StrictMode);
    const QString scheme = result.base.scheme().toLower();
    // ServerAddress replaces only the path, so any query or fragment in the base would be carried
    // into every request.
    if (!result.base.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || result.base.host().isEmpty() || result.base.hasQuery() || result.base.hasFragment())
        return std::nullopt;
    return result;
}

QUrl ServerAddress(const QUrl &base, const QString &path)
{
    QUrl address = base;
    QString own = base.path();
    // Trailing slashes are removed so that a base path of "/api/" plus "/update" gives
    // "/api/update", not "/api//update".
    while (own.endsWith(QLatin1Char('/')))
        own.chop(1);
    address.setPath(own + path);
    return address;
}

QString ServerSettingsProblemMessage()
{
    return QStringLiteral(
        "The server settings of this installation (the file \"support/server\" in the program's "
        "folder) are missing or damaged. Please reinstall Trelvane.");
}

} // namespace info
