#pragma once
// TFrete ("Pubblicazione in Internet/Intranet (con estensioni server)"): the
// author publishes the open hypertext to a server extension, takes one back,
// deletes published ones, changes the server password and keeps named server
// configurations. It carries a transfer bar, a section box and a hypertext
// list around one client.
//
// Configurations live in the option store: "oxelnet" holds "numConfTot" and
// "NumSelectedConf", "oxelnet\<n>" the fields of configuration n. The
// password is never stored: it is typed for each session and handed to the
// client, which keeps it in memory only.
//
// The dialog reaches the main window only through ServerDialogHost.

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;
class QTabWidget;
class QTimer;
class QWidget;
class TOxel3ComboBox;
class TOxel3Comm;
class TOxel3ListView;
class TOxel3TxRxBar;
class TQoSpinEdit;
class TURLLabel;

// What the dialog needs of the main window.
struct ServerDialogHost {
  // TMainForm.FFileName and the session's modified mark.
  std::function<QString()> FileName;
  std::function<bool()> Modified;
  // TMainForm.FileSave; TMainForm.QuerySaveChanges (false: the author cancelled).
  std::function<void()> FileSave;
  std::function<bool()> QuerySaveChanges;
  // DocumentSession::LoadDocument of a received hypertext.
  std::function<void(const QString& path)> LoadDocument;
  // The document's title (TAEHset.Title, bytes) and save counter.
  std::function<std::string()> Title;
  std::function<qint32()> SaveCounter;
};

class TFrete : public QDialog {
  Q_OBJECT
 public:
  explicit TFrete(ServerDialogHost host, QWidget* parent = nullptr);
  ~TFrete() override;

  // 0 publish, 1 take a hypertext from the server; set before showing.
  quint8 Mode = 0;

  // --- components (objectName = member name)
  QComboBox* CBconfig;
  QLabel* LPass;
  QLineEdit* Epass;
  QTabWidget* PageControl1;
  QWidget* TSpubblica;
  QWidget* TSpass;
  QWidget* TSconfig;
  QLabel* LFile;
  TOxel3ComboBox* Oxel3ComboBox1;
  QPushButton* BReload;
  QPushButton* BIconeGrandi;
  QPushButton* BIconePiccole;
  QPushButton* BLista;
  TOxel3ListView* Oxel3ListView1;
  QMenu* PopupMenu1;
  QLabel* LQuota;
  QLabel* LLiberi;
  TURLLabel* URLLabel1;
  QLabel* LHint;
  QPushButton* BPubblica;
  QPushButton* BEdita;
  QPushButton* BSalva;
  QLineEdit* Enuova;
  QLineEdit* Enuova1;
  QPushButton* BCambia;
  QPushButton* BNuova;
  QPushButton* BRinomina;
  QLineEdit* Eserver;
  TQoSpinEdit* Setimeout;
  TQoSpinEdit* Seporta;
  QLineEdit* EoxelBaseDir;
  QLineEdit* EOxelbasedir2;
  QLineEdit* EOxelUpCgi;
  QLineEdit* EoxelCGI;
  QLineEdit* Eutente;
  QPushButton* BApplica;
  QLabel* LabelInfo;
  QPushButton* BChiudi;
  TOxel3TxRxBar* RxBar;

  TOxel3Comm* Comm() const;
  int CurrentConfiguration() const { return current_; }
  bool RightsReceived() const { return rightsReceived_; }
  QString LastDownload() const { return lastDownload_; }

  // Hooks a test replaces: the folder chooser (true with a folder) and the
  // name prompt of "Nuova..." and "Rinomina..." (true with a name).
  std::function<bool(const QString& start, QString& folder)> ChooseFolder;
  std::function<bool(const QString& caption, const QString& prompt, QString& text)> AskName;

  // --- handlers
  void FormShow();
  void PageControl1Change();
  void RightsTimer();
  void BReloadClick();
  void BPubblicaClick();
  // True when a file was received.
  bool BSalvaClick();
  void BEditaClick();
  void Cancella1Click();
  void BCambiaClick();
  void ListClick();
  void CBconfigChange(int index);
  void BNuovaClick();
  void BRinominaClick();
  void BApplicaClick();
  void BChiudiClick();

  void LoadConfiguration(int index);
  void StoreConfiguration();
  void ApplyConfiguration();
  void EnableControls(bool enabled);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void buildForm();
  void fillConfigurations();
  bool prepareCommand();
  void sectionChanged();
  void showQuota();
  // No section is chosen: the box, the list, the quota and the address are emptied.
  void forgetSections();
  bool mayClose();
  QString configKey(int index) const;

  ServerDialogHost host_;
  QTimer* rightsTimer_;
  int current_ = 0;
  int section_ = 0;
  bool loading_ = false;
  bool rightsReceived_ = false;
  bool closing_ = false;
  bool shownOnce_ = false;
  QString lastDownload_;
};
