/*
 * Finds the pages of a document that use a chosen object, and the pages and links that lead to or
 * from the page shown in the editor. The usage scan runs on the GUI thread and handles messages
 * between pages, so flags guard it against re-entry, a stop and a close. The exploration runs in
 * two threads that share one snapshot; their batches of refs return through queued signals and
 * count only while their generation is current. The shown page is stored into the document before
 * a scan, a deletion or an exploration reads it. The callbacks in host_ are optional and tested
 * before use.
 */
#include "dialogs/links/widgets/hypertext_search_window.h"

#include "dialogs/links/widgets/album_cleanup.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/reference_snapshot.h"
#include "document/widgets/object_list_view.h"
#include "foundation/absorbed_failure.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/named_buttons.h"
#include "platform/code_page.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key under which the placement is both restored in the constructor and stored in FormClose;
// the two must agree.
const QString HypertextSearchWindowPlacement = QStringLiteral("Fricerca");

// The kinds whose users can be scanned, as CBtipoRic offers them.
struct SearchKind {
  // UTF-8 text, decoded with fromUtf8 when the combo box is filled.
  const char* text;
  TOggettiHel kind;
};
// The page kind has to stay first: the constructor selects entry 0 and sets the object list to
// testoHtml without asking the combo box.
constexpr SearchKind SearchKinds[] = {
    {"...un collegamento alla pagina sotto evidenziata:", TOggettiHel::testoHtml},
    {"...l'immagine sotto evidenziata:", TOggettiHel::immagine},
    {"...un riferimento al file sotto evidenziato:", TOggettiHel::genLink},
    {"...la parola chiave sotto evidenziata:", TOggettiHel::keyword},
    {"...il collegamento sotto evidenziato:", TOggettiHel::internetLink},
};

QToolButton* speedButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap glyph) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setIcon(parent->style()->standardIcon(glyph));
  b->setAutoRaise(true);
  return b;
}

TAEHListView* objectList(QWidget* parent, const char* name, TAEHset* document, bool readOnly) {
  auto* list = new TAEHListView(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->SetLinkedAEHset(document);
  list->SetReadOnly(readOnly);
  // The titles are what the author reads: they get the room.
  list->setColumnWidth(TAEHListView::ColTitle, 170);
  return list;
}

// The three view buttons of one or more lists: large icons, small icons, list
// set the view styles icon, list and report.
QHBoxLayout* searchViewButtons(QWidget* parent, std::initializer_list<QToolButton**> buttons,
                         std::initializer_list<const char*> names, std::vector<TAEHListView*> lists) {
  static const QString hints[3] = {QStringLiteral("Icone grandi"), QStringLiteral("Icone piccole"),
                                   QStringLiteral("Lista")};
  static const QStyle::StandardPixmap glyphs[3] = {QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView,
                                                   QStyle::SP_FileDialogDetailedView};
  // The three arrays run in parallel with the buttons, so a caller passes at most three buttons
  // and at least as many names.
  static const TViewStyle styles[3] = {vsIcon, vsList, vsReport};
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  auto name = names.begin();
  int i = 0;
  // Each entry is the address of a window member, which receives the button made for it.
  for (QToolButton** slot : buttons) {
    *slot = speedButton(parent, *name++, hints[i], glyphs[i]);
    const TViewStyle style = styles[i];
    // The lists are captured by value because the vector is gone when a click comes. With the tab
    // as context, the connection ends with the tab.
    QObject::connect(*slot, &QToolButton::clicked, parent, [lists, style] {
      for (TAEHListView* list : lists) list->SetViewStyle(style);
    });
    row->addWidget(*slot);
    ++i;
  }
  return row;
}

QLabel* caption(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

} // namespace

// --- the exploration threads ------------------------------------------------------------------

TQoSearchThreadDaPer::TQoSearchThreadDaPer(std::shared_ptr<const TAEHset> snapshot, ObjectRef page, int generation,
                                           QObject* parent)
    : QThread(parent), snapshot_(std::move(snapshot)), page_(page), generation_(generation) {}

// Destroying a thread object joins its thread, so resetting the owning pointer is enough to stop
// and wait. The call blocks until run() has returned.
TQoSearchThreadDaPer::~TQoSearchThreadDaPer() { stopAndWait(); }

void TQoSearchThreadDaPer::stopAndWait() {
  // The request only sets a flag. The wait lasts until the search next tests it, which the "Da"
  // search does once per callback and the "Per" search does not do during its single call.
  requestInterruption();
  wait();
}

void TQoSearchThreadDaPer::run() {
  // An exception that left run() would end the whole program, so it stops here.
  try {
    // An interruption requested before the thread got going, a null snapshot or a negative page
    // ref ends the run without a search.
    if (!isInterruptionRequested() && snapshot_ && page_ >= 0) {
      if (BeforeSearch) BeforeSearch(this);
      Search();
    }
  } catch (...) {
    absorbFailure("an exploration that cannot read the document ends quietly");
  }
}

void TQoSearchThreadDaPer::deliver(std::vector<ObjectRef>&& refs) {
  // An empty batch raises no signal, so a receiver cannot take the signals as a sign that the
  // search is over.
  if (refs.empty()) return;
  // The refs are copied into a list that travels with the queued signal. The generation goes along
  // so that the window can tell a late batch from a current one.
  emit Found(generation_, QList<qint32>(refs.begin(), refs.end()));
}

void TQoSearchThreadDa::Search() {
  // Counts the calls of the callback below and is handed to BeforePage. The reference stays valid
  // because the callbacks run inside this call.
  int slot = 0;
  FindPagesReferringTo(
      *snapshot_, page_, BatchSize,
      [this, &slot] {
        if (BeforePage) BeforePage(this, slot);
        ++slot;
        // Returning true asks the search to stop, which is how requestInterruption reaches it
        // between pages.
        return isInterruptionRequested();
      },
      [this](std::vector<ObjectRef>&& batch) { deliver(std::move(batch)); });
}

// The links of one page are gathered in a single call and delivered as one batch.
void TQoSearchThreadPer::Search() { deliver(PageLinkTargets(*snapshot_, page_)); }

// --- the window ---------------------------------------------------------------------------------

TFricerca::TFricerca(HypertextSearchHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("Fricerca"));
  setWindowTitle(QStringLiteral("Ricerche ipertestuali - esplorazione collegamenti"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setMinimumSize(560, 380);
  resize(760, 480);

  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  TScerca = buildSearchTab();
  TSdiag = buildExploreTab();
  // The order of the tabs must match TabSearch and TabExplore, since ShowTab and CurrentTab use
  // these values directly as tab indexes.
  Pages->addTab(TScerca, QStringLiteral("Cerca tutte le pagine che contengono..."));
  Pages->addTab(TSdiag, QStringLiteral("Esplorazione collegamenti da e per la corrente pagina"));

  // The bottom panel with "Ok" and "Annulla" stays hidden; closing the
  // window does what they do.
  Panel3 = new QWidget(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  BOk = QuietButton(Panel3, "BOk", QStringLiteral("&Ok"));
  BAnnulla = QuietButton(Panel3, "BAnnulla", QStringLiteral("A&nnulla"));
  auto* bottom = new QHBoxLayout(Panel3);
  bottom->addStretch(1);
  bottom->addWidget(BOk);
  bottom->addWidget(BAnnulla);
  Panel3->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages, 1);
  layout->addWidget(Panel3);

  // Connected only after both tabs are in place: adding the first tab already emits
  // currentChanged, and its handler works with widgets and a timer that must exist by then.
  connect(Pages, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });

  frontTimer_ = Qo100Timer->AddTimer();
  frontTimer_->SetInterval(400);
  // The timer switches itself off on its first tick, so each arming brings the window to the front
  // once.
  frontTimer_->SetOnTimer([this](TQoSingleTimer* timer) {
    timer->SetEnabled(false);
    raise();
    activateWindow();
  });

  RestoreFormPlacement(this, HypertextSearchWindowPlacement, true);
  // Setting the index in code does not emit activated, so CBtipoRicClick does not run and the kind
  // of the list is set by hand on the next line.
  CBtipoRic->setCurrentIndex(0);
  AEHListViewOgg->SetObjects(TOggettiHel::testoHtml);
}

TFricerca::~TFricerca() {
  // The threads read only their own copy of the document, but they are joined
  // before anything of the window goes.
  StopThreads();
  // The timer's handler captures this window, so the timer must not outlive it.
  Qo100Timer->RemoveTimer(frontTimer_);
}

QWidget* TFricerca::buildSearchTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("TScerca"));
  TAEHset* document = host_.Document;

  CBtipoRic = new QComboBox(tab);
  CBtipoRic->setObjectName(QStringLiteral("CBtipoRic"));
  for (const SearchKind& kind : SearchKinds)
    CBtipoRic->addItem(QString::fromUtf8(kind.text), static_cast<int>(KindOrdinal(kind.kind)));

  // Left: the objects of the chosen kind.
  AEHListViewOgg = objectList(tab, "AEHListViewOgg", document, false);
  AEHListViewOgg->setSelectionMode(QAbstractItemView::ExtendedSelection);
  BVaiAPag = QuietButton(tab, "BVaiAPag", QStringLiteral("Visualizza pagina nell'editor"));
  BVaiAPag->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  Bcanc = QuietButton(tab, "Bcanc", QStringLiteral("Cancella selezione"));
  BReload = QuietButton(tab, "BReload", QStringLiteral("Aggiorna"));
  auto* objectTools = searchViewButtons(tab, {&SpeedButton1, &SpeedButton2, &SpeedButton3},
                                  {"SpeedButton1", "SpeedButton2", "SpeedButton3"}, {AEHListViewOgg});
  objectTools->addStretch(1);
  objectTools->addWidget(BReload);
  auto* objectButtons = new QHBoxLayout;
  objectButtons->addWidget(BVaiAPag);
  objectButtons->addStretch(1);
  objectButtons->addWidget(Bcanc);
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addLayout(objectTools);
  leftLayout->addWidget(AEHListViewOgg, 1);
  leftLayout->addLayout(objectButtons);

  // Right: the scan and the pages found.
  IniziaRicerca = QuietButton(tab, "IniziaRicerca", QStringLiteral("Cerca"));
  IniziaRicerca->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  ProgressBar1 = new QProgressBar(tab);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->hide();
  BInterrompi = QuietButton(tab, "BInterrompi", QStringLiteral("&Interrompi"));
  BInterrompi->hide();
  AEHListViewTrov = objectList(tab, "AEHListViewTrov", document, true);
  // Takes its hint and icon from BVaiAPag, which therefore has to be built earlier in this method.
  SpeedButton4 = speedButton(tab, "SpeedButton4", BVaiAPag->text(), QStyle::SP_ArrowRight);
  SpeedButton4->setIcon(BVaiAPag->icon());
  auto* scanRow = new QHBoxLayout;
  scanRow->addWidget(IniziaRicerca);
  scanRow->addWidget(ProgressBar1, 1);
  scanRow->addWidget(BInterrompi);
  auto* foundTools = searchViewButtons(tab, {&BFileIcons, &BFileList, &BFileReport},
                                 {"BFileIcons", "BFileList", "BFileReport"}, {AEHListViewTrov});
  foundTools->addStretch(1);
  foundTools->addWidget(SpeedButton4);
  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addLayout(scanRow);
  rightLayout->addWidget(caption(tab, QStringLiteral("Pagine trovate:")));
  rightLayout->addLayout(foundTools);
  rightLayout->addWidget(AEHListViewTrov, 1);

  auto* split = new QSplitter(Qt::Horizontal, tab);
  split->addWidget(left);
  split->addWidget(right);
  split->setSizes({360, 360});
  split->setChildrenCollapsible(false);

  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(CBtipoRic);
  layout->addWidget(split, 1);

  // activated fires on the user's choice even when the same entry is picked again, and not on
  // changes made in code.
  connect(CBtipoRic, qOverload<int>(&QComboBox::activated), this, [this] { CBtipoRicClick(); });
  CBtipoRic->installEventFilter(this);
  connect(IniziaRicerca, &QPushButton::clicked, this, [this] { IniziaRicercaClick(); });
  connect(BInterrompi, &QPushButton::clicked, this, [this] { BInterrompiClick(); });
  connect(BVaiAPag, &QPushButton::clicked, this, [this] { BVaiAPagClick(); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { AEHListViewTrovDblClick(); });
  connect(Bcanc, &QPushButton::clicked, this, [this] { BcancClick(); });
  connect(BReload, &QPushButton::clicked, this, [this] { BReloadClick(); });
  AEHListViewOgg->OnClick = [this](QObject*) { AEHListViewOggClick(); };
  AEHListViewOgg->installEventFilter(this);
  // The list is told not to delete anything itself. BcancClick runs the host's clean-up instead
  // and then reloads the list.
  AEHListViewOgg->OnDel = [this](QObject*, QTreeWidgetItem*, bool& allow) {
    allow = false;
    BcancClick();
  };
  AEHListViewOgg->OnEditStart = [this](QObject*) { editStart(); };
  AEHListViewOgg->OnEditStop = [this](QObject*) { editStop(); };
  connect(AEHListViewOgg, &QTreeWidget::itemDoubleClicked, this, [this] { IniziaRicercaClick(); });
  connect(AEHListViewTrov, &QTreeWidget::itemDoubleClicked, this, [this] { AEHListViewTrovDblClick(); });
  return tab;
}

QWidget* TFricerca::buildExploreTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("TSdiag"));
  TAEHset* document = host_.Document;

  Lcorrente = new QLabel(tab);
  Lcorrente->setObjectName(QStringLiteral("Lcorrente"));
  QFont font = Lcorrente->font();
  font.setBold(true);
  Lcorrente->setFont(font);
  Lcorrente->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A page title is shown as written: one about HTML may hold a tag.
  Lcorrente->setTextFormat(Qt::PlainText);
  SpeedButton8 = speedButton(tab, "SpeedButton8", QStringLiteral("Aggiorna"), QStyle::SP_BrowserReload);
  AEHListViewDa = objectList(tab, "AEHListViewDa", document, true);
  AEHListViewPer = objectList(tab, "AEHListViewPer", document, true);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Pagina corrente:"), tab));
  top->addWidget(Lcorrente, 1);
  // One set of view buttons drives both lists, so they change style together.
  auto* views = searchViewButtons(tab, {&SpeedButton5, &SpeedButton6, &SpeedButton7},
                            {"SpeedButton5", "SpeedButton6", "SpeedButton7"}, {AEHListViewDa, AEHListViewPer});
  top->addLayout(views);
  top->addWidget(SpeedButton8);

  auto* from = new QWidget;
  auto* fromLayout = new QVBoxLayout(from);
  fromLayout->setContentsMargins(0, 0, 0, 0);
  fromLayout->addWidget(caption(tab, QStringLiteral("Pagine che portano alla corrente:")));
  fromLayout->addWidget(AEHListViewDa, 1);
  auto* to = new QWidget;
  auto* toLayout = new QVBoxLayout(to);
  toLayout->setContentsMargins(0, 0, 0, 0);
  toLayout->addWidget(caption(tab, QStringLiteral("Pagine, collegamenti e file raggiunti dalla corrente:")));
  toLayout->addWidget(AEHListViewPer, 1);
  auto* split = new QSplitter(Qt::Horizontal, tab);
  split->addWidget(from);
  split->addWidget(to);
  split->setSizes({360, 360});
  split->setChildrenCollapsible(false);

  auto* layout = new QVBoxLayout(tab);
  layout->addLayout(top);
  layout->addWidget(split, 1);

  connect(SpeedButton8, &QToolButton::clicked, this, [this] { BReloadClick(); });
  connect(AEHListViewDa, &QTreeWidget::itemDoubleClicked, this, [this] { AEHListViewDaDblClick(); });
  connect(AEHListViewPer, &QTreeWidget::itemDoubleClicked, this, [this] { AEHListViewPerDblClick(); });
  return tab;
}

// --- tabs, showing, activation -----------------------------------------------------------------

void TFricerca::ShowTab(int tab) {
  // A value that is neither tab is ignored and leaves the current tab as it is.
  if (tab == TabSearch || tab == TabExplore) Pages->setCurrentIndex(tab);
}

int TFricerca::CurrentTab() const { return Pages->currentIndex(); }

void TFricerca::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; they must not count as a new opening.
  if (!event->spontaneous()) FormShow();
}

void TFricerca::FormShow() {
  okPressed_ = false;
  // A window shown again in the middle of a scan keeps its progress bar.
  if (!searching_) ProgressBar1->hide();
  armFrontTimer();
}

void TFricerca::armFrontTimer() {
  frontTimer_->Reload();
  frontTimer_->SetEnabled(true);
}

void TFricerca::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // ActivationChange arrives both on gaining and on losing activation, and only the gain may
  // refresh. A closed window is left alone because it may be waiting for its owner to free it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !closed_) FormActivate();
}

void TFricerca::FormActivate() {
  // The reload serves only the tab on show. The mark of the other tab stays set until
  // PageControlChange finds it on a switch.
  if (searchOutdated_ || explorationOutdated_) BReloadClick();
}

void TFricerca::PageControlChange() {
  if (closed_) return;
  // The current tab selects which mark is tested: going to the search tab while only the
  // exploration is outdated reloads nothing.
  if (CurrentTab() == TabSearch ? searchOutdated_ : explorationOutdated_) BReloadClick();
}

void TFricerca::MarkOutdated() {
  // The marks are cleared separately: this one by reloadObjects or CBtipoRicClick, the other by
  // StartExploration. Nothing is reloaded here; that waits for an activation or a tab change.
  searchOutdated_ = true;
  explorationOutdated_ = true;
  // What was found belongs to the state before: a running scan ends, and the
  // batches still on their way are dropped.
  stopRequest_ = true;
  StopThreads();
}

void TFricerca::BReloadClick() {
  if (closed_) return;
  if (CurrentTab() == TabSearch) {
    reloadObjects();
  } else {
    StartExploration();
  }
}

// --- the usage scan ---------------------------------------------------------------------------

void TFricerca::reloadObjects() {
  searchOutdated_ = false;
  // The object selected stays selected when it is still listed.
  const ObjectRef selected = AEHListViewOgg->SelectedRef();
  AEHListViewOgg->Reload();
  // A negative ref means that nothing was selected before the reload.
  if (selected >= 0) AEHListViewOgg->SelectRef(selected);
}

void TFricerca::CBtipoRicClick() {
  // The item data holds the kind's ordinal, stored when the combo box was filled, and is cast back
  // to the enum for the list.
  const int kind = CBtipoRic->currentData().toInt();
  AEHListViewOgg->SetObjects(static_cast<TOggettiHel>(kind));
  // Only pages can be opened in the editor, so the button is hidden for the other kinds.
  BVaiAPag->setVisible(kind == PageKind);
  AEHListViewOgg->Reload();
  searchOutdated_ = false;
  // The reload changed what is selected without a click, so the pages found for the previous
  // object are cleared as after a click.
  AEHListViewOggClick();
}

bool TFricerca::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CBtipoRic && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      CBtipoRicClick();
      // Enter is consumed here, so that it does not travel on to the dialog's own key handling.
      return true;
    }
  }
  // Moving through the list with the keyboard counts as choosing another object, just like a
  // click. Keys released while a name is being edited belong to the editor and are passed over.
  if (watched == AEHListViewOgg && event->type() == QEvent::KeyRelease && !AEHListViewOgg->IsEditing())
    AEHListViewOggClick();
  return QDialog::eventFilter(watched, event);
}

void TFricerca::AEHListViewOggClick() {
  // After a scan the pages found belong to the object scanned: another
  // object empties the list until "Cerca" is pressed again.
  if (!scanned_ || !stopRequest_ || searching_) return;
  searching_ = true;
  reloadFound();
  searching_ = false;
}

void TFricerca::IniziaRicercaClick() {
  // searching_ turns away a second start that arrives through the messages handled during a scan.
  // The shown page is stored before the selection is read, because storing replaces its object and
  // an earlier pointer would be stale.
  if (searching_ || closed_ || !storeShownPage()) return;
  const TAEHoggetto* object = AEHListViewOgg->SelectedObject();
  if (!object) return;
  searching_ = true;
  stopRequest_ = false;
  scanned_ = true;
  // The ref is kept instead of the pointer: a save or a load during the scan replaces the objects,
  // while the ref can be looked up again.
  searchedRef_ = object->GetRef();
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  BInterrompi->show();
  QPointer<TFricerca> alive(this);
  try {
    reloadFound();
  } catch (...) {
    absorbFailure("a usage scan that fails keeps the pages found so far");
  }
  // The window may have been freed while messages were processed.
  if (!alive) return;
  // Leaves the flag set between scans. That is what lets AEHListViewOggClick empty the found list
  // when another object is chosen.
  stopRequest_ = true;
  ProgressBar1->hide();
  BInterrompi->hide();
  searching_ = false;
}

// Only raises the flag. The running loop sees it after the current page's messages are handled,
// and the pages found so far stay listed.
void TFricerca::BInterrompiClick() { stopRequest_ = true; }

void TFricerca::AEHListViewTrovFilter(TAEHoggetto* page, bool& accept) {
  accept = false;
  // Once a stop is requested each page is refused without being examined.
  if (stopRequest_ || !page) return;
  // The bar shows activity, not a share of the work: it climbs to 100 and starts again at 0. From
  // 0, the 100th page shows 100, the 101st shows 0 and the 250th shows 48.
  ProgressBar1->setValue(ProgressBar1->value() >= ProgressBar1->maximum() ? 0 : ProgressBar1->value() + 1);
  accept = page->UsesRef(searchedRef_) != 0;
}

// The found list filled page by page. No object is held across the message
// processing after each page: a save or a load run meanwhile replaces every
// object of the document, so each page is looked up again by its slot.
void TFricerca::reloadFound() {
  AEHListViewTrov->clear();
  TAEHset* document = host_.Document;
  QPointer<TFricerca> alive(this);
  // The number of pages is read again on every turn, since messages handled in between can add or
  // remove pages.
  for (int slot = 0; document && slot < aeh::KindCount(*document, PageKind); ++slot) {
    TAEHoggetto* page = aeh::ObjectAt(*document, PageKind, slot);
    if (!page || page->IsDeleted()) continue;
    bool accept = false;
    AEHListViewTrovFilter(page, accept);
    if (accept) AEHListViewTrov->AddObject(page);
    // After a stop the remaining slots are passed over without handling messages, so the loop runs
    // out quickly.
    if (stopRequest_) continue;
    QApplication::processEvents();
    // alive is tested first, because closed_ cannot be read once the window is freed. This return
    // also skips the sort below.
    if (!alive || closed_) return;
  }
  AEHListViewTrov->sortItems(TAEHListView::ColSize, Qt::AscendingOrder);
}

void TFricerca::showFoundPage(TAEHListView* list) {
  const TAEHoggetto* page = list->SelectedObject();
  if (!page || page->Kind() != TOggettiHel::testoHtml || !host_.ShowPage) return;
  host_.ShowPage(page->Index());
  // The editor now shows another page, so the exploration no longer describes the current one.
  explorationOutdated_ = true;
}

void TFricerca::AEHListViewTrovDblClick() { showFoundPage(AEHListViewTrov); }

void TFricerca::BVaiAPagClick() { showFoundPage(AEHListViewOgg); }

void TFricerca::BcancClick() {
  // The clean-up reports who uses each object from the document: the page
  // shown is stored first, or what the author just put on it would be
  // reported unused. Storing makes the page a new object in its slot, so the
  // selection is read afterwards.
  if (searching_ || !host_.DeleteAlbumObjects || closed_ || !storeShownPage()) return;
  std::vector<TAEHoggetto*> objects;
  AEHListViewOgg->GetSelectedObjects(objects);
  if (objects.empty()) {
    // The first page can be selected without being among the objects returned. If it was the only
    // selection, the author is told why nothing is deleted.
    if (AEHListViewOgg->FirstPageSelected()) TellFirstPageIsKept();
    return;
  }
  QPointer<TFricerca> alive(this);
  host_.DeleteAlbumObjects(objects);
  // The clean-up may close or even free this window, so both are checked before any member is used
  // again.
  if (!alive || closed_) return;
  reloadObjects();
  // The clean-up takes the links to what it deletes out of the pages: the
  // exploration is computed again before it is shown, and the pages found
  // for an object that is gone no longer use it.
  explorationOutdated_ = true;
  // Looked up afresh by its ref, since the object scanned may have been among those just deleted.
  const TAEHoggetto* searched = host_.Document ? aeh::ObjectByRef(*host_.Document, searchedRef_) : nullptr;
  if (scanned_ && (!searched || searched->IsDeleted())) AEHListViewTrov->clear();
}

// Renaming the page the main editor shows: the editor lets it go meanwhile, so
// that its own copy does not write the old title back.
void TFricerca::editStart() {
  // Cleared first, so that editing any other object leaves editStop with no page to show again.
  renamedPage_ = -1;
  const TAEHoggetto* object = AEHListViewOgg->SelectedObject();
  const int shown = host_.ShownPage ? host_.ShownPage() : -1;
  if (!object || object->Kind() != TOggettiHel::testoHtml || object->Index() != shown || !host_.ShowPage) return;
  // If page 3 is shown and renamed, 3 is remembered, the editor is sent to -1, and editStop shows
  // page 3 again.
  renamedPage_ = shown;
  host_.ShowPage(-1);
}

void TFricerca::editStop() {
  if (renamedPage_ >= 0 && host_.ShowPage) host_.ShowPage(renamedPage_);
  renamedPage_ = -1;
  if (host_.SetModified) host_.SetModified();
  // The exploration names the current page and lists pages and links by
  // their names: it is computed again before it is shown with the old one.
  explorationOutdated_ = true;
}

// --- the exploration --------------------------------------------------------------------------

int TFricerca::RunningThreads() const {
  int running = 0;
  for (const auto* thread : {threadDa_.get(), threadPer_.get()}) {
    // A thread counts from the moment it is made, even before it is started, until its run has
    // finished.
    if (thread && !thread->isFinished()) ++running;
  }
  return running;
}

void TFricerca::StopThreads() {
  // A batch already on its way belongs to the stopped generation and is
  // dropped when it arrives.
  ++generation_;
  // Both threads are asked to stop before either is joined, so the two waits overlap instead of
  // adding up.
  for (auto* thread : {threadDa_.get(), threadPer_.get()}) {
    if (thread) thread->requestInterruption();
  }
  // Resetting destroys the thread object, whose destructor waits for the thread. After this call
  // neither thread exists and the window may start new ones.
  threadDa_.reset();
  threadPer_.reset();
}

void TFricerca::showCurrentTitle() {
  TAEHset* document = host_.Document;
  const int shown = host_.ShownPage ? host_.ShownPage() : -1;
  const TAEHoggetto* page = document && shown >= 0 ? aeh::ObjectByRef(*document, MakeRef(PageKind, shown)) : nullptr;
  // Names are kept in the document's text code page and converted for display. Without a valid
  // page the label keeps its previous text.
  if (page && !page->IsDeleted())
    Lcorrente->setText(platform::toUnicode(page->GetName(), aeh::TextCodePage(*document)));
}

bool TFricerca::storeShownPage() {
  // A host without RefreshPage has nothing to store, which counts as success.
  if (!host_.RefreshPage) return true;
  QPointer<TFricerca> alive(this);
  host_.RefreshPage();
  // False tells the caller to return at once without touching a member, since the window may be
  // gone. The order matters: closed_ is read only if the window still exists.
  return alive && !closed_;
}

void TFricerca::StartExploration() {
  if (closed_) return;
  // The old threads end before the page is stored, and the generation read further down is already
  // the new one.
  StopThreads();
  if (!storeShownPage()) return;
  // Cleared only after the page is stored, so a mark raised by the storing itself does not cause
  // another round.
  explorationOutdated_ = false;
  TAEHset* document = host_.Document;
  const int shown = host_.ShownPage ? host_.ShownPage() : -1;
  const TAEHoggetto* page = document && shown >= 0 ? aeh::ObjectByRef(*document, MakeRef(PageKind, shown)) : nullptr;
  if (!page || page->IsDeleted()) return;
  showCurrentTitle();
  AEHListViewDa->clear();
  AEHListViewPer->clear();
  const int generation = generation_;
  // The copy is taken after storing, so it holds the links just put on the shown page. Both
  // threads share it, and it is freed with its last owner, so later changes to the document do not
  // reach them.
  std::shared_ptr<const TAEHset> snapshot(TakeReferenceSnapshot(*document));
  threadDa_ = std::make_unique<TQoSearchThreadDa>(snapshot, page->GetRef(), generation);
  threadPer_ = std::make_unique<TQoSearchThreadPer>(snapshot, page->GetRef(), generation);
  for (auto* thread : {threadDa_.get(), threadPer_.get()}) {
    const bool from = thread == threadDa_.get();
    // The queued connection moves each batch to the GUI thread, where lists and document may be
    // used. Connections and the OnThreadMade hook come before the start, so no batch is emitted
    // unheard.
    connect(thread, &TQoSearchThreadDaPer::Found, this,
            [this, from](int batchGeneration, const QList<qint32>& refs) { DeliverResults(from, batchGeneration, refs); },
            Qt::QueuedConnection);
    if (OnThreadMade) OnThreadMade(*thread);
  }
  threadDa_->start();
  threadPer_->start();
}

void TFricerca::DeliverResults(bool from, int generation, const QList<qint32>& refs) {
  // If StopThreads raised the generation from 5 to 6, a batch marked 5 that was already queued is
  // dropped here.
  if (closed_ || generation != generation_) return;
  TAEHset* document = host_.Document;
  if (!document) return;
  TAEHListView* list = from ? AEHListViewDa : AEHListViewPer;
  try {
    for (const qint32 ref : refs) {
      // The ref comes from the snapshot but is looked up in the live document, where the object
      // may have changed or gone since.
      TAEHoggetto* object = aeh::ObjectByRef(*document, ref);
      // The list of pages leading here takes pages only; a ref that no longer leads to one is
      // passed over.
      if (from && (!object || object->Kind() != TOggettiHel::testoHtml)) continue;
      list->AddObject(object);
    }
  } catch (...) {
    absorbFailure("a result that cannot be listed ends its batch");
  }
}

void TFricerca::follow(TAEHListView* list) {
  TAEHoggetto* object = list->SelectedObject();
  if (!object) return;
  switch (object->Kind()) {
    case TOggettiHel::testoHtml: {
      const int page = object->Index();
      // The results of the old page are stopped before the editor moves on, so none of them lands
      // in lists that are about to describe another page.
      StopThreads();
      if (host_.ShowPage) host_.ShowPage(page);
      showCurrentTitle();
      StartExploration();
      armFrontTimer();
      break;
    }
    case TOggettiHel::internetLink: {
      // The object goes with the document when the address opens another.
      const QString address = platform::toUnicode(object->GetName(), aeh::TextCodePage(*host_.Document));
      // Addresses that do not start with "oxel:" go to OpenAddress and leave the exploration
      // running. The others go to OpenHypertextAddress and may change the shown page or the
      // document, so the exploration starts again.
      if (!address.startsWith(QLatin1String("oxel:"))) {
        if (host_.OpenAddress) host_.OpenAddress(address);
        break;
      }
      StopThreads();
      QPointer<TFricerca> alive(this);
      if (host_.OpenHypertextAddress) host_.OpenHypertextAddress(address);
      // Opening the address may have closed or freed the window, in which case there is nothing
      // left to refresh.
      if (!alive || closed_) return;
      showCurrentTitle();
      StartExploration();
      armFrontTimer();
      break;
    }
    case TOggettiHel::genLink:
      if (host_.OpenFileLink) host_.OpenFileLink(object);
      break;
    default: break;
  }
}

void TFricerca::AEHListViewDaDblClick() { follow(AEHListViewDa); }

void TFricerca::AEHListViewPerDblClick() { follow(AEHListViewPer); }

// --- closing ------------------------------------------------------------------------------------

void TFricerca::BOkClick() {
  // Remembered for FormCloseQuery, which needs to know whether a name being edited is ended by Ok
  // or by another way of closing.
  okPressed_ = true;
  close();
}

void TFricerca::BAnnullaClick() { close(); }

// Escape arrives here. Going through close() gives it the same checks and clean-up as the other
// ways out, where QDialog's own reject would just hide the window.
void TFricerca::reject() { close(); }

bool TFricerca::FormCloseQuery() {
  // While a name is being edited, the first attempt to close only ends the edit, and the window
  // stays open. A second attempt then closes it.
  if (AEHListViewOgg->IsEditing()) {
    // Passes false after Ok and true after any other way of closing. okPressed_ is reset
    // afterwards so that it does not affect the next attempt.
    AEHListViewOgg->EndLabelEdit(!okPressed_);
    okPressed_ = false;
    return false;
  }
  okPressed_ = false;
  return true;
}

void TFricerca::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  // Not QDialog's own close handling: it would reject, and a reject closes.
  event->accept();
  FormClose();
}

void TFricerca::FormClose() {
  // The closing work runs once, even if another close event follows before the window is freed.
  if (closed_) return;
  closed_ = true;
  // A scan that is handling messages further up the call stack finds this flag and closed_ when
  // control returns to it, and ends.
  stopRequest_ = true;
  StopThreads();
  frontTimer_->SetEnabled(false);
  StoreFormPlacement(this, HypertextSearchWindowPlacement, true);
  // Comes last because the host may free the window in this call; nothing here uses a member
  // afterwards.
  if (host_.RequestDestroy) host_.RequestDestroy(this);
}
