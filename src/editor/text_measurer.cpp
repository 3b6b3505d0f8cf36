#include "editor/text_measurer.h"

#include "editor/device_font.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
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
constexpr std::int32_t NotMeasured = std::numeric_limits<std::int32_t>::min();
using ByteTable = std::array<std::int32_t, 256>;

struct FontTables {
  explicit FontTables(const MeasureFont& measureFont)
      : font(measureFont), metrics(deviceFontOf(measureFont)),
        textMetrics{qCeil(metrics.height()), qCeil(metrics.ascent())} {
    for (int b = 0; b < 256; ++b) characters[b] = platform::byteToChar(static_cast<unsigned char>(b), font.codePage);
    alone.fill(NotMeasured);
  }

  int Alone(unsigned char c) {
    std::int32_t& width = alone[c];
    if (width == NotMeasured) width = qRound(metrics.horizontalAdvance(QString(characters[c])));
    return width;
  }

  int After(unsigned char previous, unsigned char c) {
    std::unique_ptr<ByteTable>& row = after[previous];
    if (!row) {
      row = std::make_unique<ByteTable>();
      row->fill(NotMeasured);
    }
    std::int32_t& extent = (*row)[c];
    if (extent == NotMeasured) {
      const QChar pair[2] = {characters[previous], characters[c]};
      extent = qRound(metrics.horizontalAdvance(QString(pair, 2))) - Alone(previous);
    }
    return extent;
  }

  const MeasureFont font;  // the key: face, size (zoom included), style bits, code page
  const QFontMetricsF metrics;
  const TextMetrics textMetrics;
  std::array<QChar, 256> characters;
  ByteTable alone;
  std::array<std::unique_ptr<ByteTable>, 256> after;  // by the previous character; rows made when first met
  std::uint64_t lastUse = 0;
};

// A page uses a handful of fonts; zooming and code page changes make new
// ones. Tables are kept for this many fonts, the least recently used going
// first. A font's tables hold at most 257 rows of 256 entries.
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
