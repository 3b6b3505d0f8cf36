#include "platform/widgets/single_instance.h"

#include "platform/local_sockets.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

// A request is a line of a few hundred bytes; a client that sends more is
// cut off rather than let it fill the program's memory.
constexpr qsizetype MaxRequestBytes = 64 * 1024;

} // namespace

QString displaySessionTag() {
  const QString platform = QGuiApplication::platformName();
  QString display;
  if (platform == QLatin1String("xcb")) display = qEnvironmentVariable("DISPLAY");
  else if (platform.startsWith(QLatin1String("wayland")))
    display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
  QString tag = platform.isEmpty() ? QStringLiteral("none") : platform;
  if (!display.isEmpty()) tag += QLatin1Char('-') + display;
  return tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
}

// Per user and display: two users of one machine, or one user's two
// sessions, each run their own program, and nobody else can take the name
// (it lives in the user's runtime folder).
QString singleInstanceKey(const QString& role) {
  return platform::localSocketPath(QStringLiteral("quillory-%1-%2-%3")
                                       .arg(role)
                                       .arg(static_cast<qulonglong>(getuid()))
                                       .arg(displaySessionTag()));
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() { release(); }

SingleInstance::Reply SingleInstance::ask(const QString& key, const QByteArray& request, int timeoutMs) {
  Reply reply;
  if (key.isEmpty()) return reply;
  QLocalSocket socket;
  socket.connectToServer(key);
  if (!socket.waitForConnected(timeoutMs)) return reply;
  reply.Listening = true;
  socket.write(request + '\n');
  const QDeadlineTimer deadline(timeoutMs);
  while (socket.bytesToWrite() > 0 && socket.state() == QLocalSocket::ConnectedState)
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) break;
  QByteArray answer;
  while (!answer.contains('\n')) {
    answer += socket.readAll();
    if (answer.contains('\n') || socket.state() != QLocalSocket::ConnectedState) break;
    if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) {
      answer += socket.readAll();
      break;
    }
  }
  // An answer line, or a program that closed the connection after reading
  // the request (it had nothing to say).
  const qsizetype end = answer.indexOf('\n');
  reply.Answered = end >= 0 || socket.state() != QLocalSocket::ConnectedState;
  reply.Answer = end >= 0 ? answer.left(end) : answer;
  if (end >= 0 && socket.state() == QLocalSocket::ConnectedState) {
    // The answer came: the running program may act on the request.
    socket.write("ok\n");
    socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 500)));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(500);
  }
  socket.abort();
  return reply;
}

bool SingleInstance::activateRunning(const QString& key, int timeoutMs) {
  return ask(key, "front", timeoutMs).Listening;
}

bool SingleInstance::listen(const QString& key, std::function<void()> onActivate) {
  return listen(key, [onActivate = std::move(onActivate)](const QByteArray&) {
    if (onActivate) onActivate();
    return Response();
  });
}

bool SingleInstance::listen(const QString& key, RequestHandler onRequest) {
  release();
  onRequest_ = std::move(onRequest);
  if (key.isEmpty()) return false;
  // Two starts at the same moment look and listen one after the other: the
  // second finds the first. (A listening server replaces whatever file has
  // its name, a live program's socket included.)
  QLockFile lock(key + QStringLiteral(".lock"));
  if (!lock.tryLock(5000)) return false;
  {
    QLocalSocket probe;
    probe.connectToServer(key);
    const bool live = probe.waitForConnected(500);
    probe.abort();
    if (live) return false;
  }
  // Whatever is left there is a socket of a program that was killed.
  QLocalServer::removeServer(key);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(key)) {
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_ ? server_->nextPendingConnection() : nullptr) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      // The request, then the confirmation: one line each.
      auto response = std::make_shared<std::optional<Response>>();
      connect(socket, &QLocalSocket::readyRead, this, [this, socket, response] {
        QByteArray buffer = socket->property("line").toByteArray();
        buffer += socket->read(MaxRequestBytes + 1 - buffer.size());
        for (qsizetype end = buffer.indexOf('\n'); end >= 0; end = buffer.indexOf('\n')) {
          const QByteArray line = buffer.left(end);
          buffer.remove(0, end + 1);
          if (!*response) {
            try {
              *response = onRequest_ ? onRequest_(line) : Response();
            } catch (...) {
              // The later start is told nothing; this program goes on.
              *response = Response();
            }
            socket->write((*response)->Answer + '\n');
            socket->flush();
            continue;
          }
          // Confirmed: nothing more is read from this connection.
          disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
          const std::function<void()> work = (*response)->WhenConfirmed;
          socket->disconnectFromServer();
          try {
            if (work) work();
          } catch (...) {
            // The work is the program's; an error of it stays out of the
            // event loop.
          }
          return;
        }
        if (buffer.size() > MaxRequestBytes) {
          disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
          socket->abort();
          return;
        }
        socket->setProperty("line", buffer);
      });
    }
  });
  return true;
}

void SingleInstance::release() {
  if (!server_) return;
  server_->close();
  delete server_;
  server_ = nullptr;
}

bool SingleInstance::listening() const { return server_ && server_->isListening(); }
