// A text box and the tables in its text: their cells, reading and writing
// them with the text, their registry indexes, and a cell asking its table to
// lay itself out again.

#include "editor/paragraph.h"
#include "editor/widgets/text_box/page_view_host.h"
#include "editor/widgets/text_box/embedded_views.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/program_role.h"

#include <QBuffer>

namespace {

TableCellHost* tableViewOf(const TAEHoggetto& table) { return dynamic_cast<TableCellHost*>(table.View()); }

} // namespace

void TAEHbox::PutAtUndoIndex(int index) {
  if (!pageView_ || index < 0 || index == undoIndex_) return;
  if (undoIndex_ >= 0) pageView_->UnregisterControl(undoIndex_);
  pageView_->PutControlAt(this, index);
  undoIndex_ = index;
}

std::vector<BoxText*> TAEHbox::TableCellBoxes(TAEHoggetto& table) {
  std::vector<BoxText*> cells;
  if (TableCellHost* view = tableViewOf(table)) {
    for (const auto& row : view->CellRows()) cells.insert(cells.end(), row.begin(), row.end());
  }
  return cells;
}

std::vector<TAEHparag*> TAEHbox::TableCellParagraphs(TAEHoggetto& table) {
  std::vector<TAEHparag*> paragraphs;
  for (BoxText* cell : TableCellBoxes(table)) {
    for (const auto& p : cell->Paragraphs) paragraphs.push_back(p.get());
  }
  return paragraphs;
}

bool TAEHbox::ReadTableCells(TAEHoggetto& table, QBuffer& stream, int mode, const MarkupRemap* remap) {
  (void)mode;
  TableCellHost* view = tableViewOf(table);
  if (!view) return true;
  return view->ReadCells(*this, stream, remap);
}

void TAEHbox::WriteObjectMarkup(TAEHoggetto& object, QIODevice& stream, int mode, bool inRange) {
  object.WriteMarkup(stream, mode, inRange);
}

QByteArray TAEHbox::TableCellIndexes(TAEHoggetto& table) {
  QByteArray bytes;
  if (TableCellHost* view = tableViewOf(table)) {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    view->SaveCellIndexes(out);
  }
  return bytes;
}

void TAEHbox::RestoreTableCellIndexes(TAEHoggetto& table, const QByteArray& indexes) {
  TableCellHost* view = tableViewOf(table);
  if (!view) return;
  QByteArray bytes = indexes;
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  view->RestoreCellIndexes(in);
}

void TAEHbox::CellTextWidthChanged() {
  TAEHbox* table = parentTable();
  auto* cells = dynamic_cast<TableCellHost*>(table);
  if (cells && !cells->LayingOutCells()) table->RelayoutTable();
}

void TAEHbox::CellTextHeightChanged() { CellTextWidthChanged(); }

void TAEHbox::RefreshTable(TAEHoggetto& table) {
  if (TableCellHost* view = tableViewOf(table)) view->RefreshCells();
}

void TAEHbox::AnchorNewTable(TAEHoggetto& table) {
  if (TableCellHost* view = tableViewOf(table)) view->InitNewCells(*this);
}

bool TAEHbox::TabKey(bool forward) {
  if (TDragCustomControl::ReadOnly || Locked) return false;
  // The focus stays in the text: moved to the next widget, it would take
  // what is typed next away from the text.
  auto* table = IsTableCell() ? dynamic_cast<TableCellHost*>(parentTable()) : nullptr;
  if (!table) return true;
  int row = -1;
  int column = -1;
  table->FindCell(this, row, column);
  if (row < 0) return true;
  const int direction = forward ? 2 : 1;
  TAEHbox* next = table->NeighbourCell(row, column, direction);
  if (next && next != this) {
    next->FocusAtEdge(direction);
    return true;
  }
  // Past the last cell, as in a word processor: a new row, its first cell
  // taking the caret (never in the reader, which changes nothing).
  if (forward && !IsReaderRole()) table->InsertRows(table->RowCount(), 1);
  return true;
}

BoxText* TAEHbox::FirstCellOf(TAEHoggetto& table) {
  TableCellHost* view = tableViewOf(table);
  return view ? view->CellAt(0, 0) : nullptr;
}
