/*
 * Lets the user edit one page's record, and the frame that shows the page, on five tab sheets. The
 * constructor only builds the controls; the first show copies the page, the frame and the
 * document's defaults into them, and BOkClick writes them back. Until then choices live in the
 * controls and in a few members such as header_, footer_, slideTarget_ and background_. The slide
 * and frame sheets are written only if they were opened, and Page and Frame must be set before the
 * dialog is shown. Four previews share the document and must let go of it when the dialog closes.
 */
#include "dialogs/properties/widgets/page_properties_dialog.h"

#include "dialogs/links/widgets/link_target_helpers.h"
#include "dialogs/links/widgets/search_window.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/private_messages.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/messages_and_shell.h"
#include "foundation/picture_saving.h"
#include "foundation/widgets/property_rows.h"
#include "foundation/widgets/spin_edit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The page record's fields this dialog edits.
const TextField PageTitle{rec::page::Title, 71};
const Int16Field BrowseGroup{rec::page::BrowseGroup};
const Int16Field BrowsePosition{rec::page::BrowsePosition};
const Int32Field BackgroundPicture{rec::page::BackgroundPicture};
const ColorField TextColor{rec::page::TextColor};
const ColorField LinkColor{rec::page::LinkColor};
const ColorField VisitedColor{rec::page::VisitedColor};
const ColorField BackgroundColor{rec::page::BackgroundColor};
const ByteField OutOfBrowseSequence{rec::page::Flag189};
const ByteField NoSingleFrame{193};
const Int32Field Revision{rec::page::Stamp};
const Int16Field SlideDelay{rec::page::SlideDelay};
const Int32Field NextSlide{rec::page::NextSlide};
const Int32Field HeaderPage{rec::page::HeaderPage};
const Int32Field FooterPage{rec::page::FooterPage};
const TextField HtmlName{rec::page::HtmlName, rec::page::HtmlNameCapacity};
const Int32Field BackgroundMode{rec::page::BackgroundMode};

// The largest size of a frame: in percent, and in pixels.
constexpr int MostPercent = 100;
// EditPerc serves both units, so its upper bound moves between these two whenever the kind of size
// changes.
constexpr int MostPixels = 10000;

// The document header's defaults ("Global").
const ColorField GlobalBackgroundColor{hdr::BackgroundColor};
const Int32Field GlobalBackgroundPicture{hdr::BackgroundPicture};
const ColorField GlobalTextColor{hdr::TextColor};
const ColorField GlobalLinkColor{hdr::LinkColor};
const ColorField GlobalVisitedColor{hdr::VisitedColor};
const Int32Field GlobalHeader{hdr::DefaultHeader};
const Int32Field GlobalFooter{hdr::DefaultFooter};

// Positions in RGhead and RGfoot. The record stores the first two as the position minus 2, so none
// is -2 and global is -1; the third is stored as the reference of the chosen page.
constexpr int HeadNone = 0, HeadGlobal = 1, HeadHere = 2;
// Positions in RGnuova, in the order in which buildFrameSheet lists its captions.
constexpr int FrameNew = 0, FrameMaster = 1, FrameExisting = 2;

// The back button of a preview.
QPushButton* backButton(QWidget* parent, const char* name) {
  QPushButton* b = NamedButton(parent, name, QStringLiteral("<"));
  b->setToolTip(QStringLiteral("Indietro"));
  b->setFixedWidth(32);
  return b;
}

} // namespace

// Reads nothing from the page yet: the sheets are built empty and FormShow fills them at the first
// show.
TFpropTesto::TFpropTesto(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFpropTesto"), QSize(500, 350), parent), host_(std::move(host)),
      document_(host_.Document) {
  setWindowTitle(QStringLiteral("Proprietà pagina"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = AddTabs(layout, this, "PageControl1");
  // The dialog is as wide as its tabs: the frame sheet's tab, the fifth,
  // would otherwise stand behind the tab bar's scroll arrows.
  PageControl1->setUsesScrollButtons(false);
  TSprop = AddSheet(PageControl1, "TSprop", QStringLiteral("Proprietà testo"));
  TShead = AddSheet(PageControl1, "TShead", QStringLiteral("Intestazione e piè di pagina"));
  TSaltro = AddSheet(PageControl1, "TSaltro", QStringLiteral("Altre funzioni, diapositive"));
  TSjavaScript = AddSheet(PageControl1, "TSjavaScript", QStringLiteral("Script/Meta"));
  TScornici = AddSheet(PageControl1, "TScornici", QStringLiteral("Proprietà cornice"));
  buildTextSheet();
  buildHeaderSheet();
  buildSlideSheet();
  buildFrameSheet();

  auto* headLayout = new QVBoxLayout(TSjavaScript);
  WrapperPanel1 = new TWrapperPanel(TSjavaScript);
  WrapperPanel1->SetMask(QStringLiteral("*.hd_txt;"));
  WrapperPanel1->Confirm = true;
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;
  // The panel works on the same document as the dialog; its text is loaded from the page in
  // FormShow and saved to it in BOkClick.
  WrapperPanel1->SetMainAEHset(document_);
  WrapperPanel1->SetPromptText(QStringLiteral("E' possibile inserire uno script, o testo HTML che sarà inserito tra "
                                              "<HEAD> e </HEAD>, senza alcun controllo."));
  headLayout->addWidget(WrapperPanel1);
  headSearch_ = std::make_unique<SnippetSearchWindow>(this, WrapperPanel1);
  WrapperPanel1->SetOnSearchButton([this](QObject*) { headSearch_->Open(); });
  // The form makes the HEAD sheet active.
  PageControl1->setCurrentWidget(TSjavaScript);

  AddOkCancelRow(this, layout, BOk, BAnnulla);
  resize(640, 470);

  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  // Connected after the sheet was chosen above, so that building the dialog does not already
  // prepare a sheet.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  OnFront = [this] {
    if (FirstSheet == SheetHeaderFooter) PageControl1->setCurrentWidget(TShead);
  };
}

TFpropTesto::~TFpropTesto() {
  // The link handlers capture this dialog, while the previews are child widgets that Qt deletes
  // only after this body has run. They are therefore cut off first, before the previews close
  // their pages.
  for (TInsiemeCornici* preview : {ICheader, ICfooter, icCambia, icPropCornice}) preview->OnDoLink = nullptr;
  releasePreviews();
}

void TFpropTesto::done(int result) {
  // A pending tick must not select in the list once the dialog is closing. The previews let go of
  // the document here already, because the dialog object may live on after it is closed.
  TimerPag->stop();
  releasePreviews();
  PropertyForm::done(result);
}

void TFpropTesto::releasePreviews() {
  // Each page is closed while its preview still has the document, and only then is the document
  // taken away. Previews without a document are skipped, so both done() and the destructor can
  // call this.
  for (TInsiemeCornici* preview : {ICheader, ICfooter, icCambia, icPropCornice}) {
    if (preview->LinkedAEHset()) {
      preview->ClosePage();
      preview->SetLinkedAEHset(nullptr);
    }
  }
}

bool TFpropTesto::PreviewsReleased() const {
  for (TInsiemeCornici* preview : {ICheader, ICfooter, icCambia, icPropCornice})
    if (preview->LinkedAEHset()) return false;
  return true;
}

void TFpropTesto::showInPreview(TInsiemeCornici* preview, TAEHoggetto* page) {
  // A page is shown only if it belongs to this dialog's document, is not deleted and is of the
  // kind testoHtml. Anything else, null included, empties the preview, so callers can pass the
  // result of a lookup unchecked.
  const bool shown = page && document_ && page->Document() == document_ && !page->IsDeleted() &&
                     page->Kind() == TOggettiHel::testoHtml;
  if (!shown) {
    if (preview->LinkedAEHset()) preview->ClosePage();
    return;
  }
  // The document is linked at the first page shown, not when the preview is built. A preview that
  // already stands on the page is left alone, so refreshing a sheet does not load it again.
  if (preview->LinkedAEHset() != document_) preview->SetLinkedAEHset(document_);
  if (preview->MainPageNumber() != page->Index()) preview->SetMainPageNumber(page->Index());
}

void TFpropTesto::changeEvent(QEvent* event) {
  PropertyForm::changeEvent(event);
  // A display of few colours loses the previews' pictures while another
  // program is active: they are painted again.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && LowColorDisplay)
    for (TInsiemeCornici* preview : {ICheader, ICfooter, icCambia, icPropCornice}) preview->update();
}

void TFpropTesto::buildTextSheet() {
  auto* grid = new QGridLayout(TSprop);
  PropertyRows rows(grid, TSprop);
  // The 71 is the same limit that the PageTitle field has in the record; the two have to change
  // together.
  EditTit = NamedEdit(TSprop, "EditTit", 71);
  LabelTit = new QLabel(TSprop);
  LabelTit->setObjectName(QStringLiteral("LabelTit"));
  LabelTit->hide();
  rows.Field(QStringLiteral("Titolo:"), EditTit, 3).Next();
  rows.Skip().Put(LabelTit, 3).Next();

  auto* colours = new QGroupBox(QStringLiteral("Colori"), TSprop);
  auto* cg = new QGridLayout(colours);
  ShText = AddColorRow(cg, 0, "ShText", "Btext", QStringLiteral("Testo..."), Btext, [this] { BtextClick(); });
  SHlinkNorm = AddColorRow(cg, 1, "SHlinkNorm", "BlinkNorm", QStringLiteral("Collegamenti..."), BlinkNorm,
                           [this] { BlinkNormClick(); });
  ShLinkFoll = AddColorRow(cg, 2, "ShLinkFoll", "BlinkFoll", QStringLiteral("Collegamenti visitati..."), BlinkFoll,
                           [this] { BlinkFollClick(); });
  BfromHyp = NamedButton(colours, "BfromHyp", QStringLiteral("Global"));
  cg->addWidget(BfromHyp, 3, 1);

  auto* background = new QGroupBox(QStringLiteral("Sfondo"), TSprop);
  auto* bg = new QGridLayout(background);
  SColSfondo = NamedShape(background, "SColSfondo");
  BcoloreSfondo = NamedButton(background, "BcoloreSfondo", QStringLiteral("Colore sfondo:"));
  CBsfondo = NamedCheckBox(background, "CBsfondo", QStringLiteral("Usa immagine come sfondo"));
  DisplaySf = NamedDisplay(background, "DisplaySf", QSize(96, 72));
  DisplaySf->setFixedSize(96, 72);
  // A double click on the background picture chooses another.
  DisplaySf->installEventFilter(this);
  BVisImmagine = NamedButton(background, "BVisImmagine", QStringLiteral("Immagine..."));
  CBfixed = NamedCheckBox(background, "CBfixed", QStringLiteral("sfondo fisso"));
  CBnotile = NamedCheckBox(background, "CBnotile", QStringLiteral("non ripetere"));
  FromHypSf = NamedButton(background, "FromHypSf", QStringLiteral("Global"));
  bg->addWidget(SColSfondo, 0, 0);
  bg->addWidget(BcoloreSfondo, 0, 1);
  bg->addWidget(CBsfondo, 1, 0, 1, 2);
  bg->addWidget(DisplaySf, 2, 0, 3, 1);
  bg->addWidget(BVisImmagine, 2, 1);
  bg->addWidget(CBfixed, 3, 1);
  bg->addWidget(CBnotile, 4, 1);
  bg->addWidget(FromHypSf, 5, 1);
  rows.Put(colours, 2).Put(background, 2).Next();

  auto* sequence = new QGroupBox(QStringLiteral("Sequenze << >> di WinHelp:"), TSprop);
  auto* sg = new QFormLayout(sequence);
  CBuseBrowseSeq = NamedCheckBox(sequence, "CBuseBrowseSeq", QStringLiteral("Inserisci in sequenza << >>"));
  EbrowseSeq = NamedSpin(sequence, "EbrowseSeq", 0, 32767);
  EseqNum = NamedSpin(sequence, "EseqNum", 0, 32767);
  sg->addRow(CBuseBrowseSeq);
  sg->addRow(QStringLiteral("Gruppo:"), EbrowseSeq);
  sg->addRow(QStringLiteral("Numero d'ordine:"), EseqNum);

  auto* other = new QFormLayout;
  CBnosing = NamedCheckBox(TSprop, "CBnosing", QStringLiteral("impedisci singolo frame"));
  EhypVer = NamedEdit(TSprop, "EhypVer");
  EhypVer->setReadOnly(true);
  EhtmRedir = NamedEdit(TSprop, "EhtmRedir");
  EhtmRedir->setEnabled(false);
  other->addRow(CBnosing);
  other->addRow(QStringLiteral("Numero di revisione:"), EhypVer);
  other->addRow(QStringLiteral("Nome file HTML:"), EhtmRedir);
  rows.Put(sequence, 2).Put(other, 2).Next();
  rows.Next(1);

  connect(BfromHyp, &QPushButton::clicked, this, [this] { BfromHypClick(); });
  ConnectColorPick(SColSfondo, BcoloreSfondo, [this] { BcoloreSfondoClick(); });
  connect(FromHypSf, &QPushButton::clicked, this, [this] { FromHypSfClick(); });
  connect(BVisImmagine, &QPushButton::clicked, this, [this] { BVisImmagineClick(); });
  connect(CBsfondo, &QCheckBox::clicked, this, [this] { CBsfondoClick(); });
  connect(EditTit, &QLineEdit::textChanged, this, [this] { EditTitChange(); });
  connect(EhtmRedir, &QLineEdit::textChanged, this, [this] { EhtmRedirChange(); });
}

void TFpropTesto::buildHeaderSheet() {
  auto* layout = new QGridLayout(TShead);
  const QStringList items{QStringLiteral("nessuna"), QStringLiteral("globale"), QStringLiteral("definita qui")};
  RGhead = new TRadioGroup(QStringLiteral("Intestazione"), items, TShead);
  RGhead->setObjectName(QStringLiteral("RGhead"));
  RGfoot = new TRadioGroup(QStringLiteral("Piè di pagina"), items, TShead);
  RGfoot->setObjectName(QStringLiteral("RGfoot"));
  Bhead = NamedButton(TShead, "Bhead", QStringLiteral("Scegli pagina..."));
  Bfoot = NamedButton(TShead, "Bfoot", QStringLiteral("Scegli pagina..."));
  ICheader = link_chooser::makePreview(TShead, "ICheader");
  ICfooter = link_chooser::makePreview(TShead, "ICfooter");
  SpeedButton2 = backButton(TShead, "SpeedButton2");
  SpeedButton4 = backButton(TShead, "SpeedButton4");
  // The two previews share the height of the sheet evenly.
  for (TInsiemeCornici* preview : {ICheader, ICfooter}) preview->setMinimumSize(240, 90);
  for (int footer = 0; footer < 2; ++footer) {
    // Each half takes four grid rows: the header 0 to 3, the footer 4 to 7. In the footer's half
    // the group is in row 4, the buttons in row 5, row 6 takes the spare height and the preview
    // spans all four.
    const int row = footer * 4;
    layout->addWidget(footer ? RGfoot : RGhead, row, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(footer ? Bfoot : Bhead);
    buttons->addWidget(footer ? SpeedButton4 : SpeedButton2);
    buttons->addStretch();
    layout->addLayout(buttons, row + 1, 0);
    layout->addWidget(footer ? ICfooter : ICheader, row, 1, 4, 1);
    layout->setRowStretch(row + 2, 1);
  }
  layout->setColumnStretch(1, 1);
  ICheader->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { ICheaderDoLink(target); };
  ICfooter->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { ICfooterDoLink(target); };
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
  // The buttons' clicked signal is used because Qt sends it for a user's click and not for
  // setChecked, so filling the dialog does not look like a choice. The flag captured for each
  // group lets one handler serve both.
  for (auto* group : {RGhead, RGfoot}) {
    const bool footer = group == RGfoot;
    for (QAbstractButton* b : group->findChildren<QAbstractButton*>())
      connect(b, &QAbstractButton::clicked, this, [this, footer] { RGheadClick(footer); });
  }
  connect(Bhead, &QPushButton::clicked, this, [this] { BheadClick(); });
  connect(Bfoot, &QPushButton::clicked, this, [this] { BfootClick(); });
}

void TFpropTesto::buildSlideSheet() {
  auto* layout = new QGridLayout(TSaltro);
  CBchangepage = NamedCheckBox(TSaltro, "CBchangepage", QStringLiteral("Cambia pagina fra"));
  // -1 as in the slides dialog: no automatic page change, the show stops here.
  Ecambia = NamedSpin(TSaltro, "Ecambia", -1, 32767);
  BscegliPagC = NamedButton(TSaltro, "BscegliPagC", QStringLiteral("Scegli pagina..."));
  Label8 = new QLabel(TSaltro);
  Label8->setObjectName(QStringLiteral("Label8"));
  BindietroC = backButton(TSaltro, "BindietroC");
  icCambia = link_chooser::makePreview(TSaltro, "icCambia");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BscegliPagC);
  buttons->addWidget(BindietroC);
  PropertyRows rows(layout, TSaltro);
  rows.Put(CBchangepage).Put(Ecambia).Caption(QStringLiteral("secondi")).Next();
  rows.Put(buttons).Put(Label8, 3).Next();
  rows.Put(icCambia, 4).Next(1);
  layout->setColumnStretch(3, 1);
  connect(CBchangepage, &QCheckBox::clicked, this, [this] { CBchangepageClick(); });
  connect(BscegliPagC, &QPushButton::clicked, this, [this] { BscegliPagCClick(); });
  connect(BindietroC, &QPushButton::clicked, this, [this] { BindietroCClick(); });
  icCambia->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { icCambiaDoLink(target); };
}

void TFpropTesto::buildFrameSheet() {
  auto* layout = new QGridLayout(TScornici);
  EditTitCor = NamedEdit(TScornici, "EditTitCor", 19);
  CBborder = NamedCheckBox(TScornici, "CBborder", QStringLiteral("Visualizza bordino"));
  CBscroll = NamedCheckBox(TScornici, "CBscroll", QStringLiteral("Permetti scrolling"));
  CBsize = NamedCheckBox(TScornici, "CBsize", QStringLiteral("Permetti dimensionamento cornice"));
  RGdim = new TRadioGroup(QStringLiteral("Dimensione"),
                          {QStringLiteral("percentuale"), QStringLiteral("fissa"), QStringLiteral("libera")}, TScornici);
  RGdim->setObjectName(QStringLiteral("RGdim"));
  // Starts with the pixel bound; FormShow and RGdimClick lower it to 100 while the size is a
  // percentage.
  EditPerc = NamedSpin(TScornici, "EditPerc", 0, MostPixels);
  EditSpaz = NamedSpin(TScornici, "EditSpaz", 0, 255);
  RGnuova = new TRadioGroup(QStringLiteral("Pagina in cornice:"),
                            {QStringLiteral("nuova"), QStringLiteral("master"), QStringLiteral("scegli fra esistenti")},
                            TScornici);
  RGnuova->setObjectName(QStringLiteral("RGnuova"));
  AEHListViewPag = new QListWidget(TScornici);
  AEHListViewPag->setObjectName(QStringLiteral("AEHListViewPag"));
  // Rows are sorted by title and so say nothing about a page's place in the document. Each item
  // carries the page's reference in Qt::UserRole, and everything that reads the list goes by that.
  AEHListViewPag->setSortingEnabled(true);
  Edit1 = NamedEdit(TScornici, "Edit1");
  BCerca = NamedButton(TScornici, "BCerca", QStringLiteral("Cerca"));

  auto* left = new QFormLayout;
  left->addRow(QStringLiteral("Titolo cornice:"), EditTitCor);
  left->addRow(CBborder);
  left->addRow(CBscroll);
  left->addRow(CBsize);
  left->addRow(RGdim);
  left->addRow(QStringLiteral("Valore:"), EditPerc);
  left->addRow(QStringLiteral("Bordo fra cornici:"), EditSpaz);
  layout->addLayout(left, 0, 0, 4, 1);
  icPropCornice = link_chooser::makePreview(TScornici, "icPropCornice");
  icPropCornice->setMinimumSize(200, 120);
  SpeedButton1 = backButton(TScornici, "SpeedButton1");
  TimerPag = new QTimer(this);
  TimerPag->setObjectName(QStringLiteral("TimerPag"));
  // Fires once, 100 ms after prepareFrameSheet starts it, and is started again with each
  // preparation.
  TimerPag->setSingleShot(true);
  TimerPag->setInterval(100);
  connect(TimerPag, &QTimer::timeout, this, [this] { TimerPagTimer(); });
  layout->addWidget(RGnuova, 0, 1, 1, 3);
  layout->addWidget(AEHListViewPag, 1, 1, 1, 3);
  layout->addWidget(Edit1, 2, 1);
  layout->addWidget(BCerca, 2, 2);
  layout->addWidget(SpeedButton1, 2, 3);
  layout->addWidget(icPropCornice, 3, 1, 1, 3);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(1, 1);
  layout->setRowStretch(3, 2);
  icPropCornice->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { icPropCorniceDoLink(target); };
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

  for (QAbstractButton* b : RGdim->findChildren<QAbstractButton*>())
    connect(b, &QAbstractButton::clicked, this, [this] { RGdimClick(); });
  for (QAbstractButton* b : RGnuova->findChildren<QAbstractButton*>())
    connect(b, &QAbstractButton::clicked, this, [this] { RGnuovaClick(); });
  // Qt sends itemClicked for the mouse only. Rows selected from code therefore do not run the
  // handler, and callers that need its effect call it themselves.
  connect(AEHListViewPag, &QListWidget::itemClicked, this, [this] { AEHListViewPagClick(); });
  // A page reached with the keys is chosen as a clicked one is.
  AEHListViewPag->installEventFilter(this);
  connect(AEHListViewPag, &QListWidget::itemDoubleClicked, this, [this] {
    // No count of pages equals -1, so the reload cannot take its early way out and the list is
    // built anew.
    pageListCount_ = -1;
    reloadPageList();
  });
  connect(BCerca, &QPushButton::clicked, this, [this] { BCercaClick(); });
}

// --- showing -----------------------------------------------------------------------------------

void TFpropTesto::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Filling the controls again then would throw away what the user has entered.
  if (!event->spontaneous() && !shown_) {
    shown_ = true;
    FormShow();
  }
}

QString TFpropTesto::titleOf(TAEHoggetto* object) const {
  if (!object) return {};
  // The description is kept in a local because the string_view below points into it. The title is
  // the part before the first '|', so "Home|x" gives "Home"; without a '|' find returns npos and
  // the whole text is taken.
  const std::string described = object->Describe();
  return DocumentText(document_, std::string_view(described).substr(0, described.find('|')));
}

void TFpropTesto::FormShow() {
  shown_ = true;
  // While this scope holds, handlers that test Updating return at once, so the values filled in
  // are not taken for the user's changes.
  UpdatingScope updating(*this);
  if (document_ && aeh::GetFontCharSet(*document_) != 1) {
    LabelTit->show();
  }
  // Without a page or frame the controls stay as they were built, and BOkClick closes the dialog
  // as cancelled instead of writing.
  if (!Page || !Frame) {
    MsgError(QStringLiteral("OggettoTesto NIL"));
    return;
  }
  const ObjectRecord& r = std::as_const(*Page).Record();
  EditTit->setText(PageTitle.Get(r, document_));
  EbrowseSeq->SetValue(BrowseGroup.Get(r));
  EseqNum->SetValue(BrowsePosition.Get(r));
  // The record's flag has the opposite sense of the check box: 1 means outside the sequence.
  // BOkClick turns it round again when it writes.
  CBuseBrowseSeq->setChecked(OutOfBrowseSequence.Get(r) != 1);
  CBnosing->setChecked(NoSingleFrame.Get(r) == 1);
  EhypVer->setText(QString::number(Revision.Get(r)));
  ShText->SetColorValue(TextColor.Get(r));
  SHlinkNorm->SetColorValue(LinkColor.Get(r));
  ShLinkFoll->SetColorValue(VisitedColor.Get(r));
  SColSfondo->SetColorValue(BackgroundColor.Get(r));
  // A length byte of 0xFF marks a name never set: shown empty. The dialog
  // never writes the name, so the byte stays as it is (Cancel changes nothing).
  EhtmRedir->setText(r.u8(rec::page::HtmlName) == 0xFF ? QString() : HtmlName.Get(r, document_));
  WrapperPanel1->LoadFromStream(Page);

  // Two bits: 1 for a fixed background, 2 for one that is not repeated, so 3 ticks both boxes. A
  // stored value outside 0 to 3 is read as 0, and OK then writes the value the boxes show.
  std::int32_t mode = BackgroundMode.Get(r);
  if (mode < 0 || mode > 3) mode = 0;
  CBfixed->setChecked(mode & 1);
  CBnotile->setChecked(mode & 2);
  // The picture stays the document's own and is only borrowed here. An image that is not
  // registered is not taken, and the box below then stays unticked.
  if (BackgroundPicture.Get(r) >= 0) {
    if (TAEHoggetto* image = Page->AuxObject(); image && image->Registered()) background_.SetBorrowed(image);
  }
  CBsfondo->setChecked(static_cast<bool>(background_));

  for (bool footer : {false, true}) {
    const std::int32_t value = (footer ? FooterPage : HeaderPage).Get(r);
    TRadioGroup* group = footer ? RGfoot : RGhead;
    // A reference to the member pointer, so that the assignment below sets header_ or footer_
    // itself.
    TAEHoggetto*& chosen = footer ? footer_ : header_;
    if (value == -2) {
      group->SetItemIndex(HeadNone);
    } else if (value == -1) {
      group->SetItemIndex(HeadGlobal);
    } else {
      group->SetItemIndex(HeadHere);
      chosen = document_ ? aeh::ObjectByRef(*document_, value) : nullptr;
    }
  }
  refreshHeaderFooter();

  // A next slide of -1 means that there is no target, and the delay box then starts at 0 instead
  // of the stored delay. Otherwise the target is looked up, and the check box shows whether one
  // was found.
  if (NextSlide.Get(r) == -1) {
    Ecambia->SetValue(0);
  } else {
    Ecambia->SetValue(SlideDelay.Get(r));
    slideTarget_ = document_ ? aeh::ObjectByRef(*document_, NextSlide.Get(r)) : nullptr;
  }
  CBchangepage->setChecked(slideTarget_ != nullptr);
  refreshSlide();

  // The frame sheet: only for a page in a sub-frame.
  frameSheetShown_ = Frame->parentWidget() != Frame->FrameSet.data() && Frame->FrameSet;
  ShowSheet(PageControl1, TScornici, frameSheetShown_);
  if (frameSheetShown_) {
    const TFrameRecord& fr = Frame->Record;
    EditTitCor->setText(Frame->NameText());
    CBborder->setChecked(fr.Border() != 0);
    CBscroll->setChecked(fr.Scrolling() != 0);
    CBsize->setChecked(fr.Resizable() != 0);
    // Kind 0 is a percentage and 1 a fixed size; 2 and everything above it is shown as "libera".
    RGdim->SetItemIndex(std::min<int>(fr.SizeKind(), 2));
    // The bound is set before the value so that the value meets the range of its own unit. Kinds
    // other than 0 show the pixel size.
    EditPerc->SetMaxValue(fr.SizeKind() == 0 ? MostPercent : MostPixels);
    EditPerc->SetValue(fr.SizeKind() == 0 ? fr.SizePercent() : fr.SizePixels());
    // The frame tree says which frame is the root: a sub-frame just made
    // has no parent id in its record until the layout is written.
    const bool root = !Frame->ParentFrame();
    // The root frame has no parent to share space with, so its size and spacing cannot be edited.
    // BOkClick also reads the disabled EditSpaz as a sign to leave the bar width alone.
    CBsize->setEnabled(!root);
    EditPerc->setEnabled(!root);
    EditSpaz->setEnabled(!root);
    // The width of the bar is kept in the parent's record, not in this frame's, so changing it
    // concerns the parent's other frames as well.
    if (!root) EditSpaz->SetValue(Frame->ParentFrame()->Record.BarWidth());
    // What the frame showed at the start is remembered here. BOkClick compares with it and gives
    // the frame another page only if the choice really differs.
    frameShowedNewPage_ = Frame->Page && Frame->Page->NewPage;
    openingFrameRef_ = frameCurrentPageRef();
    if (frameShowedNewPage_)
      RGnuova->SetItemIndex(FrameNew);
    else
      RGnuova->SetItemIndex(frameSetMainPage(fr.PageRef()) ? FrameMaster : FrameExisting);
  }

  CBfixed->setEnabled(static_cast<bool>(background_));
  CBnotile->setEnabled(static_cast<bool>(background_));
  refreshBackground();

  // The script sheet is the fallback, also when the frame sheet is asked for but the page is not
  // in a sub-frame.
  QWidget* first = TSjavaScript;
  switch (FirstSheet) {
    case SheetFrame: first = frameSheetShown_ ? TScornici : TSjavaScript; break;
    case SheetText: first = TSprop; break;
    case SheetHeaderFooter: first = TShead; break;
    case SheetSlides: first = TSaltro; break;
    default: break;
  }
  PageControl1->setCurrentWidget(first);
  Updating = false;
  // Called by hand because currentChanged is not sent when the chosen sheet was already the
  // current one. If it was sent, the preparation simply runs twice with the same result.
  PageControl1Change();
}

bool TFpropTesto::frameSetMainPage(std::int32_t reference) const {
  return Frame && Frame->FrameSet && reference >= 0 && reference == Frame->FrameSet->MainPageNumber();
}

std::int32_t TFpropTesto::frameCurrentPageRef() const {
  if (!Frame) return -1;
  // The record has the first word; the view's stored page is asked only if the record names none.
  // The answer is -1 if neither has one.
  if (Frame->Record.PageRef() >= 0) return Frame->Record.PageRef();
  // A frame whose record names no page yet: the page its view shows.
  const TAEHtesto* stored = Frame->Page ? Frame->Page->StoredPage : nullptr;
  return stored ? static_cast<std::int32_t>(stored->GetRef()) : -1;
}

std::int32_t TFpropTesto::framePageRef() const {
  // The reference of the list's current row, or -1 when no row is current.
  QListWidgetItem* item = AEHListViewPag->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TFpropTesto::PageControl1Change() {
  // Opening a sheet is what makes BOkClick write it: the slide and frame sheets set their prepared
  // flags only from here or from prepareFrameSheet. A sheet never opened leaves its part of the
  // record, or the frame, untouched.
  QWidget* current = PageControl1->currentWidget();
  if (current == TScornici && frameSheetShown_) {
    EditTitCor->setFocus();
    prepareFrameSheet();
  } else if (current == TSaltro) {
    CBchangepage->setFocus();
    slideSheetPrepared_ = true;
  } else if (current == TSprop) {
    EditTit->setFocus();
  }
}

void TFpropTesto::prepareFrameSheet() {
  // Runs when the sheet is opened and again each time another choice is clicked in RGnuova, so it
  // has to bring the list, the search and the preview into line from any earlier state.
  frameSheetPrepared_ = true;
  // The list must be up to date before a row is looked for in it.
  reloadPageList();
  const bool fresh = RGnuova->ItemIndex() == FrameNew;
  AEHListViewPag->setVisible(!fresh);
  Edit1->setVisible(!fresh);
  BCerca->setVisible(!fresh);
  icPropCornice->setVisible(!fresh);
  SpeedButton1->setVisible(!fresh);
  // A new page leaves nothing to pick, so the preview is emptied and the timer is not started.
  if (fresh) {
    showInPreview(icPropCornice, nullptr);
    return;
  }
  if (RGnuova->ItemIndex() == FrameMaster && Frame && Frame->FrameSet)
    selectPageInList(Frame->FrameSet->MainPageNumber());
  else
    selectPageInList(frameCurrentPageRef());
  // Selecting a row from code sends no itemClicked, so the preview has to be brought along here.
  showListPageInPreview();
  TimerPag->start();
}

void TFpropTesto::TimerPagTimer() {
  // Selects the row that is already current; what this adds is another scroll to it, once the
  // sheet has had time to settle. With no current row the reference is -1 and nothing is found.
  if (RGnuova->ItemIndex() != FrameNew) selectPageInList(framePageRef());
}

void TFpropTesto::showListPageInPreview() {
  const std::int32_t reference = framePageRef();
  showInPreview(icPropCornice, document_ && reference >= 0 ? aeh::ObjectByRef(*document_, reference) : nullptr);
}

void TFpropTesto::reloadPageList() {
  if (!document_) return;
  const int kind = static_cast<int>(TOggettiHel::testoHtml);
  // Deleted pages still take up positions in the document, so the live ones are counted one by
  // one. If their number is the same as at the last reload the list is kept as it is; only the
  // number is compared, not the titles.
  int live = 0;
  for (int i = 0; i < aeh::KindCount(*document_, kind); ++i) {
    TAEHoggetto* page = aeh::ObjectAt(*document_, kind, i);
    if (page && !page->IsDeleted()) ++live;
  }
  if (live == pageListCount_) return;
  pageListCount_ = live;
  // Read before clear(), which drops the current row; the page is selected again at the end if it
  // is still in the list.
  const std::int32_t selected = framePageRef();
  AEHListViewPag->clear();
  for (int i = 0; i < aeh::KindCount(*document_, kind); ++i) {
    TAEHoggetto* page = aeh::ObjectAt(*document_, kind, i);
    if (!page || page->IsDeleted()) continue;
    auto* item = new QListWidgetItem(titleOf(page), AEHListViewPag);
    item->setData(Qt::UserRole, static_cast<int>(page->GetRef()));
  }
  if (selected >= 0) selectPageInList(selected);
}

void TFpropTesto::selectPageInList(std::int32_t reference) {
  // If no row carries the reference, the present selection stays. A caller that must know checks
  // framePageRef() afterwards, as icPropCorniceDoLink does.
  for (int i = 0; i < AEHListViewPag->count(); ++i) {
    if (AEHListViewPag->item(i)->data(Qt::UserRole).toInt() != reference) continue;
    AEHListViewPag->setCurrentRow(i);
    AEHListViewPag->scrollToItem(AEHListViewPag->item(i));
    return;
  }
}

void TFpropTesto::AEHListViewPagClick() {
  if (Updating) return;
  // Picking a row also moves RGnuova to the choice that fits the page, so the scope keeps that
  // change from being handled as the user's own.
  UpdatingScope updating(*this);
  showListPageInPreview();
  RGnuova->SetItemIndex(frameSetMainPage(framePageRef()) ? FrameMaster : FrameExisting);
}

bool TFpropTesto::eventFilter(QObject* watched, QEvent* event) {
  // On release the list has already moved its current row, so the handler sees the new page.
  // Releases made by auto-repeat are passed over, so holding an arrow key loads the preview once
  // at the end and not for each row. The event still goes on to the list.
  if (watched == AEHListViewPag && event->type() == QEvent::KeyRelease &&
      !static_cast<QKeyEvent*>(event)->isAutoRepeat())
    AEHListViewPagClick();
  if (watched == DisplaySf && event->type() == QEvent::MouseButtonDblClick) {
    DisplaySfDblClick();
    // The double click is used up here and does not reach the display.
    return true;
  }
  return PropertyForm::eventFilter(watched, event);
}

void TFpropTesto::icPropCorniceDoLink(TAEHoggetto* target) {
  // A link followed in the preview selects its page in the list. Targets that are not pages are
  // ignored, and so is a page without a row, which the comparison below detects.
  if (!target || target->Kind() != TOggettiHel::testoHtml) return;
  selectPageInList(static_cast<std::int32_t>(target->GetRef()));
  if (framePageRef() == static_cast<std::int32_t>(target->GetRef())) AEHListViewPagClick();
}

void TFpropTesto::SpeedButton1Click() {
  // A preview has no document until it has shown its first page, and so nothing to go back to.
  if (icPropCornice->LinkedAEHset()) icPropCornice->ShowLastVisited();
}

void TFpropTesto::BCercaClick() {
  const QString wanted = Edit1->text();
  if (wanted.isEmpty() || AEHListViewPag->count() == 0) return;
  const int start = AEHListViewPag->currentRow();
  // The search begins after the current row, wraps round and tries the current row last. With 5
  // rows and row 3 current it visits 4, 0, 1, 2, 3; with no current row currentRow() is -1 and the
  // search begins at 0.
  for (int step = 1; step <= AEHListViewPag->count(); ++step) {
    const int row = (start + step) % AEHListViewPag->count();
    if (!AEHListViewPag->item(row)->text().contains(wanted, Qt::CaseInsensitive)) continue;
    AEHListViewPag->setCurrentRow(row);
    // setCurrentRow does not count as a click, so the preview and the choice are updated by a
    // direct call.
    AEHListViewPagClick();
    return;
  }
}

void TFpropTesto::RGnuovaClick() {
  if (Updating) return;
  prepareFrameSheet();
}

void TFpropTesto::RGdimClick() {
  if (Updating || !Frame) return;
  const TFrameRecord& fr = Frame->Record;
  // The value shown comes from the frame's record, so a number typed before the switch is replaced
  // by the stored one for that unit. "libera" changes neither the value nor its bound.
  if (RGdim->ItemIndex() == 0) {
    EditPerc->SetMaxValue(MostPercent);
    EditPerc->SetValue(fr.SizePercent());
  } else if (RGdim->ItemIndex() == 1) {
    EditPerc->SetMaxValue(MostPixels);
    EditPerc->SetValue(fr.SizePixels());
  }
}

// --- background and colours --------------------------------------------------------------------

void TFpropTesto::refreshBackground() {
  // Unticking only hides the picture. background_ keeps it, so ticking the box again brings the
  // same one back.
  DisplaySf->setVisible(CBsfondo->isChecked());
  DisplaySf->setPixmap(CBsfondo->isChecked() ? PreviewOf(background_.get(), DisplaySf->size()) : QPixmap());
}

void TFpropTesto::CBsfondoClick() {
  // Fixed and not repeated apply to a picture only, so a ticked box with no picture chosen leaves
  // them disabled.
  const bool on = background_ && CBsfondo->isChecked();
  CBfixed->setEnabled(on);
  CBnotile->setEnabled(on);
  refreshBackground();
}

void TFpropTesto::BVisImmagineClick() {
  ImageRequest request;
  request.Mode = 0;
  // Only an image already in the document is offered as the present choice; one that is still the
  // dialog's own is not.
  request.Preselected = background_.IsRegistered() ? background_.get() : nullptr;
  ImageChoice choice = ChooseImageWith(host_, request, this);
  // A cancelled choice leaves the earlier background in place.
  if (!choice.Ok || !choice.Chosen) return;
  // A newly made image belongs to the dialog until BOkClick registers it; one picked from the
  // document is only borrowed. Confusing the two would either lose the new image or give one
  // object two owners.
  if (choice.Fresh)
    background_.SetOwned(std::move(choice.Fresh));
  else
    background_.SetBorrowed(choice.Chosen);
  CBsfondo->setChecked(true);
  // setChecked does not send clicked, so the handler is called to enable the options and draw the
  // picture.
  CBsfondoClick();
}

void TFpropTesto::FromHypSfClick() {
  if (!document_) return;
  // The document's defaults are copied into the controls as they are now; the page does not go on
  // following them. The record itself changes only at OK.
  const AEHHeader& h = aeh::Header(std::as_const(*document_));
  SColSfondo->SetColorValue(GlobalBackgroundColor.Get(h));
  const std::int32_t index = GlobalBackgroundPicture.Get(h);
  TAEHoggetto* image = index >= 0 ? aeh::ObjectAt(*document_, static_cast<int>(TOggettiHel::immagine), index) : nullptr;
  // Without a usable default picture the page's own one is dropped, and the box below is unticked
  // to match.
  if (image && !image->IsDeleted())
    background_.SetBorrowed(image);
  else
    background_.Reset();
  CBsfondo->setChecked(static_cast<bool>(background_));
  CBsfondoClick();
}

void TFpropTesto::BfromHypClick() {
  if (!document_) return;
  const AEHHeader& h = aeh::Header(std::as_const(*document_));
  ShText->SetColorValue(GlobalTextColor.Get(h));
  SHlinkNorm->SetColorValue(GlobalLinkColor.Get(h));
  ShLinkFoll->SetColorValue(GlobalVisitedColor.Get(h));
}

void TFpropTesto::EditTitChange() {
  if (LabelTit->isVisible()) LabelTit->setText(EditTit->text());
}

void TFpropTesto::EhtmRedirChange() {
  if (Updating || redirWarned_ || EhtmRedir->text().isEmpty() || !document_ || !host_.MainEditor) return;
  if (host_.MainEditor->MainPageNumber() != aeh::StartPageIndex(*document_)) return;
  redirWarned_ = true;
  MsgWarning(QStringLiteral("Usa invece \"Ipertesto >Proprietà dell'ipertesto corrente\", seconda linguetta, \"Nome file "
                            "copertina (HTML)\" per cambiare il nome del file della Copertina / Home page, e lascia "
                            "vuota questa casella!!"));
}

// --- header, footer and slides -----------------------------------------------------------------

TAEHoggetto* TFpropTesto::choosePage(TAEHoggetto* preset) {
  // The preset is offered as the present target. Null means that nothing was chosen, and the
  // callers then keep what they had.
  LinkTargetRequest request;
  request.Mode = ChooserMode::PropertyPage;
  request.InitialObject = preset;
  LinkTargetChoice choice = ChooseTargetWith(host_, request, this);
  return choice.Ok ? choice.Chosen : nullptr;
}

void TFpropTesto::refreshHeaderFooter() {
  for (bool footer : {false, true}) {
    TRadioGroup* group = footer ? RGfoot : RGhead;
    TInsiemeCornici* preview = footer ? ICfooter : ICheader;
    TAEHoggetto* shown = nullptr;
    if (group->ItemIndex() == HeadHere) {
      shown = footer ? footer_ : header_;
    } else if (group->ItemIndex() == HeadGlobal && document_) {
      // The document header stores an index among the pages, whereas the page's record stores a
      // reference. The default is therefore looked up with ObjectAt and not with ObjectByRef.
      const std::int32_t index = (footer ? GlobalFooter : GlobalHeader).Get(aeh::Header(std::as_const(*document_)));
      shown = index >= 0 ? aeh::ObjectAt(*document_, static_cast<int>(TOggettiHel::testoHtml), index) : nullptr;
    }
    // With "nessuna", or without a page for the choice, shown is null and the preview is emptied.
    showInPreview(preview, shown);
  }
}

void TFpropTesto::RGheadClick(bool footer) {
  if (Updating) return;
  TRadioGroup* group = footer ? RGfoot : RGhead;
  // "definita qui" needs a page, so the chooser opens at once if none is known. If it is cancelled
  // the choice stays where it is without a page. A page chosen earlier is kept while another
  // choice is selected and comes back with this one.
  if (group->ItemIndex() == HeadHere && !(footer ? footer_ : header_)) {
    chooseHeaderFooter(footer);
    return;
  }
  refreshHeaderFooter();
}

void TFpropTesto::previewLinkToHeaderFooter(bool footer, TAEHoggetto* target) {
  // A page reached through a link in the preview becomes the new header or footer, and the choice
  // moves to "definita qui" even if the preview was showing the global one.
  if (!target || target->Kind() != TOggettiHel::testoHtml) return;
  (footer ? footer_ : header_) = target;
  {
    UpdatingScope updating(*this);
    (footer ? RGfoot : RGhead)->SetItemIndex(HeadHere);
  }
  refreshHeaderFooter();
}

void TFpropTesto::SpeedButton2Click() {
  if (ICheader->LinkedAEHset()) ICheader->ShowLastVisited();
}

void TFpropTesto::SpeedButton4Click() {
  if (ICfooter->LinkedAEHset()) ICfooter->ShowLastVisited();
}

void TFpropTesto::chooseHeaderFooter(bool footer) {
  TAEHoggetto*& chosen = footer ? footer_ : header_;
  // Only a page really chosen replaces the old one; a cancelled chooser just draws the previews
  // again.
  if (TAEHoggetto* page = choosePage(chosen)) {
    chosen = page;
    UpdatingScope updating(*this);
    (footer ? RGfoot : RGhead)->SetItemIndex(HeadHere);
  }
  refreshHeaderFooter();
}

void TFpropTesto::refreshSlide() {
  // The buttons follow the check box, while the title and preview follow slideTarget_. Each change
  // of either therefore ends with a call to this method.
  BscegliPagC->setEnabled(CBchangepage->isChecked());
  BindietroC->setEnabled(CBchangepage->isChecked());
  Label8->setText(titleOf(slideTarget_));
  // A page is shown; any other target (a file, an address) is not.
  const bool page = slideTarget_ && slideTarget_->Kind() == TOggettiHel::testoHtml;
  icCambia->setVisible(page);
  showInPreview(icCambia, page ? slideTarget_ : nullptr);
}

void TFpropTesto::CBchangepageClick() {
  if (Updating) return;
  // Unticking forgets the target, so ticking the box again starts without one, and OK stores -1
  // until a page is chosen.
  if (!CBchangepage->isChecked()) slideTarget_ = nullptr;
  refreshSlide();
}

void TFpropTesto::icCambiaDoLink(TAEHoggetto* target) {
  // Links in the preview count only while the page change is switched on.
  if (!target || target->Kind() != TOggettiHel::testoHtml || !CBchangepage->isChecked()) return;
  slideTarget_ = target;
  refreshSlide();
}

void TFpropTesto::BindietroCClick() {
  if (icCambia->LinkedAEHset()) icCambia->ShowLastVisited();
}

void TFpropTesto::BscegliPagCClick() {
  if (TAEHoggetto* target = choosePage(slideTarget_)) slideTarget_ = target;
  refreshSlide();
}

// --- keys --------------------------------------------------------------------------------------

void TFpropTesto::keyPressEvent(QKeyEvent* event) {
  // Keys with Shift, Ctrl or Alt skip all the shortcuts below. The keypad modifier is not in the
  // mask, so Enter on the keypad still reaches the search test.
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
    PropertyForm::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_F1 && host_.ShowHelp) {
    host_.ShowHelp(this);
    return;
  }
  // The key goes no further if the script search used it; otherwise the tests below still see it.
  if (PageControl1->currentWidget() == TSjavaScript && headSearch_->Key(event->key(), event->modifiers())) return;
  if (PageControl1->currentWidget() == TScornici && (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F5)) {
    BCercaClick();
    return;
  }
  // Enter in the search field searches instead of confirming.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Edit1->hasFocus()) {
    BCercaClick();
    return;
  }
  PropertyForm::keyPressEvent(event);
}

// --- OK ----------------------------------------------------------------------------------------

void TFpropTesto::BOkClick() {
  // Confirming while the search field has the focus counts as a search, as Enter does in
  // keyPressEvent, and the dialog stays open.
  if (Edit1->hasFocus()) {
    BCercaClick();
    return;
  }
  if (!Page || !Frame) {
    reject();
    return;
  }
  // From here on the page's record is changed directly and there is no way back, so everything
  // that can stop OK has to come before this line.
  ObjectRecord& r = Page->Record();
  PageTitle.Set(r, document_, EditTit->text());
  BackgroundColor.Set(r, SColSfondo->ColorValue());
  // The reverse of FormShow: fixed adds 1 and not repeated adds 2, so both together give 3.
  BackgroundMode.Set(r, (CBfixed->isChecked() ? 1 : 0) + (CBnotile->isChecked() ? 2 : 0));
  NoSingleFrame.Set(r, CBnosing->isChecked() ? 1 : 0);
  TextColor.Set(r, ShText->ColorValue());
  LinkColor.Set(r, SHlinkNorm->ColorValue());
  VisitedColor.Set(r, ShLinkFoll->ColorValue());
  BrowseGroup.Set(r, EbrowseSeq->Value());
  BrowsePosition.Set(r, EseqNum->Value());
  OutOfBrowseSequence.Set(r, CBuseBrowseSeq->isChecked() ? 0 : 1);

  // The image is registered first because the record refers to it by its index in the document.
  // With the box unticked nothing is registered, the record gets -1, and a new image stays with
  // the dialog.
  TAEHoggetto* image = CBsfondo->isChecked() ? background_.Register() : nullptr;
  BackgroundPicture.Set(r, image ? image->Index() : -1);

  WrapperPanel1->SaveToStream(*Page);

  if (slideSheetPrepared_) {
    // Every negative delay stops the show; the box shows any of them as -1
    // and a stored one stays as it is while the box still reads -1.
    const int delay = Ecambia->Value();
    // A stored -5 with the box at -1 stays -5, a stored 10 with the box at -1 becomes -1, and a
    // box at 10 is written over either.
    if (delay != -1 || SlideDelay.Get(r) >= 0) SlideDelay.Set(r, delay);
    // A ticked box without a target is stored like an unticked one, as -1.
    NextSlide.Set(r, CBchangepage->isChecked() && slideTarget_ ? static_cast<std::int32_t>(slideTarget_->GetRef()) : -1);
  }

  for (bool footer : {false, true}) {
    TRadioGroup* group = footer ? RGfoot : RGhead;
    TAEHoggetto* chosen = footer ? footer_ : header_;
    // "definita qui" without a page is the document's default (-1).
    std::int32_t value = group->ItemIndex() == HeadHere ? (chosen ? static_cast<std::int32_t>(chosen->GetRef()) : -1)
                                                        : group->ItemIndex() - 2;
    // With no button selected the index is -1, which would give -3 above; the document's default
    // is stored instead.
    if (group->ItemIndex() < 0) value = -1;
    const Int32Field& field = footer ? FooterPage : HeaderPage;
    // Compared before the write, since afterwards the old value is gone. Only a real difference
    // makes the main editor load its page again.
    if (field.Get(r) != value) headFootChanged_ = true;
    field.Set(r, value);
  }

  // The view that shows the edited page: a frame given another page lets
  // it go, and the page instance with it.
  const QPointer<TAEHpage> editedView = Frame->Page;
  // Runs only if the sheet was opened: until then RGnuova and the list have not been prepared, and
  // the list may be empty.
  if (frameSheetPrepared_ && frameSheetShown_) {
    TFrameRecord& fr = Frame->Record;
    fr.SetBorder(CBborder->isChecked() ? 1 : 0);
    if (EditSpaz->isEnabled()) {
      if (TAEHFrame* parentFrame = Frame->ParentFrame()) {
        // The record holds the width in one byte, so it is limited to 0 to 255 before the cast.
        parentFrame->Record.SetBarWidth(static_cast<std::uint8_t>(std::clamp(EditSpaz->Value(), 0, 255)));
        parentFrame->ApplyFrameRecord(true);
      }
    }
    fr.SetScrolling(CBscroll->isChecked() ? 1 : 0);
    fr.SetResizable(CBsize->isChecked() ? 1 : 0);
    Frame->SetNameText(EditTitCor->text());
    const int choice = RGnuova->ItemIndex();
    if (choice == FrameNew) {
      // A frame that already showed a new page keeps it, with whatever has been put into it. The
      // cast picks the overload that takes an object.
      if (!frameShowedNewPage_) Frame->ShowPage(static_cast<TAEHoggetto*>(nullptr));
    } else {
      const std::int32_t reference =
          choice == FrameMaster && Frame->FrameSet ? Frame->FrameSet->MainPageNumber() : framePageRef();
      TAEHoggetto* shown = document_ && reference >= 0 ? aeh::ObjectByRef(*document_, reference) : nullptr;
      // The page is set only if it differs from the one at the start, so an unchanged choice does
      // not load the frame again. A reference that finds no page leaves the frame as it is.
      if (shown && (frameShowedNewPage_ || reference != openingFrameRef_)) {
        fr.SetPageRef(reference);
        Frame->ShowPage(shown);
      }
    }
    Frame->ApplyFrameRecord(true);
    // No selected button (-1) is stored as 0, a percentage.
    Frame->Record.SetSizeKind(static_cast<std::uint8_t>(std::max(0, RGdim->ItemIndex())));
    // A number typed past the field's bound is taken at the bound, also when
    // OK comes before the field is left.
    Frame->SetSizeValue(std::clamp(EditPerc->Value(), EditPerc->MinValue(), EditPerc->MaxValue()));
  }

  // The page shown takes its new background at once; a page put in the
  // frame in its place shows its own.
  if (TAEHpage* view = editedView.data(); view && view == Frame->Page && view->Box) {
    // Read back from the record and not from the controls, so the view shows what was stored. The
    // QPointer is null if the view was destroyed when the frame took another page, and this step
    // is then skipped.
    TAEHoggetto* shownImage = BackgroundPicture.Get(std::as_const(*Page).Record()) >= 0 ? Page->AuxObject() : nullptr;
    view->Box->SetBackImage(shownImage);
    view->Box->SetBackColor(static_cast<std::int32_t>(BackgroundColor.Get(std::as_const(*Page).Record())));
    view->Box->SetBackImageMode(BackgroundMode.Get(std::as_const(*Page).Record()));
  }
  if (headFootChanged_ && host_.MainEditor)
    postPrivateMessage(host_.MainEditor, ACM_RELOADPAGE, host_.MainEditor->MainPageNumber());
  // Each OK marks the editor as modified, even if no value differs from before.
  if (host_.MainEditor) host_.MainEditor->Modified = true;
  okPressed_ = true;
  accept();
}
