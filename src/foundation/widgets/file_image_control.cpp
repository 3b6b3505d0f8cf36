/*
 * Shows a picture file by its name. The name is stored before the file is read, so a name whose
 * load failed is not tried again until another is set.
 */
#include "foundation/widgets/file_image_control.h"

#include "foundation/picture_saving.h"

TAImage::TAImage(QWidget* owner) : TImage(owner) { SetAutoSize(true); }

void TAImage::SetImageNameL(const QString& name) {
  if (name == imageName_) return;
  imageName_ = name;
  clearPicture();
  if (name.isEmpty()) return;
  TPicture loaded;
  if (!loaded.loadFromFile(name)) return;
  if (TGraphic* graphic = loaded.graphic()) applyDisplayPalette(*graphic);
  setPicture(loaded);
}

void TAImage::SetPaintBackGround(bool on) {
  if (on == paintBackGround_) return;
  paintBackGround_ = on;
  update();
}
