/*
 * Lets the user gather document pages into a list, finding them by title search, by browsing or by
 * following links in a preview. The selection in the left list is the hub: searches, clicks and
 * key releases carry it to the preview, while followed links and the cover, summary and
 * current-page buttons move it to the page concerned. Pages are added from that selection alone,
 * so it must be set before addSelectedPage runs. Each showing starts in FormShow, and accept and
 * reject both end in done, which reads OkFlag.
 */
#include "dialogs/links/widgets/page_chooser_dialog.h"

#include "document/document_object.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/form_layout.h"
#include "foundation/widgets/named_buttons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

bool isKeyRelease(QEvent* event) { return event->type() == QEvent::KeyRelease; }

} // namespace

TFscegliPag::TFscegliPag(PageChoiceHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  // The object name is also the key under which placement and splitter sizes are restored below
  // and stored in done, so it has to be set before those calls and stay the same.
  setObjectName(QStringLiteral("FscegliPag"));
  setWindowTitle(QStringLiteral("Scegli pagine"));
  auto* layout = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("Splitter"));
  splitter->setChildrenCollapsible(false);
  layout->addWidget(splitter, 1);

  // The document's pages, searched by title.
  auto* left = new QWidget(splitter);
  auto* leftLayout = new QGridLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto* searchLabel = new QLabel(QStringLiteral("Cerca pagina per titolo:"), left);
  Edit1 = new QLineEdit(left);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  KeepFieldWidth(Edit1);
  searchLabel->setBuddy(Edit1);
  BCerca = QuietButton(left, "BCerca", QStringLiteral("Cerca"));
  AEHListViewPag = new TAEHListView(left);
  AEHListViewPag->setObjectName(QStringLiteral("AEHListViewPag"));
  AEHListViewPag->SetObjects(TOggettiHel::testoHtml);
  // The title is what the author looks for.
  AEHListViewPag->header()->resizeSection(TAEHListView::ColTitle, 170);
  AEHListViewPag->SetLinkedAEHset(host_.Document);
  leftLayout->addWidget(searchLabel, 0, 0, 1, 2);
  leftLayout->addWidget(Edit1, 1, 0);
  leftLayout->addWidget(BCerca, 1, 1);
  leftLayout->addWidget(AEHListViewPag, 2, 0, 1, 2);
  leftLayout->setRowStretch(2, 1);

  // The preview and its buttons.
  auto* middle = new QWidget(splitter);
  auto* middleLayout = new QVBoxLayout(middle);
  middleLayout->setContentsMargins(0, 0, 0, 0);
  auto* previewButtons = new QHBoxLayout;
  BIndietro = QuietButton(middle, "BIndietro", QStringLiteral("Indietro"));
  Bcover = QuietButton(middle, "Bcover", QStringLiteral("Copertina"));
  BSummary = QuietButton(middle, "BSummary", QStringLiteral("Sommario"));
  BCurPage = QuietButton(middle, "BCurPage", QStringLiteral("Corrente"), QStringLiteral("Pagina corrente dell'editor"));
  for (QPushButton* b : {BIndietro, Bcover, BSummary, BCurPage}) previewButtons->addWidget(b);
  previewButtons->addStretch(1);
  middleLayout->addLayout(previewButtons);
  Preview = MakePagePreview(middle);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setMinimumSize(260, 200);
  middleLayout->addWidget(Preview, 1);
  CBsegna = new QCheckBox(QStringLiteral("Aggiungi in lista tutte le pagine toccate navigando"), middle);
  CBsegna->setObjectName(QStringLiteral("CBsegna"));
  middleLayout->addWidget(CBsegna);

  // The chosen pages.
  auto* right = new QWidget(splitter);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  BAggiungiPagina = QuietButton(right, "BAggiungiPagina", QStringLiteral("Aggiungi pagina a destra"));
  PagScelte = new TChosenPagesList(right);
  PagScelte->setObjectName(QStringLiteral("PagScelte"));
  BCestinaFile = QuietButton(right, "BCestinaFile", QStringLiteral("Cestina selezione"));
  rightLayout->addWidget(BAggiungiPagina);
  rightLayout->addWidget(PagScelte, 1);
  rightLayout->addWidget(BCestinaFile);
  // The preview takes the larger share; each list keeps room for its names.
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  splitter->setStretchFactor(2, 2);
  splitter->setSizes({280, 370, 330});

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  BOk = QuietButton(this, "BOk", QStringLiteral("&Ok"));
  // Enter presses OK, which searches while the search box has the focus.
  BOk->setDefault(true);
  BAnnulla = QuietButton(this, "BAnnulla", QStringLiteral("A&nnulla"));
  bottom->addWidget(BOk);
  bottom->addWidget(BAnnulla);
  layout->addLayout(bottom);
  resize(1000, 600);
  SetFormMinimumSize(this, QSize(800, 440));
  RestoreFormPlacement(this, objectName(), true);
  RestoreSplitterSizes(splitter, objectName());

  connect(BCerca, &QPushButton::clicked, this, [this] { BCercaClick(); });
  connect(BIndietro, &QPushButton::clicked, this, [this] { BIndietroClick(); });
  connect(Bcover, &QPushButton::clicked, this, [this] { BcoverClick(); });
  connect(BSummary, &QPushButton::clicked, this, [this] { BSummaryClick(); });
  connect(BCurPage, &QPushButton::clicked, this, [this] { BCurPageClick(); });
  connect(BAggiungiPagina, &QPushButton::clicked, this, [this] { BAggiungiPaginaClick(); });
  connect(BCestinaFile, &QPushButton::clicked, this, [this] { BCestinaFileClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  AEHListViewPag->OnClick = [this](QObject*) { ShowSelectedPage(); };
  connect(AEHListViewPag, &QTreeWidget::itemDoubleClicked, this, [this] { BAggiungiPaginaClick(); });
  AEHListViewPag->installEventFilter(this);
  PagScelte->installEventFilter(this);
  // The target may be null or something other than a page; PreviewDoLink sorts that out.
  Preview->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { PreviewDoLink(target); };

  // The timer belongs to the shared Qo100Timer and its callback holds this dialog, so the
  // destructor must remove it. It is started by FormShow, and the callback disables it first, so
  // the dialog is brought to the front once per showing.
  FrontTimer = Qo100Timer->AddTimer();
  FrontTimer->SetInterval(600);
  FrontTimer->SetOnTimer([this](TQoSingleTimer* timer) {
    timer->SetEnabled(false);
    raise();
    activateWindow();
  });
}

TFscegliPag::~TFscegliPag() {
  Qo100Timer->RemoveTimer(FrontTimer);
  // The preview lets go of the document before the dialog goes.
  Preview->SetLinkedAEHset(nullptr);
}

void TFscegliPag::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for example when a minimised window is
  // restored. Running FormShow then would reload the list and reset OkFlag in the middle of the
  // user's work.
  if (!event->spontaneous()) FormShow();
}

void TFscegliPag::FormShow() {
  AEHListViewPag->Reload();
  OkFlag = false;
  Preview->SetLinkedAEHset(host_.Document);
  FrontTimer->Reload();
  FrontTimer->SetEnabled(true);
}

void TFscegliPag::FormClose() { FrontTimer->SetEnabled(false); }

// QDialog sends accept, reject, Escape and the window's close button through here, so this is the
// one place for work needed at every ending.
void TFscegliPag::done(int result) {
  // A caption being edited is ended first; it is kept only after OK.
  if (AEHListViewPag->IsEditing()) AEHListViewPag->EndLabelEdit(!OkFlag);
  FormClose();
  // This has to come before QDialog::done, which hides the dialog; afterwards isVisible would be
  // false and nothing would be stored.
  if (isVisible()) {
    StoreFormPlacement(this, objectName(), true);
    StoreSplitterSizes(findChild<QSplitter*>(QStringLiteral("Splitter")), objectName());
  }
  QDialog::done(result);
}

void TFscegliPag::BCercaClick() {
  ListViewFindNext(AEHListViewPag, Edit1->text());
  ShowSelectedPage();
}

void TFscegliPag::ShowSelectedPage() {
  const TAEHoggetto* page = AEHListViewPag->SelectedObject();
  if (page) Preview->SetMainPageNumber(page->Index());
}

// Returns false when no row is selected, when the row stands for no object, or when the page is
// already among the chosen ones. Caption, icon and both data values are copied from the row, so a
// later change of title in the left list does not reach the chosen row.
bool TFscegliPag::addSelectedPage() {
  QTreeWidgetItem* row = AEHListViewPag->SelectedItem();
  if (!row || !AEHListViewPag->ObjectOfItem(row)) return false;
  return PagScelte->AddPage(row->data(0, TAEHListView::RefRole).toInt(), row->text(0), row->icon(0),
                            row->data(0, TAEHListView::IconRole).toInt());
}

void TFscegliPag::BAggiungiPaginaClick() { addSelectedPage(); }

// Moves only the list selection; callers see to the preview themselves. The list is keyed by
// reference, so the page number is first combined with the page kind. A negative number means
// there is no page and leaves the old selection alone.
void TFscegliPag::showAndSelect(int page) {
  if (page < 0) return;
  AEHListViewPag->clearSelection();
  AEHListViewPag->SelectRef(MakeRef(KindOrdinal(TOggettiHel::testoHtml), page));
}

void TFscegliPag::BcoverClick() { showAndSelect(Preview->ShowCoverPage()); }

void TFscegliPag::BSummaryClick() { showAndSelect(Preview->ShowSummaryPage()); }

void TFscegliPag::BCurPageClick() {
  const int page = MainEditorPage(host_);
  // Without this check a main editor that shows no page would pass -1 on to the preview.
  if (page < 0) return;
  Preview->SetMainPageNumber(page);
  showAndSelect(page);
}

void TFscegliPag::BIndietroClick() { Preview->ShowLastVisited(); }

void TFscegliPag::BCestinaFileClick() { PagScelte->RemoveSelected(); }

void TFscegliPag::PreviewDoLink(TAEHoggetto* target) {
  if (!target || target->Kind() != TOggettiHel::testoHtml) return;
  // The row must be selected first, because addSelectedPage takes whatever is selected. With the
  // box ticked, following links to pages 4, 7 and 4 again adds two rows, since AddPage refuses the
  // repeat.
  showAndSelect(target->Index());
  if (CBsegna->isChecked()) addSelectedPage();
}

void TFscegliPag::BOkClick() {
  // OK is the default button, so Enter in the search box arrives here; it searches and leaves the
  // dialog open.
  if (Edit1->hasFocus()) {
    BCercaClick();
    return;
  }
  // With nothing chosen yet, the selected page is taken as the choice. If that adds nothing
  // either, the second test keeps the dialog open, so OK never accepts an empty list.
  if (PagScelte->topLevelItemCount() == 0) addSelectedPage();
  if (PagScelte->topLevelItemCount() == 0) return;
  // Must be set before accept, which runs done at once; done uses the flag to decide whether a
  // caption still being edited is kept.
  OkFlag = true;
  accept();
}

void TFscegliPag::BAnnullaClick() { reject(); }

// Serves F3 and F5 when the focused widget lets them through to the dialog. With Shift held they
// go to the base class.
void TFscegliPag::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (!shift && (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F5)) {
    BCercaClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Installed on both lists, so it sees their keys before they do. Returning true stops the event
// there, which also keeps an F3 handled here from reaching keyPressEvent and searching a second
// time.
bool TFscegliPag::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PagScelte && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Delete acts only in the chosen list; pressed in the document's page list, it passes on
    // untouched.
    if (key->key() == Qt::Key_Delete && !(key->modifiers() & Qt::ShiftModifier)) {
      BCestinaFileClick();
      return true;
    }
  }
  // F3 and F5 search from anywhere in the dialog, the lists included.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::ShiftModifier) && (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F5)) {
      BCercaClick();
      return true;
    }
  }
  // The preview follows on release because the list has handled the press by then, so an arrow key
  // has already moved the selection.
  if (watched == AEHListViewPag && isKeyRelease(event)) ShowSelectedPage();
  return QDialog::eventFilter(watched, event);
}
