// Handlers of the pages "Image 1", "Image Borders", "Frames" and "Nonvisual"
// and of the saved-setups toolbar. The controls are built and wired; these
// handlers do nothing yet, so those pages do not act on the preview.

#include "designer/watermark.h"

// ---- Page "Image 1"
void watermark::imgSelectButton_Action() { }
// Handlers with empty bodies, such as this one, are still connected in connectPages. Clicking or
// changing the control reaches them, and nothing on the page or in the preview changes.
void watermark::PushButton5_Action() { }
void watermark::ImgPosPop_Change() { }
void watermark::CustomBox3_Action() { }
void watermark::ImgScale_Action() { }
void watermark::ImgScalePop_Change() { }
void watermark::wiTileBox_Action() { }

// ---- Page "Image Borders"
void watermark::BorderTopBox_Action() { }
// This is connected to QLineEdit::textChanged, so it runs on every change to the height text,
// whether the user types it or code calls setText.
void watermark::BorderTopHeighttext_TextChange() { }
void watermark::BorderTopColorBoxbutton_Action() { }
void watermark::BorderLeftBox_Action() { }
void watermark::BorderLeftHeighttext_TextChange() { }
void watermark::BorderLeftColorBoxbutton_Action() { }
void watermark::BorderRightBox_Action() { }
void watermark::BorderRightHeighttext_TextChange() { }
void watermark::BorderRightColorBoxbutton_Action() { }
void watermark::BorderBottomBox_Action() { }
void watermark::BorderBottomHeighttext_TextChange() { }
void watermark::BorderBottomColorBoxbutton_Action() { }

// ---- Page "Frames"
void watermark::ShowFrameBox_Action() { }
// Receives 0 or 1, the id of the frame-type radio button that has just become checked. The lambda
// in connectPages drops the toggled(false) of the button being unchecked.
void watermark::FrameTypeRadio_Action(int) { }
// Returns false to the lambda that connectPages stores in borderRect->onMouseDown, which hands
// that value back to the rectangle. The point is not read.
bool watermark::borderRect_MouseDown(QPoint)
{
    return false;
}
void watermark::borderRect_MouseUp(QPoint) { }
void watermark::BorderColorButton_Action() { }
// The slider is built with tracking off, so valueChanged, and with it this handler, arrives once
// when a drag ends rather than at each step.
void watermark::bWidthSlider1_ValueChanged() { }
void watermark::MatteWidthSlider11_ValueChanged() { }
void watermark::SingleImagePopup_Open() { }
void watermark::SingleImagePopup_Change() { }
void watermark::singleImageButton_Action() { }
bool watermark::MatteFillRect_MouseDown(QPoint)
{
    return false;
}
void watermark::MatteFillRect_MouseUp(QPoint) { }
void watermark::MatteColorButton1_Action() { }
void watermark::bTransSlider_ValueChanged() { }
void watermark::singleImageScaleRadio1_Action() { }
void watermark::singleImageTileRadio1_Action() { }

// ---- Page "Nonvisual"
void watermark::fNonvisual_created_LostFocus() { }
void watermark::fNonvisual_createdbutton_Action() { }
void watermark::fNonvisual_modified_LostFocus() { }
void watermark::fNonvisual_modifiedbutton_Action() { }
void watermark::StaticText16_Open() { }
void watermark::fNonvisual_commentsbox_Open() { }
void watermark::fNonvisual_comments_Open() { }
void watermark::fNonvisual_commentsTextextra_Open() { }

// ---- Saved-setups toolbar
void watermark::NewBevelbutton_Action() { }
void watermark::NewBevelbutton_Open() { }
void watermark::SaveBevelButton_Action() { }
void watermark::SaveBevelButton_Open() { }
void watermark::BevelButton5_Action() { }
void watermark::BevelButton5_Open() { }
void watermark::WatermarkListPop_Open() { }
void watermark::BevelButton4_Action() { }
void watermark::BevelButton4_Open() { }
void watermark::LoadWatermarkFiles() { }
