// The server-extension commands of the main window: the hidden menu
// Internet2 and its items, each opening the publishing dialog on its page.

#include "document/document_access.h"
#include "document/record_layout.h"
#include "main_form_fixture.h"
#include "publishing/widgets/server_dialog.h"

#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using main_form_testing::MainFormFixture;

// Adds nothing to MainFormFixture: the suite has its own name, while start(), folder and saveAs
// come from the base class.
class ServerCommandsTest : public MainFormFixture {};

TEST_F(ServerCommandsTest, TheHiddenMenuOffersTheFourCommands) {
  auto form = start();
  ASSERT_NE(form->Internet2, nullptr);
  EXPECT_EQ(form->Internet2->title(), QStringLiteral("&Internet - Oxel"));
  EXPECT_FALSE(form->Internet2->menuAction()->isVisible());
  const QList<QAction*> items = form->Internet2->actions();
  // Membership is checked item by item, so neither the order of the items nor further entries in
  // the menu matter here.
  for (QAction* item : {form->Pubblicaipertestoinrete1, form->Prendiipertestodallarete1, form->Configurazione1,
                        form->Cambiapassword1})
    EXPECT_TRUE(items.contains(item)) << item->objectName().toStdString();
  EXPECT_EQ(form->Pubblicaipertestoinrete1->text(), QStringLiteral("&Pubblica ipertesto in rete..."));
  EXPECT_EQ(form->Cambiapassword1->text(), QStringLiteral("Cambia pass&word.."));
  EXPECT_FALSE(form->Prendiipertestodallarete1->isVisible());
}

// Each command opens the dialog on its page and in its mode; the dialog
// sees the window's document through its host.
TEST_F(ServerCommandsTest, EachCommandOpensTheDialogOnItsPage) {
  const QString file = folder.filePath(QStringLiteral("pubblicare.aeh"));
  saveAs = file;
  auto form = start();
  aeh::Header(*form->mainAEHset).setStr(hdr::Title, 79, "Il mio titolo");
  // The save comes before the commands because the dialog's LFile label is expected to show the
  // name pubblicare.aeh.
  form->Session->FileSave();
  ASSERT_EQ(form->FFileName, file);
  QStringList opened;
  // Takes the place of the user at the dialog: it calls FormShow itself, then records the page's
  // name, the mode and the first two blank-separated words of the label. Page TSpubblica in mode 0
  // gives "TSpubblica0 Ipertesto corrente:pubblicare.aeh".
  form->ServerDialogHook = [&opened](TFrete& dialog) {
    dialog.FormShow();
    opened << dialog.PageControl1->currentWidget()->objectName() + QString::number(dialog.Mode) + QLatin1Char(' ') +
                  dialog.LFile->text().section(QLatin1Char(' '), 0, 1);
    return 2;
  };
  form->Pubblicaipertestoinrete1->trigger();
  form->Server->TakeFromServer();
  form->Configurazione1->trigger();
  form->Cambiapassword1->trigger();
  // The first two entries share the page TSpubblica and differ in the mode alone: 0 for
  // publishing, 1 for TakeFromServer.
  EXPECT_EQ(opened, (QStringList{"TSpubblica0 Ipertesto corrente:pubblicare.aeh", "TSpubblica1 Ipertesto corrente:pubblicare.aeh",
                                 "TSconfig0 Ipertesto corrente:pubblicare.aeh", "TSpass0 Ipertesto corrente:pubblicare.aeh"}));
}

TEST_F(ServerCommandsTest, NothingOpensInHelpViewerMode) {
  auto form = start({QStringLiteral("/HELP")});
  int opened = 0;
  // The comma expression counts the call and then yields 2 as the hook's result.
  form->ServerDialogHook = [&opened](TFrete&) { return ++opened, 2; };
  form->Server->Publish();
  form->Server->Configure();
  // The count stays 0 only if both calls return before they reach the hook.
  EXPECT_EQ(opened, 0);
}

} // namespace
