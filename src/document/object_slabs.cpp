#include "document/object_slabs.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

struct ObjectSlabs::Slab {
  // The objects in the slab, and the ObjectSlabs filling it.
  std::atomic<std::int64_t> holders{1};

  void release() noexcept {
    if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      this->~Slab();
      std::free(this);
    }
  }
};

namespace {

// The word before every object: its slab, or none.
using Word = ObjectSlabs::Slab*;
constexpr std::size_t WordBytes = sizeof(Word);
// Objects (and their words) lie at multiples of the word's size.
constexpr std::size_t rounded(std::size_t size) { return (size + WordBytes - 1) / WordBytes * WordBytes; }
constexpr std::size_t SlabHead = rounded(sizeof(ObjectSlabs::Slab));

void* placeAfterWord(void* at, Word slab) {
  *static_cast<Word*>(at) = slab;
  return static_cast<char*>(at) + WordBytes;
}

} // namespace

namespace objectslabs {

void* allocate(std::size_t size) {
  void* at = std::malloc(WordBytes + size);
  if (!at) throw std::bad_alloc();
  return placeAfterWord(at, nullptr);
}

void release(void* object) noexcept {
  if (!object) return;
  void* at = static_cast<char*>(object) - WordBytes;
  if (Word slab = *static_cast<Word*>(at)) {
    slab->release();
  } else {
    std::free(at);
  }
}

} // namespace objectslabs

ObjectSlabs::~ObjectSlabs() {
  if (slab_) slab_->release();
}

void* ObjectSlabs::allocate(std::size_t size) {
  const std::size_t needed = WordBytes + rounded(size);
  if (needed > SlabBytes - SlabHead) return objectslabs::allocate(size);
  if (!slab_ || SlabBytes - used_ < needed) {
    void* memory = std::malloc(SlabBytes);
    if (!memory) throw std::bad_alloc();
    if (slab_) slab_->release();
    slab_ = new (memory) Slab;
    used_ = SlabHead;
  }
  void* at = reinterpret_cast<char*>(slab_) + used_;
  used_ += needed;
  slab_->holders.fetch_add(1, std::memory_order_relaxed);
  return placeAfterWord(at, slab_);
}
