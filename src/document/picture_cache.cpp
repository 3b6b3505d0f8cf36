// The document's picture cache: decoded pictures are the expensive resource, so
// at most MaxCacheImg of them stay decoded, together within MaxCacheBytes,
// oldest evicted first.

#include "document/document_container.h"
#include "document/picture.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_state.h"

#include <algorithm>

namespace {
bool isPictureKind(const TAEHoggetto* o) { return o && KindHas(o->KindByte(), KindFlag::ShowsPicture); }
} // namespace

// A view belongs to one cache at a time: it leaves another document's cache before joining this
// one, and registering it twice leaves a single entry. The list and the view's cache_ must agree,
// since each side uses its half to undo the link.
void TAEHset::RegisterImageView(DocumentImageView* view) {
  if (!view) return;
  if (view->cache_ && view->cache_ != this) view->cache_->UnregisterImageView(view);
  if (std::find(imageViews_.begin(), imageViews_.end(), view) == imageViews_.end()) imageViews_.push_back(view);
  view->cache_ = this;
}

// A view that isn't listed changes nothing, and cache_ is reset only while it points here, so a
// view that has moved to another cache keeps that link.
void TAEHset::UnregisterImageView(DocumentImageView* view) {
  imageViews_.erase(std::remove(imageViews_.begin(), imageViews_.end(), view), imageViews_.end());
  if (view && view->cache_ == this) view->cache_ = nullptr;
}

void TAEHset::dropImageViews() {
  for (DocumentImageView* view : imageViews_) view->cache_ = nullptr;
  imageViews_.clear();
}

// cachedObjects_, cachedPictures_ and cachedSizes_ run in parallel, entry i of each describing one
// picture. The cache keeps ownership, so the pointer holds only until that entry is evicted.
TAEHpicture* TAEHset::CachedPicture(const TAEHoggetto* object) const {
  if (!isPictureKind(object)) return nullptr;
  for (std::size_t i = 0; i < cachedObjects_.size(); ++i) {
    if (cachedObjects_[i] == object) return cachedPictures_[i].get();
  }
  return nullptr;
}

// Takes ownership in every case: for an object already cached the earlier picture stays and the
// one passed in is destroyed on return.
void TAEHset::CachePicture(TAEHoggetto* object, std::unique_ptr<TAEHpicture> picture) {
  if (!object || object->Kind() != TOggettiHel::immagine) {
    MsgError(QStringLiteral("What happens? Image cache bug?"));
    return;
  }
  if (std::find(cachedObjects_.begin(), cachedObjects_.end(), object) != cachedObjects_.end()) return;
  // The size is measured once and stored, so that eviction subtracts exactly what was added here
  // even if the picture has changed since.
  const std::int64_t bytes = picture ? picture->DecodedBytes() : 0;
  cachedObjects_.push_back(object);
  cachedPictures_.push_back(std::move(picture));
  cachedSizes_.push_back(bytes);
  cachedBytes_ += bytes;
  const auto count = static_cast<int>(cachedObjects_.size());
  // New entries go to the end, so position 0 is the oldest. With three entries and 18 percent free
  // resources one is evicted and two remain.
  if (count > MaxCacheImg || (count > 2 && FreeResourcesPercent() < 19)) evictCacheEntry(0);
  // The newest picture stays: no picture larger than the cache is decoded.
  while (cachedBytes_ > MaxCacheBytes && cachedObjects_.size() > 1) evictCacheEntry(0);
}

std::int64_t TAEHset::PictureByteLimit() const {
  return std::min(DecodeLimits{}.maxImageBytes, std::min(MaxCacheBytes, MaxPageImageBytes));
}

void TAEHset::evictCacheEntry(std::size_t position) {
  if (position >= cachedObjects_.size()) return;
  const TAEHpicture* picture = cachedPictures_[position].get();
  // A copy is walked because UnregisterImageView erases from imageViews_ during the loop.
  const std::vector<DocumentImageView*> views = imageViews_;
  for (DocumentImageView* view : views) {
    if (view->ShownPicture() != picture) continue;
    // The view must stop and let go while the picture still exists, since it holds no ownership of
    // it.
    view->StopAnimation();
    view->ForgetPicture();
    UnregisterImageView(view);
  }
  // The picture is held here until the three vectors and the byte total agree again, and only then
  // cleared and destroyed.
  std::unique_ptr<TAEHpicture> gone = std::move(cachedPictures_[position]);
  cachedBytes_ -= cachedSizes_[position];
  cachedObjects_.erase(cachedObjects_.begin() + static_cast<std::ptrdiff_t>(position));
  cachedPictures_.erase(cachedPictures_.begin() + static_cast<std::ptrdiff_t>(position));
  cachedSizes_.erase(cachedSizes_.begin() + static_cast<std::ptrdiff_t>(position));
  if (gone) gone->clear();
}

void TAEHset::UncacheObject(const TAEHoggetto* object) {
  if (!isPictureKind(object)) return;
  for (std::size_t i = 0; i < cachedObjects_.size(); ++i) {
    if (cachedObjects_[i] == object) {
      evictCacheEntry(i);
      return;
    }
  }
}

// The argument is only compared by address; isGif is asked of the cache's own entry, so a pointer
// to a picture already evicted yields false without being read.
bool TAEHset::IsCachedGif(const TAEHpicture* picture) const {
  if (!picture) return false;
  for (const auto& p : cachedPictures_) {
    if (p.get() == picture) return p->isGif();
  }
  return false;
}

void TAEHset::ClearImageCache() {
  // A call that arrives while the cache is being emptied returns at once instead of changing the
  // vectors under the outer one.
  if (cacheGuard_) return;
  cacheGuard_ = true;
  if (!MainWindowClosing) {
    const std::vector<DocumentImageView*> views = imageViews_;
    for (DocumentImageView* view : views) {
      const void* shown = view->ShownPicture();
      // Views that show something outside the cache keep their picture; dropImageViews below
      // merely unlinks them.
      const bool cached = std::any_of(cachedPictures_.begin(), cachedPictures_.end(),
                                      [&](const auto& p) { return p.get() == shown; });
      if (!cached) continue;
      view->StopAnimation();
      view->ForgetPicture();
    }
    dropImageViews();
  }
  // Emptying from the back shifts no entries, and each leaves all three vectors before its picture
  // is cleared.
  while (!cachedObjects_.empty()) {
    std::unique_ptr<TAEHpicture> gone = std::move(cachedPictures_.back());
    cachedPictures_.pop_back();
    cachedObjects_.pop_back();
    cachedSizes_.pop_back();
    if (gone) gone->clear();
  }
  cachedBytes_ = 0;
  cacheGuard_ = false;
}

void TAEHoggetto::UncachePicture() {
  if (!document_) return;
  if (kind_ == TOggettiHel::immagine) {
    document_->UncacheObject(this);
  } else if (kind_ == TOggettiHel::immagineNew) {
    // A placed picture has no cache entry of its own: its record names the picture and the
    // rollover picture by index, negative for none, and those objects are uncached.
    for (int offset : {rec::instance::Picture, rec::instance::Rollover}) {
      const std::int32_t index = record_.i32(offset);
      if (index < 0) continue;
      if (TAEHoggetto* picture = document_->ObjectAt(KindOrdinal(TOggettiHel::immagine), index))
        document_->UncacheObject(picture);
    }
  }
}
