// The link-target chooser as an author meets it from the main window
// (Ctrl+F5 on a selection): its page list keeps the pages' order from one
// link to the next, shows the size of the text being edited, and previews the
// page being edited with its tables and pictures.

#include "main_form_fixture.h"

#include "dialogs/links/widgets/link_target_chooser.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/widgets/object_list_view.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"

#include <QPushButton>
#include <algorithm>
#include <QTest>

namespace {

using namespace main_form_testing;

class MainFormLinkChooserTest : public MainFormFixture {
 protected:
  // Ctrl+F5 pressed in the page's box, its window active again after the
  // dialogs before.
  static void pressLinkKey(TMainForm& form) {
    QApplication::setActiveWindow(&form);
    TAEHbox* b = box(form);
    b->setFocus();
    settle();
    QTest::keySequence(b, QKeySequence(Qt::CTRL | Qt::Key_F5));
    settle();
  }

  // A selection of the page's text, then Ctrl+F5.
  static void linkText(TMainForm& form, TextPosition from, TextPosition to) {
    TAEHbox* b = box(form);
    form.Editor->SetActiveControl(b);
    b->SetSelection(from, to);
    settle();
    form.updateCommandStatus();
    pressLinkKey(form);
  }
  // Characters first..last of the first paragraph.
  static void linkWords(TMainForm& form, int first, int last) { linkText(form, {0, first}, {0, last}); }

  static TAEHoggetto* linkAt(TMainForm& form, int character) {
    TAEHbox* b = box(form);
    form.Editor->SetActiveControl(b);
    b->SetSelection({0, character}, {0, character});
    return form.Editor->ActiveSelAttributes()->GetLinkTarget();
  }

  // The page numbers of the rows, top down.
  static QStringList pageColumn(const TAEHListView& list) {
    QStringList shown;
    for (int i = 0; i < list.topLevelItemCount(); ++i) shown << list.topLevelItem(i)->text(TAEHListView::ColPage);
    return shown;
  }

  // The pictures in a box's text (the pictures placed freely on the page are
  // not part of its text).
  static int inTextPictures(const TAEHbox& b) {
    const QList<TMyyImage*> all = b.findChildren<TMyyImage*>();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [](const TMyyImage* p) { return !p->FreePlaced; }));
  }

  // A click on a row of the page list, as the author makes it.
  static void clickRow(TFCollega& chooser, int row) {
    TAEHListView& list = *chooser.AEHListViewPag;
    const QRect place = list.visualItemRect(list.topLevelItem(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
  }
};

} // namespace

// The author links a word of the first page to the second page, goes there
// and links a word back, each time clicking the page's row where the list
// showed it: the first link's commit makes the first page the larger, which
// must not move it in the list.
TEST_F(MainFormLinkChooserTest, TwoLinksMadeOneAfterTheOtherGoToThePagesChosen) {
  auto form = start();
  pagesUpTo(*form, 2);
  type(*form, QStringLiteral("uno due tre quattro cinque sei sette otto nove dieci"));
  int runs = 0;
  QStringList shownRows[2];
  QString editedSize;
  form->LinkChooserHook = [&](TFCollega& chooser) {
    chooser.show();
    settle();
    shownRows[runs] = pageColumn(*chooser.AEHListViewPag);
    // The first use: the second page's row; the second use: the first's.
    const int row = runs == 0 ? 1 : 0;
    if (runs == 0) editedSize = chooser.AEHListViewPag->topLevelItem(0)->text(TAEHListView::ColSize);
    ++runs;
    clickRow(chooser, row);
    QTest::mouseClick(chooser.BOk, Qt::LeftButton);
    return chooser.result();
  };
  const QByteArray typed = box(*form)->TextAsStored();
  linkWords(*form, 0, 3);
  ASSERT_EQ(runs, 1);
  // The page edited gives the size of its text as it stands in the editor.
  EXPECT_EQ(editedSize, QString::number(typed.size()));
  // "&Ok" shows the page linked to.
  ASSERT_EQ(form->Editor->MainPageNumber(), 1);
  type(*form, QStringLiteral("indietro "));
  linkWords(*form, 0, 8);
  ASSERT_EQ(runs, 2);

  // The rows stood in the pages' order both times.
  EXPECT_EQ(shownRows[0], QStringList({QStringLiteral("0"), QStringLiteral("1")}));
  EXPECT_EQ(shownRows[1], shownRows[0]);
  // Each "&Ok" showed the page linked to: the first page again.
  ASSERT_EQ(form->Editor->MainPageNumber(), 0);
  const TAEHoggetto* forward = linkAt(*form, 1);
  ASSERT_TRUE(forward && forward->Kind() == TOggettiHel::testoHtml);
  EXPECT_EQ(forward->Index(), 1);
  form->Editor->SetMainPageNumber(1);
  settle();
  const TAEHoggetto* back = linkAt(*form, 2);
  ASSERT_TRUE(back && back->Kind() == TOggettiHel::testoHtml);
  EXPECT_EQ(back->Index(), 0);
  EXPECT_TRUE(script.boxes().empty());
}

// The page being edited previews from the editor's text with every table
// and every picture of its text that the editor shows.
TEST_F(MainFormLinkChooserTest, ThePageBeingEditedPreviewsWithItsTablesAndPictures) {
  for (const char* name : {"tables", "picture_zones"}) {
    SCOPED_TRACE(name);
    auto form = start({fixture(name)});
    TAEHbox* edited = box(*form);
    ASSERT_NE(edited, nullptr);
    // A word typed at the end and selected: the page is changed and not
    // stored.
    const int last = static_cast<int>(edited->Paragraphs.size()) - 1 - edited->FooterCount;
    form->Editor->SetActiveControl(edited);
    edited->SetSelection(edited->TextEndPos(), edited->TextEndPos());
    form->Editor->ActiveSelAttributes()->InsertChar('X');
    const int tables = static_cast<int>(edited->findChildren<TMyyTable*>().size());
    const int pictures = inTextPictures(*edited);
    ASSERT_GT(tables + pictures, 0);
    int runs = 0;
    form->LinkChooserHook = [&](TFCollega& chooser) {
      ++runs;
      chooser.show();
      settle();
      chooser.ShowPagePreview(form->Editor->MainPageNumber());
      settle();
      EXPECT_TRUE(chooser.ShowsLivePreview());
      const TAEHpage* view = chooser.PreviewTmp->PageViewRegistry.empty() ? nullptr
                                                                           : chooser.PreviewTmp->PageViewRegistry.at(0);
      EXPECT_TRUE(view && view->Box);
      if (view && view->Box) {
        EXPECT_EQ(view->Box->findChildren<TMyyTable*>().size(), tables);
        EXPECT_EQ(inTextPictures(*view->Box), pictures);
      }
      chooser.BAnnullaClick();
      return chooser.result();
    };
    linkText(*form, {last, 0}, edited->TextEndPos());
    EXPECT_EQ(runs, 1);
  }
}
