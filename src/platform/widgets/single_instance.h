#pragma once
// One program per user and per role: a running program (the reader, its
// uninstall window, the installer) listens on a local socket in the user's
// runtime folder named after its role; a second start finds it, asks it to
// come to the front and ends. The second start's parameters are not passed
// on.

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

// The socket name of a role, for this user (empty when there is no private
// folder to put it in).
QString singleInstanceKey(const QString& role);

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when a program listens on key; it has been asked to come to the
  // front.
  static bool activateRunning(const QString& key, int timeoutMs = 500);

  // Listens on key; onActivate runs on the GUI thread for every later start.
  // False when the key cannot be taken.
  bool listen(const QString& key, std::function<void()> onActivate);
  // Stops answering: later starts run on their own.
  void release();
  bool listening() const;

 private:
  QLocalServer* server_ = nullptr;
  std::function<void()> onActivate_;
};
