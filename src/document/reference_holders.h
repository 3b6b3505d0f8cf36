#pragma once
// Which live objects of a kind may refer to each of a list of objects, found
// in one pass over them. Asking every object about every reference
// (TAEHoggetto::UsesRef, TAEHoggetto::DropRef) costs the number of objects
// times the number of references, each time reading the object's markup:
// deleting a thousand pages of a large hypertext that way took minutes. An
// object outside a reference's holders neither uses it nor changes when it is
// dropped, so asking only the holders, in the same order, gives the same
// answers and the same changes.
//
// The holders are found once, before anything is dropped: dropping only ever
// takes references away, so an object that did not hold a reference before
// does not hold it afterwards either.

#include "document/object_kinds.h"

#include <functional>
#include <unordered_map>
#include <vector>

class TAEHoggetto;
class TAEHset;

class RefHolders {
 public:
  // stopped (may be empty) is asked before each object and ends the pass;
  // Stopped() then tells so.
  RefHolders(const TAEHset& document, int kind, const std::vector<ObjectRef>& refs,
             const std::function<bool()>& stopped = {});

  // The indices of the live objects of the kind that may hold the reference,
  // in index order.
  const std::vector<int>& Of(ObjectRef ref) const;
  int Kind() const { return kind_; }
  // The slots of the kind the pass went through.
  int SlotCount() const { return slots_; }
  bool Stopped() const { return stopped_; }

 private:
  int kind_;
  int slots_ = 0;
  bool stopped_ = false;
  std::unordered_map<ObjectRef, std::vector<int>> holders_;
};

// What TAEHoggetto::DropRef does to the hypertext's header (default header
// and footer, main and start page, background picture), whichever object is
// asked.
void DropRefFromHeader(TAEHset& document, ObjectRef ref);

// Drops the reference from the header and from those of its holders that are
// still live, in index order: what asking every live object of the kind would
// do.
void DropRefFromHolders(TAEHset& document, const RefHolders& holders, ObjectRef ref);
