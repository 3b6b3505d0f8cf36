/*
 * Scales pictures with a separable filter. ScalePicture first brings the source down to
 * IntermediateSize, then hands it to ResampleImage. That builds one weight table for the columns
 * and one for the rows, filters horizontally into a buffer of doubles and then filters that buffer
 * vertically. Each table is worked out once and reused for every line along its axis, and values
 * are rounded to bytes only at the end, so the two passes don't add up rounding errors.
 */
#include "foundation/picture_resampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

double BellWeight(double x) {
  x = std::fabs(x);
  // Both pieces give 0.5 at x = 0.5, so the curve has no step there.
  if (x < 0.5) return 0.75 - x * x;
  if (x < 1.5) {
    const double t = x - 1.5;
    return 0.5 * t * t;
  }
  return 0.0;
}

QSize IntermediateSize(QSize source, QSize target) {
  return QSize(std::min(source.width(), 2 * target.width()), std::min(source.height(), 2 * target.height()));
}

namespace {

// The source pixels and weights of every target position along one direction.
struct Contributions {
  std::vector<int> first;      // per target position: first source index
  std::vector<int> count;      // per target position: how many source pixels
  std::vector<double> weights; // count weights per target position, from offset[i]
  // Positions near an edge have fewer source pixels, so the weights lie end to end and each run
  // needs its own start.
  std::vector<std::size_t> offset;
};

Contributions contributions(int sourceLength, int targetLength, const ResampleFilter& filter) {
  Contributions c;
  c.first.resize(static_cast<std::size_t>(targetLength));
  c.count.resize(static_cast<std::size_t>(targetLength));
  c.offset.resize(static_cast<std::size_t>(targetLength));
  const double scale = static_cast<double>(targetLength) / sourceLength;
  // Shrinking widens the kernel, so that every source pixel counts.
  const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;
  const double support = filter.support * stretch;
  for (int i = 0; i < targetLength; ++i) {
    // Pixel centres lie at half positions, hence the two 0.5 shifts. Shrinking 8 pixels to 4 gives
    // scale 0.5, stretch 2 and, with the Bell filter, support 3; target 0 is then centred at 0.5
    // and reads sources 0 to 4, with weights 0.6875, 0.6875, 0.28125, 0.03125 and 0 before
    // division by their total, 1.6875.
    const double centre = (i + 0.5) / scale - 0.5;
    const int left = std::max(0, static_cast<int>(std::floor(centre - support)));
    const int right = std::min(sourceLength - 1, static_cast<int>(std::ceil(centre + support)));
    const std::size_t start = c.weights.size();
    double total = 0.0;
    for (int j = left; j <= right; ++j) {
      const double w = filter.weight((j - centre) / stretch);
      c.weights.push_back(w);
      total += w;
    }
    const int n = right - left + 1;
    if (total <= 0.0) {
      // No source pixel under the kernel: take the nearest one.
      std::fill(c.weights.begin() + static_cast<std::ptrdiff_t>(start), c.weights.end(), 0.0);
      const int nearest = std::clamp(static_cast<int>(std::lround(centre)), left, right);
      c.weights[start + static_cast<std::size_t>(nearest - left)] = 1.0;
    } else {
      // Dividing by the total makes the weights sum to 1, which keeps brightness even where the
      // kernel is widened or cut off at an edge.
      for (std::size_t k = start; k < c.weights.size(); ++k) c.weights[k] /= total;
    }
    c.first[static_cast<std::size_t>(i)] = left;
    c.count[static_cast<std::size_t>(i)] = n;
    c.offset[static_cast<std::size_t>(i)] = start;
  }
  return c;
}

// Clamping comes before the narrowing cast, which would otherwise wrap 256 to 0.
inline std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

} // namespace

QImage ResampleImage(const QImage& source, QSize target, const ResampleFilter& filter) {
  if (source.isNull() || target.width() <= 0 || target.height() <= 0) return {};
  // This format also guarantees the 32-bit pixels that the QRgb casts below rely on.
  const QImage in = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int sw = in.width(), sh = in.height(), tw = target.width(), th = target.height();
  const Contributions horizontal = contributions(sw, tw, filter);
  const Contributions vertical = contributions(sh, th, filter);

  // Rows first into a buffer of doubles (four channels), then the columns.
  std::vector<double> rows(static_cast<std::size_t>(sh) * static_cast<std::size_t>(tw) * 4);
  // The buffer keeps the source height but already has the target width, in the order alpha, red,
  // green, blue.
  for (int y = 0; y < sh; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(in.constScanLine(y));
    double* out = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(tw) * 4;
    for (int x = 0; x < tw; ++x) {
      double a = 0, r = 0, g = 0, b = 0;
      const std::size_t base = horizontal.offset[static_cast<std::size_t>(x)];
      for (int k = 0; k < horizontal.count[static_cast<std::size_t>(x)]; ++k) {
        const QRgb p = line[horizontal.first[static_cast<std::size_t>(x)] + k];
        const double w = horizontal.weights[base + static_cast<std::size_t>(k)];
        a += w * qAlpha(p);
        r += w * qRed(p);
        g += w * qGreen(p);
        b += w * qBlue(p);
      }
      out[4 * x] = a;
      out[4 * x + 1] = r;
      out[4 * x + 2] = g;
      out[4 * x + 3] = b;
    }
  }

  QImage result(tw, th, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < th; ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    const std::size_t base = vertical.offset[static_cast<std::size_t>(y)];
    for (int x = 0; x < tw; ++x) {
      double a = 0, r = 0, g = 0, b = 0;
      for (int k = 0; k < vertical.count[static_cast<std::size_t>(y)]; ++k) {
        const double w = vertical.weights[base + static_cast<std::size_t>(k)];
        const double* p = rows.data() +
                          (static_cast<std::size_t>(vertical.first[static_cast<std::size_t>(y)] + k) * static_cast<std::size_t>(tw) +
                           static_cast<std::size_t>(x)) * 4;
        a += w * p[0];
        r += w * p[1];
        g += w * p[2];
        b += w * p[3];
      }
      // Alpha is rounded first because it is the upper limit for the three colours.
      const std::uint8_t alpha = toByte(a);
      // Premultiplied channels never exceed their alpha.
      line[x] = qRgba(std::min(toByte(r), alpha), std::min(toByte(g), alpha), std::min(toByte(b), alpha), alpha);
    }
  }
  return result;
}

QImage ScalePicture(const QImage& source, QSize target, const ResampleFilter& filter) {
  if (source.isNull() || target.width() <= 0 || target.height() <= 0) return {};
  const QSize middle = IntermediateSize(source.size(), target);
  // For a 4000 x 3000 source and a 100 x 100 target the middle is 200 x 200, so the filter reads
  // 40,000 pixels instead of 12 million. A source within twice the target in both directions skips
  // this step.
  QImage stretched = middle == source.size() ? source : source.scaled(middle, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return ResampleImage(stretched, target, filter).convertToFormat(QImage::Format_ARGB32);
}
