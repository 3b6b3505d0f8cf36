#pragma once
// Reducing a true-colour picture to a palette of at most 256 colours, for
// writing it as a GIF and for showing pictures on a palette display.
//
// The GIF support knows colour-reduction modes by number and callers pass the
// numbers; ours are:
//   7  an optimised palette: the picture's own colours when it has 256 or
//      fewer (an exact copy), otherwise 256 colours chosen by median cut over
//      a 15-bit histogram, each pixel taking the nearest of them;
//   6  the fixed 216-colour web palette (levels 0, 51, 102, 153, 204, 255 of
//      red, green and blue) with Floyd-Steinberg error diffusion.
// Mode 7 keeps flat artwork exact and photos smooth; mode 6 needs no analysis
// at all, which makes it the fallback. Any other number is refused.
//
// GIF and the palette step have no partial transparency: transparent and
// half-transparent pixels are laid on white first.

#include "foundation/gif_image.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

enum class ColorReduction : int {
  WebPalette = 6,
  Quantize = 7,
};

struct IndexedImage {
  int width = 0;
  int height = 0;
  GifPalette palette;                  // 1 to 256 colours
  std::vector<std::uint8_t> indices;   // width x height, rows top first
};

// The picture laid on white, as an opaque RGB32 image.
QImage flattenOnWhite(const QImage& image);

// The 216 colours, red slowest: index = r * 36 + g * 6 + b for levels 0 to 5.
const GifPalette& webPalette216();

std::optional<IndexedImage> reduceColors(const QImage& image, int mode);

// The picture with every pixel one of the 216 web colours (dithered), as an
// RGB32 image: what a palette display shows of a true-colour picture.
QImage mapToWebPalette(const QImage& image);

// A one-frame GIF of an indexed picture: its palette is the global palette.
GifImage gifFromIndexed(IndexedImage indexed);
