/*
 * Runs the dialog that turns a CSV product list into catalogue pages of the open document. The
 * constructor builds five tabs, connects them, fills the style lists and loads the last settings
 * file. CurrentSettings reads the controls into one value and applySettings writes such a value
 * back, which is how settings are saved and loaded. Crea checks the file, its records and the
 * template in that order, then passes the settings and chosen objects to GenerateCsvCatalogue.
 * AEHsetMod is a second document holding the previewed template, whose page copyTemplate carries
 * into the main editor.
 */
#include "dialogs/properties/widgets/csv_catalogue_dialog.h"

#include "converters/catalogue_samples.h"
#include "dialogs/links/widgets/link_target_helpers.h"
#include "dialogs/links/widgets/report_windows.h"
#include "dialogs/properties/widgets/dialog_parts.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/link_value.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/widgets/long_run_guard.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/stream_text.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/property_rows.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// The option group that remembers the last settings file and the last CSV file between runs.
const QString CsvSubkey = QStringLiteral("csv");
const QString SettingsFilter = QStringLiteral("Impostazioni CSV (*.ini)");

// A maxLength of -1 keeps QLineEdit's own limit; the separator and delimiter fields pass 1 and so
// hold at most one character.
QLineEdit* namedEdit(QWidget* parent, const char* name, const QString& text, int maxLength = -1) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

// Without wrapping, each line of the file stays one line in the memo, however long it is.
QPlainTextEdit* namedMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  return memo;
}

// The caption of a page button: its text up to the blank before an "=",
// then " = " and the first 10 characters of the page's name and an ellipsis.
QString captionHead(const QString& caption) {
  // Cutting at the "=" lets a caption be rebuilt again and again without piling up names:
  // "intestazione... = Home" goes back to "intestazione...".
  const int eq = caption.indexOf(QLatin1Char('='));
  if (eq < 0) return caption;
  return caption.left(eq).trimmed();
}

// The path of the settings file, often longer than the sheet is wide: it
// takes the room the sheet gives it and is shortened in the middle (the
// drive or home folder and the file's name stay), whole in its tip. Its
// text stays the whole path.
class PathLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Use this rather than setText, so that the tip follows the text; an empty path clears both.
  void setPath(const QString& path) {
    setText(path);
    setToolTip(path);
  }
  // The width asked for is 30 average characters whatever the path, so a long path does not widen
  // the dialog.
  QSize sizeHint() const override { return {fontMetrics().averageCharWidth() * 30, QLabel::sizeHint().height()}; }
  // A minimum width of 0 lets the layout squeeze the label as far as it needs.
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  // The path is shortened anew at each paint for the width of that moment, so a wider window shows
  // more of it while text() still gives the whole path.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect room = contentsRect();
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()), foregroundRole());
  }
};

} // namespace

// The order of steps matters: the sheets create the controls that connectControls needs, and
// FormCreate fills the style lists and makes ProductLinkTemplate before LoadSettings applies
// stored values to them.
TFcsv::TFcsv(CsvCatalogueHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFcsv"), QSize(720, 480), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Importa da database (CSV)"));
  setAcceptDrops(true);
  // Made before the sheets are built, because buildTemplateSheet hands this document to the
  // preview.
  AEHsetMod = aeh::MakeDocument();
  aeh::SetUndoDeep(*AEHsetMod, 0);
  if (document()) aeh::ViewFactories(*AEHsetMod) = aeh::ViewFactories(*document());

  auto* layout = new QVBoxLayout(this);
  PageControl1 = AddTabs(layout, this, "PageControl1");

  buildMainSheet();
  buildSubcategorySheet();
  buildProductSheet();
  buildTemplateSheet();
  buildOptionsSheet();
  LabelStatus = new QLabel(this);
  LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  layout->addWidget(LabelStatus);
  auto* row = new QHBoxLayout;
  row->addStretch();
  BOk = NamedButton(this, "BOk", QStringLiteral("&Crea"));
  BOk->setDefault(true);
  BAnnulla = NamedButton(this, "BAnnulla", QStringLiteral("A&nnulla"));
  row->addWidget(BOk);
  row->addWidget(BAnnulla);
  layout->addLayout(row);

  // Opens at the size it was designed at, the head of the file in full,
  // where the screen has room for it; a lower screen has it cut down to what
  // its sheets need.
  resize(720, 680);

  connectControls();
  FormCreate();
  // With no remembered path, or with a file that is gone, LoadSettings returns early and the
  // controls keep the values they were built with.
  LoadSettings(ReadSubOption(CsvSubkey, QStringLiteral("last_csvset_file")));
  // Still needed after LoadSettings, whose early return leaves the two example memos empty.
  UpdateExamples();
  OnFront = [this] { raise(); };
}

// "Opzioni principali": the file, how it is read, and its columns.
void TFcsv::buildMainSheet() {
  auto* main = new QWidget(PageControl1);
  auto* mainLayout = new QGridLayout(main);
  BBrowseCSV = NamedButton(main, "BBrowseCSV", QStringLiteral("carica file CSV..."));
  BParsingTest = NamedButton(main, "BParsingTest", QStringLiteral("Test di lettura"));
  Esep = namedEdit(main, "Esep", QStringLiteral(";"), 1);
  Edelimiter = namedEdit(main, "Edelimiter", QStringLiteral("\""), 1);
  Ecurrency = namedEdit(main, "Ecurrency", QStringLiteral("$"));
  for (QLineEdit* edit : {Esep, Edelimiter}) edit->setMaximumWidth(40);
  Ecurrency->setMaximumWidth(80);
  // How the file is read stands on the line of its buttons, the keywords'
  // switch under the columns, and the examples beside their captions: one
  // under the other, they made the dialog taller than a screen 600 pixels
  // high, its Crea and Annulla below the edge.
  auto* top = new QHBoxLayout;
  top->addWidget(BBrowseCSV);
  top->addWidget(BParsingTest);
  top->addSpacing(24);
  for (auto [caption, edit] : {std::pair{"Separatore:", Esep}, std::pair{"Delimitatore:", Edelimiter},
                               std::pair{"Valuta:", Ecurrency}}) {
    auto* label = new QLabel(QString::fromUtf8(caption), main);
    label->setBuddy(edit);
    top->addWidget(label);
    top->addWidget(edit);
    top->addSpacing(12);
  }
  top->addStretch();
  Memo1 = namedMemo(main, "Memo1");
  auto* columnBox = new QGridLayout;
  // The index i is shared by CsvCatalogueColumns, the Columns boxes, the settings' Columns and the
  // csvcol constants, so their order has to stay the same.
  for (int i = 0; i < CsvColumnCount; ++i) {
    const CsvCatalogueColumn& c = CsvCatalogueColumns[static_cast<std::size_t>(i)];
    Columns[static_cast<std::size_t>(i)] = NamedCheckBox(main, c.CheckBox, QString::fromUtf8(c.Caption));
    Columns[static_cast<std::size_t>(i)]->setChecked(c.StartOn);
    // Nine boxes to a grid column: i = 10 lands in row 1 of the second one.
    columnBox->addWidget(Columns[static_cast<std::size_t>(i)], i % 9, i / 9);
    // The clicked signal comes from the user alone, so the setChecked calls in ColumnClicked and
    // applySettings do not come back here.
    connect(Columns[static_cast<std::size_t>(i)], &QCheckBox::clicked, this, [this, i] { ColumnClicked(i); });
  }
  CB_setaskey = NamedCheckBox(main, "CB_setaskey",
                              QStringLiteral("imposta categorie / sottocategorie / titoli come parole chiave"));
  // The same arithmetic with i = CsvColumnCount gives the first free cell after the column boxes.
  columnBox->addWidget(CB_setaskey, CsvColumnCount % 9, CsvColumnCount / 9);
  Memo2 = namedMemo(main, "Memo2");
  Memo3 = namedMemo(main, "Memo3");
  Memo2->setMaximumHeight(48);
  Memo3->setMaximumHeight(48);
  auto* examples = new QFormLayout;
  examples->addRow(QStringLiteral("Esempio di riga:"), Memo2);
  examples->addRow(QStringLiteral("Identificatori per il modello:"), Memo3);
  mainLayout->addLayout(top, 0, 0);
  mainLayout->addWidget(Memo1, 1, 0);
  mainLayout->addLayout(columnBox, 2, 0);
  mainLayout->addLayout(examples, 3, 0);
  // The head of the file takes the room a larger window gives.
  mainLayout->setRowStretch(1, 1);
  PageControl1->addTab(main, QStringLiteral("Opzioni principali"));
}

// "Pagine di sottocategoria".
void TFcsv::buildSubcategorySheet() {
  auto* sub = new QWidget(PageControl1);
  auto* subLayout = new QGridLayout(sub);
  // Its visibility is set each time this tab is entered, from the state of the subcategory box.
  LsubcatWarning = new QLabel(
      QStringLiteral("Le sottocategorie sono disattivate nella scheda \"Opzioni principali\"."), sub);
  LsubcatWarning->setObjectName(QStringLiteral("LsubcatWarning"));
  LsubcatWarning->setStyleSheet(QStringLiteral("color: red"));
  CBS_thumb = NamedCheckBox(sub, "CBS_thumb", QStringLiteral("includi miniature/icone nelle pagine di sottocategoria"));
  CBS_ttext = NamedCheckBox(sub, "CBS_ttext", QStringLiteral("aggiungi il titolo/nome del prodotto"));
  // The numbers are start value, minimum and maximum: 120 at first, from 10 to 1000.
  Ethwidth = NamedSpin(sub, "Ethwidth", 120, 10, 1000);
  EperRow = NamedSpin(sub, "EperRow", 5, 1, 50);
  EperPage = NamedSpin(sub, "EperPage", 5, 1, 100);
  EqualityS = NamedSpin(sub, "EqualityS", 75, 0, 100);
  efiS = NamedSpin(sub, "efiS", 2, 1, 6);
  CBS_antialias = NamedCheckBox(sub, "CBS_antialias", QStringLiteral("antialias"));
  CBS_antialias->setChecked(true);
  auto* subForm = new QFormLayout;
  subForm->addRow(QStringLiteral("Larghezza miniature:"), Ethwidth);
  subForm->addRow(QStringLiteral("Miniature per riga:"), EperRow);
  subForm->addRow(QStringLiteral("Righe per pagina:"), EperPage);
  subForm->addRow(QStringLiteral("Qualità JPEG:"), EqualityS);
  subForm->addRow(QStringLiteral("Filtro:"), efiS);
  BS_header = NamedButton(sub, "BS_header", QStringLiteral("intestazione..."));
  BS_footer = NamedButton(sub, "BS_footer", QStringLiteral("piè di pagina..."));
  BS_nohead = NamedButton(sub, "BS_nohead", QStringLiteral("nessuna intestazione"));
  BS_nofoot = NamedButton(sub, "BS_nofoot", QStringLiteral("nessun piè di pagina"));
  BS_speclink = NamedButton(sub, "BS_speclink", QStringLiteral("proprietà collegamenti a pagine prodotto..."));
  CBS_normlink = NamedCheckBox(sub, "CBS_normlink", QStringLiteral("usa collegamenti normali per sub/cat"));
  CBS_normallinkprod =
      NamedCheckBox(sub, "CBS_normallinkprod", QStringLiteral("usa collegamenti normali per prodotti"));
  Rallinea = new TRadioGroup(QStringLiteral("Allinea"), {QStringLiteral("Bottom"), QStringLiteral("Center"),
                                                         QStringLiteral("Top")}, sub);
  Rallinea->setObjectName(QStringLiteral("Rallinea"));
  Rallinea->SetItemIndex(0);
  // Hidden, but its index is still read by CurrentSettings and set by applySettings, so the value
  // of a loaded settings file is kept when the settings are saved again.
  Rallinea->hide();
  subLayout->addWidget(LsubcatWarning, 0, 0, 1, 2);
  subLayout->addWidget(CBS_thumb, 1, 0, 1, 2);
  subLayout->addWidget(CBS_ttext, 2, 0, 1, 2);
  subLayout->addLayout(subForm, 3, 0);
  subLayout->addWidget(CBS_antialias, 4, 0);
  auto* subButtons = new QVBoxLayout;
  // The order of this list is the order on screen, with each "nessuna" button right under the page
  // button it clears.
  for (QWidget* w : std::initializer_list<QWidget*>{BS_header, BS_nohead, BS_footer, BS_nofoot, BS_speclink,
                                                    CBS_normlink, CBS_normallinkprod})
    subButtons->addWidget(w);
  subButtons->addStretch();
  // Spans rows 3 and 4, so the buttons stand beside both the form and the antialias box.
  subLayout->addLayout(subButtons, 3, 1, 2, 1);
  subLayout->setRowStretch(5, 1);
  PageControl1->addTab(sub, QStringLiteral("Pagine di sottocategoria"));
}

// "Pagine di prodotto": the picture, then the buying column.
void TFcsv::buildProductSheet() {
  auto* prod = new QWidget(PageControl1);
  auto* prodLayout = new QGridLayout(prod);
  // The item index is stored as ImageKind, 0 to 2, so reordering these texts would change what a
  // saved settings file means.
  RP_imagekind = new TRadioGroup(QStringLiteral("Immagine"),
                                 {QStringLiteral("com'è"), QStringLiteral("come miniatura/icona a larghezza fissa"),
                                  QStringLiteral("come miniatura collegata a popup con immagine ingrandita")},
                                 prod);
  RP_imagekind->setObjectName(QStringLiteral("RP_imagekind"));
  RP_imagekind->SetItemIndex(0);
  Eresize = NamedSpin(prod, "Eresize", 500, 10, 10000);
  EqualityP = NamedSpin(prod, "EqualityP", 75, 0, 100);
  efiP = NamedSpin(prod, "efiP", 3, 1, 6);
  CBP_antialias = NamedCheckBox(prod, "CBP_antialias", QStringLiteral("antialias"));
  CBP_antialias->setChecked(true);
  EsizeX = NamedSpin(prod, "EsizeX", 500, 1, 10000);
  EsizeY = NamedSpin(prod, "EsizeY", 500, 1, 10000);
  CBautosize = NamedCheckBox(prod, "CBautosize", QStringLiteral("adatta la finestra all'immagine"));
  SColSfondo2 = NamedShape(prod, "SColSfondo2");
  // White, the popup background until a settings file or the colour button changes it.
  SColSfondo2->SetColorValue(0xFFFFFF);
  BcoloreSfondo = NamedButton(prod, "BcoloreSfondo", QStringLiteral("colore sfondo..."));
  CBsfondo = NamedCheckBox(prod, "CBsfondo", QStringLiteral("usa immagine come sfondo"));
  BP_imagebgpop = NamedButton(prod, "BP_imagebgpop", QStringLiteral("immagine..."));
  auto* prodForm = new QFormLayout;
  prodForm->addRow(QStringLiteral("Larghezza:"), Eresize);
  prodForm->addRow(QStringLiteral("Qualità JPEG:"), EqualityP);
  prodForm->addRow(QStringLiteral("Filtro:"), efiP);
  prodForm->addRow(QString(), CBP_antialias);
  prodForm->addRow(QStringLiteral("Popup larghezza:"), EsizeX);
  prodForm->addRow(QStringLiteral("Popup altezza:"), EsizeY);
  prodForm->addRow(QString(), CBautosize);
  auto* colour = new QHBoxLayout;
  colour->addWidget(SColSfondo2);
  colour->addWidget(BcoloreSfondo);
  colour->addStretch();
  prodForm->addRow(QStringLiteral("Sfondo popup:"), colour);
  auto* bg = new QHBoxLayout;
  bg->addWidget(CBsfondo);
  bg->addWidget(BP_imagebgpop);
  prodForm->addRow(QString(), bg);
  // With a Maximum policy the group does not grow past its own height, and spare room goes to the
  // stretch row below the form.
  RP_imagekind->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  prodLayout->addWidget(RP_imagekind, 0, 0);
  prodLayout->addLayout(prodForm, 1, 0);
  prodLayout->setRowStretch(2, 1);
  buildBuyColumn(prod, prodLayout);
  PageControl1->addTab(prod, QStringLiteral("Pagine di prodotto"));
}

// The link that buys the product, and the pages around it.
void TFcsv::buildBuyColumn(QWidget* prod, QGridLayout* prodLayout) {
  EbuylinktextP = namedEdit(prod, "EbuylinktextP", QStringLiteral("Aggiungi a lista della spesa"));
  CBP_ibuyimage = NamedCheckBox(prod, "CBP_ibuyimage", QStringLiteral("immagine per l'acquisto"));
  BP_imagebuy = NamedButton(prod, "BP_imagebuy", QStringLiteral("immagine..."));
  // The index goes into the settings as BuyLink: 0 for the internal cart, 1 for the URL.
  RP_buylink = new TRadioGroup(QStringLiteral("Collegamento di acquisto"),
                               {QStringLiteral("carrello spesa interna"), QStringLiteral("URL cart/carrello")}, prod);
  RP_buylink->setObjectName(QStringLiteral("RP_buylink"));
  RP_buylink->SetItemIndex(0);
  BP_header = NamedButton(prod, "BP_header", QStringLiteral("intestazione..."));
  BP_footer = NamedButton(prod, "BP_footer", QStringLiteral("piè di pagina..."));
  BP_nohead = NamedButton(prod, "BP_nohead", QStringLiteral("nessuna intestazione"));
  BP_nofoot = NamedButton(prod, "BP_nofoot", QStringLiteral("nessun piè di pagina"));
  auto* buy = new QVBoxLayout;
  buy->addWidget(new QLabel(QStringLiteral("Testo del collegamento di acquisto:"), prod));
  buy->addWidget(EbuylinktextP);
  auto* buyImage = new QHBoxLayout;
  buyImage->addWidget(CBP_ibuyimage);
  buyImage->addWidget(BP_imagebuy);
  buy->addLayout(buyImage);
  buy->addWidget(RP_buylink);
  for (QWidget* w : std::initializer_list<QWidget*>{BP_header, BP_nohead, BP_footer, BP_nofoot}) buy->addWidget(w);
  buy->addStretch();
  // Second grid column, spanning the rows that hold the picture group and its form in the first.
  prodLayout->addLayout(buy, 0, 1, 2, 1);
}

// "Modello pagine di prodotto".
void TFcsv::buildTemplateSheet() {
  auto* templ = new QWidget(PageControl1);
  auto* templLayout = new QHBoxLayout(templ);
  auto* left = new QVBoxLayout;
  ModelliList = new TQoFileListView(templ);
  ModelliList->setObjectName(QStringLiteral("ModelliList"));
  ModelliList->SetMask(QStringLiteral("*.aeh;"));
  ModelliList->SetReadOnly(true);
  EditMod = namedEdit(templ, "EditMod", QString());
  CercaMod = NamedButton(templ, "CercaMod", QStringLiteral("Cerca modello per nome:"));
  BEditTempl = NamedButton(templ, "BEditTempl", QStringLiteral("&Esci dal file corrente e edita modello"));
  left->addWidget(ModelliList, 1);
  left->addWidget(CercaMod);
  left->addWidget(EditMod);
  left->addWidget(BEditTempl);
  PreviewMod = link_chooser::makePreview(templ, "PreviewMod");
  // The preview gets a plain pointer; the dialog keeps ownership of the document and closes the
  // preview's page before it is destroyed.
  PreviewMod->SetLinkedAEHset(AEHsetMod.get());
  templLayout->addLayout(left, 1);
  templLayout->addWidget(PreviewMod, 2);
  PageControl1->addTab(templ, QStringLiteral("Modello pagine di prodotto"));
}

// "Opzioni": styles, decoding, the pictures' folder and the settings file.
void TFcsv::buildOptionsSheet() {
  auto* opz = new QWidget(PageControl1);
  auto* opzLayout = new QFormLayout(opz);
  ParStyle = new QComboBox(opz);
  ParStyle->setObjectName(QStringLiteral("ParStyle"));
  ParStyle2 = new QComboBox(opz);
  ParStyle2->setObjectName(QStringLiteral("ParStyle2"));
  CBdoubledel = NamedCheckBox(opz, "CBdoubledel", QStringLiteral("un delimitatore doppio vale un delimitatore"));
  CBdoubledel->setChecked(true);
  CB_deschtml = NamedCheckBox(opz, "CB_deschtml", QStringLiteral("la descrizione lunga è in HTML (qualche limitazione)"));
  CB_deschtml->setChecked(true);
  Eimagepath = namedEdit(opz, "Eimagepath", QString());
  BbrowseFolder = NamedButton(opz, "BbrowseFolder", QStringLiteral("sfoglia..."));
  BSave = NamedButton(opz, "BSave", QStringLiteral("Salva impostazioni..."));
  Bload = NamedButton(opz, "Bload", QStringLiteral("Carica impostazioni..."));
  // SaveSettings and LoadSettings cast Lsetfile to PathLabel with static_cast, so no other class
  // of label may be created here.
  Lsetfile = new PathLabel(opz);
  Lsetfile->setObjectName(QStringLiteral("Lsetfile"));
  opzLayout->addRow(QStringLiteral("Stile titoli:"), ParStyle);
  opzLayout->addRow(QStringLiteral("Stile testo:"), ParStyle2);
  opzLayout->addRow(QString(), CBdoubledel);
  opzLayout->addRow(QString(), CB_deschtml);
  auto* folder = new QHBoxLayout;
  folder->addWidget(Eimagepath, 1);
  folder->addWidget(BbrowseFolder);
  opzLayout->addRow(QStringLiteral("Cartella immagini (vuota se il CSV contiene percorsi completi):"), folder);
  auto* settings = new QHBoxLayout;
  settings->addWidget(BSave);
  settings->addWidget(Bload);
  settings->addStretch();
  opzLayout->addRow(settings);
  opzLayout->addRow(QStringLiteral("File impostazioni:"), Lsetfile);
  PageControl1->addTab(opz, QStringLiteral("Opzioni"));
}

void TFcsv::connectControls() {
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  connect(BEditTempl, &QPushButton::clicked, this, [this] { BEditTemplClick(); });
  connect(BParsingTest, &QPushButton::clicked, this, [this] { BParsingTestClick(); });
  connect(BBrowseCSV, &QPushButton::clicked, this, [this] { BBrowseCSVClick(); });
  connect(CercaMod, &QPushButton::clicked, this, [this] { CercaModClick(); });
  // Enter in the template field searches; it never makes the catalogue.
  link_chooser::onEnter(EditMod, [this] { CercaModClick(); });
  connect(BSave, &QPushButton::clicked, this, [this] { BSaveClick(); });
  connect(Bload, &QPushButton::clicked, this, [this] { BloadClick(); });
  connect(BS_speclink, &QPushButton::clicked, this, [this] { BS_speclinkClick(); });
  connect(BcoloreSfondo, &QPushButton::clicked, this, [this] { BcoloreSfondoClick(); });
  // The four page buttons share one handler and pass themselves to it. The pointer b is captured
  // by value because the loop variable is gone by the time of a click.
  for (QPushButton* b : {BS_header, BS_footer, BP_header, BP_footer})
    connect(b, &QPushButton::clicked, this, [this, b] { PageButtonClick(b); });
  for (QPushButton* b : {BS_nohead, BS_nofoot, BP_nohead, BP_nofoot})
    connect(b, &QPushButton::clicked, this, [this, b] { NoPageButtonClick(b); });
  for (QPushButton* b : {BP_imagebgpop, BP_imagebuy})
    connect(b, &QPushButton::clicked, this, [this, b] { PictureButtonClick(b); });
  // Ticking the box asks for the picture at once, and clearing it drops the picture chosen before.
  connect(CBsfondo, &QCheckBox::clicked, this, [this](bool on) {
    if (Loading) return;
    if (on) PictureButtonClick(BP_imagebgpop);
    else PopupBackground = nullptr;
  });
  // Thumbnails need the picture column, so ticking this turns that column on; ColumnClicked does
  // the reverse. As setChecked sends no clicked signal, the examples are refreshed by hand.
  connect(CBS_thumb, &QCheckBox::clicked, this, [this](bool on) {
    if (on) Columns[csvcol::Image]->setChecked(true);
    UpdateExamples();
  });
  connect(CBdoubledel, &QCheckBox::clicked, this, [this] { DecodeDoubled = CBdoubledel->isChecked(); });
  connect(CB_deschtml, &QCheckBox::clicked, this, [this] { DecodeDoubled = CBdoubledel->isChecked(); });
  connect(BbrowseFolder, &QPushButton::clicked, this, [this] {
    // A cancelled choice returns an empty string, and the folder typed before is kept.
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), Eimagepath->text());
    if (!chosen.isEmpty()) Eimagepath->setText(chosen);
  });
  // The textEdited signal reports typing and not setText, so applying settings does not refresh
  // the examples here; LoadSettings does it once at its end.
  connect(Esep, &QLineEdit::textEdited, this, [this] { UpdateExamples(); });
  connect(Edelimiter, &QLineEdit::textEdited, this, [this] { UpdateExamples(); });
  // These numbers follow the order in which the constructor builds the sheets: main 0, subcategory
  // 1, product 2, template 3, options 4. Moving a sheet means changing them here and wherever the
  // current tab is set or tested.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1) LsubcatWarning->setVisible(!Columns[csvcol::Subcategory]->isChecked());
    if (index == 3) EnterTemplateSheet();
  });
  ModelliList->OnChange = [this](QObject*) { PreviewTemplate(); };
  // The style comes in as a reference to the member, so one lambda serves both lists. A name that
  // matches no paragraph style leaves the member as it was.
  const auto chooseStyle = [this](QComboBox* box, TAEHoggetto*& style) {
    if (Updating || !document()) return;
    if (TAEHoggetto* found = aeh::FindParaStyle(*document(), DocumentBytes(document(), box->currentText())))
      style = found;
  };
  connect(ParStyle, &QComboBox::activated, this, [this, chooseStyle] { chooseStyle(ParStyle, TitleStyle); });
  connect(ParStyle2, &QComboBox::activated, this, [this, chooseStyle] { chooseStyle(ParStyle2, TextStyle); });
}

// The document's styles, and the product link every product page starts from.
void TFcsv::FormCreate() {
  {
    UpdatingScope updating(*this);
    if (TAEHset* doc = document()) {
      // Titles and text both start from the first paragraph style. The pointers can be null, which
      // BOkClick turns into style index 0.
      TitleStyle = TextStyle = aeh::ObjectAt(*doc, KindOrdinal(TOggettiHel::stileParagrafo), 0);
      for (const std::string& name : aeh::ParaStyleNames(*doc)) {
        ParStyle->addItem(DocumentText(doc, name));
        ParStyle2->addItem(DocumentText(doc, name));
      }
      // The lists are sorted by name: each shows the style it stands for,
      // the document's first (which a saved settings file then names).
      const QString first = TitleStyle ? DocumentText(doc, TitleStyle->GetName()) : QString();
      // When findText does not find the name it gives -1, which max turns into the first entry.
      ParStyle->setCurrentIndex(std::max(0, ParStyle->findText(first)));
      ParStyle2->setCurrentIndex(std::max(0, ParStyle2->findText(first)));
      // Exists only with a document open, so the code that uses it tests for null first. The
      // dialog owns it through the unique_ptr.
      ProductLinkTemplate = std::make_unique<TAEHoggetto>();
      ProductLinkTemplate->SetKind(TOggettiHel::speclink);
      ProductLinkTemplate->SetDocument(doc);
      ProductLinkTemplate->Clear();
      ProductLinkTemplate->InitDefaults();
      // A link to the page in place, shown in the frame that holds it.
      SpecialLinkValue link = ReadSpecialLink(*ProductLinkTemplate);
      link.Kind = SpecialLinkSubtype::PageLink;
      link.Appearance = 1;
      link.Anchor = -1;
      link.Mode = TargetMode::ReplaceCurrentFrame;
      link.WindowName.clear();
      // The link is a separate value: the fields set above reach the object with this call, and
      // those not set go back as they were read.
      ApplySpecialLink(*ProductLinkTemplate, link);
    }
  }
}

// The preview shows a page of AEHsetMod. Members are destroyed before the child widgets, so the
// page has to be closed here, while its document still exists.
TFcsv::~TFcsv() {
  if (PreviewMod) PreviewMod->ClosePage();
}

void TFcsv::FormShow() {}

// The host's folder comes first, then the one CatalogueTemplatesFolder finds, and last a
// CatTemplates folder four levels above the program. That last path is returned without testing
// that it exists.
QString TFcsv::templateFolder() const {
  if (!host_.TemplateFolder.isEmpty()) return host_.TemplateFolder;
  const QString program = QCoreApplication::applicationDirPath();
  const QString folder = CatalogueTemplatesFolder(program);
  if (!folder.isEmpty()) return folder;
  return PathFourLevelsUp(program + QLatin1Char('/')) + QStringLiteral("CatTemplates");
}

// The counterpart of applySettings: a setting added to one has to be added to the other, or it is
// lost between saving and loading. Chosen pages and pictures are stored as references made by
// SettingsRef, not as pointers.
CsvCatalogueSettings TFcsv::CurrentSettings() const {
  CsvCatalogueSettings s;
  s.Separator = Esep->text();
  s.Delimiter = Edelimiter->text();
  s.Currency = Ecurrency->text();
  s.SetAsKey = CB_setaskey->isChecked();
  for (int i = 0; i < CsvColumnCount; ++i) s.Columns[static_cast<std::size_t>(i)] = Columns[static_cast<std::size_t>(i)]->isChecked();
  s.Thumb = CBS_thumb->isChecked();
  s.ThumbText = CBS_ttext->isChecked();
  s.ThumbWidth = Ethwidth->Value();
  s.PerRow = EperRow->Value();
  s.PerPage = EperPage->Value();
  s.Align = Rallinea->ItemIndex();
  s.QualityS = EqualityS->Value();
  s.FilterS = efiS->Value();
  s.AntialiasS = CBS_antialias->isChecked();
  s.SubBuyPicture = SettingsRef(SubBuyPicture);
  s.SubFooterPage = SettingsRef(SubFooterPage);
  s.SubHeaderPage = SettingsRef(SubHeaderPage);
  s.NormLink = CBS_normlink->isChecked();
  s.NormalLinkProd = CBS_normallinkprod->isChecked();
  if (ProductLinkTemplate) {
    // The as_const picks the const form of Record, since the link is read here and not changed.
    const ObjectRecord& r = std::as_const(*ProductLinkTemplate).Record();
    s.ProdLinkAppearance = r.u8(rec::speclink::WindowTarget);
    s.ProdLinkSubtype = ProductLinkTemplate->Subtype();
    s.ProdLinkTargetMode = r.u8(rec::speclink::Mode);
    // Cut to 19 characters, the same limit applySettings gives when it writes the name back.
    s.ProdLinkTargetName =
        DocumentText(document(), r.str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity)).left(19);
    // The link's content is kept as hex text, two digits a byte: the bytes 0A FF become "0aff".
    // Without content HasProdLinkData is left alone, and the key to applySettings stays at its
    // default.
    if (ProductLinkTemplate->HasContent()) {
      const QByteArray content = ProductLinkTemplate->ContentBytes();
      s.HasProdLinkData = true;
      s.ProdLinkData = content.toHex().toStdString();
    }
  }
  s.ImageKind = RP_imagekind->ItemIndex();
  s.AntialiasP = CBP_antialias->isChecked();
  s.Resize = Eresize->Value();
  s.QualityP = EqualityP->Value();
  s.FilterP = efiP->Value();
  s.SizeX = EsizeX->Value();
  s.SizeY = EsizeY->Value();
  s.Background = CBsfondo->isChecked();
  s.PopupBackground = SettingsRef(PopupBackground);
  s.PopupColor = SColSfondo2->ColorValue();
  s.AutoSize = CBautosize->isChecked();
  s.BuyLinkText = EbuylinktextP->text();
  s.BuyImage = CBP_ibuyimage->isChecked();
  s.BuyPicture = SettingsRef(BuyPicture);
  s.ProdFooterPage = SettingsRef(ProdFooterPage);
  s.ProdHeaderPage = SettingsRef(ProdHeaderPage);
  s.BuyLink = RP_buylink->ItemIndex();
  s.DoubleDel = CBdoubledel->isChecked();
  s.DescHtml = CB_deschtml->isChecked();
  s.StyleTitle = ParStyle->currentText();
  s.StyleText = ParStyle2->currentText();
  s.ImagePath = Eimagepath->text();
  s.TemplateFile = ModelliList->ItemIndex() >= 0 ? TemplatePath() : QString();
  return s;
}

// Writes a settings value into the controls and the chosen objects. Setting a box from code sends
// no clicked signal, so what the click handlers would have done is done here where it matters, as
// with DecodeDoubled.
void TFcsv::applySettings(const CsvCatalogueSettings& s) {
  Esep->setText(s.Separator);
  Edelimiter->setText(s.Delimiter);
  Ecurrency->setText(s.Currency);
  CB_setaskey->setChecked(s.SetAsKey);
  for (int i = 0; i < CsvColumnCount; ++i) Columns[static_cast<std::size_t>(i)]->setChecked(s.Columns[static_cast<std::size_t>(i)]);
  CBS_thumb->setChecked(s.Thumb);
  CBS_ttext->setChecked(s.ThumbText);
  Ethwidth->SetValue(s.ThumbWidth);
  EperRow->SetValue(s.PerRow);
  EperPage->SetValue(s.PerPage);
  // An index outside the group's three choices is ignored and the present choice stays; ImageKind
  // and BuyLink are treated the same way.
  if (s.Align >= 0 && s.Align <= 2) Rallinea->SetItemIndex(s.Align);
  EqualityS->SetValue(s.QualityS);
  efiS->SetValue(s.FilterS);
  CBS_antialias->setChecked(s.AntialiasS);
  TAEHset* doc = document();
  // Each reference is looked up together with the kind of object the field may hold: pictures as
  // immagine, header and footer pages as testoHtml.
  SubBuyPicture = SettingsObject(doc, s.SubBuyPicture, TOggettiHel::immagine);
  SubFooterPage = SettingsObject(doc, s.SubFooterPage, TOggettiHel::testoHtml);
  SubHeaderPage = SettingsObject(doc, s.SubHeaderPage, TOggettiHel::testoHtml);
  CBS_normlink->setChecked(s.NormLink);
  CBS_normallinkprod->setChecked(s.NormalLinkProd);
  if (ProductLinkTemplate) {
    // The present link is read first, so fields that the settings do not carry survive the
    // ApplySpecialLink at the end.
    SpecialLinkValue link = ReadSpecialLink(*ProductLinkTemplate);
    link.Appearance = s.ProdLinkAppearance;
    // The settings' numbers as the record stores them.
    link.Kind = static_cast<SpecialLinkSubtype>(std::clamp(s.ProdLinkSubtype, 0, 255));
    // Held to the range of one byte before the cast: 300 becomes 255 and -1 becomes 0, where
    // wrapping would give some other mode.
    link.Mode = static_cast<TargetMode>(std::clamp(s.ProdLinkTargetMode, 0, 255));
    link.WindowName = DocumentBytes(doc, s.ProdLinkTargetName, 19);
    // The check comes first because QByteArray::fromHex skips characters that are not hex digits,
    // which would shift the bytes after them without any error.
    if (s.HasProdLinkData && IsHexPairs(s.ProdLinkData)) {
      QByteArray content = link.Content.value_or(QByteArray());
      const QByteArray data = QByteArray::fromHex(QByteArray::fromStdString(s.ProdLinkData));
      // The content grows when it is too short but does not shrink. With 40 bytes present and 24
      // stored, the first 24 are replaced and the last 16 stay.
      if (content.size() < data.size()) content.resize(data.size());
      content.replace(0, data.size(), data);
      link.Content = content;
    }
    ApplySpecialLink(*ProductLinkTemplate, link);
  }
  if (s.ImageKind >= 0 && s.ImageKind <= 2) RP_imagekind->SetItemIndex(s.ImageKind);
  CBP_antialias->setChecked(s.AntialiasP);
  Eresize->SetValue(s.Resize);
  EqualityP->SetValue(s.QualityP);
  efiP->SetValue(s.FilterP);
  EsizeX->SetValue(s.SizeX);
  EsizeY->SetValue(s.SizeY);
  CBsfondo->setChecked(s.Background);
  PopupBackground = SettingsObject(doc, s.PopupBackground, TOggettiHel::immagine);
  // The mask keeps the three colour bytes and drops whatever stands above them.
  SColSfondo2->SetColorValue(s.PopupColor & 0xFFFFFF);
  CBautosize->setChecked(s.AutoSize);
  EbuylinktextP->setText(s.BuyLinkText);
  CBP_ibuyimage->setChecked(s.BuyImage);
  BuyPicture = SettingsObject(doc, s.BuyPicture, TOggettiHel::immagine);
  ProdFooterPage = SettingsObject(doc, s.ProdFooterPage, TOggettiHel::testoHtml);
  ProdHeaderPage = SettingsObject(doc, s.ProdHeaderPage, TOggettiHel::testoHtml);
  // The page buttons say which pages the settings chose.
  for (QPushButton* button : {BS_header, BS_footer, BP_header, BP_footer}) showButtonPage(button);
  if (s.BuyLink >= 0 && s.BuyLink <= 1) RP_buylink->SetItemIndex(s.BuyLink);
  CBdoubledel->setChecked(s.DoubleDel);
  // Set by hand, since setChecked does not run the click handler that normally copies the box into
  // it.
  DecodeDoubled = s.DoubleDel;
  CB_deschtml->setChecked(s.DescHtml);
  if (doc) {
    // Changes the style pointer and the list together, so that the list shows the style in use. An
    // empty name leaves both alone.
    const auto pick = [doc](QComboBox* box, const QString& name, TAEHoggetto*& style) {
      if (name.isEmpty()) return;
      TAEHoggetto* found = aeh::FindParaStyle(*doc, DocumentBytes(doc, name));
      if (!found) return;  // no live style of that name: the current one stays
      style = found;
      box->setCurrentIndex(box->findText(name));
    };
    pick(ParStyle, s.StyleTitle, TitleStyle);
    pick(ParStyle2, s.StyleText, TextStyle);
  }
  Eimagepath->setText(s.ImagePath);
  if (!s.TemplateFile.isEmpty()) {
    // A template named without a folder (as the shipped example names its
    // own) is one of the templates folder.
    QString file = s.TemplateFile;
    // A bare "shop.aeh" gets the templates folder in front, while "sub/shop.aeh" has a slash and
    // is left as written.
    if (QFileInfo(file).isRelative() && !file.contains(QLatin1Char('/')))
      file = QDir(templateFolder()).filePath(file);
    // The field shows the stored name even when the file is missing. The search runs only for an
    // existing file, because a search that finds nothing ends on another template.
    EditMod->setText(file);
    if (QFileInfo::exists(file)) CercaModClick();
  }
}

void TFcsv::SaveSettings(const QString& path) {
  // A file that could not be written is not the one the dialog reads next.
  if (!SaveCsvCatalogueSettings(path, CurrentSettings())) {
    MsgError(QStringLiteral("Impossibile scrivere il file ") + path);
    return;
  }
  // Remembered for the next time the dialog is opened, when the constructor loads this file.
  WriteSubOption(CsvSubkey, QStringLiteral("last_csvset_file"), path);
  SettingsFileName = path;
  static_cast<PathLabel*>(Lsetfile)->setPath(path);
}

// Reads a settings file and applies it as a whole, or not at all when the reader refuses it. A
// path that is empty or names no file leaves the controls alone.
void TFcsv::LoadSettings(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    // The missing path is still kept, so that the save dialog opens at it; the label is cleared
    // because nothing was read from there.
    SettingsFileName = path;
    static_cast<PathLabel*>(Lsetfile)->setPath(QString());
    return;
  }
  // Starts from what the controls show now, so a value the reader does not touch is applied back
  // unchanged.
  CsvCatalogueSettings s = CurrentSettings();
  QStringList warnings;
  // While this is set, the popup background box and the picture buttons do not open the picture
  // chooser.
  Loading = true;
  bool read = false;
  {
    UpdatingScope updating(*this);
    read = LoadCsvCatalogueSettings(path, document(), s, &warnings);
    if (read) applySettings(s);
  }
  Loading = false;
  // A file refused keeps the settings file the dialog had.
  if (read) {
    SettingsFileName = path;
    static_cast<PathLabel*>(Lsetfile)->setPath(path);
  }
  // Shown after Loading is cleared, since the message waits for the user. Warnings appear whether
  // or not the file was accepted.
  if (!warnings.isEmpty()) MsgWarning(warnings.join(QLatin1Char('\n')));
  UpdateExamples();
}

void TFcsv::BSaveClick() {
  // Starts as the present settings file, which a hook receives as its proposal and may replace.
  QString file = SettingsFileName;
  bool chosen = false;
  if (host_.SaveSettingsHook) {
    chosen = host_.SaveSettingsHook(file);
  } else {
    const QString start = !SettingsFileName.isEmpty() ? SettingsFileName : templateFolder();
    file = QFileDialog::getSaveFileName(this, QString(), start, SettingsFilter);
    chosen = !file.isEmpty();
    // A name typed without a suffix gets one: "shop" becomes "shop.ini", and "shop.txt" stays. A
    // name from the hook is taken as it comes.
    if (chosen && QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".ini");
  }
  if (chosen) SaveSettings(file);
}

void TFcsv::BloadClick() {
  QString file;
  bool chosen = false;
  if (host_.LoadSettingsHook) {
    chosen = host_.LoadSettingsHook(file);
  } else {
    file = QFileDialog::getOpenFileName(this, QString(), templateFolder(), SettingsFilter);
    chosen = !file.isEmpty();
  }
  if (chosen) LoadSettings(file);
}

// Memo3 is more than a display: the reading test and Crea take their identifiers from its text.
// Code that changes the column boxes therefore has to call this afterwards.
void TFcsv::UpdateExamples() {
  std::array<bool, CsvColumnCount> on{};
  for (int i = 0; i < CsvColumnCount; ++i) on[static_cast<std::size_t>(i)] = Columns[static_cast<std::size_t>(i)]->isChecked();
  // The head's box counts when the dialog offers it (it is not hidden), not
  // only while its sheet is on screen.
  Memo2->setPlainText(QString::fromUtf8(CsvExampleLine(on, Esep->text().toStdString(), Edelimiter->text().toStdString(),
                                                       !Columns[csvcol::Head]->isHidden())));
  Memo3->setPlainText(QString::fromUtf8(CsvIdentifierLine(on)));
}

// Keeps the column boxes consistent after a click, which has already changed the box by the time
// this runs.
void TFcsv::ColumnClicked(int column) {
  QCheckBox* cat = Columns[csvcol::Category];
  QCheckBox* subcat = Columns[csvcol::Subcategory];
  // A category cannot stand without a subcategory: ticked alone, it is cleared again at once, and
  // clearing the subcategory clears the category too.
  if (column == csvcol::Category && cat->isChecked() && !subcat->isChecked()) cat->setChecked(false);
  if (column == csvcol::Subcategory && !subcat->isChecked()) cat->setChecked(false);
  // Thumbnails have nothing to show without the picture column.
  if (column == csvcol::Image && !Columns[csvcol::Image]->isChecked()) CBS_thumb->setChecked(false);
  if (column != csvcol::Category && column != csvcol::Subcategory) {
    bool any = false;
    // At least one column from Title on must stay, and Head does not count. Clearing the last of
    // them ticks Title, even when Title is the one just cleared.
    for (int i = csvcol::Title; i < CsvColumnCount; ++i) {
      if (i != csvcol::Head && Columns[static_cast<std::size_t>(i)]->isChecked()) any = true;
    }
    if (!any) Columns[csvcol::Title]->setChecked(true);
  }
  UpdateExamples();
}

void TFcsv::missingCsvWarning() {
  PageControl1->setCurrentIndex(0);
  BBrowseCSV->setStyleSheet(QStringLiteral("color: red"));
  // Painted at once and left for half a second, so that the red button is seen before the message
  // covers the dialog; its style is put back once the message is closed.
  BBrowseCSV->repaint();
  QCoreApplication::processEvents();
  QThread::msleep(500);
  MsgError(QStringLiteral("File non trovato: ") + CsvFileName);
  BBrowseCSV->setStyleSheet(QString());
}

void TFcsv::ShowFileHead(const QString& path) {
  // Cleared before reading, so a file that cannot be read does not leave the head of the previous
  // one on show.
  Memo1->clear();
  std::vector<std::string> lines;
  QString error;
  if (!ReadCsvLines(path, DocumentCodePage(document()), lines, &error)) {
    MsgError(QStringLiteral("Errore - ") + path + QLatin1Char('\n') + error);
    return;
  }
  QStringList head;
  // At most the first 10 lines are shown; a shorter file gives what it has.
  for (std::size_t i = 0; i < lines.size() && i < 10; ++i) head << DocumentText(document(), lines[i]);
  Memo1->setPlainText(head.join(QLatin1Char('\n')));
}

void TFcsv::BBrowseCSVClick() {
  QString file;
  bool chosen = false;
  if (host_.OpenCsvHook) {
    chosen = host_.OpenCsvHook(file);
  } else {
    // Opens in the folder of the last CSV file, or in the templates folder when none is
    // remembered.
    QString start = QFileInfo(ReadSubOption(CsvSubkey, QStringLiteral("last_csv_file"))).absolutePath();
    if (ReadSubOption(CsvSubkey, QStringLiteral("last_csv_file")).isEmpty()) start = templateFolder();
    file = QFileDialog::getOpenFileName(this, QString(), start,
                                        QStringLiteral("*.txt;*.csv (*.txt *.csv);;*.* (*)"));
    chosen = !file.isEmpty();
  }
  if (!chosen) return;
  // Taken even if the file does not exist; the reading test and Crea check for it again. The
  // option is written only for a file that is there.
  CsvFileName = file;
  if (QFileInfo(file).isFile()) {
    WriteSubOption(CsvSubkey, QStringLiteral("last_csv_file"), file);
    ShowFileHead(file);
  }
}

// A trial of the reading with the present separators and identifiers; it fills LastReport and
// creates no pages.
void TFcsv::BParsingTestClick() {
  if (!QFileInfo(CsvFileName).isFile()) {
    missingCsvWarning();
    return;
  }
  const int codePage = DocumentCodePage(document());
  // The separators are turned into the document's bytes, the form ReadCsvRecords and CsvParseTest
  // take them in.
  const std::string separator = DocumentBytes(document(), Esep->text());
  const std::string delimiter = DocumentBytes(document(), Edelimiter->text());
  CsvRecords records;
  QString unreadable;
  if (!ReadCsvRecords(CsvFileName, codePage, separator, delimiter, DecodeDoubled, records, &unreadable)) {
    MsgError(QStringLiteral("Errore - ") + CsvFileName + QLatin1Char('\n') + unreadable);
    return;
  }
  QStringList report;
  QString error;
  const std::vector<std::string> ids = SplitIdentifierLine(Memo3->toPlainText().toStdString());
  // Pictures are looked for where the catalogue will look for them.
  const QString pictureFolder = CsvPictureFolder(CsvFileName, Eimagepath->text());
  if (!CsvParseTest(records.records, ids, separator, delimiter, DecodeDoubled,
                    QFileInfo(CsvFileName).absolutePath() + QLatin1Char('/'), codePage, report, error, pictureFolder)) {
    MsgError(error);
    return;
  }
  // Problems met while splitting the file into records follow the findings of the parse test.
  report += records.problems;
  LastReport = report;
  if (host_.ShowReport) host_.ShowReport(report, this);
}

// A list that cannot be read, that is no text (a workbook chosen for it) or
// that holds no product makes nothing: the author is told, and the dialog
// stays open with its settings to choose another file.
bool TFcsv::csvListUsable() {
  CsvRecords records;
  QString unreadable;
  if (!ReadCsvRecords(CsvFileName, DocumentCodePage(document()), DocumentBytes(document(), Esep->text()),
                      DocumentBytes(document(), Edelimiter->text()), DecodeDoubled, records, &unreadable)) {
    MsgError(unreadable);
    return false;
  }
  // On an empty list all_of is true, so a file without records is refused just like one whose
  // records are all empty.
  if (std::all_of(records.records.begin(), records.records.end(), [](const std::string& r) { return r.empty(); })) {
    MsgError(QStringLiteral("Il file %1 non contiene prodotti: nessuna pagina creata.").arg(CsvFileName));
    return false;
  }
  return true;
}

// Empty when nothing is chosen, and also when the chosen entry has no file path, as with a
// sub-folder.
QString TFcsv::TemplatePath() const {
  const int item = ModelliList->ItemIndex();
  return item >= 0 ? ModelliList->ItemFilePath(item) : QString();
}

void TFcsv::EnterTemplateSheet() {
  // A template chosen in a folder of the author's own (searched by its path,
  // or named by the settings file) stays chosen: listing the templates
  // folder again would put another template in its place, and the pages
  // would be made from that one.
  if (!QFileInfo(TemplatePath()).isFile()) {
    const QString folder = templateFolder();
    // Setting the folder lists it again and loses the choice, so it is done only when the folder
    // differs.
    if (ModelliList->Directory() != folder) ModelliList->SetDirectory(folder);
  }
  // With no template chosen the first one is, past the sub-folders listed
  // before it (the example folder lies among the templates).
  if (TemplatePath().isEmpty()) {
    for (int i = 0; i < ModelliList->ItemCount(); ++i) {
      if (ModelliList->ItemFilePath(i).isEmpty()) continue;
      ModelliList->SetItemIndex(i);
      break;
    }
  }
  PreviewTemplate();
  EditMod->setFocus();
}

// Brings the preview in line with the list's choice, taking the first entry when there is none,
// and writes the chosen path into the search field.
void TFcsv::PreviewTemplate() {
  if (ModelliList->ItemIndex() < 0 && ModelliList->ItemCount() > 0) ModelliList->SetItemIndex(0);
  const QString path = TemplatePath();
  if (!path.isEmpty()) EditMod->setText(path);
  const QFileInfo info(path);
  if (info.isFile() && info.suffix().toUpper() == QLatin1String("AEH")) {
    // The template already loaded is not opened again, so this can be called after each change or
    // search without reloading the page.
    if (path != aeh::AEHFileName(*AEHsetMod)) {
      // The page is closed before the document changes its file, since the preview is still
      // showing a page of the old one.
      PreviewMod->ClosePage();
      aeh::SetAEHFileName(*AEHsetMod, path);
      PreviewMod->ShowCoverPage();
    }
    return;
  }
  // Reached for a folder, a missing file or another suffix: the page is let go first, then its
  // document is emptied.
  PreviewMod->ClosePage();
  aeh::New(*AEHsetMod);
  PreviewMod->update();
}

void TFcsv::CercaModClick() {
  const QFileInfo typed(EditMod->text());
  const QString folder = typed.path();
  // With a slash the text is a path, and its folder is listed first if it is not the one shown.
  if (!EditMod->text().contains(QLatin1Char('/'))) {
    // only a name: search the list as it is
  } else if (!folder.isEmpty() && folder != ModelliList->Directory()) {
    ModelliList->SetDirectory(folder);
  }
  // The next template whose name holds the name typed, after the chosen one
  // and then from the top: the field names the chosen template, and searched
  // again (Enter, F3) it finds that template, never none (which chose the
  // list's first entry in its place).
  const QString name = typed.fileName().trimmed();
  if (!name.isEmpty()) {
    const int count = ModelliList->ItemCount();
    const int current = ModelliList->ItemIndex();
    int found = -1;
    // The search goes round the list and ends at the present choice: with 5 entries and entry 3
    // chosen it tries 4, 0, 1, 2, 3. With no choice, -1, it starts at entry 0, and an empty list
    // skips the loop.
    for (int step = 1; step <= count && found < 0; ++step) {
      const int i = (current + step) % count;
      if (ModelliList->Item(i).Caption.contains(name, Qt::CaseInsensitive)) found = i;
    }
    // Without a match found is still -1, the choice is removed, and PreviewTemplate below takes
    // the first entry.
    if (found != current) ModelliList->SetItemIndex(found);
  }
  QCoreApplication::processEvents();
  PreviewTemplate();
}

bool TFcsv::CheckTemplateChosen() {
  // A chosen entry is not enough: the preview must also be showing a page, because copyTemplate
  // copies from there.
  if (ModelliList->ItemIndex() >= 0 && PreviewMod->MainPageNumber() != -1) return true;
  PageControl1->setCurrentIndex(3);
  MsgError(QStringLiteral("Per favore scegli un modello per le Pagine di Prodotto..."));
  // Two red flashes of 300 ms each. The repaint calls draw at once, as no events are handled
  // during the sleeps; the dialog is blocked for 1.2 seconds in all.
  for (int i = 0; i < 2; ++i) {
    ModelliList->setStyleSheet(QStringLiteral("background: red"));
    ModelliList->repaint();
    QThread::msleep(300);
    ModelliList->setStyleSheet(QString());
    ModelliList->repaint();
    QThread::msleep(300);
  }
  return false;
}

void TFcsv::BEditTemplClick() {
  // Result 3 tells RunCsvCatalogue to hand the template's path to its caller.
  if (CheckTemplateChosen()) done(3);
}

// Gives the address of the member behind a button, so the same call serves reading and setting. A
// page button and its "nessuna" partner share one member. Any other button falls through to the
// product footer, so pass only these eight.
TAEHoggetto** TFcsv::pageOf(QPushButton* button) {
  if (button == BS_header || button == BS_nohead) return &SubHeaderPage;
  if (button == BS_footer || button == BS_nofoot) return &SubFooterPage;
  if (button == BP_header || button == BP_nohead) return &ProdHeaderPage;
  return &ProdFooterPage;
}

void TFcsv::PageButtonClick(QPushButton* button) {
  LinkTargetRequest request;
  request.Mode = ChooserMode::PropertyPage;
  request.InitialObject = *pageOf(button);
  const LinkTargetChoice choice = ChooseTargetWith(host_.Properties, request, this);
  // A cancelled choice, or an object that is not a testoHtml page, leaves the page chosen before.
  if (!choice.Ok || !choice.Chosen || choice.Chosen->Kind() != TOggettiHel::testoHtml) return;
  *pageOf(button) = choice.Chosen;
  showButtonPage(button);
}

void TFcsv::showButtonPage(QPushButton* button) {
  const TAEHoggetto* page = *pageOf(button);
  if (!page) {
    button->setText(captionHead(button->text()));
    return;
  }
  // A page named "Intestazione negozio" shows as "intestazione... = Intestazio…". The ellipsis is
  // added to short names as well.
  const QString name = DocumentText(document(), page->GetName()).left(10);
  button->setText(captionHead(button->text()) + QStringLiteral(" = ") + name + QChar(0x2026));
}

void TFcsv::NoPageButtonClick(QPushButton* button) {
  *pageOf(button) = nullptr;
  // The page's name stands on the header or footer button, not on the one clicked, so that button
  // loses its "=" part.
  QPushButton* partner = button == BS_nohead ? BS_header
                         : button == BS_nofoot ? BS_footer
                         : button == BP_nohead ? BP_header
                                               : BP_footer;
  partner->setText(captionHead(partner->text()));
}

void TFcsv::PictureButtonClick(QPushButton* button) {
  if (Loading) return;
  // Set while the chooser is open, so that a second click or the background box cannot open
  // another one; it is cleared on the way out.
  Loading = true;
  // A reference to the member itself, so the assignment below sets the right one of the two.
  TAEHoggetto*& picture = button == BP_imagebuy ? BuyPicture : PopupBackground;
  ImageRequest request;
  request.Mode = 0;
  // A picture that is no longer registered is not offered as the starting choice.
  request.Preselected = picture && picture->Registered() ? picture : nullptr;
  ImageChoice choice = ChooseImageWith(host_.Properties, request, this);
  if (choice.Ok && choice.Chosen) {
    // A picture newly made in the chooser is owned by the choice and is moved into the set before
    // its pointer is kept; an existing one is used directly. If registering gives null, the old
    // picture stays.
    TAEHoggetto* chosen = choice.Fresh ? TAEHoggetto::RegisterInSet(std::move(choice.Fresh)) : choice.Chosen;
    if (chosen) {
      picture = chosen;
      (button == BP_imagebuy ? CBP_ibuyimage : CBsfondo)->setChecked(true);
    }
  }
  Loading = false;
}

void TFcsv::BS_speclinkClick() {
  if (!ProductLinkTemplate) return;
  SpecialLinkRequest request;
  request.Mode = SpecialLinkDialogMode::EditProductLink;
  // The link is edited in place through a plain pointer, so there is nothing to copy back
  // afterwards; ownership stays with the dialog.
  request.Link = ProductLinkTemplate.get();
  EditSpecialLink(host_.Properties.Links, request, this);
}

void TFcsv::BcoloreSfondoClick() { PickShapeColor(host_.Properties, SColSfondo2, this); }

// Called during the run for each page to be filled from the template. It copies the preview's
// content and background into page pageIndex, and does nothing without a main editor or a page in
// the preview.
void TFcsv::copyTemplate(int pageIndex) {
  TAEHCustomFrameSet* editor = host_.Properties.MainEditor;
  TAEHbox* source = link_chooser::boxShowing(PreviewMod, -1);
  if (!editor || !source) return;
  QBuffer fragment, background;
  // Everything is selected for the copy, and the selection is cleared afterwards so that the
  // preview looks as before.
  PreviewMod->SelectAll();
  link_chooser::copyBox(*source, false, fragment, background);
  source->ClearSelection();
  // The editor stores the page it lets go of: the copy becomes the page.
  const bool saveOnExit = editor->SaveOnExit();
  editor->SetSaveOnExit(true);
  editor->SetMainPageNumber(pageIndex);
  if (TAEHbox* target = link_chooser::boxShowing(editor, pageIndex)) {
    // An empty template has no fragment to paste, but its background is still loaded.
    if (fragment.size() > 0) {
      TAEHTextAttributes pasted(*target);
      pasted.PasteFragment(fragment, QStringLiteral("Copy Da pagina esistente"), true);
    }
    target->LoadBackground(background);
  }
  // Leaving the page is what stores it, so this comes before SaveOnExit is put back; the other way
  // round, an editor that had it off would drop the copy.
  editor->SetMainPageNumber(-1);
  editor->SetSaveOnExit(saveOnExit);
}

void TFcsv::BOkClick() {
  // The run lets window messages through: a second "Crea" meanwhile is refused.
  LongRunGuard run(running_, this);
  // The checks that follow go from cheap to dear: the file exists, it can be read and holds
  // records, a template is shown. Each one tells the user what is wrong and leaves the dialog
  // open.
  if (!run.Started()) return;
  if (!QFileInfo(CsvFileName).isFile()) {
    missingCsvWarning();
    return;
  }
  if (!csvListUsable()) return;
  if (!CheckTemplateChosen()) return;
  TAEHset* doc = document();
  // The pages are copied through the main editor, which stores the page it
  // showed as a new object when it lets it go: the chosen pages are held by
  // their references across that.
  const CsvCatalogueSettings settings = CurrentSettings();
  // Has to come after CurrentSettings has taken the references and before they are looked up
  // again, because the page objects may change in this step.
  if (host_.Properties.MainEditor) host_.Properties.MainEditor->SetMainPageNumber(-1);
  SubHeaderPage = SettingsObject(doc, settings.SubHeaderPage, TOggettiHel::testoHtml);
  SubFooterPage = SettingsObject(doc, settings.SubFooterPage, TOggettiHel::testoHtml);
  ProdHeaderPage = SettingsObject(doc, settings.ProdHeaderPage, TOggettiHel::testoHtml);
  ProdFooterPage = SettingsObject(doc, settings.ProdFooterPage, TOggettiHel::testoHtml);
  CsvCatalogueInput input;
  input.Document = doc;
  input.CsvFile = CsvFileName;
  input.Settings = settings;
  // Taken from the memo in the document's bytes, so the identifiers are the ones the author sees.
  input.Identifiers = SplitIdentifierLine(DocumentBytes(doc, Memo3->toPlainText()));
  input.TitleStyle = TitleStyle ? TitleStyle->Index() : 0;
  input.TextStyle = TextStyle ? TextStyle->Index() : 0;
  // Lent for the length of the call; the dialog still owns the link.
  input.ProductLinkTemplate = ProductLinkTemplate.get();
  input.SubHeaderPage = SubHeaderPage;
  input.SubFooterPage = SubFooterPage;
  input.ProdHeaderPage = ProdHeaderPage;
  input.ProdFooterPage = ProdFooterPage;
  input.BuyPicture = BuyPicture;
  input.CopyTemplate = [this](int pageIndex) { copyTemplate(pageIndex); };
  input.HtmlToMarkup = host_.HtmlToMarkup;
  // The guard is captured by reference, which holds because input is used up before this function
  // returns. Pump handles waiting window messages, so the status line is painted while the run
  // goes on, and reject and closeEvent have to test running_.
  input.OnReport = [this, &run](const QString& line) {
    LabelStatus->setText(line);
    run.Pump();
  };
  const CsvCatalogueResult result = GenerateCsvCatalogue(input);
  LastReport = result.Report;
  LastMainPage = result.MainPage;
  if (host_.ShowReport) host_.ShowReport(result.Report, this);
  // The editor was left without a page before the run; it now opens the catalogue's main page, if
  // one was made.
  if (host_.Properties.MainEditor && result.MainPage >= 0) host_.Properties.MainEditor->SetMainPageNumber(result.MainPage);
  done(1);
}

void TFcsv::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && host_.Properties.ShowHelp) {
    host_.Properties.ShowHelp(this);
    return;
  }
  // Plain F3 or F5 on the template tab looks for the next match; with a modifier or on another tab
  // the key goes to the base class.
  if ((event->key() == Qt::Key_F3 || event->key() == Qt::Key_F5) && event->modifiers() == Qt::NoModifier &&
      PageControl1->currentIndex() == 3) {
    CercaModClick();
    return;
  }
  PropertyForm::keyPressEvent(event);
}

void TFcsv::dragEnterEvent(QDragEnterEvent* event) {
  // Anything with URLs is accepted here; whether the first one is a local file is settled on the
  // drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFcsv::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first of several dropped files is taken, and a URL that is not a local file is
  // ignored.
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  // The dropped path is taken as it is: the file system tells case apart.
  CsvFileName = urls.front().toLocalFile();
  ShowFileHead(CsvFileName);
  event->acceptProposedAction();
}

void TFcsv::reject() {
  if (running_) return;  // the window stays until the catalogue is made
  PropertyForm::reject();
}

void TFcsv::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  // The page is closed before its document is emptied, as in PreviewTemplate.
  PreviewMod->ClosePage();
  aeh::New(*AEHsetMod);
  PropertyForm::closeEvent(event);
}

CsvCatalogueOutcome RunCsvCatalogue(const CsvCatalogueHost& host, QWidget* parent,
                                    const std::function<void(TFcsv&)>& run) {
  TFcsv dialog(host, parent);
  CsvCatalogueOutcome outcome;
  outcome.Result = RunDialog<TFcsv>(dialog, run);
  // The path is read here because the dialog, and the list that holds it, are gone once this
  // function returns. For other results TemplateFile stays empty.
  if (outcome.Result == 3) outcome.TemplateFile = dialog.TemplatePath();
  return outcome;
}
