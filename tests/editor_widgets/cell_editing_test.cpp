// Editing in and around table cells. A cell's text belongs to the page that
// holds its table: objects and links are filed, resolved and restored through
// that page's instance in a cell as in the page's own text. Each case runs in
// three places: the page's text, a cell of a table, and a cell of a table
// nested in a cell; the cases about a table itself run on the table in the
// page's text and on the one nested in a cell.

#include "object_view_fixtures.h"
#include "tables_document.h"

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/undo_list.h"
#include "editor/text_attributes.h"
#include "editor/text_fragment.h"
#include "editor/widgets/object_views/table_view.h"
#include "foundation/little_endian.h"

#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <map>

namespace {

using namespace viewfx;
using tabledoc::cells;
using tabledoc::tableIn;
using tabledoc::percents;

class CellEditingTest : public ViewPageTest {
 protected:
  CellEditingTest() {
    destination = page("destinazione");
    auto link = std::make_unique<TAEHoggetto>();
    link->SetKind(TOggettiHel::internetLink);
    link->SetDocument(&doc);
    link->Clear();
    link->InitDefaults();
    address = TAEHoggetto::RegisterInSet(std::move(link));
    address->SetName("http://esempio.it/");
    frameSet->OnDoLink = [this](QObject*, QObject*, TAEHoggetto* target) { followed.push_back(target); };
    QGuiApplication::clipboard()->clear();
  }
  ~CellEditingTest() override { QGuiApplication::clipboard()->clear(); }

  // A registered picture instance of a 4 x 4 tile.
  TAEHoggetto* picture() {
    static const QImage tile = tileImage(4, 4);
    return TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, tilePicture(doc, tile)));
  }
  // The text every place starts with: "ab", a picture, "cd vai sito", where
  // "vai" links to the destination page and "sito" to the web address.
  std::string placeText() {
    return "ab" + marker(picture()->GetRef()) + "cd " + marker(destination->GetRef()) + "vai<%> " +
           marker(address->GetRef()) + "sito<%>";
  }
  static constexpr int PictureAt = 2;
  static constexpr int VaiAt = 6;
  static constexpr int SitoAt = 10;

  // The page: the place text, a table whose first cell holds it and whose
  // second holds a nested table with it in its cell, then "fine".
  void showPlaces() {
    TAEHoggetto* outer = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
    TAEHoggetto* inner = tabledoc::table(doc, 1, percents({100}), 2, 0);
    show(page(placeText() + "<Z S0 >" +
              cells(outer, {placeText(), "xy<Z S0 >" + cells(inner, {placeText()}) + "<Z S0 >fine"}) +
              "<Z S0 >fine"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(place(1), nullptr);
    ASSERT_NE(place(2), nullptr);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(place(i)->Paragraphs[0]->Text, "ab cd vai sito") << i;
      ASSERT_NE(place(i)->Paragraphs[0]->ObjectAt(PictureAt), nullptr) << i;
    }
  }

  // 0 the page's text, 1 the first cell of the table, 2 the cell of the
  // table nested in its second cell.
  TAEHbox* place(int which) {
    if (which == 0) return box;
    TMyyTable* outer = tableIn(box);
    if (!outer) return nullptr;
    if (which == 1) return outer->CellAt(0, 0);
    TMyyTable* inner = outer->CellAt(0, 1) ? tableIn(outer->CellAt(0, 1)) : nullptr;
    return inner ? inner->CellAt(0, 0) : nullptr;
  }
  static const char* placeName(int which) {
    static const char* const names[] = {"page text", "cell", "nested cell"};
    return names[which];
  }
  // The boxes whose text holds a table: the page's (its table in paragraph
  // 1, "fine" after it) and the outer table's second cell ("xy", the nested
  // table, "fine").
  TAEHbox* tableHolder(int which) {
    if (which == 0) return box;
    TMyyTable* outer = tableIn(box);
    return outer ? outer->CellAt(0, 1) : nullptr;
  }
  static const char* holderName(int which) { return which == 0 ? "page text" : "cell"; }

  // How often each object shows in the text of a box and its cells, all
  // tables down.
  static void countShown(const TAEHbox* in, std::map<const TAEHoggetto*, int>& shown) {
    for (const auto& paragraph : in->Paragraphs) {
      for (TAEHoggetto* object : paragraph->Objects()) {
        if (!object) continue;
        ++shown[object];
        if (auto* table = dynamic_cast<TMyyTable*>(object->View())) {
          for (const auto& row : table->Rows) {
            for (TAEHbox* cell : row) countShown(cell, shown);
          }
        }
      }
    }
  }
  int timesShown(const TAEHoggetto* object) {
    std::map<const TAEHoggetto*, int> shown;
    countShown(box, shown);
    return shown[object];
  }

  // The fragment of a range of the page's text, as a copy to the clipboard
  // writes it.
  QByteArray fragmentOf(TextPosition from, TextPosition to) {
    box->SetSelection(from, to);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    box->SelAttributes().CopyFragment(out, false);
    return bytes;
  }
  // Pastes a fragment at the end of the place's first paragraph; returns
  // where the pasted text starts.
  int pasteAtEnd(TAEHbox* into, QByteArray bytes) {
    const int end = static_cast<int>(into->Paragraphs[0]->Text.size());
    into->SetSelection({0, end}, {0, end});
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    into->SelAttributes().PasteFragment(in, QStringLiteral("Incolla"), false);
    return end;
  }
  // The page as the box writes it back, its cells with it.
  std::string stored() {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    box->WriteParagraphs(out);
    return bytes.toStdString();
  }

  TAEHoggetto* destination = nullptr;
  TAEHoggetto* address = nullptr;
  std::vector<TAEHoggetto*> followed;
};

TEST_F(CellEditingTest, EveryPlaceReadsItsPageInstance) {
  showPlaces();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(place(i)->PageInstance(), box->PageInstance()) << placeName(i);
  // A cell's background stays the cell's: the page keeps its own.
  const std::int32_t pageColour = box->PageInstance()->Record().i32(rec::page::BackgroundColor);
  QByteArray background;
  {
    QBuffer out(&background);
    out.open(QIODevice::WriteOnly);
    WriteLE32(out, 0x123456);
  }
  QBuffer in(&background);
  in.open(QIODevice::ReadOnly);
  place(1)->LoadBackground(in);
  EXPECT_EQ(place(1)->BackColor, 0x123456);
  EXPECT_EQ(box->PageInstance()->Record().i32(rec::page::BackgroundColor), pageColour);
}

TEST_F(CellEditingTest, APastedPictureIsACopyOfItsOwnThatOutlivesTheOriginal) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(placeName(i));
    showPlaces();
    TAEHoggetto* original = box->Paragraphs[0]->ObjectAt(PictureAt);
    const QByteArray fragment = fragmentOf({0, 0}, {0, 5});
    TAEHbox* into = place(i);
    const int at = pasteAtEnd(into, fragment);
    TAEHoggetto* pasted = into->Paragraphs[0]->ObjectAt(at + PictureAt);
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, original);
    EXPECT_NE(pasted->View(), nullptr);
    EXPECT_EQ(timesShown(pasted), 1);
    EXPECT_EQ(timesShown(original), 1);
    // The original goes; the copy is still shown and painted.
    box->SetSelection({0, PictureAt}, {0, PictureAt + 1});
    box->SelAttributes().DeleteSelection();
    painted(*box);
    ASSERT_EQ(timesShown(pasted), 1);
    EXPECT_NE(pasted->View(), nullptr);
  }
}

TEST_F(CellEditingTest, APictureDeletedInAPlaceComesBackWithUndo) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(placeName(i));
    showPlaces();
    const std::string before = stored();
    TAEHbox* in = place(i);
    in->SetSelection({0, PictureAt}, {0, PictureAt + 1});
    in->SelAttributes().DeleteSelection();
    ASSERT_EQ(in->Paragraphs[0]->ObjectAt(PictureAt), nullptr);
    aeh::UndoList(doc).Undo();
    in = place(i);
    TAEHoggetto* back = in->Paragraphs[0]->ObjectAt(PictureAt);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->View(), nullptr);
    EXPECT_EQ(stored(), before);
  }
}

// Delete at the end of a paragraph next to a table, and Backspace from in
// front of the table, join nothing (a table keeps a paragraph of its own) and
// leave no step that would undo nothing.
TEST_F(CellEditingTest, DeleteAndBackspaceNextToATableRecordNoStep) {
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(holderName(i));
    showPlaces();
    const std::string before = stored();
    TAEHbox* in = tableHolder(i);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(in->Paragraphs[1]->LeadingTable(), nullptr);
    const TAEHbackup* newest = aeh::UndoList(doc).NewestUndo();
    const int first = static_cast<int>(in->Paragraphs[0]->Text.size());
    struct Press {
      const char* name;
      TextPosition caret;
      int key;
    };
    const Press presses[] = {{"delete at the end before the table", {0, first}, Qt::Key_Delete},
                             {"delete after the table", {1, 1}, Qt::Key_Delete},
                             {"backspace in front of the table", {1, 0}, Qt::Key_Backspace}};
    for (const Press& press : presses) {
      SCOPED_TRACE(press.name);
      in->SetSelection(press.caret, press.caret);
      EXPECT_TRUE(in->KeyDown(press.key, Qt::NoModifier));
      EXPECT_EQ(stored(), before);
      EXPECT_EQ(aeh::UndoList(doc).NewestUndo(), newest);
    }
  }
}

TEST_F(CellEditingTest, LinksAreFollowedAndAnsweredInEveryPlace) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(placeName(i));
    showPlaces();
    TAEHbox* in = place(i);
    // The toolbar's query.
    in->SetSelection({0, SitoAt + 1}, {0, SitoAt + 1});
    TAEHoggetto* target = in->SelAttributes().GetLinkTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Kind(), TOggettiHel::internetLink);
    EXPECT_EQ(target->GetName(), "http://esempio.it/");
    // F2.
    followed.clear();
    in->SetSelection({0, VaiAt + 1}, {0, VaiAt + 1});
    in->KeyDown(Qt::Key_F2, Qt::NoModifier);
    deliverPosted();
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0], destination);
    // A click in read mode.
    followed.clear();
    show(destination);
    frameSet->SetReadOnly(true);
    showPlaces();
    in = place(i);
    const TAEHTextPos vai = in->Resolved({0, VaiAt + 1});
    in->MouseDown(Qt::LeftButton, Qt::NoModifier, vai.left + 1, vai.top + 2);
    in->MouseUp(Qt::LeftButton, Qt::NoModifier, vai.left + 1, vai.top + 2);
    deliverPosted();
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0], destination);
    frameSet->SetReadOnly(false);
  }
}

TEST_F(CellEditingTest, SetLinkNamesThePagesOwnLink) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(placeName(i));
    showPlaces();
    TAEHbox* in = place(i);
    // The web address of the page's own text: a link of the page instance.
    box->SetSelection({0, SitoAt + 1}, {0, SitoAt + 1});
    TAEHoggetto* own = box->SelAttributes().GetLinkTarget();
    ASSERT_NE(own, nullptr);
    in->SetSelection({0, 0}, {0, 2});
    in->SelAttributes().SetLink(own);
    EXPECT_EQ(RefKind(in->GetLinkAt({0, 0})), LocalKindByte);
    EXPECT_EQ(in->GetLinkAt({0, 0}), box->GetLinkAt({0, SitoAt}));
    in->SetSelection({0, 1}, {0, 1});
    EXPECT_EQ(in->SelAttributes().GetLinkTarget(), own);
  }
}

TEST_F(CellEditingTest, PastedLinksAndObjectsGoInEveryPlace) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(placeName(i));
    showPlaces();
    script.clear();
    // Text linked to the page's web address keeps its link.
    const QByteArray sito = fragmentOf({0, SitoAt}, {0, SitoAt + 4});
    TAEHbox* in = place(i);
    const int at = pasteAtEnd(in, sito);
    in->SetSelection({0, at + 1}, {0, at + 1});
    TAEHoggetto* target = in->SelAttributes().GetLinkTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetName(), "http://esempio.it/");
    EXPECT_TRUE(script.boxes().empty());

    // An object goes in at the caret.
    in->SetSelection({0, 0}, {0, 0});
    EXPECT_TRUE(in->SelAttributes().InsertObject(aeh::AddImmagineNew(doc, tilePicture(doc, tileImage(2, 2))), false));
    TAEHoggetto* inserted = in->Paragraphs[0]->ObjectAt(0);
    ASSERT_NE(inserted, nullptr);
    EXPECT_NE(inserted->View(), nullptr);

    // A picture pasted from another program, made an image by the owner.
    frameSet->OnImageFromClip = [this](QObject*, QObject*, TAEHoggetto*& object) {
      object = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, tilePicture(doc, tileImage(3, 3))));
    };
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    in->SetSelection({0, 0}, {0, 0});
    in->PasteFromClipboard();
    EXPECT_NE(in->Paragraphs[0]->ObjectAt(0), nullptr);
    EXPECT_EQ(in->Paragraphs[0]->Text.substr(0, 4), "  ab");
    frameSet->OnImageFromClip = nullptr;
  }
}

// Undoing a replacement of a table's character gives the table back with
// its cells' text.
TEST_F(CellEditingTest, ATableReplacedByTextComesBackWithItsCells) {
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(holderName(i));
    showPlaces();
    const std::string before = stored();
    TAEHbox* holder = tableHolder(i);
    ASSERT_NE(tableIn(holder), nullptr);
    holder->SetSelection({1, 0}, {1, 1});
    holder->SelAttributes().ReplaceSelection("z");
    ASSERT_EQ(tableHolder(i)->Paragraphs[1]->Text, "z");
    aeh::UndoList(doc).Undo();
    painted(*box);
    EXPECT_EQ(stored(), before);
    TMyyTable* back = tableIn(tableHolder(i));
    ASSERT_NE(back, nullptr);
    ASSERT_FALSE(back->CellAt(0, 0)->Paragraphs.empty());
    EXPECT_EQ(back->CellAt(0, 0)->Paragraphs[0]->Text, "ab cd vai sito");
    EXPECT_NE(back->CellAt(0, 0)->Paragraphs[0]->ObjectAt(PictureAt), nullptr);
  }
}

// A selection that ends at the start of a table's paragraph takes the end of
// the paragraph before it, but the two stay apart when it goes: a drop
// further on lands where it was aimed.
TEST_F(CellEditingTest, ADragMoveThatEndsBeforeATableLandsWhereItWasDropped) {
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(holderName(i));
    showPlaces();
    TAEHbox* holder = tableHolder(i);
    const int last = static_cast<int>(holder->Paragraphs[0]->Text.size()) - 1;
    const std::string kept = holder->Paragraphs[0]->Text.substr(0, static_cast<std::size_t>(last));
    holder->SetSelectionShown({0, last}, {1, 0});
    const TAEHTextPos drop = holder->Resolved({2, 2});
    ASSERT_TRUE(holder->DragOver(holder, drop.left + 1, drop.top + 2));
    holder->DragDrop(holder, drop.left + 1, drop.top + 2);
    deliverPosted();
    holder = tableHolder(i);
    ASSERT_EQ(holder->Paragraphs.size(), 4u);
    EXPECT_EQ(holder->Paragraphs[0]->Text, kept);
    EXPECT_NE(holder->Paragraphs[1]->LeadingTable(), nullptr);
    EXPECT_EQ(holder->Paragraphs[2]->Text, "fi" + std::string(1, i == 0 ? 'o' : 'y'));
    EXPECT_EQ(holder->Paragraphs[3]->Text, "ne");
  }
}

// Objects a pasted fragment carries but its text does not show (a tag left
// out, a table nested too deep to be read) go with the paste: nothing is left
// holding a view that outlives its page, which the page's save and the
// document's next load would then free after the page view had gone.
TEST_F(CellEditingTest, AnObjectThePastedTextDoesNotShowGoesWithThePaste) {
  frameSet->SetSaveOnExit(true);
  showPlaces();
  auto table = std::make_unique<TAEHoggetto>();
  table->SetKind(TOggettiHel::tabellaHtml);
  table->Clear();
  table->InitDefaults();
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::immagineNew);
  picture->Clear();
  picture->InitDefaults();
  TextFragment fragment;
  fragment.Objects.emplace_back(8, 5, table.get());
  fragment.Objects.emplace_back(16, 6, picture.get());
  fragment.ParagraphCount = 1;
  fragment.Markup = "<Z S0 >niente";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(placeName(i));
    const int tablesBefore = static_cast<int>(box->findChildren<TMyyTable*>().size());
    pasteAtEnd(place(i), TextFragmentBytes(fragment));
    EXPECT_EQ(place(i)->Paragraphs[0]->Text, "ab cd vai sitoniente");
    int unplaced = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) unplaced += qobject_cast<TMyyTable*>(widget) ? 1 : 0;
    EXPECT_EQ(unplaced, 0);
    EXPECT_EQ(static_cast<int>(box->findChildren<TMyyTable*>().size()), tablesBefore);
  }
  // Stored, saved and read back.
  QTemporaryDir folder;
  ASSERT_TRUE(aeh::SaveToFile(doc, folder.filePath(QStringLiteral("incollato.aeh")), 2, 0));
  ASSERT_TRUE(aeh::SaveToFile(doc, folder.filePath(QStringLiteral("incollato.aeh")), 2, 0));
  box = frameSet->MainPageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Paragraphs[0]->Text, "ab cd vai sitoniente");
}

// A selection that holds a table is never dropped into one of that table's
// cells (nested ones too): the cell lies inside the selection, as a place of
// the selected text itself does, and moving the text there would delete the
// cell it goes to.
TEST_F(CellEditingTest, ASelectionHoldingATableIsNotDroppedIntoItsCells) {
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(placeName(i));
    showPlaces();
    const std::string before = stored();
    box->SetSelectionShown({0, 3}, {2, 2});
    TAEHbox* cell = place(i);
    const TAEHTextPos at = cell->Resolved({0, 1});
    EXPECT_FALSE(cell->DragOver(box, at.left + 1, at.top + 2));
    // Also while the table stands where its text no longer is (text out of
    // sight is placed by the next paint that shows it).
    QWidget* table = tableIn(box);
    const QPoint placed = table->pos();
    table->move(0, 0);
    EXPECT_FALSE(cell->DragOver(box, at.left + 1, at.top + 2));
    table->move(placed);
    // The drag menu's commands, should they still come.
    cell->DragSource = box;
    cell->DropPos = at;
    cell->DropMove();
    deliverPosted();
    EXPECT_EQ(stored(), before);
    ASSERT_NE(place(i), nullptr);
    // A cell of a table outside the selection takes the drop.
    box->SetSelectionShown({0, 0}, {0, 2});
    EXPECT_TRUE(place(i)->DragOver(box, at.left + 1, at.top + 2));
  }
}

// Text dragged from the page's text over a cell: the cell's caret shows where
// the text would go and blinks there without taking the focus, so the page's
// text keeps its selection and the drop moves it into the cell.
TEST_F(CellEditingTest, TextDraggedOverACellKeepsItsSelectionUntilTheDrop) {
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(placeName(i));
    showPlaces();
    box->SetFocus();
    box->SetSelectionShown({0, 0}, {0, 2});
    ASSERT_TRUE(box->hasFocus());
    TAEHbox* cell = place(i);
    const TAEHTextPos at = cell->Resolved({0, 1});
    ASSERT_TRUE(cell->DragOver(box, at.left + 1, at.top + 2));
    ASSERT_TRUE(cell->Caret.Shown);
    for (int tick = 0; tick < 3; ++tick) cell->Caret.Blink();
    EXPECT_FALSE(cell->hasFocus());
    EXPECT_TRUE(box->HasSelection);
    cell->DragDrop(box, at.left + 1, at.top + 2);
    deliverPosted();
    ASSERT_NE(place(i), nullptr);
    EXPECT_EQ(place(i)->Paragraphs[0]->Text, "aabb cd vai sito");
    EXPECT_EQ(box->Paragraphs[0]->Text.substr(0, 4), " cd ");
    EXPECT_TRUE(place(i)->hasFocus());
  }
}

// Undoing the deletion of a column gives its cells back as they were: each
// object with the registry index of its view and each link with the page's
// own link it named, so that the steps recorded in those cells before the
// deletion still find what they name.
TEST_F(CellEditingTest, ADeletedColumnComesBackAsItWasForTheStepsBeforeIt) {
  showPlaces();
  const std::string before = stored();
  TAEHbox* cell = place(1);
  cell->SetSelection({0, 0}, {0, 0});
  cell->KeyPress(QStringLiteral("z"));
  const std::string typed = stored();
  TMyyTable* table = tableIn(box);
  ASSERT_TRUE(table->DeleteColumns(0, 0));
  deliverPosted();
  ASSERT_EQ(table->ColCount(), 1);
  aeh::UndoList(doc).Undo();
  deliverPosted();
  EXPECT_EQ(stored(), typed);
  aeh::UndoList(doc).Undo();
  deliverPosted();
  painted(*box);
  EXPECT_EQ(stored(), before);
  ASSERT_NE(place(1), nullptr);
  EXPECT_NE(place(1)->Paragraphs[0]->ObjectAt(PictureAt), nullptr);
}


// The characters of a run of typing leave the selection's controls alone but
// tell the frame set where the caret went, in the page's text and in cells
// alike: the position the window shows follows each keystroke.
TEST_F(CellEditingTest, TypingTellsTheFrameSetWhereTheCaretWent) {
  showPlaces();
  for (int i = 0; i < 3; ++i) {
    TAEHbox* at = place(i);
    ASSERT_NE(at, nullptr) << placeName(i);
    std::vector<std::pair<QObject*, TextPosition>> moves;
    int selectionChanges = 0;
    frameSet->OnCaretMove = [&](QObject*, QObject* moved) {
      auto* typedIn = qobject_cast<TAEHbox*>(moved);
      moves.emplace_back(moved, typedIn ? typedIn->GetSelStart() : TextPosition{-1, -1});
    };
    frameSet->OnSelectionChange = [&](QObject*, QObject*) { ++selectionChanges; };
    at->SetSelection({0, 1}, {0, 1});
    at->KeyPress(QStringLiteral("x"));
    EXPECT_GE(selectionChanges, 1) << placeName(i);
    EXPECT_TRUE(moves.empty()) << placeName(i);
    at->KeyPress(QStringLiteral("y"));
    at->KeyPress(QStringLiteral("zw"));
    const std::vector<std::pair<QObject*, TextPosition>> expected = {{at, {0, 3}}, {at, {0, 5}}};
    EXPECT_EQ(moves, expected) << placeName(i);
    EXPECT_EQ(at->Paragraphs[0]->Text.substr(0, 6), "axyzwb") << placeName(i);
    frameSet->OnCaretMove = nullptr;
    frameSet->OnSelectionChange = nullptr;
  }
}

// A field put into a cell belongs to the form whose start stands before its
// table: the question for a form start came in every cell of a form laid out
// in a table, though the page's own start stood above the table.
TEST_F(CellEditingTest, ACellFindsTheFormStartBeforeItsTable) {
  enum Where { Nowhere, BeforeTable, FirstCell, AfterTable };
  struct Case {
    Where where;
    bool inCell;        // at the end of the first cell
    bool inNestedCell;  // in the cell of the table nested in the second cell
  };
  const Case cases[] = {
      {Nowhere, true, true},
      {BeforeTable, false, false},
      {FirstCell, false, false},
      {AfterTable, true, true},
  };
  for (const Case& c : cases) {
    const auto start = [&](Where here) {
      return c.where == here ? marker(pagefixtures::addFormObject(doc, TOggettiHel::inizioForm, 4, {})->GetRef())
                             : std::string();
    };
    TAEHoggetto* outer = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
    TAEHoggetto* inner = tabledoc::table(doc, 1, percents({100}), 2, 0);
    show(page("modulo " + start(BeforeTable) + "<Z S0 >" +
              cells(outer, {"nome " + start(FirstCell), "xy<Z S0 >" + cells(inner, {"eta"}) + "<Z S0 >fine"}) +
              "<Z S0 >fine " + start(AfterTable)));
    for (const auto& [which, expected] : {std::pair{1, c.inCell}, std::pair{2, c.inNestedCell}}) {
      TAEHbox* cell = place(which);
      ASSERT_NE(cell, nullptr) << placeName(which);
      const int end = static_cast<int>(cell->Paragraphs[0]->Text.size());
      cell->SetSelection({0, end}, {0, end});
      EXPECT_EQ(cell->SelAttributes().NoFormBeforeCaret(), expected) << c.where << " " << placeName(which);
    }
  }
}

} // namespace
