#pragma once
// The converters' constant tables: the RTF words the writer picks by a value
// of the markup, the special-character words the RTF reader turns into code
// page 1252 characters, the writer's hexadecimal digits, and the default
// margin of paragraphs read from RTF.

#include <array>
#include <string_view>

// By script position: 0 normal, 1 subscript, 2 superscript.
inline constexpr std::array<std::string_view, 3> RtfScriptWords = {"\\up0", "\\dn6", "\\up6"};
// By alignment: 0 left, 1 right, 2 centre, 3 justified.
inline constexpr std::array<std::string_view, 4> RtfAlignmentWords = {"\\ql", "\\qr", "\\qc", "\\qj"};

// A special-character word (without its backslash) and the text the RTF
// reader puts for it, in code page 1252.
struct RtfSpecialChar {
  std::string_view word;
  std::string_view text;
};
inline constexpr std::array<RtfSpecialChar, 10> RtfSpecialChars = {{
    {"bullet", "\x95"},
    {"emdash", "\x97"},
    {"endash", "\x96"},
    {"emspace", " "},
    {"enspace", " "},
    {"ldblquote", "\x93"},
    {"lquote", "\x91"},
    {"rdblquote", "\x94"},
    {"rquote", "\x92"},
    {"tab", "      "},
}};
// The text for a special-character word; nullptr when the word is none.
const std::string_view* RtfSpecialCharText(std::string_view word);

// The lower-case digits of picture data and "\'" escapes.
inline constexpr std::string_view RtfHexDigits = "0123456789abcdef";

// Three millimetres in screen pixels, plus 0.5, to the nearest integer (ties
// to even): the margin the RTF reader gives a paragraph whose margin the RTF
// leaves at 0. Computed once when the program starts (not to be read by the
// initialisation of other program-wide values).
extern const int RtfDefaultMargin;
