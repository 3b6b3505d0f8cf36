#include "foundation/widgets/dialog_placement.h"

#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

QPoint CenteredDialogPosition(const QRect& screen, const QSize& window) {
  return {screen.x() + (screen.width() - window.width()) / 2, screen.y() + (screen.height() - window.height()) / 3};
}

void CenterDialogWindow(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  window->move(CenteredDialogPosition(screen->geometry(), window->frameGeometry().size()));
}

namespace {

class ShowWatcher : public QObject {
 public:
  ShowWatcher(QDialog& dialog, const std::function<void()>& shown) : dialog_(dialog), shown_(shown) {
    dialog.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show && !fired_) {
      fired_ = true;
      CenterDialogWindow(&dialog_);
      if (shown_) shown_();
    }
    return false;
  }

 private:
  QDialog& dialog_;
  const std::function<void()>& shown_;
  bool fired_ = false;
};

} // namespace

int ExecCentered(QDialog& dialog, const std::function<void()>& shown) {
  dialog.setWindowModality(Qt::ApplicationModal);
  ShowWatcher watcher(dialog, shown);
  QTimer front;
  front.setSingleShot(true);
  QObject::connect(&front, &QTimer::timeout, &dialog, [&dialog] {
    dialog.raise();
    dialog.activateWindow();
  });
  front.start(1000);
  const int result = dialog.exec();
  front.stop();
  dialog.removeEventFilter(&watcher);
  return result;
}
