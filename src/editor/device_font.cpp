/*
 * Works out the font a document's text is measured and drawn in, and turns a device font back into
 * points. measureFontOf makes the MeasureFont that deviceFontOf and measureRunFont take. The room
 * measureRunFont adds and the shift scriptOffsetOf gives rest on the same half height, so the two
 * must change together.
 */
#include "editor/device_font.h"

#include "editor/paragraph_box.h"

#include <QtMath>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The face in Unicode. Layout and painting ask for the same few faces again
// and again: the last ones are kept (on each thread that asks).
QString faceOf(const std::string& face, int codePage) {
  struct Entry {
    std::string face;
    int codePage;
    QString name;
  };
  thread_local std::vector<Entry> recent;
  for (const Entry& entry : recent) {
    if (entry.codePage == codePage && entry.face == face) return entry.name;
  }
  constexpr std::size_t Kept = 8;
  // The entry added first goes first: a hit does not move an entry back.
  if (recent.size() == Kept) recent.erase(recent.begin());
  recent.push_back({face, codePage, platform::toUnicode(face, codePage)});
  return recent.back().name;
}

} // namespace

MeasureFont measureFontOf(const std::string& face, int points, int styleBits, int codePage, const ParagraphBox* box) {
  int size = std::clamp(points, 1, LargestFontSize);
  // Clamped again because the zoom can carry a size within the limits past either of them.
  if (box) size = std::clamp(box->ZoomScale(size), 1, LargestFontSize);
  return MeasureFont{faceOf(face, codePage), size, styleBits & 0x0F, codePage};
}

QFont deviceFontOf(const MeasureFont& font) { return DeviceFont(font.name, font.size, font.styleBits); }

TextMetrics measureRunFont(TextMeasurer& measurer, const CharacterFont& font) {
  measurer.SetFont(font.measure);
  TextMetrics m = measurer.Metrics();
  // With height 20 and ascent 16, subscript gives height 30 and superscript ascent 26.
  if (font.script == ScriptSubscript) m.height += m.height / 2;
  if (font.script == ScriptSuperscript) m.ascent += m.height / 2;
  return m;
}

int scriptOffsetOf(const CharacterFont& font, const TextMetrics& fontMetrics) {
  return font.script == ScriptSubscript ? fontMetrics.height / 2 : 0;
}

int pointsOfDeviceFont(const QFont& font) {
  // 16 pixels give 12 points. Qt reports -1 for the unit a font was not set in.
  if (font.pixelSize() > 0) return static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0));
  if (font.pointSizeF() > 0) return static_cast<int>(std::lround(font.pointSizeF()));
  return 0;
}
