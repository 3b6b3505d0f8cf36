/*
 * Computes kernel weights for filtered rescaling. Each kernel here is symmetric, so it folds the
 * distance with fabs and returns zero outside its support. ResampleFilterNumber pairs a kernel
 * with that support, and the two must change together.
 */
#include "foundation/resample_filters.h"

#include <cmath>
#include <numbers>

double BoxWeight(double x) { return std::fabs(x) <= 0.5 ? 1.0 : 0.0; }

double TriangleWeight(double x) {
  x = std::fabs(x);
  return x < 1.0 ? 1.0 - x : 0.0;
}

double HermiteWeight(double x) {
  x = std::fabs(x);
  return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
}

double BSplineWeight(double x) {
  x = std::fabs(x);
  // The two cubic pieces meet at x = 1, where both give 1/6.
  if (x < 1.0) return 0.5 * x * x * x - x * x + 2.0 / 3.0;
  if (x < 2.0) {
    const double t = 2.0 - x;
    return t * t * t / 6.0;
  }
  return 0.0;
}

namespace {
double sinc(double x) {
  // The limit at zero, where the quotient would be 0/0.
  if (x == 0.0) return 1.0;
  x *= std::numbers::pi;
  return std::sin(x) / x;
}
} // namespace

double Lanczos3Weight(double x) {
  x = std::fabs(x);
  return x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

double MitchellWeight(double x) {
  constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
  x = std::fabs(x);
  const double x2 = x * x, x3 = x2 * x;
  if (x < 1.0) return ((12 - 9 * B - 6 * C) * x3 + (-18 + 12 * B + 6 * C) * x2 + (6 - 2 * B)) / 6.0;
  if (x < 2.0)
    return ((-B - 6 * C) * x3 + (6 * B + 30 * C) * x2 + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
  return 0.0;
}

ResampleFilter ResampleFilterNumber(int number) {
  switch (number) {
    case 0: return {&BoxWeight, 0.5};
    case 1: return {&TriangleWeight, 1.0};
    case 2: return {&HermiteWeight, 1.0};
    case 4: return {&BSplineWeight, 2.0};
    case 5: return {&Lanczos3Weight, 3.0};
    case 6: return {&MitchellWeight, 2.0};
    // Number 3 arrives here too, since Bell is also the fallback.
    default: return BellFilter;
  }
}
