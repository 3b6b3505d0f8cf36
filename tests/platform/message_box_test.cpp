#include "platform/message_box.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBox, ResponderRecordsAndAnswers) {
  testing_support::MessageScript script;
  script.answer(ResultYes);
  EXPECT_EQ(messageBox({"Titolo", "Continui?", MessageIcon::Question, MessageButtons::YesNo}), ResultYes);
  EXPECT_EQ(messageBox({"", "Fatto", MessageIcon::Information, MessageButtons::Ok}), ResultOk);
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[0].caption, "Titolo");
  EXPECT_EQ(script.boxes()[1].icon, MessageIcon::Information);
}

TEST(MessageBox, NobodyToAskGetsTheCautiousAnswer) {
  MessageHandler presenter = [](const MessageBoxRequest&) { return -1; };
  // With neither responder nor presenter nothing can block.
  MessageHandler previousResponder = setMessageResponder({});
  setMessagePresenter({});
  EXPECT_EQ(messageBox({"", "?", MessageIcon::Question, MessageButtons::YesNoCancel}), ResultCancel);
  EXPECT_EQ(messageBox({"", "?", MessageIcon::Question, MessageButtons::YesNo}), ResultNo);
  setMessagePresenter(presenter);
  EXPECT_EQ(messageBox({"", "?", MessageIcon::Question, MessageButtons::YesNo}), -1);
  setMessageResponder(previousResponder);
  setMessagePresenter([](const MessageBoxRequest& r) {
    ADD_FAILURE() << "message box reached the screen: " << r.text.toStdString();
    return cautiousAnswer(r.buttons);
  });
}
