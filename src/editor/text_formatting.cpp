// The font and link commands: colour, face, size, style bits and script
// position of the selection (or, without one, of the text typed next), and
// the link of the selection.
//
// A font change touches the run fonts where the look changes: the selection
// start takes the new value, every run font inside the selection takes it,
// whole paragraphs inside take it on their own font, and the character after
// the selection gets its old value back, so that the text around keeps its
// look.

#include "document/page_object.h"
#include "editor/box_text.h"
#include "editor/text_attributes.h"
#include "editor/text_undo_steps.h"
#include "foundation/color_box_items.h"
#include "foundation/messages_and_shell.h"
#include "platform/code_page.h"

#include <algorithm>

// One attribute of a font: how a font takes the new value, how it takes the
// value of another font back, whether two fonts agree on it, and how a
// paragraph's own font takes the new value.
struct TAEHTextAttributes::FontChange {
  std::function<void(TAEHFontStyle&)> apply;
  std::function<void(TAEHFontStyle&, const TAEHFontStyle&)> takeFrom;
  std::function<bool(const TAEHFontStyle&, const TAEHFontStyle&)> same;
  std::function<void(TAEHParaStyle&)> applyToParagraph;
};

void TAEHTextAttributes::applyFontChange(const FontChange& change, const QString& caption, bool reread) {
  endRuns();
  ClearPending();
  const int count = static_cast<int>(Box.Paragraphs.size());
  const TextPosition start = Box.GetSelStart();
  const TextPosition end = Box.GetSelEnd();
  if (start.paragraph < 0 || end.paragraph >= count || !(start < end)) return;
  BoxText::UpdateScope update(Box);
  RecordUndo(caption);
  TAEHFontStyle oldEnd;
  ObjectRef link = NoRef;
  GetFontAt(5, oldEnd, link);
  TAEHFontStyle newEnd = oldEnd;
  change.apply(newEnd);

  TAEHparag& first = *paragraph(start.paragraph);
  TAEHparag& last = *paragraph(end.paragraph);
  const int top = first.Top();
  const int oldNext = last.Bottom() + 1;

  // Every run font of characters from..to-1 takes the new value.
  const auto applyToRuns = [&change](TAEHparag& p, int from, int to) {
    to = std::min(to, p.RecordCount());
    for (int i = std::max(from, 0); i < to; ++i) {
      if (const TAEHFontStyle* run = p.RunFont(i)) {
        TAEHFontStyle font = *run;
        change.apply(font);
        p.SetRunFont(i, font);
      }
    }
  };

  // The selection start: its own run font takes the value below, or it
  // starts one when the value in effect there differs.
  int from = start.character;
  if (!first.RunFont(start.character)) {
    const TAEHFontStyle atStart = fontAt(first, start.character);
    TAEHFontStyle changed = atStart;
    change.apply(changed);
    if (!change.same(atStart, changed)) first.SetRunFont(start.character, changed);
    ++from;
  }
  const bool inside = start.paragraph == end.paragraph;
  applyToRuns(first, from, inside ? end.character : first.RecordCount());
  for (int i = start.paragraph + 1; i < end.paragraph; ++i) {
    TAEHparag& middle = *paragraph(i);
    change.applyToParagraph(middle.Style.Edit());
    applyToRuns(middle, 0, middle.RecordCount());
  }
  if (!inside) {
    change.applyToParagraph(last.Style.Edit());
    applyToRuns(last, 0, end.character);
  }
  // The text after the selection keeps its old value.
  if (!change.same(oldEnd, newEnd) && end.character < static_cast<int>(last.Text.size()) &&
      !last.RunFont(end.character)) {
    TAEHFontStyle kept = fontAt(last, end.character - 1);
    change.takeFrom(kept, oldEnd);
    last.SetRunFont(end.character, kept);
  }
  for (int i = start.paragraph; i <= end.paragraph; ++i) paragraph(i)->ClearSpellMarks();

  if (reread) Box.ReReadParagraphs(start.paragraph, end.paragraph);
  const TextRange range{start, end};
  Box.LayoutParagraphs(start.paragraph, end.paragraph, &range, oldNext, top);
}

void TAEHTextAttributes::SetColor(std::int32_t color) {
  endRuns();
  if (!Box.HasSelection) {
    if (PendsForTyping()) {
      PendingColor = color;
      ColorPending = true;
    }
    return;
  }
  FontChange change;
  change.apply = [color](TAEHFontStyle& f) { f.SetColor(color); };
  change.takeFrom = [](TAEHFontStyle& f, const TAEHFontStyle& from) { f.SetColor(from.GetColor()); };
  change.same = [](const TAEHFontStyle& a, const TAEHFontStyle& b) { return a.GetColor() == b.GetColor(); };
  change.applyToParagraph = [color](TAEHParaStyle& s) { s.SetColor(color); };
  applyFontChange(change, QStringLiteral("Applica colore ") + ColorName(static_cast<std::uint32_t>(color)), false);
}

void TAEHTextAttributes::SetFontName(const QString& name) {
  endRuns();
  const std::string bytes = platform::fromUnicode(name, codePage());
  if (!Box.HasSelection) {
    if (PendsForTyping()) {
      PendingName = bytes;
      NamePending = true;
    }
    return;
  }
  FontChange change;
  change.apply = [bytes](TAEHFontStyle& f) { f.SetFontName(bytes); };
  change.takeFrom = [](TAEHFontStyle& f, const TAEHFontStyle& from) { f.SetFontName(from.GetFontName()); };
  change.same = [](const TAEHFontStyle& a, const TAEHFontStyle& b) { return a.GetFontName() == b.GetFontName(); };
  change.applyToParagraph = [bytes](TAEHParaStyle& s) { s.SetFontName(bytes); };
  applyFontChange(change, QStringLiteral("Applica font ") + name, true);
}

void TAEHTextAttributes::SetSize(std::int32_t size) {
  endRuns();
  if (!Box.HasSelection) {
    if (PendsForTyping()) {
      PendingSize = size;
      SizePending = true;
    }
    return;
  }
  FontChange change;
  change.apply = [size](TAEHFontStyle& f) { f.SetSize(size); };
  change.takeFrom = [](TAEHFontStyle& f, const TAEHFontStyle& from) { f.SetSize(from.GetSize()); };
  change.same = [](const TAEHFontStyle& a, const TAEHFontStyle& b) { return a.GetSize() == b.GetSize(); };
  change.applyToParagraph = [size](TAEHParaStyle& s) { s.SetSize(size); };
  applyFontChange(change, QStringLiteral("Applica dimensione font %1").arg(size), true);
}

void TAEHTextAttributes::SetFontStyle(std::uint8_t bits) {
  endRuns();
  if (!Box.HasSelection) {
    if (PendsForTyping()) {
      PendingStyle = bits;
      StylePending = true;
    }
    return;
  }
  FontChange change;
  change.apply = [bits](TAEHFontStyle& f) { f.SetFontStyle(bits); };
  change.takeFrom = [](TAEHFontStyle& f, const TAEHFontStyle& from) { f.SetFontStyle(from.GetFontStyle()); };
  change.same = [](const TAEHFontStyle& a, const TAEHFontStyle& b) { return a.GetFontStyle() == b.GetFontStyle(); };
  change.applyToParagraph = [bits](TAEHParaStyle& s) { s.SetFontStyle(bits); };
  applyFontChange(change, QStringLiteral("Applica stile font: ") + QString::fromStdString(StyleText(bits)), true);
}

void TAEHTextAttributes::ChangeFontStyle(std::uint8_t add, std::uint8_t remove) {
  endRuns();
  const auto next = [add, remove](int bits) { return static_cast<std::uint8_t>((bits | add) & ~remove); };
  if (!Box.HasSelection) {
    if (PendsForTyping()) {
      PendingStyle = next(GetFontStyle());
      StylePending = true;
    }
    return;
  }
  FontChange change;
  change.apply = [next](TAEHFontStyle& f) { f.SetFontStyle(next(f.GetFontStyle())); };
  change.takeFrom = [](TAEHFontStyle& f, const TAEHFontStyle& from) { f.SetFontStyle(from.GetFontStyle()); };
  change.same = [](const TAEHFontStyle& a, const TAEHFontStyle& b) { return a.GetFontStyle() == b.GetFontStyle(); };
  change.applyToParagraph = [next](TAEHParaStyle& s) { s.SetFontStyle(next(s.GetFontStyle())); };
  applyFontChange(change, QStringLiteral("Applica stile font: "), true);
}

void TAEHTextAttributes::SetScriptPosition(std::uint8_t position) {
  endRuns();
  if (!Box.HasSelection) {
    if (PendsForTyping()) {
      PendingScript = position;
      ScriptPending = true;
    }
    return;
  }
  FontChange change;
  change.apply = [position](TAEHFontStyle& f) { f.SetScriptPosition(position); };
  change.takeFrom = [](TAEHFontStyle& f, const TAEHFontStyle& from) {
    f.SetScriptPosition(from.GetScriptPosition());
  };
  change.same = [](const TAEHFontStyle& a, const TAEHFontStyle& b) {
    return a.GetScriptPosition() == b.GetScriptPosition();
  };
  change.applyToParagraph = [position](TAEHParaStyle& s) { s.SetScriptPosition(position); };
  const QString name = position == 1   ? QStringLiteral("Pedice")
                       : position == 2 ? QStringLiteral("Apice")
                                       : QStringLiteral("Normale");
  applyFontChange(change, QStringLiteral("Applica font ") + name, true);
}

// --- links --------------------------------------------------------------------------------------

void TAEHTextAttributes::SetLink(TAEHoggetto* object) {
  endRuns();
  ClearPending();
  if (!Box.HasSelection) {
    MsgWarning(QStringLiteral("Selection must exists!"));
    return;
  }
  const int count = static_cast<int>(Box.Paragraphs.size());
  const TextPosition start = Box.GetSelStart();
  const TextPosition end = Box.GetSelEnd();
  if (start.paragraph < 0 || end.paragraph >= count || !(start < end)) return;
  BoxText::UpdateScope update(Box);
  RecordUndo(QStringLiteral("Inserisci collegamento "));
  TAEHtesto* instance = Box.PageInstance();
  const ObjectRef link = object && instance ? object->IsContainedIn(instance) : object ? object->GetRef() : NoRef;
  const int top = paragraph(start.paragraph)->Top();
  const int oldNext = paragraph(end.paragraph)->Bottom() + 1;
  for (int i = start.paragraph; i <= end.paragraph; ++i) {
    TAEHparag& p = *paragraph(i);
    const int from = i == start.paragraph ? start.character : 0;
    // A selection that goes on takes the paragraph end with it.
    const int to = i == end.paragraph ? end.character : p.RecordCount();
    p.SetLinkRange(from, to, link);
  }
  Box.ReReadParagraphs(start.paragraph, end.paragraph);
  const TextRange range{start, end};
  Box.LayoutParagraphs(start.paragraph, end.paragraph, &range, oldNext, top);
}
