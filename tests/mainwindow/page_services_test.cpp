// The page history and the page commands without the main window: a real
// frame set on a document of a few pages, the window's widgets real ones,
// the window and the services they call played by fakes that record what
// they were asked.

#include "mainwindow/widgets/history_commands.h"
#include "mainwindow/widgets/link_editing.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/page_commands.h"
#include "mainwindow/widgets/page_remarks.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "editing_fixtures.h"
#include "foundation/widgets/spin_edit.h"
#include "recording_runner.h"
#include "service_fakes.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

using namespace editfx;

class PageServicesTest : public EditingTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i) addPage(doc, "<Z S0 >pagina")->SetName("P" + std::to_string(i));
    frameSet->SetReadOnly(false);
  }

  static QStringList captionsAfter(QMenu& menu, QAction* separator) {
    QStringList captions;
    const QList<QAction*> items = menu.actions();
    for (qsizetype i = items.indexOf(separator) + 1; i < items.size(); ++i) captions << items[i]->text();
    return captions;
  }
  QString address(int page) const { return VisitedPages::AddressOf(aeh::AEHFileName(doc), page); }
  void showPage(int page) { frameSet->SetMainPageNumber(page); }
  void deletePage(int page) { aeh::ObjectAt(doc, PageKind, page)->SetSubtype(3); }
};

// What the history asks of the other services, recorded: the addresses
// replayed (then shown as the link service shows them), the remarks loaded,
// the page numbers shown, the quick special links made.
struct ReplayingFollowing : LinkFollowing {
  ReplayingFollowing(MainServices& services, TInsiemeCornici& editor, TAEHset& document,
                     std::function<void(const QString&)> open)
      : LinkFollowing(services, editor, document, {}), open_(std::move(open)) {}
  void OpenHypertextAddress(const QString& address) override { open_(address); }
  std::function<void(const QString&)> open_;
};
struct CountingRemarks : PageRemarks {
  CountingRemarks(QPlainTextEdit* memo, int& loads) : PageRemarks({nullptr, nullptr, memo}), loads_(loads) {}
  void Load() override { ++loads_; }
  int& loads_;
};
struct NumberingPages : PageCommands {
  NumberingPages(MainServices& services, TInsiemeCornici& editor, TAEHset& document, QList<int>& numbers)
      : PageCommands(services, editor, document, {}), numbers_(numbers) {}
  void ShowPageNumber(int page) override { numbers_ << page; }
  QList<int>& numbers_;
};
struct QuickLinks : LinkEditing {
  QuickLinks(MainServices& services, TInsiemeCornici& editor, TAEHset& document, QList<int>& pages)
      : LinkEditing(services, editor, document, {}), pages_(pages) {}
  void LinkToSpecialPage(int page) override { pages_ << page; }
  QList<int>& pages_;
};

class HistoryCommandsTest : public PageServicesTest {
 protected:
  void SetUp() override {
    PageServicesTest::SetUp();
    showSeparator = showMenu.addSeparator();
    linkSeparator = linkMenu.addSeparator();
    services.Window = &runner;
    // As the window does: an "oxel:" address shows its page in the editor.
    services.Following = std::make_unique<ReplayingFollowing>(services, *frameSet, doc, [this](const QString& to) {
      opened << to;
      if (onOpen) onOpen();
      showPage(to.section(QLatin1Char('|'), -1).toInt());
    });
    services.Remarks = std::make_unique<CountingRemarks>(&memo, remarks);
    services.Pages = std::make_unique<NumberingPages>(services, *frameSet, doc, numbers);
    services.Links = std::make_unique<QuickLinks>(services, *frameSet, doc, quickLinks);
    HistoryWindow window;
    window.Combo = &combo;
    window.Back = &back;
    window.Forward = &forward;
    window.BackItem = &backItem;
    window.ForwardItem = &forwardItem;
    window.RecentMenus = {{&showMenu, showSeparator, true}, {&linkMenu, linkSeparator, false}};
    window.PageChanging = &pageChanging;
    window.FollowingLink = &followingLink;
    history = std::make_unique<HistoryCommands>(services, *frameSet, doc, std::move(window));
    frameSet->OnPageChanged = [this](QObject*) { history->PageShown(); };
  }
  void TearDown() override { frameSet->OnPageChanged = nullptr; }

  QComboBox combo;
  QAction back, forward, backItem, forwardItem;
  QMenu showMenu, linkMenu;
  QAction* showSeparator = nullptr;
  QAction* linkSeparator = nullptr;
  bool pageChanging = false;
  bool followingLink = false;
  std::function<void()> onOpen;
  QStringList opened;
  QList<int> numbers;
  QList<int> quickLinks;
  int remarks = 0;
  QPlainTextEdit memo;
  fakes::RecordingRunner runner;
  MainServices services;
  std::unique_ptr<HistoryCommands> history;
};

// Each step replays its entry through the address, and the page change it
// causes adds no entry; a new page goes after the selected entry.
TEST_F(HistoryCommandsTest, StepsReplayTheirEntryWithoutRecordingIt) {
  for (int page : {0, 1, 2}) showPage(page);
  EXPECT_EQ(history->Visited().Entries(), (QStringList{address(0), address(1), address(2)}));
  EXPECT_EQ(numbers, (QList<int>{0, 1, 2}));
  EXPECT_EQ(remarks, 3);
  EXPECT_TRUE(back.isEnabled());
  EXPECT_FALSE(forward.isEnabled());

  opened.clear();
  history->Back();
  history->Back();
  EXPECT_EQ(opened, (QStringList{address(1), address(0)}));
  EXPECT_EQ(frameSet->MainPageNumber(), 0);
  EXPECT_EQ(history->Visited().Entries().size(), 3);
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_EQ(combo.count(), 3);
  EXPECT_FALSE(back.isEnabled());
  EXPECT_FALSE(backItem.isEnabled());
  EXPECT_TRUE(forward.isEnabled());
  EXPECT_TRUE(forwardItem.isEnabled());
  // Back on the first entry goes nowhere.
  history->Back();
  EXPECT_EQ(opened.size(), 2);

  showPage(3);
  EXPECT_EQ(history->Visited().Entries(), (QStringList{address(0), address(3), address(1), address(2)}));
  EXPECT_EQ(combo.currentText(), address(3));
  // The page change's flag is down again once each change is over.
  EXPECT_FALSE(pageChanging);
}

TEST_F(HistoryCommandsTest, NoStepWhileALinkIsFollowedAPageChangesOrAnotherStepRuns) {
  for (int page : {0, 1, 2}) showPage(page);
  opened.clear();

  followingLink = true;
  history->Back();
  combo.setCurrentIndex(0);
  history->ComboChosen();
  EXPECT_TRUE(opened.isEmpty());
  followingLink = false;

  pageChanging = true;
  history->ComboChosen();
  EXPECT_TRUE(opened.isEmpty());
  pageChanging = false;

  // A step asked for while an entry is replayed (a page that links on as it
  // opens) is dropped.
  onOpen = [this] { history->Back(); };
  history->ComboChosen();
  EXPECT_EQ(opened, QStringList{address(0)});
  EXPECT_EQ(frameSet->MainPageNumber(), 0);
  onOpen = nullptr;
  history->Forward();
  EXPECT_EQ(frameSet->MainPageNumber(), 1);

  // A temporary copy shown by the editor is not visited, but its number shows.
  frameSet->IsShowingTmpFrameSet = true;
  showPage(4);
  frameSet->IsShowingTmpFrameSet = false;
  EXPECT_EQ(history->Visited().Entries().size(), 3);
  EXPECT_EQ(numbers.last(), 4);
}

// The recent pages: the show-page items show their page, the others make a
// quick link; a deleted page is never listed, and only the show-page menus
// hide their separator while they list nothing.
TEST_F(HistoryCommandsTest, RecentItemsShowTheirPageOrMakeAQuickLink) {
  deletePage(3);
  history->ClearRecentPages();
  EXPECT_FALSE(showSeparator->isVisible());
  history->FillRecentPages();
  const QStringList listed{"P4 (@4)", "P2 (@2)", "P1 (@1)", "P0 (@0)"};
  EXPECT_EQ(captionsAfter(showMenu, showSeparator), listed);
  EXPECT_EQ(captionsAfter(linkMenu, linkSeparator), listed);
  EXPECT_TRUE(showSeparator->isVisible());

  showMenu.actions().value(showMenu.actions().indexOf(showSeparator) + 2)->trigger();
  EXPECT_EQ(frameSet->MainPageNumber(), 2);
  EXPECT_EQ(numbers.first(), 2);
  linkMenu.actions().last()->trigger();
  EXPECT_EQ(quickLinks, QList<int>{0});
  EXPECT_EQ(frameSet->MainPageNumber(), 2);

  // Not while the editor's own page change runs.
  frameSet->InPageChanged = true;
  history->ShowRecentPage(4);
  frameSet->InPageChanged = false;
  EXPECT_EQ(frameSet->MainPageNumber(), 2);

  history->ClearRecentPages();
  EXPECT_EQ(showMenu.actions(), QList<QAction*>{showSeparator});
  EXPECT_EQ(linkMenu.actions(), QList<QAction*>{linkSeparator});
  EXPECT_FALSE(showSeparator->isVisible());
  EXPECT_TRUE(linkSeparator->isVisible());
}

class PageCommandsTest : public PageServicesTest {
 protected:
  void SetUp() override {
    PageServicesTest::SetUp();
    services.Window = &runner;
    runner.log = &calls;
    services.Session = std::make_unique<fakes::RecordingSession>(services, doc, *frameSet, calls);
    services.Following = std::make_unique<LinkFollowing>(services, *frameSet, doc, LinkFollowingWindow{});
    services.Following->LinkTargetHook = [this](const LinkTargetRequest& request) {
      calls << QStringLiteral("choose %1").arg(static_cast<int>(request.Mode));
      requests.push_back(request);
      LinkTargetChoice choice;
      choice.Ok = answer != nullptr;
      choice.Chosen = answer;
      return choice;
    };
    pages = std::make_unique<PageCommands>(services, *frameSet, doc, PageCommandsWindow{&box});
  }

  void typeNumber(int number) {
    box.SetValue(number);
    pages->GoToPageNumber();
  }

  TQoSpinEdit box;
  TAEHoggetto* answer = nullptr;
  QStringList calls;
  std::vector<LinkTargetRequest> requests;
  fakes::RecordingRunner runner;
  bool& helpMode = runner.helpMode;
  MainServices services;
  std::unique_ptr<PageCommands> pages;
};

// The box runs under its own rules (guarded, also in the help viewer): a
// refusal leaves everything as it was.
TEST_F(PageCommandsTest, TheBoxGoesToItsNumberUnderItsOwnRules) {
  showPage(1);
  const QColor windowText = box.palette().color(QPalette::Text);

  runner.busy = true;
  typeNumber(4);
  ASSERT_EQ(runner.runs(), 1u);
  EXPECT_EQ(runner.rules[0].Guard, CommandGuard::Ready);
  EXPECT_TRUE(runner.rules[0].InHelp);
  EXPECT_EQ(frameSet->MainPageNumber(), 1);

  runner.busy = false;
  typeNumber(9);
  EXPECT_EQ(frameSet->MainPageNumber(), 5);
  EXPECT_EQ(box.Value(), 5);
  EXPECT_TRUE(pages->PastEnd());
  EXPECT_EQ(box.palette().color(QPalette::Text), QColor(255, 0, 0));
  typeNumber(0);
  EXPECT_FALSE(pages->PastEnd());
  EXPECT_EQ(box.palette().color(QPalette::Text), windowText);

  // From 2 on to a deleted 3: the move's step skips it.
  deletePage(3);
  showPage(2);
  typeNumber(3);
  EXPECT_EQ(frameSet->MainPageNumber(), 4);
  EXPECT_EQ(box.Value(), 4);

  // Nothing while the editor builds a page.
  frameSet->Building = true;
  typeNumber(2);
  frameSet->Building = false;
  EXPECT_EQ(frameSet->MainPageNumber(), 4);
}

// The spin buttons and the steps browse in edit mode only; outside it the
// buttons put the page shown back into the box.
TEST_F(PageCommandsTest, ButtonsAndStepsBrowseOnlyInEditMode) {
  showPage(1);
  box.SetValue(2);
  pages->PageNumberButtons();
  EXPECT_EQ(frameSet->MainPageNumber(), 2);
  EXPECT_TRUE(box.isEnabled());
  pages->Step(-1);
  EXPECT_EQ(frameSet->MainPageNumber(), 1);

  for (bool readOnly : {false, true}) {
    helpMode = !readOnly;
    frameSet->SetReadOnly(readOnly);
    showPage(1);
    box.SetValue(3);
    pages->PageNumberButtons();
    EXPECT_EQ(frameSet->MainPageNumber(), 1) << readOnly;
    EXPECT_EQ(box.Value(), 1) << readOnly;
  }
  pages->Step(1);
  EXPECT_EQ(frameSet->MainPageNumber(), 1);
}

// A page of another hypertext chosen is not shown here; a new page is made
// after the page shown is committed.
TEST_F(PageCommandsTest, TheChooserShowsOnlyAPageOfThisHypertext) {
  showPage(1);
  answer = aeh::ObjectAt(doc, PageKind, 3);
  pages->ChoosePage();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].InitialObject, aeh::ObjectAt(doc, PageKind, 1));
  EXPECT_EQ(frameSet->MainPageNumber(), 3);

  const aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  aeh::New(other);
  answer = addPage(other, "<Z S0 >altra");
  calls.clear();
  pages->ChoosePage();
  EXPECT_EQ(frameSet->MainPageNumber(), 3);
  EXPECT_EQ(calls, (QStringList{"choose 6", "refocus"}));

  calls.clear();
  answer = nullptr;
  pages->NewPage();
  pages->PastePage(ChooserMode::PasteTemplate);
  EXPECT_EQ(calls, (QStringList{"commit", "choose 9", "marks", "refocus", "choose 11", "marks", "refocus"}));
}

} // namespace
