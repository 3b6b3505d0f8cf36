/*
 * Runs the modal print dialog: a sheet with the list of pages to print, a sheet with the
 * document's default page order as a tree, and a sheet of options. The constructor builds the
 * widgets and timers once; each show by the program refills them from the document and the stored
 * options, and Mode picks the sheets and the OK button. The order is captured before the tree
 * loads. BOkClick, or BokeyClick in mode 1, stores the edited order, while a result other than
 * Accepted puts the captured one back. Printing itself is done by the function the opener passes
 * in.
 */
#include "dialogs/links/widgets/print_dialog.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "document/widgets/object_list_view.h"
#include "document/widgets/ordered_tree.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/program_role.h"
#include "foundation/shared_timer.h"
#include "dialogs/links/widgets/page_chooser_dialog.h"
#include "dialogs/links/widgets/program_printing.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/property_rows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Upper bound of the references BOkClick sends to the printer: 0 to 0xFFFFFF pass, 0x1000000 and
// above are left out. In that range a page's number serves as its reference, which is why
// AddPageToList can be given MainPageNumber() directly.
constexpr ObjectRef FirstNonPageRef = 0x1000000;

QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// The bin: a click deletes the selected node, and so does a node of an
// ordered tree dropped on it.
class TrashButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  // May be left empty: dropEvent then accepts the drop and does nothing more.
  std::function<void()> OnDropNode;

 protected:
  // Only a drag that starts in an ordered tree of this program is accepted. For a drag from
  // another program source() is null, the cast gives null too, and the event is ignored.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (qobject_cast<TAEHorderedTree*>(event->source())) event->acceptProposedAction();
    else event->ignore();
  }
  // The drop ends as IgnoreAction, not as a move: after a move a Qt item view removes the dragged
  // rows itself, and here the deletion belongs to OnDropNode alone. The handler gets no node, so
  // it works on the tree's current one.
  void dropEvent(QDropEvent* event) override {
    if (!qobject_cast<TAEHorderedTree*>(event->source())) return;
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (OnDropNode) OnDropNode();
  }
};

// The preview buttons of one preview: back, cover, summary, current page.
struct PreviewButtons {
  QPushButton *Back, *Cover, *Summary, *Current;
};

// Both previews get the same row of four buttons under different object names. The buttons belong
// to the parent widget, the struct only carries pointers to them, and the calling build method
// makes the connections.
PreviewButtons previewButtons(QWidget* parent, QBoxLayout* layout, const char* back, const char* cover,
                              const char* summary, const char* current) {
  PreviewButtons b{QuietButton(parent, back, QStringLiteral("Indietro")), QuietButton(parent, cover, QStringLiteral("Copertina")),
                   QuietButton(parent, summary, QStringLiteral("Sommario")),
                   QuietButton(parent, current, QStringLiteral("Corrente"), QStringLiteral("Pagina corrente dell'editor"))};
  auto* row = new QHBoxLayout;
  for (QPushButton* p : {b.Back, b.Cover, b.Summary, b.Current}) row->addWidget(p);
  row->addStretch(1);
  layout->addLayout(row);
  return b;
}

} // namespace

// The three sheets are built first because the code after them uses their widgets: the reader's
// hiding of controls, the restored placement and the timer callbacks. Those callbacks capture
// this, so the destructor has to take both timers back out of the shared timer.
TFprint::TFprint(PageChoiceHost host, PrintPagesFunction printPages, QWidget* parent)
    : QDialog(parent), host_(std::move(host)), printPages_(std::move(printPages)) {
  setObjectName(QStringLiteral("Fprint"));
  setWindowTitle(QStringLiteral("Stampa"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1, 1);
  buildPrintTab();
  buildOrderTab();
  buildOptionsTab();
  // The reader prints; it keeps no page order of its own to edit.
  if (IsReaderRole()) {
    for (QWidget* w : {static_cast<QWidget*>(BScegli), static_cast<QWidget*>(SpeedButton2),
                       static_cast<QWidget*>(AEHListView1)})
      w->hide();
  }

  auto* bottom = new QHBoxLayout;
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setVisible(false);
  bottom->addWidget(ProgressBar1, 1);
  bottom->addStretch(1);
  BOk = QuietButton(this, "BOk", QStringLiteral("&Stampa"));
  Bokey = QuietButton(this, "Bokey", QStringLiteral("&Ok"));
  BAnnulla = QuietButton(this, "BAnnulla", QStringLiteral("A&nnulla"));
  for (QPushButton* b : {BOk, Bokey, BAnnulla}) bottom->addWidget(b);
  layout->addLayout(bottom);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(Bokey, &QPushButton::clicked, this, [this] { BokeyClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { reject(); });
  // Default size, set before RestoreFormPlacement so that a stored placement can replace it.
  resize(860, 560);
  // As large as the author left it, the panes as they were set: a sheet's
  // panes once the sheet shows (the panes of a sheet never shown are never
  // laid out, and are neither set nor kept).
  RestoreFormPlacement(this, objectName(), true);
  // A sheet opened later gets its panes at its first visit; the sheet in front at opening is
  // served by the call in FormShow.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { restorePanes(); });

  // One shot: FormShow starts it as its last step, and after 600 ms it switches itself off and
  // brings the dialog to the front.
  FrontTimer = Qo100Timer->AddTimer();
  FrontTimer->SetInterval(600);
  FrontTimer->SetOnTimer([this](TQoSingleTimer* timer) {
    timer->SetEnabled(false);
    // From now on a deleted node lets go of its data.
    AEHorderedTree1->FreeNodeData = true;
    raise();
    activateWindow();
  });
  // Waits 500 ms between a move in the order tree and the new preview. It switches itself off
  // first, so each arming gives at most one PreviewSelectedNode.
  PreviewDelay = Qo100Timer->AddTimer();
  PreviewDelay->SetInterval(500);
  PreviewDelay->SetOnTimer([this](TQoSingleTimer* timer) {
    timer->SetEnabled(false);
    PreviewSelectedNode();
  });
}

TFprint::~TFprint() {
  // The child widgets go after this destructor: what they signal or call
  // back while they are torn down must no longer reach the dialog.
  AEHorderedTree1->disconnect(this);
  AEHorderedTree1->OnClick = nullptr;
  AEHorderedTree1->OnAfterDel = nullptr;
  AEHorderedTree1->OnDragDrop = nullptr;
  AEHListView1->OnClick = nullptr;
  AEHListView1->removeEventFilter(this);
  PreviewOrd->OnDoLink = nullptr;
  // Takes back what the front timer switched on, before the tree is destroyed together with its
  // nodes.
  AEHorderedTree1->FreeNodeData = false;
  // The timers live in the shared Qo100Timer and not among the child widgets, so nothing else here
  // would remove them, and their callbacks would outlive the dialog they point to.
  Qo100Timer->RemoveTimer(FrontTimer);
  Qo100Timer->RemoveTimer(PreviewDelay);
  Preview->SetLinkedAEHset(nullptr);
  PreviewOrd->SetLinkedAEHset(nullptr);
}

// Builds the print sheet: the list and its buttons on the left, the preview and the ways to add
// from it on the right. The sheet starts without a parent; addTab at the end hands it to
// PageControl1, which then owns it.
void TFprint::buildPrintTab() {
  TSstampa = new QWidget;
  TSstampa->setObjectName(QStringLiteral("TSstampa"));
  auto* layout = new QHBoxLayout(TSstampa);
  auto* splitter = new QSplitter(Qt::Horizontal, TSstampa);
  splitter->setObjectName(QStringLiteral("SplitterStampa"));
  layout->addWidget(splitter);

  auto* left = new QWidget(splitter);
  auto* leftLayout = new QGridLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(new QLabel(QStringLiteral("Pagine da stampare:"), left), 0, 0, 1, 4);
  PagScelte = new TChosenPagesList(left);
  PagScelte->setObjectName(QStringLiteral("PagScelte"));
  // Through the filter the Delete key removes the selected page, and moving with the keys previews
  // a page as a click does.
  PagScelte->installEventFilter(this);
  leftLayout->addWidget(PagScelte, 1, 0, 1, 4);
  BCorrente = QuietButton(left, "BCorrente", QStringLiteral("Corrente"));
  Btutte = QuietButton(left, "Btutte", QStringLiteral("Tutte, in ordine predefinito"));
  SpeedButton2 = QuietButton(left, "SpeedButton2", QStringLiteral("Tutte"));
  Bup = QuietButton(left, "Bup", QStringLiteral("\u25B2"), QStringLiteral("Sposta prima"));
  Bdown = QuietButton(left, "Bdown", QStringLiteral("\u25BC"), QStringLiteral("Sposta dopo"));
  Bdelpage = QuietButton(left, "Bdelpage", QStringLiteral("Cestina"), QStringLiteral("Cestina selezionata"));
  leftLayout->addWidget(BCorrente, 2, 0);
  leftLayout->addWidget(Btutte, 2, 1, 1, 2);
  leftLayout->addWidget(SpeedButton2, 2, 3);
  leftLayout->addWidget(Bup, 3, 0);
  leftLayout->addWidget(Bdown, 3, 1);
  leftLayout->addWidget(Bdelpage, 3, 3);
  CBprev = check(left, "CBprev", QStringLiteral("preview al clic sulla lista"));
  leftLayout->addWidget(CBprev, 4, 0, 1, 4);
  leftLayout->setRowStretch(1, 1);

  auto* right = new QWidget(splitter);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  const PreviewButtons buttons = previewButtons(right, rightLayout, "BIndietro", "BCover", "BSummary", "BCurPag");
  BIndietro = buttons.Back;
  BCover = buttons.Cover;
  BSummary = buttons.Summary;
  BCurPag = buttons.Current;
  Preview = MakePagePreview(right);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setMinimumSize(280, 200);
  rightLayout->addWidget(Preview, 1);
  BAggiungiPagina = QuietButton(right, "BAggiungiPagina", QStringLiteral("Aggiungi pagina a destra"));
  CBsegna = check(right, "CBsegna", QStringLiteral("Aggiungi in lista tutte le pagine toccate navigando"));
  rightLayout->addWidget(BAggiungiPagina);
  rightLayout->addWidget(CBsegna);
  // Pane 1, the preview, takes the extra width when the dialog grows.
  splitter->setStretchFactor(1, 1);

  connect(BAggiungiPagina, &QPushButton::clicked, this, [this] { BAggiungiPaginaClick(); });
  connect(BCorrente, &QPushButton::clicked, this, [this] { BCorrenteClick(); });
  connect(Btutte, &QPushButton::clicked, this, [this] { BtutteClick(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(Bup, &QPushButton::clicked, this, [this] { BupClick(); });
  connect(Bdown, &QPushButton::clicked, this, [this] { BdownClick(); });
  connect(Bdelpage, &QPushButton::clicked, this, [this] { BdelpageClick(); });
  connect(PagScelte, &QTreeWidget::itemClicked, this, [this] { PagScelteClick(); });
  connect(BIndietro, &QPushButton::clicked, this, [this] { Preview->ShowLastVisited(); });
  connect(BCover, &QPushButton::clicked, this, [this] { Preview->ShowCoverPage(); });
  connect(BSummary, &QPushButton::clicked, this, [this] { Preview->ShowSummaryPage(); });
  // The editor's page is asked for at the click, so the button follows the editor even if its page
  // changed since the dialog opened.
  connect(BCurPag, &QPushButton::clicked, this, [this] { Preview->SetMainPageNumber(MainEditorPage(host_)); });
  Preview->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { PreviewDoLink(target); };

  PopupPreview = new QMenu(this);
  Prossimaslide1 = PopupPreview->addAction(QStringLiteral("Prossima slide..."));
  Prossimaslide1->setObjectName(QStringLiteral("Prossimaslide1"));
  connect(Prossimaslide1, &QAction::triggered, this, [this] { ShowNextSlide(Preview); });
  // One menu serves both images and tables in this preview. The order preview has its own, because
  // the action must know which preview to move on.
  Preview->PopupImage = PopupPreview;
  Preview->PopupTable = PopupPreview;
  PageControl1->addTab(TSstampa, QStringLiteral("Stampa pagine"));
}

// Builds the order sheet: the order tree above the document's page list on the left, a second
// preview on the right. A page can be added from that preview, by a drag from the list, or through
// the page chooser; each way ends in the tree's AddPage.
void TFprint::buildOrderTab() {
  TSordine = new QWidget;
  TSordine->setObjectName(QStringLiteral("TSordine"));
  auto* layout = new QVBoxLayout(TSordine);
  Label1 = new QLabel(QStringLiteral("E' possibile definire l'ordine in cui le pagine verranno stampate, anche tramite "
                                     "capitoli.\nQuesto ordine viene salvato, e serve anche come tabella contenuti per "
                                     "WinHelp e HtmlHelp."),
                      TSordine);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  layout->addWidget(Label1);
  auto* splitter = new QSplitter(Qt::Horizontal, TSordine);
  splitter->setObjectName(QStringLiteral("SplitterOrdine"));
  layout->addWidget(splitter, 1);

  auto* left = new QWidget(splitter);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto* treeSplit = new QSplitter(Qt::Vertical, left);
  treeSplit->setObjectName(QStringLiteral("SplitterAlbero"));
  AEHorderedTree1 = new TAEHorderedTree(treeSplit);
  AEHorderedTree1->setObjectName(QStringLiteral("AEHorderedTree1"));
  AEHorderedTree1->SetObjects(TOggettiHel::testoHtml);
  AEHorderedTree1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Two filters are needed: key events reach the tree widget itself, mouse events go to its
  // viewport.
  AEHorderedTree1->installEventFilter(this);
  AEHorderedTree1->viewport()->installEventFilter(this);
  AEHListView1 = new TAEHListView(treeSplit);
  AEHListView1->setObjectName(QStringLiteral("AEHListView1"));
  AEHListView1->SetObjects(TOggettiHel::testoHtml);
  // The title is what the author looks for.
  AEHListView1->header()->resizeSection(TAEHListView::ColTitle, 170);
  AEHListView1->SetReadOnly(true);
  // The list is only a source of drags: a page dragged onto the tree arrives in TreeDragDrop, and
  // nothing can be dropped back here.
  AEHListView1->setDragEnabled(true);
  AEHListView1->setDragDropMode(QAbstractItemView::DragOnly);
  leftLayout->addWidget(treeSplit, 1);
  auto* row1 = new QHBoxLayout;
  BaddCapitolo = QuietButton(left, "BaddCapitolo", QStringLiteral("Aggiungi capitolo"));
  BaddPagina = QuietButton(left, "BaddPagina", QStringLiteral("Aggiungi pagina"));
  BScegli = QuietButton(left, "BScegli", QStringLiteral("Scegli..."));
  for (QPushButton* b : {BaddCapitolo, BaddPagina, BScegli}) row1->addWidget(b);
  leftLayout->addLayout(row1);
  auto* row2 = new QHBoxLayout;
  BupN = QuietButton(left, "BupN", QStringLiteral("\u25B2"), QStringLiteral("Sposta prima"));
  BdownN = QuietButton(left, "BdownN", QStringLiteral("\u25BC"), QStringLiteral("Sposta dopo"));
  BFullExpand = QuietButton(left, "BFullExpand", QStringLiteral("Espandi"));
  auto* trash = new TrashButton(QStringLiteral("Cestina"), left);
  trash->setObjectName(QStringLiteral("BdelTOC"));
  // Without this, Enter in the dialog could press the bin, since push buttons in a QDialog are
  // auto-default.
  trash->setAutoDefault(false);
  trash->setAcceptDrops(true);
  trash->setIcon(QIcon::fromTheme(QStringLiteral("user-trash")));
  // A dropped node takes the same path as a click, so the check for an open caption editor in
  // BdelTOCClick covers both.
  trash->OnDropNode = [this] { BdelTOCClick(); };
  BdelTOC = trash;
  for (QPushButton* b : {BupN, BdownN, BFullExpand, BdelTOC}) row2->addWidget(b);
  leftLayout->addLayout(row2);
  BCancella = QuietButton(left, "BCancella", QStringLiteral("Cancella e lista tutte le pagine"));
  leftLayout->addWidget(BCancella);

  auto* right = new QWidget(splitter);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  const PreviewButtons buttons = previewButtons(right, rightLayout, "BindietroOrd", "BcoverO", "BsummaryO", "BCurPageO");
  BindietroOrd = buttons.Back;
  BcoverO = buttons.Cover;
  BsummaryO = buttons.Summary;
  BCurPageO = buttons.Current;
  PreviewOrd = MakePagePreview(right);
  PreviewOrd->setObjectName(QStringLiteral("PreviewOrd"));
  PreviewOrd->setMinimumSize(280, 200);
  rightLayout->addWidget(PreviewOrd, 1);
  CBante = check(right, "CBante", QStringLiteral("Anteprima"));
  rightLayout->addWidget(CBante);
  splitter->setStretchFactor(1, 1);

  PopupTree = new QMenu(this);
  Aggiungicapitolo1 = PopupTree->addAction(QStringLiteral("Aggiungi &capitolo"));
  Aggiungicapitolo1->setObjectName(QStringLiteral("Aggiungicapitolo1"));
  Aggiungicapitoloincoda1 = PopupTree->addAction(QStringLiteral("Aggiungi capitolo in coda"));
  Aggiungicapitoloincoda1->setObjectName(QStringLiteral("Aggiungicapitoloincoda1"));
  Aggiungipagina1 = PopupTree->addAction(QStringLiteral("Aggiungi &pagina"));
  Aggiungipagina1->setObjectName(QStringLiteral("Aggiungipagina1"));
  Aggiungipaginaincoda1 = PopupTree->addAction(QStringLiteral("Aggiungi pagina in coda"));
  Aggiungipaginaincoda1->setObjectName(QStringLiteral("Aggiungipaginaincoda1"));
  // The flag tells the two entries of each pair apart: false places the new node at the selection,
  // true ("in coda") at the end.
  connect(Aggiungicapitolo1, &QAction::triggered, this, [this] { BaddCapitoloClick(false); });
  connect(Aggiungicapitoloincoda1, &QAction::triggered, this, [this] { BaddCapitoloClick(true); });
  connect(Aggiungipagina1, &QAction::triggered, this, [this] { BaddPaginaClick(false); });
  connect(Aggiungipaginaincoda1, &QAction::triggered, this, [this] { BaddPaginaClick(true); });
  // A scroll area reports the menu position in viewport coordinates, so the viewport has to map
  // it; mapping from the tree would shift the menu by the header and frame.
  connect(AEHorderedTree1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupTree->popup(AEHorderedTree1->viewport()->mapToGlobal(at)); });

  connect(BaddCapitolo, &QPushButton::clicked, this, [this] { BaddCapitoloClick(); });
  connect(BaddPagina, &QPushButton::clicked, this, [this] { BaddPaginaClick(); });
  connect(BScegli, &QPushButton::clicked, this, [this] { BScegliClick(); });
  connect(BupN, &QPushButton::clicked, this, [this] { BupNClick(); });
  connect(BdownN, &QPushButton::clicked, this, [this] { BdownNClick(); });
  connect(BFullExpand, &QPushButton::clicked, this, [this] { BFullExpandClick(); });
  connect(BdelTOC, &QPushButton::clicked, this, [this] { BdelTOCClick(); });
  connect(BCancella, &QPushButton::clicked, this, [this] { BCancellaClick(); });
  // Uses clicked and not toggled: setChecked in readOptions does not emit clicked, so filling in
  // the options does not start a preview before the tree is loaded.
  connect(CBante, &QCheckBox::clicked, this, [this] { PreviewSelectedNode(); });
  connect(BindietroOrd, &QPushButton::clicked, this, [this] { PreviewOrd->ShowLastVisited(); });
  connect(BcoverO, &QPushButton::clicked, this, [this] { PreviewOrd->ShowCoverPage(); });
  connect(BsummaryO, &QPushButton::clicked, this, [this] { PreviewOrd->ShowSummaryPage(); });
  connect(BCurPageO, &QPushButton::clicked, this, [this] { PreviewOrd->SetMainPageNumber(MainEditorPage(host_)); });
  connect(AEHorderedTree1, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateOrderButtons(); });
  // While the mouse button is down the preview waits, so that a press which begins a drag does not
  // change it; the release seen by eventFilter arms the delay instead.
  AEHorderedTree1->OnClick = [this](QObject*) {
    if (!MouseDown) ArmPreviewDelay();
  };
  AEHorderedTree1->OnAfterDel = [this](QObject*) { PreviewSelectedNode(); };
  AEHorderedTree1->OnDragDrop = [this](QObject*, QObject* source, QTreeWidgetItem* target) {
    TreeDragDrop(source, target);
  };
  PreviewOrd->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { PreviewDoLink(target); };
  AEHListView1->OnClick = [this](QObject*) { previewListedPage(); };
  AEHListView1->installEventFilter(this);

  PopupPreviewOrd = new QMenu(this);
  MenuItem1 = PopupPreviewOrd->addAction(QStringLiteral("Prossima slide..."));
  MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
  connect(MenuItem1, &QAction::triggered, this, [this] { ShowNextSlide(PreviewOrd); });
  PreviewOrd->PopupImage = PopupPreviewOrd;
  PreviewOrd->PopupTable = PopupPreviewOrd;
  PageControl1->addTab(TSordine, QStringLiteral("Ordine predefinito"));
}

// Holds the settings that Options() hands to the print function, and the choice of a single job,
// which BOkClick passes separately.
void TFprint::buildOptionsTab() {
  TSOpzioni = new QWidget;
  TSOpzioni->setObjectName(QStringLiteral("TSOpzioni"));
  auto* layout = new QVBoxLayout(TSOpzioni);
  CBprintcolorasblack = check(TSOpzioni, "CBprintcolorasblack", QStringLiteral("per i testi, stampa i colori come nero"));
  CBallinone = check(TSOpzioni, "CBallinone", QStringLiteral("tutte le pagine assieme (un solo job di stampa)"));
  CBsfondo = check(TSOpzioni, "CBsfondo", QStringLiteral("sfondo"));
  CBsfondoTab = check(TSOpzioni, "CBsfondoTab", QStringLiteral("sfondo tabelle"));
  for (QCheckBox* box : {CBprintcolorasblack, CBallinone, CBsfondo, CBsfondoTab}) layout->addWidget(box);
  auto* scaleRow = new QHBoxLayout;
  auto* scaleLabel = new QLabel(QStringLiteral("Scala immagini:"), TSOpzioni);
  Escale = new QSpinBox(TSOpzioni);
  Escale->setObjectName(QStringLiteral("Escale"));
  // The spin box clamps what it is given: a stored scale of 5 shows as 20, one of 30000 as 20000.
  Escale->setRange(20, 20000);
  Escale->setValue(2500);
  scaleLabel->setBuddy(Escale);
  scaleRow->addWidget(scaleLabel);
  scaleRow->addWidget(Escale);
  scaleRow->addStretch(1);
  layout->addLayout(scaleRow);
  layout->addStretch(1);
  PageControl1->addTab(TSOpzioni, QStringLiteral("Opzioni"));
}

// --- showing and closing -----------------------------------------------------------------------

void TFprint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Refilling then would reload the tree over the author's edits and capture the order
  // anew.
  if (!event->spontaneous()) FormShow();
}

// The two kinds of check box differ in their default. The printing flags need a stored "1" to be
// on, while the two preview flags are on unless "0" is stored, so an unset option leaves previews
// enabled. Table backgrounds come from TableBackgroundsPrinted instead.
void TFprint::readOptions() {
  auto on = [](const char* name) { return ReadOption(QString::fromLatin1(name)) == QLatin1String("1"); };
  CBprintcolorasblack->setChecked(on("printasblack"));
  CBallinone->setChecked(on("allinone"));
  CBsfondo->setChecked(on("printsf"));
  CBsfondoTab->setChecked(TableBackgroundsPrinted());
  bool number = false;
  const int scale = ReadOption(QStringLiteral("printscale")).toInt(&number);
  // A stored text that is not a whole number falls back to 2500, the value the spin box is built
  // with.
  Escale->setValue(number ? scale : 2500);
  CBprev->setChecked(ReadOption(QStringLiteral("clicprintprev")) != QLatin1String("0"));
  CBante->setChecked(ReadOption(QStringLiteral("anteprintprev")) != QLatin1String("0"));
}

// The order of steps matters: the document is linked before anything loads or shows pages, the
// stored order is captured before the tree's Reload, and the selection is set before
// UpdateOrderButtons looks at it.
void TFprint::FormShow() {
  readOptions();
  AEHorderedTree1->SetLinkedAEHset(host_.Document);
  // For the reader the page list stays unlinked and unloaded, since the constructor has hidden it.
  if (!IsReaderRole()) AEHListView1->SetLinkedAEHset(host_.Document);
  Preview->SetLinkedAEHset(host_.Document);
  PreviewOrd->SetLinkedAEHset(host_.Document);
  if (!IsReaderRole()) AEHListView1->Reload();
  TAEHoggetto* stored = host_.Document ? aeh::PageTreeObject(*host_.Document) : nullptr;
  // Taken before Reload, which can itself store an order. No value means the document had none,
  // and that is different from an order to put back.
  orderAtShow_ = stored && stored->HasContent() ? std::optional(stored->ContentBytes()) : std::nullopt;
  AEHorderedTree1->SetEditable(true);
  AEHorderedTree1->Reload();
  // Filled only when the document had no order and Reload has just stored one: these are the bytes
  // of the tree's own list, which storeOrder compares to find out whether the author changed
  // anything. In the other cases it stays empty.
  orderMadeAtShow_ = !orderAtShow_ && stored && stored->HasContent() ? stored->ContentBytes() : QByteArray();
  AEHorderedTree1->expandAll();
  // With a first node selected the add buttons start enabled; without a selection
  // UpdateOrderButtons would switch them off.
  if (QTreeWidgetItem* first = AEHorderedTree1->topLevelItem(0)) {
    AEHorderedTree1->setCurrentItem(first);
    first->setSelected(true);
  }
  const int page = MainEditorPage(host_);
  const int print = PageControl1->indexOf(TSstampa), order = PageControl1->indexOf(TSordine),
            options = PageControl1->indexOf(TSOpzioni);
  if (IsReaderRole()) ShowSheet(PageControl1, order, false);
  // Mode 1 edits the default order alone and mode 2 opens on the options; both end through Bokey.
  // Other values open for printing and end through BOk. Each case sets both buttons, so a dialog
  // shown again in another mode does not keep the old one.
  switch (Mode) {
    case 1:
      ShowSheet(PageControl1, print, false);
      ShowSheet(PageControl1, options, false);
      BOk->setVisible(false);
      Bokey->setVisible(true);
      PreviewOrd->SetMainPageNumber(page);
      PageControl1->setCurrentWidget(TSordine);
      setWindowTitle(QStringLiteral("Ordine predefinito pagine; Capitoli; TOC"));
      break;
    case 2:
      PreviewOrd->SetMainPageNumber(page);
      ShowSheet(PageControl1, print, false);
      PageControl1->setCurrentWidget(TSOpzioni);
      Bokey->setVisible(true);
      BOk->setVisible(false);
      break;
    default:
      if (PageControl1->isTabVisible(order)) PreviewOrd->SetMainPageNumber(page);
      Preview->SetMainPageNumber(page);
      // The list starts with the page the author is on, so that "Stampa"
      // prints what the list shows.
      if (PagScelte->topLevelItemCount() == 0) BCorrenteClick();
      PageControl1->setCurrentWidget(TSstampa);
      BOk->setVisible(true);
      Bokey->setVisible(false);
      break;
  }
  UpdateOrderButtons();
  // Called directly because currentChanged is not emitted when the wanted sheet was already in
  // front.
  restorePanes();
  FrontTimer->Reload();
  FrontTimer->SetEnabled(true);
}

// Restores the panes of the current sheet once in the dialog's life, so that returning to a sheet
// does not undo a splitter the author has just moved. The set also tells done() which panes to
// store: if only the print sheet was opened, only SplitterStampa is written.
void TFprint::restorePanes() {
  QWidget* sheet = PageControl1->currentWidget();
  if (!sheet || !isVisible() || panesRestored_.contains(sheet)) return;
  panesRestored_.insert(sheet);
  for (QSplitter* splitter : sheet->findChildren<QSplitter*>()) RestoreSplitterSizes(splitter, objectName());
}

// Runs after OK and after a cancel alike, so these four choices are kept either way. Page
// background, table background and image scale are not written here: changed while printing they
// hold for that run, and the next show reads the stored values again. Only OK in mode 2 stores
// them.
void TFprint::FormClose() {
  WriteOption(QStringLiteral("clicprintprev"), OptionFlag(CBprev->isChecked()));
  WriteOption(QStringLiteral("anteprintprev"), OptionFlag(CBante->isChecked()));
  WriteOption(QStringLiteral("printasblack"), OptionFlag(CBprintcolorasblack->isChecked()));
  WriteOption(QStringLiteral("allinone"), OptionFlag(CBallinone->isChecked()));
  FrontTimer->SetEnabled(false);
  PreviewDelay->SetEnabled(false);
}

// A caption being edited in the tree keeps the dialog open. Both closeEvent and done ask this, the
// first for the window's close button, the second for accept and reject.
bool TFprint::FormCloseQuery() const { return !AEHorderedTree1->IsEditing(); }

void TFprint::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  // QDialog's handler turns the close into reject(), so closing the window passes through done()
  // and gives the order back as "Annulla" does.
  QDialog::closeEvent(event);
}

// The common end of OK, cancel and closing the window. The order is restored before the timers
// stop and the placement is stored, and QDialog::done comes last because it hides the dialog.
void TFprint::done(int result) {
  if (!FormCloseQuery()) return;
  if (result != QDialog::Accepted) restoreOrder();
  FormClose();
  // Size and panes are read while the dialog is still on screen; one that is not showing stores
  // nothing.
  if (isVisible()) {
    StoreFormPlacement(this, objectName(), true);
    // Only the panes of the sheets shown: the others were never laid out.
    for (const QWidget* sheet : std::as_const(panesRestored_))
      for (const QSplitter* splitter : sheet->findChildren<QSplitter*>()) StoreSplitterSizes(splitter, objectName());
  }
  QDialog::done(result);
}

// --- the print list ------------------------------------------------------------------------------

void TFprint::AddPageToList(ObjectRef ref) {
  // Buttons, followed links and the fallback in BOkClick all add through here, so a negative
  // number (no page shown), an unknown reference or a deleted page is dropped silently and callers
  // need not check.
  if (ref < 0 || !host_.Document) return;
  const TAEHoggetto* page = aeh::ObjectByRef(*host_.Document, ref);
  if (!page || page->IsDeleted()) return;
  PagScelte->AddPage(ref, PageTitle(*host_.Document, ref));
}

void TFprint::BAggiungiPaginaClick() { AddPageToList(Preview->MainPageNumber()); }

void TFprint::BCorrenteClick() { AddPageToList(MainEditorPage(host_)); }

// Lists the pages as the order tree holds them now, changes not yet stored included. The list is
// cleared first, so a second click gives the same list and not a longer one.
void TFprint::BtutteClick() {
  PagScelte->clear();
  std::vector<TAEHoggetto*> pages;
  AEHorderedTree1->GetPageObjects(pages);
  for (TAEHoggetto* page : pages) AddPageToList(page->GetRef());
}

// Unlike BtutteClick this ignores the tree and walks the document by page index, passing over
// empty slots and deleted pages. With pages 0 to 4 and page 2 deleted it lists 0, 1, 3, 4.
void TFprint::SpeedButton2Click() {
  PagScelte->clear();
  if (!host_.Document) return;
  const int kind = KindOrdinal(TOggettiHel::testoHtml);
  for (int i = 0; i < aeh::KindCount(*host_.Document, kind); ++i) {
    const TAEHoggetto* page = aeh::ObjectAt(*host_.Document, kind, i);
    if (page && !page->IsDeleted()) AddPageToList(page->GetRef());
  }
}

void TFprint::BupClick() { PagScelte->MoveSelected(-1); }

void TFprint::BdownClick() { PagScelte->MoveSelected(1); }

void TFprint::BdelpageClick() { PagScelte->RemoveSelected(); }

// Called for clicks and, from eventFilter, for key releases. The reference is looked up again
// because the list keeps only numbers, and an object may no longer answer to one.
void TFprint::PagScelteClick() {
  if (!CBprev->isChecked()) return;
  const QList<QTreeWidgetItem*> selected = PagScelte->selectedItems();
  if (selected.isEmpty()) return;
  const ObjectRef ref = PagScelte->RefOf(selected.first());
  if (host_.Document && aeh::ObjectByRef(*host_.Document, ref)) Preview->SetMainPageNumber(RefIndex(ref));
}

// The target only decides whether anything is added: it must be a page, and CBsegna must be
// checked. What goes into the list is the page Preview shows when the callback runs.
void TFprint::PreviewDoLink(TAEHoggetto* target) {
  if (!target || target->Kind() != TOggettiHel::testoHtml || !CBsegna->isChecked()) return;
  AddPageToList(Preview->MainPageNumber());
}

// Moves the given preview one step along the slide chain. NextSlide holds a reference, negative
// for none: from a page with 7 the preview goes to that object if it is a page and not deleted,
// with -1 it stays where it is.
void TFprint::ShowNextSlide(TInsiemeCornici* preview) {
  if (!host_.Document || preview->MainPageNumber() < 0) return;
  const TAEHoggetto* page = aeh::ObjectAt(*host_.Document, KindOrdinal(TOggettiHel::testoHtml), preview->MainPageNumber());
  if (!page) return;
  const std::int32_t next = page->Record().i32(rec::page::NextSlide);
  if (next < 0) return;
  const TAEHoggetto* target = aeh::ObjectByRef(*host_.Document, next);
  if (target && target->Kind() == TOggettiHel::testoHtml && !target->IsDeleted())
    preview->SetMainPageNumber(target->Index());
}

// Reads the controls and not the stored options, so a choice made just before "Stampa" counts even
// though it is not saved.
PrintPageOptions TFprint::Options() const {
  PrintPageOptions options;
  options.PrintBlack = CBprintcolorasblack->isChecked();
  options.PrintBackground = CBsfondo->isChecked();
  options.PrintTableBackground = CBsfondoTab->isChecked();
  options.ImageScale = Escale->value();
  return options;
}

// StoreOrder has to run first, since it writes the bytes compared below. Example: a document
// without an order gets list L from the tree at show. OK with no edits finds L again, drops it and
// leaves Modified alone; with a chapter added the bytes differ, the order stays and the document
// is marked as modified.
void TFprint::storeOrder() {
  // Only an order that changed makes the document one to save: printing
  // alone leaves nothing to save.
  const bool changed = AEHorderedTree1->StoreOrder();
  // A document without an order of its own keeps none while the tree still
  // lists its pages as the tree made them: stored, that list would keep every
  // page made afterwards out of the page tree, the printing in the default
  // order and the help contents.
  TAEHoggetto* stored = host_.Document ? aeh::PageTreeObject(*host_.Document) : nullptr;
  if (!orderAtShow_ && stored && stored->HasContent() && stored->ContentBytes() == orderMadeAtShow_) {
    restoreOrder();
    return;
  }
  if (changed && host_.MainEditor) host_.MainEditor->Modified = true;
}

void TFprint::restoreOrder() {
  // The tree stores the order it makes when the document has none, and
  // "Cancella e lista tutte le pagine" drops the one it has: given up, the
  // document keeps the order its author left, or none, so that the pages
  // made later still show.
  TAEHoggetto* stored = host_.Document ? aeh::PageTreeObject(*host_.Document) : nullptr;
  if (!stored) return;
  // Two ways back: with no order at show, whatever was stored since is dropped; otherwise the
  // captured bytes return, and are written only if the content is gone or differs.
  if (!orderAtShow_) {
    if (stored->HasContent()) stored->DropContent();
  } else if (!stored->HasContent() || stored->ContentBytes() != *orderAtShow_) {
    stored->SetContent(*orderAtShow_);
  }
}

// Fills an empty list, settles the order, prints, then closes. The button stays disabled
// meanwhile, so a second click during a long run cannot start another.
void TFprint::BOkClick() {
  FrontTimer->SetEnabled(false);
  BOk->setEnabled(false);
  // Its destructor restores the button and hides the bar on every way out, an exception from the
  // print function included. It runs after accept(), so the dialog must still exist at that point.
  struct Restore {
    TFprint& d;
    ~Restore() {
      d.ProgressBar1->setVisible(false);
      d.BOk->setEnabled(true);
    }
  } restore{*this};
  // With an empty list the page in the preview is printed; if there is none either, pages stays
  // empty and printing is skipped.
  if (PagScelte->topLevelItemCount() == 0) AddPageToList(Preview->MainPageNumber());
  storeOrder();
  std::vector<ObjectRef> pages;
  for (ObjectRef ref : PagScelte->Pages())
    if (ref >= 0 && ref < FirstNonPageRef) pages.push_back(ref);
  // Two steps for each page, the callback stopping on the odd one. For 3 pages the range is 0 to 6
  // and indexes 0, 1, 2 give 1, 3, 5, so the bar does not look finished while the last page is
  // being printed.
  ProgressBar1->setRange(0, static_cast<int>(pages.size()) * 2);
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(true);
  if (printPages_ && !pages.empty()) {
    printPages_(pages, Options(), CBallinone->isChecked(), [this](int index, int count) {
      // Copies the printer does not make itself lengthen the run.
      ProgressBar1->setMaximum(count * 2);
      ProgressBar1->setValue(index * 2 + 1);
      return true;
    });
  }
  accept();
}

// OK for modes 1 and 2. Mode 2 writes the three settings that FormClose leaves out; the others
// follow from accept(), which reaches FormClose through done(). Mode 1 stores the order before
// accept() so that it is in the document when the opener continues.
void TFprint::BokeyClick() {
  if (Mode == 2) {
    WriteOption(QStringLiteral("printsf"), OptionFlag(CBsfondo->isChecked()));
    WriteOption(QStringLiteral("printsft"), OptionFlag(CBsfondoTab->isChecked()));
    WriteOption(QStringLiteral("printscale"), QString::number(Escale->value()));
  }
  if (Mode == 1) storeOrder();
  accept();
}

// --- the default order ---------------------------------------------------------------------------

void TFprint::BaddCapitoloClick(bool append) {
  // The tree's flag is the reverse of append: true puts the chapter at the selection, false at the
  // end.
  AEHorderedTree1->AddChapter(QStringLiteral("Nuovo capitolo"), !append);
  UpdateOrderButtons();
}

void TFprint::BaddPaginaClick(bool append) {
  // The page comes from the order preview and not from the list's selection; a negative number
  // means the preview shows none. MakeRef joins the page kind and this index into the reference
  // AddPage takes.
  const int page = PreviewOrd->MainPageNumber();
  if (page < 0) return;
  AEHorderedTree1->AddPage(MakeRef(KindOrdinal(TOggettiHel::testoHtml), page), !append);
  UpdateOrderButtons();
}

void TFprint::BScegliClick() {
  if (IsReaderRole()) return;
  // Lives on the stack until the method ends, so its list can still be read after it has closed.
  // When PageChooserHook is set it replaces exec() and has to accept the dialog itself: a
  // QDialog's result is Rejected until then.
  TFscegliPag chooser(host_, this);
  if (PageChooserHook) PageChooserHook(chooser);
  else chooser.exec();
  if (chooser.result() != QDialog::Accepted) return;
  // Each page goes to the end of the chapter selected (or of the selected
  // page's chapter), in the chooser's order.
  for (ObjectRef ref : chooser.ChosenPages()) AEHorderedTree1->AddPage(ref, false);
  UpdateOrderButtons();
}

// Handles only drags from the page list that land on a node. The target is made current first
// because AddPage receives no node and works from the tree's selection. The page is read from the
// list's selection at the moment of the drop.
void TFprint::TreeDragDrop(QObject* source, QTreeWidgetItem* target) {
  if (source != AEHListView1 || !target) return;
  const ObjectRef ref = AEHListView1->SelectedRef();
  if (ref < 0) return;
  AEHorderedTree1->setCurrentItem(target);
  target->setSelected(true);
  AEHorderedTree1->AddPage(ref, true);
  UpdateOrderButtons();
}

void TFprint::BupNClick() { AEHorderedTree1->MoveUp(); }

void TFprint::BdownNClick() { AEHorderedTree1->MoveDown(); }

void TFprint::BFullExpandClick() { AEHorderedTree1->expandAll(); }

void TFprint::BdelTOCClick() {
  if (AEHorderedTree1->IsEditing()) return;
  QTreeWidgetItem* node = AEHorderedTree1->currentItem();
  // A tree can have a current item that is not selected; such a node is left alone, so only what
  // is highlighted gets deleted. The tree reports back through OnAfterDel, which refreshes the
  // preview.
  if (node && node->isSelected()) AEHorderedTree1->DeleteNode(node);
  UpdateOrderButtons();
}

void TFprint::BCancellaClick() {
  if (MsgYesNo(QStringLiteral("Cancello tutto, quindi listo tutte le pagine dell'ipertesto in ordine, sei sicuro?")) != platform::ResultYes)
    return;
  // The stored order goes before the reload, or Reload would find it and show it again. The drop
  // is not final: a cancel puts back the bytes captured at show.
  AEHorderedTree1->DropStoredOrder();
  AEHorderedTree1->Reload();
  AEHorderedTree1->expandAll();
  UpdateOrderButtons();
}

// Reloading before enabling starts the wait afresh, so a run of quick moves leads to one preview
// after the last of them.
void TFprint::ArmPreviewDelay() {
  PreviewDelay->Reload();
  PreviewDelay->SetEnabled(true);
}

// Reached from the delay, after a deletion and from the CBante box. A chapter or the root has no
// page, so the preview keeps what it shows; the reference is checked against the document before
// use. The buttons are updated in every case, even with previews off.
void TFprint::PreviewSelectedNode() {
  const QTreeWidgetItem* node = AEHorderedTree1->currentItem();
  if (CBante->isChecked() && node && node->isSelected()) {
    const OrderNodeData data = TAEHorderedTree::NodeData(node);
    if (const auto* page = std::get_if<TAEHpageOgg>(&data); page && host_.Document &&
                                                             aeh::ObjectByRef(*host_.Document, page->Ref))
      PreviewOrd->SetMainPageNumber(RefIndex(page->Ref));
  }
  UpdateOrderButtons();
}

void TFprint::previewListedPage() {
  // "Aggiungi pagina" adds the page the order preview shows: a page chosen
  // in the page list is shown there, so that it is the page added.
  if (const TAEHoggetto* page = AEHListView1->SelectedObject()) PreviewOrd->SetMainPageNumber(page->Index());
}

void TFprint::UpdateOrderButtons() {
  const QTreeWidgetItem* node = AEHorderedTree1->currentItem();
  // A current but unselected node counts as no selection, as it does for deleting.
  if (node && !node->isSelected()) node = nullptr;
  // The default-made value stands for "nothing selected", so the first alternative of
  // OrderNodeData has to be none of the three types tested below.
  const OrderNodeData data = node ? TAEHorderedTree::NodeData(node) : OrderNodeData{};
  const bool isPage = std::holds_alternative<TAEHpageOgg>(data);
  const bool isChapterOrRoot = std::holds_alternative<TAEHchapter>(data) || std::holds_alternative<TAEHset*>(data);
  // Without a selection nothing can be placed: both groups are off.
  const bool chapters = isChapterOrRoot;
  const bool pagesToo = isChapterOrRoot || isPage;
  // Buttons and menu actions share only QObject as a base, but both have an "enabled" property, so
  // one loop can set them together. With a page selected the chapter group is off and the page
  // group on; a chapter or the root enables both.
  for (QObject* o : std::initializer_list<QObject*>{BaddCapitolo, Aggiungicapitolo1, Aggiungicapitoloincoda1})
    o->setProperty("enabled", chapters);
  for (QObject* o : std::initializer_list<QObject*>{BaddPagina, BScegli, Aggiungipagina1, Aggiungipaginaincoda1})
    o->setProperty("enabled", pagesToo);
}

// Only Delete in the print list is consumed. The other events are merely watched and go on to
// their widget, so the tree and the lists keep their normal key and mouse handling.
bool TFprint::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PagScelte && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift+Delete is left to the list's own handling.
    if (key->key() == Qt::Key_Delete && !(key->modifiers() & Qt::ShiftModifier)) {
      BdelpageClick();
      return true;
    }
  }
  if (watched == PagScelte && event->type() == QEvent::KeyRelease) PagScelteClick();
  // Events reach the filter while the tabs are being built.
  if (AEHorderedTree1 && watched == AEHorderedTree1->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) MouseDown = true;
    if (event->type() == QEvent::MouseButtonRelease) {
      // Cleared before arming: from here on the tree's OnClick may arm the delay itself again, as
      // it does for moves made with the keyboard.
      MouseDown = false;
      ArmPreviewDelay();
    }
  }
  if (AEHListView1 && watched == AEHListView1 && event->type() == QEvent::KeyRelease) previewListedPage();
  // Releasing Delete does not arm the delay, since a deletion already refreshes the preview
  // through OnAfterDel.
  if (AEHorderedTree1 && watched == AEHorderedTree1 && event->type() == QEvent::KeyRelease &&
      static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete)
    ArmPreviewDelay();
  return QDialog::eventFilter(watched, event);
}
