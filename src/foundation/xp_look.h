#pragma once
// The program's small colour scheme: panels, splitters and tab pages take
// their colours from the application palette, so that they follow the
// desktop's light or dark theme. The scheme is derived when the program
// starts and again whenever the application palette changes (the foundation
// widget XPColorWatcher does that).
//
// Colours here are colour values as documents store them (color_value.h).

#include <cstdint>

class QPainter;
class QPalette;
class QRect;

// The look of the screen, one for the process: the switch of the full XP
// painting of panels, buttons and splitters (off at start; the authoring
// program switches it on when it starts) and the scheme's colours derived
// from the palette.
extern bool XPLook;
// The scheme's colours have been derived from the palette.
extern bool XPColorsSampled;
// The panel colour of the scheme (striped splitters fill their bar with it).
extern std::uint32_t XPPanelColor;
// The top colour of a selected tab: the hot colour of splitters and buttons.
extern std::uint32_t XPHotColor;
// The body colour of a selected tab.
extern std::uint32_t XPTabBodyColor;
// BlendColor(XPHotColor, XPPanelColor, 50, 100): the outer frame of a hot button.
extern std::uint32_t XPHotBlendColor;
// The smallest bottom edge of a selected tab seen so far (24 at start).
extern int XPTabStripHeight;
// What the system's button-face and button-highlight colours stand for.
extern std::uint32_t SampledButtonFace;
extern std::uint32_t SampledButtonHighlight;

// Each of the three channels becomes c1 + step x (c2 - c1) / steps, by
// integer division of non-negative numbers; 0 when steps is 0. The top byte
// of the result is 0.
std::uint32_t BlendColor(std::uint32_t color1, std::uint32_t color2, int step, int steps);

// Fills the rectangle row by row from its top to its bottom edge (exclusive):
// row y takes BlendColor(top, bottom, y - top, height). Nothing for a
// rectangle without height.
void GradientFill(QPainter& painter, const QRect& rect, std::uint32_t topColor, std::uint32_t bottomColor);

// Reads the button-face and button-highlight colours of the palette into
// SampledButtonFace and SampledButtonHighlight.
void SampleXPColors(const QPalette& palette);

// Takes the body and top colours of a selected tab into the scheme: the tab
// body colour, the panel colour (its blend with the button face), the hot
// colour and the hot blend. False, and nothing changed, while the scheme is
// sampled or when both colours are the ones it already holds.
bool SampleTabColors(std::uint32_t bodyColor, std::uint32_t topColor);

// The whole scheme from a palette: XPColorsSampled is cleared, the button
// colours are read, and the tab colours taken from the palette's window
// (a selected tab's body) and highlight (its top edge).
void DeriveXPColors(const QPalette& palette);

// A tab strip whose selected tab ends at `bottom` lowers XPTabStripHeight.
void NoteTabStripBottom(int bottom);
