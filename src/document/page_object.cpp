/*
 * Manages the state a page instance gathers while it is shown or printed, and reads the page key.
 * The state is made by the first call that adds something; readers and clean-up calls leave a page
 * without it as it is. An embedded copy is owned by one list and merely referred to by others:
 * AddEmbeddedCopy enters it in all of them, ClearWaitingCopies drops the references, and TakeCopy
 * hands the ownership out. Local objects follow a similar path through AddLocalObject and
 * TakeLocalObject.
 */
#include "document/page_object.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/picture.h"
#include "foundation/little_endian.h"

#include <cstring>

TAEHtesto::TAEHtesto() { kind_ = TOggettiHel::testoHtml; }

TAEHtesto::~TAEHtesto() {
  // The box goes before the copies its paragraphs show.
  FreeView();
  FreePrintable();
  FreeHeaderFooter();
  if (instanceState_) {
    // These two lists only borrow their objects, so clearing them frees nothing; it drops the
    // pointers before the owning lists go.
    instanceState_->embeddedCopies.clear();
    instanceState_->printObjects.clear();
  }
  // The local objects and copies still held go with the instance's state.
}

void TAEHtesto::FreeHeaderFooter() {
  if (!instanceState_) return;
  InstanceState& state = *instanceState_;
  // Markers waiting in the texts of the instances that go can no longer be
  // rewritten.
  for (MarkerPosition& at : state.markerPositions) {
    // Must run before the resets below, while the addresses can still be compared. The entry
    // stays, with a null Text, because its index pairs it with the entry in embeddedCopies.
    if (at.Text && (at.Text == state.headerPage.get() || at.Text == state.footerPage.get())) at.Text = nullptr;
  }
  state.headerPage.reset();
  state.footerPage.reset();
}

void TAEHtesto::SetHeaderPage(std::unique_ptr<TAEHtesto> page) {
  // Passing null to a page without state has nothing to release, so no state is made for it.
  if (page || instanceState_) instanceState().headerPage = std::move(page);
}

void TAEHtesto::SetFooterPage(std::unique_ptr<TAEHtesto> page) {
  if (page || instanceState_) instanceState().footerPage = std::move(page);
}

namespace {
// What the lists of a page without instance state read as.
template <class T>
const std::vector<T>& noEntries() {
  // One shared empty list per element type, static so that the accessors can return a reference to
  // it.
  static const std::vector<T> none;
  return none;
}
} // namespace

const std::vector<TAEHoggetto*>& TAEHtesto::PrintObjects() const {
  return instanceState_ ? instanceState_->printObjects : noEntries<TAEHoggetto*>();
}

const std::vector<std::unique_ptr<TAEHoggetto>>& TAEHtesto::LocalObjects() const {
  return instanceState_ ? instanceState_->localObjects : noEntries<std::unique_ptr<TAEHoggetto>>();
}

const std::vector<TAEHoggetto*>& TAEHtesto::EmbeddedCopies() const {
  return instanceState_ ? instanceState_->embeddedCopies : noEntries<TAEHoggetto*>();
}

const std::vector<TAEHtesto::MarkerPosition>& TAEHtesto::MarkerPositions() const {
  return instanceState_ ? instanceState_->markerPositions : noEntries<MarkerPosition>();
}

// Negative references, kinds that are neither document-resolved nor local, and local indexes past
// the end give nullptr. So does a local entry already emptied by TakeLocalObject.
TAEHoggetto* TAEHtesto::ObjectByRef(ObjectRef ref) const {
  if (ref < 0) return nullptr;
  if (KindHas(RefKind(ref), KindFlag::ResolvedThroughInstance)) return document_ ? aeh::ObjectByRef(*document_, ref) : nullptr;
  if (RefKind(ref) == LocalKindByte) {
    const auto i = static_cast<std::size_t>(RefIndex(ref));
    const auto& locals = LocalObjects();
    return i < locals.size() ? locals[i].get() : nullptr;
  }
  return nullptr;
}

ObjectRef TAEHtesto::AddLocalObject(std::unique_ptr<TAEHoggetto> object) {
  if (!object) return NoRef;
  if (!KindHas(object->KindByte(), KindFlag::PageLocal)) return NoRef;
  auto& locals = instanceState().localObjects;
  // The index is the size before the append: with two entries present the new object gets index 2
  // and lands there.
  const ObjectRef ref = MakeRef(LocalKindByte, static_cast<int>(locals.size()));
  object->localRef_ = ref;
  object->shown().pageInstance = this;
  locals.push_back(std::move(object));
  return ref;
}

std::unique_ptr<TAEHoggetto> TAEHtesto::TakeLocalObject(std::size_t place) {
  if (!instanceState_ || place >= instanceState_->localObjects.size()) return nullptr;
  // The entry is emptied, not erased. Erasing it would shift the later objects and make their
  // local references point at the wrong ones.
  return std::move(instanceState_->localObjects[place]);
}

void TAEHtesto::ClearLocalObjects() {
  if (instanceState_) instanceState_->localObjects.clear();
}

TAEHtesto::InstanceState& TAEHtesto::instanceState() {
  if (!instanceState_) instanceState_ = std::make_unique<InstanceState>();
  return *instanceState_;
}

TAEHoggetto* TAEHtesto::AdoptCopy(std::unique_ptr<TAEHoggetto> copy) {
  if (!copy) return nullptr;
  TAEHoggetto* held = copy.get();
  InstanceState& state = instanceState();
  // The place is recorded before the append, so it equals the index the copy is about to get.
  state.copyPlace.emplace(held, state.copies.size());
  state.copies.push_back(std::move(copy));
  return held;
}

std::size_t TAEHtesto::AddEmbeddedCopy(std::unique_ptr<TAEHoggetto> copy, TAEHtesto& Text, qsizetype Position) {
  TAEHoggetto* held = AdoptCopy(std::move(copy));
  InstanceState& state = instanceState();
  // This list and markerPositions grow together; entry i of one belongs to entry i of the other,
  // so neither may be changed alone.
  state.embeddedCopies.push_back(held);
  state.markerPositions.push_back({&Text, Position});
  return state.embeddedCopies.size() - 1;
}

void TAEHtesto::ClearWaitingCopies() {
  if (!instanceState_) return;
  // The copies themselves stay owned in state.copies and can still be taken or have their views
  // freed.
  instanceState_->embeddedCopies.clear();
  instanceState_->markerPositions.clear();
}

std::unique_ptr<TAEHoggetto> TAEHtesto::TakeCopy(const TAEHoggetto* copy) {
  if (!instanceState_) return nullptr;
  InstanceState& state = *instanceState_;
  const auto place = state.copyPlace.find(copy);
  if (place == state.copyPlace.end()) return nullptr;
  // Leaves a null entry behind, so the places stored in copyPlace for the other copies stay right.
  // Erasing the key makes a second request for the same copy return nullptr.
  std::unique_ptr<TAEHoggetto> taken = std::move(state.copies[place->second]);
  state.copyPlace.erase(place);
  return taken;
}

void TAEHtesto::FreeCopyViews() {
  if (!instanceState_) return;
  for (const auto& copy : instanceState_->copies) {
    if (copy) copy->FreeView();
  }
}

std::string TAEHtesto::GetPageKey() const {
  if (pageKeyRead_) return pageKey_ ? *pageKey_ : std::string();
  // Set before any check, so a missing or malformed block is examined once and later calls return
  // an empty string straight away.
  pageKeyRead_ = true;
  const QByteArray* block = AttrBlock();
  if (!block) return {};
  ByteReader reader(*block);
  std::int32_t lead = 0;
  std::int32_t count = 0;
  if (!reader.i32(lead) || !reader.i32(count)) return {};
  // The key must lie inside the leading part, and the leading part inside the block.
  if (lead < 4 || count <= 0 || std::int64_t{lead} > block->size() - 4 || count > lead - 4) return {};
  // The key follows two 4-byte numbers, hence offset 8. lead counts the bytes after itself,
  // including count: with count 6, lead must be at least 10 and the block at least 14 bytes long.
  pageKey_ = std::make_unique<const std::string>(block->constData() + 8, static_cast<std::size_t>(count));
  return *pageKey_;
}
