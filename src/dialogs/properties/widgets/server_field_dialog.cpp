/*
 * Builds and runs the form for a server-side field, with one sheet for each kind of control the
 * server can make from a source file. The Sheets table ties tab positions to stored kinds: the
 * constructor makes a page per entry, FormShow picks the page from the field's record, and
 * BOkClick turns the page in front back into a kind. FormShow runs on the first show, so
 * DynFieldObject must be set before that. EditServerField does it in the right order and hands a
 * newly made object to the caller.
 */
#include "dialogs/properties/widgets/server_field_dialog.h"

#include "dialogs/properties/widgets/dialog_parts.h"
#include "dialogs/properties/widgets/form_field_dialog.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/form_object_values.h"
#include "foundation/widgets/property_rows.h"
#include "foundation/widgets/spin_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

TQoSpinEdit* spin(QWidget* parent, const char* name, int value) {
  return NamedSpin(parent, name, value, 0, 0);  // no upper limit: what is stored is clamped to a byte
}

// The sheets in tab order, with the kind each stores (0: none) and whether
// it has a tab.
struct Sheet {
  // The object name of the page; addSamples builds the names of its sample widgets from it, such
  // as "TSlistaSource" and "TSlistaSample".
  const char* name;
  const char* caption;
  int kind;
  bool tab;
};
// The order is fixed by its users: the constructor fills pages 0 to 4 by number, and
// UnsupportedSheet is taken to be the last entry. A new sheet put in the middle shifts those
// numbers, so the constructor must change with it.
constexpr Sheet Sheets[] = {
    {"TSbox", "Box testo", 2, true},          {"TSlista", "Lista", 6, true},
    {"TScombo", "Combo box", 7, true},         {"TSviva", "Lista viva", 11, true},
    {"TSoutput", "Output libero", 12, true},   {"TScasella", "Casella", 0, false},
    {"TSinvisibile", "Invisibile", 0, false},  {"TSradio", "Bottone radio", 0, false},
    {"TScheck", "Check box", 0, false},        {"TSnonsupp", "Non supportato", 0, false},
};
constexpr int SheetCount = static_cast<int>(sizeof(Sheets) / sizeof(Sheets[0]));
constexpr int UnsupportedSheet = SheetCount - 1;

QLabel* sample(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setEnabled(false);
  return label;
}

// A sample source file and the control the reader makes of it. Both only
// show: a click on the control selects its second item again.
constexpr char SampleSource[] = "Mele,1,\nPere,2,X\nUva,3,";
constexpr char SampleLiveSource[] = "Listino di oggi\nMele,1,\nPere,2,X\nUva,3,";

// The sheet must already have its object name, since both widgets derive theirs from it. The
// control is filled from a fixed list, not parsed from the source text, so a change to the sample
// text needs the same change here.
void addSamples(QWidget* sheet, QFormLayout& form, const char* source, bool combo) {
  auto* text = new QPlainTextEdit(QString::fromLatin1(source), sheet);
  text->setObjectName(sheet->objectName() + QStringLiteral("Source"));
  text->setReadOnly(true);
  text->setMaximumHeight(text->fontMetrics().lineSpacing() * 5);
  QStringList items{QStringLiteral("Mele"), QStringLiteral("Pere"), QStringLiteral("Uva")};
  QWidget* control = nullptr;
  if (combo) {
    auto* box = new QComboBox(sheet);
    box->addItems(items);
    box->setCurrentIndex(1);
    // Qt emits activated only for a choice by the user, so setting the index back here does not
    // call the handler again.
    QObject::connect(box, &QComboBox::activated, box, [box] { box->setCurrentIndex(1); });
    control = box;
  } else {
    auto* list = new QListWidget(sheet);
    list->addItems(items);
    list->setCurrentRow(1);
    // The height of row 0 is known only once the items are in, so this has to follow addItems.
    list->setMaximumHeight(list->sizeHintForRow(0) * 4);
    QObject::connect(list, &QListWidget::itemClicked, list, [list] { list->setCurrentRow(1); });
    control = list;
  }
  control->setObjectName(sheet->objectName() + QStringLiteral("Sample"));
  form.addRow(QStringLiteral("Sorgente:"), text);
  form.addRow(QStringLiteral("Risultato:"), control);
}

} // namespace

// The parameter is moved into host_ first, so the body has to read host_ and not host.
// AddFormSheets comes before the loop because it supplies PageControl1 and WrapperPanel1, which
// are null until then.
TFdin::TFdin(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFdin"), QSize(480, 360), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Inserisci elementi di modulo server side"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  EFile = new QLineEdit(this);
  EFile->setObjectName(QStringLiteral("EFile"));
  EFile->setMaxLength(formrec::ServerFileCapacity);
  Ename = new QLineEdit(QStringLiteral("identificatore"), this);
  Ename->setObjectName(QStringLiteral("Ename"));
  Ename->setMaxLength(79);
  top->addRow(QStringLiteral("Nome del file da leggere sul server:"), EFile);
  top->addRow(QStringLiteral("Identificatore (per script/cgi):"), Ename);
  layout->addLayout(top);
  AddFormSheets(*this, *layout, host_.Document, PageControl2, PageControl1, WrapperPanel1);
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;
  PageControl1->setTabPosition(QTabWidget::South);

  QFormLayout* forms[SheetCount];
  for (int i = 0; i < SheetCount; ++i) {
    auto* s = new QWidget(PageControl1);
    s->setObjectName(QString::fromLatin1(Sheets[i].name));
    forms[i] = new QFormLayout(s);
    PageControl1->addTab(s, QString::fromUtf8(Sheets[i].caption));
    // Entries without a tab get a page too. That keeps a page index equal to its index in Sheets,
    // which SheetKind, ShowSheetOfKind and FormShow rely on.
    ShowSheet(PageControl1, i, Sheets[i].tab);
  }
  QWidget* const box = PageControl1->widget(0);
  Erows = spin(box, "Erows", 20);
  Ecols = spin(box, "Ecols", 40);
  forms[0]->addRow(QStringLiteral("Righe:"), Erows);
  forms[0]->addRow(QStringLiteral("Colonne:"), Ecols);
  QWidget* const list = PageControl1->widget(1);
  ElistRows = spin(list, "ElistRows", 10);
  ElistTotRows = spin(list, "ElistTotRows", 10);
  CBmultiple = new QCheckBox(QStringLiteral("Abilita scelta di più voci in contemporanea"), list);
  CBmultiple->setObjectName(QStringLiteral("CBmultiple"));
  forms[1]->addRow(QStringLiteral("Righe visualizzate:"), ElistRows);
  forms[1]->addRow(QStringLiteral("Righe totali:"), ElistTotRows);
  forms[1]->addRow(CBmultiple);
  forms[1]->addRow(sample(list, QStringLiteral("Esempio di sorgente: una voce per riga (testo, id linea, X=selez.).")));
  addSamples(list, *forms[1], SampleSource, false);
  QWidget* const combo = PageControl1->widget(2);
  EcomboTotRows = spin(combo, "EcomboTotRows", 6);
  forms[2]->addRow(QStringLiteral("Righe totali:"), EcomboTotRows);
  forms[2]->addRow(sample(combo, QStringLiteral("Esempio di sorgente: una voce per riga (testo, id linea, X=selez.).")));
  addSamples(combo, *forms[2], SampleSource, true);
  QWidget* const live = PageControl1->widget(3);
  EnumRemarks = spin(live, "EnumRemarks", 1);
  Espaces = spin(live, "Espaces", 1);
  forms[3]->addRow(QStringLiteral("Righe di commento:"), EnumRemarks);
  forms[3]->addRow(QStringLiteral("Spazio fra righe:"), Espaces);
  addSamples(live, *forms[3], SampleLiveSource, false);
  forms[4]->addRow(sample(PageControl1->widget(4),
                          QStringLiteral("La sorgente selezionata sarà riversata direttamente a video.")));
  forms[UnsupportedSheet]->addRow(sample(PageControl1->widget(UnsupportedSheet),
                                         QStringLiteral("In fase di ridefinizione. Non più supportato qui.")));

  AddOkCancelRow(*this, *layout, BOk, BAnnulla, [this] { BOkClick(); });
}

TFdin::~TFdin() = default;

// Looks up the current page in Sheets: page 2, the combo box, gives 7. With no current page Qt
// reports -1, which the range test turns into 0.
int TFdin::SheetKind() const {
  const int index = PageControl1->currentIndex();
  return index >= 0 && index < SheetCount ? Sheets[index].kind : 0;
}

// Starts from the unsupported sheet and replaces it when a kind matches: 7 ends on index 2, while
// 1 matches nothing and ends on index 9. Kind 0 is kept out of the match because several sheets
// carry it to say that they store none.
void TFdin::ShowSheetOfKind(int kind) {
  int index = UnsupportedSheet;
  for (int i = 0; i < SheetCount; ++i) {
    if (kind != 0 && Sheets[i].kind == kind) index = i;
  }
  PageControl1->setCurrentIndex(index);
}

// Loads the fields on the first show only, so hiding and showing the form again keeps what the
// user typed.
void TFdin::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  if (!shownOnce_) FormShow();
}

// Fills the form from DynFieldObject, or sets it up for a new field. It sets shownOnce_ itself, so
// a direct call before the form is shown also counts as the first load.
void TFdin::FormShow() {
  shownOnce_ = true;
  UpdatingScope updating(*this);
  PageControl2->setCurrentIndex(0);
  const bool editing = DynFieldObject && DynFieldObject->Kind() == TOggettiHel::inputDin;
  // An existing field keeps its kind: the loop at the end then leaves only the page in front
  // enabled. A field of kind 7 stays on page 2, while a new field can move among the five pages
  // that have a tab.
  CanChangeKind = !editing;
  if (editing) {
    setWindowTitle(QStringLiteral("Proprietà elementi di modulo server side"));
    // The texts are decoded with the field's own document, which need not be the one in host_.
    TAEHset* document = DynFieldObject->Document();
    const ObjectRecord& r = std::as_const(*DynFieldObject).Record();
    WrapperPanel1->LoadFromStream(DynFieldObject);
    Ename->setText(DocumentText(document, r.view(formrec::Identifier, formrec::IdentifierCapacity)));
    EFile->setText(DocumentText(document, r.view(formrec::ServerFile, formrec::ServerFileCapacity)));
    const int kind = r.u8(formrec::Kind);
    ShowSheetOfKind(kind);
    // Only the controls of the stored kind are loaded; the others keep the values given in the
    // constructor. Kind 12 and the kinds without a sheet have no values of their own here and fall
    // to default.
    switch (kind) {
      case 2:
        Ecols->SetValue(r.u8(formrec::Columns));
        Erows->SetValue(r.u8(formrec::Rows));
        break;
      case 6:
        ElistRows->SetValue(r.u8(formrec::Size));
        ElistTotRows->SetValue(r.u8(formrec::Rows));
        CBmultiple->setChecked(r.u8(formrec::Multiple) != 0);
        break;
      case 7: EcomboTotRows->SetValue(r.u8(formrec::Rows)); break;
      case 11:
        Espaces->SetValue(r.u8(formrec::RowSpacing));
        EnumRemarks->SetValue(r.u8(formrec::CommentRows));
        break;
      default: break;
    }
  } else {
    setWindowTitle(QStringLiteral("Inserisci elementi di modulo server side"));
    // Kind 6 is the list, so a new field opens on page 1.
    ShowSheetOfKind(6);
  }
  // A sheet no kind opens stays disabled, as it was hidden.
  for (int i = 0; i < PageControl1->count(); ++i)
    PageControl1->setTabEnabled(i, (CanChangeKind && Sheets[i].tab) || i == PageControl1->currentIndex());
}

// Collects the page in front into a FormFieldValue and applies it to the field in one call. With
// neither a field nor a document it returns at once and the form stays open.
void TFdin::BOkClick() {
  TAEHset* document = host_.Document;
  if (!DynFieldObject) {
    if (!document) return;
    Made = std::make_unique<TAEHoggetto>();
    Made->SetKind(TOggettiHel::inputDin);
    Made->SetDocument(document);
    // Made owns the new object and DynFieldObject only points to it, so the code below treats new
    // and existing fields alike.
    DynFieldObject = Made.get();
  }
  if (DynFieldObject->Document()) document = DynFieldObject->Document();
  FormFieldValue field;
  const int kind = SheetKind();
  // On a page that stores no kind, the 0 from SheetKind is not passed on as if it were a kind.
  if (kind != 0) field.Kind = kind;
  switch (kind) {
    case 2:
      field.Columns = Ecols->Value();
      field.Rows = Erows->Value();
      break;
    case 6:
      field.Multiple = CBmultiple->isChecked();
      field.Size = ElistRows->Value();
      break;
    case 7: field.Multiple = false; break;
    case 11:
      field.RowSpacing = Espaces->Value();
      field.CommentRows = EnumRemarks->Value();
      break;
    default: break;
  }
  field.Html = WrapperPanel1->AttrBlockFor(*DynFieldObject);
  // The same capacities are used when FormShow reads these texts back, so the two places must
  // change together.
  field.ServerFile = FormFieldText(document, EFile->text(), formrec::ServerFileCapacity);
  field.Identifier = FormFieldText(document, Ename->text(), formrec::IdentifierCapacity);
  field.AfterMultiple = 0;
  ApplyFormField(*DynFieldObject, field);
  done(1);
}

// Runs the form modally on a field, or on null to make one. The caller's pointer is touched only
// when the result is 1, the value BOkClick passes to done. After an edit of an existing field Made
// is empty, so made comes back null. A new object has to be moved out here, because the dialog
// would delete it at the end of this function.
int EditServerField(PropertyDialogHost host, TAEHoggetto* field, std::unique_ptr<TAEHoggetto>& made,
                    QWidget* parent, const std::function<void(TFdin&)>& run) {
  TFdin dialog(std::move(host), parent);
  dialog.DynFieldObject = field;
  const int result = RunDialog(dialog, run);
  if (result == 1) made = std::move(dialog.Made);
  return result;
}
