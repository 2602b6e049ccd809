#pragma once
// The settings element format: a flat run of "<name>value</name>" elements, each
// followed by App().KCr, with no nesting and no escaping.

#include <QString>
#include <functional>
#include <optional>

namespace settings {

using ElementHandler = std::function<void(const QString &name, const QString &value)>;

// "<" + name + ">" + value + "</" + name + ">", no line end.
QString XMLCreateName(const QString &name, const QString &value);

// Cuts a text into elements and hands each to the handler in text order.
// Names and end tags match without regard to letter case; values are not trimmed.
void ReadElements(QString text, const ElementHandler &handler);

// The largest settings file read: real ones hold a few kilobytes.
inline constexpr qint64 kMaxSettingsFileBytes = 16 * 1024 * 1024;

// The whole text of a settings file as UTF-8, a leading byte-order mark dropped.
// nullopt when the file cannot be opened or read, is no regular file (a FIFO, a
// device, a folder) or is larger than kMaxSettingsFileBytes.
std::optional<QString> ReadSettingsFile(const QString &path);

} // namespace settings
