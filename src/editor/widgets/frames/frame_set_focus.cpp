// The active control and the focus, the boxes to act on, the caret path kept
// across a save, the commands on the active control, search, scrolling from
// the keyboard and the wheel, and the event helpers.

#include "document/object_views.h"
#include "document/page_object.h"
#include "editor/private_messages.h"
#include "editor/text_attributes.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

bool canTakeFocus(const QWidget* widget) {
  return widget && widget->isEnabled() && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus;
}

// The nearest text box among the control and its parents, below the frame set.
TAEHbox* enclosingBox(QWidget* control, const QWidget* frameSet) {
  for (QWidget* w = control; w && w != frameSet; w = w->parentWidget()) {
    if (auto* box = qobject_cast<TAEHbox*>(w)) return box;
  }
  return nullptr;
}

} // namespace

// --- registry of page views -----------------------------------------------------------------

int TAEHCustomFrameSet::RegisterPageView(QObject* PageView) {
  auto* view = qobject_cast<TAEHpage*>(PageView);
  if (!view) return -1;
  PageViewRegistry.emplace_back(view);
  return static_cast<int>(PageViewRegistry.size()) - 1;
}

void TAEHCustomFrameSet::UnregisterPageView(int Index) {
  if (Index >= 0 && Index < static_cast<int>(PageViewRegistry.size()))
    PageViewRegistry[static_cast<std::size_t>(Index)] = nullptr;
}

// --- active control and focus ---------------------------------------------------------------

TAEHTextAttributes* TAEHCustomFrameSet::ActiveSelAttributes() const {
  auto* box = qobject_cast<TAEHbox*>(ActiveControl.data());
  return box && !Building ? &box->SelAttributes() : nullptr;
}

TAEHParaAttributes* TAEHCustomFrameSet::ActiveParaAttributes() const {
  auto* box = qobject_cast<TAEHbox*>(ActiveControl.data());
  return box && !Building ? &box->ParaAttributes() : nullptr;
}

void TAEHCustomFrameSet::SetActiveControl(QObject* Control) {
  auto* control = qobject_cast<QWidget*>(Control);
  if (!control) {
    ActiveControl = nullptr;
    return;
  }
  ActiveControl = control;
  if (OnSelectionChange) OnSelectionChange(this, control);
}

void TAEHCustomFrameSet::DoEditStart(QObject* Control) {
  auto* previous = qobject_cast<TAEHbox*>(ActiveControl.data());
  if (previous && previous != Control) {
    try {
      previous->ClearSelection();
    } catch (...) {
      absorbFailure("the previous box keeps its selection; the focus moves on");
    }
  }
  ActiveControl = qobject_cast<QWidget*>(Control);
  if (OnEditStart) OnEditStart(this, Control);
  // A page shown in two frames is edited in one copy at a time: each frame
  // stores its own copy, and the last stored would replace what was typed in
  // the other. When the author goes into a frame whose page another frame
  // shows with edits not stored yet, the page is stored and shown again once
  // the focus has settled: every frame then shows the page as edited, and the
  // caret stays where the author put it.
  if (!SaveOnExit() || ReadOnly) return;
  const TAEHpage* view = PageViewOf(qobject_cast<QWidget*>(Control));
  if (!view || view->NewPage || !view->StoredPage) return;
  for (TAEHpage* other : PageViews()) {
    if (other != view && other->StoredPage == view->StoredPage && other->HasEditsToStore()) {
      postPrivateMessage(this, ACM_RELOADPAGE, -1, 0);
      return;
    }
  }
}

void TAEHCustomFrameSet::DoEditStop(QObject* Control) {
  if (OnEditStop) OnEditStop(this, Control);
}

void TAEHCustomFrameSet::SetLastBox(QObject* Box) {
  if (Box == LastBox.data()) return;
  if (auto* previous = qobject_cast<TAEHbox*>(LastBox.data())) {
    try {
      previous->ClearSelection();
    } catch (...) {
      absorbFailure("the previous box keeps its selection and is forgotten");
      LastBox = nullptr;
      return;
    }
  }
  LastBox = ReadOnly ? qobject_cast<QWidget*>(Box) : nullptr;
}

void TAEHCustomFrameSet::DefocusActiveControl() {
  if (ActiveControl && ActiveControl->parentWidget() && ActiveControl->hasFocus()) ActiveControl->clearFocus();
  ActiveControl = nullptr;
}

namespace {

// A focus that did not take is tried again, this many times at most.
constexpr int RefocusAttempts = 10;

} // namespace

void TAEHCustomFrameSet::RefocusActiveControl() { RefocusAttempt(0); }

void TAEHCustomFrameSet::SettleRefocus() {
  // Each attempt handled may post the next one.
  for (int attempt = 0; attempt < RefocusAttempts; ++attempt) QCoreApplication::sendPostedEvents(this, ACM_REFOCUS);
}

void TAEHCustomFrameSet::RefocusAttempt(int Attempt) {
  auto tryAgain = [this, Attempt] {
    if (Attempt + 1 < RefocusAttempts) postPrivateMessage(this, ACM_REFOCUS, Attempt + 1, 0);
  };
  try {
    if (Building) return;
    if (!ActiveControl) ActiveControl = CurrentBox();
    QWidget* control = ActiveControl.data();
    if (!control) return;
    if (control->isHidden()) control->show();
    if (!canTakeFocus(control)) {
      if (control->focusPolicy() == Qt::NoFocus || !control->isEnabledTo(this)) return;
      // The frame set is disabled while a link is followed, which shows the
      // link's page here: its box takes the focus once the link is done,
      // or the keys would go on to whatever the focus passed to.
      if (!isEnabled()) {
        refocusWhenEnabled_ = true;
        return;
      }
      // A control of a page just shown anew may not show yet (a table's
      // cells show when their box has placed the table): it is tried again
      // once the pending messages are handled, as a focus that did not take.
      tryAgain();
      return;
    }
    LastBox = control;
    if (control->hasFocus() || NestedInFloating || NoFocus) return;
    // The focus is set once the messages pending now (the page controls
    // being made) are handled.
    if (Attempt < 2) {
      postPrivateMessage(this, ACM_REFOCUS, Attempt + 1, 0);
      return;
    }
    control->setFocus();
    if (!control->hasFocus()) tryAgain();
  } catch (...) {
    absorbFailure("the focus is left where it is");
    ActiveControl = nullptr;
  }
}

void TAEHCustomFrameSet::changeEvent(QEvent* event) {
  TAEHFramePanel::changeEvent(event);
  if (event->type() != QEvent::EnabledChange || !isEnabled() || !refocusWhenEnabled_) return;
  refocusWhenEnabled_ = false;
  RefocusActiveControl();
}

TAEHbox* TAEHCustomFrameSet::CurrentBox() const {
  if (TAEHbox* box = enclosingBox(ActiveControl.data(), this)) return box;
  if (SingleFrame && SingleFrame->Page && SingleFrame->Page->Box) return SingleFrame->Page->Box;
  for (auto it = PageViewRegistry.rbegin(); it != PageViewRegistry.rend(); ++it) {
    if (*it && (*it)->Instance && (*it)->Box) return (*it)->Box;
  }
  return nullptr;
}

TAEHbox* TAEHCustomFrameSet::MainPageBox() const {
  if (SingleFrame && SingleFrame->Page && SingleFrame->Page->Box) return SingleFrame->Page->Box;
  const ObjectRef mainRef = MakeRef(PageKind, mainPageNumber_);
  for (auto it = PageViewRegistry.rbegin(); it != PageViewRegistry.rend(); ++it) {
    if (*it && !(*it)->NewPage && (*it)->StoredRef == mainRef && (*it)->Box) return (*it)->Box;
  }
  return nullptr;
}

QWidget* TAEHCustomFrameSet::FormActiveControl() const {
  return parentFormCache_ ? parentFormCache_->focusWidget() : nullptr;
}

QList<TAEHpage*> TAEHCustomFrameSet::PageViews() const {
  QList<TAEHpage*> views;
  TAEHFramePanel::PageViews(views);
  return views;
}

void TAEHCustomFrameSet::CollectObjects(int Kind, std::vector<std::pair<std::string, TAEHoggetto*>>& List) const {
  for (TAEHpage* view : PageViews()) view->CollectObjects(Kind, &List);
}

// --- the caret path ---------------------------------------------------------------------------

namespace {

// The row and column of a table cell in its table; -1, -1 for other boxes.
std::pair<int, int> cellPlace(BoxText& box) {
  BoxText* outer = box.OuterBox();
  TAEHoggetto* table = box.CellTable;
  const DocumentObjectView* view = table ? table->View() : nullptr;
  if (!outer || !view || view->CellColumnCount() <= 0) return {-1, -1};
  const std::vector<BoxText*> cells = outer->TableCellBoxes(*table);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] == &box) {
      const int at = static_cast<int>(i);
      return {at / view->CellColumnCount(), at % view->CellColumnCount()};
    }
  }
  return {-1, -1};
}

// The object whose character stands at that place of the box; none there.
TAEHoggetto* objectAt(BoxText& box, TextPosition at) {
  const int p = at.paragraph;
  if (p < 0 || p >= static_cast<int>(box.Paragraphs.size()) || !box.Paragraphs[p] || at.character < 0) return nullptr;
  // A place past the records reads as no object.
  return box.Paragraphs[p]->ObjectAt(at.character);
}

} // namespace

void TAEHCustomFrameSet::SaveCaretPath(TPosList& List) const {
  List.clear();
  if (!ActiveControl || mainPageNumber_ < 0) return;
  QWidget* control = ActiveControl.data();
  auto* box = qobject_cast<TAEHbox*>(control);
  TPosListEl el;
  if (box && !box->IsTableOwnBox()) {
    el.Start = box->GetSelStart();
    el.End = box->GetSelEnd();
  } else {
    // An object view (or a table) stands at the place of its object in the
    // box that holds it.
    auto* view = dynamic_cast<DocumentObjectView*>(control);
    box = enclosingBox(control->parentWidget(), this);
    if (!view || !view->Object() || !box) return;
    const TAEHTextPos at = box->FindObjectPos(control->pos(), *view->Object());
    if (at.paragraph < 0) return;
    el.Start = at;
    const bool table = view->Object()->Kind() == TOggettiHel::tabellaHtml;
    el.End = table ? TextPosition(at) : TextPosition{at.paragraph, at.character + 1};
    el.ObjectView = !table;
  }
  // Outward through the tables that hold the box.
  BoxText* current = box;
  BoxText* outermost = nullptr;
  for (int depth = 0; current && depth < 64; ++depth) {
    std::tie(el.Row, el.Column) = cellPlace(*current);
    List.push_back(el);
    outermost = current;
    BoxText* outer = current->OuterBox();
    TAEHoggetto* table = current->CellTable;
    auto* tableView = table ? dynamic_cast<QWidget*>(table->View()) : nullptr;
    if (!outer || !tableView) break;
    const TAEHTextPos at = outer->FindObjectPos(tableView->pos(), *table);
    if (at.paragraph < 0) break;
    el = TPosListEl{};
    el.Start = at;
    el.End = at;
    current = outer;
  }
  // The page's box counts its paragraphs from those of the page's own text:
  // the header page's come first, and a header given or taken away on the
  // way moves them all.
  if (outermost && !List.empty()) {
    List.back().Start.paragraph -= outermost->HeaderCount;
    List.back().End.paragraph -= outermost->HeaderCount;
  }
  // A page split into frames: the frame that holds the page box.
  TAEHpage* view = PageViewOf(dynamic_cast<QWidget*>(current));
  if (SingleFrame && SingleFrame->Page.data() != view && view) {
    if (auto* frame = dynamic_cast<TAEHFrame*>(view->GetFrame())) {
      TPosListEl frameEl;
      frameEl.ElKind = TPosListEl::Frame;
      frameEl.FrameName = frame->NameText();
      List.push_back(frameEl);
    }
  }
}

void TAEHCustomFrameSet::RestoreCaretPath(TPosList& List) {
  update();
  if (List.empty()) return;
  const std::optional<QString> frameName = TakeFrameElement(List);
  TAEHFrame* frame = nullptr;
  if (SingleFrame && SingleFrame->Page) frame = SingleFrame.data();
  else if (frameName) frame = FindFrame(*frameName);
  if (!frame || !frame->Page || !frame->Page->Box || List.empty()) return;
  BoxText* box = frame->Page->Box;
  TPosListEl el = List.back();
  List.pop_back();
  el.Start.paragraph += box->HeaderCount;
  el.End.paragraph += box->HeaderCount;
  box->SetSelection(el.Start, el.End);
  int tables = 0;
  while (!List.empty()) {
    const int p = el.Start.paragraph;
    TAEHparag* paragraph = p >= 0 && p < static_cast<int>(box->Paragraphs.size()) ? box->Paragraphs[p].get() : nullptr;
    TAEHoggetto* table = paragraph ? paragraph->LeadingTable() : nullptr;
    const DocumentObjectView* tableView = table ? table->View() : nullptr;
    if (!tableView) return;
    const TPosListEl& next = List.back();
    const std::vector<BoxText*> cells = box->TableCellBoxes(*table);
    const int at = next.Row * tableView->CellColumnCount() + next.Column;
    if (next.Row < 0 || next.Column < 0 || at < 0 || at >= static_cast<int>(cells.size())) return;
    box = cells[static_cast<std::size_t>(at)];
    el = next;
    List.pop_back();
    box->SetSelection(el.Start, el.End);
    ++tables;
  }
  auto* last = dynamic_cast<TAEHbox*>(box);
  if (!last) return;
  if (el.ObjectView) {
    // The object's view had the focus: it takes it back once the page has
    // placed it (the page shown anew makes its views as it paints) and shows
    // itself selected as it was. Its character is not left selected in the
    // text, where the next key typed would replace the object: the caret
    // waits after it meanwhile.
    last->SetSelectionShown(el.End, el.End);
    SetActiveControl(last);
    if (TAEHoggetto* object = objectAt(*last, el.Start)) {
      object->FocusWhenPlaced = true;
      last->update();
      // As for a box below: the page's box places the view now, and the
      // focus the placing leaves for after the paint is given at once, so
      // that the keys typed right after go to the view and not to the
      // toolbar.
      if (!Building && !NestedInFloating && !NoFocus) {
        for (int depth = 0; depth <= tables && object->FocusWhenPlaced && frame->Page->Box->isVisible(); ++depth)
          frame->Page->Box->repaint();
        if (!object->FocusWhenPlaced) QCoreApplication::sendPostedEvents(last, QEvent::MetaCall);
      }
    }
    RefocusActiveControl();
    return;
  }
  SetActiveControl(last);
  last->SetSelectionShown(el.Start, el.End);
  // The box that had the focus went with the page shown anew, and the
  // window passed the focus on to the next control that takes it (the font
  // box of the toolbar): the box put back takes it at once, so that the keys
  // typed right after are not given to that control until the attempts
  // below are made.
  if (!Building && !NestedInFloating && !NoFocus) {
    // A cell shows once the box around it has placed its table, which that
    // box's paint does: the page's box is painted now, once for each table
    // the cell lies in.
    for (int depth = 0; depth < tables && frame->Page->Box->isVisible() && !canTakeFocus(last); ++depth)
      frame->Page->Box->repaint();
    if (canTakeFocus(last)) last->setFocus();
  }
  RefocusActiveControl();
}

KeptCaret::KeptCaret(TAEHCustomFrameSet& editor) : editor_(editor), page_(editor.MainPageNumber()) {
  editor.SaveCaretPath(path_);
}

KeptCaret::~KeptCaret() {
  if (path_.empty() || page_ < 0 || editor_.MainPageNumber() != page_) return;
  try {
    editor_.RestoreCaretPath(path_);
  } catch (...) {
    absorbFailure("the caret stays at the page's start, where showing the page put it");
  }
}

void TAEHCustomFrameSet::ShowPageAgain() {
  const int page = MainPageNumber();
  const KeptCaret caret(*this);
  SetMainPageNumber(-1);
  SetMainPageNumber(page);
}

// --- commands on the active control ------------------------------------------------------------

bool TAEHCustomFrameSet::SelectAll() {
  RefocusActiveControl();
  auto* box = qobject_cast<TAEHbox*>(ActiveControl.data());
  if (!box) return false;
  box->SelectAll();
  box->ShowSelection();
  return true;
}

bool TAEHCustomFrameSet::ClearSelection() {
  RefocusActiveControl();
  auto* box = qobject_cast<TAEHbox*>(ActiveControl.data());
  if (!box) return false;
  box->ClearSelection();
  return true;
}

void TAEHCustomFrameSet::CutToClipboard() {
  if (auto* box = qobject_cast<TAEHbox*>(ActiveControl.data())) {
    Modified = true;
    box->CutToClipboard();
    return;
  }
  if (auto* zone = qobject_cast<TMyyZona*>(ActiveControl.data())) {
    if (Wrapper) return;
    Modified = true;
    zone->CopyToClipboard();
    if (TMyyImage* picture = zone->Picture()) picture->DeleteSelectedZone();
    return;
  }
  auto* view = qobject_cast<TMyyVisual*>(ActiveControl.data());
  if (!view) return;
  auto* picture = qobject_cast<TMyyImage*>(view);
  if (picture && Wrapper) return;
  Modified = true;
  // The view copies itself as its box's selected character; that selection
  // is then deleted.
  if (TAEHbox* box = picture ? picture->ParentBox() : nullptr) {
    if (box->SelectObjectView(picture)) box->CopyToClipboard();
  } else {
    view->CopyToClipboard();
  }
  if (auto* box = qobject_cast<TAEHbox*>(ActiveControl.data())) {
    if (TAEHTextAttributes* text = box->HasSelection ? box->GetSelAttributes() : nullptr) text->DeleteSelection();
  }
}

void TAEHCustomFrameSet::CopyToClipboard() {
  if (auto* box = qobject_cast<TAEHbox*>(ActiveControl.data())) {
    box->CopyToClipboard();
  } else if (auto* zone = qobject_cast<TMyyZona*>(ActiveControl.data())) {
    if (!Wrapper) zone->CopyToClipboard();
  } else if (auto* view = qobject_cast<TMyyVisual*>(ActiveControl.data())) {
    if (!Wrapper || !qobject_cast<TMyyImage*>(view)) view->CopyToClipboard();
  }
}

void TAEHCustomFrameSet::PasteFromClipboard() {
  if (auto* box = qobject_cast<TAEHbox*>(ActiveControl.data())) {
    // What the box takes in marks the frame set as the text changes; a paste
    // that takes nothing in (a picture whose conversion is cancelled, an
    // empty clipboard) leaves it as it was.
    box->PasteFromClipboard();
  } else if (auto* zone = qobject_cast<TMyyZona*>(ActiveControl.data())) {
    // A zone pastes through its picture.
    TMyyImage* picture = zone->Picture();
    if (Wrapper || !picture) return;
    Modified = true;
    picture->PasteFromClipboard();
  } else if (auto* view = qobject_cast<TMyyVisual*>(ActiveControl.data())) {
    // Only a picture takes a paste (its picture replaced).
    if (Wrapper && qobject_cast<TMyyImage*>(view)) return;
    Modified = true;
    view->PasteFromClipboard();
  }
}

void TAEHCustomFrameSet::CaretToPageStart() {
  TAEHpage* view = PageViewOf(CurrentBox());
  if (view && view->Box) view->Box->FocusAtStart();
}

// --- search --------------------------------------------------------------------------------------

bool TAEHCustomFrameSet::SearchIn(TAEHbox* Box, const QString& Text, bool afterSelection) {
  TAEHpage* view = Box ? dynamic_cast<TAEHpage*>(Box->PageView()) : nullptr;
  if (!view) return false;
  view->BeginSearch();
  if (afterSelection) {
    TAEHbox* from = Box;
    if (searchBox_ && searchBox_ != Box && ActiveControl == activeAtSearch_ && PageViewOf(searchBox_) == view)
      from = searchBox_;
    const TextPosition end = from->GetSelEnd();
    view->SetWalkStart(from, end, end);
    if (from != Box) from->ClearSelection();
  }
  Box->ClearSelection();
  const bool found = view->FindNextText(Text);
  searchBox_ = found ? view->WalkBox.data() : nullptr;
  activeAtSearch_ = ActiveControl;
  return found;
}

bool TAEHCustomFrameSet::FindText(const QString& Text) { return SearchIn(CurrentBox(), Text, false); }

bool TAEHCustomFrameSet::FindTextInMainPage(const QString& Text) { return SearchIn(MainPageBox(), Text, false); }

TAEHbox* TAEHCustomFrameSet::SearchBox() const { return searchBox_.data(); }

bool TAEHCustomFrameSet::FindNext(const QString& Text) {
  if (Text.isEmpty()) return false;
  return SearchIn(CurrentBox(), Text, true);
}

// --- scrolling ----------------------------------------------------------------------------------

void TAEHCustomFrameSet::ScrollPageView(TAEHpage* view, int dx, int dy) {
  if (!view) return;
  if (dx) view->SetHorzPosition(view->HorzPosition() + dx);
  if (dy) view->SetVertPosition(view->VertPosition() + dy);
}

bool TAEHCustomFrameSet::TabFromPressedBox(const QKeyEvent& Key) {
  if (Key.key() != Qt::Key_Tab || (Key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
    return false;
  auto* box = qobject_cast<TAEHbox*>(LastBox.data());
  if (!ReadOnly || !box || !hasFocus()) return false;
  // The frame set was made before the window's toolbars and the page's
  // controls after them: its own place in the focus chain would skip the
  // page's fields.
  for (QWidget* w = box->nextInFocusChain(); w && w != box; w = w->nextInFocusChain()) {
    if (w == this || !(w->focusPolicy() & Qt::TabFocus) || !canTakeFocus(w) || w->window() != window()) continue;
    w->setFocus(Qt::TabFocusReason);
    return true;
  }
  return false;
}

void TAEHCustomFrameSet::keyPressEvent(QKeyEvent* event) {
  auto* box = qobject_cast<TAEHbox*>(LastBox.data());
  // A press in a read-only box hands the focus on to the frame set, which
  // takes the box's keys from then on: Ctrl+C copies what the mouse selected
  // there, also in a window that has no copy command of its own.
  const bool ctrlC = event->key() == Qt::Key_C && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
  if (box && ReadOnly && ctrlC) {
    box->CopyToClipboard();
    event->accept();
    return;
  }
  TAEHpage* view = box ? dynamic_cast<TAEHpage*>(box->PageView()) : nullptr;
  if (!view) {
    TAEHFramePanel::keyPressEvent(event);
    return;
  }
  const int page = std::max(view->ClientHeight() - 20, 10);
  switch (event->key()) {
    case Qt::Key_PageUp: ScrollPageView(view, 0, -page); break;
    case Qt::Key_PageDown: ScrollPageView(view, 0, page); break;
    case Qt::Key_Up: ScrollPageView(view, 0, -20); break;
    case Qt::Key_Down: ScrollPageView(view, 0, 20); break;
    case Qt::Key_Left: ScrollPageView(view, -20, 0); break;
    case Qt::Key_Right: ScrollPageView(view, 20, 0); break;
    default: TAEHFramePanel::keyPressEvent(event); return;
  }
  event->accept();
}

void TAEHCustomFrameSet::wheelEvent(QWheelEvent* event) {
  // The page of the current box scrolls as under the wheel itself.
  TAEHbox* box = CurrentBox();
  if (auto* view = box ? dynamic_cast<TAEHpage*>(box->PageView()) : nullptr)
    view->ScrollByWheel(event->angleDelta(), event->pixelDelta());
  event->accept();
}

// --- event helpers -------------------------------------------------------------------------------

void TAEHCustomFrameSet::DoRulerPosChanged(QObject* Obj) {
  if (OnRulerPosChanged) OnRulerPosChanged(this, Obj);
}

void TAEHCustomFrameSet::DoCaretMoved(QObject* Box) {
  if (OnCaretMove) OnCaretMove(this, Box);
}

void TAEHCustomFrameSet::DoAddStyle() {
  if (OnAddStyle) OnAddStyle(this);
}

void TAEHCustomFrameSet::DoProperties(QObject* Object) {
  if (OnProperties) OnProperties(this, Object);
}

void TAEHCustomFrameSet::DoDropFile(const QStringList& List, QObject* Box) {
  if (OnDropFile) OnDropFile(this, List, Box);
}

void TAEHCustomFrameSet::DoImageFromClip(QObject* Control, TAEHoggetto*& Object) {
  if (!Wrapper && OnImageFromClip) OnImageFromClip(this, Control, Object);
}

QString TAEHCustomFrameSet::GetHint(TAEHoggetto* Object) { return ControlHint(this, Object); }

QString TAEHCustomFrameSet::ControlHint(QObject* Control, TAEHoggetto* Object) {
  QString hint;
  if (OnGetHint) OnGetHint(Control, Object, hint);
  return hint;
}

// --- what the text boxes ask of the frame set ------------------------------------------------------

QMenu* TAEHCustomFrameSet::FrameSetMenu(BoxMenu Menu) const {
  switch (Menu) {
    case BoxMenu::Inactive: return PopupInactive;
    case BoxMenu::SpecLink: return PopupSpecLink;
    case BoxMenu::GenLink: return PopupGenLink;
    case BoxMenu::Spell: return PopupSpell;
    case BoxMenu::Drag: return DragPopup;
  }
  return nullptr;
}

void TAEHCustomFrameSet::SetCurrentLink(TAEHoggetto* Link, QObject* Keeper) {
  currentLink_ = Link ? objectParam(Link, Keeper) : MessageParam();
}

TAEHoggetto* TAEHCustomFrameSet::CurrentLinkObject() const { return currentLink_.object(); }

void TAEHCustomFrameSet::FrameSetClick() {
  if (OnClick) OnClick(this);
}

void TAEHCustomFrameSet::FocusFrameSet() { setFocus(Qt::MouseFocusReason); }

std::unique_ptr<TAEHoggetto> TAEHCustomFrameSet::ImageFromClip(QObject* Box) {
  TAEHoggetto* made = nullptr;
  DoImageFromClip(Box, made);
  if (!made) return nullptr;
  if (!made->Registered()) return std::unique_ptr<TAEHoggetto>(made);
  // An object of the document stays there: the text gets a copy of it.
  QByteArray bytes;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    made->SaveToStream(out);
  }
  auto copy = std::make_unique<TAEHoggetto>();
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  if (!copy->LoadFromStream(in)) return nullptr;
  copy->SetDocument(made->Document());
  return copy;
}
