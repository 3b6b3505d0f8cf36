/*
 * Edits the timed slide chain that follows a start page. Showing the dialog reads the chain from
 * the document into the rows of ListView1, which are the working copy: each row holds its page's
 * reference under RefRole and its delay as text. Buttons, shortcuts, drops and the spin edit
 * change those rows and leave the document's chain alone. OK turns the rows back into steps and
 * hands them to writeSlideChain together with the chain as first shown; Cancel drops them.
 * StartPage and the host's document must be set before the dialog is shown, or it cancels itself.
 */
#include "mainwindow/widgets/slides_dialog.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/option_store.h"
#include "foundation/picture_saving.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/code_page.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The slide list: its rows are moved by dragging them onto another row, and
// pages are dropped on it from the page list; both go to the dialog.
class SlideList : public QTreeWidget {
 public:
  explicit SlideList(QWidget* parent) : QTreeWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
  }
  // The target is null when the drop lands on no row, for example below the last one; the receiver
  // has to allow for that.
  std::function<void(const QObject* source, QTreeWidgetItem* target)> OnDragDrop;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (TFslides::ListView1DragOver(event->source(), this)) event->acceptProposedAction();
    else event->ignore();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (TFslides::ListView1DragOver(event->source(), this)) event->acceptProposedAction();
    else event->ignore();
  }
  void dropEvent(QDropEvent* event) override {
    if (!TFslides::ListView1DragOver(event->source(), this)) return;
    // The dialog moves or adds the rows itself.
    event->setDropAction(Qt::IgnoreAction);
    // With a move reported, Qt's item view would delete the dragged rows once the drag ends, and
    // the row the dialog has just placed would be lost. Accepting the event still marks the drop
    // as handled.
    event->accept();
    if (OnDragDrop) OnDragDrop(event->source(), itemAt(event->position().toPoint()));
  }
};

QLabel* label(QWidget* parent, const QString& caption) { return new QLabel(caption, parent); }

} // namespace

// Builds the widgets first and connects the handlers last, so that the starting values set on the
// spin edits and the check box do not run handlers that expect a filled list.
TFslides::TFslides(PageChoiceHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("Fslides"), QSize(620, 420), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Diapositive"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  KeepSize = true;
  auto* layout = new QVBoxLayout(this);
  auto* sheet = new QLabel(QStringLiteral("<b>Diapositive</b>"), this);
  layout->addWidget(sheet);

  auto* columns = new QSplitter(Qt::Horizontal, this);
  columns->setChildrenCollapsible(false);
  layout->addWidget(columns, 1);

  // The slide pane must stay the first child of this splitter: FormResize measures widget 0 as the
  // pane around ListView1.
  Splitter1 = new QSplitter(Qt::Vertical, columns);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setChildrenCollapsible(false);

  // The chain: the start page and the slides after it.
  auto* chainPane = new QWidget(Splitter1);
  auto* chainLayout = new QVBoxLayout(chainPane);
  chainLayout->setContentsMargins(0, 0, 0, 0);
  auto* startRow = new QHBoxLayout;
  startRow->addWidget(label(chainPane, QStringLiteral("Pagina corrente:")));
  LpagCorr = label(chainPane, QStringLiteral("(...)"));
  LpagCorr->setObjectName(QStringLiteral("LpagCorr"));
  // The start page's name is shown as written.
  LpagCorr->setTextFormat(Qt::PlainText);
  startRow->addWidget(LpagCorr, 1);
  chainLayout->addLayout(startRow);
  chainLayout->addWidget(label(chainPane, QStringLiteral("Diapositive a partire dalla pagina corrente:")));
  auto* slideList = new SlideList(chainPane);
  ListView1 = slideList;
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setToolTip(QStringLiteral("Usa Ctrl+q,a per muovere"));
  ListView1->setRootIsDecorated(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setAllColumnsShowFocus(true);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setColumnCount(3);
  ListView1->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tempo"), QStringLiteral("N.")});
  ListView1->header()->setStretchLastSection(false);
  ListView1->header()->resizeSection(ColName, 200);
  ListView1->header()->resizeSection(ColDelay, 50);
  ListView1->header()->resizeSection(ColRef, 50);
  ListView1->setMinimumHeight(80);
  chainLayout->addWidget(ListView1, 1);
  auto* chainButtons = new QHBoxLayout;
  Bup = QuietButton(chainPane, "Bup", QStringLiteral("\u25B2"), QStringLiteral("Sposta su (Ctrl+Q)"));
  Bdown = QuietButton(chainPane, "Bdown", QStringLiteral("\u25BC"), QStringLiteral("Sposta giù (Ctrl+A)"));
  BCanc = QuietButton(chainPane, "BCanc", QStringLiteral("Rimuovi"), QStringLiteral("Rimuovi diapositiva"));
  BCanc->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
  for (QPushButton* b : {Bup, Bdown, BCanc}) chainButtons->addWidget(b);
  chainButtons->addStretch(1);
  chainButtons->addWidget(label(chainPane, QStringLiteral("mostra per:")));
  // The delay of a listed slide may go down to -1, while the delay for slides to be added, Etempo,
  // starts at 0.
  EtempoCorr = NamedSpin(chainPane, "EtempoCorr", -1, 10000);
  EtempoCorr->SetValue(3);
  EtempoCorr->setFixedWidth(80);
  chainButtons->addWidget(EtempoCorr);
  chainButtons->addWidget(label(chainPane, QStringLiteral("s.")));
  chainLayout->addLayout(chainButtons);

  // The pages to add.
  auto* pagesPane = new QWidget(Splitter1);
  auto* pagesLayout = new QVBoxLayout(pagesPane);
  pagesLayout->setContentsMargins(0, 0, 0, 0);
  pagesLayout->addWidget(label(pagesPane, QStringLiteral("Aggiungi diapositive:")));
  AEHListViewPag = new TAEHListView(pagesPane);
  AEHListViewPag->setObjectName(QStringLiteral("AEHListViewPag"));
  AEHListViewPag->SetObjects(TOggettiHel::testoHtml);
  AEHListViewPag->SetLinkedAEHset(host_.Document);
  AEHListViewPag->setDragEnabled(true);
  AEHListViewPag->setDragDropMode(QAbstractItemView::DragOnly);
  AEHListViewPag->header()->resizeSection(TAEHListView::ColTitle, 200);
  AEHListViewPag->header()->resizeSection(TAEHListView::ColSize, 5);
  AEHListViewPag->header()->resizeSection(TAEHListView::ColFile, 5);
  // Hides every column from ColPage to the end, which leaves the title, size and file columns set
  // up above.
  for (int column = TAEHListView::ColPage; column < TAEHListView::ColumnCount; ++column)
    AEHListViewPag->setColumnHidden(column, true);
  pagesLayout->addWidget(AEHListViewPag, 1);
  auto* addRow = new QHBoxLayout;
  BAddPage = QuietButton(pagesPane, "BAddPage", QStringLiteral("Aggiungi selezionata"));
  Btutte = QuietButton(pagesPane, "Btutte", QStringLiteral("Tutte (0,1..)"));
  SpeedButton4 = QuietButton(pagesPane, "SpeedButton4", QStringLiteral("Tutte (A,B..)"));
  for (QPushButton* b : {BAddPage, Btutte, SpeedButton4}) addRow->addWidget(b);
  addRow->addStretch(1);
  addRow->addWidget(label(pagesPane, QStringLiteral("mostra per:")));
  Etempo = NamedSpin(pagesPane, "Etempo", 0, 10000);
  Etempo->SetValue(5);
  Etempo->setFixedWidth(80);
  addRow->addWidget(Etempo);
  addRow->addWidget(label(pagesPane, QStringLiteral("s.")));
  pagesLayout->addLayout(addRow);

  // The preview.
  auto* previewPane = new QWidget(columns);
  auto* previewLayout = new QVBoxLayout(previewPane);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  Preview = MakePagePreview(previewPane);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setMinimumSize(240, 200);
  Preview->SetLinkedAEHset(host_.Document);
  previewLayout->addWidget(Preview, 1);
  CBpreview = NamedCheckBox(previewPane, "CBpreview", QStringLiteral("Preview"));
  // Any stored text other than 0 ticks the box; the destructor writes the 0 or 1 read here.
  CBpreview->setChecked(ReadOption(QStringLiteral("SlidePreview")) != QStringLiteral("0"));
  previewLayout->addWidget(CBpreview);
  columns->setStretchFactor(0, 3);
  columns->setStretchFactor(1, 2);

  AddOkCancelRow(this, layout, BOk, BAnnulla);
  resize(820, 560);

  slideList->OnDragDrop = [this](const QObject* source, QTreeWidgetItem* target) { ListView1DragDrop(source, target); };
  connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1Click(); });
  // The filter brings key releases on the list to ListView1KeyUp, as itemClicked reports the mouse
  // alone.
  ListView1->installEventFilter(this);
  connect(Bup, &QPushButton::clicked, this, [this] { BupClick(); });
  connect(Bdown, &QPushButton::clicked, this, [this] { BdownClick(); });
  connect(BCanc, &QPushButton::clicked, this, [this] { BCancClick(); });
  // As shortcuts of the dialog, these keys move the selected slide even when the focus is on
  // another control that does not claim them itself.
  auto* up = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  connect(up, &QShortcut::activated, this, [this] { BupClick(); });
  auto* down = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
  connect(down, &QShortcut::activated, this, [this] { BdownClick(); });
  EtempoCorr->OnChange = [this](QObject*) { EtempoCorrChange(); };
  AEHListViewPag->OnClick = [this](QObject*) { AEHListViewPagClick(); };
  // The flag is raised by the end of any caption edit, without comparing the old name with the new
  // one.
  AEHListViewPag->OnEditStop = [this](QObject*) { PagesRenamed = true; };
  AEHListViewPag->installEventFilter(this);
  connect(BAddPage, &QPushButton::clicked, this, [this] { BAddPageClick(); });
  connect(Btutte, &QPushButton::clicked, this, [this] { BtutteClick(); });
  connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(CBpreview, &QCheckBox::clicked, this, [this] { CBpreviewClick(); });
  Preview->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { PreviewDoLink(target); };
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
}

// The child widgets are destroyed after this body, when the TFslides part is already gone. Their
// callbacks and event filters are taken off here, since a late call would reach a dialog half
// destroyed. The preview choice is stored however the dialog was closed.
TFslides::~TFslides() {
  WriteOption(QStringLiteral("SlidePreview"), CBpreview->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  EtempoCorr->OnChange = nullptr;
  AEHListViewPag->OnClick = nullptr;
  AEHListViewPag->OnEditStop = nullptr;
  AEHListViewPag->removeEventFilter(this);
  ListView1->removeEventFilter(this);
  ListView1->disconnect(this);
  Preview->OnDoLink = nullptr;
  // The preview lets go of the document before the dialog goes.
  Preview->SetLinkedAEHset(nullptr);
}

// --- showing ------------------------------------------------------------------------------------

void TFslides::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  // Spontaneous show events come from the window system, as when a minimized window is restored.
  // Filling the list again then would throw away the changes made so far.
  if (!event->spontaneous()) FormShow();
}

void TFslides::FormShow() {
  AEHListViewPag->Reload();
  // The rows are emptied before the check of StartPage, so a dialog shown without one holds no
  // slides of an earlier showing.
  clearSlides();
  if (!StartPage || !host_.Document) {
    // Ended once the dialog's own loop runs: a dialog cannot end while it is
    // still being shown.
    QMetaObject::invokeMethod(this, [this] { done(ResultCancel); }, Qt::QueuedConnection);
    return;
  }
  LpagCorr->setText(platform::toUnicode(StartPage->GetName(), aeh::TextCodePage(*host_.Document)));
  // The chain as read is kept beside the rows, because BOkClick passes both the old and the new
  // chain to writeSlideChain.
  shownChain_ = readSlideChain(*host_.Document, *StartPage);
  for (const SlideStep& slide : shownChain_) AddSlide(slide.Page, slide.Delay, false);
}

void TFslides::resizeEvent(QResizeEvent* event) {
  PropertyForm::resizeEvent(event);
  FormResize();
}

void TFslides::FormResize() {
  // The slide list a fifth of the dialog's height, with the room its pane
  // needs around it.
  const int chrome = std::max(Splitter1->widget(0)->height() - ListView1->height(), 0);
  // A dialog 560 high gives the list 560 / 5 = 112; with 70 taken by the labels and buttons around
  // it, the pane gets 182. Below a height of 400 the list's minimum of 80 counts instead.
  const int chain = std::max(height() / 5, ListView1->minimumHeight()) + chrome;
  // The lower pane is given at least 1, since a low splitter could otherwise yield zero or a
  // negative size.
  Splitter1->setSizes({chain, std::max(Splitter1->height() - chain, 1)});
}

void TFslides::changeEvent(QEvent* event) {
  PropertyForm::changeEvent(event);
  // A display of few colours loses the preview's pictures while another
  // window is in front.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && LowColorDisplay) Preview->update();
}

// Works on key releases because the list has moved its selection by then, on the press. The event
// is passed on and not consumed. Keys released while a page caption is being edited do not count
// as choosing a page.
bool TFslides::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ListView1) ListView1KeyUp(key->key(), key->modifiers());
    else if (watched == AEHListViewPag && !AEHListViewPag->IsEditing()) AEHListViewPagClick();
  }
  return PropertyForm::eventFilter(watched, event);
}

// --- the slide list -----------------------------------------------------------------------------

QTreeWidgetItem* TFslides::rowOf(ObjectRef page) const {
  // The first match is enough: AddSlide, the one place where rows are made, looks here before
  // adding, so a page has at most one row.
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = ListView1->topLevelItem(i);
    if (row->data(ColName, RefRole).toInt() == page) return row;
  }
  return nullptr;
}

QTreeWidgetItem* TFslides::selectedRow() const {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

// Makes row the single selected one. A null row just clears the selection, which ListView1DragDrop
// relies on to have a page appended at the end.
void TFslides::selectRow(QTreeWidgetItem* row) {
  ListView1->clearSelection();
  if (!row) return;
  ListView1->setCurrentItem(row);
  row->setSelected(true);
  ListView1->scrollToItem(row);
  // The slide selected (the one after a slide removed, one added or found
  // listed) is the one "mostra per" shows and changes.
  showDelayOf(*row);
}

void TFslides::showDelayOf(const QTreeWidgetItem& row) {
  // The spin edit shows the row's delay without writing it back.
  const bool was = fillingDelay_;
  // While the flag is set, EtempoCorrChange returns at once, so a change reported by SetValue does
  // not reach a row. The former value is put back instead of false, so that a call made during
  // another fill does not end that one early.
  fillingDelay_ = true;
  EtempoCorr->SetValue(slideDelayFromText(row.text(ColDelay)));
  fillingDelay_ = was;
}

// The remembered page is forgotten with the rows, so that a later drop or a tick of the preview
// box does not bring back a page from the former list. The preview itself is not touched.
void TFslides::clearSlides() {
  ListView1->clear();
  previewed_ = NoRef;
}

// Adds a row for page, before the selected row or at the end. A reference without a live page is
// dropped. A page already listed is not added twice: its row is selected and keeps its own delay,
// and the delay passed in is ignored.
void TFslides::AddSlide(ObjectRef page, int delay, bool atSelection) {
  if (!host_.Document) return;
  const TAEHoggetto* object = livePageByRef(*host_.Document, page);
  if (!object) return;
  // The chain begins after the start page, so that page cannot open an empty list.
  if (object == StartPage && ListView1->topLevelItemCount() == 0) return;
  if (QTreeWidgetItem* listed = rowOf(page)) {
    selectRow(listed);
    return;
  }
  auto* row = new QTreeWidgetItem;
  row->setText(ColName, platform::toUnicode(object->GetName(), aeh::TextCodePage(*host_.Document)));
  row->setData(ColName, RefRole, page);
  row->setText(ColDelay, QString::number(delay));
  row->setText(ColRef, QString::number(page));
  QTreeWidgetItem* selected = atSelection ? selectedRow() : nullptr;
  // Rows appended here are not selected, so filling the list in bulk keeps the order of the calls
  // and leaves the spin edit alone.
  if (!selected) {
    ListView1->addTopLevelItem(row);
    return;
  }
  // The new row goes before the selected one and becomes the selection, so pages added in a row
  // stack upwards: with A, B, C and B selected, adding X gives A, X, B, C, and then Y gives A, Y,
  // X, B, C.
  ListView1->insertTopLevelItem(ListView1->indexOfTopLevelItem(selected), row);
  selectRow(row);
}

// The order of the rows is the order of the chain. The page comes from RefRole and not from the
// shown name, which need not be unique; the delay is parsed from its column's text, the one place
// where it is kept.
std::vector<SlideStep> TFslides::Slides() const {
  std::vector<SlideStep> slides;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = ListView1->topLevelItem(i);
    slides.push_back({row->data(ColName, RefRole).toInt(), slideDelayFromText(row->text(ColDelay))});
  }
  return slides;
}

void TFslides::ListView1Click() {
  QTreeWidgetItem* row = selectedRow();
  if (!row) return;
  showDelayOf(*row);
  previewPage(row->data(ColName, RefRole).toInt());
}

void TFslides::EtempoCorrChange() {
  if (fillingDelay_) return;
  // The new delay goes into the row's text, from where Slides reads it. With no slide selected the
  // value has nowhere to go and is ignored.
  if (QTreeWidgetItem* row = selectedRow()) row->setText(ColDelay, QString::number(EtempoCorr->Value()));
}

void TFslides::ListView1KeyUp(int key, Qt::KeyboardModifiers shift) {
  // Just Shift, Ctrl and Alt are looked at, so Delete on the numeric keypad, which carries a
  // modifier of its own, still removes the slide. Ctrl+Delete is treated like any other key.
  const bool plain = (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  // The slides' captions are page names, never edited in place here.
  if (key == Qt::Key_Delete && plain) BCancClick();
  // Any other key acts as a click: a slide chosen with the arrow keys shows
  // its own delay and page, so that "mostra per" changes that slide's delay
  // from what it is.
  else ListView1Click();
}

void TFslides::BCancClick() {
  QTreeWidgetItem* row = selectedRow();
  if (!row) return;
  const int at = ListView1->indexOfTopLevelItem(row);
  // Deleting a QTreeWidgetItem also takes it out of its tree, so the count below no longer
  // includes it.
  delete row;
  const int count = ListView1->topLevelItemCount();
  // The slide that moved up into the gap is selected, or the new last one. Of four slides,
  // removing index 1 selects index 1 again; removing index 3 leaves three and selects min(3, 2) =
  // 2. Pressing the button repeatedly thus removes slide after slide.
  if (count > 0) selectRow(ListView1->topLevelItem(std::min(at, count - 1)));
}

// Moves the selected slide by step places; a move past either end does nothing and does not wrap
// round.
void TFslides::moveSelected(int step) {
  QTreeWidgetItem* row = selectedRow();
  if (!row) return;
  const int from = ListView1->indexOfTopLevelItem(row);
  const int to = from + step;
  if (to < 0 || to >= ListView1->topLevelItemCount()) return;
  // Taking the row out does not delete it, and the same target index serves both directions. With
  // A, B, C and B moved down, A, C remain and inserting at 2 gives A, C, B; moved up, inserting at
  // 0 gives B, A, C. The row loses its selection on the way, hence selectRow.
  ListView1->takeTopLevelItem(from);
  ListView1->insertTopLevelItem(to, row);
  selectRow(row);
}

void TFslides::BupClick() { moveSelected(-1); }
void TFslides::BdownClick() { moveSelected(1); }

// Accepts rows of the slide list itself and items of a TAEHListView. A drag from another
// application has a null source and is refused.
bool TFslides::ListView1DragOver(const QObject* source, const QObject* list) {
  return source == list || qobject_cast<const TAEHListView*>(source) != nullptr;
}

void TFslides::ListView1DragDrop(const QObject* source, QTreeWidgetItem* target) {
  if (source == ListView1) {
    // A row dropped on another row takes its place: before it when it came
    // from below, after it when it came from above.
    QTreeWidgetItem* row = selectedRow();
    // A slide dropped on itself or on no row stays where it is.
    if (!row || !target || row == target) return;
    // The index is read before the dragged row is taken out, which yields the two cases above. In
    // A, B, C, D, dropping A on C inserts at 2 into B, C, D and gives B, C, A, D; dropping D on B
    // inserts at 1 into A, B, C and gives A, D, B, C.
    const int to = ListView1->indexOfTopLevelItem(target);
    ListView1->takeTopLevelItem(ListView1->indexOfTopLevelItem(row));
    ListView1->insertTopLevelItem(to, row);
    selectRow(row);
  } else if (source == AEHListViewPag) {
    // The selection serves as the insertion point: the page goes in before the target, or at the
    // end when the target is null and the selection has been cleared. The page added is the one
    // selected in the page list.
    selectRow(target);
    BAddPageClick();
  } else {
    return;
  }
  // The preview shows again the page it showed.
  const ObjectRef shown = previewed_;
  previewed_ = NoRef;
  previewPage(shown);
}

// --- adding pages -------------------------------------------------------------------------------

void TFslides::BAddPageClick() {
  const TAEHoggetto* page = AEHListViewPag->SelectedObject();
  if (page) AddSlide(page->GetRef(), Etempo->Value(), true);
}

// Replaces the list with the pages numbered after the start page, in the order of their numbers.
// With the start page at index 2 and a page count of 6, indexes 3, 4 and 5 are tried, and those
// without a live page are left out. Pages before the start page are not taken.
void TFslides::BtutteClick() {
  if (!StartPage || !host_.Document) return;
  clearSlides();
  for (int index = StartPage->Index() + 1; index < aeh::KindCount(*host_.Document, PageKind); ++index) {
    if (livePageByRef(*host_.Document, MakeRef(PageKind, index))) AddSlide(MakeRef(PageKind, index), Etempo->Value(), false);
  }
}

// Replaces the list with the pages in the order in which the page list shows them at that moment,
// including those numbered before the start page. Each gets the delay of Etempo.
void TFslides::SpeedButton4Click() {
  if (!StartPage) return;
  clearSlides();
  for (int i = 0; i < AEHListViewPag->topLevelItemCount(); ++i) {
    const TAEHoggetto* page = AEHListViewPag->ObjectOfItem(AEHListViewPag->topLevelItem(i));
    // The chain starts after the start page: listed among its slides, the
    // start page would be linked on to the slide after it, and the slides
    // before it would fall out of the chain written.
    if (page && page != StartPage) AddSlide(page->GetRef(), Etempo->Value(), false);
  }
}

void TFslides::AEHListViewPagClick() {
  if (const TAEHoggetto* page = AEHListViewPag->SelectedObject()) previewPage(page->GetRef());
}

// --- the preview --------------------------------------------------------------------------------

void TFslides::previewPage(ObjectRef page) {
  if (page == NoRef) return;
  // The page is remembered even when the box is not ticked or nothing can be shown, so that
  // CBpreviewClick can show the last page chosen once the box is ticked.
  previewed_ = page;
  if (!CBpreview->isChecked() || !host_.Document || !livePageByRef(*host_.Document, page)) return;
  // A page already in the preview is not set a second time.
  if (Preview->MainPageNumber() != RefIndex(page)) Preview->SetMainPageNumber(RefIndex(page));
}

void TFslides::CBpreviewClick() {
  if (!CBpreview->isChecked()) {
    // The remembered page survives this, and as the preview no longer holds its number,
    // previewPage sets it again at the next tick.
    Preview->SetMainPageNumber(-1);
    return;
  }
  const ObjectRef shown = previewed_;
  previewPage(shown);
}

// A link to a page followed in the preview selects that page in the page list, ready for
// BAddPageClick. Targets of other kinds are ignored.
void TFslides::PreviewDoLink(TAEHoggetto* target) {
  if (!target || target->Kind() != TOggettiHel::testoHtml) return;
  AEHListViewPag->clearSelection();
  AEHListViewPag->SelectRef(target->GetRef());
}

// --- closing ------------------------------------------------------------------------------------

void TFslides::BOkClick() {
  // The check in done would come too late here, after the chain had been written with the dialog
  // still open. The first OK therefore just keeps the caption being edited, and a second one
  // writes the chain.
  if (AEHListViewPag->IsEditing()) {
    AEHListViewPag->EndLabelEdit(false);
    return;
  }
  // A start page that stopped the show takes the delay given to slides added.
  if (StartPage && host_.Document &&
      writeSlideChain(*host_.Document, *StartPage, Slides(), shownChain_, Etempo->Value()))
    ChainChanged = true;
  // The result is OK even when writeSlideChain returned false; callers tell a changed chain by
  // ChainChanged.
  done(ResultOk);
}

void TFslides::BAnnullaClick() { done(ResultCancel); }

// Qt calls this for Escape and for the window's close button, so both end like Cancel and pass
// through the caption check in done.
void TFslides::reject() { done(ResultCancel); }

void TFslides::done(int result) {
  // A page caption being edited is ended first (kept after OK, dropped
  // otherwise), and the dialog stays open this once.
  if (AEHListViewPag->IsEditing()) {
    // The argument true drops the edited caption and false keeps it, as in BOkClick. A first
    // Escape that gets here during an edit thus discards the caption, and the next one closes the
    // dialog.
    AEHListViewPag->EndLabelEdit(result != ResultOk);
    return;
  }
  PropertyForm::done(result);
}
