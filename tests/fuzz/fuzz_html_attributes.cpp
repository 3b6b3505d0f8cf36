// Feeds arbitrary bytes to the HTML attribute parser at every "<" of the
// input: it may not crash, read outside its input or hang; it stops at the
// tag's ">" or gives back where it started, and every value it keeps lies in
// the tag.

#include "converters/html_read_context.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  HtmlTagEnds ends;
  std::vector<std::string> names, values;
  std::size_t at = 0;
  int tags = 0;
  while ((at = source.find('<', at)) != std::string::npos && tags < 4096) {
    ++tags;
    const std::size_t end = ParseHtmlAttributes(source, at + 1, source.size(), ends, names, values);
    if (end != at + 1 && (end >= source.size() || source[end] != '>')) std::abort();
    if (names.size() != values.size()) std::abort();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < names.size(); ++i) kept += names[i].size() + values[i].size();
    if (end != at + 1 && kept > end - at) std::abort();
    at = end > at ? end : at + 1;
  }
  return 0;
}
