#pragma once
// The converters' walk over a text in the markup: the editor's tokenizer of
// tags (foundation/markup_tags.h) with the characters between them, the
// character references decoded. What a converter does with each item is its
// own; the grammar is read here only.
//
// As every converter reads a text: the walk starts at the first "<" (what
// stands before it is no part of the text) and ends at the first 0 byte or
// the end of the data.

#include "foundation/markup_tags.h"

#include <string_view>

enum class MarkupItem {
  Char,     // a character of the text (a decoded reference included)
  Head,     // "<Z": a paragraph head
  Font,     // "<Y": a font change
  Object,   // an object marker: tag.ref holds its reference
  LinkEnd,  // "<%"
  CellEnd,  // "<T"
  Other,    // a skipped section ("<D", "<F", "<R" to their closing tag) or any other tag
};

class MarkupScan {
 public:
  explicit MarkupScan(std::string_view text);
  // The next item; false at the end of the text.
  bool next();

  MarkupItem item = MarkupItem::Other;
  char ch = 0;     // MarkupItem::Char
  MarkupTag tag;   // every other item
  // The whole tag (for a section, up to its closing tag).
  std::string_view tagText() const { return tags_.text().substr(tag.at, tag.length); }
  // The bytes of the last character as the text holds them (a character
  // reference whole).
  std::string_view charText() const { return tags_.text().substr(charAt_, textPos_ - charAt_); }

 private:
  MarkupTags tags_;
  MarkupTag pendingTag_;
  bool hasPending_ = false;
  bool started_ = false;
  std::size_t textPos_ = 0;  // next character before the pending tag
  std::size_t charAt_ = 0;   // where the last character began
  std::size_t textEnd_ = 0;
};
