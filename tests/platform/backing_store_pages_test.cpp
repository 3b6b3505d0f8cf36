// A window's backing store made at its first expose: the first paint draws
// into that store, at the window's size, and paints what it would have; a
// window already exposed is left alone.

#include "platform/widgets/backing_store_pages.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

TEST(BackingStoreAtFirstExpose, TheFirstPaintDrawsIntoTheStoreMadeAtTheWindowsSize) {
  QWidget window;
  window.resize(300, 200);
  window.setAutoFillBackground(true);
  QPalette red = window.palette();
  red.setColor(QPalette::Window, Qt::red);
  window.setPalette(red);
  window.winId();
  platform::PrepareBackingStoreAtFirstExpose(window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_NE(window.backingStore(), nullptr);
  EXPECT_EQ(window.backingStore()->size(), window.size());
  const QImage painted = window.grab().toImage();
  EXPECT_EQ(painted.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(painted.pixelColor(299, 199), QColor(Qt::red));

  // Shown again later, as after a hide, nothing is watched any more; a
  // window that is a child is no top level to prepare.
  window.hide();
  platform::PrepareBackingStoreAtFirstExpose(window);
  window.resize(320, 240);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.grab().toImage().pixelColor(319, 239), QColor(Qt::red));
  QWidget child(&window);
  platform::PrepareBackingStoreAtFirstExpose(child);
}
