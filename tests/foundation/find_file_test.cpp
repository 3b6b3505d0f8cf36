// The file search: breadth-first order, one folder or all, masks of several
// patterns matched ignoring case, attributes, links that are not followed,
// and the two ways a search ends early.

#include "foundation/find_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

void touchSized(const QString& path, qint64 size = 1) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_TRUE(f.resize(size));
}

// The paths found, relative to the root, in order of finding.
QStringList relative(const TFindFile& find, const QString& root) {
  QStringList out;
  for (const QString& path : find.Files()) out.append(QDir(root).relativeFilePath(path));
  return out;
}

QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = dir.path();
    touchSized(root + "/uno.aeh", 10);
    touchSized(root + "/Due.AEH", 20);
    touchSized(root + "/note.txt");
    touchSized(root + "/a/tre.aeh");
    touchSized(root + "/a/b/quattro.Aeh");
    touchSized(root + "/a/b/immagine.gif");
    touchSized(root + "/c/cinque.aeh");
    find.SetDirectory(root);
  }
  QTemporaryDir dir;
  QString root;
  TFindFile find;
};

TEST_F(FindFileTest, RecursiveSearchIsBreadthFirst) {
  find.SetFilter("*.aeh");
  find.SetRecurse(true);
  QStringList folders;
  find.OnNewPath = [&](QObject*, const QString& path, bool&) { folders.append(QDir(root).relativeFilePath(path)); };
  find.Execute();
  const QStringList found = relative(find, root);
  ASSERT_EQ(found.size(), 5) << found.join(' ').toStdString();
  // Level 0, then level 1 (a and c in the order the folder gave them), then level 2.
  EXPECT_EQ(sorted(found.mid(0, 2)), (QStringList{"Due.AEH", "uno.aeh"}));
  EXPECT_EQ(sorted(found.mid(2, 2)), (QStringList{"a/tre.aeh", "c/cinque.aeh"}));
  EXPECT_EQ(found.at(4), "a/b/quattro.Aeh");
  ASSERT_EQ(folders.size(), 4);
  EXPECT_EQ(folders.front(), ".");
  EXPECT_EQ(folders.back(), "a/b");
  EXPECT_TRUE(find.Files().front().startsWith(root + "/"));
  EXPECT_EQ(find.FileCount(), 5);
  EXPECT_EQ(find.FolderCount(), 0);
}

TEST_F(FindFileTest, WithoutRecurseOnlyTheFolderItself) {
  find.SetFilter("*.aeh");
  find.Execute();
  EXPECT_EQ(sorted(relative(find, root)), (QStringList{"Due.AEH", "uno.aeh"}));
  EXPECT_EQ(find.TotalSize(), 30);
  // A folder with a trailing slash is the same folder.
  find.SetDirectory(root + "/a/");
  find.Execute();
  EXPECT_EQ(relative(find, root), QStringList{"a/tre.aeh"});
}

TEST_F(FindFileTest, MasksOfSeveralPatternsIgnoringCase) {
  struct Case {
    const char* mask;
    QStringList expected;
  };
  const Case cases[] = {
      {"*.GIF;*.txt", {"a/b/immagine.gif", "note.txt"}},
      {"*.gif; *.TXT;", {"a/b/immagine.gif", "note.txt"}},
      {"QUATTRO.aeh", {"a/b/quattro.Aeh"}},
      {"?re.*", {"a/tre.aeh"}},
      {"*.*", {"Due.AEH", "a/b/immagine.gif", "a/b/quattro.Aeh", "a/tre.aeh", "c/cinque.aeh", "note.txt", "uno.aeh"}},
      {"", {}},
      {";", {}},
      {"*.pdf", {}},
  };
  find.SetRecurse(true);
  for (const Case& c : cases) {
    find.SetFilter(c.mask);
    find.Execute();
    EXPECT_EQ(sorted(relative(find, root)), c.expected) << c.mask;
  }
  EXPECT_TRUE(TFindFile::MatchesMask("LEGGIMI", "*.*"));
  EXPECT_TRUE(TFindFile::MatchesMask("Perché.AEH", "perché.aeh"));
  EXPECT_FALSE(TFindFile::MatchesMask("uno.aehx", "*.aeh"));
}

TEST_F(FindFileTest, AttributesChooseHiddenEntriesAndFolders) {
  touchSized(root + "/.nascosto.aeh");
  touchSized(root + "/.cartella/sei.aeh");
  find.SetFilter("*");
  find.Execute();
  EXPECT_TRUE(find.Files().contains(root + "/.nascosto.aeh"));
  EXPECT_FALSE(find.Files().contains(root + "/a")) << "folders are not asked for by default";

  find.SetAttributes(ffReadOnly | ffArchive);
  find.Execute();
  EXPECT_FALSE(find.Files().contains(root + "/.nascosto.aeh"));

  find.SetAttributes(DefaultFindAttributes | ffDirectory);
  find.Execute();
  EXPECT_TRUE(find.Files().contains(root + "/a"));
  EXPECT_TRUE(find.Files().contains(root + "/.cartella"));
  // A hidden folder's value is not exactly that of a folder: it counts as a file.
  EXPECT_EQ(find.FolderCount(), 2);
  EXPECT_EQ(find.FileCount(), 5);

  // The recursive search goes into hidden folders whatever the attributes.
  find.SetAttributes(DefaultFindAttributes);
  find.SetRecurse(true);
  find.SetFilter("sei.aeh");
  find.Execute();
  EXPECT_EQ(relative(find, root), QStringList{".cartella/sei.aeh"});
}

TEST_F(FindFileTest, LinksToFoldersAreNotFollowed) {
  // a/b/giu points back at the root: following it would never end.
  ASSERT_TRUE(QFile::link(root, root + "/a/b/giu"));
  ASSERT_TRUE(QFile::link(root + "/uno.aeh", root + "/c/collegato.aeh"));
  ASSERT_TRUE(QFile::link(root + "/manca.aeh", root + "/c/rotto.aeh"));
  find.SetFilter("*.aeh");
  find.SetRecurse(true);
  find.Execute();
  const QStringList found = relative(find, root);
  EXPECT_EQ(found.size(), 6) << found.join(' ').toStdString();
  // A link to a file is a file; a broken link is no file.
  EXPECT_TRUE(found.contains("c/collegato.aeh"));
  EXPECT_FALSE(found.contains("c/rotto.aeh"));
  EXPECT_EQ(found.count("uno.aeh"), 1);
}

TEST_F(FindFileTest, SearchesEndEarly) {
  find.SetFilter("*.aeh");
  find.SetRecurse(true);
  int before = 0, after = 0;
  find.BeforeExecute = [&](QObject*) { ++before; };
  find.AfterExecute = [&](QObject*) { ++after; };

  // Abort from OnNewPath: the folder is skipped and the search ends.
  int folders = 0;
  find.OnNewPath = [&](QObject*, const QString&, bool& abort) { abort = ++folders == 2; };
  find.Execute();
  EXPECT_EQ(folders, 2);
  EXPECT_EQ(sorted(relative(find, root)), (QStringList{"Due.AEH", "uno.aeh"}));
  EXPECT_TRUE(find.Aborted());
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);

  // Stop while listing: nothing more after the entry being handled.
  find.OnNewPath = nullptr;
  QStringList reported;
  find.OnFind = [&](QObject* sender, const QString& path) {
    reported.append(path);
    static_cast<TFindFile*>(sender)->Stop();
  };
  find.Execute();
  EXPECT_EQ(reported.size(), 1);
  EXPECT_EQ(find.Files(), reported);

  // The next search starts afresh.
  find.OnFind = nullptr;
  find.Execute();
  EXPECT_EQ(find.Files().size(), 5);
  EXPECT_FALSE(find.Aborted());

  // Without a folder nothing is searched, but both events fire.
  find.SetDirectory(QString());
  find.Execute();
  EXPECT_TRUE(find.Files().isEmpty());
  EXPECT_EQ(after, 4);
}

} // namespace
