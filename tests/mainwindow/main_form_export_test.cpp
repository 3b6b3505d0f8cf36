// The main window's export commands and the preview in a browser: the export
// dialog preset for the document's name with each command's extension, the
// save question first, the progress in the status bar, and the page handed
// to the desktop's browser or to a configured browser program (never to a
// shell; nothing for a browser without a program).

#include "main_form_fixture.h"

#include "converters/export_driver.h"
#include "converters/exported_files.h"
#include "converters/html_export.h"
#include "converters/widgets/exported_files_view.h"
#include "document/document_access.h"
#include "foundation/option_store.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "mainwindow/widgets/export_dialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>

namespace {

using namespace main_form_testing;

class ExportCommandsTest : public MainFormFixture {
 protected:
  // Each dialog the window opens is noted (format, main name) and closed.
  void watchDialogs(TMainForm& form) {
    form.ExportDialogHook = [this](TFexp& dialog) {
      formats.push_back(dialog.FormatCode);
      mainNames << dialog.Eprinc->text();
    };
  }

  testing_support::LaunchRecorder launched;
  std::vector<int> formats;
  QStringList mainNames;
};

TEST_F(ExportCommandsTest, EachCommandPresetsTheDialogWithItsExtension) {
  auto form = start();
  watchDialogs(*form);
  form->Exporting->ExportHtmlHelp();
  EXPECT_EQ(mainNames.value(0), QStringLiteral("Senza titolo.hhp"));
  type(*form, QStringLiteral("testo"));
  saveAs = folder.filePath(QStringLiteral("b.aeh"));
  // A modified document is saved first when the author agrees.
  script.answer(6);
  form->Exporting->ExportHtmlHelp();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("E' necessario salvare il file anche in locale,\nlo faccio?"));
  EXPECT_TRUE(QFileInfo::exists(saveAs));
  EXPECT_EQ(mainNames.value(1), QStringLiteral("b.hhp"));
  for (auto command : {&ExportCommands::ExportPages, &ExportCommands::ExportHtml, &ExportCommands::ExportWinHelp,
                       &ExportCommands::ExportJavaHelp})
    (form->Exporting.get()->*command)();
  EXPECT_EQ(formats, (std::vector<int>{1, 1, 0, 0, 4, 11}));
  EXPECT_EQ(mainNames.mid(2), (QStringList{"b.htm", "b.htm", "b.rtf", "b.hs"}));

  // No: the command ends without the dialog.
  type(*form, QStringLiteral(" ancora"));
  script.answer(7);
  ASSERT_TRUE(form->dispatch(MainCommand::ExportPages));
  EXPECT_EQ(formats.size(), 6u);
}

TEST_F(ExportCommandsTest, AnExportFromTheDialogLeavesTheDocumentAsItWas) {
  const QString document = folder.filePath(QStringLiteral("tabelle.aeh"));
  ASSERT_TRUE(QFile::copy(fixture("tables"), document));
  auto form = start({document});
  ASSERT_EQ(form->FFileName, document);
  const int page = form->Editor->MainPageNumber();
  // The caret at the end of the page's last paragraph, below its tables.
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  const int last = static_cast<int>(b->Paragraphs.size()) - 1;
  const TextPosition end{last, static_cast<int>(b->Paragraphs[last]->Text.size())};
  b->setFocus();
  b->SetSelection(end, end);
  settle();
  const QString target = folder.filePath(QStringLiteral("sito"));
  form->ExportDialogHook = [&target](TFexp& dialog) {
    dialog.Edit1->setText(target);
    dialog.BOkClick();
  };
  script.answer(7);
  ASSERT_TRUE(form->dispatch(MainCommand::ExportPages));
  settle();
  EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/index.htm")));
  EXPECT_FALSE(form->Session->IsModified());
  EXPECT_EQ(form->Editor->MainPageNumber(), page);
  // The caret is where the author left it, not in a table cell of the page
  // shown again.
  EXPECT_EQ(QApplication::focusWidget(), box(*form));
  EXPECT_EQ(box(*form)->GetSelStart().paragraph, end.paragraph);
  EXPECT_EQ(box(*form)->GetSelStart().character, end.character);
}

TEST_F(ExportCommandsTest, PreviewsOfAStoredHypertextLeaveItAsItWas) {
  const QString document = folder.filePath(QStringLiteral("collegamenti.aeh"));
  ASSERT_TRUE(QFile::copy(fixture("links"), document));
  auto form = start({document});
  ASSERT_EQ(form->FFileName, document);
  const int page = form->Editor->MainPageNumber();
  form->Exporting->PreviewPage(-1);
  form->Exporting->PreviewAll(-1);
  EXPECT_EQ(launched.opened.size(), 2);
  EXPECT_EQ(form->Editor->MainPageNumber(), page);
  EXPECT_FALSE(form->Session->IsModified());
  EXPECT_EQ(form->StatusPanels[1]->text().toStdString(), "");
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(ExportCommandsTest, SavingInAnotherFormatOpensTheDialogForThatFile) {
  auto form = start();
  watchDialogs(*form);
  EXPECT_FALSE(form->Session->SaveByFormat(folder.filePath(QStringLiteral("sito.htm")), SaveKind::OtherFormat, true,
                                           false))
      << "the hypertext itself was not saved";
  EXPECT_EQ(formats, std::vector<int>{0});
  EXPECT_EQ(mainNames, QStringList{"sito.htm"});
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(ExportCommandsTest, TheMenusOfferTheExportAndPreviewCommandsOnly) {
  auto form = start();
  EXPECT_EQ(form->Esporta1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
  EXPECT_EQ(form->Correntepagina1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
  EXPECT_TRUE(form->FileMenu->actions().contains(form->Esporta1));
  for (QAction* shown : {form->Esporta1, form->EsportaHtmlHelp1, form->EsportaJavaHelp1, form->Correntepagina1,
                         form->Tuttolipertesto1})
    EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
  for (QAction* hidden : {form->EsportaHtml1, form->EsportaWinHelp1})
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
}

// A help export without contents tells where the page order is defined:
// the menu and item it names are where the author finds them.
TEST_F(ExportCommandsTest, TheNoteOnMissingContentsNamesTheMenuThatHoldsTheOrder) {
  auto form = start();
  const QRegularExpressionMatch named =
      QRegularExpression(QStringLiteral("\"([^\"]+) >([^\"]+)\"")).match(QString::fromUtf8(MissingPageTreeNote));
  ASSERT_TRUE(named.hasMatch()) << MissingPageTreeNote;
  const auto plain = [](QString text) { return text.remove(QLatin1Char('&')).remove(QStringLiteral("...")); };
  bool found = false;
  for (QAction* menu : form->menuBar()->actions()) {
    if (!menu->menu() || plain(menu->text()) != named.captured(1)) continue;
    for (QAction* item : menu->menu()->actions()) {
      if (plain(item->text()) == named.captured(2) && item->isVisible()) found = true;
    }
  }
  EXPECT_TRUE(found) << MissingPageTreeNote;
}

TEST_F(ExportCommandsTest, ProgressSaysThePhaseAndThePartDoneEvenForAnEmptyPass) {
  EXPECT_EQ(ExportProgressText(3, 4, 2), QStringLiteral("Export in corso, fase 2: 75%"));
  EXPECT_EQ(ExportProgressText(0, 0, 1), QStringLiteral("Export in corso, fase 1: 0%"));
}

TEST_F(ExportCommandsTest, ThePageShownIsPreviewedInTheDefaultBrowser) {
  auto form = start();
  type(*form, QStringLiteral("anteprima"));
  const int page = form->Editor->MainPageNumber();
  ASSERT_GE(page, 0);
  const bool modified = form->Session->IsModified();
  form->Exporting->PreviewPage(-1);
  ASSERT_EQ(launched.opened.size(), 1);
  const QString file = launched.opened[0];
  EXPECT_TRUE(file.startsWith(aeh::TempFolder(*form->mainAEHset) + QStringLiteral("TmpQY/"))) << file.toStdString();
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(form->Editor->MainPageNumber(), page);
  EXPECT_TRUE(launched.started.empty());
  EXPECT_EQ(form->Session->IsModified(), modified) << "a preview changes nothing";
  EXPECT_EQ(form->statusBar()->currentMessage(), QString());

  // An unnamed document is saved first: without a name nothing is shown.
  form->Exporting->PreviewAll(-1);
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(launched.opened.size(), 1);
  saveAs = folder.filePath(QStringLiteral("tutto.aeh"));
  form->Exporting->PreviewAll(-1);
  ASSERT_EQ(launched.opened.size(), 2);
  EXPECT_TRUE(QFileInfo::exists(launched.opened[1]));
}

TEST_F(ExportCommandsTest, AConfiguredBrowserGetsTheAddressAsItsOwnArgument) {
  WriteSubOption(QStringLiteral("Browser"), QStringLiteral("num"), QStringLiteral("2"));
  WriteSubOption(QStringLiteral("Browser\\0"), QStringLiteral("Name"), QStringLiteral("A"));
  WriteSubOption(QStringLiteral("Browser\\0"), QStringLiteral("appPath"), QStringLiteral("/opt/browser a/run"));
  WriteSubOption(QStringLiteral("Browser\\1"), QStringLiteral("Name"), QStringLiteral("B"));
  auto form = start();
  form->ApplySettings();
  QStringList captions;
  for (QAction* item : form->Anteprima1->actions())
    if (!item->isSeparator()) captions << item->text();
  EXPECT_EQ(captions, (QStringList{"&Corrente pagina in browser di default", "&Tutto l'ipertesto in browser di default",
                                   "&Html...", "&Opzioni e impostazione altri browser...", "Corrente pagina in A",
                                   "Tutto l'ipertesto in A", "Corrente pagina in B", "Tutto l'ipertesto in B"}))
      << "applying the settings again adds nothing";
  EXPECT_TRUE(form->N28->isVisible());

  type(*form, QStringLiteral("anteprima"));
  form->Exporting->PreviewPage(0);
  ASSERT_EQ(launched.started.size(), 1u);
  EXPECT_EQ(launched.started[0].program, QStringLiteral("/opt/browser a/run"));
  ASSERT_EQ(launched.started[0].arguments.size(), 1);
  const QUrl address(launched.started[0].arguments[0]);
  EXPECT_EQ(address.scheme(), QStringLiteral("file"));
  EXPECT_TRUE(QFileInfo::exists(address.toLocalFile()));

  // B has no program: the file is neither run nor opened.
  form->Exporting->PreviewPage(1);
  EXPECT_EQ(launched.started.size(), 1u);
  EXPECT_TRUE(launched.opened.isEmpty());
  ASSERT_FALSE(script.boxes().empty());
  EXPECT_TRUE(script.boxes().back().text.contains(QStringLiteral("\"B\"")));
}

} // namespace

// A page given a left menu frame with the creation bar, exported as a site:
// its frame set shares the whole width ("COLS=" adding up to 100%), the
// page's and the menu's files for the frames are written, and the export
// dialog lists them in "File per frame" with their sizes.
TEST_F(ExportCommandsTest, APageWithAMenuFrameIsExportedWithItsFilesForTheFrames) {
  auto form = start();
  type(*form, QStringLiteral("Pagina principale"));
  TAEHFrame* root = form->Editor->SingleFrame;
  ASSERT_NE(root, nullptr);
  QWidget* bar = root->LeftBar;
  const QPoint from = bar->rect().center();
  QTest::mousePress(bar, Qt::LeftButton, {}, from);
  for (int x = 20; x <= 180; x += 20) QTest::mouseMove(bar, from + QPoint(x, 0));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(180, 0));
  settle();
  root = form->Editor->SingleFrame;
  ASSERT_EQ(root->SubFrames.size(), 2);
  type(root->SubFrames[0]->Page->Box, QStringLiteral("Menu"));
  saveAs = folder.filePath(QStringLiteral("cornici.aeh"));
  form->Session->Save();
  settle();
  ASSERT_FALSE(form->Session->IsModified());

  const QString site = folder.filePath(QStringLiteral("sito"));
  std::vector<ExportedFileRow> listed;
  form->ExportDialogHook = [&](TFexp& dialog) {
    dialog.Edit1->setText(site);
    listed = dialog.AEHListHtmlToTx1->Rows().Rows();
    if (!QFileInfo::exists(site)) dialog.BOkClick();
  };
  script.answer(7);
  form->Exporting->ExportHtml();
  settle();
  TAEHtoHtml& html = *form->mainAEHtoHtml;
  TAEHoggetto* page = aeh::ObjectAt(*form->mainAEHset, PageKind, 0);
  TAEHoggetto* menu = aeh::ObjectAt(*form->mainAEHset, PageKind, 1);
  ASSERT_TRUE(page && menu);
  const QString siteFile = QString::fromStdString(html.GetObjectFileName(page, HtmlNameMode::Site));
  QFile written(site + QLatin1Char('/') + siteFile);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray frameset = written.readAll();
  const QRegularExpressionMatch cols =
      QRegularExpression(QStringLiteral("COLS=(\\d+)%,(\\d+)%")).match(QString::fromLatin1(frameset));
  ASSERT_TRUE(cols.hasMatch()) << frameset.constData();
  EXPECT_EQ(cols.captured(1).toInt() + cols.captured(2).toInt(), 100) << cols.captured(0).toStdString();

  // The export dialog again, on the folder written: both pages list their
  // file for the frames, as written.
  form->Exporting->ExportHtml();
  settle();
  for (TAEHoggetto* shown : {page, menu}) {
    SCOPED_TRACE(shown->GetName());
    const auto row = std::find_if(listed.begin(), listed.end(),
                                  [&](const ExportedFileRow& r) { return r.Data == shown->GetRef(); });
    ASSERT_NE(row, listed.end());
    const QString framed = QString::fromStdString(html.GetObjectFileName(shown, HtmlNameMode::Secondary));
    EXPECT_EQ(row->FrameFile, framed);
    const QFileInfo framedFile(site + QLatin1Char('/') + framed);
    ASSERT_TRUE(framedFile.isFile());
    EXPECT_EQ(row->FrameSize, QString::number(framedFile.size()));
  }
}
