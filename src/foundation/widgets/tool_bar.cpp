#include "foundation/widgets/tool_bar.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolButton>

TQoToolBar97::TQoToolBar97(QWidget* parent) : QToolBar(parent) {}

TQoToolBar97::TQoToolBar97(const QString& caption, QWidget* parent) : QToolBar(caption, parent) {}

void TQoToolBar97::SetVisibleMode(TVisibleMode mode) {
  visibleMode_ = mode;
  switch (mode) {
    case vmEverInvisible:
      setVisible(false);
      setEnabled(!disabled_);
      break;
    case vmEverVisible:
      setVisible(true);
      setEnabled(!disabled_);
      break;
    case vmAuto:
      setVisible(!disabled_);
      setEnabled(true);
      break;
  }
}

void TQoToolBar97::SetDisabled(bool disabled) {
  if (disabled == disabled_) return;
  disabled_ = disabled;
  if (visibleMode_ == vmAuto) {
    setVisible(!disabled);
    setEnabled(true);
  } else {
    setEnabled(!disabled);
    setVisible(visibleMode_ == vmEverVisible);
  }
}

// Fusion draws a docked toolbar's background as a vertical gradient between a
// light line and a dark one, the same at every x. Its lines, in translucent
// colours, are drawn a pixel at a time, and a line as long as a toolbar that
// fills its row of the window is handed to Qt's painting threads in pieces
// (threads started and woken at the window's first paint). The background is
// drawn once into a narrow strip and repeated across the toolbar instead.
// Other styles, a floating toolbar and one whose extension may be expanded
// are drawn as QToolBar draws them.
void TQoToolBar97::paintEvent(QPaintEvent* event) {
  const auto* extension = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
  if (orientation() != Qt::Horizontal || isWindow() || (extension && extension->isVisible()) ||
      style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
    QToolBar::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionToolBar option;
  initStyleOption(&option);
  constexpr int StripWidth = 8;
  const qreal ratio = devicePixelRatioF();
  QPixmap strip(QSize(StripWidth, option.rect.height()) * ratio);
  strip.setDevicePixelRatio(ratio);
  strip.fill(Qt::transparent);
  {
    QPainter stripPainter(&strip);
    QStyleOptionToolBar stripOption = option;
    stripOption.rect = QRect(0, 0, StripWidth, option.rect.height());
    style()->drawControl(QStyle::CE_ToolBar, &stripOption, &stripPainter, this);
  }
  painter.drawTiledPixmap(option.rect, strip);
  option.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
  if (option.rect.isValid()) style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
}
