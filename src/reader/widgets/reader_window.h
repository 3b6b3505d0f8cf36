#pragma once
// The reader's main window: one published hypertext shown read-only in the
// page editor Editor, with the window settings its author stored, the
// visited-pages history, the recent files, printing, searching, copying,
// zoom and a read-only remarks pane. Nothing here edits or saves a document.
//
// The program starts the window with StartUp, which chooses the start file
// without showing the window: the window first appears through the scheduled
// show that the first open (or the empty document) arms, with the document's
// window settings already applied, so that it is mapped once. Later shows
// hide it only when its title bar changes. The start task, the scheduled show
// and the splash's end are clients of the shared 100 ms timer.
//
// A later start of the reader on the same display is answered by
// AnswerSecondStart: the window comes to the front and opens the file the
// start names.
//
// Links clicked in the editor or handed over by a separate viewer window go
// through EditorDoLink (reader_links.cpp). The window owns the page server
// that lets other programs ask for a page: a request that arrives before the
// first show is followed in place of the start file, a later one as soon as
// the scheduled show it arms runs (reader_window_services.cpp, with the
// update commands and the zoom).

#include "dialogs/links/widgets/link_runner.h"
#include "dialogs/links/widgets/separate_window.h"
#include "reader/second_start.h"
#include "reader/widgets/reader_commands.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class TAEHbox;
class TAEHoggetto;
class TAEHset;
class TFabout;
class TFcerca;
class TFFiles;
class TFprint;
class TInsiemeCornici;
class TPageSetupDialog;
class PrintService;
class TPrinterSetupDialog;
class TQoSingleTimer;
class TQoToolBar97;
class TReaderPageServer;
struct LinkPlan;

// The reader's fixed application title until the first page is shown.
inline constexpr char ReaderApplicationTitle[] = "Quillory Reader";

class TMainForm : public QMainWindow, public LinkHostWindow {
  Q_OBJECT
 public:
  // programFolder: where the reader's own files lie (start file, "autorun.inf").
  explicit TMainForm(const QString& programFolder, QWidget* parent = nullptr);
  ~TMainForm() override;

  // --- published components ------------------------------------------------------------
  TAEHset* mainAEHset = nullptr;
  TInsiemeCornici* Editor = nullptr;
  QWidget* PanelSottoInsiemeCornici = nullptr;
  // The status bar's three panels (75, 250 centred, 50 pixels).
  QLabel* StatusPanels[3] = {nullptr, nullptr, nullptr};
  TQoToolBar97 *ToolbarFile = nullptr, *ToolbarHistory = nullptr;
  QAction *BPrecedente = nullptr, *Bseguente = nullptr, *BFileOpen = nullptr, *PrintButton = nullptr,
          *CoverButton = nullptr, *SummaryButton = nullptr, *CercaKeyButton = nullptr, *NestedButton = nullptr;
  QComboBox* HistoryCombo = nullptr;
  QMenu *FileMenu = nullptr, *CopiaMenu = nullptr, *CercaMenu = nullptr, *IpertestoMenu = nullptr,
        *HelpMenu = nullptr;
  QAction *FileOpenItem = nullptr, *AutomaticUpdate1 = nullptr, *SemiAutomaticUpdate1 = nullptr,
          *Impostastampante1 = nullptr, *Impostamargini1 = nullptr, *FilePrintItem = nullptr,
          *Stampacorrente1 = nullptr, *Stampatutte1 = nullptr, *Opzionidistampa1 = nullptr,
          *FileExitItem = nullptr, *Nrecent = nullptr;
  QAction *EditCopyItem = nullptr, *Selezionabrano1 = nullptr;
  QAction *Cerca1 = nullptr, *Ripetiultimaricerca1 = nullptr, *Ripetinellipertesto1 = nullptr,
          *Cercaperparolachiave1 = nullptr, *Cercaconoperatori1 = nullptr;
  QAction *Copertina1 = nullptr, *Sommario1 = nullptr, *Mostracornici1 = nullptr, *AddShowremarks1 = nullptr,
          *ZoomPiu1 = nullptr, *ZoomMeno1 = nullptr, *Precedente1 = nullptr, *Seguente1 = nullptr;
  QAction *Skin1 = nullptr, *Informazioni1 = nullptr, *Opzioniemail1 = nullptr;
  // The page editor's context menu in the reader: copy, select all,
  // "&Ridimensiona", print, about, "&Esci".
  QMenu* PopupReader = nullptr;
  QAction *Selezionatutto3 = nullptr, *Resize1 = nullptr, *CopiaSfondo1 = nullptr, *Saveas1 = nullptr;
  QPlainTextEdit* RemarksPane = nullptr;
  QWidget* RemarksSplitter = nullptr;
  QLineEdit* QuickSearchBox = nullptr;
  TPageSetupDialog* PageSetup = nullptr;
  TPrinterSetupDialog* PrinterSetup = nullptr;
  QPointer<TFcerca> Fcerca;
  // The splash (the about box) while it lives; the program block creates it.
  QPointer<TFabout> Splash;

  // --- state ----------------------------------------------------------------------------
  QStringList RecentFiles;
  std::vector<QAction*> RecentItems;
  QString CurrentFile;
  QString CaptionFile;
  struct ShowRequestData {
    int Mode = -1;
    int Page = -1;
    QString Settings;
  } ShowRequest;
  bool Creating = false;
  bool Serving = false;
  bool FirstShowEnabled = true;
  bool FullScreenMenuless = false;
  bool ResizeLocked = false;
  bool RecordHistory = true;
  bool ProgrammaticPageChange = false;
  // The window's designed top, put back once by the first show that does
  // not place the window; DesignTopRestored then.
  int DesignTop = 0;
  bool DesignTopRestored = false;
  // Set once the document's window settings were first applied.
  bool SettingsApplied = false;
  // The reader started from a drive's root on "brochure.aeh": the reader
  // mode leaves the third status panel alone.
  bool BrochureMode = false;
  bool Closing = false;
  QString ProgramFolder;
  // The parameters of the program (without the program itself).
  QStringList StartParameters;
  TQoSingleTimer *StartTask = nullptr, *ShowTask = nullptr, *SplashTask = nullptr;
  std::vector<QPointer<TFseparato>> SeparateWindows;

  // The page server (the macro conversation "NeedHelp"); the program starts
  // it with its own path.
  TReaderPageServer* PageServer = nullptr;

  // --- what the program and the tests give -----------------------------------------------
  // File dialogs: true with the chosen name; the window's own are Qt's.
  std::function<bool(QString& fileName)> OpenDialogHook;
  std::function<bool(QString& fileName)> SaveDialogHook;
  // The CD folder asked for a "cddrive:" hypertext (the status text names
  // the disc); empty when cancelled.
  std::function<QString(const QString& statusText)> AskFolderHook;
  // Runs a modal dialog in place of exec() (tests).
  std::function<int(QDialog&)> DialogHook;
  std::function<int(TFFiles&)> FileLinkWindowHook;
  // The window closes: the program's own steps (later starts no longer come
  // to this reader; the reader ends, also when the window was closed before
  // it was first shown).
  std::function<void()> OnClosing;
  // Where the screen's size is taken from (tests give their own).
  std::function<QSize()> ScreenSize;

  // --- the command table (reader_window_menus.cpp) ------------------------------------------
  // The command guard: FReady is 0 while a guarded command runs, FIdle while
  // any command but a free one runs.
  quint8 FReady = 1;
  quint8 FIdle = 1;
  // The facts the status functions answer from, as they are now.
  ReaderCommandContext commandContext() const;
  // Sets every command's items from its status function; after every page
  // change and command.
  void updateCommandStatus();
  // The command's own action.
  QAction* commandAction(ReaderCommand id) const;
  // Runs the command as its item would, when its status lets it: false when
  // it is disabled.
  bool dispatch(ReaderCommand id);
  // Runs work under the rules; an error is told and never leaves it; the
  // status pass follows.
  void command(const CommandRules& rules, const std::function<void()>& work);

  // --- documents (reader_window.cpp) -----------------------------------------------------
  void OpenPublication(const QString& file);
  void ScheduleShow(int page);
  void ShowEmptyDocument();
  // The reader mode: every editing item hidden, the editor read-only.
  void EditButtonClick();
  void RunScheduledShow();
  // The start of the window: the start-file choice (FormShow) runs once,
  // without mapping the window; its scheduled show shows it. A window shown
  // before (show()) has run it at that show.
  void StartUp();
  // The start-file choice, run once at the start.
  void FormShow();
  void StartTaskRun();
  void SplashTaskRun();
  void FormClose();
  void FormDestroy();
  void FormResize();
  void EditorDropFile(const QStringList& files);
  void mainAEHsetBeforeNew();
  void mainAEHsetAfterNew();
  void Resize1Click();
  void Skin1Click();
  void ApplySkin();

  // --- history, recent files, remarks, zoom (reader_window_history.cpp) --------------------
  void EditorPageChanged();
  void BPrecedenteClick();
  void BseguenteClick();
  void HistoryComboClick(int index);
  void MoveInHistory(int index);
  void AddRecentFile(const QString& file);
  void RemoveRecentFile(const QString& file);
  void ShowPageRemark();
  void AddShowremarks1Click();
  void ZoomIn();
  void ZoomOut();

  // --- page server, updates, zoom (reader_window_services.cpp) ------------------------------
  // A macro asked for a page: the scheduled show runs and follows it.
  void PageServerRequest();
  // A later start of the reader (its parameters and its current folder):
  // the window comes to the front at once. Then, once the later start has
  // the answer, a file it names is opened with its "/PAGE=" pages, or a
  // missing one is told here; while a window of this reader waits for an
  // answer nothing is opened, and the later start tells the user.
  struct SecondStartReply {
    SecondStartAnswer Answer = SecondStartAnswer::Front;
    std::function<void()> Then;
  };
  SecondStartReply AnswerSecondStart(const QStringList& parameters, const QString& folder);
  // Comes to the front, with the window that waits for an answer, if any.
  void BringToFront();
  // The request the page server holds, followed as the main page; false when
  // none.
  bool FollowPendingShowRequest();
  void AutomaticUpdate1Click();
  void SemiAutomaticUpdate1Click();
  // The update commands shown while the document names an update folder.
  void ShowUpdateCommands();
  // The text engine's zoom in tenths, and the page shown again.
  void ApplyZoom(int tenths);

  // --- commands (reader_window_commands.cpp) ----------------------------------------------
  void FileOpen();
  void FileExit();
  void EditCopy();
  void Selezionabrano1Click();
  void Selezionatutto3Click();
  void CopiaSfondoClick();
  // "&Salva come..." on a picture: its data written where the user chooses.
  void Saveas1Click();
  void CopertinaClick();
  void SommarioClick();
  void NestedButtonClick();
  void Informazioni1Click();
  void Opzioniemail1Click();
  void Impostastampante1Click();
  void Impostamargini1Click();
  void FilePrint();
  void Stampatutte1Click();
  void Stampacorrente1Click();
  void Opzionidistampa1Click();
  TFcerca* SearchWindow();
  void CercaKeyButtonClick(bool fromMenu);
  void Cerca1Click();
  void Ripetiultimaricerca1Click();
  void Ripetinellipertesto1Click();
  // Enter in the quick search box; true when the key is swallowed.
  bool QuickSearchKeyPress(int key);

  // --- links (reader_links.cpp) ----------------------------------------------------------
  void EditorDoLink(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg) override;
  void FollowLinkObject(TAEHoggetto* Target, int Anchor);
  void OpenHypertextAddress(const QString& Address, bool AsMainPage = false);
  // True when the file is the open document; otherwise opens it.
  bool SwitchToDocument(const QString& File);
  void RunCommandLink(const QString& Address, TAEHoggetto* Link, TFseparato* Source = nullptr) override;
  void OpenFileLink(TAEHoggetto* Link) override;
  void OpenDesktopAddress(const QString& Address) override;
  TAEHset* MainDocument() const override { return mainAEHset; }
  QSize MainWindowSize() const override { return size(); }
  void KeywordSearch() override { CercaKeyButtonClick(false); }
  // What the link runner asks of this window.
  TInsiemeCornici* LinkFrameSet() override { return Editor; }
  std::vector<QPointer<TFseparato>>& LinkSeparateWindows() override { return SeparateWindows; }
  bool ShowLinkDocument(const QString& file) override { return SwitchToDocument(file); }
  void SetLinkPageChange(bool changing) override { ProgrammaticPageChange = changing; }
  void OpenHypertextLink(const LinkPlan& plan) override;
  // In the reader a link closing the main window ends the reader.
  void CloseMainByLink() override { close(); }
  void ShowPrintDialogByLink() override { FilePrint(); }
  void OpenPluginLink(TAEHoggetto* link) override;
  void CartLink(TAEHoggetto* article) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildToolbars();
  void buildStatusBar();
  void buildRemarksPane();
  void buildContextMenu();
  void rebuildRecentMenu();
  void refocus();
  QSize screenSize() const;
  void setCaptionFromFile();
  void printCurrentPage(TAEHoggetto* page);
  // The printing this window shares with the other program.
  PrintService printing();
  bool loadPrinterProfile();
  // The printer set-up; true when confirmed and there is now something to
  // print with.
  bool setUpPrinter();
  int runDialog(QDialog& dialog);
  void runPrintDialog(int mode, const std::function<void(TFprint&)>& how);
  // Opens a file a later start named, with its pages.
  void openSecondStartFile(const QString& file, const QStringList& pages);
  // A medium that does not play, told in the status bar: an error still
  // shown stays before a warning.
  void tellMedia(const QString& text, bool error);
  QString shownMediaError_;
  std::unique_ptr<CommandTable<ReaderCommandEntry>> commands_;
  bool firstShowDone_ = false;
};
