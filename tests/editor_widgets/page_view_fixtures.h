#pragma once
// What the page view tests share: the views of the objects on a page, and
// page views shown with the shared fake frame set (fakes::FrameSet).

#include "box_widget_fixtures.h"
#include "editor/page_frame.h"
#include "editor/widgets/frames/page_view.h"

#include <QPointer>
#include <QString>
#include <vector>

namespace pagefx {

using namespace boxwfx;

// The view of an embedded object on a page view: registered with the page as
// an object view is, a child of the page's box (parked out of sight, as the
// layout parks views it has not placed), and an anchor marker (shortObj 14)
// or launch marker (shortObj 13) of the page.
class ObjectViewOnPage : public fakes::BasicObjectView<QWidget>, public PageMarkerView {
 public:
  ObjectViewOnPage(TAEHpage& page, TAEHoggetto& object)
      : fakes::BasicObjectView<QWidget>(30, 20, -1, page.widget()), page_(&page) {
    SetUndoIndex(page.RegisterControl(this));
    setGeometry(-20000, 0, 30, 20);
    if (object.Kind() == TOggettiHel::shortObj && object.Subtype() == 14) page.AddAnchor(this);
    if (object.Kind() == TOggettiHel::shortObj && object.Subtype() == 13) page.AddLauncher(this);
  }
  ~ObjectViewOnPage() override {
    if (!page_) return;
    page_->RemoveAnchor(this);
    page_->RemoveLauncher(this);
  }
  TAEHoggetto* MarkerObject() const override { return Object(); }
  QWidget* MarkerWidget() override { return this; }

 private:
  QPointer<TAEHpage> page_;
};

// Every object of the document gets an ObjectViewOnPage on the page view.
inline void objectViewsOnPages(TAEHset& doc) {
  aeh::ViewFactories(doc).Visual = [](TAEHoggetto& object, VisualClass, QObject* pageView) {
    auto* page = qobject_cast<TAEHpage*>(pageView);
    return page ? std::unique_ptr<DocumentObjectView>(new ObjectViewOnPage(*page, object)) : nullptr;
  };
}

// A registered marker object of the page (an anchor: subtype 14 with its
// number; a launch marker: subtype 13).
inline TAEHoggetto* addMarker(TAEHset& doc, int subtype, int number) {
  auto made = std::make_unique<TAEHoggetto>();
  made->SetKind(TOggettiHel::shortObj);
  made->SetDocument(&doc);
  made->Clear();
  made->InitDefaults();
  made->SetSubtype(subtype);
  made->Record().setI32(rec::shortobj::Number, number);
  return TAEHoggetto::RegisterInSet(std::move(made));
}

// A page view shown at a size, with its frame set.
inline std::unique_ptr<TAEHpage> makePageView(fakes::FrameSet& frameSet, QSize size = QSize(320, 200)) {
  auto view = std::make_unique<TAEHpage>();
  view->FrameSetCache = &frameSet;
  view->resize(size);
  view->show();
  return view;
}

} // namespace pagefx
