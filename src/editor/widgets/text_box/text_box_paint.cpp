// How a text box paints itself: its background colour or picture, the hatch
// of a locked box, the border of table cells, then the paragraphs that meet
// the area to paint. Also the background as a stream, and repainting a cell
// in the boxes that enclose its table.
//
// The background picture is tiled from an origin: the page's scroll position
// for a picture fixed to the window, the cell's own corner for cells of
// documents that say so (header byte FixedBackground), the table's tile grid
// for the cells of older documents, and otherwise the page's own grid. Tiles
// start at the grid point at or before the area painted, so that a partial
// repaint lines up with the rest.

#include "editor/widgets/text_box/text_box.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "editor/paragraph_glyph_batch.h"
#include "foundation/color_value.h"
#include "foundation/little_endian.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int ImageKind = static_cast<int>(TOggettiHel::immagine);

// The grid point at or before v of a grid of step n through 0.
int alignDown(int v, int n) { return v >= 0 ? v - v % n : v - ((v % n) + n) % n; }

int modulo(int v, int n) { return ((v % n) + n) % n; }

// Paints the paragraphs first..last-1 of a box, their glyphs font by font.
// With a colour to fill the clip with, the clip is filled a band of
// paragraphs at a time, one band ahead of the paragraphs painted, so that
// the glyphs are drawn over rows just filled (still in the processor's
// cache) while whatever reaches below its paragraph still lands on filled
// rows.
template <typename Iterator>
void paintParagraphsInBands(QPainter& painter, const QRect& clip, Iterator first, Iterator last, int index,
                            const QColor* fill) {
  if (!fill) {
    const ParagraphGlyphBatch batch(painter);
    for (auto it = first; it != last; ++it) (*it)->Paint(painter, index++);
    return;
  }
  constexpr int BandHeight = 160;
  int filled = clip.top();  // the rows above are filled
  auto fillTo = [&](int y) {
    y = std::min(y, clip.bottom() + 1);
    if (y <= filled) return;
    painter.fillRect(QRect(clip.left(), filled, clip.width(), y - filled), *fill);
    filled = y;
  };
  // The end of the band that starts at it, and the row below it.
  auto bandOf = [&](Iterator it) {
    const int top = std::max((*it)->Top(), clip.top());
    int bottom = top;
    while (it != last && bottom - top < BandHeight) bottom = std::max(bottom, (*it++)->Bottom() + 1);
    return std::make_pair(it, bottom);
  };
  auto band = first != last ? bandOf(first) : std::make_pair(last, clip.bottom() + 1);
  fillTo(band.second);
  for (auto it = first; it != last;) {
    const auto next = band.first != last ? bandOf(band.first) : std::make_pair(last, clip.bottom() + 1);
    fillTo(next.second);
    {
      const ParagraphGlyphBatch batch(painter);
      for (; it != band.first; ++it) (*it)->Paint(painter, index++);
    }
    band = next;
  }
  fillTo(clip.bottom() + 1);
}

} // namespace

// --- appearance -------------------------------------------------------------------------------

void TAEHbox::SetBackColor(std::int32_t colour) {
  if (colour == BackColor) return;
  BackColor = colour;
  if (parentWidget()) update();
}

void TAEHbox::SetBackImage(TAEHoggetto* image) {
  if (image == BackImage) return;
  BackImage = image;
  UpdateOpaqueness();
  if (parentWidget()) update();
}

void TAEHbox::SetBackImageMode(std::int32_t mode) {
  if (mode == BackImageMode) return;
  BackImageMode = mode;
  update();
}

void TAEHbox::SetTransparent(bool b) {
  if (b == Transparent) return;
  Transparent = b;
  UpdateOpaqueness();
  InvalidateThrough(this, rect());
}

bool TAEHbox::IsOpaque() const {
  if (Transparent) return false;
  return BackImage ? BackImage->PictureIsOpaque() : true;
}

// --- the background as a stream ---------------------------------------------------------------

void TAEHbox::SaveBackground(QIODevice& stream) const {
  WriteLE32(stream, BackColor);
  if (BackImage) BackImage->SaveToStream(stream);
}

void TAEHbox::LoadBackground(QIODevice& stream) {
  DeviceReader in(stream);
  if (in.remaining() <= 0) return;
  std::int32_t colour = 0;
  if (!in.i32(colour)) return;
  BackColor = colour;
  TAEHoggetto* picture = nullptr;
  std::unique_ptr<TAEHoggetto> own;
  TAEHset* document = GetDocument();
  if (in.remaining() > 0) {
    auto read = std::make_unique<TAEHoggetto>();
    read->SetDocument(document);
    // Anything but a whole image leaves the box without a picture.
    if (read->LoadFromStream(stream) && read->KindByte() == ImageKind) {
      TAEHoggetto* same = document ? aeh::ObjectAt(*document, ImageKind, read->Index()) : nullptr;
      if (same && same->SameAs(*read)) {
        picture = same;
      } else if (TAEHoggetto* equal = document ? aeh::FindEqualObject(*document, *read) : nullptr) {
        picture = equal;
      } else {
        read->SetIndex(-1);
        own = std::move(read);
        picture = own.get();
      }
    }
  }
  BackImage = picture;
  ownBackImage_ = std::move(own);  // a picture kept before goes only now
  // A cell's background is its table's business, not its page's.
  if (TAEHtesto* page = IsTableCell() ? nullptr : PageInstance()) {
    page->Record().setI32(rec::page::BackgroundPicture, BackImage && BackImage->Registered() ? BackImage->Index() : -1);
    page->Record().setI32(rec::page::BackgroundColor, BackColor);
  }
  tileKey_ = 0;
  UpdateOpaqueness();
  update();
}

// --- painting ------------------------------------------------------------------------------------

void TAEHbox::PaintArea(QPainter& painter, const QRect& clip) {
  if (UpdateCount > 0 || clip.isEmpty()) return;
  painter.save();
  painter.setClipRect(clip, Qt::IntersectClip);
  // A page's box of one colour, with nothing drawn between its background
  // and its text, fills its background along with the paragraphs.
  TAEHpicture* picture = BackImage ? BackImage->GetPicture() : nullptr;
  const TGraphic* graphic = picture ? picture->graphic() : nullptr;
  const bool plain = (!graphic || graphic->image().isNull()) && (!Transparent || BackImage) && !Locked &&
                     !IsTableOwnBox() && !IsTableCell();
  if (plain) {
    const QColor colour = QColorOf(static_cast<std::uint32_t>(BackColor), palette());
    painter.setPen(Qt::black);
    paintParagraphs(painter, clip, &colour);
    painter.restore();
    return;
  }
  paintBackground(painter, clip);
  if (Locked && !TDragCustomControl::ReadOnly) {
    painter.fillRect(clip, QBrush(ButtonHighlightColor(), Qt::FDiagPattern));
    painter.fillRect(clip, QBrush(ButtonShadowColor(), Qt::BDiagPattern));
  }
  paintBorder(painter);
  painter.setPen(Qt::black);
  paintParagraphs(painter, clip, nullptr);
  painter.restore();
}

void TAEHbox::paintBackground(QPainter& painter, const QRect& clip) {
  const QColor colour = QColorOf(static_cast<std::uint32_t>(BackColor), palette());
  TAEHpicture* picture = BackImage ? BackImage->GetPicture() : nullptr;
  const TGraphic* graphic = picture ? picture->graphic() : nullptr;
  if (!graphic || graphic->image().isNull()) {
    // A picture that cannot be had paints as none.
    if (!Transparent || BackImage) painter.fillRect(clip, colour);
    return;
  }
  const int width = BackImage->Record().i16(rec::picture::Width);
  const int height = BackImage->Record().i16(rec::picture::Height);
  const bool pageBox = !IsTableCell() && !IsTableOwnBox();
  if (pageBox && !picture->IsOpaque()) painter.fillRect(clip, colour);
  if (width <= 0 || height <= 0) {
    // Without a size the picture cannot be placed: the colour stands for it.
    if (picture->IsOpaque()) painter.fillRect(clip, colour);
    return;
  }
  paintBackPicture(painter, clip, graphic->image(), width, height);
}

void TAEHbox::paintBackPicture(QPainter& painter, const QRect& clip, const QImage& image, int width, int height) {
  const bool fixed = (BackImageMode & 1) != 0;
  QPoint origin(alignDown(clip.left(), width), alignDown(clip.top(), height));
  if (IsTableCell()) {
    const TAEHset* document = GetDocument();
    if (document && aeh::Header(*document).u8(hdr::FixedBackground) != 0) {
      origin = QPoint(0, 0);
    } else {
      // One grid across the whole table: the cell's own place in it counts.
      origin -= QPoint(modulo(x(), width), modulo(y(), height));
    }
  } else if (fixed) {
    origin = QPoint(Page()->HorzPosition(), Page()->VertPosition()) - OriginInPage();
  }

  if (BackImageMode & 2) {
    // Once: at the origin when fixed, else only from the grid's first point
    // (an area starting past the first tile lies wholly beside the picture).
    const bool drawn = fixed || origin == QPoint(0, 0);
    const QRect placed = drawn ? QRect(origin, QSize(width, height)) : QRect();
    const QRegion outside = QRegion(clip).subtracted(QRegion(placed));
    for (const QRect& r : outside) painter.fillRect(r, QColorOf(static_cast<std::uint32_t>(BackColor), palette()));
    if (placed.intersects(clip)) painter.drawImage(placed.topLeft(), image);
    return;
  }
  const QPixmap* tile = backTile(image);
  if (tile && tile->width() == width && tile->height() == height) {
    // The tiles as one fill, starting where the grid meets the clip.
    painter.drawTiledPixmap(clip, *tile, QPoint(modulo(clip.left() - origin.x(), width),
                                                modulo(clip.top() - origin.y(), height)));
    return;
  }
  // A record whose size differs from the picture's: the picture drawn at every
  // grid point of the record's size, row by row.
  const int startX = origin.x() + alignDown(clip.left() - origin.x(), width);
  const int startY = origin.y() + alignDown(clip.top() - origin.y(), height);
  for (int y = startY; y <= clip.bottom(); y += height) {
    for (int x = startX; x <= clip.right(); x += width) painter.drawImage(QPoint(x, y), image);
  }
}

const QPixmap* TAEHbox::backTile(const QImage& image) {
  if (image.isNull()) return nullptr;
  if (tileKey_ != image.cacheKey()) {
    tile_ = QPixmap::fromImage(image);
    tileKey_ = image.cacheKey();
  }
  return &tile_;
}

void TAEHbox::paintBorder(QPainter& painter) {
  // Only a table and its cells have a border.
  if (!IsTableOwnBox() && !IsTableCell()) return;
  FrameSetSettings* frameSet = GetFrameSet();
  const bool boundaries = frameSet ? frameSet->ShowBoundaries() : true;
  const bool readOnly = frameSet ? frameSet->FrameSetReadOnly() : TDragCustomControl::ReadOnly;
  if (Locked || !boundaries || (BorderWidth == 0 && readOnly)) return;
  const QColor light = ButtonHighlightColor();
  const QColor shadow = ButtonShadowColor();
  const int right = width() - 1;
  const int bottom = height() - 1;
  painter.save();
  if (IsTableOwnBox()) {
    if (BorderWidth > 0) {
      painter.setPen(light);
      painter.drawLine(0, 0, right, 0);
      painter.drawLine(0, 0, 0, bottom);
      painter.setPen(shadow);
      painter.drawLine(0, bottom, right, bottom);
      painter.drawLine(right, 0, right, bottom);
    }
  } else if (IsTableCell()) {
    if (BorderWidth > 0) {
      // Sunken: each ring darker at the top and left.
      for (int i = 0; i < BorderWidth && i <= right - i && i <= bottom - i; ++i) {
        painter.setPen(shadow);
        painter.drawLine(i, i, right - i, i);
        painter.drawLine(i, i, i, bottom - i);
        painter.setPen(light);
        painter.drawLine(i, bottom - i, right - i, bottom - i);
        painter.drawLine(right - i, i, right - i, bottom - i);
      }
    } else {
      // Black dots on white along the edges.
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(Qt::white, 0, Qt::SolidLine));
      painter.drawRect(0, 0, right, bottom);
      QPen dots(Qt::black, 0);
      dots.setDashPattern({2, 2});
      painter.setPen(dots);
      painter.drawRect(0, 0, right, bottom);
    }
  }
  painter.restore();
}

void TAEHbox::paintParagraphs(QPainter& painter, const QRect& clip, const QColor* fill) {
  // The paragraphs lie top to bottom: the first to paint is found by halving.
  auto first = std::partition_point(Paragraphs.begin(), Paragraphs.end(),
                                    [&clip](const auto& p) { return p->Bottom() < clip.top(); });
  // A paragraph above whose glyphs reach below its band (a fixed line height
  // lower than its text) is painted again where they reach into the area.
  while (first != Paragraphs.begin() && (*std::prev(first))->PaintedBottom() >= clip.top()) --first;
  auto last = first;
  while (last != Paragraphs.end() && (*last)->Top() <= clip.bottom()) ++last;
  // A number counts on from the numbered paragraphs just before: those are
  // numbered with the painted ones, and no others.
  auto from = first;
  while (from != Paragraphs.begin() && (*std::prev(from))->Numbered()) --from;
  std::vector<TAEHparag*> numbered;
  numbered.reserve(static_cast<std::size_t>(last - from));
  for (auto it = from; it != last; ++it) numbered.push_back(it->get());
  TAEHparag::NumberParagraphs(numbered);
  paintParagraphsInBands(painter, clip, first, last, static_cast<int>(first - Paragraphs.begin()), fill);
}

// --- repainting in enclosing boxes ------------------------------------------------------------------

void TAEHbox::RepaintInAncestors() {
  // Cell -> its table view (a box of its own) -> the box whose text holds the
  // table, and outward while that box is itself a cell.
  std::vector<std::pair<TAEHbox*, QRect>> paragraphs;
  for (TAEHbox* cell = this; cell->IsTableCell();) {
    TAEHbox* table = cell->parentTable();
    TAEHbox* holder = table ? qobject_cast<TAEHbox*>(table->parentWidget()) : nullptr;
    if (!holder) break;
    const TAEHTextPos at = holder->FindObjectPos(table->pos(), *cell->CellTable);
    if (at.paragraph < 0 || at.paragraph >= static_cast<int>(holder->Paragraphs.size())) break;
    const TAEHparag& p = *holder->Paragraphs[static_cast<std::size_t>(at.paragraph)];
    paragraphs.emplace_back(holder, QRect(0, p.Top(), holder->width(), p.Bottom() + 1 - p.Top()));
    cell = holder;
  }
  for (auto it = paragraphs.rbegin(); it != paragraphs.rend(); ++it) it->first->repaint(it->second);
}
