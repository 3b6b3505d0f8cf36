/*
 * Lets the user pick a layout, a size and a background for a new table, shows a sample and builds
 * the table on OK. BuildTable reads the controls for both uses: RefreshPreview has it fill a
 * private document with a fixed 3 by 3 sample, and BOkClick has it build the real size for the
 * host's document. ChoiceChanged clears PreviewDone so that the sample is made anew. The preview
 * has to be linked to the private document while it refreshes and unlinked before that document
 * goes.
 */
#include "dialogs/properties/widgets/new_table_dialog.h"

#include "dialogs/properties/widgets/dialog_parts.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "editor/table_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/markup_tags.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/spin_edit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The sample page of the preview: the table (index 0) in a paragraph of
// style 0, then its nine cells.
QByteArray samplePage() {
  // The marker carries the kind in its top byte and the index in the low 24 bits. These stay zero
  // here, which is why RefreshPreview registers the table at 0.
  std::string text = "<Z S0 >" + ObjectMarker(static_cast<std::uint32_t>(TOggettiHel::tabellaHtml) << 24);
  // The number restarts in each row, so all three rows read Test1, Test2, Test3.
  for (int row = 0; row < 3; ++row) {
    for (int n = 1; n <= 3; ++n) text += "<Z S1 >Tab<Z S1 >Test" + std::to_string(n) + "<T>";
  }
  // The closing zero byte is part of the content: size() counts it and the QByteArray copies it.
  text.push_back('\0');
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TFnewTab::TFnewTab(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFnewTab"), QSize(620, 420), parent),
      AEHset1(aeh::MakeDocument()),
      host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Nuova tabella"));
  aeh::SetUndoDeep(*AEHset1, 0);
  // The sample is shown by the views the main document's pages use: without
  // them the preview's table would have no cells to draw.
  if (host_.Document) aeh::ViewFactories(*AEHset1) = aeh::ViewFactories(*host_.Document);

  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  for (int i = 0; i < NewTableLayoutCount; ++i) ListBox1->addItem(QString::fromUtf8(NewTableLayoutName(i)));
  ListBox1->setCurrentRow(0);
  left->addWidget(ListBox1, 1);

  auto* sizes = new QFormLayout;
  Erighe = NamedSpin(this, "Erighe", 3, 1, 200);
  Ecolonne = NamedSpin(this, "Ecolonne", 3, 1, MaxTableColumns);
  sizes->addRow(QStringLiteral("Righe:"), Erighe);
  sizes->addRow(QStringLiteral("Colonne:"), Ecolonne);
  left->addLayout(sizes);

  auto* background = new QGroupBox(QStringLiteral("Sfondo"), this);
  auto* grid = new QGridLayout(background);
  RBcol = new QRadioButton(QStringLiteral("colore"), background);
  RBcol->setObjectName(QStringLiteral("RBcol"));
  RBcol->setChecked(true);
  RBimg = new QRadioButton(QStringLiteral("immagine"), background);
  RBimg->setObjectName(QStringLiteral("RBimg"));
  SColSfondo2 = new TColorShape(background);
  SColSfondo2->setObjectName(QStringLiteral("SColSfondo2"));
  SColSfondo2->SetColorValue(0xFFC0A0);
  SColSfondo1 = new TColorShape(background);
  SColSfondo1->setObjectName(QStringLiteral("SColSfondo1"));
  SColSfondo1->SetColorValue(0xFFF0E0);
  for (TColorShape* s : {SColSfondo2, SColSfondo1}) s->setFixedSize(24, 20);
  BcoloreSfondo = NamedButton(background, "BcoloreSfondo", QStringLiteral("Scegli colore"));
  BColore2 = NamedButton(background, "BColore2", QStringLiteral("Scegli secondo colore"));
  BVisImmagine = NamedButton(background, "BVisImmagine", QStringLiteral("Scegli immagine"));
  grid->addWidget(RBcol, 0, 0);
  grid->addWidget(SColSfondo2, 0, 1);
  grid->addWidget(BcoloreSfondo, 0, 2);
  grid->addWidget(SColSfondo1, 1, 1);
  grid->addWidget(BColore2, 1, 2);
  grid->addWidget(RBimg, 2, 0);
  grid->addWidget(BVisImmagine, 2, 2);
  left->addWidget(background);
  CBbordo = new QCheckBox(QStringLiteral("bordo"), this);
  CBbordo->setObjectName(QStringLiteral("CBbordo"));
  left->addWidget(CBbordo);
  layout->addLayout(left);

  auto* right = new QVBoxLayout;
  Preview = new TAEHframeSet(this);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->NoFocus = true;
  Preview->SetSaveOnExit(false);
  Preview->SetReadOnly(true);
  Preview->SetShowNested(false);
  Preview->SetShowBoundaries(true);
  Preview->setFocusPolicy(Qt::NoFocus);
  Preview->setMinimumSize(300, 240);
  right->addWidget(Preview, 1);
  Label3 = new QLabel(QStringLiteral("E' possibile fare ulteriori cambiamenti nell'editor."), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setWordWrap(true);
  right->addWidget(Label3);
  AddOkCancelRow(this, right, BOk, BAnnulla);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { done(2); });
  layout->addLayout(right, 1);

  // Connected after the controls have their first values, so filling the dialog starts no refresh.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ChoiceChanged(); });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { BOkClick(); });
  connect(CBbordo, &QCheckBox::toggled, this, [this] { ChoiceChanged(); });
  connect(RBcol, &QRadioButton::toggled, this, [this] { ChoiceChanged(); });
  connect(BcoloreSfondo, &QPushButton::clicked, this, &TFnewTab::BcoloreSfondoClick);
  connect(BColore2, &QPushButton::clicked, this, &TFnewTab::BColore2Click);
  connect(BVisImmagine, &QPushButton::clicked, this, &TFnewTab::BVisImmagineClick);
  PreviewDone = true;
}

// Preview is a child widget, deleted by QWidget's destructor after the member AEHset1. The
// unlinking is needed here too, because a dialog destroyed without done() has not been through
// FormClose.
TFnewTab::~TFnewTab() {
  // The preview's page views go before the document they show.
  Preview->SetLinkedAEHset(nullptr);
}

// The list gives -1 when no row is current; that counts as layout 0.
int TFnewTab::Layout() const { return std::max(ListBox1->currentRow(), 0); }

void TFnewTab::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  // A later show event, as when the window is restored, must not run FormShow again: it would drop
  // the picture already chosen.
  if (!shownOnce_) FormShow();
}

// OK and cancel both pass here, so the preview is unlinked however the dialog ends.
void TFnewTab::done(int result) {
  FormClose();
  PropertyForm::done(result);
}

void TFnewTab::FormShow() {
  shownOnce_ = true;
  // Linked before the refresh, since RefreshPreview returns at once while the preview has no
  // document.
  Preview->SetLinkedAEHset(AEHset1.get());
  PreviewDone = false;
  ChosenImage.Reset();
  RefreshPreview();
}

void TFnewTab::FormClose() {
  Preview->SetMainPageNumber(-1);
  Preview->SetLinkedAEHset(nullptr);
}

void TFnewTab::ChoiceChanged() {
  PreviewDone = false;
  RefreshPreview();
}

// imageIndex has to be an index in the same document that is passed, or -1 for no picture. The
// table is returned unregistered and owned by the caller.
std::unique_ptr<TAEHoggetto> TFnewTab::BuildTable(TAEHset& document, int rows, int columns, int layout,
                                                  int imageIndex) const {
  NewTableChoice choice;
  choice.rows = rows;
  choice.columns = columns;
  choice.layout = layout;
  choice.border = CBbordo->isChecked();
  // The numbers in the names run against the roles: SColSfondo2 is the main colour and SColSfondo1
  // the second.
  choice.mainColor = static_cast<std::int32_t>(SColSfondo2->ColorValue());
  choice.secondColor = static_cast<std::int32_t>(SColSfondo1->ColorValue());
  choice.imageIndex = imageIndex;
  choice.colorChosen = RBcol->isChecked();
  return BuildNewTable(document, choice);
}

void TFnewTab::RefreshPreview() {
  if (PreviewDone || !Preview->LinkedAEHset()) return;
  PreviewDone = true;
  // The page is taken off the view before New empties the document it belongs to.
  Preview->SetMainPageNumber(-1);
  aeh::New(*AEHset1);
  int imageIndex = -1;
  if (ChosenImage) {
    // The picture is not an object of the sample's document, so it is copied there and the table
    // gets the index of the copy. The copy comes back either as a new object still to be
    // registered or as one the document already has.
    aeh::FactoryResult copy = aeh::CopyImageObject(*AEHset1, *ChosenImage.get());
    TAEHoggetto* image = copy.fresh ? TAEHoggetto::RegisterInSet(std::move(copy.fresh)) : copy.existing;
    if (image) imageIndex = image->Index();
  }
  // Size and index are fixed to fit samplePage(), which has nine cells and names table 0. The
  // values of Erighe and Ecolonne do not show in the preview.
  TAEHoggetto::RegisterInSet(BuildTable(*AEHset1, 3, 3, Layout(), imageIndex), 0);
  auto page = std::make_unique<TAEHtesto>();
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(AEHset1.get());
  page->Clear();
  page->InitDefaults();
  page->SetContent(samplePage());
  TAEHoggetto::RegisterInSet(std::move(page), 0);
  Preview->SetMainPageNumber(0);
  // Focus returns to the list after a refresh, so the arrow keys go on choosing layouts.
  ListBox1->setFocus();
}

void TFnewTab::BcoloreSfondoClick() {
  if (!PickShapeColor(host_, SColSfondo2, this)) return;
  RBcol->setChecked(true);
  // Checking RBcol refreshes by its signal only if it was not checked before; this call covers a
  // new colour with RBcol already on.
  ChoiceChanged();
}

void TFnewTab::BColore2Click() {
  if (PickShapeColor(host_, SColSfondo1, this)) ChoiceChanged();
}

void TFnewTab::BVisImmagineClick() {
  ImageChoice choice = ChooseImageWith(host_, ImageRequest{}, this);
  if (choice.Ok) {
    // A fresh picture is owned by the dialog until OK registers it, while one that already exists
    // is only borrowed.
    if (choice.Fresh)
      ChosenImage.SetOwned(std::move(choice.Fresh));
    else
      ChosenImage.SetBorrowed(choice.Chosen);
  }
  // Without an image the first background stays the colour.
  RBimg->setChecked(true);
  ChoiceChanged();
}

void TFnewTab::BOkClick() {
  if (!host_.Document) return;
  const int layout = Layout();
  int imageIndex = -1;
  // Only layouts 1 to 11 take the picture. With layout 0 the index stays -1 and a fresh picture is
  // not registered, so the document gains no object the table does not use.
  if (ChosenImage && layout >= 1 && layout <= 11) {
    TAEHoggetto* image = ChosenImage.IsRegistered() ? ChosenImage.get() : ChosenImage.Register();
    if (image) imageIndex = image->Index();
  }
  // Built after the picture is registered, because the table refers to it by index.
  NewTable = BuildTable(*host_.Document, Erighe->Value(), Ecolonne->Value(), layout, imageIndex);
  done(1);
}

// run takes the place of exec() and has to end the dialog through done(), since a table is
// returned only for result 1. In other cases the result is null.
std::unique_ptr<TAEHoggetto> ChooseNewTable(PropertyDialogHost host, QWidget* parent,
                                            const std::function<void(TFnewTab&)>& run) {
  TFnewTab dialog(std::move(host), parent);
  dialog.NewTable.reset();
  if (run)
    run(dialog);
  else
    dialog.exec();
  return dialog.result() == 1 ? std::move(dialog.NewTable) : nullptr;
}
