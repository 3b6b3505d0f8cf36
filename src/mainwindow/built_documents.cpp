/*
 * Composes pages in the inline markup and saves them as a hypertext. Texts arrive as UTF-8, are
 * turned into the document's code page, then escaped, and only then wrapped in tags, so the tags
 * themselves stay intact. Pages are added first and filled later through setText, since a link
 * needs the reference of a page that already exists.
 */
#include "mainwindow/built_documents.h"

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/code_page.h"

#include <QByteArray>
#include <QDir>
#include <cstdio>
#include <memory>

namespace built_documents {

std::string bytesOf(TAEHset& document, const char* text) {
  return platform::fromUnicode(QString::fromUtf8(text), aeh::CodePage(document));
}

std::string escaped(const std::string& text) {
  std::string out;
  // Each input character is looked at once, so the ampersands written as part of a reference are
  // not escaped again: "a&b" becomes "a&#38;b".
  for (const char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&#38;";
    else out += c;
  }
  return out;
}

std::string linkStart(ObjectRef target) {
  // Room for eight hexadecimal digits and the terminator. Target 26 is written as 0000001a,
  // zero-padded to a fixed width.
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(target));
  return std::string("<$") + digits + ">";
}

std::string heading(TAEHset& document, const char* title) {
  return "<Z S0 A2 ><Y s18 g1 >" + escaped(bytesOf(document, title)) + "<Z S0 >";
}

std::string paragraph(TAEHset& document, const char* text) {
  return "<Z S0 >" + escaped(bytesOf(document, text));
}

std::string linkParagraph(TAEHset& document, ObjectRef target, const char* text) {
  return "<Z S0 >" + linkStart(target) + escaped(bytesOf(document, text)) + "<%>";
}

TAEHoggetto* addPage(TAEHset& document, const char* title) {
  std::unique_ptr<TAEHoggetto> page(new TAEHtesto);
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&document);
  page->Clear();
  page->InitDefaults();
  // Set after InitDefaults, so that these two values stand whatever the defaults put there.
  page->Record().setI32(rec::page::HeaderPage, -1);
  page->Record().setI32(rec::page::FooterPage, -1);
  page->SetName(bytesOf(document, title));
  // Ownership leaves this function with the move; the caller gets a plain pointer to fill in and
  // must not delete it.
  return TAEHoggetto::RegisterInSet(std::move(page));
}

void setText(TAEHoggetto& page, const std::string& markup) {
  // The closing zero byte is part of the content: a markup of 5 bytes is stored as 6, and an empty
  // one as 1. QByteArray's own terminator would not count in its size.
  page.SetContent(QByteArray(markup.data(), static_cast<qsizetype>(markup.size())) + QByteArray(1, '\0'));
}

void setTitle(TAEHset& document, const char* title) {
  aeh::Header(document).setStr(hdr::Title, 79, bytesOf(document, title));
  aeh::Header(document).setStr(hdr::Authors, 79, "Quillory");
  aeh::Header(document).setU16(hdr::Language, 1040);
  aeh::Header(document).setI32(hdr::BackgroundColor, 0xFFFFFF);
}

void setStartPage(TAEHset& document, const TAEHoggetto& page) {
  aeh::Header(document).setI32(hdr::StartPage, page.Index());
  aeh::Header(document).setI32(hdr::MainPage, page.Index());
}

bool writeInto(TAEHset& document, const QString& folder, const QString& name, QString* error) {
  // mkpath also succeeds when the folder is there already, so writing again into the same folder
  // works. The error pointer may be null, and on success its text is left untouched.
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("cannot make the folder ") + folder;
    return false;
  }
  const QString path = QDir(folder).filePath(name);
  if (!aeh::SaveToFile(document, path)) {
    if (error) *error = QStringLiteral("cannot write ") + path;
    return false;
  }
  return true;
}

} // namespace built_documents
