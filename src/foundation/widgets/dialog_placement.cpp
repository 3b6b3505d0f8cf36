/*
 * Centres dialogs and runs them modally, and carries the geometry of forms and splitters to and
 * from the option store. Storing writes numbers as text under a key made from the form's name;
 * restoring parses them again and passes over values that do not parse. Restored forms are fitted
 * to a screen's available area less a window frame, whose size is measured on a visible window of
 * the program where one will do.
 */
#include "foundation/widgets/dialog_placement.h"

#include "platform/widgets/ending_loops.h"

#include "foundation/option_store.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>

// A 600 by 480 window on a 1920 by 1080 screen at 0,0 goes to x 660 and y 200, which leaves 200
// above it and 400 below. A window larger than the screen gets a negative offset.
QPoint CenteredDialogPosition(const QRect& screen, const QSize& window) {
  return {screen.x() + (screen.width() - window.width()) / 2, screen.y() + (screen.height() - window.height()) / 3};
}

void CenterDialogWindow(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  // The frame's size is used, not the inside's, because move() places the corner of the frame.
  window->move(CenteredDialogPosition(screen->geometry(), window->frameGeometry().size()));
}

namespace {

// Holds references to the dialog and to the callback, so both must outlive it; ExecCentered keeps
// it on its stack while the dialog runs.
class ShowWatcher : public QObject {
 public:
  ShowWatcher(QDialog& dialog, const std::function<void()>& shown) : dialog_(dialog), shown_(shown) {
    dialog.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show && !fired_) {
      // Set before the callback runs, so that a dialog hidden and shown again is neither moved
      // back to the centre nor announced twice.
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
  // The program is ending: nobody is there to answer.
  if (platform::EveryEventLoopEnding()) return QDialog::Rejected;
  dialog.setWindowModality(Qt::ApplicationModal);
  ShowWatcher watcher(dialog, shown);
  QTimer front;
  front.setSingleShot(true);
  QObject::connect(&front, &QTimer::timeout, &dialog, [&dialog] {
    dialog.raise();
    dialog.activateWindow();
  });
  // The timeout is delivered by the event loop that exec() runs; a dialog closed within the second
  // stops the timer before it fires.
  front.start(1000);
  const int result = dialog.exec();
  front.stop();
  dialog.removeEventFilter(&watcher);
  return result;
}

// --- the forms' own places -----------------------------------------------------------------

namespace {

QString placementKey(const QString& name) { return QStringLiteral("forms\\") + name; }

// An empty or non-numeric text sets ok to false, which the caller must test, since the 0 returned
// is also a valid coordinate.
int readInt(const QString& key, const char* value, bool& ok) {
  return ReadSubOption(key, QLatin1String(value)).toInt(&ok);
}

} // namespace

void RestoreFormPlacement(QWidget* form, const QString& name, bool keepSize, FormPlace place) {
  const QString key = placementKey(name);
  bool okLeft = false, okTop = false;
  const int left = readInt(key, "Left", okLeft);
  const int top = readInt(key, "Top", okTop);
  // The size comes before the position, because the search for a screen below works with the
  // form's size.
  if (keepSize) {
    bool okWidth = false, okHeight = false;
    const int width = readInt(key, "Width", okWidth);
    const int height = readInt(key, "Height", okHeight);
    if (okWidth && okHeight && width > 0 && height > 0) form->resize(QSize(width, height).expandedTo(form->minimumSize()));
  }
  if (okLeft && okTop) {
    for (const QScreen* screen : QGuiApplication::screens()) {
      // No larger than the screen it goes to, and at least a corner of its
      // title reachable there.
      const QRect room = screen->availableGeometry();
      // The minimum size is applied last, so it wins where the screen has less room than the form
      // needs.
      const QSize size = form->size().boundedTo(InsideRoomOn(*screen)).expandedTo(form->minimumSize());
      // Only a strip 30 high at the stored corner is tested, and the first screen it touches is
      // taken. A form 400 wide stored at left 1900 touches a first screen 1920 wide and is moved
      // back onto that one.
      if (room.intersects(QRect(QPoint(left, top), QSize(size.width(), 30)))) {
        // Kept on a larger screen, it may reach past this one's right or
        // bottom edge: it comes back over them, its frame whole.
        const QSize extra = WindowFrameExtra();
        // The inside's corner lies within the frame already, so only the right and bottom borders
        // are added, each taken as half the extra width: 5 for a frame of 10 by 40.
        const QSize reach =
            place == FormPlace::Frame ? size + extra : size + QSize(extra.width() / 2, extra.width() / 2);
        // With a room from 0 to 1920 and a reach 810 wide, a stored left of 1500 becomes 1110. The
        // outer max makes the left and top edges win when the form is larger than the room.
        const QPoint at(std::max(room.left(), std::min(left, room.left() + room.width() - reach.width())),
                        std::max(room.top(), std::min(top, room.top() + room.height() - reach.height())));
        if (place == FormPlace::Frame) {
          form->resize(size);
          form->move(at);
        } else {
          form->setGeometry(QRect(at, size));
        }
        return;
      }
    }
  }
  // Left where it is: no larger than its screen.
  if (const QScreen* screen = form->screen())
    form->resize(form->size().boundedTo(InsideRoomOn(*screen)).expandedTo(form->minimumSize()));
}

// Kept to at least 1 by 1, so that a tiny screen cannot yield a negative size.
QSize InsideRoomOn(const QScreen& screen) {
  return (screen.availableGeometry().size() - WindowFrameExtra()).expandedTo(QSize(1, 1));
}

QSize WindowFrameExtra() {
  for (const QWidget* shown : QApplication::topLevelWidgets()) {
    if (!shown->isVisible() || shown->isMinimized() || shown->isFullScreen()) continue;
    const QSize extra = shown->frameGeometry().size() - shown->geometry().size();
    // A window without extra height shows no title bar to measure, and one of 80 or more is not
    // taken for an ordinary frame; the next window is tried.
    if (extra.width() >= 0 && extra.height() > 0 && extra.height() < 80) return extra;
  }
  return {10, 40};
}

void StoreFormPlacement(const QWidget* form, const QString& name, bool keepSize) {
  const QString key = placementKey(name);
  // geometry() leaves the frame out, so this place matches a restore with FormPlace::Inside.
  const QPoint inside = form->geometry().topLeft();
  WriteSubOption(key, QStringLiteral("Left"), QString::number(inside.x()));
  WriteSubOption(key, QStringLiteral("Top"), QString::number(inside.y()));
  if (!keepSize) return;
  WriteSubOption(key, QStringLiteral("Width"), QString::number(form->width()));
  WriteSubOption(key, QStringLiteral("Height"), QString::number(form->height()));
}

void RestoreSplitterSizes(QSplitter* splitter, const QString& formName) {
  const QStringList parts = ReadSubOption(placementKey(formName), splitter->objectName()).split(QLatin1Char(','));
  if (parts.size() != splitter->count()) return;
  QList<int> sizes;
  for (const QString& part : parts) {
    bool ok = false;
    const int size = part.toInt(&ok);
    // One bad part drops the whole list before the splitter is touched. "250,600" suits two panes;
    // "0,850" is refused.
    if (!ok || size <= 0) return;
    sizes << size;
  }
  splitter->setSizes(sizes);
}

void StoreSplitterSizes(const QSplitter* splitter, const QString& formName) {
  QStringList parts;
  for (int size : splitter->sizes()) parts << QString::number(size);
  WriteSubOption(placementKey(formName), splitter->objectName(), parts.join(QLatin1Char(',')));
}
