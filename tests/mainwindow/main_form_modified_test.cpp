// When the main window calls a hypertext modified: showing its pages one
// after the other (in one frame or in a frame layout), following a link and
// clicking into a frame change nothing; typing does, and stays a change
// however the pages are shown afterwards. So does what the album and the
// remarks panel change, also in a hypertext only viewed so far.

#include "dialogs/links/widgets/album_cleanup.h"
#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/hypertext_search_window.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/page_view.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/page_remarks.h"
#include "mainwindow/widgets/main_commands.h"
#include "mainwindow/widgets/tool_windows.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <utility>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int No = 7;

using namespace main_form_testing;

class ModifiedStateTest : public MainFormFixture {
 protected:
  // The window on a copy of a stored hypertext of tests/fixtures.
  std::unique_ptr<TMainForm> startOn(const char* name) {
    const QString document = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".aeh"));
    QFile::remove(document);
    EXPECT_TRUE(QFile::copy(fixture(name), document));
    auto form = start({document});
    EXPECT_EQ(form->FFileName, document);
    return form;
  }

  static std::vector<int> livePages(TMainForm& form) {
    std::vector<int> pages;
    TAEHset* doc = form.mainAEHset;
    for (int i = 0; i < aeh::KindCount(*doc, PageKind); ++i) {
      const TAEHoggetto* page = aeh::ObjectAt(*doc, PageKind, i);
      if (page && !page->IsDeleted()) pages.push_back(i);
    }
    return pages;
  }

  static void show(TMainForm& form, int page) {
    form.Editor->SetMainPageNumber(page);
    settle();
  }

  // Unchanged as the author sees it: no flag, no word in the status bar.
  static void expectUnchanged(TMainForm& form, const std::string& where) {
    EXPECT_FALSE(form.Session->IsModified()) << where;
    EXPECT_FALSE(aeh::Modified(*form.mainAEHset)) << where;
    EXPECT_EQ(form.StatusPanels[1]->text().toStdString(), "") << where;
    EXPECT_EQ(form.StatusPanels[2]->text().toStdString(), "") << where;
  }
};

TEST_F(ModifiedStateTest, ShowingEveryPageAndComingBackChangesNothing) {
  for (const char* name : {"links", "text_styles", "frames", "tables"}) {
    SCOPED_TRACE(name);
    auto form = startOn(name);
    const int first = form->Editor->MainPageNumber();
    ASSERT_GE(first, 0);
    const std::vector<int> pages = livePages(*form);
    ASSERT_GE(pages.size(), 1u);
    expectUnchanged(*form, "opened");
    for (int page : pages) {
      show(*form, page);
      ASSERT_EQ(form->Editor->MainPageNumber(), page);
      expectUnchanged(*form, "page " + std::to_string(page));
    }
    show(*form, first);
    expectUnchanged(*form, "back on the first page");
    // Closed and shown again, as an export does.
    show(*form, -1);
    show(*form, first);
    expectUnchanged(*form, "shown again");
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(script.boxes().empty()) << "closing asks nothing";
    script.clear();
  }
}

TEST_F(ModifiedStateTest, FollowingALinkAndClickingIntoAFrameChangeNothing) {
  {
    // links: the page of links, its link to the page "Arrivo" followed, and
    // back.
    auto form = startOn("links");
    auto named = [&form](const char* name) {
      for (int page : livePages(*form)) {
        TAEHoggetto* object = aeh::ObjectAt(*form->mainAEHset, PageKind, page);
        if (object->GetName() == name) return object;
      }
      return static_cast<TAEHoggetto*>(nullptr);
    };
    TAEHoggetto* home = named("Collegamenti");
    TAEHoggetto* arrival = named("Arrivo");
    ASSERT_TRUE(home && arrival);
    show(*form, home->Index());
    ASSERT_NE(box(*form), nullptr);
    box(*form)->FollowLink(arrival->GetRef());
    settle();
    EXPECT_EQ(form->Editor->MainPageNumber(), arrival->Index());
    expectUnchanged(*form, "link followed");
    show(*form, home->Index());
    expectUnchanged(*form, "back");
  }
  {
    // frames: the index page shown alone and the layout again, a click into
    // each frame's page, another page shown in a frame and its own again.
    auto form = startOn("frames");
    const int first = form->Editor->MainPageNumber();
    for (int page : livePages(*form)) show(*form, page);
    show(*form, first);
    QList<TAEHpage*> views;
    form->Editor->PageViews(views);
    ASSERT_EQ(views.size(), 2);
    for (TAEHpage* view : views) {
      ASSERT_NE(view->Box, nullptr);
      QTest::mouseClick(view->Box, Qt::LeftButton, {}, QPoint(20, 12));
      settle();
      EXPECT_EQ(form->Editor->ActiveControl.data(), view->Box.data());
      expectUnchanged(*form, "clicked into a frame");
    }
    // A click on a frame itself (its panel around the page) selects it.
    for (TAEHpage* view : views) {
      auto* frame = dynamic_cast<TAEHFrame*>(view->GetFrame());
      ASSERT_NE(frame, nullptr);
      QTest::mouseClick(frame->Inner, Qt::LeftButton, {}, QPoint(1, 1));
      settle();
      EXPECT_NE(form->Editor->SelectedFrame, nullptr);
      expectUnchanged(*form, "clicked on a frame");
    }
    // The right frame shows the index page, then its own page again.
    auto* right = dynamic_cast<TAEHFrame*>(views[1]->GetFrame());
    ASSERT_NE(right, nullptr);
    TAEHoggetto* own = views[1]->StoredPage;
    TAEHoggetto* other = views[0]->StoredPage;
    ASSERT_TRUE(own && other);
    right->ShowPage(other);
    settle();
    expectUnchanged(*form, "another page in a frame");
    right->ShowPage(own);
    settle();
    expectUnchanged(*form, "its page again in the frame");
    EXPECT_TRUE(form->close());
  }
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(ModifiedStateTest, TypingIsAChangeThatPageChangesKeep) {
  for (const char* name : {"links", "frames"}) {
    SCOPED_TRACE(name);
    auto form = startOn(name);
    const int first = form->Editor->MainPageNumber();
    const std::vector<int> pages = livePages(*form);
    const int other = pages.front() == first ? pages.back() : pages.front();
    show(*form, other);
    show(*form, first);
    expectUnchanged(*form, "before typing");

    const std::string saved = stored(*form);
    type(*form, QStringLiteral("x"));
    EXPECT_TRUE(form->Session->IsModified());
    EXPECT_EQ(form->StatusPanels[1]->text(), "I modificato");

    // Undone, the text is as saved, and the document is still called changed
    // (as the program has always done).
    form->Editing->Undo();
    settle();
    EXPECT_EQ(stored(*form), saved);
    EXPECT_TRUE(form->Session->IsModified());

    // Typed again, the page is stored as the pages change, and the change
    // stays.
    type(*form, QStringLiteral("x"));
    show(*form, other);
    EXPECT_TRUE(form->Session->IsModified());
    EXPECT_EQ(form->StatusPanels[1]->text(), "I modificato");
    show(*form, first);
    EXPECT_NE(stored(*form).find('x'), std::string::npos);
    EXPECT_TRUE(form->Session->IsModified());

    script.answer(No);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(script.boxes().size(), 1u) << "closing asks to save";
    script.clear();
  }
}

TEST_F(ModifiedStateTest, APageChangedWithoutTheEditorsFlagsIsStoredAsBefore) {
  // The page's colour changed in its instance, behind the box's back: the
  // page no longer holds what it was shown with, and is stored.
  auto form = startOn("links");
  const int first = form->Editor->MainPageNumber();
  QList<TAEHpage*> views;
  form->Editor->PageViews(views);
  ASSERT_EQ(views.size(), 1);
  ASSERT_NE(views[0]->Instance, nullptr);
  views[0]->Instance->Record().setI32(rec::page::BackgroundColor, 0x123456);
  ASSERT_FALSE(views[0]->Modified);
  show(*form, livePages(*form).back());
  EXPECT_EQ(std::as_const(*aeh::ObjectAt(*form->mainAEHset, PageKind, first)).Record().i32(rec::page::BackgroundColor),
            0x123456);
  EXPECT_TRUE(form->Session->IsModified());
  EXPECT_EQ(form->StatusPanels[1]->text(), "I modificato");
  script.answer(No);
  EXPECT_TRUE(form->close());
}


// The album and the searches window change the document behind the editor's
// back: a page deleted or renamed there is a change that the editor's next word (a click, a caret
// move) does not take away, and closing asks about it; so does a remark typed.
// A hypertext opened in preview (its edit password not given) counts a remark
// too, while only viewing it still changes nothing.
TEST_F(ModifiedStateTest, WhatTheAlbumOrARemarkChangesIsKeptUntilClosingAsks) {
  struct Case {
    const char* name;
    bool preview;
    std::function<void(TMainForm&, TAEHoggetto&)> change;
  };
  auto inAlbum = [](TMainForm& form, std::function<void(TFalbum&)> act) {
    form.Tools->AlbumHook = [act](TFalbum& album) {
      album.SetTab(TFalbum::TabPages);
      act(album);
      return 2;
    };
    form.dispatch(MainCommand::Album);
  };
  auto deletePage = [inAlbum](TMainForm& form, TAEHoggetto& page) {
    form.Tools->CleanupHook = [](TFCancella& cleanup) {
      cleanup.BOkClick();
      return 1;
    };
    inAlbum(form, [&page](TFalbum& album) {
      album.AEHListViewImg->clearSelection();
      album.AEHListViewImg->SelectRef(page.GetRef());
      album.BcancClick(false);
    });
    EXPECT_TRUE(page.IsDeleted());
  };
  // The searches window's "Cancella selezione" goes through the same clean-up.
  auto deleteInSearches = [](TMainForm& form, TAEHoggetto& page) {
    form.Tools->CleanupHook = [](TFCancella& cleanup) {
      cleanup.BOkClick();
      return 1;
    };
    ASSERT_TRUE(form.dispatch(MainCommand::HypertextSearches));
    QPointer<TFricerca> window = form.Tools->SearchesWindow();
    ASSERT_FALSE(window.isNull());
    window->AEHListViewOgg->clearSelection();
    window->AEHListViewOgg->SelectRef(page.GetRef());
    window->BcancClick();
    EXPECT_TRUE(page.IsDeleted());
    window->close();
  };
  auto renamePage = [inAlbum](TMainForm& form, TAEHoggetto& page) {
    inAlbum(form, [&page](TFalbum& album) {
      album.show();
      album.AEHListViewImg->clearSelection();
      album.AEHListViewImg->SelectRef(page.GetRef());
      QTreeWidgetItem* item = album.AEHListViewImg->SelectedItem();
      ASSERT_NE(item, nullptr);
      album.AEHListViewImg->editItem(item, TAEHListView::ColTitle);
      auto* line = album.AEHListViewImg->findChild<QLineEdit*>();
      ASSERT_NE(line, nullptr);
      line->setText(QStringLiteral("Nuovo titolo"));
      QTest::keyClick(line, Qt::Key_Return);
      QCoreApplication::processEvents();
    });
    EXPECT_EQ(page.GetName(), "Nuovo titolo");
  };
  auto typeRemark = [](TMainForm& form, TAEHoggetto&) {
    form.dispatch(MainCommand::ShowRemarks);
    ASSERT_FALSE(form.FRemarksMemo->isHidden());
    form.FRemarksMemo->setPlainText(QStringLiteral("da rivedere"));
  };
  for (const Case& c : {Case{"page deleted", false, deletePage},
                        Case{"page deleted in the searches window", false, deleteInSearches},
                        Case{"page renamed", false, renamePage},
                        Case{"remark typed in preview", true, typeRemark}}) {
    SCOPED_TRACE(c.name);
    auto form = startOn("links");
    if (c.preview) {
      // As a hypertext with an edit password opens: in preview, never edited.
      form->Sololettura1->trigger();
      form->FEditUsed = 0;
      settle();
    }
    const int first = form->Editor->MainPageNumber();
    std::vector<int> pages = livePages(*form);
    std::erase_if(pages, [first](int page) { return page == first || page == 0; });
    ASSERT_FALSE(pages.empty());
    TAEHoggetto* page = aeh::ObjectAt(*form->mainAEHset, PageKind, pages.back());
    // Viewed only: nothing to ask about.
    show(*form, pages.back());
    show(*form, first);
    expectUnchanged(*form, "viewed");

    c.change(*form, *page);
    settle();
    // The editor's word after the change (as a click into the page says it).
    form->Session->FollowEditor();
    // A remark is stored as the page changes, before a save and before the
    // question.
    if (!c.preview) {
      EXPECT_TRUE(form->Session->IsModified());
      EXPECT_EQ(form->StatusPanels[1]->text(), "I modificato");
    }

    script.answer(No);
    EXPECT_TRUE(form->close());
    ASSERT_EQ(script.boxes().size(), 1u) << "closing asks to save";
    EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Salvo le modifiche"))) << script.boxes()[0].text.toStdString();
    script.clear();
  }
}

} // namespace
