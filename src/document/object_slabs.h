#pragma once
// Where document objects live in memory.
//
// A load makes an object for every slot of a file, a few hundred thousand of
// them for a large one: made one allocation each, the allocations alone
// cost more than reading the file. A load puts them side by side in slabs
// instead (ObjectSlabs), a slab of SlabBytes holding a few hundred; any
// other object gets an allocation of its own.
//
// Every object has a word before it that names its slab (none for an object
// of its own allocation). A slab counts the objects it holds, and the
// ObjectSlabs still putting objects into it (with the holds it took ahead
// for the objects to come): it is freed when the last of them goes, whatever
// the order, on any thread. A slab is small enough for the heap to hand its
// memory out again once it is freed (it lies under the size from which the
// heap maps memory of its own for an allocation).

#include <cstddef>
#include <cstdint>

namespace objectslabs {

// An object's memory of its own, and the memory of any object going.
void* allocate(std::size_t size);
void release(void* object) noexcept;

} // namespace objectslabs

class ObjectSlabs {
 public:
  static constexpr std::size_t SlabBytes = 96 * 1024;

  ObjectSlabs() = default;
  ObjectSlabs(const ObjectSlabs&) = delete;
  ObjectSlabs& operator=(const ObjectSlabs&) = delete;
  ~ObjectSlabs();

  // Memory for an object of `size` bytes in the current slab, or in a new
  // one (an object larger than a slab gets memory of its own). Inline where
  // the current slab has room: a load asks it for every object it makes.
  void* allocate(std::size_t size) {
    const std::size_t needed = WordBytes + (size + WordBytes - 1) / WordBytes * WordBytes;
    if (!slab_ || SlabBytes - used_ < needed) return allocateInNewSlab(size);
    char* at = reinterpret_cast<char*>(slab_) + used_;
    used_ += needed;
    --holdsLeft_;
    // The word before the object names its slab.
    *reinterpret_cast<Slab**>(at) = slab_;
    return at + WordBytes;
  }

  struct Slab;
  static constexpr std::size_t WordBytes = sizeof(Slab*);

 private:
  void* allocateInNewSlab(std::size_t size);

  Slab* slab_ = nullptr;
  std::size_t used_ = 0;
  // The holds of the slab taken ahead that no object has taken yet.
  std::int64_t holdsLeft_ = 0;
};
