#pragma once
// The MPEG-4 conversion as the user sees it: the exporter's settings in a dialog
// before converting, and a progress dialog with the share done (and a Cancel
// button) while the engine converts.

#include "platform/media/Mp4Export.h"

#include <QDialog>

class QComboBox;
class QSpinBox;
class QWidget;

namespace mp4export {

// The output file name for a movie file name: a final ".mov" (any letter case)
// replaced by ".mp4", any other name kept whole with ".mp4" after it.
QString OutputName(const QString &movieName);

// The exporter's video settings, shown for changing before a conversion.
class SettingsDialog : public QDialog {
public:
    SettingsDialog(const media::Mp4VideoSettings &settings, QWidget *parent = nullptr);
    media::Mp4VideoSettings settings() const;

    QComboBox *codecBox = nullptr;
    QSpinBox *qualityBox = nullptr;
    QComboBox *presetBox = nullptr;

private:
    void codecChanged();
};

// The settings as a settings text the exporter reads.
QByteArray SettingsText(const media::Mp4VideoSettings &settings);

// Converts with the exporter: first its settings in the dialog (Cancel there
// ends the conversion as cancelled), then the conversion with a progress dialog
// on parent. The result of the exporter's ConvertMovieToFile.
bool ConvertWithDialogs(
    media::Mp4Exporter &exporter, const QString &moviePath, const QString &outPath, QWidget *parent);

} // namespace mp4export
