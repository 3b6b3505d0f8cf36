/*
 * Ties a control to a menu through a dynamic property of the menu.
 */
#include "editor/widgets/text_box/popup_component.h"

#include <QMenu>
#include <QPointer>
#include <QVariant>

namespace {

// The menu's property that keeps its popup component.
constexpr const char* PopupComponentProperty = "PopupComponent";

} // namespace

void SetPopupComponent(QMenu* menu, QObject* control) {
  // The QPointer in the variant turns null by itself when the control is destroyed.
  if (menu) menu->setProperty(PopupComponentProperty, QVariant::fromValue(QPointer<QObject>(control)));
}

QObject* PopupComponent(const QMenu* menu) {
  return menu ? menu->property(PopupComponentProperty).value<QPointer<QObject>>().data() : nullptr;
}
