#pragma once
// Stand-ins for what the document talks to above it, shared by every test
// (and fuzz target) that needs one: the view of an object on a page, a link
// of an undo chain (a page view or a control holding others), and a frame set
// that shows a document. Each records what it is asked and answers from
// public fields a test sets.

#include "document/document_access.h"
#include "document/document_frame_set.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "document/undo_list.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

namespace fakes {

// A page's control registry as the fakes keep it: the object that the view at
// each index shows (nullptr where a view has gone).
using ViewRegistry = std::vector<TAEHoggetto*>;

// The view of an object, of a fixed size. Base is the Qt class it is (a
// QObject, or a QWidget for a view that must sit on a page view); its Qt
// parent, when given, may free it before its object does, as a page view
// frees its controls.
template <class Base>
class BasicObjectView : public Base, public DocumentObjectView {
 public:
  // A view that answers the given registry index.
  BasicObjectView(int w, int h, int undoIndex = 0, Base* parent = nullptr)
      : Base(parent), width(w), height(h), index_(undoIndex) {}
  // A view registered in a page's registry: it takes the next index there and
  // empties its entry when it goes (the registry outlives it).
  BasicObjectView(ViewRegistry& registry, TAEHoggetto& object, int w, int h, Base* parent = nullptr)
      : Base(parent), width(w), height(h), registry_(&registry), slot_(registry.size()),
        index_(static_cast<int>(registry.size())) {
    registry.push_back(&object);
  }
  ~BasicObjectView() override {
    if (registry_ && slot_ < registry_->size()) (*registry_)[slot_] = nullptr;
  }

  int ViewWidth() const override { return width; }
  int ViewHeight() const override { return height; }
  bool HiddenInMode(int) const override { return false; }
  int UndoIndex() const override { return index_; }
  void SetUndoIndex(int index) override { index_ = index; }
  void SetLocked(int lock) override { locked = lock; }
  TAEHtesto* PageInstance() const override { return pageInstance; }
  void StoreToObject() override { ++stores; }
  void StoreCellBackgrounds() override { ++stores; }
  // A table's cells: each one paragraph "cella" followed by its row and column.
  int CellRowCount() const override { return rows; }
  int CellColumnCount() const override { return columns; }
  void WriteCellParagraphs(int row, int column, QIODevice& stream) const override {
    stream.write(QByteArray("<Z S0 >cella") + QByteArray::number(row) + QByteArray::number(column));
  }

  int width;
  int height;
  int locked = 0;
  TAEHtesto* pageInstance = nullptr;
  int stores = 0;  // StoreToObject and StoreCellBackgrounds
  int rows = 0;
  int columns = 0;

 private:
  ViewRegistry* registry_ = nullptr;
  std::size_t slot_ = 0;
  int index_;
};

using ObjectView = BasicObjectView<QObject>;

// A link of an undo chain below the frame set: a page view holding its
// controls, or a control. Held by another link, it takes the next index among
// that link's entries (and is its Qt child); the entries are what its
// registry holds, by index. A link asked for its index while a step is being
// recorded is marked modified, as a page view and a text box are.
class ChainLink : public QObject, public UndoChainLink {
 public:
  explicit ChainLink(ChainLink* holder = nullptr);
  int UndoChainIndex() override;
  QObject* UndoChainEntry(int index) const override;
  // Puts an entry at the next index and returns that index.
  int add(QObject* entry);

  std::vector<QPointer<QObject>> entries;
  int index = -1;
  bool modified = false;
};

// A frame set showing a document: registered with it when one is given (its
// registry index ends every undo chain through it, and it leaves the registry
// when it goes), it records what the document asks of it ("close", "show N"),
// counts frame searches and page reformats, and holds its page views as the
// entries of its chain link.
class DocFrameSet : public ChainLink, public DocumentFrameSet {
 public:
  explicit DocFrameSet(TAEHset* document = nullptr);
  void ClosePage() override;
  QObject* FindFrame(const QString& name) override;
  int MainPageNumber() const override { return page; }
  void SetMainPageNumber(int number) override;
  void ReformatPages() override { ++reformats; }
  int UndoChainIndex() override { return index; }
  bool EndsUndoChain() const override { return true; }
  TAEHset* UndoChainDocument() const override { return RegisteredWith(); }

  int page = -1;
  std::vector<std::string> calls;
  int searches = 0;
  int reformats = 0;
};

} // namespace fakes
