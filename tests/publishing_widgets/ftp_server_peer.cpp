/*
 * Reads and writes files directly on disk through path(), without an FTP session.
 */
#include "ftp_server_peer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void FtpServerPeer::put(const QString& relative, const QByteArray& bytes) const {
  const QString file = path(relative);
  // QFile::open creates no missing folders.
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile out(file);
  if (out.open(QIODevice::WriteOnly)) out.write(bytes);
}

QByteArray FtpServerPeer::read(const QString& relative) const {
  QFile in(path(relative));
  // A missing file reads like an empty one.
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}
