#include "platform/widgets/menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcutEvent>
#include <QStyleFactory>

namespace platform {

namespace {

// Whether the menu of the bar can be opened now.
bool canOpen(const QAction* menu) { return !menu->isSeparator() && menu->isVisible() && menu->isEnabled(); }

// The access keys of a menu bar. Qt gives every menu of the bar its key,
// the hidden ones too (the menus of an object, shown only while one is
// edited, and the menus a program keeps hidden), and presses of a key that
// several menus share go to each of them in turn: Alt+I opened "Inserisci"
// at the first press, then nothing at the next two, while "Immagine" and a
// hidden menu had their turns. Where a menu that cannot open bears the key,
// the presses go in turn only to the menus that can, each opened with its
// first item chosen, as a key of the bar opens it.
class BarKeys : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    auto* bar = qobject_cast<QMenuBar*>(watched);
    if (!bar) return false;
    const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
    QList<QAction*> open;
    bool closedOnes = false;
    for (QAction* menu : bar->actions()) {
      if (menu->isSeparator() || QKeySequence::mnemonic(menu->text()) != key) continue;
      if (canOpen(menu)) open << menu;
      else closedOnes = true;
    }
    if (!closedOnes) return false;
    if (open.isEmpty()) return true;
    const qsizetype last = open.indexOf(last_.data());
    QAction* next = open.at(last < 0 ? 0 : (last + 1) % open.size());
    last_ = next;
    bar->setActiveAction(next);
    if (QMenu* popup = next->menu()) {
      const bool stopOnDisabled = popup->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, popup);
      for (QAction* item : popup->actions())
        if (!item->isSeparator() && item->isVisible() && (item->isEnabled() || stopOnDisabled)) {
          popup->setActiveAction(item);
          break;
        }
    }
    return true;
  }

 private:
  QPointer<QAction> last_;
};

class MenuKeysStyle : public QProxyStyle {
 public:
  explicit MenuKeysStyle(QStyle* base) : QProxyStyle(base), barKeys_(new BarKeys(this)) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

  void polish(QWidget* widget) override {
    QProxyStyle::polish(widget);
    if (qobject_cast<QMenuBar*>(widget)) widget->installEventFilter(barKeys_);
  }
  void unpolish(QWidget* widget) override {
    if (qobject_cast<QMenuBar*>(widget)) widget->removeEventFilter(barKeys_);
    QProxyStyle::unpolish(widget);
  }
  // The other overloads of the base stay visible.
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;

 private:
  BarKeys* barKeys_;
};

} // namespace

QStyle* newMenuKeysStyle(QStyle* base) {
  if (!base) base = QStyleFactory::create(QApplication::style()->name());
  return new MenuKeysStyle(base);
}

void installMenuKeys() { QApplication::setStyle(newMenuKeysStyle()); }

} // namespace platform
