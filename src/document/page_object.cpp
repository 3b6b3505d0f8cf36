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
  EmbeddedCopies.clear();
  PrintObjects.clear();
  // The local objects and copies still held go with their lists.
}

void TAEHtesto::FreeHeaderFooter() {
  // Markers waiting in the texts of the instances that go can no longer be
  // rewritten.
  for (MarkerPosition& at : MarkerPositions) {
    if (at.Text && (at.Text == HeaderPage.get() || at.Text == FooterPage.get())) at.Text = nullptr;
  }
  HeaderPage.reset();
  FooterPage.reset();
}

TAEHoggetto* TAEHtesto::ObjectByRef(ObjectRef ref) const {
  if (ref < 0) return nullptr;
  if (KindHas(RefKind(ref), KindFlag::ResolvedThroughInstance)) return document_ ? aeh::ObjectByRef(*document_, ref) : nullptr;
  if (RefKind(ref) == LocalKindByte) {
    const auto i = static_cast<std::size_t>(RefIndex(ref));
    return i < LocalObjects.size() ? LocalObjects[i].get() : nullptr;
  }
  return nullptr;
}

ObjectRef TAEHtesto::AddLocalObject(std::unique_ptr<TAEHoggetto> object) {
  if (!object) return NoRef;
  if (!KindHas(object->KindByte(), KindFlag::PageLocal)) return NoRef;
  const ObjectRef ref = MakeRef(LocalKindByte, static_cast<int>(LocalObjects.size()));
  object->localRef_ = ref;
  object->shown().pageInstance = this;
  LocalObjects.push_back(std::move(object));
  return ref;
}

TAEHtesto::InstanceState& TAEHtesto::instanceState() {
  if (!instanceState_) instanceState_ = std::make_unique<InstanceState>();
  return *instanceState_;
}

TAEHoggetto* TAEHtesto::AdoptCopy(std::unique_ptr<TAEHoggetto> copy) {
  if (!copy) return nullptr;
  TAEHoggetto* held = copy.get();
  InstanceState& state = instanceState();
  state.copyPlace.emplace(held, state.copies.size());
  state.copies.push_back(std::move(copy));
  return held;
}

std::unique_ptr<TAEHoggetto> TAEHtesto::TakeCopy(const TAEHoggetto* copy) {
  if (!instanceState_) return nullptr;
  InstanceState& state = *instanceState_;
  const auto place = state.copyPlace.find(copy);
  if (place == state.copyPlace.end()) return nullptr;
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
  if (pageKeyRead_) return pageKey_;
  pageKeyRead_ = true;
  const QByteArray* block = AttrBlock();
  if (!block) return pageKey_;
  ByteReader reader(*block);
  std::int32_t lead = 0;
  std::int32_t count = 0;
  if (!reader.i32(lead) || !reader.i32(count)) return pageKey_;
  // The key must lie inside the leading part, and the leading part inside the block.
  if (lead < 4 || count <= 0 || std::int64_t{lead} > block->size() - 4 || count > lead - 4) return pageKey_;
  pageKey_.assign(block->constData() + 8, static_cast<std::size_t>(count));
  return pageKey_;
}
