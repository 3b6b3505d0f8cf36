#pragma once
// The reference fields of one object, read from the table of its kind
// (object_kinds.h): every pass over references (uses, dropping, linked
// targets, page-instance copies, Auto-import links, the links an object takes
// with it, what text fragments and picture clips carry and translate) loops
// over these instead of naming kinds and offsets.

#include "document/document_object.h"
#include "document/object_kinds.h"

// Whether the field's condition holds for the object (its subtype; a
// free-placed picture instance).
inline bool RefFieldApplies(const RefField& field, const TAEHoggetto& object) {
  switch (field.when) {
    case RefWhen::Always: return true;
    case RefWhen::Subtype: return object.Subtype() == field.subtype;
    case RefWhen::NotSubtype: return object.Subtype() != field.subtype;
    case RefWhen::Floating: return object.IsFloatingImage();
  }
  return false;
}

// Whether the entry of the field at `offset` is marked as naming nothing.
inline bool RefEntryMarkedEmpty(const RefField& field, const ObjectRecord& record, int offset) {
  return field.noLinkMarkAt >= 0 && record.i32(offset + field.noLinkMarkAt) == NoLinkMark;
}

// Calls visit(field, offset) for every record field that one of the passes
// reads in the object (each entry of a repeated field on its own), in table
// order. Blocks are not visited.
template <typename Visit>
void ForEachRefField(const TAEHoggetto& object, std::uint16_t passes, Visit&& visit) {
  for (const RefField& field : KindInfoOf(object.KindByte()).refs) {
    if (!(field.passes & passes) || IsBlockRef(field.holds) || !RefFieldApplies(field, object)) continue;
    for (int i = 0; i < field.count; ++i) {
      const int offset = field.offset + i * field.stride;
      if (!RefEntryMarkedEmpty(field, object.Record(), offset)) visit(field, offset);
    }
  }
}

// The record offsets of the link fields the pass reads in the object.
std::vector<int> RefFieldOffsets(const TAEHoggetto& object, RefPass pass);
