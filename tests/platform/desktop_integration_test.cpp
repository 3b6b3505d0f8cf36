/*
 * Exercises the desktop layer on real files: special folders, shortcuts, program groups and the
 * quoting of Exec values. What one function writes or escapes is mostly checked by reading it back
 * with its counterpart, so a change of format has to reach both sides. The program group test is
 * one sequence, in which each step relies on the files the earlier steps left in the Programs
 * folder.
 */
#include "platform/desktop_integration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "test_support.h"

using namespace platform;

TEST(DesktopIntegration, SpecialFoldersLieInTheUsersSandbox) {
  // Every folder of the test process lies in its sandbox, beside the settings folder.
  const QString home = QFileInfo(testing_support::configDir()).path();
  for (SpecialFolder f : {SpecialFolder::Desktop, SpecialFolder::Programs, SpecialFolder::StartMenu,
                          SpecialFolder::Personal, SpecialFolder::StartUp, SpecialFolder::ProgramFiles}) {
    const QString folder = specialFolder(f);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_TRUE(folder.startsWith(home)) << folder.toStdString();
  }
  // A folder kind with no counterpart gives an empty path, which callers have to expect.
  EXPECT_TRUE(specialFolder(SpecialFolder::Favorites).isEmpty());
}

TEST(DesktopIntegration, ShortcutsRoundTrip) {
  QTemporaryDir dir;
  const QString program = dir.filePath("my prog");
  QFile p(program);
  ASSERT_TRUE(p.open(QIODevice::WriteOnly));
  p.write("#!/bin/sh\n");
  p.close();
  p.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // The quotes, space, dollar, percent and backslash are special in a desktop entry, so each must
  // be escaped on writing and restored on reading; "a b" must stay one argument.
  Shortcut app{"Il mio \"programma\"", program, {"a b", "$HOME", "100%", "back\\slash"}, "icon", dir.path()};
  ASSERT_TRUE(writeShortcut(dir.filePath("app.desktop"), app));
  Shortcut back = readShortcut(dir.filePath("app.desktop"));
  EXPECT_EQ(back.name, app.name);
  EXPECT_EQ(back.target, app.target);
  EXPECT_EQ(back.arguments, app.arguments);
  EXPECT_EQ(back.workingFolder, app.workingFolder);

  Shortcut doc{"Guida", dir.filePath("guida.aeh"), {}, {}, {}};
  ASSERT_TRUE(writeShortcut(dir.filePath("doc.desktop"), doc));
  EXPECT_EQ(readShortcut(dir.filePath("doc.desktop")).target, doc.target);

  // The address holds an equals sign itself, so the value must run on past it to keep "=1".
  Shortcut web{"Sito", "http://example.invalid/a?b=1", {}, {}, {}};
  ASSERT_TRUE(writeShortcut(dir.filePath("web.desktop"), web));
  EXPECT_EQ(readShortcut(dir.filePath("web.desktop")).target, web.target);

  EXPECT_TRUE(readShortcut(dir.filePath("missing.desktop")).target.isEmpty());
}

TEST(DesktopIntegration, ProgramGroupLifecycle) {
  // The slashes and dots must not lead out of Programs or make nested folders: the name has to end
  // up as a single path component.
  const QString group = "Pubblicazioni/../Demo";
  const QString first = addProgramGroupItem(group, {"Leggi", "/usr/bin/true", {}, {}, {}});
  const QString folder = programGroupFolder(group);
  EXPECT_TRUE(folder.startsWith(specialFolder(SpecialFolder::Programs) + "/"));
  EXPECT_FALSE(folder.mid(specialFolder(SpecialFolder::Programs).size() + 1).contains('/'));
  EXPECT_EQ(first, folder + "/Leggi.desktop");
  for (const QString& file : programGroupMenuFiles(group)) EXPECT_TRUE(QFile::exists(file)) << file.toStdString();

  // An item never replaces a file that is not its own: it takes another name,
  // and a file named as replaceable is written in place.
  const QString second = addProgramGroupItem(group, {"Leggi", "/usr/bin/false", {}, {}, {}});
  EXPECT_EQ(second, folder + "/Leggi-2.desktop");
  EXPECT_EQ(readShortcut(first).target, "/usr/bin/true");
  // "Leggi.desktop" is still taken by the first item, but the second file is listed as
  // replaceable, so it is rewritten and no third name is made.
  EXPECT_EQ(addProgramGroupItem(group, {"Leggi", "/usr/bin/env", {}, {}, {}}, {second}), second);
  EXPECT_EQ(readShortcut(second).target, "/usr/bin/env");

  // The group stays while it holds an item, whoever made it.
  ASSERT_TRUE(QFile::remove(second));
  // The first item is still there, so deletion is refused and the menu files stay too.
  EXPECT_FALSE(deleteProgramGroup(group));
  EXPECT_TRUE(QFile::exists(first));
  for (const QString& file : programGroupMenuFiles(group)) EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
  ASSERT_TRUE(QFile::remove(first));
  ASSERT_TRUE(deleteProgramGroup(group));
  EXPECT_FALSE(QFileInfo::exists(folder));
  for (const QString& file : programGroupMenuFiles(group)) EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
}

TEST(DesktopIntegration, ExecValuesSplitWithOrWithoutTheirFieldCodes) {
  // By default %f and %U are dropped while 100%% becomes "100%"; with true the two codes stay as
  // arguments in their places.
  const QString exec = desktopExecArgument("/opt/my prog") + " --print %f 100%% " + desktopExecArgument("a \"b\"") + " %U";
  EXPECT_EQ(desktopExecArguments(exec), (QStringList{"/opt/my prog", "--print", "100%", "a \"b\""}));
  EXPECT_EQ(desktopExecArguments(exec, true), (QStringList{"/opt/my prog", "--print", "%f", "100%", "a \"b\"", "%U"}));
  EXPECT_EQ(desktopEntryUnescape(desktopEntryEscape("a\\b\nc")), "a\\b\nc");
}
