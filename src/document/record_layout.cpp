/*
 * Maps an object kind to the record offsets that describe its content block and its attribute
 * block, as a pure lookup that reads no record.
 */
#include "document/record_layout.h"

namespace rec {

BlockLocation BlockLocationOf(int kind) {
  switch (static_cast<TOggettiHel>(kind)) {
    case TOggettiHel::testoHtml: return {0, page::ContentSize, false, page::AttrPos, page::AttrSize};
    case TOggettiHel::zipLink:
    case TOggettiHel::genLink: return {0, file::DataSize, false, -1, -1};
    case TOggettiHel::immagine:
    case TOggettiHel::mappaClic: return {0, picture::DataSize, false, -1, -1};
    // The table alone passes true: its content size is an int16 at 85, and a four-byte read there
    // would run into the separate bytes at 88.
    case TOggettiHel::tabellaHtml: return {0, table::ContentSize, true, table::AttrPos, table::AttrSize};
    case TOggettiHel::mappaFrame: return {0, framemap::ContentSize, false, -1, -1};
    case TOggettiHel::speclink: return {0, speclink::ContentSize, false, speclink::AttrPos, speclink::AttrSize};
    case TOggettiHel::shortObj: return {0, shortobj::ContentSize, false, shortobj::AttrPos, shortobj::AttrSize};
    case TOggettiHel::custom: return {0, custom::ContentSize, false, custom::AttrPos, custom::AttrSize};
    case TOggettiHel::dbloc: return {0, dbloc::ContentSize, false, dbloc::AttrPos, dbloc::AttrSize};
    // This record begins with the picture reference at 0, so no content block is placed there and
    // -1 fills both content values.
    case TOggettiHel::immagineNew: return {-1, -1, false, instance::AttrPos, instance::AttrSize};
    case TOggettiHel::inputStat: return {0, field::ContentSize, false, field::StatAttrPos, field::StatAttrSize};
    // Shares the content size at 13 with inputStat, but its attributes are at 452 and 456 instead
    // of 184 and 188.
    case TOggettiHel::inputDin: return {0, field::ContentSize, false, field::DinAttrPos, field::DinAttrSize};
    case TOggettiHel::bottoneCGI: return {-1, -1, false, field::ButtonAttrPos, field::ButtonAttrSize};
    case TOggettiHel::inizioForm: return {-1, -1, false, field::FormAttrPos, field::FormAttrSize};
    case TOggettiHel::multiMedia: return {0, media::ContentSize, false, media::AttrPos, media::AttrSize};
    default: return {};
  }
}

} // namespace rec
