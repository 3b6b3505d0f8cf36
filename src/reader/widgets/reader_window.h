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
// The work of the window's commands lives in the services it owns
// (Services, reader_services.h): the visited pages, the searches, the
// prints, the updates, the links (clicked in the editor or handed over by a
// separate viewer window) and what the reader does with the page shown. The
// window keeps its widgets, menus and toolbars, its documents, the scheduled
// show and its events, and fills each service's struct once
// (reader_window_services.cpp).
//
// The window owns the page server that lets other programs ask for a page:
// a request that arrives before the first show is followed in place of the
// start file, a later one as soon as the scheduled show it arms runs.

#include "reader/second_start.h"
#include "reader/widgets/reader_commands.h"
#include "reader/widgets/reader_services.h"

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
class TAEHset;
class TFabout;
class TInsiemeCornici;
class TPageSetupDialog;
class TPrinterSetupDialog;
class TQoSingleTimer;
class TQoToolBar97;
class TReaderPageServer;

// The reader's fixed application title until the first page is shown.
inline constexpr char ReaderApplicationTitle[] = "Quillory Reader";

class TMainForm : public QMainWindow {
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
  // The page editor's context menu in the reader: follow link, copy, select
  // all, "&Ridimensiona", print, about, "&Esci".
  QMenu* PopupReader = nullptr;
  QAction *Selezionatutto3 = nullptr, *Resize1 = nullptr, *CopiaSfondo1 = nullptr, *Saveas1 = nullptr,
          *Seguicollegamento1 = nullptr, *PrecFloating = nullptr;
  QPlainTextEdit* RemarksPane = nullptr;
  QWidget* RemarksSplitter = nullptr;
  QLineEdit* QuickSearchBox = nullptr;
  TPageSetupDialog* PageSetup = nullptr;
  TPrinterSetupDialog* PrinterSetup = nullptr;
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
  // The window closes: the program's own steps (later starts no longer come
  // to this reader; the reader ends, also when the window was closed before
  // it was first shown).
  std::function<void()> OnClosing;
  // The size of the room the screen leaves windows, and what the window
  // manager's frame adds round a window's inside (tests give their own).
  std::function<QSize()> ScreenSize;
  std::function<QSize()> FrameSize;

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
  // Tells the reader, in one message, the settings that could not be read
  // and that settings could not be stored, when that happened since last
  // told; what happens before the window is first on the screen waits for it.
  void tellSettingsProblems();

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
  void Resize1Click();
  void Skin1Click();
  void ApplySkin();
  // The editor's page change: the page's remark, the search afresh, the
  // visited pages, the caption and the status pass.
  void EditorPageChanged();
  void AddRecentFile(const QString& file);
  void RemoveRecentFile(const QString& file);
  void FileOpen();
  void FileExit();
  void Informazioni1Click();
  void Opzioniemail1Click();

  // --- the services, the page server, later starts (reader_window_services.cpp) --------------
  ReaderServices Services;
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
  // Every service, lent what it needs of the window.
  void buildServices();
  void rebuildRecentMenu();
  void refocus();
  // The room the screen leaves windows (its area less the task bars), and
  // what the window manager's frame adds round a window's inside.
  QRect screenRoom() const;
  QSize frameSize() const;
  void setCaptionFromFile();
  int runDialog(QDialog& dialog);
  // Opens a file a later start named, with its pages.
  void openSecondStartFile(const QString& file, const QStringList& pages);
  // A medium that does not play, told in the status bar: an error still
  // shown stays before a warning.
  void tellMedia(const QString& text, bool error);
  QString shownMediaError_;
  // The control whose hint the status bar shows, while it does, and the hint.
  QPointer<QWidget> hintSource_;
  QString hint_;
  std::unique_ptr<CommandTable<ReaderCommandEntry>> commands_;
  bool firstShowDone_ = false;
};
