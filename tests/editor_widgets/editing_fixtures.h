#pragma once
// A page shown by a real frame set, its box a real text box measured with the
// fixed-width measurer: every character of style 0 (10 points) is 10 pixels
// wide and every line 15 high. Undo steps find the box as in the program,
// through the frame set's and the page view's registries. The tests look at
// what the box writes back into its page (StoreText), not at its insides.

#include "document/undo_list.h"
#include "editor/para_attributes.h"
#include "editor/text_attributes.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace editfx {

using namespace framefx;

class EditingTest : public ::testing::Test {
 protected:
  EditingTest() {
    arialStyleZero(doc);
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory(&measurer);
    objectViewsOnPages(doc);
    frameSet = shownFrameSet(doc, clock);
  }

  // Shows a page of this markup (a 0 byte is added).
  void show(const std::string& markup) { showPage(addPage(doc, markup)); }
  void showPage(TAEHoggetto* page) {
    frameSet->SetMainPageNumber(page->Index());
    box = frameSet->MainPageBox();
    ASSERT_NE(box, nullptr);
  }

  // The page text the box writes back, without its final 0 byte.
  std::string stored() {
    TAEHtesto* instance = box->PageInstance();
    box->StoreText(*instance);
    QByteArray bytes = instance->ContentBytes();
    if (bytes.endsWith('\0')) bytes.chop(1);
    return bytes.toStdString();
  }

  void select(int p1, int c1, int p2, int c2) { box->SetSelection({p1, c1}, {p2, c2}); }
  void caret(int p, int c) { box->SetSelection({p, c}, {p, c}); }
  // Types as the key handler does: the character goes in, the caret moves on.
  void type(const std::string& characters) {
    for (char ch : characters) {
      text().InsertChar(ch);
      box->PlaceCaret({box->CaretPos.paragraph, box->CaretPos.character + 1});
    }
  }
  TAEHTextAttributes& text() { return box->SelAttributes(); }
  TAEHParaAttributes& para() { return box->ParaAttributes(); }
  QStringList steps() { return aeh::UndoList(doc).UndoCaptions(); }
  QObject* undo() { return aeh::UndoList(doc).Undo(); }

  testing_support::MessageScript script;
  FixedWidthMeasurer measurer;  // outlives the boxes
  FakeClock clock;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  std::unique_ptr<TInsiemeCornici> frameSet;
  TAEHbox* box = nullptr;
};

// The marker of an object embedded in a text: its view's index in the page's
// registry.
inline std::string embedded(int viewIndex) {
  char digits[7];
  std::snprintf(digits, sizeof digits, "%06x", static_cast<unsigned>(viewIndex));
  return std::string("<$FF") + digits + ">";
}

// A registered picture instance (its copy on the page gets a view).
inline TAEHoggetto* pictureInstance(TAEHset& doc) {
  static const QImage tile = tileImage(4, 4);
  TAEHoggetto* picture = tilePicture(doc, tile);
  return TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, picture));
}

// A registered object of a kind, fresh from its defaults.
inline TAEHoggetto* registered(TAEHset& doc, TOggettiHel kind) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(kind);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  return TAEHoggetto::RegisterInSet(std::move(object));
}

} // namespace editfx
