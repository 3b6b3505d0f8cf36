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

// A save under another name: the document's entries follow it, an entry
// that then repeats the one before it goes, and the other documents'
// entries stay.
TEST(VisitedPages, ARenamedDocumentsEntriesTakeItsNewName) {
  const auto at = [](const char* file, int page) { return VisitedPages::AddressOf(QString::fromLatin1(file), page); };
  struct Case {
    const char* what;
    QStringList entries;
    int selected;
    QStringList renamed;
    int selectedAfter;
  };
  const Case cases[] = {
      {"an unnamed document saved", {at("", 0)}, 0, {at("/d/a.aeh", 0)}, 0},
      {"the save's reload visited the page under its new name",
       {at("", 0), at("/d/a.aeh", 0)}, 1, {at("/d/a.aeh", 0)}, 0},
      {"one step back, then the save",
       {at("", 0), at("", 1), at("/d/a.aeh", 1), at("", 2)}, 2,
       {at("/d/a.aeh", 0), at("/d/a.aeh", 1), at("/d/a.aeh", 2)}, 1},
      {"another document's entries stay",
       {at("/d/altro.aeh", 3), at("", 0), at("/d/altro.aeh", 3)}, 1,
       {at("/d/altro.aeh", 3), at("/d/a.aeh", 0), at("/d/altro.aeh", 3)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VisitedPages history;
    for (const QString& entry : c.entries) {
      history.Select(history.Entries().size() - 1);
      history.Visit(entry);
    }
    ASSERT_TRUE(history.Select(c.selected));
    EXPECT_TRUE(history.RenameDocument(QString(), QStringLiteral("/d/a.aeh")));
    EXPECT_EQ(history.Entries(), c.renamed);
    EXPECT_EQ(history.Selected(), c.selectedAfter);
  }

  // A document saved under its own name, or one the history never showed:
  // nothing changes.
  VisitedPages history;
  history.Visit(at("/d/a.aeh", 0));
  history.Visit(at("/d/a.aeh", 0 + 1));
  history.Visit(at("/d/a.aeh", 0));
  EXPECT_FALSE(history.RenameDocument(QStringLiteral("/d/a.aeh"), QStringLiteral("/d/a.aeh")));
  EXPECT_FALSE(history.RenameDocument(QStringLiteral("/d/b.aeh"), QStringLiteral("/d/c.aeh")));
  EXPECT_EQ(history.Entries().size(), 3);
  // Renamed: a page that is not the one before it stays.
  EXPECT_TRUE(history.RenameDocument(QStringLiteral("/d/a.aeh"), QStringLiteral("/e/a.aeh")));
  EXPECT_EQ(history.Entries(), (QStringList{at("/e/a.aeh", 0), at("/e/a.aeh", 1), at("/e/a.aeh", 0)}));
  EXPECT_EQ(history.Selected(), 2);
}

// A hypertext never saved has no file to name: once another one takes its
// place, its entries would show pages of that other hypertext. They go; the
// entries of saved hypertexts stay.
TEST(VisitedPages, TheEntriesOfAnUnsavedHypertextGoWhenItIsReplaced) {
  VisitedPages history;
  const QString a = VisitedPages::AddressOf("/d/libro.aeh", 0);
  const QString b = VisitedPages::AddressOf("/d/libro.aeh", 1);
  const QString n0 = VisitedPages::AddressOf(QString(), 0);
  const QString n2 = VisitedPages::AddressOf(QString(), 2);
  EXPECT_FALSE(history.ForgetUnnamedDocument());
  for (const QString& address : {a, n0, n2, b, n0, a}) history.Visit(address);
  ASSERT_TRUE(history.Select(4));  // the unsaved hypertext's page 0
  EXPECT_TRUE(history.ForgetUnnamedDocument());
  // The selection moves to "libro|1", the entry before the selected one
  // that went.
  EXPECT_EQ(history.Entries(), (QStringList{a, b, a}));
  EXPECT_EQ(history.Selected(), 1);
  EXPECT_FALSE(history.ForgetUnnamedDocument());

  // Only unsaved entries before it: nothing is selected, and the next page
  // visited comes first.
  VisitedPages unsaved;
  unsaved.Visit(n0);
  unsaved.Visit(n2);
  EXPECT_TRUE(unsaved.ForgetUnnamedDocument());
  EXPECT_TRUE(unsaved.Entries().isEmpty());
  EXPECT_EQ(unsaved.Selected(), -1);
  EXPECT_TRUE(unsaved.Visit(a));
  EXPECT_EQ(unsaved.Selected(), 0);
}
