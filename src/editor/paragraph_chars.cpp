// The character records of a paragraph: each fact kept the way it varies,
// read and written by character index.

#include "editor/paragraph.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// A paragraph made without a box keeps its run fonts here.
RunFontTable& boxlessRunFonts() {
  // One table for all boxless paragraphs, made on the first call and kept to the end of the
  // program.
  static RunFontTable table;
  return table;
}

} // namespace

// The paragraph stores bare ids, which mean something only in the table that issued them. The
// table is looked up anew on each call, so Box must not change while run fonts are held.
RunFontTable& TAEHparag::runFontTable() const { return Box ? Box->RunFonts() : boxlessRunFonts(); }

// Makes the rare part on first use. Writers go through here; readers test rare_ themselves, so
// that reading a plain paragraph allocates nothing.
TAEHparag::RareFacts& TAEHparag::rare() {
  if (!rare_) rare_ = std::make_unique<RareFacts>();
  return *rare_;
}

const std::vector<TAEHoggetto*>& TAEHparag::Objects() const {
  static const std::vector<TAEHoggetto*> none;
  return rare_ ? rare_->objectList : none;
}

std::vector<TAEHoggetto*>& TAEHparag::EditObjects() { return rare().objectList; }

// Empties the list only. Places in the text keep their object numbers, and ObjectAt answers null
// for a number beyond the list.
void TAEHparag::ClearObjects() {
  if (rare_) rare_->objectList.clear();
}

const std::string& TAEHparag::SpellMarks() const {
  static const std::string none;
  return rare_ ? rare_->spellMarks : none;
}

std::string& TAEHparag::EditSpellMarks() { return rare().spellMarks; }

void TAEHparag::SetSpellMarks(std::string marks) {
  if (marks.empty() && !rare_) return;
  rare().spellMarks = std::move(marks);
}

void TAEHparag::ClearSpellMarks() {
  if (rare_) rare_->spellMarks.clear();
}

std::int32_t TAEHparag::OverflowWidth() const { return rare_ ? rare_->overflowWidth : 0; }

// --- reading -------------------------------------------------------------------------

TAEHparag::Extent TAEHparag::wideExtent(int index) const {
  // A record without an entry reads as zero width and zero advance.
  const Extent* extent = rare_ ? rare_->extents.find(index) : nullptr;
  return extent ? *extent : Extent{};
}

int TAEHparag::Height(int index) const {
  if (index < 0 || index >= static_cast<int>(widths_.size())) return 0;
  // A character with an object carries its height and ascent in its place, which hides whatever
  // metrics_ holds for that index.
  if (const ObjectPlace* place = rare_ ? rare_->objects.find(index) : nullptr) return place->metrics.height;
  return metrics_.at(index).height;
}

int TAEHparag::Ascent(int index) const {
  if (index < 0 || index >= static_cast<int>(widths_.size())) return 0;
  if (const ObjectPlace* place = rare_ ? rare_->objects.find(index) : nullptr) return place->metrics.ascent;
  return metrics_.at(index).ascent;
}

// Finds only a font set at exactly this index; RunFontInEffect also looks back to earlier records.
const TAEHFontStyle* TAEHparag::RunFont(int index) const {
  const RunFontTable::Id* id = fonts_.find(index);
  return id ? &runFontTable().At(*id) : nullptr;
}

const TAEHFontStyle* TAEHparag::RunFontInEffect(int index) const {
  if (index < 0) return nullptr;
  // A font holds from its record until the next one set. With fonts at 0 and 5, index 3 gets the
  // one at 0 and index 7 the one at 5. An index past the end counts as the last record; null means
  // no font is set at or before it.
  const auto* point = fonts_.atOrBefore(std::min(index, RecordCount() - 1));
  return point ? &runFontTable().At(point->value) : nullptr;
}

const RunFontTable::Id* TAEHparag::RunFontIdInEffect(int index) const {
  if (index < 0) return nullptr;
  const auto* point = fonts_.atOrBefore(std::min(index, RecordCount() - 1));
  return point ? &point->value : nullptr;
}

int TAEHparag::Object(int index) const {
  const ObjectPlace* place = rare_ ? rare_->objects.find(index) : nullptr;
  return place ? place->object : -1;
}

TAEHoggetto* TAEHparag::ObjectAt(int index) const {
  const int object = Object(index);
  const std::vector<TAEHoggetto*>& objects = Objects();
  // The number is checked against the list because the list can be emptied while places remain.
  return object >= 0 && object < static_cast<int>(objects.size()) ? objects[static_cast<std::size_t>(object)] : nullptr;
}

ObjectRef TAEHparag::Link(int index) const {
  // The bound is RecordCount, not the number of characters as in Height: the end record has a link
  // too.
  if (index < 0 || index >= RecordCount()) return NoRef;
  return links_.at(index);
}

// --- writing one record ----------------------------------------------------------------

void TAEHparag::setWideExtent(int index, int width, int advance) {
  // A record whose width equals its advance and lies below WideExtent fits in its byte. Any other
  // gets WideExtent as a mark in the byte and its two numbers in the rare extents: width 7 with
  // advance 9 is stored as the mark and {7, 9}. The unsigned cast sends negative widths the same
  // way.
  std::uint8_t& byte = widths_[static_cast<std::size_t>(index)];
  if (width == advance && static_cast<unsigned>(width) < WideExtent) {
    // The entry goes when the record returns to its byte, so an extents entry exists only under a
    // marked byte.
    if (byte == WideExtent && rare_) rare_->extents.remove(index);
    byte = static_cast<std::uint8_t>(width);
    return;
  }
  byte = WideExtent;
  rare().extents.set(index, {width, advance});
}

void TAEHparag::SetWidth(int index, int width) {
  if (index < 0 || index >= static_cast<int>(widths_.size())) return;
  setExtent(index, width, Advance(index));
}

void TAEHparag::SetAdvance(int index, int advance) {
  if (index < 0 || index >= static_cast<int>(widths_.size())) return;
  setExtent(index, Width(index), advance);
}

void TAEHparag::SetWidthAndAdvance(int index, int width) {
  if (index < 0 || index >= static_cast<int>(widths_.size())) return;
  setExtent(index, width, width);
}

void TAEHparag::SetHeight(int index, int height) {
  if (index < 0 || index >= static_cast<int>(widths_.size())) return;
  if (rare_) {
    // Height reads the place first, so a height written to metrics_ would not be seen while the
    // character has an object.
    if (ObjectPlace* place = rare_->objects.find(index)) {
      place->metrics.height = height;
      return;
    }
  }
  // Height and ascent are stored as one value: it is read whole, changed in one field and written
  // back for this single record.
  CharMetrics m = metrics_.at(index);
  m.height = height;
  metrics_.assign(index, index + 1, m, static_cast<int>(widths_.size()));
}

void TAEHparag::SetAscent(int index, int ascent) {
  if (index < 0 || index >= static_cast<int>(widths_.size())) return;
  if (rare_) {
    if (ObjectPlace* place = rare_->objects.find(index)) {
      place->metrics.ascent = ascent;
      return;
    }
  }
  CharMetrics m = metrics_.at(index);
  m.ascent = ascent;
  metrics_.assign(index, index + 1, m, static_cast<int>(widths_.size()));
}

void TAEHparag::SetRunFont(int index, const TAEHFontStyle& font) {
  if (index < 0 || index >= RecordCount()) return;
  RunFontTable& table = runFontTable();
  // The new id is taken before the old one is released, since `font` may be a reference obtained
  // from RunFont, that is, into this same table.
  const RunFontTable::Id id = table.Acquire(font);
  RunFontTable::Id old = 0;
  // Each stored id stands for one Acquire, so the id that is replaced must be released exactly
  // once.
  if (fonts_.remove(index, &old)) table.Release(old);
  fonts_.set(index, id);
}

void TAEHparag::ClearRunFont(int index) {
  RunFontTable::Id old = 0;
  if (fonts_.remove(index, &old)) runFontTable().Release(old);
}

void TAEHparag::ClearRunFonts() { releaseRunFonts(0, RecordCount()); }

void TAEHparag::SetObject(int index, int object) {
  if (index < 0 || index >= static_cast<int>(widths_.size())) return;
  if (object < 0) {
    // The record keeps the height and ascent it had.
    ObjectPlace old;
    // The metrics move back from the place to metrics_, where Height and Ascent look once the
    // place is gone.
    if (rare_ && rare_->objects.remove(index, &old))
      metrics_.assign(index, index + 1, old.metrics, static_cast<int>(widths_.size()));
    return;
  }
  if (rare_) {
    if (ObjectPlace* place = rare_->objects.find(index)) {
      place->object = object;
      return;
    }
  }
  // A new place starts with the character's present metrics, so attaching an object alone does not
  // change its height or ascent.
  rare().objects.set(index, {object, metrics_.at(index)});
}

void TAEHparag::SetLink(int index, ObjectRef link) { SetLinkRange(index, index + 1, link); }

void TAEHparag::SetLinkRange(int first, int next, ObjectRef link) {
  links_.assign(std::max(first, 0), std::min(next, RecordCount()), link, RecordCount());
}

// --- editing ---------------------------------------------------------------------------

void TAEHparag::InsertChars(int index, std::string_view characters, ObjectRef link) {
  // Text may have been changed without its records. They are brought to the same length first, or
  // the index would mean different characters in the two.
  syncRecords();
  const int count = static_cast<int>(widths_.size());
  const int n = static_cast<int>(characters.size());
  if (n == 0) return;
  index = std::clamp(index, 0, count);
  Text.insert(static_cast<std::size_t>(index), characters);
  // New characters have zero width, advance and metrics until they are set.
  widths_.insert(widths_.begin() + index, static_cast<std::size_t>(n), std::uint8_t{0});
  metrics_.insert(index, n, CharMetrics{}, count);
  // Links count one record more than the characters, and the end record moves along. Inserting 2
  // characters into "abc" makes 3 widths 5 and 4 links 6.
  links_.insert(index, n, link, count + 1);
  fonts_.insert(index, n);
  if (rare_) {
    rare_->extents.insert(index, n);
    rare_->objects.insert(index, n);
  }
}

void TAEHparag::EraseChars(int first, int next) {
  syncRecords();
  const int count = static_cast<int>(widths_.size());
  first = std::max(first, 0);
  // The range stops at the last character, so the end record with its link survives even when the
  // whole text is erased.
  next = std::min(next, count);
  if (first >= next) return;
  RunFontTable& table = runFontTable();
  // Fonts set inside the range disappear with their characters, and their ids go back to the table
  // on the way.
  fonts_.erase(first, next, [&table](RunFontTable::Id id) { table.Release(id); });
  Text.erase(static_cast<std::size_t>(first), static_cast<std::size_t>(next - first));
  widths_.erase(widths_.begin() + first, widths_.begin() + next);
  metrics_.erase(first, next, count);
  links_.erase(first, next, count + 1);
  if (rare_) {
    rare_->extents.erase(first, next);
    rare_->objects.erase(first, next);
  }
}

void TAEHparag::AppendChar(char character, int width, CharMetrics metrics, ObjectRef link) {
  if (widths_.size() != Text.size()) syncRecords();
  const int index = static_cast<int>(widths_.size());
  Text.push_back(character);
  // The byte must exist before setExtent writes to it by index.
  widths_.push_back(0);
  setExtent(index, width, width);
  metrics_.assignFrom(index, metrics);
  // The character and the new end record.
  links_.assignFrom(index, link);
}

// Drops the fonts set in the range and gives their ids back. The erase also closes the gap, as it
// does for erased characters; the callers here pass ranges reaching to the last record, so no
// later font is moved.
void TAEHparag::releaseRunFonts(int first, int next) {
  RunFontTable& table = runFontTable();
  fonts_.erase(first, next, [&table](RunFontTable::Id id) { table.Release(id); });
}

void TAEHparag::ClearChars() {
  // Must come before fonts_.clear(), which forgets the ids without releasing them.
  releaseRunFonts(0, RecordCount());
  Text.clear();
  widths_.clear();
  metrics_.clear();
  links_.clear();
  fonts_.clear();
  // The objects and the spelling marks are no records: they stay.
  if (rare_) {
    rare_->extents = {};
    rare_->objects = {};
  }
}

void TAEHparag::DropObject(const TAEHoggetto* object) {
  if (!rare_) return;
  std::vector<TAEHoggetto*>& objects = rare_->objectList;
  // The object is found by address and is not touched or deleted, only taken off the list.
  const auto it = std::find(objects.begin(), objects.end(), object);
  if (it == objects.end()) return;
  const int gone = static_cast<int>(it - objects.begin());
  objects.erase(it);
  auto& points = rare_->objects.points();
  for (auto p = points.begin(); p != points.end();) {
    if (p->value.object == gone) {
      // The character keeps the height and ascent it had.
      metrics_.assign(p->index, p->index + 1, p->value.metrics, static_cast<int>(widths_.size()));
      p = points.erase(p);
      continue;
    }
    // Places hold list positions, so those behind the gap move down. With objects A, B, C,
    // dropping B removes the places numbered 1 and turns 2 into 1.
    if (p->value.object > gone) --p->value.object;
    ++p;
  }
}

void TAEHparag::AttachObject(int index, TAEHoggetto& object) {
  // Checked before the list grows, so a bad index leaves no object on the list without a
  // character.
  if (index < 0 || index >= static_cast<int>(widths_.size())) return;
  std::vector<TAEHoggetto*>& objects = EditObjects();
  objects.push_back(&object);
  // The number is the position just filled. If the character already had an object, its place is
  // renumbered and the former object stays on the list.
  SetObject(index, static_cast<int>(objects.size()) - 1);
}

void TAEHparag::ShrinkRecords() {
  widths_.shrink_to_fit();
  metrics_.shrink();
  links_.shrink();
  fonts_.shrink();
  if (rare_) {
    rare_->extents.shrink();
    rare_->objects.shrink();
  }
}

void TAEHparag::syncRecords() {
  const int length = static_cast<int>(Text.size());
  const int held = static_cast<int>(widths_.size());
  // Only lengths are compared: text replaced by other text of equal length keeps the old records.
  // A difference is treated as characters added or removed at the end.
  if (length == held) return;
  if (length > held) {
    // The old end record becomes a character; the new records are empty.
    widths_.resize(static_cast<std::size_t>(length), 0);
    // From 3 characters to 5, metrics 3 and 4 are cleared and links 4 and 5 get NoRef, while link
    // 3, the old end record's, stays with the new character.
    metrics_.assign(held, length, CharMetrics{}, length);
    links_.assign(held + 1, length + 1, NoRef, length + 1);
    return;
  }
  // The record of character `length` becomes the end record.
  releaseRunFonts(length + 1, held + 1);
  if (rare_) {
    rare_->extents.erase(length, held);
    rare_->objects.erase(length, held);
  }
  widths_.resize(static_cast<std::size_t>(length));
  metrics_.truncate(length);
  links_.truncate(length + 1);
}

void TAEHparag::resetAdvances() {
  if (!rare_) return;
  // Only marked records can have an advance that differs from the width; in the others one byte
  // serves for both.
  auto& extents = rare_->extents.points();
  for (auto& point : extents) {
    point.value.advance = point.value.width;
    // With the advance reset, {7, 9} fits its byte again and becomes 7, whereas {300, 310} becomes
    // {300, 300} and stays an entry.
    if (point.value.width >= 0 && point.value.width < WideExtent)
      widths_[static_cast<std::size_t>(point.index)] = static_cast<std::uint8_t>(point.value.width);
  }
  // Must be the same test as in the loop above: an entry removed without its byte rewritten would
  // leave a mark that reads as zero width.
  const auto fits = [](const auto& point) { return point.value.width >= 0 && point.value.width < WideExtent; };
  extents.erase(std::remove_if(extents.begin(), extents.end(), fits), extents.end());
}

// --- reading in order --------------------------------------------------------------------

ParagraphRecordReader::ParagraphRecordReader(const TAEHparag& p)
    : length_(static_cast<int>(p.widths_.size())), metrics_(p.metrics_), links_(p.links_), fonts_(p.fonts_) {
  // Without object places objects_ stays unset, and the metrics alone give height and ascent.
  if (p.rare_ && !p.rare_->objects.empty()) objects_.emplace(p.rare_->objects);
}

