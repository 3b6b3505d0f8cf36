// The main window's page history (back, forward, the visited pages) and the
// recent pages of its menus.

#include "dialogs/properties/widgets/page_properties_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/widgets/tool_bar.h"
#include "icon_looks.h"
#include "main_form_fixture.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>

namespace {

using namespace main_form_testing;

class MainFormHistoryTest : public MainFormFixture {
 protected:
  // Shows the pages in turn, as the author going from one to the next.
  void showPages(TMainForm& form, std::initializer_list<int> pages) {
    for (int page : pages) {
      form.Editor->SetMainPageNumber(page);
      settle();
    }
  }
  static QStringList recent(QMenu* menu, QAction* separator) {
    QStringList captions;
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = items.indexOf(separator) + 1; i < items.size(); ++i) captions << items[i]->text();
    return captions;
  }
  static QStringList expectedCaptions(std::initializer_list<int> pages) {
    QStringList captions;
    for (int page : pages) captions << QStringLiteral("P%1 (@%1)").arg(page);
    return captions;
  }
};

} // namespace

TEST_F(MainFormHistoryTest, BackForwardAndANewPageAfterTheSelectedEntry) {
  auto form = start();
  form->Editor->SetReadOnly(true);
  pagesUpTo(*form, 4);
  showPages(*form, {0, 1, 2});
  const auto address = [&](int page) { return VisitedPages::AddressOf(aeh::AEHFileName(*form->mainAEHset), page); };
  QStringList entries = form->History->Visited().Entries();
  ASSERT_GE(entries.size(), 3);
  EXPECT_EQ(entries.mid(entries.size() - 3), (QStringList{address(0), address(1), address(2)}));
  EXPECT_FALSE(form->Bseguente->isEnabled());
  EXPECT_TRUE(form->BPrecedente->isEnabled());

  // Back twice: page 0, then a new page goes after it and the two forward
  // entries stay further down.
  form->History->Back();
  form->History->Back();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_TRUE(form->Bseguente->isEnabled());
  EXPECT_TRUE(form->Avanti1->isEnabled());
  form->Editor->SetMainPageNumber(3);
  settle();
  entries = form->History->Visited().Entries();
  EXPECT_EQ(entries.mid(entries.size() - 4), (QStringList{address(0), address(3), address(1), address(2)}));
  EXPECT_EQ(form->HistoryCombo->currentText(), address(3));
  EXPECT_EQ(form->HistoryCombo->count(), entries.size());

  // Forward to the last: forward disabled there.
  form->History->Forward();
  form->History->Forward();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_FALSE(form->Bseguente->isEnabled());
  // The combo chooses an entry; while a page change runs its click does nothing.
  form->HistoryCombo->setCurrentIndex(form->HistoryCombo->count() - 3);
  form->FPageChanging = true;
  form->History->ComboChosen();
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  form->FPageChanging = false;
  form->History->ComboChosen();
  EXPECT_EQ(form->Editor->MainPageNumber(), 3);
  EXPECT_TRUE(script.boxes().empty());
}

// A page deleted since it was visited is shown no more: back and forward go
// past its entries, and an entry chosen that names it leaves the page shown.
TEST_F(MainFormHistoryTest, BackAndForwardGoPastTheEntriesOfADeletedPage) {
  auto form = start();
  pagesUpTo(*form, 3);
  showPages(*form, {0, 1, 2});
  form->Editor->SetMainPageNumber(0);
  settle();
  aeh::ObjectAt(*form->mainAEHset, PageKind, 1)->Clear();
  const int entries = static_cast<int>(form->History->Visited().Entries().size());

  form->History->Back();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  form->History->Back();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_EQ(form->History->Visited().Selected(), entries - 4);
  form->History->Forward();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  // The deleted page's entry chosen in the list shows nothing: the list and
  // the history stay on the entry of the page shown, and back goes on from it.
  const int shownEntry = form->History->Visited().Selected();
  form->HistoryCombo->setCurrentIndex(entries - 3);
  form->History->ComboChosen();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_TRUE(aeh::ObjectAt(*form->mainAEHset, PageKind, 1)->IsDeleted());
  EXPECT_EQ(form->History->Visited().Entries().size(), entries);
  EXPECT_EQ(form->History->Visited().Selected(), shownEntry);
  EXPECT_EQ(form->HistoryCombo->currentIndex(), shownEntry);
  form->History->Back();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
}

// Past a deleted page's entry, an entry of the page shown again changes
// nothing: back and forward go on to another page, and stay disabled where
// no other page is left that way.
TEST_F(MainFormHistoryTest, BackAndForwardGoPastTheEntriesOfThePageShown) {
  auto form = start();
  pagesUpTo(*form, 3);
  showPages(*form, {0, 1, 2, 1});
  aeh::ObjectAt(*form->mainAEHset, PageKind, 2)->Clear();
  const VisitedPages& visited = form->History->Visited();
  const int entries = static_cast<int>(visited.Entries().size());

  // Back from page 1: past the deleted page and page 1's own earlier entry.
  form->History->Back();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_EQ(visited.Selected(), entries - 4);
  // Forward to page 1: beyond it lie only the deleted page and page 1 again.
  form->History->Forward();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_EQ(visited.Selected(), entries - 3);
  EXPECT_FALSE(form->Bseguente->isEnabled());
  EXPECT_FALSE(form->Avanti1->isEnabled());
  EXPECT_TRUE(form->BPrecedente->isEnabled());
  form->History->Forward();
  settle();
  EXPECT_EQ(visited.Selected(), entries - 3);
}

// A page deleted while another is shown: once that page is shown again
// (as the album does after its deletions), forward no longer offers the
// deleted page's entry.
TEST_F(MainFormHistoryTest, ThePageShownAgainAfterADeletionUpdatesBackAndForward) {
  auto form = start();
  pagesUpTo(*form, 3);
  showPages(*form, {1, 2});
  form->History->Back();
  settle();
  ASSERT_EQ(form->Editor->MainPageNumber(), 1);
  ASSERT_TRUE(form->Bseguente->isEnabled());

  aeh::ObjectAt(*form->mainAEHset, PageKind, 2)->Clear();
  form->Editor->ShowPageAgain();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_FALSE(form->Bseguente->isEnabled());
  EXPECT_FALSE(form->Avanti1->isEnabled());
  EXPECT_TRUE(form->BPrecedente->isEnabled());
}

// The pages of a hypertext never saved name no file: after "Nuovo
// ipertesto" (or another hypertext opened) their entries are gone, and no
// step of the history makes a page in the hypertext open then.
TEST_F(MainFormHistoryTest, TheEntriesOfAnUnsavedHypertextGoWhenItIsReplaced) {
  auto form = start();
  pagesUpTo(*form, 3);
  showPages(*form, {1, 2});
  ASSERT_TRUE(form->History->Visited().Entries().contains(VisitedPages::AddressOf(QString(), 2)));
  script.answer(platform::ResultNo);  // the changes are not saved
  form->Session->FileNew();
  settle();
  ASSERT_EQ(aeh::KindCount(*form->mainAEHset, PageKind), 1);
  EXPECT_EQ(form->History->Visited().Entries(), QStringList{VisitedPages::AddressOf(QString(), 0)});
  EXPECT_EQ(form->HistoryCombo->count(), 1);
  EXPECT_FALSE(form->BPrecedente->isEnabled());
  form->History->Back();
  settle();
  EXPECT_EQ(aeh::KindCount(*form->mainAEHset, PageKind), 1);
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);

  // A saved hypertext keeps its entries when another one is opened.
  const QString file = folder.filePath(QStringLiteral("salvato.aeh"));
  saveAs = file;
  form->FileSaveAsItem->trigger();
  settle();
  form->Session->FileNew();
  settle();
  EXPECT_EQ(form->History->Visited().Entries(),
            (QStringList{VisitedPages::AddressOf(file, 0), VisitedPages::AddressOf(QString(), 0)}));
}

// A document started from a model is a new, unnamed one: its entries name
// no file, so that going back never opens the model itself for editing, and
// go with it when another document takes its place; its first save names
// them after its own file.
TEST_F(MainFormHistoryTest, TheEntriesOfADocumentStartedFromAModelNeverLeadToTheModel) {
  const QString model = folder.filePath(QStringLiteral("modello.aeh"));
  const QString other = folder.filePath(QStringLiteral("altro.aeh"));
  {
    auto maker = start();
    pagesUpTo(*maker, 3);
    saveAs = model;
    ASSERT_TRUE(maker->Session->FileSaveAs());
    saveAs = other;
    ASSERT_TRUE(maker->Session->FileSaveAs());
  }
  const QDateTime written = QFileInfo(model).lastModified();
  auto form = start();
  form->Session->LoadDocument(other, false);
  form->Session->LoadDocument(model, true);
  settle();
  showPages(*form, {1, 2});
  for (const QString& entry : form->History->Visited().Entries())
    EXPECT_FALSE(entry.contains(QStringLiteral("modello"))) << entry.toStdString();
  EXPECT_EQ(form->History->Visited().SelectedAddress(), VisitedPages::AddressOf(QString(), 2));

  // Another document takes its place (its changes not saved): back leads to
  // the pages of the documents that have a file, never to the model.
  script.answer(platform::ResultNo);
  form->Session->OpenRecent(other);
  settle();
  form->Editor->SetMainPageNumber(1);
  settle();
  for (int i = 0; i < 4 && form->BPrecedente->isEnabled(); ++i) {
    form->History->Back();
    settle();
    EXPECT_NE(QFileInfo(aeh::AEHFileName(*form->mainAEHset)).fileName(), QStringLiteral("modello.aeh"));
    EXPECT_EQ(form->FFileName, other);
  }
  EXPECT_EQ(QFileInfo(model).lastModified(), written);

  // Saved under its own name, a document from the model is visited there.
  form->Session->LoadDocument(model, true);
  settle();
  showPages(*form, {2});
  saveAs = folder.filePath(QStringLiteral("viaggio.aeh"));
  ASSERT_TRUE(form->Session->FileSave());
  settle();
  EXPECT_EQ(form->History->Visited().SelectedAddress(), VisitedPages::AddressOf(saveAs, 2));
}

TEST_F(MainFormHistoryTest, RecentPagesFollowTheSeparatorNewestFirst) {
  auto form = start();
  pagesUpTo(*form, 40);
  form->History->ClearRecentPages();
  form->History->FillRecentPages();
  // Pages 14 down to 0 in each menu.
  const QStringList fifteen = expectedCaptions({14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
  EXPECT_EQ(recent(form->Vaiapagina1, form->N37), fifteen);
  EXPECT_EQ(recent(form->PopupMenuChPag, form->N39), fifteen);
  EXPECT_EQ(recent(form->Collegamentospecialevelocea1, form->N38), fifteen);
  EXPECT_TRUE(form->N37->isVisible());

  // A page already listed gets its new title in its place.
  aeh::ObjectAt(*form->mainAEHset, PageKind, 5)->SetName("Cinque");
  form->History->AddRecentPage(5);
  QStringList renamed = fifteen;
  renamed[9] = "Cinque (@5)";
  EXPECT_EQ(recent(form->Vaiapagina1, form->N37), renamed);

  // Opening the hypertext menu shows the plain titles.
  form->History->RefreshRecentPageCaptions();
  EXPECT_EQ(recent(form->Vaiapagina1, form->N37).value(9), "Cinque");
  EXPECT_EQ(recent(form->Vaiapagina1, form->N37).value(0), "P14");

  // Clicking a recent page shows it.
  form->Editor->SetReadOnly(true);
  QList<QAction*> items = form->Vaiapagina1->actions();
  items.last()->trigger();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
}

// A save reads the hypertext again but replaces nothing: the recent pages
// stay as the author left them. Loading the file lists its first pages.
TEST_F(MainFormHistoryTest, ASaveKeepsTheRecentPagesALoadListsTheFirstPages) {
  auto form = start();
  pagesUpTo(*form, 25);
  showPages(*form, {20, 21});
  const QStringList visited = recent(form->Vaiapagina1, form->N37);
  ASSERT_EQ(visited.mid(0, 2), expectedCaptions({21, 20}));

  type(*form, QStringLiteral("x"));
  saveAs = folder.filePath(QStringLiteral("recenti.aeh"));
  form->FileSaveItem->trigger();
  settle();
  ASSERT_EQ(aeh::AEHFileName(*form->mainAEHset), saveAs);
  EXPECT_EQ(recent(form->Vaiapagina1, form->N37), visited);
  EXPECT_EQ(recent(form->PopupMenuChPag, form->N39), visited);
  EXPECT_EQ(recent(form->Collegamentospecialevelocea1, form->N38), visited);
  form->FileSaveItem->trigger();
  settle();
  EXPECT_EQ(recent(form->Vaiapagina1, form->N37), visited);

  form->Session->LoadDocument(saveAs, false);
  settle();
  EXPECT_EQ(recent(form->Vaiapagina1, form->N37),
            expectedCaptions({14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

// A page renamed in its properties is stored once it is left: meanwhile the
// recent pages name it by its new title, and by the stored title again when
// the rename was not kept.
TEST_F(MainFormHistoryTest, APageRenamedInItsPropertiesHasItsNewTitleInTheRecentPages) {
  auto form = start();
  pagesUpTo(*form, 3);
  form->History->ClearRecentPages();
  form->Editor->SetMainPageNumber(1);
  settle();
  QString title;
  titlePagesFrom(*form, title);
  title = QStringLiteral("Capitolo uno");
  form->Proprietpaginasfondo1->trigger();
  settle();
  ASSERT_EQ(aeh::ObjectAt(*form->mainAEHset, PageKind, 1)->GetName(), "P1") << "stored when left";

  // The hypertext menu opens on the recent pages with their titles.
  emit form->Ipertesto1->aboutToShow();
  EXPECT_EQ(recent(form->Vaiapagina1, form->N37), QStringList{title});
  EXPECT_EQ(recent(form->PopupMenuChPag, form->N39), QStringList{title});
  // Listed again (a quick link made to it): every menu has the new title.
  form->History->AddRecentPage(1);
  const QStringList captions{QStringLiteral("Capitolo uno (@1)")};
  EXPECT_EQ(recent(form->Collegamentospecialevelocea1, form->N38), captions);
  EXPECT_EQ(recent(form->Collegamentospecialevelocea5, form->N50), captions);

  // Left without storing its edits: the stored title again.
  form->Editor->SetSaveOnExit(false);
  form->Editor->SetMainPageNumber(0);
  form->Editor->SetSaveOnExit(true);
  settle();
  ASSERT_EQ(aeh::ObjectAt(*form->mainAEHset, PageKind, 1)->GetName(), "P1");
  emit form->Ipertesto1->aboutToShow();
  EXPECT_EQ(recent(form->Vaiapagina1, form->N37), (QStringList{"P0", "P1"}));
}

// A page deleted since it was listed: choosing it leaves the page shown and
// its number in the box, and its items go from the menus.
TEST_F(MainFormHistoryTest, ARecentPageDeletedSinceItWasListedIsShownNoMore) {
  auto form = start();
  pagesUpTo(*form, 5);
  form->History->ClearRecentPages();
  form->History->FillRecentPages();
  form->Editor->SetMainPageNumber(2);
  settle();
  aeh::ObjectAt(*form->mainAEHset, PageKind, 3)->Clear();
  QAction* deleted = nullptr;
  for (QAction* item : form->Vaiapagina1->actions())
    if (item->data() == 3) deleted = item;
  ASSERT_NE(deleted, nullptr);
  deleted->trigger();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_EQ(form->PageNumber->Value(), 2);
  EXPECT_FALSE(recent(form->Vaiapagina1, form->N37).contains(QStringLiteral("P3 (@3)")));
  EXPECT_FALSE(recent(form->Collegamentospecialevelocea1, form->N38).contains(QStringLiteral("P3 (@3)")));

  // Deleted before the hypertext menu opens: its item goes there too.
  aeh::ObjectAt(*form->mainAEHset, PageKind, 1)->Clear();
  form->History->RefreshRecentPageCaptions();
  EXPECT_EQ(recent(form->Vaiapagina1, form->N37), (QStringList{"P4", "P2", "P0"}));
  EXPECT_EQ(recent(form->PopupMenuChPag, form->N39), (QStringList{"P4", "P2", "P0"}));
  EXPECT_EQ(recent(form->Collegamentospecialevelocea5, form->N50), expectedCaptions({4, 2, 0}));
}

// The quick-link menus and the page box's menu open without the hypertext
// menu: a page deleted meanwhile leaves them as they open, instead of being
// offered as a link target that links nothing.
TEST_F(MainFormHistoryTest, AMenuOfRecentPagesOpensWithoutThePagesDeletedSince) {
  auto form = start();
  pagesUpTo(*form, 5);
  form->History->ClearRecentPages();
  form->History->FillRecentPages();
  const struct {
    QMenu* menu;
    int deleted;
    QStringList left;
  } cases[] = {
      {form->Collegamentospecialevelocea1, 1, expectedCaptions({4, 3, 2, 0})},
      {form->Collegamentospecialevelocea5, 2, expectedCaptions({4, 3, 0})},
      {form->PopupMenuChPag, 3, expectedCaptions({4, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu->objectName().toStdString());
    aeh::ObjectAt(*form->mainAEHset, PageKind, c.deleted)->Clear();
    emit c.menu->aboutToShow();
    EXPECT_EQ(recent(form->Collegamentospecialevelocea1, form->N38), c.left);
    EXPECT_EQ(recent(form->Collegamentospecialevelocea5, form->N50), c.left);
    EXPECT_EQ(recent(form->PopupMenuChPag, form->N39), c.left);
  }
}

TEST_F(MainFormHistoryTest, TheCapRemovesOnlyRecentPagesNeverTheMenusOwnItems) {
  auto form = start();
  pagesUpTo(*form, 40);
  form->History->ClearRecentPages();
  // A menu with many items of its own before the separator.
  QList<QAction*> own = form->PopupMenuChPag->actions();
  own.removeAll(form->N39);
  const int before = static_cast<int>(own.size());
  for (int i = 0; i < 20; ++i) {
    own << new QAction(QStringLiteral("fisso %1").arg(i), form->PopupMenuChPag);
    form->PopupMenuChPag->insertAction(form->N39, own.last());
  }
  for (int page = 0; page < 40; ++page) form->History->AddRecentPage(page);
  const QList<QAction*> items = form->PopupMenuChPag->actions();
  EXPECT_EQ(items.mid(0, before + 20), own);
  EXPECT_EQ(items[before + 20], form->N39);
  EXPECT_EQ(recent(form->PopupMenuChPag, form->N39),
            expectedCaptions({39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25}));

  // Clearing frees the recent pages only.
  form->History->ClearRecentPages();
  EXPECT_EQ(form->PopupMenuChPag->actions().size(), before + 21);
  EXPECT_FALSE(form->N39->isVisible());
}

// A button that works looks it: the back button, working, shows its arrow in
// colour; the forward button, disabled, a pale grey one.
TEST_F(MainFormHistoryTest, TheBackAndForwardButtonsLookAsTheyWork) {
  auto form = start();
  form->Editor->SetReadOnly(true);
  pagesUpTo(*form, 2);
  showPages(*form, {0, 1});
  ASSERT_TRUE(form->BPrecedente->isEnabled());
  ASSERT_FALSE(form->Bseguente->isEnabled());
  icon_looks::save(form->ToolbarHistory->grab().toImage(), QStringLiteral("history_toolbar_back_enabled"));
  const auto button = [&](QAction* action) { return form->ToolbarHistory->widgetForAction(action)->grab().toImage(); };
  EXPECT_GT(icon_looks::colourfulness(button(form->BPrecedente)), 15);
  EXPECT_LT(icon_looks::colourfulness(button(form->Bseguente)), 5);

  // Back: now forward works and back does not, and they look it.
  form->History->Back();
  settle();
  ASSERT_FALSE(form->BPrecedente->isEnabled());
  ASSERT_TRUE(form->Bseguente->isEnabled());
  icon_looks::save(form->ToolbarHistory->grab().toImage(), QStringLiteral("history_toolbar_forward_enabled"));
  EXPECT_LT(icon_looks::colourfulness(button(form->BPrecedente)), 5);
  EXPECT_GT(icon_looks::colourfulness(button(form->Bseguente)), 15);
}

// A save reloads the document and shows its page again: the history keeps
// one entry per page visited, under the name the document has now (an
// unnamed document's entries take its first name), and the back and
// forward buttons follow it.
TEST_F(MainFormHistoryTest, AfterASaveBackAndForwardFollowTheHistory) {
  auto form = start();
  pagesUpTo(*form, 3);
  const int before = static_cast<int>(form->History->Visited().Entries().size());
  showPages(*form, {1, 2});
  form->History->Back();
  settle();
  ASSERT_EQ(form->Editor->MainPageNumber(), 1);
  const auto address = [&](int page) { return VisitedPages::AddressOf(aeh::AEHFileName(*form->mainAEHset), page); };
  const auto check = [&](const char* when, int page, bool back, bool forward) {
    SCOPED_TRACE(when);
    const VisitedPages& visited = form->History->Visited();
    const QStringList entries = visited.Entries();
    EXPECT_EQ(entries.mid(before - 1), (QStringList{address(0), address(1), address(2)}));
    EXPECT_EQ(form->Editor->MainPageNumber(), page);
    EXPECT_EQ(visited.SelectedAddress(), address(page));
    EXPECT_EQ(form->HistoryCombo->currentIndex(), visited.Selected());
    EXPECT_EQ(form->HistoryCombo->count(), entries.size());
    EXPECT_EQ(form->BPrecedente->isEnabled(), back);
    EXPECT_EQ(form->Indietro1->isEnabled(), back);
    EXPECT_EQ(form->Bseguente->isEnabled(), forward);
    EXPECT_EQ(form->Avanti1->isEnabled(), forward);
  };
  check("unnamed", 1, true, true);

  type(*form, QStringLiteral("x"));
  saveAs = folder.filePath(QStringLiteral("storia.aeh"));
  form->FileSaveItem->trigger();
  settle();
  ASSERT_EQ(aeh::AEHFileName(*form->mainAEHset), saveAs);
  check("saved under its first name", 1, true, true);
  form->History->Back();
  settle();
  check("back to the first page", 0, before > 1, true);

  type(*form, QStringLiteral("y"));
  form->FileSaveItem->trigger();
  settle();
  check("saved again", 0, before > 1, true);
  form->History->Forward();
  form->History->Forward();
  settle();
  check("forward to the last page", 2, true, false);
  EXPECT_TRUE(script.boxes().empty());
}
