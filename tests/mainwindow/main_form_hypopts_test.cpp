// The hypertext options from the main window: "&Proprietà dell'ipertesto
// corrente..." in the hypertext menu opens the dialog on the open document,
// the hidden "Pass&word..." opens it on the passwords; what OK writes is in
// the document; a document whose options ask for the page tree comes in with
// it shown; nothing opens in help-viewer mode.

#include "dialogs/properties/widgets/hypertext_options_dialog.h"
#include "document/document_access.h"
#include "document/record_layout.h"
#include "document/widgets/ordered_tree.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/main_commands.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace {

using namespace main_form_testing;

class MainFormHypoptsTest : public MainFormFixture {
 protected:
  // The dialog the command opened: whether it opened on the passwords, and
  // the title it was given before OK.
  std::unique_ptr<TMainForm> startWithHook() {
    auto form = start({fixture("text_styles")});
    form->Options->HypertextOptionsHook = [this](TFopzHyp& dialog) {
      ++opened;
      onPasswords = dialog.OpenOnPasswords;
      dialog.FormShow();
      shownTab = dialog.PageControl1->currentWidget()->objectName();
      if (!title.isEmpty()) {
        dialog.Etitolo->setText(title);
        dialog.BOkClick();
      } else {
        dialog.BAnnullaClick();
      }
      return dialog.result();
    };
    return form;
  }

  int opened = 0;
  bool onPasswords = false;
  QString shownTab;
  QString title;
};

TEST_F(MainFormHypoptsTest, PropertiesItemOpensTheDialogAndOkWritesTheDocument) {
  auto form = startWithHook();
  ASSERT_NE(form->Proprietaipertesto1, nullptr);
  ASSERT_NE(form->Passwords1, nullptr);
  EXPECT_TRUE(form->Ipertesto1->actions().contains(form->Proprietaipertesto1));
  EXPECT_EQ(form->Proprietaipertesto1->text(), QStringLiteral("&Proprietà dell'ipertesto corrente..."));
  EXPECT_TRUE(form->Proprietaipertesto1->isVisible());
  EXPECT_FALSE(form->Passwords1->isVisible());

  title = QStringLiteral("Nuovo titolo");
  EXPECT_TRUE(form->dispatch(MainCommand::HypertextProperties));
  settle();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(onPasswords);
  EXPECT_EQ(shownTab, QStringLiteral("TSeditor"));
  EXPECT_EQ(aeh::Header(std::as_const(*form->mainAEHset)).str(hdr::Title, 79), "Nuovo titolo");
  EXPECT_TRUE(form->Editor->Modified);

  // The passwords item is hidden (so disabled as an action): it runs from
  // its table entry.
  title.clear();
  commandEntry(MainCommand::HypertextPasswords).Run(*form);
  settle();
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(onPasswords);
  EXPECT_EQ(shownTab, QStringLiteral("TSpass"));
  EXPECT_EQ(aeh::Header(std::as_const(*form->mainAEHset)).str(hdr::Title, 79), "Nuovo titolo");
}

TEST_F(MainFormHypoptsTest, TheTocChoiceShowsThePageTreeWhenTheDocumentIsOpened) {
  auto form = start({fixture("text_styles")});
  ASSERT_NE(form->FTocTree, nullptr);
  EXPECT_TRUE(form->FTocTree->isHidden());
  form->Options->HypertextOptionsHook = [](TFopzHyp& dialog) {
    dialog.FormShow();
    dialog.CBviewTOC->setChecked(true);
    dialog.BOkClick();
    return dialog.result();
  };
  ASSERT_TRUE(form->dispatch(MainCommand::HypertextProperties));
  settle();
  const QString withTree = folder.filePath(QStringLiteral("albero.aeh"));
  ASSERT_TRUE(aeh::SaveToFile(*form->mainAEHset, withTree));

  form->Session->LoadDocument(withTree, false);
  settle();
  EXPECT_FALSE(form->FTocTree->isHidden());
  EXPECT_FALSE(form->FTocSplitter->isHidden());
  EXPECT_GT(form->FTocTree->topLevelItemCount(), 0);
  EXPECT_TRUE(form->Seetree1->isChecked());

  // A document that does not ask for the tree hides it again.
  form->Session->LoadDocument(fixture("links"), false);
  settle();
  EXPECT_TRUE(form->FTocTree->isHidden());
  EXPECT_TRUE(form->FTocSplitter->isHidden());
  EXPECT_FALSE(form->Seetree1->isChecked());
}

TEST_F(MainFormHypoptsTest, NothingOpensInHelpViewerMode) {
  auto form = startWithHook();
  form->FHelpMode = 1;
  form->Options->HypertextOptions(false);
  form->Options->HypertextOptions(true);
  EXPECT_EQ(opened, 0);
}

} // namespace
