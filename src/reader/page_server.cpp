/*
 * Receives page requests from other programs over a local socket and holds the latest one until
 * the reader takes it. Each accepted connection gathers its bytes in a property of its own socket,
 * and the text is interpreted only once that socket disconnects. An accepted macro becomes an
 * address in the single pending slot, then the callback is told. The sending function at the end
 * derives the server name the same way, so both sides must be given the same program file name.
 */
#include "reader/page_server.h"

#include "platform/local_sockets.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

namespace {
// A macro is a short line; a client that sends more is cut off here rather
// than let it fill the reader's memory.
constexpr qint64 MaxMacroBytes = 4096;
constexpr int MaxRestChars = 127;
} // namespace

QString NeedHelpMacroAddress(const QString& macro) {
  QString line = macro;
  const qsizetype end = line.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  if (end >= 0) line.truncate(end);
  const qsizetype blank = line.indexOf(QLatin1Char(' '));
  if (blank < 0) return {};
  const QString word = line.left(blank).toUpper();
  if (word != QLatin1String("VISUALIZZA") && word != QLatin1String("SHOW")) return {};
  return QStringLiteral("oxel://") + line.mid(blank + 1, MaxRestChars);
}

// Only the last extension is dropped: "reader.v2.exe" yields "reader.v2.NeedHelp".
QString PageServerName(const QString& programFile) {
  return platform::localSocketPath(QFileInfo(programFile).completeBaseName() + QStringLiteral(".NeedHelp"));
}

TReaderPageServer::TReaderPageServer(QObject* parent) : QObject(parent) {}

TReaderPageServer::~TReaderPageServer() { Stop(); }

bool TReaderPageServer::Start(const QString& programFile) {
  // Stopping first keeps the probe below from being answered by this object's own server; a failed
  // start therefore also ends earlier serving.
  Stop();
  const QString name = PageServerName(programFile);
  if (name.isEmpty()) return false;
  {
    // A reader that answers keeps its name; a socket file left by one that
    // ended without closing it is removed.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(200)) return false;
  }
  // Must follow the probe, since it would take the name from a running reader.
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &TReaderPageServer::acceptConnection);
  if (server_->listen(name)) return true;
  delete server_;
  server_ = nullptr;
  return false;
}

void TReaderPageServer::Stop() {
  if (!server_) return;
  server_->close();
  delete server_;
  server_ = nullptr;
}

bool TReaderPageServer::Serving() const { return server_ && server_->isListening(); }

void TReaderPageServer::NeedHelpExecuteMacro(const QString& macro) {
  const QString address = NeedHelpMacroAddress(macro);
  if (address.isEmpty()) return;
  // Stored before the callback runs, so the callback can already take it.
  pending_ = address;
  if (OnShowRequest) OnShowRequest();
}

QString TReaderPageServer::TakePendingShowRequest() {
  QString request;
  request.swap(pending_);
  return request;
}

void TReaderPageServer::acceptConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // Taken from the server, so that Stop, which deletes the server, leaves a conversation in
    // progress alive.
    socket->setParent(this);
    socket->setProperty("macro", QByteArray());
    connect(socket, &QLocalSocket::readyRead, this, [socket] {
      QByteArray macro = socket->property("macro").toByteArray();
      macro += socket->read(MaxMacroBytes - macro.size());
      socket->setProperty("macro", macro);
      if (macro.size() >= MaxMacroBytes) socket->abort();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { readMacro(socket); });
  }
}

void TReaderPageServer::readMacro(QLocalSocket* socket) {
  QByteArray macro = socket->property("macro").toByteArray();
  // Collects bytes that had not been read when the connection ended.
  if (macro.size() < MaxMacroBytes) macro += socket->read(MaxMacroBytes - macro.size());
  // Deferred because this runs inside the socket's own signal.
  socket->deleteLater();
  NeedHelpExecuteMacro(QString::fromUtf8(macro));
}

// The limit applies to each wait separately, and true means the text was written, not that a page
// was shown.
bool SendNeedHelpMacro(const QString& programFile, const QString& macro, int timeoutMs) {
  const QString name = PageServerName(programFile);
  if (name.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(macro.toUtf8());
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}
