#pragma once
// The attributes of a paragraph head ("<Z S" style " " attributes ">") and of
// a font change ("<Y " attributes ">"), read by the one reader that the text
// engine and the converters share (the grammar is at the head of
// paragraph_markup.cpp).

#include "editor/markup_tokens.h"

#include <cstdint>
#include <string>

class TAEHParaStyle;

// A byte attribute keeps 7 bits, so that a value read is the value written again.
std::uint8_t MarkupSevenBits(int v);
// The lengths of a head (line height, indent, margins, spaces) held within
// 200,000 pixels either way, where the sums of layout and painting stay numbers.
std::int32_t MarkupHeadLength(int v);

// Reads the head's attributes after its style number into the style's
// overrides (c F s y p P A N M L I l r t b C S Y, in that order; "y" and "Y"
// merged into the bits the style has).
void MarkupReadHeadAttributes(MarkupCursor& cursor, TAEHParaStyle& style);

// The values a font change names; what it leaves out is absent
// (MarkupAbsent, or the has-flags clear).
struct MarkupFontValues {
  bool hasColor = false;
  std::int32_t color = 0;
  bool hasName = false;
  std::string name;
  int size = MarkupAbsent;
  int italic = MarkupAbsent;  // the first format's "i": other than 0 sets italic, 0 clears it
  int bold = MarkupAbsent;    // the first format's "g": other than 0 sets bold, 0 clears it
  int bits = MarkupAbsent;    // style bits, merged
  int script = MarkupAbsent;
};
// Reads the attributes of a font change; the cursor stands after "<Y ".
MarkupFontValues MarkupReadFontValues(MarkupCursor& cursor);
// The style bits a font change makes of the bits in effect.
int MarkupFontStyleBits(const MarkupFontValues& values, int current);

// The run font a font change makes, as the text engine reads it, for a
// converter's font record (Color, Name, Size, Bits, Script): a value the
// change names replaces the one in effect; one it leaves out is the style's
// (not the head's), except after another change with no character between
// them, whose values it keeps (combine).
template <class Font>
Font MarkupChangedFont(const MarkupFontValues& f, const Font& style, const Font& current, bool combine) {
  Font font = combine ? current : style;
  if (f.hasColor) font.Color = f.color;
  if (f.hasName) font.Name = f.name;
  if (f.size != MarkupAbsent) font.Size = f.size;
  if (f.italic != MarkupAbsent || f.bold != MarkupAbsent || f.bits != MarkupAbsent)
    font.Bits = MarkupFontStyleBits(f, current.Bits);
  if (f.script != MarkupAbsent) font.Script = MarkupSevenBits(f.script);
  return font;
}
