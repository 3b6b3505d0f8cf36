/*
 * Builds escaped copies of document bytes for HTML, script and XML output; the argument is left
 * unchanged. The escapers nest: a script string bound for an attribute passes through the script
 * escaper first and the HTML one second, because a browser decodes the attribute before it runs
 * the script.
 */
#include "converters/html_escape.h"

#include "foundation/html_entities.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

std::string HtmlTextEscape(const std::string& text, bool keepEightBitChars) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) out += CharToEntity(c, keepEightBitChars);
  return out;
}

std::string HtmlAttrEscape(const std::string& text, bool keepEightBitChars) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Both quotes are settled before CharToEntity gets the byte, and a NUL adds nothing.
    if (c == '"') out += "&quot;";
    else if (c == '\'') out += "&#39;";
    else if (c == '\0') continue;
    else out += CharToEntity(c, keepEightBitChars);
  }
  return out;
}

std::string ScriptStringEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative; unsigned, they fail the control test
    // below and are copied as they are.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '<': out += "\\x3C"; break;
      default:
        if (u < 32 || u == 127) {
          static const char hex[] = "0123456789ABCDEF";
          // Always two digits, so a hex digit that follows in the text is not taken into the
          // escape: a tab (9) gives \x09.
          out += "\\x";
          out += hex[u >> 4];
          out += hex[u & 15];
        } else {
          out += c;
        }
        break;
    }
  }
  return out;
}

std::string ScriptAttrEscape(const std::string& text, bool keepEightBitChars) {
  return HtmlAttrEscape(ScriptStringEscape(text), keepEightBitChars);
}

std::string ScriptIdentifier(const std::string& text) {
  std::string out = AlnumOrUnderscore(text);
  // The empty test comes first, as out[0] needs a character: "" gives "_", "3d" gives "_3d".
  if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out.insert(out.begin(), '_');
  return out;
}

std::string HtmlCommentText(const std::string& text) {
  std::string out = text;
  ReplaceAll(out, "--", "- -");
  return out;
}

namespace {

bool isDroppedControl(unsigned char c) { return (c < 32 && c != '\t' && c != '\r' && c != '\n') || c == 127; }

} // namespace

std::string XmlLatin1Escape(const std::string& text, int codePage) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      // Here continue goes on to the next byte, while the default's break leads to the tests
      // below.
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\'': out += "&apos;"; continue;
      default: break;
    }
    if (isDroppedControl(u)) continue;
    if (u < 0x80) {
      out += c;
      continue;
    }
    const char16_t unicode = platform::byteToChar(u, codePage).unicode();
    // In code page 1252, 0xE9 is U+00E9 and stays a byte, while 0x80 is U+20AC and becomes
    // &#8364;.
    if (unicode == u && u >= 0xA0) {
      out += c;
    } else {
      out += "&#" + std::to_string(static_cast<unsigned>(unicode)) + ";";
    }
  }
  return out;
}
