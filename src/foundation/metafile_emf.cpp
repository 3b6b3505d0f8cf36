// The records of an enhanced metafile, played onto the canvas. Every field
// offset below is from the record's start (its type and size take 0 to 8).

#include "foundation/metafile_canvas.h"

#include "platform/code_page.h"

#include <QtEndian>

#include <string>

namespace {

// The low byte is red, so 0x00336699 gives red 0x99, green 0x66 and blue 0x33. The top byte is
// ignored and the colour is opaque.
QColor emfColour(const MetafileFields& r, std::int64_t at) {
  const std::uint32_t c = r.u32(at);  // COLORREF: red, green, blue, 0
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QPointF emfPoint(const MetafileFields& r, std::int64_t at) { return QPointF(r.i32(at), r.i32(at + 4)); }

// Width and height are signed and kept as read, so a negative extent reaches the canvas as a
// negative size.
QSizeF emfSize(const MetafileFields& r, std::int64_t at) { return QSizeF(r.i32(at), r.i32(at + 4)); }

// The record holds two corners, not a corner and a size: left, top, right, bottom. Corners given
// in the reverse order make a rectangle of negative width or height, which is why the callers that
// build shapes from it normalise it first.
QRectF emfRect(const MetafileFields& r, std::int64_t at) {
  return QRectF(emfPoint(r, at), emfPoint(r, at + 8));
}

// `count` points of 32-bit (or 16-bit) coordinates at `at`; none when they
// do not fit in the record.
std::optional<QPolygonF> emfPoints(const MetafileFields& r, std::int64_t at, std::int64_t count, bool small) {
  const int size = small ? 4 : 8;
  // The count comes from the record, so it is checked before anything is reserved. Dividing the
  // room left, rather than multiplying the count, keeps the test free of overflow, and has(at, 0)
  // comes first so that the room is not negative. With 32 bytes left, up to 4 points of 32-bit
  // coordinates fit, or 8 of 16-bit ones.
  if (count < 0 || !r.has(at, 0) || count > (r.size() - at) / size) return std::nullopt;
  QPolygonF points;
  points.reserve(static_cast<qsizetype>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t p = at + i * size;
    points.append(small ? QPointF(r.i16(p), r.i16(p + 2)) : emfPoint(r, p));
  }
  return points;
}

// The single-list poly records: bounds, a count at 24, the points at 28.
bool playEmfPoly(MetafileCanvas& canvas, const MetafileFields& r, std::uint32_t type) {
  const bool small = type >= emr::PolyBezier16;
  // The 16-bit types run in the same order as the 32-bit ones, so shifting by the distance between
  // the two first members gives the 32-bit twin. One switch then serves both, and `small` alone
  // remembers how wide the coordinates are.
  const std::uint32_t base = small ? type - emr::PolyBezier16 + emr::PolyBezier : type;
  const auto points = emfPoints(r, 28, r.u32(24), small);
  if (!points) return false;
  switch (base) {
    case emr::PolyBezier: canvas.polyBezier(*points); break;
    case emr::Polygon: {
      // A polygon of one point or none has no outline. It counts as played, although nothing is
      // drawn.
      if (points->size() < 2) return true;
      QPainterPath p;
      p.addPolygon(*points);
      // The record does not repeat the first point at the end, so the last side, back to the
      // start, is added here.
      p.closeSubpath();
      canvas.drawShape(p, true);
      break;
    }
    case emr::Polyline: canvas.polyline(*points); break;
    case emr::PolyBezierTo: canvas.polyBezierTo(*points); break;
    case emr::PolylineTo: canvas.polylineTo(*points); break;
    default: return false;
  }
  return true;
}

// Poly-polylines and poly-polygons: bounds, the number of lists at 24, the
// number of points at 28, each list's count from 32, then the points.
bool playEmfPolyPoly(MetafileCanvas& canvas, const MetafileFields& r, bool small, bool polygon) {
  const std::int64_t lists = r.u32(24), total = r.u32(28);
  // This bounds the table of counts before its length is used to find the points. A record of 48
  // bytes has room for (48 - 32) / 4 = 4 lists.
  if (lists > (r.size() - 32) / 4) return false;
  const auto points = emfPoints(r, 32 + 4 * lists, total, small);
  if (!points) return false;
  QPainterPath p;
  std::int64_t used = 0;
  for (std::int64_t i = 0; i < lists; ++i) {
    const std::int64_t count = r.u32(32 + 4 * i);
    // Each list takes its points from where the previous one stopped, and may not take more than
    // are left. With 10 points and counts of 4 and 7, the second list fails because only 6 remain.
    // Nothing has been drawn by then, as the path goes to the canvas only after the loop.
    if (count > total - used) return false;
    p.addPolygon(points->mid(static_cast<qsizetype>(used), static_cast<qsizetype>(count)));
    if (polygon) p.closeSubpath();
    used += count;
  }
  // All the lists go out as one shape, so that where polygons overlap or nest, the fill mode
  // decides which areas are filled. Drawn one by one, an inner polygon could not cut a hole in an
  // outer one. Polylines are stroked only.
  canvas.drawShape(p, polygon);
  return true;
}

MetafilePen emfPen(std::uint32_t style, double width, QColor colour) {
  MetafilePen pen;
  pen.style = style;
  pen.width = width;
  pen.color = colour;
  // The style word also carries bits outside PS_STYLE_MASK, so the mask is needed to recognise
  // PS_NULL. The whole word is kept in pen.style.
  pen.null = (style & gdi::PS_STYLE_MASK) == gdi::PS_NULL;
  return pen;
}

MetafileBrush emfBrush(std::uint32_t style, QColor colour, std::uint32_t hatch) {
  MetafileBrush brush;
  brush.color = colour;
  brush.null = style == gdi::BS_NULL;
  // Hatches are numbered 0 to 5, and a larger number falls back to 0. A brush that is neither null
  // nor hatched keeps hatch at -1 and is left with its plain colour.
  if (style == gdi::BS_HATCHED) brush.hatch = hatch <= 5 ? static_cast<int>(hatch) : 0;
  return brush;
}

// A LOGFONTW at `at`: height, width, escapement, orientation, weight (int32
// each), italic, underline, strike-out, character set (one byte each), four
// more bytes, then 32 UTF-16 characters of face name.
MetafileFont emfFont(const MetafileFields& r, std::int64_t at) {
  MetafileFont font;
  // The sign is kept, because it tells a character height from a cell height.
  font.height = r.i32(at);
  font.escapement = r.i32(at + 8);
  font.weight = r.i32(at + 16);
  font.italic = r.u8(at + 20) != 0;
  font.underline = r.u8(at + 21) != 0;
  font.strikeOut = r.u8(at + 22) != 0;
  font.charset = r.u8(at + 23);
  const QByteArray face = r.block(at + 28, 64);
  QString name;
  // The name ends at the first zero, or after 32 characters if there is none. Testing i + 1 keeps
  // the two-byte read inside the block if its length is odd or zero.
  for (qsizetype i = 0; i + 1 < face.size(); i += 2) {
    const char16_t c = qFromLittleEndian<quint16>(face.constData() + i);
    if (c == 0) break;
    name.append(QChar(c));
  }
  font.face = name;
  return font;
}

// EXTTEXTOUTA and EXTTEXTOUTW: bounds, graphics mode, scales, then the text
// at 36: reference point, character count at 44, the string's offset at 48,
// options at 52, the rectangle at 56, the advances' offset at 72.
bool playEmfText(MetafileCanvas& canvas, const MetafileFields& r, bool wide) {
  // The 40 bytes from 36 reach to 76, so they cover every fixed field read below, including the
  // advances' offset at 72.
  if (!r.has(36, 40)) return false;
  const std::uint32_t options = r.u32(52);
  // With this option the string holds glyph numbers of a particular font, not characters, so it
  // can't be turned into text and the record is skipped.
  if (options & gdi::ETO_GLYPH_INDEX) return false;
  const std::int64_t count = r.u32(44), at = r.u32(48);
  const std::int64_t bytes = wide ? count * 2 : count;
  // The string may lie anywhere in the record, so its offset and length are checked together. The
  // count is held in 64 bits, so doubling it for UTF-16 can't overflow. An empty string still goes
  // on to the canvas, since the rectangle of ETO_OPAQUE can be wanted without text.
  if (count > r.size() || !r.has(at, bytes)) return false;
  const QByteArray raw = r.block(at, bytes);
  QString text;
  if (wide) {
    text.reserve(static_cast<qsizetype>(count));
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2) text.append(QChar(qFromLittleEndian<quint16>(raw.constData() + i)));
  } else {
    // The bytes are read in the code page of the font selected at this moment, so the records must
    // be played in order: a font selected later would decode them differently.
    text = platform::toUnicode(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())),
                               platform::codePageForCharset(canvas.dc.font.charset));
  }
  // The advances: one a character, or two (x and y) with ETO_PDY.
  std::vector<double> advances;
  const std::int64_t dx = r.u32(72);
  const int step = (options & gdi::ETO_PDY) ? 8 : 4;
  // Advances that are absent or don't fit leave the list empty, and the text is still drawn. With
  // ETO_PDY the entries are 8 bytes apart and only the x of each pair is read.
  if (dx != 0 && count > 0 && r.has(dx, count * step)) {
    advances.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) advances.push_back(r.i32(dx + i * step));
  }
  std::optional<QRectF> rect;
  // The rectangle has meaning only when it is to be filled or to clip. Otherwise the canvas gets
  // none, whatever the record holds at 56.
  if (options & (gdi::ETO_OPAQUE | gdi::ETO_CLIPPED)) rect = emfRect(r, 56);
  canvas.text(emfPoint(r, 36), text, advances, options, rect);
  return true;
}

// The height of the DIB a record carries, negative for rows stored top first.
std::int64_t emfDibHeight(const MetafileFields& r, std::int64_t infoAt) {
  const std::int64_t at = r.u32(infoAt);
  // Without a readable header the rows are taken as stored bottom first, the usual order of a DIB.
  if (!r.has(at, 12)) return 1;
  // A header of 12 bytes is the old core header, whose height is 16 bits wide at 6. The longer
  // headers have a 32-bit height at 8.
  return r.u32(at) == 12 ? r.i16(at + 6) : r.i32(at + 8);
}

// A source rectangle of a DIB, given from its first stored row: rows stored
// bottom first count from the picture's bottom.
QRectF emfSource(const QImage& image, double x, double y, double w, double h, bool bottomUp) {
  // The picture is addressed from its top, so the rectangle is turned over within the height. In
  // an image 100 high, y = 10 and h = 30 become 100 - 10 - 30 = 60. The full height stays at 0.
  if (bottomUp) y = image.height() - y - h;
  return QRectF(x, y, w, h);
}

bool playEmfBitmap(MetafileCanvas& canvas, const MetafileFields& r, std::uint32_t type, std::size_t index) {
  const QImage* image = canvas.metafile().bitmap(index);
  switch (type) {
    case emr::BitBlt:
    case emr::StretchBlt: {
      if (!r.has(8, 92)) return false;
      const QRectF dest(emfPoint(r, 24), emfSize(r, 32));
      const std::uint32_t rop = r.u32(40);
      // This test must come before the one for the image: a record with no bitmap header has no
      // image either, yet it can be played as a fill with the current brush.
      if (r.u32(88) == 0) return canvas.patternFill(dest, rop);  // no bitmap: a fill
      if (!image) return false;
      // Only StretchBlt has a source size of its own, after the fields the two types share. BitBlt
      // copies without scaling, so the destination's size serves for the source too, as it does
      // for a StretchBlt too short to hold one.
      const QSizeF source = type == emr::StretchBlt && r.has(100, 8) ? emfSize(r, 100) : dest.size();
      return canvas.bitmap(*image, dest,
                           emfSource(*image, r.i32(44), r.i32(48), source.width(), source.height(),
                                     emfDibHeight(r, 84) > 0),
                           rop);
    }
    case emr::StretchDIBits: {
      if (!image || !r.has(8, 72)) return false;
      const QRectF dest(emfPoint(r, 24), emfSize(r, 72));
      return canvas.bitmap(*image, dest,
                           emfSource(*image, r.i32(32), r.i32(36), r.i32(40), r.i32(44), emfDibHeight(r, 48) > 0),
                           r.u32(68));
    }
    case emr::SetDIBitsToDevice: {
      if (!image || !r.has(8, 68)) return false;
      // One size serves for both source and destination, as this record does not scale. It carries
      // no raster operation either, hence the fixed SRCCOPY.
      const QSizeF size = emfSize(r, 40);
      return canvas.bitmap(*image, QRectF(emfPoint(r, 24), size),
                           emfSource(*image, r.i32(32), r.i32(36), size.width(), size.height(),
                                     emfDibHeight(r, 48) > 0),
                           gdi::SRCCOPY);
    }
    default: return false;
  }
}

// Plays one record and answers whether it was played. Records that set state write to canvas.dc,
// which the drawing records after them then use. The lengths are checked before the fields are
// read, so a record cut short is mostly refused before it changes anything. `index` is the
// record's place in the file, by which the metafile keeps its bitmaps.
bool playEmfRecord(MetafileCanvas& canvas, const MetafileFields& r, std::uint32_t type, std::size_t index) {
  MetafileDc& dc = canvas.dc;
  // The fixed fields each kind needs, after the type and size.
  auto needs = [&r](std::int64_t bytes) { return r.has(8, bytes); };
  switch (type) {
    case emr::Header: return true;
    case emr::Eof: return true;
    case emr::PolyBezier: case emr::Polygon: case emr::Polyline: case emr::PolyBezierTo: case emr::PolylineTo:
    case emr::PolyBezier16: case emr::Polygon16: case emr::Polyline16: case emr::PolyBezierTo16:
    case emr::PolylineTo16:
      // The 20 bytes reach to 28, just past the point count. The points themselves are checked in
      // emfPoints.
      return needs(20) && playEmfPoly(canvas, r, type);
    case emr::PolyPolyline: case emr::PolyPolygon:
      return needs(24) && playEmfPolyPoly(canvas, r, false, type == emr::PolyPolygon);
    case emr::PolyPolyline16: case emr::PolyPolygon16:
      return needs(24) && playEmfPolyPoly(canvas, r, true, type == emr::PolyPolygon16);
    case emr::SetWindowExtEx:
      if (!needs(8)) return false;
      dc.windowExt = emfSize(r, 8);
      return true;
    case emr::SetWindowOrgEx:
      if (!needs(8)) return false;
      dc.windowOrg = emfPoint(r, 8);
      return true;
    case emr::SetViewportExtEx:
      if (!needs(8)) return false;
      dc.viewportExt = emfSize(r, 8);
      return true;
    case emr::SetViewportOrgEx:
      if (!needs(8)) return false;
      dc.viewportOrg = emfPoint(r, 8);
      return true;
    case emr::ScaleViewportExtEx: case emr::ScaleWindowExtEx: {
      // Each axis has a multiplier and a divisor: x at 8 and 12, y at 16 and 20. A zero divisor
      // refuses the record before either axis changes.
      if (!needs(16) || r.i32(12) == 0 || r.i32(20) == 0) return false;
      QSizeF& ext = type == emr::ScaleViewportExtEx ? dc.viewportExt : dc.windowExt;
      // The extents are floating point and multiplied first, so nothing is rounded: a width of 300
      // scaled by 2 / 3 becomes 200.
      ext = QSizeF(ext.width() * r.i32(8) / r.i32(12), ext.height() * r.i32(16) / r.i32(20));
      return true;
    }
    case emr::SetMapMode:
      // An unknown mode is refused and the one in force stays.
      if (!needs(4) || r.u32(8) < gdi::MM_TEXT || r.u32(8) > gdi::MM_ANISOTROPIC) return false;
      dc.mapMode = r.u32(8);
      return true;
    case emr::SetBkMode:
      if (!needs(4)) return false;
      dc.bkMode = r.u32(8);
      return true;
    case emr::SetPolyFillMode:
      if (!needs(4)) return false;
      dc.polyFillMode = r.u32(8);
      return true;
    case emr::SetTextAlign:
      if (!needs(4)) return false;
      dc.textAlign = r.u32(8);
      return true;
    case emr::SetTextColor:
      if (!needs(4)) return false;
      dc.textColor = emfColour(r, 8);
      return true;
    case emr::SetBkColor:
      if (!needs(4)) return false;
      dc.bkColor = emfColour(r, 8);
      return true;
    case emr::SetArcDirection:
      if (!needs(4)) return false;
      dc.arcDirection = r.u32(8);
      return true;
    case emr::MoveToEx:
      if (!needs(8)) return false;
      canvas.moveTo(emfPoint(r, 8));
      return true;
    case emr::LineTo:
      if (!needs(8)) return false;
      canvas.lineTo(emfPoint(r, 8));
      return true;
    case emr::ExcludeClipRect:
      // False here can also mean that the canvas declined the change and left the clip as it was,
      // not only that the record was short.
      return needs(16) && canvas.excludeClip(emfRect(r, 8));
    case emr::IntersectClipRect:
      return needs(16) && canvas.intersectClip(emfRect(r, 8));
    case emr::OffsetClipRgn:
      if (!needs(8)) return false;
      canvas.offsetClip(emfPoint(r, 8));
      return true;
    case emr::ExtSelectClipRgn: {
      // The region's size at 8, the mode at 12, the region at 16: its header
      // (size, type, rectangle count at 24, ...) then the rectangles at 48.
      if (!needs(8)) return false;
      const std::int64_t regionSize = r.u32(8);
      std::vector<QRectF> rects;
      if (regionSize > 0) {
        // The size must cover the 32-byte region header, or the rectangle count at 24 would be
        // read from outside the region.
        if (!r.has(16, regionSize) || regionSize < 32) return false;
        const std::int64_t count = r.u32(24);
        // The count is held to what the region's own size allows, 16 bytes a rectangle. A region
        // of 64 bytes can hold (64 - 32) / 16 = 2.
        if (count > (regionSize - 32) / 16) return false;
        rects.reserve(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) rects.push_back(emfRect(r, 48 + 16 * i));
      }
      // The rectangles are in device units, unlike those of the two clip records above, which are
      // logical. A region size of 0 is valid and passes an empty list, with the mode left to say
      // what that means.
      return canvas.selectClipRects(rects, r.u32(12));
    }
    case emr::SaveDC: canvas.saveDc(); return true;
    case emr::RestoreDC: return needs(4) && canvas.restoreDc(r.i32(8));
    case emr::SetWorldTransform:
    case emr::ModifyWorldTransform: {
      if (!needs(24)) return false;
      // The six floats stand in the order QTransform takes them: the 2 by 2 part by rows, then the
      // translation.
      const QTransform x(r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28));
      const std::uint32_t mode = type == emr::SetWorldTransform ? gdi::MWT_SET : r.u32(32);
      switch (mode) {
        case gdi::MWT_IDENTITY: dc.world = QTransform(); return true;
        // In Qt's order the left factor is applied first. If x doubles and the world moves by 10,
        // a point at 5 goes to 5 * 2 + 10 = 20 here, but to (5 + 10) * 2 = 30 when multiplied on
        // the right. Swapping the two would misplace everything drawn afterwards.
        case gdi::MWT_LEFTMULTIPLY: dc.world = x * dc.world; return true;
        case gdi::MWT_RIGHTMULTIPLY: dc.world = dc.world * x; return true;
        case gdi::MWT_SET: dc.world = x; return true;
        default: return false;
      }
    }
    case emr::SelectObject: return needs(4) && canvas.selectObject(r.u32(8));
    case emr::DeleteObject: return needs(4) && canvas.deleteObject(r.u32(8));
    case emr::CreatePen: {
      // The handle, then a LOGPEN: style, width (a point: x counts), colour.
      if (!needs(20)) return false;
      MetafileObject o;
      o.kind = MetafileObject::Kind::Pen;
      o.pen = emfPen(r.u32(12), r.i32(16), emfColour(r, 24));
      return canvas.createObjectAt(r.u32(8), o);
    }
    case emr::ExtCreatePen: {
      // The handle, the bitmap's offsets and sizes, then style at 28, width
      // at 32, brush style at 36, colour at 40, hatch at 44.
      if (!needs(40)) return false;
      MetafileObject o;
      o.kind = MetafileObject::Kind::Pen;
      o.pen = emfPen(r.u32(28), r.u32(32), emfColour(r, 40));
      // A pen of this kind is painted through a brush, so a null brush makes it invisible whatever
      // its line style.
      if (r.u32(36) == gdi::BS_NULL) o.pen.null = true;
      return canvas.createObjectAt(r.u32(8), o);
    }
    case emr::CreateBrushIndirect: {
      if (!needs(16)) return false;
      MetafileObject o;
      o.kind = MetafileObject::Kind::Brush;
      o.brush = emfBrush(r.u32(12), emfColour(r, 16), r.u32(20));
      return canvas.createObjectAt(r.u32(8), o);
    }
    case emr::CreateMonoBrush:
    case emr::CreateDIBPatternBrushPt: {
      if (!needs(24)) return false;
      MetafileObject o;
      o.kind = MetafileObject::Kind::Brush;
      if (const QImage* pattern = canvas.metafile().bitmap(index)) {
        o.brush.pattern = *pattern;
      } else {
        // A pattern that could not be read becomes plain grey. The handle is still filled, so
        // later records can select it, but the false below counts this record as skipped.
        o.brush.color = Qt::gray;
      }
      canvas.createObjectAt(r.u32(8), o);
      return !o.brush.pattern.isNull();
    }
    case emr::ExtCreateFontIndirectW: {
      // 4 bytes of handle and the 92 of the LOGFONTW. Whatever follows the face name is not read.
      if (!needs(4 + 92)) return false;
      MetafileObject o;
      o.kind = MetafileObject::Kind::Font;
      o.font = emfFont(r, 12);
      return canvas.createObjectAt(r.u32(8), o);
    }
    case emr::CreatePalette:
    case emr::CreateColorSpace: {
      // Not played, but they take their handle.
      if (!needs(4)) return false;
      MetafileObject o;
      o.kind = MetafileObject::Kind::Other;
      // The slot is filled so that the handle exists for later records that name it. The record
      // still counts as skipped, since the palette or colour space has no effect.
      canvas.createObjectAt(r.u32(8), o);
      return false;
    }
    case emr::Rectangle: {
      if (!needs(16)) return false;
      QPainterPath p;
      p.addRect(emfRect(r, 8).normalized());
      canvas.drawShape(p, true);
      return true;
    }
    case emr::RoundRect: {
      if (!needs(24)) return false;
      const QSizeF corner = emfSize(r, 24);
      QPainterPath p;
      // The record gives the width and height of the whole corner ellipse, while Qt wants radii,
      // so a corner of 20 by 10 becomes 10 and 5.
      p.addRoundedRect(emfRect(r, 8).normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
      canvas.drawShape(p, true);
      return true;
    }
    case emr::Ellipse: {
      if (!needs(16)) return false;
      QPainterPath p;
      p.addEllipse(emfRect(r, 8).normalized());
      canvas.drawShape(p, true);
      return true;
    }
    case emr::Arc: case emr::Chord: case emr::Pie: {
      if (!needs(32)) return false;
      const QRectF box = emfRect(r, 8).normalized();
      QPainterPath p = canvas.arcPath(box, emfPoint(r, 24), emfPoint(r, 32),
                                      type == emr::Pie ? MetafileCanvas::ArcFrom::Centre : MetafileCanvas::ArcFrom::Arc);
      if (p.isEmpty()) return true;
      // A chord closes straight from the arc's end to its start. A pie began at the centre, so the
      // same call closes it back there. A plain arc stays open and is not filled.
      if (type != emr::Arc) p.closeSubpath();
      canvas.drawShape(p, type != emr::Arc);
      return true;
    }
    case emr::ArcTo:
      if (!needs(32)) return false;
      canvas.drawArcTo(emfRect(r, 8), emfPoint(r, 24), emfPoint(r, 32));
      return true;
    case emr::AngleArc: {
      // Centre, radius, start angle and sweep in degrees (floats).
      if (!needs(20)) return false;
      const QPointF centre = emfPoint(r, 8);
      const double radius = r.u32(16);
      // The box is the square around the circle: centre (50, 50) and radius 20 give 30 to 70 on
      // both axes.
      const QRectF box(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
      QPainterPath p(dc.position);
      // The path begins at the current position, so arcTo first draws a line from there to the
      // start of the arc. Qt's angles are in degrees and anticlockwise when positive, as the
      // record's are.
      p.arcTo(box, r.f32(20), r.f32(24));
      canvas.drawShape(p, false);
      // The next LineTo or similar record continues from the end of the arc, so the position must
      // follow it.
      dc.position = p.currentPosition();
      return true;
    }
    case emr::SetPixelV: {
      if (!needs(12)) return false;
      QPainterPath p;
      p.addRect(QRectF(emfPoint(r, 8), QSizeF(1, 1)));
      // The pixel is drawn as a filled square one logical unit wide, with a plain brush and no
      // pen, as an outline would make it larger. The brush and pen are borrowed only for this call
      // and put back afterwards, so the selected objects still apply to the next records.
      const MetafileDc kept = dc;
      dc.brush = MetafileBrush{};
      dc.brush.color = emfColour(r, 16);
      dc.pen.null = true;
      canvas.drawShape(p, true);
      dc.brush = kept.brush;
      dc.pen = kept.pen;
      return true;
    }
    case emr::BeginPath: canvas.beginPath(); return true;
    case emr::EndPath: canvas.endPath(); return true;
    case emr::CloseFigure: canvas.closeFigure(); return true;
    case emr::AbortPath: canvas.abortPath(); return true;
    case emr::FillPath: canvas.fillPath(true, false); return true;
    case emr::StrokePath: canvas.fillPath(false, true); return true;
    case emr::StrokeAndFillPath: canvas.fillPath(true, true); return true;
    case emr::ExtTextOutA: case emr::ExtTextOutW: return playEmfText(canvas, r, type == emr::ExtTextOutW);
    case emr::BitBlt: case emr::StretchBlt: case emr::StretchDIBits: case emr::SetDIBitsToDevice:
      return playEmfBitmap(canvas, r, type, index);
    // A type not listed is skipped and the playback goes on.
    default: return false;
  }
}

} // namespace

MetafilePlayback playEnhancedRecords(MetafileCanvas& canvas) {
  MetafilePlayback counts;
  const Metafile& m = canvas.metafile();
  const std::vector<MetafileRecord>& records = m.records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The records must be played in file order, since each relies on the state left by those
    // before it. One that fails is only counted and does not stop the rest, so played and skipped
    // together equal the number of records.
    const MetafileFields fields(m.bytes(), records[i]);
    if (playEmfRecord(canvas, fields, records[i].type, i)) {
      ++counts.played;
    } else {
      ++counts.skipped;
    }
  }
  return counts;
}
