#pragma once
// Loopback peers for the FTP connection's tests: a real FTP server
// (Debian's python3-pyftpdlib) serving a temporary folder, and a silent peer
// that accepts connections and never says a word.

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

namespace peers {

class FtpServer {
 public:
  // Starts the server on a free loopback port, with write access for the
  // user (anonymous when user is empty); ready() is false (with a reason)
  // when it does not start.
  explicit FtpServer(const QString& user = QStringLiteral("autore"), const QString& password = QStringLiteral("segreta"),
                     const QString& address = QStringLiteral("127.0.0.1"));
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
  QString address() const { return address_; }
  // The folder the server shows as "/".
  QString root() const { return dir_.path(); }
  QString path(const QString& relative) const { return dir_.filePath(relative); }

 private:
  void start(const QStringList& arguments, const QHostAddress& address);
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> process_;
  quint16 port_ = 0;
  QString address_;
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

namespace peers {

// A peer that answers each command from a table: the verb (upper case) to
// the bytes sent back; "<close>" at their end drops the connection after
// what comes before it. PASV opens a data
// port on the loopback address but names a third host in its reply; LIST
// sends listing over it, RETR the file it names from files.
//
// Hostile habits: "<endless>" as a reply opens a reply of several lines and
// never ends it, sending endlessLines lines every endlessTickMs; a file whose
// content is "<endless>" is sent for ever, as fast as it is read; a file (or
// a listing) whose content is "<trickle>" is sent a byte every
// trickleTickMs, for ever.
class ScriptedFtpPeer {
 public:
  ScriptedFtpPeer();
  quint16 port() const { return server_.serverPort(); }
  QByteArray greeting = "220 pronto\r\n";
  QMap<QByteArray, QByteArray> replies;
  QByteArray listing;
  QMap<QByteArray, QByteArray> files;  // RETR argument -> content
  int endlessLines = 1;
  int endlessTickMs = 50;
  int trickleTickMs = 50;
  int connections = 0;
  QList<QByteArray> commands;
  qint64 endlessBytesSent = 0;  // by the endless replies and files

 private:
  void serve(QTcpSocket* socket);
  void sendFile(QTcpSocket* control, const QByteArray& content);
  void sendEndlessly(QTcpSocket* socket, const QByteArray& piece, int pieces, int tickMs);
  QTcpServer server_;
  QTcpServer data_;
};

} // namespace peers
