/*
 * Applies a multimedia value to its object: the record fields go through one table, then the
 * content and HTML blocks follow. Both steps run inside a single ChangeObject call, so they belong
 * to the same change.
 */
#include "document/multimedia_value.h"

#include "document/document_object.h"
#include "document/object_change.h"
#include "document/record_layout.h"
#include "document/record_values.h"

namespace {

const RecordValueFields<MultimediaValue>& multimediaFields() {
  using V = MultimediaValue;
  namespace m = rec::media;
  // Each entry ties a place in the record to the member that supplies it, so a new record field
  // needs an entry here to be written. The table is built once, on first use.
  static const RecordValueFields<V> fields = RecordValueFields<V>()
                                                 .Add(ByteField{rec::Subtype}, &V::Kind)
                                                 .Add(Int16Field{m::Width}, &V::Width)
                                                 .Add(Int16Field{m::Height}, &V::Height)
                                                 .Add(FlagField{m::Percent}, &V::Percent)
                                                 .Add(Int32Field{m::Object}, &V::Object)
                                                 .Add(FlagField{m::AutoStart}, &V::AutoStart)
                                                 .Add(Int16Field{m::Plays}, &V::Plays)
                                                 .Add(Int32Field{m::Picture}, &V::Picture);
  return fields;
}

} // namespace

void ApplyMultimedia(TAEHoggetto& object, const MultimediaValue& value) {
  ChangeObject(object, [&](TAEHoggetto& o) {
    multimediaFields().Write(value, o.Record());
    SetObjectBlocks(o, value.Content, value.Html);
  });
}
