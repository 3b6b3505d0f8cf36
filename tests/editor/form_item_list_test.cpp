// The items of form lists and combo boxes read from their content blocks, and
// the arithmetic of object views (press or drag, percent sizes).

#include "editor/form_item_list.h"
#include "editor/object_view_rules.h"

#include <gtest/gtest.h>

namespace {

struct ItemCase {
  const char* name;
  const char* block;
  std::vector<std::string> labels;
  std::vector<bool> selected;
  int listIndex;   // a list with single selection
  int comboIndex;
};

class ItemLists : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemLists, LabelsFlagsAndTheItemShown) {
  const ItemCase& c = GetParam();
  const std::vector<FormListItem> items = ParseFormListItems(QByteArray(c.block));
  std::vector<std::string> labels;
  std::vector<bool> selected;
  for (const FormListItem& item : items) {
    labels.push_back(item.Label);
    selected.push_back(item.Selected);
  }
  EXPECT_EQ(labels, c.labels);
  EXPECT_EQ(selected, c.selected);
  EXPECT_EQ(ListBoxSelectedIndex(items), c.listIndex);
  EXPECT_EQ(ComboBoxSelectedIndex(items), c.comboIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ItemLists,
    ::testing::Values(
        ItemCase{"FirstOfTwoFlagged", "Rosso\nr\ns\nVerde\nv\nn\n", {"Rosso", "Verde"}, {true, false}, 0, 0},
        ItemCase{"NoneFlagged", "Rosso\nr\nn\nVerde\nv\nN\n", {"Rosso", "Verde"}, {false, false}, -1, 0},
        ItemCase{"BothFlaggedTheLastWins", "Rosso\nr\ns\nVerde\nv\nx\n", {"Rosso", "Verde"}, {true, true}, 1, 1},
        ItemCase{"EmptyFlagLineSelectsNothing", "Rosso\nr\n\nVerde\nv\n\n", {"Rosso", "Verde"}, {false, false}, -1, 0},
        // The last line without its line feed still counts.
        ItemCase{"LastFlagWithoutLineFeed", "Rosso\nr\nn\nVerde\nv\ns", {"Rosso", "Verde"}, {false, true}, 1, 1},
        // Lines written with CR LF: no CR stays in a label, and "n" is "n".
        ItemCase{"CrLfLines", "Rosso\r\nr\r\nn\r\nVerde\r\nv\r\ns\r\n", {"Rosso", "Verde"}, {false, true}, 1, 1},
        ItemCase{"ItemCutShortAddsNothing", "Rosso\nr\ns\nVerde\nv\n", {"Rosso"}, {true}, 0, 0},
        ItemCase{"Empty", "", {}, {}, -1, -1}),
    [](const ::testing::TestParamInfo<ItemCase>& row) { return std::string(row.param.name); });

TEST(ItemValues, TheValueLineOfAnItem) {
  const QByteArray block("Rosso\nr\ns\nVerde\r\nv\r\nn\r\nBlu\nb");
  EXPECT_EQ(FormListValueAt(block, 0), "r");
  EXPECT_EQ(FormListValueAt(block, 1), "v");
  EXPECT_EQ(FormListValueAt(block, 2), "b");  // its flag line is missing: the value is there
  EXPECT_EQ(FormListValueAt(block, 3), "");
  EXPECT_EQ(FormListValueAt(block, -1), "");
  EXPECT_EQ(FormListValueAt(QByteArray(), 0), "");
}

struct DragCase {
  int dx, dy;
  bool drag;
};

TEST(PressOrDrag, BothOffsetsAtLeastTwoAndOneAtLeastFive) {
  const DragCase cases[] = {
      {2, 5, true}, {5, 2, true}, {-2, -5, true}, {4, 4, false}, {1, 30, false}, {30, 1, false},
      {0, 0, false}, {3, 4, false},
      // Both offsets past 2 and one past 5: a drag however far the pointer went.
      {4, 10, true},
  };
  for (const DragCase& c : cases) EXPECT_EQ(PressBecomesDrag(c.dx, c.dy), c.drag) << c.dx << "," << c.dy;
}

TEST(PercentSizes, OfAndAsPercentWithoutDividingByNothing) {
  EXPECT_EQ(PercentOf(600, 50), 300);
  EXPECT_EQ(PercentOf(800, 25), 200);
  EXPECT_EQ(PercentOf(2000000000, 200), INT_MAX);
  EXPECT_EQ(AsPercentOf(300, 600), std::optional<std::int16_t>(50));
  EXPECT_EQ(AsPercentOf(300, 0), std::nullopt);
  EXPECT_EQ(AsPercentOf(300, -5), std::nullopt);
  EXPECT_EQ(AsPercentOf(2000000, 1), std::optional<std::int16_t>(INT16_MAX));
  EXPECT_EQ(StoredLength(-70000), INT16_MIN);
}

} // namespace
