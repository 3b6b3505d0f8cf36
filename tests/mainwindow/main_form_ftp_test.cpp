// The main window's FTP commands: the document saved first, exported into a
// temporary folder that the dialog finds ready and that goes afterwards, the
// dialog's mode per command, the "FTP" caption of the plain transfer, the
// page shown kept, and the commands' places in the menu and the toolbar.

#include "main_form_fixture.h"

#include "converters/html_export.h"
#include "converters/widgets/exported_files_view.h"
#include "publishing/widgets/ftp_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>

namespace {

using namespace main_form_testing;

class FtpCommandsTest : public MainFormFixture {
 protected:
  struct Seen {
    int mode = -1;
    QString title, documentTab;
    QString exportFolder;
    QStringList exported;
    int rows = 0;
    std::size_t pages = 0;
    bool buttonEnabled = true;
    int pageShown = 0;
  };

  void watch(TMainForm& form) {
    form.FtpDialogHook = [this, &form](TFftp& dialog) {
      Seen s;
      s.mode = dialog.Mode;
      s.title = dialog.windowTitle();
      s.documentTab = dialog.PageControl1->tabText(dialog.PageControl1->indexOf(dialog.TSpubAEH));
      s.exportFolder = form.mainAEHtoHtml->ExportPath();
      s.exported = QDir(s.exportFolder).entryList(QDir::Files);
      s.pages = dialog.AEHListHtmlToTx1->Rows().ExportedPages.size();
      // Shown, the dialog lists what the export wrote.
      dialog.AEHListHtmlToTx1->Reload();
      s.rows = dialog.AEHListHtmlToTx1->Count();
      if (QAction* button = form.findChild<QAction*>(QStringLiteral("BInternet"))) s.buttonEnabled = button->isEnabled();
      s.pageShown = form.Editor->MainPageNumber();
      seen.push_back(s);
    };
  }

  std::vector<Seen> seen;
};

TEST_F(FtpCommandsTest, PublishingSavesExportsShowsTheDialogAndCleansUp) {
  auto form = start();
  watch(*form);
  const int page = form->Editor->MainPageNumber();
  // An unnamed document is saved first; the author is told so.
  saveAs = folder.filePath(QStringLiteral("sito.aeh"));
  form->Ftp->PublishHypertext();
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_FALSE(script.boxes().empty());
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Per proseguire")));
  EXPECT_TRUE(QFileInfo::exists(saveAs));
  EXPECT_EQ(seen[0].mode, 0);
  EXPECT_TRUE(seen[0].exportFolder.endsWith(QStringLiteral("TmpExpHtml/")));
  EXPECT_FALSE(seen[0].exported.isEmpty()) << "the dialog finds the site exported";
  EXPECT_GT(seen[0].rows, 0);
  EXPECT_FALSE(seen[0].buttonEnabled);
  EXPECT_EQ(seen[0].pageShown, -1);
  // Afterwards: the export is gone, the page and the button are back.
  EXPECT_FALSE(QFileInfo::exists(seen[0].exportFolder));
  EXPECT_EQ(form->Editor->MainPageNumber(), page);
  EXPECT_TRUE(form->findChild<QAction*>(QStringLiteral("BInternet"))->isEnabled());

  // Saved: no question; not saved when asked: no dialog.
  script.clear();
  form->Ftp->PublishHypertext();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(script.boxes().empty());
  type(*form, QStringLiteral("altro"));
  script.answer(7);
  form->Ftp->PublishHypertext();
  EXPECT_EQ(seen.size(), 3u) << "the file exists: publishing goes on with the saved version";
}

TEST_F(FtpCommandsTest, TheCurrentPageAloneIsExported) {
  auto form = start();
  watch(*form);
  form->Ftp->PublishPage();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].mode, 1);
  EXPECT_EQ(seen[0].pages, 1u);
  EXPECT_TRUE(script.boxes().empty()) << "no save is asked for one page";
  EXPECT_FALSE(QFileInfo::exists(seen[0].exportFolder));
}

TEST_F(FtpCommandsTest, TransferGenericAndConfigurationModes) {
  auto form = start();
  watch(*form);
  form->Ftp->TransferDocument();
  form->Ftp->TransferDocument(true);
  form->Ftp->Configurations();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].mode, 2);
  EXPECT_EQ(seen[0].title, QStringLiteral("Pubblicazione in Internet/Intranet (con FTP)"));
  EXPECT_EQ(seen[0].documentTab, QStringLiteral("Trasferisci ipertesto AEH via FTP"));
  EXPECT_EQ(seen[1].mode, 2);
  EXPECT_EQ(seen[1].title, QStringLiteral("FTP"));
  EXPECT_EQ(seen[1].documentTab, QStringLiteral("FTP"));
  EXPECT_EQ(seen[2].mode, 3);
}

TEST_F(FtpCommandsTest, TheInternetMenuAndTheToolbarButtonOfferTheCommands) {
  auto form = start();
  watch(*form);
  ASSERT_NE(form->Internet1, nullptr);
  for (QAction* item : {form->Pubblicaipertestoinrete2, form->Pubblicapaginacorrenteinrete1,
                        form->PubblicaAEHtramiteFTP1, form->FTPgenerico1, form->Configurazioni1})
    EXPECT_TRUE(form->Internet1->actions().contains(item)) << item->objectName().toStdString();
  EXPECT_EQ(form->Pubblicaipertestoinrete2->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  QAction* button = form->findChild<QAction*>(QStringLiteral("BInternet"));
  ASSERT_NE(button, nullptr);
  saveAs = folder.filePath(QStringLiteral("bottone.aeh"));
  button->trigger();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].mode, 0);
}

} // namespace
