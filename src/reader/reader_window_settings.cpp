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

ReaderWindowLayout readerWindowLayout(int mode, const QString& text, QSize screen, QSize currentSize) {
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
    layout.Size = QSize(std::max(ReaderWindowSettings::Number(settings.Width, 100), 100),
                        std::max(ReaderWindowSettings::Number(settings.Height, 100), 100));
    size = layout.Size;
  }
  switch (mode) {
    case 1: layout.FullScreenMenuless = true; break;
    case 2:
      layout.Placed = true;
      layout.Position = QPoint(std::max(0, (screen.width() - size.width()) / 2),
                               std::max(0, (screen.height() - size.height()) / 2));
      break;
    case 3:
      layout.Placed = true;
      layout.Position = QPoint(ReaderWindowSettings::Number(settings.X, 0), ReaderWindowSettings::Number(settings.Y, 0));
      break;
    case 10: layout.ResizeLocked = true; break;
    default: break;
  }
  return layout;
}
