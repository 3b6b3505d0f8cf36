// Test main shared by every suite: headless Qt, a fresh settings folder and a
// working folder of its own for each test, no message box that could wait for
// a person, and secrets kept in memory, never in the keyring of the person
// running the tests (a test that wants a real secret store starts a bus of
// its own).
//
// A process runs several tests one after the other (ctest runs each
// executable's tests in a few shards, cmake/QuilloryTargets.cmake), so each
// test starts from what a process of its own would give it: the process-wide
// state a test may change is put back after it (below), and what cannot be
// put back keeps a process of its own (quillory_test_alone).

#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/secret_store.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <clocale>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>

extern char** environ;

namespace {

using Environment = std::map<std::string, std::string>;

Environment currentEnvironment() {
  Environment variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return variables;
}

void restoreEnvironment(const Environment& wanted) {
  const Environment now = currentEnvironment();
  for (const auto& [name, value] : now)
    if (!wanted.count(name)) ::unsetenv(name.c_str());
  for (const auto& [name, value] : wanted) {
    const auto found = now.find(name);
    if (found == now.end() || found->second != value) ::setenv(name.c_str(), value.c_str(), 1);
  }
}

// True when the application was told to quit outside its event loop (a
// window ending on a signal calls QCoreApplication::exit): every event loop
// started later would then return at once. Runs the events that are due.
bool applicationQuitting() {
  QEventLoop probe;
  QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
  return probe.exec() == -1;
}

// The application's own event loop, started and ended at once, is what
// clears a quit that came outside it.
void clearQuitting() {
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

// What the test main gives every test: no responder, a presenter that fails
// the test, the real launcher and secrets kept in memory.
void installDefaults() {
  platform::setMessageResponder({});
  // A box that no test scripted must never block: fail loudly instead.
  platform::setMessagePresenter([](const platform::MessageBoxRequest& r) {
    ADD_FAILURE() << "message box reached the screen: " << r.text.toStdString();
    return platform::cautiousAnswer(r.buttons);
  });
  platform::setLauncherHooks({});
  platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
}

// Points the settings, home, data, cache and temporary folders into
// <folder> and makes <folder>/work the current folder.
void useSandbox(const QDir& folder) {
  for (const char* name : {"config", "work", "home", "tmp"}) folder.mkpath(QLatin1String(name));
  qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("xdg-config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("xdg-data"))));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("xdg-cache"))));
  qputenv("TMPDIR", QFile::encodeName(folder.filePath(QStringLiteral("tmp"))));
  qputenv("HOME", QFile::encodeName(folder.filePath(QStringLiteral("home"))));
  QDir::setCurrent(folder.filePath(QStringLiteral("work")));
}

QStringList translatorNames() {
  QStringList names;
  for (const QTranslator* translator : qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly))
    names << translator->objectName();
  return names;
}

// Gives each test what a process of its own gave it, and takes back after it
// what it changed for the whole process: a fresh settings folder, home, data,
// cache and temporary folders and working folder (removed after the test),
// the environment, the current folder, the C and Qt locales, Qt's
// translations, the message presenter, responder, launcher and secret store
// of the test main, an empty clipboard, and an application that is not
// quitting.
class FreshStateForEachTest : public ::testing::EmptyTestEventListener {
 public:
  explicit FreshStateForEachTest(QString root) : root_(std::move(root)) {}

  void OnTestStart(const ::testing::TestInfo&) override {
    folder_ = QDir(root_).filePath(QStringLiteral("test-%1").arg(++count_));
    environment_ = currentEnvironment();
    useSandbox(QDir(folder_));
    cLocale_ = std::setlocale(LC_ALL, nullptr);
    qtLocale_ = QLocale();
    translators_ = translatorNames();

    installDefaults();
    QGuiApplication::clipboard()->clear();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    if (applicationQuitting()) clearQuitting();
    for (QTranslator* translator : qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly))
      if (!translators_.contains(translator->objectName())) delete translator;
    if (QLocale() != qtLocale_) QLocale::setDefault(qtLocale_);
    std::setlocale(LC_ALL, cLocale_.c_str());
    restoreEnvironment(environment_);
    QDir::setCurrent(QDir(root_).filePath(QStringLiteral("work")));
    QDir(folder_).removeRecursively();
  }

 private:
  QString root_;
  QString folder_;
  int count_ = 0;
  Environment environment_;
  std::string cLocale_;
  QLocale qtLocale_;
  QStringList translators_;
};

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir sandbox;
  if (!sandbox.isValid()) return 2;
  // The process's own folders, for what runs outside the tests.
  useSandbox(QDir(sandbox.path()));
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");

  QApplication app(argc, argv);
  installDefaults();
  // A failure the program absorbs fails the test that did not expect it.
  const auto absorbed = testing_support::watchAbsorbedFailures();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateForEachTest(sandbox.path()));
  return RUN_ALL_TESTS();
}
