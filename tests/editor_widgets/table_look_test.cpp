// The stored table document (tests/fixtures/tables.aeh) shown as the reader
// and the editor show it: cell backgrounds, a nested table, a table sized in
// percent, painted offscreen. Set QUILLORY_LOOK_DIR to keep the pictures for
// a person to look at; set QUILLORY_WRITE_FIXTURES=1 to write the fixture
// again from tables_document.h.

#include "object_view_fixtures.h"
#include "tables_document.h"

#include "editor/widgets/object_views/table_view.h"

#include <QFile>

namespace {

using namespace viewfx;

std::vector<TMyyTable*> tablesIn(const TAEHbox* box) {
  std::vector<TMyyTable*> tables;
  for (const auto& paragraph : box->Paragraphs) {
    for (TAEHoggetto* object : paragraph->Objects()) {
      if (auto* view = object ? dynamic_cast<TMyyTable*>(object->View()) : nullptr) tables.push_back(view);
    }
  }
  return tables;
}

class TablesFixture : public StoredDocumentTest {
 protected:
  TablesFixture() : StoredDocumentTest("tables", builtBy<tabledoc::build>, QSize(640, 420)) {}
};

TEST_F(TablesFixture, NestedTablesAndCellBackgroundsInBothModes) {
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly);
    auto frames = shown(readOnly);
    TAEHbox* box = frames->MainPageBox();
    ASSERT_NE(box, nullptr);
    QImage image = painted(*frames);
    const std::vector<TMyyTable*> tables = tablesIn(box);
    ASSERT_EQ(tables.size(), 2u);
    TMyyTable* outer = tables[0];
    // Sized at 90% of the width its paragraph offers (a little more: the
    // "*" column's word is wider than the column's start width, and a cell
    // laid out again at its measured width grows by its margins once more;
    // how much depends on the font, but never more than that column).
    EXPECT_LT(outer->LastAvailableWidth, box->LayoutWidth());
    EXPECT_EQ(outer->LastLayoutWidth, outer->LastAvailableWidth * 90 / 100);
    EXPECT_GE(outer->width(), outer->LastLayoutWidth);
    EXPECT_LE(outer->width(), outer->LastLayoutWidth + outer->CellAt(0, 2)->width());
    const std::vector<TMyyTable*> nested = tablesIn(outer->CellAt(1, 0));
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_TRUE(nested[0]->isVisible());
    EXPECT_TRUE(outer->CellAt(1, 0)->Transparent);
    EXPECT_FALSE(outer->CellAt(1, 1)->Transparent);
    EXPECT_TRUE(outer->CellAt(1, 2)->Transparent);
    // A coloured cell shows its colour on screen.
    TAEHbox* blue = outer->CellAt(2, 0);
    const QPoint inside = blue->mapTo(frames.get(), QPoint(blue->width() - 3, blue->height() - 3));
    EXPECT_EQ(image.pixelColor(inside), QColor(0xE0, 0xA0, 0x60));
    // The 20/30/50 table at 500 pixels with spacing 2.
    TMyyTable* wide = tables[1];
    EXPECT_EQ(wide->CellAt(0, 0)->width(), 98);
    EXPECT_EQ(wide->CellAt(0, 1)->width(), 147);
    EXPECT_EQ(wide->CellAt(0, 2)->width(), 246);
    if (!readOnly) {
      // Selected, the table shows its header strip above it.
      outer->CellAt(0, 1)->FocusAtStart();
      deliverPosted();
      image = painted(*frames);
      EXPECT_TRUE(outer->ColumnHeader->isVisible());
    }
    fixtures::saveLook(image, readOnly ? QStringLiteral("tables_read") : QStringLiteral("tables_edit"));
  }
  EXPECT_TRUE(script.boxes().empty());
}

} // namespace
