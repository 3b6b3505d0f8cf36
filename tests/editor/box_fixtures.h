#pragma once
// A text box's plain logic on a fake page view: scroll bars and repaints are
// recorded, object views sit in a control registry by index (the box itself
// takes index 0, as on a page), and the page's free-placed objects are read and
// written as the page view does. Style 0 is 10 points without margins, so
// with the fixed-width measurer every character is 10 pixels wide and every
// line 15 high (ascent 12).

#include "editor_fakes.h"
#include "page_fixtures.h"
#include "document/document_access.h"
#include "document/document_object.h"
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

// The page view and the views of the objects on it.
using FakePage = fakes::BoxPage;
using FakeView = fakes::ObjectView;
using fakes::objectViewsOn;

using pagefixtures::plainStyleZero;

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
