// Custom properties of prototypes: the two line streams and the light loader.

#include "document/custom_properties.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Lays the number out low byte first, whatever the machine's own order: 4 becomes 04 00 00 00 and
// -2 becomes FE FF FF FF. The cast to unsigned comes before the shift so that a negative value
// moves as a plain bit pattern.
QByteArray int32Bytes(std::int32_t value) {
  QByteArray bytes;
  for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i)));
  return bytes;
}

// Nothing ties the count to the text, so a case can announce more or fewer lines than it holds.
// The text ends at its first NUL; bytes holding one have to be appended separately with their
// length.
QByteArray block(std::int32_t n, const char* text) { return int32Bytes(n) + QByteArray(text); }

TEST(CustomProperties, DefinitionsAreWrittenAsTheByteTableSaysAndReadBack) {
  // Two properties give a count of 4, because the count is of lines: a name and a kind for each.
  // The value "ignored" must not show up in the bytes.
  const std::vector<TProp> props = {{1, "Titolo", ""}, {3, "Sfondo", "ignored"}};
  const QByteArray bytes = WritePropDefinitions(props);
  EXPECT_EQ(bytes, block(4, "Titolo\r\n1\r\nSfondo\r\n3\r\n"));

  std::vector<TProp> read;
  ASSERT_TRUE(ReadPropDefinitions(bytes, 0, read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name, "Titolo");
  EXPECT_EQ(read[0].kind, 1);
  EXPECT_EQ(read[1].name, "Sfondo");
  EXPECT_EQ(read[1].kind, 3);
  EXPECT_EQ(read[1].value, "");  // definitions carry no value
}

TEST(CustomProperties, ValuesCarryLowerCaseNamesAndStayPairedThroughLineBreaks) {
  // A value that holds a line break (set by a host, not typed) must not shift
  // the pairs that follow it.
  const std::vector<TProp> props = {{1, "Titolo", "Primo\r\nsecondo"}, {6, "Pagina", "12"}};
  // CR and LF each turn into one blank, hence the two blanks between "Primo" and "secondo". Kinds
  // are not written here; the names alone link values to their definitions.
  const QByteArray bytes = WritePropValues(props);
  EXPECT_EQ(bytes, block(4, "titolo\r\nPrimo  secondo\r\npagina\r\n12\r\n"));

  PropValuePairs pairs;
  ASSERT_TRUE(ReadPropValues(bytes, 0, pairs));
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"titolo", "Primo  secondo"}));
  EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"pagina", "12"}));
}

TEST(CustomProperties, ShortAndMalformedStreamsStopCleanly) {
  // Thirteen bytes: 3 of prefix, 4 of count, 6 of text. Starting at 3 finds the count; starting at
  // 10 leaves three bytes, one too few for it.
  const QByteArray prefixed = QByteArray("XYZ") + block(2, "a\r\nb\r\n");
  struct Case {
    const char* what;
    QByteArray bytes;
    qsizetype from;
    bool read;
    // Compared only when `read` is true; for a refused block it stays empty and says nothing about
    // the result.
    std::vector<std::pair<std::string, std::string>> pairs;
  };
  // The pairs read are half the smaller of the announced count and the lines present, rounded
  // down: 10 announced with four lines gives two pairs, 3 announced gives one. A count with no
  // usable line after it is still a successful read, of no pairs.
  const Case cases[] = {
      {"empty", {}, 0, false, {}},
      {"three bytes", QByteArray(3, '\x04'), 0, false, {}},
      {"count and nothing else", int32Bytes(4), 0, true, {}},
      {"count says 10, four lines", block(10, "a\r\n1\r\nb\r\n2\r\n"), 0, true, {{"a", "1"}, {"b", "2"}}},
      {"count says 3: one pair", block(3, "a\r\n1\r\nb\r\n2\r\n"), 0, true, {{"a", "1"}}},
      {"negative count", block(-2, "a\r\n1\r\n"), 0, true, {}},
      {"huge count, one line", block(0x7FFFFFFF, "a"), 0, true, {}},
      {"last unpaired line ignored", block(4, "a\r\n1\r\nb\r\n"), 0, true, {{"a", "1"}}},
      {"last line without its end", block(2, "a\r\n1"), 0, true, {{"a", "1"}}},
      {"lone LF and lone CR", block(4, "a\n1\rb\r\n2\r\n"), 0, true, {{"a", "1"}, {"b", "2"}}},
      {"empty lines count", block(4, "\r\n\r\nb\r\n2\r\n"), 0, true, {{"", ""}, {"b", "2"}}},
      {"lines past the count are not read", block(2, "a\r\n1\r\n") + QByteArray("\0zz", 3), 0, true, {{"a", "1"}}},
      {"block after a prefix", prefixed, 3, true, {{"a", "b"}}},
      {"start inside the count", prefixed, prefixed.size() - 3, false, {}},
      {"start past the end", prefixed, prefixed.size() + 1, false, {}},
      {"negative start", prefixed, -1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pair put in beforehand tells the two outcomes apart: a successful read replaces it, even
    // with an empty list, while a refused one leaves it there.
    PropValuePairs pairs = {{"kept", "when nothing is read"}};
    const bool read = ReadPropValues(c.bytes, c.from, pairs);
    EXPECT_EQ(read, c.read);
    if (read) {
      EXPECT_EQ(pairs, c.pairs);
    } else {
      EXPECT_EQ(pairs.size(), 1u);
    }
  }
}

// Kinds and the references held by values are read by one rule: decimal with
// a sign within an int32, or "$" and at most 32 bits of hex, blanks around.
TEST(CustomProperties, NumbersOfTheStreams) {
  // The limit is on the value, not on the number of digits: "$000000001" has nine and is 1, while
  // "$100000000" needs a 33rd bit. Hex fills all 32 bits, so "$ffffffff" comes out as -1.
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"6", 6},
      {"  -12 ", -12},
      {"+7", 7},
      {"0000000000006", 6},  // leading zeros are no digits too many
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"99999999999", std::nullopt},
      {"$ff", 255},
      {"$0300000A", 0x0300000A},
      {"$ffffffff", -1},  // a dropped reference
      {"$000000001", 1},
      {"$100000000", std::nullopt},
      {"-$1", std::nullopt},  // a reference has no sign
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"1 2", std::nullopt},
      {"12a", std::nullopt},
      {"\t5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePropInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(CustomProperties, KindNumbers) {
  // 0 stands both for text that is no number and for a number out of range: 9 is still taken, 10
  // is not.
  const std::pair<const char*, int> cases[] = {
      {"6", 6}, {" 9 ", 9}, {"$8", 8}, {"+1", 1}, {"", 0}, {"x", 0}, {"0", 0}, {"10", 0},
      {"-3", 0}, {"3a", 0}, {"99999999999", 0}, {"$", 0}, {"2 3", 0}, {"+$8", 0}, {"00000000006", 6},
  };
  for (const auto& [text, kind] : cases) EXPECT_EQ(ParsePropKind(text), kind) << '"' << text << '"';
  // A kind outside the list reads as 0 through the stream readers too.
  std::vector<TProp> read;
  // "12" is a number out of range and "abc" is none, yet both entries stay in the list under their
  // names, with kind 0.
  ASSERT_TRUE(ReadPropDefinitions(block(4, "a\r\n12\r\nb\r\nabc\r\n"), 0, read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].kind, 0);
  EXPECT_EQ(read[1].kind, 0);
}

TEST(CustomProperties, LinesAreKeptForRewriting) {
  PropLines lines;
  // The announced 10 is kept though only two lines follow, and is written back unchanged. The lone
  // LF after "1" comes back as CR LF.
  ASSERT_TRUE(ReadPropLines(block(10, "a\r\n1\n"), 0, lines));
  EXPECT_EQ(lines.n, 10);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"a", "1"}));
  EXPECT_EQ(lines.PairCount(), 1u);
  lines.lines[1] = "-1";
  EXPECT_EQ(WritePropLines(lines), block(10, "a\r\n-1\r\n"));
}

TEST(CustomProperties, StreamReadersStartAtThePositionAndStayPutWhenTooShort) {
  // QBuffer works on this very array through its pointer, so the array has to outlive the buffer.
  QByteArray bytes = "head" + block(2, "a\r\n1\r\n");
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  buffer.seek(4);
  PropLines lines;
  ASSERT_TRUE(ReadPropLines(buffer, lines));
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"a", "1"}));
  EXPECT_TRUE(buffer.atEnd());

  // Three bytes are left, too few for a count: the read is refused and the position stays where it
  // was set.
  buffer.seek(bytes.size() - 3);
  EXPECT_FALSE(ReadPropLines(buffer, lines));
  EXPECT_EQ(buffer.pos(), bytes.size() - 3);
}

TEST(PropLoader, LooksValuesUpByNameWhateverTheCase) {
  TQoPropLoader loader;
  // Definitions go in first, since values only fill entries that already exist.
  loader.LoadDefinitions(block(6, "Titolo\r\n1\r\nColoreFondo\r\n3\r\nPagina\r\n6\r\n"));
  ASSERT_EQ(loader.Count(), 3);
  EXPECT_EQ(loader.Key(1), "colorefondo");  // stream order, lower-case keys
  // The unknown name's pair is skipped whole, so "pagina" after it still gets its own value.
  loader.LoadValues(block(8, "TITOLO\r\nBenvenuti\r\ncolorefondo\r\n#FF0000\r\nsconosciuta\r\nx\r\npagina\r\n7\r\n"));

  ASSERT_NE(loader.Find("titolo"), nullptr);
  EXPECT_EQ(loader.Find("titolo")->value, "Benvenuti");
  EXPECT_EQ(loader.Find("TITOLO")->name, "Titolo");
  EXPECT_EQ(loader.Find("ColoreFondo")->value, "#FF0000");
  EXPECT_EQ(loader.Find("Pagina")->kind, 6);
  EXPECT_EQ(loader.Find("Pagina")->value, "7");
  EXPECT_EQ(loader.Find("sconosciuta"), nullptr);  // unknown names are ignored
  EXPECT_EQ(loader.Count(), 3);
}

TEST(PropLoader, EveryEntryOfANameTakesTheLastValueOfThatName) {
  TQoPropLoader loader;
  // "Titolo" and "TITOLO" are the same name but remain two entries, told apart by index.
  loader.LoadDefinitions(block(6, "Titolo\r\n1\r\nAltro\r\n1\r\nTITOLO\r\n2\r\n"));
  loader.LoadValues(block(6, "titolo\r\nprimo\r\naltrO\r\nx\r\nTitolo\r\nsecondo\r\n"));
  ASSERT_EQ(loader.Count(), 3);
  EXPECT_EQ(loader.Prop(0).value, "secondo");
  EXPECT_EQ(loader.Prop(1).value, "x");
  EXPECT_EQ(loader.Prop(2).value, "secondo");
}

TEST(PropLoader, StreamsWithFewerThanFourBytesLeftChangeNothing) {
  TQoPropLoader loader;
  loader.LoadDefinitions(block(2, "Titolo\r\n1\r\n"));
  loader.LoadValues(block(2, "titolo\r\nUno\r\n"));

  // Three bytes, one short of a count: neither load may touch the entries or move the buffer.
  QByteArray shortBytes("abc");
  QBuffer buffer(&shortBytes);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  loader.LoadDefinitions(buffer);
  loader.LoadValues(buffer);
  loader.LoadDefinitions(QByteArray(), 0);
  ASSERT_EQ(loader.Count(), 1);
  EXPECT_EQ(loader.Find("titolo")->value, "Uno");
  EXPECT_EQ(buffer.pos(), 0);

  // With the count there, the definitions are replaced even by none.
  loader.LoadDefinitions(int32Bytes(0));
  EXPECT_EQ(loader.Count(), 0);
}

} // namespace
