/*
 * Turns the paragraph ruler's three values into marker positions, and dragged markers back into
 * values. The setters go from value to marker: they store the number, convert it with px and place
 * the marker. Moving goes the other way and expects the marker to hold its dragged value already.
 * A drag runs between MoveBegin, which sets limits from the markers' current places, and MoveEnd,
 * which opens them again. The free functions at the end keep no state; they compute the hint's
 * number text, the scale with its ticks, and the tile start.
 */
#include "foundation/ruler_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int MarkerHalfWidth = 5;  // from the left edge to the value
// Measured against the usual 5, 7 and 3 both put the marker 2 pixels outside its limit, on the
// left and on the right.
constexpr int OutsideBelow = 7;     // left edge of a marker held below its minimum
constexpr int OutsideAbove = 3;     // ... above its maximum

int roundToPixel(float v) { return static_cast<int>(std::lround(v)); }

} // namespace

// --- one marker ----------------------------------------------------------------------

void RulerMarker::PlaceAt(int v) {
  if (v < minimum) {
    left = origin + minimum - OutsideBelow;
    if (mayPassMinimum) {
      beyond = true;
      // No resistance is left, so a drag that goes on outside the limit follows the mouse at once
      // instead of waiting eight moves again.
      resistance = 0;
      value = v;
    } else {
      value = minimum;
    }
  } else if (v > maximum) {
    left = origin + maximum - OutsideAbove;
    if (mayPassMaximum) {
      beyond = true;
      resistance = 0;
      value = v;
    } else {
      value = maximum;
    }
  } else {
    beyond = false;
    resistance = MarkerResistance;
    value = v;
    left = origin + v - MarkerHalfWidth;
  }
}

void RulerMarker::SetMinimum(int m) {
  minimum = m;
  if (value < m) moveInsideLimit(m);
}

void RulerMarker::SetMaximum(int m) {
  maximum = m;
  if (value > m) moveInsideLimit(m);
}

// A marker beyond its limit goes back to its own value; one that the new
// limit passed goes to the limit.
void RulerMarker::moveInsideLimit(int limit) {
  // PlaceAt may set beyond again: with origin 0, a marker at 250 that may pass its maximum and
  // gets a new maximum of 220 keeps the value 250 and is drawn at 217.
  if (beyond) {
    beyond = false;
    resistance = -1;
    PlaceAt(value);
  } else {
    PlaceAt(limit);
  }
}

bool RulerMarker::DragTo(int v) {
  // The limits themselves count as inside, so a marker dragged exactly onto one is drawn centred
  // and gets its full resistance back.
  const bool below = v < minimum;
  const bool above = !below && v > maximum;
  if (!below && !above) {
    beyond = false;
    resistance = MarkerResistance;
    value = v;
    left = origin + v - MarkerHalfWidth;
    return false;
  }
  const int limit = below ? minimum : maximum;
  const int outside = origin + limit - (below ? OutsideBelow : OutsideAbove);
  if (!(below ? mayPassMinimum : mayPassMaximum)) {
    value = limit;
    left = outside;
    return false;
  }
  // Eight moves outside are used up here with the value held at the limit; the ninth goes beyond.
  // Coming back inside refills the count.
  if (resistance > 0) {
    --resistance;
    value = limit;
    left = origin + limit - MarkerHalfWidth;
    return false;
  }
  const bool wasBeyond = beyond;
  beyond = true;
  value = v;
  left = outside;
  // True only on the move that crosses over, not on later moves while the marker stays beyond.
  return !wasBeyond;
}

// With a minimum of 0, a marker beyond it is drawn at -7 from the origin, so the drag starts from
// -2 whatever its value is.
int RulerMarker::DragValue(int dx) const { return (beyond ? left - origin + MarkerHalfWidth : value) + dx; }

void RulerMarker::DoubleClick() {
  if (!beyond) return;
  if (value < minimum) PlaceAt(minimum);
  else if (value > maximum) PlaceAt(maximum);
}

// --- the ruler's values --------------------------------------------------------------

RulerModel::RulerModel() {
  const RulerMarker::Shape shapes[4] = {RulerMarker::PointingDown, RulerMarker::PointingUp, RulerMarker::Block,
                                        RulerMarker::PointingUp};
  for (int i = 0; i < 4; ++i) {
    for (RulerMarker* m : {&markers_[i], &ghosts_[i]}) {
      m->shape = shapes[i];
      m->origin = windowStart_;
      m->minimum = 0;
      m->maximum = windowSize_;
      // The left markers may pass the window's start and the right one its end, which is how
      // negative margins and indents can be shown.
      m->mayPassMinimum = i != static_cast<int>(RulerMarkerId::Right);
      m->mayPassMaximum = i == static_cast<int>(RulerMarkerId::Right);
      m->PlaceAt(i == static_cast<int>(RulerMarkerId::Right) ? windowSize_ - 2 : 0);
    }
  }
  SetMarkerTops(20, 3);
  rebuildHint();
}

void RulerModel::SetMarkerTops(int height, int mark2Size) {
  // For height 20 and inset 3 the tops are 0, 6, 13 and 6, in the order of RulerMarkerId.
  const int tops[4] = {mark2Size - 3, height - mark2Size - 11, height - mark2Size - 4, height - mark2Size - 11};
  for (int i = 0; i < 4; ++i) {
    markers_[i].top = tops[i];
    ghosts_[i].top = tops[i];
  }
}

void RulerModel::rebuildHint() {
  hint_ = indentText_ + QStringLiteral("  [") + leftText_ + QLatin1Char(':') + rightText_ + QLatin1Char(']');
}

void RulerModel::SetIndent(float value) {
  indent_ = value;
  // The indent counts from the left margin, so the marker needs the sum; margLeft_ must be up to
  // date before this runs.
  marker(RulerMarkerId::Indent).PlaceAt(roundToPixel(px(indent_ + margLeft_)));
  indentText_ = RulerValueText(value);
  rebuildHint();
}

void RulerModel::SetMargLeft(float value) {
  margLeft_ = value;
  const int p = roundToPixel(px(value));
  marker(RulerMarkerId::Block).PlaceAt(p);
  marker(RulerMarkerId::Hanging).PlaceAt(p);
  leftText_ = RulerValueText(value);
  // The first-line marker hangs on the left margin and has to move with it. This call also
  // rebuilds the hint, so that is not done separately here.
  SetIndent(indent_);
}

void RulerModel::SetMargRight(float value) {
  margRight_ = value;
  // The right margin is measured back from the window's end: in a window of 200 pixels, a margin
  // of 30 pixels puts the marker at 170, and one of -10 at 210, beyond its maximum.
  marker(RulerMarkerId::Right).PlaceAt(windowSize_ - roundToPixel(px(value)));
  rightText_ = RulerValueText(value);
  rebuildHint();
}

void RulerModel::SetWindowStartOfs(int value) {
  if (value == windowStart_) return;
  const float indent = indent_, left = margLeft_, right = margRight_;
  windowStart_ = value;
  for (int i = 0; i < 4; ++i) {
    markers_[i].origin = value;
    ghosts_[i].origin = value;
  }
  // A marker's left edge includes its origin, so the setters run again to redraw the same values
  // from the new start.
  SetIndent(indent);
  SetMargLeft(left);
  SetMargRight(right);
}

void RulerModel::SetWindowSize(int value) {
  if (value == windowSize_ || value < 0) return;
  const float indent = indent_, left = margLeft_, right = margRight_;
  windowSize_ = value;
  marker(RulerMarkerId::Right).SetMaximum(value);
  // The left markers may not pass their maximum, so it must match the new size before they are
  // placed; otherwise they would be held at the old limit.
  openLimits();
  SetMargRight(right);
  SetMargLeft(left);
  SetIndent(indent);
}

// Outside a drag the markers stand where the values put them anywhere in the
// window: limits left over from a drag in another paragraph would draw them
// at that paragraph's margins.
void RulerModel::openLimits() {
  marker(RulerMarkerId::Right).minimum = 0;
  for (RulerMarkerId id : {RulerMarkerId::Indent, RulerMarkerId::Hanging, RulerMarkerId::Block})
    marker(id).maximum = windowSize_;
}

// While a marker is dragged the text keeps a width of at least nothing: no
// left marker passes the right one, the first line included when the block
// carries it along, and the right marker passes none of them. Values that
// already lie past each other stay where they are and may only come back.
void RulerModel::setDragLimits() {
  RulerMarker& indentMarker = marker(RulerMarkerId::Indent);
  RulerMarker& hanging = marker(RulerMarkerId::Hanging);
  RulerMarker& block = marker(RulerMarkerId::Block);
  RulerMarker& right = marker(RulerMarkerId::Right);
  // With the hanging marker at 20, the first line at 50 and the right marker at 180 in a window of
  // 200, the right minimum becomes 50, the hanging and first-line maximum 180, and the block's
  // maximum 150, because the first line runs 30 ahead of it.
  right.minimum = std::min(right.value, std::max(hanging.value, indentMarker.value));
  const int rightEdge = std::min(right.value, windowSize_);
  hanging.maximum = std::max(hanging.value, rightEdge);
  indentMarker.maximum = std::max(indentMarker.value, rightEdge);
  const int firstLineAhead = std::max(0, indentMarker.value - hanging.value);
  block.maximum = std::max(block.value, rightEdge - firstLineAhead);
}

void RulerModel::SetUnitOfMeasure(TUnitOfMeasure unit) {
  if (unit == unit_) return;
  // All three conversions need the old unit, and the setters below convert to pixels with the new
  // one, so unit_ changes in between.
  const float indent = ConvertMeasure(unit_, unit, indent_);
  const float left = ConvertMeasure(unit_, unit, margLeft_);
  const float right = ConvertMeasure(unit_, unit, margRight_);
  unit_ = unit;
  divisions_ = (unit == umInches || unit == umPoints || unit == umPica) ? 12 : 10;
  SetMargLeft(left);
  SetIndent(indent);
  SetMargRight(right);
}

void RulerModel::MoveBegin() {
  // Comes before the loop because the right ghost copies the limits set here.
  setDragLimits();
  for (int i = 0; i < 4; ++i) {
    RulerMarker& g = ghosts_[i];
    g.origin = markers_[i].origin;
    if (i == static_cast<int>(RulerMarkerId::Right)) {
      g.minimum = markers_[i].minimum;
      g.maximum = markers_[i].maximum;
    }
    g.PlaceAt(markers_[i].value);
  }
  ghostsShown_ = true;
}

void RulerModel::raiseRightMinimum() {
  RulerMarker& right = marker(RulerMarkerId::Right);
  // A right marker that the values already passed is not pushed along on
  // screen: its value would no longer be the right margin.
  right.SetMinimum(std::min(right.value,
                            std::max(marker(RulerMarkerId::Hanging).value, marker(RulerMarkerId::Indent).value)));
}

void RulerModel::MoveEnd() {
  ghostsShown_ = false;
  openLimits();
}

void RulerModel::Moving(RulerMarkerId id) {
  RulerMarker& indentMarker = marker(RulerMarkerId::Indent);
  RulerMarker& hanging = marker(RulerMarkerId::Hanging);
  RulerMarker& block = marker(RulerMarkerId::Block);
  RulerMarker& right = marker(RulerMarkerId::Right);
  switch (id) {
    case RulerMarkerId::Indent:
      raiseRightMinimum();
      // Both markers count from the same origin, so their difference is the indent in pixels; it
      // is negative when the first line starts left of the others.
      indent_ = units(static_cast<float>(indentMarker.value - hanging.value));
      indentText_ = RulerValueText(indent_);
      rebuildHint();
      break;
    case RulerMarkerId::Hanging: {
      raiseRightMinimum();
      block.PlaceAt(hanging.value);
      // The first line stays where it was: what the left margin gains, the
      // indent loses.
      const float newLeft = units(static_cast<float>(block.value));
      // With a left margin of 10 and an indent of 5, a new left margin of 12 gives d = 2 and an
      // indent of 3; the sum stays 15.
      const float d = newLeft - margLeft_;
      margLeft_ = newLeft;
      indent_ = indent_ - d;
      indentText_ = RulerValueText(indent_);
      leftText_ = RulerValueText(margLeft_);
      rebuildHint();
      break;
    }
    case RulerMarkerId::Block:
      raiseRightMinimum();
      hanging.PlaceAt(block.value);
      margLeft_ = units(static_cast<float>(block.value));
      leftText_ = RulerValueText(margLeft_);
      // The indent keeps its number while its marker follows the block; the hint is rebuilt in
      // there as well.
      SetIndent(indent_);
      break;
    case RulerMarkerId::Right:
      hanging.SetMaximum(right.value);
      indentMarker.SetMaximum(right.value);
      // A right marker dragged past the window's end gives a negative margin.
      margRight_ = units(static_cast<float>(windowSize_ - right.value));
      rightText_ = RulerValueText(margRight_);
      rebuildHint();
      break;
  }
}

// --- texts, ticks, tiles --------------------------------------------------------------

QString RulerValueText(float value) {
  constexpr int Precision = 4;
  const double v = value;
  if (std::isnan(v)) return QStringLiteral("NAN");
  if (std::isinf(v)) return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

  // The value's decimal digits, rounded half away from zero to at most four
  // significant digits and no decimals.
  char buffer[40];
  // One digit, the point, then 17 decimals. The point is skipped by position, so the locale's
  // choice of character doesn't matter.
  std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(v));
  std::string digits;
  digits += buffer[0];
  digits.append(buffer + 2, 17);
  int exponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;  // integer digits
  if (std::fabs(v) == 0.0) exponent = 0;
  // 12.5 has two integer digits, so keep is 2, the third digit 5 rounds up and the text is "13".
  // For 0.05 it is -1, too small to round up to 1.
  const int keep = std::min(Precision, exponent);
  if (keep < 0) {
    digits.clear();
  } else {
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        // The carry ran through every kept digit: 9999.5 becomes 10000 with five integer digits
        // and is shown as "1E4". With keep at 0, 0.5 becomes 1 the same way.
        digits.insert(digits.begin(), '1');
        ++exponent;
      }
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Returned before the sign is added, so -0.3 gives "0" and not "-0".
  if (digits.empty()) return QStringLiteral("0");

  QString text = v < 0 ? QStringLiteral("-") : QString();
  if (exponent > Precision) {
    text += QLatin1Char(digits[0]);
    if (digits.size() > 1) text += QLatin1Char('.') + QString::fromLatin1(digits.substr(1));
    return text + QLatin1Char('E') + QString::number(exponent - 1);
  }
  std::string whole = digits.substr(0, static_cast<std::size_t>(std::min<int>(exponent, static_cast<int>(digits.size()))));
  // Puts back the zeros stripped above: 100 is down to the digit "1" with three integer digits.
  whole.append(static_cast<std::size_t>(exponent) - whole.size(), '0');
  return text + QString::fromLatin1(whole);
}

int RulerHalf(int divisions) { return divisions >= 10 ? divisions / 2 : divisions; }

RulerScale RulerScaleFor(TUnitOfMeasure unit, int divisions, float pixelsPerInch) {
  divisions = std::max(divisions, 2);
  switch (unit) {
    case umCentimetres: return {pixelsPerInch / (static_cast<float>(divisions) * 2.54f), 1};
    case umMillimeters: return {pixelsPerInch / (static_cast<float>(divisions) * 2.54f), 10};
    // Whole pixels per tick: 96 pixels per inch and 12 divisions give 8, and any remainder is
    // dropped. The metric units keep their fraction, about 3.78 for 10 divisions.
    case umInches: return {static_cast<float>(static_cast<int>(pixelsPerInch) / divisions), 1};
    case umPoints: return {static_cast<float>(static_cast<int>(pixelsPerInch) / divisions), 72};
    case umPica: return {static_cast<float>(static_cast<int>(pixelsPerInch) / divisions), 12};
    case umPixel: break;
  }
  return {static_cast<float>(100 / divisions), 100};
}

std::vector<RulerTick> RulerTicks(TUnitOfMeasure unit, int divisions, int start, float end, float pixelsPerInch) {
  divisions = std::max(divisions, 2);
  const RulerScale scale = RulerScaleFor(unit, divisions, pixelsPerInch);
  std::vector<RulerTick> ticks;
  // A step below a pixel draws nothing a reader could tell apart, and a step
  // of 0 would never reach the end.
  if (!(scale.step >= 1.0f)) return ticks;
  const int half = RulerHalf(divisions);
  float position = static_cast<float>(start);
  for (int i = 0; position < end; ++i, position += scale.step) {
    if (i == 0) continue;
    const bool unitTick = i % divisions == 0;
    // In points with 12 divisions, tick 6 is black without a label, tick 12 is labelled 72 and
    // tick 24 is labelled 144.
    ticks.push_back({roundToPixel(position), i, unitTick, unitTick || i % half == 0,
                     unitTick ? i * scale.labelFactor / divisions : -1});
  }
  return ticks;
}

// Clip 130, tile 50 and offset 20 give 100 - 20 = 80. The tile size must not be 0, as it divides
// both numbers.
int TileStart(int clip, int tile, int offset) { return (clip / tile) * tile - (offset % tile); }
