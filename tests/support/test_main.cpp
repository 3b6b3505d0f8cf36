// Test main shared by every suite: headless Qt, a fresh settings folder and a
// working folder of its own, no message box that could wait for a person,
// and secrets kept in memory, never in the keyring of the person running the
// tests (a test that wants a real secret store starts a bus of its own).

#include "platform/message_box.h"
#include "platform/secret_store.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir sandbox;
  if (!sandbox.isValid()) return 2;
  const QString config = sandbox.filePath("config");
  const QString work = sandbox.filePath("work");
  QDir().mkpath(config);
  QDir().mkpath(work);
  qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(sandbox.filePath("xdg-config")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(sandbox.filePath("xdg-data")));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(sandbox.filePath("xdg-cache")));
  qputenv("TMPDIR", QFile::encodeName(sandbox.filePath("tmp")));
  qputenv("HOME", QFile::encodeName(sandbox.filePath("home")));
  QDir().mkpath(sandbox.filePath("home"));
  QDir().mkpath(sandbox.filePath("tmp"));
  QDir::setCurrent(work);
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");

  QApplication app(argc, argv);
  // A box that no test scripted must never block: fail loudly instead.
  platform::setMessagePresenter([](const platform::MessageBoxRequest& r) {
    ADD_FAILURE() << "message box reached the screen: " << r.text.toStdString();
    return platform::cautiousAnswer(r.buttons);
  });
  platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
  // A failure the program absorbs fails the test that did not expect it.
  const auto absorbed = testing_support::watchAbsorbedFailures();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
