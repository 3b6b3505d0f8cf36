#pragma once
// The floating frame: a rectangle in a page's text that shows another page of
// the same document inside it, in a read-only frame set of its own. Links
// followed in it go on to the frame set around it, with the same source and
// target; it follows them itself too when its object says so.
//
// Record of the floating object (inputStat 18, rec::field): the page shown
// (StatFloatingPage, a page reference), its frames shown (FloatShowNested),
// following links itself (FloatAutoJump = 1), sizes in percent
// (FloatPercent), height and width (int16; in percent: of the page view's
// client height, but pixels inside a table cell, and of the width the layout
// offers), margins, margin colour and scrolling of its root frame.
//
// A page shows itself at most once: a floating frame does not show a page
// already shown around it (a page that holds itself, or A in B in A), and
// floating frames nest at most MaxNesting deep.

#include "editor/widgets/object_views/object_view.h"

class TInsiemeCornici;

class TMyyFloating : public TMyyVisual {
  Q_OBJECT
 public:
  static constexpr int MaxNesting = 4;

  explicit TMyyFloating(QWidget* parent = nullptr);
  ~TMyyFloating() override;

  // The frame set inside: owned, the view's only child, filling it.
  TInsiemeCornici* InnerFrameSet() const { return inner_; }

  void SetOwner(QObject* pageView) override;
  void ApplyObject() override;
  // Size, settings, and the page (loaded afresh whenever the view sits in a
  // box).
  void Refresh() override;
  bool RefreshesWhenPlaced() const override { return true; }
  // Each mode shows the frame's own page afresh: slides shown in read mode
  // may have moved on from it.
  void SetReadOnly(bool b) override;
  void BeforeResize() override;
  void AfterResize() override;
  void SetAvailableWidth(int width) override;
  // A height in percent follows the page view's client height, also when
  // only the height changed and the text keeps its layout.
  void PageResized(int width, int height) override;
  std::string GetValue() override { return {}; }
  void SetValue(const std::string& text) override { (void)text; }

  // The page the frame would show now: -1 when none, when the page is already
  // shown around the frame, or when the frames nest too deep.
  int PageToShow() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void resizeView(int width, int height);
  bool inTableCell() const;
  // The client height of the page view that holds the view's box; 0 when none.
  int pageClientHeight() const;
  TInsiemeCornici* inner_;
};
