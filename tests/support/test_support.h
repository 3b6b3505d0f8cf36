#pragma once
// Helpers every test suite shares.

#include "foundation/absorbed_failure.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>
#include <QTemporaryDir>
#include <QLocale>
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Texts in failure messages as they read.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace testing_support {

// Records every message box shown while it lives and answers it from a script.
// A box with only an Ok button is answered Ok when nothing is scripted; a
// question with no scripted answer fails the running test and gets the cautious
// answer.
class MessageScript {
 public:
  MessageScript();
  ~MessageScript();
  MessageScript(const MessageScript&) = delete;
  MessageScript& operator=(const MessageScript&) = delete;

  void answer(int result) { answers_.push_back(result); }
  const std::vector<platform::MessageBoxRequest>& boxes() const { return boxes_; }
  void clear() { boxes_.clear(); }

 private:
  int respond(const platform::MessageBoxRequest& request);
  std::deque<int> answers_;
  std::vector<platform::MessageBoxRequest> boxes_;
  platform::MessageHandler previous_;
};

// Another window held active while it lives, as when the system gives the
// activation elsewhere: keys a test sends still reach the widget they are
// sent to, but no widget of the window under test has the application's
// focus.
class AnotherWindowActive {
 public:
  AnotherWindowActive() {
    window_.show();
    QApplication::setActiveWindow(&window_);
  }

 private:
  QWidget window_;
};

// The process's working folder is the given one while this lives (so that a
// test can show what a relative or empty folder name would be taken for).
class WorkingFolder {
 public:
  explicit WorkingFolder(const QString& folder) : before_(QDir::currentPath()) { QDir::setCurrent(folder); }
  ~WorkingFolder() { QDir::setCurrent(before_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  QString before_;
};

// Records every program the launcher is asked to start and every file or
// address it is asked to open while it lives; nothing is started.
class LaunchRecorder {
 public:
  struct Started {
    QString program;
    QStringList arguments;
  };
  LaunchRecorder();
  ~LaunchRecorder();
  LaunchRecorder(const LaunchRecorder&) = delete;
  LaunchRecorder& operator=(const LaunchRecorder&) = delete;

  std::vector<Started> started;
  QStringList opened;
};

// Every failure the program absorbs while a test runs fails that test, unless
// the test opens this scope around what it expects to fail: the failures
// absorbed while the scope lives (on any thread) are kept here instead. A
// scope that goes without one absorbed fails the test: the path it covers no
// longer records what it lets go.
class ExpectAbsorbedFailure {
 public:
  ExpectAbsorbedFailure();
  ~ExpectAbsorbedFailure();
  ExpectAbsorbedFailure(const ExpectAbsorbedFailure&) = delete;
  ExpectAbsorbedFailure& operator=(const ExpectAbsorbedFailure&) = delete;

  std::vector<AbsorbedFailure> failures() const;

 private:
  friend void takeAbsorbedFailure(const AbsorbedFailure& failure);
  ExpectAbsorbedFailure* outer_;
  std::vector<AbsorbedFailure> failures_;
};

// The watch the test main keeps for the whole run: it hands each absorbed
// failure to the innermost open ExpectAbsorbedFailure, or fails the test.
std::unique_ptr<AbsorbedFailureWatch> watchAbsorbedFailures();

// The settings folder every test process starts with (QUILLORY_CONFIG_DIR).
QString configDir();

// Sets the C library's locale (LC_ALL) while it lives and puts the previous
// one back. active() is false when the locale is not installed.
class ProcessLocale {
 public:
  explicit ProcessLocale(const char* name);
  ~ProcessLocale();
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;
  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

// What the test main gives every test: no message responder, a presenter
// that fails the test, the real launcher and secrets kept in memory.
void installTestDefaults();

// Points the settings, home, data, cache and temporary folders into <path>
// and makes <path>/work the current folder.
void useSandbox(const QString& path);

// The test main's own sandbox, which lives as long as the process: the place
// for what serves many tests (the shared headless browser's profile).
void setProcessFolder(const QString& path);
QString processFolder();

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

  void OnTestStart(const ::testing::TestInfo&) override;
  void OnTestEnd(const ::testing::TestInfo&) override;

 private:
  QString root_;
  QString folder_;
  int count_ = 0;
  std::map<std::string, std::string> environment_;
  std::string cLocale_;
  QLocale qtLocale_;
  QStringList translators_;
};

// Holds the lock of the user's settings file as another program of the user
// does while it writes them, and changes the file meanwhile as that program
// would.
class OtherProgramHoldsSettings {
 public:
  OtherProgramHoldsSettings();
  ~OtherProgramHoldsSettings() { release(); }
  OtherProgramHoldsSettings(const OtherProgramHoldsSettings&) = delete;
  OtherProgramHoldsSettings& operator=(const OtherProgramHoldsSettings&) = delete;
  bool held() const { return fd_ >= 0; }
  // Someone (in this process or another) waits for the lock.
  bool waitedFor() const;
  // Puts the lines at the start of the section [key] of the file.
  bool addToKey(const QByteArray& key, const QByteArray& lines);
  void release();

 private:
  QByteArray lockPath_;
  int fd_ = -1;
};

} // namespace testing_support
