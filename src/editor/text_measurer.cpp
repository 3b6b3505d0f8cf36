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
// kept small: only the pairs met, in a table open-addressed by the pair, each
// with a byte of kerning (the extent less the character's width alone), which
// is a few pixels at most. A kerning that does not fit a byte is kept beside.
constexpr std::int32_t NotMeasured = std::numeric_limits<std::int32_t>::min();
constexpr std::int8_t KerningNotMeasured = std::numeric_limits<std::int8_t>::min();
constexpr std::int8_t KerningAside = KerningNotMeasured + 1;

class PairKerning {
 public:
  // The kerning stored for the pair, or KerningNotMeasured.
  std::int8_t Find(std::uint16_t pair) const {
    if (keys_.empty()) return KerningNotMeasured;
    for (std::size_t at = slotOf(pair);; at = (at + 1) & (keys_.size() - 1)) {
      if (kerning_[at] == KerningNotMeasured || keys_[at] == pair) return kerning_[at];
    }
  }

  void Add(std::uint16_t pair, std::int8_t kerning) {
    // At most three quarters full, so that a search ends soon.
    if (4 * (count_ + 1) > 3 * keys_.size()) grow();
    std::size_t at = slotOf(pair);
    while (kerning_[at] != KerningNotMeasured && keys_[at] != pair) at = (at + 1) & (keys_.size() - 1);
    if (kerning_[at] == KerningNotMeasured) ++count_;
    keys_[at] = pair;
    kerning_[at] = kerning;
  }

 private:
  std::size_t slotOf(std::uint16_t pair) const {
    return (std::uint32_t{pair} * 40503u >> 4) & (keys_.size() - 1);
  }

  void grow() {
    std::vector<std::uint16_t> keys = std::move(keys_);
    std::vector<std::int8_t> kerning = std::move(kerning_);
    const std::size_t size = keys.empty() ? 64 : 2 * keys.size();
    keys_.assign(size, 0);
    kerning_.assign(size, KerningNotMeasured);
    count_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (kerning[i] != KerningNotMeasured) Add(keys[i], kerning[i]);
    }
  }

  std::vector<std::uint16_t> keys_;  // previous << 8 | character
  std::vector<std::int8_t> kerning_;  // KerningNotMeasured: an empty slot
  std::size_t count_ = 0;
};

struct FontTables {
  explicit FontTables(const MeasureFont& measureFont)
      : font(measureFont), metrics(deviceFontOf(measureFont)),
        textMetrics{qCeil(metrics.height()), qCeil(metrics.ascent())} {
    alone.fill(NotMeasured);
  }

  QChar character(unsigned char c) const { return platform::byteToChar(c, font.codePage); }

  int Alone(unsigned char c) {
    std::int32_t& width = alone[c];
    if (width == NotMeasured) width = qRound(metrics.horizontalAdvance(QString(character(c))));
    return width;
  }

  int After(unsigned char previous, unsigned char c) {
    const auto pair = static_cast<std::uint16_t>(previous << 8 | c);
    const std::int8_t stored = kerning.Find(pair);
    if (stored == KerningAside) return aside.at(pair);
    if (stored != KerningNotMeasured) return Alone(c) + stored;
    const QChar chars[2] = {character(previous), character(c)};
    const int extent = qRound(metrics.horizontalAdvance(QString(chars, 2))) - Alone(previous);
    const int pairKerning = extent - Alone(c);
    if (pairKerning > KerningAside && pairKerning <= std::numeric_limits<std::int8_t>::max()) {
      kerning.Add(pair, static_cast<std::int8_t>(pairKerning));
    } else {
      kerning.Add(pair, KerningAside);
      aside[pair] = extent;
    }
    return extent;
  }

  const MeasureFont font;  // the key: face, size (zoom included), style bits, code page
  const QFontMetricsF metrics;
  const TextMetrics textMetrics;
  std::array<std::int32_t, 256> alone;
  PairKerning kerning;
  std::unordered_map<std::uint16_t, std::int32_t> aside;  // extents by previous << 8 | character
  std::uint64_t lastUse = 0;
};

// A page uses a handful of fonts; zooming and code page changes make new
// ones. Tables are kept for this many fonts, the least recently used going
// first. A font's tables hold at most 256 widths and 65,536 pairs.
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
