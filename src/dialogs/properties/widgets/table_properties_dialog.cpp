/*
 * Edits the size, border, backgrounds and extra HTML of an existing table, and the column and
 * background of one of its cells. The constructor builds and connects the widgets, and the first
 * show runs FormShow, which fills them from the table's record. The handlers then change only
 * widgets and the two pending images, so nothing reaches the table until BOkClick gathers
 * everything into one TableValue and passes it to ApplyTable. The Updating flag separates changes
 * made by code from the user's own, since checking "Immagine" opens the image chooser. OK ends
 * with result 1, Annulla with 2, and done() releases the images either way.
 */
#include "dialogs/properties/widgets/table_properties_dialog.h"

#include "dialogs/properties/widgets/dialog_parts.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "dialogs/properties/widgets/table_dialog_rules.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/table_value.h"
#include "document/widgets/picture_display.h"
#include "editor/table_layout.h"
#include "editor/widgets/object_views/table_view.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/property_rows.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

TQoSpinEdit* spin(QWidget* parent, const char* name) { return NamedSpin(parent, name, 0, 0, 10000); }

TRadioGroup* radios(QWidget* parent, const char* name, const QString& caption, const QStringList& items) {
  auto* g = new TRadioGroup(caption, items, parent);
  g->setObjectName(QString::fromLatin1(name));
  return g;
}

TColorShape* shape(QWidget* parent, const char* name) {
  auto* s = new TColorShape(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setFixedSize(24, 20);
  return s;
}

TAEHpictureDisplay* display(QWidget* parent, const char* name) {
  auto* d = new TAEHpictureDisplay(parent);
  d->setObjectName(QString::fromLatin1(name));
  d->SetShowAsSfondo(true);
  d->setFixedSize(64, 48);
  return d;
}

// Runs the handler when an item of the group becomes checked, by a click or
// by code (as a radio group's click event does).
void onItemChosen(TRadioGroup* group, const std::function<void()>& handler) {
  // A change of item toggles two buttons, the one switched off and the one switched on; testing
  // `on` runs the handler once per change. Setting the item that is already checked toggles
  // nothing, so the handler does not run then.
  for (QRadioButton* radio : group->findChildren<QRadioButton*>()) {
    QObject::connect(radio, &QRadioButton::toggled, group, [handler](bool on) {
      if (on) handler();
    });
  }
}

// The background sheet's items.
constexpr int Transparent = 0, Picture = 1, Colour = 2;

// An image object of the document that a background code names; nullptr
// for another code or a slot without a live image.
TAEHoggetto* pictureOf(TAEHset* document, std::int32_t code) {
  // The low 24 bits of a picture code are the image's index in the document, the reverse of the
  // sum made in backgroundCode.
  if (!document || BackgroundKindOf(code) != CellBackgroundKind::Picture) return nullptr;
  TAEHoggetto* image = aeh::ObjectAt(*document, static_cast<int>(TOggettiHel::immagine), code & 0xFFFFFF);
  return image && !image->IsDeleted() ? image : nullptr;
}

// The code of a background chosen as item `item` with the image (registered
// first when it is the dialog's) and the colour.
std::int32_t backgroundCode(int item, PendingObject& image, std::uint32_t colour) {
  // The result depends on the image as well as on the item: with "Immagine" checked but no image
  // held, or none that could be registered, the code is that of the colour. An image already
  // registered is used as it is, so a second call adds no second copy to the document.
  if (item == Transparent) return NoBackground;
  if (item == Picture && image) {
    TAEHoggetto* registered = image.IsRegistered() ? image.get() : image.Register();
    if (registered) return PictureBackgroundFlag + registered->Index();
  }
  return static_cast<std::int32_t>(colour & 0xFFFFFF);
}

} // namespace

TFtabelle::TFtabelle(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFtabelle"), QSize(680, 420), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Proprietà tabella"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = AddTabs(layout, this, "PageControl1");

  // --- "Tabella" ---
  TStabella = new QWidget(PageControl1);
  TStabella->setObjectName(QStringLiteral("TStabella"));
  PageControl1->addTab(TStabella, QStringLiteral("Tabella"));
  auto* tab = new QHBoxLayout(TStabella);
  auto* sizes = new QGridLayout;
  Ewidth = spin(TStabella, "Ewidth");
  cbPercent = new QCheckBox(QStringLiteral("Percentuale"), TStabella);
  cbPercent->setObjectName(QStringLiteral("cbPercent"));
  EcellSpace = spin(TStabella, "EcellSpace");
  EcellPadd = spin(TStabella, "EcellPadd");
  Ebordo = spin(TStabella, "Ebordo");
  CBbordo = new QCheckBox(QStringLiteral("Bordo"), TStabella);
  CBbordo->setObjectName(QStringLiteral("CBbordo"));
  sizes->addWidget(new QLabel(QStringLiteral("Dimensione X:"), TStabella), 0, 0);
  sizes->addWidget(Ewidth, 0, 1);
  sizes->addWidget(cbPercent, 0, 2);
  sizes->addWidget(new QLabel(QStringLiteral("Spazio fra celle:"), TStabella), 1, 0);
  sizes->addWidget(EcellSpace, 1, 1);
  sizes->addWidget(new QLabel(QStringLiteral("Bordo interno:"), TStabella), 2, 0);
  sizes->addWidget(EcellPadd, 2, 1);
  sizes->addWidget(CBbordo, 3, 0);
  sizes->addWidget(Ebordo, 3, 1);
  sizes->setRowStretch(4, 1);
  tab->addLayout(sizes);
  auto* back = new QVBoxLayout;
  RGsfondo = radios(TStabella, "RGsfondo", QStringLiteral("Sfondo:"),
                    {QStringLiteral("Trasparente"), QStringLiteral("Immagine"), QStringLiteral("Colore")});
  back->addWidget(RGsfondo);
  auto* backRow = new QGridLayout;
  BVisImmagine = NamedButton(TStabella, "BVisImmagine", QStringLiteral("Immagine di sfondo"));
  BcoloreSfondo = NamedButton(TStabella, "BcoloreSfondo", QStringLiteral("Colore di sfondo"));
  // Two shapes show the same colour. SColSfondo2 holds the picked value, which BOkClick reads,
  // while SColSfondo is a copy visible only while "Colore" is checked. The cell sheet's pair,
  // SColSfondo2c and SColSfondoC, works the same way.
  SColSfondo = shape(TStabella, "SColSfondo");
  SColSfondo2 = shape(TStabella, "SColSfondo2");
  DisplaySf = display(TStabella, "DisplaySf");
  backRow->addWidget(BVisImmagine, 0, 0);
  backRow->addWidget(DisplaySf, 0, 1);
  backRow->addWidget(BcoloreSfondo, 1, 0);
  backRow->addWidget(SColSfondo2, 1, 1, Qt::AlignLeft);
  backRow->addWidget(SColSfondo, 2, 1, Qt::AlignLeft);
  back->addLayout(backRow);
  back->addStretch(1);
  tab->addLayout(back, 1);

  // --- "Casella, riga, colonna" ---
  TScasella = new QWidget(PageControl1);
  TScasella->setObjectName(QStringLiteral("TScasella"));
  PageControl1->addTab(TScasella, QStringLiteral("Casella, riga, colonna"));
  auto* cellTab = new QGridLayout(TScasella);
  RGdim = radios(TScasella, "RGdim", QStringLiteral("Dimensione colonna:"),
                 {QStringLiteral("percentuale"), QStringLiteral("fissa"), QStringLiteral("libera")});
  EsizeCol = spin(TScasella, "EsizeCol");
  auto* dim = new QVBoxLayout;
  dim->addWidget(RGdim);
  dim->addWidget(EsizeCol);
  cellTab->addLayout(dim, 0, 0);
  RGsfondoC = radios(TScasella, "RGsfondoC", QStringLiteral("Sfondo:"),
                     {QStringLiteral("Trasparente"), QStringLiteral("Immagine"), QStringLiteral("Colore")});
  auto* cellBack = new QVBoxLayout;
  cellBack->addWidget(RGsfondoC);
  auto* cellBackRow = new QGridLayout;
  BVisImgCas = NamedButton(TScasella, "BVisImgCas", QStringLiteral("Immagine di sfondo"));
  BColoreSfondoC = NamedButton(TScasella, "BColoreSfondoC", QStringLiteral("Colore di sfondo"));
  SColSfondoC = shape(TScasella, "SColSfondoC");
  SColSfondo2c = shape(TScasella, "SColSfondo2c");
  DisplaySfC = display(TScasella, "DisplaySfC");
  cellBackRow->addWidget(BVisImgCas, 0, 0);
  cellBackRow->addWidget(DisplaySfC, 0, 1);
  cellBackRow->addWidget(BColoreSfondoC, 1, 0);
  cellBackRow->addWidget(SColSfondo2c, 1, 1, Qt::AlignLeft);
  cellBackRow->addWidget(SColSfondoC, 2, 1, Qt::AlignLeft);
  cellBack->addLayout(cellBackRow);
  cellTab->addLayout(cellBack, 0, 1);
  RGapplica = radios(TScasella, "RGapplica", QStringLiteral("Applica a:"),
                     {QStringLiteral("Non applicare"), QStringLiteral("Casella"), QStringLiteral("Riga"),
                      QStringLiteral("Colonna"), QStringLiteral("Riga a colonne alternate"),
                      QStringLiteral("Colonna a righe alternate"), QStringLiteral("Riga a colonne alternate 1"),
                      QStringLiteral("Colonna a righe alternate 1")});
  // The start is "Non applicare", so OK leaves the cell backgrounds as stored until the user picks
  // one; the cell handlers then move this to "Casella".
  RGapplica->SetItemIndex(0);
  cellTab->addWidget(RGapplica, 0, 2, 2, 1);
  cellTab->setRowStretch(1, 1);

  // --- "Html" ---
  WrapperPanel1 = new TWrapperPanel(PageControl1);
  WrapperPanel1->SetPromptText(QStringLiteral("E' possibile inserire  parametri HTML che saranno inseriti nel tag "
                                              "<TABLE>, senza alcun controllo."));
  WrapperPanel1->SetMainAEHset(host_.Document);
  WrapperPanel1->SetMask(QStringLiteral("*.tab_txt;"));
  WrapperPanel1->Confirm = true;
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;
  // The wrapper panel is itself the third sheet, so both members point to one widget.
  TShtml = WrapperPanel1;
  PageControl1->addTab(TShtml, QStringLiteral("Html"));

  AddOkCancelRow(this, layout, BOk, BAnnulla);
  connect(BOk, &QPushButton::clicked, this, &TFtabelle::BOkClick);
  connect(BAnnulla, &QPushButton::clicked, this, [this] { done(2); });

  connect(BcoloreSfondo, &QPushButton::clicked, this, &TFtabelle::BcoloreSfondoClick);
  connect(BVisImmagine, &QPushButton::clicked, this, &TFtabelle::BVisImmagineClick);
  connect(BColoreSfondoC, &QPushButton::clicked, this, &TFtabelle::BColoreSfondoCClick);
  connect(BVisImgCas, &QPushButton::clicked, this, &TFtabelle::BVisImgCasClick);
  // These handlers also run when code changes the item, so code that selects "Immagine" must hold
  // an UpdatingScope or the image chooser opens.
  onItemChosen(RGsfondo, [this] { RGsfondoClick(); });
  onItemChosen(RGsfondoC, [this] { RGsfondoCClick(); });
  // The signal is clicked, not toggled: setChecked in FormShow and EbordoChange must not run
  // CBbordoClick, which would change the width.
  connect(CBbordo, &QCheckBox::clicked, this, &TFtabelle::CBbordoClick);
  Ebordo->OnChange = [this](QObject*) { EbordoChange(); };
}

TFtabelle::~TFtabelle() = default;

// Gives nullptr when there is no table object, when it has no view or when the view is of another
// class; callers test for it.
TMyyTable* TFtabelle::view() const {
  return OggettoTabella ? dynamic_cast<TMyyTable*>(OggettoTabella->View()) : nullptr;
}

void TFtabelle::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  // Only the first show loads the record. Loading again when the dialog is hidden and shown would
  // discard what the user has entered.
  if (!shownOnce_) FormShow();
}

void TFtabelle::FormShow() {
  shownOnce_ = true;
  PageControl1->setCurrentWidget(TStabella);
  // The scope lasts to the end of the function, so none of the selections made while loading opens
  // an image chooser.
  UpdatingScope updating(*this);
  if (!OggettoTabella) {
    MsgError(QStringLiteral("OggettoTabella NIL"));
    return;
  }
  // The view's backgrounds must be stored before ContentBytes is read below, or the dialog would
  // start from older codes. Without a view the cell's fields are not filled.
  TMyyTable* table = view();
  // The cells' backgrounds as the view shows them now.
  if (table) table->StoreCellBackgrounds();
  ShowSheet(PageControl1, TScasella, CellBox != nullptr);
  WrapperPanel1->LoadFromStream(OggettoTabella);

  TAEHset* document = OggettoTabella->Document();
  const ObjectRecord& r = std::as_const(*OggettoTabella).Record();
  const TableSizing sizing = ReadTableSizing(r);
  const auto showBackground = [document](std::int32_t code, const TAEHbox* box, PendingObject& image,
                                         TRadioGroup* group, TColorShape* a, TColorShape* b) {
    // The colour shapes get a value even when the background is not a colour: the code's own
    // colour first, then the box's back colour, and white when there is no box. Switching to
    // "Colore" therefore starts from what the page shows.
    const std::uint32_t colour = BackgroundKindOf(code) == CellBackgroundKind::Colour
                                     ? static_cast<std::uint32_t>(code) & 0xFFFFFF
                                     : box ? static_cast<std::uint32_t>(box->BackColor) & 0xFFFFFF : 0xFFFFFFu;
    a->SetColorValue(colour);
    b->SetColorValue(colour);
    TAEHoggetto* picture = pictureOf(document, code);
    if (picture)
      image.SetBorrowed(picture);
    else
      image.Reset();
    // A picture code whose image is missing or deleted is shown as "Trasparente", because there is
    // nothing to display for it.
    group->SetItemIndex(BackgroundKindOf(code) == CellBackgroundKind::None ? Transparent
                        : BackgroundKindOf(code) == CellBackgroundKind::Colour ? Colour
                        : picture ? Picture
                                  : Transparent);
  };

  if (CellBox && table) {
    // The row and column found here are kept in the members, and BOkClick uses them to address the
    // column and the cells.
    table->FindCell(CellBox, CellRow, CellCol);
    if (CellRow >= 0 && CellCol >= 0 && CellCol < sizing.columns) {
      const std::vector<std::int32_t> codes =
          CellBackgroundCodes(OggettoTabella->ContentBytes(), sizing.rows * sizing.columns);
      // Codes are stored row by row: cell (1, 2) of a table with 4 columns is number 6. A list too
      // short for that number counts as no background.
      const std::size_t at = static_cast<std::size_t>(CellRow * sizing.columns + CellCol);
      showBackground(at < codes.size() ? codes[at] : NoBackground, CellBox, CellImage, RGsfondoC, SColSfondoC,
                     SColSfondo2c);
      const TableColumn column = ReadTableColumns(r, sizing.columns)[static_cast<std::size_t>(CellCol)];
      // The column kind is used directly as the item number and BOkClick casts it back, so the
      // items of RGdim must stay in the order of ColumnKind.
      RGdim->SetItemIndex(static_cast<int>(column.kind));
      EsizeCol->SetValue(column.value);
    }
  }
  showBackground(r.i32(tablerec::Background), table, TableImage, RGsfondo, SColSfondo, SColSfondo2);

  EcellPadd->SetValue(sizing.cellMargin);
  EcellSpace->SetValue(sizing.spacing);
  Ebordo->SetValue(sizing.borderWidth);
  CBbordo->setChecked(sizing.borderWidth != 0);
  cbPercent->setChecked(sizing.percentWidth);
  // One field serves both units, and the check box tells which one its number is in. BOkClick
  // writes it to Percent or PixelWidth by the same box.
  Ewidth->SetValue(sizing.percentWidth ? sizing.percent : sizing.pixelWidth);
  showPictures();
  // Called directly because selecting an item that was already checked runs no handler, and the
  // displays and shapes still need their visibility set. Updating is still on, so only the
  // visibility changes.
  RGsfondoClick();
  RGsfondoCClick();
}

void TFtabelle::showPictures() {
  DisplaySf->ShowPicture(TableImage ? TableImage->GetPicture() : nullptr);
  DisplaySfC->ShowPicture(CellImage ? CellImage->GetPicture() : nullptr);
}

bool TFtabelle::chooseImage(PendingObject& target, bool preselect) {
  ImageRequest request;
  // Only a registered image can be preselected; one still owned by the dialog is not yet among the
  // document's objects.
  if (preselect && target.IsRegistered()) request.Preselected = target.get();
  ImageChoice choice = ChooseImageWith(host_, request, this);
  // A cancelled choice returns before the target is touched, so the earlier image stays in place.
  if (!choice.Ok || !choice.Chosen) return false;
  UpdatingScope updating(*this);
  // A newly made image is moved into the target, which then owns it until it is registered or
  // released. An existing one is only borrowed and stays the document's.
  if (choice.Fresh)
    target.SetOwned(std::move(choice.Fresh));
  else
    target.SetBorrowed(choice.Chosen);
  return true;
}

void TFtabelle::BcoloreSfondoClick() {
  // A cancelled colour choice leaves both the shapes and the checked item as they were.
  if (!PickShapeColor(host_, SColSfondo2, this)) return;
  SColSfondo->SetColorValue(SColSfondo2->ColorValue());
  RGsfondo->SetItemIndex(Colour);
}

void TFtabelle::BVisImmagineClick() {
  if (!chooseImage(TableImage, true)) return;
  // Without this scope, selecting "Immagine" after a click on the button would run RGsfondoClick,
  // which would open the chooser a second time.
  UpdatingScope updating(*this);
  RGsfondo->SetItemIndex(Picture);
  DisplaySf->setVisible(true);
  showPictures();
}

void TFtabelle::RGsfondoClick() {
  DisplaySf->setVisible(RGsfondo->ItemIndex() == Picture);
  SColSfondo->setVisible(RGsfondo->ItemIndex() == Colour);
  // The visibility above is set in every case, but the chooser opens only when the user checks the
  // item.
  if (!Updating && RGsfondo->ItemIndex() == Picture) BVisImmagineClick();
}

void TFtabelle::BColoreSfondoCClick() {
  if (!PickShapeColor(host_, SColSfondo2c, this)) return;
  SColSfondoC->SetColorValue(SColSfondo2c->ColorValue());
  RGsfondoC->SetItemIndex(Colour);
  // Picking a colour implies that it is wanted, and with "Non applicare" BOkClick would ignore it.
  // A target the user has already set, such as the whole row, is kept.
  if (RGapplica->ItemIndex() == 0) RGapplica->SetItemIndex(1);
}

void TFtabelle::BVisImgCasClick() {
  if (!chooseImage(CellImage, false)) return;
  UpdatingScope updating(*this);
  RGsfondoC->SetItemIndex(Picture);
  DisplaySfC->setVisible(true);
  showPictures();
  if (RGapplica->ItemIndex() == 0) RGapplica->SetItemIndex(1);
}

void TFtabelle::RGsfondoCClick() {
  DisplaySfC->setVisible(RGsfondoC->ItemIndex() == Picture);
  SColSfondoC->setVisible(RGsfondoC->ItemIndex() == Colour);
  if (Updating) return;
  // The image path leaves the target to BVisImgCasClick, which sets it only after an image was
  // really chosen. A cancelled chooser thus does not turn "Non applicare" into "Casella".
  if (RGsfondoC->ItemIndex() == Picture) {
    BVisImgCasClick();
    return;
  }
  // Reached for "Trasparente" too, since clearing a cell's background is also a change that needs
  // a target.
  if (RGapplica->ItemIndex() == 0) RGapplica->SetItemIndex(1);
}

void TFtabelle::CBbordoClick() {
  // The width and the box always agree: unchecking sets the width to 0. The old width is not
  // remembered, so a border of 5 switched off and on again comes back as 1.
  if (!CBbordo->isChecked())
    Ebordo->SetValue(0);
  else if (Ebordo->Value() == 0)
    // A border switched on has a width: with 0 the table would stay
    // without one and the box would come back unchecked.
    Ebordo->SetValue(1);
}

void TFtabelle::EbordoChange() {
  // The reverse direction of CBbordoClick: a width typed as 0 clears the box and another value
  // checks it. During loading FormShow sets both itself.
  if (Updating) return;
  const QSignalBlocker quiet(CBbordo);
  CBbordo->setChecked(Ebordo->Value() != 0);
}

void TFtabelle::BOkClick() {
  // Without a table there is nothing to write, and the dialog ends as if cancelled.
  if (!OggettoTabella) {
    done(2);
    return;
  }
  TableValue table;
  table.Html = WrapperPanel1->AttrBlockFor(*OggettoTabella);
  const ObjectRecord& r = std::as_const(*OggettoTabella).Record();
  const TableSizing sizing = ReadTableSizing(r);
  // CellBox is a QPointer and becomes null if the box was destroyed while the dialog was open.
  // With the range checks, this keeps the column and cell indexes used below inside the table.
  const bool hasCell = CellBox && CellRow >= 0 && CellCol >= 0 && CellRow < sizing.rows && CellCol < sizing.columns;
  if (hasCell) {
    std::vector<TableColumn> columns = ReadTableColumns(r, sizing.columns);
    // Only the current cell's column is replaced; the others are copied back as read. The clamp
    // turns an RGdim with nothing checked, item -1, into the first kind.
    columns[static_cast<std::size_t>(CellCol)] = {static_cast<ColumnKind>(std::clamp(RGdim->ItemIndex(), 0, 2)),
                                                  std::clamp(EsizeCol->Value(), 0, 32767)};
    for (const TableColumn& column : columns) table.Columns.push_back({static_cast<int>(column.kind), column.value});
  }
  // The list starts from the stored codes, so cells outside the target keep theirs. With "Riga" on
  // cell (1, 2) of a 3 x 4 table, numbers 4 to 7 are overwritten and the other eight stay.
  std::vector<std::int32_t> codes = CellBackgroundCodes(OggettoTabella->ContentBytes(), sizing.rows * sizing.columns);
  if (hasCell) {
    // A picture chosen for cells it is not applied to (OK pressed on another
    // sheet, or "Non applicare") stays the dialog's and goes with it: the
    // album gets no picture that nothing shows.
    const std::vector<int> targets = PageControl1->currentWidget() == TScasella
                                         ? CellsToApply(RGapplica->ItemIndex(), CellRow, CellCol, sizing.rows,
                                                        sizing.columns)
                                         : std::vector<int>();
    if (!targets.empty()) {
      // Worked out once before the loop, because it may register the image; all the target cells
      // then share the same code.
      const std::int32_t code = backgroundCode(RGsfondoC->ItemIndex(), CellImage, SColSfondo2c->ColorValue());
      for (int at : targets) codes[static_cast<std::size_t>(at)] = code;
    }
    if (RGsfondoC->ItemIndex() == Colour) CellImage.Reset();
  }
  table.BackgroundVersion = 2;
  table.CellBackgrounds = CellBackgroundBlock(codes);
  table.CellMargin = EcellPadd->Value();
  table.Spacing = EcellSpace->Value();
  table.PercentWidth = cbPercent->isChecked();
  // An unchecked box means no border, whatever the field holds.
  table.BorderWidth = CBbordo->isChecked() ? Ebordo->Value() : 0;
  if (TableImage && !TableImage.IsRegistered()) TableImage.Register();
  table.Background = backgroundCode(RGsfondo->ItemIndex(), TableImage, SColSfondo2->ColorValue());
  if (cbPercent->isChecked())
    table.Percent = Ewidth->Value();
  else
    table.PixelWidth = std::clamp(Ewidth->Value(), 0, 32767);
  // The value is written before done(), which releases the images. By now the codes refer to
  // registered images by index and no longer need the dialog's hold on them.
  ApplyTable(*OggettoTabella, table);
  done(1);
}

void TFtabelle::done(int result) {
  // The displays are emptied first, so that neither still has a picture from an image released
  // just below.
  DisplaySf->ShowPicture(nullptr);
  DisplaySfC->ShowPicture(nullptr);
  // An image still the dialog's (chosen and not used) goes with it.
  TableImage.Reset();
  CellImage.Reset();
  PropertyForm::done(result);
}

void TFtabelle::keyPressEvent(QKeyEvent* event) {
  // F1 is taken only when the host offers help; otherwise the key goes on to the base class like
  // the rest.
  if (event->key() == Qt::Key_F1 && host_.ShowHelp) {
    host_.ShowHelp(this);
    return;
  }
  PropertyForm::keyPressEvent(event);
}

int EditTableProperties(PropertyDialogHost host, TAEHoggetto* table, TAEHbox* cell, QWidget* parent,
                        const std::function<void(TFtabelle&)>& run) {
  TFtabelle dialog(std::move(host), parent);
  // The inputs must be set before the dialog is shown, because FormShow reads them at the first
  // show. A null cell hides the cell sheet, and a null table brings up a message. The dialog does
  // not take ownership of the table, which must exist until this returns.
  dialog.OggettoTabella = table;
  dialog.CellBox = cell;
  return RunDialog(dialog, run);
}
