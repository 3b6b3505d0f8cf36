/*
 * Checks the message boxes, the file and folder helpers, the program parameters, the shortcuts and
 * the shell icons by their visible effects. Box answers are queued in a MessageScript before the
 * call that asks, and the boxes it recorded are examined afterwards. File tests build what they
 * need with touch inside a temporary folder that goes away with the test, though the shortcut test
 * also writes into special folder 7. The program arguments, the icon cache and its lookup counter
 * outlive a single call, so the order of calls matters in the tests that use them.
 */
#include "foundation/messages_and_shell.h"
#include "test_support.h"
#include "foundation/scoped_override.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Makes the parent folders first, and replaces the content of a file already there. A failed open
// ends only this helper, not the test that called it.
void touch(const QString& path, const QByteArray& content = "x") {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}
} // namespace

TEST(MsgDir, BoxesHaveTheirCaptionsIconsAndButtons) {
  testing_support::MessageScript script;
  {
    // The inner block puts MsgCaption back before the next override takes hold.
    const ScopedOverride beforeTheMainWindow(MsgCaption, QString());
    script.answer(6);
    EXPECT_EQ(MsgYesNo("Salvo?"), 6);  // before the main window: empty caption
  }
  const ScopedOverride caption(MsgCaption, QStringLiteral("Quillory"));
  script.answer(2);
  EXPECT_EQ(MsgYesNoCancel("Salvo?"), 2);
  script.answer(8);
  EXPECT_EQ(MsgYesNoAll("Tutti?"), 8);
  MsgInfo("i");
  MsgWarning("w");
  MsgError("e");

  const auto& b = script.boxes();
  // Three questions and three plain messages; only the questions were given an answer.
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b[0].caption, "");
  EXPECT_EQ(b[0].buttons, platform::MessageButtons::YesNo);
  EXPECT_EQ(b[0].icon, platform::MessageIcon::Question);
  EXPECT_EQ(b[1].caption, "Quillory");
  EXPECT_EQ(b[1].buttons, platform::MessageButtons::YesNoCancel);
  EXPECT_EQ(b[2].buttons, platform::MessageButtons::YesNoAll);
  // The plain messages carry captions of their own, even while MsgCaption is set.
  EXPECT_EQ(b[3].caption, "Informazione");
  EXPECT_EQ(b[3].icon, platform::MessageIcon::Information);
  EXPECT_EQ(b[4].caption, "Attenzione!");
  EXPECT_EQ(b[4].icon, platform::MessageIcon::Warning);
  EXPECT_EQ(b[5].caption, "Errore!");
  EXPECT_EQ(b[5].icon, platform::MessageIcon::Error);
}

TEST(MsgDir, DeleteFolderTreeRemovesEverythingButNeverFollowsLinksOut) {
  QTemporaryDir root;
  const QString outside = root.filePath("outside");
  touch(outside + "/keep.txt");
  const QString tree = root.filePath("tree");
  touch(tree + "/a.txt");
  touch(tree + "/.hidden");
  touch(tree + "/sub/deeper/b.txt");
  // The links must be removed as links: going down through this one would delete keep.txt.
  ASSERT_TRUE(QFile::link(outside, tree + "/sub/link-to-outside"));
  ASSERT_TRUE(QFile::link(outside + "/keep.txt", tree + "/file-link"));

  DeleteFolderTree(tree);
  EXPECT_FALSE(QFileInfo::exists(tree));
  EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));

  // A link given as the tree itself goes, its target stays.
  ASSERT_TRUE(QFile::link(outside, root.filePath("alias")));
  DeleteFolderTree(root.filePath("alias"));
  // isSymLink looks at the link itself, while exists would look through it at the target.
  EXPECT_FALSE(QFileInfo(root.filePath("alias")).isSymLink());
  EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));

  DeleteFolderTree(QString());  // nothing happens
  DeleteFolderTree(root.filePath("missing"));
}

TEST(MsgDir, DeleteFolderFilesKeepsSubfolders) {
  QTemporaryDir root;
  touch(root.filePath("a.txt"));
  touch(root.filePath(".b"));
  touch(root.filePath("sub/c.txt"));
  DeleteFolderFiles(root.path());
  EXPECT_FALSE(QFile::exists(root.filePath("a.txt")));
  EXPECT_FALSE(QFile::exists(root.filePath(".b")));
  EXPECT_TRUE(QFile::exists(root.filePath("sub/c.txt")));
}

TEST(MsgDir, FirstFileMatchingSkipsFolders) {
  QTemporaryDir root;
  QDir(root.path()).mkpath("a.aeh");
  touch(root.filePath("b.AEH"));
  // The folder a.aeh fits the pattern too and comes first by name, yet the file is given. Case is
  // ignored in matching, but the name comes back as it is on disk.
  EXPECT_EQ(FirstFileMatching(root.path(), "*.aeh"), root.path() + "/b.AEH");
  EXPECT_TRUE(FirstFileMatching(root.path(), "*.gif").isEmpty());
  EXPECT_TRUE(FirstFileMatching(QString(), "*.aeh").isEmpty());
}

TEST(MsgDir, CopyAndSizeOfFilesBeyondFourGigabytesAreExact) {
  QTemporaryDir root;
  touch(root.filePath("a.txt"), "hello");
  touch(root.filePath("b.txt"), "old content that is longer");
  EXPECT_TRUE(CopyFileTo(root.filePath("a.txt"), root.filePath("b.txt")));
  // The 5 bytes of "hello" show that nothing of the longer old content is left behind.
  EXPECT_EQ(FileSizeOf(root.filePath("b.txt")), 5);
  EXPECT_FALSE(CopyFileTo(root.filePath("missing"), root.filePath("c.txt")));
  // Both files matching the pattern hold 5 bytes, so 5 and not 10 means that sizes are not added
  // up.
  EXPECT_EQ(FileSizeOf(root.filePath("*.txt")), 5);
  EXPECT_EQ(FileSizeOf(root.filePath("none*")), 0);

  // A sparse file past 32 bits keeps its real size.
  QFile big(root.filePath("big.bin"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // Resizing sets the length without writing the content. Cut to 32 bits, this size would read as
  // 1 GiB + 3.
  ASSERT_TRUE(big.resize(5LL * 1024 * 1024 * 1024 + 3));
  big.close();
  EXPECT_EQ(FileSizeOf(root.filePath("big.bin")), 5LL * 1024 * 1024 * 1024 + 3);
}

TEST(MsgDir, ParamsFrom) {
  // Index 0 is the program itself. From 2 on, "my" and "doc.aeh" are joined by a blank, and the
  // empty parameter at 4 ends the result.
  SetProgramArguments({"QuilloryT", "/PRINT", "my", "doc.aeh", "", "after"});
  EXPECT_EQ(ParamsFrom(2), "my doc.aeh");  // stops at the first empty parameter
  EXPECT_EQ(ParamsFrom(1), "/PRINT my doc.aeh");
  EXPECT_EQ(ParamsFrom(5), "after");       // the last parameter alone
  EXPECT_EQ(ParamsFrom(6), "");
  SetProgramArguments({"QuilloryT"});
  EXPECT_EQ(ParamsFrom(0), "QuilloryT");
  EXPECT_EQ(ParamsFrom(1), "");
}

TEST(MsgDir, TempAndSpecialFolders) {
  const QString temp = GetTempFolder();
  EXPECT_TRUE(temp.endsWith('/'));
  EXPECT_TRUE(QFileInfo(temp).isDir());
  EXPECT_TRUE(GetSpecialFolder(0).isEmpty());
  EXPECT_TRUE(GetSpecialFolder(10).isEmpty());
  EXPECT_FALSE(GetSpecialFolder(7).isEmpty());
  // A special folder comes without a closing slash, the programs menu folder with one.
  EXPECT_EQ(GetProgramsMenuFolder(), GetSpecialFolder(7) + "/");
}

TEST(MsgDir, ShortcutIntoTheProgramsFolderAndBack) {
  QTemporaryDir root;
  const QString target = root.filePath("guida.aeh");
  touch(target);
  // With a folder number the shortcut goes into that special folder; with 0 it goes into the path
  // given last. The ending becomes .desktop, whether the name had .lnk or none.
  ASSERT_TRUE(CreateShortcut(target, "Guida.lnk", 7, QString()));
  EXPECT_TRUE(QFile::exists(GetSpecialFolder(7) + "/Guida.desktop"));
  EXPECT_EQ(ResolveShortcut("Guida.desktop", 7), target);
  ASSERT_TRUE(CreateShortcut(target, "Altra", 0, root.path() + "/"));
  EXPECT_EQ(ResolveShortcut(root.filePath("Altra.desktop"), 0), target);
  // A name from outside cannot place the shortcut elsewhere.
  ASSERT_TRUE(CreateShortcut(target, "../../fuori.lnk", 0, root.path() + "/"));
  EXPECT_TRUE(QFile::exists(root.filePath("fuori.desktop")));
}

TEST(MsgDir, ShellIconsAreCachedByExtension) {
  EXPECT_EQ(ShellIconIndex(""), 3);
  EXPECT_EQ(ShellIconIndex("SETUP.EXE"), 3);
  EXPECT_EQ(ShellIconIndex("README"), 3);
  // The counter is compared with its value here, as earlier lookups may have raised it. The first
  // .txt must cost exactly one lookup, so nothing in the same process may have asked for that
  // extension before.
  const int before = ShellInfoLookups;
  const int doc = ShellIconIndex("lettera.txt");
  EXPECT_EQ(ShellInfoLookups, before + 1);
  EXPECT_EQ(ShellIconIndex("ALTRA.TXT"), doc);
  EXPECT_EQ(ShellInfoLookups, before + 1);
  CacheShellIcon("x.zzq", 2);
  EXPECT_EQ(ShellIconIndex("y.ZZQ"), 2);
  CacheShellIcon("x.zzq", 1);  // first entry stays
  EXPECT_EQ(ShellIconIndex("y.zzq"), 2);
  EXPECT_EQ(FolderIconIndex(), FolderIconIndex());
  // No probe file is left in the temporary folder.
  EXPECT_TRUE(QDir(GetTempFolder()).entryList({"~__DeleteMeTMP__*"}).isEmpty());

  QObject owner;
  TShellImageList* small = nullptr;
  TShellImageList* large = nullptr;
  GetShellImageLists(small, large, &owner);
  ASSERT_TRUE(small && large);
  // The lists belong to the owner passed in and are deleted with it.
  EXPECT_EQ(small->parent(), &owner);
  EXPECT_EQ(small->iconSize(), 16);
  EXPECT_EQ(large->iconSize(), 32);
  // The index found for .txt must be a valid place in the list.
  EXPECT_GT(small->count(), doc);
}
