// The mounted volumes that stand for drives, and the desktop's list of recent
// documents.

#include "platform/recent_documents.h"
#include "platform/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>

// Each row pairs a file system's name with the drive it stands for. Names are matched without
// regard to letter case ("EXT4" counts as "ext4"), and a name that is not known gives Unknown
// rather than a guess at Fixed.
TEST(Volumes, DriveTypesByFileSystem) {
  const struct {
    const char* type;
    platform::DriveType drive;
  } rows[] = {
      {"ext4", platform::DriveType::Fixed},    {"btrfs", platform::DriveType::Fixed},
      {"vfat", platform::DriveType::Fixed},    {"nfs4", platform::DriveType::Remote},
      {"cifs", platform::DriveType::Remote},   {"fuse.sshfs", platform::DriveType::Remote},
      {"iso9660", platform::DriveType::CdRom}, {"udf", platform::DriveType::CdRom},
      {"tmpfs", platform::DriveType::RamDisk}, {"EXT4", platform::DriveType::Fixed},
      {"qualcosa", platform::DriveType::Unknown},
  };
  for (const auto& row : rows) EXPECT_EQ(platform::driveTypeOfFileSystem(row.type), row.drive) << row.type;
}

TEST(Volumes, TheRootComesFirstAndEveryRootIsAFolder) {
  const std::vector<platform::Volume> volumes = platform::mountedVolumes();
  // Stops the test here when the list is empty, since front() on an empty vector is undefined.
  ASSERT_FALSE(volumes.empty());
  EXPECT_EQ(volumes.front().root, "/");
  for (const platform::Volume& v : volumes) {
    EXPECT_TRUE(v.root.endsWith('/')) << v.root.toStdString();
    EXPECT_TRUE(QFileInfo(v.root).isDir()) << v.root.toStdString();
    EXPECT_FALSE(v.root.startsWith("/proc/")) << v.root.toStdString();
  }

  platform::Volume fake;
  fake.root = "/finto/";
  // The function keeps its own copy of the fake volume and stands in for the system's list until
  // the source is set again.
  platform::setVolumeSource([fake] { return std::vector<platform::Volume>{fake}; });
  ASSERT_EQ(platform::mountedVolumes().size(), 1u);
  EXPECT_EQ(platform::mountedVolumes().front().root, "/finto/");
  // An empty function brings the real list back. Without this line, later calls in the same
  // process would still get "/finto/".
  platform::setVolumeSource({});
  EXPECT_EQ(platform::mountedVolumes().front().root, "/");
}

namespace {

// Only the address and the time differ between the bookmarks of these tests, so two calls with one
// address must end up as one bookmark.
platform::RecentBookmark bookmark(const QString& url, const QDateTime& when) {
  return {url, "application/x-aeh", "Quillory", "'Quillory %u'", when};
}

// Bookmark href -> (added, applications by name -> count).
struct Listed {
  QString added, modified;
  std::map<QString, QString> counts;
};

// Walks the start tags in order and puts each application under the bookmark opened last.
// QXmlStreamReader's name() leaves the prefix out, so "bookmark:application" is matched as
// "application". Two bookmarks with one address would fall together in the map, so its size counts
// addresses.
std::map<QString, Listed> readList(const QByteArray& xbel) {
  std::map<QString, Listed> out;
  QXmlStreamReader r(xbel);
  QString current;
  while (!r.atEnd()) {
    if (r.readNext() != QXmlStreamReader::StartElement) continue;
    if (r.name() == QLatin1String("bookmark")) {
      current = r.attributes().value("href").toString();
      out[current].added = r.attributes().value("added").toString();
      out[current].modified = r.attributes().value("modified").toString();
    } else if (r.name() == QLatin1String("application")) {
      out[current].counts[r.attributes().value("name").toString()] = r.attributes().value("count").toString();
    }
  }
  // A syntax error also ends the loop; without this check a list cut short would pass for a whole
  // one.
  EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
  return out;
}

} // namespace

TEST(RecentDocuments, AddsUpdatesAndKeepsWhatOthersWrote) {
  const QDateTime first(QDate(2024, 1, 2), QTime(10, 0), Qt::UTC);
  const QDateTime later(QDate(2024, 2, 3), QTime(11, 0), Qt::UTC);
  // An empty list is not an error: a new one is made around the bookmark.
  const QByteArray fresh = platform::xbelWithBookmark({}, bookmark("file:///d/a.aeh", first));
  auto listed = readList(fresh);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed["file:///d/a.aeh"].counts["Quillory"], "1");

  // Another program's bookmark and its own record on our file survive.
  QByteArray other = fresh;
  // These edits rely on the exact tags the writer gives. If one were not found, replace() would
  // change nothing and the checks on the size or the counts below would fail.
  other.replace("</xbel>",
                "<bookmark href=\"file:///d/b.txt\" added=\"x\"><title>B</title></bookmark>\n</xbel>");
  other.replace("<bookmark:applications>",
                "<bookmark:applications><bookmark:application name=\"Altro\" exec=\"altro\" count=\"4\"/>");
  const QByteArray updated = platform::xbelWithBookmark(other, bookmark("file:///d/a.aeh", later));
  listed = readList(updated);
  ASSERT_EQ(listed.size(), 2u);
  // The second call finds the same address: the day it was added stays, the day of change moves
  // on, and our count goes from 1 to 2 while the other program's 4 is left alone.
  EXPECT_EQ(listed["file:///d/a.aeh"].added, first.toString(Qt::ISODateWithMs));
  EXPECT_EQ(listed["file:///d/a.aeh"].modified, later.toString(Qt::ISODateWithMs));
  EXPECT_EQ(listed["file:///d/a.aeh"].counts, (std::map<QString, QString>{{"Altro", "4"}, {"Quillory", "2"}}));
  // readList() does not collect titles, so the raw text is searched.
  EXPECT_TRUE(updated.contains("<title>B</title>"));

  const QByteArray third = platform::xbelWithBookmark(updated, bookmark("file:///d/c.aeh", later));
  EXPECT_EQ(readList(third).size(), 3u);

  // What is no XBEL list is never rewritten.
  for (const char* bad : {"<html></html>", "<xbel><bookmark>", "non xml", "<xbel/><xbel/>"})
    EXPECT_TRUE(platform::xbelWithBookmark(bad, bookmark("file:///d/a.aeh", later)).isEmpty()) << bad;
}

// The type is told from the name: the file is never read for it (a pseudo
// file such as /proc/kmsg, linked under a hypertext's name, never ends, and
// opening it froze the program here).
TEST(RecentDocuments, TheUsersListGetsTheFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("prova lavoro.aeh");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The contents begin as a PDF does while the name ends in ".aeh"; a type told from the contents
  // would show up below as application/pdf.
  f.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
  f.close();
  ASSERT_TRUE(platform::addRecentDocument(file));
  ASSERT_TRUE(platform::addRecentDocument(file));
  const QString list =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("recently-used.xbel");
  QFile in(list);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  // One entry after two calls: the second raised the count to 2 instead of adding a bookmark. This
  // needs a list that was empty before the test.
  const auto listed = readList(in.readAll());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed.begin()->first.endsWith("/prova%20lavoro.aeh"));
  EXPECT_EQ(listed.begin()->second.counts.begin()->second, "2");
  // The first readAll() left the position at the end; without going back, the text would be empty
  // and the check for application/pdf would prove nothing.
  in.seek(0);
  const QByteArray text = in.readAll();
  EXPECT_FALSE(text.contains("application/pdf"));
  // The expected type is asked of the same database, by name alone, so the test holds whether or
  // not the system knows the ".aeh" ending.
  EXPECT_TRUE(text.contains(QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toUtf8()));
  // A file that does not exist is refused.
  EXPECT_FALSE(platform::addRecentDocument(dir.filePath("manca.aeh")));
}
