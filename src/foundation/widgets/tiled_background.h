#pragma once
// The background that the ruler and the plain panel share: a bitmap tiled
// over the control, optionally with its transparent colour showing the
// control's colour, optionally lined up with the tiles of the controls around
// it; the control's colour alone when there is no bitmap. And TQoPanel, the
// plain panel that shows nothing but that background.

#include <QImage>
#include <QWidget>

#include <cstdint>

class QPainter;

class TiledBackground {
 public:
  const QImage& Background() const { return background_; }
  // Takes a copy of the bitmap.
  void SetBackground(const QImage& image);
  // The colour of the bitmap's bottom-left pixel shows the control's colour.
  bool BackgroundTransparent() const { return transparent_; }
  void SetBackgroundTransparent(bool on);
  // Tiles line up with the parent's position too, so that neighbouring
  // controls on one parent continue each other's pattern.
  bool BackgroundTrick() const { return trick_; }
  void SetBackgroundTrick(bool on);

  // Paints the clip rectangle of the control: its colour without a bitmap,
  // else the tiles.
  void Paint(QPainter& painter, const QWidget& control, const QRect& clip, const QColor& color);

  // The transparent copy is built once and kept until the bitmap, the
  // switches or the colours change.
  void DropCache() { cache_ = QImage(); }
  bool HasCache() const { return !cache_.isNull(); }

 private:
  QImage background_;
  bool transparent_ = false;
  bool trick_ = true;
  QImage cache_;
};

// The colour value a control paints with: a system colour through the
// control's palette, any other as it stands.
QColor ControlColor(const QWidget& control, std::uint32_t color);

class TQoPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TQoPanel(QWidget* parent = nullptr);

  std::uint32_t Color() const { return color_; }
  void SetColor(std::uint32_t color);
  const QImage& Background() const { return background_.Background(); }
  void SetBackground(const QImage& image);
  bool BackgroundTransparent() const { return background_.BackgroundTransparent(); }
  void SetBackgroundTransparent(bool on);
  bool BackgroundTrick() const { return background_.BackgroundTrick(); }
  void SetBackgroundTrick(bool on);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TiledBackground background_;
  std::uint32_t color_;
};
