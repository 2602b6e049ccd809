#include "app/core/SettingsFormat.h"

#include "platform/ui/WholeFile.h"

#include <QHash>
#include <QList>
#include <algorithm>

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

// Where each end tag "</name>" of a text lies, found by name (letter case
// ignored) in time proportional to the name, so that reading a long text never
// searches its rest again for every element. Every "</" before the next ">" is a
// candidate end tag; its name is kept as a hash of the case-folded characters
// and checked character by character when it is looked up.
class EndTagIndex {
public:
    explicit EndTagIndex(QStringView text)
        : folded_(folded(text))
    {
        const QStringView f(folded_);
        struct Open {
            qsizetype nameStart;
            quint64 sumBefore; // weighted sum of the characters before the name
            quint64 unweight; // inverse weight of the name's first character
        };
        QList<Open> open; // "</" seen since the last ">"
        quint64 sum = 0, weight = 1, unweight = 1;
        for (qsizetype k = 0; k < f.size(); ++k) {
            if (k >= 2 && f[k - 2] == QLatin1Char('<') && f[k - 1] == QLatin1Char('/'))
                open.append({ k, sum, unweight });
            if (f[k] == QLatin1Char('>')) {
                for (const Open &o : open)
                    positions_[key((sum - o.sumBefore) * o.unweight, k - o.nameStart)].append(
                        o.nameStart - 2);
                open.clear();
            }
            sum += f[k].unicode() * weight;
            weight *= kBase;
            unweight *= kUnbase;
        }
    }

    // Position of the first "</" + name + ">" at or after from; -1 when none.
    qsizetype find(const QString &name, qsizetype from) const
    {
        const QString n = folded(name);
        quint64 hash = 0, weight = 1;
        for (const QChar c : n) {
            hash += c.unicode() * weight;
            weight *= kBase;
        }
        const auto it = positions_.constFind(key(hash, n.size()));
        if (it == positions_.constEnd())
            return -1;
        const QStringView f(folded_);
        for (auto p = std::lower_bound(it->cbegin(), it->cend(), from); p != it->cend(); ++p) {
            // A hash collision fails here.
            const qsizetype close = *p + 2 + n.size();
            if (close < f.size() && f[close] == QLatin1Char('>') && f.sliced(*p + 2, n.size()) == n)
                return *p;
        }
        return -1;
    }

private:
    static constexpr quint64 kBase = 0x100000001b3ULL;
    // kBase's inverse modulo 2^64 (kBase is odd): kBase * kUnbase == 1.
    static constexpr quint64 kUnbase = [] {
        quint64 x = kBase;
        for (int i = 0; i < 6; ++i)
            x *= 2 - kBase * x;
        return x;
    }();
    static_assert(kBase * kUnbase == 1);

    // Case-folded text of the same length, so that positions match the original.
    static QString folded(QStringView text)
    {
        QString out = text.toString().toCaseFolded();
        if (out.size() != text.size()) {
            out = text.toString();
            for (QChar &c : out)
                c = c.toCaseFolded();
        }
        return out;
    }

    static quint64 key(quint64 hash, qsizetype length)
    {
        return hash ^ (quint64(length) * 0x9E3779B97F4A7C15ULL);
    }

    QString folded_;
    QHash<quint64, QList<qsizetype>> positions_;
};

} // namespace

// One pass over the text with a cursor. Each step does what the format's reader
// loop has always done on the rest of the text: drop leading blanks and line
// ends, stop when no "<" is left, take the name up to the first ">" (counted from
// the first character, whatever it is), and the value up to "</name>".
void ReadElements(QString text, const ElementHandler &handler)
{
    const QStringView all(text);
    qsizetype end = all.size();
    while (end > 0 && isSettingsSpace(all[end - 1]))
        --end;
    const QStringView t = all.first(end);
    const EndTagIndex endTags(t);
    qsizetype at = 0, nextOpen = 0, nextClose = 0;
    for (;;) {
        while (at < end && isSettingsSpace(t[at]))
            ++at;
        for (nextOpen = std::max(nextOpen, at); nextOpen < end && t[nextOpen] != QLatin1Char('<');)
            ++nextOpen;
        if (nextOpen >= end)
            return;
        for (nextClose = std::max(nextClose, at); nextClose < end && t[nextClose] != QLatin1Char('>');)
            ++nextClose;
        QString name;
        if (nextClose < end) {
            // A ">" first of all leaves the name as the whole rest.
            name = nextClose == at ? t.sliced(at + 1).toString()
                                   : t.sliced(at + 1, nextClose - at - 1).toString();
            at = nextClose + 1;
        }
        const qsizetype endTag = endTags.find(name, at);
        QString value;
        if (endTag >= 0) {
            value = t.sliced(at, endTag - at).toString();
            at = endTag + name.size() + 3;
        } else {
            at = std::min(end, at + name.size() + 3);
        }
        handler(name, value);
    }
}

std::optional<QString> ReadSettingsFile(const QString &path)
{
    WholeFileRead read = ReadWholeRegularFile(path, kMaxSettingsFileBytes);
    if (!read.ok())
        return std::nullopt;
    QByteArray &bytes = read.bytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

} // namespace settings
