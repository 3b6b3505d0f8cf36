#include "test_support.h"

#include <QMutex>
#include <clocale>
#include <utility>

#include <gtest/gtest.h>

namespace testing_support {

LaunchRecorder::LaunchRecorder() {
  platform::setLauncherHooks({[this](const QString& program, const QStringList& arguments) {
                                started.push_back({program, arguments});
                                return true;
                              },
                              [this](const QString& target) {
                                opened << target;
                                return true;
                              }});
}

LaunchRecorder::~LaunchRecorder() { platform::setLauncherHooks({}); }

MessageScript::MessageScript() {
  previous_ = platform::setMessageResponder([this](const platform::MessageBoxRequest& r) { return respond(r); });
}

MessageScript::~MessageScript() { platform::setMessageResponder(previous_); }

int MessageScript::respond(const platform::MessageBoxRequest& request) {
  boxes_.push_back(request);
  if (!answers_.empty()) {
    int result = answers_.front();
    answers_.pop_front();
    return result;
  }
  // A box that only informs (a folder offered to be opened included) is
  // answered OK.
  if (request.buttons != platform::MessageButtons::Ok && request.buttons != platform::MessageButtons::OpenFolderOk)
    ADD_FAILURE() << "unscripted question: " << request.text.toStdString();
  return platform::cautiousAnswer(request.buttons);
}

namespace {

QMutex expectMutex;
ExpectAbsorbedFailure* innermostExpect = nullptr;

} // namespace

void takeAbsorbedFailure(const AbsorbedFailure& failure) {
  {
    const QMutexLocker lock(&expectMutex);
    if (innermostExpect) {
      innermostExpect->failures_.push_back(failure);
      return;
    }
  }
  ADD_FAILURE() << "absorbed failure at " << failure.where << ": " << failure.what << " (" << failure.reason << ")";
}

ExpectAbsorbedFailure::ExpectAbsorbedFailure() {
  const QMutexLocker lock(&expectMutex);
  outer_ = std::exchange(innermostExpect, this);
}

ExpectAbsorbedFailure::~ExpectAbsorbedFailure() {
  bool none = false;
  {
    const QMutexLocker lock(&expectMutex);
    innermostExpect = outer_;
    none = failures_.empty();
  }
  if (none) ADD_FAILURE() << "expected an absorbed failure, and none was absorbed";
}

std::vector<AbsorbedFailure> ExpectAbsorbedFailure::failures() const {
  const QMutexLocker lock(&expectMutex);
  return failures_;
}

std::unique_ptr<AbsorbedFailureWatch> watchAbsorbedFailures() {
  return std::make_unique<AbsorbedFailureWatch>(takeAbsorbedFailure);
}

QString configDir() { return qEnvironmentVariable("QUILLORY_CONFIG_DIR"); }

ProcessLocale::ProcessLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
  active_ = std::setlocale(LC_ALL, name) != nullptr;
}

ProcessLocale::~ProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

} // namespace testing_support
