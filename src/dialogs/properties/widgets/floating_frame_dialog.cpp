/*
 * Builds and runs the dialog that makes or edits a floating frame. The constructor lays out the
 * controls and wires them; FormShow then fills them from Oggetto, or with starting values when
 * there is no frame to edit. From then on previewPage_ carries the chosen page: the page chooser,
 * a link followed in the preview and the back button each change it, and BOkClick stores it. OK
 * gathers the controls into one FloatingFrameValue and applies it to Oggetto, or to a fresh object
 * left in NewObject. HoldingPage must be known by then for the check against a page holding itself
 * to work.
 */
#include "dialogs/properties/widgets/floating_frame_dialog.h"

#include "dialogs/properties/widgets/object_dialog_steps.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/author_bytes.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/form_object_values.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/code_page.h"

#include <QCheckBox>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int NameCapacity = rec::field::NameCapacity;

} // namespace

TFFloat::TFFloat(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFFloat"), QSize(540, 320), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("cornice libera"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1, 1);

  TSparametri = new QWidget;
  TSparametri->setObjectName(QStringLiteral("TSparametri"));
  PageControl1->addTab(TSparametri, QStringLiteral("Parametri:"));
  auto* sheet = new QHBoxLayout(TSparametri);
  auto* fields = new QGridLayout;
  sheet->addLayout(fields);
  int row = 0;
  fields->addWidget(new QLabel(QStringLiteral("Nome:")), row, 0);
  Ename = new QLineEdit(TSparametri);
  Ename->setObjectName(QStringLiteral("Ename"));
  Ename->setMaxLength(NameCapacity);
  fields->addWidget(Ename, row++, 1, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("Dimensioni (X,Y):")), row, 0);
  EditX = NamedSpin(TSparametri, "EditX", 0, 10000);
  EditY = NamedSpin(TSparametri, "EditY", 0, 10000);
  fields->addWidget(EditX, row, 1);
  fields->addWidget(EditY, row++, 2);
  CBpercent = NamedCheckBox(TSparametri, "CBpercent", QStringLiteral("Percentuale"));
  CBscroll = NamedCheckBox(TSparametri, "CBscroll", QStringLiteral("Scrolling"));
  fields->addWidget(CBpercent, row, 1);
  fields->addWidget(CBscroll, row++, 2);
  fields->addWidget(new QLabel(QStringLiteral("Margini:")), row, 0);
  EditMH = NamedSpin(TSparametri, "EditMH", 0, 100);
  EditMW = NamedSpin(TSparametri, "EditMW", 0, 100);
  fields->addWidget(EditMH, row, 1);
  fields->addWidget(EditMW, row++, 2);
  fields->addWidget(new QLabel(QStringLiteral("Colore margine:")), row, 0);
  BBorderCol = new TColorShape(TSparametri);
  BBorderCol->setObjectName(QStringLiteral("BBorderCol"));
  BBorderCol->setMinimumSize(48, 20);
  fields->addWidget(BBorderCol, row++, 1);
  CBuseframeset = NamedCheckBox(TSparametri, "CBuseframeset", QStringLiteral("mostra frames"));
  fields->addWidget(CBuseframeset, row++, 1, 1, 2);
  // After the last row++ the counter stands at 6, the first empty row; giving it the stretch keeps
  // the fields together at the top.
  fields->setRowStretch(row, 1);

  auto* previewSide = new QVBoxLayout;
  sheet->addLayout(previewSide, 1);
  auto* previewButtons = new QHBoxLayout;
  BscegliPag = new QPushButton(QStringLiteral("scegli pagina..."), TSparametri);
  BscegliPag->setObjectName(QStringLiteral("BscegliPag"));
  SpeedButton1 = new QPushButton(QStringLiteral("Indietro"), TSparametri);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  previewButtons->addWidget(BscegliPag);
  previewButtons->addWidget(SpeedButton1);
  previewButtons->addStretch();
  previewSide->addLayout(previewButtons);
  InsiemeCornici1 = new TInsiemeCornici(TSparametri);
  InsiemeCornici1->setObjectName(QStringLiteral("InsiemeCornici1"));
  InsiemeCornici1->NoFocus = true;
  InsiemeCornici1->SetSaveOnExit(false);
  InsiemeCornici1->SetReadOnly(true);
  InsiemeCornici1->SetAutoJump(true);
  InsiemeCornici1->setFocusPolicy(Qt::NoFocus);
  InsiemeCornici1->setMinimumSize(240, 180);
  previewSide->addWidget(InsiemeCornici1, 1);

  TShtml = new QWidget;
  TShtml->setObjectName(QStringLiteral("TShtml"));
  PageControl1->addTab(TShtml, QStringLiteral("Html"));
  auto* html = new QVBoxLayout(TShtml);
  WrapperPanel1 = new TWrapperPanel(TShtml);
  WrapperPanel1->SetPromptText(QStringLiteral(
      "E' possibile inserire parametri HTML che saranno inseriti nel tag <IFRAME>, senza alcun controllo."));
  WrapperPanel1->SetMask(QStringLiteral("*.flo_txt;"));
  WrapperPanel1->Confirm = true;
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;
  WrapperPanel1->SetMainAEHset(host_.Document);
  html->addWidget(WrapperPanel1);

  AddOkCancelRow(this, layout, BOk, BAnnulla);

  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  connect(BscegliPag, &QPushButton::clicked, this, [this] { BscegliPagClick(); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  BBorderCol->OnClick = [this] { BBorderColMouseDown(); };
  // clicked comes from the user and not from setChecked, so FormShow can fill the boxes without
  // running these handlers. That is also why it calls CBuseframesetClick itself.
  connect(CBpercent, &QCheckBox::clicked, this, [this] { CBpercentClick(); });
  connect(CBscroll, &QCheckBox::clicked, this, [this] { CBpercentClick(); });
  connect(CBuseframeset, &QCheckBox::clicked, this, [this] { CBuseframesetClick(); });
  InsiemeCornici1->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { InsiemeCornici1DoLink(target); };
  OnFront = [this] {
    if (Ename->isEnabled() && Ename->isVisible()) Ename->setFocus();
  };
}

TFFloat::~TFFloat() = default;

// Tests the kind of Oggetto but not its subtype, so the caller must pass a floating frame. An
// object of another kind is treated like none: the controls get the starting values.
void TFFloat::FormShow() {
  PageControl1->setCurrentWidget(TSparametri);
  InsiemeCornici1->SetLinkedAEHset(host_.Document);
  const int codePage = host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage;
  if (Oggetto && Oggetto->Kind() == TOggettiHel::inputStat) {
    setWindowTitle(QStringLiteral("Proprietà cornice indipendente"));
    const FloatingFrameValue frame = ReadFloatingFrame(*Oggetto);
    Ename->setText(platform::toUnicode(frame.Name, codePage));
    CBpercent->setChecked(frame.Percent);
    CBuseframeset->setChecked(frame.ShowNested);
    EditX->SetValue(frame.Width);
    EditY->SetValue(frame.Height);
    EditMH->SetValue(frame.MarginHeight);
    EditMW->SetValue(frame.MarginWidth);
    CBscroll->setChecked(frame.Scrolling);
    SetMarginColor(frame.MarginColor);
    // An index set by the caller wins; the page is looked up from the frame only while HoldingPage
    // is still negative.
    if (HoldingPage < 0) HoldingPage = HoldingPageOf(Oggetto);
    WrapperPanel1->LoadFromStream(Oggetto);
    CBuseframesetClick();
    ShowPreviewPage(frame.Page);
  } else {
    setWindowTitle(QStringLiteral("Inserisci cornice indipendente"));
    CBpercent->setChecked(true);
    CBuseframeset->setChecked(false);
    EditX->SetValue(100);
    EditY->SetValue(100);
    EditMH->SetValue(2);
    EditMW->SetValue(2);
    SetMarginColor(0xFFFFFF);
    CBuseframesetClick();
    // A new frame starts on another page than the one that will hold it.
    const bool secondExists = host_.Document && aeh::ObjectAt(*host_.Document, 0, 1) && !aeh::ObjectAt(*host_.Document, 0, 1)->IsDeleted();
    // With HoldingPage 0 and an undeleted object 1 the preview starts on 1; with HoldingPage 3 or
    // -1 it starts on 0. With HoldingPage 0 and no second object it also starts on 0, and OK
    // refuses until another page is chosen.
    ShowPreviewPage(HoldingPage == 0 && secondExists ? 1 : 0);
  }
}

// Remembers the number before looking the page up. When the reference leads to no undeleted page
// the preview stays as it is, but OK still writes the number back, so editing a frame does not
// silently change its target.
void TFFloat::ShowPreviewPage(int page) {
  previewPage_ = page;
  const TAEHoggetto* object = host_.Document ? aeh::ObjectByRef(*host_.Document, page) : nullptr;
  if (object && object->Kind() == TOggettiHel::testoHtml && !object->IsDeleted())
    InsiemeCornici1->SetMainPageNumber(page);
}

std::uint32_t TFFloat::MarginColor() const { return BBorderCol->ColorValue(); }

// Keeps the three colour bytes and clears the top one: 0x01FFFFFF becomes 0xFFFFFF.
void TFFloat::SetMarginColor(std::uint32_t color) { BBorderCol->SetColorValue(color & 0xFFFFFF); }

// The chooser starts from the current page only when an existing frame is edited; a new frame
// gives it no initial object. A cancelled choice leaves the preview and previewPage_ alone.
void TFFloat::BscegliPagClick() {
  LinkTargetRequest request;
  request.Mode = ChooserMode::PropertyPage;
  if (Oggetto && host_.Document) request.InitialObject = aeh::ObjectByRef(*host_.Document, previewPage_);
  const LinkTargetChoice choice = ChooseTargetWith(host_, request, this);
  if (choice.Ok && choice.Chosen) ShowPreviewPage(choice.Chosen->GetRef());
}

// Following a link in the preview is a way of choosing: the page reached becomes the one OK
// stores. Targets that are not pages are ignored.
void TFFloat::InsiemeCornici1DoLink(TAEHoggetto* target) {
  if (target && target->Kind() == TOggettiHel::testoHtml) ShowPreviewPage(target->GetRef());
}

// previewPage_ takes the number returned here, so OK stores the page gone back to; a negative
// result keeps the current one.
void TFFloat::SpeedButton1Click() {
  const int page = InsiemeCornici1->ShowLastVisited();
  if (page >= 0) previewPage_ = page;
}

void TFFloat::BBorderColMouseDown() {
  std::uint32_t color = MarginColor();
  if (PickColorWith(host_, color, this)) SetMarginColor(color);
}

// Caps the size when percent is switched on: 640 by 50 becomes 100 by 50. Nothing is converted,
// and switching percent off leaves the numbers as they stand.
void TFFloat::CBpercentClick() {
  if (!CBpercent->isChecked()) return;
  for (TQoSpinEdit* edit : {EditX, EditY})
    if (edit->Value() > 100) edit->SetValue(100);
}

void TFFloat::CBuseframesetClick() { InsiemeCornici1->SetShowNested(CBuseframeset->isChecked()); }

// With HoldingPage at -1 the self-containment check is skipped. For a new frame the object stays
// in NewObject, from where the caller takes it after the dialog has closed.
void TFFloat::BOkClick() {
  // The page check comes before anything changes: a refused OK leaves the
  // object as it was.
  if (HoldingPage >= 0 && previewPage_ == HoldingPage) {
    MsgWarning(QStringLiteral("Non è possibile inserire la pagina in sé stessa."));
    return;
  }
  TAEHoggetto* object = Oggetto;
  if (!object) {
    NewObject = NewDialogObject(host_.Document, TOggettiHel::inputStat);
    object = NewObject.get();
  }
  const int codePage = host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage;
  FloatingFrameValue frame;
  // Encoded with the same code page FormShow used to decode the name, so an untouched name goes
  // back in the encoding it came from.
  frame.Name = AuthorBytes(host_.Document, Ename->text(), codePage);
  frame.Width = EditX->Value();
  frame.Height = EditY->Value();
  frame.Percent = CBpercent->isChecked();
  frame.Scrolling = CBscroll->isChecked();
  frame.ShowNested = CBuseframeset->isChecked();
  // The margins are limited again on the way out, so the value handed on lies in 0 to 100 whatever
  // the edits return; 250 would become 100.
  frame.MarginHeight = std::clamp(EditMH->Value(), 0, 100);
  frame.MarginWidth = std::clamp(EditMW->Value(), 0, 100);
  frame.MarginColor = MarginColor();
  frame.Page = previewPage_;
  if (HoldingPage >= 0) frame.HoldingPage = HoldingPage;
  // The panel needs the object the parameters belong to, which is why a new frame is created
  // before its values are gathered.
  frame.Html = WrapperPanel1->AttrBlockFor(*object);
  ApplyFloatingFrame(*object, frame);
  accept();
}

void TFFloat::BAnnullaClick() { reject(); }

// Plain F1 is consumed only when the host supplies a help handler; otherwise, and with a modifier
// held, the key goes to the base form.
void TFFloat::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && host_.ShowHelp) {
    host_.ShowHelp(this);
    return;
  }
  PropertyForm::keyPressEvent(event);
}
