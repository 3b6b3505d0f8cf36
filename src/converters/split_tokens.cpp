/*
 * Cuts a text into tokens in one pass, each round skipping low bytes, running to a delimiter and
 * stepping over it.
 */
#include "converters/split_tokens.h"

#include "foundation/text_case.h"

void SplitTokens(std::string_view Text, std::vector<std::string>& List, std::string_view Delimiters, bool Lower) {
  List.clear();
  std::size_t i = 0;
  const std::size_t end = Text.size();
  while (i < end) {
    // Bytes compare unsigned: letters of the code page above 127 begin tokens.
    while (i < end && static_cast<unsigned char>(Text[i]) < '!') ++i;
    const std::size_t start = i;
    while (i < end && Delimiters.find(Text[i]) == std::string_view::npos) ++i;
    std::string_view token = Text.substr(start, i - start);
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    // With "," as delimiter, "a,,b" gives "a" and "b"; the empty piece is dropped.
    if (!token.empty()) List.push_back(Lower ? AsciiLowered(token) : std::string(token));
    ++i;  // the delimiter
  }
}
