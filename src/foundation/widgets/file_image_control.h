#pragma once
// TAImage: an image control that shows the picture of the file its ImageNameL
// names; the image and album dialogs use it for previews.

#include "foundation/widgets/image_control.h"

#include <QString>

class TAImage : public TImage {
  Q_OBJECT
 public:
  // Created with AutoSize on.
  explicit TAImage(QWidget* owner = nullptr);

  const QString& ImageNameL() const { return imageName_; }
  // A new name is stored, the picture emptied and the control repainted; a
  // non-empty name is then read as a picture file (a JPEG through the display
  // palette on a palette display). A file that cannot be read leaves the
  // picture empty, without a message. The same name again does nothing.
  void SetImageNameL(const QString& name);

  bool PaintBackGround() const { return paintBackGround_; }
  // Repaints when the value changes; the painting is the image control's own.
  void SetPaintBackGround(bool on);

 private:
  QString imageName_;
  bool paintBackGround_ = false;
};
