// The tools' commands of the main window (word count, toolbars, window list),
// the about box and the start-up splash; the window list and the toolbar
// dialogs themselves.

#include "dialogs/links/widgets/about_box.h"
#include "dialogs/links/widgets/word_count_dialog.h"
#include "foundation/widgets/tool_bar.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/window_list_dialogs.h"

#include <QLabel>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace main_form_testing;
using Id = MainCommand;

class ToolsTest : public MainFormFixture {};

QStringList menuNames(QMenu* menu) {
  QStringList names;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) names << action->objectName();
  return names;
}

TEST_F(ToolsTest, TheToolsAndTheAboutBoxAreInTheirMenusAndOpenTheirDialogs) {
  auto form = start();
  EXPECT_EQ(menuNames(form->Strumenti1),
            (QStringList{"Controlloortografia1", "Controlloortografiaipertesto1", "Wordcount1", "Debugger1", "Toolbars1",
                         "Finestre1", "Opzionidelprogramma1", "Emailoptions1", "HTMLoptions1",
                         "Componentipersonalizzati1", "Skin1"}));
  EXPECT_TRUE(menuNames(form->HelpMenu).contains("HelpAboutItem"));
  EXPECT_EQ(form->Finestre1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_0));
  QStringList opened;
  form->ToolDialogHook = [&](QDialog& dialog) {
    opened << dialog.windowTitle();
    // Each runs while the window is busy, and opens over the window: a
    // dialog of its own opened in the middle of the screen, away from a
    // window not maximised, and apart from it in the task bar.
    EXPECT_EQ(form->FIdle, 0);
    EXPECT_EQ(dialog.parentWidget(), form.get()) << dialog.windowTitle().toStdString();
    dialog.show();
    dialog.reject();
    return dialog.result();
  };
  for (Id id : {Id::WordCount, Id::Toolbars, Id::WindowList, Id::About}) EXPECT_TRUE(form->dispatch(id));
  EXPECT_EQ(opened, (QStringList{"Conteggio parole", "Toolbars", "Finestre", "Informazioni"}));
  EXPECT_EQ(form->FIdle, 1);
  EXPECT_EQ(form->FReady, 1);
}

TEST_F(ToolsTest, InTheHelpViewerOnlyTheAboutBoxOpens) {
  auto form = start({QStringLiteral("/HELP")});
  ASSERT_EQ(form->FHelpMode, 1);
  int shown = 0;
  form->ToolDialogHook = [&](QDialog&) {
    ++shown;
    return int(QDialog::Rejected);
  };
  for (Id id : {Id::WordCount, Id::Toolbars, Id::WindowList}) EXPECT_FALSE(form->dispatch(id));
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(form->Wordcount1->isEnabled());
  EXPECT_TRUE(form->dispatch(Id::About));
  EXPECT_EQ(shown, 1);
}

TEST_F(ToolsTest, TheAboutBoxShowsItsButtonCaptionedByTheSender) {
  auto form = start();
  QString caption;
  bool buttonShown = false;
  form->ToolDialogHook = [&](QDialog& dialog) {
    auto* about = qobject_cast<TFabout*>(&dialog);
    EXPECT_NE(about, nullptr);
    if (!about) return int(QDialog::Rejected);
    caption = about->BOk->text();
    buttonShown = about->BOk->isVisibleTo(about);
    return int(QDialog::Accepted);
  };
  form->Tools->About();
  EXPECT_TRUE(buttonShown);
  EXPECT_EQ(caption, "OK");
  form->Tools->About(true);
  EXPECT_EQ(caption, "Chiudere");
}

TEST_F(ToolsTest, TheWordCountCountsThePageBeingEdited) {
  auto form = start();
  type(*form, QStringLiteral("Roma 1999 porta-finestra"));
  int words = -1;
  form->ToolDialogHook = [&](QDialog& dialog) {
    auto* count = qobject_cast<TFwordcount*>(&dialog);
    EXPECT_NE(count, nullptr);
    if (!count) return int(QDialog::Rejected);
    dialog.show();
    words = count->HypertextTotals().Words;
    count->Button1Click();
    return dialog.result();
  };
  form->Tools->WordCount();
  EXPECT_EQ(words, 3);
}

TEST_F(ToolsTest, TheSplashBecomesTheAboutBoxAndGoesWithItsTimer) {
  SplashForm = std::make_unique<TFabout>(nullptr, true);
  SplashForm->show();
  QPointer<TFabout> splash = SplashForm.get();
  auto form = start();
  if (!form->Tools->SplashTimer().isActive()) {
    // A start slower than the splash's time (a busy machine): the timer has
    // already taken the splash away.
    EXPECT_FALSE(splash);
    EXPECT_FALSE(SplashForm);
    return;
  }
  ASSERT_TRUE(splash);
  EXPECT_FALSE(splash->ImageSS->isVisible());
  EXPECT_TRUE(splash->Shape1->isVisible());
  EXPECT_EQ(form->Tools->SplashTimer().interval(), 1500);
  EXPECT_TRUE(form->Tools->SplashTimer().isActive());
  form->Tools->CloseSplash();
  EXPECT_FALSE(splash);
  EXPECT_FALSE(SplashForm);
  EXPECT_FALSE(form->Tools->SplashTimer().isActive());
  // Without a splash the timer finds nothing to free.
  form->Tools->CloseSplash();
}

// --- the window list -------------------------------------------------------------------------------

TEST_F(ToolsTest, TheWindowListShowsAndClosesTheOtherWindows) {
  auto form = start();
  {
    // No other window: the list is empty and the buttons do nothing.
    TFFinestre dialog(form.get());
    dialog.show();
    EXPECT_EQ(dialog.ListBox1->count(), 0);
    dialog.BchiudiClick();
    dialog.BMostraClick();
    EXPECT_TRUE(dialog.isVisible());
    dialog.BAnnullaClick();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  QWidget first;
  first.setWindowTitle(QStringLiteral("Prima finestra"));
  first.show();
  QWidget second;
  second.setWindowTitle(QStringLiteral("Seconda finestra"));
  second.show();
  QWidget hidden;
  hidden.setWindowTitle(QStringLiteral("Nascosta"));
  {
    TFFinestre dialog(form.get());
    dialog.show();
    QStringList captions;
    for (int i = 0; i < dialog.ListBox1->count(); ++i) captions << dialog.ListBox1->item(i)->text();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Prima finestra", "Seconda finestra"}));
    const int row = dialog.WindowAt(0) == &first ? 0 : 1;
    dialog.ListBox1->setCurrentRow(row);
    first.showMinimized();
    dialog.BMostraClick();
    EXPECT_FALSE(first.isMinimized());
    dialog.ListBox1->setCurrentRow(row);
    dialog.BchiudiClick();
    EXPECT_FALSE(first.isVisible());
    EXPECT_EQ(dialog.ListBox1->count(), 1);
    EXPECT_EQ(dialog.WindowAt(0), &second);
    dialog.BOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(second.isVisible());
  }
  first.show();
  {
    TFFinestre dialog(form.get());
    dialog.show();
    EXPECT_EQ(dialog.ListBox1->count(), 2);
    dialog.BchiudiTuttoClick();
    EXPECT_FALSE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
}

// --- the toolbars ----------------------------------------------------------------------------------

TEST_F(ToolsTest, TheToolbarDialogListsTheDockedToolbarsAndSetsTheirModes) {
  auto form = start();
  form->removeToolBar(form->ToolbarTable);
  form->addToolBar(Qt::LeftToolBarArea, form->ToolbarTable);
  form->ToolbarTable->show();
  const std::vector<TQoToolBar97*> docked = DockedToolbars(*form);
  ASSERT_FALSE(docked.empty());
  // The top dock first, the left one after it.
  EXPECT_EQ(docked.front(), form->ToolbarFile);
  EXPECT_EQ(docked.back(), form->ToolbarTable);

  TFtoolbar dialog(form.get());
  dialog.show();
  ASSERT_EQ(dialog.ListaTool->count(), static_cast<int>(docked.size()));
  EXPECT_EQ(dialog.ListaTool->item(0)->text(), form->ToolbarFile->windowTitle());
  EXPECT_EQ(dialog.RGsel->ItemIndex(), vmAuto);
  EXPECT_EQ(dialog.RGglob->ItemIndex(), vmAuto);

  // Choosing a mode applies it at once; cancelling keeps it.
  dialog.ListaTool->setCurrentRow(0);
  dialog.RGsel->findChildren<QRadioButton*>().at(vmEverInvisible)->click();
  EXPECT_EQ(form->ToolbarFile->VisibleMode(), vmEverInvisible);
  EXPECT_FALSE(form->ToolbarFile->isVisible());
  dialog.ListaTool->setCurrentRow(1);
  EXPECT_EQ(dialog.RGsel->ItemIndex(), docked[1]->VisibleMode());
  dialog.ListaTool->setCurrentRow(0);
  EXPECT_EQ(dialog.RGsel->ItemIndex(), vmEverInvisible);
  dialog.BAnnullaClick();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(form->ToolbarFile->VisibleMode(), vmEverInvisible);

  // Every listed toolbar at once, the hidden one included.
  TFtoolbar global(form.get());
  global.show();
  EXPECT_EQ(global.ListaTool->count(), static_cast<int>(docked.size()));
  global.ListaTool->setCurrentRow(1);
  ASSERT_EQ(global.RGsel->ItemIndex(), vmAuto);
  global.RGglob->SetItemIndex(vmEverVisible);
  global.BapplicaGlobClick();
  for (TQoToolBar97* bar : docked) EXPECT_EQ(bar->VisibleMode(), vmEverVisible) << bar->objectName().toStdString();
  EXPECT_TRUE(form->ToolbarFile->isVisible());
  // The toolbar chosen shows the mode it has now, and so does a click on it.
  EXPECT_EQ(global.RGsel->ItemIndex(), vmEverVisible);
  global.RGsel->SetItemIndex(vmAuto);
  QListWidgetItem* chosen = global.ListaTool->item(1);
  QTest::mouseClick(global.ListaTool->viewport(), Qt::LeftButton, {},
                    global.ListaTool->visualItemRect(chosen).center());
  EXPECT_EQ(global.ListaTool->currentRow(), 1);
  EXPECT_EQ(global.RGsel->ItemIndex(), vmEverVisible);
  global.BOkClick();
  EXPECT_EQ(global.result(), QDialog::Accepted);
}

// "Chiudi" and "Mostra" act on a selected window only: the list's first
// window, current but not selected once the list has the focus as the dialog
// opens, was closed by "Chiudi" though the author had chosen none.
TEST_F(ToolsTest, TheWindowListClosesNoWindowBeforeOneIsSelected) {
  auto form = start();
  QWidget other;
  other.setWindowTitle(QStringLiteral("Altra finestra"));
  other.show();
  TFFinestre dialog(form.get(), form.get());
  dialog.show();
  ASSERT_EQ(dialog.ListBox1->count(), 1);
  QAbstractItemModel* rows = dialog.ListBox1->model();
  dialog.ListBox1->selectionModel()->setCurrentIndex(rows->index(0, 0), QItemSelectionModel::NoUpdate);
  EXPECT_FALSE(dialog.Bchiudi->isEnabled());
  EXPECT_FALSE(dialog.BMostra->isEnabled());
  dialog.BchiudiClick();
  EXPECT_TRUE(other.isVisible());
  EXPECT_EQ(dialog.ListBox1->count(), 1);
  // Selected, it is closed.
  dialog.ListBox1->setCurrentRow(0);
  EXPECT_TRUE(dialog.Bchiudi->isEnabled());
  dialog.BchiudiClick();
  EXPECT_FALSE(other.isVisible());
  dialog.BAnnullaClick();
}

// A mode chosen before any toolbar is chosen changes none: the list's first
// toolbar, current but not selected once the list has the focus as the
// dialog opens, was hidden by a click on "Nascondi".
TEST_F(ToolsTest, AModeChosenWithNoToolbarSelectedChangesNone) {
  auto form = start();
  TFtoolbar dialog(form.get(), form.get());
  dialog.show();
  QAbstractItemModel* rows = dialog.ListaTool->model();
  dialog.ListaTool->selectionModel()->setCurrentIndex(rows->index(0, 0), QItemSelectionModel::NoUpdate);
  ASSERT_EQ(dialog.ListaTool->currentRow(), 0);
  dialog.RGsel->findChildren<QRadioButton*>().at(vmEverInvisible)->click();
  EXPECT_EQ(form->ToolbarFile->VisibleMode(), vmAuto);
  EXPECT_TRUE(form->ToolbarFile->isVisible());
  // Chosen, it takes the mode.
  dialog.ListaTool->setCurrentRow(0);
  dialog.RGsel->findChildren<QRadioButton*>().at(vmEverInvisible)->click();
  EXPECT_EQ(form->ToolbarFile->VisibleMode(), vmEverInvisible);
  dialog.BAnnullaClick();
}

} // namespace
