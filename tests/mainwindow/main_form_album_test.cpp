// The main window's album commands: the album (F12) on its own choice of tab,
// the page list and page deletion on its pages tab, and the clean-up window
// that DeleteAlbumObjects opens, with FIdle cleared while it runs.

#include "dialogs/links/widgets/album_cleanup.h"
#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/widgets/object_list_view.h"
#include "editor/text_attributes.h"
#include "editor/widgets/text_box/text_box.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/main_commands.h"

#include <QMenu>

using namespace main_form_testing;

namespace {

// Each test gets a newly started form whose AlbumHook is already set, so dispatching an album
// command runs the hook's code on the TFalbum. Tests that need to work inside the album replace
// the hook, and tabs then stays empty.
class MainFormAlbumTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    form = start();
    // Notes the tab the album is on when the hook runs, then returns 2 without touching anything.
    // The tests that call BOkClick return 1 instead.
    form->Tools->AlbumHook = [this](TFalbum& album) {
      tabs.push_back(album.CurrentTab());
      return 2;
    };
  }
  std::unique_ptr<TMainForm> form;
  std::vector<int> tabs;
};

} // namespace

TEST_F(MainFormAlbumTest, CommandsOpenTheAlbum) {
  ASSERT_NE(form->Albumimmaginiefiles1, nullptr);
  EXPECT_EQ(form->Albumimmaginiefiles1->shortcut(), QKeySequence(Qt::Key_F12));
  EXPECT_EQ(form->Albumimmaginiefiles1->text(), QStringLiteral("&Album immagini - files - pagine e cancellazioni..."));
  ASSERT_TRUE(form->dispatch(MainCommand::Album));
  ASSERT_TRUE(form->dispatch(MainCommand::PageList));
  ASSERT_TRUE(form->dispatch(MainCommand::DeletePages));
  // Must be an ASSERT: the lines below index tabs, and a command that never reached the hook would
  // leave it shorter than three.
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(tabs[0], TFalbum::TabImages);
  EXPECT_EQ(tabs[1], TFalbum::TabPages);
  EXPECT_EQ(tabs[2], TFalbum::TabPages);
  // The items sit in the page menu.
  EXPECT_TRUE(form->Pagina1->actions().contains(form->Listapagine1));
  EXPECT_TRUE(form->Pagina1->actions().contains(form->Cancellapagine1));
  EXPECT_TRUE(form->Pagina1->actions().contains(form->Albumimmaginiefiles1));
}

TEST_F(MainFormAlbumTest, DeleteAlbumObjectsOpensTheCleanUp) {
  TAEHoggetto* page = aeh::ObjectAt(*form->mainAEHset, 0, 0);
  ASSERT_NE(page, nullptr);
  // Counts hook calls, because the expectations inside the hook would pass unnoticed if it never
  // ran.
  int runs = 0;
  form->Tools->CleanupHook = [&](TFCancella& cleanup) {
    ++runs;
    EXPECT_FALSE(cleanup.OnlyUnused);
    EXPECT_EQ(cleanup.Objects, std::vector<ObjectRef>{page->GetRef()});
    // FIdle can only be seen cleared from inside the hook; by the time DeleteAlbumObjects returns
    // it must be 1 again, as checked at the end.
    EXPECT_EQ(form->FIdle, 0);
    return 2;
  };
  std::vector<TAEHoggetto*> list{page};
  // The false argument is what the hook sees as OnlyUnused, and with the hook returning 2 the call
  // must give 0.
  EXPECT_EQ(form->Tools->DeleteAlbumObjects(list, false), 0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(form->FIdle, 1);
}

// The page shown holds its own copy of an HTML code object in it: a snippet
// edited in the album stays when the page is edited and stored afterwards.
TEST_F(MainFormAlbumTest, ASnippetEditedInTheAlbumOutlivesTheNextEditOfThePageShown) {
  TAEHset& doc = *form->mainAEHset;
  type(*form, QStringLiteral("ab"));
  auto html = std::make_unique<TAEHoggetto>();
  html->SetKind(TOggettiHel::shortObj);
  html->SetDocument(&doc);
  html->Clear();
  html->InitDefaults();
  html->SetSubtype(11);
  html->SetAttrBlock(MakeWrapperStream("<b>vecchio</b>"));
  // The move leaves html empty, so from here on the object has to be looked up in the document.
  ASSERT_TRUE(box(*form)->SelAttributes().InsertObject(std::move(html), false));
  form->Editor->ShowPageAgain();
  // Finds the first shortObj of subtype 11 that isn't deleted, or null. It searches afresh on each
  // call, so the check after the second edit doesn't rely on a pointer taken before it.
  const auto snippetObject = [&]() -> TAEHoggetto* {
    const int kind = static_cast<int>(TOggettiHel::shortObj);
    for (int i = 0; i < aeh::KindCount(doc, kind); ++i) {
      TAEHoggetto* object = aeh::ObjectAt(doc, kind, i);
      if (object && !object->IsDeleted() && object->Subtype() == 11) return object;
    }
    return nullptr;
  };
  TAEHoggetto* registered = snippetObject();
  ASSERT_NE(registered, nullptr);
  const ObjectRef ref = registered->GetRef();

  form->Tools->AlbumHook = [&](TFalbum& album) {
    album.SetTab(TFalbum::TabHtml);
    album.AEHListViewImg->SelectRef(ref);
    album.AEHListViewImgClick();
    // The album must be working on the document's registered object, the same pointer found above.
    EXPECT_EQ(album.SnippetObject(), registered);
    album.WrapperPanel1->SetHtmlText(QStringLiteral("<i>nuovo</i>"));
    album.BOkClick();
    return 1;
  };
  ASSERT_TRUE(form->dispatch(MainCommand::Album));
  ASSERT_NE(aeh::ObjectByRef(doc, ref), nullptr);
  // The new text goes in front of the old rather than replacing it: "<i>nuovo</i>" set over
  // "<b>vecchio</b>" gives both, in that order.
  EXPECT_EQ(WrapperStreamText(*aeh::ObjectByRef(doc, ref)->AttrBlock()), QByteArray("<i>nuovo</i><b>vecchio</b>"));

  // Edits the page after the album has closed, then shows it again. If the page's copy still held
  // the old snippet, storing it would bring back "<b>vecchio</b>" alone.
  type(*form, QStringLiteral("c"));
  form->Editor->ShowPageAgain();
  TAEHoggetto* after = snippetObject();
  ASSERT_NE(after, nullptr);
  ASSERT_NE(after->AttrBlock(), nullptr);
  EXPECT_EQ(WrapperStreamText(*after->AttrBlock()), QByteArray("<i>nuovo</i><b>vecchio</b>"));
  // Shows that the second edit did reach the stored page, so the snippet check above covers a real
  // store.
  EXPECT_NE(stored(*form).find('c'), std::string::npos) << stored(*form);
}

// The same for the head code of the page shown, which its copy holds too.
TEST_F(MainFormAlbumTest, HeadCodeEditedInTheAlbumOutlivesTheNextEditOfThePageShown) {
  TAEHset& doc = *form->mainAEHset;
  type(*form, QStringLiteral("ab"));
  form->Editor->ShowPageAgain();
  // Head code belongs to the page object itself, so the album is given the page's own reference,
  // not that of an object inside it.
  const ObjectRef page = aeh::ObjectAt(doc, PageKind, 0)->GetRef();
  form->Tools->AlbumHook = [&](TFalbum& album) {
    album.SetTab(TFalbum::TabHtmlHead);
    album.AEHListViewImg->SelectRef(page);
    album.AEHListViewImgClick();
    album.WrapperPanel1->SetHtmlText(QStringLiteral("<meta name=\"testa\">"));
    album.BOkClick();
    return 1;
  };
  ASSERT_TRUE(form->dispatch(MainCommand::Album));
  type(*form, QStringLiteral("c"));
  form->Editor->ShowPageAgain();
  // Fetched again after the edit instead of reusing an earlier pointer. The local name hides the
  // stored() helper for the rest of this test.
  const TAEHoggetto* stored = aeh::ObjectAt(doc, PageKind, 0);
  ASSERT_NE(stored, nullptr);
  ASSERT_NE(stored->AttrBlock(), nullptr);
  // Looks for the tag anywhere in the block, so other content beside it doesn't fail the test.
  EXPECT_TRUE(stored->AttrBlock()->contains("<meta name=\"testa\">"));
  EXPECT_TRUE(stored->ContentBytes().contains('c'));
}
