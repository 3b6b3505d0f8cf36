/*
 * Keeps names end to end in one string and finds them through a hash table with linear probing,
 * whose entries hold offsets and therefore stay valid when the string reallocates.
 */
#include "document/name_set.h"

#include <functional>

// Setting the lowest bit keeps a hash from being 0, the mark of an empty entry.
std::uint64_t NameSet::hashOf(std::string_view name) { return std::hash<std::string_view>{}(name) | 1; }

std::size_t NameSet::find(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = table_.size() - 1;
  // Ends because at least half the entries are empty; the table must not be empty itself.
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Entry& e = table_[i];
    if (e.hash == 0) return i;
    if (e.hash == hash && std::string_view(characters_).substr(e.offset, e.length) == name) return i;
  }
}

void NameSet::grow(std::size_t capacity) {
  // For 9 names, 16 is below 18, so the size becomes 32.
  std::size_t size = 16;
  while (size < 2 * capacity) size *= 2;
  if (size <= table_.size()) return;
  std::vector<Entry> old = std::move(table_);
  table_.assign(size, Entry{});
  for (const Entry& e : old) {
    if (e.hash == 0) continue;
    std::size_t i = e.hash & (size - 1);
    while (table_[i].hash != 0) i = (i + 1) & (size - 1);
    table_[i] = e;
  }
}

void NameSet::reserve(std::size_t names) { grow(names); }

bool NameSet::contains(std::string_view name) const {
  return !table_.empty() && table_[find(name, hashOf(name))].hash != 0;
}

bool NameSet::insert(std::string_view name) {
  // Must precede find, which needs a table, and the reference e, which growing would invalidate.
  grow(count_ + 1);
  const std::uint64_t hash = hashOf(name);
  Entry& e = table_[find(name, hash)];
  if (e.hash != 0) return false;
  e = {hash, characters_.size(), name.size()};
  characters_.append(name);
  ++count_;
  return true;
}
