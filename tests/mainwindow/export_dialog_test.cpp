// The export dialog: the format chosen for a file name, the rows ticked by
// format, the settings kept per format, the folder edit that browses and
// never exports, the progress line, and exports run from the dialog (a site,
// a compiled-help project without a page tree, a cancel).

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "converters/widgets/exported_files_view.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/folder_paths.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/dir_tree.h"
#include "mainwindow/widgets/export_dialog.h"
#include "page_fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace pagefixtures;

class ExportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    // The file list watches its folder on the program's shared timer.
    Qo100Timer->SetEnabled(true);
    aeh::New(doc);
    for (const char* name : {"uno", "due", "tre"}) addPage(doc, "<Z S0 >testo")->SetName(name);
    html.LinkedAEHset = &doc;
    rtf.LinkedAEHset = &doc;
    text.LinkedAEHset = &doc;
  }
  void TearDown() override {
    Qo100Timer->SetEnabled(false);
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
  }

  // The dialog as the main window opens it for a document saved in the
  // folder docs (x.aeh, unless named).
  std::unique_ptr<TFexp> dialog(const QString& fileName = QStringLiteral("/documenti/x.htm"),
                                const QString& document = QString()) {
    ExportDialogHost host;
    host.Document = &doc;
    host.Converters = {&html, &rtf, &text};
    host.FileName = document.isEmpty() ? docs.filePath(QStringLiteral("x.aeh")) : document;
    host.ExportOptions = [this](QWidget*) {
      ++optionsShown;
      return optionsAnswer ? optionsAnswer() : false;
    };
    host.PluginMenu = pluginMenu;
    host.PluginAddress = QStringLiteral("https://plugin.example/html");
    host.ShowHelp = [this](QWidget*) { ++helpShown; };
    auto d = std::make_unique<TFexp>(std::move(host));
    d->SelectFormatForFile(fileName);
    return d;
  }

  static void chooseFormat(TFexp& d, int code) {
    d.CBformato->setCurrentIndex(d.CBformato->findData(code));
    d.CBformatoClick();
  }

  QString boxes() const {
    QStringList texts;
    for (const auto& box : script.boxes()) texts << box.text;
    return texts.join(QStringLiteral(" | "));
  }

  static std::vector<bool> ticks(const TFexp& d) {
    std::vector<bool> t;
    for (const ExportedFileRow& row : d.AEHListHtmlToTx1->Rows().Rows()) t.push_back(row.Checked);
    return t;
  }

  testing_support::MessageScript script;
  testing_support::LaunchRecorder launched;
  int optionsShown = 0;
  int helpShown = 0;
  std::function<bool()> optionsAnswer;
  QPointer<QMenu> pluginMenu;
  QTemporaryDir target;
  QTemporaryDir docs;
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml html;
  TAEHtortf rtf;
  TAEHtoTxt text;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

TEST_F(ExportDialogTest, TheFormatListAndTheFormatChosenForAFileName) {
  auto d = dialog();
  const std::vector<std::pair<QString, int>> expected{
      {"HTML", 0},
      {"Rtf WINHELP (WinHelp Compiler): un solo file", 4},
      {"HTML per HtmlHelp (HtmlHelp Compiler)", 1},
      {"HTML per JavaHelp", 11},
      {"RTF (Word, Word Perfect, Publisher, ...): un solo file", 2},
      {"RTF (Word, Word Perfect, Publisher, ...): un file per ogni pagina", 3},
      {"ASCII (Blocco note,...)", 5}};
  ASSERT_EQ(d->CBformato->count(), static_cast<int>(expected.size()));
  for (int i = 0; i < d->CBformato->count(); ++i) {
    EXPECT_EQ(d->CBformato->itemText(i), expected[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(d->CBformato->itemData(i).toInt(), expected[static_cast<std::size_t>(i)].second);
  }

  struct Case {
    const char* file;
    int code;
  };
  // ".rtf" finds the WinHelp entry, which comes before the other RTF ones.
  for (const Case& c : {Case{"/d/x.htm", 0}, Case{"/d/b.hhp", 1}, Case{"/d/b.RTF", 4}, Case{"/d/b.hs", 11},
                        Case{"/d/b.txt", 5}, Case{"/d/b.html", 0}}) {
    auto e = dialog(QString::fromLatin1(c.file));
    EXPECT_EQ(e->FormatCode, c.code) << c.file;
    EXPECT_EQ(e->CBformato->currentData().toInt(), c.code) << c.file;
    EXPECT_EQ(e->Eprinc->text(), QFileInfo(QString::fromLatin1(c.file)).fileName()) << c.file;
    EXPECT_EQ(e->Updating, 0);
  }
  // No match: nothing changes.
  auto e = dialog(QStringLiteral("/d/b.hs"));
  e->SelectFormatForFile(QStringLiteral("/d/b.xyz"));
  EXPECT_EQ(e->FormatCode, 11);
  EXPECT_EQ(e->Eprinc->text(), QStringLiteral("b.hs"));
}

TEST_F(ExportDialogTest, OnlyTheRtfFileForEachPageLeavesTheRowsUnticked) {
  auto d = dialog();
  for (int code : {0, 4, 1, 11, 2, 5}) {
    chooseFormat(*d, code);
    const std::vector<bool> t = ticks(*d);
    ASSERT_FALSE(t.empty());
    EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](bool b) { return b; })) << "format " << code;
    EXPECT_EQ(d->BscegliTutte->text(), QStringLiteral("Nessuna"));
  }
  chooseFormat(*d, 3);
  const std::vector<bool> t = ticks(*d);
  EXPECT_EQ(t.size(), 3u) << "pages only";
  EXPECT_TRUE(std::none_of(t.begin(), t.end(), [](bool b) { return b; }));
  EXPECT_EQ(d->BscegliTutte->text(), QStringLiteral("Tutte"));
  d->BscegliTutteClick();
  EXPECT_EQ(ticks(*d), std::vector<bool>(3, true));
}

TEST_F(ExportDialogTest, EachFormatKeepsItsOwnSettings) {
  auto d = dialog();
  // Defaults: compile on, the others off, the registered compiler.
  EXPECT_TRUE(d->CBhcp->isChecked());
  EXPECT_FALSE(d->CBtitKey->isChecked());
  EXPECT_FALSE(d->CBimg->isChecked());
  EXPECT_TRUE(d->RBusaReg->isChecked());

  d->MemoWater->setPlainText(QStringLiteral("sito di prova"));
  d->CBhcp->setChecked(false);
  d->Edit1->setText(target.path());
  chooseFormat(*d, 5);
  EXPECT_EQ(ReadSubOption(QStringLiteral("exp\\0"), QStringLiteral("watermark")), QStringLiteral("sito di prova"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("exp\\0"), QStringLiteral("runHcp")), QStringLiteral("0"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("exp\\0"), QStringLiteral("expPathInWindow")), target.path() + "/");
  EXPECT_EQ(d->MemoWater->toPlainText(), QString()) << "the text format has its own";
  EXPECT_TRUE(d->CBhcp->isChecked());
  EXPECT_EQ(d->Eprinc->text(), QStringLiteral("x.txt"));
  d->MemoWater->setPlainText(QStringLiteral("testo"));
  d->CBtitKey->setChecked(true);

  chooseFormat(*d, 0);
  EXPECT_EQ(d->MemoWater->toPlainText(), QStringLiteral("sito di prova"));
  EXPECT_FALSE(d->CBhcp->isChecked());
  EXPECT_EQ(d->Edit1->text(), target.path() + "/");
  d.reset();
  EXPECT_EQ(ReadSubOption(QStringLiteral("exp\\5"), QStringLiteral("runTitKey")), QStringLiteral("1"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("exp\\5"), QStringLiteral("watermark")), QStringLiteral("testo"));
  // A new dialog finds them again.
  auto e = dialog(QStringLiteral("/d/x.txt"));
  EXPECT_TRUE(e->CBtitKey->isChecked());
  EXPECT_EQ(e->MemoWater->toPlainText(), QStringLiteral("testo"));
}

// Ctrl+E opens on HTML after an RTF export into a folder of the author's:
// the site goes into its own folder, never into the RTF one.
TEST_F(ExportDialogTest, TheDialogOpensOnTheFolderOfItsOwnFormat) {
  const QString rtfFolder = target.filePath(QStringLiteral("testi"));
  const QString siteFolder = target.filePath(QStringLiteral("sito"));
  auto d = dialog();
  d->show();
  d->Edit1->setText(siteFolder);
  chooseFormat(*d, 3);
  EXPECT_EQ(d->Edit1->text(), ProposedOutputFolder(docs.filePath(QStringLiteral("x.aeh")), QStringLiteral("rtf")));
  d->Edit1->setText(rtfFolder);
  d->BAnnullaClick();
  d.reset();

  for (const auto& [file, folder] : {std::pair{"/d/x.htm", siteFolder}, std::pair{"/d/x.hs", QString()}}) {
    auto e = dialog(QString::fromLatin1(file));
    e->show();
    const int code = e->FormatCode;
    EXPECT_EQ(e->Edit1->text(), folder.isEmpty() ? ProposedOutputFolder(docs.filePath(QStringLiteral("x.aeh")),
                                                                         QStringLiteral("javahelp"))
                                                 : folder + "/")
        << file;
    chooseFormat(*e, 3);
    EXPECT_EQ(e->Edit1->text(), rtfFolder + "/") << file;
    chooseFormat(*e, code);
    e->BAnnullaClick();
  }
  // Another hypertext's folders are not this one's.
  auto f = dialog(QStringLiteral("/d/x.htm"), target.filePath(QStringLiteral("altro.aeh")));
  f->show();
  EXPECT_EQ(f->Edit1->text(), ProposedOutputFolder(target.filePath(QStringLiteral("altro.aeh")), QStringLiteral("sito")));
}

// A file typed as the folder (the export refused it) is not offered again
// the next time: the dialog opens on the folder it proposes.
TEST_F(ExportDialogTest, AFileTypedAsTheFolderIsNotOfferedAgain) {
  const QString file = docs.filePath(QStringLiteral("x.aeh"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  {
    auto d = dialog();
    d->show();
    d->Edit1->setText(file);
    d->BAnnullaClick();
  }
  auto again = dialog();
  again->show();
  EXPECT_EQ(again->Edit1->text(), docs.filePath(QStringLiteral("x-sito")) + "/");
}

// The files list shows the sizes of the files in the folder of the format
// chosen: none while that folder is not made (and the list does not make
// it), never those of the folder the converter last wrote into.
TEST_F(ExportDialogTest, TheFilesListShowsTheSizesInTheChosenFolder) {
  auto writeBytes = [](const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  html.SetExportPath(target.path());
  const QString css = QString::fromStdString(html.GetExpPrefix()) + QStringLiteral("_style.css");
  writeBytes(target.filePath(css), "12345");
  auto styleSheetSize = [](const TFexp& d) {
    for (const ExportedFileRow& row : d.AEHListHtmlToTx1->Rows().Rows())
      if (row.Data == exported_row::StyleSheet) return row.Size;
    return QStringLiteral("no row");
  };
  auto d = dialog();
  const QString proposed = d->Edit1->text();
  EXPECT_NE(QDir(proposed), QDir(target.path()));
  EXPECT_EQ(styleSheetSize(*d), QString());
  EXPECT_FALSE(QFileInfo::exists(proposed));
  ASSERT_TRUE(QDir().mkpath(proposed));
  writeBytes(QDir(proposed).filePath(css), "123");
  chooseFormat(*d, 1);
  chooseFormat(*d, 0);
  EXPECT_EQ(styleSheetSize(*d), QStringLiteral("3"));
}

// The author browses to another folder on "Path" and comes back to the list:
// it shows what that folder holds, with the rows ticked as they were.
TEST_F(ExportDialogTest, TheFilesListFollowsTheFolderTheAuthorBrowsesTo) {
  const QString css = QString::fromStdString(html.GetExpPrefix()) + QStringLiteral("_style.css");
  const QString page = QString::fromStdString(html.GetObjectFileName(aeh::ObjectAt(doc, PageKind, 1), HtmlNameMode::Site));
  const QString site = target.filePath(QStringLiteral("sito"));
  ASSERT_TRUE(QDir().mkpath(site));
  for (const auto& [name, bytes] : {std::pair{css, QByteArray("12345")}, std::pair{page, QByteArray("1234567")}}) {
    QFile file(QDir(site).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  auto sizes = [](const TFexp& d) {
    QStringList shown;
    for (const ExportedFileRow& row : d.AEHListHtmlToTx1->Rows().Rows())
      if (!row.Size.isEmpty()) shown << row.File + QLatin1Char('=') + row.Size;
    return shown;
  };
  auto d = dialog();
  EXPECT_TRUE(sizes(*d).isEmpty()) << "the proposed folder is not made yet";
  const int due = [&] {
    const auto& rows = d->AEHListHtmlToTx1->Rows().Rows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
      if (rows[static_cast<std::size_t>(i)].Caption == QLatin1String("due")) return i;
    return -1;
  }();
  ASSERT_GE(due, 0);
  d->AEHListHtmlToTx1->SetChecked(due, false);
  const std::vector<bool> ticked = ticks(*d);

  d->PageControl1->setCurrentWidget(d->TSpath);
  d->Edit1->setText(site);
  d->BCercaClick();
  d->PageControl1->setCurrentWidget(d->TSexp);
  EXPECT_EQ(sizes(*d), (QStringList{css + QStringLiteral("=5"), page + QStringLiteral("=7")}));
  EXPECT_EQ(ticks(*d), ticked);

  // A folder still to be made holds nothing yet.
  d->PageControl1->setCurrentWidget(d->TSpath);
  d->Edit1->setText(target.filePath(QStringLiteral("nuova")));
  d->PageControl1->setCurrentWidget(d->TSexp);
  EXPECT_TRUE(sizes(*d).isEmpty()) << sizes(*d).join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(ticks(*d), ticked);
}

// Ticking rows and then looking at the folder leaves the export to be made:
// the tab shown does not put the author into the folder edit.
TEST_F(ExportDialogTest, ShowingThePathTabLeavesTheExportButtonEnabled) {
  auto d = dialog();
  d->show();
  QApplication::setActiveWindow(d.get());
  d->AEHListHtmlToTx1->setFocus();
  QApplication::processEvents();
  const QRect pathTab = d->PageControl1->tabBar()->tabRect(d->PageControl1->indexOf(d->TSpath));
  QTest::mouseClick(d->PageControl1->tabBar(), Qt::LeftButton, {}, pathTab.center());
  QApplication::processEvents();
  ASSERT_EQ(d->PageControl1->currentWidget(), d->TSpath);
  EXPECT_FALSE(d->Edit1->hasFocus());
  EXPECT_TRUE(d->BOk->isEnabled());
  // Entering the edit still holds the export back until it is left.
  QTest::mouseClick(d->Edit1, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(d->BOk->isEnabled());
}

TEST_F(ExportDialogTest, EnterInTheFolderEditBrowsesAndDoesNotExport) {
  auto d = dialog();
  d->show();
  QApplication::setActiveWindow(d.get());
  d->PageControl1->setCurrentWidget(d->TSpath);
  const QString sub = target.filePath(QStringLiteral("sito"));
  ASSERT_TRUE(QDir().mkpath(sub));
  d->Edit1->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(d->BOk->isEnabled()) << "while the folder is typed";
  d->Edit1->setText(sub);
  QTest::keyClick(d->Edit1, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->result(), 0);
  EXPECT_TRUE(QDir(sub).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << "nothing exported";
  EXPECT_EQ(d->QoDirTree1->GetDirectory(), sub + "/");
  EXPECT_TRUE(d->BOk->isEnabled());
  EXPECT_TRUE(script.boxes().empty()) << boxes().toStdString();
  // Escape cancels the dialog.
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_EQ(d->Cancelled, 1);
  EXPECT_EQ(d->result(), QDialog::Rejected);
}

// F1 shows the program's help from wherever the dialog's focus is; the
// dialog stays open.
TEST_F(ExportDialogTest, F1ShowsTheHelp) {
  auto d = dialog();
  d->show();
  QApplication::setActiveWindow(d.get());
  QTest::keyClick(d->AEHListHtmlToTx1->CurrentView(), Qt::Key_F1);
  EXPECT_EQ(helpShown, 1);
  d->PageControl1->setCurrentWidget(d->TSpath);
  QTest::keyClick(d->Edit1, Qt::Key_F1);
  EXPECT_EQ(helpShown, 2);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->result(), 0);
}

// On "Path" the author tabs from the folder to the main file's name, then
// through the folder buttons to the browse control.
TEST_F(ExportDialogTest, ThePathSheetIsTabbedFromTheFolderToTheMainFileName) {
  auto d = dialog(QStringLiteral("/documenti/x.txt"));
  QStringList order;
  for (QWidget* at = d->Edit1; at && order.size() < 9; at = at->nextInFocusChain()) {
    if (!(at->focusPolicy() & Qt::TabFocus) || at->objectName().isEmpty()) continue;
    if (order.isEmpty() || order.last() != at->objectName()) order << at->objectName();
  }
  EXPECT_EQ(order.mid(0, 8), (QStringList{"Edit1", "BCerca", "Eprinc", "BNuovaCartella", "BSu", "BRefresh", "BEsplora",
                                          "QoFileComboBox1"}));
}

TEST_F(ExportDialogTest, TheProgressLineAndWhenMessagesAreProcessed) {
  auto d = dialog();
  int processed = 0;
  auto post = [&processed] { QTimer::singleShot(0, [&processed] { ++processed; }); };
  post();
  EXPECT_TRUE(d->ExportProgress(0, 5, 1));
  EXPECT_EQ(d->LabelStatus->text(), QStringLiteral("Export in corso, fase 1: 0%"));
  EXPECT_EQ(processed, 1) << "0 is a multiple of 20";
  post();
  d->ExportProgress(1, 10, 2);
  EXPECT_EQ(d->LabelStatus->text(), QStringLiteral("Export in corso, fase 2: 10%"));
  EXPECT_EQ(processed, 1);
  d->ExportProgress(0, 0, 3);
  EXPECT_EQ(d->LabelStatus->text(), QStringLiteral("Export in corso, fase 3: 0%")) << "no division by zero";
}

TEST_F(ExportDialogTest, AnHtmlSiteIsExportedFromTheTickedLivePages) {
  auto d = dialog();
  d->Edit1->setText(target.path());
  const std::vector<ObjectRef> all = d->ChosenPages();
  ASSERT_EQ(all.size(), 3u);
  // A ticked row whose page was deleted meanwhile is skipped.
  aeh::ObjectByRef(doc, all[1])->SetSubtype(3);
  EXPECT_EQ(d->ChosenPages(), (std::vector<ObjectRef>{all[0], all[2]}));

  script.answer(7);  // do not open the folder
  d->BOkClick();
  ASSERT_EQ(script.boxes().size(), 1u) << boxes().toStdString();
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Il/i file esportati dovrebbero essere disponibili in %1/, vuoi "
                                                   "vedere la cartella ora?")
                                        .arg(target.path()));
  EXPECT_EQ(d->result(), QDialog::Accepted);
  for (ObjectRef ref : {all[0], all[2]}) {
    const std::string name = html.GetObjectFileName(aeh::ObjectByRef(doc, ref), HtmlNameMode::Site);
    EXPECT_TRUE(QFileInfo::exists(target.filePath(QString::fromStdString(name)))) << name;
  }
  EXPECT_TRUE(launched.opened.isEmpty());
  EXPECT_EQ(ReadSubOption(QStringLiteral("exp\\0"), QStringLiteral("expPathInWindow")), target.path() + "/");

  // Yes opens the folder with the desktop.
  auto e = dialog();
  e->Edit1->setText(target.path());
  script.answer(6);
  e->BOkClick();
  EXPECT_EQ(launched.opened, QStringList{target.path() + "/"});
  EXPECT_TRUE(launched.started.empty());
}

// A run the driver refuses before any converter writes says why: the
// status line alone ("non riuscita") left the author guessing.
TEST_F(ExportDialogTest, AMainFileNameThatNamesNoFileIsToldAndNothingIsWritten) {
  for (const char* name : {"", "  ", ".."}) {
    script.clear();
    auto d = dialog(QStringLiteral("/documenti/x.txt"));
    d->Edit1->setText(target.path());
    d->Eprinc->setText(QString::fromLatin1(name));
    d->BOkClick();
    ASSERT_EQ(script.boxes().size(), 1u) << name << ": " << boxes().toStdString();
    EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("Nome file non valido"))) << boxes().toStdString();
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->LabelStatus->text(), QStringLiteral("Esportazione non riuscita."));
    EXPECT_TRUE(QDir(target.path()).isEmpty()) << QDir(target.path()).entryList().join(' ').toStdString();
  }
}

// The file of the open hypertext is never written over by an export into
// its folder under its name; a document kept as an RTF file is saved so.
TEST_F(ExportDialogTest, AnExportOverTheOpenHypertextFileIsRefused) {
  const auto writeFile = [](const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  };
  const auto readFile = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QString hypertext = docs.filePath(QStringLiteral("città 1.aeh"));
  ASSERT_TRUE(writeFile(hypertext, "ipertesto"));
  for (int code : {2, 4, 5}) {
    script.clear();
    auto d = dialog(QStringLiteral("/documenti/x.htm"), hypertext);
    chooseFormat(*d, code);
    d->Edit1->setText(docs.path());
    d->Eprinc->setText(QStringLiteral("città 1.aeh"));
    d->BOkClick();
    ASSERT_EQ(script.boxes().size(), 1u) << code << ": " << boxes().toStdString();
    EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("è il file dell'ipertesto aperto"))) << boxes().toStdString();
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(readFile(hypertext), QByteArray("ipertesto")) << code;
  }
  const QString letter = docs.filePath(QStringLiteral("lettera.rtf"));
  ASSERT_TRUE(writeFile(letter, "vecchia"));
  script.clear();
  auto d = dialog(letter, letter);
  chooseFormat(*d, 2);
  d->Edit1->setText(docs.path());
  script.answer(7);  // do not open the folder
  d->BOkClick();
  ASSERT_EQ(script.boxes().size(), 1u) << boxes().toStdString();
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Il/i file esportati"))) << boxes().toStdString();
  EXPECT_TRUE(readFile(letter).startsWith("{\\rtf1"));
}

// An RTF or text export of no ticked page (the RTF file for each page opens
// with none) writes nothing: it is refused with the reason, not announced as
// made with an empty folder to show.
TEST_F(ExportDialogTest, AnExportOfNoPageIsRefusedWithItsReason) {
  for (int code : {3, 2, 5}) {
    script.clear();
    auto d = dialog();
    chooseFormat(*d, code);
    if (code != 3) d->BscegliTutteClick();  // "Nessuna"
    ASSERT_TRUE(d->ChosenPages().empty()) << code;
    const QString folder = QDir(target.path()).filePath(QStringLiteral("f%1").arg(code));
    d->Edit1->setText(folder);
    d->BOkClick();
    ASSERT_EQ(script.boxes().size(), 1u) << code << ": " << boxes().toStdString();
    EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Nessuna pagina da esportare"))) << boxes().toStdString();
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(folder)) << code;
  }
}

TEST_F(ExportDialogTest, ACompiledHelpWithoutPageTreeIsExportedAfterTheInformation) {
  auto d = dialog(QStringLiteral("/documenti/x.hhp"));
  d->Edit1->setText(target.path());
  ASSERT_TRUE(d->CBhcp->isChecked());
  script.answer(1);
  script.answer(1);
  script.answer(7);
  d->BOkClick();
  ASSERT_EQ(script.boxes().size(), 3u) << boxes().toStdString();
  EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("Ordine predefinito pagine - TOC")));
  EXPECT_TRUE(script.boxes()[1].text.contains(QStringLiteral("non è disponibile su questo sistema")));
  EXPECT_TRUE(script.boxes()[2].text.startsWith(QStringLiteral("Il/i file esportati")));
  EXPECT_TRUE(QFileInfo::exists(target.filePath(QStringLiteral("x.hhp"))) ||
              QFileInfo::exists(target.filePath(QStringLiteral("x.HHP"))))
      << QDir(target.path()).entryList().join(' ').toStdString();
  EXPECT_TRUE(launched.started.empty()) << "no compiler is started";
}

TEST_F(ExportDialogTest, ACancelDuringTheRunStopsItAndKeepsTheDialog) {
  auto d = dialog();
  d->Edit1->setText(target.path());
  // The author presses Annulla, then Escape, while the first page is written.
  for (int key : {0, static_cast<int>(Qt::Key_Escape)}) {
    QTimer::singleShot(0, d.get(), [&d, key] {
      if (key != 0) QTest::keyClick(d.get(), Qt::Key_Escape);
      else d->BAnnullaClick();
    });
    d->BOkClick();
    EXPECT_TRUE(d->LastOutcome().Cancelled) << key;
    EXPECT_EQ(d->LabelStatus->text(), QStringLiteral("Esportazione interrotta."));
    EXPECT_EQ(d->result(), 0) << "the dialog stays open";
    EXPECT_EQ(d->Cancelled, 0);
    EXPECT_TRUE(script.boxes().empty()) << boxes().toStdString();
    EXPECT_TRUE(d->BOk->isEnabled());
  }
  // A whole export afterwards.
  script.answer(7);
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
}

// While the export runs (it lets window messages through) its commands
// wait, all but Annulla: a second Esporta starts nothing.
TEST_F(ExportDialogTest, TheCommandsWaitForTheRunAllButAnnulla) {
  auto d = dialog();
  d->Edit1->setText(target.path());
  bool okEnabled = true, optionEnabled = true, annullaEnabled = false;
  QTimer::singleShot(0, d.get(), [&] {
    okEnabled = d->BOk->isEnabled();
    optionEnabled = d->BscegliTutte->isEnabled();
    annullaEnabled = d->BAnnulla->isEnabled();
    d->BOk->click();
    d->BOkClick();
  });
  script.answer(7);
  d->BOkClick();
  EXPECT_FALSE(okEnabled);
  EXPECT_FALSE(optionEnabled);
  EXPECT_TRUE(annullaEnabled);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(script.boxes().size(), 1u) << "one export, one question: " << boxes().toStdString();
  EXPECT_TRUE(d->BOk->isEnabled());
  EXPECT_TRUE(d->BscegliTutte->isEnabled());
}

} // namespace

// The folder proposed is visible and found again: beside the document, named
// after it and the format, made only by the export. A folder the author
// chose is proposed again for that document, not for another; a document
// never saved gets its folder in the documents folder.
TEST_F(ExportDialogTest, AFolderTypedWithoutItsPlaceIsBesideTheHypertext) {
  const QString site = docs.filePath(QStringLiteral("mio sito")) + "/";
  auto d = dialog();
  d->show();
  d->Edit1->setText(QStringLiteral("mio sito"));
  script.answer(7);
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(QFileInfo::exists(site + "index.htm")) << QDir(site).entryList().join(' ').toStdString();
  EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("mio sito"))));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral(" in ") + site + QStringLiteral(", "))) << boxes().toStdString();
  // The next opening shows where the files went.
  auto again = dialog();
  again->show();
  EXPECT_EQ(again->Edit1->text(), site);
}

TEST_F(ExportDialogTest, TheFolderIsProposedBesideTheDocumentAndNamedAfterIt) {
  const QString site = docs.filePath(QStringLiteral("x-sito")) + "/";
  {
    auto d = dialog();
    d->show();
    EXPECT_EQ(d->Edit1->text(), site);
    EXPECT_FALSE(QFileInfo::exists(site)) << "opening the dialog makes no folder";
    chooseFormat(*d, 5);
    EXPECT_EQ(d->Edit1->text(), docs.filePath(QStringLiteral("x-testo")) + "/");
    chooseFormat(*d, 0);
    script.answer(7);
    d->BOkClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(site + "index.htm")) << QDir(site).entryList().join(' ').toStdString();
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_TRUE(script.boxes()[0].text.contains(site));
  }
  {
    auto d = dialog();
    d->show();
    d->Edit1->setText(target.path());
    d->BAnnullaClick();
  }
  auto same = dialog();
  same->show();
  EXPECT_EQ(same->Edit1->text(), target.path() + "/") << "the folder chosen for x.aeh";
  auto other = dialog(QStringLiteral("/documenti/y.htm"), docs.filePath(QStringLiteral("y.aeh")));
  other->show();
  EXPECT_EQ(other->Edit1->text(), docs.filePath(QStringLiteral("y-sito")) + "/");
  auto unnamed = dialog(QStringLiteral("Senza titolo.htm"), QStringLiteral("Senza titolo"));
  unnamed->show();
  EXPECT_EQ(unnamed->Edit1->text(), QDir(DocumentsFolder()).filePath(QStringLiteral("Senza titolo-sito")) + "/");
}

namespace {

// "Html..." for the HTML formats, "Plugin" for the site alone.
TEST_F(ExportDialogTest, HtmlOptionsAndPluginButtonsFollowTheFormat) {
  auto d = dialog();
  EXPECT_EQ(d->BPluginHTML->text(), QStringLiteral("Esporta + Plugin"));
  const struct {
    int code;
    bool options;
    bool plugin;
  } cases[] = {{0, true, true}, {1, true, false}, {11, true, false}, {2, false, false},
               {3, false, false}, {4, false, false}, {5, false, false}};
  for (const auto& c : cases) {
    chooseFormat(*d, c.code);
    EXPECT_EQ(!d->Bopzioni->isHidden(), c.options) << c.code;
    EXPECT_EQ(!d->BPluginHTML->isHidden(), c.plugin) << c.code;
  }

  // Without plug-ins "Plugin" opens the page about them.
  chooseFormat(*d, 0);
  d->BPluginHTMLClick();
  EXPECT_EQ(launched.opened, QStringList{QStringLiteral("https://plugin.example/html")});
  // With the main window's plug-in menu it drops that down instead.
  QMenu menu;
  pluginMenu = &menu;
  auto withPlugins = dialog();
  EXPECT_EQ(withPlugins->BPluginHTML->menu(), &menu);
}

// After the options, the rows are read again and each keeps its tick; a row
// new to the list has the list's own.
TEST_F(ExportDialogTest, HtmlOptionsReloadTheRowsAndKeepTheirTicks) {
  auto d = dialog();
  const std::size_t rows = ticks(*d).size();
  ASSERT_GE(rows, 3u);
  d->AEHListHtmlToTx1->SetChecked(1, false);
  std::vector<bool> expected = ticks(*d);

  d->BopzioniClick();  // cancelled
  EXPECT_EQ(optionsShown, 1);
  EXPECT_EQ(ticks(*d), expected);

  optionsAnswer = [] { return true; };
  d->BopzioniClick();
  EXPECT_EQ(ticks(*d), expected);

  // An option that brings another page into the list: the rows there before
  // keep their ticks, the new page's row is not ticked.
  optionsAnswer = [this] {
    addPage(doc, "<Z S0 >nuova")->SetName("quattro");
    return true;
  };
  d->BopzioniClick();
  EXPECT_EQ(ticks(*d).size(), rows + 1);
  EXPECT_NE(ticks(*d), expected);
  for (const ExportedFileRow& row : d->AEHListHtmlToTx1->Rows().Rows()) {
    if (row.Caption == QLatin1String("quattro")) {
      EXPECT_FALSE(row.Checked);
    }
  }
}

// The rows sorted by size: another page extension finds other files in the
// folder, of other sizes, and the rows change places. The page the author
// left out stays out, not the page that now stands where it stood.
TEST_F(ExportDialogTest, HtmlOptionsKeepEachTickOnItsPageWhenTheRowsMove) {
  auto d = dialog();
  html.SetPlannedExportPath(target.path() + QLatin1Char('/'));
  d->AEHListHtmlToTx1->SetFileSortType(TExportFileSortType::fsSize);
  d->AEHListHtmlToTx1->Reload();
  d->AEHListHtmlToTx1->CheckAll(true);
  const std::vector<ExportedFileRow>& before = d->AEHListHtmlToTx1->Rows().Rows();
  for (int i = 0; i < static_cast<int>(before.size()); ++i) {
    if (before[static_cast<std::size_t>(i)].Caption == QLatin1String("uno")) d->AEHListHtmlToTx1->SetChecked(i, false);
  }
  // Files of the earlier ".htm" export: "uno" the largest, "tre" the smallest.
  optionsAnswer = [this] {
    html.ExpTipoExt = 0;
    int size = 300;
    for (int i = 0; i < aeh::KindCount(doc, PageKind); ++i, size -= 100) {
      const TAEHoggetto* page = aeh::ObjectAt(doc, PageKind, i);
      QFile file(target.filePath(QString::fromStdString(html.GetObjectFileName(page, HtmlNameMode::Site))));
      if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(size, 'x'));
    }
    return true;
  };
  d->BopzioniClick();
  QStringList order;
  for (const ExportedFileRow& row : d->AEHListHtmlToTx1->Rows().Rows()) {
    order << row.Caption;
    EXPECT_EQ(row.Checked, row.Caption != QLatin1String("uno")) << row.Caption.toStdString();
  }
  EXPECT_LT(order.indexOf(QStringLiteral("tre")), order.indexOf(QStringLiteral("uno"))) << order.join(',').toStdString();
}

// The help compiler the author names runs on the project file written, its
// program and arguments apart; its output and exit status are reported.
TEST_F(ExportDialogTest, TheNamedHelpCompilerRunsOnTheProject) {
  QTemporaryDir tools;
  const QString compiler = tools.filePath(QStringLiteral("compilatore con spazio"));
  {
    QFile script(compiler);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nfor a in \"$@\"; do echo \"argomento: $a\"; done\necho 'avviso: nessun indice' >&2\nexit 3\n");
  }
  QFile::setPermissions(compiler, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  struct Case {
    const char* name;
    const char* file;   // what the main window passes
    bool ownPath;       // "Path del compilatore" (else the registered program)
    QString path;       // typed into the path edit
    QString registered; // the program registered for the project's type
    QString ran;        // the project expected in the compiler's arguments ("" for none run)
    const char* box;    // the information given instead of a run
  };
  const Case cases[] = {
      {"WinHelp, own path", "/documenti/x.rtf", true, compiler, {}, QStringLiteral("x.HPJ"), nullptr},
      {"WinHelp, own path missing", "/documenti/x.rtf", true, tools.filePath(QStringLiteral("manca")), {}, {},
       "File non trovato: "},
      {"WinHelp, registered", "/documenti/x.rtf", false, {}, compiler, QStringLiteral("x.HPJ"), nullptr},
      {"WinHelp, none registered", "/documenti/x.rtf", false, {}, {}, {}, "non è disponibile su questo sistema"},
      {"HtmlHelp, registered", "/documenti/x.hhp", false, {}, compiler, QStringLiteral("x.HHP"), nullptr},
  };
  for (const Case& c : cases) {
    DeleteSubOptions(QStringLiteral("ext"));
    if (!c.registered.isEmpty()) {
      const QString extension = QString::fromLatin1(c.file).endsWith(QLatin1String(".rtf")) ? ".hpj" : ".hhp";
      WriteSubOption(QStringLiteral("ext\\") + extension, QStringLiteral("appPath"), c.registered);
    }
    auto d = dialog(QString::fromLatin1(c.file));
    d->Edit1->setText(target.path());
    d->CBhcp->setChecked(true);
    d->RBpath->setChecked(c.ownPath);
    d->RBusaReg->setChecked(!c.ownPath);
    d->EhcpPath->setText(c.path);
    std::vector<QStringList> reports;
    d->ReportHook = [&reports](const QString&, const QStringList& lines) { reports.push_back(lines); };
    script.clear();
    for (int i = 0; i < 3; ++i) script.answer(i == 2 ? 7 : 1);
    d->BOkClick();
    EXPECT_TRUE(launched.started.empty()) << c.name;
    if (c.ran.isEmpty()) {
      EXPECT_TRUE(reports.empty()) << c.name;
      EXPECT_TRUE(boxes().contains(QString::fromUtf8(c.box))) << c.name << ": " << boxes().toStdString();
      continue;
    }
    ASSERT_EQ(reports.size(), 1u) << c.name << ": " << boxes().toStdString();
    const QString report = reports[0].join(QLatin1Char('\n'));
    const QString project = QDir(target.path()).filePath(c.ran);
    if (c.ran.endsWith(QLatin1String(".HPJ")))
      EXPECT_TRUE(report.contains(QStringLiteral("argomento: /C\nargomento: ") + project)) << report.toStdString();
    else
      EXPECT_TRUE(report.contains(QStringLiteral("argomento: ") + project)) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("avviso: nessun indice"))) << c.name;
    EXPECT_TRUE(report.endsWith(QStringLiteral("Il compilatore è terminato con il codice 3."))) << c.name;
    EXPECT_TRUE(QFileInfo::exists(project)) << c.name;
    EXPECT_TRUE(d->LastOutcome().Report.join(QLatin1Char('\n')).contains(QStringLiteral("codice 3"))) << c.name;
    EXPECT_FALSE(boxes().contains(QStringLiteral("non è disponibile"))) << c.name;
  }
}

} // namespace
