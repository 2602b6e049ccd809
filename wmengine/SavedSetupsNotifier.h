#pragma once
// Tells the windows that list saved setups when the folder "watermark" changed
// through the store (a setup written or deleted), so that each can refill its list.

#include <QObject>

class SavedSetupsNotifier : public QObject {
    Q_OBJECT
public:
    static SavedSetupsNotifier &instance();

signals:
    // A setup file was written or deleted; name is the setup's name.
    void changed(const QString &name);
};
