#pragma once
// The HTML of a new Flash movie, made from the template that ships with the
// program ("Utils/flash.txt"): every "!RefL:xx000000" stands for the movie's
// file object and every "OxelName" for the movie's name.

#include <string>
#include <string_view>

// The template filled for the file object of that index and file name: the
// file placeholder becomes the reference text of the file object
// ("!RefF:03" and the index in six lower-case hex digits), the name
// placeholder the file name without its extension in letters, digits and
// blanks ("XalvName" when that name is "OxelName" itself). One pass from
// left to right: a replacement is never searched again.
std::string FillFlashTemplate(std::string_view templateText, int fileIndex, const std::string& fileName);
