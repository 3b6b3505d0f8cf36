/*
 * Frames a caller's edit between the undo record and the redraw of the object's view, and writes
 * optional blocks.
 */
#include "document/object_change.h"

#include "document/document_object.h"
#include "document/object_views.h"

void ChangeObject(TAEHoggetto& object, const std::function<void(TAEHoggetto&)>& change) {
  if (DocumentObjectView* view = object.View()) view->RecordChangeStep();
  change(object);
  // Asked for anew: the change is arbitrary code.
  if (DocumentObjectView* view = object.View()) view->ShowChangedObject();
}

void SetObjectBlocks(TAEHoggetto& object, const std::optional<QByteArray>& content,
                     const std::optional<QByteArray>& html) {
  if (content) object.SetContent(*content);
  if (html) object.SetAttrBlock(*html);
}
