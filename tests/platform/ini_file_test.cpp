/*
 * Exercises an INI reader and writer on byte arrays in memory and on real files in a temporary
 * folder. Most tests load a small text through memoryIni, call the read or write methods, and
 * compare toBytes with the exact bytes expected, so spacing, line ends and untouched lines count
 * as much as values. InstallList is shared by the tests that read, edit and walk an irregular
 * file, and a change to it must be carried into their expected lists. The on-disk test uses two
 * objects on one path instead, to show that neither keeps an old copy.
 */
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// An install list as the publishing wizard writes them, with the irregular
// spacing, case and quoting that hand edits leave behind. Code page 1252.
const QByteArray InstallList =
    "; install list\r\n"
    "[Options]\r\n"
    "title = \"Il mio ipertesto\" \r\n"
    "setupImg=setup.bmp\r\n"
    "  count=12\r\n"
    "quoted=\"\"\r\n"
    "half=\"open\r\n"
    "bare line\r\n"
    "; imgSetupCB=commented out\r\n"
    "city=Citt\xE0\r\n"
    "\r\n"
    "[disco1_0]\r\n"
    "file1=a.aeh\r\n"
    "FILE1=second spelling loses\r\n"
    "\r\n"
    "[ OPTIONS ]\r\n"
    "late=in a second section of the same name\r\n";

// The object has no path, so the bytes given are all the content it starts with. It is returned by
// value, which needs IniFile to stay movable or copyable.
IniFile memoryIni(const QByteArray& bytes) {
  IniFile ini;
  ini.loadFromBytes(bytes);
  return ini;
}

} // namespace

TEST(IniFile, ReadsAsTheProfileFunctionsDo) {
  const IniFile ini = memoryIni(InstallList);
  // The blank after the closing quote has to go before the quotes do, or the last character would
  // not be a quote and both marks would stay in the value.
  EXPECT_EQ(ini.readString(QStringLiteral("options"), QStringLiteral("TITLE")), QStringLiteral("Il mio ipertesto"));
  EXPECT_EQ(ini.readString(QStringLiteral(" Options "), QStringLiteral("setupimg")), QStringLiteral("setup.bmp"));
  // A name that is present with nothing in it gives an empty string; the default is only for a
  // name that is not found. QString() compares equal to any empty string, so null and empty are
  // not told apart here.
  EXPECT_EQ(ini.readString(QStringLiteral("Options"), QStringLiteral("quoted"), QStringLiteral("dflt")), QString());
  // Quotes are taken off only as a pair, so a lone opening quote is part of the value.
  EXPECT_EQ(ini.readString(QStringLiteral("Options"), QStringLiteral("half")), QStringLiteral("\"open"));
  // A line without an equals sign is a name with an empty value, hence no default.
  EXPECT_EQ(ini.readString(QStringLiteral("Options"), QStringLiteral("bare line"), QStringLiteral("d")), QString());
  EXPECT_EQ(ini.readString(QStringLiteral("Options"), QStringLiteral("city")), QString::fromUtf8("Città"));
  EXPECT_EQ(ini.readString(QStringLiteral("Options"), QStringLiteral("imgSetupCB"), QStringLiteral("d")),
            QStringLiteral("d"));
  EXPECT_EQ(ini.readString(QStringLiteral("Options"), QStringLiteral("late"), QStringLiteral("d")),
            QStringLiteral("d"));  // only the first section of a name is read
  EXPECT_EQ(ini.readString(QStringLiteral("Disco1_0"), QStringLiteral("file1")), QStringLiteral("a.aeh"));
  EXPECT_EQ(ini.readString(QStringLiteral("nosuch"), QStringLiteral("file1"), QStringLiteral("d")),
            QStringLiteral("d"));

  // "[ OPTIONS ]" is the same name as "[Options]" once blanks and case are ignored, so it is
  // listed once, in its first spelling.
  EXPECT_EQ(ini.readSections(), (QStringList{QStringLiteral("Options"), QStringLiteral("disco1_0")}));
  EXPECT_EQ(ini.readSection(QStringLiteral("OPTIONS")),
            (QStringList{QStringLiteral("title"), QStringLiteral("setupImg"), QStringLiteral("count"),
                         QStringLiteral("quoted"), QStringLiteral("half"), QStringLiteral("bare line"),
                         QStringLiteral("city")}));
  // file1 and FILE1 are one name, and the first line wins here as it does in readString.
  EXPECT_EQ(ini.readSectionValues(QStringLiteral("disco1_0")), QStringList{QStringLiteral("file1=a.aeh")});
  EXPECT_TRUE(ini.valueExists(QStringLiteral("options"), QStringLiteral("QUOTED")));
  EXPECT_FALSE(ini.valueExists(QStringLiteral("options"), QStringLiteral("imgSetupCB")));
  EXPECT_TRUE(ini.sectionExists(QStringLiteral("DISCO1_0")));
  EXPECT_FALSE(ini.sectionExists(QStringLiteral("disco2_0")));
}

TEST(IniFile, NumbersAndFlags) {
  // 99 is the default passed below, so it marks text refused as a number. Hexadecimal may fill all
  // 32 bits and is read as signed, so 0XFFFFFFFF is -1, while decimal 2147483648 is one past the
  // largest int and is refused. The quoted 5 works because the quotes are gone before the number
  // is parsed.
  const struct { const char* text; int expected; } cases[] = {
      {"12", 12},         {"-7", -7},           {"+3", 3},           {"0x1F", 31},  {"$ff", 255},
      {"0XFFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
      {"2147483648", 99}, {"0x100000000", 99}, {"12abc", 99},       {"", 99},      {"abc", 99},
      {"1 2", 99},        {"0x", 99},           {"\"5\"", 5},
  };
  for (const auto& c : cases) {
    const IniFile ini = memoryIni(QByteArray("[s]\nn=") + c.text + "\n");
    EXPECT_EQ(ini.readInteger(QStringLiteral("s"), QStringLiteral("n"), 99), c.expected) << c.text;
  }
  const IniFile ini = memoryIni("[s]\non=1\noff=0\nodd=7\nword=yes\n");
  EXPECT_TRUE(ini.readBool(QStringLiteral("s"), QStringLiteral("on"), false));
  // For on, off and odd the default is the opposite of the expected answer, so a pass proves that
  // the stored value was read.
  EXPECT_FALSE(ini.readBool(QStringLiteral("s"), QStringLiteral("off"), true));
  EXPECT_TRUE(ini.readBool(QStringLiteral("s"), QStringLiteral("odd"), false));
  EXPECT_TRUE(ini.readBool(QStringLiteral("s"), QStringLiteral("word"), true));
  EXPECT_FALSE(ini.readBool(QStringLiteral("s"), QStringLiteral("missing"), false));
  EXPECT_EQ(ini.readInteger(QStringLiteral("s"), QStringLiteral("missing"), -4), -4);
}

TEST(IniFile, WritesTouchOnlyTheLineThatChanges) {
  IniFile ini = memoryIni(InstallList);
  // In place, keeping the name as the file spells it.
  ASSERT_TRUE(ini.writeString(QStringLiteral("OPTIONS"), QStringLiteral("COUNT"), QStringLiteral("13")));
  // A new name: after the section's last line, before the blank that ends it.
  ASSERT_TRUE(ini.writeString(QStringLiteral("options"), QStringLiteral("added"), QStringLiteral(" x ")));
  // A new section at the end.
  ASSERT_TRUE(ini.writeInteger(QStringLiteral("New"), QStringLiteral("n"), -5));
  // The section now exists, so this line joins it after n=-5 instead of starting a second [New].
  // True is stored as 1.
  ASSERT_TRUE(ini.writeBool(QStringLiteral("New"), QStringLiteral("b"), true));

  // Built by editing the original bytes, so the comment, the quotes, the duplicate FILE1 and the
  // second options section must all come back unchanged.
  QByteArray expected = InstallList;
  // A changed line is written afresh as name=value, which drops the two blanks before it.
  expected.replace("  count=12\r\n", "count=13\r\n");
  // The value goes to the file with its blanks, and reading trims them: " x " is stored whole and
  // comes back as "x" below.
  expected.replace("city=Citt\xE0\r\n", "city=Citt\xE0\r\nadded= x \r\n");
  expected += "[New]\r\nn=-5\r\nb=1\r\n";
  EXPECT_EQ(ini.toBytes(), expected);
  EXPECT_EQ(ini.readString(QStringLiteral("options"), QStringLiteral("added")), QStringLiteral("x"));
  EXPECT_FALSE(ini.lostCharacters());
}

TEST(IniFile, KeepsTheFilesLineEndsAndEndsItsLastLine) {
  // The last line has no line end. Without one added first, the new line would run on as "x=1y=2".
  IniFile unix = memoryIni("[a]\nx=1");
  ASSERT_TRUE(unix.writeString(QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("2")));
  EXPECT_EQ(unix.toBytes(), QByteArray("[a]\nx=1\ny=2\n"));

  // With no line ends to copy, a new file gets CR LF.
  IniFile empty;
  ASSERT_TRUE(empty.writeString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1")));
  EXPECT_EQ(empty.toBytes(), QByteArray("[a]\r\nx=1\r\n"));

  IniFile headerOnly = memoryIni("[a]\r\n\r\n[b]\r\n");
  EXPECT_FALSE(headerOnly.sectionExists(QStringLiteral("a")));  // no name in it, as the class library says
  // The header counts for writing even though sectionExists denies it, so no second [a] is added
  // at the end.
  ASSERT_TRUE(headerOnly.writeString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1")));
  EXPECT_EQ(headerOnly.toBytes(), QByteArray("[a]\r\nx=1\r\n\r\n[b]\r\n"));
}

TEST(IniFile, DeletesNamesAndSections) {
  IniFile ini = memoryIni("[a]\nx=1\nX=2\ny=3\n[B]\nz=1\n[b]\nw=2\n[c]\nv=1\n");
  // Both x=1 and X=2 must go; removing only the first would bring the second into view as the
  // value of x.
  ASSERT_TRUE(ini.deleteKey(QStringLiteral("A"), QStringLiteral("x")));
  EXPECT_FALSE(ini.valueExists(QStringLiteral("a"), QStringLiteral("x")));
  // Erasing takes each section of that name, [B] and [b] alike, where reading would look only at
  // the first.
  ASSERT_TRUE(ini.eraseSection(QStringLiteral("b")));
  // Deleting what is not there counts as success and changes nothing.
  ASSERT_TRUE(ini.deleteKey(QStringLiteral("nosuch"), QStringLiteral("x")));
  ASSERT_TRUE(ini.eraseSection(QStringLiteral("nosuch")));
  ASSERT_TRUE(ini.deleteKey(QStringLiteral("c"), QStringLiteral("v")));
  EXPECT_EQ(ini.toBytes(), QByteArray("[a]\ny=3\n[c]\n"));
  // [c] has lost its last name but keeps its header, and readSections lists it all the same.
  EXPECT_EQ(ini.readSections(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}

TEST(IniFile, RefusesTextThatWouldBreakTheFile) {
  IniFile ini = memoryIni("[a]\nx=1\n");
  // Each case spoils one field and leaves the others good. Written out, "x=y" would be split at
  // its first equals sign, ";x" would read back as a comment, "[x]" as a header, and a line break
  // in the value would start a section of its own.
  const struct { const char* section; const char* name; const char* value; } bad[] = {
      {"", "x", "1"},        {"  ", "x", "1"},     {"a\nb", "x", "1"}, {"a", "", "1"},
      {"a", "x=y", "1"},     {"a", "x\r", "1"},    {"a", ";x", "1"},   {"a", "[x]", "1"},
      {"a", "x", "1\r\n[b]"},
  };
  for (const auto& c : bad)
    EXPECT_FALSE(ini.writeString(QString::fromLatin1(c.section), QString::fromLatin1(c.name),
                                 QString::fromLatin1(c.value)))
        << c.section << "/" << c.name;
  EXPECT_EQ(ini.toBytes(), QByteArray("[a]\nx=1\n"));
}

TEST(IniFile, CodePage1252OnDiskAndTheLossReported) {
  IniFile ini;
  ASSERT_TRUE(ini.writeString(QString::fromUtf8("Sezione è"), QStringLiteral("euro"), QString::fromUtf8("€ 5")));
  // The euro sign is byte 80 in code page 1252. The blank after \x80 also ends the escape, which
  // would otherwise take in the 5 as another hex digit.
  EXPECT_EQ(ini.toBytes(), QByteArray("[Sezione \xE8]\r\neuro=\x80 5\r\n"));
  EXPECT_FALSE(ini.lostCharacters());
  // This letter is not in code page 1252 and becomes a question mark. The write still returns
  // true, so a caller learns of the loss only from lostCharacters.
  ASSERT_TRUE(ini.writeString(QString::fromUtf8("Sezione È"), QStringLiteral("cyrillic"), QString::fromUtf8("Ж")));
  EXPECT_TRUE(ini.toBytes().endsWith("cyrillic=?\r\n"));
  EXPECT_TRUE(ini.lostCharacters());

  // A file that starts with a UTF-8 byte-order mark stays UTF-8.
  IniFile utf8 = memoryIni("\xEF\xBB\xBF[s]\nname=\xC5\xBD\n");
  EXPECT_EQ(utf8.readString(QStringLiteral("s"), QStringLiteral("name")), QString::fromUtf8("Ž"));
  ASSERT_TRUE(utf8.writeString(QStringLiteral("s"), QStringLiteral("more"), QString::fromUtf8("Ж")));
  EXPECT_EQ(utf8.toBytes(), QByteArray("\xEF\xBB\xBF[s]\nname=\xC5\xBD\nmore=\xD0\x96\n"));

  // Found by fuzzing: only the first mark is the file's; a second one is text and stays.
  const QByteArray marks("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF\n");
  EXPECT_EQ(memoryIni(marks).toBytes(), marks);
}

TEST(IniFile, OnDiskEveryCallSeesTheFileAsItIsNow) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("setup.ini"));
  IniFile ini(path);
  EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_TRUE(ini.readSections().isEmpty());
  EXPECT_FALSE(QFile::exists(path));  // reading creates nothing

  ASSERT_TRUE(ini.writeString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1")));
  IniFile other(path);
  EXPECT_EQ(other.readString(QStringLiteral("A"), QStringLiteral("X")), QStringLiteral("1"));
  ASSERT_TRUE(other.writeString(QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("2")));
  // Fails if ini keeps what it read earlier, since y was written through the other object.
  EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("y")), QStringLiteral("2"));
  // Must also keep y=2; writing from an old copy would drop it.
  ASSERT_TRUE(ini.writeString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("3")));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("[a]\r\nx=3\r\ny=2\r\n"));
  // Whatever a write uses on the way, no other visible file may be left beside the result.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("setup.ini")});

  // Files that cannot be replaced or read: reads give defaults, writes fail and say so.
  IniFile blocked(dir.filePath(QStringLiteral("missing-folder/setup.ini")));
  EXPECT_FALSE(blocked.writeString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1")));
  // A folder stands where the file should be, so the path exists but cannot be read as a file.
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("folder.ini"))));
  IniFile folder(dir.filePath(QStringLiteral("folder.ini")));
  EXPECT_EQ(folder.readInteger(QStringLiteral("a"), QStringLiteral("x"), 7), 7);
  EXPECT_FALSE(folder.writeString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1")));
  // Erasing a missing section succeeds in memory, but here the content cannot be read at all, so
  // it must fail.
  EXPECT_FALSE(folder.eraseSection(QStringLiteral("a")));
}

TEST(IniFile, EveryValueReadInOnePassAsReadStringFindsIt) {
  const IniFile ini = memoryIni(InstallList);
  QStringList seen;
  ini.forEachValue([&](const QString& section, const QString& name, const QString& value) {
    seen << section + "/" + name + "=" + value;
    // The default is a character no value in the list contains, so a failed lookup shows even
    // where the value is empty. The call is made inside the walk, so forEachValue must allow reads
    // of the same object.
    EXPECT_EQ(ini.readString(section, name, "\x01"), value);
  });
  EXPECT_EQ(seen, (QStringList{"Options/title=Il mio ipertesto", "Options/setupImg=setup.bmp", "Options/count=12",
                               "Options/quoted=", "Options/half=\"open", "Options/bare line=",
                               "Options/city=Citt\u00E0", "disco1_0/file1=a.aeh"}));
}

TEST(IniFile, AppendsAWholeSectionOrNothing) {
  IniFile ini = memoryIni("[a]\r\nx=1\r\n");
  // y is good and z is not: every entry has to be checked before the first is written, or [b]
  // would be left half done.
  EXPECT_FALSE(ini.appendSection("b", {{"y", "2"}, {"z", "3\r\n[c]"}}));
  EXPECT_FALSE(ini.appendSection("", {{"y", "2"}}));
  EXPECT_EQ(ini.toBytes(), QByteArray("[a]\r\nx=1\r\n"));
  EXPECT_TRUE(ini.appendSection("b", {{"y", "2"}, {"z", "3"}}));
  EXPECT_EQ(ini.toBytes(), QByteArray("[a]\r\nx=1\r\n[b]\r\ny=2\r\nz=3\r\n"));
  EXPECT_EQ(IniFile::parseInteger("0x10"), 16);
  // The whole text must be a number; the 1 before the point is not taken alone.
  EXPECT_EQ(IniFile::parseInteger("1.5"), std::nullopt);
}
