#include "foundation/widgets/command_table.h"

#include "foundation/widgets/navigation_icons.h"

#include <QKeySequence>

QIcon commandIcon(const char* theme, const char* own) {
  const QString ownFile = own ? QStringLiteral(":/icons/") + QString::fromLatin1(own) + QStringLiteral(".svg") : QString();
  if (!theme) return own ? QIcon(ownFile) : QIcon();
  const QString themeName = QString::fromLatin1(theme);
  if (const QIcon drawn = drawnThemeIcon(themeName); !drawn.isNull()) return drawn;
  if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  const QString symbolic = themeName + QStringLiteral("-symbolic");
  if (QIcon::hasThemeIcon(symbolic)) return QIcon::fromTheme(symbolic);
  return own ? QIcon(ownFile) : QIcon();
}

QString commandTooltip(const char* caption) {
  const QString text = QString::fromUtf8(caption);
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('&')) {
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += text.at(i);
  }
  return out;
}

QAction* newCommandItem(const char* caption, QObject* parent, const char* name, bool checkable,
                        std::function<void()> run) {
  auto* action = new QAction(QString::fromUtf8(caption), parent);
  action->setObjectName(QString::fromLatin1(name));
  action->setCheckable(checkable);
  QObject::connect(action, &QAction::triggered, action, std::move(run));
  return action;
}

void dressCommandAction(QAction* action, const char* icon, const char* ownIcon, const char* hint,
                        std::span<const QKeyCombination> keys, Qt::Key windowKey) {
  action->setIcon(commandIcon(icon, ownIcon));
  if (hint) action->setToolTip(commandTooltip(hint));
  QList<QKeySequence> sequences;
  for (const QKeyCombination key : keys)
    if (key.key() != Qt::Key_unknown) sequences << QKeySequence(key);
  action->setShortcuts(sequences);
  if (windowKey != Qt::Key_unknown && sequences.contains(QKeySequence(Qt::CTRL | windowKey)))
    action->setShortcutContext(Qt::WidgetShortcut);
}

void showCommandStatus(QAction* action, const CommandStatus& status, bool shown) {
  action->setEnabled(status.Enabled);
  if (action->isCheckable()) action->setChecked(status.Checked);
  action->setVisible(status.Visible && shown);
}
