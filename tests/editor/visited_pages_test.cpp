// The history replayed by address: a new page goes after the selected entry
// and the forward entries stay.

#include "editor/visited_pages.h"

#include <gtest/gtest.h>

TEST(VisitedPages, ANewPageGoesAfterTheSelectedEntryAndKeepsTheForwardOnes) {
  VisitedPages history;
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_FALSE(history.CanGoForward());
  const QString a = VisitedPages::AddressOf("/d/libro.aeh", 0);
  const QString b = VisitedPages::AddressOf("/d/libro.aeh", 1);
  const QString c = VisitedPages::AddressOf("/d/libro.aeh", 2);
  const QString d = VisitedPages::AddressOf("/d/libro.aeh", 3);
  EXPECT_EQ(a, "oxel:///d/libro.aeh|0");
  EXPECT_TRUE(history.Visit(a));
  EXPECT_TRUE(history.Visit(b));
  EXPECT_TRUE(history.Visit(c));
  // The page shown again (a replayed entry) adds nothing.
  EXPECT_FALSE(history.Visit(c));
  EXPECT_EQ(history.Entries(), (QStringList{a, b, c}));
  EXPECT_TRUE(history.CanGoBack());
  EXPECT_FALSE(history.CanGoForward());

  // Back twice, then a link: the new page after the selected one, the two
  // forward entries further down.
  ASSERT_TRUE(history.Select(1));
  ASSERT_TRUE(history.Select(0));
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_TRUE(history.CanGoForward());
  EXPECT_TRUE(history.Visit(d));
  EXPECT_EQ(history.Entries(), (QStringList{a, d, b, c}));
  EXPECT_EQ(history.Selected(), 1);
  EXPECT_EQ(history.SelectedAddress(), d);

  EXPECT_FALSE(history.Select(4));
  EXPECT_FALSE(history.Select(-1));
  EXPECT_EQ(history.Selected(), 1);
}
