/*
 * Converts the author's text to a code page and reports replaced characters, at once or from the
 * event loop. Both conversions share TellCharactersReplaced, which keeps the message to one for
 * each document.
 */
#include "document/author_bytes.h"

#include "document/document_access.h"
#include "foundation/messages_and_shell.h"
#include "platform/code_page.h"

#include <QObject>
#include <QTimer>
#include <QVariant>

std::string AuthorBytes(TAEHset* document, const QString& text, int codePage) {
  bool lossy = false;
  std::string bytes = platform::fromUnicode(text, codePage, &lossy);
  if (lossy) TellCharactersReplaced(document);
  return bytes;
}

std::string AuthorBytesToldLater(TAEHset* document, const QString& text, int codePage) {
  bool lossy = false;
  std::string bytes = platform::fromUnicode(text, codePage, &lossy);
  // Several lossy texts may each queue a call; the first to run shows the message and the others
  // find it told.
  if (lossy && document) {
    // Not told when the document goes first.
    QTimer::singleShot(0, &aeh::AsQObject(*document), [document] { TellCharactersReplaced(document); });
  } else if (lossy) {
    QTimer::singleShot(0, [] { TellCharactersReplaced(nullptr); });
  }
  return bytes;
}

void TellCharactersReplaced(TAEHset* document) {
  // Once for each document: the author knows from then on.
  static const char* const Told = "quilloryCharactersReplacedTold";
  static bool toldWithoutDocument = false;
  // The mark is a property of the document object and goes with it; texts without a document share
  // one static flag. It is set before the message opens, so a call made meanwhile returns here.
  if (document ? aeh::AsQObject(*document).property(Told).toBool() : toldWithoutDocument) return;
  if (document) {
    aeh::AsQObject(*document).setProperty(Told, true);
  } else {
    toldWithoutDocument = true;
  }
  MsgInfo(QStringLiteral("Alcuni caratteri non esistono nel set di caratteri del documento e sono stati sostituiti "
                         "con \"?\"."));
}
