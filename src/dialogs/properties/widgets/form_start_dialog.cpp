/*
 * Builds the dialog for a form start, fills it from an existing marker and writes it back on OK.
 * FormShow reads the submission kind from the marker's record, brings the matching sheet forward
 * and fills that sheet's fields alone. BOkClick goes the other way: the sheet in front gives the
 * kind, its fields go into a FormStartValue, and ApplyFormStart puts that into the marker.
 * EditFormStart has to set FormStartObject before the dialog runs, since FormShow and BOkClick
 * choose between editing and making by it.
 */
#include "dialogs/properties/widgets/form_start_dialog.h"

#include "dialogs/properties/widgets/dialog_parts.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/form_object_values.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/text_box/text_box.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// An edit takes what its record field holds: an action (address, recipient
// or comment) of up to 255 characters, as an imported page may bring, comes
// back whole and OK keeps it.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength = formrec::EncTypeCapacity) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(maxLength);
  return e;
}

QWidget* formSheet(QTabWidget* tabs, const char* name, const QString& caption) {
  auto* s = new QWidget(tabs);
  s->setObjectName(QString::fromLatin1(name));
  tabs->addTab(s, caption);
  return s;
}

} // namespace

TFinizioForm::TFinizioForm(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFinizioForm"), QSize(700, 340), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Inserisci marcatore di inizio modulo"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("Un marcatore di inizio modulo è necessario e sufficiente per ogni "
                                            "modulo; su una pagina possono stare più marcatori per più moduli."),
                             this);
  heading->setObjectName(QStringLiteral("Label1"));
  heading->setWordWrap(true);
  layout->addWidget(heading);
  // Sets the two tab controls and the wrapper panel, which are null until here, so the link
  // chooser and the sheets below must come after it.
  AddFormSheets(*this, *layout, host_.Document, PageControl2, PageControl1, WrapperPanel1);
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;

  // The order of these five calls fixes the tab indexes that SheetKinds turns into submission
  // kinds. Moving a sheet without moving its table entry would store another sheet's kind.
  TSmail = formSheet(PageControl1, "TSmail", QStringLiteral("Spediscili per mail"));
  TSpost = formSheet(PageControl1, "TSpost", QStringLiteral("Usa uno script, con \"Post\""));
  TSget = formSheet(PageControl1, "TSget", QStringLiteral("Usa uno script, con \"Get\""));
  TSpagina = formSheet(PageControl1, "TSpagina", QStringLiteral("Chiama una pagina"));
  TSsalva = formSheet(PageControl1, "TSsalva", QStringLiteral("Salva su file"));

  auto* mail = new QFormLayout(TSmail);
  Email = edit(TSmail, "Email", formrec::ActionCapacity);
  mail->addRow(QStringLiteral("Indirizzo e-mail:"), Email);
  const QString program = QStringLiteral("Path e nome del programma (sul server):");
  const QString encType = QStringLiteral("Seleziona codifica ENCTYPE");
  auto* post = new QFormLayout(TSpost);
  Eazione = edit(TSpost, "Eazione", formrec::ActionCapacity);
  CBputEncType = new QCheckBox(encType, TSpost);
  CBputEncType->setObjectName(QStringLiteral("CBputEncType"));
  Eenctype = edit(TSpost, "Eenctype");
  post->addRow(program, Eazione);
  post->addRow(CBputEncType, Eenctype);
  auto* get = new QFormLayout(TSget);
  EazioneG = edit(TSget, "EazioneG", formrec::ActionCapacity);
  CBputEncTypeG = new QCheckBox(encType, TSget);
  CBputEncTypeG->setObjectName(QStringLiteral("CBputEncTypeG"));
  EencTypeG = edit(TSget, "EencTypeG");
  get->addRow(program, EazioneG);
  get->addRow(CBputEncTypeG, EencTypeG);
  auto* page = new QVBoxLayout(TSpagina);
  auto* explanation = new QLabel(QStringLiteral("Un bottone del modulo salta alla pagina impostata nel bottone."),
                                 TSpagina);
  explanation->setWordWrap(true);
  page->addWidget(explanation);
  page->addStretch(1);
  auto* save = new QFormLayout(TSsalva);
  Esave = edit(TSsalva, "Esave", formrec::ActionCapacity);
  save->addRow(QStringLiteral("Commento per l'utente"), Esave);

  AddOkCancelRow(*this, *layout, BOk, BAnnulla, [this] { BOkClick(); });
}

TFinizioForm::~TFinizioForm() = default;

namespace {
// The sheets' submission kinds, in tab order.
constexpr int SheetKinds[] = {4, 2, 1, 3, 5};
} // namespace

// Tab index 2, the "Get" sheet, gives kind 1. With no current tab the index is -1 and the kind
// falls back to 4, the mail sheet.
int TFinizioForm::SheetKind() const {
  const int index = PageControl1->currentIndex();
  return index >= 0 && index < 5 ? SheetKinds[index] : 4;
}

// A kind that is not in the table matches no index and leaves the current sheet in front.
void TFinizioForm::SetSheetKind(int kind) {
  for (int i = 0; i < 5; ++i) {
    if (SheetKinds[i] == kind) PageControl1->setCurrentIndex(i);
  }
}

void TFinizioForm::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  // Filled at the first showing only, so hiding and showing the dialog again keeps what was typed.
  if (!shownOnce_) FormShow();
}

void TFinizioForm::FormShow() {
  shownOnce_ = true;
  UpdatingScope updating(*this);
  PageControl2->setCurrentIndex(0);
  if (!FormStartObject || FormStartObject->Kind() != TOggettiHel::inizioForm) {
    setWindowTitle(QStringLiteral("Inserisci marcatore di inizio modulo"));
    SetSheetKind(4);
    return;
  }
  setWindowTitle(QStringLiteral("Proprietà marcatore di inizio modulo"));
  WrapperPanel1->LoadFromStream(FormStartObject);
  TAEHset* document = FormStartObject->Document();
  const ObjectRecord& r = std::as_const(*FormStartObject).Record();
  const int kind = r.u8(formrec::Kind);
  SetSheetKind(kind);
  const QString action = DocumentText(document, r.view(formrec::Action, formrec::ActionCapacity));
  const QString encType = DocumentText(document, r.view(formrec::EncType, formrec::EncTypeCapacity));
  const bool encOn = r.u8(formrec::EncTypeSwitch) != 0;
  // Only the sheet of the stored kind is filled and the other sheets' edits stay empty. Kind 3 has
  // no field to fill, so it ends in the default case.
  switch (kind) {
    case 1:
      EazioneG->setText(action);
      EencTypeG->setText(encType);
      CBputEncTypeG->setChecked(encOn);
      break;
    case 2:
      Eazione->setText(action);
      Eenctype->setText(encType);
      CBputEncType->setChecked(encOn);
      break;
    case 4: Email->setText(action); break;
    case 5: Esave->setText(action); break;
    default: break;
  }
}

// Without a marker one is made here: Made owns it and FormStartObject only points at it, so the
// rest of the method treats new and edited markers alike. Without a document either, the method
// returns before done and the dialog stays open.
void TFinizioForm::BOkClick() {
  TAEHset* document = host_.Document;
  if (!FormStartObject) {
    if (!document) return;
    Made = std::make_unique<TAEHoggetto>();
    Made->SetKind(TOggettiHel::inizioForm);
    Made->SetDocument(document);
    FormStartObject = Made.get();
  }
  // The marker's own document goes before the host's, because the texts below are converted to
  // bytes for the document that holds the marker.
  if (FormStartObject->Document()) document = FormStartObject->Document();
  FormStartValue start;
  start.Kind = SheetKind();
  const int kind = start.Kind;
  const QLineEdit* action = kind == 1 ? EazioneG : kind == 2 ? Eazione : kind == 4 ? Email : kind == 5 ? Esave : nullptr;
  if (action) start.Action = DocumentBytes(document, action->text(), formrec::ActionCapacity);
  if (kind == 1 || kind == 2) {
    const QLineEdit* encType = kind == 1 ? EencTypeG : Eenctype;
    const QCheckBox* encOn = kind == 1 ? CBputEncTypeG : CBputEncType;
    start.EncType = DocumentBytes(document, encType->text(), formrec::EncTypeCapacity);
    start.EncTypeOn = encOn->isChecked();
  } else if (kind == 3) {
    // Kind 3 sets an empty, switched-off ENCTYPE explicitly, while kinds 4 and 5 leave both
    // members as FormStartValue starts them.
    start.EncType = std::string();
    start.EncTypeOn = false;
  }
  start.Html = WrapperPanel1->AttrBlockFor(*FormStartObject);
  ApplyFormStart(*FormStartObject, start);
  // A marker just made is still to be inserted by the caller, so only an edited one has a view
  // refreshed. The cast gives null, and nothing is refreshed, when the marker has no view of this
  // type.
  if (!Made) {
    if (auto* view = dynamic_cast<TMyyVisual*>(FormStartObject->View())) {
      view->Refresh();
      // No undo step, but the page keeps the change when it is stored.
      if (TAEHbox* box = view->ParentBox()) box->SetModified();
    }
  }
  done(1);
}

int EditFormStart(PropertyDialogHost host, TAEHoggetto* marker, std::unique_ptr<TAEHoggetto>& made, QWidget* parent,
                  const std::function<void(TFinizioForm&)>& run) {
  TFinizioForm dialog(std::move(host), parent);
  dialog.FormStartObject = marker;
  const int result = RunDialog(dialog, run);
  // The new marker passes to the caller on OK only. After an edit Made is null, so this leaves
  // made empty; after a cancel made is not touched.
  if (result == 1) made = std::move(dialog.Made);
  return result;
}
