#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/frames/floating_view.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/object_undo_steps.h"
#include "editor/object_view_rules.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/program_role.h"

#include <algorithm>

namespace {

// The page view that holds a control (the keeper of its page's objects).
QObject* pageViewOf(QObject* control) {
  for (QObject* at = control; at; at = at->parent()) {
    if (qobject_cast<TAEHpage*>(at)) return at;
  }
  return nullptr;
}

} // namespace

TMyyFloating::TMyyFloating(QWidget* parent) : TMyyVisual(parent), inner_(new TInsiemeCornici(this)) {
  inner_->NestedInFloating = true;
  inner_->SetReadOnly(true);
  inner_->SetSaveOnExit(false);
  inner_->setFocusPolicy(Qt::TabFocus);
  inner_->setGeometry(rect());
  inner_->show();
  ActivateOnFocus = false;
  // The frame itself can hold the focus: when the page inside is shown anew
  // (its text, which held the focus, goes), the frame set gives it back to
  // the frame it keeps as its active control.
  setFocusPolicy(Qt::ClickFocus);
  HandleGroup->SetHandleMode(2);
  UndoCaption = QStringLiteral("Modifica cornice indipendente");
}

TMyyFloating::~TMyyFloating() {
  if (auto* page = qobject_cast<TAEHpage*>(Owner())) page->RemoveNestedFrameSet(inner_);
  // The frame set and its pages go while the view is whole.
  delete inner_;
  inner_ = nullptr;
}

void TMyyFloating::SetOwner(QObject* pageView) {
  if (auto* old = qobject_cast<TAEHpage*>(Owner())) old->RemoveNestedFrameSet(inner_);
  TMyyVisual::SetOwner(pageView);
  if (auto* page = qobject_cast<TAEHpage*>(pageView)) page->AddNestedFrameSet(inner_);
}

void TMyyFloating::ApplyObject() {
  ObjectViewFrameSet* outer = FrameSetWidget();
  KindMenu = outer ? outer->PopupFloating.data() : nullptr;
  for (QPointer<QMenu>* menu : {&inner_->PopupImage, &inner_->PopupTable, &inner_->PopupTableChild,
                                &inner_->PopupFrameChild, &inner_->PopupFrame, &inner_->PopupFloating})
    *menu = KindMenu;
  HasKindMenu = true;
  UpdateKindMenu();
  inner_->FloatingObject = DocObject;
  FrameSetPages* frameSet = GetFrameSet();
  inner_->SetLinkedAEHset(frameSet ? frameSet->FrameSetDocument() : nullptr);
  // Every link followed inside goes on to the frame set around, unchanged.
  QPointer<TMyyFloating> self(this);
  inner_->OnDoLink = [self](QObject*, QObject* source, TAEHoggetto* target) {
    FrameSetServices* around = self ? self->GetFrameSet() : nullptr;
    if (around) around->PostLink(source, target, pageViewOf(source));
  };
  Refresh();
}

bool TMyyFloating::inTableCell() const {
  const TAEHbox* box = ParentBox();
  return box && box->IsTableCell();
}

int TMyyFloating::pageClientHeight() const {
  const TAEHbox* box = ParentBox();
  return box ? box->Page()->ClientHeight() : 0;
}

int TMyyFloating::PageToShow() const {
  if (!DocObject) return -1;
  const ObjectRef ref = DocObject->Record().i32(rec::field::StatFloatingPage);
  if (ref == NoRef || RefKind(ref) != PageKind) return -1;
  const int page = RefIndex(ref);
  // A page the document no longer holds is not made anew by showing it.
  const TAEHset* document = inner_->LinkedAEHset();
  const TAEHoggetto* shown = document ? aeh::ObjectAt(*document, PageKind, page) : nullptr;
  if (!shown || shown->IsDeleted()) return -1;
  int depth = 0;
  for (const QWidget* at = parentWidget(); at; at = at->parentWidget()) {
    if (qobject_cast<const TMyyFloating*>(at) && ++depth >= MaxNesting) return -1;
    const auto* frameSet = qobject_cast<const TAEHCustomFrameSet*>(at);
    if (frameSet && frameSet->MainPageNumber() == page) return -1;
    const auto* view = qobject_cast<const TAEHpage*>(at);
    if (view && !view->NewPage && view->StoredRef == ref) return -1;
  }
  return page;
}

void TMyyFloating::Refresh() {
  if (!DocObject) return;
  const ObjectRecord& r = DocObject->Record();
  const int height = r.i16(rec::field::FloatHeight);
  if (r.u8(rec::field::FloatPercent) == 0) {
    resizeView(r.i16(rec::field::FloatWidth), height);
  } else if (inTableCell() && this->height() < height) {
    // Inside a cell the height is pixels: a least height.
    resizeView(width(), height);
  }
  inner_->SetAutoJump(r.u8(rec::field::FloatAutoJump) == 1);
  inner_->SetShowNested(r.u8(rec::field::FloatShowNested) != 0);
  inner_->SetSaveOnExit(false);
  FrameSetServices* outer = GetFrameSet();
  inner_->ActivePreview = outer && outer->FrameSetActivePreview() && outer->FrameSetReadOnly();
  if (!parentWidget()) return;
  const int page = PageToShow();
  if (IsReaderRole()) {
    // The reader sets the page once: a page already shown keeps its place
    // and history.
    inner_->SetMainPageNumber(page);
    return;
  }
  // Closed, then shown afresh.
  inner_->SetMainPageNumber(-1);
  if (page >= 0) inner_->SetMainPageNumber(page);
}

void TMyyFloating::SetReadOnly(bool b) {
  if (b == ReadOnly) return;
  TMyyVisual::SetReadOnly(b);
  // The slides of the inner page run in read mode only, and the page they
  // moved on to is not the frame's: back in edit mode it would be shown as
  // if it were (even the page that holds the frame, inside itself).
  Refresh();
}

void TMyyFloating::SetAvailableWidth(int width) {
  TMyyVisual::SetAvailableWidth(width);
  if (!DocObject || !parentWidget() || DocObject->Record().u8(rec::field::FloatPercent) == 0) return;
  const ObjectRecord& r = DocObject->Record();
  // Inside a table cell the height is pixels, a least height; not a share of
  // the cell, which holds the frame itself and would grow with every layout.
  const bool cell = inTableCell();
  const int stored = r.i16(rec::field::FloatHeight);
  const int height = cell ? stored : PercentOf(pageClientHeight(), stored);
  resizeView(PercentOf(width, r.i16(rec::field::FloatWidth)), !cell || this->height() < height ? height : this->height());
}

void TMyyFloating::PageResized(int width, int height) {
  (void)width;
  if (!DocObject || !parentWidget() || FreePlaced || inTableCell()) return;
  const ObjectRecord& r = DocObject->Record();
  TAEHbox* box = ParentBox();
  if (!box || r.u8(rec::field::FloatPercent) == 0 || PercentOf(height, r.i16(rec::field::FloatHeight)) == this->height())
    return;
  // Its line is laid out again, which sizes the view (SetAvailableWidth) and
  // moves the lines below.
  const TAEHTextPos at = box->FindObjectPos(pos(), *DocObject);
  if (at.paragraph >= 0) BoxText::LayoutRangeOf(*box, at.paragraph, at.paragraph);
}

void TMyyFloating::BeforeResize() {
  TAEHbackup::Push(std::make_unique<TimBackup>(this, 0, QStringLiteral("Dimensiona cornice indipendente")));
  TMyyVisual::BeforeResize();
}

void TMyyFloating::AfterResize() {
  if (DocObject) {
    ObjectRecord& r = DocObject->Record();
    if (r.u8(rec::field::FloatPercent) == 0) {
      r.setI16(rec::field::FloatWidth, StoredLength(width()));
      r.setI16(rec::field::FloatHeight, StoredLength(height()));
    } else if (ParentBox()) {
      // A percentage of nothing is not stored: the old value stays. A side
      // the resize left alone keeps its percentage.
      if (const auto percent = KeptPercentOf(width(), AvailableWidth, r.i16(rec::field::FloatWidth)))
        r.setI16(rec::field::FloatWidth, *percent);
      if (inTableCell()) {
        r.setI16(rec::field::FloatHeight, StoredLength(height()));
      } else if (const auto percent =
                     KeptPercentOf(height(), pageClientHeight(), r.i16(rec::field::FloatHeight))) {
        r.setI16(rec::field::FloatHeight, *percent);
      }
    }
  }
  TMyyVisual::AfterResize();
}

void TMyyFloating::resizeView(int width, int height) {
  resize(std::max(0, width), std::max(0, height));
  // Also while the view is hidden, when Qt holds its resize events back.
  inner_->setGeometry(rect());
}

void TMyyFloating::resizeEvent(QResizeEvent* event) {
  TMyyVisual::resizeEvent(event);
  if (inner_) inner_->setGeometry(rect());
}
