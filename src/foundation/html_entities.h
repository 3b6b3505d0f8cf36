#pragma once
// HTML character references in both directions, over 8-bit texts in the
// document's code page.
//
// Decoding knows three forms after "&":
//   "#" and one to three decimal digits, then an optional ";"  -> that byte
//       ("A" when no digit follows, "?" for a value above 255);
//   "&", then an optional ";"                                  -> "&";
//   a name of the entity table, then an optional ";"           -> its byte;
// anything else gives a blank in place of the "&". Decoders never read past
// the end of their text or range: a reference cut off there takes only what
// is there.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The 104 entity names in lookup order: quot, amp, lt, gt, QUOT, AMP, LT, GT,
// then the names of bytes 160 to 255 (nbsp ... yuml; 175 is "hibar").
extern const std::array<std::string_view, 104> htmlEntityNames;

// Decodes the reference at `p` (which points at "&") and moves `p` past it.
// The text ends at `end`, or at its terminator when `end` is nullptr. When `p`
// is not at "&", its character is returned and `p` moves one on; at the end
// it returns '\0' and `p` stays.
char DecodeEntityAt(const char*& p, const char* end = nullptr);
// The same over a position of a text.
char DecodeEntityAt(const std::string& text, std::size_t& pos);

// Every "&" decoded by DecodeEntityAt, every other character copied.
std::string DecodeEntities(const std::string& text);
// The bytes of [start, end) with references decoded. "&amp", "&gt" and "&lt"
// (any case) are recognised by their first two letters and step over five,
// four and four characters; everything else goes through DecodeEntityAt.
std::string DecodeEntitiesRange(const char* start, const char* end);
// Like DecodeEntitiesRange over the text, but the ampersand references and
// "&&" give "+", the greater-than reference "]" and the less-than one "[".
std::string EntitiesToBrackets(const std::string& text);

// "&" -> "&#38;", "<" -> "&lt;", ">" -> "&gt;"; bytes 1-31 -> empty; bytes
// 160-251 -> "&name;" unless keepEightBitChars; every other byte as it is.
// keepEightBitChars (KeepEightBitChars) is whether the document the text
// comes from names a character set (its "CharSet" setting is not empty): its
// bytes 160-255 are then not Latin-1 letters and stay as they are.
std::string CharToEntity(char c, bool keepEightBitChars);
// "&" -> "&#38;", "<" -> "&lt;", ">" -> "&gt;", a tab -> eight blanks.
std::string HtmlEscapeTabs(const std::string& text);
// The same, appended to out (a std::string or a QByteArray).
template <class Bytes>
void AppendHtmlEscapedTabs(Bytes& out, std::string_view text) {
  std::size_t plain = 0;  // the start of the characters that stay as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* escaped = nullptr;
    switch (text[i]) {
      case '\t': escaped = "        "; break;
      case '&': escaped = "&#38;"; break;
      case '<': escaped = "&lt;"; break;
      case '>': escaped = "&gt;"; break;
      default: continue;
    }
    out.append(text.data() + plain, i - plain);
    out += escaped;
    plain = i + 1;
  }
  out.append(text.data() + plain, text.size() - plain);
}
// "&" -> "&#38;".
std::string EscapeAmpersands(const std::string& text);
// The text EscapeAmpersands was given back: each "&#38;" an "&" again.
std::string UnescapeAmpersands(const std::string& text);
// "'" -> "&#180;". The cart's texts are stored so (descriptions, remark,
// fax, address): a quote would end the script strings they become.
std::string ApostropheToEntity(const std::string& text);
// The text ApostropheToEntity was given back: each "&#180;" a "'" again, for
// the places that show or send the text as the author typed it.
std::string ApostropheFromEntity(const std::string& text);
