/*
 * Builds the audio preview players: NewAudioPlayer uses the installed factory when one is set,
 * else a MultimediaPlayer. That player builds its buttons and slider at once, but makes its
 * QMediaPlayer and QAudioOutput only on the first play or step, after canPlay finds an output
 * device. Until then setFile only stores the path, which media() loads. The slider follows the
 * player's duration and position, and the play icon follows its playback state.
 */
#include "slideshow/AudioPlayer.h"
#include "platform/ui/UiServices.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QHBoxLayout>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

namespace {

// Step length of the back and forward buttons, in milliseconds.
constexpr qint64 kStepMs = 100;

// Qt Multimedia behind the interface, with a controller bar: step back, play
// or pause, step forward, and a position slider. The media player is made on
// first use, so a window that never plays opens no sound device.
class MultimediaPlayer : public AudioPlayer {
public:
    MultimediaPlayer(QWidget *parent, std::function<bool()> outputAvailable)
        : bar(new QWidget(parent))
        , outputAvailable(std::move(outputAvailable))
    {
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(1);
        back = button(QStyle::SP_MediaSeekBackward);
        play = button(QStyle::SP_MediaPlay);
        play->setObjectName(QStringLiteral("play"));
        forward = button(QStyle::SP_MediaSeekForward);
        slider = new QSlider(Qt::Horizontal, bar);
        row->addWidget(back);
        row->addWidget(play);
        row->addWidget(forward);
        row->addWidget(slider, 1);
        // With a parent, a zero-margin layout makes the bar fill it; with none, the bar has no
        // parent and nothing lays it out.
        if (parent) {
            auto *fill = new QHBoxLayout(parent);
            fill->setContentsMargins(0, 0, 0, 0);
            fill->addWidget(bar);
        }
        // Each lambda has bar as its context object, so deleting bar disconnects it.
        QObject::connect(play, &QToolButton::clicked, bar, [this] { togglePlay(); });
        QObject::connect(back, &QToolButton::clicked, bar, [this] { step(-kStepMs); });
        QObject::connect(forward, &QToolButton::clicked, bar, [this] { step(kStepMs); });
        // sliderMoved comes from the user dragging; before the player exists a drag changes
        // nothing.
        QObject::connect(slider, &QSlider::sliderMoved, bar, [this](int ms) {
            if (player)
                player->setPosition(ms);
        });
        enableControls();
    }
    ~MultimediaPlayer() override
    {
        // The controller may outlive this object: nothing of it may call back.
        delete player;
        delete output;
    }

    void setFile(const QString &path) override
    {
        file = path;
        if (player) {
            player->stop();
            // An empty path becomes an empty QUrl, which clears the player's source.
            player->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
        }
        slider->setValue(0);
        enableControls();
    }
    bool hasMovie() const override { return !file.isEmpty(); }
    // Qt reports milliseconds, so 1500 becomes 1.5 seconds; before the first play the result is 0.
    double position() const override { return player ? player->position() / 1000.0 : 0.0; }

private:
    QToolButton *button(QStyle::StandardPixmap icon)
    {
        auto *b = new QToolButton(bar);
        b->setIcon(bar->style()->standardIcon(icon));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    }

    QMediaPlayer &media()
    {
        if (!player) {
            player = new QMediaPlayer(bar);
            output = new QAudioOutput(bar);
            player->setAudioOutput(output);
            // Durations above INT_MAX milliseconds are clamped, since QSlider ranges are int.
            QObject::connect(player, &QMediaPlayer::durationChanged, bar,
                [this](qint64 ms) { slider->setRange(0, int(std::min<qint64>(ms, INT_MAX))); });
            QObject::connect(player, &QMediaPlayer::positionChanged, bar, [this](qint64 ms) {
                // While the user holds the slider, position updates do not pull it from under the
                // pointer.
                if (!slider->isSliderDown())
                    slider->setValue(int(std::min<qint64>(ms, INT_MAX)));
            });
            QObject::connect(
                player, &QMediaPlayer::playbackStateChanged, bar, [this](QMediaPlayer::PlaybackState s) {
                    play->setIcon(bar->style()->standardIcon(
                        s == QMediaPlayer::PlayingState ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
                });
            if (!file.isEmpty())
                player->setSource(QUrl::fromLocalFile(file));
        }
        return *player;
    }

    // Without an output device the media backend's sound thread crashes once
    // playing starts: check first, and say so once per program run.
    bool canPlay()
    {
        // Once the player exists, a device was found before, so the device list is not asked
        // again.
        if (player)
            return true;
        if (outputAvailable())
            return true;
        // Static, so it is shared by every MultimediaPlayer: the message appears once per run even
        // with several players.
        static bool told = false;
        if (!told) {
            told = true;
            ui::Ui().showMessage(
                QStringLiteral("No audio output device was found: the audio cannot be played."));
        }
        return false;
    }

    void togglePlay()
    {
        if (file.isEmpty() || !canPlay())
            return;
        QMediaPlayer &p = media();
        if (p.playbackState() == QMediaPlayer::PlayingState)
            p.pause();
        else
            p.play();
    }

    void step(qint64 ms)
    {
        if (file.isEmpty() || !canPlay())
            return;
        QMediaPlayer &p = media();
        // Stepping always pauses; a position of 50 ms stepped back by 100 becomes 0, not negative.
        p.pause();
        p.setPosition(std::max<qint64>(0, p.position() + ms));
    }

    void enableControls()
    {
        for (QWidget *w : std::initializer_list<QWidget *> { back, play, forward, slider })
            w->setEnabled(!file.isEmpty());
    }

    QWidget *bar;
    QToolButton *back = nullptr;
    QToolButton *play = nullptr;
    QToolButton *forward = nullptr;
    QSlider *slider = nullptr;
    QMediaPlayer *player = nullptr;
    QAudioOutput *output = nullptr;
    QString file;
    std::function<bool()> outputAvailable;
};

AudioPlayerFactory &factory()
{
    // Empty until SetAudioPlayerFactory sets it; being a function-local static, it is built on
    // first use.
    static AudioPlayerFactory f;
    return f;
}

} // namespace

std::unique_ptr<AudioPlayer> NewAudioPlayer(QWidget *controllerParent)
{
    if (factory())
        return factory()(controllerParent);
    return NewMultimediaPlayer(controllerParent, [] { return !QMediaDevices::audioOutputs().isEmpty(); });
}

std::unique_ptr<AudioPlayer> NewMultimediaPlayer(
    QWidget *controllerParent, std::function<bool()> outputAvailable)
{
    return std::make_unique<MultimediaPlayer>(controllerParent, std::move(outputAvailable));
}

AudioPlayerFactory SetAudioPlayerFactory(AudioPlayerFactory f)
{
    // Returns the old factory; an empty one restores the default path in NewAudioPlayer.
    AudioPlayerFactory previous = std::move(factory());
    factory() = std::move(f);
    return previous;
}

void PrepareAudioBackend()
{
    // Sets the variable only when it is unset or empty, so a value chosen in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}
