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
// ObjectSlabs still putting objects into it: it is freed when the last of
// them goes, whatever the order, on any thread. A slab is small enough for
// the heap to hand its memory out again once it is freed (it lies under the
// size from which the heap maps memory of its own for an allocation).

#include <cstddef>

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
  // one (an object larger than a slab gets memory of its own).
  void* allocate(std::size_t size);

  struct Slab;

 private:
  Slab* slab_ = nullptr;
  std::size_t used_ = 0;
};
