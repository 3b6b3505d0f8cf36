/*
 * Reads a marked-up text as a stream of single characters and tags by staying one tag ahead of the
 * caller. The pending tag marks where the characters before it end; once they are used up it
 * becomes the current item, and its successor bounds the next run.
 */
#include "converters/markup_scan.h"

#include "foundation/html_entities.h"

MarkupScan::MarkupScan(std::string_view text) : tags_(text, MarkupFormat::Current) {}

bool MarkupScan::next() {
  const std::string_view text = tags_.text();
  if (!started_) {
    started_ = true;
    if (!tags_.next(pendingTag_)) return false;
    hasPending_ = true;
    // An empty run, so the first item is the tag itself: "ab<Z S0 >c" gives Head, then "c".
    textPos_ = textEnd_ = pendingTag_.at;
  }
  if (textPos_ < textEnd_) {
    charAt_ = textPos_;
    const char* p = text.data() + textPos_;
    const char* end = text.data() + textEnd_;
    ch = DecodeEntityAt(p, end);
    textPos_ = static_cast<std::size_t>(p - text.data());
    if (textPos_ > textEnd_) textPos_ = textEnd_;
    item = MarkupItem::Char;
    return true;
  }
  if (!hasPending_) return false;
  tag = pendingTag_;
  if (tags_.next(pendingTag_)) {
    textPos_ = tag.at + tag.length;
    textEnd_ = pendingTag_.at;
  } else {
    hasPending_ = false;
    textPos_ = tag.at + tag.length;
    textEnd_ = text.size();
  }
  if (tag.marker) {
    item = MarkupItem::Object;
  } else if (tag.section) {
    item = MarkupItem::Other;
  } else {
    switch (tag.letter) {
      case 'Z': item = MarkupItem::Head; break;
      case 'Y': item = MarkupItem::Font; break;
      case '%': item = MarkupItem::LinkEnd; break;
      case 'T': item = MarkupItem::CellEnd; break;
      default: item = MarkupItem::Other; break;
    }
  }
  return true;
}
