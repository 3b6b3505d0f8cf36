/*
 * Draws a caption as an underlined link and passes its address to the desktop after a completed
 * left click. The press handler sets a flag and the pressed colour; the release handler restores
 * the normal colour and decides whether the two events make a click.
 */
#include "foundation/widgets/url_label.h"

#include "foundation/color_value.h"
#include "foundation/system_colors.h"
#include "platform/process.h"

#include <QMouseEvent>

TURLLabel::TURLLabel(QWidget* parent) : QLabel(parent), colStd_(clBlue), colPre_(clRed) {
  // The caption is an address, never markup.
  setTextFormat(Qt::PlainText);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  setFontColor(colStd_);
  setCursor(Qt::PointingHandCursor);
}

void TURLLabel::SetHTTPorMail(THTTPorMAIL kind) {
  if (kind == httpOrMail_) return;
  httpOrMail_ = kind;
  update();
}

void TURLLabel::SetURLColStd(std::uint32_t color) {
  if (color == colStd_) return;
  colStd_ = color;
  setFontColor(color);
}

void TURLLabel::SetURLColPre(std::uint32_t color) {
  if (color == colPre_) return;
  colPre_ = color;
  // The palette is left alone, so the new colour first shows at the next left press.
  update();
}

QColor TURLLabel::FontColor() const { return palette().color(QPalette::WindowText); }

void TURLLabel::setFontColor(std::uint32_t color) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColorOf(color, p));
  setPalette(p);
}

void TURLLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    setFontColor(colPre_);
  }
  QLabel::mousePressEvent(event);
}

void TURLLabel::mouseReleaseEvent(QMouseEvent* event) {
  setFontColor(colStd_);
  // Dragging off the label before letting go cancels the click.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (!click) return;
  if (OnClick) OnClick(this);
  // Read after OnClick, so a caption set by the handler is the one opened.
  const QString address = Address();
  if (!address.isEmpty()) platform::openWithDesktop(address);
}
