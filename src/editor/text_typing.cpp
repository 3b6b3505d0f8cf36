// Typing, deleting and replacing text, and splitting and joining paragraphs.

#include "editor/box_text.h"
#include "editor/text_attributes.h"
#include "editor/text_fragment_transfer.h"
#include "editor/text_undo_steps.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <algorithm>

namespace {

// DeleteSelection and ReplaceSelection set a run font behind a cut only when this returns false,
// so a property missing from the comparison could change in the text after the cut.
bool sameLook(const TAEHFontStyle& a, const TAEHFontStyle& b) {
  return a.BaseStyle == b.BaseStyle && a.GetColor() == b.GetColor() && a.GetFontName() == b.GetFontName() &&
         a.GetSize() == b.GetSize() && a.GetFontStyle() == b.GetFontStyle() &&
         a.GetScriptPosition() == b.GetScriptPosition();
}

// The document code page's typographic quotes.
constexpr unsigned char OpenSingle = 145, CloseSingle = 146, OpenDouble = 147, CloseDouble = 148;

} // namespace

// --- shared steps ------------------------------------------------------------------------------

void TAEHTextAttributes::keepLook(TAEHparag& p, int index, const TAEHFontStyle& font) {
  // A run that already begins at the index has its own font and is left alone. An index equal to
  // the text size means nothing follows the edit, so there is no look to keep.
  if (index < 0 || index >= static_cast<int>(p.Text.size()) || p.RunFont(index)) return;
  p.SetRunFont(index, font);
}

void TAEHTextAttributes::releaseObjects(TAEHparag& p, int first, int next) {
  next = std::min(next, static_cast<int>(p.Text.size()));
  for (int i = std::max(first, 0); i < next; ++i) {
    if (TAEHoggetto* object = p.ObjectAt(i)) {
      // The paragraph lets go of the object before the box releases it, so it does not refer to a
      // released one. The character at i stays in the text; the callers erase or overwrite it.
      p.DropObject(object);
      Box.ReleaseObject(object);
    }
  }
}

void TAEHTextAttributes::layoutParagraphs(int first, int last, int top, int oldNext) {
  Box.LayoutParagraphs(first, last, nullptr, oldNext, top);
}

void TAEHTextAttributes::DeleteParagraphs(int first, int last, bool keepObjects) {
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(Box.Paragraphs.size()) - 1);
  // Runs from the end, so erasing entry i does not shift the entries still to come. An empty
  // range, such as 3 to 2 when a selection spans two neighbouring paragraphs, does nothing.
  for (int i = last; i >= first; --i) {
    try {
      TAEHparag& p = *Box.Paragraphs[static_cast<std::size_t>(i)];
      std::vector<TAEHoggetto*> objects;
      objects.swap(p.EditObjects());
      if (!keepObjects) {
        for (TAEHoggetto* object : objects) Box.ReleaseObject(object);
      }
      Box.Paragraphs.erase(Box.Paragraphs.begin() + i);
    } catch (...) {
      absorbFailure("a paragraph that cannot be let go stays; the others go");
    }
  }
}

void TAEHTextAttributes::JoinParagraphs(int first, int last) {
  for (int i = first; i < last; ++i) {
    // Each join moves the paragraphs behind it up by one, so the next to join is again first + 1.
    // Joining 2 to 5 takes three joins into paragraph 2.
    if (!JoinParagraphWithNext(Box, first)) break;
  }
}

// Splits the paragraph at a position as the Enter key does: the characters
// from there on go into a new paragraph after it, which takes the
// paragraph's style with the font in effect before the position.
void TAEHTextAttributes::splitAt(TextPosition at) {
  TAEHparag* p = paragraph(at.paragraph);
  if (!p) return;
  SplitParagraphAt(Box, at, fontAt(*p, at.character - 1));
}

// --- deleting ----------------------------------------------------------------------------------

void TAEHTextAttributes::DeleteSelection() {
  ClearPending();
  TypingOpen = false;
  if (!Box.HasSelection) {
    MsgError(QStringLiteral("SelectionMustExists"));
    return;
  }
  const int count = static_cast<int>(Box.Paragraphs.size());
  const TextPosition start = Box.GetSelStart();
  const TextPosition end = Box.GetSelEnd();
  if (start.paragraph < 0 || end.paragraph >= count || !(start < end)) return;
  BoxText::UpdateScope update(Box);
  const bool object = Box.ObjectAtCaret();
  const bool inside = start.paragraph == end.paragraph;
  TcancelBackup* step = nullptr;
  // Deletions inside one paragraph run on in one step; one that takes an
  // object never (only its own step keeps the object).
  bool holdsObject = false;
  for (int i = start.character; inside && i < end.character && !holdsObject; ++i)
    holdsObject = paragraph(start.paragraph)->HasObjectAt(i);
  // While a run goes on, no step is pushed and step stays null: the open one holds the paragraph
  // as it was before the run's first deletion. A new step must be built before any change, because
  // its constructor saves the selected paragraphs and objects.
  if (!(inside && !holdsObject && runGoesOn(DeleteOpen, start.paragraph))) {
    step = TAEHbackup::Push(std::make_unique<TcancelBackup>(
        Box, 0, object ? QStringLiteral("Cancella oggetto") : QStringLiteral("Cancella selezione")));
    openRun(step, start.paragraph);
  }
  DeleteOpen = inside && !object;

  TAEHFontStyle endFont;
  ObjectRef link = NoRef;
  GetFontAt(5, endFont, link);

  TAEHparag& first = *paragraph(start.paragraph);
  const int top = first.Top();
  if (inside) {
    const int oldNext = first.Bottom() + 1;
    releaseObjects(first, start.character, end.character);
    // The text after the deletion keeps its look.
    if (!sameLook(endFont, fontAt(first, start.character - 1))) keepLook(first, end.character, endFont);
    // Comes after the run font is set, because end.character counts in the uncut text. When 3 up
    // to 7 is deleted, the font set at 7 ends up at 3.
    first.EraseChars(start.character, end.character);
    first.ClearSpellMarks();
    layoutParagraphs(start.paragraph, start.paragraph, top, oldNext);
  } else {
    TAEHparag& last = *paragraph(end.paragraph);
    const int oldNext = last.Bottom() + 1;
    const int length = static_cast<int>(first.Text.size());
    releaseObjects(first, start.character, length);
    first.EraseChars(start.character, length);
    first.ClearSpellMarks();
    releaseObjects(last, 0, end.character);
    if (!sameLook(endFont, fontAt(last, -1))) keepLook(last, end.character, endFont);
    last.EraseChars(0, end.character);
    last.ClearSpellMarks();
    DeleteParagraphs(start.paragraph + 1, end.paragraph - 1, false);

    TAEHparag& second = *paragraph(start.paragraph + 1);
    // A table stands in a paragraph of its own: a paragraph that begins with
    // one is never joined with its neighbour.
    const bool apart = !first.Text.empty() &&
                       ((second.LeadingTable() && end.character == 0) || first.LeadingTable() ||
                        second.LeadingTable());
    if (apart) {
      // Two paragraphs remain, so undoing must replace both. Otherwise only the start paragraph
      // would be replaced, and the rest of the second would stand beside its restored copy.
      if (step) step->SetLastLeft(start.paragraph + 1);
      layoutParagraphs(start.paragraph, start.paragraph + 1, top, oldNext);
    } else {
      // An empty first paragraph is removed rather than joined, so the one that remains is the
      // second itself, with its leading table if it has one.
      if (!first.Text.empty())
        JoinParagraphs(start.paragraph, start.paragraph + 1);
      else
        DeleteParagraphs(start.paragraph, start.paragraph, false);
      layoutParagraphs(start.paragraph, start.paragraph, top, oldNext);
    }
    DeleteOpen = false;
  }
  Box.SetSelection(start, start);
  Box.SetCaretShown(true);
}

void TAEHTextAttributes::ReplaceSelection(const std::string& text) {
  ClearPending();
  endRuns();
  if (!Box.HasSelection) return;
  const TextPosition start = Box.GetSelStart();
  const TextPosition end = Box.GetSelEnd();
  if (start.paragraph != end.paragraph) {
    MsgInfo(QStringLiteral(
        "Funzione non disponibile per parole non comprese interamente in un paragrafo."));
    Box.SetSelection(start, end);
    return;
  }
  TAEHparag* p = paragraph(start.paragraph);
  if (!p || !(start < end)) return;
  BoxText::UpdateScope update(Box);
  TboBackup* step = RecordUndo(QStringLiteral("Sostituzione selezione con: ") + platform::toUnicode(text, codePage()));
  const int top = p->Top();
  const int oldNext = p->Bottom() + 1;
  const int s = start.character;
  const int e = std::min(end.character, static_cast<int>(p->Text.size()));
  const int replaced = e - s;
  const int m = static_cast<int>(text.size());
  TAEHFontStyle endFont;
  ObjectRef link = NoRef;
  GetFontAt(5, endFont, link);
  ObjectRef linkBefore = NoRef;
  TAEHFontStyle unused;
  GetFontAt(6, unused, linkBefore);

  // A letter never stands where an object was: the objects leave the text,
  // and the step keeps them.
  if (step) {
    std::vector<int> views;
    p->CollectObjectRefs(views, s, e);
    // Has to run before releaseObjects: it finds the objects by their views' indexes, copies them,
    // and writes the paragraph again with the text of their table cells.
    step->SaveObjects(Box, views);
  }
  releaseObjects(*p, s, e);
  // The new text is written over the old characters, so only the difference in length is erased or
  // inserted. Replacing 4 characters at 10 by 2 erases 12 up to 14; replacing 3 by 5 inserts two
  // spaces at 13.
  if (m < replaced) {
    if (!sameLook(endFont, fontAt(*p, s + m - 1))) keepLook(*p, e, endFont);
    p->EraseChars(s + m, e);
  } else if (m > replaced) {
    p->InsertChars(e, std::string(static_cast<std::size_t>(m - replaced), ' '), linkBefore);
  }
  // The range already has length m, so the text keeps its size here and the data held per
  // character stays in step with it. With an empty replacement m is 0 and nothing changes.
  p->Text.replace(static_cast<std::size_t>(s), static_cast<std::size_t>(m), text);
  p->ClearSpellMarks();

  // Measured as the paragraph's own markup reads.
  QByteArray markup;
  {
    QBuffer out(&markup);
    out.open(QIODevice::WriteOnly);
    p->WriteMarkup(out, 1);
    out.write("\0", 1);
  }
  QBuffer in(&markup);
  in.open(QIODevice::ReadOnly);
  TAEHparag scratch(&Box);
  scratch.ReadMarkup(in, 1);
  scratch.ClearObjects();  // the objects stay with the paragraph
  for (int i = s; i < s + m && i < static_cast<int>(scratch.Text.size()); ++i) {
    p->SetWidthAndAdvance(i, scratch.Width(i));
    p->SetHeight(i, scratch.Height(i));
    p->SetAscent(i, scratch.Ascent(i));
  }
  layoutParagraphs(start.paragraph, start.paragraph, top, oldNext);
  Box.SetSelection({start.paragraph, s}, {start.paragraph, s + m});
}

// --- paragraphs ----------------------------------------------------------------------------------

void TAEHTextAttributes::InsertParagraph() {
  if (Box.HasSelection) DeleteSelection();
  endRuns();
  ClearPending();
  const TextPosition caret{std::max(Box.CaretPos.paragraph, 0), std::max(Box.CaretPos.character, 0)};
  TAEHparag* p = paragraph(caret.paragraph);
  if (!p) return;
  BoxText::UpdateScope update(Box);
  TAEHFontStyle font;
  ObjectRef link = NoRef;
  GetFontAt(0, font, link);
  refreshFont(font);
  TboBackup* step = RecordUndo(QStringLiteral("Inserimento paragrafo"));
  const int top = p->Top();
  const int oldNext = p->Bottom() + 1;
  const TextPosition at{caret.paragraph, std::min(caret.character, static_cast<int>(p->Text.size()))};
  splitAt(at);
  layoutParagraphs(at.paragraph, at.paragraph + 1, top, oldNext);
  Box.SetSelection({at.paragraph + 1, 0}, {at.paragraph + 1, 0});
  // Without this the replace range would still be the one taken from the selection before the
  // split, and the new paragraph would stay behind after an undo.
  if (step) step->SetSelection(at, {at.paragraph + 1, 0});
}

// --- typing --------------------------------------------------------------------------------------

void TAEHTextAttributes::measureInserted(TAEHparag& p, int index, const TAEHFontStyle& font, bool inLink,
                                         bool startsFont) {
  TextMeasurer& measurer = Box.Measurer();
  const CharacterFont shown = p.fontOfRun(&font, inLink);
  int width = 0;
  TextMetrics m;
  try {
    // CharWidth is given no font, so it depends on the measurer as measureRunFont leaves it. If
    // only CharWidth throws, the height and ascent measured here are still used, with width 0.
    m = measureRunFont(measurer, shown);
    const auto character = static_cast<unsigned char>(p.Text[static_cast<std::size_t>(index)]);
    const int previous = !startsFont && index > 0 ? static_cast<unsigned char>(p.Text[static_cast<std::size_t>(index - 1)]) : -1;
    width = measurer.CharWidth(character, previous);
  } catch (...) {
    absorbFailure("a character that cannot be measured takes no width");
  }
  p.SetWidthAndAdvance(index, width);
  p.SetHeight(index, m.height);
  p.SetAscent(index, m.ascent);
}

bool TAEHTextAttributes::InsertChar(char ch) {
  DeleteOpen = false;
  if (Box.Paragraphs.empty()) return true;
  BoxText::UpdateScope update(Box);
  TextPosition caret{std::max(Box.CaretPos.paragraph, 0), std::max(Box.CaretPos.character, 0)};
  const bool goesOn = TypingGoesOn();
  if (!goesOn && Box.HasSelection) {
    DeleteSelection();
    // DeleteSelection leaves DeleteOpen set after a cut inside one paragraph. The typed character
    // comes in between, so the next deletion must not join that step.
    DeleteOpen = false;
  }
  caret = {std::max(Box.CaretPos.paragraph, 0), std::max(Box.CaretPos.character, 0)};
  // A table stands in a paragraph of its own: the character goes into a
  // paragraph split off before (or after) it.
  if (TAEHparag* p = paragraph(caret.paragraph); p && p->LeadingTable()) {
    // With the caret at {4, 0} the split leaves an empty paragraph 4 before the table, which is
    // now in 5, and the caret goes back to 4. From any other position the caret stays in the new
    // paragraph after the table.
    InsertParagraph();
    if (caret.character == 0) Box.SetSelection(caret, caret);
    caret = {std::max(Box.CaretPos.paragraph, 0), std::max(Box.CaretPos.character, 0)};
  }
  // TypingOpen is tested too because InsertParagraph may have ended the run since goesOn was
  // worked out. Further characters of a run add no step: the one recorded here saved the paragraph
  // before the first of them.
  if (!goesOn || !TypingOpen) {
    TypingOpen = true;
    openRun(RecordUndo(QStringLiteral("Inserimento caratteri")), caret.paragraph);
  }

  TAEHparag* p = paragraph(caret.paragraph);
  if (!p) return true;
  const int c = std::min(caret.character, static_cast<int>(p->Text.size()));
  const int top = p->Top();
  const int oldNext = p->Bottom() + 1;
  // At the paragraph's start nothing precedes the caret: the character takes
  // the look (and the link) of the text it is typed before.
  TAEHFontStyle font = fontAt(*p, c > 0 ? c - 1 : 0);
  const ObjectRef link = p->Link(c > 0 ? c - 1 : 0);

  const bool pending = ColorPending || SizePending || NamePending || StylePending || ScriptPending;
  const TAEHFontStyle old = font;
  if (pending) {
    if (ColorPending) font.SetColor(PendingColor);
    if (SizePending) font.SetSize(PendingSize);
    if (NamePending) font.SetFontName(PendingName);
    if (StylePending) font.SetFontStyle(PendingStyle);
    if (ScriptPending) font.SetScriptPosition(PendingScript);
    // The pending choices serve one character. The next one typed takes its look from the
    // character before it, so they carry on from there.
    ClearPending();
  }

  if (Box.AutoEngQuote() && (ch == '"' || ch == '\'')) {
    const unsigned char before = c > 0 ? static_cast<unsigned char>(p->Text[static_cast<std::size_t>(c - 1)]) : ' ';
    // After l', where the apostrophe has become 146, a double quote counts as opening and becomes
    // 147; straight after a letter it becomes 148.
    const bool opening = c == 0 || before == ' ' || before == CloseSingle || before == CloseDouble;
    if (ch == '"')
      ch = static_cast<char>(opening ? OpenDouble : CloseDouble);
    else
      ch = static_cast<char>(opening ? OpenSingle : CloseSingle);
  }

  p->InsertChars(c, std::string_view(&ch, 1), link);
  // Typed before the run that begins the paragraph, the character begins it.
  const bool beginsRun = c == 0 && p->RunFont(1);
  // The character gets a run of its own, and the text after it is held to the old look unless a
  // run already begins there or nothing follows.
  if (pending) {
    p->SetRunFont(c, font);
    keepLook(*p, c + 1, old);
  } else if (beginsRun) {
    // With no choice pending, font is the one this run already had, so moving its start from 1 to
    // 0 keeps one run instead of two alike.
    p->SetRunFont(0, font);
    p->ClearRunFont(1);
  }
  p->ClearSpellMarks();
  measureInserted(*p, c, font, link != NoRef, pending || beginsRun);
  layoutParagraphs(caret.paragraph, caret.paragraph, top, oldNext);
  refreshFont(font);
  return true;
}
