// The hypertext options from the main window: "&Proprietà dell'ipertesto
// corrente..." in the hypertext menu opens the dialog on the open document,
// the hidden "Pass&word..." opens it on the passwords; what OK writes is in
// the document; nothing opens in help-viewer mode.

#include "dialogs/properties/widgets/hypertext_options_dialog.h"
#include "document/document_access.h"
#include "document/record_layout.h"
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

TEST_F(MainFormHypoptsTest, NothingOpensInHelpViewerMode) {
  auto form = startWithHook();
  form->FHelpMode = 1;
  form->Options->HypertextOptions(false);
  form->Options->HypertextOptions(true);
  EXPECT_EQ(opened, 0);
}

} // namespace
