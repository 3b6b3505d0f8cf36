#pragma once
// TFexp ("Esportazione"): the dialog through which the author exports the open
// hypertext into a static HTML site, the project files of a compiled HTML
// help or of a JavaHelp help set, RTF (one file, or one file per page),
// WinHelp RTF sources or plain text. It chooses the pages (the exported-files
// list), the folder and the main file's name, keeps the options of each
// format in the settings under "exp\" + the format code, and hands the export
// to the export driver (converters/export_driver.h), showing its progress and
// stopping it on a cancel.
//
// The dialog trades values with its host: the document, the converters and
// the document's file name come in through ExportDialogHost. After a help
// project is written, the help compiler the author named (a program that
// exists: "Path del compilatore", or the program the settings register for
// the project's file type) runs on it through the launcher, program and
// arguments apart; its output and exit status go to the export's report.
// Without one the dialog says that no compiler is available.

#include "converters/export_driver.h"
#include "dialogs/links/widgets/page_choice_parts.h"

#include <QDialog>
#include <functional>

class LongRunGuard;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TAEHListHtmlToTx;
class TFscegliPag;
class TQoDirTree;
class TQoFileComboBox;
class TQoFileListView;
class FolderBrowser;

struct ExportDialogHost {
  TAEHset* Document = nullptr;
  HypertextConverters Converters;
  // The document's file name (FFileName).
  QString FileName;
  // The main window's editor (the page chooser's "current page").
  QPointer<TAEHCustomFrameSet> MainEditor;
  // The HTML export options dialog (TFopzExp), modal; true on OK.
  std::function<bool(QWidget* parent)> ExportOptions;
  // The main window's HTML post-processing plug-in menu (borrowed); none:
  // "Plugin" opens PluginAddress, a page about plug-ins.
  QPointer<QMenu> PluginMenu;
  QString PluginAddress;
  // The program's help (F1).
  std::function<void(QWidget* parent)> ShowHelp;
};

class TFexp : public QDialog {
  Q_OBJECT
 public:
  explicit TFexp(ExportDialogHost host, QWidget* parent = nullptr);
  ~TFexp() override;

  // --- components ---------------------------------------------------------------------------
  QComboBox* CBformato = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSexp = nullptr, *TSpath = nullptr, *TSopzioni = nullptr;
  TAEHListHtmlToTx* AEHListHtmlToTx1 = nullptr;
  QPushButton *BscegliTutte = nullptr, *Bscegli = nullptr, *BOk = nullptr, *BAnnulla = nullptr,
              *BPluginHTML = nullptr, *Bopzioni = nullptr;
  QToolButton *BIconeGrandi = nullptr, *BIconePiccole = nullptr, *BLista = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* LabelPrinc = nullptr;
  QLineEdit* Eprinc = nullptr;
  TQoDirTree* QoDirTree1 = nullptr;
  TQoFileListView* QoFileListView1 = nullptr;
  TQoFileComboBox* QoFileComboBox1 = nullptr;
  QPushButton *BCerca = nullptr, *BNuovaCartella = nullptr, *BRefresh = nullptr, *BSu = nullptr,
              *BEsplora = nullptr;
  QLineEdit* EhcpPath = nullptr;
  QPushButton* BSfoglia = nullptr;
  QPlainTextEdit* MemoWater = nullptr;
  QCheckBox *CBhcp = nullptr, *CBtitKey = nullptr, *CBimg = nullptr;
  QRadioButton *RBusaReg = nullptr, *RBpath = nullptr;
  QLabel* LabelStatus = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

  // --- state ----------------------------------------------------------------------------------
  quint8 FormatCode = 0;
  quint8 Updating = 0;
  quint8 Cancelled = 0;
  // Set when the dialog changed the document (a row's object renamed).
  bool DocumentChanged = false;

  // --- interfaces -----------------------------------------------------------------------------
  // Presets the format and main name for a file name. As the file of a
  // document (a document saved under another extension) the name keeps its
  // own folder, and ".rtf" is a document in RTF rather than WinHelp sources.
  void SelectFormatForFile(const QString& fileName, bool asDocument = false);
  void FormShow();
  void FormClose();
  void CBformatoClick();
  void LoadFormatSettings();
  void SaveFormatSettings();
  void BOkClick();
  void BAnnullaClick();
  void BCercaClick();
  void BscegliTutteClick();
  // "Scegli...": the rows of the pages chosen in the page chooser are ticked.
  void BscegliClick();
  // Runs the page chooser in place of showing it modally (tests fill it and
  // call its handlers).
  std::function<void(TFscegliPag& chooser)> PageChooserHook;
  void BNuovaCartellaClick();
  void BRefreshClick();
  void BSuClick();
  void BEsploraClick();
  void BSfogliaClick();
  // "Html...": the HTML export options; on OK the rows are reloaded and keep
  // their ticks by position when their number did not change.
  void BopzioniClick();
  // "Plugin": the plug-in menu, or the page about plug-ins without one.
  void BPluginHTMLClick();
  // The help compiler for the chosen format, as the options name it: the
  // program of "Path del compilatore" or the one registered for the
  // project's file type; empty when none names a program that exists.
  QString HelpCompiler() const;
  // Shows a report (the compiler's output) in the report window; tests read
  // it here instead.
  std::function<void(const QString& caption, const QStringList& lines)> ReportHook;
  // The export of the chosen format into the folder of Edit1: the folder
  // used, empty when there is no usable folder or the run did not finish.
  QString RunExport();
  // The progress of a run, shown in the status line; false when the author
  // asked to stop.
  bool ExportProgress(int pag, int tot, int phase);
  // The pages of the ticked rows that still exist, in list order.
  std::vector<ObjectRef> ChosenPages() const;
  // The report of the last run (failures and notes).
  const ExportOutcome& LastOutcome() const { return outcome_; }
  bool Running() const { return running_; }

  // The settings key of a format's values.
  static QString FormatKey(int code);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void buildPagesTab();
  void buildPathTab();
  void buildOptionsTab();
  bool pathTabActive() const;
  // The folder proposed for the document in this format: beside it, named
  // after it ("<name>-sito/" for a site).
  QString ProposedFolder(int code) const;
  // The folder shown for a format: the one remembered for this format and
  // this document, else the proposal.
  QString FormatFolder(int code) const;
  // The folder the author typed, with its place when it has none.
  QString PlacedFolder(const QString& typed) const;
  // After a help project was written into folder: its compiler runs on it
  // (or the author learns that none is available).
  void runHelpCompiler(const QString& folder);
  // The files list brought to the folder of the edit when the author comes
  // back to it.
  void showSizesOfFolder();

  ExportDialogHost host_;
  // The folder-browsing panel of "Path" (owned by its sheet).
  FolderBrowser* folders_ = nullptr;
  ExportOutcome outcome_;
  bool running_ = false;
  bool cancelRun_ = false;
  // The guard of the run under way (nullptr between runs).
  LongRunGuard* run_ = nullptr;
  // The last run found no folder it could write.
  bool noFolder_ = false;
  // What the last run refused before any converter wrote (a main file name
  // that names no file): the converters tell their own failures.
  QStringList refused_;
  int lastProcessedPercent_ = -1;
  // The folder of the document's file when preset for one (shown on opening
  // in place of the format's folder).
  QString documentFolder_;
};
