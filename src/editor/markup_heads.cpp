/*
 * Parses the attributes of paragraph heads and font changes from a shared cursor, using the token
 * readers of markup_tokens. Head values go straight into a paragraph style, while font values are
 * first collected in a record, so that the caller can later combine them with the style bits in
 * effect through MarkupFontStyleBits.
 */
#include "editor/markup_heads.h"

#include "editor/text_styles.h"
#include "foundation/text_utils.h"

#include <algorithm>

// Values wrap rather than saturate: 200 becomes 72 and -1 becomes 127.
std::uint8_t MarkupSevenBits(int v) { return static_cast<std::uint8_t>(v & 0x7F); }

std::int32_t MarkupHeadLength(int v) {
  constexpr std::int32_t LargestHeadLength = 200000;
  // Out-of-range lengths stop at the limit: 250000 becomes 200000 and -300000 becomes -200000.
  return std::clamp(v, -LargestHeadLength, LargestHeadLength);
}

// The order of the reads is part of the format. A reader whose tag is not at the cursor consumes
// nothing, so in "s12 c..." the color is tried first, the size is read, and the late "c" then
// blocks everything after it.
void MarkupReadHeadAttributes(MarkupCursor& cursor, TAEHParaStyle& s) {
  std::int32_t color = 0;
  std::string name;
  int v = 0;
  if (MarkupReadColor(cursor, 'c', color)) s.SetColor(color);
  if (MarkupReadString(cursor, 'F', name)) {
    // Font names are cut to 20 bytes.
    if (name.size() > 20) name.resize(20);
    s.SetFontName(name);
  }
  if ((v = MarkupReadInt(cursor, 's')) != MarkupAbsent) s.SetSize(v);
  // The merge starts from the bits the style reports at this moment, so they must be in place
  // before the head is read.
  if ((v = MarkupReadInt(cursor, 'y')) != MarkupAbsent)
    s.SetFontStyle(static_cast<std::uint8_t>(MergeStyleBits(v, s.GetFontStyle())));
  if ((v = MarkupReadInt(cursor, 'p')) != MarkupAbsent) s.SetScriptPosition(MarkupSevenBits(v));
  if ((v = MarkupReadInt(cursor, 'P')) != MarkupAbsent) s.SetAttributeP(MarkupSevenBits(v));
  if ((v = MarkupReadInt(cursor, 'A')) != MarkupAbsent) s.SetAlignment(MarkupSevenBits(v));
  if ((v = MarkupReadInt(cursor, 'N')) != MarkupAbsent) s.SetNumbering(MarkupSevenBits(v));
  if ((v = MarkupReadInt(cursor, 'M')) != MarkupAbsent) s.SetUnit(MarkupSevenBits(v));
  if ((v = MarkupReadInt(cursor, 'L')) != MarkupAbsent) s.SetLineHeight(MarkupHeadLength(v));
  if ((v = MarkupReadInt(cursor, 'I')) != MarkupAbsent) s.SetFirstIndent(MarkupHeadLength(v));
  if ((v = MarkupReadInt(cursor, 'l')) != MarkupAbsent) s.SetLeftMargin(MarkupHeadLength(v));
  if ((v = MarkupReadInt(cursor, 'r')) != MarkupAbsent) s.SetRightMargin(MarkupHeadLength(v));
  if ((v = MarkupReadInt(cursor, 't')) != MarkupAbsent) s.SetTopMargin(MarkupHeadLength(v));
  if ((v = MarkupReadInt(cursor, 'b')) != MarkupAbsent) s.SetBottomMargin(MarkupHeadLength(v));
  if (MarkupReadColor(cursor, 'C', color)) s.SetLinkColor(color);
  if ((v = MarkupReadInt(cursor, 'S')) != MarkupAbsent) s.SetLinkSize(v);
  if ((v = MarkupReadInt(cursor, 'Y')) != MarkupAbsent)
    s.SetLinkStyle(static_cast<std::uint8_t>(MergeStyleBits(v, s.GetLinkStyle())));
}

MarkupFontValues MarkupReadFontValues(MarkupCursor& cursor) {
  MarkupFontValues f;
  f.hasColor = MarkupReadColor(cursor, 'c', f.color);
  f.hasName = MarkupReadString(cursor, 'F', f.name);
  f.size = MarkupReadInt(cursor, 's');
  f.italic = MarkupReadInt(cursor, 'i');
  f.bold = MarkupReadInt(cursor, 'g');
  f.bits = MarkupReadInt(cursor, 'y');
  f.script = MarkupReadInt(cursor, 'p');
  return f;
}

int MarkupFontStyleBits(const MarkupFontValues& f, int style) {
  // Italic is bit 2 and bold bit 1: from 1, italic on gives 3, then bold off gives 2. The "y" bits
  // are merged last, onto that result.
  if (f.italic != MarkupAbsent) style = f.italic != 0 ? (style | 2) : (style & ~2);
  if (f.bold != MarkupAbsent) style = f.bold != 0 ? (style | 1) : (style & ~1);
  if (f.bits != MarkupAbsent) style = MergeStyleBits(f.bits, style);
  return style;
}
