// The page view: loading, storing, dropping and clearing its page, its modes,
// the registration lists, the free-placed objects, anchors, scrolling and the
// background spelling timer. The search is in page_view_search.cpp.

#include "editor/widgets/frames/page_view.h"

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/free_objects.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/frames/page_background.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "editor/widgets/spelling/spell_thread.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "foundation/widgets/row_band_painting.h"
#include "platform/code_page.h"

#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace {

template <typename T>
void addOnce(std::vector<T>& list, const T& item) {
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <typename T>
void removeFrom(std::vector<T>& list, const T& item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) list.erase(found);
}

// The anchor number of an anchor marker's object.
int anchorNumberOf(const PageMarkerView* marker) {
  const TAEHoggetto* object = marker ? marker->MarkerObject() : nullptr;
  return object ? object->Record().i32(rec::shortobj::Number) : -1;
}

} // namespace

TAEHpage::TAEHpage(QWidget* Owner) : QScrollArea(Owner) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  horizontalScrollBar()->setSingleStep(10);
  verticalScrollBar()->setSingleStep(10);
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setTracking(true);
  // A page's bars are as tall as its frame: painted whole, each of them waited
  // on Qt's thread pool several times a paint.
  paintScrollBarsInBands(*this);
  setWidgetResizable(false);
  setFrameShape(QFrame::NoFrame);
  SpellTimer = new QTimer(this);
  SpellTimer->setInterval(2000);
  connect(SpellTimer, &QTimer::timeout, this, [this] { spellTimerFired(); });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { barAction(action); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { barAction(action); });
  updateErasing();
}

// The page goes while the view is whole: the box and the object views tell
// the view as they go.
TAEHpage::~TAEHpage() {
  try {
    ClearPage();
  } catch (...) {
    absorbFailure("a page view that goes lets go of its page; a destructor may not throw");
  }
  delete takeWidget();
  if (RegistryIndex >= 0) {
    if (FrameSetPages* frameSet = GetFrameSet()) frameSet->UnregisterPageView(RegistryIndex);
  }
}

FrameSetServices* TAEHpage::GetFrameSet() {
  if (FrameSetCache) return FrameSetCache;
  PageFrame* frame = GetFrame();
  return frame ? frame->FrameSetOfFrame() : nullptr;
}

PageFrame* TAEHpage::GetFrame() const {
  QWidget* inner = parentWidget();
  return inner ? dynamic_cast<PageFrame*>(inner->parentWidget()) : nullptr;
}

// --- page lifecycle ---------------------------------------------------------------------

TAEHtesto* TAEHpage::LoadPage(TAEHtesto* Page) {
  StopSpellingAndWait();
  FrameSetServices* frameSet = GetFrameSet();
  if (frameSet && RegistryIndex < 0) RegistryIndex = frameSet->RegisterPageView(this);
  releasePage();
  TAEHset* document = frameSet ? frameSet->FrameSetDocument() : nullptr;
  TAEHtesto* result = nullptr;
  if (Page && Page->Registered()) {
    LoadingPage = Page;
    ownedInstance_ = Page->NewTesto(0, nullptr, frameSet ? frameSet->FrameSetObject() : nullptr);
    LoadingPage = nullptr;
  }
  if (ownedInstance_) {
    StoredPage = Page;
    StoredRef = Page->GetRef();
    NewPage = false;
    result = Page;
  } else {
    auto page = std::make_unique<TAEHtesto>();
    if (Page) {
      // A page object the document does not hold is shown as a copy: the
      // view owns only what it was handed over.
      page->Assign(*Page);
    } else {
      page->SetKind(TOggettiHel::testoHtml);
      page->SetDocument(document);
      page->Clear();
      page->InitDefaults();
    }
    ownedInstance_ = std::move(page);
    StoredPage = nullptr;
    NewPage = true;
    result = Page ? Page : ownedInstance_.get();
  }
  Instance = ownedInstance_.get();
  afterLoad();
  rememberLoadedPage();
  return result;
}

TAEHtesto* TAEHpage::LoadPage(std::unique_ptr<TAEHtesto> Page) {
  if (!Page || Page->Registered()) return LoadPage(Page.release());
  StopSpellingAndWait();
  FrameSetPages* frameSet = GetFrameSet();
  if (frameSet && RegistryIndex < 0) RegistryIndex = frameSet->RegisterPageView(this);
  releasePage();
  ownedInstance_ = std::move(Page);
  Instance = ownedInstance_.get();
  StoredPage = nullptr;
  NewPage = true;
  afterLoad();
  rememberLoadedPage();
  return Instance;
}

void TAEHpage::afterLoad() {
  Box = dynamic_cast<TAEHbox*>(Instance ? Instance->CreateVisual(this) : nullptr);
  if (Box) {
    Box->PopupMenu = PopupMenu;
    ShowFreeObjects();
    Box->CaretToStart();
    applyRanges();
  }
  FrameSetServices* frameSet = GetFrameSet();
  if (frameSet && frameSet->FrameSetActivePreview()) {
    // The launch objects of a page start when the page is shown.
    for (PageMarkerView* marker : std::vector<PageMarkerView*>(Launchers)) {
      if (TAEHoggetto* object = marker ? marker->MarkerObject() : nullptr) frameSet->PostLink(this, object, this);
    }
  }
  ScheduleSpelling(false);
  delete Background.data();
  Background = nullptr;
  updateErasing();
}

void TAEHpage::StorePage() {
  StopSpellingAndWait();
  if (StoredOnce) return;
  StoredOnce = true;
  int index = -1;
  FrameSetServices* frameSet = GetFrameSet();
  if (StoredPage) {
    // The stored page is looked at only while the document still holds it:
    // a page replaced meanwhile keeps its replacement, and the edits of a page
    // the document no longer has become a new page.
    const TAEHtesto* live = liveInstance();
    TAEHset* document = live ? live->Document() : Document();
    TAEHoggetto* current = document ? aeh::ObjectAt(*document, PageKind, RefIndex(StoredRef)) : nullptr;
    if (current && current != StoredPage) {
      StoredPage = nullptr;
      return;
    }
    // The commit clears the page it replaces only when it stores: an
    // instance that must not be stored (a page its password keeps closed)
    // leaves the page whole.
    if (current) index = StoredPage->Index();
  }
  if (ownedInstance_) {
    // The reader raises the stamp for the page view's own changes only.
    const bool raiseStamp = Modified || (!IsReaderRole() && frameSet && frameSet->FrameSetModified());
    // A page shown and left as it was is not stored again: storing it would
    // file its objects anew and call the document changed. The view keeps the
    // instance, and lets it go with the page.
    // Nor is a page shown as it was here while another frame shows it edited:
    // committed first, it would keep the other frame from storing the edits.
    if (index >= 0 && unchangedSinceLoad() && (!raiseStamp || (!Modified && editedInAnotherView()))) {
      StoredPage = nullptr;
      return;
    }
    TAEHset* document = ownedInstance_->Document();
    const bool stored = TAEHoggetto::CommitPage(ownedInstance_, index, raiseStamp);
    if (stored) {
      committedTo_ = document;
      committedIndex_ = Instance->Index();
    } else if (!ownedInstance_) {
      // The document could not file the page and freed it with its box.
      Instance = nullptr;
    }
  }
  if (Modified && frameSet && !IsReaderRole()) frameSet->SetFrameSetModified(true);
  StoredPage = nullptr;
}

bool TAEHpage::HasEditsToStore() {
  if (StoredOnce || !StoredPage || !ownedInstance_) return false;
  return Modified || (loaded_.known && !unchangedSinceLoad());
}

bool TAEHpage::editedInAnotherView() {
  FrameSetServices* frameSet = GetFrameSet();
  QObject* owner = frameSet ? frameSet->FrameSetObject() : nullptr;
  if (!owner) return false;
  const QList<TAEHpage*> views = owner->findChildren<TAEHpage*>();
  return std::any_of(views.begin(), views.end(), [this](TAEHpage* view) {
    return view != this && view->StoredPage == StoredPage && view->HasEditsToStore();
  });
}

void TAEHpage::rememberLoadedPage() {
  loaded_ = LoadedPage{};
  const TAEHtesto* instance = ownedInstance_.get();
  if (!StoredPage || !instance || !Box || instance->IsReadOnlyInstance()) return;
  // A frame set that drops its pages never asks.
  if (const FrameSetServices* frameSet = GetFrameSet(); frameSet && !frameSet->FrameSetStoresPages()) return;
  loaded_.text = Box->TextAsStored();
  loaded_.record = instance->Record();
  for (const auto& object : instance->LocalObjects()) {
    if (object) loaded_.objects.push_back(object->Record());
  }
  for (const TAEHoggetto* copy : instance->EmbeddedCopies()) {
    if (copy) loaded_.objects.push_back(copy->Record());
  }
  loaded_.known = true;
}

bool TAEHpage::unchangedSinceLoad() {
  if (!loaded_.known || !Box || !ownedInstance_ || Instance != ownedInstance_.get()) return false;
  const TAEHtesto& instance = *ownedInstance_;
  if (Box->TextAsStored() != loaded_.text || !(instance.Record() == loaded_.record)) return false;
  std::size_t at = 0;
  auto same = [&](const TAEHoggetto* object) {
    if (!object) return true;
    return at < loaded_.objects.size() && object->Record() == loaded_.objects[at++];
  };
  for (const auto& object : instance.LocalObjects()) {
    if (!same(object.get())) return false;
  }
  for (const TAEHoggetto* copy : instance.EmbeddedCopies()) {
    if (!same(copy)) return false;
  }
  return at == loaded_.objects.size();
}

void TAEHpage::DropPage() {
  StopSpelling();
  StoredPage = nullptr;
}

void TAEHpage::ClearPage() {
  StopSpellingAndWait();
  releasePage();
  // Undo steps find their controls through the page views: what they name
  // is gone now. No step names the page views of a floating frame's frame
  // set, which closes its page whenever the frame is refreshed, nor those of
  // a dialog's preview of the document being edited.
  if (FrameSetServices* frameSet = GetFrameSet(); frameSet && !frameSet->FrameSetNamesNoUndoSteps()) {
    if (TAEHset* document = frameSet->FrameSetDocument()) aeh::UndoList(*document).Clear();
  }
  StoredPage = nullptr;
  updateErasing();
}

TAEHtesto* TAEHpage::liveInstance() const {
  if (ownedInstance_) return ownedInstance_.get();
  if (!Instance || !committedTo_) return nullptr;
  // Compared, never followed, until the document is known to hold it.
  return aeh::ObjectAt(*committedTo_, PageKind, committedIndex_) == Instance ? Instance : nullptr;
}

void TAEHpage::releasePage() {
  TAEHtesto* live = liveInstance();
  if (!live) {
    // The document let go of the committed page, and with it of its box and
    // the objects it held.
    FreeObjects.clear();
    HeaderFooterObjects.clear();
  }
  FreeObjectViews();
  Walk.Free();
  WalkBox = nullptr;
  if (TAEHbox* box = Box) {
    if (live && live->View() == box) {
      live->FreeView();
    } else {
      delete box;
    }
  }
  Box = nullptr;
  if (live && live->Registered()) {
    live->FreeHeaderFooter();
    live->FreeCopyViews();
  }
  ownedInstance_.reset();
  Instance = nullptr;
  committedTo_ = nullptr;
  committedIndex_ = -1;
  freeObjectBox_ = nullptr;
}

void TAEHpage::ShowBackground(TAEHoggetto* Page) {
  delete Background.data();
  Background = nullptr;
  if (!Page) return;
  auto* background = new TAEHsfondo(viewport());
  background->setGeometry(viewport()->rect());
  background->Picture = Page->AuxObject();
  background->Color = Page->Record().i32(rec::page::BackgroundColor);
  background->show();
  background->update();
  Background = background;
}

void TAEHpage::updateErasing() {
  // Only a stored page erases the view's background; otherwise what lies
  // behind (or the placeholder) shows until the page's box covers it.
  viewport()->setAutoFillBackground(StoredPage != nullptr);
}

// --- modes ----------------------------------------------------------------------------------

void TAEHpage::SetReadOnly(bool Value) {
  if (Value == ReadOnly) return;
  ReadOnly = Value;
  if (Box) Box->SetReadOnly(Value);
  applyScrollMode();
}

void TAEHpage::SetAnimated(bool Value) {
  if (Value == Animated) return;
  Animated = Value;
  if (Box) Box->SetAnimated(Value);
}

void TAEHpage::SetShowFramesOnly(bool Value) {
  FramesOnly = Value;
  if (Value) {
    setFrameShape(QFrame::NoFrame);
    vertRange_ = 0;
    SetReadOnly(true);
    applyRanges();
  }
  viewport()->update();
}

void TAEHpage::SetScrollMode(int Mode) {
  const auto mode = static_cast<std::uint8_t>(std::clamp(Mode, 0, 255));
  if (mode == ScrollMode) return;
  ScrollMode = mode;
  applyScrollMode();
}

void TAEHpage::applyScrollMode() {
  // A shown bar appears when the page is larger than the view in its
  // direction, as a desktop program's scroll bars do.
  Qt::ScrollBarPolicy policy = Qt::ScrollBarAsNeeded;
  if (ReadOnly) {
    if (ScrollMode > 3) return;
    if (ScrollMode <= 1) policy = Qt::ScrollBarAlwaysOff;
  }
  setHorizontalScrollBarPolicy(policy);
  setVerticalScrollBarPolicy(policy);
}

void TAEHpage::SetBorderSingle(bool Single) {
  setFrameShape(Single ? QFrame::Box : QFrame::NoFrame);
  setLineWidth(1);
}

// --- registration ---------------------------------------------------------------------------

void TAEHpage::AddAnchor(PageMarkerView* Marker) { addOnce(Anchors, Marker); }
void TAEHpage::RemoveAnchor(PageMarkerView* Marker) { removeFrom(Anchors, Marker); }
void TAEHpage::AddLauncher(PageMarkerView* Marker) { addOnce(Launchers, Marker); }
void TAEHpage::RemoveLauncher(PageMarkerView* Marker) { removeFrom(Launchers, Marker); }

void TAEHpage::AddNestedFrameSet(QObject* FrameSet) {
  if (!FrameSet) return;
  for (const QPointer<QObject>& entry : NestedFrameSets) {
    if (entry == FrameSet) return;
  }
  NestedFrameSets.emplace_back(FrameSet);
}

void TAEHpage::RemoveNestedFrameSet(QObject* FrameSet) {
  const auto found = std::find_if(NestedFrameSets.begin(), NestedFrameSets.end(),
                                  [FrameSet](const QPointer<QObject>& entry) { return entry == FrameSet; });
  if (found != NestedFrameSets.end()) NestedFrameSets.erase(found);
}

void TAEHpage::AddFreeObject(TAEHoggetto* Object) { addOnce(FreeObjects, Object); }
void TAEHpage::RemoveFreeObject(TAEHoggetto* Object) { removeFrom(FreeObjects, Object); }
void TAEHpage::AddHeaderFooterObject(TAEHoggetto* Object) { addOnce(HeaderFooterObjects, Object); }

void TAEHpage::BringFreeObjectToFront(TAEHoggetto* Object) {
  const auto found = std::find(FreeObjects.begin(), FreeObjects.end(), Object);
  if (found != FreeObjects.end()) std::rotate(found, found + 1, FreeObjects.end());
}

void TAEHpage::SendFreeObjectToBack(TAEHoggetto* Object) {
  const auto found = std::find(FreeObjects.begin(), FreeObjects.end(), Object);
  if (found != FreeObjects.end()) std::rotate(FreeObjects.begin(), found, found + 1);
}

TAEHbox* TAEHpage::PageBox() const { return Box; }

std::unique_ptr<TMyyVisual> TAEHpage::MakeFloatingView() { return std::make_unique<TMyyFloating>(); }

// --- queries --------------------------------------------------------------------------------

int TAEHpage::NextAnchorNumber() const {
  if (Anchors.empty()) return 0;
  int highest = anchorNumberOf(Anchors.front());
  for (const PageMarkerView* marker : Anchors) highest = std::max(highest, anchorNumberOf(marker));
  return highest + 1;
}

bool TAEHpage::HasAnchors() const { return !Anchors.empty(); }

void TAEHpage::CollectObjects(int Kind, ObjectListing* List) const {
  if (!List || !Box) return;
  ObjectListing names;
  Box->CollectElementNames(names);
  std::string prefix;
  if (PageFrame* frame = GetFrame(); frame && !frame->IsRootFrame()) {
    const TAEHset* document = Document();
    const int codePage = document ? aeh::TextCodePage(*document) : platform::DefaultCodePage;
    prefix = platform::fromUnicode(frame->FrameName(), codePage) + ".";
  }
  for (const auto& [name, object] : names) {
    if (object && object->KindByte() == Kind) List->emplace_back(prefix + name, object);
  }
}

PageFrame* TAEHpage::FindNestedFrame(const QString& Name) {
  for (const QPointer<QObject>& entry : std::vector<QPointer<QObject>>(NestedFrameSets)) {
    auto* frameSet = dynamic_cast<FrameSetServices*>(entry.data());
    if (PageFrame* frame = frameSet ? frameSet->FindFrame(Name) : nullptr) return frame;
  }
  return nullptr;
}

void TAEHpage::RefreshNestedFrameSets() {
  for (const QPointer<QObject>& entry : NestedFrameSets) {
    if (auto* widget = qobject_cast<QWidget*>(entry.data())) widget->update();
  }
}

bool TAEHpage::GotoAnchor(int Number) {
  if (Number < 0) return false;
  for (PageMarkerView* marker : std::vector<PageMarkerView*>(Anchors)) {
    if (anchorNumberOf(marker) != Number) continue;
    QWidget* view = marker->MarkerWidget();
    auto* box = view ? qobject_cast<TAEHbox*>(view->parentWidget()) : nullptr;
    const TAEHoggetto* object = marker->MarkerObject();
    const TAEHTextPos at = box && object ? box->FindObjectPos(view->pos(), *object) : TAEHTextPos{{-1, -1}};
    if (box && at.paragraph >= 0) {
      box->SetSelectionShown(at, {at.paragraph, at.character + 1});
      box->RepaintInAncestors();
      if (box->CanFocus()) box->SetFocus();
      box->RefreshCaret();
      if (ReadOnly) {
        box->Caret.ScrollToTop();
      } else if (FrameSetFocus* frameSet = GetFrameSet()) {
        frameSet->SetActiveControl(box);
      }
    }
    return true;
  }
  if (!ReadOnly) MsgWarning(QStringLiteral("Ancora non trovata: a") + QString::number(Number));
  return false;
}

// --- free-placed objects ------------------------------------------------------------------------

void TAEHpage::ReadFreeObjects(QBuffer& Stream, BoxText& Box) {
  freeObjectBox_ = dynamic_cast<QWidget*>(&Box);
  ReadFreeObjectParagraphs(Stream, Box, FreeObjects);
}

void TAEHpage::WriteFreeObjects(QIODevice& Stream) { WriteFreeObjectParagraphs(Stream, FreeObjects); }

int TAEHpage::FreeObjectOrder(const TAEHoggetto* object) const {
  const auto found = std::find(FreeObjects.begin(), FreeObjects.end(), object);
  return found == FreeObjects.end() ? -1 : static_cast<int>(found - FreeObjects.begin());
}

void TAEHpage::PutFreeObjectBack(TAEHoggetto& object, int order) {
  if (FreeObjectOrder(&object) >= 0) return;
  const int at = std::clamp(order, 0, static_cast<int>(FreeObjects.size()));
  FreeObjects.insert(FreeObjects.begin() + at, &object);
  auto* view = dynamic_cast<QWidget*>(object.View());
  if (!view) return;
  QWidget* box = freeObjectBox_ ? freeObjectBox_.data() : Box.data();
  if (box && view->parentWidget() != box) view->setParent(box);
  if (auto* visual = qobject_cast<TMyyVisual*>(view)) visual->Refresh();
  // Its place in the stacking order: under the view of the object after it.
  const std::size_t next = static_cast<std::size_t>(at) + 1;
  QWidget* above = next < FreeObjects.size() ? dynamic_cast<QWidget*>(FreeObjects[next]->View()) : nullptr;
  if (above && above->parentWidget() == view->parentWidget()) {
    view->stackUnder(above);
  } else {
    view->raise();
  }
  view->show();
}

void TAEHpage::ShowFreeObjects() {
  for (const std::vector<TAEHoggetto*>* list : {&FreeObjects, &HeaderFooterObjects}) {
    for (TAEHoggetto* object : *list) {
      auto* view = object ? dynamic_cast<QWidget*>(object->View()) : nullptr;
      if (!view) continue;
      if (freeObjectBox_ && view->parentWidget() != freeObjectBox_) view->setParent(freeObjectBox_);
      view->show();
      view->update();
    }
  }
}

void TAEHpage::RefreshFreePictures() {
  for (const std::vector<TAEHoggetto*>* list : {&FreeObjects, &HeaderFooterObjects}) {
    for (TAEHoggetto* object : std::vector<TAEHoggetto*>(*list)) {
      if (!object || object->Kind() != TOggettiHel::immagineNew) continue;
      auto* view = dynamic_cast<TMyyVisual*>(object->View());
      if (!view) continue;
      view->Refresh();
      view->update();
    }
  }
}

void TAEHpage::FreeObjectViews() {
  for (std::vector<TAEHoggetto*>* list : {&FreeObjects, &HeaderFooterObjects}) {
    for (TAEHoggetto* object : *list) {
      if (object) object->FreeView();
    }
    list->clear();
  }
}

// --- background spelling ------------------------------------------------------------------------

void TAEHpage::ScheduleSpelling(bool Recheck) {
  // The reader has no background spelling: its pages never arm the timer.
  if (IsReaderRole()) return;
  // A recheck still owed is not turned into a plain pass by a start asked for
  // meanwhile (the box taking the focus back from the spelling dialog, a key
  // typed): the words it was to unmark would keep their marks.
  if (Recheck) spellRecheckOwed_ = true;
  SpellTimerTag = (spellRecheckOwed_ ? 1 : 0) & 0x7F;
  SpellTimer->start();
}

void TAEHpage::RecheckSpelling() { ScheduleSpelling(true); }

void TAEHpage::StopSpelling() {
  SpellTimer->stop();
  SpellTimerTag = -1;
  // The task stops at once: its end step runs now and forgets it.
  if (QPointer<TQoSpellThread> thread = SpellThread) {
    SpellThread = nullptr;
    thread->Terminate();
  }
}

// The task runs on the GUI thread and stops at once, so nothing is left to
// wait for.
void TAEHpage::StopSpellingAndWait() {
  StopSpelling();
  SpellThreadDone = false;
}

void TAEHpage::spellTimerFired() {
  SpellTimer->stop();
  if (SpellTimerTag >= 0) startSpelling(SpellTimerTag != 0);
}

void TAEHpage::startSpelling(bool recheck) {
  if (!Box) return;
  StopSpelling();
  FrameSetServices* frameSet = GetFrameSet();
  if (!frameSet || !frameSet->FrameSetAutoSpellCheck() || frameSet->FrameSetReadOnly()) return;
  auto* checker = qobject_cast<TQoSpellChecker*>(frameSet->FrameSetSpellChecker());
  // A checker still reading its dictionary spells the pages shown once it is
  // open (TAEHCustomFrameSet::SpellShownPages).
  if (!checker || checker->Opening() || !checker->Active()) return;
  auto info = std::make_unique<TParInfoForThread>();
  info->Walk.Start(*Box);
  info->RootBox = Box.data();
  info->Recheck = recheck ? 1 : 0;
  SpellThreadDone = false;
  SpellThread = new TQoSpellThread(
      checker, std::move(info), [this](TQoSpellThread* thread, TParInfoForThread& par) { spellEnded(thread, par); },
      [this](TQoSpellThread*, TParInfoForThread& par) { spellParagraphDone(par); },
      [this](QObject*, int, TParInfoForThread& par, int length, int start) { spellError(start, length, par); },
      [this](TQoSpellThread* thread, QString& text, TParInfoForThread& par) { spellNextText(thread, text, par); },
      this);
}

int TAEHpage::spellCodePage() const {
  const TAEHset* document = Document();
  return document ? aeh::TextCodePage(*document) : platform::DefaultCodePage;
}

void TAEHpage::spellNextText(TQoSpellThread* thread, QString& text, TParInfoForThread& info) {
  text.clear();
  FrameSetSettings* frameSet = GetFrameSet();
  if (frameSet && frameSet->SpellMarksOff()) {
    thread->Terminate();
    return;
  }
  std::string bytes;
  WalkStep step;
  info.Paragraph = nullptr;
  info.ParagraphBox = nullptr;
  if (!info.Walk.NextSpellingText(info.Recheck != 0, bytes, step)) {
    if (info.Recheck != 0) spellRecheckOwed_ = false;
    return;
  }
  info.ParagraphIndex = step.Index;
  info.Paragraph = step.Paragraph;
  info.ParagraphBox = step.Box;
  text = SpellingTextOf(*step.Paragraph, spellCodePage());
}

void TAEHpage::spellError(int start, int length, TParInfoForThread& info) {
  if (info.Paragraph) MarkMisspelling(*info.Paragraph, start, length);
}

void TAEHpage::spellParagraphDone(TParInfoForThread& info) {
  TAEHparag* paragraph = info.Paragraph;
  BoxText* box = info.ParagraphBox;
  if (!paragraph || !box || paragraph->Text == " ") return;
  const int index = info.ParagraphIndex;
  box->InvalidateRange(box->Resolved({index, 0}),
                       box->Resolved({index, static_cast<int>(paragraph->Text.size())}), true);
}

void TAEHpage::spellEnded(TQoSpellThread* thread, TParInfoForThread& info) {
  info.Walk.Free();
  info.Paragraph = nullptr;
  info.ParagraphBox = nullptr;
  SpellThreadDone = true;
  if (SpellThread == thread) SpellThread = nullptr;
  thread->deleteLater();
}

// --- BoxHost ------------------------------------------------------------------------------------

TAEHset* TAEHpage::Document() const {
  FrameSetPages* frameSet = const_cast<TAEHpage*>(this)->GetFrameSet();
  TAEHset* document = frameSet ? frameSet->FrameSetDocument() : nullptr;
  if (document) return document;
  const TAEHtesto* live = liveInstance();
  return live ? live->Document() : nullptr;
}

int TAEHpage::ClientWidth() const { return viewport()->width(); }
int TAEHpage::ClientHeight() const { return viewport()->height(); }
// A bar that is not needed is hidden and its room given to the viewport, so
// a short text has no room of a bar to cover.
int TAEHpage::ScrollBarWidth() const { return 0; }
int TAEHpage::HorzPosition() const { return horizontalScrollBar()->value(); }
int TAEHpage::VertPosition() const { return verticalScrollBar()->value(); }
int TAEHpage::HorzRange() const { return widget() ? widget()->width() : horzRange_; }
int TAEHpage::VertRange() const { return widget() ? widget()->height() : vertRange_; }
void TAEHpage::SetHorzPosition(int position) { horizontalScrollBar()->setValue(position); }
void TAEHpage::SetVertPosition(int position) { verticalScrollBar()->setValue(position); }

void TAEHpage::SetHorzRange(int range) {
  horzRange_ = range;
  if (QWidget* content = widget()) content->resize(std::max(range, ClientWidth()), content->height());
}

void TAEHpage::SetVertRange(int range) {
  vertRange_ = range;
  if (QWidget* content = widget()) content->resize(content->width(), std::max(range, ClientHeight()));
}

void TAEHpage::applyRanges() {
  QWidget* content = widget();
  if (!content) return;
  content->resize(std::max(content->width(), ClientWidth()), std::max(content->height(), ClientHeight()));
}

void TAEHpage::InvalidateRect(const QRect& rect, bool throughParents) {
  (void)throughParents;
  if (Box) Box->update(rect);
}

void TAEHpage::SetFrameSetModified(bool modified) {
  if (FrameSetNotifications* frameSet = GetFrameSet()) frameSet->SetFrameSetModified(modified);
}

void TAEHpage::SetActiveControl() {
  if (FrameSetFocus* frameSet = GetFrameSet()) frameSet->SetActiveControl(Box);
}

void TAEHpage::RulerPosChanged() {
  if (FrameSetNotifications* frameSet = GetFrameSet()) frameSet->DoRulerPosChanged(Box);
}

bool TAEHpage::AutoEngQuote() const {
  FrameSetSettings* frameSet = const_cast<TAEHpage*>(this)->GetFrameSet();
  return frameSet && frameSet->FrameSetAutoEngQuote();
}

bool TAEHpage::WrapperMode() const {
  FrameSetSettings* frameSet = const_cast<TAEHpage*>(this)->GetFrameSet();
  return frameSet && frameSet->FrameSetWrapper();
}

const TextConverters* TAEHpage::Converters() const {
  FrameSetSettings* frameSet = const_cast<TAEHpage*>(this)->GetFrameSet();
  return frameSet ? frameSet->FrameSetConverters() : nullptr;
}

void TAEHpage::StylesAdded() {
  if (FrameSetNotifications* frameSet = GetFrameSet()) frameSet->FrameSetStylesAdded();
}

TAEHoggetto* TAEHpage::ViewObjectByIndex(int index) { return ::ViewObjectByIndex(ControlIndex, index); }

// --- events -------------------------------------------------------------------------------------

void TAEHpage::Click() {
  if (!FramesOnly) return;
  if (FrameSetLinks* frameSet = GetFrameSet()) frameSet->SelectFrame(GetFrame());
}

void TAEHpage::resizeEvent(QResizeEvent* event) { QScrollArea::resizeEvent(event); }

bool TAEHpage::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize: {
      const auto* resize = static_cast<QResizeEvent*>(event);
      const int vertical = VertPosition();
      const bool heightOnly = resize->oldSize().width() == resize->size().width() && resize->oldSize().isValid();
      const bool handled = QScrollArea::viewportEvent(event);
      // The box is aligned to the client area: it takes the new client size
      // (and grows to its text); so does the placeholder.
      if (Box) Box->SetBounds(0, 0, ClientWidth(), ClientHeight());
      if (Background) Background->setGeometry(viewport()->rect());
      // Every object view of the page hears of the new size.
      for (int i = 0; i < ControlIndex.Count(); ++i) {
        if (auto* view = qobject_cast<TMyyVisual*>(ControlIndex.Get(i))) view->PageResized(ClientWidth(), ClientHeight());
      }
      // A page that only grew or shrank in height (a tool bar shown or
      // hidden) is not laid out anew; what sized itself to the new height
      // (a floating frame in percent) moved the lines below it, which keep
      // their distance from the text's end. The page stays where the author
      // left it; so does a page shown from its top, whose text has nothing
      // above the window to keep in place (a floating frame's page is laid
      // out first at the size its frame set starts with).
      if ((heightOnly || vertical == 0) && VertPosition() != vertical) SetVertPosition(vertical);
      return handled;
    }
    case QEvent::MouseButtonPress:
      pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
      break;
    case QEvent::MouseButtonRelease:
      if (pressed_ && viewport()->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) Click();
      pressed_ = false;
      break;
    default:
      break;
  }
  return QScrollArea::viewportEvent(event);
}

void TAEHpage::wheelEvent(QWheelEvent* event) {
  ScrollByWheel(event->angleDelta(), event->pixelDelta());
  event->accept();
}

void TAEHpage::ScrollByWheel(QPoint angleDelta, QPoint pixelDelta) {
  try {
    const int pixels = wheel_.Pixels(angleDelta, pixelDelta);
    if (pixels != 0) SetVertPosition(VertPosition() + pixels);
  } catch (...) {
    absorbFailure("a move that fails leaves the page where it was");
  }
}

void TAEHpage::barAction(int action) {
  (void)action;
  // A background fixed to the window must be painted anew before the
  // scrolled pixels carry it along.
  const TAEHtesto* live = liveInstance();
  if (!Box || !live) return;
  const std::int32_t mode = live->Record().i32(rec::page::BackgroundMode);
  if (mode == 1 || mode == 3) Box->update();
}
