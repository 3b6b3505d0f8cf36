#include "test_support.h"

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

} // namespace testing_support
