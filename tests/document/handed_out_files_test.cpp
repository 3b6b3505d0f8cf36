// The files this run named in copies it handed out: found again however the
// path is spelt, and only while it still leads to the same file.

#include "document/handed_out_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void touchFile(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

TEST(HandedOutFiles, SameFileHoweverSpeltAndNothingElse) {
  QTemporaryDir dir;
  const QString photo = dir.filePath("foto.gif");
  const QString other = dir.filePath("altro.gif");
  touchFile(photo);
  touchFile(other);
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  NoteHandedOutFile(photo);

  EXPECT_TRUE(IsHandedOutFile(photo));
  EXPECT_TRUE(IsHandedOutFile(dir.path() + "/sub/../foto.gif"));
  const QString alias = dir.filePath("alias.gif");
  ASSERT_TRUE(QFile::link(photo, alias));
  EXPECT_TRUE(IsHandedOutFile(alias));
  EXPECT_FALSE(IsHandedOutFile(other));
  EXPECT_FALSE(IsHandedOutFile(QString()));

  // The name now leads somewhere else: not the file handed out.
  ASSERT_TRUE(QFile::remove(photo));
  ASSERT_TRUE(QFile::link(other, photo));
  EXPECT_FALSE(IsHandedOutFile(photo));

  ForgetHandedOutFiles();
  EXPECT_FALSE(IsHandedOutFile(other));
}

} // namespace
