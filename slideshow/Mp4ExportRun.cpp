/*
 * Wraps the MPEG-4 exporter in two dialogs. The settings dialog shows the exporter's current
 * settings, and its choices are written back as the exporter's settings text. A window-modal
 * progress dialog is fed from the exporter's ProgressProc callback while ConvertMovieToFile runs.
 * The settings dialog keeps its quality range and speed box in step with the chosen codec, and
 * OutputName derives the .mp4 file name from the movie's name.
 */
#include "slideshow/Mp4ExportRun.h"

#include "platform/media/EncoderMovie.h"
#include "platform/ui/UiServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QPointer>
#include <QProgressDialog>
#include <QSpinBox>

namespace mp4export {

QString OutputName(const QString &movieName)
{
    QString name = movieName;
    // "Trip.MOV" becomes "Trip.mp4", while "Trip.avi" becomes "Trip.avi.mp4".
    if (name.right(4).compare(QLatin1String(".mov"), Qt::CaseInsensitive) == 0)
        name.chop(4);
    return name + QStringLiteral(".mp4");
}

namespace {

// The codec identifiers are stored as item data. codecChanged treats the first entry as x264, so
// the order of this list matters.
const QStringList kCodecs { QStringLiteral("libx264"), QStringLiteral("mpeg4") };
// The preset names offered as speed choices, fastest first. The chosen text is stored back as the
// preset.
const QStringList kPresets { "ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow",
    "slower", "veryslow" };

} // namespace

SettingsDialog::SettingsDialog(const media::Mp4VideoSettings &s, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("MPEG-4 Export Settings"));
    codecBox = new QComboBox(this);
    codecBox->addItem(QStringLiteral("H.264"), kCodecs[0]);
    codecBox->addItem(QStringLiteral("MPEG-4 Part 2"), kCodecs[1]);
    // A codec or preset not found in its list gives indexOf -1, which max turns into the first
    // entry.
    codecBox->setCurrentIndex(std::max<qsizetype>(0, kCodecs.indexOf(s.codec)));
    qualityBox = new QSpinBox(this);
    presetBox = new QComboBox(this);
    presetBox->addItems(kPresets);
    presetBox->setCurrentIndex(std::max<qsizetype>(0, kPresets.indexOf(s.preset)));
    // The range is set before the value, so a stored quality outside the chosen codec's range is
    // clamped by the spin box: 40 becomes 31 for mpeg4.
    codecChanged();
    qualityBox->setValue(s.quality);
    connect(codecBox, &QComboBox::currentIndexChanged, this, [this] { codecChanged(); });

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Video format"), codecBox);
    form->addRow(QStringLiteral("Quality (lower is better)"), qualityBox);
    form->addRow(QStringLiteral("Speed"), presetBox);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SettingsDialog::codecChanged()
{
    // The quality scales of the two encoders differ; the speed is x264's only.
    const bool x264 = codecBox->currentData().toString() == kCodecs[0];
    // When the codec changes, QSpinBox clamps the current value into the new range, so 45 becomes
    // 31 on switching to mpeg4.
    qualityBox->setRange(x264 ? 0 : 1, x264 ? 51 : 31);
    presetBox->setEnabled(x264);
}

media::Mp4VideoSettings SettingsDialog::settings() const
{
    media::Mp4VideoSettings s;
    s.codec = codecBox->currentData().toString();
    s.quality = qualityBox->value();
    // The preset text is stored even while the box is disabled for mpeg4.
    s.preset = presetBox->currentText();
    return s;
}

QByteArray SettingsText(const media::Mp4VideoSettings &s)
{
    // Writes one "key = value" line per setting, each ending in LF, encoded as UTF-8.
    return QStringLiteral("codec = %1\nquality = %2\npreset = %3\n")
        .arg(s.codec)
        .arg(s.quality)
        .arg(s.preset)
        .toUtf8();
}

bool ConvertWithDialogs(
    media::Mp4Exporter &exporter, const QString &moviePath, const QString &outPath, QWidget *parent)
{
    // Settings the exporter cannot read are its own failure to report.
    if (const auto current = media::ParseMp4VideoSettings(exporter.Settings)) {
        // Cancel leaves the exporter's settings as they were, records the cancellation in its
        // error fields and returns false before any conversion starts.
        SettingsDialog dialog(*current, parent);
        if (!ui::Ui().runDialog(&dialog)) {
            exporter.Lasterror = media::kUserCanceled;
            exporter.LastErrorReason = QStringLiteral("cancelled");
            return false;
        }
        exporter.Settings = SettingsText(dialog.settings());
    }

    QProgressDialog progress(parent);
    progress.setWindowTitle(QStringLiteral("MPEG-4 Export"));
    progress.setLabelText(QStringLiteral("Converting \"%1\"").arg(QFileInfo(moviePath).fileName()));
    progress.setWindowModality(Qt::WindowModal); // the window waits; the desktop does not
    // Progress is shown in thousandths of the whole conversion.
    progress.setRange(0, 1000);
    progress.setMinimumDuration(0);
    // Auto close and auto reset are off so that reaching 1000 does not hide or reset the dialog.
    // The dialog is closed explicitly after the conversion.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    // The value -2 is never produced by the callback, which gives -1 for busy or 0 and up
    // otherwise, so the first report always updates the dialog.
    int shown = -2;
    exporter.ProgressProc = [&](double share) {
        // A negative share means the amount done is not yet known. Otherwise the share is
        // truncated to thousandths, so 0.4567 becomes 456. Only a change in the shown value
        // reaches the dialog.
        const int value = share < 0 ? -1 : int(share * 1000);
        if (value != shown) {
            shown = value;
            if (value < 0)
                progress.setRange(0, 0); // busy until the engine knows the share
            else {
                progress.setRange(0, 1000);
                progress.setValue(value);
            }
        }
        // The callback returns false once Cancel has been pressed in the dialog.
        return !progress.wasCanceled();
    };
    const bool ok = exporter.ConvertMovieToFile(moviePath, outPath);
    // The callback holds the local dialog and counter by reference, so it is cleared before they
    // go out of scope.
    exporter.ProgressProc = nullptr;
    progress.close();
    return ok;
}

} // namespace mp4export
