#pragma once
// One program per user, display and role: a running program (the reader,
// its uninstall window, the installer) listens on a local socket in the
// user's runtime folder named after its role and the display it shows on; a
// second start on that display finds it, hands it a request (the reader's
// carries the file to open) and ends.
//
// A request is one line of bytes (no line feed inside); the running program
// answers it with one line; a later start that got the answer confirms it
// with a line of its own, and only then does the running program act on the
// request (so that a start that gave up waiting, and told the user so, is
// not followed later).

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

// The display the program shows on (the platform and its display name, in
// a form a file name can carry): a start on another display (another
// session of the user) is another program's business.
QString displaySessionTag();

// The socket name of a role, for this user and display (empty when there is
// no private folder to put it in).
QString singleInstanceKey(const QString& role);

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // What a later start learnt from the running program.
  struct Reply {
    // A program listens on the key and took the request.
    bool Listening = false;
    // It answered within the time limit.
    bool Answered = false;
    QByteArray Answer;
  };
  // Hands request (a line feed is added) to the program listening on key
  // and waits for its answer at most timeoutMs.
  static Reply ask(const QString& key, const QByteArray& request, int timeoutMs = 5000);

  // True when a program listens on key; it has been asked to come to the
  // front (the request "front").
  static bool activateRunning(const QString& key, int timeoutMs = 500);

  // What the running program makes of a request: the answer (without a line
  // feed) and the work it does once the later start confirmed it got the
  // answer.
  struct Response {
    QByteArray Answer;
    std::function<void()> WhenConfirmed;
  };
  // The handler of a request: gets the line without its line feed. Runs on
  // the GUI thread and must answer at once.
  using RequestHandler = std::function<Response(const QByteArray& request)>;
  // Listens on key. False when the key cannot be taken: there is no private
  // folder, or a running program holds it (a start that raced this one).
  bool listen(const QString& key, RequestHandler onRequest);
  // onActivate runs at once for every later start, whatever it asked.
  bool listen(const QString& key, std::function<void()> onActivate);
  // Stops answering: later starts run on their own.
  void release();
  bool listening() const;

 private:
  QLocalServer* server_ = nullptr;
  RequestHandler onRequest_;
};
