#pragma once
// Text in the Mac Roman encoding (the encoding four-character codes are written in).

#include <QByteArray>
#include <QString>

namespace pluginhost {

// Characters without a Mac Roman form become '?'.
QByteArray toMacRoman(const QString &text);
QString fromMacRoman(const QByteArray &bytes);

} // namespace pluginhost
