#include "foundation/widgets/spin_edit.h"

#include "foundation/spin_value.h"
#include "foundation/widgets/beep.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace {

constexpr int MinimumButtonWidth = 15;
constexpr int ButtonWidthAtCreation = 15;

// One of the two buttons; it shows the focus mark while the spin button has
// the keyboard focus and this button is the marked one.
class SpinSpeedButton : public QToolButton {
 public:
  SpinSpeedButton(TQoSpinButton* owner, bool upper) : QToolButton(owner), owner_(owner), upper_(upper) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRepeat(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QToolButton::paintEvent(event);
    if (!owner_->hasFocus() || owner_->UpMarked() != upper_) return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }

 private:
  TQoSpinButton* owner_;
  bool upper_;
};

// The default arrow, drawn in the button text colour of the palette so that
// it shows on light and dark themes alike.
QPixmap defaultGlyph(bool up, const QPalette& palette) {
  QImage image(up ? QStringLiteral(":/bitmaps/aspinup.xpm") : QStringLiteral(":/bitmaps/aspindown.xpm"));
  image = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb ink = palette.color(QPalette::ButtonText).rgb();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) image.setPixel(x, y, ink);
    }
  }
  return QPixmap::fromImage(image);
}

// A glyph of `count` images side by side: the first for the normal state,
// the second (when there is one) for the disabled state.
QIcon glyphIcon(const QPixmap& glyph, int count) {
  QIcon icon;
  if (glyph.isNull()) return icon;
  count = std::max(count, 1);
  const int w = glyph.width() / count;
  if (w < 1) return icon;
  icon.addPixmap(glyph.copy(0, 0, w, glyph.height()), QIcon::Normal);
  if (count >= 2) icon.addPixmap(glyph.copy(w, 0, w, glyph.height()), QIcon::Disabled);
  return icon;
}

// The user's decimal separator, which the field lets through as typed.
QChar decimalSeparator() {
  const QString separator = QLocale().decimalPoint();
  return separator.isEmpty() ? QChar(u'.') : separator.at(0);
}

} // namespace

// --- TQoSpinButton --------------------------------------------------------------------

TQoSpinButton::TQoSpinButton(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  up_ = new SpinSpeedButton(this, true);
  down_ = new SpinSpeedButton(this, false);
  up_->setObjectName(QStringLiteral("UpButton"));
  down_->setObjectName(QStringLiteral("DownButton"));
  up_->installEventFilter(this);
  down_->installEventFilter(this);
  connect(up_, &QToolButton::clicked, this, [this] {
    if (OnUpClick) OnUpClick(this);
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    if (OnDownClick) OnDownClick(this);
  });
  updateGlyphs();
  resize(20, 25);
  layoutButtons();
}

void TQoSpinButton::SetUpGlyph(const QPixmap& glyph) {
  upDefault_ = glyph.isNull();
  upGlyph_ = glyph;
  if (upDefault_) upNumGlyphs_ = 1;
  updateGlyphs();
}

void TQoSpinButton::SetDownGlyph(const QPixmap& glyph) {
  downDefault_ = glyph.isNull();
  downGlyph_ = glyph;
  if (downDefault_) downNumGlyphs_ = 1;
  updateGlyphs();
}

void TQoSpinButton::SetUpNumGlyphs(int count) {
  upNumGlyphs_ = std::max(count, 1);
  updateGlyphs();
}

void TQoSpinButton::SetDownNumGlyphs(int count) {
  downNumGlyphs_ = std::max(count, 1);
  updateGlyphs();
}

void TQoSpinButton::updateGlyphs() {
  if (upDefault_) upGlyph_ = defaultGlyph(true, palette());
  if (downDefault_) downGlyph_ = defaultGlyph(false, palette());
  up_->setIcon(glyphIcon(upGlyph_, upNumGlyphs_));
  down_->setIcon(glyphIcon(downGlyph_, downNumGlyphs_));
  up_->setIconSize(QSize(upGlyph_.width() / upNumGlyphs_, upGlyph_.height()));
  down_->setIconSize(QSize(downGlyph_.width() / downNumGlyphs_, downGlyph_.height()));
}

void TQoSpinButton::layoutButtons() {
  const int w = width(), h = height();
  const int upperHeight = (h + 1) / 2;
  up_->setGeometry(0, 0, w, upperHeight);
  // The two overlap by one pixel, so that they share one edge.
  down_->setGeometry(0, upperHeight - 1, w, h - upperHeight + 1);
}

void TQoSpinButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (width() < MinimumButtonWidth) {
    resize(MinimumButtonWidth, height());
    return;
  }
  layoutButtons();
}

void TQoSpinButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      upMarked_ = true;
      up_->click();
      update();
      return;
    case Qt::Key_Down:
      upMarked_ = false;
      down_->click();
      update();
      return;
    case Qt::Key_Space:
      (upMarked_ ? up_ : down_)->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The form's default button answers Enter.
      if (QWidget* form = window(); form && form != this)
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, event->key(), Qt::NoModifier, QStringLiteral("\r")));
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void TQoSpinButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  up_->update();
  down_->update();
}

void TQoSpinButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  up_->update();
  down_->update();
}

void TQoSpinButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) updateGlyphs();
  QWidget::changeEvent(event);
}

bool TQoSpinButton::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress || (watched != up_ && watched != down_)) return false;
  if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
  upMarked_ = watched == up_;
  up_->update();
  down_->update();
  auto takes = [](QWidget* w) {
    return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() && !w->hasFocus();
  };
  if (takes(focusControl_)) focusControl_->setFocus(Qt::MouseFocusReason);
  else if (takes(this)) setFocus(Qt::MouseFocusReason);
  return false;
}

// --- TQoSpinEdit ----------------------------------------------------------------------

TQoSpinEdit::TQoSpinEdit(QWidget* parent) : QLineEdit(parent) {
  setText(QStringLiteral("0"));
  button_ = new TQoSpinButton(this);
  button_->resize(ButtonWidthAtCreation, button_->height());
  button_->SetFocusControl(this);
  button_->OnUpClick = [this](QObject*) { UpClick(); };
  button_->OnDownClick = [this](QObject*) { DownClick(); };
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
  setMinimumHeight(MinimumFieldHeight());
  resize(121, std::max(MinimumFieldHeight(), sizeHint().height()));
  placeButton();
}

int TQoSpinEdit::Value() const { return SpinTextValue(text(), minValue_); }

void TQoSpinEdit::SetValue(int value) { setText(QString::number(SpinClamp(value, minValue_, maxValue_))); }

void TQoSpinEdit::SetEditorEnabled(bool on) {
  editorEnabled_ = on;
  applyEditing();
}

void TQoSpinEdit::SetReadOnly(bool on) {
  readOnly_ = on;
  applyEditing();
}

void TQoSpinEdit::applyEditing() {
  // The edit itself refuses typing, cutting and pasting (keys, menu, mouse and
  // drops alike) unless both allow editing; the buttons still step.
  setReadOnly(readOnly_ || !editorEnabled_);
}

void TQoSpinEdit::step(std::int64_t by) {
  if (readOnly_) SystemBeep();
  else SetValue(SpinStep(Value(), by, minValue_, maxValue_));
  if (OnBtnClick) OnBtnClick(this);
}

void TQoSpinEdit::UpClick() { step(increment_); }

void TQoSpinEdit::DownClick() { step(-std::int64_t(increment_)); }

void TQoSpinEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      UpClick();
      event->accept();
      return;
    case Qt::Key_Down:
      DownClick();
      event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter confirms the number as leaving the field does: a dialog's
      // default button reads it right after, with the focus still here.
      writeBackClamped();
      if (OnReturn) OnReturn(this);
      // Not typed: the key goes on to the parent (a dialog's default button).
      event->ignore();
      return;
    default:
      break;
  }
  // A key held with Ctrl, Alt or Meta is a command (copy, paste, ...), not a
  // typed character.
  const QString typed = event->text();
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (!typed.isEmpty() && !command) {
    for (QChar c : typed) {
      if (!SpinAcceptsChar(c, decimalSeparator(), editorEnabled_)) {
        SystemBeep();
        event->accept();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TQoSpinEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Text composed by an input method is typed text too.
  for (QChar c : event->commitString()) {
    if (!SpinAcceptsChar(c, decimalSeparator(), editorEnabled_)) {
      SystemBeep();
      event->accept();
      return;
    }
  }
  QLineEdit::inputMethodEvent(event);
}

void TQoSpinEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (autoSelect_) {
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) selectAll();
  } else if (event->reason() != Qt::MouseFocusReason) {
    deselect();
  }
}

void TQoSpinEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  writeBackClamped();
}

void TQoSpinEdit::writeBackClamped() {
  const int value = Value();
  const int clamped = SpinClamp(value, minValue_, maxValue_);
  if (clamped != value) SetValue(clamped);
}

int TQoSpinEdit::MinimumFieldHeight() const {
  const int text = fontMetrics().height();
  const int system = QFontMetrics(QApplication::font()).height();
  return 4 + text + std::min(text, system) / 4;
}

void TQoSpinEdit::placeButton() {
  const int bw = button_->width();
  if (hasFrame()) {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    button_->setGeometry(width() - bw - frame, frame, bw, height() - 2 * frame);
  } else {
    button_->setGeometry(width() - bw, 1, bw, height() - 3);
  }
  // The text never runs under the button.
  setTextMargins(0, 0, bw + 2, 0);
}

void TQoSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  placeButton();
}

void TQoSpinEdit::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) setMinimumHeight(MinimumFieldHeight());
  QLineEdit::changeEvent(event);
}
