/*
 * Docks a parent's widgets to its edges: top, bottom, left and right in turn cut their strips from
 * the remaining rectangle, and the client widgets get the rest. The edge is a dynamic property
 * that SetControlAlign writes and setGeometry reads afresh on each pass. A widget's present size
 * is taken as its wish and its present position sets its rank within an edge, so every pass builds
 * on the one before.
 */
#include "foundation/widgets/align_layout.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {
constexpr const char* AlignProperty = "quilloryAlign";
// A control the room left squeezed: the extent it had, and the one it got.
constexpr const char* WantedProperty = "quilloryAlignWanted";
constexpr const char* GivenProperty = "quilloryAlignGiven";

// The extent a control of one edge takes: its own, capped by the room left.
// A control squeezed once takes the extent it had back as soon as the room
// allows, unless it was resized since: a small parent must not leave its
// bars and panels small for good.
int extentFor(QWidget* w, int own, int room) {
  const QVariant given = w->property(GivenProperty);
  // A control of 80 squeezed to 50 is stored as wanted 80, given 50. If it is still 50 next time,
  // it asks for 80 again; if it has become 60, the 60 counts.
  const int wanted = given.isValid() && given.toInt() == own ? std::max(own, w->property(WantedProperty).toInt()) : own;
  const int extent = std::clamp(wanted, 0, std::max(room, 0));
  // Setting an invalid QVariant removes the property, so a control that got its full extent
  // carries no memory of a squeeze.
  w->setProperty(WantedProperty, extent < wanted ? QVariant(wanted) : QVariant());
  w->setProperty(GivenProperty, extent < wanted ? QVariant(extent) : QVariant());
  return extent;
}
} // namespace

TAlign ControlAlign(const QWidget* control) {
  if (!control) return TAlign::alNone;
  const QVariant v = control->property(AlignProperty);
  return v.isValid() ? static_cast<TAlign>(v.toInt()) : TAlign::alNone;
}

void SetControlAlign(QWidget* control, TAlign align) {
  if (!control) return;
  control->setProperty(AlignProperty, static_cast<int>(align));
  // The layout does not notice a changed property by itself.
  if (QWidget* parent = control->parentWidget(); parent && parent->layout()) parent->layout()->invalidate();
}

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

// The items belong to the layout, the widgets in them to their parent.
AlignLayout::~AlignLayout() {
  while (!items_.isEmpty()) delete items_.takeLast();
}

void AlignLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* AlignLayout::itemAt(int index) const {
  // Qt walks a layout by raising the index until nullptr comes back.
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize AlignLayout::sizeHint() const { return QSize(100, 100); }
// Lets the parent shrink to nothing, which is why extentFor must cope with too little room.
QSize AlignLayout::minimumSize() const { return QSize(0, 0); }

void AlignLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  QRect room = contentsRect();
  std::vector<QWidget*> widgets;
  for (QLayoutItem* item : items_) {
    // isHidden is false for a widget whose window is merely not shown yet, so that one is already
    // placed.
    if (QWidget* w = item->widget(); w && !w->isHidden() && ControlAlign(w) != TAlign::alNone) widgets.push_back(w);
  }
  auto edge = [&](TAlign align) {
    std::vector<QWidget*> list;
    for (QWidget* w : widgets)
      if (ControlAlign(w) == align) list.push_back(w);
    // The outermost control comes first; those at the same position keep the order in which they
    // were added.
    std::stable_sort(list.begin(), list.end(), [&](QWidget* a, QWidget* b) {
      switch (align) {
        case TAlign::alTop: return a->y() < b->y();
        case TAlign::alBottom: return a->geometry().bottom() > b->geometry().bottom();
        case TAlign::alLeft: return a->x() < b->x();
        case TAlign::alRight: return a->geometry().right() > b->geometry().right();
        default: return false;
      }
    });
    return list;
  };
  for (QWidget* w : edge(TAlign::alTop)) {
    const int h = extentFor(w, w->height(), room.height());
    w->setGeometry(room.left(), room.top(), room.width(), h);
    room.setTop(room.top() + h);
  }
  for (QWidget* w : edge(TAlign::alBottom)) {
    const int h = extentFor(w, w->height(), room.height());
    // QRect's bottom is the last row inside it, hence the + 1: with a bottom of 99 and a height of
    // 20, the control starts at 80 and the room then ends at 79.
    w->setGeometry(room.left(), room.bottom() + 1 - h, room.width(), h);
    room.setBottom(room.bottom() - h);
  }
  for (QWidget* w : edge(TAlign::alLeft)) {
    const int wd = extentFor(w, w->width(), room.width());
    w->setGeometry(room.left(), room.top(), wd, room.height());
    room.setLeft(room.left() + wd);
  }
  for (QWidget* w : edge(TAlign::alRight)) {
    const int wd = extentFor(w, w->width(), room.width());
    w->setGeometry(room.right() + 1 - wd, room.top(), wd, room.height());
    room.setRight(room.right() - wd);
  }
  // All client controls get the same rectangle, one on top of the other.
  for (QWidget* w : edge(TAlign::alClient)) w->setGeometry(room.normalized().isValid() ? room : QRect(room.topLeft(), QSize(0, 0)));
}
