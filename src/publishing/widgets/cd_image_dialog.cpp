/*
 * Lets the user gather hypertexts, an image folder and setup options, then builds from them a
 * folder ready to be burnt as a self-installing CD. FormCreate builds three pages and loads the
 * last settings; fillFields spreads a settings record over the widgets and Settings gathers it
 * back for saving and for the creation. entries_ holds the files to include and rowEntry_ ties
 * each visible row to its index there, so the two change together. filling_ marks changes made by
 * code, which the widgets' handlers must ignore, while creating_ keeps a folder scan and a
 * creation from overlapping. BCreaClick checks the input, runs CdImageCreation and reports what is
 * missing.
 */
#include "publishing/widgets/cd_image_dialog.h"

#include "foundation/folder_paths.h"
#include "foundation/graphic.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/dir_tree.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/long_run_guard.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "publishing/cd_image_builder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The backslash is escaped, so the key is the four characters C, d, backslash and 0, with no null
// character inside it.
const QString OptionKey = QStringLiteral("Cd\\0");
// Behind a source in the report when its copy into the image failed.
const QString CopyFailedNote =
    QStringLiteral(" (non è stato possibile scriverlo nell'immagine: disco pieno o cartella non scrivibile)");
const QString SettingsFilter = QStringLiteral("Impostazioni creazione CD oxel (*.wzz)|*.wzz;");
const QString PictureFilter = QStringLiteral(
    "Tutte (*.jpg;*.jpeg;*.gif;*.png;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.gif;*.png;*.bmp;*.ico;*.emf;*.wmf|"
    "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|GIF (*.gif)|*.gif|PNG (*.png)|*.png|Bitmap (*.bmp)|*.bmp|Icone (*.ico)|*.ico|"
    "Enhanced Metafile (*.emf)|*.emf|Metafile (*.wmf)|*.wmf");
// Full sizes of the two pictures; the pages show them at half scale. The label adds 2 pixels each
// way, which refreshPreviews takes off again: 118x260 gives a label of 61x132 and a picture area
// of 59x130, 404x288 gives 204x146 and 202x144.
const QSize SetupPreview(118, 260);
const QSize ReaderPreview(404, 288);

// The parent widget owns the button. The object name must be Latin-1 text, and it is the name
// under which the widget can be looked up from outside.
QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

QLineEdit* namedEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

QCheckBox* namedCheck(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

// ShortenMiddle works on the platform's own text encoding, so the path is converted on the way in
// and back on the way out. The result is for display only: the full path stays in files_ and is
// what the tooltips show.
QString shortened(const QString& path) {
  return platform::toUnicode(ShortenMiddle(platform::fromUnicode(path), 30));
}

// Red off does not bring back the colours the widget had before, but those the application gives
// to its class. The Text role stays normal in both states, so that list and field contents remain
// readable on the red base. The repaint is immediate, because the callers start a timed wait right
// after it.
void setRed(QWidget* widget, bool red) {
  QPalette palette = widget->palette();
  const QPalette normal = QApplication::palette(widget);
  palette.setColor(QPalette::Base, red ? QColor(Qt::red) : normal.color(QPalette::Base));
  palette.setColor(QPalette::Window, red ? QColor(Qt::red) : normal.color(QPalette::Window));
  palette.setColor(QPalette::Text, normal.color(QPalette::Text));
  palette.setColor(QPalette::WindowText, red ? QColor(Qt::red) : normal.color(QPalette::WindowText));
  palette.setColor(QPalette::ButtonText, red ? QColor(Qt::red) : normal.color(QPalette::ButtonText));
  widget->setPalette(palette);
  widget->repaint();
}

// Why an image folder could not be made: "Crea" makes its last level only.
QString imageFolderProblem(const QString& folder) {
  // Cleaning drops a trailing slash, without which the parent test below would look at the wrong
  // level: the absolute path of "/home/u/cd/" is "/home/u/cd" itself, while that of "/home/u/cd"
  // is "/home/u".
  const QString path = QDir::cleanPath(folder);
  // Asked when the folder is known not to be a directory, so whatever exists under the name is
  // something else. exists() follows links and answers false for a dangling one, hence the
  // separate link test.
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
    return QStringLiteral("Esiste già un file con questo nome: scegliere un'altra cartella.");
  if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
    return QStringLiteral("La cartella che dovrebbe contenerla non esiste: crearla prima, o scegliere una cartella "
                          "esistente.");
  // What is left once the name is free and its parent is a directory: the only cause still to be
  // named is a refused write.
  return QStringLiteral("Non si hanno i permessi per scrivere nella cartella che dovrebbe contenerla: scegliere "
                        "un'altra cartella.");
}

} // namespace

// host_ has to be set before FormCreate runs, since that reads the utilities folder and asks for
// the current document through it. The object name also serves as the key under which the window
// placement is stored and restored.
TFcd::TFcd(CdDialogHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("TFcd"));
  FormCreate();
}

// Runs before Qt deletes the child widgets, so Edit1 can still be read. The folder is stored along
// with the key of the current document, which lets FormCreate reuse it for that document only. The
// host's CurrentFileName callback is called here too, so it has to stay valid until the dialog is
// destroyed.
TFcd::~TFcd() {
  WriteSubOption(OptionKey, QStringLiteral("PathInWindow"), Edit1->text());
  WriteSubOption(OptionKey, QStringLiteral("PathDocument"), DocumentKey(documentFile()));
  WriteSubOption(OptionKey, QStringLiteral("LastWiz"), settingsFile_);
  Qo100Timer->RemoveTimer(frontTimer_);
}

// --- building --------------------------------------------------------------------------------

void TFcd::FormCreate() {
  // Order matters in this method: the three pages create the widgets, then the image folder is put
  // into Edit1, and the settings file is read last. A destination path inside that file therefore
  // wins over the stored or proposed folder.
  setWindowTitle(QStringLiteral("Creazione CdRom"));
  baseCaption_ = windowTitle();
  setMinimumSize(640, 390);
  setAcceptDrops(true);
  // The host may name its own utilities folder. Whichever is chosen feeds both the defaults of a
  // settings record and each CdImageCreation, so the two agree on where the files come from.
  utils_ = host_.UtilsFolder.isEmpty() ? CdUtilsFolder() : host_.UtilsFolder;

  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1, 1);
  buildPathPage();
  buildImagePage();
  buildCustomPage();

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->hide();
  layout->addWidget(ProgressBar1);

  auto* buttons = new QHBoxLayout;
  Btest = namedButton(this, "Btest", QStringLiteral("&Test"));
  BCarica = namedButton(this, "BCarica", QStringLiteral("C&arica..."));
  BSalva = namedButton(this, "BSalva", QStringLiteral("&Salva..."));
  BNuovo = namedButton(this, "BNuovo", QStringLiteral("N&uovo"));
  BCrea = namedButton(this, "BCrea", QStringLiteral("Crea"));
  BChiudi = namedButton(this, "BChiudi", QStringLiteral("C&hiudi"));
  buttons->addWidget(Btest);
  buttons->addStretch(1);
  for (QPushButton* b : {BCarica, BSalva, BNuovo, BCrea, BChiudi}) buttons->addWidget(b);
  layout->addLayout(buttons);
  Btest->hide();
  BCrea->setDefault(true);
  connect(Btest, &QPushButton::clicked, this, [this] { BtestClick(); });
  connect(BCarica, &QPushButton::clicked, this, [this] { CaricaClick(); });
  connect(BSalva, &QPushButton::clicked, this, [this] { SalvaClick(); });
  connect(BNuovo, &QPushButton::clicked, this, [this] { NuovoClick(); });
  connect(BCrea, &QPushButton::clicked, this, [this] { BCreaClick(); });
  // Goes through the dialog's own done(), which asks for confirmation first. The code 2 keeps this
  // way out distinct from Qt's Rejected (0) and Accepted (1).
  connect(BChiudi, &QPushButton::clicked, this, [this] { done(2); });

  // Works as a one-shot: the handler disables the timer before it raises the window, and showEvent
  // arms it again. The timer belongs to the shared Qo100Timer, so the destructor has to remove it
  // there, or its handler could still run on a dialog that is gone.
  frontTimer_ = Qo100Timer->AddTimer();
  frontTimer_->SetInterval(600);
  frontTimer_->SetOnTimer([this](TQoSingleTimer* timer) {
    timer->SetEnabled(false);
    raise();
    activateWindow();
  });

  // The image folder chosen for this hypertext, else a visible folder beside
  // it named after it: an image folder of another hypertext would take this
  // one's files.
  const QString stored = ReadSubOption(OptionKey, QStringLiteral("PathInWindow"));
  const bool storedForThis = ReadSubOption(OptionKey, QStringLiteral("PathDocument")) == DocumentKey(documentFile());
  Edit1->setText(!stored.isEmpty() && storedForThis ? stored
                                                     : ProposedOutputFolder(documentFile(), QStringLiteral("cd")));
  // An empty name is valid: ReadInstallList then loads the defaults and the title says the
  // settings are unnamed. ReadInstallList does not set settingsFile_, so each caller sets it
  // beforehand.
  settingsFile_ = ReadSubOption(OptionKey, QStringLiteral("LastWiz"));
  ReadInstallList(settingsFile_);
}

// The page is made without a parent because addTab takes ownership of it. The upper half browses
// the disk and the lower half lists what goes on the CD; rows pass from one to the other through
// IncludiClick, either from a button, a double click or a drop.
void TFcd::buildPathPage() {
  TSpath = new QWidget;
  TSpath->setObjectName(QStringLiteral("TSpath"));
  PageControl1->addTab(TSpath, QStringLiteral("Ipertesti da includere"));
  auto* grid = new QGridLayout(TSpath);

  QoFileComboBox1 = new TQoFileComboBox(TSpath);
  QoFileComboBox1->setObjectName(QStringLiteral("QoFileComboBox1"));
  QoFileListView1 = new TQoFileListView(TSpath);
  QoFileListView1->setObjectName(QStringLiteral("QoFileListView1"));
  QoFileListView1->SetMask(QStringLiteral("*.*;"));
  QoFileListView1->SetMultiSelect(true);
  QoFileListView1->SetDragSource(true);
  QoFileListView1->SetLinkedCombo(QoFileComboBox1);
  QoFileListView1->SetDirectory(QDir::homePath());
  // Only a file is included by a double click; a folder is left to the browser's own handling.
  // IncludiClick takes the whole selection, not just the item clicked.
  QoFileListView1->OnDblClick = [this](QObject*) {
    const int item = QoFileListView1->ItemIndex();
    if (item >= 0 && QFileInfo(QoFileListView1->ItemFilePath(item)).isFile()) IncludiClick();
  };
  BDirPrec = namedButton(TSpath, "BDirPrec", QStringLiteral("Directory precedente"));
  BRicarica = namedButton(TSpath, "BRicarica", QStringLiteral("Aggiorna"));
  BIncludi = namedButton(TSpath, "BIncludi", QStringLiteral("Includi"));
  BIncludiCorrente = namedButton(TSpath, "BIncludiCorrente", QStringLiteral("Includi ipertesto corrente"));
  connect(BDirPrec, &QPushButton::clicked, this, [this] { QoFileListView1->GoUp(); });
  connect(BRicarica, &QPushButton::clicked, this, [this] { QoFileListView1->Refresh(); });
  connect(BIncludi, &QPushButton::clicked, this, [this] { IncludiClick(); });
  connect(BIncludiCorrente, &QPushButton::clicked, this, [this] { IncludiCorrenteClick(); });

  auto* browserButtons = new QHBoxLayout;
  browserButtons->addWidget(QoFileComboBox1, 1);
  browserButtons->addWidget(BDirPrec);
  browserButtons->addWidget(BRicarica);
  grid->addLayout(browserButtons, 0, 0, 1, 2);
  grid->addWidget(QoFileListView1, 1, 0, 1, 2);
  auto* includeRow = new QHBoxLayout;
  includeRow->addWidget(BIncludi);
  includeRow->addWidget(BIncludiCorrente);
  includeRow->addStretch(1);
  grid->addLayout(includeRow, 2, 0, 1, 2);

  LTrascina = new QLabel(QStringLiteral("Trascina nella finestra sottostante gli ipertesti da trasferire su CD:"), TSpath);
  LTrascina->setObjectName(QStringLiteral("LTrascina"));
  grid->addWidget(LTrascina, 3, 0, 1, 2);
  FilesScelti = new QTreeWidget(TSpath);
  FilesScelti->setObjectName(QStringLiteral("FilesScelti"));
  FilesScelti->setHeaderLabels({QStringLiteral("Path di installazione"), QStringLiteral("Nome file"), QStringLiteral("Gruppo")});
  FilesScelti->setRootIsDecorated(false);
  FilesScelti->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FilesScelti->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  FilesScelti->setAcceptDrops(true);
  // Two filters are needed because Qt sends drag and drop events of a scrolling view to its
  // viewport, while key presses go to the view itself. eventFilter tells them apart by the watched
  // object.
  FilesScelti->viewport()->installEventFilter(this);
  FilesScelti->installEventFilter(this);
  // The group column keeps the room of its caption and the two paths share
  // the rest: every column stays in sight whatever the window's width.
  QHeaderView* columns = FilesScelti->header();
  columns->setStretchLastSection(false);
  columns->setSectionResizeMode(0, QHeaderView::Stretch);
  columns->setSectionResizeMode(1, QHeaderView::Stretch);
  columns->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  // itemChanged is also emitted when code fills a row or sets its flags, not just when the user
  // edits. The methods that create rows raise filling_ for that reason, and rowEdited returns
  // while it is up.
  connect(FilesScelti, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) { rowEdited(item, column); });
  BTogli = namedButton(TSpath, "BTogli", QStringLiteral("Togli"));
  BTogliTutti = namedButton(TSpath, "BTogliTutti", QStringLiteral("Togli tutti"));
  BTogli->setToolTip(QStringLiteral("Togli gli elementi selezionati"));
  BTogliTutti->setToolTip(QStringLiteral("Togli tutti gli elementi"));
  connect(BTogli, &QPushButton::clicked, this, [this] { TogliClick(); });
  connect(BTogliTutti, &QPushButton::clicked, this, [this] { TogliTuttiClick(); });
  auto* removeColumn = new QVBoxLayout;
  removeColumn->addWidget(BTogli);
  removeColumn->addWidget(BTogliTutti);
  removeColumn->addStretch(1);
  grid->addWidget(FilesScelti, 4, 0);
  grid->addLayout(removeColumn, 4, 1);
  grid->setRowStretch(1, 1);
  grid->setRowStretch(4, 1);
}

// Edit1 is the value the creation uses; the tree is only a way to pick it. The two are kept in
// step both ways: a choice in the tree writes the field, and moveTreeToField moves the tree to the
// field.
void TFcd::buildImagePage() {
  TSpathImm = new QWidget;
  TSpathImm->setObjectName(QStringLiteral("TSpathImm"));
  PageControl1->addTab(TSpathImm, QStringLiteral("Path immagine del CD"));
  auto* grid = new QGridLayout(TSpathImm);
  grid->addWidget(new QLabel(QStringLiteral("Cartella per i files del CD:"), TSpathImm), 0, 0, 1, 4);
  Edit1 = namedEdit(TSpathImm, "Edit1");
  BCerca = namedButton(TSpathImm, "BCerca", QStringLiteral("Cerca"));
  grid->addWidget(Edit1, 1, 0, 1, 3);
  grid->addWidget(BCerca, 1, 3);
  QoDirTree1 = new TQoDirTree(TSpathImm);
  QoDirTree1->setObjectName(QStringLiteral("QoDirTree1"));
  QoDirTree1->OnChange = [this](QObject*) {
    // The tree also reports moves made by moveTreeToField. If those were written back, a field
    // naming a folder still to be made, such as /home/u/cd, would be cut down to the existing
    // /home/u/ that the tree can show.
    if (filling_) return;
    const QString folder = QoDirTree1->GetDirectory();
    if (!folder.isEmpty()) Edit1->setText(platform::withTrailingSlash(folder));
  };
  grid->addWidget(QoDirTree1, 2, 0, 1, 4);
  BNuovaCartella = namedButton(TSpathImm, "BNuovaCartella", QStringLiteral("Nuova cartella"));
  BRicaricaAlbero = namedButton(TSpathImm, "BRicaricaAlbero", QStringLiteral("Aggiorna"));
  grid->addWidget(BNuovaCartella, 3, 0);
  grid->addWidget(BRicaricaAlbero, 3, 1);
  auto* note = new QLabel(QStringLiteral("Dopo aver premuto il pulsante \"Crea\", sarà sufficiente masterizzare questa "
                                         "cartella nella directory principale di un CD/DVD per trasformare gli "
                                         "ipertesti in un CD autoinstallante."),
                          TSpathImm);
  note->setWordWrap(true);
  grid->addWidget(note, 4, 0, 1, 4);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(2, 1);
  connect(BCerca, &QPushButton::clicked, this, [this] { moveTreeToField(); });
  connect(BRicaricaAlbero, &QPushButton::clicked, this, [this] { QoDirTree1->Reload(); });
  connect(BNuovaCartella, &QPushButton::clicked, this, [this] {
    QString made;
    // On success the new folder goes straight into the field, so it becomes the image folder
    // without a further click.
    if (QoDirTree1->NewFolder(QStringLiteral("Nuova cartella"), made)) {
      Edit1->setText(platform::withTrailingSlash(made));
      return;
    }
    // A folder nothing can be made in (no right to write, a read-only
    // medium) is said: the button would otherwise do nothing.
    const QString parent = QoDirTree1->GetDirectory();
    if (!parent.isEmpty())
      MsgError(QStringLiteral("Impossibile creare una nuova cartella in: ") + parent +
               QStringLiteral("\r\nNon si hanno i permessi per scrivervi: scegliere un'altra cartella."));
  });
  // The field may have been edited, or replaced by a settings file, while another page was in
  // front, so the tree catches up each time this page comes to the front. That includes the times
  // when BCreaClick switches here to show a problem.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    if (PageControl1->widget(index) == TSpathImm) moveTreeToField();
  });
}

// The inner tabs cover the installer and the reader. Paths of texts and pictures live in files_,
// with labels that merely mirror them, whereas ticks and names live in the widgets and are read by
// Settings when needed.
void TFcd::buildCustomPage() {
  TSpersonalizzazione = new QWidget;
  TSpersonalizzazione->setObjectName(QStringLiteral("TSpersonalizzazione"));
  PageControl1->addTab(TSpersonalizzazione, QStringLiteral("Personalizzazione"));
  auto* outer = new QVBoxLayout(TSpersonalizzazione);
  PageControl2 = new QTabWidget(TSpersonalizzazione);
  PageControl2->setObjectName(QStringLiteral("PageControl2"));
  outer->addWidget(PageControl2);

  // The installer: its picture and its four texts.
  TSinst = new QWidget;
  TSinst->setObjectName(QStringLiteral("TSinst"));
  PageControl2->addTab(TSinst, QStringLiteral("Programma di installazione (setup)"));
  auto* inst = new QGridLayout(TSinst);
  CBsetup = namedCheck(TSinst, "CBsetup", QStringLiteral("Personalizza l'immagine della copertina"));
  ImgSetup = new QLabel(TSinst);
  ImgSetup->setObjectName(QStringLiteral("ImgSetup"));
  ImgSetup->setFixedSize(SetupPreview / 2 + QSize(2, 2));
  ImgSetup->setFrameShape(QFrame::StyledPanel);
  ImgSetup->setAlignment(Qt::AlignCenter);
  BCaricaSetup = namedButton(TSinst, "BCaricaSetup", QStringLiteral("Carica immagine"));
  BTogliSetup = namedButton(TSinst, "BTogliSetup", QStringLiteral("Togli"));
  auto* picture = new QVBoxLayout;
  picture->addWidget(ImgSetup);
  picture->addWidget(BCaricaSetup);
  picture->addWidget(BTogliSetup);
  picture->addWidget(new QLabel(QStringLiteral("(118x260)"), TSinst));
  picture->addStretch(1);
  inst->addWidget(CBsetup, 0, 0, 1, 4);
  inst->addLayout(picture, 1, 0, 8, 1);

  // One row of the table builds a choose button, a label and an edit button. The double pointers
  // let the loop store the new widgets in the dialog's members, and the pointer to member says
  // which path in files_ the row is about.
  struct TextRow {
    const char* caption;
    const char* chooseName;
    const char* labelName;
    const char* editName;
    QPushButton** choose;
    QLabel** label;
    QPushButton** edit;
    QString CdWizardFiles::* file;
  };
  const TextRow rows[] = {
      {"...file di licenza", "BLicenza", "LLicenza", "EdLicenza", &BLicenza, &LLicenza, &EdLicenza, &CdWizardFiles::license},
      {"...file leggimi", "BLeggimi", "LLeggimi", "EdLeggimi", &BLeggimi, &LLeggimi, &EdLeggimi, &CdWizardFiles::readme},
      {"...benvenuto", "BBenvenuto", "LBenvenuto", "EdBenvenuto", &BBenvenuto, &LBenvenuto, &EdBenvenuto,
       &CdWizardFiles::welcome},
      {"...commiato", "BCommiato", "LCommiato", "EdCommiato", &BCommiato, &LCommiato, &EdCommiato, &CdWizardFiles::goodbye},
  };
  // Row 0 holds the tick box. The four texts take rows 1 to 4 and the three boxes below them rows
  // 5 to 7, so the counter ends at 8 and the stretch goes there. The picture column spans the same
  // eight rows, 1 to 8; adding a row means widening that span.
  int row = 1;
  for (const TextRow& r : rows) {
    *r.choose = namedButton(TSinst, r.chooseName, QString::fromUtf8(r.caption));
    *r.label = new QLabel(TSinst);
    (*r.label)->setObjectName(QLatin1String(r.labelName));
    (*r.label)->setMinimumWidth(220);
    *r.edit = namedButton(TSinst, r.editName, QStringLiteral("Modifica"));
    inst->addWidget(*r.choose, row, 1);
    inst->addWidget(*r.label, row, 2);
    inst->addWidget(*r.edit, row, 3);
    // Copied so that the handlers capture the value: the table is local and no longer exists when
    // a button is clicked. files_ itself is read at click time, so the handlers see paths loaded
    // or cleared since.
    const auto file = r.file;
    connect(*r.choose, &QPushButton::clicked, this, [this, file] {
      const QString chosen = chooseFile(files_.*file);
      // An empty answer means the choice was cancelled, and the path already there is kept.
      if (chosen.isEmpty()) return;
      files_.*file = chosen;
      refreshFileLabels();
    });
    connect(*r.edit, &QPushButton::clicked, this, [this, file] { EditTextFile(files_.*file); });
    ++row;
  }
  CBlicenza = namedCheck(TSinst, "CBlicenza", QStringLiteral("Chiedi la conferma per l'accettazione della licenza"));
  CBleggimi = namedCheck(TSinst, "CBleggimi",
                         QStringLiteral("Visualizza un file \"leggimi\" alla fine dell'installazione"));
  CBdeinst = namedCheck(TSinst, "CBdeinst", QStringLiteral("Deinstallatore"));
  // Fixed on and disabled: it tells the user that an uninstaller is part of the setup. Settings
  // does not read this box.
  CBdeinst->setChecked(true);
  CBdeinst->setEnabled(false);
  inst->addWidget(CBlicenza, row++, 1, 1, 3);
  inst->addWidget(CBleggimi, row++, 1, 1, 3);
  inst->addWidget(CBdeinst, row++, 1, 1, 3);
  inst->setRowStretch(row, 1);
  inst->setColumnStretch(2, 1);
  connect(BCaricaSetup, &QPushButton::clicked, this, [this] { choosePicture(files_.setupImg, CBsetup); });
  // Path and tick are cleared together, since a tick without a picture would ask for a
  // customisation that has nothing to show.
  connect(BTogliSetup, &QPushButton::clicked, this, [this] {
    files_.setupImg.clear();
    CBsetup->setChecked(false);
    refreshPreviews();
  });

  // The reader: its start picture, folder, group, title and main hypertext.
  TSlett = new QWidget;
  TSlett->setObjectName(QStringLiteral("TSlett"));
  PageControl2->addTab(TSlett, QStringLiteral("Impostazioni del lettore"));
  auto* lett = new QGridLayout(TSlett);
  CBlett = namedCheck(TSlett, "CBlett", QStringLiteral("Personalizza l'immagine di partenza"));
  ImgLett = new QLabel(TSlett);
  ImgLett->setObjectName(QStringLiteral("ImgLett"));
  ImgLett->setFixedSize(ReaderPreview / 2 + QSize(2, 2));
  ImgLett->setFrameShape(QFrame::StyledPanel);
  ImgLett->setAlignment(Qt::AlignCenter);
  BCaricaLett = namedButton(TSlett, "BCaricaLett", QStringLiteral("Carica immagine"));
  BTogliLett = namedButton(TSlett, "BTogliLett", QStringLiteral("Togli"));
  auto* readerPicture = new QVBoxLayout;
  readerPicture->addWidget(CBlett);
  readerPicture->addWidget(ImgLett);
  auto* readerButtons = new QHBoxLayout;
  readerButtons->addWidget(BCaricaLett);
  readerButtons->addWidget(BTogliLett);
  readerButtons->addWidget(new QLabel(QStringLiteral("(404x288)"), TSlett));
  readerButtons->addStretch(1);
  readerPicture->addLayout(readerButtons);
  readerPicture->addStretch(1);
  lett->addLayout(readerPicture, 0, 0, 8, 1);
  EnomeLett = namedEdit(TSlett, "EnomeLett");
  EnomeGruppo = namedEdit(TSlett, "EnomeGruppo");
  Etitle = namedEdit(TSlett, "Etitle");
  Eipertesto = namedEdit(TSlett, "Eipertesto");
  const std::pair<QString, QLineEdit*> fields[] = {
      {QStringLiteral("Nome della cartella di default (dove saranno trasferiti i files):"), EnomeLett},
      {QStringLiteral("Nome gruppo windows di default:"), EnomeGruppo},
      {QStringLiteral("Nome icona nel gruppo:"), Etitle},
      {QStringLiteral("Nome dell'ipertesto da lanciare di default (compreso eventuale path relativo di "
                      "installazione):"),
       Eipertesto},
  };
  int line = 0;
  for (const auto& [caption, edit] : fields) {
    auto* label = new QLabel(caption, TSlett);
    label->setWordWrap(true);
    label->setBuddy(edit);
    lett->addWidget(label, line++, 1);
    lett->addWidget(edit, line++, 1);
  }
  lett->setRowStretch(line, 1);
  lett->setColumnStretch(1, 1);
  connect(BCaricaLett, &QPushButton::clicked, this, [this] { choosePicture(files_.splashScreen, CBlett); });
  connect(BTogliLett, &QPushButton::clicked, this, [this] {
    files_.splashScreen.clear();
    CBlett->setChecked(false);
    refreshPreviews();
  });
}

// --- settings --------------------------------------------------------------------------------

void TFcd::setTitleFor(const QString& fileName) {
  // Built from the caption saved at creation and not from the current title, so that opening one
  // file after another does not pile up names.
  setWindowTitle(baseCaption_ + QStringLiteral(" - ") +
                 (fileName.isEmpty() ? QStringLiteral("Senza titolo") : fileName));
}

// Replaces the contents of the dialog with those of the file, or with the defaults when the name
// is empty. It does not tell an unreadable file from an empty one; OpenSettingsFile makes that
// test before it comes here.
void TFcd::ReadInstallList(const QString& fileName) {
  const InstallList list = fileName.isEmpty() ? InstallList() : InstallList::fromFile(fileName);
  fillFields(list.builderSettings(utils_));
  setTitleFor(fileName);
}

// The counterpart of Settings: a field added to one has to be added to the other, or it is lost on
// a load followed by a save. The whole list is replaced, not extended.
void TFcd::fillFields(const CdBuilderSettings& s) {
  filling_ = true;
  entries_.clear();
  rowEntry_.clear();
  FilesScelti->clear();
  files_ = s.files;
  CBsetup->setChecked(s.imgSetupCB);
  CBlett->setChecked(s.imgLettCB);
  CBlicenza->setChecked(s.licenzaCB);
  CBleggimi->setChecked(s.leggimiCB);
  EnomeLett->setText(s.defdir);
  EnomeGruppo->setText(s.group);
  Etitle->setText(s.title);
  Eipertesto->setText(s.lancia);
  // Settings without a destination leave the field alone, so "Nuovo" or a first start keeps the
  // folder already proposed.
  if (!s.destPath.isEmpty()) Edit1->setText(s.destPath);
  componentNames_ = s.componentNames;
  // New entries get this component number and only rows with this number are shown, so a freshly
  // loaded list starts on the first one. It has to be set before showComponentRows.
  component_ = 1;
  entries_ = s.entries;
  // filling_ is a plain flag, not a counter: showComponentRows raises and lowers it itself. It is
  // therefore called only after this block has finished with the flag.
  filling_ = false;
  refreshPreviews();
  refreshFileLabels();
  showComponentRows();
}

// Collects entries_ as a whole, including components that are not on show, so that saving does not
// drop them. The texts are taken as typed, with no checks; those belong to BCreaClick.
CdBuilderSettings TFcd::Settings() const {
  CdBuilderSettings s;
  s.files = files_;
  s.imgSetupCB = CBsetup->isChecked();
  s.imgLettCB = CBlett->isChecked();
  s.licenzaCB = CBlicenza->isChecked();
  s.leggimiCB = CBleggimi->isChecked();
  s.defdir = EnomeLett->text();
  s.group = EnomeGruppo->text();
  s.title = Etitle->text();
  s.lancia = Eipertesto->text();
  s.destPath = Edit1->text();
  s.componentNames = componentNames_;
  s.entries = entries_;
  return s;
}

bool TFcd::WriteInstallList(const QString& fileName) { return InstallList::writeBuilderFile(fileName, Settings()); }

void TFcd::NuovoClick() {
  Btest->hide();
  // Forgetting the name matters as much as clearing the fields: after the next creation the offer
  // to save then asks for a file, where it would otherwise write the new settings over the old
  // ones.
  settingsFile_.clear();
  ReadInstallList(QString());
}

// The one place where open and save dialogs are run. When FileDialogHook is set it answers instead
// of the dialog, so the callers can be driven without a window; false means cancelled to all of
// them.
bool TFcd::runFileDialog(TSimpleOpenSaveCommon& dialog) {
  dialog.SetOwnerWindow(this);
  return FileDialogHook ? FileDialogHook(dialog) : dialog.Execute();
}

void TFcd::CaricaClick() {
  Btest->hide();
  TQoOpenDialog dialog(this);
  dialog.SetFilter(SettingsFilter);
  if (!settingsFile_.isEmpty()) dialog.SetInitialDir(QFileInfo(settingsFile_).absolutePath());
  if (!runFileDialog(dialog) || dialog.FileName().isEmpty()) return;
  OpenSettingsFile(dialog.FileName());
}

void TFcd::OpenSettingsFile(const QString& fileName) {
  Btest->hide();
  // A file that is there but cannot be read would load as the defaults: the
  // list and the fields the author filled would be gone, and a later save
  // would go into that file. It is refused, and the settings stay.
  if (QFileInfo::exists(fileName) && !InstallList::fromFile(fileName).loaded()) {
    MsgError(QStringLiteral("Impossibile leggere il file: ") + fileName);
    return;
  }
  // A name that does not exist gets past the test above, is loaded through ReadInstallList like
  // the others and becomes the file that later saves are offered for.
  settingsFile_ = fileName;
  ReadInstallList(fileName);
}

void TFcd::SalvaClick() {
  TQoSaveDialog dialog(this);
  dialog.SetFilter(SettingsFilter);
  dialog.SetDefaultExt(QStringLiteral("wzz"));
  dialog.SetOptions(dialog.Options() | ofOverwritePrompt);
  if (!settingsFile_.isEmpty()) dialog.SetInitialDir(QFileInfo(settingsFile_).absolutePath());
  if (!runFileDialog(dialog) || dialog.FileName().isEmpty()) return;
  QString name = dialog.FileName();
  // A name typed without an extension gets one: "corso" becomes "corso.wzz", while "corso.v2"
  // already has the suffix "v2" and stays as it is.
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".wzz");
  if (!WriteInstallList(name)) {
    MsgError(QStringLiteral("Impossibile scrivere il file: ") + name);
    return;
  }
  // Changed only once the file has been written, so a failed save leaves the previous name and
  // title in force.
  settingsFile_ = name;
  setTitleFor(name);
}

// --- texts and pictures ----------------------------------------------------------------------

QString TFcd::chooseFile(const QString& current) {
  TQoOpenDialog dialog(this);
  dialog.SetFilter(QStringLiteral("Tutti i files (*.*)|*.*"));
  if (!current.isEmpty()) dialog.SetInitialDir(QFileInfo(current).absolutePath());
  if (!runFileDialog(dialog)) return {};
  return dialog.FileName();
}

// path refers to a member of files_ and is overwritten only if a file was chosen. The box is
// ticked as well, because choosing a picture implies wanting it used.
void TFcd::choosePicture(QString& path, QCheckBox* box) {
  TQoOpenDialog dialog(this);
  dialog.SetFilter(PictureFilter);
  if (!path.isEmpty()) dialog.SetInitialDir(QFileInfo(path).absolutePath());
  if (!runFileDialog(dialog) || dialog.FileName().isEmpty()) return;
  path = dialog.FileName();
  box->setChecked(true);
  refreshPreviews();
}

void TFcd::refreshPreviews() {
  const std::pair<QLabel*, const QString*> previews[] = {{ImgSetup, &files_.setupImg}, {ImgLett, &files_.splashScreen}};
  for (const auto& [label, path] : previews) {
    // Cleared before anything else, so that a removed path or a picture that cannot be read leaves
    // the frame empty and not showing the previous image.
    label->clear();
    if (path->isEmpty()) continue;
    TPicture picture;
    QString error;
    // The path may come from a settings file written with other separators or letter case, so it
    // is converted and looked up without regard to case. A load that succeeds but yields no
    // graphic counts as a failure, with a message of its own when the loader gave none.
    if (!picture.loadFromFile(platform::findFileNoCase(platform::nativePath(*path)), &error) || !picture.graphic()) {
      MsgError(error.isEmpty() ? QStringLiteral("Impossibile leggere l'immagine: ") + *path : error);
      continue;
    }
    // The proportions are kept, so the picture fills one direction only when its shape differs: a
    // 400x400 image in the installer's 59x130 area is shown at 59x59.
    const QImage image = picture.graphic()->image();
    label->setPixmap(QPixmap::fromImage(
        image.scaled(label->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
}

void TFcd::refreshFileLabels() {
  LLicenza->setText(shortened(files_.license));
  LLeggimi->setText(shortened(files_.readme));
  LBenvenuto->setText(shortened(files_.welcome));
  LCommiato->setText(shortened(files_.goodbye));
  LLicenza->setToolTip(files_.license);
  LLeggimi->setToolTip(files_.readme);
  LBenvenuto->setToolTip(files_.welcome);
  LCommiato->setToolTip(files_.goodbye);
}

void TFcd::EditTextFile(const QString& path) {
  if (path.isEmpty()) return;
  // Found as "Crea" finds the file; one that is gone is said: the desktop's
  // opener would fail where no one sees it.
  const QString found = platform::findFileNoCase(platform::nativePath(path));
  if (found.isEmpty() || !QFileInfo(found).isFile()) {
    MsgWarning(QStringLiteral("File non trovato: ") + path);
    return;
  }
  platform::openWithDesktop(found);
}

// --- the file list ---------------------------------------------------------------------------

void TFcd::showComponentRows() {
  // Rebuilds the rows from entries_ and, with them, the map from row to entry. With components 1,
  // 2, 1 and the first one on show, rows 0 and 1 map to entries 0 and 2. Erasing from entries_
  // shifts the later indexes, so this has to follow every removal.
  filling_ = true;
  FilesScelti->clear();
  rowEntry_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].component != component_) continue;
    auto* item = new QTreeWidgetItem(FilesScelti, {entries_[i].installPath, entries_[i].sourcePath,
                                                   QString::number(entries_[i].component)});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    rowEntry_.push_back(i);
  }
  filling_ = false;
}

// Adds one row without rebuilding the list, which keeps the selection and scroll position. The
// component given by the caller is replaced by the one on show, otherwise the new row would vanish
// at the next rebuild. The reference to the new element holds only until entries_ grows again.
void TFcd::appendEntry(TDatoDir entry) {
  entry.component = component_;
  entries_.push_back(std::move(entry));
  const TDatoDir& added = entries_.back();
  filling_ = true;
  auto* item = new QTreeWidgetItem(FilesScelti, {added.installPath, added.sourcePath, QString::number(added.component)});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  rowEntry_.push_back(entries_.size() - 1);
  filling_ = false;
}

// Only column 0, the install path, is written back to the entry. The row is checked against
// rowEntry_ because the signal can arrive while an item is in the tree but not yet in the map.
void TFcd::rowEdited(QTreeWidgetItem* item, int column) {
  if (filling_ || column != 0) return;
  const int row = FilesScelti->indexOfTopLevelItem(item);
  if (row < 0 || size_t(row) >= rowEntry_.size()) return;
  entries_[rowEntry_[size_t(row)]].installPath = item->text(0);
}

// Nothing here looks for a path already in the list: including a file twice gives two entries.
void TFcd::AddFile(const QString& path, const QString& relativeFolder) {
  appendEntry(CdEntryForFile(path, relativeFolder, component_));
}

void TFcd::AddFolder(const QString& folder) {
  // A yes is remembered for as long as the dialog lives, so later folders are taken without
  // asking. A no is not remembered, and the next folder brings the question back.
  if (!wholeFolders_) {
    if (MsgYesNo(QStringLiteral("Vuoi includere anche intere directory?")) != platform::ResultYes) {
      // Declined: the folder stands as one entry, which a creation reports.
      appendEntry(CdEntryForDeclinedFolder(folder, component_));
      return;
    }
    wholeFolders_ = true;
  }
  // The scan lets window messages through: the dialog's commands (another
  // folder, "Crea") wait for it.
  LongRunGuard run(creating_, this);
  // Not started means that another scan or a creation is still running; this folder is then left
  // out. The guard is released when the method returns.
  if (!run.Started()) return;
  FilesScelti->setUpdatesEnabled(false);
  QStringList skipped;
  // The range expression is evaluated once, so the whole scan, with the messages it lets through,
  // is over before the first entry is appended. Updates of the list are off in the meantime to
  // spare a repaint for each row.
  for (TDatoDir& entry : CdEntriesForFolder(folder, component_, [&run] { run.Pump(); }, &skipped))
    appendEntry(std::move(entry));
  FilesScelti->setUpdatesEnabled(true);
  if (!skipped.isEmpty())
    MsgWarning(QStringLiteral("Non ho incluso questi collegamenti, che portano fuori dalla cartella scelta:\r\n") +
               skipped.join(QStringLiteral("\r\n")));
}

void TFcd::IncludiClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<int> selected = QoFileListView1->SelectedItems();
  // Sorted and then walked backwards, so the result does not depend on the order in which items
  // were selected: items 5, 2 and 9 are added as 9, 5, 2.
  std::sort(selected.begin(), selected.end());
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    const QString file = QoFileListView1->ItemFilePath(*it);
    const QString dir = QoFileListView1->ItemDirPath(*it);
    // Drives and the Computer view's places are no files to include.
    if (!file.isEmpty())
      AddFile(file);
    else if (!dir.isEmpty())
      AddFolder(QDir::cleanPath(dir));
  }
  QApplication::restoreOverrideCursor();
}

void TFcd::AddDroppedPaths(const QStringList& paths) {
  for (const QString& path : paths) {
    if (QFileInfo(path).isDir())
      AddFolder(path);
    else
      AddFile(path);
  }
}

// The callback is optional. Without it the document counts as unnamed, and the callers receive an
// empty string.
QString TFcd::documentFile() const { return host_.CurrentFileName ? host_.CurrentFileName() : QString(); }

void TFcd::IncludiCorrenteClick() {
  const QString current = documentFile();
  if (current.isEmpty()) return;
  AddFile(current);
  // An empty main hypertext means the reader's settings have not been filled in, so they are
  // proposed from this document. For "corso.v2.xyz" the main hypertext becomes that name and the
  // folder ends in "\Ipertesti\corso.v2\", as only the last extension is dropped. Once the field
  // has text, neither is touched.
  if (Eipertesto->text().isEmpty()) {
    const QFileInfo info(current);
    Eipertesto->setText(info.fileName());
    EnomeLett->setText(QStringLiteral("<PROGRAMFILES>\\Ipertesti\\") + info.completeBaseName() + QLatin1Char('\\'));
  }
}

void TFcd::TogliClick() {
  std::vector<size_t> gone;
  for (QTreeWidgetItem* item : FilesScelti->selectedItems()) {
    const int row = FilesScelti->indexOfTopLevelItem(item);
    if (row >= 0 && size_t(row) < rowEntry_.size()) gone.push_back(rowEntry_[size_t(row)]);
  }
  if (gone.empty()) return;
  // Removal goes from the highest index down so that the remaining indexes stay right. With 1 and
  // 3 to remove, taking 1 first would move the other entry to 2 and the wrong one would go. The
  // selection comes in no fixed order, hence the sort.
  std::sort(gone.begin(), gone.end());
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) entries_.erase(entries_.begin() + std::ptrdiff_t(*it));
  showComponentRows();
}

void TFcd::TogliTuttiClick() {
  if (MsgYesNo(QStringLiteral("Cancellerò tutti gli elementi. Sei sicuro?")) != platform::ResultYes) return;
  // Takes only the entries on show, through rowEntry_; those of other components stay in entries_.
  // The indexes are copied and erased from the end, as in TogliClick.
  std::vector<size_t> gone = rowEntry_;
  std::sort(gone.begin(), gone.end());
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) entries_.erase(entries_.begin() + std::ptrdiff_t(*it));
  showComponentRows();
}

// --- creating the image ----------------------------------------------------------------------

// The flashes and the red field wait with the window's messages running, so
// that the colours show; the creation's guard keeps "Crea" from starting
// again meanwhile.
void TFcd::flashList() {
  // Each round ends with the normal colours, so the widgets are never left red. The button flashes
  // along with the list because it is the quickest way to fill it.
  for (int i = 0; i < 2; ++i) {
    setRed(FilesScelti, true);
    setRed(BIncludiCorrente, true);
    waitProcessingMessages(FlashMs);
    setRed(FilesScelti, false);
    setRed(BIncludiCorrente, false);
    waitProcessingMessages(FlashMs);
  }
}

void TFcd::flashTree() {
  for (int i = 0; i < 2; ++i) {
    setRed(QoDirTree1, true);
    waitProcessingMessages(FlashMs);
    setRed(QoDirTree1, false);
    waitProcessingMessages(FlashMs);
  }
}

// Copies a single file with a creation of its own, whose image folder is the folder of the target.
// Problems are added to missing_, which is not cleared here, so several calls build up one report;
// BCreaClick starts it afresh.
bool TFcd::CopyToImage(const QString& source, const QString& target) {
  CdImageCreation creation(utils_, QFileInfo(target).absolutePath());
  creation.OnStep = [this] { ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum())); };
  const bool ok = creation.CopyToImage(source, target);
  missing_ << creation.Missing;
  for (const QString& failed : creation.Failed) missing_ << failed + CopyFailedNote;
  return ok;
}

// The checks run from the list to the texts, and each one that fails brings its page forward, says
// why and returns. Until all have passed, neither the fields nor the disk have been changed. The
// guard lasts for the whole method, including its message boxes and flashes.
void TFcd::BCreaClick() {
  // The creation lets window messages through: a second start meanwhile is refused.
  LongRunGuard run(creating_, this);
  if (!run.Started()) return;
  // Counts the rows on show, not entries_, in line with the search for the main hypertext, which
  // looks only at those rows too.
  if (FilesScelti->topLevelItemCount() == 0) {
    PageControl1->setCurrentWidget(TSpath);
    MsgWarning(QStringLiteral("Occorre scegliere almeno un file"));
    flashList();
    return;
  }
  const QString folder = CdImageFolderFromField(Edit1->text());
  if (folder.isEmpty()) {
    PageControl1->setCurrentWidget(TSpathImm);
    flashTree();
    return;
  }
  // Tested against all entries, not just the rows on show, since whatever is in entries_ is handed
  // to the creation. The result names the source in conflict and is empty when there is none.
  const QString nest = CdSourceHoldingImage(folder, entries_);
  if (!nest.isEmpty()) {
    PageControl1->setCurrentWidget(TSpathImm);
    MsgError(QStringLiteral("La cartella per i files del CD (") + folder +
             QStringLiteral(") non può stare dentro una cartella da includere, né contenerne i file (") + nest +
             QStringLiteral("): il CD copierebbe se stesso. Scegliere una cartella esterna."));
    flashTree();
    return;
  }
  std::vector<TDatoDir> shown;
  for (size_t index : rowEntry_) shown.push_back(entries_[index]);
  const CdMainHypertext main = CdResolveMainHypertext(Eipertesto->text(), shown);
  if (main.outcome != CdMainHypertext::Outcome::Found) {
    PageControl1->setCurrentWidget(TSpersonalizzazione);
    PageControl2->setCurrentWidget(TSlett);
    setRed(Eipertesto, true);
    waitProcessingMessages(PauseMs);
    QString name = Eipertesto->text().toLower();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the last part of the path is shown in the messages: "Sub\Guida.X" becomes "guida.x".
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and keeps the whole name.
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (main.outcome == CdMainHypertext::Outcome::Ambiguous) {
      // The author names the one meant by its folders, in the field shown.
      MsgError(QStringLiteral("Più file inclusi hanno il nome scelto come ipertesto principale (%1):\r\n%2\r\n"
                              "Scrivere nel campo il path relativo di installazione di quello da lanciare, per "
                              "esempio %3.")
                   .arg(name, main.candidates.join(QStringLiteral("\r\n")), main.candidates.first()));
      setRed(Eipertesto, false);
      Eipertesto->setFocus();
      return;
    }
    MsgError(QStringLiteral("Il file scelto come ipertesto principale (%1) non è incluso in lista.").arg(name));
    setRed(Eipertesto, false);
    PageControl1->setCurrentWidget(TSpath);
    flashList();
    return;
  }
  // Without a group the installer makes no launchers, no file type and no
  // uninstall item: the users could neither open the publication from the
  // menu nor remove it.
  if (EnomeGruppo->text().trimmed().isEmpty()) {
    PageControl1->setCurrentWidget(TSpersonalizzazione);
    PageControl2->setCurrentWidget(TSlett);
    MsgError(QStringLiteral("Occorre indicare il nome del gruppo dei programmi: senza di esso l'installazione non "
                            "crea le icone per aprire e per disinstallare gli ipertesti."));
    EnomeGruppo->setFocus();
    return;
  }
  // A licence to accept, or a readme to show, needs its text: without one
  // the installer shows an empty page (and asks the users to accept a blank
  // licence). A creation with its box unticked forgets the text, so the box
  // ticked again later has none.
  const auto textChosen = [this](QCheckBox* box, const QString& file, QPushButton* choose, const QString& message) {
    if (!box->isChecked() || !file.trimmed().isEmpty()) return true;
    PageControl1->setCurrentWidget(TSpersonalizzazione);
    PageControl2->setCurrentWidget(TSinst);
    MsgError(message);
    choose->setFocus();
    return false;
  };
  // The second test is reached only if the first one passes, so at most one message appears per
  // attempt, the licence before the readme.
  if (!textChosen(CBlicenza, files_.license, BLicenza,
                  QStringLiteral("Occorre scegliere il file di licenza (\"...file di licenza\") oppure togliere la "
                                 "spunta da \"Chiedi la conferma per l'accettazione della licenza\": senza di esso "
                                 "l'installazione chiederebbe di accettare una licenza vuota.")) ||
      !textChosen(CBleggimi, files_.readme, BLeggimi,
                  QStringLiteral("Occorre scegliere il file leggimi (\"...file leggimi\") oppure togliere la spunta "
                                 "da \"Visualizza un file \"leggimi\" alla fine dell'installazione\": senza di esso "
                                 "l'installazione mostrerebbe una pagina vuota.")))
    return;
  // The list names it by its path below the install folder, which the field
  // then shows (and a saved settings file keeps).
  Eipertesto->setText(main.installName);

  // From here on the dialog's state changes. The previous test button goes first, since the image
  // it belonged to is about to be replaced.
  Btest->hide();
  if (!CBleggimi->isChecked()) files_.readme.clear();
  if (!CBlicenza->isChecked()) files_.license.clear();
  refreshFileLabels();
  missing_.clear();

  // A snapshot, taken after the main hypertext and the unticked texts have been settled above. The
  // creation lets window messages through, so the fields may change while it runs; it works on
  // this copy throughout.
  const CdBuilderSettings settings = Settings();
  CdImageCreation creation(utils_, folder);
  // The upper bound is at least 1 because Qt shows a bar with the range 0 to 0 as an endless busy
  // indicator.
  ProgressBar1->setRange(0, std::max(1, CdImageCreation::StepCount(settings)));
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  // The value is held at the maximum since QProgressBar ignores values beyond its range. Pump lets
  // the bar be drawn and the window respond; the guard it belongs to is declared before the
  // creation and so outlives this callback.
  creation.OnStep = [this, &run] {
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
    run.Pump();
  };
  // Emptied before the run, so that after a failure there is no installer of an earlier image left
  // to start.
  installerToTest_.clear();
  const bool made = creation.Run(settings);
  ProgressBar1->hide();
  // From here missing_ gathers three things: sources not found, links left out and copies that
  // failed. An empty list is what makes the image count as complete below.
  missing_ = creation.Missing;
  for (const QString& link : creation.Skipped)
    missing_ << link + QStringLiteral(" (collegamento che porta fuori dalla cartella: non copiato)");
  // A copy that could not be written leaves the image without the file, as
  // a missing source does: the image is not offered as complete.
  for (const QString& failed : creation.Failed) missing_ << failed + CopyFailedNote;
  if (!made) {
    // Without its folder (a file has its name, the folder that would hold
    // it is missing or cannot be written) nothing was made: the folder's page
    // says why, so that "Crea" is not a button that does nothing. A list that
    // cannot be written is said too, since the image is unusable.
    if (!QFileInfo(folder).isDir()) {
      PageControl1->setCurrentWidget(TSpathImm);
      MsgError(QStringLiteral("Impossibile creare la cartella per i files del CD: ") + folder + QStringLiteral("\r\n") +
               imageFolderProblem(folder));
    } else {
      MsgError(QStringLiteral("Impossibile scrivere il file: ") + creation.Image().installListPath());
    }
    return;
  }
  // Kept even when something is missing, but the button that uses it is shown only for a complete
  // image.
  installerToTest_ = creation.InstallerPath;

  // Only a complete image brings the offer to save the settings and the test button; otherwise the
  // user gets the list of what is missing. The name of a known settings file is shown in the
  // question, as a yes overwrites it.
  if (missing_.isEmpty()) {
    if (!settingsFile_.isEmpty()) {
      // A file that cannot be written (a read-only folder or medium) is
      // said: the author would take the settings for saved.
      const QString question = QStringLiteral("Salvo correnti impostazioni nel file: ") + settingsFile_ + QStringLiteral(" ?");
      if (MsgYesNo(question) == platform::ResultYes && !WriteInstallList(settingsFile_))
        MsgError(QStringLiteral("Impossibile scrivere il file: ") + settingsFile_);
    } else if (MsgYesNo(QStringLiteral("Salvo correnti impostazioni?")) == platform::ResultYes) {
      SalvaClick();
    }
    Btest->show();
  } else {
    const QString report = QStringLiteral(
                               "INFORMAZIONE\r\nIl CD è stato creato, tuttavia mancherebbero alcuni dei files "
                               "necessari alla creazione completa.\r\n") +
                           missing_.join(QStringLiteral("\r\n"));
    if (host_.ShowReport)
      host_.ShowReport(QStringLiteral("Report errori:"), report);
    else
      MsgWarning(report);
  }
  // Reached with or without missing files: the folder exists in both cases and can be completed by
  // hand.
  MsgFolderReady(QStringLiteral("La copia temporanea del CD è disponibile in: ") + folder, folder);
}

// The button hides itself, so each creation allows one start. The installer runs with its own
// folder as the working directory, as it would from the CD.
void TFcd::BtestClick() {
  Btest->hide();
  if (installerToTest_.isEmpty()) return;
  platform::startProgram(installerToTest_, {}, QFileInfo(installerToTest_).absolutePath());
}

// --- events ----------------------------------------------------------------------------------

void TFcd::moveTreeToField() {
  QString folder = platform::typedPath(Edit1->text());
  if (folder.isEmpty()) return;
  // A folder that "Crea" is still to make: the tree shows where it will be.
  folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot()) folder = QFileInfo(folder).path();
  // Keeps the tree's OnChange from writing this nearest existing folder over what the user typed.
  filling_ = true;
  QoDirTree1->SetDirectory(folder);
  filling_ = false;
}

void TFcd::showEvent(QShowEvent* event) {
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. Placement, test button and timer are dealt with only when the program itself shows
  // the dialog.
  if (!event->spontaneous()) {
    RestoreFormPlacement(this, objectName(), true);
    Btest->hide();
    frontTimer_->Reload();
    frontTimer_->SetEnabled(true);
  }
  QDialog::showEvent(event);
}

// Every way of closing comes through here, since Qt's reject(), used for Escape and the window's
// close box, calls done() as well. A no leaves the dialog open. Placement is stored before the
// base call because that one hides the window, and the timer is stopped so that it cannot raise a
// closing dialog.
void TFcd::done(int result) {
  if (MsgYesNo(QStringLiteral("Sei sicuro di voler uscire dal wizard?")) != platform::ResultYes) return;
  frontTimer_->SetEnabled(false);
  if (isVisible()) StoreFormPlacement(this, objectName(), true);
  QDialog::done(result);
}

void TFcd::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is let through because some keys carry it without any modifier being held.
  // Combinations with Shift, Ctrl or Alt go on to QDialog.
  const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
  if (plain && (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F5) && PageControl1->currentWidget() == TSpath) {
    moveTreeToField();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Returning true keeps the event from the list, whose own drag and drop handling would otherwise
// decide. Whatever is not taken here goes on to QDialog.
bool TFcd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FilesScelti && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // While a caption is edited the keys go to its editor, not the list.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      TogliClick();
      return true;
    }
  }
  if (watched == FilesScelti->viewport() && event->type() == QEvent::DragEnter) {
    auto* drag = static_cast<QDragEnterEvent*>(event);
    const auto* from = qobject_cast<QWidget*>(drag->source());
    // Two sources are accepted: the browser above, recognised by the widget the drag started from,
    // and files from other programs, which come as URLs. A drag from another program has no source
    // widget, so the cast gives null and only the URLs count.
    if ((from && QoFileListView1->isAncestorOf(from)) || drag->mimeData()->hasUrls()) {
      drag->acceptProposedAction();
      return true;
    }
  }
  if (watched == FilesScelti->viewport() && event->type() == QEvent::DragMove) {
    // A move has to be accepted as well as the entry, or Qt would treat the spot under the pointer
    // as no place to drop.
    event->accept();
    return true;
  }
  if (watched == FilesScelti->viewport() && event->type() == QEvent::Drop) {
    // Handed to the dialog's own handler, so a drop on the list and one elsewhere in the window
    // have the same effect.
    dropEvent(static_cast<QDropEvent*>(event));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFcd::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFcd::dropEvent(QDropEvent* event) {
  // A drag from the browser carries its selection: it is included as
  // "Includi" would.
  if (event->source() && QoFileListView1->isAncestorOf(qobject_cast<QWidget*>(event->source()))) {
    event->acceptProposedAction();
    IncludiClick();
    return;
  }
  QStringList paths;
  // URLs that are not local files are passed over. If none is left the drop is not accepted, so
  // the program it came from does not take it as done.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  AddDroppedPaths(paths);
}
