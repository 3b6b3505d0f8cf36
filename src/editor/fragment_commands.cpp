/*
 * Copies the selection of a text box and pastes at its caret, as fragment streams, plain text or
 * RTF. Each paste ends in insertAtCaret: streams arrive through ReadFragment, a converter's output
 * through pasteConverted and PasteFragment, and plain text without a converter as markup built
 * here. The converter factories are shared by all texts and may be unset; plain text then has its
 * own path, while RTF pastes nothing.
 */
#include "editor/fragment_commands.h"

#include "document/document_container.h"
#include "editor/box_text.h"
#include "editor/text_attributes.h"
#include "editor/text_fragment_transfer.h"
#include "editor/text_undo_steps.h"
#include "foundation/messages_and_shell.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QRegularExpression>
#include <algorithm>
#include <string>

namespace {

int codePageOf(BoxText& box) {
  TAEHset* document = box.GetDocument();
  return document ? document->CodePage() : platform::DefaultCodePage;
}

TextPosition caretOf(const BoxText& box) {
  // Negative coordinates count as 0. There is no upper limit here, so caretStyleIndex checks the
  // paragraph before using it.
  return {std::max(box.CaretPos.paragraph, 0), std::max(box.CaretPos.character, 0)};
}

// The fragment read goes in at the caret as the reading steps say: a
// selection deleted first, then one step with the caption, the runs of typing
// and deleting and the pending values ended.
bool insertAtCaret(TAEHTextAttributes& text, TextFragment& fragment, const QString* caption, bool replaceParagraph,
                   bool adoptStyle) {
  BoxText& box = text.Box;
  // The caret is read only after this, so the fragment goes in where the deletion left it.
  if (box.HasSelection) text.DeleteSelection();
  TboBackup* step = caption ? text.RecordUndo(*caption) : nullptr;
  text.TypingOpen = false;
  text.DeleteOpen = false;
  text.ClearPending();
  FragmentPasteOptions options;
  options.ReplaceParagraph = replaceParagraph;
  options.AdoptStyle = adoptStyle;
  options.PageView = box.ViewOwner();
  const FragmentPasteResult result = InsertTextFragment(box, caretOf(box), fragment, options);
  if (!result.Inserted) return false;
  // The inserted range is known only now, so the step gets its selection after the insertion.
  if (step) step->SetSelection(result.Range.start, result.Range.end);
  if (result.StylesAdded) box.StylesAdded();
  return true;
}

// A byte of text as the markup writes it.
void appendEscaped(std::string& markup, unsigned char c) {
  // The first three characters would otherwise be read as markup. The byte is unsigned so that
  // values from 128 up pass the test against 32 below.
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

// The style object index of the caret paragraph.
int caretStyleIndex(const BoxText& box) {
  const TextPosition caret = caretOf(box);
  const TAEHparag* at = caret.paragraph < static_cast<int>(box.Paragraphs.size())
                            ? box.Paragraphs[static_cast<std::size_t>(caret.paragraph)].get()
                            : nullptr;
  // Index 0 stands in when the caret lies past the last paragraph or its paragraph has no base
  // style.
  return at && at->Style.BaseStyle ? at->Style.BaseStyle->Index() : 0;
}

// A converter's paste: the input turned into a fragment, pasted.
bool pasteConverted(TAEHTextAttributes& text, QByteArray& input, const TextConverterFactory& factory,
                    int styleIndex) {
  BoxText& box = text.Box;
  // An unset factory and a factory that gives no converter end the same way: false, with the box
  // untouched.
  std::unique_ptr<TextConverter> converter = factory ? factory(box.GetDocument(), box.PageInstance()) : nullptr;
  if (!converter) return false;
  QBuffer in(&input);
  in.open(QIODevice::ReadOnly);
  QByteArray fragment;
  {
    // This buffer lives only inside the block, so it is closed before another one reads the same
    // bytes from the start.
    QBuffer out(&fragment);
    out.open(QIODevice::WriteOnly);
    converter->PasteOperation(in, out, box.WrapperMode(), styleIndex);
  }
  QBuffer stream(&fragment);
  stream.open(QIODevice::ReadOnly);
  // The converter writes the format ReadFragment reads, so its output passes the same version and
  // damage checks as a copied fragment.
  return PasteFragment(text, stream, PasteCaption);
}

} // namespace

TAEHoggetto* CopyFragment(TAEHTextAttributes& text, QIODevice& stream, bool sameDocument) {
  BoxText& box = text.Box;
  // Without a selection nothing is written to the stream.
  if (!box.HasSelection) return nullptr;
  FragmentCopyOptions options;
  options.SameDocument = sameDocument;
  return WriteBoxFragment(box, box.GetSelStart(), box.GetSelEnd(), options, stream);
}

bool ReadFragment(TAEHTextAttributes& text, QIODevice& stream, const QString* caption, bool replaceParagraph,
                  bool adoptStyle) {
  TextFragment fragment;
  // The stream is read in full before the box is touched: a fragment that fails here leaves the
  // text and the selection as they were.
  switch (ReadTextFragment(stream, fragment)) {
    case FragmentReadResult::Read: break;
    // Refused without a message here, unlike a damaged stream.
    case FragmentReadResult::OtherVersion: return false;
    case FragmentReadResult::Damaged:
      MsgError(FragmentStreamErrorMessage());
      return false;
  }
  return insertAtCaret(text, fragment, caption, replaceParagraph, adoptStyle);
}

bool PasteFragment(TAEHTextAttributes& text, QIODevice& stream, const QString& caption, bool adoptStyle) {
  return ReadFragment(text, stream, &caption, false, adoptStyle);
}

QString CopyPlainText(TAEHTextAttributes& text) {
  BoxText& box = text.Box;
  if (!box.HasSelection) return {};
  const int codePage = codePageOf(box);
  // With a converter set, its output is the whole result and the loop below is not reached.
  if (TAEHTextAttributes::MakeTextConverter) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    text.CopyAsText(out);
    return platform::toUnicode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), codePage);
  }
  const TextPosition start = box.GetSelStart();
  const TextPosition end = box.GetSelEnd();
  std::string plain;
  for (int i = std::max(start.paragraph, 0); i <= end.paragraph && i < static_cast<int>(box.Paragraphs.size()); ++i) {
    const TAEHparag& p = *box.Paragraphs[static_cast<std::size_t>(i)];
    const int length = static_cast<int>(p.Text.size());
    // Selecting from character 3 of "Hello" to character 2 of "World" in the next paragraph gives
    // "lo", a line break and "Wo". Both ends are held to the paragraph's length.
    const int from = i == start.paragraph ? std::min(start.character, length) : 0;
    const int to = i == end.paragraph ? std::min(end.character, length) : length;
    // Written before every paragraph but the first, so the text does not end in an added line
    // break.
    if (i > start.paragraph) plain += '\n';
    for (int c = from; c < to; ++c) {
      // Characters that stand for embedded objects have no plain text and are left out.
      if (!p.HasObjectAt(c)) plain += p.Text[static_cast<std::size_t>(c)];
    }
  }
  return platform::toUnicode(plain, codePage);
}

bool PastePlainText(TAEHTextAttributes& text, const QString& plain) {
  BoxText& box = text.Box;
  if (plain.isEmpty() || box.Paragraphs.empty()) return false;
  const int codePage = codePageOf(box);
  bool lossy = false;
  // Read before insertAtCaret deletes the selection, so it is the style of the paragraph the caret
  // is in now.
  const int styleIndex = caretStyleIndex(box);

  if (TAEHTextAttributes::MakeTextConverter) {
    QByteArray bytes = QByteArray::fromStdString(platform::fromUnicode(plain, codePage, &lossy));
    if (lossy) TellCharactersReplaced(box.GetDocument());
    return pasteConverted(text, bytes, TAEHTextAttributes::MakeTextConverter, styleIndex);
  }

  // One paragraph of the caret paragraph's style a line.
  TextFragment fragment;
  // Style index 4 gives "<Z S4 >", the head that opens each paragraph.
  const std::string head = "<Z S" + std::to_string(styleIndex) + " >";
  // CR LF comes first in the pattern so that it ends one line, not two. Empty lines are kept: "a"
  // followed by a line break makes two paragraphs, the second empty.
  for (const QString& line : plain.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
    fragment.Markup += head;
    for (const char c : platform::fromUnicode(line, codePage, &lossy)) appendEscaped(fragment.Markup, static_cast<unsigned char>(c));
    // Counted along with the heads, so the count matches the paragraphs in the markup.
    ++fragment.ParagraphCount;
  }
  if (lossy) TellCharactersReplaced(box.GetDocument());
  return insertAtCaret(text, fragment, &PasteCaption, false, false);
}

bool PasteRtf(TAEHTextAttributes& text, const QByteArray& rtf) {
  if (rtf.isEmpty() || text.Box.Paragraphs.empty()) return false;
  // QBuffer needs an array it may write to, so the constant one is copied.
  QByteArray input = rtf;
  return pasteConverted(text, input, TAEHTextAttributes::MakeRtfConverter, caretStyleIndex(text.Box));
}

void TellCharactersReplaced(TAEHset* document) {
  // Once for each document: the user knows from then on.
  static const char* const Told = "quilloryCharactersReplacedTold";
  // Without a document the message comes once in the program's run; with one, the mark is a
  // property of the document object and lasts as long as it does.
  static bool toldWithoutDocument = false;
  if (document ? document->property(Told).toBool() : toldWithoutDocument) return;
  if (document) {
    // Marked before the message is shown, so a call made while it is open stays silent.
    document->setProperty(Told, true);
  } else {
    toldWithoutDocument = true;
  }
  MsgInfo(QStringLiteral("Alcuni caratteri non esistono nel set di caratteri del documento e sono stati sostituiti "
                         "con \"?\"."));
}
