#pragma once
// One installer at a time: the first one listens under its title, a second
// one finds it there, asks it to come to the front and ends.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when an instance listens under one of the titles; it has then been
  // asked to come to the front.
  static bool RaiseRunning(const QStringList& titles);
  // Listens under the title; OnRaise runs when another start asks.
  bool Listen(const QString& title);
  std::function<void()> OnRaise;

  // The per-user name a title listens under.
  static QString ServerName(const QString& title);

 private:
  QLocalServer* server_ = nullptr;
};
