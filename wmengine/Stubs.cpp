// Temporary bodies so that the branch builds while the engine is written.
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

// Gives an empty setup text, and LoadFromStringXML below applies nothing, so a save followed by a
// load leaves the design as it was.
QString WaterVarsModule::CreateSaveSettingXML() const { return {}; }
void WaterVarsModule::CreateLoadSettingXML(const QString &, const QString &) {}
void WaterVarsModule::LoadFromStringXML(const QString &) {}
QString WaterVarsModule::wtrColorToString(const QColor &) const { return {}; }
// Any colour text reads back as black, whatever its digits.
QColor WaterVarsModule::wtrStringToColor(const QString &) const { return QColor(0, 0, 0); }
// Hands back the picture it was given, with nothing drawn and PicX..PicY3 untouched; DrawFrame
// below does the same, so a render returns its input.
PicturePtr WaterVarsModule::WaterMarkImg(const PicturePtr &pic, const FolderItem &) { return pic; }
// Null for any size, as when there is no watermark picture.
PicturePtr WaterVarsModule::WaterMarkImgSubImg(int, int) { return {}; }
PicturePtr WaterVarsModule::ScaleImg(const PicturePtr &, int, int) { return {}; }
bool WaterVarsModule::CheckForWatermarkFolder() { return false; }
void WaterVarsModule::SavedSetupsLoad() {}
void WaterVarsModule::SavedSetupsSave(const QString &) {}
void WaterVarsModule::SavedSetupsLoadIndividual(const QString &) {}
void WaterVarsModule::SavedSetupsDeleteIndividual(const QString &) {}
QString FrameVarsModule::CreateSaveSettingXML() const { return {}; }
PicturePtr FrameVarsModule::DrawFrame(const PicturePtr &P) const { return P; }
PicturePtr FrameVarsModule::tileSingleImage(const PicturePtr &, int, int) const { return {}; }
