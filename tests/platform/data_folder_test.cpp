// The one data folder of the three programs, and what earlier builds kept one
// level further down, in a folder named after each program, moved into it
// once without losing anything.

#include "platform/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A data home of the test's own.
class DataFolderTest : public ::testing::Test {
 protected:
  DataFolderTest() : previous_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path())); }
  ~DataFolderTest() override { qputenv("XDG_DATA_HOME", previous_); }
  QString data(const QString& relative) const { return home_.path() + QStringLiteral("/quillory/") + relative; }

 private:
  QTemporaryDir home_;
  QByteArray previous_;
};

TEST_F(DataFolderTest, IsOneFolderWhateverTheProgramsCallThemselves) {
  const QString organisation = QCoreApplication::organizationName();
  const QString application = QCoreApplication::applicationName();
  for (const char* name : {"quillory", "quillory-reader", "BWI CDROM"}) {
    QCoreApplication::setOrganizationName(QStringLiteral("quillory"));
    QCoreApplication::setApplicationName(QString::fromLatin1(name));
    EXPECT_EQ(platform::dataFolder(), QDir::cleanPath(data(QString()))) << name;
  }
  QCoreApplication::setOrganizationName(organisation);
  QCoreApplication::setApplicationName(application);
}

TEST_F(DataFolderTest, WhatEarlierBuildsKeptMovesUpOnceAndNothingIsLost) {
  // The author's saved templates, frame layouts and prototype library, and
  // what the reader kept.
  writeFile(data(QStringLiteral("quillory/Templates/lettera.aeh")), "template");
  writeFile(data(QStringLiteral("quillory/ModelliCornici/tre.frm")), "layout");
  writeFile(data(QStringLiteral("quillory/Custom/default.cus")), "library");
  writeFile(data(QStringLiteral("quillory/.nascosto")), "hidden");
  writeFile(data(QStringLiteral("quillory-reader/note.txt")), "reader");
  // The data folder already holds what the desktop registrations copied,
  // a template of the same folder, and a file of the same name.
  writeFile(data(QStringLiteral("file-type-copies/aeh.png")), "icon");
  writeFile(data(QStringLiteral("Templates/nuovo.aeh")), "new template");
  writeFile(data(QStringLiteral("ModelliCornici/tre.frm")), "newer layout");

  EXPECT_EQ(platform::adoptEarlierDataFolders(), QStringList{data(QStringLiteral("quillory/ModelliCornici/tre.frm"))});
  EXPECT_EQ(readFile(data(QStringLiteral("Templates/lettera.aeh"))), "template");
  EXPECT_EQ(readFile(data(QStringLiteral("Templates/nuovo.aeh"))), "new template");
  EXPECT_EQ(readFile(data(QStringLiteral("Custom/default.cus"))), "library");
  EXPECT_EQ(readFile(data(QStringLiteral(".nascosto"))), "hidden");
  EXPECT_EQ(readFile(data(QStringLiteral("note.txt"))), "reader");
  EXPECT_EQ(readFile(data(QStringLiteral("file-type-copies/aeh.png"))), "icon");
  // A file both places hold: neither is overwritten, the earlier one stays.
  EXPECT_EQ(readFile(data(QStringLiteral("ModelliCornici/tre.frm"))), "newer layout");
  EXPECT_EQ(readFile(data(QStringLiteral("quillory/ModelliCornici/tre.frm"))), "layout");
  EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("quillory/Templates"))));
  EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("quillory-reader"))));

  // Once the earlier folders are gone, nothing more happens.
  QFile::remove(data(QStringLiteral("quillory/ModelliCornici/tre.frm")));
  EXPECT_TRUE(platform::adoptEarlierDataFolders().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("quillory"))));
  EXPECT_TRUE(platform::adoptEarlierDataFolders().isEmpty());
  EXPECT_EQ(readFile(data(QStringLiteral("Templates/lettera.aeh"))), "template");
}

} // namespace
