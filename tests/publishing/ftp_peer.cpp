#include "ftp_peer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

namespace peers {

quint16 closedFtpPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

namespace {

constexpr char QuirkyScript[] = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

class Handler(FTPHandler):
    banner = "Server di prova con un saluto lungo, su piu' righe, come i vecchi server" + \
             "\r\nriga interna\r\n230 questa riga non chiude il saluto"

    def pre_process_command(self, line, cmd, arg):
        if cmd == 'STOR' and arg and '/' in arg:
            self.respond('553 Invalid directory name.')
            return
        return super().pre_process_command(line, cmd, arg)

authorizer = DummyAuthorizer()
authorizer.add_user('autore', 'segreta', sys.argv[1], perm='elradfmwMT')
Handler.authorizer = authorizer
server = FTPServer(('127.0.0.1', int(sys.argv[2])), Handler)
server.serve_forever()
)PY";

} // namespace

FtpServer::FtpServer(const QString& user, const QString& password) {
  QStringList arguments{QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("%PORT%"),
                        QStringLiteral("-d"), dir_.path(), QStringLiteral("-w")};
  if (!user.isEmpty()) arguments << QStringLiteral("-u") << user << QStringLiteral("-P") << password;
  start(arguments);
}

FtpServer::FtpServer(Quirky) {
  const QString script = dir_.filePath(QStringLiteral(".quirky_peer.py"));
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write(QuirkyScript) < 0) {
    reason_ = QStringLiteral("cannot write the FTP peer's script");
    return;
  }
  file.close();
  start({script, dir_.path(), QStringLiteral("%PORT%")});
}

void FtpServer::start(const QStringList& pattern) {
  if (!dir_.isValid()) {
    reason_ = QStringLiteral("no temporary folder");
    return;
  }
  // The system's Python, where Debian's python3-pyftpdlib lives.
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                           : QStringLiteral("python3");
  // A port can be taken between the probe and the server's bind: try a few.
  for (int attempt = 0; attempt < 5 && !ready_; ++attempt) {
    port_ = closedFtpPort();
    QStringList arguments = pattern;
    arguments.replaceInStrings(QStringLiteral("%PORT%"), QString::number(port_));
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(python, arguments);
    if (!process_->waitForStarted(10000)) {
      reason_ = QStringLiteral("python3 does not start");
      return;
    }
    // Ready once the port greets.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && process_->state() == QProcess::Running) {
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, port_);
      if (probe.waitForConnected(500) && probe.waitForReadyRead(2000) && probe.readAll().startsWith("220")) {
        ready_ = true;
        break;
      }
      QThread::msleep(50);
    }
    if (!ready_) {
      process_->kill();
      process_->waitForFinished(2000);
      reason_ = QStringLiteral("pyftpdlib did not start (tools/setup installs python3-pyftpdlib): ") +
                QString::fromLocal8Bit(process_->readAll());
    }
  }
}

FtpServer::~FtpServer() {
  if (!process_ || process_->state() == QProcess::NotRunning) return;
  process_->terminate();
  if (!process_->waitForFinished(5000)) {
    process_->kill();
    process_->waitForFinished(2000);
  }
}

SilentPeer::SilentPeer() {
  server_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(&server_);
      ++accepted_;
    }
  });
}

} // namespace peers
