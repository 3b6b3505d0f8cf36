// The values dialogs hand back, applied by the document: the object's view
// records its step before the change and shows the object after it, a field
// a value leaves unset keeps its bytes, and what is applied reads back.

#include "document/form_object_values.h"
#include "document/object_views.h"
#include "document/record_layout.h"
#include "document_fakes.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <QObject>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A view that notes, at each call, the name the record holds.
class NotingView : public fakes::ObjectView {
 public:
  NotingView() : fakes::ObjectView(10, 10) {}
  void RecordChangeStep() override { calls.push_back("step " + name()); }
  void ShowChangedObject() override { calls.push_back("shown " + name()); }
  std::string name() const { return Object()->Record().str(rec::field::Name, rec::field::NameCapacity); }
  std::vector<std::string> calls;
};

TEST(ObjectValuesTest, TheViewRecordsItsStepBeforeTheChangeAndShowsTheObjectAfter) {
  aeh::DocumentHandle handle = aeh::MakeDocument();
  TAEHset& doc = *handle;
  std::unique_ptr<TAEHoggetto> field = fixtures::made(doc, TOggettiHel::inputStat);
  field->Record().setStr(rec::field::Name, rec::field::NameCapacity, "prima");
  field->Record().setStr(rec::field::StatValue, rec::field::ValueCapacity, "valore");
  NotingView* view = nullptr;
  aeh::ViewFactories(doc).Visual = [&view](TAEHoggetto&, VisualClass, QObject*) {
    auto made = std::make_unique<NotingView>();
    view = made.get();
    return std::unique_ptr<DocumentObjectView>(std::move(made));
  };
  QObject pageView;
  ASSERT_NE(field->CreateVisual(&pageView), nullptr);
  ASSERT_NE(view, nullptr);

  FormFieldValue value;
  value.Identifier = "dopo";
  value.Size = 300;  // a byte: kept as 255
  ApplyFormField(*field, value);
  EXPECT_EQ(view->calls, (std::vector<std::string>{"step prima", "shown dopo"}));
  EXPECT_EQ(field->Record().u8(rec::field::StatSize), 255);
  // What the value leaves unset keeps its bytes.
  EXPECT_EQ(field->Record().str(rec::field::StatValue, rec::field::ValueCapacity), "valore");
  EXPECT_EQ(ReadFormField(*field).Value, std::optional<std::string>("valore"));
}

TEST(ObjectValuesTest, AFloatingFrameReadsBackAsApplied) {
  aeh::DocumentHandle handle = aeh::MakeDocument();
  std::unique_ptr<TAEHoggetto> frame = fixtures::made(*handle, TOggettiHel::inputStat);
  frame->Record().fill(rec::field::FloatUnused, rec::field::FloatUnusedBytes, 0xAA);
  FloatingFrameValue value;
  value.Name = "cornice";
  value.Width = 320;
  value.Height = 40;
  value.Percent = false;
  value.Scrolling = true;
  value.MarginHeight = 5;
  value.MarginWidth = 7;
  value.MarginColor = 0xFF123456;  // a colour keeps 24 bits
  value.Page = 3;
  value.HoldingPage = 1;
  ApplyFloatingFrame(*frame, value);
  value.MarginColor = 0x123456;
  const FloatingFrameValue read = ReadFloatingFrame(*frame);
  EXPECT_EQ(read.Name, value.Name);
  EXPECT_EQ(read.Width, value.Width);
  EXPECT_EQ(read.Height, value.Height);
  EXPECT_EQ(read.Percent, value.Percent);
  EXPECT_EQ(read.Scrolling, value.Scrolling);
  EXPECT_EQ(read.ShowNested, value.ShowNested);
  EXPECT_EQ(read.MarginHeight, value.MarginHeight);
  EXPECT_EQ(read.MarginWidth, value.MarginWidth);
  EXPECT_EQ(read.MarginColor, value.MarginColor);
  EXPECT_EQ(read.Page, value.Page);
  EXPECT_EQ(read.HoldingPage, value.HoldingPage);
  EXPECT_EQ(frame->Subtype(), 18);
  for (int i = 0; i < rec::field::FloatUnusedBytes; ++i)
    EXPECT_EQ(frame->Record().u8(rec::field::FloatUnused + i), 0) << i;
}

} // namespace
