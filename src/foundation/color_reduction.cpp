/*
 * Turns a picture into at most 256 colours, as palette indices or as plain pixels. The picture is
 * first flattened on white, so the reductions see only opaque pixels. The web way rounds to six
 * levels per channel and spreads the error. The other way keeps the picture's own colours if they
 * fit, and otherwise builds a palette by median cut and maps pixels to it without dithering.
 * gifFromIndexed wraps an indexed result as a GIF of one frame.
 */
#include "foundation/color_reduction.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// ---------------------------------------------------------------------------
// Web palette with error diffusion

int webLevel(int value) { return (std::clamp(value, 0, 255) + 25) / 51; }

// Calls sink(x, y, r, g, b levels 0..5) for every pixel of an RGB32 image,
// diffusing the rounding error to the right and to the row below.
template <typename Sink>
void ditherToWebLevels(const QImage& flat, Sink sink) {
  const int width = flat.width();
  // Errors are kept in sixteenths, with a spare pixel at both ends of the row, so that the writes
  // to the left of the first pixel and to the right of the last stay inside the vector.
  std::vector<int> current(static_cast<size_t>(width + 2) * 3, 0);
  std::vector<int> next(current.size(), 0);
  for (int y = 0; y < flat.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
    std::fill(next.begin(), next.end(), 0);
    for (int x = 0; x < width; ++x) {
      const int source[3] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
      int levels[3];
      for (int c = 0; c < 3; ++c) {
        const size_t at = static_cast<size_t>(x + 1) * 3 + static_cast<size_t>(c);
        // In a row of 120s, the first pixel becomes level 2 (102) with error 18 and passes on 18 *
        // 7 / 16 = 7. The second wants 127, again level 2, with error 25, and passes on 10. The
        // third wants 130 and becomes level 3 (153). The clamp keeps the error within 25 either
        // way.
        const int wanted = std::clamp(source[c] + current[at] / 16, 0, 255);
        levels[c] = webLevel(wanted);
        const int error = wanted - levels[c] * 51;
        current[at + 3] += error * 7;
        next[at - 3] += error * 3;
        next[at] += error * 5;
        next[at + 3] += error;
      }
      sink(x, y, levels[0], levels[1], levels[2]);
    }
    // The row below becomes the current one; the old row is cleared at the start of the next pass.
    std::swap(current, next);
  }
}

IndexedImage webReduction(const QImage& flat) {
  IndexedImage result{flat.width(), flat.height(), webPalette216(), {}};
  result.indices.resize(static_cast<size_t>(flat.width()) * static_cast<size_t>(flat.height()));
  ditherToWebLevels(flat, [&](int x, int y, int r, int g, int b) {
    // Must match the order in which webPalette216 fills its palette, blue fastest: levels 1, 2, 3
    // give 36 + 12 + 3 = 51.
    result.indices[static_cast<size_t>(y) * static_cast<size_t>(flat.width()) + static_cast<size_t>(x)] =
        static_cast<std::uint8_t>(r * 36 + g * 6 + b);
  });
  return result;
}

// ---------------------------------------------------------------------------
// Optimised palette

// The picture's own colours when there are at most 256 of them.
std::optional<IndexedImage> exactReduction(const QImage& flat) {
  std::vector<QRgb> colours;  // kept sorted
  // Cannot equal a pixel, since c always has its alpha byte set; the first pixel is therefore not
  // skipped.
  QRgb last = 0;
  for (int y = 0; y < flat.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
    for (int x = 0; x < flat.width(); ++x) {
      const QRgb c = line[x] | 0xFF000000u;
      if (c == last) continue;
      last = c;
      const auto at = std::lower_bound(colours.begin(), colours.end(), c);
      if (at != colours.end() && *at == c) continue;
      // A 257th colour would not fit a one-byte index, so the caller has to quantize.
      if (colours.size() == 256) return std::nullopt;
      colours.insert(at, c);
    }
  }
  IndexedImage result{flat.width(), flat.height(), GifPalette(colours.begin(), colours.end()), {}};
  result.indices.reserve(static_cast<size_t>(flat.width()) * static_cast<size_t>(flat.height()));
  for (int y = 0; y < flat.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
    for (int x = 0; x < flat.width(); ++x) {
      // Finds the colour itself, as the first pass stored every one; the search relies on the
      // palette staying sorted.
      const auto at = std::lower_bound(colours.begin(), colours.end(), line[x] | 0xFF000000u);
      result.indices.push_back(static_cast<std::uint8_t>(at - colours.begin()));
    }
  }
  return result;
}

// Five bits per channel, red on top: (255, 128, 0) gives 31 * 1024 + 16 * 32 = 32256, from which
// binChannel reads back 31, 16 and 0.
int binOf(QRgb c) { return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3); }
int binChannel(int bin, int channel) { return (bin >> (10 - channel * 5)) & 31; }

// The sums use the full 8-bit values, so a palette colour is the true mean of its pixels, not the
// middle of a bin.
struct Bin {
  std::uint64_t count = 0;
  std::uint64_t sum[3] = {0, 0, 0};
};

struct Box {
  std::vector<int> bins;  // non-empty histogram bins
  std::uint64_t count = 0;
  int widestChannel = 0;
  int widestRange = 0;
};

void measure(Box& box, const std::vector<Bin>& histogram) {
  int low[3] = {31, 31, 31}, high[3] = {0, 0, 0};
  box.count = 0;
  for (int bin : box.bins) {
    box.count += histogram[static_cast<size_t>(bin)].count;
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], binChannel(bin, c));
      high[c] = std::max(high[c], binChannel(bin, c));
    }
  }
  // Starting below zero makes even a box of one bin pick a channel; on a tie the earlier channel
  // wins.
  box.widestRange = -1;
  for (int c = 0; c < 3; ++c) {
    if (high[c] - low[c] > box.widestRange) {
      box.widestRange = high[c] - low[c];
      box.widestChannel = c;
    }
  }
}

IndexedImage medianCutReduction(const QImage& flat) {
  std::vector<Bin> histogram(32768);
  for (int y = 0; y < flat.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
    for (int x = 0; x < flat.width(); ++x) {
      Bin& bin = histogram[static_cast<size_t>(binOf(line[x]))];
      ++bin.count;
      bin.sum[0] += static_cast<std::uint64_t>(qRed(line[x]));
      bin.sum[1] += static_cast<std::uint64_t>(qGreen(line[x]));
      bin.sum[2] += static_cast<std::uint64_t>(qBlue(line[x]));
    }
  }
  std::vector<Box> boxes(1);
  for (int i = 0; i < 32768; ++i) {
    if (histogram[static_cast<size_t>(i)].count) boxes[0].bins.push_back(i);
  }
  measure(boxes[0], histogram);

  // Split the box that is widest (weighted by its pixels) at its median,
  // until there are 256 boxes or none can be split.
  while (boxes.size() < 256) {
    int chosen = -1;
    std::uint64_t best = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].bins.size() < 2 || boxes[i].widestRange <= 0) continue;
      // Weighting by pixels spends palette entries where much of the picture gains; on equal
      // scores the earlier box is split.
      const std::uint64_t score = static_cast<std::uint64_t>(boxes[i].widestRange) * boxes[i].count;
      if (chosen < 0 || score > best) {
        chosen = static_cast<int>(i);
        best = score;
      }
    }
    if (chosen < 0) break;
    Box& box = boxes[static_cast<size_t>(chosen)];
    const int channel = box.widestChannel;
    std::sort(box.bins.begin(), box.bins.end(), [channel](int a, int b) {
      const int ca = binChannel(a, channel), cb = binChannel(b, channel);
      // Comparing the bin numbers on a tie makes the order, and so the palette, the same on each
      // run.
      return ca != cb ? ca < cb : a < b;
    });
    std::uint64_t seen = 0;
    size_t cut = 1;
    for (; cut < box.bins.size(); ++cut) {
      seen += histogram[static_cast<size_t>(box.bins[cut - 1])].count;
      if (seen * 2 >= box.count) break;
    }
    // With counts 1, 1 and 10 the loop reaches the end without finding half, leaving cut at 3; the
    // clamp makes it 2, so neither part is empty.
    cut = std::clamp<size_t>(cut, 1, box.bins.size() - 1);
    Box upper;
    upper.bins.assign(box.bins.begin() + static_cast<std::ptrdiff_t>(cut), box.bins.end());
    box.bins.resize(cut);
    // Both parts are measured before push_back, which may move the vector's storage and leave the
    // reference box dangling.
    measure(box, histogram);
    measure(upper, histogram);
    boxes.push_back(std::move(upper));
  }

  IndexedImage result{flat.width(), flat.height(), {}, {}};
  for (const Box& box : boxes) {
    std::uint64_t sum[3] = {0, 0, 0};
    for (int bin : box.bins) {
      for (int c = 0; c < 3; ++c) sum[c] += histogram[static_cast<size_t>(bin)].sum[c];
    }
    const std::uint64_t n = std::max<std::uint64_t>(box.count, 1);
    // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives 3.
    result.palette.push_back(qRgb(static_cast<int>((sum[0] + n / 2) / n), static_cast<int>((sum[1] + n / 2) / n),
                                  static_cast<int>((sum[2] + n / 2) / n)));
  }

  // Nearest palette colour, worked out once per 15-bit colour.
  std::vector<std::int16_t> nearest(32768, -1);
  auto nearestIndex = [&](QRgb c) {
    // The first colour met in a bin settles the index for all colours of that bin, saving a
    // palette search per pixel.
    std::int16_t& cached = nearest[static_cast<size_t>(binOf(c))];
    if (cached >= 0) return static_cast<std::uint8_t>(cached);
    int bestIndex = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i < result.palette.size(); ++i) {
      const int dr = qRed(c) - qRed(result.palette[i]);
      const int dg = qGreen(c) - qGreen(result.palette[i]);
      const int db = qBlue(c) - qBlue(result.palette[i]);
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) {
        bestDistance = distance;
        bestIndex = static_cast<int>(i);
      }
    }
    cached = static_cast<std::int16_t>(bestIndex);
    return static_cast<std::uint8_t>(bestIndex);
  };
  result.indices.reserve(static_cast<size_t>(flat.width()) * static_cast<size_t>(flat.height()));
  for (int y = 0; y < flat.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
    for (int x = 0; x < flat.width(); ++x) result.indices.push_back(nearestIndex(line[x]));
  }
  return result;
}

} // namespace

QImage flattenOnWhite(const QImage& image) {
  if (image.isNull()) return QImage();
  // Without alpha nothing can show through, so converting the format is enough.
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  QImage flat(image.size(), QImage::Format_RGB32);
  if (flat.isNull()) return flat;
  flat.fill(Qt::white);
  QPainter painter(&flat);
  painter.drawImage(0, 0, image);
  return flat;
}

const GifPalette& webPalette216() {
  static const GifPalette palette = [] {
    GifPalette p;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p.push_back(qRgb(r * 51, g * 51, b * 51));
    return p;
  }();
  return palette;
}

std::optional<IndexedImage> reduceColors(const QImage& image, int mode) {
  if (image.isNull()) return std::nullopt;
  const QImage flat = flattenOnWhite(image);
  if (flat.isNull()) return std::nullopt;
  switch (static_cast<ColorReduction>(mode)) {
    case ColorReduction::WebPalette:
      return webReduction(flat);
    case ColorReduction::Quantize:
      // Tried first because it loses nothing; it gives up as soon as there are too many colours.
      if (auto exact = exactReduction(flat)) return exact;
      return medianCutReduction(flat);
  }
  // Reached when mode is neither of the two reductions.
  return std::nullopt;
}

QImage mapToWebPalette(const QImage& image) {
  QImage flat = flattenOnWhite(image);
  if (flat.isNull()) return flat;
  QImage result(flat.size(), QImage::Format_RGB32);
  if (result.isNull()) return result;
  ditherToWebLevels(flat, [&](int x, int y, int r, int g, int b) {
    // The same dithering as webReduction, but the levels go straight back to colours, with no
    // palette between.
    reinterpret_cast<QRgb*>(result.scanLine(y))[x] = qRgb(r * 51, g * 51, b * 51);
  });
  return result;
}

GifImage gifFromIndexed(IndexedImage indexed) {
  GifImage gif;
  gif.screenWidth = indexed.width;
  gif.screenHeight = indexed.height;
  gif.globalPalette = std::move(indexed.palette);
  GifFrame frame;
  frame.width = indexed.width;
  frame.height = indexed.height;
  frame.indices = std::move(indexed.indices);
  gif.frames.push_back(std::move(frame));
  // Comes last, as the palette and the frame must be in place before rendering.
  gif.renderAllFrames();
  return gif;
}
