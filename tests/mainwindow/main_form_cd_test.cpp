// The window's CD image command and the ".wzz" settings files it opens.

#include "foundation/install_list.h"
#include "main_form_fixture.h"
#include "publishing/widgets/cd_image_dialog.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace main_form_testing;

class MainFormCdTest : public MainFormFixture {};

TEST_F(MainFormCdTest, TheCdCommandSavesTheDocumentFirstAndLendsItToTheWizard) {
  auto form = start();
  EXPECT_TRUE(form->FileMenu->actions().contains(form->CdRom1));
  EXPECT_FALSE(form->CreateCDintemporaryfolder1->isVisible());
  QAction* button = form->findChild<QAction*>(QStringLiteral("BCDROM"));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isEnabled());

  type(*form, QStringLiteral("Corso"));
  saveAs = folder.filePath(QStringLiteral("Corso.aeh"));
  bool shown = false;
  form->CdDialogHook = [&](TFcd& dialog) {
    shown = true;
    EXPECT_FALSE(button->isEnabled()) << "the button waits for the wizard";
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Creazione CdRom - Senza titolo"));
    dialog.IncludiCorrenteClick();
    EXPECT_EQ(dialog.Eipertesto->text(), QStringLiteral("Corso.aeh"));
    EXPECT_EQ(dialog.EnomeLett->text(), QStringLiteral("<PROGRAMFILES>\\Ipertesti\\Corso\\"));
    EXPECT_EQ(dialog.FilesScelti->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.Entries().at(0).installPath, QStringLiteral("<APPDIR>\\Corso.aeh"));
    EXPECT_EQ(dialog.Entries().at(0).sourcePath, saveAs) << "the path keeps its case";
    return 2;
  };
  form->CdRom1->trigger();
  settle();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(QFileInfo::exists(saveAs)) << "an untitled document is saved first";
  EXPECT_TRUE(button->isEnabled());
}

TEST_F(MainFormCdTest, AnUnsavedDocumentLeavesTheWizardClosed) {
  auto form = start();
  type(*form, QStringLiteral("Corso"));
  bool shown = false;
  form->CdDialogHook = [&](TFcd&) {
    shown = true;
    return 2;
  };
  form->Cd->Open();  // the save dialog is cancelled (no saveAs)
  settle();
  EXPECT_FALSE(shown);
}

// The wizard would put the older file on the image: a save that fails
// (reported) leaves it closed.
TEST_F(MainFormCdTest, AFailedSaveLeavesTheWizardClosed) {
  auto form = start();
  type(*form, QStringLiteral("Corso"));
  saveAs = folder.filePath(QStringLiteral("Corso.aeh"));
  ASSERT_TRUE(form->Session->FileSaveAs());
  // The file's place now holds a folder: the next save cannot be written.
  ASSERT_TRUE(QFile::remove(saveAs));
  ASSERT_TRUE(QDir().mkdir(saveAs));
  type(*form, QStringLiteral(" nuovo"));
  bool shown = false;
  form->CdDialogHook = [&](TFcd&) {
    shown = true;
    return 2;
  };
  script.answer(platform::ResultYes);  // save first
  script.answer(platform::ResultYes);  // over what is there now
  form->Cd->Open();
  settle();
  EXPECT_FALSE(shown);
  EXPECT_TRUE(form->Session->IsModified());
}

// A settings file opened, by "Apri...", from the recent files, dropped on
// the window or handed over as a special file, opens the wizard on it.
TEST_F(MainFormCdTest, AWzzFileOpensTheWizardWithItsSettings) {
  CdBuilderSettings settings = CdBuilderSettings::defaults(folder.path());
  settings.title = QStringLiteral("Corso di prova");
  settings.lancia = QStringLiteral("corso.aeh");
  settings.entries.push_back({QStringLiteral("<APPDIR>\\corso.aeh"), QStringLiteral("c:\\lavori\\corso.aeh"), 1});
  const QString wzz = folder.filePath(QStringLiteral("prova.wzz"));
  ASSERT_TRUE(InstallList::writeBuilderFile(wzz, settings));

  const std::vector<std::pair<const char*, std::function<void(TMainForm&)>>> ways = {
      {"Apri...",
       [&](TMainForm& f) {
         openName = wzz;
         f.Session->FileOpen();
       }},
      {"recent", [&](TMainForm& f) { f.Session->OpenRecent(wzz); }},
      {"dropped", [&](TMainForm& f) { f.Session->DropFiles({wzz}); }},
      {"special file", [&](TMainForm& f) { f.Session->OpenSpecialFile(wzz, QStringLiteral(".wzz")); }},
  };
  int saved = 0;
  for (const auto& [way, open] : ways) {
    SCOPED_TRACE(way);
    auto form = start();
    // The untitled document is saved first, each time as a new file.
    saveAs = folder.filePath(QStringLiteral("doc%1.aeh").arg(++saved));
    bool shown = false;
    form->CdDialogHook = [&](TFcd& dialog) {
      shown = true;
      EXPECT_EQ(dialog.CurrentSettingsFile(), wzz);
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Creazione CdRom - ") + wzz);
      EXPECT_EQ(dialog.Etitle->text(), QStringLiteral("Corso di prova"));
      EXPECT_EQ(dialog.FilesScelti->topLevelItemCount(), 1);
      return 2;
    };
    open(*form);
    settle();
    EXPECT_TRUE(shown);
  }
}

} // namespace
