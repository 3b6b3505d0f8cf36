#pragma once
// Painting that stays on the GUI thread.
//
// Qt's raster engine shares a fill of 96 spans or more (a gradient, a
// translucent line, a rectangle's outline: one or two spans a row) out to the
// global thread pool in pieces of about 64 spans and waits until the pool's
// threads have filled them all. One such hand-over costs little CPU but a
// thread wake-up per piece of wall time, and a long vertical scroll bar of
// the usual styles makes several of them each time it paints: on a window of
// four frames they were most of a resize. Painted into images of a few rows,
// band by band, the same drawing is filled by the painting thread alone; the
// bands' images are then copied in place.

#include <QProxyStyle>
#include <functional>

class QAbstractScrollArea;
class QPainter;
class QRect;

// Calls paint once for each band of rows of area (in the painter's
// coordinates) with a painter on an image of that band, and copies the image
// onto painter, within painter's clip; what paint draws outside area is lost
// and a clip that paint sets stays inside its band. Where the copy could
// change the picture (a transform other than a whole translation, an
// opacity, another composition mode, a device that is not Qt's raster
// engine), and for an area of one band, paint gets painter itself.
void paintInRowBands(QPainter& painter, const QRect& area, const std::function<void(QPainter&)>& paint);

// A style that is its base style (the application's when none is given)
// except that scroll bars are painted in row bands. Where the base style
// covers its bar (Fusion does) the pixels are the same; where it leaves the
// background showing, translucent drawing over it may round a step
// differently; and a polyline one of whose sides runs off a band's image
// loses its corner pixel (Qt's raster engine cuts such a line at the image's
// edge before it draws, and the corner goes with it).
class BandedScrollBarStyle : public QProxyStyle {
 public:
  // Owns base.
  explicit BandedScrollBarStyle(QStyle* base = nullptr);
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
};

// One BandedScrollBarStyle over the application's style as it was when first
// asked for, owned by the application.
QStyle* bandedScrollBarStyle();

// The area's two scroll bars paint in row bands.
void paintScrollBarsInBands(QAbstractScrollArea& area);
