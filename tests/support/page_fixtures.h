#pragma once
// Pages made by hand for the tests of the text engine and its widgets:
// markup bytes, the marker of a reference, and a registered page holding a
// text. Header only: only tests that link the document use it.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "document/page_object.h"
#include "document/record_layout.h"

#include <QByteArray>
#include <cstdio>
#include <memory>
#include <string>

namespace pagefixtures {

inline QByteArray bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// The markup marker of a reference: "<$" + 8 lower-case hex digits + ">".
inline std::string marker(ObjectRef ref) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(ref));
  return std::string("<$") + digits + ">";
}

// Style 0 at 10 points, no margins, no indents, left-aligned, no numbering,
// plain links; in the given face when one is named.
inline void plainStyleZero(TAEHset& doc, const char* face = nullptr) {
  TAEHoggetto* style = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::stileParagrafo), 0);
  auto& r = style->Record();
  if (face) r.setStr(rec::style::FontName, rec::style::FontNameCapacity, face);
  r.setI16(rec::style::FontSize, 10);
  for (int field : {rec::style::LeftMargin, rec::style::RightMargin, rec::style::TopMargin, rec::style::BottomMargin,
                    rec::style::LineHeight, rec::style::FirstIndent})
    r.setI16(field, 0);
  r.setU8(rec::style::Alignment, 0);
  r.setU8(rec::style::Numbering, 0);
  r.setU8(rec::style::StyleBits, 0);
  r.setU8(rec::style::ScriptPosition, 0);
  r.setI16(rec::style::LinkSize, -1);
  r.setU8(rec::style::LinkStyle, 0);
}

// A registered page of the document holding the text (a 0 byte is added).
inline TAEHoggetto* addPage(TAEHset& doc, const std::string& text) {
  std::unique_ptr<TAEHoggetto> page(new TAEHtesto);
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&doc);
  page->Clear();
  page->InitDefaults();
  page->SetContent(bytes(text) + QByteArray(1, '\0'));
  page->Record().setI32(rec::page::HeaderPage, -1);
  page->Record().setI32(rec::page::FooterPage, -1);
  return TAEHoggetto::RegisterInSet(std::move(page));
}

// A registered object of the kind with its default values, of that subtype
// (-1: the kind's own) and name (none: the record's own).
inline TAEHoggetto* addObject(TAEHset& doc, TOggettiHel kind, int subtype = -1, const std::string& name = {}) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(kind);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  if (subtype >= 0) object->SetSubtype(subtype);
  if (!name.empty()) object->SetName(name);
  return TAEHoggetto::RegisterInSet(std::move(object));
}

// A registered form object (a field, a button, a form start) of that subtype
// and name, its record zeroed past the subtype.
inline TAEHoggetto* addFormObject(TAEHset& doc, TOggettiHel kind, int subtype, const std::string& name) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(kind);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  object->Record().fill(rec::Subtype + 1, RecordSizeOfKind(object->KindByte()) - rec::Subtype - 1, 0);
  object->SetSubtype(subtype);
  object->Record().setStr(rec::field::Name, 79, name);
  return TAEHoggetto::RegisterInSet(std::move(object));
}

// The text of markup without its tags.
inline std::string withoutTags(const std::string& markup) {
  std::string out;
  bool inTag = false;
  for (const char c : markup) {
    if (c == '<') inTag = true;
    if (!inTag) out += c;
    if (c == '>') inTag = false;
  }
  return out;
}

} // namespace pagefixtures
