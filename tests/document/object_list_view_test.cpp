// The object list: which objects it lists and how, sorting, selection,
// searching, renaming in place and deleting, offscreen.

#include "document/document_access.h"
#include "document/object_list_rows.h"
#include "document/widgets/object_list_view.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "caption_edit.h"
#include "object_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> column(const QTreeWidget& list, int c) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.topLevelItemCount(); ++i) texts.push_back(list.topLevelItem(i)->text(c).toStdString());
  return texts;
}

std::vector<std::string> names(const std::vector<TAEHoggetto*>& objects) {
  std::vector<std::string> out;
  for (const TAEHoggetto* o : objects) out.push_back(o->GetName());
  return out;
}

// What a page saved with a text of that many bytes keeps in its record; its
// text stays in the file, none in memory.
void setStoredSize(TAEHoggetto* page, int size) {
  page->DropContent();
  const BlockLocation& blocks = KindInfoOf(PageKind).blocks;
  if (blocks.contentPresent >= 0) page->Record().setI32(blocks.contentPresent, 1);
  if (blocks.contentSize16) page->Record().setI16(blocks.contentSize, static_cast<std::int16_t>(size));
  else page->Record().setI32(blocks.contentSize, size);
}

// A document of four pages saved with texts of 10, 9, 100 and 20 bytes.
class ObjectList : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::pair<const char*, int> pages[] = {{"Inizio", 10}, {"Prezzi", 9}, {"Catalogo", 100}, {"Contatti", 20}};
    for (const auto& [name, size] : pages) setStoredSize(fixtures::add(*doc, TOggettiHel::testoHtml, name), size);
    list.SetLinkedAEHset(doc.get());
    list.resize(480, 200);
    list.show();
  }

  QTreeWidgetItem* row(const char* caption) {
    const QList<QTreeWidgetItem*> found = list.findItems(caption, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
  }

  // Types a new caption into the in-place editor of a row and presses Enter.
  void rename(QTreeWidgetItem* item, const QString& caption) { fixtures::typeCaption(list, item, caption); }

  testing_support::MessageScript script;
  aeh::DocumentHandle doc = aeh::MakeDocument();
  TAEHListView list;
};

} // namespace

TEST(ObjectListRows, ColumnsCompareByTheirOwnRule) {
  const struct {
    int column;
    const char* a;
    const char* b;
    int sign;
  } rows[] = {
      {1, "9", "10", -1},  // sizes as numbers: 9 before 10
      {1, "100", "20", 1},
      {1, "abc", "5", -1},  // no number counts as 0
      {3, "7", "7", 0},
      {0, "Zeta", "alfa", 1},  // names without regard to case
      {0, "ALFA", "alfa", 0},
      {2, "b.gif", "A.GIF", 1},
      {4, "00000A", "000009", 0},  // the hexadecimal column is not sorted
  };
  for (const auto& r : rows) {
    const int result = CompareObjectListTexts(r.column, r.a, r.b);
    EXPECT_EQ((result > 0) - (result < 0), r.sign) << r.column << " " << r.a << " " << r.b;
  }
}

TEST_F(ObjectList, AReloadListsTheLivePagesWithTheirColumnsSortedBySize) {
  int reloads = 0;
  list.OnReload = [&](QObject*) { ++reloads; };
  list.Reload();
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(column(list, 0), (std::vector<std::string>{"Prezzi", "Inizio", "Contatti", "Catalogo"}));
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"9", "10", "20", "100"}));
  EXPECT_EQ(column(list, 3), (std::vector<std::string>{"1", "0", "3", "2"}));
  EXPECT_EQ(column(list, 4), (std::vector<std::string>{"000001", "000000", "000003", "000002"}));
  EXPECT_EQ(list.headerItem()->text(0).toStdString(), "Titolo");
  EXPECT_EQ(list.headerItem()->text(3), QString::fromUtf8("n\u00B0 pag."));
  EXPECT_EQ(row("Inizio")->data(0, TAEHListView::RefRole).toInt(), 0);
  EXPECT_EQ(row("Contatti")->data(0, TAEHListView::RefRole).toInt(), MakeRef(PageKind, 3));
  EXPECT_EQ(row("Inizio")->data(0, TAEHListView::IconRole).toInt(), ShellIconIndex("i.txt"));

  list.SortByColumn(TAEHListView::ColTitle);
  EXPECT_EQ(column(list, 0), (std::vector<std::string>{"Catalogo", "Contatti", "Inizio", "Prezzi"}));
  list.SortByColumn(TAEHListView::ColPage);
  EXPECT_EQ(column(list, 0), (std::vector<std::string>{"Inizio", "Prezzi", "Catalogo", "Contatti"}));
  list.SortByColumn(TAEHListView::ColSize);
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"9", "10", "20", "100"}));

  // A deleted page goes; the filter has the last word.
  aeh::ObjectAt(*doc, PageKind, 2)->ResetRecord();
  ASSERT_TRUE(aeh::ObjectAt(*doc, PageKind, 2)->IsDeleted());
  list.OnFilter = [](QObject*, TAEHoggetto* object, bool& show) { show = show && object->GetName() != "Prezzi"; };
  list.Reload();
  EXPECT_EQ(column(list, 0), (std::vector<std::string>{"Inizio", "Contatti"}));

  // Without a document, and when the document goes, the list is empty.
  doc.reset();
  EXPECT_EQ(list.topLevelItemCount(), 0);
  list.Reload();
  EXPECT_EQ(list.topLevelItemCount(), 0);
  EXPECT_EQ(list.SelectedObject(), nullptr);
}

// A page whose text was committed since the last save holds it in memory:
// its size is that text's, not the size the save left in its record.
TEST_F(ObjectList, APageCommittedSinceTheSaveGivesTheSizeOfTheTextItHolds) {
  TAEHoggetto* page = aeh::ObjectAt(*doc, PageKind, 1);
  const std::string text = "Prezzi aggiornati a oggi";
  fixtures::setMarkup(page, text);
  const std::int64_t size = static_cast<std::int64_t>(std::string("<Z S0 >").size() + text.size() + 1);
  EXPECT_EQ(page->DataSize(), size);
  EXPECT_EQ(aeh::ObjectAt(*doc, PageKind, 0)->DataSize(), 10);
  list.Reload();
  EXPECT_EQ(row("Prezzi")->text(TAEHListView::ColSize).toStdString(), std::to_string(size));
}

TEST_F(ObjectList, EachCaptionStaysWholeWhenItsColumnSorts) {
  // As the dialogs show it: sorted, the sort mark beside a caption.
  list.setSortingEnabled(true);
  list.Reload();
  for (int column : {TAEHListView::ColTitle, TAEHListView::ColSize, TAEHListView::ColFile, TAEHListView::ColPage}) {
    list.SortByColumn(column);
    list.header()->setSortIndicator(column, Qt::AscendingOrder);
    EXPECT_EQ(window_layout::clippedColumns(&list), QStringList()) << column;
  }
}

TEST_F(ObjectList, HypertextLinksAreListedOnlyWhenAddedOnTheirOwn) {
  fixtures::add(*doc, TOggettiHel::internetLink, "http://www.example.com/a.html");
  fixtures::add(*doc, TOggettiHel::internetLink, "mailto:info@example.com");
  TAEHoggetto* hyper = fixtures::add(*doc, TOggettiHel::internetLink, "oxel://altro.aeh|3");
  list.SetObjects(TOggettiHel::internetLink);
  list.Reload();
  EXPECT_EQ(column(list, 0), (std::vector<std::string>{"http://www.example.com/a.html", "mailto:info@example.com"}));
  EXPECT_EQ(row("mailto:info@example.com")->data(0, TAEHListView::IconRole).toInt(), ShellIconIndex("i.msg"));
  EXPECT_EQ(row("http://www.example.com/a.html")->data(0, TAEHListView::IconRole).toInt(), ShellIconIndex("i.htm"));

  QTreeWidgetItem* added = list.AddObject(hyper);
  ASSERT_NE(added, nullptr);
  const std::string description = hyper->Describe();
  EXPECT_EQ(added->text(0).toStdString(), description.substr(0, description.find('|')));
  EXPECT_EQ(added->data(0, TAEHListView::IconRole).toInt(), ShellIconIndex("i.aeh"));
  EXPECT_TRUE(added->text(3).isEmpty());
  EXPECT_EQ(list.ObjectOfItem(added), hyper);
}

TEST_F(ObjectList, SelectionNeverHandsOutTheFirstPageUnlessAskedTo) {
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.Reload();
  EXPECT_EQ(list.SelectedRef(), NoRef);
  EXPECT_EQ(list.SelectedObject(), nullptr);
  // Two rows, as a click and a Ctrl+click select them.
  list.SelectRef(0);
  list.setCurrentItem(row("Catalogo"), 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(list.SelectedRef(), 0);  // the first selected row in list order ("Inizio" before "Catalogo")

  std::vector<TAEHoggetto*> selected;
  list.GetSelectedObjects(selected);
  EXPECT_EQ(names(selected), (std::vector<std::string>{"Catalogo"}));

  std::vector<TAEHoggetto*> all;
  list.SelectAllObjects(all, false);
  EXPECT_EQ(names(all), (std::vector<std::string>{"Prezzi", "Contatti", "Catalogo"}));
  all.clear();
  list.SelectAllObjects(all, true);
  EXPECT_EQ(names(all), (std::vector<std::string>{"Prezzi", "Inizio", "Contatti", "Catalogo"}));
  EXPECT_EQ(list.selectedItems().size(), 4);
}

// Selecting a reference replaces the selection, as a click does, whatever
// the list allows; a reference no row has changes nothing.
TEST_F(ObjectList, SelectingAReferenceReplacesTheSelection) {
  for (const auto mode : {QAbstractItemView::SingleSelection, QAbstractItemView::ExtendedSelection,
                          QAbstractItemView::MultiSelection}) {
    SCOPED_TRACE(static_cast<int>(mode));
    list.setSelectionMode(mode);
    list.Reload();
    list.SelectRef(MakeRef(PageKind, 1));
    list.SelectRef(MakeRef(PageKind, 2));
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.selectedItems().front(), row("Catalogo"));
    EXPECT_EQ(list.currentItem(), row("Catalogo"));
    EXPECT_EQ(list.SelectedObject()->GetName(), "Catalogo");
    if (mode != QAbstractItemView::SingleSelection) {
      list.selectAll();
      list.SelectRef(MakeRef(PageKind, 3));
      EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{row("Contatti")});
    }
    const QList<QTreeWidgetItem*> before = list.selectedItems();
    list.SelectRef(MakeRef(PageKind, 9));
    EXPECT_EQ(list.selectedItems(), before);
  }
}

TEST_F(ObjectList, FindNextSearchesAfterTheSelectionAndLeavesNoneWhenNothingFollows) {
  list.Reload();  // Prezzi, Inizio, Contatti, Catalogo
  ListViewFindNext(&list, "C");
  EXPECT_EQ(list.SelectedObject()->GetName(), "Contatti");
  ListViewFindNext(&list, "c");  // after the selection, without regard to case
  EXPECT_EQ(list.SelectedObject()->GetName(), "Catalogo");
  ListViewFindNext(&list, "prezzi");  // only before the selection: none
  EXPECT_EQ(list.SelectedItem(), nullptr);
  ListViewFindNext(&list, "prezzi");  // from the top again
  EXPECT_EQ(list.SelectedObject()->GetName(), "Prezzi");
}

// A search (F4) while a caption is edited makes another row current before
// the edit ends: the page edited takes the name, the page found keeps its own.
TEST_F(ObjectList, AnEditEndedAfterAnotherRowBecameCurrentRenamesTheRowEdited) {
  list.Reload();  // Prezzi, Inizio, Contatti, Catalogo
  list.setCurrentItem(row("Prezzi"));
  list.editItem(row("Prezzi"), 0);
  auto* line = qobject_cast<QLineEdit*>(list.indexWidget(list.currentIndex()));
  ASSERT_NE(line, nullptr);
  line->setText("Listino");
  ListViewFindNext(&list, "Catalogo");
  QApplication::processEvents();
  EXPECT_EQ(aeh::ObjectAt(*doc, PageKind, 1)->GetName(), "Listino");
  EXPECT_EQ(aeh::ObjectAt(*doc, PageKind, 2)->GetName(), "Catalogo");
  EXPECT_TRUE(row("Listino"));
  EXPECT_TRUE(row("Catalogo"));
}

TEST_F(ObjectList, EditingACaptionRenamesTheObjectAndKeywordsStayUnique) {
  fixtures::add(*doc, TOggettiHel::keyword, "storia");
  TAEHoggetto* arte = fixtures::add(*doc, TOggettiHel::keyword, "arte");
  list.SetObjects(TOggettiHel::keyword);
  list.Reload();
  std::vector<std::string> events;
  list.OnEditStart = [&](QObject*) { events.push_back("start"); };
  list.OnEditStop = [&](QObject*) { events.push_back("stop:" + arte->GetName()); };

  rename(row("arte"), "storia");
  EXPECT_EQ(arte->GetName(), "storia 1");  // a keyword name is not taken twice
  EXPECT_EQ(events, (std::vector<std::string>{"start", "stop:storia 1"}));
  EXPECT_TRUE(row("storia 1"));
  rename(row("storia 1"), "STORIA 1");  // a change of case only is taken as typed
  EXPECT_EQ(arte->GetName(), "STORIA 1");

  // A page takes the caption as typed, also a name that another page has;
  // a new name is a change of the document, the same name none.
  list.SetObjects(TOggettiHel::testoHtml);
  list.Reload();
  aeh::SetModified(*doc, false);
  rename(row("Prezzi"), "Prezzi");
  EXPECT_FALSE(aeh::Modified(*doc));
  rename(row("Prezzi"), "Inizio");
  EXPECT_EQ(aeh::ObjectAt(*doc, PageKind, 1)->GetName(), "Inizio");
  EXPECT_TRUE(aeh::Modified(*doc));
  EXPECT_TRUE(script.boxes().empty());
}

// A paragraph style takes a free name; an emptied caption leaves it its own
// (a style without a name could never be chosen).
TEST_F(ObjectList, AParagraphStyleKeepsItsNameWhenTheCaptionIsEmptied) {
  TAEHoggetto* nota = fixtures::add(*doc, TOggettiHel::stileParagrafo, "Nota");
  fixtures::add(*doc, TOggettiHel::stileParagrafo, "Titolo");
  list.SetObjects(TOggettiHel::stileParagrafo);
  list.Reload();
  rename(row("Nota"), "Titolo");
  EXPECT_EQ(nota->GetName(), "Titolo 1");
  aeh::SetModified(*doc, false);
  for (const QString& emptied : {QString(), QStringLiteral("  ")}) {
    rename(row("Titolo 1"), emptied);
    EXPECT_EQ(nota->GetName(), "Titolo 1");
    EXPECT_TRUE(row("Titolo 1"));
  }
  EXPECT_FALSE(aeh::Modified(*doc));
  EXPECT_TRUE(script.boxes().empty());
}

// "-" is the name of a deleted keyword: renamed so, a keyword would leave
// the list while pages still held it, and a new keyword would take its slot
// and those pages with it. An emptied caption would leave a blank row.
TEST_F(ObjectList, AKeywordKeepsItsNameWhenTheCaptionWouldDeleteOrEmptyIt) {
  TAEHoggetto* arte = fixtures::add(*doc, TOggettiHel::keyword, "arte");
  list.SetObjects(TOggettiHel::keyword);
  list.Reload();
  aeh::SetModified(*doc, false);
  for (const QString& lost : {QStringLiteral("-"), QString(), QStringLiteral("   ")}) {
    rename(row("arte"), lost);
    EXPECT_FALSE(arte->IsDeleted());
    EXPECT_EQ(arte->GetName(), "arte");
    EXPECT_TRUE(row("arte"));
  }
  EXPECT_FALSE(aeh::Modified(*doc));
  // Dashes within a longer name are taken.
  rename(row("arte"), "-arte-");
  EXPECT_EQ(arte->GetName(), "-arte-");
  EXPECT_TRUE(script.boxes().empty());
}

// A file's name is its file name: an emptied caption would leave a blank row
// and a file without a name or type; another name is taken as typed.
TEST_F(ObjectList, AFileKeepsItsNameWhenTheCaptionIsEmptied) {
  TAEHoggetto* tono = fixtures::add(*doc, TOggettiHel::genLink, "tono.wav");
  list.SetObjects(TOggettiHel::genLink);
  list.Reload();
  aeh::SetModified(*doc, false);
  for (const QString& emptied : {QString(), QStringLiteral("  ")}) {
    rename(row("tono.wav"), emptied);
    EXPECT_EQ(tono->GetName(), "tono.wav");
    EXPECT_EQ(tono->GetFileName(), "tono.wav");
    EXPECT_TRUE(row("tono.wav"));
  }
  EXPECT_FALSE(aeh::Modified(*doc));
  rename(row("tono.wav"), "benvenuto.wav");
  EXPECT_EQ(tono->GetFileName(), "benvenuto.wav");
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(ObjectList, EndingAnEditFromOutsideRenamesNothing) {
  list.Reload();
  aeh::SetModified(*doc, false);
  for (bool cancel : {true, false}) {
    QTreeWidgetItem* item = row("Prezzi");
    list.setCurrentItem(item);
    list.editItem(item, 0);
    ASSERT_TRUE(list.IsEditing());
    qobject_cast<QLineEdit*>(list.indexWidget(list.currentIndex()))->setText("Altro nome");
    list.EndLabelEdit(cancel);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(aeh::ObjectAt(*doc, PageKind, 1)->GetName(), "Prezzi");
    EXPECT_EQ(item->text(0).toStdString(), "Prezzi");
    EXPECT_FALSE(aeh::Modified(*doc));
  }

  // A read-only list starts no editor.
  list.SetReadOnly(true);
  list.setCurrentItem(row("Prezzi"));
  QTest::keyClick(&list, Qt::Key_F2);
  EXPECT_FALSE(list.IsEditing());
  list.SetReadOnly(false);
  QTest::keyClick(&list, Qt::Key_F2);
  EXPECT_TRUE(list.IsEditing());
}

TEST_F(ObjectList, DeleteAsksTheOwnerAndLeavesTheObjectToIt) {
  list.Reload();
  list.setCurrentItem(row("Catalogo"));
  std::vector<std::string> asked;
  bool answer = false;
  int afterDel = 0;
  list.OnDel = [&](QObject*, QTreeWidgetItem* item, bool& allow) {
    EXPECT_FALSE(allow);
    asked.push_back(item->text(0).toStdString());
    allow = answer;
  };
  list.OnAfterDel = [&](QObject*) { ++afterDel; };

  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_EQ(asked, (std::vector<std::string>{"Catalogo"}));
  EXPECT_EQ(list.topLevelItemCount(), 4);
  EXPECT_EQ(afterDel, 0);

  QTest::keyClick(&list, Qt::Key_Delete, Qt::ShiftModifier);  // not with a shift key
  EXPECT_EQ(asked.size(), 1u);

  answer = true;
  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_EQ(list.topLevelItemCount(), 3);
  EXPECT_FALSE(row("Catalogo"));
  EXPECT_EQ(afterDel, 1);
  EXPECT_FALSE(aeh::ObjectAt(*doc, PageKind, 2)->IsDeleted());  // the object is the owner's business
}

TEST_F(ObjectList, ARightClickSelectsTheRowUnderTheMouse) {
  list.Reload();
  int clicks = 0;
  list.OnClick = [&](QObject*) { ++clicks; };
  QTreeWidgetItem* item = row("Contatti");
  QTest::mouseClick(list.viewport(), Qt::RightButton, Qt::NoModifier, list.visualItemRect(item).center());
  EXPECT_EQ(list.SelectedItem(), item) << list.SelectedItem()->text(0).toStdString();
  EXPECT_EQ(clicks, 1);

  list.RightMouseSelect = false;
  QTest::mouseClick(list.viewport(), Qt::RightButton, Qt::NoModifier, list.visualItemRect(row("Inizio")).center());
  EXPECT_EQ(list.SelectedItem(), item);
}

TEST_F(ObjectList, PictureOfTheList) {
  list.Reload();
  list.SortByColumn(TAEHListView::ColTitle);
  list.setColumnWidth(TAEHListView::ColTitle, 200);  // as the dialogs that show it set it
  list.setCurrentItem(row("Contatti"));
  const QImage picture = list.grab().toImage();
  EXPECT_FALSE(picture.isNull());
  if (const QString folder = qEnvironmentVariable("QUILLORY_LOOK_DIR"); !folder.isEmpty()) {
    QDir().mkpath(folder);
    picture.save(QDir(folder).filePath("object_list.png"));
  }
}

TEST_F(ObjectList, TheReaderRenamesTheRowOnly) {
  ScopedProgramRole reader(ProgramRole::Reader);
  list.SetObjects(TOggettiHel::testoHtml);
  list.Reload();
  bool editEvents = false;
  list.OnEditStart = [&](QObject*) { editEvents = true; };
  rename(row("Prezzi"), "Listino");
  EXPECT_EQ(aeh::ObjectAt(*doc, PageKind, 1)->GetName(), "Prezzi");
  EXPECT_TRUE(row("Listino"));
  EXPECT_FALSE(editEvents);
}
