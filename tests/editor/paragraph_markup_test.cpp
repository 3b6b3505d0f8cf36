// Text markup of paragraphs: what a text reads to (style, overrides, run fonts,
// links, embedded objects), that every write mode gives the same bytes after a
// read, the edge cases of font changes, ranges, links and joins, and malformed
// texts that must read without crash or hang and with the right messages.

#include "document/document_access.h"
#include "document/object_views.h"
#include "document/record_layout.h"
#include "editor/paragraph.h"
#include "editor_fakes.h"
#include "test_support.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;
namespace st = rec::style;

using FakeView = fakes::ObjectView;

// Fixed widths, with an optional kerning pair: "AV" is 3 pixels narrower.
class KerningMeasurer : public FixedWidthMeasurer {
 public:
  int TextWidth(const QString& text) const override {
    const int width = FixedWidthMeasurer::TextWidth(text);
    if (!failing.isNull() && text.contains(failing)) throw std::runtime_error("no glyph");
    return kern && text == QStringLiteral("AV") ? width - 3 : width;
  }
  bool kern = false;
  QChar failing;  // a character whose measuring fails
};

// A page box without widgets: fixed-width measuring with a kerning pair, a
// registry of object views by index, and tables whose cells are paragraphs
// kept by the box.
struct KerningBox : fakes::ParagraphHost {
  explicit KerningBox(TAEHset& document)
      : fakes::ParagraphHost(&document), kerning(UseMeasurer(std::make_unique<KerningMeasurer>())) {
    keepsTableCells = true;
  }
  KerningMeasurer& kerning;
};

struct Read {
  std::unique_ptr<TAEHparag> p;
  bool ended = false;
  qint64 pos = 0;
};

class ParagraphMarkup : public ::testing::Test {
 protected:
  void SetUp() override {
    aeh::ViewFactories(doc).Visual = [this](TAEHoggetto& o, VisualClass, QObject*) {
      const auto& e = extents[&o];
      return std::unique_ptr<DocumentObjectView>(new FakeView(e.first, e.second, e.index));
    };
    // Style 2: Times, 12 points, blue, bold, with links underlined and of 16 points.
    style2 = addObject(TOggettiHel::stileParagrafo);
    auto& r = style2->Record();
    r.setStr(st::FontName, st::FontNameCapacity, "Times");
    r.setI16(st::FontSize, 12);
    r.setI32(st::Color, 0xFF0000);
    r.setU8(st::StyleBits, 1);
    r.setI16(st::LinkSize, 16);
    r.setU8(st::LinkStyle, 4);
    ASSERT_EQ(style2->Index(), 2);
    picture = addView(TOggettiHel::immagineNew, 7, 40, 30);
    table = addView(TOggettiHel::tabellaHtml, 8, 200, 50);
  }
  void TearDown() override { box.tableCells.clear(); }

  TAEHoggetto* addObject(TOggettiHel kind) {
    auto o = std::make_unique<TAEHoggetto>();
    o->SetKind(kind);
    o->SetDocument(&doc);
    o->Clear();
    o->InitDefaults();
    return TAEHoggetto::RegisterInSet(std::move(o));
  }
  TAEHoggetto* addView(TOggettiHel kind, int index, int w, int h) {
    TAEHoggetto* o = addObject(kind);
    extents[o] = {w, h, index};
    o->CreateVisual(&pageView);
    box.views[index] = o;
    return o;
  }

  Read read(const std::string& bytes, int mode = 0, qint64 from = 0, const MarkupRemap* remap = nullptr) {
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(from);
    Read r;
    r.p = std::make_unique<TAEHparag>(&box);
    r.ended = remap ? r.p->ReadMarkup(buffer, mode, *remap) : r.p->ReadMarkup(buffer, mode);
    r.pos = buffer.pos();
    return r;
  }
  static std::string write(TAEHparag& p, int mode, int end = -1, int start = 0) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    p.WriteMarkupRange(buffer, mode, end, start);
    return buffer.data().toStdString();
  }
  // Every mode gives the same bytes again after its text is read back: modes 0
  // and 3 in a full read, mode 1 in a re-read; mode 2 text has no head, so the
  // paragraph read from its mode-0 text must write it again.
  void expectStableInEveryMode(TAEHparag& p, const std::string& name) {
    for (int mode : {0, 1, 2, 3}) {
      const std::string first = write(p, mode);
      Read again = mode == 2 ? read(write(p, 0) + '\0') : read(first + '\0', mode == 1 ? 1 : 0);
      EXPECT_EQ(write(*again.p, mode), first) << name << " mode " << mode;
    }
  }

  struct Extent {
    int first, second, index;
  };
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  QObject pageView;
  KerningBox box{doc};
  std::map<TAEHoggetto*, Extent> extents;
  TAEHoggetto* style2 = nullptr;
  TAEHoggetto* picture = nullptr;
  TAEHoggetto* table = nullptr;
};

// ---------------------------------------------------------------------------
// What texts read to

struct ReadCase {
  const char* name;
  std::string markup;
  std::string text;      // the paragraph's characters
  std::string written;   // mode 0; empty: the markup itself
};

TEST_F(ParagraphMarkup, TextsReadToTheirCharactersAndWriteBackTheSame) {
  const ReadCase cases[] = {
      {"plain", "<Z S0 >abc", "abc", ""},
      {"entities", "<Z S0 >&#38;&lt;&gt;&amp;&&;&eacute;&#233;x", "&<>&&\xE9\xE9x", "<Z S0 >&#38;&lt;&gt;&#38;&#38;\xE9\xE9x"},
      {"control characters", "<Z S0 >a\tb\r\nc&#9;d&#0;e", "abcde", "<Z S0 >abcde"},
      {"unknown entity", "<Z S0 >a&zz;b", "a zz;b", "<Z S0 >a zz;b"},
      {"skipped sections", "<Z S0 >a<D x>no<d>b<R>no<r>c<F y>no<f>d", "abcd", "<Z S0 >abcd"},
      {"ignored tags", "<Z S0 >a<B>b<@>c<>d", "abcd", "<Z S0 >abcd"},
      {"link kind 5", "<Z S0 >a<$05000001>b", "ab", "<Z S0 >ab"},
      {"unknown object", "<Z S0 >a<$FF000063>b", "ab", "<Z S0 >ab"},
      {"object", "<Z S0 >a<$FF000007>b", "a b", ""},
      {"links", "<Z S0 >a<$01000002>bc<$00000003>d<%>e", "abcde", ""},
      {"link to the end", "<Z S0 >a<$6f000004>bc", "abc", "<Z S0 >a<$6f000004>bc<%>"},
      {"font changes", "<Z S0 >a<Y s14 >b<Y c0000FF >c", "abc", ""},
      {"two font changes combine", "<Z S0 >a<Y s14 ><Y c0000FF >b", "ab", "<Z S0 >a<Y c0000FF s14 >b"},
      {"font change i and g", "<Z S0 >a<Y i1 g1 >b", "ab", "<Z S0 >a<Y y3 >b"},
      {"head", "<Z S2 c00FF00 F\"Verdana\" s14 y2 p1 P5 A3 N6 M2 L30 I-20 l5 r6 t7 b8 C00FF00 S9 Y1 >x", "x", ""},
      {"head values equal to the style", "<Z S2 c0000FF F\"Times\" s12 y1 >x", "x", "<Z S2 >x"},
      {"byte attributes keep 7 bits", "<Z S0 p128 A131 >x", "x", "<Z S0 A3 >x"},
      {"free-placed object", "<Z S0 f0 ><$FF000007>", " ", "<Z S0 ><$FF000007>"},
  };
  for (const ReadCase& c : cases) {
    testing_support::MessageScript script;
    Read r = read(c.markup + '\0');
    EXPECT_TRUE(r.ended) << c.name;
    EXPECT_EQ(r.p->Text, c.text) << c.name;
    EXPECT_EQ(r.p->RecordCount(), static_cast<int>(r.p->Text.size()) + 1) << c.name;
    EXPECT_EQ(write(*r.p, 0), c.written.empty() ? c.markup : c.written) << c.name;
    expectStableInEveryMode(*r.p, c.name);
    EXPECT_TRUE(script.boxes().empty()) << c.name;
    EXPECT_EQ(box.updates, 0) << c.name;
  }
}

TEST_F(ParagraphMarkup, HeadGivesStyleAndOverrides) {
  Read r = read("<Z S2 c00FF00 F\"Verdana\" s14 y2 p1 P5 A3 N6 M2 L30 I-20 l5 r6 t7 b8 C00FF00 S9 Y1 >x"s + '\0');
  const TAEHParaStyle& s = r.p->Style;
  EXPECT_EQ(s.BaseStyle, style2);
  EXPECT_EQ(s.GetColor(), 0x00FF00);
  EXPECT_EQ(s.GetFontName(), "Verdana");
  EXPECT_EQ(s.GetSize(), 14);
  EXPECT_EQ(s.GetFontStyle(), 2);
  EXPECT_EQ(s.GetScriptPosition(), 1);
  EXPECT_EQ(s.GetAttributeP(), 5);
  EXPECT_EQ(s.GetAlignment(), 3);
  EXPECT_EQ(s.GetNumbering(), 6);
  EXPECT_EQ(s.GetUnit(), 2);
  EXPECT_EQ(s.GetLineHeight(), 30);
  EXPECT_EQ(s.GetFirstIndent(), -20);
  EXPECT_EQ(s.GetLeftMargin(), 5);
  EXPECT_EQ(s.GetRightMargin(), 6);
  EXPECT_EQ(s.GetTopMargin(), 7);
  EXPECT_EQ(s.GetBottomMargin(), 8);
  EXPECT_EQ(s.GetLinkColor(), 0x00FF00);
  EXPECT_EQ(s.GetLinkSize(), 9);
  EXPECT_EQ(s.GetLinkStyle(), 1);
  // Measured in the head's font: 14 points wide, subscript makes it taller.
  EXPECT_EQ(r.p->Width(0), 14);
  EXPECT_EQ(r.p->Height(0), 21 + 10);
  EXPECT_EQ(r.p->FontHeight, 21);
  ASSERT_EQ(r.p->Lines.size(), 1u);
  EXPECT_EQ(r.p->Lines[0].Height, 21);

  // Style 0 without overrides is exactly the style object.
  Read plain = read("<Z S0 >x"s + '\0');
  EXPECT_EQ(plain.p->Style->BaseStyle, aeh::ObjectAt(doc, StyleKind, 0));
  EXPECT_EQ(plain.p->Style->GetFontName(), "Arial");
  EXPECT_EQ(plain.p->Style->GetSize(), 10);
  EXPECT_FALSE(plain.p->Style->Font.HasColor || plain.p->Style->Font.HasSize || plain.p->Style->Font.HasFontName);
  EXPECT_EQ(plain.p->Width(0), 10);
  EXPECT_EQ(plain.p->Ascent(0), 12);

  // A style number that names no style object reads as style 0.
  Read missing = read("<Z S99999999 >x"s + '\0');
  EXPECT_EQ(missing.p->Style->BaseStyle, aeh::ObjectAt(doc, StyleKind, 0));
  EXPECT_EQ(write(*missing.p, 0), "<Z S0 >x");
}

// The lengths of a head are held within 200,000 pixels either way, so that
// layout and painting can add them up; the writer writes the held value.
// Lengths inside the range stay as they are.
TEST_F(ParagraphMarkup, HeadLengthsAreHeldWithinRange) {
  struct Case {
    const char* name;
    std::string lengths;
    std::string written;
    int next;  // where the next paragraph starts after a layout at 0
  } cases[] = {
      {"within the range", "L30 I-20 l5 r6 t-200000 b200000 ", "", 30},
      {"beyond the range", "L300000 I-300000 l2147483647 r-2147483648 t99999999999 b-99999999999 ",
       "L200000 I-200000 l200000 r-200000 t200000 b-200000 ", 200000},
  };
  for (const Case& c : cases) {
    Read r = read("<Z S0 " + c.lengths + ">ab cd" + '\0');
    EXPECT_EQ(write(*r.p, 0), "<Z S0 " + (c.written.empty() ? c.lengths : c.written) + ">ab cd") << c.name;
    EXPECT_EQ(r.p->Layout(0), c.next) << c.name;
    ASSERT_EQ(r.p->Lines.size(), 1u) << c.name;
    QImage image(100, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    r.p->Paint(painter, 0);
  }
}

TEST_F(ParagraphMarkup, FontChangesTakeAbsentValuesFromTheStyleObject) {
  // Head colour green: font changes still fall back to the style's blue.
  Read r = read("<Z S2 c00FF00 >a<Y s14 ><Y c000080 >b<Y s20 >c<Y >d"s + '\0');
  const auto& p = *r.p;
  ASSERT_EQ(p.Text, "abcd");
  EXPECT_EQ(p.RunFont(0), nullptr);
  const TAEHFontStyle& b = *p.RunFont(1);
  EXPECT_EQ(b.GetSize(), 14);
  EXPECT_EQ(b.GetColor(), 0x800000);
  const TAEHFontStyle& c = *p.RunFont(2);
  EXPECT_EQ(c.GetSize(), 20);
  EXPECT_EQ(c.GetColor(), 0xFF0000);  // the style object's colour again
  EXPECT_EQ(c.GetFontName(), "Times");
  EXPECT_EQ(c.GetFontStyle(), 1);
  const TAEHFontStyle& d = *p.RunFont(3);
  EXPECT_EQ(d.GetSize(), 12);
  EXPECT_EQ(p.RunFontCount(), 3);  // the two changes before "b" share one run font
  EXPECT_EQ(p.Width(0), 12);
  EXPECT_EQ(p.Width(1), 14);
  EXPECT_EQ(p.Width(2), 20);
  EXPECT_EQ(write(*r.p, 0), "<Z S2 c00FF00 >a<Y c000080 s14 >b<Y s20 >c<Y >d");
}

TEST_F(ParagraphMarkup, ACharacterThatCannotBeMeasuredTakesNoWidthAndIsRecorded) {
  box.kerning.failing = QLatin1Char('#');
  testing_support::ExpectAbsorbedFailure expect;
  Read r = read("<Z S0 >ab#"s + '\0');
  ASSERT_EQ(r.p->Text, "ab#");
  EXPECT_EQ(r.p->Width(0), 10);
  EXPECT_EQ(r.p->Width(1), 10);
  EXPECT_EQ(r.p->Width(2), 0);
  ASSERT_EQ(expect.failures().size(), 1u);
  EXPECT_EQ(expect.failures()[0].what, "no glyph");
  EXPECT_NE(expect.failures()[0].where.find("paragraph_markup.cpp"), std::string::npos);
}

TEST_F(ParagraphMarkup, CharactersAreMeasuredInPairsThroughTheZoom) {
  box.kerning.kern = true;
  Read r = read("<Z S0 >AVA<Y >V<Y p2 >A&#65;V"s + '\0');
  ASSERT_EQ(r.p->Text, "AVAVAAV");
  const int widths[] = {10, 7, 10, 10, 10, 10, 7};  // a font change forgets the previous character
  for (int i = 0; i < 7; ++i) EXPECT_EQ(r.p->Width(i), widths[i]) << i;
  EXPECT_EQ(r.p->Advance(6), 7);
  EXPECT_EQ(r.p->Ascent(3), 12);
  EXPECT_EQ(r.p->Ascent(4), 12 + 7);  // superscript: half the height higher
  EXPECT_EQ(r.p->Height(4), 15);
  EXPECT_EQ(r.p->MeasureChar('V', 'A'), 7);
  EXPECT_EQ(r.p->MeasureChar('V', -1), 10);

  box.zoom = 2;
  Read zoomed = read("<Z S0 >AB"s + '\0');
  EXPECT_EQ(zoomed.p->Width(1), 20);
  EXPECT_EQ(zoomed.p->FontHeight, 30);
  // Sizes far beyond any font are measured at the largest one.
  box.zoom = 1;
  Read huge = read("<Z S0 s2000000000 >A<Y s-5 >B"s + '\0');
  EXPECT_EQ(huge.p->Width(0), 1638);
  EXPECT_EQ(huge.p->Width(1), 1);
  EXPECT_EQ(huge.p->Style->GetSize(), 2000000000);
}

TEST_F(ParagraphMarkup, FaceNamesAreCutToTwentyOnlyInTheHead) {
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
  Read r = read("<Z S0 F\"" + name + "\" >a<Y F\"" + name + "\" >b" + '\0');
  EXPECT_EQ(r.p->Style->GetFontName(), name.substr(0, 20));
  EXPECT_EQ(r.p->RunFont(1)->GetFontName(), name);
  EXPECT_EQ(write(*r.p, 0), "<Z S0 F\"" + name.substr(0, 20) + "\" >a<Y F\"" + name + "\" >b");
}

TEST_F(ParagraphMarkup, RangesCarryTheFontInEffect) {
  Read r = read("<Z S0 >ab<Y c0000FF s14 >cdefgh"s + '\0');
  EXPECT_EQ(write(*r.p, 0, -1, 5), "<Z S0 ><Y c0000FF F\"Arial\" s14 y0 p0 >fgh");
  EXPECT_EQ(write(*r.p, 0, 4, 2), "<Z S0 ><Y c0000FF s14 >cd");
  // Inside the paragraph's own font the range carries that font.
  EXPECT_EQ(write(*r.p, 1, 2, 1), "<Z S0 ><Y c000000 F\"Arial\" s10 y0 p0 >b");
  // An end past the text is the text's end; mode 3 always writes everything.
  EXPECT_EQ(write(*r.p, 0, 99, 7), "<Z S0 ><Y c0000FF F\"Arial\" s14 y0 p0 >h");
  EXPECT_EQ(write(*r.p, 3, 4, 2), write(*r.p, 0));
  // A range that ends inside a link closes it.
  Read link = read("<Z S0 >a<$01000002>bcd<%>e"s + '\0');
  EXPECT_EQ(write(*link.p, 0, 3, 0), "<Z S0 >a<$01000002>bc<%>");
}

TEST_F(ParagraphMarkup, LinksAndTheirFont) {
  Read r = read("<Z S2 >a<$01000002>bc<$6f000003>d<%>e<$05000009>f"s + '\0');
  const auto& p = *r.p;
  ASSERT_EQ(p.Text, "abcdef");
  const ObjectRef expected[] = {NoRef, 0x01000002, 0x01000002, 0x6f000003, NoRef, NoRef};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.Link(i), expected[i]) << i;
  // Style 2 gives links 16 points: measured in the link font.
  EXPECT_EQ(p.Width(0), 12);
  EXPECT_EQ(p.Width(1), 16);
  EXPECT_EQ(p.Width(3), 16);
  EXPECT_EQ(p.Width(4), 12);
  // A font change inside a link whose size is set keeps the link size.
  Read inside = read("<Z S2 >a<$01000002>b<Y s30 >c<%>d"s + '\0');
  EXPECT_EQ(inside.p->Width(2), 16);
  EXPECT_EQ(inside.p->Width(3), 30);
  // Without a link size the font change inside the link takes the run's size.
  Read noSize = read("<Z S2 S-1 >a<$01000002>b<Y s30 >c<%>d"s + '\0');
  EXPECT_EQ(noSize.p->Width(1), 12);
  EXPECT_EQ(noSize.p->Width(2), 30);
}

// A link starts only at an exact marker: "<$", eight hex digits of either
// case, ">". Anything else that begins "<$" is an ordinary tag, passed over
// up to its ">", and so is a marker inside another tag or a skipped section.
TEST_F(ParagraphMarkup, OnlyExactMarkersStartLinks) {
  struct Case {
    const char* name;
    std::string tag;
    std::string text;
    ObjectRef link;  // of the "b" after it
  };
  const Case cases[] = {
      {"lower-case digits", "<$0100000b>", "abc", 0x0100000b},
      {"upper-case digits", "<$0100000B>", "abc", 0x0100000b},
      {"a digit that is no hex digit", "<$0100000z>", "abc", NoRef},
      {"seven digits", "<$0100000>", "abc", NoRef},
      {"two digits", "<$12>", "abc", NoRef},
      {"nine digits", "<$010000000>", "abc", NoRef},
      {"inside another tag", "<X <$0100000b>>", "a>bc", NoRef},
      {"inside a skipped section", "<D x><$0100000b><d>", "abc", NoRef},
  };
  for (const Case& c : cases) {
    Read r = read("<Z S0 >a" + c.tag + "b<%>c" + '\0');
    ASSERT_EQ(r.p->Text, c.text) << c.name;
    EXPECT_EQ(r.p->Link(c.text.find('b')), c.link) << c.name;
  }
}

TEST_F(ParagraphMarkup, EmbeddedObjectsAndTables) {
  Read r = read("<Z S0 >a<$FF000007>b"s + '\0');
  ASSERT_EQ(r.p->Objects().size(), 1u);
  EXPECT_EQ(r.p->Objects()[0], picture);
  EXPECT_EQ(r.p->Object(1), 0);
  EXPECT_EQ(r.p->Width(1), 40);
  EXPECT_EQ(r.p->Height(1), 30);
  EXPECT_TRUE(r.p->HasObjectAt(1));

  // A second marker of the same view is dropped.
  Read twice = read("<Z S0 ><$FF000007>x<$FF000007>"s + '\0');
  EXPECT_EQ(twice.p->Text, " x");
  EXPECT_EQ(twice.p->Objects().size(), 1u);

  // Mode 0 reads a table's cells; the paragraph goes on after them.
  const std::string stored = "<Z S0 ><$FF000008><Z S1 >cell one<Z S1 >two<T>after"s;
  Read t = read(stored + '\0');
  EXPECT_EQ(box.cellReads, 1);
  ASSERT_EQ(box.tableCells[table].size(), 2u);
  EXPECT_EQ(box.tableCells[table][1]->Text, "two");
  EXPECT_EQ(t.p->Text, " after");
  EXPECT_EQ(t.p->LeadingTable(), table);
  EXPECT_EQ(write(*t.p, 0), stored);
  EXPECT_EQ(write(*t.p, 1), "<Z S0 ><$FF000008>after");
  // A table begins the paragraph: mode 2 writes the full head.
  EXPECT_EQ(write(*t.p, 2), "<Z S0 ><$FF000008>after");
  EXPECT_EQ(write(*t.p, 3, 3, 1), "<Z S0 ><$FF000008><@>after");
  EXPECT_EQ(write(*t.p, 3, 1, 0), stored);

  // "<@>" keeps the cells there are; a mode-1 read never reads cells.
  Read kept = read("<Z S0 ><$FF000008><@>x"s + '\0');
  EXPECT_EQ(kept.p->Text, " x");
  Read rereading = read(stored + '\0', 1);
  EXPECT_EQ(box.cellReads, 1);
  EXPECT_FALSE(rereading.ended);  // the first cell's head ends it
  EXPECT_EQ(rereading.p->Text, " ");
}

TEST_F(ParagraphMarkup, WhereReadingStops) {
  const std::string text = "junk<Z S0 >ab<Z S2 >cd<T>ef<Z S0 >g"s + '\0' + "<Z S0 >h";
  Read first = read(text);
  EXPECT_FALSE(first.ended);
  EXPECT_EQ(first.p->Text, "ab");
  EXPECT_EQ(first.pos, 13);
  Read second = read(text, 0, first.pos);
  EXPECT_TRUE(second.ended);
  EXPECT_EQ(second.p->Text, "cd");
  EXPECT_EQ(second.pos, 25);  // after "<T>"
  // What stands before a head is passed over.
  Read fourth = read(text, 0, second.pos);
  EXPECT_TRUE(fourth.ended);
  EXPECT_EQ(fourth.p->Text, "g");
  EXPECT_EQ(fourth.pos, static_cast<qint64>(text.find('\0')));  // at the 0 byte
  // Nothing after the 0 byte is read.
  Read none = read(text, 0, fourth.pos);
  EXPECT_FALSE(none.ended);
  EXPECT_EQ(none.pos, fourth.pos);
  EXPECT_TRUE(none.p->Lines.empty());
  // A text that ends with its data ends there.
  Read open = read("<Z S0 >xy");
  EXPECT_TRUE(open.ended);
  EXPECT_EQ(open.pos, 9);
}

// The second paragraph keeps its look in the first one's style: its own font,
// and each later font change of it whole ("f" is Arial 10 bold in its own
// paragraph, its change naming only the bold, and must not take Times 12 blue
// from style 2).
TEST_F(ParagraphMarkup, JoiningTwoParagraphs) {
  Read a = read("<Z S2 c00FF00 >ab<$01000002>c"s + '\0');
  Read b = read("<Z S0 s14 >de<Y y1 >f"s + '\0');
  const std::string continuation = write(*b.p, 2);
  EXPECT_EQ(continuation, "<Y c000000 F\"Arial\" s14 y0 p0 >de<Y c000000 F\"Arial\" s10 y1 p0 >f");
  Read joined = read(write(*a.p, 1) + continuation + '\0', 1);
  EXPECT_TRUE(joined.ended);
  const auto& p = *joined.p;
  EXPECT_EQ(p.Text, "abcdef");
  EXPECT_EQ(p.Style->BaseStyle, style2);
  EXPECT_EQ(p.Style->GetColor(), 0x00FF00);
  const TAEHFontStyle& d = *p.RunFont(3);
  EXPECT_EQ(d.GetSize(), 14);
  EXPECT_EQ(d.GetFontName(), "Arial");
  EXPECT_EQ(d.GetColor(), 0);
  EXPECT_EQ(d.GetFontStyle(), 0);
  const TAEHFontStyle& own = *b.p->RunFont(2);
  const TAEHFontStyle& f = *p.RunFont(5);
  EXPECT_EQ(f.GetFontName(), own.GetFontName());
  EXPECT_EQ(f.GetSize(), own.GetSize());
  EXPECT_EQ(f.GetColor(), own.GetColor());
  EXPECT_EQ(f.GetFontStyle(), own.GetFontStyle());
  EXPECT_EQ(f.GetScriptPosition(), own.GetScriptPosition());
  EXPECT_EQ(p.Link(2), 0x01000002);
  EXPECT_EQ(p.Link(3), NoRef);
  EXPECT_EQ(p.Width(3), 14);
}

// A second paragraph whose first character has a font of its own: joined, the
// character keeps that font, not what the paragraph's own font adds to it,
// and not what the first paragraph's style would give it.
TEST_F(ParagraphMarkup, JoiningKeepsTheFontOfTheSecondParagraphsFirstCharacter) {
  struct Case {
    const char* name;
    std::string first, second;
    std::string continuation;
  };
  const Case cases[] = {
      {"a bold paragraph whose text starts plain", "<Z S0 >ab", "<Z S0 y3 ><Y >cd",
       "<Y c000000 F\"Arial\" s10 y0 p0 >cd"},
      {"a paragraph of another style", "<Z S2 >ab", "<Z S0 s14 ><Y y2 >cd",
       "<Y c000000 F\"Arial\" s10 y2 p0 >cd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read a = read(c.first + '\0');
    Read b = read(c.second + '\0');
    const TAEHFontStyle own = *b.p->RunFont(0);
    const std::string continuation = write(*b.p, 2);
    EXPECT_EQ(continuation, c.continuation);
    Read joined = read(write(*a.p, 1) + continuation + '\0', 1);
    ASSERT_EQ(joined.p->Text, "abcd");
    const TAEHFontStyle& d = *joined.p->RunFont(2);
    EXPECT_EQ(d.GetFontName(), own.GetFontName());
    EXPECT_EQ(d.GetSize(), own.GetSize());
    EXPECT_EQ(d.GetColor(), own.GetColor());
    EXPECT_EQ(d.GetFontStyle(), own.GetFontStyle());
    EXPECT_EQ(d.GetScriptPosition(), own.GetScriptPosition());
  }
}

// A pasted fragment's page-local links (kind byte 0x6F) point at the targets
// copied with it. A link whose target was not copied has no link afterwards,
// also when the fragment copied nothing at all (empty lists): its reference
// would name an unrelated object of this page. Stored text is read as written.
TEST_F(ParagraphMarkup, RemappingAPastedFragment) {
  const std::string markup = "<Z S5 >a<$6f000001>b<$6f000002>c<$01000004>d<$FF000003>"s + '\0';
  MarkupRemap empty;
  MarkupRemap everything;
  everything.oldRefs = {MakeRef(StyleKind, 5), MakeRef(LocalKindByte, 1)};
  everything.newRefs = {MakeRef(StyleKind, 2), MakeRef(LocalKindByte, 9)};
  everything.oldViews = {3};
  everything.newViews = {7};
  MarkupRemap noTargets = everything;
  noTargets.oldRefs.pop_back();
  noTargets.newRefs.pop_back();
  struct Case {
    const char* name;
    const MarkupRemap* remap;
    std::string written;
  } cases[] = {
      // No style 5 and no view 3 here: style 0, and the marker is dropped.
      {"stored text", nullptr, "<Z S0 >a<$6f000001>b<$6f000002>c<$01000004>d<%>"},
      {"fragment that copied nothing", &empty, "<Z S0 >abc<$01000004>d<%>"},
      {"fragment without link targets", &noTargets, "<Z S2 >abc<$01000004>d<$FF000007><%>"},
      {"fragment with one of two targets", &everything, "<Z S2 >a<$6f000009>b<%>c<$01000004>d<$FF000007><%>"},
  };
  for (const Case& c : cases) {
    Read r = read(markup, 0, 0, c.remap);
    EXPECT_EQ(r.p->Text.substr(0, 4), "abcd") << c.name;
    EXPECT_EQ(write(*r.p, 0), c.written) << c.name;
  }
  // A remap serves one paste: each view it hands out shows once, so a second
  // reading takes a copy of the lists.
  const MarkupRemap again = everything;
  Read r = read(markup, 0, 0, &again);
  EXPECT_EQ(r.p->Style->BaseStyle, style2);
  ASSERT_EQ(r.p->Objects().size(), 1u);
  EXPECT_EQ(r.p->Objects()[0], picture);

  // The first pair of a reference counts; pairs added after a read (a paste
  // files its objects as it goes) count for the next read, and a copy of the
  // lists that lost pairs no longer finds them.
  MarkupRemap growing;
  growing.oldRefs = {MakeRef(LocalKindByte, 1), MakeRef(LocalKindByte, 1)};
  growing.newRefs = {MakeRef(LocalKindByte, 4), MakeRef(LocalKindByte, 5)};
  EXPECT_EQ(write(*read(markup, 0, 0, &growing).p, 0), "<Z S0 >a<$6f000004>b<%>c<$01000004>d<%>");
  growing.oldRefs.insert(growing.oldRefs.end(), {MakeRef(LocalKindByte, 2), MakeRef(StyleKind, 5)});
  growing.newRefs.insert(growing.newRefs.end(), {MakeRef(LocalKindByte, 6), MakeRef(StyleKind, 2)});
  EXPECT_EQ(write(*read(markup, 0, 0, &growing).p, 0), "<Z S2 >a<$6f000004>b<$6f000006>c<$01000004>d<%>");
  MarkupRemap shorter = growing;
  shorter.oldRefs.resize(1);
  shorter.newRefs.resize(1);
  EXPECT_EQ(write(*read(markup, 0, 0, &shorter).p, 0), "<Z S0 >a<$6f000004>b<%>c<$01000004>d<%>");
}

// ---------------------------------------------------------------------------
// Malformed texts

struct MalformedCase {
  const char* name;
  std::string markup;
  bool ended;
  std::string text;
  int errors;  // "Truncated line!" as an error
  int infos;   // "Truncated line!" as information
  bool refused = false;
};

TEST_F(ParagraphMarkup, MalformedTextsReadWhatCanBeRead) {
  const MalformedCase cases[] = {
      {"empty", "", false, "", 0, 0, true},
      {"lone less-than", "<", false, "", 0, 0, true},
      {"head cut short", "<Z", false, "", 0, 0, true},
      {"style number cut short", "<Z S0", false, "", 1, 0, true},
      {"negative style", "<Z S-1 >ab", false, "", 0, 0, true},
      {"no style", "<Z s12 >ab", false, "", 0, 0, true},
      {"head without >", "<Z S0 abc", true, "", 0, 0},
      {"colour cut short", "<Z S0 c12345", true, "", 1, 0},
      {"name without quote", "<Z S0 F\"Arial >ab", true, "ab", 0, 1},
      {"huge size", "<Z S0 s123456789012345 >ab", true, "ab", 0, 0},
      {"value without blank in a font change", "<Z S0 >a<Y s99999999999999>b", true, "ab", 0, 0},
      {"font change cut short", "<Z S0 >ab<Y s1", true, "ab", 1, 0},
      {"font name cut short", "<Z S0 >ab<Y F\"x", true, "ab", 0, 1},
      {"font change without >", "<Z S0 >ab<Y s12 cd", true, "ab", 0, 0},
      {"section without closing tag", "<Z S0 >ab<D x>cd", true, "ab", 0, 0},
      {"section without >", "<Z S0 >ab<D cd", true, "ab", 0, 0},
      {"trailing less-than", "<Z S0 >ab<", true, "ab", 0, 0},
      {"marker cut short", "<Z S0 >ab<$FF00", true, "ab", 0, 0},
      {"short marker", "<Z S0 >a<$12>b", true, "ab", 0, 0},
      {"reference cut short", "<Z S0 >a&#", true, "aA", 0, 0},
      {"ampersand at the end", "<Z S0 >a&", true, "a ", 0, 0},
      {"Y without blank", "<Z S0 >a<Y>b", true, "ab", 0, 0},
      {"control bytes only", "<Z S0 >\x01\x02\x1F", true, "", 0, 0},
  };
  for (const MalformedCase& c : cases) {
    testing_support::MessageScript script;
    for (const std::string& bytes : {c.markup, c.markup + '\0'}) {
      script.clear();
      Read r = read(bytes);
      EXPECT_EQ(r.ended, c.ended) << c.name;
      EXPECT_EQ(r.p->Text, c.text) << c.name;
      EXPECT_LE(r.pos, static_cast<qint64>(bytes.size())) << c.name;
      EXPECT_EQ(r.p->Lines.empty(), c.refused) << c.name;
      int errors = 0, infos = 0;
      for (const auto& box : script.boxes()) {
        EXPECT_EQ(box.text, "Truncated line!") << c.name;
        if (box.icon == platform::MessageIcon::Error) ++errors;
        if (box.icon == platform::MessageIcon::Information) ++infos;
      }
      EXPECT_EQ(errors, c.errors) << c.name;
      EXPECT_EQ(infos, c.infos) << c.name;
      if (!c.refused) expectStableInEveryMode(*r.p, c.name);
    }
  }
}

TEST_F(ParagraphMarkup, ARefusedHeadLeavesTheNextHeadToRead) {
  const std::string text = "<Z S-2 >abc<Z S0 >d"s + '\0';
  Read refused = read(text);
  EXPECT_FALSE(refused.ended);
  EXPECT_EQ(refused.pos, 7);  // at the head's ">"
  Read next = read(text, 0, refused.pos);
  EXPECT_TRUE(next.ended);
  EXPECT_EQ(next.p->Text, "d");
}

} // namespace
