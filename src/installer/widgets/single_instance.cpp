/*
 * Keeps a local socket per title so that a later start can reach the running installer.
 * RaiseRunning is the client side, sending a short request, and Listen is the server side,
 * answering it through OnRaise. Call RaiseRunning first, because Listen removes a name that is
 * already taken and claims it.
 */
#include "installer/widgets/single_instance.h"

#include "platform/local_sockets.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

constexpr int ConnectMs = 500;
const QByteArray RaiseRequest = "raise\n";

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName(const QString& title) {
  // Per user, and free of the characters a socket name may not hold.
  const QByteArray digest = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return platform::localSocketPath(
      QStringLiteral("quillory-install-%1-%2").arg(static_cast<qulonglong>(getuid())).arg(QString::fromLatin1(digest)));
}

// Titles are tried in order and the first that accepts a connection ends the search, so later ones
// get no request.
bool SingleInstance::RaiseRunning(const QStringList& titles) {
  for (const QString& title : titles) {
    const QString name = ServerName(title);
    if (name.isEmpty())
      continue;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectMs))
      continue;
    socket.write(RaiseRequest);
    // No event loop need be running here, so the bytes are pushed out before the local socket
    // object goes away.
    socket.waitForBytesWritten(ConnectMs);
    socket.disconnectFromServer();
    return true;
  }
  return false;
}

bool SingleInstance::Listen(const QString& title) {
  delete server_;
  server_ = new QLocalServer(this);
  // The access option takes effect when the server starts listening, so it has to be set before
  // listen.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = ServerName(title);
  if (name.isEmpty())
    return false;
  if (!server_->listen(name)) {
    // A name left behind by an installer that died is taken over.
    QLocalServer::removeServer(name);
    if (!server_->listen(name))
      return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, hence the loop until none is left.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->readAll().contains("raise") && OnRaise)
          OnRaise();
      });
    }
  });
  return true;
}
