#include "app/core/SettingsFormat.h"

#include <QFile>

namespace settings {

QString XMLCreateName(const QString &name, const QString &value)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + value + QStringLiteral("</") + name + QLatin1Char('>');
}

namespace {

bool isSettingsSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QString trimmed(const QString &t)
{
    int from = 0;
    int to = t.size();
    while (from < to && isSettingsSpace(t.at(from)))
        ++from;
    while (to > from && isSettingsSpace(t.at(to - 1)))
        --to;
    return t.mid(from, to - from);
}

} // namespace

void ReadElements(QString text, const ElementHandler &handler)
{
    for (;;) {
        text = trimmed(text);
        if (!text.contains(QLatin1Char('<')))
            return;
        const int g = text.indexOf(QLatin1Char('>')) + 1; // 1-based, 0 when none
        const QString name = g > 0 ? text.mid(1, g - 2) : QString();
        text.remove(0, g);
        const int c = text.indexOf(QStringLiteral("</") + name + QLatin1Char('>'), 0, Qt::CaseInsensitive) + 1;
        const QString value = c > 0 ? text.left(c - 1) : QString();
        text.remove(0, std::min<qsizetype>(text.size(), name.size() + value.size() + 3));
        handler(name, value);
    }
}

std::optional<QString> ReadSettingsFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return std::nullopt;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

} // namespace settings
