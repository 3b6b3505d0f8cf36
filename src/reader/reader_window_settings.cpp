#include "reader/reader_window_settings.h"

#include "document/document_access.h"
#include "document/record_layout.h"

#include <QStringList>
#include <algorithm>

int readerWindowMode(const TAEHset& document) {
  if (aeh::Header(document).u8(hdr::FullScreen) != 0) return 10;
  return aeh::Header(document).u8(hdr::WindowSize);
}

QString readerWindowSettingsText(TAEHset& document) { return ReaderWindowSettings::Stored(document); }

namespace {

// The largest inside a window can have with its frame in the room.
QSize insideRoom(const QRect& room, QSize frame) { return (room.size() - frame).expandedTo(QSize(1, 1)); }

} // namespace

QPoint readerFramePlaceIn(const QRect& room, QSize frame, QPoint place, QSize inside) {
  const QSize outside = inside + frame;
  const int right = std::max(room.left(), room.left() + room.width() - outside.width());
  const int bottom = std::max(room.top(), room.top() + room.height() - outside.height());
  return {std::clamp(place.x(), room.left(), right), std::clamp(place.y(), room.top(), bottom)};
}

QRect readerDesignBounds(const QRect& kept, const QRect& room, QSize frame) {
  QSize inside = kept.size();
  if (inside.width() < 100 || inside.height() < 100) inside = QSize(800, 600);
  inside = inside.boundedTo(insideRoom(room, frame));
  return {readerFramePlaceIn(room, frame, kept.topLeft(), inside), inside};
}

ReaderWindowLayout readerWindowLayout(int mode, const QString& text, const QRect& room, QSize frame,
                                      QSize currentSize) {
  ReaderWindowLayout layout;
  layout.Maximized = mode == 1 || mode == 10;
  // Without settings a full-screen window goes without its bars; a size or
  // place missing from the settings, or not a number, reads as 100 x 100 at
  // 0, 0.
  ReaderWindowSettings none;
  none.Width = none.Height = none.X = none.Y = QString();
  const ReaderWindowSettings settings =
      text.isEmpty() ? none : ReaderWindowSettings::Parse(text, nullptr, none);
  const bool bare = text.isEmpty() && layout.Maximized;
  layout.NoBorder = settings.NoTopBar || bare;
  layout.NoMainMenu = settings.NoMainMenu || bare;
  layout.NoToolbars = settings.NoToolbars || bare;
  QSize size = currentSize;
  if (!layout.Maximized && settings.OpenWithSize) {
    layout.Sized = true;
    // A window smaller than its title bar cannot be used.
    // Nor one whose frame goes past the screen's edge, its foot out of reach.
    layout.Size = QSize(std::max(ReaderWindowSettings::Number(settings.Width, 100), 100),
                        std::max(ReaderWindowSettings::Number(settings.Height, 100), 100))
                      .boundedTo(insideRoom(room, frame));
    size = layout.Size;
  }
  switch (mode) {
    case 1: layout.FullScreenMenuless = true; break;
    case 2:
      layout.Placed = true;
      layout.Position = room.topLeft() + QPoint(std::max(0, (room.width() - size.width() - frame.width()) / 2),
                                                std::max(0, (room.height() - size.height() - frame.height()) / 2));
      break;
    case 3:
      layout.Placed = true;
      // The author's place was chosen on the author's screen: on a smaller
      // one the window moves in as far as its frame needs, never beyond the
      // edge out of the reader's reach.
      layout.Position = readerFramePlaceIn(
          room, frame,
          QPoint(ReaderWindowSettings::Number(settings.X, 0), ReaderWindowSettings::Number(settings.Y, 0)), size);
      break;
    case 10: layout.ResizeLocked = true; break;
    default: break;
  }
  return layout;
}
