#include "reader/reader_window_settings.h"

#include "document/document_container.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "platform/code_page.h"

#include <QStringList>
#include <algorithm>

namespace {

int flagField(const QStringList& fields, int index) {
  if (index >= fields.size() || fields[index].isEmpty()) return 0;
  const QChar c = fields[index].at(0);
  return c.isDigit() ? c.digitValue() : 0;
}

int numberField(const QStringList& fields, int index, int fallback) {
  if (index >= fields.size()) return fallback;
  bool ok = false;
  const int value = fields[index].trimmed().toInt(&ok);
  return ok ? value : fallback;
}

} // namespace

ReaderWindowSettings parseReaderWindowSettings(const QString& text) {
  const QStringList fields = text.split(QLatin1Char(','));
  ReaderWindowSettings settings;
  settings.SizeFlag = flagField(fields, 0);
  settings.NoMainMenu = flagField(fields, 1);
  settings.NoToolbars = flagField(fields, 2);
  settings.NoTopBar = flagField(fields, 3);
  settings.Width = numberField(fields, 4, 100);
  settings.Height = numberField(fields, 5, 100);
  settings.Left = numberField(fields, 6, 0);
  settings.Top = numberField(fields, 7, 0);
  return settings;
}

int readerWindowMode(const TAEHset& document) {
  if (document.Header().u8(hdr::FullScreen) != 0) return 10;
  return document.Header().u8(hdr::WindowSize);
}

QString readerWindowSettingsText(TAEHset& document) {
  TAEHoggetto* settings = document.SettingsObject();
  return settings ? platform::toUnicode(settings->GetSetting("rdwindow")) : QString();
}

ReaderWindowLayout readerWindowLayout(int mode, const QString& text, QSize screen, QSize currentSize) {
  ReaderWindowLayout layout;
  layout.Maximized = mode == 1 || mode == 10;
  ReaderWindowSettings settings;
  if (text.isEmpty()) {
    const int all = layout.Maximized ? 1 : 0;
    settings = {0, all, all, all, 0, 0, 0, 0};
  } else {
    settings = parseReaderWindowSettings(text);
  }
  layout.NoBorder = settings.NoTopBar != 0;
  layout.NoMainMenu = settings.NoMainMenu != 0;
  layout.NoToolbars = settings.NoToolbars != 0;
  QSize size = currentSize;
  if (!layout.Maximized && settings.SizeFlag != 0) {
    layout.Sized = true;
    // A window smaller than its title bar cannot be used.
    layout.Size = QSize(std::max(settings.Width, 100), std::max(settings.Height, 100));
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
      layout.Position = QPoint(settings.Left, settings.Top);
      break;
    case 10: layout.ResizeLocked = true; break;
    default: break;
  }
  return layout;
}
