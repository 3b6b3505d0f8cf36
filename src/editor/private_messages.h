#pragma once
// The program's private messages: work that a control defers until the event
// it is handling is over and the control tree is stable again (the next step of
// a media start, another focusing attempt, a link to follow, rows to remove
// after their undo step was recorded).
//
// A message is an event of its own type, numbered as the programs have always
// numbered it, posted (never sent) to the object that acts on it; that object
// handles it in event() through dispatchPrivateMessage. Posted events keep the
// order in which they were posted.
//
// Messages outlive the handler that posted them, so they never hold a bare
// pointer: a parameter naming a control holds a QPointer, one naming a
// document object holds its reference (or, for an object of a page instance
// that is not registered, a QPointer to the object that keeps it). A message
// whose receiver is gone is never delivered (Qt drops the posted events of an
// object that is destroyed); one whose control or object parameter is gone is
// dropped when it arrives.

#include "document/document_access.h"
#include "document/object_kinds.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

class TAEHoggetto;
class TAEHset;

// WParam: step number; LParam: retry count. The next step of starting or
// running playback in a multimedia view.
inline constexpr QEvent::Type ACM_MEDIASTEP = static_cast<QEvent::Type>(0xAE64);
// To the frame set. LParam 0: another focusing attempt, WParam its number;
// LParam 1: go to the anchor numbered WParam.
inline constexpr QEvent::Type ACM_REFOCUS = static_cast<QEvent::Type>(0xAE65);
// To the main window: WParam the non-modal window to free.
inline constexpr QEvent::Type ACM_DESTROY = static_cast<QEvent::Type>(0xAE66);
// To the frame set: LParam the object its ruler follows.
inline constexpr QEvent::Type ACM_RULERPOS = static_cast<QEvent::Type>(0xAE67);
// 0xAE68 is not assigned.
// To a text box: its table lays itself out again; WParam 1 also focuses the cell.
inline constexpr QEvent::Type ACM_CELLLAYOUT = static_cast<QEvent::Type>(0xAE69);
// To the main window's editor: WParam the page to show again, -1 the page shown.
inline constexpr QEvent::Type ACM_RELOADPAGE = static_cast<QEvent::Type>(0xAE6A);
// To a table view: remove rows (columns) WParam to LParam.
inline constexpr QEvent::Type ACM_DELROWS = static_cast<QEvent::Type>(0xAE6B);
inline constexpr QEvent::Type ACM_DELCOLS = static_cast<QEvent::Type>(0xAE6C);
// To a picture view: WParam the zone control to delete.
inline constexpr QEvent::Type ACM_DELZONE = static_cast<QEvent::Type>(0xAE6D);
// To a frame: WParam the child frame to delete (only with LParam 0).
inline constexpr QEvent::Type ACM_DELFRAME = static_cast<QEvent::Type>(0xAE6E);
// To the frame set: follow the link to WParam (an object) from LParam (the
// source control, or the frame set itself).
inline constexpr QEvent::Type ACM_DOLINK = static_cast<QEvent::Type>(0xAE6F);
// The spelling dialog posts it to itself when it is shown; the check starts
// once the dialog is on screen.
inline constexpr QEvent::Type ACM_SPELLSTART = static_cast<QEvent::Type>(0xAE70);

constexpr bool isPrivateMessage(QEvent::Type type) { return type >= ACM_MEDIASTEP && type <= ACM_SPELLSTART; }

// One parameter of a message: a number, a control or a document object.
class MessageParam {
 public:
  enum class Kind { Number, Control, Object };

  MessageParam() = default;
  // Numbers are the common case, so they convert on their own.
  MessageParam(std::intptr_t number) : number_(number) {}
  MessageParam(int number) : number_(number) {}

  Kind kind() const { return kind_; }
  // The number, or 0 for a control or an object.
  std::intptr_t number() const { return number_; }
  // The control; nullptr for a number, and once the control is gone.
  QObject* control() const { return control_.data(); }
  // The object, looked up now; nullptr for a number or a control, once the
  // object is gone, or when it was deleted from its document.
  TAEHoggetto* object() const;
  // False when the parameter named a control or an object that is gone.
  bool alive() const;

 private:
  friend MessageParam controlParam(QObject* control);
  friend MessageParam objectParam(TAEHoggetto* object, QObject* keeper);

  Kind kind_ = Kind::Number;
  std::intptr_t number_ = 0;
  QPointer<QObject> control_;
  // A registered object: its document and its reference there. Resolving the
  // reference again finds the object a save made in its place.
  aeh::DocumentPointer document_;
  ObjectRef ref_ = NoRef;
  // An object that is not registered (a page instance's own): the object and
  // the QObject whose life bounds it.
  TAEHoggetto* local_ = nullptr;
  QPointer<QObject> keeper_;
};

// A parameter naming a control (or any object of the widget tree).
MessageParam controlParam(QObject* control);
// A parameter naming a document object. A registered object is kept by its
// reference; an object that is not registered needs the QObject that keeps it
// alive (the page view owning its page instance): without one the parameter is
// gone from the start, and the message is dropped.
MessageParam objectParam(TAEHoggetto* object, QObject* keeper = nullptr);

class TPrivateMessage : public QEvent {
 public:
  TPrivateMessage(QEvent::Type message, MessageParam wParam, MessageParam lParam);

  QEvent::Type Message() const { return type(); }
  MessageParam WParam;
  MessageParam LParam;

  // A control or object it names is gone.
  bool Stale() const { return !WParam.alive() || !LParam.alive(); }
};

// Posts the message to the receiver; nothing without a receiver or for a type
// that is no private message.
void postPrivateMessage(QObject* receiver, QEvent::Type message, MessageParam wParam = {}, MessageParam lParam = {});

// For a receiver's event(): false when the event is no private message.
// Otherwise true, after the handler ran with the message, or after a stale
// message was dropped. An error raised by the handler is shown to the user
// and goes no further.
bool dispatchPrivateMessage(QEvent* event, const std::function<void(const TPrivateMessage&)>& handler);
