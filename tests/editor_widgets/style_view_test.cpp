// The style preview: its private document with the previewed style and the
// sample page, loading and storing a style, and a new style's name.

#include "document/document_access.h"
#include "editor/widgets/frames/style_view.h"
#include "object_view_fixtures.h"

namespace {

using namespace viewfx;

// Runs a TAEHstyleView against styles that live in a separate document, doc, so each load or store
// has to cross from one document to the other. The fixture builds registered styles in doc, and
// the tests load them into the preview, alter the preview's copy and store it back. A counter
// hooked to OnStyleChange shows how often the view reports a change. Page number -1 stands for no
// page shown, the state before the first load.
class StyleViewTest : public ::testing::Test {
 protected:
  StyleViewTest() {
    preview.resize(400, 300);
    preview.show();
    preview.OnStyleChange = [this](QObject*) { ++changes; };
  }
  // A style of the program's document, sized and named.
  TAEHoggetto* style(int size, const std::string& name) {
    TAEHoggetto* s = registered(doc, TOggettiHel::stileParagrafo);
    s->Record().setI16(rec::style::FontSize, static_cast<std::int16_t>(size));
    s->SetName(name);
    return s;
  }
  // Ownership moves into RegisterInSet with the unique_ptr, so callers get a plain pointer they
  // must not delete.
  static TAEHoggetto* registered(TAEHset& document, TOggettiHel kind) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(kind);
    object->SetDocument(&document);
    object->Clear();
    object->InitDefaults();
    return TAEHoggetto::RegisterInSet(std::move(object));
  }

  testing_support::MessageScript script;
  FakeClock clock;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  // Declared after the clock it points to, so it is destroyed before it.
  TAEHstyleView preview{nullptr, &clock};
  int changes = 0;
};

TEST_F(StyleViewTest, APrivateDocumentWithTheStyleAndItsSamplePage) {
  TAEHset* own = preview.PreviewDocument.get();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(preview.LinkedAEHset(), own);
  EXPECT_EQ(preview.PreviewStyle, aeh::ObjectAt(*own, StyleKind, 2));
  TAEHoggetto* sample = aeh::ObjectAt(*own, 0, 0);
  ASSERT_NE(sample, nullptr);
  const QByteArray text = sample->ContentBytes();
  EXPECT_TRUE(text.startsWith("<Z S2 >The quick brown fox"));
  // The closing zero byte is appended with a counted constructor, because a QByteArray built from
  // a literal stops at its terminator.
  EXPECT_TRUE(text.endsWith(QByteArray("lazy dog.") + QByteArray(1, '\0')));
  // One tag for each sample paragraph; S2 matches slot 2, where the previewed style sits.
  EXPECT_EQ(text.count("<Z S2 >"), 3);
  EXPECT_EQ(preview.MainPageNumber(), -1);
  EXPECT_TRUE(preview.ReadOnly);
  EXPECT_FALSE(preview.ShowNested());
}

TEST_F(StyleViewTest, LoadingAStyleShowsTheSampleOnceAndThenLaysItOutAgain) {
  preview.LoadStyle(style(10, "Piccolo"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(preview.MainPageNumber(), 0);
  EXPECT_EQ(preview.PreviewStyle->GetName(), "Piccolo");
  TAEHFrame* frame = preview.SingleFrame;
  TAEHbox* box = preview.MainPageBox();
  ASSERT_TRUE(frame && box);
  ASSERT_GT(box->Paragraphs.size(), 0u);
  // Bottom is inclusive, so this is one pixel short of the full height; the later comparison uses
  // the same formula, and the difference cancels out.
  const int smallHeight = box->Paragraphs.back()->Bottom() - box->Paragraphs.back()->Top();

  preview.LoadStyle(style(24, "Grande"));
  EXPECT_EQ(changes, 2);
  // The same frames and box, the text laid out again in the larger font.
  EXPECT_EQ(preview.SingleFrame.data(), frame);
  EXPECT_EQ(preview.MainPageBox(), box);
  EXPECT_EQ(preview.PreviewStyle->GetName(), "Grande");
  EXPECT_GT(box->Paragraphs.back()->Bottom() - box->Paragraphs.back()->Top(), smallHeight);

  // No style: no page, and still the event.
  preview.LoadStyle(nullptr);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(preview.MainPageNumber(), -1);
  EXPECT_EQ(preview.MainPageBox(), nullptr);
}

TEST_F(StyleViewTest, StoringGivesTheStyleBackAndANewStyleIsNamedWithANumber) {
  TAEHoggetto* edited = style(12, "Corpo");
  preview.LoadStyle(edited);
  preview.PreviewStyle->Record().setI16(rec::style::FontSize, 18);
  preview.StoreStyle(edited);
  // 12 became 18 only through StoreStyle, since the edit was made on the preview's style.
  EXPECT_EQ(edited->Record().i16(rec::style::FontSize), 18);
  EXPECT_EQ(edited->GetName(), "Corpo");
  // Storing must not move the style into the preview's document.
  EXPECT_EQ(edited->Document(), &doc);

  // A fixed number makes the generated name predictable.
  preview.RandomNumber = [] { return 42; };
  preview.NewStyle();
  EXPECT_EQ(preview.PreviewStyle->GetName(), "Nuovo stile 42");
  EXPECT_EQ(preview.PreviewStyle, aeh::ObjectAt(*preview.PreviewDocument, StyleKind, 2));
  EXPECT_EQ(preview.MainPageNumber(), -1);
  EXPECT_TRUE(script.boxes().empty());
}

} // namespace
