#pragma once
// The token splitter of the RTF field instructions, the HTML token reader and
// the CSS reader.
//
// List is cleared and gets the tokens of Text: a token starts after any bytes
// below "!" (blanks and control characters), runs up to the next byte of
// Delimiters or the end of the text (the delimiter is passed over), loses its
// leading blanks, is lowered (A to Z only) when Lower is set, and is added
// when it is not empty. Trailing blanks stay: a caller that wants none makes
// the blank a delimiter.

#include <string>
#include <string_view>
#include <vector>

void SplitTokens(std::string_view Text, std::vector<std::string>& List, std::string_view Delimiters, bool Lower);
