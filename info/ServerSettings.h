#pragma once
// Where the maker's server is and the key this program identifies itself with.
// Both come from the settings file "support/server" in the application folder
// (settings elements "ServerBase" and "Aut"), so that no key is compiled in and
// tests can point the program at a local server. The key is never logged or shown.

#include <QString>
#include <QUrl>
#include <optional>

namespace info {

struct ServerSettings {
    QUrl base; // http or https, with a host; the requests' paths are added to it
    QString aut; // the submission key; empty when the file has none
};

// Reads "support/server" of the given application folder. nullopt when the file
// cannot be read or its base address is not an http or https address with a host.
std::optional<ServerSettings> ReadServerSettings(const QString &applicationFolder);

// The base address with the path (starting with "/") added to its own path.
QUrl ServerAddress(const QUrl &base, const QString &path);

// The message shown when the settings cannot be used.
QString ServerSettingsProblemMessage();

} // namespace info
