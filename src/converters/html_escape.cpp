#include "converters/html_escape.h"

#include "foundation/html_entities.h"
#include "foundation/text_utils.h"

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
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) continue;
    if (c == '\\' || c == '\'' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '<') {
      out += "\\x3c";
    } else {
      out += c;
    }
  }
  return out;
}

std::string ScriptAttrEscape(const std::string& text, bool keepEightBitChars) {
  return HtmlAttrEscape(ScriptStringEscape(text), keepEightBitChars);
}

std::string ScriptIdentifier(const std::string& text) {
  std::string out = AlnumOrUnderscore(text);
  if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out.insert(out.begin(), '_');
  return out;
}

std::string HtmlCommentText(const std::string& text) {
  std::string out = text;
  ReplaceAll(out, "--", "- -");
  return out;
}
