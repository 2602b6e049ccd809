#pragma once
// The player of the audio preview page behind a small interface: the page
// needs only to load a file, to know whether a file is loaded, and the play
// position in seconds. The program plays through Qt Multimedia; tests install
// a player of their own so that they need no sound device.

#include <QString>
#include <functional>
#include <memory>

class QWidget;

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    // Loads the file (stopped at its start); an empty path unloads.
    virtual void setFile(const QString &path) = 0;
    // True while a file is loaded.
    virtual bool hasMovie() const = 0;
    // The play position in seconds.
    virtual double position() const = 0;
};

using AudioPlayerFactory = std::function<std::unique_ptr<AudioPlayer>(QWidget *controllerParent)>;

// A new player whose controller (play, pause, step, position) is placed in
// controllerParent, filling it.
std::unique_ptr<AudioPlayer> NewAudioPlayer(QWidget *controllerParent);
// The program's own player (Qt Multimedia); outputAvailable says whether the
// machine has an audio output device. Without one, Play and the step buttons
// say so once and do nothing else.
std::unique_ptr<AudioPlayer> NewMultimediaPlayer(
    QWidget *controllerParent, std::function<bool()> outputAvailable);
// Replaces the players made by NewAudioPlayer (null: the program's own);
// returns the previous factory.
AudioPlayerFactory SetAudioPlayerFactory(AudioPlayerFactory factory);

// Qt Multimedia plays here only through its FFmpeg backend: sets
// QT_MEDIA_BACKEND=ffmpeg unless it is set. Call before QApplication is made.
void PrepareAudioBackend();
