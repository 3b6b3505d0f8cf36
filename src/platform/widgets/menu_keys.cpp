#include "platform/widgets/menu_keys.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace platform {

namespace {

class MenuKeysStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

} // namespace

QStyle* newMenuKeysStyle(QStyle* base) {
  if (!base) base = QStyleFactory::create(QApplication::style()->name());
  return new MenuKeysStyle(base);
}

void installMenuKeys() { QApplication::setStyle(newMenuKeysStyle()); }

} // namespace platform
