#pragma once
// Text as RTF writes it, for the RTF writer and the WinHelp sources. The
// bytes are the document's code page.
//
//   RtfEscape:        CR -> "\par " CR LF; other bytes below 32 dropped;
//                     "\" "{" "}" -> "\\" "\{" "\}"; bytes 126 to 255 ->
//                     "\'" and two lower-case hex digits; the rest as it is.
//   RtfEscapeKeyword: RtfEscape, then every ";" turned into "," (a keyword
//                     list of WinHelp is separated by ";").
//   RtfFieldText:     a text inside a field instruction's double quotes: "\"
//                     and the double quote escaped for the field ("\\", "\""),
//                     then RtfEscape.
//   RtfMacroArgument: a text inside a WinHelp macro's double quotes: the
//                     double quote and "\" escaped for the macro, then
//                     RtfEscape.

#include <string>
#include <string_view>

std::string RtfEscape(std::string_view text);
std::string RtfEscapeKeyword(std::string_view text);
std::string RtfFieldText(std::string_view text);
std::string RtfMacroArgument(std::string_view text);

// The bookmark a page's section of an RTF file begins with, that links to
// the page name ("pagina" and the page's index).
std::string RtfPageBookmark(int PageIndex);

// One byte of the body as the writer writes it: 1 to 31 and 126 to 255 as
// "\'" and hex, the backslash and braces escaped, the rest as it is.
void AppendRtfChar(std::string& out, unsigned char c);
