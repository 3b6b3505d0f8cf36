// The mouse as the window system hands it to a window: each event goes to the
// window, and Qt finds the widget under the pointer (or the one that took the
// press), gives the focus on a click and sends the context menu, as on
// screen. QTest's events sent to a widget skip all of that.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace main_form_testing {

class WindowMouse {
 public:
  explicit WindowMouse(QWidget& window) : window_(window) {}

  // A point of a widget in the window's coordinates, kept inside the window.
  QPoint at(const QWidget& widget, QPoint point) const {
    const QPoint inWindow = widget.mapTo(&window_, point);
    const QRect inside = window_.rect().adjusted(1, 1, -2, -2);
    return QPoint(std::clamp(inWindow.x(), inside.left(), inside.right()),
                  std::clamp(inWindow.y(), inside.top(), inside.bottom()));
  }
  QPoint centre(const QWidget& widget) const { return at(widget, widget.rect().center()); }

  void press(QPoint point, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(handle(), button, {}, point);
  }
  void move(QPoint point) { QTest::mouseMove(handle(), clamped(point)); }
  void release(QPoint point, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(handle(), button, {}, clamped(point));
  }
  void click(QPoint point, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(handle(), button, {}, point);
  }
  void doubleClick(QPoint point) { QTest::mouseDClick(handle(), Qt::LeftButton, {}, point); }

  // Pressed at from, moved in steps by step each, released at the last point.
  void drag(QPoint from, QPoint step, int steps = 6) {
    press(from);
    QPoint to = from;
    for (int i = 1; i <= steps; ++i) {
      to = clamped(from + step * i);
      move(to);
    }
    release(to);
  }

 private:
  QWindow* handle() const { return window_.windowHandle(); }
  QPoint clamped(QPoint point) const {
    const QRect inside = window_.rect().adjusted(1, 1, -2, -2);
    return QPoint(std::clamp(point.x(), inside.left(), inside.right()),
                  std::clamp(point.y(), inside.top(), inside.bottom()));
  }

  QWidget& window_;
};

} // namespace main_form_testing
