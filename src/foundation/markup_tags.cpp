/*
 * Recognises and writes object markers and walks a text from tag to tag. Each step of the walk
 * finds the next "<", tries it as a marker, then as a section or ordinary tag, and resumes right
 * after its end. That is why markers inside a section or another tag are not reported.
 */
#include "foundation/markup_tags.h"

#include "foundation/text_utils.h"

bool ReadObjectMarker(std::string_view text, std::size_t at, std::uint32_t& ref) {
  // The position is tested first because the unsigned subtraction would wrap around for one past
  // the end.
  if (at > text.size() || text.size() - at < ObjectMarkerLength) return false;
  const std::string_view marker = text.substr(at, ObjectMarkerLength);
  if (marker[0] != '<' || marker[1] != '$' || marker[10] != '>') return false;
  std::uint32_t value = 0;
  for (std::size_t i = 2; i < 10; ++i) {
    if (!IsHexDigit(marker[i])) return false;
    value = (value << 4) | static_cast<std::uint32_t>(HexDigitValue(marker[i]));
  }
  ref = value;
  return true;
}

std::string ObjectMarker(std::uint32_t ref) { return "<$" + IntToHexLower(ref, 8) + ">"; }

std::string EmbeddedObjectMarker(int viewIndex) {
  // The mask keeps the low 24 bits, so the number cannot outgrow its six digits: index 26 gives
  // "<$FF00001a>".
  return "<$FF" + IntToHexLower(static_cast<std::uint32_t>(viewIndex) & 0xFFFFFFu, 6) + ">";
}

void RewriteObjectMarker(char* marker, std::uint32_t ref) {
  WriteObjectRef(marker + 1, static_cast<int>(ref >> 24), static_cast<int>(ref & 0xFFFFFFu));
}

MarkupTags::MarkupTags(std::string_view text, MarkupFormat format) : text_(text), format_(format) {
  const std::size_t zero = text_.find('\0');
  if (zero != std::string_view::npos) text_ = text_.substr(0, zero);
}

bool MarkupTags::next(MarkupTag& tag) {
  const std::size_t lt = text_.find('<', pos_);
  if (lt == std::string_view::npos) {
    pos_ = text_.size();
    return false;
  }
  tag = MarkupTag{};
  tag.at = lt;
  tag.letter = lt + 1 < text_.size() ? text_[lt + 1] : '\0';
  std::size_t end = text_.size();
  if (ReadObjectMarker(text_, lt, tag.ref)) {
    tag.marker = true;
    end = lt + ObjectMarkerLength;
  } else if (const std::size_t gt = text_.find('>', lt + 1); gt != std::string_view::npos) {
    end = gt + 1;
    const char c = tag.letter;
    if (format_ == MarkupFormat::Current && (c == 'D' || c == 'F' || c == 'R')) {
      tag.section = true;
      const char closing[3] = {'<', static_cast<char>(c - 'A' + 'a'), '>'};
      // In "<D1>ab<d>x" the search starts at 4 and finds "<d>" at 6, so the section ends at 9.
      const std::size_t close = text_.find(std::string_view(closing, 3), end);
      end = close == std::string_view::npos ? text_.size() : close + 3;
    }
  } else if (format_ == MarkupFormat::Current && (tag.letter == 'D' || tag.letter == 'F' || tag.letter == 'R')) {
    // No ">" follows, so end still stands at the end of the text.
    tag.section = true;
  }
  tag.length = end - lt;
  pos_ = end;
  return true;
}
