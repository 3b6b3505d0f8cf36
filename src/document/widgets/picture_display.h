#pragma once
// The image control that dialogs use to preview one document picture. With
// ShowAsSfondo set (a picture previewed as a background) an animated GIF
// stands still on its first frame.

#include "document/picture.h"
#include "foundation/widgets/image_control.h"

#include <memory>

class TAEHpictureDisplay : public TImage {
  Q_OBJECT
 public:
  explicit TAEHpictureDisplay(QWidget* owner = nullptr);

  bool ShowAsSfondo() const { return showAsSfondo_; }
  // A shown GIF stops while the picture is a background and animates again
  // otherwise; repaints.
  void SetShowAsSfondo(bool on);

  // Remembers the picture (never owning it) and shows a copy of it; null
  // empties the control. A shown GIF animates unless ShowAsSfondo is set.
  void ShowPicture(const TAEHpicture* picture);
  // Shows the remembered picture again (nothing once that picture is gone).
  void RefreshPicture();
  // The remembered picture; null when none or when it no longer exists.
  const TAEHpicture* shownPicture() const;

 protected:
  // Nothing while a GIF file is being rewritten; painting errors are swallowed.
  void Paint(QPainter& painter) override;

 private:
  void applyAnimationOption();

  const TAEHpicture* shown_ = nullptr;
  std::weak_ptr<const void> shownLife_;
  bool showAsSfondo_ = false;
};

// The same control under the name the dialog forms use.
class TAImageDisplay : public TAEHpictureDisplay {
  Q_OBJECT
 public:
  using TAEHpictureDisplay::TAEHpictureDisplay;
};
