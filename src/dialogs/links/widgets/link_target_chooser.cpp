/*
 * Lets the author pick what a link, paste or insertion points to: a page, a page of another
 * hypertext, an address, a file, or a page newly made. ChooseLinkTarget fills the request fields,
 * runs the dialog and copies the result out. FormShow reads those fields when the dialog appears,
 * offers the tabs that fit Mode and selects the start target. Each tab change goes through
 * PageControl1Change and ends in UpdateOkButtons, which decides whether OK is possible. OK runs
 * Commit, which sets Chosen, and NewLink where a link object is made, and then closes through
 * done, where edits end, folders are remembered and the private documents are released.
 */
#include "dialogs/links/widgets/link_target_chooser.h"

#include "document/author_bytes.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/widgets/object_list_view.h"
#include "editor/text_attributes.h"
#include "editor/text_fragment_transfer.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/low_resources.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/form_layout.h"
#include "foundation/widgets/property_form.h"
#include "dialogs/links/widgets/link_target_helpers.h"
#include "converters/html_export.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/code_page.h"
#include "platform/message_box.h"
#include "foundation/widgets/property_rows.h"

#include <algorithm>
#include <stdexcept>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QEvent>
#include <QToolButton>
#include <QTabBar>
#include <QApplication>
#include <QMouseEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace link_chooser;

// Key under which the window placement and the splitter sizes are kept. The constructor restores
// with it and done() stores with it, so both must go on using the same string.
const QString LinkChooserPlacement = QStringLiteral("FCollega");

const char* const AddressPrefixes[] = {"http://", "mailto:", "ftp://", "prog:", "run:", "save:"};

} // namespace

// Builds every sheet first and connects afterwards, because the connect functions dereference the
// widgets the build functions create. What depends on Mode or on the request is left to FormShow:
// the fields are filled by the caller only after this constructor has returned.
TFCollega::TFCollega(LinkDialogHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("FCollega"));
  setWindowTitle(QStringLiteral("Collega a..."));
  auto* layout = new QVBoxLayout(this);
  PanelTopp = new QWidget(this);
  PanelTopp->setObjectName(QStringLiteral("PanelTopp"));
  {
    auto* top = new QHBoxLayout(PanelTopp);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new QLabel(QStringLiteral("(scegli una linguetta:)"), PanelTopp));
    LabelLAb = new QLabel(PanelTopp);
    LabelLAb->setObjectName(QStringLiteral("LabelLAb"));
    top->addWidget(LabelLAb, 1);
  }
  layout->addWidget(PanelTopp);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1, 1);

  buildPageSheet();
  TSlinkInternoC = AddSheet(PageControl1, "TSlinkInternoC", QStringLiteral("Nuova pagina copiando esistente"));
  // The sheet gets only an empty layout: it has no content of its own and receives the page panel
  // that buildPageSheet made for TSlinkInterno.
  new QVBoxLayout(TSlinkInternoC);

  // Page of another hypertext; its panel is shared with the copy of such a page.
  TSaltroIpertesto = AddSheet(PageControl1, "TSaltroIpertesto", QStringLiteral("Pagina di altro ipertesto"));
  buildSourceTabs();

  buildInternetSheet();
  buildFileTab();

  buildTemplateSheet();
  buildHtmlTab();

  TSvuota = AddSheet(PageControl1, "TSvuota", QStringLiteral("Nuova pagina vuota"));
  (new QVBoxLayout(TSvuota))->addWidget(new QLabel(QStringLiteral("...pagina vuota."), TSvuota), 0, Qt::AlignTop);

  buildBottomRows(layout);
  // Without an album clean-up to hand the selection to (the choosers of the
  // property dialogs), the lists offer no bin: its button would do nothing.
  if (!host_.DeleteAlbumObjects) {
    BCestinaFile->hide();
    BcestinaInternet->hide();
  }
  resize(940, 600);
  SetFormMinimumSize(this, QSize(630, 390));
  RestoreFormPlacement(this, LinkChooserPlacement, true);
  // The splitters are found by searching the children, so this has to come after all the sheets
  // are built; one created later would keep its default sizes. done() stores them by the same
  // search.
  for (QSplitter* split : findChildren<QSplitter*>()) RestoreSplitterSizes(split, LinkChooserPlacement);

  connectPageControls();
  connectListControls();
  startTimers();
  PassSheetKeysPastLists(this);
}

// "Pagina dell'ipertesto": its panel is shared with the copy of a page.
void TFCollega::buildPageSheet() {
  // Lays out the list of pages on the left and, on the right, two previews stacked in the same
  // place. Preview shows the stored page, PreviewTmp the text as it stands in the editor;
  // ShowPagePreview shows one and hides the other.
  TSlinkInterno = AddSheet(PageControl1, "TSlinkInterno", QStringLiteral("Pagina dell'ipertesto"));
  Panel_LI = new QWidget(TSlinkInterno);
  Panel_LI->setObjectName(QStringLiteral("Panel_LI"));
  auto* panel = new QVBoxLayout(Panel_LI);
  panel->setContentsMargins(0, 0, 0, 0);
  LabelLI = new QLabel(Panel_LI);
  LabelLI->setObjectName(QStringLiteral("LabelLI"));
  // The live preview says so on the row above the page and the list, where
  // it takes no room from either.
  auto* top = new QHBoxLayout;
  top->addWidget(LabelLI);
  top->addStretch(1);
  LabelAggiornata = new QLabel(QStringLiteral("Preview aggiornata da editor"), Panel_LI);
  LabelAggiornata->setObjectName(QStringLiteral("LabelAggiornata"));
  LabelAggiornata->hide();
  top->addWidget(LabelAggiornata);
  panel->addLayout(top);
  auto* split = new QSplitter(Qt::Horizontal, Panel_LI);
  split->setObjectName(QStringLiteral("SplitterLI"));
  // Neither side can be dragged down to nothing, so the list and the preview both stay reachable.
  split->setChildrenCollapsible(false);
  // The object names go by position with the members listed in the call below: "Edit1" with Edit1,
  // "BCerca" with BCerca and so on. Reordering one list without the other would give widgets the
  // wrong names.
  static const char* const pageNames[6] = {"Edit1",     "BCerca",   "AEHListViewPag",
                                           "BFileIcons", "BFileList", "BFileReport"};
  // The title is what the author looks for.
  pageListPane_ = objectListPane(split, QStringLiteral("Cerca pagina per titolo:"), pageNames, TOggettiHel::testoHtml,
                                 170, {Edit1, BCerca, AEHListViewPag, BFileIcons, BFileList, BFileReport});
  auto* right = new QWidget(split);
  auto* v = new QVBoxLayout(right);
  v->setContentsMargins(0, 0, 0, 0);
  auto* nav = new QHBoxLayout;
  BIndietro = QuietButton(right, "BIndietro", QStringLiteral("Indietro"));
  BCoper = QuietButton(right, "BCoper", QStringLiteral("Copertina"));
  Bsumm = QuietButton(right, "Bsumm", QStringLiteral("Sommario"));
  CurPage = QuietButton(right, "CurPage", QStringLiteral("Corrente"));
  for (QPushButton* b : {BIndietro, BCoper, Bsumm, CurPage}) nav->addWidget(b);
  CBframes = new QCheckBox(QStringLiteral("Cornici"), right);
  CBframes->setObjectName(QStringLiteral("CBframes"));
  CBframes->setToolTip(QStringLiteral("Mostra la pagina con le sue cornici"));
  nav->addWidget(CBframes);
  nav->addStretch(1);
  v->addLayout(nav);
  Preview = makePreview(right, "Preview");
  PreviewTmp = makePreview(right, "PreviewTmp");
  // Hidden until there is a live copy to show; with both visible they would share the height of
  // the pane.
  PreviewTmp->hide();
  v->addWidget(Preview, 1);
  v->addWidget(PreviewTmp, 1);
  // The list two fifths, the page three.
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  split->setSizes({360, 540});
  panel->addWidget(split, 1);
  (new QVBoxLayout(TSlinkInterno))->addWidget(Panel_LI);
}

// "Indirizzo internet - programma": addresses.
void TFCollega::buildInternetSheet() {
  // The list shows the addresses of the open document. The combo does not filter it: it picks the
  // prefix of the next address added, and its mail entry also makes AEHListViewIntEditStop
  // complete an edited address.
  TSinternet = AddSheet(PageControl1, "TSinternet", QStringLiteral("Indirizzo internet - programma"));
  auto* grid = new QGridLayout(TSinternet);
  auto* explain = new QLabel(QStringLiteral("Questa pagina si può utilizzare per inserire collegamenti a files html "
                                            "esterni al corrente ipertesto, o genericamente ad indirizzi Internet."),
                             TSinternet);
  explain->setWordWrap(true);
  RGtipoIndIntern = new QComboBox(TSinternet);
  RGtipoIndIntern->setObjectName(QStringLiteral("RGtipoIndIntern"));
  // The order is that of AddressPrefixes, and entry 1 is also used by number: FormShow selects it
  // to start a new mail address, and AEHListViewIntEditStop tests it to add "mailto:".
  RGtipoIndIntern->addItems({QStringLiteral("Indirizzo HTTP"), QStringLiteral("Posta elettronica"),
                             QStringLiteral("Indirizzo FTP"), QStringLiteral("Lancia (prog:)"),
                             QStringLiteral("Lancia (run:)"), QStringLiteral("Salva come (save:)")});
  BaggiungiInternetLink = QuietButton(TSinternet, "BaggiungiInternetLink", QStringLiteral("Aggiungi"));
  AEHListViewInt = objectList(TSinternet, "AEHListViewInt", TOggettiHel::internetLink);
  AEHListViewInt->header()->resizeSection(TAEHListView::ColTitle, 320);
  auto* tools = new QHBoxLayout;
  BcestinaInternet = QuietButton(TSinternet, "BcestinaInternet", QStringLiteral("Cestina selezionato"));
  tools->addWidget(BcestinaInternet);
  tools->addStretch(1);
  static const char* const viewNames[3] = {"BintI", "BintL", "BintR"};
  QToolButton* views[3];
  // The three buttons come back in the array in the order of their names, and are then kept in
  // BintI, BintL and BintR.
  viewButtons(TSinternet, tools, viewNames, [this](TViewStyle style) { AEHListViewInt->SetViewStyle(style); }, views);
  BintI = views[0];
  BintL = views[1];
  BintR = views[2];
  PropertyRows rows(grid, TSinternet);
  rows.Put(explain, 3).Next();
  rows.Field(QStringLiteral("Tipo:"), RGtipoIndIntern).Put(BaggiungiInternetLink).Next();
  rows.Put(AEHListViewInt, 3).Next(1);
  rows.Put(tools, 3).Next();
  rows.Put(new QLabel(QStringLiteral("Per run:, prog:, save: per favore leggi il manuale."), TSinternet), 3).Next();
  grid->setColumnStretch(1, 1);
}

// "Nuova pagina da modello".
void TFCollega::buildTemplateSheet() {
  // The list on the left shows the hypertexts of the template folder and the preview on the right
  // the cover of the one selected. The folder itself is not read here but by ReloadTemplates, when
  // the tab is first entered.
  TSmodelli = AddSheet(PageControl1, "TSmodelli", QStringLiteral("Nuova pagina da modello"));
  auto* grid = new QGridLayout(TSmodelli);
  auto* left = new QWidget(TSmodelli);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  auto* searchRow = new QHBoxLayout;
  EditMod = new QLineEdit(left);
  EditMod->setObjectName(QStringLiteral("EditMod"));
  KeepFieldWidth(EditMod);
  CercaMod = QuietButton(left, "CercaMod", QStringLiteral("Cerca"));
  searchRow->addWidget(EditMod, 1);
  searchRow->addWidget(CercaMod);
  lv->addLayout(searchRow);
  auto* tools = new QHBoxLayout;
  ToolbarButton971 = QuietButton(left, "ToolbarButton971", QStringLiteral("Aggiorna"));
  tools->addWidget(ToolbarButton971);
  tools->addStretch(1);
  static const char* const viewNames[3] = {"BmodI", "BmodL", "BmodR"};
  QToolButton* views[3];
  ModelliList = new TQoFileListView(left);
  ModelliList->setObjectName(QStringLiteral("ModelliList"));
  // Only hypertext files are listed; ModelliListClick checks the chosen one again with
  // validHypertext before loading it.
  ModelliList->SetMask(QStringLiteral("*.aeh;"));
  ModelliList->SetReadOnly(true);
  ModelliList->SetViewStyle(vsSmallIcon);
  viewButtons(left, tools, viewNames, [this](TViewStyle style) { ModelliList->SetViewStyle(style); }, views);
  BmodI = views[0];
  BmodL = views[1];
  BmodR = views[2];
  lv->addLayout(tools);
  lv->addWidget(ModelliList, 1);
  // Without a template folder the list is hidden and its controls stay at the top.
  lv->addStretch(0);
  auto* right = new QWidget(TSmodelli);
  auto* rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  auto* nav = new QHBoxLayout;
  BBackn = QuietButton(right, "BBackn", QStringLiteral("Indietro"));
  nav->addWidget(BBackn);
  nav->addStretch(1);
  rv->addLayout(nav);
  PreviewMod = makePreview(right, "PreviewMod");
  rv->addWidget(PreviewMod, 1);
  grid->addWidget(left, 0, 0);
  grid->addWidget(right, 0, 1);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);
}

// The anchor and background over the buttons, and the buttons.
void TFCollega::buildBottomRows(QVBoxLayout* layout) {
  // The rows belong to the dialog and not to a sheet, so they stay in view on each tab. FormShow
  // and PageControl1Change show, hide or disable their parts by mode and tab.
  auto* options = new QHBoxLayout;
  auto* bottom = new QHBoxLayout;
  PanelAncor = new QWidget(this);
  PanelAncor->setObjectName(QStringLiteral("PanelAncor"));
  auto* anchor = new QHBoxLayout(PanelAncor);
  anchor->setContentsMargins(0, 0, 0, 0);
  anchor->addWidget(
      new QLabel(QStringLiteral("Eventuale numero di un'ancora (si può cliccare un'ancora nella pagina):"), PanelAncor));
  EditAncor = new TQoSpinEdit(PanelAncor);
  EditAncor->setObjectName(QStringLiteral("EditAncor"));
  // -1 stands for "no anchor". It has to stay within the range, since FormShow writes
  // InitialAnchor here and Anchor() returns the field's value to the caller.
  EditAncor->SetMinValue(-1);
  EditAncor->SetMaxValue(1000000);
  anchor->addWidget(EditAncor);
  options->addWidget(PanelAncor);
  CBsfondo = new QCheckBox(QStringLiteral("importa sfondo"), this);
  CBsfondo->setObjectName(QStringLiteral("CBsfondo"));
  options->addWidget(CBsfondo);
  options->addStretch(1);
  layout->addLayout(options);
  bottom->addStretch(1);
  BOk = QuietButton(this, "BOk", QStringLiteral("&Ok"));
  BOk->setDefault(true);
  BokNotChange = QuietButton(this, "BokNotChange", QStringLiteral("&Ok, e non cambiare pagina"));
  BAnnulla = QuietButton(this, "BAnnulla", QStringLiteral("A&nnulla"));
  for (QPushButton* b : {BOk, BokNotChange, BAnnulla}) bottom->addWidget(b);
  layout->addLayout(bottom);
}

// The page sheet's controls and the other sheets' previews.
void TFCollega::connectPageControls() {
  // Both this signal and FormShow call PageControl1Change, so its work must bear being done twice
  // for the same tab.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  connect(BCerca, &QPushButton::clicked, this, [this] { BCercaClick(); });
  // A click and a selection change both arrive at the same handler, the second covering moves by
  // keyboard. The handler compares the page with previewedPage_, so arriving twice does not build
  // the preview twice.
  AEHListViewPag->OnClick = [this](QObject*) { AEHListViewPagClick(); };
  connect(AEHListViewPag, &QTreeWidget::itemSelectionChanged, this, [this] { AEHListViewPagClick(); });
  // A double click stands for OK, but only when the button itself could be pressed; otherwise it
  // would get past the checks of UpdateOkButtons.
  connect(AEHListViewPag, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (BOk->isEnabled()) BOkClick();
  });
  // The page the main editor shows is stored and put aside while it is
  // renamed, and shown again after: the editor's copy of it would otherwise
  // put the former title back when it is stored next.
  AEHListViewPag->OnEditStart = [this](QObject*) {
    // Cleared first, so that renaming a page the editor does not show leaves nothing for
    // OnEditStop to bring back.
    renamedPage_ = -1;
    TAEHCustomFrameSet* editor = host_.MainEditor;
    const TAEHoggetto* page = AEHListViewPag->SelectedObject();
    if (!editor || !page || page->Index() != editor->MainPageNumber()) return;
    renamedPage_ = editor->MainPageNumber();
    editor->SetMainPageNumber(-1);
  };
  AEHListViewPag->OnEditStop = [this](QObject*) {
    // renamedPage_ is 0 or more only if OnEditStart took the page out of the editor. It is cleared
    // afterwards so that the next edit starts afresh.
    if (host_.MainEditor && renamedPage_ >= 0) host_.MainEditor->SetMainPageNumber(renamedPage_);
    renamedPage_ = -1;
  };
  connect(BIndietro, &QPushButton::clicked, this, [this] { Preview->ShowLastVisited(); });
  connect(CBframes, &QCheckBox::clicked, this, [this] { CBframesClick(); });
  // Keeps the list in step with the page reached by a navigation button. A negative number means
  // there was no such page, and the selection stays as it is.
  auto selectShown = [this](int page) {
    if (page >= 0) AEHListViewPag->SelectRef(MakeRef(PageKind, page));
  };
  connect(BCoper, &QPushButton::clicked, this, [this, selectShown] { selectShown(Preview->ShowCoverPage()); });
  connect(Bsumm, &QPushButton::clicked, this, [this, selectShown] { selectShown(Preview->ShowSummaryPage()); });
  connect(CurPage, &QPushButton::clicked, this, [this, selectShown] {
    if (host_.MainEditor) selectShown(host_.MainEditor->MainPageNumber());
  });
  Preview->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { PreviewDoLink(target); };
  // Either preview may be the visible one, so a link or anchor clicked in the live copy has to act
  // just as in the stored page.
  PreviewTmp->OnDoLink = Preview->OnDoLink;
  // Page numbers here belong to the other hypertext, so a page link selects in AEHListViewAI and
  // is not passed on: PreviewDoLink would look for the same number among the pages of the open
  // document. Only short objects go through, for their anchors; for the rest nullptr is passed,
  // which PreviewDoLink ignores.
  PreviewAI->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) {
    if (target && target->Kind() == TOggettiHel::testoHtml && Mode != ChooserMode::Anchor)
      AEHListViewAI->SelectRef(MakeRef(PageKind, target->Index()));
    PreviewDoLink(target && target->Kind() == TOggettiHel::shortObj ? target : nullptr);
  };
  connectSourceTabs();
}

// The addresses, files and templates, the search fields and the buttons.
void TFCollega::connectListControls() {
  // Connects the sheets that list addresses, files and templates, then gives the search fields
  // their Enter key. The disk path field is handled apart, because Enter there may take a file as
  // well as search.
  connect(BaggiungiInternetLink, &QPushButton::clicked, this, [this] { BaggiungiInternetLinkClick(); });
  // The null text tells AEHListViewIntEditStop to read the address from the object's own name
  // rather than from the argument.
  AEHListViewInt->OnEditStop = [this](QObject*) {
    if (TAEHoggetto* link = AEHListViewInt->SelectedObject()) AEHListViewIntEditStop(link, {});
  };
  connect(AEHListViewInt, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateOkButtons(); });
  connect(AEHListViewInt, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (BOk->isEnabled()) BOkClick();
  });
  connect(BcestinaInternet, &QPushButton::clicked, this, [this] { BcestinaInternetClick(); });
  // The list is told not to delete the row itself; the Delete key does the same as the bin button,
  // through BcestinaInternetClick.
  AEHListViewInt->OnDel = [this](QObject*, QTreeWidgetItem*, bool& allow) {
    allow = false;
    BcestinaInternetClick();
  };
  connectFileTab();
  ModelliList->OnChange = [this](QObject*) { ModelliListClick(); };
  connect(CercaMod, &QPushButton::clicked, this, [this] { CercaModClick(); });
  connect(ToolbarButton971, &QPushButton::clicked, this, [this] { ReloadTemplates(); });
  connect(BBackn, &QPushButton::clicked, this, [this] { PreviewMod->ShowLastVisited(); });
  // Enter in a search field is that field's search; in an empty one, which
  // has nothing to seek, it is OK's.
  for (const auto& [field, search] : searchFields()) {
    if (field == EditFileZip) continue;
    // The field and its search are copied into the handler, which runs long after the loop and its
    // table are gone.
    onEnter(field, [this, field = field, search = search] {
      if (!field->text().isEmpty()) (this->*search)();
      else if (BOk->isEnabled()) BOkClick();
    });
  }
  onEnter(EditFileZip, [this] { EditFileZipEnter(); });
  // textEdited comes from the author's typing and not from setText, so a path the dialog writes
  // into the field does not count as typed.
  connect(EditFileZip, &QLineEdit::textEdited, this, [this] {
    diskPathTyped_ = true;
    UpdateOkButtons();
  });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BokNotChange, &QPushButton::clicked, this, [this] { BokNotChangeClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
}

// The tab under the mouse names itself above the tabs; the timers.
void TFCollega::startTimers() {
  // Without tracking, Qt sends mouse moves only while a button is held, and the captions would not
  // follow a mouse merely passing over the tabs.
  PageControl1->tabBar()->setMouseTracking(true);
  PageControl1->tabBar()->installEventFilter(this);

  // The three timers are made once here and only switched on and off later. They belong to the
  // shared Qo100Timer and their handlers capture this dialog, which is why the destructor has to
  // remove them.
  StartTimer = Qo100Timer->AddTimer();
  StartTimer->SetInterval(600);
  StartTimer->SetOnTimer([this](TQoSingleTimer*) { StartTimerTick(); });
  AncorTimer = Qo100Timer->AddTimer();
  AncorTimer->SetInterval(200);
  AncorTimer->SetOnTimer([this](TQoSingleTimer* timer) {
    // The field blinks between the window and the button-face colour, three
    // ticks, and ends in the window colour.
    ++blinkCount_;
    // PickAnchor has already painted the field in the Window colour. Count 1 then gives Base,
    // count 2 Window and count 3 Base again, where the blinking stops after about 600 ms. Changing
    // the limit to an even number would leave the field grey.
    setAnchorBackground(blinkCount_ % 2 == 1 ? QPalette::Base : QPalette::Window);
    if (blinkCount_ >= 3) {
      timer->SetEnabled(false);
      // Takes back the pointing hand that PickAnchor put on the dialog.
      unsetCursor();
    }
  });
  HintTimer = Qo100Timer->AddTimer();
  HintTimer->SetInterval(900);
  HintTimer->SetOnTimer([this](TQoSingleTimer* timer) {
    // Switched off at its first tick, so the caption is cleared once and not every 900 ms.
    timer->SetEnabled(false);
    LabelLAb->clear();
    PageControl1->tabBar()->setToolTip(QString());
  });
}

// The filter is installed on the tab bar by the constructor and on the whole application by
// FormShow, so while the dialog is shown an event of the tab bar can pass here twice. That does no
// harm: the same caption is set again and the hint timer restarted. No event is swallowed; the
// result is the base class's.
bool TFCollega::eventFilter(QObject* watched, QEvent* event) {
  // While the dialog is shown, every hint of one of its controls starts the
  // hint tick again, so the tab caption above the tabs stays until the mouse
  // has rested 900 ms away from the controls that explain themselves.
  if (event->type() == QEvent::ToolTip || event->type() == QEvent::Enter) {
    // The application filter also sees widgets of other windows, hence the isAncestorOf test. The
    // tab bar is left out because its tooltip is the caption itself, which PageControl1TabTrack
    // looks after.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget != PageControl1->tabBar() && !widget->toolTip().isEmpty() && isAncestorOf(widget))
      RestartHintTimer();
  }
  // Leaving the tab bar passes -1, which PageControl1TabTrack ignores: the caption is not cleared
  // at once but by the hint timer when it runs out.
  if (watched == PageControl1->tabBar()) {
    if (event->type() == QEvent::MouseMove)
      PageControl1TabTrack(PageControl1->tabBar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    else if (event->type() == QEvent::Leave)
      PageControl1TabTrack(-1);
  }
  return QDialog::eventFilter(watched, event);
}

// Paints the anchor field with a colour of the application's palette. The text colour is set back
// to the standard one as well, which ends the red FormShow uses for "no anchor yet".
void TFCollega::setAnchorBackground(QPalette::ColorRole role) {
  // The colours come from the application and not from the field, whose own Base may already have
  // been replaced by an earlier blink.
  const QPalette standard = QApplication::palette();
  QPalette palette = EditAncor->palette();
  palette.setColor(QPalette::Base, standard.color(role));
  palette.setColor(QPalette::Text, standard.color(QPalette::Text));
  EditAncor->setPalette(palette);
}

// Off and then on, so that the 900 ms are counted from now instead of from the first hint.
void TFCollega::RestartHintTimer() {
  HintTimer->SetEnabled(false);
  HintTimer->SetEnabled(true);
}

// Shows the caption of the tab under the mouse, both as tooltip and in brackets above the tabs. An
// index below 0 (no tab there) or a hidden tab changes nothing.
void TFCollega::PageControl1TabTrack(int index) {
  if (index < 0 || !PageControl1->isTabVisible(index)) return;
  // The ampersand marking the shortcut letter is part of the tab's text and is taken out before
  // the text is shown.
  const QString caption = PageControl1->tabText(index).trimmed().remove(QLatin1Char('&'));
  PageControl1->tabBar()->setToolTip(caption);
  LabelLAb->setText(QLatin1Char('(') + caption + QLatin1Char(')'));
  RestartHintTimer();
}

void TFCollega::StartTimerTick() {
  // Runs once per opening; left enabled, the timer would keep pulling the dialog to the front
  // every 600 ms.
  StartTimer->SetEnabled(false);
  raise();
  activateWindow();
}

TFCollega::~TFCollega() {
  // done() removes the filter too, but a dialog may be destroyed without passing through it. Qt
  // ignores the removal of a filter that is not installed.
  qApp->removeEventFilter(this);
  // The address list may still be editing the address the tab added: its
  // editor and selection go with it after this dialog's part is gone, and
  // their notices must not reach it.
  AEHListViewInt->disconnect(this);
  AEHListViewInt->OnEditStop = nullptr;
  // The shared timer outlives the dialog, and a tick after this point would call into a destroyed
  // object.
  for (TQoSingleTimer* timer : {StartTimer, AncorTimer, HintTimer}) Qo100Timer->RemoveTimer(timer);
  // The previews let go of the documents before the documents go.
  releaseLivePreview();
  releasePrivateDocuments();
  // The document shown here is the host's and stays; only the preview's tie to it is cut.
  Preview->SetLinkedAEHset(nullptr);
}

// -1 when no anchor was chosen. ChooseLinkTarget reads it after the dialog has closed, so the
// field must not be reset on closing.
int TFCollega::Anchor() const { return EditAncor->Value(); }

bool TFCollega::onTab(QWidget* page) const { return PageControl1->currentWidget() == page; }

bool TFCollega::tabOffered(QWidget* page) const { return PageControl1->isTabVisible(PageControl1->indexOf(page)); }

// Picks the tab to use out of a pair: the second only if it is offered and the first is not. When
// neither is offered the answer is still the first, so the result does not prove that the tab is
// visible.
QWidget* TFCollega::offeredOf(QWidget* first, QWidget* second) const {
  return tabOffered(first) || !tabOffered(second) ? first : second;
}

// The folder from which relative links are counted. A document never saved has none, and the home
// folder takes its place; PageControl1Change therefore proposes saving before links to other
// hypertexts are made.
QString TFCollega::documentFolder() const {
  if (!host_.Document || aeh::AEHFileName(*host_.Document).isEmpty()) return QDir::homePath();
  return QFileInfo(aeh::AEHFileName(*host_.Document)).absolutePath();
}

void TFCollega::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window
  // returns. Running FormShow for those would throw away what the author has already chosen.
  if (!event->spontaneous()) FormShow();
}

// Prepares the dialog for one use. The order matters: results and fields are reset, the tabs of
// the mode are shown, the lists and the preview get the document, the start tab is entered, and
// only then is the initial target selected, since selecting needs filled lists.
void TFCollega::FormShow() {
  // Stays true until this function returns, by whichever way. PageControl1Change reads it so as
  // not to add an address or move the focus to the address list while the dialog is only being
  // opened.
  const QScopedValueRollback<bool> opening(showing_, true);
  // The application's hints go through the dialog while it is shown.
  qApp->removeEventFilter(this);
  qApp->installEventFilter(this);
  // The result of an earlier showing must not survive: Chosen could point to a NewLink that is
  // destroyed on the next line.
  Chosen = nullptr;
  NewLink.reset();
  NewPage = -1;
  ChangePage = 0;
  setWindowTitle(Mode == ChooserMode::NewPage        ? QStringLiteral("Nuova...")
                 : PastesPage(Mode)                  ? QStringLiteral("Incolla...")
                 : Mode == ChooserMode::EmbeddedFile ? QStringLiteral("Scegli file...")
                 : Mode == ChooserMode::ShowPage     ? QStringLiteral("Visualizza...")
                                                     : QStringLiteral("Collega a..."));
  // Read before the dialog is shown, so from the mode, not from the panel.
  const bool anchors = (Mode == ChooserMode::LinkWithAnchor || Mode == ChooserMode::OtherTarget ||
                        Mode == ChooserMode::Anchor) &&
                       !HideAnchor;
  PanelAncor->setVisible(anchors);
  PanelTopp->setVisible(Mode != ChooserMode::Anchor && Mode != ChooserMode::PropertyPage &&
                        Mode != ChooserMode::ShowPage);
  EditAncor->SetValue(InitialAnchor);
  {
    // No anchor yet shows in red until one is picked.
    QPalette palette = QApplication::palette();
    if (InitialAnchor == -1) palette.setColor(QPalette::Text, Qt::red);
    EditAncor->setPalette(palette);
  }
  CBsfondo->setVisible(MakesPage(Mode));
  // "previewframes" as the author left it; without it the preview's own way.
  const QString frames = ReadOption(QStringLiteral("previewframes"));
  // Only the two values CBframesClick writes are applied; with an empty or different option the
  // preview keeps its own setting, and the check box is then set from the preview.
  if (frames == QLatin1String("1") || frames == QLatin1String("0")) Preview->SetShowNested(frames == QLatin1String("1"));
  CBframes->setChecked(Preview->ShowNested());
  for (TInsiemeCornici* p : {Preview, PreviewTmp, PreviewAI, PreviewMod, PreviewHtml}) p->AnchorPreview = anchors;
  // An anchor is chosen in the page the caller gave: no other page can be
  // reached, by the list, the navigation or a link of the preview (the
  // number picked there would name an anchor of another page).
  const bool anchorOnly = Mode == ChooserMode::Anchor;
  Preview->SetAutoJump(!anchorOnly);
  PreviewTmp->SetAutoJump(!anchorOnly);
  pageListPane_->setVisible(!anchorOnly);
  for (QPushButton* b : {BIndietro, BCoper, Bsumm, CurPage}) b->setVisible(!anchorOnly);
  htmlFile_.clear();
  markedFile_.clear();
  LabelHtml->hide();
  BHyp->hide();
  BokNotChange->setVisible(ChoosesLink(Mode));

  // The tabs each mode offers.
  struct Offer { QWidget* tab; bool shown; };
  // Pages, other hypertexts and addresses; pages alone; new pages.
  const bool link = ChoosesLink(Mode) || Mode == ChooserMode::OtherTarget || Mode == ChooserMode::PageOrAddress;
  // Of the modes that offer this tab, Anchor is the one that also shuts the list and navigation
  // away, as set above.
  const bool page = link || Mode == ChooserMode::Anchor || Mode == ChooserMode::PlaceholderObject ||
                    Mode == ChooserMode::PropertyPage || Mode == ChooserMode::ShowPage;
  const bool newPage = ChoosesLink(Mode) || MakesPage(Mode);
  const Offer offers[] = {
      {TSlinkInterno, page},
      {TSlinkInternoC, newPage},
      {TSaltroIpertesto, link},
      {TSaltroIpertestoC, newPage},
      {TSinternet, link || Mode == ChooserMode::Address || Mode == ChooserMode::PlaceholderObject},
      {TSzip, ChoosesLink(Mode) || Mode == ChooserMode::OtherTarget || Mode == ChooserMode::PlaceholderObject ||
                  Mode == ChooserMode::EmbeddedFile},
      {TSmodelli, newPage},
      {TShtml, newPage},
      {TSvuota, ChoosesLink(Mode) || Mode == ChooserMode::NewPage},
  };
  {
    // No tab's set-up runs while tabs come and go: the start tab's runs below.
    const QSignalBlocker quiet(PageControl1);
    for (const Offer& offer : offers) ShowSheet(PageControl1, offer.tab, offer.shown);
  }
  setNewPageCaptions();

  // The mode alone decides the start tab for addresses, new pages, pastes and files. InitialTab
  // counts only when a link is being made and no object was given: 1 and 3 open the addresses, 2
  // the files, any other number the pages.
  QWidget* start = TSlinkInterno;
  if (Mode == ChooserMode::Address) start = TSinternet;
  else if (Mode == ChooserMode::NewPage) start = TSvuota;
  else if (Mode == ChooserMode::PastePage) start = TSlinkInternoC;
  else if (Mode == ChooserMode::PasteTemplate) start = TSmodelli;
  else if (Mode == ChooserMode::EmbeddedFile) start = TSzip;
  else if (ChoosesLink(Mode) && !InitialObject) {
    start = InitialTab == 1 || InitialTab == 3 ? TSinternet : InitialTab == 2 ? TSzip : TSlinkInterno;
  }
  AEHListViewPag->SetLinkedAEHset(host_.Document);
  AEHListViewInt->SetLinkedAEHset(host_.Document);
  AEHListViewZip->SetLinkedAEHset(host_.Document);
  Preview->SetLinkedAEHset(host_.Document);
  reloadPages(*AEHListViewPag, host_.MainEditor);
  PageControl1->setCurrentWidget(start);
  // Called outright because setCurrentWidget gives no signal when the start tab is already the
  // current one, and its set-up would then be missing.
  PageControl1Change();
  // The target is selected at once, so that the dialog never shows without
  // it; the start tick brings the dialog to the front.
  if (PastesPage(Mode) && !SourceFile.isEmpty()) GoToHypertextPage(SourceFile, SourcePage);
  else SelectInitialObject();
  PageControl1->tabBar()->setToolTip(QString());
  LabelLAb->clear();
  StartTimer->SetEnabled(true);
  // InitialTab 3 asks for a new mail address: entry 1 of the combo makes the new one start with
  // "mailto:". It is added here because PageControl1Change adds none while showing_ is set, so
  // only one row is created.
  if (InitialTab == 3 && ChoosesLink(Mode) && !InitialObject) {
    RGtipoIndIntern->setCurrentIndex(1);
    BaggiungiInternetLinkClick();
  }
}

// Shows the object the caller started from on the tab of its kind: pages, addresses or album
// files. An object of another kind, or none, leaves the start tab as it is; for pages and files so
// does a tab the mode does not offer.
void TFCollega::SelectInitialObject() {
  TAEHoggetto* object = InitialObject;
  if (!object) return;
  switch (object->Kind()) {
    case TOggettiHel::testoHtml:
      if (!PageControl1->isTabVisible(PageControl1->indexOf(TSlinkInterno))) return;
      PageControl1->setCurrentWidget(TSlinkInterno);
      AEHListViewPag->SelectRef(MakeRef(PageKind, object->Index()));
      ShowPagePreview(object->Index());
      break;
    case TOggettiHel::internetLink: {
      const QString address = platform::toUnicode(object->GetName(), aeh::TextCodePage(*host_.Document));
      // An "oxel:" address is stored as an ordinary address but names a page of another hypertext,
      // so it opens that tab, if offered. Otherwise it is treated like other addresses.
      if (address.startsWith(QLatin1String("oxel:"), Qt::CaseInsensitive) &&
          PageControl1->isTabVisible(PageControl1->indexOf(TSaltroIpertesto))) {
        const aeh::HypertextLink parsed = aeh::ParseHypertextLink(*host_.Document, address, 0);
        QString file = parsed.file;
        // A bare name is taken from the open document's folder: "altro.aeh" becomes that folder
        // plus "/altro.aeh". A name holding a slash, a backslash or a colon is handed on as it
        // stands.
        if (!file.contains(QLatin1Char('\\')) && !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char(':')))
          file = QDir(documentFolder()).filePath(file);
        GoToHypertextPage(file, parsed.page);
        return;
      }
      PageControl1->setCurrentWidget(TSinternet);
      AEHListViewInt->Reload();
      // A link object may be a copy that is not registered among the document's objects, as those
      // made by Commit are when it makes them. Such a copy has no row of its own, so the row is
      // sought by the text of the address.
      if (object->Registered()) {
        AEHListViewInt->SelectRef(object->GetRef());
      } else {
        ListViewFindNext(AEHListViewInt, address);
      }
      break;
    }
    case TOggettiHel::genLink:
      if (!tabOffered(TSzip)) return;
      PageControl1->setCurrentWidget(TSzip);
      // The file is already among the document's objects, so the album sheet is opened and not the
      // one for files on disk.
      PageControlZip->setCurrentWidget(TSalbum);
      AEHListViewZip->SelectRef(object->GetRef());
      PageControlZipChange();
      break;
    default: break;
  }
  UpdateOkButtons();
}

// Sets up the tab just entered, reading its folder or list where that has not been done, and ends
// by working out the OK buttons. It is reached from the tab signal and directly from FormShow.
void TFCollega::PageControl1Change() {
  // Off while the tab is being set up, so that nothing can be accepted on the strength of the
  // former tab's selection. UpdateOkButtons turns them on again at the end.
  BOk->setEnabled(false);
  BokNotChange->setEnabled(false);
  // An empty page has no source whose background could be brought along.
  CBsfondo->setEnabled(!onTab(TSvuota));
  BokNotChange->setVisible(ChoosesLink(Mode) && onTab(TSlinkInterno));
  // Comes before the branches below: the panels that two tabs share must be in the current one
  // before it is filled or given the focus.
  moveSharedPanels();
  if (onTab(TSlinkInternoC) || onTab(TSaltroIpertestoC) || onTab(TShtml)) {
    enterSourceTab();
  } else if (onTab(TSinternet)) {
    if (AEHListViewInt->topLevelItemCount() == 0) AEHListViewInt->Reload();
    // The author who comes to an empty address book is given a new address
    // to type at once (the dialog that opens on this tab does not do so).
    if (!showing_ && AEHListViewInt->topLevelItemCount() == 0) BaggiungiInternetLinkClick();
    else if (!showing_) AEHListViewInt->setFocus(Qt::OtherFocusReason);
  } else if (onTab(TSzip)) {
    enterSourceTab();
  } else if (onTab(TSmodelli)) {
    // The folder is read at the first visit only; later changes on disk show after "Aggiorna".
    if (ModelliList->Directory().isEmpty()) ReloadTemplates();
  } else if (onTab(TSaltroIpertesto)) {
    // Asked only when the document has no file name yet and the host can save it. After a yes the
    // dialog closes as cancelled, so the author has to open it again; after a no it goes on, with
    // relative paths counted from the home folder.
    if (host_.Document && aeh::AEHFileName(*host_.Document).isEmpty() && host_.SaveAs) {
      // References to another file are relative to this one's folder.
      const int answer = MsgYesNo(
          QStringLiteral("Sarebbe necessario salvare l'ipertesto in corso di editing, per poter stabilire "
                         "correttamente i riferimenti. Procedo?"));
      if (answer == platform::ResultYes) {
        host_.SaveAs();
        done(QDialog::Rejected);
        return;
      }
    }
    enterSourceTab();
  }
  focusTabSearch();
  UpdateOkButtons();
}

// The focus given here has a consequence for OK: once something is typed in the field and it still
// has the focus, Commit runs the search instead of closing the dialog.
void TFCollega::focusTabSearch() {
  // On the page tabs typing goes at once into "Cerca pagina per titolo:":
  // the author finds the page from the keyboard. (The other tabs' fields
  // also show the file chosen; they keep their own focus.)
  if ((onTab(TSlinkInterno) || onTab(TSlinkInternoC)) && Edit1->isEnabled()) Edit1->setFocus(Qt::OtherFocusReason);
}

// The one place that decides whether the current tab holds something to take. Call it after any
// change to a selection, a loaded file or the anchor. On a tab it does not know, both buttons stay
// off.
void TFCollega::UpdateOkButtons() {
  bool ok = false;
  if (onTab(TSlinkInterno) || onTab(TSlinkInternoC)) {
    // In Anchor mode a page is not enough: a number of 0 or more must be there too, since -1 means
    // none was picked.
    ok = AEHListViewPag->SelectedObject() != nullptr && (Mode != ChooserMode::Anchor || EditAncor->Value() >= 0);
  } else if (onTab(TSaltroIpertesto)) {
    // Either a page of a hypertext that was loaded, or an address written by hand, which may name
    // a file that cannot be loaded here.
    ok = (aehSetAI_ && AEHListViewAI->SelectedObject()) || (linkEdited_ && !ElinkAI->text().isEmpty());
  } else if (onTab(TSaltroIpertestoC)) {
    // Copying needs the page itself, so an address written by hand is no substitute as it is on
    // the link tab.
    ok = aehSetAI_ && AEHListViewAI->SelectedObject();
  } else if (onTab(TShtml)) {
    // With the preview switched on, the file must also have produced a page on show; with it off,
    // having chosen a file is enough.
    ok = !htmlFile_.isEmpty() && (!CBpreview->isChecked() || boxShowing(PreviewHtml, -1) != nullptr);
  } else if (onTab(TSinternet)) {
    ok = AEHListViewInt->SelectedObject() != nullptr;
  } else if (onTab(TSzip)) {
    // The two inner sheets have different sources: a file on disk, typed or selected, or an object
    // already in the album.
    ok = PageControlZip->currentWidget() == TSdisco ? !DiskFileToTake().isEmpty()
                                                    : AEHListViewZip->SelectedObject() != nullptr;
  } else if (onTab(TSmodelli)) {
    ok = aehSetMod_ && boxShowing(PreviewMod, -1) != nullptr;
  } else if (onTab(TSvuota)) {
    ok = true;
  }
  BOk->setEnabled(ok);
  BokNotChange->setEnabled(ok);
}

void TFCollega::BCercaClick() {
  ListViewFindNext(AEHListViewPag, Edit1->text());
  // Called outright so that the preview and the OK buttons follow the row the search stopped at.
  AEHListViewPagClick();
}

// Brings the preview to the selected page. It is skipped when that page is already shown, because
// several signals lead here and a live preview is costly to build.
void TFCollega::AEHListViewPagClick() {
  const TAEHoggetto* page = AEHListViewPag->SelectedObject();
  if (page && page->Index() != previewedPage_) ShowPagePreview(page->Index());
  UpdateOkButtons();
}

// The private document exists only while the live copy is on show, so its presence is the state;
// releaseLivePreview ends both together.
bool TFCollega::ShowsLivePreview() const { return scratch_ != nullptr; }

void TFCollega::releaseLivePreview() {
  // The view is detached before its document is destroyed on the next line; in the other order it
  // would hold a pointer to a document that is gone.
  PreviewTmp->SetLinkedAEHset(nullptr);
  scratch_.reset();
  PreviewTmp->hide();
  LabelAggiornata->hide();
}

// Shows a page in one of two ways. If the main editor has it open, its current text is copied into
// scratch_ and shown by PreviewTmp; otherwise, or if the copy fails, Preview shows the page as
// stored in the document.
void TFCollega::ShowPagePreview(int page) {
  previewedPage_ = page;
  // A live copy of the page shown before is dropped first, so both ways start from the same state:
  // no scratch document and the plain preview visible.
  releaseLivePreview();
  Preview->show();
  TAEHbox* edited = boxShowing(host_.MainEditor, page);
  if (edited && host_.Document) {
    // The page is open in the editor: the preview shows the editor's text as
    // it stands, copied into a private document of its own.
    try {
      QBuffer fragment, background;
      copyBox(*edited, false, fragment, background);
      scratch_ = aeh::MakeDocument();
      aeh::New(*scratch_);
      // Taken from the open document before anything is pasted, so that the objects in the text
      // find the makers of their views.
      aeh::ViewFactories(*scratch_) = aeh::ViewFactories(*host_.Document);
      // The copied text is bytes of the hypertext's code page: the copy
      // reads them in the same one (a Greek page would show Latin letters).
      aeh::SetFontCharSet(*scratch_, aeh::GetFontCharSet(*host_.Document));
      // The paragraph styles the text refers to, by their places.
      for (int i = 0; i < aeh::KindCount(*host_.Document, static_cast<int>(TOggettiHel::stileParagrafo)); ++i) {
        const TAEHoggetto* style = aeh::ObjectAt(*host_.Document, static_cast<int>(TOggettiHel::stileParagrafo), i);
        if (!style) continue;
        std::unique_ptr<TAEHoggetto> copy(new TAEHoggetto);
        copy->Assign(*style);
        copy->SetDocument(scratch_.get());
        // Registered at the same place i it has in the open document, because the text refers to
        // its style by that number. Places without a style are skipped but still counted: with
        // styles at 0 and 2, the second is registered at 2 and not at 1.
        TAEHoggetto::RegisterInSet(std::move(copy), i);
      }
      TAEHoggetto* scratchPage = addEmptyPage(*scratch_);
      // The exceptions thrown here do not leave the function; the handler below catches them and
      // turns to the stored page.
      if (!scratchPage) throw std::runtime_error("no scratch page");
      PreviewTmp->SetLinkedAEHset(scratch_.get());
      PreviewTmp->SetMainPageNumber(scratchPage->Index());
      TAEHbox* box = boxShowing(PreviewTmp, -1);
      if (!box) throw std::runtime_error("no scratch box");
      // An empty page gives an empty fragment: there is nothing to paste, but its background is
      // still loaded.
      if (fragment.size() > 0) {
        FragmentPasteOptions options;
        options.AdoptStyle = true;
        // The pasted tables and pictures make their views on the
        // preview's page view; without it they would be left out.
        options.PageView = box->ViewOwner();
        PasteTextFragment(*box, box->TextStartPos(), fragment, options);
        // The pasted text comes selected; the preview shows it as a page.
        box->ClearSelection();
        box->update();
      }
      box->LoadBackground(background);
      // The previews are exchanged only now that the copy is complete; a failure before this
      // leaves the plain one visible.
      Preview->hide();
      PreviewTmp->show();
      LabelAggiornata->show();
      return;
    } catch (...) {
      absorbFailure("the live preview falls back to the plain preview of the stored page");
      // Throws away the half-built document, so ShowsLivePreview answers false again and the line
      // after the block shows the stored page.
      releaseLivePreview();
    }
  }
  Preview->SetMainPageNumber(page);
}

// Handles what was clicked inside a preview. A link to a page selects that page in the list
// instead of following it, and a click on an anchor takes its number. In Anchor mode page links
// are ignored, since the page is fixed.
void TFCollega::PreviewDoLink(TAEHoggetto* target) {
  if (!target) return;
  if (target->Kind() == TOggettiHel::testoHtml && Mode != ChooserMode::Anchor) {
    AEHListViewPag->SelectRef(MakeRef(PageKind, target->Index()));
    AEHListViewPagClick();
  } else if (target->Kind() == TOggettiHel::shortObj && target->Subtype() == rec::shortobj::AnchorSubtype) {
    PickAnchor(target->Record().i32(rec::shortobj::Number));
  }
}

// Puts the number of a clicked anchor into the field and starts the blinking. In Anchor mode this
// is also what makes OK possible, hence the update at the end.
void TFCollega::PickAnchor(int number) {
  EditAncor->SetValue(number);
  // The field blinks to show where the number went.
  setAnchorBackground(QPalette::Window);
  setCursor(Qt::PointingHandCursor);
  // Counting starts again from 0, so a second anchor picked during the blinking gets its full
  // three ticks.
  blinkCount_ = 0;
  AncorTimer->SetEnabled(true);
  UpdateOkButtons();
}

// True for an existing file with the extension "aeh" in any mix of cases. Unless allowOpenDocument
// is set, the file of the open document is refused: its pages are offered by the page tabs.
bool TFCollega::validHypertext(const QString& file, bool allowOpenDocument) const {
  const QFileInfo info(file);
  if (!info.isFile() || info.suffix().compare(QLatin1String("aeh"), Qt::CaseInsensitive) != 0) return false;
  if (allowOpenDocument || !host_.Document || aeh::AEHFileName(*host_.Document).isEmpty()) return true;
  // Absolute paths compared without regard to case, so "Libro.aeh" and "libro.aeh" in one folder
  // count as the same file.
  return info.absoluteFilePath().toLower() !=
         QFileInfo(aeh::AEHFileName(*host_.Document)).absoluteFilePath().toLower();
}

// Brings the panel of the other hypertext in line with the path in EditFileAI: loads the file if
// it is not the one loaded, then shows the given page, or the cover when page is negative. Callers
// must have written the path into the field before.
void TFCollega::UpdateOtherHypertext(int page) {
  const QString file = EditFileAI->text();
  // A file that could not be read was reported once; it stays refused until
  // another one is chosen.
  if (!refusedAI_.isEmpty() && refusedAI_ == QFileInfo(file).absoluteFilePath()) return;
  refusedAI_.clear();
  if (!validHypertext(file, false)) {
    // The views are detached before the document goes, here and before each reload below. The list
    // is emptied too, so that no row of the former hypertext can be chosen.
    PreviewAI->SetLinkedAEHset(nullptr);
    AEHListViewAI->SetLinkedAEHset(nullptr);
    aehSetAI_.reset();
    loadedAI_.clear();
    AEHListViewAI->clear();
    AEHListViewAI->setEnabled(false);
    UpdateOkButtons();
    return;
  }
  // Loading is skipped while the path is the same, so moving to another page of the same hypertext
  // only changes the selection.
  if (loadedAI_ != QFileInfo(file).absoluteFilePath()) {
    PreviewAI->SetLinkedAEHset(nullptr);
    AEHListViewAI->SetLinkedAEHset(nullptr);
    aehSetAI_ = aeh::MakeDocument();
    aeh::ViewFactories(*aehSetAI_) = host_.Document ? aeh::ViewFactories(*host_.Document) : ObjectViewFactories{};
    if (!aeh::LoadFromFile(*aehSetAI_, file)) {
      // Remembered so that the calls that follow for the same path return at the top instead of
      // reading the file and failing again.
      refusedAI_ = QFileInfo(file).absoluteFilePath();
      aehSetAI_.reset();
      loadedAI_.clear();
      AEHListViewAI->clear();
      AEHListViewAI->setEnabled(false);
      UpdateOkButtons();
      return;
    }
    loadedAI_ = QFileInfo(file).absoluteFilePath();
    AEHListViewAI->SetLinkedAEHset(aehSetAI_.get());
    PreviewAI->SetLinkedAEHset(aehSetAI_.get());
    reloadPages(*AEHListViewAI, nullptr);
  }
  AEHListViewAI->setEnabled(true);
  const int shown = page >= 0 ? page : PreviewAI->ShowCoverPage();
  if (shown >= 0) {
    AEHListViewAI->SelectRef(MakeRef(PageKind, shown));
    PreviewAI->SetMainPageNumber(shown);
  }
  // The address follows the selected page only until the author edits it by hand; from then on the
  // text is theirs.
  if (!linkEdited_) ElinkAI->setText(AutomaticAddress());
  UpdateOkButtons();
}

// Shows a page given by file and number. If the file is the open document, the page is looked for
// among its own pages; otherwise the other hypertext is loaded in its panel.
void TFCollega::GoToHypertextPage(const QString& file, int page) {
  const bool thisDocument = host_.Document && !aeh::AEHFileName(*host_.Document).isEmpty() &&
                            QFileInfo(file).absoluteFilePath().toLower() ==
                                QFileInfo(aeh::AEHFileName(*host_.Document)).absoluteFilePath().toLower();
  // A copy stays a copy: from the copy-from-other tab the page of the open
  // document is copied, not linked.
  const bool copying = onTab(TSaltroIpertestoC);
  if (thisDocument) {
    // With no link tab offered, as in the paste modes, the page is shown on the tab that copies
    // it.
    PageControl1->setCurrentWidget(copying || !tabOffered(TSlinkInterno) ? TSlinkInternoC : TSlinkInterno);
    AEHListViewPag->SelectRef(MakeRef(PageKind, page));
    ShowPagePreview(page);
    UpdateOkButtons();
    return;
  }
  PageControl1->setCurrentWidget(copying || !tabOffered(TSaltroIpertesto) ? TSaltroIpertestoC : TSaltroIpertesto);
  // UpdateOtherHypertext reads the path from this field, so it is written before that call.
  EditFileAI->setText(file);
  FileListAI->SetDirectory(QFileInfo(file).absolutePath());
  FileListAI->SetItemIndex(FileListAI->IndexOfPath(QFileInfo(file).absoluteFilePath()));
  UpdateOtherHypertext(page);
}

QString TFCollega::AutomaticAddress() const {
  if (loadedAI_.isEmpty()) return {};
  // Relative to the open document's folder, written as documents write paths.
  const QString relative = QDir(documentFolder()).relativeFilePath(loadedAI_);
  const TAEHoggetto* page = AEHListViewAI->SelectedObject();
  return QStringLiteral("oxel://") + QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')) +
         QLatin1Char('|') + QString::number(page ? page->Index() : 0);
}

// Adds a new address holding only the prefix of the chosen kind and opens its row for editing. The
// object is in the document at once, before OK, so its reference is kept for
// dropBareAddedAddresses to look at when the dialog closes.
void TFCollega::BaggiungiInternetLinkClick() {
  if (!host_.Document) return;
  // The combo gives -1 when nothing is selected; the clamp makes that 0, the HTTP prefix, and
  // keeps the index inside the table.
  const int type = std::clamp(RGtipoIndIntern->currentIndex(), 0, 5);
  std::unique_ptr<TAEHoggetto> link = aeh::NewLinkObject(*host_.Document, AddressPrefixes[type]);
  TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(link), -1);
  if (!registered) return;
  addedAddresses_.push_back(registered->GetRef());
  AEHListViewInt->Reload();
  AEHListViewInt->SelectRef(registered->GetRef());
  if (QTreeWidgetItem* row = AEHListViewInt->SelectedItem()) {
    AEHListViewInt->editItem(row, 0);
    // The caption editor opens with its text selected, so that the first key
    // typed would replace the prefix: the caret goes after it instead, and
    // the author types the rest of the address.
    if (auto* editor = qobject_cast<QLineEdit*>(AEHListViewInt->indexWidget(AEHListViewInt->indexFromItem(row, 0))))
      editor->end(false);
  }
  UpdateOkButtons();
}

// An address added here and left as the bare prefix of its kind ("mailto:"
// of "Collegamento email..." cancelled, "http://" of an "Aggiungi" the author
// typed nothing after) names nothing: it goes with the dialog rather than
// stay among the document's addresses. A link made from it on OK is a copy of
// its own.
void TFCollega::dropBareAddedAddresses() {
  if (!host_.Document) return;
  for (const ObjectRef ref : addedAddresses_) {
    // The list keeps references and not pointers: the object is looked up again and passed over if
    // it is gone, deleted or no longer an address.
    TAEHoggetto* address = aeh::ObjectByRef(*host_.Document, ref);
    if (!address || address->IsDeleted() || address->Kind() != TOggettiHel::internetLink) continue;
    const std::string name = address->GetName();
    if (std::find(std::begin(AddressPrefixes), std::end(AddressPrefixes), name) != std::end(AddressPrefixes))
      address->Clear();
  }
  addedAddresses_.clear();
}

// Completes the edit of an address. A null text means the name already in the object is the one to
// check; any other text is first turned into bytes of the document's code page.
void TFCollega::AEHListViewIntEditStop(TAEHoggetto* link, const QString& text) {
  if (!link) return;
  std::string address = text.isNull() ? link->GetName()
                                      : AuthorBytes(host_.Document, text, aeh::TextCodePage(*host_.Document));
  // With the mail entry selected in the combo, "nome" becomes "mailto:nome", while an address that
  // already begins with the prefix is left alone.
  if (RGtipoIndIntern->currentIndex() == 1 && address.rfind("mailto:", 0) != 0) address = "mailto:" + address;
  if (address != link->GetName()) link->SetName(address);
  AEHListViewInt->Reload();
  // The reload rebuilds the rows, so the address is selected again by its reference.
  AEHListViewInt->SelectRef(link->GetRef());
}

// Finds the template folder and fills the list. The host's folder comes first; without one,
// "Templates" beside the program, and if that is not there, "Templates" four levels further up.
void TFCollega::ReloadTemplates() {
  QString folder = host_.TemplateFolder;
  if (folder.isEmpty()) {
    const QString program = QCoreApplication::applicationDirPath();
    folder = QDir(program).filePath(QStringLiteral("Templates"));
    if (!QFileInfo(folder).isDir()) folder = PathFourLevelsUp(program + QLatin1Char('/')) + QStringLiteral("Templates");
  }
  // Without a template folder the list stays empty rather than showing the
  // computer's drives.
  const bool exists = QFileInfo(folder).isDir();
  ModelliList->setVisible(exists);
  if (!exists) {
    // With the list hidden this call finds no item, and so clears the template and preview left
    // from before.
    ModelliListClick();
    return;
  }
  // The same folder is read again, which is what "Aggiorna" is for; the paths are cleaned first so
  // that a closing slash does not make them look different.
  if (QDir::cleanPath(ModelliList->Directory()) == QDir::cleanPath(folder)) ModelliList->Refresh();
  else ModelliList->SetDirectory(folder);
  if (ModelliList->ItemIndex() < 0 && ModelliList->ItemCount() > 0) ModelliList->SetItemIndex(0);
  ModelliListClick();
}

void TFCollega::CercaModClick() {
  searchFileList(*ModelliList, EditMod->text());
  ModelliListClick();
}

// Loads the selected template into a private document and shows its cover. No selection, or a
// hidden list, gives an empty path, which drops the template loaded before.
void TFCollega::ModelliListClick() {
  const int item = ModelliList->isHidden() ? -1 : ModelliList->ItemIndex();
  const QString file = item >= 0 ? ModelliList->ItemFilePath(item) : QString();
  // The path is not written while the author is typing in the field, where it would replace the
  // words being searched.
  if (!file.isEmpty() && !EditMod->hasFocus()) EditMod->setText(file);
  if (file != loadedMod_) {
    // The preview lets go of the document before it is destroyed, and loadedMod_ is filled again
    // only after a successful load, so it never names a file that is not in memory.
    PreviewMod->SetLinkedAEHset(nullptr);
    aehSetMod_.reset();
    loadedMod_.clear();
    // The file of the open document is accepted here, unlike for links to other hypertexts: it may
    // serve as a template too.
    if (validHypertext(file, true)) {
      aehSetMod_ = aeh::MakeDocument();
      aeh::ViewFactories(*aehSetMod_) = host_.Document ? aeh::ViewFactories(*host_.Document) : ObjectViewFactories{};
      if (aeh::LoadFromFile(*aehSetMod_, file)) {
        loadedMod_ = file;
        PreviewMod->SetLinkedAEHset(aehSetMod_.get());
        PreviewMod->ShowCoverPage();
      } else {
        aehSetMod_.reset();
      }
    }
  }
  UpdateOkButtons();
}

// Handles the dialog's own keys and returns true when the key was used; keyPressEvent passes the
// others on to QDialog, which sees to Escape and Enter.
bool TFCollega::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool copy = (modifiers == Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_Insert));
  if (copy) {
    // Copying acts on the preview of the current tab, and on the page tabs on whichever of the two
    // is visible. Tabs without a preview return false, so the key goes on.
    TInsiemeCornici* preview = onTab(TSlinkInterno) || onTab(TSlinkInternoC)
                                   ? (ShowsLivePreview() ? PreviewTmp : Preview)
                               : onTab(TSaltroIpertesto) || onTab(TSaltroIpertestoC) ? PreviewAI
                               : onTab(TSmodelli)                                     ? PreviewMod
                               : onTab(TShtml)                                        ? PreviewHtml
                                                                                      : nullptr;
    if (!preview) return false;
    preview->CopyToClipboard();
    return true;
  }
  if (key == Qt::Key_F1 && modifiers == Qt::NoModifier) {
    if (host_.ShowHelp) host_.ShowHelp(this);
    return true;
  }
  // F3 and F5 both repeat the search of the current tab. On the tabs with two search fields, the
  // focus or the inner sheet decides which search runs.
  if ((key != Qt::Key_F3 && key != Qt::Key_F5) || modifiers != Qt::NoModifier) return false;
  if (onTab(TSlinkInterno) || onTab(TSlinkInternoC)) BCercaClick();
  else if (onTab(TSaltroIpertesto) || onTab(TSaltroIpertestoC)) EditFileAI->hasFocus() ? CercaFileAIClick() : BCercaAIClick();
  else if (onTab(TSzip)) PageControlZip->currentWidget() == TSdisco ? BCercaFileZipClick() : BcercaZipClick();
  else if (onTab(TSmodelli)) CercaModClick();
  else if (onTab(TShtml)) CercaHtmlClick();
  else return false;
  return true;
}

void TFCollega::keyPressEvent(QKeyEvent* event) {
  if (FormKeyDown(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Passing 1 also shows the chosen page in the main window; BokNotChangeClick passes 0 to stay
// where the author is.
void TFCollega::BOkClick() { Commit(1); }

void TFCollega::BokNotChangeClick() { Commit(0); }

void TFCollega::BAnnullaClick() {
  Chosen = nullptr;
  NewLink.reset();
  reject();
}

void TFCollega::fireOnLink(TAEHoggetto* object) {
  if (OnLink) OnLink(object);
}

// The single table pairing each search field with its search. connectListControls uses it for
// Enter and focusedSearch for OK, so a field added here gets both.
std::vector<std::pair<QLineEdit*, TFCollega::SearchHandler>> TFCollega::searchFields() const {
  return {
      {Edit1, &TFCollega::BCercaClick},        {EditFileAI, &TFCollega::CercaFileAIClick},
      {EditAI, &TFCollega::BCercaAIClick},     {EditHtml, &TFCollega::CercaHtmlClick},
      {EditFileZip, &TFCollega::BCercaFileZipClick}, {EditZip, &TFCollega::BcercaZipClick},
      {EditMod, &TFCollega::CercaModClick},
  };
}

// Two null pointers mean that the focus is in none of the search fields; Commit tests the field
// before calling the search.
std::pair<QLineEdit*, TFCollega::SearchHandler> TFCollega::focusedSearch() const {
  // The dialog's own focus child, which holds whether or not the system
  // keeps the dialog's window active.
  for (const auto& entry : searchFields())
    if (focusWidget() == entry.first) return entry;
  return {nullptr, nullptr};
}

// Turns the selection of the current tab into the result and closes the dialog. Each branch that
// finds nothing usable returns early, which leaves the dialog open with its state unchanged.
// OnLink is called before the dialog closes, while its documents are still loaded.
void TFCollega::Commit(int changePage) {
  // OK while the focus is in a search field searches; a file's path typed
  // into the disk field is the file taken. An empty field has nothing to
  // seek (it would step to the next entry): OK takes what is selected.
  if (const auto [field, search] = focusedSearch();
      field && !field->text().isEmpty() && !(field == EditFileZip && !TypedDiskFile().isEmpty())) {
    (this->*search)();
    return;
  }
  // Only when linking or making a new page may the main window move to the page; in the other
  // modes both buttons leave it where it is.
  if (Mode != ChooserMode::Link && Mode != ChooserMode::NewPage) changePage = 0;
  if (onTab(TSmodelli) || onTab(TSvuota) || onTab(TSlinkInternoC) || onTab(TSaltroIpertestoC) || onTab(TShtml)) {
    if (!commitNewPage()) return;
  } else if (onTab(TSlinkInterno)) {
    TAEHoggetto* page = AEHListViewPag->SelectedObject();
    if (!page) return;
    Chosen = page;
    fireOnLink(page);
    // Comes after OnLink, so that the link is dealt with while the main window still shows the
    // page it starts from.
    if (changePage == 1 && host_.ShowPage) host_.ShowPage(page->Index());
  } else if (onTab(TSaltroIpertesto)) {
    QString address = ElinkAI->text().trimmed();
    // An address field that has been emptied means the automatic address of the selected page, not
    // an empty link.
    if (address.isEmpty()) address = AutomaticAddress();
    if (address.isEmpty() || !host_.Document) return;
    NewLink =
        aeh::NewLinkObject(*host_.Document, AuthorBytes(host_.Document, address, aeh::TextCodePage(*host_.Document)));
    // NewLink owns the object and Chosen only points to it, so NewLink has to live as long as
    // Chosen is used.
    Chosen = NewLink.get();
    fireOnLink(Chosen);
  } else if (onTab(TSinternet)) {
    const TAEHoggetto* selected = AEHListViewInt->SelectedObject();
    if (!selected || !host_.Document) return;
    // A copy of the selected address and not the list's own object, so later edits or deletions in
    // the address list do not touch the link.
    NewLink = aeh::NewLinkObject(*host_.Document, selected->GetName());
    Chosen = NewLink.get();
    fireOnLink(Chosen);
  } else if (onTab(TSzip)) {
    TAEHoggetto* file =
        PageControlZip->currentWidget() == TSdisco ? AddDiskFile(DiskFileToTake()) : AEHListViewZip->SelectedObject();
    // Covers a file on disk that could not be added as well as an empty selection in the album.
    if (!file) return;
    Chosen = file;
    fireOnLink(file);
  } else {
    return;
  }
  // Set before accept(), which closes the dialog through done().
  ChangePage = changePage;
  accept();
}

// The common way out for OK, Cancel and the save question. The edit in progress ends first, then
// bare addresses are dropped, and the views and private documents are released before the base
// class closes the dialog.
void TFCollega::done(int result) {
  // An address still being typed is kept on OK and given up otherwise. This must come before the
  // next line, which judges addresses by their final names.
  if (AEHListViewInt->IsEditing()) AEHListViewInt->EndLabelEdit(result != QDialog::Accepted);
  dropBareAddedAddresses();
  // A folder is remembered only if its panel was used in this session; otherwise merely opening
  // the dialog could replace the author's last folder.
  if (usedAI_ && !FileListAI->Directory().isEmpty()) WriteOption(QStringLiteral("LinkFromAI"), FileListAI->Directory());
  if (usedHtml_ && !HtmlFiles->Directory().isEmpty()) WriteOption(QStringLiteral("LinkFromH"), HtmlFiles->Directory());
  if (usedDisk_ && !QoFileListViewZip->Directory().isEmpty())
    WriteOption(QStringLiteral("LinkFromDisk"), QoFileListViewZip->Directory());
  qApp->removeEventFilter(this);
  StartTimer->SetEnabled(false);
  HintTimer->SetEnabled(false);
  releaseLivePreview();
  releasePrivateDocuments();
  // Done while the window is still visible, since QDialog::done hides it. A dialog that was never
  // shown has no placement worth keeping and stores nothing.
  if (isVisible()) {
    StoreFormPlacement(this, LinkChooserPlacement, true);
    for (const QSplitter* split : findChildren<QSplitter*>()) StoreSplitterSizes(split, LinkChooserPlacement);
  }
  QDialog::done(result);
}

// Runs the chooser once and returns a plain result that outlives it. The request is copied into
// the dialog before it runs, because FormShow reads those fields as the window appears. A run
// function, if given, takes the place of exec() and must return a dialog code.
LinkTargetChoice ChooseLinkTarget(const LinkDialogHost& host, const LinkTargetRequest& request, QWidget* parent,
                                  const LinkTargetChooserRun& run) {
  TFCollega dialog(host, parent);
  dialog.Mode = request.Mode;
  dialog.InitialObject = request.InitialObject;
  dialog.InitialAnchor = request.InitialAnchor;
  dialog.InitialTab = request.InitialTab;
  dialog.HideAnchor = request.HideAnchor;
  dialog.SourceFile = request.SourceFile;
  dialog.SourcePage = request.SourcePage;
  dialog.OnLink = request.OnLink;
  LinkTargetChoice choice;
  choice.Ok = (run ? run(dialog) : dialog.exec()) == QDialog::Accepted;
  // On a cancelled dialog the other fields keep their defaults, so callers must look at Ok first.
  if (!choice.Ok) return choice;
  choice.Chosen = dialog.Chosen;
  // Ownership passes to the caller before the dialog is destroyed. Moving does not relocate the
  // object, so a Chosen that points to it stays valid.
  choice.NewLink = std::move(dialog.NewLink);
  choice.NewPage = dialog.NewPage;
  choice.ChangePage = dialog.ChangePage;
  choice.Anchor = dialog.Anchor();
  return choice;
}

// Applies the choice to the preview and stores it as "1" or "0", the two values FormShow accepts.
// It is tied to the clicked signal, so the setChecked in FormShow does not write the option.
void TFCollega::CBframesClick() {
  Preview->SetShowNested(CBframes->isChecked());
  WriteOption(QStringLiteral("previewframes"), CBframes->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
