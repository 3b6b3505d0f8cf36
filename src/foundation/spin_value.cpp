/*
 * Turns typed text into an int and moves a value by steps inside a range. Numbers are held in 64
 * bits and narrowed to int only after a check against the bounds of int.
 */
#include "foundation/spin_value.h"

#include <limits>

int SpinClamp(std::int64_t value, int minValue, int maxValue) {
  if (minValue != maxValue) {
    if (value < minValue) return minValue;
    if (value > maxValue) return maxValue;
  }
  constexpr std::int64_t lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
  return static_cast<int>(value < lowest ? lowest : value > highest ? highest : value);
}

int SpinTextValue(const QString& text, int minValue) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) negative = t[i++] == QLatin1Char('-');
  // Empty text and a lone sign both end here, since no digit is left to read.
  if (i == t.size()) return minValue;
  std::int64_t magnitude = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < u'0' || c > u'9') return minValue;
    magnitude = magnitude * 10 + (c - u'0');
    // Tested after each digit, so even a very long row of digits cannot overflow the 64-bit sum.
    // The extra 1 lets 2147483648 through, which fits an int only as a negative number; the check
    // after the loop refuses it without the minus sign.
    if (magnitude > std::int64_t(std::numeric_limits<int>::max()) + 1) return minValue;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int>::max()) return minValue;
  return static_cast<int>(value);
}

int SpinStep(int value, std::int64_t increment, int minValue, int maxValue) {
  return SpinClamp(std::int64_t(value) + increment, minValue, maxValue);
}

bool SpinAcceptsChar(QChar c, QChar decimalSeparator, bool editorEnabled) {
  const char16_t u = c.unicode();
  const bool control = u < 0x20 || u == 0x7F;
  if (!editorEnabled && (!control || u == 0x08)) return false;
  return control || u == u'+' || u == u'-' || (u >= u'0' && u <= u'9') || c == decimalSeparator;
}
