#pragma once
// A server extension on the loopback address for the tests: a small HTTP
// server that speaks the command script's exchange (log-in challenge,
// rights, MPUT, DEL, CHPASS) and serves what was stored to GET and HEAD.
// It lives on the test's thread and answers while the client waits in its
// event loop.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <string>

class QTcpSocket;

namespace peers {

class ServerExtensionPeer : public QObject {
 public:
  ServerExtensionPeer();
  quint16 port() const { return server_.serverPort(); }
  QString host() const { return QStringLiteral("127.0.0.1"); }
  QString url(const QString& path) const;  // path begins with "/"
  static constexpr char CommandPath[] = "/scripts/cgi-oxel/oxelupd.dll";

  // Users and their passwords; the rights reply served to GETMYRIGHTS.
  QMap<std::string, std::string> passwords;
  QByteArray rights;
  // base -> the folder (URL path) its files are stored under, e.g. "sez1/".
  QMap<std::string, std::string> folders;
  // Stored files by URL path ("/sez1/lista.html").
  QMap<QString, QByteArray> files;

  QByteArray challenge = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  // Faults: close every connection without a reply; answer every command
  // (not AUTHINI) with these bytes; answer every request with a status.
  bool dropConnections = false;
  // Never answer (the connection stays open until the client goes).
  bool hold = false;
  // Announce the whole reply but send only its first half; then close the
  // connection (truncate) or keep it open and silent (stall).
  bool truncate = false;
  bool stall = false;
  bool overrideCommandReply = false;
  QByteArray commandReply;
  int forcedStatus = 0;
  // A GET or HEAD of this path is answered with failingStatus.
  QString failingPath;
  int failingStatus = 0;
  // A command of this action (and file name, when set) is refused with "N".
  std::string refuseAction, refuseName;

  struct Command {
    std::string user, pass, base, action, parameter;
    QByteArray data;
    QByteArray contentType, body;  // as they came: the header and the whole body
  };
  QList<Command> commands;      // every command posted, AUTHINI included
  // Called with each command as it arrives, before it is answered: what the
  // author does while the client waits for that answer.
  std::function<void(const Command&)> onCommand;
  QList<QByteArray> requestLines;  // "METHOD path" of every request
  QList<QByteArray> userAgents;
  QList<QByteArray> pragmas;

 private:
  void accept();
  void serve(QTcpSocket* socket);
  QByteArray answerCommand(const QByteArray& body, int& status);
  QTcpServer server_;
};

} // namespace peers
