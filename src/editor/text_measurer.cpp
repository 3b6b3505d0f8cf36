#include "editor/text_measurer.h"

#include "editor/device_font.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

int TextMeasurer::CharWidth(unsigned char character, int previous) const {
  const int codePage = Font().codePage;
  const QChar c = platform::byteToChar(character, codePage);
  if (previous < 0) return TextWidth(QString(c));
  const QChar p = platform::byteToChar(static_cast<unsigned char>(previous), codePage);
  const QChar pair[2] = {p, c};
  return TextWidth(QString(pair, 2)) - TextWidth(QString(p));
}

namespace {

// Shaping text is the expensive part of measuring, and a document's text has
// only the 256 characters of its code page. So a font's measures are kept in
// tables indexed by bytes: each character's width alone, and for each
// character that came after another, its extent after that one (the pair's
// width less the first's, which holds the pair's kerning). Each entry is
// measured the first time it is needed, through the same QFontMetricsF calls
// on the same strings as measuring without tables, so the numbers are the same.
//
// A page holds every font it uses for as long as it is open, so the pairs are
// kept small: a row of 256 bytes for each character that came before another,
// each byte the pair's kerning (the extent less the character's width alone),
// which is a few pixels at most. A kerning that does not fit a byte is kept
// beside the rows.
constexpr std::int32_t NotMeasured = std::numeric_limits<std::int32_t>::min();
constexpr std::int8_t KerningNotMeasured = std::numeric_limits<std::int8_t>::min();
constexpr std::int8_t KerningAside = KerningNotMeasured + 1;

struct FontTables {
  explicit FontTables(const MeasureFont& measureFont)
      : font(measureFont), metrics(deviceFontOf(measureFont)),
        textMetrics{qCeil(metrics.height()), qCeil(metrics.ascent())} {
    alone.fill(NotMeasured);
    rowOf.fill(0);
  }

  QChar character(unsigned char c) const { return platform::byteToChar(c, font.codePage); }

  int Alone(unsigned char c) {
    std::int32_t& width = alone[c];
    if (width == NotMeasured) width = qRound(metrics.horizontalAdvance(QString(character(c))));
    return width;
  }

  int After(unsigned char previous, unsigned char c) {
    std::uint16_t& row = rowOf[previous];
    if (row == 0) {
      kerning.resize(kerning.size() + 256, KerningNotMeasured);
      row = static_cast<std::uint16_t>(kerning.size() / 256);
    }
    std::int8_t& stored = kerning[(std::size_t{row} - 1) * 256 + c];
    if (stored == KerningAside) return aside.at(static_cast<std::uint16_t>(previous << 8 | c));
    if (stored != KerningNotMeasured) return Alone(c) + stored;
    const QChar pair[2] = {character(previous), character(c)};
    const int extent = qRound(metrics.horizontalAdvance(QString(pair, 2))) - Alone(previous);
    const int pairKerning = extent - Alone(c);
    if (pairKerning > KerningAside && pairKerning <= std::numeric_limits<std::int8_t>::max()) {
      stored = static_cast<std::int8_t>(pairKerning);
    } else {
      stored = KerningAside;
      aside[static_cast<std::uint16_t>(previous << 8 | c)] = extent;
    }
    return extent;
  }

  const MeasureFont font;  // the key: face, size (zoom included), style bits, code page
  const QFontMetricsF metrics;
  const TextMetrics textMetrics;
  std::array<std::int32_t, 256> alone;
  // By the previous character: 0 no row yet, else its row's number from 1.
  std::array<std::uint16_t, 256> rowOf;
  std::vector<std::int8_t> kerning;  // the rows, one after the other
  std::unordered_map<std::uint16_t, std::int32_t> aside;  // extents by previous << 8 | character
  std::uint64_t lastUse = 0;
};

// A page uses a handful of fonts; zooming and code page changes make new
// ones. Tables are kept for this many fonts, the least recently used going
// first. A font's tables hold at most 256 entries of widths and 256 rows of
// 256 bytes of kerning.
constexpr std::size_t FontsKept = 32;

class QtTextMeasurer : public TextMeasurer {
 public:
  void SetFont(const MeasureFont& font) override {
    if (current_ && font == current_->font) return;
    current_ = nullptr;
    for (const auto& tables : fonts_) {
      if (tables->font == font) {
        current_ = tables.get();
        break;
      }
    }
    if (!current_) {
      if (fonts_.size() >= FontsKept) {
        auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                       [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        fonts_.erase(oldest);
      }
      fonts_.push_back(std::make_unique<FontTables>(font));
      current_ = fonts_.back().get();
    }
    current_->lastUse = ++uses_;
  }
  const MeasureFont& Font() const override { return current_ ? current_->font : noFont_; }
  TextMetrics Metrics() const override { return current_ ? current_->textMetrics : TextMetrics{}; }
  int TextWidth(const QString& text) const override {
    if (!current_ || text.isEmpty()) return 0;
    return qRound(current_->metrics.horizontalAdvance(text));
  }
  int CharWidth(unsigned char character, int previous) const override {
    if (!current_) return 0;
    if (previous < 0) return current_->Alone(character);
    return current_->After(static_cast<unsigned char>(previous), character);
  }

 private:
  MeasureFont noFont_;
  FontTables* current_ = nullptr;  // one of fonts_
  std::vector<std::unique_ptr<FontTables>> fonts_;
  std::uint64_t uses_ = 0;
};

} // namespace

std::unique_ptr<TextMeasurer> MakeQtTextMeasurer() { return std::make_unique<QtTextMeasurer>(); }
