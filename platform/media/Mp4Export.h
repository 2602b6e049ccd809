#pragma once
// The MPEG-4 movie exporter: converts a movie file into an .mp4 file with the
// sound format set by the caller and the video settings of an exporter settings
// text (ours: a small "key = value" text, see support/videoSettings).
//
// The source is decoded with FFmpeg when it is a self-contained movie; a movie
// whose media live in other files (data references) is rendered through the
// flatten instead.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace media {

struct Mp4VideoSettings {
    QString codec = QStringLiteral("libx264"); // libx264 or mpeg4
    int quality = 20;                          // CRF for libx264 (0..51), qscale for mpeg4 (1..31)
    QString preset = QStringLiteral("medium"); // libx264 speed preset
};

// Reads the settings text: UTF-8 lines "key = value" (keys "codec", "quality",
// "preset", any letter case), blank lines and lines starting with '#' ignored, as
// are unknown keys. Missing keys keep their defaults. nullopt (and a reason in
// *error) for an unknown codec or preset, a quality out of range, a line without
// '=', or a text over 64 KB.
std::optional<Mp4VideoSettings> ParseMp4VideoSettings(const QByteArray &text, QString *error = nullptr);

// Stands for the kit's movie exporter class: set the sound format, open the
// exporter, give it its settings and the picture size, then convert.
class Mp4Exporter {
public:
    // sampleSize in bits, sampleRate as unsigned 16.16 (0xAC440000 = 44,100 Hz),
    // format a four-character code ('.mp3' MP3, 'aac ' or 'mp4a' AAC), channels 1 or 2.
    void SetSoundFormat(int sampleSize, quint32 sampleRate, quint32 format, int channels);
    // Only the MPEG-4 exporter ("mpg4", "appl") is there. False otherwise (Lasterror -2003).
    bool OpenExporter(const QString &subtype, const QString &manufacturer);
    // The exporter settings text (parsed when converting).
    QByteArray Settings;
    int MovieWidth = 0; // 0: the source's size
    int MovieHeight = 0;
    bool Progress = false; // accepted; the engine shows no windows (see ProgressProc)
    int Lasterror = 0;
    // Why the last conversion failed, in words; empty after a success.
    QString LastErrorReason;
    // While converting, called on the thread that called ConvertMovieToFile, between
    // its turns of the event loop, with the share written (0..1, or -1 while not
    // known). Returning false stops the conversion (Lasterror kUserCanceled).
    std::function<bool(double)> ProgressProc;

    // Converts the movie file into outPath (written through a temporary file) on a
    // thread of its own; the calling thread meanwhile hands time to its event loop.
    // True on success; otherwise Lasterror tells why and outPath is untouched.
    bool ConvertMovieToFile(const QString &moviePath, const QString &outPath);

private:
    bool fail(int code, const QString &why = QString());
    bool m_open = false;
    int m_sampleSize = 16;
    int m_sampleRate = 44100;
    quint32 m_format = 0x2E6D7033; // '.mp3'
    int m_channels = 1;
};

} // namespace media
