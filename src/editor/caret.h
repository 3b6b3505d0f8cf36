#pragma once
// The caret of a text box: a 3-pixel bar at a text position, drawn by the box's
// paint event and blinked by one timer for all carets, a 500 ms client of the
// shared clock. Only one caret blinks at a time: the last one shown owns the
// timer, and hiding any caret stops it. A text box owns a caret and a drop
// caret.

#include "editor/text_pos.h"

#include <QPointer>
#include <QRect>
#include <cstdint>

class QPainter;
class TQo100Timer;
class TQoSingleTimer;
class TAEHparag;

// What a caret needs of the box it belongs to.
class CaretHost {
 public:
  virtual ~CaretHost() = default;
  // The box's first paragraph; nullptr when it has none.
  virtual TAEHparag* BoxFirstParagraph() const = 0;
  virtual bool BoxFocused() const = 0;
  virtual bool BoxCanFocus() const = 0;
  virtual bool BoxReadOnly() const = 0;
  virtual bool BoxLocked() const = 0;
  virtual void FocusBox() = 0;
  // The page scrolls so that the rectangle (in box coordinates) is in view.
  virtual void ScrollBoxRectIntoView(const QRect& rect) = 0;
  // The client height of the page view the box is on.
  virtual int PageClientHeight() const = 0;
  // The box repaints the rectangle; its paint event draws the caret again.
  virtual void UpdateBoxRect(const QRect& rect) = 0;
};

class TAEHcursor {
 public:
  explicit TAEHcursor(CaretHost* box);
  virtual ~TAEHcursor();
  TAEHcursor(const TAEHcursor&) = delete;
  TAEHcursor& operator=(const TAEHcursor&) = delete;

  static constexpr int BarWidth = 3;

  bool Shown = false;
  bool BlinkHooked = false;
  std::int32_t HoldCount = 0;
  // No paragraph, indexes 0 and no place (height -1) until the box gives a
  // position.
  TAEHTextPos TextPos;

  void SetShown(bool b);
  // Moves the caret to the position and scrolls it into view.
  void MoveTo(TAEHTextPos position) { Place(position, true); }
  void MoveToRef(const TAEHTextPos& position) { Place(position, true); }
  // Stores the position only.
  void SetTextPos(const TAEHTextPos& position) { TextPos = position; }
  // Paragraph and character index, negative values read as 0.
  TextPosition GetParaChar() const;
  // Scrolls the caret into view now and on the next three blinks.
  void HoldVisible();
  void ScrollIntoView();
  // Scrolls so that the caret's line is at the top of the page view.
  void ScrollToTop();
  // Inverts the bar (only while this caret has hooked the running timer).
  virtual void ToggleCaret();
  // One tick of the caret timer.
  void Blink();
  // Erases the bar at its place.
  void ForceHide();

  // For the box's paint event: draws the bar (inverting what lies under it)
  // while the caret is shown and its bar is on.
  void Paint(QPainter& painter) const;
  QRect Bounds() const { return bounds_; }
  bool BarDrawn() const { return Shown && drawn_; }

 private:
  void Place(const TAEHTextPos& position, bool scroll);
  void updateBar();

  CaretHost* box_;
  QRect bounds_;
  bool drawn_ = false;
};

// The caret timer; nullptr until the first caret is shown. Its TagObject is the
// caret that hooked it last. The frames switch it off during a split-bar drag
// and on again afterwards when it was running.
TQoSingleTimer* CaretTimer();
// The clock the caret timer is a client of is process-wide, like the timer:
// the shared Qo100Timer. While a CaretClockScope lives it is the scope's own
// (tests drive theirs by hand), and the one before comes back when the scope
// goes (the shared timer when that one has gone meanwhile). Each change of
// clock drops the caret timer; the next caret shown makes it anew.
class CaretClockScope {
 public:
  explicit CaretClockScope(TQo100Timer& clock);
  ~CaretClockScope();
  CaretClockScope(const CaretClockScope&) = delete;
  CaretClockScope& operator=(const CaretClockScope&) = delete;

 private:
  QPointer<TQo100Timer> previous_;
};
