// The main window's album commands: the album (F12) on its own choice of tab,
// the page list and page deletion on its pages tab, and the clean-up window
// that DeleteAlbumObjects opens, with FIdle cleared while it runs.

#include "dialogs/links/widgets/album_cleanup.h"
#include "dialogs/links/widgets/album_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/main_commands.h"

#include <QMenu>

using namespace main_form_testing;

namespace {

class MainFormAlbumTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    form = start();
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
  int runs = 0;
  form->Tools->CleanupHook = [&](TFCancella& cleanup) {
    ++runs;
    EXPECT_FALSE(cleanup.OnlyUnused);
    EXPECT_EQ(cleanup.Objects, std::vector<ObjectRef>{page->GetRef()});
    EXPECT_EQ(form->FIdle, 0);
    return 2;
  };
  std::vector<TAEHoggetto*> list{page};
  EXPECT_EQ(form->Tools->DeleteAlbumObjects(list, false), 0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(form->FIdle, 1);
}
