#include "foundation/widgets/tool_bar.h"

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
