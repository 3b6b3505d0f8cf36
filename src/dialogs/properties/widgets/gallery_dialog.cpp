/*
 * Lets the user gather picture files and album settings, then makes the album in the open
 * document. The folder list, the file dialog and drops from outside all end in AddChosen, which
 * fills one tree whose row texts are the file paths; ChosenFiles reads them back. BOkClick saves
 * the settings, checks files and page, registers the background and calls generate, which turns
 * the controls into a GallerySettings and hands it to MakeGallery. While that runs, window
 * messages are still handled, so running_ and cancel_ decide what the buttons do: "Annulla" then
 * raises a flag that the progress callback reads. Pictures that failed are sorted by cause and
 * reported at the end.
 */
#include "dialogs/properties/widgets/gallery_dialog.h"

#include "converters/picture_gallery.h"
#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/link_target_helpers.h"
#include "dialogs/properties/widgets/dialog_parts.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/long_run_guard.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/property_rows.h"
#include "platform/paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSize>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <vector>

namespace {

// Whether a picture that reads well would, at the widths chosen, make a large
// version or a thumbnail taller or wider than a JPEG holds, or larger than a
// picture may take in memory (a thin strip enlarged to the album's width):
// such a picture is sound, only too large once scaled.
bool tooLargeOnceScaled(const QString& source, const GallerySettings& s) {
  // QImageReader takes the size from the file's header without decoding the pixels. A file without
  // a usable size gives false here and so counts as unreadable in generate.
  const QSize size = QImageReader(source).size();
  if (!size.isValid() || size.isEmpty()) return false;
  std::vector<QSize> targets{GalleryTargetSize(size, s.ThumbWidth)};
  // The thumbnail is checked in every case. The large version is checked at the resample width
  // when resampling is on; otherwise only for a BMP, at its own width.
  if (s.Resample || QFileInfo(source).suffix().toLower() == QLatin1String("bmp"))
    targets.push_back(GalleryTargetSize(size, s.Resample ? s.ResizeWidth : size.width()));
  constexpr int JpegMaxSide = 65500;
  // The limit is in megabytes, and 0 means no limit, hence the test for a positive value below. A
  // limit of 256 gives 268435456 bytes.
  const qint64 memoryLimit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
  for (const QSize& target : targets) {
    // One side over the limit is enough. A strip 10 wide and 2000 high, brought in proportion to a
    // width of 460, would be 92000 high and is refused, though its area is small.
    if (target.width() > JpegMaxSide || target.height() > JpegMaxSide) return true;
    // Counts 4 bytes a pixel. The first factor is widened to 64 bits so that the product can't
    // overflow an int. With 268435456 bytes allowed, 8192 x 8192 fills the limit exactly and still
    // passes.
    if (memoryLimit > 0 && qint64(target.width()) * target.height() * 4 > memoryLimit) return true;
  }
  return false;
}

const QString SettingsKey = QStringLiteral("gallery");

// A stored number inside its range, else the default.
int storedNumber(const QString& name, int fallback, int low, int high) {
  // An absent or non-numeric entry leaves ok false and gives the fallback. A number out of range
  // isn't moved to the nearest bound: 5 for a range of 10 to 1000 with fallback 120 gives 120, not
  // 10.
  bool ok = false;
  const int value = ReadSubOption(SettingsKey, name).toInt(&ok);
  return ok && value >= low && value <= high ? value : fallback;
}

// One row of the table in LoadSettings: the option's key, its range and its default. The order
// here is low, high, fallback, while storedNumber takes the fallback first, so the call there
// passes the fields by name.
struct SpinSpec {
  const char* name;
  int low, high, fallback;
};

} // namespace

// Both tabs must be built before LoadSettings, which writes into controls of each, and the folder
// can be opened only after Edir has its stored text.
TFgallery::TFgallery(GalleryDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFgallery"), QSize(540, 435), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Galleria immagini / album foto"));
  KeepSize = true;
  setAcceptDrops(true);
  resize(740, 700);
  auto* layout = new QVBoxLayout(this);
  PageControl1 = AddTabs(layout, this, "PageControl1");
  buildPathTab();
  buildOptionsTab();
  PageControl1->setCurrentWidget(TSpath);

  auto* foot = new QHBoxLayout;
  LabelStatus = new QLabel(this);
  LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->hide();
  BOk = NamedButton(this, "BOk", QStringLiteral("&Crea"));
  // As the default button it answers Enter in the dialog, which is why the folder field needs an
  // Enter handler of its own.
  BOk->setDefault(true);
  BAnnulla = NamedButton(this, "BAnnulla", QStringLiteral("A&nnulla"));
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  foot->addWidget(LabelStatus, 1);
  foot->addWidget(ProgressBar1, 1);
  foot->addWidget(BOk);
  foot->addWidget(BAnnulla);
  layout->addLayout(foot);

  // The settings first, then the list goes to the stored folder.
  LoadSettings();
  QoFileListView1->SetMask(QStringLiteral("*.gif;*.jpg;*.jpeg;*.png;*.bmp"));
  // A stored folder that is gone leaves the file list where it started, while Edir goes on showing
  // the stored text.
  const QString folder = platform::typedPath(Edir->text());
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) QoFileListView1->SetDirectory(folder);
  OnFront = [this] { QoFileListView1->setFocus(); };
}

TFgallery::~TFgallery() = default;

// Builds the "Path" tab: the folder field and its tools above, the folder's files on the left, the
// chosen pictures on the right. It runs before buildOptionsTab because each adds its own tab, and
// this one comes first.
void TFgallery::buildPathTab() {
  TSpath = new QWidget;
  TSpath->setObjectName(QStringLiteral("TSpath"));
  auto* grid = new QGridLayout(TSpath);
  auto* folderLabel = new QLabel(QStringLiteral("Directory:"), TSpath);
  Edir = new QLineEdit(TSpath);
  Edir->setObjectName(QStringLiteral("Edir"));
  folderLabel->setBuddy(Edir);
  // Enter in the folder field reads the folder; it never makes the gallery.
  link_chooser::onEnter(Edir, [this] { BCercaClick(); });
  BCerca = NamedButton(TSpath, "BCerca", QStringLiteral("Cerca"));
  connect(BCerca, &QPushButton::clicked, this, [this] { BCercaClick(); });
  grid->addWidget(folderLabel, 0, 0);
  grid->addWidget(Edir, 0, 1);
  grid->addWidget(BCerca, 0, 2);

  auto* tools = new QHBoxLayout;
  Bnuovacart = NamedButton(TSpath, "Bnuovacart", QStringLiteral("Nuova cartella"));
  SpeedButton12 = NamedButton(TSpath, "SpeedButton12", QStringLiteral("Directory precedente"));
  ToolbarButton972 = NamedButton(TSpath, "ToolbarButton972", QStringLiteral("Aggiorna"));
  connect(Bnuovacart, &QPushButton::clicked, this, [this] {
    QString made;
    QoFileListView1->NewFolder(QStringLiteral("Nuova cartella"), made);
  });
  connect(SpeedButton12, &QPushButton::clicked, this, [this] { QoFileListView1->GoUp(); });
  connect(ToolbarButton972, &QPushButton::clicked, this, [this] { QoFileListView1->Refresh(); });
  for (QPushButton* b : {Bnuovacart, SpeedButton12, ToolbarButton972}) tools->addWidget(b);
  tools->addStretch(1);
  grid->addLayout(tools, 1, 0, 1, 3);

  QoFileComboBox1 = new TQoFileComboBox(TSpath);
  QoFileComboBox1->setObjectName(QStringLiteral("QoFileComboBox1"));
  QoFileListView1 = new TQoFileListView(TSpath);
  QoFileListView1->setObjectName(QStringLiteral("QoFileListView1"));
  QoFileListView1->SetViewStyle(vsReport);
  QoFileListView1->SetMultiSelect(true);
  // Its pictures may be dragged onto the chosen list.
  QoFileListView1->SetDragSource(true);
  // The link is made from both sides, so the combo box and the list each know the other.
  QoFileListView1->SetLinkedCombo(QoFileComboBox1);
  QoFileComboBox1->SetLinkedFileList(QoFileListView1);
  // Edir follows the list as the user browses. SaveSettings stores Edir's text, so the next
  // opening starts in the folder last visited, unless something else was typed in the field
  // afterwards.
  QoFileListView1->OnDirectoryChanged = [this](QObject*) { Edir->setText(platform::withTrailingSlash(QoFileListView1->Directory())); };
  // A double click does what "Aggiungi >>" does with the selected entries. On a folder it adds
  // nothing, since BAggiungiFileClick takes plain files only.
  QoFileListView1->OnDblClick = [this](QObject*) { BAggiungiFileClick(); };
  grid->addWidget(QoFileComboBox1, 2, 0, 1, 3);

  auto* lists = new QHBoxLayout;
  lists->addWidget(QoFileListView1, 3);
  auto* middle = new QVBoxLayout;
  BAggiungiFile = NamedButton(TSpath, "BAggiungiFile", QStringLiteral("Aggiungi >>"));
  BbrowseImage = NamedButton(TSpath, "BbrowseImage", QStringLiteral("Sfoglia..."));
  BcancFil = NamedButton(TSpath, "BcancFil", QStringLiteral("<< Togli"));
  connect(BAggiungiFile, &QPushButton::clicked, this, [this] { BAggiungiFileClick(); });
  connect(BbrowseImage, &QPushButton::clicked, this, [this] { BbrowseImageClick(); });
  connect(BcancFil, &QPushButton::clicked, this, [this] { BcancFilClick(); });
  middle->addStretch(1);
  for (QPushButton* b : {BAggiungiFile, BbrowseImage, BcancFil}) middle->addWidget(b);
  middle->addStretch(1);
  lists->addLayout(middle);
  auto* chosen = new QVBoxLayout;
  Label2 = new QLabel(QStringLiteral("Immagini da inserire:"), TSpath);
  Label2->setObjectName(QStringLiteral("Label2"));
  FilesScelti = new QTreeWidget(TSpath);
  FilesScelti->setObjectName(QStringLiteral("FilesScelti"));
  FilesScelti->setHeaderLabels({QStringLiteral("Immagini da inserire")});
  FilesScelti->setRootIsDecorated(false);
  FilesScelti->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Each row's text is the path handed to the generator, so editing it in place would point the
  // album at another file.
  FilesScelti->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Label2->setBuddy(FilesScelti);
  chosen->addWidget(Label2);
  chosen->addWidget(FilesScelti, 1);
  lists->addLayout(chosen, 3);
  grid->addLayout(lists, 3, 0, 1, 3);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(1, 1);
  PageControl1->addTab(TSpath, QStringLiteral("Path"));
}

// Builds the "Opzioni" tab. LoadSettings then overwrites the title, the number boxes, the
// antialias box and the resample box. The link kind, thumbnail position, popup name, autosize and
// background aren't stored, so they start from the values given here at each opening.
void TFgallery::buildOptionsTab() {
  // The sheet scrolls rather than squeezing its rows in a small window.
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("TSopzioni"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area itself is the tab's page; the controls sit on the sheet inside it.
  TSopzioni = scroll;
  auto* sheet = new QWidget(scroll);
  auto* layout = new QGridLayout(sheet);

  auto* titleRow = new QHBoxLayout;
  auto* titleLabel = new QLabel(QStringLiteral("Titolo:"), sheet);
  Etitle = new QLineEdit(sheet);
  Etitle->setObjectName(QStringLiteral("Etitle"));
  titleLabel->setBuddy(Etitle);
  titleRow->addWidget(titleLabel);
  titleRow->addWidget(Etitle, 1);
  layout->addLayout(titleRow, 0, 0, 1, 2);

  // Thumbnails.
  auto* thumbs = new QGroupBox(QStringLiteral("Miniature (JPEG):"), sheet);
  auto* thumbForm = new QFormLayout(thumbs);
  // The numbers are the starting value, the lowest and the highest. The same ranges and defaults
  // stand in the table in LoadSettings, so a change to one of these spins belongs in both places:
  // 120, 10, 1000 here is 10, 1000, 120 there.
  Ethwidth = NamedSpin(thumbs, "Ethwidth", 120, 10, 1000);
  EperRow = NamedSpin(thumbs, "EperRow", 5, 1, 100);
  EperPage = NamedSpin(thumbs, "EperPage", 5, 1, 100);
  Equality = NamedSpin(thumbs, "Equality", 75, 0, 100);
  efi2 = NamedSpin(thumbs, "efi2", 2, 1, 6);
  thumbForm->addRow(QStringLiteral("larghezza (pixel):"), Ethwidth);
  thumbForm->addRow(QStringLiteral("per riga:"), EperRow);
  thumbForm->addRow(QStringLiteral("righe per pagina:"), EperPage);
  thumbForm->addRow(QStringLiteral("fattore qualità jpeg:"), Equality);
  thumbForm->addRow(QStringLiteral("filtro (1..6):"), efi2);
  layout->addWidget(thumbs, 1, 0);
  Rallinea = new TRadioGroup(QStringLiteral("Posizione:"),
                             {QStringLiteral("Basso"), QStringLiteral("Centro"), QStringLiteral("Alto")}, sheet);
  Rallinea->setObjectName(QStringLiteral("Rallinea"));
  // The position in the list is the value Settings passes on as ThumbAlign: 0 "Basso", 1 "Centro",
  // 2 "Alto". Reordering the captions would change the meaning of the number.
  Rallinea->SetItemIndex(0);
  layout->addWidget(Rallinea, 2, 0);

  // Large pictures.
  auto* large = new QGroupBox(QStringLiteral("Immagini grandi"), sheet);
  auto* largeForm = new QFormLayout(large);
  CBresize = NamedCheckBox(large, "CBresize", QStringLiteral("resample immagini grandi (X, pixel):"));
  Eresize = NamedSpin(large, "Eresize", 460, 10, 10000);
  largeForm->addRow(CBresize, Eresize);
  EqualityL = NamedSpin(large, "EqualityL", 75, 0, 100);
  efi = NamedSpin(large, "efi", 3, 1, 6);
  largeForm->addRow(QStringLiteral("fattore qualità jpeg:"), EqualityL);
  largeForm->addRow(QStringLiteral("filtro (1..6):"), efi);
  CBantialias = NamedCheckBox(large, "CBantialias", QStringLiteral("antialias"));
  largeForm->addRow(CBantialias);
  layout->addWidget(large, 1, 1);

  // The links of the thumbnails and the popup.
  RGgallerykind2 = new TRadioGroup(QStringLiteral("Ciascuna immagine in miniatura / icona collega a:"),
                                   {QStringLiteral("una semplice pagina"), QStringLiteral("una finestra popup"),
                                    QStringLiteral("una finestra/cornice di nome specificato nelle Opzioni")},
                                   sheet);
  RGgallerykind2->setObjectName(QStringLiteral("RGgallerykind2"));
  // As with the position group, the index goes straight into LinkKind: 0 a plain page, 1 a popup
  // window, 2 a named window or frame.
  RGgallerykind2->SetItemIndex(0);
  layout->addWidget(RGgallerykind2, 3, 0, 1, 2);

  auto* popup = new QGroupBox(QStringLiteral("Proprietà popup:"), sheet);
  auto* popupForm = new QFormLayout(popup);
  EpopName = new QLineEdit(QStringLiteral("the_large"), popup);
  EpopName->setObjectName(QStringLiteral("EpopName"));
  EpopName->setMaxLength(19);
  EsizeX = NamedSpin(popup, "EsizeX", 500, 1, 10000);
  EsizeY = NamedSpin(popup, "EsizeY", 500, 1, 10000);
  popupForm->addRow(QStringLiteral("Nome:"), EpopName);
  popupForm->addRow(QStringLiteral("X (larghezza):"), EsizeX);
  popupForm->addRow(QStringLiteral("Y (altezza):"), EsizeY);
  CBautosize = NamedCheckBox(popup, "CBautosize", QStringLiteral("autosize della popup (aggiungi X e Y)"));
  popupForm->addRow(CBautosize);
  layout->addWidget(popup, 2, 1);

  // The new pages.
  auto* pages = new QGroupBox(QStringLiteral("Nuove pagine"), sheet);
  auto* pagesGrid = new QGridLayout(pages);
  SColSfondo2 = new TColorShape(pages);
  SColSfondo2->setObjectName(QStringLiteral("SColSfondo2"));
  SColSfondo2->SetColorValue(0xFFFFFF);
  SColSfondo2->OnClick = [this] { BcoloreSfondoClick(); };
  BcoloreSfondo = NamedButton(pages, "BcoloreSfondo", QStringLiteral("..."));
  connect(BcoloreSfondo, &QPushButton::clicked, this, [this] { BcoloreSfondoClick(); });
  pagesGrid->addWidget(new QLabel(QStringLiteral("Colore sfondo:"), pages), 0, 0);
  pagesGrid->addWidget(SColSfondo2, 0, 1);
  pagesGrid->addWidget(BcoloreSfondo, 0, 2);
  CBsfondo = NamedCheckBox(pages, "CBsfondo", QStringLiteral("usa immagine come sfondo"));
  // Unticking the box by hand forgets the picture at once. Ticking it again doesn't bring it back:
  // Settings gives -1 until another picture is chosen.
  connect(CBsfondo, &QCheckBox::toggled, this, [this](bool on) {
    if (!on && !Updating) background_.Reset();
  });
  BVisImmagine = NamedButton(pages, "BVisImmagine", QStringLiteral("Immagine..."));
  connect(BVisImmagine, &QPushButton::clicked, this, [this] { BVisImmagineClick(); });
  pagesGrid->addWidget(CBsfondo, 1, 0, 1, 2);
  pagesGrid->addWidget(BVisImmagine, 1, 2);
  CBtextindex = NamedCheckBox(pages, "CBtextindex", QStringLiteral("crea una pagina indice di testo"));
  CBtextindex->hide();
  pagesGrid->setColumnStretch(3, 1);
  layout->addWidget(pages, 4, 0, 1, 2);
  layout->setRowStretch(5, 1);
  // Taken once all groups are in the layout, so that the hint covers them. The scroll area may
  // resize the sheet but not below this minimum, and shows scroll bars instead.
  sheet->setMinimumSize(sheet->sizeHint());
  scroll->setWidget(sheet);
  PageControl1->addTab(TSopzioni, QStringLiteral("Opzioni"));
}

// --- settings -----------------------------------------------------------------------------------

void TFgallery::LoadSettings() {
  UpdatingScope updating(*this);
  Edir->setText(ReadSubOption(SettingsKey, QStringLiteral("PathInWindow")));
  const QString title = ReadSubOption(SettingsKey, QStringLiteral("Title"));
  // An empty stored title counts as none, so a title the user cleared comes back as "Immagine " at
  // the next opening.
  Etitle->setText(title.isEmpty() ? QStringLiteral("Immagine ") : title);
  // Pairs each number box with its key and limits. The keys must match those SaveSettings writes,
  // or the value would fall back to its default at each opening.
  const std::pair<TQoSpinEdit*, SpinSpec> spins[] = {
      {Ethwidth, {"thWidth", 10, 1000, 120}}, {EperRow, {"perRow", 1, 100, 5}},
      {EperPage, {"perPage", 1, 100, 5}},     {EsizeX, {"sizeX", 1, 10000, 500}},
      {EsizeY, {"sizeY", 1, 10000, 500}},     {Eresize, {"resize", 10, 10000, 460}},
      {Equality, {"quality", 0, 100, 75}},    {EqualityL, {"qualityL", 0, 100, 75}},
      {efi, {"fi", 1, 6, 3}},                 {efi2, {"fi2", 1, 6, 2}},
  };
  for (const auto& [spin, spec] : spins)
    spin->SetValue(storedNumber(QString::fromLatin1(spec.name), spec.fallback, spec.low, spec.high));
  // The two boxes have opposite defaults: with nothing stored, antialias is on, because only "0"
  // turns it off, and resample is off, because only "1" turns it on.
  CBantialias->setChecked(ReadSubOption(SettingsKey, QStringLiteral("antialias")) != QLatin1String("0"));
  CBresize->setChecked(ReadSubOption(SettingsKey, QStringLiteral("resample")) == QLatin1String("1"));
}

// Called from BOkClick before its checks, so the choices are kept even when the run is then
// refused; closing with "Annulla" saves nothing. It also comes before generate rewrites the title
// box, so the title is stored as typed.
void TFgallery::SaveSettings() {
  auto write = [](const char* name, const QString& value) { WriteSubOption(SettingsKey, QString::fromLatin1(name), value); };
  write("PathInWindow", Edir->text());
  write("Title", Etitle->text());
  write("thWidth", QString::number(Ethwidth->Value()));
  write("perRow", QString::number(EperRow->Value()));
  write("perPage", QString::number(EperPage->Value()));
  write("sizeX", QString::number(EsizeX->Value()));
  write("sizeY", QString::number(EsizeY->Value()));
  write("resize", QString::number(Eresize->Value()));
  write("quality", QString::number(Equality->Value()));
  write("qualityL", QString::number(EqualityL->Value()));
  write("fi", QString::number(efi->Value()));
  write("fi2", QString::number(efi2->Value()));
  write("antialias", CBantialias->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  write("resample", CBresize->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Gathers the controls into the generator's structure, with texts converted to the document's own
// bytes. It changes nothing, but its background field depends on BOkClick having registered the
// picture first.
GallerySettings TFgallery::Settings() const {
  TAEHset* document = host_.Properties.Document;
  GallerySettings s;
  s.Title = DocumentBytes(document, Etitle->text());
  s.ThumbWidth = Ethwidth->Value();
  s.PerRow = EperRow->Value();
  s.PerPage = EperPage->Value();
  s.Quality = Equality->Value();
  s.ThumbFilter = efi2->Value();
  s.Resample = CBresize->isChecked();
  s.ResizeWidth = Eresize->Value();
  s.QualityL = EqualityL->Value();
  s.LargeFilter = efi->Value();
  s.Antialias = CBantialias->isChecked();
  // A negative index, with no item selected, becomes 0, the first choice. ThumbAlign below is
  // treated in the same way.
  s.LinkKind = std::max(0, RGgallerykind2->ItemIndex());
  s.WindowName = DocumentBytes(document, EpopName->text());
  s.PopupWidth = EsizeX->Value();
  s.PopupHeight = EsizeY->Value();
  s.AutoSize = CBautosize->isChecked();
  s.ThumbAlign = std::max(0, Rallinea->ItemIndex());
  s.BackgroundColor = SColSfondo2->ColorValue();
  // The index counts only for a registered picture. A newly chosen one not yet registered gives
  // -1, no background image, even with the box ticked.
  s.BackgroundImage = CBsfondo->isChecked() && background_.IsRegistered() ? background_->Index() : -1;
  s.PreviousCaption = DocumentBytes(document, host_.PreviousCaption);
  s.NextCaption = DocumentBytes(document, host_.NextCaption);
  return s;
}

// --- choosing pictures --------------------------------------------------------------------------

QStringList TFgallery::ChosenFiles() const {
  QStringList files;
  for (int i = 0; i < FilesScelti->topLevelItemCount(); ++i) files << FilesScelti->topLevelItem(i)->text(0);
  return files;
}

void TFgallery::AddChosen(const QString& path) {
  // Paths are compared exactly, case included, so two spellings of one file make two rows. The
  // empty path, which a cancelled file dialog returns, is ignored here so that callers needn't
  // test for it.
  if (path.isEmpty() || ChosenFiles().contains(path)) return;
  // The constructor puts the row into the tree, which then owns it, so the pointer needn't be
  // kept.
  new QTreeWidgetItem(FilesScelti, {path});
}

void TFgallery::BAggiungiFileClick() {
  for (int item : QoFileListView1->SelectedItems()) {
    const QString path = QoFileListView1->ItemFilePath(item);
    // The selection can include folders; these are passed over.
    if (!path.isEmpty() && QFileInfo(path).isFile()) AddChosen(path);
  }
}

void TFgallery::BbrowseImageClick() {
  QString file;
  if (host_.BrowsePicture) {
    file = host_.BrowsePicture(this);
  } else {
    const TAEHset* document = host_.Properties.Document;
    // The dialog opens in the document's own folder; without a document the start is left empty
    // and Qt chooses it.
    const QString start = document ? QFileInfo(aeh::AEHFileName(*document)).absolutePath() : QString();
    file = QFileDialog::getOpenFileName(this, QStringLiteral("Scegli immagine"), start,
                                        QStringLiteral("Immagini (*.gif *.jpg *.jpeg *.png *.bmp *.GIF *.JPG *.JPEG *.PNG *.BMP)"));
  }
  AddChosen(file);
}

void TFgallery::BcancFilClick() {
  // selectedItems returns a separate list, so deleting a row, which also takes it out of the tree,
  // doesn't disturb the loop.
  for (QTreeWidgetItem* item : FilesScelti->selectedItems()) delete item;
}

void TFgallery::BCercaClick() {
  const QString folder = platform::typedPath(Edir->text());
  // Text that names no existing folder is ignored without a message: the list stays where it is
  // and the field keeps what was typed.
  if (QFileInfo(folder).isDir()) QoFileListView1->SetDirectory(folder);
}

// Filters by extension in either case and takes PNG as well as GIF and JPEG. Other files, BMP
// among them, are passed over without a message, and so are paths longer than 260 characters.
void TFgallery::DropShellFiles(const QStringList& files) {
  for (const QString& file : files) {
    if (file.size() > 260) continue;
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == QLatin1String("gif") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") ||
        ext == QLatin1String("png"))
      AddChosen(file);
  }
}

namespace {

// Whether a drag started in that widget (in one of its views).
bool draggedFrom(const QObject* source, const QObject* widget) {
  // Climbs the parents because the drag's source may be an inner view of the widget. A drag from
  // another program has a null source, so the loop doesn't run and the answer is false.
  for (const QObject* o = source; o; o = o->parent())
    if (o == widget) return true;
  return false;
}

} // namespace

// Separates two kinds of drop by their source. Entries from the dialog's own folder list are read
// from that list's selection, not from the dropped data; anything else is read from the URLs in
// the data.
bool TFgallery::DropPictures(const QObject* source, const QMimeData& data, QPoint at) {
  if (draggedFrom(source, QoFileListView1)) {
    // The folder's entries go to the chosen list only: dropped anywhere else
    // (back on the folder's list at the end of a careless click) they are
    // not chosen.
    if (!FilesScelti->rect().contains(FilesScelti->mapFrom(this, at))) return false;
    // The count tells whether anything was really added: if the selection holds just folders or
    // paths already chosen, it stays the same and the drop is refused.
    const int before = FilesScelti->topLevelItemCount();
    BAggiungiFileClick();
    return FilesScelti->topLevelItemCount() != before;
  }
  QStringList files;
  for (const QUrl& url : data.urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  // Web addresses and other non-local URLs don't count. One local file is enough for true, even if
  // DropShellFiles then passes it over for its extension.
  if (files.isEmpty()) return false;
  DropShellFiles(files);
  return true;
}

void TFgallery::dragEnterEvent(QDragEnterEvent* event) {
  // Accepts anything with URLs wherever it enters, because Qt sends no move or drop events to a
  // widget that refused the enter. The position is judged in dragMoveEvent and again at the drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFgallery::dragMoveEvent(QDragMoveEvent* event) {
  // Applies the same rule as DropPictures, so the cursor already shows that entries of the folder
  // list can't be dropped outside the chosen list.
  const bool fromList = draggedFrom(event->source(), QoFileListView1);
  if (fromList && !FilesScelti->rect().contains(FilesScelti->mapFrom(this, event->position().toPoint())))
    event->ignore();
  else if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void TFgallery::dropEvent(QDropEvent* event) {
  if (DropPictures(event->source(), *event->mimeData(), event->position().toPoint())) event->acceptProposedAction();
}

// --- the background ------------------------------------------------------------------------------

void TFgallery::BVisImmagineClick() {
  ImageRequest request;
  request.Mode = 0;
  // Only a registered picture is offered as the current choice; one still waiting for "Crea" is
  // not preselected.
  request.Preselected = background_.IsRegistered() ? background_.get() : nullptr;
  ImageChoice choice = ChooseImageWith(host_.Properties, request, this);
  // Cancelling leaves the earlier background and the box as they were.
  if (!choice.Ok || !choice.Chosen) return;
  // A new picture is handed over with its ownership and stays with the dialog until BOkClick
  // registers it. One that already exists elsewhere is only borrowed.
  if (choice.Fresh)
    background_.SetOwned(std::move(choice.Fresh));
  else
    background_.SetBorrowed(choice.Chosen);
  UpdatingScope updating(*this);
  CBsfondo->setChecked(true);
}

void TFgallery::BcoloreSfondoClick() { PickShapeColor(host_.Properties, SColSfondo2, this); }

// --- making the album ----------------------------------------------------------------------------

void TFgallery::flashChosenList() {
  // The normal palettes are copied first, because each flash puts them back and the last step must
  // leave the controls as they were.
  const QPalette listPalette = FilesScelti->palette();
  const QPalette labelPalette = Label2->palette();
  QPalette red = listPalette;
  red.setColor(QPalette::Base, Qt::red);
  QPalette redLabel = labelPalette;
  redLabel.setColor(QPalette::WindowText, Qt::red);
  Label2->setAutoFillBackground(false);
  // Three flashes of two waits each: at 300 ms a wait, 1800 ms in all. Messages are handled during
  // the waits, and BOkClick keeps "Crea" disabled meanwhile so that a second click can't start
  // another round.
  for (int i = 0; i < 3; ++i) {
    FilesScelti->setPalette(red);
    Label2->setPalette(redLabel);
    waitProcessingMessages(FlashMilliseconds);
    FilesScelti->setPalette(listPalette);
    Label2->setPalette(labelPalette);
    waitProcessingMessages(FlashMilliseconds);
  }
}

// Checks everything before touching the document: files first, then the page, then the background
// is registered and the album made. Each refusal enables "Crea" again and leaves the dialog open.
void TFgallery::BOkClick() {
  if (running_) return;
  BOk->setEnabled(false);
  SaveSettings();
  // Comes before the registration below, so that a picture the user has unticked doesn't get into
  // the document.
  if (!CBsfondo->isChecked()) background_.Reset();

  QStringList files = ChosenFiles();
  // With no picture chosen, the current entry of the folder list is used instead, so an album of
  // one picture needs no "Aggiungi >>".
  if (files.isEmpty()) {
    const int item = QoFileListView1->ItemIndex();
    const QString path = item >= 0 ? QoFileListView1->ItemFilePath(item) : QString();
    if (!path.isEmpty()) files << path;
  }
  if (files.isEmpty()) {
    // Brings the chosen list into view first; its flashing couldn't be seen from the options tab.
    PageControl1->setCurrentWidget(TSpath);
    MsgWarning(QStringLiteral("Occorre scegliere almeno un file"));
    flashChosenList();
    BOk->setEnabled(true);
    return;
  }
  // The album starts in the page the editor shows; without one there is
  // nowhere to start it.
  const int page = host_.ShownPage ? host_.ShownPage() : -1;
  if (page < 0 || !host_.Properties.Document) {
    MsgWarning(QStringLiteral("Mostra nell'editor la pagina in cui cominciare l'album, poi riprova."));
    BOk->setEnabled(true);
    return;
  }
  // Must come after the checks, so that a refused run adds no picture to the document, and before
  // generate, whose call to Settings reads the index of a registered picture only.
  if (background_ && !background_.IsRegistered()) background_.Register();

  generate(files);
  cancel_ = false;
  BOk->setEnabled(true);
  // The dialog closes with 1 after an interrupted run too; 2 comes from "Annulla" with no run in
  // progress.
  done(1);
}

// Makes the album and reports on it. The caller guarantees a document and a shown page. An
// exception from the generator passes on to the caller after the editor and progress bar have been
// put back.
void TFgallery::generate(const QStringList& files) {
  TAEHset& document = *host_.Properties.Document;
  // Read before ShowPage(-1) below, after which the editor shows no page and the starting point
  // would be lost.
  const int page = host_.ShownPage();
  // The run lets window messages through: the dialog's commands wait for it
  // (a second "Crea", files added or taken away, another background), all
  // but "Annulla", which stops it.
  LongRunGuard run(running_, this, BAnnulla);
  // If the guard didn't start, the function leaves before the editor or progress bar is touched.
  // The guard was given running_, which BOkClick and BAnnullaClick read to know that a run is on.
  if (!run.Started()) return;
  // Allows two steps a picture: 5 files give a range of 0 to 10, and each progress call adds 1.
  // QProgressBar ignores a value beyond its range, so extra calls do no harm.
  ProgressBar1->setRange(0, static_cast<int>(files.size()) * 2);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  cancel_ = false;
  // Showing no page makes the editor store its page into the document, so the generator works on
  // the text as last edited.
  if (host_.ShowPage) host_.ShowPage(-1);

  // The title as the pages will carry it, shown back in its box.
  std::string title = TypographicText(DocumentBytes(&document, Etitle->text()));
  Etitle->setText(DocumentText(&document, title));
  // Settings reads the title from its box again; the line below replaces it with the bytes
  // computed above, so the pages don't depend on a conversion to text and back.
  GallerySettings settings = Settings();
  settings.Title = title;

  // Used on both ways out, the normal one and the exception, so the editor returns to the starting
  // page and the progress bar disappears either way.
  auto restore = [&] {
    if (host_.ShowPage) host_.ShowPage(page);
    ProgressBar1->hide();
  };
  // The pictures that could not be read, that once scaled would be too
  // large to make, or whose files are no longer there (moved or deleted
  // since they were chosen): their detail pages are made without the
  // picture and the index leaves them out, which the author is told.
  QStringList unreadable, tooLarge, missing;
  try {
    // Pump comes before cancel_ is read, so a click on "Annulla" handled in this step already
    // counts. Returning false asks the generator to stop.
    const GalleryResult result = MakeGallery(document, page, files, settings, [this, &run](int, int) {
      ProgressBar1->setValue(ProgressBar1->value() + 1);
      run.Pump();
      return !cancel_;
    });
    if (result.Cancelled) {
      MsgInfo(QStringLiteral("Interrotto dall'utente"));
    } else {
      for (const GalleryPicture& picture : result.Pictures) {
        if (picture.Large && picture.Thumbnail) continue;
        // The order of the tests matters. A missing file has no readable size, so without the
        // first test it would be reported as damaged. What is neither missing nor too large counts
        // as unreadable.
        QStringList& list = !QFileInfo::exists(picture.Source)              ? missing
                            : tooLargeOnceScaled(picture.Source, settings) ? tooLarge
                                                                           : unreadable;
        list << QDir::toNativeSeparators(picture.Source);
      }
    }
    // Also reached after an interruption, so the document is marked as modified then too.
    aeh::SetModified(document, true);
  } catch (...) {
    restore();
    throw;
  }
  // Done before the warning, so the page is back in the editor while the message is open.
  restore();
  QStringList told;
  if (!unreadable.isEmpty())
    told << (unreadable.size() == 1 ? QStringLiteral("Immagine non leggibile (file danneggiato, vuoto o di un "
                                                     "altro formato), la sua pagina è senza immagine:\n")
                                    : QStringLiteral("Immagini non leggibili (file danneggiati, vuoti o di un "
                                                     "altro formato), le loro pagine sono senza immagine:\n")) +
                unreadable.join(QLatin1Char('\n'));
  if (!tooLarge.isEmpty())
    told << (tooLarge.size() == 1 ? QStringLiteral("Immagine troppo grande una volta ridimensionata alla larghezza "
                                                   "scelta (un JPEG ha al massimo 65500 pixel per lato), la sua "
                                                   "pagina è senza immagine:\n")
                                  : QStringLiteral("Immagini troppo grandi una volta ridimensionate alla larghezza "
                                                   "scelta (un JPEG ha al massimo 65500 pixel per lato), le loro "
                                                   "pagine sono senza immagine:\n")) +
                tooLarge.join(QLatin1Char('\n'));
  if (!missing.isEmpty())
    told << (missing.size() == 1 ? QStringLiteral("Immagine non trovata (il file è stato spostato o cancellato), la "
                                                  "sua pagina è senza immagine:\n")
                                 : QStringLiteral("Immagini non trovate (i file sono stati spostati o cancellati), le "
                                                  "loro pagine sono senza immagine:\n")) +
                missing.join(QLatin1Char('\n'));
  // Up to three parts, one for each cause, go into a single message with a blank line between
  // them. After an interruption the lists are empty, so no second message follows.
  if (!told.isEmpty()) MsgWarning(told.join(QStringLiteral("\n\n")));
}

void TFgallery::BAnnullaClick() {
  // During a run the dialog must stay open, because generate is still using its controls. The
  // click only raises the flag; the next progress call sees it, and BOkClick closes the dialog
  // once generate returns.
  if (running_) {
    cancel_ = true;
    return;
  }
  done(2);
}

// Escape and the window's close button arrive here in a Qt dialog. Sending them through
// BAnnullaClick makes them stop a run instead of closing the window in the middle of it.
void TFgallery::reject() { BAnnullaClick(); }

void TFgallery::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Without a help function F1 isn't consumed and goes on to the base class.
  if (key == Qt::Key_F1 && host_.Properties.ShowHelp) {
    host_.Properties.ShowHelp(this);
    return;
  }
  // F3 and F5 read the folder typed in Edir, but only with the "Path" tab in front.
  if ((key == Qt::Key_F3 || key == Qt::Key_F5) && PageControl1->currentWidget() == TSpath) {
    BCercaClick();
    return;
  }
  // Acts only while the chosen list has the focus, so Delete elsewhere in the dialog removes no
  // picture.
  if (key == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && FilesScelti->hasFocus()) {
    BcancFilClick();
    return;
  }
  PropertyForm::keyPressEvent(event);
}
