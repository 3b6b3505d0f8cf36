/*
 * Checks how private messages travel through Qt's event queue, from postPrivateMessage to the
 * handler that dispatchPrivateMessage calls inside a receiver's event(). Nothing is handled at
 * posting time; the tests call deliver() to flush the queue, and what happens between the two
 * calls is what they examine. A message is dropped if its receiver, or a control or object it
 * refers to, has gone by then. Most tests read the outcome from a shared log that the recorders
 * append to, while the last one reads the message box that a throwing handler leaves behind.
 */
#include "editor/private_messages.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A receiver that records every message it is handed, as "NAME w l".
class Recorder : public QObject {
 public:
  // The log is borrowed, so it must outlive the recorder; several recorders may share one, which
  // makes the order across receivers visible.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}

  // A true result from the dispatch means the event was a private message and is finished with;
  // everything else falls through to QObject.
  bool event(QEvent* e) override {
    if (dispatchPrivateMessage(e, [this](const TPrivateMessage& m) { record(m); })) return true;
    return QObject::event(e);
  }

  std::vector<const TAEHoggetto*> objects;

 private:
  void record(const TPrivateMessage& m) {
    std::string name = m.Message() == ACM_DOLINK       ? "DOLINK"
                       : m.Message() == ACM_DELROWS    ? "DELROWS"
                       : m.Message() == ACM_DELZONE    ? "DELZONE"
                       : m.Message() == ACM_CELLLAYOUT ? "CELLLAYOUT"
                                                       : "OTHER";
    log_->push_back(name + " " + std::to_string(m.WParam.number()) + " " + std::to_string(m.LParam.number()));
    // Only a parameter that resolves to an object adds an entry, so plain numbers leave the list
    // unchanged.
    if (TAEHoggetto* o = m.WParam.object()) objects.push_back(o);
  }
  std::vector<std::string>* log_;
};

// Flushes the queue at once for all receivers, without running an event loop.
void deliver() { QCoreApplication::sendPostedEvents(); }

// Ownership moves into the document's set, so the returned pointer is borrowed and dangles once
// the document is reset.
TAEHoggetto* registeredPage(TAEHset& doc) {
  auto o = std::make_unique<TAEHoggetto>();
  o->SetKind(TOggettiHel::testoHtml);
  o->SetDocument(&doc);
  o->Clear();
  o->InitDefaults();
  return TAEHoggetto::RegisterInSet(std::move(o));
}

} // namespace

// The values are fixed one by one because the sequence has a gap: 0xAE68 is not among them.
TEST(PrivateMessages, AreNumberedAsTheProgramsNumberThem) {
  EXPECT_EQ(ACM_MEDIASTEP, 0xAE64);
  EXPECT_EQ(ACM_REFOCUS, 0xAE65);
  EXPECT_EQ(ACM_DESTROY, 0xAE66);
  EXPECT_EQ(ACM_RULERPOS, 0xAE67);
  EXPECT_EQ(ACM_CELLLAYOUT, 0xAE69);
  EXPECT_EQ(ACM_RELOADPAGE, 0xAE6A);
  EXPECT_EQ(ACM_DELROWS, 0xAE6B);
  EXPECT_EQ(ACM_DELCOLS, 0xAE6C);
  EXPECT_EQ(ACM_DELZONE, 0xAE6D);
  EXPECT_EQ(ACM_DELFRAME, 0xAE6E);
  EXPECT_EQ(ACM_DOLINK, 0xAE6F);
  EXPECT_FALSE(isPrivateMessage(QEvent::MouseButtonPress));
}

TEST(PrivateMessages, ArriveAfterThePostingHandlerInTheOrderPosted) {
  std::vector<std::string> log;
  Recorder box(&log), table(&log);
  // Two links clicked in quick succession, with other work in between.
  postPrivateMessage(&box, ACM_DOLINK, 1, 0);
  postPrivateMessage(&table, ACM_DELROWS, 3, 5);
  postPrivateMessage(&box, ACM_DOLINK, 2, 0);
  postPrivateMessage(&box, ACM_CELLLAYOUT, 1);
  // Posting alone must not reach a handler, even though both receivers are alive.
  EXPECT_TRUE(log.empty());
  deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"DOLINK 1 0", "DELROWS 3 5", "DOLINK 2 0", "CELLLAYOUT 1 0"}));
}

TEST(PrivateMessages, ToADestroyedReceiverAreDropped) {
  std::vector<std::string> log;
  Recorder survivor(&log);
  auto doomed = std::make_unique<Recorder>(&log);
  postPrivateMessage(doomed.get(), ACM_DOLINK, 1, 0);
  postPrivateMessage(&survivor, ACM_DOLINK, 2, 0);
  doomed.reset();
  deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"DOLINK 2 0"}));
}

TEST(PrivateMessages, WhoseControlOrObjectIsGoneAreDropped) {
  std::vector<std::string> log;
  Recorder picture(&log);
  auto zone = std::make_unique<QObject>();
  auto otherZone = std::make_unique<QObject>();
  postPrivateMessage(&picture, ACM_DELZONE, controlParam(zone.get()));
  postPrivateMessage(&picture, ACM_DELZONE, controlParam(otherZone.get()));
  zone.reset();
  deliver();
  // Two were posted and one control was destroyed, so exactly one arrives; its number is not
  // compared.
  ASSERT_EQ(log.size(), 1u);

  // A link whose target's document went, and one whose source went.
  log.clear();
  auto doc = aeh::MakeDocument();
  TAEHoggetto* target = registeredPage(*doc);
  auto source = std::make_unique<QObject>();
  postPrivateMessage(&picture, ACM_DOLINK, objectParam(target), controlParam(source.get()));
  // Here only the target goes while the source control still lives; the second half reverses this,
  // so each parameter is shown to be enough to drop the message.
  doc.reset();
  deliver();
  auto doc2 = aeh::MakeDocument();
  TAEHoggetto* target2 = registeredPage(*doc2);
  postPrivateMessage(&picture, ACM_DOLINK, objectParam(target2), controlParam(source.get()));
  source.reset();
  deliver();
  EXPECT_TRUE(log.empty());
}

TEST(PrivateMessages, ObjectParametersResolveWhenTheMessageArrives) {
  std::vector<std::string> log;
  Recorder frameSet(&log);
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* target = registeredPage(doc);
  postPrivateMessage(&frameSet, ACM_DOLINK, objectParam(target), controlParam(&frameSet));
  deliver();
  ASSERT_EQ(frameSet.objects.size(), 1u);
  EXPECT_EQ(frameSet.objects[0], target);

  // An object of a page instance that is not registered lives as long as the
  // QObject that keeps it; without a keeper it cannot be followed safely.
  auto local = std::make_unique<TAEHoggetto>();
  auto keeper = std::make_unique<QObject>();
  postPrivateMessage(&frameSet, ACM_DOLINK, objectParam(local.get(), keeper.get()), 0);
  postPrivateMessage(&frameSet, ACM_DOLINK, objectParam(local.get()), 0);
  deliver();
  // Of the two posts only the one with a keeper arrives, taking the count from 1 to 2.
  ASSERT_EQ(frameSet.objects.size(), 2u);
  EXPECT_EQ(frameSet.objects[1], local.get());
  postPrivateMessage(&frameSet, ACM_DOLINK, objectParam(local.get(), keeper.get()), 0);
  // The object itself is still alive here; losing the keeper alone drops the message.
  keeper.reset();
  deliver();
  EXPECT_EQ(frameSet.objects.size(), 2u);
}

TEST(PrivateMessages, AHandlerErrorIsShownAndGoesNoFurther) {
  class Failing : public QObject {
   public:
    bool event(QEvent* e) override {
      if (dispatchPrivateMessage(e, [](const TPrivateMessage&) { throw std::runtime_error("rotto"); })) return true;
      return QObject::event(e);
    }
  } failing;
  // Must exist before deliver(), since the handler's error is shown during delivery.
  testing_support::MessageScript script;
  postPrivateMessage(&failing, ACM_RELOADPAGE, -1);
  deliver();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("rotto"));
}
