// The folder-browsing panel of the export and import dialogs: the controls
// named as the dialog names them and tabbed through in the form's order, and
// the folder buttons acting on whichever browse control shows (the list, or
// the tree in its place), each folder reached written into the edit.

#include "foundation/widgets/dir_tree.h"
#include "foundation/widgets/file_combo_box.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/folder_browser.h"
#include "foundation/shared_timer.h"
#include "platform/volumes.h"
#include "test_support.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const FolderBrowserNames ExportNames{QStringLiteral("Cartella:"), "BNuovaCartella", "BSu", "BRefresh",
                                     QStringLiteral("Refresh"), "BEsplora"};

class FolderBrowserTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Qo100Timer->SetEnabled(true);
    disk = QDir::cleanPath(dir_.path()) + QStringLiteral("/Disco/");
    QDir().mkpath(disk + QStringLiteral("lavori/sito"));
    platform::Volume volume;
    volume.root = disk;
    volume.label = QStringLiteral("Disco");
    volume.type = platform::DriveType::Fixed;
    platform::setVolumeSource([volume] { return std::vector<platform::Volume>{volume}; });

    browser = new FolderBrowser(&sheet, ExportNames, true);
    browser->OnSearch = [this] { ++searches; };
    auto* grid = new QGridLayout(&sheet);
    browser->AddFolderRow(grid, 0);
    browser->AddBrowseRows(grid, 1);
    browser->ShowTree(GetParam());
    sheet.resize(600, 400);
    sheet.show();
  }
  void TearDown() override {
    platform::setVolumeSource({});
    Qo100Timer->SetEnabled(false);
  }

  QString shown() const { return browser->TreeShown() ? browser->Tree->GetDirectory() : browser->Files->Directory(); }

  QTemporaryDir dir_;
  QString disk;
  QWidget sheet;
  FolderBrowser* browser = nullptr;
  int searches = 0;
};

TEST_P(FolderBrowserTest, TheButtonsActOnTheShownControlAndTheEditFollowsIt) {
  const bool tree = GetParam();
  EXPECT_EQ(browser->TreeShown(), tree);
  EXPECT_EQ(browser->Files->isVisibleTo(&sheet), !tree);
  EXPECT_EQ(browser->Types->isVisibleTo(&sheet), !tree);

  browser->ShowFolder(disk + QStringLiteral("lavori/sito"));
  EXPECT_EQ(shown(), disk + QStringLiteral("lavori/sito/"));
  EXPECT_EQ(browser->Folder->text(), disk + QStringLiteral("lavori/sito/"));

  QTest::mouseClick(browser->Up, Qt::LeftButton);
  EXPECT_EQ(shown(), disk + QStringLiteral("lavori/"));
  EXPECT_EQ(browser->Folder->text(), disk + QStringLiteral("lavori/"));

  QTest::mouseClick(browser->NewFolder, Qt::LeftButton);
  EXPECT_TRUE(QDir(disk + QStringLiteral("lavori/Nuova cartella")).exists());
  QTest::mouseClick(browser->Reload, Qt::LeftButton);

  // Cerca and Enter in the edit leave the typed folder to the dialog.
  QTest::mouseClick(browser->Search, Qt::LeftButton);
  QTest::keyClick(browser->Folder, Qt::Key_Return);
  EXPECT_EQ(searches, 2);

  testing_support::LaunchRecorder launched;
  QTest::mouseClick(browser->Open, Qt::LeftButton);
  EXPECT_EQ(launched.opened, QStringList{browser->Folder->text()});
}

// The controls keep the dialog's names, and the author tabs through them
// as the form lists them.
TEST_P(FolderBrowserTest, ControlsAreNamedByTheDialogAndTabbedInTheFormsOrder) {
  QStringList order;
  QWidget* at = &sheet;
  do {
    // A compound control takes the focus in a part of its own.
    QWidget* control = at;
    while (control && control->parentWidget() != &sheet) control = control->parentWidget();
    if (control && (at->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(&sheet) &&
        (order.isEmpty() || order.last() != control->objectName()))
      order << control->objectName();
    at = at->nextInFocusChain();
  } while (at && at != &sheet);
  QStringList expected{"Edit1", "BCerca", "BNuovaCartella", "BSu", "BRefresh", "BEsplora"};
  expected << (GetParam() ? QStringList{"QoDirTree1"} : QStringList{"QoFileComboBox1", "QoFileListView1"});
  EXPECT_EQ(order, expected);
  EXPECT_EQ(browser->FolderLabel->text(), QStringLiteral("Cartella:"));
  EXPECT_EQ(browser->FolderLabel->buddy(), browser->Folder);
  EXPECT_EQ(browser->Reload->text(), QStringLiteral("Refresh"));
}

INSTANTIATE_TEST_SUITE_P(ListOrTree, FolderBrowserTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& row) { return row.param ? "Tree" : "List"; });

} // namespace
