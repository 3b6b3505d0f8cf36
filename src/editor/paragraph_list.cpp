#include "editor/paragraph_list.h"

#include <algorithm>

ParagraphList::ParagraphList() = default;

ParagraphList::~ParagraphList() { clear(); }

void ParagraphList::clear() {
  // The paragraphs go first: none may outlive the block it points to.
  items_.clear();
  placed_.clear();
  blocks_.clear();
  pending_ = {};
}

// --- the pending shift ------------------------------------------------------------------

void ParagraphList::settle() {
  if (pending_.dy != 0) {
    for (auto order = static_cast<std::size_t>(pending_.after) + 1; order < blocks_.size(); ++order)
      blocks_[order]->offset += pending_.dy;
  }
  pending_ = {};
}

void ParagraphList::moveStepTo(std::int32_t order) {
  if (pending_.dy != 0) {
    // The blocks between the old place and the new one stop owing the shift
    // (moving down) or start to owe it (moving up): their own offsets make up
    // for it, so that none of them moves.
    for (std::int32_t o = pending_.after + 1; o <= order; ++o) blocks_[static_cast<std::size_t>(o)]->offset += pending_.dy;
    for (std::int32_t o = order + 1; o <= pending_.after; ++o) blocks_[static_cast<std::size_t>(o)]->offset -= pending_.dy;
  }
  pending_.after = order;
}

void ParagraphList::ShiftFrom(int first, int dy) {
  first = std::max(first, 0);
  if (dy == 0 || static_cast<std::size_t>(first) >= items_.size()) return;
  ParagraphBlock* block = items_[static_cast<std::size_t>(first)]->block_;
  // The rest of the first block, one by one.
  std::size_t i = static_cast<std::size_t>(first);
  for (; i < items_.size() && items_[i]->block_ == block; ++i) {
    TAEHparag& p = *items_[i];
    p.top_ += dy;
    p.bottom_ += dy;
    if (!p.viewPlaced_) continue;
    p.viewPlaced_ = false;
    p.ParkViews();
  }
  // Every later block at once.
  if (i < items_.size()) {
    moveStepTo(block->order);
    pending_.dy += dy;
  }
  // The views placed in later blocks are parked; those of the first block
  // were parked above.
  std::vector<TAEHparag*> moved;
  auto kept = std::remove_if(placed_.begin(), placed_.end(), [&](TAEHparag* p) {
    if (!p->viewPlaced_) return true;
    if (p->block_->order <= block->order) return false;
    p->viewPlaced_ = false;
    moved.push_back(p);
    return true;
  });
  placed_.erase(kept, placed_.end());
  for (TAEHparag* p : moved) p->ParkViews();
}

// --- views placed by paints -------------------------------------------------------------

void ParagraphList::NoteViewPlaced(TAEHparag& paragraph) {
  if (paragraph.viewPlaced_) return;
  paragraph.viewPlaced_ = true;
  placed_.push_back(&paragraph);
}

void ParagraphList::forgetPlacedView(TAEHparag& paragraph) {
  if (!paragraph.viewPlaced_) return;
  paragraph.viewPlaced_ = false;
  placed_.erase(std::remove(placed_.begin(), placed_.end(), &paragraph), placed_.end());
}

// --- blocks -----------------------------------------------------------------------------

ParagraphBlock* ParagraphList::newBlockAt(std::size_t order, std::int64_t offset) {
  auto block = std::make_unique<ParagraphBlock>();
  block->offset = offset;
  block->list = this;
  block->pending = &pending_;
  ParagraphBlock* made = block.get();
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(order), std::move(block));
  return made;
}

void ParagraphList::renumberFrom(std::size_t order) {
  for (; order < blocks_.size(); ++order) blocks_[order]->order = static_cast<std::int32_t>(order);
}

void ParagraphList::moveToBlock(std::size_t index, ParagraphBlock* block) {
  TAEHparag& p = *items_[index];
  if (p.block_ == block) return;
  const std::int64_t from = p.block_ ? p.block_->Offset() : 0;
  const std::int64_t to = block->Offset();
  p.top_ += from - to;
  p.bottom_ += from - to;
  if (p.block_) --p.block_->count;
  p.block_ = block;
  ++block->count;
}

std::size_t ParagraphList::blockStart(std::size_t index) const {
  const ParagraphBlock* block = items_[index]->block_;
  while (index > 0 && items_[index - 1]->block_ == block) --index;
  return index;
}

void ParagraphList::splitIfFull(std::size_t index) {
  ParagraphBlock* block = items_[index]->block_;
  if (block->count <= MaxBlock) return;
  const std::size_t start = blockStart(index);
  const std::size_t end = start + static_cast<std::size_t>(block->count);
  // The second half takes a block of the same offset: nothing moves.
  ParagraphBlock* second = newBlockAt(static_cast<std::size_t>(block->order) + 1, block->offset);
  for (std::size_t i = start + static_cast<std::size_t>(block->count) / 2; i < end; ++i) moveToBlock(i, second);
  renumberFrom(static_cast<std::size_t>(block->order) + 1);
}

void ParagraphList::mergeAround(std::size_t index) {
  if (index == 0 || index >= items_.size()) return;
  ParagraphBlock* before = items_[index - 1]->block_;
  ParagraphBlock* after = items_[index]->block_;
  if (before == after || (before->count >= SmallBlock && after->count >= SmallBlock) ||
      before->count + after->count > MaxBlock)
    return;
  for (std::size_t i = index; i < items_.size() && items_[i]->block_ == after; ++i) moveToBlock(i, before);
  dropEmptyBlocks();
}

void ParagraphList::dropEmptyBlocks() {
  blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(),
                               [](const std::unique_ptr<ParagraphBlock>& block) { return block->count == 0; }),
                blocks_.end());
  renumberFrom(0);
}

// --- changes of the sequence ------------------------------------------------------------

void ParagraphList::adopt(std::size_t index, std::size_t count) {
  if (count == 0) return;
  settle();
  const std::size_t end = index + count;
  for (std::size_t i = index; i < end; ++i) {
    // The paragraph keeps where it stands: in box coordinates until it joins.
    TAEHparag& p = *items_[i];
    const std::int64_t offset = p.blockOffset();
    p.top_ += offset;
    p.bottom_ += offset;
    p.block_ = nullptr;
  }
  ParagraphBlock* before = index > 0 ? items_[index - 1]->block_ : nullptr;
  ParagraphBlock* after = end < items_.size() ? items_[end]->block_ : nullptr;
  if (count <= static_cast<std::size_t>(NewBlock) && (before || after)) {
    // A few paragraphs join the block before them (at the start, the one
    // after them), which is cut in two when that makes it too long.
    ParagraphBlock* block = before ? before : after;
    for (std::size_t i = index; i < end; ++i) moveToBlock(i, block);
    splitIfFull(index);
  } else {
    // A run of their own: a block they went into the middle of is cut there,
    // and they get new blocks.
    std::size_t order = before ? static_cast<std::size_t>(before->order) + 1 : 0;
    if (before && before == after) {
      ParagraphBlock* rest = newBlockAt(order, before->offset);
      for (std::size_t i = end; i < items_.size() && items_[i]->block_ == before; ++i) moveToBlock(i, rest);
    }
    for (std::size_t start = index; start < end; start += static_cast<std::size_t>(NewBlock)) {
      ParagraphBlock* block = newBlockAt(order++, 0);
      for (std::size_t i = start; i < std::min(end, start + static_cast<std::size_t>(NewBlock)); ++i)
        moveToBlock(i, block);
    }
    renumberFrom(0);
  }
  for (std::size_t i = index; i < end; ++i) {
    TAEHparag& p = *items_[i];
    if (p.viewPlaced_) placed_.push_back(&p);
  }
}

ParagraphList::const_iterator ParagraphList::erase(const_iterator first, const_iterator last) {
  const auto from = static_cast<std::size_t>(first - items_.begin());
  const auto to = static_cast<std::size_t>(last - items_.begin());
  if (from >= to) return items_.begin() + static_cast<std::ptrdiff_t>(from);
  settle();
  for (std::size_t i = from; i < to; ++i) {
    TAEHparag& p = *items_[i];
    forgetPlacedView(p);
    --p.block_->count;
  }
  items_.erase(first, last);
  dropEmptyBlocks();
  mergeAround(from);
  return items_.begin() + static_cast<std::ptrdiff_t>(from);
}

void ParagraphList::Replace(std::size_t index, Owned paragraph) {
  Owned& slot = items_[index];
  ParagraphBlock* block = slot->block_;
  forgetPlacedView(*slot);
  const std::int64_t from = paragraph->blockOffset();
  const std::int64_t to = block->Offset();
  paragraph->top_ += from - to;
  paragraph->bottom_ += from - to;
  paragraph->block_ = block;
  const bool placed = paragraph->viewPlaced_;
  paragraph->viewPlaced_ = false;
  slot = std::move(paragraph);
  if (placed) NoteViewPlaced(*slot);
}
