#pragma once
// One paragraph of a text box: its characters (bytes in the document's code
// page; an embedded object is one blank), a layout record per character, the
// run fonts and links its markup gave it, the objects embedded in it, its style,
// and the lines of its last layout.

#include "editor/paragraph_box.h"
#include "editor/text_styles.h"

#include <QBuffer>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAEHparag;

struct TAEHCharInfo {
  std::int32_t Width = 0;
  std::int32_t Advance = 0;
  std::int32_t Height = 0;
  std::int32_t Ascent = 0;
  std::int32_t RunFont = -1;  // index in RunFonts of the font that starts here
  std::int32_t Object = -1;   // index in Objects
  ObjectRef Link = NoRef;     // link run of the character
};

class TAEHline {
 public:
  explicit TAEHline(TAEHparag* paragraph);
  TAEHparag* Paragraph;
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
};

// The font a character is measured and drawn in.
struct CharacterFont {
  MeasureFont measure;  // face, size through the zoom and within a font's limits, style bits
  std::int32_t color = 0;
  int script = 0;  // 0 normal, 1 subscript, 2 superscript
};

class TAEHparag {
 public:
  explicit TAEHparag(ParagraphBox* box);
  ~TAEHparag();
  TAEHparag(const TAEHparag&) = delete;
  TAEHparag& operator=(const TAEHparag&) = delete;

  std::uint8_t Region = 0;  // 0 page text, 1 header page, 2 footer page
  ParagraphBox* Box;
  std::int32_t LayoutWidth = 0;
  std::int32_t Top = 0;
  std::int32_t Bottom = 0;
  std::int32_t FontHeight = 0;
  std::int32_t Number = 1;
  std::string SpellMarks;
  std::string Text;
  TAEHParaStyle Style;
  std::vector<TAEHCharInfo> Chars;  // Text.size() + 1 records (the last: the paragraph end)
  std::vector<std::unique_ptr<TAEHFontStyle>> RunFonts;
  // The embedded objects, in text order. Borrowed: the page instance owns its
  // copies and the document its objects, and both outlive the paragraph.
  std::vector<TAEHoggetto*> Objects;
  std::vector<std::unique_ptr<TAEHline>> Lines;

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
  // Where a box's first paragraph starts.
  static std::int32_t TopStart(const TAEHparag& first);
  TAEHoggetto* LeadingTable() const;
  bool HasObjectAt(int index) const;
  ObjectRef LinkRunAt(int index, int& first, int& next) const;
  void AddLine();
  void ShiftBy(int dy);
  void Invalidate();

  // --- painting (paragraph_paint.cpp) ----------------------------------------
  void Paint(QPainter& painter, int paragraphIndex);
  // Numbers the box's numbered paragraphs before painting: 1, 2, 3 while
  // paragraphs of kind 6 follow each other, 1 again after any other.
  static void NumberParagraphs(const std::vector<TAEHparag*>& paragraphs);

  // --- objects (paragraph.cpp, paragraph_objects.cpp) ------------------------
  void CollectObjectRefs(std::vector<int>& list, int start, int end) const;
  void RemoveObjectRefs(std::vector<int>& list) const;
  void CollectStyles(std::vector<const TAEHoggetto*>& list) const;
  void CollectFragmentObjects(std::vector<TAEHoggetto*>& objects, std::vector<TAEHoggetto*>& pictures,
                              std::vector<TAEHoggetto*>& targets, int end, int start) const;
  void CollectElementNames(std::vector<std::pair<std::string, TAEHoggetto*>>& names) const;

  // The document's code page, for turning characters into text to measure.
  int CodePage() const;
};
