#pragma once
// What the frame and frame set tests share: a clock driven by hand, a
// document of plain pages whose boxes are real text boxes, and a frame set
// shown at a size and linked to it.

#include "document/document_access.h"
#include "editor/frame_set_clock.h"
#include "editor/widgets/frames/frame_set.h"
#include "page_view_fixtures.h"

#include <QApplication>
#include <QCoreApplication>
#include <memory>
#include <vector>

namespace framefx {

using namespace pagefx;

class FakeTimer : public FrameSetTimer {
 public:
  void Start(int intervalMs) override {
    active = true;
    interval = intervalMs;
  }
  void Stop() override { active = false; }
  bool Active() const override { return active; }
  int Interval() const override { return interval; }
  // One period has passed.
  void Fire() {
    if (active && OnTimer) OnTimer();
  }

  bool active = false;
  int interval = 0;
};

class FakeClock : public FrameSetClock {
 public:
  std::unique_ptr<FrameSetTimer> MakeTimer() override {
    auto timer = std::make_unique<FakeTimer>();
    timers.push_back(timer.get());
    return timer;
  }
  std::vector<FakeTimer*> timers;
};

// Handles the messages posted so far (links, focusing attempts, deletions),
// and those they post in turn.
inline void deliverPosted() {
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// A document of plain pages, their boxes real text boxes.
struct PagesDocument {
  PagesDocument() {
    arialStyleZero(doc);
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
  }
  TAEHoggetto* page(const std::string& text) { return addPage(doc, "<Z S0 >" + text); }
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
};

// A frame set shown at a size, its window active so that it can take the
// focus, linked to the document.
inline std::unique_ptr<TInsiemeCornici> shownFrameSet(TAEHset& doc, FrameSetClock& clock, QSize size = QSize(600, 400)) {
  auto frameSet = std::make_unique<TInsiemeCornici>(nullptr, &clock);
  frameSet->resize(size);
  frameSet->show();
  frameSet->activateWindow();
  QApplication::setActiveWindow(frameSet.get());
  frameSet->SetLinkedAEHset(&doc);
  return frameSet;
}

// The text of a page box's first editable paragraph.
inline std::string firstText(TAEHbox* box) {
  if (!box || box->HeaderCount >= static_cast<int>(box->Paragraphs.size())) return {};
  return box->Paragraphs[static_cast<std::size_t>(box->HeaderCount)]->Text;
}

} // namespace framefx
