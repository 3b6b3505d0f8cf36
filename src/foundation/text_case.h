#pragma once
// Letter case without the C library. std::tolower and std::toupper follow the
// process locale, which a GUI program takes from the environment: under a
// Turkish locale "i" and "I" are no pair, and under a single-byte locale the
// bytes above 127 fold by that locale's character set rather than by the
// document's. Two foldings, each chosen where the text is compared:
//
// - ASCII: only "A"-"Z" and "a"-"z" change. For the program's own words in
//   stored text: setting keys, attribute and property names, signatures,
//   extensions, HTML names.
// - code page: every letter of a document's 8-bit code page (1250-1258) with
//   a partner of the other case in that same code page, by the Unicode case
//   mapping (locale-free). For text the author wrote that is compared without
//   regard to case: object and style names, page keys, file names of objects.

#include <string>
#include <string_view>

char AsciiLower(char c);
char AsciiUpper(char c);
std::string AsciiLowered(std::string_view text);
std::string AsciiUppered(std::string_view text);
bool SameAsciiNoCase(std::string_view a, std::string_view b);
bool StartsWithAsciiNoCase(std::string_view text, std::string_view prefix);

// The byte's lower-case partner in the code page (an unsupported code page
// folds as 1252); the byte itself when it has none there.
char CodePageLower(char c, int codePage);
std::string CodePageLowered(std::string_view text, int codePage);
bool SameTextNoCase(std::string_view a, std::string_view b, int codePage);

// True for the letters of the code page: "A"-"Z", "a"-"z" and every byte
// above 127 that the code page (an unsupported one read as 1252) maps to a
// Unicode letter. Signs, currency symbols, punctuation and the bytes a code
// page leaves undefined are no letters.
bool IsCodePageLetter(char c, int codePage);
