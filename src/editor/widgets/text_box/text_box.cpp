// The text box widget: creation and ownership, the page it sits on, its modes,
// the focus, the caret, and following a link. Painting and the background are
// in text_box_paint.cpp.

#include "editor/widgets/text_box/text_box.h"

#include "document/page_object.h"
#include "editor/private_messages.h"
#include "editor/widgets/text_box/page_view_host.h"
#include "foundation/absorbed_failure.h"
#include "foundation/color_value.h"
#include "foundation/system_colors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QVariant>

TextMeasurer& ScreenTextMeasurer() {
  // Kept to the end of the program: fonts must not be released after the
  // application that made them.
  static TextMeasurer* measurer = MakeQtTextMeasurer().release();
  return *measurer;
}

TAEHbox::TAEHbox(QWidget* parent, TextMeasurer* measurer)
    : TDragCustomControl(parent), BoxText(measurer ? *measurer : ScreenTextMeasurer()), Caret(this),
      DropCaret(this) {
  // The box lays out and paints its own text: it takes the keyboard focus
  // like an editor and answers the input method with its caret.
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  // Pointer shapes and link hints follow the pointer without a button held;
  // files dropped from the desktop are taken.
  setMouseTracking(true);
  setAcceptDrops(true);
}

// The carets and the paragraphs go with the members and BoxText; the page
// view frees its box before it goes, so the page is still there to be told.
TAEHbox::~TAEHbox() {
  // Hidden while it is whole: the object views in its paragraphs go after
  // this body, and a visible view that goes under the mouse makes Qt send
  // enter events at once, on which a frame around repaints (and would paint
  // this box with half its paragraphs gone).
  hide();
  Caret.SetShown(false);
  DropCaret.SetShown(false);
  Page()->StopSpelling();
  if (undoIndex_ >= 0 && pageView_) pageView_->UnregisterControl(undoIndex_);
}

void TAEHbox::SetPage(PageViewHost* page) {
  pageView_ = page;
  BoxText::SetPage(page);
  FrameSetCache = nullptr;
}

int TAEHbox::GetUndoIndex() {
  if (undoIndex_ < 0 && pageView_) undoIndex_ = pageView_->RegisterControl(this);
  return undoIndex_;
}

int TAEHbox::UndoChainIndex() {
  SetModified();
  return GetUndoIndex();
}

void TAEHbox::PutViewBack(TAEHoggetto& object, int index) {
  DocumentObjectView* view = object.View();
  auto* control = dynamic_cast<QObject*>(view);
  if (!control || !pageView_ || index < 0) return;
  const int now = view->UndoIndex();
  if (now == index) return;
  if (now >= 0) pageView_->UnregisterControl(now);
  pageView_->PutControlAt(control, index);
  view->SetUndoIndex(index);
}

void TAEHbox::PostCellLayout() { postPrivateMessage(this, ACM_CELLLAYOUT); }

TAEHparag* TAEHbox::BoxFirstParagraph() const { return Paragraphs.empty() ? nullptr : Paragraphs.front().get(); }

// --- modes --------------------------------------------------------------------------------

namespace {

// Passes a mode on to the object views that are children of the box. A view
// may take others with it when it changes, so the children are counted again
// after each one.
template <typename Apply>
void forEachChildControl(QObject* box, Apply apply) {
  for (int i = 0; i < box->children().size(); ++i) {
    if (auto* control = qobject_cast<TDragCustomControl*>(box->children().at(i))) apply(*control);
  }
}

} // namespace

void TAEHbox::SetReadOnly(bool b) {
  if (b != TDragCustomControl::ReadOnly) {
    SetEditState(b, Locked);
    TDragCustomControl::SetReadOnly(b);
    if (b) {
      // An object view whose inner control has the focus takes it itself, so
      // that no editing control keeps it.
      QWidget* active = QApplication::focusWidget();
      auto* view = active && active->window() == window() ? qobject_cast<TDragCustomControl*>(active->parentWidget())
                                                          : nullptr;
      if (view && !qobject_cast<TAEHbox*>(view)) view->setFocus();
      ClearSelection();
    }
    forEachChildControl(this, [b](TDragCustomControl& control) { control.SetReadOnly(b); });
    update();
  }
  if (!TDragCustomControl::ReadOnly) return;
  Page()->StopSpelling();
  if (CaretShown) SetCaretShown(false);
  FrameSetSettings* frameSet = GetFrameSet();
  if (frameSet && frameSet->SpellMarksOff()) {
    for (const auto& paragraph : Paragraphs) paragraph->ClearSpellMarks();
  }
}

void TAEHbox::SetAnimated(bool b) {
  if (b == Animated) return;
  TDragCustomControl::SetAnimated(b);
  forEachChildControl(this, [b](TDragCustomControl& control) { control.SetAnimated(b); });
}

void TAEHbox::SetLocked(bool b) {
  if (b == Locked) return;
  SetEditState(TDragCustomControl::ReadOnly, b);
  TDragCustomControl::SetLocked(b);
  update();  // the hatch of a locked box comes or goes
}

TAEHbox* TAEHbox::parentTable() const {
  auto* table = qobject_cast<TAEHbox*>(parentWidget());
  return table && table->IsTableOwnBox() ? table : nullptr;
}

BoxText* TAEHbox::OuterBox() const {
  if (!IsTableCell()) return nullptr;
  TAEHbox* table = parentTable();
  return table ? qobject_cast<TAEHbox*>(table->parentWidget()) : nullptr;
}

void TAEHbox::Activate() {
  MouseSelecting = false;
  disarmFocusTrick();
  if (TDragCustomControl::ReadOnly || Locked) return;
  Page()->StopSpelling();
  if (!IsTableOwnBox()) {
    // Each notification on its own: one that fails keeps none of the others
    // from the frame set.
    FrameSetFocus* frameSet = GetFrameSet();
    try {
      AnnounceRulerPos();
    } catch (...) {
      absorbFailure("the ruler follows on the next change");
    }
    try {
      if (frameSet) frameSet->DoEditStart(this);
    } catch (...) {
      absorbFailure("the frame set's notice of an edit start does not stop the focus");
    }
    try {
      if (frameSet) frameSet->SetLastBox(this);
    } catch (...) {
      absorbFailure("the frame set's last box follows on the next focus");
    }
  }
  if (TAEHbox* table = parentTable()) table->SetSelected(true);
  if (HasSelection) {
    Caret.HoldVisible();
  } else {
    // The text may have been laid out again since the caret was placed (an
    // object on its line resized, or put back by undo): it shows where its
    // position stands now.
    TAEHTextPos now;
    if (ResolvePos(CaretPos, now)) CaretPos = now;
    SetCaretShown(true);
  }
  ShowSelection();
  Page()->ScheduleSpelling(false);
}

void TAEHbox::Deactivate() {
  if (!IsTableOwnBox()) {
    if (FrameSetFocus* frameSet = GetFrameSet()) {
      try {
        frameSet->DoEditStop(this);
      } catch (...) {
        absorbFailure("the frame set's notice of an edit stop does not stop the focus change");
      }
    }
  }
  if (TAEHbox* table = parentTable()) table->SetSelected(false);
  SetCaretShown(false);
  Caret.SetShown(false);
  DropCaret.SetShown(false);
  MouseSelecting = false;
  ExtendableSelection = false;
  Pressed = false;
}

// --- the focus trick ------------------------------------------------------------------------
//
// A scroll box brings a child that takes the focus into view, which would
// jump the page to the top of the box (or of a table cell) whenever the box
// is focused. While the trick is armed the box answers that its place to keep
// in view is a point just inside what the page shows now, so nothing moves.
// The box is activated inside the focus change, and the scroll box looks only
// after it, so the trick is disarmed once the focus change is over.

void TAEHbox::SetFocus() {
  if (hasFocus()) return;
  armFocusTrick();
  setFocus(Qt::OtherFocusReason);
  // A box that cannot take the focus now (hidden, disabled) keeps no trick.
  if (!hasFocus()) FocusingNoScroll = false;
}

void TAEHbox::TakeFocus() {
  if (CanFocus() && !hasFocus()) SetFocus();
}

void TAEHbox::FocusAndShowCaret() {
  if (!TDragCustomControl::ReadOnly && CanFocus() && !hasFocus()) SetFocus();
  SetCaretShown(true);
}

void TAEHbox::armFocusTrick() {
  FocusingNoScroll = true;
  const QPoint shown = QPoint(Page()->HorzPosition(), Page()->VertPosition()) - OriginInPage();
  FakeOrigin = IsTableCell() ? shown + QPoint(10, 10) : shown;
}

void TAEHbox::disarmFocusTrick() {
  if (!FocusingNoScroll) return;
  QMetaObject::invokeMethod(this, [this] { FocusingNoScroll = false; }, Qt::QueuedConnection);
}

void TAEHbox::focusInEvent(QFocusEvent* event) {
  // Tab moves the focus without SetFocus: the trick is armed here as well.
  if (!FocusingNoScroll) armFocusTrick();
  // Qt gives the focus of a click before the press reaches the box, and the
  // box shows its caret where it was left, perhaps far out of sight. The
  // press places the caret at once: the page stays where the author clicked
  // instead of running to the old place (which also moved the text under
  // the pointer before the release).
  const bool byPress = event->reason() == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton;
  const QPoint shown = QPoint(Page()->HorzPosition(), Page()->VertPosition());
  TDragCustomControl::focusInEvent(event);
  if (!byPress) return;
  if (Page()->HorzPosition() != shown.x()) Page()->SetHorzPosition(shown.x());
  if (Page()->VertPosition() != shown.y()) Page()->SetVertPosition(shown.y());
}

QVariant TAEHbox::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query != Qt::ImCursorRectangle) return TDragCustomControl::inputMethodQuery(query);
  if (FocusingNoScroll) return QRect(FakeOrigin + QPoint(1, 1), QSize(1, 1));
  const TAEHTextPos& at = Caret.TextPos;
  if (at.height >= 0) return QRect(at.left, at.top, TAEHcursor::BarWidth, at.height);
  return TDragCustomControl::inputMethodQuery(query);
}

// --- geometry ---------------------------------------------------------------------------------

void TAEHbox::SetBounds(int left, int top, int width, int height) {
  const QRect bounds = BoxText::SetBounds(left, top, width, height);
  applyingBounds_ = true;
  QScrollArea* scroll = pageView_ ? pageView_->ScrollBox() : nullptr;
  if (scroll && scroll->widget() == this) {
    // The scroll box places its content by the scroll positions.
    resize(bounds.size());
  } else {
    TDragCustomControl::SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  }
  applyingBounds_ = false;
  // The ruler reads where the widget stands: announced by the text before
  // the widget moved (a page's box), or not at all (a table's cell, moved by
  // its table's layout when a column before it goes), it stayed at the old
  // place. It is announced here, with the widget in place.
  if (CarriesRuler()) AnnounceRulerPos();
}

void TAEHbox::syncBounds() {
  // The page view grew the box to a new scroll range, or a caller resized it:
  // the text keeps its layout, the box learns its size.
  const bool was = InSetBounds;
  InSetBounds = true;
  BoxText::SetBounds(Bounds().x(), Bounds().y(), width(), height());
  InSetBounds = was;
}

void TAEHbox::resizeEvent(QResizeEvent* event) {
  TDragCustomControl::resizeEvent(event);
  if (!applyingBounds_) syncBounds();
}

void TAEHbox::moveEvent(QMoveEvent* event) {
  TDragCustomControl::moveEvent(event);
  // A page box moves when its page scrolls; a background fixed to the window
  // must then be painted anew where the moved pixels would carry it along.
  if (BackImage && (BackImageMode & 1) && !IsTableCell()) update();
}

QPoint TAEHbox::OriginInPage() const {
  QScrollArea* scroll = pageView_ ? pageView_->ScrollBox() : nullptr;
  QWidget* content = scroll ? scroll->widget() : nullptr;
  if (!content) return BoxText::OriginInPage();
  if (content == this) return {};
  if (!content->isAncestorOf(this)) return BoxText::OriginInPage();
  return mapTo(content, QPoint(0, 0));
}

void TAEHbox::ScrollBoxRectIntoView(const QRect& rect) {
  ScrollRectIntoView(rect.x(), rect.y(), rect.height(), rect.width());
}

int TAEHbox::PageClientHeight() const { return Page()->ClientHeight(); }

// --- caret and repainting -----------------------------------------------------------------------

void TAEHbox::CaretChanged() {
  if (CaretShown != Caret.Shown) {
    Caret.SetTextPos(CaretPos);
    Caret.SetShown(CaretShown);
  } else if (Caret.Shown) {
    Caret.MoveTo(CaretPos);
  } else {
    Caret.SetTextPos(CaretPos);
  }
}

void TAEHbox::RepaintBoxRect(const QRect& rect, bool throughParents) {
  if (throughParents) {
    InvalidateThrough(this, rect);
  } else {
    update(rect);
  }
}

void TAEHbox::paintEvent(QPaintEvent* event) {
  if (UpdateCount > 0) {
    // The text is changing: nothing is painted now, but the area must not
    // keep what the screen had there once the change is over.
    unpainted_ += event->region();
    return;
  }
  QPainter painter(this);
  PaintArea(painter, event->rect());
  Caret.Paint(painter);
  DropCaret.Paint(painter);
}

void TAEHbox::EndUpdate() {
  BoxText::EndUpdate();
  if (UpdateCount > 0 || unpainted_.isEmpty()) return;
  update(unpainted_);
  unpainted_ = QRegion();
}

void TAEHbox::BecomeActiveControl() {
  // A cell is a control of its own: the frame set is told about the box
  // itself, not about its page's box.
  if (FrameSetFocus* frameSet = GetFrameSet()) {
    frameSet->SetActiveControl(this);
  } else {
    BoxText::BecomeActiveControl();
  }
}

void TAEHbox::AnnounceRulerPos() {
  // The ruler stands over the cell being edited, not over its page's box.
  if (FrameSetNotifications* frameSet = GetFrameSet()) {
    frameSet->DoRulerPosChanged(this);
  } else {
    BoxText::AnnounceRulerPos();
  }
}

// The ruler follows the frame set's active box, which its drags change,
// also while the focus is on a toolbar: a page narrowed then must move the
// ruler's text width along, or a marker dropped there would put the margin
// where the old width had it.
bool TAEHbox::CarriesRuler() {
  if (hasFocus()) return true;
  FrameSetFocus* frameSet = GetFrameSet();
  return frameSet && frameSet->ActiveControlObject() == this;
}

// --- links ---------------------------------------------------------------------------------------

void TAEHbox::FollowLink(ObjectRef link) {
  ClearSelection();
  SetCaretShown(false);
  Caret.SetShown(false);
  TAEHtesto* instance = PageInstance();
  TAEHoggetto* target = instance ? instance->ObjectByRef(link) : nullptr;
  FrameSetServices* frameSet = GetFrameSet();
  if (!target || !frameSet || !frameSet->FrameSetEnabled()) return;
  frameSet->PostLink(this, target, pageView_ ? pageView_->InstanceKeeper() : nullptr);
}

// --- colours -----------------------------------------------------------------------------------------

// The palette's colours as the 8-bit colours they paint in.
QColor TAEHbox::HighlightColor() const { return palette().color(QPalette::Active, QPalette::Highlight).rgb(); }
QColor TAEHbox::HighlightTextColor() const {
  return palette().color(QPalette::Active, QPalette::HighlightedText).rgb();
}
QColor TAEHbox::ButtonHighlightColor() const { return QColorOf(clBtnHighlight, palette()).rgb(); }
QColor TAEHbox::ButtonShadowColor() const { return QColorOf(clBtnShadow, palette()).rgb(); }
QColor TAEHbox::ColorOf(std::int32_t value) const {
  const auto color = static_cast<std::uint32_t>(value);
  if (IsSystemColor(color)) return QColorOf(color, palette()).rgb();
  return ParagraphBox::ColorOf(value);
}

// --- the factory ------------------------------------------------------------------------------------------

PageBoxFactory MakePageBoxFactory(TextMeasurer* measurer) {
  return [measurer](TAEHtesto& instance, QObject* pageView,
                    const PageBoxSettings& settings) -> std::unique_ptr<DocumentPageBox> {
    auto* page = dynamic_cast<PageViewHost*>(pageView);
    QScrollArea* scroll = page ? page->ScrollBox() : nullptr;
    if (!scroll) return nullptr;
    auto box = std::make_unique<TAEHbox>(nullptr, measurer);
    box->SetDocument(instance.Document());
    box->SetPage(page);
    box->GetUndoIndex();
    box->SetReadOnly(page->PageReadOnly());
    box->SetBackImage(settings.backgroundImage);
    box->SetBackColor(settings.backgroundColor);
    if (settings.backgroundMode >= 0) box->SetBackImageMode(settings.backgroundMode);
    scroll->setWidgetResizable(false);
    scroll->setWidget(box.get());
    // The scroll box fills its content's background; the box paints its own,
    // or lets the page show through.
    box->setAutoFillBackground(false);
    box->SetBounds(0, 0, page->ClientWidth(), page->ClientHeight());
    return box;
  };
}
