#include "test_support.h"

#include <clocale>

#include <gtest/gtest.h>

namespace testing_support {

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
  if (request.buttons != platform::MessageButtons::Ok)
    ADD_FAILURE() << "unscripted question: " << request.text.toStdString();
  return platform::cautiousAnswer(request.buttons);
}

QString configDir() { return qEnvironmentVariable("QUILLORY_CONFIG_DIR"); }

ProcessLocale::ProcessLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
  active_ = std::setlocale(LC_ALL, name) != nullptr;
}

ProcessLocale::~ProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

} // namespace testing_support
