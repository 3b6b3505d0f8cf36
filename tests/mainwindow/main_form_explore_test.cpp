// The main window's hypertext searches and link exploration: the two commands
// open the one searches window on their tab (in front by "CercaTop"), a load
// marks its results outdated, the save reminder waits while it scans, the
// album closes it, and a window that closed is freed on ACM_DESTROY.

#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/hypertext_search_window.h"
#include "foundation/option_store.h"
#include "main_form_fixture.h"
#include "editor/private_messages.h"
#include "mainwindow/widgets/main_commands.h"

#include <QMenu>
#include <QPointer>

using namespace main_form_testing;

namespace {

class MainFormExploreTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    form = start();
  }
  std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(MainFormExploreTest, TheCommandsOpenOneWindowOnTheirTab) {
  ASSERT_NE(form->Ricercheipertestualiecancellazioni1, nullptr);
  EXPECT_EQ(form->Ricercheipertestualiecancellazioni1->text(), QStringLiteral("&Ricerche ipertestuali..."));
  EXPECT_EQ(form->Diagrammadeicollegamenti1->text(), QStringLiteral("&Esplorazione dei collegamenti..."));
  // In the search menu, after a separator.
  const QList<QAction*> items = form->Cerca1->actions();
  const qsizetype at = items.indexOf(form->Ricercheipertestualiecancellazioni1);
  ASSERT_GT(at, 0);
  EXPECT_TRUE(items[at - 1]->isSeparator());
  EXPECT_EQ(items.value(at + 1), form->Diagrammadeicollegamenti1);

  WriteOption(QStringLiteral("CercaTop"), QStringLiteral("1"));
  ASSERT_TRUE(form->dispatch(MainCommand::HypertextSearches));
  QPointer<TFricerca> window = form->Tools->SearchesWindow();
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->CurrentTab(), TFricerca::TabSearch);
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(window->SearchOutdated());

  ASSERT_TRUE(form->dispatch(MainCommand::LinkExploration));
  EXPECT_EQ(form->Tools->SearchesWindow(), window.data());
  EXPECT_EQ(window->CurrentTab(), TFricerca::TabExplore);

  // Closing asks the main window to free it, which happens once the close
  // is over.
  window->close();
  EXPECT_FALSE(window.isNull());
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(form->Tools->SearchesWindow(), nullptr);

  // The exploration command makes a normal window.
  ASSERT_TRUE(form->dispatch(MainCommand::LinkExploration));
  ASSERT_NE(form->Tools->SearchesWindow(), nullptr);
  EXPECT_FALSE(form->Tools->SearchesWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(form->Tools->SearchesWindow()->CurrentTab(), TFricerca::TabExplore);
}

TEST_F(MainFormExploreTest, ALoadMarksTheResultsOutdatedAndTheAlbumClosesTheWindow) {
  ASSERT_TRUE(form->dispatch(MainCommand::HypertextSearches));
  QPointer<TFricerca> window = form->Tools->SearchesWindow();
  ASSERT_FALSE(window->SearchOutdated());
  form->Session->LoadDocument(fixture("links"), false);
  EXPECT_TRUE(window->SearchOutdated());
  EXPECT_TRUE(window->ExplorationOutdated());

  form->Tools->AlbumHook = [](TFalbum& album) {
    album.FormShow();
    return 2;
  };
  ASSERT_TRUE(form->dispatch(MainCommand::Album));
  EXPECT_FALSE(window->isVisible());
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(MainFormExploreTest, AcmDestroyFreesOnlyTheWindowThatAskedAndWarnsOfOtherParameters) {
  ASSERT_TRUE(form->dispatch(MainCommand::HypertextSearches));
  QPointer<TFricerca> window = form->Tools->SearchesWindow();
  testing_support::MessageScript script;
  // Another object, or none: nothing is freed.
  QObject stranger;
  postPrivateMessage(form.get(), ACM_DESTROY, controlParam(&stranger), 0);
  postPrivateMessage(form.get(), ACM_DESTROY, 0, 0);
  postPrivateMessage(form.get(), ACM_DESTROY, 0, 2);
  settle();
  EXPECT_FALSE(window.isNull());
  EXPECT_TRUE(script.boxes().empty());
  postPrivateMessage(form.get(), ACM_DESTROY, 0, 5);
  settle();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Incorrected par in ACM_DESTROY"));
}
