// Edit and preview modes with the edit password, the items each mode shows,
// and the commands on the page shown: frames, page tree, reload, header and
// footer, next slide.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "document/widgets/ordered_tree.h"
#include "foundation/letter_digest.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/mode_items.h"
#include "main_form_fixture.h"

#include <QMenu>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using namespace main_form_testing;

// --- the rule as data ----------------------------------------------------------------------------

TEST(ModeItemsTest, EachNameIsShownInTheModesItsRuleSays) {
  struct Case {
    const char* name;
    bool edit, preview, help;
  };
  const Case cases[] = {
      {"EditCutItem", true, false, false},       {"Formato1", true, false, false},
      {"ToolbarEdit", true, false, false},       {"Incolla12", true, false, false},
      {"Ricaricapagina1", false, true, true},    {"Taglia9", false, false, false},
      {"Immagine2", true, false, false},         {"FileOpenItem", true, true, true},
      {"Sololettura1", true, true, true},        {"", true, true, true},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    EXPECT_EQ(shownInMode(name, WindowMode::Edit), c.edit) << c.name;
    EXPECT_EQ(shownInMode(name, WindowMode::Preview), c.preview) << c.name;
    EXPECT_EQ(shownInMode(name, WindowMode::Help), c.help) << c.name;
  }
}

TEST(ModeItemsTest, ThePasswordIsAskedOnlyWithADigestAndACancelNeverAgrees) {
  const std::string digest = Md5Letters("segreto", 16).substr(2, 14);
  const std::string right = "segreto", wrong = "Segreto", empty;
  EXPECT_FALSE(editPasswordAsked("."));
  EXPECT_FALSE(editPasswordAsked(""));
  EXPECT_TRUE(editPasswordAsked(digest));
  EXPECT_TRUE(editPasswordAgrees(".", nullptr));
  EXPECT_TRUE(editPasswordAgrees(digest, &right));
  EXPECT_FALSE(editPasswordAgrees(digest, &wrong));
  EXPECT_FALSE(editPasswordAgrees(digest, &empty));
  EXPECT_FALSE(editPasswordAgrees(digest, nullptr));
}

// --- the window ------------------------------------------------------------------------------------

class MainFormModesTest : public MainFormFixture {
 protected:
  // The password box answered by the test: nullopt is Cancel.
  void answerPassword(TMainForm& form, std::optional<QString> answer) {
    form.EditPasswordHook = [this, answer](QString& text) {
      ++asked;
      if (answer) text = *answer;
      return answer.has_value();
    };
  }

  // A hypertext whose edit password is "segreto": it opens in preview.
  QString protectedFile() {
    const QString file = folder.filePath(QStringLiteral("protetto.aeh"));
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    aeh::Header(doc).setU8(hdr::ReadOnly, 1);
    aeh::Header(doc).setStr(hdr::EditPassword, 16, "segreto");
    EXPECT_TRUE(aeh::SaveToFile(doc, file));
    return file;
  }


  // Counts the pages the editor shows from now on (a reload shows one).
  void countShownPages(TMainForm& form) {
    auto previous = form.Editor->OnPageChanged;
    form.Editor->OnPageChanged = [this, previous, editor = form.Editor](QObject* sender) {
      if (editor->MainPageNumber() >= 0) ++shownPages;
      if (previous) previous(sender);
    };
  }

  // The page the box shows (its working copy), with the box focused.
  static TAEHtesto* currentPage(TMainForm& form) {
    box(form)->setFocus();
    settle();
    return form.Feedback->GetCurrentPage();
  }

  static bool inEditMode(TMainForm& form) { return !form.Editor->ReadOnly; }

  int asked = 0;
  int shownPages = 0;
};

TEST_F(MainFormModesTest, WithoutAPasswordF11SwitchesBothWaysWithoutAsking) {
  auto form = start();
  answerPassword(*form, QStringLiteral("x"));
  ASSERT_TRUE(inEditMode(*form));
  EXPECT_TRUE(form->EditButton->isChecked());
  EXPECT_FALSE(form->Sololettura1->isChecked());

  form->Sololettura1->trigger();
  EXPECT_FALSE(inEditMode(*form));
  EXPECT_TRUE(form->Sololettura1->isChecked());
  EXPECT_FALSE(form->EditButton->isChecked());

  form->Sololettura1->trigger();
  EXPECT_TRUE(inEditMode(*form));
  EXPECT_TRUE(form->EditButton->isChecked());
  EXPECT_FALSE(form->Sololettura1->isChecked());

  // The toolbar toggle does the same.
  form->EditButton->trigger();
  EXPECT_FALSE(inEditMode(*form));
  form->EditButton->trigger();
  EXPECT_TRUE(inEditMode(*form));
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(MainFormModesTest, AWrongOrCancelledPasswordStaysInPreview) {
  auto form = start();
  form->Session->OpenFile(protectedFile(), false);
  settle();
  ASSERT_FALSE(inEditMode(*form));

  struct Case {
    const char* name;
    std::optional<QString> answer;
  };
  for (const Case& c : {Case{"wrong", QStringLiteral("sbagliata")}, Case{"cancelled", std::nullopt}}) {
    script.clear();
    answerPassword(*form, c.answer);
    form->EditButton->trigger();
    EXPECT_FALSE(inEditMode(*form)) << c.name;
    EXPECT_FALSE(form->EditButton->isChecked()) << c.name;
    EXPECT_TRUE(form->Sololettura1->isChecked()) << c.name;
    ASSERT_EQ(script.boxes().size(), 1u) << c.name;
    EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Password errata!")) << c.name;
  }
  EXPECT_EQ(asked, 2);

  script.clear();
  answerPassword(*form, QStringLiteral("segreto"));
  form->Sololettura1->trigger();
  EXPECT_TRUE(inEditMode(*form));
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(form->FEditUsed, 1);
}

// A password given while the hypertext was "Ansi" still opens it for editing
// once "Greco" was chosen: the Greek code page lacks its "\u00F2".
TEST_F(MainFormModesTest, APasswordGivenBeforeAnotherCharacterSetStillAgrees) {
  const QString file = folder.filePath(QStringLiteral("greco.aeh"));
  {
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    aeh::Header(doc).setU8(hdr::ReadOnly, 1);
    aeh::Header(doc).setStr(hdr::EditPassword, 16, EditPasswordMarker);
    aeh::SettingsObject(doc)->SetSetting("NewPHa_h", Md5Letters("per\xF2", 16).substr(2, 14));
    aeh::SetFontCharSet(doc, 161);
    ASSERT_TRUE(aeh::SaveToFile(doc, file));
  }
  auto form = start();
  form->Session->OpenFile(file, false);
  settle();
  ASSERT_FALSE(inEditMode(*form));

  answerPassword(*form, QStringLiteral("pero"));
  form->EditButton->trigger();
  EXPECT_FALSE(inEditMode(*form));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Password errata!"));

  script.clear();
  answerPassword(*form, QStringLiteral("per\u00F2"));
  form->EditButton->trigger();
  EXPECT_TRUE(inEditMode(*form));
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(MainFormModesTest, TheItemsFollowTheModeByName) {
  auto form = start();
  // An item another part of the window makes later follows the rule too.
  auto* later = new QAction(QStringLiteral("Diapositive"), form.get());
  later->setObjectName(QStringLiteral("Slides1"));
  QAction* cutInTable = form->PopupMenuTabella->findChild<QAction*>(QStringLiteral("Taglia3"));
  ASSERT_NE(cutInTable, nullptr);

  const auto shown = [&] {
    return std::vector<bool>{form->EditCutItem->isVisible(),      form->FileSaveItem->isVisible(),
                             form->Formato1->menuAction()->isVisible(), form->Inserisci1->menuAction()->isVisible(),
                             form->Mostracornici1->isVisible(),    cutInTable->isVisible(),
                             later->isVisible(),                   form->Ricaricapagina1->isVisible()};
  };
  form->ApplyItemsByMode();
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true, true, true, false}));
  form->Sololettura1->trigger();
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false, false, false, false, true}));
  // The commands the modes share stay.
  EXPECT_TRUE(form->FileOpenItem->isVisible());
  EXPECT_TRUE(form->CoverButton->isVisible());
  // The toolbar's new, save and export buttons go; the File menu keeps "new".
  for (const char* name : {"NewButton", "BfileSave", "BFileExport"}) {
    auto* button = form->ToolbarFile->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_FALSE(button->isVisible()) << name;
  }
  EXPECT_TRUE(form->FileNewItem->isVisible());
  form->Sololettura1->trigger();
  EXPECT_TRUE(form->ToolbarFile->findChild<QAction*>(QStringLiteral("NewButton"))->isVisible());
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true, true, true, false}));
}

// The Edit menu's undo is an edit-mode item; the toolbar's undo button and
// the window's Ctrl+Z stay in preview and take the newest step back there.
TEST_F(MainFormModesTest, InPreviewCtrlZAndTheUndoButtonUndoTheNewestStep) {
  auto form = start();
  const std::string before = stored(*form);
  type(*form, QStringLiteral("abc"));
  ASSERT_NE(stored(*form), before);
  auto* button = form->ToolbarFile->findChild<QAction*>(QStringLiteral("UndoButton"));
  ASSERT_NE(button, nullptr);

  form->Sololettura1->trigger();
  settle();
  ASSERT_FALSE(inEditMode(*form));
  EXPECT_FALSE(form->EditUndoItem->isVisible());
  EXPECT_TRUE(button->isVisible());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_Z, Qt::ControlModifier));
  settle();
  EXPECT_EQ(stored(*form), before);
  EXPECT_FALSE(button->isEnabled());

  // Back in edit mode the key undoes through the menu's item, as before.
  form->Sololettura1->trigger();
  settle();
  type(*form, QStringLiteral("d"));
  ASSERT_NE(stored(*form), before);
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_Z, Qt::ControlModifier));
  settle();
  EXPECT_EQ(stored(*form), before);
  EXPECT_FALSE(form->EditUndoItem->isEnabled());
}

// Preview hides the editing toolbars; back in edit mode each shows as the
// toolbars dialog set it: "Visualizza" keeps a toolbar the text does not use
// in sight, greyed, "Automatica" shows those the text uses, "Nascondi" none.
TEST_F(MainFormModesTest, BackInEditModeTheToolbarsShowAsTheirVisibleModeSays) {
  auto form = start();
  box(*form)->setFocus();
  settle();
  form->ToolBarImage->SetVisibleMode(vmEverVisible);
  form->ToolbarParag->SetVisibleMode(vmEverInvisible);
  const auto state = [&] {
    std::vector<std::pair<bool, bool>> shownAndEnabled;
    for (TQoToolBar97* bar : {form->ToolBarImage, form->ToolbarFormato, form->ToolbarParag})
      shownAndEnabled.emplace_back(bar->isVisible(), bar->isEnabled());
    return shownAndEnabled;
  };
  using State = std::vector<std::pair<bool, bool>>;
  const State editing{{true, false}, {true, true}, {false, true}};
  ASSERT_EQ(state(), editing);

  for (QAction* toggle : {form->Sololettura1, form->EditButton}) {
    toggle->trigger();
    settle();
    for (TQoToolBar97* bar : {form->ToolBarImage, form->ToolbarFormato, form->ToolbarParag})
      EXPECT_FALSE(bar->isVisible()) << bar->objectName().toStdString();
    toggle->trigger();
    settle();
    box(*form)->setFocus();
    settle();
    EXPECT_EQ(state(), editing) << toggle->objectName().toStdString();
  }
}

TEST_F(MainFormModesTest, LeavingEditModeOnAPageWithANextSlideReloadsItOnce) {
  auto form = start();
  pagesUpTo(*form, 2);
  form->Editor->SetMainPageNumber(0);
  settle();
  TAEHtesto* page = currentPage(*form);
  ASSERT_NE(page, nullptr);
  page->Record().setI32(rec::page::NextSlide, MakeRef(PageKind, 1));
  // The slide show, once started, waits long enough for the test.
  page->Record().setI16(rec::page::SlideDelay, 3600);
  // A zone added meanwhile asks for a refresh too: still one reload.
  form->FRefreshOnPreview = 1;
  form->Editor->Modified = true;
  countShownPages(*form);

  form->Sololettura1->trigger();
  settle();
  EXPECT_EQ(shownPages, 1);
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_EQ(form->FRefreshOnPreview, 0);
  // The reload stored the page with its slide.
  EXPECT_EQ(aeh::ObjectAt(*form->mainAEHset, PageKind, 0)->Record().i32(rec::page::NextSlide), MakeRef(PageKind, 1));

  // Without a slide and without changes nothing is shown again.
  form->Sololettura1->trigger();
  currentPage(*form)->Record().setI32(rec::page::NextSlide, -1);
  shownPages = 0;
  form->Sololettura1->trigger();
  settle();
  EXPECT_EQ(shownPages, 0);
}

TEST_F(MainFormModesTest, NoHeaderMarksTheEditorModifiedAndReloadsAfterTheCommand) {
  auto form = start();
  pagesUpTo(*form, 2);
  TAEHtesto* page = currentPage(*form);
  ASSERT_NE(page, nullptr);
  page->Record().setI32(rec::page::HeaderPage, 1);
  form->Editor->Modified = false;
  countShownPages(*form);

  form->Nessunaintestazione1->trigger();
  EXPECT_EQ(page->Record().i32(rec::page::HeaderPage), -2);
  EXPECT_TRUE(form->Editor->Modified);
  EXPECT_EQ(shownPages, 0);
  settle();
  EXPECT_EQ(shownPages, 1);
  const int shown = form->Editor->MainPageNumber();
  EXPECT_EQ(aeh::ObjectAt(*form->mainAEHset, PageKind, shown)->Record().i32(rec::page::HeaderPage), -2);

  // The footer alike; a read-only editor changes no page.
  form->Sololettura1->trigger();
  page = currentPage(*form);
  ASSERT_NE(page, nullptr);
  const std::int32_t footer = page->Record().i32(rec::page::FooterPage);
  form->PageView->DropFooter();
  EXPECT_EQ(page->Record().i32(rec::page::FooterPage), footer);
}

TEST_F(MainFormModesTest, TheNextSlideItemNamesTheSlideOrIsDisabled) {
  auto form = start();
  pagesUpTo(*form, 2);
  form->Editor->SetMainPageNumber(0);
  settle();
  TAEHtesto* page = currentPage(*form);
  ASSERT_NE(page, nullptr);
  page->Record().setI32(rec::page::NextSlide, -1);
  form->PopupMenuChPagPopup();
  EXPECT_FALSE(form->Vaiaprossimaslide1->isEnabled());
  EXPECT_EQ(form->Vaiaprossimaslide1->text(), QStringLiteral("Vai a prossima &diapositiva"));
  EXPECT_TRUE(form->PopupMenuChPag->actions().contains(form->Vaiaprossimaslide1));

  page->Record().setI32(rec::page::NextSlide, MakeRef(PageKind, 1));
  form->PopupMenuChPagPopup();
  EXPECT_TRUE(form->Vaiaprossimaslide1->isEnabled());
  EXPECT_EQ(form->Vaiaprossimaslide1->text(), QStringLiteral("Vai a prossima &diapositiva (P1 @1)"));
  form->Vaiaprossimaslide1->trigger();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
}

TEST_F(MainFormModesTest, HeaderAndFooterItemsShowTheirPages) {
  auto form = start();
  pagesUpTo(*form, 3);
  form->Editor->SetMainPageNumber(0);
  settle();
  TAEHtesto* page = currentPage(*form);
  ASSERT_NE(page, nullptr);
  page->Record().setI32(rec::page::HeaderPage, 1);
  page->Record().setI32(rec::page::FooterPage, -2);
  form->Editor->Modified = false;
  form->VaiAPie1->trigger();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  form->VaiATestata1->trigger();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
}

TEST_F(MainFormModesTest, FramesCoverSummaryAndThePageTree) {
  auto form = start();
  pagesUpTo(*form, 3);
  // The frames view and the advanced frame-set button.
  ASSERT_TRUE(form->Editor->ShowNested());
  EXPECT_TRUE(form->PropCorn->isVisible());
  form->NestedButton->trigger();
  EXPECT_FALSE(form->Editor->ShowNested());
  EXPECT_FALSE(form->Mostracornici1->isChecked());
  EXPECT_FALSE(form->PropCorn->isVisible());
  form->Mostracornici1->trigger();
  EXPECT_TRUE(form->Editor->ShowNested());
  EXPECT_TRUE(form->NestedButton->isChecked());
  EXPECT_TRUE(form->PropCorn->isVisible());

  // Cover and summary.
  form->Editor->SetMainPageNumber(2);
  settle();
  form->CoverButton->trigger();
  EXPECT_EQ(form->Editor->MainPageNumber(), aeh::StartPageIndex(*form->mainAEHset));
  form->Editor->SetMainPageNumber(2);
  form->SummaryButton->trigger();
  EXPECT_EQ(form->Editor->MainPageNumber(), aeh::MainPageIndex(*form->mainAEHset));

  // The page tree: a click shows the page through the pending action.
  ASSERT_NE(form->FTocTree, nullptr);
  EXPECT_TRUE(form->FTocTree->isHidden());
  form->Seetree1->trigger();
  EXPECT_FALSE(form->FTocTree->isHidden());
  EXPECT_FALSE(form->FTocSplitter->isHidden());
  EXPECT_TRUE(form->Seetree1->isChecked());
  ASSERT_NE(form->FTocTree->SelectRef(MakeRef(PageKind, 1)), nullptr);
  form->TocTreeClick();
  EXPECT_EQ(form->FPendingAction, paTreeClick);
  form->RunPendingAction();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_EQ(form->FPendingAction, paIdle);
  // Delete is no move in the tree.
  form->FPendingAction = paIdle;
  form->TocTreeKeyUp(Qt::Key_Delete);
  EXPECT_EQ(form->FPendingAction, paIdle);
  form->Seetree1->trigger();
  EXPECT_TRUE(form->FTocTree->isHidden());
  EXPECT_FALSE(form->Seetree1->isChecked());
}

} // namespace

// A window launcher on a page opens its window whenever the page is shown to
// the reader: on entering preview on that page as well as on going there in
// preview. While editing it opens nothing.
TEST_F(MainFormModesTest, EnteringPreviewStartsTheWindowLaunchersOfThePageShown) {
  auto form = start();
  pagesUpTo(*form, 2);
  TAEHset& doc = *form->mainAEHset;
  auto object = [&](TOggettiHel kind, int subtype) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(kind);
    made->SetDocument(&doc);
    made->Clear();
    made->InitDefaults();
    made->SetSubtype(subtype);
    return TAEHoggetto::RegisterInSet(std::move(made));
  };
  // A special link opening page 0 in a new window, and its launcher.
  TAEHoggetto* link = object(TOggettiHel::speclink, 1);
  link->Record().setU8(rec::speclink::Mode, 3);
  link->Record().setI32(rec::speclink::Target, MakeRef(PageKind, 0));
  link->Record().setI32(rec::speclink::Anchor, -1);
  TAEHoggetto* launcher = object(TOggettiHel::shortObj, 13);
  launcher->Record().setI32(rec::shortobj::Number, link->GetRef());
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(launcher->GetRef()));
  const std::string text = std::string("<Z S0 >Con finestra <$") + digits + ">";
  aeh::ObjectAt(doc, PageKind, 1)->SetContent(QByteArray(text.data(), static_cast<qsizetype>(text.size())) +
                                              QByteArray(1, '\0'));
  const auto windows = [&] {
    settle();
    return form->Following->LinkSeparateWindows().size();
  };

  form->Editor->SetMainPageNumber(1);
  ASSERT_TRUE(inEditMode(*form));
  EXPECT_EQ(windows(), 0u);
  form->Sololettura1->trigger();
  EXPECT_EQ(windows(), 1u);
  // Back to editing opens nothing; going to the page in preview opens it.
  form->Sololettura1->trigger();
  EXPECT_EQ(windows(), 1u);
  form->Sololettura1->trigger();
  EXPECT_EQ(windows(), 2u);
  form->Editor->SetMainPageNumber(0);
  form->Editor->SetMainPageNumber(1);
  EXPECT_EQ(windows(), 3u);
  EXPECT_TRUE(script.boxes().empty());
}

namespace {

TEST_F(MainFormModesTest, InPreviewTheArrowKeysWalkThePageTree) {
  auto form = start();
  pagesUpTo(*form, 3);
  form->Sololettura1->trigger();
  ASSERT_FALSE(inEditMode(*form));
  form->Seetree1->trigger();
  ASSERT_NE(form->FTocTree->SelectRef(MakeRef(PageKind, 1)), nullptr);
  form->activateWindow();
  form->FTocTree->setFocus();
  form->TocTreeClick();
  form->RunPendingAction();
  ASSERT_EQ(form->Editor->MainPageNumber(), 1);
  ASSERT_TRUE(form->FTocTree->hasFocus());
  // A key goes down where the focus is and comes up where the focus went.
  for (const auto& [key, reached] : {std::pair{Qt::Key_Down, 2}, std::pair{Qt::Key_Up, 1}}) {
    const int page = reached;
    QTest::keyPress(QApplication::focusWidget(), key);
    QTest::keyRelease(QApplication::focusWidget(), key);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Editor->MainPageNumber() == page; }, 5000)) << page;
    EXPECT_TRUE(form->FTocTree->hasFocus()) << page;
  }
  // Elsewhere they take the focus to the page shown, which they scroll.
  form->PageNumber->setFocus();
  ASSERT_TRUE(form->PageNumber->isAncestorOf(QApplication::focusWidget()) || form->PageNumber->hasFocus());
  EXPECT_FALSE(form->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier));
  EXPECT_TRUE(form->Editor->isAncestorOf(QApplication::focusWidget()));
}

} // namespace
