// The search commands and the tool windows without the main window: a real
// frame set and document, the window played by a bare main window and a fake
// that records what it was asked, the selection feedback by a fake that
// counts its refreshes.

#include "mainwindow/widgets/search_commands.h"
#include "mainwindow/widgets/tool_windows.h"

#include "dialogs/links/widgets/album_cleanup.h"
#include "dialogs/links/widgets/search_window.h"
#include "dialogs/links/widgets/shopping_cart.h"
#include "document/document_access.h"
#include "document/object_kinds.h"
#include "editing_fixtures.h"
#include "mainwindow/widgets/index_dialog.h"
#include "mainwindow/widgets/keywords_window.h"
#include "mainwindow/widgets/slides_dialog.h"
#include "mainwindow/widgets/editing_commands.h"
#include "mainwindow/widgets/main_services.h"
#include "recording_runner.h"
#include "service_fakes.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <stdexcept>

namespace {

using namespace editfx;

class ToolServicesTest : public EditingTest {
 protected:
  void SetUp() override {
    show("<Z S0 >uno due tre");
    frameSet->SetActiveControl(box);
    copy->setShortcut(QKeySequence::Copy);
    paste->setShortcut(QKeySequence::Paste);
    cut->setShortcut(QKeySequence::Cut);
    // Errors stay in the command, as the window's guard keeps them.
    runner.keepFailures = true;
    services.Window = &runner;
    services.Editing = std::make_unique<EditingCommands>(services, *frameSet, doc, EditingWindow());
  }

  SearchWindow searchWindow() { return SearchWindow{&main, &editMenu, {copy, paste, cut}, &bar, nullptr}; }

  ToolsWindow toolsWindow() { return ToolsWindow{&main, nullptr, nullptr}; }

  QMainWindow main;
  QMenu editMenu;
  QToolBar bar;
  QAction* copy = editMenu.addAction(QStringLiteral("Copia"));
  QAction* paste = editMenu.addAction(QStringLiteral("Incolla"));
  QAction* cut = editMenu.addAction(QStringLiteral("Taglia"));
  fakes::RecordingRunner runner;
  quint8& idle = runner.idle;
  MainServices services;
  int& shownText =
      fakes::install(services.Feedback, std::make_unique<fakes::CountingFeedback>(services, doc, *frameSet)).textShown;
};

} // namespace

// While the search window is active its boxes take the clipboard keys; a
// second activation before the deactivation must not lose them.
TEST_F(ToolServicesTest, TheClipboardKeysComeBackAfterTheSearchWindowWasActive) {
  SearchCommands search(services, doc, *frameSet, searchWindow());
  TFcerca* window = search.Window();
  ASSERT_EQ(search.Window(), window);
  window->FormActivate();
  window->FormActivate();
  EXPECT_TRUE(copy->shortcuts().isEmpty());
  EXPECT_TRUE(cut->shortcuts().isEmpty());
  EXPECT_FALSE(editMenu.isEnabled());
  window->FormDeactivate();
  EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));
  EXPECT_EQ(paste->shortcut(), QKeySequence(QKeySequence::Paste));
  EXPECT_EQ(cut->shortcut(), QKeySequence(QKeySequence::Cut));
  EXPECT_TRUE(editMenu.isEnabled());
}

// Enter in the help-viewer box runs the search as a command of the help
// viewer; the key is consumed only when something was found.
TEST_F(ToolServicesTest, TheHelpSearchBoxConsumesEnterOnlyWhenItFound) {
  SearchCommands search(services, doc, *frameSet, searchWindow());
  EXPECT_FALSE(search.HelpSearchKeyPress(Qt::Key_Return));
  search.MakeHelpSearchEdit();
  QLineEdit* edit = search.HelpSearchEdit();
  ASSERT_NE(edit, nullptr);
  search.MakeHelpSearchEdit();
  EXPECT_EQ(search.HelpSearchEdit(), edit);
  EXPECT_EQ(edit->parent(), &bar);

  struct Case {
    const char* text;
    int key;
    bool busy;
    bool consumed;
    bool ran;
  };
  const Case cases[] = {
      {"", Qt::Key_Return, false, false, false},   {"due", Qt::Key_A, false, false, false},
      {"due", Qt::Key_Return, true, false, true},  {"assente", Qt::Key_Enter, false, false, true},
      {"due", Qt::Key_Enter, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.busy ? " busy" : ""));
    runner.rules.clear();
    runner.busy = c.busy;
    edit->setText(QString::fromLatin1(c.text));
    if (search.Made()) search.Made()->ResetPageSearch();
    EXPECT_EQ(search.HelpSearchKeyPress(c.key), c.consumed);
    ASSERT_EQ(runner.rules.size(), c.ran ? 1u : 0u);
    if (c.ran) {
      EXPECT_EQ(runner.rules[0].Guard, CommandGuard::Ready);
      EXPECT_TRUE(runner.rules[0].InHelp);
    }
  }
  EXPECT_EQ(idle, 1);
}

// The slide dialog writes the pages: the page shown is closed meanwhile and
// shown again whatever the dialog does; the text has the focus back also
// when the command did not run.
TEST_F(ToolServicesTest, TheSlidesShowThePageAgainWhateverTheDialogDoes) {
  const int shown = frameSet->MainPageNumber();
  ASSERT_GE(shown, 0);
  struct Case {
    const char* name;
    bool busy;
    bool fails;
  };
  for (const Case& c : {Case{"ends", false, false}, Case{"fails", false, true}, Case{"busy", true, false}}) {
    SCOPED_TRACE(c.name);
    ToolWindows tools(services, doc, *frameSet, toolsWindow());
    runner.busy = c.busy;
    runner.refocused = 0;
    runner.failures = 0;
    int runs = 0;
    tools.SlidesDialogHook = [&](TFslides& dialog) {
      ++runs;
      EXPECT_EQ(frameSet->MainPageNumber(), -1);
      EXPECT_EQ(dialog.StartPage, aeh::ObjectAt(doc, PageKind, shown));
      if (c.fails) throw std::runtime_error("the dialog failed");
      return 0;
    };
    tools.Slides();
    EXPECT_EQ(runs, c.busy ? 0 : 1);
    EXPECT_EQ(runner.failures, c.fails ? 1 : 0);
    EXPECT_EQ(frameSet->MainPageNumber(), shown);
    EXPECT_EQ(runner.refocused, 1);
  }
}

// The index waits while a command runs (nothing, not even the refocus), and
// writes its lines at the caret after OK only.
TEST_F(ToolServicesTest, TheIndexRunsWhenReadyAndWritesAfterOkOnly) {
  aeh::ObjectAt(doc, PageKind, frameSet->MainPageNumber())->SetName("Indice di prova");
  ToolWindows tools(services, doc, *frameSet, toolsWindow());
  int asked = 0;
  bool ok = false;
  tools.IndexDialogHook = [&](TFindice& dialog) {
    ++asked;
    if (!ok) {
      dialog.BAnnullaClick();
      return dialog.result();
    }
    dialog.PageControl1->setCurrentWidget(dialog.TSlineare);
    dialog.CBsel->setChecked(false);
    dialog.RGcoll->SetItemIndex(0);
    dialog.BokClick();
    return dialog.result();
  };
  runner.busy = true;
  tools.Index();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(runner.refocused, 0);

  runner.busy = false;
  const std::string before = stored();
  tools.Index();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(shownText, 0);
  EXPECT_EQ(runner.refocused, 1);
  ASSERT_EQ(runner.rules.back().Guard, CommandGuard::Idle);

  ok = true;
  tools.Index();
  EXPECT_NE(stored().find("Indice di prova"), std::string::npos) << stored();
  EXPECT_EQ(shownText, 1);
  EXPECT_TRUE(frameSet->Modified);
}

// The clean-up window keeps the window busy while it runs, and the flag comes
// back also when the window fails.
TEST_F(ToolServicesTest, TheCleanUpGivesTheIdleFlagBackAfterAFailure) {
  ToolWindows tools(services, doc, *frameSet, toolsWindow());
  TAEHoggetto* page = aeh::ObjectAt(doc, PageKind, frameSet->MainPageNumber());
  std::vector<TAEHoggetto*> list{page};
  tools.CleanupHook = [&](TFCancella& cleanup) -> int {
    EXPECT_EQ(idle, 0);
    EXPECT_TRUE(cleanup.OnlyUnused);
    EXPECT_EQ(cleanup.Objects, std::vector<ObjectRef>{page->GetRef()});
    throw std::runtime_error("the clean-up failed");
  };
  EXPECT_THROW(tools.DeleteAlbumObjects(list, true), std::runtime_error);
  EXPECT_EQ(idle, 1);
}

// The cart borrows the main window while it lives; once released, nothing of
// the window stays in the cart's host.
TEST_F(ToolServicesTest, TheCartLetsGoOfTheWindowWhenReleased) {
  ToolWindows tools(services, doc, *frameSet, toolsWindow());
  tools.OpenCart(nullptr);
  QPointer<TFCart> cart = CartWindow();
  ASSERT_FALSE(cart.isNull());
  ASSERT_TRUE(CartServices().MainWindowMaximized);
  EXPECT_FALSE(CartServices().MainWindowMaximized());
  EXPECT_TRUE(CartServices().RequestDestroy);
  tools.ReleaseCart();
  EXPECT_TRUE(cart.isNull());
  EXPECT_EQ(CartWindow(), nullptr);
  EXPECT_FALSE(CartServices().MainWindowMaximized);
  EXPECT_FALSE(CartServices().RequestDestroy);
  EXPECT_EQ(CartServices().PageSetup, nullptr);
}

// The windows the services made call back into them: they go with them.
TEST_F(ToolServicesTest, TheWindowsGoWithTheirService) {
  QPointer<QWidget> keywords;
  QPointer<QWidget> finder;
  QPointer<QWidget> helpBox;
  {
    ToolWindows tools(services, doc, *frameSet, toolsWindow());
    tools.PageKeywords();
    keywords = tools.KeywordsWindow();
    ASSERT_FALSE(keywords.isNull());
    EXPECT_EQ(keywords->parent(), &main);
    SearchCommands search(services, doc, *frameSet, searchWindow());
    finder = search.Window();
    search.MakeHelpSearchEdit();
    helpBox = search.HelpSearchEdit();
    ASSERT_FALSE(finder.isNull());
  }
  EXPECT_TRUE(keywords.isNull());
  EXPECT_TRUE(finder.isNull());
  EXPECT_TRUE(helpBox.isNull());
}
