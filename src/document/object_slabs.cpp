#include "document/object_slabs.h"

#include "document/large_pages.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>

struct ObjectSlabs::Slab {
  Slab(std::int64_t held, std::size_t mappedBytes) : holders(held), mapped(mappedBytes) {}
  // The objects in the slab, and the ObjectSlabs filling it with the holds
  // it took ahead for the objects to come.
  std::atomic<std::int64_t> holders;
  // The bytes of a large slab (mapped on its own), 0 for one of the heap.
  const std::size_t mapped;

  void release(std::int64_t holds = 1) noexcept {
    if (holders.fetch_sub(holds, std::memory_order_acq_rel) == holds) {
      const std::size_t bytes = mapped;
      this->~Slab();
      if (bytes > 0) {
        largepages::unmap(this, bytes);
      } else {
        std::free(this);
      }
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

bool heapHolds(std::size_t bytes) { return mallinfo2().fordblks >= bytes; }

} // namespace objectslabs

namespace {

// The objects a slab of `bytes` may hold at most (each takes its word at
// least): the holds a slab is made with for them, taken by its objects one
// by one without a change to its count, which would wait for the writes to
// the fresh memory before it.
constexpr std::int64_t holdsAhead(std::size_t bytes) { return static_cast<std::int64_t>((bytes - SlabHead) / WordBytes); }

} // namespace

ObjectSlabs::~ObjectSlabs() {
  if (slab_) slab_->release(1 + holdsLeft_);
}

void* ObjectSlabs::allocateInNewSlab(std::size_t size) {
  const std::size_t needed = WordBytes + rounded(size);
  if (needed > SlabBytes - SlabHead) return objectslabs::allocate(size);
  if (slab_) placed_ += used_ - SlabHead;
  // A large slab while the objects to come fill one, else one of the heap.
  std::size_t bytes = 0, mapped = 0;
  void* memory = nullptr;
  if (expected_ >= placed_ + LargeSlabBytes) {
    memory = largepages::map(LargeSlabBytes);
    if (memory) {
      largepages::populate(memory, LargeSlabBytes);
      bytes = mapped = LargeSlabBytes;
    }
  }
  if (!memory) {
    memory = std::malloc(SlabBytes);
    if (!memory) throw std::bad_alloc();
    bytes = SlabBytes;
  }
  if (slab_) slab_->release(1 + holdsLeft_);
  slab_ = new (memory) Slab(1 + holdsAhead(bytes), mapped);
  slabBytes_ = bytes;
  holdsLeft_ = holdsAhead(bytes);
  used_ = SlabHead;
  void* at = reinterpret_cast<char*>(slab_) + used_;
  used_ += needed;
  --holdsLeft_;
  return placeAfterWord(at, slab_);
}
