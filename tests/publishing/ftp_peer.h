#pragma once
// Loopback peers for the FTP connection's tests: a real FTP server
// (Debian's python3-pyftpdlib) serving a temporary folder, and a silent peer
// that accepts connections and never says a word.

#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

namespace peers {

class FtpServer {
 public:
  // Starts the server on a free loopback port, with write access for the
  // user (anonymous when user is empty); ready() is false (with a reason)
  // when it does not start.
  explicit FtpServer(const QString& user = QStringLiteral("autore"), const QString& password = QStringLiteral("segreta"));
  // A server with the habits of older ones: a greeting of several lines
  // (one of them looking like a reply of its own) and STOR refused with
  // "553 Invalid directory" for any path that names a folder.
  struct Quirky {};
  explicit FtpServer(Quirky);
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  bool ready() const { return ready_; }
  const QString& reason() const { return reason_; }
  quint16 port() const { return port_; }
  // The folder the server shows as "/".
  QString root() const { return dir_.path(); }
  QString path(const QString& relative) const { return dir_.filePath(relative); }

 private:
  void start(const QStringList& arguments);
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> process_;
  quint16 port_ = 0;
  bool ready_ = false;
  QString reason_;
};

// Accepts every connection and keeps it open without a word.
class SilentPeer {
 public:
  SilentPeer();
  quint16 port() const { return server_.serverPort(); }
  int accepted() const { return accepted_; }

 private:
  QTcpServer server_;
  int accepted_ = 0;
};

// A loopback port that nothing listens on.
quint16 closedFtpPort();

} // namespace peers
