#include "document/object_slabs.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

struct ObjectSlabs::Slab {
  explicit Slab(std::int64_t held) : holders(held) {}
  // The objects in the slab, and the ObjectSlabs filling it with the holds
  // it took ahead for the objects to come.
  std::atomic<std::int64_t> holders;

  void release(std::int64_t holds = 1) noexcept {
    if (holders.fetch_sub(holds, std::memory_order_acq_rel) == holds) {
      this->~Slab();
      std::free(this);
    }
  }
};

namespace {

// The word before every object: its slab, or none.
using Word = ObjectSlabs::Slab*;
constexpr std::size_t WordBytes = ObjectSlabs::WordBytes;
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

namespace {

// The objects a slab may hold at most (each takes its word at least): the
// holds a slab is made with for them, taken by its objects one by one
// without a change to its count, which would wait for the writes to the
// fresh memory before it.
constexpr std::int64_t HoldsAhead = static_cast<std::int64_t>((ObjectSlabs::SlabBytes - SlabHead) / WordBytes);

} // namespace

ObjectSlabs::~ObjectSlabs() {
  if (slab_) slab_->release(1 + holdsLeft_);
}

void* ObjectSlabs::allocateInNewSlab(std::size_t size) {
  const std::size_t needed = WordBytes + rounded(size);
  if (needed > SlabBytes - SlabHead) return objectslabs::allocate(size);
  void* memory = std::malloc(SlabBytes);
  if (!memory) throw std::bad_alloc();
  if (slab_) slab_->release(1 + holdsLeft_);
  slab_ = new (memory) Slab(1 + HoldsAhead);
  holdsLeft_ = HoldsAhead;
  used_ = SlabHead;
  void* at = reinterpret_cast<char*>(slab_) + used_;
  used_ += needed;
  --holdsLeft_;
  return placeAfterWord(at, slab_);
}
