#pragma once
// The page object (kind 0). The document keeps every page as a TAEHtesto; a page
// that is shown, printed or exported makes a page instance, a second TAEHtesto
// with a private copy of the text and of the objects embedded in it.

#include "document/aeh_oggetto.h"

#include <memory>
#include <string>
#include <vector>

class TAEHtesto : public TAEHoggetto {
 public:
  TAEHtesto();
  ~TAEHtesto() override;

  std::unique_ptr<TAEHtesto> HeaderPage;
  std::unique_ptr<TAEHtesto> FooterPage;
  std::vector<TAEHoggetto*> PrintObjects;
  // Page-local objects: the position is the local index. Unregistered entries
  // belong to the instance; committed entries become nullptr.
  std::vector<TAEHoggetto*> LocalObjects;
  std::vector<TAEHoggetto*> EmbeddedCopies;
  std::vector<int> MarkerPositions;

  // Resolution inside a page instance: document objects of kinds 0..7 and the
  // page-local objects (kind byte 0x6F); nothing else.
  TAEHoggetto* ObjectByRef(ObjectRef ref) const;

  // The key a page may carry at the head of its attribute block; read once.
  std::string GetPageKey() const;
  void FreeHeaderFooter();

 private:
  mutable std::string pageKey_;
  mutable bool pageKeyRead_ = false;
};
