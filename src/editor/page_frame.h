#pragma once
// What a page view needs of the frame that holds it: its name, whether it is
// the frame set's root frame, and the frame set of its tree. The frame widget
// implements it, so that the page view never needs the frame's own class.

#include <QString>

class FrameSetServices;

class PageFrame {
 public:
  virtual ~PageFrame() = default;
  // The frame's name as its frame record holds it ("Pag" + the page index for
  // a root frame, "Frame" + six hex digits for a new child frame).
  virtual QString FrameName() const = 0;
  // True for the frame set's root frame: its page fills the frame set.
  virtual bool IsRootFrame() const = 0;
  // The frame set of the frame's tree; nullptr when it has none yet.
  virtual FrameSetServices* FrameSetOfFrame() = 0;
};
