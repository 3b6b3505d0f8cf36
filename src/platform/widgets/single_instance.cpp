#include "platform/widgets/single_instance.h"

#include "platform/local_sockets.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

// Per user: two users of one machine each run their own program, and nobody
// else can take the name (it lives in the user's runtime folder).
QString singleInstanceKey(const QString& role) {
  return platform::localSocketPath(QStringLiteral("quillory-%1-%2").arg(role).arg(static_cast<qulonglong>(getuid())));
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::activateRunning(const QString& key, int timeoutMs) {
  if (key.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(key);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write("front\n");
  socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::listen(const QString& key, std::function<void()> onActivate) {
  release();
  onActivate_ = std::move(onActivate);
  if (key.isEmpty()) return false;
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(key)) {
    // A socket left by a reader that was killed: nobody answers on it.
    QLocalServer::removeServer(key);
    if (!server_->listen(key)) {
      delete server_;
      server_ = nullptr;
      return false;
    }
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_ ? server_->nextPendingConnection() : nullptr) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (onActivate_) onActivate_();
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
