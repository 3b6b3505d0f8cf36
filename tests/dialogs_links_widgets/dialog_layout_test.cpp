// The link, picture and search dialogs laid out: each at the size it opens
// at and at the smallest it lets itself be made, its lists and previews take
// a fair share of the window, its search fields keep room for a word, no
// caption is cut and no column caption is squeezed. The size a dialog opens
// at is cut to the screen (800 x 600 for the tests). Set QUILLORY_LOOK_DIR to
// keep a picture of each for a look.

#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/find_file_dialog.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/links/widgets/link_target_chooser.h"
#include "dialogs/links/widgets/page_chooser_dialog.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_list_view.h"
#include "frame_set_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Measures the album, file search, picture chooser, link chooser and page chooser, each at two
// window sizes. A test builds the dialog afresh for each size, selects the tab if there is one,
// shows it through showAt and then asks the window_layout helpers for cut controls, shares of the
// window and room in the search fields. The limits are lower bounds, so a layout may change freely
// as long as no pane falls below its share. The fixture supplies a small document with named pages
// and a temporary configuration folder, which keeps remembered window sizes away from the user's
// own.
enum class Size { Default, Smallest };
constexpr Size BothSizes[] = {Size::Default, Size::Smallest};

QString sizeName(Size size) { return size == Size::Default ? QStringLiteral("default") : QStringLiteral("smallest"); }

// The dialog shown at the size; its picture kept as name-size.
void showAt(QWidget& window, Size size, const QString& name) {
  // Both ways show the window, so a caller can measure as soon as showAt returns. The picture is
  // taken last, when the size is final.
  if (size == Size::Default) window_layout::showDefault(window);
  else window_layout::showSmallest(window);
  window_layout::keepPicture(window, name + QLatin1Char('-') + sizeName(size));
}

// The report view inside a file list.
const QAbstractItemView* reportOf(const TQoFileListView* list) { return list->findChild<QTreeView*>(); }

class DialogLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    // The timer is shared by the whole program, so the teardown turns it off again rather than
    // leave it enabled for the next test.
    Qo100Timer->SetEnabled(true);
    pages.page("copertina")->SetName("Copertina");
    pages.page("seconda")->SetName("Seconda");
  }
  void TearDown() override {
    Qo100Timer->SetEnabled(false);
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
  }

  framefx::PagesDocument pages;

 private:
  // Destroyed with the fixture, after TearDown has put the variable back, so the variable does not
  // name a folder that is already removed.
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

TEST_F(DialogLayoutTest, TheAlbumGivesItsListMostOfTheWidthAndItsPreviewTheRest) {
  struct Tab {
    const char* name;
    int tab;
  };
  for (const Tab& tab : {Tab{"immagini", TFalbum::TabImages}, Tab{"pagine", TFalbum::TabPages},
                         Tab{"html", TFalbum::TabHtml}}) {
    for (Size size : BothSizes) {
      SCOPED_TRACE(std::string(tab.name) + " " + sizeName(size).toStdString());
      // Made anew in each round because the album takes it by move.
      AlbumHost host;
      host.Links.Document = &pages.doc;
      TFalbum album(std::move(host));
      // Chosen before the window is shown, so the measures below are those of this tab's controls.
      album.SetTab(tab.tab);
      showAt(album, size, QStringLiteral("album-") + QLatin1String(tab.name));
      EXPECT_EQ(window_layout::cutControls(album), QStringList());
      // The html tab may give its list less. On the other tabs the list's 0.45 and the preview's
      // 0.3 add up to 0.75, which leaves a quarter of the width for everything else.
      EXPECT_GE(window_layout::widthShare(album.AEHListViewImg, album), tab.tab == TFalbum::TabHtml ? 0.3 : 0.45);
      EXPECT_GE(window_layout::widthShare(album.Area, album), 0.3);
      EXPECT_GE(window_layout::heightShare(album.AEHListViewImg, album), 0.55);
      EXPECT_GE(window_layout::fieldCharacters(album.Edit1), 12);
      EXPECT_EQ(window_layout::clippedColumns(album.AEHListViewImg), QStringList());
      // Asked only of the images tab at its opening size. At the smallest size a column may lie
      // out of sight, but by the check above it may not be squeezed.
      if (size == Size::Default && tab.tab == TFalbum::TabImages) {
        EXPECT_EQ(window_layout::columnsOutOfSight(album.AEHListViewImg), QStringList());
      }
    }
  }
}

TEST_F(DialogLayoutTest, TheAlbumKeepsItsSizeAndTheListsShareAcrossOpenings) {
  QList<int> shares;
  {
    // The block destroys the first album before the second is made, so what the second one shows
    // can only come from what was kept in between.
    AlbumHost host;
    host.Links.Document = &pages.doc;
    TFalbum album(std::move(host));
    window_layout::showDefault(album);
    // Smaller than the 800 x 600 test screen, so the size is not cut when the dialog opens again.
    album.resize(780, 560);
    album.Splitter->setSizes({520, 230});
    window_layout::settle(album);
    // Read back rather than taken as 520 and 230: those add up to 750, and a splitter fits the
    // sizes it is given to the width it really has.
    shares = album.Splitter->sizes();
    // Leaving through this button instead of accepting must keep the size and the shares too.
    album.BAnnullaClick();
  }
  AlbumHost host;
  host.Links.Document = &pages.doc;
  TFalbum again(std::move(host));
  // Showing at the default size must not replace the remembered one, or the comparison with 780 x
  // 560 fails.
  window_layout::showDefault(again);
  EXPECT_EQ(again.size(), QSize(780, 560));
  EXPECT_EQ(again.Splitter->sizes(), shares);
}

TEST_F(DialogLayoutTest, TheFileSearchShowsFoldersFilesFoundAndPreviewSideBySide) {
  for (Size size : BothSizes) {
    SCOPED_TRACE(sizeName(size).toStdString());
    TFTrovaFile find;
    showAt(find, size, QStringLiteral("trova-file"));
    EXPECT_EQ(window_layout::cutControls(find), QStringList());
    // The three panes stand side by side, so their limits have to fit together: 0.3 + 0.28 + 0.28
    // is 0.86, leaving 0.14 of the width for margins and gaps. Raising one limit takes from that
    // rest.
    EXPECT_GE(window_layout::widthShare(find.QoFileListView1, find), 0.3);
    EXPECT_GE(window_layout::widthShare(find.ListBox1, find), 0.28);
    // Looked up by object name, so renaming the panel in the dialog breaks this line at run time
    // and not when compiling.
    EXPECT_GE(window_layout::widthShare(find.findChild<QFrame*>(QStringLiteral("PreviewPanel")), find), 0.28);
    EXPECT_GE(window_layout::heightShare(find.ListBox1, find), 0.6);
    EXPECT_GE(window_layout::fieldCharacters(find.Edit1), 12);
    // The file list wraps its report view, and the column check needs the inner view.
    EXPECT_EQ(window_layout::clippedColumns(reportOf(find.QoFileListView1)), QStringList());
  }
}

TEST_F(DialogLayoutTest, EachTabOfThePictureChooserGivesItsListsAndSearchFieldsRoom) {
  struct Tab {
    const char* name;
    int index;
    // Functions rather than pointers, because the table is built before any dialog exists and each
    // round has a new one.
    std::function<QWidget*(TFimmagini&)> list;
    std::function<QLineEdit*(TFimmagini&)> field;
  };
  // The index is the tab's position in PageControl1. Position 2 comes twice, as that tab holds
  // both a list of files and a list of pictures, each with its own search field.
  const Tab tabs[] = {
      {"album", 0, [](TFimmagini& d) { return d.AEHListViewImg; }, [](TFimmagini& d) { return d.Edit1; }},
      {"disco", 1, [](TFimmagini& d) { return d.FileListF; }, [](TFimmagini& d) { return d.EditFileF; }},
      {"altri-ipertesti", 2, [](TFimmagini& d) { return d.FileListAI; }, [](TFimmagini& d) { return d.EditFileAI; }},
      {"altri-ipertesti-immagini", 2, [](TFimmagini& d) { return d.AEHListViewAI; },
       [](TFimmagini& d) { return d.EditAI; }},
  };
  for (const Tab& tab : tabs) {
    for (Size size : BothSizes) {
      SCOPED_TRACE(std::string(tab.name) + " " + sizeName(size).toStdString());
      TFimmagini chooser(&pages.doc);
      chooser.Mode = 0;
      // Shown a first time so that the tab and the panel are changed on an open dialog. showAt
      // then brings it to the size under test with its final content.
      window_layout::showDefault(chooser);
      chooser.PageControl1->setCurrentIndex(tab.index);
      // The images of another hypertext show once one is open.
      if (tab.list(chooser) == chooser.AEHListViewAI) chooser.PanelImmaginiAI->show();
      showAt(chooser, size, QStringLiteral("immagini-") + QLatin1String(tab.name));
      EXPECT_EQ(window_layout::cutControls(chooser), QStringList());
      EXPECT_GE(window_layout::widthShare(tab.list(chooser), chooser), 0.45);
      EXPECT_GE(window_layout::fieldCharacters(tab.field(chooser)), 12);
    }
  }
}

TEST_F(DialogLayoutTest, EachTabOfTheLinkChooserGivesItsListsPreviewsAndSearchFieldsRoom) {
  struct Tab {
    const char* name;
    std::function<QWidget*(TFCollega&)> tab;
    std::function<QWidget*(TFCollega&)> list;
    // The least share differs by tab: 0.8 where the list has the width almost to itself, 0.45 for
    // a large preview, down to 0.2 where several panes share the tab.
    double listShare;
    // Left empty for a tab with no search field to measure, so it must be tested before it is
    // called.
    std::function<QLineEdit*(TFCollega&)> field;
  };
  const Tab tabs[] = {
      {"pagina", [](TFCollega& d) { return d.TSlinkInterno; }, [](TFCollega& d) { return d.AEHListViewPag; }, 0.3,
       [](TFCollega& d) { return d.Edit1; }},
      {"copia-pagina", [](TFCollega& d) { return d.TSlinkInternoC; }, [](TFCollega& d) { return d.Preview; }, 0.45,
       [](TFCollega& d) { return d.Edit1; }},
      {"altro-ipertesto", [](TFCollega& d) { return d.TSaltroIpertesto; },
       [](TFCollega& d) { return d.AEHListViewAI; }, 0.2, [](TFCollega& d) { return d.EditAI; }},
      {"altro-ipertesto-file", [](TFCollega& d) { return d.TSaltroIpertesto; },
       [](TFCollega& d) { return d.FileListAI; }, 0.2, [](TFCollega& d) { return d.EditFileAI; }},
      {"indirizzo", [](TFCollega& d) { return d.TSinternet; }, [](TFCollega& d) { return d.AEHListViewInt; }, 0.8,
       nullptr},
      {"file", [](TFCollega& d) { return d.TSzip; }, [](TFCollega& d) { return d.QoFileListViewZip; }, 0.8,
       [](TFCollega& d) { return d.EditFileZip; }},
      {"modello", [](TFCollega& d) { return d.TSmodelli; }, [](TFCollega& d) { return d.PreviewMod; }, 0.45,
       [](TFCollega& d) { return d.EditMod; }},
      {"html", [](TFCollega& d) { return d.TShtml; }, [](TFCollega& d) { return d.PreviewHtml; }, 0.45,
       [](TFCollega& d) { return d.EditHtml; }},
  };
  // Where the main pane of a tab is its preview, the table names the preview as the list, and the
  // same share check covers it.
  for (const Tab& tab : tabs) {
    for (Size size : BothSizes) {
      SCOPED_TRACE(std::string(tab.name) + " " + sizeName(size).toStdString());
      LinkDialogHost host;
      host.Document = &pages.doc;
      TFCollega chooser(host);
      chooser.Mode = ChooserMode::Link;
      window_layout::showDefault(chooser);
      // Selected by widget and not by position, so reordering the tabs does not disturb the table.
      chooser.PageControl1->setCurrentWidget(tab.tab(chooser));
      showAt(chooser, size, QStringLiteral("collega-") + QLatin1String(tab.name));
      EXPECT_EQ(window_layout::cutControls(chooser), QStringList());
      EXPECT_GE(window_layout::widthShare(tab.list(chooser), chooser), tab.listShare);
      if (tab.field) {
        EXPECT_GE(window_layout::fieldCharacters(tab.field(chooser)), 12);
      }
      // On this tab the list and the preview are both measured. Their limits, 0.3 and 0.45, must
      // hold at once and leave a quarter of the width over.
      if (tab.tab(chooser) == chooser.TSlinkInterno) {
        EXPECT_GE(window_layout::widthShare(chooser.Preview, chooser), 0.45);
      }
    }
  }
}

TEST_F(DialogLayoutTest, ThePageChooserGivesThePagesThePreviewAndTheChoiceEachAShare) {
  for (Size size : BothSizes) {
    SCOPED_TRACE(sizeName(size).toStdString());
    PageChoiceHost host;
    host.Document = &pages.doc;
    TFscegliPag chooser(host);
    showAt(chooser, size, QStringLiteral("scegli-pagine"));
    EXPECT_EQ(window_layout::cutControls(chooser), QStringList());
    // Three panes side by side: each list a good fifth, the preview more.
    EXPECT_GE(window_layout::widthShare(chooser.AEHListViewPag, chooser), 0.22);
    // With 0.22 for each list beside it the limits add up to 0.74, so about a quarter is left for
    // what stands between and around the panes.
    EXPECT_GE(window_layout::widthShare(chooser.Preview, chooser), 0.3);
    EXPECT_GE(window_layout::widthShare(chooser.PagScelte, chooser), 0.22);
    EXPECT_GE(window_layout::fieldCharacters(chooser.Edit1), 12);
    EXPECT_EQ(window_layout::clippedColumns(chooser.AEHListViewPag), QStringList());
  }
}

} // namespace
