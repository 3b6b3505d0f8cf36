// The table's plain logic: the layout of its cells in rows and columns, the
// width it takes from its paragraph, header drags and background codes.

#include "editor/table_layout.h"

#include "document/record_layout.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A cell whose text needs at least `content` pixels and is `height` high
// whatever its width; it counts its layouts.
class FakeCell : public TableLayoutCell {
 public:
  explicit FakeCell(int content = 0, int height = 15) : content_(content), height_(height) {}
  int CellLayoutWidth() const override { return layoutWidth; }
  void LayOutCell(int width, int x, int y) override {
    layoutWidth = width;
    w = std::max(width, content_);
    h = height_;
    this->x = x;
    this->y = y;
    ++layouts;
  }
  void MoveCell(int x, int y) override {
    this->x = x;
    this->y = y;
  }
  void PlaceCell(int x, int y, int width, int height) override {
    this->x = x;
    this->y = y;
    w = width;
    h = height;
  }
  int CellWidth() const override { return w; }
  int CellHeight() const override { return h; }

  int layoutWidth = -1, w = 0, h = 0, x = 0, y = 0, layouts = 0;

 private:
  int content_, height_;
};

struct Grid {
  Grid(int rows, int columns, int content = 0) {
    for (int r = 0; r < rows; ++r) {
      grid.emplace_back();
      for (int c = 0; c < columns; ++c) {
        cells.push_back(std::make_unique<FakeCell>(content));
        grid.back().push_back(cells.back().get());
      }
    }
  }
  FakeCell& at(int r, int c) { return *static_cast<FakeCell*>(grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]); }
  std::vector<std::unique_ptr<FakeCell>> cells;
  TableCellGrid grid;
};

std::vector<TableColumn> percents(std::initializer_list<int> values) {
  std::vector<TableColumn> list;
  for (int v : values) list.push_back({ColumnKind::Percent, v});
  return list;
}

} // namespace

TEST(LayoutTableCells, PercentColumnsShareTheWidthCarryingRemainders) {
  struct Case {
    int width, spacing;
    std::vector<TableColumn> columns;
    std::vector<int> widths;
  };
  const Case cases[] = {
      // A = 500 - 4 x 2 = 492: the remainders reach 100 but never exceed it.
      {500, 2, percents({20, 30, 50}), {98, 147, 246}},
      // 101 to share in thirds: 2 + 2 exceeds 3 at the second column.
      {101, 0, percents({1, 1, 1}), {33, 34, 33}},
      // No percent value at all: P counts as 1, the columns get nothing.
      {100, 0, percents({0, 0}), {0, 0}},
      // Pixel columns wider than the table leave the percent columns nothing.
      {100, 0, {{ColumnKind::Pixels, 150}, {ColumnKind::Percent, 50}}, {150, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const int n = static_cast<int>(c.columns.size());
    Grid g(2, n);
    std::vector<TableColumn> columns = c.columns;
    const TableLayoutResult result = LayoutTableCells(g.grid, columns, c.width, c.spacing);
    int x = c.spacing;
    for (int col = 0; col < n; ++col) {
      for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(g.at(r, col).w, c.widths[static_cast<std::size_t>(col)]) << "column " << col;
        EXPECT_EQ(g.at(r, col).x, x);
        EXPECT_EQ(g.at(r, col).y, c.spacing + r * (15 + c.spacing));
      }
      x += c.widths[static_cast<std::size_t>(col)] + c.spacing;
    }
    EXPECT_EQ(result.width, x);
    EXPECT_EQ(result.height, c.spacing + 2 * (15 + c.spacing));
  }
}

// A cell whose content is sized by the cell itself (a table of more than the
// whole width nested in it) comes out wider than the width it was laid out
// at, also after its column took its widest cell: its whole column is placed
// that wide, so the rows stay aligned and the table holds every cell.
TEST(LayoutTableCells, ACellWiderThanItsColumnWidensTheColumnItStandsIn) {
  class OverflowingCell : public FakeCell {
   public:
    void LayOutCell(int width, int x, int y) override {
      FakeCell::LayOutCell(width, x, y);
      w = width + 10;
    }
  };
  Grid g(2, 2);
  g.cells[0] = std::make_unique<OverflowingCell>();
  g.grid[0][0] = g.cells[0].get();
  std::vector<TableColumn> columns = percents({50, 50});
  const TableLayoutResult result = LayoutTableCells(g.grid, columns, 100, 0);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(g.at(0, c).w, g.at(1, c).w) << "column " << c;
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(g.at(r, 1).x, g.at(r, 0).x + g.at(r, 0).w);
    EXPECT_LE(g.at(r, 1).x + g.at(r, 1).w, result.width);
  }
}

TEST(LayoutTableCells, StarStretchesOnlyWithoutPercentColumns) {
  // Pixel 100 and "*" in 400 with spacing 5: A = 385, the star takes 285.
  Grid alone(1, 2);
  std::vector<TableColumn> columns{{ColumnKind::Pixels, 100}, {ColumnKind::Star, 0}};
  LayoutTableCells(alone.grid, columns, 400, 5);
  EXPECT_EQ(alone.at(0, 0).w, 100);
  EXPECT_EQ(alone.at(0, 1).w, 285);
  EXPECT_EQ(alone.at(0, 1).x, 110);
  EXPECT_EQ(columns[0].value, 100);
  EXPECT_EQ(columns[1].value, 30);  // the measured width is kept as its value

  // With a percent column the star keeps its measured width (its widest
  // cell, 40 here) and the percent column takes the rest.
  Grid mixed(2, 2);
  mixed.cells.clear();
  mixed.grid.clear();
  for (int r = 0; r < 2; ++r) {
    mixed.cells.push_back(std::make_unique<FakeCell>(0));
    mixed.cells.push_back(std::make_unique<FakeCell>(r == 1 ? 40 : 0));
    mixed.grid.push_back({mixed.cells[mixed.cells.size() - 2].get(), mixed.cells.back().get()});
  }
  std::vector<TableColumn> withPercent{{ColumnKind::Percent, 100}, {ColumnKind::Star, 0}};
  LayoutTableCells(mixed.grid, withPercent, 400, 0);
  EXPECT_EQ(mixed.at(0, 1).w, 40);
  EXPECT_EQ(mixed.at(1, 1).w, 40);
  EXPECT_EQ(mixed.at(0, 0).w, 360);
  EXPECT_EQ(withPercent[1].value, 40);
}

TEST(LayoutTableCells, WideContentWidensItsWholeColumnAndRowsTakeTheTallestCell) {
  Grid g(2, 2);
  g.cells[2] = std::make_unique<FakeCell>(80, 40);  // row 1, column 0
  g.grid[1][0] = g.cells[2].get();
  std::vector<TableColumn> columns = percents({50, 50});
  const TableLayoutResult result = LayoutTableCells(g.grid, columns, 100, 0);
  EXPECT_EQ(g.at(0, 0).w, 80);
  EXPECT_EQ(g.at(1, 0).w, 80);
  EXPECT_EQ(g.at(1, 1).x, 80);
  EXPECT_EQ(g.at(1, 1).h, 40);
  EXPECT_EQ(g.at(1, 1).y, 15);
  EXPECT_EQ(result.width, 130);
  EXPECT_EQ(result.height, 55);
}

TEST(LayoutTableCells, ALayoutAtTheSameWidthOnlyMovesThePercentCells) {
  Grid g(20, 5);
  std::vector<TableColumn> columns = percents({20, 20, 20, 20, 20});
  LayoutTableCells(g.grid, columns, 500, 2);
  for (const auto& cell : g.cells) cell->layouts = 0;
  LayoutTableCells(g.grid, columns, 500, 2);
  for (const auto& cell : g.cells) EXPECT_EQ(cell->layouts, 0);
}

TEST(LayoutTableCells, RowsShorterThanTheColumnsAndEmptyTablesAreSafe) {
  Grid g(2, 3);
  g.grid[1].resize(1);
  std::vector<TableColumn> columns = percents({10, 10, 10});
  const TableLayoutResult result = LayoutTableCells(g.grid, columns, 30, 0);
  EXPECT_EQ(result.height, 30);
  TableCellGrid none;
  std::vector<TableColumn> noColumns;
  const TableLayoutResult empty = LayoutTableCells(none, noColumns, 100, 3);
  EXPECT_EQ(empty.width, 3);
  EXPECT_EQ(empty.height, 3);
}

TEST(TableWidth, PercentTablesTakeTheirShareAndAFullCellAboveAHundred) {
  TableSizing s;
  s.percentWidth = true;
  s.percent = 150;
  EXPECT_EQ(TableWidthFor(s, 400, true, 0), 400);   // inside a cell: the full width offered
  EXPECT_EQ(TableWidthFor(s, 400, false, 0), 600);  // on a page it may be wider
  s.percent = 50;
  EXPECT_EQ(TableWidthFor(s, 400, true, 0), 200);
  s.percentWidth = false;
  s.pixelWidth = 250;
  EXPECT_EQ(TableWidthFor(s, 400, false, 120), 120);  // the width last laid out
  EXPECT_EQ(TableWidthFor(s, 400, false, 29), 250);   // below 30: the record's width

  EXPECT_EQ(TablePercentFor(300, 600, false, 80), 50);
  EXPECT_EQ(TablePercentFor(900, 600, true, 80), 100);
  EXPECT_EQ(TablePercentFor(900, 600, false, 80), 150);
  EXPECT_EQ(TablePercentFor(3000, 600, false, 80), 255);  // one byte: held at its top
  EXPECT_EQ(TablePercentFor(300, 0, false, 80), 80);      // nothing offered: unchanged
}

TEST(TableHeaderDrag, EachColumnKindTakesTheNewWidthItsOwnWay) {
  std::vector<TableColumn> columns{{ColumnKind::Pixels, 100}, {ColumnKind::Star, 60}, {ColumnKind::Percent, 40},
                                   {ColumnKind::Percent, 60}};
  int table = 0;
  EXPECT_FALSE(ColumnsAfterHeaderDrag(columns, 0, 102, 102, 400, 2, table));
  EXPECT_FALSE(ColumnsAfterHeaderDrag(columns, 0, 102, 10, 50, 2, table));  // the table would fall below 10
  ASSERT_TRUE(ColumnsAfterHeaderDrag(columns, 0, 102, 122, 400, 2, table));
  EXPECT_EQ(table, 420);
  EXPECT_EQ(columns[0].value, 120);
  ASSERT_TRUE(ColumnsAfterHeaderDrag(columns, 1, 62, 82, 400, 2, table));
  EXPECT_EQ(columns[1].kind, ColumnKind::Pixels);
  EXPECT_EQ(columns[1].value, 80);
  // The percent columns share 400 - 120 - 80 = 200 pixels, 300 after the
  // drag: e = 300 x 100 / 200 + 40 - 100 = 90, so the column goes from 40 to
  // 90 of 150 parts of 300 pixels, 80 to 180, as far as it was dragged.
  ASSERT_TRUE(ColumnsAfterHeaderDrag(columns, 2, 100, 200, 400, 2, table));
  EXPECT_EQ(columns[2].value, 90);
  // Percent columns alone share the whole table: e = T' x S / T + value - S.
  std::vector<TableColumn> shares{{ColumnKind::Percent, 50}, {ColumnKind::Percent, 50}};
  ASSERT_TRUE(ColumnsAfterHeaderDrag(shares, 0, 200, 300, 400, 0, table));
  EXPECT_EQ(shares[0].value, 75);  // 500 x 100 / 400 + 50 - 100
  // A table of width 0 divides by nothing: the percent value stays.
  ASSERT_TRUE(ColumnsAfterHeaderDrag(columns, 3, 0, 20, 0, 2, table));
  EXPECT_EQ(columns[3].value, 60);
}

TEST(TableRecord, ColumnsAndBackgroundsAreReadWithinBounds) {
  ObjectRecord record;
  record.setU8(rec::table::Columns, 200);
  record.setU8(rec::table::Flags5 + 1, 2);
  record.setU8(rec::table::Flags5 + 2, 9);  // unknown kind: percent
  record.setI16(rec::table::Bytes97 + 2, 77);
  EXPECT_EQ(ReadTableSizing(record).columns, MaxTableColumns);
  const std::vector<TableColumn> columns = ReadTableColumns(record, 200);
  ASSERT_EQ(columns.size(), 50u);
  EXPECT_EQ(columns[1].kind, ColumnKind::Star);
  EXPECT_EQ(columns[1].value, 77);
  EXPECT_EQ(columns[2].kind, ColumnKind::Percent);

  ObjectRecord written;
  WriteTableColumns(written, columns);
  EXPECT_EQ(ReadTableColumns(written, 50)[1].value, 77);

  // A block shorter than the cells leaves the rest transparent.
  const QByteArray block = CellBackgroundBlock({0x00FF00, 0x03000004});
  const std::vector<std::int32_t> codes = CellBackgroundCodes(block.left(6), 3);
  EXPECT_EQ(codes, (std::vector<std::int32_t>{0x00FF00, NoBackground, NoBackground}));
  EXPECT_EQ(CellBackgroundCodes(block, 2)[1], 0x03000004);
  EXPECT_EQ(BackgroundKindOf(0x00FF00), CellBackgroundKind::Colour);
  EXPECT_EQ(BackgroundKindOf(0x03000004), CellBackgroundKind::Picture);
  EXPECT_EQ(BackgroundKindOf(-1), CellBackgroundKind::None);
  EXPECT_EQ(BackgroundKindOf(0x02000000), CellBackgroundKind::None);
}
