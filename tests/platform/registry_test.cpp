/*
 * Exercises the settings store, from its path rules up to several processes writing at once. Tests
 * built on the fixture get a temporary folder through an environment variable that child processes
 * inherit, so the objects and programs of one test meet in the hive files there. Many tests write
 * through one object and read through another, which makes the value travel through the file.
 * Others put hive text in place by hand, or look at the file's bytes, its inode or the folder
 * listing to see what a write did on disk.
 */
#include "platform/config_folder.h"
#include "platform/file_stamp.h"
#include "platform/registry.h"
#include "platform/registry_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Points the settings store at a folder of its own for one test.
class ScratchConfig {
 public:
  // The old value is taken before the body overwrites it. dir_ is declared first and so already
  // exists when its path goes into the variable.
  ScratchConfig() : previous_(qgetenv("QUILLORY_CONFIG_DIR")) {
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(dir_.path()));
  }
  // The body runs before the members are destroyed, so the variable stops naming the folder before
  // dir_ removes it.
  ~ScratchConfig() { qputenv("QUILLORY_CONFIG_DIR", previous_); }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
};

class RegistryTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so a test starts with an empty folder
  // and no hive file.
  ScratchConfig config;

  // Rewrites the hive in place, truncating it and keeping its inode, unlike the store, which
  // renames a new file over the old one. A failed ASSERT here leaves this helper but not the test
  // that called it. The text is flushed when file goes out of scope.
  void writeHiveText(const QByteArray& text) {
    QFile file(hiveFilePath(RegistryHive::CurrentUser));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
};

// Every kind of character a name or value might hold, the awkward ones first.
QString hostileText() {
  QString s = QStringLiteral(" lead \"q\" \\b\\ = [x] %25 @ ; # \r\n\t end ");
  // Covers 0x00 to 0x1F, so the text holds a NUL and line breaks, which would end a line of the
  // file if they were written raw.
  for (char16_t c = 0; c < 0x20; ++c) s += QChar(c);
  s += QChar(0x7F);
  s += QChar(0xD800);  // lone high surrogate
  // The letter keeps the two surrogates apart; side by side, D800 and DC00 would form one valid
  // character.
  s += QLatin1Char('a');
  s += QChar(0xDC00);  // lone low surrogate
  // The four bytes are one character beyond 0xFFFF, which QString holds as two code units.
  s += QString::fromUtf8("è€\xF0\x9F\x98\x80");  // and a proper pair
  // This is the byte order mark: at the start of a file it is a marker, but inside a text it has
  // to survive.
  s += QChar(0xFEFF);
  return s;
}

} // namespace

TEST(RegistryPaths, Normalisation) {
  // Leading, trailing and repeated backslashes go and the letter case stays. A path of separators
  // alone becomes empty, the same as no path.
  const struct { const char* in; const char* out; } cases[] = {
      {"\\SOFTWARE\\BW\\Oxel3.0pro\\options\\", "SOFTWARE\\BW\\Oxel3.0pro\\options"},
      {"SOFTWARE\\\\BW\\", "SOFTWARE\\BW"},
      {"\\\\a\\\\\\b\\\\", "a\\b"},
      {"\\", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normaliseKeyPath(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(RegistryPaths, ConfigFolderPrecedence) {
  // This test doesn't use the fixture, so it saves both variables itself. The checks up to the
  // restore are EXPECT: a failed ASSERT would return early and leave the changed environment to
  // later tests.
  const QByteArray savedOwn = qgetenv("QUILLORY_CONFIG_DIR");
  const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
  qputenv("QUILLORY_CONFIG_DIR", "/somewhere/own");
  qputenv("XDG_CONFIG_HOME", "/somewhere/xdg");
  EXPECT_EQ(configFolder(), QStringLiteral("/somewhere/own"));
  qunsetenv("QUILLORY_CONFIG_DIR");
  // The program's own variable is taken as the whole path, while the XDG folder is shared and gets
  // a subfolder appended. A relative XDG value counts as if it were unset.
  EXPECT_EQ(configFolder(), QStringLiteral("/somewhere/xdg/quillory"));
  qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
  EXPECT_EQ(configFolder(), QDir::homePath() + QStringLiteral("/.config/quillory"));
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(configFolder(), QDir::homePath() + QStringLiteral("/.config/quillory"));
  qputenv("QUILLORY_CONFIG_DIR", savedOwn);
  qputenv("XDG_CONFIG_HOME", savedXdg);
}

TEST_F(RegistryTest, NamesMatchRegardlessOfCaseAndKeepTheirFirstSpelling) {
  Registry writer;
  ASSERT_TRUE(writer.openKey(QStringLiteral("\\Software\\BW\\Quill\\"), true));
  writer.writeString(QStringLiteral("TipOfTheDay"), QStringLiteral("1"));

  Registry other;
  ASSERT_TRUE(other.openKey(QStringLiteral("software\\\\bw\\QUILL"), false));
  // The path reported is spelled as the key was first created, not as this call asked for it.
  EXPECT_EQ(other.currentPath(), QStringLiteral("Software\\BW\\Quill"));
  EXPECT_EQ(other.readString(QStringLiteral("tipOfTheDay")), QStringLiteral("1"));
  // A write under another spelling must replace the value, not add a second one. The first object,
  // opened before this write, then has to read "0".
  other.writeString(QStringLiteral("TIPOFTHEDAY"), QStringLiteral("0"));
  EXPECT_EQ(other.getValueNames(), QStringList{QStringLiteral("TipOfTheDay")});
  EXPECT_EQ(writer.readString(QStringLiteral("tipoftheday")), QStringLiteral("0"));

  ASSERT_TRUE(other.openKey(QStringLiteral("\\SOFTWARE\\bw\\quill\\Deeper"), true));
  // Parts that exist take their stored spelling; the new last part keeps the one given here.
  EXPECT_EQ(other.currentPath(), QStringLiteral("Software\\BW\\Quill\\Deeper"));
}

TEST_F(RegistryTest, RelativeAndAbsolutePaths) {
  Registry r;
  ASSERT_TRUE(r.openKey(QStringLiteral("\\A"), true));
  // Without a leading backslash the path is taken from the open key, so "B\" under A gives A\B.
  ASSERT_TRUE(r.openKey(QStringLiteral("B\\"), true));  // below the open key
  EXPECT_EQ(r.currentPath(), QStringLiteral("A\\B"));
  EXPECT_TRUE(r.keyExists(QStringLiteral("\\A\\B")));
  EXPECT_FALSE(r.keyExists(QStringLiteral("A")));  // would be A\B\A
  ASSERT_TRUE(r.openKey(QStringLiteral("\\C"), true));
  EXPECT_EQ(r.currentPath(), QStringLiteral("C"));
  r.closeKey();
  EXPECT_TRUE(r.keyExists(QStringLiteral("A\\B")));  // no key open: from the root
}

// A key's string read with one reading of the hive answers as openKey and
// readString do, and opens the key only when it is there.
TEST_F(RegistryTest, AKeysStringIsReadInOneLook) {
  Registry w;
  ASSERT_TRUE(w.openKey(QStringLiteral("\\Opzioni\\Orto"), true));
  w.writeString(QStringLiteral("lang"), QStringLiteral("1040"));
  w.writeInteger(QStringLiteral("count"), 3);
  Registry r;
  // No key is open yet, so this path without a leading backslash starts at the root.
  EXPECT_EQ(r.readStringOfKey(QStringLiteral("opzioni\\orto"), QStringLiteral("LANG")), QStringLiteral("1040"));
  EXPECT_EQ(r.currentPath(), QStringLiteral("Opzioni\\Orto"));
  // The key is there and the value isn't, which gives an empty string. A missing key gives nullopt
  // instead, so a caller can tell the two cases apart.
  EXPECT_EQ(r.readStringOfKey(QStringLiteral("\\Opzioni\\Orto"), QStringLiteral("missing")), QString());
  EXPECT_THROW(r.readStringOfKey(QStringLiteral("\\Opzioni\\Orto"), QStringLiteral("count")), RegistryError);
  r.closeKey();
  EXPECT_EQ(r.readStringOfKey(QStringLiteral("\\Opzioni\\Nessuna"), QStringLiteral("lang")), std::nullopt);
  // The key was closed before the failed look, so an empty path shows that the look opened
  // nothing.
  EXPECT_EQ(r.currentPath(), QString());
  EXPECT_FALSE(r.keyExists(QStringLiteral("\\Opzioni\\Nessuna")));
}

TEST_F(RegistryTest, EveryCharacterAndTypeRoundTripsThroughTheFile) {
  const QString text = hostileText();
  // Holds the byte values 00 to FF once each, so both a NUL and bytes that are no valid UTF-8 pass
  // through the binary form.
  QByteArray allBytes;
  for (int b = 0; b < 256; ++b) allBytes += char(b);
  QString keyName = text;
  // A backslash separates keys, so a single key name can't hold one. The rest of the awkward text
  // stays in the name, including "]" and line breaks, which have a meaning in a section header.
  keyName.remove(QLatin1Char('\\'));

  {
    Registry r;
    ASSERT_TRUE(r.openKey(QStringLiteral("\\Top\\") + keyName, true));
    r.writeString(text, text);
    // The empty name is the key's default value, written in the file as a bare @. A value really
    // named "@" has to be told apart from it, so both are stored under the same key.
    r.writeString(QString(), QStringLiteral("default value"));
    r.writeString(QStringLiteral("@"), QStringLiteral("not the default"));
    r.writeString(QStringLiteral("empty"), QString());
    // The two ends of the 32-bit range. The lower one, -2147483648, has no positive counterpart of
    // the same size, which matters to a reader that parses the digits first and negates them
    // afterwards.
    r.writeInteger(QStringLiteral("min"), INT32_MIN);
    r.writeInteger(QStringLiteral("max"), INT32_MAX);
    r.writeBinaryData(QStringLiteral("bytes"), allBytes);
    r.writeBinaryData(QStringLiteral("nothing"), QByteArray());
  }

  // A fresh object reads the file again.
  Registry r;
  ASSERT_TRUE(r.openKey(QStringLiteral("\\Top"), false));
  // Exactly one subkey shows that no character of the name split its header or added a level.
  EXPECT_EQ(r.getKeyNames(), QStringList{keyName});
  ASSERT_TRUE(r.openKey(keyName, false));
  EXPECT_EQ(r.readString(text), text);
  EXPECT_EQ(r.readString(QString()), QStringLiteral("default value"));
  EXPECT_EQ(r.readString(QStringLiteral("@")), QStringLiteral("not the default"));
  // readString gives an empty text for a missing value too, so existence is checked separately.
  EXPECT_TRUE(r.valueExists(QStringLiteral("empty")));
  EXPECT_EQ(r.readString(QStringLiteral("empty")), QString());
  EXPECT_EQ(r.readInteger(QStringLiteral("min")), INT32_MIN);
  EXPECT_EQ(r.readInteger(QStringLiteral("max")), INT32_MAX);
  EXPECT_EQ(r.readBinaryData(QStringLiteral("bytes")), allBytes);
  EXPECT_EQ(r.readBinaryData(QStringLiteral("nothing")), QByteArray());
  // Names come back in the order of writing, and the default value is listed as an empty name.
  EXPECT_EQ(r.getValueNames(), (QStringList{text, QString(), QStringLiteral("@"), QStringLiteral("empty"),
                                            QStringLiteral("min"), QStringLiteral("max"), QStringLiteral("bytes"),
                                            QStringLiteral("nothing")}));

  // The file itself is UTF-8 text a person can read.
  QFile file(hiveFilePath(RegistryHive::CurrentUser));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString onDisk = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(onDisk.contains(QStringLiteral("\"max\"=int:2147483647\n")));
  EXPECT_TRUE(onDisk.contains(QStringLiteral("@=\"default value\"\n")));
  // Top was named only as the parent of another key, yet it has a header of its own in the file.
  EXPECT_TRUE(onDisk.contains(QStringLiteral("\n[Top]\n")));
}

TEST_F(RegistryTest, TypesAreChecked) {
  Registry r;
  ASSERT_TRUE(r.openKey(QStringLiteral("\\T"), true));
  r.writeInteger(QStringLiteral("n"), 5);
  r.writeBinaryData(QStringLiteral("b"), QByteArray("x"));
  r.writeString(QStringLiteral("s"), QStringLiteral("text"));

  // The value was written as "n": the name matches regardless of case, and it is the integer type
  // that makes this throw.
  EXPECT_THROW(r.readString(QStringLiteral("N")), RegistryError);
  EXPECT_THROW(r.readString(QStringLiteral("b")), RegistryError);
  EXPECT_THROW(r.readInteger(QStringLiteral("s")), RegistryError);
  EXPECT_THROW(r.readBinaryData(QStringLiteral("n")), RegistryError);
  // As the class library: a missing string is empty, a missing number or blob an error.
  EXPECT_EQ(r.readString(QStringLiteral("missing")), QString());
  EXPECT_THROW(r.readInteger(QStringLiteral("missing")), RegistryError);
  EXPECT_THROW(r.readBinaryData(QStringLiteral("missing")), RegistryError);
  EXPECT_EQ(r.valueType(QStringLiteral("N")), RegistryValueType::Integer);
  EXPECT_EQ(r.valueType(QStringLiteral("missing")), std::nullopt);

  r.writeString(QStringLiteral("n"), QStringLiteral("now text"));  // writing replaces the type
  EXPECT_EQ(r.readString(QStringLiteral("n")), QStringLiteral("now text"));
}

// An update is given the text as it is stored (empty when missing, or held
// as another type, which the update replaces) and keeps the name's spelling.
TEST_F(RegistryTest, AnUpdateChangesTheStoredText) {
  Registry r;
  ASSERT_TRUE(r.openKey(QStringLiteral("\\U"), true));
  r.writeString(QStringLiteral("List"), QStringLiteral("a"));
  r.writeInteger(QStringLiteral("n"), 5);
  // Collects the text each update is handed, so the test sees the input as well as the stored
  // result.
  QStringList seen;
  const auto append = [&seen](const QString& text) {
    seen << text;
    return text + QStringLiteral("+");
  };
  r.updateString(QStringLiteral("LIST"), append);
  r.updateString(QStringLiteral("n"), append);
  r.updateString(QStringLiteral("missing"), append);
  // The integer 5 is handed over as an empty text, not as "5", so the result below is "+" and not
  // "5+".
  EXPECT_EQ(seen, QStringList({QStringLiteral("a"), QString(), QString()}));
  EXPECT_EQ(r.readString(QStringLiteral("list")), QStringLiteral("a+"));
  EXPECT_EQ(r.readString(QStringLiteral("n")), QStringLiteral("+"));
  EXPECT_EQ(r.readString(QStringLiteral("missing")), QStringLiteral("+"));
  // The value "n" keeps its place in the list although its type changed from integer to text.
  EXPECT_EQ(r.getValueNames(), QStringList({QStringLiteral("List"), QStringLiteral("n"), QStringLiteral("missing")}));
}

TEST_F(RegistryTest, KeysExistOnTheirOwn) {
  Registry r;
  EXPECT_FALSE(r.openKey(QStringLiteral("\\Missing\\Key"), false));
  EXPECT_FALSE(r.keyExists(QStringLiteral("\\Missing")));  // a failed open creates nothing
  // Asking for keys doesn't bring the hive file into being either.
  EXPECT_FALSE(QFile::exists(hiveFilePath(RegistryHive::CurrentUser)));

  // Creating a key creates its parents. None of the three holds a value, so they have to be stored
  // as keys in their own right to be found by the next object.
  ASSERT_TRUE(r.openKey(QStringLiteral("\\Empty\\Nested\\Key"), true));
  Registry fresh;
  EXPECT_TRUE(fresh.keyExists(QStringLiteral("\\Empty")));
  EXPECT_TRUE(fresh.keyExists(QStringLiteral("\\Empty\\Nested\\Key")));
  ASSERT_TRUE(fresh.openKey(QStringLiteral("\\empty\\nested\\key"), false));
  EXPECT_TRUE(fresh.getValueNames().isEmpty());
  EXPECT_TRUE(fresh.getKeyNames().isEmpty());
}

TEST_F(RegistryTest, ListsSubkeysSortedAndValuesInOrder) {
  Registry r;
  // "deep" lies two levels below P and must not be listed under it. PQ begins with the letter P
  // but is a key beside it, so a comparison of bare prefixes would mix the two.
  for (const char* path : {"\\P\\beta", "\\P\\Alpha\\deep", "\\P\\gamma", "\\P\\A B", "\\PQ\\other"})
    ASSERT_TRUE(r.openKey(QString::fromLatin1(path), true));
  // The loop left PQ\other open; the leading backslash makes this path start at the root again.
  ASSERT_TRUE(r.openKey(QStringLiteral("\\P"), false));
  r.writeString(QStringLiteral("z"), QString());
  r.writeString(QStringLiteral("a"), QString());
  // The order ignores case, so Alpha stands before beta. "A B" comes first because a space sorts
  // before a letter.
  EXPECT_EQ(r.getKeyNames(), (QStringList{QStringLiteral("A B"), QStringLiteral("Alpha"), QStringLiteral("beta"),
                                          QStringLiteral("gamma")}));
  EXPECT_EQ(r.getValueNames(), (QStringList{QStringLiteral("z"), QStringLiteral("a")}));
  r.closeKey();
  EXPECT_EQ(r.getKeyNames(), (QStringList{QStringLiteral("P"), QStringLiteral("PQ")}));
}

TEST_F(RegistryTest, DeleteKeyTakesEverythingBelowAndNothingBeside) {
  Registry r;
  // The last two keys start with the same text as "forms" but lie beside it. A space sorts before
  // a backslash, so in plain text order "forms B" even falls between "forms" and "forms\main", and
  // a deletion can't rely on the subtree being one unbroken run.
  for (const char* path : {"\\S\\forms\\main", "\\S\\forms\\main\\sub", "\\S\\formsX", "\\S\\forms B"}) {
    ASSERT_TRUE(r.openKey(QString::fromLatin1(path), true));
    r.writeString(QStringLiteral("v"), QStringLiteral("1"));
  }
  r.closeKey();
  EXPECT_TRUE(r.deleteKey(QStringLiteral("\\s\\FORMS\\")));
  EXPECT_FALSE(r.keyExists(QStringLiteral("\\S\\forms")));
  EXPECT_FALSE(r.keyExists(QStringLiteral("\\S\\forms\\main\\sub")));
  EXPECT_TRUE(r.keyExists(QStringLiteral("\\S\\formsX")));
  EXPECT_TRUE(r.keyExists(QStringLiteral("\\S\\forms B")));
  EXPECT_FALSE(r.deleteKey(QStringLiteral("\\S\\forms")));  // gone already
  EXPECT_FALSE(r.deleteKey(QStringLiteral("\\")));  // the hive root stays

  ASSERT_TRUE(r.openKey(QStringLiteral("\\S\\formsX"), false));
  EXPECT_TRUE(r.deleteValue(QStringLiteral("V")));
  EXPECT_FALSE(r.deleteValue(QStringLiteral("v")));
  // Deleting its last value leaves the key in place.
  EXPECT_TRUE(r.keyExists(QStringLiteral("\\S\\formsX")));
}

TEST_F(RegistryTest, AKeyDeletedByAnotherObjectIsCreatedAgainOnWrite) {
  Registry holder;
  ASSERT_TRUE(holder.openKey(QStringLiteral("\\K\\Open"), true));
  holder.writeString(QStringLiteral("a"), QStringLiteral("1"));
  Registry other;
  ASSERT_TRUE(other.deleteKey(QStringLiteral("\\K")));
  // The open key has gone from under the holder. Reading then acts as if the value were missing
  // and listing gives nothing; neither throws.
  EXPECT_EQ(holder.readString(QStringLiteral("a")), QString());
  EXPECT_TRUE(holder.getValueNames().isEmpty());
  // The write needs no new openKey: the holder still knows its path, and the missing parent K is
  // created along with Open.
  holder.writeString(QStringLiteral("b"), QStringLiteral("2"));
  EXPECT_TRUE(other.keyExists(QStringLiteral("\\K\\Open")));
}

// A value written again as it stands leaves the hive file as it is: the
// program writes its settings at every start and close, and a write renames
// a new file into place (a new inode), so the file is the same file only
// when nothing was written. A new text, number, bytes or type is written.
TEST_F(RegistryTest, AValueWrittenAsItStandsLeavesTheFileAlone) {
  Registry r;
  ASSERT_TRUE(r.openKey(QStringLiteral("\\K"), true));
  // The length is given because the data starts with a zero byte; without it the array would be
  // empty.
  const QByteArray bytes("\0\x01", 2);
  r.writeString(QStringLiteral("s"), QStringLiteral("uno"));
  r.writeInteger(QStringLiteral("i"), 7);
  r.writeBinaryData(QStringLiteral("b"), bytes);
  r.writeString(QStringLiteral("vuoto"), QString());
  const QString file = hiveFilePath(RegistryHive::CurrentUser);
  // Taken after the four first writes, which do change the file. The stamp has to be valid, or
  // comparing it with a later one would prove nothing.
  FileStamp stamp = fileStamp(file);
  ASSERT_TRUE(stamp.valid);

  r.writeString(QStringLiteral("S"), QStringLiteral("uno"));  // names match regardless of case
  r.writeInteger(QStringLiteral("i"), 7);
  r.writeBinaryData(QStringLiteral("b"), bytes);
  // The first write stored a null string and this one an empty string; they count as the same
  // value.
  r.writeString(QStringLiteral("vuoto"), QStringLiteral(""));
  Registry other;  // a key opened by another object
  // Opening with creation allowed must not write either when the key is already there.
  ASSERT_TRUE(other.openKey(QStringLiteral("k"), true));
  other.writeString(QStringLiteral("s"), QStringLiteral("uno"));
  EXPECT_EQ(fileStamp(file), stamp) << "the hive file was written again";

  struct Change {
    const char* what;
    std::function<void()> write;
  };
  // The order matters: "number" stores the integer 8, then "type" stores the text "8" under the
  // same name. The two look alike and differ in type, and that alone must cause a write.
  const Change changes[] = {
      {"text", [&] { r.writeString(QStringLiteral("s"), QStringLiteral("due")); }},
      {"number", [&] { r.writeInteger(QStringLiteral("i"), 8); }},
      {"bytes", [&] { r.writeBinaryData(QStringLiteral("b"), QByteArray("\0\x02", 2)); }},
      {"type", [&] { r.writeString(QStringLiteral("i"), QStringLiteral("8")); }},
      {"new value", [&] { r.writeString(QStringLiteral("nuovo"), QStringLiteral("uno")); }},
  };
  for (const Change& change : changes) {
    change.write();
    const FileStamp now = fileStamp(file);
    // The new file is made while the old one still exists, so the two can't share an inode.
    EXPECT_NE(now.inode, stamp.inode) << change.what;
    // Moves the reference on, so that each change is compared with the file just before it and not
    // with the first one.
    stamp = now;
  }
  EXPECT_EQ(r.readString(QStringLiteral("i")), QStringLiteral("8"));
}

// The settings are read as the file stands at each access: a file another
// program rewrote in place, to the same size, is read anew.
TEST_F(RegistryTest, EachReadSeesTheFileAsItStandsNow) {
  writeHiveText("[K]\n\"a\"=\"uno\"\n");
  Registry r;
  ASSERT_TRUE(r.openKey(QStringLiteral("\\K"), false));
  EXPECT_EQ(r.readString(QStringLiteral("a")), QStringLiteral("uno"));
  // Both texts are 14 bytes long and the inode stays, so a cache that looked at inode and size
  // alone would still answer "uno".
  writeHiveText("[K]\n\"a\"=\"due\"\n");
  EXPECT_EQ(r.readString(QStringLiteral("a")), QStringLiteral("due"));
  Registry other(RegistryHive::LocalMachine);  // the other hive is a file of its own
  ASSERT_TRUE(other.openKey(QStringLiteral("\\K"), true));
  other.writeString(QStringLiteral("a"), QStringLiteral("tre"));
  // Key and value have the same names in both hives; the write to the other one must not show
  // here.
  EXPECT_EQ(r.readString(QStringLiteral("a")), QStringLiteral("due"));
  EXPECT_EQ(other.readString(QStringLiteral("a")), QStringLiteral("tre"));
}

TEST_F(RegistryTest, HivesAreSeparateFiles) {
  Registry user;
  Registry machine(RegistryHive::LocalMachine);
  ASSERT_TRUE(user.openKey(QStringLiteral("\\X"), true));
  user.writeString(QStringLiteral("v"), QStringLiteral("user"));
  // Checked before the key is created in this hive, so a shared file would show up here.
  EXPECT_FALSE(machine.keyExists(QStringLiteral("\\X")));
  ASSERT_TRUE(machine.openKey(QStringLiteral("\\X"), true));
  machine.writeString(QStringLiteral("v"), QStringLiteral("machine"));
  EXPECT_EQ(user.readString(QStringLiteral("v")), QStringLiteral("user"));
  EXPECT_NE(hiveFilePath(RegistryHive::CurrentUser), hiveFilePath(RegistryHive::LocalMachine));
  EXPECT_TRUE(hiveFilePath(RegistryHive::LocalMachine).startsWith(config.path() + QLatin1Char('/')));
  // Only the hives and their lock files remain: no temporary file is left over.
  EXPECT_EQ(QDir(config.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(RegistryTest, ADamagedFileGivesWhatCanBeRead) {
  // A line that can't be read is skipped and its section goes on. The byte order mark, CRLF line
  // ends, outer blanks and mixed separators between hex pairs are accepted. Of two values with one
  // name the first stays. 99999999999 is beyond 32 bits, "abc" has an odd number of hex digits and
  // \q is no known escape, so those values are dropped. After a header without its bracket, lines
  // are dropped until the next good header. A second header for the same key, in other letters,
  // adds to the first.
  const QByteArray damaged =
      "\xEF\xBB\xBF; written by hand\n"
      "\"orphan\"=\"before any section\"\n"
      "[Good\\Key]\r\n"
      "  \"s\" = \"spaced\"  \r\n"
      "\"s\"=\"second one loses\"\n"
      "\"n\"=int:42\n"
      "\"big\"=int:99999999999\n"
      "\"h\"=hex:0a 0B,ff\n"
      "\"odd\"=hex:abc\n"
      "\"unterminated\"=\"abc\n"
      "\"badescape\"=\"a\\qb\"\n"
      "garbage line\n"
      "\"trailing\"=\"x\" junk\n"
      "\"bad utf8\"=\"\xC3\x28\xFF\"\n"
      "[Broken header\n"
      "\"lost\"=\"after a broken header\"\n"
      "[Only\\Deep\\Child]\n"
      "[good\\KEY]\n"
      "\"later\"=\"merged\"\n"
      "[Bad%5cName]\n"
      "\"ignored\"=\"1\"\n"
      "[100%\\%zz%41]\n";
  writeHiveText(damaged);
  Registry r;
  // No key has been opened yet: the question is about the whole hive file.
  EXPECT_TRUE(r.damaged());
  ASSERT_TRUE(r.openKey(QStringLiteral("\\Good\\Key"), false));
  EXPECT_EQ(r.currentPath(), QStringLiteral("Good\\Key"));
  EXPECT_EQ(r.readString(QStringLiteral("s")), QStringLiteral("spaced"));
  EXPECT_EQ(r.readInteger(QStringLiteral("n")), 42);
  EXPECT_EQ(r.readBinaryData(QStringLiteral("h")), QByteArray("\x0a\x0b\xff", 3));
  EXPECT_EQ(r.readString(QStringLiteral("later")), QStringLiteral("merged"));
  // C3 lacks its second byte and FF is never valid, so each becomes one replacement character.
  // With the "(" between them, that makes 3 characters.
  EXPECT_EQ(r.readString(QStringLiteral("bad utf8")).size(), 3);
  EXPECT_EQ(r.getValueNames(), (QStringList{QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("h"),
                                            QStringLiteral("bad utf8"), QStringLiteral("later")}));
  r.closeKey();
  // Values before the first header or under a refused one must not end up in the root.
  EXPECT_TRUE(r.getValueNames().isEmpty());
  EXPECT_TRUE(r.keyExists(QStringLiteral("\\Only\\Deep")));  // parents of a lone child exist
  EXPECT_FALSE(r.keyExists(QStringLiteral("\\Broken header")));
  // In "%zz%41" the first percent sign has no hex digits after it and stays, while %41 is decoded
  // to A.
  EXPECT_TRUE(r.keyExists(QStringLiteral("\\100%\\%zzA")));  // a '%' that escapes nothing stays
  // "Bad%5cName" is absent: %5c decodes to a backslash, which no single key name may hold, so the
  // section is refused.
  EXPECT_EQ(r.getKeyNames(), (QStringList{QStringLiteral("100%"), QStringLiteral("Good"), QStringLiteral("Only")}));

  // The next write keeps everything that was read, and the file as it was
  // beside it (the sweep of killed writers' files leaves that copy): what
  // could not be read is not lost with it.
  const QString copy = damagedHiveCopyPath(RegistryHive::CurrentUser);
  // Reading a damaged file makes no copy; the copy comes with the first write.
  EXPECT_FALSE(QFileInfo::exists(copy));
  ASSERT_TRUE(r.openKey(QStringLiteral("\\Good\\Key"), false));
  r.writeString(QStringLiteral("new"), QStringLiteral("1"));
  EXPECT_EQ(r.readInteger(QStringLiteral("n")), 42);
  EXPECT_EQ(r.readString(QStringLiteral("later")), QStringLiteral("merged"));
  // The same object now sees the rewritten file, so the answer follows the file and isn't
  // remembered from before.
  EXPECT_FALSE(r.damaged());
  QFile kept(copy);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // Compared byte for byte, so the byte order mark, the CRLF line ends and the unreadable lines
  // have to be in the copy.
  EXPECT_EQ(kept.readAll(), damaged);
  kept.close();
  SweepStaleHiveFiles();
  EXPECT_TRUE(QFileInfo::exists(copy));

  // The file written is whole: later writes copy nothing, and a file that
  // only has comments, blank lines and its own writing is not damaged.
  ASSERT_TRUE(QFile::remove(copy));
  r.writeString(QStringLiteral("new"), QStringLiteral("2"));
  EXPECT_FALSE(QFileInfo::exists(copy));
  // An empty file and an empty header "[]" also count as undamaged.
  for (const QByteArray& clean : {QByteArray(), QByteArray("\xEF\xBB\xBF; comment\r\n\n# other\n[]\n[A]\n@=\"x\"\n")}) {
    writeHiveText(clean);
    EXPECT_FALSE(r.damaged()) << clean.constData();
  }

  // One bad line, or bytes that are no UTF-8, make a file damaged.
  for (const QByteArray& bad : {QByteArray("[A]\nnonsense\n"), QByteArray("[A]\n\"v\"=\"\xFF\"\n"),
                                QByteArray("[A\n"), QByteArray("\"v\"=\"before a section\"\n")}) {
    writeHiveText(bad);
    EXPECT_TRUE(r.damaged()) << bad.constData();
  }
}

TEST_F(RegistryTest, AnUnusableHiveFileReadsEmptyAndRefusesWrites) {
  // A folder where the file should be: it can be neither read nor replaced.
  ASSERT_TRUE(QDir().mkpath(hiveFilePath(RegistryHive::CurrentUser)));
  Registry r;
  EXPECT_FALSE(r.keyExists(QStringLiteral("\\A")));
  // The failure is reported by false here and by an empty text in readString, but writeString
  // throws: a caller that ignored the failed open still learns that its value wasn't stored.
  EXPECT_FALSE(r.openKey(QStringLiteral("\\A"), true));
  EXPECT_EQ(r.readString(QStringLiteral("v")), QString());
  EXPECT_THROW(r.writeString(QStringLiteral("v"), QStringLiteral("1")), RegistryError);
  // The folder in the hive's place isn't listed among the files. The lock file remains, and the
  // failed attempts leave no temporary file.
  EXPECT_EQ(QDir(config.path()).entryList(QDir::Files), QStringList{QStringLiteral("registry_current_user.ini.lock")});
}

// ---------------------------------------------------------------------------
// Two programs on one store

namespace {

// The peer program in its serve mode: one command line in, one answer line out.
class Peer {
 public:
  // The child takes over the environment at start, so a Peer has to be created after the fixture
  // has set the configuration folder. The start isn't awaited here; a test asks started() before
  // it sends a command.
  Peer() {
    process_.setProgram(QStringLiteral(REGISTRY_PEER_PATH));
    process_.setArguments({QStringLiteral("serve")});
    process_.start();
  }
  // Asks the peer to quit and kills it if it hasn't ended within 5 seconds. The last wait collects
  // a killed process, so that process_ isn't destroyed while the child still runs; after a normal
  // end there is nothing left to wait for.
  ~Peer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.write("quit\n");
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  bool started() { return process_.waitForStarted(5000); }
  // Tabs separate the fields and a newline ends the command, so a field can't hold either. Waiting
  // for the answer also keeps commands and answers in step: when ask returns, the peer has carried
  // out the command.
  QString ask(const QStringList& fields) {
    process_.write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    // The wait also sends the buffered command. The 10 seconds hold for each wait, and a silent or
    // dead peer gives a text that matches no expected answer.
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(10000)) return QStringLiteral("no answer");
    // Takes off the newline that ends the answer.
    return QString::fromUtf8(process_.readLine()).chopped(1);
  }

 private:
  QProcess process_;
};

} // namespace

TEST_F(RegistryTest, TwoProgramsSeeEachOthersWritesAtOnce) {
  Peer peer;
  ASSERT_TRUE(peer.started());
  const QString key = QStringLiteral("\\SOFTWARE\\BW\\OxelRD\\");

  EXPECT_EQ(peer.ask({QStringLiteral("write"), key, QStringLiteral("cddrive"), QStringLiteral("/media/cd è")}),
            QStringLiteral("ok"));
  Registry mine;
  // Opened without creation, so it succeeds only if the peer's write made the key.
  ASSERT_TRUE(mine.openKey(key, false));
  EXPECT_EQ(mine.readString(QStringLiteral("CDDRIVE")), QStringLiteral("/media/cd è"));

  mine.writeString(QStringLiteral("cddrive"), QStringLiteral("/mnt/other"));
  EXPECT_EQ(peer.ask({QStringLiteral("read"), key, QStringLiteral("cddrive")}),
            QStringLiteral("value\t/mnt/other"));

  // The same running peer, again both ways: nothing was cached on either side.
  mine.writeString(QStringLiteral("cddrive"), QStringLiteral("third"));
  EXPECT_EQ(peer.ask({QStringLiteral("read"), key, QStringLiteral("cddrive")}), QStringLiteral("value\tthird"));
  EXPECT_EQ(peer.ask({QStringLiteral("write"), key, QStringLiteral("cddrive"), QStringLiteral("fourth")}),
            QStringLiteral("ok"));
  EXPECT_EQ(mine.readString(QStringLiteral("cddrive")), QStringLiteral("fourth"));
  EXPECT_TRUE(mine.deleteValue(QStringLiteral("cddrive")));
  // The key still exists; the peer says "missing" because the value has gone.
  EXPECT_EQ(peer.ask({QStringLiteral("read"), key, QStringLiteral("cddrive")}), QStringLiteral("missing"));
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  const QString key = QStringLiteral("\\Race");
  const int perWriter = 60;
  // QProcess can be neither copied nor moved, so the vector holds pointers.
  std::vector<std::unique_ptr<QProcess>> peers;
  for (int p = 0; p < 3; ++p) {
    auto peer = std::make_unique<QProcess>();
    peer->start(QStringLiteral(REGISTRY_PEER_PATH),
                {QStringLiteral("write-many"), key, QStringLiteral("peer%1_").arg(p), QString::number(perWriter)});
    peers.push_back(std::move(peer));
  }
  // The test is the fourth writer and runs while the peers do. Like them it uses a new object for
  // every value. A write replaces the whole file, so reading, changing and renaming have to happen
  // under one lock; otherwise a writer would put back an older state and drop names added in
  // between.
  for (int i = 0; i < perWriter; ++i) {
    Registry r;
    ASSERT_TRUE(r.openKey(key, true));
    r.writeString(QStringLiteral("test_%1").arg(i), QStringLiteral("test_%1").arg(i));
  }
  for (auto& peer : peers) {
    ASSERT_TRUE(peer->waitForFinished(60000));
    EXPECT_EQ(peer->exitStatus(), QProcess::NormalExit);
    // The peer ends with 3 when it can't open the key and with 4 on a RegistryError; the text of
    // the error is on its standard error.
    EXPECT_EQ(peer->exitCode(), 0) << peer->readAllStandardError().toStdString();
  }

  Registry r;
  ASSERT_TRUE(r.openKey(key, false));
  // Three peers and the test write 60 names each under different prefixes, so 240 names must be
  // there; a lost write shows as a lower count.
  EXPECT_EQ(r.getValueNames().size(), 4 * perWriter);
  for (const QString& prefix : {QStringLiteral("peer0_"), QStringLiteral("peer2_"), QStringLiteral("test_")})
    for (int i = 0; i < perWriter; ++i)
      EXPECT_EQ(r.readString(prefix + QString::number(i)), prefix + QString::number(i));
}

namespace {

// A writer killed between writing a new hive and renaming it leaves its
// temporary file; the start-up's sweep removes those and nothing else.
TEST_F(RegistryTest, TheSweepRemovesWhatKilledWritersLeft) {
  // Creates the hive and its lock file, which the sweep has to leave in place.
  Registry(RegistryHive::CurrentUser).openKey(QStringLiteral("\\SOFTWARE\\BW"), true);
  const QDir folder(config.path());
  // A leftover has the name of a hive plus a suffix, with or without a number in between.
  // "altro.ini.Ab12Cd" has such a suffix too but belongs to no hive, so it must stay.
  const QStringList left = {QStringLiteral("registry_current_user.ini.Ab12Cd"),
                            QStringLiteral("registry_current_user.ini.999999999.Xy34Zw"),
                            QStringLiteral("registry_local_machine.ini.1.Qq56Rr")};
  const QStringList kept = {QStringLiteral("registry_current_user.ini"), QStringLiteral("registry_current_user.ini.lock"),
                            QStringLiteral("altro.ini.Ab12Cd")};
  for (const QString& name : left + QStringList{QStringLiteral("altro.ini.Ab12Cd")}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[SOFTWARE]\n");
  }
  QStringList removed = SweepStaleHiveFiles();
  // The sweep returns full paths; the folder is cut off to compare bare names.
  removed.replaceInStrings(folder.path() + QLatin1Char('/'), QString());
  // Both lists are sorted so that the order in which the sweep met the files doesn't matter.
  removed.sort();
  QStringList expected = left;
  expected.sort();
  EXPECT_EQ(removed, expected);
  for (const QString& name : kept) EXPECT_TRUE(folder.exists(name)) << name.toStdString();
  // The hive is whole.
  EXPECT_TRUE(Registry(RegistryHive::CurrentUser).openKey(QStringLiteral("\\SOFTWARE\\BW"), false));
  // A second sweep finds nothing, so the files were really removed and not just reported.
  EXPECT_TRUE(SweepStaleHiveFiles().isEmpty());
}

} // namespace
