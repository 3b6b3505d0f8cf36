#pragma once
// The paragraph ruler without its widget: the four markers and their drag
// rule, the three values they stand for, the hint text, and the scale's ticks.
//
// Every length here is a whole pixel from the ruler's leading edge. A marker's
// value counts from its origin (the window's start, WindowStartOfs); its left
// edge sits 5 pixels before the value, so that its 11-pixel body is centred on
// it. The three values (Indent, MargLeft, MargRight) are in the ruler's unit:
//   the block and the hanging marker stand at px(MargLeft),
//   the first-line marker at px(MargLeft + Indent),
//   the right marker at WindowSize - px(MargRight).
// A marker that may leave its limits resists for eight mouse moves at the
// limit before it follows the mouse beyond it; it is then "beyond" and painted
// black, 2 pixels outside the limit, while its value keeps the true position.

#include "foundation/measure_units.h"

#include <QString>

#include <array>
#include <vector>

enum TRulerKind { rbHorizontal, rbVertical };
enum TMarkKind { posA, posB };  // posA: ticks rise from the lower edge; posB: they hang from the upper one
enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

// Moves at a limit before a marker that may pass it goes beyond.
constexpr int MarkerResistance = 8;

struct RulerMarker {
  enum Shape { PointingDown = 0, PointingUp = 1, Block = 2 };

  Shape shape = PointingDown;
  int origin = 0;  // ruler pixel of value 0
  int value = 0;   // pixels from the origin
  int minimum = 0;
  int maximum = 200;
  bool mayPassMinimum = false;
  bool mayPassMaximum = false;
  bool beyond = false;  // the value lies outside the limits
  int resistance = MarkerResistance;
  int left = 0;  // ruler pixel of the marker's left edge
  int top = 0;

  int width() const { return 11; }
  int height() const { return shape == Block ? 6 : 8; }

  // Places the marker at a value, as the ruler's setters do: a value outside
  // the limits leaves it at the limit (beyond it when it may pass).
  void PlaceAt(int v);
  void SetMinimum(int m);
  void SetMaximum(int m);
  // One mouse move of a drag to value v. True when the marker has just gone
  // beyond its limit.
  bool DragTo(int v);
  // The value a drag reaches with the mouse moved by dx from where it
  // pressed the marker: the value of the place where the marker stands. A
  // marker beyond its limit stands still at the limit while its value goes
  // on: taken from the value, each move added the whole way again.
  int DragValue(int dx) const;
  // A double click brings a marker that is beyond back to its limit.
  void DoubleClick();

  // Brings the marker back inside a limit that has just passed its value.
  void moveInsideLimit(int limit);
};

enum class RulerMarkerId { Indent = 0, Hanging = 1, Block = 2, Right = 3 };

class RulerModel {
 public:
  RulerModel();

  float Indent() const { return indent_; }
  float MargLeft() const { return margLeft_; }
  float MargRight() const { return margRight_; }
  // These three act even when the value is unchanged.
  void SetIndent(float value);
  void SetMargLeft(float value);
  void SetMargRight(float value);

  int WindowStartOfs() const { return windowStart_; }
  void SetWindowStartOfs(int value);
  int WindowSize() const { return windowSize_; }
  // Ignored when unchanged or negative.
  void SetWindowSize(int value);
  TUnitOfMeasure UnitOfMeasure() const { return unit_; }
  // Converts the three values, so that the markers stay where they were, and
  // sets Divisions for the unit.
  void SetUnitOfMeasure(TUnitOfMeasure unit);
  int Divisions() const { return divisions_; }
  void SetDivisions(int value) { divisions_ = value; }

  // Marker tops for a ruler of that height and marker inset.
  void SetMarkerTops(int height, int mark2Size);

  RulerMarker& marker(RulerMarkerId id) { return markers_[static_cast<int>(id)]; }
  const RulerMarker& marker(RulerMarkerId id) const { return markers_[static_cast<int>(id)]; }
  RulerMarker& ghost(RulerMarkerId id) { return ghosts_[static_cast<int>(id)]; }
  const RulerMarker& ghost(RulerMarkerId id) const { return ghosts_[static_cast<int>(id)]; }
  bool GhostsShown() const { return ghostsShown_; }

  // indent text + "  [" + left text + ":" + right text + "]".
  QString HintText() const { return hint_; }

  // The ruler's part of a drag: the ghosts take the markers' places at the
  // start; each move of a marker updates the values it stands for.
  void MoveBegin();
  void Moving(RulerMarkerId id);
  // The limits that keep the text's width hold from MoveBegin to MoveEnd.
  void MoveEnd();

 private:
  float px(float v) const { return ConvertMeasure(unit_, umPixel, v); }
  float units(float p) const { return ConvertMeasure(umPixel, unit_, p); }
  void rebuildHint();
  void raiseRightMinimum();
  void openLimits();
  void setDragLimits();

  float indent_ = 0, margLeft_ = 0, margRight_ = 0;
  int windowStart_ = 0;
  int windowSize_ = 200;
  TUnitOfMeasure unit_ = umMillimeters;
  int divisions_ = 10;
  std::array<RulerMarker, 4> markers_;
  std::array<RulerMarker, 4> ghosts_;
  bool ghostsShown_ = false;
  QString indentText_ = QStringLiteral("0"), leftText_ = QStringLiteral("0"), rightText_ = QStringLiteral("0");
  QString hint_;
};

// A value as the hint shows it: fixed point without decimals and with at most
// four significant digits, in scientific form ("1.235E4") when it has more
// than four integer digits. "." is the decimal point whatever the locale.
QString RulerValueText(float value);

// The scale: where a tick goes, whether it is black (a multiple of half a
// unit or of a unit) and the label of a unit tick (-1 for none).
struct RulerTick {
  int position;  // pixel along the ruler
  int index;     // counted from 0 at the window's start
  bool unit;     // a whole scale unit
  bool black;
  int label;
};

struct RulerScale {
  float step;       // pixels per tick
  int labelFactor;  // a unit tick i is labelled i x labelFactor div divisions
};
RulerScale RulerScaleFor(TUnitOfMeasure unit, int divisions, float pixelsPerInch = ScreenPixelsPerInch);

// Ticks from the window's start while the position lies before `end`
// (excluded); divisions below 2 count as 2. Tick 0 is not drawn and not
// listed. Ticks closer than one pixel are not drawn at all.
std::vector<RulerTick> RulerTicks(TUnitOfMeasure unit, int divisions, int start, float end,
                                  float pixelsPerInch = ScreenPixelsPerInch);
// Ticks per half unit: divisions div 2 from 10 divisions up, else divisions.
int RulerHalf(int divisions);

// Where the first tile of a tiled background starts along one axis, so that
// the tiles line up with a grid offset by `offset` (the control's position):
// (clip div tile) x tile - (offset mod tile).
int TileStart(int clip, int tile, int offset);
