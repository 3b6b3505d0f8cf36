#pragma once
// Pictures of the controls for a person to look at, and mouse events sent
// straight to a widget.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <QString>
#include <QWidget>

namespace look {

// Saved only when QUILLORY_LOOK_DIR names a folder; never part of the tree.
inline void save(const QImage& image, const QString& name) {
  const QString folder = qEnvironmentVariable("QUILLORY_LOOK_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  image.save(QDir(folder).filePath(name + ".png"));
}

// How many colours a picture holds: a control that painted nothing (or one
// flat colour) holds one or two.
inline int colourCount(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QSet<QRgb> colours;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width() && colours.size() < 64; ++x) colours.insert(line[x]);
  }
  return static_cast<int>(colours.size());
}

inline void mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                    buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

} // namespace look
