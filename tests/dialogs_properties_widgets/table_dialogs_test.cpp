// The table dialogs: the new table's layouts and record, the table
// properties written into a table shown on a page (with its undo step), and
// the rows or columns added at a cell. Colours and images are chosen through
// the host's choosers, which the tests answer.

#include "object_view_fixtures.h"
#include "tables_document.h"
#include "window_layout.h"

#include "dialogs/properties/widgets/add_rows_dialog.h"
#include "dialogs/properties/widgets/new_table_dialog.h"
#include "dialogs/properties/widgets/table_dialog_rules.h"
#include "dialogs/properties/widgets/table_properties_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/undo_list.h"
#include "editor/widgets/object_views/table_view.h"
#include "foundation/widgets/spin_edit.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using namespace viewfx;
using tabledoc::cells;
using tabledoc::percents;

// Colours are held with blue in the high byte and red in the low one: Main is red 0xA0, green
// 0xC0, blue 0xFF, which is how pixelsOf further down takes it apart. None is the code of a cell
// without a background of its own.
constexpr std::int32_t Main = 0xFFC0A0, Second = 0xFFF0E0, None = NoBackground;

// Gives one code per cell, row after row, so cell (r, c) is at r * columns + c. The count comes
// from the table's own record, so the result follows the size the table really has.
std::vector<std::int32_t> codesOf(const TAEHoggetto& table) {
  const TableSizing s = ReadTableSizing(table.Record());
  return CellBackgroundCodes(table.ContentBytes(), s.rows * s.columns);
}

// --- the rules ------------------------------------------------------------------------------

TEST(NewTableRulesTest, LayoutsGiveTheirCellsTheFirstSecondOrNoBackground) {
  struct Case {
    int layout, rows, columns;
    std::vector<std::int32_t> codes;
  };
  // Read each list row by row. The 3 x 2 case of layout 10 colours the first column and the last
  // row. In layout 11 the last column takes the second colour over the row stripes, so a table of
  // one column is all last column and gets Second throughout.
  const Case cases[] = {
      {2, 4, 3, {Main, Main, Main, Second, Second, Second, Main, Main, Main, Second, Second, Second}},
      {1, 2, 2, {Main, Main, None, None}},
      {4, 2, 3, {Main, Second, Main, Main, Second, Main}},
      {6, 2, 3, {None, None, Main, None, None, Main}},
      {8, 2, 3, {Main, Main, Main, None, None, Main}},
      {10, 3, 2, {Main, None, Main, None, Main, Main}},
      {11, 3, 3, {Main, Main, Second, None, None, Second, Main, Main, Second}},
      {11, 3, 1, {Second, Second, Second}},
  };
  for (const Case& c : cases) {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    NewTableChoice choice;
    choice.rows = c.rows;
    choice.columns = c.columns;
    choice.layout = c.layout;
    const auto table = BuildNewTable(doc, choice);
    EXPECT_EQ(codesOf(*table), c.codes) << NewTableLayoutName(c.layout);
    // A coloured layout closes the gaps between its cells, while the plain table in the next test
    // keeps a spacing of 2.
    EXPECT_EQ(table->Record().u8(tablerec::Spacing), 0) << c.layout;
    EXPECT_EQ(table->Record().u8(tablerec::LayoutIndex), c.layout);
  }
}

// Three columns get 33 percent each, a third of 100 cut to a whole number. The table's own
// percentage is 99, in step with 3 x 33, and not 100.
TEST(NewTableRulesTest, ColumnsShareTheWidthInEqualPercentsAndPlainTablesHaveNoBlock) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  NewTableChoice choice;
  choice.rows = 4;
  choice.columns = 3;
  choice.border = true;
  const auto table = BuildNewTable(doc, choice);
  const ObjectRecord& r = table->Record();
  EXPECT_EQ(r.u8(tablerec::Percent), 99);
  EXPECT_EQ(r.u8(tablerec::PercentFlag), 1);
  EXPECT_EQ(r.u8(tablerec::BorderWidth), 1);
  EXPECT_EQ(r.u8(rec::table::Rows), 4);
  for (const TableColumn& column : ReadTableColumns(r, 3)) {
    EXPECT_EQ(column.kind, ColumnKind::Percent);
    EXPECT_EQ(column.value, 33);
  }
  // "Semplice": the cleared table's spacing, and no block.
  EXPECT_EQ(r.u8(tablerec::Spacing), 2);
  EXPECT_FALSE(table->HasContent());
}

// Cells are numbered row * 4 + column here, so (1, 2) is 6, its row is 4 to 7 and its column 2, 6,
// 10, 14, 18. The alternating items count from the edge of the table and not from the cell: items
// 5 and 6 leave out cell 6 itself.
TEST(NewTableRulesTest, ApplyingABackgroundReachesTheCellsItemsName) {
  struct Case {
    int apply;
    std::vector<int> cells;
  };
  // Cell (1, 2) of a 5 x 4 table.
  const Case cases[] = {{0, {}},           {1, {6}},           {2, {4, 5, 6, 7}}, {3, {2, 6, 10, 14, 18}},
                        {4, {4, 6}},       {5, {2, 10, 18}},   {6, {5, 7}},       {7, {6, 14}}};
  for (const Case& c : cases) EXPECT_EQ(CellsToApply(c.apply, 1, 2, 5, 4), c.cells) << c.apply;
  // Row 5 of a table with rows 0 to 4 would give number 20, one past the last cell, so the answer
  // is an empty list.
  EXPECT_TRUE(CellsToApply(1, 5, 0, 5, 4).empty());
  // Values are held at the ends of a byte instead of wrapping: 300 would otherwise become 44, and
  // -4 would become 252.
  EXPECT_EQ(TableByte(10000), 255);
  EXPECT_EQ(TableByte(300), 255);
  EXPECT_EQ(TableByte(-4), 0);
}

// --- the dialogs on a document ------------------------------------------------------------------

class TableDialogsTest : public ViewPageTest {
 protected:
  TableDialogsTest() {
    host.Document = &doc;
    // The colour is read when the dialog asks for it, so a test may change pickedColor first. Zero
    // plays the author who cancels, which means black cannot be picked through this answer.
    host.PickColor = [this](std::uint32_t& color, QWidget*) {
      color = pickedColor;
      return pickedColor != 0;
    };
    // Answers with a new image object that is bound to the document but not registered in it. The
    // dialog under test has to register it, which is why the tests can count images before and
    // after.
    host.ChooseImage = [this](const ImageRequest&, QWidget*) {
      ImageChoice choice;
      if (!offerImage) return choice;
      choice.Ok = true;
      choice.Fresh = std::make_unique<TAEHoggetto>();
      choice.Fresh->SetDocument(&doc);
      choice.Fresh->SetKind(TOggettiHel::immagine);
      choice.Fresh->Clear();
      choice.Fresh->InitDefaults();
      // Chosen only points at the object that Fresh owns, so Fresh must be filled first and the
      // pointer lasts no longer than its owner.
      choice.Chosen = choice.Fresh.get();
      return choice;
    };
  }

  // Returns the first table view met in the box's paragraphs, or null when there is none. Objects
  // that are null, or whose view is missing or of another type, are passed over.
  static TMyyTable* tableIn(const TAEHbox* b) {
    for (const auto& paragraph : b->Paragraphs) {
      for (TAEHoggetto* object : paragraph->Objects()) {
        if (auto* view = object ? dynamic_cast<TMyyTable*>(object->View()) : nullptr) return view;
      }
    }
    return nullptr;
  }
  int images() const { return aeh::LiveCount(doc, static_cast<int>(TOggettiHel::immagine)); }

  // A page with a 3 x 3 table of transparent cells, shown; its view.
  TMyyTable* shownTable(int rows = 3) {
    // Three percentages make three columns whatever the number of rows, so the texts below must
    // number rows * 3.
    TAEHoggetto* t = tabledoc::table(doc, rows, percents({30, 30, 40}), 2, 2);
    std::vector<std::string> texts(static_cast<std::size_t>(rows * 3), "x");
    show(page(cells(t, texts)));
    return tableIn(box);
  }

  PropertyDialogHost host;
  std::uint32_t pickedColor = 0x123456;
  bool offerImage = true;
};

TEST_F(TableDialogsTest, NewTableTakesRowsColumnsLayoutAndBorderFromTheDialog) {
  // The function passed last plays the author: it gets the dialog, fills the controls and closes
  // it. FormShow is called by hand, before the controls are set.
  auto table = ChooseNewTable(host, nullptr, [](TFnewTab& d) {
    d.FormShow();
    d.Erighe->SetValue(4);
    d.Ecolonne->SetValue(3);
    d.ListBox1->setCurrentRow(2);
    d.CBbordo->setChecked(true);
    d.BOkClick();
  });
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->Registered());
  EXPECT_EQ(table->Document(), &doc);
  EXPECT_EQ(table->Record().u8(tablerec::BorderWidth), 1);
  // With three columns, code 3 is the first cell of row 1, the first stripe in the second colour.
  EXPECT_EQ(codesOf(*table)[3], Second);
  EXPECT_EQ(codesOf(*table).size(), 12u);
}

TEST_F(TableDialogsTest, NewTablePreviewShowsTheSampleInItsOwnDocument) {
  TFnewTab dialog(host);
  dialog.FormShow();
  dialog.ListBox1->setCurrentRow(11);
  ASSERT_NE(aeh::ObjectAt(*dialog.AEHset1, static_cast<int>(TOggettiHel::tabellaHtml), 0), nullptr);
  // In the 3 x 3 sample, code 2 is the end of row 0, which layout 11 gives the second colour as
  // part of the last column. The count below shows that the sample stays out of the author's
  // document.
  EXPECT_EQ(codesOf(*aeh::ObjectAt(*dialog.AEHset1, static_cast<int>(TOggettiHel::tabellaHtml), 0))[2], Second);
  EXPECT_EQ(dialog.Preview->MainPageNumber(), 0);
  EXPECT_EQ(aeh::LiveCount(doc, static_cast<int>(TOggettiHel::tabellaHtml)), 0);
  dialog.FormClose();
}

// The preview draws its 3 x 3 sample with the cells' texts, in the layout's
// colours: none for "Semplice", the first colour in rows 0 and 2 and the
// second in row 1 for "Righe colorate alternate".
TEST_F(TableDialogsTest, NewTablePreviewDrawsTheSampleTableInTheLayoutsColours) {
  TFnewTab dialog(host);
  dialog.show();
  deliverPosted();
  const auto shownTable = [&dialog]() -> TMyyTable* {
    TAEHbox* page = dialog.Preview->MainPageBox();
    return page ? tableIn(page) : nullptr;
  };
  // Paints the preview afresh at each call and counts exact matches, so pixels blended at the edge
  // of a letter or a border are left out.
  const auto pixelsOf = [&dialog](std::uint32_t bgr) {
    const QImage image = painted(*dialog.Preview);
    const QColor colour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour;
    return count;
  };
  for (int layout : {0, 2}) {
    SCOPED_TRACE(layout);
    dialog.ListBox1->setCurrentRow(layout);
    deliverPosted();
    TMyyTable* table = shownTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->RowCount(), 3);
    ASSERT_EQ(table->ColCount(), 3);
    const TAEHbox* cell = table->CellAt(1, 2);
    ASSERT_EQ(cell->Paragraphs.size(), 2u);
    EXPECT_EQ(cell->Paragraphs[1]->Text, "Test3");
    EXPECT_TRUE(cell->isVisible());
    EXPECT_GT(table->width(), dialog.Preview->width() / 2);
    EXPECT_GT(cell->height(), 0);
    // Each coloured cell fills most of its box.
    const int cellArea = cell->width() * cell->height();
    if (layout == 0) {
      EXPECT_EQ(pixelsOf(Main), 0);
    } else {
      // Rows 0 and 2 hold six cells in the first colour and row 1 holds three in the second. Half
      // of that area is asked for, which leaves room for the texts and the borders.
      EXPECT_GT(pixelsOf(Main), 6 * cellArea / 2);
      EXPECT_GT(pixelsOf(Second), 3 * cellArea / 2);
    }
  }
  dialog.done(2);
}

TEST_F(TableDialogsTest, AnImageIsRegisteredOnlyForALayoutThatUsesIt) {
  const int before = images();
  // "Semplice" with an image chosen: no block, the image not kept.
  auto plain = ChooseNewTable(host, nullptr, [](TFnewTab& d) {
    d.FormShow();
    d.BVisImmagineClick();
    EXPECT_TRUE(d.RBimg->isChecked());
    d.ListBox1->setCurrentRow(0);
    d.BOkClick();
  });
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->HasContent());
  EXPECT_EQ(images(), before);

  auto striped = ChooseNewTable(host, nullptr, [](TFnewTab& d) {
    d.FormShow();
    d.ListBox1->setCurrentRow(1);
    d.BVisImmagineClick();
    d.BOkClick();
  });
  ASSERT_EQ(images(), before + 1);
  // A picture code carries its kind above the low 24 bits, and those bits are the number under
  // which the image is found in the document.
  const std::int32_t code = codesOf(*striped)[0];
  EXPECT_EQ(BackgroundKindOf(code), CellBackgroundKind::Picture);
  EXPECT_NE(aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::immagine), code & 0xFFFFFF), nullptr);

  // Cancelled: the image chosen goes with the dialog.
  auto none = ChooseNewTable(host, nullptr, [](TFnewTab& d) {
    d.FormShow();
    d.ListBox1->setCurrentRow(1);
    d.BVisImmagineClick();
    d.done(2);
  });
  // The count is still one above the start because of the image registered for the striped table,
  // not because of this one.
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(images(), before + 1);
}

TEST_F(TableDialogsTest, EveryTextOfThePropertiesShowsWhole) {
  TMyyTable* view = shownTable();
  ASSERT_NE(view, nullptr);
  // A cell is passed so that the cell sheet is shown and its texts are measured too; without one
  // its tab is hidden.
  EditTableProperties(host, view->TableObject(), view->CellAt(0, 0), nullptr, [](TFtabelle& d) {
    EXPECT_EQ(window_layout::cutControlsOnEverySheet(d, QStringLiteral("table_properties")), QStringList());
    EXPECT_EQ(window_layout::captionsReadAsMarkup(d), QStringList());
    d.done(2);
  });
}

TEST_F(TableDialogsTest, PropertiesAreWrittenClampedToTheirBytesWithOneUndoStep) {
  TMyyTable* view = shownTable();
  ASSERT_NE(view, nullptr);
  TAEHoggetto* table = view->TableObject();
  // No cell is given, so the sheet for the cell is hidden and just the table's own values can be
  // edited.
  const int result = EditTableProperties(host, table, nullptr, nullptr, [](TFtabelle& d) {
    EXPECT_EQ(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TScasella)), false);
    EXPECT_EQ(d.Ewidth->Value(), 400);
    EXPECT_TRUE(d.CBbordo->isChecked());
    d.Ewidth->SetValue(300);
    // The same 300 fits the 16-bit width but not the one-byte padding, which is expected to stop
    // at 255.
    d.EcellPadd->SetValue(300);
    d.EcellSpace->SetValue(7);
    d.Ebordo->SetValue(9);
    d.CBbordo->setChecked(false);  // whatever Ebordo shows
    d.BcoloreSfondoClick();
    d.BOkClick();
  });
  EXPECT_EQ(result, 1);
  // std::as_const selects the const Record(), so checking the result does not go through the
  // overload that can write.
  const ObjectRecord& r = std::as_const(*table).Record();
  EXPECT_EQ(r.i16(tablerec::PixelWidth), 300);
  EXPECT_EQ(r.u8(tablerec::CellMargin), 255);
  EXPECT_EQ(r.u8(tablerec::Spacing), 7);
  EXPECT_EQ(r.u8(tablerec::BorderWidth), 0);
  EXPECT_EQ(r.i32(tablerec::Background), 0x123456);
  // The view must follow the record at once: its colour, compared without the high byte, and the
  // width of its last layout are both the new ones.
  EXPECT_EQ(view->BackColor & 0xFFFFFF, 0x123456);
  EXPECT_EQ(view->LastLayoutWidth, 300);
  EXPECT_EQ(aeh::UndoList(doc).UndoCaptions(), QStringList{QStringLiteral("Modifica tabella")});
  // The step takes the table back.
  aeh::UndoList(doc).Undo();
  // The view is looked up again in the page box, so the check does not rest on a pointer taken
  // before the undo.
  view = tableIn(box);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::as_const(*view->TableObject()).Record().i16(tablerec::PixelWidth), 400);
}

// A table without a border gets one of 1 pixel when "Bordo" is checked;
// unchecking it again takes the width back to 0.
TEST_F(TableDialogsTest, CheckingBordoGivesATableWithoutBorderOne) {
  TMyyTable* view = shownTable();
  ASSERT_NE(view, nullptr);
  TAEHoggetto* table = view->TableObject();
  // The border is cleared straight in the record, so the dialog opens on a table without one and
  // the box starts unchecked.
  table->Record().setU8(tablerec::BorderWidth, 0);
  EditTableProperties(host, table, nullptr, nullptr, [](TFtabelle& d) {
    EXPECT_FALSE(d.CBbordo->isChecked());
    // click() acts as the author's mouse does and also emits clicked, which setChecked() would
    // not. Three clicks take the width from 0 to 1, back to 0 and to 1 again, the value OK then
    // writes.
    d.CBbordo->click();
    EXPECT_EQ(d.Ebordo->Value(), 1);
    d.CBbordo->click();
    EXPECT_EQ(d.Ebordo->Value(), 0);
    d.CBbordo->click();
    EXPECT_TRUE(d.CBbordo->isChecked());
    d.BOkClick();
  });
  EXPECT_EQ(std::as_const(*table).Record().u8(tablerec::BorderWidth), 1);
}

TEST_F(TableDialogsTest, CancelChangesNothing) {
  TMyyTable* view = shownTable();
  TAEHoggetto* table = view->TableObject();
  // This is a copy, not a reference, so it keeps the old bytes to compare with. The dialog is left
  // on the cell sheet with a colour chosen, the state in which OK would have applied it.
  const ObjectRecord before = std::as_const(*table).Record();
  EditTableProperties(host, table, view->CellAt(1, 1), nullptr, [](TFtabelle& d) {
    d.Ewidth->SetValue(50);
    d.BColoreSfondoCClick();
    d.PageControl1->setCurrentWidget(d.TScasella);
    d.done(2);
  });
  EXPECT_TRUE(std::as_const(*table).Record() == before);
  EXPECT_FALSE(aeh::UndoList(doc).CanUndo());
}

TEST_F(TableDialogsTest, ACellBackgroundIsAppliedOnlyFromTheCellSheet) {
  TMyyTable* view = shownTable(5);
  TAEHoggetto* table = view->TableObject();
  // Chosen on the cell sheet, but OK pressed on "Tabella": no cell changes.
  EditTableProperties(host, table, view->CellAt(0, 2), nullptr, [](TFtabelle& d) {
    d.BColoreSfondoCClick();
    // Item 1, the cell alone, is selected from the start, so the colour stays unapplied because of
    // the sheet shown and not for lack of a target.
    EXPECT_EQ(d.RGapplica->ItemIndex(), 1);
    d.BOkClick();
  });
  EXPECT_EQ(codesOf(*table), std::vector<std::int32_t>(15, None));

  // "Colonna a righe alternate 1" on column 2: rows 1 and 3 only.
  EditTableProperties(host, table, view->CellAt(0, 2), nullptr, [](TFtabelle& d) {
    EXPECT_EQ(d.CellRow, 0);
    EXPECT_EQ(d.CellCol, 2);
    // The sheet that is current when OK is pressed decides whether the cell's background is
    // applied, so this line is needed for the colour to arrive.
    d.PageControl1->setCurrentWidget(d.TScasella);
    d.BColoreSfondoCClick();
    d.RGapplica->SetItemIndex(7);
    d.RGdim->SetItemIndex(1);
    d.EsizeCol->SetValue(120);
    d.BOkClick();
  });
  std::vector<std::int32_t> expected(15, None);
  // In rows of three these are cells 5 and 11. The dialog was opened at (0, 2), yet that cell
  // stays clear, since this item takes the odd rows.
  expected[1 * 3 + 2] = expected[3 * 3 + 2] = 0x123456;
  EXPECT_EQ(codesOf(*table), expected);
  EXPECT_EQ(view->CellAt(3, 2)->BackColor & 0xFFFFFF, 0x123456);
  EXPECT_TRUE(view->CellAt(2, 2)->Transparent);
  const TableColumn column = ReadTableColumns(std::as_const(*table).Record(), 3)[2];
  EXPECT_EQ(column.kind, ColumnKind::Pixels);
  EXPECT_EQ(column.value, 120);
}

TEST_F(TableDialogsTest, ACellImageBecomesADocumentImageOnlyWhenApplied) {
  TMyyTable* view = shownTable();
  TAEHoggetto* table = view->TableObject();
  const int before = images();
  // A picture taken from disk for the cell and then not applied (OK on the
  // sheet "Tabella", or "Non applicare") leaves the album as it was.
  for (const bool onCellSheet : {false, true}) {
    EditTableProperties(host, table, view->CellAt(1, 0), nullptr, [onCellSheet](TFtabelle& d) {
      d.PageControl1->setCurrentWidget(d.TScasella);
      d.RGsfondoC->SetItemIndex(1);  // opens the image chooser
      if (onCellSheet)
        d.RGapplica->SetItemIndex(0);
      else
        d.PageControl1->setCurrentWidget(d.TStabella);
      d.BOkClick();
    });
    EXPECT_EQ(images(), before) << onCellSheet;
    EXPECT_EQ(codesOf(*table), std::vector<std::int32_t>(9, None)) << onCellSheet;
  }
  EditTableProperties(host, table, view->CellAt(1, 0), nullptr, [](TFtabelle& d) {
    d.PageControl1->setCurrentWidget(d.TScasella);
    d.RGsfondoC->SetItemIndex(1);  // opens the image chooser
    // Item 2 is the whole row, so cell (1, 0) stands for codes 3, 4 and 5. They share one image,
    // and the document gains one and not three.
    d.RGapplica->SetItemIndex(2);
    d.BOkClick();
  });
  ASSERT_EQ(images(), before + 1);
  const std::vector<std::int32_t> codes = codesOf(*table);
  EXPECT_EQ(BackgroundKindOf(codes[3]), CellBackgroundKind::Picture);
  EXPECT_EQ(codes[3], codes[5]);
  EXPECT_EQ(codes[0], None);
}

TEST_F(TableDialogsTest, WithoutATableTheDialogSaysSo) {
  // The dialog still opens without a table, so the function has to close it. The message is
  // collected by the script instead of waiting for a click.
  EditTableProperties(host, nullptr, nullptr, nullptr, [](TFtabelle& d) { d.done(2); });
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("OggettoTabella NIL"));
}

TEST_F(TableDialogsTest, RowsAndColumnsGoBeforeOrAfterTheCell) {
  TMyyTable* view = shownTable();
  // The flag chooses rows (false) or columns (true) and the last number is how many: two rows turn
  // 3 into 5, and one column turns 3 into 4. The view and the table's record must agree on the new
  // count.
  ASSERT_TRUE(InsertRowsOrColumns(*view, view->CellAt(1, 1), false, 1, 2));
  EXPECT_EQ(view->RowCount(), 5);
  EXPECT_EQ(std::as_const(*view->TableObject()).Record().u8(rec::table::Rows), 5);
  ASSERT_TRUE(InsertRowsOrColumns(*view, view->CellAt(0, 0), true, 0, 1));
  EXPECT_EQ(view->ColCount(), 4);
  // A box that is no cell of the table inserts nothing.
  EXPECT_FALSE(InsertRowsOrColumns(*view, box, true, 0, 1));
  EXPECT_EQ(view->ColCount(), 4);

  TFaggInTab dialog(host);
  EXPECT_EQ(dialog.Enum->Value(), 1);
  // The number of rows or columns to add starts at 1 and stops at 20, so 50 is cut as soon as it
  // is set.
  dialog.Enum->SetValue(50);
  EXPECT_EQ(dialog.Enum->Value(), 20);
}

} // namespace
