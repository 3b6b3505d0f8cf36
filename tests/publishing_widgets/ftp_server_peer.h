#pragma once
// The loopback FTP server of the FTP views' and dialog's tests: the
// publishing tests' pyftpdlib server, serving a temporary folder to one user
// with full rights, and files put into and read from that folder.

#include "ftp_peer.h"

#include <QByteArray>
#include <QString>

class FtpServerPeer : public peers::FtpServer {
 public:
  static constexpr const char* User = "autore";
  static constexpr const char* Password = "segreto";

  FtpServerPeer() : peers::FtpServer(QLatin1String(User), QLatin1String(Password)) {}

  // Writes a file below the root (folders made as needed).
  void put(const QString& relative, const QByteArray& bytes) const;
  QByteArray read(const QString& relative) const;
};
