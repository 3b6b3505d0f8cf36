#pragma once
// What the control tests share: a page that provides a frame set (the shared
// fake, fakes::FrameSet, records what it is told), mouse events sent straight
// to a widget, and pictures saved for a person to look at.

#include "editor/frame_set_services.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <string>
#include <vector>

namespace fixtures {

// A page view as the controls on it see it: it knows its frame set.
class Page : public QWidget, public FrameSetProvider {
 public:
  explicit Page(FrameSetServices* frameSet = nullptr) : frameSet_(frameSet) {
    resize(400, 300);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
  }
  FrameSetServices* GetFrameSet() override { return frameSet_; }

 private:
  FrameSetServices* frameSet_;
};

inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)),
                    type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
  QApplication::sendEvent(widget, &event);
}

// Saved only when QUILLORY_LOOK_DIR names a folder: pictures of the controls
// for a person to judge, never part of the tree.
inline void saveLook(const QImage& image, const QString& name) {
  const QString folder = qEnvironmentVariable("QUILLORY_LOOK_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  image.save(QDir(folder).filePath(name + ".png"));
}

} // namespace fixtures
