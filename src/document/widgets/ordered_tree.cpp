/*
 * Shows the objects of one kind of a document as a tree in which they can be arranged under
 * chapters, and keeps that arrangement as the content of an order object in the document. Reload
 * remembers the order object's reference and builds the nodes, through ReadOrder when there is
 * content and from the document's own list of objects otherwise; StoreOrder goes the other way
 * through WriteOrder, so it needs a Reload first. Nodes hold references instead of object
 * pointers, and each use looks the object up again. Moves, insertions, drops and deletions change
 * the nodes alone: the document's order follows when StoreOrder is called.
 */
#include "document/widgets/ordered_tree.h"

#include "document/author_bytes.h"
#include "document/document_container.h"
#include "document/document_object.h"
#include "document/page_tree_order.h"
#include "document/record_layout.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// A node with its data.
class OrderTreeNode : public QTreeWidgetItem {
 public:
  // NodeData, NodeDeletion and ClearTree compare a node's type with this value before they cast
  // it, so no other item class in the tree may use the same number.
  static constexpr int Type = QTreeWidgetItem::UserType + 1;
  OrderTreeNode() : QTreeWidgetItem(Type) {}
  OrderNodeData data;
};

// These are the nodes that may receive children. A null node has empty data and gives false, which
// lets callers pass a missing selection or parent without a test of their own.
bool isChapterOrRoot(const QTreeWidgetItem* node) {
  const OrderNodeData data = TAEHorderedTree::NodeData(node);
  return std::holds_alternative<TAEHchapter>(data) || std::holds_alternative<TAEHset*>(data);
}

bool isPage(const QTreeWidgetItem* node) { return std::holds_alternative<TAEHpageOgg>(TAEHorderedTree::NodeData(node)); }

// Counts the parents: a top-level node has depth 0, a page in a chapter under the root has depth
// 2. WriteOrder stores this number as the line's level.
int depthOf(const QTreeWidgetItem* node) {
  int depth = 0;
  for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent()) ++depth;
  return depth;
}

// Every node in tree order: depth first, parents before their children.
template <class Visit>
void forEachNode(const QTreeWidget& tree, Visit visit) {
  // A stack takes the place of recursion. Siblings are pushed last to first so that the first is
  // popped first: for A (with child a) and B the stack holds B, A, and the visits run A, a, B. The
  // children are read after the visit, so visit must not delete the node.
  std::vector<QTreeWidgetItem*> pending;
  for (int i = tree.topLevelItemCount() - 1; i >= 0; --i) pending.push_back(tree.topLevelItem(i));
  while (!pending.empty()) {
    QTreeWidgetItem* node = pending.back();
    pending.pop_back();
    visit(node);
    for (int i = node->childCount() - 1; i >= 0; --i) pending.push_back(node->child(i));
  }
}

// The nodes of a subtree that are expanded, so that a move can open them again.
void expandedNodes(QTreeWidgetItem* node, std::vector<QTreeWidgetItem*>& out) {
  // The view keeps the expanded state and drops it when a node is taken out, so the list has to be
  // made before the move. The walk goes on below collapsed nodes too, as their children may be
  // expanded.
  if (node->isExpanded()) out.push_back(node);
  for (int i = 0; i < node->childCount(); ++i) expandedNodes(node->child(i), out);
}

// The walk starts at the node itself, so a node counts as below itself; DropSelectedOn relies on
// this to refuse a drop of a node on itself.
bool isBelow(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor) {
  for (const QTreeWidgetItem* p = node; p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

} // namespace

TAEHorderedTree::TAEHorderedTree(QWidget* owner) : QTreeWidget(owner) {
  smallImages_ = new TShellImageList(16, this);
  setHeaderHidden(true);
  setColumnCount(1);
  // The column is as wide as its longest caption and the tree scrolls
  // sideways, as an explorer tree does: a caption cut to the tree's width
  // ends in "...", and titles that differ only at their end ("Capitolo 10",
  // "Capitolo 11") could no longer be told apart.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  setEditTriggers(QAbstractItemView::SelectedClicked);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  // A page node never opens.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    if (isPage(node)) collapseItem(node);
  });
  connect(this, &QTreeWidget::itemClicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}

TAEHorderedTree::~TAEHorderedTree() {
  disconnect(documentGone_);
  ClearTree();
}

TAEHset* TAEHorderedTree::LinkedAEHset() const { return document_.data(); }

// A reference has a meaning in its own document only, so treeObjectRef_ is reset and StoreOrder
// does nothing until the next Reload. A root node holds the document as a plain pointer, which is
// why the tree must empty itself when the document is destroyed.
void TAEHorderedTree::SetLinkedAEHset(TAEHset* document) {
  ClearTree();
  disconnect(documentGone_);
  document_ = document;
  treeObjectRef_ = NoRef;
  if (document) documentGone_ = connect(document, &QObject::destroyed, this, [this] { ClearTree(); });
}

// Gives a copy, empty for a null node or an item of another class. Callers keep the copy in a
// local variable because the pointer from std::get_if points into it.
OrderNodeData TAEHorderedTree::NodeData(const QTreeWidgetItem* node) {
  if (!node || node->type() != OrderTreeNode::Type) return {};
  return static_cast<const OrderTreeNode*>(node)->data;
}

QTreeWidgetItem* TAEHorderedTree::makeNode(const QString& caption, const OrderNodeData& data, int icon) {
  auto* node = new OrderTreeNode;
  node->data = data;
  node->setText(0, caption);
  node->setData(0, IconRole, icon);
  if (icon >= 0) node->setIcon(0, smallImages_->icon(icon));
  // Every node gets the editable and drop flags alike; what a node really allows is decided later
  // by CanEditCaption and AcceptsDrop.
  node->setFlags(node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  return node;
}

int TAEHorderedTree::objectIcon() const {
  return ShellIconIndex(objects_ == TOggettiHel::custom ? QStringLiteral("i.ini") : QStringLiteral("i.txt"));
}

// Gives nullptr for a deleted object as well as for one that is not found, so a node may outlive
// its object and callers must test the result.
TAEHoggetto* TAEHorderedTree::liveObject(ObjectRef ref) const {
  if (!document_) return nullptr;
  TAEHoggetto* object = document_->ObjectByRef(ref);
  return object && !object->IsDeleted() ? object : nullptr;
}

TAEHoggetto* TAEHorderedTree::treeObject() const {
  if (!document_ || treeObjectRef_ == NoRef) return nullptr;
  return document_->ObjectByRef(treeObjectRef_);
}

// --- the order ---------------------------------------------------------------------

void TAEHorderedTree::Reload() {
  // Without a document, or for a kind other than testoHtml and custom, there is no order object
  // and the nodes shown stay as they are.
  if (!document_) return;
  TAEHoggetto* order = objects_ == TOggettiHel::testoHtml ? document_->PageTreeObject()
                       : objects_ == TOggettiHel::custom  ? document_->CustomTreeObject()
                                                          : nullptr;
  if (!order) return;
  treeObjectRef_ = order->GetRef();
  ClearTree();
  // The state is taken before the nodes are made, and describes the document they are made from.
  const QByteArray state = shownState();
  if (order->HasContent()) {
    QByteArray bytes = order->ContentBytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ReadOrder(buffer);
    // ReadOrder calls ClearTree, which empties loadedState_, so the state can be set only after it
    // returns.
    loadedState_ = state;
    return;
  }
  const int codePage = document_->CodePage();
  QTreeWidgetItem* root =
      makeNode(QFileInfo(document_->AEHFileName()).fileName(), document_.data(), ShellIconIndex(QStringLiteral("i.aeh")));
  addTopLevelItem(root);
  const int kind = KindOrdinal(objects_);
  // Without a stored order every live object of the kind becomes a direct child of the root, in
  // the document's order and without chapters.
  for (int i = 0; i < document_->KindCount(kind); ++i) {
    const TAEHoggetto* object = document_->ObjectAt(kind, i);
    if (!object || object->IsDeleted()) continue;
    root->addChild(makeNode(platform::toUnicode(object->GetName(), codePage), TAEHpageOgg{object->GetRef()}, objectIcon()));
  }
  loadedState_ = state;
  // Only a tree that edits the order makes it the document's: stored by a
  // view, it would keep out every page made afterwards and stand in the file
  // as an order the author never arranged.
  if (editable_) StoreOrder();
}

bool TAEHorderedTree::Refresh() {
  // An empty loadedState_ means that no Reload has filled the tree since it was last cleared. A
  // tree filled by ReadOrder alone is therefore left as it is.
  if (!document_ || loadedState_.isEmpty() || shownState() == loadedState_) return false;
  Reload();
  return true;
}

TAEHoggetto* TAEHorderedTree::storedTreeObject() const {
  if (!document_) return nullptr;
  const int offset = objects_ == TOggettiHel::testoHtml ? hdr::PageTree
                     : objects_ == TOggettiHel::custom  ? hdr::CustomTree
                                                        : -1;
  if (offset < 0) return nullptr;
  const ObjectRef ref = document_->Header().i32(offset);
  // A reference of 0 or below, or one that leads to an object of another kind than shortObj,
  // counts as no stored order.
  TAEHoggetto* order = ref > 0 ? document_->ObjectByRef(ref) : nullptr;
  return order && order->Kind() == TOggettiHel::shortObj ? order : nullptr;
}

QByteArray TAEHorderedTree::shownState() const {
  if (!document_) return {};
  // The file name (the root of an order made from the document), the stored
  // order, and the name of every live object of the kind shown.
  QByteArray state = document_->AEHFileName().toUtf8();
  state += '\0';
  const TAEHoggetto* order = storedTreeObject();
  // The leading letter keeps an order with empty content apart from an order without content.
  if (order && order->HasContent()) state += 'o' + order->ContentBytes();
  else state += 'd';
  const int kind = KindOrdinal(objects_);
  for (int i = 0; i < document_->KindCount(kind); ++i) {
    const TAEHoggetto* object = document_->ObjectAt(kind, i);
    if (!object || object->IsDeleted()) continue;
    // The index counts deleted objects' places too. With A at 0, a deleted object at 1 and B at 2,
    // the state ends in 0:A and 2:B, each after a zero byte, so a rename, a deletion or a new
    // object each changes the result.
    state += '\0' + QByteArray::number(i) + ':' + QByteArray::fromStdString(object->GetName());
  }
  return state;
}

void TAEHorderedTree::ReadOrder(QIODevice& stream) {
  setUpdatesEnabled(false);
  // The destructor turns painting on again however the function ends, also when reading the
  // entries or making a node throws.
  struct Repaint {
    QWidget* widget;
    ~Repaint() { widget->setUpdatesEnabled(true); }
  } repaint{this};
  ClearTree();
  const std::vector<OrderEntry> entries = ReadOrderEntries(stream.readAll());
  const int codePage = document_ ? document_->CodePage() : platform::DefaultCodePage;
  bool decodingShown = false, loadingShown = false;
  // The node each entry's children go under: its own, or for an entry that
  // makes none, the one its own parent's children go under (nullptr: the top).
  std::vector<QTreeWidgetItem*> holders(entries.size(), nullptr);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const OrderEntry& entry = entries[i];
    // The parent is an index into entries, and its place in holders must be filled already: a
    // parent has to come before its children.
    QTreeWidgetItem* parent = entry.parent >= 0 ? holders[static_cast<std::size_t>(entry.parent)] : nullptr;
    // A damaged order could hold thousands of such lines: one box each is enough.
    if (entry.problem == OrderEntry::Problem::NotDecoded) {
      // std::exchange gives the flag's earlier value, so the first such entry finds false and
      // shows the box while later ones find true and stay silent.
      if (!std::exchange(decodingShown, true)) MsgError(QStringLiteral("error decoding nodes"));
      continue;
    }
    if (entry.problem != OrderEntry::Problem::None) {
      if (!std::exchange(loadingShown, true)) MsgError(QStringLiteral("error loading nodes"));
      continue;
    }
    const std::int32_t number = entry.line.Number;
    QString caption = platform::toUnicode(entry.line.Caption, codePage);
    OrderNodeData data;
    int icon = -1;
    switch (OrderNodeKindOf(number)) {
      case OrderNodeKind::Chapter:
        data = TAEHchapter{};
        icon = ShellIconIndex(QStringLiteral("i.hlp"));
        break;
      case OrderNodeKind::Root:
        data = document_.data();
        icon = ShellIconIndex(QStringLiteral("i.aeh"));
        break;
      case OrderNodeKind::Other: break;
      case OrderNodeKind::Object:
        if (RefKind(number) == KindOrdinal(objects_)) {
          const TAEHoggetto* object = liveObject(number);
          // A deleted object's line makes no node: its number is free, and
          // the next object given it would be shown (and stored) twice, the
          // stale node leading to it as well.
          if (!object && document_) {
            // The children move up to the nearest node that exists. If entry 1 is a deleted page
            // under root entry 0, holders[1] becomes the root's node, and an entry 2 with parent 1
            // is added to the root.
            holders[i] = parent;
            continue;
          }
          icon = objectIcon();
          // The object's present name wins over the caption stored in the order, which may be
          // older than a rename. Without a document the stored caption stays.
          if (object) caption = platform::toUnicode(object->GetName(), codePage);
          data = TAEHpageOgg{number};
        } else {
          // A reference of another kind than the tree shows keeps its place but not its number:
          // its data stays empty, so WriteOrder writes it with OrderOtherNumber.
          caption = QStringLiteral("*");
        }
        break;
    }
    QTreeWidgetItem* node = makeNode(caption, data, icon);
    holders[i] = node;
    if (parent) parent->addChild(node);
    else addTopLevelItem(node);
  }
}

void TAEHorderedTree::WriteOrder(QIODevice& stream) const {
  // Leaves the stream untouched when no order object is known or the tree has no nodes.
  if (!treeObject() || topLevelItemCount() == 0) return;
  const int codePage = document_ ? document_->CodePage() : platform::DefaultCodePage;
  std::vector<PageTreeLine> lines;
  forEachNode(*this, [&](QTreeWidgetItem* node) {
    PageTreeLine line;
    // Level and sequence together describe the whole tree: forEachNode visits parents before
    // children, so levels 0, 1, 2, 1 are a root, a chapter with one page, and a second chapter.
    line.Level = depthOf(node);
    line.Caption = platform::fromUnicode(node->text(0), codePage);
    const OrderNodeData data = NodeData(node);
    if (const auto* page = std::get_if<TAEHpageOgg>(&data)) line.Number = page->Ref;
    else if (std::holds_alternative<TAEHchapter>(data)) line.Number = OrderChapterNumber;
    else if (std::holds_alternative<TAEHset*>(data)) line.Number = OrderRootNumber;
    else line.Number = OrderOtherNumber;
    lines.push_back(std::move(line));
  });
  stream.write(WriteOrderLines(lines));
}

bool TAEHorderedTree::StoreOrder() {
  TAEHoggetto* order = treeObject();
  if (!order) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteOrder(buffer);
  // Equal bytes are not stored again, and the result tells the caller whether the document's order
  // changed. An empty tree gives empty bytes, which replace the content of an order that has some.
  if (order->HasContent() && order->ContentBytes() == bytes) return false;
  order->SetContent(bytes);
  return true;
}

void TAEHorderedTree::DropStoredOrder() {
  if (!document_) return;
  TAEHoggetto* order = objects_ == TOggettiHel::testoHtml ? document_->PageTreeObject()
                       : objects_ == TOggettiHel::custom  ? document_->CustomTreeObject()
                                                          : nullptr;
  // The nodes shown stay; the next Reload finds no content and builds the tree from the document's
  // objects.
  if (order) order->DropContent();
}

// --- questions -------------------------------------------------------------------

TAEHoggetto* TAEHorderedTree::SelectRef(ObjectRef ref) {
  QTreeWidgetItem* found = nullptr;
  forEachNode(*this, [&](QTreeWidgetItem* node) {
    const OrderNodeData data = NodeData(node);
    // forEachNode cannot be stopped, so the test of found keeps the first node in tree order when
    // several lead to the same reference.
    if (const auto* page = std::get_if<TAEHpageOgg>(&data); !found && page && page->Ref == ref) found = node;
  });
  if (!found) return nullptr;
  setCurrentItem(found);
  scrollToItem(found);
  // The node is selected even when its object is deleted by now; the result is nullptr then, as it
  // is when no node was found.
  return liveObject(ref);
}

void TAEHorderedTree::ShowPageNames(const std::map<ObjectRef, std::string>& edited) {
  if (!document_) return;
  const int codePage = document_->CodePage();
  forEachNode(*this, [&](QTreeWidgetItem* node) {
    const OrderNodeData data = NodeData(node);
    const auto* page = std::get_if<TAEHpageOgg>(&data);
    if (!page) return;
    // A name in edited goes before the object's own, so a page whose new name is not stored yet
    // already shows it. A page with neither keeps its caption.
    const auto given = edited.find(page->Ref);
    const TAEHoggetto* object = liveObject(page->Ref);
    if (given == edited.end() && !object) return;
    const QString caption = platform::toUnicode(given != edited.end() ? given->second : object->GetName(), codePage);
    if (node->text(0) != caption) node->setText(0, caption);
  });
}

void TAEHorderedTree::GetPageObjects(std::vector<TAEHoggetto*>& list) const {
  forEachNode(*this, [&](QTreeWidgetItem* node) {
    const OrderNodeData data = NodeData(node);
    if (const auto* page = std::get_if<TAEHpageOgg>(&data))
      if (TAEHoggetto* object = liveObject(page->Ref)) list.push_back(object);
  });
}

void TAEHorderedTree::GetOrderedNames(std::vector<std::pair<QString, TAEHoggetto*>>& names) const {
  forEachNode(*this, [&](QTreeWidgetItem* node) {
    const OrderNodeData data = NodeData(node);
    // A page named Uno in a chapter under the root gives "2.Uno". Chapters come with nullptr, and
    // so does a page whose object is gone; the root and nodes with empty data are left out.
    const QString line = QString::number(depthOf(node)) + QLatin1Char('.') + node->text(0);
    if (const auto* page = std::get_if<TAEHpageOgg>(&data)) names.emplace_back(line, liveObject(page->Ref));
    else if (std::holds_alternative<TAEHchapter>(data)) names.emplace_back(line, nullptr);
  });
}

QString TAEHorderedTree::SelectedChapter() const {
  const QTreeWidgetItem* node = currentItem();
  return node && node->isSelected() && std::holds_alternative<TAEHchapter>(NodeData(node)) ? node->text(0) : QString();
}

TAEHoggetto* TAEHorderedTree::SelectedObject() const {
  // The current node may be unselected in Qt, so both are required before it counts as the user's
  // choice.
  const QTreeWidgetItem* node = currentItem();
  if (!node || !node->isSelected()) return nullptr;
  const OrderNodeData data = NodeData(node);
  const auto* page = std::get_if<TAEHpageOgg>(&data);
  return page ? liveObject(page->Ref) : nullptr;
}

bool TAEHorderedTree::CanEditCaption(const QTreeWidgetItem* node) const {
  if (readOnly_ || !node) return false;
  const OrderNodeData data = NodeData(node);
  // The root's caption depends on readOnly_ alone, so it can be edited even in a tree that does
  // not edit the order. Page captions are open in the custom tree only.
  if (std::holds_alternative<TAEHset*>(data)) return true;
  if (std::holds_alternative<TAEHchapter>(data)) return editable_;
  if (std::holds_alternative<TAEHpageOgg>(data)) return editable_ && objects_ == TOggettiHel::custom;
  return false;
}

// --- editing ----------------------------------------------------------------------

void TAEHorderedTree::AddChapter(const QString& caption, bool first) {
  if (!editable_) return;
  QTreeWidgetItem* selected = currentItem() && currentItem()->isSelected() ? currentItem() : nullptr;
  // A selected chapter or root takes the new chapter itself; for another node its parent does.
  // With nothing selected there is no parent and nothing is added.
  QTreeWidgetItem* parent = isChapterOrRoot(selected) ? selected : (selected ? selected->parent() : nullptr);
  if (!isChapterOrRoot(parent)) return;
  QTreeWidgetItem* node = makeNode(caption, TAEHchapter{}, ShellIconIndex(QStringLiteral("i.hlp")));
  first ? parent->insertChild(0, node) : parent->addChild(node);
  setCurrentItem(node);
  // The node must be in the tree before its editor can open.
  if (CanEditCaption(node)) editItem(node, 0);
}

void TAEHorderedTree::AddPage(ObjectRef ref, bool first) {
  if (!editable_) return;
  QTreeWidgetItem* selected = currentItem() && currentItem()->isSelected() ? currentItem() : nullptr;
  QTreeWidgetItem* parent = isPage(selected) ? selected->parent() : selected;
  const TAEHoggetto* object = liveObject(ref);
  // A live object also proves that document_ is set, so the code page below can be read without
  // another test.
  if (!isChapterOrRoot(parent) || !object) return;
  const QString caption = platform::toUnicode(object->GetName(), document_->CodePage());
  QTreeWidgetItem* node = makeNode(caption, TAEHpageOgg{ref}, objectIcon());
  first ? parent->insertChild(0, node) : parent->addChild(node);
  setCurrentItem(node);
}

void TAEHorderedTree::moveSelected(int step) {
  QTreeWidgetItem* node = currentItem();
  if (!editable_ || !node || !node->isSelected()) return;
  QTreeWidgetItem* parent = node->parent();
  const int at = parent ? parent->indexOfChild(node) : indexOfTopLevelItem(node);
  const int count = parent ? parent->childCount() : topLevelItemCount();
  // The target index counts places after the node is taken out. In A, B, C, moving B down gives 2:
  // without B the list is A, C, and an insertion at 2 makes A, C, B.
  const int to = at + step;
  if (to < 0 || to >= count) return;
  std::vector<QTreeWidgetItem*> expanded;
  expandedNodes(node, expanded);
  if (parent) parent->insertChild(to, parent->takeChild(at));
  else insertTopLevelItem(to, takeTopLevelItem(at));
  // Expansion can be set only once the nodes are back in the tree, and taking the node out also
  // made another one current.
  for (QTreeWidgetItem* open : expanded) open->setExpanded(true);
  setCurrentItem(node);
}

void TAEHorderedTree::MoveUp() { moveSelected(-1); }

void TAEHorderedTree::MoveDown() { moveSelected(1); }

void TAEHorderedTree::DeleteNode(QTreeWidgetItem* node) {
  if (!editable_ || !node || std::holds_alternative<TAEHset*>(NodeData(node))) return;
  try {
    // In the page tree a node goes without a question. In other trees OnDel must set allow, and
    // without a handler nothing is deleted.
    bool allow = objects_ == TOggettiHel::testoHtml;
    if (!allow && OnDel) OnDel(this, node, allow);
    if (!allow) return;
    deleteWithData(node);
    if (OnAfterDel) OnAfterDel(this);
  } catch (...) {
    MsgError(caughtFailureText());
  }
}

bool TAEHorderedTree::AcceptsDrop(const QObject* source, const QTreeWidgetItem* target) const {
  // Nodes with empty data, such as the "*" ones, are no targets; nor is the free area below the
  // nodes, where target is null.
  if (!editable_ || readOnly_ || !target || std::holds_alternative<std::monostate>(NodeData(target))) return false;
  return qobject_cast<const TAEHorderedTree*>(source) || qobject_cast<const TAEHListView*>(source);
}

bool TAEHorderedTree::DropSelectedOn(QTreeWidgetItem* target) {
  QTreeWidgetItem* node = currentItem() && currentItem()->isSelected() ? currentItem() : nullptr;
  // The root keeps its place, and a node must not go below itself: taken out, it would carry the
  // target with it and leave no place in the tree to insert it.
  if (!AcceptsDrop(this, target) || !node || std::holds_alternative<TAEHset*>(NodeData(node)) || isBelow(target, node))
    return false;
  std::vector<QTreeWidgetItem*> expanded;
  expandedNodes(node, expanded);
  QTreeWidgetItem* parent = node->parent();
  parent ? parent->removeChild(node) : static_cast<void>(takeTopLevelItem(indexOfTopLevelItem(node)));
  if (isChapterOrRoot(target)) {
    target->insertChild(0, node);
    target->setExpanded(true);
  } else if (QTreeWidgetItem* targetParent = target->parent()) {
    // The index is read after the node was taken out, so it is right within one parent too.
    // Dropping A on C in A, B, C leaves B, C with C at 1, and the result is B, A, C.
    targetParent->insertChild(targetParent->indexOfChild(target), node);
  } else {
    insertTopLevelItem(indexOfTopLevelItem(target), node);
  }
  for (QTreeWidgetItem* open : expanded) open->setExpanded(true);
  setCurrentItem(node);
  return true;
}

void TAEHorderedTree::deleteWithData(QTreeWidgetItem* node) {
  std::vector<QTreeWidgetItem*> below{node};
  // The list grows while it is walked until it holds the whole subtree. Elements are reached by
  // index because push_back may move the vector's storage.
  for (std::size_t i = 0; i < below.size(); ++i)
    for (int c = 0; c < below[i]->childCount(); ++c) below.push_back(below[i]->child(c));
  // Each node's data is handled while the subtree is still whole; deleting the top node then
  // deletes its children with it.
  for (QTreeWidgetItem* n : below) NodeDeletion(n);
  delete node;
}

void TAEHorderedTree::NodeDeletion(QTreeWidgetItem* node) {
  if (!FreeNodeData || node->type() != OrderTreeNode::Type) return;
  auto* own = static_cast<OrderTreeNode*>(node);
  if (std::holds_alternative<TAEHchapter>(own->data) || std::holds_alternative<TAEHpageOgg>(own->data)) own->data = {};
}

// The caption is a reference: commitData shows in the node whatever it holds when this returns.
// OnRenameItem runs for chapters and the root too, and for a page after its object has the new
// name.
void TAEHorderedTree::NodeEdited(QTreeWidgetItem* node, QString& caption) {
  // A page's caption is kept as its object's name, a chapter's or the root's
  // in the stored order: either way in the document's code page, the author
  // told once the edit has ended when it cannot hold the caption.
  const std::string name =
      AuthorBytesToldLater(document_, caption, document_ ? document_->CodePage() : platform::DefaultCodePage);
  const OrderNodeData data = NodeData(node);
  if (const auto* page = std::get_if<TAEHpageOgg>(&data)) {
    if (TAEHoggetto* object = liveObject(page->Ref)) object->SetName(name);
  }
  if (OnRenameItem) OnRenameItem(this, node, caption);
}

// Forgetting loadedState_ keeps Refresh from filling the tree again until a Reload. The nodes are
// deleted without NodeDeletion, so their data is emptied here whatever FreeNodeData says.
void TAEHorderedTree::ClearTree() {
  loadedState_.clear();
  forEachNode(*this, [](QTreeWidgetItem* node) {
    if (node->type() == OrderTreeNode::Type) static_cast<OrderTreeNode*>(node)->data = {};
  });
  clear();
}

// --- keys, mouse and drops --------------------------------------------------------------

void TAEHorderedTree::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  // While a caption is edited, Delete and F2 go on to the base class. Otherwise both keys end
  // here, even when no node is selected.
  const bool editing = IsEditing();
  if (plain && !editing && event->key() == Qt::Key_Delete) {
    if (QTreeWidgetItem* node = currentItem(); node && node->isSelected()) DeleteNode(node);
    return;
  }
  if (plain && !editing && event->key() == Qt::Key_F2) {
    if (QTreeWidgetItem* node = currentItem(); node && node->isSelected() && CanEditCaption(node)) editItem(node, 0);
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void TAEHorderedTree::mousePressEvent(QMouseEvent* event) {
  // The view's own right click would select too; only LeftMouseSelect does.
  if (event->button() == Qt::RightButton) {
    if (QTreeWidgetItem* node = itemAt(event->position().toPoint()); LeftMouseSelect && node) setCurrentItem(node);
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

bool TAEHorderedTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Clicks and editItem both pass through here, so this one test guards each way to open an
  // editor. An invalid index gives a null node, which is refused.
  if (!CanEditCaption(itemFromIndex(index))) return false;
  const bool started = QTreeWidget::edit(index, trigger, event);
  // The base class may return true for an event it handled without opening an editor, so the state
  // is tested too. The index is kept as a persistent one, which follows its node when rows move.
  if (started && IsEditing()) edited_ = index;
  return started;
}

void TAEHorderedTree::commitData(QWidget* editor) {
  auto* line = qobject_cast<QLineEdit*>(editor);
  // The node edited, not the current one: a node made current while a
  // caption is edited becomes so before the edit ends. A tree being emptied
  // (reloaded) has no current node any more and takes no caption.
  const QPersistentModelIndex edited = std::exchange(edited_, {});
  QTreeWidgetItem* node = edited.isValid() && currentItem() ? itemFromIndex(edited) : nullptr;
  // Without a node to rename, the base class handles the editor's text and no object is touched.
  // The same happens to a commit that arrives while this function sets the caption itself.
  if (editGuard_ || !line || !node) {
    QTreeWidget::commitData(editor);
    return;
  }
  QString caption = line->text();
  try {
    NodeEdited(node, caption);
  } catch (...) {
    // A failed rename is reported, and the node still shows the caption below.
    MsgError(caughtFailureText());
  }
  editGuard_ = true;
  node->setText(0, caption);
  editGuard_ = false;
}

void TAEHorderedTree::dragEnterEvent(QDragEnterEvent* event) {
  // No node is under test yet as the drag enters, so only the tree's state and the kind of source
  // count; dragMoveEvent tests the target.
  if (editable_ && !readOnly_ && (qobject_cast<TAEHorderedTree*>(event->source()) || qobject_cast<TAEHListView*>(event->source())))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TAEHorderedTree::dragMoveEvent(QDragMoveEvent* event) {
  if (AcceptsDrop(event->source(), itemAt(event->position().toPoint()))) event->acceptProposedAction();
  else event->ignore();
}

void TAEHorderedTree::dropEvent(QDropEvent* event) {
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  if (!AcceptsDrop(event->source(), target)) {
    event->ignore();
    return;
  }
  // The tree moves its own nodes itself; the view must not move them again.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  // Only a drag from this same tree is carried out here. One from a list or another ordered tree
  // is left to the owner through OnDragDrop, and without a handler nothing changes.
  if (event->source() == this) DropSelectedOn(target);
  else if (OnDragDrop) OnDragDrop(this, event->source(), target);
}
