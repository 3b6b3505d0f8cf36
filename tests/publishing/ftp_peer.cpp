/*
 * Plays the server's side of FTP on the loopback address, in three ways. FtpServer runs pyftpdlib
 * as a child process: its constructors prepare an argument list, and start() fills in a port and
 * waits for the greeting. SilentPeer and ScriptedFtpPeer are sockets inside the test program, so
 * they act only while the event loop of their thread runs. ScriptedFtpPeer looks up its public
 * tables when a command arrives, so a test can change an answer up to that moment; transfers go
 * through one data listener shared by its connections.
 */
#include "ftp_peer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <memory>

namespace peers {

// Port 0 lets the system pick a free one. The number is read before close(), which resets it, and
// nothing reserves the port afterwards.
quint16 closedFtpPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

namespace {

// Takes the folder and the port as its two arguments. The greeting holds a line starting with 230,
// which a client must not take for the end. STOR with a slash in its argument is refused before
// pyftpdlib handles it, so an upload works only with a bare name in the current folder.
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

// %PORT% stays a placeholder because start() picks a new port for each attempt. Without a user no
// account is passed, which leaves the server anonymous.
FtpServer::FtpServer(const QString& user, const QString& password, const QString& address) : address_(address) {
  QStringList arguments{QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                        address, QStringLiteral("-p"), QStringLiteral("%PORT%"),
                        QStringLiteral("-d"), dir_.path(), QStringLiteral("-w")};
  if (!user.isEmpty()) arguments << QStringLiteral("-u") << user << QStringLiteral("-P") << password;
  start(arguments, QHostAddress(address));
}

FtpServer::FtpServer(Quirky) : address_(QStringLiteral("127.0.0.1")) {
  // The script lies in the served folder and is removed along with it.
  const QString script = dir_.filePath(QStringLiteral(".quirky_peer.py"));
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write(QuirkyScript) < 0) {
    reason_ = QStringLiteral("cannot write the FTP peer's script");
    return;
  }
  // Closing writes out what is still buffered; Python must find the whole script.
  file.close();
  start({script, dir_.path(), QStringLiteral("%PORT%")}, QHostAddress::LocalHost);
}

void FtpServer::start(const QStringList& pattern, const QHostAddress& address) {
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
    // Works on a copy, so the pattern keeps its placeholder for the next attempt.
    arguments.replaceInStrings(QStringLiteral("%PORT%"), QString::number(port_));
    process_ = std::make_unique<QProcess>();
    // Python's error text arrives in the same stream as its output, so reason_ can quote it.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(python, arguments);
    if (!process_->waitForStarted(10000)) {
      reason_ = QStringLiteral("python3 does not start");
      return;
    }
    // Ready once the port greets.
    QDeadlineTimer deadline(15000);
    // Also ends when the process dies, as it does if the port was taken meanwhile, so that the
    // next attempt need not wait out the deadline.
    while (!deadline.hasExpired() && process_->state() == QProcess::Running) {
      QTcpSocket probe;
      probe.connectToHost(address, port_);
      // A connection alone proves little; the greeting shows that an FTP server answers. "220"
      // also matches the "220-" of a long greeting.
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

// Asks politely first and kills after five seconds. This body runs before the members are
// destroyed, so the process is stopped before its folder is deleted.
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

namespace peers {

// The default answers are enough for a login. Both listeners open here, so PASV only has to name a
// port that is already waiting.
ScriptedFtpPeer::ScriptedFtpPeer() {
  replies["USER"] = "331 password\r\n";
  replies["PASS"] = "230 dentro\r\n";
  replies["TYPE"] = "200 tipo\r\n";
  replies["PWD"] = "257 \"/\"\r\n";
  replies["QUIT"] = "221 ciao\r\n";
  server_.listen(QHostAddress::LocalHost, 0);
  data_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(&server_);
      ++connections;
      serve(socket);
    }
  });
}

void ScriptedFtpPeer::serve(QTcpSocket* socket) {
  socket->write(greeting);
  // A command may arrive in pieces, so the unfinished rest is kept between signals, one buffer per
  // connection.
  auto buffer = std::make_shared<QByteArray>();
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
    *buffer += socket->readAll();
    for (qsizetype end = buffer->indexOf("\r\n"); end >= 0; end = buffer->indexOf("\r\n")) {
      const QByteArray line = buffer->left(end);
      buffer->remove(0, end + 2);
      commands << line;
      const QByteArray verb = line.split(' ').front().toUpper();
      if (verb == "PASV") {
        const quint16 p = data_.serverPort();
        // The port travels as two bytes: 50000 becomes 195 and 80.
        socket->write(QStringLiteral("227 Entering Passive Mode (10,1,2,3,%1,%2)\r\n").arg(p >> 8).arg(p & 0xFF).toLatin1());
        continue;
      }
      // An entry for LIST in replies takes the place of the transfer; RETR below works the same
      // way.
      if (verb == "LIST" && !replies.contains("LIST")) {
        socket->write("150 ecco\r\n");
        // The wait below holds up the event loop, so the 150 has to be pushed out first. The
        // client may also have connected right after PASV, hence the look at the pending
        // connections.
        socket->flush();
        if (data_.hasPendingConnections() || data_.waitForNewConnection(5000)) {
          QTcpSocket* data = data_.nextPendingConnection();
          if (listing == "<trickle>") {
            // As a child of the control socket, the data connection ends with it. No 226 follows,
            // since the transfer never finishes.
            data->setParent(socket);
            sendEndlessly(data, "x", 1, trickleTickMs);
            continue;
          }
          data->write(listing);
          data->disconnectFromHost();
          // Waits for the data to be gone before 226 is sent. The state is checked because the
          // socket may already have closed.
          if (data->state() != QAbstractSocket::UnconnectedState) data->waitForDisconnected(5000);
          data->deleteLater();
        }
        socket->write("226 fatto\r\n");
        continue;
      }
      if (verb == "RETR" && !replies.contains("RETR")) {
        // Drops "RETR " with its five characters: "RETR a.htm" asks for "a.htm".
        const QByteArray name = line.mid(5);
        if (!files.contains(name)) {
          // The data connection opened for it is closed unused.
          if (data_.hasPendingConnections() || data_.waitForNewConnection(2000)) delete data_.nextPendingConnection();
          socket->write("550 non trovato\r\n");
          continue;
        }
        sendFile(socket, files.value(name));
        continue;
      }
      const QByteArray reply = replies.value(verb, "502 no\r\n");
      if (reply == "<endless>") {
        socket->write("211-inizio\r\n");
        sendEndlessly(socket, " ancora una riga\r\n", endlessLines, endlessTickMs);
        continue;
      }
      if (reply.endsWith("<close>")) {
        // "<close>" is seven characters long; what stands before it is still delivered, because
        // disconnectFromHost() first writes out pending bytes. The return leaves any further
        // commands unanswered.
        socket->write(reply.chopped(7));
        socket->disconnectFromHost();
        return;
      }
      socket->write(reply);
    }
  });
}

} // namespace peers

namespace peers {

void ScriptedFtpPeer::sendFile(QTcpSocket* control, const QByteArray& content) {
  control->write("150 ecco\r\n");
  control->flush();
  if (!data_.hasPendingConnections() && !data_.waitForNewConnection(5000)) return;
  QTcpSocket* data = data_.nextPendingConnection();
  data->setParent(control);
  if (content == "<endless>") {
    // Four pieces of 16 KB every 5 ms, about 13 MB a second at most.
    sendEndlessly(data, QByteArray(16 * 1024, 'x'), 4, 5);
    return;
  }
  if (content == "<trickle>") {
    sendEndlessly(data, "x", 1, trickleTickMs);
    return;
  }
  data->write(content);
  data->disconnectFromHost();
  control->write("226 fatto\r\n");
}

// The timer belongs to the socket and stops when that is deleted. endlessBytesSent counts bytes
// handed to the socket, which can run ahead of what the client has read by somewhat more than the
// 256 KB limit.
void ScriptedFtpPeer::sendEndlessly(QTcpSocket* socket, const QByteArray& piece, int pieces, int tickMs) {
  auto* timer = new QTimer(socket);
  QObject::connect(timer, &QTimer::timeout, socket, [this, socket, piece, pieces] {
    if (socket->state() != QAbstractSocket::ConnectedState) return;
    if (socket->bytesToWrite() > 256 * 1024) return;  // the other side reads no more
    for (int i = 0; i < pieces; ++i) socket->write(piece);
    endlessBytesSent += qint64(piece.size()) * pieces;
  });
  timer->start(tickMs);
}

} // namespace peers
