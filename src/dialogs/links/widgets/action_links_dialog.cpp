/*
 * Runs the dialog that makes or edits a special link. EditSpecialLink fills in the mode and
 * callbacks and executes it; FormShow picks the sheets the mode offers and loadLink fills them
 * from an existing link. On Ok, validateNames checks the fields, then commit turns the current
 * sheet into a SpecialLinkValue, asks for a destination page where one is needed, writes the link
 * and hands it over. A new link is owned by NewLink, with made_ as a plain pointer to it, while
 * Link is the caller's. Destinations picked earlier wait in chosenTarget_ and chosenAnchor_ until
 * commit.
 */
#include "dialogs/links/widgets/action_links_dialog.h"

#include "dialogs/links/widgets/window_features_panel.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/author_bytes.h"
#include "document/cart_order.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/link_value.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "foundation/html_entities.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/input_boxes.h"
#include "foundation/widgets/property_rows.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/code_page.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>

namespace {

// Counted in bytes of the document's code page, since the names are cut after conversion; commit
// cuts once more to the capacity of the record's field.
constexpr int NameLimit = 19;
// The first of these lines parts the link text from the head lines in a plug-in's content.
// ReadPluginStream ignores the second and whatever follows it.
const char* const PluginHeads = "$$qorv-heads$$";
const char* const PluginFuture = "$$qorv-future$$";

// The page links' target modes of the items of "Normali" and "Finestra
// separata o Popup", and the subtypes of the items of "Varie".
constexpr TargetMode NormalModes[] = {TargetMode::JumpTo, TargetMode::ReplaceCurrentFrame, TargetMode::NewBrowser};
constexpr TargetMode PopupModes[] = {TargetMode::SeparateWindow, TargetMode::Popup, TargetMode::MouseOverPopup};
// Positions in these tables are the radio buttons' indexes, used both to load and to save, so a
// table and its group must change together. The sixth entry, ShowCart, belongs to the item
// buildActionTabs adds after the group is made.
constexpr SpecialLinkSubtype VarieSubtypes[] = {
    SpecialLinkSubtype::KeywordsWindow,    SpecialLinkSubtype::PreviousPage,    SpecialLinkSubtype::NextPage,
    SpecialLinkSubtype::PrintCurrentFrame, SpecialLinkSubtype::PrintNamedFrame, SpecialLinkSubtype::ShowCart};

// A window launcher: the short object that names the special link of the
// window it opens.
constexpr int WindowLauncher = 13;

// Gives -1 for a value the table lacks; loadLink uses that to test whether a mode or subtype
// belongs to a sheet.
template <typename T, std::size_t N>
int indexOf(const T (&table)[N], T value) {
  for (std::size_t i = 0; i < N; ++i)
    if (table[i] == value) return static_cast<int>(i);
  return -1;
}

// Shared by tab() and loadLink, so the import sheet added later gets the same leading blanks as
// its neighbours.
QString tabCaption(const QString& caption) { return QStringLiteral("        ") + caption; }

QWidget* tab(QTabWidget* tabs, const char* name, const QString& caption) {
  auto* page = new QWidget(tabs);
  page->setObjectName(QString::fromLatin1(name));
  tabs->addTab(page, tabCaption(caption));
  return page;
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

// Lines without their trailing line ends and blanks.
QString trimmedEnd(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

// Whether the editor's view of the page holds an anchor: the anchors the
// author sees there, those inserted since the page was last stored too (the
// stored text names an anchor by its object reference, like any object).
bool showsAnchors(const TAEHCustomFrameSet* editor, const TAEHtesto* page) {
  // Without an editor or a page the answer is no, which FormShow turns into the hint that anchors
  // must be inserted first.
  if (!editor || !page) return false;
  const QList<TAEHpage*> views = editor->PageViews();
  return std::any_of(views.begin(), views.end(),
                     [page](const TAEHpage* view) { return view && view->Instance == page && view->HasAnchors(); });
}

// Tab comes into a group of radio buttons on the item chosen (on the first
// one that can take the focus when none is chosen), as into the system's
// radio groups, so that the arrow keys move the choice from there. Left to
// itself each item is a tab stop until the group first has the focus, and
// Tab landed on the first item, chosen or not, where the arrows moved only
// the focus.
void keepTabStopOnChoice(const QButtonGroup& group) {
  const QList<QAbstractButton*> radios = group.buttons();
  QAbstractButton* stop = group.checkedButton();
  // A choice that is disabled cannot take the focus, so the first enabled item stands in for it;
  // with every item disabled none is a tab stop.
  if (!stop || !stop->isEnabled()) {
    const auto first = std::find_if(radios.begin(), radios.end(), [](const QAbstractButton* radio) {
      return radio->isEnabled();
    });
    stop = first != radios.end() ? *first : nullptr;
  }
  for (QAbstractButton* radio : radios) {
    // Only the Tab bit changes, so a click still gives any of the buttons the focus.
    const Qt::FocusPolicy policy = radio->focusPolicy();
    radio->setFocusPolicy(radio == stop ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                        : Qt::FocusPolicy(policy & ~Qt::TabFocus));
  }
}

} // namespace

// --- TRadioGroup -------------------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  new QVBoxLayout(this);
  // idToggled also comes when code changes the choice, so SetItemIndex moves the tab stop just as
  // a click does.
  connect(group_, &QButtonGroup::idToggled, this, [this] { keepTabStopOnChoice(*group_); });
  for (const QString& item : items) AddItem(item);
}

void TRadioGroup::AddItem(const QString& item) {
  auto* radio = new QRadioButton(item, this);
  // The id is the number of buttons already in the group: 0, 1, 2 and so on. ItemIndex and
  // SetItemIndex rely on ids being positions.
  group_->addButton(radio, static_cast<int>(group_->buttons().size()));
  layout()->addWidget(radio);
  keepTabStopOnChoice(*group_);
}

// Fills column by column with the rows rounded up: five items in two columns give (5 + 2 - 1) / 2
// = 3 rows, items 0 to 2 on the left and 3 to 4 on the right.
void TRadioGroup::SetColumns(int columns) {
  const QList<QAbstractButton*> radios = group_->buttons();
  if (columns < 1 || radios.isEmpty()) return;
  // A widget keeps its first layout until that is deleted, so the old one must go before the grid
  // is made. The buttons are children of the box and survive.
  delete layout();
  auto* grid = new QGridLayout(this);
  const int rows = static_cast<int>((radios.size() + columns - 1) / columns);
  for (int i = 0; i < radios.size(); ++i) grid->addWidget(radios[i], i % rows, i / rows);
}

// Gives -1 when nothing is checked; code that indexes a table with it clamps it first.
int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

// An index without a button leaves the choice as it was.
void TRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* radio = group_->button(index)) radio->setChecked(true);
}

void TRadioGroup::ClearSelection() {
  // An exclusive group unchecks nothing: it lets go for the moment.
  if (QAbstractButton* checked = group_->checkedButton()) {
    group_->setExclusive(false);
    checked->setChecked(false);
    group_->setExclusive(true);
  }
}

void TRadioGroup::SetItemEnabled(int index, bool enabled) {
  if (QAbstractButton* radio = group_->button(index)) radio->setEnabled(enabled);
  // Enabling or disabling an item can change which button should take Tab.
  keepTabStopOnChoice(*group_);
}

// --- TFLinkSpec --------------------------------------------------------------------------------

TFLinkSpec::TFLinkSpec(LinkDialogHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("FLinkSpec"));
  setWindowTitle(QStringLiteral("Collegamenti speciali:"));
  auto* layout = new QVBoxLayout(this);
  PageControl2 = new QTabWidget(this);
  PageControl2->setObjectName(QStringLiteral("PageControl2"));
  layout->addWidget(PageControl2, 1);
  PageControl1 = new QTabWidget;
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // The outer tabs hold this set of sheets and the HTML sheet; which inner sheet is current
  // decides the kind of link commit writes.
  PageControl2->addTab(PageControl1, QStringLiteral("Tipo del collegamento"));
  buildHtmlTab();
  buildTargetTabs();
  buildActionTabs();
  layout->addWidget(buildDestination());
  layout->addLayout(buildButtons());
  resize(720, 460);

  // Both commit and chooseDestination go through this member, so assigning another function
  // replaces the chooser for the two of them.
  RunChooser = [this](const LinkTargetRequest& request) { return ChooseLinkTarget(host_, request, this); };
  // A false result means the author cancelled; commit then gives up with an error instead of
  // asking again.
  AskWindowName = [this](QString& name) {
    bool ok = false;
    name = InputText(this, QStringLiteral("Quillory"), QStringLiteral("Introdurre un nome per la finestra"), QString(),
                     &ok);
    return ok;
  };

  // Connected after everything is built: the first addTab already changes the current sheet, and
  // PageControl1Change uses Ok, PanelDest and RGappare, which are created later.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  connect(RGnormal->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, this, [this] { RGnormalClick(); });
  connect(BscegliPag, &QPushButton::clicked, this, [this] { BscegliPagClick(); });
  connect(BDefAncora, &QPushButton::clicked, this, [this] { BDefAncoraClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
}

// The sheet of the HTML put into the link's tag.
void TFLinkSpec::buildHtmlTab() {
  // The panel's text enters the link in commit through AttrBlockFor, whichever link sheet is
  // chosen.
  TShtml = new QWidget;
  TShtml->setObjectName(QStringLiteral("TShtml"));
  {
    auto* v = new QVBoxLayout(TShtml);
    WrapperPanel1 = new TWrapperPanel(TShtml);
    WrapperPanel1->SetPromptText(QStringLiteral("E' possibile inserire parametri HTML che saranno inseriti nel tag "
                                                "(<A> o altro), senza alcun controllo."));
    WrapperPanel1->SetMask(QStringLiteral("*.lk_txt;"));
    WrapperPanel1->Confirm = true;
    WrapperPanel1->SetMainAEHset(host_.Document);
    WrapperPanel1->OnGetRif = host_.ChooseRif;
    v->addWidget(WrapperPanel1);
  }
  PageControl2->addTab(TShtml, QStringLiteral("Html"));

}

// The sheets of where the link leads: an anchor, a page in this or a new
// window, a separate window or popup, another frame, a window to close.
void TFLinkSpec::buildTargetTabs() {
  TSancora = tab(PageControl1, "TSancora", QStringLiteral("Ancora nella stessa pagina"));
  {
    auto* v = new QVBoxLayout(TSancora);
    LabelAncora = new QLabel(TSancora);
    LabelAncora->setWordWrap(true);
    v->addWidget(LabelAncora);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Ancora:"), TSancora));
    Eancora = new TQoSpinEdit(TSancora);
    Eancora->setObjectName(QStringLiteral("Eancora"));
    // The lower end is -1, the value commit gives the anchor of a new link before anything is
    // chosen.
    Eancora->SetMinValue(-1);
    Eancora->SetMaxValue(1000000);
    row->addWidget(Eancora);
    BDefAncora = new QPushButton(QStringLiteral("Definisci a video..."), TSancora);
    BDefAncora->setObjectName(QStringLiteral("BDefAncora"));
    BDefAncora->setAutoDefault(false);
    row->addWidget(BDefAncora);
    LabelAncoraHint = new QLabel(QStringLiteral("(premi OK per definire a video)"), TSancora);
    LabelAncoraHint->setObjectName(QStringLiteral("LabelAncoraHint"));
    row->addWidget(LabelAncoraHint);
    row->addStretch(1);
    v->addLayout(row);
    v->addStretch(1);
  }
  TSnormal = tab(PageControl1, "TSnormal", QStringLiteral("Normali"));
  RGnormal = new TRadioGroup(QString(),
                             {QStringLiteral("nella finestra corrente, saltando ad un'ancora"),
                              QStringLiteral("nella finestra corrente, al posto della pagina che contiene il collegamento"),
                              QStringLiteral("aprendo una nuova finestra del browser")},
                             TSnormal);
  RGnormal->setObjectName(QStringLiteral("RGnormal"));
  RGnormal->SetItemIndex(1);
  (new QVBoxLayout(TSnormal))->addWidget(RGnormal, 0, Qt::AlignTop);

  TSfinestra = tab(PageControl1, "TSfinestra", QStringLiteral("Finestra separata o Popup"));
  {
    auto* h = new QHBoxLayout(TSfinestra);
    RGpopup = new TRadioGroup(QString(),
                              {QStringLiteral("in una finestra volante"), QStringLiteral("in una popup"),
                               QStringLiteral("mouseover popup")},
                              TSfinestra);
    RGpopup->setObjectName(QStringLiteral("RGpopup"));
    RGpopup->SetItemIndex(0);
    DatiFinPanel1 = new TDatiFinPanel(TSfinestra);
    DatiFinPanel1->setObjectName(QStringLiteral("DatiFinPanel1"));
    h->addWidget(RGpopup, 0, Qt::AlignTop);
    h->addWidget(DatiFinPanel1, 1);
  }
  TScornice = tab(PageControl1, "TScornice", QStringLiteral("Altra cornice, o finestra"));
  {
    auto* form = new QFormLayout(TScornice);
    EditNome = lineEdit(TScornice, "EditNome");
    form->addRow(QStringLiteral("Nome della cornice o finestra:"), EditNome);
  }
  TSchiudiFinestra = tab(PageControl1, "TSchiudiFinestra", QStringLiteral("Chiudi finestra"));
  {
    auto* form = new QFormLayout(TSchiudiFinestra);
    // The list is filled when it opens, by EchiudifDropDown, so the document is not searched for
    // window names unless the author asks for them.
    Echiudif = new FilledOnDropDown(TSchiudiFinestra, [this] { EchiudifDropDown(); });
    Echiudif->setObjectName(QStringLiteral("Echiudif"));
    Echiudif->setEditable(true);
    // Keeps a typed name out of the list; EchiudifDropDown takes an empty list as the sign that it
    // has not been filled yet.
    Echiudif->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Finestra da chiudere:"), Echiudif);
    CBchiudi = new QCheckBox(QStringLiteral("principale"), TSchiudiFinestra);
    CBchiudi->setObjectName(QStringLiteral("CBchiudi"));
    form->addRow(CBchiudi);
  }
}

// The sheets of what the link does besides: the various commands, the cart,
// a plug-in, an automatic import.
void TFLinkSpec::buildActionTabs() {
  TSvarie = tab(PageControl1, "TSvarie", QStringLiteral("Varie"));
  {
    auto* v = new QVBoxLayout(TSvarie);
    RGvarie = new TRadioGroup(QStringLiteral("Tipo collegamento:"),
                              {QStringLiteral("visualizza finestra di ricerca per parola chiave"),
                               QStringLiteral("visualizza pagina <<"), QStringLiteral("visualizza pagina >>"),
                               QStringLiteral("stampa frame corrente"), QStringLiteral("stampa frame:")},
                              TSvarie);
    RGvarie->setObjectName(QStringLiteral("RGvarie"));
    // The first ten characters are "Visualizza", so the item reads "Visualizza Carrello della
    // spesa". It becomes index 5.
    RGvarie->AddItem(QStringLiteral("Visualizza...").left(10) + QLatin1Char(' ') +
                     QStringLiteral("Carrello della spesa"));
    RGvarie->SetItemIndex(0);
    v->addWidget(RGvarie);
    Eframeprint = lineEdit(TSvarie, "Eframeprint");
    // Lets eventFilter see the field take the focus and choose the item that prints a named frame.
    Eframeprint->installEventFilter(this);
    v->addWidget(Eframeprint);
    v->addStretch(1);
  }
  TSCarrello = tab(PageControl1, "TSCarrello", QStringLiteral("Cart"));
  {
    auto* form = new QFormLayout(TSCarrello);
    Eproductcode = lineEdit(TSCarrello, "Eproductcode");
    connect(Eproductcode, &QLineEdit::textChanged, this, [this] { EproductcodeChange(); });
    Eprice = lineEdit(TSCarrello, "Eprice");
    Eprice->setText(QStringLiteral("0"));
    Ecurrency = lineEdit(TSCarrello, "Ecurrency");
    Edescription = lineEdit(TSCarrello, "Edescription");
    form->addRow(QStringLiteral("Codice prodotto:"), Eproductcode);
    form->addRow(QStringLiteral("Prezzo:"), Eprice);
    form->addRow(QStringLiteral("Valuta o nota:"), Ecurrency);
    form->addRow(QStringLiteral("Descrizione:"), Edescription);
  }
  TSplugin = tab(PageControl1, "TSplugin", QStringLiteral("Plugin"));
  {
    auto* form = new QFormLayout(TSplugin);
    EpluginID = lineEdit(TSplugin, "EpluginID");
    EpluginID->setText(QStringLiteral("no-plugin"));
    EmemoPluginLT = new QPlainTextEdit(TSplugin);
    EmemoPluginLT->setObjectName(QStringLiteral("EmemoPluginLT"));
    EmemoPluginHead = new QPlainTextEdit(TSplugin);
    EmemoPluginHead->setObjectName(QStringLiteral("EmemoPluginHead"));
    form->addRow(QStringLiteral("Plugin:"), EpluginID);
    form->addRow(QStringLiteral("Link:"), EmemoPluginLT);
    auto* headLabel = new QLabel(QStringLiteral("Script o sezione da includere dentro <HEAD> </HEAD>:"), TSplugin);
    // As plain text the label shows the HEAD tags literally; automatic detection could take them
    // for markup.
    headLabel->setTextFormat(Qt::PlainText);
    form->addRow(headLabel, EmemoPluginHead);
  }
  // "Auto import" joins the sheets only for a link of its kind (loadLink):
  // Qt's tab bar leaves both scroll arrows dead while its last tab is hidden,
  // so once a sheet was chosen the ones to its right could not be reached.
  TSht = new QWidget(PageControl1);
  TSht->setObjectName(QStringLiteral("TSht"));
  TSht->hide();
  {
    auto* form = new QFormLayout(TSht);
    EautoImport = lineEdit(TSht, "EautoImport");
    form->addRow(QStringLiteral("File:"), EautoImport);
  }

}

// The destination row: how the page appears, its button and its title.
QWidget* TFLinkSpec::buildDestination() {
  // PageControl1Change shows this row for the sheets that can lead to a page. Inside it FormShow
  // offers the button and page title while editing and the hint for a new link.
  PanelDest = new QWidget(this);
  PanelDest->setObjectName(QStringLiteral("PanelDest"));
  auto* dest = new QHBoxLayout(PanelDest);
  dest->setContentsMargins(0, 0, 0, 0);
  RGappare = new TRadioGroup(QString(), {QStringLiteral("singola"), QStringLiteral("come insieme cornici")}, PanelDest);
  RGappare->setObjectName(QStringLiteral("RGappare"));
  RGappare->SetItemIndex(0);
  BscegliPag = new QPushButton(QStringLiteral("Pagina..."), PanelDest);
  BscegliPag->setObjectName(QStringLiteral("BscegliPag"));
  BscegliPag->setAutoDefault(false);
  LabelPag = new QLabel(PanelDest);
  LabelPag->setObjectName(QStringLiteral("LabelPag"));
  dest->addWidget(RGappare);
  LabelPagHint = new QLabel(QStringLiteral("(premi OK per definire a video la pagina di destinazione)"), PanelDest);
  LabelPagHint->setObjectName(QStringLiteral("LabelPagHint"));
  dest->addWidget(BscegliPag);
  dest->addWidget(LabelPag, 1);
  dest->addWidget(LabelPagHint, 1);

  return PanelDest;
}

QHBoxLayout* TFLinkSpec::buildButtons() {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BOk = new QPushButton(QStringLiteral("&Ok"), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  // The page, anchor and cancel buttons have autoDefault off, so Enter still means Ok when one of
  // them has the focus.
  BOk->setDefault(true);
  BAnnulla = new QPushButton(QStringLiteral("A&nnulla"), this);
  BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
  BAnnulla->setAutoDefault(false);
  buttons->addWidget(BOk);
  buttons->addWidget(BAnnulla);

  return buttons;
}

TFLinkSpec::~TFLinkSpec() = default;

bool TFLinkSpec::onTab(QWidget* page) const { return PageControl1->currentWidget() == page; }

// Record fields hold bytes, so each text read from a widget passes here before it is checked, cut
// or stored; fromDocument goes the other way. Without a document both fall back to the default
// code page.
std::string TFLinkSpec::toDocument(const QString& text) const {
  return AuthorBytes(host_.Document, text,
                     host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage);
}

QString TFLinkSpec::fromDocument(const std::string& bytes) const {
  return platform::toUnicode(bytes, host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage);
}

// May be null, when no page is shown or the host gives no function; callers must test for it.
TAEHtesto* TFLinkSpec::pageShown() const { return host_.CurrentPageInstance ? host_.CurrentPageInstance() : nullptr; }

void TFLinkSpec::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance on restoring a minimised
  // window. Filling the sheets again then would wipe what the author has typed.
  if (!event->spontaneous()) FormShow();
}

bool TFLinkSpec::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Eframeprint && event->type() == QEvent::FocusIn) EframeprintEnter();
  return QDialog::eventFilter(watched, event);
}

// Entering the frame name field means the author wants a named frame printed, so the matching item
// is chosen.
void TFLinkSpec::EframeprintEnter() { RGvarie->SetItemIndex(indexOf(VarieSubtypes, SpecialLinkSubtype::PrintNamedFrame)); }

// Turns the field red while the code holds a character unfit for a name. This is a hint;
// validateNames asks for confirmation on Ok. The normal colour is read from the application so
// that it follows the theme.
void TFLinkSpec::EproductcodeChange() {
  QPalette palette = Eproductcode->palette();
  palette.setColor(QPalette::Base, HasBadNameChar(toDocument(Eproductcode->text()))
                                       ? QColor(Qt::red)
                                       : QApplication::palette(Eproductcode).color(QPalette::Base));
  Eproductcode->setPalette(palette);
}

// Sets up the dialog from Mode and Link, which therefore have to be assigned before it is shown.
void TFLinkSpec::FormShow() {
  const bool editing = EditsLink(Mode);
  setWindowTitle(QStringLiteral("Collegamenti speciali:") + (editing ? QStringLiteral(" proprietà") : QString()));
  pageHasAnchors_ = showsAnchors(host_.MainEditor, pageShown());
  LabelAncora->setText(
      pageHasAnchors_
          ? QStringLiteral("Ancora: si inserisce un collegamento ad un'ancora contenuta nella pagina corrente.")
          : QStringLiteral("Ancora: attenzione, per poter inserire un collegamento ad un'ancora, è prima necessario "
                           "inserire delle ancore nella pagina.\nMenu: Inserisci >Ancora"));
  // Proposes a code from id0 to id99999; loadLink replaces it when a cart link is edited.
  Eproductcode->setText(QStringLiteral("id") + QString::number(QRandomGenerator::global()->bounded(100000)));

  // The tabs of the mode.
  const bool windowModes = Mode == SpecialLinkDialogMode::NewWindow || Mode == SpecialLinkDialogMode::EditWindow;
  const bool product = Mode == SpecialLinkDialogMode::EditProductLink;
  struct Offer { QWidget* tab; bool shown; };
  // Window modes leave out the anchor, normal and miscellaneous sheets, and a product link leaves
  // out the anchor, closing, miscellaneous and cart ones.
  const Offer offers[] = {
      {TSancora, !windowModes && !product}, {TSnormal, !windowModes},      {TSfinestra, true},
      {TScornice, true},                    {TSchiudiFinestra, !product},  {TSvarie, !windowModes && !product},
      {TSCarrello, !product},               {TSplugin, true},
  };
  for (const Offer& offer : offers) ShowSheet(PageControl1, offer.tab, offer.shown);
  // removeTab takes the sheet out without deleting it, so loadLink can add it again for a link
  // that needs it.
  if (const int autoImport = PageControl1->indexOf(TSht); autoImport >= 0) PageControl1->removeTab(autoImport);

  BscegliPag->setVisible(editing && !product);
  LabelPag->setVisible(editing && !product);
  // For a new link the anchor is picked on screen after Ok, so the number is locked and the hint
  // takes the place of the button.
  Eancora->setEnabled(editing);
  BDefAncora->setVisible(editing);
  LabelAncoraHint->setVisible(!editing && pageHasAnchors_);
  LabelPagHint->setVisible(!editing);
  // An editing mode without a link falls through to the blank sheets, so loadLink can count on
  // Link being set.
  if (editing && Link) {
    WrapperPanel1->LoadFromStream(Link);
    loadLink();
  } else {
    // The cast says which overload is meant; a bare nullptr would not choose between a link and a
    // device.
    WrapperPanel1->LoadFromStream(static_cast<QIODevice*>(nullptr));
    DatiFinPanel1->SetDefaults();
    PageControl1->setCurrentWidget(Mode == SpecialLinkDialogMode::NewWindow ? TSfinestra
                                   : Mode == SpecialLinkDialogMode::NewCart ? TSCarrello
                                   : Mode == SpecialLinkDialogMode::NewPlugin ? TSplugin
                                                                              : TSancora);
  }
  // Called directly because currentChanged does not fire when the sheet was already current, while
  // Ok's state depends on the mode and anchors just determined.
  PageControl1Change();
}

// Fills the widgets from the record and brings the sheet that matches its subtype to the front.
// commit writes the same fields back, so a change in one needs its counterpart in the other.
void TFLinkSpec::loadLink() {
  const ObjectRecord& r = Link->Record();
  const SpecialLinkSubtype subtype = SpecialSubtype(*Link);
  const TargetMode mode = LinkTargetMode(*Link);
  RGappare->SetItemIndex(r.u8(rec::speclink::WindowTarget) ? 1 : 0);
  // One field of the record serves as frame name, window to close and window to open, so it goes
  // into all three editors before the subtype is looked at.
  const QString name = fromDocument(r.str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity));
  EditNome->setText(name);
  Echiudif->setEditText(name);
  DatiFinPanel1->SetNome(name);
  const QByteArray stream = Link->ContentBytes();
  // For imports, cart and plug-in links the content holds their own text rather than window
  // features, so it must not reach the window panel.
  if (subtype != SpecialLinkSubtype::AutoImport && subtype != SpecialLinkSubtype::AddToCart &&
      subtype != SpecialLinkSubtype::PluginLink)
    DatiFinPanel1->LoadFromStream(Link->HasContent() ? &stream : nullptr);
  if (host_.Document && Mode != SpecialLinkDialogMode::EditProductLink) {
    // The target may no longer exist; the title is then left empty.
    const TAEHoggetto* target = aeh::ObjectByRef(*host_.Document, r.i32(rec::speclink::Target));
    LabelPag->setText(target ? QStringLiteral("(") + fromDocument(target->GetName()) + QStringLiteral(")") : QString());
  }
  const int codePage = host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage;
  // Only the cart branch uses these lines. It reads them with value(), which gives an empty text
  // for a line that is not there.
  const QStringList lines = LinkDataText(stream, codePage).split(QStringLiteral("\r\n"));
  switch (subtype) {
    case SpecialLinkSubtype::PageLink:
      if (mode == TargetMode::NamedFrame) {
        PageControl1->setCurrentWidget(TScornice);
      } else if (indexOf(PopupModes, mode) >= 0) {
        PageControl1->setCurrentWidget(TSfinestra);
        RGpopup->SetItemIndex(indexOf(PopupModes, mode));
      } else if (mode == TargetMode::AnchorOfCurrentPage) {
        PageControl1->setCurrentWidget(TSancora);
        Eancora->SetValue(r.i32(rec::speclink::Anchor));
      } else {
        // Any other mode shows as "in the window, in place of the page".
        PageControl1->setCurrentWidget(TSnormal);
        const int normal = indexOf(NormalModes, mode);
        RGnormal->SetItemIndex(normal >= 0 ? normal : 1);
      }
      break;
    case SpecialLinkSubtype::CloseWindow:
      PageControl1->setCurrentWidget(TSchiudiFinestra);
      // For this subtype the anchor field serves as a flag: -2 stands for the check box set, and
      // commit writes -1 when it is clear.
      CBchiudi->setChecked(r.i32(rec::speclink::Anchor) == -2);
      break;
    case SpecialLinkSubtype::AutoImport:
      if (PageControl1->indexOf(TSht) < 0) PageControl1->addTab(TSht, tabCaption(QStringLiteral("Auto import")));
      PageControl1->setCurrentWidget(TSht);
      EautoImport->setText(fromDocument(stream.toStdString()));
      break;
    case SpecialLinkSubtype::AddToCart:
      PageControl1->setCurrentWidget(TSCarrello);
      Eproductcode->setText(lines.value(0));
      Eprice->setText(lines.value(1));
      Ecurrency->setText(lines.value(2));
      Edescription->setText(lines.value(3));
      break;
    case SpecialLinkSubtype::PluginLink: {
      PageControl1->setCurrentWidget(TSplugin);
      QString id, text, head;
      ReadPluginStream(stream, id, text, head, codePage);
      EpluginID->setText(id);
      EmemoPluginLT->setPlainText(text);
      EmemoPluginHead->setPlainText(head);
      break;
    }
    default:
      // Other subtypes have no sheet here, and the current one stays in front.
      if (indexOf(VarieSubtypes, subtype) >= 0) {
        PageControl1->setCurrentWidget(TSvarie);
        RGvarie->SetItemIndex(indexOf(VarieSubtypes, subtype));
        Eframeprint->setText(name);
      }
      break;
  }
}

void TFLinkSpec::PageControl1Change() {
  // Both are enabled first and then limited by the sheet in front; otherwise a restriction set by
  // the previous sheet would stay.
  BOk->setEnabled(true);
  RGappare->setEnabled(true);
  PanelDest->setVisible(onTab(TSnormal) || onTab(TSfinestra) || onTab(TScornice));
  // The group's handler listens to clicks only, and loadLink sets the choice by code, so the state
  // is brought up to date here.
  if (onTab(TSnormal)) RGnormalClick();
  // With no anchor on the page there is nothing for a new link to lead to. An existing link can
  // still be confirmed, since its number can be typed.
  if (onTab(TSancora)) BOk->setEnabled(pageHasAnchors_ || Mode == SpecialLinkDialogMode::Edit);
}

void TFLinkSpec::RGnormalClick() {
  // A jump to an anchor in the current window has no frames choice.
  if (onTab(TSnormal)) RGappare->setEnabled(RGnormal->ItemIndex() == 1 || RGnormal->ItemIndex() == 2);
}

// The empty result means the sheet makes no page link, and commit then leaves the mode it read
// from the link. Clamping turns "nothing checked" (-1) into the first item.
std::optional<TargetMode> TFLinkSpec::targetModeOfTab() const {
  if (onTab(TSancora)) return TargetMode::AnchorOfCurrentPage;
  if (onTab(TSnormal)) return NormalModes[std::clamp(RGnormal->ItemIndex(), 0, 2)];
  if (onTab(TSfinestra)) return PopupModes[std::clamp(RGpopup->ItemIndex(), 0, 2)];
  if (onTab(TScornice)) return TargetMode::NamedFrame;
  return std::nullopt;
}

// Red and normal alternate twice at 300 ms each, 1.2 seconds in all, ending on the normal palette.
// User input is excluded meanwhile, so the dialog cannot be closed or changed during the blinking.
void TFLinkSpec::BlinkEdit(QWidget* edit) {
  const QPalette normal = edit->palette();
  QPalette red = normal;
  red.setColor(QPalette::Base, Qt::red);
  for (int i = 0; i < 2; ++i) {
    for (const QPalette* palette : {static_cast<const QPalette*>(&red), &normal}) {
      edit->setPalette(*palette);
      edit->repaint();
      waitProcessingMessages(300, QEventLoop::ExcludeUserInputEvents);
    }
  }
}

// A false result keeps the dialog open with the fields as they are. It must run before commit,
// which reads namesConfirmed_.
bool TFLinkSpec::validateNames() {
  namesConfirmed_ = false;
  // EditNome is checked on every sheet, since commit starts from its text before the sheet's own
  // name replaces it.
  QStringList names{EditNome->text()};
  if (onTab(TSfinestra)) names << DatiFinPanel1->Nome();
  if (onTab(TSchiudiFinestra)) names << Echiudif->currentText();
  if (onTab(TSCarrello)) names << Eproductcode->text();
  for (const QString& name : names) {
    if (!HasBadNameChar(toDocument(name))) continue;
    if (MsgYesNo(QStringLiteral("Hai definito un identificatore/codice usando spazi e caratteri speciali. Questo "
                                "potrebbe causare problemi. Sei sicuro?")) != platform::ResultYes)
      return false;
    // One confirmation covers all the names, and commit remembers it so as not to ask again for a
    // name with the same characters.
    namesConfirmed_ = true;
    break;
  }
  // A frame or a window to open must have a name; a window to close may be left unnamed.
  QLineEdit* required = onTab(TScornice) && EditNome->text().isEmpty()                ? EditNome
                        : onTab(TSfinestra) && DatiFinPanel1->Nome().isEmpty() ? DatiFinPanel1->Enome
                                                                                 : nullptr;
  if (required) {
    BlinkEdit(required);
    MsgError(QStringLiteral("Devi fornire un nome per la cornice/frame o per la finestra"));
    required->setFocus();
    return false;
  }
  // The cart reads the price as a number: one it cannot read would only be
  // refused when a reader follows the link.
  double price = 0;
  if (onTab(TSCarrello) && !ParseCartPrice(Eprice->text(), price)) {
    BlinkEdit(Eprice);
    MsgError(QStringLiteral("Prezzo non valido: ") + Eprice->text() +
             QStringLiteral(". Scrivi un numero, per esempio 12,50 (la valuta va nel campo \"Valuta o nota\")."));
    Eprice->setFocus();
    return false;
  }
  return true;
}

// The lines are the id, an empty one, the link text, the marker and the head. Id "map", text "a"
// and no head give "map", "", "a" and the marker, joined by CR LF. The marker is written even
// without a head, and trailing blanks of both texts are dropped.
QByteArray TFLinkSpec::PluginStream(const QString& id, const QString& linkText, const QString& head, int codePage) {
  QStringList lines{id, QString()};
  lines << trimmedEnd(linkText).split(QLatin1Char('\n'));
  lines << QString::fromLatin1(PluginHeads);
  if (const QString h = trimmedEnd(head); !h.isEmpty()) lines << h.split(QLatin1Char('\n'));
  return QByteArray::fromStdString(platform::fromUnicode(lines.join(QStringLiteral("\r\n")), codePage));
}

void TFLinkSpec::ReadPluginStream(const QByteArray& stream, QString& id, QString& linkText, QString& head,
                                  int codePage) {
  QStringList lines = LinkDataText(stream, codePage).split(QStringLiteral("\r\n"));
  const int future = static_cast<int>(lines.indexOf(QString::fromLatin1(PluginFuture)));
  if (future >= 0) lines = lines.mid(0, future);
  id = lines.value(0);
  QStringList text, heads;
  bool inHeads = false;
  for (int i = 2; i < lines.size(); ++i) {
    // Only the first marker switches over; a later equal line is kept as part of the head.
    if (!inHeads && lines[i] == QString::fromLatin1(PluginHeads)) {
      inHeads = true;
      continue;
    }
    (inHeads ? heads : text) << lines[i];
  }
  linkText = text.join(QLatin1Char('\n'));
  head = heads.join(QLatin1Char('\n'));
}

// The object must not be null; callers test it first. With a page on show the number is the one
// IsContainedIn gives relative to that page, otherwise the object's own reference.
std::int32_t TFLinkSpec::targetRefOf(TAEHoggetto* chosen) {
  TAEHtesto* shown = pageShown();
  return shown ? chosen->IsContainedIn(shown) : chosen->GetRef();
}

void TFLinkSpec::handOver(TAEHoggetto& link, TAEHoggetto* chosen) {
  if (chosen && chosen->Kind() == TOggettiHel::testoHtml && host_.AddRecentPage) host_.AddRecentPage(chosen->GetRef());
  // NewLink is passed as the owner itself, so the receiver can move the object out of it. made_
  // still points at the object afterwards, which lets commit go on using the link.
  if (OnApplyLink) OnApplyLink(link, NewLink);
}

// Writes a target found after the dialog's own work into the link, then hands it over. For an
// anchor of the current page the object is dropped, so neither the target nor the recent pages
// change.
void TFLinkSpec::ApplyLink(TAEHoggetto* chosen) {
  TAEHoggetto* link = EditedLink();
  if (!link) return;
  if (chosen && targetModeOfTab() != TargetMode::AnchorOfCurrentPage) {
    SpecialLinkValue value = ReadSpecialLink(*link);
    value.Target = targetRefOf(chosen);
    ApplySpecialLink(*link, value);
  } else {
    chosen = nullptr;
  }
  handOver(*link, chosen);
}

void TFLinkSpec::BscegliPagClick() { chooseDestination(false); }

void TFLinkSpec::BDefAncoraClick() { chooseDestination(true); }

// Nothing is written to the edited link here. The choice waits in chosenTarget_ and chosenAnchor_
// until commit, so cancelling the dialog leaves the link's own target and anchor alone.
void TFLinkSpec::chooseDestination(bool anchorOnScreen) {
  TAEHoggetto* link = EditedLink();
  if (!link || !host_.Document) return;
  const SpecialLinkValue value = ReadSpecialLink(*link);
  LinkTargetRequest request;
  if (anchorOnScreen) {
    request.Mode = ChooserMode::Anchor;
    if (host_.MainEditor)
      request.InitialObject = aeh::ObjectAt(*host_.Document, static_cast<int>(TOggettiHel::testoHtml),
                                            host_.MainEditor->MainPageNumber());
  } else {
    request.Mode = Mode == SpecialLinkDialogMode::Edit || Mode == SpecialLinkDialogMode::EditWindow
                       ? ChooserMode::OtherTarget
                       : ChooserMode::LinkWithAnchor;
    // A second visit starts from what was picked during the first, and falls back to the link's
    // stored target.
    request.InitialObject = aeh::ObjectByRef(*host_.Document, chosenTarget_.value_or(value.Target));
  }
  request.InitialAnchor = chosenAnchor_.value_or(value.Anchor);
  LinkTargetChoice choice = RunChooser(request);
  if (!choice.Ok || !choice.Chosen) return;
  TAEHtesto* shown = pageShown();
  // The page takes over a link the chooser made, which empties choice.NewLink. The test below thus
  // passes when there was none or it found a place, and fails when no page was there to hold it.
  if (choice.NewLink && shown) shown->AddLocalObject(std::move(choice.NewLink));
  if (!choice.NewLink) {
    // An anchor picked on screen is one of the page that holds the link.
    chosenTarget_ = anchorOnScreen ? -1 : targetRefOf(choice.Chosen);
    LabelPag->setText(QStringLiteral("(") + fromDocument(choice.Chosen->GetName()) + QStringLiteral(")"));
  }
  chosenAnchor_ = choice.Anchor;
  // commit takes the anchor from this field when the anchor sheet is in front, so it has to show
  // the choice too.
  Eancora->SetValue(choice.Anchor);
  if (!anchorOnScreen && choice.Chosen->Kind() == TOggettiHel::testoHtml && host_.AddRecentPage)
    host_.AddRecentPage(choice.Chosen->GetRef());
}

// Collects the names a closing link can refer to from three places: the document's special links,
// the links local to the page shown, and the windows that launchers point to. The result is sorted
// and has no duplicates or empty names.
QStringList SeparateWindowNames(TAEHset& document, const TAEHtesto* pageShown) {
  QStringList names;
  const int codePage = aeh::TextCodePage(document);
  const auto addLink = [&](const TAEHoggetto* link) {
    // Deleted links and those that open no window of their own are passed over, as their names
    // would match no window.
    if (!IsSpecialLink(link, SpecialLinkSubtype::PageLink) || link->IsDeleted()) return;
    if (!OpensWindowWithFeatures(LinkTargetMode(*link))) return;
    const QString name = platform::toUnicode(
        link->Record().view(rec::speclink::WindowName, rec::speclink::WindowNameCapacity), codePage);
    if (!name.isEmpty() && !names.contains(name)) names << name;
  };
  const int speclinks = static_cast<int>(TOggettiHel::speclink);
  for (int i = 0; i < aeh::KindCount(document, speclinks); ++i) addLink(aeh::ObjectAt(document, speclinks, i));
  if (pageShown)
    for (const auto& local : pageShown->LocalObjects()) addLink(local.get());
  const int shortObjs = static_cast<int>(TOggettiHel::shortObj);
  for (int i = 0; i < aeh::KindCount(document, shortObjs); ++i) {
    const TAEHoggetto* launcher = aeh::ObjectAt(document, shortObjs, i);
    if (!launcher || launcher->IsDeleted() || launcher->Subtype() != WindowLauncher) continue;
    const TAEHoggetto* window = aeh::ObjectByRef(document, launcher->Record().i32(rec::shortobj::Number));
    // A launcher whose number leads back to itself names no window.
    if (window != launcher) addLink(window);
  }
  names.sort();
  return names;
}

void TFLinkSpec::EchiudifDropDown() {
  // Filled once per dialog; opening the list again keeps the names found the first time.
  if (Echiudif->count() > 0 || !host_.Document) return;
  // The name typed or loaded stays until the author chooses one (filled,
  // the box would take the first name in its place).
  const QString name = Echiudif->currentText();
  Echiudif->addItems(SeparateWindowNames(*host_.Document, pageShown()));
  // A name that is not in the list gives index -1, which clears the edit field, so the text has to
  // be restored afterwards.
  Echiudif->setCurrentIndex(Echiudif->findText(name));
  Echiudif->setEditText(name);
}

// Turns the sheet in front into the link's values and writes them. It reports failure by throwing,
// and BOkClick catches it; it expects validateNames to have passed.
void TFLinkSpec::commit() {
  if (!host_.Document) throw std::runtime_error("nessun ipertesto aperto");
  TAEHoggetto* link = Link;
  if (!link) {
    std::unique_ptr<TAEHoggetto> fresh(new TAEHoggetto);
    fresh->SetKind(TOggettiHel::speclink);
    fresh->SetDocument(host_.Document);
    fresh->Clear();
    fresh->InitDefaults();
    // NewLink owns the fresh object and made_ only points to it, so whoever destroys the object
    // must clear made_ as well.
    made_ = fresh.get();
    NewLink = std::move(fresh);
    link = made_;
  }
  // Starting from the stored values keeps those that the sheet in front does not set, such as the
  // target of an edited link.
  SpecialLinkValue v = ReadSpecialLink(*link);
  if (!Link) v.Anchor = -1;
  // The page the author chose with the page button.
  if (chosenTarget_) v.Target = *chosenTarget_;
  if (chosenAnchor_) v.Anchor = *chosenAnchor_;
  // The index is -1 when nothing is checked, which counts as a single page.
  v.Appearance = std::max(RGappare->ItemIndex(), 0);
  std::string name = SafeFileChars(toDocument(EditNome->text())).substr(0, NameLimit);
  // Content read from the link belongs to its old kind. Only the window, cart, plug-in and import
  // branches below supply new content.
  v.Content.reset();
  SpecialLinkSubtype subtype = SpecialLinkSubtype::PageLink;
  const std::optional<TargetMode> mode = targetModeOfTab();
  if (onTab(TSancora)) {
    // The number in the field wins over an anchor remembered from the chooser, as the author may
    // have typed another since. The target is -1 because the link stays on its own page.
    v.Anchor = Eancora->Value();
    v.Target = -1;
  } else if (onTab(TSfinestra)) {
    QByteArray features;
    DatiFinPanel1->SaveToStream(features);
    v.Content = features;
    // The window panel's name is kept as typed (blanks included).
    name = toDocument(DatiFinPanel1->Nome()).substr(0, NameLimit);
  } else if (onTab(TSchiudiFinestra)) {
    subtype = SpecialLinkSubtype::CloseWindow;
    name = toDocument(Echiudif->currentText()).substr(0, NameLimit);
    // Reuses the anchor field as the flag that loadLink reads back: -2 for the check box set, -1
    // for clear.
    v.Anchor = CBchiudi->isChecked() ? -2 : -1;
  } else if (onTab(TSvarie)) {
    subtype = VarieSubtypes[std::clamp(RGvarie->ItemIndex(), 0, 5)];
    // Stored for each item of this sheet, though the field belongs to the item that prints a named
    // frame.
    name = toDocument(Eframeprint->text()).substr(0, NameLimit);
  } else if (onTab(TSCarrello)) {
    subtype = SpecialLinkSubtype::AddToCart;
    // The code loses characters unfit for a name and apostrophes in the description become
    // entities; price and currency go in as typed.
    const std::string code = SafeFileChars(toDocument(Eproductcode->text()));
    const std::string description = ApostropheToEntity(toDocument(Edescription->text()));
    // The article's lines in the document's code page, in the order the
    // cart script and the reader's cart read them, each ended by a line
    // break: an empty description is still a line of its own.
    const std::string lines = code + "\r\n" + toDocument(Eprice->text()) + "\r\n" + toDocument(Ecurrency->text()) +
                              "\r\n" + description + "\r\n";
    v.Content = QByteArray(lines.data(), static_cast<qsizetype>(lines.size()));
  } else if (onTab(TSplugin)) {
    subtype = SpecialLinkSubtype::PluginLink;
    v.Content = PluginStream(EpluginID->text(), EmemoPluginLT->toPlainText(), EmemoPluginHead->toPlainText(),
                             host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage);
  } else if (onTab(TSht)) {
    subtype = SpecialLinkSubtype::AutoImport;
    v.Content = QByteArray::fromStdString(toDocument(EautoImport->text()));
  }
  v.Kind = subtype;
  v.Html = WrapperPanel1->AttrBlockFor(*link);
  // Sheets that make no page link have no mode, and the one read from the link stays.
  if (mode) v.Mode = *mode;
  v.WindowName = name.substr(0, rec::speclink::WindowNameCapacity);

  // A name is needed where the link names a frame or a window; it is asked
  // before the page is chosen, since a new page may be placed at once.
  const bool pageLink = subtype == SpecialLinkSubtype::PageLink;
  if (pageLink && mode && NamesItsWindow(*mode)) {
    // Special characters the author confirmed above stay as typed.
    while (v.WindowName.empty() || (HasBadNameChar(v.WindowName) && !namesConfirmed_)) {
      QString answer;
      // Cancelling the question ends the whole commit, which BOkClick reports as an error. An
      // empty answer just brings the question again, as does one with unconfirmed special
      // characters.
      if (!AskWindowName || !AskWindowName(answer)) throw std::runtime_error("nome della finestra non fornito");
      v.WindowName = toDocument(answer).substr(0, NameLimit).substr(0, rec::speclink::WindowNameCapacity);
    }
  }

  // The link is handed over (put on the editor's selection) once applied.
  bool handOverLink = false;
  TAEHoggetto* chosen = nullptr;
  // Only this mode hands a page link over to the caller. The other two that choose a page also
  // create a link, but it travels back through the result alone.
  const bool newLink = Mode == SpecialLinkDialogMode::New;
  const bool choosesPage =
      newLink || Mode == SpecialLinkDialogMode::NewUnapplied || Mode == SpecialLinkDialogMode::NewWindow;
  if (pageLink && choosesPage) {
    LinkTargetRequest request;
    request.InitialAnchor = v.Anchor;
    if (mode == TargetMode::AnchorOfCurrentPage) {
      request.Mode = ChooserMode::Anchor;
      if (host_.MainEditor && host_.Document)
        request.InitialObject =
            aeh::ObjectAt(*host_.Document, static_cast<int>(TOggettiHel::testoHtml), host_.MainEditor->MainPageNumber());
      v.Target = -1;
    } else {
      request.Mode = newLink ? ChooserMode::LinkWithAnchor : ChooserMode::PropertyPage;
    }
    // A page the chooser makes is shown in the editor at once, in place of
    // the page whose selection gets the link: the link is put on the
    // selection as soon as its page is chosen, before that happens.
    bool placed = false;
    // Holds what goes wrong inside the callback, so that no exception passes through the chooser's
    // own code; it is thrown again as soon as the chooser returns.
    std::exception_ptr failure;
    if (newLink && request.Mode == ChooserMode::LinkWithAnchor) {
      request.OnLink = [&](TAEHoggetto* object) {
        // Acts once, on the first registered page; later calls and other objects are ignored so
        // that the link is not handed over twice.
        if (placed || !object || object->Kind() != TOggettiHel::testoHtml || !object->Registered()) return;
        placed = true;
        // A failure is reported once the chooser has closed.
        try {
          // The target must be in the link before it is handed over, since the receiver puts it on
          // the selection at once.
          v.Target = targetRefOf(object);
          ApplySpecialLink(*link, v);
          handOver(*link, object);
        } catch (...) {
          failure = std::current_exception();
        }
      };
    }
    LinkTargetChoice choice = RunChooser(request);
    if (failure) std::rethrow_exception(failure);
    if (placed) {
      // After a new page the link belongs to the page left, which the
      // editor has stored: it is not touched again.
      if (choice.NewPage >= 0) made_ = nullptr;
      else if (choice.Ok) {
        // The link was placed on its first page, but the final answer may carry another anchor or
        // page, so it is written once more without a second hand-over.
        v.Anchor = choice.Anchor;
        if (choice.Chosen) v.Target = targetRefOf(choice.Chosen);
        ApplySpecialLink(*link, v);
      }
      return;
    }
    if (choice.Ok) {
      TAEHtesto* shown = pageShown();
      // Moving the link into the page empties choice.NewLink. If it is still set on the next line,
      // there was no page to hold it and the commit fails.
      if (choice.NewLink && shown) shown->AddLocalObject(std::move(choice.NewLink));
      if (choice.NewLink) throw std::runtime_error("nessuna pagina in cui porre il collegamento");
      v.Anchor = choice.Anchor;
      const bool toPage = mode != TargetMode::AnchorOfCurrentPage;
      if (newLink) {
        handOverLink = true;
        // Passed on so that handOver can list the page among the recent ones; an anchor of the
        // current page leaves it null.
        if (toPage) chosen = choice.Chosen;
      }
      if (toPage && choice.Chosen) v.Target = targetRefOf(choice.Chosen);
    } else if (newLink && ReleaseLinkButton) {
      // The chooser was cancelled: the link is not handed over, and the caller is told so that it
      // can let go of its link button.
      ReleaseLinkButton();
    }
  } else if (!pageLink && !EditsLink(Mode)) {
    // A new link that leads to no page needs no chooser and can be handed over directly.
    handOverLink = true;
  }

  // Edited links end here: they are updated in place and not handed over. New ones must be
  // complete before the next line passes them on.
  ApplySpecialLink(*link, v);
  if (handOverLink) handOver(*link, chosen);
}

void TFLinkSpec::BOkClick() {
  if (!validateNames()) return;
  Errors.clear();
  // The dialog is off the screen while the chooser and the name question run. Hiding also ends
  // exec once this handler returns, so every path below has to set a result through accept or
  // reject.
  hide();
  try {
    commit();
  } catch (const std::exception& error) {
    Errors << QString::fromLocal8Bit(error.what());
  } catch (...) {
    Errors << QStringLiteral("errore sconosciuto");
  }
  if (!Errors.isEmpty()) {
    // The link may be incomplete: the author is told, and nothing is confirmed.
    MsgError(QStringLiteral("Errore nel definire il collegamento: ") + Errors.join(QStringLiteral("; ")));
    // made_ points into the object that NewLink is about to destroy, so it is cleared along with
    // it. Link belongs to the caller and is left alone.
    if (!Link) made_ = nullptr;
    NewLink.reset();
    reject();
    return;
  }
  accept();
}

void TFLinkSpec::BAnnullaClick() {
  // Drops a link not yet handed over; an edited link is untouched, because its values are written
  // only in commit.
  NewLink.reset();
  made_ = nullptr;
  reject();
}

// The dialog lives only for this call, so whatever the caller needs is copied or moved into the
// result before it goes.
SpecialLinkResult EditSpecialLink(const LinkDialogHost& host, SpecialLinkRequest request, QWidget* parent) {
  TFLinkSpec dialog(host, parent);
  dialog.Mode = request.Mode;
  dialog.Link = request.Link;
  dialog.OnApplyLink = std::move(request.ApplyLink);
  dialog.ReleaseLinkButton = std::move(request.ReleaseLinkButton);
  SpecialLinkResult result;
  // Accepted alone is not enough: an error recorded by commit also makes the result fail.
  result.Ok = dialog.exec() == QDialog::Accepted && dialog.Errors.isEmpty();
  // Copied before the early return, so a failed edit still says why.
  result.Errors = dialog.Errors;
  if (!result.Ok) return result;
  result.Link = dialog.EditedLink();
  // Passes ownership of a new link to the caller. It is empty when an existing link was edited or
  // the hand-over already took the object.
  result.NewLink = std::move(dialog.NewLink);
  return result;
}
