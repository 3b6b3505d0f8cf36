#include "ftp_server_peer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

namespace {

constexpr char Script[] = R"PY(
import sys, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

logging.basicConfig(level=logging.CRITICAL)
port, root, user, password = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm='elradfmwMT')
FTPHandler.authorizer = authorizer
FTPHandler.banner = 'pronto'
server = FTPServer(('127.0.0.1', port), FTPHandler)
print('ready', flush=True)
server.serve_forever()
)PY";

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

} // namespace

FtpServerPeer::FtpServerPeer() {
  QFile script(dir_.filePath(QStringLiteral("ftp_peer.py")));
  if (!script.open(QIODevice::WriteOnly) || script.write(Script) < 0) {
    reason_ = QStringLiteral("cannot write the FTP peer's script");
    return;
  }
  script.close();
  port_ = freePort();
  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::SeparateChannels);
  // The system's Python, where Debian's python3-pyftpdlib lives.
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                           : QStringLiteral("python3");
  process_->start(python, {script.fileName(), QString::number(port_), root_.path(), QLatin1String(User),
                           QLatin1String(Password)});
  if (!process_->waitForStarted(10000)) {
    reason_ = QStringLiteral("python3 does not start");
    return;
  }
  QByteArray out;
  for (int i = 0; i < 50 && !out.contains("ready"); ++i) {
    if (process_->state() == QProcess::NotRunning) break;
    process_->waitForReadyRead(200);
    out += process_->readAllStandardOutput();
  }
  if (!out.contains("ready")) {
    reason_ = QStringLiteral("pyftpdlib did not start (tools/setup installs python3-pyftpdlib): ") +
              QString::fromLocal8Bit(process_->readAllStandardError());
    return;
  }
  ready_ = true;
}

FtpServerPeer::~FtpServerPeer() {
  if (!process_ || process_->state() == QProcess::NotRunning) return;
  process_->kill();
  process_->waitForFinished(5000);
}

void FtpServerPeer::put(const QString& relative, const QByteArray& bytes) const {
  const QString file = path(relative);
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile out(file);
  if (out.open(QIODevice::WriteOnly)) out.write(bytes);
}

QByteArray FtpServerPeer::read(const QString& relative) const {
  QFile in(path(relative));
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}
