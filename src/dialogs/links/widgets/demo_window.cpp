/*
 * Shows a hypertext document in a window of its own, with a toolbar that steers the slides.
 * Addresses, links and named targets end in OpenAddress or ShowLinkTarget, which load another file
 * into AEHset1 through LoadDocument when needed and then move the preview to the page. AEHset1 is
 * shared with the preview, so the code takes the page away from the preview before it empties the
 * document. Both ways of closing go through FormClose, which closed_ keeps to one run per showing.
 */
#include "dialogs/links/widgets/demo_window.h"

#include "dialogs/links/widgets/link_runner.h"
#include "dialogs/links/widgets/separate_window.h"

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/link_kinds.h"
#include "editor/link_plan.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_state.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/command_table.h"
#include "foundation/widgets/dialog_placement.h"
#include "platform/code_page.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const DemoWindowPlacement = "Fdemo";
const QSize DemoMinimumSize(600, 300);

// Every toolbar action hands the preview back to the author: link handling
// switches it off while a link runs.
struct PreviewEnabled {
  explicit PreviewEnabled(QWidget* preview) : preview_(preview) {}
  // Runs on every way out of a handler, an exception included. The preview must outlive the guard,
  // also in a handler that closes the window.
  ~PreviewEnabled() { preview_->setEnabled(true); }
  PreviewEnabled(const PreviewEnabled&) = delete;
  PreviewEnabled& operator=(const PreviewEnabled&) = delete;
  QWidget* preview_;
};

} // namespace

TFdemo::TFdemo(SeparateWindowHost& Host, QWidget* parent, FrameSetClock* clock) : QDialog(parent), host_(Host) {
  setObjectName(QStringLiteral("Fdemo"));
  setWindowTitle(QStringLiteral("Demo"));
  setMinimumSize(DemoMinimumSize);
  resize(800, 600);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);

  AEHset1 = aeh::MakeDocument();
  aeh::SetMaxCachedPictures(*AEHset1, 20);
  // The preview is read-only, so there are no edits for an undo history to hold.
  aeh::SetUndoDeep(*AEHset1, 0);
  InstallEditorViewFactories(*AEHset1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  TopDock = new QWidget(this);
  TopDock->setObjectName(QStringLiteral("TopDock"));
  auto* dock = new QHBoxLayout(TopDock);
  dock->setContentsMargins(2, 2, 2, 2);
  ToolbarFile = new QToolBar(QStringLiteral("Principale"), TopDock);
  ToolbarFile->setObjectName(QStringLiteral("ToolbarFile"));
  ToolbarFile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto add = [this](const char* name, const char* icon, const QString& caption) {
    QAction* action = ToolbarFile->addAction(commandIcon(icon, nullptr), caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  Bplay = add("Bplay", "media-playback-start", QStringLiteral("Play"));
  Bpause = add("Bpause", "media-playback-pause", QStringLiteral("Pause"));
  Bpause->setCheckable(true);
  BStop = add("BStop", "media-playback-stop", QStringLiteral("Stop"));
  ToolbarFile->addSeparator();
  Bback = add("Bback", "go-previous", QStringLiteral("Indietro"));
  Binizio = add("Binizio", "go-first", QStringLiteral("Inizio"));
  ToolbarFile->addSeparator();
  auto* speed = new QLabel(QStringLiteral("Velocità"), ToolbarFile);
  speed->setObjectName(QStringLiteral("LabelVelocita"));
  ToolbarFile->addWidget(speed);
  TrackBar1 = new QSlider(Qt::Horizontal, ToolbarFile);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  // TrackBar1Change subtracts the value from 4250, the sum of both ends, so this range maps onto
  // itself in reverse.
  TrackBar1->setRange(250, 4000);
  TrackBar1->setSingleStep(250);
  TrackBar1->setPageStep(250);
  TrackBar1->setTickInterval(250);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  // Set before valueChanged is connected: the handler uses Preview, which is still null here. The
  // preview keeps its own SlideUnit until the slider is first moved.
  TrackBar1->setValue(3000);
  TrackBar1->setFixedWidth(160);
  TrackBar1->setToolTip(QStringLiteral("Velocità"));
  ToolbarFile->addWidget(TrackBar1);
  ToolbarFile->addSeparator();
  Bclose = add("Bclose", "window-close", QStringLiteral("Stop"));
  dock->addWidget(ToolbarFile, 1);
  layout->addWidget(TopDock);

  Preview = new TAEHframeSet(this, clock);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->SetReadOnly(true);
  Preview->ActivePreview = true;
  Preview->AnchorPreview = false;
  Preview->AutoSpellCheck = false;
  Preview->SetAutoJump(false);
  Preview->SetSaveOnExit(false);
  Preview->SetShowNested(true);
  Preview->SetShowBoundaries(true);
  Preview->SetBarWidth(10);
  // Every automatic step leaves its page in the back history, so that
  // "Indietro" returns to the slide before.
  Preview->RecordHistory = true;
  // Every link the preview reports through this callback is handled by PreviewDoLink, which sends
  // it through the link runner.
  Preview->OnDoLink = [this](QObject* sender, QObject* obj, TAEHoggetto* target) { PreviewDoLink(sender, obj, target); };
  Preview->SetLinkedAEHset(AEHset1.get());
  layout->addWidget(Preview, 1);

  connect(Bplay, &QAction::triggered, this, [this] { BplayClick(); });
  connect(Bpause, &QAction::triggered, this, [this] { BpauseClick(); });
  connect(BStop, &QAction::triggered, this, [this] { BStopClick(); });
  connect(Bclose, &QAction::triggered, this, [this] { BStopClick(); });
  connect(Bback, &QAction::triggered, this, [this] { BbackClick(); });
  connect(Binizio, &QAction::triggered, this, [this] { BinizioClick(); });
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });

  RestoreFormPlacement(this, QString::fromLatin1(DemoWindowPlacement), true);
  frontTimer_ = Qo100Timer->AddTimer();
  frontTimer_->SetInterval(600);
  // The timer switches itself off on its first tick, so each showing brings the window to the
  // front once, after the interval, and does not keep pulling it there.
  frontTimer_->SetOnTimer([this](TQoSingleTimer* timer) {
    timer->SetEnabled(false);
    bringToFront();
  });
  Qo100Timer->SetEnabled(true);
}

TFdemo::~TFdemo() {
  // The timer belongs to the shared Qo100Timer and its callback holds this window's pointer, so it
  // has to go before the window does.
  Qo100Timer->RemoveTimer(frontTimer_);
  frontTimer_ = nullptr;
  try {
    // AEHset1 is a member and is destroyed before the child widgets are. Unlinked here, the
    // preview is not left with a pointer to a document that is gone.
    Preview->SetLinkedAEHset(nullptr);
  } catch (...) {
    absorbFailure("a presentation that goes unlinks its preview as far as it can");
  }
}

void TFdemo::showEvent(QShowEvent* event) {
  keepToolbarWhole();
  QDialog::showEvent(event);
  FormShow();
}

void TFdemo::FormShow() {
  // Opens a new showing: FormClose will do its work again and PreviewDoLink follows links again.
  closed_ = false;
  setWindowTitle(QStringLiteral("Benvenuto"));
  // Reloaded before it is enabled, so that a window shown again waits the full interval.
  frontTimer_->Reload();
  frontTimer_->SetEnabled(true);
}

// The window is never narrower than its toolbar: made smaller, the bar would
// put its last controls (the speed bar, the closing button) behind its
// extension arrow. How wide the bar is depends on the font and on the icons
// the desktop gives its buttons, known once the window is shown.
void TFdemo::keepToolbarWhole() {
  // A toolbar that wants 900 pixels gives a minimum of 900 by 300; one that wants 500 leaves the
  // usual 600 by 300.
  setMinimumSize(std::max(DemoMinimumSize.width(), TopDock->sizeHint().width()), DemoMinimumSize.height());
}

void TFdemo::bringToFront() {
  // The timer can tick after the window was hidden; a hidden window is not raised.
  if (!isVisible()) return;
  raise();
  activateWindow();
}

// The cleanup comes first, so the placement is stored while the window is still on the screen.
void TFdemo::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TFdemo::closeEvent(QCloseEvent* event) {
  FormClose();
  QDialog::closeEvent(event);
}

void TFdemo::FormClose() {
  // Closing by the window frame gets here twice: closeEvent calls this, then QDialog::closeEvent
  // rejects the visible dialog, which calls done. The second call would store the placement and
  // empty the document again.
  if (closed_) return;
  closed_ = true;
  frontTimer_->SetEnabled(false);
  try {
    StoreFormPlacement(this, QString::fromLatin1(DemoWindowPlacement), true);
    // The preview lets go of its page before the document under it is emptied.
    Preview->SetMainPageNumber(-1);
    aeh::New(*AEHset1);
  } catch (...) {
    absorbFailure("a presentation that closes lets go of its pages as far as it can");
  }
}

// --- the toolbar ---------------------------------------------------------------------------

void TFdemo::BplayClick() {
  PreviewEnabled enabled(Preview);
  Preview->SlidesPaused = false;
  // setChecked does not emit triggered, so BpauseClick is not called and SlidesPaused has to be
  // cleared separately.
  Bpause->setChecked(false);
  // The page shown again: its slide timing starts anew.
  const int page = Preview->MainPageNumber();
  Preview->SetMainPageNumber(-1);
  Preview->SetMainPageNumber(page);
}

void TFdemo::BinizioClick() {
  PreviewEnabled enabled(Preview);
  Preview->ShowCoverPage();
  Preview->SlidesPaused = false;
  Bpause->setChecked(false);
}

void TFdemo::BpauseClick() {
  PreviewEnabled enabled(Preview);
  // The action has already toggled when triggered arrives, so isChecked is the new state: pressed
  // means paused.
  Preview->SlidesPaused = Bpause->isChecked();
}

void TFdemo::BbackClick() {
  PreviewEnabled enabled(Preview);
  Preview->GoBack();
}

void TFdemo::BStopClick() {
  PreviewEnabled enabled(Preview);
  done(1);
}

void TFdemo::TrackBar1Change() {
  PreviewEnabled enabled(Preview);
  // A higher speed gives a smaller unit: 4000 gives 250, the starting value 3000 gives 1250, and
  // 250 gives 4000.
  Preview->SlideUnit = 4250 - TrackBar1->value();
}

// --- documents and targets -----------------------------------------------------------------

bool TFdemo::LoadDocument(const QString& Path) {
  // The same path is not read again, so the page shown stays. An empty path does not count as
  // already loaded, even when the current document has no file name.
  if (aeh::AEHFileName(*AEHset1) == Path && !Path.isEmpty()) return true;
  // From here on the old document is gone: when the load fails, the window does not return to it.
  Preview->ClosePage();
  aeh::New(*AEHset1);
  return aeh::LoadFromFile(*AEHset1, Path);
}

void TFdemo::OpenAddress(const QString& Address) {
  LinkViewer viewer;
  viewer.SeparateWindow = true;
  viewer.Document = AEHset1.get();
  const LinkPlan plan = PlanAddress(Address, viewer);
  // Addresses planned as another action than opening a hypertext are ignored here.
  if (plan.Action != LinkAction::OpenHypertext) return;
  // An address without a file part names the document shown.
  if (!plan.File.isEmpty() && plan.File.compare(aeh::AEHFileName(*AEHset1), Qt::CaseInsensitive) != 0 &&
      !LoadDocument(plan.File)) {
    MsgInfo(QStringLiteral("u3demo"));
    return;
  }
  // A page number of 0 or more is shown directly and -2 means the cover. Other negative values,
  // such as -1, leave the current page.
  if (plan.Page >= 0) Preview->SetMainPageNumber(plan.Page);
  else if (plan.Page == -2) Preview->ShowCoverPage();
}

QObject* TFdemo::FindTargetFrame(const QString& Name) {
  if (Name == WindowName) return Preview;
  return Preview->FindFrame(Name);
}

bool TFdemo::ShowLinkTarget(QObject* Frame, TAEHoggetto* Target, int Anchor, int Mode) {
  auto* frame = qobject_cast<TAEHFrame*>(Frame);
  // A frame of another frame set is dropped, and the target is then shown in the window as a
  // whole.
  if (frame && frame->FrameSet != Preview) frame = nullptr;
  if (!Target) return true;
  if (frame) {
    if (Target->Document() && !LoadDocument(aeh::AEHFileName(*Target->Document()))) MsgInfo(QStringLiteral("u3demo"));
    Preview->OpenInFrame(frame, Target, Anchor, Mode);
    return true;
  }
  // Other modes leave the nested display as it is.
  if (Mode == static_cast<int>(LinkAppearance::Single)) Preview->SetShowNested(false);
  else if (Mode == static_cast<int>(LinkAppearance::FrameSet)) Preview->SetShowNested(true);
  if (Target->Kind() == TOggettiHel::testoHtml) {
    // A target in AEHset1 itself needs no load, and a load would empty the very document it
    // belongs to.
    if (Target->Document() && Target->Document() != AEHset1.get() &&
        !LoadDocument(aeh::AEHFileName(*Target->Document())))
      MsgInfo(QStringLiteral("u3demo"));
    // The page of the window's own copy of that document.
    Preview->SetMainPageNumber(Target->Index());
    // The anchor is looked for in the page shown, so the page has to be set first.
    Preview->GotoAnchor(Anchor);
    if (!isVisible()) show();
    bringToFront();
  } else if (Target->Kind() == TOggettiHel::internetLink) {
    // The name is text in the code page of the target's own document; a target without a document
    // is read with the platform's default.
    const QString address = platform::toUnicode(
        Target->GetName(), Target->Document() ? aeh::TextCodePage(*Target->Document()) : platform::DefaultCodePage);
    if (Target->IsHypertextLink()) {
      OpenAddress(address);
      if (!isVisible()) show();
      bringToFront();
    } else {
      // An address that is not a hypertext link goes to the host, and the presentation closes with
      // result 0, whereas the Stop button closes it with 1.
      host_.OpenDesktopAddress(address);
      done(0);
    }
  }
  return true;
}

// --- links ----------------------------------------------------------------------------------

void TFdemo::PreviewDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg) {
  // A link that arrives after the window was closed and hidden is dropped, since FormClose has
  // emptied its document.
  if (closed_ && !isVisible()) return;
  auto* sender = qobject_cast<QWidget*>(Sender);
  if (sender) sender->setEnabled(false);
  try {
    LinkViewer viewer;
    viewer.SeparateWindow = true;
    viewer.ReadOnly = true;
    viewer.Document = AEHset1.get();
    // The message is for a target object the runner did not follow. Without an object, an
    // unfollowed link passes silently.
    if (!LinkRunner(*this).Follow(Sender, Obj, AOgg, viewer) && AOgg) UnsupportedLink();
  } catch (...) {
    absorbFailure("a link that cannot be followed in the presentation leaves its page shown");
  }
  // Also reached after an exception, because the catch does not pass it on; otherwise the sender
  // would stay disabled.
  if (sender) sender->setEnabled(true);
}

TInsiemeCornici* TFdemo::LinkFrameSet() { return Preview; }

// Only the address is taken from the plan; OpenAddress plans it again for this window.
void TFdemo::OpenHypertextLink(const LinkPlan& plan) { OpenAddress(plan.Address); }

void TFdemo::CloseMainByLink() { host_.TargetWindowAction(QStringLiteral("_root"), window_action::Close); }

void TFdemo::ShowPrintDialogByLink() { host_.TargetWindowAction(QStringLiteral("_showprint"), window_action::Print); }
