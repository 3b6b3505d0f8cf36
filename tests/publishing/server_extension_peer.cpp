/*
 * Accepts loopback connections, gathers each one's bytes until a whole HTTP request has arrived,
 * then answers it and normally closes the connection. A POST to the command path is parsed into a
 * command that reads or changes the stored files and passwords; other requests are looked up in
 * those same files, so what a command stores can be fetched at once. Everything runs in slots on
 * one thread, so a client waiting for a reply must keep its event loop running. The fault switches
 * are read anew at each request.
 */
#include "server_extension_peer.h"

#include "foundation/letter_digest.h"
#include "publishing/des_cipher.h"
#include "publishing/server_protocol.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QTcpSocket>

namespace peers {

namespace sep = ServerExtensionProtocol;

// No port is given, so the system picks a free one, which port() reports once listening has begun.
ServerExtensionPeer::ServerExtensionPeer() {
  server_.listen(QHostAddress::LocalHost);
  connect(&server_, &QTcpServer::newConnection, this, &ServerExtensionPeer::accept);
}

QString ServerExtensionPeer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:") + QString::number(port()) + path;
}

void ServerExtensionPeer::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
  }
}

void ServerExtensionPeer::serve(QTcpSocket* socket) {
  // One request may arrive over several readyRead signals, so its bytes are kept on the socket
  // itself and parsing starts over from the first byte each time.
  QByteArray data = socket->property("pending").toByteArray() + socket->readAll();
  socket->setProperty("pending", data);
  const qsizetype headEnd = data.indexOf("\r\n\r\n");
  if (headEnd < 0) return;
  const QList<QByteArray> head = data.left(headEnd).split('\n');
  qsizetype length = 0;
  QByteArray agent, pragma, contentType;
  for (const QByteArray& raw : head) {
    const QByteArray line = raw.trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") length = value.toLongLong();
    if (name == "user-agent") agent = value;
    if (name == "pragma") pragma = value;
    if (name == "content-type") contentType = value;
  }
  // The 4 is the blank line's CR LF CR LF. With no Content-Length the length stays 0 and the head
  // alone completes the request.
  if (data.size() < headEnd + 4 + length) return;
  socket->setProperty("pending", QByteArray());
  const QByteArray body = data.mid(headEnd + 4, length);
  const QList<QByteArray> request = head.value(0).trimmed().split(' ');
  const QByteArray method = request.value(0), path = request.value(1);
  // Recorded before the faults below, so a held or dropped request still counts here, though its
  // command is never parsed or listed.
  requestLines << method + " " + path;
  userAgents << agent;
  pragmas << pragma;
  if (hold) return;
  if (dropConnections) {
    socket->abort();
    return;
  }
  int status = 200;
  QByteArray reply;
  if (method == "POST" && path == CommandPath) {
    reply = answerCommand(body, status);
    // Filled in after answerCommand has appended the command, so onCommand sees both fields empty.
    commands.last().contentType = contentType;
    commands.last().body = body;
  } else if (files.contains(QString::fromLatin1(path))) {
    reply = files.value(QString::fromLatin1(path));
  } else {
    status = 404;
    reply = "not found";
  }
  // The status is replaced only now: a command answered with a forced 500 has already been
  // recorded and carried out.
  if (forcedStatus) status = forcedStatus;
  if (failingStatus && method != "POST" && QString::fromLatin1(path) == failingPath) status = failingStatus;
  const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Other";
  // The length is that of the whole reply even when less is sent: a truncated 4000-byte file
  // announces 4000 and delivers 2000, and HEAD delivers none.
  QByteArray answer = "HTTP/1.0 " + QByteArray::number(status) + " " + reason + "\r\nContent-Length: " +
                      QByteArray::number(reply.size()) + "\r\nConnection: close\r\n\r\n";
  if (method != "HEAD") answer += (truncate || stall) ? reply.left(reply.size() / 2) : reply;
  socket->write(answer);
  if (!stall) socket->disconnectFromHost();
}

QByteArray ServerExtensionPeer::answerCommand(const QByteArray& body, int& status) {
  // Five lines, a sixth for MPUT, then the data.
  Command command;
  qsizetype at = 0;
  // Returns the next line and moves past its CR LF. Without one it jumps to the end, so later
  // calls give empty strings too.
  auto line = [&]() {
    const qsizetype end = body.indexOf("\r\n", at);
    if (end < 0) {
      at = body.size();
      return std::string();
    }
    std::string text = body.mid(at, end - at).toStdString();
    at = end + 2;
    return text;
  };
  auto value = [](const std::string& text, const char* key) {
    return text.rfind(key, 0) == 0 ? text.substr(std::char_traits<char>::length(key)) : std::string("?");
  };
  command.user = value(line(), "user=");
  command.pass = value(line(), "pass=");
  command.base = value(line(), "base=");
  command.action = value(line(), "actn=");
  command.parameter = line();
  // Reading the size line leaves the position on the first data byte, so CR LF inside the data is
  // kept.
  if (command.action == sep::ActionPut) {
    const qsizetype size = QByteArray::fromStdString(line()).toLongLong();
    command.data = body.mid(at, size);
  }
  commands << command;
  if (onCommand) onCommand(command);
  // These two actions are answered before the override and the password check, since neither
  // carries a proof.
  if (command.action == sep::ActionAuthIni) return challenge + "\r\n";
  if (command.action == sep::ActionGetMyRights) return rights;
  if (overrideCommandReply) return commandReply;
  if (!passwords.contains(command.user) ||
      command.pass != sep::LoginProof(challenge.toStdString(), passwords.value(command.user)))
    return "NPassword errata";
  if (command.action == refuseAction && (refuseName.empty() || refuseName == command.parameter))
    return "NRifiutato: " + QByteArray::fromStdString(command.parameter);
  // Base "b1/" mapped to "sez1/" gives "/sez1/", matching the URL paths used as keys in files; an
  // unmapped base gives "/".
  const QString folder = QStringLiteral("/") + QString::fromStdString(folders.value(command.base));
  if (command.action == sep::ActionPut) {
    files[folder + QString::fromStdString(command.parameter)] = command.data;
  } else if (command.action == sep::ActionDelete) {
    files.remove(folder + QString::fromStdString(command.parameter));
  } else if (command.action == sep::ActionChangePassword) {
    QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(passwords.value(command.user)),
                                                 QCryptographicHash::Md5);
    // The key must be derived exactly as the sender does it, from the old password's digest, or
    // the deciphered text is garbage.
    NonZeroBytes(digest.data(), 8);
    TDES::Block key{};
    for (int i = 0; i < 8; ++i) key[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(digest[i]);
    // The letters back to bytes: "A" + low nibble, then "A" + high nibble.
    std::string cipher;
    // For example "BG" is 1 and 6, giving 0x61, the letter a.
    for (std::size_t i = 0; i + 1 < command.parameter.size(); i += 2)
      cipher.push_back(static_cast<char>((command.parameter[i] - 'A') | ((command.parameter[i + 1] - 'A') << 4)));
    if (cipher.size() != 16) return "NParametro errato";
    std::string plain = TDES(key).DecryptECB(cipher);
    // Strips the CR padding: "nuovapass" comes as 9 characters and 7 CRs. If all 16 are CRs, npos
    // + 1 wraps to 0 and the password becomes empty.
    plain.erase(plain.find_last_not_of('\r') + 1);
    passwords[command.user] = plain;
  } else {
    status = 400;
    return "bad action";
  }
  return "Y";
}

} // namespace peers
