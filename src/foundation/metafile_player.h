#pragma once
// Plays a metafile onto a QPainter, stretched over a rectangle of any size:
// its frame (Metafile::frame) is mapped onto the rectangle, so that the same
// records draw a preview, a page view or a printed page as vectors.
//
// What is played: pens, brushes and fonts (made, selected, deleted; the stock
// objects), lines, polylines, polygons and poly-polygons, Bezier curves,
// rectangles, rounded rectangles, ellipses, arcs, chords and pies, paths,
// text with its font, alignment, colour and background, stretched and plain
// device-independent bitmaps and pattern fills, the window and viewport
// mapping with the map modes, world transforms (EMF), clipping to rectangles,
// and saving and restoring the device context. Any other record (palettes,
// regions, EMF+ comments...) is skipped and counted; a record too short for
// its own fields is skipped too. Nothing the file holds can make playing
// fail: at worst less is drawn.
//
// The painter's own state (transform, clip, pen, brush, font) is the same
// after playing as before.

#include "foundation/metafile_reader.h"

#include <QImage>
#include <QRectF>

class QPainter;

struct MetafilePlayback {
  int played = 0;   // records drawn or applied
  int skipped = 0;  // records not played
};

MetafilePlayback playMetafile(const Metafile& metafile, QPainter& painter, const QRectF& target);

// The metafile drawn on a transparent picture of that size.
QImage renderMetafile(const Metafile& metafile, const QSize& size, MetafilePlayback* playback = nullptr);
