// Handlers of the page "Frames": the switch that enables the page, the frame
// kind, colours, widths and opacity, and the frame picture chosen from the
// folder "frame images" or from an open dialog. Like every value of the
// window, they reach the design with Save; the preview shows them.

#include "app/core/FileTypes.h"
#include "app/core/FolderItem.h"
#include "designer/FormControls.h"
#include "designer/watermark.h"
#include "platform/picture/PictureFiles.h"
#include "platform/ui/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// The folder of frame pictures beside the program.
QString frameFolderPath()
{
    return QDir(ui::Ui().applicationFolder()).filePath(QStringLiteral("frame images"));
}

// The frame picture of a file, read by the picture reader; null (after a
// message naming the file) when it cannot be read.
PicturePtr readFramePicture(const FolderItem &file)
{
    // Only regular files are opened: a pipe or device would block the window.
    PicturePtr picture
        = QFileInfo(file.AbsolutePath()).isFile() ? OpenAsPicture(file.AbsolutePath()) : nullptr;
    if (!picture)
        ui::Ui().showMessage(
            QStringLiteral("The frame picture \"%1\" could not be opened. The frame stays as it was.")
                .arg(file.Name()));
    return picture;
}

} // namespace

void watermark::ShowFrameBox_Action()
{
    const bool on = ShowFrameBox->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *> { bTransSlider, borderRect, bWidthSlider1,
             MatteWidthSlider11, MatteFillRect, singleImageScaleRadio1, FrameTypeRadio[0], FrameTypeRadio[1],
             frameGroupbox, framestatic[0], framestatic[1], framestatic[2], framestatic[3], singleImageButton,
             SingleImagePopup, BorderColorButton, MatteColorButton1 })
        control->setEnabled(on);
    if (!WindowOpening)
        updatecanvas();
}

void watermark::FrameTypeRadio_Action(int)
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::bWidthSlider1_ValueChanged()
{
    if (!WindowOpening) {
        frameWidth.moved = true;
        updatecanvas();
    }
}

void watermark::MatteWidthSlider11_ValueChanged()
{
    if (!WindowOpening) {
        matteWidth.moved = true;
        updatecanvas();
    }
}

void watermark::bTransSlider_ValueChanged()
{
    if (!WindowOpening) {
        frameTransparency.moved = true;
        updatecanvas();
    }
}

void watermark::singleImageScaleRadio1_Action()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::singleImageTileRadio1_Action()
{
    if (!WindowOpening)
        updatecanvas();
}

// The pickers start from the swatch's colour, so Cancel keeps it.
void watermark::BorderColorButton_Action()
{
    if (!WindowOpening)
        pickSwatchColour(borderRect);
}

void watermark::MatteColorButton1_Action()
{
    if (!WindowOpening)
        pickSwatchColour(MatteFillRect);
}

bool watermark::borderRect_MouseDown(QPoint)
{
    return true;
}

void watermark::borderRect_MouseUp(QPoint)
{
    BorderColorButton->click();
}

bool watermark::MatteFillRect_MouseDown(QPoint)
{
    return true;
}

void watermark::MatteFillRect_MouseUp(QPoint)
{
    MatteColorButton1->click();
}

void watermark::SingleImagePopup_Open()
{
    // Filling the list chooses no frame: the list shows "None" and the design
    // keeps its frame picture.
    const QSignalBlocker quiet(SingleImagePopup);
    try {
        const QDir folder(frameFolderPath());
        if (folder.exists()) {
            for (const QFileInfo &item : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
                SingleImagePopup->addItem(item.fileName());
        }
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in TovrickWin.SingleImagePopup"));
    }
    SingleImagePopup->setCurrentIndex(0);
    frameListRow = 0;
}

void watermark::SingleImagePopup_Change()
{
    if (WindowOpening || SingleImagePopup->currentIndex() < 0)
        return;
    const QDir folder(frameFolderPath());
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        ui::Ui().showMessage(QStringLiteral("The folder \"frame images\" could not be created."));
    const QString name = SingleImagePopup->currentText();
    if (name.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        iFramePicture = nullptr;
        iFramePicturePath = FolderItem();
    } else {
        const FolderItem file(folder.filePath(name));
        const PicturePtr picture = readFramePicture(file);
        if (!picture) {
            // The list goes back to the frame that stays.
            const QSignalBlocker quiet(SingleImagePopup);
            SingleImagePopup->setCurrentIndex(frameListRow);
            return;
        }
        iFramePicture = picture;
        iFramePicturePath = file;
        if (!FrameTypeRadio[1]->isChecked())
            FrameTypeRadio[1]->setChecked(true);
    }
    frameListRow = SingleImagePopup->currentIndex();
    updatecanvas();
}

void watermark::singleImageButton_Action()
{
    const QString path = ui::Ui().openFile(
        QStringLiteral("Select a frame picture"), FileTypes::DialogFilters(QStringLiteral("anytype")));
    const FolderItem file(path);
    if (!path.isEmpty() && file.Exists()) {
        if (const PicturePtr picture = readFramePicture(file)) {
            iFramePicture = picture;
            iFramePicturePath = file;
        }
    }
    updatecanvas();
}
