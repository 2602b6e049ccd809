/*
 * Defines the single Prefs object and the text encoders used when settings are written and read.
 */
#include "app/core/Prefs.h"

PrefsModule Prefs;

QString PrefsModule::BooltoString(bool value) const
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool PrefsModule::StringtoBool(const QString &text) const
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString PrefsModule::ConvertHexColor(int n) const
{
    // The unsigned cast makes a negative value print as its bit pattern, so -1 gives "FFFFFFFF",
    // while 255 gives "FF" and 10 is padded to "0A".
    QString hex = QString::number(static_cast<unsigned>(n), 16).toUpper();
    if (hex.size() < 2)
        hex.prepend(QLatin1Char('0'));
    return hex;
}
