#pragma once
// Objects made for the document tests the way the document makes them:
// create, kind, document, clear, defaults (and register).

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"

#include <QByteArray>
#include <cstdio>
#include <memory>
#include <string>

namespace fixtures {

inline std::unique_ptr<TAEHoggetto> made(TAEHset& doc, TOggettiHel kind) {
  std::unique_ptr<TAEHoggetto> o(kind == TOggettiHel::testoHtml ? new TAEHtesto : new TAEHoggetto);
  o->SetKind(kind);
  o->SetDocument(&doc);
  o->Clear();
  o->InitDefaults();
  return o;
}

// A new object registered at any slot (the document owns it), named when a name is given.
inline TAEHoggetto* add(TAEHset& doc, TOggettiHel kind, const std::string& name = {}) {
  std::unique_ptr<TAEHoggetto> o = made(doc, kind);
  if (!name.empty()) o->SetName(name);
  return TAEHoggetto::RegisterInSet(std::move(o));
}

// The markup marker of a reference: "<$" + 8 lower-case hex digits + ">".
inline std::string marker(ObjectRef ref) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(ref));
  return std::string("<$") + digits + ">";
}

// A page text of one paragraph of style 0, ended by the 0 byte.
inline void setMarkup(TAEHoggetto* page, const std::string& body) {
  page->SetContent(QByteArray::fromStdString("<Z S0 >" + body) + QByteArray(1, '\0'));
}

} // namespace fixtures
