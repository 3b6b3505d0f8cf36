/*
 * Tests the option store through its free functions and checks the results against the registry,
 * which is often opened directly so that a mistake shared by a read and a write would still show.
 * The fixture points the store at a temporary folder through QUILLORY_CONFIG_DIR before a test
 * body runs. Two pieces of state belong to the process and not to the fixture: the active profile,
 * which the destructor resets, and the list of pending problems, which TakeOptionStoreProblems
 * empties. Tests that compare that list therefore drain it first. What the user is told arrives
 * either in that list or as a message box caught in boxes.
 */
#include "foundation/option_store.h"

#include "platform/registry.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Registry;
using platform::RegistryError;

namespace {

// Starts and ends with a backslash, so a subkey is appended as it is. It equals optionStoreRoot()
// under the authoring profile.
const QString Root = QStringLiteral("\\SOFTWARE\\BW\\Oxel3.0pro\\");

// A fresh settings store for each test, and the authoring profile.
class OptionStoreTest : public ::testing::Test {
 protected:
  // The old value is taken in the initialiser list, before the body overwrites it. The variable
  // must be set before the test body opens any Registry, or that one would work on another folder.
  OptionStoreTest() : previous_(qgetenv("QUILLORY_CONFIG_DIR")) {
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(dir_.path()));
  }
  // This body runs before the members are destroyed, so the variable no longer names the temporary
  // folder when dir_ removes it. The profile is reset here because a test that stops early would
  // otherwise leave the reader's root to the next one.
  ~OptionStoreTest() override {
    setOptionStoreProfile(OptionStoreProfile::Authoring);
    qputenv("QUILLORY_CONFIG_DIR", previous_);
  }

  static bool keyExists(const QString& key) { return Registry().keyExists(key); }
  // The value as stored, read past the routines under test.
  static QString stored(const QString& key, const QString& name) {
    Registry r;
    // Opening with false does not create the key, so looking leaves no trace. A missing value
    // gives an empty string, and the marker keeps a missing key apart from that.
    return r.openKey(key, false) ? r.readString(name) : QStringLiteral("<no key>");
  }
  // The marker makes the list non-empty for a missing key, so an isEmpty() check also proves that
  // the key exists.
  static QStringList valueNames(const QString& key) {
    Registry r;
    return r.openKey(key, false) ? r.getValueNames() : QStringList{QStringLiteral("<no key>")};
  }
  // Makes the store unusable: a folder where its file should be.
  static void breakStore() { QDir().mkpath(platform::hiveFilePath(platform::RegistryHive::CurrentUser)); }

  // The fixture does not check this itself: a test that expects silence has to assert that boxes()
  // is empty.
  testing_support::MessageScript boxes;

 private:
  // Removed with its contents when the fixture is destroyed, so nothing stored here reaches
  // another test.
  QTemporaryDir dir_;
  QByteArray previous_;
};

} // namespace

TEST_F(OptionStoreTest, OptionsAreStringsUnderTheProgramRoot) {
  EXPECT_EQ(optionStoreRoot(), Root);
  EXPECT_EQ(ReadOption(QStringLiteral("tipOfTheDay")), QString());
  EXPECT_TRUE(keyExists(Root + QStringLiteral("options\\")));  // a read creates the key, not the value
  // An empty string and not the marker: the key is there. The next line then tells a missing value
  // from one stored empty.
  EXPECT_EQ(stored(Root + QStringLiteral("options"), QStringLiteral("tipOfTheDay")), QString());
  EXPECT_TRUE(valueNames(Root + QStringLiteral("options")).isEmpty());

  WriteOption(QStringLiteral("tipOfTheDay"), QStringLiteral("1"));
  EXPECT_EQ(ReadOption(QStringLiteral("TipOfTheDay")), QStringLiteral("1"));  // one setting, whatever the case
  WriteOption(QStringLiteral("TipOfTheDay"), QString());
  EXPECT_EQ(ReadOption(QStringLiteral("tipOfTheDay")), QString());  // an empty value reads as a missing one

  // Bytes are stored as decimal text, up to the largest, 255. The suboption goes to a key named by
  // its first argument, beside "options" and not below it.
  WriteOptionByte(QStringLiteral("FormLim"), 7);
  EXPECT_EQ(stored(Root + QStringLiteral("options"), QStringLiteral("FormLim")), QStringLiteral("7"));
  WriteSubOptionByte(QStringLiteral("Browser"), QStringLiteral("num"), 255);
  EXPECT_EQ(stored(Root + QStringLiteral("Browser"), QStringLiteral("Num")), QStringLiteral("255"));
}

TEST_F(OptionStoreTest, SubOptionsNestAndList) {
  WriteSubOption(QStringLiteral("ext\\.doc"), QStringLiteral("appPath"), QStringLiteral("/usr/bin/lowriter"));
  WriteSubOption(QStringLiteral("ext\\.PDF"), QStringLiteral("comp"), QStringLiteral("2"));
  // A trailing backslash on the subkey makes no difference: this one is written with it and read
  // without, while the ".doc" key is written without and read with it.
  WriteSubOption(QStringLiteral("ftpnet\\"), QStringLiteral("numSelectedConf"), QStringLiteral("1"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("ext\\.DOC\\"), QStringLiteral("APPPATH")),
            QStringLiteral("/usr/bin/lowriter"));
  EXPECT_EQ(ReadExtAppPath(QStringLiteral(".Doc")), QStringLiteral("/usr/bin/lowriter"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("ftpnet"), QStringLiteral("NumSelectedConf")), QStringLiteral("1"));
  // The names come back in the case they were written in, although lookups ignore case.
  EXPECT_EQ(ListSubOptionKeys(QStringLiteral("ext")), (QStringList{QStringLiteral(".doc"), QStringLiteral(".PDF")}));
  // Listing creates a missing key just as a read does, with both of its levels.
  EXPECT_TRUE(ListSubOptionKeys(QStringLiteral("nothing\\here")).isEmpty());
  EXPECT_TRUE(keyExists(Root + QStringLiteral("nothing\\here")));
}

TEST_F(OptionStoreTest, DeleteSubOptionsRemovesTheWholeSubtree) {
  WriteSubOption(QStringLiteral("forms\\TFmain"), QStringLiteral("Left"), QStringLiteral("10"));
  WriteSubOption(QStringLiteral("forms\\TFopt"), QStringLiteral("Left"), QStringLiteral("20"));
  // A sibling whose name begins with "forms": it would be lost if the deletion matched by prefix
  // instead of by whole key name.
  WriteSubOption(QStringLiteral("formsOld"), QStringLiteral("keep"), QStringLiteral("1"));
  WriteOption(QStringLiteral("keep"), QStringLiteral("1"));

  DeleteSubOptions(QStringLiteral("forms\\"));
  EXPECT_FALSE(keyExists(Root + QStringLiteral("forms")));
  EXPECT_EQ(ReadSubOption(QStringLiteral("formsOld"), QStringLiteral("keep")), QStringLiteral("1"));

  WriteSubOption(QStringLiteral("forms\\TFmain"), QStringLiteral("Left"), QStringLiteral("10"));
  // The same deletion without the trailing backslash and in another case.
  DeleteSubOptions(QStringLiteral("FORMS"));
  EXPECT_FALSE(keyExists(Root + QStringLiteral("forms")));

  // An empty subkey would name the root itself: nothing is deleted.
  DeleteSubOptions(QString());
  // A lone backslash counts as the empty subkey too. If either call had removed the root, "keep"
  // would read as empty below.
  DeleteSubOptions(QStringLiteral("\\"));
  EXPECT_EQ(ReadOption(QStringLiteral("keep")), QStringLiteral("1"));
}

// The second argument is the default, returned when the extension has no key. Once the key is
// found the default plays no part, and "comp" decides alone.
TEST_F(OptionStoreTest, ExtensionOpenMode) {
  EXPECT_EQ(ReadExtOpenMode(QStringLiteral(".AVI"), 2), 2);  // no "ext" at all yet
  EXPECT_TRUE(keyExists(Root + QStringLiteral("ext")));

  // The whole text must be a decimal number, blanks around it allowed, and its low eight bits are
  // the mode: 259 is 256 + 3 and gives 3, -1 gives 255. Anything else gives 0. 99999999999 is out
  // of range and not cut down, since its low eight bits would give 255.
  const struct { const char* comp; int mode; } cases[] = {
      {"3", 3},    {"", 0},    {"0", 0},    {"259", 3},    {"-1", 255},
      {"abc", 0},  {"4x", 0},  {" 5 ", 5},  {"0x10", 0},   {"99999999999", 0},
  };
  for (const auto& c : cases) {
    WriteSubOption(QStringLiteral("ext\\.avi"), QStringLiteral("comp"), QString::fromLatin1(c.comp));
    EXPECT_EQ(ReadExtOpenMode(QStringLiteral(".AVI"), 2), c.mode) << '"' << c.comp << '"';
  }

  // A key without "comp" still counts as found.
  WriteSubOption(QStringLiteral("ext\\.mov"), QStringLiteral("appPath"), QStringLiteral("/usr/bin/mpv"));
  // The missing value reads as empty text, which gives 0 like the "" row above, and not the
  // default 2.
  EXPECT_EQ(ReadExtOpenMode(QStringLiteral(".mov"), 2), 0);
  // Only keys directly below "ext" name extensions.
  WriteSubOption(QStringLiteral("ext\\.a\\.b"), QStringLiteral("comp"), QStringLiteral("1"));
  EXPECT_EQ(ReadExtOpenMode(QStringLiteral(".a\\.b"), 2), 2);
  // An empty extension takes the default as well; it does not match the "ext" key itself.
  EXPECT_EQ(ReadExtOpenMode(QString(), 2), 2);
}

TEST_F(OptionStoreTest, RegStringsOnAnyKey) {
  // These two functions take a full key path and are not bound to the program's root, unlike the
  // option functions.
  WriteRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("cddrive"), QStringLiteral("/media/cdrom"));
  EXPECT_EQ(ReadRegString(QStringLiteral("\\software\\bw\\oxelrd"), QStringLiteral("CDDRIVE")),
            QStringLiteral("/media/cdrom"));
  EXPECT_EQ(ReadRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("other")), QString());
  // A missing key is created and reads as empty, the same as a missing value. "notfound" is the
  // answer when the store is unusable, as a later test shows.
  EXPECT_EQ(ReadRegString(QString::fromLatin1(PrinterProfilesKey), QStringLiteral("x")), QString());
  EXPECT_TRUE(keyExists(QString::fromLatin1(PrinterProfilesKey)));
}

// A value of another type (a settings file edited by hand or by another
// program) reads as missing, so that every caller takes its default, and is
// told once; a link that names it (AccessRegPath) still raises.
TEST_F(OptionStoreTest, AValueOfAnotherTypeReadsAsMissingAndIsToldOnce) {
  // Problems left by earlier tests in the same process would otherwise appear in the comparison
  // below.
  TakeOptionStoreProblems();
  // Written through Registry because WriteOption stores text and could not produce these types.
  Registry r;
  ASSERT_TRUE(r.openKey(Root + QStringLiteral("options"), true));
  r.writeInteger(QStringLiteral("number"), 3);
  ASSERT_TRUE(r.openKey(Root + QStringLiteral("orto"), true));
  r.writeBinaryData(QStringLiteral("lang"), QByteArray("\x10\x04", 2));
  // Four reads touch two settings, so two problems are expected: case does not make "NUMBER" a
  // second one, nor does reaching "lang" through another function.
  EXPECT_EQ(ReadOption(QStringLiteral("number")), QString());
  EXPECT_EQ(ReadOption(QStringLiteral("NUMBER")), QString());
  EXPECT_EQ(ReadSubOption(QStringLiteral("orto"), QStringLiteral("lang")), QString());
  EXPECT_EQ(ReadRegString(Root + QStringLiteral("orto"), QStringLiteral("lang")), QString());
  const QString file = platform::hiveFilePath(platform::RegistryHive::CurrentUser);
  EXPECT_EQ(TakeOptionStoreProblems(),
            (QStringList{QStringLiteral("L'impostazione \"SOFTWARE\\BW\\Oxel3.0pro\\options\\number\" in ") + file +
                             QStringLiteral(" non è un testo: è stata ignorata e vale il suo valore predefinito."),
                         QStringLiteral("L'impostazione \"SOFTWARE\\BW\\Oxel3.0pro\\orto\\lang\" in ") + file +
                             QStringLiteral(" non è un testo: è stata ignorata e vale il suo valore predefinito.")}));
  // Emptying the list does not forget what was told: the value is still of the wrong type, yet the
  // next read adds nothing.
  EXPECT_EQ(ReadOption(QStringLiteral("number")), QString());
  EXPECT_TRUE(TakeOptionStoreProblems().isEmpty());
  EXPECT_THROW(AccessRegPath(Root + QStringLiteral("options\\number"), QString(), true), RegistryError);
  WriteOption(QStringLiteral("number"), QStringLiteral("4"));  // a write replaces it
  EXPECT_EQ(ReadOption(QStringLiteral("number")), QStringLiteral("4"));
  EXPECT_TRUE(boxes.boxes().empty());
}

// A settings file damaged on the disk or by hand: what can be read is used,
// the author is told once, and the file as it was is kept when it is first
// written again.
TEST_F(OptionStoreTest, ADamagedSettingsFileIsToldOnceAndKept) {
  TakeOptionStoreProblems();
  const QString file = platform::hiveFilePath(platform::RegistryHive::CurrentUser);
  const QString copy = platform::damagedHiveCopyPath(platform::RegistryHive::CurrentUser);
  {
    // The block closes the file, so its content is on the disk before the store first reads it.
    QFile hive(file);
    ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
    // The bad line stands between two good ones: reading "b" shows that the rest of the file is
    // still used after it.
    hive.write("[SOFTWARE\\BW\\Oxel3.0pro\\options]\n\"a\"=\"1\"\n\x01\x02 rubbish\n\"b\"=\"2\"\n");
  }
  EXPECT_EQ(ReadOption(QStringLiteral("a")), QStringLiteral("1"));
  EXPECT_EQ(ReadOption(QStringLiteral("b")), QStringLiteral("2"));
  EXPECT_EQ(TakeOptionStoreProblems(),
            QStringList{QStringLiteral("Il file delle impostazioni ") + file +
                        QStringLiteral(" contiene righe illeggibili, che sono state ignorate; prima di riscriverlo se "
                                       "ne tiene una copia in ") +
                        copy + QLatin1Char('.')});
  // The first write rewrites the damaged file, so the copy has to exist after it. "a" is read
  // again to show that the readable values survive the rewriting.
  WriteOption(QStringLiteral("c"), QStringLiteral("3"));
  EXPECT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(ReadOption(QStringLiteral("a")), QStringLiteral("1"));
  EXPECT_TRUE(TakeOptionStoreProblems().isEmpty());
  EXPECT_TRUE(boxes.boxes().empty());
}

// The check at start finds a settings file that cannot be written before a
// setting is lost, and leaves a file that can be written as it was.
TEST_F(OptionStoreTest, TheCheckAtStartFindsAFileThatCannotBeWritten) {
  TakeOptionStoreProblems();
  // Called once with no settings file yet and once with one present; neither may report a problem.
  CheckOptionStoreWritable();
  WriteOption(QStringLiteral("a"), QStringLiteral("1"));
  CheckOptionStoreWritable();
  EXPECT_TRUE(TakeOptionStoreProblems().isEmpty());
  const QDir folder(QFileInfo(platform::hiveFilePath(platform::RegistryHive::CurrentUser)).path());
  // Hidden files are included so that a leftover of the check would show up. QDir sorts by name,
  // which fixes the order expected here.
  EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("registry_current_user.ini"), QStringLiteral("registry_current_user.ini.lock")}));
  EXPECT_EQ(valueNames(Root + QStringLiteral("options")), QStringList{QStringLiteral("a")});

  // A lock that cannot be taken.
  const QString lock = platform::hiveFilePath(platform::RegistryHive::CurrentUser) + QStringLiteral(".lock");
  // A folder in place of the lock file cannot be opened as a file, so the lock fails while the
  // settings file stays intact. That is why "a" can still be read at the end.
  ASSERT_TRUE(QFile::remove(lock));
  ASSERT_TRUE(QDir().mkpath(lock));
  CheckOptionStoreWritable();
  EXPECT_EQ(TakeOptionStoreProblems(),
            QStringList{QStringLiteral("Le impostazioni non possono essere salvate in ") +
                        platform::hiveFilePath(platform::RegistryHive::CurrentUser) +
                        QStringLiteral(": quelle cambiate non vengono memorizzate.")});
  EXPECT_EQ(ReadOption(QStringLiteral("a")), QStringLiteral("1"));
}

TEST_F(OptionStoreTest, AnUnusableStoreLosesWritesQuietly) {
  TakeOptionStoreProblems();
  // Must come before the first write: once a settings file exists, a folder of that name cannot be
  // made.
  breakStore();
  WriteOption(QStringLiteral("a"), QStringLiteral("1"));
  WriteRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("cddrive"), QStringLiteral("x"));
  DeleteSubOptions(QStringLiteral("forms"));
  EXPECT_EQ(ReadOption(QStringLiteral("a")), QString());
  // Here the key cannot be opened at all, and ReadRegString says so with this word, whereas
  // ReadOption gives an empty string.
  EXPECT_EQ(ReadRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("cddrive")), QStringLiteral("notfound"));
  EXPECT_EQ(ReadExtOpenMode(QStringLiteral(".avi"), 2), 2);
  EXPECT_TRUE(boxes.boxes().empty());
  // The program tells it, once for the file.
  EXPECT_EQ(TakeOptionStoreProblems(),
            QStringList{QStringLiteral("Le impostazioni non possono essere salvate in ") +
                        platform::hiveFilePath(platform::RegistryHive::CurrentUser) +
                        QStringLiteral(": quelle cambiate non vengono memorizzate.")});
  WriteOption(QStringLiteral("b"), QStringLiteral("1"));
  EXPECT_TRUE(TakeOptionStoreProblems().isEmpty());

  // Only AccessRegPath tells the user.
  EXPECT_EQ(AccessRegPath(Root + QStringLiteral("options\\a"), QString(), true), QString());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  // The message splits the path at its last backslash: the key keeps that backslash, and the rest
  // is the value name.
  EXPECT_EQ(boxes.boxes()[0].text,
            QStringLiteral("Key not found in registry:\\SOFTWARE\\BW\\Oxel3.0pro\\options\\, (string \"a\")"));
}

TEST_F(OptionStoreTest, AccessRegPathReadsAndWritesTheProgramsOwnKeys) {
  // The last argument selects reading (true) or writing (false). A write returns an empty string
  // even when it succeeds, so the stored value is checked separately.
  EXPECT_EQ(AccessRegPath(Root + QStringLiteral("links\\target"), QStringLiteral("v1"), false), QString());
  EXPECT_EQ(stored(Root + QStringLiteral("links"), QStringLiteral("target")), QStringLiteral("v1"));
  EXPECT_EQ(AccessRegPath(QStringLiteral("\\software\\bw\\OXEL3.0PRO\\Links\\TARGET"), QString(), true),
            QStringLiteral("v1"));
  // A missing value in a key that exists reads as empty without a message, unlike a key that
  // cannot be reached.
  EXPECT_EQ(AccessRegPath(Root + QStringLiteral("links\\missing"), QString(), true), QString());
  // The key part is the root itself here, which still counts as the program's own.
  EXPECT_EQ(AccessRegPath(Root + QStringLiteral("atTheRoot"), QStringLiteral("r"), false), QString());
  EXPECT_EQ(stored(Root, QStringLiteral("atTheRoot")), QStringLiteral("r"));

  // Nothing after the last "\", or no "\" at all: nothing happens and nothing is said.
  EXPECT_EQ(AccessRegPath(Root + QStringLiteral("links\\"), QStringLiteral("x"), false), QString());
  EXPECT_EQ(AccessRegPath(QStringLiteral("plainname"), QStringLiteral("x"), false), QString());
  EXPECT_TRUE(boxes.boxes().empty());
  // Had the write with an empty name gone through, a second value would be listed.
  EXPECT_EQ(valueNames(Root + QStringLiteral("links")), QStringList{QStringLiteral("target")});
}

TEST_F(OptionStoreTest, AccessRegPathRefusesEveryOtherKey) {
  WriteRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("cddrive"), QStringLiteral("/media/cd"));
  const char* outside[] = {
      "\\SOFTWARE\\BW\\OxelRD\\cddrive",                 // a shared key of the store
      "\\SOFTWARE\\BW\\Oxel3.0rd\\options\\x",           // the other program's root
      "\\SOFTWARE\\BW\\Oxel3.0proX\\x",                  // a name that only starts like the root
      "\\SOFTWARE\\BW\\x",                               // above the root
      "\\SOFTWARE\\BW\\Oxel3.0pro\\..\\OxelRD\\cddrive",  // climbing out
      "\\SOFTWARE\\BW\\Oxel3.0pro\\.\\options\\x",
      "SOFTWARE\\x",
  };
  for (const char* path : outside) {
    // Cleared for each path so that exactly two boxes are expected: one for the refused write, one
    // for the refused read.
    boxes.clear();
    const QString p = QString::fromLatin1(path);
    EXPECT_EQ(AccessRegPath(p, QStringLiteral("evil"), false), QString()) << path;
    EXPECT_EQ(AccessRegPath(p, QString(), true), QString()) << path;
    ASSERT_EQ(boxes.boxes().size(), 2u) << path;
    // For "SOFTWARE\x" the cut is at 8, so the key part is "SOFTWARE\" and the name is "x".
    const qsizetype cut = p.lastIndexOf(QLatin1Char('\\'));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Key not found in registry:") + p.left(cut + 1) +
                                         QStringLiteral(", (string \"") + p.mid(cut + 1) + QStringLiteral("\")"));
    EXPECT_EQ(boxes.boxes()[0].caption, QString());
    EXPECT_EQ(boxes.boxes()[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(boxes.boxes()[0].icon, platform::MessageIcon::None);
  }
  // The refused writes have neither changed the shared value nor created the keys they named.
  EXPECT_EQ(ReadRegString(QString::fromLatin1(CdDriveKey), QStringLiteral("cddrive")), QStringLiteral("/media/cd"));
  EXPECT_FALSE(keyExists(QStringLiteral("\\SOFTWARE\\BW\\Oxel3.0rd")));
  EXPECT_FALSE(keyExists(QStringLiteral("\\SOFTWARE\\BW\\Oxel3.0proX")));
}

TEST_F(OptionStoreTest, TheReaderProfileUsesItsOwnRoot) {
  WriteOption(QStringLiteral("demoShown"), QStringLiteral("authoring"));
  // The switch takes effect at once for the calls that follow; each profile keeps its own value
  // under the same option name.
  setOptionStoreProfile(OptionStoreProfile::Reader);
  EXPECT_EQ(optionStoreRoot(), QStringLiteral("\\SOFTWARE\\BW\\Oxel3.0rd\\"));
  EXPECT_EQ(ReadOption(QStringLiteral("demoshown")), QString());
  WriteOption(QStringLiteral("demoShown"), QStringLiteral("reader"));
  EXPECT_EQ(stored(QStringLiteral("\\SOFTWARE\\BW\\Oxel3.0rd\\options"), QStringLiteral("demoShown")),
            QStringLiteral("reader"));
  // AccessRegPath follows the running program's root.
  EXPECT_EQ(AccessRegPath(QStringLiteral("\\SOFTWARE\\BW\\Oxel3.0rd\\options\\demoShown"), QString(), true),
            QStringLiteral("reader"));
  EXPECT_EQ(AccessRegPath(Root + QStringLiteral("options\\demoShown"), QString(), true), QString());
  // The single box belongs to the authoring path, which is now outside the root; the reader's path
  // was read without one.
  EXPECT_EQ(boxes.boxes().size(), 1u);

  // Switching back shows that the reader's write did not touch the authoring value.
  setOptionStoreProfile(OptionStoreProfile::Authoring);
  EXPECT_EQ(ReadOption(QStringLiteral("demoShown")), QStringLiteral("authoring"));
}
