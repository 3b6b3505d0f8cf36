/*
 * Builds small EMF and WMF files in memory with libUEMF and draws the same pictures with QPainter,
 * so that a rendering of a metafile can be compared with a drawing that never went through one.
 * Each metafile function has a drawing partner with the same coordinates and colours, so a change
 * to one must be made in the other. The drawings work in a square of 96 units, which reference()
 * scales to the image size asked for; differingShare() then tells how far two images are apart.
 * The EMF fixtures go through EmfBuilder, which owns the libUEMF state and the scratch file, while
 * the WMF one makes its calls directly. Records take effect in the order they are added, so
 * selections, mapping and clipping hold for what follows them.
 */
#include "metafile_fixtures.h"

#include <uemf.h>
#include <uemf_utf.h>
#include <uwmf.h>

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryFile>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace metafile_fixtures {

namespace {

// libUEMF writes its files to disk; the bytes are read back from a temporary file.
QByteArray readAndForget(const QString& path) {
  // Removing the file is left to the caller: the EmfBuilder destructor or the end of mappedWmf().
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("libUEMF wrote no file");
  return file.readAll();
}

QString scratchName() {
  // The temporary file is gone once this returns; only its unique name is used, with a suffix, and
  // libUEMF creates the file under that name itself.
  QTemporaryFile file;
  if (!file.open()) throw std::runtime_error("no temporary file");
  return file.fileName() + QStringLiteral(".mf");
}

// Takes two corners, not a corner and a size: box(8, 8, 40, 30) is 32 wide and 22 high.
U_RECTL box(int left, int top, int right, int bottom) {
  return rectl_set(pointl_set(left, top), pointl_set(right, bottom));
}

// Collects the records of one EMF. Objects are created by pen() or brush(), put to use by select()
// and deleted by remove() once another one is selected. finish() comes last and once: it frees the
// libUEMF state that add() needs.
class EmfBuilder {
 public:
  // One inch square: frame 2540 hundredths of a millimetre, reference device
  // 960 pixels over 254 mm (96 dots per inch).
  EmfBuilder() : path_(scratchName()) {
    // libUEMF calls return 0 on success, so a nonzero value from either one means failure.
    if (emf_start(path_.toLocal8Bit().constData(), 65536, 65536, &et_) || emf_htable_create(64, 64, &eht_))
      throw std::runtime_error("libUEMF cannot start");
    // The bounds are inclusive pixels, 0 to 95 for 96 of them. The header has to be the first
    // record of the file.
    add(U_EMRHEADER_set(box(0, 0, 95, 95), box(0, 0, 2540, 2540), nullptr, 0, nullptr, sizel_set(960, 960),
                        sizel_set(254, 254), 0));
  }
  ~EmfBuilder() {
    // Still set only when an exception left the builder before finish() was through; finish()
    // clears both, so nothing is freed twice.
    if (et_) emf_free(&et_);
    if (eht_) emf_htable_free(&eht_);
    QFile::remove(path_);
  }
  // Takes over the record: the last argument of emf_append makes it free the memory after copying,
  // so callers must not free or reuse it. A null record, which a failed libUEMF call returns, is
  // reported like a failed append.
  void add(char* record) {
    if (!record || emf_append(reinterpret_cast<PU_ENHMETARECORD>(record), et_, 1))
      throw std::runtime_error("libUEMF cannot add a record");
  }
  // For emfFontHandle(), which registers a font in the same table as the pens and brushes.
  EMFHANDLES* handles() { return eht_; }
  // Returns the table handle that createpen_set fills in. The pen draws nothing until it is passed
  // to select().
  std::uint32_t pen(std::uint32_t style, int width, U_COLORREF colour) {
    std::uint32_t ih = 0;
    add(createpen_set(&ih, eht_, logpen_set(style, point_set(width, width), colour)));
    return ih;
  }
  std::uint32_t brush(U_COLORREF colour) {
    std::uint32_t ih = 0;
    add(createbrushindirect_set(&ih, eht_, logbrush_set(U_BS_SOLID, colour, 0)));
    return ih;
  }
  // Also takes stock objects such as U_NULL_PEN, which need no creation and no remove().
  void select(std::uint32_t ih) { add(selectobject_set(ih, eht_)); }
  // The library gets the address of the parameter, a copy, so the caller's variable keeps the old
  // number and must not be used again.
  void remove(std::uint32_t ih) { add(deleteobject_set(&ih, eht_)); }
  QByteArray finish() {
    // The end record must be in before emf_finish completes the file, and the file must be
    // complete before it is read back. It is deleted later, by the destructor, when the bytes have
    // already been returned.
    add(U_EMREOF_set(0, nullptr, et_));
    if (emf_finish(et_, eht_)) throw std::runtime_error("libUEMF cannot finish");
    emf_free(&et_);
    emf_htable_free(&eht_);
    et_ = nullptr;
    eht_ = nullptr;
    return readAndForget(path_);
  }

 private:
  QString path_;
  EMFTRACK* et_ = nullptr;
  EMFHANDLES* eht_ = nullptr;
};

// Gives libUEMF the contiguous array it expects. The number of points is passed separately in each
// call and must match the list.
std::vector<U_POINTL> points32(std::initializer_list<QPoint> points) {
  std::vector<U_POINTL> out;
  for (const QPoint& p : points) out.push_back(point32_set(p.x(), p.y()));
  return out;
}

QPen qtPen(QColor colour, double width) {
  QPen pen(colour, width);
  // Qt's defaults are square caps and bevel joins; a plain U_PS_SOLID pen has round ones.
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

} // namespace

// --- shapes ---------------------------------------------------------------------

QByteArray shapesEmf() {
  EmfBuilder emf;
  const std::uint32_t red = emf.pen(U_PS_SOLID, 3, U_RGB(255, 0, 0));
  emf.select(red);
  const std::uint32_t blue = emf.brush(U_RGB(0, 0, 255));
  emf.select(blue);
  emf.add(U_EMRRECTANGLE_set(box(8, 8, 40, 30)));
  emf.add(U_EMRELLIPSE_set(box(50, 8, 88, 30)));
  auto triangle = points32({{8, 40}, {30, 40}, {19, 58}});
  emf.add(U_EMRPOLYGON_set(box(8, 40, 30, 58), 3, triangle.data()));
  // Both squares lie in one array of 8 points; counts splits it into two polygons of 4.
  auto squares = points32({{36, 40}, {46, 40}, {46, 50}, {36, 50}, {50, 40}, {60, 40}, {60, 50}, {50, 50}});
  const std::uint32_t counts[] = {4, 4};
  emf.add(U_EMRPOLYPOLYGON_set(box(36, 40, 60, 50), 2, counts, 8, squares.data()));
  auto line = points32({{66, 40}, {88, 58}, {66, 58}});
  emf.add(U_EMRPOLYLINE_set(box(66, 40, 88, 58), 3, line.data()));
  auto curve = points32({{8, 62}, {20, 44}, {30, 80}, {40, 62}});
  // One start point, two control points and the end point. This record strokes the curve and does
  // not fill it.
  emf.add(U_EMRPOLYBEZIER_set(box(8, 44, 40, 80), 4, curve.data()));
  // A pen and a brush deleted once another is selected; the stock null pen.
  const std::uint32_t black = emf.pen(U_PS_SOLID, 2, U_RGB(0, 0, 0));
  emf.select(black);
  emf.remove(red);
  // The arc runs counterclockwise between two points seen from the centre (54, 70): (64, 70) is
  // straight right, 0 degrees, and (54, 60) straight up, 90 degrees.
  emf.add(U_EMRARC_set(box(44, 60, 64, 80), pointl_set(64, 70), pointl_set(54, 60)));  // 0 to 90 degrees
  emf.select(U_NULL_PEN);
  emf.remove(black);
  // The size is the width and height of the corner ellipse, so 8 by 8 means a radius of 4. The
  // blue brush is still selected.
  emf.add(U_EMRROUNDRECT_set(box(8, 84, 40, 94), sizel_set(8, 8)));
  const std::uint32_t yellow = emf.brush(U_RGB(255, 255, 0));
  emf.select(yellow);
  emf.remove(blue);
  emf.add(U_EMRPIE_set(box(66, 62, 94, 90), pointl_set(94, 76), pointl_set(80, 62)));  // 0 to 90 degrees
  // From the centre (54, 88) the start is straight left and the end straight right;
  // counterclockwise that passes the bottom, which leaves the lower half.
  emf.add(U_EMRCHORD_set(box(44, 82, 64, 94), pointl_set(44, 88), pointl_set(64, 88)));  // 180 to 360 degrees
  return emf.finish();
}

void drawShapes(QPainter& p) {
  p.setPen(qtPen(Qt::red, 3));
  p.setBrush(Qt::blue);
  p.drawRect(QRectF(QPointF(8, 8), QPointF(40, 30)));
  p.drawEllipse(QRectF(QPointF(50, 8), QPointF(88, 30)));
  p.drawPolygon(QPolygonF({{8, 40}, {30, 40}, {19, 58}}), Qt::OddEvenFill);
  QPainterPath squares;
  squares.addPolygon(QPolygonF({{36, 40}, {46, 40}, {46, 50}, {36, 50}}));
  squares.closeSubpath();
  squares.addPolygon(QPolygonF({{50, 40}, {60, 40}, {60, 50}, {50, 50}}));
  squares.closeSubpath();
  p.drawPath(squares);
  p.drawPolyline(QPolygonF({{66, 40}, {88, 58}, {66, 58}}));
  QPainterPath curve(QPointF(8, 62));
  curve.cubicTo(20, 44, 30, 80, 40, 62);
  // drawPath would also fill the curve with the blue brush; the metafile only strokes it.
  p.strokePath(curve, p.pen());
  p.setPen(qtPen(Qt::black, 2));
  // Qt counts angles in sixteenths of a degree, counterclockwise from the right: 90 * 16 is a
  // quarter turn.
  p.drawArc(QRectF(QPointF(44, 60), QPointF(64, 80)), 0, 90 * 16);
  p.setPen(Qt::NoPen);
  QPainterPath rounded;
  // Qt takes radii, half of the 8 by 8 corner ellipse in the record.
  rounded.addRoundedRect(QRectF(QPointF(8, 84), QPointF(40, 94)), 4, 4);
  p.drawPath(rounded);
  p.setBrush(Qt::yellow);
  p.drawPie(QRectF(QPointF(66, 62), QPointF(94, 90)), 0, 90 * 16);
  // The second angle is the length of the sweep, not its end: from 180 degrees on for another 180.
  p.drawChord(QRectF(QPointF(44, 82), QPointF(64, 94)), 180 * 16, 180 * 16);
}

// --- mapping ---------------------------------------------------------------------

QByteArray mappedEmf() {
  EmfBuilder emf;
  // The mode must come before the extents, which the fixed mapping modes ignore. 1000 logical
  // units then span 96 pixels, so 100 becomes 9.6 and 400 becomes 38.4.
  emf.add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
  emf.add(U_EMRSETWINDOWEXTEX_set(sizel_set(1000, 1000)));
  emf.add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(96, 96)));
  emf.select(U_NULL_PEN);
  const std::uint32_t green = emf.brush(U_RGB(0, 160, 0));
  emf.select(green);
  emf.add(U_EMRRECTANGLE_set(box(100, 100, 400, 400)));
  // Clipped to the top right quarter until the saved context comes back.
  emf.add(U_EMRSAVEDC_set());
  emf.add(U_EMRINTERSECTCLIPRECT_set(box(500, 0, 1000, 500)));
  const std::uint32_t red = emf.brush(U_RGB(255, 0, 0));
  emf.select(red);
  // Covers the whole window, but only the clipped quarter, x from 500 to 1000 and y from 0 to 500,
  // may turn red.
  emf.add(U_EMRRECTANGLE_set(box(0, 0, 1000, 1000)));
  // -1 names the most recently saved context; it brings back both the green brush and the
  // unclipped area.
  emf.add(U_EMRRESTOREDC_set(-1));
  // Back to green, unclipped; moved 100 units right by the world transform.
  emf.add(U_EMRSETWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 100, 0)));
  // With the shift of 100 this lands at x from 100 to 400, where drawMapped() paints it.
  emf.add(U_EMRRECTANGLE_set(box(0, 600, 300, 900)));
  // U_MWT_IDENTITY resets the transform and ignores the matrix given; without it the ellipse would
  // move 100 units right as well.
  emf.add(U_EMRMODIFYWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 0, 0), U_MWT_IDENTITY));
  const std::uint32_t blue = emf.brush(U_RGB(0, 0, 255));
  emf.select(blue);
  emf.add(U_EMRELLIPSE_set(box(600, 600, 900, 900)));
  return emf.finish();
}

void drawMapped(QPainter& p) {
  // The divisor is a double because 96 / 1000 in integers is 0.
  p.scale(96 / 1000.0, 96 / 1000.0);
  p.setPen(Qt::NoPen);
  p.fillRect(QRectF(QPointF(100, 100), QPointF(400, 400)), QColor(0, 160, 0));
  // The quarter that clipping leaves of the red rectangle is painted directly, so the drawing
  // needs no clip.
  p.fillRect(QRectF(QPointF(500, 0), QPointF(1000, 500)), Qt::red);
  p.fillRect(QRectF(QPointF(100, 600), QPointF(400, 900)), QColor(0, 160, 0));
  p.setBrush(Qt::blue);
  p.drawEllipse(QRectF(QPointF(600, 600), QPointF(900, 900)));
}

// --- bitmaps ---------------------------------------------------------------------

QImage fixtureBitmap() {
  QImage image(4, 2, QImage::Format_RGB32);
  const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 255, 0),
                          qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(255, 255, 255), qRgb(0, 0, 0)};
  // Eight different colours show up a flipped row or swapped channels. Index 5, for example, is
  // column 1 of row 1, magenta.
  for (int i = 0; i < 8; ++i) image.setPixel(i % 4, i / 4, colours[i]);
  return image;
}

QByteArray bitmapEmf() {
  const QImage image = fixtureBitmap();
  // 24 bits a pixel, rows stored bottom first, each 12 bytes (a multiple of 4).
  QByteArray pixels;
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      // A 24-bit DIB stores blue first. Four pixels of 3 bytes fill a row of 12 exactly; another
      // width could need padding bytes.
      pixels.append(static_cast<char>(qBlue(c)));
      pixels.append(static_cast<char>(qGreen(c)));
      pixels.append(static_cast<char>(qRed(c)));
    }
  }
  // A positive height of 2 marks the rows as bottom first, and 3780 pixels a metre is about 96 per
  // inch.
  const U_BITMAPINFOHEADER header =
      bitmapinfoheader_set(4, 2, 1, 24, U_BI_RGB, static_cast<uint32_t>(pixels.size()), 3780, 3780, 0, 0);
  PU_BITMAPINFO info = bitmapinfo_set(header, nullptr);
  EmfBuilder emf;
  // The 4 by 2 source is stretched to 40 by 40, so a source pixel becomes 10 wide and 20 high.
  emf.add(U_EMRSTRETCHDIBITS_set(box(4, 4, 43, 43), pointl_set(4, 4), pointl_set(40, 40), pointl_set(0, 0),
                                 pointl_set(4, 2), U_DIB_RGB_COLORS, U_SRCCOPY, info,
                                 static_cast<uint32_t>(pixels.size()), pixels.data()));
  emf.add(U_EMRSETDIBITSTODEVICE_set(box(60, 60, 63, 61), pointl_set(60, 60), pointl_set(0, 0), pointl_set(4, 2),
                                     U_DIB_RGB_COLORS, 0, 2, info, static_cast<uint32_t>(pixels.size()),
                                     pixels.data()));
  // The records hold their own copies of the bitmap header, so it is freed once, after both are
  // added.
  std::free(info);
  return emf.finish();
}

void drawBitmap(QPainter& p) {
  const QImage image = fixtureBitmap();
  // Smooth scaling is not switched on, so the enlarged pixels keep hard edges.
  p.drawImage(QRectF(4, 4, 40, 40), image);
  p.drawImage(QPointF(60, 60), image);
}

// --- text --------------------------------------------------------------------------

namespace {

std::uint32_t emfFontHandle(EmfBuilder& emf, int height, const char* face) {
  // The converted name is allocated by the library and copied into the font structure, so it can
  // be freed right after. A negative height asks for the character height rather than the cell
  // height, as setPixelSize does in textFont().
  std::uint16_t* name = U_Utf8ToUtf16le(face, 0, nullptr);
  const U_LOGFONT font = logfont_set(height, 0, 0, 0, 400, 0, 0, 0, U_ANSI_CHARSET, 0, 0, 0, 0, name);
  std::free(name);
  std::uint32_t ih = 0;
  emf.add(extcreatefontindirectw_set(&ih, emf.handles(), reinterpret_cast<const char*>(&font), nullptr));
  return ih;
}

QFont textFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(20);
  return font;
}

// Each character's advance in whole pixels, as a Windows program records them.
std::vector<std::uint32_t> advancesOf(const QString& text) {
  // Characters are measured singly, so kerning plays no part, and rounded: 12.6 becomes 13. The
  // metafile and the drawing both use these numbers, which keeps their letters in step.
  const QFontMetricsF m(textFont());
  std::vector<std::uint32_t> advances;
  for (QChar c : text) advances.push_back(static_cast<std::uint32_t>(std::lround(m.horizontalAdvance(c))));
  return advances;
}

// What the point means, centre or right end, baseline or top, depends on the alignment record
// added before.
void emfText(EmfBuilder& emf, QPoint at, const char* text) {
  size_t length = 0;
  std::uint16_t* wide = U_Utf8ToUtf16le(text, 0, &length);
  std::vector<std::uint32_t> advances = advancesOf(QString::fromUtf8(text));
  // The advances need one entry per UTF-16 unit, which the QString in advancesOf() gives. The box
  // with right and bottom at -1 is an empty rectangle.
  char* record = emrtext_set(pointl_set(at.x(), at.y()), static_cast<U_NUM_STR>(length), 2, wide, 0,
                             box(0, 0, -1, -1), advances.data());
  emf.add(U_EMREXTTEXTOUTW_set(box(0, 0, -1, -1), U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(record)));
  // emrtext_set's block is copied into the text record; add() frees only that record, so this one
  // is freed here.
  std::free(record);
  std::free(wide);
}

// The characters one by one at their recorded advances, the first at x.
void drawAdvanced(QPainter& p, double x, double y, const QString& text) {
  const std::vector<std::uint32_t> advances = advancesOf(text);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Painting at a point puts the baseline at y, so callers convert a top position first.
    p.drawText(QPointF(x, y), QString(text[i]));
    x += advances[static_cast<std::size_t>(i)];
  }
}

// The sum of the rounded advances, not the width of the font's own layout, so centred and
// right-aligned text starts where the metafile's does.
double widthOf(const QString& text) {
  double width = 0;
  for (std::uint32_t a : advancesOf(text)) width += a;
  return width;
}

} // namespace

QByteArray textEmf() {
  EmfBuilder emf;
  emf.select(emfFontHandle(emf, -20, "Liberation Sans"));
  emf.add(U_EMRSETTEXTCOLOR_set(U_RGB(0, 100, 0)));
  emf.add(U_EMRSETBKMODE_set(U_TRANSPARENT));
  // The point is the middle of the text on its baseline; after the next alignment record it is the
  // top right corner.
  emf.add(U_EMRSETTEXTALIGN_set(U_TA_CENTER | U_TA_BASELINE));
  emfText(emf, QPoint(48, 40), "Quillory");
  emf.add(U_EMRSETTEXTALIGN_set(U_TA_RIGHT | U_TA_TOP));
  emfText(emf, QPoint(90, 80), "abc");
  return emf.finish();
}

void drawText(QPainter& p) {
  const QFont font = textFont();
  const QFontMetricsF m(font);
  p.setFont(font);
  p.setPen(QColor(0, 100, 0));
  // The alignment is worked out by hand: half the width to the left for centred text, and below
  // the whole width to the left and the ascent down to the baseline.
  drawAdvanced(p, 48 - widthOf(QStringLiteral("Quillory")) / 2, 40, QStringLiteral("Quillory"));
  drawAdvanced(p, 90 - widthOf(QStringLiteral("abc")), 80 + m.ascent(), QStringLiteral("abc"));
}

// --- a Windows metafile -------------------------------------------------------------

QByteArray mappedWmf() {
  const QString path = scratchName();
  WMFTRACK* wt = nullptr;
  WMFHANDLES* wht = nullptr;
  if (wmf_start(path.toLocal8Bit().constData(), 65536, 65536, &wt) || wmf_htable_create(64, 64, &wht))
    throw std::runtime_error("libUEMF cannot start");
  // Copies the wt pointer, so it can only be defined after wmf_start has set it. As in EmfBuilder,
  // the library frees the record.
  auto add = [wt](char* record) {
    if (!record || wmf_append(reinterpret_cast<U_METARECORD*>(record), wt, 1))
      throw std::runtime_error("libUEMF cannot add a record");
  };
  // A picture of one inch square at 400 units an inch, matching the window extent of 400 below.
  U_PAIRF inch{1.0f, 1.0f};
  if (wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(&inch, 400)), wt, 1))
    throw std::runtime_error("libUEMF cannot add the header");
  add(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
  // The window starts at (100, 100), so x = 140 lies 40 units in, at 40 * 96 / 400 = 9.6 pixels.
  add(U_WMRSETWINDOWORG_set(point16_set(100, 100)));
  add(U_WMRSETWINDOWEXT_set(point16_set(400, 400)));
  add(U_WMRSETBKMODE_set(U_TRANSPARENT));
  std::uint32_t ih = 0;
  add(wcreatepenindirect_set(&ih, wht, U_PEN_set(U_PS_NULL, 0, U_RGB(0, 0, 0))));
  add(wselectobject_set(ih, wht));
  std::uint32_t green = 0;
  add(wcreatebrushindirect_set(&green, wht, U_WLOGBRUSH_set(U_BS_SOLID, U_RGB(0, 160, 0), 0)));
  add(wselectobject_set(green, wht));
  add(U_WMRRECTANGLE_set(U_RECT16_set(point16_set(140, 140), point16_set(260, 260))));
  std::uint32_t blue = 0;
  add(wcreatebrushindirect_set(&blue, wht, U_WLOGBRUSH_set(U_BS_SOLID, U_RGB(0, 0, 255), 0)));
  add(wselectobject_set(blue, wht));
  // Deleted only once blue has taken its place as the selected brush.
  add(wdeleteobject_set(&green, wht));
  add(U_WMRELLIPSE_set(U_RECT16_set(point16_set(300, 140), point16_set(460, 260))));
  const U_POINT16 triangle[] = {point16_set(140, 300), point16_set(260, 300), point16_set(200, 400)};
  add(U_WMRPOLYGON_set(3, triangle));
  std::uint32_t pen = 0;
  add(wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_SOLID, 8, U_RGB(200, 0, 0))));
  add(wselectobject_set(pen, wht));
  add(U_WMRMOVETO_set(point16_set(300, 320)));
  add(U_WMRLINETO_set(point16_set(460, 400)));
  U_FONT* font = U_FONT_set(-60, 0, 0, 0, 700, 0, 0, 0, U_ANSI_CHARSET, 0, 0, 0, 0,
                            const_cast<char*>("Liberation Serif"));
  std::uint32_t fontHandle = 0;
  add(wcreatefontindirect_set(&fontHandle, wht, font));
  // The font record keeps its own copy of this allocated structure.
  std::free(font);
  add(wselectobject_set(fontHandle, wht));
  add(U_WMRSETTEXTCOLOR_set(U_RGB(0, 0, 0)));
  add(U_WMRTEXTOUT_set(point16_set(120, 420), const_cast<char*>("WMF")));
  add(U_WMREOF_set());
  // Completes the file on disk, so it must come before the bytes are read.
  if (wmf_finish(wt)) throw std::runtime_error("libUEMF cannot finish");
  wmf_free(&wt);
  wmf_htable_free(&wht);
  const QByteArray bytes = readAndForget(path);
  QFile::remove(path);
  return bytes;
}

void drawMappedWmf(QPainter& p) {
  p.save();
  p.scale(96 / 400.0, 96 / 400.0);
  // Qt applies the transform added last to the points first: 140 - 100 = 40, and then the scale
  // makes it 9.6.
  p.translate(-100, -100);
  p.setPen(Qt::NoPen);
  p.fillRect(QRectF(QPointF(140, 140), QPointF(260, 260)), QColor(0, 160, 0));
  p.setBrush(Qt::blue);
  p.drawEllipse(QRectF(QPointF(300, 140), QPointF(460, 260)));
  p.drawPolygon(QPolygonF({{140, 300}, {260, 300}, {200, 400}}));
  p.setPen(qtPen(QColor(200, 0, 0), 8));
  p.drawLine(QPointF(300, 320), QPointF(460, 400));
  // The text is placed and sized in pixels, so the 400 unit scale has to go first.
  p.restore();
  // 60 units high: 14.4 pixels, drawn at a whole pixel size.
  QFont font(QStringLiteral("Liberation Serif"));
  font.setPixelSize(14);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::black);
  // The text point (120, 420) is 20 and 320 units from the window's origin, 4.8 and 76.8 pixels;
  // it marks the top left corner, so the ascent is added to reach the baseline.
  p.drawText(QPointF(20 * 96 / 400.0, 320 * 96 / 400.0 + QFontMetricsF(font).ascent()), QStringLiteral("WMF"));
}

// --- comparing ---------------------------------------------------------------------

QImage reference(void (*draw)(QPainter&), QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // An image of 192 by 192 shows the 96 unit square at twice the size.
  painter.scale(size.width() / 96.0, size.height() / 96.0);
  draw(painter);
  return image;
}

double differingShare(const QImage& a, const QImage& b, int tolerance) {
  // A null image or another size counts as wholly different, which also keeps the division below
  // from dividing by zero.
  if (a.size() != b.size() || a.isNull()) return 1;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  int differing = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      // One channel beyond the tolerance is enough, alpha included. With a tolerance of 10, 200
      // against 210 still passes and 211 does not.
      if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
          std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
        ++differing;
    }
  }
  return static_cast<double>(differing) / (x.width() * x.height());
}

} // namespace metafile_fixtures
