/*
 * Turns a text box's selection into a QString and a QString into box content, both through the
 * code page of the box's document. Each direction first asks the box for a text converter and, if
 * there is one, lets it work on an in-memory buffer. Without one, copying walks the selected
 * paragraphs itself, and pasting builds a markup fragment, one paragraph header a line, which
 * PasteFragment then reads.
 */
#include "editor/plain_text_exchange.h"

#include "document/author_bytes.h"
#include "document/document_access.h"
#include "editor/box_text.h"
#include "editor/text_attributes.h"
#include "editor/text_fragment.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QRegularExpression>
#include <algorithm>
#include <string>

namespace {

int codePageOf(BoxText& box) {
  TAEHset* document = box.GetDocument();
  return document ? aeh::CodePage(*document) : platform::DefaultCodePage;
}

// A byte of text as the markup writes it.
void appendEscaped(std::string& markup, unsigned char c) {
  // The ampersand is escaped too, so that pasted text that looks like an entity stays text: a
  // typed "&lt;" is written as "&#38;lt;".
  switch (c) {
    case '&': markup += "&#38;"; break;
    case '<': markup += "&lt;"; break;
    case '>': markup += "&gt;"; break;
    case '\t': markup += ' '; break;
    default:
      // The markup ignores the other control characters.
      if (c >= 32) markup += static_cast<char>(c);
      break;
  }
}

} // namespace

QString CopyPlainText(TAEHTextAttributes& text) {
  BoxText& box = text.Box;
  if (!box.HasSelection) return {};
  const int codePage = codePageOf(box);
  if (box.Converters().Text) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    text.CopyAsText(out);
    // The converter ends its text with a 0 byte.
    const qsizetype zero = bytes.indexOf('\0');
    // Without a 0 byte indexOf gives -1, and the whole buffer is taken.
    return platform::toUnicode(
        std::string_view(bytes.constData(), static_cast<std::size_t>(zero < 0 ? bytes.size() : zero)), codePage);
  }
  const TextPosition start = box.GetSelStart();
  const TextPosition end = box.GetSelEnd();
  std::string plain;
  for (int i = std::max(start.paragraph, 0); i <= end.paragraph && i < static_cast<int>(box.Paragraphs.size()); ++i) {
    const TAEHparag& p = *box.Paragraphs[static_cast<std::size_t>(i)];
    const int length = static_cast<int>(p.Text.size());
    // Only the first and last paragraphs are cut: a selection from character 3 of paragraph 0 to
    // character 2 of paragraph 2 takes paragraph 0 from 3 on, paragraph 1 whole and two characters
    // of paragraph 2.
    const int from = i == start.paragraph ? std::min(start.character, length) : 0;
    const int to = i == end.paragraph ? std::min(end.character, length) : length;
    if (i > start.paragraph) plain += '\n';
    for (int c = from; c < to; ++c) {
      if (!p.HasObjectAt(c)) plain += p.Text[static_cast<std::size_t>(c)];
    }
  }
  return platform::toUnicode(plain, codePage);
}

bool PastePlainText(TAEHTextAttributes& text, const QString& plain) {
  BoxText& box = text.Box;
  const TextPosition caret{std::max(box.CaretPos.paragraph, 0), std::max(box.CaretPos.character, 0)};
  if (plain.isEmpty() || caret.paragraph >= static_cast<int>(box.Paragraphs.size())) return false;
  const int codePage = codePageOf(box);
  bool lossy = false;
  if (box.Converters().Text) {
    QByteArray bytes = QByteArray::fromStdString(platform::fromUnicode(plain, codePage, &lossy));
    if (lossy) TellCharactersReplaced(box.GetDocument());
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return text.PasteText(in);
  }
  // One paragraph of the caret paragraph's style a line.
  const TAEHparag& at = *box.Paragraphs[static_cast<std::size_t>(caret.paragraph)];
  const int styleIndex = at.Style->BaseStyle ? at.Style->BaseStyle->Index() : 0;
  TextFragment fragment;
  const std::string head = "<Z S" + std::to_string(styleIndex) + " >";
  // The pair comes first in the pattern, so that a CR LF ends one line, not two. A final line end
  // still leaves an empty last paragraph: "a\r\nb\n" gives three.
  for (const QString& line : plain.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
    fragment.Markup += head;
    for (const char c : platform::fromUnicode(line, codePage, &lossy))
      appendEscaped(fragment.Markup, static_cast<unsigned char>(c));
    ++fragment.ParagraphCount;
  }
  if (lossy) TellCharactersReplaced(box.GetDocument());
  QByteArray bytes = TextFragmentBytes(fragment);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  return text.PasteFragment(in, PasteCaption, false);
}
