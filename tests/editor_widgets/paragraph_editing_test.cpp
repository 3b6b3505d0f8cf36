// The paragraph attribute commands, checked on the markup the box writes
// back: list numbering and its indents, paragraph styles, lengths in each
// paragraph's own unit, alignment, and the style object made from a
// paragraph.

#include "editing_fixtures.h"

#include "document/record_layout.h"

namespace {

using namespace editfx;

class ParagraphEditingTest : public EditingTest {
 protected:
  // Style 0 shows its lengths in mm, so that a paragraph in cm or pt says so.
  ParagraphEditingTest() { aeh::ObjectAt(doc, StyleKind, 0)->Record().setU8(rec::style::Unit, 1); }
};

TEST_F(ParagraphEditingTest, BulletsOnAndOffInCentimetres) {
  show("<Z S0 M0 l76 >testo");
  caret(0, 1);
  para().SetNumbering(10);
  // 1 cm is 38 pixels: the first line hangs by it, the margin grows by it.
  EXPECT_EQ(stored(), "<Z S0 N10 M0 I-38 l114 >testo");
  EXPECT_EQ(steps(), QStringList{"Numerazione 10"});
  EXPECT_FLOAT_EQ(para().GetFirstIndent(), -38 / (96 / 2.54f));

  // From bullets to numbers the margins stay.
  para().SetNumbering(6);
  EXPECT_EQ(stored(), "<Z S0 N6 M0 I-38 l114 >testo");
  para().SetNumbering(0);
  EXPECT_EQ(stored(), "<Z S0 M0 l76 >testo");
  undo();
  undo();
  undo();
  EXPECT_EQ(stored(), "<Z S0 M0 l76 >testo");

  // Turned off, an indent of a paragraph that was not numbered joins the margin too.
  show("<Z S0 I20 l10 >testo");
  para().SetNumbering(0);
  EXPECT_EQ(stored(), "<Z S0 l30 >testo");
}

TEST_F(ParagraphEditingTest, ApplyingAStyle) {
  auto made = std::make_unique<TAEHoggetto>();
  made->SetKind(TOggettiHel::stileParagrafo);
  made->SetDocument(&doc);
  made->Clear();
  made->InitDefaults();
  made->SetName("Titolo");
  TAEHoggetto* title = TAEHoggetto::RegisterInSet(std::move(made));
  const std::string head = "<Z S" + std::to_string(title->Index()) + " >";
  const std::string noStyle = aeh::ObjectAt(doc, StyleKind, 0)->GetName();

  show("<Z S0 A2 >a<Y y1 >b<Z S0 >c");
  select(0, 0, 1, 1);
  // The same style again strips the character formatting and the overrides.
  para().SetStyle(noStyle);
  EXPECT_EQ(stored(), "<Z S0 >ab<Z S0 >c");
  EXPECT_EQ(steps().back(), QString::fromStdString("Stile " + noStyle));
  undo();
  EXPECT_EQ(stored(), "<Z S0 A2 >a<Y y1 >b<Z S0 >c");

  // Another style (found whatever the case) keeps the character formatting.
  select(0, 0, 1, 1);
  para().SetStyle("titolo");
  EXPECT_EQ(stored(), head + "a<Y y1 >b" + head + "c");
  EXPECT_EQ(para().GetStyleName(), "Titolo");
  undo();

  // A style that does not exist records its step and changes nothing.
  caret(0, 0);
  para().SetStyle("nessuno");
  EXPECT_EQ(steps().back(), QStringLiteral("Stile nessuno"));
  EXPECT_EQ(stored(), "<Z S0 A2 >a<Y y1 >b<Z S0 >c");

  // A name with accents (in the document's code page) reads as written in the undo list.
  title->SetName("Citazione pi\xf9");
  para().SetStyle("Citazione pi\xf9");
  EXPECT_EQ(steps().back(), QStringLiteral("Stile Citazione più"));
  EXPECT_EQ(stored(), head + "a<Y y1 >b<Z S0 >c");
}

TEST_F(ParagraphEditingTest, LengthsAreInEachParagraphsOwnUnit) {
  show("<Z S0 M0 >uno<Z S0 M3 >due");
  select(0, 0, 1, 1);
  para().SetLeftMargin(2);
  // 2 cm and 2 pt.
  EXPECT_EQ(stored(), "<Z S0 M0 l76 >uno<Z S0 M3 l3 >due");
  EXPECT_EQ(steps(), QStringList{"Margine sx 2"});
  para().SetLineHeight(1.5f);
  EXPECT_EQ(steps().back(), QStringLiteral("Altezza linea 1.5"));
  EXPECT_EQ(stored(), "<Z S0 M0 L57 l76 >uno<Z S0 M3 L2 l3 >due");
}

TEST_F(ParagraphEditingTest, SetUnitChangesOnlyTheUnitAndRecordsNoStep) {
  show("<Z S0 M0 l76 >uno");
  caret(0, 1);
  para().SetUnit(3);
  EXPECT_EQ(stored(), "<Z S0 M3 l76 >uno");
  EXPECT_FALSE(aeh::UndoList(doc).CanUndo());
  EXPECT_EQ(para().GetUnit(), 3);
  EXPECT_FLOAT_EQ(para().GetLeftMargin(), 57.0f);
}

TEST_F(ParagraphEditingTest, LinkFontAndAlignmentCaptions) {
  show("<Z S0 >uno");
  caret(0, 1);
  para().SetAlignment(2);
  para().SetLinkColor(0x0000FF);
  para().SetLinkSize(14);
  para().SetLinkStyle(3);
  para().SetAlignment(7);  // no such alignment: nothing
  EXPECT_EQ(steps(), (QStringList{"Centra", "Colore link Rosso", "Dimensione link 14", "Stile link Italico Grassetto "}));
  EXPECT_EQ(stored(), "<Z S0 A2 CFF0000 S14 Y3 >uno");
  EXPECT_EQ(para().GetAlignment(), 2);
  EXPECT_EQ(para().GetLinkSize(), 14);
}

TEST_F(ParagraphEditingTest, LeavingJustificationMeasuresTheBlanksAgain) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "ab ";
  show("<Z S0 >" + words);
  caret(0, 0);
  para().SetAlignment(3);
  const TAEHparag* justified = box->Paragraphs[0].get();
  bool widened = false;
  for (int i = 0; i < static_cast<int>(justified->Text.size()); ++i)
    widened = widened || justified->Advance(i) != justified->Width(i);
  ASSERT_TRUE(widened);
  para().SetAlignment(0);
  const TAEHparag* left = box->Paragraphs[0].get();
  for (int i = 0; i < static_cast<int>(left->Text.size()); ++i) EXPECT_EQ(left->Advance(i), left->Width(i)) << i;
  EXPECT_EQ(stored(), "<Z S0 >" + words);
}

TEST_F(ParagraphEditingTest, AStyleObjectLooksAsTheCaretParagraph) {
  show("<Z S0 A2 N6 M0 I-38 l76 t5 >x");
  caret(0, 0);
  std::unique_ptr<TAEHoggetto> style = para().CreateStyleObject();
  ASSERT_NE(style, nullptr);
  EXPECT_FALSE(style->Registered());
  EXPECT_EQ(style->Kind(), TOggettiHel::stileParagrafo);
  const auto& r = style->Record();
  EXPECT_EQ(r.u8(rec::style::Alignment), 2);
  EXPECT_EQ(r.u8(rec::style::Numbering), 6);
  EXPECT_EQ(r.u8(rec::style::Unit), 0);
  EXPECT_EQ(r.i16(rec::style::FirstIndent), -38);
  EXPECT_EQ(r.i16(rec::style::LeftMargin), 76);
  EXPECT_EQ(r.i16(rec::style::TopMargin), 5);
  EXPECT_EQ(r.i16(rec::style::FontSize), 10);  // the style object's font
  EXPECT_FALSE(para().NoCaretPosition());
}

} // namespace
