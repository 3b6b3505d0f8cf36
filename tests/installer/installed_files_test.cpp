// The files of an installation: written without their names, named only
// once the batch is on the disk, each whole, never through a link, with
// exactly the permissions asked for.

#include "installer/installed_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// These tests check how a batch of files is installed: Add takes a source and a target, Name gives
// the written files their names and reports one outcome for each accepted file, in the order of
// the Add calls, and SyncNames follows it. A fixture builds an image folder with three small
// sources and an empty destination folder for each test. The tests then compare the destination's
// listing, bytes, links and permissions with what was asked for. Some failures show at Add, others
// only in the outcomes, so both are checked.
void writeImageFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
// array. Opening follows links, so a link has to be ruled out separately.
QByteArray installedContent(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Hidden and System bring in dot files and broken links, so an empty list means that nothing at
// all was left behind. Sorting by name lets the result be compared with a fixed list.
QStringList folderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class InstalledFilesTest : public ::testing::Test {
 protected:
  // Must stay declared before image and folder, whose initializers call it; members are
  // initialized in declaration order.
  QTemporaryDir dir;
  QString image = dir.filePath(QStringLiteral("f"));
  QString folder = dir.filePath(QStringLiteral("Corso"));
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(image));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeImageFile(image + QStringLiteral("/a.htm"), "pagina a");
    writeImageFile(image + QStringLiteral("/b.gif"), "figura b");
    writeImageFile(image + QStringLiteral("/prog"), "#!/bin/sh\n");
    // An image copied from a careless medium is open to everyone.
    for (const QString& name : folderEntries(image))
      QFile::setPermissions(image + QLatin1Char('/') + name, QFileDevice::Permissions(0x7777));
  }
  QString source(const char* name) const { return image + QLatin1Char('/') + QLatin1String(name); }
  QString target(const char* name) const { return folder + QLatin1Char('/') + QLatin1String(name); }
};

TEST_F(InstalledFilesTest, FilesGetTheirNamesOnlyWithTheBatchAndExactPermissions) {
  InstalledFiles files;
  // A script is told by its first bytes, whatever the image's bits say.
  ASSERT_TRUE(files.Add(source("a.htm"), target("a.htm"), InstalledFilePermissions, false, InstalledProgramPermissions).ok);
  // Both files ask for the same plain permissions and offer the same program permissions, so only
  // their content can account for the different results below.
  ASSERT_TRUE(files.Add(source("prog"), target("prog"), InstalledFilePermissions, false, InstalledProgramPermissions).ok);
  // Written, and nothing under any name yet: a kill here leaves the folder as it was.
  EXPECT_TRUE(folderEntries(folder).isEmpty());
  const std::vector<InstalledFiles::Outcome> outcomes = files.Name();
  // Fatal on purpose: the lines below index the vector and would read past its end if it were
  // shorter.
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(outcomes[0].ok && outcomes[1].ok);
  EXPECT_EQ(outcomes[1].target, target("prog"));
  EXPECT_TRUE(files.SyncNames());
  EXPECT_EQ(folderEntries(folder), (QStringList{QStringLiteral("a.htm"), QStringLiteral("prog")}));
  EXPECT_EQ(installedContent(target("a.htm")), "pagina a");
  EXPECT_EQ(QFile::permissions(target("a.htm")), InstalledFilePermissions);
  EXPECT_EQ(QFile::permissions(target("prog")), InstalledProgramPermissions);
}

TEST_F(InstalledFilesTest, ANameTakenIsReplacedOnlyWhenAllowed) {
  writeImageFile(target("a.htm"), "mine");
  writeImageFile(target("b.gif"), "old");
  InstalledFiles files;
  ASSERT_TRUE(files.Add(source("a.htm"), target("a.htm"), InstalledFilePermissions, false).ok);
  ASSERT_TRUE(files.Add(source("b.gif"), target("b.gif"), InstalledFilePermissions, true).ok);
  // The same name twice in a batch: the later file is the one installed.
  ASSERT_TRUE(files.Add(source("a.htm"), target("c.htm"), InstalledFilePermissions, false).ok);
  // Replacing is not allowed here either, yet both outcomes are expected to be ok: a name given by
  // this same batch does not count as taken.
  ASSERT_TRUE(files.Add(source("b.gif"), target("c.htm"), InstalledFilePermissions, false).ok);
  const std::vector<InstalledFiles::Outcome> outcomes = files.Name();
  ASSERT_EQ(outcomes.size(), 4u);
  // Add accepted this file; the taken name is refused only when the batch is named.
  EXPECT_FALSE(outcomes[0].ok);
  EXPECT_TRUE(outcomes[1].ok && outcomes[2].ok && outcomes[3].ok);
  EXPECT_EQ(installedContent(target("a.htm")), "mine");
  EXPECT_EQ(installedContent(target("b.gif")), "figura b");
  EXPECT_EQ(installedContent(target("c.htm")), "figura b");
  // The exact listing also shows that the refused file left no extra entry beside the three names.
  EXPECT_EQ(folderEntries(folder), (QStringList{QStringLiteral("a.htm"), QStringLiteral("b.gif"), QStringLiteral("c.htm")}));
}

TEST_F(InstalledFilesTest, ALinkAtTheNameIsNeverWrittenThrough) {
  const QString outside = dir.filePath(QStringLiteral("fuori.txt"));
  writeImageFile(outside, "outside");
  ASSERT_TRUE(QFile::link(outside, target("a.htm")));
  ASSERT_TRUE(QFile::link(outside, target("b.gif")));
  InstalledFiles files;
  // Without leave to replace, the link itself counts as a taken name: the file is refused and the
  // link stays. With leave, as for b.gif, the link gives way to a regular file.
  ASSERT_TRUE(files.Add(source("a.htm"), target("a.htm"), InstalledFilePermissions, false).ok);
  ASSERT_TRUE(files.Add(source("b.gif"), target("b.gif"), InstalledFilePermissions, true).ok);
  const std::vector<InstalledFiles::Outcome> outcomes = files.Name();
  EXPECT_FALSE(outcomes[0].ok);
  EXPECT_TRUE(outcomes[1].ok);
  // Opening either target for writing would have followed its link and changed this file.
  EXPECT_EQ(installedContent(outside), "outside");
  EXPECT_TRUE(QFileInfo(target("a.htm")).isSymLink());
  EXPECT_FALSE(QFileInfo(target("b.gif")).isSymLink());
  EXPECT_EQ(installedContent(target("b.gif")), "figura b");
}

TEST_F(InstalledFilesTest, ManyFilesOfSeveralFoldersEachGetTheirOwnBytesAndPermissions) {
  // Written by several threads while more are added, under a umask that
  // would take the group's and others' bits from a new file.
  const mode_t umaskBefore = ::umask(077);
  // "ABCABCABCABC!" compressed.
  writeImageFile(source("c.tx_"), QByteArray("SZDD\x88\xF0\x27\x33" "At\x0D\x00\x00\x00" "\x17" "ABC" "\xF0\xF6" "!", 21));
  std::vector<std::pair<QString, QByteArray>> expected;
  {
    // The inner scope destroys the batch before the umask is restored and the files are read back,
    // so the checks see what outlives the object.
    InstalledFiles files;
    for (int n = 0; n < 200; ++n) {
      const QString sub = folder + QStringLiteral("/parte%1").arg(n % 4);
      ASSERT_TRUE(QDir().mkpath(sub));
      const QString name = QStringLiteral("/file%1").arg(n);
      // Length and digits both depend on n, so swapped or mixed contents show up: file 0 is the
      // single byte "0", file 199 is "199" repeated 7364 times, 22092 bytes.
      const QByteArray bytes = QByteArray::number(n).repeated(n * 37 + 1);
      writeImageFile(image + name, bytes);
      ASSERT_TRUE(files.Add(image + name, sub + name, InstalledFilePermissions, false, InstalledProgramPermissions).ok);
      // Kept in the order of the Add calls, since the outcomes are compared with it index by
      // index.
      expected.emplace_back(sub + name, bytes);
    }
    ASSERT_TRUE(files.Add(source("c.tx_"), target("c.txt"), InstalledFilePermissions, false).ok);
    ASSERT_TRUE(files.Add(source("prog"), target("prog"), InstalledFilePermissions, false, InstalledProgramPermissions).ok);
    expected.emplace_back(target("c.txt"), "ABCABCABCABC!");
    expected.emplace_back(target("prog"), "#!/bin/sh\n");
    const std::vector<InstalledFiles::Outcome> outcomes = files.Name();
    ASSERT_EQ(outcomes.size(), expected.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      EXPECT_TRUE(outcomes[i].ok) << i;
      EXPECT_EQ(outcomes[i].target, expected[i].first);
    }
    EXPECT_TRUE(files.SyncNames());
  }
  ::umask(umaskBefore);
  for (const auto& [path, bytes] : expected) {
    EXPECT_EQ(installedContent(path), bytes) << path.toStdString();
    // Only the script ends in "prog". The numbered files were offered program permissions too, but
    // their digits do not make them programs.
    EXPECT_EQ(QFile::permissions(path), path.endsWith(QLatin1String("prog")) ? InstalledProgramPermissions
                                                                              : InstalledFilePermissions)
        << path.toStdString();
  }
}

TEST_F(InstalledFilesTest, DiscardedAndFailedFilesLeaveNothing) {
  // A compressed file whose data ends before its stated size.
  writeImageFile(source("rotto.tx_"), QByteArray("SZDD\x88\xF0\x27\x33" "At\x40\x00\x00\x00\xFF" "AB", 17));
  {
    InstalledFiles files;
    // The target's folder does not exist, so Add itself fails and the file gets no outcome: four
    // calls, three outcomes.
    EXPECT_FALSE(files.Add(source("a.htm"), dir.filePath(QStringLiteral("nessuna/a.htm")), InstalledFilePermissions,
                           false).ok);
    // The stated size is 0x40, 64 bytes, but only two literals follow the flags. Add still
    // succeeds, and the failure arrives with the outcomes, as it does for the missing source.
    ASSERT_TRUE(files.Add(source("rotto.tx_"), target("rotto.txt"), InstalledFilePermissions, false).ok);
    ASSERT_TRUE(files.Add(source("missing"), target("missing"), InstalledFilePermissions, false).ok);
    ASSERT_TRUE(files.Add(source("a.htm"), target("a.htm"), InstalledFilePermissions, false).ok);
    const std::vector<InstalledFiles::Outcome> outcomes = files.Name();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_FALSE(outcomes[1].ok);
    EXPECT_TRUE(outcomes[2].ok);
    // Frees the name for the next Add, which may not replace, and leaves the folder empty so that
    // the last check sees only leftovers.
    ASSERT_TRUE(QFile::remove(target("a.htm")));
    ASSERT_TRUE(files.Add(source("a.htm"), target("a.htm"), InstalledFilePermissions, false).ok);
    files.Discard();
    EXPECT_TRUE(files.Name().empty());
    // The batch can be used again after Discard. This file is still waiting for its name when the
    // object is destroyed.
    ASSERT_TRUE(files.Add(source("b.gif"), target("b.gif"), InstalledFilePermissions, false).ok);
  }  // gone with the batch, never named
  EXPECT_TRUE(folderEntries(folder).isEmpty());
}

} // namespace
