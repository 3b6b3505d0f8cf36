#include "platform/widgets/backing_store_pages.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {
namespace {

void prepareBackingStore(QWidget& window) {
  QBackingStore* store = window.backingStore();
  if (!store || window.size().isEmpty()) return;
  // The first paint resizes the store to the window only when the sizes
  // differ: made here, it is the one that paint draws into.
  if (store->size() != window.size()) store->resize(window.size());
  QPaintDevice* device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image) return;
  const auto* image = static_cast<const QImage*>(device);
  if (image->isNull()) return;
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<quintptr>(image->constBits());
  const quintptr first = start & ~(page - 1);
  const quintptr end = start + static_cast<quintptr>(image->sizeInBytes());
  // Older kernels refuse the call (EINVAL): the pages then come as before.
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

// Watches the native window for its first expose, which Qt answers with the
// first paint.
class FirstExposeWatch final : public QObject {
 public:
  FirstExposeWatch(QWidget& window, QWindow& native) : QObject(&native), window_(&window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* native = qobject_cast<QWindow*>(watched);
    if (event->type() != QEvent::Expose || !native || !native->isExposed()) return false;
    native->removeEventFilter(this);
    if (window_) prepareBackingStore(*window_);
    deleteLater();
    return false;
  }

 private:
  QPointer<QWidget> window_;
};

} // namespace

void PrepareBackingStoreAtFirstExpose(QWidget& window) {
  QWindow* native = window.isWindow() ? window.windowHandle() : nullptr;
  if (!native || native->isExposed()) return;
  native->installEventFilter(new FirstExposeWatch(window, *native));
}

} // namespace platform
