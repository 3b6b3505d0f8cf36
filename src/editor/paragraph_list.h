#pragma once
// The paragraphs of a text box, in text order, and where they stand.
//
// A page may hold a hundred thousand paragraphs, and an edit that changes the
// height of one moves every paragraph below it. So that such an edit costs
// the same whatever follows, the paragraphs are kept in blocks of consecutive
// ones (a few dozen each), and a paragraph's top and bottom are relative to
// its block's offset (paragraph_block.h). Moving the paragraphs from one on
// moves the rest of its block one by one and the later blocks by a pending
// shift: a number that every block after a given one adds to its offset when
// read. A move from the same block again (typing goes on) only adds to that
// number; a move from another block first hands the pending shift out to the
// blocks between the two.
//
// Reading is a vector's: indices, iterators, front and back. Every change of
// the sequence goes through the members below, which keep the blocks; a
// paragraph that comes in keeps the place it had, and its place is then kept
// relative to its block. A paragraph leaves only to be destroyed.

#include "editor/paragraph.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

class ParagraphList {
 public:
  using Owned = std::unique_ptr<TAEHparag>;
  using const_iterator = std::vector<Owned>::const_iterator;

  ParagraphList();
  ~ParagraphList();
  ParagraphList(const ParagraphList&) = delete;
  ParagraphList& operator=(const ParagraphList&) = delete;

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Owned& operator[](std::size_t index) const { return items_[index]; }
  const Owned& front() const { return items_.front(); }
  const Owned& back() const { return items_.back(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  const_iterator insert(const_iterator at, Owned paragraph) {
    const auto index = static_cast<std::size_t>(at - items_.begin());
    items_.insert(at, std::move(paragraph));
    adopt(index, 1);
    return items_.begin() + static_cast<std::ptrdiff_t>(index);
  }
  // The paragraphs of a range of Owned (move iterators: they are taken).
  template <typename Iterator>
  const_iterator insert(const_iterator at, Iterator first, Iterator last) {
    const auto index = static_cast<std::size_t>(at - items_.begin());
    const std::size_t before = items_.size();
    items_.insert(at, first, last);
    adopt(index, items_.size() - before);
    return items_.begin() + static_cast<std::ptrdiff_t>(index);
  }
  void push_back(Owned paragraph) { insert(end(), std::move(paragraph)); }
  const_iterator erase(const_iterator at) { return erase(at, at + 1); }
  const_iterator erase(const_iterator first, const_iterator last);
  void clear();
  // The paragraph at index gives way to another, which keeps its own place.
  void Replace(std::size_t index, Owned paragraph);

  // Moves the paragraphs from index first on by dy and parks the views that
  // paints placed in them.
  void ShiftFrom(int first, int dy);

  // The paragraph's paint placed a view (TAEHparag::NoteViewPlaced).
  void NoteViewPlaced(TAEHparag& paragraph);

 private:
  // Blocks grow up to MaxBlock paragraphs and are then cut in two; a run of
  // paragraphs that comes in at once is cut into blocks of NewBlock.
  static constexpr int MaxBlock = 128;
  static constexpr int NewBlock = 64;
  // A block left with fewer paragraphs than this joins a neighbour that has
  // room.
  static constexpr int SmallBlock = 16;

  // Paragraphs index..index+count-1 came in: they join blocks.
  void adopt(std::size_t index, std::size_t count);
  // The pending shift handed out to every block it applies to.
  void settle();
  // The pending shift moved to apply to the blocks after the block of that
  // order, those in between taking or giving back what it holds.
  void moveStepTo(std::int32_t order);
  ParagraphBlock* newBlockAt(std::size_t order, std::int64_t offset);
  void renumberFrom(std::size_t order);
  // Paragraph `index` moves to another block, keeping where it stands.
  void moveToBlock(std::size_t index, ParagraphBlock* block);
  // The index of the first paragraph of the block holding paragraph index.
  std::size_t blockStart(std::size_t index) const;
  // A block past MaxBlock is cut in two (index: one of its paragraphs).
  void splitIfFull(std::size_t index);
  // A small block around the seam before index joins its neighbour.
  void mergeAround(std::size_t index);
  void dropEmptyBlocks();
  void forgetPlacedView(TAEHparag& paragraph);
  static void parkPlacedViews(TAEHparag& paragraph);

  std::vector<Owned> items_;
  std::vector<std::unique_ptr<ParagraphBlock>> blocks_;  // in text order; none empty
  PendingShift pending_;
  // The paragraphs whose views a paint placed since they last moved.
  std::vector<TAEHparag*> placed_;
};
