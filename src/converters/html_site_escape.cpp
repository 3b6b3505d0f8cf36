/*
 * Turns the bytes of a document text into a form that one output syntax cannot misread: HTML, a
 * script string literal or ISO-8859-1 XML. The three functions each make a single pass and share
 * no state, so the caller picks the one for the place being written and applies it once; a second
 * pass would turn "&amp;" into "&amp;amp;".
 */
#include "converters/html_site_escape.h"

#include "platform/code_page.h"

#include <cstdio>

namespace {

bool isDroppedControl(unsigned char c) { return (c < 32 && c != '\t' && c != '\r' && c != '\n') || c == 127; }

} // namespace

std::string HtmlAttrEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        if (!isDroppedControl(static_cast<unsigned char>(c))) out += c;
        break;
    }
  }
  return out;
}

std::string ScriptStringEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where plain char is signed, a byte such as 0xE9 is negative and would pass the "below 32"
    // test as a control byte.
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
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", u);
          out += hex;
        } else {
          out += c;
        }
        break;
    }
  }
  return out;
}

std::string XmlLatin1Escape(const std::string& text, int codePage) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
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
    // Byte 0xE9 is U+00E9 in code page 1252 and stays; in 1251 it is U+0439 and becomes "&#1081;".
    if (unicode == u && u >= 0xA0) {
      out += c;
    } else {
      out += "&#" + std::to_string(static_cast<unsigned>(unicode)) + ";";
    }
  }
  return out;
}
