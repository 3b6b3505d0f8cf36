/*
 * Converts a length by way of one pivot unit per family of sources: millimetres for the metric
 * units, points for inches, points and picas, inches for pixels. The result depends on the order
 * of the multiplications as well as on the factors.
 */
#include "foundation/measure_units.h"

namespace {
// Divisions are multiplications by reciprocals, each product kept in single
// precision, so results match the stored values to the last bit.
constexpr float PerMm = 1.0f / 25.4f;
constexpr float Per72 = 1.0f / 72.0f;
constexpr float Per6 = 1.0f / 6.0f;
constexpr float PerPpi = 1.0f / ScreenPixelsPerInch;
} // namespace

float ConvertMeasure(int from, int to, float v) {
  if (v == 0.0f) return 0.0f;
  // An unknown unit code hands the value back unconverted. Past this check the inner defaults can
  // only mean umPixel, and so can the outer one.
  if (from < 0 || from > 5 || to < 0 || to > 5) return v;
  const float ppi = ScreenPixelsPerInch;
  switch (from) {
    case umCentimetres:
    case umMillimeters: {
      const float m = from == umCentimetres ? v * 10.0f : v;
      switch (to) {
        case umCentimetres: return m * 0.1f;
        case umMillimeters: return m;
        case umInches: return m * PerMm;
        case umPoints: { float t = m * PerMm; return t * 72.0f; }
        case umPica: { float t = m * PerMm; t = t * 72.0f; return t * Per6; }
        // 25.4 mm becomes about 1 inch, then about 96 pixels; folding the two factors into one
        // could change the last bit.
        default: { float t = m * PerMm; return t * ppi; }
      }
    }
    case umInches:
    case umPoints:
    case umPica: {
      // 2 picas become 12 points, and 1 inch becomes 72.
      const float p = from == umInches ? v * 72.0f : from == umPoints ? v : v * 6.0f;
      switch (to) {
        case umCentimetres: { float t = p * Per72; t = t * 25.4f; return t * 0.1f; }
        case umMillimeters: { float t = p * Per72; return t * 25.4f; }
        case umInches: return p * Per72;
        case umPoints: return p;
        case umPica: return p * Per6;
        default: { float t = p * Per72; return t * ppi; }
      }
    }
    default: {
      switch (to) {
        case umCentimetres: { float t = v * PerPpi; t = t * 25.4f; return t * 0.1f; }
        case umMillimeters: { float t = v * PerPpi; return t * 25.4f; }
        case umInches: return v * PerPpi;
        case umPoints: { float t = v * PerPpi; return t * 72.0f; }
        case umPica: { float t = v * PerPpi; t = t * 72.0f; return t * Per6; }
        default: return v;
      }
    }
  }
}
