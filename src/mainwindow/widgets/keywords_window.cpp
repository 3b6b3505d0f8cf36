/*
 * Keeps three lists in step: the keywords of the page being edited, the keywords of the whole
 * document, and the pages that hold the keyword chosen. A choice in either keyword list ends in
 * AEHListViewKWClick, which sets FilterKeyword; AEHListViewPagFilter reads that index while the
 * page list reloads, so the index is set before each Reload. Edits of the page write slots into
 * the instance asked of box_, and pageChanged then rebuilds the rows and marks the editor
 * modified. Deleting a global keyword takes its index out of the slots before the keyword object
 * itself is cleared.
 */
#include "mainwindow/widgets/keywords_window.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_keywords.h"
#include "document/page_object.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/command_table.h"
#include "foundation/widgets/input_boxes.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/wait_cursor.h"
#include "platform/code_page.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The slot number goes with the row because pageKeywords answers it beside each keyword;
// KeyListClick and CancellaParolaChiaveClick read it back instead of trusting the row's position.
constexpr int SlotRole = Qt::UserRole;

// The page-list box's caption while no global keyword is chosen.
const char* const NoKeywordCaption = "Pagine che contengono selezione";

// The page's keyword list: takes drops of rows dragged from a list of
// document objects, and tells the window.
class KeywordDropList : public QListWidget {
 public:
  explicit KeywordDropList(QWidget* parent) : QListWidget(parent) {
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
  }
  std::function<void(const QObject* source)> OnDragDrop;

 protected:
  // Qt sends the later move and drop events only to a widget that accepted the enter event, so the
  // source is tested here already. A drag from another application has a null source and is
  // refused.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (TFKeywords::KeyListDragOver(event->source())) event->acceptProposedAction();
    else event->ignore();
  }
  // The base class would judge each position by its own item rules; this override gives the same
  // answer over a row and over the empty part of the list.
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (TFKeywords::KeyListDragOver(event->source())) event->acceptProposedAction();
    else event->ignore();
  }
  void dropEvent(QDropEvent* event) override {
    if (!TFKeywords::KeyListDragOver(event->source())) return;
    // The rows stay where they are: the drop only names the keyword.
    event->setDropAction(Qt::IgnoreAction);
    // accept() keeps the IgnoreAction set above. acceptProposedAction() would put the proposed
    // action back, and a move reported to the source view could make it remove the dragged rows.
    event->accept();
    if (OnDragDrop) OnDragDrop(event->source());
  }
};

} // namespace

// Splitter1 holds the page's keywords above and Splitter2 below; Splitter2 holds the global
// keywords and the page list. The handlers are connected after the panes are built, because most
// of them reach widgets of more than one pane.
TFKeywords::TFKeywords(PageChoiceHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("FKeywords"), QSize(260, 360), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Parole chiave"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(false);
  KeepSize = true;
  auto* layout = new QVBoxLayout(this);

  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setChildrenCollapsible(false);
  layout->addWidget(Splitter1, 1);

  // The page's keywords.
  auto* pagePane = new QWidget(Splitter1);
  auto* pageLayout = new QVBoxLayout(pagePane);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  auto* pageHead = new QHBoxLayout;
  Label1 = new QLabel(QStringLiteral("Parole chiave della pagina corrente:"), pagePane);
  Label1->setObjectName(QStringLiteral("Label1"));
  pageHead->addWidget(Label1, 1);
  CancellaParolaChiave = QuietButton(pagePane, "CancellaParolaChiave", QStringLiteral("Cancella"),
                                QStringLiteral("Cancella parola chiave selezionata"));
  CancellaParolaChiave->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
  pageHead->addWidget(CancellaParolaChiave);
  pageLayout->addLayout(pageHead);
  auto* keyList = new KeywordDropList(pagePane);
  KeyList = keyList;
  KeyList->setObjectName(QStringLiteral("KeyList"));
  KeyList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  pageLayout->addWidget(KeyList, 1);

  Splitter2 = new QSplitter(Qt::Vertical, Splitter1);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  Splitter2->setChildrenCollapsible(false);

  // The document's keywords.
  auto* globalPane = new QWidget(Splitter2);
  auto* globalLayout = new QVBoxLayout(globalPane);
  globalLayout->setContentsMargins(0, 0, 0, 0);
  Label2 = new QLabel(QStringLiteral("Parole chiave globali:"), globalPane);
  Label2->setObjectName(QStringLiteral("Label2"));
  globalLayout->addWidget(Label2);
  AEHListViewKW = new TAEHListView(globalPane);
  AEHListViewKW->setObjectName(QStringLiteral("AEHListViewKW"));
  AEHListViewKW->SetObjects(TOggettiHel::keyword);
  AEHListViewKW->SetLinkedAEHset(host_.Document);
  AEHListViewKW->setHeaderHidden(true);
  for (int column = TAEHListView::ColSize; column < TAEHListView::ColumnCount; ++column)
    AEHListViewKW->setColumnHidden(column, true);
  AEHListViewKW->setDragEnabled(true);
  // This list only gives rows away and KeyList only takes them, so a drag goes one way, from the
  // document's keywords to the page.
  AEHListViewKW->setDragDropMode(QAbstractItemView::DragOnly);
  globalLayout->addWidget(AEHListViewKW, 1);
  auto* globalButtons = new QHBoxLayout;
  NuovaParolaGlobale = QuietButton(globalPane, "NuovaParolaGlobale", QStringLiteral("Nuova"),
                              QStringLiteral("Nuova parola chiave globale"));
  NuovaParolaGlobale->setIcon(QIcon::fromTheme(QStringLiteral("document-new")));
  AddKeyGloToPage = QuietButton(globalPane, "AddKeyGloToPage", QStringLiteral("Aggiungi"),
                           QStringLiteral("Aggiungi parola chiave a pagina"));
  AddKeyGloToPage->setIcon(QIcon::fromTheme(QStringLiteral("go-up")));
  CancellaKeyGlob = QuietButton(globalPane, "CancellaKeyGlob", QStringLiteral("Cancella"),
                           QStringLiteral("Cancella parola chiave globale"));
  CancellaKeyGlob->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
  CercaKey = QuietButton(globalPane, "CercaKey", QStringLiteral("Cerca"));
  CercaKey->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
  for (QPushButton* b : {NuovaParolaGlobale, AddKeyGloToPage, CancellaKeyGlob, CercaKey}) globalButtons->addWidget(b);
  globalButtons->addStretch(1);
  globalLayout->addLayout(globalButtons);

  // The pages that hold the keyword chosen.
  auto* pagesPane = new QWidget(Splitter2);
  auto* pagesLayout = new QVBoxLayout(pagesPane);
  pagesLayout->setContentsMargins(0, 0, 0, 0);
  CBListaPag = NamedCheckBox(pagesPane, "CBListaPag", QString::fromLatin1(NoKeywordCaption));
  pagesLayout->addWidget(CBListaPag);
  AEHListViewPag = new TAEHListView(pagesPane);
  AEHListViewPag->setObjectName(QStringLiteral("AEHListViewPag"));
  AEHListViewPag->SetObjects(TOggettiHel::testoHtml);
  AEHListViewPag->SetLinkedAEHset(host_.Document);
  AEHListViewPag->SetReadOnly(true);
  AEHListViewPag->header()->resizeSection(TAEHListView::ColTitle, 180);
  pagesLayout->addWidget(AEHListViewPag, 1);

  Splitter1->setStretchFactor(1, 3);
  Splitter2->setStretchFactor(1, 2);
  resize(380, 520);

  keyList->OnDragDrop = [this](const QObject* source) { KeyListDragDrop(source); };
  connect(KeyList, &QListWidget::itemClicked, this, [this] { KeyListClick(); });
  // A click arrives as a signal, but a key release is only an event: the filter is what brings
  // Delete and the arrow keys to KeyListKeyUp.
  KeyList->installEventFilter(this);
  connect(CancellaParolaChiave, &QPushButton::clicked, this, [this] { CancellaParolaChiaveClick(); });
  AEHListViewKW->OnClick = [this](QObject*) { AEHListViewKWClick(); };
  AEHListViewKW->OnDel = [this](QObject* sender, QTreeWidgetItem* item, bool& allow) {
    AEHListViewKWDel(sender, item, allow);
  };
  // A keyword renamed in place shows its new name in the page's list too,
  // and is a change of the document that closing asks to save.
  AEHListViewKW->OnEditStop = [this](QObject*) {
    if (host_.Document) aeh::SetModified(*host_.Document, true);
    fillKeyList();
  };
  AEHListViewKW->installEventFilter(this);
  connect(NuovaParolaGlobale, &QPushButton::clicked, this, [this] { NuovaParolaGlobaleClick(); });
  connect(AddKeyGloToPage, &QPushButton::clicked, this, [this] { AddKeyGloToPageClick(); });
  connect(CancellaKeyGlob, &QPushButton::clicked, this, [this] { CancellaKeyGlobClick(); });
  connect(CercaKey, &QPushButton::clicked, this, [this] { CercaKeyClick(); });
  connect(CBListaPag, &QCheckBox::clicked, this, [this] { CBListaPagClick(); });
  AEHListViewPag->OnFilter = [this](QObject* sender, TAEHoggetto* object, bool& show) {
    AEHListViewPagFilter(sender, object, show);
  };
  AEHListViewPag->OnClick = [this](QObject*) { AEHListViewPagClick(); };
  AEHListViewPag->installEventFilter(this);

  // The result tells a cancelled box from a text left empty; CercaKeyClick stops on both.
  AskSearchText = [this](QString& text) {
    bool ok = false;
    text = InputText(this, QStringLiteral("Parole chiave globali"),
                     QStringLiteral("Inserisci parola chiave globale da cercare:"), QString(), &ok);
    return ok;
  };
}

// The child widgets are destroyed by the base class, when host_ and box_ are already gone, so the
// ties are cut here while the members still exist.
TFKeywords::~TFKeywords() {
  // The lists go after this destructor: nothing they call back may reach
  // the window any more.
  for (TAEHListView* list : {AEHListViewKW, AEHListViewPag}) {
    list->OnClick = nullptr;
    list->OnDel = nullptr;
    list->OnFilter = nullptr;
    list->OnEditStop = nullptr;
    list->removeEventFilter(this);
  }
  KeyList->removeEventFilter(this);
  // KeyList reports its clicks through a Qt connection and not through a callback member, so it
  // needs disconnect where the other two lists have their callbacks emptied.
  KeyList->disconnect(this);
}

// --- the page shown -----------------------------------------------------------------------------

void TFKeywords::ShowPageKeywords(TAEHbox* Box) {
  // box_ is a QPointer: when the editor destroys the box it turns null by itself, ShownPage
  // answers nullptr, and the page commands return without writing.
  box_ = Box;
  fillKeyList();
  // The editor shows its page again after pages were deleted: a page gone
  // since the pages of the keyword chosen were listed leaves their list.
  if (listsGonePage()) AEHListViewPag->Reload();
}

// One row without an object is enough, since the whole list is then reloaded. An empty list
// answers false, so a list emptied because no keyword is chosen is not filled again.
bool TFKeywords::listsGonePage() const {
  for (int i = 0; i < AEHListViewPag->topLevelItemCount(); ++i)
    if (!AEHListViewPag->ObjectOfItem(AEHListViewPag->topLevelItem(i))) return true;
  return false;
}

TAEHtesto* TFKeywords::ShownPage() const { return box_ ? box_->PageInstance() : nullptr; }

// The list is cleared before the page is asked for, so without a page or a document it ends empty
// and does not keep the rows of the page shown before.
void TFKeywords::fillKeyList() {
  KeyList->clear();
  TAEHtesto* page = ShownPage();
  if (!page || !host_.Document) return;
  // Keyword names are stored as bytes in the document's code page and have to be converted before
  // the list can show them.
  const int codePage = aeh::TextCodePage(*host_.Document);
  for (const auto& [slot, keyword] : pageKeywords(*page, *host_.Document)) {
    // Passing KeyList to the constructor appends the row and hands its ownership to the list, so
    // nothing here deletes it.
    auto* item = new QListWidgetItem(platform::toUnicode(keyword->GetName(), codePage), KeyList);
    item->setData(SlotRole, slot);
  }
}

// Call this after the slots have been written: fillKeyList reads them back from the page, and the
// reload of the page list filters on them.
void TFKeywords::pageChanged() {
  fillKeyList();
  if (host_.MainEditor) host_.MainEditor->Modified = true;
  // The pages listed for the keyword chosen count the page shown as it is
  // now: given the keyword, it joins them; without it, it leaves them.
  if (CBListaPag->isChecked() && FilterKeyword >= 0) AEHListViewPag->Reload();
}

std::vector<TAEHoggetto*> TFKeywords::shownInstances() const {
  std::vector<TAEHoggetto*> instances;
  auto add = [&instances](TAEHoggetto* page) {
    // Nulls and repeats are dropped. With page A current and views showing A and B, the result is
    // A, B; removeKeywordEverywhere thus gets each instance once.
    if (page && std::find(instances.begin(), instances.end(), page) == instances.end()) instances.push_back(page);
  };
  add(ShownPage());
  if (host_.MainEditor) {
    for (TAEHpage* view : host_.MainEditor->PageViews())
      if (view && view->Box) add(view->Box->PageInstance());
  }
  return instances;
}

void TFKeywords::Refresh() {
  KeyList->clear();
  AEHListViewPag->clear();
  // The tests in this class ask for FilterKeyword >= 0, so -2 means no filter. It is set before
  // the reloads below, so that an index of the document shown before is not looked up in the new
  // one.
  FilterKeyword = -2;
  // The keyword forgotten is no longer named over the pages' list: it may be
  // one of the hypertext that went.
  CBListaPag->setText(QString::fromLatin1(NoKeywordCaption));
  AEHListViewKW->Reload();
  // This comes last because it fills KeyList again, which was emptied above; without an editor the
  // null box leaves it empty.
  ShowPageKeywords(host_.MainEditor ? host_.MainEditor->CurrentBox() : nullptr);
}

// --- the form -----------------------------------------------------------------------------------

void TFKeywords::showEvent(QShowEvent* event) {
  PropertyForm::showEvent(event);
  // A spontaneous show comes from the window system, for example when a minimised window is
  // restored; only a show asked for by the program reloads the keywords.
  if (!event->spontaneous()) FormShow();
}

void TFKeywords::FormShow() { AEHListViewKW->Reload(); }

void TFKeywords::resizeEvent(QResizeEvent* event) {
  PropertyForm::resizeEvent(event);
  FormResize();
}

void TFKeywords::FormResize() {
  // The page's list and the global list a quarter of the height each; the
  // pages' list the rest.
  const int quarter = std::max(height() / 4, 1);
  const int rest = std::max(Splitter1->height() - 2 * quarter, quarter);
  Splitter1->setSizes({quarter, quarter + rest});
  Splitter2->setSizes({quarter, rest});
}

void TFKeywords::changeEvent(QEvent* event) {
  PropertyForm::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) update();
}

// The release is used and not the press because by then the list has handled the key and moved its
// current row; on the press the handlers would still read the row being left. While a keyword's
// name is edited in place its keys are not taken for a choice.
bool TFKeywords::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == KeyList) KeyListKeyUp(key->key(), key->modifiers());
    else if (watched == AEHListViewKW && !AEHListViewKW->IsEditing()) AEHListViewKWClick();
    else if (watched == AEHListViewPag) AEHListViewPagClick();
  }
  // The filter only watches: the event goes on to the base class whether or not a handler ran.
  return PropertyForm::eventFilter(watched, event);
}

// --- the page's keywords ------------------------------------------------------------------------

void TFKeywords::KeyListClick() {
  // Carries the choice from the page's list over to the global list, then calls AEHListViewKWClick
  // itself so that the caption, the filter and the page list follow.
  QListWidgetItem* item = KeyList->currentItem();
  TAEHtesto* page = ShownPage();
  if (!item || !page) return;
  const int slot = item->data(SlotRole).toInt();
  if (slot < 0 || slot >= PageKeywordSlotCount) return;
  // The keyword is read from the live page by slot, not from the row's text, so two keywords of
  // similar name cannot be confused. The range test above protects this index, and a negative
  // value names no keyword.
  const std::int32_t keyword = pageKeywordSlots(*page)[static_cast<std::size_t>(slot)];
  if (keyword < 0) return;
  // The earlier choice is dropped first, so that it cannot stay selected beside the keyword looked
  // up here.
  AEHListViewKW->clearSelection();
  AEHListViewKW->SelectRef(MakeRef(KeywordKind, keyword));
  AEHListViewKWClick();
}

// Delete together with Shift, Ctrl or Alt removes nothing and, like the other keys, just follows
// the current row. The keypad flag is not in the mask, so Delete on the keypad counts as plain.
void TFKeywords::KeyListKeyUp(int key, Qt::KeyboardModifiers shift) {
  const bool plain = (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (key == Qt::Key_Delete && plain) CancellaParolaChiaveClick();
  else KeyListClick();
}

// A null source gives false. Only the type of the source is tested, not which list it is.
bool TFKeywords::KeyListDragOver(const QObject* source) { return qobject_cast<const TAEHListView*>(source) != nullptr; }

// The source only admits the drop. The keyword added is the one selected in AEHListViewKW, which
// is also how the Aggiungi button finds it.
void TFKeywords::KeyListDragDrop(const QObject* source) {
  if (KeyListDragOver(source)) AddKeyGloToPageClick();
}

void TFKeywords::CancellaParolaChiaveClick() {
  TAEHtesto* page = ShownPage();
  if (!page) return;
  // The slot numbers are copied out before anything changes, because pageChanged rebuilds KeyList
  // and destroys these items. With no row selected the page is not marked changed.
  std::vector<int> held;
  for (const QListWidgetItem* item : KeyList->selectedItems()) held.push_back(item->data(SlotRole).toInt());
  if (held.empty()) return;
  clearPageKeywordSlots(*page, held);
  pageChanged();
}

void TFKeywords::AddKeyGloToPageClick() {
  TAEHtesto* page = ShownPage();
  const TAEHoggetto* keyword = selectedKeyword();
  if (!page || !keyword) return;
  // Only Added means that a slot was written; after another answer the editor is not marked
  // modified and the lists stay as they are.
  if (addPageKeyword(*page, keyword->Index()) == KeywordAdd::Added) pageChanged();
}

// --- the global keywords ------------------------------------------------------------------------

TAEHoggetto* TFKeywords::selectedKeyword() const {
  TAEHoggetto* keyword = AEHListViewKW->SelectedObject();
  // The kind is checked as well, so callers may use Index() as a keyword index without testing it
  // again.
  return keyword && keyword->Kind() == TOggettiHel::keyword ? keyword : nullptr;
}

void TFKeywords::AEHListViewKWClick() {
  const TAEHoggetto* keyword = selectedKeyword();
  if (!keyword) {
    // Nothing chosen (a search that found nothing more, a click beside the
    // rows): no keyword's name or pages stay on show.
    CBListaPag->setText(QString::fromLatin1(NoKeywordCaption));
    FilterKeyword = -2;
    AEHListViewPag->clear();
    return;
  }
  if (!host_.Document) return;
  const QString name = platform::toUnicode(keyword->GetName(), aeh::TextCodePage(*host_.Document));
  // The keyword's own "&" is shown as written, not taken for an access key.
  CBListaPag->setText(QStringLiteral("Pagine che contengono \"") + menuItemText(name) + QLatin1Char('"'));
  // The index must be in place before Reload, whose filter reads it. With the box unticked the
  // list is left alone, and CBListaPagClick comes back here when it is ticked.
  FilterKeyword = keyword->Index();
  if (CBListaPag->isChecked()) AEHListViewPag->Reload();
}

void TFKeywords::AEHListViewKWDel(QObject*, QTreeWidgetItem*, bool& allow) {
  // The row goes with its keyword, after the question.
  allow = false;
  CancellaKeyGlobClick();
}

void TFKeywords::CancellaKeyGlobClick() {
  TAEHoggetto* keyword = selectedKeyword();
  QTreeWidgetItem* row = AEHListViewKW->SelectedItem();
  if (!keyword || !row || !host_.Document) return;
  if (MsgYesNo(QStringLiteral("Sto per cancellare la parola chiave globale scelta, e per rimuoverla da tutte le "
                              "pagine. Sei sicuro?")) != platform::ResultYes)
    return;
  {
    // The inner block ends the wait cursor before the lists are rebuilt; it starts only after the
    // question, so the author answers with the normal cursor.
    WaitCursor wait;
    // The index is read while the keyword is still whole, since Clear empties the object further
    // down.
    const int index = keyword->Index();
    const std::vector<TAEHoggetto*> instances = shownInstances();
    // The shown instances go along because they hold slots of their own: if only the stored pages
    // lost the keyword, the next commit of a shown page would write it back.
    const KeywordRemoval removal = removeKeywordEverywhere(*host_.Document, index, instances);
    keyword->Clear();
    aeh::SetModified(*host_.Document, true);
    // A shown page that held the keyword is committed without it.
    if (removal.Instances > 0 && host_.MainEditor) host_.MainEditor->Modified = true;
    if (FilterKeyword == index) {
      // Its pages go from the list below, and its name from over them.
      FilterKeyword = -2;
      CBListaPag->setText(QString::fromLatin1(NoKeywordCaption));
    }
  }
  // Deleting a tree item also takes it out of its tree, so the global list needs no reload and
  // keeps its scroll position.
  delete row;
  AEHListViewPag->clear();
  fillKeyList();
}

void TFKeywords::NuovaParolaGlobaleClick() {
  if (!host_.Document) return;
  // Rows selected in the page's list are let go, so that its Cancella button does not act on an
  // earlier choice while the author works on the global list.
  KeyList->clearSelection();
  auto made = std::make_unique<TAEHoggetto>();
  made->SetKind(TOggettiHel::keyword);
  made->SetDocument(host_.Document);
  // Kind and document are set before Clear and InitDefaults, and the name after them, so that the
  // defaults cannot replace it.
  made->Clear();
  made->InitDefaults();
  // A keyword's name is not taken twice: a second new keyword left as it was
  // made could not be told from the first, in the lists as on the pages.
  made->SetName(aeh::UniqueName(*host_.Document,
                                platform::fromUnicode(QStringLiteral("Nuova parola chiave"),
                                                      aeh::TextCodePage(*host_.Document)),
                                KeywordKind));
  made->SetIndex(-1);
  // The object's ownership passes on here; made is empty afterwards, and only the returned pointer
  // may be used.
  TAEHoggetto* keyword = TAEHoggetto::RegisterInSet(std::move(made));
  if (!keyword) return;
  // The row has to exist before SelectRef can find it, so the reload comes first.
  AEHListViewKW->Reload();
  AEHListViewKW->clearSelection();
  AEHListViewKW->SelectRef(keyword->GetRef());
  // The name opens for typing at once. When that ends, OnEditStop marks the document modified and
  // refreshes the page's list.
  if (QTreeWidgetItem* row = AEHListViewKW->SelectedItem()) AEHListViewKW->editItem(row, TAEHListView::ColTitle);
}

void TFKeywords::CercaKeyClick() {
  QString text;
  // An AskSearchText that is not set counts as a cancel; calling an empty std::function would
  // throw.
  if (!AskSearchText || !AskSearchText(text) || text.isEmpty()) return;
  KeyList->clearSelection();
  ListViewFindNext(AEHListViewKW, text);
  AEHListViewKWClick();
}

// --- the pages of a keyword ---------------------------------------------------------------------

void TFKeywords::CBListaPagClick() {
  // Unticking empties the list but leaves FilterKeyword; ticking starts again from the keyword now
  // selected in the global list.
  if (!CBListaPag->isChecked()) AEHListViewPag->clear();
  else AEHListViewKWClick();
}

void TFKeywords::AEHListViewPagFilter(QObject*, TAEHoggetto* object, bool& show) {
  // A row already refused stays refused: this filter can only narrow the list.
  if (!show || !object) return;
  // A page the editor shows holds the slots of its instance until it is
  // committed.
  const TAEHoggetto* slotsOf = object;
  for (TAEHoggetto* instance : shownInstances()) {
    // Index and kind are compared because the instance is a different object from the stored page.
    // If stored page 3 holds keyword 5 but its shown instance has lost it, the instance is asked
    // and page 3 is not listed.
    if (instance != object && instance->Index() == object->Index() && instance->Kind() == object->Kind()) {
      slotsOf = instance;
      break;
    }
  }
  // With no keyword chosen the first test fails for each page, so a reload then gives an empty
  // list.
  show = FilterKeyword >= 0 && pageHasKeyword(*slotsOf, FilterKeyword);
}

void TFKeywords::AEHListViewPagClick() {
  const TAEHoggetto* page = AEHListViewPag->SelectedObject();
  if (!page || !host_.MainEditor) return;
  // The page's index in the document serves as the editor's page number; a click or key release
  // with no row selected has already returned above.
  host_.MainEditor->SetMainPageNumber(page->Index());
}
