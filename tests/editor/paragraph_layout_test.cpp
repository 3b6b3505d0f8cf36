// Paragraph layout (line breaks, heights, alignment, justification, indents,
// objects) with the fixed-width measurer, and painting with the Qt measurer,
// its expectations taken from the layout.

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/paragraph.h"
#include "editor_fakes.h"
#include "platform/code_page.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

using FakeBox = fakes::ParagraphHost;
using FakeView = fakes::ObjectView;

// Measures each character as the reader does: the pair extent less the
// previous character's, in the font in effect (the paragraph's, or the link
// font for link characters).
void measure(TAEHparag& p, TextMeasurer& m, int linkBits = -1) {
  const int cp = p.CodePage();
  const MeasureFont base{platform::toUnicode(p.Style->GetFontName(), cp), p.Style->GetSize(), p.Style->GetFontStyle()};
  MeasureFont link = base;
  link.styleBits = linkBits < 0 ? base.styleBits ^ p.Style->GetLinkStyle() : linkBits;
  int previous = -1;
  ObjectRef inEffect = NoRef;
  for (int i = 0; i < static_cast<int>(p.Text.size()); ++i) {
    const ObjectRef charLink = p.Link(i);
    if (charLink != inEffect) previous = -1;
    inEffect = charLink;
    m.SetFont(charLink == NoRef ? base : link);
    const QString one = platform::toUnicode(p.Text.substr(static_cast<std::size_t>(i), 1), cp);
    const QString prev = previous < 0 ? QString() : platform::toUnicode(std::string(1, char(previous)), cp);
    p.SetWidthAndAdvance(i, m.TextWidth(prev + one) - (previous < 0 ? 0 : m.TextWidth(prev)));
    p.SetHeight(i, m.Metrics().height);
    p.SetAscent(i, m.Metrics().ascent);
    previous = static_cast<unsigned char>(p.Text[static_cast<std::size_t>(i)]);
  }
  m.SetFont(base);
  p.FontHeight = m.Metrics().height;
}

class ParagraphLayoutTest : public ::testing::Test {
 protected:
  ParagraphLayoutTest() : box(&doc, std::make_unique<FixedWidthMeasurer>()) { box.width = 100; }

  // A paragraph of style 0 without margins; every character 10 pixels wide
  // (height 15, ascent 12).
  std::unique_ptr<TAEHparag> paragraph(const std::string& text) {
    auto p = std::make_unique<TAEHparag>(&box);
    p->Style.Edit().SetBaseStyle(aeh::ObjectAt(doc, StyleKind, 0));
    p->Style.Edit().SetLeftMargin(0);
    p->Style.Edit().SetRightMargin(0);
    p->InsertChars(0, text, NoRef);
    measure(*p, box.Measurer());
    return p;
  }

  // An unregistered picture instance with a fake view, embedded at `at`; the
  // test holds it, as a page instance holds its copies.
  TAEHoggetto* embed(TAEHparag& p, std::size_t at, int w, int h, int placement,
                     TOggettiHel kind = TOggettiHel::immagineNew) {
    aeh::ViewFactories(doc).Visual = [w, h](TAEHoggetto&, VisualClass, QObject*) {
      return std::unique_ptr<DocumentObjectView>(new FakeView(w, h, 7));
    };
    TAEHoggetto* object = objects.emplace_back(std::make_unique<TAEHoggetto>()).get();
    object->SetKind(kind);
    object->SetDocument(&doc);
    if (kind == TOggettiHel::immagineNew)
      object->Record().setU8(rec::instance::Placement, static_cast<std::uint8_t>(placement));
    if (kind == TOggettiHel::inputStat) object->SetSubtype(1);  // a text field
    QObject pageView;
    object->CreateVisual(&pageView);
    p.EditObjects().push_back(object);
    p.SetObject(static_cast<int>(at), static_cast<int>(p.Objects().size()) - 1);
    return object;
  }

  static std::vector<std::pair<int, int>> breaks(const TAEHparag& p) {
    std::vector<std::pair<int, int>> out;
    for (const auto& line : p.Lines) out.emplace_back(line.First, line.Count);
    return out;
  }

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  FakeBox box;
  std::vector<std::unique_ptr<TAEHoggetto>> objects;
};

using Breaks = std::vector<std::pair<int, int>>;

struct BreakCase {
  const char* name;
  std::string text;
  int width;
  Breaks expected;
  int widest;  // the box's widest text afterwards (0: no overflow)
};

TEST_F(ParagraphLayoutTest, LineBreaks) {
  const BreakCase cases[] = {
      {"fits on one line", "abc de", 100, {{0, 6}}, 0},
      // A character that would leave exactly 0 does not fit.
      {"breaks after blanks", "aaa bbb ccc", 60, {{0, 4}, {4, 4}, {8, 3}}, 0},
      {"long word overflows on its own line", "ab cdefghijkl mn", 60, {{0, 3}, {3, 11}, {14, 2}}, 110},
      {"a blank past a full line stays on it", "aaaaa bb", 50, {{0, 6}, {6, 2}}, 60},
      {"empty paragraph", "", 100, {{0, 0}}, 0},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    box.width = c.width;
    box.widest = 0;
    auto p = paragraph(c.text);
    p->Layout(0);
    EXPECT_EQ(breaks(*p), c.expected);
    EXPECT_EQ(box.widest, c.widest);
    EXPECT_EQ(box.updates, 0);
  }
}

TEST_F(ParagraphLayoutTest, AFirstCharacterWiderThanTheLineStandsAlone) {
  box.width = 60;
  auto p = paragraph("Wxy");
  p->SetWidthAndAdvance(0, 80);
  p->Layout(0);
  EXPECT_EQ(breaks(*p), (Breaks{{0, 1}, {1, 2}}));
  EXPECT_EQ(box.widest, 80);
  EXPECT_EQ(p->Lines[0].Width, 60);  // the overflow leaves nothing over
  EXPECT_EQ(p->Lines[1].Top, p->Lines[0].Height);
}

TEST_F(ParagraphLayoutTest, HeightsAndTheNextTop) {
  box.width = 100;
  auto p = paragraph("aa BB aaaaaa");
  // Two characters in a 20-point font: height 30, ascent 25.
  for (int i : {3, 4}) {
    p->SetWidthAndAdvance(i, 20);
    p->SetHeight(i, 30);
    p->SetAscent(i, 25);
  }
  p->Style.Edit().SetTopMargin(4);
  p->Style.Edit().SetBottomMargin(6);
  const int next = p->Layout(50);
  ASSERT_EQ(breaks(*p), (Breaks{{0, 6}, {6, 6}}));
  EXPECT_EQ(p->Lines[0].Ascent, 25);
  EXPECT_EQ(p->Lines[0].Height, 30);
  EXPECT_EQ(p->Lines[1].Ascent, 12);
  EXPECT_EQ(p->Lines[1].Top, 30);
  EXPECT_EQ(p->Lines[1].Height, 15);
  EXPECT_EQ(next, 50 + 4 + 30 + 15 + 6);
  EXPECT_EQ(p->Top(), 50);
  EXPECT_EQ(p->Bottom(), next - 1);

  auto empty = paragraph("");
  empty->Style.Edit().SetLineHeight(0);
  EXPECT_EQ(empty->Layout(0), empty->FontHeight);
  empty->Style.Edit().SetLineHeight(30);
  EXPECT_EQ(empty->Layout(0), 30);
}

TEST_F(ParagraphLayoutTest, AlignmentShiftsByWhatIsLeft) {
  struct Case {
    int alignment;
    int offset;
  } cases[] = {{0, 0}, {1, 7}, {2, 3}, {3, 0}};
  box.width = 57;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    auto p = paragraph("ab cd");
    p->Style.Edit().SetAlignment(static_cast<std::uint8_t>(c.alignment));
    p->Layout(0);
    ASSERT_EQ(p->Lines.size(), 1u);
    EXPECT_EQ(p->Lines[0].Offset, c.offset);
    EXPECT_EQ(p->Lines[0].Width, 50);
    EXPECT_EQ(p->Advance(2), 10);  // the last line is never justified
  }
}

TEST_F(ParagraphLayoutTest, JustifiedParagraphOfThreeLines) {
  box.width = 95;
  auto p = paragraph("aaa bb c dddd ee f gg");
  p->Style.Edit().SetAlignment(3);
  p->Layout(0);
  ASSERT_EQ(breaks(*p), (Breaks{{0, 9}, {9, 8}, {17, 4}}));
  for (int l = 0; l < 2; ++l) {
    const TAEHline& line = p->Lines[l];
    int sum = 0;
    for (int k = line.First; k < line.First + line.Count; ++k) sum += p->Advance(k);
    EXPECT_EQ(sum, 95) << "line " << l;
    EXPECT_EQ(line.Width, 95);
    EXPECT_EQ(line.Offset, 0);
  }
  // 5 pixels over two blanks: the leftmost takes the odd pixel; the blank
  // that ends the line is not widened.
  EXPECT_EQ(p->Advance(3), 13);
  EXPECT_EQ(p->Advance(6), 12);
  EXPECT_EQ(p->Advance(8), 10);
  EXPECT_EQ(p->Advance(13), 25);
  EXPECT_EQ(p->Advance(18), 10);
  EXPECT_EQ(p->Lines[2].Offset, 0);
  EXPECT_EQ(p->Lines[2].Width, 40);

  // A later layout at another width starts again from the natural advances.
  box.width = 300;
  p->Layout(0);
  ASSERT_EQ(p->Lines.size(), 1u);
  for (int k : {3, 6, 13}) EXPECT_EQ(p->Advance(k), 10);
}

TEST_F(ParagraphLayoutTest, JustifiedLineWithoutBlanksStaysLeft) {
  box.width = 50;
  auto p = paragraph("aaaaaaaa");
  p->Style.Edit().SetAlignment(3);
  p->Layout(0);
  EXPECT_EQ(p->Lines[0].Offset, 0);
  EXPECT_EQ(p->Lines.back().Offset, 0);
}

// An embedded object is one blank of the text: on a justified line it takes
// its share of what is left like any other blank, unless it ends the line.
TEST_F(ParagraphLayoutTest, JustifiedObjectsShareWhatIsLeft) {
  struct Case {
    const char* name;
    std::string text;
    int object;  // the character holding a 20-pixel object
    int width;
    Breaks expected;
    std::vector<std::pair<int, int>> advances;  // (character, advance) on the first line
  } cases[] = {
      // 5 pixels over three blanks, the object the second of them.
      {"object among blanks", "aa   bb cc", 3, 95, {{0, 8}, {8, 2}}, {{2, 12}, {3, 22}, {4, 11}, {7, 10}}},
      {"object the only blank inside", "aa aa bbbb", 2, 80, {{0, 6}, {6, 4}}, {{2, 30}, {5, 10}}},
      {"object that ends the line", "aa bb cc", 5, 75, {{0, 6}, {6, 2}}, {{2, 15}, {5, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.width = c.width;
    auto p = paragraph(c.text);
    embed(*p, static_cast<std::size_t>(c.object), 20, 10, 0);
    p->Style.Edit().SetAlignment(3);
    p->Layout(0);
    ASSERT_EQ(breaks(*p), c.expected);
    for (const auto& [k, advance] : c.advances) EXPECT_EQ(p->Advance(k), advance) << "character " << k;
    const TAEHline& line = p->Lines[0];
    int sum = 0;
    for (int k = line.First; k < line.First + line.Count; ++k) sum += p->Advance(k);
    EXPECT_EQ(sum, c.width);
    EXPECT_EQ(line.Width, c.width);
  }
}

TEST_F(ParagraphLayoutTest, Indents) {
  struct Case {
    const char* name;
    bool cell;
    int padding, left, right, first, numbering;
    int leftIndent, rightIndent, firstIndent, firstLineWidth;
  } cases[] = {
      {"page box", false, 5, 20, 10, 15, 0, 20, 10, 15, 155},
      {"hanging indent", false, 0, 20, 10, -15, 0, 20, 10, -15, 185},
      {"numbered hanging indent", false, 0, 20, 10, -20, 6, 20, 10, 0, 170},
      {"cell padding", true, 5, 20, 10, 15, 0, 25, 15, 15, 145},
  };
  box.width = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.cell = c.cell;
    box.padding = c.padding;
    std::string text;
    for (int w = 0; w < 12; ++w) text += "aaaa ";
    auto p = paragraph(text);
    p->Style.Edit().SetAlignment(1);
    p->Style.Edit().SetLeftMargin(c.left);
    p->Style.Edit().SetRightMargin(c.right);
    p->Style.Edit().SetFirstIndent(c.first);
    p->Style.Edit().SetNumbering(static_cast<std::uint8_t>(c.numbering));
    EXPECT_EQ(p->LeftIndent(), c.leftIndent);
    EXPECT_EQ(p->RightIndent(), c.rightIndent);
    EXPECT_EQ(p->FirstIndent(), c.firstIndent);
    EXPECT_EQ(p->FirstLineWidth(), c.firstLineWidth);
    p->Layout(0);
    ASSERT_GE(p->Lines.size(), 2u);
    EXPECT_EQ(p->Lines[0].Indent, c.leftIndent + c.firstIndent);
    EXPECT_EQ(p->Lines[1].Indent, c.leftIndent);
    // Right-aligned, each line's text ends at the right indent.
    EXPECT_EQ(p->Lines[0].Offset + p->Lines[0].Width, c.firstLineWidth);
    EXPECT_EQ(p->Lines[1].Offset + p->Lines[1].Width, 200 - c.leftIndent - c.rightIndent);
    p->AddLine();
    EXPECT_EQ(p->Lines.back().Indent, c.leftIndent + c.firstIndent);
  }
}

// A list mark that would start left of a screen box's edge is cut off there:
// the text moves right until the mark starts at the edge. A number keeps the
// room of two digits, so that the items of a list line up; a printed page
// shows the mark in the sheet's margin and keeps the text where it is.
TEST_F(ParagraphLayoutTest, AListMarkLeftOfTheBoxMovesTheTextToMakeRoom) {
  struct Case {
    const char* name;
    int numbering, left, first, number;
    bool cell, printed;
    int room;  // characters are 10 pixels wide: "1. " takes 30
  } cases[] = {
      {"number without margin", 6, 0, 0, 1, false, false, 40},
      {"number in a narrow margin", 6, 10, 0, 7, false, false, 30},
      {"three digits", 6, 0, 0, 100, false, false, 50},
      {"number in a wide first-line indent", 6, 0, 30, 1, false, false, 0},
      {"number in a hanging indent", 6, 10, -25, 1, false, false, 15},
      {"number in a margin that holds it", 6, 40, 0, 1, false, false, 0},
      {"bullet without margin", 10, 0, 0, 1, false, false, 10},
      {"bullet in a hanging indent", 10, 20, -38, 1, false, false, 18},
      {"bullet in a margin of 10", 10, 10, 0, 1, false, false, 0},
      {"bullet in a first-line indent of 10", 10, 0, 10, 1, false, false, 0},
      {"bullet in a cell", 10, 0, 0, 1, true, false, 10},
      {"plain paragraph", 0, 0, -20, 1, false, false, 0},
      {"printed page", 6, 0, 0, 1, false, true, 0},
  };
  box.width = 200;
  box.padding = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.cell = c.cell;
    box.showsLeftOfEdge = c.printed;
    std::string text;
    for (int w = 0; w < 8; ++w) text += "aaaa ";
    auto p = paragraph(text);
    p->Style.Edit().SetLeftMargin(c.left);
    p->Style.Edit().SetFirstIndent(c.first);
    p->Style.Edit().SetNumbering(static_cast<std::uint8_t>(c.numbering));
    p->Number = c.number;
    p->Layout(0);
    EXPECT_EQ(p->MarkRoom(), c.room);
    const int left = c.left + (c.cell ? 5 : 0) + c.room;
    ASSERT_GE(p->Lines.size(), 2u);
    EXPECT_EQ(p->Lines[0].Indent, left + p->FirstIndent());
    EXPECT_EQ(p->Lines[1].Indent, left);
    EXPECT_EQ(p->FirstLineWidth(), 200 - left - (c.cell ? 5 : 0) - p->FirstIndent());
    // The mark starts inside the box (the cell's padding left aside).
    const int width = c.numbering == 6 ? 10 * static_cast<int>(std::to_string(c.number).size() + 2) : 0;
    if (!c.printed && c.numbering != 0) {
      EXPECT_GE(c.left + c.room + TAEHparag::MarkOffset(c.numbering, c.first, width), 0);
    }
  }
  box.cell = false;
  box.padding = 0;
  box.showsLeftOfEdge = false;
}

TEST_F(ParagraphLayoutTest, ACellBoxGrowsToHoldItsLines) {
  box.cell = true;
  box.width = 60;
  auto p = paragraph("aaa bbb ccc");
  p->Style.Edit().SetTopMargin(3);
  p->Layout(10);
  EXPECT_EQ(box.boxHeight, 10 + 3 + 3 * 15);
  box.boxHeight = 500;
  p->Layout(10);
  EXPECT_EQ(box.boxHeight, 500);  // never shrinks here
}

// Hostile spacing: a length of a head is held within 200,000 pixels when read,
// a number too long for 32 bits held as well, never wrapped; and the tops that
// thousands of such paragraphs, or one paragraph of thousands of such lines,
// add up to stay in order.
TEST_F(ParagraphLayoutTest, HostileSpacingNeverWrapsTheTops) {
  auto read = [&](const std::string& text) {
    QByteArray markup(text.c_str());
    markup.append('\0');
    QBuffer buffer(&markup);
    buffer.open(QIODevice::ReadOnly);
    auto p = std::make_unique<TAEHparag>(&box);
    p->ReadMarkup(buffer, 0);
    return p;
  };
  struct Held {
    const char* head;
    int top, bottom, lineHeight;
  };
  for (const Held& h : {Held{"<Z S0 L3000000000 t4294967296 b2147483648 >x", 200000, 200000, 200000},
                        Held{"<Z S0 L-3000000000 t-99999999999 b-4294967297 >x", -200000, -200000, -200000}}) {
    SCOPED_TRACE(h.head);
    auto p = read(h.head);
    EXPECT_EQ(p->Style->GetTopMargin(), h.top);
    EXPECT_EQ(p->Style->GetBottomMargin(), h.bottom);
    EXPECT_EQ(p->Style->GetLineHeight(), h.lineHeight);
  }

  struct Chain {
    const char* name;
    std::string markup;
    int paragraphs;
    bool downwards;  // each paragraph at or below the one before, else at or above it
  };
  const Chain chains[] = {
      {"spaces and line heights", "<Z S0 L200000 t200000 b200000 >x", 3600, true},
      {"negative spaces", "<Z S0 t-200000 b-200000 >x", 12000, false},
  };
  for (const Chain& c : chains) {
    SCOPED_TRACE(c.name);
    int next = 0;
    int wrapped = -1;  // the first paragraph out of order
    for (int i = 0; i < c.paragraphs && wrapped < 0; ++i) {
      auto p = read(c.markup);
      const int top = next;
      next = p->Layout(top);
      const bool inOrder = c.downwards ? next >= top : next <= top;
      if (p->Top() != top || p->Bottom() != next - 1 || !inOrder) wrapped = i;
    }
    EXPECT_EQ(wrapped, -1);
  }

  // One paragraph of 12,000 lines (no line is wide enough for a character).
  auto p = read("<Z S0 L200000 r200000 >" + std::string(12000, 'x'));
  const int next = p->Layout(0);
  ASSERT_EQ(p->Lines.size(), 12000u);
  int wrapped = -1;
  for (std::size_t i = 1; i < p->Lines.size() && wrapped < 0; ++i) {
    if (p->Lines[i].Top < p->Lines[i - 1].Top) wrapped = static_cast<int>(i);
  }
  EXPECT_EQ(wrapped, -1);
  EXPECT_GE(next, p->Lines.back().Top);
}

TEST_F(ParagraphLayoutTest, WhereTheFirstParagraphStarts) {
  auto p = paragraph("a");
  EXPECT_EQ(TAEHparag::TopStart(*p), 8);  // a document without a margin
  aeh::SetGlobalMargin(doc, 12);
  EXPECT_EQ(TAEHparag::TopStart(*p), 12);
  p->Style.Edit().SetTopMargin(5);
  EXPECT_EQ(TAEHparag::TopStart(*p), 0);
  box.cell = true;
  box.padding = 4;
  EXPECT_EQ(TAEHparag::TopStart(*p), 9);
}

TEST_F(ParagraphLayoutTest, NumbersRestartAfterAPlainParagraph) {
  std::vector<std::unique_ptr<TAEHparag>> owned;
  std::vector<TAEHparag*> list;
  for (int kind : {6, 6, 6, 0, 6, 6, 10}) {
    owned.push_back(paragraph("x"));
    owned.back()->Style.Edit().SetNumbering(static_cast<std::uint8_t>(kind));
    owned.back()->Number = 99;
    list.push_back(owned.back().get());
  }
  list.insert(list.begin() + 4, nullptr);  // tolerated as a break in the list
  TAEHparag::NumberParagraphs(list);
  std::vector<int> numbers;
  for (const auto& p : owned) numbers.push_back(p->Number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 99, 1, 2, 99}));
}

TEST_F(ParagraphLayoutTest, ObjectsTakeTheirAscentFromThePlacementCode) {
  struct Case {
    int placement;
    int ascent;
  } cases[] = {{3, 0}, {4, 20}, {0, 40}};
  box.width = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    box.prepared.clear();
    box.parked = 0;
    auto p = paragraph("ab c");
    embed(*p, 2, 30, 40, c.placement);
    p->Layout(0);
    const TAEHline& line = p->Lines[0];
    EXPECT_EQ(p->Width(2), 30);
    EXPECT_EQ(p->Advance(2), 30);
    EXPECT_EQ(p->Ascent(2), c.ascent);
    EXPECT_EQ(line.Ascent, std::max(12, c.ascent));
    EXPECT_EQ(line.Height, std::max(line.Ascent + 3, line.Ascent + 40 - c.ascent));
    EXPECT_EQ(box.prepared, std::vector<int>{200});
    EXPECT_EQ(box.parked, 1);
  }
}

TEST_F(ParagraphLayoutTest, HangingObjectMakesTheLineTaller) {
  box.width = 200;
  auto p = paragraph("ab c");
  embed(*p, 2, 30, 40, 3);
  p->Layout(0);
  EXPECT_EQ(p->Lines[0].Height, 12 + 40);  // the text's ascent plus the hanging height

  p->ShiftBy(25);
  EXPECT_EQ(p->Top(), 25);
  EXPECT_EQ(p->Bottom(), 12 + 40 + 25 - 1);
  EXPECT_EQ(box.parked, 2);
}

TEST_F(ParagraphLayoutTest, FixedLineHeightWinsOverATallObject) {
  box.width = 60;
  auto p = paragraph("aaa bbb ccc ddd");
  embed(*p, 5, 20, 80, 0);
  p->Style.Edit().SetLineHeight(30);
  const int next = p->Layout(0);
  ASSERT_EQ(p->Lines.size(), 4u);
  for (std::size_t l = 0; l < p->Lines.size(); ++l) {
    EXPECT_EQ(p->Lines[l].Height, 30);
    EXPECT_EQ(p->Lines[l].Top, static_cast<int>(30 * l));
  }
  EXPECT_EQ(next, 120);
}

TEST_F(ParagraphLayoutTest, RecordsArePaddedForAHandBuiltParagraph) {
  auto p = paragraph("abc");
  p->Text = "abcdef";  // three characters without records
  p->Layout(0);
  EXPECT_EQ(p->RecordCount(), 7);
  EXPECT_EQ(p->Lines[0].Count, 6);
}

TEST_F(ParagraphLayoutTest, AParagraphReadFromMarkupLaysOut) {
  QByteArray markup("<Z S0 A2 l0 r0 >ab <$01000003>cd<%> ef<Z S0 >next");
  markup.append('\0');
  QBuffer buffer(&markup);
  buffer.open(QIODevice::ReadOnly);
  TAEHparag p(&box);
  EXPECT_FALSE(p.ReadMarkup(buffer, 0));
  ASSERT_EQ(p.Text, "ab cd ef");
  p.Layout(0);
  ASSERT_EQ(p.Lines.size(), 1u);
  EXPECT_EQ(p.Lines[0].Width, 80);
  EXPECT_EQ(p.Lines[0].Offset, 10);
  EXPECT_EQ(p.Lines[0].Height, p.FontHeight);
}

// A link is drawn in its run font with the link's look on top, and in the
// link size only when that is above 0 (-1 and 0 keep the run's size), also
// after a font change inside the link. The reader measures in the same font:
// painting measures each run again in the font it draws and would store other
// widths if the two disagreed.
TEST_F(ParagraphLayoutTest, LinksAreMeasuredInTheFontTheyAreDrawnIn) {
  struct Case {
    const char* linkSize;
    int before, after;  // a link character before and after the link's font change
  } cases[] = {{"-1", 10, 30}, {"0", 10, 30}, {"16", 16, 16}};
  box.width = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linkSize);
    QByteArray markup = QByteArray("<Z S0 S") + c.linkSize + " >a<$01000003>bb<Y s30 >cdef<%>gh";
    markup.append('\0');
    QBuffer buffer(&markup);
    buffer.open(QIODevice::ReadOnly);
    TAEHparag p(&box);
    p.ReadMarkup(buffer, 0);
    ASSERT_EQ(p.Text, "abbcdefgh");
    p.Layout(0);
    const std::vector<int> expected = {10, c.before, c.before, c.after, c.after, c.after, c.after, 30, 30};
    auto widths = [&p] {
      std::vector<int> out;
      for (std::size_t i = 0; i < p.Text.size(); ++i) out.push_back(p.Width(i));
      return out;
    };
    EXPECT_EQ(widths(), expected);
    QImage image(400, 80, QImage::Format_RGB32);
    QPainter painter(&image);
    p.Paint(painter, 0);
    EXPECT_EQ(widths(), expected);
  }
}

TAEHoggetto* registered(TAEHset& doc, TOggettiHel kind, const std::string& name = {}) {
  auto o = std::make_unique<TAEHoggetto>();
  o->SetKind(kind);
  o->SetDocument(&doc);
  o->Clear();
  o->InitDefaults();
  if (!name.empty()) o->SetName(name);
  return TAEHoggetto::RegisterInSet(std::move(o));
}

QByteArray int32s(std::initializer_list<std::int32_t> values) {
  QByteArray out;
  for (std::int32_t v : values)
    for (int b = 0; b < 4; ++b) out.append(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF));
  return out;
}

// A paragraph holding a table (whose one cell holds a picture instance and a
// multimedia object), a form field and a page-local link.
TEST_F(ParagraphLayoutTest, ObjectsTablesAndLinkTargetsAreCollected) {
  const int immagine = KindOrdinal(TOggettiHel::immagine);
  TAEHoggetto* tablePicture = registered(doc, TOggettiHel::immagine);
  TAEHoggetto* cellPicture = registered(doc, TOggettiHel::immagine);
  TAEHtesto page;
  page.SetDocument(&doc);
  auto local = std::make_unique<TAEHoggetto>();
  TAEHoggetto* target = local.get();
  target->SetKind(TOggettiHel::internetLink);
  target->SetName("ancora");
  page.AddLocalObject(std::move(local));
  box.page = &page;

  auto cell = paragraph("x  ");
  TAEHoggetto* picture = embed(*cell, 1, 10, 10, 0);
  picture->SetAttribute("name", "foto");
  TAEHoggetto* media = embed(*cell, 2, 10, 10, 0, TOggettiHel::multiMedia);
  box.cellParagraphs = {cell.get()};

  auto p = paragraph(" ab  cd");
  TAEHoggetto* table = embed(*p, 0, 50, 20, 0, TOggettiHel::tabellaHtml);
  table->Record().setI32(rec::table::Picture, MakeRef(3, tablePicture->Index()));
  // Cells: a picture, a transparent cell, a colour, the table's picture again.
  table->SetContent(int32s({MakeRef(3, cellPicture->Index()), -1, 0x00FF00, MakeRef(3, tablePicture->Index())}));
  TAEHoggetto* field = embed(*p, 4, 10, 10, 0, TOggettiHel::inputStat);
  for (int i : {1, 2, 5, 6}) p->SetLink(i, MakeRef(LocalKindByte, 0));
  ASSERT_EQ(aeh::ObjectAt(doc, immagine, tablePicture->Index()), tablePicture);

  std::vector<TAEHoggetto*> objects, pictures, targets;
  p->CollectFragmentObjects(objects, pictures, targets, -1, 0);
  EXPECT_EQ(objects, (std::vector<TAEHoggetto*>{table, picture, media, field}));
  EXPECT_EQ(pictures, (std::vector<TAEHoggetto*>{tablePicture, cellPicture}));
  EXPECT_EQ(targets, std::vector<TAEHoggetto*>{target});

  objects.clear();
  targets.clear();
  p->CollectFragmentObjects(objects, pictures, targets, 4, 1);  // characters 1 to 3
  EXPECT_TRUE(objects.empty());
  EXPECT_EQ(targets, std::vector<TAEHoggetto*>{target});

  std::vector<std::pair<std::string, TAEHoggetto*>> names;
  p->CollectElementNames(names);
  using Names = std::vector<std::pair<std::string, TAEHoggetto*>>;
  EXPECT_EQ(names, (Names{{"foto", picture}, {"mm7", media}, {"element7", field}, {"ancora", target}}));
  box.cellParagraphs.clear();
  box.page = nullptr;
}

// --- painting ------------------------------------------------------------------

class ParagraphPaintTest : public ::testing::Test {
 protected:
  ParagraphPaintTest() : box(&doc, MakeQtTextMeasurer()), image(400, 120, QImage::Format_RGB32) {
    image.fill(Qt::white);
    box.width = 400;
  }

  std::unique_ptr<TAEHparag> paragraph(const std::string& text, ObjectRef link = NoRef, int linkFrom = 0,
                                       int linkTo = 0) {
    auto p = std::make_unique<TAEHparag>(&box);
    p->Style.Edit().SetBaseStyle(aeh::ObjectAt(doc, StyleKind, 0));
    p->Style.Edit().SetSize(14);
    p->Style.Edit().SetLeftMargin(40);
    p->Style.Edit().SetRightMargin(0);
    p->Style.Edit().SetColor(0);
    p->Style.Edit().SetLinkColor(0x0000FF);  // red (red is the low byte)
    p->Style.Edit().SetLinkStyle(0);
    p->InsertChars(0, text, NoRef);
    p->SetLinkRange(linkFrom, linkTo, link);
    measure(*p, box.Measurer());
    return p;
  }

  void paint(TAEHparag& p) {
    QPainter painter(&image);
    p.Paint(painter, 0);
  }

  // Pixels in [x0, x1) x [y0, y1) that satisfy the test.
  template <typename Test>
  int count(int x0, int x1, int y0, int y1, Test test) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
  }
  static bool ink(const QColor& c) { return c.lightness() < 160; }
  static bool red(const QColor& c) { return c.red() > 180 && c.green() < 120 && c.blue() < 120; }

  int xOf(const TAEHparag& p, int character) const {
    const TAEHline& line = p.Lines[0];
    int x = line.Indent + line.Offset;
    for (int k = line.First; k < character; ++k) x += p.Advance(k);
    return x;
  }

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  FakeBox box;
  QImage image;
};

TEST_F(ParagraphPaintTest, TextLinkAndNumberAppearWhereTheLayoutPutThem) {
  const ObjectRef link = MakeRef(1, 0);
  auto p = paragraph("Plain linked tail", link, 6, 12);
  p->Style.Edit().SetNumbering(6);
  p->Style.Edit().SetFirstIndent(-30);
  p->Number = 7;
  p->Layout(10);
  const TAEHline& line = p->Lines[0];
  ASSERT_EQ(line.Count, 17);
  const int top = 10 + line.Top, bottom = top + line.Height;
  const int linkStart = xOf(*p, 6), linkEnd = xOf(*p, 12), end = xOf(*p, 17);
  paint(*p);

  EXPECT_GT(count(line.Indent, linkStart, top, bottom, ink), 20);
  EXPECT_EQ(count(line.Indent, linkStart, top, bottom, red), 0);
  EXPECT_GT(count(linkStart, linkEnd, top, bottom, red), 20);
  EXPECT_EQ(count(linkEnd, end + 2, top, bottom, red), 0);
  EXPECT_GT(count(linkEnd, end, top, bottom, ink), 20);
  EXPECT_EQ(count(end + 2, 400, 0, 120, ink), 0);
  // The number stands in the hanging indent: from 40 - 30 to the left margin.
  EXPECT_GT(count(10, 40, top, bottom, ink), 10);
  EXPECT_EQ(count(0, 10, 0, 120, ink), 0);
}

TEST_F(ParagraphPaintTest, BulletStandsLeftOfTheMargin) {
  auto p = paragraph("Item");
  p->Style.Edit().SetNumbering(10);
  p->Style.Edit().SetFirstIndent(0);
  p->Layout(0);
  const TAEHline& line = p->Lines[0];
  EXPECT_EQ(line.Indent, 40);
  paint(*p);
  // Left margin - 10 when the first-line indent is at most 9.
  EXPECT_GT(count(30, 40, 0, line.Height, ink), 3);
  EXPECT_EQ(count(0, 30, 0, 120, ink), 0);
}

// With no margin to stand in, the number and the bullet are painted whole
// inside the box, before the text.
TEST_F(ParagraphPaintTest, AListMarkWithoutMarginIsPaintedInsideTheBox) {
  for (int kind : {6, 10}) {
    SCOPED_TRACE(kind);
    image.fill(Qt::white);
    auto p = paragraph("Uno");
    p->Style.Edit().SetLeftMargin(0);
    p->Style.Edit().SetFirstIndent(0);
    p->Style.Edit().SetNumbering(static_cast<std::uint8_t>(kind));
    p->Number = 8;
    p->Layout(0);
    const TAEHline& line = p->Lines[0];
    ASSERT_GT(p->MarkRoom(), 0);
    EXPECT_EQ(line.Indent, p->MarkRoom());
    paint(*p);
    // The mark lies between the box's edge and the text.
    EXPECT_GT(count(0, line.Indent, 0, line.Height, ink), kind == 6 ? 15 : 3);
    // Nothing of it is cut at the edge.
    EXPECT_EQ(count(0, 1, 0, 120, ink), 0);
  }
}

TEST_F(ParagraphPaintTest, SelectionIsHighlightedOverItsCharacters) {
  auto p = paragraph("one two three");
  p->Layout(0);
  box.selectionStart = {0, 4};
  box.selectionEnd = {0, 7};
  paint(*p);
  const TAEHline& line = p->Lines[0];
  const QColor highlight = box.HighlightColor();
  auto isHighlight = [&](const QColor& c) { return c == highlight; };
  EXPECT_GT(count(xOf(*p, 4), xOf(*p, 7), 0, line.Height, isHighlight), 50);
  EXPECT_EQ(count(0, xOf(*p, 4), 0, 120, isHighlight), 0);
  EXPECT_EQ(count(xOf(*p, 7), 400, 0, 120, isHighlight), 0);
}

TEST_F(ParagraphPaintTest, SpellingMarksUnderlineTheMisspelledStretch) {
  auto p = paragraph("abc wrod xyz");
  p->SetSpellMarks("    !!!!    ");
  p->Layout(0);
  paint(*p);
  const int baseline = p->Lines[0].Ascent;
  const int from = xOf(*p, 4), to = xOf(*p, 8);
  EXPECT_GT(count(from, to, baseline + 2, baseline + 3, red), (to - from) / 3);
  EXPECT_GT(count(from + 2, to, baseline + 1, baseline + 2, red), (to - from - 2) / 3);
  EXPECT_EQ(count(0, from, 0, 120, red), 0);
  EXPECT_EQ(count(to, 400, 0, 120, red), 0);
}

TEST_F(ParagraphPaintTest, EveryCharacterIsDrawnAtItsLaidOutPlace) {
  // Advances far from the font's own: the glyphs follow the layout, not the
  // font, and painting leaves the layout as it was.
  auto p = paragraph("IIIIII");
  p->Layout(0);
  for (int i = 0; i < 6; ++i) p->SetWidthAndAdvance(i, 30);
  paint(*p);
  const TAEHline& line = p->Lines[0];
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p->Advance(i), 30);
    const int x = xOf(*p, i);
    EXPECT_GT(count(x, x + 12, line.Top, line.Top + line.Height, ink), 5);
    EXPECT_EQ(count(x + 12, x + 30, line.Top, line.Top + line.Height, ink), 0);
  }
}

TEST_F(ParagraphPaintTest, HeaderParagraphIsHatchedOnlyWhileEditing) {
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly);
    image.fill(Qt::white);
    box.readOnly = readOnly;
    auto p = paragraph("Header");
    p->Region = 1;
    p->Layout(20);
    paint(*p);
    const QColor shadow = box.ButtonShadowColor();
    const int hatched = count(300, 400, p->Top() - 2, p->Bottom() + 1, [&](const QColor& c) { return c == shadow; });
    if (readOnly) EXPECT_EQ(hatched, 0);
    else EXPECT_GT(hatched, 50);
    EXPECT_EQ(count(0, 400, p->Bottom() + 2, 120, [&](const QColor& c) { return c == shadow; }), 0);
  }
}

TEST_F(ParagraphPaintTest, ObjectViewsArePlacedOnTheBaseline) {
  aeh::ViewFactories(doc).Visual = [](TAEHoggetto&, VisualClass, QObject*) {
    return std::unique_ptr<DocumentObjectView>(new FakeView(30, 40, 7));
  };
  TAEHoggetto object;
  object.SetKind(TOggettiHel::immagineNew);
  object.SetDocument(&doc);
  object.Record().setU8(rec::instance::Placement, 0);
  QObject pageView;
  object.CreateVisual(&pageView);
  auto p = paragraph("ab c");
  p->EditObjects().push_back(&object);
  p->SetObject(2, 0);
  p->Layout(5);
  paint(*p);
  ASSERT_EQ(box.placed.size(), 1u);
  const TAEHline& line = p->Lines[0];
  EXPECT_EQ(box.placed[0], std::make_pair(xOf(*p, 2), 5 + line.Top + line.Ascent - 40));
}

} // namespace
