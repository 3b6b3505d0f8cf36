#pragma once
// Measuring text: one small interface, a Qt implementation and a fixed-width
// one for exact layout tests. Fonts are given in points and measured at 96
// pixels per inch (pixel size = points x 96 / 72).

#include "platform/code_page.h"

#include <QString>
#include <memory>

// A font as it is measured and drawn; device_font.h makes one from a font of
// the document.
struct MeasureFont {
  QString name;
  int size = 10;        // points, already scaled by the zoom
  int styleBits = 0;    // 1 bold, 2 italic, 4 underline, 8 strike-out
  int codePage = platform::DefaultCodePage;  // the characters measured are bytes of it
  bool operator==(const MeasureFont&) const = default;
};

struct TextMetrics {
  int height = 0;
  int ascent = 0;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual void SetFont(const MeasureFont& font) = 0;
  virtual const MeasureFont& Font() const = 0;
  virtual TextMetrics Metrics() const = 0;
  // Width of a run of text in the current font, in whole pixels.
  virtual int TextWidth(const QString& text) const = 0;
  // Extent of a character (a byte of the font's code page) after the previous
  // one (previous < 0: none): the width of the pair less the width of the
  // previous character, so that kerning pairs count. Measured through
  // TextWidth unless a measurer knows better.
  virtual int CharWidth(unsigned char character, int previous) const;
};

// Through QFontMetricsF (needs a QGuiApplication). What it measures of a font
// is kept in tables, for the most recently used fonts only.
std::unique_ptr<TextMeasurer> MakeQtTextMeasurer();

// Every character is as wide as the font's size in points; height is
// size + size / 2, ascent size + size / 4. No kerning.
class FixedWidthMeasurer : public TextMeasurer {
 public:
  void SetFont(const MeasureFont& font) override { font_ = font; }
  const MeasureFont& Font() const override { return font_; }
  TextMetrics Metrics() const override { return {font_.size + font_.size / 2, font_.size + font_.size / 4}; }
  int TextWidth(const QString& text) const override { return static_cast<int>(text.size()) * font_.size; }

 private:
  MeasureFont font_;
};
