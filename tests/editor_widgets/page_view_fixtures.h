#pragma once
// What the page view tests share: a frame set that records what a page view
// asks of it, and a document whose pages get real text boxes.

#include "box_widget_fixtures.h"
#include "editor/page_frame.h"
#include "editor/widgets/page_view.h"

#include <QPointer>
#include <QString>
#include <vector>

namespace pagefx {

using namespace boxwfx;

class PageFrameSet : public LinkFrameSet {
 public:
  explicit PageFrameSet(TAEHset* document = nullptr) : doc(document) {}

  TAEHset* FrameSetDocument() const override { return doc; }
  int RegisterPageView(QObject* pageView) override {
    pageViews.push_back(pageView);
    return static_cast<int>(pageViews.size()) - 1;
  }
  void UnregisterPageView(int index) override {
    if (index >= 0 && index < static_cast<int>(pageViews.size())) pageViews[static_cast<std::size_t>(index)] = nullptr;
  }
  void SetActiveControl(QObject* control) override { activeControl = control; }
  void SelectFrame(PageFrame* frame) override { selectedFrames.push_back(frame); }
  PageFrame* FindFrame(const QString& name) override { return name.compare(frameName, Qt::CaseInsensitive) == 0 ? frame : nullptr; }
  void DoRulerPosChanged(QObject*) override { ++rulerChanges; }
  bool FrameSetModified() const override { return modified; }
  void SetFrameSetModified(bool m) override { modified = m; }
  bool FrameSetActivePreview() const override { return activePreview; }
  bool FrameSetAutoSpellCheck() const override { return autoSpellCheck; }
  std::uint8_t FrameSetSearchOptions() const override { return searchOptions; }

  TAEHset* doc;
  std::vector<QObject*> pageViews;
  QObject* activeControl = nullptr;
  std::vector<PageFrame*> selectedFrames;
  QString frameName;
  PageFrame* frame = nullptr;
  int rulerChanges = 0;
  bool modified = false, activePreview = false, autoSpellCheck = false;
  std::uint8_t searchOptions = 0;
};

// The view of an embedded object on a page view: registered with the page as
// an object view is, a child of the page's box (parked out of sight, as the
// layout parks views it has not placed), and an anchor marker (shortObj 14)
// or launch marker (shortObj 13) of the page.
class ObjectViewOnPage : public QWidget, public DocumentObjectView, public PageMarkerView {
 public:
  ObjectViewOnPage(TAEHpage& page, TAEHoggetto& object) : QWidget(page.widget()), page_(&page) {
    index_ = page.RegisterControl(this);
    setGeometry(-20000, 0, 30, 20);
    if (object.Kind() == TOggettiHel::shortObj && object.Subtype() == 14) page.AddAnchor(this);
    if (object.Kind() == TOggettiHel::shortObj && object.Subtype() == 13) page.AddLauncher(this);
  }
  ~ObjectViewOnPage() override {
    if (!page_) return;
    page_->RemoveAnchor(this);
    page_->RemoveLauncher(this);
  }
  int ViewWidth() const override { return 30; }
  int ViewHeight() const override { return 20; }
  bool HiddenInMode(int) const override { return false; }
  int UndoIndex() const override { return index_; }
  void SetUndoIndex(int index) override { index_ = index; }
  void SetLocked(int) override {}
  TAEHoggetto* MarkerObject() const override { return Object(); }
  QWidget* MarkerWidget() override { return this; }

 private:
  QPointer<TAEHpage> page_;
  int index_ = -1;
};

// Every object of the document gets an ObjectViewOnPage on the page view.
inline void objectViewsOnPages(TAEHset& doc) {
  doc.ViewFactories.Visual = [](TAEHoggetto& object, VisualClass, QObject* pageView) {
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
inline std::unique_ptr<TAEHpage> makePageView(PageFrameSet& frameSet, QSize size = QSize(320, 200)) {
  auto view = std::make_unique<TAEHpage>();
  view->FrameSetCache = &frameSet;
  view->resize(size);
  view->show();
  return view;
}

} // namespace pagefx
