// The watermark list of the main window: filling it with the saved setups,
// drawing their thumbnails, and handing a clicked setup to the picture page.

#include "slideshow/Controls.h"
#include "slideshow/HandlerGuard.h"
#include "slideshow/MainWin2.h"
#include "slideshow/RowEditing.h"
#include "slideshow/WatermarkList.h"
#include "wmengine/WaterVars.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

void MainWin2::CreateCheckerbox()
{
    RunGuarded("error in createcheckerbox",
        [this] { CheckerBoxImage = watermarklist::CheckerBox(WatermarkBox->width()); });
}

void MainWin2::WatermarkBox_Open()
{
    RunGuarded("error in WatermarkBox.Open", [this] {
        WaterVars.SavedSetupsLoad();
        watermarklist::FillRows(*WatermarkBox, WaterVars.SavedSetupList, WaterVars.SavedSetupListText);
        if (WatermarkBox->ListCount() > 0)
            WatermarkBox->selectRow(0);
    });
}

void MainWin2::WatermarkBox_CellTextPaint(QPainter &g, const QRect &cell, int row)
{
    // Painting never shows a message: it comes back at every repaint.
    try {
        if (!CheckerBoxImage || row < 0 || row >= WaterVars.SavedSetupList.size()
            || row >= WaterVars.SavedSetupListText.size())
            return; // no setup (any more) behind this row: an empty row
        const int side = CheckerBoxImage->Width();
        const int width = WatermarkBox->width();
        const QString name = WaterVars.SavedSetupList[row];
        const QString text = WaterVars.SavedSetupListText[row];
        if (WatermarkBox->CellTag(row, 0).toString() != text)
            WatermarkBox->SetCellTag(row, 0, text);
        if (const PicturePtr thumb = watermarklist::RenderThumbnail(text, CheckerBoxImage))
            g.drawImage(
                QRect(watermarklist::ThumbnailLeft(width, side), watermarklist::kThumbnailTop, side, side),
                DrawableImage(*thumb));
        g.setFont(WatermarkBox->font());
        g.setPen(WatermarkBox->palette().color(QPalette::Text));
        const int top = watermarklist::NameTop(side, g.fontMetrics().ascent());
        const int left = watermarklist::NameLeft(width, int(name.size()));
        g.drawText(QRect(left, top, watermarklist::NameWrapWidth(width), std::max(0, cell.height() - top)),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name);
    } catch (...) {
    }
}

bool MainWin2::WatermarkBox_CellClick(int row, int)
{
    RunGuarded("error in WatermarkBox.CellClick", [&] {
        if (row < 0 || row >= WatermarkBox->ListCount())
            return;
        WatermarkBox->selectRow(row);
        // The selection alone decides the setup of pictures added from now on.
        // A picture page that holds a row gets the setup as a pending edit of
        // that row; with no such row there is nothing to edit or save later.
        if (ImageBox->ListIndex() < 0 || !PreviewIMGSaveButton->isEnabledTo(this))
            return;
        rowediting::SetExactText(fImageWMsettings, WatermarkBox->CellTag(row, 0).toString());
        CreatePreview();
    });
    return false;
}
