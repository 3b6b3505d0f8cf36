/*
 * Carries deferred work through Qt's event queue as events whose parameters can be tested for
 * life. A parameter comes from controlParam, objectParam or a plain number, and posting wraps two
 * of them in one event. On arrival dispatchPrivateMessage tests both before it calls the handler,
 * so the handler starts with parameters that are still alive.
 */
#include "editor/private_messages.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"

#include <QCoreApplication>

namespace {

// Reserves the message numbers in Qt's table of event types, so that nothing
// else registering a type of its own is handed one of them.
void reserveMessageNumbers() {
  static const bool reserved = [] {
    for (int type = ACM_MEDIASTEP; type <= ACM_SPELLSTART; ++type) QEvent::registerEventType(type);
    return true;
  }();
  (void)reserved;
}

} // namespace

MessageParam controlParam(QObject* control) {
  MessageParam p;
  p.kind_ = MessageParam::Kind::Control;
  p.control_ = control;
  return p;
}

MessageParam objectParam(TAEHoggetto* object, QObject* keeper) {
  MessageParam p;
  p.kind_ = MessageParam::Kind::Object;
  // A null object leaves a parameter of kind Object that names nothing, so alive() is false and
  // the message is dropped on arrival.
  if (!object) return p;
  if (object->Registered() && object->Document()) {
    p.document_ = object->Document();
    p.ref_ = object->GetRef();
  } else {
    p.local_ = object;
    p.keeper_ = keeper;
  }
  return p;
}

TAEHoggetto* MessageParam::object() const {
  if (kind_ != Kind::Object) return nullptr;
  if (document_) {
    TAEHoggetto* found = aeh::ObjectByRef(*document_, ref_);
    return found && !found->IsDeleted() ? found : nullptr;
  }
  // The bare pointer is handed out only while its keeper lives.
  return keeper_ ? local_ : nullptr;
}

bool MessageParam::alive() const {
  switch (kind_) {
    case Kind::Number: return true;
    case Kind::Control: return !control_.isNull();
    case Kind::Object: return object() != nullptr;
  }
  return false;
}

TPrivateMessage::TPrivateMessage(QEvent::Type message, MessageParam wParam, MessageParam lParam)
    : QEvent(message), WParam(std::move(wParam)), LParam(std::move(lParam)) {}

void postPrivateMessage(QObject* receiver, QEvent::Type message, MessageParam wParam, MessageParam lParam) {
  if (!receiver || !isPrivateMessage(message)) return;
  reserveMessageNumbers();
  // The event is made on the heap because Qt's queue takes ownership and deletes it after
  // delivery.
  QCoreApplication::postEvent(receiver, new TPrivateMessage(message, std::move(wParam), std::move(lParam)));
}

bool dispatchPrivateMessage(QEvent* event, const std::function<void(const TPrivateMessage&)>& handler) {
  if (!event || !isPrivateMessage(event->type())) return false;
  auto* message = dynamic_cast<TPrivateMessage*>(event);
  if (!message || message->Stale() || !handler) return true;
  // Qt does not support exceptions that leave an event handler, so they stop here.
  try {
    handler(*message);
  } catch (...) {
    MsgError(caughtFailureText());
  }
  return true;
}
