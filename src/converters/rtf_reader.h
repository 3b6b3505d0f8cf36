#pragma once
// The RTF reader: a scanner over the bytes of an RTF text, the group states,
// and the header reader (font table, colour table, style sheet mapped onto
// the document's paragraph styles). The body reader that turns the text into
// pages and fragments is rtf_import.h.
//
// What is read (a working subset of RTF as word processors write it):
//
//   document := "{\rtf1" words header-groups... body "}"
//   header-group := fonttbl | colortbl | stylesheet | info | revtbl | listtable
//                   | listoverridetable | "{\*" ... "}"      (in any order)
//   body     := ( "{" | "}" | control words | plain text )*
//   word     := "\" letters ["-"] [digits] [" "]      (CR and LF around it skipped)
//   symbol   := "\" one of ' * - \ _ { } | ~ , or CR / LF (a paragraph)
//   "\uN"    := the Unicode character N (negative: N + 65536), then as many
//               fallback characters as the last "\ucN" says (1 by default;
//               a "\'xx", a control word or symbol counts as one), passed over
//   "\binN"  := N bytes of binary data, passed over whole
//
// Every size the text gives (a "\bin" length, a parameter, a hex run, the
// depth of groups) is weighed against what is left of the text or against
// the limits below before anything is read or allocated, and every loop
// stops at the end of the bytes: a 0 byte inside the text is no end mark.

#include "document/fixed_bytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QByteArray;
class TAEHoggetto;
class TAEHset;

// The bytes of one RTF text and the reading position.
struct RtfInput {
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  // Characters: "\'xx" bytes are in sourceCodePage (the code page of the
  // font in force, else ansiCodePage: the text's "\ansicpg"), text is written
  // in codePage (the hypertext's); "\uN" is followed by unicodeSkip fallback
  // characters (its "\ucN"). A character codePage has no byte for is
  // written "?" and counted in lostChars.
  int sourceCodePage = 1252;
  int ansiCodePage = 1252;
  int codePage = 1252;
  int unicodeSkip = 1;
  long long lostChars = 0;

  bool atEnd() const { return pos >= size; }
  // The byte k places on; 0 past the end.
  char peek(std::size_t k = 0) const { return pos + k < size ? data[pos + k] : '\0'; }
  std::size_t left() const { return pos < size ? size - pos : 0; }
};

// A control word's parameter when it has none, and what FindControlWord
// gives for a word that is not in the list.
inline constexpr int RtfNoParameter = -1000000;
inline constexpr int RtfWordMissing = -12345678;
// Parameters are held within this magnitude (longer digit runs are read and
// dropped): every length computed from one stays inside an int.
inline constexpr int RtfParameterLimit = 100000000;
// Groups nested deeper than this are read as text of the deepest one: their
// states are not pushed (a file of a million "{" keeps one state each).
inline constexpr int RtfMaxDepth = 1000;
// Style sheet entries past this many are passed over (each may add a style
// to the document).
inline constexpr int RtfMaxStyles = 1000;

struct RtfWord {
  std::string name;
  int parameter = RtfNoParameter;
  // "\binN": where its N bytes (as many as the text holds) begin.
  std::size_t data = 0;
  // A toggle word (\b, \i, \ul, \v ...) turns its property on without a
  // parameter or with a positive one.
  bool on() const { return parameter == RtfNoParameter || parameter > 0; }
};
using RtfWordList = std::vector<RtfWord>;

// The parameter of the first word of that name; RtfWordMissing when none.
int FindControlWord(std::string_view Name, const RtfWordList& List);

// Twips to pixels: the nearest integer (ties to even) of the length in points
// (twips x 0.05) in screen pixels.
int RtfTwipsToPixels(int twips);

// --- scanning primitives (each moves the position) ------------------------------------------

void SkipLineBreaks(RtfInput& in);
// Line breaks, one blank, line breaks.
void SkipLineBreaksAndBlank(RtfInput& in);
// The control words at the position, appended to List. Stops at text, a
// brace, a control symbol, or a word that stands for text (a special
// character, "chftn", "chatn"); stops right after "sect", and right after
// the data of "\bin" (the word tells where the data begins). A "\" followed by
// CR or LF is read as the word "par".
void ReadControlWords(RtfInput& in, RtfWordList& List);
// Plain text up to a brace or a control word that is not text, as markup
// characters ("&", "<", ">" as references). "chftn" gives the counter, raised.
// "\uN" gives its character and passes over its fallback. "line" is a blank,
// or, with LineBreak, sets it and ends the text read (past the word).
void ReadPlainText(RtfInput& in, int& FootnoteCounter, std::string& Text, bool* LineBreak = nullptr);
// Passes over bytes counting braces from Depth: with 0, the whole group that
// starts at the position; with 1, the rest of the group the position is in.
void SkipGroup(RtfInput& in, int Depth);
// The text of the group the position is in (depth 1), up to and past its
// closing brace; nested groups that hold no text for the reader are passed
// over. Control words are read and dropped.
void ReadGroupText(RtfInput& in, int& FootnoteCounter, std::string& Text);
// Hex digit pairs at the position appended to Dest as bytes; CR and LF
// between them passed over; stops at any other byte, or when Dest would pass
// MaxBytes (the rest of the run is then passed over).
void HexToBinary(RtfInput& in, QByteArray& Dest, std::int64_t MaxBytes);
// The paragraph numbering a list's marker text (the text of a "\listtext"
// group, as markup) stands for: 6 (numbered) for a number ("1.", "2.3",
// "a)", "iv."), 10 (bulleted) for any other visible marker, 0 when it holds
// only blanks (an outline level shown without number).
int RtfListNumbering(std::string_view Marker);

// Cell edges (\cellxN) closer than this many twips are one edge.
inline constexpr int RtfEdgeTolerance = 20;
// The cell edges of the rows of the table whose first row definition is
// being read at the position, up to where the table ends (text outside a
// cell after a "\row"); marked groups ("{\*...}", nested tables' rows among
// them) are passed over. The position does not move.
std::vector<int> RtfTableEdgesAhead(const RtfInput& in);
// The colour a shading pattern of Share hundredths of a percent in Pattern
// gives over Background (colours with red in the low byte).
std::int32_t BlendedShading(std::int32_t Background, std::int32_t Pattern, int Share);

// The destination of the group whose "{" was just read: its first control
// word (after "\*" for a marked one), without moving the position; Marked
// tells whether "\*" came first.
std::string PeekDestination(const RtfInput& in, bool* Marked = nullptr);

// --- group states ---------------------------------------------------------------------------------

// The first 103 bytes of a paragraph style record: the state's attributes
// have the style record's meaning and layout.
inline constexpr int RtfStyleBytes = 103;
using RtfStyleRecord = FixedBytes<RtfStyleBytes>;

class TRtfState {
 public:
  TRtfState() { Reset(); }
  void Reset();
  void Assign(const TRtfState& other) { *this = other; }
  // The record part becomes a copy of the style object's first 103 bytes.
  void TakeStyle(const TAEHoggetto* style);

  RtfStyleRecord Record;
  int RtfStyle = 0;
  TAEHoggetto* DocStyle = nullptr;
  bool HotSpot = false;
  bool Hidden = false;
  int UnicodeSkip = 1;  // "\ucN" of the group
  int FontCodePage = 0;  // the code page of the font in force; 0: the text's own
};

class TRtfStateList {
 public:
  TRtfStateList() = default;
  TRtfState& Current() { return current_; }
  const TRtfState& Current() const { return current_; }
  void Push();
  // False (and a reset state) when nothing was saved.
  bool Pop();
  int Count() const { return static_cast<int>(saved_.size()) + deeper_; }
  void Clear();

 private:
  TRtfState current_;
  std::vector<TRtfState> saved_;
  int deeper_ = 0;  // groups past RtfMaxDepth, whose states were not saved
};

// Applies the words that a style sheet entry and the body share ("f", "fs",
// "cf", "i", "b", "ul", "strike", "up", "dn", "ql".."qj", "sl") to a style
// record; true when the word was one of them.
class TRtfHeader;
bool ApplyCommonStyleWord(const TRtfHeader& Header, RtfStyleRecord& Record, const RtfWord& Word);

// --- the header -----------------------------------------------------------------------------------

class TRtfHeader {
 public:
  explicit TRtfHeader(TAEHset* Document) : document_(Document) {}

  // Reads the header at the position; false when the text is not RTF (or the
  // reader was used before).
  bool ReadHeader(RtfInput& in);

  // The document style index an RTF style maps to; 0 when none.
  int FindStyle(int RtfStyle) const;
  // The colour of a colour-table index; 0 beyond the table.
  std::int32_t GetColor(int Index) const;
  // The name of a font number; "Arial" when it has none.
  std::string GetFontName(int Number) const;
  // The code page of a font's character set ("\fcharset"), for the
  // character sets of the code pages text is read in; 0 when the font has
  // none of its own (ANSI, default, symbol, another script): its bytes are
  // in the text's code page.
  int FontCodePage(int Number) const;
  int DefaultFont() const { return defaultFont_; }
  // Applies the style words of a style-sheet entry (and the corrections of
  // its margins) to a paragraph style record.
  void ApplyStyleWords(RtfStyleRecord& Record, const RtfWordList& Words) const;
  TAEHset* Document() const { return document_; }

 private:
  void readFontTable(RtfInput& in);
  void readColorTable(RtfInput& in);
  // One group of the header other than the two tables; false when it is no
  // header group (the body begins there; the position stays at its "{").
  bool readStyleSheetGroup(RtfInput& in);
  void readStyleEntry(RtfInput& in);
  int addStyle(std::unique_ptr<TAEHoggetto> style, int rtfNumber);

  TAEHset* document_;
  bool used_ = false;
  std::unordered_map<int, std::string> fonts_;
  std::unordered_map<int, int> fontCodePages_;
  std::vector<std::int32_t> colors_;
  std::unordered_map<int, int> styles_;  // RTF number -> document style index
  int entries_ = 0;                      // style sheet entries read
  int defaultFont_ = 0;
};
