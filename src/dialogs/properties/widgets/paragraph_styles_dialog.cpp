/*
 * Edits one paragraph style at a time through a working copy that the preview view owns. The
 * controls write each change into that copy's record and the sample text is reformatted; the
 * document's own style, StileDaMod, changes when storeWorkingOver runs, on OK or before another
 * style is picked, made, deleted or imported. DialogMode chooses the job: 0 works on the list of
 * styles, 1 on the single style given, other values make a new one. While Updating is set the
 * handlers return at once, so the controls can be filled from the record without writing back. A
 * small second dialog asks whether a style takes the look of the selection or the reverse.
 */
#include "dialogs/properties/widgets/paragraph_styles_dialog.h"

#include "dialogs/properties/widgets/style_import_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "document/plain_font.h"
#include "document/undo_list.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/style_view.h"
#include "foundation/measure_units.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/font_color_boxes.h"
#include "foundation/widgets/input_boxes.h"
#include "foundation/widgets/property_rows.h"
#include "foundation/widgets/spin_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

namespace {

// Marks a style without a fixed line height. It is far below any real value, so it must be tested
// for before a conversion or a range check: showLengths shows it as 0 and valuesInRange counts it
// as 0.
constexpr int NoLineHeight = -32000;

// The fields of the paragraph style record the dialog edits, stated once.
const TextField NameField{rec::Name, 32};
const TextField FontField{rec::style::FontName, rec::style::FontNameCapacity};
// A font's size, colour and its bold, italic and underline bits (bit 3,
// strike-out, is kept as it is).
struct FontLook {
  Int16Field Size;
  ColorField Color;
  ByteField Bits;
  struct Flags {
    bool bold, italic, underline;
  };
  // The low three bits are cleared and set again from the flags, and the higher ones pass through.
  // With 9 stored (bold and strike-out) and only italic asked for, 9 & ~7 leaves 8, and adding 2
  // gives 10: italic, still struck out.
  void Write(ObjectRecord& r, int size, std::uint32_t color, Flags flags) const {
    Size.Set(r, size);
    Bits.Set(r, (Bits.Get(r) & ~7) | (flags.bold ? 1 : 0) | (flags.italic ? 2 : 0) | (flags.underline ? 4 : 0));
    Color.Set(r, color);
  }
};
// The text and its links keep the same three values at different places in the record, so one
// Write serves both. The single fields below are taken from these two, so that reading and writing
// can't come to use different offsets.
const FontLook ParagraphFont{{rec::style::FontSize}, {rec::style::Color}, {rec::style::StyleBits}};
const FontLook LinkFont{{rec::style::LinkSize}, {rec::style::LinkColor}, {rec::style::LinkStyle}};
const Int16Field SizeField = ParagraphFont.Size;
const ColorField ColorF = ParagraphFont.Color;
const ByteField BitsField = ParagraphFont.Bits;
const Int16Field LinkSizeField = LinkFont.Size;
const ColorField LinkColorField = LinkFont.Color;
const ByteField LinkBitsField = LinkFont.Bits;
const Int16Field LineHeightField{rec::style::LineHeight};
const ByteField UnitField{rec::style::Unit};
const ByteField AlignField{rec::style::Alignment};
const ByteField NumberingField{rec::style::Numbering};

// The longest length a style holds, in pixels (about 2.6 m): a margin or a
// space past it leaves no room for text on any page.
constexpr int LongestStyleLength = 10000;

// Whole pixels from a length in a unit, halves to even.
int pixelsOf(double value, int unit) {
  const double px = ConvertMeasure(unit, umPixel, static_cast<float>(value));
  // A result that is not finite becomes 0, because converting it to int would be undefined
  // behaviour.
  return std::isfinite(px) ? static_cast<int>(std::nearbyint(px)) : 0;
}

// A number with at most two decimals and no trailing zeros, as the fields
// show it ("." whatever the locale).
QString decimalText(double value) {
  // Two decimals are always printed, so cutting zeros stops at the point at the latest: "100.00"
  // becomes "100." and then "100", while "2.50" becomes "2.5". The zeros of the whole part are
  // never reached.
  QString text = QString::number(value, 'f', 2);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  // A tiny negative number such as -0.001 prints as "-0.00" and is cut down to "-0"; the sign is
  // dropped here.
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QToolButton* toggleButton(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(text);
  b->setCheckable(true);
  b->setMinimumSize(28, 24);
  return b;
}

// A length typed with a decimal comma, as Italian authors write it, means what
// it would with the point the field shows: the field's locale would read the
// comma as a thousands separator, and "1,5" cm would become 15 cm.
class LengthSpinBox : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;

  // The spin box hands its text over by reference, so the comma is replaced in the field itself
  // before the base class judges it. One character takes the place of one, and the cursor position
  // stays right.
  QValidator::State validate(QString& text, int& pos) const override {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return QDoubleSpinBox::validate(text, pos);
  }
};

QDoubleSpinBox* lengthEdit(const char* name, QWidget* parent) {
  auto* e = new LengthSpinBox(parent);
  e->setObjectName(QLatin1String(name));
  // The C locale makes the point the decimal sign in the field, which is what validate turns a
  // comma into. The two have to agree.
  e->setLocale(QLocale::c());
  // Much wider than what a style may hold (LongestStyleLength), so that a length too long can be
  // typed and is then refused by valuesInRange with a message, instead of being cut by the field.
  e->setRange(-100000.0, 100000.0);
  e->setDecimals(2);
  e->setMinimumWidth(90);
  return e;
}

QString styleCaption(TAEHset* doc, const TAEHoggetto& style) {
  return QStringLiteral("Modifica stile: ") + DocumentText(doc, style.GetName());
}

} // namespace

TFstili::TFstili(PropertyDialogHost host, QWidget* parent, FrameSetClock* clock)
    : PropertyForm(QStringLiteral("TFstili"), QSize(560, 560), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("stile"));
  // The question for a replacement style and the import dialog are held as callables, and the
  // handlers reach them only through these members. AskReplacement returns whether the author
  // accepted and puts the chosen name in its second argument; RunImport returns the import
  // dialog's result code.
  AskReplacement = [](const QStringList& names, QString& name) {
    return InputFromList(QStringLiteral("Stili del testo"), QStringLiteral("Rimpiazza con lo stile (inserire nome):"),
                         QString(), name, names);
  };
  RunImport = [this] {
    TFimpStili import(host_, this);
    return import.exec();
  };

  auto* main = new QVBoxLayout(this);

  buildStyleList(main);
  buildNamePanel(main);
  // Must exist before the sheets are built, since each build method adds its own tab to it. The
  // order of the calls below is the order of the tabs.
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));

  buildTextSheet();
  buildParagraphSheet();
  buildLinesSheet();
  buildListsSheet();
  buildUnitsSheet();
  buildLinkSheet();
  main->addWidget(PageControl1);

  main->addWidget(new QLabel(QStringLiteral("Esempio:"), this));
  AEHstyleView1 = new TAEHstyleView(this, clock);
  AEHstyleView1->setObjectName(QStringLiteral("AEHstyleView1"));
  AEHstyleView1->NoFocus = true;
  AEHstyleView1->setMinimumHeight(150);
  // The preview has a document of its own; it is given the same view factories as the open
  // document. Without an open document it keeps those it was made with.
  if (host_.Document) aeh::ViewFactories(*AEHstyleView1->PreviewDocument) = aeh::ViewFactories(*host_.Document);
  main->addWidget(AEHstyleView1, 1);

  AddOkCancelRow(this, main, BOk, BAnnulla);

  // Comes last because it reaches into the controls of all the sheets, down to the radio buttons
  // inside RGnumb and RGmis.
  connectControls();
}

// The styles' list with its buttons. The list and the name field take the
// same place; one of them shows.
void TFstili::buildStyleList(QVBoxLayout* main) {
  PanelStili = new QWidget(this);
  PanelStili->setObjectName(QStringLiteral("PanelStili"));
  auto* listRow = new QHBoxLayout(PanelStili);
  listRow->setContentsMargins(0, 0, 0, 0);
  AEHstili = new TAEHListView(PanelStili);
  AEHstili->setObjectName(QStringLiteral("AEHstili"));
  AEHstili->SetObjects(TOggettiHel::stileParagrafo);
  // Several styles can be selected so that one replacement can stand in for all of them; see
  // BCancClick. Picking a style to edit still goes by the one that SelectedObject returns.
  AEHstili->setSelectionMode(QAbstractItemView::ExtendedSelection);
  AEHstili->setHeaderHidden(true);
  AEHstili->setColumnCount(1);
  AEHstili->setMinimumHeight(110);
  listRow->addWidget(AEHstili, 1);
  auto* listButtons = new QVBoxLayout;
  BnuovoStile = new QToolButton(PanelStili);
  BnuovoStile->setObjectName(QStringLiteral("BnuovoStile"));
  BnuovoStile->setText(QStringLiteral("Nuovo"));
  BnuovoStile->setToolTip(QStringLiteral("Nuovo stile"));
  BCanc = new QToolButton(PanelStili);
  BCanc->setObjectName(QStringLiteral("BCanc"));
  BCanc->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
  BCanc->setText(QStringLiteral("Elimina"));
  BCanc->setToolTip(QStringLiteral("Elimina"));
  BCanc->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BImportaSt = new QPushButton(QStringLiteral("Importa stili..."), PanelStili);
  BImportaSt->setObjectName(QStringLiteral("BImportaSt"));
  // A push button in a dialog is auto-default unless told otherwise, and could take the Enter key
  // when it has the focus.
  BImportaSt->setAutoDefault(false);
  for (QWidget* w : {static_cast<QWidget*>(BnuovoStile), static_cast<QWidget*>(BCanc)}) w->setMinimumWidth(110);
  BnuovoStile->setMinimumWidth(110);
  listButtons->addWidget(BnuovoStile);
  listButtons->addWidget(BCanc);
  listButtons->addWidget(BImportaSt);
  listButtons->addStretch();
  listRow->addLayout(listButtons);
  main->addWidget(PanelStili);
}

// The new style's name, in the list's place.
void TFstili::buildNamePanel(QVBoxLayout* main) {
  PanelStile = new QWidget(this);
  PanelStile->setObjectName(QStringLiteral("PanelStile"));
  auto* nameBox = new QVBoxLayout(PanelStile);
  nameBox->setContentsMargins(0, 0, 0, 0);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Nome stile:"), PanelStile));
  Enome = new QLineEdit(PanelStile);
  Enome->setObjectName(QStringLiteral("Enome"));
  // The same 32 as the capacity of NameField and the limit given to DocumentBytes wherever a style
  // name is converted. They have to change together.
  Enome->setMaxLength(32);
  nameRow->addWidget(Enome, 1);
  nameBox->addLayout(nameRow);
  Label11 = new QLabel(QStringLiteral("Premi semplicemente OK per creare uno stile uguale all'esempio."), PanelStile);
  Label11->setObjectName(QStringLiteral("Label11"));
  nameBox->addWidget(Label11);
  main->addWidget(PanelStile);
}

// "Testo": the font.
void TFstili::buildTextSheet() {
  // "Testo"
  auto* text = new QWidget;
  auto* textGrid = new QGridLayout(text);
  FontName = new TFFontComboBox(text);
  FontName->setObjectName(QStringLiteral("FontName"));
  FontName->setMinimumWidth(200);
  FontName->SetFontSource(&TFFontComboBox::DocumentFonts);
  FontSize = new TQoSpinEdit(text);
  FontSize->setObjectName(QStringLiteral("FontSize"));
  FontSize->setMaximumWidth(70);
  FontColor = new TFColorComboBox(text);
  FontColor->setObjectName(QStringLiteral("FontColor"));
  BcustomFC = new QToolButton(text);
  BcustomFC->setObjectName(QStringLiteral("BcustomFC"));
  BcustomFC->setText(QStringLiteral("..."));
  BoldButton = toggleButton(QStringLiteral("G"), "BoldButton", text);
  BoldButton->setToolTip(QStringLiteral("Grassetto"));
  ItalicButton = toggleButton(QStringLiteral("C"), "ItalicButton", text);
  ItalicButton->setToolTip(QStringLiteral("Corsivo"));
  UndButton = toggleButton(QStringLiteral("S"), "UndButton", text);
  UndButton->setToolTip(QStringLiteral("Sottolineato"));
  auto* bits = new QHBoxLayout;
  bits->addWidget(BoldButton);
  bits->addWidget(ItalicButton);
  bits->addWidget(UndButton);
  bits->addStretch();
  PropertyRows rows(textGrid, text);
  rows.Field(QStringLiteral("Carattere:"), FontName, 3).Next();
  rows.Field(QStringLiteral("Dimensione:"), FontSize).Next();
  rows.Field(QStringLiteral("Colore:"), FontColor, 2).Put(BcustomFC, 1, Qt::AlignLeft).Next();
  rows.Skip().Put(bits, 3).Next();
  // The empty column and row after the last used ones take the spare room, which keeps the fields
  // together at the top left.
  textGrid->setColumnStretch(4, 1);
  textGrid->setRowStretch(4, 1);
  PageControl1->addTab(text, QStringLiteral("Testo"));
}

// "Paragrafo": the alignment and the indents.
void TFstili::buildParagraphSheet() {
  // "Paragrafo"
  auto* para = new QWidget;
  auto* paraBox = new QVBoxLayout(para);
  auto* aligns = new QHBoxLayout;
  auto* alignGroup = new QButtonGroup(para);
  alignGroup->setExclusive(true);
  LeftAlign = toggleButton(QStringLiteral("Sinistra"), "LeftAlign", para);
  RightAlign = toggleButton(QStringLiteral("Destra"), "RightAlign", para);
  CenterAlign = toggleButton(QStringLiteral("Centro"), "CenterAlign", para);
  JustifyAlign = toggleButton(QStringLiteral("Giustifica"), "JustifyAlign", para);
  // The position in this array is the alignment number stored in the record: 0 left, 1 right, 2
  // centre, 3 justified. ShowStyle holds the same array to find the button for a stored number, so
  // both must keep this order.
  const QToolButton* alignButtons[] = {LeftAlign, RightAlign, CenterAlign, JustifyAlign};
  for (int tag = 0; tag < 4; ++tag) {
    auto* b = const_cast<QToolButton*>(alignButtons[tag]);
    alignGroup->addButton(b, tag);
    aligns->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, tag] { AlignClick(tag); });
  }
  aligns->addStretch();
  paraBox->addLayout(aligns);
  auto* paraForm = new QFormLayout;
  SEindent = lengthEdit("SEindent", para);
  SEsx = lengthEdit("SEsx", para);
  SEdx = lengthEdit("SEdx", para);
  paraForm->addRow(QStringLiteral("Prima linea:"), SEindent);
  paraForm->addRow(QStringLiteral("Margine sinistro:"), SEsx);
  paraForm->addRow(QStringLiteral("Margine destro:"), SEdx);
  paraBox->addLayout(paraForm);
  paraBox->addStretch();
  PageControl1->addTab(para, QStringLiteral("Paragrafo"));
}

// "Linee": the space around and between lines.
void TFstili::buildLinesSheet() {
  // "Linee"
  auto* lines = new QWidget;
  auto* linesForm = new QFormLayout(lines);
  SEmargtop = lengthEdit("SEmargtop", lines);
  SEmargb = lengthEdit("SEmargb", lines);
  CBint = new QCheckBox(QStringLiteral("Interlinea"), lines);
  CBint->setObjectName(QStringLiteral("CBint"));
  SElineh = lengthEdit("SElineh", lines);
  linesForm->addRow(QStringLiteral("Prima del paragrafo:"), SEmargtop);
  linesForm->addRow(QStringLiteral("Dopo il paragrafo:"), SEmargb);
  linesForm->addRow(CBint, SElineh);
  PageControl1->addTab(lines, QStringLiteral("Linee"));
}

// "Elenchi".
void TFstili::buildListsSheet() {
  // "Elenchi"
  auto* lists = new QWidget;
  auto* listsBox = new QVBoxLayout(lists);
  RGnumb = new TRadioGroup(QString(), {QStringLiteral("nulla"), QStringLiteral("punto di elenco")}, lists);
  RGnumb->setObjectName(QStringLiteral("RGnumb"));
  listsBox->addWidget(RGnumb);
  listsBox->addStretch();
  PageControl1->addTab(lists, QStringLiteral("Elenchi"));
}

// "Unità di misura".
void TFstili::buildUnitsSheet() {
  // "Unità di misura"
  auto* units = new QWidget;
  auto* unitsBox = new QVBoxLayout(units);
  // The position of a choice is the unit number itself: RGmisClick stores it in the record, the
  // conversions take it as their unit, and valuesInRange uses it to find the unit's short name.
  // Reordering the choices would change the meaning of stored styles.
  RGmis = new TRadioGroup(QString(),
                          {QStringLiteral("Centimetri"), QStringLiteral("Millimetri"), QStringLiteral("Inches"),
                           QStringLiteral("Punti"), QStringLiteral("Pica"), QStringLiteral("Pixel")},
                          units);
  RGmis->setObjectName(QStringLiteral("RGmis"));
  // Two columns: in one, this sheet alone made the dialog taller than a
  // screen 600 pixels high.
  RGmis->SetColumns(2);
  unitsBox->addWidget(RGmis);
  unitsBox->addStretch();
  PageControl1->addTab(units, QStringLiteral("Unità di misura"));
}

// "Link": how links differ from the text.
void TFstili::buildLinkSheet() {
  // "Link"
  auto* link = new QWidget;
  auto* linkGrid = new QGridLayout(link);
  LinkColor = new TFColorComboBox(link);
  LinkColor->setObjectName(QStringLiteral("LinkColor"));
  BcustomLC = new QToolButton(link);
  BcustomLC->setObjectName(QStringLiteral("BcustomLC"));
  BcustomLC->setText(QStringLiteral("..."));
  BoldLink = toggleButton(QStringLiteral("G"), "BoldLink", link);
  ItalicLink = toggleButton(QStringLiteral("C"), "ItalicLink", link);
  UndLink = toggleButton(QStringLiteral("S"), "UndLink", link);
  cbLkSiz = new QCheckBox(QStringLiteral("Applica"), link);
  cbLkSiz->setObjectName(QStringLiteral("cbLkSiz"));
  // This box and the size field below are hidden but still in use. ShowStyle loads the link size
  // into ELinkSize, and ApplyLinkAttributes writes it back with each change of the link's colour
  // or bits, so an unfilled field would overwrite the stored size.
  cbLkSiz->hide();
  ELinkSize = new TQoSpinEdit(link);
  ELinkSize->setObjectName(QStringLiteral("ELinkSize"));
  ELinkSize->hide();
  auto* linkBits = new QHBoxLayout;
  linkBits->addWidget(BoldLink);
  linkBits->addWidget(ItalicLink);
  linkBits->addWidget(UndLink);
  linkBits->addStretch();
  PropertyRows rows(linkGrid, link);
  rows.Field(QStringLiteral("Colore:"), LinkColor).Put(BcustomLC, 1, Qt::AlignLeft).Next();
  rows.Field(QStringLiteral("Inverti:"), linkBits, 2).Next();
  rows.Put(cbLkSiz).Put(ELinkSize).Next();
  linkGrid->setColumnStretch(3, 1);
  linkGrid->setRowStretch(3, 1);
  PageControl1->addTab(link, QStringLiteral("Link"));
}

// Ties the controls to their handlers. Clicked signals come from the user alone, but the spin
// boxes and the list also signal when code changes them, and for these the handlers depend on
// Updating to tell the two apart.
void TFstili::connectControls() {
  AEHstili->SetLinkedAEHset(host_.Document);
  AEHstili->OnDel = [this](QObject*, QTreeWidgetItem* item, bool& allow) { AEHstiliDel(item, allow); };
  AEHstili->OnEditStop = [](QObject*) {};
  AEHstili->OnAfterDel = [](QObject*) {};
  // A single click can raise both this signal and currentItemChanged, so AEHstiliPick may run
  // twice for one choice. The second run finds the edits already stored and just loads the same
  // style again.
  connect(AEHstili, &QTreeWidget::itemClicked, this, [this] { AEHstiliPick(); });
  connect(AEHstili, &QTreeWidget::currentItemChanged, this, [this] {
    // While a name is being edited in place, a change of the current row does not switch the style
    // under the editor.
    if (!AEHstili->IsEditing()) AEHstiliPick();
  });
  connect(BnuovoStile, &QToolButton::clicked, this, [this] { BnuovoStileClick(); });
  connect(BCanc, &QToolButton::clicked, this, [this] { BCancClick(); });
  connect(BImportaSt, &QPushButton::clicked, this, [this] { BImportaStClick(); });
  // textEdited is raised by typing and not by setText, so filling the field in ShowStyle does not
  // count as a change of the name.
  connect(Enome, &QLineEdit::textEdited, this, [this] { EnomeChange(); });
  FontName->OnChange = [this](QObject*) { FontNameChange(); };
  FontSize->OnChange = [this](QObject*) { ApplyFontAttributes(); };
  FontColor->OnChange = [this](QObject*) { ApplyFontAttributes(); };
  FontColor->OnCustomColor = [this](QObject*) { BcustomFCClick(); };
  connect(BcustomFC, &QToolButton::clicked, this, [this] { BcustomFCClick(); });
  for (QToolButton* b : {BoldButton, ItalicButton, UndButton})
    connect(b, &QToolButton::clicked, this, [this] { ApplyFontAttributes(); });
  LinkColor->OnChange = [this](QObject*) { ApplyLinkAttributes(); };
  LinkColor->OnCustomColor = [this](QObject*) { BcustomLCClick(); };
  connect(BcustomLC, &QToolButton::clicked, this, [this] { BcustomLCClick(); });
  for (QToolButton* b : {BoldLink, ItalicLink, UndLink})
    connect(b, &QToolButton::clicked, this, [this] { ApplyLinkAttributes(); });
  ELinkSize->OnChange = [this](QObject*) { ApplyLinkAttributes(); };
  connect(cbLkSiz, &QCheckBox::clicked, this, [this] { cbLkSizClick(); });
  // valueChanged is raised by setValue as well. Code that fills these fields must hold an
  // UpdatingScope, or the first one set would make LengthChange store the old numbers of the
  // others.
  for (QDoubleSpinBox* e : {SEindent, SEsx, SEdx, SEmargtop, SEmargb, SElineh})
    connect(e, &QDoubleSpinBox::valueChanged, this, [this] { LengthChange(); });
  connect(CBint, &QCheckBox::clicked, this, [this] { CBintClick(); });
  for (QAbstractButton* b : RGnumb->findChildren<QRadioButton*>())
    connect(b, &QAbstractButton::clicked, this, [this] { RGnumbClick(); });
  for (QAbstractButton* b : RGmis->findChildren<QRadioButton*>())
    connect(b, &QAbstractButton::clicked, this, [this] { RGmisClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
}

TFstili::~TFstili() = default;

// The copy under edit is the object the preview itself draws from. A handler therefore writes into
// this record and asks for a reformat, and StileDaMod stays as it was until storeWorkingOver.
TAEHoggetto* TFstili::working() const { return AEHstyleView1->PreviewStyle; }

void TFstili::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. FormShow runs once, on the first real show, so DialogMode, StileDaMod and
  // SampleStyle must be set before that.
  if (!event->spontaneous() && !shown_) {
    shown_ = true;
    FormShow();
  }
  PropertyForm::showEvent(event);
}

void TFstili::reloadList() {
  // Rebuilding and sorting move the current row, which would otherwise run AEHstiliPick and switch
  // the edited style in the middle of the reload.
  UpdatingScope updating(*this);
  AEHstili->Reload();
  AEHstili->SortByColumn(0);
  // The selection goes back to the edited style if the document still holds it. A style not yet
  // registered, or one deleted meanwhile, has no row to select.
  if (StileDaMod && StileDaMod->Registered() && !StileDaMod->IsDeleted()) AEHstili->SelectRef(StileDaMod->GetRef());
}

// Prepares the dialog for its mode: which panel shows, which style the preview loads and which one
// OK will write. The controls are filled at the end from the working copy, whatever the mode.
void TFstili::FormShow() {
  UpdatingScope updating(*this);
  StyleChanged = false;
  Confirmed = false;
  PageControl1->setCurrentIndex(0);
  if (DialogMode == 0) {
    setWindowTitle(QStringLiteral("Proprietà stili"));
    PanelStile->hide();
    PanelStili->show();
    SampleStyle = nullptr;
    reloadList();
    if (StileDaMod) {
      AEHstyleView1->LoadStyle(StileDaMod);
    } else {
      // The first item is shown, and it is the style OK edits: what the
      // author sees is what the dialog changes.
      AEHstyleView1->NewStyle();
      if (QTreeWidgetItem* first = AEHstili->topLevelItem(0)) {
        AEHstili->setCurrentItem(first);
        // Updating is set here, so making the row current does not pick it through the signal; the
        // style has to be taken and loaded by hand.
        StileDaMod = AEHstili->ObjectOfItem(first);
        AEHstyleView1->LoadStyle(StileDaMod);
      }
    }
  } else if (DialogMode == 1) {
    // Mode 1 needs a style to write to. Without one there is a message and the controls are left
    // unfilled.
    if (!StileDaMod) {
      MsgError(QStringLiteral("StileDaMod must not be undef"));
      return;
    }
    Label11->hide();
    setWindowTitle(QStringLiteral("Modifica stile"));
    // A sample, when given, supplies the look while StileDaMod stays the style to be written. This
    // is how an existing style takes over the look of an example.
    AEHstyleView1->LoadStyle(SampleStyle ? SampleStyle : StileDaMod);
    PanelStili->hide();
    PanelStile->show();
  } else {
    // With no target style, BOkClick makes a new one. An input left over from the caller would
    // otherwise be overwritten.
    StileDaMod = nullptr;
    Label11->show();
    PanelStili->hide();
    PanelStile->show();
    setWindowTitle(QStringLiteral("Crea stile"));
    if (SampleStyle) {
      AEHstyleView1->LoadStyle(SampleStyle);
    } else {
      AEHstyleView1->NewStyle();
    }
  }
  // The working copy takes the name the dialog shows: in mode 1 the style's
  // own, in mode 2 the sample's.
  if (DialogMode == 1 && StileDaMod) working()->SetName(StileDaMod->GetName());
  if (DialogMode == 2 && SampleStyle) working()->SetName(SampleStyle->GetName());
  // Has to follow the naming above, because the name field is filled from the working copy's
  // record.
  ShowStyle();
  if (DialogMode == 0) AEHstili->setFocus();
  else Enome->setFocus();
}

// Fills the length fields from the record, which keeps pixels whatever the unit; the unit governs
// only what is shown and typed. Callers must hold an UpdatingScope, since each setValue would
// otherwise store the fields not yet refilled.
void TFstili::showLengths() {
  const auto& r = working()->Record();
  // The stored unit is a byte and could be beyond the six known ones; it is brought into 0 to 5
  // before it is used for conversions.
  const int unit = std::clamp(UnitField.Get(r), 0, 5);
  const auto show = [unit](QDoubleSpinBox* e, int pixels) {
    e->setValue(ConvertMeasure(umPixel, unit, static_cast<float>(pixels)));
  };
  show(SEindent, r.i16(rec::style::FirstIndent));
  show(SEsx, r.i16(rec::style::LeftMargin));
  show(SEdx, r.i16(rec::style::RightMargin));
  show(SEmargtop, r.i16(rec::style::TopMargin));
  show(SEmargb, r.i16(rec::style::BottomMargin));
  const int lineHeight = LineHeightField.Get(r);
  show(SElineh, lineHeight == NoLineHeight ? 0 : lineHeight);
}

// Copies the working record into the controls, never the other way. It has to run after each
// LoadStyle whose style the author goes on to edit, because the handlers write whole groups of
// controls back and would carry over what the former style showed.
void TFstili::ShowStyle() {
  TAEHoggetto* style = working();
  if (!style) return;
  UpdatingScope updating(*this);
  const auto& r = style->Record();
  Enome->setText(NameField.Get(r, document()));
  FontName->SetFontName(FontField.Get(r, document()));
  FontSize->SetValue(SizeField.Get(r));
  FontColor->SetColorValue(ColorF.Get(r));
  const int styleBits = BitsField.Get(r);
  BoldButton->setChecked(styleBits & 1);
  ItalicButton->setChecked(styleBits & 2);
  UndButton->setChecked(styleBits & 4);
  const QToolButton* aligns[] = {LeftAlign, RightAlign, CenterAlign, JustifyAlign};
  // The four buttons form an exclusive group, so checking one releases the others. A stored number
  // above 3 shows as justified.
  const_cast<QToolButton*>(aligns[std::clamp(AlignField.Get(r), 0, 3)])->setChecked(true);
  RGnumb->SetItemIndex(NumberingField.Get(r) != 0 ? 1 : 0);
  RGmis->SetItemIndex(std::clamp(UnitField.Get(r), 0, 5));
  showLengths();
  const bool lineHeight = LineHeightField.Get(r) != NoLineHeight;
  CBint->setChecked(lineHeight);
  SElineh->setEnabled(lineHeight);
  // A link size of -1 means that none is set: the box is unchecked and the field disabled, but the
  // field still holds the -1 so that it can be written back unchanged.
  const int linkSize = LinkSizeField.Get(r);
  ELinkSize->SetValue(linkSize);
  ELinkSize->setEnabled(linkSize != -1);
  cbLkSiz->setChecked(linkSize != -1);
  const int linkBits = LinkBitsField.Get(r);
  BoldLink->setChecked(linkBits & 1);
  ItalicLink->setChecked(linkBits & 2);
  UndLink->setChecked(linkBits & 4);
  LinkColor->SetColorValue(LinkColorField.Get(r));
}

// Ends each handler that changes the look. StyleChanged is what later makes a pick, a deletion or
// an import store the working copy first.
void TFstili::PreviewChanged() {
  AEHstyleView1->ReformatPages();
  StyleChanged = true;
}

void TFstili::FontNameChange() {
  if (Updating || !working()) return;
  // A style always names a font: an emptied box leaves the font as it is.
  const QString font = FontName->FontName().trimmed();
  if (font.isEmpty()) return;
  FontField.Set(working()->Record(), document(), font);
  PreviewChanged();
}

// Writes size, colour and the three bits together, whichever of them changed. This is right only
// while the controls show the working style, which ShowStyle sees to.
void TFstili::ApplyFontAttributes() {
  if (Updating || !working()) return;
  ParagraphFont.Write(working()->Record(), FontSize->Value(), FontColor->ColorValue(),
                      {BoldButton->isChecked(), ItalicButton->isChecked(), UndButton->isChecked()});
  PreviewChanged();
}

void TFstili::ApplyLinkAttributes() {
  if (Updating || !working()) return;
  LinkFont.Write(working()->Record(), ELinkSize->Value(), LinkColor->ColorValue(),
                 {BoldLink->isChecked(), ItalicLink->isChecked(), UndLink->isChecked()});
  PreviewChanged();
}

void TFstili::BcustomFCClick() {
  if (Updating) return;
  pickColorInto(FontColor);
  ApplyFontAttributes();
}

void TFstili::BcustomLCClick() {
  if (Updating) return;
  pickColorInto(LinkColor);
  ApplyLinkAttributes();
}

// Offers the box's present colour and leaves the box alone if the author cancels. A change signal
// raised by setting the new colour is swallowed by the scope, because the callers apply the
// attributes themselves afterwards.
void TFstili::pickColorInto(TFColorComboBox* box) {
  std::uint32_t color = box->ColorValue();
  if (!PickColorWith(host_, color, this)) return;
  UpdatingScope updating(*this);
  box->SetColorValue(color);
}

void TFstili::cbLkSizClick() {
  if (Updating) return;
  {
    // The scope has to close before ApplyLinkAttributes is called, which would return at once
    // while Updating is set. Checking the box starts from the text's own size, so with 12 point
    // text the link size becomes 12; unchecking it puts back -1.
    UpdatingScope updating(*this);
    ELinkSize->setEnabled(cbLkSiz->isChecked());
    ELinkSize->SetValue(cbLkSiz->isChecked() ? FontSize->Value() : -1);
  }
  ApplyLinkAttributes();
}

void TFstili::AlignClick(int tag) {
  if (Updating || !working()) return;
  AlignField.Set(working()->Record(), tag);
  PreviewChanged();
}

void TFstili::RGnumbClick() {
  if (Updating || !working()) return;
  // The second choice is stored as 10 and the first as 0. ShowStyle takes any value other than 0
  // as the second choice.
  NumberingField.Set(working()->Record(), RGnumb->ItemIndex() == 1 ? 10 : 0);
  PreviewChanged();
}

// Reads all the length fields, not just the one that changed, and stores them as pixels. The unit
// comes from the record and must be the one the fields are showing, which is why RGmisClick
// refills them as soon as it has changed the unit.
void TFstili::writeLengths() {
  auto& r = working()->Record();
  const int unit = std::clamp(UnitField.Get(r), 0, 5);
  // This array and the one of the edits go in step: entry i of one is stored from entry i of the
  // other.
  const Int16Field fields[] = {{rec::style::FirstIndent}, {rec::style::LeftMargin}, {rec::style::RightMargin},
                               {rec::style::TopMargin}, {rec::style::BottomMargin}};
  const QDoubleSpinBox* edits[] = {SEindent, SEsx, SEdx, SEmargtop, SEmargb};
  for (int i = 0; i < 5; ++i) fields[i].Set(r, pixelsOf(edits[i]->value(), unit));
  // Without "Interlinea" the line height stays "none": the disabled field's
  // number never becomes a fixed height.
  LineHeightField.Set(r, CBint->isChecked() ? pixelsOf(SElineh->value(), unit) : NoLineHeight);
}

// Checks the values in the working record, in the order of the table, and stops at the first one
// out of range. With report false it only gives the answer; with report true it also shows the
// message and takes the author to the field. Having no working copy counts as in range.
bool TFstili::valuesInRange(bool report) {
  if (!working()) return true;
  const auto& r = working()->Record();
  const int unit = std::clamp(UnitField.Get(r), 0, 5);
  struct Range {
    QWidget* field;
    QString name;
    int value, low, high;
    bool length;
  };
  const int lineHeight = LineHeightField.Get(r);
  // A size of -1, which means none, is entered in the table as 1 so that it passes; any other
  // value must be a real font size.
  const int linkSize = LinkSizeField.Get(r);
  // Margins and spaces are not negative (the text would leave its box); the
  // first line may stand out left of the margin as far as it may stand in; a
  // line height of 0 or less is no fixed height, as the layout reads it.
  // Font sizes are those the text can show.
  const Range ranges[] = {
      {FontSize, QStringLiteral("Dimensione"), SizeField.Get(r), 1, LargestFontSize, false},
      {SEindent, QStringLiteral("Prima linea"), r.i16(rec::style::FirstIndent), -LongestStyleLength,
       LongestStyleLength, true},
      {SEsx, QStringLiteral("Margine sinistro"), r.i16(rec::style::LeftMargin), 0, LongestStyleLength, true},
      {SEdx, QStringLiteral("Margine destro"), r.i16(rec::style::RightMargin), 0, LongestStyleLength, true},
      {SEmargtop, QStringLiteral("Prima del paragrafo"), r.i16(rec::style::TopMargin), 0, LongestStyleLength, true},
      {SEmargb, QStringLiteral("Dopo il paragrafo"), r.i16(rec::style::BottomMargin), 0, LongestStyleLength, true},
      {SElineh, QStringLiteral("Interlinea"), std::max(lineHeight, 0), 0, LongestStyleLength, true},
      {ELinkSize, QStringLiteral("Dimensione link"), linkSize == -1 ? 1 : linkSize, 1, LargestFontSize, false},
  };
  for (const Range& range : ranges) {
    if (range.value >= range.low && range.value <= range.high) continue;
    if (!report) return false;
    // Bounds in the unit shown, rounded inwards to the two decimals the
    // fields show.
    const auto inUnit = [unit](int pixels) {
      // A length that converts to 264.583 becomes 26458.3, is floored to 26458 and shown as
      // 264.58; its negative is raised to -264.58. A bound rounded outwards could be typed as
      // shown and refused again.
      const double v = ConvertMeasure(umPixel, unit, static_cast<float>(pixels)) * 100.0;
      return decimalText((v < 0 ? std::ceil(v) : std::floor(v)) / 100.0);
    };
    QString text;
    if (range.length) {
      static const char* const unitNames[] = {"cm", "mm", "in", "pt", "pc", "px"};
      text = QStringLiteral("%1: il valore deve essere tra %2 e %3 %4 (ora %5).")
                 .arg(range.name, inUnit(range.low), inUnit(range.high), QLatin1String(unitNames[unit]),
                      decimalText(static_cast<QDoubleSpinBox*>(range.field)->value()));
    } else {
      text = QStringLiteral("%1: il valore deve essere tra %2 e %3 punti (ora %4).")
                 .arg(range.name)
                 .arg(range.low)
                 .arg(range.high)
                 .arg(range.value);
    }
    // The sheet that holds the field is brought to the front first, so that the field is visible
    // behind the message and can take the focus once the message is closed.
    for (int i = 0; i < PageControl1->count(); ++i)
      if (PageControl1->widget(i)->isAncestorOf(range.field)) PageControl1->setCurrentIndex(i);
    MsgError(text);
    range.field->setFocus();
    return false;
  }
  return true;
}

void TFstili::LengthChange() {
  if (Updating || !working()) return;
  writeLengths();
  PreviewChanged();
}

void TFstili::CBintClick() {
  if (Updating || !working()) return;
  auto& r = working()->Record();
  SElineh->setEnabled(CBint->isChecked());
  if (CBint->isChecked()) {
    // Turning the fixed line height on starts from the font size converted from points: 12 points
    // are 16 pixels at 96 pixels per inch. The author can then change it in the field.
    const float pixels = ConvertMeasure(umPoints, umPixel, static_cast<float>(SizeField.Get(r)));
    LineHeightField.Set(r, std::abs(static_cast<int>(std::nearbyint(pixels))));
  } else {
    LineHeightField.Set(r, NoLineHeight);
  }
  {
    // The field is refilled from the height just stored. Without the scope, setValue would go
    // through LengthChange and write the rounded number back.
    UpdatingScope updating(*this);
    showLengths();
  }
  PreviewChanged();
}

void TFstili::RGmisClick() {
  if (Updating || !working()) return;
  // The unit is stored before the fields are refilled, because showLengths reads it from the
  // record. The lengths do not change: at 96 pixels per inch a margin of 96 pixels goes from 2.54
  // in centimetres to 1 in inches.
  UnitField.Set(working()->Record(), RGmis->ItemIndex());
  {
    UpdatingScope updating(*this);
    showLengths();
  }
  PreviewChanged();
}

void TFstili::EnomeChange() {
  if (Updating || !working()) return;
  NameField.Set(working()->Record(), document(), Enome->text());
  // The name is not part of the look, so the sample needs no reformatting; the style is just
  // marked as changed.
  StyleChanged = true;
}

// Writes the working copy over a style and clears StyleChanged, even when there is no style to
// write to. It checks no ranges: callers ask valuesInRange or pendingEditsStorable beforehand.
void TFstili::storeWorkingOver(TAEHoggetto* style) {
  StyleChanged = false;
  if (!style) return;
  // The undo step is pushed before the store, while the style still has its former look. A style
  // not yet in the document gets none.
  if (style->Registered()) TAEHbackup::Push(std::make_unique<TogBackup>(*style, 0, styleCaption(document(), *style)));
  // In the list the name belongs to the list (renamed in place there); the
  // working copy carries the look only.
  const std::string name = style->GetName();
  AEHstyleView1->StoreStyle(style);
  if (DialogMode == 0) style->SetName(name);
  if (document()) aeh::SetModified(*document(), true);
}

// Switches the dialog to the style selected in the list: pending edits go into the former style,
// then the new one is loaded and shown. Updating is held all the way, so the selection changes
// made here do not start another pick.
void TFstili::AEHstiliPick() {
  if (Updating) return;
  UpdatingScope updating(*this);
  if (StileDaMod && StyleChanged) {
    // A value out of range is not stored: the style being edited stays
    // picked, with one message however many list events a click makes.
    const bool again = AEHstili->SelectedObject() == StileDaMod;
    if (!valuesInRange(!again)) {
      if (!again) AEHstili->SelectRef(StileDaMod->GetRef());
      return;
    }
    storeWorkingOver(StileDaMod);
  }
  // With nothing selected the former style remains the edited one and is loaded again.
  if (TAEHoggetto* picked = AEHstili->SelectedObject()) StileDaMod = picked;
  AEHstyleView1->LoadStyle(StileDaMod);
  ShowStyle();
}

bool TFstili::pendingEditsStorable() {
  // A value out of range is refused with its message before the style being
  // edited is stored, whatever asks for the store.
  return !(StileDaMod && StyleChanged) || valuesInRange();
}

void TFstili::BnuovoStileClick() {
  TAEHset* doc = document();
  if (!doc || DialogMode != 0 || !pendingEditsStorable()) return;
  {
    UpdatingScope updating(*this);
    AEHstyleView1->LoadStyle(nullptr);
    StyleChanged = true;
    TAEHoggetto* fresh = nullptr;
    // Looks for the first free number: with "Nuovo stile 0" and "Nuovo stile 1" present, the new
    // style is number 2. If all the numbers up to 99999 are taken, the style that bears the last
    // one is used and none is made.
    for (int n = 0; n <= 99999 && !fresh; ++n) {
      const std::string name = "Nuovo stile " + std::to_string(n);
      if (aeh::FindParaStyle(*doc, name)) {
        if (n == 99999) fresh = aeh::FindParaStyle(*doc, name);
        continue;
      }
      auto style = std::make_unique<TAEHoggetto>();
      style->SetKind(TOggettiHel::stileParagrafo);
      style->SetDocument(doc);
      style->Clear();
      style->InitDefaults();
      style->SetName(name);
      fresh = TAEHoggetto::RegisterInSet(std::move(style), -1);
    }
    if (StileDaMod && StileDaMod != fresh) storeWorkingOver(StileDaMod);
    // The new style starts without pending edits, so the pick that follows does not store anything
    // over it.
    StyleChanged = false;
    StileDaMod = fresh;
    reloadList();
    AEHstyleView1->LoadStyle(StileDaMod);
  }
  // Called after the scope above has ended, because it does nothing while Updating is set.
  AEHstiliPick();
  AEHstili->setFocus();
  // The new row opens for renaming at once, but not when the dialog isn't on screen.
  if (QTreeWidgetItem* row = AEHstili->SelectedItem(); row && isVisible()) AEHstili->editItem(row, 0);
}

// Replaces each given style by the one named, then returns the list and the preview to style 0.
// Callers have confirmed with the author, checked that the name exists and made sure that the
// pending edits are in range.
void TFstili::deleteStyles(const std::vector<TAEHoggetto*>& styles, const QString& replacement) {
  TAEHset* doc = document();
  // Edits of the style being shown are stored first: the preview is reset
  // below, and its reset style must never be stored over a style.
  if (StileDaMod && StyleChanged) storeWorkingOver(StileDaMod);
  StyleChanged = false;
  TAEHCustomFrameSet* editor = host_.MainEditor.data();
  const int shown = editor ? editor->MainPageNumber() : -1;
  // The main editor is taken off its page while the styles are replaced and gets the same page
  // back after the loop.
  if (editor) editor->SetMainPageNumber(-1);
  AEHstyleView1->NewStyle();
  const std::string name = DocumentBytes(doc, replacement, 32);
  for (TAEHoggetto* style : styles) {
    // Both indexes are looked up again on each turn, so that neither is used after an earlier
    // replacement may have moved the styles.
    const int index = style->Index();
    const int target = aeh::ParaStyleIndex(*doc, name);
    // Styles 0 and 1 are never removed, and neither is the replacement when it is itself among
    // those selected. A name that is not found gives a negative target and skips the turn.
    if (index <= 1 || index == target || target < 0) continue;
    if (style == StileDaMod) StileDaMod = nullptr;
    aeh::ReplaceParaStyle(*doc, index, target);
    aeh::SetModified(*doc, true);
  }
  if (editor) editor->SetMainPageNumber(shown);
  // The former style may be gone, so the pointer is dropped before the reload and the pick, both
  // of which would use it. The pick then takes style 0.
  StileDaMod = nullptr;
  reloadList();
  {
    UpdatingScope updating(*this);
    AEHstili->SelectRef(MakeRef(StyleKind, 0));
  }
  AEHstiliPick();
}

void TFstili::BCancClick() {
  TAEHset* doc = document();
  if (!doc) return;
  std::vector<TAEHoggetto*> styles;
  AEHstili->GetSelectedObjects(styles);
  if (styles.empty() || !pendingEditsStorable()) return;
  const bool several = styles.size() > 1;
  // Runs on each way out after the first question that removes nothing. One selected style is
  // simply shown again by the reload; several selected ones give way to style 0, which is picked
  // so that list and sheets agree.
  const auto finish = [&] {
    reloadList();
    if (!several) return;
    {
      UpdatingScope updating(*this);
      AEHstili->SelectRef(MakeRef(StyleKind, 0));
    }
    AEHstiliPick();
  };
  if (MsgYesNo(QStringLiteral("Sei sicuro?\nNon sarà possibile annullare.")) != platform::ResultYes) return finish();
  QStringList names;
  for (const std::string& n : aeh::ParaStyleNames(*doc)) names << DocumentText(doc, n);
  QString replacement;
  if (!AskReplacement(names, replacement) || replacement.isEmpty()) return finish();
  // The name is tested in the same form, converted and limited to 32, in which deleteStyles will
  // look it up.
  if (!aeh::ParaStyleExists(*doc, DocumentBytes(doc, replacement, 32))) {
    MsgError(QStringLiteral("Questo nome di stile non esiste!"));
    return finish();
  }
  deleteStyles(styles, replacement);
}

// Answers a deletion started from within the list. The list is always told not to remove the row
// itself; when the deletion goes through, deleteStyles rebuilds the rows from the document.
void TFstili::AEHstiliDel(QTreeWidgetItem* item, bool& allow) {
  allow = false;
  TAEHset* doc = document();
  if (!doc) return;
  // A selection of several rows takes the way of the delete button, with its own questions.
  if (AEHstili->selectedItems().size() > 1) return BCancClick();
  TAEHoggetto* style = AEHstili->ObjectOfItem(item);
  if (!style || !pendingEditsStorable()) return;
  if (MsgYesNo(QStringLiteral("Sei sicuro?\nNon sarà possibile annullare.")) != platform::ResultYes) return;
  QStringList names;
  for (const std::string& n : aeh::ParaStyleNames(*doc)) names << DocumentText(doc, n);
  QString replacement;
  if (!AskReplacement(names, replacement)) return;
  // Accepting an empty name here means style 0 as the replacement, whereas BCancClick takes it as
  // giving up.
  if (replacement.isEmpty()) replacement = DocumentText(doc, aeh::ObjectAt(*doc, StyleKind, 0)->GetName());
  if (!aeh::ParaStyleExists(*doc, DocumentBytes(doc, replacement, 32))) {
    MsgError(QStringLiteral("Questo nome di stile non esiste!"));
    return;
  }
  deleteStyles({style}, replacement);
}

void TFstili::BImportaStClick() {
  // The edits of the style shown are stored first: the import compares the
  // styles it brings with the document's, and must see the look the author
  // has given that style, not the one it had.
  if (!pendingEditsStorable()) return;
  if (StileDaMod && StyleChanged) storeWorkingOver(StileDaMod);
  // With any result but 1 the list stays as it is. The edits stored just above remain stored.
  if (RunImport() != 1) return;
  reloadList();
  {
    UpdatingScope updating(*this);
    if (QTreeWidgetItem* first = AEHstili->topLevelItem(0)) AEHstili->setCurrentItem(first);
  }
  // The first item is picked as a click picks it: the edits of the style
  // shown are stored, and the sheets show the style the list highlights, so
  // that what is changed next is the style the author sees selected.
  AEHstiliPick();
  AEHstyleView1->ReformatPages();
}

// Checks everything first, then stores, names and registers the style, and closes with 1. A
// refusal comes before anything is written, so the dialog stays open with the author's values.
void TFstili::BOkClick() {
  TAEHset* doc = document();
  if (!doc) return done(2);
  if (!valuesInRange()) return;
  // Styles are chosen by their names: a style without one could never be
  // applied from the style box.
  if ((DialogMode == 1 || DialogMode == 2) && Enome->text().trimmed().isEmpty()) {
    MsgError(QStringLiteral("Il nome dello stile non può essere vuoto."));
    Enome->setFocus();
    return;
  }
  // The case when a style is being created, or when the list had none to pick. The new style
  // belongs to pending_ until it is registered further down.
  if (!StileDaMod) {
    auto style = std::make_unique<TAEHoggetto>();
    style->SetKind(TOggettiHel::stileParagrafo);
    style->SetDocument(doc);
    style->Clear();
    style->InitDefaults();
    pending_.SetOwned(std::move(style));
    StileDaMod = pending_.get();
  }
  // Stored without asking StyleChanged: in mode 1 the look may come from a sample, which has to be
  // written even if no control was touched.
  storeWorkingOver(StileDaMod);
  if (DialogMode == 1 || DialogMode == 2) {
    std::string name = DocumentBytes(doc, Enome->text(), 32);
    // A name another style bears is made unique; the style's own stays.
    const int holder = aeh::ParaStyleIndex(*doc, name);
    // Say the style edited has index 3. If the name is found at 3 it is the style's own and stays;
    // if it is found at 5 it belongs to another and is changed into a unique one. For a style not
    // yet registered any holder is another style.
    if (holder >= 0 && !(StileDaMod->Registered() && holder == StileDaMod->Index()))
      name = aeh::UniqueParaStyleName(*doc, name);
    StileDaMod->SetName(name);
  }
  StileDaMod->InitDefaults();
  // The new style enters the document only now, complete with look and name. StileDaMod takes the
  // registered object, for the caller to use after the dialog has closed.
  if (pending_.IsOwned()) StileDaMod = pending_.Register();
  aeh::SetModified(*doc, true);
  // Set before done, which reads it to decide whether a name still being edited in the list is
  // kept.
  Confirmed = true;
  done(1);
}

// Drops the working copy's edits. Styles that an earlier pick in the list has stored keep their
// changes.
void TFstili::BAnnullaClick() { done(2); }

void TFstili::done(int result) {
  if (AEHstili->IsEditing()) {
    // The close is refused once; the edit ends, kept after OK.
    AEHstili->EndLabelEdit(!Confirmed);
    Confirmed = false;
    return;
  }
  // Cleared on every close, so a caller learns the outcome from the result, 1 for OK and 2 for
  // cancel, and not from this flag.
  Confirmed = false;
  Updating = false;
  PropertyForm::done(result);
}

void TFstili::closeEvent(QCloseEvent* event) {
  // The window's close button takes the same way as Annulla, through done, and so is also held
  // back while a name is being edited in the list.
  event->ignore();
  done(2);
}

void TFstili::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter) {
    // In these fields Enter applies the value and leaves the dialog open. In others it goes on to
    // the base class, as a dialog's Enter key normally does.
    QWidget* focus = focusWidget();
    if (focus == FontSize || focus == FontColor) return ApplyFontAttributes();
    if (focus == FontName) return FontNameChange();
    if (focus == ELinkSize || focus == LinkColor) return ApplyLinkAttributes();
  }
  PropertyForm::keyPressEvent(event);
}

// --- TFstileRif ------------------------------------------------------------------------------------

TFstileRif::TFstileRif(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFstileRif"));
  setWindowTitle(QStringLiteral("Stile"));
  auto* box = new QVBoxLayout(this);
  // Left empty here; the text has to be set from outside before the dialog is shown.
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  box->addWidget(Label1);
  box->addWidget(new QLabel(QStringLiteral("Si desidera:"), this));
  RadioButton1 = new QRadioButton(QStringLiteral("Modificare lo stile usando come esempio il testo selezionato"), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("Riformattare la selezione usando lo stile"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  box->addWidget(RadioButton1);
  box->addWidget(RadioButton2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  Button1 = new QPushButton(QStringLiteral("&Ok"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("&Annulla"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  box->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TFstileRif::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Set at each show and not in the constructor, so that a dialog used again starts from the first
  // choice and not from the last answer.
  RadioButton1->setChecked(true);
  RadioButton1->setFocus();
}

// The result is 1 to change the style after the selected text and 3 to reformat the selection with
// the style; Annulla gives 2. Escape closes a QDialog with 0, so callers should look for 1 and 3
// and take anything else as cancelled.
void TFstileRif::Button1Click() { done(RadioButton1->isChecked() ? 1 : 3); }

void TFstileRif::Button2Click() { done(2); }
