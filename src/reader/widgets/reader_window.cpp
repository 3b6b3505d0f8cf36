// The reader's main window: creation, opening a publication, the scheduled
// show that applies the author's window settings, the reader mode, the
// start-file choice of the first show and the start task, closing.

#include "reader/widgets/reader_window.h"

#include "editor/widgets/text_box/hint_window.h"

#include "converters/frame_set_converters.h"
#include "dialogs/links/widgets/about_box.h"
#include "dialogs/links/widgets/link_runner.h"
#include "document/document_container.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/media/media_notices.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "foundation/absorbed_failure.h"
#include "foundation/file_listing.h"
#include "foundation/low_resources.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/program_state.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/align_layout.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "foundation/widgets/tool_bar.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "reader/page_server.h"
#include "reader/reader_documents.h"
#include "reader/reader_start.h"
#include "reader/reader_window_settings.h"
#include "reader/widgets/reader_links.h"
#include "reader/widgets/reader_printing.h"
#include "reader/widgets/reader_search.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QUrl>
#include <algorithm>

namespace {

const QString Untitled = QStringLiteral("Senza titolo");
// How long the status bar tells that a medium does not play.
constexpr int MediaNoticeMs = 30000;

} // namespace

TMainForm::TMainForm(const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), ProgramFolder(programFolder) {
  Creating = true;
  // Every tooltip of the reader is the page editor's hint window.
  InstallBoxHintWindow();
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QString::fromLatin1(ReaderApplicationTitle));
  MsgCaption = QString::fromLatin1(ReaderApplicationTitle);

  mainAEHset = new TAEHset(this);
  mainAEHset->setObjectName(QStringLiteral("mainAEHset"));
  bool cacheOk = false;
  const int cache = ReadOption(QStringLiteral("maxCacheImg")).toInt(&cacheOk);
  if (cacheOk) mainAEHset->MaxCacheImg = cache;
  InstallEditorViewFactories(*mainAEHset);
  // The separate windows keep showing what they showed while the document
  // is replaced.
  mainAEHset->OnBeforeNew = [this](TAEHset*) {
    if (Services.Links) Services.Links->BeforeMainDocumentReplaced();
  };
  mainAEHset->OnAfterNew = [this](TAEHset*) {
    if (Services.Links) Services.Links->AfterMainDocumentReplaced();
  };
  mainAEHset->AskCdFolder = [this](const QString& statusText) {
    if (AskFolderHook) return AskFolderHook(statusText);
    return QFileDialog::getExistingDirectory(this, statusText);
  };

  PanelSottoInsiemeCornici = new QWidget(this);
  PanelSottoInsiemeCornici->setObjectName(QStringLiteral("PanelSottoInsiemeCornici"));
  // Aligned controls: the remarks pane and its bar at the left, the editor
  // in the rest.
  new AlignLayout(PanelSottoInsiemeCornici);
  buildRemarksPane();
  Editor = new TInsiemeCornici(PanelSottoInsiemeCornici);
  Editor->setObjectName(QStringLiteral("Editor"));
  Editor->ActivePreview = true;
  Editor->Converters = FrameSetConverters();
  SetControlAlign(Editor, TAlign::alClient);
  PanelSottoInsiemeCornici->layout()->addWidget(Editor);
  setCentralWidget(PanelSottoInsiemeCornici);

  buildMenus();
  buildToolbars();
  buildStatusBar();
  buildContextMenu();

  PageSetup = new TPageSetupDialog(this);
  PageSetup->setObjectName(QStringLiteral("PageSetup"));
  PageSetup->SetRegString(QString::fromLatin1(PrinterProfilesKey));
  PageSetup->SetMarginLeft(1000);
  PageSetup->SetMarginTop(1000);
  PageSetup->SetMarginRight(1000);
  PageSetup->SetMarginBottom(1000);
  PrinterSetup = new TPrinterSetupDialog(this);
  PrinterSetup->setObjectName(QStringLiteral("PrinterSetup"));
  buildServices();
  TAEHCustomFrameSet::PagePrinter = [this](TAEHoggetto* page) { Services.Printing->PrintPage(page); };
  // A medium that does not play (or may play unheard) is told in the status
  // bar, once for its file; the item shows it too. The reader opens no box
  // for it.
  SetMediaTeller([this](const QString& text, bool error) { tellMedia(text, error); });

  StartTask = Qo100Timer->AddTimer();
  StartTask->SetInterval(300);
  StartTask->SetOnTimer([this](TQoSingleTimer*) { StartTaskRun(); });
  ShowTask = Qo100Timer->AddTimer();
  ShowTask->SetInterval(50);
  ShowTask->SetOnTimer([this](TQoSingleTimer*) { RunScheduledShow(); });
  SplashTask = Qo100Timer->AddTimer();
  SplashTask->SetInterval(2000);
  SplashTask->SetOnTimer([this](TQoSingleTimer*) { SplashTaskRun(); });
  SplashTask->SetEnabled(true);
  Qo100Timer->SetEnabled(true);

  Editor->SetSaveOnExit(false);
  Editor->SetShowNested(true);
  Skin1->setChecked(ReadOption(QStringLiteral("skin")) == QLatin1String("1"));
  ApplySkin();

  RecentFiles = readReaderRecentFiles();
  rebuildRecentMenu();

  // The window decides what every link does (pages included): the frame set
  // does not jump by itself.
  Editor->SetAutoJump(false);
  Editor->OnDoLink = [this](QObject* sender, QObject* obj, TAEHoggetto* target) {
    Services.Links->EditorDoLink(sender, obj, target);
  };
  Editor->OnPageChanged = [this](QObject*) { EditorPageChanged(); };
  Editor->OnDropFile = [this](QObject*, const QStringList& files, QObject*) { EditorDropFile(files); };
  Editor->SetLinkedAEHset(mainAEHset);
  Editor->SetReadOnly(true);
  setAcceptDrops(true);
  qApp->installEventFilter(this);

  PageServer = new TReaderPageServer(this);
  PageServer->setObjectName(QStringLiteral("NeedHelp"));
  PageServer->OnShowRequest = [this] { PageServerRequest(); };

  // The bounds of the last session, kept on the screen with the window's
  // frame, are the window's designed bounds; the document's settings decide
  // at its first show.
  const QRect designed = readerDesignBounds(
      QRect(ReadOption(QStringLiteral("Main_left")).toInt(), ReadOption(QStringLiteral("Main_top")).toInt(),
            ReadOption(QStringLiteral("Main_width")).toInt(), ReadOption(QStringLiteral("Main_height")).toInt()),
      screenRoom(), frameSize());
  const int left = designed.left();
  DesignTop = designed.top();
  resize(designed.size());
  // Below the screen until the first scheduled show places it.
  move(left, screenRoom().bottom() + 1);
  Creating = false;
}

TMainForm::~TMainForm() {
  qApp->removeEventFilter(this);
  // No request may reach a window half destroyed.
  PageServer->OnShowRequest = nullptr;
  delete PageServer;
  PageServer = nullptr;
  FormDestroy();
  for (TQoSingleTimer* task : {StartTask, ShowTask, SplashTask}) Qo100Timer->RemoveTimer(task);
  StartTask = ShowTask = SplashTask = nullptr;
  TAEHCustomFrameSet::PagePrinter = nullptr;
  SetMediaTeller(nullptr);
  // The separate windows go before the window they ask.
  Services.Links.reset();
}

void TMainForm::tellMedia(const QString& text, bool error) {
  const QString shown = statusBar()->currentMessage();
  if (!error && !shown.isEmpty() && shown == shownMediaError_) return;
  const QString line = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
  statusBar()->showMessage(line, MediaNoticeMs);
  if (error) shownMediaError_ = line;
}

QRect TMainForm::screenRoom() const {
  if (ScreenSize) return {QPoint(0, 0), ScreenSize()};
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize TMainForm::frameSize() const {
  if (FrameSize) return FrameSize();
  return WindowFrameExtra();
}

void TMainForm::refocus() {
  if (Editor && isVisible()) Editor->RefocusActiveControl();
}

// --- documents ----------------------------------------------------------------------------

void TMainForm::OpenPublication(const QString& file) {
  if (!QFileInfo(file).isFile()) {
    MsgWarning(QStringLiteral("File non trovato: ") + file);
    return;
  }
  Editor->ClosePage();
  mainAEHset->SetAEHFileName(file);
  // The update commands show while the document names an update folder.
  updateCommandStatus();
  if (mainAEHset->AEHFileName() != file) {
    RemoveRecentFile(file);
    // Nothing of the file could be read and no publication remains: no
    // page is shown, as for the empty document. A page of the emptied
    // document would enter the visited pages as an entry without a
    // publication, which back and forward follow into the page of that
    // number of whatever publication is open then.
    if (mainAEHset->AEHFileName().isEmpty()) {
      ShowEmptyDocument();
      return;
    }
  } else {
    CaptionFile = file;
    AddRecentFile(file);
    AddToRecentDocs(file);
    // A viewer window that kept its own copy of this file while the document
    // was replaced (the file opened again, an update) shows it as it is now.
    Services.Links->MainDocumentOpened();
  }
  Editor->SetReadOnly(true);
  ScheduleShow(mainAEHset->StartPageIndex());
}

void TMainForm::ScheduleShow(int page) {
  ShowRequest.Mode = readerWindowMode(*mainAEHset);
  ShowRequest.Page = page;
  ShowRequest.Settings = readerWindowSettingsText(*mainAEHset);
  ShowTask->SetEnabled(true);
}

void TMainForm::ShowEmptyDocument() {
  CaptionFile = Untitled;
  setCaptionFromFile();
  Editor->ClosePage();
  mainAEHset->New();
  ShowRequest.Mode = readerWindowMode(*mainAEHset);
  ShowRequest.Page = -1;
  ShowRequest.Settings.clear();
  ShowTask->SetEnabled(true);
  EditButtonClick();
}

void TMainForm::setCaptionFromFile() {
  const QString name = CaptionFile == Untitled ? CaptionFile : QFileInfo(CaptionFile).fileName();
  const QString caption = name + QStringLiteral(" - Quillory");
  // The title bar shows the window's title followed by the application's
  // name unless the title ends with it, as the name is when the title is
  // set: the name goes first, so that the bar shows this caption alone and
  // never the file shown before.
  QGuiApplication::setApplicationDisplayName(caption);
  setWindowTitle(caption);
  // The bars of the program's other windows (the search window, the
  // viewers) were made with the name as it was: each title is set again so
  // that they name the file now shown.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == this || !window->windowHandle() || window->windowTitle().isEmpty()) continue;
    const QString title = window->windowTitle();
    window->setWindowTitle(QString());
    window->setWindowTitle(title);
  }
}

void TMainForm::RunScheduledShow() {
  if (Serving) return;
  ShowTask->SetEnabled(false);
  if (Closing || MainWindowClosing) return;
  // A page asked for through the page server while no show of a document is
  // pending: followed at once as the main page (its own show follows), with
  // the window as it is. While a window waits for an answer (a message, a
  // dialog, an update's download, which has emptied the document) or a
  // command is under way, it waits for them to end: a document opened then
  // would pull the ground from under them.
  if (ShowRequest.Mode == -1 && firstShowDone_ && !PageServer->PendingShowRequest().isEmpty()) {
    if (QApplication::activeModalWidget() || FReady == 0) {
      ShowTask->SetEnabled(true);
      return;
    }
    FollowPendingShowRequest();
    return;
  }
  Serving = true;
  try {
    Editor->SetMainPageNumber(-1);
    const ReaderWindowLayout layout =
        readerWindowLayout(ShowRequest.Mode, ShowRequest.Settings, screenRoom(), frameSize(), size());
    // Only the title bar (border, buttons) changes on a hidden window; the
    // rest changes on the window as it is. Every unmap and map of a shown
    // window is a round trip through the window manager; the first show maps
    // a window never mapped before, already as its author set it.
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, layout.NoBorder);
    // Only a forced full screen reduces the title bar to its system menu.
    flags.setFlag(Qt::WindowMinMaxButtonsHint, !layout.ResizeLocked);
    if (flags != windowFlags()) {
      if (isVisible()) hide();
      setWindowFlags(flags);
    }
    menuBar()->setVisible(!layout.NoMainMenu);
    statusBar()->setVisible(!layout.NoToolbars);
    ToolbarFile->setVisible(!layout.NoToolbars);
    ToolbarHistory->setVisible(!layout.NoToolbars);
    if (!layout.NoToolbars && !QuickSearchBox) {
      QuickSearchBox = new QLineEdit(ToolbarFile);
      QuickSearchBox->setObjectName(QStringLiteral("QuickSearchBox"));
      QuickSearchBox->setMaximumWidth(160);
      // Its keys reach the window's filter of the whole application: a
      // filter of its own would see each key a second time, and an Enter
      // that ended the search would start it again from the first page.
      ToolbarFile->addWidget(QuickSearchBox);
    }
    // A shown window leaves its full screen before it takes a size.
    if (isVisible() && !layout.Maximized && (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
      setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    if (layout.Sized) resize(layout.Size);
    FullScreenMenuless = layout.FullScreenMenuless;
    ResizeLocked = layout.ResizeLocked;
    if (layout.Placed) {
      move(layout.Position);
      DesignTopRestored = true;
    } else if (!DesignTopRestored) {
      move(x(), DesignTop);
      DesignTopRestored = true;
    }
    // A size the author asked for keeps the frame on the screen: the window
    // moves in from where it stood as far as the size needs.
    if (layout.Sized && !layout.Placed) move(readerFramePlaceIn(screenRoom(), frameSize(), pos(), size()));
    if (!isVisible()) {
      FirstShowEnabled = false;
      if (layout.Maximized) showMaximized();
      else showNormal();
      FirstShowEnabled = true;
    } else if (layout.Maximized != isMaximized() || isMinimized()) {
      if (layout.Maximized) showMaximized();
      else showNormal();
    }
    const int page = ShowRequest.Page;
    ShowRequest.Mode = -1;
    SettingsApplied = true;
    try {
      raise();
      activateWindow();
    } catch (...) {
      absorbFailure("the reader stays behind the active window");
    }
    Editor->SetMainPageNumber(page);
    EditButtonClick();
    try {
      Services.Search->ResetKeywordLists();
      Editor->RefocusActiveControl();
      Editor->ScheduleVideoRefresh();
    } catch (...) {
      absorbFailure("the page shows without focus or video refresh");
    }
  } catch (...) {
    absorbFailure("a show that fails leaves the window as far as it got");
  }
  Serving = false;
  updateCommandStatus();
  // What the settings store could not do before the window was on the
  // screen (at the start: a value of the wrong kind, a damaged file, a file
  // that cannot be written, where the last file, the recent files and the
  // window's place would go at the close) is told over it.
  QMetaObject::invokeMethod(this, [this] { tellSettingsProblems(); }, Qt::QueuedConnection);
  // A request that came in during this show is followed by the next one.
  if (firstShowDone_ && !PageServer->PendingShowRequest().isEmpty()) ShowTask->SetEnabled(true);
}

void TMainForm::EditButtonClick() {
  Editor->DefocusActiveControl();
  // The reader builds no editing item; the view's own switches an author
  // uses stay hidden by their status.
  Editor->SetReadOnly(true);
  StatusPanels[0]->clear();
  if (!BrochureMode) StatusPanels[2]->clear();
  Editor->DefocusActiveControl();
}

// --- the first show and the start task ------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!FirstShowEnabled) return;
  StartUp();
}

void TMainForm::StartUp() {
  if (firstShowDone_) return;
  firstShowDone_ = true;
  command(CommandRules{CommandGuard::Free, true}, [this] { FormShow(); });
}

void TMainForm::FormShow() {
  if (Splash) {
    Splash->Shape1->setVisible(true);
    Splash->repaint();
  }
  CheckOptionStoreWritable();
  if (!PageServer->PendingShowRequest().isEmpty()) {
    delete Splash.data();
    FollowPendingShowRequest();
  } else {
    StartFileFolders folders{ProgramFolder, QDir::currentPath(), {}};
    const QString file = chooseStartFile(StartParameters, folders);
    if (!file.isEmpty()) {
      BrochureMode = false;
      OpenPublication(file);
      // A file that cannot be read has been told once: its pages are not
      // asked for (each would read it again and tell it again).
      if (mainAEHset->AEHFileName() == file)
        for (const QString& page : startPageParameters(StartParameters))
          Services.Links->OpenHypertextAddress(startPageAddress(file, page), true);
    } else {
      mainAEHset->New();
      const QString last = ReadOption(QStringLiteral("LastFile"));
      const QString brochure = QDir(ProgramFolder).filePath(QStringLiteral("brochure.aeh"));
      // A reader started from a drive's root (a CD) offers its brochure.
      const bool atRoot = QDir(ProgramFolder).isRoot();
      if (!last.isEmpty() && ReadOption(QStringLiteral("AtStartBlank")) != QLatin1String("1")) {
        OpenPublication(last);
        if (mainAEHset->AEHFileName().isEmpty()) ShowEmptyDocument();
      } else if (atRoot && QFileInfo(brochure).isFile()) {
        BrochureMode = true;
        OpenPublication(brochure);
      } else {
        ShowEmptyDocument();
      }
    }
  }
  if (Splash) SplashTask->SetEnabled(true);
  StartTask->SetEnabled(true);
}

void TMainForm::SplashTaskRun() {
  SplashTask->SetEnabled(false);
  delete Splash.data();
  Editor->ScheduleVideoRefresh();
}

void TMainForm::StartTaskRun() {
  StartTask->SetEnabled(false);
  try {
    for (const AutorunProgram& program : readAutorunPrograms(ProgramFolder)) platform::openWithDesktop(program.Path);
  } catch (...) {
    absorbFailure("an autorun file that cannot be read starts nothing");
  }
}

// --- closing --------------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event) {
  FormClose();
  QMainWindow::closeEvent(event);
}

void TMainForm::FormClose() {
  if (Closing) return;
  // A show still pending: the window goes as it is, storing nothing.
  if (ShowRequest.Mode == -1) {
    if (windowState() == Qt::WindowNoState && SettingsApplied) {
      WriteOption(QStringLiteral("Main_left"), QString::number(x()));
      WriteOption(QStringLiteral("Main_top"), QString::number(y()));
      WriteOption(QStringLiteral("Main_width"), QString::number(width()));
      WriteOption(QStringLiteral("Main_height"), QString::number(height()));
    }
    if (RemarksPane->width() > 100 && RemarksPane->isVisible())
      WriteOption(QStringLiteral("WRemark"), QString::number(RemarksPane->width()));
  }
  ShowTask->SetEnabled(false);
  StartTask->SetEnabled(false);
  try {
    Editor->SetMainPageNumber(-1);
    Editor->SetReadOnly(true);
    // The editor's page closes meanwhile.
    waitProcessingMessages(50);
  } catch (...) {
    absorbFailure("the page closes with the window");
  }
  Closing = true;
  // Before the program is asked to end: a cart still asking whether to
  // empty itself would keep it running without its window.
  Services.Links->ReleaseCart();
  if (OnClosing) OnClosing();
  Services.Links->CloseSeparateWindows();
  Services.Search->Close();
}

void TMainForm::FormDestroy() {
  if (!Editor) return;
  WriteOption(QStringLiteral("LastFile"), CurrentFile);
  WriteSubOption(QStringLiteral("toolbar"), QStringLiteral("state"), QString::fromLatin1(saveState().toBase64()));
  writeReaderRecentFiles(RecentFiles);
  Editor->SetLinkedAEHset(nullptr);
}

// --- window state ------------------------------------------------------------------------

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) FormResize();
}

void TMainForm::FormResize() {
  if (!SettingsApplied || Closing || Serving) return;
  if (ResizeLocked && !isMaximized()) {
    showMaximized();
    return;
  }
  updateCommandStatus();
  Editor->ScheduleVideoRefresh();
}

void TMainForm::Resize1Click() {
  if (ResizeLocked) {
    MsgInfo(QStringLiteral("Questa funzione è stata disabilitata dall'autore."));
    return;
  }
  // The check mark follows the window's state (the status pass): normal
  // goes maximised.
  if (!isMaximized()) {
    if (FullScreenMenuless) menuBar()->setVisible(false);
    showMaximized();
  } else {
    menuBar()->setVisible(true);
    showNormal();
  }
}

void TMainForm::Skin1Click() {
  WriteOption(QStringLiteral("skin"), Skin1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  ApplySkin();
}

void TMainForm::ApplySkin() {
  // True colour always: the docks carry no background picture, and the
  // check mark goes.
  Skin1->setChecked(false);
  update();
}

// --- files dropped and the document's replacement -------------------------------------------

void TMainForm::EditorDropFile(const QStringList& files) {
  if (files.isEmpty()) return;
  const QString first = files.first().left(260);
  if (first.endsWith(QLatin1String(".aeh"), Qt::CaseInsensitive))
    command(readerCommandEntry(ReaderCommand::FileOpen).Rules, [this, first] { OpenPublication(first); });
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedLocalFiles(event->mimeData());
  EditorDropFile(files);
  event->acceptProposedAction();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  if (Editor->ReadOnly) {
    switch (event->key()) {
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Up:
      case Qt::Key_Down: refocus(); break;
      default: break;
    }
  }
  QMainWindow::keyPressEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // A control's hint stays in the status bar while the mouse is over it. A
  // dialog that closes over a control tells it that the mouse came, but the
  // control never learns that the mouse left: the next control the mouse
  // enters ends the hint of another.
  if (event->type() == QEvent::StatusTip) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget != this && widget->window() == this) {
      const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
      if (tip.isEmpty()) {
        hintSource_ = nullptr;
      } else if (!hintSource_ || !widget->isAncestorOf(hintSource_)) {
        hintSource_ = widget;
        hint_ = tip;
      }
    }
  } else if (event->type() == QEvent::Enter && hintSource_) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this && widget != hintSource_ && !hintSource_->isAncestorOf(widget) &&
        !widget->isAncestorOf(hintSource_)) {
      if (statusBar()->currentMessage() == hint_) statusBar()->clearMessage();
      hintSource_ = nullptr;
    }
  }
  if (watched == QuickSearchBox && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      bool swallowed = false;
      command(readerCommandEntry(ReaderCommand::Search).Rules,
              [&] { swallowed = Services.Search->QuickSearchKeyPress(*QuickSearchBox, key); });
      return swallowed;
    }
  }
  if (event->type() == QEvent::Wheel && Editor && Editor->ReadOnly && isVisible()) {
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == this && !Editor->hasFocus() &&
                                                         !Editor->isAncestorOf(QApplication::focusWidget()))
      refocus();
  }
  return QMainWindow::eventFilter(watched, event);
}
