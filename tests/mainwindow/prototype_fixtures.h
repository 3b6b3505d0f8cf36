#pragma once
// A prototype library on disk for the tests of the custom components' menu:
// "Menu rapido" and "Galleria" marked for quick access, "Normale" not, and
// "Cancellato" marked but deleted.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "document/record_layout.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Writes the library to path; the references of the two quick prototypes, in
// their order. A failed save fails the running test.
inline std::vector<ObjectRef> WriteQuickPrototypeLibrary(const QString& path) {
  const aeh::DocumentHandle handle = aeh::MakeDocument();
  TAEHset& doc = *handle;
  const auto prototype = [&doc](const char* name, bool quick, bool deleted) {
    std::unique_ptr<TAEHoggetto> o(new TAEHoggetto);
    o->SetKind(TOggettiHel::custom);
    o->SetDocument(&doc);
    o->Clear();
    o->InitDefaults();
    o->SetName(name);
    o->Record().setU8(rec::custom::QuickAccess, quick ? 1 : 0);
    TAEHoggetto* made = TAEHoggetto::RegisterInSet(std::move(o));
    if (deleted) made->SetSubtype(0);
    return made->GetRef();
  };
  std::vector<ObjectRef> quick;
  quick.push_back(prototype("Menu rapido", true, false));
  prototype("Normale", false, false);
  prototype("Cancellato", true, true);
  quick.push_back(prototype("Galleria", true, false));
  EXPECT_TRUE(aeh::SaveToFile(doc, path, 2, 1));
  return quick;
}
