#pragma once
// The fields of a record that a value is made of, listed once beside the
// members that hold them: reading and writing loop over that one list, so
// the two never disagree on a field.
//
//   static const RecordValueFields<FloatingFrame> fields = RecordValueFields<FloatingFrame>()
//       .Add(StringField{rec::field::Name, 79}, &FloatingFrame::Name)
//       .Add(FlagField{rec::field::FloatPercent}, &FloatingFrame::Percent);
//   fields.Read(record, value);
//   fields.Write(value, record);
//
// A field takes the member's type as its Get gives it (ByteField, Int16Field:
// int; FlagField: bool; ColorField: std::uint32_t; StringField: std::string).
// A member held in a std::optional is written only when it holds a value:
// the fields that only some sheets of a dialog show.

#include "document/object_record.h"
#include "document/record_fields.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

template <class Value>
class RecordValueFields {
 public:
  template <class Field, class Member>
  RecordValueFields&& Add(Field field, Member Value::*member) && {
    if constexpr (IsOptional<Member>::value) {
      rows_.push_back({[field, member](const ObjectRecord& r, Value& v) { v.*member = field.Get(r); },
                       [field, member](const Value& v, ObjectRecord& r) {
                         if (v.*member) field.Set(r, *(v.*member));
                       }});
    } else {
      rows_.push_back({[field, member](const ObjectRecord& r, Value& v) { v.*member = field.Get(r); },
                       [field, member](const Value& v, ObjectRecord& r) { field.Set(r, v.*member); }});
    }
    return std::move(*this);
  }

  void Read(const ObjectRecord& record, Value& value) const {
    for (const Row& row : rows_) row.read(record, value);
  }
  void Write(const Value& value, ObjectRecord& record) const {
    for (const Row& row : rows_) row.write(value, record);
  }

 private:
  template <class T>
  struct IsOptional : std::false_type {};
  template <class T>
  struct IsOptional<std::optional<T>> : std::true_type {};

  struct Row {
    std::function<void(const ObjectRecord&, Value&)> read;
    std::function<void(const Value&, ObjectRecord&)> write;
  };
  std::vector<Row> rows_;
};
