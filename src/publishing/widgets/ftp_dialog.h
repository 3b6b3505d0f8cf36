#pragma once
// TFftp ("Pubblicazione in Internet/Intranet (con FTP)"): puts a hypertext on
// an FTP server. It uploads what an HTML export of the open document wrote,
// keeps on the server a small version page that says which version of the
// document was published there, lets the author browse and change the remote
// folder, moves the document file (or any local file) to and from the
// server, and edits the named server configurations (subkey "ftpnet").
//
// Modes (set before showing): 0 publish the hypertext, 1 publish the current
// page (in both the main window has already exported into the converter's
// export folder), 2 transfer the document file, 3 server configurations only.
//
// The dialog reaches the main window only through FtpDialogHost, so that the
// publishing layer never includes the main window or the dialogs above it.
// The password is kept in its edit and handed to the connections; it is
// never shown in clear, written to the status line or logged.

#include "document/object_kinds.h"
#include "publishing/widgets/ftp_views.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QBuffer;
class QByteArray;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TAEHListHtmlToTx;
class TAEHset;
class TAEHtoHtml;
class TQoFileComboBox;
class TQoFileListView;
class TQoSingleTimer;
class TQoSpinEdit;
class TURLLabel;

struct FtpDialogHost {
  // The open document and the main HTML converter (mainAEHtoHtml).
  TAEHset* Document = nullptr;
  TAEHtoHtml* Converter = nullptr;
  // The document's file name (FFileName), asked each time: a save renames.
  std::function<QString()> FileName;
  // Unsaved changes (the session's modified state), and the main window's save (FileSave).
  std::function<bool()> IsModified;
  std::function<void()> FileSave;
  // The page shown in the main editor, and showing one (-1: none).
  std::function<int()> CurrentPage;
  std::function<void(int page)> ShowPage;
  // The export options dialog (TFopzExp), modal; true on OK.
  std::function<bool(QWidget* parent)> ExportOptions;
  // The page chooser (TFscegliPag), modal: the pages chosen, none on cancel.
  std::function<std::vector<ObjectRef>(QWidget* parent)> ChoosePages;
  // The main window's HTML post-processing plug-in menu (borrowed); none:
  // "Plugin" opens a page about plug-ins.
  QPointer<QMenu> PluginMenu;
  // F1.
  std::function<void(QWidget* dialog)> ShowHelp;
  // Opens an address in the default browser (the launcher when unset).
  std::function<void(const QString& address)> OpenAddress;
  // Where the author reads about connection troubles ("? soluzione
  // problemi") and about HTML plug-ins ("Plugin" without plug-ins); the
  // buttons do nothing without one.
  QString TroubleshootingAddress;
  QString PluginAddress;
};

class TFftp : public QDialog {
  Q_OBJECT
 public:
  explicit TFftp(FtpDialogHost host, QWidget* parent = nullptr);
  ~TFftp() override;

  // --- components ---------------------------------------------------------------------------
  QComboBox* CBconfig = nullptr;
  QLineEdit* Epass = nullptr;
  QLabel* LabelPass = nullptr;
  QLabel* LabelStatus = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSpubblica = nullptr, *TSpubAEH = nullptr, *TSconfig = nullptr;
  // Tab "Pubblica".
  TAEHListHtmlToTx* AEHListHtmlToTx1 = nullptr;
  QPushButton *Bpubblica = nullptr, *BscegliTutte = nullptr, *BscegliModificate = nullptr, *Bscegli = nullptr,
              *BStop = nullptr, *Bopz = nullptr, *BPluginHTML = nullptr, *Berrors = nullptr;
  QCheckBox* CBmodif = nullptr;
  QLabel* Lprinc = nullptr;
  TURLLabel* URLLabel1 = nullptr;
  QLabel* LabelVer = nullptr;
  TQoFTPComboBox* QoFTPComboBox1 = nullptr;
  TQoFTPlistView* QoFTPListView1 = nullptr;
  QToolButton *BSu = nullptr, *BNuovaCartella = nullptr, *BRicarica = nullptr;
  QToolButton *BIcone1 = nullptr, *BLista1 = nullptr, *BDettagli1 = nullptr;
  QToolButton *BIconeExp = nullptr, *BListaExp = nullptr, *BDettagliExp = nullptr;
  QMenu* PopupMenu1 = nullptr;
  TQoFtpTxRxBar* RxBar = nullptr;
  // Tab "Trasferisci ipertesto AEH via FTP".
  TQoFileListView* QoFileListView1 = nullptr;
  TQoFileComboBox* QoFileComboBox1 = nullptr;
  QComboBox* FilterComboBox = nullptr;
  QLabel* LabelNum = nullptr;
  QPushButton *BPubblicaAEH = nullptr, *BupLoad = nullptr, *Bdownload = nullptr;
  TQoFTPComboBox* QoFTPComboBox2 = nullptr;
  TQoFTPlistView* QoFTPlistView2 = nullptr;
  QToolButton *BSu2 = nullptr, *BRicarica2 = nullptr;
  TQoFtpTxRxBar* RxBar2 = nullptr;
  // Tab "Configurazione server".
  QLineEdit *Eserver = nullptr, *EBaseDir = nullptr, *Eutente = nullptr, *Ewww = nullptr, *Escript = nullptr,
            *Epass2 = nullptr;
  TQoSpinEdit *SEtimeout = nullptr, *SEporta = nullptr;
  QPlainTextEdit* Mscript = nullptr;
  QCheckBox *CBscript = nullptr, *CBpass = nullptr, *CBpassive = nullptr;
  QPushButton *Bnuova = nullptr, *Brinomina = nullptr, *Bset = nullptr, *Bsaveftp = nullptr, *Bloadftp = nullptr;
  QPushButton* BOk = nullptr;

  // --- state ----------------------------------------------------------------------------------
  quint8 Mode = 0;
  int ConfigIndex = 0;
  quint8 Loading = 0;
  int ServerVersion = -1;
  quint8 StopRequested = 0;
  quint8 LoopDone = 0;
  TQoSingleTimer* FocusTimer = nullptr;
  TQoSingleTimer* ConnectTimer = nullptr;

  // --- interfaces -----------------------------------------------------------------------------
  void FormShow();
  void FocusTimerTick();
  void BconnettiClick();
  void ShowMainPageAddress();
  void QoFTPListView1DirectoryChange();
  void BRicaricaClick();
  void BscegliModificateClick();
  void BscegliTutteClick();
  void BscegliClick();
  void BopzClick();
  void BPluginHTMLClick();
  void BerrorsClick();
  bool ExportProgress(int pag, int tot, int phase);
  void QoFTPListView1Status(const QString& text);
  void RxBarStopClick();
  void ResetButtons();
  void PageControl1Change();
  // The version page on the server, read into ServerVersion and LabelVer.
  void ReadServerVersion();
  // The variant for tab "Pubblica" (first connection) or for the document
  // tab (second connection).
  bool CheckPassword(bool documentTab);
  // Publishing: the run's code (2xx done, 0 stopped, else the failure).
  int BPubblicaClick();
  void BStopClick();
  void BupLoadClick();
  void BdownloadClick();
  void BPubblicaAEHClick();
  // The Delete key in the local list.
  void DeleteLocalSelected();
  void FilterComboBoxChange();
  void UpdateLabelNum();
  void BOkClick();
  // False keeps the dialog open.
  bool FormCloseQuery();
  void Disconnect();

  // Configurations (subkey "ftpnet").
  void LoadConfigurationNames();
  void SelectConfiguration();
  void LoadConfiguration();
  void SaveConfiguration();
  void ApplyConfiguration();
  void CBconfigClick();
  // True when a configuration was added (the author named it).
  bool BnuovaClick();
  void BrinominaClick();
  void BsetClick();
  void BsaveftpClick();
  void BloadftpClick();
  void EBaseDirExit();

  // The first and second connection.
  TQoFtpComm* Comm1() const { return RxBar->Comm; }
  TQoFtpComm* Comm2() const { return RxBar2->Comm; }

  // The version page's name (lower-case export prefix + "_ver.html") and
  // content for version n (the document named by its file name alone).
  QString VersionPageName() const;
  QByteArray VersionPage(int version) const;
  // The version a version page's text names; -1 when none.
  static int ParseVersionPage(const QByteArray& content);
  // The folder a publication into the server's root probably meant: "/" +
  // the first of the usual web folders the listing holds ("/var/www/html/"
  // for "var"); empty when none.
  QString SuggestedWebFolder() const;

  // Replaces the standard boxes and dialogs in tests: the name a new or
  // renamed configuration gets (false: cancelled), and the *.ftpc file to
  // save or load (empty: cancelled).
  std::function<bool(const QString& prompt, QString& name)> AskName;
  std::function<QString(bool save)> AskFtpcFile;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;
  void done(int result) override;

 private:
  // Hands an address of the host to the browser; nothing when it is empty.
  void openAddress(const QString& address);
  void buildPublishTab();
  void buildDocumentTab();
  void buildConfigTab();
  TQoFtpTxRxBar* currentBar() const;
  bool saveIfModified();
  int uploadRow(int row, const QString& remote, const QString& imagePath, bool& imageFolderPending);
  // Uploads the local files into the second remote list's folder; the
  // reply of the last.
  int uploadFiles(const QStringList& files);
  // The same with the password checked first and the outcome shown.
  void uploadAndReport(const QStringList& files);
  // The remote list's folder, entered first when the list never showed one;
  // empty when it cannot be entered; refused when that is because the
  // server would not open the configured folder (told already).
  QString enteredFolder(TQoFTPlistView* list, bool& refused);
  // After the list was sent to the configured folder: when the server
  // would not open it, the status line and the bar say so and true.
  bool tellRefusedBaseDir(TQoFTPlistView* list, TQoFtpTxRxBar* bar);
  // Sends the list to the configured folder (connecting when needed) and
  // tells what kept it from there.
  void enterBaseDir(TQoFTPlistView* list, TQoFtpTxRxBar* bar);
  // The reload buttons: the list's folder read again, or the configured
  // one when the list never showed a folder.
  void reloadList(TQoFTPlistView* list, TQoFtpTxRxBar* bar);
  int runPublish();

  FtpDialogHost host_;
  bool closing_ = false;
};
