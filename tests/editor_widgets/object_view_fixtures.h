#pragma once
// Pages with embedded objects, shown by a real frame set whose document gets
// the editor's views (the page boxes measured with the fixed-width measurer:
// every character of style 0 is 10 pixels wide, every line 15 high). A paint
// of the box places the views, as the screen would.

#include "document/record_layout.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/object_views/form_field_views.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace viewfx {

using namespace framefx;

// A registered form field (inputStat unless said) of that subtype: its record
// zeroed past the subtype, and its name.
inline TAEHoggetto* formField(TAEHset& doc, int subtype, const std::string& name = "campo",
                              TOggettiHel kind = TOggettiHel::inputStat) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(kind);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  auto& r = object->Record();
  r.fill(rec::Subtype + 1, RecordSizeOfKind(object->KindByte()) - rec::Subtype - 1, 0);
  object->SetSubtype(subtype);
  r.setStr(rec::field::Name, 79, name);
  return TAEHoggetto::RegisterInSet(std::move(object));
}

// A floating frame showing the page, sized in pixels.
inline TAEHoggetto* floatingFrame(TAEHset& doc, const TAEHoggetto* page, int width, int height) {
  TAEHoggetto* frame = formField(doc, 18, "cornice");
  auto& r = frame->Record();
  r.setI32(rec::field::StatFloatingPage, page ? page->GetRef() : NoRef);
  r.setI16(rec::field::FloatWidth, static_cast<std::int16_t>(width));
  r.setI16(rec::field::FloatHeight, static_cast<std::int16_t>(height));
  r.setU8(rec::field::FloatScrolling, 1);
  return frame;
}

// The object views of a box's text, in text order.
inline std::vector<TMyyVisual*> viewsIn(const TAEHbox* box) {
  std::vector<TMyyVisual*> views;
  if (!box) return views;
  for (const auto& paragraph : box->Paragraphs) {
    for (TAEHoggetto* object : paragraph->Objects()) {
      if (auto* view = object ? dynamic_cast<TMyyVisual*>(object->View()) : nullptr) views.push_back(view);
    }
  }
  return views;
}

// The first view of that class in the box's text.
template <class View>
View* firstView(const TAEHbox* box) {
  for (TMyyVisual* view : viewsIn(box)) {
    if (auto* found = qobject_cast<View*>(view)) return found;
  }
  return nullptr;
}

// A widget painted into an image (its object views placed on the way).
inline QImage painted(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  widget.render(&image);
  return image;
}

class ViewPageTest : public ::testing::Test {
 protected:
  ViewPageTest() {
    arialStyleZero(doc);
    InstallEditorViewFactories(doc, &measurer);
    frameSet = shownFrameSet(doc, clock);
  }

  // Shows the page in the frame set and paints its box.
  TAEHbox* show(const TAEHoggetto* page) {
    frameSet->SetMainPageNumber(page->Index());
    box = frameSet->MainPageBox();
    if (box) painted(*box);
    return box;
  }
  TAEHoggetto* page(const std::string& text) { return addPage(doc, "<Z S0 >" + text); }

  testing_support::MessageScript script;
  FixedWidthMeasurer measurer;  // outlives the boxes
  FakeClock clock;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::unique_ptr<TInsiemeCornici> frameSet;
  TAEHbox* box = nullptr;
};

// A document stored under tests/fixtures/ and loaded with the editor's views.
// With QUILLORY_WRITE_FIXTURES set, build writes it again first (a build that
// fails says why).
class StoredDocumentTest : public ::testing::Test {
 protected:
  StoredDocumentTest(const char* name, std::function<QString(TAEHset&)> build, QSize size)
      : path_(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/") + QString::fromLatin1(name) +
              QStringLiteral(".aeh")),
        build_(std::move(build)),
        size_(size) {}

  void SetUp() override {
    if (qEnvironmentVariableIsSet("QUILLORY_WRITE_FIXTURES")) {
      aeh::DocumentHandle freshHandle = aeh::MakeDocument();
      TAEHset& fresh = *freshHandle;
      const QString error = build_(fresh);
      ASSERT_TRUE(error.isEmpty()) << error.toStdString();
      ASSERT_TRUE(aeh::SaveToFile(fresh, path_));
    }
    ASSERT_TRUE(QFile::exists(path_));
    ASSERT_TRUE(aeh::LoadFromFile(doc, path_));
    InstallEditorViewFactories(doc);
  }

  // The document's first page shown in a frame set of that mode.
  std::unique_ptr<TInsiemeCornici> shown(bool readOnly) {
    auto frames = shownFrameSet(doc, clock, size_);
    prepare(*frames);
    frames->SetReadOnly(readOnly);
    frames->SetMainPageNumber(0);
    deliverPosted();
    return frames;
  }
  // What a fixture sets on its frame set before the page is shown.
  virtual void prepare(TInsiemeCornici&) {}

  testing_support::MessageScript script;
  FakeClock clock;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;

 private:
  QString path_;
  std::function<QString(TAEHset&)> build_;
  QSize size_;
};

// A document builder that cannot fail, as StoredDocumentTest takes it.
template <void (*Build)(TAEHset&)>
QString builtBy(TAEHset& doc) {
  Build(doc);
  return {};
}

} // namespace viewfx
