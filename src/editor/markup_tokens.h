#pragma once
// The small pieces of the text markup: a cursor over the bytes of a stored
// text that never reads past its end (the 0 byte or the end of the data, which
// count the same), the readers of tag values, and the writers of attributes.

#include <QString>
#include <cstdint>
#include <string>

// The value the attribute readers give for an attribute that is not there.
constexpr int MarkupAbsent = -10000000;

class MarkupCursor {
 public:
  MarkupCursor(const char* data, std::int64_t size, std::int64_t pos)
      : data_(data), size_(size), pos_(pos < 0 ? 0 : (pos > size ? size : pos)) {}

  std::int64_t pos() const { return pos_; }
  void setPos(std::int64_t pos) { pos_ = pos < 0 ? 0 : (pos > size_ ? size_ : pos); }
  // The byte k places on; 0 past the end of the data.
  char at(std::int64_t k = 0) const {
    const std::int64_t i = pos_ + k;
    return i >= 0 && i < size_ ? data_[i] : '\0';
  }
  // The text ends at a 0 byte or where the data ends.
  bool atEnd() const { return at() == '\0'; }
  bool startsWith(const char* pattern) const;
  // Moves on n characters, never past the end of the text.
  void skip(std::int64_t n);
  // Moves on up to n characters, stopping at the end of the text or at stop.
  void skipUntil(std::int64_t n, char stop);
  // The offset from the cursor of the next c before the end of the text; -1.
  std::int64_t find(char c) const;
  // The offset of the next occurrence of the pattern before the end of the text; -1.
  std::int64_t find(const char* pattern) const;
  // The cursor stands at the end of the text (the 0 byte, or the data's end).
  void toEnd();
  // Up to n bytes from the cursor that stop before the end of the text.
  std::string take(std::int64_t n) const;
  const char* data() const { return data_; }
  std::int64_t size() const { return size_; }

 private:
  const char* data_;
  std::int64_t size_;
  std::int64_t pos_;
};

// "Truncated line!": what the readers say of a value that runs into the end.
QString TruncatedLineMessage();

// While one lives on a thread, the readers there say nothing of a truncated
// value (it stays absent): the converters read markup headless.
class MarkupQuietReads {
 public:
  MarkupQuietReads();
  ~MarkupQuietReads();
  MarkupQuietReads(const MarkupQuietReads&) = delete;
  MarkupQuietReads& operator=(const MarkupQuietReads&) = delete;

 private:
  bool previous_;
};

// An integer attribute: the tag must stand at the cursor. The value runs to the
// next blank within 12 characters; a value without one takes those 12 and
// reading goes on after the 13th. A value that meets the end of the text shows
// "Truncated line!" as an error and is absent. MarkupAbsent when absent.
int MarkupReadInt(MarkupCursor& cursor, char tag);
// The same for a colour of six hexadecimal digits RRGGBB; false when absent.
bool MarkupReadColor(MarkupCursor& cursor, char tag, std::int32_t& color);
// A name between double quotes right after the tag; reading goes on after the
// closing quote and its blank. Without a closing quote "Truncated line!" is
// shown as information and the name is absent (false).
bool MarkupReadString(MarkupCursor& cursor, char tag, std::string& value);

// Attribute writers: tag, value, blank.
void MarkupWriteInt(std::string& out, char tag, std::int64_t value);
void MarkupWriteColor(std::string& out, char tag, std::int32_t color);
void MarkupWriteString(std::string& out, char tag, const std::string& value);
// A character of the body: "&#38;", "&lt;", "&gt;" for the three markup
// characters, nothing for a control character, else the byte itself.
void MarkupWriteChar(std::string& out, char c);
