#pragma once
// The tags of the text markup, and the object markers among them: the one
// reader and writer of markers that the text engine, the page instances, the
// reference searches, the upgrade and the page services share.
//
// Object marker (11 bytes):
//
//   marker := "<$" hex hex hex hex hex hex hex hex ">"
//   hex    := "0"-"9" | "a"-"f" | "A"-"F"
//
// The eight digits are an ObjectRef, kind byte first (kind 0xFF: an embedded
// object's view index in its six other digits). Markers are written with
// lower-case digits, except that an embedded object writes its kind as "FF";
// either case reads. Nothing else is a marker: "<$" with fewer digits, any
// other character among the eight (even one the reference parser would read as
// 0), or no ">" right after them is an ordinary tag.
//
// Tags, in the order a reader meets them in a stored text (which ends at its
// first 0 byte, or where the data ends):
//
//   - a marker;
//   - in the current markup only, a skipped section: "<" and "D", "F" or "R",
//     up to that tag's ">" and then up to and including the next "<d>",
//     "<f>" or "<r>" (the letter in lower case); everything inside, markers
//     included, is passed over;
//   - any other "<" up to and including its ">": a paragraph head "<Z",
//     a font change "<Y", "<%>", "<T>", "<@>", unknown tags, and every
//     "<$" that is no marker. Marker-like text inside such a tag is part of it.
//
// A tag or section that the end of the text cuts off runs to that end. The
// first markup format (pages of format 1) knows no skipped sections: there
// "<F" begins an ordinary tag (a font tag) like any other.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t ObjectMarkerLength = 11;

// The reference of the marker that begins at `at` ("<"); false when the bytes
// there are no marker.
bool ReadObjectMarker(std::string_view text, std::size_t at, std::uint32_t& ref);
// "<$" + the reference as 8 lower-case hex digits + ">".
std::string ObjectMarker(std::uint32_t ref);
// The marker of an embedded object: "<$FF" + the view index as 6 lower-case
// hex digits + ">".
std::string EmbeddedObjectMarker(int viewIndex);
// Rewrites the eight digits of the marker that begins at `marker` ("<") with
// the reference, in lower case; the caller has checked that a marker is there.
void RewriteObjectMarker(char* marker, std::uint32_t ref);

enum class MarkupFormat { First, Current };

struct MarkupTag {
  std::size_t at = 0;      // the "<"
  std::size_t length = 0;  // through its ">" (through the closing tag of a section)
  char letter = 0;         // the byte after "<"; 0 when the text ends there
  bool marker = false;
  std::uint32_t ref = 0;   // the marker's reference
  bool section = false;    // a skipped section
};

// Walks the tags of a text. The text ends at its first 0 byte; the bytes are
// not copied (a caller that rewrites markers in place keeps their length).
class MarkupTags {
 public:
  MarkupTags(std::string_view text, MarkupFormat format);
  // The next tag from where the last one ended; false at the end of the text.
  bool next(MarkupTag& tag);
  // The text up to its first 0 byte.
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
  MarkupFormat format_;
  std::size_t pos_ = 0;
};

// Calls visit(at, ref) for every marker a reader meets in the text.
template <typename Visit>
void ForEachObjectMarker(std::string_view text, MarkupFormat format, Visit&& visit) {
  MarkupTags tags(text, format);
  MarkupTag tag;
  while (tags.next(tag)) {
    if (tag.marker) visit(tag.at, tag.ref);
  }
}
