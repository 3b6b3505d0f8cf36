// The print dialog: the print list (starting with the editor's page; the
// shown page, the current page, all pages in the default order or in slot
// order, moves at the ends, removal), printing (an emptied list prints the
// preview's page, one job or a job per page, the options of this print only),
// the default-order editor (chapters and pages, the page chooser, the order
// saved in the document, "Cancella e lista tutte le pagine" answered No and
// Yes, the order buttons) and the options mode.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/widgets/object_list_view.h"
#include "document/widgets/ordered_tree.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/option_store.h"
#include "dialogs/links/widgets/page_chooser_dialog.h"
#include "dialogs/links/widgets/print_dialog.h"
#include "page_fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace pagefixtures;

struct PrintCall {
  std::vector<ObjectRef> pages;
  PrintPageOptions options;
  bool allInOne = false;
};

class PrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    aeh::New(doc);
    for (const char* name : {"Uno", "Due", "Tre", "Quattro"}) {
      TAEHoggetto* page = addPage(doc, std::string("<Z S0 >") + name);
      page->SetName(name);
      refs.push_back(page->GetRef());
    }
    editor = std::make_unique<TInsiemeCornici>();
    editor->SetLinkedAEHset(&doc);
    editor->SetMainPageNumber(RefIndex(refs[2]));
  }
  void TearDown() override {
    editor->SetLinkedAEHset(nullptr);
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
  }

  std::unique_ptr<TFprint> shown(int mode) {
    auto d = std::make_unique<TFprint>(
        PageChoiceHost{&doc, editor.get()},
        [this](const std::vector<ObjectRef>& pages, const PrintPageOptions& options, bool allInOne,
               const std::function<bool(int, int)>& progress) {
          for (int i = 0; i < static_cast<int>(pages.size()); ++i) progress(i, static_cast<int>(pages.size()));
          calls.push_back({pages, options, allInOne});
          return static_cast<int>(pages.size());
        });
    d->Mode = mode;
    d->show();
    return d;
  }

  QStringList listed(const TFprint& d) const {
    QStringList names;
    for (ObjectRef ref : d.PagScelte->Pages()) names << QString::fromStdString(aeh::ObjectByRef(doc, ref)->GetName());
    return names;
  }

  // Every page and chapter of the tree as "level.caption".
  static QStringList order(const TAEHorderedTree& tree) {
    std::vector<std::pair<QString, TAEHoggetto*>> names;
    tree.GetOrderedNames(names);
    QStringList lines;
    for (const auto& [line, object] : names) lines << line;
    return lines;
  }

  static void select(TAEHorderedTree& tree, QTreeWidgetItem* node) {
    tree.clearSelection();
    tree.setCurrentItem(node);
    node->setSelected(true);
  }

  testing_support::MessageScript script;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::vector<ObjectRef> refs;
  std::unique_ptr<TInsiemeCornici> editor;
  std::vector<PrintCall> calls;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

TEST_F(PrintDialogTest, ThePrintListTakesEachPageOnceInTheOrderAsked) {
  auto d = shown(0);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Stampa"));
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSstampa);
  EXPECT_TRUE(d->BOk->isVisible());
  EXPECT_FALSE(d->Bokey->isVisible());
  EXPECT_EQ(d->Preview->MainPageNumber(), RefIndex(refs[2])) << "the editor's page";
  EXPECT_FALSE(d->Preview->hasFocus());
  EXPECT_EQ(listed(*d), (QStringList{"Tre"})) << "the list starts with the editor's page";
  d->BCorrenteClick();
  d->BAggiungiPaginaClick();
  d->AddPageToList(-1);
  d->AddPageToList(MakeRef(0, 77));
  EXPECT_EQ(listed(*d), (QStringList{"Tre"}));

  // The default order holds "Quattro" first and again at its own place: it is
  // listed once, at its first place.
  TAEHorderedTree& tree = *d->AEHorderedTree1;
  select(tree, tree.topLevelItem(0));
  tree.AddPage(refs[3], true);
  d->BtutteClick();
  EXPECT_EQ(listed(*d), (QStringList{"Quattro", "Uno", "Due", "Tre"}));
  d->SpeedButton2Click();
  EXPECT_EQ(listed(*d), (QStringList{"Uno", "Due", "Tre", "Quattro"}));

  // Moves: nothing at the ends; the selection follows the item.
  TChosenPagesList& list = *d->PagScelte;
  list.setCurrentItem(list.topLevelItem(0));
  d->BupClick();
  EXPECT_EQ(listed(*d), (QStringList{"Uno", "Due", "Tre", "Quattro"}));
  d->BdownClick();
  EXPECT_EQ(listed(*d), (QStringList{"Due", "Uno", "Tre", "Quattro"}));
  EXPECT_TRUE(list.topLevelItem(1)->isSelected());
  list.clearSelection();
  list.setCurrentItem(list.topLevelItem(3));
  d->BdownClick();
  EXPECT_EQ(listed(*d), (QStringList{"Due", "Uno", "Tre", "Quattro"}));
  list.topLevelItem(0)->setSelected(true);
  d->BdelpageClick();
  EXPECT_EQ(listed(*d), (QStringList{"Uno", "Tre"}));
}

TEST_F(PrintDialogTest, PrintingInOneJobOrAJobPerPageWithOptionsForThisPrintOnly) {
  WriteOption(QStringLiteral("printsf"), QStringLiteral("0"));
  {
    auto d = shown(0);
    EXPECT_EQ(d->Escale->value(), 2500);
    EXPECT_TRUE(d->CBsfondoTab->isChecked()) << "the cells' colours print until the author turns them off";
    d->CBsfondoTab->setChecked(false);
    d->CBsfondo->setChecked(true);
    d->Escale->setValue(5000);
    // A list emptied by the author prints the preview's page.
    d->PagScelte->clear();
    d->Preview->SetMainPageNumber(RefIndex(refs[0]));
    d->BOkClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].pages, (std::vector<ObjectRef>{refs[0]}));
    EXPECT_TRUE(calls[0].options.PrintBackground);
    EXPECT_FALSE(calls[0].options.PrintTableBackground);
    EXPECT_EQ(calls[0].options.ImageScale, 5000);
    EXPECT_FALSE(calls[0].allInOne);
    EXPECT_FALSE(editor->Modified) << "printing alone leaves nothing to save";
    EXPECT_FALSE(aeh::PageTreeObject(doc)->HasContent()) << "nor an order the author never arranged";
  }
  EXPECT_EQ(ReadOption(QStringLiteral("printsf")), QStringLiteral("0")) << "print mode keeps the stored background";
  EXPECT_TRUE(ReadOption(QStringLiteral("printsft")).isEmpty());

  auto d = shown(0);
  EXPECT_FALSE(d->CBsfondo->isChecked());
  // An order changed on the order tab before printing is kept.
  TAEHorderedTree& tree = *d->AEHorderedTree1;
  const QList<QTreeWidgetItem*> last = tree.findItems(QStringLiteral("Quattro"), Qt::MatchRecursive);
  ASSERT_EQ(last.size(), 1);
  tree.setCurrentItem(last[0]);
  last[0]->setSelected(true);
  d->BupNClick();
  d->CBallinone->setChecked(true);
  d->CBprintcolorasblack->setChecked(true);
  d->SpeedButton2Click();
  d->BOkClick();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].pages.size(), 4u);
  EXPECT_TRUE(calls[1].allInOne);
  EXPECT_TRUE(calls[1].options.PrintBlack);
  EXPECT_TRUE(editor->Modified) << "the order of this session is kept";
  EXPECT_EQ(ReadOption(QStringLiteral("allinone")), QStringLiteral("1"));
  EXPECT_EQ(ReadOption(QStringLiteral("printasblack")), QStringLiteral("1"));
}

TEST_F(PrintDialogTest, TheOptionsModeStoresBackgroundAndScale) {
  auto d = shown(2);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSOpzioni);
  EXPECT_FALSE(d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TSstampa)));
  EXPECT_TRUE(d->Bokey->isVisible());
  EXPECT_FALSE(d->BOk->isVisible());
  d->CBsfondo->setChecked(true);
  d->CBsfondoTab->setChecked(true);
  d->Escale->setValue(20000);
  d->BokeyClick();
  EXPECT_EQ(ReadOption(QStringLiteral("printsf")), QStringLiteral("1"));
  EXPECT_EQ(ReadOption(QStringLiteral("printsft")), QStringLiteral("1"));
  EXPECT_EQ(ReadOption(QStringLiteral("printscale")), QStringLiteral("20000"));
  EXPECT_TRUE(calls.empty());
}

// The dialog opens as large as the author left it, its panes as they were
// set: the list beside the preview, the order tree beside its preview and
// above the page list.
TEST_F(PrintDialogTest, TheDialogOpensAtTheSizeAndPanesItWasLeftWith) {
  struct Pane {
    const char* name;
    QWidget* TFprint::*sheet;
    int mode;  // the mode that shows it
    int first = 0;
  };
  std::vector<Pane> panes = {{"SplitterStampa", &TFprint::TSstampa, 0},
                             {"SplitterOrdine", &TFprint::TSordine, 1},
                             {"SplitterAlbero", &TFprint::TSordine, 1}};
  {
    auto d = shown(0);
    d->resize(750, 510);
    for (Pane& pane : panes) {
      d->PageControl1->setCurrentWidget((*d).*pane.sheet);
      QCoreApplication::processEvents();
      auto* splitter = d->findChild<QSplitter*>(QString::fromLatin1(pane.name));
      ASSERT_NE(splitter, nullptr) << pane.name;
      const QList<int> sizes = splitter->sizes();
      ASSERT_EQ(sizes.size(), 2) << pane.name;
      splitter->setSizes({sizes[0] + 20, sizes[1] - 20});
      pane.first = splitter->sizes()[0];
      ASSERT_NE(pane.first, sizes[0]) << pane.name;
    }
    d->BAnnulla->click();
  }
  for (int mode : {0, 1}) {
    auto d = shown(mode);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->size(), QSize(750, 510)) << mode;
    for (const Pane& pane : panes) {
      if (pane.mode != mode) continue;
      EXPECT_EQ(d->findChild<QSplitter*>(QString::fromLatin1(pane.name))->sizes()[0], pane.first) << pane.name;
    }
    d->BAnnulla->click();
  }
}

TEST_F(PrintDialogTest, TheDefaultOrderIsEditedInChaptersAndSavedInTheDocument) {
  auto d = shown(1);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Ordine predefinito pagine; Capitoli; TOC"));
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSordine);
  EXPECT_FALSE(d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TSstampa)));
  EXPECT_FALSE(d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TSOpzioni)));
  EXPECT_EQ(d->PreviewOrd->MainPageNumber(), RefIndex(refs[2]));
  TAEHorderedTree& tree = *d->AEHorderedTree1;
  ASSERT_EQ(order(tree), (QStringList{"1.Uno", "1.Due", "1.Tre", "1.Quattro"}));

  // The root is selected: both groups are on.
  EXPECT_TRUE(d->BaddCapitolo->isEnabled());
  EXPECT_TRUE(d->BScegli->isEnabled());
  d->BaddCapitoloClick(true);
  if (tree.IsEditing()) tree.closePersistentEditor(tree.currentItem());
  QTreeWidgetItem* chapter = tree.currentItem();
  ASSERT_EQ(chapter->text(0), QStringLiteral("Nuovo capitolo"));
  select(tree, chapter);
  d->BaddPaginaClick();  // the page the order preview shows
  EXPECT_FALSE(d->BaddCapitolo->isEnabled()) << "a page is selected";
  EXPECT_TRUE(d->BaddPagina->isEnabled());
  d->PageChooserHook = [&](TFscegliPag& chooser) {
    chooser.show();
    for (ObjectRef ref : {refs[1], refs[0]}) chooser.PagScelte->AddPage(ref, PageTitle(doc, ref));
    chooser.BOkClick();
  };
  d->BScegliClick();
  EXPECT_EQ(order(tree), (QStringList{"1.Uno", "1.Due", "1.Tre", "1.Quattro", "1.Nuovo capitolo", "2.Tre", "2.Due",
                                      "2.Uno"}));
  tree.clearSelection();
  d->UpdateOrderButtons();
  EXPECT_FALSE(d->BaddPagina->isEnabled());
  EXPECT_FALSE(d->BaddCapitolo->isEnabled());

  d->BokeyClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(editor->Modified);
  // A tree read again from the document finds the order.
  TAEHorderedTree again;
  again.SetLinkedAEHset(&doc);
  again.Reload();
  EXPECT_EQ(order(again), order(tree));
}

// "Aggiungi pagina" adds the page the order preview shows: a page clicked in
// the page list, or reached there with the arrow keys, is shown and added.
TEST_F(PrintDialogTest, APageChosenInThePageListIsThePageAdded) {
  auto d = shown(1);
  ASSERT_EQ(d->PreviewOrd->MainPageNumber(), RefIndex(refs[2]));
  TAEHListView& list = *d->AEHListView1;
  TAEHorderedTree& tree = *d->AEHorderedTree1;
  const auto rowOf = [&](const char* name) {
    for (int i = 0; i < list.topLevelItemCount(); ++i)
      if (list.topLevelItem(i)->text(TAEHListView::ColTitle) == QLatin1String(name)) return list.topLevelItem(i);
    return static_cast<QTreeWidgetItem*>(nullptr);
  };
  QTreeWidgetItem* uno = rowOf("Uno");
  ASSERT_NE(uno, nullptr);
  list.scrollToItem(uno);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(uno).center());
  ASSERT_EQ(list.SelectedObject(), aeh::ObjectByRef(doc, refs[0]));
  EXPECT_EQ(d->PreviewOrd->MainPageNumber(), RefIndex(refs[0]));
  select(tree, tree.topLevelItem(0));
  d->BaddPaginaClick(true);
  EXPECT_EQ(order(tree).last(), QStringLiteral("1.Uno"));

  // The arrow keys move the selection, and the preview with it.
  list.setFocus();
  const int at = list.indexOfTopLevelItem(uno);
  QTreeWidgetItem* next = list.topLevelItem(at + 1 < list.topLevelItemCount() ? at + 1 : at - 1);
  QTest::keyClick(&list, next == list.topLevelItem(at + 1) ? Qt::Key_Down : Qt::Key_Up);
  ASSERT_EQ(list.SelectedItem(), next);
  EXPECT_EQ(d->PreviewOrd->MainPageNumber(), list.SelectedObject()->Index());
  select(tree, tree.topLevelItem(0));
  d->BaddPaginaClick(true);
  EXPECT_EQ(order(tree).last(), QStringLiteral("1.") + next->text(TAEHListView::ColTitle));
}

TEST_F(PrintDialogTest, CancellaRebuildsTheOrderOnlyWhenConfirmed) {
  auto d = shown(1);
  TAEHorderedTree& tree = *d->AEHorderedTree1;
  select(tree, tree.topLevelItem(0)->child(3));
  d->BdelTOCClick();
  const QStringList edited{"1.Uno", "1.Due", "1.Tre"};
  ASSERT_EQ(order(tree), edited);
  script.answer(7);
  d->BCancellaClick();
  EXPECT_EQ(order(tree), edited);
  script.answer(6);
  d->BCancellaClick();
  EXPECT_EQ(order(tree), (QStringList{"1.Uno", "1.Due", "1.Tre", "1.Quattro"}));
  EXPECT_EQ(script.boxes().size(), 2u);
}


// A document without an order of its own shows every page in its default
// order, those made later too: printing, or Ok in the order editor, without
// arranging anything leaves it so; an order arranged before is kept.
TEST_F(PrintDialogTest, OkWithTheOrderUntouchedLeavesTheDocumentWithoutOne) {
  const auto documentOrder = [this] {
    TAEHorderedTree view;
    view.SetLinkedAEHset(&doc);
    view.Reload();
    return order(view);
  };
  shown(0)->BOkClick();
  ASSERT_EQ(calls.size(), 1u);
  auto d = shown(1);
  // Rebuilt on request, the order is still the one the tree makes.
  script.answer(6);
  d->BCancellaClick();
  d->BokeyClick();
  EXPECT_FALSE(editor->Modified);
  TAEHoggetto* later = addPage(doc, "<Z S0 >Cinque");
  later->SetName("Cinque");
  EXPECT_EQ(documentOrder(), (QStringList{"1.Uno", "1.Due", "1.Tre", "1.Quattro", "1.Cinque"}));

  // An order the author arranged stays the document's when printing.
  d = shown(1);
  select(*d->AEHorderedTree1, d->AEHorderedTree1->topLevelItem(0)->child(4));
  d->BdelTOCClick();
  d->BokeyClick();
  const QStringList arranged{"1.Uno", "1.Due", "1.Tre", "1.Quattro"};
  ASSERT_EQ(documentOrder(), arranged);
  shown(0)->BOkClick();
  addPage(doc, "<Z S0 >Sei")->SetName("Sei");
  EXPECT_EQ(documentOrder(), arranged);
}

TEST_F(PrintDialogTest, AnnullaLeavesTheDocumentWithTheOrderItHad) {
  // The order the document shows: a fresh tree read from it.
  const auto documentOrder = [this] {
    TAEHorderedTree view;
    view.SetLinkedAEHset(&doc);
    view.Reload();
    return order(view);
  };
  // Without an order of its own, a page made after a look at the order
  // editor still shows.
  shown(1)->reject();
  TAEHoggetto* later = addPage(doc, "<Z S0 >Cinque");
  later->SetName("Cinque");
  ASSERT_EQ(documentOrder(), (QStringList{"1.Uno", "1.Due", "1.Tre", "1.Quattro", "1.Cinque"}));

  // An order the author arranged.
  auto d = shown(1);
  TAEHorderedTree& tree = *d->AEHorderedTree1;
  select(tree, tree.topLevelItem(0)->child(4));
  d->BdelTOCClick();
  select(tree, tree.topLevelItem(0));
  d->BaddCapitoloClick(true);
  if (tree.IsEditing()) tree.closePersistentEditor(tree.currentItem());
  d->BokeyClick();
  const QStringList arranged{"1.Uno", "1.Due", "1.Tre", "1.Quattro", "1.Nuovo capitolo"};
  ASSERT_EQ(documentOrder(), arranged);
  editor->Modified = false;

  // Rebuilt, or edited, then given up: the arranged order stays, with nothing to save.
  d = shown(1);
  script.answer(6);
  d->BCancellaClick();
  ASSERT_EQ(order(*d->AEHorderedTree1), (QStringList{"1.Uno", "1.Due", "1.Tre", "1.Quattro", "1.Cinque"}));
  d->reject();
  EXPECT_EQ(documentOrder(), arranged);
  d = shown(0);
  select(*d->AEHorderedTree1, d->AEHorderedTree1->topLevelItem(0)->child(0));
  d->BdelTOCClick();
  d->close();
  EXPECT_EQ(documentOrder(), arranged);
  EXPECT_FALSE(editor->Modified);
}

} // namespace
