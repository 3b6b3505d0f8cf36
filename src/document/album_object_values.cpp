/*
 * Applies the values a dialog returns to the record and data of a picture or file object. Tables
 * tie each member to its record field, and both functions make their changes inside one
 * ChangeObject call.
 */
#include "document/album_object_values.h"

#include "document/document_object.h"
#include "document/object_change.h"
#include "document/record_layout.h"
#include "document/record_values.h"

namespace {

// The transparency of a picture: -1 transparent, -2 opaque.
constexpr std::int32_t TransparentCode = -1;
constexpr std::int32_t OpaqueCode = -2;

// Built at the first call and shared afterwards; a further plain field needs just one more Add.
const RecordValueFields<PictureValue>& pictureFields() {
  using V = PictureValue;
  static const RecordValueFields<V> fields = RecordValueFields<V>()
                                                 .Add(Int16Field{rec::picture::Width}, &V::Width)
                                                 .Add(Int16Field{rec::picture::Height}, &V::Height);
  return fields;
}

const RecordValueFields<FileObjectValue>& fileFields() {
  static const RecordValueFields<FileObjectValue> fields =
      RecordValueFields<FileObjectValue>().Add(FlagField{rec::file::RunAtOnce}, &FileObjectValue::RunAtOnce);
  return fields;
}

} // namespace

void ApplyPicture(TAEHoggetto& picture, const PictureValue& value) {
  ChangeObject(picture, [&](TAEHoggetto& o) {
    ObjectRecord& r = o.Record();
    pictureFields().Write(value, r);
    // Tests whether a choice was made, not which: unset leaves the record alone, while a set false
    // writes -2.
    if (value.Transparent)
      Int32Field{rec::picture::Transparent}.Set(r, *value.Transparent ? TransparentCode : OpaqueCode);
    if (value.Content) {
      SetObjectBlocks(o, value.Content, std::nullopt);
      // Goes with the new block, so the size in the record matches the bytes: 5000 bytes store
      // 5000.
      Int32Field{rec::picture::DataSize}.Set(r, static_cast<std::int32_t>(value.Content->size()));
    }
  });
}

void ApplyFileObject(TAEHoggetto& file, const FileObjectValue& value) {
  ChangeObject(file, [&](TAEHoggetto& o) { fileFields().Write(value, o.Record()); });
}
