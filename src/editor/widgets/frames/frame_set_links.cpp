// Following links, the back history, slides, and finding and filling frames.

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/link_kinds.h"
#include "editor/private_messages.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/multimedia_view.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/color_value.h"
#include "foundation/program_state.h"
#include "foundation/system_colors.h"
#include "platform/code_page.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool isPage(const TAEHoggetto* object) { return object && object->Kind() == TOggettiHel::testoHtml; }

// A link whose "onclick" asks the browser to print prints the page here too.
bool AsksToPrint(const TAEHoggetto& target) {
  QByteArray onclick = QByteArray::fromStdString(target.GetAttribute("onclick")).toLower();
  return onclick.contains("print(1)") || onclick.contains("window.print()");
}

} // namespace

// --- messages ---------------------------------------------------------------------------------

bool TAEHCustomFrameSet::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && TabFromPressedBox(*static_cast<QKeyEvent*>(event))) return true;
  if (dispatchPrivateMessage(event, [this](const TPrivateMessage& message) {
        switch (static_cast<int>(message.Message())) {
          case ACM_DOLINK: FollowLink(message.WParam.object(), message.LParam.control()); break;
          case ACM_REFOCUS:
            if (message.LParam.number() == 1) GotoAnchor(static_cast<int>(message.WParam.number()));
            else if (message.LParam.number() == 0) RefocusAttempt(static_cast<int>(message.WParam.number()));
            break;
          case ACM_RULERPOS:
            if (OnRulerPosChanged) OnRulerPosChanged(this, message.LParam.control());
            break;
          case ACM_RELOADPAGE: {
            int page = static_cast<int>(message.WParam.number());
            if (page == -1) page = mainPageNumber_;
            // The page shown comes back with the caret where it was: the
            // program options ask for this after OK, and the author goes on
            // typing there.
            const KeptCaret caret(*this);
            ClosePage();
            SetMainPageNumber(page);
            break;
          }
          default: break;
        }
      }))
    return true;
  return TAEHFramePanel::event(event);
}

// --- links ---------------------------------------------------------------------------------------

TAEHpage* TAEHCustomFrameSet::PageViewOf(QWidget* control) const {
  for (QWidget* w = control; w && w != this; w = w->parentWidget()) {
    if (auto* view = qobject_cast<TAEHpage*>(w)) return view;
  }
  return nullptr;
}

void TAEHCustomFrameSet::PostLink(QObject* Source, TAEHoggetto* Target) {
  // A target the document does not hold lives as long as the page view
  // whose instance holds it.
  FrameSetServices::PostLink(Source, Target, PageViewOf(qobject_cast<QWidget*>(Source)));
}

void TAEHCustomFrameSet::PostLinkToRef(ObjectRef Reference) {
  if (!linked_) return;
  QObject* source = CurrentBox();
  PostLink(source ? source : this, aeh::ObjectByRef(*linked_, Reference));
}

TAEHbox* TAEHCustomFrameSet::SourceBoxOf(QObject* Source) const {
  // A text box, or the box that holds the object view (or the picture of
  // the zone) that asked.
  for (auto* w = qobject_cast<QWidget*>(Source); w && w != this; w = w->parentWidget()) {
    if (auto* box = qobject_cast<TAEHbox*>(w)) return box;
    if (qobject_cast<TAEHpage*>(w)) break;
  }
  return nullptr;
}

void TAEHCustomFrameSet::FollowLink(TAEHoggetto* Target, QObject* Source) {
  LastLinkSource = Source;
  // The page change below may delete the control that asked (the box of the
  // page left): what is printed afterwards is asked of it only while it lives.
  const QPointer<QObject> asking(Source);
  ActiveControl = nullptr;
  LastBox = nullptr;
  try {
    if (Target && Target->Document() == linked_.data()) {
      const bool fromFrameSet = dynamic_cast<TAEHCustomFrameSet*>(Source) != nullptr;
      if (!isPage(Target)) {
        if (Target->Kind() == TOggettiHel::speclink && autoJump_ && !fromFrameSet) {
          TAEHbox* box = SourceBoxOf(Source);
          const int page = SpecialLinkPage(*Target, box ? box->PageInstance() : nullptr);
          if (LinkShowsPage(page)) {
            if (!GoingBack) History.Append(mainPageNumber_);
            SetMainPageNumber(page);
            if (TAEHoggetto* shown = linked_ ? aeh::ObjectAt(*linked_, PageKind, page) : nullptr) Target = shown;
          }
        }
      } else if (!fromFrameSet) {
        if ((autoJump_ || RecordHistory) && !GoingBack) History.Append(mainPageNumber_);
        if (autoJump_) SetMainPageNumber(Target->Index());
      }
      if (AsksToPrint(*Target)) PrintShownPage(asking.data());
      try {
        // The owner hears of the control that asked only while it lives.
        if (OnDoLink) OnDoLink(this, asking.data(), Target);
      } catch (...) {
        absorbFailure("the owner's notice of a followed link does not undo the jump");
      }
    }
  } catch (...) {
    absorbFailure("a link that cannot be followed leaves the page shown; a failing page change reports itself");
  }
  SlideLink = false;
}

// --- history -----------------------------------------------------------------------------------

int TAEHCustomFrameSet::ShowLastVisited() {
  slideTimer_->Stop();
  const std::optional<int> page = History.Newest();
  if (!page) return mainPageNumber_;
  try {
    SetMainPageNumber(*page);
  } catch (...) {
    absorbFailure("a page that cannot be shown again leaves the page shown; a failing page change reports itself");
  }
  return *page;
}

int TAEHCustomFrameSet::GoBack() {
  GoingBack = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{GoingBack};
  slideTimer_->Stop();
  const std::optional<int> page = History.TakeNewest();
  if (!page) return mainPageNumber_;
  try {
    if (linked_ && aeh::ObjectByRef(*linked_, MakeRef(PageKind, *page))) SetMainPageNumber(*page);
  } catch (...) {
    absorbFailure("a page that cannot be shown again leaves the page shown; a failing page change reports itself");
  }
  return *page;
}

// --- slides and video -----------------------------------------------------------------------------

void TAEHCustomFrameSet::SlideTick() {
  // While paused the timer runs on: the next tick after the pause moves on.
  if (SlidesPaused) return;
  slideTimer_->Stop();
  if (MainWindowClosing) return;
  if ((autoJump_ || RecordHistory) && !GoingBack) History.Append(mainPageNumber_);
  if (ActivePreview) {
    SlideLink = true;
    PostLink(this, linked_ ? aeh::ObjectByRef(*linked_, NextSlide) : nullptr);
  }
}

void TAEHCustomFrameSet::ScheduleVideoRefresh() {
  if (MainWindowClosing) return;
  if (!videoTimer_) {
    videoTimer_ = clock_->MakeTimer();
    videoTimer_->OnTimer = [this] { VideoRefresh(); };
  }
  videoTimer_->Start(100);
}

void TAEHCustomFrameSet::VideoRefresh() {
  if (videoTimer_) videoTimer_->Stop();
  if (MainWindowClosing) return;
  try {
    std::vector<std::pair<std::string, TAEHoggetto*>> media;
    CollectObjects(static_cast<int>(TOggettiHel::multiMedia), media);
    for (const auto& entry : media) {
      TAEHoggetto* object = entry.second;
      if (!object || object->VisualClassOf() != VisualClass::Multimedia) continue;
      if (auto* view = dynamic_cast<TMyyMultimedia*>(object->View())) view->VideoNudge();
    }
  } catch (...) {
    absorbFailure("a video that cannot be nudged is nudged on the next tick");
  }
}

// --- frames ---------------------------------------------------------------------------------------

namespace {
TAEHFrame* findIn(TAEHFrame* frame, const QString& name) {
  if (!frame) return nullptr;
  if (frame->NameText().compare(name, Qt::CaseInsensitive) == 0) return frame;
  for (TAEHFrame* child : frame->SubFrames) {
    if (TAEHFrame* found = findIn(child, name)) return found;
  }
  if (frame->Page) return dynamic_cast<TAEHFrame*>(frame->Page->FindNestedFrame(name));
  return nullptr;
}
} // namespace

TAEHFrame* TAEHCustomFrameSet::FindFrame(const QString& Name) {
  if (!SingleFrame) return nullptr;
  // A floating frame's root frame goes by the floating frame's name.
  if (NestedInFloating && FloatingObject) {
    const TAEHset* document = FloatingObject->Document();
    SingleFrame->SetNameText(platform::toUnicode(FloatingObject->GetName(),
                                                 document ? aeh::TextCodePage(*document) : platform::DefaultCodePage));
  }
  if (!OwnFrameName.isEmpty() && OwnFrameName.compare(Name, Qt::CaseInsensitive) == 0) return SingleFrame.data();
  return findIn(SingleFrame.data(), Name);
}

bool TAEHCustomFrameSet::SelectFrameByName(const QString& Name) {
  TAEHFrame* frame = FindFrame(Name);
  if (frame && ShowFramesOnly) SelectFrame(frame);
  return frame != nullptr;
}

void TAEHCustomFrameSet::SelectFrame(PageFrame* Frame) {
  auto* frame = dynamic_cast<TAEHFrame*>(Frame);
  // The root frame of a floating frame shows the margin colour of its
  // object, whether selected or not.
  auto marks = [this](TAEHFrame* f) { return f && !(NestedInFloating && f == SingleFrame.data()); };
  if (marks(SelectedFrame.data())) SelectedFrame->Inner->SetColor(QColorOf(clBtnFace, palette()));
  SelectedFrame = frame;
  if (marks(frame)) frame->Inner->SetColor(QColorOf(clBtnShadow, palette()));
  if (OnClickFrame) OnClickFrame(frame);
}

bool TAEHCustomFrameSet::OpenInFrame(TAEHFrame* Frame, TAEHoggetto* Object, int Anchor, int Mode) {
  if (!Frame) return false;
  // Entering the temporary view may show the page anew: the frame is then
  // found again by its name.
  QPointer<TAEHFrame> frame = Frame;
  const QString name = Frame->NameText();
  SetIsShowingTmpFrameSet(true);
  if (!frame) frame = FindFrame(name);
  if (!frame) return false;
  return ShowInFrame(frame, Object, Anchor, Mode);
}

bool TAEHCustomFrameSet::ShowInFrame(TAEHFrame* Frame, TAEHoggetto* Object, int Anchor, int Mode) {
  while (!Frame->SubFrames.isEmpty()) delete Frame->SubFrames.takeLast();
  if (!Object || !linked_) return true;
  if (!isPage(Object)) {
    // A page saying that the object appears here, with a link to it.
    std::unique_ptr<TAEHoggetto> page(new TAEHtesto);
    page->SetKind(TOggettiHel::testoHtml);
    page->SetDocument(linked_);
    page->Clear();
    page->InitDefaults();
    const std::string text = ObjectPlaceholderPage(*Object);
    page->SetContent(QByteArray(text.data(), static_cast<qsizetype>(text.size())) + QByteArray(1, '\0'));
    TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(page), -1);
    if (!registered) return true;
    std::unique_ptr<TAEHtesto> instance = registered->NewTesto(0, nullptr, this);
    // The generated page does not stay in the document.
    registered->Clear();
    if (instance) Frame->ShowPage(std::move(instance));
    return true;
  }
  switch (static_cast<LinkAppearance>(Mode)) {
    case LinkAppearance::Single:
      Frame->ShowPage(Object);
      if (Frame->Page) Frame->Page->GotoAnchor(Anchor);
      break;
    case LinkAppearance::FrameSet: {
      TAEHoggetto* mapObject = aeh::FrameMapOfPage(*linked_, Object->Index());
      const QByteArray records = mapObject && mapObject->HasContent() ? mapObject->ContentBytes() : QByteArray();
      const FrameMapResult map =
          records.isEmpty() ? FrameMapResult{}
                            : ReadFrameRecords(records, mapObject->Record().i32(rec::framemap::FrameRecordSize));
      if (!map.root || map.root->Count() > MaxFramesShown) {
        Frame->ShowPage(Object);
        if (Frame->Page) Frame->Page->GotoAnchor(Anchor);
        break;
      }
      if (Frame->Page) {
        Frame->Page->ClearPage();
        delete Frame->Page.data();
        Frame->Page = nullptr;
      }
      Frame->SetReadOnly(true);
      Frame->ReadRecords(*map.root);
      Frame->RearrangeTree();
      Frame->ShowAllPages();
      break;
    }
    default: break;
  }
  return true;
}

bool TAEHCustomFrameSet::OpenInPageFrame(TAEHpage* PageView, TAEHoggetto* Object, int Anchor, int Mode) {
  auto* frame = PageView ? dynamic_cast<TAEHFrame*>(PageView->GetFrame()) : nullptr;
  // The root frame of a page not split into frames is the whole page: a page
  // shown there becomes the page shown, as a plain link would show it, so
  // that its number, the visited pages and the mode switches follow it. A
  // single-frame view of a page that has a frame layout stays a frame view;
  // a link that names neither appearance keeps the frame set's own.
  if (frame && frame == SingleFrame.data() && frame->SubFrames.isEmpty() && isPage(Object) && linked_) {
    const auto appearance = static_cast<LinkAppearance>(Mode);
    const bool framed = aeh::FrameMapOfPage(*linked_, Object->Index()) != nullptr;
    const bool asPageShown = appearance == LinkAppearance::Single ? !framed
                             : appearance == LinkAppearance::FrameSet ? showNested_ || !framed
                                                                      : true;
    if (asPageShown) {
      SetMainPageNumber(Object->Index());
      GotoAnchor(Anchor);
      return true;
    }
  }
  return OpenInFrame(frame, Object, Anchor, Mode);
}

bool TAEHCustomFrameSet::OpenInNamedFrame(const QString& Name, TAEHoggetto* Object, int Anchor, int Mode) {
  if (IsRootFrameName(Name)) {
    if (isPage(Object)) {
      SetMainPageNumber(Object->Index());
      GotoAnchor(Anchor);
    }
    return true;
  }
  TAEHFrame* frame = FindFrame(Name);
  if (!frame) return false;
  // A frame of a floating frame's frame set is filled by that frame set.
  TAEHCustomFrameSet* owner = frame->FrameSet ? frame->FrameSet.data() : this;
  return owner->OpenInFrame(frame, Object, Anchor, Mode);
}

void TAEHCustomFrameSet::GotoAnchor(int Number) {
  if (Number < 0) return;
  TAEHpage* view = nullptr;
  const ObjectRef mainRef = MakeRef(PageKind, mainPageNumber_);
  for (TAEHpage* candidate : PageViews()) {
    if (!candidate->NewPage && candidate->StoredRef == mainRef) {
      view = candidate;
      break;
    }
  }
  if (!view) view = PageViewOf(CurrentBox());
  if (view) view->GotoAnchor(Number);
}
