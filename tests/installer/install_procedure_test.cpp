// The install procedure end to end on small installation images made here:
// files expanded below the install folder, reference counts shared between
// publications, desktop registrations and the uninstall lists, and lists that
// try to reach outside their folders.

#include "installer/install_procedure.h"
#include "installer/lz_expand.h"

#include "foundation/file_type_registration.h"
#include "foundation/install_list.h"
#include "foundation/option_store.h"
#include "platform/desktop_integration.h"
#include "platform/file_types.h"
#include "platform/registry.h"
#include "file_size_limit.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

using testing_support::LaunchRecorder;
using testing_support::MessageScript;

// Answers that the tests queue with messages.answer before the call that asks. They are used up in
// the order queued, so a test lists them in the order in which the procedure puts its questions.
constexpr int Yes = 6;
constexpr int No = 7;

// "ABCABCABCABC!" compressed: the header, then literals and one reference.
QByteArray compressedFixture() {
  // The length 21 has to be given because the data holds zero bytes: a constructor that looks for
  // the end of the string would stop after 11 bytes. The literal is split after \x33 and \x17
  // because a hex escape takes in every hex digit that follows, and the "A" next to each of them
  // is one. When bytes are added or removed, count the length again.
  return QByteArray("SZDD\x88\xF0\x27\x33" "At\x0D\x00\x00\x00" "\x17" "ABC" "\xF0\xF6" "!", 21);
}

// Makes the parent folders first, so that a test can write straight to a path such as img/a.gif.
// An existing file is replaced, which the tests use to rewrite install.lst. A failing ASSERT here
// leaves this helper and marks the test as failed, but the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// The marker tells a file that cannot be opened from an empty one. Two missing files would compare
// equal, so where two reads are compared, one side should be a file that the test has put there
// itself.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An image with the reader and a welcome text in component 0 and a small
// hypertext in component 1 (one picture compressed, in a sub-folder). Its
// component 0 lists what the CD builder lists: the uninstaller and the Flash
// player installer too, which no image carries.
struct Image {
  // Owns the whole tree and removes it with the Image. The installation image lies one level down,
  // in "cd", so that a test can put files beside it that are on the same disk but outside the
  // image, as the test of links does with private/key.
  QTemporaryDir dir;
  QString root() const { return dir.path() + QStringLiteral("/cd"); }
  // Ends with a slash: the tests append file names to it directly, and it is also what they hand
  // to the procedure as its source folder.
  QString f() const { return root() + QStringLiteral("/f/"); }

  // Writes the list and the files it names. The four-argument arg() replaces all the places in one
  // pass, so a percent sign in an argument is not taken for a place of its own. In component 1 the
  // s paths point to a c:\site that the image does not have: the files lie in the image where the
  // wd paths put them below <APPDIR>. An entry with "+", such as s1=+corso_a.htm, has no wd line
  // and is installed under its own name.
  void write(const QString& identifier, const QString& extraOptions = {}, const QString& extraSections = {}) {
    const QString list = QStringLiteral(
                             "[disks]\r\nn=1\r\n"
                             "[options]\r\nwelcome=welcome.txt\r\ntitle=Corso\r\nuninst=%1\r\nuninstDN=Corso %1\r\n%2"
                             "[groups]\r\ngroup=Corsi Quillory\r\nnum=1\r\nfil0=index.aeh\r\ncom0=Corso %1\r\n"
                             "[ext]\r\nnum=1\r\nf0=.aeh\r\na0=oxel3rd.exe\r\nc0=Ipertesto Quillory\r\ni0=oxel3rd.exe\r\nsn0=0\r\n"
                             "[custom]\r\ncustomCB=0\r\nnum=2\r\nfil1=Ipertesti\r\n"
                             "[disco1_0]\r\nf0=welcome.txt\r\nf1=deinst.exe\r\nf2=oxel3rd.exe\r\n"
                             "f3=install_flash_player.exe\r\nnum=4\r\n"
                             "[disco1_1]\r\nnum=3\r\ns0=c:\\site\\index.aeh\r\nwd0=<APPDIR>\\index.aeh\r\n"
                             "s1=+%4.htm\r\n"
                             "s2=c:\\site\\img\\a.gif\r\nwd2=<APPDIR>\\img\\a.gif\r\n%3")
                             .arg(identifier, extraOptions, extraSections, identifier.toLower());
    // Tests that need a different list read this file back, replace parts of its text and write it
    // again. They rely on the exact wording above, for instance on "num=4" occurring just once, so
    // a change to the template must be checked against their replacements.
    writeFile(f() + QStringLiteral("install.lst"), list.toLatin1());
    writeFile(f() + QStringLiteral("welcome.txt"), "Benvenuti");
    writeFile(f() + QStringLiteral("oxel3rd.exe"), "reader program");
    // writeFile makes a plain file; this adds the owner's right to run it and keeps the rights it
    // already has, since setPermissions would otherwise replace them.
    QFile::setPermissions(f() + QStringLiteral("oxel3rd.exe"),
                          QFile::permissions(f() + QStringLiteral("oxel3rd.exe")) | QFile::ExeOwner);
    writeFile(f() + QStringLiteral("index.aeh"), "hypertext");
    // The name is the one the list gives as %4. With the identifier "../../Escape" it climbs two
    // levels from cd/f, so the page ends up in the temporary folder itself, still inside what the
    // Image removes.
    writeFile(f() + identifier.toLower() + QStringLiteral(".htm"), "page of " + identifier.toLatin1());
    writeFile(f() + QStringLiteral("img/a.gif"), compressedFixture());
  }
};

// Runs the wizard's two buttons as the user would, answering every question
// from the script.
InstallProcedure::CopyOutcome install(InstallProcedure& procedure, const QString& folder) {
  // A refused folder gives Retry, the same value CopyFiles gives for a failed copy. A test that
  // wants Register therefore checks both steps at once; one that must tell them apart calls the
  // steps itself.
  if (!procedure.PrepareInstallFolder(folder))
    return InstallProcedure::CopyOutcome::Retry;
  const InstallProcedure::CopyOutcome outcome = procedure.CopyFiles();
  // Registration follows the copy only on Register. After Retry or Stop there is no complete
  // installation to write into the lists, the group or the registry.
  if (outcome == InstallProcedure::CopyOutcome::Register)
    procedure.RegisterPublication();
  return outcome;
}

// Gives the lines of the list shared by all publications in the folder. The result of loading is
// not looked at, so a test that has to know that the file is there loads it itself under an
// ASSERT.
QStringList deinstLines(const QString& folder) {
  DeinstList list;
  list.LoadFromFile(folder + QStringLiteral("/deinst.lst"));
  return list.Lines();
}

// GoogleTest makes a new object of this class for each test, so the temporary folders are empty
// and the recorded boxes are gone at each start. What the procedure puts in the program group, the
// registry or the user's data folder lies outside these members.
class InstallProcedureTest : public ::testing::Test {
 protected:
  Image image;
  QTemporaryDir target;
  MessageScript messages;
  LaunchRecorder launches;
  // Does not exist at first, so installing into it brings up the question whether to create it,
  // while target.path() exists and brings none. The blank in the name is wanted: it shows whether
  // paths survive in launchers and command lines.
  QString folder() const { return target.path() + QStringLiteral("/Corsi Quillory"); }
};

// The whole way in one run: the folder is prepared, the files are copied and the publication is
// registered. Then each place the installation leaves a trace in is read back: the files, the two
// uninstall lists, the program group, the extension and the registry.
TEST_F(InstallProcedureTest, InstallsRegistersAndRecordsAPublication) {
  image.write(QStringLiteral("Corso_A"));
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  // Queued beforehand because the question comes up inside the call, which does not return until
  // it has an answer.
  messages.answer(Yes);  // create the missing folder
  ASSERT_EQ(install(procedure, folder()), InstallProcedure::CopyOutcome::Register);
  // The ASSERT also guards the index in the next line, which would read past the end if no box had
  // been shown.
  ASSERT_EQ(messages.boxes().size(), 1u) << "no question about the programs the image does not carry";
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Alcune directory selezionate non esistono. Posso crearle?"));

  const QString dest = folder() + QLatin1Char('/');
  // The image holds this picture compressed under the same name; what arrives in the folder is the
  // expanded text.
  EXPECT_EQ(readFile(dest + QStringLiteral("img/a.gif")), QByteArray("ABCABCABCABC!"));
  EXPECT_EQ(readFile(dest + QStringLiteral("corso_a.htm")), QByteArray("page of Corso_A"));
  // The reader is installed once, under the name programs have here.
  EXPECT_EQ(readFile(dest + QStringLiteral("oxel3rd")), QByteArray("reader program"));
  // The three names are all in the list's component 0. The first is installed without its ".exe";
  // the other two are not in the image and are passed over without counting as failures.
  for (const char* windowsName : {"oxel3rd.exe", "deinst.exe", "install_flash_player.exe"})
    EXPECT_FALSE(QFile::exists(dest + QLatin1String(windowsName))) << windowsName;
  // The list goes into the folder unchanged. It is needed there: the copy step does not succeed
  // once this copy is gone, as ListCopyMissingIsAFailureNotAnEmptyInstallation shows.
  EXPECT_EQ(readFile(dest + QStringLiteral("install.lst")), readFile(image.f() + QStringLiteral("install.lst")));

  // The order matters, as the lines are compared as a list: first the list file itself, then
  // component 0 and component 1 in the order of their entries. The two programs the image lacks
  // have no line.
  const QStringList expectedFiles = {QStringLiteral("install.lst"), QStringLiteral("welcome.txt"),
                                     QStringLiteral("oxel3rd"), QStringLiteral("index.aeh"),
                                     QStringLiteral("corso_a.htm"), QStringLiteral("img/a.gif")};
  QStringList expectedLines;
  // Each line has the form file=path;identifier,count. The identifier is in capitals, so Corso_A
  // becomes CORSO_A, and a first installation counts each file as 1.
  for (const QString& file : expectedFiles)
    expectedLines << QStringLiteral("file=") + dest + file + QStringLiteral(";CORSO_A,1");
  EXPECT_EQ(deinstLines(folder()), expectedLines);

  PublicationDeinstList own;
  ASSERT_TRUE(own.LoadFromFile(dest + QStringLiteral("deinstCORSO_A.lst")));
  // This list holds what belongs to the publication alone: its group and items, the program key,
  // the extension with the program that opens it, the list file and the identifier. The program
  // key keeps the name oxel3rd.exe, while extapp gives the path of the file as installed.
  EXPECT_EQ(own.Lines(), (QStringList{QStringLiteral("grmain=Corsi Quillory"), QStringLiteral("grpitm=Corso Corso_A"),
                                      QStringLiteral("grpitm=Disinstalla Corso Corso_A"),
                                      QStringLiteral("extkey=oxel3rd.exe"),
                                      QStringLiteral("extapp=.aeh,") + dest + QStringLiteral("oxel3rd"),
                                      QStringLiteral("instfl=install.lst"), QStringLiteral("uninst=CORSO_A")}));

  // The group's launchers: the reader on the hypertext, and the reader as
  // uninstaller, started with the identifier and "/DEINST" however many
  // blanks the folder holds.
  QStringList captions;
  // The loop finds each launcher by its caption, since the files come in no order the test may
  // rely on. Whatever does not start with "Disinstalla " lands in hypertext, so the comparison of
  // the sorted captions is what rules out a third launcher.
  platform::Shortcut uninstall, hypertext;
  const QDir group(platform::programGroupFolder(QStringLiteral("Corsi Quillory")));
  for (const QString& name : group.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
    const platform::Shortcut item = platform::readShortcut(group.filePath(name));
    captions << item.name;
    if (item.name.startsWith(QStringLiteral("Disinstalla ")))
      uninstall = item;
    else
      hypertext = item;
  }
  captions.sort();
  EXPECT_EQ(captions, (QStringList{QStringLiteral("Corso Corso_A"), QStringLiteral("Disinstalla Corso Corso_A")}));
  EXPECT_EQ(hypertext.target, dest + QStringLiteral("oxel3rd"));
  // The path holds a blank, so comparing whole argument lists shows that it stays one argument.
  // Split at the blank, the list would have two.
  EXPECT_EQ(hypertext.arguments, QStringList{dest + QStringLiteral("index.aeh")});
  EXPECT_EQ(uninstall.target, dest + QStringLiteral("oxel3rd"));
  EXPECT_EQ(uninstall.arguments, (QStringList{QStringLiteral("CORSO_A"), QStringLiteral("/DEINST")}));

  // Asks for the program that opens .aeh through the same registration that the desktop uses, not
  // through the lists checked above.
  TATShell shell;
  shell.SetExtension(QStringLiteral(".aeh"));
  QString program;
  shell.GetRegisteredApp(program);
  EXPECT_EQ(program, dest + QStringLiteral("oxel3rd"));

  platform::Registry machine(platform::RegistryHive::LocalMachine);
  ASSERT_TRUE(machine.openKey(PublicationUninstallKey(QStringLiteral("CORSO_A")), false));
  EXPECT_EQ(machine.readString(QStringLiteral("DisplayName")), QStringLiteral("Corso Corso_A"));
  // Here the program and its arguments form a single string, unlike the launcher's list of
  // arguments, so the path has to be quoted for the blank in the folder's name.
  EXPECT_EQ(machine.readString(QStringLiteral("UninstallString")),
            platform::desktopExecArgument(dest + QStringLiteral("oxel3rd")) + QStringLiteral(" CORSO_A /DEINST"));
  // The entries keep the names the list gives.
  ASSERT_TRUE(machine.openKey(AppPathsKey(QStringLiteral("oxel3rd.exe")), false));
  // The key is found under oxel3rd.exe, the name in the list, but its value points to oxel3rd, the
  // file that is really there.
  EXPECT_EQ(machine.readString(QStringLiteral("Path")), dest + QStringLiteral("oxel3rd"));
  // Two entries under the same identifier: one holds the caption of the publication, the other the
  // hypertext to open.
  EXPECT_EQ(ReadRegString(QString::fromLatin1(InstalledKey), QStringLiteral("CORSO_A")), QStringLiteral("Corso Corso_A"));
  EXPECT_EQ(ReadRegString(QString::fromLatin1(InstalledRunKey), QStringLiteral("CORSO_A")), dest + QStringLiteral("index.aeh"));
}

// The failure comes at registration, when the files are already in place. The outcome of the copy
// is therefore still Register, and the user learns of the trouble from a box that names the list
// concerned.
TEST_F(InstallProcedureTest, UninstallListsThatCannotBeWrittenAreTold) {
  // Where the publication's own list is to go, the folder holds a folder (as
  // a full disk or a folder without the right to write, the save fails).
  image.write(QStringLiteral("Corso_A"));
  // mkpath makes the install folder on the way, so there is no question about creating it and no
  // answer is queued. The one box expected below is the error.
  ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/deinstCORSO_A.lst")));
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  ASSERT_EQ(install(procedure, folder()), InstallProcedure::CopyOutcome::Register);
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.startsWith(
      QStringLiteral("Non riesco a scrivere gli elenchi per la deinstallazione:\r\n") + folder() +
      QStringLiteral("/deinstCORSO_A.lst\r\n")))
      << messages.boxes()[0].text.toStdString();
  // Only the list that failed may be named. The check cannot be misled by the other name, as
  // "deinstCORSO_A.lst" does not contain "deinst.lst".
  EXPECT_FALSE(messages.boxes()[0].text.contains(QStringLiteral("deinst.lst")));
  // The shared list is written all the same.
  EXPECT_FALSE(deinstLines(folder()).isEmpty());
}

// Follows the count of the reader, which both publications bring: A makes it 1, A again leaves it
// at 1, B raises it to 2 and a third run of A leaves it at 2. The pages belong to one publication
// each and stay at 1. A count that rose on each repeat would keep files in the folder after the
// last uninstall.
TEST_F(InstallProcedureTest, PublicationsSharingAFolderShareTheCounts) {
  image.write(QStringLiteral("Corso_A"));
  {
    InstallProcedure first(image.f(), QStringLiteral("install.lst"));
    messages.answer(Yes);
    ASSERT_EQ(install(first, folder()), InstallProcedure::CopyOutcome::Register);
  }
  {
    // An earlier installer named the uninstall item in English; an item of
    // that name that uninstalls another publication is not this one's.
    const QString group = QStringLiteral("Corsi Quillory");
    const QString reader = folder() + QStringLiteral("/oxel3rd");
    // The two items have the same caption and differ only in the identifier passed to the reader.
    // So the installer has to go by the arguments and not by the caption when it removes the old
    // one.
    const QString oldItem = platform::addProgramGroupItem(
        group, {QStringLiteral("Uninstall Corso Corso_A"), reader, {QStringLiteral("CORSO_A"), QStringLiteral("/DEINST")}, {}, folder()});
    const QString othersItem = platform::addProgramGroupItem(
        group, {QStringLiteral("Uninstall Corso Corso_A"), reader, {QStringLiteral("ALTRO"), QStringLiteral("/DEINST")}, {}, folder()});
    ASSERT_FALSE(oldItem.isEmpty());
    ASSERT_FALSE(othersItem.isEmpty());
    // The same publication again: no question, no count rises (one
    // uninstall must take it all away), its own list is written anew and the
    // group holds each launcher once, the English uninstall item gone.
    InstallProcedure again(image.f(), QStringLiteral("install.lst"));
    ASSERT_EQ(install(again, folder()), InstallProcedure::CopyOutcome::Register);
    // The boxes have not been cleared since the first installation, so a total of 1 is that first
    // question alone.
    EXPECT_EQ(messages.boxes().size(), 1u);
    for (const QString& line : deinstLines(folder()))
      EXPECT_TRUE(line.endsWith(QStringLiteral(";CORSO_A,1"))) << line.toStdString();
    const QDir groupFolder(platform::programGroupFolder(group));
    // Three files: the hypertext's launcher, the Italian uninstall item and the other
    // publication's item. A fourth would mean that the repeat had added a launcher twice or left
    // the English one.
    EXPECT_EQ(groupFolder.entryList({QStringLiteral("*.desktop")}, QDir::Files).size(), 3);
    EXPECT_FALSE(QFile::exists(oldItem));
    EXPECT_TRUE(QFile::exists(othersItem));
    QFile::remove(othersItem);
  }
  // Another publication into the same folder.
  Image other;
  // The second image has the same files apart from its page, corso_b.htm, so all the others are
  // shared with A.
  other.write(QStringLiteral("Corso_B"));
  InstallProcedure second(other.f(), QStringLiteral("install.lst"));
  ASSERT_EQ(install(second, folder()), InstallProcedure::CopyOutcome::Register);
  const QString dest = folder() + QLatin1Char('/');
  DeinstList shared;
  ASSERT_TRUE(shared.LoadFromFile(dest + DeinstList::FileName));
  // The line keeps CORSO_A, the first to install the file, and B shows only in the count. The
  // identifier on a line is thus not the full list of those who need the file.
  EXPECT_TRUE(shared.Lines().contains(QStringLiteral("file=") + dest + QStringLiteral("oxel3rd;CORSO_A,2")));
  // A installed again after B: its files count once more only where B's do.
  InstallProcedure third(image.f(), QStringLiteral("install.lst"));
  ASSERT_EQ(install(third, folder()), InstallProcedure::CopyOutcome::Register);
  ASSERT_TRUE(shared.LoadFromFile(dest + DeinstList::FileName));
  EXPECT_TRUE(shared.Lines().contains(QStringLiteral("file=") + dest + QStringLiteral("oxel3rd;CORSO_A,2")));
  EXPECT_TRUE(shared.Lines().contains(QStringLiteral("file=") + dest + QStringLiteral("corso_a.htm;CORSO_A,1")));
  EXPECT_TRUE(shared.Lines().contains(QStringLiteral("file=") + dest + QStringLiteral("corso_b.htm;CORSO_B,1")));
  EXPECT_TRUE(QFile::exists(dest + QStringLiteral("deinstCORSO_A.lst")));
  EXPECT_TRUE(QFile::exists(dest + QStringLiteral("deinstCORSO_B.lst")));
}

// Preparing the folder already replaces the install.lst that belongs to A, before a single file is
// copied. The procedure must therefore be able to put the old list back from each point at which
// the user can leave.
TEST_F(InstallProcedureTest, AnInstallationStoppedBeforeItsRegistrationLeavesTheFolderAsItWas) {
  image.write(QStringLiteral("Corso_A"));
  {
    InstallProcedure first(image.f(), QStringLiteral("install.lst"));
    messages.answer(Yes);
    ASSERT_EQ(install(first, folder()), InstallProcedure::CopyOutcome::Register);
  }
  const QString list = folder() + QStringLiteral("/install.lst");
  // Both are taken before B touches the folder; they are what the folder must be brought back to.
  const QByteArray installed = readFile(list);
  const QStringList counted = deinstLines(folder());
  Image other;
  other.write(QStringLiteral("Corso_B"));
  const QString otherPage = folder() + QStringLiteral("/corso_b.htm");
  // Stopped on the copy page, and stopped after the copy (the wizard closed
  // before registering): the list of what is installed stays.
  for (const bool copied : {false, true}) {
    // The second round starts from the folder that the first one rolled back, so something left
    // behind by the first would also show in the second.
    InstallProcedure second(other.f(), QStringLiteral("install.lst"));
    ASSERT_TRUE(second.PrepareInstallFolder(folder()));
    // Shows that the old list has really been overwritten at this point. Without this check the
    // comparison after RollBack would also pass if nothing had happened.
    EXPECT_EQ(readFile(list), readFile(other.f() + QStringLiteral("install.lst")));
    if (copied) {
      ASSERT_EQ(second.CopyFiles(), InstallProcedure::CopyOutcome::Register);
      // The page must be there before the rollback, so that its absence afterwards proves a
      // removal.
      EXPECT_TRUE(QFile::exists(otherPage));
    }
    second.RollBack();
    EXPECT_EQ(readFile(list), installed) << copied;
    EXPECT_FALSE(QFile::exists(otherPage)) << copied;
    EXPECT_EQ(deinstLines(folder()), counted) << copied;
  }
  // Going back to choose another folder puts it back too.
  const QString elsewhere = target.path() + QStringLiteral("/Altrove");
  InstallProcedure third(other.f(), QStringLiteral("install.lst"));
  ASSERT_TRUE(third.PrepareInstallFolder(folder()));
  messages.answer(Yes);
  // The same object is given a second folder. It has to undo its work in the first before it takes
  // the new one, since a later rollback concerns the folder then chosen.
  ASSERT_TRUE(third.PrepareInstallFolder(elsewhere));
  EXPECT_EQ(readFile(list), installed);
  EXPECT_EQ(readFile(elsewhere + QStringLiteral("/install.lst")), readFile(other.f() + QStringLiteral("install.lst")));
}

TEST_F(InstallProcedureTest, UntickedComponentsAreLeftOut) {
  image.write(QStringLiteral("Corso_A"), {}, {});
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  // The hook is asked about components only for a list whose components the user may choose. It
  // refuses whatever it is asked and keeps the last number, so 1 shows that the question about the
  // hypertext was put.
  procedure.ChooseComponents = true;
  int asked = 0;
  procedure.Hooks.ComponentTicked = [&](int component) {
    asked = component;
    return false;
  };
  messages.answer(Yes);
  ASSERT_EQ(install(procedure, folder()), InstallProcedure::CopyOutcome::Register);
  EXPECT_EQ(asked, 1);
  // The reader belongs to component 0, which is installed even though the hook answers false to
  // everything.
  EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/oxel3rd")));
  EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/index.aeh")));
  EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/img")));
}

TEST_F(InstallProcedureTest, TheProgressBarRunsOverAllTheFiles) {
  // A publication of many more files than the bar has steps.
  constexpr int Pages = 250;
  QString list = QStringLiteral("[disks]\r\nn=1\r\n[options]\r\nuninst=Molti\r\n[custom]\r\nnum=2\r\n"
                                "[disco1_1]\r\nnum=%1\r\ns0=c:\\site\\p0.htm\r\nwd0=<APPDIR>\\p0.htm\r\n")
                     .arg(Pages);
  writeFile(image.f() + QStringLiteral("p0.htm"), "page");
  for (int i = 1; i < Pages; ++i) {
    // arg(i) replaces both places in the text, giving s1=+p1.htm, s2=+p2.htm and so on. Entry 0
    // stands in the head of the list with its own wd line.
    list += QStringLiteral("s%1=+p%1.htm\r\n").arg(i);
    writeFile(image.f() + QStringLiteral("p%1.htm").arg(i), "page");
  }
  writeFile(image.f() + QStringLiteral("install.lst"), list.toLatin1());
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  // The wizard's bar, read after each file.
  int bar = 0;
  std::vector<int> afterEachFile;
  // The three hooks stand in for the wizard: one sets the bar outright, one moves it a step and
  // stops at 100, and an empty file name marks the end of a file, at which the bar is read.
  procedure.Hooks.SetProgress = [&](int position) { bar = position; };
  procedure.Hooks.StepProgress = [&] { bar = std::min(bar + 1, 100); };
  procedure.Hooks.ShowFileName = [&](const QString& text) {
    if (text.isEmpty())
      afterEachFile.push_back(bar);
  };
  messages.answer(Yes);  // create the folder
  ASSERT_TRUE(procedure.PrepareInstallFolder(folder()));
  ASSERT_EQ(procedure.CopyFiles(), InstallProcedure::CopyOutcome::Register);
  // One reading for each page, so the list file copied while the folder was prepared does not
  // count. The size is asserted before the readings are indexed.
  ASSERT_EQ(afterEachFile.size(), std::size_t(Pages));
  // Index 124 is the 125th of 250 files, exactly half, hence 50.
  EXPECT_EQ(afterEachFile[Pages / 2 - 1], 50);
  // Index 248 is the 249th file. Its share is 99.6, which must not be rounded up: the bar may be
  // full only when the last file is in place.
  EXPECT_LT(afterEachFile[Pages - 2], 100);
  EXPECT_EQ(afterEachFile.back(), 100);
}

// The question is whether to stop, so Yes ends the installation and No goes on without the missing
// files. Each round has its own image and folder, so that the second does not find what the first
// installed.
TEST_F(InstallProcedureTest, MissingFilesAskWhetherToGoOn) {
  for (const int answer : {No, Yes}) {
    SCOPED_TRACE(answer == No ? "No: register anyway" : "Yes: stop");
    Image broken;
    broken.write(QStringLiteral("Corso_A"));
    // The file is taken out of the image while the list still names it. Unlike the uninstaller and
    // the Flash installer, which are missing too, it counts as a failure.
    QFile::remove(broken.f() + QStringLiteral("img/a.gif"));
    QTemporaryDir dest;
    InstallProcedure procedure(broken.f(), QStringLiteral("install.lst"));
    // Without this the box of the first round would still be counted in the second.
    messages.clear();
    messages.answer(answer);
    ASSERT_TRUE(procedure.PrepareInstallFolder(dest.path()));
    const InstallProcedure::CopyOutcome outcome = procedure.CopyFiles();
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.boxes()[0].text.startsWith(
        QStringLiteral("Mancano o non sono stati installati correttamente i file: \r\nimg/a.gif...\r\nPotrebbe")));
    // The name is relative to the install folder and has forward slashes, although the list writes
    // it as <APPDIR>\img\a.gif.
    EXPECT_EQ(procedure.FailedFiles, QStringList{QStringLiteral("img/a.gif")});
    // After Stop the registration must not run, so the round ends here. The Stopped flag tells the
    // same to code that does not have the outcome at hand.
    if (answer == Yes) {
      EXPECT_EQ(outcome, InstallProcedure::CopyOutcome::Stop);
      EXPECT_TRUE(procedure.Stopped);
      continue;
    }
    ASSERT_EQ(outcome, InstallProcedure::CopyOutcome::Register);
    procedure.RegisterPublication();
    EXPECT_TRUE(QFile::exists(dest.filePath(QStringLiteral("deinst.lst"))));
    EXPECT_TRUE(QFile::exists(dest.filePath(QStringLiteral("deinstCORSO_A.lst"))));
    EXPECT_EQ(ReadRegString(QString::fromLatin1(InstalledKey), QStringLiteral("CORSO_A")), QStringLiteral("Corso Corso_A"));
  }
}

// A group item naming a file the image did not install (a hypertext named
// without the folder it was put in) would start the reader on nothing: it
// is not made, and the user is told which file is missing.
TEST_F(InstallProcedureTest, ALauncherOfAFileNotInstalledIsRefused) {
  image.write(QStringLiteral("Corso_A"));
  const QString listPath = image.f() + QStringLiteral("install.lst");
  // The image still holds index.aeh, so the copy itself succeeds; only the group's item now names
  // a file that is not in the folder.
  writeFile(listPath, readFile(listPath).replace("fil0=index.aeh", "fil0=corso.aeh"));
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  messages.answer(Yes);
  ASSERT_EQ(install(procedure, folder()), InstallProcedure::CopyOutcome::Register);
  // The first box is the question about the folder, the second the refusal. The publication is
  // registered all the same, without that one launcher.
  ASSERT_EQ(messages.boxes().size(), 2u);
  EXPECT_EQ(messages.boxes()[1].text, QStringLiteral("Non riesco a inserire il programma \"Corso Corso_A\": il file ") +
                                          folder() + QStringLiteral("/corso.aeh non è stato installato."));
  QStringList captions;
  const QDir group(platform::programGroupFolder(QStringLiteral("Corsi Quillory")));
  for (const QString& name : group.entryList({QStringLiteral("*.desktop")}, QDir::Files))
    captions << platform::readShortcut(group.filePath(name)).name;
  EXPECT_EQ(captions, QStringList{QStringLiteral("Disinstalla Corso Corso_A")});
  PublicationDeinstList own;
  ASSERT_TRUE(own.LoadFromFile(folder() + QStringLiteral("/deinstCORSO_A.lst")));
  // An item that was not made must not be in the list either, or the uninstaller would look for a
  // launcher that never existed.
  EXPECT_FALSE(own.Lines().contains(QStringLiteral("grpitm=Corso Corso_A")));
}

// The launchers show the icon the image carries beside the reader (the
// list's icon of the type the reader opens), installed with it; a list that
// names the program as its icon, as lists made elsewhere do, gives them the
// theme's. The file type's launcher and MIME type are named after the type
// the list describes, not after the program file other installers name.
TEST_F(InstallProcedureTest, LaunchersShowTheIconInstalledWithTheReader) {
  for (const bool picture : {true, false}) {
    SCOPED_TRACE(picture ? "the image's icon" : "the program named as icon");
    // Hides the fixture's image, so that each round starts with a list that has not been edited.
    Image image;
    image.write(QStringLiteral("Corso_A"));
    const QString listPath = image.f() + QStringLiteral("install.lst");
    if (picture) {
      // Besides naming the icon, the list must carry it as a file: f4 is added as the fifth entry
      // after f0 to f3, and num goes from 4 to 5. Without the higher number the new entry would
      // lie beyond the end of the list.
      writeFile(listPath, readFile(listPath)
                              .replace("i0=oxel3rd.exe", "i0=oxel3rd.png")
                              .replace("num=4", "f4=oxel3rd.png\r\nnum=5"));
      writeFile(image.f() + QStringLiteral("oxel3rd.png"), "\x89PNG picture");
    }
    QTemporaryDir dest;
    InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
    messages.clear();
    ASSERT_EQ(install(procedure, dest.path()), InstallProcedure::CopyOutcome::Register);
    EXPECT_TRUE(messages.boxes().empty());
    // With the picture the launchers hold the full path of the installed file; otherwise they hold
    // the name of an icon that the desktop's theme looks up.
    const QString icon = picture ? dest.filePath(QStringLiteral("oxel3rd.png")) : QStringLiteral("text-html");
    if (picture) {
      EXPECT_TRUE(deinstLines(dest.path()).contains(QStringLiteral("file=") + icon + QStringLiteral(";CORSO_A,1")))
          << "the icon goes with the publication's last uninstall";
    }

    const QDir group(platform::programGroupFolder(QStringLiteral("Corsi Quillory")));
    QStringList icons;
    for (const QString& name : group.entryList({QStringLiteral("*.desktop")}, QDir::Files))
      icons << platform::readShortcut(group.filePath(name)).icon;
    // Both launchers have the same icon, so the order in which the folder is read does not matter
    // here.
    EXPECT_EQ(icons, (QStringList{icon, icon}));

    // The key comes from the description in the list, "Ipertesto Quillory", in small letters and
    // with a hyphen for the blank.
    const std::optional<platform::FileTypeEntry> type = platform::readFileType(QStringLiteral("ipertesto-quillory"));
    ASSERT_TRUE(type.has_value());
    EXPECT_EQ(type->description, QStringLiteral("Ipertesto Quillory"));
    EXPECT_EQ(type->icon, icon);
    // value(0) gives an empty string for an empty command, so a missing command fails the
    // comparison and does not end the test run.
    EXPECT_EQ(type->openCommand.value(0), dest.filePath(QStringLiteral("oxel3rd")));
    EXPECT_EQ(platform::fileTypeMimeType(type->key), QStringLiteral("application/x-quillory-ipertesto-quillory"));
    const QDir launchers(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/applications"));
    // The launchers lie in the user's data folder and not in dest, so both rounds write there. One
    // file after the second round shows that the type was replaced under its name and not added
    // again.
    EXPECT_EQ(launchers.entryList({QStringLiteral("quillory-type-*")}, QDir::Files),
              QStringList{QStringLiteral("quillory-type-ipertesto-quillory.desktop")});
  }
}

TEST_F(InstallProcedureTest, ListCopyMissingIsAFailureNotAnEmptyInstallation) {
  image.write(QStringLiteral("Corso_A"));
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  ASSERT_TRUE(procedure.PrepareInstallFolder(target.path()));
  // Takes the copy of the list away between the two steps. Read as an empty list it would give an
  // installation of no files that looks like a success.
  QFile::remove(target.filePath(QStringLiteral("install.lst")));
  EXPECT_EQ(procedure.CopyFiles(), InstallProcedure::CopyOutcome::Retry);
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Problemi nell'installazione!"));
  // A failed copy must leave no uninstall list, which would make the folder look like an installed
  // one.
  EXPECT_FALSE(QFile::exists(target.filePath(QStringLiteral("deinst.lst"))));
}

TEST_F(InstallProcedureTest, AFolderNothingCanBeWrittenIntoIsToldOnTheFolderPage) {
  image.write(QStringLiteral("Corso_A"));
  const QString made = target.filePath(QStringLiteral("Nuova"));
  const QString told = QStringLiteral(": non si hanno i permessi di scrittura o il disco è pieno.\r\n"
                                      "Scegliere un'altra directory.");
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  {
    // The limit holds as long as this object lives. The inner block ends it before the last
    // attempt, which has to be able to write.
    const testing_support::FileSizeLimit full(4);
    // A folder that is there stays as it was; one made for the installation
    // goes again.
    EXPECT_FALSE(procedure.PrepareInstallFolder(target.path()));
    messages.answer(Yes);  // create the missing folder
    EXPECT_FALSE(procedure.PrepareInstallFolder(made));
  }
  // The boxes are the refusal for the existing folder, the question about creating the new one and
  // the refusal for that one. That is why the texts are checked at 0 and 2.
  ASSERT_EQ(messages.boxes().size(), 3u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Non riesco a scrivere nella directory ") + target.path() + told);
  EXPECT_EQ(messages.boxes()[2].text, QStringLiteral("Non riesco a scrivere nella directory ") + made + told);
  // "Nuova" would lie in this folder, so an empty folder proves two things at once: no partly
  // written list stayed behind and the folder made for the attempt was removed.
  EXPECT_TRUE(QDir(target.path()).isEmpty());
  // Another folder (here: the same, with room again) is taken.
  EXPECT_TRUE(procedure.PrepareInstallFolder(target.path()));
  EXPECT_TRUE(QFile::exists(target.filePath(QStringLiteral("install.lst"))));
}

TEST_F(InstallProcedureTest, FolderPageAsksBeforeCreatingAndWantsAFullPath) {
  image.write(QStringLiteral("Corso_A"));
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  // Answers the first attempt only. The relative and the empty path are refused each with a box of
  // its own, which makes three in all.
  messages.answer(No);
  EXPECT_FALSE(procedure.PrepareInstallFolder(folder()));
  EXPECT_FALSE(QFile::exists(folder()));
  EXPECT_FALSE(procedure.PrepareInstallFolder(QStringLiteral("relative\\folder")));
  EXPECT_FALSE(procedure.PrepareInstallFolder(QString()));
  EXPECT_EQ(messages.boxes().size(), 3u);
  // A relative path would be made below the folder the tests run in, so that is where to look for
  // a trace.
  EXPECT_FALSE(QFile::exists(QStringLiteral("relative")));
}

TEST_F(InstallProcedureTest, AFileWhereTheFolderShouldBeIsToldWithoutAskingToCreateIt) {
  image.write(QStringLiteral("Corso_A"));
  const QString file = target.filePath(QStringLiteral("appunti.txt"));
  writeFile(file, "appunti");
  // In the first case the chosen folder is itself a file; in the second the file is further up the
  // path, and the message has to name it because the user typed something longer.
  const struct {
    QString folder;
    QString told;
  } cases[] = {
      {file, QStringLiteral(": è un file, non una directory.\r\nScegliere un'altra directory.")},
      {file + QStringLiteral("/Corso"),
       QStringLiteral(": ") + file + QStringLiteral(" è un file, non una directory.\r\nScegliere un'altra directory.")},
  };
  for (const auto& c : cases) {
    messages.clear();
    InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
    // No question is asked: the file cannot become a folder.
    EXPECT_FALSE(procedure.PrepareInstallFolder(c.folder));
    ASSERT_EQ(messages.boxes().size(), 1u) << c.folder.toStdString();
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Non si può installare in ") + c.folder + c.told);
    EXPECT_EQ(readFile(file), QByteArray("appunti"));
  }
  // Nothing may have been made beside the file, neither a folder nor a copy of the list.
  EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"appunti.txt"});
}

TEST_F(InstallProcedureTest, ListsCannotReachOutsideTheirFolders) {
  // An identifier that would name a path, install paths that climb out of the
  // install folder or are absolute, a file type that is no extension.
  image.write(QStringLiteral("../../Escape"), {},
              QStringLiteral("[disco1_2]\r\nnum=2\r\ns0=c:\\x\\evil.txt\r\nwd0=<APPDIR>\\..\\..\\evil.txt\r\n"
                             "s1=c:\\x\\abs.txt\r\nwd1=/tmp/abs.txt\r\n"));
  // Give the list a third component and a second file type.
  QByteArray list = readFile(image.f() + QStringLiteral("install.lst"));
  // Without the higher number of components the section [disco1_2] would not be read, and the
  // checks below would pass without testing anything.
  list.replace("num=2\r\nfil1", "num=3\r\nfil1");
  list.replace("[ext]\r\nnum=1", "[ext]\r\nnum=2\r\nf1=../../x\r\na1=oxel3rd.exe\r\n");
  writeFile(image.f() + QStringLiteral("install.lst"), list);
  // Lies one level above the image's source folder, so the climb by one level tried with
  // InstallFile below has a real file to find. Its refusal is then due to the path and not to a
  // missing source.
  writeFile(image.root() + QStringLiteral("/evil.txt"), "outside");

  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  // Each of the six characters of "../../" becomes an underscore and the rest goes to capitals.
  // The result can be part of a file name or a registry key without naming another folder.
  EXPECT_EQ(procedure.InstalledPublicationID, QStringLiteral("______ESCAPE"));
  messages.answer(Yes);
  // The outcome is left open, since the list is wrong on purpose; what counts is what reached the
  // disk.
  install(procedure, folder());
  // One level above the install folder, and in the next check two levels, which is where the
  // list's path would lead.
  EXPECT_FALSE(QFile::exists(target.path() + QStringLiteral("/evil.txt")));
  EXPECT_FALSE(QFile::exists(target.filePath(QStringLiteral("../evil.txt"))));
  EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/deinst______ESCAPE.lst")));
  PublicationDeinstList own;
  own.LoadFromFile(folder() + QStringLiteral("/deinst______ESCAPE.lst"));
  // The list now gives two types, and only .aeh may be registered: "../../x" does not begin like
  // an extension.
  EXPECT_EQ(own.Values(QStringLiteral("extapp")).size(), 1);

  // InstallFile itself refuses a path that leaves either folder.
  EXPECT_FALSE(procedure.InstallFile(QStringLiteral("<appdir>\\..\\evil.txt"), folder(), image.f()));
  EXPECT_FALSE(QFile::exists(target.path() + QStringLiteral("/evil.txt")));
  // A path that names the install folder itself does not leave it and is no failure.
  EXPECT_TRUE(procedure.InstallFile(QStringLiteral("."), folder(), image.f()));
}

TEST_F(InstallProcedureTest, AFileNoInstallationWroteIsReplacedOnlyWhenTheUserSaysSo) {
  image.write(QStringLiteral("Corso_A"));
  writeFile(target.filePath(QStringLiteral("index.aeh")), "mine");
  writeFile(target.filePath(QStringLiteral("img/a.gif")), "my picture");
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  // The order of the answers follows the order of work: first the folder, then the files as
  // component 1 lists them, index.aeh before img/a.gif.
  messages.answer(Yes);  // install into a folder that holds other files
  messages.answer(Yes);  // replace index.aeh
  messages.answer(No);   // keep img/a.gif
  ASSERT_EQ(install(procedure, target.path()), InstallProcedure::CopyOutcome::Register);
  // No further box: a file the user chose to keep is not reported as one that failed.
  ASSERT_EQ(messages.boxes().size(), 3u);
  EXPECT_TRUE(messages.boxes()[0].text.startsWith(QStringLiteral("La directory ") + target.path()));
  EXPECT_TRUE(messages.boxes()[1].text.startsWith(QStringLiteral("Il file ") + target.path() + QStringLiteral("/index.aeh ")));
  EXPECT_EQ(messages.boxes()[1].buttons, platform::MessageButtons::YesNoCancel);
  EXPECT_EQ(readFile(target.filePath(QStringLiteral("index.aeh"))), QByteArray("hypertext"));
  EXPECT_EQ(readFile(target.filePath(QStringLiteral("img/a.gif"))), QByteArray("my picture"));
  DeinstList shared;
  ASSERT_TRUE(shared.LoadFromFile(target.filePath(QStringLiteral("deinst.lst"))));
  // Only the replaced file is counted. The picture is still the user's own, so it stays at 0 and
  // an uninstall has no claim to it.
  EXPECT_EQ(shared.CountOf(target.filePath(QStringLiteral("index.aeh"))), 1);
  EXPECT_EQ(shared.CountOf(target.filePath(QStringLiteral("img/a.gif"))), 0);
  // Made by no installation: the folder and "img" were there.
  InstalledFolders made;
  made.LoadFromFile(target.filePath(InstalledFolders::FileName));
  // Folders that were there before must not be listed as made, or an uninstall could take them
  // away. The loop also passes when the list has no lines at all.
  for (const QString& line : made.Lines())
    EXPECT_TRUE(line.startsWith(QStringLiteral("desktop="))) << line.toStdString();
}

TEST_F(InstallProcedureTest, ImageLinksLeadingOutOfTheImageAreNotFollowed) {
  image.write(QStringLiteral("Corso_A"));
  // Lies in the temporary folder but beside "cd", and so outside the image. Its text must not
  // reach the install folder.
  writeFile(image.dir.path() + QStringLiteral("/private/key"), "secret");
  // The file has to go first, because QFile::link does not replace an existing one.
  QFile::remove(image.f() + QStringLiteral("img/a.gif"));
  ASSERT_TRUE(QFile::link(image.dir.path() + QStringLiteral("/private/key"), image.f() + QStringLiteral("img/a.gif")));
  // A link that stays in the image is an ordinary file of it.
  QFile::remove(image.f() + QStringLiteral("index.aeh"));
  ASSERT_TRUE(QFile::link(image.f() + QStringLiteral("welcome.txt"), image.f() + QStringLiteral("index.aeh")));
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  // The refused link counts as a missing file and brings up the question whether to stop. As
  // target.path() exists and is empty, no other question comes before it.
  messages.answer(No);  // go on without what failed
  ASSERT_TRUE(procedure.PrepareInstallFolder(target.path()));
  EXPECT_EQ(procedure.CopyFiles(), InstallProcedure::CopyOutcome::Register);
  EXPECT_EQ(procedure.FailedFiles, QStringList{QStringLiteral("img/a.gif")});
  EXPECT_FALSE(QFile::exists(target.filePath(QStringLiteral("img/a.gif"))));
  // The link is followed within the image, so index.aeh holds the text of welcome.txt.
  EXPECT_EQ(readFile(target.filePath(QStringLiteral("index.aeh"))), QByteArray("Benvenuti"));
}

// Refusal works in two ways. /usr and /etc are refused with all that the cases put below them,
// while the home, configuration and data folders are refused as such and a folder of its own below
// home or data is allowed. The case with the trailing slash makes sure that the spelling of a path
// does not decide.
TEST(InstallFolderChoice, TheHomeAndSystemFoldersAreRefused) {
  const QString home = QDir::homePath();
  const struct {
    QString folder;
    bool refused;
  } cases[] = {
      {home, true},
      {home + QStringLiteral("/"), true},
      {QStringLiteral("/"), true},
      {QStringLiteral("/usr"), true},
      {QStringLiteral("/usr/share/quillory"), true},
      {QStringLiteral("/etc/corso"), true},
      {QStringLiteral("/tmp"), true},
      {QStringLiteral("/home"), true},
      {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), true},
      {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), true},
      {home + QStringLiteral("/Documenti/Corso"), false},
      {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/BWQY"), false},
      {QStringLiteral("/opt/programmi/BWQY"), false},
      {QStringLiteral("/srv/corsi/corso"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsRefusedInstallFolder(c.folder), c.refused) << c.folder.toStdString();
}

// A publication's own list is named "deinst" + identifier + ".lst". With an empty identifier that
// would be deinst.lst, the list all publications share, so a fixed name takes its place.
TEST_F(InstallProcedureTest, AnEmptyIdentifierNeverNamesTheSharedList) {
  image.write(QString());
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  EXPECT_EQ(procedure.InstalledPublicationID, QStringLiteral("BWINSTALL"));
}

TEST_F(InstallProcedureTest, FindsTheNextDisk) {
  const QString base = image.dir.path();
  writeFile(base + QStringLiteral("/DISCO1/disk1.dsk"), "");
  writeFile(base + QStringLiteral("/DISCO2/disk2.dsk"), "");
  // The source is given without a slash at the end, but SourceFolder has one in the checks below,
  // so that file names can be appended to it.
  InstallProcedure procedure(base + QStringLiteral("/DISCO1"), QStringLiteral("install.lst"));
  // The disk is known by its marker file. Number 1 is in the current folder; number 2 is found in
  // the neighbouring DISCO2 without asking, and the source moves there.
  EXPECT_TRUE(procedure.FindDisk(1));
  EXPECT_EQ(procedure.SourceFolder, base + QStringLiteral("/DISCO1/"));
  EXPECT_TRUE(procedure.FindDisk(2));
  EXPECT_EQ(procedure.SourceFolder, base + QStringLiteral("/DISCO2/"));

  // Nowhere to be found: the user is asked and the copy follows the folder
  // left in the window, whatever the answer.
  QString shown;
  // chosen goes both ways: it comes in with the present source folder as the proposal and goes out
  // with what the user left in the window.
  procedure.Hooks.AskForDisk = [&](const QString& text, QString& chosen) {
    shown = text;
    EXPECT_EQ(chosen, base + QStringLiteral("/DISCO2/"));
    chosen = base + QStringLiteral("/elsewhere");
    return false;
  };
  // Fails because no marker for disk 3 turns up, yet SourceFolder has already moved to the folder
  // entered. A caller must not expect the old source after a false.
  EXPECT_FALSE(procedure.FindDisk(3));
  EXPECT_EQ(shown, QStringLiteral("Inserisci il disco n°3 oppure il corrispondente path."));
  EXPECT_EQ(procedure.SourceFolder, base + QStringLiteral("/elsewhere/"));
}

TEST_F(InstallProcedureTest, ADisksFilesAreInPlaceBeforeTheNextDiskTakesItsPlace) {
  const QString base = image.dir.path();
  // Component 0 is spread over two disks, with one file in [disco1_0] and one in [disco2_0], so
  // the copy has to change disks in the middle of its work.
  writeFile(base + QStringLiteral("/DISCO1/install.lst"),
            "[disks]\r\nn=2\r\n[options]\r\nuninst=Dischi\r\n"
            "[disco1_0]\r\nf0=uno.txt\r\nnum=1\r\n[disco2_0]\r\nf0=due.txt\r\nnum=1\r\n");
  writeFile(base + QStringLiteral("/DISCO1/uno.txt"), "primo disco");
  writeFile(base + QStringLiteral("/DISCO1/disk1.dsk"), "");
  writeFile(base + QStringLiteral("/altrove/due.txt"), "secondo disco");
  // The folder is not called DISCO2, so the search does not find it and the hook is asked, which
  // gives the test its moment to take the first disk away.
  writeFile(base + QStringLiteral("/altrove/disk2.dsk"), "");
  InstallProcedure procedure(base + QStringLiteral("/DISCO1"), QStringLiteral("install.lst"));
  // From here on uno.txt cannot be read from its old place. If the procedure put off its copying
  // until all the disks had been seen, the file would be missing in the result.
  procedure.Hooks.AskForDisk = [&](const QString&, QString& chosen) {
    // The first disk leaves the drive as the second goes in.
    EXPECT_TRUE(QDir().rename(base + QStringLiteral("/DISCO1"), base + QStringLiteral("/tolto")));
    chosen = base + QStringLiteral("/altrove");
    return true;
  };
  messages.answer(Yes);  // create the missing folder
  ASSERT_TRUE(procedure.PrepareInstallFolder(folder()));
  ASSERT_EQ(procedure.CopyFiles(), InstallProcedure::CopyOutcome::Register);
  EXPECT_TRUE(procedure.FailedFiles.isEmpty());
  EXPECT_EQ(readFile(folder() + QStringLiteral("/uno.txt")), QByteArray("primo disco"));
  EXPECT_EQ(readFile(folder() + QStringLiteral("/due.txt")), QByteArray("secondo disco"));
}

TEST(InstallFolderProposal, ProgramFilesPlaceholderInAnyCase) {
  // Read before the registry value is set below, so it holds the folder used when no value is
  // given.
  const QString programFiles = GetProgramFilesFolder();
  EXPECT_FALSE(programFiles.isEmpty());
  const InstallList list = InstallList::fromBytes("[options]\r\ndefdir=<PROGRAMFILES>\\BWQY\\\r\n");
  EXPECT_EQ(ProposedInstallFolder(list), programFiles + QStringLiteral("/BWQY/"));
  // A list without a defdir still gives a proposal, with a folder name of its own below the
  // program folder.
  EXPECT_EQ(ProposedInstallFolder(InstallList::fromBytes("")), programFiles + QStringLiteral("/bw/"));

  platform::Registry machine(platform::RegistryHive::LocalMachine);
  ASSERT_TRUE(machine.openKey(QString::fromLatin1(WindowsCurrentVersionKey), true));
  // The registry value replaces the program folder, and the same list now leads to another place:
  // the placeholder is worked out at each call and not when the list is read.
  machine.writeString(QStringLiteral("ProgramFilesDir"), QStringLiteral("/opt/programmi"));
  EXPECT_EQ(ProposedInstallFolder(list), QStringLiteral("/opt/programmi/BWQY/"));
  // Taken out again so that later calls get the default folder, which other tests may count on.
  machine.deleteValue(QStringLiteral("ProgramFilesDir"));

  // An author's "~" is the home folder of whoever installs.
  EXPECT_EQ(ProposedInstallFolder(InstallList::fromBytes("[options]\r\ndefdir=~\\Libri\\Corso\\\r\n")),
            QDir::homePath() + QStringLiteral("/Libri/Corso/"));
}

TEST_F(InstallProcedureTest, AFolderTypedFromTheHomeFolderIsMadeThere) {
  image.write(QStringLiteral("Corso_A"));
  InstallProcedure procedure(image.f(), QStringLiteral("install.lst"));
  messages.answer(Yes);  // create the missing folder
  // The blanks around the path are dropped and the one inside is kept. The tilde is replaced by
  // the procedure itself, as no shell sees this text.
  ASSERT_TRUE(procedure.PrepareInstallFolder(QStringLiteral(" ~/Corsi Quillory ")));
  EXPECT_EQ(procedure.InstallFolder, QDir::homePath() + QStringLiteral("/Corsi Quillory/"));
  EXPECT_TRUE(QFile::exists(QDir::homePath() + QStringLiteral("/Corsi Quillory/install.lst")));
  // Taken literally, "~" would have become a folder with that name where the tests run.
  EXPECT_FALSE(QFile::exists(QStringLiteral("~")));
}

} // namespace
