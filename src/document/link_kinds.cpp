/*
 * Reads and writes a link's subtype and target mode by plain casts, so a value outside the
 * enumerators is neither rejected nor replaced here.
 */
#include "document/link_kinds.h"

#include "document/document_object.h"
#include "document/record_layout.h"

SpecialLinkSubtype SpecialSubtype(const TAEHoggetto& link) { return static_cast<SpecialLinkSubtype>(link.Subtype()); }

void SetSpecialSubtype(TAEHoggetto& link, SpecialLinkSubtype subtype) { link.SetSubtype(static_cast<int>(subtype)); }

bool IsSpecialLink(const TAEHoggetto* object) { return object && object->Kind() == TOggettiHel::speclink; }

bool IsSpecialLink(const TAEHoggetto* object, SpecialLinkSubtype subtype) {
  // The null and kind test must come first, since the subtype is read through the dereferenced
  // pointer.
  return IsSpecialLink(object) && SpecialSubtype(*object) == subtype;
}

TargetMode LinkTargetMode(const TAEHoggetto& link) {
  return static_cast<TargetMode>(link.Record().u8(rec::speclink::Mode));
}

void SetLinkTargetMode(TAEHoggetto& link, TargetMode mode) {
  link.Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
}
