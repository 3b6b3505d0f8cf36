// The desktop's secret store through QtKeychain, against a real Secret
// Service: a private session bus and a keyring daemon started by the test,
// their files in a temporary folder, never the keyring of the person running
// the tests. Skipped, with the reason, where they cannot be started.

#include "platform/secret_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A session bus of the test's own with GNOME Keyring on it, unlocked.
class PrivateSecretService {
 public:
  PrivateSecretService() {
    const QString busProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString keyringProgram = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (busProgram.isEmpty() || keyringProgram.isEmpty()) {
      reason_ = QStringLiteral("dbus-daemon or gnome-keyring-daemon is not installed (tools/setup installs them)");
      return;
    }
    if (!dir_.isValid()) {
      reason_ = QStringLiteral("no temporary folder");
      return;
    }
    for (const char* sub : {"home", "data", "run"}) QDir(dir_.path()).mkpath(QLatin1String(sub));
    QFile::setPermissions(dir_.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    bus_.setProcessEnvironment(env);
    bus_.start(busProgram, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(5000)) {
      reason_ = QStringLiteral("the session bus did not start: ") + bus_.errorString();
      return;
    }
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    if (address_.isEmpty()) {
      reason_ = QStringLiteral("the session bus gave no address");
      return;
    }
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    keyring_.setProcessEnvironment(env);
    keyring_.start(keyringProgram,
                   {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!keyring_.waitForStarted(5000)) {
      reason_ = QStringLiteral("gnome-keyring-daemon did not start: ") + keyring_.errorString();
      return;
    }
    // The keyring's password on standard input; a new keyring is made with it.
    keyring_.write("prova-del-portachiavi");
    keyring_.closeWriteChannel();
    // This process talks to the private bus from now on (the bus library
    // reads the address when it first connects).
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    ready_ = true;
  }

  ~PrivateSecretService() {
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The bus library ends a process whose session bus goes away (it raises
    // SIGTERM when it hears of the closing, as a desktop program would want);
    // the test's own bus going is no reason to end the test run.
    struct sigaction ignore {}, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &ignore, &previous);
    for (QProcess* process : {&keyring_, &bus_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(2000);
      }
    }
    for (QDeadlineTimer heard(500); !heard.hasExpired();) {
      QCoreApplication::processEvents();
      QThread::msleep(10);
    }
    ::sigaction(SIGTERM, &previous, nullptr);
  }

  bool ready() const { return ready_; }
  QString reason() const { return reason_; }
  QString folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QProcess bus_;
  QProcess keyring_;
  QString address_;
  QString reason_;
  bool ready_ = false;
};

QStringList filesHolding(const QString& folder, const QByteArray& secret) {
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret)) found << file.fileName();
  }
  return found;
}

TEST(DesktopSecretStore, KeepsReadsAndForgetsASecret) {
  PrivateSecretService service;
  if (!service.ready()) GTEST_SKIP() << "no secret service for the test: " << service.reason().toStdString();
  const std::unique_ptr<SecretStore> store = makeDesktopSecretStore(QStringLiteral("quillory-test"), 5000);

  // The keyring takes a moment to appear on the bus.
  SecretResult written = SecretResult::Unavailable;
  for (QDeadlineTimer deadline(10000); written != SecretResult::Ok && !deadline.hasExpired();) {
    written = store->write(QStringLiteral("ftp-configuration-0"), QStringLiteral("parola-segreta"));
    if (written != SecretResult::Ok) QThread::msleep(200);
  }
  if (written != SecretResult::Ok) GTEST_SKIP() << "the keyring daemon did not answer on the private bus";

  QString secret;
  EXPECT_EQ(store->read(QStringLiteral("ftp-configuration-0"), secret), SecretResult::Ok);
  EXPECT_EQ(secret, QStringLiteral("parola-segreta"));
  // Another configuration has a secret of its own, or none.
  EXPECT_EQ(store->read(QStringLiteral("ftp-configuration-1"), secret), SecretResult::NotFound);
  EXPECT_EQ(store->write(QStringLiteral("ftp-configuration-0"), QStringLiteral("nuova-parola")), SecretResult::Ok);
  EXPECT_EQ(store->read(QStringLiteral("ftp-configuration-0"), secret), SecretResult::Ok);
  EXPECT_EQ(secret, QStringLiteral("nuova-parola"));

  EXPECT_EQ(store->remove(QStringLiteral("ftp-configuration-0")), SecretResult::Ok);
  EXPECT_EQ(store->read(QStringLiteral("ftp-configuration-0"), secret), SecretResult::NotFound);
  EXPECT_EQ(store->remove(QStringLiteral("ftp-configuration-0")), SecretResult::Ok) << "nothing left to remove";

  // The keyring keeps its secrets encrypted: no file holds one in clear.
  EXPECT_EQ(filesHolding(service.folder(), "parola-segreta") + filesHolding(service.folder(), "nuova-parola"),
            QStringList());
}

// The tests run without a session bus (the test main removes its address):
// the store is then missing, and says so at once.
TEST(DesktopSecretStore, WithoutASessionBusThereIsNone) {
  const std::unique_ptr<SecretStore> store = makeDesktopSecretStore(QStringLiteral("quillory-test"), 5000);
  QElapsedTimer clock;
  clock.start();
  QString secret;
  EXPECT_EQ(store->read(QStringLiteral("ftp-configuration-0"), secret), SecretResult::Unavailable);
  EXPECT_EQ(store->write(QStringLiteral("ftp-configuration-0"), QStringLiteral("x")), SecretResult::Unavailable);
  EXPECT_LT(clock.elapsed(), 4000);
}

} // namespace
