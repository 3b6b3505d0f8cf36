/*
 * Passes a later start of the reader to the one already running, through SingleInstance. The later
 * start encodes its parameters and folder and waits for a reply; the running reader decodes them,
 * lets AnswerSecondStart choose the answer and sends back its text. Work on the document is held
 * in a second step, run once the start confirms.
 */
#include "reader/widgets/second_start_service.h"

#include "platform/widgets/single_instance.h"
#include "reader/second_start.h"
#include "reader/widgets/reader_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

QString readerInstanceKey() { return singleInstanceKey(QStringLiteral("reader")); }

QString readerUninstallInstanceKey() { return singleInstanceKey(QStringLiteral("reader-deinstall")); }

bool ServeSecondStarts(SingleInstance& instance, const QString& key, std::function<TMainForm*()> window) {
  return instance.listen(key, [window = std::move(window)](const QByteArray& bytes) -> SingleInstance::Response {
    // Asked anew for each request, so listening can begin before the window exists.
    TMainForm* form = window ? window() : nullptr;
    if (!form) return {secondStartAnswerText(SecondStartAnswer::Front), {}};
    // Bytes that are no request (a start that only asks for the front) name
    // no file.
    const std::optional<SecondStartRequest> request = decodeSecondStart(bytes);
    // Then is empty when the answer is Front or Busy, hence the test before it is called.
    const TMainForm::SecondStartReply reply =
        form->AnswerSecondStart(request ? request->Parameters : QStringList(), request ? request->Folder : QString());
    // The window may be gone by the time the start confirms.
    return {secondStartAnswerText(reply.Answer), [form = QPointer<TMainForm>(form), then = reply.Then] {
              if (form && then) then();
            }};
  });
}

HandOverResult HandOverToRunningReader(const QString& key, const QStringList& parameters, const QString& folder,
                                       int timeoutMs) {
  HandOverResult result;
  const SingleInstance::Reply reply = SingleInstance::ask(key, encodeSecondStart({parameters, folder}), timeoutMs);
  // Listening alone decides the hand-over: a reader that listens but does not answer still counts,
  // and Answered only shapes the message.
  if (!reply.Listening) return result;
  result.HandedOver = true;
  const QString file = secondStartFile(parameters, folder, QCoreApplication::applicationDirPath());
  result.Message = secondStartMessage(reply.Answered, readSecondStartAnswer(reply.Answer), file);
  return result;
}
