/*
 * Edits the frames around the main editor's page on a private copy and puts them into the document
 * on OK. FormShow brings the editor's layout over as a byte stream; a model file or another page
 * can replace it through loadEditingLayout, after which afterLayoutSource drops the selection. A
 * click on a frame sets selected_, and RefreshPanel shows that frame's record in the controls,
 * whose handlers write back into the record. Updating and inPageChoice_ keep values set by code
 * from being taken for the user's input. BOkClick builds a frame map from the edited view and
 * links the page to it.
 */
#include "dialogs/properties/widgets/frame_set_dialog.h"

#include "dialogs/links/widgets/link_target_helpers.h"
#include "dialogs/properties/widgets/dialog_button_row.h"
#include "document/document_access.h"
#include "document/page_value.h"
#include "document/document_object.h"
#include "document/frame_map.h"
#include "document/record_layout.h"
#include "document/object_views.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/file_list_view.h"
#include "platform/data_folder.h"
#include "platform/save_file.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

constexpr int PageKindOrdinal = 0;
constexpr int SizePercentMax = 100;
// EditPerc switches between this limit and SizePercentMax by the size kind: 0 to 10000 for a fixed
// size in pixels, 0 to 100 for the other kinds.
constexpr int SizePixelsMax = 10000;

// Makes both the view the user edits and the preview of a model file; readOnly is the one thing
// that tells them apart.
TInsiemeCornici* framesView(QWidget* parent, FrameSetClock* clock, const char* name, bool readOnly) {
  auto* view = new TInsiemeCornici(parent, clock);
  view->setObjectName(QLatin1String(name));
  view->SetShowFramesOnly(true);
  view->SetShowNested(true);
  view->SetSaveOnExit(false);
  view->SetReadOnly(readOnly);
  view->NoFocus = true;
  view->setMinimumSize(200, 160);
  return view;
}

// A read-only view of pages of the main document. The page picker passes nested as false; the copy
// sheet passes true, because its buttons take the frames to copy from what this view has loaded.
TInsiemeCornici* pagePreview(QWidget* parent, FrameSetClock* clock, const char* name, bool nested) {
  auto* view = new TInsiemeCornici(parent, clock);
  view->setObjectName(QLatin1String(name));
  view->SetReadOnly(true);
  view->SetSaveOnExit(false);
  view->SetShowNested(nested);
  view->NoFocus = true;
  view->setMinimumHeight(50);
  return view;
}

// Shows no page, also in a view whose layout was loaded without a page.
void showNothing(TInsiemeCornici* view) {
  // A layout loaded from a stream leaves the page number at -1, so setting -1 again would be no
  // change and the frames would stay in view. Going through page 0 first makes the next call a
  // real change; it is tried only where the linked document has a page 0.
  if (view->MainPageNumber() == -1 && view->SingleFrame && view->LinkedAEHset() &&
      aeh::ObjectAt(*view->LinkedAEHset(), PageKindOrdinal, 0))
    view->SetMainPageNumber(0);
  view->SetMainPageNumber(-1);
}

// An empty array means there is no layout, either because the view is null or because it holds no
// frame. loadEditingLayout takes that as a request for a single undivided frame.
QByteArray layoutOf(TAEHCustomFrameSet* view) {
  QByteArray bytes;
  if (!view || !view->SingleFrame) return bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  view->SaveFrameMap(out, 0);
  return bytes;
}

// dropPageRefs is true for a model file or a plain layout copy, where only the arrangement is
// wanted. It is false for the editor's own layout and for a copy that keeps the other page's frame
// contents.
void loadLayout(TInsiemeCornici* view, const QByteArray& bytes, bool dropPageRefs) {
  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  // Every frame loaded gets the 10-pixel margin.
  view->SetFrameMargins(false);
  view->LoadFrameMap(in, dropPageRefs);
  view->SetFrameMargins(true);
}

// The page lists show whole titles: the title column is as wide as its
// longest title needs, at least as wide as a usual title and at most
// MaxTitleWidth (a longer title scrolls into view).
constexpr int MinTitleWidth = 170;
constexpr int MaxTitleWidth = 400;

void reloadPageList(TAEHListView* list) {
  list->Reload();
  list->SortByColumn(TAEHListView::ColTitle);
  // The cast reaches sizeHintForColumn, which QTreeView makes protected but QAbstractItemView
  // leaves public; the call is virtual and still measures the tree's rows. The header's own need
  // counts too, and the clamp then turns 120 into 170 and 900 into 400.
  const int needed = std::max(static_cast<QAbstractItemView*>(list)->sizeHintForColumn(TAEHListView::ColTitle),
                              list->header()->sectionSizeHint(TAEHListView::ColTitle));
  list->header()->resizeSection(TAEHListView::ColTitle, std::clamp(needed, MinTitleWidth, MaxTitleWidth));
}

// The layout makes the returned box the parent of the field. RefreshPanel counts on that: it hides
// EnomeCor's parent so that the label goes away with the edit.
QWidget* labelled(const QString& text, QWidget* field, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(text, box));
  row->addWidget(field, 1);
  return box;
}

} // namespace

TFpropCorn::TFpropCorn(PropertyDialogHost host, QWidget* parent, FrameSetClock* clock)
    : PropertyForm(QStringLiteral("TFpropCorn"), QSize(760, 560), parent),
      AEHsetMod(aeh::MakeDocument()),
      host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Proprietà insieme cornici"));
  KeepSize = true;
  // The private document takes over the main document's view factories here, before linkViews
  // links any frame view to it.
  if (host_.Document) aeh::ViewFactories(*AEHsetMod) = aeh::ViewFactories(*host_.Document);
  ModelFolder = QDir(platform::dataFolder()).filePath(QStringLiteral("ModelliCornici"));
  // Kept as a callable member, so the way of asking for a file can be replaced. An empty result
  // means the user cancelled, and BSalvaClick then writes nothing. The folder is created first so
  // that the dialog can open in it.
  AskSaveFile = [this] {
    QDir().mkpath(ModelFolder);
    TQoSaveDialog save(this);
    save.SetOwnerWindow(this);
    save.SetFilter(QStringLiteral("File cornici (*.frm)|*.frm"));
    save.SetDefaultExt(QStringLiteral("frm"));
    save.SetInitialDir(ModelFolder);
    save.SetOptions(save.Options() | ofOverwritePrompt);
    return save.Execute() ? save.FileName() : QString();
  };

  auto* main = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  main->addWidget(PageControl1, 1);

  buildFramesSheet(clock);
  buildModelSheet(clock);
  buildCopySheet(clock);
  main->addLayout(OkCancelRow(this, BOk, BAnnulla));

  // The sheets must be built by now, since both calls use their widgets. Linking comes before
  // connecting, so that filling the page list does not run the click handlers.
  linkViews();
  connectControls();
  // The first sheet is in front unless the opener brings another forward
  // before showing (loading a layout opens on the model files).
  PageControl1->setCurrentWidget(TScornici);
}

// "Gestione avanzata cornici": the frames edited, beside the selected frame's properties.
void TFpropCorn::buildFramesSheet(FrameSetClock* clock) {
  TScornici = new QWidget;
  TScornici->setObjectName(QStringLiteral("TScornici"));
  auto* framesRow = new QHBoxLayout(TScornici);
  auto* left = new QVBoxLayout;
  auto* prompt = new QLabel(QStringLiteral("Seleziona una cornice (o trascina i bordi per crearne di nuove):"), TScornici);
  prompt->setWordWrap(true);
  left->addWidget(prompt);
  auto* head = new QHBoxLayout;
  head->addStretch();
  BSalva = new QPushButton(QStringLiteral("Salva..."), TScornici);
  BSalva->setObjectName(QStringLiteral("BSalva"));
  BriprisOrig = new QPushButton(QStringLiteral("Undo"), TScornici);
  BriprisOrig->setObjectName(QStringLiteral("BriprisOrig"));
  for (QPushButton* b : {BSalva, BriprisOrig}) {
    // Qt makes push buttons in a dialog auto-default, so without this Enter could press one of
    // these instead of OK.
    b->setAutoDefault(false);
    head->addWidget(b);
  }
  left->addLayout(head);
  InsiemeCorniciFrame = framesView(TScornici, clock, "InsiemeCorniciFrame", false);
  InsiemeCorniciFrame->SetHintMoveToCreate(QStringLiteral("Muovi per creare nuove cornici"));
  InsiemeCorniciFrame->setToolTip(QStringLiteral("Muovi per creare nuove cornici"));
  left->addWidget(InsiemeCorniciFrame, 1);
  framesRow->addLayout(left, 3);
  buildFramePanel(framesRow, clock);
  PageControl1->addTab(TScornici, QStringLiteral("Gestione avanzata cornici"));
}

// The selected frame's properties.
void TFpropCorn::buildFramePanel(QHBoxLayout* framesRow, FrameSetClock* clock) {
  PanelPropFr = new QWidget(TScornici);
  PanelPropFr->setObjectName(QStringLiteral("PanelPropFr"));
  PanelPropFr->setMinimumWidth(270);
  auto* panel = new QVBoxLayout(PanelPropFr);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(new QLabel(QStringLiteral("Caratteristiche cornice selezionata:"), PanelPropFr));
  EnomeCor = new QLineEdit(PanelPropFr);
  EnomeCor->setObjectName(QStringLiteral("EnomeCor"));
  panel->addWidget(labelled(QStringLiteral("Nome:"), EnomeCor, PanelPropFr));
  // The order of the items is the size kind kept in the frame's record: 0 percent, 1 pixels, 2
  // free. RefreshPanel and ApplyFrameProperties pass the index straight through, so items must not
  // be reordered.
  RGdim = new TRadioGroup(QStringLiteral("Dimensione"),
                          {QStringLiteral("percentuale"), QStringLiteral("fissa"), QStringLiteral("libera")},
                          PanelPropFr);
  RGdim->setObjectName(QStringLiteral("RGdim"));
  panel->addWidget(RGdim);
  EditPerc = new QSpinBox(PanelPropFr);
  EditPerc->setObjectName(QStringLiteral("EditPerc"));
  EditPerc->setRange(0, SizePercentMax);
  panel->addWidget(EditPerc);
  CBscroll = new QCheckBox(QStringLiteral("scrolling"), PanelPropFr);
  CBscroll->setObjectName(QStringLiteral("CBscroll"));
  CBborder = new QCheckBox(QStringLiteral("bordino"), PanelPropFr);
  CBborder->setObjectName(QStringLiteral("CBborder"));
  CBsize = new QCheckBox(QStringLiteral("Permetti dimens. cornice"), PanelPropFr);
  CBsize->setObjectName(QStringLiteral("CBsize"));
  for (QCheckBox* c : {CBscroll, CBborder, CBsize}) panel->addWidget(c);
  EditSpaz = new QSpinBox(PanelPropFr);
  EditSpaz->setObjectName(QStringLiteral("EditSpaz"));
  // The limit of 100 also keeps the value within the single byte ApplyFrameProperties casts it to.
  EditSpaz->setRange(0, 100);
  panel->addWidget(labelled(QStringLiteral("Bordo fra cornici:"), EditSpaz, PanelPropFr));
  // The handlers use these item indexes as numbers: 0 is a page picked from the list, 1 the main
  // editor's page, and 2 a new page, which the record keeps as page -1.
  RGnuova = new TRadioGroup(QStringLiteral("Pagina in cornice:"),
                            {QStringLiteral("scegli fra esistenti"), QStringLiteral("master"), QStringLiteral("nuova")},
                            PanelPropFr);
  RGnuova->setObjectName(QStringLiteral("RGnuova"));
  panel->addWidget(RGnuova);
  buildPagePicker(panel, clock);
  // Without the page list (the root, a split frame, a new page) the room it
  // leaves stays below the controls instead of spreading them down the panel.
  panel->addStretch();
  // On a screen too low for the panel whole it scrolls: standing as it is,
  // it made the dialog taller than a screen 600 pixels high, with Ok and
  // Annulla below the screen's edge.
  auto* scroll = new QScrollArea(TScornici);
  scroll->setObjectName(QStringLiteral("ScrollPropFr"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(PanelPropFr);
  // On the sheet's own background, as the panel stood before.
  scroll->viewport()->setAutoFillBackground(false);
  // Must follow setWidget, because QScrollArea turns on the background filling of the widget it is
  // given.
  PanelPropFr->setAutoFillBackground(false);
  // The horizontal scroll bar is off, so the area has to be wide enough for the panel and the
  // vertical bar together; otherwise the right edge of the controls would be out of reach.
  scroll->setMinimumWidth(PanelPropFr->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
  framesRow->addWidget(scroll, 2);
  // Stays disabled until RefreshPanel finds a selected frame.
  PanelPropFr->setEnabled(false);
}

// The pages a frame may show, searched by title, and a preview of the one picked.
void TFpropCorn::buildPagePicker(QVBoxLayout* panel, FrameSetClock* clock) {
  PanelPagine = new QWidget(PanelPropFr);
  PanelPagine->setObjectName(QStringLiteral("PanelPagine"));
  auto* pages = new QVBoxLayout(PanelPagine);
  pages->setContentsMargins(0, 0, 0, 0);
  auto* searchRow = new QHBoxLayout;
  Edit1 = new QLineEdit(PanelPagine);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  searchRow->addWidget(new QLabel(QStringLiteral("Cerca per titolo:"), PanelPagine));
  searchRow->addWidget(Edit1, 1);
  pages->addLayout(searchRow);
  auto* split = new QSplitter(Qt::Vertical, PanelPagine);
  split->setObjectName(QStringLiteral("WQoSplit1"));
  split->setChildrenCollapsible(false);
  AEHListViewPag = new TAEHListView(split);
  AEHListViewPag->setObjectName(QStringLiteral("AEHListViewPag"));
  AEHListViewPag->SetObjects(TOggettiHel::testoHtml);
  AEHListViewPag->SetReadOnly(true);
  AEHListViewPag->setMinimumHeight(60);
  auto* previewBox = new QWidget(split);
  auto* previewLayout = new QVBoxLayout(previewBox);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  SpeedButton1 = new QToolButton(previewBox);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("Indietro"));
  previewLayout->addWidget(SpeedButton1, 0, Qt::AlignLeft);
  InsiemeCornici1 = pagePreview(previewBox, clock, "InsiemeCornici1", false);
  previewLayout->addWidget(InsiemeCornici1, 1);
  split->addWidget(AEHListViewPag);
  split->addWidget(previewBox);
  bool ok = false;
  // The preview height that done saved. A missing, unreadable or too small value gives 64: "80" is
  // used as it is, "30" is not, as 50 is the preview's minimum height.
  const int height = ReadOption(QStringLiteral("propCornH")).toInt(&ok);
  split->setSizes({120, ok && height >= 50 ? height : 64});
  pages->addWidget(split, 1);
  panel->addWidget(PanelPagine, 1);
}

// "Carica da modello": a layout read from a saved model.
void TFpropCorn::buildModelSheet(FrameSetClock* clock) {
  TSmodello = new QWidget;
  TSmodello->setObjectName(QStringLiteral("TSmodello"));
  auto* modelRow = new QHBoxLayout(TSmodello);
  auto* modelFiles = new QVBoxLayout;
  FolderComboMod = new TQoFileComboBox(TSmodello);
  FolderComboMod->setObjectName(QStringLiteral("FolderComboMod"));
  modelFiles->addWidget(FolderComboMod);
  QoFileListViewMod = new TQoFileListView(TSmodello);
  QoFileListViewMod->setObjectName(QStringLiteral("QoFileListViewMod"));
  QoFileListViewMod->SetViewStyle(vsList);
  QoFileListViewMod->SetLinkedCombo(FolderComboMod);
  auto* fileTools = new QHBoxLayout;
  {
    static const char* const names[3] = {"BzipFi", "BzipFl", "BzipFr"};
    QToolButton* views[3];
    // Fills views in the order of names, which is why the three members below are taken by index.
    link_chooser::viewButtons(TSmodello, fileTools, names,
                              [this](TViewStyle style) { QoFileListViewMod->SetViewStyle(style); }, views);
    BzipFi = views[0];
    BzipFl = views[1];
    BzipFr = views[2];
  }
  BgoBack = new QToolButton(TSmodello);
  BgoBack->setObjectName(QStringLiteral("BgoBack"));
  BgoBack->setToolTip(QStringLiteral("Directory precedente"));
  BgoBack->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  BgoBack->setAutoRaise(true);
  fileTools->addWidget(BgoBack);
  BdirModelli = new QPushButton(QStringLiteral("Modelli"), TSmodello);
  BdirModelli->setObjectName(QStringLiteral("BdirModelli"));
  BdirModelli->setAutoDefault(false);
  fileTools->addWidget(BdirModelli);
  fileTools->addStretch();
  modelFiles->addLayout(fileTools);
  modelFiles->addWidget(QoFileListViewMod, 1);
  FilterComboBoxMod = new QComboBox(TSmodello);
  FilterComboBoxMod->setObjectName(QStringLiteral("FilterComboBoxMod"));
  // The item's data is the mask given to the file list; connectControls reads it back by index
  // when the filter changes.
  FilterComboBoxMod->addItem(QStringLiteral("Insiemi cornici (*.frm)"), QStringLiteral("*.frm;"));
  FilterComboBoxMod->addItem(QStringLiteral("Tutti i files (*.*)"), QStringLiteral("*.*;"));
  modelFiles->addWidget(FilterComboBoxMod);
  modelRow->addLayout(modelFiles, 1);
  auto* modelRight = new QVBoxLayout;
  InsiemeCorniciMod = framesView(TSmodello, clock, "InsiemeCorniciMod", true);
  modelRight->addWidget(InsiemeCorniciMod, 1);
  auto* copyModel = new QHBoxLayout;
  copyModel->addWidget(new QLabel(QStringLiteral("Copia il layout delle cornici dal modello selezionato."), TSmodello),
                       1);
  SpeedButton4 = new QPushButton(QStringLiteral("Copia layout"), TSmodello);
  SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
  SpeedButton4->setAutoDefault(false);
  copyModel->addWidget(SpeedButton4);
  modelRight->addLayout(copyModel);
  modelRow->addLayout(modelRight, 1);
  PageControl1->addTab(TSmodello, QStringLiteral("Carica da modello"));
}

// "Copia da altra pagina": the layout of another page.
void TFpropCorn::buildCopySheet(FrameSetClock* clock) {
  TScopia = new QWidget;
  TScopia->setObjectName(QStringLiteral("TScopia"));
  auto* copyRow = new QHBoxLayout(TScopia);
  auto* copyLeft = new QVBoxLayout;
  auto* copySearch = new QHBoxLayout;
  copySearch->addWidget(new QLabel(QStringLiteral("Cerca pagina per titolo:"), TScopia));
  EditPa = new QLineEdit(TScopia);
  EditPa->setObjectName(QStringLiteral("EditPa"));
  copySearch->addWidget(EditPa, 1);
  BcercaPa = new QPushButton(QStringLiteral("Cerca"), TScopia);
  BcercaPa->setObjectName(QStringLiteral("BcercaPa"));
  BcercaPa->setAutoDefault(false);
  copySearch->addWidget(BcercaPa);
  copyLeft->addLayout(copySearch);
  LabelCount = new QLabel(TScopia);
  LabelCount->setObjectName(QStringLiteral("LabelCount"));
  copyLeft->addWidget(LabelCount);
  AEHListViewPa = new TAEHListView(TScopia);
  AEHListViewPa->setObjectName(QStringLiteral("AEHListViewPa"));
  AEHListViewPa->SetObjects(TOggettiHel::testoHtml);
  AEHListViewPa->SetReadOnly(true);
  copyLeft->addWidget(AEHListViewPa, 1);
  copyRow->addLayout(copyLeft, 1);
  auto* copyRight = new QVBoxLayout;
  BIndietro = new QToolButton(TScopia);
  BIndietro->setObjectName(QStringLiteral("BIndietro"));
  BIndietro->setText(QStringLiteral("Indietro"));
  copyRight->addWidget(BIndietro, 0, Qt::AlignLeft);
  Preview = pagePreview(TScopia, clock, "Preview", true);
  copyRight->addWidget(Preview, 1);
  copyRight->addWidget(new QLabel(QStringLiteral("Copia il layout delle cornici della pagina selezionata."), TScopia));
  auto* copyButtons = new QHBoxLayout;
  BCopia1 = new QPushButton(QStringLiteral("Copia layout"), TScopia);
  BCopia1->setObjectName(QStringLiteral("BCopia1"));
  BCopia1->setAutoDefault(false);
  BcopiaAncheInt = new QPushButton(QStringLiteral("Copia anche cornici non master"), TScopia);
  BcopiaAncheInt->setObjectName(QStringLiteral("BcopiaAncheInt"));
  BcopiaAncheInt->setAutoDefault(false);
  copyButtons->addStretch();
  copyButtons->addWidget(BCopia1);
  copyButtons->addWidget(BcopiaAncheInt);
  copyRight->addLayout(copyButtons);
  copyRow->addLayout(copyRight, 1);
  PageControl1->addTab(TScopia, QStringLiteral("Copia da altra pagina"));
}

// The views and lists take their documents.
void TFpropCorn::linkViews() {
  // The edited frames and the model preview live in the private document, so changing them leaves
  // the main document alone until OK. The page lists and the two page previews read the main
  // document itself.
  InsiemeCorniciFrame->SetLinkedAEHset(AEHsetMod.get());
  InsiemeCorniciMod->SetLinkedAEHset(AEHsetMod.get());
  InsiemeCornici1->SetLinkedAEHset(host_.Document);
  Preview->SetLinkedAEHset(host_.Document);
  AEHListViewPag->SetLinkedAEHset(host_.Document);
  AEHListViewPa->SetLinkedAEHset(host_.Document);
  reloadPageList(AEHListViewPag);
  // The filter's change signal is connected later, so the mask of its first item has to be set by
  // hand.
  QoFileListViewMod->SetMask(FilterComboBoxMod->itemData(0).toString());
}

void TFpropCorn::connectControls() {
  // A sender that is not a TAEHFrame casts to null, which FrameClicked takes as no selection.
  InsiemeCorniciFrame->OnClickFrame = [this](QObject* sender) { FrameClicked(qobject_cast<TAEHFrame*>(sender)); };
  // textEdited comes only from typing, so the setText in RefreshPanel does not lead back here.
  connect(EnomeCor, &QLineEdit::textEdited, this, [this] { EnomeCorChange(); });
  for (QCheckBox* c : {CBscroll, CBborder, CBsize})
    connect(c, &QCheckBox::clicked, this, [this] { ApplyFrameProperties(); });
  for (QAbstractButton* b : RGdim->findChildren<QAbstractButton*>())
    connect(b, &QAbstractButton::clicked, this, [this] { RGdimClick(); });
  for (QSpinBox* e : {EditPerc, EditSpaz}) {
    // Unlike textEdited and clicked, valueChanged also fires when code sets the value or narrows
    // the range, so code that does either must hold an UpdatingScope or it would write half-shown
    // values into the frame.
    connect(e, &QSpinBox::valueChanged, this, [this] { ApplyFrameProperties(); });
  }
  for (QAbstractButton* b : RGnuova->findChildren<QAbstractButton*>())
    connect(b, &QAbstractButton::clicked, this, [this] { RGnuovaClick(); });
  // A click on the row that is already current changes no current item, and moving with the arrow
  // keys makes no click, so both signals are needed. One pick may therefore run the handler twice,
  // which sets the same page again.
  connect(AEHListViewPag, &QTreeWidget::itemClicked, this, [this] { AEHListViewPagClick(); });
  connect(AEHListViewPag, &QTreeWidget::currentItemChanged, this, [this] { AEHListViewPagClick(); });
  connect(AEHListViewPag, &QTreeWidget::itemDoubleClicked, this, [this] { reloadPageList(AEHListViewPag); });
  // A page the preview goes to by a link, or back to, is the frame's page, as
  // if picked in the list.
  InsiemeCornici1->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) {
    // A link target that is a page gives its own number. For another target, or none, the page the
    // preview now shows is taken instead.
    PreviewPageFollowed(target && target->Kind() == TOggettiHel::testoHtml ? target->GetRef()
                                                                             : InsiemeCornici1->MainPageNumber());
  };
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { PreviewPageFollowed(InsiemeCornici1->ShowLastVisited()); });
  connect(BriprisOrig, &QPushButton::clicked, this, [this] { BriprisOrigClick(); });
  connect(BSalva, &QPushButton::clicked, this, [this] { BSalvaClick(); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    if (PageControl1->widget(index) == TSmodello) TSmodelloShow();
    else if (PageControl1->widget(index) == TScopia) TScopiaShow();
  });
  const auto modelSelected = [this](QObject*) { ModelFileSelected(); };
  QoFileListViewMod->OnClick = modelSelected;
  QoFileListViewMod->OnChange = modelSelected;
  QoFileListViewMod->OnDirectoryChanged = modelSelected;
  connect(FilterComboBoxMod, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The mask must be in place before Refresh lists the folder again.
    QoFileListViewMod->SetMask(FilterComboBoxMod->itemData(index).toString());
    QoFileListViewMod->Refresh();
    // The list chosen from anew: the preview follows its selection.
    ModelFileSelected();
  });
  connect(BgoBack, &QToolButton::clicked, this, [this] { QoFileListViewMod->GoUp(); });
  connect(BdirModelli, &QPushButton::clicked, this, [this] {
    QDir().mkpath(ModelFolder);
    QoFileListViewMod->SetDirectory(ModelFolder);
  });
  connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(AEHListViewPa, &QTreeWidget::itemClicked, this, [this] { AEHListViewPaClick(); });
  connect(AEHListViewPa, &QTreeWidget::currentItemChanged, this, [this] { AEHListViewPaClick(); });
  connect(BcercaPa, &QPushButton::clicked, this, [this] { SearchPages(AEHListViewPa, EditPa); });
  connect(BIndietro, &QToolButton::clicked, this, [this] { Preview->ShowLastVisited(); });
  connect(BCopia1, &QPushButton::clicked, this, [this] { BCopia1Click(); });
  connect(BcopiaAncheInt, &QPushButton::clicked, this, [this] { BcopiaAncheIntClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { done(2); });
}

TFpropCorn::~TFpropCorn() {
  // The frame views go before the private document they show.
  InsiemeCornici1->SetMainPageNumber(-1);
  // Deleted by hand because Qt deletes child widgets in the base class destructor, which runs only
  // after the members, the private document among them, are gone.
  for (TInsiemeCornici* view : {InsiemeCorniciFrame, InsiemeCorniciMod, InsiemeCornici1, Preview}) {
    view->SetLinkedAEHset(nullptr);
    delete view;
  }
  // The lists are left for Qt to delete later with the other children, so here they only let go of
  // the document.
  AEHListViewPag->SetLinkedAEHset(nullptr);
  AEHListViewPa->SetLinkedAEHset(nullptr);
  AEHsetMod.reset();
}

// Null while no frame is selected; the methods that use it test for that first.
TAEHFrame* TFpropCorn::SelectedFrame() const { return selected_.data(); }

// Without a main editor the result is -1, the same value a view gives when it shows no page.
// BOkClick then closes without storing anything.
int TFpropCorn::mainPage() const {
  return host_.MainEditor ? host_.MainEditor->MainPageNumber() : -1;
}

QByteArray TFpropCorn::editorLayout() const {
  TAEHCustomFrameSet* editor = host_.MainEditor.data();
  // A null editor goes through layoutOf as well and gives an empty layout, from which
  // loadEditingLayout makes one frame.
  if (!editor || editor->ShowNested()) return layoutOf(editor);
  // The editor hides the frames ("NoFrame") and shows the page alone: the
  // layout is the one the page keeps in the document, so that the frames are
  // there to edit and OK does not take them away.
  TAEHset* doc = document();
  const int page = mainPage();
  const TAEHoggetto* map = doc && page >= 0 ? aeh::FrameMapOfPage(*doc, page) : nullptr;
  if (!map || !map->HasContent()) return layoutOf(editor);
  const FrameMapResult kept = ReadFrameRecords(map->ContentBytes(), map->Record().i32(rec::framemap::FrameRecordSize));
  // Stored records that cannot be read give no root, and the editor's visible layout is used in
  // their place.
  return kept.root ? FrameMapStreamBytes(*kept.root) : layoutOf(editor);
}

void TFpropCorn::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Loading again there would throw away the frames edited so far.
  if (!event->spontaneous() && !shown_) {
    shown_ = true;
    FormShow();
  }
  PropertyForm::showEvent(event);
}

void TFpropCorn::loadEditingLayout(const QByteArray& stream, bool dropPageRefs) {
  // Loading replaces the frames, so the selection and the remembered new-page frames would refer
  // to the old layout. Both are dropped before anything else happens.
  selected_ = nullptr;
  editorNewPages_.clear();
  if (stream.isEmpty()) {
    // The page in one frame, whose borders the author drags to split it.
    InsiemeCorniciFrame->SetFrameMargins(false);
    // The view may already be on page 0, where setting 0 would change nothing; passing through -1
    // makes it build a fresh undivided frame.
    if (InsiemeCorniciFrame->MainPageNumber() != -1) InsiemeCorniciFrame->SetMainPageNumber(-1);
    InsiemeCorniciFrame->SetMainPageNumber(0);
    InsiemeCorniciFrame->SetFrameMargins(true);
    // That frame shows the main editor's page: a split passes it on to the
    // second part, as a split in the editor does.
    if (TAEHFrame* root = InsiemeCorniciFrame->SingleFrame.data()) root->Record.SetPageRef(mainPage());
    return;
  }
  // A stream is loaded only into a view that already has a frame. The inner call makes one, and it
  // goes no deeper because its stream is empty and that branch returns.
  if (!InsiemeCorniciFrame->SingleFrame) loadEditingLayout({}, dropPageRefs);
  loadLayout(InsiemeCorniciFrame, stream, dropPageRefs);
}

// Lists the unsplit frames without a page, that is, those where the editor shows a new page, each
// with its id in the editor's layout. It has to run straight after loadEditingLayout, which clears
// the list; layouts from a model or another page do not call it and leave the list empty.
void TFpropCorn::rememberEditorNewPages() {
  editorNewPages_.clear();
  const std::function<void(TAEHFrame*)> walk = [&](TAEHFrame* frame) {
    if (!frame) return;
    if (!frame->HasSubFrames() && frame->Record.PageRef() < 0)
      editorNewPages_.emplace_back(QPointer<TAEHFrame>(frame), frame->Record.Id());
    for (TAEHFrame* child : frame->SubFrames) walk(child);
  };
  // Right after loading, each frame's record holds the id of the editor's frame.
  if (InsiemeCorniciFrame->HasFrameMap()) walk(InsiemeCorniciFrame->SingleFrame);
}

// Gives frames that had a new page the page the editor has since stored for them. If the editor's
// frame 7 had no page and the stored map now has page 42 under id 7, the dialog's frame remembered
// with id 7 gets page 42.
void TFpropCorn::takeStoredNewPages(const TAEHoggetto& editorMap) {
  if (editorNewPages_.empty() || !editorMap.HasContent()) return;
  const FrameMapResult map =
      ReadFrameRecords(editorMap.ContentBytes(), editorMap.Record().i32(rec::framemap::FrameRecordSize));
  if (!map.root) return;
  std::map<std::int32_t, std::int32_t> stored;
  const std::function<void(const FrameNode&)> collect = [&](const FrameNode& node) {
    if (node.Record.PageRef() >= 0) stored[node.Record.Id()] = node.Record.PageRef();
    for (const FrameNode& child : node.SubFrames) collect(child);
  };
  collect(*map.root);
  for (const auto& [frame, editorId] : editorNewPages_) {
    const auto found = stored.find(editorId);
    // The dialog's frame is skipped if it has been deleted (the QPointer is null), split, or given
    // another page by the user in the meantime.
    if (frame && !frame->HasSubFrames() && frame->Record.PageRef() < 0 && found != stored.end())
      frame->Record.SetPageRef(found->second);
  }
}

void TFpropCorn::FormShow() {
  Changed = false;
  // The page list is not refilled here but when RefreshPanel first shows an unsplit frame, which
  // is the first time it is needed.
  pageListStale_ = true;
  // The order matters: loading clears the list that rememberEditorNewPages then fills from the
  // frames just loaded.
  loadEditingLayout(editorLayout(), false);
  rememberEditorNewPages();
  selected_ = nullptr;
  RefreshPanel();
}

void TFpropCorn::afterLayoutSource(bool toFirstSheet) {
  selected_ = nullptr;
  RefreshPanel();
  if (toFirstSheet) PageControl1->setCurrentWidget(TScornici);
}

void TFpropCorn::FrameClicked(TAEHFrame* frame) {
  selected_ = frame;
  RefreshPanel();
}

// Shows the selected frame's record in the controls, in three forms: nothing to set (no selection,
// or a page without frames), a split frame without the page choice, and an unsplit frame with all
// of it. The root has no size, name or bar width of its own to set, so those are hidden or
// disabled for it.
void TFpropCorn::RefreshPanel() {
  TAEHFrame* frame = SelectedFrame();
  std::int32_t page = -1;
  {
    // The scope ends before RGnuovaClick is called below, since that method does nothing while
    // Updating is set. The page is declared outside because it is needed after the scope too.
    UpdatingScope updating(*this);
    PanelPropFr->setEnabled(frame != nullptr);
    const bool split = frame && frame->HasSubFrames();
    const bool root = frame && frame->IsRoot();
    QWidget* nameBox = EnomeCor->parentWidget();
    if (!frame || (root && !split)) {
      // A page without frames has nothing to set.
      showNothing(InsiemeCornici1);
      for (QWidget* w : {static_cast<QWidget*>(CBscroll), static_cast<QWidget*>(CBborder),
                         static_cast<QWidget*>(CBsize), static_cast<QWidget*>(EditSpaz)})
        w->setEnabled(false);
      for (QWidget* w : {PanelPagine, static_cast<QWidget*>(RGnuova), static_cast<QWidget*>(RGdim),
                         static_cast<QWidget*>(EditPerc), nameBox})
        w->setVisible(false);
      return;
    }
    CBborder->setEnabled(true);
    EditSpaz->setEnabled(!root);
    PanelPagine->setVisible(!split);
    RGnuova->setVisible(!split);
    CBscroll->setEnabled(!split);
    if (split) showNothing(InsiemeCornici1);
    CBborder->setChecked(frame->Record.Border() != 0);
    CBscroll->setChecked(frame->Record.Scrolling() != 0);
    CBsize->setEnabled(!root);
    RGdim->setVisible(!root);
    EditPerc->setVisible(!root);
    nameBox->setVisible(!root);
    if (!root) {
      CBsize->setChecked(frame->Record.Resizable() != 0);
      // A stored kind above 2 is shown as 2, the last item of the group.
      const int kind = std::min<int>(frame->Record.SizeKind(), 2);
      RGdim->SetItemIndex(kind);
      // The range goes before the value: a frame of 640 pixels shown after a percent frame would
      // otherwise be cut to 100 by the old range.
      EditPerc->setRange(0, kind == 1 ? SizePixelsMax : SizePercentMax);
      EditPerc->setValue(kind == 1 ? frame->Record.SizePixels() : frame->Record.SizePercent());
      EnomeCor->setText(frame->NameText());
      // The bar width is stored in the parent's record, so frames with the same parent show the
      // same number. The parent exists here because the root is excluded.
      EditSpaz->setValue(frame->ParentFrame()->Record.BarWidth());
    }
    if (split) return;
    page = frame->Record.PageRef();
    if (pageListStale_) {
      reloadPageList(AEHListViewPag);
      pageListStale_ = false;
    }
    if (page >= 0) AEHListViewPag->SelectRef(page);
    // With page 5 in the main editor, -1 selects "nuova", 5 selects "master" and 8 selects "scegli
    // fra esistenti".
    RGnuova->SetItemIndex(page < 0 ? 2 : page == mainPage() ? 1 : 0);
  }
  // The page choice of a frame that is not split is applied as shown.
  RGnuovaClick();
  if (RGnuova->ItemIndex() == 0 && page >= 0) {
    UpdatingScope updating(*this);
    AEHListViewPag->SelectRef(page);
  }
}

// Applies the page choice to the selected frame. inPageChoice_ is held throughout, so that
// selecting a row in the list does not come back through AEHListViewPagClick while the choice is
// being worked out.
void TFpropCorn::RGnuovaClick() {
  if (Updating || inPageChoice_) return;
  TAEHFrame* frame = SelectedFrame();
  if (!frame || frame->HasSubFrames()) return;
  inPageChoice_ = true;
  const int choice = RGnuova->ItemIndex();
  if (choice == 2) {
    showNothing(InsiemeCornici1);
    PanelPagine->hide();
    // -1 marks a new page: rememberEditorNewPages looks for it, and RefreshPanel shows it as
    // "nuova".
    frame->Record.SetPageRef(-1);
  } else {
    PanelPagine->show();
    {
      UpdatingScope updating(*this);
      // "master" moves the list to the main editor's page; "scegli fra esistenti" keeps whatever
      // row is selected.
      if (choice == 1 && mainPage() >= 0) AEHListViewPag->SelectRef(mainPage());
    }
    // The page is read back from the list for both choices. If no row is selected the result is
    // negative and the frame keeps the page it had.
    const int page = AEHListViewPag->SelectedRef();
    if (page >= 0) SetFramePage(page);
  }
  inPageChoice_ = false;
}

// Sets the record and the preview together, so that the preview shows the page the frame will get.
void TFpropCorn::SetFramePage(int page) {
  TAEHFrame* frame = SelectedFrame();
  if (!frame || page < 0) return;
  frame->Record.SetPageRef(page);
  InsiemeCornici1->SetMainPageNumber(page);
}

void TFpropCorn::AEHListViewPagClick() {
  if (Updating || inPageChoice_) return;
  const int page = AEHListViewPag->SelectedRef();
  if (page < 0 || !SelectedFrame()) return;
  SetFramePage(page);
  UpdatingScope updating(*this);
  // Picking the main editor's page in the list counts as "master". The scope above keeps this
  // change from being handled as a click.
  RGnuova->SetItemIndex(page == mainPage() ? 1 : 0);
}

void TFpropCorn::PreviewPageFollowed(int page) {
  TAEHFrame* frame = SelectedFrame();
  if (Updating || inPageChoice_ || page < 0 || !frame || frame->HasSubFrames()) return;
  {
    UpdatingScope updating(*this);
    // Selected under the scope so the list's signal is ignored; the handler is then called once,
    // openly. If the list does not hold the page, its selection differs from page and the frame is
    // left alone.
    AEHListViewPag->SelectRef(page);
  }
  if (AEHListViewPag->SelectedRef() == page) AEHListViewPagClick();
}

void TFpropCorn::ApplyFrameProperties() {
  TAEHFrame* frame = SelectedFrame();
  if (Updating || !frame) return;
  frame->Record.SetBorder(CBborder->isChecked() ? 1 : 0);
  if (TAEHFrame* parent = frame->ParentFrame()) {
    // The bar width belongs to the parent, so this changes the border between all of its parts and
    // not just beside the selected frame. The root has no parent and skips it.
    parent->Record.SetBarWidth(static_cast<std::uint8_t>(EditSpaz->value()));
    parent->ApplyFrameRecord(true);
  }
  frame->Record.SetScrolling(CBscroll->isChecked() ? 1 : 0);
  frame->Record.SetResizable(CBsize->isChecked() ? 1 : 0);
  frame->ApplyFrameRecord(true);
  if (!frame->IsRoot()) {
    // The kind goes in before the value, since the same number is a percentage for one kind and
    // pixels for another. The clamp turns -1, no item chosen, into 0.
    frame->Record.SetSizeKind(static_cast<std::uint8_t>(std::clamp(RGdim->ItemIndex(), 0, 2)));
    frame->SetSizeValue(EditPerc->value());
  }
}

// Changing the kind shows the size the frame's record holds for that kind, so 50 percent does not
// become 50 pixels. The box is set under the scope because each change of range or value would
// otherwise write into the record; the result is then applied once.
void TFpropCorn::RGdimClick() {
  TAEHFrame* frame = SelectedFrame();
  if (Updating || !frame) return;
  {
    UpdatingScope updating(*this);
    const bool pixels = RGdim->ItemIndex() == 1;
    EditPerc->setRange(0, pixels ? SizePixelsMax : SizePercentMax);
    EditPerc->setValue(pixels ? frame->Record.SizePixels() : std::min(frame->Record.SizePercent(), SizePercentMax));
  }
  ApplyFrameProperties();
}

void TFpropCorn::EnomeCorChange() {
  TAEHFrame* frame = SelectedFrame();
  if (Updating || !frame) return;
  // The name is converted to the document's bytes and cut to the record's capacity before the
  // comparison, so typing past the limit changes nothing and the frame is not updated again.
  const std::string name = DocumentBytes(document(), EnomeCor->text(), framerec::NameCapacity);
  if (name != frame->Record.Name()) {
    frame->Record.SetName(name);
    frame->ApplyFrameRecord(false);
  }
}

// The editor's layout is not changed before OK, so reading it again brings back the starting
// frames. The new-page frames must be remembered again, as the reload made new frame objects.
void TFpropCorn::BriprisOrigClick() {
  loadEditingLayout(editorLayout(), false);
  rememberEditorNewPages();
  afterLayoutSource(false);
}

void TFpropCorn::BSalvaClick() {
  const QString file = AskSaveFile();
  if (file.isEmpty()) return;
  const QByteArray layout = layoutOf(InsiemeCorniciFrame);
  QSaveFile out(file);
  // The tests run in order, so an incomplete write is never committed. QSaveFile writes to a
  // temporary file until the commit, which leaves an existing model as it was when the writing
  // fails.
  if (!out.open(QIODevice::WriteOnly) || out.write(layout) != layout.size() || !platform::commitWhole(out))
    MsgError(QStringLiteral("Non posso scrivere il file: ") + file);
  afterLayoutSource(false);
}

void TFpropCorn::TSmodelloShow() {
  QDir().mkpath(ModelFolder);
  // Each time the sheet comes to the front the list returns to the model folder. Comparing QDir
  // objects avoids setting the directory again when it is already there.
  if (QDir(QoFileListViewMod->Directory()) != QDir(ModelFolder)) QoFileListViewMod->SetDirectory(ModelFolder);
  ModelFileSelected();
}

void TFpropCorn::ModelFileSelected() {
  const int item = QoFileListViewMod->ItemIndex();
  const QString file = item >= 0 ? QoFileListViewMod->ItemFilePath(item) : QString();
  if (file.isEmpty()) {
    // Forgetting the last file lets the same file be read again when it is selected next, now that
    // the preview is empty.
    modelRead_.clear();
    showNothing(InsiemeCorniciMod);
    return;
  }
  // A click, a change of the selection and a folder change may all announce
  // one choice: the file is read (and a file that is no layout refused) once.
  const QFileInfo info(file);
  // Path, size and modification time joined with bars: a file saved again under the same name
  // gives another key and is read anew.
  const QString read = file + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
                       QString::number(info.lastModified().toMSecsSinceEpoch());
  if (read == modelRead_) return;
  // Stored before the file is opened, so a file that cannot be read is reported once and not at
  // each of the repeated notifications.
  modelRead_ = read;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    MsgError(FrameMapErrorText(FrameMapError::Unreadable));
    return;
  }
  loadLayout(InsiemeCorniciMod, in.readAll(), true);
}

// Reads the selected file itself rather than the preview, and checks it completely before loading,
// because loadEditingLayout clears the selection and the remembered frames at once.
void TFpropCorn::SpeedButton4Click() {
  const int item = QoFileListViewMod->ItemIndex();
  const QString file = item >= 0 ? QoFileListViewMod->ItemFilePath(item) : QString();
  if (file.isEmpty()) return;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    MsgError(FrameMapErrorText(FrameMapError::Unreadable));
    return;
  }
  const QByteArray bytes = in.readAll();
  // A file that is not a layout is refused with its message; the frames stay.
  const FrameMapResult map = ReadFrameMapStream(bytes);
  if (!map.root) {
    MsgError(FrameMapErrorText(map.error));
    return;
  }
  loadEditingLayout(bytes, true);
  afterLayoutSource(true);
}

void TFpropCorn::TScopiaShow() {
  {
    UpdatingScope updating(*this);
    // The list is filled the first time this sheet is shown and then kept, along with the count in
    // its label.
    if (!copyListLoaded_) {
      copyListLoaded_ = true;
      reloadPageList(AEHListViewPa);
      LabelCount->setText(QStringLiteral("(") + QString::number(AEHListViewPa->topLevelItemCount()) +
                          QStringLiteral(")"));
    }
    // The scope keeps this from running the list's handler; the preview is emptied directly below
    // instead.
    AEHListViewPa->clearSelection();
  }
  showNothing(Preview);
}

void TFpropCorn::AEHListViewPaClick() {
  if (Updating) return;
  const int page = AEHListViewPa->SelectedRef();
  if (page >= 0) Preview->SetMainPageNumber(page);
  else showNothing(Preview);
}

// Copies the arrangement of the frames only, dropping their pages; BcopiaAncheIntClick keeps the
// pages. A preview without a page leaves the edited frames as they are.
void TFpropCorn::BCopia1Click() {
  if (Preview->MainPageNumber() < 0) return;
  loadEditingLayout(layoutOf(Preview), true);
  afterLayoutSource(true);
}

void TFpropCorn::BcopiaAncheIntClick() {
  // With the cursor in the search edit the button searches instead of copying.
  if (focusWidget() == EditPa) return SearchPages(AEHListViewPa, EditPa);
  if (Preview->MainPageNumber() < 0) {
    if (QTreeWidgetItem* first = AEHListViewPa->topLevelItem(0)) {
      // With no page previewed, the first of the list is picked and nothing is copied yet;
      // pressing again copies it. The direct call is needed when that row is already current,
      // because no signal comes then.
      AEHListViewPa->setCurrentItem(first);
      AEHListViewPaClick();
    }
    return;
  }
  const int copied = Preview->MainPageNumber();
  loadEditingLayout(layoutOf(Preview), false);
  // Frames that showed the copied page must show the page being edited: with the layout of page 12
  // taken for page 5, a frame with 12 gets 5 and a frame with 30 keeps 30.
  InsiemeCorniciFrame->ReplaceFramePage(copied, mainPage());
  QoFileListViewMod->SetItemIndex(-1);
  modelRead_.clear();
  showNothing(InsiemeCorniciMod);
  afterLayoutSource(true);
}

// Moves the list to the next title that matches and then runs that list's handler, so that the
// frame's page or the preview follows.
void TFpropCorn::SearchPages(TAEHListView* list, QLineEdit* edit) {
  ListViewFindNext(list, edit->text());
  if (list == AEHListViewPag) AEHListViewPagClick();
  else AEHListViewPaClick();
}

void TFpropCorn::BOkClick() {
  // With the cursor in the page search edit, OK searches for the title and the dialog stays open.
  if (focusWidget() == Edit1) return SearchPages(AEHListViewPag, Edit1);
  showNothing(InsiemeCorniciMod);
  showNothing(Preview);
  TAEHset* doc = document();
  TAEHCustomFrameSet* editor = host_.MainEditor.data();
  const int page = mainPage();
  // Without a document or a page there is nowhere to store the frames, so the dialog just closes
  // with the OK result.
  if (!doc || page < 0) return done(1);
  // The editor stores the page it shows first (its own frames included), so
  // the page's map is looked up after that.
  if (!InsiemeCorniciFrame->HasFrameMap() && !aeh::FrameMapOfPage(*doc, page) && !(editor && editor->HasFrameMap()))
    return done(1);
  if (editor) editor->SetMainPageNumber(-1);
  TAEHoggetto* pageObject = aeh::ObjectAt(*doc, PageKindOrdinal, page);
  if (!pageObject) return done(1);
  TAEHoggetto* old = aeh::FrameMapOfPage(*doc, page);
  // A frame that showed a new page keeps the text typed into it: the page
  // the editor has just stored for it.
  if (old) takeStoredNewPages(*old);
  // Built only after takeStoredNewPages, so that the page numbers filled in there go into the new
  // map.
  std::unique_ptr<TAEHoggetto> fresh = InsiemeCorniciFrame->NewFrameMapObject();
  if (fresh) fresh->SetDocument(doc);
  std::int32_t index = -1;
  if (old) {
    // The index is read before Clear and used again for the new map: a page whose map was number 3
    // gets its new one as 3 too. With no new map the index becomes -1 and the page is left without
    // frames; with no old one the new map is registered and its own index is taken.
    index = old->Index();
    old->Clear();
    if (fresh) TAEHoggetto::RegisterInSet(std::move(fresh), index);
    else index = -1;
  } else if (fresh) {
    if (TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(fresh), -1)) index = registered->Index();
  }
  PageValue pageValue;
  // Only the frame map is set here; the index may be -1, which unlinks the page from its former
  // map.
  pageValue.FrameMap = index;
  ApplyPage(*pageObject, pageValue);
  pageObject->SetStamp(aeh::SaveCounter(*doc));
  aeh::SetModified(*doc, true);
  if (editor) {
    // The editor was put on no page above so that it would store its own; going back to the page
    // makes it load the map just registered.
    editor->SetMainPageNumber(page);
    editor->Modified = true;
  }
  Changed = true;
  done(1);
}

void TFpropCorn::keyPressEvent(QKeyEvent* event) {
  const bool plain = event->modifiers() == Qt::NoModifier;
  if (plain && event->key() == Qt::Key_F1) {
    if (host_.ShowHelp) host_.ShowHelp(this);
    return;
  }
  if (plain && (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F5)) {
    // The key searches the list of the sheet in front. On the model sheet, which has no search, it
    // is taken and does nothing.
    if (PageControl1->currentWidget() == TScopia) SearchPages(AEHListViewPa, EditPa);
    else if (PageControl1->currentWidget() == TScornici) SearchPages(AEHListViewPag, Edit1);
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && focusWidget() == EditPa) return SearchPages(AEHListViewPa, EditPa);
  // Enter in a size box applies the number typed (the box has taken it in
  // already) and leaves the dialog open, as the spin buttons do.
  const auto inBox = [this](QWidget* box) { return focusWidget() == box || box->isAncestorOf(focusWidget()); };
  if (enter && (inBox(EditPerc) || inBox(EditSpaz))) return ApplyFrameProperties();
  PropertyForm::keyPressEvent(event);
}

// Both OK and Annulla end here. While a title in one of the lists is being edited, the call only
// ends that editing, and the dialog stays open until done is called again.
void TFpropCorn::done(int result) {
  for (TAEHListView* list : {AEHListViewPag, AEHListViewPa}) {
    if (list->IsEditing()) {
      list->EndLabelEdit(!Changed);
      Changed = false;
      return;
    }
  }
  Changed = false;
  if (auto* split = findChild<QSplitter*>(QStringLiteral("WQoSplit1")); split && split->sizes().size() > 1)
    WriteOption(QStringLiteral("propCornH"), QString::number(split->sizes().at(1)));
  PropertyForm::done(result);
}
