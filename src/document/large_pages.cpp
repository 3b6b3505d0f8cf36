#include "document/large_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace largepages {

void* map(std::size_t size) {
  // Mapped a unit larger and cut to a multiple of the unit.
  const std::size_t mapped = size + Bytes;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + Bytes - 1) / Bytes * Bytes;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  void* at = reinterpret_cast<void*>(aligned);
  madvise(at, size, MADV_HUGEPAGE);
  return at;
}

void populate(void* at, std::size_t size) noexcept {
#ifdef MADV_POPULATE_WRITE
  // The pages that hold the bytes.
  constexpr std::uintptr_t Page = 4096;
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(at) & ~(Page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(at) + size + Page - 1) & ~(Page - 1);
  // Older kernels refuse the call (EINVAL): the pages then come at first writes.
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)at;
  (void)size;
#endif
}

void unmap(void* at, std::size_t size) noexcept { munmap(at, size); }

} // namespace largepages
