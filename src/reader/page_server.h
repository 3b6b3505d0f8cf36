#pragma once
// The reader's page server: another program asks a running reader to show a
// page of a hypertext by sending it a macro on the topic "NeedHelp" of the
// reader's service (the reader's program file name without its extension).
//
// A macro is one or more lines; only the first counts. Its first word,
// compared upper-cased, must be "VISUALIZZA" or "SHOW"; what follows the
// first blank (at most 127 characters) is a file name, optionally followed by
// "|" and a page, and becomes the address "oxel://" + that rest. Any other
// macro is ignored without an answer.
//
// The conversation runs over a local socket of the current user: a client
// connects to the server named by PageServerName, writes the macro text
// (UTF-8) and closes its end.

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

// The show address a macro asks for; empty when the macro is ignored.
QString NeedHelpMacroAddress(const QString& macro);

// The local server name of a reader's page server: the service (the program
// file name without folder and extension) and the topic.
QString PageServerName(const QString& programFile);

class TReaderPageServer : public QObject {
  Q_OBJECT
 public:
  explicit TReaderPageServer(QObject* parent = nullptr);
  ~TReaderPageServer() override;

  // Starts serving under the program's service name. False when another
  // reader of that name already serves (it keeps the name) or the socket
  // cannot be made.
  bool Start(const QString& programFile);
  void Stop();
  bool Serving() const;

  // The macro handler of the topic: a macro that asks for a page stores its
  // address as the pending show request (replacing an earlier one) and calls
  // OnShowRequest, where the main window arms its scheduled show.
  void NeedHelpExecuteMacro(const QString& macro);
  std::function<void()> OnShowRequest;

  // The pending show request, for the start-file step of the window's first
  // show; taking it clears it.
  const QString& PendingShowRequest() const { return pending_; }
  QString TakePendingShowRequest();

 private:
  void acceptConnection();
  void readMacro(QLocalSocket* socket);

  QLocalServer* server_ = nullptr;
  QString pending_;
};

// Sends a macro to the page server of a running reader (the client side, as
// another program uses it). False when no reader serves under that name or
// the macro could not be written within the time limit.
bool SendNeedHelpMacro(const QString& programFile, const QString& macro, int timeoutMs = 3000);
