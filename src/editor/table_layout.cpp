// The plain logic of a table view: column widths, the layout of the cells,
// the table's own width, and the cells' background codes.

#include "editor/table_layout.h"

#include "document/record_layout.h"
#include "document/table_value.h"
#include "editor/box_text.h"
#include "foundation/little_endian.h"

#include <QBuffer>
#include <algorithm>
#include <cstdint>
#include <utility>

TableSizing ReadTableSizing(const ObjectRecord& record) {
  TableSizing s;
  s.percentWidth = record.u8(tablerec::PercentFlag) != 0;
  s.pixelWidth = record.i16(tablerec::PixelWidth);
  s.percent = record.u8(tablerec::Percent);
  s.cellMargin = record.u8(tablerec::CellMargin);
  s.spacing = record.u8(tablerec::Spacing);
  s.borderWidth = record.u8(tablerec::BorderWidth);
  s.rows = record.u8(rec::table::Rows);
  s.columns = std::min<int>(record.u8(rec::table::Columns), MaxTableColumns);
  return s;
}

std::vector<TableColumn> ReadTableColumns(const ObjectRecord& record, int columns) {
  columns = std::clamp(columns, 0, MaxTableColumns);
  std::vector<TableColumn> list(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    const std::uint8_t kind = record.u8(rec::table::ColumnKinds + c);
    TableColumn& column = list[static_cast<std::size_t>(c)];
    column.kind = kind == 1 ? ColumnKind::Pixels : kind == 2 ? ColumnKind::Star : ColumnKind::Percent;
    column.value = record.i16(rec::table::ColumnWidths + 2 * c);
  }
  return list;
}

void WriteTableColumns(ObjectRecord& record, const std::vector<TableColumn>& columns) {
  const int count = std::min<int>(static_cast<int>(columns.size()), MaxTableColumns);
  for (int c = 0; c < count; ++c) {
    const TableColumn& column = columns[static_cast<std::size_t>(c)];
    WriteTableColumn(record, c, static_cast<int>(column.kind), column.value);
  }
}

namespace {

std::int64_t percentSum(const std::vector<TableColumn>& columns) {
  std::int64_t sum = 0;
  for (const TableColumn& column : columns) {
    if (column.kind == ColumnKind::Percent) sum += std::max(column.value, 0);
  }
  return sum;
}

// The percent values (sum: their positive total, above 0) scaled to add up
// to exactly 100, the remainders of the division carried along the row.
std::vector<TableColumn> percentScaledToHundred(std::vector<TableColumn> columns, std::int64_t sum) {
  std::int64_t carried = 0;
  for (TableColumn& column : columns) {
    if (column.kind != ColumnKind::Percent || column.value < 0) continue;
    const std::int64_t share = static_cast<std::int64_t>(column.value) * 100;
    int value = static_cast<int>(share / sum);
    carried += share % sum;
    if (carried >= sum) {
      ++value;
      carried -= sum;
    }
    column.value = value;
  }
  return columns;
}

} // namespace

std::vector<TableColumn> ColumnsScaledToWholeWidth(std::vector<TableColumn> columns) {
  const std::int64_t sum = percentSum(columns);
  if (sum <= 100) return columns;
  return percentScaledToHundred(std::move(columns), sum);
}

WebPageColumns ColumnsForWebPage(std::vector<TableColumn> columns) {
  WebPageColumns page;
  bool anyPercent = false;
  bool anyOther = false;
  for (const TableColumn& column : columns) (column.kind == ColumnKind::Percent ? anyPercent : anyOther) = true;
  page.mixed = anyPercent && anyOther;
  const std::int64_t sum = percentSum(columns);
  if (page.mixed && sum > 0)
    page.columns = percentScaledToHundred(std::move(columns), sum);
  else
    page.columns = ColumnsScaledToWholeWidth(std::move(columns));
  return page;
}

bool TableIsAsWideAsItsColumns(const std::vector<TableColumn>& columns) {
  return !columns.empty() &&
         std::all_of(columns.begin(), columns.end(), [](const TableColumn& c) { return c.kind == ColumnKind::Pixels; });
}

namespace {

TableLayoutCell* cellAt(const TableCellGrid& rows, std::size_t row, std::size_t column) {
  const auto& cells = rows[row];
  return column < cells.size() ? cells[column] : nullptr;
}

} // namespace

TableLayoutResult LayoutTableCells(const TableCellGrid& rows, std::vector<TableColumn>& columns, int width,
                                   int spacing, PercentRemainders remainders) {
  const int sp = spacing;
  const auto n = columns.size();
  int available = width - (static_cast<int>(n) + 1) * sp;
  if (available < 0) available = 10;

  // 1. Fixed and "*" columns are measured at their start width; the pixel
  // values are put back at the end.
  std::vector<int> pixelValues(n, 0);
  for (std::size_t c = 0; c < n; ++c) {
    TableColumn& column = columns[c];
    if (column.kind == ColumnKind::Percent) continue;
    const int start = column.kind == ColumnKind::Pixels ? column.value : StarColumnStartWidth;
    pixelValues[c] = column.value;
    int widest = start;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      TableLayoutCell* cell = cellAt(rows, r, c);
      if (!cell) continue;
      cell->NoteColumnShare(start);
      cell->LayOutCell(start, 0, 0);
      widest = std::max(widest, cell->CellWidth());
    }
    column.value = widest;
  }

  // 2. Each row: the percent columns share what the others leave (never less
  // than nothing), the remainders of the division carried along the row.
  int percentSum = 0;
  int remaining = available;
  bool anyPercent = false;
  std::size_t star = n;
  for (std::size_t c = 0; c < n; ++c) {
    if (columns[c].kind == ColumnKind::Percent) {
      percentSum += columns[c].value;
      anyPercent = true;
    } else {
      remaining -= columns[c].value;
      if (columns[c].kind == ColumnKind::Star) star = c;
    }
  }
  if (percentSum <= 0) percentSum = 1;
  remaining = std::max(remaining, 0);
  int y = sp;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    int x = sp;
    int carried = 0;
    int rowHeight = 0;
    for (std::size_t c = 0; c < n; ++c) {
      const TableColumn& column = columns[c];
      int cellWidth = column.value;
      if (column.kind == ColumnKind::Percent) {
        const std::int64_t share = static_cast<std::int64_t>(std::max(column.value, 0)) * remaining;
        cellWidth = static_cast<int>(share / percentSum);
        carried += static_cast<int>(share % percentSum);
        if (carried > percentSum || (remainders == PercentRemainders::AtWhole && carried == percentSum)) {
          ++cellWidth;
          carried -= percentSum;
        }
      }
      TableLayoutCell* cell = cellAt(rows, r, c);
      if (!cell) continue;
      if (column.kind == ColumnKind::Percent) cell->NoteColumnShare(cellWidth);
      if (cell->CellLayoutWidth() != cellWidth)
        cell->LayOutCell(cellWidth, x, y);
      else
        cell->MoveCell(x, y);
      x += cell->CellWidth() + sp;
      rowHeight = std::max(rowHeight, cell->CellHeight());
    }
    y += rowHeight + sp;
  }

  // 3. Every column but the stretching "*" one takes its widest cell.
  const bool stretches = !anyPercent && star < n;
  int x = sp;
  int rest = available;
  for (std::size_t c = 0; c < n; ++c) {
    if (stretches && c == star) continue;
    int widest = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (TableLayoutCell* cell = cellAt(rows, r, c)) widest = std::max(widest, cell->CellWidth());
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
      TableLayoutCell* cell = cellAt(rows, r, c);
      if (cell && cell->CellLayoutWidth() != widest) {
        // Its top stays where step 2 put it; the final placement follows.
        cell->LayOutCell(widest, x, 0);
      }
    }
    x += widest + sp;
    rest -= widest;
  }
  for (std::size_t c = 0; c < n; ++c) {
    if (columns[c].kind == ColumnKind::Pixels) columns[c].value = pixelValues[c];
  }

  // 4. A "*" column without percent columns takes what the others leave.
  if (stretches && columns[star].value < rest) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (TableLayoutCell* cell = cellAt(rows, r, star)) cell->LayOutCell(rest, 0, 0);
    }
  }

  // 5. Final placement: each row at the height of its tallest cell, each
  // column as wide as its widest cell. After step 3 they are one width, but a
  // cell whose content is sized by the cell itself (a table of more than the
  // whole width nested in it) may come out of step 3 wider than the width it
  // was given there: its column then takes it whole, so the rows stay aligned
  // and the table holds every cell.
  std::vector<int> columnWidths(n, 0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < n; ++c) {
      if (TableLayoutCell* cell = cellAt(rows, r, c)) columnWidths[c] = std::max(columnWidths[c], cell->CellWidth());
    }
  }
  TableLayoutResult result;
  result.width = sp;
  y = sp;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    int h = 0;
    for (TableLayoutCell* cell : rows[r]) {
      if (cell) h = std::max(h, cell->CellHeight());
    }
    x = sp;
    for (std::size_t c = 0; c < n; ++c) {
      TableLayoutCell* cell = cellAt(rows, r, c);
      if (!cell) continue;
      const int w = columnWidths[c];
      cell->PlaceCell(x, y, w, h);
      x += w + sp;
    }
    result.width = std::max(result.width, x);
    y += h + sp;
  }
  result.height = y;
  return result;
}

int TableWidthFor(const TableSizing& sizing, int available, bool insideCell, int lastLayoutWidth) {
  if (sizing.percentWidth) {
    if (insideCell && sizing.percent > 100) return available;
    return static_cast<int>(static_cast<std::int64_t>(available) * sizing.percent / 100);
  }
  return lastLayoutWidth >= 30 ? lastLayoutWidth : sizing.pixelWidth;
}

void WriteTablePixelWidth(ObjectRecord& record, int width) {
  record.setI16(tablerec::PixelWidth, static_cast<std::int16_t>(std::clamp(width, 0, 0x7FFF)));
}

int TablePercentFor(int newWidth, int available, bool insideCell, int oldPercent) {
  if (available <= 0) return oldPercent;
  int percent = static_cast<int>(static_cast<std::int64_t>(std::max(newWidth, 0)) * 100 / available);
  percent = std::min(percent, 255);  // one byte of the record
  if (insideCell) percent = std::min(percent, 100);
  return percent;
}

bool ColumnsAfterHeaderDrag(std::vector<TableColumn>& columns, int column, int oldWidth, int newWidth,
                            int tableWidth, int spacing, int& newTableWidth) {
  if (newWidth == oldWidth) return false;
  newTableWidth = tableWidth + newWidth - oldWidth;
  if (newTableWidth < 10) return false;
  if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return true;
  TableColumn& target = columns[static_cast<std::size_t>(column)];
  switch (target.kind) {
    case ColumnKind::Pixels: target.value += newWidth - oldWidth; break;
    case ColumnKind::Star:
      target.kind = ColumnKind::Pixels;
      target.value = newWidth - spacing;
      break;
    case ColumnKind::Percent: {
      // The percent columns share what the pixel and "*" columns leave of
      // the table, and only that share grows with the drag: the column
      // takes the part of the new share that makes it as much wider as it
      // was dragged. (Measured against the whole table, a column beside
      // pixel columns came out narrower than dragged, or wider when dragged
      // narrower.) Without other columns the share is the whole table.
      int sum = 0;
      int shared = tableWidth;
      for (const TableColumn& c : columns) {
        if (c.kind == ColumnKind::Percent)
          sum += c.value;
        else
          shared -= c.value;
      }
      if (shared <= 0) break;
      const int e = static_cast<int>(static_cast<std::int64_t>(shared + newWidth - oldWidth) * sum / shared) +
                    target.value - sum;
      if (e > 0) target.value = e;
      break;
    }
  }
  return true;
}

CellBackgroundKind BackgroundKindOf(std::int32_t code) {
  if (code >= 0 && code <= 0x1FFFFFF) return CellBackgroundKind::Colour;
  if (code >= PictureBackgroundFlag && code <= 0x03FFFFFF) return CellBackgroundKind::Picture;
  return CellBackgroundKind::None;
}

std::vector<std::int32_t> CellBackgroundCodes(const QByteArray& block, int cells) {
  std::vector<std::int32_t> codes(static_cast<std::size_t>(std::max(cells, 0)), NoBackground);
  ByteReader reader(block);
  for (auto& code : codes) {
    if (!reader.i32(code)) {
      code = NoBackground;
      break;
    }
  }
  return codes;
}

QByteArray CellBackgroundBlock(const std::vector<std::int32_t>& codes) {
  QByteArray block;
  for (std::int32_t code : codes) AppendLE32(block, code);
  return block;
}

void ReadCellText(BoxText& cell, QBuffer& stream, const MarkupRemap* remap) {
  if (stream.peek(3) == "<T>")
    stream.skip(3);
  else
    cell.LoadParagraphs(0, &stream, remap, nullptr, nullptr);
  if (cell.Paragraphs.empty()) ReadEmptyCellText(cell);
}

void ReadEmptyCellText(BoxText& cell) {
  QByteArray text(EmptyCellText);
  text.append('\0');
  QBuffer empty(&text);
  empty.open(QIODevice::ReadOnly);
  cell.LoadParagraphs(0, &empty, nullptr, nullptr, nullptr);
}
