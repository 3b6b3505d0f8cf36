#pragma once
// How an icon or a button looks to a person: how much colour it shows and how
// light it is, and its picture saved for a person to look at.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>

namespace icon_looks {

// The mean of a measure of the pixels that are at least half opaque.
template <typename Measure>
double meanOverOpaque(const QImage& picture, Measure measure) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  int counted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() < 128) continue;
      sum += measure(c);
      ++counted;
    }
  return counted ? sum / counted : 0;
}

// The spread between the strongest and the weakest of the three channels:
// 0 for greys, about 110 for the blue of a toolbar arrow.
inline double colourfulness(const QImage& picture) {
  return meanOverOpaque(picture, [](const QColor& c) {
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
  });
}

// The lightness (0 to 255).
inline double lightness(const QImage& picture) {
  return meanOverOpaque(picture, [](const QColor& c) { return c.lightness(); });
}

// The rows that dark ink (text drawn on a light ground) spans in that part
// of a picture, from the first row holding a dark pixel to the last; -1
// where there is none.
inline int inkSpan(const QImage& picture, const QRect& area) {
  const QRect inside = area & picture.rect();
  int first = -1, last = -1;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (picture.pixelColor(x, y).lightness() < 110) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return first < 0 ? -1 : last - first;
}

// Saved only when QUILLORY_LOOK_DIR names a folder; never part of the tree.
inline void save(const QImage& image, const QString& name) {
  const QString folder = qEnvironmentVariable("QUILLORY_LOOK_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace icon_looks
