#pragma once
// A small well-formedness check of exported pages: every tag is closed by
// its own end tag in the right order, void elements have none, quotes of
// attributes are closed, comments end, and the text of script, style,
// title and textarea elements runs to their end tag. Forms are counted, not
// nested (a browser keeps one form open whatever the nesting).

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace htmlcheck {

inline std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Empty when the page is balanced, else what is wrong.
inline std::string BalanceError(std::string_view html) {
  static const std::set<std::string> voids = {"area", "base", "br", "col", "embed", "frame", "hr", "img",
                                              "input", "link", "meta", "param", "source", "track", "wbr"};
  static const std::set<std::string> rawText = {"script", "style", "title", "textarea"};
  std::vector<std::string> open;
  int forms = 0;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i, 4) == "<!--") {
      const std::size_t end = html.find("-->", i + 4);
      if (end == std::string_view::npos) return "a comment does not end";
      i = end + 3;
      continue;
    }
    if (i + 1 < html.size() && html[i + 1] == '!') {
      const std::size_t end = html.find('>', i);
      if (end == std::string_view::npos) return "a declaration does not end";
      i = end + 1;
      continue;
    }
    const bool closing = i + 1 < html.size() && html[i + 1] == '/';
    std::size_t j = i + 1 + (closing ? 1 : 0);
    const std::size_t nameStart = j;
    while (j < html.size() && std::isalnum(static_cast<unsigned char>(html[j]))) ++j;
    if (j == nameStart) return "a \"<\" that begins no tag at " + std::to_string(i);
    const std::string name = lower(html.substr(nameStart, j - nameStart));
    char quote = 0;
    std::size_t k = j;
    for (; k < html.size(); ++k) {
      const char c = html[k];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        // A quote opens a value only right after "=".
        std::size_t b = k;
        while (b > j && html[b - 1] == ' ') --b;
        if (b > j && html[b - 1] == '=') quote = c;
      } else if (c == '>') {
        break;
      }
    }
    if (k >= html.size()) return "the tag <" + name + " does not end";
    if (!closing) {
      if (voids.count(name)) {
      } else if (name == "form") {
        ++forms;
      } else if (rawText.count(name)) {
        const std::size_t end = lower(html.substr(k)).find("</" + name);
        if (end == std::string::npos) return "<" + name + "> is not closed";
        k = html.find('>', k + end);
        if (k == std::string_view::npos) return "</" + name + " does not end";
      } else {
        open.push_back(name);
      }
    } else if (voids.count(name)) {
      return "an end tag of the void element " + name;
    } else if (name == "form") {
      if (--forms < 0) return "</form> without a form";
    } else {
      if (open.empty() || open.back() != name)
        return "</" + name + "> closes " + (open.empty() ? std::string("nothing") : "<" + open.back() + ">") +
               " at " + std::to_string(i);
      open.pop_back();
    }
    i = k + 1;
  }
  if (!open.empty()) return "<" + open.back() + "> is not closed";
  if (forms > 0) return "a form is not closed";
  return {};
}

} // namespace htmlcheck
