/*
 * Checks the cursors looked up by number: each listed one must be a 32 by 32 bitmap whose hot spot
 * falls on a visible pixel.
 */
#include "editor/widgets/text_box/screen_cursors.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

TEST(ScreenCursors, TheTableHoldsTheProgramsCursorsWithTheirHotSpots) {
  const int numbers[] = {2, 3, 4, 5, 6, 7, 8, 10, 11};
  for (int n : numbers) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(HasScreenCursor(n));
    const QCursor cursor = ScreenCursor(n);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    EXPECT_TRUE(QRect(0, 0, 32, 32).contains(cursor.hotSpot()));
    // The hot spot lies on the drawing, not on a transparent pixel.
    const QImage image = cursor.pixmap().toImage();
    EXPECT_GT(qAlpha(image.pixel(cursor.hotSpot())), 0);
  }
  EXPECT_EQ(ScreenCursor(2).hotSpot(), QPoint(6, 1));  // the pointing fingertip
  EXPECT_EQ(ScreenCursorName(11), QStringLiteral("ANCORA"));
  // 9 is missing from the list above, so asking for it yields the plain arrow, not a bitmap.
  EXPECT_FALSE(HasScreenCursor(9));
  EXPECT_EQ(ScreenCursor(9).shape(), Qt::ArrowCursor);
}
