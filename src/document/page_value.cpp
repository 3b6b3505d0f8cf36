/*
 * Writes a page's dialog values into its record through one table that pairs each record field
 * with its PageValue member, all inside a single ChangeObject call.
 */
#include "document/page_value.h"

#include "document/document_object.h"
#include "document/object_change.h"
#include "document/record_layout.h"
#include "document/record_values.h"

namespace {

const RecordValueFields<PageValue>& pageFields() {
  using V = PageValue;
  namespace p = rec::page;
  // Built on the first call and reused afterwards; a new PageValue member reaches the record only
  // once it is added here.
  static const RecordValueFields<V> fields = RecordValueFields<V>()
                                                 .Add(Int32Field{p::FrameMap}, &V::FrameMap)
                                                 .Add(ColorField{p::BackgroundColor}, &V::BackgroundColor)
                                                 .Add(Int32Field{p::BackgroundPicture}, &V::BackgroundPicture);
  return fields;
}

} // namespace

void ApplyPage(TAEHoggetto& page, const PageValue& value) {
  ChangeObject(page, [&](TAEHoggetto& o) { pageFields().Write(value, o.Record()); });
}
