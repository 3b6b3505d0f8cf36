#pragma once
// The ordered tree of a document's pages (chapters holding pages under a root
// that stands for the document) or of its prototypes (groups holding custom
// objects). The order is kept in the content block of the document's tree
// object (document/page_tree_order.h); a document without one shows its root
// and every live object in slot order, and an editable tree stores that order
// at once. A tree that only shows the order never stores it: the document
// keeps the order its author arranged, or none, whoever looks at it.
// The tree never owns its document and empties itself when the document goes.

#include "document/object_kinds.h"
#include "document/widgets/object_list_view.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class QIODevice;
class TAEHset;
class TAEHoggetto;

// The data of a node: the document (the root), a chapter, an object's
// reference, or none.
struct TAEHchapter {};
struct TAEHpageOgg {
  ObjectRef Ref = NoRef;
};
using OrderNodeData = std::variant<std::monostate, TAEHset*, TAEHchapter, TAEHpageOgg>;

// Told when a node's caption was edited; may change the caption.
using TTVEditedEvent = std::function<void(QObject* sender, QTreeWidgetItem* node, QString& caption)>;
// A drop from another control: its source and the node it fell on.
using TDragDropEvent = std::function<void(QObject* sender, QObject* source, QTreeWidgetItem* target)>;

class TAEHorderedTree : public QTreeWidget {
  Q_OBJECT
 public:
  static constexpr int IconRole = Qt::UserRole + 1;

  explicit TAEHorderedTree(QWidget* owner = nullptr);
  ~TAEHorderedTree() override;

  TOggettiHel Objects() const { return objects_; }
  void SetObjects(TOggettiHel kind) { objects_ = kind; }
  bool Editable() const { return editable_; }
  void SetEditable(bool editable) { editable_ = editable; }
  TAEHset* LinkedAEHset() const;
  // A new document first empties the tree.
  void SetLinkedAEHset(TAEHset* document);
  bool LeftMouseSelect = true;
  // A deleted node lets go of its data (the print dialog sets it while open).
  bool FreeNodeData = false;
  // No caption can be edited and nothing dropped.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  TQoDelEvent OnDel;
  TNotifyEvent OnAfterDel, OnClick;
  TTVEditedEvent OnRenameItem;
  TDragDropEvent OnDragDrop;

  // --- the order ---------------------------------------------------------------
  void Reload();
  // Reloads when what the tree would show has changed since it was loaded
  // (objects made, deleted or renamed, another stored order, another file
  // name); true when it reloaded. A tree never loaded stays empty.
  bool Refresh();
  // Writes the order into the document; true when the stored order changed.
  bool StoreOrder();
  void WriteOrder(QIODevice& stream) const;
  // "error decoding nodes" and "error loading nodes" are shown for lines that
  // cannot be read or placed (each message once per reading); those lines
  // make no node.
  void ReadOrder(QIODevice& stream);
  void DropStoredOrder();

  // --- questions -----------------------------------------------------------------
  static OrderNodeData NodeData(const QTreeWidgetItem* node);
  // Selects the node of a reference; its live object, nullptr when no node has it.
  TAEHoggetto* SelectRef(ObjectRef ref);
  // Names the page nodes by their objects' names, or by the name given for
  // their reference (the title of a page being edited, not stored yet).
  void ShowPageNames(const std::map<ObjectRef, std::string>& edited);
  // The live object of every page node, in tree order.
  void GetPageObjects(std::vector<TAEHoggetto*>& list) const;
  // Every chapter and page node in tree order: level + "." + caption, with the
  // page's live object (nullptr for chapters).
  void GetOrderedNames(std::vector<std::pair<QString, TAEHoggetto*>>& names) const;
  QString SelectedChapter() const;
  TAEHoggetto* SelectedObject() const;
  bool CanEditCaption(const QTreeWidgetItem* node) const;
  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

  // --- editing (only when Editable) ----------------------------------------------
  void AddChapter(const QString& caption, bool first);
  void AddPage(ObjectRef ref, bool first);
  void MoveUp();
  void MoveDown();
  void DeleteNode(QTreeWidgetItem* node);
  // Whether a drag from source may drop on target, and the move of a node of
  // this tree that a drop makes: onto the root or a chapter as its first
  // child, onto a page before it. False when the move is refused.
  bool AcceptsDrop(const QObject* source, const QTreeWidgetItem* target) const;
  bool DropSelectedOn(QTreeWidgetItem* target);

  virtual void NodeDeletion(QTreeWidgetItem* node);
  virtual void NodeEdited(QTreeWidgetItem* node, QString& caption);
  virtual void ClearTree();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TAEHoggetto* treeObject() const;
  // The document's tree object of the kind shown, when it has one already.
  TAEHoggetto* storedTreeObject() const;
  // What the tree shows of the document, told apart from anything else it
  // could show.
  QByteArray shownState() const;
  TAEHoggetto* liveObject(ObjectRef ref) const;
  QTreeWidgetItem* makeNode(const QString& caption, const OrderNodeData& data, int icon);
  int objectIcon() const;
  void deleteWithData(QTreeWidgetItem* node);
  void moveSelected(int step);

  QPointer<TAEHset> document_;
  QMetaObject::Connection documentGone_;
  TOggettiHel objects_ = TOggettiHel::testoHtml;
  ObjectRef treeObjectRef_ = NoRef;
  TShellImageList* smallImages_ = nullptr;
  bool editable_ = false;
  bool readOnly_ = false;
  bool editGuard_ = false;
  // The node whose caption is being edited: the current node may change
  // before the edit ends.
  QPersistentModelIndex edited_;
  // shownState() as the tree was last loaded; empty while it holds nothing
  // loaded from the document.
  QByteArray loadedState_;
};
