// The folder picker and EnsureWritableFolder, driven while the picker is open.

#include "foundation/widgets/path_dialog.h"

#include "look_pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets its own temporary tree, which QTemporaryDir deletes with the fixture, so no test
// sees folders left by another.
class PathDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The tests compare paths as plain strings, so the base is put in cleaned form, with no
    // doubled or trailing separators.
    base = QDir::cleanPath(dir_.path());
    disk = base + "/Disco/";
    for (const char* f : {"Windows", "Programmi"}) QDir().mkpath(disk + f);
  }

  QTemporaryDir dir_;
  QString base, disk;
};

// Runs the picker's event loop with a step that acts on its folder dialog.
void whenPickerOpens(TPathDialog& picker, std::function<void(QFileDialog*)> step) {
  // The timer is queued before Execute() and fires once the dialog's event loop runs, so call this
  // first. The picker is held by reference and must outlive the step, which has to close the
  // dialog or Execute() does not return.
  QTimer::singleShot(0, [&picker, step] {
    QFileDialog* dialog = picker.OpenDialog();
    ASSERT_NE(dialog, nullptr);
    step(dialog);
  });
}

} // namespace

TEST_F(PathDialogTest, PickerReturnsTheConfirmedFolder) {
  EXPECT_EQ(PathBrowseFlags(TPathDialog::DefaultOptions), 0x0005u);
  // The four options map to separate bits that are joined: 0x1000 + 0x2000 + 0x2 + 0x8 = 0x300A.
  EXPECT_EQ(PathBrowseFlags(pfBrowseForComputer | pfBrowseForPrinter | pfDontGoBelowDomain | pfReturnFSancestors),
            0x300Au);

  TPathDialog picker;
  EXPECT_EQ(picker.Options(), TPathDialog::DefaultOptions);
  picker.SetStatusText("Scegli la cartella per i files dizionario:");
  picker.SetDirectory(disk + "Windows");
  // Filled inside the step, while Execute() is still running, and checked after it returns.
  QString shownStatus, startFolder;
  whenPickerOpens(picker, [&](QFileDialog* dialog) {
    startFolder = dialog->directory().absolutePath();
    if (auto* label = dialog->window()->findChild<QLabel*>("StatusText")) shownStatus = label->text();
    dialog->setDirectory(disk + "Programmi");
    // QFileDialog declares accept() protected while QDialog has it public. The call is virtual, so
    // the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  ASSERT_TRUE(picker.Execute());
  EXPECT_EQ(startFolder, disk + "Windows");
  EXPECT_EQ(shownStatus, "Scegli la cartella per i files dizionario:");
  EXPECT_EQ(picker.Directory(), disk + "Programmi");

  // Cancelling after a confirmed choice must give false and keep the folder confirmed before.
  whenPickerOpens(picker, [](QFileDialog* dialog) { dialog->reject(); });
  EXPECT_FALSE(picker.Execute());
  EXPECT_EQ(picker.Directory(), disk + "Programmi");
}

TEST_F(PathDialogTest, EnsureWritableFolderMakesTheFolderOrAsks) {
  QString result;
  // Made with its parents; a file of the probe's old name stays the user's.
  EnsureWritableFolder(base + "/esporta/qui", "Cartella per file da esportare", result);
  EXPECT_EQ(result, base + "/esporta/qui");
  QFile mine(result + "/_tmp.test.txt");
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("mio");
  mine.close();
  // The same string is both the folder asked for and the result. The folder already exists here,
  // and the user's file in it must survive the write test.
  EnsureWritableFolder(result, "", result);
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), "mio");

  // A folder that cannot be made (below a file): the picker asks, with the
  // prompt, until the chosen folder can be written.
  QFile(base + "/un file").open(QIODevice::WriteOnly);
  QString prompt;
  // EnsureWritableFolder keeps its picker to itself, so the dialog is reached through the active
  // modal window. If no picker opened, prompt would stay empty and the check below would fail.
  QTimer::singleShot(0, [&] {
    auto* dialog = QApplication::activeModalWidget()->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    prompt = dialog->window()->findChild<QLabel*>("StatusText")->text();
    dialog->setDirectory(disk + "Programmi");
    static_cast<QDialog*>(dialog)->accept();
  });
  EnsureWritableFolder(base + "/un file/sotto", "Cartella per file da esportare", result);
  EXPECT_EQ(prompt, "Cartella per file da esportare");
  EXPECT_EQ(result, disk + "Programmi");

  // An empty path also leads to the picker. The result still holds the folder from the step above,
  // so the check shows that cancelling empties it.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QFileDialog*>()->reject(); });
  EnsureWritableFolder("", "", result);
  EXPECT_EQ(result, "");
}

TEST_F(PathDialogTest, Look) {
  TPathDialog picker;
  picker.SetStatusText("Selezionare percorso per il CD / Cambiare CD:");
  picker.SetDirectory(disk);
  whenPickerOpens(picker, [](QFileDialog* dialog) {
    // Lets the event loop lay out and paint the window before it is grabbed.
    QTest::qWait(50);
    const QImage picture = dialog->window()->grab().toImage();
    look::save(picture, "folder_picker");
    EXPECT_GT(look::colourCount(picture), 8);
    auto* status = dialog->window()->findChild<QLabel*>("StatusText");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    // A label narrower than its size hint would cut the prompt off.
    EXPECT_GE(status->width(), status->sizeHint().width());
    dialog->reject();
  });
  picker.Execute();
}
