// The character records of a paragraph under the edits that commands make:
// inserting characters, erasing a range, setting the link of a range. Each
// edit must leave every record as an array of records would (checked against
// one) and the runs of links and fonts where the written text shows them.

#include "document/document_access.h"
#include "document/object_views.h"
#include "editor/paragraph.h"
#include "editor_fakes.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// One record as an array of records holds it.
struct Record {
  int width, advance, height, ascent;
  ObjectRef link;
  int runFontSize;  // 0: no run font starts here
  int object;
  bool operator==(const Record&) const = default;
};

std::vector<Record> recordsOf(const TAEHparag& p) {
  std::vector<Record> out;
  for (int i = 0; i < p.RecordCount(); ++i) {
    const TAEHFontStyle* run = p.RunFont(i);
    out.push_back({p.Width(i), p.Advance(i), p.Height(i), p.Ascent(i), p.Link(i), run ? run->GetSize() : 0,
                   p.Object(i)});
  }
  return out;
}

std::string write(TAEHparag& p) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  p.WriteMarkup(buffer, 0);
  return buffer.data().toStdString();
}

class ParagraphRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    aeh::ViewFactories(doc).Visual = [](TAEHoggetto&, VisualClass, QObject*) {
      return std::unique_ptr<DocumentObjectView>(new fakes::ObjectView(40, 30, 7));
    };
    auto o = std::make_unique<TAEHoggetto>();
    o->SetKind(TOggettiHel::immagineNew);
    o->SetDocument(&doc);
    o->Clear();
    o->InitDefaults();
    picture = TAEHoggetto::RegisterInSet(std::move(o));
    box.views[7] = picture;
  }

  std::unique_ptr<TAEHparag> read(const std::string& markup) {
    // A paragraph takes the views of its objects with it: each gets a new one.
    if (!picture->View()) picture->CreateVisual(&pageView);
    QByteArray data(markup.data(), static_cast<qsizetype>(markup.size()));
    data.append('\0');
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    auto p = std::make_unique<TAEHparag>(&box);
    p->ReadMarkup(buffer, 0);
    return p;
  }

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  QObject pageView;
  // Fixed-width measuring and one picture, view index 7.
  fakes::ParagraphHost box{&doc};
  TAEHoggetto* picture = nullptr;
};

constexpr ObjectRef L = 0x01000003;
constexpr ObjectRef M = 0x01000005;

struct EditCase {
  const char* name;
  std::function<void(TAEHparag&)> edit;
  std::function<void(std::vector<Record>&)> onArray;
  std::string written;
};

std::function<void(std::vector<Record>&)> arrayInsert(int at, int n, ObjectRef link) {
  return [=](std::vector<Record>& r) { r.insert(r.begin() + at, static_cast<std::size_t>(n), {0, 0, 0, 0, link, 0, -1}); };
}
std::function<void(std::vector<Record>&)> arrayErase(int first, int next) {
  return [=](std::vector<Record>& r) { r.erase(r.begin() + first, r.begin() + next); };
}
std::function<void(std::vector<Record>&)> arrayLink(int first, int next, ObjectRef link) {
  return [=](std::vector<Record>& r) {
    for (int i = first; i < std::min(next, static_cast<int>(r.size())); ++i) r[static_cast<std::size_t>(i)].link = link;
  };
}

TEST_F(ParagraphRecords, EditsKeepEveryRecordAndTheRuns) {
  // "abcde ghij": a link over "cd", a picture at 5, run fonts at "g" and "i".
  const std::string base = "<Z S0 >ab<$01000003>cd<%>e<$FF000007><Y s14 >gh<Y s20 >ij";
  const std::string tail = "e<$FF000007><Y s14 >gh<Y s20 >ij";
  auto insert = [](int at, const char* text, ObjectRef link) {
    return [=](TAEHparag& p) { p.InsertChars(at, text, link); };
  };
  auto erase = [](int first, int next) { return [=](TAEHparag& p) { p.EraseChars(first, next); }; };
  auto link = [](int first, int next, ObjectRef ref) { return [=](TAEHparag& p) { p.SetLinkRange(first, next, ref); }; };
  const EditCase cases[] = {
      {"insert inside a link run", insert(3, "XY", L), arrayInsert(3, 2, L), "<Z S0 >ab<$01000003>cXYd<%>" + tail},
      {"insert before a link run", insert(2, "XY", NoRef), arrayInsert(2, 2, NoRef), "<Z S0 >abXY<$01000003>cd<%>" + tail},
      {"insert at the start of a link run", insert(2, "XY", L), arrayInsert(2, 2, L), "<Z S0 >ab<$01000003>XYcd<%>" + tail},
      {"insert at the end of a link run", insert(4, "XY", L), arrayInsert(4, 2, L), "<Z S0 >ab<$01000003>cdXY<%>" + tail},
      {"insert after a link run", insert(4, "XY", NoRef), arrayInsert(4, 2, NoRef), "<Z S0 >ab<$01000003>cd<%>XY" + tail},
      {"insert a link of its own first", insert(0, "XY", M), arrayInsert(0, 2, M),
       "<Z S0 ><$01000005>XY<%>ab<$01000003>cd<%>" + tail},
      {"insert inside a font run", insert(7, "XY", NoRef), arrayInsert(7, 2, NoRef),
       "<Z S0 >ab<$01000003>cd<%>e<$FF000007><Y s14 >gXYh<Y s20 >ij"},
      {"insert at the start of a font run", insert(6, "XY", NoRef), arrayInsert(6, 2, NoRef),
       "<Z S0 >ab<$01000003>cd<%>e<$FF000007>XY<Y s14 >gh<Y s20 >ij"},
      {"insert at the end of a font run", insert(10, "XY", NoRef), arrayInsert(10, 2, NoRef),
       "<Z S0 >ab<$01000003>cd<%>e<$FF000007><Y s14 >gh<Y s20 >ijXY"},
      {"erase across runs", erase(3, 7), arrayErase(3, 7), "<Z S0 >ab<$01000003>c<%>h<Y s20 >ij"},
      {"erase a whole link run", erase(2, 4), arrayErase(2, 4), "<Z S0 >ab" + tail},
      {"erase a whole font run", erase(6, 8), arrayErase(6, 8), "<Z S0 >ab<$01000003>cd<%>e<$FF000007><Y s20 >ij"},
      {"erase to the end", erase(7, 10), arrayErase(7, 10), "<Z S0 >ab<$01000003>cd<%>e<$FF000007><Y s14 >g"},
      {"erase everything", erase(0, 10), arrayErase(0, 10), "<Z S0 >"},
      {"link over part of a run", link(3, 5, M), arrayLink(3, 5, M),
       "<Z S0 >ab<$01000003>c<$01000005>de<%><$FF000007><Y s14 >gh<Y s20 >ij"},
      {"link taken from part of a run", link(2, 3, NoRef), arrayLink(2, 3, NoRef), "<Z S0 >abc<$01000003>d<%>" + tail},
      {"link over runs and a font change", link(1, 7, L), arrayLink(1, 7, L),
       "<Z S0 >a<$01000003>bcde<$FF000007><Y s14 >g<%>h<Y s20 >ij"},
      {"link to the paragraph end", link(8, 11, M), arrayLink(8, 11, M),
       "<Z S0 >ab<$01000003>cd<%>" "e<$FF000007><Y s14 >gh<Y s20 ><$01000005>ij<%>"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = read(base);
    ASSERT_EQ(p->Text, "abcde ghij");
    ASSERT_EQ(write(*p), base);
    // Extents beside the width bytes: an advance that differs from its width,
    // and a width too large for a byte.
    p->SetAdvance(1, 30);
    p->SetWidth(9, 300);
    ASSERT_EQ(p->Advance(1), 30);
    ASSERT_EQ(p->Width(9), 300);
    ASSERT_EQ(p->Advance(9), 20);  // setting the width keeps the advance
    ASSERT_EQ(p->Object(5), 0);
    ASSERT_EQ(p->Height(5), 30);

    std::vector<Record> expected = recordsOf(*p);
    c.edit(*p);
    c.onArray(expected);
    EXPECT_EQ(p->Text.size() + 1, expected.size());
    EXPECT_EQ(recordsOf(*p), expected);
    EXPECT_EQ(write(*p), c.written);

    // Every link run is as long as the array says.
    const int count = static_cast<int>(expected.size());
    for (int i = 0; i < count; ++i) {
      int first = 0, next = 0;
      const ObjectRef runLink = p->LinkRunAt(i, first, next);
      int from = i, to = i + 1;
      while (from > 0 && expected[static_cast<std::size_t>(from - 1)].link == runLink) --from;
      while (to < count - 1 && expected[static_cast<std::size_t>(to)].link == runLink) ++to;
      EXPECT_EQ(runLink, expected[static_cast<std::size_t>(i)].link) << i;
      EXPECT_EQ(std::make_pair(first, next), std::make_pair(from, to)) << i;
    }
  }
}

// A page names a few fonts many times: equal run fonts are kept once by the
// box, a font given to one character changes no other, and the fonts go with
// the last paragraph that names them.
TEST_F(ParagraphRecords, RunFontsAreSharedAndGiveBackTheirPlace) {
  auto a = read("<Z S0 >a<Y s14 >b<Y s20 >c<Y s14 >d");
  auto b = read("<Z S0 ><Y s14 >x<Y c0000FF >y");
  EXPECT_EQ(a->RunFontCount(), 3);
  EXPECT_EQ(box.RunFonts().Size(), 3u);  // s14, s20 and the blue one

  TAEHFontStyle bold = *a->RunFont(3);
  bold.SetFontStyle(1);
  a->SetRunFont(3, bold);
  EXPECT_EQ(write(*a), "<Z S0 >a<Y s14 >b<Y s20 >c<Y s14 y1 >d");
  EXPECT_EQ(write(*b), "<Z S0 ><Y s14 >x<Y c0000FF >y");
  EXPECT_EQ(box.RunFonts().Size(), 4u);

  a->ClearRunFont(2);
  a->EraseChars(0, 2);
  EXPECT_EQ(write(*a), "<Z S0 >c<Y s14 y1 >d");
  EXPECT_EQ(box.RunFonts().Size(), 3u);
  a.reset();
  b.reset();
  EXPECT_EQ(box.RunFonts().Size(), 0u);
}

// The objects and the spelling marks are kept apart from the records, and
// only by the paragraphs that have them. A paragraph cleared of its
// characters (as reading it again does) keeps them, the caller freeing the
// objects.
TEST_F(ParagraphRecords, ObjectsAndSpellMarksOutliveTheRecords) {
  auto p = read("<Z S0 >ab<$FF000007>c");
  ASSERT_EQ(p->Objects(), std::vector<TAEHoggetto*>{picture});
  EXPECT_EQ(p->ObjectAt(2), picture);
  p->SetSpellMarks(" !! ");
  p->ClearChars();
  EXPECT_EQ(p->RecordCount(), 1);
  EXPECT_EQ(p->Object(2), -1);
  EXPECT_EQ(p->Objects(), std::vector<TAEHoggetto*>{picture});
  EXPECT_EQ(p->SpellMarks(), " !! ");

  // The object dropped, its character holds none and keeps its height.
  auto q = read("<Z S0 >ab<$FF000007>c");
  q->DropObject(picture);
  EXPECT_TRUE(q->Objects().empty());
  EXPECT_EQ(q->Object(2), -1);
  EXPECT_EQ(q->Height(2), 30);
  q->ClearSpellMarks();
  q->ClearObjects();
  EXPECT_TRUE(q->SpellMarks().empty());
  q->EditSpellMarks() += "!";
  EXPECT_EQ(q->SpellMarks(), "!");
}

} // namespace
