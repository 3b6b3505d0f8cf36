/*
 * Paints arrow icons in code from one left-pointing outline, which is scaled to each size and
 * mirrored for the forward direction. Each icon carries a normal and a disabled pixmap per size,
 * and a lookup by theme name leads to the same drawing.
 */
#include "foundation/widgets/navigation_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The sizes a toolbar, a menu and a high-density screen ask for.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64};

struct ArrowColours {
  QColor light, dark, outline;
};

// The arrow on a 24-unit square, pointing left: a head and a shaft.
QPainterPath backArrow() {
  QPainterPath path;
  path.moveTo(2.5, 12);
  path.lineTo(11.5, 3.5);
  path.lineTo(11.5, 8.5);
  path.lineTo(21.5, 8.5);
  path.lineTo(21.5, 15.5);
  path.lineTo(11.5, 15.5);
  path.lineTo(11.5, 20.5);
  path.closeSubpath();
  return path;
}

QPixmap arrowPixmap(NavigationArrow arrow, int size, const ArrowColours& colours) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on coordinates are in the 24-unit square, whatever the pixel size.
  p.scale(size / 24.0, size / 24.0);
  if (arrow == NavigationArrow::Forward) {
    // Together these map x to 24 - x, so the tip at 2.5 lands at 21.5; without the shift the arrow
    // would fall outside the pixmap.
    p.translate(24, 0);
    p.scale(-1, 1);
  }
  QLinearGradient fill(0, 3, 0, 21);
  fill.setColorAt(0, colours.light);
  fill.setColorAt(1, colours.dark);
  p.setBrush(fill);
  // The pen width is scaled too: 1.5 units at size 16 give a 1 pixel outline, where 1.2 would give
  // 0.8.
  p.setPen(QPen(colours.outline, size <= 16 ? 1.5 : 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(backArrow());
  return pixmap;
}

} // namespace

QIcon navigationIcon(NavigationArrow arrow) {
  static const ArrowColours normal{QColor(0x72, 0x9f, 0xcf), QColor(0x34, 0x65, 0xa4), QColor(0x20, 0x4a, 0x87)};
  static const ArrowColours disabled{QColor(0xee, 0xee, 0xec), QColor(0xd3, 0xd7, 0xcf), QColor(0xba, 0xbd, 0xb6)};
  QIcon icon;
  for (const int size : IconSizes) {
    icon.addPixmap(arrowPixmap(arrow, size, normal), QIcon::Normal);
    icon.addPixmap(arrowPixmap(arrow, size, disabled), QIcon::Disabled);
  }
  return icon;
}

QIcon drawnThemeIcon(const QString& themeName) {
  if (themeName == QLatin1String("go-previous")) return navigationIcon(NavigationArrow::Back);
  if (themeName == QLatin1String("go-next")) return navigationIcon(NavigationArrow::Forward);
  return {};
}
