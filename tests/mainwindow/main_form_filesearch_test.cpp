// "&Trova file...": the hypertext found is opened after the save question;
// a cancelled search or a cancelled question changes nothing.

#include "dialogs/links/widgets/find_file_dialog.h"
#include "document/document_access.h"
#include "main_form_fixture.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QMenu>

namespace {

using namespace main_form_testing;
using platform::ResultCancel;
using platform::ResultNo;

class MainFormFileSearchTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    found = folder.filePath(QStringLiteral("sotto/trovato.aeh"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("sotto"))));
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    ASSERT_TRUE(aeh::SaveToFile(doc, found));
  }

  // The dialog searches the test's folder and answers with the first file
  // found (accepted), or is closed.
  void answer(TMainForm& form, bool choose) {
    form.FindFileHook = [this, choose](TFTrovaFile& d) {
      ++runs;
      EXPECT_EQ(d.Mode, 0);
      d.SetFolder(folder.path());
      d.BCercaClick();
      d.WaitForSearch();
      d.ListBox1->setCurrentRow(0);
      if (choose) d.BApriClick();
      else d.BChiudiClick();
      return d.result();
    };
  }

  QString found;
  int runs = 0;
};

TEST_F(MainFormFileSearchTest, TheHypertextFoundIsOpenedAfterTheSaveQuestion) {
  auto form = start();
  const QList<QAction*> items = form->FileMenu->actions();
  ASSERT_GE(items.indexOf(form->Trovafile1), 1);
  EXPECT_EQ(items.at(items.indexOf(form->Trovafile1) - 1), form->FileOpenItem);
  EXPECT_EQ(form->Trovafile1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F10));

  type(*form, QStringLiteral("da tenere"));
  // Closed: nothing is asked, the document stays.
  answer(*form, false);
  form->Session->FindFile();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_TRUE(form->Session->IsModified());

  // Chosen, the save question cancelled: the document stays.
  answer(*form, true);
  script.answer(ResultCancel);
  form->Session->FindFile();
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(form->FFileName, "Senza titolo");
  EXPECT_NE(stored(*form).find("da tenere"), std::string::npos);

  // Chosen, not saved: the hypertext found is the document.
  script.answer(ResultNo);
  form->Session->FindFile();
  EXPECT_EQ(form->FFileName, found);
  EXPECT_FALSE(form->Session->IsModified());
}

} // namespace
