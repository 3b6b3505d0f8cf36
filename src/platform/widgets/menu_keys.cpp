#include "platform/widgets/menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyleOptionMenuItem>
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

  // A disabled item the keyboard stopped on shows as chosen, with its text
  // paler than a usable item's: Qt's styles draw the chosen mark only on an
  // enabled item, so a press of a shared key that stopped there seemed to do
  // nothing.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator ||
        !(item->state & State_Selected) || (item->state & State_Enabled))
      return QProxyStyle::drawControl(element, option, painter, widget);
    const QColor mark = item->palette.color(QPalette::Active, QPalette::Highlight);
    const QColor text = item->palette.color(QPalette::Active, QPalette::HighlightedText);
    const QColor paler((text.red() * 3 + mark.red() * 2) / 5, (text.green() * 3 + mark.green() * 2) / 5,
                       (text.blue() * 3 + mark.blue() * 2) / 5);
    painter->fillRect(item->rect, mark);
    QStyleOptionMenuItem chosen(*item);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
      chosen.palette.setColor(QPalette::Disabled, role, paler);
    chosen.palette.setColor(QPalette::Disabled, QPalette::Light, mark);
    QProxyStyle::drawControl(element, &chosen, painter, widget);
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
