/*
 * Carries values between the structs of the form dialogs and the records and blocks of document
 * objects. Each struct has one static list that pairs record fields with struct members, and
 * reading and writing share it, so an offset changed there changes for both directions. Blocks
 * such as the HTML are not in the lists and go through SetObjectBlocks instead. Fields, buttons
 * and floating frames are changed inside ChangeObject, blocks first and record second, while a
 * form start is written directly.
 */
#include "document/form_object_values.h"

#include "document/document_object.h"
#include "document/object_change.h"
#include "document/record_layout.h"
#include "document/record_values.h"

namespace {

constexpr int FloatingSubtype = 18;

// Serves both kinds of field, so the Stat and Din entries stand in one list and the optional
// members decide which of them are written. Identifier is no optional: it is written each time,
// and a caller that leaves it empty clears the stored name.
const RecordValueFields<FormFieldValue>& formFieldFields() {
  using V = FormFieldValue;
  namespace f = rec::field;
  // Built on the first call and kept for the life of the program, so the reference returned stays
  // valid.
  static const RecordValueFields<V> fields =
      RecordValueFields<V>()
          .Add(ByteField{rec::Subtype}, &V::Kind)
          .Add(StringField{f::Name, f::NameCapacity}, &V::Identifier)
          .Add(StringField{f::StatValue, f::ValueCapacity}, &V::Value)
          .Add(ByteField{f::StatMemoColumns}, &V::Columns)
          .Add(ByteField{f::StatMemoRows}, &V::Rows)
          .Add(ByteField{f::StatSize}, &V::Size)
          .Add(FlagField{f::StatInitial}, &V::ShowInitial)
          .Add(FlagField{f::StatChecked}, &V::Checked)
          .Add(FlagField{f::StatMultiple}, &V::Multiple)
          .Add(StringField{f::DinServerFile, f::DinServerFileCapacity}, &V::ServerFile)
          .Add(ByteField{f::DinRowSpacing}, &V::RowSpacing)
          .Add(ByteField{f::DinCommentRows}, &V::CommentRows)
          .Add(ByteField{f::DinAfterMultiple}, &V::AfterMultiple);
  return fields;
}

// The name sits at the same offset as a form field's, but is bounded by ButtonTextCapacity here,
// not by NameCapacity.
const RecordValueFields<FormButtonValue>& formButtonFields() {
  using V = FormButtonValue;
  namespace f = rec::field;
  static const RecordValueFields<V> fields =
      RecordValueFields<V>()
          .Add(ByteField{rec::Subtype}, &V::Kind)
          .Add(StringField{f::ButtonCaption, f::ButtonTextCapacity}, &V::Caption)
          .Add(StringField{f::Name, f::ButtonTextCapacity}, &V::Name)
          .Add(Int32Field{f::ButtonTarget}, &V::Target)
          .Add(Int32Field{f::ButtonPicture}, &V::Picture)
          .Add(Int16Field{f::ButtonOwnWidth}, &V::OwnWidth)
          .Add(Int16Field{f::ButtonOwnHeight}, &V::OwnHeight)
          .Add(Int16Field{f::ButtonShownWidth}, &V::ShownWidth)
          .Add(Int16Field{f::ButtonShownHeight}, &V::ShownHeight)
          .Add(FlagField{f::ButtonPercent}, &V::Percent);
  return fields;
}

// Apart from HoldingPage the members are plain values, written each time. A caller that wants to
// change one of them should start from ReadFloatingFrame, or the struct's defaults (100 by 100,
// percent, margins of 2) replace what the record held.
const RecordValueFields<FloatingFrameValue>& floatingFrameFields() {
  using V = FloatingFrameValue;
  namespace f = rec::field;
  static const RecordValueFields<V> fields = RecordValueFields<V>()
                                                 .Add(StringField{f::Name, f::NameCapacity}, &V::Name)
                                                 .Add(Int16Field{f::FloatWidth}, &V::Width)
                                                 .Add(Int16Field{f::FloatHeight}, &V::Height)
                                                 .Add(FlagField{f::FloatPercent}, &V::Percent)
                                                 .Add(FlagField{f::FloatScrolling}, &V::Scrolling)
                                                 .Add(FlagField{f::FloatShowNested}, &V::ShowNested)
                                                 .Add(ByteField{f::FloatMarginHeight}, &V::MarginHeight)
                                                 .Add(ByteField{f::FloatMarginWidth}, &V::MarginWidth)
                                                 .Add(ColorField{f::FloatMarginColor}, &V::MarginColor)
                                                 .Add(Int32Field{f::StatFloatingPage}, &V::Page)
                                                 .Add(Int32Field{f::FloatKeptPage}, &V::HoldingPage);
  return fields;
}

// Kind and Action are written each time, the encoding and its switch only when set.
const RecordValueFields<FormStartValue>& formStartFields() {
  using V = FormStartValue;
  namespace f = rec::field;
  static const RecordValueFields<V> fields = RecordValueFields<V>()
                                                 .Add(ByteField{rec::Subtype}, &V::Kind)
                                                 .Add(StringField{f::FormAction, f::FormActionCapacity}, &V::Action)
                                                 .Add(StringField{f::FormEncType, f::FormEncTypeCapacity}, &V::EncType)
                                                 .Add(FlagField{f::FormEncTypeSwitch}, &V::EncTypeOn);
  return fields;
}

// Applies a value whose only block is its HTML, inside a single ChangeObject. The function in more
// runs after the list, so the bytes it sets win over those the list wrote.
template <class Value>
void applyWithHtml(TAEHoggetto& object, const RecordValueFields<Value>& fields, const Value& value,
                   const std::function<void(ObjectRecord&)>& more = {}) {
  ChangeObject(object, [&](TAEHoggetto& o) {
    SetObjectBlocks(o, std::nullopt, value.Html);
    fields.Write(value, o.Record());
    // An empty std::function throws when called, and the default argument is one.
    if (more) more(o.Record());
  });
}

} // namespace

// Content and Html stay unset, since the list covers the record alone. A caller that wants to
// change the blocks has to set them before ApplyFormField.
FormFieldValue ReadFormField(const TAEHoggetto& field) {
  FormFieldValue value;
  formFieldFields().Read(field.Record(), value);
  return value;
}

// Does not go through applyWithHtml because a field has a second block to pass on, its memo lines
// or list items.
void ApplyFormField(TAEHoggetto& field, const FormFieldValue& value) {
  ChangeObject(field, [&](TAEHoggetto& o) {
    SetObjectBlocks(o, value.Content, value.Html);
    formFieldFields().Write(value, o.Record());
  });
}

void ApplyFormButton(TAEHoggetto& button, const FormButtonValue& value) {
  applyWithHtml(button, formButtonFields(), value);
}

FloatingFrameValue ReadFloatingFrame(const TAEHoggetto& frame) {
  FloatingFrameValue value;
  floatingFrameFields().Read(frame.Record(), value);
  return value;
}

void ApplyFloatingFrame(TAEHoggetto& frame, const FloatingFrameValue& value) {
  // FloatingFrameValue has no member for these bytes, so they are set here, within the same change
  // as the listed fields.
  applyWithHtml(frame, floatingFrameFields(), value, [](ObjectRecord& r) {
    // A frame never jumps by itself, and what it leaves unused stays zero.
    r.setU8(rec::Subtype, FloatingSubtype);
    r.setU8(rec::field::FloatAutoJump, 0);
    r.fill(rec::field::FloatUnused, rec::field::FloatUnusedBytes, 0);
  });
}

// Nothing wraps these two steps in a ChangeObject, so a caller that needs the change to be
// undoable must provide for that itself.
void ApplyFormStart(TAEHoggetto& start, const FormStartValue& value) {
  formStartFields().Write(value, start.Record());
  SetObjectBlocks(start, std::nullopt, value.Html);
}
