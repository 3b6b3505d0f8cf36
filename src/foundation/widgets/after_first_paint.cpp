#include "foundation/widgets/after_first_paint.h"

#include "foundation/absorbed_failure.h"

#include <QEvent>

namespace {

// Watches the window's paint events; the first one queues the work, which
// runs once the painting (and the flush that follows it) has returned to
// the event loop.
class FirstPaintWatch final : public QObject {
 public:
  FirstPaintWatch(QWidget& window, std::function<void()> work) : QObject(&window), work_(std::move(work)) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched == parent() && !queued_) {
      queued_ = true;
      watched->removeEventFilter(this);
      QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void run() {
    try {
      work_();
    } catch (...) {
      absorbFailure("what waits for the first paint fails alone: the window is already shown");
    }
    deleteLater();
  }

  std::function<void()> work_;
  bool queued_ = false;
};

} // namespace

void RunAfterFirstPaint(QWidget& window, std::function<void()> work) {
  new FirstPaintWatch(window, std::move(work));
}
