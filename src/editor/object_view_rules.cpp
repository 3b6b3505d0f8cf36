/*
 * Integer arithmetic for drags and percent sizes: products are taken in 64 bits and clamped on the
 * way back, and KeptPercentOf tries the stored percentage before AsPercentOf works out a new one.
 */
#include "editor/object_view_rules.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

bool PressBecomesDrag(int dx, int dy) {
  dx = std::abs(dx);
  dy = std::abs(dy);
  return dx >= 2 && dy >= 2 && (dx >= 5 || dy >= 5);
}

int PercentOf(int length, int percent) {
  const std::int64_t value = std::int64_t{length} * percent / 100;
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

std::optional<std::int16_t> AsPercentOf(int length, int whole) {
  if (whole <= 0) return std::nullopt;
  return StoredLength(static_cast<int>(std::clamp<std::int64_t>(std::int64_t{length} * 100 / whole, INT_MIN, INT_MAX)));
}

std::optional<std::int16_t> KeptPercentOf(int length, int whole, std::int16_t stored) {
  // With whole 150 and stored 33 the length is 49; it keeps 33, where recomputing would give 32.
  if (whole > 0 && PercentOf(whole, stored) == length) return stored;
  return AsPercentOf(length, whole);
}

std::int16_t StoredLength(int length) {
  return static_cast<std::int16_t>(std::clamp(length, static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX)));
}
