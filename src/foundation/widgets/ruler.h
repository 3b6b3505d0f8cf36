#pragma once
// The paragraph ruler of the page editor (TQoRuler): a scale, a band for the
// text width of the current text box, and four markers the user drags: the
// first-line indent, the hanging indent, the left-margin block and the right
// margin. While a marker is dragged the ghosts show where the markers were,
// the hint window shows the values and a dotted guide line runs over the
// control the host names; when the drag ends the host is told which value
// changed. The values and the drag rule live in RulerModel (ruler_model.h).

#include "foundation/ruler_model.h"
#include "foundation/widgets/align_layout.h"
#include "foundation/widgets/tiled_background.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class TQoRuler;

// One marker on the ruler, or the ghost of one (a ghost ignores the mouse).
class TQoMarker : public QWidget {
  Q_OBJECT
 public:
  TQoMarker(TQoRuler* ruler, RulerMarkerId id, bool ghost);

  RulerMarkerId Id() const { return id_; }
  bool Ghost() const { return ghost_; }
  bool Dragging() const { return dragging_; }
  const RulerMarker& State() const;
  // The x of the guide line last drawn, in the target's coordinates; -100
  // for none.
  int GuideLineX() const { return lastLineX_; }

  // Follows the state: place, size, repaint.
  void Sync();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  RulerMarker& state();
  void drawGuideLine(bool moving);

  TQoRuler* ruler_;
  RulerMarkerId id_;
  bool ghost_;
  bool dragging_ = false;
  int pressX_ = 0;
  QPointer<QWidget> target_;
  QPointer<QWidget> line_;
  int lastLineX_ = -100;
};

// The ruler's hint window: the ordinary hint with a black frame.
class TQoHintWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TQoHintWindow(QWidget* parent);
  QString Text() const { return text_; }
  // Shows the text with its top-left corner at a screen point.
  void ActivateHint(const QPoint& globalPos, const QString& text);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

class TQoRuler : public QWidget {
  Q_OBJECT
 public:
  // Asked at the start of every drag for the control over which the guide
  // line is drawn; leaving it empty draws none.
  using TQoOnGetTarget = std::function<void(QObject* Sender, QWidget*& Target)>;

  explicit TQoRuler(QWidget* parent = nullptr);

  // A horizontal ruler takes alNone, alTop and alBottom, a vertical one
  // alNone, alLeft and alRight; other values are ignored.
  TAlign AlignRuler() const { return ControlAlign(this); }
  void SetAlignRuler(TAlign align);
  int Divisions() const { return model_.Divisions(); }
  void SetDivisions(int value);
  int MarkSize() const { return markSize_; }
  void SetMarkSize(int value);
  int Mark2Size() const { return mark2Size_; }
  void SetMark2Size(int value);
  TMarkKind MarkKind() const { return markKind_; }
  void SetMarkKind(TMarkKind kind);
  TRulerKind RulerKind() const { return rulerKind_; }
  // Swaps width and height and takes the alignment alNone.
  void SetRulerKind(TRulerKind kind);
  const QImage& Background() const { return background_.Background(); }
  void SetBackground(const QImage& image);
  bool BackgroundTransparent() const { return background_.BackgroundTransparent(); }
  void SetBackgroundTransparent(bool on);
  bool BackgroundTrick() const { return background_.BackgroundTrick(); }
  void SetBackgroundTrick(bool on);
  // Markers, ticks, labels and band; off, only the background is painted
  // (the values are still kept). A vertical ruler never shows the markers.
  bool ShowControls() const { return showControls_; }
  void SetShowControls(bool on);
  int WindowStartOfs() const { return model_.WindowStartOfs(); }
  void SetWindowStartOfs(int value);
  int WindowSize() const { return model_.WindowSize(); }
  void SetWindowSize(int value);
  std::uint32_t WindowColor() const { return windowColor_; }
  void SetWindowColor(std::uint32_t color);
  bool WindowTransparent() const { return windowTransparent_; }
  void SetWindowTransparent(bool on);
  TPanelBevel Bevel() const { return bevel_; }
  void SetBevel(TPanelBevel bevel);
  TUnitOfMeasure UnitOfMeasure() const { return model_.UnitOfMeasure(); }
  void SetUnitOfMeasure(TUnitOfMeasure unit);
  float Indent() const { return model_.Indent(); }
  void SetIndent(float value);
  float MargLeft() const { return model_.MargLeft(); }
  void SetMargLeft(float value);
  float MargRight() const { return model_.MargRight(); }
  void SetMargRight(float value);
  std::uint32_t Color() const { return color_; }
  void SetColor(std::uint32_t color);
  // The hint text: indent + "  [" + left + ":" + right + "]".
  QString Caption() const { return model_.HintText(); }

  TNotifyEvent OnIndentChangedAfterMove, OnLeftChangedAfterMove, OnIAndLChangedAfterMove, OnRightChangedAfterMove;
  TQoOnGetTarget OnGetTarget;
  TNotifyEvent OnMoveStart, OnMoveStop;

  const RulerModel& Model() const { return model_; }
  TQoMarker* Marker(RulerMarkerId id) const { return markers_[static_cast<int>(id)]; }
  TQoMarker* GhostMarker(RulerMarkerId id) const { return ghosts_[static_cast<int>(id)]; }
  TQoHintWindow* HintWindow() const { return hint_; }
  // The control the guide line of the current drag runs over.
  QWidget* GuideTarget() const { return target_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class TQoMarker;
  void markerMoveBegin(TQoMarker* marker);
  void markerMoving(TQoMarker* marker);
  void markerMoveEnd(TQoMarker* marker);
  void syncMarkers();
  void textChanged();
  void showHint();
  void paintHorizontal(QPainter& painter);
  void paintVertical(QPainter& painter);

  RulerModel model_;
  TiledBackground background_;
  std::array<TQoMarker*, 4> markers_{};
  std::array<TQoMarker*, 4> ghosts_{};
  TQoHintWindow* hint_;
  QPointer<QWidget> target_;
  int markSize_ = 3;
  int mark2Size_ = 3;
  TMarkKind markKind_ = posA;
  TRulerKind rulerKind_ = rbHorizontal;
  bool showControls_ = true;
  std::uint32_t windowColor_;
  bool windowTransparent_ = false;
  TPanelBevel bevel_ = bvLowered;
  std::uint32_t color_;
};
