/*
 * Builds a socket path inside the user's runtime folder, and gives an empty one when
 * userRuntimeFolder rejects that folder.
 */
#include "platform/local_sockets.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace platform {

QString userRuntimeFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) return {};
  const QFileInfo info(folder);
  // isDir() follows links, so a link needs its own test.
  if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid()) return {};
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  if (info.permissions() & others) return {};
  return QDir::cleanPath(folder);
}

QString localSocketPath(const QString& name) {
  const QString folder = userRuntimeFolder();
  // A slash would let the name lead out of the checked folder.
  if (folder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/'))) return {};
  return folder + QLatin1Char('/') + name;
}

} // namespace platform
