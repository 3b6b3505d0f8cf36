#include "converters/converter_tables.h"

#include "foundation/measure_units.h"

#include <cmath>

const std::string_view* RtfSpecialCharText(std::string_view word) {
  for (const RtfSpecialChar& entry : RtfSpecialChars) {
    if (entry.word == word) return &entry.text;
  }
  return nullptr;
}

// std::nearbyint rounds in the default mode: to the nearest, ties to even.
const int RtfDefaultMargin = static_cast<int>(std::nearbyint(ConvertMeasure(umMillimeters, umPixel, 3.0f) + 0.5f));
