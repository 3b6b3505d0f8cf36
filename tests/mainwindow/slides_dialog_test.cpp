// The slide sequence dialog and the index dialog on a document of their own:
// the chain read into the list and written on OK, adding (never the start
// page first, never twice), removing and moving rows by buttons and drops,
// the delay of a row, "Tutte"; the index lines of the page list and of the
// ordered tree.

#include "dialogs/links/widgets/action_links_dialog.h"
#include "document/document_access.h"
#include "document/record_layout.h"
#include "document/slide_chain.h"
#include "document/widgets/object_list_view.h"
#include "document/widgets/ordered_tree.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/option_store.h"
#include "foundation/widgets/spin_edit.h"
#include "mainwindow/index_lines.h"
#include "mainwindow/widgets/index_dialog.h"
#include "mainwindow/widgets/slides_dialog.h"
#include "page_fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace pagefixtures;

void settleSlidesDialog() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

class PageDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    aeh::New(doc);
    for (const char* name : {"Uno", "Due", "Tre", "Quattro", "Cinque"}) {
      TAEHoggetto* page = addPage(doc, std::string("<Z S0 >") + name);
      page->SetName(name);
      pages.push_back(page);
    }
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  // Page i shows for delay seconds and moves on to page next (-1: none).
  void link(int i, int delay, int next) {
    pages[static_cast<std::size_t>(i)]->Record().setI16(rec::page::SlideDelay, static_cast<std::int16_t>(delay));
    pages[static_cast<std::size_t>(i)]->Record().setI32(rec::page::NextSlide,
                                                       next < 0 ? -1 : pages[static_cast<std::size_t>(next)]->GetRef());
  }
  ObjectRef ref(int i) const { return pages[static_cast<std::size_t>(i)]->GetRef(); }

  std::unique_ptr<TFslides> slides(int start) {
    auto d = std::make_unique<TFslides>(PageChoiceHost{&doc, nullptr});
    d->StartPage = start < 0 ? nullptr : pages[static_cast<std::size_t>(start)];
    d->show();
    settleSlidesDialog();
    return d;
  }

  // The rows as "name:delay".
  static QStringList rows(const TFslides& d) {
    QStringList shown;
    for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = d.ListView1->topLevelItem(i);
      shown << row->text(TFslides::ColName) + QLatin1Char(':') + row->text(TFslides::ColDelay);
    }
    return shown;
  }
  static QString selected(const TFslides& d) {
    const QList<QTreeWidgetItem*> rows = d.ListView1->selectedItems();
    return rows.size() == 1 ? rows.first()->text(TFslides::ColName) : QString();
  }
  static void select(QTreeWidget& list, const QString& name) {
    list.clearSelection();
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      if (list.topLevelItem(i)->text(0) != name) continue;
      list.setCurrentItem(list.topLevelItem(i));
      list.topLevelItem(i)->setSelected(true);
    }
  }

  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::vector<TAEHoggetto*> pages;
  testing_support::MessageScript script;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

// A start page named like markup is shown by its name as written.
TEST_F(PageDialogsTest, SlidesNameTheStartPageAsWritten) {
  pages[0]->SetName("Il tag <p> e altro");
  auto d = slides(0);
  ASSERT_EQ(d->LpagCorr->text(), QStringLiteral("Il tag <p> e altro"));
  QLabel written(d->LpagCorr->text());
  written.setFont(d->LpagCorr->font());
  written.setTextFormat(Qt::PlainText);
  EXPECT_EQ(d->LpagCorr->sizeHint(), written.sizeHint());
}

TEST_F(PageDialogsTest, SlidesShowTheChainAfterTheStartPage) {
  link(0, 5, 1);
  link(1, 3, 2);
  link(2, 4, -1);
  auto d = slides(0);
  EXPECT_EQ(d->LpagCorr->text(), QStringLiteral("Uno"));
  EXPECT_EQ(rows(*d), (QStringList{"Due:3", "Tre:0"}));
  EXPECT_EQ(d->ListView1->topLevelItem(0)->text(TFslides::ColRef), QString::number(ref(1)));

  // A start page that does not move on shows no slides.
  link(0, -1, 1);
  auto none = slides(0);
  EXPECT_EQ(rows(*none), QStringList{});
}

TEST_F(PageDialogsTest, SlidesWithoutAStartPageEndAtOnce) {
  auto d = slides(-1);
  settleSlidesDialog();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), TFslides::ResultCancel);
}

TEST_F(PageDialogsTest, AddingNeverPutsTheStartPageFirstNorAPageTwice) {
  auto d = slides(0);
  d->AddSlide(ref(0), 5, true);
  EXPECT_EQ(rows(*d), QStringList{});
  d->AddSlide(ref(1), 5, true);
  d->AddSlide(ref(2), 6, false);
  EXPECT_EQ(rows(*d), (QStringList{"Due:5", "Tre:6"}));
  // At the selection the new row goes before the selected one and is selected.
  select(*d->ListView1, QStringLiteral("Tre"));
  d->AddSlide(ref(3), 7, true);
  EXPECT_EQ(rows(*d), (QStringList{"Due:5", "Quattro:7", "Tre:6"}));
  EXPECT_EQ(selected(*d), QStringLiteral("Quattro"));
  // A page listed already only has its row selected.
  d->AddSlide(ref(1), 9, true);
  EXPECT_EQ(rows(*d), (QStringList{"Due:5", "Quattro:7", "Tre:6"}));
  EXPECT_EQ(selected(*d), QStringLiteral("Due"));

  // "Aggiungi selezionata" takes the page list's page with the delay of Etempo.
  d->Etempo->SetValue(12);
  select(*d->AEHListViewPag, QStringLiteral("Cinque"));
  d->BAddPageClick();
  EXPECT_EQ(rows(*d), (QStringList{"Cinque:12", "Due:5", "Quattro:7", "Tre:6"}));
}

TEST_F(PageDialogsTest, RowsMoveAndGoWithTheSelectionFollowing) {
  link(0, 5, 1);
  link(1, 3, 2);
  link(2, 4, 3);
  link(3, 2, -1);
  auto d = slides(0);
  ASSERT_EQ(rows(*d), (QStringList{"Due:3", "Tre:4", "Quattro:0"}));

  select(*d->ListView1, QStringLiteral("Tre"));
  d->BupClick();
  EXPECT_EQ(rows(*d), (QStringList{"Tre:4", "Due:3", "Quattro:0"}));
  d->BupClick();  // at the top: nothing
  d->BdownClick();
  d->BdownClick();
  EXPECT_EQ(rows(*d), (QStringList{"Due:3", "Quattro:0", "Tre:4"}));
  EXPECT_EQ(selected(*d), QStringLiteral("Tre"));

  // Removing the last row selects the one before; another row, the next.
  d->BCancClick();
  EXPECT_EQ(rows(*d), (QStringList{"Due:3", "Quattro:0"}));
  EXPECT_EQ(selected(*d), QStringLiteral("Quattro"));
  select(*d->ListView1, QStringLiteral("Due"));
  d->ListView1KeyUp(Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(rows(*d), QStringList{"Quattro:0"});
  EXPECT_EQ(selected(*d), QStringLiteral("Quattro"));

  // The selected row's delay is shown and changed in EtempoCorr.
  d->ListView1Click();
  EXPECT_EQ(d->EtempoCorr->Value(), 0);
  d->EtempoCorr->SetValue(8);
  d->EtempoCorrChange();
  EXPECT_EQ(rows(*d), QStringList{"Quattro:8"});
}

// A slide chosen with the arrow keys, or selected after one removed, is the
// one "mostra per" shows and steps; one chosen by key is also previewed.
TEST_F(PageDialogsTest, ASlideChosenByKeyShowsItsOwnDelay) {
  link(0, 5, 1);
  link(1, 3, 2);
  link(2, 9, 3);
  link(3, 2, -1);
  auto d = slides(0);
  ASSERT_EQ(rows(*d), (QStringList{"Due:3", "Tre:9", "Quattro:0"}));
  d->ListView1->setFocus();
  select(*d->ListView1, QStringLiteral("Due"));
  d->ListView1Click();
  ASSERT_EQ(d->EtempoCorr->Value(), 3);

  QTest::keyClick(d->ListView1, Qt::Key_Down);
  ASSERT_EQ(selected(*d), QStringLiteral("Tre"));
  EXPECT_EQ(d->EtempoCorr->Value(), 9);
  EXPECT_EQ(d->Preview->MainPageNumber(), pages[2]->Index());
  QTest::keyClick(d->EtempoCorr, Qt::Key_Up);
  EXPECT_EQ(rows(*d), (QStringList{"Due:3", "Tre:10", "Quattro:0"}));

  // The slide selected after one removed is the one "mostra per" shows.
  d->ListView1->setFocus();
  QTest::keyClick(d->ListView1, Qt::Key_Delete);
  ASSERT_EQ(selected(*d), QStringLiteral("Quattro"));
  EXPECT_EQ(d->EtempoCorr->Value(), 0);
  QTest::keyClick(d->EtempoCorr, Qt::Key_Up);
  EXPECT_EQ(rows(*d), (QStringList{"Due:3", "Quattro:1"}));
}

TEST_F(PageDialogsTest, DropsMoveRowsAndAddPages) {
  auto d = slides(0);
  for (int i = 1; i <= 4; ++i) d->AddSlide(ref(i), i, false);
  ASSERT_EQ(rows(*d), (QStringList{"Due:1", "Tre:2", "Quattro:3", "Cinque:4"}));
  // From above a row goes after the row it is dropped on, from below before it.
  select(*d->ListView1, QStringLiteral("Due"));
  d->ListView1DragDrop(d->ListView1, d->ListView1->topLevelItem(2));
  EXPECT_EQ(rows(*d), (QStringList{"Tre:2", "Quattro:3", "Due:1", "Cinque:4"}));
  select(*d->ListView1, QStringLiteral("Cinque"));
  d->ListView1DragDrop(d->ListView1, d->ListView1->topLevelItem(0));
  EXPECT_EQ(rows(*d), (QStringList{"Cinque:4", "Tre:2", "Quattro:3", "Due:1"}));
  EXPECT_EQ(selected(*d), QStringLiteral("Cinque"));

  // A page dropped from the page list goes before the row it falls on.
  d->ListView1->clear();
  d->AddSlide(ref(1), 1, false);
  d->AddSlide(ref(2), 2, false);
  d->Etempo->SetValue(6);
  select(*d->AEHListViewPag, QStringLiteral("Quattro"));
  d->ListView1DragDrop(d->AEHListViewPag, d->ListView1->topLevelItem(1));
  EXPECT_EQ(rows(*d), (QStringList{"Due:1", "Quattro:6", "Tre:2"}));
  EXPECT_TRUE(TFslides::ListView1DragOver(d->AEHListViewPag, d->ListView1));
  EXPECT_FALSE(TFslides::ListView1DragOver(d->Preview, d->ListView1));
}

TEST_F(PageDialogsTest, OkWritesTheChainAndCancelWritesNothing) {
  link(0, 5, -1);
  for (int i = 1; i < 5; ++i) link(i, -1, -1);
  {
    auto d = slides(0);
    d->AddSlide(ref(2), 3, false);
    d->AddSlide(ref(4), 4, false);
    d->BAnnullaClick();
    EXPECT_EQ(d->result(), TFslides::ResultCancel);
    EXPECT_EQ(readSlideChain(doc, *pages[0]), std::vector<SlideStep>{});
  }
  auto d = slides(0);
  d->AddSlide(ref(2), 3, false);
  d->AddSlide(ref(4), 4, false);
  d->AddSlide(ref(1), 7, false);
  // A delay that is no number becomes 1.
  d->ListView1->topLevelItem(1)->setText(TFslides::ColDelay, QStringLiteral("x"));
  d->BOkClick();
  EXPECT_EQ(d->result(), TFslides::ResultOk);
  EXPECT_EQ(pages[0]->Record().i32(rec::page::NextSlide), ref(2));
  EXPECT_EQ(pages[0]->Record().i16(rec::page::SlideDelay), 5);
  EXPECT_EQ(pages[2]->Record().i16(rec::page::SlideDelay), 3);
  EXPECT_EQ(pages[4]->Record().i16(rec::page::SlideDelay), 1);
  EXPECT_EQ(pages[4]->Record().i32(rec::page::NextSlide), ref(1));
  // The last slide keeps its own delay and next page.
  EXPECT_EQ(pages[1]->Record().i16(rec::page::SlideDelay), -1);
  EXPECT_EQ(pages[1]->Record().i32(rec::page::NextSlide), -1);
}

// A show composed after a new page (whose delay stops the show) plays from it
// and comes back when the dialog is opened again.
TEST_F(PageDialogsTest, AShowComposedAfterANewPageIsReadBack) {
  for (int i = 0; i < 5; ++i) link(i, -1, -1);
  {
    auto d = slides(0);
    d->Etempo->SetValue(4);
    d->BtutteClick();
    d->BOkClick();
  }
  EXPECT_EQ(pages[0]->Record().i16(rec::page::SlideDelay), 4);
  auto d = slides(0);
  EXPECT_EQ(rows(*d), (QStringList{"Due:4", "Tre:4", "Quattro:4", "Cinque:0"}));
}

// The show as the dialog leaves it after the last two slides swapped and after
// the last one taken off: it ends, and never comes back to a slide or the
// removed page.
TEST_F(PageDialogsTest, OkAfterMovingOrRemovingTheLastSlideEndsTheShow) {
  link(0, 5, 1);
  link(1, 3, 2);
  link(2, 4, -1);
  {
    auto d = slides(0);
    select(*d->ListView1, QStringLiteral("Due"));
    d->BdownClick();
    d->BOkClick();
  }
  EXPECT_EQ(readSlideChain(doc, *pages[0]), (std::vector<SlideStep>{{ref(2), 0}, {ref(1), 0}}));
  {
    auto d = slides(0);
    select(*d->ListView1, QStringLiteral("Due"));
    d->BCancClick();
    d->BOkClick();
  }
  EXPECT_EQ(readSlideChain(doc, *pages[0]), (std::vector<SlideStep>{{ref(2), 0}}));
}

TEST_F(PageDialogsTest, AllPagesComeAfterTheStartPageWithTheDelayOfEtempo) {
  auto d = slides(2);
  d->Etempo->SetValue(9);
  d->AddSlide(ref(0), 1, false);
  d->BtutteClick();
  EXPECT_EQ(rows(*d), (QStringList{"Quattro:9", "Cinque:9"}));
  // In the page list's order, without the start page itself.
  d->SpeedButton4Click();
  QStringList names;
  for (const QString& row : rows(*d)) names << row.section(QLatin1Char(':'), 0, 0);
  EXPECT_FALSE(names.contains(QStringLiteral("Tre")));
  for (const char* name : {"Uno", "Due", "Quattro", "Cinque"}) EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
  QStringList inListOrder;
  for (int i = 0; i < d->AEHListViewPag->topLevelItemCount(); ++i) {
    const QString name = d->AEHListViewPag->topLevelItem(i)->text(0);
    if (names.contains(name)) inListOrder << name;
  }
  EXPECT_EQ(names, inListOrder);
}

TEST_F(PageDialogsTest, ThePreviewChoiceIsKept) {
  {
    auto d = slides(0);
    d->CBpreview->setChecked(false);
    d->CBpreviewClick();
    EXPECT_EQ(d->Preview->MainPageNumber() < 0, true);
  }
  EXPECT_EQ(ReadOption(QStringLiteral("SlidePreview")), QStringLiteral("0"));
  auto d = slides(0);
  EXPECT_FALSE(d->CBpreview->isChecked());
  d->CBpreview->setChecked(true);
  d->AddSlide(ref(3), 1, false);
  select(*d->ListView1, QStringLiteral("Quattro"));
  d->ListView1Click();
  EXPECT_EQ(d->Preview->MainPageNumber(), RefIndex(ref(3)));
}

// --- the index dialog -------------------------------------------------------------------------

// The lines as "line -> page name".
QStringList linesOf(const IndexLines& lines) {
  QStringList shown;
  for (const auto& [line, page] : lines)
    shown << QString::fromStdString(line) + (page ? QStringLiteral(" -> ") + QString::fromStdString(page->GetName()) : QString());
  return shown;
}

TEST_F(PageDialogsTest, LinearIndexTakesTheListOrSelectedPagesOnly) {
  {
    TFindice d(PageChoiceHost{&doc, nullptr});
    d.CBsel->setChecked(true);
    d.AEHListViewPag->clearSelection();
    d.BokClick();
    EXPECT_EQ(d.result(), TFindice::ResultOk);
    EXPECT_TRUE(d.IndexLines.empty());
    EXPECT_EQ(d.LinkMode, 1);
  }
  TFindice d(PageChoiceHost{&doc, nullptr});
  d.RGcoll->SetItemIndex(2);
  d.Eframe->setText(QStringLiteral("destra"));
  d.CBsel->setChecked(true);
  select(*d.AEHListViewPag, QStringLiteral("Tre"));
  for (int i = 0; i < d.AEHListViewPag->topLevelItemCount(); ++i)
    if (d.AEHListViewPag->topLevelItem(i)->text(0) == QStringLiteral("Uno")) d.AEHListViewPag->topLevelItem(i)->setSelected(true);
  d.BokClick();
  EXPECT_EQ(d.LinkMode, 2);
  QStringList expected;
  for (int i = 0; i < d.AEHListViewPag->topLevelItemCount(); ++i) {
    const QString name = d.AEHListViewPag->topLevelItem(i)->text(0);
    if (name == QStringLiteral("Uno") || name == QStringLiteral("Tre")) expected << QStringLiteral("1. -> ") + name;
  }
  EXPECT_EQ(linesOf(d.IndexLines), expected);

  d.CBsel->setChecked(false);
  d.BokClick();
  EXPECT_EQ(static_cast<int>(d.IndexLines.size()), d.AEHListViewPag->topLevelItemCount());
}

TEST_F(PageDialogsTest, TreeIndexGivesChaptersWithoutAPage) {
  {
    // The stored order: a chapter holding the second page, then the others.
    TAEHorderedTree tree;
    tree.SetObjects(TOggettiHel::testoHtml);
    tree.SetEditable(true);
    tree.SetLinkedAEHset(&doc);
    tree.Reload();
    tree.setCurrentItem(tree.topLevelItem(0));
    tree.topLevelItem(0)->setSelected(true);
    tree.AddChapter(QStringLiteral("Capitolo"), true);
    tree.StoreOrder();
  }
  TFindice d(PageChoiceHost{&doc, nullptr});
  d.PageControl1->setCurrentWidget(d.TSordine);
  d.RGcoll->SetItemIndex(0);
  d.BokClick();
  EXPECT_EQ(d.LinkMode, 0);
  // The chapter first, without a page; then every page under the root, each
  // line its level and caption with the page it links to.
  ASSERT_EQ(static_cast<int>(d.IndexLines.size()), 1 + aeh::LiveCount(doc, KindOrdinal(TOggettiHel::testoHtml)));
  EXPECT_EQ(d.IndexLines[0], (std::pair<std::string, TAEHoggetto*>("1.Capitolo", nullptr)));
  for (std::size_t i = 1; i < d.IndexLines.size(); ++i) {
    const auto& [line, page] = d.IndexLines[i];
    ASSERT_NE(page, nullptr) << line;
    EXPECT_EQ(line, "1." + page->GetName());
  }
}

TEST(IndexLinesTest, LinesOfTheListAndOfTheTree) {
  const aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::New(doc);
  TAEHoggetto* a = addPage(doc, "<Z S0 >a");
  TAEHoggetto* b = addPage(doc, "<Z S0 >b");
  const std::vector<IndexListRow> rows{{a, false}, {nullptr, true}, {b, true}};
  EXPECT_EQ(linearIndexLines(rows, false), (IndexLines{{"1.", a}, {"1.", b}}));
  EXPECT_EQ(linearIndexLines(rows, true), (IndexLines{{"1.", b}}));
  EXPECT_EQ(linearIndexLines({{a, false}}, true), IndexLines{});
  const std::vector<std::pair<QString, TAEHoggetto*>> names{{QStringLiteral("1.Capitolo \u00E8"), nullptr},
                                                            {QStringLiteral("2.Pagina"), a}};
  EXPECT_EQ(treeIndexLines(names, 1252), (IndexLines{{"1.Capitolo \xE8", nullptr}, {"2.Pagina", a}}));
}

} // namespace
