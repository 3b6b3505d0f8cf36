#pragma once
// TFcustomC ("Prototipi di componenti personalizzati"): manages the prototype
// library, a second document (a "*.cus" file in the hypertext format) that
// describes the custom components once each: the component's type, the
// parameters an author fills in when placing it, the files that go with it
// (file objects of the library) and its HTML template. Prototypes stand in a
// tree of groups, kept in the library's custom-tree object.
//
// The dialog works on the library in place; OK saves it to its file. The
// library's path is kept as it is: the label shows it in lower case, but
// every save writes the file the path names.

#include "dialogs/properties/widgets/property_kit.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;
class TAEHListView;
class TAEHorderedTree;
class TQoPropList;
class TWrapperPanel;

class TFcustomC : public PropertyForm {
  Q_OBJECT
 public:
  // The prototype types of CBtipoProt (stored as its item + 1).
  static const QStringList& PrototypeTypes();

  TFcustomC(PropertyDialogHost host, TAEHset* library, QWidget* parent = nullptr);
  ~TFcustomC() override;

  // --- what the main window lends -----------------------------------------------------------
  // The path of the library file (the option "DefaultLib").
  QString LibraryPath;
  // The file dialogs of "Carica...", "Salva..." and of adding a disk file:
  // true with a file chosen (tests replace them).
  std::function<bool(QString& file)> OpenLibraryDialog, SaveLibraryDialog, ChooseDiskFile, ChooseImportFile;
  // After OK: the main window rebuilds its quick-access menu.
  std::function<void()> OnLibrarySaved;
  // Shows the report window (caption, lines) modally; tests read it instead.
  std::function<void(const QString& caption, const QStringList& lines)> ReportHook;

  // --- components --------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSlib = nullptr, *TSparam = nullptr, *TSfile = nullptr, *TShtml = nullptr;
  QLabel *ELib = nullptr, *LCorrente = nullptr, *LabelImp = nullptr;
  TAEHorderedTree* AEHorderedTree1 = nullptr;
  QPushButton *BNewProt = nullptr, *BNewGruppo = nullptr, *BDelProt = nullptr, *BupN = nullptr, *BdownN = nullptr,
              *SpeedButton6 = nullptr, *Bcarica = nullptr, *BSalva = nullptr;
  QCheckBox* CBrapido = nullptr;
  QComboBox* CBtipoProt = nullptr;
  QLineEdit* EditFileAI = nullptr;
  QPushButton *BTrovaFile = nullptr, *BImporta = nullptr;
  TAEHListView* AEHListViewAI = nullptr;
  TQoPropList* QoPropList1 = nullptr;
  QPushButton *BAddParam = nullptr, *BCancPar = nullptr;
  TAEHListView* AEHListViewZip = nullptr;
  // The search of the library's files: the next whose caption holds the
  // file-name part of EditZip.
  QLineEdit* EditZip = nullptr;
  QPushButton* BCercaZip = nullptr;
  QListWidget* LVfilProt = nullptr;
  QPushButton *BDaLibAProt = nullptr, *BMettiInLibCorrenteEInProtCorrente = nullptr, *Bcanc = nullptr;
  TWrapperPanel* WrapperPanel1 = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  // --- handlers ----------------------------------------------------------------------------
  void FormShow();
  void BOkClick();
  void BAnnullaClick();
  // False: the sheet may not change (no prototype is current).
  bool PageControl1Changing();
  void PageControl1Change();
  void BNewProtClick();
  void Aggiungigruppo1Click();
  void BDelProtClick();
  void AEHorderedTree1Del(QTreeWidgetItem* node, bool& allow);
  void AEHorderedTree1Click();
  void BupNClick();
  void BdownNClick();
  void SpeedButton6Click();
  void BcaricaClick();
  void BSalvaClick();
  void BAddParamClick();
  void BCancParClick();
  void BDaLibAProtClick();
  void BMettiInLibCorrenteEInProtCorrenteClick();
  void BcancClick();
  void AEHListViewZipDel(QTreeWidgetItem* item, bool& allow);
  void BCercaZipClick();
  // Disk files dropped on the library's list join the library.
  void AEHListViewZipDropFiles(const QStringList& files);
  void EditFileAIChange();
  void BImportaClick();

  TAEHoggetto* CurrentPrototype() const { return current_; }
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  TAEHoggetto* LoadedPrototype() const { return loaded_; }
  // The file references LVfilProt lists (0 for an entry whose file is gone).
  std::vector<ObjectRef> ListedFiles() const;
  // Writes the sheets into the loaded prototype.
  void StoreLoadedPrototype();
  // Shows the path (lower case) and keeps it.
  void SetLibraryPath(const QString& path);

 private:
  void updateSelectionState();
  void loadPrototype();
  void addListedFile(TAEHoggetto* file);
  bool saveLibrary(const QString& path);
  void reloadLibraryViews();
  TAEHset* importDocument();

  PropertyDialogHost host_;
  TAEHset* library_ = nullptr;
  TAEHoggetto* current_ = nullptr;
  TAEHoggetto* loaded_ = nullptr;
  std::unique_ptr<TAEHset> aehSetImp_;
  QString importLoaded_;
};
