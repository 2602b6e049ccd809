#pragma once
// The temporary files of one movie run. They are deleted, the last one first,
// by clear() or at the latest when the list goes away, so that no path out of
// a run (a failure included) leaves one behind.

#include <QString>
#include <QStringList>
#include <functional>

class TempFiles {
public:
    TempFiles() = default;
    TempFiles(const TempFiles &) = delete;
    TempFiles &operator=(const TempFiles &) = delete;
    ~TempFiles() { clear(); }

    // A file of the run's temporary folder (deleted relative to that folder).
    void add(const QString &path) { paths.append(path); }
    // A file written outside the temporary folder (a partial movie beside its
    // destination): also recorded until it is kept or deleted, so that a later
    // start can remove it should this run be killed meanwhile.
    void addPartialOutput(const QString &path);
    // Forgets a file without deleting it (it became the finished movie).
    void keep(const QString &path);
    // Deletes every file, the last added first; afterEach runs after each one.
    void clear(const std::function<void()> &afterEach = {});
    const QStringList &files() const { return paths; }

private:
    QStringList paths;
    QStringList outside; // the files beside a destination
    QStringList partialOutputs; // those of them on the record
};
