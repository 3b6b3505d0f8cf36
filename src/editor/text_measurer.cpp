#include "editor/text_measurer.h"

#include "editor/device_font.h"

#include <QFontMetricsF>
#include <QHash>
#include <QtMath>
#include <map>

namespace {

// Shaping text is the expensive part of measuring; the reader measures every
// character as a pair with the one before it, so widths of one and two
// characters are kept per font.
struct FontCache {
  std::unique_ptr<QFontMetricsF> metrics;
  TextMetrics textMetrics;
  QHash<quint64, int> widths;
};

struct FontKey {
  QString name;
  int size;
  int styleBits;
  bool operator<(const FontKey& o) const {
    if (size != o.size) return size < o.size;
    if (styleBits != o.styleBits) return styleBits < o.styleBits;
    return name < o.name;
  }
};

class QtTextMeasurer : public TextMeasurer {
 public:
  void SetFont(const MeasureFont& font) override {
    if (current_ && font == font_) return;
    font_ = font;
    FontCache& cache = caches_[FontKey{font.name, font.size, font.styleBits}];
    if (!cache.metrics) {
      cache.metrics = std::make_unique<QFontMetricsF>(deviceFontOf(font));
      cache.textMetrics = {qCeil(cache.metrics->height()), qCeil(cache.metrics->ascent())};
    }
    current_ = &cache;
  }
  const MeasureFont& Font() const override { return font_; }
  TextMetrics Metrics() const override { return current_ ? current_->textMetrics : TextMetrics{}; }
  int TextWidth(const QString& text) const override {
    if (!current_ || text.isEmpty()) return 0;
    if (text.size() > 2) return qRound(current_->metrics->horizontalAdvance(text));
    const quint64 tagged = text.size() == 1
                               ? quint64(text[0].unicode())
                               : (quint64(1) << 32) | (quint64(text[0].unicode()) << 16) | text[1].unicode();
    auto it = current_->widths.constFind(tagged);
    if (it != current_->widths.constEnd()) return *it;
    const int width = qRound(current_->metrics->horizontalAdvance(text));
    current_->widths.insert(tagged, width);
    return width;
  }

 private:
  MeasureFont font_;
  FontCache* current_ = nullptr;
  std::map<FontKey, FontCache> caches_;
};

} // namespace

std::unique_ptr<TextMeasurer> MakeQtTextMeasurer() { return std::make_unique<QtTextMeasurer>(); }
