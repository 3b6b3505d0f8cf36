#include "editor/text_measurer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QtMath>

namespace {

class QtTextMeasurer : public TextMeasurer {
 public:
  void SetFont(const MeasureFont& font) override {
    if (font == font_ && metrics_) return;
    font_ = font;
    QFont f(font.name);
    f.setPixelSize(qMax(1, qRound(font.size * 96.0 / 72.0)));
    f.setBold(font.styleBits & 1);
    f.setItalic(font.styleBits & 2);
    f.setUnderline(font.styleBits & 4);
    f.setStrikeOut(font.styleBits & 8);
    f.setKerning(true);
    metrics_ = std::make_unique<QFontMetricsF>(f);
  }
  const MeasureFont& Font() const override { return font_; }
  TextMetrics Metrics() const override {
    if (!metrics_) return {};
    return {qCeil(metrics_->height()), qCeil(metrics_->ascent())};
  }
  int TextWidth(const QString& text) const override {
    return metrics_ ? qRound(metrics_->horizontalAdvance(text)) : 0;
  }

 private:
  MeasureFont font_;
  std::unique_ptr<QFontMetricsF> metrics_;
};

} // namespace

std::unique_ptr<TextMeasurer> MakeQtTextMeasurer() { return std::make_unique<QtTextMeasurer>(); }
