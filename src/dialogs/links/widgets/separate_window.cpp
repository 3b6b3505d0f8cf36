/*
 * A secondary window that shows hypertext pages in a read-only frame set, with its own toolbar,
 * menus and list of visited pages. The frame set is linked either to the main window's document
 * or, when another hypertext is asked for, to a private document kept in own_. Link clicks,
 * history entries and menu commands end in a page change of the frame set, whose callback sets the
 * title and records the visit. Once closing_ is set, most entry points return at once, so
 * callbacks that arrive during teardown do nothing. What concerns the main window or the printer
 * goes through host_.
 */
#include "dialogs/links/widgets/separate_window.h"

#include "dialogs/links/widgets/file_links.h"

#include "converters/window_features.h"
#include "dialogs/links/widgets/about_box.h"
#include "dialogs/links/widgets/link_runner.h"
#include "document/document_access.h"
#include "document/link_addresses.h"
#include "document/page_object.h"
#include "editor/link_plan.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/program_role.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_state.h"
#include "foundation/widgets/navigation_icons.h"
#include "platform/code_page.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The area left free by task bars, not the full screen. Without a screen, 1024 x 768 stands in, so
// callers always have a size to compute with.
QSize screenSize(const QWidget* widget) {
  const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().size() : QSize(1024, 768);
}

} // namespace

// Places a pop-up near the click and inside the screen. For a click at (900, 700), a size of 300 x
// 200 and a screen of 1024 x 768, x becomes 850, then 724 so that the right edge touches the
// border; 700 + 200 passes the bottom, so y becomes 700 - 210 = 490 and the pop-up ends 10 pixels
// above the click.
QRect PopupPlace(QPoint click, QSize size, QSize screen) {
  int x = click.x();
  // The window starts 50 pixels left of the click, unless the click is so near the left border
  // that this would not leave a positive x.
  if (x > 50) x -= 50;
  if (x + size.width() > screen.width()) x = screen.width() - size.width();
  int y = click.y();
  int height = size.height();
  if (y + height > screen.height()) {
    y -= height + 10;
    // There is no room above the click either, so the window starts at the top. The height is cut
    // only when it exceeds the screen: on 768 rows, 700 stays 700 and 900 becomes 768.
    if (y < 0) {
      if (height > screen.height()) height = screen.height();
      y = 0;
    }
  }
  return QRect(x, y, size.width(), height);
}

// Builds the bars, the preview and the menus, then sets the callbacks, and only then links the
// preview to the main document, so that whatever the linking triggers finds its widgets in place.
// The window is not shown here.
TFseparato::TFseparato(SeparateWindowHost& Host, const QString& Name) : host_(Host), name_(Name) {
  setObjectName(QStringLiteral("Fseparato"));
  setWindowTitle(QStringLiteral("OXEL"));
  // closeEvent deletes the window itself, after it has unlinked the preview and told the host.
  setAttribute(Qt::WA_DeleteOnClose, false);
  storedSize_ = screenSize(this);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Panel1 = new QWidget(central);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* bars = new QHBoxLayout(Panel1);
  bars->setContentsMargins(0, 0, 0, 0);
  ToolbarFile = new QToolBar(QStringLiteral("Principale"), Panel1);
  ToolbarFile->setObjectName(QStringLiteral("ToolbarFile"));
  BPrecedente = ToolbarFile->addAction(navigationIcon(NavigationArrow::Back), QStringLiteral("Precedente"));
  BPrecedente->setObjectName(QStringLiteral("BPrecedente"));
  Bseguente = ToolbarFile->addAction(navigationIcon(NavigationArrow::Forward), QStringLiteral("Seguente"));
  Bseguente->setObjectName(QStringLiteral("Bseguente"));
  ToolbarFile->addSeparator();
  CoverButton = ToolbarFile->addAction(QIcon::fromTheme(QStringLiteral("go-home")), QStringLiteral("Copertina"));
  CoverButton->setObjectName(QStringLiteral("CoverButton"));
  SummaryButton = ToolbarFile->addAction(QIcon::fromTheme(QStringLiteral("go-top")), QStringLiteral("Sommario"));
  SummaryButton->setObjectName(QStringLiteral("SummaryButton"));
  CercaKeyButton = ToolbarFile->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QStringLiteral("Cerca"));
  CercaKeyButton->setObjectName(QStringLiteral("CercaKeyButton"));
  ToolbarHistory = new QToolBar(QStringLiteral("Pagine visitate"), Panel1);
  ToolbarHistory->setObjectName(QStringLiteral("ToolbarHistory"));
  HistoryCombo = new QComboBox(ToolbarHistory);
  HistoryCombo->setObjectName(QStringLiteral("HistoryCombo"));
  HistoryCombo->setToolTip(QStringLiteral("URL"));
  HistoryCombo->setMinimumContentsLength(30);
  ToolbarHistory->addWidget(HistoryCombo);
  ToolbarHistory->hide();
  bars->addWidget(ToolbarFile);
  bars->addWidget(ToolbarHistory, 1);
  layout->addWidget(Panel1);

  Preview = new TAEHframeSet(central);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->SetReadOnly(true);
  Preview->ActivePreview = true;
  Preview->SetAutoJump(false);
  Preview->SetSaveOnExit(false);
  // The frame set must carry the same name as the window; ApplyWindowFeatures changes both
  // together.
  Preview->OwnFrameName = name_;
  layout->addWidget(Preview, 1);
  setCentralWidget(central);
  statusBar()->setObjectName(QStringLiteral("StatusBar"));

  FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  Impostastampante1 = FileMenu->addAction(QStringLiteral("I&mposta stampante..."), this, [this] {
    if (!closing_) host_.PrinterSetup();
  });
  Impostamargini1 = FileMenu->addAction(QStringLiteral("Imposta mar&gini..."), this, [this] {
    if (!closing_) host_.PageMargins();
  });
  FileMenu->addSeparator();
  FileExitItem = FileMenu->addAction(QStringLiteral("&Esci"), this, [this] { close(); });
  FileExitItem->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
  Ipertesto1 = menuBar()->addMenu(QStringLiteral("&Ipertesto"));
  Ipertesto1->addAction(QStringLiteral("&Copertina"), this, [this] { CoverButtonClick(); });
  Ipertesto1->addAction(QStringLiteral("&Sommario"), this, [this] { SummaryButtonClick(); });
  Ipertesto1->addAction(QStringLiteral("P&agina precedente"), this, [this] { BPrecedenteClick(); });
  Ipertesto1->addAction(QStringLiteral("Pagi&na seguente"), this, [this] { BseguenteClick(); });
  HelpMenu = menuBar()->addMenu(QStringLiteral("&?"));
  HelpAboutItem = HelpMenu->addAction(QStringLiteral("&Informazioni..."), this, [this] { HelpAboutItemClick(); });

  connect(BPrecedente, &QAction::triggered, this, [this] { BPrecedenteClick(); });
  connect(Bseguente, &QAction::triggered, this, [this] { BseguenteClick(); });
  connect(CoverButton, &QAction::triggered, this, [this] { CoverButtonClick(); });
  connect(SummaryButton, &QAction::triggered, this, [this] { SummaryButtonClick(); });
  connect(CercaKeyButton, &QAction::triggered, this, [this] { CercaKeyButtonClick(); });
  // The activated signal comes only from a choice by the user, so refilling the list in code does
  // not navigate.
  connect(HistoryCombo, &QComboBox::activated, this, [this] { HistoryComboClick(); });
  BPrecedente->setEnabled(false);
  Bseguente->setEnabled(false);

  Preview->OnDoLink = [this](QObject* sender, QObject* obj, TAEHoggetto* target) {
    PreviewDoLink(sender, obj, target);
  };
  Preview->OnPageChanged = [this](QObject*) { PreviewPageChanged(); };
  // A click anywhere in a pop-up's page dismisses it. The close is posted because the frame set is
  // still handling the click.
  Preview->OnClick = [this](QObject*) {
    if (kind_ == Popup) postClose();
  };
  linkPreviewTo(host_.MainDocument());
  Preview->SetMainPageNumber(-1);
}

TFseparato::~TFseparato() {
  // Set before unlinking, so that a page change reported by the preview returns early.
  closing_ = true;
  try {
    // The members, own_ among them, are destroyed before QWidget deletes its child widgets.
    // Without this the preview would outlive the document it is linked to.
    if (Preview) Preview->SetLinkedAEHset(nullptr);
  } catch (...) {
    absorbFailure("a window that goes unlinks its preview as far as it can");
  }
}

TAEHset* TFseparato::OwnDocument() const { return own_.get(); }
TAEHset* TFseparato::ShownDocument() const { return Preview->LinkedAEHset(); }

// Every switch to another document goes through a closed page. Linking the document already shown
// does nothing, so the page stays open.
void TFseparato::linkPreviewTo(TAEHset* document) {
  if (Preview->LinkedAEHset() == document) return;
  Preview->ClosePage();
  Preview->SetLinkedAEHset(document);
}

// Resolves a link's target name. A window whose kind is not Normal answers to its own name as a
// whole; otherwise the name is looked up among the frames of the preview. Null means that the name
// is not found here or that closing has begun.
QObject* TFseparato::FindTargetFrame(const QString& Name) {
  if (closing_ || MainWindowClosing) return nullptr;
  if (kind_ != Normal && Name.compare(name_, Qt::CaseInsensitive) == 0) return this;
  return Preview->FindFrame(Name);
}

// Gives the window its name, place, size and bars from a feature record, or the defaults without
// one. It may run again on a window already in use, so each setting is written in both branches or
// reset before them.
void TFseparato::ApplyWindowFeatures(const QByteArray* Stream, const QString& Name) {
  if (closing_ || MainWindowClosing) return;
  name_ = Name;
  Preview->OwnFrameName = Name;
  resizable_ = true;
  // The size used when the record gives no width.
  storedSize_ = host_.MainWindowSize();
  // A record shorter than its 22 bytes is no record: the defaults apply.
  const std::optional<TWindowFeatures> features =
      Stream && !Stream->isEmpty() ? TWindowFeatures::Read(*Stream) : std::nullopt;
  if (features) {
    fullScreen_ = features->FullScreen();
    if (fullScreen_) {
      storedSize_ = screenSize(this);
      move(0, 0);
    } else {
      // Left alone decides whether the place is given, and Width whether the size is: Top and
      // Height are not tested on their own. Sizes are raised to at least 1.
      if (features->Left != TWindowFeatures::NotGiven) move(features->Left, features->Top);
      if (features->Width != TWindowFeatures::NotGiven)
        storedSize_ = QSize(std::max<int>(features->Width, 1), std::max<int>(features->Height, 1));
    }
    Panel1->setVisible(features->Location() || features->Toolbar());
    ToolbarHistory->setVisible(features->Location());
    ToolbarFile->setVisible(features->Toolbar());
    menuBar()->setVisible(features->MenuBar());
    statusBar()->setVisible(features->StatusBar());
    resizable_ = features->Resizable() || fullScreen_;
  } else {
    fullScreen_ = false;
    Panel1->show();
    ToolbarFile->show();
    ToolbarHistory->show();
    statusBar()->show();
    menuBar()->show();
  }
  // A window of fixed size shows no grip that would not resize it.
  statusBar()->setSizeGripEnabled(resizable_);
  // An earlier setFixedSize leaves equal minimum and maximum sizes behind. They must be lifted
  // first, or resize would be held to the old size.
  if (resizable_) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(storedSize_);
  } else {
    setFixedSize(storedSize_);
  }
  if (fullScreen_) showMaximized();
}

// Makes the preview show the named hypertext, comparing file names without regard to case. It
// keeps the document already linked if the name matches, then prefers the main document, and only
// then loads the file into own_. False means that the file did not load and the preview is back on
// the main document. No page is chosen here.
bool TFseparato::ShowDocument(const QString& FileName) {
  TAEHset* main = host_.MainDocument();
  if (!Preview->LinkedAEHset()) linkPreviewTo(main);
  const QString shown = Preview->LinkedAEHset() ? aeh::AEHFileName(*Preview->LinkedAEHset()) : QString();
  if (shown.compare(FileName, Qt::CaseInsensitive) == 0 && Preview->LinkedAEHset()) return true;
  if (main && aeh::AEHFileName(*main).compare(FileName, Qt::CaseInsensitive) == 0) {
    linkPreviewTo(main);
    // The private copy is no longer shown, so its content is dropped; the object stays for the
    // next load.
    if (own_) aeh::New(*own_);
    return true;
  }
  // own_ may be the document now shown. The preview must let go of it before New empties it.
  Preview->ClosePage();
  Preview->SetLinkedAEHset(nullptr);
  if (!own_) {
    own_ = aeh::MakeDocument();
    aeh::SetMaxCachedPictures(*own_, 20);
    aeh::SetUndoDeep(*own_, 0);
    InstallEditorViewFactories(*own_);
  }
  aeh::New(*own_);
  if (!aeh::LoadFromFile(*own_, FileName)) {
    linkPreviewTo(main);
    return false;
  }
  linkPreviewTo(own_.get());
  return true;
}

// Shows a link's target in one frame or in the whole window, after giving the window its kind.
// AsItIs keeps the kind it had. An address that is not a hypertext link goes to the desktop and
// the window closes. The result is true in every case.
bool TFseparato::ShowLinkTarget(QObject* Frame, TAEHoggetto* Target, int Anchor, int Kind, int Frames) {
  if (Kind != AsItIs) {
    kind_ = Kind;
    if (Kind == Normal && !fullScreen_) resize(host_.MainWindowSize());
    if (Kind == NoBars || Kind == Popup) Panel1->hide();
    if (Kind == Popup) {
      // New window flags make the window anew: its place and size are kept.
      const QRect place = geometry();
      setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
      setGeometry(place);
      menuBar()->hide();
    }
  }
  if (!frontTimer_) {
    frontTimer_ = new QTimer(this);
    frontTimer_->setInterval(500);
    connect(frontTimer_, &QTimer::timeout, this, [this] { bringToFront(); });
  }
  // Drops the anchor of an earlier call, which a timer still running would otherwise jump to in
  // the new page.
  pendingAnchor_ = -1;
  auto* frame = qobject_cast<TAEHFrame*>(Frame);
  // A frame counts only if it belongs to this preview or lies in this window. For any other one
  // the target opens in the whole window.
  if (frame && frame->FrameSet != Preview && frame->window() != this) frame = nullptr;
  if (!Target) return true;
  if (frame) {
    if (Target->Document()) ShowDocument(aeh::AEHFileName(*Target->Document()));
    Preview->OpenInFrame(frame, Target, Anchor, Frames);
  } else if (Target->Kind() == TOggettiHel::testoHtml) {
    // 0 hides the nested frames and 1 shows them; any other value leaves the view as it is.
    if (Frames == 0) Preview->SetShowNested(false);
    else if (Frames == 1) Preview->SetShowNested(true);
    if (Target->Document() && !ShowDocument(aeh::AEHFileName(*Target->Document())))
      MsgInfo(QStringLiteral("Chiudere le altre finestre attive e riprovare!"));
    // Whatever showing the page does to the window's place, the window returns to where its
    // features or the caller had put it.
    const QPoint place = pos();
    Preview->SetMainPageNumber(Target->Index());
    if (!fullScreen_) move(place);
    show();
    raise();
    activateWindow();
    // Kept for bringToFront, which repeats the jump after the window is up.
    pendingAnchor_ = Anchor;
    Preview->GotoAnchor(Anchor);
  } else if (Target->Kind() == TOggettiHel::internetLink) {
    // The name is stored as bytes in the code page of the target's document, so it must be decoded
    // with that one. The default page serves only a target without a document.
    const QString address = platform::toUnicode(Target->GetName(), Target->Document()
                                                                       ? aeh::TextCodePage(*Target->Document())
                                                                       : platform::DefaultCodePage);
    if (Target->IsHypertextLink()) {
      OpenHypertextAddress(address);
      show();
    } else {
      // The window was made for the address only.
      host_.OpenDesktopAddress(address);
      close();
    }
  }
  // The close above may have set closing_; such a window must not be brought back by the timer.
  if (!closing_) {
    frontTicks_ = 0;
    frontTimer_->start();
  }
  return true;
}

// Runs on each 500 ms tick and stops at the second, so the window is raised about 0.5 and 1 second
// after the link. ShowLinkTarget sets the count back to 0 each time.
void TFseparato::bringToFront() {
  // Counted before the early return, so the timer also stops in a window that is closing.
  if (++frontTicks_ >= 2) frontTimer_->stop();
  if (closing_ || MainWindowClosing) return;
  try {
    if (isVisible()) {
      raise();
      activateWindow();
    } else {
      show();
    }
    Preview->setFocus();
    if (pendingAnchor_ >= 0) Preview->GotoAnchor(pendingAnchor_);
  } catch (...) {
    absorbFailure("a window that cannot come to the front stays where it is");
  }
}

// Uses the window's present size, so features and kind must be applied first. Only the height can
// change, when the pop-up is taller than the screen.
void TFseparato::PlacePopupNearClick(TAEHbox* Box) {
  if (!Box) return;
  const QRect place = PopupPlace(Box->LastClickPoint, size(), screenSize(this));
  if (place.height() != height()) resize(width(), place.height());
  move(place.topLeft());
}

// Opens an address that the link plan recognises as hypertext and ignores every other kind. The
// file is switched before the page, since the page number counts in the document then shown. An
// address without a file stays in the present document.
void TFseparato::OpenHypertextAddress(const QString& Address) {
  LinkViewer viewer;
  viewer.SeparateWindow = true;
  viewer.Document = ShownDocument();
  const LinkPlan plan = PlanAddress(Address, viewer);
  if (plan.Action != LinkAction::OpenHypertext) return;
  TAEHset* shown = ShownDocument();
  if (!plan.File.isEmpty() && (!shown || plan.File.compare(aeh::AEHFileName(*shown), Qt::CaseInsensitive) != 0)) {
    if (!ShowDocument(plan.File)) {
      MsgInfo(QStringLiteral("Chiudere le altre finestre attive e riprovare!"));
      return;
    }
  }
  // -2 asks for the cover page; any other negative number leaves the page as it is.
  if (plan.Page >= 0) Preview->SetMainPageNumber(plan.Page);
  else if (plan.Page == -2) Preview->ShowCoverPage();
}

// Notes which file the main document holds and which page is shown here. ReloadOwnCopy needs both,
// so this must run before the main document changes.
void TFseparato::RememberMainDocument() {
  TAEHset* main = host_.MainDocument();
  rememberedFile_ = main ? aeh::AEHFileName(*main) : QString();
  rememberedPage_ = Preview->MainPageNumber();
}

// Keeps this window on its hypertext after the main document has taken another file. If the
// remembered file was A at page 7 and the main document now holds B, the page is closed, A is
// loaded into own_ and page 7 is shown again. A window on its own copy, or a main document with
// the same file name, needs nothing.
void TFseparato::ReloadOwnCopy() {
  TAEHset* main = host_.MainDocument();
  if (Preview->LinkedAEHset() != main || !main) return;
  if (aeh::AEHFileName(*main).compare(rememberedFile_, Qt::CaseInsensitive) == 0) return;
  Preview->ClosePage();
  if (rememberedFile_.isEmpty()) return;
  // The name is copied and then cleared, so that a second call does not load the same file again.
  const QString file = rememberedFile_;
  rememberedFile_.clear();
  if (ShowDocument(file)) Preview->SetMainPageNumber(rememberedPage_);
}

// The reverse of ReloadOwnCopy: when the main document holds the file shown here from own_, the
// preview moves to the main document and the private copy is emptied.
void TFseparato::RejoinMainDocument() {
  TAEHset* main = host_.MainDocument();
  if (closing_ || !main || !own_ || Preview->LinkedAEHset() != own_.get()) return;
  const QString file = aeh::AEHFileName(*main);
  if (file.isEmpty() || file.compare(aeh::AEHFileName(*own_), Qt::CaseInsensitive) != 0) return;
  // Read before relinking, which closes the page.
  const int page = Preview->MainPageNumber();
  linkPreviewTo(main);
  aeh::New(*own_);
  // The main document may lack this page or have it deleted, since the two were loaded separately.
  // The cover page is shown then.
  const TAEHoggetto* shown = page >= 0 ? aeh::ObjectAt(*main, PageKind, page) : nullptr;
  if (shown && !shown->IsDeleted()) Preview->SetMainPageNumber(page);
  else Preview->ShowCoverPage();
}

// --- links clicked inside ----------------------------------------------------------------

void TFseparato::PreviewDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg) {
  if (closing_ || MainWindowClosing || !AOgg) return;
  // A pop-up does not follow links itself: the main window does, and the pop-up then goes. Its
  // close is posted because the click is still being handled in one of its own widgets.
  if (kind_ == Popup) {
    host_.EditorDoLink(Sender, Obj, AOgg);
    postClose();
    return;
  }
  auto* sender = qobject_cast<QWidget*>(Sender);
  // The sender takes no further clicks while the link is followed, which may open message boxes or
  // load a file. It is enabled again after a failure too, since the catch falls through to that
  // line.
  if (sender) sender->setEnabled(false);
  try {
    LinkViewer viewer;
    viewer.SeparateWindow = true;
    viewer.ReadOnly = true;
    viewer.Document = ShownDocument();
    if (!LinkRunner(*this).Follow(Sender, Obj, AOgg, viewer)) UnsupportedLink();
  } catch (...) {
    absorbFailure("a link that cannot be followed in a separate window leaves its page shown");
  }
  if (sender) sender->setEnabled(true);
  if (!closing_) raise();
}

TInsiemeCornici* TFseparato::LinkFrameSet() { return Preview; }

void TFseparato::OpenHypertextLink(const LinkPlan& plan) { OpenHypertextAddress(plan.Address); }

void TFseparato::CloseMainByLink() { host_.TargetWindowAction(QStringLiteral("_root"), window_action::Close); }

void TFseparato::ShowPrintDialogByLink() {
  host_.TargetWindowAction(QStringLiteral("_showprint"), window_action::Print);
}

void TFseparato::OpenPluginLink(TAEHoggetto* link) { OpenLinkPlugin(link); }

// In the reader role the link is passed over in silence.
void TFseparato::UnsupportedLink() {
  if (!IsReaderRole()) MsgInfo(QStringLiteral("Non definito o non supportato."));
}

// --- history --------------------------------------------------------------------------------

void TFseparato::PreviewPageChanged() {
  // Runs at each page change of the preview. The title is renewed every time; the visit is
  // recorded only under the conditions below. Outside the reader role, page "Intro" in window
  // popup00000001 gives the title Intro; Finestra: "popup00000001".
  if (closing_) return;
  TAEHset* document = ShownDocument();
  const int page = Preview->MainPageNumber();
  TAEHoggetto* shown = document && page >= 0 ? aeh::ObjectAt(*document, PageKind, page) : nullptr;
  const QString title =
      shown ? platform::toUnicode(shown->GetName(), aeh::TextCodePage(*document)) : QString();
  // The reader's windows carry the page's name alone.
  setWindowTitle(IsReaderRole() ? title : title + QStringLiteral("; Finestra: \"") + name_ + QLatin1Char('"'));
  // Not recorded: a change made while the list is being refilled, a move through the history
  // itself, no page, and a temporary frame set.
  if (historyGuard_ || !recording_ || !shown || Preview->IsShowingTmpFrameSet) return;
  if (history_.Visit(VisitedPages::AddressOf(aeh::AEHFileName(*document), page))) refreshHistoryCombo();
}

// Brings the list and both arrows in line with history_. The former guard value is put back rather
// than false, so that a call made under a guard does not lift it.
void TFseparato::refreshHistoryCombo() {
  const bool guard = historyGuard_;
  historyGuard_ = true;
  HistoryCombo->clear();
  HistoryCombo->addItems(history_.Entries());
  HistoryCombo->setCurrentIndex(history_.Selected());
  BPrecedente->setEnabled(nextEntry(-1) >= 0);
  Bseguente->setEnabled(nextEntry(+1) >= 0);
  historyGuard_ = guard;
}

// Moves the selection first, then opens its address. If the wanted file is not the one shown
// afterwards, the selection returns to the previous entry and that address is opened again.
void TFseparato::GoToHistoryEntry(int Index) {
  const int previous = history_.Selected();
  // No entry to go to: the buttons learn that there is none.
  if (!history_.Select(Index)) return refreshHistoryCombo();
  // Going back must not count as a new visit. The small struct turns recording on again at every
  // exit, also when opening the page throws.
  recording_ = false;
  struct Reset {
    bool& flag;
    ~Reset() { flag = true; }
  } reset{recording_};
  const QString address = history_.SelectedAddress();
  OpenHypertextAddress(address);
  // A hypertext that is gone (or no longer opens) leaves the window on the
  // page it showed, and its history with it.
  const QString file = SplitHypertextAddress(address).File;
  const TAEHset* shown = ShownDocument();
  if (!file.isEmpty() && (!shown || file.compare(aeh::AEHFileName(*shown), Qt::CaseInsensitive) != 0) &&
      history_.Select(previous))
    OpenHypertextAddress(history_.SelectedAddress());
  refreshHistoryCombo();
}

// Back and forward go past the entries of a page deleted since it was
// visited: the window shows no deleted page.
void TFseparato::BPrecedenteClick() { GoToHistoryEntry(nextEntry(-1)); }
void TFseparato::BseguenteClick() { GoToHistoryEntry(nextEntry(+1)); }

// The index of the entry one step back (-1) or forward (+1), or -1 when there is none. Without a
// document only the bounds are checked: with 3 entries and the last, 2, selected, forward gives 3,
// which is out of range, so -1.
int TFseparato::nextEntry(int direction) const {
  if (TAEHset* document = ShownDocument()) return history_.NextLive(direction, *document);
  const int next = history_.Selected() + direction;
  return next >= 0 && next < history_.Entries().size() ? next : -1;
}

void TFseparato::HistoryComboClick() {
  if (historyGuard_) return;
  GoToHistoryEntry(HistoryCombo->currentIndex());
}

void TFseparato::CoverButtonClick() {
  if (!closing_) Preview->ShowCoverPage();
}

void TFseparato::SummaryButtonClick() {
  if (!closing_) Preview->ShowSummaryPage();
}

void TFseparato::CercaKeyButtonClick() {
  if (!closing_) host_.KeywordSearch();
}

void TFseparato::HelpAboutItemClick() {
  if (closing_) return;
  TFabout about(this);
  // A hook, when set, receives the dialog in place of the modal run.
  if (AboutHook) AboutHook(about);
  else about.exec();
}

// --- closing ----------------------------------------------------------------------------------

void TFseparato::closeEvent(QCloseEvent* event) {
  // The order matters here: closing_ first, so that the preview's callbacks stay quiet; then the
  // preview is unlinked, and only after that is own_ emptied. The host is told while the window
  // still exists.
  QMainWindow::closeEvent(event);
  // A second close ends here, so the host hears of the closing once.
  if (closing_) return;
  closing_ = true;
  try {
    Preview->ClosePage();
    Preview->SetLinkedAEHset(nullptr);
    Preview->setEnabled(false);
    if (own_) aeh::New(*own_);
  } catch (...) {
    absorbFailure("a window that closes unlinks its preview as far as it can");
  }
  host_.SeparateWindowClosed(this);
  // Deletion waits for the event loop, because callers such as ShowLinkTarget still use the window
  // after close() returns.
  deleteLater();
}

void TFseparato::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A pop-up closes when it loses the activation.
  if (event->type() == QEvent::ActivationChange && kind_ == Popup && !isActiveWindow() && isVisible() && !closing_)
    postClose();
}

// Queues the close, so that it runs after the present handler has returned. With this window as
// the context, the call is dropped if the window is destroyed first.
void TFseparato::postClose() {
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

// Returns the open window of that name, or makes a new one and adds it to the list. The two names
// "<<<new" and "<<<pop" skip the search and always make one. Windows already closing are passed
// over, though they stay in the list until their deletion empties the pointer.
TFseparato* FindOrMakeSeparateWindow(SeparateWindowHost& host, std::vector<QPointer<TFseparato>>& windows,
                                     unsigned& counter, const QString& name) {
  const bool fresh = name == QLatin1String("<<<new") || name == QLatin1String("<<<pop");
  if (!fresh) {
    for (const QPointer<TFseparato>& window : windows)
      if (window && !window->IsClosing() && window->GetWindowName().compare(name, Qt::CaseInsensitive) == 0)
        return window;
  }
  ++counter;
  // The new window gets a name from the counter, not the one asked for: counter 26 gives
  // popup0000001a. A later search by the requested name finds it only after ApplyWindowFeatures
  // has set that name.
  auto* window = new TFseparato(host, QStringLiteral("popup%1").arg(counter, 8, 16, QLatin1Char('0')));
  // Closing this window must not end the program, even when no other window is visible.
  window->setAttribute(Qt::WA_QuitOnClose, false);
  windows.emplace_back(window);
  return window;
}
