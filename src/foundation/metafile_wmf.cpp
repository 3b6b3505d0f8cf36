// The records of a Windows metafile, played onto the canvas. A record is its
// size (4 bytes) and function (2 bytes), then 16-bit parameters from offset 6,
// stored in the reverse order of the call's arguments: a rectangle reads
// bottom, right, top, left; a point y, x.

#include "foundation/metafile_canvas.h"

#include "platform/code_page.h"

#include <string>

namespace {

constexpr std::int64_t WmfParams = 6;

std::int16_t wmfParam(const MetafileFields& r, int index) { return r.i16(WmfParams + 2 * index); }

QColor wmfColour(const MetafileFields& r, std::int64_t at) {
  return QColor(r.u8(at), r.u8(at + 1), r.u8(at + 2));
}

// A point stored y, x from parameter `index`.
QPointF wmfPointYX(const MetafileFields& r, int index) { return QPointF(wmfParam(r, index + 1), wmfParam(r, index)); }

// A rectangle stored bottom, right, top, left from parameter `index`.
QRectF wmfRect(const MetafileFields& r, int index) {
  return QRectF(QPointF(wmfParam(r, index + 3), wmfParam(r, index + 2)),
                QPointF(wmfParam(r, index + 1), wmfParam(r, index)));
}

std::optional<QPolygonF> wmfPoints(const MetafileFields& r, std::int64_t at, std::int64_t count) {
  if (count < 0 || !r.has(at, 4 * count)) return std::nullopt;
  QPolygonF points;
  points.reserve(static_cast<qsizetype>(count));
  for (std::int64_t i = 0; i < count; ++i) points.append(QPointF(r.i16(at + 4 * i), r.i16(at + 4 * i + 2)));
  return points;
}

QString wmfString(const MetafileCanvas& canvas, const MetafileFields& r, std::int64_t at, std::int64_t count) {
  const QByteArray raw = r.block(at, count);
  return platform::toUnicode(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())),
                             platform::codePageForCharset(canvas.dc.font.charset));
}

// EXTTEXTOUT: y, x, the byte count, options, a rectangle when the options
// ask for one, the string (padded to a word), then one advance a character.
bool playWmfExtTextOut(MetafileCanvas& canvas, const MetafileFields& r) {
  if (!r.has(WmfParams, 8)) return false;
  const QPointF reference = wmfPointYX(r, 0);
  const std::int64_t count = static_cast<std::uint16_t>(wmfParam(r, 2));
  const std::uint32_t options = static_cast<std::uint16_t>(wmfParam(r, 3));
  std::int64_t at = WmfParams + 8;
  std::optional<QRectF> rect;
  if (options & (gdi::ETO_OPAQUE | gdi::ETO_CLIPPED)) {
    if (!r.has(at, 8)) return false;
    // This one is stored left, top, right, bottom.
    rect = QRectF(QPointF(r.i16(at), r.i16(at + 2)), QPointF(r.i16(at + 4), r.i16(at + 6)));
    at += 8;
  }
  if (!r.has(at, count)) return false;
  const QString text = wmfString(canvas, r, at, count);
  at += count + (count & 1);
  std::vector<double> advances;
  if (count > 0 && r.has(at, 2 * count)) {
    advances.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) advances.push_back(r.i16(at + 2 * i));
  }
  canvas.text(reference, text, advances, options, rect);
  return true;
}

// The bitmap records: the destination and source (in the bitmap's pixels,
// rows counted from its bottom) from their parameters.
bool playWmfBitmap(MetafileCanvas& canvas, const MetafileFields& r, std::uint32_t function, std::size_t index) {
  const QImage* image = canvas.metafile().bitmap(index);
  const std::uint32_t rop = r.u32(WmfParams);
  const bool withoutBitmap = wmr::dibOffset(function, r.size()) == 0;
  auto source = [image](double x, double y, double w, double h) {
    return QRectF(x, image->height() - y - h, w, h);
  };
  switch (function) {
    case wmr::DibBitBlt: {
      if (withoutBitmap) {
        // rop, y and x of the source, a reserved word, then the
        // destination's height, width, y and x.
        return canvas.patternFill(QRectF(wmfParam(r, 8), wmfParam(r, 7), wmfParam(r, 6), wmfParam(r, 5)), rop);
      }
      if (!image) return false;
      const double h = wmfParam(r, 4), w = wmfParam(r, 5);
      return canvas.bitmap(*image, QRectF(wmfParam(r, 7), wmfParam(r, 6), w, h),
                           source(wmfParam(r, 3), wmfParam(r, 2), w, h), rop);
    }
    case wmr::DibStretchBlt: {
      if (withoutBitmap) {
        // rop, the source's height, width, y and x, a reserved word, then
        // the destination's height, width, y and x.
        if (!r.has(WmfParams, 22)) return false;
        return canvas.patternFill(QRectF(wmfParam(r, 10), wmfParam(r, 9), wmfParam(r, 8), wmfParam(r, 7)), rop);
      }
      if (!image) return false;
      return canvas.bitmap(*image, QRectF(wmfParam(r, 9), wmfParam(r, 8), wmfParam(r, 7), wmfParam(r, 6)),
                           source(wmfParam(r, 5), wmfParam(r, 4), wmfParam(r, 3), wmfParam(r, 2)), rop);
    }
    case wmr::StretchDib:
      // rop, colour usage, then source height, width, y, x, destination height, width, y, x.
      if (!image) return false;
      return canvas.bitmap(*image, QRectF(wmfParam(r, 10), wmfParam(r, 9), wmfParam(r, 8), wmfParam(r, 7)),
                           source(wmfParam(r, 6), wmfParam(r, 5), wmfParam(r, 4), wmfParam(r, 3)), rop);
    case wmr::SetDibToDev: {
      // Colour usage, scan count, first scan, source y, x, height, width, destination y, x.
      if (!image) return false;
      const double h = wmfParam(r, 5), w = wmfParam(r, 6);
      return canvas.bitmap(*image, QRectF(wmfParam(r, 8), wmfParam(r, 7), w, h),
                           source(wmfParam(r, 4), wmfParam(r, 3), w, h), gdi::SRCCOPY);
    }
    default: return false;
  }
}

MetafileObject wmfFont(const MetafileFields& r) {
  // A 16-bit LOGFONT: height, width, escapement, orientation, weight, then
  // italic, underline, strike-out, character set and four more bytes, then
  // the face name (up to 32 bytes, ended by a zero).
  MetafileObject o;
  o.kind = MetafileObject::Kind::Font;
  o.font.height = wmfParam(r, 0);
  o.font.escapement = wmfParam(r, 2);
  o.font.weight = wmfParam(r, 4);
  o.font.italic = r.u8(WmfParams + 10) != 0;
  o.font.underline = r.u8(WmfParams + 11) != 0;
  o.font.strikeOut = r.u8(WmfParams + 12) != 0;
  o.font.charset = r.u8(WmfParams + 13);
  QByteArray face = r.block(WmfParams + 18, std::min<std::int64_t>(32, r.size() - WmfParams - 18));
  if (const qsizetype end = face.indexOf('\0'); end >= 0) face.truncate(end);
  o.font.face = platform::toUnicode(std::string_view(face.constData(), static_cast<std::size_t>(face.size())));
  return o;
}

bool playWmfRecord(MetafileCanvas& canvas, const MetafileFields& r, std::uint32_t function, std::size_t index) {
  MetafileDc& dc = canvas.dc;
  // How many 16-bit parameters the record must have.
  auto needs = [&r](int words) { return r.has(WmfParams, 2 * words); };
  switch (function) {
    case wmr::Eof: return true;
    case wmr::SetBkColor:
      if (!needs(2)) return false;
      dc.bkColor = wmfColour(r, WmfParams);
      return true;
    case wmr::SetTextColor:
      if (!needs(2)) return false;
      dc.textColor = wmfColour(r, WmfParams);
      return true;
    case wmr::SetBkMode:
      if (!needs(1)) return false;
      dc.bkMode = r.u16(WmfParams);
      return true;
    case wmr::SetMapMode:
      if (!needs(1)) return false;
      dc.mapMode = r.u16(WmfParams);
      return true;
    case wmr::SetPolyFillMode:
      if (!needs(1)) return false;
      dc.polyFillMode = r.u16(WmfParams);
      return true;
    case wmr::SetTextAlign:
      if (!needs(1)) return false;
      dc.textAlign = r.u16(WmfParams);
      return true;
    case wmr::SetWindowOrg:
      if (!needs(2)) return false;
      dc.windowOrg = wmfPointYX(r, 0);
      return true;
    case wmr::SetWindowExt:
      if (!needs(2)) return false;
      dc.windowExt = QSizeF(wmfParam(r, 1), wmfParam(r, 0));
      return true;
    case wmr::OffsetWindowOrg:
      if (!needs(2)) return false;
      dc.windowOrg += wmfPointYX(r, 0);
      return true;
    case wmr::ScaleWindowExt:
      // y denominator, y numerator, x denominator, x numerator.
      if (!needs(4) || wmfParam(r, 0) == 0 || wmfParam(r, 2) == 0) return false;
      dc.windowExt = QSizeF(dc.windowExt.width() * wmfParam(r, 3) / wmfParam(r, 2),
                            dc.windowExt.height() * wmfParam(r, 1) / wmfParam(r, 0));
      return true;
    case wmr::SetViewportOrg: case wmr::SetViewportExt: case wmr::OffsetViewportOrg: case wmr::ScaleViewportExt:
      // The viewport is the place the picture is drawn in: its own settings
      // stay with the device it was recorded on.
      return needs(2);
    case wmr::MoveTo:
      if (!needs(2)) return false;
      canvas.moveTo(wmfPointYX(r, 0));
      return true;
    case wmr::LineTo:
      if (!needs(2)) return false;
      canvas.lineTo(wmfPointYX(r, 0));
      return true;
    case wmr::ExcludeClipRect:
      return needs(4) && canvas.excludeClip(wmfRect(r, 0));
    case wmr::IntersectClipRect:
      return needs(4) && canvas.intersectClip(wmfRect(r, 0));
    case wmr::OffsetClipRgn:
      if (!needs(2)) return false;
      canvas.offsetClip(wmfPointYX(r, 0));
      return true;
    case wmr::SaveDC: canvas.saveDc(); return true;
    case wmr::RestoreDC: return needs(1) && canvas.restoreDc(wmfParam(r, 0));
    case wmr::SelectObject: return needs(1) && canvas.selectObject(r.u16(WmfParams));
    case wmr::DeleteObject: return needs(1) && canvas.deleteObject(r.u16(WmfParams));
    case wmr::CreatePenIndirect: {
      // Style, width (a point: x counts), colour.
      if (!needs(5)) return false;
      MetafileObject o;
      o.kind = MetafileObject::Kind::Pen;
      o.pen.style = r.u16(WmfParams);
      o.pen.width = wmfParam(r, 1);
      o.pen.color = wmfColour(r, WmfParams + 6);
      o.pen.null = (o.pen.style & gdi::PS_STYLE_MASK) == gdi::PS_NULL;
      return canvas.createObjectInFreeSlot(o);
    }
    case wmr::CreateBrushIndirect: {
      // Style, colour, hatch.
      if (!needs(4)) {
        canvas.createObjectInFreeSlot(MetafileObject{MetafileObject::Kind::Other, {}, {}, {}});
        return false;
      }
      MetafileObject o;
      o.kind = MetafileObject::Kind::Brush;
      const std::uint16_t style = r.u16(WmfParams);
      o.brush.color = wmfColour(r, WmfParams + 2);
      o.brush.null = style == gdi::BS_NULL;
      if (style == gdi::BS_HATCHED) o.brush.hatch = r.u16(WmfParams + 6) <= 5 ? r.u16(WmfParams + 6) : 0;
      return canvas.createObjectInFreeSlot(o);
    }
    case wmr::CreateFontIndirect:
      if (!needs(9)) {
        canvas.createObjectInFreeSlot(MetafileObject{MetafileObject::Kind::Other, {}, {}, {}});
        return false;
      }
      return canvas.createObjectInFreeSlot(wmfFont(r));
    case wmr::DibCreatePatternBrush: {
      MetafileObject o;
      o.kind = MetafileObject::Kind::Brush;
      const QImage* pattern = canvas.metafile().bitmap(index);
      if (pattern) o.brush.pattern = *pattern;
      else o.brush.color = Qt::gray;
      canvas.createObjectInFreeSlot(o);
      return pattern != nullptr;
    }
    case wmr::CreatePalette: case wmr::CreatePatternBrush: case wmr::CreateRegion:
      // Not played, but they take their slot.
      canvas.createObjectInFreeSlot(MetafileObject{MetafileObject::Kind::Other, {}, {}, {}});
      return false;
    case wmr::Rectangle: case wmr::Ellipse: {
      if (!needs(4)) return false;
      QPainterPath p;
      if (function == wmr::Rectangle) p.addRect(wmfRect(r, 0).normalized());
      else p.addEllipse(wmfRect(r, 0).normalized());
      canvas.drawShape(p, true);
      return true;
    }
    case wmr::RoundRect: {
      // Corner height, corner width, then the rectangle.
      if (!needs(6)) return false;
      QPainterPath p;
      p.addRoundedRect(wmfRect(r, 2).normalized(), std::abs(wmfParam(r, 1)) / 2.0, std::abs(wmfParam(r, 0)) / 2.0);
      canvas.drawShape(p, true);
      return true;
    }
    case wmr::Arc: case wmr::Chord: case wmr::Pie: {
      // End y, x; start y, x; the rectangle.
      if (!needs(8)) return false;
      const QRectF box = wmfRect(r, 4).normalized();
      QPainterPath p = canvas.arcPath(box, wmfPointYX(r, 2), wmfPointYX(r, 0),
                                      function == wmr::Pie ? MetafileCanvas::ArcFrom::Centre
                                                           : MetafileCanvas::ArcFrom::Arc);
      if (p.isEmpty()) return true;
      if (function != wmr::Arc) p.closeSubpath();
      canvas.drawShape(p, function != wmr::Arc);
      return true;
    }
    case wmr::Polygon: case wmr::Polyline: {
      if (!needs(1)) return false;
      const auto points = wmfPoints(r, WmfParams + 2, static_cast<std::uint16_t>(wmfParam(r, 0)));
      if (!points) return false;
      if (function == wmr::Polyline) {
        canvas.polyline(*points);
      } else if (points->size() >= 2) {
        QPainterPath p;
        p.addPolygon(*points);
        p.closeSubpath();
        canvas.drawShape(p, true);
      }
      return true;
    }
    case wmr::PolyPolygon: {
      // The number of polygons, each one's count, then all the points.
      if (!needs(1)) return false;
      const std::int64_t lists = r.u16(WmfParams);
      if (!r.has(WmfParams + 2, 2 * lists)) return false;
      std::int64_t total = 0;
      for (std::int64_t i = 0; i < lists; ++i) total += r.u16(WmfParams + 2 + 2 * i);
      const auto points = wmfPoints(r, WmfParams + 2 + 2 * lists, total);
      if (!points) return false;
      QPainterPath p;
      std::int64_t used = 0;
      for (std::int64_t i = 0; i < lists; ++i) {
        const std::int64_t count = r.u16(WmfParams + 2 + 2 * i);
        p.addPolygon(points->mid(static_cast<qsizetype>(used), static_cast<qsizetype>(count)));
        p.closeSubpath();
        used += count;
      }
      canvas.drawShape(p, true);
      return true;
    }
    case wmr::TextOut: {
      // The byte count, the string (padded to a word), y, x.
      if (!needs(1)) return false;
      const std::int64_t count = r.u16(WmfParams);
      const std::int64_t at = WmfParams + 2, after = at + count + (count & 1);
      if (!r.has(at, count) || !r.has(after, 4)) return false;
      canvas.text(QPointF(r.i16(after + 2), r.i16(after)), wmfString(canvas, r, at, count), {}, 0, std::nullopt);
      return true;
    }
    case wmr::ExtTextOut: return playWmfExtTextOut(canvas, r);
    case wmr::PatBlt:
      // rop, height, width, y, x.
      if (!needs(6)) return false;
      return canvas.patternFill(QRectF(wmfParam(r, 5), wmfParam(r, 4), wmfParam(r, 3), wmfParam(r, 2)),
                                r.u32(WmfParams));
    case wmr::DibBitBlt: case wmr::DibStretchBlt: case wmr::StretchDib: case wmr::SetDibToDev:
      return needs(9) && playWmfBitmap(canvas, r, function, index);
    default: return false;
  }
}

} // namespace

MetafilePlayback playWindowsRecords(MetafileCanvas& canvas) {
  MetafilePlayback counts;
  const Metafile& m = canvas.metafile();
  const std::vector<MetafileRecord>& records = m.records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const MetafileFields fields(m.bytes(), records[i]);
    if (playWmfRecord(canvas, fields, records[i].type, i)) {
      ++counts.played;
    } else {
      ++counts.skipped;
    }
  }
  return counts;
}
