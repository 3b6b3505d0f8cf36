#pragma once
// Message boxes of the whole system. The program installs a presenter that shows
// them on screen (platform/widgets); tests install a responder that records each
// box and answers it from a script, so that no test ever waits for a person.

#include <QString>
#include <functional>

namespace platform {

enum class MessageIcon { None, Information, Warning, Error, Question };
// OpenFolderOk: "Apri cartella" beside "OK", for a message that names a
// folder the author may want to look at.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoAll, OpenFolderOk };

// Results carry the numbers the callers compare with.
enum MessageResult : int {
  ResultNone = 0,
  ResultOk = 1,
  ResultCancel = 2,
  ResultYes = 6,
  ResultNo = 7,
  ResultAll = 8,
  ResultOpenFolder = 9,
};

struct MessageBoxRequest {
  QString caption;
  QString text;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
};

using MessageHandler = std::function<int(const MessageBoxRequest&)>;

// Shows (or hands to the responder) one box and returns the button chosen.
// Called from a worker thread, the box is shown by the GUI thread and the
// worker waits for the answer; the GUI thread must not be waiting for that
// worker meanwhile.
int messageBox(const MessageBoxRequest& request);

// The on-screen presenter; set once by a program at start-up. Returns the
// previous one.
MessageHandler setMessagePresenter(MessageHandler presenter);
// A responder takes precedence over the presenter; an empty one removes it.
// Returns the previous responder.
MessageHandler setMessageResponder(MessageHandler responder);

// Whether a box reaches someone (a presenter or a responder is set): a
// question whose cautious answer would undo work asks only then.
bool canAsk();

// The answer given when nobody can be asked (no presenter, no responder):
// the choice that changes nothing (Ok, No or Cancel).
int cautiousAnswer(MessageButtons buttons);

} // namespace platform
