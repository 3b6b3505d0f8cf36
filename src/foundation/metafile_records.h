#pragma once
// The record numbers of the two metafile formats that the reader and the
// player know, and the GDI constants their fields carry.

#include <cstdint>

// Enhanced metafile record types.
namespace emr {
enum : std::uint32_t {
  Header = 1, PolyBezier = 2, Polygon = 3, Polyline = 4, PolyBezierTo = 5, PolylineTo = 6, PolyPolyline = 7,
  PolyPolygon = 8, SetWindowExtEx = 9, SetWindowOrgEx = 10, SetViewportExtEx = 11, SetViewportOrgEx = 12,
  SetBrushOrgEx = 13, Eof = 14, SetPixelV = 15, SetMapperFlags = 16, SetMapMode = 17, SetBkMode = 18,
  SetPolyFillMode = 19, SetRop2 = 20, SetStretchBltMode = 21, SetTextAlign = 22, SetColorAdjustment = 23,
  SetTextColor = 24, SetBkColor = 25, OffsetClipRgn = 26, MoveToEx = 27, SetMetaRgn = 28, ExcludeClipRect = 29,
  IntersectClipRect = 30, ScaleViewportExtEx = 31, ScaleWindowExtEx = 32, SaveDC = 33, RestoreDC = 34,
  SetWorldTransform = 35, ModifyWorldTransform = 36, SelectObject = 37, CreatePen = 38, CreateBrushIndirect = 39,
  DeleteObject = 40, AngleArc = 41, Ellipse = 42, Rectangle = 43, RoundRect = 44, Arc = 45, Chord = 46, Pie = 47,
  SelectPalette = 48, CreatePalette = 49, SetPaletteEntries = 50, ResizePalette = 51, RealizePalette = 52,
  ExtFloodFill = 53, LineTo = 54, ArcTo = 55, PolyDraw = 56, SetArcDirection = 57, SetMiterLimit = 58,
  BeginPath = 59, EndPath = 60, CloseFigure = 61, FillPath = 62, StrokeAndFillPath = 63, StrokePath = 64,
  FlattenPath = 65, WidenPath = 66, SelectClipPath = 67, AbortPath = 68, Comment = 70, FillRgn = 71,
  ExtSelectClipRgn = 75, BitBlt = 76, StretchBlt = 77, MaskBlt = 78, PlgBlt = 79, SetDIBitsToDevice = 80,
  StretchDIBits = 81, ExtCreateFontIndirectW = 82, ExtTextOutA = 83, ExtTextOutW = 84, PolyBezier16 = 85,
  Polygon16 = 86, Polyline16 = 87, PolyBezierTo16 = 88, PolylineTo16 = 89, PolyPolyline16 = 90,
  PolyPolygon16 = 91, PolyDraw16 = 92, CreateMonoBrush = 93, CreateDIBPatternBrushPt = 94, ExtCreatePen = 95,
  SetIcmMode = 98, CreateColorSpace = 99, SetLayout = 115,
};
} // namespace emr

// Windows metafile record functions.
namespace wmr {
enum : std::uint32_t {
  Eof = 0x0000, SaveDC = 0x001E, RealizePalette = 0x0035, CreatePalette = 0x00F7, SetBkMode = 0x0102,
  SetMapMode = 0x0103, SetRop2 = 0x0104, SetRelAbs = 0x0105, SetPolyFillMode = 0x0106, SetStretchBltMode = 0x0107,
  SetTextCharExtra = 0x0108, RestoreDC = 0x0127, SelectObject = 0x012D, SetTextAlign = 0x012E,
  DibCreatePatternBrush = 0x0142, DeleteObject = 0x01F0, CreatePatternBrush = 0x01F9, SetBkColor = 0x0201,
  SetTextColor = 0x0209, SetTextJustification = 0x020A, SetWindowOrg = 0x020B, SetWindowExt = 0x020C,
  SetViewportOrg = 0x020D, SetViewportExt = 0x020E, OffsetWindowOrg = 0x020F, OffsetViewportOrg = 0x0211,
  LineTo = 0x0213, MoveTo = 0x0214, OffsetClipRgn = 0x0220, SelectPalette = 0x0234, CreatePenIndirect = 0x02FA,
  CreateFontIndirect = 0x02FB, CreateBrushIndirect = 0x02FC, Polygon = 0x0324, Polyline = 0x0325,
  ScaleWindowExt = 0x0410, ScaleViewportExt = 0x0412, ExcludeClipRect = 0x0415, IntersectClipRect = 0x0416,
  Ellipse = 0x0418, FloodFill = 0x0419, Rectangle = 0x041B, SetPixel = 0x041F, TextOut = 0x0521,
  PolyPolygon = 0x0538, RoundRect = 0x061C, PatBlt = 0x061D, Escape = 0x0626, CreateRegion = 0x06FF,
  Arc = 0x0817, Pie = 0x081A, Chord = 0x0830, DibBitBlt = 0x0940, ExtTextOut = 0x0A32, DibStretchBlt = 0x0B41,
  SetDibToDev = 0x0D33, StretchDib = 0x0F43,
};

// Where the packed DIB of a bitmap record starts (bytes from the record's
// start), 0 for a record without one. DIBBITBLT and DIBSTRETCHBLT have a
// second form without a bitmap, known by its size: the function's high byte
// plus 3 words.
inline std::int64_t dibOffset(std::uint32_t function, std::int64_t size) {
  const bool withoutBitmap = size == 2 * (static_cast<std::int64_t>(function >> 8) + 3);
  switch (function) {
    case DibBitBlt: return withoutBitmap ? 0 : 6 + 4 + 12;
    case DibStretchBlt: return withoutBitmap ? 0 : 6 + 4 + 16;
    case StretchDib: return 6 + 4 + 2 + 16;
    case SetDibToDev: return 6 + 18;
    case DibCreatePatternBrush: return 6 + 4;
    default: return 0;
  }
}
} // namespace wmr

// GDI values that records carry.
namespace gdi {
enum : std::uint32_t {
  // map modes
  MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
  MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8,
  // background modes
  TRANSPARENT = 1, OPAQUE = 2,
  // polygon fill modes
  ALTERNATE = 1, WINDING = 2,
  // text alignment
  TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_HORIZONTAL = 6, TA_BOTTOM = 8, TA_BASELINE = 24,
  TA_VERTICAL = 24,
  // text out options
  ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_GLYPH_INDEX = 0x10, ETO_PDY = 0x2000,
  // pen styles
  PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6,
  PS_STYLE_MASK = 0xF, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200, PS_ENDCAP_MASK = 0xF00,
  PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000, PS_JOIN_MASK = 0xF000, PS_GEOMETRIC = 0x10000,
  // brush styles
  BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_DIBPATTERN = 5, BS_DIBPATTERNPT = 6,
  // world transform changes
  MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3, MWT_SET = 4,
  // clipping region modes
  RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5,
  // arc directions
  AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2,
  // raster operations
  SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
  PATCOPY = 0x00F00021, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062, DSTINVERT = 0x00550009,
  // a stock object's handle
  STOCK_OBJECT = 0x80000000,
};
} // namespace gdi
