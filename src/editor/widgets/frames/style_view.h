#pragma once
// The style preview of the paragraph-style dialog: a read-only frame set over
// a private document that holds one paragraph style (style 2, PreviewStyle)
// and one sample page written in it. The dialog loads the style it edits
// into the preview, changes it there, and stores it back.

#include "editor/widgets/frames/frame_set.h"

#include <functional>
#include <memory>

class TAEHstyleView : public TAEHCustomFrameSet {
  Q_OBJECT
 public:
  explicit TAEHstyleView(QWidget* parent = nullptr, FrameSetClock* clock = nullptr);
  ~TAEHstyleView() override;

  // Fires after every LoadStyle.
  TNotifyEvent OnStyleChange;
  // The private style, owned by the private document.
  TAEHoggetto* PreviewStyle = nullptr;
  aeh::DocumentHandle PreviewDocument;
  // The number that ends a new style's name, from 0 to 9999.
  std::function<int()> RandomNumber;

  // Copies the style into PreviewStyle (the copy format) and shows the sample
  // page in it: shown for the first time, or laid out again with the frames
  // kept. Nullptr shows no page.
  void LoadStyle(TAEHoggetto* Style);
  // Copies PreviewStyle into the style.
  void StoreStyle(TAEHoggetto* Style);
  // PreviewStyle becomes a new style with its defaults, named "Nuovo stile "
  // and a number; no page is shown.
  void NewStyle();
};
