// The file list widget and its folder box: loading a folder or the Computer
// view, going up, new folders and renames in place, double clicks, sorting,
// the folder monitor, the box's levels, and how they look.

#include "foundation/file_listing.h"
#include "foundation/scoped_override.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"
#include "platform/volumes.h"
#include "test_support.h"

#include "icon_looks.h"
#include "look_pictures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Missing parent folders are made first, so a test can name a file in a folder that does not exist
// yet. The size is set by resizing the empty file, with no content written. A failed ASSERT_TRUE
// returns from this helper, not from the test that called it.
void touch(const QString& path, qint64 size = 1) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_TRUE(f.resize(size));
}

// Captions are taken in the order the list shows them, so comparing the result checks the sorting
// as well as which entries are there.
QStringList captions(const TQoFileListView& list) {
  QStringList out;
  for (int i = 0; i < list.ItemCount(); ++i) out << list.Item(i).Caption;
  return out;
}

// Titles are read from the report view's model, so they can be asked for while the list shows
// icons. Four columns are read in both kinds of view; the Computer view gives the same columns
// other titles.
QStringList headers(const TQoFileListView& list) {
  QStringList out;
  for (int c = 0; c < 4; ++c) out << list.ReportView()->model()->headerData(c, Qt::Horizontal).toString();
  return out;
}

// Sets up what the tests share: a temporary folder, a running shared clock and two made-up
// volumes. The second volume lies inside the temporary folder, so going up from a test folder
// reaches a volume root at base/dati/ and then the Computer view, without passing through the real
// folders above.
class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    base = QDir::cleanPath(dir_.path());
    // The clock must run before a test creates its list: a list that wants monitoring and finds
    // the clock off reports it in a message box, as a later test checks.
    Qo100Timer->SetEnabled(true);
    // The machine of these tests: the root and one more volume.
    platform::Volume system;
    // No label is set for this volume, and its caption then becomes "File system (/)".
    system.root = "/";
    system.type = platform::DriveType::Fixed;
    // The LL suffix makes the product 64 bits wide; 250 times 1073741824 does not fit in an int.
    system.bytesTotal = 250LL * 1073741824;
    system.bytesFree = 120LL * 1073741824;
    platform::Volume data;
    // The root ends in a slash, the form in which Directory() and DriveRoots() give folders back.
    data.root = base + "/dati/";
    data.label = "Dati";
    data.type = platform::DriveType::Remote;
    data.bytesTotal = 2000LL * 1073741824;
    // Far less free space than the root's 120 GB although the volume is larger, so ordering by
    // free space puts this one first.
    data.bytesFree = 42LL * 1048576;
    volumes = {system, data};
    QDir().mkpath(data.root);
    // The source reads the member at each call, so a test that changes volumes changes what the
    // list finds on its next look.
    platform::setVolumeSource([this] { return volumes; });
  }
  // The volume source holds a pointer to this fixture, so it has to be replaced before the fixture
  // is destroyed.
  void TearDown() override {
    platform::setVolumeSource({});
    Qo100Timer->SetEnabled(false);
  }

  // The file browser's options of these tests: monitoring, sizes of drives
  // left out.
  const ScopedOverride<int> monitoring_{FolderMonitor, 1};
  // With this set, the size and free space columns of a drive are empty strings. As a member it
  // holds for the whole test and is undone with the fixture; a test that wants sizes puts its own
  // override on top.
  const ScopedOverride<bool> noDriveSizes_{SuppressDrive, true};
  QTemporaryDir dir_;
  QString base;
  std::vector<platform::Volume> volumes;
};

} // namespace

TEST_F(FileListTest, ShowsAFolderByMaskAndGoesUpToTheComputerView) {
  const QString docs = base + "/dati/Docs";
  QDir().mkpath(docs + "/Lavori");
  // Four of the names fit the mask set below; e.txt does not and must stay out of the list.
  for (const char* name : {"b.gif", "a.jpg", "c.jpeg", "d.bmp", "e.txt"}) touch(docs + "/" + name);
  TQoFileListView list;
  int changes = 0;
  list.OnDirectoryChanged = [&](QObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changes;
  };
  list.SetMask("*.gif;*.jpg;*.jpeg;*.bmp");
  list.SetDirectory(docs);
  // The folder was given without a final slash; the list stores it with one. That is why giving it
  // again with the slash, further down, counts as the same folder.
  EXPECT_EQ(list.Directory(), docs + "/");
  EXPECT_EQ(changes, 1);
  // By type: the folder first, then by extension.
  EXPECT_EQ(captions(list), QStringList({"Lavori", "d.bmp", "b.gif", "c.jpeg", "a.jpg"}));
  EXPECT_EQ(list.ItemIndex(), 0);
  EXPECT_EQ(headers(list), QStringList({"Nome", "Dimensione", "Tipo", "Modificato"}));

  // Values that are neither a root nor a folder are ignored; so is the same one.
  list.SetDirectory(docs + "/manca");
  list.SetDirectory(docs + "/b.gif");
  list.SetDirectory(docs + "/");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.Directory(), docs + "/");

  list.SetViewStyle(vsReport);
  QTest::keyClick(list.CurrentView(), Qt::Key_Backspace);
  EXPECT_EQ(list.Directory(), base + "/dati/");
  // From a root of the Computer view to the Computer view, where Backspace
  // does nothing. The user's desktop folder is listed when there is one.
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  // The current folder is now the root of the second volume. Its parent exists on disk, but going
  // up from a volume root leads to the Computer view.
  QTest::keyClick(list.CurrentView(), Qt::Key_Backspace);
  EXPECT_TRUE(list.IsComputerView());
  EXPECT_EQ(list.Directory(), "");
  EXPECT_EQ(headers(list), QStringList({"Nome", "Tipo", "Dimensione", "Liberi"}));
  const QStringList computer = captions(list);
  QTest::keyClick(list.CurrentView(), Qt::Key_Backspace);
  EXPECT_EQ(captions(list), computer);
  // Two volumes, the home folder and the desktop folder make at least four entries.
  ASSERT_GE(computer.size(), 4);
  EXPECT_EQ(computer.mid(0, 2), QStringList({"File system (/)", "Dati (" + base + "/dati)"}));
  EXPECT_EQ(list.Item(2).Path(), QDir::homePath());
  // The first three values fill the columns after the name: type, size and free space, the last
  // two empty because sizes are suppressed. The fourth is what Kind() returns for a drive, and the
  // fifth is its root path.
  EXPECT_EQ(list.Item(1).SubItems, QStringList({"Drive di rete", "", "", "drive", base + "/dati/"}));
  // One change for loading Docs, one for going up to the volume and one for the Computer view. The
  // ignored values and the last Backspace added none.
  EXPECT_EQ(changes, 3);
}

TEST_F(FileListTest, GoingUpFromAVanishedFolderStopsAtTheNearestOneThatExists) {
  const QString deep = base + "/dati/a/b/c";
  QDir().mkpath(deep);
  TQoFileListView list;
  list.SetDirectory(deep);
  // Removing a takes b and c with it, so GoUp has to pass over b and a, both missing, before it
  // finds dati.
  QDir(base + "/dati/a").removeRecursively();
  list.GoUp();
  EXPECT_EQ(list.Directory(), base + "/dati/");
}

TEST_F(FileListTest, NewFolderIsNumberedAndRenamedInPlaceOnceListed) {
  const QString folder = base + "/dati/lavoro";
  QDir().mkpath(folder + "/Nuova");
  QDir().mkpath(folder + "/Nuova (1)");
  TQoFileListView list;
  list.show();
  list.SetDirectory(folder);
  QString made;
  ASSERT_TRUE(list.NewFolder("Nuova", made));
  // "Nuova" and "Nuova (1)" are taken, so the first free number is 2.
  EXPECT_EQ(made, folder + "/Nuova (2)");
  EXPECT_TRUE(QFileInfo(made).isDir());
  // With monitoring on, NewFolder makes the folder on disk but does not open the editor. The
  // refresh that lists the new entry selects it and starts the editing.
  EXPECT_FALSE(list.IsEditing());
  list.Refresh();
  ASSERT_TRUE(list.IsEditing());
  EXPECT_EQ(list.Item(list.ItemIndex()).Path(), made);
  // Ending the edit puts nothing on disk.
  list.EndEditing(false);
  EXPECT_FALSE(list.IsEditing());
  EXPECT_EQ(list.Item(list.ItemIndex()).Caption, "Nuova (2)");
  EXPECT_TRUE(QFileInfo(made).isDir());

  TQoFileListView computer;
  // This list was given no folder, so there is no place to make one in and the call reports
  // failure.
  EXPECT_FALSE(computer.NewFolder("Nuova", made));
}

// Without monitoring (the program's default) nothing else would list the new
// folder: it is there at once, its name open for typing.
TEST_F(FileListTest, WithoutMonitoringANewFolderIsListedAndNamedAtOnce) {
  // Covers the fixture's value of 1 until the test ends. It has to come before the list is
  // created, since the list decides on its monitor timer when it is built.
  const ScopedOverride<int> noMonitor{FolderMonitor, 0};
  const QString folder = base + "/dati/galleria";
  QDir().mkpath(folder + "/Nuova cartella");
  TQoFileListView list;
  list.SetViewStyle(vsReport);
  list.show();
  list.SetDirectory(folder);
  QString made;
  ASSERT_TRUE(list.NewFolder("Nuova cartella", made));
  EXPECT_EQ(made, folder + "/Nuova cartella (1)");
  EXPECT_EQ(captions(list), QStringList({"Nuova cartella", "Nuova cartella (1)"}));
  ASSERT_TRUE(list.IsEditing());
  EXPECT_EQ(list.Item(list.ItemIndex()).Path(), made);
  // An item view creates its editor as a descendant of itself, so a search below the view finds
  // the open one.
  auto* editor = list.ReportView()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Città d'arte"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits once the editor had the key
  EXPECT_FALSE(list.IsEditing());
  EXPECT_TRUE(QFileInfo(folder + "/Città d'arte").isDir());
  // The numbered folder is gone, which shows that it was renamed and not that a second one was
  // made.
  EXPECT_FALSE(QFileInfo::exists(made));
}

TEST_F(FileListTest, RenameInPlaceTakesOnlyAPlainNewName) {
  const QString folder = base + "/dati/testi";
  // The sizes 3 and 7 tell the two files apart, so later checks can show which content ended up
  // under which name.
  touch(folder + "/vecchio.txt", 3);
  touch(folder + "/altro.txt", 7);
  TQoFileListView list;
  list.SetViewStyle(vsReport);
  list.SetFileSortType(fsName);
  list.show();
  list.SetDirectory(folder);
  ASSERT_EQ(captions(list), QStringList({"altro.txt", "vecchio.txt"}));

  // Typed into the editor and confirmed with Enter.
  QTest::keyClick(list.CurrentView(), Qt::Key_Down);
  // Loading selects the first entry, so one press of Down reaches vecchio.txt at index 1.
  ASSERT_EQ(list.ItemIndex(), 1);
  QTest::keyClick(list.CurrentView(), Qt::Key_F2);
  ASSERT_TRUE(list.IsEditing());
  auto* editor = list.CurrentView()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("nuovo.txt");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits once the editor had the key
  EXPECT_FALSE(list.IsEditing());
  EXPECT_EQ(list.Item(1).Caption, "nuovo.txt");
  EXPECT_EQ(list.Item(1).Path(), folder + "/nuovo.txt");
  EXPECT_EQ(QFileInfo(folder + "/nuovo.txt").size(), 3);

  // A separator, "." and "..", an empty name or a name that is taken keep
  // the old caption and every file as it was.
  for (const char* bad : {"/", ".", "..", "../fuori.txt", "a/b", "", "altro.txt"}) {
    // RenameItem is called directly, without the editor, so the name check is tested on its own.
    // The last name belongs to the other file, which a careless rename would overwrite.
    EXPECT_FALSE(list.RenameItem(1, bad)) << bad;
    EXPECT_EQ(list.Item(1).Caption, "nuovo.txt") << bad;
  }
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"altro.txt", "nuovo.txt"}));
  // Still 7 bytes: the attempt to take this name did not put the 3-byte file in its place.
  EXPECT_EQ(QFileInfo(folder + "/altro.txt").size(), 7);

  // Read-only stops both ways into editing, the F2 key and the direct call to EditItem.
  list.SetReadOnly(true);
  QTest::keyClick(list.CurrentView(), Qt::Key_F2);
  EXPECT_FALSE(list.IsEditing());
  EXPECT_FALSE(list.EditItem(0));
}

TEST_F(FileListTest, DoubleClickOpensFoldersDrivesAndLinksToFolders) {
  const QString folder = base + "/dati/casa";
  QDir().mkpath(folder + "/Cartella");
  QDir().mkpath(base + "/altrove");
  touch(folder + "/file.txt");
  ASSERT_TRUE(QFile::link(base + "/altrove", folder + "/scorciatoia"));
  ASSERT_TRUE(QFile::link(folder + "/file.txt", folder + "/al file"));
  // The target does not exist, so this link is broken and yields no file path.
  ASSERT_TRUE(QFile::link(folder + "/manca", folder + "/rotto"));
  TQoFileListView list;
  int doubleClicks = 0;
  list.OnDblClick = [&](QObject*) { ++doubleClicks; };
  list.SetDirectory(folder);

  // Looks an entry up by caption at each use, because positions change whenever another folder is
  // loaded. It returns -1 when no caption matches.
  auto at = [&](const QString& caption) {
    for (int i = 0; i < list.ItemCount(); ++i)
      if (list.Item(i).Caption == caption) return i;
    return -1;
  };
  // ItemFilePath answers for files and ItemDirPath for folders. Both follow a link to its target,
  // and ItemFilePath gives an empty string for a folder, a broken link or an index of -1.
  EXPECT_EQ(list.ItemFilePath(at("file.txt")), folder + "/file.txt");
  EXPECT_EQ(list.ItemFilePath(at("al file")), folder + "/file.txt");
  EXPECT_EQ(list.ItemFilePath(at("rotto")), "");
  EXPECT_EQ(list.ItemFilePath(at("Cartella")), "");
  EXPECT_EQ(list.ItemDirPath(at("Cartella")), folder + "/Cartella");
  EXPECT_EQ(list.ItemDirPath(at("scorciatoia")), base + "/altrove");
  EXPECT_EQ(list.ItemDirPath(at("file.txt")), "");
  EXPECT_EQ(list.ItemFilePath(-1), "");

  list.SetItemIndex(at("file.txt"));
  list.DoubleClick();
  EXPECT_EQ(list.Directory(), folder + "/");
  EXPECT_EQ(doubleClicks, 1);
  list.SetItemIndex(at("scorciatoia"));
  // Return opens an entry as a double click does. The list ends up in the target of the link, not
  // in a path below the folder that holds the link.
  QTest::keyClick(list.CurrentView(), Qt::Key_Return);
  EXPECT_EQ(list.Directory(), base + "/altrove/");
  // Opening a folder is the list's own business: the entry now selected in
  // it was never clicked.
  EXPECT_EQ(doubleClicks, 1);

  list.SetDirectory(QString());
  // Volumes come first in the Computer view, in the order of the source, so index 1 is the second
  // volume.
  list.SetItemIndex(1);
  list.DoubleClick();
  EXPECT_EQ(list.Directory(), base + "/dati/");
  list.SetItemIndex(list.IndexOfPath(folder));
  list.DoubleClick();
  EXPECT_EQ(list.Directory(), folder + "/");
  list.SetItemIndex(at("al file"));
  list.DoubleClick();
  // The link to a file is the second entry that was not opened as a folder, so it reaches the
  // host's handler and brings the count from 1 to 2.
  EXPECT_EQ(doubleClicks, 2);
  list.SetItemIndex(at("Cartella"));
  list.DoubleClick();
  EXPECT_EQ(list.Directory(), folder + "/Cartella/");
  // With nothing selected, a double click neither opens a folder nor calls the handler.
  list.SetItemIndex(-1);
  list.DoubleClick();
  EXPECT_EQ(doubleClicks, 2);
}

TEST_F(FileListTest, ColumnClicksAndSortTypesOrderTheEntries) {
  const QString folder = base + "/dati/misure";
  // The sizes 10, 9 and 100000 separate ordering by number from ordering by text: as numbers they
  // give b, a, c, while as text "9" would come last.
  touch(folder + "/a.txt", 10);
  touch(folder + "/b.txt", 9);
  touch(folder + "/c.doc", 100000);
  QDir().mkpath(folder + "/zeta");
  TQoFileListView list;
  list.SetViewStyle(vsReport);
  list.SetDirectory(folder);
  // The default order is by type: the folder, then .doc before .txt, then by name within the same
  // extension.
  EXPECT_EQ(captions(list), QStringList({"zeta", "c.doc", "a.txt", "b.txt"}));
  list.SetItemIndex(2);

  int clicked = -1;
  list.OnColumnClick = [&](QObject*, int column) { clicked = column; };
  // Emits the header's signal directly, which needs no visible window. Real mouse clicks on the
  // titles follow further down.
  list.ReportView()->header()->sectionClicked(1);
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(captions(list), QStringList({"zeta", "b.txt", "a.txt", "c.doc"}));
  // A click on a title reorders the entries but leaves the stored sort type as it was.
  EXPECT_EQ(list.FileSortType(), fsType);
  // The selection follows its entry.
  EXPECT_EQ(list.Item(list.ItemIndex()).Caption, "a.txt");

  list.SetFileSortType(fsName);
  EXPECT_EQ(captions(list), QStringList({"zeta", "a.txt", "b.txt", "c.doc"}));

  // The author clicks the titles themselves.
  list.resize(500, 300);
  // Mouse clicks need a header with real positions and widths, so the list is sized, shown and
  // waited for first.
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QHeaderView* header = list.ReportView()->header();
  // Clicks the middle of a title: the left edge of its section in the viewport plus half its
  // width. The position is worked out at each click.
  const auto clickTitle = [header](int column) {
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  };
  clickTitle(1);
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(captions(list), QStringList({"zeta", "b.txt", "a.txt", "c.doc"}));
  clickTitle(0);
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(captions(list), QStringList({"zeta", "a.txt", "b.txt", "c.doc"}));
  // Switched off, a click sorts nothing.
  list.SetColumnClick(false);
  // Reset to a value no column has, so that finding it unchanged proves the handler was not
  // called.
  clicked = -1;
  clickTitle(1);
  EXPECT_EQ(clicked, -1);
  EXPECT_EQ(captions(list), QStringList({"zeta", "a.txt", "b.txt", "c.doc"}));
}

TEST_F(FileListTest, TheMonitorFollowsTheFolderEveryFiveSeconds) {
  const QString folder = base + "/dati/osservata";
  touch(folder + "/resta.txt");
  touch(folder + "/va.txt");
  TQoFileListView list;
  ASSERT_NE(list.MonitorTimer(), nullptr);
  // The interval is in milliseconds, so 5000 is five seconds.
  EXPECT_EQ(list.MonitorTimer()->Interval, 5000);
  list.SetDirectory(folder);
  EXPECT_TRUE(list.MonitorTimer()->Enabled);

  QFile::remove(folder + "/va.txt");
  touch(folder + "/nuovo.txt");
  QDir().mkpath(folder + "/sotto");
  // What the shared clock does when the 5 seconds are over.
  list.MonitorTimer()->OnTimer(list.MonitorTimer());
  // Added at the end, folders first, without sorting.
  EXPECT_EQ(captions(list), QStringList({"resta.txt", "sotto", "nuovo.txt"}));
  EXPECT_TRUE(list.MonitorTimer()->Enabled);

  // The shown folder deleted from outside: the Computer view.
  QDir(folder).removeRecursively();
  list.MonitorPass();
  EXPECT_TRUE(list.IsComputerView());
  EXPECT_EQ(list.Item(0).Kind(), "drive");
}

TEST_F(FileListTest, AFolderThatVanishesDuringAPassTakesTheListUp) {
  const QString folder = base + "/dati/x/y";
  touch(folder + "/a.txt");
  touch(folder + "/b.txt");
  TQoFileListView list;
  list.SetDirectory(folder);
  // The entry to be removed has to be the selected one, because it is the change of selection that
  // calls OnChange in the middle of the pass.
  list.SetItemIndex(1);
  QFile::remove(folder + "/b.txt");
  // Removing the selected entry tells the host, which deletes the folder.
  list.OnChange = [&](QObject*) {
    // The count is 1 once b.txt has left the list, so the deletion happens during the pass and not
    // before it.
    if (list.ItemCount() == 1) QDir(base + "/dati/x").removeRecursively();
  };
  list.MonitorPass();
  // Both y and x are gone, so the list goes up to dati, the nearest folder that exists.
  EXPECT_EQ(list.Directory(), base + "/dati/");
}

TEST_F(FileListTest, ALoadDuringAPassEndsThePass) {
  const QString one = base + "/dati/uno";
  const QString two = base + "/dati/due";
  touch(one + "/a.txt");
  touch(one + "/b.txt");
  touch(two + "/z.txt");
  TQoFileListView list;
  list.SetDirectory(one);
  list.SetItemIndex(1);
  QFile::remove(one + "/b.txt");
  // Gives the pass something to add after the removal. If it carried on after the handler had
  // loaded the other folder, c.txt would turn up there.
  touch(one + "/c.txt");
  list.OnChange = [&](QObject*) {
    // The condition stops the handler from loading again once the second folder is shown.
    if (list.Directory() == one + "/") list.SetDirectory(two);
  };
  list.MonitorPass();
  // Nothing of the first folder is added to the second.
  EXPECT_EQ(list.Directory(), two + "/");
  EXPECT_EQ(captions(list), QStringList({"z.txt"}));
}

TEST_F(FileListTest, ComputerViewIsRebuiltOnlyWhenTheVolumesChange) {
  TQoFileListView list;
  list.SetDirectory(base + "/dati");
  // An empty path stands for the Computer view. Coming from a folder it is a real change, so the
  // volumes are loaded.
  list.SetDirectory(QString());
  const int listed = list.ItemCount();
  EXPECT_EQ(list.DriveRoots(), QStringList({"/", base + "/dati/"}));
  list.SetItemIndex(1);
  list.MonitorPass();
  EXPECT_EQ(list.ItemIndex(), 1);  // nothing was rebuilt

  // No type is set, so the volume keeps its default and is listed as "Sconosciuto".
  platform::Volume usb;
  usb.root = base + "/chiavetta/";
  usb.label = "CHIAVETTA";
  volumes.push_back(usb);
  QDir().mkpath(usb.root);
  list.MonitorPass();
  EXPECT_EQ(list.ItemCount(), listed + 1);
  // The new volume follows the two others in the source, so it stands at index 2, ahead of the
  // home folder.
  EXPECT_EQ(list.Item(2).Caption, "CHIAVETTA (" + base + "/chiavetta)");
  EXPECT_EQ(list.Item(2).SubItem(0), "Sconosciuto");

  // With sizes shown, the date key orders drives by free space.
  const ScopedOverride withSizes(SuppressDrive, false);
  volumes.pop_back();
  list.Refresh();
  EXPECT_EQ(list.Item(0).SubItem(1), "250 GByte");
  list.SetFileSortType(fsDate);
  QStringList drives;
  for (int i = 0; i < list.ItemCount(); ++i)
    if (list.Item(i).Kind() == "drive") drives << list.Item(i).Caption;
  // 42 MB free comes before 120 GB free, the reverse of the order in which the source lists the
  // volumes.
  EXPECT_EQ(drives, QStringList({"Dati (" + base + "/dati)", "File system (/)"}));
}

TEST_F(FileListTest, WithoutTheSharedClockTheProgrammerIsTold) {
  Qo100Timer->SetEnabled(false);
  // Collects the message boxes so the test can read their text and count them.
  testing_support::MessageScript script;
  {
    TQoFileListView list;
  }
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Programmer wake up! Multitimer not active!");
  // With monitoring off, a list creates no timer and has no need of the clock, so the number of
  // boxes stays at one.
  const ScopedOverride notMonitoring(FolderMonitor, 0);
  TQoFileListView quiet;
  EXPECT_EQ(quiet.MonitorTimer(), nullptr);
  EXPECT_EQ(script.boxes().size(), 1u);
}

TEST_F(FileListTest, FolderBoxShowsTheLevelsAndOpensTheChosenOne) {
  const QString work = base + "/dati/Docs/Lavori";
  QDir().mkpath(work);
  TQoFileListView list;
  TQoFileComboBox box;
  box.SetExtraFolder(base + "/clipart");
  // Linked before the folder is loaded, so the box is filled by the list's own change of folder.
  list.SetLinkedCombo(&box);
  EXPECT_EQ(box.LinkedFileList(), &list);
  list.SetDirectory(work);

  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  // The end of the box depends on the user's own folders, so the expected entries come from the
  // same function and not from fixed paths.
  const QStringList special = ComputerFolders(base + "/clipart");
  // An item's text is its level, a colon and its path, with a T in front for the folder now shown.
  // Volumes are at level 1, so Docs is at 2 and Lavori at 3.
  QStringList expected = {"0:Drives", "1:/", "1:" + base + "/dati/", "2:" + base + "/dati/Docs/",
                          "T3:" + base + "/dati/Docs/Lavori/"};
  for (const QString& f : special) expected << "1:" + f;
  EXPECT_EQ(items, expected);
  EXPECT_EQ(box.currentIndex(), 4);
  EXPECT_EQ(box.ItemDisplayName(4), "Lavori");
  EXPECT_EQ(box.ItemDisplayName(0), "Drives");
  EXPECT_EQ(box.ItemDisplayName(2), "Dati (" + base + "/dati)");
  EXPECT_EQ(box.ItemLevel(3), 2);

  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };
  box.ItemChosen(3);
  EXPECT_EQ(list.Directory(), base + "/dati/Docs/");
  EXPECT_EQ(box.currentIndex(), 3);
  // The mark has moved to Docs, now the shown folder, and its level is still 2.
  EXPECT_TRUE(box.itemText(3).startsWith("T2:"));

  // A folder gone since the box was filled: the box is filled again.
  QDir(base + "/dati/Docs").removeRecursively();
  box.ItemChosen(3);
  EXPECT_EQ(list.Directory(), base + "/dati/Docs/");
  // One item fewer than at first: Lavori lies below the shown folder and is no longer listed.
  EXPECT_EQ(box.count(), items.size() - 1);

  box.ItemChosen(0);
  EXPECT_TRUE(list.IsComputerView());
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.itemText(0), "T0:Drives");
  // Three choices, three calls, including the one made for a folder that had already been deleted.
  EXPECT_EQ(changes, 3);
}

// Saves pictures of the list in its three styles, of the Computer view and of the open folder box.
// The appearance is left to whoever looks at them; the test itself checks little more than that
// the popup opens.
TEST_F(FileListTest, Look) {
  const QString folder = base + "/dati/Progetto";
  QDir().mkpath(folder + "/Immagini");
  QDir().mkpath(folder + "/Testi");
  touch(folder + "/copertina.gif", 48213);
  touch(folder + "/foto del mare.jpg", 1834221);
  touch(folder + "/guida.aeh", 523003);
  touch(folder + "/leggimi.txt", 2310);
  touch(folder + "/pagina.html", 12877);
  // 3 GB is 3221225472 bytes, more than an int holds, hence the LL. The length is set without
  // writing any data.
  touch(folder + "/archivio.zip", 3LL * 1073741824);
  ASSERT_TRUE(QFile::link(folder + "/guida.aeh", folder + "/ultima guida"));

  // The form owns the layout and both widgets, so they are deleted with it when the test ends.
  QWidget form;
  form.resize(640, 300);
  auto* layout = new QVBoxLayout(&form);
  auto* box = new TQoFileComboBox(&form);
  auto* list = new TQoFileListView(&form);
  layout->addWidget(box);
  layout->addWidget(list);
  list->SetLinkedCombo(box);
  list->SetViewStyle(vsReport);
  form.show();
  list->SetDirectory(folder);
  list->SetItemIndex(3);
  look::save(form.grab().toImage(), "file_list_report");

  list->SetViewStyle(vsIcon);
  look::save(form.grab().toImage(), "file_list_icons");
  list->SetViewStyle(vsList);
  look::save(form.grab().toImage(), "file_list_list");

  const ScopedOverride withSizes(SuppressDrive, false);
  list->SetViewStyle(vsReport);
  list->SetDirectory(QString());
  look::save(form.grab().toImage(), "file_list_computer");

  list->SetDirectory(folder + "/Immagini");
  box->showPopup();
  // The popup has a window of its own, so a picture of the form would not contain it.
  QWidget* popup = box->view()->window();
  ASSERT_TRUE(popup->isVisible());
  look::save(popup->grab().toImage(), "folder_box_open");
  box->hidePopup();
}

// The plain list shows each name whole: a short name at the end of the list
// sized every entry (as the list view takes the last as the largest), and
// the longer names were cut.
TEST_F(FileListTest, TheListViewShowsEveryNameWhole) {
  const QString folder = base + "/lista";
  touch(folder + "/un nome di ipertesto piuttosto lungo.aeh", 10);
  touch(folder + "/z.aeh", 10);
  QWidget form;
  form.resize(640, 300);
  auto* layout = new QVBoxLayout(&form);
  auto* list = new TQoFileListView(&form);
  layout->addWidget(list);
  list->SetViewStyle(vsList);
  form.show();
  list->SetDirectory(folder);
  QListView& view = *list->IconView();
  ASSERT_EQ(list->ItemCount(), 2);
  for (int i = 0; i < list->ItemCount(); ++i) {
    SCOPED_TRACE(list->Item(i).Caption.toStdString());
    const QRect cell = view.visualRect(view.model()->index(i, 0));
    // The least a cell needs: the icon and the full width of the caption, without counting any
    // margin.
    EXPECT_GE(cell.width(), view.iconSize().width() + view.fontMetrics().horizontalAdvance(list->Item(i).Caption));
  }
}

// A caption of several lines is painted whole, whatever the first entry
// (by which the view sizes every entry) and however the view came to show
// icons.
TEST_F(FileListTest, TheIconViewPaintsEveryLineOfACaption) {
  const QString folder = base + "/nomi";
  QDir().mkpath(folder + "/Foto");
  touch(folder + "/foto del mare in Sicilia.jpg", 10);
  touch(folder + "/programma_della_giornata_di_studio.aeh", 10);
  QWidget form;
  form.resize(640, 300);
  auto* layout = new QVBoxLayout(&form);
  auto* list = new TQoFileListView(&form);
  layout->addWidget(list);
  // The folder is loaded in the report style and the icons come afterwards, which tests the change
  // of style as well as the painting.
  list->SetViewStyle(vsReport);
  form.show();
  list->SetDirectory(folder);
  list->SetViewStyle(vsIcon);
  QListView& icons = *list->IconView();
  // A selected entry has a highlight behind its caption, which could be measured as painted text.
  icons.selectionModel()->clearSelection();
  const QImage shot = icons.viewport()->grab().toImage();
  look::save(shot, "file_list_long_names");
  ASSERT_EQ(list->ItemCount(), 3);
  for (int i = 0; i < list->ItemCount(); ++i) {
    SCOPED_TRACE(list->Item(i).Caption.toStdString());
    const QStringList lines = list->IconCaption(i);
    // "Foto" at index 0 fits on one line; the two long names after it have to wrap.
    EXPECT_EQ(lines.size() > 1, i > 0);
    const QRect cell = icons.visualRect(icons.model()->index(i, 0));
    // Looks below the icon, 6 pixels further down. From the first line to the last, n lines span
    // at least n - 1 line spacings, so a caption of three lines must cover two; a shorter span
    // means lines were cut off.
    EXPECT_GE(icon_looks::inkSpan(shot, cell.adjusted(0, icons.iconSize().height() + 6, 0, 0)),
              (lines.size() - 1) * icons.fontMetrics().lineSpacing());
  }
}

TEST_F(FileListTest, ADragSourceHandsTheSelectedEntriesOnAsFileAddresses) {
  const QString docs = base + "/dati/Docs";
  QDir().mkpath(docs + "/Lavori");
  touch(docs + "/a.htm");
  TQoFileListView list;
  list.SetDirectory(docs);
  QAbstractItemModel* model = list.ReportView()->model();
  const QModelIndex first = model->index(0, 0);
  EXPECT_FALSE(model->flags(first) & Qt::ItemIsDragEnabled);
  list.SetDragSource(true);
  EXPECT_TRUE(model->flags(first) & Qt::ItemIsDragEnabled);
  // Two of the indexes are cells of the same row, and the rows are given in reverse. The result
  // must hold one address per entry, in list order. The caller owns the returned object, hence the
  // unique_ptr.
  std::unique_ptr<QMimeData> data(model->mimeData({model->index(1, 0), model->index(1, 2), first}));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(docs + "/Lavori"), QUrl::fromLocalFile(docs + "/a.htm")}));
}

// The icon view, where the browser opens, shares the report view's
// selection: what the mouse picks there is the entry taken, opened by a
// double click and handed to the owner's commands (the CD wizard's
// "Includi").
TEST_F(FileListTest, TheIconViewsClicksPickTheEntry) {
  const QString folder = base + "/dati/Docs";
  QDir().mkpath(folder + "/Lavori");
  touch(folder + "/a.htm");
  QWidget form;
  form.resize(640, 300);
  auto* layout = new QVBoxLayout(&form);
  auto* list = new TQoFileListView(&form);
  layout->addWidget(list);
  // Needed for the Ctrl click below to add an entry to the selection and not replace it.
  list->SetMultiSelect(true);
  list->SetDirectory(folder);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QListView& icons = *list->IconView();
  ASSERT_EQ(list->CurrentView(), &icons);
  const int lavori = list->IndexOfPath(folder + "/Lavori");
  const int page = list->IndexOfPath(folder + "/a.htm");
  // Cell rectangles are in viewport coordinates, the same ones the clicks are sent with. They are
  // read after the window is exposed, when the layout is settled.
  const QPoint onLavori = icons.visualRect(icons.model()->index(lavori, 0)).center();
  const QPoint onPage = icons.visualRect(icons.model()->index(page, 0)).center();

  QTest::mouseClick(icons.viewport(), Qt::LeftButton, {}, onPage);
  EXPECT_EQ(list->ItemIndex(), page);
  QTest::mouseClick(icons.viewport(), Qt::LeftButton, Qt::ControlModifier, onLavori);
  std::vector<int> selected = list->SelectedItems();
  // Sorted before the comparison, so the test does not depend on the order in which the selection
  // is reported.
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<int>{std::min(lavori, page), std::max(lavori, page)}));

  // A plain click first reduces the selection to Lavori, so the double click that follows has one
  // entry to open.
  QTest::mouseClick(icons.viewport(), Qt::LeftButton, {}, onLavori);
  QTest::mouseDClick(icons.viewport(), Qt::LeftButton, {}, onLavori);
  EXPECT_EQ(list->Directory(), folder + "/Lavori/");
}
