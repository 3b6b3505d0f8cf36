#pragma once
// Memory for a load's large pieces, taken a few megabytes at a time.
//
// A load of a large file fills more than a hundred megabytes of fresh
// memory. Taken a page of 4 KB at a time, as a first write to each page
// faults it in, the faults cost more than the load itself on a virtual
// machine (tens of microseconds each). The pieces a load fills from end to
// end (its slabs of objects, its store of records) are mapped on their own
// instead, in units of Bytes at multiples of Bytes, advised to the system
// as huge pages and their pages taken at once. A kernel that refuses either
// advice gives the pages as before, one fault at a time.

#include <cstddef>

namespace largepages {

// The unit (the size of a huge page on x86-64 and ARM64 of 4 KB pages).
constexpr std::size_t Bytes = std::size_t{2} << 20;

constexpr std::size_t rounded(std::size_t size) { return (size + Bytes - 1) / Bytes * Bytes; }

// `size` bytes (a multiple of Bytes) of memory at a multiple of Bytes,
// zeroed; nullptr when the system has none to give.
void* map(std::size_t size);
// Takes the pages that hold the size bytes at `at` (inside memory of map)
// at once.
void populate(void* at, std::size_t size) noexcept;
// Gives memory of map back to the system.
void unmap(void* at, std::size_t size) noexcept;

} // namespace largepages
