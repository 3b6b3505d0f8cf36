/*
 * Edits a library of component prototypes held in one document and imports prototypes from a
 * second one. The tree sets current_, the prototype selected; loaded_ is the one whose data fills
 * the other sheets, and the two can differ until a sheet is opened. loadPrototype copies a
 * prototype into the controls and StoreLoadedPrototype writes them back, so edits must be stored
 * before either pointer changes. Saving stores the sheets first, then the tree's order, then the
 * file, and drops both pointers. File lists keep their order because the HTML template names files
 * by place.
 */
#include "dialogs/properties/widgets/prototype_library_dialog.h"

#include "dialogs/properties/widgets/object_dialog_steps.h"
#include "dialogs/links/widgets/find_file_dialog.h"
#include "dialogs/links/widgets/link_target_helpers.h"
#include "dialogs/links/widgets/report_windows.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/custom_properties.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/prototype_files.h"
#include "document/prototype_value.h"
#include "document/record_layout.h"
#include "document/widgets/object_list_view.h"
#include "document/widgets/ordered_tree.h"
#include "document/widgets/property_grid.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/property_rows.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QListView>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The prototype record.
constexpr int TypeByte = rec::custom::Type;  // item of CBtipoProt + 1
constexpr int QuickAccess = rec::custom::QuickAccess;
// Each row of LVfilProt carries the file's object reference under this role, and 0 when the file
// is gone. ListedFiles reads it back when the prototype is stored.
constexpr int RefRole = Qt::UserRole;
// An entry of the prototype's file list whose file is gone.
const QString FileGone = QStringLiteral("[X] Cancellato");

// The kinds of disk files that go with components; the first applies at
// creation.
const char* const DiskFileFilter =
    "Tutti i files (*.*)|*.*;|Files audio|*.wav;*.mid;*.au;|Files video|*.mov;*.avi;*.dat;*.mpg;*.mpeg;|"
    "Files compressi|*.zip;*.arj;*.lzh;*.tgz;*.rar;|Applet java (*.class)|*.class;*.js;|"
    "Files di testo|*.txt;*.doc;*.rtf;";

// The folder of a file when it exists, else the user's home.
QString folderOf(const QString& file) {
  if (!file.isEmpty()) {
    // Only the folder has to exist; the file may be missing. A path /a/b/new.cus gives /a/b as
    // long as that is a folder.
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir()) return folder;
  }
  return QDir::homePath();
}

// The parent-folder button of a file list ("Directory precedente").
QPushButton* upButton(QWidget* parent, const char* name) {
  QPushButton* b = NamedButton(parent, name, QStringLiteral("Su"));
  b->setToolTip(QStringLiteral("Directory precedente"));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
  // this one instead of the dialog's OK.
  b->setAutoDefault(false);
  return b;
}


bool livePrototype(const TAEHoggetto* object) {
  // Guards against a null pointer, a deleted object and an object of another kind; the methods
  // below test pointers with it before they read or write a prototype.
  return object && !object->IsDeleted() && object->Kind() == TOggettiHel::custom;
}

// The file references of a prototype's content block, zeros left out.
std::vector<ObjectRef> fileRefsOf(const TAEHoggetto& prototype) {
  const QByteArray content = prototype.ContentBytes();
  // Content of four bytes or fewer counts as having no files. Since zeros are dropped, positions
  // in the result do not match places in the list: use it to ask which files are used, not where
  // they stand.
  if (content.size() <= 4) return {};
  std::vector<ObjectRef> refs;
  for (ObjectRef ref : ReadPrototypeFileList(content).refs)
    if (ref != 0) refs.push_back(ref);
  return refs;
}

bool fileDialog(QWidget* parent, QString& file, bool save) {
  const std::unique_ptr<QFileDialog> dialog = TFcustomC::LibraryFileDialog(parent, file, save);
  // file is written only after an accepted, non-empty choice, so a cancelled dialog leaves the
  // caller's path as it was.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return false;
  const QString chosen = dialog->selectedFiles().constFirst();
  if (chosen.isEmpty()) return false;
  file = chosen;
  return true;
}

} // namespace

// Builds the dialog without running it; the caller owns it and runs it, as fileDialog does.
std::unique_ptr<QFileDialog> TFcustomC::LibraryFileDialog(QWidget* parent, const QString& file, bool save) {
  auto dialog = std::make_unique<QFileDialog>(
      parent, QString(), file, QStringLiteral("Librerie Prototipi (*.cus *.CUS);;Ipertesti Quillory (*.aeh *.AEH)"));
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // "Carica..." takes a name that does not exist as well: it makes an empty
  // library of that name.
  dialog->setFileMode(QFileDialog::AnyFile);
  return dialog;
}

const QStringList& TFcustomC::PrototypeTypes() {
  // The order is part of the stored format: the record holds the index plus 1, so "Oggetto
  // ridimensionabile" at index 1 is type 2, the value PageControl1Change tests for. Inserting an
  // entry in the middle would change the type of prototypes already stored.
  static const QStringList types{
      QStringLiteral("Invisibile"),          QStringLiteral("Oggetto ridimensionabile"),
      QStringLiteral("Casella edit"),        QStringLiteral("Memo - box di edit"),
      QStringLiteral("Bottone radio"),       QStringLiteral("Bottone check"),
      QStringLiteral("Lista"),               QStringLiteral("Combo"),
      QStringLiteral("Testo")};
  return types;
}

TFcustomC::TFcustomC(PropertyDialogHost host, TAEHset* library, QWidget* parent)
    : PropertyForm(QStringLiteral("TFcustomC"), QSize(860, 540), parent), host_(std::move(host)), library_(library) {
  setWindowTitle(QStringLiteral("Prototipi di componenti personalizzati"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = AddTabs(layout, this, "PageControl1");

  buildLibrarySheet();
  buildParametersSheet();
  buildFilesSheet();
  buildHtmlSheet();
  AddOkCancelRow(this, layout, BOk, BAnnulla);
  // Handlers are connected after all four sheets exist, because they reach controls on several of
  // them.
  connectControls();
  connectLists();
  // The two file choosers and ChooseImportFile are replaceable members; their callers test them
  // for being empty and treat that as a cancel.
  OpenLibraryDialog = [this](QString& file) { return fileDialog(this, file, false); };
  SaveLibraryDialog = [this](QString& file) { return fileDialog(this, file, true); };
  // "Trova file...": the file-search dialog for libraries and hypertexts.
  ChooseImportFile = [this](QString& file) {
    const QString chosen = FindFileDialog(this, 2);
    if (chosen.isEmpty()) return false;
    file = chosen;
    return true;
  };
  // The import side has its own document, so browsing another library does not touch library_. It
  // is only read from, hence an undo depth of 0.
  aehSetImp_ = aeh::MakeDocument();
  aeh::SetMaxCachedPictures(*aehSetImp_, 60);
  aeh::SetUndoDeep(*aehSetImp_, 0);
}

// "Prototipi in libreria": the library's tree and the prototype selected.
void TFcustomC::buildLibrarySheet() {
  TSlib = AddSheet(PageControl1, "TSlib", QStringLiteral("Prototipi in libreria"));
  auto* lib = new QGridLayout(TSlib);
  auto* libTop = new QHBoxLayout;
  libTop->addWidget(new QLabel(QStringLiteral("Libreria corrente:")));
  ELib = new QLabel(TSlib);
  ELib->setObjectName(QStringLiteral("ELib"));
  // A long path does not widen the dialog.
  ELib->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  libTop->addWidget(ELib, 1);
  Bcarica = NamedButton(TSlib, "Bcarica", QStringLiteral("Carica..."));
  BSalva = NamedButton(TSlib, "BSalva", QStringLiteral("Salva..."));
  libTop->addWidget(Bcarica);
  libTop->addWidget(BSalva);
  lib->addLayout(libTop, 0, 0, 1, 3);
  AEHorderedTree1 = new TAEHorderedTree(TSlib);
  AEHorderedTree1->setObjectName(QStringLiteral("AEHorderedTree1"));
  AEHorderedTree1->SetObjects(TOggettiHel::custom);
  AEHorderedTree1->SetEditable(true);
  lib->addWidget(AEHorderedTree1, 1, 0);
  PopupMenu1 = new QMenu(AEHorderedTree1);
  Aggiungiprototipo1 = PopupMenu1->addAction(QStringLiteral("Aggiungi &prototipo"));
  Aggiungigruppo1 = PopupMenu1->addAction(QStringLiteral("Aggiungi &gruppo"));
  AEHorderedTree1->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* treeButtons = new QVBoxLayout;
  // Enter is the dialog's OK wherever the focus stands among these: a
  // button greyed out by its own click hands the focus to the next one, and
  // Enter must not delete with "Elimina selezionato" what was just made.
  BNewProt = QuietButton(TSlib, "BNewProt", QStringLiteral("Nuovo prototipo"));
  BNewGruppo = QuietButton(TSlib, "BNewGruppo", QStringLiteral("Nuovo gruppo"));
  BDelProt = QuietButton(TSlib, "BDelProt", QStringLiteral("Elimina selezionato"));
  BupN = QuietButton(TSlib, "BupN", QStringLiteral("Sposta prima"));
  BdownN = QuietButton(TSlib, "BdownN", QStringLiteral("Sposta dopo"));
  SpeedButton6 = QuietButton(TSlib, "SpeedButton6", QStringLiteral("Espandi"));
  for (QPushButton* b : {BNewProt, BNewGruppo, BDelProt, BupN, BdownN, SpeedButton6}) treeButtons->addWidget(b);
  treeButtons->addSpacing(8);
  LCorrente = new QLabel(TSlib);
  LCorrente->setObjectName(QStringLiteral("LCorrente"));
  LCorrente->setWordWrap(true);
  treeButtons->addWidget(LCorrente);
  CBrapido = new QCheckBox(QStringLiteral("accessibile rapidamente"), TSlib);
  CBrapido->setObjectName(QStringLiteral("CBrapido"));
  treeButtons->addWidget(CBrapido);
  treeButtons->addWidget(new QLabel(QStringLiteral("Questo componente è di tipo:")));
  CBtipoProt = new QComboBox(TSlib);
  CBtipoProt->setObjectName(QStringLiteral("CBtipoProt"));
  CBtipoProt->addItems(PrototypeTypes());
  treeButtons->addWidget(CBtipoProt);
  treeButtons->addStretch();
  lib->addLayout(treeButtons, 1, 1);
  buildImportColumn(lib);
  // Column 0 holds the tree, 1 the buttons and 2 the import side. Extra width is shared 2 to 3
  // between the outer two, and the buttons keep their natural width.
  lib->setColumnStretch(0, 2);
  lib->setColumnStretch(2, 3);
}

// The import side: the folder's libraries and hypertexts, the search of
// one, and the prototypes of the one selected.
void TFcustomC::buildImportColumn(QGridLayout* lib) {
  auto* import = new QVBoxLayout;
  import->addWidget(new QLabel(QStringLiteral("Importa prototipi da altra libreria / ipertesto:")));
  auto* aiFolder = new QHBoxLayout;
  FileComboAI = new TQoFileComboBox(TSlib);
  FileComboAI->setObjectName(QStringLiteral("FileComboAI"));
  aiFolder->addWidget(FileComboAI, 1);
  BFileGoBack = upButton(TSlib, "BFileGoBack");
  aiFolder->addWidget(BFileGoBack);
  import->addLayout(aiFolder);
  FileListAI = new TQoFileListView(TSlib);
  FileListAI->setObjectName(QStringLiteral("FileListAI"));
  FileListAI->SetMask(QStringLiteral("*.aeh;*.cus;"));
  FileListAI->SetReadOnly(true);
  FileListAI->SetViewStyle(vsReport);
  FileComboAI->SetLinkedFileList(FileListAI);
  {
    static const char* const names[3] = {"BiconFAI", "BlistFAI", "BreportFAI"};
    QToolButton* views[3];
    // viewButtons returns the buttons through the array, so the three assignments below must
    // follow the order of the names.
    link_chooser::viewButtons(TSlib, aiFolder, names, [this](TViewStyle style) { FileListAI->SetViewStyle(style); },
                              views);
    BiconFAI = views[0];
    BlistFAI = views[1];
    BreportFAI = views[2];
  }
  import->addWidget(FileListAI, 3);
  auto* aiSearch = new QHBoxLayout;
  EditFileAI = new QLineEdit(TSlib);
  EditFileAI->setObjectName(QStringLiteral("EditFileAI"));
  CercaFileAI = QuietButton(TSlib, "CercaFileAI", QStringLiteral("Cerca"));
  BTrovaFile = QuietButton(TSlib, "BTrovaFile", QStringLiteral("..."));
  BTrovaFile->setToolTip(QStringLiteral("Trova file..."));
  // The width is measured from the font, so the three dots fit with 24 pixels to spare at any font
  // size.
  BTrovaFile->setMaximumWidth(BTrovaFile->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
  aiSearch->addWidget(EditFileAI, 1);
  aiSearch->addWidget(CercaFileAI);
  aiSearch->addWidget(BTrovaFile);
  import->addLayout(aiSearch);
  LabelImp = new QLabel(TSlib);
  LabelImp->setObjectName(QStringLiteral("LabelImp"));
  import->addWidget(LabelImp);
  auto* aiPrototypes = new QHBoxLayout;
  aiPrototypes->addWidget(new QLabel(QStringLiteral("Prototipi disponibili:")), 1);
  BImporta = QuietButton(TSlib, "BImporta", QStringLiteral("Aggiungi"));
  aiPrototypes->addWidget(BImporta);
  import->addLayout(aiPrototypes);
  AEHListViewAI = new TAEHListView(TSlib);
  AEHListViewAI->setObjectName(QStringLiteral("AEHListViewAI"));
  AEHListViewAI->SetObjects(TOggettiHel::custom);
  AEHListViewAI->SetReadOnly(true);
  // Room for a prototype's name: a column as wide as "Titolo" showed "Nu...".
  AEHListViewAI->header()->resizeSection(TAEHListView::ColTitle, 170);
  // BImportaClick takes every selected prototype, so several may be picked at once.
  AEHListViewAI->setSelectionMode(QAbstractItemView::ExtendedSelection);
  import->addWidget(AEHListViewAI, 2);
  lib->addLayout(import, 1, 2);
}

// "Parametri prototipo".
void TFcustomC::buildParametersSheet() {
  TSparam = AddSheet(PageControl1, "TSparam", QStringLiteral("Parametri prototipo"));
  auto* param = new QVBoxLayout(TSparam);
  QoPropList1 = new TQoPropList(TSparam);
  QoPropList1->setObjectName(QStringLiteral("QoPropList1"));
  QoPropList1->SetKind(pgPropCreate);
  param->addWidget(QoPropList1, 1);
  auto* paramButtons = new QHBoxLayout;
  BAddParam = NamedButton(TSparam, "BAddParam", QStringLiteral("Aggiungi parametro"));
  BCancPar = NamedButton(TSparam, "BCancPar", QStringLiteral("Cancella selezionato"));
  paramButtons->addWidget(BAddParam);
  paramButtons->addWidget(BCancPar);
  paramButtons->addStretch();
  param->addLayout(paramButtons);
}

// "File associati a prototipo": three columns, the disk's files, the
// library's files, the prototype's list; each source has its own "Aggiungi
// file in lista" below it.
void TFcustomC::buildFilesSheet() {
  // The sheet must exist before the column builders run, because they use TSfile as the parent of
  // their controls.
  TSfile = AddSheet(PageControl1, "TSfile", QStringLiteral("File associati a prototipo"));
  auto* files = new QGridLayout(TSfile);
  buildDiskColumn(files);
  buildLibraryFilesColumn(files);
  buildPrototypeFilesColumn(files);
  files->setColumnStretch(0, 3);
  files->setColumnStretch(1, 2);
  files->setColumnStretch(2, 2);
  // Row 0 holds the captions and row 1 the three columns, so extra height goes to the lists.
  files->setRowStretch(1, 1);
}

// The disk's files.
void TFcustomC::buildDiskColumn(QGridLayout* files) {
  auto* disk = new QVBoxLayout;
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(new QLabel(QStringLiteral("Tipo:"), TSfile));
  FilterComboBoxZip = link_chooser::filterCombo(TSfile, "FilterComboBoxZip", QString::fromUtf8(DiskFileFilter));
  filterRow->addWidget(FilterComboBoxZip, 1);
  disk->addLayout(filterRow);
  FileComboZip = new TQoFileComboBox(TSfile);
  FileComboZip->setObjectName(QStringLiteral("FileComboZip"));
  disk->addWidget(FileComboZip);
  auto* diskTools = new QHBoxLayout;
  BBackFil = upButton(TSfile, "BBackFil");
  ToolbarButton972 = QuietButton(TSfile, "ToolbarButton972", QStringLiteral("Aggiorna"));
  diskTools->addWidget(BBackFil);
  diskTools->addWidget(ToolbarButton972);
  diskTools->addStretch(1);
  QoFileListViewZip = new TQoFileListView(TSfile);
  QoFileListViewZip->setObjectName(QStringLiteral("QoFileListViewZip"));
  // The first mask is set by hand: FilterComboBoxZipClick is connected later and runs only when
  // the index changes.
  QoFileListViewZip->SetMask(FilterComboBoxZip->itemData(0).toString());
  QoFileListViewZip->SetReadOnly(true);
  QoFileListViewZip->SetViewStyle(vsReport);
  FileComboZip->SetLinkedFileList(QoFileListViewZip);
  {
    static const char* const names[3] = {"BzipFi", "BzipFl", "BzipFr"};
    QToolButton* views[3];
    link_chooser::viewButtons(TSfile, diskTools, names,
                              [this](TViewStyle style) { QoFileListViewZip->SetViewStyle(style); }, views);
    BzipFi = views[0];
    BzipFl = views[1];
    BzipFr = views[2];
  }
  disk->addLayout(diskTools);
  disk->addWidget(QoFileListViewZip, 1);
  auto* diskSearch = new QHBoxLayout;
  EditFileZip = new QLineEdit(TSfile);
  EditFileZip->setObjectName(QStringLiteral("EditFileZip"));
  BCercaFileZip = QuietButton(TSfile, "BCercaFileZip", QStringLiteral("Cerca"));
  diskSearch->addWidget(EditFileZip, 1);
  diskSearch->addWidget(BCercaFileZip);
  disk->addLayout(diskSearch);
  BMettiInLibCorrenteEInProtCorrente =
      QuietButton(TSfile, "BMettiInLibCorrenteEInProtCorrente", QStringLiteral("Aggiungi file in lista"));
  disk->addWidget(BMettiInLibCorrenteEInProtCorrente, 0, Qt::AlignRight);
  files->addWidget(new QLabel(QStringLiteral("Files su disco:")), 0, 0);
  files->addLayout(disk, 1, 0);
}

// The library's files. Entries of both lists dragged onto the prototype's
// list are added to it; disk files dropped on the library's list join the
// library.
void TFcustomC::buildLibraryFilesColumn(QGridLayout* files) {
  auto* inLibrary = new QVBoxLayout;
  AEHListViewZip = new TAEHListView(TSfile);
  AEHListViewZip->setObjectName(QStringLiteral("AEHListViewZip"));
  AEHListViewZip->SetObjects(TOggettiHel::genLink);
  AEHListViewZip->header()->resizeSection(TAEHListView::ColTitle, 120);
  inLibrary->addWidget(AEHListViewZip, 1);
  auto* zipSearch = new QHBoxLayout;
  EditZip = new QLineEdit(TSfile);
  EditZip->setObjectName(QStringLiteral("EditZip"));
  BCercaZip = QuietButton(TSfile, "BCercaZip", QStringLiteral("Cerca"));
  zipSearch->addWidget(EditZip, 1);
  zipSearch->addWidget(BCercaZip);
  inLibrary->addLayout(zipSearch);
  BDaLibAProt = QuietButton(TSfile, "BDaLibAProt", QStringLiteral("Aggiungi file in lista"));
  inLibrary->addWidget(BDaLibAProt, 0, Qt::AlignRight);
  files->addWidget(new QLabel(QStringLiteral("Files nella libreria corrente:")), 0, 1);
  files->addLayout(inLibrary, 1, 1);
  AEHListViewZip->setDragEnabled(true);
  AEHListViewZip->setAcceptDrops(true);
  // Item views receive mouse and drag events on their viewport, so the filter sits there and not
  // on the list itself.
  AEHListViewZip->viewport()->installEventFilter(this);
  // The disk list has a report view and an icon view. Both are watched, so dragging works
  // whichever one is shown.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(QoFileListViewZip->ReportView()),
                                  static_cast<QAbstractItemView*>(QoFileListViewZip->IconView())})
    view->viewport()->installEventFilter(this);
}

// The files the prototype needs.
void TFcustomC::buildPrototypeFilesColumn(QGridLayout* files) {
  auto* inPrototype = new QVBoxLayout;
  LVfilProt = new QListWidget(TSfile);
  LVfilProt->setObjectName(QStringLiteral("LVfilProt"));
  inPrototype->addWidget(LVfilProt, 1);
  Bcanc = QuietButton(TSfile, "Bcanc", QStringLiteral("Cancella selezionato"));
  inPrototype->addWidget(Bcanc, 0, Qt::AlignRight);
  files->addWidget(new QLabel(QStringLiteral("Files necessari al corrente prototipo:")), 0, 2);
  files->addLayout(inPrototype, 1, 2);
  LVfilProt->setAcceptDrops(true);
  LVfilProt->viewport()->installEventFilter(this);
  // Drops arrive at the viewport, but keys go to the list itself. eventFilter needs both for
  // dropping files and for the Delete key.
  LVfilProt->installEventFilter(this);
}

// "Prototipo Html".
void TFcustomC::buildHtmlSheet() {
  TShtml = AddSheet(PageControl1, "TShtml", QStringLiteral("Prototipo Html"));
  auto* html = new QVBoxLayout(TShtml);
  WrapperPanel1 = new TWrapperPanel(TShtml);
  WrapperPanel1->SetPromptText(QStringLiteral(
      "Scrivere l'HTML. Si usino i pulsanti sotto per inserire file e parametri definiti nelle altre \"linguette\":"));
  WrapperPanel1->SetKind(TWrapperKind::wkPrototype);
  WrapperPanel1->SetMask(QStringLiteral("*.*;"));
  WrapperPanel1->Confirm = false;
  // The callback is copied here, so the host must be filled in before the dialog is constructed.
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;
  // Without a library the panel falls back to the open document.
  WrapperPanel1->SetMainAEHset(library_ ? library_ : host_.Document);
  html->addWidget(WrapperPanel1);
}

// The buttons and the library's tree.
void TFcustomC::connectControls() {
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  // Enter in a search field searches; it never saves and closes the library.
  link_chooser::onEnter(EditFileAI, [this] { CercaFileAIClick(); });
  link_chooser::onEnter(EditZip, [this] { BCercaZipClick(); });
  link_chooser::onEnter(EditFileZip, [this] { BCercaFileZipClick(); });
  connect(BNewProt, &QPushButton::clicked, this, [this] { BNewProtClick(); });
  connect(BNewGruppo, &QPushButton::clicked, this, [this] { Aggiungigruppo1Click(); });
  connect(Aggiungiprototipo1, &QAction::triggered, this, [this] { BNewProtClick(); });
  connect(Aggiungigruppo1, &QAction::triggered, this, [this] { Aggiungigruppo1Click(); });
  connect(AEHorderedTree1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(AEHorderedTree1->viewport()->mapToGlobal(at)); });
  AEHListViewAI->setDragEnabled(true);
  AEHorderedTree1->OnDragDrop = [this](QObject*, QObject* source, QTreeWidgetItem* target) {
    AEHorderedTree1DragDrop(source, target);
  };
  connect(BDelProt, &QPushButton::clicked, this, [this] { BDelProtClick(); });
  connect(BupN, &QPushButton::clicked, this, [this] { BupNClick(); });
  connect(BdownN, &QPushButton::clicked, this, [this] { BdownNClick(); });
  connect(SpeedButton6, &QPushButton::clicked, this, [this] { SpeedButton6Click(); });
  connect(Bcarica, &QPushButton::clicked, this, [this] { BcaricaClick(); });
  connect(BSalva, &QPushButton::clicked, this, [this] { BSalvaClick(); });
  connect(BAddParam, &QPushButton::clicked, this, [this] { BAddParamClick(); });
  connect(BCancPar, &QPushButton::clicked, this, [this] { BCancParClick(); });
  connect(BDaLibAProt, &QPushButton::clicked, this, [this] { BDaLibAProtClick(); });
  // Enter in a search field reaches OK, which runs that field's search.
  connect(BCercaZip, &QPushButton::clicked, this, [this] { BCercaZipClick(); });
  connect(BCercaFileZip, &QPushButton::clicked, this, [this] { BCercaFileZipClick(); });
  connect(CercaFileAI, &QPushButton::clicked, this, [this] { CercaFileAIClick(); });
}

// The file lists, the import list and the sheets.
void TFcustomC::connectLists() {
  connect(BBackFil, &QPushButton::clicked, this, [this] { BBackFilClick(); });
  connect(ToolbarButton972, &QPushButton::clicked, this, [this] { ToolbarButton972Click(); });
  connect(BFileGoBack, &QPushButton::clicked, this, [this] { BFileGoBackClick(); });
  connect(FilterComboBoxZip, &QComboBox::currentIndexChanged, this, [this] { FilterComboBoxZipClick(); });
  // A change of folder changes the selection too, so both events refresh the buttons that depend
  // on the selected file.
  QoFileListViewZip->OnChange = [this](QObject*) { QoFileListViewZipClick(); };
  QoFileListViewZip->OnDirectoryChanged = [this](QObject*) { QoFileListViewZipClick(); };
  FileListAI->OnChange = [this](QObject*) { FileListAIClick(); };
  FileListAI->OnDirectoryChanged = [this](QObject*) { FileListAIClick(); };
  connect(AEHListViewZip, &QTreeWidget::itemSelectionChanged, this, [this] { AEHListViewZipClick(); });
  connect(BMettiInLibCorrenteEInProtCorrente, &QPushButton::clicked, this,
          [this] { BMettiInLibCorrenteEInProtCorrenteClick(); });
  connect(Bcanc, &QPushButton::clicked, this, [this] { BcancClick(); });
  connect(BImporta, &QPushButton::clicked, this, [this] { BImportaClick(); });
  // Runs when editing ends and not at each key, because EditFileAIChange opens the library the
  // field names.
  connect(EditFileAI, &QLineEdit::editingFinished, this, [this] { EditFileAIChange(); });
  connect(BTrovaFile, &QPushButton::clicked, this, [this] { BTrovaFileClick(); });
  // A click and a change of the current node both end in the same handler. Running it twice for
  // one node is harmless: it stores the same values and reads the selection again.
  connect(AEHorderedTree1, &QTreeWidget::currentItemChanged, this, [this] { AEHorderedTree1Click(); });
  AEHorderedTree1->OnClick = [this](QObject*) { AEHorderedTree1Click(); };
  AEHorderedTree1->OnDel = [this](QObject*, QTreeWidgetItem* node, bool& allow) { AEHorderedTree1Del(node, allow); };
  AEHorderedTree1->OnAfterDel = [this](QObject*) { AEHorderedTree1Click(); };
  // A prototype renamed in the tree is named so at once.
  AEHorderedTree1->OnRenameItem = [this](QObject*, QTreeWidgetItem*, QString&) { showCurrentName(); };
  AEHListViewZip->OnDel = [this](QObject*, QTreeWidgetItem* item, bool& allow) { AEHListViewZipDel(item, allow); };
  AEHListViewAI->OnClick = [this](QObject*) { BImporta->setEnabled(AEHListViewAI->SelectedItem() != nullptr); };
  connect(AEHListViewAI, &QTreeWidget::itemSelectionChanged, this,
          [this] { BImporta->setEnabled(AEHListViewAI->SelectedItem() != nullptr); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    if (Updating) return;
    // currentChanged fires after the tab has already switched, so a refused change has to be
    // undone. The Updating guard makes the signal from that switch return at once.
    if (index != PageControl1->indexOf(TSlib) && !PageControl1Changing()) {
      UpdatingScope updating(*this);
      PageControl1->setCurrentWidget(TSlib);
      return;
    }
    PageControl1Change();
  });
}

TFcustomC::~TFcustomC() {
  // The child controls are destroyed by the QWidget base, after the members of this class are
  // gone. A handler fired that late would work on dead members, so the connections and callbacks
  // are cut first.
  DisconnectControls(this);
  AEHorderedTree1->OnClick = nullptr;
  AEHorderedTree1->OnDragDrop = nullptr;
  AEHorderedTree1->OnRenameItem = nullptr;
  QoFileListViewZip->OnChange = QoFileListViewZip->OnDirectoryChanged = nullptr;
  FileListAI->OnChange = FileListAI->OnDirectoryChanged = nullptr;
  // The views let go of the documents before these go.
  AEHListViewAI->SetLinkedAEHset(nullptr);
}

void TFcustomC::SetLibraryPath(const QString& path) {
  LibraryPath = path;
  ELib->setText(path);
  // The label may be cut off in a narrow dialog; the tooltip shows the whole path.
  ELib->setToolTip(path);
}

void TFcustomC::reloadLibraryViews() {
  AEHorderedTree1->SetLinkedAEHset(library_);
  AEHorderedTree1->Reload();
  if (AEHorderedTree1->topLevelItemCount() > 0) AEHorderedTree1->setCurrentItem(AEHorderedTree1->topLevelItem(0));
  AEHListViewZip->SetLinkedAEHset(library_);
  AEHListViewZip->Reload();
  // The sheets no longer belong to a prototype after a reload. updateSelectionState finds current_
  // again from the tree, and with loaded_ empty the next sheet opened fills itself afresh.
  current_ = loaded_ = nullptr;
  updateSelectionState();
  updateFileButtons();
}

void TFcustomC::FormShow() {
  // Filling the controls moves the tab and the tree's current node. Under this guard their
  // handlers return at once, so nothing is stored from half-filled controls.
  UpdatingScope updating(*this);
  PageControl1->setCurrentWidget(TSlib);
  CBtipoProt->setCurrentIndex(0);
  SetLibraryPath(LibraryPath);
  reloadLibraryViews();
  BImporta->setEnabled(false);
  // The import side and the disk start beside the library; the disk at the
  // open hypertext when it has a file.
  FileListAI->SetDirectory(folderOf(LibraryPath));
  const QString hypertext = host_.Document ? aeh::AEHFileName(*host_.Document) : QString();
  QoFileListViewZip->SetDirectory(folderOf(hypertext.isEmpty() ? LibraryPath : hypertext));
  EditFileAIChange();
  updateFileButtons();
}

void TFcustomC::updateSelectionState() {
  TAEHoggetto* selected = AEHorderedTree1->SelectedObject();
  const bool onPrototype = livePrototype(selected);
  // New nodes can be added while a group or nothing is selected, but not while a prototype is.
  // BImportaClick reads the state of BNewProt to learn which case holds.
  BNewProt->setEnabled(!onPrototype);
  BNewGruppo->setEnabled(!onPrototype);
  Aggiungiprototipo1->setEnabled(!onPrototype);
  Aggiungigruppo1->setEnabled(!onPrototype);
  // current_ is set from the tree, and the two controls below then show its values. Edits to the
  // prototype being left must be stored before this method is called, because its values are
  // overwritten here.
  current_ = onPrototype ? selected : nullptr;
  showCurrentName();
  CBrapido->setVisible(current_ != nullptr);
  if (current_) {
    CBrapido->setChecked(std::as_const(*current_).Record().u8(QuickAccess) == 1);
    // The stored type counts from 1 and the box from 0: type 2 selects index 1. A stored 0 would
    // give -1 and is shown as the first entry instead.
    CBtipoProt->setCurrentIndex(std::max(0, std::as_const(*current_).Record().u8(TypeByte) - 1));
  }
}

void TFcustomC::showCurrentName() {
  LCorrente->setText(QStringLiteral("Prototipo corrente: ") +
                     (current_ ? DocumentText(library_, current_->GetName())
                               : QStringLiteral("Nessun prototipo selezionato")));
}

void TFcustomC::AEHorderedTree1Click() {
  // Storing comes before updateSelectionState, which replaces both current_ and the controls the
  // values are read from. A prototype whose sheets were opened is stored whole; one merely
  // selected gives only its type and quick access, as its other sheets were not filled.
  if (Updating) return;
  // The quick-access box and the type belong to the prototype left.
  if (loaded_ && loaded_ == current_) StoreLoadedPrototype();
  else if (current_ && livePrototype(current_)) ApplyPrototype(*current_, chosenKind());
  updateSelectionState();
}

bool TFcustomC::PageControl1Changing() {
  if (current_) return true;
  MsgInfo(QStringLiteral("Scegli prima un prototipo o creane uno nuovo con Nuovo."));
  return false;
}

void TFcustomC::PageControl1Change() {
  QWidget* sheet = PageControl1->currentWidget();
  if (sheet == TSlib) {
    // Coming back to the library sheet writes the other sheets into the prototype, so the tree's
    // handlers, such as the one for deleting, find its stored file list up to date.
    if (loaded_) StoreLoadedPrototype();
    return;
  }
  // The sheets are filled only for a different prototype. Moving among them with the same one
  // keeps the edits that are not stored yet.
  if (current_ != loaded_) {
    // The type and quick access just chosen on the library sheet are the
    // prototype's before its sheets are filled from it.
    if (livePrototype(current_)) ApplyPrototype(*current_, chosenKind());
    loadPrototype();
  }
  if (sheet != TShtml) return;
  // The placeholders the template may use: the size (resizable objects
  // only), the parameters of the grid and the prototype's files (by their
  // place in its list, so a file gone keeps its place).
  WrapperPanel1->SetSizeButtonsVisible(CBtipoProt->currentIndex() + 1 == 2);
  // The lists are built again at each visit to the HTML sheet, because parameters and files may
  // have changed on the other sheets since.
  QStringList parameters;
  for (int row = 0; row < QoPropList1->RowCount(); ++row)
    parameters << DocumentText(library_, QoPropList1->Prop(row).name);
  WrapperPanel1->SetParameterList(parameters);
  WrapperPanel1->SetFileList(listedFileNames());
  WrapperPanel1->FocusEditor();
}

QStringList TFcustomC::listedFileNames() const {
  QStringList names;
  // Entries of files that are gone are included with their placeholder text, so the position of a
  // name equals its place in the stored list.
  for (int i = 0; i < LVfilProt->count(); ++i) names << LVfilProt->item(i)->text();
  return names;
}

void TFcustomC::loadPrototype() {
  // With no current prototype the sheets are just emptied, and loaded_ stays null so that nothing
  // is stored from them.
  loaded_ = current_;
  LVfilProt->clear();
  QoPropList1->Clear();
  if (!loaded_) return;
  // The code page comes from the library and is set before LoadDefinitions, so it is in force when
  // the parameters are read.
  QoPropList1->SetCodePage(aeh::TextCodePage(*library_));
  CBtipoProt->setCurrentIndex(std::max(0, std::as_const(*loaded_).Record().u8(TypeByte) - 1));
  QByteArray content = loaded_->ContentBytes();
  if (content.size() > 4) {
    const PrototypeFileList list = ReadPrototypeFileList(content);
    // An entry written back as 0 keeps its place too: the template names the
    // files by their places in the list.
    for (ObjectRef ref : list.refs) {
      // A reference of 0, one that finds no object and one to a deleted object all give a row
      // marked as gone. References 12, 0, 30 make three rows, and storing them gives 12, 0, 30
      // again while both files exist.
      TAEHoggetto* file = ref != 0 ? aeh::ObjectByRef(*library_, ref) : nullptr;
      auto* item = new QListWidgetItem(LVfilProt);
      if (file && !file->IsDeleted()) {
        item->setText(DocumentText(library_, file->GetName()));
        item->setData(RefRole, ref);
      } else {
        item->setText(FileGone);
        item->setData(RefRole, 0);
      }
    }
    // The parameter definitions follow the file references in the same content block. The buffer
    // reads from this local copy, which must outlive it.
    QByteArray definitions = content.mid(list.definitions);
    QBuffer buffer(&definitions);
    buffer.open(QIODevice::ReadOnly);
    if (definitions.size() >= 4) QoPropList1->LoadDefinitions(buffer);
  }
  WrapperPanel1->SetFileList(listedFileNames());
  WrapperPanel1->LoadFromStream(loaded_);
}

std::vector<ObjectRef> TFcustomC::ListedFiles() const {
  std::vector<ObjectRef> refs;
  // One reference for each row, in order and with the zeros of files gone, so that storing keeps
  // each file's place.
  for (int i = 0; i < LVfilProt->count(); ++i) refs.push_back(LVfilProt->item(i)->data(RefRole).toInt());
  return refs;
}

void TFcustomC::StoreLoadedPrototype() {
  // Makes a call without a loaded prototype, or with one deleted meanwhile, do nothing; callers
  // need not check first.
  if (!livePrototype(loaded_)) return;
  // The type and quick access the library sheet shows are those of the
  // prototype chosen in the tree: one loaded before another was chosen
  // keeps its own.
  PrototypeValue prototype = loaded_ == current_ ? chosenKind() : kindOf(*loaded_);
  const std::vector<ObjectRef> refs = ListedFiles();
  // The length counts the zeros too: three rows, one of them gone, give 12 bytes.
  prototype.FileListBytes = static_cast<std::int32_t>(4 * refs.size());
  QByteArray content = WritePrototypeFileList(refs);
  QBuffer buffer(&content);
  // Append puts the definitions behind the references already in content; without it the write
  // would start at the front, over them. loadPrototype expects this same order.
  buffer.open(QIODevice::WriteOnly | QIODevice::Append);
  QoPropList1->SaveDefinitions(buffer);
  prototype.Content = content;
  prototype.Html = WrapperPanel1->AttrBlockFor(*loaded_);
  ApplyPrototype(*loaded_, prototype);
}

PrototypeValue TFcustomC::chosenKind() const {
  PrototypeValue prototype;
  prototype.QuickAccess = CBrapido->isChecked();
  // The reverse of the reading in updateSelectionState: index 1 is stored as type 2. Content and
  // Html are left unset here, so only StoreLoadedPrototype fills in a whole prototype.
  prototype.Type = CBtipoProt->currentIndex() + 1;
  return prototype;
}

PrototypeValue TFcustomC::kindOf(const TAEHoggetto& prototype) {
  PrototypeValue kind;
  // Reads the two values from the record instead of the controls, for a prototype that is loaded
  // but no longer the one selected. Only a stored 1 counts as quick access.
  kind.QuickAccess = prototype.Record().u8(QuickAccess) == 1;
  kind.Type = prototype.Record().u8(TypeByte);
  return kind;
}

void TFcustomC::storeSheets() {
  StoreLoadedPrototype();
  // Covers a prototype selected in the tree whose sheets were not opened: its type and quick
  // access may have been changed on the library sheet, and StoreLoadedPrototype handles only the
  // loaded one.
  if (current_ != loaded_ && livePrototype(current_)) ApplyPrototype(*current_, chosenKind());
}

void TFcustomC::BNewProtClick() {
  if (!library_) return;
  std::unique_ptr<TAEHoggetto> prototype = NewDialogObject(library_, TOggettiHel::custom);
  prototype->SetName(aeh::UniqueName(*library_, "Nuovo prototipo", static_cast<int>(TOggettiHel::custom)));
  TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(prototype));
  // The object belongs to the local pointer until RegisterInSet takes it. If it could not be
  // registered, the method ends before a node is made, so the tree gets no node without an object.
  if (!registered) return;
  AEHorderedTree1->AddPage(registered->GetRef(), false);
  updateSelectionState();
  // The keys typed next are for the new prototype (F2 names it), not for
  // the button the focus would fall to once this one is greyed out.
  AEHorderedTree1->setFocus();
}

void TFcustomC::AEHorderedTree1DragDrop(QObject* source, QTreeWidgetItem* target) {
  // Only prototypes dragged from the import list and dropped on a node are taken. Other drags are
  // ignored.
  if (source != AEHListViewAI || !target) return;
  AEHorderedTree1->setCurrentItem(target);
  // The handler is run before the import so that current_ and the state of BNewProt match the
  // target, which BImportaClick uses to choose the place.
  AEHorderedTree1Click();
  BImportaClick();
}

void TFcustomC::Aggiungigruppo1Click() {
  // A group is only a node of the tree: no object is registered for it, and it reaches the library
  // when the tree's order is stored.
  AEHorderedTree1->AddChapter(QStringLiteral("Nuovo gruppo"), false);
  updateSelectionState();
}

void TFcustomC::BDelProtClick() {
  // The checks and the clearing of the prototype's files are in AEHorderedTree1Del, the tree's
  // OnDel handler.
  AEHorderedTree1->DeleteNode(AEHorderedTree1->currentItem());
  updateSelectionState();
}

void TFcustomC::AEHorderedTree1Del(QTreeWidgetItem* node, bool& allow) {
  // Refused unless a branch below allows it: an empty group, or a prototype's node. A node whose
  // prototype is missing or already deleted may go too, with no object touched.
  allow = false;
  const OrderNodeData data = TAEHorderedTree::NodeData(node);
  if (std::holds_alternative<TAEHchapter>(data)) {
    if (node->childCount() > 0) {
      MsgWarning(QStringLiteral("Gruppo non vuoto!"));
      return;
    }
    allow = true;
    return;
  }
  const auto* page = std::get_if<TAEHpageOgg>(&data);
  if (!page) return;
  TAEHoggetto* prototype = library_ ? aeh::ObjectByRef(*library_, page->Ref) : nullptr;
  allow = true;
  if (!livePrototype(prototype)) return;
  std::vector<ObjectRef> own = fileRefsOf(*prototype);
  // Files another live prototype also uses stay.
  const int kind = static_cast<int>(TOggettiHel::custom);
  for (int i = 0; i < aeh::KindCount(*library_, kind); ++i) {
    const TAEHoggetto* other = aeh::ObjectAt(*library_, kind, i);
    if (other == prototype || !livePrototype(other)) continue;
    // Takes out each file the other prototype lists. With 5 and 7 in own and 7 used elsewhere,
    // only file 5 is cleared.
    for (ObjectRef used : fileRefsOf(*other)) own.erase(std::remove(own.begin(), own.end(), used), own.end());
  }
  for (ObjectRef ref : own)
    if (TAEHoggetto* file = aeh::ObjectByRef(*library_, ref); file && !file->IsDeleted()) file->Clear();
  // Both pointers are dropped before the prototype is cleared. The click handler runs again after
  // the deletion and would otherwise store the controls into it.
  if (loaded_ == prototype) loaded_ = nullptr;
  if (current_ == prototype) current_ = nullptr;
  prototype->Clear();
  AEHListViewZip->Reload();
  updateFileButtons();
}

void TFcustomC::BupNClick() { AEHorderedTree1->MoveUp(); }
void TFcustomC::BdownNClick() { AEHorderedTree1->MoveDown(); }
void TFcustomC::SpeedButton6Click() { AEHorderedTree1->expandAll(); }

bool TFcustomC::saveLibrary(const QString& path) {
  if (!library_ || path.isEmpty()) return false;
  // The order lives in the tree until it is stored, so nodes added or moved since the last time
  // would be missing from the file without this.
  AEHorderedTree1->StoreOrder();
  // A save reloads the library: every object is new afterwards.
  current_ = loaded_ = nullptr;
  const bool saved = aeh::SaveToFile(*library_, path, 2, 0);
  if (!saved) MsgError(aeh::ErrorList(*library_).join(QLatin1Char('\n')));
  return saved;
}

bool TFcustomC::chooseLibraryName(QString& file) {
  file = LibraryPath.isEmpty() ? QDir::homePath() : LibraryPath;
  if (!SaveLibraryDialog || !SaveLibraryDialog(file)) return false;
  // A name without a suffix gets one: "mia" becomes "mia.cus", while "mia.aeh" stays.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".cus");
  return true;
}

void TFcustomC::takeLibraryPath(const QString& file) {
  // Remembers the path as the default library. It is called only once the file has been saved or
  // read with success, so a failed attempt does not change the remembered path.
  WriteOption(QStringLiteral("DefaultLib"), file);
  SetLibraryPath(file);
}

bool TFcustomC::saveToLibraryFile() {
  if (!LibraryPath.isEmpty()) return saveLibrary(LibraryPath);
  // A library without a file (its own could not be read, and is kept as it
  // is) is saved only under a name the author chooses. The tree's order is
  // stored first, as by any save: a caller may read the views again.
  AEHorderedTree1->StoreOrder();
  QString file;
  // A cancelled choice or a failed save returns false with LibraryPath still empty, and the next
  // attempt asks for a name again.
  if (!chooseLibraryName(file) || !saveLibrary(file)) return false;
  takeLibraryPath(file);
  return true;
}

void TFcustomC::BcaricaClick() {
  if (!library_) return;
  QString file = QFileInfo(LibraryPath).absolutePath();
  const int answer = MsgYesNoCancel(QStringLiteral("Salvo la libreria corrente?"));
  // Cancel leaves everything as it is. No goes on without saving, and Yes stores the sheets and
  // saves before another library is chosen.
  if (answer == platform::ResultCancel) return;
  // The views are read again only after a save, which stored the tree's
  // order: otherwise a reload would drop the nodes not stored yet (a
  // prototype just made would stay in the library with no node to show it).
  const bool saved = answer == platform::ResultYes;
  const auto keepLibrary = [this, saved] {
    if (saved) reloadLibraryViews();
  };
  if (saved) {
    storeSheets();
    // A library that could not be saved stays open, with its changes.
    if (!saveToLibraryFile()) return keepLibrary();
  }
  if (!OpenLibraryDialog || !OpenLibraryDialog(file)) return keepLibrary();
  // The library open is replaced only by one that could be read, or made and
  // saved: a file that cannot be read is reported and not taken (OK would
  // write the empty library over it), nor is a name that cannot be written.
  {
    // The file is tried in a temporary document, so library_ stays untouched until the file proves
    // usable. A name that does not exist is made on disk as an empty library here.
    aeh::DocumentHandle probe = aeh::MakeDocument();
    aeh::SetUndoDeep(*probe, 0);
    const bool exists = QFileInfo::exists(file);
    if (!exists) aeh::New(*probe);
    const bool usable = exists ? aeh::LoadFromFile(*probe, file) : aeh::SaveToFile(*probe, file, 2, 0);
    if (!usable) {
      if (!exists) MsgError(aeh::ErrorList(*probe).join(QLatin1Char('\n')));
      return keepLibrary();
    }
  }
  aeh::SetAEHFileName(*library_, file);
  takeLibraryPath(file);
  // The views are read again because they still show the library that was open before.
  reloadLibraryViews();
}

void TFcustomC::BSalvaClick() {
  QString file;
  if (!chooseLibraryName(file)) return;
  // The sheets are stored only after a name was chosen, so a cancelled dialog changes nothing, and
  // before saveLibrary, which drops the pointers they are stored through.
  storeSheets();
  if (!saveLibrary(file)) return;
  takeLibraryPath(file);
  reloadLibraryViews();
}

void TFcustomC::BAddParamClick() {
  // Parameters belong to the loaded prototype. The new row stays in the grid until
  // StoreLoadedPrototype writes it.
  if (loaded_) QoPropList1->AddProperty();
}

void TFcustomC::BCancParClick() { QoPropList1->DeleteProperty(); }

void TFcustomC::addListedFile(TAEHoggetto* file) {
  if (!file || !loaded_) return;
  const ObjectRef ref = file->GetRef();
  // A file is listed once. Rows of files gone carry 0 and do not match, and a new file goes at the
  // end, so the places of the others stay the same.
  for (ObjectRef listed : ListedFiles())
    if (listed == ref) return;
  auto* item = new QListWidgetItem(DocumentText(library_, file->GetName()), LVfilProt);
  item->setData(RefRole, ref);
}

void TFcustomC::BDaLibAProtClick() { addListedFile(AEHListViewZip->SelectedObject()); }

void TFcustomC::BMettiInLibCorrenteEInProtCorrenteClick() {
  const QString file = SelectedDiskFile();
  if (!library_ || file.isEmpty()) return;
  TAEHoggetto* object = aeh::AddFileObject(*library_, file);
  // The list is reloaded first, so that the new object has a row SelectRef can find.
  AEHListViewZip->Reload();
  // A file that cannot be read was reported by the library.
  if (object) {
    AEHListViewZip->SelectRef(object->GetRef());
    addListedFile(object);
  }
  updateFileButtons();
}

// Deleting an item also takes it out of the list, and with no current row this deletes a null
// pointer, which does nothing. The file itself stays in the library.
void TFcustomC::BcancClick() { delete LVfilProt->currentItem(); }

QString TFcustomC::SelectedDiskFile() const {
  const int item = QoFileListViewZip->ItemIndex();
  return item >= 0 ? QoFileListViewZip->ItemFilePath(item) : QString();
}

void TFcustomC::updateFileButtons() {
  BDaLibAProt->setEnabled(AEHListViewZip->SelectedObject() != nullptr);
  BMettiInLibCorrenteEInProtCorrente->setEnabled(!SelectedDiskFile().isEmpty());
}

void TFcustomC::AEHListViewZipClick() { updateFileButtons(); }
void TFcustomC::QoFileListViewZipClick() { updateFileButtons(); }

void TFcustomC::FilterComboBoxZipClick() {
  const QString mask = FilterComboBoxZip->currentData().toString();
  // An entry without a mask leaves the list as it is.
  if (mask.isEmpty()) return;
  QoFileListViewZip->SetMask(mask);
  QoFileListViewZip->Refresh();
  updateFileButtons();
}

void TFcustomC::BBackFilClick() {
  QoFileListViewZip->GoUp();
  updateFileButtons();
}

void TFcustomC::ToolbarButton972Click() {
  QoFileListViewZip->Refresh();
  updateFileButtons();
}

void TFcustomC::BCercaFileZipClick() {
  link_chooser::searchFileList(*QoFileListViewZip, EditFileZip->text());
  updateFileButtons();
}

void TFcustomC::FileListAIClick() {
  // Nothing selected (an empty folder, a search that found nothing): the
  // field keeps what the author typed.
  const int item = FileListAI->ItemIndex();
  // setText does not fire editingFinished, so the check of the path is called by hand on the next
  // line.
  if (item >= 0) EditFileAI->setText(FileListAI->Item(item).Path());
  EditFileAIChange();
}

void TFcustomC::BFileGoBackClick() { FileListAI->GoUp(); }

void TFcustomC::CercaFileAIClick() {
  link_chooser::searchFileList(*FileListAI, EditFileAI->text());
  EditFileAIChange();
}

void TFcustomC::BTrovaFileClick() {
  QString file = EditFileAI->text();
  if (!ChooseImportFile || !ChooseImportFile(file)) return;
  EditFileAI->setText(file);
  // The path found goes through the same search and check as one typed into the field.
  CercaFileAIClick();
}

void TFcustomC::BCercaZipClick() {
  QString wanted = EditZip->text().trimmed();
  // Only the part after the last slash of either kind is searched for: C:\img\logo.png becomes
  // logo.png. With no slash both searches give -1, and the text is kept from position 0.
  wanted = wanted.mid(std::max(wanted.lastIndexOf(QLatin1Char('/')), wanted.lastIndexOf(QLatin1Char('\\'))) + 1);
  const int count = AEHListViewZip->topLevelItemCount();
  if (wanted.isEmpty() || count == 0) return;
  // With nothing current the search starts from -1, so its first step looks at row 0.
  const int from = AEHListViewZip->currentItem() ? AEHListViewZip->indexOfTopLevelItem(AEHListViewZip->currentItem()) : -1;
  for (int step = 1; step <= count; ++step) {
    // Starts after the current row and wraps round: with 3 rows and row 2 current it looks at 0,
    // 1, then 2. Repeating the search thus goes to the next match, and a single match is found
    // again.
    QTreeWidgetItem* item = AEHListViewZip->topLevelItem((from + step) % count);
    if (!item->text(0).contains(wanted, Qt::CaseInsensitive)) continue;
    AEHListViewZip->clearSelection();
    AEHListViewZip->setCurrentItem(item);
    item->setSelected(true);
    AEHListViewZip->scrollToItem(item);
    updateSelectionState();
    return;
  }
}

void TFcustomC::AEHListViewZipDropFiles(const QStringList& files) {
  if (!library_) return;
  TAEHoggetto* last = nullptr;
  // Folders and missing paths are skipped. The list is reloaded once after all files, and the last
  // one added is selected.
  for (const QString& file : files)
    if (QFileInfo(file).isFile())
      if (TAEHoggetto* object = aeh::AddFileObject(*library_, file)) last = object;
  AEHListViewZip->Reload();
  if (last) AEHListViewZip->SelectRef(last->GetRef());
  updateFileButtons();
}

bool TFcustomC::startDiskDrag(QObject* watched, QEvent* event) {
  // The cast holds because eventFilter passes only mouse presses, releases and moves to this
  // method.
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (event->type() == QEvent::MouseButtonPress) {
    diskPressed_ = mouse->button() == Qt::LeftButton;
    diskPress_ = mouse->position().toPoint();
    // Returning false lets the view handle the press too, so selecting files works as usual.
    return false;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    diskPressed_ = false;
    return false;
  }
  // A drag begins only when the left button went down in this view, is still held, and the mouse
  // has moved as far as the system's drag distance; a shaky click stays a click.
  if (event->type() != QEvent::MouseMove || !diskPressed_ || !(mouse->buttons() & Qt::LeftButton) ||
      (mouse->position().toPoint() - diskPress_).manhattanLength() < QApplication::startDragDistance())
    return false;
  // Cleared before the drag runs, because the drag takes the button's release and this view may
  // not see it. Otherwise the next move could start a second drag.
  diskPressed_ = false;
  QList<QUrl> urls;
  for (int item : QoFileListViewZip->SelectedItems())
    if (const QString file = QoFileListViewZip->ItemFilePath(item); !file.isEmpty()) urls << QUrl::fromLocalFile(file);
  if (urls.isEmpty()) return false;
  auto* data = new QMimeData;
  data->setUrls(urls);
  // The view is the drag's source: the prototype's list knows the disk by it.
  auto* drag = new QDrag(static_cast<QWidget*>(watched)->parentWidget());
  // The drag owns the data from here on, so it must not be freed.
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
  // The move is used up, so the view does not treat it as a selection by mouse as well.
  return true;
}

bool TFcustomC::eventFilter(QObject* watched, QEvent* event) {
  const QAbstractItemView* diskViews[] = {QoFileListViewZip->ReportView(), QoFileListViewZip->IconView()};
  auto isDiskView = [&](const QObject* object) { return object && (object == diskViews[0] || object == diskViews[1]); };
  // Three groups of watched objects are handled in turn: the disk views' viewports for starting a
  // drag, the prototype's list for the Delete key, and the two viewports that accept drops. What
  // falls outside them goes to the base class.
  if (watched == diskViews[0]->viewport() || watched == diskViews[1]->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        return startDiskDrag(watched, event);
      default:
        return PropertyForm::eventFilter(watched, event);
    }
  }
  // Delete (without Shift) takes the selected file off the prototype's list
  // (its entries are not edited in place: the keys always reach the list).
  if (watched == LVfilProt && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && !(key->modifiers() & Qt::ShiftModifier)) {
      BcancClick();
      return true;
    }
    return PropertyForm::eventFilter(watched, event);
  }
  const bool onLibrary = watched == AEHListViewZip->viewport();
  const bool onPrototype = watched == LVfilProt->viewport();
  if (!onLibrary && !onPrototype) return PropertyForm::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      // The library's list takes files from anywhere except itself. The prototype's list takes
      // only drags from the library's list or the disk views; a drag from another program has no
      // source here and is ignored.
      const bool wanted = onLibrary ? drag->mimeData()->hasUrls() && drag->source() != AEHListViewZip
                                    : drag->source() == AEHListViewZip || isDiskView(drag->source());
      if (wanted)
        drag->acceptProposedAction();
      else
        drag->ignore();
      // True keeps the event from the view, whose own drag handling would otherwise give its own
      // answer.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (onLibrary && drop->mimeData()->hasUrls() && drop->source() != AEHListViewZip) {
        QStringList files;
        for (const QUrl& url : drop->mimeData()->urls())
          if (url.isLocalFile()) files << url.toLocalFile();
        AEHListViewZipDropFiles(files);
      } else if (onPrototype && drop->source() == AEHListViewZip) {
        // A drop does the same as the button below its source list, and so acts on the selection
        // there.
        BDaLibAProtClick();
      } else if (onPrototype && isDiskView(drop->source())) {
        BMettiInLibCorrenteEInProtCorrenteClick();
      }
      drop->acceptProposedAction();
      return true;
    }
    default:
      return PropertyForm::eventFilter(watched, event);
  }
}

void TFcustomC::AEHListViewZipDel(QTreeWidgetItem* item, bool& allow) {
  // Stays false on every path: this method clears the object and reloads the list itself, so the
  // list must not remove the row as well.
  allow = false;
  TAEHoggetto* file = AEHListViewZip->ObjectOfItem(item);
  if (!file || !library_) return;
  std::vector<TAEHoggetto*> users;
  aeh::FindCustomUsers(*library_, *file, users);
  // The loaded prototype does not block the deletion, because its rows are on the sheet and are
  // marked as gone below. The zeros reach its record when it is next stored.
  users.erase(std::remove(users.begin(), users.end(), loaded_), users.end());
  if (!users.empty()) {
    QStringList report{QStringLiteral("Non posso cancellare, questo file è usato da:")};
    for (const TAEHoggetto* user : users) report << QStringLiteral("  - ") + DocumentText(library_, user->GetName());
    const QString caption = QStringLiteral("Report errori:");
    // A hook takes the report in place of the window, which is modal and would wait for the user.
    if (ReportHook) {
      ReportHook(caption, report);
    } else {
      TFErr window(this);
      window.setWindowTitle(caption);
      window.Label1->clear();
      window.SetLines(report);
      window.exec();
    }
    return;
  }
  // The template names the prototype's files by their places in its list:
  // the entry stays in its place as a file gone, or the files after it would
  // take the places of the ones before.
  const ObjectRef ref = file->GetRef();
  for (int i = 0; i < LVfilProt->count(); ++i) {
    QListWidgetItem* entry = LVfilProt->item(i);
    if (entry->data(RefRole).toInt() != ref) continue;
    entry->setText(FileGone);
    entry->setData(RefRole, 0);
  }
  file->Clear();
  AEHListViewZip->Reload();
  // Keeps a file selected after the reload when there is one left, so that several can be deleted
  // in a row.
  if (AEHListViewZip->topLevelItemCount() > 0 && !AEHListViewZip->SelectedItem())
    AEHListViewZip->setCurrentItem(AEHListViewZip->topLevelItem(0));
  updateFileButtons();
}

TAEHset* TFcustomC::importDocument() { return aehSetImp_.get(); }

void TFcustomC::EditFileAIChange() {
  const QString path = EditFileAI->text().trimmed();
  const QFileInfo info(path);
  const QString ext = info.suffix().toUpper();
  const bool openDocument =
      host_.Document && !aeh::AEHFileName(*host_.Document).isEmpty() && info.exists() &&
      info.canonicalFilePath() == QFileInfo(aeh::AEHFileName(*host_.Document)).canonicalFilePath();
  LabelImp->setText(openDocument ? QStringLiteral("(impossibile importare da file in edit)") : QString());
  // The suffix was put in upper case, so .cus and .CUS both pass.
  const bool usable = info.isFile() && (ext == QLatin1String("AEH") || ext == QLatin1String("CUS")) && !openDocument;
  if (!usable) {
    // The list lets go of the document before its content is replaced. The remembered path is
    // cleared too, so that naming the same file again reads it anew.
    AEHListViewAI->SetLinkedAEHset(nullptr);
    AEHListViewAI->clear();
    aeh::New(*aehSetImp_);
    importLoaded_.clear();
    BImporta->setEnabled(false);
    return;
  }
  // The same path is not read again: this method also runs each time the field loses the focus,
  // and a reload would lose the selection in the list.
  if (importLoaded_ != info.absoluteFilePath()) {
    aeh::SetAEHFileName(*aehSetImp_, info.absoluteFilePath());
    importLoaded_ = info.absoluteFilePath();
    AEHListViewAI->SetLinkedAEHset(aehSetImp_.get());
    AEHListViewAI->Reload();
  }
  BImporta->setEnabled(AEHListViewAI->SelectedItem() != nullptr);
}

void TFcustomC::BImportaClick() {
  if (!library_) return;
  std::vector<TAEHoggetto*> chosen;
  AEHListViewAI->GetSelectedObjects(chosen);
  // References are collected first and the nodes are added after the loop, once all the copies are
  // in the library.
  std::vector<ObjectRef> taken;
  for (TAEHoggetto* source : chosen) {
    if (!livePrototype(source)) continue;
    TAEHoggetto* copy = nullptr;
    // The result decides what is reported: 0 is an error, 1 means the prototype is already there,
    // 3 means it was taken but some of its files were present already. In the last case and the
    // default one the copy gets a node.
    switch (aeh::ImportCustomObject(*library_, *source, false, copy)) {
      case 0: MsgError(QStringLiteral("Errore importando un prototipo")); break;
      case 1: MsgInfo(QStringLiteral("Questo prototipo è già incluso.")); break;
      case 3:
        MsgWarning(QStringLiteral(
            "Qualche file associato al prototipo risulta già presente, quindi non è stato copiato."));
        if (copy) taken.push_back(copy->GetRef());
        break;
      default:
        if (copy) taken.push_back(copy->GetRef());
        break;
    }
  }
  if (taken.empty()) return;
  // BNewProt is greyed out while a prototype is selected, where no node may be added. The first
  // node of the tree is then made current before the nodes are added.
  if (!BNewProt->isEnabled() && AEHorderedTree1->topLevelItemCount() > 0)
    AEHorderedTree1->setCurrentItem(AEHorderedTree1->topLevelItem(0));
  // Each prototype taken gets its node, one after the other in the place
  // chosen: the tree is the only way to a prototype (to see it, place it or
  // delete it), and the last one becomes current.
  for (ObjectRef ref : taken) AEHorderedTree1->AddPage(ref, false);
  // An import can bring files along, so the list of the library's files is read again too.
  AEHListViewZip->Reload();
  updateSelectionState();
  updateFileButtons();
}

void TFcustomC::BOkClick() {
  // OK with the focus in a search field searches (the dialog's own focus
  // child, whether or not the system holds its window active).
  if (focusWidget() == EditFileAI) {
    CercaFileAIClick();
    return;
  }
  if (focusWidget() == EditZip) {
    BCercaZipClick();
    return;
  }
  if (focusWidget() == EditFileZip) {
    BCercaFileZipClick();
    return;
  }
  // The sheets must be stored before the save, which drops the pointers to the prototypes. If the
  // save fails or is cancelled the dialog stays open.
  storeSheets();
  if (!saveToLibraryFile()) return;
  if (OnLibrarySaved) OnLibrarySaved();
  // Emptied only after the save, since the parameters and the tree's order are read from these two
  // controls. Both prototype pointers are null by now, so a change of selection while clearing
  // stores nothing.
  QoPropList1->Clear();
  AEHorderedTree1->clear();
  accept();
}

void TFcustomC::BAnnullaClick() { reject(); }

void TFcustomC::reject() {
  // The prototypes made and deleted meanwhile stay so in the library: its
  // order keeps a node for each one made and none for one deleted, or the
  // next opening would hide the new ones and show the deleted ones.
  if (library_ && AEHorderedTree1->topLevelItemCount() > 0) AEHorderedTree1->StoreOrder();
  PropertyForm::reject();
}
