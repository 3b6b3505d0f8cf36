#pragma once
// TFcustomC ("Prototipi di componenti personalizzati"): manages the prototype
// library, a second document (a "*.cus" file in the hypertext format) that
// describes the custom components once each: the component's type, the
// parameters an author fills in when placing it, the files that go with it
// (file objects of the library) and its HTML template. Prototypes stand in a
// tree of groups, kept in the library's custom-tree object.
//
// The dialog works on the library in place; OK saves it to its file, or,
// for a library without one (LibraryPath empty), under a name asked for
// first. Every path (the library's, the disk files', the import source's)
// is kept and shown as the file system spells it.
//
// The files that go with a prototype come from the library's files or from a
// disk file list beside them (with its filter, folder box, parent-folder,
// refresh and view buttons and its search); prototypes are imported from the
// libraries and hypertexts a second file list shows.

#include "dialogs/properties/widgets/property_kit.h"
#include "document/document_access.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
struct PrototypeValue;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidgetItem;
class TAEHListView;
class TAEHorderedTree;
class TQoFileComboBox;
class TQoFileListView;
class TQoPropList;
class TWrapperPanel;

class TFcustomC : public PropertyForm {
  Q_OBJECT
 public:
  // The prototype types of CBtipoProt (stored as its item + 1).
  static const QStringList& PrototypeTypes();
  // The file dialog of "Carica..." (save false) or "Salva..." (save true),
  // starting at the file or folder given.
  static std::unique_ptr<QFileDialog> LibraryFileDialog(QWidget* parent, const QString& file, bool save);

  TFcustomC(PropertyDialogHost host, TAEHset* library, QWidget* parent = nullptr);
  ~TFcustomC() override;

  // --- what the main window lends -----------------------------------------------------------
  // The path of the library file (the option "DefaultLib"); empty for a
  // library that has none.
  QString LibraryPath;
  // The file dialogs of "Carica..." and "Salva...", and the file search of
  // "...": true with a file chosen (tests replace them).
  std::function<bool(QString& file)> OpenLibraryDialog, SaveLibraryDialog, ChooseImportFile;
  // After OK: the main window rebuilds its quick-access menu.
  std::function<void()> OnLibrarySaved;
  // Shows the report window (caption, lines) modally; tests read it instead.
  std::function<void(const QString& caption, const QStringList& lines)> ReportHook;

  // --- components --------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSlib = nullptr, *TSparam = nullptr, *TSfile = nullptr, *TShtml = nullptr;
  QLabel *ELib = nullptr, *LCorrente = nullptr, *LabelImp = nullptr;
  TAEHorderedTree* AEHorderedTree1 = nullptr;
  // The tree's pop-up menu: "Aggiungi &prototipo", "Aggiungi &gruppo".
  QMenu* PopupMenu1 = nullptr;
  QAction *Aggiungiprototipo1 = nullptr, *Aggiungigruppo1 = nullptr;
  QPushButton *BNewProt = nullptr, *BNewGruppo = nullptr, *BDelProt = nullptr, *BupN = nullptr, *BdownN = nullptr,
              *SpeedButton6 = nullptr, *Bcarica = nullptr, *BSalva = nullptr;
  QCheckBox* CBrapido = nullptr;
  QComboBox* CBtipoProt = nullptr;
  // The libraries and hypertexts to import from ("*.aeh;*.cus;").
  TQoFileComboBox* FileComboAI = nullptr;
  TQoFileListView* FileListAI = nullptr;
  QPushButton* BFileGoBack = nullptr;
  QToolButton *BiconFAI = nullptr, *BlistFAI = nullptr, *BreportFAI = nullptr;
  QLineEdit* EditFileAI = nullptr;
  QPushButton *CercaFileAI = nullptr, *BTrovaFile = nullptr, *BImporta = nullptr;
  TAEHListView* AEHListViewAI = nullptr;
  TQoPropList* QoPropList1 = nullptr;
  QPushButton *BAddParam = nullptr, *BCancPar = nullptr;
  TAEHListView* AEHListViewZip = nullptr;
  // The search of the library's files: the next whose caption holds the
  // file-name part of EditZip.
  QLineEdit* EditZip = nullptr;
  QPushButton* BCercaZip = nullptr;
  // The disk's files: filter, folder box, list and its search.
  QComboBox* FilterComboBoxZip = nullptr;
  TQoFileComboBox* FileComboZip = nullptr;
  TQoFileListView* QoFileListViewZip = nullptr;
  QPushButton *BBackFil = nullptr, *ToolbarButton972 = nullptr;
  QToolButton *BzipFi = nullptr, *BzipFl = nullptr, *BzipFr = nullptr;
  QLineEdit* EditFileZip = nullptr;
  QPushButton* BCercaFileZip = nullptr;
  QListWidget* LVfilProt = nullptr;
  QPushButton *BDaLibAProt = nullptr, *BMettiInLibCorrenteEInProtCorrente = nullptr, *Bcanc = nullptr;
  TWrapperPanel* WrapperPanel1 = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  // --- handlers ----------------------------------------------------------------------------
  void FormShow();
  void BOkClick();
  void BAnnullaClick();
  // Cancel (the button, Escape, the window's close): the library keeps what
  // was done to it until it is next saved or loaded, its tree's order too.
  void reject() override;
  // False: the sheet may not change (no prototype is current).
  bool PageControl1Changing();
  void PageControl1Change();
  void BNewProtClick();
  void Aggiungigruppo1Click();
  // Prototypes dragged from the import list onto a tree node: the node is
  // selected and they are imported there.
  void AEHorderedTree1DragDrop(QObject* source, QTreeWidgetItem* target);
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
  // A selection in the library's list enables "Aggiungi file in lista".
  void AEHListViewZipClick();
  // The disk list: a selection, a folder change or a key enables the add
  // button of the selected file.
  void QoFileListViewZipClick();
  void FilterComboBoxZipClick();
  void BBackFilClick();
  void ToolbarButton972Click();
  void BCercaFileZipClick();
  // The disk file selected; empty for a folder or nothing.
  QString SelectedDiskFile() const;
  // The import list: the selected entry's path goes to EditFileAI, whose
  // file is then loaded when it can be imported from.
  void FileListAIClick();
  void BFileGoBackClick();
  void CercaFileAIClick();
  void BTrovaFileClick();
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
  // Shows the path and keeps it.
  void SetLibraryPath(const QString& path);

 private:
  void updateSelectionState();
  // "Prototipo corrente:" with the current prototype's name as it is now.
  void showCurrentName();
  // The type and quick access the sheet shows.
  PrototypeValue chosenKind() const;
  // The type and quick access a prototype holds.
  static PrototypeValue kindOf(const TAEHoggetto& prototype);
  // Writes the sheets into the loaded prototype, and the type and quick
  // access shown into the prototype chosen when that is another one.
  void storeSheets();
  // The constructor's builders, one per sheet, called in the order the controls are made.
  void buildLibrarySheet();
  void buildImportColumn(QGridLayout* lib);
  void buildParametersSheet();
  void buildFilesSheet();
  void buildDiskColumn(QGridLayout* files);
  void buildLibraryFilesColumn(QGridLayout* files);
  void buildPrototypeFilesColumn(QGridLayout* files);
  void buildHtmlSheet();
  void connectControls();
  void connectLists();
  void loadPrototype();
  void addListedFile(TAEHoggetto* file);
  bool saveLibrary(const QString& path);
  // The name "Salva..." asks for (".cus" added when it has no extension);
  // false when cancelled.
  bool chooseLibraryName(QString& file);
  // The library's file from now on, and the option "DefaultLib".
  void takeLibraryPath(const QString& file);
  // Saves the library to its file; one without a file under a name asked
  // for. False when not saved.
  bool saveToLibraryFile();
  void reloadLibraryViews();
  void updateFileButtons();
  QStringList listedFileNames() const;
  bool startDiskDrag(QObject* watched, QEvent* event);
  TAEHset* importDocument();

  PropertyDialogHost host_;
  TAEHset* library_ = nullptr;
  TAEHoggetto* current_ = nullptr;
  TAEHoggetto* loaded_ = nullptr;
  aeh::DocumentHandle aehSetImp_;
  QString importLoaded_;
  // Where a drag of disk files may start.
  QPoint diskPress_;
  bool diskPressed_ = false;
};
