#pragma once
// How a font of the document becomes the font that text is measured and drawn
// in. A document names a font by its face (bytes in the document's code page),
// its size in points and its style bits; the screen shows it at 96 pixels per
// inch, through the view's zoom. The reader's measuring, the painter and the
// styles' device fonts all build their fonts here, on the one DeviceFont of
// plain_font.h, so that what is measured is what is drawn and what the styles
// hand on.

#include "document/plain_font.h"
#include "editor/text_measurer.h"

#include <QFont>
#include <cstdint>
#include <string>

class ParagraphBox;

// The script positions of a run (the markup's "p"; Pedice, Apice).
constexpr int ScriptNormal = 0;
constexpr int ScriptSubscript = 1;
constexpr int ScriptSuperscript = 2;

// The font a character is measured and drawn in.
struct CharacterFont {
  MeasureFont measure;  // face, size through the zoom and within a font's limits, style bits
  std::int32_t color = 0;
  int script = ScriptNormal;
};

// A document font as it is measured: the face read in the code page, the size
// held within 1..LargestFontSize points before and after the box's zoom (no
// box: no zoom), the four style bits, and the code page its characters are
// bytes of.
MeasureFont measureFontOf(const std::string& face, int points, int styleBits, int codePage, const ParagraphBox* box);

// The device font of a measured font: DeviceFont (plain_font.h) of its face,
// size and style bits.
QFont deviceFontOf(const MeasureFont& font);

// The height and ascent a run in that font is laid out with: the measurer
// takes the font and gives its metrics; a subscript run is half the font's
// height taller, a superscript run's ascent half the font's height greater,
// so that the line makes room for the shifted glyphs.
TextMetrics measureRunFont(TextMeasurer& measurer, const CharacterFont& font);
// How far below the baseline a run's glyphs are drawn, given the metrics of
// its font: half the font's height for subscript, else 0 (a superscript run
// stands on the baseline of its taller ascent).
int scriptOffsetOf(const CharacterFont& font, const TextMetrics& fontMetrics);

// The size in points of a device font: its pixel size back at 96 pixels per
// inch, or its point size when it has none; 0 when it has neither.
int pointsOfDeviceFont(const QFont& font);
