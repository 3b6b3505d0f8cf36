/*
 * Checks the decoding of character references in single-byte text and the escaping that goes the
 * other way. Tables of input and expected output run through DecodeEntities and, for much of the
 * input, through DecodeEntitiesRange on a heap copy, because the range decoder has steps of its
 * own that can give another result. DecodeEntityAt is also checked for where it leaves the
 * position, which is what a caller looping over text depends on. The last tests turn bytes into
 * references and decode them back.
 */
#include "foundation/html_entities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

struct DecodeCase {
  const char* name;
  std::string input;
  // One byte per character: e acute is the single byte 0xE9, not a UTF-8 pair.
  std::string expected;
};

// The decoders over a heap copy holding exactly the bytes of the text (no
// terminator), so that AddressSanitizer reports a read past the range.
std::string decodeRangeExactly(const std::string& text) {
  auto bytes = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(bytes.get(), text.data(), text.size());
  return DecodeEntitiesRange(bytes.get(), bytes.get() + text.size());
}

}  // namespace

TEST(EntityTable, HoldsTheNamesInCodeOrder) {
  // Eight markup names, four in lower and four in upper case, then one for each byte from 160 to
  // 255: 8 + 96 = 104. A byte's name is at 8 + (byte - 160), so 233 is at 81.
  ASSERT_EQ(htmlEntityNames.size(), 104u);
  EXPECT_EQ(htmlEntityNames[0], "quot");
  EXPECT_EQ(htmlEntityNames[7], "GT");
  EXPECT_EQ(htmlEntityNames[8], "nbsp");           // 160
  EXPECT_EQ(htmlEntityNames[8 + 15], "hibar");     // 175
  EXPECT_EQ(htmlEntityNames[8 + 73], "eacute");    // 233
  EXPECT_EQ(htmlEntityNames[103], "yuml");         // 255
}

TEST(DecodeEntities, Table) {
  // A number reads at most three digits, so "&#0655" is 065 and a plain "5". Without digits it
  // yields "A", which is why "&#x41;" leaves "x41;" behind. Names match by their beginning:
  // "&notin;" is "not" (0xAC) followed by "in;". An ampersand that fits nothing becomes a blank
  // and the text after it stays, except for a ";" directly behind it.
  const DecodeCase cases[] = {
      {"mixed references", "a&lt;b&#65;&eacute;x", "a<bA\xE9x"},
      {"unknown name gives a blank", "&zzz;", " zzz;"},
      {"first eight names", "&quot;&amp;&lt;&gt;&QUOT;&AMP;&LT;&GT;", "\"&<>\"&<>"},
      {"first matching name wins", "&notin;", "\xACin;"},
      {"hibar", "&hibar;", "\xAF"},
      {"names are case sensitive", "&EACUTE;", " EACUTE;"},
      {"numeric without semicolon", "&#65B", "AB"},
      {"numeric tab", "&#9;", "\t"},
      {"numeric leading zeros", "&#065;", "A"},
      {"three digits at most", "&#0655", "A5"},
      {"no digits", "&#;x", "Ax"},
      {"hex form is no number", "&#x41;", "Ax41;"},
      {"lone ampersand", "a & b", "a   b"},
      {"ampersand and semicolon", "&;x", " x"},
      {"plain text", "no references", "no references"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeEntities(c.input), c.expected) << c.name;
    EXPECT_EQ(decodeRangeExactly(c.input), c.expected) << c.name;
  }
  // Names without ";": DecodeEntities takes just the name, while the range
  // decoder's "&am" step takes five characters whatever they are.
  EXPECT_EQ(DecodeEntities("&amp&ltx"), "&<x");
  // The five characters are "&amp&", so the second reference loses its ampersand and "ltx" is
  // plain text.
  EXPECT_EQ(decodeRangeExactly("&amp&ltx"), "&ltx");
}

// A numeric reference used to take everything up to the ";" (at most three
// characters), so "&#65x" lost the "x" and values above 255 wrapped.
TEST(DecodeEntities, NumericReferenceTakesOnlyItsDigits) {
  // A value above 255 has no byte and gives "?". The three-digit limit comes first: "&#6543" is
  // 654, hence "?", and the "3" stays.
  const DecodeCase cases[] = {
      {"letter after digits kept", "&#65x", "Ax"},
      {"letter after one digit kept", "&#9ab;", "\tab;"},
      {"value above 255", "&#300;", "?"},
      {"value above 255, fourth digit kept", "&#6543", "?3"},
      {"255 is the last byte", "&#255;", "\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeEntities(c.input), c.expected) << c.name;
    EXPECT_EQ(decodeRangeExactly(c.input), c.expected) << c.name;
    // The bracket form can share this table because none of the results is an ampersand or an
    // angle bracket.
    EXPECT_EQ(EntitiesToBrackets(c.input), c.expected) << c.name;
  }
}

// "&&" used to step three characters on, losing the character after it.
TEST(DecodeEntities, DoubleAmpersandKeepsTheNextCharacter) {
  // A pair gives one "&" and takes a ";" behind it along. Pairs are taken from the left, so
  // "&&&lt;" is "&&" and then "&lt;".
  const DecodeCase cases[] = {
      {"letter after", "a&&b", "a&b"},
      {"semicolon after", "a&&;b", "a&b"},
      {"at the end", "a&&", "a&"},
      {"three ampersands", "&&&lt;", "&<"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeEntities(c.input), c.expected) << c.name;
  }
  EXPECT_EQ(decodeRangeExactly("a&&b"), "a&b");
  EXPECT_EQ(decodeRangeExactly("a&&;b"), "a&b");
  EXPECT_EQ(EntitiesToBrackets("a&&b"), "a+b");
  EXPECT_EQ(EntitiesToBrackets("a&&;b"), "a+b");
}

TEST(DecodeEntities, EveryLatinNameDecodesToItsByte) {
  for (int byte = 160; byte <= 255; ++byte) {
    // As the first fitting name wins, this also fails if an earlier name in the table is the
    // beginning of a later one.
    const std::string name(htmlEntityNames[8 + (byte - 160)]);
    EXPECT_EQ(DecodeEntities("&" + name + ";"), std::string(1, static_cast<char>(byte))) << name;
  }
}

TEST(DecodeEntities, CutOffReferencesTakeOnlyWhatIsThere) {
  // The two-letter shortcut needs both letters inside the range: "&am" is enough for "&", while
  // "&g" falls back to a blank and keeps the "g".
  const DecodeCase cases[] = {
      {"ampersand", "x&", "x "},
      {"numeric", "x&#", "xA"},
      {"numeric digits", "x&#6", "x\x06"},
      {"double", "x&&", "x&"},
      {"partial name", "x&eacut", "x eacut"},
      {"amp cut in range", "x&am", "x&"},
      {"gt cut in range", "x&g", "x g"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeRangeExactly(c.input), c.expected) << c.name;
  EXPECT_EQ(DecodeEntities("x&eacut"), "x eacut");
}

TEST(DecodeEntityAt, MovesPastTheReference) {
  struct Case {
    std::string text;
    char expected;
    std::size_t consumed;
  };
  // The count covers only what the result replaces. The unknown "&zz;" moves one character, so
  // "zz;" is read next as ordinary text, and a character that starts no reference is returned as
  // itself.
  const Case cases[] = {
      {"&lt;rest", '<', 4},  {"&ltrest", '<', 3}, {"&#65;r", 'A', 5}, {"&#65r", 'A', 4},
      {"&&;r", '&', 3},      {"&&r", '&', 2},     {"&zz;", ' ', 1},   {"&;r", ' ', 2},
      {"&", ' ', 1},         {"x", 'x', 1},
  };
  for (const auto& c : cases) {
    // Zero-terminated form.
    const char* p = c.text.c_str();
    EXPECT_EQ(DecodeEntityAt(p), c.expected) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(p - c.text.c_str()), c.consumed) << c.text;
    // Position form.
    std::size_t pos = 0;
    EXPECT_EQ(DecodeEntityAt(c.text, pos), c.expected) << c.text;
    EXPECT_EQ(pos, c.consumed) << c.text;
  }
  const char* atEnd = "";
  // At the terminator the result is zero and the pointer must still stand on it.
  EXPECT_EQ(DecodeEntityAt(atEnd), '\0');
  EXPECT_EQ(*atEnd, '\0');
}

TEST(DecodeEntityAt, StopsAtTheRangeEnd) {
  const std::string text = "&eacute;";
  const char* p = text.data();
  // Only "&eac" belongs to the range: no name fits, a blank for the "&".
  EXPECT_EQ(DecodeEntityAt(p, text.data() + 4), ' ');
  EXPECT_EQ(p, text.data() + 1);
  // The call above moved the pointer on by one, so it has to be set back.
  p = text.data();
  EXPECT_EQ(DecodeEntityAt(p, text.data() + 7), '\xE9');  // the ";" is outside
  EXPECT_EQ(p, text.data() + 7);
}

TEST(DecodeEntitiesRange, FastPathsByTwoLetters) {
  // The shortcut ignores case, so "&Gt;" works although table names are case sensitive. It steps
  // the full length of "&lt;" without looking for the ";", so "&ltb" loses its "b".
  const DecodeCase cases[] = {
      {"amp", "a&amp;b", "a&b"},       {"AMP", "a&AMP;b", "a&b"},
      {"mixed case gt", "a&Gt;b", "a>b"}, {"lt steps four characters", "a&ltb", "a<"},
      {"other names", "&quot;&eacute;", "\"\xE9"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeRangeExactly(c.input), c.expected) << c.name;
  EXPECT_EQ(DecodeEntitiesRange(nullptr, nullptr), "");
  const char* text = "abc";
  // A range whose start lies behind its end counts as empty.
  EXPECT_EQ(DecodeEntitiesRange(text + 2, text + 1), "");
}

TEST(EntitiesToBrackets, GivesBracketsForMarkupCharacters) {
  // The literal is split because "f" is a hexadecimal digit and would become part of the \xE9
  // escape.
  EXPECT_EQ(EntitiesToBrackets("a&amp;b&lt;c&gt;d&&e&eacute;f"), "a+b[c]d+e\xE9" "f");
  EXPECT_EQ(EntitiesToBrackets("&AMP;&LT;&GT;&quot;"), "+[]\"");
}

TEST(CharToEntity, EscapesMarkupAndNamesLatinLettersUnlessTheDocumentHasACharacterSet) {
  struct Case {
    unsigned char byte;
    std::string expected;
  };
  // Control characters 1 to 31 vanish, the tab included, but zero is kept. Names are used from 160
  // to 251; 252 and 255 stay plain bytes although the table names them.
  const Case cases[] = {
      {'&', "&#38;"},   {'<', "&lt;"},       {'>', "&gt;"},      {'a', "a"},
      {9, ""},          {1, ""},             {31, ""},           {0, std::string(1, '\0')},
      {127, "\x7F"},    {0x80, "\x80"},      {159, "\x9F"},      {160, "&nbsp;"},
      {175, "&hibar;"}, {233, "&eacute;"},   {251, "&ucirc;"},   {252, "\xFC"},
      {255, "\xFF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CharToEntity(static_cast<char>(c.byte), false), c.expected) << int(c.byte);

  // With a character set the Latin letter stays a byte, but markup must still be escaped.
  EXPECT_EQ(CharToEntity('\xE9', true), "\xE9");
  EXPECT_EQ(CharToEntity('<', true), "&lt;");
}

TEST(CharToEntity, DecodesBackToTheSameByte) {
  for (int byte = 0; byte < 256; ++byte) {
    // These bytes are escaped to nothing, so there is nothing to decode back. Zero stays in the
    // loop and must survive inside the string.
    if (byte >= 1 && byte <= 31) continue;
    const char c = static_cast<char>(byte);
    EXPECT_EQ(DecodeEntities(CharToEntity(c, false)), std::string(1, c)) << byte;
  }
}

TEST(Escapes, Table) {
  // Here a tab becomes blanks, whereas CharToEntity drops it.
  EXPECT_EQ(HtmlEscapeTabs("a\t<&>"), "a        &lt;&#38;&gt;");
  EXPECT_EQ(EscapeAmpersands("a&b<c>"), "a&#38;b<c>");
  // 180 is the acute accent, so decoding does not bring the apostrophe back.
  EXPECT_EQ(ApostropheToEntity("l'a'"), "l&#180;a&#180;");
}
