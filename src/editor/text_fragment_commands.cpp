// Copying the selection as a text fragment and inserting one at the caret as
// one undo step; pasting what a converter made of plain text or RTF.

#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/box_text.h"
#include "editor/text_attributes.h"
#include "editor/text_fragment_transfer.h"
#include "editor/text_undo_steps.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"

#include <QBuffer>
#include <algorithm>

namespace {

} // namespace

TAEHoggetto* TAEHTextAttributes::CopyFragment(QIODevice& stream, bool sameDocument) {
  if (!Box.HasSelection) return nullptr;
  FragmentCopyOptions options;
  options.SameDocument = sameDocument;
  return WriteBoxFragment(Box, Box.GetSelStart(), Box.GetSelEnd(), options, stream);
}

bool TAEHTextAttributes::PasteFragment(QIODevice& stream, const QString& caption, bool adoptStyle) {
  return ReadFragment(stream, caption, false, adoptStyle);
}

bool TAEHTextAttributes::ReadFragment(QIODevice& stream, const QString& caption, bool replaceParagraph,
                                      bool adoptStyle) {
  // Read whole first: a fragment of another version or a damaged one
  // changes nothing, not even the selection.
  TextFragment fragment;
  switch (ReadTextFragment(stream, fragment)) {
    case FragmentReadResult::Read: break;
    case FragmentReadResult::OtherVersion: return false;
    case FragmentReadResult::Damaged: MsgError(FragmentStreamErrorMessage()); return false;
  }
  // The reader inserts a whole page into an empty one (printing): it keeps
  // the selection, adds every picture and style as a new object and leaves
  // the seams as they are.
  const bool reader = IsReaderRole();
  if (Box.HasSelection && !reader) DeleteSelection();
  TboBackup* step = caption.isNull() ? nullptr : RecordUndo(caption);
  endRuns();
  if (!reader) ClearPending();
  BoxText::UpdateScope update(Box);
  const TextPosition at{std::max(Box.CaretPos.paragraph, 0), std::max(Box.CaretPos.character, 0)};
  const int before = static_cast<int>(Box.Paragraphs.size());
  FragmentPasteOptions options;
  options.ReplaceParagraph = replaceParagraph;
  options.AdoptStyle = adoptStyle;
  options.PageView = Box.ViewOwner();
  options.ReuseEqualObjects = !reader;
  options.JoinSeams = !reader;
  const FragmentPasteResult result = InsertTextFragment(Box, at, fragment, options);
  if (!result.Inserted) return false;
  // Undoing replaces every paragraph the caret paragraph became (the
  // inserted ones, and the second half of the caret paragraph when it stayed
  // apart) by the caret paragraph as it was.
  const int after = static_cast<int>(Box.Paragraphs.size());
  if (step) step->SetSelection(at, {at.paragraph + std::max(after - before, 0), 0});
  if (result.StylesAdded) Box.StylesAdded();
  return true;
}

bool TAEHTextAttributes::PasteConverted(QIODevice& stream, std::unique_ptr<TextConverter> converter) {
  if (!converter || Box.CaretPos.paragraph < 0 ||
      Box.CaretPos.paragraph >= static_cast<int>(Box.Paragraphs.size()))
    return false;
  TAEHset* doc = Box.GetDocument();
  aeh::BusyScope busy(doc);
  const int styles = doc ? aeh::KindCount(*doc, StyleKind) : 0;
  const TAEHparag& caret = *Box.Paragraphs[static_cast<std::size_t>(Box.CaretPos.paragraph)];
  const int styleIndex = caret.Style->BaseStyle ? caret.Style->BaseStyle->Index() : 0;
  QByteArray fragment;
  {
    QBuffer out(&fragment);
    out.open(QIODevice::WriteOnly);
    converter->PasteOperation(stream, out, Box.WrapperMode(), styleIndex);
  }
  QBuffer in(&fragment);
  in.open(QIODevice::ReadOnly);
  const bool pasted = PasteFragment(in, QStringLiteral("Inserimento da Cartella appunti"), false);
  if (doc && aeh::KindCount(*doc, StyleKind) > styles) Box.StylesAdded();
  return pasted;
}

bool TAEHTextAttributes::PasteText(QIODevice& stream) {
  if (const TextConverterFactory& make = Box.Converters().Text)
    return PasteConverted(stream, make(Box.GetDocument(), Box.PageInstance()));
  return false;
}

bool TAEHTextAttributes::PasteRtf(QIODevice& stream) {
  if (const TextConverterFactory& make = Box.Converters().RtfReader)
    return PasteConverted(stream, make(Box.GetDocument(), Box.PageInstance()));
  return false;
}
