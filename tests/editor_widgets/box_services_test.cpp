// Two services of the text box to the main window: its whole text as plain
// text (the word count counts it) and an object's view brought into sight
// (a form field just inserted).

#include "object_view_fixtures.h"
#include "tables_document.h"

#include "editor/widgets/object_views/table_view.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace viewfx;
using tabledoc::cells;
using tabledoc::percents;

using BoxServicesTest = ViewPageTest;

TEST_F(BoxServicesTest, PlainTextIsTheWholeEditableTextAndTheSelectionStays) {
  TAEHoggetto* header = page("intestazione");
  TAEHoggetto* shown = page("uno <Y y1 >due<Y > " + marker(formField(doc, 1, "nome")->GetRef()) +
                            "tre<Z S0 >quattro<Z S0 >");
  shown->Record().setI32(rec::page::HeaderPage, header->Index());
  show(shown);
  ASSERT_EQ(box->HeaderCount, 1);
  const TextPosition text = {box->HeaderCount, 0};
  box->SetSelectionShown({text.paragraph, 1}, {text.paragraph + 1, 2});
  const BoxSelectionState before = box->SaveSelectionState();

  // The header is not the box's own text; an object is no character of it.
  EXPECT_EQ(box->GetPlainText(), QStringLiteral("uno due tre\nquattro\n"));
  const BoxSelectionState after = box->SaveSelectionState();
  EXPECT_TRUE(after.HasSelection);
  EXPECT_EQ(static_cast<TextPosition>(after.Anchor), static_cast<TextPosition>(before.Anchor));
  EXPECT_EQ(static_cast<TextPosition>(after.SelEnd), static_cast<TextPosition>(before.SelEnd));

  // Without a selection the caret stays where it was.
  box->SetSelectionShown({text.paragraph + 1, 3}, {text.paragraph + 1, 3});
  EXPECT_EQ(box->GetPlainText(), QStringLiteral("uno due tre\nquattro\n"));
  EXPECT_FALSE(box->HasSelection);
  EXPECT_EQ(static_cast<TextPosition>(box->CaretPos), (TextPosition{text.paragraph + 1, 3}));

  // A cell's text, and an empty one.
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({50, 50}), 2, 0);
  show(page(cells(t, {"a<Y y1 >b<Z S0 >c", ""})));
  TMyyTable* table = nullptr;
  for (TAEHoggetto* object : box->Paragraphs[0]->Objects()) table = dynamic_cast<TMyyTable*>(object->View());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->CellAt(0, 0)->GetPlainText(), QStringLiteral("ab\nc"));
  EXPECT_EQ(table->CellAt(0, 1)->GetPlainText(), QString());
}

TEST_F(BoxServicesTest, AnObjectViewIsScrolledIntoSightAndTakesTheFocus) {
  TAEHoggetto* field = formField(doc, 1, "nome");
  std::string text = "campo " + marker(field->GetRef()) + " in cima";
  for (int i = 0; i < 60; ++i) text += "<Z S0 >riga " + std::to_string(i);
  show(page(text));
  TMyyVisual* view = firstView<TMyyVisual>(box);
  ASSERT_NE(view, nullptr);
  TAEHoggetto* object = view->DocObject;
  QScrollBar* vertical = frameSet->PageViews().front()->ScrollBox()->verticalScrollBar();
  ASSERT_GT(vertical->maximum(), 0);
  vertical->setValue(vertical->maximum());
  box->SetFocus();

  box->ShowObjectView(*object);
  EXPECT_TRUE(object->FocusWhenPlaced);
  EXPECT_TRUE(view->isVisible());
  const TAEHTextPos at = box->Resolved({0, 6});
  EXPECT_LE(vertical->value(), at.top);
  // The paint that places the view gives it the focus, once that paint is over.
  painted(*box);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(view->hasFocus());
  EXPECT_FALSE(object->FocusWhenPlaced);

  // In a cell the page scrolls as far as the cell's place.
  TAEHoggetto* inner = formField(doc, 1, "cella");
  TAEHoggetto* t = tabledoc::table(doc, 1, percents({100}), 2, 0);
  std::string long_text;
  for (int i = 0; i < 60; ++i) long_text += "<Z S0 >riga " + std::to_string(i);
  show(page("inizio" + long_text + "<Z S0 >" + cells(t, {"in cella " + marker(inner->GetRef())})));
  TMyyTable* table = nullptr;
  for (TAEHoggetto* o : box->Paragraphs.back()->Objects()) table = dynamic_cast<TMyyTable*>(o->View());
  ASSERT_NE(table, nullptr);
  TAEHbox* cell = table->CellAt(0, 0);
  TAEHoggetto* innerCopy = cell->Paragraphs[0]->ObjectAt(9);
  ASSERT_NE(innerCopy, nullptr);
  vertical = frameSet->PageViews().front()->ScrollBox()->verticalScrollBar();
  vertical->setValue(0);
  cell->ShowObjectView(*innerCopy);
  const QPoint inPage = cell->mapTo(box, QPoint(0, cell->Resolved({0, 9}).top));
  EXPECT_GT(vertical->value(), 0);
  EXPECT_LE(vertical->value(), inPage.y());
  EXPECT_GE(vertical->value() + frameSet->PageViews().front()->ScrollBox()->viewport()->height(), inPage.y());
}

} // namespace
