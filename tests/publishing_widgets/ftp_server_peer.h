#pragma once
// A real FTP server on the loopback address for the tests of the FTP views
// and dialog: Python's pyftpdlib (Debian's python3-pyftpdlib) serving a
// temporary folder to one user with full rights. Started by a test, stopped
// when it goes.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class FtpServerPeer {
 public:
  static constexpr const char* User = "autore";
  static constexpr const char* Password = "segreto";

  FtpServerPeer();
  ~FtpServerPeer();
  FtpServerPeer(const FtpServerPeer&) = delete;
  FtpServerPeer& operator=(const FtpServerPeer&) = delete;

  // False (with a reason) when Python or pyftpdlib cannot run.
  bool ready() const { return ready_; }
  const QString& reason() const { return reason_; }
  quint16 port() const { return port_; }
  // The folder the server shows as "/".
  QString root() const { return root_.path(); }
  QString path(const QString& relative) const { return root_.filePath(relative); }
  // Writes a file below the root (folders made as needed).
  void put(const QString& relative, const QByteArray& bytes) const;
  QByteArray read(const QString& relative) const;

 private:
  QTemporaryDir dir_;
  QTemporaryDir root_;
  std::unique_ptr<QProcess> process_;
  quint16 port_ = 0;
  bool ready_ = false;
  QString reason_;
};
