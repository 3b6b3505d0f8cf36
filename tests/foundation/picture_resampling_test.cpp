// Picture scaling: the Bell kernel, the intermediate size of the first stage,
// and what the two stages do to flat colours, edges and transparency.

#include "foundation/picture_resampling.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(PictureResampling, TheBellKernel) {
  struct Case {
    double x;
    double weight;
  };
  for (const Case& c : {Case{0, 0.75}, Case{0.25, 0.6875}, Case{-0.5, 0.5}, Case{1.0, 0.125}, Case{1.5, 0.0},
                        Case{-2.0, 0.0}}) {
    EXPECT_DOUBLE_EQ(BellWeight(c.x), c.weight) << c.x;
  }
  EXPECT_DOUBLE_EQ(BellFilter.support, 1.5);
}

TEST(PictureResampling, TheFirstStageStopsAtTwiceTheTarget) {
  struct Case {
    QSize source, target, middle;
  };
  for (const Case& c : {Case{{1000, 800}, {100, 100}, {200, 200}}, Case{{150, 800}, {100, 100}, {150, 200}},
                        Case{{50, 40}, {200, 160}, {50, 40}}, Case{{200, 50}, {100, 25}, {200, 50}}}) {
    EXPECT_EQ(IntermediateSize(c.source, c.target), c.middle);
  }
}

TEST(PictureResampling, SizesAndFlatColours) {
  QImage flat(200, 50, QImage::Format_RGB32);
  flat.fill(QColor(10, 120, 230));
  for (const QSize target : {QSize(100, 25), QSize(7, 3), QSize(400, 100), QSize(1, 1), QSize(200, 50)}) {
    const QImage scaled = ScalePicture(flat, target);
    ASSERT_EQ(scaled.size(), target);
    for (int y = 0; y < target.height(); ++y)
      for (int x = 0; x < target.width(); ++x) ASSERT_EQ(scaled.pixelColor(x, y), QColor(10, 120, 230)) << x << "," << y;
  }
  EXPECT_TRUE(ScalePicture(flat, QSize(0, 10)).isNull());
  EXPECT_TRUE(ScalePicture(flat, QSize(10, -1)).isNull());
  EXPECT_TRUE(ScalePicture(QImage(), QSize(10, 10)).isNull());
}

TEST(PictureResampling, AnEdgeIsSmoothedAndTransparencyLendsNoColour) {
  // Left half black, right half white, halved: the middle column is grey,
  // the outer columns keep their colour.
  QImage edge(8, 2, QImage::Format_RGB32);
  edge.fill(Qt::white);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) edge.setPixelColor(x, y, Qt::black);
  const QImage half = ResampleImage(edge, QSize(4, 1));
  EXPECT_LT(half.pixelColor(0, 0).red(), 20);
  EXPECT_GT(half.pixelColor(3, 0).red(), 235);
  EXPECT_GT(half.pixelColor(1, 0).red(), 0);
  EXPECT_LT(half.pixelColor(2, 0).red(), 255);

  // Red beside fully transparent blue: no blue bleeds into the result.
  QImage clear(4, 4, QImage::Format_ARGB32);
  clear.fill(QColor(0, 0, 255, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) clear.setPixelColor(x, y, QColor(255, 0, 0, 255));
  const QImage scaled = ScalePicture(clear, QSize(2, 2));
  for (int x = 0; x < 2; ++x) {
    const QColor c = scaled.pixelColor(x, 0);
    if (c.alpha() > 0) {
      EXPECT_EQ(c.blue(), 0) << x;
    }
  }
  EXPECT_GT(scaled.pixelColor(0, 0).alpha(), scaled.pixelColor(1, 0).alpha());
}

} // namespace
