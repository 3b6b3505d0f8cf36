// The file list's core: size and date texts, masks, what a folder and the
// Computer view list, sorting, the monitor's changes, the folder box's levels,
// and the folder operations the list and the tree share.

#include "foundation/file_listing.h"
#include "foundation/folder_paths.h"
#include "foundation/scoped_override.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <limits>
#include <map>

namespace {

// Missing parent folders are made first, so a test can name a file at any depth. A failed
// ASSERT_TRUE leaves only this helper, not the test that called it.
void touchListed(const QString& path, qint64 size = 1) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // resize sets the length without writing the data, so the 1.5 GiB file of a later test costs
  // hardly any disk space where the file system supports sparse files.
  ASSERT_TRUE(f.resize(size));
}

// The map drops the order of the listing and keeps one kind per caption, so a test can compare the
// content of a folder without depending on how it was sorted. Where the order matters, the tests
// use captions instead.
std::map<QString, QString> kindsByCaption(const std::vector<TFileEntry>& entries) {
  std::map<QString, QString> kinds;
  for (const TFileEntry& e : entries) kinds[e.Caption] = e.Kind();
  return kinds;
}

QStringList captions(const std::vector<TFileEntry>& entries) {
  QStringList out;
  for (const TFileEntry& e : entries) out << e.Caption;
  return out;
}

// The six texts stand in the order a listed file has them: size, type, date, kind, path and the
// full byte count. Kind() reads index 3, so an entry without it could not be grouped. Modified
// stays invalid, which the date sorting below relies on.
TFileEntry entry(const QString& caption, const QString& kind, qint64 bytes = 0) {
  TFileEntry e;
  e.Caption = caption;
  e.SubItems = {FileSizeText(bytes), QString(), QString(), kind, "/x/" + caption, QString::number(bytes)};
  return e;
}

} // namespace

// Plain bytes run up to 99999. KB are cut, not rounded: 100000 / 1024 is 97.66 and gives "97 KB".
// MB are rounded to three significant digits: 123456789 bytes are 117.74 MB and give "118 MB". GB
// have two fixed decimals.
TEST(FileSizeText, ThresholdsAndUnits) {
  const struct {
    qint64 bytes;
    const char* text;
  } rows[] = {
      {0, "0"},
      {99999, "99999"},
      {100000, "97 KB"},
      {1048575, "1023 KB"},
      {1048576, "1 MB"},
      {1572864, "1.5 MB"},
      {123456789, "118 MB"},
      {1073741823, "1.02E3 MB"},  // 1024 MB in three digits: scientific
      {1073741824, "1.00 GB"},
      {5497558138880LL, "5120.00 GB"},  // past 32 bits
  };
  for (const auto& row : rows) EXPECT_EQ(FileSizeText(row.bytes), row.text) << row.bytes;
  EXPECT_EQ(FileSizeText(4096, true), "");
}

// The units change at other places than in FileSizeText. KByte lasts until 99 MByte exactly:
// 103809024 is 99 * 1048576, while one byte less is still 1.01E05 KByte. Values have three
// significant digits, and one that needs more digits before the point takes an exponent of two
// digits. A negative size gives an empty text.
TEST(DriveSizeText, ThresholdsUnitsAndExponent) {
  const struct {
    qint64 bytes;
    const char* text;
  } rows[] = {
      {-1, ""},
      {0, "0 Byte(s)"},
      {99999, "99999 Byte(s)"},
      {100000, "97.7 KByte"},
      {103809023, "1.01E05 KByte"},
      {103809024, "99 MByte"},
      {1073741823, "1.02E03 MByte"},
      {1073741824, "1 GByte"},
      {536870912000LL, "500 GByte"},
      {2199023255552LL, "2.05E03 GByte"},
  };
  for (const auto& row : rows) EXPECT_EQ(DriveSizeText(row.bytes), row.text) << row.bytes;
  // Rounding that carries into a new digit.
  EXPECT_EQ(GeneralFormat(999.6, 3, 2), "1E03");
  EXPECT_EQ(GeneralFormat(0.5, 3, 0), "0.5");
  // A very small value leaves the fixed notation too: three significant digits of 0.00001234 are
  // 1.23, with an exponent padded to two digits. The 0.5 above stays as it is.
  EXPECT_EQ(GeneralFormat(0.00001234, 3, 2), "1.23E-05");
}

// Seconds are dropped, not rounded: 14:07:59 is shown as 14:07. An invalid date gives an empty
// text, which is how rows without details stay blank.
TEST(FileTimeToText, ShortDateTwoBlanksAndTimeWithoutSeconds) {
  // The default locale belongs to the whole process, and the text follows it: Italian puts the day
  // before the month, so 5 March becomes 05/03/24.
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 59));
  EXPECT_EQ(FileTimeToText(t), "05/03/24  14:07");
  // Set back before the test ends, so that tests run later in this process do not format their
  // dates the Italian way.
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(FileTimeToText(QDateTime()), "");
}

// The semicolon ends a mask as well as parting two, so "*.aeh;" gives one mask and no empty one
// after it.
TEST(Masks, SplitAndMatchWithoutRegardToCase) {
  EXPECT_EQ(SplitMasks("*.gif;*.jpg;*.jpeg;*.bmp"), QStringList({"*.gif", "*.jpg", "*.jpeg", "*.bmp"}));
  EXPECT_EQ(SplitMasks("*.aeh;"), QStringList({"*.aeh"}));
  EXPECT_EQ(SplitMasks("*.*;"), QStringList({"*.*"}));
  EXPECT_EQ(SplitMasks("leggimi.txt"), QStringList({"leggimi.txt"}));

  const struct {
    const char* mask;
    const char* name;
    bool matches;
  } rows[] = {
      {"*.*", "README", true},     {"*.*", ".profile", true},   {"*.GIF", "foto.gif", true},
      {"*.gif", "foto.GIF", true}, {"*.gif", "foto.gifx", false}, {"a?c", "abc", true},
      {"a?c", "ac", false},        {"*.jp*g", "x.jpeg", true},  {"[1].txt", "[1].txt", true},
      {"[1].txt", "1.txt", false}, {"*", "qualsiasi", true},    {"", "x", false},
  };
  // "*.*" matches names without a dot as well, "?" stands for exactly one character, and brackets
  // are plain characters rather than a set, so "[1].txt" does not match "1.txt". An empty mask
  // matches nothing.
  for (const auto& row : rows) EXPECT_EQ(MaskMatches(row.mask, row.name), row.matches) << row.mask << " " << row.name;
}

// The folder holds one entry for each rule: plain and hidden folders, files that match by either
// case, a file outside the masks, a hidden and a read-only file, a pipe, and links to a file, to a
// folder and to nothing.
TEST(ListFolderEntries, KindsMasksAndOptions) {
  QTemporaryDir dir;
  const QString f = dir.path();
  QDir().mkpath(f + "/Documenti");
  QDir().mkpath(f + "/.nascosta");
  touchListed(f + "/foto.gif");
  touchListed(f + "/FOTO2.JPG");
  touchListed(f + "/scansione.jpeg");
  touchListed(f + "/disegno.bmp");
  touchListed(f + "/nota.txt");
  touchListed(f + "/.segreto.gif");
  touchListed(f + "/sola.gif");
  // Without any write permission the file counts as read-only, which the second listing below
  // leaves out.
  QFile::setPermissions(f + "/sola.gif", QFile::ReadOwner | QFile::ReadGroup);
  // The pipe's name matches "*.gif" on purpose: only its being no regular file can keep it out of
  // the default listing.
  ASSERT_EQ(::mkfifo(QFile::encodeName(f + "/tubo.gif").constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(f + "/nota.txt", f + "/collegamento"));
  ASSERT_TRUE(QFile::link(f + "/Documenti", f + "/alla cartella"));
  // The target never exists. The link must be listed all the same, so its kind may not depend on
  // following it.
  ASSERT_TRUE(QFile::link(f + "/sparito", f + "/rotto"));

  const QStringList pictures = SplitMasks("*.gif;*.jpg;*.jpeg;*.bmp");
  auto kinds = kindsByCaption(ListFolderEntries(f, pictures, DefaultFileListOptions));
  // Hidden folders are never listed; links always with folders; every file
  // matching a mask once, hidden and read-only ones by default, no pipe.
  EXPECT_EQ(kinds, (std::map<QString, QString>{{"Documenti", "dir"},
                                                {"collegamento", "link"},
                                                {"alla cartella", "link"},
                                                {"rotto", "link"},
                                                {"foto.gif", "file"},
                                                {"FOTO2.JPG", "file"},
                                                {"scansione.jpeg", "file"},
                                                {"disegno.bmp", "file"},
                                                {".segreto.gif", "file"},
                                                {"sola.gif", "file"}}));

  // Only the flags given count. Without those for folders, hidden and read-only files these all
  // vanish, and links go together with the folders.
  kinds = kindsByCaption(ListFolderEntries(f, pictures, flSeeFiles | flSeeSystem));
  EXPECT_EQ(kinds.count("Documenti"), 0u);
  EXPECT_EQ(kinds.count("collegamento"), 0u);
  EXPECT_EQ(kinds.count(".segreto.gif"), 0u);
  EXPECT_EQ(kinds.count("sola.gif"), 0u);
  // flSeeSystem is what brings the pipe in, and the masks still apply to it.
  EXPECT_EQ(kinds.count("tubo.gif"), 1u);

  // No file matches this mask, yet the folder and the links remain, since masks choose among files
  // only. The folder comes first, then the links by name.
  EXPECT_EQ(captions(ListFolderEntries(f, SplitMasks("*.aeh;"), DefaultFileListOptions)),
            QStringList({"Documenti", "alla cartella", "collegamento", "rotto"}));
}

TEST(ListFolderEntries, SubItemsOfFilesFoldersAndLinks) {
  QTemporaryDir dir;
  const QString f = dir.path();
  QDir().mkpath(f + "/Cartella");
  touchListed(f + "/grande.dat", 3 * 1073741824LL / 2);  // sparse, 1.5 GiB
  ASSERT_TRUE(QFile::link(f + "/grande.dat", f + "/scorciatoia"));
  // Dates are filled in only while FolderMonitor is set, so SubItem(2) of the file below would be
  // empty without this.
  const ScopedOverride monitoring(FolderMonitor, 1);

  std::map<QString, TFileEntry> byCaption;
  for (const TFileEntry& e : ListFolderEntries(f, {"*.*"}, DefaultFileListOptions)) byCaption[e.Caption] = e;
  // The count is checked before the lookups because operator[] would silently add a blank entry
  // for a name that was not listed.
  ASSERT_EQ(byCaption.size(), 3u);

  const TFileEntry& file = byCaption["grande.dat"];
  EXPECT_EQ(file.SubItems.size(), 6);
  EXPECT_EQ(file.SubItem(0), "1.50 GB");
  // MatchExtension takes the type from the name alone, so the file's content, all zeros here, has
  // no part in it.
  EXPECT_EQ(file.SubItem(1), QMimeDatabase().mimeTypeForFile("grande.dat", QMimeDatabase::MatchExtension).comment());
  EXPECT_EQ(file.SubItem(2), FileTimeToText(QFileInfo(f + "/grande.dat").lastModified()));
  EXPECT_EQ(file.Kind(), "file");
  EXPECT_EQ(file.Path(), f + "/grande.dat");
  // The exact count stands beside the rounded "1.50 GB": 3 * 1073741824 / 2 is 1610612736.
  EXPECT_EQ(file.SubItem(5), "1610612736");

  const TFileEntry& folder = byCaption["Cartella"];
  EXPECT_EQ(folder.SubItem(0), "");
  EXPECT_EQ(folder.SubItem(2), "");  // folders never get the details
  EXPECT_EQ(folder.Path(), f + "/Cartella");
  EXPECT_EQ(folder.SubItem(5), "0");

  EXPECT_EQ(byCaption["scorciatoia"].Kind(), "link");
  // The path is that of the link itself, not of grande.dat, so an operation on the entry acts on
  // the link.
  EXPECT_EQ(byCaption["scorciatoia"].Path(), f + "/scorciatoia");
}

TEST(ListFolderEntries, DetailsForTheFirst200NamesOfASearchWhileMonitoring) {
  QTemporaryDir dir;
  // The numbers are padded to three digits, f007 or f123, so that the order by name is also the
  // order by number and an index in the list equals the number in the name.
  for (int i = 0; i < 250; ++i) touchListed(dir.filePath(QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0'))));
  std::vector<TFileEntry> entries;
  {
    // The block ends this setting before the second half of the test lists the same folder without
    // monitoring.
    const ScopedOverride monitoring(FolderMonitor, 1);
    entries = ListFolderEntries(dir.path(), {"*.txt"}, DefaultFileListOptions);
  }
  // An assertion rather than an expectation, since the loop below reads all 250 indexes.
  ASSERT_EQ(entries.size(), 250u);
  // The type comes from the name: every file has it.
  const QString type = QMimeDatabase().mimeTypeForFile("f.txt", QMimeDatabase::MatchExtension).comment();
  ASSERT_FALSE(type.isEmpty());
  for (int i = 0; i < 250; ++i) {
    EXPECT_EQ(entries[i].Caption, QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(entries[i].SubItem(1), type) << i;
    // The limit is exact: f199.txt is the last one with a date and f200.txt the first without.
    // Text and Modified must stop at the same entry.
    EXPECT_EQ(!entries[i].SubItem(2).isEmpty(), i < 200) << i;
    EXPECT_EQ(entries[i].Modified.isValid(), i < 200) << i;
  }
  // With the monitor at 0 even the first entry has no date, though the type is still there.
  const ScopedOverride notMonitoring(FolderMonitor, 0);
  entries = ListFolderEntries(dir.path(), {"*.txt"}, DefaultFileListOptions);
  EXPECT_TRUE(entries.front().SubItem(2).isEmpty());
  EXPECT_EQ(entries.front().SubItem(1), type);
}

// Without the folder monitor (the program's start), files and links still
// show their type, each picture kind its own; folders show none, as with it.
TEST(ListFolderEntries, EveryFileAndLinkHasItsTypeWithoutTheMonitor) {
  QTemporaryDir dir;
  const QString f = dir.path();
  // G.GIF repeats the first type in capitals, to show that the lookup of the type does not depend
  // on case.
  const QStringList pictures = {"a.gif", "b.jpg", "c.jpeg", "d.bmp", "e.wmf", "f.png", "G.GIF"};
  for (const QString& name : pictures) touchListed(f + "/" + name);
  QDir().mkpath(f + "/Cartella");
  ASSERT_TRUE(QFile::link(f + "/a.gif", f + "/scorciatoia"));
  const ScopedOverride notMonitoring(FolderMonitor, 0);
  std::map<QString, TFileEntry> byCaption;
  for (const TFileEntry& e : ListFolderEntries(f, {"*.*"}, DefaultFileListOptions)) byCaption[e.Caption] = e;
  for (const QString& name : pictures) {
    // Names the picture in every failure of this round, which the expectations alone would not
    // tell.
    SCOPED_TRACE(name.toStdString());
    const QString type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment();
    EXPECT_FALSE(type.isEmpty());
    EXPECT_EQ(byCaption[name].SubItem(1), type);
    // The list and ShellFileInfo must show the same type for one file, so a change to either of
    // them has to be made in both.
    EXPECT_EQ(byCaption[name].SubItem(1), ShellFileInfo(f + "/" + name).TypeName);
    EXPECT_TRUE(byCaption[name].SubItem(2).isEmpty());
  }
  EXPECT_EQ(byCaption["a.gif"].SubItem(1), byCaption["G.GIF"].SubItem(1));
  EXPECT_NE(byCaption["a.gif"].SubItem(1), byCaption["b.jpg"].SubItem(1));
  // The link's own name has no extension to derive a type from, so the expected text is asked of
  // ShellFileInfo with the link's path.
  EXPECT_EQ(byCaption["scorciatoia"].SubItem(1), ShellFileInfo(f + "/scorciatoia").TypeName);
  EXPECT_TRUE(byCaption["Cartella"].SubItem(1).isEmpty());
}

// An empty list can also mean an empty folder. The optional last argument tells the two apart, and
// it starts as false here so that only the call can set it.
TEST(ListFolderEntries, AFolderThatCannotBeReadFailsTheFiles) {
  bool failed = false;
  EXPECT_TRUE(ListFolderEntries("/non/esiste/", {"*.*"}, DefaultFileListOptions, &failed).empty());
  EXPECT_TRUE(failed);
}

TEST(ComputerView, DriveEntriesTypesAndSuppressedSizes) {
  platform::Volume v;
  v.root = "/mnt/dati/";
  v.label = "";
  v.type = platform::DriveType::Remote;
  v.bytesTotal = 5000000000LL;
  v.bytesFree = 1073741824LL;
  TFileEntry e;
  {
    // With sizes suppressed the total and free columns stay empty, although the volume carries
    // both numbers. Without a label the caption takes the last part of the root, "dati", and shows
    // the path without its final slash.
    const ScopedOverride suppressed(SuppressDrive, true);
    e = DriveEntry(v);
    EXPECT_EQ(e.Caption, "dati (/mnt/dati)");
    // A drive has five texts, one fewer than a file: type, total, free, kind and root. Its root
    // keeps the final slash, unlike the caption.
    EXPECT_EQ(e.SubItems, QStringList({"Drive di rete", "", "", "drive", "/mnt/dati/"}));
  }
  {
    const ScopedOverride withSizes(SuppressDrive, false);
    e = DriveEntry(v);
    // 5000000000 / 1073741824 is 4.657, which three significant digits make 4.66.
    EXPECT_EQ(e.SubItem(1), "4.66 GByte");
    EXPECT_EQ(e.SubItem(2), "1 GByte");
    // The number is kept beside its text because sorting drives by free space needs it in full.
    EXPECT_EQ(e.FreeBytes, 1073741824LL);
    v.root = "/";
    v.label = "Sistema";
    EXPECT_EQ(DriveEntry(v).Caption, "Sistema (/)");
    v.label.clear();
    // The root "/" has no last part to name it by, so a fixed text takes the place of the missing
    // label.
    EXPECT_EQ(DriveEntry(v).Caption, "File system (/)");
  }

  // Home and the Desktop follow the drives; the date of such a folder is
  // not shown. A user without a desktop folder is left without one.
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // Noted before the two calls under test, so that a desktop folder made by either of them would
  // show up as a difference.
  const bool hadDesktop = QFileInfo::exists(desktop);
  const QStringList folders = ComputerFolders("/opt/clipart");
  SpecialFolderEntry(desktop);
  EXPECT_EQ(QFileInfo::exists(desktop), hadDesktop);
  EXPECT_EQ(folders.contains(desktop), hadDesktop);
  // Whether the Desktop is among the folders depends on the machine, so only the minimum of two is
  // fixed: home in front and the given folder at the end.
  ASSERT_GE(folders.size(), 2);
  EXPECT_EQ(folders.front(), QDir::homePath());
  EXPECT_EQ(folders.back(), "/opt/clipart");
  const TFileEntry home = SpecialFolderEntry(QDir::homePath());
  EXPECT_EQ(home.Kind(), "dir");
  EXPECT_EQ(home.SubItem(2), "");
  EXPECT_EQ(home.SubItem(5), "0");
  EXPECT_EQ(home.SubItem(1), QMimeDatabase().mimeTypeForName("inode/directory").comment());
}

TEST(Sorting, KindFirstThenTheKey) {
  std::vector<TFileEntry> entries = {entry("b10.txt", "file", 10), entry("a9.doc", "file", 9),
                                     entry("zeta", "link", 1),     entry("Cartella", "dir"),
                                     entry("c.AEH", "file", 100000), entry("d.txt", "file", 99999)};
  // SortedOrder returns indexes and leaves the entries where they are. The lambda holds them by
  // reference, so the dates set further down are seen by its later calls.
  auto order = [&](int key) {
    QStringList out;
    for (int i : SortedOrder(entries, key)) out << entries[i].Caption;
    return out;
  };
  EXPECT_EQ(order(0), QStringList({"Cartella", "a9.doc", "b10.txt", "c.AEH", "d.txt", "zeta"}));
  // Byte counts as numbers: 9 before 10, 99999 before 100000.
  EXPECT_EQ(order(1), QStringList({"Cartella", "a9.doc", "b10.txt", "d.txt", "c.AEH", "zeta"}));
  // Key 2 goes by extension without regard to case, aeh before doc before txt, and the two .txt
  // files fall back to their names.
  EXPECT_EQ(order(2), QStringList({"Cartella", "c.AEH", "a9.doc", "b10.txt", "d.txt", "zeta"}));

  // Entries without a date come first and keep their order.
  entries[0].Modified = QDateTime(QDate(2024, 1, 2), QTime(10, 0));
  entries[1].Modified = QDateTime(QDate(2023, 1, 2), QTime(10, 0));
  // Kind still outranks the date, so the folder and the link, both undated, stay at the two ends.
  // Among the files the undated c.AEH and d.txt lead, then 2023 comes before 2024.
  EXPECT_EQ(order(3), QStringList({"Cartella", "c.AEH", "d.txt", "a9.doc", "b10.txt", "zeta"}));

  EXPECT_EQ(FileSortKey(fsDate, false), 3);
  // For drives the same column shows the free space instead of a date, so it gets a key of its own
  // that compares FreeBytes.
  EXPECT_EQ(FileSortKey(fsDate, true), 4);
  std::vector<TFileEntry> drives(2);
  drives[0].SubItems = {"", "", "", "drive", "/"};
  drives[0].FreeBytes = 5000000000LL;
  drives[1].SubItems = {"", "", "", "drive", "/mnt/x/"};
  drives[1].FreeBytes = 7;
  // 5000000000 does not fit in 32 bits. It must still sort after 7, which puts the second drive
  // first.
  EXPECT_EQ(SortedOrder(drives, 4), (std::vector<int>{1, 0}));
}

TEST(FolderMonitorChanges, VanishedEntriesAndNewNames) {
  QTemporaryDir dir;
  const QString f = dir.path();
  QDir().mkpath(f + "/resta");
  QDir().mkpath(f + "/va");
  touchListed(f + "/a.txt");
  touchListed(f + "/b.txt");
  ASSERT_TRUE(QFile::link(f + "/a.txt", f + "/link.txt"));
  const std::vector<TFileEntry> listed = ListFolderEntries(f, {"*.txt"}, DefaultFileListOptions);
  // Two folders, two files and the link. Everything below is compared with this state, taken
  // before the changes.
  ASSERT_EQ(listed.size(), 5u);

  QDir(f + "/va").removeRecursively();
  QFile::remove(f + "/b.txt");
  QFile::remove(f + "/a.txt");  // the link to it stays: a link is there as long as the link file
  QDir().mkpath(f + "/nuova");
  QDir().mkpath(f + "/.nascosta");
  touchListed(f + "/c.txt");
  touchListed(f + "/c.doc");
  ASSERT_TRUE(QFile::link(f + "/c.txt", f + "/nuovo.txt"));

  // c.doc fails the mask and .nascosta is hidden, so neither may appear in Added: new names pass
  // the same filters as a full listing.
  const TMonitorChanges changes = FolderMonitorChanges(f, listed, {"*.txt"}, DefaultFileListOptions);
  QStringList removed;
  // Removed holds indexes into the list that was passed in, so they are valid only as long as that
  // list is unchanged.
  for (int i : changes.Removed) removed << listed[i].Caption;
  removed.sort();
  EXPECT_EQ(removed, QStringList({"a.txt", "b.txt", "va"}));
  EXPECT_EQ(kindsByCaption(changes.Added),
            (std::map<QString, QString>{{"nuova", "dir"}, {"c.txt", "file"}, {"nuovo.txt", "link"}}));

  // A folder that has gone takes all its entries with it.
  QDir(f).removeRecursively();
  // All five go, including the link, whose own file vanished with the folder.
  EXPECT_EQ(FolderMonitorChanges(f, listed, {"*.txt"}, DefaultFileListOptions).Removed.size(), listed.size());
}

// An item is written as level, colon and path, with a T in front of the current one. Only the
// current folder's root is opened into levels, so "/Docs/Lavori/" adds two items under "/", while
// the other roots and the extra folders stay at level 1.
TEST(FileComboItems, LevelsOfTheCurrentFolderUnderItsRoot) {
  const QStringList roots = {"/", "/mnt/dati/"};
  const QStringList extras = {"/home/anna", "/home/anna/Scrivania"};
  EXPECT_EQ(FileComboItems("/Docs/Lavori/", roots, extras),
            QStringList({"0:Drives", "1:/", "2:/Docs/", "T3:/Docs/Lavori/", "1:/mnt/dati/", "1:/home/anna",
                         "1:/home/anna/Scrivania"}));
  // An empty path stands for the Computer view, so the mark goes to the top item.
  EXPECT_EQ(FileComboItems("", roots, {}), QStringList({"T0:Drives", "1:/", "1:/mnt/dati/"}));
  EXPECT_EQ(FileComboItems("/", roots, {}), QStringList({"0:Drives", "T1:/", "1:/mnt/dati/"}));
  // A folder of a mounted volume is counted from that volume's root.
  EXPECT_EQ(FileComboItems("/mnt/dati/foto/2024/", roots, {}),
            QStringList({"0:Drives", "1:/", "1:/mnt/dati/", "2:/mnt/dati/foto/", "T3:/mnt/dati/foto/2024/"}));

  EXPECT_EQ(FileComboItemLevel("T3:/Docs/Lavori/"), 3);
  EXPECT_EQ(FileComboItemPath("T3:/Docs/Lavori/"), "/Docs/Lavori/");
  EXPECT_TRUE(FileComboItemMarked("T0:Drives"));
  EXPECT_FALSE(FileComboItemMarked("1:/Temp/"));
  // The final slash may be missing in the path, but the root comes back as it stands in the list.
  // Both roots fit here, and the longer one wins.
  EXPECT_EQ(DriveOfPath("/mnt/dati", roots), "/mnt/dati/");
  // Whole folder names are compared, so "/mnt/datix/" does not belong to "/mnt/dati/" though it
  // starts with the same letters.
  EXPECT_EQ(DriveOfPath("/mnt/datix/", roots), "/");
}

TEST(FolderPaths, LevelsAndCounts) {
  EXPECT_EQ(PathToLevel("/Docs/Lavori/", 1), "/");
  EXPECT_EQ(PathToLevel("/Docs/Lavori/", 2), "/Docs/");
  // A level deeper than the path gives the whole path.
  EXPECT_EQ(PathToLevel("/Docs/Lavori/", 5), "/Docs/Lavori/");
  // Despite its name it counts the forward slashes, three here.
  EXPECT_EQ(CountBackslashes("/Docs/Lavori/"), 3);
  // Positions count from 1: the slashes of "/a/b" are at indexes 0 and 2, so the second one is at
  // 3. A missing occurrence gives the largest int, as the next line checks.
  EXPECT_EQ(PosOfNth('/', "/a/b", 2), 3);
  EXPECT_EQ(PosOfNth('/', "/a/b", 3), std::numeric_limits<int>::max());
  EXPECT_EQ(CountChar('a', "banana"), 3);
}

TEST(FolderPaths, NumberedNewFolder) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("Nuova"));
  QDir().mkpath(dir.filePath("Nuova (1)"));
  // The first free number is taken: the plain name and (1) exist, so (2) is made. The returned
  // path is the folder created, and an empty text means failure.
  EXPECT_EQ(CreateNumberedFolder(dir.path(), "Nuova"), dir.filePath("Nuova (2)"));
  EXPECT_TRUE(QFileInfo(dir.filePath("Nuova (2)")).isDir());
  EXPECT_EQ(CreateNumberedFolder(dir.path(), "Altra"), dir.filePath("Altra"));
  // A file of that name counts as taken; missing parents are made.
  touchListed(dir.filePath("Terza"));
  EXPECT_EQ(CreateNumberedFolder(dir.path(), "Terza"), dir.filePath("Terza (1)"));
  EXPECT_EQ(CreateNumberedFolder(dir.filePath("a/b"), "c"), dir.filePath("a/b/c"));
  // A base name cannot leave its folder.
  for (const char* bad : {"", ".", "..", "../fuori", "a/b"}) EXPECT_EQ(CreateNumberedFolder(dir.path(), bad), "") << bad;
  // This is where "../fuori" would have landed, so the check looks beside the temporary folder and
  // not in it.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(dir.path()).path() + "/fuori"));
}

TEST(FolderPaths, RenameRefusesSeparatorsDotsAndExistingNames) {
  QTemporaryDir dir;
  touchListed(dir.filePath("vecchio.txt"), 3);
  // The two files differ in size, 3 and 7 bytes, so that the size alone tells later which content
  // stands under a name.
  touchListed(dir.filePath("altro.txt"), 7);
  for (const char* bad : {"", ".", "..", "/", "a/b", "../vecchio.txt", "con\ttab"})
    EXPECT_EQ(RenameEntry(dir.filePath("vecchio.txt"), bad), "") << bad;
  // Nothing is ever replaced.
  EXPECT_EQ(RenameEntry(dir.filePath("vecchio.txt"), "altro.txt"), "");
  EXPECT_EQ(QFileInfo(dir.filePath("altro.txt")).size(), 7);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("vecchio.txt")));

  // Success returns the new full path, as refusal returns an empty text. The new name is placed in
  // the entry's own folder.
  EXPECT_EQ(RenameEntry(dir.filePath("vecchio.txt"), "nuovo.txt"), dir.filePath("nuovo.txt"));
  EXPECT_EQ(QFileInfo(dir.filePath("nuovo.txt")).size(), 3);
  QDir().mkpath(dir.filePath("cartella/sotto"));
  // The final slash must not be taken for an empty last name: the folder itself is renamed and its
  // content moves with it.
  EXPECT_EQ(RenameEntry(dir.filePath("cartella/"), "Cartella 2"), dir.filePath("Cartella 2"));
  EXPECT_TRUE(QFileInfo(dir.filePath("Cartella 2/sotto")).isDir());
  EXPECT_EQ(RenameEntry(dir.filePath("manca"), "x"), "");
}

TEST(FolderPaths, WritableProbeLeavesTheUsersFilesAlone) {
  QTemporaryDir dir;
  // A file of the name the probe once used is the user's own.
  QFile mine(dir.filePath("_tmp.test.txt"));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("dati dell'utente");
  mine.close();
  EXPECT_TRUE(IsWritableFolder(dir.path()));
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), "dati dell'utente");
  // The user's file is the only one left, hidden ones included, so the probe has cleaned up
  // whatever it made.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

  EXPECT_FALSE(IsWritableFolder(dir.filePath("manca")));
  // An existing file is no folder to write in, even though it is writable itself.
  EXPECT_FALSE(IsWritableFolder(dir.filePath("_tmp.test.txt")));
  EXPECT_FALSE(IsWritableFolder(""));
}
