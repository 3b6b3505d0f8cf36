// The searches window: the usage scan on the GUI thread (its kinds, its stop,
// the list emptied by another object), and the link exploration in threads
// (both lists, following a result, a stale exploration's batches dropped, a
// close while the threads run).

#include "../document/caption_edit.h"
#include "dialogs/links/widgets/hypertext_search_window.h"
#include "document/record_layout.h"
#include "document/widgets/object_list_view.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace framefx;
using pagefixtures::marker;

class HypertextSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    cover = titled(pages.page("copertina"), "Copertina");
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  static TAEHoggetto* titled(TAEHoggetto* object, const std::string& name) {
    object->SetName(name);
    return object;
  }
  TAEHoggetto* object(TOggettiHel kind, const std::string& name) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(kind);
    made->SetDocument(&pages.doc);
    made->Clear();
    made->InitDefaults();
    made->SetName(name);
    return TAEHoggetto::RegisterInSet(std::move(made));
  }
  TAEHoggetto* page(const std::string& title, const std::string& text = "testo") {
    return titled(pages.page(text), title);
  }
  TAEHoggetto* linking(const std::string& title, const TAEHoggetto* target) {
    return page(title, "vai " + marker(target->GetRef()) + "qui<%> fine");
  }

  std::unique_ptr<TFricerca> window() {
    HypertextSearchHost host;
    host.Document = &pages.doc;
    host.ShownPage = [this] { return shown; };
    host.ShowPage = [this](int page) { shown = page; };
    host.RefreshPage = [this] {
      if (storeShownPage) storeShownPage();
    };
    host.OpenHypertextAddress = [this](const QString& address) { opened << address; };
    host.OpenAddress = [this](const QString& address) { desktop << address; };
    host.OpenFileLink = [this](TAEHoggetto* link) { fileLinks.push_back(link); };
    host.DeleteAlbumObjects = [this](std::vector<TAEHoggetto*>& objects) {
      deleted = objects;
      if (whenDeleting) whenDeleting();
    };
    host.RequestDestroy = [this](TFricerca* window) { destroyRequests.push_back(window); };
    return std::make_unique<TFricerca>(std::move(host));
  }

  static QStringList captions(const TAEHListView* list) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(TAEHListView::ColTitle);
    texts.sort();
    return texts;
  }
  static void selectOnly(TAEHListView* list, const TAEHoggetto* object) {
    list->clearSelection();
    list->SelectRef(object->GetRef());
  }
  // Until the window's threads are done and their batches delivered.
  static void waitForExploration(TFricerca& window) {
    QElapsedTimer clock;
    clock.start();
    while (window.RunningThreads() > 0 && clock.elapsed() < 10000) QThread::msleep(1);
    QCoreApplication::processEvents();
  }
  void chooseKind(TFricerca& window, int item) {
    window.CBtipoRic->setCurrentIndex(item);
    window.CBtipoRicClick();
  }

  PagesDocument pages;
  TAEHoggetto* cover = nullptr;
  int shown = -1;
  // What the main editor stores of the page it shows when asked.
  std::function<void()> storeShownPage;
  // What the clean-up would see as it opens.
  std::function<void()> whenDeleting;
  QStringList opened, desktop;
  std::vector<TAEHoggetto*> fileLinks, deleted;
  std::vector<TFricerca*> destroyRequests;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

} // namespace

TEST_F(HypertextSearchTest, TheUsageScanListsThePagesThatUseAnObjectOfEachKind) {
  TAEHoggetto* target = page("Destinazione");
  object(TOggettiHel::immagine, "vuota.gif");  // picture index 0 stays unused
  TAEHoggetto* picture = object(TOggettiHel::immagine, "logo.gif");
  TAEHoggetto* file = object(TOggettiHel::genLink, "listino.pdf");
  object(TOggettiHel::keyword, "altro");  // keyword index 0 stays unused
  TAEHoggetto* keyword = object(TOggettiHel::keyword, "prezzi");
  TAEHoggetto* web = object(TOggettiHel::internetLink, "http://example.org");
  linking("Link A", target);
  linking("Link B", target);
  page("Sfondo")->Record().setI32(rec::page::BackgroundPicture, picture->Index());
  linking("Scarica", file);
  page("Listino")->Record().setI32(rec::page::Keywords, keyword->Index());
  linking("Sito", web);
  page("Niente");

  struct Case {
    int item;
    const TAEHoggetto* used;
    QStringList users;
  };
  const Case cases[] = {
      {0, target, {"Link A", "Link B"}},
      {1, picture, {"Sfondo"}},
      {2, file, {"Scarica"}},
      {3, keyword, {"Listino"}},
      {4, web, {"Sito"}},
  };
  auto w = window();
  for (const Case& c : cases) {
    chooseKind(*w, c.item);
    EXPECT_EQ(w->BVaiAPag->isVisibleTo(w.get()), c.item == 0);
    selectOnly(w->AEHListViewOgg, c.used);
    w->IniziaRicercaClick();
    EXPECT_EQ(captions(w->AEHListViewTrov), c.users) << c.item;
    EXPECT_FALSE(w->Searching());
    EXPECT_FALSE(w->ProgressBar1->isVisibleTo(w.get()));
    EXPECT_FALSE(w->BInterrompi->isVisibleTo(w.get()));
  }

  // A found page goes to the main editor, and the exploration is due again.
  chooseKind(*w, 0);
  selectOnly(w->AEHListViewOgg, target);
  w->IniziaRicercaClick();
  w->StartExploration();
  waitForExploration(*w);
  ASSERT_FALSE(w->ExplorationOutdated());
  w->AEHListViewTrov->SelectRef(w->AEHListViewTrov->topLevelItem(0)->data(0, TAEHListView::RefRole).toInt());
  w->AEHListViewTrovDblClick();
  EXPECT_EQ(shown, w->AEHListViewTrov->SelectedObject()->Index());
  EXPECT_TRUE(w->ExplorationOutdated());
}

TEST_F(HypertextSearchTest, InterrompiKeepsWhatWasFoundAndAnotherObjectEmptiesTheList) {
  TAEHoggetto* target = page("Destinazione");
  TAEHoggetto* other = page("Altra");
  for (int i = 0; i < 6; ++i) linking("Uso " + std::to_string(i), target);
  auto w = window();
  w->CBtipoRicClick();

  // Before any scan a click changes nothing.
  w->AEHListViewTrov->AddObject(other);
  w->AEHListViewOggClick();
  EXPECT_EQ(w->AEHListViewTrov->topLevelItemCount(), 1);

  // "Interrompi" once two pages are listed: the scan processes messages after
  // each page, so the click is served in the middle of it.
  bool sawSearching = false, sawProgress = false;
  std::function<void()> poll = [&] {
    sawSearching = sawSearching || w->Searching();
    sawProgress = sawProgress || w->ProgressBar1->isVisibleTo(w.get());
    if (w->AEHListViewTrov->topLevelItemCount() >= 2)
      w->BInterrompiClick();
    else
      QMetaObject::invokeMethod(w.get(), poll, Qt::QueuedConnection);
  };
  QMetaObject::invokeMethod(w.get(), poll, Qt::QueuedConnection);
  selectOnly(w->AEHListViewOgg, target);
  w->IniziaRicercaClick();
  EXPECT_TRUE(sawSearching);
  EXPECT_TRUE(sawProgress);
  EXPECT_EQ(captions(w->AEHListViewTrov), (QStringList{"Uso 0", "Uso 1"}));
  EXPECT_FALSE(w->Searching());

  // Another object after the scan: its users are not known until "Cerca".
  selectOnly(w->AEHListViewOgg, other);
  w->AEHListViewOggClick();
  EXPECT_EQ(w->AEHListViewTrov->topLevelItemCount(), 0);
  w->IniziaRicercaClick();
  EXPECT_EQ(w->AEHListViewTrov->topLevelItemCount(), 0);
}

TEST_F(HypertextSearchTest, DeletingHandsTheSelectedObjectsToTheAlbumCleanUp) {
  TAEHoggetto* a = object(TOggettiHel::internetLink, "http://a.it");
  TAEHoggetto* b = object(TOggettiHel::internetLink, "http://b.it");
  object(TOggettiHel::internetLink, "http://c.it");
  auto w = window();
  chooseKind(*w, 4);
  w->AEHListViewOgg->clearSelection();
  w->BcancClick();
  EXPECT_TRUE(deleted.empty());
  w->AEHListViewOgg->SelectRef(a->GetRef());
  for (int i = 0; i < w->AEHListViewOgg->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = w->AEHListViewOgg->topLevelItem(i);
    if (item->data(0, TAEHListView::RefRole).toInt() == b->GetRef()) item->setSelected(true);
  }
  w->BcancClick();
  std::sort(deleted.begin(), deleted.end());
  std::vector<TAEHoggetto*> expected{a, b};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(deleted, expected);
}

TEST_F(HypertextSearchTest, DeletingTheFirstPageAloneSaysItIsKept) {
  page("Seconda");
  auto w = window();
  chooseKind(*w, 0);
  selectOnly(w->AEHListViewOgg, cover);
  testing_support::MessageScript script;
  w->BcancClick();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(
      script.boxes()[0].text.startsWith(QStringLiteral("La prima pagina dell'ipertesto non può essere cancellata")));
  EXPECT_TRUE(deleted.empty());
}

TEST_F(HypertextSearchTest, TheExplorationListsWhoLeadsHereAndWhereThePageLeadsAndFollowsTheResults) {
  TAEHoggetto* next = page("Seguente");
  TAEHoggetto* web = object(TOggettiHel::internetLink, "http://example.org");
  TAEHoggetto* other = object(TOggettiHel::internetLink, "oxel:altro.aeh|3");
  TAEHoggetto* file = object(TOggettiHel::genLink, "listino.pdf");
  std::string text;
  for (const TAEHoggetto* target : {next, web, other, file, next}) text += marker(target->GetRef()) + "vai<%> ";
  TAEHoggetto* here = page("Qui", text);
  linking("Da uno", here);
  linking("Da due", here);
  auto w = window();

  // No page shown: nothing starts.
  w->ShowTab(TFricerca::TabExplore);
  EXPECT_EQ(w->RunningThreads(), 0);
  EXPECT_FALSE(w->ExplorationOutdated());

  shown = here->Index();
  w->BReloadClick();
  waitForExploration(*w);
  EXPECT_EQ(w->Lcorrente->text(), QStringLiteral("Qui"));
  EXPECT_EQ(captions(w->AEHListViewDa), (QStringList{"Da due", "Da uno"}));
  EXPECT_EQ(captions(w->AEHListViewPer),
            (QStringList{"Seguente", "http://example.org", "listino.pdf", "oxel:altro.aeh|3"}));

  // Following: an "oxel:" address opens through the main window and the page
  // shown then is explored; any other address goes to the desktop; a file
  // link to its window; a page is shown and explored.
  w->AEHListViewPer->SelectRef(other->GetRef());
  w->AEHListViewPerDblClick();
  EXPECT_EQ(opened, QStringList{"oxel:altro.aeh|3"});
  waitForExploration(*w);
  w->AEHListViewPer->SelectRef(web->GetRef());
  w->AEHListViewPerDblClick();
  EXPECT_EQ(desktop, QStringList{"http://example.org"});
  w->AEHListViewPer->SelectRef(file->GetRef());
  w->AEHListViewPerDblClick();
  EXPECT_EQ(fileLinks, std::vector<TAEHoggetto*>{file});
  w->AEHListViewPer->SelectRef(next->GetRef());
  w->AEHListViewPerDblClick();
  EXPECT_EQ(shown, next->Index());
  waitForExploration(*w);
  EXPECT_EQ(w->Lcorrente->text(), QStringLiteral("Seguente"));
  EXPECT_EQ(captions(w->AEHListViewDa), QStringList{"Qui"});
  EXPECT_TRUE(captions(w->AEHListViewPer).isEmpty());
}

// A page about HTML titled with a tag: "Pagina corrente:" shows the title as
// written, as the lists do, not read as markup.
TEST_F(HypertextSearchTest, TheCurrentPageTitleIsShownAsWritten) {
  const QString title = QStringLiteral("Il tag <p> e &lt;b&gt;");
  TAEHoggetto* here = page(title.toStdString());
  shown = here->Index();
  auto w = window();
  w->ShowTab(TFricerca::TabExplore);
  waitForExploration(*w);
  ASSERT_EQ(w->Lcorrente->text(), title);
  QLabel written(title);
  written.setFont(w->Lcorrente->font());
  written.setTextFormat(Qt::PlainText);
  EXPECT_EQ(w->Lcorrente->sizeHint(), written.sizeHint());
}

// A page renamed in the object list: the exploration, shown again, names it
// and lists the pages that lead to it by their names of now.
TEST_F(HypertextSearchTest, RenamingInTheObjectListIsShownByTheExploration) {
  TAEHoggetto* here = page("Capitolo");
  linking("Indice", here);
  shown = here->Index();
  auto w = window();
  w->ShowTab(TFricerca::TabExplore);
  waitForExploration(*w);
  ASSERT_EQ(w->Lcorrente->text(), QStringLiteral("Capitolo"));
  w->ShowTab(TFricerca::TabSearch);
  w->AEHListViewOgg->SelectRef(here->GetRef());
  fixtures::typeCaption(*w->AEHListViewOgg, w->AEHListViewOgg->SelectedItem(), QStringLiteral("Capitolo uno"));
  ASSERT_EQ(here->GetName(), "Capitolo uno");
  w->ShowTab(TFricerca::TabExplore);
  waitForExploration(*w);
  EXPECT_EQ(w->Lcorrente->text(), QStringLiteral("Capitolo uno"));
  EXPECT_EQ(captions(w->AEHListViewDa), QStringList{QStringLiteral("Indice")});
}

// A link typed on the page shown is in the editor, not yet in the document:
// both scans have the page stored first, and read what the author sees.
TEST_F(HypertextSearchTest, TheScansReadThePageShownWithItsEditsNotYetStored) {
  TAEHoggetto* next = page("Seguente");
  TAEHoggetto* index = page("Indice");
  TAEHoggetto* here = page("Qui");
  shown = here->Index();
  const TAEHoggetto* typedLinkTo = next;
  storeShownPage = [&] {
    here->SetContent(pagefixtures::bytes("<Z S0 >vai " + marker(typedLinkTo->GetRef()) + "qui<%> fine") +
                     QByteArray(1, '\0'));
  };
  auto w = window();
  w->ShowTab(TFricerca::TabExplore);
  waitForExploration(*w);
  EXPECT_EQ(captions(w->AEHListViewPer), QStringList{"Seguente"});

  typedLinkTo = index;
  w->ShowTab(TFricerca::TabSearch);
  chooseKind(*w, 0);
  selectOnly(w->AEHListViewOgg, index);
  w->IniziaRicercaClick();
  EXPECT_EQ(captions(w->AEHListViewTrov), QStringList{"Qui"});
}

// A picture just put on the page shown: the clean-up that deletes from the
// window reads the page stored, and reports the picture as used there.
TEST_F(HypertextSearchTest, DeletingFromTheWindowStoresThePageShownFirst) {
  TAEHoggetto* picture = object(TOggettiHel::immagine, "Logo");
  TAEHoggetto* here = page("Qui");
  shown = here->Index();
  storeShownPage = [&] {
    here->SetContent(pagefixtures::bytes("<Z S0 >ecco " + marker(picture->GetRef()) + " fine") + QByteArray(1, '\0'));
  };
  int usesWhenDeleting = -1;
  whenDeleting = [&] { usesWhenDeleting = here->UsesRef(picture->GetRef()); };
  auto w = window();
  chooseKind(*w, 1);
  selectOnly(w->AEHListViewOgg, picture);
  w->BcancClick();
  EXPECT_EQ(deleted, std::vector<TAEHoggetto*>{picture});
  EXPECT_NE(usesWhenDeleting, 0);
}

// A page deleted from the window: the pages found for it and the
// exploration of the page that linked to it no longer name it.
TEST_F(HypertextSearchTest, DeletingFromTheWindowLeavesNoResultsOfWhatWentBehind) {
  TAEHoggetto* popup = page("Comparsa");
  TAEHoggetto* here = linking("Qui", popup);
  shown = here->Index();
  whenDeleting = [&] {
    here->SetContent(pagefixtures::bytes("<Z S0 >vai qui fine") + QByteArray(1, '\0'));
    popup->Clear();
  };
  auto w = window();
  w->ShowTab(TFricerca::TabExplore);
  w->BReloadClick();
  waitForExploration(*w);
  ASSERT_EQ(captions(w->AEHListViewPer), QStringList{"Comparsa"});

  w->ShowTab(TFricerca::TabSearch);
  chooseKind(*w, 0);
  selectOnly(w->AEHListViewOgg, popup);
  w->IniziaRicercaClick();
  ASSERT_EQ(captions(w->AEHListViewTrov), QStringList{"Qui"});
  w->BcancClick();
  ASSERT_TRUE(popup->IsDeleted());
  EXPECT_FALSE(captions(w->AEHListViewOgg).contains("Comparsa"));
  EXPECT_EQ(w->AEHListViewTrov->topLevelItemCount(), 0);

  EXPECT_TRUE(w->ExplorationOutdated());
  w->ShowTab(TFricerca::TabExplore);
  waitForExploration(*w);
  EXPECT_EQ(w->AEHListViewPer->topLevelItemCount(), 0);
}

// A second exploration while the first still runs: the first is stopped and
// joined, and what it found (sent before and after the stop) never reaches
// the lists.
TEST_F(HypertextSearchTest, ANewExplorationDropsTheBatchesOfTheOneBefore) {
  TAEHoggetto* busy = page("Molto collegata");
  TAEHoggetto* quiet = page("Poco collegata");
  for (int i = 0; i < 8; ++i) linking("Verso molto " + std::to_string(i), busy);
  linking("Verso poco", quiet);
  auto w = window();
  QSemaphore held;
  int made = 0;
  w->OnThreadMade = [&](TQoSearchThreadDaPer& thread) {
    if (!dynamic_cast<TQoSearchThreadDa*>(&thread) || made++ > 0) return;
    // The first "from" thread has sent its first 5 pages when it reaches the
    // ninth slot; it waits there until it is stopped.
    thread.BeforePage = [&held](TQoSearchThreadDaPer* self, int slot) {
      if (slot != 9) return;
      held.release();
      while (!self->isInterruptionRequested()) QThread::msleep(1);
    };
  };
  w->ShowTab(TFricerca::TabExplore);
  shown = busy->Index();
  w->StartExploration();
  ASSERT_TRUE(held.tryAcquire(1, 10000));
  const int first = w->Generation();

  shown = quiet->Index();
  w->StartExploration();
  EXPECT_GT(w->Generation(), first);
  waitForExploration(*w);
  EXPECT_EQ(captions(w->AEHListViewDa), QStringList{"Verso poco"});
  EXPECT_EQ(w->RunningThreads(), 0);

  // A batch of an older generation delivered late is dropped too.
  w->DeliverResults(true, first, {busy->GetRef()});
  EXPECT_EQ(captions(w->AEHListViewDa), QStringList{"Verso poco"});
}

// Closing while the threads run: they are stopped and joined at once, the
// window asks the main window to free it, and no batch reaches it.
TEST_F(HypertextSearchTest, ClosingWhileTheThreadsRunJoinsThemAndAsksToBeFreed) {
  TAEHoggetto* target = page("Destinazione");
  for (int i = 0; i < 8; ++i) linking("Verso " + std::to_string(i), target);
  QPointer<TFricerca> w = window().release();
  QSemaphore held;
  w->OnThreadMade = [&](TQoSearchThreadDaPer& thread) {
    thread.BeforePage = [&held](TQoSearchThreadDaPer* self, int slot) {
      if (slot != 8) return;
      held.release();
      while (!self->isInterruptionRequested()) QThread::msleep(1);
    };
  };
  w->show();
  w->ShowTab(TFricerca::TabExplore);
  shown = target->Index();
  w->StartExploration();
  ASSERT_TRUE(held.tryAcquire(1, 10000));
  // The "to" thread ends on its own; the "from" thread waits.
  QElapsedTimer clock;
  clock.start();
  while (w->RunningThreads() > 1 && clock.elapsed() < 10000) QThread::msleep(1);
  ASSERT_EQ(w->RunningThreads(), 1);

  EXPECT_TRUE(w->close());
  EXPECT_EQ(w->RunningThreads(), 0);
  ASSERT_EQ(destroyRequests, std::vector<TFricerca*>{w.data()});
  // A second close asks nothing more.
  w->FormClose();
  EXPECT_EQ(destroyRequests.size(), 1u);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->AEHListViewDa->topLevelItemCount(), 0);
  EXPECT_EQ(w->AEHListViewPer->topLevelItemCount(), 0);

  // The main window frees it once the close is over.
  w->deleteLater();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}

// A thread that has passed its stop check but not yet begun its scan when the
// window stops it: the stop waits for it while its scan is still whole (a
// scan object already half destroyed would end the program).
TEST_F(HypertextSearchTest, AStopJustBeforeTheScanBeginsWaitsForTheThread) {
  TAEHoggetto* target = page("Destinazione");
  linking("Verso", target);
  auto w = window();
  QSemaphore entered;
  w->OnThreadMade = [&](TQoSearchThreadDaPer& thread) {
    thread.BeforeSearch = [&entered](TQoSearchThreadDaPer*) {
      entered.release();
      // The window goes on to stop and free the thread meanwhile.
      QThread::msleep(100);
    };
  };
  w->ShowTab(TFricerca::TabExplore);
  shown = target->Index();
  w->StartExploration();
  ASSERT_TRUE(entered.tryAcquire(2, 10000));
  w->StopThreads();
  EXPECT_EQ(w->RunningThreads(), 0);
}
