#pragma once
// Fixtures for the main window's list tests: small picture and sound files
// made on the spot, a window with scripted UI services, and its log messages.

#include "app/core/App.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/AudioPlayer.h"
#include "slideshow/Controls.h"
#include "slideshow/MainWin2.h"
#include "slideshow/TabPanel.h"
#include "tests/support/LogLines.h"
#include "wmengine/WaterVars.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>
#include <cmath>

namespace fixtures {

inline bool writeImage(const QString &path, int w, int h, const QColor &colour, const char *format = nullptr)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img.save(path, format);
}

inline bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A mono 16-bit PCM WAV file of a sine tone.
inline bool writeWav(const QString &path, double seconds, int rate = 8000)
{
    const quint32 frames = quint32(seconds * rate);
    QByteArray pcm;
    QDataStream s(&pcm, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    for (quint32 i = 0; i < frames; ++i)
        s << qint16(8000 * std::sin(i * 2 * M_PI * 440.0 / rate));
    QByteArray out;
    QDataStream h(&out, QIODevice::WriteOnly);
    h.setByteOrder(QDataStream::LittleEndian);
    h.writeRawData("RIFF", 4);
    h << quint32(36 + pcm.size());
    h.writeRawData("WAVEfmt ", 8);
    h << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
      << quint16(16);
    h.writeRawData("data", 4);
    h << quint32(pcm.size());
    out += pcm;
    return writeText(path, out);
}

// A player that plays nothing; the test sets its position.
struct FakePlayer : AudioPlayer {
    static inline double nextPosition = 0;
    QString file;
    void setFile(const QString &path) override { file = path; }
    bool hasMovie() const override { return !file.isEmpty(); }
    double position() const override { return nextPosition; }
};

// The main window with scripted UI services, a private application folder
// and a fake audio player; closed and deleted again by the destructor.
class WindowFixture {
public:
    WindowFixture()
    {
        previousFactory = SetAudioPlayerFactory([](QWidget *) { return std::make_unique<FakePlayer>(); });
        ui->clock = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        CreateLoadSettingXMLonOpen();
        App().CurrentVersionTesk = QStringLiteral("1.0.0 ");
    }
    ~WindowFixture()
    {
        delete MainWin2::existing();
        SetAudioPlayerFactory(previousFactory);
    }
    // Opens the window (after the test has put saved setups in place).
    MainWin2 *open()
    {
        w = MainWin2::instance();
        w->Timer1->stop();
        return w;
    }
    QString appFolder() { return ui->applicationFolder(); }
    // A folder for the test's own files: the run's temporary folder by its name,
    // which the tools the tests start (other processes) can reach too.
    QString tempFolder() { return QFileInfo(ui->temporaryFolder()).canonicalFilePath(); }

    // The messages of the log, without their time stamps.
    QStringList logMessages() const { return testtools::LogMessages(*w->QueField); }
    void clearLog() { w->QueField->clear(); }

    // A mouse click on a row of a list, as the user makes it.
    static void clickRow(ListBox *list, int row)
    {
        const QPoint p = list->visualItemRect(list->item(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, p);
    }

    ui::ScopedScriptedUi ui;
    MainWin2 *w = nullptr;

private:
    AudioPlayerFactory previousFactory;
};

// A saved setup whose first text line is text.
inline void saveSetup(const QString &name, const QString &text)
{
    CreateLoadSettingXMLonOpen();
    WaterVars.W1Text = text;
    QVERIFY(WaterVars.SavedSetupsSave(name));
}

} // namespace fixtures
