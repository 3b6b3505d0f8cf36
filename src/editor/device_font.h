#pragma once
// How a font of the document becomes the font that text is measured and drawn
// in. A document names a font by its face (bytes in the document's code page),
// its size in points and its style bits; the screen shows it at 96 pixels per
// inch, through the view's zoom. The reader's measuring, the painter and the
// styles' device fonts all build their fonts here, so that what is measured
// is what is drawn and what the styles hand on.

#include "document/plain_font.h"
#include "editor/text_measurer.h"

#include <QFont>
#include <string>

class ParagraphBox;

// A document font as it is measured: the face read in the code page, the size
// held within 1..LargestFontSize points before and after the box's zoom (no
// box: no zoom), the four style bits, and the code page its characters are
// bytes of.
MeasureFont measureFontOf(const std::string& face, int points, int styleBits, int codePage, const ParagraphBox* box);

// The device font: the face, the pixel size of DevicePixelSize, the style
// bits, kerning on, full hinting (whole-pixel advances).
QFont deviceFontOf(const MeasureFont& font);

// The size in points of a device font: its pixel size back at 96 pixels per
// inch, or its point size when it has none; 0 when it has neither.
int pointsOfDeviceFont(const QFont& font);
