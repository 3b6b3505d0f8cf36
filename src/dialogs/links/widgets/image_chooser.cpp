/*
 * Lets an author pick pictures for an open hypertext, either from its own album, from the disk and
 * from another hypertext, or from the clipboard or a plug-in's file. In the larger dialog a
 * preview method runs whenever the highlighted entry changes: it loads the picture, converts kinds
 * a browser does not take into a temporary GIF or JPG, and decides whether OK is enabled. OK then
 * turns the previewed entry into image objects, which the dialog owns until the caller takes them
 * over. The clipboard dialog follows the same path for a single picture, converting again after
 * each change of format, quality or transparency. Both keep at most one temporary converted file,
 * replace it before a new conversion, and use a busy flag to stop a preview or conversion from
 * starting inside another.
 */
#include "dialogs/links/widgets/image_chooser.h"

#include "dialogs/links/widgets/find_file_dialog.h"
#include "dialogs/links/widgets/link_target_helpers.h"
#include "document/document_access.h"
#include "document/album_object_values.h"
#include "document/document_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "document/widgets/object_list_view.h"
#include "document/widgets/picture_display.h"
#include "foundation/absorbed_failure.h"
#include "foundation/color_reduction.h"
#include "foundation/graphic.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/picture_saving.h"
#include "foundation/program_clipboard.h"
#include "foundation/scoped_override.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/form_layout.h"
#include "foundation/widgets/image_control.h"
#include "foundation/widgets/property_form.h"
#include "foundation/widgets/property_rows.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/wait_cursor.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

// Decides by the name alone, not the content, whether PreviewDiskFile takes a file as it is or
// converts it first. The suffix is what follows the last dot, in lower case: "logo.PNG" gives
// "png" and passes, "scan.bmp" does not, and a name without a dot has an empty suffix and fails
// too.
bool IsWebImageExt(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  return suffix == QLatin1String("gif") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
         suffix == QLatin1String("png") || suffix == QLatin1String("wmf");
}

namespace {

// The disk list's pictures: every kind the chooser takes ("Sfoglia..." too).
constexpr const char* DiskPictureMask = "*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.wmf;";

// Tells whether a picture has pixels a GIF would have to make transparent. GIF knows no half
// transparency, so the cut is at 128: an alpha of 127 counts as transparent, 128 as opaque.
// gifKeepingAlpha uses the same limit, and the two must stay equal, or a picture sent there could
// end with no transparent pixel at all.
bool hasTransparentPixels(const QImage& image) {
  if (!image.hasAlphaChannel()) return false;
  // Reading a scan line as QRgb needs 32 bits per pixel in this layout; an image of another
  // format, such as a palette one, would be misread.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(row[x]) < 128) return true;
  }
  return false;
}

// A GIF whose transparent index stands for the source's transparent pixels:
// a free palette slot, or the least used colour, whose pixels take their
// nearest other colour.
std::optional<GifImage> gifKeepingAlpha(const QImage& source) {
  // Quantizing gives a palette made from the picture's own colours; the web palette is the
  // fallback when that yields nothing. If both fail there is no GIF, and ConvertPicture reports
  // it.
  std::optional<IndexedImage> indexed = reduceColors(source, static_cast<int>(ColorReduction::Quantize));
  if (!indexed) indexed = reduceColors(source, static_cast<int>(ColorReduction::WebPalette));
  if (!indexed) return std::nullopt;
  // The first index after the palette. With 200 colours the used indices are 0 to 199 and 200
  // becomes the transparent one; with 256 there is no free index left, since an index is one byte.
  int transparentIndex = static_cast<int>(indexed->palette.size());
  if (transparentIndex < 256) {
    // The colour of the added slot is arbitrary as far as transparency goes; the entry has to
    // exist so that index and palette agree.
    indexed->palette.push_back(qRgb(255, 255, 255));
  } else {
    // A full palette has to give up one colour. Uses are counted per index, and of several equally
    // rare colours the first is taken, as min_element returns the earliest minimum.
    std::vector<std::int64_t> uses(256, 0);
    for (std::uint8_t i : indexed->indices) ++uses[i];
    transparentIndex = static_cast<int>(std::min_element(uses.begin(), uses.end()) - uses.begin());
    const QRgb gone = indexed->palette[static_cast<size_t>(transparentIndex)];
    // The starting value must differ from the index given up, so it is 1 when that index is 0 and
    // 0 otherwise.
    int nearest = transparentIndex == 0 ? 1 : 0;
    int best = std::numeric_limits<int>::max();
    for (int i = 0; i < 256; ++i) {
      if (i == transparentIndex) continue;
      const QRgb c = indexed->palette[static_cast<size_t>(i)];
      // Squared distance in RGB. Its largest value is 3 * 255 * 255 = 195075, which fits an int,
      // and no square root is needed just to compare.
      const int d = (qRed(c) - qRed(gone)) * (qRed(c) - qRed(gone)) +
                    (qGreen(c) - qGreen(gone)) * (qGreen(c) - qGreen(gone)) +
                    (qBlue(c) - qBlue(gone)) * (qBlue(c) - qBlue(gone));
      if (d < best) best = d, nearest = i;
    }
    // Pixels of the colour given up move to its nearest neighbour before the transparent pixels
    // are marked below. In the opposite order the freshly marked pixels would be moved as well and
    // the transparency would be lost.
    for (std::uint8_t& i : indexed->indices)
      if (i == transparentIndex) i = static_cast<std::uint8_t>(nearest);
  }
  // The indices are stored row after row without padding, so the pixel at x, y is number y * width
  // + x: in a picture 10 wide, x = 3 and y = 2 is index 23. This relies on the reduced picture
  // having the same size as the source.
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(row[x]) < 128) indexed->indices[static_cast<size_t>(y) * argb.width() + x] = static_cast<std::uint8_t>(transparentIndex);
  }
  GifImage gif = gifFromIndexed(std::move(*indexed));
  GifFrame& first = gif.frames.front();
  // The graphic control block is optional in a GIF, and it is where the transparent index is kept,
  // so one is made when the frame has none.
  if (!first.control) first.control = GifGraphicControl{};
  first.control->transparent = true;
  first.control->transparentIndex = transparentIndex;
  // Rendered last, once the indices and the control block are final.
  gif.renderFrame(first);
  return gif;
}

// Bare digits without separators or a unit, for example 120000.
QString sizeText(qint64 bytes) { return QString::number(bytes); }

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

QToolButton* toolButton(const QString& caption, const QString& hint, const char* name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(caption);
  b->setToolTip(hint);
  b->setObjectName(QLatin1String(name));
  return b;
}

// Hands the widget back with its own type, so that creating, naming and assigning to a member fit
// in one expression.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// The scroll area takes ownership of the view, which is why the picture views are created without
// a parent. The area does not resize its view unless setStretch turns that on, so code that shows
// a picture must set the view's size itself.
QScrollArea* scrolled(QWidget* view, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setWidget(view);
  area->setMinimumSize(160, 120);
  area->setAlignment(Qt::AlignCenter);
  return area;
}

// A picture as the dialogs show it: nothing when the file cannot be read.
bool loadPicture(TImage* view, const QString& file) {
  TPicture picture;
  // An empty name, a failed load and a loaded but empty picture are treated alike: the view is
  // cleared, so the previous picture does not stay on show as if it were this one.
  if (file.isEmpty() || !picture.loadFromFile(file) || picture.empty()) {
    view->clearPicture();
    return false;
  }
  view->setPicture(picture);
  // The view sits in a scroll area that leaves its size alone; without this it would keep the size
  // of the picture shown before.
  view->resize(view->sizeHint());
  return true;
}

// False for whatever is not a GIF. The GIF data is checked before use, so a picture marked as GIF
// without decoded frames also gives false.
bool firstFrameTransparent(const TPicture& picture) {
  return picture.isGif() && picture.graphic()->gif() && picture.graphic()->gif()->firstFrameTransparent();
}

} // namespace

// Writes the source to the target as GIF or JPG; transparency is ignored for JPG. A non-GIF source
// with transparent pixels goes through gifKeepingAlpha, which maps exactly those pixels. Other
// GIFs are saved first and given their transparency in a second step. A false return can leave a
// file at the target, so the callers remove it, and the error text may stay empty, so they test it
// before showing a message.
bool ConvertPicture(const TGraphic& source, bool asGif, int quality, bool transparent, const QString& target,
                    QString* error) {
  QString out;
  if (asGif && transparent && source.kind() != GraphicKind::Gif && hasTransparentPixels(source.image())) {
    std::optional<GifImage> gif = gifKeepingAlpha(source.image());
    if (!gif) {
      if (error) *error = QStringLiteral("the picture cannot be converted to GIF");
      return false;
    }
    return TGraphic::fromGif(std::move(*gif)).saveToFile(target, error);
  }
  if (!SaveGraphicAs(source, nullptr, asGif, out, quality, target, 0, false, error)) return false;
  if (asGif && transparent) {
    // SetGifTransparency works on a loaded graphic and writes the result to a path, so the file
    // just saved is read back and then overwritten in place.
    std::optional<TGraphic> written = TGraphic::loadFromFile(target, error);
    if (!written || !SetGifTransparency(*written, target, true)) return false;
  }
  return true;
}

// --- TFimmagini --------------------------------------------------------------------------------------

TFimmagini::TFimmagini(TAEHset* document, QWidget* parent) : QDialog(parent), document_(document) {
  setObjectName(QStringLiteral("Fimmagini"));
  setWindowTitle(QStringLiteral("Inserisci immagine:"));

  PageControl1 = named(new QTabWidget(this), "PageControl1");

  // The three build methods create the sheets and the search fields. They must run before addTab
  // takes the sheets and before the loop over the fields further down.
  buildAlbumSheet();
  buildDiskSheet();
  buildOtherSheet();
  PageControl1->addTab(TSalbum, QStringLiteral("Dall'album interno"));
  PageControl1->addTab(TSdisco, QStringLiteral("Da disco"));
  PageControl1->addTab(TSaltri, QStringLiteral("Da altri ipertesti"));

  BOk = button(QStringLiteral("&Ok"), "BOk", this);
  BOk->setDefault(true);
  BAnnulla = button(QStringLiteral("A&nnulla"), "BAnnulla", this);
  CBstretch = named(new QCheckBox(QStringLiteral("Stretch"), this), "CBstretch");
  CBstretch->hide();
  RBnorm = named(new QRadioButton(QStringLiteral("Normale"), this), "RBnorm");
  RBfloat = named(new QRadioButton(QStringLiteral("libera - flottante"), this), "RBfloat");
  RBnorm->setChecked(true);
  RBnorm->hide();
  RBfloat->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(CBstretch);
  bottom->addStretch();
  bottom->addWidget(BOk);
  bottom->addWidget(BAnnulla);
  layout->addLayout(bottom);
  for (QLineEdit* field : {Edit1, EditFileF, EditFileAI, EditAI}) KeepFieldWidth(field);
  resize(780, 560);
  SetFormMinimumSize(this, QSize(450, 390));
  // Comes after the default size and the minimum size are set, so that a stored placement has the
  // last word.
  RestoreFormPlacement(this, QStringLiteral("Fimmagini"), true);

  findClipartFolder();
  // The list's callbacks are assigned later, in connectControls, so setting the folder here does
  // not start a preview while the dialog is still being built.
  if (const QString last = ReadOption(QStringLiteral("lastpathimg")); !last.isEmpty())
    FileListF->SetDirectory(last);
  connectControls();
  connectPluginButtons();
  PassSheetKeysPastLists(this);
}

// "Dall'album interno": the list and its search on the left, the picture
// and its tools on the right; the search's caption sits over its field.
void TFimmagini::buildAlbumSheet() {
  // The list is linked to the open document itself, so an object selected here belongs to the
  // album already and TakeFromAlbum passes it on without copying.
  TSalbum = named(new QWidget, "TSalbum");
  AEHListViewImg = named(new TAEHListView(TSalbum), "AEHListViewImg");
  AEHListViewImg->SetObjects(TOggettiHel::immagine);
  AEHListViewImg->SetLinkedAEHset(document_);
  // Room for a picture's name: a column as wide as "Titolo" showed "sfo...".
  AEHListViewImg->header()->resizeSection(TAEHListView::ColTitle, 170);
  Label1 = new QLabel(QStringLiteral("Cerca immagine con titolo:"), TSalbum);
  Edit1 = named(new QLineEdit(TSalbum), "Edit1");
  BCerca = button(QStringLiteral("Cerca"), "BCerca", TSalbum);
  BPluginImg2 = button(QStringLiteral("Plugin"), "BPluginImg2", TSalbum);
  BPluginImg2->setToolTip(QStringLiteral("Inserisci immagine creata con plugin..."));
  LabelNum = named(new QLabel(TSalbum), "LabelNum");
  CBtransI = named(new QCheckBox(QStringLiteral("Trasparente"), TSalbum), "CBtransI");
  DisplayImg = named(new TAEHpictureDisplay, "DisplayImg");
  auto* grid = new QGridLayout(TSalbum);
  grid->addWidget(AEHListViewImg, 0, 0);
  grid->addWidget(scrolled(DisplayImg, TSalbum), 0, 1);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(LabelNum, 1, 1);
  auto* search = new QHBoxLayout;
  search->addWidget(Edit1, 1);
  search->addWidget(BCerca);
  grid->addLayout(search, 2, 0);
  auto* tools = new QHBoxLayout;
  tools->addWidget(CBtransI);
  tools->addStretch(1);
  tools->addWidget(BPluginImg2);
  grid->addLayout(tools, 2, 1);
  // Spare width is shared 3 to 2 between the list and the picture, while row 0 takes the spare
  // height.
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  grid->setRowStretch(0, 1);
}

// "Da disco": the folder's pictures, a preview and how a picture is imported.
void TFimmagini::buildDiskSheet() {
  // The combo box and the list are linked so that they follow the same folder. More than one file
  // can be selected here in every mode; PreviewDiskFile and TakeFromDisk both treat two or more as
  // a case of their own.
  TSdisco = named(new QWidget, "TSdisco");
  FileComboF = named(new TQoFileComboBox(TSdisco), "FileComboF");
  FileListF = named(new TQoFileListView(TSdisco), "FileListF");
  FileListF->SetMask(QLatin1String(DiskPictureMask));
  FileListF->SetMultiSelect(true);
  FileListF->SetFileSortType(fsType);
  FileListF->SetViewStyle(vsReport);
  FileComboF->SetLinkedFileList(FileListF);
  SpeedButton1 = toolButton(QStringLiteral("Icone grandi"), QStringLiteral("Icone grandi"), "SpeedButton1", TSdisco);
  SpeedButton2 = toolButton(QStringLiteral("Icone piccole"), QStringLiteral("Icone piccole"), "SpeedButton2", TSdisco);
  SpeedButton3 = toolButton(QStringLiteral("Lista"), QStringLiteral("Lista"), "SpeedButton3", TSdisco);
  SpeedButton5 = toolButton(QStringLiteral("Su"), QStringLiteral("Directory precedente"), "SpeedButton5", TSdisco);
  Label7 = new QLabel(QStringLiteral("Cerca immagine:"), TSdisco);
  EditFileF = named(new QLineEdit(TSdisco), "EditFileF");
  BCercaF = button(QStringLiteral("Cerca"), "BCercaF", TSdisco);
  BClipart = button(QStringLiteral("Clipart"), "BClipart", TSdisco);
  BClipart->setToolTip(QStringLiteral("Clipart"));
  BPluginImg = button(QStringLiteral("Plugin"), "BPluginImg", TSdisco);
  BbrowseImage = button(QStringLiteral("Sfoglia..."), "BbrowseImage", TSdisco);
  BtrovaImg = button(QStringLiteral("..."), "BtrovaImg", TSdisco);
  BtrovaImg->setToolTip(QStringLiteral("Trova file..."));
  CBtrans = named(new QCheckBox(QStringLiteral("Trasparente"), TSdisco), "CBtrans");
  AImageF = named(new TImage, "AImageF");
  // The panel has to exist before layoutDiskSheet places it, and the menu reads the mask set on
  // the list above to know which entry to check.
  buildImportPanel();
  buildFileTypesMenu();
  layoutDiskSheet();
}

// How a picture of the disk is imported: its format and quality, before and after.
void TFimmagini::buildImportPanel() {
  // The two format buttons exclude each other because they share this panel as parent. Their
  // starting state is set before connectControls, so no conversion is triggered by it.
  PanelImportImg = named(new QWidget(TSdisco), "PanelImportImg");
  RBgif = named(new QRadioButton(QStringLiteral("GIF"), PanelImportImg), "RBgif");
  RBjpg = named(new QRadioButton(QStringLiteral("JPG"), PanelImportImg), "RBjpg");
  RBgif->setChecked(true);
  Equalita = named(new TQoSpinEdit(PanelImportImg), "Equalita");
  Equalita->SetMinValue(0);
  Equalita->SetMaxValue(100);
  Equalita->SetValue(25);
  LabelSrcSize = named(new QLabel(PanelImportImg), "LabelSrcSize");
  LabelSize = named(new QLabel(PanelImportImg), "LabelSize");
  AImageImpF = named(new TImage, "AImageImpF");
  auto* grid = new QGridLayout(PanelImportImg);
  grid->setContentsMargins(0, 0, 0, 0);
  PropertyRows rows(grid, PanelImportImg);
  rows.Field(QStringLiteral("Importa come:"), RBgif).Put(RBjpg).Field(QStringLiteral("Qualità:"), Equalita).Next();
  rows.Field(QStringLiteral("Da:"), LabelSrcSize, 2).Field(QStringLiteral("A:"), LabelSize).Next();
  rows.Put(scrolled(AImageImpF, PanelImportImg), 5).Next();
  // The panel's visibility doubles as a flag: while it is visible, PreviewDiskFile and
  // TakeFromDisk take the converted copy as the picture in use, otherwise the file itself.
  PanelImportImg->hide();
}

// The file list's menu of the kinds of file shown.
void TFimmagini::buildFileTypesMenu() {
  PopupFileTypes = new QMenu(FileListF);
  for (const char* mask : {"*.*", DiskPictureMask, "*.gif", "*.jpg", "*.jpeg", "*.png", "*.wmf"}) {
    QAction* item = PopupFileTypes->addAction(QLatin1String(mask));
    item->setCheckable(true);
    // The entry whose text equals the list's present mask starts checked; FileTypeClick keeps the
    // mark in step afterwards.
    item->setChecked(FileListF->Mask() == QLatin1String(mask));
  }
  // Without this policy Qt does not emit customContextMenuRequested and the menu would not open.
  FileListF->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FileListF, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupFileTypes->popup(FileListF->mapToGlobal(at)); });
  connect(PopupFileTypes, &QMenu::triggered, this, [this](QAction* item) { FileTypeClick(item); });
}

// The search under the list, its caption over its field; the other
// sources of pictures under the preview.
void TFimmagini::layoutDiskSheet() {
  auto* grid = new QGridLayout(TSdisco);
  auto* top = new QHBoxLayout;
  top->addWidget(FileComboF, 1);
  for (QToolButton* b : {SpeedButton5, SpeedButton1, SpeedButton2, SpeedButton3}) top->addWidget(b);
  grid->addLayout(top, 0, 0, 1, 2);
  grid->addWidget(FileListF, 1, 0);
  auto* right = new QVBoxLayout;
  right->addWidget(scrolled(AImageF, TSdisco), 1);
  right->addWidget(CBtrans);
  right->addWidget(PanelImportImg, 1);
  grid->addLayout(right, 1, 1);
  grid->addWidget(Label7, 2, 0);
  auto* search = new QHBoxLayout;
  search->addWidget(EditFileF, 1);
  search->addWidget(BCercaF);
  search->addWidget(BtrovaImg);
  grid->addLayout(search, 3, 0);
  auto* sources = new QHBoxLayout;
  sources->addWidget(BbrowseImage);
  sources->addWidget(BClipart);
  sources->addWidget(BPluginImg);
  grid->addLayout(sources, 3, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  grid->setRowStretch(1, 1);
}

// "Da altri ipertesti": another hypertext's file, then its pictures.
void TFimmagini::buildOtherSheet() {
  // Works in two stages: picking a hypertext file in the upper list loads it into AEHsetAI, and
  // the lower panel then lists the images found there.
  TSaltri = named(new QWidget, "TSaltri");
  FileComboAI = named(new TQoFileComboBox(TSaltri), "FileComboAI");
  FileListAI = named(new TQoFileListView(TSaltri), "FileListAI");
  FileListAI->SetMask(QStringLiteral("*.aeh;"));
  FileListAI->SetReadOnly(true);
  FileListAI->SetViewStyle(vsReport);
  FileComboAI->SetLinkedFileList(FileListAI);
  BFileGoBack = toolButton(QStringLiteral("Su"), QStringLiteral("Directory precedente"), "BFileGoBack", TSaltri);
  Label6 = new QLabel(QStringLiteral("Cerca ipertesto:"), TSaltri);
  EditFileAI = named(new QLineEdit(TSaltri), "EditFileAI");
  CercaFileAI = button(QStringLiteral("Cerca"), "CercaFileAI", TSaltri);
  BTrovaFile = button(QStringLiteral("..."), "BTrovaFile", TSaltri);
  BTrovaFile->setToolTip(QStringLiteral("Trova file..."));
  PanelImmaginiAI = named(new QWidget(TSaltri), "PanelImmaginiAI");
  // A second document, private to the dialog. PreviewOtherDocument refills it for each hypertext
  // picked, and the list below stays linked to it throughout.
  AEHsetAI = aeh::MakeDocument();
  AEHListViewAI = named(new TAEHListView(PanelImmaginiAI), "AEHListViewAI");
  AEHListViewAI->SetObjects(TOggettiHel::immagine);
  AEHListViewAI->SetReadOnly(true);
  AEHListViewAI->header()->resizeSection(TAEHListView::ColTitle, 170);
  AEHListViewAI->SetLinkedAEHset(AEHsetAI.get());
  Label5 = new QLabel(QStringLiteral("Cerca immagine per titolo:"), PanelImmaginiAI);
  EditAI = named(new QLineEdit(PanelImmaginiAI), "EditAI");
  BCercaAI = button(QStringLiteral("Cerca"), "BCercaAI", PanelImmaginiAI);
  DisplayAI = named(new TAEHpictureDisplay, "DisplayAI");
  {
    auto* grid = new QGridLayout(PanelImmaginiAI);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(AEHListViewAI, 0, 0, 1, 3);
    grid->addWidget(scrolled(DisplayAI, PanelImmaginiAI), 0, 3);
    grid->addWidget(Label5, 1, 0);
    grid->addWidget(EditAI, 1, 1);
    grid->addWidget(BCercaAI, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* box = new QVBoxLayout(TSaltri);
    auto* top = new QHBoxLayout;
    top->addWidget(FileComboAI, 1);
    top->addWidget(BFileGoBack);
    box->addLayout(top);
    box->addWidget(FileListAI, 1);
    auto* search = new QHBoxLayout;
    search->addWidget(Label6);
    search->addWidget(EditFileAI, 1);
    search->addWidget(CercaFileAI);
    search->addWidget(BTrovaFile);
    box->addLayout(search);
    box->addWidget(PanelImmaginiAI, 1);
  }
  // Stays hidden until PreviewOtherDocument finds a hypertext highlighted.
  PanelImmaginiAI->hide();
}

// The clip-art folder beside the program, else four levels up from it,
// else where clip art an author downloaded is unpacked: the user's data
// folder, then the system's.
void TFimmagini::findClipartFolder() {
  // The first candidate that is an existing folder wins and is also offered as an extra folder in
  // the list and its combo box. If there is none, clipartFolder_ stays empty, and the Clipart
  // button offers a download instead.
  const QString program = QCoreApplication::applicationDirPath();
  QStringList candidates{QDir(program).filePath(QStringLiteral("Clipart")),
                         QDir(PathFourLevelsUp(program + QLatin1Char('/'))).filePath(QStringLiteral("Clipart"))};
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    candidates << QDir(data).filePath(QStringLiteral("quillory/Clipart"));
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isDir()) {
      clipartFolder_ = candidate;
      FileListF->SetExtraFolder(candidate);
      FileComboF->SetExtraFolder(candidate);
      break;
    }
  }
}

void TFimmagini::connectControls() {
  // Wraps a handler without parameters, dropping the checked flag that clicked carries.
  auto on = [this](QPushButton* b, void (TFimmagini::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  on(BOk, &TFimmagini::BOkClick);
  on(BAnnulla, &TFimmagini::BAnnullaClick);
  on(BCerca, &TFimmagini::BCercaClick);
  on(BCercaF, &TFimmagini::BCercaFClick);
  on(CercaFileAI, &TFimmagini::CercaFileAIClick);
  on(BtrovaImg, &TFimmagini::BtrovaImgClick);
  on(BTrovaFile, &TFimmagini::BTrovaFileClick);
  on(BCercaAI, &TFimmagini::BCercaAIClick);
  on(BClipart, &TFimmagini::BClipartClick);
  on(BbrowseImage, &TFimmagini::BbrowseImageClick);
  // Connected to clicked, not toggled, so that a setChecked in ShowAlbumImage does not count as
  // the author's choice and change the picture. The same holds for the box of the disk sheet on
  // the next line.
  connect(CBtransI, &QCheckBox::clicked, this, [this] { CBtransIClick(); });
  connect(CBtrans, &QCheckBox::clicked, this, [this] { PreviewDiskFile(); });
  // One button of the pair is enough: choosing JPG unchecks GIF, which emits toggled too.
  connect(RBgif, &QRadioButton::toggled, this, [this] { PreviewDiskFile(); });
  // Waits until the number is finished. Reacting to every digit would write a converted file for
  // each of them.
  connect(Equalita, &QLineEdit::editingFinished, this, [this] { PreviewDiskFile(); });
  connect(CBstretch, &QCheckBox::toggled, this, [this](bool stretch) { setStretch(stretch); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { FileListF->SetViewStyle(vsIcon); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { FileListF->SetViewStyle(vsSmallIcon); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { FileListF->SetViewStyle(vsReport); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { FileListF->GoUp(); });
  connect(BFileGoBack, &QToolButton::clicked, this, [this] { FileListAI->GoUp(); });
  connect(AEHListViewImg, &QTreeWidget::itemSelectionChanged, this, [this] { ShowAlbumImage(); });
  connect(AEHListViewImg, &QTreeWidget::itemClicked, this, [this] { ShowAlbumImage(); });
  // A double-click counts as OK, but just when the entry under it can be taken, which the preview
  // has decided by enabling the button.
  connect(AEHListViewImg, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (BOk->isEnabled()) BOkClick();
  });
  connect(AEHListViewAI, &QTreeWidget::itemSelectionChanged, this, [this] { ShowOtherImage(); });
  connect(AEHListViewAI, &QTreeWidget::itemClicked, this, [this] { ShowOtherImage(); });
  connect(AEHListViewAI, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (BOk->isEnabled()) BOkClick();
  });
  // A click previews too: after a change of tab the entry still highlighted
  // is taken again by clicking it.
  FileListF->OnChange = [this](QObject*) { PreviewDiskFile(); };
  FileListF->OnClick = [this](QObject*) { PreviewDiskFile(); };
  FileListF->OnDirectoryChanged = [this](QObject*) { PreviewDiskFile(); };
  FileListAI->OnChange = [this](QObject*) { PreviewOtherDocument(); };
  FileListAI->OnClick = [this](QObject*) { PreviewOtherDocument(); };
  FileListAI->OnDirectoryChanged = [this](QObject*) { PreviewOtherDocument(); };
  // Enter in a search field searches; it never closes the dialog.
  for (QLineEdit* field : {Edit1, EditFileF, EditFileAI, EditAI})
    link_chooser::onEnter(field, [this, field] { runSearchOf(field); });
}

// The image plug-ins hang on both "Plugin" buttons once the caller set them.
void TFimmagini::connectPluginButtons() {
  for (QPushButton* b : {BPluginImg, BPluginImg2}) {
    connect(b, &QPushButton::clicked, this, [this, b] {
      // The list of plug-ins is read at the click, not when the button is connected, because the
      // caller fills it after the dialog is built.
      if (ImagePlugins.empty()) {
        if (OnFindPlugins) OnFindPlugins();
        return;
      }
      // The menu lives for the length of this call. exec blocks until an entry is chosen or the
      // menu closes, and the entry's action, which captured its index by value, runs within that
      // time.
      QMenu menu;
      for (int i = 0; i < static_cast<int>(ImagePlugins.size()); ++i)
        menu.addAction(ImagePlugins[static_cast<size_t>(i)].Caption, this, [this, i] { RunImagePlugin(i); });
      menu.exec(b->mapToGlobal(QPoint(0, b->height())));
    });
  }
}

TFimmagini::~TFimmagini() {
  // A dialog destroyed without passing through done still has to store its folders and remove its
  // temporary file; closed_ keeps that from happening twice.
  if (!closed_) FormClose();
  WriteOption(QStringLiteral("lastpathimg"), FileListF->Directory());
}

void TFimmagini::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Prepares a new choice according to Mode. 1 leaves the album tab alone; 2 leaves the disk and the
// other hypertexts; 3 leaves the disk and searches for PresetFile at once; other values keep all
// three tabs and open the album if it has pictures, else the disk. Mode 4 also allows several
// pictures to be selected in the album and in another hypertext.
void TFimmagini::FormShow() {
  closed_ = false;
  // Clears the previous result. The caller reads these members after the dialog has closed, so a
  // cancelled showing must not leave the last choice in them.
  Accepted = false;
  ChosenImage = nullptr;
  ChosenImages.clear();
  DisplayImg->ShowPicture(nullptr);
  DisplayAI->ShowPicture(nullptr);
  AImageF->clearPicture();
  AImageImpF->clearPicture();
  // AImageF was just emptied, so the remembered name must go too; otherwise PreviewDiskFile would
  // take the same file for one already loaded and find no picture.
  shownFile_.clear();
  const auto selection = Mode == 4 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  AEHListViewImg->setSelectionMode(selection);
  AEHListViewAI->setSelectionMode(selection);
  BPluginImg->setEnabled(!ImagePlugins.empty() || OnFindPlugins);
  BPluginImg2->setEnabled(!ImagePlugins.empty() || OnFindPlugins);
  const bool hasImages = document_ && aeh::LiveCount(*document_, static_cast<int>(TOggettiHel::immagine)) > 0;
  switch (Mode) {
    case 1:
      ShowSheet(PageControl1, 1, false);
      ShowSheet(PageControl1, 2, false);
      PageControl1->setCurrentIndex(0);
      // setCurrentIndex emits a change just when the index differs, so the list is filled
      // explicitly in case the album was the current tab already. The calls of PageControl1Change
      // in the other modes are there for the same reason.
      FillAlbumList();
      break;
    case 2:
      ShowSheet(PageControl1, 0, false);
      PageControl1->setCurrentIndex(1);
      PageControl1Change();
      break;
    case 3:
      ShowSheet(PageControl1, 0, false);
      ShowSheet(PageControl1, 2, false);
      PageControl1->setCurrentIndex(1);
      // With the sheet marked as visited, a later change of tab does not put the list back in the
      // stored folder, and FormClose stores the folder the preset led to.
      visitedDisk_ = true;
      EditFileF->setText(PresetFile);
      BCercaFClick();
      break;
    default:
      FillAlbumList();
      PageControl1->setCurrentIndex(hasImages ? 0 : 1);
      if (!hasImages) PageControl1Change();
      break;
  }
  RBnorm->hide();
  RBfloat->hide();
  // Brings the window to the front a little after it is shown. The dialog is the timer's context
  // object, so the call is dropped if the dialog is destroyed within the 600 ms.
  QTimer::singleShot(600, this, [this] {
    raise();
    activateWindow();
  });
}

void TFimmagini::FillAlbumList() {
  AEHListViewImg->Reload();
  // References start at 0, and FormClose sets the preset back to -1, so it applies to one showing.
  // The selection has to follow Reload, which puts the objects in the list.
  if (PresetRef >= 0) AEHListViewImg->SelectRef(PresetRef);
  ShowAlbumImage();
  LabelNum->setText(QStringLiteral("N°: ") + QString::number(AEHListViewImg->topLevelItemCount()));
}

// Brings the preview, OK and the transparency box in line with the selected object. With no
// selection, or an object without a picture, the preview is emptied and OK is off.
void TFimmagini::ShowAlbumImage() {
  if (busy_) return;
  TAEHoggetto* image = AEHListViewImg->SelectedObject();
  TAEHpicture* picture = image ? image->GetPicture() : nullptr;
  DisplayImg->ShowPicture(picture);
  if (picture) DisplayImg->resize(DisplayImg->sizeHint());
  BOk->setEnabled(picture != nullptr);
  // CBtransIClick tests this flag, so nothing set on the box until it is cleared again can be
  // taken for a change to the picture.
  busy_ = true;
  const bool gif = picture && picture->isGif();
  CBtransI->setEnabled(gif);
  // A box that cannot apply shows no mark: choosing the image must not take
  // a stale one from it.
  CBtransI->setChecked(gif && firstFrameTransparent(*picture));
  busy_ = false;
}

void TFimmagini::CBtransIClick() {
  if (busy_) return;
  TAEHoggetto* image = AEHListViewImg->SelectedObject();
  TAEHpicture* picture = image ? image->GetPicture() : nullptr;
  // The box applies to GIFs alone; this also covers a selection that has no picture.
  if (!picture || !picture->isGif()) return;
  picture->SetGifTransparent(CBtransI->isChecked());
  // The album's picture is changed at once, for every page that shows it,
  // whether or not the chooser ends with a choice: the hypertext is changed.
  if (document_ && image->Registered()) aeh::SetModified(*document_, true);
  // The display still shows the picture as it was drawn before the change.
  DisplayImg->RefreshPicture();
}

// The name is cleared with the file, so a second call does nothing and TakeFromDisk cannot pick up
// a file that is gone.
void TFimmagini::deleteTempFile() {
  if (tempFile_.isEmpty()) return;
  QFile::remove(tempFile_);
  tempFile_.clear();
}

// Decides what OK would take from the disk list. Two or more files: no preview, OK enabled. No
// file, a .lnk shortcut or an unreadable picture: everything cleared, OK disabled. A kind accepted
// by IsWebImageExt: used as it is. Another readable picture, such as a .bmp: converted to a
// temporary file and shown beside its source. It also runs again when the format, the quality or
// the transparency box changes.
void TFimmagini::PreviewDiskFile() {
  if (busy_ || !document_) return;
  // The calls below can lead back here, for example when a message box lets events through; the
  // nested call then returns at once. The guard restores the flag on each of the early returns
  // too.
  const ScopedOverride<bool> guard(busy_, true);
  AImageImpF->clearPicture();
  // Disabled until the end of the method, where it is known whether the picture in use can be
  // transparent.
  CBtrans->setEnabled(false);
  const std::vector<int> selected = FileListF->SelectedItems();
  // Several files are imported one by one in TakeFromDisk, without conversion settings, so the
  // import panel would have nothing to act on.
  if (selected.size() >= 2) {
    PanelImportImg->hide();
    BOk->setEnabled(true);
    return;
  }
  const int index = FileListF->ItemIndex();
  const QString file = index >= 0 ? FileListF->ItemFilePath(index) : QString();
  const bool link = file.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive);
  bool loaded = false;
  bool newFile = false;
  if (!file.isEmpty() && !link) {
    // A file already on show is not read again. After a change of quality or format for the same
    // .bmp, the conversion starts from the picture still held in AImageF, and the author's tick
    // for transparency survives because newFile stays false.
    if (file != shownFile_) {
      newFile = true;
      loaded = loadPicture(AImageF, file);
      shownFile_ = loaded ? file : QString();
      // A new file: its own transparency is kept unless the author says otherwise.
      if (loaded) CBtrans->setChecked(firstFrameTransparent(AImageF->picture()) ||
                                      (AImageF->picture().graphic() &&
                                       hasTransparentPixels(AImageF->picture().graphic()->image())));
    } else {
      loaded = !AImageF->picture().empty();
    }
  }
  if (!loaded) {
    AImageF->clearPicture();
    shownFile_.clear();
    PanelImportImg->hide();
    // A converted copy of the file highlighted before must not remain available once there is no
    // valid picture.
    deleteTempFile();
    BOk->setEnabled(false);
    return;
  }
  if (IsWebImageExt(file)) {
    PanelImportImg->hide();
    // Removes a copy left from an earlier conversion, so that tempFile_ being empty agrees with
    // the hidden panel.
    deleteTempFile();
    BOk->setEnabled(true);
  } else {
    WaitCursor wait;
    // The old copy goes before a new name is asked for, so changing the settings repeatedly does
    // not pile up files.
    deleteTempFile();
    const bool asGif = RBgif->isChecked();
    // The name is built on the source's: "scan.bmp" becomes "scan.gif" or "scan.jpg" before it is
    // made unique, and "plan.v2.bmp" keeps its inner dot as "plan.v2.gif". An empty result means
    // no name could be had and counts as a failure below.
    const QString target = aeh::UniqueTempFileName(
        *document_, QFileInfo(file).completeBaseName() + (asGif ? QStringLiteral(".gif") : QStringLiteral(".jpg")));
    QString error;
    if (target.isEmpty() ||
        !ConvertPicture(*AImageF->picture().graphic(), asGif, Equalita->Value(), CBtrans->isChecked(), target, &error)) {
      // A failed conversion may have left a file behind. tempFile_ has not been set yet, so
      // deleteTempFile would not find it later.
      QFile::remove(target);
      PanelImportImg->hide();
      BOk->setEnabled(false);
      if (!error.isEmpty()) MsgError(QStringLiteral("Conversione non riuscita: ") + error);
      return;
    }
    tempFile_ = target;
    LabelSrcSize->setText(sizeText(QFileInfo(file).size()));
    LabelSize->setText(sizeText(QFileInfo(target).size()));
    // Shows the file as written, with its reduced colours or JPG losses, not the source picture
    // again.
    loadPicture(AImageImpF, target);
    PanelImportImg->show();
    BOk->setEnabled(true);
  }
  // The picture OK will use: the converted copy while the panel is visible, else the file as
  // loaded. The box and its tick below follow this one.
  const TPicture& shown = PanelImportImg->isVisible() ? AImageImpF->picture() : AImageF->picture();
  CBtrans->setEnabled(shown.isGif() || (PanelImportImg->isVisible() && RBgif->isChecked()));
  // A GIF taken as it is shows its own transparency when it is first shown;
  // after that the box says what the author wants of it.
  if (shown.isGif() && (newFile || PanelImportImg->isVisible())) CBtrans->setChecked(firstFrameTransparent(shown));
  // Quality has a meaning for JPG alone, and just while a conversion is taking place.
  Equalita->setEnabled(PanelImportImg->isVisible() && RBjpg->isChecked());
}

void TFimmagini::PreviewOtherDocument() {
  if (busy_) return;
  const int index = FileListAI->ItemIndex();
  const QString file = index >= 0 ? FileListAI->ItemFilePath(index) : QString();
  if (!file.isEmpty()) EditFileAI->setText(file);
  // All three conditions count: a path is highlighted, it is a file rather than a folder, and its
  // suffix is aeh in upper or lower case.
  const bool hypertext = !file.isEmpty() && QFileInfo(file).isFile() &&
                         QFileInfo(file).suffix().compare(QLatin1String("aeh"), Qt::CaseInsensitive) == 0;
  // The document already loaded is recognised by its file name, so clicking the same entry again
  // does not read it anew or lose the selection in the image list.
  if (hypertext && file != aeh::AEHFileName(*AEHsetAI)) {
    try {
      aeh::SetAEHFileName(*AEHsetAI, file);
    } catch (...) {
      absorbFailure("a hypertext that cannot be read shows no images");
      // Reading may have stopped halfway; the document is emptied so that the list shows nothing
      // rather than a part.
      aeh::Clear(*AEHsetAI);
    }
    AEHListViewAI->Reload();
  } else if (!hypertext) {
    aeh::Clear(*AEHsetAI);
    // With no hypertext highlighted the list is emptied together with the document it shows, so no
    // entry outlives its object.
    AEHListViewAI->clear();
  }
  PanelImmaginiAI->setVisible(hypertext);
  // The selection may have gone with the reload, so the preview and OK are worked out again.
  ShowOtherImage();
}

void TFimmagini::ShowOtherImage() {
  TAEHoggetto* image = AEHListViewAI->SelectedObject();
  TAEHpicture* picture = image ? image->GetPicture() : nullptr;
  DisplayAI->ShowPicture(picture);
  if (picture) DisplayAI->resize(DisplayAI->sizeHint());
  BOk->setEnabled(picture != nullptr);
}

// Records one chosen object. If a new one is passed it wins over the existing one, and fresh_
// keeps it alive. For A, B and C held in turn, ChosenImages is A, B, C and ChosenImage is C.
// Passing neither leaves the result as it was, which callers use when nothing is selected.
void TFimmagini::hold(TAEHoggetto* existing, std::unique_ptr<TAEHoggetto> fresh, bool addToList) {
  // The plain pointer is taken before ownership moves. It stays valid when fresh_ grows, because
  // the vector moves its unique_ptr entries and not the objects they own.
  TAEHoggetto* chosen = fresh ? fresh.get() : existing;
  if (fresh) fresh_.push_back(std::move(fresh));
  if (!chosen) return;
  ChosenImage = chosen;
  if (addToList) ChosenImages.push_back(chosen);
}

// For a caller who wants the object in the document. One the dialog still owns is registered there
// and leaves fresh_; one that came from the album is returned unchanged.
TAEHoggetto* TFimmagini::TakeChosen(TAEHoggetto* chosen) {
  if (std::unique_ptr<TAEHoggetto> own = ReleaseChosen(chosen)) return TAEHoggetto::RegisterInSet(std::move(own));
  return chosen;
}

// Gives ownership to the caller without registering the object. The result is empty for an object
// the dialog does not own, which includes one released before. Objects nobody claims are freed
// together with the dialog.
std::unique_ptr<TAEHoggetto> TFimmagini::ReleaseChosen(TAEHoggetto* chosen) {
  const auto found = std::find_if(fresh_.begin(), fresh_.end(), [chosen](const auto& p) { return p.get() == chosen; });
  if (found == fresh_.end()) return {};
  std::unique_ptr<TAEHoggetto> own = std::move(*found);
  fresh_.erase(found);
  return own;
}

// Album objects are used in place. In mode 4 the transparency box is not applied here, since it
// describes one picture and several may be selected.
void TFimmagini::TakeFromAlbum() {
  if (Mode == 4) {
    std::vector<TAEHoggetto*> selected;
    AEHListViewImg->GetSelectedObjects(selected);
    for (TAEHoggetto* image : selected) hold(image, nullptr, true);
    // Falls back on the list's current object when no selection is reported; if that is null too,
    // hold ignores it.
    if (selected.empty()) hold(AEHListViewImg->SelectedObject(), nullptr, true);
    return;
  }
  TAEHoggetto* image = AEHListViewImg->SelectedObject();
  if (!image) return;
  hold(image, nullptr, true);
  // Only a GIF has a mark the box can tell; other pictures keep theirs.
  if (!CBtransI->isEnabled()) return;
  // Transparency is the one value set here; the other members of PictureValue are left at their
  // defaults.
  PictureValue picture;
  picture.Transparent = CBtransI->isChecked();
  ApplyPicture(*image, picture);
}

void TFimmagini::tellUnreadable(const QStringList& files) {
  MsgError((files.size() == 1 ? QStringLiteral("Immagine non leggibile: ") : QStringLiteral("Immagini non leggibili:\n")) +
           files.join(QLatin1Char('\n')));
}

// Mirrors the cases of PreviewDiskFile: several files are imported directly, a single one goes
// through the converted copy or the file on show. BOkClick does not look at the return value; it
// goes by ChosenImage.
bool TFimmagini::TakeFromDisk() {
  const std::vector<int> selected = FileListF->SelectedItems();
  if (selected.size() >= 2) {
    QStringList unreadable;
    for (int index : selected) {
      const QString file = FileListF->ItemFilePath(index);
      if (file.isEmpty()) continue;
      if (TAEHoggetto* image = aeh::ImportImage(*document_, file))
        hold(image, nullptr, true);
      else
        unreadable << QDir::toNativeSeparators(file);
    }
    // The pictures that could be read are taken; the others are named.
    if (!unreadable.isEmpty()) tellUnreadable(unreadable);
    // True as soon as one picture was taken, even when others were reported as unreadable. The
    // dialog then closes with those it has.
    return ChosenImage != nullptr;
  }
  // The converted copy is preferred, but just while its panel is visible and a copy exists.
  QString file = PanelImportImg->isVisible() && !tempFile_.isEmpty() ? tempFile_ : shownFile_;
  if (file.isEmpty() || AImageF->picture().empty()) return false;
  // A disabled box does not apply to the picture, so a tick still standing in it is ignored.
  const bool transparent = CBtrans->isChecked() && CBtrans->isEnabled();
  // A GIF taken as it is whose transparency the author switched: the album
  // gets a copy with every frame switched; the file on the disk stays as it is.
  QString switched;
  if (file == shownFile_ && CBtrans->isEnabled() && AImageF->picture().isGif() &&
      transparent != firstFrameTransparent(AImageF->picture())) {
    // Reached when the tick and the file disagree. For an opaque GIF with the box ticked,
    // transparent is true and firstFrameTransparent false, so a copy is written; with both equal,
    // the file itself is used.
    switched = aeh::UniqueTempFileName(*document_, QFileInfo(file).fileName());
    // Loaded again from the disk so that SetGifTransparency changes a separate graphic and not the
    // one the preview is showing.
    std::optional<TGraphic> copy = switched.isEmpty() ? std::nullopt : TGraphic::loadFromFile(file);
    if (!copy || !SetGifTransparency(*copy, switched, transparent)) {
      if (!switched.isEmpty()) QFile::remove(switched);
      MsgError(QStringLiteral("Impossibile cambiare la trasparenza di ") + QDir::toNativeSeparators(file));
      return false;
    }
    file = switched;
  }
  // The height is passed before the width. Both come from the picture on show, not from the
  // converted file.
  aeh::FactoryResult made = aeh::MakeImageObject(*document_, file, transparent, AImageF->picture().height(),
                                                 AImageF->picture().width());
  // The switched copy served just to build the object and is removed whether or not that worked.
  // The converted copy in tempFile_ is left to FormClose.
  if (!switched.isEmpty()) QFile::remove(switched);
  // A new object without content is refused, so the album does not gain an empty image; the dialog
  // stays open.
  if (!made || (made.fresh && !made.fresh->HasContent())) return false;
  TAEHoggetto* existing = made.existing;
  hold(existing, std::move(made.fresh), true);
  return true;
}

void TFimmagini::TakeFromOtherDocument() {
  std::vector<TAEHoggetto*> selected;
  if (Mode == 4)
    AEHListViewAI->GetSelectedObjects(selected);
  // Outside mode 4 this is the normal way to the single selected picture; in mode 4 it is the
  // fallback when no selection is reported.
  if (selected.empty() && AEHListViewAI->SelectedObject()) selected.push_back(AEHListViewAI->SelectedObject());
  for (TAEHoggetto* image : selected) {
    // The source objects belong to AEHsetAI, which FormClose empties as soon as the dialog closes.
    // The caller therefore gets an object made for the open document, or one that was there
    // already.
    aeh::FactoryResult copy = aeh::CopyImageObject(*document_, *image);
    TAEHoggetto* existing = copy.existing;
    hold(existing, std::move(copy.fresh), true);
  }
}

QWidget* TFimmagini::focusedSearchField() const {
  // The dialog's own focus child, whether or not the system holds its
  // window active.
  QWidget* focus = focusWidget();
  for (QWidget* field : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(EditFileF),
                         static_cast<QWidget*>(EditFileAI), static_cast<QWidget*>(EditAI)})
    if (focus == field) return field;
  return nullptr;
}

// Each field has the search of its own sheet. A widget that is none of the four starts nothing.
void TFimmagini::runSearchOf(QWidget* field) {
  if (field == Edit1) BCercaClick();
  else if (field == EditFileF) BCercaFClick();
  else if (field == EditFileAI) CercaFileAIClick();
  else if (field == EditAI) BCercaAIClick();
}

void TFimmagini::BOkClick() {
  // Enter in a search field also reaches the default button, which is OK. With the focus in such a
  // field the click is therefore treated as a search, not as a choice.
  if (QWidget* field = focusedSearchField()) {
    runSearchOf(field);
    return;
  }
  if (!document_) return;
  // Starts from nothing, so that a failed take cannot pass off an earlier choice as the new one.
  ChosenImage = nullptr;
  ChosenImages.clear();
  QWidget* tab = PageControl1->currentWidget();
  if (tab == TSalbum)
    TakeFromAlbum();
  else if (tab == TSdisco)
    TakeFromDisk();
  else
    TakeFromOtherDocument();
  // The take methods report failure by leaving this null; the dialog then stays open for another
  // choice.
  if (!ChosenImage) return;
  Accepted = true;
  done(1);
}

// Closes with result 2; a confirmed choice closes with 1, which is what FormClose tests.
void TFimmagini::BAnnullaClick() { done(2); }

void TFimmagini::BbrowseImageClick() {
  QString file;
  if (BrowseHook) {
    file = BrowseHook();
  } else {
    // The file dialog opens in the folder of the hypertext.
    const QString folder = document_ ? QFileInfo(aeh::AEHFileName(*document_)).absolutePath() : QString();
    file = QFileDialog::getOpenFileName(this, QStringLiteral("Apri immagine"), folder,
                                        QStringLiteral("Immagini (*.gif *.jpg *.jpeg *.bmp *.png *.wmf);;Tutti i file (*)"));
  }
  if (file.isEmpty() || !document_) return;
  // The picked file is imported at once, without a preview or conversion settings. If it cannot be
  // read, the dialog stays open.
  TAEHoggetto* image = aeh::ImportImage(*document_, file);
  if (!image) {
    tellUnreadable({QDir::toNativeSeparators(file)});
    return;
  }
  // hold appends to the list, so an earlier entry would otherwise be returned next to this
  // picture.
  ChosenImages.clear();
  hold(image, nullptr, true);
  Accepted = true;
  done(1);
}

void TFimmagini::PageControl1Change() {
  QWidget* tab = PageControl1->currentWidget();
  if (tab == TSalbum) {
    // Filled on the first visit and again if it is empty. A filled list is left alone, which keeps
    // the selection.
    if (AEHListViewImg->topLevelItemCount() == 0) FillAlbumList();
  } else if (tab == TSdisco) {
    // The stored folder is applied on the first visit alone; coming back to the tab keeps the
    // folder the author has moved to.
    if (!visitedDisk_) {
      visitedDisk_ = true;
      FileListF->SetDirectory(ReadOption(QStringLiteral("ImageFromDisk")));
    }
    PreviewDiskFile();
  } else if (tab == TSaltri) {
    if (!visitedOther_) {
      visitedOther_ = true;
      FileListAI->SetDirectory(ReadOption(QStringLiteral("ImageFromAI")));
    }
    PreviewOtherDocument();
  }
  // Switched off after the previews above, which may have enabled it. An entry that was
  // highlighted before the change of tab has to be taken again on purpose.
  BOk->setEnabled(false);
}

void TFimmagini::BCercaClick() { ListViewFindNext(AEHListViewImg, Edit1->text()); }

// Accepts a name or a path. In "/pics/cat.png" the last slash is at 5, so the folder is "/pics/"
// and the name "cat.png"; without a slash of either kind, cut is -1 and the whole text is the
// name. A folder that exists is opened first, then the next entry whose caption contains the name,
// in upper or lower case, is highlighted.
void TFimmagini::searchFiles(TQoFileListView* list, QLineEdit* field) {
  const QString text = field->text();
  const int cut = static_cast<int>(std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\'))));
  const QString folder = cut >= 0 ? platform::typedPath(text.left(cut + 1)) : QString();
  const QString name = cut >= 0 ? text.mid(cut + 1) : text;
  // Both paths are cleaned before comparing, so "/pics/" and "/pics" count as the same folder and
  // the list is not reloaded, which would lose the place to search on from.
  if (!folder.isEmpty() && QFileInfo(folder).isDir() &&
      QDir::cleanPath(folder) != QDir::cleanPath(list->Directory()))
    list->SetDirectory(folder);
  // Searching again moves on to the next match. With 5 entries and entry 3 highlighted the order
  // is 4, 0, 1, 2, 3, the present one last; with none highlighted the index is -1 and the search
  // starts at 0. An empty list never enters the loop, so the remainder by its count is not
  // computed.
  const int start = list->ItemIndex() + 1;
  for (int n = 0; n < list->ItemCount(); ++n) {
    const int i = (start + n) % list->ItemCount();
    if (list->Item(i).Caption.contains(name, Qt::CaseInsensitive)) {
      list->SetItemIndex(i);
      return;
    }
  }
  // Nothing of that name in the list (a file of a kind it does not show
  // among them): no other file stays highlighted to be taken in its place.
  list->SetItemIndex(-1);
}

void TFimmagini::BCercaFClick() {
  searchFiles(FileListF, EditFileF);
  // Called explicitly so that the preview and OK match the result even if the highlighted index
  // did not change.
  PreviewDiskFile();
}

void TFimmagini::CercaFileAIClick() {
  searchFiles(FileListAI, EditFileAI);
  PreviewOtherDocument();
}

void TFimmagini::BtrovaImgClick() {
  const QString file = FindFileHook ? FindFileHook(1) : FindFileDialog(this, 1);
  if (file.isEmpty()) return;
  // The full path goes through the field, so BCercaFClick opens the file's folder and highlights
  // it just as if the author had typed it.
  EditFileF->setText(file);
  BCercaFClick();
}

void TFimmagini::BTrovaFileClick() {
  const QString file = FindFileHook ? FindFileHook(0) : FindFileDialog(this, 0);
  if (file.isEmpty()) return;
  EditFileAI->setText(file);
  CercaFileAIClick();
}

void TFimmagini::BCercaAIClick() {
  QString text = EditAI->text();
  // Titles are searched, not paths, so a folder in front is cut off. Without a slash, cut is -1
  // and mid(0) keeps the whole text.
  const int cut = static_cast<int>(std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\'))));
  ListViewFindNext(AEHListViewAI, text.mid(cut + 1));
}

void TFimmagini::BClipartClick() {
  if (!clipartFolder_.isEmpty()) {
    FileListF->SetDirectory(clipartFolder_);
    return;
  }
  OfferClipartDownload();
}

void TFimmagini::OfferClipartDownload() {
  // Without an address there is nothing to offer, so the author is just told. With one, the
  // desktop opens it after a yes.
  if (ClipartAddress.isEmpty()) {
    MsgInfo(QStringLiteral("Clipart non trovate."));
    return;
  }
  if (MsgYesNo(QStringLiteral("Clipart non trovate. Scarico clipart?")) != platform::ResultYes) return;
  platform::openWithDesktop(ClipartAddress);
}

void TFimmagini::FileTypeClick(QAction* item) {
  FileListF->SetMask(item->text());
  FileListF->Refresh();
  // Clicking a checkable entry flips its mark. Setting all of them here leaves exactly the chosen
  // one checked, also when it was checked before.
  for (QAction* other : PopupFileTypes->actions()) other->setChecked(other == item);
}

// Runs the plug-in through a window of its own and, if that ends with an image, selects the image
// in the album tab. The chooser stays open, so the author still confirms with OK.
void TFimmagini::RunImagePlugin(int index) {
  if (index < 0 || index >= static_cast<int>(ImagePlugins.size()) || !document_) return;
  const ImagePluginEntry& plugin = ImagePlugins[static_cast<size_t>(index)];
  // The look of the text is asked for at the time of the run; without a callback a default one is
  // used.
  const QString parameters = ImagePluginParameters(plugin.Parameters, TextLook ? TextLook() : PluginTextLook{});
  // When the call is just displayed for debugging, the program is not started.
  if (ShowDebugPluginCall(plugin.Program, parameters)) return;
  TFeditImg window(document_, this);
  window.Mode = 4;
  window.Program = plugin.Program;
  window.Parameters = parameters;
  if (OnHelp) window.OnHelp = [this](QWidget*) { OnHelp(); };
  const int result = EditWindowHook ? EditWindowHook(window) : window.exec();
  if (result != 1 || !window.ResultImage) return;
  // The reference is enough to find the image in the list after the reload.
  const ObjectRef made = window.ResultImage->GetRef();
  // Modes 2 and 3 hide the album tab; it has to come back here because the new image is selected
  // there.
  ShowSheet(PageControl1, 0, true);
  PageControl1->setCurrentIndex(0);
  // The list has to be reloaded before SelectRef, since it was filled before the image existed.
  AEHListViewImg->Reload();
  AEHListViewImg->SelectRef(made);
  ShowAlbumImage();
}

void TFimmagini::setStretch(bool on) {
  for (QScrollArea* area : findChildren<QScrollArea*>()) area->setWidgetResizable(on);
}

void TFimmagini::keyPressEvent(QKeyEvent* event) {
  const bool plain = event->modifiers() == Qt::NoModifier;
  // F3 and F5 repeat the search of the current tab. On the third tab the focus decides: in the
  // file field the hypertexts are searched, otherwise the images.
  if (plain && (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F5)) {
    QWidget* tab = PageControl1->currentWidget();
    if (tab == TSalbum) BCercaClick();
    else if (tab == TSdisco) BCercaFClick();
    else if (EditFileAI->hasFocus()) CercaFileAIClick();
    else BCercaAIClick();
    return;
  }
  if (plain && event->key() == Qt::Key_F1 && OnHelp) {
    OnHelp();
    return;
  }
  // Enter belongs to the search fields and OK; it never closes the dialog
  // from a search field.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusedSearchField()) return;
  QDialog::keyPressEvent(event);
}

// Ends a showing: stores the folders, empties both lists and removes the temporary file. fresh_ is
// left alone, because the caller fetches the chosen objects after this with TakeChosen or
// ReleaseChosen.
void TFimmagini::FormClose() {
  closed_ = true;
  // result() already holds the new value, as done calls QDialog::done first. A title still being
  // edited is handled according to whether the dialog ended with 1.
  if (AEHListViewImg->IsEditing()) AEHListViewImg->EndLabelEdit(result() != 1);
  // A sheet that was not visited did not get its stored folder, so writing its present one would
  // replace the author's last choice.
  if (visitedDisk_) WriteOption(QStringLiteral("ImageFromDisk"), FileListF->Directory());
  if (visitedOther_) WriteOption(QStringLiteral("ImageFromAI"), FileListAI->Directory());
  AEHListViewImg->clear();
  // The list is emptied before AEHsetAI is cleared below, so it does not show objects that are
  // gone.
  AEHListViewAI->clear();
  deleteTempFile();
  PresetRef = -1;
  aeh::Clear(*AEHsetAI);
}

void TFimmagini::done(int result) {
  // Must come before QDialog::done, which hides the window; afterwards isVisible would be false
  // and the placement would not be stored.
  if (isVisible()) StoreFormPlacement(this, QStringLiteral("Fimmagini"), true);
  QDialog::done(result);
  FormClose();
}

// --- TFimgFromClip ------------------------------------------------------------------------------------

namespace {

// A metafile kept as it is above this size shows its format's caption in red.
constexpr qint64 LargeMetafileBytes = 100000;

// Sets or removes the red caption. FormClose plays no part here: the clipboard dialog calls this
// for both metafile buttons after each one kept, so a mark does not stay on the wrong format.
void markLarge(QRadioButton* button, bool large) {
  if (!large) {
    // The colours of its kind again, a disabled button's grey included.
    button->setPalette(QPalette());
    return;
  }
  QPalette palette = button->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, QPalette::WindowText, QColor(Qt::red));
  button->setPalette(palette);
}

} // namespace

std::function<int(TFimgFromClip&)> TFimgFromClip::DefaultRunHook;

TFimgFromClip::TFimgFromClip(TAEHset* document, QWidget* parent) : QDialog(parent), document_(document) {
  setObjectName(QStringLiteral("FimgFromClip"));
  setWindowTitle(QStringLiteral("Inserisci immagine:"));
  setMinimumSize(400, 300);
  RBnorm = named(new QRadioButton(QStringLiteral("Normale"), this), "RBnorm");
  RBfloat = named(new QRadioButton(QStringLiteral("libera - flottante"), this), "RBfloat");
  RBnorm->setChecked(true);
  RBnorm->hide();
  RBfloat->hide();
  PageControl1 = named(new QTabWidget(this), "PageControl1");
  TSclip = named(new QWidget, "TSclip");
  PanelWarn = named(new QWidget(TSclip), "PanelWarn");
  Label2 = named(new QLabel(QStringLiteral("Scegli il formato più conveniente.:"), PanelWarn), "Label2");
  // The three source formats exclude one another because they share PanelWarn as parent; GIF and
  // JPG form a separate group in PanelImport.
  RBemf = named(new QRadioButton(QStringLiteral("EMF"), PanelWarn), "RBemf");
  RBwmf = named(new QRadioButton(QStringLiteral("WMF"), PanelWarn), "RBwmf");
  RBbitmap = named(new QRadioButton(QStringLiteral("bitmap"), PanelWarn), "RBbitmap");
  RBbitmap->setChecked(true);
  LabelBy = named(new QLabel(QStringLiteral("Bytes:"), PanelWarn), "LabelBy");
  LabelSrcSize2 = named(new QLabel(PanelWarn), "LabelSrcSize2");
  Label4 = named(new QLabel(QStringLiteral("(attenzione: WMF e EMF sono poco supportati dai browser!)"), PanelWarn),
                 "Label4");
  {
    auto* rows = new QVBoxLayout(PanelWarn);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* choice = new QHBoxLayout;
    choice->addWidget(Label2);
    choice->addWidget(RBemf);
    choice->addWidget(RBwmf);
    choice->addWidget(RBbitmap);
    choice->addStretch();
    choice->addWidget(LabelBy);
    choice->addWidget(LabelSrcSize2);
    rows->addLayout(choice);
    rows->addWidget(Label4);
  }
  PanelTrans = named(new QWidget(TSclip), "PanelTrans");
  LabelSrcSize = named(new QLabel(PanelTrans), "LabelSrcSize");
  LabelSize = named(new QLabel(PanelTrans), "LabelSize");
  CBtrans = named(new QCheckBox(QStringLiteral("Trasparente"), PanelTrans), "CBtrans");
  {
    auto* row = new QHBoxLayout(PanelTrans);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Da:"), PanelTrans));
    row->addWidget(LabelSrcSize);
    row->addSpacing(24);
    row->addWidget(new QLabel(QStringLiteral("A:"), PanelTrans));
    row->addWidget(LabelSize);
    row->addStretch();
    row->addWidget(CBtrans);
  }
  PanelImport = named(new QWidget(TSclip), "PanelImport");
  RBgif = named(new QRadioButton(QStringLiteral("GIF"), PanelImport), "RBgif");
  RBjpg = named(new QRadioButton(QStringLiteral("JPG"), PanelImport), "RBjpg");
  RBgif->setChecked(true);
  Equalita = named(new TQoSpinEdit(PanelImport), "Equalita");
  Equalita->SetMinValue(0);
  Equalita->SetMaxValue(100);
  Equalita->SetValue(25);
  {
    auto* row = new QHBoxLayout(PanelImport);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Importa come:"), PanelImport));
    row->addWidget(RBgif);
    row->addWidget(RBjpg);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Qualità:"), PanelImport));
    row->addWidget(Equalita);
    row->addStretch();
  }
  AImageF = named(new TImage, "AImageF");
  AImageImpF = named(new TImage, "AImageImpF");
  {
    auto* grid = new QGridLayout(TSclip);
    grid->addWidget(PanelWarn, 0, 0, 1, 2);
    grid->addWidget(scrolled(AImageF, TSclip), 1, 0);
    // The converted picture belongs to the conversion: it goes with it.
    convertedView_ = scrolled(AImageImpF, TSclip);
    grid->addWidget(convertedView_, 1, 1);
    grid->addWidget(PanelTrans, 2, 0, 1, 2);
    grid->addWidget(PanelImport, 3, 0, 1, 2);
    grid->setRowStretch(1, 1);
  }
  PageControl1->addTab(TSclip, QStringLiteral("Da cartella appunti"));
  BOk = button(QStringLiteral("&Ok"), "BOk", this);
  BOk->setDefault(true);
  BAnnulla = button(QStringLiteral("A&nnulla"), "BAnnulla", this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(BOk);
  bottom->addWidget(BAnnulla);
  layout->addLayout(bottom);
  resize(540, 360);

  // Connected after the starting values are set, so building the dialog converts nothing; the
  // first conversion is started by FormShow.
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  connect(CBtrans, &QCheckBox::clicked, this, [this] { Convert(); });
  connect(RBgif, &QRadioButton::toggled, this, [this] { Convert(); });
  connect(Equalita, &QLineEdit::editingFinished, this, [this] { Convert(); });
  // The three share one handler, which asks chosenMetafile what is checked. As clicked is used,
  // the setChecked in FormShow does not run it.
  for (QRadioButton* format : {RBemf, RBwmf, RBbitmap})
    connect(format, &QRadioButton::clicked, this, [this] { RBemfClick(); });
}

TFimgFromClip::~TFimgFromClip() {
  // Covers a dialog destroyed without done. A file handed over as PluginFile is not touched,
  // because BOkClick cleared the name.
  if (!tempFile_.isEmpty()) QFile::remove(tempFile_);
}

// A hook on this dialog comes first, then the one shared by all of them, and exec runs when
// neither is set. A hook replaces exec, so the window need not be shown.
int TFimgFromClip::Run() {
  if (RunHook) return RunHook(*this);
  if (DefaultRunHook) return DefaultRunHook(*this);
  return exec();
}

void TFimgFromClip::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow runs for the first show event alone. A later one must not read the clipboard again
  // and throw away the author's settings.
  if (!shown_) FormShow();
}

void TFimgFromClip::FormShow() {
  shown_ = true;
  LabelSrcSize2->clear();
  AImageF->clearPicture();
  AImageImpF->clearPicture();
  if (Instance) {
    RBnorm->setEnabled(false);
    RBfloat->setEnabled(false);
    RBfloat->setChecked(Instance->IsFloatingImage());
  }
  emf_.clear();
  wmf_.clear();
  // With a plug-in's file the clipboard is not read: both metafile buffers stay empty, which
  // disables their buttons and hides the panel for choosing a format.
  if (!PluginFile.isEmpty()) {
    PageControl1->setTabText(0, QStringLiteral("Plugin"));
  } else {
    // Only what the clipboard really holds is offered.
    emf_ = QoClipboard().MetafileBytes(MetafileKind::Enhanced);
    wmf_ = QoClipboard().MetafileBytes(MetafileKind::Windows);
  }
  RBemf->setEnabled(!emf_.isEmpty());
  RBwmf->setEnabled(!wmf_.isEmpty());
  PanelWarn->setVisible(!emf_.isEmpty() || !wmf_.isEmpty());
  RBbitmap->setChecked(true);
  PanelTrans->show();
  PanelImport->show();
  convertedView_->show();
  // Tells the first conversion that finds a picture to set the transparency box from the picture
  // itself.
  takeOwnTransparency_ = true;
  // This runs inside a show event, and Qt does not support exceptions passing through its event
  // handling.
  try {
    Convert();
  } catch (...) {
    absorbFailure("the dialog stays open without a converted picture");
  }
  QTimer::singleShot(600, this, [this] {
    raise();
    activateWindow();
  });
}

// Empty means the bitmap path. A checked button counts just when its bytes are there, so
// keepMetafile is not called with an empty buffer.
std::optional<MetafileKind> TFimgFromClip::chosenMetafile() const {
  if (RBemf->isChecked() && !emf_.isEmpty()) return MetafileKind::Enhanced;
  if (RBwmf->isChecked() && !wmf_.isEmpty()) return MetafileKind::Windows;
  return std::nullopt;
}

// Serves all three format buttons. A metafile is kept unchanged, so the settings, sizes and result
// of a conversion are shown for the bitmap alone.
void TFimgFromClip::RBemfClick() {
  const bool bitmap = !chosenMetafile();
  PanelTrans->setVisible(bitmap);
  PanelImport->setVisible(bitmap);
  convertedView_->setVisible(bitmap);
  Convert();
}

// Replaces the temporary file by one for the present settings. The two helpers return true once
// tempFile_ names a finished file, and OK follows that answer.
void TFimgFromClip::Convert() {
  if (busy_ || !document_) return;
  const ScopedOverride<bool> guard(busy_, true);
  WaitCursor wait;
  if (!tempFile_.isEmpty()) QFile::remove(tempFile_);
  tempFile_.clear();
  AImageImpF->clearPicture();
  const std::optional<MetafileKind> metafile = chosenMetafile();
  BOk->setEnabled(metafile ? keepMetafile(*metafile) : convertBitmap());
}

// Gets the picture from the plug-in's file or the clipboard, shows it and writes it as GIF or JPG.
// With a false return tempFile_ stays empty.
bool TFimgFromClip::convertBitmap() {
  LabelSrcSize2->hide();
  LabelBy->hide();
  TPicture source;
  if (!PluginFile.isEmpty()) {
    QString error;
    if (!source.loadFromFile(PluginFile, &error)) {
      MsgError(QStringLiteral("Immagine non valida: ") + QFileInfo(PluginFile).fileName() +
               (error.isEmpty() ? QString() : QStringLiteral("\r") + error));
      return false;
    }
  } else {
    QString unreadable;
    try {
      QoClipboard().LoadFirstPicture(source);
    } catch (const ClipboardError& error) {
      // A partly loaded picture is dropped and the reason kept. The metafile below may still
      // provide a picture, so the message has to wait until that has been tried.
      source.clear();
      unreadable = QString::fromStdString(error.what());
    }
    // The enhanced metafile is preferred, and the Windows one serves when there is no other.
    const QByteArray& metafile = !emf_.isEmpty() ? emf_ : wmf_;
    if (source.empty() && !metafile.isEmpty()) {
      // Nothing but a metafile: its drawing on white, as a page shows it.
      if (std::optional<TGraphic> vectors = TGraphic::decode(metafile, GraphicKind::Metafile)) {
        // The RGB32 format has no alpha channel, so a drawing converted this way is opaque and the
        // transparency box does not start ticked because of it.
        QImage drawn(vectors->width(), vectors->height(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        painter.drawImage(0, 0, vectors->image());
        painter.end();
        source.setGraphic(TGraphic::fromImage(drawn));
      }
    }
    if (source.empty()) {
      AImageF->clearPicture();
      // A picture the clipboard offers but that cannot be read (damaged, too
      // large) is told, not left as an empty dialog; a clipboard holding no
      // picture at all has nothing to tell.
      const QStringList formats = QoClipboard().Formats();
      // Metafile formats are left out, so the message is given for an offered bitmap kind that
      // could not be read.
      const bool offered = std::any_of(formats.begin(), formats.end(), [](const QString& format) {
        return TQoClipboard::IsPictureFormat(format) && !TQoClipboard::IsMetafileFormat(format);
      });
      if (offered)
        MsgError(QStringLiteral("Immagine non valida negli appunti") +
                 (unreadable.isEmpty() ? QString() : QStringLiteral("\r") + unreadable));
      return false;
    }
  }
  AImageF->setPicture(source);
  AImageF->resize(AImageF->sizeHint());
  // A picture with a transparent ground (a logo copied in another program)
  // keeps it unless the author says otherwise, as one taken from the disk.
  if (takeOwnTransparency_) {
    // Cleared at the first picture, so that later conversions respect what the author has set in
    // the box.
    takeOwnTransparency_ = false;
    CBtrans->setChecked(firstFrameTransparent(source) || hasTransparentPixels(source.graphic()->image()));
  }
  const bool asGif = RBgif->isChecked();
  // Quality belongs to JPG and transparency to GIF, so one of the two is enabled at a time.
  Equalita->setEnabled(!asGif);
  CBtrans->setEnabled(asGif);
  const QString target =
      aeh::UniqueTempFileName(*document_, asGif ? QStringLiteral("tmpclip.gif") : QStringLiteral("tmpclip.jpg"));
  QString error;
  if (target.isEmpty() ||
      !ConvertPicture(*source.graphic(), asGif, Equalita->Value(), asGif && CBtrans->isChecked(), target, &error)) {
    // Removes what a failed conversion may have written, since tempFile_ does not name it yet.
    QFile::remove(target);
    if (!error.isEmpty()) MsgError(QStringLiteral("Conversione non riuscita: ") + error);
    return false;
  }
  tempFile_ = target;
  LabelSize->setText(sizeText(QFileInfo(target).size()));
  // The source size is the plug-in file's; else the size of a metafile kept earlier in this
  // dialog, if its label has text; else an estimate of two bytes per pixel: 300 by 200 shows
  // 120000. The product is computed in 64 bits so that a large picture does not overflow it.
  if (!PluginFile.isEmpty())
    LabelSrcSize->setText(sizeText(QFileInfo(PluginFile).size()));
  else if (!LabelSrcSize2->text().isEmpty())
    LabelSrcSize->setText(LabelSrcSize2->text());
  else
    LabelSrcSize->setText(QString::number(static_cast<qint64>(source.height()) * source.width() * 2));
  loadPicture(AImageImpF, target);
  return true;
}

// Decodes the metafile to check and show it, but writes the original bytes, so the drawing stays a
// vector one. If decoding or writing fails, tempFile_ stays empty and OK is disabled.
bool TFimgFromClip::keepMetafile(MetafileKind kind) {
  const bool enhanced = kind == MetafileKind::Enhanced;
  const QByteArray& bytes = enhanced ? emf_ : wmf_;
  QString error;
  std::optional<TGraphic> graphic = TGraphic::decode(bytes, GraphicKind::Metafile, &error);
  if (!graphic) {
    AImageF->clearPicture();
    MsgError(QStringLiteral("Immagine non valida: ") + (enhanced ? QStringLiteral("EMF") : QStringLiteral("WMF")) +
             (error.isEmpty() ? QString() : QStringLiteral("\r") + error));
    return false;
  }
  TPicture picture;
  picture.setGraphic(std::move(graphic));
  AImageF->setPicture(picture);
  AImageF->resize(AImageF->sizeHint());
  // Kept as it is: the file holds the clipboard's bytes.
  const QString target =
      aeh::UniqueTempFileName(*document_, enhanced ? QStringLiteral("tmpClip.emf") : QStringLiteral("tmpClip.wmf"));
  if (target.isEmpty() || !writeFileAtomically(target, bytes, &error)) {
    if (!error.isEmpty()) MsgError(QStringLiteral("Conversione non riuscita: ") + error);
    return false;
  }
  tempFile_ = target;
  const qint64 size = QFileInfo(target).size();
  LabelSrcSize2->setText(sizeText(size));
  LabelSrcSize2->show();
  LabelBy->show();
  // The button just used is judged by the size of the file: 100000 bytes is still normal, 100001
  // is red. The other one goes back to its normal colours.
  markLarge(enhanced ? RBemf : RBwmf, size > LargeMetafileBytes);
  markLarge(enhanced ? RBwmf : RBemf, false);
  return true;
}

void TFimgFromClip::BOkClick() {
  // Without a finished file there is nothing to take, and the dialog stays open.
  if (tempFile_.isEmpty()) return;
  if (PluginFile.isEmpty()) {
    // If a result is already set, no second object is made.
    if (!ResultImage) {
      // A metafile is drawn without a background of its own.
      const bool transparent = chosenMetafile().has_value() || (CBtrans->isChecked() && RBgif->isChecked());
      aeh::FactoryResult made = aeh::MakeImageObject(*document_, tempFile_, transparent, AImageF->picture().height(),
                                                     AImageF->picture().width());
      // A failed or empty object leaves the dialog open, with the temporary file still there for
      // another attempt.
      if (!made || (made.fresh && !made.fresh->HasContent())) return;
      // The plain pointer is read before fresh is moved away. FreshResultImage then owns a new
      // object, and is null when an existing one was found.
      ResultImage = made.get();
      FreshResultImage = std::move(made.fresh);
    }
  } else {
    // The converted file is the caller's from now on.
    PluginFile = tempFile_;
    // Clearing the name keeps done and the destructor from deleting the file that PluginFile now
    // refers to.
    tempFile_.clear();
  }
  done(1);
}

void TFimgFromClip::BAnnullaClick() { done(2); }

void TFimgFromClip::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && OnHelp) {
    OnHelp();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFimgFromClip::done(int result) {
  // Runs for OK and for cancel alike. By this point either the image object has been made or the
  // name was handed over and cleared.
  if (!tempFile_.isEmpty()) QFile::remove(tempFile_);
  tempFile_.clear();
  QDialog::done(result);
}
