/*
 * Reads a short object's record fields and content into a ShortObjectValue and writes such a value
 * back within a single ChangeObject call, both directions going through the same field table so
 * that they cannot drift apart.
 */
#include "document/short_object_value.h"

#include "document/document_object.h"
#include "document/object_change.h"
#include "document/record_layout.h"
#include "document/record_values.h"

namespace {

const RecordValueFields<ShortObjectValue>& shortObjectFields() {
  using V = ShortObjectValue;
  static const RecordValueFields<V> fields = RecordValueFields<V>()
                                                 .Add(ByteField{rec::Subtype}, &V::Kind)
                                                 .Add(Int32Field{rec::shortobj::Number}, &V::Number)
                                                 .Add(FlagField{rec::shortobj::InHtml}, &V::InHtml);
  return fields;
}

} // namespace

ShortObjectValue ReadShortObject(const TAEHoggetto& object) {
  ShortObjectValue value;
  shortObjectFields().Read(object.Record(), value);
  if (object.HasContent()) value.Content = object.ContentBytes();
  return value;
}

void ApplyShortObject(TAEHoggetto& object, const ShortObjectValue& value) {
  ChangeObject(object, [&](TAEHoggetto& o) {
    shortObjectFields().Write(value, o.Record());
    // ReadShortObject leaves ContentSet false, so a value read and handed straight back keeps the
    // content; with ContentSet true and no Content, the content is dropped.
    if (value.ContentSet) {
      if (value.Content) o.SetContent(*value.Content);
      else o.DropContent();
    }
    if (value.Html) o.SetAttrBlock(*value.Html);
  });
}
