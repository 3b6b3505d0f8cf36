#pragma once
// Where the paragraphs of a text box stand. A box keeps its paragraphs in
// blocks of consecutive ones (ParagraphList); a paragraph keeps its top and
// bottom relative to its block's offset, so that moving every paragraph below
// an edit moves a block by changing one number. The blocks after one block
// may yet owe a shift that the list has not handed out to them (the pending
// shift): typing in one place adds to it, and nothing below is visited.

#include <cstdint>
#include <limits>

class ParagraphList;

// Every block whose order is above `after` stands `dy` lower than its own
// offset says.
struct PendingShift {
  std::int32_t after = std::numeric_limits<std::int32_t>::max();
  std::int64_t dy = 0;
};

struct ParagraphBlock {
  std::int64_t offset = 0;
  std::int32_t order = 0;  // the block's index in the list
  std::int32_t count = 0;  // its paragraphs
  ParagraphList* list = nullptr;
  const PendingShift* pending = nullptr;

  std::int64_t Offset() const { return offset + (order > pending->after ? pending->dy : 0); }
};
