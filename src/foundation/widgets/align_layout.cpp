#include "foundation/widgets/align_layout.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {
constexpr const char* AlignProperty = "quilloryAlign";
}

TAlign ControlAlign(const QWidget* control) {
  if (!control) return TAlign::alNone;
  const QVariant v = control->property(AlignProperty);
  return v.isValid() ? static_cast<TAlign>(v.toInt()) : TAlign::alNone;
}

void SetControlAlign(QWidget* control, TAlign align) {
  if (!control) return;
  control->setProperty(AlignProperty, static_cast<int>(align));
  if (QWidget* parent = control->parentWidget(); parent && parent->layout()) parent->layout()->invalidate();
}

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

AlignLayout::~AlignLayout() {
  while (!items_.isEmpty()) delete items_.takeLast();
}

void AlignLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* AlignLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize AlignLayout::sizeHint() const { return QSize(100, 100); }
QSize AlignLayout::minimumSize() const { return QSize(0, 0); }

void AlignLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  QRect room = contentsRect();
  std::vector<QWidget*> widgets;
  for (QLayoutItem* item : items_) {
    if (QWidget* w = item->widget(); w && !w->isHidden() && ControlAlign(w) != TAlign::alNone) widgets.push_back(w);
  }
  auto edge = [&](TAlign align) {
    std::vector<QWidget*> list;
    for (QWidget* w : widgets)
      if (ControlAlign(w) == align) list.push_back(w);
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
    const int h = std::clamp(w->height(), 0, std::max(room.height(), 0));
    w->setGeometry(room.left(), room.top(), room.width(), h);
    room.setTop(room.top() + h);
  }
  for (QWidget* w : edge(TAlign::alBottom)) {
    const int h = std::clamp(w->height(), 0, std::max(room.height(), 0));
    w->setGeometry(room.left(), room.bottom() + 1 - h, room.width(), h);
    room.setBottom(room.bottom() - h);
  }
  for (QWidget* w : edge(TAlign::alLeft)) {
    const int wd = std::clamp(w->width(), 0, std::max(room.width(), 0));
    w->setGeometry(room.left(), room.top(), wd, room.height());
    room.setLeft(room.left() + wd);
  }
  for (QWidget* w : edge(TAlign::alRight)) {
    const int wd = std::clamp(w->width(), 0, std::max(room.width(), 0));
    w->setGeometry(room.right() + 1 - wd, room.top(), wd, room.height());
    room.setRight(room.right() - wd);
  }
  for (QWidget* w : edge(TAlign::alClient)) w->setGeometry(room.normalized().isValid() ? room : QRect(room.topLeft(), QSize(0, 0)));
}
