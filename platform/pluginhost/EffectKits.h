#pragma once
// The program's side of the movie assembler plug-in: objects of the plug-in classes
// created, configured and run through the host and the bound members.
//
// Without a bound plug-in (movieMakingAvailable() false) every object is nil: calls
// do nothing and read as 0 / empty, and Run leaves Lasterror at kNotBound.

#include "Binding.h"
#include "Host.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace pluginhost {

// Lasterror of an object that could not be created (no plug-in bound).
constexpr std::int32_t kNotBound = -1;

// Effect description: an atom container naming a transition effect.
class QTEffectKit {
public:
    QTEffectKit();
    ~QTEffectKit();
    QTEffectKit(const QTEffectKit &) = delete;
    QTEffectKit &operator=(const QTEffectKit &) = delete;

    bool isNil() const { return m_ref == 0; }
    PluginRef ref() const { return m_ref; }

    std::int32_t Handle() const;
    std::int32_t Lasterror() const;

    void Close();
    void AddEffectID(const QString &id);
    void AddFixedFloatValue(const QString &id, float value);
    void AddFixedFloatValueRange(const QString &id, float value1, float value2);
    void AddInt32Value(const QString &id, std::int32_t value);
    void AddInt16Value(const QString &id, std::int32_t value);
    void AddInt8Value(const QString &id, std::int32_t value);
    // block: a memory block of the host (Host::newMemoryBlock), 0 for nil.
    void AddMemory(const QString &id, PluginRef block, std::int32_t offset, std::int32_t size);
    void AddString(const QString &id, const QString &value);
    // Variants passing a nil id or nil value.
    void AddEffectIDNil();
    void AddStringNil(const QString &id);

private:
    PluginRef m_ref = 0;
};

// Movie assembler: an ordered list of picture or movie files made into one movie.
class QTEffectMovieKit {
public:
    QTEffectMovieKit();
    virtual ~QTEffectMovieKit();
    QTEffectMovieKit(const QTEffectMovieKit &) = delete;
    QTEffectMovieKit &operator=(const QTEffectMovieKit &) = delete;

    bool isNil() const { return m_ref == 0; }
    PluginRef ref() const { return m_ref; }

    std::int32_t Lasterror() const;
    std::int32_t TimeScale() const;
    std::int32_t StillDuration() const;
    std::int32_t EffectDuration() const;
    std::int32_t MinimumDuration() const;
    std::int32_t Quality() const;
    std::int32_t Width() const;
    std::int32_t Height() const;
    void setTimeScale(std::int32_t v);
    void setStillDuration(std::int32_t v);
    void setEffectDuration(std::int32_t v);
    void setMinimumDuration(std::int32_t v);
    void setQuality(std::int32_t v);
    void setWidth(std::int32_t v);
    void setHeight(std::int32_t v);

    // The file the movie is written to: an absolute path, empty for nil.
    QString Target() const;
    void setTarget(const QString &absolutePath);
    // The effect description (nullptr for nil); the object keeps its own reference.
    void setEffect(const QTEffectKit *effect);
    PluginRef Effect() const;

    void Run();
    void ClearMediaFiles();
    // An empty path passes nil, which the list ignores.
    void AddMediaFile(const QString &absolutePath);
    std::int32_t CountMediaFiles() const;
    // The path at a 0-based position, empty for nil.
    QString MediaFile(std::int32_t index) const;

protected:
    explicit QTEffectMovieKit(const QString &className);
    // Raised by Run before each file from the second on (only for classes with a handler).
    virtual void Event_NextFile(std::int32_t index, std::int32_t count) {}

private:
    friend struct EffectKitAccess;
    std::int32_t get(const char *name) const;
    void set(const char *name, std::int32_t v);
    PluginRef m_ref = 0;
};

// The program's subclass: its NextFile handler calls NextFile when set.
class MyQTEffectMovieKit : public QTEffectMovieKit {
public:
    MyQTEffectMovieKit();
    std::function<void(std::int32_t index, std::int32_t count)> NextFile;

protected:
    void Event_NextFile(std::int32_t index, std::int32_t count) override;
};

// Defines the class MyQTEffectMovieKit (with its NextFile handler) in host; true when
// it exists afterwards.
bool defineMyEffectMovieKit(Host &host);
// Gives host the media engine's file specifications.
void installMediaFileSpecs(Host &host);

} // namespace pluginhost
