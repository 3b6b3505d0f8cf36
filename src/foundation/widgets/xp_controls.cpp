/*
 * Keeps panels and flat buttons in step with colours that xp_look holds as globals. The watcher
 * derives these from the application palette when it is made and again when that palette changes,
 * and only then asks the widgets to repaint, because panels and buttons read the globals as they
 * paint. XPLook gates the XP painting: without it a panel fills with its palette colour and draws
 * its caption, and a button keeps the plain tool button look.
 */
#include "foundation/widgets/xp_controls.h"

#include "foundation/picture_saving.h"
#include "foundation/color_value.h"
#include "foundation/xp_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>

// --- the watcher ------------------------------------------------------------------

XPColorWatcher::XPColorWatcher(QObject* parent) : QObject(parent) {
  derive();
  if (qApp) qApp->installEventFilter(this);
}

void XPColorWatcher::derive() {
  DeriveXPColors(QApplication::palette());
  ++derivations_;
}

bool XPColorWatcher::eventFilter(QObject* watched, QEvent* event) {
  // A filter on the application sees the events of other objects too; testing the receiver keeps
  // this to the application's own notice.
  if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp) {
    derive();
    for (QWidget* w : QApplication::allWidgets()) {
      if (auto* panel = qobject_cast<TXPPanel*>(w)) panel->Invalidate();
      else w->update();
    }
  }
  // The event is only observed: returning true would keep it from its receiver.
  return false;
}

XPColorWatcher* InstallXPColorWatcher() {
  static QPointer<XPColorWatcher> watcher;
  // The watcher is a child of the application and dies with it; the QPointer then reads null, so a
  // later application gets a new watcher. Without an application the result is null.
  if (!watcher && qApp) watcher = new XPColorWatcher(qApp);
  return watcher;
}

// --- TXPPanel ---------------------------------------------------------------------

TXPPanel::TXPPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);  // no outer bevel
}

void TXPPanel::SetTopGradientTrick(bool on) {
  if (topGradientTrick_ == on) return;
  topGradientTrick_ = on;
  update();
}

void TXPPanel::SetDefaultToXColor(bool on) {
  if (defaultToXColor_ == on) return;
  defaultToXColor_ = on;
  update();
}

void TXPPanel::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

// Evaluated at each call, so a change of XPLook counts from the next paint on, but nothing here
// requests that paint.
bool TXPPanel::PaintsXP() const { return XPLook && defaultToXColor_; }

QColor TXPPanel::PanelColor() const {
  return PaintsXP() ? QColorOf(XPPanelColor) : palette().color(QPalette::Window);
}

void TXPPanel::Invalidate() {
  if (PaintsXP()) {
    const QColor color = QColorOf(XPPanelColor);
    // Direct children only; a label inside a nested plain container keeps its palette. Group boxes
    // are coloured as well.
    for (QObject* child : children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (!w || !(qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
                  qobject_cast<QGroupBox*>(w)))
        continue;
      QPalette p = w->palette();
      p.setColor(QPalette::Window, color);
      w->setPalette(p);
    }
    // Counts calls made in the XP mode, not paint events.
    ++repaints_;
  }
  update();
}

void TXPPanel::PaintXPBackground(QPainter& painter) {
  const QRect r = rect();
  const QColor panel = QColorOf(XPPanelColor);
  if (LowColorDisplay) {
    painter.fillRect(r, panel);
    return;
  }
  if (topGradientTrick_) {
    GradientFill(painter, r, XPTabBodyColor, SampledButtonFace);
    return;
  }
  QTabWidget* tabs = nullptr;
  // The search climbs through all ancestors and stops at the nearest tab widget, so the panel need
  // not sit directly on a page.
  for (QWidget* w = parentWidget(); w && !tabs; w = w->parentWidget()) tabs = qobject_cast<QTabWidget*>(w);
  if (!tabs) {
    painter.fillRect(r, panel);
    return;
  }
  // Continue the selected tab's body downwards: a 12-pixel blend from the
  // tab body colour into the panel colour, below the tab strip.
  int ty = mapTo(tabs, QPoint(0, 0)).y();
  // XPTabStripHeight stands in while the tab bar has no height.
  const int a = tabs->tabBar() && tabs->tabBar()->height() > 0 ? tabs->tabBar()->height() : XPTabStripHeight;
  for (int y = r.top(); y <= r.bottom(); ++y, ++ty) {
    // Here y counts in the panel and ty in the tab widget. With a strip of 24, rows with ty below
    // 24 take the body colour, rows 24 to 35 are steps 0 to 11 of 12, and from 36 on one fill
    // covers the rest.
    if (ty > a + 11) {
      painter.fillRect(QRect(r.left(), y, r.width(), r.bottom() - y + 1), panel);
      break;
    }
    const QColor row = ty < a ? QColorOf(XPTabBodyColor) : QColorOf(BlendColor(XPTabBodyColor, XPPanelColor, ty - a, 12));
    painter.fillRect(QRect(r.left(), y, r.width(), 1), row);
  }
}

void TXPPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (PaintsXP()) {
    PaintXPBackground(painter);
    return;  // no caption in this mode
  }
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (!caption_.isEmpty()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, caption_);
  }
}

// --- TXPspeedButton ---------------------------------------------------------------

TXPspeedButton::TXPspeedButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);  // flat
}

void TXPspeedButton::SetDefaultToXColor(bool on) {
  if (defaultToXColor_ == on) return;
  defaultToXColor_ = on;
  update();
}

void TXPspeedButton::enterEvent(QEnterEvent* event) {
  QToolButton::enterEvent(event);
  if (autoRaise() && isEnabled() && !hot_) {
    hot_ = true;
    // Paints at once, whereas leaving only schedules a paint.
    repaint();
  }
}

void TXPspeedButton::leaveEvent(QEvent* event) {
  QToolButton::leaveEvent(event);
  if (autoRaise() && isEnabled() && hot_) {
    hot_ = false;
    update();
  }
}

void TXPspeedButton::paintEvent(QPaintEvent* event) {
  // The base class paints first, so the frames below lie on top of its drawing.
  QToolButton::paintEvent(event);
  if (!(defaultToXColor_ && hot_ && isEnabled() && XPLook && XPColorsSampled)) return;
  QPainter painter(this);
  painter.setBrush(Qt::NoBrush);
  // Rectangles from (x1, y1) to (x2, y2), the far corner exclusive.
  auto frame = [&](int x1, int y1, int x2, int y2) { painter.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1); };
  painter.setPen(QColorOf(XPHotColor));
  // Three nested one-pixel frames result: the hot colour at inset 1, between the blend at insets 0
  // and 2.
  frame(1, 1, width() - 1, height() - 1);
  painter.setPen(QColorOf(XPHotBlendColor));
  frame(0, 0, width(), height());
  frame(2, 2, width() - 2, height() - 2);
}
