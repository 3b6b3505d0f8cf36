#pragma once
// Alignment in the frame widgets: a control joins its parent's alignment
// layout with an alignment, and a layout is applied at once. Qt applies a
// changed layout on the next pass of the event loop; the frames measure their
// children right after changing them, so they apply it themselves.

#include "foundation/widgets/align_layout.h"

#include <QLayout>
#include <QWidget>

// Makes the child a child of the parent (when it is not yet) placed by the
// parent's layout with that alignment.
inline void addAligned(QWidget* parent, QWidget* child, TAlign align) {
  if (child->parentWidget() != parent) child->setParent(parent);
  SetControlAlign(child, align);
  if (QLayout* layout = parent->layout(); layout && layout->indexOf(child) < 0) layout->addWidget(child);
}

inline void applyLayout(QWidget* widget) {
  if (QLayout* layout = widget ? widget->layout() : nullptr) {
    layout->invalidate();
    layout->activate();
  }
}
