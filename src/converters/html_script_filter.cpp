/*
 * Copies HTML from input to output in one forward pass, leaving out what would run as script and
 * tallying it by kind. The main loop passes plain text through, handles comments and script
 * elements itself, and hands other tags to filterTag, which returns the position where the loop
 * resumes. Attribute values are reduced to a bare form for the scheme test only; what is kept is
 * copied from the source as written. The tallies are added to the caller's counts, not reset.
 */
#include "converters/html_script_filter.h"

#include <cctype>
#include <cstdlib>

namespace {

char lowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Only the text is lowered, so the word must be given in lower case. Running out of text counts as
// no match.
bool startsWithAt(const std::string& text, std::size_t at, const char* word) {
  for (std::size_t i = 0; word[i]; ++i) {
    if (at + i >= text.size() || lowerChar(text[at + i]) != word[i]) return false;
  }
  return true;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The value as a browser reads it for its scheme: character references
// decoded, blanks and control characters (which browsers skip inside a
// scheme) dropped, in lower case.
std::string schemeText(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '&') {
      const std::size_t semi = value.find(';', i);
      const std::size_t end = semi == std::string::npos ? value.size() : semi;
      const std::string ref = value.substr(i + 1, end - i - 1);
      // Stays -1 for a reference not known here; the "&" is then kept and the characters after it
      // are read as ordinary text.
      long code = -1;
      if (!ref.empty() && ref[0] == '#') {
        const bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
        // In "java&#x09;script:" the reference reads as hex 9, a tab, which the blank test below
        // drops, leaving "javascript:".
        code = std::strtol(ref.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
      } else if (ref == "colon") {
        code = ':';
      } else if (ref == "tab" || ref == "newline") {
        code = ' ';
      }
      if (code >= 0) {
        c = code < 128 ? static_cast<char>(code) : '?';
        i = semi == std::string::npos ? value.size() : semi;
      }
    }
    // Without the unsigned cast, bytes from 128 up could be negative where char is signed and
    // would be dropped as blanks.
    if (static_cast<unsigned char>(c) <= 32) continue;
    out.push_back(lowerChar(c));
  }
  return out;
}

bool runsScript(const std::string& name, const std::string& value) {
  const std::string v = schemeText(value);
  if (v.rfind("javascript:", 0) == 0 || v.rfind("vbscript:", 0) == 0 || v.rfind("livescript:", 0) == 0) return true;
  if (name == "style") return v.find("expression(") != std::string::npos || v.find("javascript:") != std::string::npos;
  return false;
}

// One tag from "<" to its ">", its attributes filtered. Returns the position
// past the tag.
std::size_t filterTag(const std::string& html, std::size_t at, std::string& out, ScriptsDropped& dropped) {
  // For "</p>" this scan stops at once on the slash, and "/p" is then copied by the attribute
  // loop.
  std::size_t i = at + 1;
  while (i < html.size() && !isSpace(html[i]) && html[i] != '>' && html[i] != '/') ++i;
  out.append(html, at, i - at);
  while (i < html.size() && html[i] != '>') {
    // The blanks before an attribute go or stay with it: <a onclick="x" href="y"> becomes <a
    // href="y">.
    const std::size_t blankStart = i;
    while (i < html.size() && (isSpace(html[i]) || html[i] == '/')) ++i;
    if (i >= html.size() || html[i] == '>') {
      out.append(html, blankStart, i - blankStart);
      break;
    }
    const std::size_t nameStart = i;
    while (i < html.size() && !isSpace(html[i]) && html[i] != '>' && html[i] != '=' && html[i] != '/') ++i;
    std::string name = html.substr(nameStart, i - nameStart);
    for (char& c : name) c = lowerChar(c);
    // Looks ahead with j so that, when no "=" follows, i stays at the end of the name and the
    // blanks belong to the next attribute.
    std::size_t j = i;
    while (j < html.size() && isSpace(html[j])) ++j;
    std::string value;
    // A lone "=" gives an empty name; stepping past it here keeps the loop advancing.
    if (j < html.size() && html[j] == '=') {
      ++j;
      while (j < html.size() && isSpace(html[j])) ++j;
      if (j < html.size() && (html[j] == '"' || html[j] == '\'')) {
        const char quote = html[j];
        const std::size_t close = html.find(quote, j + 1);
        // A quote that is never closed takes the rest of the text as its value.
        const std::size_t end = close == std::string::npos ? html.size() : close;
        value = html.substr(j + 1, end - j - 1);
        j = close == std::string::npos ? html.size() : close + 1;
      } else {
        const std::size_t valueStart = j;
        while (j < html.size() && !isSpace(html[j]) && html[j] != '>') ++j;
        value = html.substr(valueStart, j - valueStart);
      }
      i = j;
    }
    if (name.size() > 2 && name[0] == 'o' && name[1] == 'n') {
      ++dropped.Events;
    } else if (runsScript(name, value)) {
      ++dropped.Addresses;
    } else {
      out.append(html, blankStart, i - blankStart);
    }
  }
  if (i < html.size()) {
    out.push_back('>');
    ++i;
  }
  return i;
}

} // namespace

std::string DropScriptsFromHtml(const std::string& html, ScriptsDropped& dropped) {
  std::string out;
  // The output is never longer than the input, so one reservation is enough.
  out.reserve(html.size());
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c != '<') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (startsWithAt(html, i, "<!--")) {
      const std::size_t end = html.find("-->", i + 4);
      const std::size_t past = end == std::string::npos ? html.size() : end + 3;
      // A comment may hide markup that old browsers ran; it is dropped when it does.
      const std::string comment = html.substr(i, past - i);
      std::string lowered = comment;
      for (char& ch : lowered) ch = lowerChar(ch);
      if (lowered.find("<script") != std::string::npos) ++dropped.Scripts;
      else out += comment;
      i = past;
      continue;
    }
    const bool closing = i + 1 < html.size() && html[i + 1] == '/';
    const std::size_t nameAt = i + (closing ? 2 : 1);
    // The character after the name is checked so that a longer name such as "<scripture>" is not
    // taken for a script element.
    const bool script = startsWithAt(html, nameAt, "script") &&
                        (nameAt + 6 >= html.size() || isSpace(html[nameAt + 6]) || html[nameAt + 6] == '>' ||
                         html[nameAt + 6] == '/');
    if (script && closing) {  // a stray end tag
      const std::size_t end = html.find('>', i);
      i = end == std::string::npos ? html.size() : end + 1;
      continue;
    }
    if (script) {
      ++dropped.Scripts;
      std::size_t end = i;
      for (;;) {
        // Steps over other end tags, so a "</b>" within the script does not end it.
        end = html.find("</", end + 1);
        if (end == std::string::npos || startsWithAt(html, end + 2, "script")) break;
      }
      if (end == std::string::npos) break;  // never closed: the rest is script
      const std::size_t close = html.find('>', end);
      i = close == std::string::npos ? html.size() : close + 1;
      continue;
    }
    const bool tagName = nameAt < html.size() && std::isalpha(static_cast<unsigned char>(html[nameAt]));
    // A "<" with no letter after it, as in "a < b" or a doctype, is copied as text.
    if (!tagName) {
      out.push_back(c);
      ++i;
      continue;
    }
    i = filterTag(html, i, out, dropped);
  }
  return out;
}
