#pragma once
// The dictionary the metadata reader fills: tag or dataset name to display text.
// Keys compare without regard to letter case; entries keep the order in which
// their keys were first stored, and storing a key again replaces its value in place.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class MetaDictionary {
public:
    // Stores value under key; an existing key (any letter case) keeps its place
    // and its first spelling and gets the new value.
    void insert(const QString &key, const QString &value);
    bool contains(const QString &key) const;
    // The value stored under key, or fallback when there is none.
    QString value(const QString &key, const QString &fallback = QString()) const;
    // The keys in their order.
    QStringList keys() const;
    const QList<std::pair<QString, QString>> &entries() const { return items; }
    qsizetype size() const { return items.size(); }
    bool isEmpty() const { return items.isEmpty(); }

private:
    QList<std::pair<QString, QString>> items;
    QHash<QString, qsizetype> index; // case-folded key -> position in items
};
