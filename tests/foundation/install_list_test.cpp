/*
 * Checks the install list, an INI-like text of sections and numbered keys, from both ends: what
 * the builder writes and what the builder and the installer read back. Several tests start from
 * threeEntries(), change a few settings, and turn them into bytes with builderBytes() or into a
 * file with writeBuilderFile(). The text is then looked at section by section through
 * sectionLines(), or parsed again and its entries compared with sameEntries(). Lists written by
 * hand cover what the builder does not write itself: odd letter case, absent keys, paths that
 * leave the install folder, and counts that do not match the data.
 */
#include "foundation/install_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The first two entries share both their source and install folders, the third has its own, so one
// can be shortened when written and the other cannot. The title holds spaces, a dot and brackets
// so that its publication id differs from it.
CdBuilderSettings threeEntries() {
  CdBuilderSettings s = CdBuilderSettings::defaults(QStringLiteral("/opt/q/Utils"));
  s.title = QStringLiteral("Corso 2.0 (beta)");
  s.lancia = QStringLiteral("a.htm");
  s.entries = {{QStringLiteral("<APPDIR>\\a.htm"), QStringLiteral("c:\\site\\a.htm"), 1},
               {QStringLiteral("<APPDIR>\\b.htm"), QStringLiteral("c:\\site\\b.htm"), 1},
               {QStringLiteral("<APPDIR>\\img\\c.gif"), QStringLiteral("c:\\site\\img\\c.gif"), 1}};
  return s;
}

// The section's lines as written, without line ends.
QStringList sectionLines(const QByteArray& bytes, const QString& section) {
  QStringList lines;
  // Lines before the first header belong to no section and are dropped.
  bool inside = false;
  for (const QByteArray& raw : bytes.split('\n')) {
    const QString line = QString::fromLatin1(raw).remove(QLatin1Char('\r'));
    if (line.startsWith(QLatin1Char('['))) {
      // The match is exact, letter case included, and each new header decides again, so the lines
      // of the following section are not gathered.
      inside = line == QLatin1Char('[') + section + QLatin1Char(']');
      continue;
    }
    // Splitting at the last line end leaves an empty piece, which is not a line of the section.
    if (inside && !line.isEmpty()) lines << line;
  }
  return lines;
}

bool sameEntries(const std::vector<TDatoDir>& a, const std::vector<TDatoDir>& b) {
  // The loop indexes b by the size of a, so the sizes must agree first. The order of entries
  // counts too.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].installPath != b[i].installPath || a[i].sourcePath != b[i].sourcePath || a[i].component != b[i].component)
      return false;
  return true;
}

} // namespace

// The length is kept: the space and the bracket in "0 (beta" become two underscores, not one. An
// accented letter is replaced as well, while an underscore already there stays, so "Città_9" ends
// in "__9".
TEST(InstallList, PublicationIdReplacesEveryOtherCharacterOneForOne) {
  EXPECT_EQ(PublicationID(QStringLiteral("Corso 2.0 (beta)")), QStringLiteral("Corso_2_0__beta_"));
  EXPECT_EQ(PublicationID(QString()), QString());
  EXPECT_EQ(PublicationID(QStringLiteral("Città_9")), QStringLiteral("Citt__9"));
}

TEST(InstallList, FileListSectionShortensRepeatedFoldersAndReadsBack) {
  const CdBuilderSettings s = threeEntries();
  const QByteArray bytes = InstallList::builderBytes(s);
  // Entry 1 lies in the same source and install folders as entry 0 under the same file name, so
  // "+b.htm" stands for both paths and no wd1 is written. Entry 2 moves to img, so both its paths
  // are written in full.
  EXPECT_EQ(sectionLines(bytes, QStringLiteral("disco1_1")),
            (QStringList{"s0=c:\\site\\a.htm", "wd0=<APPDIR>\\a.htm", "s1=+b.htm", "s2=c:\\site\\img\\c.gif",
                         "wd2=<APPDIR>\\img\\c.gif", "num=3"}));
  // The single line s1=+b.htm has to give back both c:\site\b.htm and <APPDIR>\b.htm.
  const CdBuilderSettings back = InstallList::fromBytes(bytes).builderSettings(QStringLiteral("/opt/q/Utils"));
  EXPECT_TRUE(sameEntries(back.entries, s.entries));
}

TEST(InstallList, WrittenInOrderWithTheFixedSections) {
  const QByteArray bytes = InstallList::builderBytes(threeEntries());
  QStringList sections;
  // Splitting at the line feed leaves the carriage return on each header; trimmed() takes it off
  // before the comparison.
  for (const QByteArray& raw : bytes.split('\n'))
    if (raw.startsWith('[')) sections << QString::fromLatin1(raw.trimmed());
  // disco1_0 holds the fixed files and disco1_1 the entries of component 1; the number after the
  // underscore is the component.
  EXPECT_EQ(sections, (QStringList{"[disks]", "[options]", "[wizoptions]", "[groups]", "[ext]", "[custom]",
                                   "[disco1_0]", "[disco1_1]"}));
  // The value is the title passed through the same rule as PublicationID().
  EXPECT_TRUE(bytes.contains("uninst=Corso_2_0__beta_\r\n"));
  // The empty f4 and f5 keep their places, so the files after them keep their numbers, and num
  // counts them too: f0 to f10 make 11.
  EXPECT_EQ(sectionLines(bytes, QStringLiteral("disco1_0")),
            (QStringList{"f0=welcome.txt", "f1=goodbye.txt", "f2=license.txt", "f3=readme.txt", "f4=", "f5=",
                         "f6=deinst.exe", "f7=oxel3rd.exe", "f8=install_flash_player.exe", "f9=oxel3rd.png",
                         "f10=quillory_media.so", "num=11"}));
  // The reader's icon is the type's: a picture, not the program.
  EXPECT_EQ(sectionLines(bytes, QStringLiteral("ext")),
            (QStringList{"num=1", "f0=.aeh", "a0=oxel3rd.exe", "c0=Ipertesto Quillory", "i0=oxel3rd.png", "sn0=0"}));
  // The one item of the group starts the file given as lancia and carries the unchanged title, not
  // the publication id.
  EXPECT_EQ(sectionLines(bytes, QStringLiteral("groups")),
            (QStringList{"group=Brenwick Quillory Works", "num=1", "fil0=a.htm", "com0=Corso 2.0 (beta)"}));
}

TEST(InstallList, NamesTheCodePageCannotHoldAreWrittenInUtf8AndReadBackWhole) {
  CdBuilderSettings s = threeEntries();
  // A Latin name stays in the code page; a Greek one and a replaced byte of a
  // broken UTF-8 list cannot, and the whole list is written in UTF-8.
  s.componentNames = {QStringLiteral("Città"), QStringLiteral("Σελίδες"), QStringLiteral("Tyy\uFFFDyy")};
  const QByteArray bytes = InstallList::builderBytes(s);
  // The three bytes are the UTF-8 byte order mark.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(InstallList::fromBytes(bytes).builderSettings("/u").componentNames, s.componentNames);
  s.componentNames = {QStringLiteral("Città")};
  const QByteArray latin = InstallList::builderBytes(s);
  EXPECT_FALSE(latin.startsWith("\xEF\xBB\xBF"));
  // In the code page "à" is the single byte E0, where UTF-8 would need two bytes.
  EXPECT_TRUE(latin.contains("fil0=Citt\xE0\r\n"));
}

TEST(InstallList, WholeSettingsRoundTripWithSeveralComponents) {
  CdBuilderSettings s = threeEntries();
  // The order is welcome, goodbye, license, readme, setup picture, splash screen. The license is
  // left empty to see that an empty name survives the round trip.
  s.files = {"/w/welcome.txt", "/w/bye.txt", "", "/w/read me.txt", "/w/setup.bmp", "/w/splash.jpg"};
  s.imgSetupCB = s.leggimiCB = true;
  s.defdir = "<PROGRAMFILES>\\Corso\\";
  s.group = "Corsi";
  s.destPath = "/srv/immagine/";
  s.componentNames = {"Lettore", "Testi", "Extra"};
  // Each section starts with full values; the folders remembered while
  // reading carry over, which a "+" in the second section must not rely on.
  s.entries.push_back({"<APPDIR>\\x\\d.htm", "c:\\site\\d.htm", 3});
  // It shares both folders with d.htm just before it, so it is the one written with "+" in this
  // section.
  s.entries.push_back({"<APPDIR>\\x\\e.htm", "c:\\site\\e.htm", 3});
  // An install path edited to equal its source text is left out as "wd".
  s.entries.push_back({"c:\\other\\f.htm", "c:\\other\\f.htm", 3});
  const QByteArray bytes = InstallList::builderBytes(s);
  // Numbering starts again at 0 in each section: the fourth to sixth entries of the settings are
  // s0 to s2 here.
  EXPECT_EQ(sectionLines(bytes, "disco1_3"),
            (QStringList{"s0=c:\\site\\d.htm", "wd0=<APPDIR>\\x\\d.htm", "s1=+e.htm", "s2=c:\\other\\f.htm",
                         "num=3"}));

  const CdBuilderSettings back = InstallList::fromBytes(bytes).builderSettings("/u");
  EXPECT_EQ(back.files.goodbye, s.files.goodbye);
  EXPECT_EQ(back.files.license, QString());
  EXPECT_EQ(back.files.splashScreen, s.files.splashScreen);
  // The two flags set above come back true and the two left alone come back false, so no flag is
  // read from the key of another.
  EXPECT_TRUE(back.imgSetupCB && back.leggimiCB && !back.licenzaCB && !back.imgLettCB);
  EXPECT_EQ(back.defdir, s.defdir);
  EXPECT_EQ(back.group, s.group);
  EXPECT_EQ(back.destPath, s.destPath);
  EXPECT_EQ(back.lancia, s.lancia);
  EXPECT_EQ(back.componentNames, s.componentNames);
  // Entries are written by component, and these are already in component order, so the order
  // survives as well.
  EXPECT_TRUE(sameEntries(back.entries, s.entries));
}

// The list an image carries goes to every machine it is installed on: it
// names the wizard files as the image carries them (beside the list), not
// where the author keeps them, and not the author's image folder. Read back
// from the image, the builder finds them there.
TEST(InstallList, AnImagesListKeepsNoneOfTheAuthorsPaths) {
  CdBuilderSettings s = threeEntries();
  // The readme has a Windows path on purpose: its folder has to be cut at the backslash just as
  // the others are cut at the slash.
  s.files = {"/home/autore/carte/benvenuto.txt", "/home/autore/carte/bye.txt", "", "c:\\testi\\leggimi.txt",
             "/home/autore/img/setup.bmp", ""};
  s.destPath = "/home/autore/cd/";
  const QByteArray image = InstallList::builderBytes(s, InstallList::Use::Image);
  EXPECT_EQ(sectionLines(image, QStringLiteral("wizoptions")),
            (QStringList{"welcome=benvenuto.txt", "goodbye=bye.txt", "license=", "readme=leggimi.txt",
                         "setupImg=setup.bmp", "splashScreen="}));
  // The whole text is searched, not only wizoptions, so a folder name that slips into another
  // section is found too. On failure the list is printed.
  EXPECT_FALSE(image.contains("autore")) << image.constData();
  EXPECT_FALSE(image.contains("carte")) << image.constData();
  // The options the installer reads are those of the builder's own file.
  const QByteArray settings = InstallList::builderBytes(s);
  EXPECT_EQ(sectionLines(image, QStringLiteral("options")), sectionLines(settings, QStringLiteral("options")));
  // The settings file does hold these paths, which shows that their absence above comes from
  // Use::Image and not from a value lost on the way.
  EXPECT_TRUE(settings.contains("destPath=/home/autore/cd/\r\n"));
  EXPECT_TRUE(settings.contains("welcome=/home/autore/carte/benvenuto.txt\r\n"));

  QTemporaryDir dir;
  const QString list = dir.filePath("f/install.lst");
  // The list goes into a subfolder, which is made here so that the write does not depend on anyone
  // else creating it.
  QDir().mkpath(dir.filePath("f"));
  ASSERT_TRUE(InstallList::writeBuilderFile(list, s, nullptr, InstallList::Use::Image));
  const CdBuilderSettings back = InstallList::fromFile(list).builderSettings("/opt/q/Utils");
  // Bare names are completed with the folder of the list itself, so the expected paths start
  // there.
  const QString f = QFileInfo(list).absolutePath() + "/";
  EXPECT_EQ(back.files.welcome, f + "benvenuto.txt");
  EXPECT_EQ(back.files.readme, f + "leggimi.txt");
  EXPECT_EQ(back.files.setupImg, f + "setup.bmp");
  // An empty name stays empty; completing it would give the folder itself as the license file.
  EXPECT_EQ(back.files.license, QString());
  EXPECT_EQ(back.destPath, QString());
  // Full paths of a settings file stay as they are.
  ASSERT_TRUE(InstallList::writeBuilderFile(list, s));
  // The backslash path counts as a full path whatever the platform, so the list's folder is not
  // put before it.
  EXPECT_EQ(InstallList::fromFile(list).builderSettings("/opt/q/Utils").files.readme, "c:\\testi\\leggimi.txt");
}

TEST(InstallList, HandMadeListReadsWithoutRegardToCaseAndFallsBackToDefaults) {
  // The sections and keys are written in another letter case than the one they are asked for
  // below. The splash screen has a path with "..", and of the three components only number 1 has a
  // name and a size.
  const QByteArray bytes =
      "[Options]\r\nsetupimg=cover.bmp\r\nimgsetupCB=1\r\nuninst=Corso_2\r\nsplashScreen=..\\..\\etc\\x.jpg\r\n"
      "title=\r\n"
      "[Custom]\r\ncustomcb=1\r\nNUM=3\r\nfil1=Testi\r\ncom1=1.50\r\n"
      "[DISKS]\r\nn=1\r\n";
  const InstallList list = InstallList::fromBytes(bytes);
  EXPECT_EQ(list.readString("options", "setupImg"), "cover.bmp");
  EXPECT_TRUE(list.readBool("options", "imgSetupCB", false));
  // The id comes back in capitals although the list has "Corso_2".
  EXPECT_EQ(list.publicationId(), "CORSO_2");
  // Present but empty is the empty text, not the default.
  EXPECT_EQ(list.title(), QString());
  EXPECT_EQ(list.uninstallDisplayName(), "bwInstall");
  // The installer's fallback folder differs from the builder's, checked at the end of this test,
  // so the two defaults cannot be merged.
  EXPECT_EQ(list.defaultFolder(), "<programfiles>\\bw\\");
  // Only the file name is kept, so "..\..\etc\" cannot lead out of the list's folder.
  EXPECT_EQ(list.splashScreen(), "x.jpg");
  EXPECT_EQ(list.diskCount(), 1);
  EXPECT_EQ(list.componentCount(), 3);
  EXPECT_TRUE(list.chooseComponents());
  EXPECT_EQ(list.componentName(1), "Testi");
  // The installer shows "*" for a missing name and "?" for a missing size, while the builder reads
  // the same missing name as "unreadable".
  EXPECT_EQ(list.componentName(2), "*");
  EXPECT_EQ(list.componentSize(1), "1.50");
  EXPECT_EQ(list.componentSize(2), "?");

  // Without a count in custom the builder names the two default components;
  // an absent name of a counted one reads as "unreadable".
  EXPECT_EQ(InstallList::fromBytes("[x]\r\n").builderSettings("/u").componentNames,
            (QStringList{"Programma lettore", "Ipertesti Quillory"}));
  EXPECT_EQ(list.builderSettings("/u").componentNames, (QStringList{"unreadable", "Testi", "unreadable"}));
  // A list that was never loaded gives the builder's defaults, with the wizard files taken from
  // the folder passed in.
  const CdBuilderSettings defaults = InstallList().builderSettings("/opt/q/Utils");
  EXPECT_EQ(defaults.files.readme, "/opt/q/Utils/readme.txt");
  EXPECT_EQ(defaults.title, "Lavoro Quillory");
  EXPECT_EQ(defaults.defdir, "<PROGRAMFILES>\\Ipertesti\\");
}

TEST(InstallList, InstallerResolvesEntriesAndConfinesTheirPaths) {
  // Section 0 has one usable name among a climbing path, an empty name and a lone dot. In section
  // 1, s1 takes its install folder from entry 0 and s3 takes both its folder and the source folder
  // r2 from entry 2. Entries 4 and 5 have install paths outside the folder, and entry 6 has a good
  // install path but a climbing source folder. The count of 9999 goes far beyond the seven entries
  // present.
  const QByteArray bytes =
      "[disco1_0]\r\nf0=welcome.txt\r\nf1=..\\..\\evil\r\nf2=\r\nf3=.\r\nnum=4\r\n"
      "[disco1_1]\r\ns0=c:\\site\\a.htm\r\nwd0=<APPDIR>\\Book\\a.htm\r\n"
      "s1=+b.htm\r\n"
      "s2=c:\\site\\img\\c.gif\r\nwd2=<appdir>\\img\\c.gif\r\nr2=dati\\img\r\n"
      "s3=+d.gif\r\nwd3=+d.gif\r\n"
      "s4=x\r\nwd4=<APPDIR>\\..\\..\\etc\\passwd\r\n"
      "s5=y\r\nwd5=/etc/passwd\r\n"
      "s6=z\r\nwd6=<APPDIR>\\ok.htm\r\nr6=..\\up\r\n"
      "num=9999\r\n"
      "[disco1_2]\r\ns0=+e.htm\r\nwd0=+e.htm\r\nnum=1\r\n";
  InstallList list = InstallList::fromBytes(bytes);
  std::vector<std::pair<QString, QString>> got;
  // Sections are asked for in component order and the results appended, so the comparison below
  // also fixes the order of the files.
  for (int k = 0; k <= 2; ++k)
    for (const InstallListFile& f : list.installerFiles(1, k)) got.emplace_back(f.relativePath, f.sourceFolder);
  const std::vector<std::pair<QString, QString>> expected{
      {"welcome.txt", ""},  {"Book/a.htm", ""},         {"Book/b.htm", ""},
      {"img/c.gif", "dati/img"}, {"img/d.gif", "dati/img"}};
  // The refused "/etc/" stays remembered, so the next section's "+" entry
  // is refused as well rather than read from outside.
  EXPECT_EQ(got, expected);
}

TEST(InstallList, InstallRelativePathsAndImageTargets) {
  struct Case {
    const char* installPath;
    // No value means the path is refused.
    std::optional<QString> relative;
  };
  // The placeholder is matched in any letter case and must be followed by a file. Separators
  // become slashes, and "." and empty parts vanish, so "<APPDIR>\.\a\\b" gives "a/b". A "..", a
  // path without the placeholder, or a line break inside the name refuses the whole path.
  const Case cases[] = {
      {"<APPDIR>\\Book\\a.htm", "Book/a.htm"}, {"<appdir>\\img\\a.gif", "img/a.gif"},
      {"<APPDIR>", std::nullopt},            {"<APPDIR>\\..\\x", std::nullopt},
      {"c:\\x\\y", std::nullopt},            {"\\abs", std::nullopt},
      {"<APPDIR>\\.\\a\\\\b", "a/b"},         {"<APPDIR>\\a\nb", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(installRelativePath(c.installPath), c.relative) << c.installPath;

  const CdImage image("/img");
  // The missing slash at the end is added, and the paths below are built on that.
  EXPECT_EQ(image.folder(), "/img/");
  EXPECT_EQ(image.installListPath(), "/img/f/install.lst");
  EXPECT_EQ(image.entryTarget("<APPDIR>\\Book\\A.htm"), QString("/img/f/Book/A.htm")) << "the case is kept";
  EXPECT_EQ(image.entryTarget("c:\\site\\a.htm"), std::nullopt);
  // Paths refused by installRelativePath() have no target in the image either.
  EXPECT_EQ(image.entryTarget("<APPDIR>\\..\\..\\a.htm"), std::nullopt);
}

TEST(InstallList, FileIsReplacedWholeAndSizesAreAddedToCustom) {
  QTemporaryDir dir;
  const QString name = dir.filePath("install.lst");
  {
    // The inner block closes the old file, and so flushes it, before the new list is written over
    // it.
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[stale]\r\nx=1\r\n");
  }
  ASSERT_TRUE(InstallList::writeBuilderFile(name, threeEntries()));
  // Sizes are given in bytes by component number and written in units of 1048576 bytes with two
  // decimals: 1572864 bytes read "1.50".
  ASSERT_TRUE(InstallList::writeComponentSizes(name, {0, 3 * 1048576 / 2}));
  const InstallList list = InstallList::fromFile(name);
  EXPECT_TRUE(list.loaded());
  // Nothing of the old text may remain, since the file is replaced and not merged with.
  EXPECT_FALSE(list.valueExists("stale", "x"));
  EXPECT_EQ(list.componentSize(0), "0.00");
  EXPECT_EQ(list.componentSize(1), "1.50");
  // A missing file gives an empty list that can still be asked for values; only loaded() tells the
  // difference.
  EXPECT_FALSE(InstallList::fromFile(dir.filePath("missing.lst")).loaded());
  EXPECT_EQ(InstallList::fromFile(dir.filePath("missing.lst")).diskCount(), 0);
}

TEST(InstallList, UntrustedCountsAreBounded) {
  const InstallList list = InstallList::fromBytes(
      "[disks]\r\nn=2147483647\r\n[custom]\r\nnum=-5\r\n[disco1_1]\r\nnum=0x7fffffff\r\ns0=c:\\a\r\n");
  // Too large a disk count is cut to the maximum, and a negative component count becomes 0.
  EXPECT_EQ(list.diskCount(), InstallList::MaxDisks);
  EXPECT_EQ(list.componentCount(), 0);
  // One entry comes back, for the s0 that exists, and not as many as num claims.
  EXPECT_EQ(list.builderSettings("/u").entries.size(), 1u);
}
