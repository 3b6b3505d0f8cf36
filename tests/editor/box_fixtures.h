#pragma once
// A text box's plain logic on a fake page view: scroll bars and repaints are
// recorded, object views sit in a control registry by index (the box itself
// takes index 0, as on a page), and the page's free-placed objects are read and
// written as the page view does. Style 0 is 10 points without margins, so
// with the fixed-width measurer every character is 10 pixels wide and every
// line 15 high (ascent 12).

#include "page_fixtures.h"
#include "document/document_container.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/box_text.h"
#include "editor/free_objects.h"

#include <QBuffer>
#include <QObject>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace boxfx {

constexpr int StyleKind = static_cast<int>(TOggettiHel::stileParagrafo);

class FakePage : public BoxHost {
 public:
  TAEHset* Document() const override { return doc; }
  int ClientWidth() const override { return clientWidth; }
  int ClientHeight() const override { return clientHeight; }
  int ScrollBarWidth() const override { return scrollBarWidth; }
  int HorzPosition() const override { return horzPosition; }
  int VertPosition() const override { return vertPosition; }
  int HorzRange() const override { return horzRange; }
  int VertRange() const override { return vertRange; }
  void SetHorzPosition(int p) override { horzPosition = p; }
  void SetVertPosition(int p) override { vertPosition = p; }
  void SetHorzRange(int r) override { horzRange = r; }
  void SetVertRange(int r) override { vertRange = r; }
  void PageSizeChanged() override { ++sizeChanges; }
  void InvalidateRect(const QRect& rect, bool) override { invalidated.push_back(rect); }
  void SetFrameSetModified(bool m) override { frameSetModified = m; }
  void SetPageModified(bool m) override { pageModified = m; }
  void SetActiveControl() override { ++activations; }
  void RulerPosChanged() override { ++rulerChanges; }
  void StopSpelling() override { ++spellingStops; }
  void ScheduleSpelling(bool) override { ++spellingSchedules; }
  void ReadFreeObjects(QBuffer& stream, BoxText& box) override { ReadFreeObjectParagraphs(stream, box, freeObjects); }
  void WriteFreeObjects(QIODevice& stream) override { WriteFreeObjectParagraphs(stream, freeObjects); }
  TAEHoggetto* ViewObjectByIndex(int index) override {
    return index >= 0 && static_cast<std::size_t>(index) < registry.size() ? registry[static_cast<std::size_t>(index)]
                                                                            : nullptr;
  }

  TAEHset* doc = nullptr;
  int clientWidth = 100;
  int clientHeight = 60;
  int scrollBarWidth = 16;
  int horzPosition = 0, vertPosition = 0, horzRange = 0, vertRange = 0;
  int sizeChanges = 0, activations = 0, rulerChanges = 0, spellingStops = 0, spellingSchedules = 0;
  bool frameSetModified = true, pageModified = true;
  std::vector<QRect> invalidated;
  std::vector<TAEHoggetto*> registry{nullptr};  // index 0: the box
  std::vector<TAEHoggetto*> freeObjects;
  QObject view;  // what the object factories are given as the page view
};

// An object view in the page's registry; it leaves the registry when it goes.
class FakeView : public DocumentObjectView {
 public:
  FakeView(FakePage& page, TAEHoggetto& object, int width, int height)
      : page_(page), index_(static_cast<int>(page.registry.size())), width_(width), height_(height) {
    page.registry.push_back(&object);
  }
  ~FakeView() override { page_.registry[static_cast<std::size_t>(index_)] = nullptr; }
  int ViewWidth() const override { return width_; }
  int ViewHeight() const override { return height_; }
  bool HiddenInMode(int) const override { return false; }
  int UndoIndex() const override { return index_; }
  void SetLocked(int) override {}

 private:
  FakePage& page_;
  int index_;
  int width_, height_;
};

using pagefixtures::plainStyleZero;

// Every object view made for this document is a 30 x 20 view on the page.
inline void objectViewsOn(TAEHset& doc, FakePage& page, int width = 30, int height = 20) {
  doc.ViewFactories.Visual = [&page, width, height](TAEHoggetto& object, VisualClass, QObject*) {
    return std::unique_ptr<DocumentObjectView>(new FakeView(page, object, width, height));
  };
}

using pagefixtures::addPage;
using pagefixtures::bytes;
using pagefixtures::marker;

// The page's box as the page view makes it: the box's plain logic behind the
// page instance's interface, on the fake page view.
class TestPageBox : public DocumentPageBox, public BoxText {
 public:
  TestPageBox(FakePage& page, TextMeasurer& measurer) : BoxText(measurer) {
    SetPage(&page);
    SetBounds(0, 0, page.clientWidth, page.clientHeight);
  }
  void StoreText(TAEHtesto& instance) override { BoxText::StoreText(instance); }
  void LoadText(TAEHtesto& instance) override { BoxText::LoadText(instance); }
  TAEHoggetto* ViewObjectByIndex(int index) override { return BoxText::ViewObjectByIndex(index); }
  void SetReadOnly(bool readOnly) override { SetEditState(readOnly, false); }
  int ViewWidth() const override { return Bounds().width(); }
  int ViewHeight() const override { return Bounds().height(); }
  bool HiddenInMode(int) const override { return false; }
  int UndoIndex() const override { return 0; }
  void SetLocked(int) override {}
};

} // namespace boxfx
