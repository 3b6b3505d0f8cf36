#pragma once
// Metafiles written by libUEMF's record writers, each with the same picture
// drawn straight onto a QPainter (the reference the played metafile is
// compared with). All are one inch square at 96 dots per inch: 96 x 96.

#include <QByteArray>
#include <QImage>
#include <QSize>

class QPainter;

namespace metafile_fixtures {

// An EMF of shapes: a red pen 3 wide over a blue brush; a rectangle, an
// ellipse, a polygon, a poly-polygon, a polyline, a Bezier curve, a rounded
// rectangle, a pie, a chord and an arc; a pen and a brush deleted and the
// stock null pen selected on the way.
QByteArray shapesEmf();
void drawShapes(QPainter& painter);

// An EMF whose records count in thousandths of the picture (MM_ANISOTROPIC,
// window 1000 x 1000 over a viewport of 96 x 96), with a world transform
// that moves a square, a clip rectangle kept inside a saved device context
// and gone after it is restored.
QByteArray mappedEmf();
void drawMapped(QPainter& painter);

// An EMF of a 4 x 2 bitmap of eight colours stretched over the left half
// (StretchDIBits) and drawn at its own size at (60, 60) (SetDIBitsToDevice).
QByteArray bitmapEmf();
void drawBitmap(QPainter& painter);
QImage fixtureBitmap();

// An EMF of text: "Quillory" in 20-pixel Liberation Sans, dark green, centred
// on (48, 40) on its baseline, and "abc" right-aligned to (90, 80) at its
// top, transparent background.
QByteArray textEmf();
void drawText(QPainter& painter);

// A placeable WMF whose window is 400 x 400 units from (100, 100): a green
// rectangle, a blue ellipse, a polygon and a line in those units, and text.
QByteArray mappedWmf();
void drawMappedWmf(QPainter& painter);

// Picture and reference at a size, on a transparent background, antialiased.
QImage reference(void (*draw)(QPainter&), QSize size);

// The share of pixels (0..1) whose colour (alpha included) differs by more
// than `tolerance` on some channel.
double differingShare(const QImage& a, const QImage& b, int tolerance = 64);

} // namespace metafile_fixtures
