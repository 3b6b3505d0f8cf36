/*
 * Writes the picture index of a PictureInstanceValue into an object's record, through a field
 * table and inside one ChangeObject call.
 */
#include "document/picture_instance_value.h"

#include "document/document_object.h"
#include "document/object_change.h"
#include "document/record_layout.h"
#include "document/record_values.h"

namespace {

const RecordValueFields<PictureInstanceValue>& pictureInstanceFields() {
  // Built on the first call and shared by later ones, so the returned reference stays valid.
  static const RecordValueFields<PictureInstanceValue> fields =
      RecordValueFields<PictureInstanceValue>().Add(Int32Field{rec::instance::Picture}, &PictureInstanceValue::Picture);
  return fields;
}

} // namespace

void ApplyPictureInstance(TAEHoggetto& instance, const PictureInstanceValue& value) {
  ChangeObject(instance, [&](TAEHoggetto& o) { pictureInstanceFields().Write(value, o.Record()); });
}
