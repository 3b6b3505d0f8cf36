// The frame set: its document, its properties, changing the page shown (a
// single frame or the page's frame map), the temporary view, and frame maps.
// Links, history and slides are in frame_set_links.cpp; the active control,
// focus, search and scrolling in frame_set_focus.cpp.

#include "editor/widgets/frames/frame_set.h"

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/private_messages.h"
#include "editor/widgets/frames/frame_tree_layout.h"
#include "editor/widgets/frames/page_view.h"
#include "foundation/absorbed_failure.h"
#include "foundation/color_value.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_state.h"

#include <QBuffer>
#include <QMenu>
#include <algorithm>

namespace {

const char* const TooManyFrames = "Mappa cornici non valida: troppe cornici.";

} // namespace

TAEHCustomFrameSet::TAEHCustomFrameSet(QWidget* parent, FrameSetClock* clock)
    : TAEHFramePanel(parent), clock_(clock ? clock : &QtFrameSetClock()) {
  resize(100, 100);
  DragPopup = new QMenu(this);
  DragPopup->addAction(QStringLiteral("&Sposta"));
  DragPopup->addAction(QStringLiteral("&Copia"));
  DragPopup->addSeparator();
  DragPopup->addAction(QStringLiteral("&Annulla"));
  slideTimer_ = clock_->MakeTimer();
  slideTimer_->OnTimer = [this] { SlideTick(); };
}

TAEHCustomFrameSet::~TAEHCustomFrameSet() {
  // The tree goes while the frame set is whole: its page views tell it as
  // they go.
  try {
    ClearPages();
  } catch (...) {
    absorbFailure("a frame set that goes lets go of its pages; a destructor may not throw");
  }
  delete SingleFrame.data();
  if (TAEHset* document = RegisteredWith()) aeh::UnregisterFrameSet(*document, this);
}

// --- properties ---------------------------------------------------------------------------

TAEHset* TAEHCustomFrameSet::LinkedAEHset() const { return linked_; }
TAEHset* TAEHCustomFrameSet::FrameSetDocument() const { return linked_; }
TAEHset* TAEHCustomFrameSet::UndoChainDocument() const { return linked_; }

void TAEHCustomFrameSet::SetLinkedAEHset(TAEHset* Value) {
  if (Value == linked_.data()) return;
  if (!Value) LastBox = nullptr;
  if (PageErrorLatch) {
    // The pages shown when the error happened are given up, never stored;
    // the new document starts afresh.
    ReplaceRootFrame(nullptr);
    PageErrorLatch = false;
  }
  // The pages shown go back to the document they came from.
  SetMainPageNumber(-1);
  if (TAEHset* document = RegisteredWith()) aeh::UnregisterFrameSet(*document, this);
  linked_ = Value;
  ActiveControl = nullptr;
  mainPageNumber_ = -1;
  registryIndex_ = -1;
  if (Value && !NestedInFloating) registryIndex_ = aeh::RegisterFrameSet(*Value, this);
}

int TAEHCustomFrameSet::DocumentRegistryIndex() const {
  return linked_ && RegisteredWith() == linked_ ? registryIndex_ : -1;
}

QObject* TAEHCustomFrameSet::UndoChainEntry(int index) const {
  if (index < 0 || index >= static_cast<int>(PageViewRegistry.size())) return nullptr;
  return PageViewRegistry[static_cast<std::size_t>(index)].data();
}

void TAEHCustomFrameSet::SetReadOnly(bool Value) {
  if (Value == ReadOnly) return;
  if (Value) LastBox = ActiveControl.data();
  else if (IsShowingTmpFrameSet) SetIsShowingTmpFrameSet(false);
  slideTimer_->Stop();
  TAEHFramePanel::SetReadOnly(Value);
  if (Value) RefocusActiveControl();
}

void TAEHCustomFrameSet::SetShowNested(bool Value) {
  if (Value == showNested_) return;
  showNested_ = Value;
  if (mainPageNumber_ < 0) return;
  // The same page, built again.
  const int page = mainPageNumber_;
  Building = true;
  try {
    BuildFrames(page);
  } catch (...) {
    absorbFailure("frames that cannot be built leave the frame set as far as it got");
  }
  Building = false;
}

void TAEHCustomFrameSet::SetSaveOnExit(bool Value) {
  if (Value == saveOnExit_) return;
  if (Value && IsShowingTmpFrameSet) SetIsShowingTmpFrameSet(false);
  saveOnExit_ = Value;
}

void TAEHCustomFrameSet::SetShowBoundaries(bool Value) {
  if (Value == showBoundaries_) return;
  showBoundaries_ = Value;
  RepaintPages();
}

void TAEHCustomFrameSet::SetAutoJump(bool Value) {
  if (Value == autoJump_) return;
  autoJump_ = Value;
  History.Clear();
}

void TAEHCustomFrameSet::SetBarWidth(int Value) {
  TopBar->SetTrucco(Value);
  if (SingleFrame && SingleFrame->BarMode == 2) SingleFrame->TopBar->SetTrucco(Value);
  TAEHFramePanel::SetBarWidth(Value);
}

void TAEHCustomFrameSet::SetBarMode(int) { MsgInfo(QStringLiteral("err")); }

void TAEHCustomFrameSet::SetHintMoveToCreate(const QString& Value) {
  hintMoveToCreate_ = Value;
  TopPanel->setToolTip(Value);
}

// --- the page shown --------------------------------------------------------------------------

// A deleted page is shown nowhere: its slot only waits for a new page, and
// what was typed into it would file it again under its old number, where the
// links the album dropped no longer lead. A history entry, a recent page or a
// start page that names one leaves the page shown as it is; with none shown,
// the start page comes instead. A deleted page gave its text up; one that
// holds text all the same (the sample page of a style preview, never given a
// page's defaults) is shown as any other.
int TAEHCustomFrameSet::ShowablePage(int Page) const {
  if (Page < 0 || !linked_) return Page;
  auto deleted = [this](int index) {
    const TAEHoggetto* page = aeh::ObjectAt(*linked_, PageKind, index);
    return page && page->IsDeleted() && !page->HasContent();
  };
  if (!deleted(Page)) return Page;
  if (mainPageNumber_ >= 0) return mainPageNumber_;
  const int start = aeh::StartPageIndex(*linked_);
  return start >= 0 && !deleted(start) ? start : -1;
}

void TAEHCustomFrameSet::SetMainPageNumber(int Page) {
  if (PageErrorLatch) return;
  Page = ShowablePage(Page);
  if (BeforePageChange) BeforePageChange(this);
  try {
    if (Page == mainPageNumber_ && !IsShowingTmpFrameSet) {
      RefocusActiveControl();
    } else {
      ActiveControl = nullptr;
      LastBox = nullptr;
      Building = true;
      if (BuildFrames(Page)) {
        ActiveControl = nullptr;
        LastBox = nullptr;
        Building = false;
        try {
          RefocusActiveControl();
        } catch (...) {
          absorbFailure("the focus comes back on the next refocus");
        }
      }
      InPageChanged = true;
      struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
      } reset{InPageChanged};
      if (OnPageChanged) OnPageChanged(this);
    }
  } catch (...) {
    PageErrorLatch = true;
    if (!MainWindowClosing)
      MsgError(QStringLiteral("Errore sconociuto. E' meglio salvare e uscire. Eventualmente riavviare."));
  }
  Building = false;
}

int TAEHCustomFrameSet::ShowCoverPage() {
  const int page = linked_ ? aeh::StartPageIndex(*linked_) : -1;
  SetMainPageNumber(page);
  RefocusActiveControl();
  return page;
}

int TAEHCustomFrameSet::ShowSummaryPage() {
  const int page = linked_ ? aeh::MainPageIndex(*linked_) : -1;
  SetMainPageNumber(page);
  RefocusActiveControl();
  return page;
}

void TAEHCustomFrameSet::ClosePage() {
  DefocusActiveControl();
  if (PageErrorLatch) {
    // No page change happens after an error; but the document is being
    // emptied under the pages shown, which are given up without storing.
    ReplaceRootFrame(nullptr);
    mainPageNumber_ = -1;
  } else {
    try {
      SetMainPageNumber(-1);
    } catch (...) {
      absorbFailure("the frame set is cleared whatever the page shown");
    }
  }
  History.Clear();
  ActiveControl = nullptr;
}

TAEHoggetto* TAEHCustomFrameSet::FrameMapObject() const {
  if (!linked_ || frameMapRef_ == NoRef) return nullptr;
  TAEHoggetto* map = aeh::ObjectByRef(*linked_, frameMapRef_);
  return map && !map->IsDeleted() ? map : nullptr;
}

void TAEHCustomFrameSet::ReplaceRootFrame(TAEHFrame* root) {
  TAEHFrame* old = SingleFrame.data();
  SingleFrame = root;
  // Its page views clear their pages as they go.
  if (old && old != root) delete old;
  update();
}

namespace {

// The root frame of a floating frame's frame set takes the floating object's
// margins, margin colour and scrolling.
void applyFloatingLooks(TAEHFrame& root, const TAEHoggetto& floating) {
  const ObjectRecord& r = floating.Record();
  const std::uint8_t height = r.u8(rec::field::FloatMarginHeight);
  const std::uint8_t width = r.u8(rec::field::FloatMarginWidth);
  root.Record.SetMargin1(height);
  root.Record.SetMargin2(width);
  if (height == 0 && width == 0) root.Record.SetBorder(0);
  root.Inner->SetMargin(std::max(height, width));
  // SetFrameMargins leaves this margin alone.
  root.Tag = 1;
  const std::int32_t colour = r.i32(rec::field::FloatMarginColor);
  root.Inner->SetColor(QColorOf(static_cast<std::uint32_t>(colour), root.palette()));
  root.Record.SetBarColor(colour);
  root.Record.SetScrolling(r.u8(rec::field::FloatScrolling));
  root.ScrollMode = r.u8(rec::field::FloatScrolling) != 0 ? 3 : 0;
}

} // namespace

TAEHFrame* TAEHCustomFrameSet::NewRootFrame() {
  SelectedFrame = nullptr;
  auto* root = new TAEHFrame;
  root->setParent(this);
  addAligned(this, root, TAlign::alClient);
  root->lower();
  root->CopySettingsFrom(this);
  root->FrameSet = this;
  root->PopupMenu = PopupFrame;
  root->TablePopup = PopupTable;
  root->setGeometry(rect());
  if (NestedInFloating && FloatingObject) applyFloatingLooks(*root, *FloatingObject);
  root->show();
  // The frame set's root from now on; the one it replaces goes once the new
  // tree is built.
  SingleFrame = root;
  return root;
}

std::int32_t TAEHCustomFrameSet::KeepFrameMapWithPage() {
  TAEHFrame* root = SingleFrame.data();
  TAEHoggetto* map = FrameMapObject();
  const bool frames = root && root->HasSubFrames();
  if (!map && !frames) return -1;
  if (map && !frames) {
    // The page is no longer split: its map goes.
    if (map->Registered()) {
      map->Clear();
    } else {
      MsgInfo(QStringLiteral("Free imprevisto di mappa cornici. Potrebbe essere possibile continuare normalmente."));
    }
    frameMapRef_ = NoRef;
    return -1;
  }
  if (!map) {
    auto fresh = std::make_unique<TAEHoggetto>();
    fresh->SetKind(TOggettiHel::mappaFrame);
    fresh->SetDocument(linked_);
    fresh->Clear();
    fresh->InitDefaults();
    map = TAEHoggetto::RegisterInSet(std::move(fresh), -1);
    if (!map) return -1;
    frameMapRef_ = map->GetRef();
  }
  map->Record().setI32(rec::framemap::FrameRecordSize, framerec::Size);
  QByteArray records;
  QBuffer out(&records);
  out.open(QIODevice::WriteOnly);
  root->WriteRecords(out, 1);
  map->SetContent(records);
  return map->Index();
}

bool TAEHCustomFrameSet::BuildFrames(int Page) {
  slideTimer_->Stop();
  if (!linked_) {
    ReplaceRootFrame(nullptr);
    BuiltWithFrameMap = false;
    ActiveControl = nullptr;
    LastBox = nullptr;
    return false;
  }
  const bool animated = Animated;
  SetAnimated(false);
  if (!parentFormCache_) parentFormCache_ = window();
  struct RestoreAnimation {
    TAEHCustomFrameSet* frameSet;
    bool animated;
    ~RestoreAnimation() { frameSet->SetAnimated(animated); }
  } restoreAnimation{this, animated};

  if (SingleFrame) {
    if (saveOnExit_) StorePages();
    else DropPages();
    std::int32_t kept = -1;
    const bool keepMap = BuiltWithFrameMap && saveOnExit_;
    if (keepMap) kept = KeepFrameMapWithPage();
    ClearPages();
    TAEHoggetto* old = aeh::ObjectAt(*linked_, PageKind, mainPageNumber_);
    // A layout loaded into a view that shows no page (a model's preview) has
    // no master page to miss.
    if (!old && mainPageNumber_ >= 0)
      MsgError(QStringLiteral("Nessuna cornice \u00E8 stata registrata come master per la mappa cornici!"));
    else if (keepMap) old->Record().setI32(rec::page::FrameMap, kept);
  }
  BuiltWithFrameMap = false;
  // The page views of the old tree leave with it; a new registry serves the
  // new one.
  for (const QPointer<TAEHpage>& view : PageViewRegistry) {
    if (view) view->RegistryIndex = -1;
  }
  PageViewRegistry.clear();

  mainPageNumber_ = Page;
  if (Page == -1) {
    ActiveControl = nullptr;
    LastBox = nullptr;
    ReplaceRootFrame(nullptr);
    BuiltWithFrameMap = false;
  } else {
    TAEHoggetto* page = aeh::ObjectAt(*linked_, PageKind, Page);
    if (!page) {
      // A page past the last one shown is made.
      std::unique_ptr<TAEHoggetto> fresh(new TAEHtesto);
      fresh->SetKind(TOggettiHel::testoHtml);
      fresh->SetDocument(linked_);
      fresh->Clear();
      fresh->InitDefaults();
      page = TAEHoggetto::RegisterInSet(std::move(fresh), -1);
      if (page) mainPageNumber_ = page->Index();
    }
    TAEHFrame* old = SingleFrame.data();
    SingleFrame = nullptr;
    TAEHoggetto* map = aeh::FrameMapOfPage(*linked_, mainPageNumber_);
    frameMapRef_ = map ? map->GetRef() : NoRef;
    BuiltWithFrameMap = showNested_;
    if (!(showNested_ && map && BuildFromFrameMap(map))) BuildSingleFrame(page);
    TAEHFrame* built = SingleFrame.data();
    SingleFrame = old;
    ReplaceRootFrame(built);
  }
  Modified = false;
  StartSlideTimer(mainPageNumber_ >= 0 ? aeh::ObjectAt(*linked_, PageKind, mainPageNumber_) : nullptr);
  return Page != -1;
}

void TAEHCustomFrameSet::BuildSingleFrame(TAEHoggetto* PageObject) {
  TAEHFrame* root = NewRootFrame();
  root->PopupMenu = PopupFrame;
  root->TablePopup = PopupTable;
  if (showNested_) {
    root->TopBar->SetTrucco(BarWidth);
    root->SetBarMode(2);
  } else {
    root->SetBarMode(3);
  }
  if (PageObject) root->SetNameText(QStringLiteral("Pag") + QString::number(PageObject->Index()));
  root->ShowPage(PageObject);
}

bool TAEHCustomFrameSet::BuildFromFrameMap(TAEHoggetto* FrameMap) {
  const QByteArray records = FrameMap->HasContent() ? FrameMap->ContentBytes() : QByteArray();
  const FrameMapResult map =
      records.isEmpty() ? FrameMapResult{} : ReadFrameRecords(records, FrameMap->Record().i32(rec::framemap::FrameRecordSize));
  if (!map.root || map.root->Count() > MaxFramesShown) {
    // A map without records (or one that cannot be read) shows the page in a
    // single frame.
    MsgWarning(QStringLiteral("Map problem."));
    frameMapRef_ = NoRef;
    return false;
  }
  TAEHFrame* root = NewRootFrame();
  root->ReadRecords(*map.root);
  root->RearrangeTree();
  root->PreparePages(1);
  root->PreparePages(2);
  return true;
}

void TAEHCustomFrameSet::StartSlideTimer(TAEHoggetto* PageObject) {
  if (!PageObject || !ReadOnly || !ActivePreview) return;
  const std::int32_t next = PageObject->Record().i32(rec::page::NextSlide);
  if (next == -1) return;
  // A negative delay stops the show on this page: the slides dialog ends
  // the chain there and a browser ignores the exported refresh.
  const std::int16_t seconds = PageObject->Record().i16(rec::page::SlideDelay);
  if (seconds < 0) return;
  NextSlide = next;
  const std::int64_t delay = std::int64_t{seconds} * SlideUnit;
  slideTimer_->Start(static_cast<int>(std::clamp<std::int64_t>(delay, 100, INT32_MAX)));
}

// --- the temporary view ----------------------------------------------------------------------

void TAEHCustomFrameSet::SetIsShowingTmpFrameSet(bool Value) {
  if (Value == IsShowingTmpFrameSet) return;
  if (Value) {
    IsShowingTmpFrameSet = true;
    SavedReadOnly = ReadOnly;
    SavedSaveOnExit = saveOnExit_;
    SavedMainPage = mainPageNumber_;
    if (!ReadOnly || tmpFrameSetMode_) {
      ClosePage();
      SetReadOnly(true);
      SetMainPageNumber(SavedMainPage);
    }
    SetSaveOnExit(false);
    return;
  }
  saveOnExit_ = false;
  ClosePage();
  if (linked_) aeh::LeaveTmpFrameSet(*linked_);
  IsShowingTmpFrameSet = false;
  if (linked_ && aeh::KindCount(*linked_, PageKind) > 0) {
    SetReadOnly(SavedReadOnly);
    SetMainPageNumber(SavedMainPage);
    SetSaveOnExit(SavedSaveOnExit);
  }
}

void TAEHCustomFrameSet::SetTmpFrameSetMode(bool Value) {
  if (Value == tmpFrameSetMode_) return;
  tmpFrameSetMode_ = Value;
  if (!Value) {
    SetIsShowingTmpFrameSet(false);
    return;
  }
  if (IsShowingTmpFrameSet) {
    MsgInfo(QStringLiteral("Error: this property must be set true with IsShowingTmpFrameSet false"));
    return;
  }
  if (linked_) aeh::EnterTmpFrameSet(*linked_);
  SetIsShowingTmpFrameSet(true);
}

// --- frame maps -----------------------------------------------------------------------------

bool TAEHCustomFrameSet::HasFrameMap() const { return SingleFrame && SingleFrame->HasSubFrames(); }

void TAEHCustomFrameSet::SaveFrameMap(QIODevice& Stream, int Mode) {
  if (!SingleFrame) {
    MsgError(QStringLiteral("Errore in salvataggio frames."));
    return;
  }
  if (!SingleFrame->HasSubFrames()) return;
  QByteArray head;
  AppendLE32(head, FrameMapSignature);
  AppendLE32(head, framerec::Size);
  if (Stream.write(head) != head.size()) return;
  SingleFrame->WriteRecords(Stream, Mode);
}

void TAEHCustomFrameSet::LoadFrameMap(QIODevice& Stream, bool DropPageRefs) {
  const QByteArray bytes = Stream.readAll();
  if (bytes.isEmpty()) return;
  const FrameMapResult map = ReadFrameMapStream(bytes);
  if (!map.root) {
    MsgError(FrameMapErrorText(map.error));
    return;
  }
  if (map.root->Count() > MaxFramesShown) {
    MsgError(QString::fromUtf8(TooManyFrames));
    return;
  }
  SelectedFrame = nullptr;
  TAEHFrame* old = SingleFrame.data();
  TAEHFrame* root = NewRootFrame();
  root->ReadRecords(*map.root);
  root->RearrangeTree();
  SingleFrame = old;
  ReplaceRootFrame(root);
  root->ResetPages(DropPageRefs);
  ActiveControl = nullptr;
  LastBox = nullptr;
}

std::unique_ptr<TAEHoggetto> TAEHCustomFrameSet::NewFrameMapObject() {
  if (!HasFrameMap()) return nullptr;
  auto map = std::make_unique<TAEHoggetto>();
  map->SetKind(TOggettiHel::mappaFrame);
  map->SetDocument(linked_);
  map->Clear();
  map->InitDefaults();
  map->Record().setI32(rec::framemap::FrameRecordSize, framerec::Size);
  QByteArray records;
  QBuffer out(&records);
  out.open(QIODevice::WriteOnly);
  SingleFrame->WriteRecords(out, 0);
  map->SetContent(records);
  return map;
}

void TAEHCustomFrameSet::ReplaceFramePage(std::int32_t Old, std::int32_t New) {
  if (SingleFrame) SingleFrame->ReplacePage(Old, New);
}

void TAEHCustomFrameSet::NumberNewPageApart(TAEHpage* View) {
  if (!View || !View->NewPage || !View->Instance) return;
  const int own = aeh::UntitledNumberOf(View->Instance);
  if (own == 0) return;
  bool taken = false;
  int highest = own;
  for (const QPointer<TAEHpage>& other : PageViewRegistry) {
    if (!other || other.data() == View || !other->NewPage) continue;
    const int number = aeh::UntitledNumberOf(other->Instance);
    taken = taken || number == own;
    highest = std::max(highest, number);
  }
  if (taken) View->Instance->SetName(aeh::UntitledTitle(highest + 1));
}
