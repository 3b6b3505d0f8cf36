// The table view on a real page: cells read from and written back to the
// page text, their layout, rows and columns inserted and deleted under undo,
// hostile nesting, and the caret moving through cells. Every character of
// style 0 is 10 pixels wide and every line 15 high (the fixed-width measurer).

#include "object_view_fixtures.h"
#include "picture_view_fixtures.h"
#include "tables_document.h"

#include "document/document_access.h"
#include "editor/para_attributes.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/table_view.h"

#include "foundation/markup_tags.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

using namespace viewfx;
using tabledoc::cells;
using tabledoc::tableIn;
using tabledoc::percents;

class TableViewTest : public ViewPageTest {
 protected:
  // The page text the box stores.
  std::string stored() {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    box->WriteParagraphs(out);
    return bytes.toStdString();
  }
  // The cell with the caret put at its start.
  static TAEHbox* focusCell(TMyyTable& t, int row, int column) {
    TAEHbox* cell = t.CellAt(row, column);
    if (!cell) return nullptr;
    cell->FocusAtStart();
    deliverPosted();
    return cell;
  }
  static std::string cellText(TMyyTable& t, int row, int column) {
    TAEHbox* cell = t.CellAt(row, column);
    return cell && !cell->Paragraphs.empty() ? cell->Paragraphs.front()->Text : std::string("?");
  }
  // A table as the new-table dialog makes it: percent columns sharing the
  // width, the table 99 percent wide (3 columns), not registered.
  std::unique_ptr<TAEHoggetto> newTable(int rows, int columns) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetDocument(&doc);
    object->SetKind(TOggettiHel::tabellaHtml);
    object->Clear();
    object->InitDefaults();
    ObjectRecord& r = object->Record();
    r.setU8(rec::table::Rows, static_cast<std::uint8_t>(rows));
    r.setU8(rec::table::Columns, static_cast<std::uint8_t>(columns));
    WriteTableColumns(r, std::vector<TableColumn>(static_cast<std::size_t>(columns),
                                                  {ColumnKind::Percent, 100 / columns}));
    r.setU8(tablerec::Percent, static_cast<std::uint8_t>(100 / columns * columns));
    r.setU8(tablerec::PercentFlag, 1);
    return object;
  }
  // A click, or a double click, where the pointer stands in the window: each
  // press goes to the widget under the pointer at that moment and each
  // release to the widget pressed, as the window system delivers them, with
  // the events posted meanwhile delivered between them.
  static void clickAt(QWidget* window, QPoint point, bool twice = false) {
    for (const QTest::MouseAction press : {QTest::MousePress, QTest::MouseDClick}) {
      QWidget* pressed = window->childAt(point);
      ASSERT_NE(pressed, nullptr);
      QTest::mouseEvent(press, pressed, Qt::LeftButton, {}, pressed->mapFrom(window, point));
      deliverPosted();
      QTest::mouseEvent(QTest::MouseRelease, pressed, Qt::LeftButton, {}, pressed->mapFrom(window, point));
      deliverPosted();
      if (!twice) return;
    }
  }
  // Keys as the author presses them, to whichever widget has the focus.
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
    deliverPosted();
  }
  static void typeKeys(const QString& text) {
    for (const QChar ch : text) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr);
      QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    deliverPosted();
  }
};

TEST_F(TableViewTest, CellsAreReadFromThePageTextLaidOutAndWrittenBack) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({20, 30, 50}), 2, 0);
  t->Record().setI16(tablerec::PixelWidth, 500);
  show(page("prima<Z S0 >" + cells(t, {"a", "b", "c"}) + "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Rows.size(), 1u);
  ASSERT_EQ(view->Rows[0].size(), 3u);
  EXPECT_EQ(cellText(*view, 0, 1), "b");
  EXPECT_EQ(view->parentWidget(), box);
  // 500 pixels with spacing 2: A = 492, shared 98/147/246.
  EXPECT_EQ(view->CellAt(0, 0)->geometry(), QRect(2, 2, 98, 15));
  EXPECT_EQ(view->CellAt(0, 1)->geometry(), QRect(102, 2, 147, 15));
  EXPECT_EQ(view->CellAt(0, 2)->geometry(), QRect(251, 2, 246, 15));
  EXPECT_EQ(view->size(), QSize(499, 19));
  // The table's paragraph is as tall as the table and the room of its
  // column strip above it (12 pixels); the next one follows.
  EXPECT_EQ(box->Paragraphs[1]->Bottom() + 1 - box->Paragraphs[1]->Top(), 19 + 12);
  EXPECT_EQ(view->y(), box->Paragraphs[1]->Top() + 12);
  // The header strip tells each column's kind.
  ASSERT_EQ(view->ColumnHeader->Sections.size(), 3u);
  EXPECT_EQ(view->ColumnHeader->Sections[2].text, "50%");
  EXPECT_EQ(view->ColumnHeader->Sections[2].width, 248);

  EXPECT_EQ(stored(), "<Z S0 >prima<Z S0 >" + EmbeddedObjectMarker(view->UndoIndex()) + "<Z S0 >a<T><Z S0 >b<T><Z S0 >c<T><Z S0 >dopo");
}

TEST_F(TableViewTest, ATableInsideACellAtOneHundredFiftyPercentTakesTheFullWidth) {
  TAEHoggetto* inner = tabledoc::table(doc, 1, percents({100}), 0, 0);
  inner->Record().setU8(tablerec::PercentFlag, 1);
  inner->Record().setU8(tablerec::Percent, 150);
  TAEHoggetto* outer = tabledoc::table(doc, 1, percents({50, 50}), 0, 0);
  outer->Record().setI16(tablerec::PixelWidth, 300);
  show(page(cells(outer, {"x<Z S0 >" + cells(inner, {"i"}), "y"})));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  TMyyTable* nested = tableIn(view->CellAt(0, 0));
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->NestingDepth(), 2);
  EXPECT_EQ(view->CellAt(0, 0)->width(), 150);
  EXPECT_EQ(nested->width(), 150);
}

TEST_F(TableViewTest, ATableMarkedInsideItsOwnCellNeverReadsItselfAndDeepNestingStops) {
  // The table's marker again inside its own cell: the page shows a table
  // there that is not the one being read, and the cells end where they did.
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({100}), 0, 0);
  const std::string self = marker(t->GetRef());
  show(page(self + "<Z S0 >a" + self + "<Z S0 >b<T><Z S0 >c<T><Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Rows.size(), 1u);
  TMyyTable* inner = tableIn(view->CellAt(0, 0));
  EXPECT_NE(inner, view);
  ASSERT_EQ(box->Paragraphs.size(), 2u);
  EXPECT_EQ(box->Paragraphs[1]->Text, "dopo");

  // Sixty tables each nested in the previous one's cell: reading stops at
  // the limit instead of recursing on.
  std::vector<TAEHoggetto*> chain;
  for (int i = 0; i < 60; ++i) chain.push_back(tabledoc::table(doc, 1, percents({100}), 0, 0));
  std::string text = "<Z S0 >fondo";
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) text = "<Z S0 >" + marker((*it)->GetRef()) + text + "<T>";
  show(page(text.substr(7)));
  int depth = 0;
  for (const TAEHbox* b = box; TMyyTable* nested = tableIn(b); b = nested->CellAt(0, 0)) ++depth;
  EXPECT_EQ(depth, TMyyTable::MaxTableNesting);
}

// A table tries its cells at several widths before it settles, and each try
// lays out the tables inside the cell again: the work must not grow with the
// power of the nesting depth. Eight tables, each in the first cell of the one
// before, of every kind of column and width, with text at the bottom.
TEST_F(TableViewTest, NestedTablesAreLaidOutAFewTimesEachWhateverTheirDepth) {
  std::vector<TAEHoggetto*> chain;
  for (int i = 0; i < TMyyTable::MaxTableNesting; ++i) {
    const std::vector<TableColumn> columns[] = {
        {{ColumnKind::Star, 0}, {ColumnKind::Percent, 50}},
        {{ColumnKind::Percent, 60}, {ColumnKind::Pixels, 40}},
        {{ColumnKind::Pixels, 30}, {ColumnKind::Star, 0}},
    };
    TAEHoggetto* t = tabledoc::table(doc, 1, columns[i % 3], 2, 1);
    t->Record().setU8(tablerec::PercentFlag, static_cast<std::uint8_t>(i % 2));
    t->Record().setU8(tablerec::Percent, 90);
    chain.push_back(t);
  }
  std::string text = "parole in fondo alla catena di tabelle";
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) text = cells(*it, {text, "b"});
  show(page("prima<Z S0 >" + text + "<Z S0 >dopo"));

  std::vector<TMyyTable*> tables;
  for (TMyyTable* nested = tableIn(box); nested; nested = tableIn(nested->CellAt(0, 0))) tables.push_back(nested);
  ASSERT_EQ(tables.size(), chain.size());
  auto geometries = [&tables] {
    std::vector<QRect> list;
    for (TMyyTable* t : tables) {
      list.push_back(t->geometry());
      for (const auto& row : t->Rows)
        for (TAEHbox* cell : row) list.push_back(cell->geometry());
    }
    return list;
  };
  const std::vector<QRect> shown = geometries();
  std::vector<int> before;
  for (TMyyTable* t : tables) before.push_back(t->CellLayouts);

  tables.front()->RelayoutTable();
  for (std::size_t depth = 0; depth < tables.size(); ++depth)
    EXPECT_LE(tables[depth]->CellLayouts - before[depth], 4) << "depth " << depth + 1;
  // Laid out again at the same width, every table and cell keeps its place.
  EXPECT_EQ(geometries(), shown);
}

TEST_F(TableViewTest, ColumnsAndRowsAreDeletedLaterAndComeBackWithUndo) {
  TAEHoggetto* t = tabledoc::table(doc, 2, percents({50, 50}), 2, 0);
  show(page(cells(t, {"a", "b", "c", "d"})));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  const int bIndex = view->CellAt(0, 1)->GetUndoIndex();
  const int dIndex = view->CellAt(1, 1)->GetUndoIndex();

  // A range outside the table or covering every column is refused.
  EXPECT_FALSE(view->DeleteColumns(0, 1));
  EXPECT_FALSE(view->DeleteColumns(-1, 0));
  EXPECT_FALSE(view->DeleteColumns(1, 2));
  EXPECT_FALSE(aeh::UndoList(doc).CanUndo());

  ASSERT_TRUE(view->DeleteColumns(1, 1));
  EXPECT_EQ(view->Rows[0].size(), 2u);  // removed after the command returned
  deliverPosted();
  EXPECT_EQ(view->Rows[0].size(), 1u);
  EXPECT_EQ(view->ColCount(), 1);
  EXPECT_EQ(cellText(*view, 1, 0), "c");
  // The only column left cannot go.
  view->DeleteColumnOfCell(view->CellAt(0, 0));
  EXPECT_FALSE(view->DeleteColumns(0, 0));
  deliverPosted();
  EXPECT_EQ(view->ColCount(), 1);

  aeh::UndoList(doc).Undo();
  ASSERT_EQ(view->Rows[0].size(), 2u);
  EXPECT_EQ(view->ColCount(), 2);
  EXPECT_EQ(cellText(*view, 0, 1), "b");
  EXPECT_EQ(cellText(*view, 1, 1), "d");
  EXPECT_EQ(view->CellAt(0, 1)->GetUndoIndex(), bIndex);
  EXPECT_EQ(view->CellAt(1, 1)->GetUndoIndex(), dIndex);
  EXPECT_EQ(stored(), "<Z S0 >" + EmbeddedObjectMarker(view->UndoIndex()) + "<Z S0 >a<T><Z S0 >b<T><Z S0 >c<T><Z S0 >d<T>");

  ASSERT_TRUE(view->DeleteRows(0, 0));
  deliverPosted();
  EXPECT_EQ(view->RowCount(), 1);
  EXPECT_EQ(cellText(*view, 0, 0), "c");
  aeh::UndoList(doc).Undo();
  EXPECT_EQ(view->RowCount(), 2);
  EXPECT_EQ(cellText(*view, 0, 0), "a");
}

// The cells of a deleted row or column come back laid out at their column's
// width: a word is not broken into one letter a line.
TEST_F(TableViewTest, CellsOfADeletedRowOrColumnComeBackLaidOutAtTheirWidth) {
  TAEHoggetto* t = tabledoc::table(doc, 3, percents({50, 50}), 2, 0);
  t->Record().setI16(tablerec::PixelWidth, 500);
  show(page(cells(t, {"a", "b", "Nuova", "x", "c", "d"}) + "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->CellAt(1, 0)->height(), 15);
  const int tableHeight = view->height();
  struct Case {
    const char* what;
    bool rows;
  };
  for (const Case& c : {Case{"riga", true}, Case{"colonna", false}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.rows ? view->DeleteRows(1, 1) : view->DeleteColumns(0, 0));
    deliverPosted();
    aeh::UndoList(doc).Undo();
    deliverPosted();
    EXPECT_EQ(cellText(*view, 1, 0), "Nuova");
    EXPECT_EQ(view->CellAt(1, 0)->height(), 15);
    EXPECT_EQ(view->CellAt(1, 0)->Paragraphs.front()->Bottom() + 1 - view->CellAt(1, 0)->Paragraphs.front()->Top(), 15);
    EXPECT_EQ(view->height(), tableHeight);
  }
}

TEST_F(TableViewTest, InsertedColumnsAndRowsAreEmptyCellsAndUndoRemovesThem) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({100}), 2, 0);
  show(page(cells(t, {"a"})));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  view->InsertColumns(0, 2);
  EXPECT_EQ(view->ColCount(), 3);
  EXPECT_EQ(cellText(*view, 0, 2), "a");
  EXPECT_EQ(cellText(*view, 0, 0), "");
  // The page shows its own copy of the table object.
  EXPECT_EQ(ReadTableColumns(view->TableObject()->Record(), 3)[0].value, 10);
  EXPECT_EQ(ReadTableColumns(view->TableObject()->Record(), 3)[2].value, 100);
  view->InsertRowAtCell(view->CellAt(0, 2));
  EXPECT_EQ(view->RowCount(), 2);
  EXPECT_EQ(cellText(*view, 1, 2), "a");
  aeh::UndoList(doc).Undo();
  aeh::UndoList(doc).Undo();
  EXPECT_EQ(view->RowCount(), 1);
  EXPECT_EQ(view->ColCount(), 1);
  EXPECT_EQ(cellText(*view, 0, 0), "a");
}

// New cells have no background, as the table's own cells without one: they
// show what lies behind and are stored as transparent.
TEST_F(TableViewTest, InsertedRowsAndColumnsAreTransparent) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  t->SetContent(CellBackgroundBlock({0x0000FF, NoBackground}));
  show(page(cells(t, {"a", "b"})));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  view->InsertColumns(1, 1);
  view->InsertRows(0, 1);
  ASSERT_EQ(view->RowCount(), 2);
  ASSERT_EQ(view->ColCount(), 3);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(view->CellAt(0, c)->Transparent) << c;
  EXPECT_TRUE(view->CellAt(1, 1)->Transparent);
  EXPECT_FALSE(view->CellAt(1, 0)->Transparent);
  EXPECT_EQ(view->CellAt(1, 0)->BackColor, 0x0000FF);
  view->StoreCellBackgrounds();
  EXPECT_EQ(CellBackgroundCodes(view->TableObject()->ContentBytes(), 6),
            (std::vector<std::int32_t>{NoBackground, NoBackground, NoBackground, 0x0000FF, NoBackground, NoBackground}));
}

TEST_F(TableViewTest, TheColumnAndRowLimitsAreToldInItalian) {
  TAEHoggetto* t = tabledoc::table(doc, 254, percents({100}), 0, 0);
  std::vector<std::string> texts(254, "r");
  show(page(cells(t, texts)));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  view->InsertRows(0, 1);
  EXPECT_EQ(view->RowCount(), 255);
  script.clear();
  view->InsertRows(0, 1);
  EXPECT_EQ(view->RowCount(), 255);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Il numero massimo di righe è limitato.");

  script.clear();
  view->InsertColumns(0, 50);
  EXPECT_EQ(view->ColCount(), 1);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Il numero massimo di colonne è limitato.");
}

TEST_F(TableViewTest, BackgroundsComeFromTheBlockAndAShortBlockLeavesCellsTransparent) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({30, 30, 40}), 2, 0);
  t->SetContent(CellBackgroundBlock({0x0000FF, 0x03000000 | 0x7FFF}).left(6));
  show(page(cells(t, {"a", "b", "c"})));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->CellAt(0, 0)->Transparent);
  EXPECT_EQ(view->CellAt(0, 0)->BackColor, 0x0000FF);
  EXPECT_TRUE(view->CellAt(0, 1)->Transparent);
  EXPECT_TRUE(view->CellAt(0, 2)->Transparent);
  view->StoreCellBackgrounds();
  EXPECT_EQ(CellBackgroundCodes(view->TableObject()->ContentBytes(), 3),
            (std::vector<std::int32_t>{0x0000FF, NoBackground, NoBackground}));
  EXPECT_EQ(view->TableObject()->Record().u8(tablerec::BackgroundVersion), 2);
}

TEST_F(TableViewTest, TheCaretMovesIntoThroughAndOutOfTheCells) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  show(page("ab<Z S0 >" + cells(t, {"x", "y"}) + "<Z S0 >cd"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  box->FocusAtStart();
  box->PlaceCaret({0, 2});
  box->MoveByKey(BoxText::MoveKey::Right, false, false);
  deliverPosted();
  TAEHbox* first = view->CellAt(0, 0);
  EXPECT_TRUE(first->hasFocus());
  EXPECT_EQ(first->CaretPos.character, 0);
  first->MoveByKey(BoxText::MoveKey::Right, false, false);
  first->MoveByKey(BoxText::MoveKey::Right, false, false);
  deliverPosted();
  TAEHbox* second = view->CellAt(0, 1);
  EXPECT_TRUE(second->hasFocus());
  second->MoveByKey(BoxText::MoveKey::End, false, false);
  second->MoveByKey(BoxText::MoveKey::Right, false, false);
  deliverPosted();
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(box->CaretPos.paragraph, 2);
  EXPECT_EQ(box->CaretPos.character, 0);
}

// The column strip of a table that holds the caret stands in the room the
// table keeps free above itself while the page is edited: it covers none of
// the text before the table (it used to lie over the line above, hiding it),
// and nothing moves as it comes and goes; a nested table stays inside its
// cell. (Taking that room only while the strip showed pushed the table and
// everything after it down under the pointer.)
TEST_F(TableViewTest, TheColumnStripStandsInRoomOfItsOwnAboveTheTableAndMovesNothing) {
  TAEHoggetto* inner = tabledoc::table(doc, 2, percents({50, 50}), 2, 1);
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  show(page("sopra<Z S0 >" + cells(t, {"x<Z S0 >" + cells(inner, {"a", "b", "c", "d"}), "y"}) + "<Z S0 >sotto"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  TAEHbox* outerCell = view->CellAt(0, 0);
  TMyyTable* nested = tableIn(outerCell);
  ASSERT_NE(nested, nullptr);
  painted(*box);
  const int tableTop = view->y();
  const int nestedTop = nested->y();
  const int afterTop = box->Paragraphs[2]->Top();
  ASSERT_EQ(tableTop, box->Paragraphs[0]->Bottom() + 1 + 12) << "the table stands below the room of its strip";
  ASSERT_LE(nested->geometry().bottom(), outerCell->height() - 1);
  // A widget's place in the page box's coordinates.
  const auto onBox = [&](const QWidget& w) {
    return QRect(w.mapTo(w.window(), QPoint(0, 0)) - box->mapTo(box->window(), QPoint(0, 0)), w.size());
  };

  struct Case {
    const char* name;
    TMyyTable* table;
    int row, column;
  };
  for (const Case& c : {Case{"table", view, 0, 1}, Case{"nested table", nested, 1, 0}}) {
    SCOPED_TRACE(c.name);
    TAEHbox* cell = focusCell(*c.table, c.row, c.column);
    ASSERT_TRUE(cell && cell->hasFocus());
    painted(*box);
    TableHeaderStrip* strip = c.table->ColumnHeader;
    ASSERT_TRUE(strip->isVisible());
    const QRect table = onBox(*c.table);
    EXPECT_EQ(onBox(*strip), QRect(table.left(), table.top() - 12, table.width(), 12))
        << "the strip stands right above the table, as wide as it";
    EXPECT_EQ(box->childAt(onBox(*strip).center()), strip) << "in front of the page";
    // The text before the table ("sopra", "x") ends above the strip.
    auto* holder = qobject_cast<TAEHbox*>(c.table->parentWidget());
    ASSERT_NE(holder, nullptr);
    EXPECT_GT(onBox(*strip).top(), onBox(*holder).top() + holder->Paragraphs[0]->Bottom())
        << "the strip covers no text";
    EXPECT_EQ(view->y(), tableTop);
    EXPECT_EQ(nested->y(), nestedTop);
    EXPECT_LE(nested->geometry().bottom(), outerCell->height() - 1) << "the nested table stays in its cell";
    EXPECT_EQ(box->Paragraphs[2]->Top(), afterTop);

    // The caret leaves the tables: the strip goes, nothing moves.
    box->FocusAtStart();
    deliverPosted();
    painted(*box);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(view->y(), tableTop);
    EXPECT_EQ(nested->y(), nestedTop);
    EXPECT_EQ(box->Paragraphs[2]->Top(), afterTop);
  }
}

// A table at the very top of the page keeps the room of its strip too: the
// strip shows whole on the page's box, its column widths not cut off.
TEST_F(TableViewTest, TheColumnStripOfATableAtTheTopOfThePageStaysWholeOnThePage) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  show(page(cells(t, {"x", "y"}) + "<Z S0 >sotto"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  const int tableTop = view->y();
  ASSERT_NE(focusCell(*view, 0, 0), nullptr);
  painted(*box);
  TableHeaderStrip* strip = view->ColumnHeader;
  ASSERT_TRUE(strip->isVisible());
  ASSERT_EQ(strip->parentWidget(), box);
  EXPECT_EQ(strip->geometry(), QRect(view->x(), tableTop - 12, view->width(), 12));
  EXPECT_GE(strip->y(), 0);
  EXPECT_EQ(view->y(), tableTop);
}

// A page read, not edited, shows no strip: its tables follow the text
// before them at once, as the reader and the printed page show them.
TEST_F(TableViewTest, ATableOfAPageReadKeepsNoRoomForAStrip) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  frameSet->SetReadOnly(true);
  show(page("sopra<Z S0 >" + cells(t, {"x", "y"}) + "<Z S0 >sotto"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->y(), box->Paragraphs[0]->Bottom() + 1);
  EXPECT_EQ(box->Paragraphs[2]->Top(), view->y() + view->height());
}

// The page does not move under the mouse when a cell is clicked, nor when
// the caret leaves the table again, wherever the page is scrolled to.
TEST_F(TableViewTest, SelectingATableLeavesThePageWhereItIs) {
  TAEHoggetto* t = tabledoc::table(doc, 2, percents({50, 50}), 2, 0);
  std::string below;
  for (int i = 0; i < 80; ++i) below += "<Z S0 >riga " + std::to_string(i);
  show(page("sopra<Z S0 >" + cells(t, {"a", "b", "c", "d"}) + below));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  TAEHpage* pageView = frameSet->PageViews().front();
  ASSERT_GT(pageView->VertRange(), pageView->ClientHeight()) << "the page scrolls";
  for (const int position : {0, 4}) {
    pageView->SetVertPosition(position);
    ASSERT_EQ(pageView->VertPosition(), position);
    ASSERT_NE(focusCell(*view, 1, 0), nullptr);
    painted(*box);
    ASSERT_TRUE(view->ColumnHeader->isVisible());
    EXPECT_EQ(pageView->VertPosition(), position) << "selected";
    box->FocusAtStart();
    deliverPosted();
    painted(*box);
    ASSERT_FALSE(view->ColumnHeader->isVisible());
    EXPECT_EQ(pageView->VertPosition(), position) << "left";
  }
}

// A click in the text after a table whose cell holds the caret lands on the
// line clicked: the focus leaves the cell before the click is handled, and
// the strip going with it moves nothing under the pointer.
TEST_F(TableViewTest, AClickInTheTextAfterTheTableLandsOnTheLineClicked) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  show(page("sopra<Z S0 >" + cells(t, {"x", "y"}) + "<Z S0 >uno<Z S0 >due due<Z S0 >tre tre<Z S0 >fine"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  for (const bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "double click" : "click");
    ASSERT_NE(focusCell(*view, 0, 0), nullptr);
    painted(*box);
    ASSERT_TRUE(view->ColumnHeader->isVisible());
    const int top = box->Paragraphs[3]->Top();
    clickAt(box->window(), box->mapTo(box->window(), QPoint(15, top + 7)), twice);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->CaretPos.paragraph, 3);
    if (twice) {
      EXPECT_EQ(box->Anchor.paragraph, 3);
      EXPECT_EQ(box->SelEnd.paragraph, 3);
      EXPECT_TRUE(box->HasSelection);
    }
    EXPECT_FALSE(view->ColumnHeader->isVisible());
    painted(*box);
    EXPECT_EQ(box->Paragraphs[3]->Top(), top);
  }
}

// A double click on a word in a cell of a table the caret is not in selects
// that word: the first press gives the cell the caret and shows the strip,
// and the second press still finds the cell under the pointer.
TEST_F(TableViewTest, ADoubleClickInACellOfATableNotBeingEditedSelectsTheWordClicked) {
  TAEHoggetto* t = tabledoc::table(doc, 2, percents({50, 50}), 2, 0);
  show(page("sopra<Z S0 >" + cells(t, {"a", "b", "uno due", "c"}) + "<Z S0 >sotto"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  box->FocusAtStart();
  deliverPosted();
  painted(*box);
  ASSERT_FALSE(view->ColumnHeader->isVisible());
  const int tableTop = view->y();
  TAEHbox* target = view->CellAt(1, 0);
  clickAt(box->window(), target->mapTo(box->window(), QPoint(15, 7)), true);
  ASSERT_TRUE(target->hasFocus());
  EXPECT_TRUE(target->HasSelection);
  EXPECT_EQ(target->Anchor.character, 0);
  EXPECT_EQ(target->SelEnd.character, 4);
  EXPECT_TRUE(view->ColumnHeader->isVisible());
  painted(*box);
  EXPECT_EQ(view->y(), tableTop);
}

TEST_F(TableViewTest, ACopiedTableIsPastedWithItsCellsAndItsCellsTakeTheTableMenu) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  show(page("ab<Z S0 >" + cells(t, {"x", "y"}) + "<Z S0 >cd"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->CellAt(0, 1)->PopupMenu.data(), frameSet->PopupTableChild.data());

  box->FocusAtStart();
  box->SetSelectionShown({1, 0}, {1, 1});
  box->CopyToClipboard();
  box->SetSelectionShown({2, 2}, {2, 2});
  box->PasteFromClipboard();
  deliverPosted();
  painted(*box);
  std::vector<TMyyTable*> tables;
  for (const auto& paragraph : box->Paragraphs) {
    for (TAEHoggetto* object : paragraph->Objects()) {
      if (auto* shown = object ? dynamic_cast<TMyyTable*>(object->View()) : nullptr) tables.push_back(shown);
    }
  }
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_NE(tables[1], view);
  EXPECT_EQ(cellText(*tables[1], 0, 0), "x");
  EXPECT_EQ(cellText(*tables[1], 0, 1), "y");
  EXPECT_TRUE(tables[1]->isVisible());
  EXPECT_EQ(tables[1]->CellAt(0, 1)->width(), view->CellAt(0, 1)->width());
}

TEST_F(TableViewTest, TextIsDraggedOutOfACellAndIntoAnother) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  show(page("ab<Z S0 >" + cells(t, {"x", "y"}) + "<Z S0 >cd"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  TAEHbox* first = view->CellAt(0, 0);
  TAEHbox* second = view->CellAt(0, 1);

  // Out: "x" moves to the end of the text after the table.
  first->FocusAtStart();
  first->SetSelectionShown({0, 0}, {0, 1});
  const int y = box->Paragraphs[2]->Top() + 5;
  ASSERT_TRUE(box->DragOver(first, 100, y));
  box->DragDrop(first, 100, y);
  deliverPosted();
  EXPECT_EQ(box->Paragraphs[2]->Text, "cdx");
  EXPECT_EQ(cellText(*view, 0, 0), "");

  // In: "ab" moves into the second cell, which then has the focus.
  box->SetSelectionShown({0, 0}, {0, 2});
  ASSERT_TRUE(second->DragOver(box, 1, 5));
  second->DragDrop(box, 1, 5);
  deliverPosted();
  EXPECT_EQ(cellText(*view, 0, 1), "aby");
  EXPECT_EQ(box->Paragraphs[0]->Text, "");
  EXPECT_TRUE(second->hasFocus());
  // The table's own box takes part in no drag.
  EXPECT_FALSE(view->DragOver(box, 1, 1));
}

// Beside a percent column a "*" column keeps the width the editor measured
// for it, which the RTF writer sizes the column by: the measurement is made
// on the page's copy of the table and filed with the page when it is stored.
TEST_F(TableViewTest, TheMeasuredWidthOfAStarColumnIsFiledWithThePage) {
  TAEHoggetto* t = tabledoc::table(doc, 1, {{ColumnKind::Star, 0}, {ColumnKind::Percent, 50}}, 0, 0);
  const int slot = t->Index();
  show(page(cells(t, {"Stellastella", "b"})));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  const int measured = ReadTableColumns(view->TableObject()->Record(), 2)[0].value;
  EXPECT_EQ(measured, 120);  // twelve letters of 10 pixels
  TAEHpage* pageView = frameSet->PageViews().front();
  pageView->Modified = true;
  pageView->StorePage();
  const TAEHoggetto* filed = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::tabellaHtml), slot);
  ASSERT_NE(filed, nullptr);
  EXPECT_EQ(ReadTableColumns(filed->Record(), 2)[0].value, measured);
}

TEST_F(TableViewTest, ResizingByTheHandlesAndTheHeaderStoresTheNewWidths) {
  TAEHoggetto* t = tabledoc::table(doc, 1, {{ColumnKind::Pixels, 100}, {ColumnKind::Star, 0}}, 0, 0);
  t->Record().setU8(tablerec::PercentFlag, 1);
  t->Record().setU8(tablerec::Percent, 80);
  show(page(cells(t, {"a", "b"})));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  const int offered = view->LastAvailableWidth;
  ASSERT_GT(offered, 0);
  EXPECT_EQ(view->width(), offered * 80 / 100);

  // The handles leave the table half as wide as its paragraph: 50 is stored.
  view->BeforeResize();
  view->SetBounds(view->x(), view->y(), (offered + 1) / 2, view->height());
  view->AfterResize();
  const ObjectRecord& record = view->TableObject()->Record();
  EXPECT_EQ(record.u8(tablerec::Percent), 50);
  EXPECT_EQ(view->width(), offered * 50 / 100);
  EXPECT_EQ(aeh::UndoList(doc).NewestUndo()->Caption, "Dimensiona tabella");

  // The pixel column's header section dragged 20 pixels wider: the column
  // and the table grow by as much, the percentage with them.
  const int before = view->width();
  view->HeaderDragBegin();
  view->HeaderDragMove(0, 120);
  ASSERT_NE(view->HeaderDragForm.data(), nullptr);
  view->HeaderDragEnd(0, 100, 120);
  EXPECT_EQ(view->HeaderDragForm.data(), nullptr);
  EXPECT_EQ(ReadTableColumns(record, 2)[0].value, 120);
  EXPECT_EQ(view->CellAt(0, 0)->width(), 120);
  EXPECT_EQ(view->width(), before + 20);
  EXPECT_EQ(record.u8(tablerec::Percent), (before + 20) * 50 / before);  // T' x percent / T
  EXPECT_EQ(aeh::UndoList(doc).NewestUndo()->Caption, "Dimensiona celle");
  // A drag that ends where it began records nothing.
  view->HeaderDragBegin();
  view->HeaderDragEnd(0, 120, 120);
  EXPECT_EQ(aeh::UndoList(doc).NewestUndo()->Caption, "Dimensiona celle");
  aeh::UndoList(doc).Undo();
  EXPECT_EQ(ReadTableColumns(view->TableObject()->Record(), 2)[0].value, 100);
}

// The column strip dragged with the mouse: the press on a column's edge
// leaves the caret in its cell and the strip in its place (the strip lies
// on the page's box, which takes the focus on a click), and the release
// gives the column its new width.
TEST_F(TableViewTest, TheColumnStripIsDraggedWithTheMouseAndTheCaretStaysInItsCell) {
  TAEHoggetto* t = tabledoc::table(doc, 1, {{ColumnKind::Pixels, 100}, {ColumnKind::Pixels, 100}}, 2, 0);
  show(page("prima<Z S0 >" + cells(t, {"a", "b"}) + "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  TAEHbox* cell = focusCell(*view, 0, 1);
  ASSERT_TRUE(cell->hasFocus());
  TableHeaderStrip* strip = view->ColumnHeader;
  ASSERT_TRUE(strip->isVisible());
  const int before = view->CellAt(0, 0)->width();
  const QPoint edge(strip->SectionLeft(1), strip->height() / 2);
  QTest::mousePress(strip, Qt::LeftButton, {}, edge);
  deliverPosted();
  EXPECT_TRUE(cell->hasFocus());
  EXPECT_TRUE(view->Selected);
  ASSERT_TRUE(strip->isVisible());
  QTest::mouseMove(strip, edge + QPoint(30, 0));
  QTest::mouseRelease(strip, Qt::LeftButton, {}, edge + QPoint(30, 0));
  deliverPosted();
  EXPECT_EQ(aeh::UndoList(doc).NewestUndo()->Caption, "Dimensiona celle");
  EXPECT_EQ(view->CellAt(0, 0)->width(), before + 30);
  EXPECT_TRUE(cell->hasFocus());
}

TEST_F(TableViewTest, TypingThatWrapsInACellMovesTheRowAndTheTextAfterTheTableDown) {
  TAEHoggetto* t = tabledoc::table(doc, 1, {{ColumnKind::Pixels, 60}, {ColumnKind::Pixels, 60}}, 2, 0);
  show(page(cells(t, {"abcde", "x"}) + "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  TAEHbox* cell = view->CellAt(0, 0);
  EXPECT_EQ(cell->height(), 15);
  cell->FocusAtStart();
  deliverPosted();
  const int afterTop = box->Paragraphs[1]->Top();
  cell->PlaceCaret({0, 5});
  cell->KeyPress(QStringLiteral(" fghij"));
  deliverPosted();
  EXPECT_EQ(cell->height(), 30);
  EXPECT_EQ(view->CellAt(0, 1)->height(), 30);  // the row takes its tallest cell
  EXPECT_EQ(view->height(), 34);
  EXPECT_EQ(box->Paragraphs[1]->Top(), afterTop + 15);
}

// A row is as tall as its tallest cell: it grows when a cell's text wraps and
// shrinks back when the text is taken away again, whatever its columns' kind.
TEST_F(TableViewTest, ARowShrinksBackWhenTheTextOfItsTallestCellGoes) {
  for (const ColumnKind kind : {ColumnKind::Pixels, ColumnKind::Percent}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TAEHoggetto* t = tabledoc::table(doc, 1, {{kind, kind == ColumnKind::Pixels ? 60 : 50}, {kind, 50}}, 2, 0);
    t->Record().setI16(tablerec::PixelWidth, 130);
    show(page(cells(t, {"abcde", "x"}) + "<Z S0 >dopo"));
    TMyyTable* view = tableIn(box);
    ASSERT_NE(view, nullptr);
    TAEHbox* cell = view->CellAt(0, 0);
    cell->FocusAtStart();
    deliverPosted();
    const int tableHeight = view->height();
    cell->PlaceCaret({0, 5});
    cell->KeyPress(QStringLiteral(" fghij"));
    deliverPosted();
    EXPECT_EQ(view->CellAt(0, 1)->height(), 30);
    for (int i = 0; i < 6; ++i) press(Qt::Key_Backspace);
    EXPECT_EQ(cellText(*view, 0, 0), "abcde");
    EXPECT_EQ(cell->height(), 15);
    EXPECT_EQ(view->CellAt(0, 1)->height(), 15);
    EXPECT_EQ(view->height(), tableHeight);
  }
}

// A picture wider than its column widens the column; made smaller again, or
// deleted, it gives the width back at once, as the browser's table does.
TEST_F(TableViewTest, AColumnWidenedByAPictureNarrowsWhenThePictureShrinksOrGoes) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  TAEHoggetto* wide = picturefx::pictureInstance(doc, picturefx::pngPicture(doc, 300, 40));
  show(page(cells(t, {"a" + marker(wide->GetRef()), "x"}) + "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  TAEHbox* cell = view->CellAt(0, 0);
  const int narrow = view->CellAt(0, 1)->width();
  ASSERT_GT(cell->width(), 300);
  TAEHoggetto* shown = cell->Paragraphs[0]->ObjectAt(1);
  ASSERT_NE(shown, nullptr);
  auto* picture = dynamic_cast<TMyyVisual*>(shown->View());
  ASSERT_NE(picture, nullptr);
  picture->BeforeResize();
  picture->resize(60, 40);
  picture->AfterResize();
  deliverPosted();
  EXPECT_EQ(cell->width(), narrow);
  EXPECT_EQ(view->width(), 400);

  picture->BeforeResize();
  picture->resize(300, 40);
  picture->AfterResize();
  deliverPosted();
  ASSERT_GT(cell->width(), 300);
  cell->SetSelection({0, 1}, {0, 2});
  cell->SelAttributes().DeleteSelection();
  deliverPosted();
  EXPECT_EQ(cellText(*view, 0, 0), "a");
  EXPECT_EQ(cell->width(), narrow);
  EXPECT_EQ(view->width(), 400);
}

TEST_F(TableViewTest, TheFocusInADeletedCellGoesToTheCellAfterTheRangeOrBeforeItAtTheEnd) {
  TAEHoggetto* t = tabledoc::table(doc, 2, percents({30, 30, 40}), 2, 0);
  show(page(cells(t, {"a", "b", "c", "d", "e", "f"})));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  TAEHbox* c = view->CellAt(0, 2);
  view->CellAt(0, 1)->FocusAtStart();
  frameSet->SetActiveControl(view->CellAt(0, 1));
  ASSERT_TRUE(view->DeleteColumns(0, 1));
  deliverPosted();
  EXPECT_TRUE(c->hasFocus());
  EXPECT_EQ(cellText(*view, 1, 0), "f");

  TAEHbox* above = view->CellAt(0, 0);
  frameSet->SetActiveControl(view->CellAt(1, 0));
  view->CellAt(1, 0)->FocusAtStart();
  ASSERT_TRUE(view->DeleteRows(1, 1));
  deliverPosted();
  EXPECT_TRUE(above->hasFocus());
}

// A table deleted while one of its cells has the focus: the cell gives the
// focus up on its way out, and its table, selected until then, is told so
// while it is still whole.
TEST_F(TableViewTest, ATableDeletedWhileItsCellHasTheFocusGoesWhole) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  show(page("ab<Z S0 >" + cells(t, {"x", "y"}) + "<Z S0 >cd"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  TAEHbox* cell = focusCell(*view, 0, 1);
  ASSERT_TRUE(cell->hasFocus());
  ASSERT_TRUE(view->Selected);
  box->SetSelection({1, 0}, {1, 1});
  box->SelAttributes().DeleteSelection();
  deliverPosted();
  EXPECT_EQ(tableIn(box), nullptr);
  EXPECT_EQ(stored(), "<Z S0 >ab<Z S0 ><Z S0 >cd");
}

// Tables nested deeper than the text reads keep no view once their page has
// gone: the page is stored, saved and read back, twice, whole.
TEST_F(TableViewTest, TablesNestedTooDeepLeaveNothingBehindTheirPage) {
  frameSet->SetSaveOnExit(true);
  std::vector<TAEHoggetto*> chain;
  for (int i = 0; i < TMyyTable::MaxTableNesting + 3; ++i) chain.push_back(tabledoc::table(doc, 1, percents({100}), 0, 0));
  std::string text = "<Z S0 >fondo";
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) text = "<Z S0 >" + marker((*it)->GetRef()) + text + "<T>";
  TAEHoggetto* deep = page(text.substr(7) + "<Z S0 >dopo");
  show(deep);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("annidate.aeh"));
  ASSERT_TRUE(aeh::SaveToFile(doc, path, 2, 0));
  ASSERT_TRUE(aeh::SaveToFile(doc, path, 2, 0));
  box = frameSet->MainPageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_NE(tableIn(box), nullptr);
}

// A save shows the page anew: the caret that stood in a cell goes back into
// the same cell of the table shown again, with the focus.
TEST_F(TableViewTest, AfterASaveTheCaretIsBackInItsCell) {
  frameSet->SetSaveOnExit(true);
  TAEHoggetto* t = tabledoc::table(doc, 2, percents({50, 50}), 2, 0);
  show(page("prima<Z S0 >" + cells(t, {"a", "bcd", "e", "f"}) + "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  TAEHbox* cell = focusCell(*view, 0, 1);
  ASSERT_TRUE(cell->hasFocus());
  cell->SetSelectionShown({0, 1}, {0, 2});
  frameSet->SetActiveControl(cell);
  TPosList caret;
  frameSet->SaveCaretPath(caret);
  QTemporaryDir folder;
  ASSERT_TRUE(aeh::SaveToFile(doc, folder.filePath(QStringLiteral("tabella.aeh")), 2, 0));
  frameSet->RestoreCaretPath(caret);
  for (int i = 0; i < 4; ++i) deliverPosted();

  box = frameSet->MainPageBox();
  view = tableIn(box);
  ASSERT_NE(view, nullptr);
  TAEHbox* again = view->CellAt(0, 1);
  EXPECT_EQ(frameSet->ActiveControl.data(), again);
  EXPECT_EQ(again->GetSelStart(), (TextPosition{0, 1}));
  EXPECT_TRUE(again->hasFocus());
  EXPECT_EQ(QApplication::focusWidget(), again);
}

// An empty cell of a deleted column comes back empty, with its paragraph's
// look, and the cells after it come back in their own places.
TEST_F(TableViewTest, EmptyCellsOfADeletedColumnComeBackInTheirPlaces) {
  TAEHoggetto* t = tabledoc::table(doc, 3, percents({50, 50}), 2, 0);
  show(page(cells(t, {"a", "", "c", "d", "e", ""}) + "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  view->CellAt(0, 1)->SetSelection({0, 0}, {0, 0});
  view->CellAt(0, 1)->ParaAttributes().SetAlignment(2);
  aeh::UndoList(doc).Clear();
  const std::string before = stored();
  ASSERT_TRUE(view->DeleteColumns(1, 1));
  deliverPosted();
  aeh::UndoList(doc).Undo();
  deliverPosted();
  EXPECT_EQ(cellText(*view, 0, 1), "");
  EXPECT_EQ(cellText(*view, 1, 1), "d");
  EXPECT_EQ(cellText(*view, 2, 1), "");
  EXPECT_EQ(stored(), before);
  EXPECT_TRUE(script.boxes().empty());
}

// A table just inserted has one empty paragraph in each cell, laid out in
// its rows and columns, and the caret in its first cell; Tab and Shift+Tab
// go from cell to cell, and Tab in the last cell adds a row.
TEST_F(TableViewTest, ANewTableIsTypedIntoCellByCellWithTab) {
  show(page("prima"));
  box->FocusAtStart();
  box->PlaceCaret({0, 5});
  ASSERT_TRUE(box->SelAttributes().InsertObject(newTable(3, 3), true));
  painted(*box);
  deliverPosted();
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->RowCount(), 3);
  EXPECT_EQ(box->Paragraphs[0]->Text, "prima");
  EXPECT_EQ(box->Paragraphs[1]->LeadingTable(), view->TableObject());
  EXPECT_GE(view->width(), box->width() * 9 / 10);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
      TAEHbox* cell = view->CellAt(r, c);
      ASSERT_EQ(cell->Paragraphs.size(), 1u);
      EXPECT_EQ(cell->Paragraphs[0]->Text, "");
      EXPECT_TRUE(cell->isVisible());
      // A third of the table each, in its row and column.
      EXPECT_NEAR(cell->width(), view->width() / 3, 8);
      EXPECT_GE(cell->height(), 15);
      EXPECT_EQ(cell->y(), view->CellAt(r, 0)->y());
      EXPECT_EQ(cell->x(), view->CellAt(0, c)->x());
      if (c > 0) {
        EXPECT_GT(cell->x(), view->CellAt(r, c - 1)->geometry().right());
      }
      if (r > 0) {
        EXPECT_GT(cell->y(), view->CellAt(r - 1, c)->geometry().bottom());
      }
    }
  }
  EXPECT_TRUE(view->CellAt(0, 0)->hasFocus());

  typeKeys(QStringLiteral("Luned\u00EC"));
  press(Qt::Key_Tab);
  typeKeys(QStringLiteral("9-13"));
  press(Qt::Key_Tab);
  typeKeys(QStringLiteral("x"));
  EXPECT_EQ(cellText(*view, 0, 0), "Luned\xEC");
  EXPECT_EQ(cellText(*view, 0, 1), "9-13");
  EXPECT_EQ(cellText(*view, 0, 2), "x");
  // Shift+Tab goes back to the end of the cell before.
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  typeKeys(QStringLiteral("!"));
  EXPECT_EQ(cellText(*view, 0, 1), "9-13!");
  // Tab goes to the start of the next cell, whatever the order the cells
  // were made in: a column inserted later lies between the first two.
  press(Qt::Key_Tab);
  typeKeys(QStringLiteral("<"));
  EXPECT_EQ(cellText(*view, 0, 2), "<x");
  view->InsertColumns(1, 1);
  deliverPosted();
  view->CellAt(0, 0)->FocusAtStart();
  press(Qt::Key_Tab);
  typeKeys(QStringLiteral("n"));
  EXPECT_EQ(cellText(*view, 0, 1), "n");
  EXPECT_EQ(box->Paragraphs[0]->Text, "prima");
  EXPECT_EQ(stored().find("Luned\xEC<T>") != std::string::npos, true);

  // A table inserted into a cell is typed into the same way, and its row
  // of the outer table grows to hold it.
  TAEHbox* holder = view->CellAt(1, 1);
  holder->FocusAtStart();
  const int rowHeight = holder->height();
  ASSERT_TRUE(holder->SelAttributes().InsertObject(newTable(2, 2), true));
  painted(*box);
  deliverPosted();
  TMyyTable* nested = tableIn(holder);
  ASSERT_NE(nested, nullptr);
  EXPECT_TRUE(nested->CellAt(0, 0)->hasFocus());
  typeKeys(QStringLiteral("a"));
  press(Qt::Key_Tab);
  typeKeys(QStringLiteral("b"));
  EXPECT_EQ(cellText(*nested, 0, 0), "a");
  EXPECT_EQ(cellText(*nested, 0, 1), "b");
  EXPECT_GT(holder->height(), rowHeight);
  EXPECT_GE(holder->height(), nested->height());
  EXPECT_GE(nested->height(), 2 * 15);
  EXPECT_EQ(view->CellAt(1, 0)->height(), holder->height());

  // Tab in the last cell adds a row and goes to its first cell.
  view->CellAt(2, 3)->FocusAtStart();
  press(Qt::Key_Tab);
  ASSERT_EQ(view->RowCount(), 4);
  EXPECT_TRUE(view->CellAt(3, 0)->hasFocus());
  typeKeys(QStringLiteral("y"));
  EXPECT_EQ(cellText(*view, 3, 0), "y");
  EXPECT_TRUE(script.boxes().empty());
}

// Cells stored without a paragraph (a bare "<T>" each) are empty cells: the
// text after the table stays the page's.
TEST_F(TableViewTest, CellsStoredWithoutAParagraphAreReadAsEmptyCells) {
  TAEHoggetto* t = tabledoc::table(doc, 2, percents({50, 50}), 2, 0);
  show(page("prima<Z S0 >" + marker(t->GetRef()) + "<T><Z S0 >b<T><T><T><Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(box->Paragraphs.size(), 3u);
  EXPECT_EQ(box->Paragraphs[2]->Text, "dopo");
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      ASSERT_EQ(view->CellAt(r, c)->Paragraphs.size(), 1u) << r << "," << c;
      EXPECT_EQ(cellText(*view, r, c), r == 0 && c == 1 ? "b" : "") << r << "," << c;
      EXPECT_EQ(view->CellAt(r, c)->height(), 15) << r << "," << c;
    }
  }
}

} // namespace

// The ruler stands over the box being edited: a cell, not the page's box
// that holds its table. Entering the cell, undoing a step typed in it and
// choosing a paragraph style there each place it over the cell, and the
// style leaves the cell the active control.
TEST_F(TableViewTest, TheRulerAndTheActiveControlFollowTheCellBeingEdited) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  show(page("prima<Z S0 >" + cells(t, {"abc", "def"}) + "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  std::vector<QObject*> placed;
  frameSet->OnRulerPosChanged = [&placed](QObject*, QObject* obj) { placed.push_back(obj); };
  TAEHbox* cell = focusCell(*view, 0, 1);
  ASSERT_TRUE(cell->hasFocus());
  const auto onlyOver = [&placed](QObject* expected, int line) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(placed.empty());
    for (QObject* obj : placed) EXPECT_EQ(obj, expected);
    placed.clear();
  };
  onlyOver(cell, __LINE__);

  cell->PlaceCaret({0, 3});
  cell->KeyPress(QStringLiteral("g"));
  deliverPosted();
  placed.clear();
  aeh::UndoList(doc).Undo();
  deliverPosted();
  EXPECT_EQ(cellText(*view, 0, 1), "def");
  onlyOver(cell, __LINE__);

  cell->ParaAttributes().SetStyle(aeh::ObjectAt(doc, 17, 0)->GetName());
  deliverPosted();
  onlyOver(cell, __LINE__);
  EXPECT_EQ(frameSet->ActiveControl.data(), cell);
  frameSet->OnRulerPosChanged = nullptr;
}

// A column that goes from before the caret's cell (its own, deleted, or one
// added there and undone) moves the cell the caret goes to: the ruler is put
// where that cell stands once the table is laid out again, not where it
// stood before, or a marker dropped there would set the margin the old
// place measured.
TEST_F(TableViewTest, TheRulerStandsWhereTheCaretsCellIsOnceAColumnHasGone) {
  struct Case {
    const char* what;
    std::function<void(TMyyTable&)> change;
  };
  const std::vector<Case> cases = {
      {"colonna cancellata", [](TMyyTable& t) { ASSERT_TRUE(t.DeleteColumns(1, 1)); }},
      {"colonna aggiunta e annullata",
       [this](TMyyTable& t) {
         t.InsertColumns(1, 1);
         deliverPosted();
         aeh::UndoList(doc).Undo();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAEHoggetto* t = tabledoc::table(doc, 1, percents({20, 30, 50}), 2, 0);
    t->Record().setI16(tablerec::PixelWidth, 500);
    show(page(cells(t, {"venti", "trenta", "cinquanta"})));
    TMyyTable* view = tableIn(box);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(focusCell(*view, 0, 1), nullptr);
    // What the window reads when the ruler is put over a box: the box's
    // left edge where the widgets stand then, and its text width.
    const auto place = [this](TAEHbox& over) {
      return std::pair(over.mapTo(frameSet.get(), QPoint(over.GetScrollLeft(), 0)).x(), over.GetLayoutWidth());
    };
    QPointer<TAEHbox> placedOver;
    std::pair<int, int> placedAt;
    frameSet->OnRulerPosChanged = [&](QObject*, QObject* obj) {
      placedOver = qobject_cast<TAEHbox*>(obj);
      if (placedOver) placedAt = place(*placedOver);
    };
    c.change(*view);
    deliverPosted();
    TAEHbox* caret = qobject_cast<TAEHbox*>(frameSet->ActiveControl.data());
    ASSERT_NE(caret, nullptr);
    ASSERT_TRUE(view->isAncestorOf(caret));
    EXPECT_EQ(placedOver.data(), caret);
    EXPECT_EQ(placedAt, place(*caret));
    frameSet->OnRulerPosChanged = nullptr;
  }
}

// A new cell padding from the table's dialog moves the cells' text at once,
// as the ruler over the cell does: the text was laid out with the old padding
// and stayed there until the page was shown again.
TEST_F(TableViewTest, ANewCellPaddingMovesTheCellsTextAtOnce) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 2);
  show(page(cells(t, {"<Z S0 I15 l10 r20 >abc", "def"}) + "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  for (const int padding : {20, 5}) {
    view->TableObject()->Record().setU8(tablerec::CellMargin, static_cast<std::uint8_t>(padding));
    view->ShowChangedObject();
    TAEHbox* cell = view->CellAt(0, 0);
    ASSERT_NE(cell, nullptr);
    const TAEHparag& text = *cell->Paragraphs.back();
    ASSERT_FALSE(text.Lines.empty());
    EXPECT_EQ(text.Lines[0].Indent, padding + 10 + 15) << padding;
  }
}

// A table wider than the page gives the page a horizontal scroll range; when
// the table narrows again (a narrower width from its dialog, its wide column
// deleted, the table itself deleted) the range goes back to the page's width
// and the bar goes: it was left at the widest width the text ever had.
TEST_F(TableViewTest, ThePageScrollsSidewaysOnlyWhileATableIsWiderThanIt) {
  struct Case {
    const char* what;
    std::vector<TableColumn> columns;
    int width;
    std::function<void(TMyyTable&)> narrow;
  };
  const Case cases[] = {
      {"larghezza dal dialogo", percents({50, 50}), 3200,
       [](TMyyTable& view) {
         view.TableObject()->Record().setI16(tablerec::PixelWidth, 200);
         view.ShowChangedObject();
       }},
      {"colonna larga cancellata", {{ColumnKind::Pixels, 3000}, {ColumnKind::Percent, 100}}, 300,
       [](TMyyTable& view) {
         ASSERT_TRUE(view.DeleteColumns(0, 0));
         deliverPosted();
       }},
      {"tabella cancellata", percents({50, 50}), 3200,
       [this](TMyyTable&) {
         box->SetSelection({0, 0}, {1, 0});
         box->GetSelAttributes()->DeleteSelection();
         deliverPosted();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAEHoggetto* t = tabledoc::table(doc, 1, c.columns, 2, 0);
    t->Record().setI16(tablerec::PixelWidth, static_cast<std::int16_t>(c.width));
    show(page(cells(t, {"a", "b"}) + "<Z S0 >dopo"));
    TMyyTable* view = tableIn(box);
    ASSERT_NE(view, nullptr);
    auto* pageView = qobject_cast<TAEHpage*>(box->ViewOwner());
    ASSERT_NE(pageView, nullptr);
    QCoreApplication::processEvents();
    ASSERT_LT(pageView->ClientWidth(), 3000);
    ASSERT_GE(view->width(), 3000);
    EXPECT_GE(pageView->horizontalScrollBar()->maximum(), 3000 - pageView->ClientWidth());

    c.narrow(*view);
    QCoreApplication::processEvents();
    EXPECT_EQ(pageView->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(box->TextWidth, pageView->ClientWidth());
  }
}

// The cells of a deleted row or column come back with their paragraphs as
// they were: a cell whose text ends in a table, or holds several
// paragraphs, gains no empty paragraph after them (and one that ends in an
// empty paragraph keeps it).
TEST_F(TableViewTest, CellsOfADeletedRowComeBackWithTheirOwnParagraphs) {
  TAEHoggetto* inner = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  TAEHoggetto* other = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  TAEHoggetto* t = tabledoc::table(doc, 2, percents({30, 30, 40}), 2, 0);
  show(page(cells(t, {"a", "b", "c", cells(inner, {"x", "y"}), "uno<Z S0 >due",
                      cells(other, {"v", "w"}) + "<Z S0 >"}) +
            "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->CellAt(1, 2)->Paragraphs.size(), 2u);
  aeh::UndoList(doc).Clear();
  const std::string before = stored();
  const int tableHeight = view->height();
  for (bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "riga" : "colonna");
    ASSERT_TRUE(rows ? view->DeleteRows(1, 1) : view->DeleteColumns(0, 0));
    deliverPosted();
    aeh::UndoList(doc).Undo();
    deliverPosted();
    EXPECT_EQ(view->CellAt(1, 0)->Paragraphs.size(), 1u);
    EXPECT_EQ(view->CellAt(1, 1)->Paragraphs.size(), 2u);
    EXPECT_EQ(view->CellAt(1, 2)->Paragraphs.size(), 2u);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(view->height(), tableHeight);
  }
}

// A table standing in a cell of a deleted row or column comes back with its
// cells where the steps recorded in them look: typing in the inner cell is
// still undone after the row (or column) was deleted and given back, where
// those steps found nothing and Ctrl+Z did nothing for each of them.
TEST_F(TableViewTest, StepsInATableOfADeletedRowOrColumnStillUndoOnceItIsBack) {
  for (bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "riga" : "colonna");
    TAEHoggetto* inner = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
    TAEHoggetto* t = tabledoc::table(doc, 2, percents({50, 50}), 2, 0);
    show(page(cells(t, {"a", "b", "c", cells(inner, {"x", "y"})}) + "<Z S0 >dopo"));
    TMyyTable* view = tableIn(box);
    ASSERT_NE(view, nullptr);
    TMyyTable* nested = tableIn(view->CellAt(1, 1));
    ASSERT_NE(nested, nullptr);
    aeh::UndoList(doc).Clear();
    const std::string before = stored();
    TAEHbox* cell = nested->CellAt(0, 1);
    const int cellIndex = cell->GetUndoIndex();
    cell->SetSelection({0, 1}, {0, 1});
    cell->SelAttributes().InsertChar('z');
    ASSERT_EQ(cellText(*nested, 0, 1), "yz");

    ASSERT_TRUE(rows ? view->DeleteRows(1, 1) : view->DeleteColumns(1, 1));
    deliverPosted();
    aeh::UndoList(doc).Undo();
    deliverPosted();
    nested = tableIn(view->CellAt(1, 1));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(cellText(*nested, 0, 1), "yz");
    EXPECT_EQ(nested->CellAt(0, 1)->GetUndoIndex(), cellIndex);

    aeh::UndoList(doc).Undo();
    deliverPosted();
    EXPECT_EQ(cellText(*nested, 0, 1), "y");
    EXPECT_EQ(stored(), before);
  }
}

// Text given back above a table (an undo, here) moves the table below the
// window: its view goes with its text, and nothing of it stays standing where
// the table was, over the lines given back, until its text is painted again.
TEST_F(TableViewTest, ATableMovedOutOfTheWindowByTextGivenBackAboveItLeavesTheWindow) {
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "<Z S0 >riga";
  show(page("a" + lines + "<Z S0 >" + cells(t, {"x", "y"}) + "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  box->SetSelection({0, 1}, {40, 4});
  box->SelAttributes().DeleteSelection();
  deliverPosted();
  painted(*frameSet);
  const QRect window = box->visibleRegion().boundingRect();
  ASSERT_TRUE(window.intersects(view->geometry()));

  aeh::UndoList(doc).Undo();
  deliverPosted();
  painted(*frameSet);
  ASSERT_EQ(box->Paragraphs.size(), 43u);
  ASSERT_GE(box->Paragraphs[41]->Top(), window.bottom());
  EXPECT_FALSE(window.intersects(view->geometry())) << "the table stands over the text at " << view->y();
  // Shown again with its text, it stands there.
  box->ScrollRectIntoView(0, box->Paragraphs[41]->Top(), box->Paragraphs[41]->Bottom() - box->Paragraphs[41]->Top(), 10);
  deliverPosted();
  painted(*frameSet);
  EXPECT_GE(view->y(), box->Paragraphs[41]->Top());
  EXPECT_LE(view->y(), box->Paragraphs[41]->Bottom());
  EXPECT_GE(view->x(), 0);
}

// A percent column beside a pixel column, its header section dragged 100
// pixels wider: the column is 100 pixels wider, the pixel column keeps its
// width and the other percent column its own. (The percentage was taken of
// the whole table, so the column came out some 25 pixels short.)
TEST_F(TableViewTest, APercentColumnBesideAPixelColumnTakesTheWidthItIsDraggedTo) {
  TAEHoggetto* t =
      tabledoc::table(doc, 1, {{ColumnKind::Percent, 33}, {ColumnKind::Pixels, 200}, {ColumnKind::Percent, 33}}, 0, 0);
  t->Record().setI16(tablerec::PixelWidth, 558);
  show(page(cells(t, {"a", "b", "c"})));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  const int first = view->CellAt(0, 0)->width();
  const int last = view->CellAt(0, 2)->width();
  ASSERT_EQ(first, 179);
  view->HeaderDragBegin();
  view->HeaderDragEnd(0, first, first + 100);
  EXPECT_NEAR(view->CellAt(0, 0)->width(), first + 100, 1);
  EXPECT_EQ(view->CellAt(0, 1)->width(), 200);
  EXPECT_NEAR(view->CellAt(0, 2)->width(), last, 1);
  EXPECT_NEAR(view->width(), 558 + 100, 1);
}

// A table sized in pixels keeps the width the author gives it: narrowed with
// the handles, then a column's edge dragged, it is shown as narrow again
// after a save (which shows its page anew), and the undo of the resize gives
// it back its earlier width.
TEST_F(TableViewTest, APixelWidthTableResizedKeepsItsWidthAcrossASaveAndUndoGivesTheOldOneBack) {
  frameSet->SetSaveOnExit(true);
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  show(page(cells(t, {"a", "b"}) + "<Z S0 >dopo"));
  TMyyTable* view = tableIn(box);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->width(), 400);
  view->BeforeResize();
  view->SetBounds(view->x(), view->y(), 300, view->height());
  view->AfterResize();
  ASSERT_EQ(view->width(), 300);
  const int column = view->CellAt(0, 0)->width();
  view->HeaderDragBegin();
  view->HeaderDragEnd(0, column + 2, column - 38);
  const int narrowed = view->width();
  ASSERT_NEAR(narrowed, 260, 1);

  QTemporaryDir folder;
  ASSERT_TRUE(aeh::SaveToFile(doc, folder.filePath(QStringLiteral("tabella.aeh")), 2, 0));
  for (int i = 0; i < 4; ++i) deliverPosted();
  box = frameSet->MainPageBox();
  ASSERT_NE(box, nullptr);
  painted(*box);
  view = tableIn(box);
  ASSERT_NE(view, nullptr);
  EXPECT_NEAR(view->width(), narrowed, 1);
  EXPECT_NEAR(view->CellAt(0, 0)->width(), column - 40, 1);

  // Undone in the same session, before the save: the resize by the handles
  // comes back from 300 to 400.
  TAEHoggetto* u = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  show(page(cells(u, {"c", "d"})));
  view = tableIn(box);
  ASSERT_NE(view, nullptr);
  view->BeforeResize();
  view->SetBounds(view->x(), view->y(), 300, view->height());
  view->AfterResize();
  ASSERT_EQ(view->width(), 300);
  aeh::UndoList(doc).Undo();
  deliverPosted();
  EXPECT_EQ(view->TableObject()->Record().i16(tablerec::PixelWidth), 400);
  EXPECT_EQ(view->width(), 400);
}
