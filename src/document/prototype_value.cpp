/*
 * Stores a PrototypeValue in its object: the record fields through a shared table, then the
 * content and HTML blocks. Both happen inside one ChangeObject call, so they form a single change.
 */
#include "document/prototype_value.h"

#include "document/document_object.h"
#include "document/object_change.h"
#include "document/record_layout.h"
#include "document/record_values.h"

namespace {

const RecordValueFields<PrototypeValue>& prototypeFields() {
  using V = PrototypeValue;
  namespace c = rec::custom;
  // ByteField's setter clamps to 0..255, and FlagField's stores exactly 1 or 0.
  static const RecordValueFields<V> fields = RecordValueFields<V>()
                                                 .Add(ByteField{c::Type}, &V::Type)
                                                 .Add(FlagField{c::QuickAccess}, &V::QuickAccess)
                                                 .Add(Int32Field{c::ContentSize}, &V::FileListBytes);
  return fields;
}

} // namespace

void ApplyPrototype(TAEHoggetto& prototype, const PrototypeValue& value) {
  ChangeObject(prototype, [&](TAEHoggetto& o) {
    prototypeFields().Write(value, o.Record());
    SetObjectBlocks(o, value.Content, value.Html);
  });
}
