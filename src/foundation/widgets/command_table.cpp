#include "foundation/widgets/command_table.h"

#include "foundation/widgets/navigation_icons.h"
#include "platform/icon_theme_cache.h"

#include <QIconEngine>
#include <QKeySequence>
#include <memory>
#include <optional>

namespace {

int lookups = 0;

QIcon lookUpCommandIcon(const QString& theme, const QString& own) {
  ++lookups;
  const QString ownFile = own.isEmpty() ? QString() : QStringLiteral(":/icons/") + own + QStringLiteral(".svg");
  if (theme.isEmpty()) return own.isEmpty() ? QIcon() : QIcon(ownFile);
  if (const QIcon drawn = drawnThemeIcon(theme); !drawn.isNull()) return drawn;
  if (platform::ThemeHasIcon(theme)) return QIcon::fromTheme(theme);
  const QString symbolic = theme + QStringLiteral("-symbolic");
  if (platform::ThemeHasIcon(symbolic)) return QIcon::fromTheme(symbolic);
  return own.isEmpty() ? QIcon() : QIcon(ownFile);
}

// A command's icon, looked up when it is first drawn or asked about: a
// lookup searches the folders of the desktop's theme, and a window makes a
// few hundred items at start-up, most of them in menus that are not open.
// Copies of the icon share one lookup.
class DeferredCommandIcon final : public QIconEngine {
 public:
  DeferredCommandIcon(const char* theme, const char* own) : lookup_(std::make_shared<Lookup>()) {
    lookup_->theme = QString::fromLatin1(theme ? theme : "");
    lookup_->own = QString::fromLatin1(own ? own : "");
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  QString iconName() override { return icon().name(); }
  // Asked by every toolbar button for its size (a button without an icon
  // shows its text): answered without the lookup where it can be, so that a
  // toolbar is laid out without looking its icons up, and a hidden one's
  // are looked up when it is first painted.
  bool isNull() override {
    if (lookup_->icon) return lookup_->icon->isNull();
    // Our own drawing stands in for whatever the theme lacks.
    if (!lookup_->own.isEmpty()) return false;
    using platform::CachedThemeIcon;
    for (const QString& name : {lookup_->theme, lookup_->theme + QStringLiteral("-symbolic")})
      if (platform::ThemeIconInCaches(name) == CachedThemeIcon::Present) return false;
    // A name the caches do not list is looked up without asking Qt.
    return icon().isNull();
  }
  QString key() const override { return QStringLiteral("DeferredCommandIcon"); }
  QIconEngine* clone() const override { return new DeferredCommandIcon(*this); }

 private:
  struct Lookup {
    QString theme, own;
    std::optional<QIcon> icon;
  };
  const QIcon& icon() {
    if (!lookup_->icon) lookup_->icon = lookUpCommandIcon(lookup_->theme, lookup_->own);
    return *lookup_->icon;
  }

  std::shared_ptr<Lookup> lookup_;
};

} // namespace

int CommandIconsLookedUp() { return lookups; }

QIcon commandIcon(const char* theme, const char* own) {
  if (!theme && !own) return QIcon();
  return QIcon(new DeferredCommandIcon(theme, own));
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

QString menuItemText(const QString& text) {
  return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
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
  if (hint) {
    action->setToolTip(commandTooltip(hint));
    action->setStatusTip(action->toolTip());
  }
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
