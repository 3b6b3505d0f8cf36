// The reader's services without its window: a real read-only frame set on a
// publication, the window's part played by plain widgets and fakes that
// record what they were asked, and the services reaching each other through
// the struct the window would own.

#include "reader_fixture.h"

#include "dialogs/links/widgets/print_dialog.h"
#include "dialogs/links/widgets/search_window.h"
#include "document/document_container.h"
#include "editor/widgets/text_box/text_box.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "foundation/scoped_override.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "reader/widgets/update_commands.h"
#include "../foundation/modal_dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <stdexcept>

namespace {

using namespace reader_testing;

class ReaderServicesTest : public ReaderFixture {
 protected:
  // The services on file, its page 0 shown.
  void open(const QString& file) {
    InstallEditorViewFactories(doc);
    doc.SetAEHFileName(file);
    editor = std::make_unique<TInsiemeCornici>(&window);
    editor->resize(600, 400);
    editor->SetAutoJump(false);
    editor->SetLinkedAEHset(&doc);
    editor->SetReadOnly(true);
    framesButton.setCheckable(true);
    framesItem.setCheckable(true);
    makeServices();
    editor->OnPageChanged = [this](QObject*) { services.History->PageShown(); };
    window.show();
    editor->SetMainPageNumber(0);
    settle();
  }

  void makeServices() {
    // The printer profiles where the window keeps them.
    pageSetup.SetRegString(QString::fromLatin1(PrinterProfilesKey));
    services.History = std::make_unique<ReaderHistory>(*editor, doc, combo, services);
    services.Search = std::make_unique<ReaderSearch>(doc, *editor, ReaderSearchWindow{&window, &statusBar}, services);
    ReaderPrintingWindow printing;
    printing.PageSetup = &pageSetup;
    printing.PrinterSetup = &printerSetup;
    printing.Parent = &window;
    printing.DialogHook = &dialogHook;
    printing.Run = [](const CommandRules&, const std::function<void()>& work) { work(); };
    printing.Refocus = [] {};
    services.Printing = std::make_unique<ReaderPrinting>(doc, *editor, std::move(printing));
    ReaderLinkWindow links;
    links.Window = &window;
    links.ProgramFolder = programFolder();
    links.Closing = &closing;
    links.AskFolderHook = &askFolderHook;
    links.SaveDialogHook = &saveDialogHook;
    // As the window does, without its scheduled show: the file loaded and
    // the page shown at once.
    links.OpenPublication = [this](const QString& file) {
      opened << file;
      if (failOpen) throw std::runtime_error("Disco non leggibile");
      editor->ClosePage();
      doc.SetAEHFileName(file);
    };
    links.ScheduleShow = [this](int page) { editor->SetMainPageNumber(page); };
    services.Links = std::make_unique<ReaderLinkFollowing>(doc, *editor, std::move(links), services);
    ReaderPageWindow pages;
    pages.Parent = &window;
    pages.PageMenu = &pageMenu;
    pages.FramesButton = &framesButton;
    pages.FramesItem = &framesItem;
    pages.RemarksPane = &remarksPane;
    pages.RemarksSplitter = &remarksSplitter;
    pages.SaveDialogHook = &saveDialogHook;
    pages.Refocus = [] {};
    services.Pages = std::make_unique<ReaderPageCommands>(doc, *editor, std::move(pages));
  }

  QStringList history() const {
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
    return entries;
  }
  QString entry(int page) const { return "oxel://" + aeh::AEHFileName(doc) + "|" + QString::number(page); }

  // A special link of that subtype, its window named.
  TAEHoggetto* special(int subtype, const std::string& windowName = {}) {
    TAEHoggetto* link = addObject(doc, TOggettiHel::speclink);
    link->SetSubtype(subtype);
    link->Record().setI32(rec::speclink::Anchor, -1);
    link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, windowName);
    return link;
  }
  void click(TAEHoggetto* link) {
    services.Links->EditorDoLink(editor.get(), editor->MainPageBox(), link);
    settle();
  }
  // A keywords link shows the search window made before on its keyword tab.
  void expectKeywordsLinkShowsKeywordTab(TFcerca* search) {
    click(special(3));
    EXPECT_EQ(services.Search->Made(), search);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(search->PageControl1->currentWidget(), search->TSkey);
    search->close();
  }

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  QWidget window;
  QComboBox combo;
  QStatusBar statusBar;
  QMenu pageMenu;
  QAction framesButton, framesItem;
  QPlainTextEdit remarksPane;
  QWidget remarksSplitter;
  TPageSetupDialog pageSetup;
  TPrinterSetupDialog printerSetup;
  bool closing = false;
  bool failOpen = false;
  QStringList opened;
  std::vector<int> dialogModes;
  std::function<int(QDialog&)> dialogHook = [this](QDialog& dialog) {
    if (auto* print = qobject_cast<TFprint*>(&dialog)) dialogModes.push_back(print->Mode);
    return 0;
  };
  std::function<QString(const QString&)> askFolderHook = [](const QString&) { return QString(); };
  std::function<bool(QString&)> saveDialogHook = [](QString&) { return false; };
  // Inside the window, gone before it; the services before the editor.
  std::unique_ptr<TInsiemeCornici> editor;
  ReaderServices services;
};

} // namespace

// Back, forward and a choice in the box follow their entry through the link
// service and record nothing; a page reached otherwise goes after the
// current entry; a follow that fails leaves the history recording.
TEST_F(ReaderServicesTest, TheHistoryFollowsItsEntriesThroughTheLinksAndKeepsRecordingAfterAFailure) {
  const QString other = hypertext("altro.aeh", 3);
  open(hypertext("libro.aeh", 4));
  for (int page : {1, 2}) {
    editor->SetMainPageNumber(page);
    settle();
  }
  EXPECT_EQ(history(), (QStringList{entry(0), entry(1), entry(2)}));
  services.History->Back();
  services.History->Back();
  settle();
  EXPECT_EQ(editor->MainPageNumber(), 0);
  EXPECT_EQ(combo.currentIndex(), 0);
  // Nothing before the first entry.
  services.History->Back();
  EXPECT_EQ(combo.currentIndex(), 0);
  editor->SetMainPageNumber(3);
  settle();
  EXPECT_EQ(history(), (QStringList{entry(0), entry(3), entry(1), entry(2)}));
  services.History->Choose(3);
  settle();
  EXPECT_EQ(editor->MainPageNumber(), 2);
  EXPECT_EQ(combo.count(), 4);
  EXPECT_FALSE(services.History->PageChanging());

  // Another hypertext's page, reached by an address, joins the history.
  services.Links->OpenHypertextAddress("oxel://altro.aeh|1");
  settle();
  EXPECT_EQ(aeh::AEHFileName(doc), other);
  EXPECT_EQ(combo.currentText(), entry(1));
  // Back to the first hypertext, which cannot be opened now: the failure
  // leaves the step, and the next page shown is recorded again.
  failOpen = true;
  EXPECT_THROW(services.History->Back(), std::runtime_error);
  failOpen = false;
  EXPECT_EQ(opened.last(), folder.filePath("libro.aeh"));
  const int entries = combo.count();
  editor->SetMainPageNumber(2);
  settle();
  EXPECT_EQ(combo.count(), entries + 1);
  EXPECT_EQ(combo.currentText(), entry(2));
}

// A newer copy of a publication, opened under the same name, may have
// dropped a page visited before: back and forward go past its entries (the
// editor shows no deleted page), and stay where only such entries are left.
TEST_F(ReaderServicesTest, BackAndForwardGoPastTheEntriesOfADeletedPage) {
  open(hypertext("libro.aeh", 4));
  for (int page : {1, 2, 3}) {
    editor->SetMainPageNumber(page);
    settle();
  }
  aeh::ObjectAt(doc, PageKind, 2)->Clear();
  aeh::ObjectAt(doc, PageKind, 0)->Clear();
  services.History->Back();
  settle();
  EXPECT_EQ(editor->MainPageNumber(), 1);
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(services.History->NextEntry(-1), -1);
  services.History->Back();
  settle();
  EXPECT_EQ(editor->MainPageNumber(), 1);
  EXPECT_EQ(combo.currentIndex(), 1);
  services.History->Forward();
  settle();
  EXPECT_EQ(editor->MainPageNumber(), 3);
  EXPECT_EQ(combo.currentIndex(), 3);
  EXPECT_EQ(services.History->NextEntry(+1), -1);
  EXPECT_EQ(combo.count(), 4);
}

// In a publication without keywords the toolbar's "Cerca" opens the search
// window on its word tab; a keywords link, as the menu's item, on its
// keyword tab.
TEST_F(ReaderServicesTest, AKeywordsLinkOpensTheKeywordTabEvenWithoutKeywords) {
  open(hypertext("libro.aeh", 2));
  ASSERT_NE(editor->MainPageBox(), nullptr);
  services.Search->KeywordSearch(false);
  TFcerca* search = services.Search->Made();
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->PageControl1->currentWidget(), search->TSparola);
  search->close();
  expectKeywordsLinkShowsKeywordTab(search);
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join("|").toStdString();
}

// What a link asks of the other services reaches them: the keyword search
// opens the search window (on its keyword tab when the publication has
// keywords), the print dialog comes after the printer's set-up.
TEST_F(ReaderServicesTest, ALinkReachesTheSearchAndPrintServices) {
  open(hypertext("libro.aeh", 2, [](TAEHset& d) { addObject(d, TOggettiHel::keyword, "mare"); }));
  ASSERT_NE(editor->MainPageBox(), nullptr);
  // Without a search window a repeat opens it on the word tab.
  services.Search->RepeatInPage();
  TFcerca* search = services.Search->Made();
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->PageControl1->currentWidget(), search->TSparola);
  search->close();
  expectKeywordsLinkShowsKeywordTab(search);

  const ScopedOverride<bool> printerFound{NoPrinter, false};
  modal::whenShown([](QDialog* dialog) { dialog->accept(); });
  click(special(9, "_ShowPrint"));
  EXPECT_EQ(dialogModes, std::vector<int>{0});
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join("|").toStdString();
}
