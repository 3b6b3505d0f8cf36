#pragma once
// A label whose text is drawn with an outline: nine times in the shadow
// colour around the text's place, then once in the font colour. Alignment,
// layout and word wrap do not apply.

#include <QColor>
#include <QLabel>

class TOutlLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TOutlLabel(QWidget* parent = nullptr);

  QColor ColourShadow() const { return colourShadow_; }
  void SetColourShadow(const QColor& colour);
  // Without Transparent the label fills its rectangle in Color first.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  QColor Color() const { return color_; }
  void SetColor(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colourShadow_ = Qt::black;
  QColor color_;
  bool transparent_ = false;
};
