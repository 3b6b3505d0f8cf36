/*
 * Copies a document into a separate one that reference scans can read, and answers two questions
 * about page links on whichever document it is given. The copy takes the header and every slot,
 * but loads content blocks only for the kinds whose references are read from them. Both queries
 * first check that the reference names a live page, and yield nothing otherwise.
 */
#include "document/reference_snapshot.h"

#include "document/document_container.h"
#include "document/document_object.h"
#include "document/page_object.h"

#include <algorithm>
#include <utility>

namespace {

// Whether the scans read the content block of an object of the kind (a page's
// markup, a table's pictures, a prototype's files and definitions, an item's
// properties).
bool scansReadContent(int kind) {
  // Decided from the kind's reference table, so a new block reference marked for either pass makes
  // the snapshot copy that content too.
  const auto& refs = KindInfoOf(kind).refs;
  return std::any_of(refs.begin(), refs.end(), [](const RefField& field) {
    return (field.passes & (PassUses | PassCollect)) && IsBlockRef(field.holds);
  });
}

std::unique_ptr<TAEHoggetto> copyForScans(const TAEHoggetto* source, int kind, TAEHset& copy) {
  std::unique_ptr<TAEHoggetto> made(kind == PageKind ? new TAEHtesto : new TAEHoggetto);
  made->SetKind(static_cast<TOggettiHel>(kind));
  made->SetDocument(&copy);
  // An empty slot still gets a cleared object, which keeps the indices after it the same as in the
  // source.
  if (!source) {
    made->Clear();
    return made;
  }
  made->Record() = source->Record();
  // A deleted object needs only its record, which is copied before this test; its blocks are left
  // out.
  if (source->IsDeleted()) return made;
  if (const QByteArray* attributes = source->AttrBlock()) made->SetAttrBlock(*attributes);
  if (scansReadContent(kind) && source->HasContent()) made->SetContent(source->ContentBytes());
  return made;
}

const TAEHoggetto* livePage(const TAEHset& document, ObjectRef ref) {
  if (ref < 0 || RefKind(ref) != PageKind) return nullptr;
  const TAEHoggetto* page = document.ObjectByRef(ref);
  return page && !page->IsDeleted() ? page : nullptr;
}

} // namespace

aeh::DocumentHandle TakeReferenceSnapshot(const TAEHset& document) {
  aeh::DocumentHandle copy = aeh::MakeDocument();
  // The copy starts empty: every slot is filled from the document, in order.
  copy->Clear();
  copy->Header() = document.Header();
  for (int kind = 0; kind < KindCountAll; ++kind) {
    for (int i = 0; i < document.KindCount(kind); ++i)
      copy->AllocSlot(kind, i, copyForScans(document.ObjectAt(kind, i), kind, *copy));
  }
  return copy;
}

void FindPagesReferringTo(const TAEHset& document, ObjectRef page, std::size_t batchSize,
                          const std::function<bool()>& stopped,
                          const std::function<void(std::vector<ObjectRef>&& batch)>& deliver) {
  std::vector<ObjectRef> found;
  if (livePage(document, page)) {
    for (int i = 0; i < document.KindCount(PageKind); ++i) {
      if (stopped && stopped()) break;
      const TAEHoggetto* candidate = document.ObjectAt(PageKind, i);
      if (!candidate || candidate->IsDeleted() || candidate->UsesRef(page) == 0) continue;
      found.push_back(candidate->GetRef());
      // The exchange leaves an empty list to go on with. With a batch size of 2, five pages arrive
      // as 2, 2 and 1; a size of 0 delivers them all at the end.
      if (batchSize > 0 && found.size() >= batchSize) deliver(std::exchange(found, {}));
    }
  }
  // Also reached after a stop, so pages found before it are still delivered.
  if (!found.empty()) deliver(std::move(found));
}

std::vector<ObjectRef> PageLinkTargets(const TAEHset& document, ObjectRef page) {
  std::vector<ObjectRef> targets;
  if (const TAEHoggetto* object = livePage(document, page)) object->CollectLinkedRefs(targets);
  return targets;
}
