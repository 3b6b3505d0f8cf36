#include "editor/markup_tokens.h"

#include "foundation/messages_and_shell.h"
#include "foundation/text_utils.h"

#include <algorithm>
#include <cstring>
#include <string_view>

bool MarkupCursor::startsWith(const char* pattern) const {
  for (std::int64_t k = 0; pattern[k] != '\0'; ++k) {
    if (at(k) != pattern[k]) return false;
  }
  return true;
}

void MarkupCursor::skip(std::int64_t n) {
  for (; n > 0 && !atEnd(); --n) ++pos_;
}

void MarkupCursor::skipUntil(std::int64_t n, char stop) {
  for (; n > 0 && !atEnd() && at() != stop; --n) ++pos_;
}

std::int64_t MarkupCursor::find(char c) const {
  for (std::int64_t i = pos_; i < size_ && data_[i] != '\0'; ++i) {
    if (data_[i] == c) return i - pos_;
  }
  return -1;
}

std::int64_t MarkupCursor::find(const char* pattern) const {
  const std::size_t length = std::strlen(pattern);
  for (std::int64_t i = pos_; i < size_ && data_[i] != '\0'; ++i) {
    if (data_[i] != pattern[0]) continue;
    if (static_cast<std::size_t>(size_ - i) < length) return -1;
    if (std::memcmp(data_ + i, pattern, length) == 0) return i - pos_;
  }
  return -1;
}

void MarkupCursor::toEnd() {
  while (pos_ < size_ && data_[pos_] != '\0') ++pos_;
}

std::string MarkupCursor::take(std::int64_t n) const {
  std::string out;
  for (std::int64_t k = 0; k < n; ++k) {
    const char c = at(k);
    if (c == '\0') break;
    out += c;
  }
  return out;
}

QString TruncatedLineMessage() { return QStringLiteral("Truncated line!"); }

namespace {

thread_local bool quietReads = false;

} // namespace

MarkupQuietReads::MarkupQuietReads() : previous_(quietReads) { quietReads = true; }
MarkupQuietReads::~MarkupQuietReads() { quietReads = previous_; }

namespace {

// The value after the tag at the cursor, ended by a blank within 12
// characters: the bytes stay where they are in the text. False when the tag is
// not there or the value meets the end of the text (then "Truncated line!" is
// shown and the cursor stays at the end).
constexpr int ValueWidth = 12;

bool readValue(MarkupCursor& cursor, char tag, std::string_view& value) {
  if (cursor.at() != tag) return false;
  cursor.skip(1);
  const std::int64_t available = std::min<std::int64_t>(ValueWidth, cursor.size() - cursor.pos());
  const char* start = cursor.data() + cursor.pos();
  for (std::int64_t k = 0; k < available; ++k) {
    const char c = start[k];
    if (c == ' ') {
      value = std::string_view(start, static_cast<std::size_t>(k));
      cursor.skip(k + 1);
      return true;
    }
    if (c == '\0') {
      cursor.skip(k);
      if (!quietReads) MsgError(TruncatedLineMessage());
      return false;
    }
  }
  if (available < ValueWidth) {
    // The data ends inside the value, as a 0 byte would end it.
    cursor.skip(available);
    if (!quietReads) MsgError(TruncatedLineMessage());
    return false;
  }
  // Only malformed text has a value this long: the 12 characters are the value
  // and the 13th is passed over as its blank would have been.
  value = std::string_view(start, ValueWidth);
  cursor.skip(ValueWidth + 1);
  return true;
}

} // namespace

int MarkupReadInt(MarkupCursor& cursor, char tag) {
  std::string_view value;
  if (!readValue(cursor, tag, value)) return MarkupAbsent;
  return ParseIntN(value.data(), static_cast<int>(value.size()));
}

bool MarkupReadColor(MarkupCursor& cursor, char tag, std::int32_t& color) {
  std::string_view value;
  if (!readValue(cursor, tag, value)) return false;
  char digits[ValueWidth + 1] = {};
  value.copy(digits, ValueWidth);
  color = static_cast<std::int32_t>(HexToColor(digits));
  return true;
}

bool MarkupReadString(MarkupCursor& cursor, char tag, std::string& value) {
  if (cursor.at() != tag || cursor.at(1) != '"') return false;
  cursor.skip(2);  // the tag and the opening quote
  const std::int64_t quote = cursor.find('"');
  if (quote < 0) {
    if (!quietReads) MsgInfo(TruncatedLineMessage());
    return false;
  }
  value = cursor.take(quote);
  cursor.skip(quote + 2);  // the closing quote and its blank
  return true;
}

void MarkupWriteInt(std::string& out, char tag, std::int64_t value) {
  out += tag;
  out += std::to_string(value);
  out += ' ';
}

void MarkupWriteColor(std::string& out, char tag, std::int32_t color) {
  out += tag;
  out += ColorToHex(static_cast<std::uint32_t>(color));
  out += ' ';
}

void MarkupWriteString(std::string& out, char tag, const std::string& value) {
  out += tag;
  out += '"';
  out += value;
  out += "\" ";
}

void MarkupWriteChar(std::string& out, char c) {
  switch (c) {
    case '&': out += "&#38;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    default:
      if (static_cast<unsigned char>(c) < 32) return;
      out += c;
  }
}
