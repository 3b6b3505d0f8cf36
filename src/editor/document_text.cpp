/*
 * Converts between a document's bytes and the Unicode of controls. Reading and writing both ask
 * DocumentCodePage, so a text goes back in the code page it came from; CodePageBytes does the
 * writing for either choice of page.
 */
#include "editor/document_text.h"

#include "document/author_bytes.h"
#include "document/document_access.h"
#include "platform/code_page.h"

int DocumentCodePage(TAEHset* document) { return document ? aeh::CodePage(*document) : platform::DefaultCodePage; }

QString DocumentText(TAEHset* document, std::string_view bytes) {
  return platform::toUnicode(bytes, DocumentCodePage(document));
}

std::string DocumentBytes(TAEHset* document, const QString& text, int capacity) {
  return CodePageBytes(document, DocumentCodePage(document), text, capacity);
}

std::string CodePageBytes(TAEHset* document, int codePage, const QString& text, int capacity) {
  std::string bytes = AuthorBytes(document, text, codePage);
  // The cut follows the conversion because capacity counts bytes, not characters; 0 leaves
  // nothing.
  if (capacity >= 0 && bytes.size() > static_cast<std::size_t>(capacity)) bytes.resize(static_cast<std::size_t>(capacity));
  return bytes;
}
