// Self-install registers the document types, the program group and a
// desktop shortcut through the desktop's own means, and lists what it made
// in its manifest; self-uninstall removes exactly that list and nothing else.
// Each test runs in a throwaway home of its own, with a recording "gio" in
// front of the search path, so that nothing reaches the desktop the tests
// run on.

#include "foundation/file_type_registration.h"
#include "foundation/option_store.h"
#include "mainwindow/self_install.h"
#include "mainwindow/start_switches.h"
#include "platform/desktop_integration.h"
#include "platform/file_types.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {

std::string text(const QString& s) { return s.toStdString(); }

QByteArray readAll(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool writeFile(const QString& file, const QByteArray& bytes, QFile::Permissions permissions = {}) {
  QDir().mkpath(QFileInfo(file).path());
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return false;
  out.close();
  return permissions == QFile::Permissions() || out.setPermissions(permissions);
}

// Everything below a folder: each path with its kind, mode and content.
std::map<std::string, std::string> tree(const QString& folder) {
  std::map<std::string, std::string> entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
    std::string entry = S_ISDIR(st.st_mode) ? "folder " : S_ISLNK(st.st_mode) ? "link " : "file ";
    entry += std::to_string(st.st_mode & 07777);
    if (S_ISREG(st.st_mode)) entry.append(" ").append(readAll(path).toStdString());
    if (S_ISLNK(st.st_mode)) entry.append(" -> ").append(text(QFileInfo(path).symLinkTarget()));
    entries[text(path.mid(folder.size()))] = entry;
  }
  return entries;
}

// A home of its own: HOME, the XDG data and config folders and the user's
// desktop and templates folders (named in user-dirs.dirs, as the desktop
// names them) lie in a temporary folder; "gio" records its calls beside it.
class SelfInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "PATH"}) saved.emplace_back(name, qgetenv(name));
    home = root.filePath("home");
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    makeHome();

    ASSERT_TRUE(writeFile(root.filePath("bin/gio"), "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/../gio.log\"\n",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", QFile::encodeName(root.filePath("bin")) + ":" + saved.back().second);

    program = root.filePath("programma/QuilloryT");
    ASSERT_TRUE(writeFile(program, "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    InstalledProgramPath = program;
  }

  void TearDown() override {
    for (const auto& [name, value] : saved) qputenv(name, value);
    InstalledProgramPath.clear();
  }

  void makeHome() {
    ASSERT_TRUE(writeFile(home + "/.config/user-dirs.dirs",
                          "XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\nXDG_TEMPLATES_DIR=\"$HOME/Modelli\"\n"));
    QDir().mkpath(home + "/Scrivania");
    QDir().mkpath(home + "/Modelli");
    QDir().mkpath(home + "/.local/share/applications");
  }

  void install(int desktopIconAnswer) {
    StartupSwitches = readStartSwitches({QStringLiteral("/INIT")});
    script.answer(desktopIconAnswer);
    EXPECT_TRUE(DoInit());
  }

  void uninstall() {
    StartupSwitches = readStartSwitches({QStringLiteral("/DEINST")});
    script.answer(platform::ResultYes);
    EXPECT_TRUE(DoDeinst());
  }

  QString desktop(const QString& name) const { return home + "/Scrivania/" + name; }
  QString gioLog() const { return QString::fromUtf8(readAll(root.filePath("gio.log"))); }

  QTemporaryDir root;
  std::vector<std::pair<const char*, QByteArray>> saved;
  QString home;
  QString program;
  testing_support::MessageScript script;
};

TEST_F(SelfInstall, InstallThenUninstallLeavesTheHomeAsItWas) {
  // A lived-in home: a launcher and a template of the names install would
  // use, another program's menu entry, and an item of another program in
  // the program group; once without and once with a list of default
  // programs and a MIME database of the user's.
  const QString group = platform::programGroupFolder(QStringLiteral("Brenwick"));
  for (const bool userDatabases : {false, true}) {
    SCOPED_TRACE(userDatabases ? "with the user's databases" : "without them");
    QDir(home).removeRecursively();
    makeHome();
    ASSERT_TRUE(writeFile(desktop("Quillory.desktop"), "[Desktop Entry]\nType=Application\nName=Mio\nExec=mio\n",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(writeFile(home + "/Modelli/Oxel AEH hypertext.aeh", "", QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(writeFile(home + "/.local/share/applications/altro.desktop",
                          "[Desktop Entry]\nType=Application\nName=Altro\nExec=altro %f\nMimeType=text/plain;\n"));
    ASSERT_FALSE(platform::addProgramGroupItem(QStringLiteral("Brenwick"), {"Lettore", program, {}, {}, {}}).isEmpty());
    if (userDatabases) {
      ASSERT_TRUE(writeFile(home + "/.config/mimeapps.list",
                            "[Added Associations]\ntext/plain=altro.desktop;\n\n[Default Applications]\n"
                            "text/plain=altro.desktop;\n"));
      ASSERT_TRUE(writeFile(home + "/.local/share/mime/packages/altro.xml",
                            "<?xml version=\"1.0\"?>\n<mime-info "
                            "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                            "<mime-type type=\"application/x-altro\"><glob pattern=\"*.altro\"/></mime-type>\n"
                            "</mime-info>\n"));
      platform::notifyFileTypesChanged();
    }
    const auto before = tree(home);

    install(platform::ResultYes);
    // The user's files stand as they were; install took other names.
    auto installed = tree(home);
    EXPECT_EQ(installed["/Scrivania/Quillory.desktop"], before.at("/Scrivania/Quillory.desktop"));
    EXPECT_EQ(installed["/Modelli/Oxel AEH hypertext.aeh"], before.at("/Modelli/Oxel AEH hypertext.aeh"));
    EXPECT_EQ(platform::readShortcut(desktop("Quillory-2.desktop")).target, program);
    EXPECT_EQ(QDir(group).entryList({"*.desktop"}).size(), 4);
    EXPECT_TRUE(QFile::exists(group + "/Lettore.desktop"));
    TATShell shell;
    shell.SetExtension(QStringLiteral(".aeh"));
    EXPECT_EQ(shell.PathToApp, program);
    EXPECT_TRUE(shell.ShowInNew);
    EXPECT_TRUE(readAll(home + "/.config/mimeapps.list").contains("quillory-type-quilloryt.desktop"));
    EXPECT_TRUE(readAll(home + "/.local/share/mime/globs2").contains("*.aeh"));

    // Again: what the first install made is written in place, and the
    // user's files are still not taken for its own.
    install(platform::ResultNo);
    EXPECT_EQ(tree(home), installed);
    uninstall();
    EXPECT_EQ(tree(home), before);
    EXPECT_EQ(script.boxes().size(), 3u);
    script.clear();
  }
}

TEST_F(SelfInstall, WhatTheUserMadeTheirsSinceInstallStays) {
  // The template and the group's menu entry install made, filled and edited
  // by the user, before and after a second install.
  const QString madeTemplate = home + "/Modelli/Oxel AEH hypertext.aeh";
  const QString item = platform::programGroupFolder(QStringLiteral("Brenwick")) + "/Quillory.desktop";
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "installed again" : "installed once");
    install(platform::ResultNo);
    ASSERT_TRUE(QFileInfo(madeTemplate).isFile());
    ASSERT_TRUE(QFileInfo(item).isFile());
    ASSERT_TRUE(writeFile(madeTemplate, "il mio modello"));
    ASSERT_TRUE(writeFile(item, readAll(item) + "Comment=mio\n"));
    const QByteArray edited = readAll(item);
    if (again) install(platform::ResultNo);
    uninstall();
    EXPECT_EQ(readAll(madeTemplate), "il mio modello");
    EXPECT_EQ(readAll(item), edited);
    QFile::remove(madeTemplate);
    QFile::remove(item);
  }
}

TEST_F(SelfInstall, AListOfDefaultProgramsEditedBetweenTwoInstallsLosesOnlyTheProgram) {
  // Install made the list; the user added a default of their own to it, and
  // installed again over the first install.
  const QString list = home + "/.config/mimeapps.list";
  install(platform::ResultNo);
  ASSERT_TRUE(readAll(list).contains("quillory-type-quilloryt.desktop"));
  QByteArray edited = readAll(list);
  edited.replace("[Default Applications]\n", "[Default Applications]\ntext/plain=altro.desktop;\n");
  ASSERT_TRUE(writeFile(list, edited));
  install(platform::ResultNo);
  uninstall();
  const QByteArray left = readAll(list);
  EXPECT_TRUE(left.contains("text/plain=altro.desktop;")) << left.constData();
  EXPECT_FALSE(left.contains("quillory")) << left.constData();
}

TEST_F(SelfInstall, TheDesktopShortcutIsATrustedLauncherOfTheProgram) {
  install(platform::ResultYes);
  const QString shortcut = desktop("Quillory.desktop");
  ASSERT_TRUE(QFileInfo(shortcut).isFile());
  EXPECT_EQ(platform::readShortcut(shortcut).target, program);
  EXPECT_TRUE(QFileInfo(shortcut).permissions() & QFile::ExeOwner);
  EXPECT_EQ(text(gioLog()), text("set " + shortcut + " metadata::trusted true\n"));

  // Without gio the launcher is still executable.
  uninstall();
  EXPECT_FALSE(QFileInfo::exists(shortcut));
  qputenv("PATH", QFile::encodeName(root.filePath("no-programs")));
  QFile::remove(root.filePath("gio.log"));
  install(platform::ResultYes);
  EXPECT_TRUE(QFileInfo(shortcut).permissions() & QFile::ExeOwner);
  EXPECT_TRUE(gioLog().isEmpty());

  // The program named is this program's own file, where it runs from.
  InstalledProgramPath.clear();
  install(platform::ResultYes);
  EXPECT_EQ(platform::readShortcut(shortcut).target, QCoreApplication::applicationFilePath());
  EXPECT_TRUE(QFileInfo(platform::readShortcut(shortcut).target).isAbsolute());
}

TEST_F(SelfInstall, InstallSetsItsOptionsAndWorksOnlyWithItsSwitch) {
  WriteOption(QStringLiteral("LastFile"), QStringLiteral("/x/y.aeh"));
  WriteOption(QStringLiteral("demoShown"), QStringLiteral("1"));
  const auto before = tree(home);
  StartupSwitches = readStartSwitches({});
  EXPECT_TRUE(DoInit());
  EXPECT_EQ(tree(home), before);
  EXPECT_FALSE(QFile::exists(installManifestPath()));

  // What install has made is listed before it asks for the desktop icon: a
  // run ended at the question leaves nothing unlisted.
  QByteArray listedAtTheQuestion;
  {
    platform::MessageHandler previous = platform::setMessageResponder([&](const platform::MessageBoxRequest&) {
      listedAtTheQuestion = readAll(installManifestPath());
      return platform::ResultNo;
    });
    StartupSwitches = readStartSwitches({QStringLiteral("/INIT")});
    EXPECT_TRUE(DoInit());
    platform::setMessageResponder(previous);
  }
  EXPECT_TRUE(listedAtTheQuestion.contains("quillory-type-quilloryt.desktop"));
  EXPECT_TRUE(listedAtTheQuestion.contains("Disinstalla_Quillory.desktop"));

  EXPECT_EQ(ReadOption(QStringLiteral("LastFile")), "");
  EXPECT_EQ(ReadOption(QStringLiteral("demoShown")), "0");
  EXPECT_EQ(ReadOption(QStringLiteral("FolderMonitor")), "0");
  EXPECT_TRUE(installManifestPath().startsWith(home + "/"));
  EXPECT_TRUE(QFile::exists(installManifestPath()));

  // No to the uninstall question leaves everything.
  const auto installed = tree(home);
  StartupSwitches = readStartSwitches({QStringLiteral("/DEINST")});
  script.answer(platform::ResultNo);
  EXPECT_TRUE(DoDeinst());
  EXPECT_EQ(tree(home), installed);
}

} // namespace
