#pragma once
// One paragraph of a text box: its characters (bytes in the document's code
// page; an embedded object is one blank), a layout record per character, the
// run fonts and links its markup gave it, the objects embedded in it, its style,
// and the lines of its last layout.
//
// The records are not kept as one structure per character: a page holds a
// hundred thousand of them, and most of their facts are shared by long runs
// of characters. Each fact is stored the way it varies (see the accessors)
// and read and written by character index.

#include "editor/char_runs.h"
#include "editor/device_font.h"
#include "editor/packed_vector.h"
#include "editor/paragraph_block.h"
#include "editor/paragraph_box.h"
#include "editor/run_font_table.h"
#include "editor/text_styles.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TAEHparag;

// The height and ascent of a character's font.
struct CharMetrics {
  std::int32_t height = 0;
  std::int32_t ascent = 0;
  bool operator==(const CharMetrics&) const = default;
};

// One line of a paragraph's last layout, kept by value in the paragraph.
class TAEHline {
 public:
  std::int32_t First = 0;
  std::int32_t Count = 0;
  std::int32_t Ascent = 0;
  std::int32_t Height = 0;
  std::int32_t Top = 0;
  std::int32_t Offset = 0;
  std::int32_t Indent = 0;
  std::int32_t Width = 0;
};

// The remapping lists of a pasted fragment: the references and view indices
// its objects had where it was copied, and those of the copies made here. A
// fragment that copied no objects has empty lists, and still a remapping: its
// page-local links then find no copied target and lose their link. Stored
// text is read without any remapping (the overload without lists).
struct MarkupRemap {
  std::vector<ObjectRef> newRefs, oldRefs;
  std::vector<int> newViews, oldViews;

  // The new reference of an old one: that of the first pair of the lists
  // that names it; nullptr when none does. A fragment may carry tens of
  // thousands of targets and name them hundreds of thousands of times, so
  // the pairs are looked up through an index, brought up to date with the
  // lists (which are only ever appended to while markup is read with them)
  // when asked.
  const ObjectRef* FindRef(ObjectRef oldRef) const;

 private:
  // A copy of the lists starts without an index and builds its own.
  struct RefIndex {
    RefIndex() = default;
    RefIndex(const RefIndex&) {}
    RefIndex& operator=(const RefIndex&) {
      firstPairs.clear();
      indexed = 0;
      return *this;
    }
    std::unordered_map<ObjectRef, ObjectRef> firstPairs;
    std::size_t indexed = 0;  // the pairs taken in so far
  };
  mutable RefIndex refIndex_;

 public:
  // The new views handed out so far: an object shows in one place, so a view
  // the pasted text names a second time (in another paragraph) names none.
  // Reset by a copy, as the index is.
  bool TakeView(int newView) const { return viewsTaken_.insert(newView).second; }

 private:
  struct TakenViews : std::unordered_set<int> {
    TakenViews() = default;
    TakenViews(const TakenViews&) : std::unordered_set<int>() {}
    TakenViews& operator=(const TakenViews&) {
      clear();
      return *this;
    }
  };
  mutable TakenViews viewsTaken_;
};

// How far from a box's top a paragraph or a line may stand, either way. The
// lengths of a head are held within 200,000 pixels, but thousands of
// paragraphs or lines add them up: their tops are held within these 100
// million pixels (some 26 km at 96 dots per inch), so that every sum that
// layout, painting and scrolling make of a top, a height and a shift stays
// far inside an int. What lies past it is laid out at the bound.
constexpr std::int32_t LargestTextTop = 100'000'000;

class TAEHparag {
 public:
  explicit TAEHparag(ParagraphBox* box);
  ~TAEHparag();
  TAEHparag(const TAEHparag&) = delete;
  TAEHparag& operator=(const TAEHparag&) = delete;

  ParagraphBox* const Box;
  std::int32_t LayoutWidth = 0;
  std::int32_t FontHeight = 0;
  std::int32_t Number = 1;
  std::uint8_t Region = 0;  // 0 page text, 1 header page, 2 footer page

 private:
  // Beside Region, so that the two small fields share one word of every
  // paragraph (see NoteViewPlaced).
  bool viewPlaced_ = false;
  // How far the last layout moved the text right so that the list mark
  // starts inside a box that cuts off what lies left of it (see MarkRoom).
  std::int16_t markRoom_ = 0;
  // Sets markRoom_: how far the mark starts left of the box's edge, when the
  // box cuts that off (the number as last counted).
  void measureMarkRoom();

 public:
  std::string Text;
  SharedParaStyle Style;
  PackedVector<TAEHline> Lines;

  // The embedded objects, in text order. Borrowed: the page instance owns its
  // copies and the document its objects, and both outlive the paragraph. Most
  // paragraphs have none, and they are kept with the other rare facts: reading
  // them makes nothing, EditObjects makes the list when there is none.
  const std::vector<TAEHoggetto*>& Objects() const;
  std::vector<TAEHoggetto*>& EditObjects();
  void ClearObjects();
  // The spelling marks, one a character ('!' under a word found misspelt),
  // empty while the paragraph is not checked. Kept as the objects are.
  const std::string& SpellMarks() const;
  std::string& EditSpellMarks();
  void SetSpellMarks(std::string marks);
  void ClearSpellMarks();
  // The width the paragraph's widest line took at its last layout when that
  // was more than the width it was laid out for (a wide table or picture, a
  // word longer than the line); 0 when every line fitted. Kept as the
  // objects are, so that a box can tell how wide its text still is after a
  // paragraph narrows again.
  std::int32_t OverflowWidth() const;

  // --- the character records (paragraph_chars.cpp) ---------------------------
  // One record per character of Text, then the paragraph's end record (index
  // Text.size()). Reading a record outside them gives the neutral value (0,
  // none, -1 or NoRef). The end record has no extent: Width, Advance, Height
  // and Ascent are 0 there, and only a run font and a link reach it.
  //
  // How the facts are kept: widths in a byte per character, with the rare
  // extent that does not fit a byte (or an advance that differs from the
  // width, as justification makes) beside them; heights and ascents as runs
  // of characters measured in one font; links as runs; run fonts as the
  // characters where one starts, naming a font of the box's table (equal
  // fonts are kept once); objects, with their own height and ascent, beside
  // the characters that hold them.

  // The records held: Text.size() + 1 for a paragraph read or laid out (a
  // paragraph whose Text was set by hand gets its records at its next layout).
  int RecordCount() const { return static_cast<int>(widths_.size()) + 1; }
  int Width(int index) const {
    if (static_cast<std::size_t>(index) >= widths_.size()) return 0;
    const std::uint8_t width = widths_[static_cast<std::size_t>(index)];
    return width != WideExtent ? width : wideExtent(index).width;
  }
  // The horizontal step when drawing: the width, except for blanks that
  // justification widened.
  int Advance(int index) const {
    if (static_cast<std::size_t>(index) >= widths_.size()) return 0;
    const std::uint8_t width = widths_[static_cast<std::size_t>(index)];
    return width != WideExtent ? width : wideExtent(index).advance;
  }
  int Height(int index) const;
  int Ascent(int index) const;
  // The run font that starts at the character (nullptr: the font in effect
  // goes on). Valid until the paragraph's run fonts change.
  const TAEHFontStyle* RunFont(int index) const;
  // Index in Objects of the object at the character, -1 none.
  int Object(int index) const;
  // That object itself, nullptr none.
  TAEHoggetto* ObjectAt(int index) const;
  ObjectRef Link(int index) const;
  // How many characters start a run font.
  int RunFontCount() const { return static_cast<int>(fonts_.size()); }
  // The run font of the nearest character at or before the index that starts
  // one (nullptr: none, the paragraph's own font is in effect there).
  const TAEHFontStyle* RunFontInEffect(int index) const;
  // Its number in the box's table (nullptr: none).
  const RunFontTable::Id* RunFontIdInEffect(int index) const;

  // Setters of one record (index 0..Text.size()-1; a run font and a link also
  // on the end record). Setting the width keeps the advance as it was.
  void SetWidth(int index, int width);
  void SetAdvance(int index, int advance);
  // Both, as measuring does.
  void SetWidthAndAdvance(int index, int width);
  void SetHeight(int index, int height);
  void SetAscent(int index, int ascent);
  // The character starts a font equal to this one.
  void SetRunFont(int index, const TAEHFontStyle& font);
  void ClearRunFont(int index);
  // No character starts a run font any more.
  void ClearRunFonts();
  // The character holds Objects[object] (-1: no object). An object's height
  // and ascent are its own: they start as the character's, and the character
  // keeps them when it no longer holds the object.
  void SetObject(int index, int object);
  void SetLink(int index, ObjectRef link);
  // Records first..next-1 (the end record included when next passes the
  // last character) take the link.
  void SetLinkRange(int first, int next, ObjectRef link);

  // What editing does to the records. Characters inserted at index (0 to
  // Text.size()) get records with no run font, no object, no extent and the
  // given link; the characters from index on keep theirs, run fonts and links
  // included. Erasing characters first..next-1 takes their records with them
  // (their run fonts go; their objects stay in Objects for the caller to free).
  void InsertChars(int index, std::string_view characters, ObjectRef link);
  void EraseChars(int first, int next);
  // A measured character at the end (what reading does): the end record
  // becomes its record (keeping its run font), and the new end record takes
  // the link.
  void AppendChar(char character, int width, CharMetrics metrics, ObjectRef link);
  // No characters, records or run fonts (the end record alone, with no link).
  void ClearChars();
  // The object leaves Objects (the records of the others are renumbered);
  // the character that held it, if any, holds none. Nothing is freed.
  void DropObject(const TAEHoggetto* object);
  // The object becomes the one of the character at index (appended to
  // Objects).
  void AttachObject(int index, TAEHoggetto& object);
  // Drops what growing the records left over.
  void ShrinkRecords();

  // --- markup (paragraph_markup.cpp) -----------------------------------------
  // Reads one paragraph at the stream's position. True when the text ended
  // ("<T>" or the 0 byte), false when the next paragraph's head follows or the
  // head had no valid style number.
  bool ReadMarkup(QBuffer& stream, int mode);
  // The same for a pasted fragment: style numbers, page-local links and view
  // indices are translated through the fragment's lists, even empty ones.
  bool ReadMarkup(QBuffer& stream, int mode, const MarkupRemap& remap);
  bool LoadFromStream(QBuffer& stream, int mode) { return ReadMarkup(stream, mode); }
  // Writes characters start..end-1 (end < 0 or past the text: to its end).
  // Modes: 0 store, 1 re-write, 2 continuation, 3 range snapshot.
  void WriteMarkupRange(QIODevice& stream, int mode, int end, int start);
  void WriteMarkup(QIODevice& stream, int mode) { WriteMarkupRange(stream, mode, -1, 0); }

  // --- place (paragraph_layout.cpp) ------------------------------------------
  // Where the paragraph stands in its box: the top of its band and its last
  // pixel row, in box coordinates held within LargestTextTop either way (a
  // paragraph laid out at the bound above the box ends one row above it). In
  // a box's list the place is kept relative to the paragraph's block
  // (paragraph_block.h): every reader and writer goes through these.
  std::int32_t Top() const { return heldPlace(top_, 0); }
  std::int32_t Bottom() const { return heldPlace(bottom_, 1); }
  void SetTop(std::int32_t top) { top_ = top - blockOffset(); }
  void SetBottom(std::int32_t bottom) { bottom_ = bottom - blockOffset(); }
  // The last pixel row its painting reaches: Bottom, or lower where a fixed
  // line height lower than the text of the last line lets the glyphs reach
  // below the paragraph (into the band of the paragraph after it).
  std::int32_t PaintedBottom() const;
  // Moves the paragraph by dy (nothing is laid out again) and parks the views
  // of its embedded objects.
  void ShiftBy(int dy);
  // The views of the embedded objects go out of sight until a paint places
  // them again.
  void ParkViews();
  // A paint placed the view of one of the paragraph's objects: when the
  // paragraph moves, its views are parked (the others are parked already).
  void NoteViewPlaced();

  // --- layout (paragraph_layout.cpp) -----------------------------------------
  std::int32_t Layout(std::int32_t top);
  TextMetrics MeasureParagraphFont();
  // The font of a run (run none: the paragraph's own font) and, inside a link,
  // the link's look on top of it: the link colour, the style bits exclusive-or
  // the link style bits, and the link size when it is above 0 (else the run's
  // size). Reading measures and painting draws every character in this font.
  CharacterFont fontOfRun(const TAEHFontStyle* run, bool inLink) const;
  // Extent of a character after the previous one (pair extent less the
  // previous character's, so kerning pairs count); previous < 0: none.
  int MeasureChar(unsigned char character, int previous);
  std::int32_t FirstLineWidth() const;
  std::int32_t LeftIndent() const;
  std::int32_t RightIndent() const;
  std::int32_t FirstIndent() const;
  // What the last layout added to the left indent so that the list mark fits
  // in the box (0 for a paragraph whose mark stands inside it anyway).
  std::int32_t MarkRoom() const { return markRoom_; }
  // Where a list mark starts from the left margin: in a hanging first-line
  // indent; a number (numberWidth wide) right before the margin when the
  // indent cannot hold it, else at the margin; a bullet 10 pixels before the
  // margin when the indent is under 10, else at it. 0 without a list.
  static int MarkOffset(int numbering, int firstIndent, int numberWidth);
  // Where a box's first paragraph starts.
  static std::int32_t TopStart(const TAEHparag& first);
  TAEHoggetto* LeadingTable() const;
  bool HasObjectAt(int index) const;
  ObjectRef LinkRunAt(int index, int& first, int& next) const;
  void AddLine();
  void Invalidate();

  // --- painting (paragraph_paint.cpp) ----------------------------------------
  void Paint(QPainter& painter, int paragraphIndex);
  // Paints only the lines the filter shows (given each line and its top in
  // box coordinates); the list mark goes with the first line. Paper prints a
  // paragraph that runs over sheets line by line.
  using LineFilter = std::function<bool(const TAEHline& line, int lineTop)>;
  void Paint(QPainter& painter, int paragraphIndex, const LineFilter& shows);
  // Numbers the box's numbered paragraphs before painting: 1, 2, 3 while
  // paragraphs of kind 6 follow each other, 1 again after any other.
  static void NumberParagraphs(const std::vector<TAEHparag*>& paragraphs);
  // The paragraph is of a numbered list (kind 6).
  bool Numbered() const;

  // --- objects (paragraph.cpp, paragraph_objects.cpp) ------------------------
  void CollectObjectRefs(std::vector<int>& list, int start, int end) const;
  void RemoveObjectRefs(std::vector<int>& list) const;
  void CollectStyles(std::vector<const TAEHoggetto*>& list) const;
  void CollectFragmentObjects(std::vector<TAEHoggetto*>& objects, std::vector<TAEHoggetto*>& pictures,
                              std::vector<TAEHoggetto*>& targets, int end, int start) const;
  void CollectElementNames(std::vector<std::pair<std::string, TAEHoggetto*>>& names) const;

  // The document's code page, for turning characters into text to measure.
  int CodePage() const;

 private:
  friend class ParagraphRecordReader;
  friend class ParagraphList;

  std::int64_t blockOffset() const { return block_ ? block_->Offset() : 0; }
  std::int32_t heldPlace(std::int64_t place, int above) const {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(place + blockOffset(), -LargestTextTop - above, LargestTextTop));
  }

  // An extent that does not fit the width byte.
  struct Extent {
    std::int32_t width = 0;
    std::int32_t advance = 0;
  };
  // An embedded object at a character: its index in Objects, and the height
  // and ascent its view takes.
  struct ObjectPlace {
    std::int32_t object = -1;
    CharMetrics metrics;
  };
  // What most paragraphs have none of.
  struct RareFacts {
    CharPoints<Extent> extents;
    CharPoints<ObjectPlace> objects;
    std::vector<TAEHoggetto*> objectList;  // Objects()
    std::string spellMarks;
    std::int32_t overflowWidth = 0;        // OverflowWidth()
  };
  // A width byte that says "look in the extents".
  static constexpr std::uint8_t WideExtent = 0xFF;

  RunFontTable& runFontTable() const;
  RareFacts& rare();
  Extent wideExtent(int index) const;
  void setExtent(int index, int width, int advance) {
    std::uint8_t& byte = widths_[static_cast<std::size_t>(index)];
    if (byte != WideExtent && width == advance && static_cast<unsigned>(width) < WideExtent)
      byte = static_cast<std::uint8_t>(width);
    else
      setWideExtent(index, width, advance);
  }
  void setWideExtent(int index, int width, int advance);
  void releaseRunFonts(int first, int next);
  // Records for every character of Text (a hand-built paragraph), and the
  // advances of the last justification undone.
  void syncRecords();
  void resetAdvances();

  PackedVector<std::uint8_t> widths_;                // one a character
  CharRuns<CharMetrics, CharMetrics{}> metrics_;      // over the characters
  CharRuns<ObjectRef, NoRef> links_;                  // over the records, the end record included
  CharPoints<RunFontTable::Id> fonts_;                // over the records, the end record included
  std::unique_ptr<RareFacts> rare_;

  // The place, relative to the block's offset (to the box without a block).
  // Kept wide and never held itself: a block's offset sums every shift of a
  // session, and a place moved past the bound and back again comes back
  // where it was. Only what is read is held within the bound.
  std::int64_t top_ = 0;
  std::int64_t bottom_ = 0;
  ParagraphBlock* block_ = nullptr;  // the list's; nullptr outside a box's list
};

// Reads a paragraph's records in increasing order at a constant cost each, as
// layout, painting and the writer walk them. Setting extents and an object's
// height and ascent meanwhile is fine; other changes to the records are not.
class ParagraphRecordReader {
 public:
  explicit ParagraphRecordReader(const TAEHparag& p);
  // The character's height and ascent (an object's own where one stands).
  CharMetrics Metrics(int index) {
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(length_)) return {};
    if (objects_) {
      if (const TAEHparag::ObjectPlace* place = objects_->at(index)) return place->metrics;
    }
    return metrics_.at(index);
  }
  int Object(int index) {
    const TAEHparag::ObjectPlace* place = objects_ ? objects_->at(index) : nullptr;
    return place ? place->object : -1;
  }
  // The characters from index on whose height and ascent are those of index
  // (one font's run; an object's character stands alone): the first index
  // after them.
  int SpanEnd(int index) {
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(length_)) return index + 1;
    metrics_.at(index);
    int end = std::min(metrics_.nextChange(), length_);
    if (objects_) {
      if (objects_->at(index)) return index + 1;
      end = std::min(end, objects_->nextPoint());
    }
    return end;
  }
  ObjectRef Link(int index) { return links_.at(index); }
  bool StartsRunFont(int index) { return fonts_.at(index) != nullptr; }
  // The number in the box's table of the run font that starts at the
  // character (equal fonts have one number); nullptr: none starts there.
  const RunFontTable::Id* RunFontId(int index) { return fonts_.at(index); }
  // After reading a character: the next one where a run font starts, and
  // the next one whose link differs (large numbers when there is none).
  int NextRunFontStart() const { return fonts_.nextPoint(); }
  int NextLinkChange() const { return links_.nextChange(); }

 private:
  int length_;
  CharRuns<CharMetrics, CharMetrics{}>::Cursor metrics_;
  CharRuns<ObjectRef, NoRef>::Cursor links_;
  CharPoints<RunFontTable::Id>::Cursor fonts_;
  std::optional<CharPoints<TAEHparag::ObjectPlace>::Cursor> objects_;
};
