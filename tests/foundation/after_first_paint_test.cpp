// Work left until a window's first paint: it runs once, after the painting
// has returned to the event loop, and never for a window that went unpainted.

#include "foundation/widgets/after_first_paint.h"

#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Notes how many times the work had run when each of its paints began.
class PaintedWindow : public QWidget {
 public:
  explicit PaintedWindow(const int& runs) : runs_(runs) { resize(120, 80); }
  QList<int> RunsAtPaint;

 protected:
  void paintEvent(QPaintEvent*) override { RunsAtPaint << runs_; }

 private:
  const int& runs_;
};

TEST(AfterFirstPaintTest, TheWorkRunsOnceAfterTheFirstPaintHasEnded) {
  int runs = 0;
  PaintedWindow window(runs);
  RunAfterFirstPaint(window, [&] { ++runs; });
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 0);

  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 10000));
  EXPECT_EQ(runs, 1);
  ASSERT_FALSE(window.RunsAtPaint.isEmpty());
  EXPECT_EQ(window.RunsAtPaint.first(), 0);

  window.repaint();
  window.hide();
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.RunsAtPaint.size() >= 3; }, 10000));
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaintTest, AWindowThatGoesUnpaintedDropsTheWork) {
  int runs = 0;
  auto window = std::make_unique<PaintedWindow>(runs);
  RunAfterFirstPaint(*window, [&] { ++runs; });
  window.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 0);

  // Painted, then gone before the event loop ran the work.
  window = std::make_unique<PaintedWindow>(runs);
  RunAfterFirstPaint(*window, [&] { ++runs; });
  QPaintEvent paint(window->rect());
  QCoreApplication::sendEvent(window.get(), &paint);
  ASSERT_EQ(window->RunsAtPaint, QList<int>{0});
  window.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 0);
}

} // namespace
