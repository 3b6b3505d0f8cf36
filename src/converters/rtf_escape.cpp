/*
 * Escapes text bytes so that RTF reads them as characters; field and macro texts pass through two
 * layers, quoteEscaped first and RtfEscape last.
 */
#include "converters/rtf_escape.h"

#include "converters/converter_tables.h"

namespace {

constexpr std::string_view Hex = RtfHexDigits;

void appendHexByte(std::string& out, unsigned char c) {
  out += "\\'";
  // The high four bits come first: 0xE8 gives 14 and 8, written "\'e8".
  out += Hex[c >> 4];
  out += Hex[c & 15];
}

// "\" and the double quote with a backslash in front.
std::string quoteEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

} // namespace

void AppendRtfChar(std::string& out, unsigned char c) {
  if (c == '\\' || c == '{' || c == '}') {
    out += '\\';
    out += static_cast<char>(c);
  } else if ((c >= 1 && c <= 31) || c >= 126) {
    appendHexByte(out, c);
  } else if (c != 0) {
    out += static_cast<char>(c);
  }
}

std::string RtfEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char ch : text) {
    // Where char is signed, bytes from 128 up would be negative and dropped by the test below 32.
    const auto c = static_cast<unsigned char>(ch);
    // Tested before the other control bytes, which are dropped: CR LF gives one "\par", a lone LF
    // none.
    if (c == '\r') {
      out += "\\par \r\n";
    } else if (c < 32) {
      continue;
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += ch;
    } else if (c >= 126) {
      appendHexByte(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string RtfEscapeKeyword(std::string_view text) {
  std::string out = RtfEscape(text);
  for (char& c : out) {
    if (c == ';') c = ',';
  }
  return out;
}

std::string RtfPageBookmark(int PageIndex) { return "pagina" + std::to_string(PageIndex); }

// The order matters: one backslash becomes two for the field, then four in the RTF.
std::string RtfFieldText(std::string_view text) { return RtfEscape(quoteEscaped(text)); }

std::string RtfMacroArgument(std::string_view text) { return RtfEscape(quoteEscaped(text)); }
