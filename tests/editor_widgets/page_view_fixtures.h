#pragma once
// What the page view tests share: a frame set that records what a page view
// asks of it, and a document whose pages get real text boxes.

#include "box_widget_fixtures.h"
#include "editor/page_frame.h"
#include "editor/widgets/page_view.h"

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
  bool modified = false, activePreview = false, autoSpellCheck = false;
  std::uint8_t searchOptions = 0;
};

// A page view shown at a size, with its frame set.
inline std::unique_ptr<TAEHpage> makePageView(PageFrameSet& frameSet, QSize size = QSize(320, 200)) {
  auto view = std::make_unique<TAEHpage>();
  view->FrameSetCache = &frameSet;
  view->resize(size);
  view->show();
  return view;
}

} // namespace pagefx
