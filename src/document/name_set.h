#pragma once
// A set of byte strings held in one block of characters and one open table,
// with no heap block per name: a load asks it about every file object it
// reads, hundreds of thousands of times for a large file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NameSet {
 public:
  // Room for that many names without growing the table.
  void reserve(std::size_t names);
  bool contains(std::string_view name) const;
  // Adds the name; false when it was there already.
  bool insert(std::string_view name);
  std::size_t size() const { return count_; }

 private:
  struct Entry {
    std::uint64_t hash = 0;  // 0: empty (a name's hash has its lowest bit set)
    std::size_t offset = 0;
    std::size_t length = 0;
  };
  static std::uint64_t hashOf(std::string_view name);
  // The entry that holds the name, or the empty one where it would go.
  std::size_t find(std::string_view name, std::uint64_t hash) const;
  void grow(std::size_t capacity);

  std::string characters_;
  std::vector<Entry> table_;  // a power of two long, at most half full
  std::size_t count_ = 0;
};
