#pragma once
// What the table dialogs hand back for a table (tabellaHtml): its record
// fields, listed once (table_value.cpp), its columns, its cells' backgrounds
// and its HTML, applied by one function as one undo step (ChangeObject: the
// table's view records the step and lays the table out again). A member
// held in a std::optional is written only when set.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

class ObjectRecord;
class TAEHoggetto;

struct TableValue {
  // A new table's background layout, rows and columns.
  std::optional<int> Layout, Rows, ColumnCount;
  std::optional<int> CellMargin, Spacing, BorderWidth;
  // The width: a percentage of the page when PercentWidth, else pixels.
  std::optional<bool> PercentWidth;
  std::optional<int> Percent, PixelWidth;
  std::optional<std::int32_t> Background;
  std::optional<int> BackgroundVersion;
  // Each column's kind (0 percent, 1 pixels, 2 star) and width, from the
  // first; none: the columns are left as they are.
  struct Column {
    int Kind = 0;
    int Width = 10;
  };
  std::vector<Column> Columns;
  // The cells' background codes (the content block).
  std::optional<QByteArray> CellBackgrounds;
  std::optional<QByteArray> Html;
};

void ApplyTable(TAEHoggetto& table, const TableValue& value);

// One column's kind and width as the record keeps them.
void WriteTableColumn(ObjectRecord& record, int column, int kind, int width);
