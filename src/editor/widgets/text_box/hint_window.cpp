/*
 * Shows tooltips in a window that sizes and paints its own text. An event filter on the
 * application catches each tooltip request, cuts the widget's tooltip to its short part, and hands
 * it to the one window, which places itself near the pointer. A timer or the next user action
 * hides it again. Measuring and painting share textFlags(), so the text wraps on screen as it was
 * measured.
 */
#include "editor/widgets/text_box/hint_window.h"

#include "document/document_access.h"
#include "platform/code_page.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr int Inset = 2;          // text from the left and top edges
constexpr int MaxTextWidth = 400; // a longer hint wraps
constexpr int HideAfterMs = 10000;

constexpr int textFlags() { return Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop; }

} // namespace

TQoBoxHintWindow::TQoBoxHintWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  // If showing the hint activated it, the window left behind would get WindowDeactivate, on which
  // HintFilter hides the hint.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFont(QToolTip::font());
  setPalette(QToolTip::palette());
}

void TQoBoxHintWindow::SetHintText(const QString& text) {
  text_ = text;
  resize(sizeHint());
  update();
}

QString TQoBoxHintWindow::DocumentText(std::string_view bytes, TAEHset* document) {
  return platform::toUnicode(bytes, document ? aeh::CodePage(*document) : platform::codePageForCharset(1));
}

QSize TQoBoxHintWindow::sizeHint() const {
  // A text measured at 100 by 16 gives a window of 108 by 24; textRect() then leaves 104 by 20,
  // enough for the same wrap.
  const QRect text = fontMetrics().boundingRect(QRect(0, 0, MaxTextWidth, 10000), textFlags(), text_);
  // A one-pixel frame, the inset on the left and top, and twice the inset on
  // the right and at the bottom.
  return {text.width() + 3 * Inset + 2, text.height() + 3 * Inset + 2};
}

QRect TQoBoxHintWindow::textRect() const { return rect().adjusted(1 + Inset, 1 + Inset, -1, -1); }

void TQoBoxHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.drawText(textRect(), textFlags(), text_);
}

void TQoBoxHintWindow::ActivateHint(const QPoint& globalPos, const QString& text) {
  // The text goes in first because it resizes the window, and the placement below uses that size.
  SetHintText(text);
  QPoint at = globalPos + QPoint(2, 18);
  if (QScreen* screen = QGuiApplication::screenAt(globalPos)) {
    const QRect room = screen->availableGeometry();
    // With room.right() at 1919 and a width of 108, the left edge goes no further than 1811.
    at.setX(std::min(at.x(), room.right() - width()));
    // A hint that would pass the bottom goes above the point instead, ending 4 pixels over it.
    if (at.y() + height() > room.bottom()) at.setY(globalPos.y() - height() - 4);
  }
  move(at);
  show();
  raise();
}

namespace {

// Replaces Qt's own tooltips: a tooltip request shows the widget's tooltip in
// the one hint window, and anything the user does hides it.
class HintFilter : public QObject {
 public:
  HintFilter() : QObject(qApp) {
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, [this] { hide(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ToolTip: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        const QString text = ShortHint(widget->toolTip());
        if (text.isEmpty()) {
          hide();
          return false;
        }
        if (!window_) window_ = new TQoBoxHintWindow;
        window_->ActivateHint(static_cast<QHelpEvent*>(event)->globalPos(), text);
        // Starting a running timer restarts it, so a new hint gets its full time.
        hideTimer_.start(HideAfterMs);
        return true;
      }
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
      case QEvent::Wheel:
      case QEvent::WindowDeactivate:
        hide();
        return false;
      default: return false;
    }
  }

  ~HintFilter() override { delete window_.data(); }

 private:
  void hide() {
    if (window_ && window_->isVisible()) window_->hide();
  }
  QPointer<TQoBoxHintWindow> window_;
  QTimer hideTimer_;
};

} // namespace

// "Cut|Removes the text" gives "Cut"; a hint without "|" comes back whole, and "|Long" gives an
// empty text, for which the filter shows nothing.
QString ShortHint(const QString& hint) { return hint.section(QLatin1Char('|'), 0, 0); }

void InstallBoxHintWindow() {
  static QPointer<HintFilter> installed;
  if (installed || !qApp) return;
  installed = new HintFilter;
  qApp->installEventFilter(installed);
}
