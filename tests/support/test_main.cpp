// Test main shared by every suite: headless Qt, a fresh settings folder and a
// working folder of its own for each test, no message box that could wait for
// a person, and secrets kept in memory, never in the keyring of the person
// running the tests (a test that wants a real secret store starts a bus of
// its own).
//
// A process runs several tests one after the other (ctest runs each
// executable's tests in a few shards, cmake/QuilloryTargets.cmake), so each
// test starts from what a process of its own would give it: the process-wide
// state a test may change is put back after it (FreshStateForEachTest), and
// what cannot be put back keeps a process of its own (quillory_test_alone).

#include "headless_browser.h"
#include "test_support.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir sandbox;
  if (!sandbox.isValid()) return 2;
  // The process's own folders, for what runs outside the tests.
  testing_support::useSandbox(sandbox.path());
  testing_support::setProcessFolder(sandbox.path());
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");

  QApplication app(argc, argv);
  testing_support::installTestDefaults();
  // A failure the program absorbs fails the test that did not expect it.
  const auto absorbed = testing_support::watchAbsorbedFailures();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new testing_support::FreshStateForEachTest(sandbox.path()));
  const int result = RUN_ALL_TESTS();
  // The browser the tests shared ends before its folder goes.
  testing_support::HeadlessBrowser::endShared();
  return result;
}
