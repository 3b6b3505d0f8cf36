// The keywords window, the slide sequence and the index from the main window:
// Ctrl+K shows the window on the page being edited; global keywords are made,
// renamed in place, added to the page (button and drop), searched, listed by
// page and deleted after the question, from every slot of every page and from
// the page shown, whose commit then keeps them out; "&Diapositive..." closes
// the page, runs the dialog on it and shows it again; "Indice..." writes the
// dialog's lines at the caret.

#include "dialogs/links/widgets/album_cleanup.h"
#include "document/page_keywords.h"
#include "document/document_access.h"
#include "document/record_layout.h"
#include "document/slide_chain.h"
#include "document/widgets/object_list_view.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/index_dialog.h"
#include "mainwindow/widgets/keywords_window.h"
#include "mainwindow/widgets/slides_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {

using namespace main_form_testing;

void setSlot(TAEHoggetto& page, int slot, int keyword) { page.Record().setI32(rec::page::Keywords + 4 * slot, keyword); }

// A stored hypertext: the pages "Uno", "Due", "Tre" (slots 0 to 2) and the
// keywords "mare" (0) and "sole" (1); "Uno" holds "mare" in slots 1 and 6,
// "Due" holds it in slot 0, "Tre" holds "sole"; "Uno" moves on to "Due"
// after 4 seconds.
void writeDocument(const QString& file) {
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::New(doc);
  for (const char* name : {"mare", "sole"}) {
    auto keyword = std::make_unique<TAEHoggetto>();
    keyword->SetKind(TOggettiHel::keyword);
    keyword->SetDocument(&doc);
    keyword->Clear();
    keyword->InitDefaults();
    keyword->SetName(name);
    ASSERT_NE(TAEHoggetto::RegisterInSet(std::move(keyword)), nullptr);
  }
  std::vector<TAEHoggetto*> pages;
  for (const char* name : {"Uno", "Due", "Tre"}) {
    auto page = std::unique_ptr<TAEHoggetto>(new TAEHtesto);
    page->SetKind(TOggettiHel::testoHtml);
    page->SetDocument(&doc);
    page->Clear();
    page->InitDefaults();
    page->SetContent(QByteArray("<Z S0 >contenuto") + QByteArray(1, '\0'));
    page->SetName(name);
    page->Record().setI32(rec::page::HeaderPage, -1);
    page->Record().setI32(rec::page::FooterPage, -1);
    pages.push_back(TAEHoggetto::RegisterInSet(std::move(page)));
  }
  setSlot(*pages[0], 1, 0);
  setSlot(*pages[0], 6, 0);
  setSlot(*pages[1], 0, 0);
  setSlot(*pages[2], 0, 1);
  pages[0]->Record().setI16(rec::page::SlideDelay, 4);
  pages[0]->Record().setI32(rec::page::NextSlide, pages[1]->GetRef());
  ASSERT_TRUE(aeh::SaveToFile(doc, file));
}

class MainFormKeywordsTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    file = folder.filePath(QStringLiteral("parole.aeh"));
    writeDocument(file);
  }

  static TAEHoggetto* page(TMainForm& form, int index) { return aeh::ObjectAt(*form.mainAEHset, PageKind, index); }
  static TAEHoggetto* keyword(TMainForm& form, int index) { return aeh::ObjectAt(*form.mainAEHset, KeywordKind, index); }

  static QStringList keyList(const TFKeywords& window) {
    QStringList names;
    for (int i = 0; i < window.KeyList->count(); ++i) names << window.KeyList->item(i)->text();
    return names;
  }
  static QStringList listed(const QTreeWidget& list) {
    QStringList names;
    for (int i = 0; i < list.topLevelItemCount(); ++i) names << list.topLevelItem(i)->text(0);
    return names;
  }
  static void select(QTreeWidget& list, const QString& name) {
    list.clearSelection();
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      if (list.topLevelItem(i)->text(0) != name) continue;
      list.setCurrentItem(list.topLevelItem(i));
      list.topLevelItem(i)->setSelected(true);
    }
  }

  // The window shown by "Parole c&hiave...".
  static TFKeywords& keywordsWindow(TMainForm& form) {
    EXPECT_TRUE(form.dispatch(MainCommand::PageKeywords));
    settle();
    TFKeywords* window = form.Tools->KeywordsWindow();
    EXPECT_TRUE(window && window->isVisible());
    return *window;
  }

  QString file;
};

TEST_F(MainFormKeywordsTest, CtrlKShowsThePageKeywordsAndTheWindowStays) {
  auto form = start({file});
  ASSERT_EQ(form->Editor->MainPageNumber(), 0);
  ASSERT_NE(form->Parolechiave1, nullptr);
  EXPECT_TRUE(form->Parolechiave1->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_K)));
  EXPECT_TRUE(form->Ipertesto1->actions().contains(form->Parolechiave1));
  EXPECT_TRUE(form->Ipertesto1->actions().contains(form->Slides1));
  EXPECT_NE(form->findChild<QWidget*>(QStringLiteral("KeyPageButton")), nullptr);

  TFKeywords& window = keywordsWindow(*form);
  // "mare" twice: one row per slot.
  EXPECT_EQ(keyList(window), (QStringList{"mare", "mare"}));
  EXPECT_EQ(listed(*window.AEHListViewKW).size(), 2);
  TFKeywords* first = &window;
  window.close();
  form->Tools->PageKeywords();
  EXPECT_EQ(form->Tools->KeywordsWindow(), first);
  EXPECT_TRUE(first->isVisible());

  // An edit start in another page's box gives the window that page.
  form->Editor->SetMainPageNumber(2);
  QApplication::setActiveWindow(form.get());
  settle();
  type(*form, QStringLiteral("x"));
  EXPECT_EQ(keyList(*first), QStringList{"sole"});
}

TEST_F(MainFormKeywordsTest, AKeywordRenamedInPlaceIsAChangeToSave) {
  auto form = start({file});
  TFKeywords& window = keywordsWindow(*form);
  EXPECT_FALSE(form->Session->IsModified());
  select(*window.AEHListViewKW, QStringLiteral("mare"));
  window.AEHListViewKW->editItem(window.AEHListViewKW->SelectedItem(), TAEHListView::ColTitle);
  auto* editor = window.AEHListViewKW->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("onda"));
  QTest::keyClick(editor, Qt::Key_Return);
  settle();
  EXPECT_EQ(keyword(*form, 0)->GetName(), "onda");
  EXPECT_EQ(keyList(window), (QStringList{"onda", "onda"}));
  EXPECT_TRUE(form->Session->IsModified());
}

// A new keyword left with the name it was made with does not take the name
// of the one made before it.
TEST_F(MainFormKeywordsTest, NewGlobalKeywordsLeftUnnamedAreToldApart) {
  auto form = start({file});
  TFKeywords& window = keywordsWindow(*form);
  for (int made = 0; made < 2; ++made) {
    window.NuovaParolaGlobaleClick();
    auto* editor = window.AEHListViewKW->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
  }
  QStringList names = listed(*window.AEHListViewKW);
  names.sort();
  EXPECT_EQ(names, (QStringList{"Nuova parola chiave", "Nuova parola chiave 1", "mare", "sole"}));
}

TEST_F(MainFormKeywordsTest, GlobalKeywordsAreMadeRenamedAddedSearchedAndListedByPage) {
  auto form = start({file});
  TFKeywords& window = keywordsWindow(*form);
  TAEHtesto* shown = window.ShownPage();
  ASSERT_NE(shown, nullptr);

  window.NuovaParolaGlobaleClick();
  auto* editor = window.AEHListViewKW->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QStringLiteral("Nuova parola chiave"));
  editor->setText(QStringLiteral("vento"));
  QTest::keyClick(editor, Qt::Key_Return);
  settle();
  EXPECT_EQ(aeh::LiveCount(*form->mainAEHset, KeywordKind), 3);
  EXPECT_TRUE(listed(*window.AEHListViewKW).contains(QStringLiteral("vento")));

  // Added with the button; a second time changes nothing.
  select(*window.AEHListViewKW, QStringLiteral("vento"));
  form->Editor->Modified = false;
  window.AddKeyGloToPageClick();
  window.AddKeyGloToPageClick();
  EXPECT_EQ(keyList(window), (QStringList{"vento", "mare", "mare"}));
  EXPECT_TRUE(form->Editor->Modified);

  // Dropped from the global list.
  select(*window.AEHListViewKW, QStringLiteral("sole"));
  EXPECT_TRUE(TFKeywords::KeyListDragOver(window.AEHListViewKW));
  EXPECT_FALSE(TFKeywords::KeyListDragOver(window.KeyList));
  window.KeyListDragDrop(window.AEHListViewKW);
  EXPECT_EQ(keyList(window), (QStringList{"vento", "mare", "sole", "mare"}));

  // Searched: the next keyword containing the text, and the pages holding it
  // (the page shown by the slots of its instance).
  window.CBListaPag->setChecked(true);
  window.AEHListViewKW->clearSelection();
  window.AskSearchText = [](QString& text) {
    text = QStringLiteral("OL");
    return true;
  };
  window.CercaKeyClick();
  ASSERT_NE(window.AEHListViewKW->SelectedItem(), nullptr);
  EXPECT_EQ(window.AEHListViewKW->SelectedItem()->text(0), QStringLiteral("sole"));
  EXPECT_EQ(window.CBListaPag->text(), QStringLiteral("Pagine che contengono \"sole\""));
  QStringList pages = listed(*window.AEHListViewPag);
  pages.sort();
  EXPECT_EQ(pages, (QStringList{"Tre", "Uno"}));
  // Searched again with no keyword after "sole" holding the text: nothing is
  // chosen, and neither its name nor its pages stay on show.
  window.CercaKeyClick();
  EXPECT_EQ(window.AEHListViewKW->SelectedItem(), nullptr);
  EXPECT_EQ(window.CBListaPag->text(), QStringLiteral("Pagine che contengono selezione"));
  EXPECT_EQ(window.AEHListViewPag->topLevelItemCount(), 0);
  window.CercaKeyClick();  // from the top again
  ASSERT_NE(window.AEHListViewKW->SelectedItem(), nullptr);
  EXPECT_EQ(window.CBListaPag->text(), QStringLiteral("Pagine che contengono \"sole\""));
  EXPECT_EQ(window.AEHListViewPag->topLevelItemCount(), 2);
  window.CBListaPag->setChecked(false);
  window.CBListaPagClick();
  EXPECT_EQ(window.AEHListViewPag->topLevelItemCount(), 0);

  // The page's keywords go, the selected ones only.
  window.KeyList->clearSelection();
  window.KeyList->item(0)->setSelected(true);
  window.KeyList->item(2)->setSelected(true);
  window.CancellaParolaChiaveClick();
  EXPECT_EQ(keyList(window), (QStringList{"mare", "mare"}));

  // The commit keeps what the window did.
  form->Editor->SetMainPageNumber(-1);
  EXPECT_EQ(pageKeywordSlots(*page(*form, 0))[1], 0);
  EXPECT_FALSE(pageHasKeyword(*page(*form, 0), 1));
}

// The pages listed for the keyword chosen follow the page shown as its
// keywords change: the page just given the keyword shows in the list at
// once, and leaves it when the keyword is taken off again.
TEST_F(MainFormKeywordsTest, ThePagesOfTheKeywordChosenFollowThePageShown) {
  auto form = start({file});
  TFKeywords& window = keywordsWindow(*form);
  ASSERT_EQ(form->Editor->MainPageNumber(), 0);
  window.CBListaPag->setChecked(true);
  select(*window.AEHListViewKW, QStringLiteral("sole"));
  window.AEHListViewKWClick();
  EXPECT_EQ(listed(*window.AEHListViewPag), (QStringList{"Tre"}));

  window.AddKeyGloToPageClick();
  ASSERT_EQ(keyList(window), (QStringList{"sole", "mare", "mare"}));
  QStringList pages = listed(*window.AEHListViewPag);
  pages.sort();
  EXPECT_EQ(pages, (QStringList{"Tre", "Uno"}));

  window.KeyList->clearSelection();
  window.KeyList->item(0)->setSelected(true);
  window.CancellaParolaChiaveClick();
  EXPECT_EQ(listed(*window.AEHListViewPag), (QStringList{"Tre"}));
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
}

// A page deleted in the clean-up leaves the pages listed for the keyword
// chosen: the editor shows its page again, and the list no longer offers a
// page that is gone.
TEST_F(MainFormKeywordsTest, APageDeletedLeavesThePagesOfTheKeywordChosen) {
  auto form = start({file});
  TFKeywords& window = keywordsWindow(*form);
  window.CBListaPag->setChecked(true);
  select(*window.AEHListViewKW, QStringLiteral("mare"));
  window.AEHListViewKWClick();
  QStringList pages = listed(*window.AEHListViewPag);
  pages.sort();
  ASSERT_EQ(pages, (QStringList{"Due", "Uno"}));

  form->Tools->CleanupHook = [](TFCancella& cleanup) {
    cleanup.BOkClick();
    return 1;
  };
  std::vector<TAEHoggetto*> doomed{page(*form, 1)};
  form->Tools->DeleteAlbumObjects(doomed, false);
  settle();
  ASSERT_TRUE(page(*form, 1)->IsDeleted());
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_EQ(listed(*window.AEHListViewPag), (QStringList{"Uno"}));
  EXPECT_EQ(keyList(window), (QStringList{"mare", "mare"}));
}

// A keyword named with an "&" is named whole over its pages' list: the "&" is
// no access key that drops it and underlines the next letter. A hypertext
// loaded after it names no keyword there.
TEST_F(MainFormKeywordsTest, TheKeywordOverThePagesListIsNamedAsWrittenUntilAnotherHypertext) {
  auto form = start({file});
  TFKeywords& window = keywordsWindow(*form);
  keyword(*form, 0)->SetName("sale & pepe");
  window.AEHListViewKW->Reload();
  window.CBListaPag->setChecked(true);
  select(*window.AEHListViewKW, QStringLiteral("sale & pepe"));
  window.AEHListViewKWClick();
  EXPECT_EQ(window.CBListaPag->text(), QStringLiteral("Pagine che contengono \"sale && pepe\""));
  EXPECT_TRUE(QKeySequence::mnemonic(window.CBListaPag->text()).isEmpty());
  EXPECT_EQ(window.AEHListViewPag->topLevelItemCount(), 2);

  // A new hypertext has no such keyword: none is named any more.
  form->Session->NewBlankDocument();
  settle();
  EXPECT_EQ(window.AEHListViewKW->topLevelItemCount(), 0);
  EXPECT_EQ(window.CBListaPag->text(), QStringLiteral("Pagine che contengono selezione"));
}

// A page shown from the window's own page list (no edit start in its text):
// the window shows that page's keywords, and its buttons act on that page.
TEST_F(MainFormKeywordsTest, APageShownFromThePageListIsTheWindowsPageAtOnce) {
  auto form = start({file});
  TFKeywords& window = keywordsWindow(*form);
  QApplication::setActiveWindow(&window);
  settle();
  ASSERT_EQ(keyList(window), (QStringList{"mare", "mare"}));

  select(*window.AEHListViewKW, QStringLiteral("sole"));
  window.CBListaPag->setChecked(true);
  window.AEHListViewKWClick();
  select(*window.AEHListViewPag, QStringLiteral("Tre"));
  window.AEHListViewPagClick();
  settle();
  ASSERT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_EQ(keyList(window), QStringList{"sole"});

  window.KeyList->clearSelection();
  window.KeyList->item(0)->setSelected(true);
  window.CancellaParolaChiaveClick();
  EXPECT_EQ(keyList(window), QStringList{});
  form->Editor->SetMainPageNumber(-1);
  EXPECT_FALSE(pageHasKeyword(*page(*form, 2), 1));
  EXPECT_EQ(pageKeywordSlots(*page(*form, 0))[1], 0);
  EXPECT_EQ(pageKeywordSlots(*page(*form, 0))[6], 0);
}

TEST_F(MainFormKeywordsTest, GlobalDeleteTakesTheKeywordFromEverySlotAndTheShownPage) {
  auto form = start({file});
  TFKeywords& window = keywordsWindow(*form);
  select(*window.AEHListViewKW, QStringLiteral("mare"));
  window.CBListaPag->setChecked(true);
  window.AEHListViewKWClick();
  ASSERT_EQ(window.CBListaPag->text(), QStringLiteral("Pagine che contengono \"mare\""));

  script.answer(7);
  window.CancellaKeyGlobClick();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Sto per cancellare la parola chiave globale scelta, e per "
                                                    "rimuoverla da tutte le pagine. Sei sicuro?"));
  EXPECT_FALSE(keyword(*form, 0)->IsDeleted());
  EXPECT_EQ(listed(*window.AEHListViewKW).size(), 2);
  EXPECT_EQ(keyList(window).size(), 2);

  form->Editor->Modified = false;
  script.answer(6);
  window.CancellaKeyGlobClick();
  EXPECT_TRUE(keyword(*form, 0)->IsDeleted());
  EXPECT_EQ(listed(*window.AEHListViewKW), QStringList{"sole"});
  EXPECT_EQ(keyList(window), QStringList{});
  // Neither the keyword's pages nor its name stay on show.
  EXPECT_EQ(window.AEHListViewPag->topLevelItemCount(), 0);
  EXPECT_EQ(window.CBListaPag->text(), QStringLiteral("Pagine che contengono selezione"));
  EXPECT_FALSE(pageHasKeyword(*window.ShownPage(), 0));
  EXPECT_FALSE(pageHasKeyword(*page(*form, 1), 0));
  EXPECT_TRUE(pageHasKeyword(*page(*form, 2), 1));
  EXPECT_TRUE(form->Editor->Modified);

  // The page shown is committed without the keyword, in both its slots.
  form->Editor->SetMainPageNumber(-1);
  EXPECT_FALSE(pageHasKeyword(*page(*form, 0), 0));
  EXPECT_TRUE(form->Session->IsModified());
}

TEST_F(MainFormKeywordsTest, SlidesRunOnTheClosedPageAndShowItAgain) {
  auto form = start({file});
  form->Editor->SetMainPageNumber(0);
  settle();
  bool ran = false;
  form->Tools->SlidesDialogHook = [&](TFslides& dialog) {
    ran = true;
    dialog.show();
    settle();
    EXPECT_EQ(form->Editor->MainPageNumber(), -1);
    EXPECT_EQ(dialog.StartPage, page(*form, 0));
    EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 1);
    dialog.ListView1->topLevelItem(0)->setText(TFslides::ColDelay, QStringLiteral("7"));
    dialog.AddSlide(page(*form, 2)->GetRef(), 6, false);
    dialog.BOkClick();
    return dialog.result();
  };
  EXPECT_FALSE(form->Session->IsModified());
  ASSERT_TRUE(form->dispatch(MainCommand::Slides));
  EXPECT_TRUE(ran);
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_EQ(form->FReady, 1);
  // The last slide keeps its own delay (none) and next page.
  const std::vector<SlideStep> expected{{page(*form, 1)->GetRef(), 7}, {page(*form, 2)->GetRef(), 0}};
  EXPECT_EQ(readSlideChain(*form->mainAEHset, *page(*form, 0)), expected);
  // The chain written is a change that closing asks to save.
  EXPECT_TRUE(form->Session->IsModified());
}

TEST_F(MainFormKeywordsTest, SlidesLeftAsTheyWereChangeNothing) {
  auto form = start({file});
  form->Editor->SetMainPageNumber(0);
  settle();
  const std::function<void(TFslides&)> endings[] = {
      [](TFslides& dialog) { dialog.BOkClick(); },
      [&form](TFslides& dialog) {
        dialog.AddSlide(page(*form, 2)->GetRef(), 6, false);
        dialog.BAnnullaClick();
      },
  };
  for (const auto& end : endings) {
    form->Tools->SlidesDialogHook = [&](TFslides& dialog) {
      dialog.show();
      settle();
      end(dialog);
      return dialog.result();
    };
    ASSERT_TRUE(form->dispatch(MainCommand::Slides));
    EXPECT_FALSE(form->Session->IsModified());
  }
}

TEST_F(MainFormKeywordsTest, IndexGoesAtTheCaretAfterOkOnly) {
  auto form = start({file});
  type(*form, QStringLiteral("A"));
  ASSERT_TRUE(form->Indice1 && form->Inserisci1->actions().contains(form->Indice1));

  form->Tools->IndexDialogHook = [](TFindice& dialog) {
    dialog.BAnnullaClick();
    return dialog.result();
  };
  const std::string before = stored(*form);
  ASSERT_TRUE(form->dispatch(MainCommand::InsertIndex));
  EXPECT_EQ(stored(*form), before);

  form->Tools->IndexDialogHook = [](TFindice& dialog) {
    dialog.PageControl1->setCurrentWidget(dialog.TSlineare);
    dialog.CBsel->setChecked(false);
    dialog.RGcoll->SetItemIndex(0);
    dialog.BokClick();
    return dialog.result();
  };
  ASSERT_TRUE(form->dispatch(MainCommand::InsertIndex));
  const std::string text = stored(*form);
  for (const char* name : {"Uno", "Due", "Tre"}) EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;
  EXPECT_EQ(form->FReady, 1);
}

} // namespace
