/*
 * Makes push buttons with a caption and object name; the quiet variants build on the plain one and
 * differ in focus behaviour and tool tip.
 */
#include "foundation/widgets/named_buttons.h"

#include <QPushButton>
#include <QString>

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

QPushButton* QuietButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  QPushButton* button = NamedButton(parent, name, caption);
  // Qt makes push buttons inside a dialog auto-default, which would let Enter press them.
  button->setAutoDefault(false);
  if (!hint.isEmpty()) button->setToolTip(hint);
  return button;
}

QPushButton* QuietButton(QWidget* parent, const char* name, const QString& caption) {
  return QuietButton(parent, name, caption, QString());
}
