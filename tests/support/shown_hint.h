#pragma once
// The program's hint window as a test sees it: a tooltip asked of a widget,
// and the hint window that shows it.

#include "editor/widgets/text_box/hint_window.h"

#include <QApplication>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace testing_support {

// The visible hint window, after the widget was asked for its tooltip at its
// middle; none when no hint window shows.
inline TQoBoxHintWindow* askTooltip(QWidget& widget) {
  const QPoint middle = widget.rect().center();
  QHelpEvent help(QEvent::ToolTip, middle, widget.mapToGlobal(middle));
  QApplication::sendEvent(&widget, &help);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* hint = qobject_cast<TQoBoxHintWindow*>(w); hint && hint->isVisible()) return hint;
  return nullptr;
}

// A window's toolbar buttons show their tooltips in the hint window, and no
// tooltip shows a caption's mnemonic mark.
inline void expectToolbarTooltipsInHintWindow(QWidget& window) {
  QToolButton* button = nullptr;
  const QRegularExpression mnemonic(QStringLiteral("&[^& ]"));
  for (QToolButton* b : window.findChildren<QToolButton*>()) {
    if (!b->isVisible() || b->toolTip().isEmpty()) continue;
    button = b;
    EXPECT_FALSE(b->toolTip().contains(mnemonic)) << b->toolTip().toStdString();
  }
  ASSERT_NE(button, nullptr);
  TQoBoxHintWindow* hint = askTooltip(*button);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->HintText(), button->toolTip());
}

} // namespace testing_support
