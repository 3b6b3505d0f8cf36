#pragma once
// The run fonts of one box's paragraphs, each distinct font kept once. A page
// names a handful of fonts in thousands of font changes; a paragraph names the
// font that starts at a character by its number here, and the table counts
// the characters that name it, so that a font goes when the last of them does.
//
// Fonts are equal when they have the same style object and override the same
// attributes with the same values (what their getters and the markup writer
// see). A font here never changes: a paragraph that gives a character another
// font names another number.

#include "editor/text_styles.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

class RunFontTable {
 public:
  using Id = std::uint32_t;

  RunFontTable() = default;
  RunFontTable(const RunFontTable&) = delete;
  RunFontTable& operator=(const RunFontTable&) = delete;

  // The number of a font equal to this one (a new entry when there is none),
  // with one more user.
  Id Acquire(const TAEHFontStyle& font);
  void AddUser(Id id);
  // One user fewer; the font goes with its last user.
  void Release(Id id);
  // Stays valid while the font has users.
  const TAEHFontStyle& At(Id id) const { return entries_[id].font; }
  // The paragraph's style becomes one equal to the value that another
  // paragraph of the box shares, when there is one (nothing is copied); else a
  // copy of the value, which others may share from now on.
  void ShareStyle(SharedParaStyle& style, const TAEHParaStyle& value);
  // How many distinct fonts are in use.
  std::size_t Size() const { return entries_.size() - free_.size(); }

 private:
  struct Entry {
    TAEHFontStyle font;
    std::size_t hash = 0;
    std::uint32_t users = 0;
  };
  // Entries stay where they are: references handed out survive new fonts.
  std::deque<Entry> entries_;
  std::vector<Id> free_;
  std::unordered_multimap<std::size_t, Id> byHash_;
  // The styles paragraphs may share; one the table alone holds goes when a
  // style is added.
  std::vector<std::shared_ptr<TAEHParaStyle>> styles_;
  std::size_t lastShared_ = 0;
};
