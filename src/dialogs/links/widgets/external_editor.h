#pragma once
// Outside programs that edit the document's pictures and links, and the
// window the author waits in while they run.
//
// The launcher routines find the program that edits a file (FindEditorFor,
// AskApplication) and start an editor on a file or a plug-in with its
// parameters and exchange file (StartEditor, StartPlugin). Every program goes
// through one long-lived service (ExternalPrograms) that starts it with an
// argument list, never through a shell, keeps it and watches its end; what a
// caller holds is a TProcessWait, whose end event the service calls in the
// main thread. StopWaiting only cuts that event: a program still open stays
// open, and its later end changes nothing.
//
// TFeditImg ("Edita immagine") writes the exchange file into the document's
// private temporary folder, starts the program and, when it ends (or the
// author presses "A&pplica"), turns its output into document objects. An
// editor that hands the file to an instance already running ends at once
// with the file untouched: the window then watches the file and takes it
// when it changes, and "A&pplica" stays.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFileSystemWatcher;
class QLabel;
class QProcess;
class QPushButton;
class TAEHCustomFrameSet;
class TAEHoggetto;
class TAEHset;
class TImage;
class TRadioGroup;
class TQoSingleTimer;

// --- the launcher ---------------------------------------------------------------------------------

// One started program. The service owns it; it lives until the program ends.
class TProcessWait : public QObject {
  Q_OBJECT
 public:
  QString Program;
  QStringList Arguments;
  QString WorkingFolder;
  // Called in the main thread when the program ends (StopWaiting clears it).
  std::function<void(TProcessWait*)> OnDone;
  bool Ended() const { return ended_; }
  int ExitCode() const { return exitCode_; }
  bool Crashed() const { return crashed_; }
  // Ended with an error code or by a crash.
  bool Failed() const { return crashed_ || exitCode_ != 0; }
  // The program ended with this code: the end event runs, the wait goes.
  void Finish(int exitCode, bool crashed = false);

 private:
  bool ended_ = false;
  int exitCode_ = 0;
  bool crashed_ = false;
};

class ExternalPrograms : public QObject {
  Q_OBJECT
 public:
  static ExternalPrograms& instance();
  // Starts the program with its arguments in the folder; nullptr when it did
  // not start. While the launcher's hooks are set (tests) the hook is asked
  // instead and the wait stays open until someone finishes it.
  TProcessWait* Start(const QString& program, const QStringList& arguments, const QString& workingFolder);
  // The waits of programs still running, oldest first.
  QList<TProcessWait*> Running() const;

 private:
  ExternalPrograms();
  ~ExternalPrograms() override;
};

// The program that edits a file, by the open mode of its extension ("comp"
// of "ext\"+extension, default 2): 0 asks the author; 1 or 2 the desktop's
// program for the file type (the author is asked when the type has none); 3
// the program stored for the extension. Empty when there is none. The
// arguments that open the file with it go into *arguments when asked for:
// the file alone, or for the desktop's program the rest of its open command
// with the file in place of its file code (last when it has none).
bool FindEditorFor(const QString& fileName, QString& programPath, QStringList* arguments = nullptr);
// "Scegli l'applicazione da usare:": the program chosen, empty on cancel.
QString AskApplication();
// Tests answer the question in place of the dialog.
extern std::function<QString()> AskApplicationHook;

// The editor of the file, started on it in its folder; nullptr when none
// was found or it did not start. The program found, when asked for, is
// empty when there was none.
TProcessWait* StartEditor(const QString& fileName, std::function<void(TProcessWait*)> onDone,
                          QString* program = nullptr);
// Tells the author why no outside program runs: none is set for the file
// (how to set one), or the program set could not be started (which one,
// and for an editor where another can be chosen).
void ReportProgramNotStarted(const QString& program, bool plugin = false);
// The arguments a plug-in gets: its parameters split as a command line
// splits them (quoted parts stay one argument), the switches that follow
// them, each one argument as it stands, then the exchange file when there
// are parameters or switches.
QStringList PluginArguments(const QString& parameters, const QString& dataFile, const QStringList& switches = {});
// A plug-in with its parameters, switches and exchange file: started in the
// exchange file's folder when it is passed, else in the program's own
// folder. nullptr when the program is empty or did not start.
TProcessWait* StartPlugin(const QString& program, const QString& parameters, const QString& dataFile,
                          std::function<void(TProcessWait*)> onDone, const QStringList& switches = {});
// Cuts the wait's end event. True: there is nothing left to wait for.
bool StopWaiting(TProcessWait* wait);

// An edited picture takes the picture its editor saved (made from the edited
// file, or an equal picture the document already holds) as one undo step, and
// stays the album's entry it was: its name, the file name it came with and
// its clickable zones are kept (the file name takes the extension of the
// picture's new format when that changed). The file the editor worked on
// lives under a temporary name, which the picture made from it carries.
// False when nothing was replaced.
bool TakeEditedPicture(TAEHoggetto& picture, std::unique_ptr<TAEHoggetto> fresh, const TAEHoggetto* existing);

// A plug-in whose program is "debug" (any case) is not run: its program,
// " | " and its parameters are shown instead. True when it was shown.
bool ShowDebugPluginCall(const QString& program, const QString& parameters);

// The parameters an image plug-in gets after its own: a sample caption and
// the look of the text at the caret, each switch a word of its own, and a
// final blank. Colours are RRGGBB in upper case.
struct PluginTextLook {
  QString FontName;
  int FontSize = 0;
  std::uint32_t FontColor = 0;
  std::uint32_t Background = 0xFFFFFF;
  bool Bold = false;
  bool Italic = false;
};
QString ImagePluginParameters(const QString& own, const PluginTextLook& look);
// The same switches for a caption of the author's (the selected text), as
// the program receives them: one argument each, "/Icaption=" and the
// caption as it stands, quotes and blanks included, then the look. No
// shell and no splitting ever sees the caption.
QStringList PluginLookArguments(const QString& caption, const PluginTextLook& look);
// Those switches as a command line writes them (what "debug" shows): each
// after a blank, the caption and the font name in double quotes with the
// caption's double quotes doubled, and a final blank.
QString PluginLookText(const QString& caption, const PluginTextLook& look);

// The link text and head script of a plug-in link's data (after the plug-in
// name and the empty line), and the data made back from them, in the
// document's code page (read as LinkDataText reads it).
struct PluginLinkText {
  QString Text;
  QString Heads;
};
PluginLinkText ReadPluginLinkData(const QByteArray& data, int codePage);
QByteArray WritePluginLinkData(const QString& pluginName, const PluginLinkText& link, int codePage);

// --- the window -----------------------------------------------------------------------------------

class TFeditImg : public QDialog {
  Q_OBJECT
 public:
  TFeditImg(TAEHset* document, QWidget* parent = nullptr);
  ~TFeditImg() override;

  // --- set by the caller -------------------------------------------------------------------------
  // 0 the picture's editor; 1 an image plug-in on the picture; 2 a
  // text-to-graphic plug-in; 3 an object-insertion plug-in; 4 an image
  // plug-in for the album; 6 a link plug-in.
  int Mode = 0;
  TAEHoggetto* TargetInstance = nullptr;
  TAEHoggetto* TargetImage = nullptr;
  QString Program, Parameters;
  // Arguments that follow the split parameters as they stand (the look
  // switches of text and object plug-ins).
  QStringList Switches;
  QString PluginName;
  TAEHoggetto* LinkObject = nullptr;
  QString RunningText;
  // Modes 2 and 3 for the form-button dialog: the picture stays unregistered
  // in ResultImage instead of going to the caret.
  bool ForFormButton = false;
  // The main editor (modes 0 and 1 lay its pages out again) and the
  // insertion of a new picture instance at its caret (modes 2 and 3; the
  // selected text is deleted first). Without it the picture is only made.
  QPointer<TAEHCustomFrameSet> MainEditor;
  std::function<bool(std::unique_ptr<TAEHoggetto> instance)> InsertAtCaret;
  // "&Opzioni...": the program options on their extensions tab.
  std::function<void()> OnOptions;
  // F1: the program's help, asked with the window as Sender.
  std::function<void(QWidget* Sender)> OnHelp;

  // --- results -----------------------------------------------------------------------------------
  // The picture made in mode 4 (registered) and, for the form-button
  // dialog, in modes 2 and 3 (unregistered, the caller's).
  TAEHoggetto* ResultImage = nullptr;
  std::unique_ptr<TAEHoggetto> FreshResultImage;
  // Mode 6 without a link to edit: the new link (LinkObject points at it).
  // A link lives in the page it is used in: the caller hands it there.
  std::unique_ptr<TAEHoggetto> FreshLink;
  QString DataFile;

  // --- components ----------------------------------------------------------------------------------
  TRadioGroup* RGtipoM = nullptr;
  QPushButton *Bok = nullptr, *Bannulla = nullptr, *Bopzioni = nullptr, *BApplica = nullptr;
  QLabel* Label1 = nullptr;
  TImage* Image1 = nullptr;

  // --- handlers ------------------------------------------------------------------------------------
  void FormShow();
  bool FormCloseQuery();
  void BokClick();
  void BannullaClick();
  void BApplicaClick();
  void BopzioniClick();
  void ProcessDone(TProcessWait* wait);
  void Finish();
  void SetIdle(bool idle);
  bool Idle() const { return idle_; }
  // The wait of the program running; nullptr when none.
  TProcessWait* Wait() const { return wait_; }
  // Set while the window watches the exchange file of an editor that
  // returned before the author saved.
  bool WatchingExchangeFile() const { return watcher_ != nullptr; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool prepareExchangeFile();
  bool finishPicture();
  bool finishLink();
  void keepCaptionReadable();
  void watchExchangeFile();
  void stopWatching();
  QString bitmapSibling() const;
  void deleteExchangeFiles();

  TAEHset* document_;
  TProcessWait* wait_ = nullptr;
  bool cancelled_ = false;
  bool idle_ = true;
  bool finishing_ = false;
  // Set when taking the output already told the author why nothing was taken.
  bool outputRefused_ = false;
  // What to tell when the program that ended failed and nothing comes back.
  QString failedRun_;
  // What the exchange file was when the program started: an editor that
  // returns leaving it so has not saved yet.
  qint64 writtenSize_ = -1;
  qint64 writtenStamp_ = 0;
  QFileSystemWatcher* watcher_ = nullptr;
  TQoSingleTimer* frontTimer_ = nullptr;
};
