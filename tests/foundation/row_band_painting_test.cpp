// Scroll bars painted in row bands: the same pixels as their base style
// paints, without handing fills to Qt's thread pool.

#include "foundation/widgets/row_band_painting.h"
#include "pool_threads.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

struct BarCase {
  const char* name;
  QSize size;
  Qt::Orientation orientation;
  QStyle::SubControl held;
  bool enabled;
  double pixelRatio;
};

QStyleOptionSlider barOption(const BarCase& bar) {
  QStyleOptionSlider option;
  option.palette = QApplication::palette();
  option.rect = QRect(QPoint(0, 0), bar.size);
  option.orientation = bar.orientation;
  option.minimum = 0;
  option.maximum = 1000;
  option.pageStep = 200;
  option.singleStep = 10;
  option.sliderPosition = option.sliderValue = 350;
  option.subControls = QStyle::SC_All;
  option.activeSubControls = bar.held;
  option.state = bar.enabled ? QStyle::State_Enabled : QStyle::State_None;
  if (bar.orientation == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  if (bar.held != QStyle::SC_None) option.state |= QStyle::State_Sunken;
  return option;
}

// The bar painted by the style over a window's background.
QImage painted(const QStyle& style, const BarCase& bar) {
  QImage image((QSizeF(bar.size) * bar.pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(bar.pixelRatio);
  image.fill(QColor(236, 233, 216));
  QPainter painter(&image);
  const QStyleOptionSlider option = barOption(bar);
  style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, nullptr);
  return image;
}

int differingPixels(const QImage& one, const QImage& other) {
  if (one.size() != other.size()) return one.width() * one.height();
  int differing = 0;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x) differing += one.pixel(x, y) != other.pixel(x, y);
  return differing;
}

const BarCase TallBar{"tall", QSize(16, 900), Qt::Vertical, QStyle::SC_None, true, 1.0};

// Fusion (Qt's own style, the program's where the desktop names none) gives
// the same pixels. The Windows style draws its handle's bevel as polylines,
// and Qt's raster engine leaves out the corner of a polyline one of whose
// sides runs off the image: where a band's edge cuts the handle, a corner
// pixel or two of the bevel stay out.
TEST(RowBandPainting, ScrollBarsLookAsTheirBaseStylePaintsThem) {
  const BarCase cases[] = {
      TallBar,
      {"handle held", QSize(16, 900), Qt::Vertical, QStyle::SC_ScrollBarSlider, true, 1.0},
      {"arrow held", QSize(16, 500), Qt::Vertical, QStyle::SC_ScrollBarAddLine, true, 1.0},
      {"page held", QSize(16, 500), Qt::Vertical, QStyle::SC_ScrollBarAddPage, true, 1.0},
      {"disabled", QSize(16, 500), Qt::Vertical, QStyle::SC_None, false, 1.0},
      {"one band", QSize(16, 60), Qt::Vertical, QStyle::SC_None, true, 1.0},
      {"uneven last band", QSize(16, 455), Qt::Vertical, QStyle::SC_None, true, 1.0},
      {"horizontal", QSize(900, 16), Qt::Horizontal, QStyle::SC_None, true, 1.0},
      {"double density", QSize(16, 700), Qt::Vertical, QStyle::SC_None, true, 2.0},
      {"fractional density", QSize(16, 700), Qt::Vertical, QStyle::SC_ScrollBarSlider, true, 1.5},
  };
  for (const char* styleName : {"fusion", "windows"}) {
    SCOPED_TRACE(styleName);
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QString::fromLatin1(styleName)));
    ASSERT_NE(base, nullptr);
    const BandedScrollBarStyle banded(QStyleFactory::create(QString::fromLatin1(styleName)));
    for (const BarCase& bar : cases) {
      SCOPED_TRACE(bar.name);
      const int differing = differingPixels(painted(banded, bar), painted(*base, bar));
      EXPECT_LE(differing, styleName == std::string("fusion") ? 0 : 4);
    }
  }
}

TEST(RowBandPainting, AScrollBarPaintsWithoutThePool) {
  for (const double ratio : {1.0, 2.0, 1.5}) {
    BarCase bar = TallBar;
    bar.pixelRatio = ratio;
    {
      const testing_support::PoolThreadWatch pool;
      painted(*QApplication::style(), bar);
      if (pool.threadsWoken() == 0) GTEST_SKIP() << "this Qt fills a tall scroll bar on the painting thread";
    }
    const testing_support::PoolThreadWatch pool;
    painted(*bandedScrollBarStyle(), bar);
    EXPECT_EQ(pool.threadsWoken(), 0) << "pixel ratio " << ratio;
  }
}

// What is drawn in bands lands where one paint puts it, within the area and
// the painter's clip, even where the drawing sets a clip of its own.
TEST(RowBandPainting, BandsGiveThePictureOfOnePaint) {
  const QRect area(5, 10, 30, 280);
  auto draw = [&](QPainter& painter) {
    QLinearGradient gradient(0, 0, 40, 0);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(QRect(0, 0, 40, 300), gradient);
    painter.setClipRect(QRect(8, 0, 20, 300));
    painter.setPen(QColor(0, 0, 0, 40));
    painter.drawRect(area.adjusted(4, 4, -4, -4));
    painter.setBrush(QBrush(Qt::red, Qt::Dense4Pattern));
    painter.drawRect(area.adjusted(10, 30, -10, -30));
  };
  auto blank = [] {
    QImage image(40, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
  };
  QImage once = blank();
  {
    QPainter painter(&once);
    draw(painter);
  }
  for (const QRect& clip : {QRect(0, 0, 40, 300), QRect(0, 20, 40, 250), QRect(12, 100, 9, 9)}) {
    QImage banded = blank();
    QPainter painter(&banded);
    painter.setClipRect(clip);
    int bands = 0;
    paintInRowBands(painter, area, [&](QPainter& band) {
      ++bands;
      draw(band);
    });
    painter.end();
    EXPECT_GT(bands, 1);
    QImage expected = blank();
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x)
        if (clip.contains(x, y) && area.contains(x, y)) expected.setPixel(x, y, once.pixel(x, y));
    EXPECT_EQ(differingPixels(banded, expected), 0) << clip.y() << " " << clip.height();
  }
}

} // namespace
