// The folder tree: reading folders when needed, selecting, renaming, new
// folders, reloading and a linked file list.

#include "foundation/shared_timer.h"
#include "foundation/widgets/dir_tree.h"
#include "foundation/widgets/file_list_view.h"
#include "platform/volumes.h"

#include "look_pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>


namespace {

class DirTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    base = QDir::cleanPath(dir_.path());
    disk = base + "/Disco/";
    for (const char* f : {"Windows/System32", "Windows/Fonts", "Programmi", ".nascosta"}) QDir().mkpath(disk + f);
    // One volume: the test's own disk.
    platform::Volume v;
    v.root = disk;
    v.label = "Disco";
    v.type = platform::DriveType::Fixed;
    volumes = {v};
    platform::setVolumeSource([this] { return volumes; });
  }
  void TearDown() override { platform::setVolumeSource({}); }

  QStringList childCaptions(QTreeWidgetItem* node) {
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i) out << node->child(i)->text(0);
    return out;
  }

  QTemporaryDir dir_;
  QString base, disk;
  std::vector<platform::Volume> volumes;
};

} // namespace

TEST_F(DirTreeTest, SetDirectoryOpensEachLevelAndSelectsTheFolder) {
  TQoDirTree tree;
  int changes = 0;
  tree.OnDirectoryChanged = [&](QObject*) { ++changes; };
  tree.SetDirectory(disk + "Windows/System32");
  // The path as it is on disk, with its trailing "/".
  EXPECT_EQ(tree.GetDirectory(), disk + "Windows/System32/");
  EXPECT_EQ(changes, 1);
  QTreeWidgetItem* root = tree.topLevelItem(0);
  EXPECT_EQ(root->text(0), "Disco (" + base + "/Disco)");
  EXPECT_EQ(TQoDirTree::NodeState(root), "u");
  EXPECT_TRUE(root->isExpanded());
  // Hidden folders are listed too; names in order.
  EXPECT_EQ(childCaptions(root), QStringList({".nascosta", "Programmi", "Windows"}));

  // The same folder, a missing one and a file change nothing.
  QFile(disk + "file.txt").open(QIODevice::WriteOnly);
  for (const QString& p : {disk + "Windows/System32/", disk + "Manca", disk + "file.txt"}) tree.SetDirectory(p);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(tree.GetDirectory(), disk + "Windows/System32/");

  tree.SetDirectory(disk);
  EXPECT_EQ(tree.GetDirectory(), disk);
  EXPECT_EQ(tree.LastFolder(disk), disk);
  EXPECT_EQ(changes, 2);
  tree.clearSelection();
  EXPECT_EQ(tree.GetDirectory(), "");
}

TEST_F(DirTreeTest, SetDirectoryFindsFoldersMadeAfterTheirLevelWasRead) {
  QString told;
  TQoDirTree tree;
  tree.SetDirectory(disk + "Windows/Fonts");
  ASSERT_EQ(tree.GetDirectory(), disk + "Windows/Fonts/");
  QTreeWidgetItem* root = tree.topLevelItem(0);
  // Made on the disk while the tree shows the levels above: a folder typed
  // into the export dialog's folder box is then reached, not the old one kept.
  tree.OnDirectoryChanged = [&](QObject*) { told = tree.GetDirectory(); };
  for (const QString& p : {disk + "Nuovo sito/città", disk + "Windows/Fonts/Altri"}) {
    ASSERT_TRUE(QDir().mkpath(p));
    told.clear();
    tree.SetDirectory(p);
    EXPECT_EQ(tree.GetDirectory(), p + "/");
    EXPECT_EQ(told, p + "/");
  }
  // In its place among the folders already shown, which stay.
  EXPECT_EQ(childCaptions(root), QStringList({".nascosta", "Nuovo sito", "Programmi", "Windows"}));
  tree.SetDirectory(disk + "Windows/Fonts");
  EXPECT_EQ(tree.GetDirectory(), disk + "Windows/Fonts/");
  EXPECT_EQ(childCaptions(tree.currentItem()), QStringList({"Altri"}));
}

TEST_F(DirTreeTest, ExpandButtonsShowExactlyWhereThereAreSubFolders) {
  TQoDirTree tree;
  tree.show();
  QTreeWidgetItem* root = tree.topLevelItem(0);
  ASSERT_NE(root, nullptr);
  // A root not read yet carries its placeholder.
  EXPECT_EQ(TQoDirTree::NodeState(root), "z");
  EXPECT_EQ(childCaptions(root), QStringList({TQoDirTree::PlaceholderCaption}));
  root->setExpanded(true);
  EXPECT_EQ(TQoDirTree::NodeState(root), "u");
  ASSERT_EQ(childCaptions(root), QStringList({".nascosta", "Programmi", "Windows"}));
  EXPECT_EQ(root->child(1)->childCount(), 0);
  EXPECT_EQ(childCaptions(root->child(2)), QStringList({"Fonts", "System32"}));
}

// Only folders are nodes: a named pipe, a link to a device or to nothing and
// a file beside them are not (they showed as folders in the export's folder
// tree).
TEST_F(DirTreeTest, OnlyFoldersBecomeNodes) {
  const QString windows = disk + "Windows/";
  ASSERT_EQ(::mkfifo(QFile::encodeName(windows + "tubo.gif").constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), windows + "nulla.jpg"));
  ASSERT_TRUE(QFile::link(windows + "manca", windows + "rotto"));
  ASSERT_TRUE(QFile::link(windows + "Fonts", windows + "Caratteri"));
  QFile(windows + "file.txt").open(QIODevice::WriteOnly);
  TQoDirTree tree;
  tree.SetDirectory(windows);
  ASSERT_EQ(tree.GetDirectory(), windows);
  EXPECT_EQ(childCaptions(tree.currentItem()), QStringList({"Caratteri", "Fonts", "System32"}));
}

TEST_F(DirTreeTest, OnAddDirHidesRootsAndFolders) {
  TQoDirTree refusing;
  refusing.OnAddDir = [&](const QString& name, bool& add) { add = name != disk; };
  refusing.show();
  EXPECT_EQ(refusing.topLevelItemCount(), 0);

  TQoDirTree tree;
  QStringList asked;
  tree.OnAddDir = [&](const QString& name, bool& add) {
    asked << name;
    add = !name.endsWith("/Programmi/");
  };
  tree.SetDirectory(disk);
  EXPECT_EQ(childCaptions(tree.topLevelItem(0)), QStringList({".nascosta", "Windows"}));
  EXPECT_TRUE(asked.contains(disk + "Windows/"));
}

TEST_F(DirTreeTest, RenameInPlaceMovesTheWholeBranch) {
  TQoDirTree tree;
  tree.SetDirectory(disk + "Windows/System32");
  QTreeWidgetItem* windows = tree.NodeOfPath(disk + "Windows");
  ASSERT_NE(windows, nullptr);
  for (const char* bad : {"", ".", "..", "/", "a/b", "Programmi"}) {
    EXPECT_FALSE(tree.RenameNode(windows, bad)) << bad;
    EXPECT_EQ(windows->text(0), "Windows");
  }
  EXPECT_TRUE(QFileInfo(disk + "Windows/System32").isDir());
  EXPECT_FALSE(tree.RenameNode(tree.topLevelItem(0), "Radice"));

  int changes = 0;
  tree.OnDirectoryChanged = [&](QObject*) { ++changes; };
  ASSERT_TRUE(tree.RenameNode(windows, "Sistema"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(windows->text(0), "Sistema");
  EXPECT_TRUE(QFileInfo(disk + "Sistema/System32").isDir());
  // The selected folder below it follows the new name.
  EXPECT_EQ(tree.GetDirectory(), disk + "Sistema/System32/");
  EXPECT_EQ(tree.LastFolder(disk), disk + "Sistema/System32/");

  // Typed in the editor.
  tree.show();
  tree.setCurrentItem(windows);
  tree.editItem(windows, 0);
  auto* editor = tree.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("Windows");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits once the editor had the key
  EXPECT_EQ(windows->text(0), "Windows");
  EXPECT_TRUE(QFileInfo(disk + "Windows/System32").isDir());
}

TEST_F(DirTreeTest, NewFolderIsSelectedAndRenamedInPlace) {
  TQoDirTree tree;
  tree.show();
  tree.SetDirectory(disk + "Programmi");
  QString made;
  ASSERT_TRUE(tree.NewFolder("Nuova cartella", made));
  EXPECT_EQ(made, disk + "Programmi/Nuova cartella/");
  EXPECT_EQ(tree.GetDirectory(), made);
  EXPECT_TRUE(tree.IsEditing());
  tree.SetDirectory(disk + "Programmi");
  ASSERT_TRUE(tree.NewFolder("Nuova cartella", made));
  EXPECT_EQ(made, disk + "Programmi/Nuova cartella (1)/");
  tree.clearSelection();
  EXPECT_FALSE(tree.NewFolder("Nuova cartella", made));
}

TEST_F(DirTreeTest, ReloadKeepsTheFolderAndALinkedListFollowsClicks) {
  TQoDirTree tree;
  tree.SetDirectory(disk + "Windows/Fonts");
  QDir().mkpath(disk + "Windows/Fonts/Nuovi");
  tree.Reload();
  EXPECT_EQ(tree.GetDirectory(), disk + "Windows/Fonts/");
  EXPECT_EQ(childCaptions(tree.currentItem()), QStringList({"Nuovi"}));

  // The folder gone: its root, whose last folder is that one.
  QDir(disk + "Windows").removeRecursively();
  tree.Reload();
  EXPECT_EQ(tree.GetDirectory(), disk);

  Qo100Timer->SetEnabled(true);
  TQoFileListView list;
  tree.SetLinkedFileList(&list);
  tree.SetDirectory(disk + "Programmi");
  int clicks = 0;
  tree.OnClick = [&](QObject*) { ++clicks; };
  tree.Click();
  EXPECT_EQ(list.Directory(), disk + "Programmi/");
  EXPECT_EQ(clicks, 1);
  // And a list with a linked tree moves the tree.
  list.SetLinkedDirTree(&tree);
  list.SetDirectory(disk + ".nascosta");
  EXPECT_EQ(tree.GetDirectory(), disk + ".nascosta/");
  Qo100Timer->SetEnabled(false);
}

TEST_F(DirTreeTest, AFolderClickedOrReachedWithTheKeysIsToldOnceChosen) {
  // The forms that follow the tree (an edit field with the chosen folder)
  // read GetDirectory in OnChange: a click makes the node current before it
  // selects it, and the folder is told once it is selected.
  TQoDirTree tree;
  tree.resize(260, 300);
  tree.show();
  tree.SetDirectory(disk + "Windows");
  QStringList told;
  tree.OnChange = [&](QObject*) { told << tree.GetDirectory(); };
  QTreeWidgetItem* programmi = tree.NodeOfPath(disk + "Programmi");
  ASSERT_NE(programmi, nullptr);
  tree.scrollToItem(programmi);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(programmi).center());
  EXPECT_EQ(tree.GetDirectory(), disk + "Programmi/");
  ASSERT_FALSE(told.isEmpty());
  EXPECT_EQ(told.last(), disk + "Programmi/");
  EXPECT_EQ(told.count(disk + "Programmi/"), 1);

  told.clear();
  tree.setFocus();
  QTest::keyClick(tree.viewport(), Qt::Key_Up);
  EXPECT_EQ(told, QStringList{tree.GetDirectory()});
  EXPECT_NE(tree.GetDirectory(), disk + "Programmi/");
}

TEST_F(DirTreeTest, Look) {
  QDir().mkpath(disk + "Documenti/Lettere");
  QDir().mkpath(disk + "Documenti/Foto");
  TQoDirTree tree;
  tree.resize(260, 300);
  tree.show();
  tree.SetDirectory(disk + "Windows/Fonts");
  QTreeWidgetItem* documents = tree.NodeOfPath(disk + "Documenti");
  ASSERT_NE(documents, nullptr);
  documents->setExpanded(true);
  const QImage picture = tree.grab().toImage();
  look::save(picture, "folder_tree");
  EXPECT_GT(look::colourCount(picture), 8);
  // The expanded folder shows its two subfolders, each on a row of its own.
  ASSERT_EQ(documents->childCount(), 2);
  const QRect first = tree.visualItemRect(documents->child(0)), second = tree.visualItemRect(documents->child(1));
  EXPECT_FALSE(first.isEmpty());
  EXPECT_GT(second.top(), first.top());
}
