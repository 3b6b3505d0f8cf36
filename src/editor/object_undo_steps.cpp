/*
 * Keeps the state of free-placed objects, object views and tables before a change and puts it back
 * on undo. The constructors copy data out of the document object; each Restore finds its control
 * anew with FindControl, writes the copies back and then has the view or page take them up. A
 * table step also needs its caller to name the operation through a Mark or SaveDeleted call, and
 * deleted cells must be saved while they still exist. A Restore that can't find its target returns
 * null.
 */
#include "editor/object_undo_steps.h"

#include "document/object_views.h"
#include "document/record_layout.h"
#include "editor/box_text.h"
#include "editor/frame_set_services.h"
#include "foundation/program_role.h"

#include <QBuffer>

namespace {

// Holds the update of the box a view or table sits in, when it sits in one.
class ParentUpdate {
 public:
  // Only the direct parent is looked at; when it is not a BoxText the guard does nothing. The
  // destructor pairs the EndUpdate on every way out of a Restore.
  explicit ParentUpdate(QObject* control) : box_(control ? dynamic_cast<BoxText*>(control->parent()) : nullptr) {
    if (box_) box_->BeginUpdate();
  }
  ~ParentUpdate() {
    if (box_) box_->EndUpdate();
  }
  ParentUpdate(const ParentUpdate&) = delete;
  ParentUpdate& operator=(const ParentUpdate&) = delete;

 private:
  BoxText* box_;
};

// Null stays null, which putBlocksBack tells apart from a block that exists but is empty.
std::unique_ptr<QByteArray> copyOf(const QByteArray* block) {
  return block ? std::make_unique<QByteArray>(*block) : nullptr;
}

// The saved blocks take the place of the object's. A content not saved
// stays (it may be one kept in the file); the attribute block is always in
// memory, so an object that had none loses the one given it since.
void putBlocksBack(TAEHoggetto& object, const QByteArray* content, const QByteArray* attributes) {
  if (content) object.SetContent(*content);
  if (attributes) object.SetAttrBlock(*attributes);
  else object.DropAttrBlock();
}

} // namespace

// --- a free-placed object taken off its page ---------------------------------------------------

FreeObjectBackup::FreeObjectBackup(BoxText& box, DocumentObjectView& view, const QString& caption)
    : TAEHbackup(box.UndoControl(), 0, caption) {
  TAEHoggetto* object = view.Object();
  // Leaving here keeps viewIndex_ at -1, and Restore then does nothing.
  if (!Document || !object) return;
  // The view's state must reach the object before Save copies it, and the stacking order can only
  // be asked for while the object is still on the page.
  view.StoreToObject();
  viewIndex_ = view.UndoIndex();
  const BoxPageContent* page = box.Page();
  order_ = page->FreeObjectOrder(object);
  object_.Save(box, {viewIndex_});
}

QObject* FreeObjectBackup::Restore() {
  auto* box = dynamic_cast<BoxText*>(FindControl());
  if (!box || viewIndex_ < 0) return nullptr;
  object_.Restore(*box);
  object_.Clear();
  // Restore has made a new object and view, so they are looked up by the old registry index, not
  // by a kept pointer.
  TAEHoggetto* object = box->ViewObjectByIndex(viewIndex_);
  if (!object) return nullptr;
  BoxPageContent* page = box->Page();
  page->PutFreeObjectBack(*object, order_);
  return dynamic_cast<QObject*>(object->View());
}

// --- an object view ---------------------------------------------------------------------------

TimBackup::TimBackup(QObject* view, int mode, const QString& caption) : TAEHbackup(view, mode, caption) {
  auto* shown = dynamic_cast<DocumentObjectView*>(view);
  TAEHoggetto* object = shown ? shown->Object() : nullptr;
  // The reader never stores a view's state into its object: its step keeps
  // the base part only, and restores nothing.
  if (!Document || !object || IsReaderRole()) return;
  // Stored first, so that the record copied below holds the view's current state.
  shown->StoreToObject();
  kind_ = object->KindByte();
  record_ = object->Record();
  auto* undoable = dynamic_cast<ObjectViewUndo*>(view);
  // A picture view's step keeps the record and the selected zone but no blocks; for the picture
  // kind Restore likewise leaves the object's blocks alone.
  if (undoable && undoable->IsPictureView()) {
    zoneId_ = undoable->SelectedZoneId();
    return;
  }
  content_ = copyOf(object->MemoryContent());
  attributes_ = copyOf(object->AttrBlock());
}

QObject* TimBackup::Restore() {
  QObject* control = FindControl();
  auto* view = dynamic_cast<DocumentObjectView*>(control);
  TAEHoggetto* object = view ? view->Object() : nullptr;
  if (!object || kind_ < 0) return nullptr;
  ParentUpdate update(control);
  auto* undoable = dynamic_cast<ObjectViewUndo*>(control);
  // The record goes back before ApplyObject, which reads it to rebuild the view.
  object->Record() = record_;
  if (kind_ == static_cast<int>(TOggettiHel::immagineNew)) {
    if (undoable) {
      undoable->ApplyObject();
      undoable->Reanchor();
      if (zoneId_ >= 0) {
        // Looked up after ApplyObject, because that call takes the zones from the record again. If
        // the zone is not found, the view itself is returned.
        if (QObject* zone = undoable->FindZone(zoneId_)) return zone;
      }
    }
    return control;
  }
  putBlocksBack(*object, content_.get(), attributes_.get());
  if (undoable) {
    undoable->Refresh();
    undoable->Reanchor();
  }
  return control;
}

// --- a table ------------------------------------------------------------------------------------

TtaBackup::TtaBackup(QObject* table, int mode, const QString& caption)
    : TAEHbackup(table, mode, caption), table_(table) {
  auto* view = dynamic_cast<TableUndoView*>(table);
  TAEHoggetto* object = view ? view->TableObject() : nullptr;
  if (!object) return;
  record_ = object->Record();
  content_ = copyOf(object->MemoryContent());
  attributes_ = copyOf(object->AttrBlock());
}

// No cells are saved for an insertion: undoing it only removes them again.
void TtaBackup::MarkInsertedRows(int first, int count) {
  Op = RowsInserted;
  First = first;
  Count = count;
}

void TtaBackup::MarkInsertedColumns(int first, int count) {
  Op = ColumnsInserted;
  First = first;
  Count = count;
}

// Must run before the rows go. For rows 2 and 3 of a three-column table it keeps six indexes, row
// 2 first, the order in which RecreateRows hands them out again.
void TtaBackup::SaveDeletedRows(int first, int count) {
  Op = RowsDeleted;
  First = first;
  Count = count;
  auto* view = dynamic_cast<TableUndoView*>(table_.data());
  if (!view) return;
  QBuffer out(&cells_);
  out.open(QIODevice::WriteOnly);
  view->WriteCellRange(out, first, count, 0, view->ColumnCount());
  cellIndexes_ = view->CellIndexes(first, count, 0, view->ColumnCount());
  tablesInCells_ = view->TableCellIndexesIn(first, count, 0, view->ColumnCount());
}

// Takes the chosen columns from every row, still row by row: columns 1 and 2 give (0,1), (0,2),
// (1,1) and so on.
void TtaBackup::SaveDeletedColumns(int first, int count) {
  Op = ColumnsDeleted;
  First = first;
  Count = count;
  auto* view = dynamic_cast<TableUndoView*>(table_.data());
  if (!view) return;
  QBuffer out(&cells_);
  out.open(QIODevice::WriteOnly);
  view->WriteCellRange(out, 0, view->RowCount(), first, count);
  cellIndexes_ = view->CellIndexes(0, view->RowCount(), first, count);
  tablesInCells_ = view->TableCellIndexesIn(0, view->RowCount(), first, count);
}

// Works in a fixed order: first the grid gets its old shape, then the object its record and
// blocks, then the remade cells their contents, and last the layout runs on the result.
QObject* TtaBackup::Restore() {
  QObject* control = FindControl();
  auto* view = dynamic_cast<TableUndoView*>(control);
  TAEHoggetto* object = view ? view->TableObject() : nullptr;
  if (!object) return nullptr;
  ParentUpdate update(control);
  FrameSetFocus* frameSet = FrameSetOfParents(control);
  QObject* focus = frameSet ? frameSet->ActiveControlObject() : nullptr;
  if (!dynamic_cast<BoxText*>(focus)) focus = nullptr;

  // Cells are made or removed before the record returns. Remade cells get their old registry
  // indexes, so that older steps still find them, and the first of them becomes the focus.
  switch (Op) {
    case RowsInserted: view->RemoveRows(First, Count); break;
    case ColumnsInserted: view->RemoveColumns(First, Count); break;
    case RowsDeleted: focus = view->RecreateRows(First, Count, cellIndexes_); break;
    case ColumnsDeleted: focus = view->RecreateColumns(First, Count, cellIndexes_); break;
    case PlainChange: break;
  }

  // These three values are read before the record is overwritten, since the layout choice below
  // compares old with new.
  const bool percentBefore = object->Record().u8(rec::table::Byte55) != 0;
  constexpr int Percentage = rec::table::Bytes88 + 1;
  const std::uint8_t percentageBefore = object->Record().u8(Percentage);
  const int pixelWidthBefore = object->Record().i16(rec::table::PixelWidth);
  object->Record() = record_;
  putBlocksBack(*object, content_.get(), attributes_.get());
  view->ApplyCellBackgrounds();
  if (Op == ColumnsInserted || Op == ColumnsDeleted) view->UpdateHeader();
  if (Op == RowsDeleted || Op == ColumnsDeleted) {
    // The contents can be read only now that the cells exist. Tables nested in them come back with
    // the reading, so their indexes are given back after it.
    QBuffer in(&cells_);
    in.open(QIODevice::ReadOnly);
    if (Op == RowsDeleted)
      view->ReadCellRange(in, First, Count, 0, view->ColumnCount());
    else
      view->ReadCellRange(in, 0, view->RowCount(), First, Count);
    view->RestoreTableCellIndexesIn(tablesInCells_);
  }
  // A table sized in percent measures its available width again when it
  // became so or its percentage changed; one sized in pixels takes back the
  // width the step put back (its handles or a column's edge had changed it).
  const bool percent = object->Record().u8(rec::table::Byte55) != 0;
  // If a drag took a pixel width from 400 to 500, the record now says 400 again and the cells are
  // laid out for 400; an unchanged width takes the plain layout.
  const int pixelWidth = object->Record().i16(rec::table::PixelWidth);
  if (!percent && !percentBefore && pixelWidth != pixelWidthBefore)
    view->LayoutCellsAt(pixelWidth);
  else
    view->LayoutCells();
  if (percent && (!percentBefore || object->Record().u8(Percentage) != percentageBefore))
    view->ResetAvailableWidth();
  view->RelayoutInParent();
  // An undone insertion is left out because the box that had the focus may have stood in one of
  // the removed cells.
  if (Op == PlainChange || Op == RowsDeleted || Op == ColumnsDeleted) {
    if (auto* box = dynamic_cast<BoxText*>(focus)) box->TakeFocus();
  }
  return NoFocusControl();
}
