// The undo steps of object views and tables, on stand-ins for a frame set, a
// page view and the views: what a step keeps, and what it asks of the view
// when it is undone.

#include "document/document_access.h"
#include "document/record_layout.h"
#include "editor/object_undo_steps.h"
#include "document_fakes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

namespace {

using FakeFrameSet = fakes::DocFrameSet;
// A page view: its controls by index.
using FakePageView = fakes::ChainLink;

// An object view that notes what its step asks of it.
class FakeObjectView : public fakes::ObjectView, public ObjectViewUndo {
 public:
  FakeObjectView(FakePageView& page, bool picture) : fakes::ObjectView(10, 10, -1, &page), picture_(picture) {
    // The index the page hands out on registration becomes the undo index, so the two cannot
    // disagree.
    SetUndoIndex(page.add(this));
  }
  void StoreToObject() override { calls.push_back("store"); }
  void ApplyObject() override { calls.push_back("apply"); }
  void Refresh() override { calls.push_back("refresh"); }
  void Reanchor() override { calls.push_back("reanchor"); }
  bool IsPictureView() const override { return picture_; }
  int SelectedZoneId() const override { return 3; }
  // Only the id that SelectedZoneId reports leads to a zone, so an undo that returns this zone
  // must have kept the id and looked it up here.
  QObject* FindZone(int id) override { return id == 3 ? &zone : nullptr; }

  // Calls in the order they came. The tests compare the whole list, so an extra, missing or
  // swapped call fails them.
  std::vector<std::string> calls;
  QObject zone;

 private:
  bool picture_;
};

// A table view of cells holding one text each.
class FakeTableView : public fakes::ChainLink, public TableUndoView {
 public:
  FakeTableView(FakePageView& page, TAEHoggetto& object) : fakes::ChainLink(&page), object_(object) {
    cells = {{"a", "b"}, {"c", "d"}, {"e", "f"}};
  }
  TAEHoggetto* TableObject() const override { return &object_; }
  int RowCount() const override { return static_cast<int>(cells.size()); }
  int ColumnCount() const override { return cells.empty() ? 0 : static_cast<int>(cells[0].size()); }
  // Invents indexes that show their cell: row 1, column 0 gives 100 + 10 + 0 = 110. The numbers
  // depend on the position alone, not on the cell's text.
  std::vector<int> CellIndexes(int firstRow, int rows, int firstColumn, int columns) const override {
    std::vector<int> list;
    for (int r = firstRow; r < firstRow + rows; ++r) {
      for (int c = firstColumn; c < firstColumn + columns; ++c) list.push_back(100 + 10 * r + c);
    }
    return list;
  }
  // Ends each text with a bar, so row 1 is written as "c|d|". A cell text must not hold a bar
  // itself, or ReadCellRange would split it in two.
  void WriteCellRange(QIODevice& stream, int firstRow, int rows, int firstColumn, int columns) override {
    for (int r = firstRow; r < firstRow + rows; ++r) {
      for (int c = firstColumn; c < firstColumn + columns; ++c) stream.write((cells[r][c] + "|").c_str());
    }
  }
  // Takes the whole rest of the stream, so nothing may follow the cells in it. The empty piece
  // after the last bar is left over, and a stream that is too short gives empty texts. The cells
  // must already exist, which is why rows have to be recreated before they are read.
  void ReadCellRange(QIODevice& stream, int firstRow, int rows, int firstColumn, int columns) override {
    const QList<QByteArray> texts = stream.readAll().split('|');
    int k = 0;
    for (int r = firstRow; r < firstRow + rows; ++r) {
      for (int c = firstColumn; c < firstColumn + columns; ++c) cells[r][c] = texts.value(k++).toStdString();
    }
  }
  void RemoveRows(int first, int count) override { calls.push_back("remove rows " + range(first, count)); }
  void RemoveColumns(int first, int count) override { calls.push_back("remove columns " + range(first, count)); }
  QObject* RecreateRows(int first, int count, const std::vector<int>& indexes) override {
    // Makes room with empty rows of two columns; the texts come back only through ReadCellRange.
    cells.insert(cells.begin() + first, static_cast<std::size_t>(count), std::vector<std::string>(2));
    recreated = indexes;
    calls.push_back("recreate rows " + range(first, count));
    return nullptr;
  }
  QObject* RecreateColumns(int first, int count, const std::vector<int>& indexes) override {
    recreated = indexes;
    calls.push_back("recreate columns " + range(first, count));
    return nullptr;
  }
  void ApplyCellBackgrounds() override { calls.push_back("backgrounds"); }
  void UpdateHeader() override { calls.push_back("header"); }
  void LayoutCells() override { calls.push_back("layout"); }
  // Notes the width too, so this call can be told from a plain LayoutCells in the list.
  void LayoutCellsAt(int width) override { calls.push_back("layout at " + std::to_string(width)); }
  void ResetAvailableWidth() override { calls.push_back("width"); }
  void RelayoutInParent() override { calls.push_back("relayout"); }

  std::vector<std::vector<std::string>> cells;
  std::vector<std::string> calls;
  std::vector<int> recreated;

 private:
  // Writes a range as first index and count, not as a sum: "1+2" is two items starting at index 1.
  static std::string range(int first, int count) { return std::to_string(first) + "+" + std::to_string(count); }
  TAEHoggetto& object_;
};

class ObjectUndoStepsTest : public ::testing::Test {
 protected:
  ObjectUndoStepsTest() : frameSet(&doc), page(*new FakePageView(&frameSet)) {}

  TAEHoggetto* object(TOggettiHel kind) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(kind);
    made->SetDocument(&doc);
    made->Clear();
    made->InitDefaults();
    // The fixture owns the objects through unique_ptr, so the pointers handed out stay good when
    // the vector grows.
    return objects.emplace_back(std::move(made)).get();
  }
  // The view of an object, bound to it as a factory binds it.
  FakeObjectView* viewOf(TAEHoggetto& shown, bool picture) {
    FakeObjectView* made = nullptr;
    // Captures locals by reference, so this factory is meant only for the CreateVisual call below.
    // If that call never reaches it, viewOf returns null.
    aeh::ViewFactories(doc).Visual = [&](TAEHoggetto&, VisualClass, QObject*) {
      auto view = std::make_unique<FakeObjectView>(page, picture);
      // The plain pointer is taken before the move, since the view then belongs to whoever
      // receives the unique_ptr.
      made = view.get();
      return std::unique_ptr<DocumentObjectView>(std::move(view));
    };
    shown.CreateVisual(&page);
    return made;
  }

  testing_support::MessageScript script;
  // Declaration order matters from here on: doc refers into docHandle, frameSet takes the address
  // of doc, and page is built on frameSet. Destruction runs the other way, so the objects go
  // before their document.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  FakeFrameSet frameSet;
  FakePageView& page;
  std::vector<std::unique_ptr<TAEHoggetto>> objects;
};

TEST_F(ObjectUndoStepsTest, AnObjectViewGetsItsObjectBackAndShowsItAgain) {
  TAEHoggetto* button = object(TOggettiHel::bottoneCGI);
  button->Record().setU8(200, 7);
  button->SetContent("prima");
  button->SetAttrBlock("attributi");
  FakeObjectView* view = viewOf(*button, false);
  ASSERT_NE(view, nullptr);
  TAEHbackup::Push(std::make_unique<TimBackup>(view, 0, QStringLiteral("Modifica pulsante")));
  // By the time the step is on the list it has asked the view to store its state, and nothing
  // more.
  EXPECT_EQ(view->calls, std::vector<std::string>{"store"});

  // Record, content and attributes all change, so the undo has to bring back each of the three.
  button->Record().setU8(200, 9);
  button->SetContent("dopo");
  button->SetAttrBlock("altri");
  EXPECT_EQ(aeh::UndoList(doc).Undo(), view);
  EXPECT_EQ(button->Record().u8(200), 7);
  EXPECT_EQ(*button->MemoryContent(), "prima");
  EXPECT_EQ(*button->AttrBlock(), "attributi");
  EXPECT_EQ(view->calls, (std::vector<std::string>{"store", "refresh", "reanchor"}));
}

TEST_F(ObjectUndoStepsTest, APictureViewGetsItsRecordBackAndTheZoneThatWasSelected) {
  TAEHoggetto* picture = object(TOggettiHel::immagineNew);
  picture->Record().setI16(rec::instance::Width15, 40);
  FakeObjectView* view = viewOf(*picture, true);
  TAEHbackup::Push(std::make_unique<TimBackup>(view, 0, QStringLiteral("Modifica zone")));
  picture->Record().setI16(rec::instance::Width15, 80);
  // For a picture view the undo returns the selected zone rather than the view, and the view is
  // asked to apply its object instead of refreshing.
  EXPECT_EQ(aeh::UndoList(doc).Undo(), &view->zone);
  EXPECT_EQ(picture->Record().i16(rec::instance::Width15), 40);
  EXPECT_EQ(view->calls, (std::vector<std::string>{"store", "apply", "reanchor"}));

  // A view that is gone: nothing happens.
  TAEHbackup::Push(std::make_unique<TimBackup>(view, 0, QStringLiteral("Modifica zone")));
  // The step was pushed while the view lived; freeing it now makes the undo return null. The local
  // pointer must not be used after this line.
  picture->FreeView();
  EXPECT_EQ(aeh::UndoList(doc).Undo(), nullptr);
}

TEST_F(ObjectUndoStepsTest, DeletedRowsComeBackWithTheirCellIndexesAndContents) {
  TAEHoggetto* table = object(TOggettiHel::tabellaHtml);
  // Set by hand to match the three rows of the fake, so that the undo has a 3 to restore after the
  // deletion writes 2.
  table->Record().setU8(rec::table::Rows, 3);
  auto* view = new FakeTableView(page, *table);
  auto* step = TAEHbackup::Push(std::make_unique<TtaBackup>(view, 0, QStringLiteral("Cancellazione righe")));
  ASSERT_NE(step, nullptr);
  // Has to run before the row is erased, because "c" and "d" can be read from the view only while
  // it still has them.
  step->SaveDeletedRows(1, 1);
  // The table deletes the row and says so in its record.
  view->cells.erase(view->cells.begin() + 1);
  table->Record().setU8(rec::table::Rows, 2);

  EXPECT_EQ(aeh::UndoList(doc).Undo(), NoFocusControl());
  EXPECT_EQ(view->recreated, (std::vector<int>{110, 111}));
  EXPECT_EQ(view->cells, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "d"}, {"e", "f"}}));
  EXPECT_EQ(table->Record().u8(rec::table::Rows), 3);
  // Reading the texts back is not noted, so the restored cells above are the only proof that it
  // happened.
  EXPECT_EQ(view->calls, (std::vector<std::string>{"recreate rows 1+1", "backgrounds", "layout", "relayout"}));
}

TEST_F(ObjectUndoStepsTest, InsertedColumnsGoAndATableNowInPercentMeasuresItsWidthAgain) {
  TAEHoggetto* table = object(TOggettiHel::tabellaHtml);
  table->Record().setU8(rec::table::Byte55, 1);
  auto* view = new FakeTableView(page, *table);
  auto* step = TAEHbackup::Push(std::make_unique<TtaBackup>(view, 0, QStringLiteral("Inserimento colonne")));
  // Undoing an insertion needs just the range, since the new columns are removed and no contents
  // return.
  step->MarkInsertedColumns(1, 2);
  // The step already holds the record with a 1 here; changing it afterwards makes the undo cross
  // from 0 back to 1, and the list below then contains "width".
  table->Record().setU8(rec::table::Byte55, 0);
  aeh::UndoList(doc).Undo();
  EXPECT_EQ(table->Record().u8(rec::table::Byte55), 1);
  // Unlike the row case, the header is updated, and the width is reset after the cells are laid
  // out but before the parent is.
  EXPECT_EQ(view->calls,
            (std::vector<std::string>{"remove columns 1+2", "backgrounds", "header", "layout", "width", "relayout"}));
}

} // namespace
