// The stored order of the page tree: its lines, and how lines are placed
// against the node before them.

#include "document/page_tree_order.h"

#include <gtest/gtest.h>

namespace {

// Each entry as "problem:parent:level,number,caption".
std::vector<std::string> placed(const char* text) {
  std::vector<std::string> out;
  for (const OrderEntry& e : ReadOrderEntries(QByteArray(text))) {
    const char* problem = e.problem == OrderEntry::Problem::None         ? "ok"
                          : e.problem == OrderEntry::Problem::NotDecoded ? "decode"
                                                                          : "load";
    out.push_back(std::string(problem) + ":" + std::to_string(e.parent) + ":" + std::to_string(e.line.Level) + "," +
                  std::to_string(e.line.Number) + "," + e.line.Caption);
  }
  return out;
}

} // namespace

TEST(PageTreeOrder, LinesAreWrittenAsStoredAndReadForgivingly) {
  EXPECT_EQ(PageTreeLineText({0, OrderRootNumber, "Guida.aeh"}), "a0,-2,Guida.aeh\r\n");
  EXPECT_EQ(PageTreeLineText({1, OrderChapterNumber, "Capitolo, primo"}), "a1,-3,Capitolo, primo\r\n");
  EXPECT_EQ(PageTreeLineText({2, 5, "Titolo della pagina"}), "a2,5,x\r\n");  // a page keeps no caption
  EXPECT_EQ(PageTreeLineText({1, OrderOtherNumber, "a\r\nb"}), "a1,-1,a  b\r\n");  // never two lines

  const struct {
    const char* line;
    PageTreeLine read;
  } rows[] = {
      {"a0,-2,Guida.aeh", {0, -2, "Guida.aeh"}},
      {"a1,-3,Capitolo, primo", {1, -3, "Capitolo, primo"}},
      {"a2,16777221,x", {2, 16777221, "x"}},
      {"aX,-3,cap", {1, -3, "cap"}},       // a level that is no number counts as 1
      {"a2,?,cap", {2, 1, "cap"}},         // so does a number
      {"a3", {3, 1, ""}},                  // no commas at all
      {"a,,", {1, 1, ""}},
      {"a99999999999,5,x", {1, 5, "x"}},   // too large to be a number
  };
  for (const auto& row : rows) {
    const std::optional<PageTreeLine> line = ParsePageTreeLine(row.line);
    ASSERT_TRUE(line) << row.line;
    EXPECT_EQ(*line, row.read) << row.line;
  }
  EXPECT_FALSE(ParsePageTreeLine("b0,-2,x"));
  EXPECT_FALSE(ParsePageTreeLine(""));
}

TEST(PageTreeOrder, EachLineIsPlacedAgainstTheNodeBeforeIt) {
  // The root, a chapter holding page 5, and page 7 under the root.
  EXPECT_EQ(placed("a0,-2,Doc\r\na1,-3,Cap\r\na2,5,x\r\na1,7,x\r\n"),
            (std::vector<std::string>{"ok:-1:0,-2,Doc", "ok:0:1,-3,Cap", "ok:1:2,5,x", "ok:0:1,7,x"}));
  // A smaller level climbs to the nearest ancestor not above it; below every
  // ancestor it makes a top node.
  EXPECT_EQ(placed("a0,-2,R\na1,-3,A\na2,-3,B\na3,4,x\na1,6,x\na0,-2,R2\n"),
            (std::vector<std::string>{"ok:-1:0,-2,R", "ok:0:1,-3,A", "ok:1:2,-3,B", "ok:2:3,4,x", "ok:0:1,6,x",
                                      "ok:-1:0,-2,R2"}));
  // The first line is a top node whatever its level.
  EXPECT_EQ(placed("a2,-3,A\na3,4,x\na1,5,x\n"),
            (std::vector<std::string>{"ok:-1:2,-3,A", "ok:0:3,4,x", "ok:-1:1,5,x"}));
}

TEST(PageTreeOrder, LinesThatCannotBeReadOrPlacedAreSkipped) {
  // Level 3 right after level 1 cannot be placed; the next line is placed
  // against the node made before it.
  EXPECT_EQ(placed("a0,-2,R\r\na1,-3,C\r\na3,5,x\r\na2,6,x\r\n"),
            (std::vector<std::string>{"ok:-1:0,-2,R", "ok:0:1,-3,C", "load:-1:3,5,x", "ok:1:2,6,x"}));
  EXPECT_EQ(placed("zzz\r\n\r\na0,-2,R\r\n"),
            (std::vector<std::string>{"decode:-1:0,-1,", "decode:-1:0,-1,", "ok:-1:0,-2,R"}));
  EXPECT_TRUE(ReadOrderEntries(QByteArray()).empty());

  // An order that nests without bound is cut at MaxOrderDepth ancestors.
  QByteArray deep;
  for (int level = 0; level <= MaxOrderDepth + 5; ++level) deep += "a" + QByteArray::number(level) + ",-3,c\r\n";
  const std::vector<OrderEntry> entries = ReadOrderEntries(deep);
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(MaxOrderDepth + 6));
  EXPECT_EQ(entries[MaxOrderDepth].problem, OrderEntry::Problem::None);
  EXPECT_EQ(entries[MaxOrderDepth].depth, MaxOrderDepth);
  EXPECT_EQ(entries[MaxOrderDepth + 1].problem, OrderEntry::Problem::TooDeep);
  EXPECT_EQ(entries[MaxOrderDepth + 2].problem, OrderEntry::Problem::LevelSkipped);
}

TEST(PageTreeOrder, LevelsAtTheEndsOfTheirRangeArePlacedAsAnyOther) {
  // A damaged order can hold any 32-bit level; one level deeper than the
  // largest must not wrap round to the smallest.
  EXPECT_EQ(placed("a2147483647,-2,R\na2147483647,5,x\n"),
            (std::vector<std::string>{"ok:-1:2147483647,-2,R", "ok:-1:2147483647,5,x"}));
  EXPECT_EQ(placed("a2147483646,-2,R\na2147483647,5,x\na0,6,x\n"),
            (std::vector<std::string>{"ok:-1:2147483646,-2,R", "ok:0:2147483647,5,x", "ok:-1:0,6,x"}));
  EXPECT_EQ(placed("a-2147483648,-2,R\na2147483647,5,x\na-2147483647,6,x\n"),
            (std::vector<std::string>{"ok:-1:-2147483648,-2,R", "load:-1:2147483647,5,x", "ok:0:-2147483647,6,x"}));
}

TEST(PageTreeOrder, AnObjectTakenOutLeavesEveryOtherLineAsItWas) {
  struct Case {
    const char* order;
    std::int32_t ref;
    const char* kept;
  };
  const Case cases[] = {
      // Every node of the page goes, wherever it stands; the chapters stay.
      {"a0,-2,R\r\na1,-3,C\r\na2,5,x\r\na2,7,x\r\na1,5,x\r\n", 5, "a0,-2,R\r\na1,-3,C\r\na2,7,x\r\n"},
      // A node placed below it (a damaged order) goes with it; its sibling after stays.
      {"a0,-2,R\r\na1,5,x\r\na2,7,x\r\na1,8,x\r\n", 5, "a0,-2,R\r\na1,8,x\r\n"},
      // Chapters, the root and other nodes are no object, whatever their number.
      {"a0,-2,R\r\na1,-3,C\r\na1,-1,O\r\n", -3, "a0,-2,R\r\na1,-3,C\r\na1,-1,O\r\n"},
      // Lines that cannot be read or placed, and a last line without its end, are kept.
      {"a0,-2,R\nzzz\na3,5,x\na1,5,x\na1,6,x", 5, "a0,-2,R\nzzz\na3,5,x\na1,6,x"},
      {"a1,5,x\r\n", 5, ""},
      {"", 5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OrderWithoutObject(c.order, c.ref), QByteArray(c.kept)) << c.order;
}
