#pragma once
// Real peers on the loopback address for the senders' tests: a small HTTP
// server that records each request and answers with a fixed status, and an
// SMTP server (Python's aiosmtpd) that records each message it receives.
// Both are started by a test and stopped when they go.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

namespace peers {

struct HttpRequest {
  QByteArray method, path, version;
  QMap<QByteArray, QByteArray> headers;  // names lower-cased
  QByteArray body;
};

class HttpServer : public QObject {
 public:
  HttpServer();
  quint16 port() const { return server_.serverPort(); }
  QString address(const QString& path) const;
  // The status answered to each method ("HEAD", "GET", "POST"); 200 unless set.
  QMap<QByteArray, int> statusOf;
  QList<HttpRequest> requests;
  // Above 0: GET and POST get a body of this many bytes, written piece by
  // piece as the connection takes them, so that the server never holds it.
  qint64 bodyBytes = 0;
  // When not empty (and bodyBytes is 0): GET and POST get these bytes.
  QByteArray bodyContent;
  // The bytes the connections have taken from the server so far.
  qint64 bytesTaken = 0;
  // A request for redirectPath is answered "302 Found" to redirectTarget.
  QByteArray redirectPath, redirectTarget;
  // Requests are recorded and never answered; the connections stay open.
  bool silent = false;

 private:
  void accept();
  void streamBody(QTcpSocket* socket);
  QTcpServer server_;
};

struct Mail {
  QString from;
  QStringList to;
  QByteArray data;
  QString header(const QString& name) const;
  QByteArray body() const;
};

class SmtpServer {
 public:
  // Starts aiosmtpd on a free loopback port; ready() is false (with a reason)
  // when Python or aiosmtpd cannot run.
  SmtpServer();
  ~SmtpServer();
  bool ready() const { return ready_; }
  const QString& reason() const { return reason_; }
  quint16 port() const { return port_; }
  // Waits (running the event loop) until count mails arrived.
  bool waitForMails(int count, int timeoutMs = 10000);
  QList<Mail> mails;

 private:
  void readLines();
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> process_;
  QByteArray pending_;
  quint16 port_ = 0;
  bool ready_ = false;
  QString reason_;
};

// A loopback port that nothing listens on.
quint16 closedPort();

} // namespace peers
