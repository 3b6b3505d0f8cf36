/*
 * Shows a copy of a document picture and remembers the original only through a plain pointer
 * paired with its life token. The pointer is handed out only while that token is alive, and the
 * animation setting goes to the copy, so the document's picture is not changed.
 */
#include "document/widgets/picture_display.h"

#include "foundation/absorbed_failure.h"
#include "foundation/picture_saving.h"

TAEHpictureDisplay::TAEHpictureDisplay(QWidget* owner) : TImage(owner) {}

const TAEHpicture* TAEHpictureDisplay::shownPicture() const { return shownLife_.expired() ? nullptr : shown_; }

void TAEHpictureDisplay::ShowPicture(const TAEHpicture* picture) {
  shown_ = picture;
  shownLife_ = picture ? picture->lifeToken() : std::weak_ptr<const void>();
  if (picture) {
    picture_.assign(*picture);
    applyAnimationOption();
    pictureChanged();
  } else {
    clearPicture();
  }
}

// Once the picture is gone, shownPicture() gives null and this empties the control.
void TAEHpictureDisplay::RefreshPicture() { ShowPicture(shownPicture()); }

void TAEHpictureDisplay::SetShowAsSfondo(bool on) {
  if (on == showAsSfondo_) return;
  showAsSfondo_ = on;
  applyAnimationOption();
  updateAnimation();
  update();
}

void TAEHpictureDisplay::applyAnimationOption() {
  if (TGraphic* graphic = picture_.graphic(); graphic && graphic->kind() == GraphicKind::Gif) {
    graphic->setAnimate(!showAsSfondo_);
  }
}

void TAEHpictureDisplay::Paint(QPainter& painter) {
  if (GifRewriting) return;
  try {
    TImage::Paint(painter);
  } catch (...) {
    absorbFailure("a picture that cannot be drawn shows nothing; the dialog goes on");
  }
}
