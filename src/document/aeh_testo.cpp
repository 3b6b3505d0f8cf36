#include "document/aeh_testo.h"

#include "document/aeh_set.h"
#include "foundation/little_endian.h"

#include <cstring>

TAEHtesto::TAEHtesto() { kind_ = TOggettiHel::testoHtml; }

TAEHtesto::~TAEHtesto() {
  // The box is a widget of the page view, which frees it; it only has to stop
  // talking to this instance.
  if (box_) box_->DetachInstance();
  box_ = nullptr;
  view_ = nullptr;
  printable_ = nullptr;
  printBox_.reset();
  FreeHeaderFooter();
  for (TAEHoggetto* local : LocalObjects) {
    if (!local) continue;
    if (!local->Registered()) {
      delete local;
    } else if (KindHas(local->KindByte(), KindFlag::PageOwned)) {
      local->Clear();
    }
  }
  // Copies that never got a view are still ours, and so are the print copies.
  for (TAEHoggetto* copy : EmbeddedCopies) {
    if (copy && !copy->Registered()) delete copy;
  }
  for (TAEHoggetto* copy : PrintObjects) {
    if (copy && !copy->Registered()) delete copy;
  }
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
  if (KindHas(RefKind(ref), KindFlag::ResolvedThroughInstance)) return document_ ? document_->ObjectByRef(ref) : nullptr;
  if (RefKind(ref) == LocalKindByte) {
    const auto i = static_cast<std::size_t>(RefIndex(ref));
    return i < LocalObjects.size() ? LocalObjects[i] : nullptr;
  }
  return nullptr;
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
