// The set of names a load keeps: exact byte strings, whatever their hashes.

#include "document/name_set.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

TEST(NameSet, HoldsEachNameOnceThroughGrowth) {
  NameSet names;
  std::set<std::string> expected;
  // Names of every length up to 255 bytes, the empty one, bytes 0 and 0xFF,
  // and names that differ only in their last byte: the table grows many
  // times from its first size.
  for (int i = 0; i < 5000; ++i) {
    std::string name(static_cast<std::size_t>(i % 256), static_cast<char>(i % 7 == 0 ? '\xFF' : 'a'));
    name += std::to_string(i / 256);
    if (i % 11 == 0) name += '\0';
    const bool fresh = expected.insert(name).second;
    EXPECT_EQ(names.insert(name), fresh) << i;
    EXPECT_FALSE(names.insert(name)) << i;
  }
  EXPECT_TRUE(names.insert(""));
  EXPECT_FALSE(names.insert(""));
  EXPECT_EQ(names.size(), expected.size() + 1);
  for (const std::string& name : expected) {
    EXPECT_TRUE(names.contains(name));
    EXPECT_FALSE(names.contains(name + "b"));
  }
  NameSet empty;
  EXPECT_FALSE(empty.contains(""));
  empty.reserve(3);
  EXPECT_FALSE(empty.contains("a"));
}
