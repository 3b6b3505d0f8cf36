// The ordered page tree: reading and storing its order in the document's tree
// object, the questions callers ask of it, and editing it, offscreen.

#include "document/document_access.h"
#include "document/page_tree_order.h"
#include "document/widgets/object_list_view.h"
#include "document/widgets/ordered_tree.h"
#include "foundation/messages_and_shell.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The tree as "depth:caption" lines in tree order.
std::vector<std::string> shape(const QTreeWidget& tree) {
  std::vector<std::string> lines;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int depth) {
    lines.push_back(std::to_string(depth) + ":" + node->text(0).toStdString());
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), depth + 1);
  };
  for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i), 0);
  return lines;
}

QTreeWidgetItem* node(QTreeWidget& tree, const char* caption) {
  const QList<QTreeWidgetItem*> found = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

std::string stored(TAEHoggetto* treeObject) { return treeObject->ContentBytes().toStdString(); }

// A document "Guida.aeh" of eight pages named "Pagina 0" to "Pagina 7".
class OrderedTree : public ::testing::Test {
 protected:
  void SetUp() override {
    aeh::SetAEHFileNameField(*doc, QDir::current().filePath("Guida.aeh"));
    for (int i = 0; i < 8; ++i) fixtures::add(*doc, TOggettiHel::testoHtml, "Pagina " + std::to_string(i));
    tree.SetLinkedAEHset(doc.get());
    tree.resize(240, 260);
    tree.show();
  }

  void storeOrder(const char* lines) { aeh::PageTreeObject(*doc)->SetContent(QByteArray(lines)); }

  QLineEdit* editor() { return qobject_cast<QLineEdit*>(tree.indexWidget(tree.currentIndex())); }

  // Ends the caption edit that adding a chapter starts: typed text and Enter,
  // or Escape.
  void finishEdit(const QString& typed = {}) {
    QLineEdit* line = editor();
    ASSERT_NE(line, nullptr);
    if (typed.isEmpty()) {
      QTest::keyClick(line, Qt::Key_Escape);
    } else {
      line->setText(typed);
      QTest::keyClick(line, Qt::Key_Return);
    }
    QApplication::processEvents();
  }

  testing_support::MessageScript script;
  aeh::DocumentHandle doc = aeh::MakeDocument();
  TAEHorderedTree tree;
};

} // namespace

TEST_F(OrderedTree, AStoredOrderGivesChaptersAndPagesUnderTheirCurrentNames) {
  storeOrder("a0,-2,Vecchio.aeh\r\na1,-3,Primo capitolo\r\na2,5,x\r\na1,7,x\r\n");
  aeh::ObjectAt(*doc, PageKind, 5)->SetName("Prezzi");
  tree.Reload();
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Vecchio.aeh", "1:Primo capitolo", "2:Prezzi", "1:Pagina 7"}));
  EXPECT_TRUE(std::holds_alternative<TAEHset*>(TAEHorderedTree::NodeData(node(tree, "Vecchio.aeh"))));
  EXPECT_TRUE(std::holds_alternative<TAEHchapter>(TAEHorderedTree::NodeData(node(tree, "Primo capitolo"))));
  EXPECT_EQ(std::get<TAEHpageOgg>(TAEHorderedTree::NodeData(node(tree, "Prezzi"))).Ref, 5);
  EXPECT_EQ(node(tree, "Primo capitolo")->data(0, TAEHorderedTree::IconRole).toInt(), ShellIconIndex("i.hlp"));
  EXPECT_EQ(node(tree, "Prezzi")->data(0, TAEHorderedTree::IconRole).toInt(), ShellIconIndex("i.txt"));
  EXPECT_TRUE(script.boxes().empty());

  std::vector<TAEHoggetto*> pages;
  tree.GetPageObjects(pages);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0]->GetRef(), 5);
  EXPECT_EQ(pages[1]->GetRef(), 7);
  std::vector<std::pair<QString, TAEHoggetto*>> names;
  tree.GetOrderedNames(names);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], (std::pair<QString, TAEHoggetto*>{"1.Primo capitolo", nullptr}));
  EXPECT_EQ(names[1], (std::pair<QString, TAEHoggetto*>{"2.Prezzi", pages[0]}));
  EXPECT_EQ(names[2], (std::pair<QString, TAEHoggetto*>{"1.Pagina 7", pages[1]}));

  // Stored back, the tree writes its lines as it read them.
  tree.StoreOrder();
  EXPECT_EQ(stored(aeh::PageTreeObject(*doc)), "a0,-2,Vecchio.aeh\r\na1,-3,Primo capitolo\r\na2,5,x\r\na1,7,x\r\n");
}

// A line of an object deleted since its order was stored makes no node (one
// below it goes up a level): the next object made takes the free number, and
// would show twice, the old node leading to it too.
TEST_F(OrderedTree, ALineOfADeletedObjectMakesNoNode) {
  storeOrder("a0,-2,Guida.aeh\r\na1,-3,C\r\na2,5,x\r\na3,-3,sotto\r\na2,6,x\r\na1,7,x\r\n");
  aeh::ObjectAt(*doc, PageKind, 5)->Clear();
  tree.SetEditable(true);
  tree.Reload();
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Guida.aeh", "1:C", "2:sotto", "2:Pagina 6", "1:Pagina 7"}));

  TAEHoggetto* made = fixtures::add(*doc, TOggettiHel::testoHtml, "Nuova");
  ASSERT_EQ(made->GetRef(), 5);
  tree.setCurrentItem(tree.topLevelItem(0));
  tree.AddPage(made->GetRef(), false);
  EXPECT_EQ(shape(tree),
            (std::vector<std::string>{"0:Guida.aeh", "1:C", "2:sotto", "2:Pagina 6", "1:Pagina 7", "1:Nuova"}));
  tree.StoreOrder();
  EXPECT_EQ(stored(aeh::PageTreeObject(*doc)),
            "a0,-2,Guida.aeh\r\na1,-3,C\r\na2,-3,sotto\r\na2,6,x\r\na1,7,x\r\na1,5,x\r\n");
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(OrderedTree, LinesThatCannotBeReadOrPlacedAreReportedAndSkipped) {
  // Level 3 right after level 1; a page of another kind; lines that are no order at all.
  storeOrder("a0,-2,Guida.aeh\r\na1,-3,C\r\na3,5,x\r\na3,6,x\r\na1,16777217,x\r\nzzz\r\n\r\na1,2,x\r\n");
  tree.Reload();
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Guida.aeh", "1:C", "1:*", "1:Pagina 2"}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(TAEHorderedTree::NodeData(node(tree, "*"))));
  ASSERT_EQ(script.boxes().size(), 2u);  // each message once for the whole order
  EXPECT_EQ(script.boxes()[0].text.toStdString(), "error loading nodes");
  EXPECT_EQ(script.boxes()[1].text.toStdString(), "error decoding nodes");
  EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Error);

  // A node of another kind is stored as a plain node.
  tree.StoreOrder();
  EXPECT_EQ(stored(aeh::PageTreeObject(*doc)), "a0,-2,Guida.aeh\r\na1,-3,C\r\na1,-1,*\r\na1,2,x\r\n");
}

TEST_F(OrderedTree, ADocumentWithoutAnOrderShowsEveryLivePageAndStoresItAtOnce) {
  aeh::ObjectAt(*doc, PageKind, 3)->ResetRecord();  // a deleted page
  tree.SetEditable(true);
  tree.Reload();
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Guida.aeh", "1:Pagina 0", "1:Pagina 1", "1:Pagina 2",
                                                   "1:Pagina 4", "1:Pagina 5", "1:Pagina 6", "1:Pagina 7"}));
  EXPECT_EQ(node(tree, "Guida.aeh")->data(0, TAEHorderedTree::IconRole).toInt(), ShellIconIndex("i.aeh"));
  EXPECT_EQ(stored(aeh::PageTreeObject(*doc)),
            "a0,-2,Guida.aeh\r\na1,0,x\r\na1,1,x\r\na1,2,x\r\na1,4,x\r\na1,5,x\r\na1,6,x\r\na1,7,x\r\n");

  // Dropping the stored order rebuilds the tree from the document.
  storeOrder("a0,-2,Guida.aeh\r\na1,7,x\r\n");
  tree.Reload();
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Guida.aeh", "1:Pagina 7"}));
  tree.DropStoredOrder();
  EXPECT_FALSE(aeh::PageTreeObject(*doc)->HasContent());
  tree.Reload();
  EXPECT_EQ(tree.topLevelItem(0)->childCount(), 7);
}

// The main window's tree only shows the order: looking at a document never
// gives it an order, and the tree follows the pages made, deleted and renamed.
TEST_F(OrderedTree, AViewStoresNoOrderAndFollowsThePagesOnRefresh) {
  EXPECT_FALSE(tree.Refresh());  // never loaded: nothing to follow
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  tree.Reload();
  EXPECT_EQ(tree.topLevelItem(0)->childCount(), 8);
  EXPECT_FALSE(aeh::PageTreeObject(*doc)->HasContent());
  EXPECT_FALSE(tree.Refresh());

  fixtures::add(*doc, TOggettiHel::testoHtml, "Pagina 8");
  aeh::ObjectAt(*doc, PageKind, 2)->ResetRecord();
  aeh::ObjectAt(*doc, PageKind, 5)->SetName("Quinta");
  EXPECT_TRUE(tree.Refresh());
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Guida.aeh", "1:Pagina 0", "1:Pagina 1", "1:Pagina 3",
                                                   "1:Pagina 4", "1:Quinta", "1:Pagina 6", "1:Pagina 7",
                                                   "1:Pagina 8"}));
  EXPECT_FALSE(aeh::PageTreeObject(*doc)->HasContent());

  // An order stored meanwhile (by the print dialog) is what the view shows;
  // a page deleted from it leaves the view too.
  storeOrder("a0,-2,Guida.aeh\r\na1,7,x\r\na1,4,x\r\n");
  EXPECT_TRUE(tree.Refresh());
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Guida.aeh", "1:Pagina 7", "1:Pagina 4"}));
  aeh::DropFromStoredOrders(*doc, MakeRef(PageKind, 4));
  aeh::ObjectAt(*doc, PageKind, 4)->ResetRecord();
  EXPECT_TRUE(tree.Refresh());
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Guida.aeh", "1:Pagina 7"}));
  EXPECT_EQ(stored(aeh::PageTreeObject(*doc)), "a0,-2,Guida.aeh\r\na1,7,x\r\n");

  // Emptied, the tree stays empty until it is loaded again.
  tree.ClearTree();
  EXPECT_FALSE(tree.Refresh());
  EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(OrderedTree, EditingAddsAndMovesNodesOnlyWhenEditable) {
  tree.Reload();
  const std::vector<std::string> before = shape(tree);
  tree.setCurrentItem(tree.topLevelItem(0));
  tree.AddChapter("Nuovo capitolo", true);
  tree.AddPage(5, false);
  tree.setCurrentItem(node(tree, "Pagina 1"));
  tree.MoveUp();
  tree.DeleteNode(node(tree, "Pagina 0"));
  EXPECT_EQ(shape(tree), before);  // not editable: nothing changes

  tree.SetEditable(true);
  tree.setCurrentItem(node(tree, "Pagina 2"));
  tree.AddChapter("Nuovo capitolo", true);  // a page's parent receives it, as its first child
  EXPECT_TRUE(tree.IsEditing());
  finishEdit("Capitolo A");
  EXPECT_EQ(tree.currentItem()->text(0).toStdString(), "Capitolo A");
  tree.AddPage(5, false);   // into the selected chapter, last
  tree.AddPage(6, true);    // the selection is a page: into its chapter, first
  tree.AddPage(MakeRef(PageKind, 99), false);  // no such page: nothing
  tree.setCurrentItem(node(tree, "Capitolo A"));
  tree.AddChapter("Capitolo B", false);
  finishEdit();
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Guida.aeh", "1:Capitolo A", "2:Pagina 6", "2:Pagina 5",
                                                   "2:Capitolo B", "1:Pagina 0", "1:Pagina 1", "1:Pagina 2",
                                                   "1:Pagina 3", "1:Pagina 4", "1:Pagina 5", "1:Pagina 6",
                                                   "1:Pagina 7"}));

  tree.setCurrentItem(node(tree, "Pagina 6"));
  tree.MoveUp();  // the first stays first
  tree.MoveDown();
  tree.setCurrentItem(node(tree, "Capitolo B"));
  tree.MoveDown();  // the last stays last
  tree.setCurrentItem(node(tree, "Capitolo A"));
  tree.MoveDown();  // with its pages
  tree.clearSelection();
  tree.AddChapter("Senza posto", true);  // nothing selected: no parent
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Guida.aeh", "1:Pagina 0", "1:Capitolo A", "2:Pagina 5",
                                                   "2:Pagina 6", "2:Capitolo B", "1:Pagina 1", "1:Pagina 2",
                                                   "1:Pagina 3", "1:Pagina 4", "1:Pagina 5", "1:Pagina 6",
                                                   "1:Pagina 7"}));

  tree.StoreOrder();
  EXPECT_EQ(stored(aeh::PageTreeObject(*doc)),
            "a0,-2,Guida.aeh\r\na1,0,x\r\na1,-3,Capitolo A\r\na2,5,x\r\na2,6,x\r\na2,-3,Capitolo B\r\n"
            "a1,1,x\r\na1,2,x\r\na1,3,x\r\na1,4,x\r\na1,5,x\r\na1,6,x\r\na1,7,x\r\n");
  EXPECT_TRUE(script.boxes().empty());
}

// A delete the author asked for that fails part way is told, with the
// failure's message.
TEST_F(OrderedTree, ADeleteThatFailsIsToldToTheAuthor) {
  tree.Reload();
  tree.SetEditable(true);
  tree.OnAfterDel = [](QObject*) { throw std::runtime_error("Pagina in uso"); };
  tree.DeleteNode(node(tree, "Pagina 3"));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Pagina in uso"));
  EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Error);
}

TEST_F(OrderedTree, DeletingNeverTakesTheRootAndAsksOnlyOutsideThePageTree) {
  tree.SetEditable(true);
  tree.Reload();
  int asked = 0, after = 0;
  tree.OnDel = [&](QObject*, QTreeWidgetItem*, bool& allow) { ++asked; allow = false; };
  tree.OnAfterDel = [&](QObject*) { ++after; };
  tree.DeleteNode(tree.topLevelItem(0));
  EXPECT_EQ(tree.topLevelItemCount(), 1);
  tree.setCurrentItem(node(tree, "Pagina 3"));
  QTest::keyClick(&tree, Qt::Key_Delete);  // the page tree deletes at once
  EXPECT_FALSE(node(tree, "Pagina 3"));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(aeh::ObjectAt(*doc, PageKind, 3)->IsDeleted());  // the page itself stays

  // The prototype tree asks first.
  fixtures::add(*doc, TOggettiHel::custom, "Prototipo");
  TAEHorderedTree custom;
  custom.SetObjects(TOggettiHel::custom);
  custom.SetEditable(true);
  custom.SetLinkedAEHset(doc.get());
  custom.Reload();
  EXPECT_EQ(shape(custom), (std::vector<std::string>{"0:Guida.aeh", "1:Prototipo"}));
  EXPECT_EQ(node(custom, "Prototipo")->data(0, TAEHorderedTree::IconRole).toInt(), ShellIconIndex("i.ini"));
  bool allow = false;
  custom.OnDel = [&](QObject*, QTreeWidgetItem* n, bool& a) {
    EXPECT_FALSE(a);
    EXPECT_EQ(n->text(0).toStdString(), "Prototipo");
    a = allow;
  };
  custom.DeleteNode(node(custom, "Prototipo"));
  EXPECT_TRUE(node(custom, "Prototipo"));
  allow = true;
  custom.DeleteNode(node(custom, "Prototipo"));
  EXPECT_FALSE(node(custom, "Prototipo"));
  custom.StoreOrder();
  EXPECT_EQ(stored(aeh::CustomTreeObject(*doc)), "a0,-2,Guida.aeh\r\n");
  EXPECT_EQ(stored(aeh::PageTreeObject(*doc)).find("a0,-2"), 0u);  // the page tree's order is another
}

TEST_F(OrderedTree, DragsMoveANodeOntoAChapterOrBeforeAPage) {
  storeOrder("a0,-2,Guida.aeh\r\na1,-3,A\r\na2,1,x\r\na2,2,x\r\na1,3,x\r\na1,4,x\r\na1,-1,altro\r\n");
  tree.Reload();
  TAEHListView list;
  QObject stranger;
  EXPECT_FALSE(tree.AcceptsDrop(&tree, node(tree, "A")));  // not editable
  tree.SetEditable(true);
  EXPECT_TRUE(tree.AcceptsDrop(&tree, node(tree, "A")));
  EXPECT_TRUE(tree.AcceptsDrop(&list, node(tree, "Pagina 3")));
  EXPECT_FALSE(tree.AcceptsDrop(&stranger, node(tree, "A")));
  EXPECT_FALSE(tree.AcceptsDrop(&tree, node(tree, "altro")));  // a node without data takes nothing

  tree.setCurrentItem(node(tree, "Pagina 4"));
  EXPECT_TRUE(tree.DropSelectedOn(node(tree, "A")));  // onto a chapter: its first child
  tree.setCurrentItem(node(tree, "Pagina 3"));
  EXPECT_TRUE(tree.DropSelectedOn(node(tree, "Pagina 2")));  // onto a page: before it
  tree.setCurrentItem(node(tree, "A"));
  EXPECT_FALSE(tree.DropSelectedOn(node(tree, "Pagina 2")));  // below itself
  EXPECT_FALSE(tree.DropSelectedOn(node(tree, "A")));
  tree.setCurrentItem(node(tree, "Guida.aeh"));
  EXPECT_FALSE(tree.DropSelectedOn(node(tree, "A")));  // the root stays
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Guida.aeh", "1:A", "2:Pagina 4", "2:Pagina 1", "2:Pagina 3",
                                                   "2:Pagina 2", "1:altro"}));
  tree.SetReadOnly(true);
  EXPECT_FALSE(tree.AcceptsDrop(&tree, node(tree, "A")));
}

TEST_F(OrderedTree, CaptionsAreEditedWhereTheKindOfNodeAllowsIt) {
  storeOrder("a0,-2,Guida.aeh\r\na1,-3,Capitolo\r\na2,1,x\r\na1,-1,altro\r\n");
  tree.Reload();
  const auto editable = [&](const char* caption) { return tree.CanEditCaption(node(tree, caption)); };
  EXPECT_TRUE(editable("Guida.aeh"));  // the root always
  EXPECT_FALSE(editable("Capitolo"));
  EXPECT_FALSE(editable("Pagina 1"));
  EXPECT_FALSE(editable("altro"));
  tree.SetEditable(true);
  EXPECT_TRUE(editable("Capitolo"));
  EXPECT_FALSE(editable("Pagina 1"));  // a page of the page tree never
  tree.SetReadOnly(true);
  EXPECT_FALSE(editable("Guida.aeh"));
  tree.SetReadOnly(false);

  tree.setCurrentItem(node(tree, "Pagina 1"));
  QTest::keyClick(&tree, Qt::Key_F2);
  EXPECT_FALSE(tree.IsEditing());
  tree.setCurrentItem(node(tree, "Capitolo"));
  QTest::keyClick(&tree, Qt::Key_F2);
  ASSERT_TRUE(tree.IsEditing());
  finishEdit("Capitolo primo");
  EXPECT_TRUE(node(tree, "Capitolo primo"));

  // A prototype's node renames its object.
  TAEHoggetto* prototype = fixtures::add(*doc, TOggettiHel::custom, "Scheda");
  TAEHorderedTree custom;
  custom.SetObjects(TOggettiHel::custom);
  custom.SetEditable(true);
  custom.SetLinkedAEHset(doc.get());
  custom.show();
  custom.Reload();
  std::vector<std::string> renamed;
  custom.OnRenameItem = [&](QObject*, QTreeWidgetItem*, QString& caption) { renamed.push_back(caption.toStdString()); };
  custom.setCurrentItem(node(custom, "Scheda"));
  custom.editItem(node(custom, "Scheda"), 0);
  auto* line = qobject_cast<QLineEdit*>(custom.indexWidget(custom.currentIndex()));
  ASSERT_NE(line, nullptr);
  line->setText("Scheda prodotto");
  QTest::keyClick(line, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(prototype->GetName(), "Scheda prodotto");
  EXPECT_EQ(renamed, (std::vector<std::string>{"Scheda prodotto"}));
}

TEST_F(OrderedTree, SelectionQuestionsAndAPageNodeThatNeverOpens) {
  storeOrder("a0,-2,Guida.aeh\r\na1,-3,Capitolo\r\na2,4,x\r\na3,-3,sotto la pagina\r\n");
  tree.Reload();
  EXPECT_EQ(tree.SelectRef(4), aeh::ObjectAt(*doc, PageKind, 4));
  EXPECT_EQ(tree.SelectedObject(), aeh::ObjectAt(*doc, PageKind, 4));
  EXPECT_TRUE(tree.SelectedChapter().isEmpty());
  EXPECT_EQ(tree.SelectRef(6), nullptr);
  tree.setCurrentItem(node(tree, "Capitolo"));
  EXPECT_EQ(tree.SelectedChapter().toStdString(), "Capitolo");
  EXPECT_EQ(tree.SelectedObject(), nullptr);
  tree.setCurrentItem(tree.topLevelItem(0));
  EXPECT_EQ(tree.SelectedObject(), nullptr);

  QTreeWidgetItem* page = node(tree, "Pagina 4");
  ASSERT_EQ(page->childCount(), 1);
  tree.expandItem(page);
  EXPECT_FALSE(page->isExpanded());

  // A page deleted meanwhile keeps its node, but hands out no object.
  aeh::ObjectAt(*doc, PageKind, 4)->ResetRecord();
  EXPECT_EQ(tree.SelectRef(4), nullptr);
  std::vector<TAEHoggetto*> pages;
  tree.GetPageObjects(pages);
  EXPECT_TRUE(pages.empty());
}

TEST_F(OrderedTree, TheTreeLetsGoOfAGoingDocument) {
  tree.Reload();
  EXPECT_GT(tree.topLevelItemCount(), 0);
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  tree.SetLinkedAEHset(&other);
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  tree.SetLinkedAEHset(doc.get());
  tree.Reload();
  doc.reset();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_EQ(tree.LinkedAEHset(), nullptr);
  tree.Reload();
  tree.StoreOrder();
  EXPECT_EQ(tree.SelectedObject(), nullptr);
}

TEST_F(OrderedTree, ALongCaptionIsShownWholeAndTheTreeScrollsSideways) {
  // Pages whose titles differ only at their end, in a tree narrower than
  // them: each is read whole by scrolling, none cut to the same "Pagina...".
  for (int i = 0; i < 3; ++i)
    aeh::ObjectAt(*doc, PageKind, i)->SetName("Pagina con un titolo lungo numero 10" + std::to_string(i));
  tree.resize(120, 260);
  tree.Reload();
  tree.expandAll();
  QApplication::processEvents();
  const QTreeWidgetItem* longest = node(tree, "Pagina con un titolo lungo numero 102");
  ASSERT_NE(longest, nullptr);
  const QRect shown = tree.visualItemRect(longest);
  EXPECT_GE(shown.width(), tree.fontMetrics().horizontalAdvance(longest->text(0)));
  EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
}

TEST_F(OrderedTree, PictureOfTheTree) {
  storeOrder("a0,-2,Guida.aeh\r\na1,-3,Introduzione\r\na2,0,x\r\na2,1,x\r\na1,-3,Prodotti\r\na2,2,x\r\n"
             "a2,-3,Accessori\r\na3,3,x\r\na3,4,x\r\na1,5,x\r\na1,6,x\r\n");
  tree.Reload();
  tree.expandAll();
  tree.setCurrentItem(node(tree, "Pagina 2"));
  const QImage picture = tree.grab().toImage();
  EXPECT_FALSE(picture.isNull());
  if (const QString folder = qEnvironmentVariable("QUILLORY_LOOK_DIR"); !folder.isEmpty()) {
    QDir().mkpath(folder);
    picture.save(QDir(folder).filePath("page_tree.png"));
  }
}

// "Aggiungi pagina" from the tree's menu while a chapter's caption is edited:
// the new page becomes current before the edit ends, and must not take the
// caption typed for the chapter.
TEST_F(OrderedTree, AnEditEndedAfterAnotherNodeBecameCurrentNamesTheNodeEdited) {
  storeOrder("a0,-2,Guida.aeh\r\na1,-3,Nuovo capitolo\r\na2,1,x\r\n");
  tree.SetEditable(true);
  tree.Reload();
  tree.expandAll();
  tree.setCurrentItem(node(tree, "Nuovo capitolo"));
  tree.editItem(node(tree, "Nuovo capitolo"), 0);
  QLineEdit* line = editor();
  ASSERT_NE(line, nullptr);
  line->setText("Introduzione");
  tree.AddPage(MakeRef(PageKind, 2), false);
  QApplication::processEvents();
  EXPECT_EQ(aeh::ObjectAt(*doc, PageKind, 2)->GetName(), "Pagina 2");
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"0:Guida.aeh", "1:Introduzione", "2:Pagina 1", "2:Pagina 2"}));
}
