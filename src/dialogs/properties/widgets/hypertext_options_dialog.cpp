/*
 * Builds and runs the dialog that edits a hypertext's document-wide options, together with a small
 * dialog for the cart's custom field list. The constructor builds the tabs, and the first show
 * event makes FormShow copy the stored options into the widgets. OK runs its checks first, gathers
 * the widgets into one options value through Chosen, adds the background picture and language, and
 * applies the result to the document. A few actions write to the document before OK: the
 * background for all pages, the changed marks on pages and the custom cart fields. The pages and
 * picture chosen are held in pages_ and background_ between those steps.
 */
#include "dialogs/properties/widgets/hypertext_options_dialog.h"

#include "converters/html_export.h"
#include "dialogs/links/widgets/search_window.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "dialogs/properties/widgets/hypertext_options_rules.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/hypertext_options.h"
#include "document/page_value.h"
#include "document/reader_window_setting.h"
#include "document/record_layout.h"
#include "editor/private_messages.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "foundation/absorbed_failure.h"
#include "foundation/html_entities.h"
#include "foundation/letter_digest.h"
#include "foundation/locale_info.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/text_utils.h"
#include "foundation/url_address.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/property_rows.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/code_page.h"
#include "platform/process.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

// What the edit-password box shows while a password is set.
const char* const AssignedPassword = "*ASSEGNATA:scrivine un'altra per cambiare*";
// The cart's form defaults.
const char* const DefaultCartEmail = "mailto:ordini@example.com";
const char* const DefaultCartRemark = "(usa Ipertesto >Proprietà corrente ipertesto per cambiare questa linea)";
// Colours are plain 24-bit numbers in this dialog; FormShow replaces these defaults only when the
// document stores a cart colour that is not empty.
constexpr std::uint32_t DefaultOddColor = 0xFFF080, DefaultEvenColor = 0xFFE080;

// Object kind passed to ObjectAt when the stored background index is looked up; pages are looked
// up with PageKind instead, so one index can mean a page or a picture.
constexpr int ImageKind = static_cast<int>(TOggettiHel::immagine);

QLabel* pageLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(QStringLiteral("..."), parent);
  label->setObjectName(QLatin1String(name));
  label->setFrameStyle(QFrame::Sunken | QFrame::Panel);
  label->setMinimumWidth(180);
  return label;
}

// A colour read from a setting: the default when absent, white when it is no number.
std::uint32_t settingColor(const std::string& value, std::uint32_t absent) {
  // An empty string means the setting was never stored, which differs from a stored 0: that one
  // goes on to the conversion and gives colour 0.
  if (value.empty()) return absent;
  bool ok = false;
  const qlonglong number = QString::fromLatin1(value.c_str()).trimmed().toLongLong(&ok);
  // The mask keeps the low 24 bits, so a number with higher bits set still gives a colour:
  // "16773248" gives 0xFFF080, and "-1" becomes 0xFFFFFFFF and then 0xFFFFFF. Chosen writes the
  // cart colours as decimal numbers, which this reads back unchanged.
  return ok ? static_cast<std::uint32_t>(number) & 0xFFFFFF : 0xFFFFFF;
}

} // namespace

// --- TFcartcustom ------------------------------------------------------------------------------

TFcartcustom::TFcartcustom(QWidget* parent)
    : PropertyForm(QStringLiteral("TFcartcustom"), QSize(320, 220), parent) {
  // The constructor only builds the widgets. The caller sets CustomFields, calls FormShow to fill
  // the memo, runs the dialog and then reads CustomFields back, as BCustomClick does.
  setWindowTitle(QStringLiteral("Campi personalizzati per il carrello"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Inserisci campi personalizzati (custom) uno per linea:"), this));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  // Tab goes on to the buttons: a field name holds no tab.
  Memo1->setTabChangesFocus(true);
  layout->addWidget(Memo1, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  Bok = NamedButton(this, "Bok", QStringLiteral("&Ok"));
  Bok->setDefault(true);
  Bannulla = NamedButton(this, "Bannulla", QStringLiteral("A&nnulla"));
  row->addWidget(Bok);
  row->addWidget(Bannulla);
  layout->addLayout(row);
  resize(380, 260);
  connect(Bok, &QPushButton::clicked, this, [this] { BokClick(); });
  connect(Bannulla, &QPushButton::clicked, this, [this] { reject(); });
}

// Called by hand after CustomFields is set: nothing in this class fills the memo by itself when
// the window appears.
void TFcartcustom::FormShow() { Memo1->setPlainText(CustomFields); }

// Rebuilds CustomFields from the memo and accepts. Cancelling skips this, so CustomFields then
// still holds what the caller put in.
void TFcartcustom::BokClick() {
  QString joined;
  for (const QString& line : Memo1->toPlainText().split(QLatin1Char('\n'))) {
    QString clean = line;
    // Stray carriage returns are taken out before the test for emptiness, so a line holding
    // nothing else is dropped too. A line of blanks is not empty and stays.
    clean.remove(QLatin1Char('\r'));
    if (clean.isEmpty()) continue;
    // Each field ends with a line break, the last one included: "a", an empty line and "b" become
    // "a\r\nb\r\n". Shown again, the final break gives an empty last line, which the test above
    // drops, so confirming without a change gives the same text.
    joined += clean + QStringLiteral("\r\n");
  }
  CustomFields = joined;
  accept();
}

// --- TFopzHyp: building ------------------------------------------------------------------------

TFopzHyp::TFopzHyp(HypertextOptionsHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFopzHyp"), QSize(648, 422), parent), host_(std::move(host)),
      document_(host_.Kit.Document) {
  // document_ is taken from host_ and not from the constructor's parameter, which has been moved
  // from by then; host_ therefore has to be declared before document_ in the class.
  setWindowTitle(QStringLiteral("Opzioni dell'ipertesto"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = AddTabs(layout, this, "PageControl1");
  // The dialog is as wide as its tabs, the passwords tab shown too: no tab
  // stands behind the tab bar's scroll arrows.
  PageControl1->setUsesScrollButtons(false);
  // The tabs appear in the order of these calls, and the build functions below need the sheets to
  // exist because they use them as parents.
  TSeditor = AddSheet(PageControl1, "TSeditor", QStringLiteral("Informazioni"));
  TSglobali = AddSheet(PageControl1, "TSglobali", QStringLiteral("Impostazioni di pagina, sfondo"));
  TScart = AddSheet(PageControl1, "TScart", QStringLiteral("Carrello"));
  TSshow = AddSheet(PageControl1, "TSshow", QStringLiteral("Opzioni visualizzazione / reader"));
  TScss = AddSheet(PageControl1, "TScss", QStringLiteral("CSS"));
  TSpass = AddSheet(PageControl1, "TSpass", QStringLiteral("Passwords"));
  TSserver = AddSheet(PageControl1, "TSserver", QStringLiteral("Internet"));
  buildInfoPage();
  buildGlobalPage();
  buildCartPage();
  buildReaderPage();
  buildCssPage();
  buildPasswordPage();
  buildInternetPage();
  // The two sheets are built and then hidden, not left out, because FormShow and Chosen use their
  // widgets regardless. FormShow brings the passwords sheet back when OpenOnPasswords is set; the
  // Internet sheet's boxes still carry their stored values through to OK.
  for (QWidget* hidden : {TSpass, TSserver}) ShowSheet(PageControl1, hidden, false);
  PageControl1->setCurrentWidget(TSeditor);

  AddOkCancelRow(this, layout, BOk, BAnnulla);
  resize(800, 540);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  // Connected after the sheets are built, so adding and hiding tabs does not reach
  // PageControl1Change while its widgets are still being made.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

  // The timer belongs to the shared Qo100Timer and its callback holds this dialog, so the
  // destructor has to hand it back. CBcharClick starts it and CharsetTick stops it.
  charsetTimer_ = Qo100Timer->AddTimer();
  charsetTimer_->SetInterval(200);
  charsetTimer_->SetOnTimer([this](TQoSingleTimer*) { CharsetTick(); });
}

TFopzHyp::~TFopzHyp() {
  // The search window was built on this dialog and on WrapperPanelCSS, so it goes while both still
  // exist: the child widgets are destroyed later, by the base class. The timer is removed because
  // its callback would otherwise be left pointing to a dialog that is gone.
  cssSearch_.reset();
  Qo100Timer->RemoveTimer(charsetTimer_);
}

// Builds the first sheet. Apart from layout, its substance is the password box, which shows either
// a note that a password is set or the password being typed; passwordNoteShown_ tells the two
// apart.
void TFopzHyp::buildInfoPage() {
  auto* grid = new QGridLayout(TSeditor);
  Etitolo = NamedEdit(TSeditor, "Etitolo", 79);
  Eautori = NamedEdit(TSeditor, "Eautori", 150);
  Esocieta = NamedEdit(TSeditor, "Esocieta", 150);
  Ecopyright = NamedEdit(TSeditor, "Ecopyright", 150);
  Memo1 = new QPlainTextEdit(TSeditor);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  // Tab goes on to the next field, as in every other box of the sheet,
  // rather than typing a tab into the description.
  Memo1->setTabChangesFocus(true);
  // Read-only because FormShow puts the document's save counter here; Chosen never reads it back.
  Evers = NamedEdit(TSeditor, "Evers");
  Evers->setReadOnly(true);
  cbReadOnly = NamedCheckBox(TSeditor, "cbReadOnly", QStringLiteral("Aeh sola lettura. Pass per l'edit:"));
  cbReadOnly->setToolTip(QStringLiteral("Blocca la modifica accidentale del file; non protegge il contenuto."));
  Epass = NamedEdit(TSeditor, "Epass");
  // A password being typed is never shown; the note that one is set is.
  connect(Epass, &QLineEdit::textChanged, this, [this](const QString& text) {
    Epass->setEchoMode(text == QString::fromUtf8(AssignedPassword) ? QLineEdit::Normal : QLineEdit::Password);
  });
  // The note is no part of a new password: what is typed over it replaces it
  // (the note and the letters typed into it would become the password, all
  // shown as dots), and a letter taken from it empties the box.
  connect(Epass, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString note = QString::fromUtf8(AssignedPassword);
    // Once the note has been replaced, later edits are ordinary typing and must not be cut against
    // it. FormShow sets the flag whenever it puts the note in the box.
    if (!passwordNoteShown_) return;
    passwordNoteShown_ = false;
    // What the edit put in place of the note's letters it took.
    const qsizetype shorter = std::min(text.size(), note.size());
    qsizetype head = 0;
    while (head < shorter && text.at(head) == note.at(head)) ++head;
    // The tail is compared only over the letters that the head did not take, so the two parts
    // cannot overlap and the length passed to mid cannot go below zero.
    qsizetype tail = 0;
    while (tail < shorter - head && text.at(text.size() - 1 - tail) == note.at(note.size() - 1 - tail)) ++tail;
    // setText raises textChanged, which switches the echo mode to dots, but not textEdited, so
    // this handler does not call itself.
    Epass->setText(text.mid(head, text.size() - head - tail));
  });
  Eprefix = NamedEdit(TSeditor, "Eprefix");
  Echarset = NamedEdit(TSeditor, "Echarset", 150);
  CBchar = new QComboBox(TSeditor);
  CBchar->setObjectName(QStringLiteral("CBchar"));
  EMargin = NamedSpin(TSeditor, "EMargin", -1, 1000000);

  PropertyRows rows(grid, TSeditor);
  rows.Field(QStringLiteral("Titolo:"), Etitolo, 3).Next();
  rows.Field(QStringLiteral("Autori:"), Eautori, 3).Next();
  rows.Field(QStringLiteral("Ditta/società:"), Esocieta, 3).Next();
  rows.Field(QStringLiteral("Copyright:"), Ecopyright, 3).Next();
  rows.Field(QStringLiteral("Altre informazioni:"), Memo1, 3, Qt::AlignTop).Next(1);
  rows.Field(QStringLiteral("Versione:"), Evers).Field(QStringLiteral("Prefisso per export:"), Eprefix).Next();
  rows.Put(cbReadOnly, 2).Put(Epass, 2).Next();
  rows.Field(QStringLiteral("Charset:"), Echarset).Put(CBchar, 2).Next();
  rows.Field(QStringLiteral("Margini:"), EMargin).Next();
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  // activated is raised by the user's choice and not by setCurrentIndex, so filling the list in
  // FormShow does not start the character set timer.
  connect(CBchar, QOverload<int>::of(&QComboBox::activated), this, [this] { CBcharClick(); });
}

// Builds the sheet for the four special pages, the background, the text colours and the HTML
// export names. The background shown here is only a choice until OK or BAllSfondoClick writes it.
void TFopzHyp::buildGlobalPage() {
  auto* layout = new QVBoxLayout(TSglobali);
  auto* pagesBox = new QGridLayout;
  LabelS = pageLabel(TSglobali, "LabelS");
  LabelC = pageLabel(TSglobali, "LabelC");
  LabelH = pageLabel(TSglobali, "LabelH");
  LabelF = pageLabel(TSglobali, "LabelF");
  Bintest = NamedButton(TSglobali, "Bintest", QStringLiteral("scegli..."));
  BscegliS = NamedButton(TSglobali, "BscegliS", QStringLiteral("scegli..."));
  BscegliC = NamedButton(TSglobali, "BscegliC", QStringLiteral("scegli..."));
  BscegliF = NamedButton(TSglobali, "BscegliF", QStringLiteral("scegli..."));
  BnessunaH = NamedButton(TSglobali, "BnessunaH", QStringLiteral("Nessuna"));
  BnessunaF = NamedButton(TSglobali, "BnessunaF", QStringLiteral("Nessuna"));
  const QString captions[4] = {QStringLiteral("Pagina definita come sommario:"),
                               QStringLiteral("Pagina definita come copertina:"),
                               QStringLiteral("Usa come intestazione per tutto l'ipertesto la pagina:"),
                               QStringLiteral("Usa come piè di pagina per tutto l'ipertesto la pagina:")};
  // The order contents, cover, header, footer is shared: pages_, refreshPageLabels,
  // ChoosePageClick and the pageChoice property use the same indexes 0 to 3. Changing it in one
  // place would write a page into another page's role.
  QLabel* labels[4] = {LabelS, LabelC, LabelH, LabelF};
  QPushButton* choose[4] = {BscegliS, BscegliC, Bintest, BscegliF};
  for (int i = 0; i < 4; ++i) {
    auto* caption = new QLabel(captions[i], TSglobali);
    pagesBox->addWidget(caption, i, 0);
    pagesBox->addWidget(labels[i], i, 1);
    pagesBox->addWidget(choose[i], i, 2);
    // Header and footer may be absent, so these two rows get a button that clears them. Contents
    // and cover have none: with no page held, Chosen stores index 0 for them.
    if (i == 2) pagesBox->addWidget(BnessunaH, i, 3);
    if (i == 3) pagesBox->addWidget(BnessunaF, i, 3);
    // i is captured by value, since the button is clicked long after the loop has ended.
    connect(choose[i], &QPushButton::clicked, this, [this, i] { ChoosePageClick(i); });
    // A click on the page's name chooses too.
    labels[i]->installEventFilter(this);
    // eventFilter finds the label by this property and passes its number to ChoosePageClick, so a
    // label without it would not react to a click.
    labels[i]->setProperty("pageChoice", i);
    choose[i]->setIcon(Bintest->icon());
  }
  pagesBox->setColumnStretch(1, 1);
  layout->addLayout(pagesBox);
  connect(BnessunaH, &QPushButton::clicked, this, [this] { BnessunaHClick(); });
  connect(BnessunaF, &QPushButton::clicked, this, [this] { BnessunaFClick(); });

  auto* background = new QGroupBox(QStringLiteral("Come sfondo per ogni nuova pagina di questo ipertesto:"), TSglobali);
  auto* bg = new QGridLayout(background);
  SColSfondo = NamedShape(background, "SColSfondo");
  SColSfondo2 = NamedShape(background, "SColSfondo2");
  BcoloreSfondo = NamedButton(background, "BcoloreSfondo", QStringLiteral("Colore..."));
  CBsfondo = NamedCheckBox(background, "CBsfondo", QStringLiteral("usa immagine come sfondo"));
  DisplaySf = NamedDisplay(background, "DisplaySf", QSize(96, 72));
  BVisImmagine = NamedButton(background, "BVisImmagine", QStringLiteral("Immagine..."));
  BAllSfondo = NamedButton(background, "BAllSfondo", QStringLiteral("Questo sfondo per tutto l'ipertesto"));
  bg->addWidget(SColSfondo, 0, 0);
  bg->addWidget(new QLabel(QStringLiteral("usa colore:"), background), 0, 1);
  bg->addWidget(SColSfondo2, 0, 2);
  bg->addWidget(BcoloreSfondo, 0, 3);
  bg->addWidget(CBsfondo, 1, 0, 1, 4);
  bg->addWidget(DisplaySf, 2, 0, 2, 2);
  bg->addWidget(BVisImmagine, 2, 2, 1, 2);
  bg->addWidget(BAllSfondo, 3, 2, 1, 2);
  bg->setColumnStretch(4, 1);

  auto* html = new QGroupBox(QStringLiteral("Colori Html 2 (testo, link, link seguito):"), TSglobali);
  auto* hg = new QGridLayout(html);
  // The callback reads ShText when the button is clicked and not now, so it may name the member
  // that this same statement is about to assign. The two rows below work the same way.
  ShText = AddColorRow(hg, 0, "ShText", "Btext", QStringLiteral("Testo..."), Btext,
                       [this] { PickShapeColor(host_.Kit, ShText, this); });
  ShLinkNorm = AddColorRow(hg, 1, "ShLinkNorm", "BlinkNorm", QStringLiteral("Link..."), BlinkNorm,
                           [this] { PickShapeColor(host_.Kit, ShLinkNorm, this); });
  ShLinkFoll = AddColorRow(hg, 2, "ShLinkFoll", "BlinkFoll", QStringLiteral("Link seguito..."), BlinkFoll,
                           [this] { PickShapeColor(host_.Kit, ShLinkFoll, this); });
  hg->setRowStretch(3, 1);

  auto* middle = new QHBoxLayout;
  middle->addWidget(background, 2);
  middle->addWidget(html, 1);
  layout->addLayout(middle);

  auto* other = new QGridLayout;
  CBindex = NamedCheckBox(TSglobali, "CBindex", QStringLiteral("nome file copertina (Html):"));
  Eindex = NamedEdit(TSglobali, "Eindex");
  Eindex->setText(QStringLiteral("index.htm"));
  CBimage00 = NamedCheckBox(TSglobali, "CBimage00", QStringLiteral("immagini in caselle tabelle a 0,0"));
  EtitlePrefix = NamedEdit(TSglobali, "EtitlePrefix", 79);
  CBlang = new QComboBox(TSglobali);
  CBlang->setObjectName(QStringLiteral("CBlang"));
  PropertyRows rows(other, TSglobali);
  rows.Put(CBindex).Put(Eindex).Put(CBimage00, 2).Next();
  rows.Field(QStringLiteral("<title> prefix:"), EtitlePrefix).Field(QStringLiteral("Lingua:"), CBlang).Next();
  other->setColumnStretch(1, 1);
  other->setColumnStretch(3, 1);
  layout->addLayout(other);
  layout->addStretch(1);
  // The "<title>" caption is plain text, not markup.
  for (QLabel* label : TSglobali->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);

  connect(BcoloreSfondo, &QPushButton::clicked, this, [this] { BcoloreSfondoClick(); });
  // Either colour sample opens the same choice as the button. SColSfondo2 holds the value that is
  // stored, and SColSfondo is kept equal to it.
  SColSfondo->OnClick = SColSfondo2->OnClick = [this] { BcoloreSfondoClick(); };
  // clicked is raised by the user and not by setChecked, so code that ticks the box itself has to
  // call refreshBackground afterwards, as FormShow and BVisImmagineClick do.
  connect(CBsfondo, &QCheckBox::clicked, this, [this] { CBsfondoClick(); });
  connect(BVisImmagine, &QPushButton::clicked, this, [this] { BVisImmagineClick(); });
  DisplaySf->installEventFilter(this);
  connect(BAllSfondo, &QPushButton::clicked, this, [this] { BAllSfondoClick(); });
}

// Builds the cart sheet with its defaults already in the fields. FormShow overwrites a field only
// when its setting is not empty, so a document without cart settings shows these defaults, and OK
// then stores them.
void TFopzHyp::buildCartPage() {
  auto* layout = new QVBoxLayout(TScart);
  auto* fields = new QGridLayout;
  Email = NamedEdit(TScart, "Email", 79);
  Email->setText(QLatin1String(DefaultCartEmail));
  Eremark = NamedEdit(TScart, "Eremark");
  Eremark->setText(QString::fromUtf8(DefaultCartRemark));
  Efax = NamedEdit(TScart, "Efax", 150);
  Shape1 = NamedShape(TScart, "Shape1");
  Shape1->SetColorValue(DefaultOddColor);
  Shape2 = NamedShape(TScart, "Shape2");
  Shape2->SetColorValue(DefaultEvenColor);
  Bpari = NamedButton(TScart, "Bpari", QStringLiteral("Pari..."));
  Bdispari = NamedButton(TScart, "Bdispari", QStringLiteral("Dispari..."));
  BCustom = NamedButton(TScart, "BCustom", QStringLiteral("Custom..."));
  auto* colours = new QHBoxLayout;
  colours->addWidget(Shape1);
  colours->addWidget(Bpari);
  colours->addWidget(Shape2);
  colours->addWidget(Bdispari);
  colours->addStretch(1);
  colours->addWidget(BCustom);
  PropertyRows rows(fields, TScart);
  rows.Field(QStringLiteral("Manda i dati a:"), Email, 5).Next();
  rows.Field(QStringLiteral("Commenti:"), Eremark, 5).Next();
  rows.Field(QStringLiteral("Numero Fax:"), Efax).Next();
  rows.Field(QStringLiteral("Colori:"), colours, 5).Next();
  fields->setColumnStretch(1, 1);
  layout->addLayout(fields);
  WrapperPanel2 = new TWrapperPanel(TScart);
  WrapperPanel2->setObjectName(QStringLiteral("WrapperPanel2"));
  WrapperPanel2->SetMask(QStringLiteral("*.js;"));
  WrapperPanel2->OnGetRif = host_.Kit.Links.ChooseRif;
  WrapperPanel2->SetMainAEHset(document_);
  layout->addWidget(WrapperPanel2, 1);

  // The pairing matters for storage: Shape1 with Bpari is the setting cartcolp, and Shape2 with
  // Bdispari is cartcold, both in FormShow and in Chosen.
  ConnectColorPick(Shape1, Bpari, [this] { PickShapeColor(host_.Kit, Shape1, this); });
  ConnectColorPick(Shape2, Bdispari, [this] { PickShapeColor(host_.Kit, Shape2, this); });
  connect(BCustom, &QPushButton::clicked, this, [this] { BCustomClick(); });
}

// Builds the reader window sheet. The sizes and positions set here remain in the boxes when the
// document stores no window setting, or one that breaks off before reaching them.
void TFopzHyp::buildReaderPage() {
  auto* layout = new QGridLayout(TSshow);
  CBallscreen = new TRadioGroup(QStringLiteral("Finestra lettore / Reader"),
                                {QStringLiteral("normale"), QStringLiteral("apri a tutto schermo"),
                                 QStringLiteral("centra"), QStringLiteral("usa X, Y per la posizione")},
                                TSshow);
  CBallscreen->setObjectName(QStringLiteral("CBallscreen"));
  CBfull = NamedCheckBox(TSshow, "CBfull", QStringLiteral("forza il \"tutto schermo\""));
  CBviewTOC = NamedCheckBox(TSshow, "CBviewTOC", QStringLiteral("mostra TOC"));
  CBsize = NamedCheckBox(TSshow, "CBsize", QStringLiteral("apri con dimensioni X e Y:"));
  EsizeX = NamedSpin(TSshow, "EsizeX", 100, 30000);
  EsizeY = NamedSpin(TSshow, "EsizeY", 100, 30000);
  EsizeX->SetValue(400);
  EsizeY->SetValue(400);
  EposX = NamedSpin(TSshow, "EposX", -30000, 30000);
  EposY = NamedSpin(TSshow, "EposY", -30000, 30000);
  EposX->SetValue(0);
  EposY->SetValue(0);
  CBnoMainMenu = NamedCheckBox(TSshow, "CBnoMainMenu", QStringLiteral("no main menu"));
  CBnoToolbars = NamedCheckBox(TSshow, "CBnoToolbars", QStringLiteral("no toolbars"));
  CBnoTopBar = NamedCheckBox(TSshow, "CBnoTopBar", QStringLiteral("no top bar"));
  CBpagetitle =
      NamedCheckBox(TSshow, "CBpagetitle", QStringLiteral("nella top bar, mostra solo il titolo pagina"));
  // The box cannot be clicked, yet it is still part of the round trip: FormShow loads its stored
  // value and Chosen writes it back, so a value set in the document is not lost on OK.
  CBpagetitle->setEnabled(false);
  EditUp = NamedEdit(TSshow, "EditUp");
  BtestUpd = NamedButton(TSshow, "BtestUpd", QStringLiteral("Browser test..."));

  layout->addWidget(CBallscreen, 0, 0, 3, 1);
  layout->addWidget(CBfull, 0, 1, 1, 3);
  layout->addWidget(CBviewTOC, 1, 1, 1, 3);
  auto* size = new QGridLayout;
  PropertyRows rows(size, TSshow);
  rows.Put(CBsize).Field(QStringLiteral("X:"), EsizeX).Field(QStringLiteral("Y:"), EsizeY).Next();
  rows.Caption(QStringLiteral("posizione X, Y:")).Field(QStringLiteral("X:"), EposX).Field(QStringLiteral("Y:"), EposY).Next();
  size->setColumnStretch(5, 1);
  layout->addLayout(size, 3, 0, 1, 4);
  auto* bars = new QVBoxLayout;
  for (QCheckBox* box : {CBnoMainMenu, CBnoToolbars, CBnoTopBar, CBpagetitle}) bars->addWidget(box);
  layout->addLayout(bars, 4, 0, 1, 4);
  auto* upgrade = new QHBoxLayout;
  upgrade->addWidget(new QLabel(QStringLiteral("Consenti di scaricare upgrade da (cartella):"), TSshow));
  upgrade->addWidget(EditUp, 1);
  upgrade->addWidget(BtestUpd);
  layout->addLayout(upgrade, 5, 0, 1, 4);
  layout->setRowStretch(6, 1);
  layout->setColumnStretch(3, 1);

  // Keeps the upgrade folder in lower case while it is typed. setText does not raise textEdited,
  // so the handler runs once for each edit.
  connect(EditUp, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text == text.toLower()) return;
    // setText moves the cursor to the end; without putting it back, a capital typed in the middle
    // of the address would make the next letter land at the end.
    const int cursor = EditUp->cursorPosition();
    EditUp->setText(text.toLower());
    EditUp->setCursorPosition(cursor);
  });
  connect(BtestUpd, &QPushButton::clicked, this, [this] { BtestUpdClick(); });
}

// Builds the CSS sheet: the upper panel holds the author's own rules, the lower memo the generated
// ones, read-only. Both stay empty until PageControl1Change sees the sheet for the first time.
void TFopzHyp::buildCssPage() {
  auto* layout = new QVBoxLayout(TScss);
  WrapperPanelCSS = new TWrapperPanel(TScss);
  WrapperPanelCSS->setObjectName(QStringLiteral("WrapperPanelCSS"));
  WrapperPanelCSS->SetMask(QStringLiteral("*.css;"));
  WrapperPanelCSS->OnGetRif = host_.Kit.Links.ChooseRif;
  WrapperPanelCSS->SetMainAEHset(document_);
  layout->addWidget(WrapperPanelCSS, 3);
  layout->addWidget(new QLabel(QStringLiteral("Automatic CSS file:"), TScss));
  MemoCss = new QPlainTextEdit(TScss);
  MemoCss->setObjectName(QStringLiteral("MemoCss"));
  MemoCss->setReadOnly(true);
  layout->addWidget(MemoCss, 1);
  // Made after the panel, which it receives as the place to search and paste into.
  cssSearch_ = std::make_unique<SnippetSearchWindow>(this, WrapperPanelCSS);
  WrapperPanelCSS->SetOnSearchButton([this](QObject*) { OpenSearchWindow(); });
}

// Builds the passwords sheet. The tree shows the passwords, the list beside it the document's
// pages, and passwordPages_ holds which pages are ticked for each password. The list's ticks
// always belong to the current tree item, so selecting another one rewrites them.
void TFopzHyp::buildPasswordPage() {
  auto* layout = new QGridLayout(TSpass);
  ListViewPass = new QTreeWidget(TSpass);
  ListViewPass->setObjectName(QStringLiteral("ListViewPass"));
  ListViewPass->setHeaderLabels({QStringLiteral("Pass autore"), QStringLiteral("#"), QStringLiteral("Pass lettore")});
  ListViewPass->setRootIsDecorated(false);
  ListViewPass->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  AEHListViewPag = new QListWidget(TSpass);
  AEHListViewPag->setObjectName(QStringLiteral("AEHListViewPag"));
  BAggiungi = NamedButton(TSpass, "BAggiungi", QStringLiteral("Aggiungi password"));
  BCancPass = NamedButton(TSpass, "BCancPass", QStringLiteral("Cancella selezionata"));
  BGenFile = NamedButton(TSpass, "BGenFile", QStringLiteral("Genera file .ERP"));
  layout->addWidget(new QLabel(QStringLiteral("Password globali:"), TSpass), 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Pagine della password selezionata:"), TSpass), 0, 1);
  layout->addWidget(ListViewPass, 1, 0);
  layout->addWidget(AEHListViewPag, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BAggiungi);
  buttons->addWidget(BCancPass);
  buttons->addStretch(1);
  buttons->addWidget(BGenFile);
  layout->addLayout(buttons, 2, 0, 1, 2);
  layout->setRowStretch(1, 1);

  connect(BAggiungi, &QPushButton::clicked, this, [this] { BAggiungiClick(); });
  connect(BCancPass, &QPushButton::clicked, this, [this] { BCancPassClick(); });
  connect(BGenFile, &QPushButton::clicked, this, [this] { BGenFileClick(); });
  connect(ListViewPass, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item, int column) { ListViewPassEdited(item, column); });
  connect(ListViewPass, &QTreeWidget::itemSelectionChanged, this, [this] { ListViewPassSelect(); });
  connect(AEHListViewPag, &QListWidget::itemChanged, this, [this] { AEHListViewPagChanged(); });
}

// Builds the sheet of reader button boxes. It is hidden by the constructor, but the boxes are
// filled by FormShow and read by Chosen like those of the other sheets.
void TFopzHyp::buildInternetPage() {
  auto* layout = new QVBoxLayout(TSserver);
  CSommario = NamedCheckBox(TSserver, "CSommario", QStringLiteral("Pulsante \"Sommario\""));
  CCerca = NamedCheckBox(TSserver, "CCerca", QStringLiteral("Pulsante \"Cerca\""));
  CGuida = NamedCheckBox(TSserver, "CGuida", QStringLiteral("Pulsante \"Guida\""));
  CCopertina = NamedCheckBox(TSserver, "CCopertina", QStringLiteral("Pulsante \"Copertina\""));
  cVisPulsanti = NamedCheckBox(TSserver, "cVisPulsanti", QStringLiteral("Nessun pulsante"));
  for (QCheckBox* box : {CSommario, CCerca, CGuida, CCopertina, cVisPulsanti}) layout->addWidget(box);
  layout->addStretch(1);
}

// --- model access ------------------------------------------------------------------------------

std::string TFopzHyp::setting(const char* name) const {
  // Gives an empty string both when there is no document or settings object and when the stored
  // value is empty, so callers treat empty as not set.
  TAEHoggetto* settings = document_ ? aeh::SettingsObject(*document_) : nullptr;
  return settings ? settings->GetSetting(name) : std::string();
}

// Without a document or a settings object the value is dropped silently. It writes to the document
// at once; values meant to wait for OK go into the options gathered by Chosen instead.
void TFopzHyp::setSetting(const char* name, const std::string& value) {
  if (TAEHoggetto* settings = document_ ? aeh::SettingsObject(*document_) : nullptr) settings->SetSetting(name, value);
}

QString TFopzHyp::text(const std::string& b) const { return DocumentText(document_, b); }
std::string TFopzHyp::bytes(const QString& t, int capacity) const { return DocumentBytes(document_, t, capacity); }

// --- showing -----------------------------------------------------------------------------------

void TFopzHyp::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  // Filling happens on the first show that the program itself asks for. A spontaneous event comes
  // from the window system, such as restoring a minimised window, and a second load would throw
  // away what the user has typed.
  if (!event->spontaneous() && !shown_) {
    shown_ = true;
    FormShow();
  }
}

// Copies the document's options and settings into the widgets. The sheets are built with their
// defaults first, so what is not overwritten here keeps the value given by the build functions.
// Without a document the dialog stays as built.
void TFopzHyp::FormShow() {
  if (!document_) return;
  // While Updating is set, PageControl1Change, CBcharClick and ListViewPassEdited return at once,
  // so values put in by code are not taken for the user's edits.
  UpdatingScope updating(*this);
  const HypertextOptions shown = ReadHypertextOptions(*document_);

  Evers->setText(QString::number(aeh::SaveCounter(*document_)));
  Etitolo->setText(text(shown.Title));
  Eautori->setText(text(shown.Authors));
  Esocieta->setText(text(shown.Company));
  Ecopyright->setText(text(shown.Copyright));
  Eprefix->setText(text(SafeExportPrefix(shown.ExportPrefix)));
  const std::string digest = aeh::EditPasswordDigest(*document_);
  // An empty digest and a single "." both count as no password. The flag is set before the text,
  // so that the first edit of the note is recognised by the handler in buildInfoPage.
  passwordNoteShown_ = !(digest.empty() || digest == ".");
  Epass->setText(passwordNoteShown_ ? QString::fromUtf8(AssignedPassword) : QString());
  Echarset->setText(text(shown.CharSet));
  EMargin->SetValue(shown.GlobalMargin);
  CBindex->setChecked(shown.IndexPage);
  CBimage00->setChecked(shown.CellImages);

  auto pageAt = [this](std::int32_t index) -> TAEHoggetto* {
    // A negative index means no page and is not looked up, and a page marked deleted counts as
    // none, so pages_ is filled here with live pages or null.
    TAEHoggetto* page = index >= 0 ? aeh::ObjectAt(*document_, PageKind, index) : nullptr;
    return page && !page->IsDeleted() ? page : nullptr;
  };
  auto firstPage = [&] { return pageAt(0); };
  // Contents and cover fall back to page 0 when the stored page is missing or deleted, while
  // header and footer stay null, which means none. With a stored contents page 7 that has been
  // deleted, the label shows the name of page 0, and OK stores 0.
  pages_[0] = pageAt(shown.ContentsPage);
  if (!pages_[0]) pages_[0] = firstPage();
  pages_[1] = pageAt(shown.CoverPage);
  if (!pages_[1]) pages_[1] = firstPage();
  pages_[2] = pageAt(shown.HeaderPage);
  pages_[3] = pageAt(shown.FooterPage);
  const std::int32_t imageIndex = shown.BackgroundPicture;
  TAEHoggetto* image = imageIndex >= 0 ? aeh::ObjectAt(*document_, ImageKind, imageIndex) : nullptr;
  if (image && !image->IsDeleted())
    background_.SetBorrowed(image);
  else
    background_.Reset();
  // The tick follows the stored index even if that picture has been deleted. background_ is empty
  // in that case, so the preview has no picture to show and OK stores -1 unless another is chosen.
  CBsfondo->setChecked(imageIndex >= 0);
  SColSfondo->SetColorValue(shown.BackgroundColor);
  SColSfondo2->SetColorValue(shown.BackgroundColor);
  ShText->SetColorValue(shown.TextColor);
  ShLinkNorm->SetColorValue(shown.LinkColor);
  ShLinkFoll->SetColorValue(shown.VisitedColor);
  refreshBackground();
  refreshPageLabels();
  Memo1->setPlainText(text(shown.Description));

  CBviewTOC->setChecked(shown.TocShown);
  // A stored mode above 3 selects the last radio button, since the group has four, numbered 0 to
  // 3. OK then stores the number selected.
  CBallscreen->SetItemIndex(std::min(shown.WindowMode, 3));
  CBfull->setChecked(shown.ForceFullScreen);
  const QString window = ReaderWindowSettings::Stored(*document_);
  if (!window.isEmpty()) {
    // The boxes' present texts go into Parse as its starting values, and the counter read decides
    // below which boxes are touched.
    ReaderWindowSettings boxes;
    boxes.Width = EsizeX->text();
    boxes.Height = EsizeY->text();
    boxes.X = EposX->text();
    boxes.Y = EposY->text();
    // A malformed value fills the boxes as far as it goes.
    int read = 0;
    const ReaderWindowSettings s = ReaderWindowSettings::Parse(window, &read, boxes);
    // The checks follow the order of the stored fields. With read equal to 5 the boxes up to the
    // width are set, while height and position keep the values given by buildReaderPage. The size
    // box also stays clear in mode 1, where the window opens full screen.
    if (read >= 1) CBsize->setChecked(s.OpenWithSize && shown.WindowMode != 1);
    if (read >= 2) CBnoMainMenu->setChecked(s.NoMainMenu);
    if (read >= 3) CBnoToolbars->setChecked(s.NoToolbars);
    if (read >= 4) CBnoTopBar->setChecked(s.NoTopBar);
    if (read >= 5) EsizeX->setText(s.Width);
    if (read >= 6) EsizeY->setText(s.Height);
    if (read >= 7) EposX->setText(s.X);
    if (read >= 8) EposY->setText(s.Y);
    CBpagetitle->setChecked(read >= 9 && s.PageTitleOnly);
  } else {
    // No window setting is stored, so the three boxes that hide the bars follow the window mode:
    // ticked for mode 1, clear for the others.
    const bool fullScreen = shown.WindowMode == 1;
    CBnoMainMenu->setChecked(fullScreen);
    CBnoToolbars->setChecked(fullScreen);
    CBnoTopBar->setChecked(fullScreen);
  }

  cbReadOnly->setChecked(shown.ReadOnly);
  CSommario->setChecked(shown.ButtonSummary);
  CCerca->setChecked(shown.ButtonSearch);
  CGuida->setChecked(shown.ButtonHelp);
  CCopertina->setChecked(shown.CoverButton);
  cVisPulsanti->setChecked(shown.NoButtons);
  // Remembers the header and footer the document had on opening. BOkClick compares them with
  // pages_ to decide whether the page in the editor must be reloaded.
  shownHeader_ = pages_[2];
  shownFooter_ = pages_[3];
  PageControl1->setCurrentWidget(TSeditor);

  // Spelling languages, sorted, each with its locale id.
  std::vector<SpellLanguageItem> languages;
  GetSpellLanguages(languages, 0);
  std::sort(languages.begin(), languages.end(),
            [](const SpellLanguageItem& a, const SpellLanguageItem& b) { return a.Name.localeAwareCompare(b.Name) < 0; });
  CBlang->clear();
  const int language = shown.Language.value_or(0);
  for (const SpellLanguageItem& item : languages) CBlang->addItem(item.Name, item.Language);
  int selected = CBlang->findData(language);
  if (selected < 0) {
    // A language with no entry in the list of dictionaries is added in brackets and selected.
    // Without that, another language would appear chosen, and OK could replace the stored one by
    // it.
    CBlang->addItem(QStringLiteral("(") + LocaleLanguageName(language) + QStringLiteral(")"), language);
    selected = CBlang->count() - 1;
  }
  CBlang->setCurrentIndex(selected);

  CBchar->clear();
  // Rows are added in the order of WebCharsetTable, and CharsetTick, chosenCodePage and Chosen use
  // the combo's row as an index into that table, so the list must not be sorted or filtered.
  for (const WebCharset& row : WebCharsetTable) CBchar->addItem(QLatin1String(row.Name), row.FontCharset);
  CBchar->setCurrentIndex(WebCharsetRow(shown.FontCharSet.value_or(1)));

  Eindex->setText(text(setting("index")));
  EtitlePrefix->setText(text(setting("titleprefix")));
  const std::string upgrade = setting("upgradelink");
  // The bare scheme is shown as a start for typing when no folder is stored; BOkClick and Chosen
  // pass the text through UpgradeLinkValue before using it.
  EditUp->setText(upgrade.empty() ? QStringLiteral("http://") : text(upgrade).toLower());

  if (OpenOnPasswords) {
    // Reached only from the passwords command: its tab is shown then.
    ShowSheet(PageControl1, TSpass, true);
    PageControl1->setCurrentWidget(TSpass);
  }
  if (AEHListViewPag->count() == 0) {
    for (int i = 0; i < aeh::KindCount(*document_, PageKind); ++i) {
      TAEHoggetto* page = aeh::ObjectAt(*document_, PageKind, i);
      if (!page || page->IsDeleted()) continue;
      auto* item = new QListWidgetItem(text(page->GetName()), AEHListViewPag);
      // The item carries the page's index because deleted pages are skipped and rows fall out of
      // step with it. With page 1 deleted, page 2 stands in row 1, and the row number alone would
      // tick the wrong page.
      item->setData(Qt::UserRole, i);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }

  // Cart.
  if (const std::string v = setting("cartemail"); !v.empty()) Email->setText(text(v));
  if (const std::string v = setting("cartremark"); !v.empty()) Eremark->setText(text(v));
  if (const std::string v = setting("cartfax"); !v.empty()) Efax->setText(text(v));
  if (const std::string v = setting("cartcolp"); !v.empty()) Shape1->SetColorValue(settingColor(v, DefaultOddColor));
  if (const std::string v = setting("cartcold"); !v.empty()) Shape2->SetColorValue(settingColor(v, DefaultEvenColor));
  const QString cart = CartTemplateFile(text(setting("cart")));
  if (QFileInfo(cart).isFile()) {
    WrapperPanel2->LoadTemplate(cart);
    // Taken from the panel after loading and not from the file, so BOkClick compares like with
    // like: the script counts as changed only if the panel now gives different bytes. With no
    // template loaded it is not set here.
    loadedCart_ = WrapperPanel2->GetHtmlBytes();
  }
  Updating = false;
}

void TFopzHyp::refreshPageLabels() {
  QLabel* labels[4] = {LabelS, LabelC, LabelH, LabelF};
  for (int i = 0; i < 4; ++i) labels[i]->setText(pages_[i] ? text(pages_[i]->GetName()) : QStringLiteral("..."));
}

// Brings the preview in line with the tick and with background_. It has to be called after either
// changes, since nothing does so by itself.
void TFopzHyp::refreshBackground() {
  DisplaySf->setVisible(CBsfondo->isChecked());
  DisplaySf->setPixmap(CBsfondo->isChecked() ? PreviewOf(background_.get(), DisplaySf->size()) : QPixmap());
}

void TFopzHyp::PageControl1Change() {
  // Acts only when the CSS sheet comes to the front by the user's doing. The generated rules are
  // made again on each visit, while the author's own are loaded once.
  if (Updating || PageControl1->currentWidget() != TScss) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The panel pastes what it is given at its caret: the stored text goes in
  // on the first visit only, and what was typed since stays as it is.
  if (!cssVisited_) WrapperPanelCSS->SetHtmlText(text(setting("css-add")));
  MemoCss->setPlainText(host_.HtmlConverter ? text(host_.HtmlConverter->GenerateCss()) : QString());
  QApplication::restoreOverrideCursor();
  // Chosen stores css-add only when this is set. On a sheet never visited the panel has not
  // received the stored rules, and writing its content would wipe them out.
  cssVisited_ = true;
}

// --- pages -------------------------------------------------------------------------------------

void TFopzHyp::ChoosePageClick(int which) {
  // Lets the user pick the page for one of the four roles, starting from the one held now. The
  // number may come from a widget property through eventFilter, so it is checked before it indexes
  // pages_.
  if (which < 0 || which > 3) return;
  LinkTargetRequest request;
  request.Mode = ChooserMode::PropertyPage;
  request.InitialObject = pages_[which];
  LinkTargetChoice choice = ChooseTargetWith(host_.Kit, request, this);
  if (!choice.Ok || !choice.Chosen) return;
  pages_[which] = choice.Chosen;
  refreshPageLabels();
  // Header and footer appear with the other pages, so a new one makes them all count as changed
  // for export. The marks are set now and do not wait for OK; contents and cover need none.
  if (which >= 2) MarkAllPagesChanged();
}

// Null stands for no header: the label goes back to "..." and Chosen stores -1. The document
// itself still has the old header until OK.
void TFopzHyp::BnessunaHClick() {
  pages_[2] = nullptr;
  refreshPageLabels();
}

void TFopzHyp::BnessunaFClick() {
  pages_[3] = nullptr;
  refreshPageLabels();
}

// Runs work while the editor shows no page, so that changes made to the page objects are not
// overwritten by the editor's own copy of the page. It notes the page number, closes the page,
// finds the held pages again, runs work, and shows the page again. Without an editor work simply
// runs.
template <class Work>
void TFopzHyp::withoutShownPage(Work work) {
  TAEHCustomFrameSet* editor = host_.Kit.MainEditor;
  const int shown = editor ? editor->MainPageNumber() : -1;
  // Closing the page shown stores it, and the stored page takes the place of
  // the document's object of that page: the pages held here are found again
  // by their index.
  TAEHoggetto** held[] = {&pages_[0], &pages_[1], &pages_[2], &pages_[3], &shownHeader_, &shownFooter_};
  // The indexes are read before the page is closed, as the old pointers may no longer be followed
  // afterwards. -1 marks an empty slot, which the loop after the closing leaves null.
  int heldIndex[std::size(held)];
  for (std::size_t i = 0; i < std::size(held); ++i) heldIndex[i] = *held[i] ? (*held[i])->Index() : -1;
  if (editor) editor->SetMainPageNumber(-1);
  for (std::size_t i = 0; i < std::size(held); ++i)
    if (*held[i] && document_) *held[i] = aeh::ObjectAt(*document_, PageKind, heldIndex[i]);
  try {
    work();
  } catch (const std::exception& e) {
    // An exception from work is reported and goes no further, so the lines below still run and the
    // editor gets its page back. Changes that work made before failing stay.
    MsgError(QString::fromUtf8(e.what()));
  }
  if (editor && shown >= 0) editor->SetMainPageNumber(shown);
  raise();
  activateWindow();
}

namespace {

// Raises the page's stamp to the save before the next one, so that the
// exporters count it as changed.
void markChanged(TAEHoggetto* page, std::int32_t stamp) {
  // The stamp is only ever raised. With a limit of 11, a page stamped 5 goes to 11, while one
  // stamped 12 keeps its own.
  if (page->GetStamp() < stamp) page->SetStamp(stamp);
}

} // namespace

// Makes the live pages count as changed since the last save without touching their content. It
// runs with no page shown, so the stamp goes to the object the document holds and is not lost when
// the editor stores its page.
void TFopzHyp::MarkAllPagesChanged() {
  if (!document_) return;
  withoutShownPage([this] {
    // One below the save counter: with a counter of 12, pages are raised to at least 11.
    const std::int32_t stamp = aeh::SaveCounter(*document_) - 1;
    for (int i = 0; i < aeh::KindCount(*document_, PageKind); ++i) {
      TAEHoggetto* page = aeh::ObjectAt(*document_, PageKind, i);
      if (page && !page->IsDeleted()) markChanged(page, stamp);
    }
  });
}

// --- background --------------------------------------------------------------------------------

void TFopzHyp::BVisImmagineClick() {
  ImageRequest request;
  request.Mode = 0;
  // Only a picture already in the document can be offered as the present choice. One that was
  // newly made in an earlier round is owned by the dialog and not yet known to the document.
  request.Preselected = background_.IsRegistered() ? background_.get() : nullptr;
  ImageChoice choice = ChooseImageWith(host_.Kit, request, this);
  // A cancelled choice leaves the former picture and the tick as they were. After a valid one, a
  // Fresh object is held by the dialog until Register puts it in the document or done frees it,
  // while an existing one is only borrowed.
  if (!choice.Ok || !choice.Chosen) return;
  // Setting another object frees one the dialog owned.
  if (choice.Fresh)
    background_.SetOwned(std::move(choice.Fresh));
  else
    background_.SetBorrowed(choice.Chosen);
  CBsfondo->setChecked(true);
  refreshBackground();
}

void TFopzHyp::CBsfondoClick() { refreshBackground(); }

// The colour dialog works on SColSfondo2, which Chosen and BAllSfondoClick read. The other sample
// is copied from it only after a colour was picked, so cancelling changes neither.
void TFopzHyp::BcoloreSfondoClick() {
  if (PickShapeColor(host_.Kit, SColSfondo2, this)) SColSfondo->SetColorValue(SColSfondo2->ColorValue());
}

// Gives each live page the background chosen here, at once and not on OK, which is why it asks
// first. It needs the shown page closed, or the editor could put its own copy back over the
// change.
void TFopzHyp::BAllSfondoClick() {
  if (!document_ || MsgYesNo(QStringLiteral("Sei sicuro?\rNon sarà possibile annullare.")) != platform::ResultYes) return;
  withoutShownPage([this] {
    // The picture must be in the document before the loop, since pages refer to it by index. With
    // the box clear or no picture held, the index is -1, which means no picture.
    TAEHoggetto* image = CBsfondo->isChecked() && background_ ? background_.Register() : nullptr;
    const std::int32_t index = image ? image->Index() : -1;
    const std::uint32_t colour = SColSfondo2->ColorValue() & 0xFFFFFF;
    const std::int32_t stamp = aeh::SaveCounter(*document_) - 1;
    for (int i = 0; i < aeh::KindCount(*document_, PageKind); ++i) {
      TAEHoggetto* page = aeh::ObjectAt(*document_, PageKind, i);
      if (!page || page->IsDeleted()) continue;
      // Only colour and picture are filled in, as these are the two page properties this command
      // is about.
      PageValue background;
      background.BackgroundColor = colour;
      background.BackgroundPicture = index;
      ApplyPage(*page, background);
      markChanged(page, stamp);
    }
    // The pages keep the new background whatever this dialog ends with, so
    // it is a change that closing asks to save. The editor's own mark would
    // not do: it shows no page here, and showing its page again clears it.
    aeh::SetModified(*document_, true);
  });
}

// --- character set -----------------------------------------------------------------------------

void TFopzHyp::CBcharClick() {
  if (Updating) return;
  // Each choice starts the wait of 200 afresh, so stepping quickly through the list with the arrow
  // keys leads to one CharsetTick for the last row and not a warning for each row passed.
  charsetTimer_->Reload();
  charsetTimer_->SetEnabled(true);
}

void TFopzHyp::CharsetTick() {
  // Stopped before the message is shown: the message waits for the user, and a timer still running
  // could bring up the same warning again meanwhile. This is also what makes it fire once per
  // choice.
  charsetTimer_->SetEnabled(false);
  const int row = CBchar->currentIndex();
  // The row may be -1 with nothing selected, and a table entry may have no web name. In both cases
  // the charset box keeps its text.
  if (row >= 0 && row < static_cast<int>(WebCharsetTable.size()) && WebCharsetTable[row].WebName)
    Echarset->setText(QLatin1String(WebCharsetTable[row].WebName));
  MsgWarning(QStringLiteral("Dopo un cambio di charset, per alcuni scopi, o se rilevate errori, potrebbe essere "
                            "necessario riscrivere tutto il testo"));
}

// --- upgrade test and custom cart fields -------------------------------------------------------

void TFopzHyp::BtestUpdClick() {
  if (!document_) return;
  // The folder as typed is followed directly by the document's file name, and the whole is put in
  // lower case, as the question tells the author the names must be. The path on this machine is
  // left out.
  const QString url = (EditUp->text() + QFileInfo(aeh::AEHFileName(*document_)).fileName()).toLower();
  const QString question =
      QStringLiteral("Ora proverò (con il tuo browser predefinito) lo scaricamento di ") + url + QLatin1Char('\n') +
      QStringLiteral("Se funziona correttamente, anche il tuo utente finale riuscirà a upgradare automaticamente il "
                     "tuo lavoro con la versione aggiornata presente in tale file. NOTA: i nomi devono essere tutto "
                     "minuscolo.");
  if (MsgYesNo(question) != platform::ResultYes) return;
  // Only a web address goes to the browser; anything else would open a
  // local file or program.
  if (!IsWebAddress(url)) {
    MsgError(QStringLiteral("Indirizzo non valido: ") + url);
    return;
  }
  platform::openWithDesktop(QUrl(url, QUrl::StrictMode).toString());
}

void TFopzHyp::BCustomClick() {
  TFcartcustom custom(this);
  // The fields must be set before FormShow, which copies them into the memo. The host may run the
  // dialog itself through RunDialog; otherwise it runs modally here.
  custom.CustomFields = text(setting("cartcustom"));
  custom.FormShow();
  const int result = host_.RunDialog ? host_.RunDialog(custom) : custom.exec();
  // Written at once, also when the dialog was not confirmed.
  const std::string before = setting("cartcustom");
  // A cancelled dialog gives back the stored bytes, so the write below changes nothing and the
  // document is not marked modified.
  const std::string fields = result == QDialog::Accepted ? bytes(custom.CustomFields) : before;
  setSetting("cartcustom", fields);
  // The document keeps the new fields whatever this dialog ends with, so
  // they are a change that closing asks to save.
  if (fields != before && document_) aeh::SetModified(*document_, true);
}

void TFopzHyp::OpenSearchWindow() {
  if (LowResources(true)) return;
  cssSearch_->Open();
}

// --- passwords ---------------------------------------------------------------------------------

void TFopzHyp::BAggiungiClick() {
  // Moves past numbers already in use. The counter only goes up, so deleting a password does not
  // free its number for the next one added in this dialog.
  while (std::any_of(passwordPages_.begin(), passwordPages_.end(),
                     [this](const auto& entry) { return entry.first == nextPasswordNumber_; }))
    ++nextPasswordNumber_;
  const int number = nextPasswordNumber_++;
  auto* item = new QTreeWidgetItem(ListViewPass);
  {
    // The texts set here would otherwise reach ListViewPassEdited through itemChanged, and the
    // first password would bring up its question before the user had typed anything.
    const QSignalBlocker block(ListViewPass);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(0, QStringLiteral("password") + QString::number(number));
    item->setText(1, QString::number(number));
    item->setText(2, QStringLiteral("lettore") + QString::number(number));
    // The number is kept as data because the item can be edited in place and the "#" column is
    // only text. The lookups in passwordPages_ use this value.
    item->setData(0, Qt::UserRole, number);
  }
  // The entry goes in before the item becomes current, because the selection change runs
  // ListViewPassSelect, which looks it up to set the ticks.
  passwordPages_.push_back({number, {}});
  ListViewPass->setCurrentItem(item);
  if (ListViewPass->isVisible()) ListViewPass->editItem(item, 0);
}

// Removes the current password together with its page list. The number is read before the item is
// deleted, since it is stored in the item.
void TFopzHyp::BCancPassClick() {
  QTreeWidgetItem* item = ListViewPass->currentItem();
  if (!item) return;
  const int number = item->data(0, Qt::UserRole).toInt();
  std::erase_if(passwordPages_, [number](const auto& entry) { return entry.first == number; });
  delete item;
  // Brings the page list in line with whichever password is current now; with none left it clears
  // the ticks and disables the list.
  ListViewPassSelect();
}

void TFopzHyp::ListViewPassEdited(QTreeWidgetItem* item, int column) {
  if (!item || Updating) return;
  // Columns 0 and 2 hold the author's and the reader's password and are cleaned to letters, digits
  // and blanks; the number column is left alone.
  if (column == 0 || column == 2) {
    // Blanks at the ends would not survive the passwords file.
    const QString clean =
        QString::fromLatin1(TrimBlanks(AlnumOrBlank(SanitizeName(item->text(column).toStdString()))));
    if (clean != item->text(column)) {
      // Writing the cleaned text back raises itemChanged again; blocked, it cannot run this
      // handler a second time and ask the question twice.
      const QSignalBlocker block(ListViewPass);
      item->setText(column, clean);
    }
  }
  BOk->setDefault(true);
  // Asked only while the tree holds a single password. Each tick set below runs
  // AEHListViewPagChanged, which is how the pages reach passwordPages_ for the current password.
  if (ListViewPass->topLevelItemCount() == 1 && MsgYesNo(QStringLiteral("Usa questa password per tutte le pagine?")) == platform::ResultYes) {
    for (int i = 0; i < AEHListViewPag->count(); ++i) AEHListViewPag->item(i)->setCheckState(Qt::Checked);
  }
}

// Shows the page ticks of the current password. With none current, checked stays null, so the
// ticks are cleared and the list is disabled.
void TFopzHyp::ListViewPassSelect() {
  QTreeWidgetItem* item = ListViewPass->currentItem();
  const int number = item ? item->data(0, Qt::UserRole).toInt() : 0;
  const std::vector<int>* checked = nullptr;
  for (const auto& entry : passwordPages_)
    if (entry.first == number) checked = &entry.second;
  // Needed for correctness, not just speed: the first tick changed would run
  // AEHListViewPagChanged, which empties the same vector that checked points to and refills it
  // from a list that is half updated.
  const QSignalBlocker block(AEHListViewPag);
  for (int i = 0; i < AEHListViewPag->count(); ++i) {
    QListWidgetItem* page = AEHListViewPag->item(i);
    const int index = page->data(Qt::UserRole).toInt();
    const bool on = checked && std::find(checked->begin(), checked->end(), index) != checked->end();
    page->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  AEHListViewPag->setEnabled(item != nullptr);
}

// Rebuilds the current password's page list from the ticks instead of following the single change.
// With pages 0 and 3 ticked the entry becomes {0, 3}. Ticks set while no password is current, as
// when FormShow fills the list, are ignored.
void TFopzHyp::AEHListViewPagChanged() {
  QTreeWidgetItem* item = ListViewPass->currentItem();
  if (!item) return;
  const int number = item->data(0, Qt::UserRole).toInt();
  for (auto& entry : passwordPages_) {
    if (entry.first != number) continue;
    entry.second.clear();
    for (int i = 0; i < AEHListViewPag->count(); ++i)
      if (AEHListViewPag->item(i)->checkState() == Qt::Checked)
        entry.second.push_back(AEHListViewPag->item(i)->data(Qt::UserRole).toInt());
  }
}

// Writes one entry per password: its number and the reader's password from column 2. The author's
// password and the ticked pages are not passed on. A failure is shown to the user and returned as
// false.
bool TFopzHyp::WriteGlobalPasswords(const QString& fileName) {
  std::vector<std::pair<int, QString>> entries;
  for (int i = 0; i < ListViewPass->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = ListViewPass->topLevelItem(i);
    entries.emplace_back(item->data(0, Qt::UserRole).toInt(), item->text(2));
  }
  QString error;
  if (WriteGlobalPasswordsFile(fileName, entries, &error)) return true;
  MsgError(QStringLiteral("Impossibile salvare il file ") + fileName + QLatin1Char('\n') + error);
  return false;
}

void TFopzHyp::BGenFileClick() {
  const QString folder = document_ ? QFileInfo(aeh::AEHFileName(*document_)).absolutePath() : QString();
  QString fileName;
  // The host may supply the file name in place of the save dialog. Either way an empty name means
  // the user cancelled.
  if (host_.AskPasswordsFileName) {
    fileName = host_.AskPasswordsFileName(folder, this);
  } else {
    TQoSaveDialog save(this);
    save.SetDefaultExt(QStringLiteral("erp"));
    save.SetFilter(QStringLiteral("Password globali (*.erp)|*.erp"));
    save.SetInitialDir(folder);
    save.SetOwnerWindow(this);
    if (save.Execute()) fileName = save.FileName();
  }
  if (fileName.isEmpty()) return;
  // The extension is added only when the name has none: "libro" becomes "libro.erp", while
  // "libro.txt" stays as typed.
  if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".erp");
  WriteGlobalPasswords(fileName);
}

// Tells whether a password is being renamed in the tree. BOkClick uses it so that OK does not
// close the dialog during the rename, and keyPressEvent so that Delete does not remove the
// password.
bool TFopzHyp::editingPassword() const {
  // The editor of an entry renamed in place is a line edit inside the list.
  QWidget* focus = QApplication::focusWidget();
  return focus && qobject_cast<QLineEdit*>(focus) && ListViewPass->isAncestorOf(focus);
}

bool TFopzHyp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    // The property marks the four page labels. Other watched widgets give an invalid value and
    // fall through to the checks below.
    const QVariant which = watched->property("pageChoice");
    if (which.isValid()) {
      ChoosePageClick(which.toInt());
      return true;
    }
  }
  if (watched == DisplaySf && event->type() == QEvent::MouseButtonDblClick) {
    BVisImmagineClick();
    return true;
  }
  return PropertyForm::eventFilter(watched, event);
}

// --- keys --------------------------------------------------------------------------------------

void TFopzHyp::keyPressEvent(QKeyEvent* event) {
  // Keys with Shift, Ctrl or Alt go straight to the base class, so the shortcuts below, and the
  // search window's keys, work only without them.
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
    PropertyForm::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_F1) {
    if (host_.Kit.ShowHelp) host_.Kit.ShowHelp(this);
    return;
  }
  if (PageControl1->currentWidget() == TScss) {
    // An open search window is offered the key first, and a key it does not take goes on to the
    // checks below. With no window open, F3 and F4 open it.
    if (cssSearch_->Window()) {
      if (cssSearch_->Key(event->key(), event->modifiers())) return;
    } else if (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F4) {
      OpenSearchWindow();
      return;
    }
  }
  // Needs the focus on the tree itself, so Delete pressed in another box of the dialog cannot
  // remove a password.
  if (event->key() == Qt::Key_Delete && ListViewPass->hasFocus() && !editingPassword()) {
    BCancPassClick();
    return;
  }
  PropertyForm::keyPressEvent(event);
}

// --- OK and closing ----------------------------------------------------------------------------

void TFopzHyp::applySpellLanguage(int chosen, int former, bool& languageChanged) {
  // Switches the spell checker to the document's language. The checker is used without a null
  // test, so the caller must have one; BOkClick calls this only when its checker is active.
  TQoSpellChecker* checker = host_.SpellChecker;
  const QString match = ReadSubOption(QStringLiteral("orto"), QStringLiteral("matchfilelang"));
  // Only a stored "0" turns the switching off; a setting that is missing counts as on. Nothing is
  // done when the checker already uses the chosen language.
  if (match != QLatin1String("0") && checker->Language() != chosen) {
    TAEHCustomFrameSet* editor = host_.Kit.MainEditor;
    // The editor is kept read-only while the checker is closed and opened again. Its former state
    // is remembered so that an editor that was read-only before stays so afterwards.
    const bool wasReadOnly = editor && editor->ReadOnly;
    if (editor) editor->SetReadOnly(true);
    try {
      checker->Close();
      checker->SetLanguage(chosen);
      checker->Open();
      // Written after Open, so a language whose dictionary fails to open with an exception is not
      // kept as the preferred one.
      WriteSubOption(QStringLiteral("orto"), QStringLiteral("lang"), QString::number(chosen));
    } catch (const std::exception&) {
      absorbFailure("a dictionary that cannot be opened leaves the former language on");
      checker->Close();
      checker->SetLanguage(former);
      checker->Open();
    }
    if (editor && !wasReadOnly) editor->SetReadOnly(false);
    languageChanged = true;
  }
}

// The code page that goes with the character set selected now, or the document's own when no row
// is selected. BOkClick tests the password with it and Chosen encodes with it, so both must go on
// using this one function.
int TFopzHyp::chosenCodePage() const {
  const int row = CBchar->currentIndex();
  if (row >= 0 && row < static_cast<int>(WebCharsetTable.size()))
    return platform::codePageForCharset(WebCharsetTable[row].FontCharset);
  return DocumentCodePage(document_);
}

// Gathers the widgets into an options value without changing the document. It needs document_ to
// be set, which BOkClick checks first. The background picture and the spelling language are left
// as the document has them; BOkClick fills them in.
HypertextOptions TFopzHyp::Chosen() const {
  // What the dialog does not show stays as the document holds it.
  HypertextOptions o = ReadHypertextOptions(*document_);
  auto set = [&o](const char* name, std::string value) { o.Settings.emplace_back(name, std::move(value)); };

  // The texts typed here are kept in the code page of the character set
  // chosen with them, as the header's texts are: the document reads them in
  // that code page from now on.
  const int textCodePage = chosenCodePage();
  auto typedBytes = [this, textCodePage](const QString& text, int capacity = -1) {
    return CodePageBytes(document_, textCodePage, text, capacity);
  };
  if (cssVisited_) set("css-add", WrapperPanelCSS->GetHtmlBytes().toStdString());
  set("cartemail", ApostropheToEntity(typedBytes(Email->text())));
  set("cartremark", ApostropheToEntity(typedBytes(Eremark->text())));
  set("cartfax", ApostropheToEntity(typedBytes(Efax->text())));
  set("cartcolp", std::to_string(Shape1->ColorValue() & 0xFFFFFF));
  set("cartcold", std::to_string(Shape2->ColorValue() & 0xFFFFFF));
  set("index", typedBytes(Eindex->text()));
  set("titleprefix", typedBytes(EtitlePrefix->text(), 79));
  // An empty value takes the upgrade folder away.
  const std::optional<QString> link = UpgradeLinkValue(EditUp->text());
  set("upgradelink", link ? typedBytes(*link) : std::string());

  o.CharSet = bytes(Echarset->text());
  o.GlobalMargin = EMargin->Value();
  // A character set is written only when one is chosen.
  o.FontCharSet.reset();
  const int row = CBchar->currentIndex();
  if (row >= 0 && row < static_cast<int>(WebCharsetTable.size())) o.FontCharSet = WebCharsetTable[row].FontCharset;
  // The header's texts and the prefix are kept in the code page of the
  // character set chosen here.
  const int codePage = chosenCodePage();
  auto chosenBytes = [this, codePage](const QString& text, int capacity) {
    return CodePageBytes(document_, codePage, text, capacity);
  };

  // The edit lock: none, the one already set, or a new one whose digest the
  // settings keep. The editor turns the answer into the document's code page
  // before comparing, so the digest is taken in the code page chosen here.
  const QString password = Epass->text();
  if (password.isEmpty()) {
    // An emptied box takes the lock away. The note left in place matches neither branch, so the
    // field read from the document stays and no new digest is written.
    o.EditPasswordField.clear();
  } else if (password != QString::fromUtf8(AssignedPassword)) {
    // The field receives a marker and not the password; only a digest goes into the settings. The
    // first two letters of the digest are dropped and at most fourteen after them are kept, so
    // whatever compares a typed password has to cut its digest the same way.
    o.EditPasswordField = EditPasswordMarker;
    set("NewPHa_h", Md5Letters(platform::fromUnicode(password, codePage), 16).substr(2, 14));
  }
  // A newly typed password turns read-only on even if its box is clear. With the note or an empty
  // box the tick alone decides.
  o.ReadOnly = cbReadOnly->isChecked() || (!password.isEmpty() && password != QString::fromUtf8(AssignedPassword));

  o.ExportPrefix = SafeExportPrefix(chosenBytes(Eprefix->text(), -1));
  o.Title = chosenBytes(Etitolo->text(), 79);
  o.Authors = chosenBytes(Eautori->text(), 79);
  o.Company = chosenBytes(Esocieta->text(), 79);
  o.Copyright = chosenBytes(Ecopyright->text(), 79);
  o.Description = chosenBytes(Memo1->toPlainText(), hdr::DescriptionCapacity);

  // The value for a missing page depends on the role: contents and cover fall back to page 0,
  // header and footer to -1, which FormShow reads as none.
  auto indexOf = [](TAEHoggetto* page, std::int32_t none) { return page ? page->Index() : none; };
  o.ContentsPage = indexOf(pages_[0], 0);
  o.CoverPage = indexOf(pages_[1], 0);
  o.HeaderPage = indexOf(pages_[2], -1);
  o.FooterPage = indexOf(pages_[3], -1);
  o.BackgroundColor = SColSfondo2->ColorValue();
  o.TextColor = ShText->ColorValue();
  o.LinkColor = ShLinkNorm->ColorValue();
  o.VisitedColor = ShLinkFoll->ColorValue();

  // The radio group gives a negative index when nothing is selected; that is stored as mode 0, the
  // normal window.
  o.WindowMode = std::max(0, CBallscreen->ItemIndex());
  o.ForceFullScreen = CBfull->isChecked();
  o.TocShown = CBviewTOC->isChecked();
  // Replaces the window setting as a whole. A document that had only the first few fields gets all
  // nine from the boxes, so the next FormShow reads a complete one.
  ReaderWindowSettings window;
  window.OpenWithSize = CBsize->isChecked();
  window.NoMainMenu = CBnoMainMenu->isChecked();
  window.NoToolbars = CBnoToolbars->isChecked();
  window.NoTopBar = CBnoTopBar->isChecked();
  window.Width = EsizeX->text();
  window.Height = EsizeY->text();
  window.X = EposX->text();
  window.Y = EposY->text();
  window.PageTitleOnly = CBpagetitle->isChecked();
  o.Settings.push_back(window.Setting());

  o.ButtonSummary = CSommario->isChecked();
  o.ButtonSearch = CCerca->isChecked();
  o.ButtonHelp = CGuida->isChecked();
  o.CoverButton = CCopertina->isChecked();
  o.NoButtons = cVisPulsanti->isChecked();
  // The option needs a name to go with it: a ticked box with an empty name is stored as off.
  o.IndexPage = CBindex->isChecked() && !Eindex->text().isEmpty();
  o.CellImages = CBimage00->isChecked();
  return o;
}

// Checks, stores and closes. The checks that can refuse come first and return before anything is
// written, so a refused OK leaves the document, the cart file and the picture as they were. After
// that the order is the cart template, the gathered options, the picture, and the document itself.
void TFopzHyp::BOkClick() {
  // An entry of the password list being renamed keeps the dialog open.
  if (editingPassword()) return;
  if (!document_) {
    reject();
    return;
  }
  // Only a newly typed password is tested. The converted bytes are thrown away here, as the call
  // is made just to learn whether a letter was lost; Chosen converts again for the digest.
  const QString password = Epass->text();
  bool lossy = false;
  if (!password.isEmpty() && password != QString::fromUtf8(AssignedPassword))
    platform::fromUnicode(password, chosenCodePage(), &lossy);
  if (lossy) {
    // A letter the code page lacks would be kept as "?", and any other such
    // letter would then open the hypertext for editing.
    MsgInfo(QStringLiteral("La password per l'edit pu\u00F2 contenere solo lettere, cifre e segni del set di "
                           "caratteri dell'ipertesto: scegline un'altra."));
    PageControl1->setCurrentWidget(TSeditor);
    Epass->setFocus();
    return;
  }
  // The reader offers its update commands for any folder stored, and then
  // refuses one that is no web address: the author is told now.
  const std::optional<QString> upgrade = UpgradeLinkValue(EditUp->text());
  // No value means that no upgrade folder was given, which is allowed; Chosen then stores an empty
  // string. The page with the box is brought to the front so the author sees what to correct.
  if (upgrade && !IsWebAddress(*upgrade)) {
    PageControl1->setCurrentWidget(TSshow);
    EditUp->setFocus();
    MsgError(QStringLiteral("La cartella per gli upgrade deve essere un indirizzo web (http:// o https://), "
                            "senza spazi: ") + *upgrade);
    return;
  }

  PageControl1->setCurrentWidget(TScart);
  const QByteArray script = WrapperPanel2->GetHtmlBytes();
  // Decides from the panel's file name and from whether the script differs from the one loaded in
  // FormShow. An empty WriteTo means there is no file to write, and Stored tells whether the cart
  // setting gets a new value.
  const CartTemplateSave cart = CartTemplateTarget(WrapperPanel2->TemplateFile, script != loadedCart_);
  if (!cart.WriteTo.isEmpty()) {
    // A failure leaves the stored name as chosen; the author was told.
    QDir().mkpath(QFileInfo(cart.WriteTo).absolutePath());
    WrapperPanel2->SaveTemplate(cart.WriteTo);
  }

  HypertextOptions options = Chosen();
  // Added after Chosen, which knows nothing of the template file. Without a value the document's
  // cart setting is left out of the list of settings to write.
  if (cart.Stored) options.Settings.emplace_back("cart", bytes(*cart.Stored));
  // Chosen has already stored read-only for a new password; this brings the box on the sheet in
  // line with it.
  if (!Epass->text().isEmpty() && Epass->text() != QString::fromUtf8(AssignedPassword)) cbReadOnly->setChecked(true);
  // The background picture chosen here joins the document now.
  TAEHoggetto* image = CBsfondo->isChecked() && background_ ? background_.Register() : nullptr;
  // Register has to come before the options are applied, because the document refers to the
  // picture by the index it gets there. A clear box or no picture gives -1.
  options.BackgroundPicture = image ? image->Index() : -1;
  // The language is the document's only while its spell checker works.
  const int formerLanguage = options.Language.value_or(0);
  // The first paragraph of every page starts at the document's margin: a
  // page shown takes a new one when it is read again.
  const bool marginChanged = options.GlobalMargin != aeh::GlobalMargin(*document_);
  // The page shown was measured in the former code page: read again, its
  // letters take their own widths instead of overlapping.
  const int formerCodePage = aeh::CodePage(*document_);
  const bool spelling = host_.SpellChecker && host_.SpellChecker->Active();
  if (spelling && CBlang->currentIndex() >= 0) options.Language = CBlang->currentData().toInt();
  // From here on the document holds the new values, so the former margin, code page and language
  // have to be read above this line.
  ApplyHypertextOptions(*document_, options);
  // The converter keeps its own copy of the export prefix, which would otherwise go on holding the
  // former one after the document has changed.
  if (host_.HtmlConverter) host_.HtmlConverter->FPrefixCache = options.ExportPrefix;

  bool languageChanged = false;
  if (spelling) applySpellLanguage(options.Language.value_or(formerLanguage), formerLanguage, languageChanged);

  // A warning only: the name has been stored already and the dialog still closes. The comparison
  // ignores case, so "INDEX.HTM" raises no message.
  if (CBindex->isChecked() && !Eindex->text().isEmpty()) {
    const QString extension = QFileInfo(Eindex->text()).suffix().toLower();
    if (extension != QLatin1String("htm") && extension != QLatin1String("html"))
      MsgError(QStringLiteral("Il nome indicato dovrebbe finire con .htm o .html"));
  }

  TAEHCustomFrameSet* editor = host_.Kit.MainEditor;
  const bool codePageChanged = aeh::CodePage(*document_) != formerCodePage;
  // Reloads the shown page if something it is drawn with has changed. The pointers can be compared
  // directly because withoutShownPage finds pages_ and the two remembered pages again together;
  // otherwise a page closed and stored meanwhile would look like a new header.
  if (editor && (pages_[2] != shownHeader_ || pages_[3] != shownFooter_ || languageChanged || marginChanged ||
                 codePageChanged))
    postPrivateMessage(editor, ACM_RELOADPAGE, editor->MainPageNumber());
  if (editor) editor->Modified = true;
  accept();
}

// QDialog passes accept and reject alike through here, so this cleans up however the dialog ends.
void TFopzHyp::done(int result) {
  // A character set chosen just before closing may still be waiting for its tick; stopped, it
  // cannot bring up the warning after the dialog has gone.
  charsetTimer_->SetEnabled(false);
  DisplaySf->setPixmap(QPixmap());
  // A new picture chosen and then cancelled never enters the document.
  if (background_.IsOwned()) background_.Reset();
  PropertyForm::done(result);
}
