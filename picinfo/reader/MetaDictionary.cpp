/*
 * Keeps entries in a list for their order, and a hash from case-folded key to list position for
 * lookup; insert either overwrites the value at the position it finds or appends a new entry and
 * records its position.
 */
#include "picinfo/reader/MetaDictionary.h"

void MetaDictionary::insert(const QString &key, const QString &value)
{
    const QString folded = key.toCaseFolded();
    const auto found = index.constFind(folded);
    if (found != index.constEnd()) {
        items[*found].second = value;
        return;
    }
    // items.size() taken before the append is the position the new entry will occupy.
    index.insert(folded, items.size());
    items.append({ key, value });
}

bool MetaDictionary::contains(const QString &key) const
{
    return index.contains(key.toCaseFolded());
}

QString MetaDictionary::value(const QString &key, const QString &fallback) const
{
    const auto found = index.constFind(key.toCaseFolded());
    return found == index.constEnd() ? fallback : items[*found].second;
}

QStringList MetaDictionary::keys() const
{
    QStringList out;
    out.reserve(items.size());
    for (const auto &item : items)
        out.append(item.first);
    return out;
}
