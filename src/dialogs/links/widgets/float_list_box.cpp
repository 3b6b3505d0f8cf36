/*
 * Shows a pop-up list and signals its end by disabling the opener. A choice sets Accepted before
 * CloseList runs, so code that reacts to the disabled opener already finds the outcome there.
 * Losing activation also closes the list, without setting Accepted.
 */
#include "dialogs/links/widgets/float_list_box.h"

#include "foundation/absorbed_failure.h"

#include <QApplication>
#include <QKeyEvent>

TFloatListBox::TFloatListBox(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("FloatListBox"));
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  setFrameShape(QFrame::Box);
  resize(200, height());
  connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && isVisible()) CloseList();
  });
}

int TFloatListBox::ListHeight() const {
  // Twelve rows of 16 pixels give 10 * 16 + 2 = 162; an empty list gives 2.
  const int item = count() > 0 ? std::max(sizeHintForRow(0), 1) : fontMetrics().height();
  return (count() > 9 ? 10 : count()) * item + 2;
}

void TFloatListBox::ShowAt(const QPoint& point) {
  move(point);
  if (count() > 0) setCurrentRow(0);
  Accepted = false;
  show();
  raise();
  activateWindow();
}

void TFloatListBox::CloseList() {
  try {
    if (Opener) Opener->setEnabled(false);
  } catch (...) {
    absorbFailure("the list closes whatever its opener does");
  }
  hide();
}

void TFloatListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Accepted = true;
    CloseList();
    return;
  }
  // Escape closes on its release.
  if (event->key() == Qt::Key_Escape) return;
  QListWidget::keyPressEvent(event);
}

void TFloatListBox::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Accepted = false;
    CloseList();
    return;
  }
  QListWidget::keyReleaseEvent(event);
}

void TFloatListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  // A release outside the list, as after a drag out of it, is no choice and leaves it open.
  if (!rect().contains(event->position().toPoint())) return;
  Accepted = true;
  CloseList();
}

void TFloatListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  Accepted = true;
  CloseList();
}

bool TFloatListBox::event(QEvent* event) {
  // A pop-up that loses activation without a choice closes unaccepted.
  if (event->type() == QEvent::WindowDeactivate && isVisible() && !Accepted) CloseList();
  // Covers a hide that bypassed CloseList, which disables the opener before it hides.
  if (event->type() == QEvent::Hide && Opener && Opener->isEnabled()) Opener->setEnabled(false);
  return QListWidget::event(event);
}

QPoint PlaceFloatList(const QRect& openerRect, int width, int height, const QRect& screen) {
  int x = openerRect.left();
  int y = openerRect.bottom() + 1;
  // right() is the last column inside, hence the + 1. With x = 700, an opener 100 wide, a list 200
  // wide and a screen 800 wide, 900 > 800 moves x to 600.
  if (x + width > screen.right() + 1) x = x + openerRect.width() - width;
  if (y + height > screen.bottom() + 1) y = y - openerRect.height() - height;
  return {x, y};
}
