// File-type registration against a temporary XDG tree: the files each
// operation writes and removes, what the desktop answers afterwards, the
// association record, and the helpers of comma lists, command lines and keys.

#include "foundation/file_type_registration.h"
#include "foundation/registry_keys.h"
#include "platform/file_types.h"
#include "platform/process.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

namespace {

// Google Test prints a std::string as readable text in a failure, which it does not do for a
// QString.
std::string text(const QString& s) { return s.toStdString(); }

// A file that cannot be opened reads as an empty text, so checking that a word is absent also
// holds when the file is not there.
QString readAll(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// A fresh home, data and config folder for each test, and a program to register.
class FileTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    // The old values must be saved before the lines below overwrite them, as TearDown puts back
    // what is stored here.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) saved.emplace_back(name, qgetenv(name));
    qputenv("HOME", QFile::encodeName(root.filePath("home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("home/.local/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath("home/.config")));
    QDir().mkpath(root.filePath("home"));
    QDir().mkpath(root.filePath("programs"));
    // The blank and the quotes in the name are there to test the quoting in desktop files.
    program = root.filePath("programs/Quillory \"3\".bin");
    QFile p(program);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write("#!/bin/sh\n");
    p.close();
    // The execute permission makes this file count as a program.
    p.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void TearDown() override {
    for (const auto& [name, value] : saved) qputenv(name, value);
  }

  // The document type as the program's self-install registers it.
  void describeDocumentType(TATShell& shell) {
    // The extension comes first because setting it loads the association the desktop already has.
    // Set last, it would replace the properties filled in below.
    shell.SetExtension("AEH");
    shell.KeyName = "Quillory";
    shell.TypeName = "Oxel AEH hypertext";
    shell.IconPath = program;
    shell.PathToApp = program;
    shell.ShowInNew = true;
  }

  // The files below home, except what the desktop's tools generate from them.
  std::set<std::string> files() {
    std::set<std::string> found;
    const QString home = root.filePath("home") + "/";
    // Hidden entries are needed because the folders of interest, .local and .config, begin with a
    // dot.
    QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next().mid(home.size());
      // The MIME tools build everything under mime/ from the files in mime/packages/, so only
      // those sources count as written by the registration. The cache of the applications folder
      // is generated as well.
      const bool generated = (file.startsWith(".local/share/mime/") && !file.startsWith(".local/share/mime/packages/")) ||
                             file == ".local/share/applications/mimeinfo.cache";
      if (!generated) found.insert(text(file));
    }
    return found;
  }

  QString data(const QString& file) { return root.filePath("home/.local/share/" + file); }

  QTemporaryDir root;
  std::vector<std::pair<const char*, QByteArray>> saved;
  QString program;
  // Collects the message boxes that the code under test raises, so a test can check their texts or
  // that none came up.
  testing_support::MessageScript script;
};

// These paths are relative to home, in the form files() returns. The names are made from the key
// and the extension in lower case, while the template takes the type's name as it is.
const char* const DesktopFile = ".local/share/applications/quillory-type-quillory.desktop";
const char* const ExtensionPackage = ".local/share/mime/packages/quillory-ext-aeh.xml";
const char* const TypePackage = ".local/share/mime/packages/quillory-type-quillory.xml";
const char* const Template = "Templates/Oxel AEH hypertext.aeh";
const char* const MimeApps = ".config/mimeapps.list";

} // namespace

TEST(CommaLists, PiecesEndWithACommaAndAnUnendedLastPieceIsEmpty) {
  const struct {
    const char* text;
    QStringList pieces;
  } rows[] = {
      {"a,b,", {"a", "b"}},
      {"a,b", {"a", ""}},
      {"print|/p,", {"print|/p"}},
      {",", {""}},
      {"", {}},
  };
  // The comma ends a piece rather than parting two. "a,b" therefore still counts two pieces, but
  // the text of the second is lost, so whoever builds such a list must close the last item too.
  for (const auto& row : rows) EXPECT_EQ(SplitCommaList(row.text), row.pieces) << row.text;
}

TEST(CommaLists, TheProgramPartEndsAtTheFirstExeThatTwoCharactersFollow) {
  const struct {
    const char* command;
    const char* program;
  } rows[] = {
      {"C:\\Programmi\\Oxel\\OXEL3.EXE %1", "C:\\Programmi\\Oxel\\OXEL3.EXE"},
      {"c:\\prog\\viewer.exe /p %1", "c:\\prog\\viewer.exe"},
      {"c:\\prog\\viewer.exe", "c:\\prog\\viewer.exe"},     // nothing follows
      {"c:\\prog\\viewer.exe ", "c:\\prog\\viewer.exe "},   // one character follows
      {"c:\\a.exe\\b.exe %1", "c:\\a.exe"},                 // the first one
      {"/usr/bin/quillory %f", "/usr/bin/quillory %f"},     // no ".exe" at all
  };
  // The search ignores case and takes the first ".exe" with at least two characters after it,
  // normally a blank and an argument. Where there is none, the whole command comes back unchanged,
  // down to a blank at its end.
  for (const auto& row : rows) EXPECT_EQ(text(ProgramPart(row.command)), row.program) << row.command;
}

TEST(RegistryKeys, DefaultsListsAndTreesOfKeys) {
  using platform::RegistryHive;
  platform::Registry registry(RegistryHive::CurrentUser);
  // Opening with true makes the missing keys on the way as well. So "a" exists only as the parent
  // of "deep" and has no default value, which a check below uses.
  ASSERT_TRUE(registry.openKey("\\Software\\Test\\Types\\a\\deep", true));
  // The empty name stands for the default value of a key.
  registry.writeString("", "bottom");
  ASSERT_TRUE(registry.openKey("\\Software\\Test\\Types\\b", true));
  registry.writeString("", QString(1200, 'x'));
  registry.writeInteger("n", 3);
  ASSERT_TRUE(registry.openKey("\\Software\\Test\\Types\\c", true));
  registry.writeInteger("", 7);  // a default value that is no text

  EXPECT_EQ(text(ReadKeyDefault(RegistryHive::CurrentUser, "Software\\Test\\Types\\a\\deep", "-")), "bottom");
  // A default value is read up to 1000 characters, so 1200 are cut without any error.
  EXPECT_EQ(ReadKeyDefault(RegistryHive::CurrentUser, "Software\\Test\\Types\\b", "-").size(), 1000);
  EXPECT_EQ(text(ReadKeyDefault(RegistryHive::CurrentUser, "Software\\Test\\Types\\c", "-")), "-");
  EXPECT_EQ(text(ReadKeyDefault(RegistryHive::CurrentUser, "Software\\Test\\Types\\a", "-")), "-");  // no default
  EXPECT_EQ(text(ReadKeyDefault(RegistryHive::CurrentUser, "Software\\Test\\None", "-")), "-");
  EXPECT_EQ(text(ReadKeyDefault(RegistryHive::LocalMachine, "Software\\Test\\Types\\b", "-")), "-");  // other hive

  // The list starts with one name to show that ListSubKeys adds to it instead of clearing it
  // first.
  QStringList names{"kept"};
  EXPECT_TRUE(ListSubKeys(RegistryHive::CurrentUser, &names, "Software\\Test\\Types"));
  EXPECT_EQ(names, (QStringList{"kept", "a", "b", "c"}));
  // False means that no names were added: "b" holds values but no keys. A null list gives false as
  // well.
  EXPECT_FALSE(ListSubKeys(RegistryHive::CurrentUser, &names, "Software\\Test\\Types\\b"));
  EXPECT_FALSE(ListSubKeys(RegistryHive::CurrentUser, nullptr, "Software\\Test\\Types"));

  EXPECT_TRUE(RegKeyExists(RegistryHive::CurrentUser, "Software\\Test\\Types\\a\\deep"));
  EXPECT_TRUE(DeleteRegKeyTree(RegistryHive::CurrentUser, "Software\\Test\\Types"));
  EXPECT_FALSE(RegKeyExists(RegistryHive::CurrentUser, "Software\\Test\\Types"));
  EXPECT_FALSE(RegKeyExists(RegistryHive::CurrentUser, "Software\\Test\\Types\\a\\deep"));
  EXPECT_TRUE(RegKeyExists(RegistryHive::CurrentUser, "Software\\Test"));
  // Removing a tree that is gone counts as success, since the wanted state is reached.
  // DeleteRegKey below reports the same case as a failure.
  EXPECT_TRUE(DeleteRegKeyTree(RegistryHive::CurrentUser, "Software\\Test\\Types"));  // gone already
  EXPECT_FALSE(DeleteRegKey(RegistryHive::CurrentUser, "Software\\Test\\Types"));
}

TEST_F(FileTypes, RegisteringWritesTheDesktopsFilesAndUnregisteringRemovesThem) {
  // The state before is kept so that the checks name exactly what registering adds and
  // unregistering leaves.
  const std::set<std::string> before = files();
  TATShell shell;
  describeDocumentType(shell);
  EXPECT_EQ(text(shell.Extension()), ".aeh");
  ASSERT_TRUE(shell.CanRegister());
  ASSERT_TRUE(shell.Register());

  std::set<std::string> expected = before;
  expected.insert({DesktopFile, ExtensionPackage, TypePackage, Template, MimeApps});
  EXPECT_EQ(files(), expected);
  EXPECT_EQ(QFileInfo(root.filePath(QString("home/") + Template)).size(), 0);

  // The program stands quoted, as one argument, whatever its name holds.
  const QString desktop = readAll(data("applications/quillory-type-quillory.desktop"));
  // Two escapings meet here. Inside the quoted argument each quote of the name gets a backslash,
  // and the desktop file's string rules then double that backslash, so the file holds two of them
  // before each quote. The %f stays outside the quotes so that the desktop still replaces it.
  EXPECT_TRUE(desktop.contains("\nExec=\"" + root.filePath("programs/Quillory \\\\\"3\\\\\".bin") + "\" %f\n"))
      << text(desktop);
  EXPECT_TRUE(desktop.contains("\nMimeType=application/x-quillory-quillory;\n"));
  EXPECT_TRUE(desktop.contains("\nName=Oxel AEH hypertext\n"));
  QByteArray complaints;
  // The validator's output is kept only to be shown when its exit code is not 0.
  EXPECT_EQ(platform::runProgram("desktop-file-validate", {data("applications/quillory-type-quillory.desktop")}, 30000,
                                 &complaints),
            0)
      << complaints.toStdString();

  // The desktop knows the type by the glob, and opens it with the program.
  // (tools/setup installs the desktop's tools that the tests ask.)
  EXPECT_TRUE(readAll(data("mime/globs2")).contains("application/x-quillory-quillory:*.aeh"));
  QByteArray answer;
  ASSERT_EQ(platform::runProgram("xdg-mime", {"query", "default", "application/x-quillory-quillory"}, 30000, &answer), 0);
  EXPECT_EQ(answer.trimmed().toStdString(), "quillory-type-quillory.desktop");

  // A new object has nothing in memory, so whatever it holds after SetExtension was read back from
  // the desktop's files.
  TATShell back;
  back.SetExtension("AEH");
  EXPECT_EQ(text(back.KeyName), "Quillory");
  EXPECT_EQ(text(back.TypeName), "Oxel AEH hypertext");
  EXPECT_EQ(back.IconPath, program);
  EXPECT_EQ(back.PathToApp, program);
  EXPECT_TRUE(back.ShowInNew);
  EXPECT_FALSE(back.QuickView);
  EXPECT_EQ(text(back.ShellCommands), "");
  QString app;
  back.GetRegisteredApp(app);
  // The bare path comes back: quoting, escaping and %f are undone, so it can be used as a file
  // name directly.
  EXPECT_EQ(app, program);

  back.Unregister(true, true);
  std::set<std::string> left = before;
  left.insert(MimeApps);  // the list of default programs stays, without the type
  EXPECT_EQ(files(), left);
  EXPECT_FALSE(readAll(root.filePath(QString("home/") + MimeApps)).contains("quillory"));
  EXPECT_FALSE(readAll(data("mime/globs2")).contains("aeh"));
  EXPECT_FALSE(back.LoadFromRegistry());
  // A load that finds nothing empties the properties, so no values of the removed type linger in
  // the object.
  EXPECT_TRUE(back.KeyName.isEmpty() && back.TypeName.isEmpty() && back.PathToApp.isEmpty() && !back.ShowInNew);
  back.GetRegisteredApp(app);
  EXPECT_TRUE(app.isEmpty());
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(FileTypes, AUsersTemplateOfTheSameNameIsOfferedAndNeverRemoved) {
  // An empty file of the template's name, as the user may keep one.
  const QString user = root.filePath(QString("home/") + Template);
  QDir().mkpath(QFileInfo(user).path());
  QFile file(user);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

  // In the first round nothing has been registered yet, in the second the first one's files are
  // there. The user's template must survive both.
  for (int round = 0; round < 2; ++round) {  // registered again, as a second install does
    TATShell shell;
    describeDocumentType(shell);
    shell.Unregister(true, false);
    // Described anew, so that Register does not depend on what Unregister left in the properties.
    describeDocumentType(shell);
    ASSERT_TRUE(shell.Register());
    TATShell back;
    back.SetExtension("aeh");
    EXPECT_TRUE(back.ShowInNew);
  }
  TATShell shell;
  shell.SetExtension("aeh");
  shell.Unregister(true, true);
  ASSERT_TRUE(QFileInfo(user).isFile());
  // The mask covers the owner, user, group and other permissions that Qt reports. The user owns
  // the file, so the same two rights appear in both the owner and the user set, and no further
  // ones may have been added.
  EXPECT_EQ(QFileInfo(user).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  EXPECT_FALSE(shell.LoadFromRegistry());
}

TEST_F(FileTypes, VerbsBecomeDesktopActionsAndReadBackWithoutProgramAndFile) {
  const struct {
    TParamPos position;
    const char* printExec;
    const char* readBack;
  } rows[] = {
      // Before " %1" the blank that preceded "%1" stays at the end of the parameters.
      {TParamPos::ppBefore, " /p %f\n", "print|/p ,edit|-e \"two words\" ,"},
      {TParamPos::ppAfter, " %f /p\n", "print|/p,edit|-e \"two words\","},
  };
  for (const auto& row : rows) {
    TATShell shell;
    describeDocumentType(shell);
    shell.ShowInNew = false;
    shell.QuickView = true;
    shell.ParamPos = row.position;
    // Each item is a verb, a bar and its parameters. The last one has parameters but no verb.
    shell.ShellCommands = "print|/p,edit|-e \"two words\",|orphan,";
    ASSERT_TRUE(shell.Register());

    const QString desktop = readAll(data("applications/quillory-type-quillory.desktop"));
    EXPECT_TRUE(desktop.contains("\nActions=print;edit;\n")) << text(desktop);
    EXPECT_TRUE(desktop.contains("[Desktop Action print]\nName=print\nExec=\"")) << text(desktop);
    // The quoted program ends in .bin and a quote, so what follows is exactly the order of
    // parameters and file that ParamPos chose.
    EXPECT_TRUE(desktop.contains(".bin\"" + QString(row.printExec))) << text(desktop);
    EXPECT_TRUE(desktop.contains("\"two words\"")) << text(desktop);
    EXPECT_FALSE(desktop.contains("orphan"));  // an item without a verb names no command

    TATShell back;
    back.SetExtension(".aeh");
    EXPECT_EQ(text(back.ShellCommands), row.readBack);
    EXPECT_TRUE(back.QuickView);
    EXPECT_FALSE(back.ShowInNew);
    EXPECT_FALSE(QFile::exists(root.filePath(QString("home/") + Template)));
    // Removes this row's files and association, so that the second row starts from nothing.
    back.Unregister(true, false);
  }
}

TEST_F(FileTypes, UnlinkingKeepsTheTypeAndEmptiesOnlyTheExtensionsLink) {
  TATShell shell;
  describeDocumentType(shell);
  ASSERT_TRUE(shell.Register());
  // False as the first argument only unlinks: the type's own files stay, while the extension's
  // glob goes, so the desktop no longer finds the type by the name of a file.
  shell.Unregister(false, true);

  EXPECT_TRUE(QFile::exists(data("applications/quillory-type-quillory.desktop")));
  EXPECT_TRUE(QFile::exists(root.filePath(QString("home/") + Template)));  // the "new" entry stays with the extension
  EXPECT_FALSE(readAll(data("mime/globs2")).contains("aeh"));
  TATShell back;
  back.SetExtension("aeh");
  EXPECT_TRUE(back.LoadFromRegistry());  // the extension is still known, linked to nothing
  EXPECT_TRUE(back.KeyName.isEmpty());
  EXPECT_TRUE(back.PathToApp.isEmpty());
  // Filled beforehand, to show that GetRegisteredApp empties the text when no program is linked.
  QString app = "x";
  back.GetRegisteredApp(app);
  EXPECT_TRUE(app.isEmpty());
}

TEST_F(FileTypes, NothingIsRegisteredWhileAPropertyOrTheProgramIsMissing) {
  const std::set<std::string> before = files();
  // Each round starts from a complete description and spoils one property, so every requirement is
  // tested by itself.
  for (int missing = 0; missing < 6; ++missing) {
    TATShell shell;
    describeDocumentType(shell);
    switch (missing) {
      case 0: shell.KeyName.clear(); break;
      case 1: shell.SetExtension("."); break;
      case 2: shell.IconPath.clear(); break;
      case 3: shell.TypeName.clear(); break;
      case 4: shell.PathToApp = root.filePath("programs/none"); break;
      case 5: shell.PathToApp = root.filePath("programs"); break;  // a folder is no program
    }
    EXPECT_FALSE(shell.CanRegister()) << missing;
    // Register makes the same check on its own, so a caller who skips CanRegister still writes
    // nothing. The refusal is silent, as the empty list of boxes shows.
    EXPECT_FALSE(shell.Register()) << missing;
  }
  EXPECT_EQ(files(), before);
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(FileTypes, TheRecordHoldsThePropertiesAtFixedOffsetsAndLoadingReadsTheAssociation) {
  TATShell shell;
  describeDocumentType(shell);
  shell.ShellCommands = "print|/p,";
  shell.ParamPos = TParamPos::ppAfter;
  shell.QuickView = true;
  // One length byte leads each text and can count 255 at most, so the remaining 45 characters are
  // dropped.
  shell.TypeName = QString(300, QChar(0xE8));  // "è", cut to 255 bytes of code page 1252
  const QString file = root.filePath("assoc.rec");
  ASSERT_TRUE(shell.SaveToFile(file));

  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray record = in.readAll();
  // Each text takes a slot of 256 bytes, its length byte included, and each flag a single byte.
  // The flag at 1024 therefore shifts what follows: the next slot starts at 1025 and ends where
  // the commands begin, at 1281.
  ASSERT_EQ(record.size(), ShellAssociationRecordSize);
  EXPECT_EQ(record.mid(0, 9), QByteArray("\x08Quillory"));
  EXPECT_EQ(record.mid(256, 5), QByteArray("\x04.aeh"));
  EXPECT_EQ(static_cast<unsigned char>(record[768]), 255);
  // Code page 1252 stores the letter in one byte, where UTF-8 would take two.
  EXPECT_EQ(static_cast<unsigned char>(record[769]), 0xE8);
  EXPECT_EQ(record[1024], 1);  // ShowInNew
  EXPECT_EQ(record.mid(1281, 10), QByteArray("\x09print|/p,"));
  EXPECT_EQ(record[1537], 1);  // ppAfter
  EXPECT_EQ(record[1538], 1);  // QuickView

  // Reading takes the extension from the record and the rest from the desktop:
  // nothing is registered yet.
  TATShell loaded;
  EXPECT_FALSE(loaded.LoadFromFile(file));
  EXPECT_EQ(text(loaded.Extension()), ".aeh");
  EXPECT_TRUE(loaded.KeyName.isEmpty());

  // The record on disk keeps the long name, so reading the short one below proves that the name
  // came from the desktop and not from the record.
  shell.TypeName = "Oxel AEH hypertext";
  ASSERT_TRUE(shell.Register());
  EXPECT_TRUE(loaded.LoadFromFile(file));
  EXPECT_EQ(text(loaded.TypeName), "Oxel AEH hypertext");
  EXPECT_EQ(text(loaded.ShellCommands), "print|/p,");

  // A file that cannot be opened, or holds less than one record.
  const QString shortFile = root.filePath("short.rec");
  QFile cut(shortFile);
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // The extension at 256 is still within these 1000 bytes, but the record is incomplete and must
  // be refused as a whole.
  cut.write(record.left(1000));
  cut.close();
  script.clear();
  EXPECT_FALSE(loaded.LoadFromFile(shortFile));
  EXPECT_FALSE(loaded.LoadFromFile(root.filePath("none.rec")));
  EXPECT_FALSE(loaded.SaveToFile(root.filePath("no/such/folder/x.rec")));
  // One box for each failure, two of loading and one of saving. It is asserted because the lines
  // below read the boxes by index.
  ASSERT_EQ(script.boxes().size(), 3u);
  EXPECT_EQ(script.boxes()[0].text, "Could not open " + shortFile);
  EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(script.boxes()[1].text, "Could not open " + root.filePath("none.rec"));
}

TEST_F(FileTypes, ACopyUnderAKeyBringsTheLinkBackAfterAnotherTypeTookTheExtension) {
  TATShell shell;
  describeDocumentType(shell);
  shell.ShellCommands = "print|/p,";
  ASSERT_TRUE(shell.Register());
  EXPECT_TRUE(shell.CopyToKey("Backup"));
  // Copying must leave the object's own properties alone, as the name of the copy is only a place
  // to store them.
  EXPECT_EQ(text(shell.Extension()), ".aeh");
  EXPECT_EQ(text(shell.KeyName), "Quillory");
  EXPECT_FALSE(readAll(data("mime/globs2")).contains("backup"));  // the copy is nothing the desktop reads

  // Another program takes ".aeh" over.
  TATShell other;
  describeDocumentType(other);
  other.KeyName = "Altro";
  other.TypeName = "Altro tipo";
  // Registering a second type moves the extension's link to it. The copy under "Backup" is not
  // touched by this.
  ASSERT_TRUE(other.Register());
  QString app;
  other.GetRegisteredApp(app);
  EXPECT_EQ(app, program);
  EXPECT_TRUE(readAll(data("mime/globs2")).contains("application/x-quillory-altro:*.aeh"));

  EXPECT_FALSE(shell.RestoreFromKey("Other"));  // no such copy
  // Even a failed restore reloads the object, so it now describes the type that took the extension
  // and no longer its own.
  EXPECT_EQ(text(shell.KeyName), "Altro");      // the plain association is loaded again
  // A final backslash in the name of the copy is accepted.
  ASSERT_TRUE(shell.RestoreFromKey("Backup\\"));
  EXPECT_EQ(text(shell.Extension()), ".aeh");
  EXPECT_EQ(text(shell.KeyName), "Quillory");
  EXPECT_EQ(text(shell.TypeName), "Oxel AEH hypertext");
  // The blank before the comma shows that the default ParamPos puts the parameters before the
  // file: "/p %f" without "%f" leaves "/p ".
  EXPECT_EQ(text(shell.ShellCommands), "print|/p ,");
  // Restoring also writes the desktop's files again, so the extension really opens the old type
  // and not just the object's properties change.
  EXPECT_TRUE(readAll(data("mime/globs2")).contains("application/x-quillory-quillory:*.aeh"));

  // Whatever is written needs its program.
  QFile::remove(program);
  EXPECT_FALSE(shell.CanRegister());
  shell.CopyToKey("Backup");
  // Exactly one box also proves that CanRegister and the failed restore before it raised none.
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Error: Program not found: " + program);
}

TEST_F(FileTypes, AnotherProgramsTypeIsReadFromTheDesktopAndNeverRemoved) {
  // The desktop's own database knows "*.txt"; a viewer is its default program
  // (the desktop takes a default only when its program exists).
  const QString view = root.filePath("programs/view");
  // QFile::copy carries the permissions over, so the copy can be executed like the original. Its
  // plain name needs no quoting in the Exec lines below.
  ASSERT_TRUE(QFile::copy(program, view));
  const QString viewer = data("applications/test-viewer.desktop");
  QDir().mkpath(QFileInfo(viewer).path());
  QFile v(viewer);
  ASSERT_TRUE(v.open(QIODevice::WriteOnly));
  v.write(("[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + view + " --new %U\nMimeType=text/plain;\n" +
           "Actions=print;\n\n[Desktop Action print]\nName=print\nExec=" + view + " --print %f\n")
              .toUtf8());
  v.close();
  QDir().mkpath(root.filePath("home/.config"));
  QFile list(root.filePath(QString("home/") + MimeApps));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("[Default Applications]\ntext/plain=test-viewer.desktop\n");
  list.close();

  TATShell shell;
  shell.SetExtension("TXT");
  // No type of this program's own is linked to ".txt", so the desktop's MIME type serves as the
  // key.
  ASSERT_EQ(text(shell.KeyName), "text/plain");
  EXPECT_FALSE(shell.TypeName.isEmpty());
  EXPECT_EQ(shell.PathToApp, view);
  // The program and %f are taken out of the action's command. The file stood last, so the blank
  // before it stays with the parameters.
  EXPECT_EQ(text(shell.ShellCommands), "print|--print ,");
  QString app;
  shell.GetRegisteredApp(app);
  EXPECT_EQ(app, view);

  const std::set<std::string> before = files();
  // Both arguments ask for full removal, yet the files and the default program belong to another
  // application and must stay as they were.
  shell.Unregister(true, true);
  EXPECT_EQ(files(), before);
  EXPECT_TRUE(readAll(root.filePath(QString("home/") + MimeApps)).contains("text/plain=test-viewer.desktop"));
  // The association can still be loaded, so the refusal to remove it left it working.
  EXPECT_TRUE(shell.LoadFromRegistry());
}
