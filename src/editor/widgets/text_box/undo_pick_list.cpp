/*
 * Runs a popup list as a blocking question. Pick fills and shows the list, then waits in a local
 * event loop while keys and mouse move the selection through SelectThrough. Finish stores the
 * answer and hides the list; hideEvent ends the loop, and Pick turns current_ into a count. The
 * order matters: accepted_ must be set before the list is hidden.
 */
#include "editor/widgets/text_box/undo_pick_list.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

namespace {

constexpr int ListWidth = 200;
constexpr int MostItemsShown = 10;

} // namespace

TUndoBox::TUndoBox(QWidget* parent) : QListWidget(parent) {
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  setSelectionMode(QAbstractItemView::MultiSelection);
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Losing the application's activation closes the list without accepting.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && isVisible() && !accepted_) Finish(false);
  });
}

TUndoBox::~TUndoBox() {
  if (loop_) loop_->quit();
}

QRect TUndoBox::PlaceUnder(const QRect& control, QSize size, const QRect& screen) {
  QPoint at(control.left(), control.bottom() + 1);
  // QRect::right() is the last pixel inside, hence the + 1. On a screen 1000 wide, a 24 wide
  // button at 900 would put a 200 wide list up to 1100, so it starts at 923 + 1 - 200 = 724.
  if (at.x() + size.width() > screen.right() + 1) at.setX(control.right() + 1 - size.width());
  if (at.y() + size.height() > screen.bottom() + 1) at.setY(control.top() - size.height());
  return QRect(at, size);
}

void TUndoBox::SelectThrough(int item) {
  if (count() == 0) return;
  // The clamp lets the arrow keys step past either end without harm.
  current_ = std::clamp(item, 0, count() - 1);
  for (int i = 0; i < count(); ++i) this->item(i)->setSelected(i <= current_);
  // NoUpdate moves the current row without touching the selection just made.
  setCurrentRow(current_, QItemSelectionModel::NoUpdate);
  scrollToItem(this->item(current_));
}

int TUndoBox::Pick(QWidget* control, const QStringList& captions) {
  control_ = control;
  clear();
  addItems(captions);
  accepted_ = false;
  tracking_ = false;
  // Nothing to choose from: returns before the list is shown, and the button stays enabled.
  if (count() == 0) return 0;

  const int itemHeight = std::max(1, sizeHintForRow(0));
  // The 2 is for the one-pixel frame above and below: 25 captions of 16 pixels give 16 * 10 + 2 =
  // 162.
  const QSize size(ListWidth, itemHeight * std::min(count(), MostItemsShown) + 2);
  QRect controlRect(0, 0, 0, 0);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (control) {
    controlRect = QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    // The screen that shows the control (and with it the caret's window).
    if (QScreen* at = QGuiApplication::screenAt(controlRect.bottomLeft())) screen = at;
    else if (control->screen()) screen = control->screen();
  }
  setGeometry(PlaceUnder(controlRect, size, screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16)));
  show();
  activateWindow();
  setFocus();
  SelectThrough(0);

  QEventLoop loop;
  loop_ = &loop;
  // If showing the list already led to its closing, hideEvent found no loop to quit, and exec
  // would wait for a hide that has already happened.
  if (isVisible()) loop.exec();
  loop_ = nullptr;
  return accepted_ ? current_ + 1 : 0;
}

void TUndoBox::Finish(bool accept) {
  // Set before hide(), so that a loss of activation caused by hiding cannot turn an accepted
  // choice into a cancelled one.
  accepted_ = accept;
  tracking_ = false;
  hide();
  // The toolbar button is given back by the main window, from what the undo
  // list can do now.
  if (control_) control_->setEnabled(false);
}

int TUndoBox::itemAt(const QPoint& point) const {
  const QListWidgetItem* under = QListWidget::itemAt(point);
  return under ? row(under) : -1;
}

void TUndoBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: SelectThrough(current_ - 1); break;
    case Qt::Key_Down:
    case Qt::Key_Right: SelectThrough(current_ + 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Finish(true); break;
    case Qt::Key_Escape: Finish(false); break;
    default: return;
  }
  event->accept();
}

void TUndoBox::mousePressEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint())) {
    Finish(false);
    return;
  }
  tracking_ = true;
  if (const int item = itemAt(event->position().toPoint()); item >= 0) SelectThrough(item);
  event->accept();
}

void TUndoBox::mouseMoveEvent(QMouseEvent* event) {
  if (tracking_) {
    // Between or below the items the selection stays as it was.
    if (const int item = itemAt(event->position().toPoint()); item >= 0) SelectThrough(item);
  }
  event->accept();
}

void TUndoBox::mouseReleaseEvent(QMouseEvent* event) {
  // Without a press on the list first, a release cancels. After one it accepts, even when the
  // pointer has left the list.
  Finish(tracking_);
  event->accept();
}

void TUndoBox::mouseDoubleClickEvent(QMouseEvent* event) {
  Finish(true);
  event->accept();
}

bool TUndoBox::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate && isVisible() && !accepted_) Finish(false);
  // While the list is open every click comes to it; one beside it comes to
  // the list itself, not to the viewport that shows the items, and a scroll
  // area leaves such clicks alone: it closes the list here.
  if (event->type() == QEvent::MouseButtonPress &&
      !rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
    Finish(false);
    return true;
  }
  return QListWidget::event(event);
}

void TUndoBox::hideEvent(QHideEvent* event) {
  QListWidget::hideEvent(event);
  // Ends the wait however the list came to be hidden; if that was not through Finish, accepted_ is
  // still false and Pick returns 0.
  if (loop_) loop_->quit();
}

int ShowUndoPickList(QObject* control, const QStringList& captions) {
  auto* widget = qobject_cast<QWidget*>(control);
  // A control that is no widget gives a list without parent, placed at the screen origin.
  TUndoBox box(widget ? widget->window() : nullptr);
  return box.Pick(widget, captions);
}
