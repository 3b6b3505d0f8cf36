/*
 * Keeps one control per menu in a hidden child object that dies with the menu; the setter creates
 * it on first use, the getter only looks it up.
 */
#include "editor/widgets/popup_component.h"

#include <QMenu>
#include <QPointer>

namespace {

// A child of the menu that remembers the control.
class PopupComponentHolder : public QObject {
 public:
  explicit PopupComponentHolder(QObject* menu) : QObject(menu) { setObjectName(Name); }
  static constexpr const char* Name = "PopupComponent";
  // Becomes null by itself when the control is destroyed, so a menu may outlive it.
  QPointer<QObject> component;
};

PopupComponentHolder* holderOf(const QMenu* menu) {
  if (!menu) return nullptr;
  for (QObject* child : menu->children()) {
    // The holder declares no Q_OBJECT, so qobject_cast could not pick it out.
    if (auto* holder = dynamic_cast<PopupComponentHolder*>(child)) return holder;
  }
  return nullptr;
}

} // namespace

void SetPopupComponent(QMenu* menu, QObject* control) {
  if (!menu) return;
  PopupComponentHolder* holder = holderOf(menu);
  if (!holder) holder = new PopupComponentHolder(menu);
  // A null control clears the memory but keeps the holder.
  holder->component = control;
}

QObject* PopupComponent(const QMenu* menu) {
  const PopupComponentHolder* holder = holderOf(menu);
  return holder ? holder->component.data() : nullptr;
}
