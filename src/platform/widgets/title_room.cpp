/*
 * Works out the width a window's full title needs and sets it, less the layout's margins, as the
 * minimum width of the button row, so the layout itself keeps the window wide enough.
 */
#include "platform/widgets/title_room.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// The title the window manager shows: the caption followed by the program's
// name, as Qt gives it to the window system.
QString shownTitle(const QString& caption) {
  const QString program = QGuiApplication::applicationDisplayName();
  if (caption.isEmpty()) return program.isEmpty() ? QCoreApplication::applicationName() : program;
  // A caption already ending in the program's name stays as it is, or the name would be measured
  // twice.
  if (program.isEmpty() || caption.endsWith(program)) return caption;
  return caption + QStringLiteral(" \u2014 ") + program;
}

} // namespace

int titleRoom(const QWidget& window) {
  QFont bold = window.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int room = metrics.horizontalAdvance(shownTitle(window.windowTitle())) + 8 * metrics.height();
  const QScreen* screen = window.screen();
  // An available width of 1366 caps the room at 1024; with no screen there is no cap.
  return screen ? std::min(room, screen->availableGeometry().width() * 3 / 4) : room;
}

// Measures once, so the caption must be set before the call.
void leaveRoomForTitle(QWidget& window) {
  auto* buttons = window.findChild<QDialogButtonBox*>();
  if (!buttons || !window.layout()) return;
  const QMargins margins = window.layout()->contentsMargins();
  buttons->setMinimumWidth(std::max(0, titleRoom(window) - margins.left() - margins.right()));
}

} // namespace platform
