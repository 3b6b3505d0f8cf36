/*
 * Builds, in one pass over a kind, the list of holders for each wanted reference, then uses those
 * lists to drop a reference without asking every object. The lists keep slot indices, not
 * pointers, so the kind's slots must keep their numbering between the pass and the drop.
 */
#include "document/reference_holders.h"

#include "document/document_access.h"
#include "document/document_object.h"

#include <unordered_set>

RefHolders::RefHolders(const TAEHset& document, int kind, const std::vector<ObjectRef>& refs,
                       const std::function<bool()>& stopped)
    : kind_(kind) {
  // Negative references get no entry, and a repeated one keeps its single entry, so no index is
  // listed twice.
  for (ObjectRef ref : refs) {
    if (ref >= 0) holders_.emplace(ref, std::vector<int>());
  }
  std::unordered_set<ObjectRef> held;
  for (int i = 0; i < aeh::KindCount(document, kind); ++i) {
    if (stopped && stopped()) {
      stopped_ = true;
      return;
    }
    ++slots_;
    const TAEHoggetto* object = aeh::ObjectAt(document, kind, i);
    if (!object || object->IsDeleted()) continue;
    held.clear();
    object->CollectHeldRefs(held);
    // The smaller of the two sets is walked.
    if (held.size() < holders_.size()) {
      for (ObjectRef ref : held) {
        if (auto found = holders_.find(ref); found != holders_.end()) found->second.push_back(i);
      }
    } else {
      for (auto& [ref, objects] : holders_) {
        if (held.count(ref)) objects.push_back(i);
      }
    }
  }
}

const std::vector<int>& RefHolders::Of(ObjectRef ref) const {
  static const std::vector<int> none;
  const auto found = holders_.find(ref);
  return found == holders_.end() ? none : found->second;
}

void DropRefFromHolders(TAEHset& document, const RefHolders& holders, ObjectRef ref) {
  if (ref < 0) return;
  DropRefFromHeader(document, ref);
  for (int i : holders.Of(ref)) {
    TAEHoggetto* object = aeh::ObjectAt(document, holders.Kind(), i);
    // Checked again because an object that was live during the pass may have been deleted since.
    if (object && !object->IsDeleted()) object->DropRef(ref);
  }
}
