/*
 * Builds and runs the dialog for a form button: its type and texts, an optional picture with its
 * shown size, and an optional page to change to. FormShow copies the button's record into the
 * controls, ButtonImage, ImageSizes and TargetPage; the handlers change those, and BOkClick writes
 * them back through one FormButtonValue. Handlers that could be set off by the dialog's own
 * changes test Updating, which UpdatingScope holds while controls are filled. A new button stays
 * in Made, and EditFormButton passes it to the caller only after OK. A newly made picture is
 * likewise registered only at OK.
 */
#include "dialogs/properties/widgets/form_button_dialog.h"

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "dialogs/properties/widgets/dialog_parts.h"
#include "dialogs/properties/widgets/form_field_dialog.h"
#include "dialogs/properties/widgets/object_dialog_steps.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/form_object_values.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/property_rows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace {

constexpr int SizeMaximum = 10000;
constexpr int HighestPageReference = 0xFFFFFF;
// The button's subtype by the type chosen: send, reset (clear is no longer
// offered; a clear button keeps its type while none is chosen).
constexpr int SubtypeOfType[] = {1, 3};

int typeOfSubtype(int subtype) {
  switch (subtype) {
    case 3: return 1;
    case 4: return 2;  // no such item: none is shown selected
    default: return 0;
  }
}

} // namespace

// Begins with the quote that closes the caption opened by ButtonPluginParameters, so the caption
// must come directly before it.
const char* const DefaultButtonPluginTail =
    "\" /Ifont=\"Arial\" /Isize=10 /Icolor=#000000 /Ibg=#FFFFFF /Ib=0 /Ii=0 ";

// Whole-number division drops the remainder: 150 of 200 pixels gives 75, but 33 of 200 gives 16. A
// picture with no size of its own counts as 100, which also avoids dividing by zero.
int PixelsToPercent(int pixels, int own) { return own == 0 ? 100 : pixels * 100 / own; }

// The inverse, rounded down as well, so a round trip can lose pixels: 33 of 200 becomes 16
// percent, and 16 percent of 200 is 32.
int PercentToPixels(int percent, int own) { return percent * own / 100; }

// Quotes inside the caption are doubled to keep them apart from the closing one. The caption a"b
// gives /Icaption="a""b followed by the tail, which has to supply the closing quote.
QString ButtonPluginParameters(const QString& parameters, const QString& caption, const QString& tail) {
  QString quoted = caption;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return parameters + QStringLiteral(" /Icaption=\"") + quoted + tail;
}

TFbottoni::TFbottoni(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFbottoni"), QSize(572, 376), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Pulsanti di modulo"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = AddTabs(layout, this, "PageControl1");

  // --- the button ----------------------------------------------------------------------------
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, QStringLiteral("Proprietà pulsante (per modulo/form)"));
  auto* sheet = new QHBoxLayout(TabSheet1);
  auto* left = new QVBoxLayout;
  sheet->addLayout(left, 1);
  // The order of the items is the index into SubtypeOfType: item 0 stores subtype 1, item 1 stores
  // subtype 3. Reordering them means changing that table and typeOfSubtype too.
  RGtipo = new TRadioGroup(QStringLiteral("Tipo di pulsante"),
                           {QStringLiteral("Immissione dati "), QStringLiteral("Reset dati")}, TabSheet1);
  RGtipo->setObjectName(QStringLiteral("RGtipo"));
  left->addWidget(RGtipo);
  auto* texts = new QGridLayout;
  texts->addWidget(new QLabel(QStringLiteral("Testo del pulsante:"), TabSheet1), 0, 0);
  Ecaption = new QLineEdit(TabSheet1);
  Ecaption->setObjectName(QStringLiteral("Ecaption"));
  Ecaption->setMaxLength(rec::field::ButtonTextCapacity);
  Ecaption->setToolTip(QStringLiteral("Testo del pulsante/bottone"));
  texts->addWidget(Ecaption, 0, 1);
  texts->addWidget(new QLabel(QStringLiteral("Identificatore (opzionale) :"), TabSheet1), 1, 0);
  Ename = new QLineEdit(TabSheet1);
  Ename->setObjectName(QStringLiteral("Ename"));
  Ename->setMaxLength(rec::field::ButtonTextCapacity);
  texts->addWidget(Ename, 1, 1);
  left->addLayout(texts);
  Label4 = new QLabel(QStringLiteral("Nota: un normale pulsante (non di modulo) si inserisce come immagine "
                                     "(Inserisci > Immagine) e riceve il suo collegamento con il tasto destro "
                                     "del mouse."),
                      TabSheet1);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setWordWrap(true);
  Label4->setEnabled(false);
  left->addWidget(Label4);
  left->addStretch();

  auto* right = new QVBoxLayout;
  sheet->addLayout(right);
  auto* imageButtons = new QHBoxLayout;
  BScegliImg = new QPushButton(QStringLiteral("scegli immagine..."), TabSheet1);
  BScegliImg->setObjectName(QStringLiteral("BScegliImg"));
  BNoImg = new QPushButton(QStringLiteral("Nessuna"), TabSheet1);
  BNoImg->setObjectName(QStringLiteral("BNoImg"));
  BNoImg->setToolTip(QStringLiteral("Nessuna immagine"));
  BPluginText = new QPushButton(QStringLiteral("(plugin)"), TabSheet1);
  BPluginText->setObjectName(QStringLiteral("BPluginText"));
  BPluginText->setToolTip(QStringLiteral("Plugin"));
  // Stays disabled until SetPluginMenu brings a menu.
  BPluginText->setEnabled(false);
  imageButtons->addWidget(BScegliImg);
  imageButtons->addWidget(BNoImg);
  imageButtons->addWidget(BPluginText);
  right->addLayout(imageButtons);
  auto* sizes = new QHBoxLayout;
  sizes->addWidget(new QLabel(QStringLiteral("Dimensioni immagine:"), TabSheet1));
  // The same two edits hold pixels or percentages, depending on CBpercent, so one range serves
  // both.
  EditX = NamedSpin(TabSheet1, "EditX", 100, 1, SizeMaximum);
  EditY = NamedSpin(TabSheet1, "EditY", 100, 1, SizeMaximum);
  CBpercent = NamedCheckBox(TabSheet1, "CBpercent", QStringLiteral("Percentuale"));
  sizes->addWidget(EditX);
  sizes->addWidget(EditY);
  sizes->addWidget(CBpercent);
  right->addLayout(sizes);
  DisplayImg = NamedDisplay(TabSheet1, "DisplayImg", QSize(240, 150));
  DisplayImg->setAlignment(Qt::AlignCenter);
  DisplayImg->setFrameShape(QFrame::StyledPanel);
  right->addWidget(DisplayImg, 1);

  // --- the page it changes to ----------------------------------------------------------------
  TSavanzate = new QWidget;
  TSavanzate->setObjectName(QStringLiteral("TSavanzate"));
  PageControl1->addTab(TSavanzate, QStringLiteral("Avanzate"));
  auto* advanced = new QHBoxLayout(TSavanzate);
  // The choices keep their width when the preview is hidden.
  auto* usePanel = new QWidget(TSavanzate);
  usePanel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  auto* use = new QVBoxLayout(usePanel);
  use->setContentsMargins(0, 0, 0, 0);
  advanced->addWidget(usePanel, 0, Qt::AlignLeft | Qt::AlignTop);
  // changesPage() tests for item 1, so the order of these two items matters.
  RGesteso = new TRadioGroup(QStringLiteral("Uso del pulsante/bottone"),
                             {QStringLiteral("invio dati modulo"), QStringLiteral("cambia pagina")}, usePanel);
  RGesteso->setObjectName(QStringLiteral("RGesteso"));
  use->addWidget(RGesteso);
  BscegliPag = new QPushButton(QStringLiteral("scegli pagina..."), usePanel);
  BscegliPag->setObjectName(QStringLiteral("BscegliPag"));
  SpeedButton1 = new QPushButton(QStringLiteral("Indietro"), usePanel);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setToolTip(QStringLiteral("Indietro"));
  use->addWidget(BscegliPag);
  use->addWidget(SpeedButton1);
  use->addStretch();
  InsiemeCornici1 = new TInsiemeCornici(TSavanzate);
  InsiemeCornici1->setObjectName(QStringLiteral("InsiemeCornici1"));
  InsiemeCornici1->NoFocus = true;
  InsiemeCornici1->SetSaveOnExit(false);
  InsiemeCornici1->SetReadOnly(true);
  InsiemeCornici1->setFocusPolicy(Qt::NoFocus);
  InsiemeCornici1->setMinimumSize(280, 200);
  advanced->addWidget(InsiemeCornici1, 1);

  // --- the tag's own parameters --------------------------------------------------------------
  TShtml = new QWidget;
  TShtml->setObjectName(QStringLiteral("TShtml"));
  PageControl1->addTab(TShtml, QStringLiteral("Html"));
  auto* html = new QVBoxLayout(TShtml);
  WrapperPanel1 = new TWrapperPanel(TShtml);
  WrapperPanel1->SetPromptText(QStringLiteral(
      "E' possibile inserire parametri HTML che saranno inseriti nel tag <INPUT>, senza alcun controllo."));
  WrapperPanel1->SetMask(QStringLiteral("*.btn_txt;"));
  WrapperPanel1->DirApp = true;
  WrapperPanel1->Confirm = true;
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;
  WrapperPanel1->SetMainAEHset(host_.Document);
  html->addWidget(WrapperPanel1);

  AddOkCancelRow(this, layout, BOk, BAnnulla);

  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  connect(BScegliImg, &QPushButton::clicked, this, [this] { BScegliImgClick(); });
  connect(BNoImg, &QPushButton::clicked, this, [this] { BNoImgClick(); });
  connect(BscegliPag, &QPushButton::clicked, this, [this] { BscegliPagClick(); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  // toggled also fires when code calls setChecked. ShowSizes therefore sets Updating first, or
  // CBpercentClick would convert numbers that are already in the right unit.
  connect(CBpercent, &QCheckBox::toggled, this, [this] { CBpercentClick(); });
  // idClicked follows a click by the user, not a button checked from code, so filling the dialog
  // does not open the page chooser.
  connect(RGesteso->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, this, [this] { RGestesoClick(); });
  // textEdited reports typing only; the setText calls in EnameChange and setPageTarget do not come
  // back here.
  connect(Ename, &QLineEdit::textEdited, this, [this] { EnameChange(); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  InsiemeCornici1->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { InsiemeCornici1DoLink(target); };
  OnFront = [this] {
    if (RGtipo->isVisible()) RGtipo->setFocus();
  };
}

TFbottoni::~TFbottoni() {
  // The main window's plug-in menu goes back to its own button.
  if (pluginMenu_) BPluginText->setMenu(nullptr);
  // The child widgets are deleted by the base class, after this class's own members are gone. A
  // signal sent on the way would otherwise run a handler that uses those members.
  DisconnectControls(this);
}

// The button shows the menu without owning it, so the caller keeps it alive while the dialog uses
// it. Passing null takes the menu away and disables the button.
void TFbottoni::SetPluginMenu(QMenu* menu) {
  pluginMenu_ = menu;
  BPluginText->setMenu(menu);
  BPluginText->setEnabled(menu != nullptr);
}

// Fills the dialog on its first showing only. RunDialog may already have called FormShow for a run
// function; showing the window after that must not overwrite what was changed since.
void TFbottoni::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  if (!shownOnce_) FormShow();
}

void TFbottoni::FormShow() {
  shownOnce_ = true;
  UpdatingScope busy(*this);
  PageControl1->setCurrentIndex(0);
  InsiemeCornici1->SetLinkedAEHset(host_.Document);
  // A PageInstance set by the caller is kept; the host's current one is only the fallback.
  // TargetReference depends on it.
  if (!PageInstance && host_.Links.CurrentPageInstance) PageInstance = host_.Links.CurrentPageInstance();
  // The button's own document comes before the host's, because its texts and its target reference
  // belong to that document.
  TAEHset* document = Button && Button->Document() ? Button->Document() : host_.Document;
  if (Button) {
    setWindowTitle(QStringLiteral("Proprietà pulsante di modulo"));
    WrapperPanel1->LoadFromStream(Button);
    const ObjectRecord& r = std::as_const(*Button).Record();
    const int type = typeOfSubtype(r.u8(rec::Subtype));
    if (type < 2)
      RGtipo->SetItemIndex(type);
    else
      RGtipo->ClearSelection();
    Ecaption->setText(DocumentText(document, r.view(rec::field::ButtonCaption, rec::field::ButtonTextCapacity)));
    const ObjectRef page = r.i32(rec::field::ButtonTarget);
    TargetPage = nullptr;
    if (page >= 0) {
      TAEHtesto* holder = Button->PageInstance();
      // The stored reference is resolved through the page instance holding the button when there
      // is one, otherwise through the document. TargetPage stays null when neither finds it.
      TargetPage = holder ? holder->ObjectByRef(page) : document ? aeh::ObjectByRef(*document, page) : nullptr;
    }
    RGesteso->SetItemIndex(page < 0 ? 0 : 1);
    Ename->setText(DocumentText(document, r.view(rec::field::Name, rec::field::ButtonTextCapacity)));
    // -1 stands for no picture; ImageSizes then keeps the values it had.
    if (r.i32(rec::field::ButtonPicture) != -1) {
      // The picture already belongs to the document, so it is borrowed and not owned by the
      // dialog.
      if (TAEHoggetto* image = Button->AuxObject()) ButtonImage.SetBorrowed(image);
      ImageSizes.OwnWidth = r.i16(rec::field::ButtonOwnWidth);
      ImageSizes.OwnHeight = r.i16(rec::field::ButtonOwnHeight);
      ImageSizes.ShownWidth = r.i16(rec::field::ButtonShownWidth);
      ImageSizes.ShownHeight = r.i16(rec::field::ButtonShownHeight);
      ImageSizes.Percent = r.u8(rec::field::ButtonPercent) == 1;
      ShowSizes(ImageSizes);
    }
    ShowImage();
    ShowPage(page);
  } else {
    setWindowTitle(QStringLiteral("Inserisci pulsante di modulo"));
    if (!DefaultCaption.isEmpty()) Ecaption->setText(DefaultCaption);
    RGesteso->SetItemIndex(0);
    RGtipo->SetItemIndex(0);
    ShowImage();
    ShowPage(-1);
  }
  // RGestesoClick does not run while the dialog is being filled, so the page buttons are matched
  // to the chosen use here.
  const bool changes = changesPage();
  BscegliPag->setEnabled(changes);
  SpeedButton1->setEnabled(changes);
  BscegliPag->setVisible(changes);
  SpeedButton1->setVisible(changes);
}

bool TFbottoni::changesPage() const { return RGesteso->ItemIndex() == 1; }

// Gives -1 without a target. With a PageInstance the number is what IsContainedIn returns for it,
// otherwise the page's own reference. The "pagid" names are built from this number.
int TFbottoni::TargetReference() const {
  if (!TargetPage) return -1;
  return PageInstance ? TargetPage->IsContainedIn(PageInstance) : TargetPage->GetRef();
}

// --- the picture ----------------------------------------------------------------------------------

void TFbottoni::ShowImage() {
  const QPixmap picture = PreviewOf(ButtonImage.get(), DisplayImg->size());
  DisplayImg->setPixmap(picture);
  // Without a picture there is nothing to size, so the three size controls are disabled.
  const bool has = static_cast<bool>(ButtonImage);
  CBpercent->setEnabled(has);
  EditX->setEnabled(has);
  EditY->setEnabled(has);
}

// Puts stored pixel sizes into the edits in the unit asked for. A picture 200 wide and shown at
// 150 appears as 75 in percent and as 150 in pixels.
void TFbottoni::ShowSizes(const ButtonImageSizes& sizes) {
  UpdatingScope busy(*this);
  CBpercent->setChecked(sizes.Percent);
  if (sizes.Percent) {
    EditX->SetValue(PixelsToPercent(sizes.ShownWidth, sizes.OwnWidth));
    EditY->SetValue(PixelsToPercent(sizes.ShownHeight, sizes.OwnHeight));
  } else {
    EditX->SetValue(sizes.ShownWidth);
    EditY->SetValue(sizes.ShownHeight);
  }
}

// The reverse of ShowSizes: ImageSizes ends up holding pixels whichever unit the edits show. The
// picture's own size is read first because percentages are taken of it: 50 percent of 240 gives
// 120.
ButtonImageSizes TFbottoni::GetSizes() {
  ImageSizes.Percent = CBpercent->isChecked();
  if (ButtonImage) {
    const ObjectRecord& image = std::as_const(*ButtonImage.get()).Record();
    ImageSizes.OwnWidth = image.i16(rec::picture::Width);
    ImageSizes.OwnHeight = image.i16(rec::picture::Height);
  }
  if (ImageSizes.Percent) {
    ImageSizes.ShownWidth = PercentToPixels(EditX->Value(), ImageSizes.OwnWidth);
    ImageSizes.ShownHeight = PercentToPixels(EditY->Value(), ImageSizes.OwnHeight);
  } else {
    ImageSizes.ShownWidth = EditX->Value();
    ImageSizes.ShownHeight = EditY->Value();
  }
  return ImageSizes;
}

// Converts the numbers in place when the unit changes, so the picture keeps its size apart from
// rounding. With an own width of 200, 150 turns into 75 and back into 150. The shown sizes in
// ImageSizes are brought up to date later, by GetSizes.
void TFbottoni::CBpercentClick() {
  if (Updating) return;
  UpdatingScope busy(*this);
  const int ownWidth = ImageSizes.OwnWidth, ownHeight = ImageSizes.OwnHeight;
  if (CBpercent->isChecked()) {
    EditX->SetValue(PixelsToPercent(EditX->Value(), ownWidth));
    EditY->SetValue(PixelsToPercent(EditY->Value(), ownHeight));
  } else {
    EditX->SetValue(PercentToPixels(EditX->Value(), ownWidth));
    EditY->SetValue(PercentToPixels(EditY->Value(), ownHeight));
  }
}

// Needs a picture in ButtonImage, which both TakeImage overloads set just before. A newly taken
// picture starts at its own size in pixels, whatever unit was chosen before.
void TFbottoni::sizesFromImage() {
  const ObjectRecord& image = std::as_const(*ButtonImage.get()).Record();
  ImageSizes.OwnWidth = ImageSizes.ShownWidth = image.i16(rec::picture::Width);
  ImageSizes.OwnHeight = ImageSizes.ShownHeight = image.i16(rec::picture::Height);
  ImageSizes.Percent = false;
  ShowSizes(ImageSizes);
  ShowImage();
}

// Takes a picture the document already holds, without owning it; null leaves the current picture
// in place.
void TFbottoni::TakeImage(TAEHoggetto* registered) {
  if (!registered) return;
  ButtonImage.SetBorrowed(registered);
  sizesFromImage();
}

// Takes over a picture not yet in the document. The dialog owns it until BOkClick registers it;
// null changes nothing.
void TFbottoni::TakeImage(std::unique_ptr<TAEHoggetto> fresh) {
  if (!fresh) return;
  ButtonImage.SetOwned(std::move(fresh));
  sizesFromImage();
}

void TFbottoni::BScegliImgClick() {
  ImageRequest request;
  request.Mode = 0;
  // A picture not yet registered is not offered as the preselection.
  if (ButtonImage.IsRegistered()) request.Preselected = ButtonImage.get();
  ImageChoice choice = ChooseImageWith(host_, request, this);
  if (!choice.Ok || !choice.Chosen) return;
  // Fresh carries the ownership of a newly made picture and has to be moved on; without it, Chosen
  // is taken as a registered one.
  if (choice.Fresh)
    TakeImage(std::move(choice.Fresh));
  else
    TakeImage(choice.Chosen);
}

// Leaves ImageSizes alone: without a picture BOkClick does not read the sizes.
void TFbottoni::BNoImgClick() {
  ButtonImage.Reset();
  ShowImage();
}

void TFbottoni::RunImagePlugin(int tag) {
  // TextPlugins holds pairs, the program at 2 * tag and its parameters right after it. Four
  // entries allow tags 0 and 1; tag 2 would need entry 5 and is ignored, as is a pair without its
  // second half.
  if (tag < 0 || 2 * tag + 1 >= TextPlugins.size()) return;
  const QString program = TextPlugins.at(2 * tag);
  const QString parameters = ButtonPluginParameters(TextPlugins.at(2 * tag + 1), Ecaption->text(), PluginTail);
  // A program whose file name is "debug" is not started; the command line it would get is shown
  // instead.
  if (QFileInfo(program).fileName().compare(QStringLiteral("debug"), Qt::CaseInsensitive) == 0) {
    MsgInfo(program + QStringLiteral(" | ") + parameters);
    return;
  }
  // The external-program window runs the plug-in; the picture it makes
  // stays unregistered until the button takes it. The caption goes as an
  // argument of its own: split with the rest, its quotes would join or
  // break the switches that follow it.
  TFeditImg window(host_.Document, this);
  window.Mode = 2;
  window.Program = program;
  window.Parameters = TextPlugins.at(2 * tag + 1);
  // The tail's leading quote closed a caption that is now a separate argument, so it is dropped
  // before splitting. splitCommand then strips the remaining quotes: /Ifont="Arial" becomes
  // /Ifont=Arial.
  window.Switches = QStringList{QStringLiteral("/Icaption=") + Ecaption->text()} +
                    QProcess::splitCommand(PluginTail.startsWith(QLatin1Char('"')) ? PluginTail.mid(1) : PluginTail);
  window.ForFormButton = true;
  window.OnHelp = host_.ShowHelp;
  if (window.exec() != 1) return;
  if (window.FreshResultImage)
    TakeImage(std::move(window.FreshResultImage));
  else if (window.ResultImage)
    TakeImage(window.ResultImage);
}

// --- the page it changes to --------------------------------------------------------------------

void TFbottoni::ShowPage(int reference) {
  // References outside 0 to HighestPageReference are not looked up; they hide the preview, and
  // callers pass -1 for exactly that.
  const bool shown = reference >= 0 && reference <= HighestPageReference;
  TAEHoggetto* page = shown && host_.Document ? aeh::ObjectByRef(*host_.Document, reference) : nullptr;
  if (page && page->Kind() == TOggettiHel::testoHtml && !page->IsDeleted()) {
    InsiemeCornici1->SetMainPageNumber(reference);
    InsiemeCornici1->setVisible(true);
    return;
  }
  InsiemeCornici1->SetMainPageNumber(-1);
  InsiemeCornici1->setVisible(false);
}

// TargetPage is set first because TargetReference reads it for the name: reference 12 makes the
// name "pagid12". The page must not be null.
void TFbottoni::setPageTarget(TAEHoggetto* page) {
  TargetPage = page;
  Ename->setText(QStringLiteral("pagid") + QString::number(TargetReference()));
  ShowPage(page->GetRef());
}

// Choosing the page change opens the chooser at once. Going back to sending data hides the preview
// but keeps TargetPage, so a later return shows the same page again; BOkClick ignores it
// meanwhile.
void TFbottoni::RGestesoClick() {
  if (Updating) return;
  const bool changes = changesPage();
  BscegliPag->setEnabled(changes);
  SpeedButton1->setEnabled(changes);
  BscegliPag->setVisible(changes);
  SpeedButton1->setVisible(changes);
  if (changes) {
    ShowPage(TargetPage ? TargetPage->GetRef() : -1);
    BscegliPagClick();
  } else {
    ShowPage(-1);
  }
}

void TFbottoni::BscegliPagClick() {
  LinkTargetRequest request;
  request.Mode = ChooserMode::PropertyPage;
  request.InitialObject = TargetPage;
  setCursor(Qt::WaitCursor);
  const LinkTargetChoice choice = ChooseTargetWith(host_, request, this);
  unsetCursor();
  // A cancelled choice, or a target that is not a page, keeps the previous TargetPage and name.
  if (choice.Ok && choice.Chosen && choice.Chosen->Kind() == TOggettiHel::testoHtml) setPageTarget(choice.Chosen);
}

void TFbottoni::InsiemeCornici1DoLink(TAEHoggetto* target) {
  if (target && target->Kind() == TOggettiHel::testoHtml) setPageTarget(target);
}

// While the button leads to a page its name is fixed by that page: an edit to "pagid12" is undone
// as it is typed. Without a target the name is free.
void TFbottoni::EnameChange() {
  if (Updating || !changesPage() || !TargetPage) return;
  const QString fixed = QStringLiteral("pagid") + QString::number(TargetReference());
  if (Ename->text() != fixed) Ename->setText(fixed);
}

void TFbottoni::SpeedButton1Click() { InsiemeCornici1->ShowLastVisited(); }

// Brings the preview in line with TargetPage whenever the advanced sheet comes up, or hides it
// when no page change is chosen.
void TFbottoni::PageControl1Change() {
  if (PageControl1->currentWidget() != TSavanzate) return;
  ShowPage(changesPage() && TargetPage ? TargetPage->GetRef() : -1);
}

// --- OK and Cancel ------------------------------------------------------------------------------

void TFbottoni::BOkClick() {
  TAEHset* document = host_.Document;
  // Without a document a new button cannot be made, and the dialog stays open. Made owns the new
  // object while Button only points to it, so the steps below serve both cases.
  if (!Button) {
    if (!document) return;
    Made = NewDialogObject(document, TOggettiHel::bottoneCGI);
    Button = Made.get();
  }
  if (Button->Document()) document = Button->Document();
  FormButtonValue button;
  // With no type selected, as for a subtype 4 button, Kind keeps its initial value when an
  // existing button is edited; a new button gets 1.
  const int type = RGtipo->ItemIndex();
  if (type >= 0 && type < static_cast<int>(std::size(SubtypeOfType)))
    button.Kind = SubtypeOfType[type];
  else if (Made)
    button.Kind = 1;
  button.Caption = FormFieldText(document, Ecaption->text(), rec::field::ButtonTextCapacity);
  button.Name = FormFieldText(document, Ename->text(), rec::field::ButtonTextCapacity);
  button.Html = WrapperPanel1->AttrBlockFor(*Button);
  // The page's LocalRef is stored when it has one; -1 there means none, and the general reference
  // is used. A page change without a chosen page leaves Target at its initial value.
  if (changesPage() && TargetPage)
    button.Target = TargetPage->LocalRef() != -1 ? TargetPage->LocalRef() : TargetPage->GetRef();
  if (ButtonImage) {
    const ButtonImageSizes sizes = GetSizes();
    // A fresh picture enters the document only now, so cancelling leaves none behind. If
    // registering gives no object, the button is stored with picture -1.
    TAEHoggetto* image = ButtonImage.IsRegistered() ? ButtonImage.get() : ButtonImage.Register();
    button.Picture = image ? image->GetRef() : -1;
    button.OwnWidth = sizes.OwnWidth;
    button.OwnHeight = sizes.OwnHeight;
    button.ShownWidth = sizes.ShownWidth;
    button.ShownHeight = sizes.ShownHeight;
    button.Percent = sizes.Percent;
  }
  ApplyFormButton(*Button, button);
  // Result 1 is what EditFormButton takes as confirmation.
  done(1);
}

void TFbottoni::BAnnullaClick() { done(2); }

void TFbottoni::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && host_.ShowHelp) {
    host_.ShowHelp(this);
    return;
  }
  PropertyForm::keyPressEvent(event);
}

// prepare runs before the other settings, so Button and DefaultCaption set there are overwritten,
// and PluginTail too unless pluginTail is empty. On result 1 made receives the new button, or null
// when an existing one was edited; on another result it is untouched and a button already made
// goes with the dialog.
int EditFormButton(PropertyDialogHost host, TAEHoggetto* button, const QString& defaultCaption,
                   const QString& pluginTail, std::unique_ptr<TAEHoggetto>& made, QWidget* parent,
                   const std::function<void(TFbottoni&)>& run, const std::function<void(TFbottoni&)>& prepare) {
  TFbottoni dialog(std::move(host), parent);
  if (prepare) prepare(dialog);
  dialog.Button = button;
  dialog.DefaultCaption = defaultCaption;
  if (!pluginTail.isEmpty()) dialog.PluginTail = pluginTail;
  const int result = RunDialog(dialog, run);
  if (result == 1) made = std::move(dialog.Made);
  return result;
}
