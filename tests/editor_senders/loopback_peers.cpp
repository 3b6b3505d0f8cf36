/*
 * Serves the tests inside their own event loop: the HTTP side parses requests straight from its
 * sockets' signals, while the SMTP side is a Python child process that reports over its standard
 * output. Each HTTP request is recorded before its answer is chosen, so a test sets the public
 * fields first and reads the record afterwards. The SMTP child prints one "ready" line and then
 * one JSON line per message, which are turned into mails as the event loop runs.
 */
#include "loopback_peers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <memory>

namespace peers {

HttpServer::HttpServer() {
  server_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
}

QString HttpServer::address(const QString& path) const {
  // The path goes in last, so a "%20" in it is not taken for a place marker by a later arg().
  return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HttpServer::accept() {
  // One newConnection signal may stand for several waiting connections, hence the loop.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    // Each connection has its own buffer, kept alive by the readyRead handler that holds it, since
    // a request may arrive in several parts.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) { bytesTaken += bytes; });
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
      *buffer += socket->readAll();
      // Takes out every complete request, as one read may bring more than one; an incomplete one
      // stays in the buffer for the next readyRead.
      for (;;) {
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        HttpRequest request;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        request.version = first.value(2);
        for (qsizetype i = 1; i < lines.size(); ++i) {
          const qsizetype colon = lines[i].indexOf(':');
          if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line's "\r\n\r\n": with end at 50 and a length of 3, the request is
        // whole at 57 bytes. Until then nothing is removed, and the head is parsed again.
        if (buffer->size() < end + 4 + length) return;
        request.body = buffer->mid(end + 4, length);
        buffer->remove(0, end + 4 + length);
        requests.append(request);
        if (silent) continue;
        // A redirect comes before the body settings, so a test can combine it with a large body at
        // the target. Here as below, HEAD gets the length of the body without the body.
        if (!redirectPath.isEmpty() && request.path == redirectPath) {
          socket->write("HTTP/1.1 302 Found\r\nLocation: " + redirectTarget +
                        "\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\n" +
                        (request.method != "HEAD" ? "moved" : ""));
          continue;
        }
        const int status = statusOf.value(request.method, 200);
        if (bodyBytes > 0) {
          socket->write("HTTP/1.1 " + QByteArray::number(status) +
                        " OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                        QByteArray::number(bodyBytes) + "\r\n\r\n");
          if (request.method != "HEAD") streamBody(socket);
          continue;
        }
        if (!bodyContent.isEmpty()) {
          QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) +
                             " OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             QByteArray::number(bodyContent.size()) + "\r\n\r\n";
          if (request.method != "HEAD") reply += bodyContent;
          socket->write(reply);
          continue;
        }
        const QByteArray body = status == 200 ? QByteArray("ok") : QByteArray("no");
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
                           "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
                           "\r\n\r\n";
        if (request.method != "HEAD") reply += body;
        socket->write(reply);
      }
    });
  }
}

void HttpServer::streamBody(QTcpSocket* socket) {
  static constexpr qint64 Piece = 256 * 1024;
  // Shared, because connect() copies the lambda: the first call below and the later ones must
  // count down the same number.
  auto left = std::make_shared<qint64>(bodyBytes);
  auto feed = [socket, left] {
    static const QByteArray piece(Piece, 'b');
    // Refills only while less than 1 MiB (four pieces) is queued, so the queue stays below 1.25
    // MiB whatever bodyBytes is.
    while (*left > 0 && socket->bytesToWrite() < 4 * Piece) {
      const qint64 n = std::min(*left, Piece);
      socket->write(piece.constData(), n);
      *left -= n;
    }
  };
  QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
  // The first pieces start the chain; each bytesWritten then asks for more until nothing is left.
  feed();
}

QString Mail::header(const QString& name) const {
  const QByteArray head = data.left(data.indexOf("\r\n\r\n"));
  for (const QByteArray& line : head.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    // The first matching line wins, and a name that is absent gives an empty string.
    if (colon > 0 && QString::fromLatin1(line.left(colon)).compare(name, Qt::CaseInsensitive) == 0)
      return QString::fromUtf8(line.mid(colon + 1).trimmed());
  }
  return {};
}

QByteArray Mail::body() const { return data.mid(data.indexOf("\r\n\r\n") + 4); }

quint16 closedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  // Read before close(), after which serverPort() gives 0.
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

namespace {

// The message travels in base64, so its exact bytes survive JSON. Each print is flushed, or a pipe
// would hold it back. Reading standard input blocks until the parent closes it, which is the
// signal to stop.
constexpr char Script[] = R"PY(
import json, sys, base64, asyncio
from aiosmtpd.controller import Controller

class Recorder:
    async def handle_DATA(self, server, session, envelope):
        data = envelope.original_content or envelope.content
        if isinstance(data, str):
            data = data.encode('utf-8')
        print(json.dumps({'from': envelope.mail_from, 'to': envelope.rcpt_tos,
                          'data': base64.b64encode(data).decode('ascii')}), flush=True)
        return '250 OK'

controller = Controller(Recorder(), hostname='127.0.0.1', port=int(sys.argv[1]))
controller.start()
print('ready', flush=True)
try:
    sys.stdin.read()
finally:
    controller.stop()
)PY";

} // namespace

SmtpServer::SmtpServer() {
  QFile script(dir_.filePath(QStringLiteral("smtp_peer.py")));
  if (!script.open(QIODevice::WriteOnly) || script.write(Script) < 0) {
    reason_ = QStringLiteral("cannot write the SMTP peer's script");
    return;
  }
  // Closing writes out what QFile still buffers, before Python opens the script.
  script.close();
  port_ = closedPort();
  process_ = std::make_unique<QProcess>();
  // Keeps Python's error output away from the JSON lines; it is used for the reason when the start
  // fails.
  process_->setProcessChannelMode(QProcess::SeparateChannels);
  // The system's Python, where Debian's python3-aiosmtpd lives (a Python of
  // the user's own earlier on PATH may lack it).
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                           : QStringLiteral("python3");
  process_->start(python, {script.fileName(), QString::number(port_)});
  if (!process_->waitForStarted(10000)) {
    reason_ = QStringLiteral("python3 does not start");
    return;
  }
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired() && !pending_.contains("ready\n")) {
    // Waiting in steps of 200 ms lets a child that exits early end the wait well before the 20
    // seconds.
    if (process_->state() == QProcess::NotRunning) break;
    process_->waitForReadyRead(200);
    pending_ += process_->readAllStandardOutput();
  }
  if (!pending_.contains("ready\n")) {
    reason_ = QStringLiteral("aiosmtpd did not start (tools/setup installs python3-aiosmtpd): ") +
              QString::fromLocal8Bit(process_->readAllStandardError());
    return;
  }
  // Drops the 6 bytes of "ready\n" and what precedes them. Connecting only now keeps that line
  // from being parsed as a mail.
  pending_.remove(0, pending_.indexOf("ready\n") + 6);
  QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, [this] { readLines(); });
  ready_ = true;
}

SmtpServer::~SmtpServer() {
  if (!process_) return;
  // Ends the script's read of standard input, so it stops its controller and exits by itself;
  // kill() is for when that takes over 5 seconds.
  process_->closeWriteChannel();
  if (!process_->waitForFinished(5000)) {
    process_->kill();
    process_->waitForFinished(2000);
  }
}

void SmtpServer::readLines() {
  pending_ += process_->readAllStandardOutput();
  // Output comes in arbitrary chunks: only lines ended by a newline are parsed, and an unfinished
  // one waits in pending_ for the next call.
  for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
    const QJsonObject object = QJsonDocument::fromJson(pending_.left(end)).object();
    pending_.remove(0, end + 1);
    Mail mail;
    mail.from = object.value(QStringLiteral("from")).toString();
    for (const QJsonValue& to : object.value(QStringLiteral("to")).toArray()) mail.to << to.toString();
    mail.data = QByteArray::fromBase64(object.value(QStringLiteral("data")).toString().toLatin1());
    mails.append(mail);
  }
}

bool SmtpServer::waitForMails(int count, int timeoutMs) {
  // Mails already received count too; false means that the time ran out with fewer than count.
  return QTest::qWaitFor([&] { return mails.size() >= count; }, timeoutMs);
}

} // namespace peers
