/*
 * Shows, places and blinks a text box's caret without painting it directly: changes flip a flag
 * and ask the box to repaint, and the box's paint event then calls Paint. SetShown hooks the
 * process-wide timer to the caret, whose ticks run through Blink to ToggleCaret. Moves go through
 * Place, which erases the old bar before recording the new bounds. In the reader role no timer is
 * made and the bar stays off.
 */
#include "editor/caret.h"

#include "foundation/program_role.h"
#include "foundation/shared_timer.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace {

constexpr std::int32_t BlinkInterval = 500;

struct CaretClock {
  // Read once, when caretClock() first runs, so Qo100Timer must be set by then; the QPointer turns
  // null if the clock is destroyed.
  QPointer<TQo100Timer> clock = Qo100Timer;
  TQoSingleTimer* timer = nullptr;
};

CaretClock& caretClock() {
  static CaretClock state;
  return state;
}

TQoSingleTimer* makeCaretTimer() {
  CaretClock& state = caretClock();
  if (!state.clock) return nullptr;
  state.timer = state.clock->AddTimer();
  state.timer->SetInterval(BlinkInterval);
  return state.timer;
}

// A caret without a place (a position whose paragraph or character is gone)
// is neither drawn nor scrolled to.
bool hasPlace(const TAEHTextPos& position) { return position.height >= 0; }

void blinkHookedCaret(TQoSingleTimer* timer) {
  // The destructor clears TagObject, so a tick without an owner does nothing.
  if (auto* caret = static_cast<TAEHcursor*>(timer->TagObject)) caret->Blink();
}

} // namespace

TQoSingleTimer* CaretTimer() {
  CaretClock& state = caretClock();
  // The clients go with their clock.
  if (!state.clock) state.timer = nullptr;
  return state.timer;
}

namespace {

void useCaretClock(TQo100Timer* clock) {
  CaretClock& state = caretClock();
  // The timer belongs to the old clock, so it is removed there before the clock is replaced.
  if (state.clock && state.timer) state.clock->RemoveTimer(state.timer);
  state.timer = nullptr;
  state.clock = clock ? clock : Qo100Timer;
}

} // namespace

CaretClockScope::CaretClockScope(TQo100Timer& clock) : previous_(caretClock().clock) { useCaretClock(&clock); }

CaretClockScope::~CaretClockScope() { useCaretClock(previous_.data()); }

TAEHcursor::TAEHcursor(CaretHost* box) : box_(box) {}

TAEHcursor::~TAEHcursor() {
  TQoSingleTimer* timer = CaretTimer();
  // A caret that has since hooked the timer keeps it; the timer is released only if this caret
  // still owns it.
  if (timer && timer->TagObject == this) {
    timer->SetEnabled(false);
    timer->SetOnTimer(nullptr);
    timer->TagObject = nullptr;
  }
}

void TAEHcursor::SetShown(bool b) {
  if (!b) HoldCount = 0;
  // The reader has no caret timer: the caret only records whether it is
  // shown, and is never drawn, placed or erased.
  if (IsReaderRole()) {
    Shown = b;
    return;
  }
  TQoSingleTimer* timer = CaretTimer();
  if (b && !timer) {
    timer = makeCaretTimer();
    BlinkHooked = true;
  }
  if (timer) {
    if (b) {
      timer->SetOnTimer(blinkHookedCaret);
      timer->TagObject = this;
      BlinkHooked = true;
    }
    // One timer for every caret: hiding any caret stops the blinking.
    timer->SetEnabled(b);
  }
  // Shown and the timer's enabled state are both set before MoveTo, because ToggleCaret ignores a
  // stopped timer and Paint needs Shown.
  Shown = b;
  if (!timer) return;
  if (b) {
    MoveTo(TextPos);
  } else {
    ForceHide();
  }
}

TextPosition TAEHcursor::GetParaChar() const {
  return {std::max(TextPos.paragraph, 0), std::max(TextPos.character, 0)};
}

void TAEHcursor::Place(const TAEHTextPos& position, bool scroll) {
  TextPos = position;
  // A negative paragraph falls back to the first one, and parag is fetched again so that pointer
  // and index agree.
  if (TextPos.paragraph < 0) {
    TextPos.paragraph = 0;
    TextPos.parag = box_ ? box_->BoxFirstParagraph() : nullptr;
  }
  if (TextPos.character < 0) TextPos.character = 0;
  // Must precede the new bounds_, since it repaints the old rectangle. It also leaves drawn_
  // false, so the toggle below turns the bar on at once after a move.
  ForceHide();
  if (TextPos.height < 0) return;
  bounds_ = QRect(TextPos.left, TextPos.top, BarWidth, TextPos.height);
  if (box_ && box_->BoxFocused() && !box_->BoxReadOnly() && !box_->BoxLocked()) {
    if (scroll) box_->ScrollBoxRectIntoView(bounds_);
    ToggleCaret();
  }
}

void TAEHcursor::ToggleCaret() {
  if (IsReaderRole()) return;
  TQoSingleTimer* timer = CaretTimer();
  if (!BlinkHooked || !timer || !timer->Enabled) return;
  drawn_ = !drawn_;
  updateBar();
}

void TAEHcursor::ForceHide() {
  drawn_ = false;
  updateBar();
}

void TAEHcursor::updateBar() {
  if (box_ && !bounds_.isEmpty()) box_->UpdateBoxRect(bounds_);
}

void TAEHcursor::Blink() {
  if (IsReaderRole()) return;
  // Counts above 3 delay the scrolling: from 5, two ticks only count down, then three scroll.
  if (HoldCount > 3) {
    --HoldCount;
  } else if (HoldCount >= 1) {
    --HoldCount;
    ScrollIntoView();
  }
  ToggleCaret();
  TQoSingleTimer* timer = CaretTimer();
  // While the caret blinks, an editable box that lost the focus takes it back on the next tick.
  if (BlinkHooked && timer && timer->Enabled && box_ && !box_->BoxReadOnly() && box_->BoxCanFocus() &&
      !box_->BoxFocused()) {
    box_->FocusBox();
  }
}

void TAEHcursor::HoldVisible() {
  HoldCount = 3;
  ScrollIntoView();
}

void TAEHcursor::ScrollIntoView() {
  if (!box_ || !hasPlace(TextPos)) return;
  box_->ScrollBoxRectIntoView(QRect(TextPos.left, TextPos.top, BarWidth, TextPos.height));
}

void TAEHcursor::ScrollToTop() {
  if (!box_ || !hasPlace(TextPos)) return;
  // The rectangle is nearly as tall as the view, which forces its top edge up: with top 200 and
  // client height 600 it starts at 197 and is 597 high.
  box_->ScrollBoxRectIntoView(QRect(TextPos.left, TextPos.top - 3, BarWidth, box_->PageClientHeight() - 3));
}

void TAEHcursor::Paint(QPainter& painter) const {
  if (!BarDrawn() || bounds_.isEmpty()) return;
  painter.save();
  // The bar inverts what lies under it, so it shows on any background; a
  // device that cannot blend gets a black bar.
  if (painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::BlendModes)) {
    // Difference with white gives 255 minus each channel, so 200 becomes 55.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(bounds_, Qt::white);
  } else {
    painter.fillRect(bounds_, Qt::black);
  }
  painter.restore();
}
