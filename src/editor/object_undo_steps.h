#pragma once
// The undo steps of object views and tables. Each keeps the object's record
// and blocks as they were and finds its view again through the index chain
// (undo_list.h); the views themselves put what the step restores on screen
// through the small interfaces below, which the object view base and the
// table view implement.
//
// TimBackup: a change made through an object view (a picture and its zones,
// a button, a multimedia view, a floating frame, a form field).
// TtaBackup: a change of a table: a plain change, rows or columns inserted,
// or rows or columns deleted (their cells' contents and registry indexes
// kept, so that undoing makes the cells again where older steps look).
// FreeObjectBackup: a free-placed object taken off its page (a copy of it,
// its view's registry index and its place in the stacking order).

#include "document/document_object.h"
#include "document/undo_list.h"
#include "editor/text_undo_steps.h"

#include <QByteArray>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;

// What an object view does for its undo step.
class ObjectViewUndo {
 public:
  virtual ~ObjectViewUndo() = default;
  // The view takes its object's record and blocks again (a picture view its
  // record: the picture, the size and the zones).
  virtual void ApplyObject() = 0;
  virtual void Refresh() = 0;
  // The view takes its place in its box's text again.
  virtual void Reanchor() = 0;
  // A picture view: the selected zone (-1 none), and the zone control of an
  // id (nullptr none).
  virtual bool IsPictureView() const { return false; }
  virtual int SelectedZoneId() const { return -1; }
  virtual QObject* FindZone(int id) {
    (void)id;
    return nullptr;
  }
};

// What a table view does for its undo step. Rows and columns are counted
// from 0; cells are listed row by row.
class TableUndoView {
 public:
  virtual ~TableUndoView() = default;
  virtual TAEHoggetto* TableObject() const = 0;
  virtual int RowCount() const = 0;
  virtual int ColumnCount() const = 0;
  // The registry indexes of the cells of a block of rows and columns.
  virtual std::vector<int> CellIndexes(int firstRow, int rows, int firstColumn, int columns) const = 0;
  // The paragraphs of a block of cells, and the same read back into them.
  virtual void WriteCellRange(QIODevice& stream, int firstRow, int rows, int firstColumn, int columns) = 0;
  virtual void ReadCellRange(QIODevice& stream, int firstRow, int rows, int firstColumn, int columns) = 0;
  // The tables standing in a block of cells, at any depth, each as its
  // view's registry index and the registry indexes of its cells; and the
  // same given back to those tables once the cells are read again, so that
  // steps recorded in their cells find them.
  using TablesInCells = std::vector<std::pair<int, QByteArray>>;
  virtual TablesInCells TableCellIndexesIn(int firstRow, int rows, int firstColumn, int columns) {
    (void)firstRow;
    (void)rows;
    (void)firstColumn;
    (void)columns;
    return {};
  }
  virtual void RestoreTableCellIndexesIn(const TablesInCells& tables) { (void)tables; }
  // Removes rows or columns of cells without touching the table object.
  virtual void RemoveRows(int first, int count) = 0;
  virtual void RemoveColumns(int first, int count) = 0;
  // Makes new cells for rows or columns at first, each given its registry
  // index from the list (row by row); returns the first new cell.
  virtual QObject* RecreateRows(int first, int count, const std::vector<int>& indexes) = 0;
  virtual QObject* RecreateColumns(int first, int count, const std::vector<int>& indexes) = 0;
  virtual void ApplyCellBackgrounds() = 0;
  virtual void UpdateHeader() = 0;
  virtual void LayoutCells() = 0;
  // Lays the cells out for a table width of its own (a pixel width the undo
  // put back).
  virtual void LayoutCellsAt(int width) = 0;
  // The remembered available width goes, so that the next layout measures it.
  virtual void ResetAvailableWidth() = 0;
  // The table's line in the text that holds it is laid out again.
  virtual void RelayoutInParent() = 0;
};

class TimBackup : public TAEHbackup {
 public:
  // The view first stores its state into its object.
  TimBackup(QObject* view, int mode, const QString& caption);
  QObject* Restore() override;

 private:
  int kind_ = -1;
  ObjectRecord record_;
  int zoneId_ = -1;
  std::unique_ptr<QByteArray> content_, attributes_;
};

class FreeObjectBackup : public TAEHbackup {
 public:
  // Before the object of the view leaves the page of the box: the view first
  // stores its state (its place) into its object. The step belongs to the
  // page's box, which outlives the view.
  FreeObjectBackup(BoxText& box, DocumentObjectView& view, const QString& caption);
  // Makes the object and its view again at the view's old registry index and
  // puts it back among the page's free-placed objects; returns the view.
  QObject* Restore() override;

 private:
  SavedObjects object_;
  int viewIndex_ = -1;
  int order_ = -1;
};

class TtaBackup : public TAEHbackup {
 public:
  enum Operation { PlainChange = 0, RowsInserted, ColumnsInserted, RowsDeleted, ColumnsDeleted };

  TtaBackup(QObject* table, int mode, const QString& caption);
  void MarkInsertedRows(int first, int count);
  void MarkInsertedColumns(int first, int count);
  // Before the rows or columns go: their cells' contents and indexes.
  void SaveDeletedRows(int first, int count);
  void SaveDeletedColumns(int first, int count);
  QObject* Restore() override;

  Operation Op = PlainChange;
  int First = 0;
  int Count = 0;

 private:
  QPointer<QObject> table_;
  ObjectRecord record_;
  std::unique_ptr<QByteArray> content_, attributes_;
  QByteArray cells_;
  std::vector<int> cellIndexes_;
  TableUndoView::TablesInCells tablesInCells_;
};
