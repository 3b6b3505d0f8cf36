/*
 * Works out the settings folder from the environment afresh on each call, taking the first usable
 * of three places and only composing a path.
 */
#include "platform/config_folder.h"

#include <QDir>

namespace platform {

QString configFolder() {
  const QString own = qEnvironmentVariable("QUILLORY_CONFIG_DIR");
  if (!own.isEmpty()) return QDir::cleanPath(own);
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg + QStringLiteral("/quillory"));
  return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.config/quillory"));
}

} // namespace platform
