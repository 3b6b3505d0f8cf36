#pragma once
// TFcd ("Creazione CdRom"): the wizard that turns hypertexts into a
// self-installing CD image. Its pages gather the files to include (with the
// install path each gets), the image folder, and the texts and pictures of
// the installation; "Crea" builds the image (cd_image_builder.h), and the
// settings are saved and loaded as "*.wzz" files in the install-list format.
//
// The dialog keeps the image folder and the last settings file under the
// option store's "Cd\0" subkey and its placement under "forms\".

#include "foundation/install_list.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TQoDirTree;
class TQoFileComboBox;
class TQoFileListView;
class TQoSingleTimer;
class TSimpleOpenSaveCommon;

// What the main window lends the dialog.
struct CdDialogHost {
  // The open document's file (TMainForm.FFileName).
  std::function<QString()> CurrentFileName;
  // Shows the report window (TFErr) with this title and text, modally.
  std::function<void(const QString& title, const QString& text)> ShowReport;
  // The support folder "Utils"; empty: the program's own (CdUtilsFolder).
  QString UtilsFolder;
};

class TFcd : public QDialog {
  Q_OBJECT
 public:
  explicit TFcd(CdDialogHost host, QWidget* parent = nullptr);
  ~TFcd() override;

  // --- components ------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSpath = nullptr, *TSpathImm = nullptr, *TSpersonalizzazione = nullptr;
  QTabWidget* PageControl2 = nullptr;
  QWidget *TSinst = nullptr, *TSlett = nullptr;
  // "Ipertesti da includere"
  QLabel* LTrascina = nullptr;
  TQoFileComboBox* QoFileComboBox1 = nullptr;
  TQoFileListView* QoFileListView1 = nullptr;
  QPushButton *BDirPrec = nullptr, *BRicarica = nullptr, *BIncludi = nullptr, *BIncludiCorrente = nullptr;
  QTreeWidget* FilesScelti = nullptr;
  QPushButton *BTogli = nullptr, *BTogliTutti = nullptr;
  // "Path immagine del CD"
  QLineEdit* Edit1 = nullptr;
  TQoDirTree* QoDirTree1 = nullptr;
  QPushButton *BCerca = nullptr, *BNuovaCartella = nullptr, *BRicaricaAlbero = nullptr;
  // "Programma di installazione (setup)"
  QCheckBox* CBsetup = nullptr;
  QLabel* ImgSetup = nullptr;
  QPushButton *BCaricaSetup = nullptr, *BTogliSetup = nullptr;
  QPushButton *BLicenza = nullptr, *BLeggimi = nullptr, *BBenvenuto = nullptr, *BCommiato = nullptr;
  QLabel *LLicenza = nullptr, *LLeggimi = nullptr, *LBenvenuto = nullptr, *LCommiato = nullptr;
  QPushButton *EdLicenza = nullptr, *EdLeggimi = nullptr, *EdBenvenuto = nullptr, *EdCommiato = nullptr;
  QCheckBox *CBlicenza = nullptr, *CBleggimi = nullptr, *CBdeinst = nullptr;
  // "Impostazioni del lettore"
  QCheckBox* CBlett = nullptr;
  QLabel* ImgLett = nullptr;
  QPushButton *BCaricaLett = nullptr, *BTogliLett = nullptr;
  QLineEdit *EnomeLett = nullptr, *EnomeGruppo = nullptr, *Etitle = nullptr, *Eipertesto = nullptr;
  // Under the pages
  QPushButton *Btest = nullptr, *BCarica = nullptr, *BSalva = nullptr, *BNuovo = nullptr, *BCrea = nullptr,
              *BChiudi = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

  // --- operations ------------------------------------------------------------------------
  // Loads the settings of an install list or settings file; empty: the
  // defaults.
  void ReadInstallList(const QString& fileName);
  bool WriteInstallList(const QString& fileName);
  // Loads a settings file and makes it the current one ("C&arica...", a
  // ".wzz" file opened by the main window).
  void OpenSettingsFile(const QString& fileName);
  void BCreaClick();
  bool CopyToImage(const QString& source, const QString& target);
  void BtestClick();

  void IncludiClick();
  void IncludiCorrenteClick();
  void AddFile(const QString& path, const QString& relativeFolder = QString());
  void AddFolder(const QString& folder);
  void AddDroppedPaths(const QStringList& paths);
  void TogliClick();
  void TogliTuttiClick();
  void NuovoClick();
  void CaricaClick();
  void SalvaClick();
  // "Modifica" beside a text of the installation: opens the file with the
  // desktop, or says it is not found.
  void EditTextFile(const QString& path);

  // The settings as the fields and the list hold them.
  CdBuilderSettings Settings() const;
  const std::vector<TDatoDir>& Entries() const { return entries_; }
  QString CurrentSettingsFile() const { return settingsFile_; }
  QString UtilsFolder() const { return utils_; }
  QStringList MissingFiles() const { return missing_; }
  QString BaseCaption() const { return baseCaption_; }

  // Tests answer the file dialogs here instead of showing them: the hook
  // gets the dialog set up and returns what Execute would.
  std::function<bool(TSimpleOpenSaveCommon& dialog)> FileDialogHook;
  // How long the main-hypertext check keeps its field red, and each half
  // of a flash, in milliseconds.
  int PauseMs = 500;
  int FlashMs = 300;

 protected:
  void done(int result) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void buildPathPage();
  void buildImagePage();
  void buildCustomPage();
  void fillFields(const CdBuilderSettings& settings);
  void appendEntry(TDatoDir entry);
  void showComponentRows();
  void refreshFileLabels();
  void refreshPreviews();
  void setTitleFor(const QString& fileName);
  void flashList();
  void flashTree();
  bool runFileDialog(TSimpleOpenSaveCommon& dialog);
  QString chooseFile(const QString& current);
  void choosePicture(QString& path, QCheckBox* box);
  void moveTreeToField();
  void rowEdited(QTreeWidgetItem* item, int column);
  // The open document (TMainForm.FFileName).
  QString documentFile() const;

  CdDialogHost host_;
  QString utils_;
  QString baseCaption_;
  QString settingsFile_;
  std::vector<TDatoDir> entries_;
  // Row i of FilesScelti shows entries_[rowEntry_[i]].
  std::vector<size_t> rowEntry_;
  QStringList componentNames_;
  int component_ = 1;
  CdWizardFiles files_;
  QString installerToTest_;
  QStringList missing_;
  bool wholeFolders_ = false;
  bool filling_ = false;
  bool creating_ = false;  // a long run is under way: "Crea" making the image, a folder scanned
  TQoSingleTimer* frontTimer_ = nullptr;  // the shared timer owns it
};
