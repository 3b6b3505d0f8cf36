#pragma once
// The plain logic of a table view: the column widths of its record, the
// layout of its cells in rows and columns, the width it takes from the width
// its paragraph offers, and its cells' background codes. No widget: the
// table view (TMyyTable) lays its cell boxes out through TableLayoutCell, so
// that the same layout runs headless with the fixed-width measurer.

#include "document/document_object.h"
#include "document/record_layout.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

// A table has at most this many columns (the record holds 50 kinds and
// values); its row count is one byte.
inline constexpr int MaxTableColumns = rec::table::MaxColumns;
inline constexpr int MaxTableRows = 255;
// The cell backgrounds (one int32 a cell) are stored in at most 32767 bytes:
// a table has at most this many cells.
inline constexpr int MaxTableCells = 0x7FFF / 4;

// How a column's width is given: a percentage of what the pixel and "*"
// columns leave, pixels, or "*" (what is left; its value is the width last
// measured).
enum class ColumnKind : std::uint8_t { Percent = 0, Pixels = 1, Star = 2 };

struct TableColumn {
  ColumnKind kind = ColumnKind::Percent;
  int value = 10;
};

// The table record's sizing fields.
struct TableSizing {
  bool percentWidth = false;  // record 55: the width is a percentage of what is offered
  int pixelWidth = 0;         // record 56
  int percent = 100;          // record 89
  int cellMargin = 0;         // record 90
  int spacing = 0;            // record 91
  int borderWidth = 0;        // record 92
  int rows = 0;               // record 93
  int columns = 0;            // record 94, at most MaxTableColumns
};

// The table record's fields under the names the layout uses.
namespace tablerec {
inline constexpr int PercentFlag = rec::table::PercentFlag;
inline constexpr int PixelWidth = rec::table::PixelWidth;
inline constexpr int Percent = rec::table::Percent;
inline constexpr int CellMargin = rec::table::CellMargin;
inline constexpr int Spacing = rec::table::Spacing;
inline constexpr int BorderWidth = rec::table::BorderWidth;
inline constexpr int Background = rec::table::Background;
inline constexpr int BackgroundVersion = rec::table::BackgroundVersion;
} // namespace tablerec

// The sizing fields of a table record. A column count above MaxTableColumns
// reads as MaxTableColumns.
TableSizing ReadTableSizing(const ObjectRecord& record);
// Columns 0..columns-1 of the record (kind bytes at 5 + c, int16 values at
// 97 + 2c); a kind byte other than 0, 1 or 2 reads as percent.
std::vector<TableColumn> ReadTableColumns(const ObjectRecord& record, int columns);
void WriteTableColumns(ObjectRecord& record, const std::vector<TableColumn>& columns);
// The columns as a web page states them. The layout shares the width among
// the percent columns in proportion to their values, whatever they add up
// to, but a browser takes each percentage as a share of the whole table and
// squeezes the columns that come after 100. Percent values adding up to more
// than 100 are therefore scaled to add up to exactly 100, the remainders of
// the division carried along the row as on paper (a negative value counts as
// nothing and is kept); any other column, and percent values adding up to
// 100 or less, are kept as they are.
std::vector<TableColumn> ColumnsScaledToWholeWidth(std::vector<TableColumn> columns);
// The columns as a web page's cells state them. Beside pixel or "*" columns
// the layout gives the percent columns what those leave, in proportion to
// their values; a browser would give each its percentage of the whole table
// and the fixed columns only the rest (all of a 50% column's other half, or
// nothing beside percentages adding up to 100). There the percent values are
// therefore scaled to add up to exactly 100 whatever their sum, and the page
// keeps the fixed columns at their width when `mixed` is set (a minimum
// width on their cells). A table of percent columns alone goes out as
// ColumnsScaledToWholeWidth states it.
struct WebPageColumns {
  std::vector<TableColumn> columns;
  bool mixed = false;  // percent columns beside pixel or "*" ones
};
WebPageColumns ColumnsForWebPage(std::vector<TableColumn> columns);
// Whether the layout makes a table of these columns exactly as wide as its
// columns, whatever width the table states: every column is in pixels, so
// there is neither a percent column to share that width nor a "*" column to
// stretch to it. A web page then states no width for the table (a browser
// would spread the stated width over the pixel columns).
bool TableIsAsWideAsItsColumns(const std::vector<TableColumn>& columns);

// A cell as the layout sees it: a box of text laid out for a layout width.
class TableLayoutCell {
 public:
  virtual ~TableLayoutCell() = default;
  // The width the cell was last laid out for (-1 before the first layout).
  virtual int CellLayoutWidth() const = 0;
  // Lays the text out for the width with the cell at (x, y): its height
  // becomes the text height with its margin, its width the layout width or
  // more when its content is wider.
  virtual void LayOutCell(int width, int x, int y) = 0;
  virtual void MoveCell(int x, int y) = 0;
  virtual void PlaceCell(int x, int y, int width, int height) = 0;
  virtual int CellWidth() const = 0;
  virtual int CellHeight() const = 0;
  // The width the cell's column gives it before any cell's content widens
  // the column (a fixed or "*" column's start width, a percent column's
  // share).
  virtual void NoteColumnShare(int width) { (void)width; }
};

// The cells of a table, row by row, each row column by column.
using TableCellGrid = std::vector<std::vector<TableLayoutCell*>>;

struct TableLayoutResult {
  int width = 0;
  int height = 0;
};

// Lays the cells out for the table width (LayoutCells): fixed and "*"
// columns are measured, each row placed with the percent columns sharing
// what is left, columns equalised to their widest cell, the "*" column
// stretched when no column is in percent, and every cell placed at its row's
// height. The "*" columns' values become their measured widths; the pixel
// values are kept. A row shorter than the column list has its missing cells
// skipped.
//
// The remainders of the percent shares are carried along a row: on screen a
// column gets one more pixel each time they pass a whole pixel (so that a
// row may fall a pixel short); on paper already when they reach one, so
// that the percent columns fill the width they share exactly.
enum class PercentRemainders { PastWhole, AtWhole };
// The width in pixels a "*" column is measured at first: its cells are laid
// out for it, and the widest of them widens the column.
constexpr int StarColumnStartWidth = 30;
TableLayoutResult LayoutTableCells(const TableCellGrid& rows, std::vector<TableColumn>& columns, int width,
                                   int spacing, PercentRemainders remainders = PercentRemainders::PastWhole);

// The width a table is laid out at when its paragraph offers `available`
// (SetAvailableWidth): with the percent flag that share of it (all of it for
// a table inside a cell whose percentage is above 100); else the width last
// laid out when that is 30 or more, else the record's pixel width.
int TableWidthFor(const TableSizing& sizing, int available, bool insideCell, int lastLayoutWidth);
// A table sized in pixels keeps the width the author gives it (with the
// handles or by dragging a column's edge) in its record, where the next
// showing of its page -- after a save, or in another session -- lays it out
// from; the width is clamped to what the record holds.
void WriteTablePixelWidth(ObjectRecord& record, int width);
// The percentage a table resized to newWidth stores when its paragraph offers
// `available` (one byte; at most 100 inside a cell); the old percentage when
// nothing is offered.
int TablePercentFor(int newWidth, int available, bool insideCell, int oldPercent);

// Dragging a column's header section from oldWidth to newWidth in a table of
// tableWidth: the column's new kind and value (ColumnsAfterHeaderDrag). A
// percent column's new value widens it by the drag within the width the
// percent columns share (the table less its pixel and "*" columns).
// Returns false when nothing changes (the same width, or a table width that
// would fall below 10).
bool ColumnsAfterHeaderDrag(std::vector<TableColumn>& columns, int column, int oldWidth, int newWidth,
                            int tableWidth, int spacing, int& newTableWidth);

// A background code (record 207, one int32 per cell in the first data block):
// a colour, an image object's index, or none (transparent).
enum class CellBackgroundKind { None, Colour, Picture };
CellBackgroundKind BackgroundKindOf(std::int32_t code);
inline constexpr std::int32_t PictureBackgroundFlag = 0x03000000;
inline constexpr std::int32_t NoBackground = -1;
// The codes of rows x columns cells from the block; the cells the block does
// not reach (a short or missing block) get NoBackground.
std::vector<std::int32_t> CellBackgroundCodes(const QByteArray& block, int cells);
QByteArray CellBackgroundBlock(const std::vector<std::int32_t>& codes);

// --- cell texts -----------------------------------------------------------------------------

class BoxText;
class QBuffer;
struct MarkupRemap;

// The text of an empty cell: one empty paragraph of paragraph style 1.
inline constexpr const char* EmptyCellText = "<Z S1 ><T>";
// The cell (with no paragraphs) reads the empty cell's text.
void ReadEmptyCellText(BoxText& cell);
// Reads a cell's paragraphs from the text holding its table, up to and past
// the cell's "<T>" (remap: as the markup reader takes it; none for stored
// text). A cell that reads no paragraph gets the empty cell's. A bare "<T>"
// (a cell text without any paragraph, as an earlier build stored the empty
// cells of a new table) is such a cell: read as a paragraph's head, it would
// take the following cells and the text after the table.
void ReadCellText(BoxText& cell, QBuffer& stream, const MarkupRemap* remap);
