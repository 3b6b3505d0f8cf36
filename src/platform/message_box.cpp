/*
 * Sends a message box to a process-wide handler, or to stderr when none is set. A call from a
 * worker thread is first run again on the application's thread, and there the responder is looked
 * up before the presenter. One mutex guards both handler slots.
 */
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <cstdio>

namespace platform {
namespace {
QMutex handlerMutex;
MessageHandler& presenterSlot() { static MessageHandler h; return h; }
MessageHandler& responderSlot() { static MessageHandler h; return h; }
} // namespace

int cautiousAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return ResultOk;
    case MessageButtons::OkCancel: return ResultCancel;
    case MessageButtons::YesNo: return ResultNo;
    case MessageButtons::YesNoCancel: return ResultCancel;
    case MessageButtons::YesNoAll: return ResultNo;
    case MessageButtons::OpenFolderOk: return ResultOk;
  }
  return ResultNone;
}

int messageBox(const MessageBoxRequest& request) {
  // Converters and publishing run model code on worker threads: a box they
  // raise is shown by the GUI thread while the worker waits for the answer.
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread()) {
    // Stays ResultNone if the call cannot be delivered to the application's thread.
    int result = ResultNone;
    // The captured reference stays valid because this thread is blocked until the lambda has
    // returned.
    QMetaObject::invokeMethod(app, [&request] { return messageBox(request); }, Qt::BlockingQueuedConnection,
                              &result);
    return result;
  }
  MessageHandler handler;
  {
    // The handler is copied under the lock and called after it is released: the mutex is not
    // recursive, so a handler that raises another box or changes a slot would otherwise deadlock.
    QMutexLocker lock(&handlerMutex);
    handler = responderSlot() ? responderSlot() : presenterSlot();
  }
  if (handler) return handler(request);
  std::fprintf(stderr, "[%s] %s\n", request.caption.toLocal8Bit().constData(),
               request.text.toLocal8Bit().constData());
  return cautiousAnswer(request.buttons);
}

MessageHandler setMessagePresenter(MessageHandler presenter) {
  QMutexLocker lock(&handlerMutex);
  MessageHandler previous = std::move(presenterSlot());
  presenterSlot() = std::move(presenter);
  return previous;
}

bool canAsk() {
  QMutexLocker lock(&handlerMutex);
  return static_cast<bool>(responderSlot()) || static_cast<bool>(presenterSlot());
}

MessageHandler setMessageResponder(MessageHandler responder) {
  QMutexLocker lock(&handlerMutex);
  MessageHandler previous = std::move(responderSlot());
  responderSlot() = std::move(responder);
  return previous;
}

} // namespace platform
