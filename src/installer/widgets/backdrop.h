#pragma once
// TBackDrop: the gradient that fills the installer's full-screen backdrop, one
// of seven pure colours fading to black in one of eight directions, drawn as
// 256 bands. One-way gradients run from one edge to the other; two-way ones
// have the start colour at both edges and meet in the middle, the second half
// the mirror of the first.

#include <QColor>
#include <QWidget>

enum class TDirection { bdUp, bdDown, bdLeft, bdRight, bdHorzIn, bdHorzOut, bdVertIn, bdVertOut };
enum class TBackClrs { clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite };

class TBackDrop : public QWidget {
  Q_OBJECT
 public:
  // Fills its parent's client area.
  explicit TBackDrop(QWidget* parent = nullptr);

  TDirection Direction() const { return direction_; }
  void SetDirection(TDirection value);
  TBackClrs Color() const { return color_; }
  void SetColor(TBackClrs value);

  static QColor ColorOf(TBackClrs color);
  // Paints the gradient over a rectangle of the size given, at 0,0.
  static void PaintGradient(QPainter& painter, const QSize& size, TDirection direction, TBackClrs color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TDirection direction_ = TDirection::bdUp;
  TBackClrs color_ = TBackClrs::clBlue;
};
