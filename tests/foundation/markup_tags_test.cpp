// Object markers and the tags around them, as every reader of the markup
// meets them.

#include "foundation/markup_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The tag text is cut out by the tag's own at and length, so one comparison with an expected
// string checks both where a tag starts and where it ends.
struct Walked {
  std::string tag;
  bool marker;
  std::uint32_t ref;
};

std::vector<Walked> walk(const std::string& text, MarkupFormat format) {
  std::vector<Walked> out;
  MarkupTags tags(text, format);
  MarkupTag t;
  while (tags.next(t)) out.push_back({text.substr(t.at, t.length), t.marker, t.ref});
  return out;
}

}  // namespace

TEST(ObjectMarker, ExactlyEightHexDigitsBetweenDollarAndGreaterThan) {
  struct Case {
    const char* name;
    std::string text;
    bool marker;
    std::uint32_t ref;
  };
  // In the last case the literal is split after \0 because an octal escape takes up to three
  // digits and would swallow the zeros that follow. The s suffix keeps the text from ending at the
  // zero byte. That byte makes the eighth character, so the length is right and only the byte
  // itself rules the marker out.
  const Case cases[] = {
      {"lower case", "<$0100000b>", true, 0x0100000bu},
      {"upper case", "<$0A00000B>", true, 0x0a00000bu},
      {"embedded object", "<$FF000001>", true, 0xff000001u},
      {"dropped", "<$ffffffff>", true, 0xffffffffu},
      {"no hex digit", "<$0100000z>", false, 0},
      {"blank among the digits", "<$0100 000>", false, 0},
      {"seven digits", "<$0100000>", false, 0},
      {"nine digits", "<$010000000>", false, 0},
      {"cut off", "<$010000", false, 0},
      {"no dollar", "<Y01000000>", false, 0},
      {"zero byte among the digits", "<$0100\0"s "000>", false, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t ref = 0;
    EXPECT_EQ(ReadObjectMarker(c.text, 0, ref), c.marker) << c.name;
    if (c.marker) {
      EXPECT_EQ(ref, c.ref) << c.name;
    }
  }
  std::uint32_t ref = 0;
  // Offset 1 is the dollar, not the "<" a marker must start with; offset 20 lies past the 11
  // characters of the text.
  EXPECT_FALSE(ReadObjectMarker("<$01000000>", 1, ref));
  EXPECT_FALSE(ReadObjectMarker("<$01000000>", 20, ref));
}

TEST(ObjectMarker, WrittenInLowerCaseAndRewrittenInPlace) {
  EXPECT_EQ(ObjectMarker(0x0A00000Bu), "<$0a00000b>");
  EXPECT_EQ(EmbeddedObjectMarker(0x2A), "<$FF00002a>");
  // Only the low 24 bits of the number are written after the fixed FF, so -1 gives six f digits.
  EXPECT_EQ(EmbeddedObjectMarker(-1), "<$FFffffff>");
  std::string text = "ab<$FF000001>cd";
  // A marker is always 11 characters, so the new one covers the old exactly and "cd" stays where
  // it was.
  RewriteObjectMarker(text.data() + 2, 0x6F000003u);
  EXPECT_EQ(text, "ab<$6f000003>cd");
}

TEST(MarkupTags, TagsAsTheReadersMeetThem) {
  // The "<D x>" section comes back as one tag up to its "<d>", hiding the marker inside. "<X" ends
  // at the first ">", which belongs to the marker within it. The zero byte ends the walk, so the
  // last marker is not met.
  const std::string text = "<Z S0 >a<$01000002>b<%>c<D x><$01000003><d>d<X <$01000004>>e<$0100000z>f<T>g\0<$01000005>"s;
  const std::vector<Walked> current = walk(text, MarkupFormat::Current);
  const std::vector<std::string> tags = {"<Z S0 >",      "<$01000002>", "<%>", "<D x><$01000003><d>",
                                         "<X <$01000004>", "<$0100000z>", "<T>"};
  ASSERT_EQ(current.size(), tags.size());
  for (std::size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(current[i].tag, tags[i]) << i;
  EXPECT_TRUE(current[1].marker);
  EXPECT_EQ(current[1].ref, 0x01000002u);
  for (std::size_t i : {0u, 2u, 3u, 4u, 5u, 6u}) EXPECT_FALSE(current[i].marker) << i;

  // The first markup has no skipped sections: "<D x>" is a tag like any other.
  std::vector<std::uint32_t> first;
  ForEachObjectMarker(text, MarkupFormat::First, [&](std::size_t, std::uint32_t ref) { first.push_back(ref); });
  EXPECT_EQ(first, (std::vector<std::uint32_t>{0x01000002u, 0x01000003u}));
}

TEST(MarkupTags, TagsCutOffRunToTheEndOfTheText) {
  // Only "<d>" closes the section; "<f>" does not.
  const std::vector<Walked> open = walk("a<D x>b<f>c", MarkupFormat::Current);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].tag, "<D x>b<f>c");
  const std::vector<Walked> cut = walk("a<Y s10\0>"s, MarkupFormat::Current);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].tag, "<Y s10");
  const std::vector<Walked> last = walk("ab<", MarkupFormat::First);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].tag, "<");
}
