// The editing commands on a box of its own, with no frame set above it: the
// commands work, and no step is recorded (a step could never find the box).

#include "box_fixtures.h"
#include "document/document_access.h"
#include "editor/para_attributes.h"
#include "editor/text_attributes.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace boxfx;

// A box of its own on the fake page, showing a page of the given markup.
struct LoneBox {
  explicit LoneBox(const char* markup) {
    page.doc = &doc;
    plainStyleZero(doc);
    box.SetPage(&page);
    box.SetBounds(0, 0, page.clientWidth, page.clientHeight);
    instance = addPage(doc, markup)->NewTesto(0, nullptr, nullptr);
    box.LoadText(*instance);
  }
  testing_support::MessageScript script;
  FakePage page;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  FixedWidthMeasurer measurer;
  BoxText box{measurer};
  std::unique_ptr<TAEHtesto> instance;
};

TEST(BoxEditing, ABoxWithoutAFrameSetEditsWithoutSteps) {
  LoneBox fx("<Z S0 >abc<Z S0 >def");
  BoxText& box = fx.box;
  TAEHtesto* instance = fx.instance.get();
  FakePage& page = fx.page;

  TAEHTextAttributes& text = box.SelAttributes();
  box.SetSelection({0, 3}, {0, 3});
  for (char c : std::string("xy")) {
    text.InsertChar(c);
    box.PlaceCaret({0, box.CaretPos.character + 1});
  }
  box.SetSelection({0, 4}, {1, 1});
  text.DeleteSelection();
  box.SetSelection({0, 0}, {0, 2});
  text.SetFontStyle(1);
  box.ParaAttributes().SetAlignment(2);
  box.StoreText(*instance);
  EXPECT_EQ(instance->ContentBytes(), bytes("<Z S0 A2 ><Y y1 >ab<Y >cxef") + QByteArray(1, '\0'));
  EXPECT_FALSE(aeh::UndoList(fx.doc).CanUndo());
  // The box's page was told of the changes all the same.
  EXPECT_TRUE(page.pageModified);
  EXPECT_EQ(box.UpdateCount, 0);
}

// Paragraphs read with equal styles share one; a paragraph given its own
// alignment leaves the others' as they were.
TEST(BoxEditing, ParagraphsShareAStyleUntilOneChangesIt) {
  LoneBox fx("<Z S0 A1 >uno<Z S0 A1 >due<Z S0 >tre");
  BoxText& box = fx.box;
  TAEHtesto* instance = fx.instance.get();
  ASSERT_EQ(box.Paragraphs.size(), 3u);
  EXPECT_EQ(&*box.Paragraphs[0]->Style, &*box.Paragraphs[1]->Style);
  EXPECT_NE(&*box.Paragraphs[0]->Style, &*box.Paragraphs[2]->Style);

  box.SetSelection({0, 1}, {0, 1});
  box.ParaAttributes().SetAlignment(2);
  EXPECT_EQ(box.Paragraphs[0]->Style->GetAlignment(), 2);
  EXPECT_EQ(box.Paragraphs[1]->Style->GetAlignment(), 1);
  box.StoreText(*instance);
  EXPECT_EQ(instance->ContentBytes(), bytes("<Z S0 A2 >uno<Z S0 A1 >due<Z S0 >tre") + QByteArray(1, '\0'));
}

// Text typed at a paragraph's start takes the look of the text it is typed
// before, as it does in the middle or at the end of a run; a paragraph with
// no font of its own at its start keeps its style's look, and a size chosen
// for the next character still applies on top. The toolbars read the same
// look at the caret before anything is typed.
TEST(BoxEditing, TypingAtAParagraphsStartTakesTheLookOfTheTextAfterIt) {
  struct Case {
    const char* name;
    const char* markup;
    int pendingSize;  // 0: none
    int sizeAtStart;  // 0: the paragraph style's
    const char* stored;
  } cases[] = {
      {"a heading", "<Z S0 ><Y s20 y1 >Titolo<Z S0 >testo", 0, 20, "<Z S0 ><Y s20 y1 >xyTitolo<Z S0 >testo"},
      {"a heading, a size chosen first", "<Z S0 ><Y s20 y1 >Titolo<Z S0 >testo", 14, 20,
       "<Z S0 ><Y s14 y1 >xy<Y s20 y1 >Titolo<Z S0 >testo"},
      {"an empty heading", "<Z S0 ><Y s20 >", 0, 20, "<Z S0 ><Y s20 >xy"},
      {"plain text", "<Z S0 >Titolo<Z S0 >testo", 0, 0, "<Z S0 >xyTitolo<Z S0 >testo"},
      {"plain text before a heading run", "<Z S0 >T<Y s20 >itolo", 0, 0, "<Z S0 >xyT<Y s20 >itolo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoneBox fx(c.markup);
    BoxText& box = fx.box;
    TAEHTextAttributes& text = box.SelAttributes();
    box.SetSelection({0, 0}, {0, 0});
    EXPECT_EQ(text.GetSize(), c.sizeAtStart ? c.sizeAtStart : box.Paragraphs[0]->Style->GetSize());
    if (c.pendingSize) text.SetSize(c.pendingSize);
    for (char ch : std::string("xy")) {
      text.InsertChar(ch);
      box.PlaceCaret({0, box.CaretPos.character + 1});
    }
    box.StoreText(*fx.instance);
    EXPECT_EQ(fx.instance->ContentBytes(), bytes(c.stored) + QByteArray(1, '\0'));
    // The typed characters are measured in the look they are drawn in.
    LoneBox reread(c.stored);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(box.Paragraphs[0]->Height(i), reread.box.Paragraphs[0]->Height(i)) << i;
      EXPECT_EQ(box.Paragraphs[0]->Width(i), reread.box.Paragraphs[0]->Width(i)) << i;
    }
  }
}

} // namespace
