/*
 * Lets the author import files into the open hypertext: a format is picked, files are gathered by
 * hand, by dropping them or by following the links of an HTML page, and options are set. Format is
 * the state the rest hangs on: it selects the stored options, the file mask, the sheets shown and
 * the converter. BOkClick checks the list, packs the choices into an ImportRequest and passes it
 * through runImport to RunImport, whose progress and questions come back through RunWindow. The
 * link search and the import share running_, which lets just one of them run, and cancelRun_,
 * which reject sets while either runs. What the import gave is kept in firstNewPage_ and
 * charactersLost_ before the dialog closes.
 */
#include "mainwindow/widgets/import_dialog.h"

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "dialogs/links/widgets/report_windows.h"
#include "document/author_bytes.h"
#include "document/document_access.h"
#include "document/album_object_values.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "foundation/absorbed_failure.h"
#include "foundation/folder_paths.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/folder_browser.h"
#include "foundation/widgets/long_run_guard.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/property_form.h"
#include "foundation/widgets/property_rows.h"
#include "mainwindow/widgets/conversion_dialog_rows.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

struct ImportFormatEntry {
  // The format's identity, not its place in the table: the sixth row is number 7. It is the combo
  // item's data, ends the key of the stored options and is cast to ImportFormat, so changing it
  // would lose kept options and select another converter.
  int Number;
  // Read as UTF-8, since some captions hold accented letters; the extensions and masks are read as
  // Latin-1.
  const char* Text;
  // The extensions that select the format, each followed by ";".
  const char* Extensions;
  // The file list's mask.
  const char* Mask;
};

// The formats the list holds, in its order.
constexpr ImportFormatEntry ImportFormats[] = {
    {0, "HTML", "*.htm;*.html;", "*.htm;*.html;"},
    {1, "RTF (Word, Word Perfect, Publisher, ...): più pagine", "*.rtf;", "*.rtf;"},
    {2, "RTF (Word, Word Perfect, Publisher, ...): una pagina ogni file", "*.rtf;", "*.rtf;"},
    {3, "Rtf WINHELP (WinHelp Compiler)", "*.rtf;", "*.rtf;"},
    {4, "ASCII (Blocco note,...)", "*.txt;*.asc;*.pas;*.c;*.cpp;*.ini;*.h;*.inc;*.dpr;",
     "*.txt;*.asc;*.pas;*.c;*.cpp;*.ini;*.h;*.inc;*.dpr;"},
    {7, "Ipertesto xText", "*.txt;*.asc;", "*.txt;*.asc;"},
};

// A linear search by number. The numbers have gaps (5 and 6 are not in the table), so the null
// result is a normal answer that callers must test.
const ImportFormatEntry* formatEntry(int number) {
  for (const ImportFormatEntry& entry : ImportFormats) {
    if (entry.Number == number) return &entry;
  }
  return nullptr;
}

const QString NoFileWarning = QStringLiteral("Occorre scegliere almeno un file");
const QString HtmlNotice = QStringLiteral(
    "Questo programma non è stato pensato per l'import HTML. Potreste quindi ottenere risultati migliori facendo "
    "Copia e incolla da browser.");

QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// A flat list whose first column holds the full path: ChosenFiles reads the paths back from that
// text, so a shortened caption would break the import. Several rows can be selected, which
// removeSelected counts on.
QTreeWidget* fileList(QWidget* parent, const char* name, const QString& column) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setHeaderLabels({column});
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->header()->resizeSection(0, 300);
  return list;
}

// The folder where imports start when none was kept for the format: the
// open hypertext's folder, else the documents folder, where the author's
// files are (never a hidden folder of the program's).
QString defaultImportFolder(const TAEHset* document) {
  if (document && !aeh::AEHFileName(*document).isEmpty()) {
    const QString folder = QFileInfo(aeh::AEHFileName(*document)).absolutePath();
    // A hypertext whose folder no longer exists falls through to the documents folder.
    if (QFileInfo(folder).isDir()) return folder;
  }
  return DocumentsFolder();
}

// An exact comparison, case included, so it finds a duplicate only when both paths are written the
// same way.
bool hasCaption(const QTreeWidget& list, const QString& caption) {
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    if (list.topLevelItem(i)->text(0) == caption) return true;
  }
  return false;
}

void removeSelected(QTreeWidget& list) {
  // selectedItems returns a list of its own, so deleting an item, which also takes it out of the
  // tree, does not upset the loop.
  for (QTreeWidgetItem* item : list.selectedItems()) delete item;
}

} // namespace

// Each format keeps its options under its own key: format 4 uses "imp\4".
QString TFimp::FormatKey(int format) { return QStringLiteral("imp\\") + QString::number(format); }

QString TFimp::FormatExtensions(int format) {
  const ImportFormatEntry* entry = formatEntry(format);
  // An unknown format gives an empty string, in which IsFormatFile finds no extension.
  return entry ? QString::fromLatin1(entry->Extensions) : QString();
}

bool TFimp::FormatAvailable(int format) { return formatEntry(format) != nullptr; }

// The first row listing the extension wins, so table order matters: "Cap1.RTF" becomes ".rtf;" and
// gives 1, not 2 or 3, and a .txt file gives 4, not 7. A name without an extension, or with one no
// row lists, gives -1, which callers take as a file that cannot be read here.
int TFimp::FormatOfFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix.isEmpty()) return -1;
  // The dot and the semicolon make the match exact: ".c;" is found in "*.c;" but not in "*.cpp;",
  // and ".htm;" not in "*.html;".
  const QString extension = QLatin1Char('.') + suffix + QLatin1Char(';');
  for (const ImportFormatEntry& entry : ImportFormats) {
    if (FormatAvailable(entry.Number) && QString::fromLatin1(entry.Extensions).contains(extension)) return entry.Number;
  }
  return -1;
}

TFimp::TFimp(ImportDialogHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("Fimp"));
  setWindowTitle(QStringLiteral("Importazione"));
  setMinimumSize(520, 300);
  auto* layout = new QVBoxLayout(this);

  CBformato = AddFormatRow(this, layout);
  for (const ImportFormatEntry& entry : ImportFormats) CBformato->addItem(QString::fromUtf8(entry.Text), entry.Number);
  // The activated signal comes only from the user's own choice, so the setCurrentIndex in
  // selectFormat does not call CBformatoClick again.
  connect(CBformato, &QComboBox::activated, this, [this] { CBformatoClick(); });

  PageControl1 = AddTabs(layout, this, "PageControl1");
  TSpath = new QWidget;
  TSpath->setObjectName(QStringLiteral("TSpath"));
  auto* pathLayout = new QVBoxLayout(TSpath);
  PageControl2 = AddTabs(pathLayout, TSpath, "PageControl2", 0);
  PageControl1->addTab(TSpath, QStringLiteral("Path"));
  buildPathTab();
  buildRecurTab();
  buildOptionsTab();
  TSordine = new QWidget;
  TSordine->setObjectName(QStringLiteral("TSordine"));
  PageControl1->addTab(TSordine, QStringLiteral("Ordine pagine"));
  ShowSheet(PageControl1, TSordine, false);

  BOk = QuietButton(this, "BOk", QStringLiteral("&Importa"));
  BAnnulla = QuietButton(this, "BAnnulla", QStringLiteral("&Annulla"));
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { reject(); });
  AddStatusRow(this, layout, LabelStatus, ProgressBar1, {BOk, BAnnulla});
  resize(640, 480);
  // Files dropped from the desktop: the lists take none themselves, so a
  // drop anywhere on the dialog reaches it.
  setAcceptDrops(true);

  // Must come after the three tabs are built: selectFormat fills the option boxes, points the file
  // list at a folder and shows or hides the link sheet.
  selectFormat(static_cast<int>(ImportFormat::RtfPages));
  PageControl1->setCurrentWidget(TSpath);
  PageControl2->setCurrentWidget(TSnormalPath);
  showColor();
  PassSheetKeysPastLists(this);
}

// Options are kept however the dialog ends, Annulla included. An exception leaving a destructor
// would end the program, hence the catch.
TFimp::~TFimp() {
  try {
    SaveFormatOptions();
  } catch (...) {
    absorbFailure("the settings store failed: the dialog goes all the same");
  }
}

void TFimp::buildPathTab() {
  TSnormalPath = new QWidget;
  TSnormalPath->setObjectName(QStringLiteral("TSnormalPath"));
  auto* grid = new QGridLayout(TSnormalPath);
  folders_ = new FolderBrowser(TSnormalPath,
                               {QStringLiteral("Directory:"), "Bnuovacart", "SpeedButton12", "ToolbarButton972",
                                QStringLiteral("Reload"), "BSfileexpl"},
                               false);
  folders_->OnSearch = [this] { BCercaClick(); };
  // The browser makes these widgets and hands them over through the dialog's own pointers; Edit1
  // and QoFileListView1 can be used only from here on.
  folders_->Lend(Edit1, BCerca, Bnuovacart, SpeedButton12, ToolbarButton972, BSfileexpl, QoFileComboBox1,
                 QoFileListView1);
  QoFileListView1->SetMultiSelect(true);
  // A double click does what the button does: it adds every selected file, not just the one under
  // the pointer.
  QoFileListView1->OnDblClick = [this](QObject*) { BAggiungiFileClick(); };
  folders_->AddFolderRow(grid, 0);

  auto* lists = new QHBoxLayout;
  lists->addWidget(QoFileListView1, 3);
  auto* middle = new QVBoxLayout;
  BAggiungiFile = QuietButton(TSnormalPath, "BAggiungiFile", QStringLiteral("Aggiungi >>"));
  BcancFil = QuietButton(TSnormalPath, "BcancFil", QStringLiteral("<< Togli"));
  connect(BAggiungiFile, &QPushButton::clicked, this, [this] { BAggiungiFileClick(); });
  connect(BcancFil, &QPushButton::clicked, this, [this] { BcancFilClick(); });
  middle->addStretch(1);
  middle->addWidget(BAggiungiFile);
  middle->addWidget(BcancFil);
  middle->addStretch(1);
  lists->addLayout(middle);
  FilesScelti = fileList(TSnormalPath, "FilesScelti", QStringLiteral("Nome"));
  lists->addWidget(FilesScelti, 3);
  folders_->AddBrowseRows(grid, 1, lists);

  auto* mainRow = new QHBoxLayout;
  LabelMain = new QLabel(QStringLiteral("File principale:"), TSnormalPath);
  LabelMain->setObjectName(QStringLiteral("LabelMain"));
  Lmain = new QLabel(QStringLiteral("(...)"), TSnormalPath);
  Lmain->setObjectName(QStringLiteral("Lmain"));
  // The main file's name is shown as written.
  Lmain->setTextFormat(Qt::PlainText);
  mainRow->addWidget(LabelMain);
  mainRow->addWidget(Lmain, 1);
  grid->addLayout(mainRow, 4, 0, 1, 3);
  PageControl2->addTab(TSnormalPath, QStringLiteral("Path"));
}

void TFimp::buildRecurTab() {
  TSrecur = new QWidget;
  TSrecur->setObjectName(QStringLiteral("TSrecur"));
  auto* grid = new QGridLayout(TSrecur);
  auto* rootLabel = new QLabel(QStringLiteral("Parti da:"), TSrecur);
  Eroot = new QLineEdit(TSrecur);
  Eroot->setObjectName(QStringLiteral("Eroot"));
  rootLabel->setBuddy(Eroot);
  BRoot = QuietButton(TSrecur, "BRoot", QStringLiteral("..."));
  connect(BRoot, &QPushButton::clicked, this, [this] { BRootClick(); });
  grid->addWidget(rootLabel, 0, 0);
  grid->addWidget(Eroot, 0, 1);
  grid->addWidget(BRoot, 0, 2);
  auto* levelLabel = new QLabel(QStringLiteral("Esamina n°"), TSrecur);
  ELivelli = new QSpinBox(TSrecur);
  ELivelli->setObjectName(QStringLiteral("ELivelli"));
  // How many levels of links BDetListaClick passes to CollectLinks. The range stops at 200 and the
  // value is not among the stored options, so a new dialog starts from 2.
  ELivelli->setRange(0, 200);
  ELivelli->setValue(2);
  levelLabel->setBuddy(ELivelli);
  BDetLista = QuietButton(TSrecur, "BDetLista", QStringLiteral("Determina lista"));
  connect(BDetLista, &QPushButton::clicked, this, [this] { BDetListaClick(); });
  auto* levelRow = new QHBoxLayout;
  levelRow->addWidget(levelLabel);
  levelRow->addWidget(ELivelli);
  levelRow->addWidget(new QLabel(QStringLiteral("livelli di collegamenti"), TSrecur));
  levelRow->addStretch(1);
  levelRow->addWidget(BDetLista);
  grid->addLayout(levelRow, 1, 0, 1, 3);
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(new QLabel(QStringLiteral("Le pagine importate saranno:"), TSrecur));
  LabNum = new QLabel(TSrecur);
  LabNum->setObjectName(QStringLiteral("LabNum"));
  listRow->addWidget(LabNum);
  listRow->addStretch(1);
  BLevaPag = QuietButton(TSrecur, "BLevaPag", QStringLiteral("Togli"));
  connect(BLevaPag, &QPushButton::clicked, this, [this] { BLevaPagClick(); });
  listRow->addWidget(BLevaPag);
  grid->addLayout(listRow, 2, 0, 1, 3);
  LVpages = fileList(TSrecur, "LVpages", QStringLiteral("File"));
  LVpages->header()->resizeSection(0, 500);
  grid->addWidget(LVpages, 3, 0, 1, 3);
  grid->setRowStretch(3, 1);
  PageControl2->addTab(TSrecur, QStringLiteral("Importa seguendo automaticamente i collegamenti"));
  connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
    // A start that is still empty takes the folder the file list shows; one already typed or
    // chosen is kept when the author switches between the sheets.
    if (linkPageActive() && Eroot->text().isEmpty()) {
      Eroot->setText(platform::withTrailingSlash(QoFileListView1->Directory()));
      Lmain->setText(Eroot->text());
    } else if (!linkPageActive()) {
      // Back on the file list, the label must name the first chosen file again rather than the
      // start of the link search.
      updateMainLabel();
    }
  });
}

// One set of boxes serves all the formats: LoadFormatOptions and SaveFormatOptions exchange their
// values when the format changes. The background colour and picture are not stored, and stay as
// they are across a change of format.
void TFimp::buildOptionsTab() {
  TSopzioni = new QWidget;
  TSopzioni->setObjectName(QStringLiteral("TSopzioni"));
  auto* layout = new QVBoxLayout(TSopzioni);
  Cbgif = check(TSopzioni, "Cbgif", QStringLiteral("Converti in GIF tutte le immagini importate"));
  CBsummary = check(TSopzioni, "CBsummary",
                    QStringLiteral("usa i titoli nell' RTF per generare un indice e dividere in pagine"));
  CBskipTable = check(TSopzioni, "CBskipTable", QStringLiteral("Import HTML: ignora struttura tabelle"));
  CBcomune = check(TSopzioni, "CBcomune", QStringLiteral("indice comune per tutti i files"));
  for (QCheckBox* box : {Cbgif, CBsummary, CBskipTable, CBcomune}) layout->addWidget(box);
  auto* numbers = new QGridLayout;
  // Makes one labelled row of the number grid. The box enforces the range, also on stored values:
  // with 6 to 300, a kept 1000 is shown and used as 300.
  auto spin = [&](const char* name, const QString& caption, int low, int high, int row) {
    auto* label = new QLabel(caption, TSopzioni);
    auto* box = new QSpinBox(TSopzioni);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    label->setBuddy(box);
    numbers->addWidget(label, row, 0);
    numbers->addWidget(box, row, 1);
    return box;
  };
  ENumParPerPag = spin("ENumParPerPag", QStringLiteral("Max paragrafi per pagina:"), 6, 300, 0);
  Etit = spin("Etit", QStringLiteral("ignora titoli di livello > a:"), 1, 15, 1);
  auto* encodingLabel = new QLabel(QStringLiteral("Import HTML, codifica se la pagina non la dichiara:"),
                                   TSopzioni);
  CBcodifica = new QComboBox(TSopzioni);
  CBcodifica->setObjectName(QStringLiteral("CBcodifica"));
  static const std::pair<const char*, const char*> encodings[] = {
      {"Automatica (UTF-8 o windows-1252)", ""},
      {"UTF-8", "utf-8"},
      {"Europa occidentale (windows-1252)", "windows-1252"},
      {"Europa centrale (windows-1250)", "windows-1250"},
      {"Europa centrale (ISO-8859-2)", "iso-8859-2"},
      {"Cirillico (windows-1251)", "windows-1251"},
      {"Cirillico (KOI8-R)", "koi8-r"},
      {"Greco (windows-1253)", "windows-1253"},
      {"Turco (windows-1254)", "windows-1254"},
      {"Ebraico (windows-1255)", "windows-1255"},
      {"Arabico (windows-1256)", "windows-1256"},
      {"Baltico (windows-1257)", "windows-1257"},
      {"Vietnamita (windows-1258)", "windows-1258"},
  };
  // The encoding's name travels as the item's data and is what gets stored and handed to the
  // import, so rows can be moved. The first row is the exception: LoadFormatOptions falls back to
  // it when the kept name is not found.
  for (const auto& [caption, name] : encodings)
    CBcodifica->addItem(QString::fromUtf8(caption), QString::fromLatin1(name));
  encodingLabel->setBuddy(CBcodifica);
  numbers->setColumnStretch(2, 1);
  layout->addLayout(numbers);
  auto* encoding = new QHBoxLayout;
  encoding->addWidget(encodingLabel);
  encoding->addWidget(CBcodifica);
  encoding->addStretch(1);
  layout->addLayout(encoding);

  auto* background = new QHBoxLayout;
  background->addWidget(new QLabel(QStringLiteral("Colore sfondo:"), TSopzioni));
  SColSfondo2 = new QFrame(TSopzioni);
  SColSfondo2->setObjectName(QStringLiteral("SColSfondo2"));
  SColSfondo2->setFrameShape(QFrame::Box);
  SColSfondo2->setFixedSize(40, 20);
  // Without this the frame would not paint its background, and the colour showColor puts in its
  // palette would not be seen.
  SColSfondo2->setAutoFillBackground(true);
  background->addWidget(SColSfondo2);
  BcoloreSfondo = QuietButton(TSopzioni, "BcoloreSfondo", QStringLiteral("Colore..."));
  connect(BcoloreSfondo, &QPushButton::clicked, this, [this] { BcoloreSfondoClick(); });
  background->addWidget(BcoloreSfondo);
  background->addStretch(1);
  layout->addLayout(background);
  auto* picture = new QHBoxLayout;
  CBsfondo = check(TSopzioni, "CBsfondo", QStringLiteral("Usa immagine come sfondo"));
  connect(CBsfondo, &QCheckBox::toggled, this, [this](bool on) {
    // Unticking the box drops the picture at once; ticking it again does not bring it back, the
    // picture has to be chosen anew.
    if (!on) backPicture_.reset();
  });
  BVisImmagine = QuietButton(TSopzioni, "BVisImmagine", QStringLiteral("Immagine di sfondo"));
  connect(BVisImmagine, &QPushButton::clicked, this, [this] { BVisImmagineClick(); });
  picture->addWidget(CBsfondo);
  picture->addWidget(BVisImmagine);
  picture->addStretch(1);
  layout->addLayout(picture);
  layout->addStretch(1);
  PageControl1->addTab(TSopzioni, QStringLiteral("Opzioni"));
}

// --- formats and their options -----------------------------------------------------------------

void TFimp::selectFormat(int format) {
  // Set before anything else, since LoadFormatOptions builds its key from Format. The values in
  // the boxes are overwritten below without being saved: a caller that wants them kept runs
  // SaveFormatOptions first, as CBformatoClick does.
  Format = static_cast<quint8>(format);
  const int item = CBformato->findData(format);
  if (item >= 0) CBformato->setCurrentIndex(item);
  LoadFormatOptions();
  const ImportFormatEntry* entry = formatEntry(format);
  // The mask follows LoadFormatOptions, which may have moved the list to another folder; the
  // refresh then shows that folder through the new mask.
  QoFileListView1->SetMask(entry ? QString::fromLatin1(entry->Mask) : QStringLiteral("*.*"));
  QoFileListView1->Refresh();
  const bool html = format == static_cast<int>(ImportFormat::Html);
  ShowSheet(PageControl2, TSrecur, html);
  // Only HTML has links to follow, so any other format goes back to the plain file list.
  if (!html) PageControl2->setCurrentWidget(TSnormalPath);
  updateMainLabel();
}

void TFimp::CBformatoClick() {
  const int format = CBformato->currentData().toInt();
  if (!FormatAvailable(format)) {
    // Puts the combo back on the format in use, so that what it shows and Format stay the same.
    CBformato->setCurrentIndex(CBformato->findData(static_cast<int>(Format)));
    return;
  }
  // Has to run while Format still names the former format: its options then go under its own key.
  // After selectFormat the boxes hold the new format's values.
  SaveFormatOptions();
  selectFormat(format);
  ShowSheet(PageControl1, TSopzioni, true);
}

// Fills the boxes from the options stored for Format. A value that is missing or cannot be read
// takes the default given here, so a format used for the first time starts with headings on, 100
// paragraphs a page and heading level 4.
void TFimp::LoadFormatOptions() {
  const QString key = FormatKey(Format);
  auto readFlag = [&key](const char* name, bool missing) {
    const QString value = ReadSubOption(key, QString::fromLatin1(name));
    // Only "1" means on; any other text that is not empty means off, whatever the default.
    return value.isEmpty() ? missing : value == QLatin1String("1");
  };
  auto readNumber = [&key](const char* name, int missing) {
    bool ok = false;
    const int value = ReadSubOption(key, QString::fromLatin1(name)).toInt(&ok);
    // A text that is no number, an empty one included, gives the default; a kept "0" is a number
    // and goes on to the box, which applies its own range.
    return ok ? value : missing;
  };
  Cbgif->setChecked(readFlag("allToGif", false));
  CBsummary->setChecked(readFlag("summary2", true));
  CBskipTable->setChecked(readFlag("skiptable", false));
  CBcomune->setChecked(readFlag("comune", false));
  ENumParPerPag->setValue(readNumber("numParPerPag", 100));
  Etit->setValue(readNumber("titLevel", 4));
  // findData gives -1 for a name not in the list; max turns that into row 0, the automatic choice.
  CBcodifica->setCurrentIndex(std::max(0, CBcodifica->findData(ReadSubOption(key, QStringLiteral("encoding")))));
  QString folder = ReadSubOption(key, QStringLiteral("impPathInWindow"));
  // The kept folder may have been moved or deleted since, and then counts as none.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = defaultImportFolder(host_.Document);
  Edit1->setText(platform::withTrailingSlash(folder));
  QoFileListView1->SetDirectory(folder);
}

// Writes the boxes under the key of the current Format, so it must run before Format changes. It
// is called when the format is changed by hand, when an import starts and when the dialog is
// destroyed. The folder kept is the one in the edit field, not the one the list shows.
void TFimp::SaveFormatOptions() {
  const QString key = FormatKey(Format);
  WriteSubOption(key, QStringLiteral("impPathInWindow"), platform::withTrailingSlash(Edit1->text()));
  WriteSubOption(key, QStringLiteral("allToGif"), OptionFlag(Cbgif->isChecked()));
  WriteSubOption(key, QStringLiteral("summary2"), OptionFlag(CBsummary->isChecked()));
  WriteSubOption(key, QStringLiteral("skiptable"), OptionFlag(CBskipTable->isChecked()));
  WriteSubOption(key, QStringLiteral("comune"), OptionFlag(CBcomune->isChecked()));
  WriteSubOption(key, QStringLiteral("numParPerPag"), ENumParPerPag->text());
  WriteSubOption(key, QStringLiteral("titLevel"), Etit->text());
  WriteSubOption(key, QStringLiteral("encoding"), CBcodifica->currentData().toString());
}

// --- choosing files ------------------------------------------------------------------------------

void TFimp::addChosen(const QString& path) {
  // A path already listed is left out. As the comparison is by text, callers pass full paths:
  // "cap1.txt" and "/testi/cap1.txt" would count as two files.
  if (path.isEmpty() || hasCaption(*FilesScelti, path)) return;
  // An item made with the tree as parent adds itself as the last row and belongs to the tree. The
  // order of adding is the order of import, and the first row is the main file.
  auto* item = new QTreeWidgetItem(FilesScelti, {path});
  item->setIcon(0, QIcon::fromTheme(QStringLiteral("text-x-generic")));
  updateMainLabel();
}

// Adds a file and brings the whole dialog round to it: format, file list and folder field. A file
// of unknown extension is still listed, but leaves the format as it was.
void TFimp::AddFile(const QString& path) {
  // Paths keep their case: names on this system tell files apart by it.
  const QString full = QFileInfo(path).absoluteFilePath();
  addChosen(full);
  QoFileListView1->SetDirectory(QFileInfo(full).absolutePath());
  const int format = FormatOfFile(full);
  // Where formats share an extension the first in the table is taken: with format 7 current, a
  // .txt file switches the dialog to 4 and loads that format's options.
  if (format >= 0 && format != Format) selectFormat(format);
  // Needed again: selectFormat has just moved the list to the folder stored for the new format.
  // The edit field was changed with it and is set back on the next line.
  QoFileListView1->SetDirectory(QFileInfo(full).absolutePath());
  Edit1->setText(platform::withTrailingSlash(QFileInfo(full).absolutePath()));
  updateMainLabel();
}

bool TFimp::IsFormatFile(const QString& path) const {
  // "CAP2.TXT" is as much a text file as "cap1.txt": the extension is read
  // whatever the case of its letters, as when a file chooses the format.
  const QString extension = QLatin1Char('.') + QFileInfo(path).suffix().toLower() + QLatin1Char(';');
  // A file without an extension gives ".;", which is in no format's list, so the answer is false.
  return FormatExtensions(Format).contains(extension);
}

// The first file decides whether the drop is taken at all. With an empty list it also sets the
// format, through AddFile; after that only files of the current format are added, and the others
// are passed over without a message.
void TFimp::DropShellFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  // The extensions a drop may start with: text, RTF and word-processor
  // files (HTML pages are chosen in the file list or found by their links).
  static const QStringList starters{QStringLiteral(".txt"), QStringLiteral(".ini"), QStringLiteral(".asc"),
                                    QStringLiteral(".rtf"), QStringLiteral(".pas"), QStringLiteral(".c"),
                                    QStringLiteral(".cpp"), QStringLiteral(".doc"), QStringLiteral(".wri")};
  const QString& first = files.front();
  const QString suffix = QFileInfo(first).suffix().toLower();
  if (suffix.isEmpty() || !starters.contains(QLatin1Char('.') + suffix)) return;
  // A Word document: no format here reads it.
  if (FormatOfFile(first) < 0) return;
  qsizetype from = 0;
  // With files already listed the format stays, and the first file is filtered like the rest: on a
  // list of RTF files, dropping a.txt and b.rtf adds b.rtf alone.
  if (FilesScelti->topLevelItemCount() == 0) {
    AddFile(first);
    from = 1;
  }
  for (qsizetype i = from; i < files.size(); ++i) {
    // A folder can bear a matching name, so the path must also be an existing file.
    if (IsFormatFile(files[i]) && QFileInfo(files[i]).isFile()) addChosen(QFileInfo(files[i]).absoluteFilePath());
  }
}

void TFimp::dragEnterEvent(QDragEnterEvent* event) {
  // Any address is let in here; dropEvent then keeps the local files and ignores the drop when
  // there are none, as with a link dragged from a browser.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFimp::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  DropShellFiles(files);
}

void TFimp::BAggiungiFileClick() {
  for (int item : QoFileListView1->SelectedItems()) {
    const QString path = QoFileListView1->ItemFilePath(item);
    // The selection may include entries that are not files; these are skipped.
    if (!path.isEmpty() && QFileInfo(path).isFile()) addChosen(path);
  }
}

void TFimp::BcancFilClick() {
  removeSelected(*FilesScelti);
  // The first row may be among those removed, and with it the main file the label shows.
  updateMainLabel();
}

void TFimp::BCercaClick() {
  const QString folder = Edit1->text();
  // A folder that does not exist leaves the list on the one it shows.
  if (QFileInfo(folder).isDir()) QoFileListView1->SetDirectory(folder);
}

// The main file is the first row of the chosen files. Its caption is shown for WinHelp alone,
// while Lmain is also used for the start of a link search.
void TFimp::updateMainLabel() {
  const bool winHelp = Format == static_cast<int>(ImportFormat::WinHelp);
  LabelMain->setVisible(winHelp);
  Lmain->setVisible(winHelp || linkPageActive());
  // On the link sheet the text belongs to whoever set the start (BRootClick or the change of tab)
  // and must not be replaced by a file name.
  if (linkPageActive()) return;
  Lmain->setText(FilesScelti->topLevelItemCount() > 0 ? FilesScelti->topLevelItem(0)->text(0) : QStringLiteral("(...)"));
}

// Whether the link sheet is in front now. It decides what the label shows, and is false while the
// options tab is open.
bool TFimp::linkPageActive() const {
  return PageControl1->currentWidget() == TSpath && linksChosen();
}

// Whether the import takes the files found through links. The outer tab does not count: an author
// who goes on to the options before pressing Importa still imports the link list.
bool TFimp::linksChosen() const {
  return Format == static_cast<int>(ImportFormat::Html) && PageControl2->currentWidget() == TSrecur;
}

// --- following links -----------------------------------------------------------------------------

void TFimp::BRootClick() {
  QString file;
  bool chosen = false;
  // When a hook is set it answers in place of the file dialog: it puts the path in its argument
  // and returns whether one was chosen.
  if (RootDialogHook) {
    chosen = RootDialogHook(file);
  } else {
    file = QFileDialog::getOpenFileName(this, QString(), QFileInfo(Eroot->text()).absolutePath(),
                                        QStringLiteral("Files Html (*.htm *.html);;Tutti i files (*)"));
    chosen = !file.isEmpty();
  }
  if (!chosen) return;
  Eroot->setText(file);
  Lmain->setText(file);
}

// Fills LVpages with the start page and the files CollectLinks reaches from it, up to the chosen
// depth. The author can then take rows out before importing; nothing is imported here.
void TFimp::BDetListaClick() {
  // The search lets window messages through: a second start (or an import)
  // meanwhile is refused; Annulla stops it and closes the dialog.
  LongRunGuard run(running_, this, BAnnulla);
  if (!run.Started()) return;
  // Cleared only after the guard has let this run start: a refused second start must not wipe out
  // an Annulla meant for the search already running.
  cancelRun_ = false;
  LVpages->clear();
  const QString start = Eroot->text();
  if (start.isEmpty() || !host_.Converters.Html) return;
  // The start page is the first row, so it is imported and counted with the pages it leads to.
  auto* first = new QTreeWidgetItem(LVpages, {QFileInfo(start).absoluteFilePath()});
  first->setIcon(0, QIcon::fromTheme(QStringLiteral("text-html")));
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(true);
  // Hides the bar on every way out, an exception from the search included.
  struct Hide {
    QProgressBar* bar;
    ~Hide() { bar->setVisible(false); }
  } hide{ProgressBar1};
  QStringList found;
  host_.Converters.Html->LinkedAEHset = host_.Document;
  host_.Converters.Html->CollectLinks(start, found, [this, &run] {
    // The number of pages is not known beforehand, so the bar shows activity rather than a share:
    // it climbs to 100 and starts again from 0.
    ProgressBar1->setValue(ProgressBar1->value() >= 100 ? 0 : ProgressBar1->value() + 1);
    // Messages are let through before the flag is tested: a click on Annulla handled in Pump
    // reaches reject, which sets cancelRun_, and the next line passes the request on to the
    // converter.
    run.Pump();
    if (cancelRun_) host_.Converters.Html->RequestCancel();
  }, ELivelli->value());
  for (const QString& file : found) {
    auto* entry = new QTreeWidgetItem(LVpages, {file});
    entry->setIcon(0, first->icon(0));
  }
  LabNum->setText(QStringLiteral("(") + QString::number(LVpages->topLevelItemCount()) + QStringLiteral(")"));
  // Queued because the guard still holds running_ here: a direct reject would only set cancelRun_
  // again and leave the dialog open. The queued call runs after this method has returned.
  if (cancelRun_) QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
}

void TFimp::BLevaPagClick() {
  removeSelected(*LVpages);
  LabNum->setText(QStringLiteral("(") + QString::number(LVpages->topLevelItemCount()) + QStringLiteral(")"));
}

// --- background of the new pages ------------------------------------------------------------------

void TFimp::showColor() {
  QPalette palette = SColSfondo2->palette();
  const auto value = static_cast<quint32>(BackColor);
  // BackColor holds red in its lowest byte, then green, then blue: 0xFF8000 gives red 0, green 128
  // and blue 255.
  palette.setColor(QPalette::Window, QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
  SColSfondo2->setPalette(palette);
}

void TFimp::BcoloreSfondoClick() {
  // The hook works on a copy, so a choice given up leaves BackColor as it was.
  qint32 color = BackColor;
  bool chosen = false;
  if (ColorDialogHook) {
    chosen = ColorDialogHook(color);
  } else {
    const auto value = static_cast<quint32>(BackColor);
    const QColor picked =
        QColorDialog::getColor(QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF), this);
    // The colour dialog returns an invalid colour when it is cancelled.
    chosen = picked.isValid();
    // Packs the bytes in the order showColor reads them: red 255, green 128, blue 0 give 255 + 128
    // * 256 = 33023.
    if (chosen) color = static_cast<qint32>(picked.red() | (picked.green() << 8) | (picked.blue() << 16));
  }
  if (!chosen) return;
  BackColor = color;
  showColor();
}

void TFimp::BVisImmagineClick() {
  QString file;
  bool chosen = false;
  if (PictureDialogHook) {
    chosen = PictureDialogHook(file);
  } else {
    file = QFileDialog::getOpenFileName(this, QStringLiteral("Immagine di sfondo"), QString(),
                                        QStringLiteral("Immagini (*.gif *.jpg *.jpeg *.png);;Tutti i files (*)"));
    chosen = !file.isEmpty();
  }
  // The picture is made for the document and named in its code page, so without one there is
  // nothing to make.
  if (!chosen || !host_.Document) return;
  QFile in(file);
  // The size is asked of the image reader without loading the whole picture; an invalid size means
  // a file Qt cannot read as an image, and nothing is changed then.
  const QSize size = QImageReader(file).size();
  if (!in.open(QIODevice::ReadOnly) || !size.isValid()) {
    MsgError(QStringLiteral("Immagine non leggibile: ") + file);
    return;
  }
  const QByteArray bytes = in.readAll();
  // The new picture belongs to the dialog until chosenRequest moves it into a request. The one
  // chosen before is kept until this one is complete, and is then replaced.
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::immagine);
  picture->SetDocument(host_.Document);
  picture->Clear();
  picture->InitDefaults();
  picture->SetFileName(AuthorBytes(host_.Document, QFileInfo(file).fileName(), aeh::CodePage(*host_.Document)));
  PictureValue value;
  // The file's bytes go in as they are, not decoded and encoded again.
  value.Content = bytes;
  value.Width = size.width();
  value.Height = size.height();
  ApplyPicture(*picture, value);
  backPicture_ = std::move(picture);
  // Checking the box keeps the picture just chosen.
  CBsfondo->blockSignals(true);
  CBsfondo->setChecked(true);
  CBsfondo->blockSignals(false);
}

// --- importing ---------------------------------------------------------------------------------

QStringList TFimp::ChosenFiles() const {
  const QTreeWidget* list = linksChosen() ? LVpages : FilesScelti;
  QStringList files;
  for (int i = 0; i < list->topLevelItemCount(); ++i) files.append(list->topLevelItem(i)->text(0));
  return files;
}

// The dialog as the window of its import: the progress on its bar and its
// status line, the questions and reports through the converter's own port
// (message boxes in the program), the editor through the host.
class TFimp::RunWindow : public ImportWindow {
 public:
  // Lives on the stack of runImport and refers to the dialog and to the guard made before it. The
  // port may be null: questions are then answered yes and errors are dropped.
  RunWindow(TFimp& dialog, LongRunGuard& run, ConverterQuestions* port) : dialog_(dialog), run_(run), port_(port) {}
  bool ImportProgress(int pag, int tot, int phase) override {
    const bool go = dialog_.ImportProgress(pag, tot, phase);
    // Phase 10 comes in many small steps, so messages are let through at every second one (steps_
    // 2, 4, 6); in the other phases at each step. The counter moves only in phase 10, as the first
    // test ends the condition otherwise.
    if (phase != 10 || ++dialog_.steps_ % 2 == 0) run_.Pump();
    // The flag is read again because go was worked out before Pump: an Annulla pressed during Pump
    // stops the import at this step instead of the next.
    return go && !dialog_.cancelRun_;
  }
  bool AskYesNo(const QString& text) override { return port_ ? port_->AskYesNo(text) : true; }
  void ReportError(const QString& text) override {
    if (port_) port_->ReportError(text);
  }
  // -1 stands for no page shown, also when the host gives no callback.
  int ShownPage() override { return dialog_.host_.ShownPage ? dialog_.host_.ShownPage() : -1; }
  void ClosePage() override {
    if (dialog_.host_.ClosePage) dialog_.host_.ClosePage();
  }
  void ShowPage(int page) override {
    if (dialog_.host_.ShowPage) dialog_.host_.ShowPage(page);
  }
  void InsertIndex(const IndexLines& lines) override {
    if (dialog_.host_.InsertIndex) dialog_.host_.InsertIndex(lines);
  }

 private:
  TFimp& dialog_;
  LongRunGuard& run_;
  ConverterQuestions* port_;
};

// Phase 10 has no usable total and moves the bar round and round; the other phases hide the bar
// and write a percentage. Returns false once Annulla was pressed, which tells the converter to
// stop.
bool TFimp::ImportProgress(int pag, int tot, int phase) {
  if (phase == 10) {
    if (!ProgressBar1->isVisible()) {
      ProgressBar1->setValue(0);
      ProgressBar1->setVisible(true);
    }
    ProgressBar1->setValue(ProgressBar1->value() >= 100 ? 0 : ProgressBar1->value() + 1);
    // Painted at once rather than at the next round of messages, which the import lets through
    // only now and then.
    ProgressBar1->repaint();
  } else {
    ProgressBar1->setVisible(false);
    // A total of zero counts as 0 percent instead of dividing by it. In whole numbers, 3 pages of
    // 8 give 300 / 8 = 37.
    const int percent = tot > 0 ? pag * 100 / tot : 0;
    LabelStatus->setText(QStringLiteral("Import in corso, fase %1: %2%").arg(phase).arg(percent));
    LabelStatus->repaint();
  }
  return !cancelRun_;
}

namespace {

const QString ReportCaption = QStringLiteral("Report importazione Win Help:");

} // namespace

// The report window (TFErr): the report's lines under its heading "Pagine
// importate:", closed with Ok.
void TFimp::showReport(const QString& caption, const QStringList& lines) {
  if (ReportHook) {
    ReportHook(caption, lines);
    return;
  }
  TFErr::Show(this, caption, lines);
}

// Gathers the dialog's state into a request that no longer depends on the widgets. It is to be
// called once for each import, since it gives the background picture away; BOkClick tests running_
// before coming here.
ImportRequest TFimp::chosenRequest(const QStringList& files) {
  ImportRequest request;
  request.Format = static_cast<ImportFormat>(Format);
  request.Files = files;
  // Pages found through the links of a start page may name each other's
  // files anywhere under its folder.
  if (linksChosen()) request.LinkRoot = QFileInfo(Eroot->text()).absolutePath();
  request.Encoding = CBcodifica->currentData().toString().toLatin1();
  request.SkipTables = CBskipTable->isChecked();
  request.ConvertToGif = Cbgif->isChecked();
  request.Headings = CBsummary->isChecked();
  request.HeadingLevel = Etit->value();
  request.ParagraphsPerPage = ENumParPerPag->value();
  request.BackColor = BackColor;
  // The background picture becomes the document's when the import uses it.
  request.BackPicture = std::move(backPicture_);
  return request;
}

// Runs the request and waits for it to end. Refused marks a run that never started because another
// was going on; without a document or a converter for the format the outcome is simply an empty
// one.
ImportOutcome TFimp::runImport(ImportRequest request) {
  // The run lets window messages through: a second start meanwhile is
  // refused, and Annulla stops it.
  LongRunGuard run(running_, this, BAnnulla);
  if (!run.Started()) {
    ImportOutcome refused;
    refused.Refused = true;
    return refused;
  }
  if (!host_.Document) return {};
  // The notice on HTML is shown once: the stored option keeps it from coming up in later imports,
  // in other sessions too.
  if (request.Format == ImportFormat::Html && ReadOption(QStringLiteral("impHTML")) != QLatin1String("1")) {
    MsgInfo(HtmlNotice);
    WriteOption(QStringLiteral("impHTML"), QStringLiteral("1"));
  }
  TAEHconv* converter = ImportConverter(host_.Converters, request.Format);
  if (!converter) return {};
  // Made after the guard, so it goes first: the bar is hidden before the run counts as over, and
  // also when the import throws.
  struct HideBar {
    QProgressBar* bar;
    ~HideBar() { bar->setVisible(false); }
  } hideBar{ProgressBar1};
  // Both are reset after the guard has accepted the run, so that a refused start cannot undo the
  // Annulla of the running one.
  cancelRun_ = false;
  steps_ = 0;
  RunWindow window(*this, run, converter->Questions);
  return RunImport(*host_.Document, host_.Converters, std::move(request), window);
}

void TFimp::BOkClick() {
  // Tested before anything is changed: the messages let through by a search or an import can bring
  // a second click here.
  if (running_) return;
  if (!CBsfondo->isChecked()) backPicture_.reset();
  if (linksChosen()) {
    if (LVpages->topLevelItemCount() == 0) {
      MsgWarning(NoFileWarning);
      return;
    }
  } else if (FilesScelti->topLevelItemCount() == 0) {
    // With nothing in the list, the file highlighted in the folder view is taken, so a single file
    // needs no Aggiungi first.
    const int item = QoFileListView1->ItemIndex();
    const QString path = item >= 0 ? QoFileListView1->ItemFilePath(item) : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
      MsgWarning(NoFileWarning);
      return;
    }
    // Entered in the list because ChosenFiles reads the paths from there.
    addChosen(path);
  }
  SaveFormatOptions();
  const ImportOutcome outcome = runImport(chosenRequest(ChosenFiles()));
  // Another import into the hypertext was running: this one never started.
  if (outcome.Refused) return;
  // Stored before accept, as the callers read FirstNewPage and CharactersLost after the dialog has
  // closed.
  firstNewPage_ = outcome.FirstPage;
  charactersLost_ = !outcome.LostChars.empty();
  // Shown once the run is over (its progress bar gone).
  if (!outcome.WinHelpReport.isEmpty()) showReport(ReportCaption, outcome.WinHelpReport);
  // The dialog is accepted whatever the import gave, even when no page was made; callers tell by
  // FirstNewPage.
  accept();
}

void TFimp::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (host_.ShowHelp) host_.ShowHelp(this);
    return;
  }
  // Canc removes rows from whichever of the two lists has the focus; elsewhere the key goes on to
  // the base class.
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    if (FilesScelti->hasFocus()) {
      BcancFilClick();
      return;
    }
    if (LVpages->hasFocus()) {
      BLevaPagClick();
      return;
    }
  }
  // Both keys read the typed folder again, but only with the file list in front.
  if ((event->key() == Qt::Key_F3 || event->key() == Qt::Key_F5) && event->modifiers() == Qt::NoModifier &&
      PageControl1->currentWidget() == TSpath && PageControl2->currentWidget() == TSnormalPath) {
    BCercaClick();
    return;
  }
  // QDialog would press its default button on Enter. Enter typed in a field, such as the start
  // page, must not begin an import, so it counts only when Importa has the focus.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !BOk->hasFocus()) return;
  QDialog::keyPressEvent(event);
}

// Annulla, Esc and the window's close button all come here. During a run the dialog has to stay,
// since the code still running uses it: a search then closes it through the call it queues, an
// import through accept in BOkClick.
void TFimp::reject() {
  // Annulla during an import stops it at the converter's next step.
  if (running_) {
    cancelRun_ = true;
    return;
  }
  QDialog::reject();
}
