// The ruler widget: drags with the mouse and what the host is told, the hint
// window and the guide line, painting with and without its controls, its
// alignment and kind, and the tiled background it shares with the panel.

#include "foundation/system_colors.h"
#include "foundation/widgets/ruler.h"

#include "look_pictures.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A form with a ruler over a page; the page is the guide line's target.
struct RulerForm {
  // The form owns page and ruler as its child widgets, so the raw pointers below need no delete.
  QWidget form;
  QWidget* page;
  TQoRuler* ruler;
  std::vector<std::string> events;

  RulerForm() {
    form.resize(440, 200);
    page = new QWidget(&form);
    page->setGeometry(0, 30, 440, 170);
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, Qt::white);
    page->setPalette(p);
    ruler = new TQoRuler(&form);
    ruler->setGeometry(0, 0, 440, 20);
    // The window covers x 20 to 420 of the 440-pixel ruler. A marker's left edge lies 5 pixels
    // before its value, so a marker at value 0 stands at x 15.
    ruler->SetWindowStartOfs(20);
    ruler->SetWindowSize(400);
    ruler->SetMargLeft(10);
    ruler->SetIndent(5);
    ruler->SetMargRight(10);
    // Each handler appends its word to events, so the vector keeps the order in which they fired.
    // They are attached after the starting values, which keeps the setters above out of the list.
    // The lambdas hold this, so the struct must stay where it was built.
    auto note = [this](const char* what) { return [this, what](QObject*) { events.push_back(what); }; };
    ruler->OnIndentChangedAfterMove = note("indent");
    ruler->OnLeftChangedAfterMove = note("left");
    ruler->OnIAndLChangedAfterMove = note("indent and left");
    ruler->OnRightChangedAfterMove = note("right");
    ruler->OnMoveStart = note("start");
    ruler->OnMoveStop = note("stop");
    ruler->OnGetTarget = [this](QObject*, QWidget*& target) { target = page; };
    form.show();
  }

  // Null while the page has no child of that name, which is how the tests tell that there is no
  // guide line.
  QWidget* guideLine() const { return page->findChild<QWidget*>(QStringLiteral("RulerGuideLine")); }
};

// Compares red, green and blue only: both colours get full alpha first, so the alpha of a grabbed
// picture cannot cause a mismatch.
bool uniform(const QImage& image, QRgb color) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) | 0xFF000000u) != (color | 0xFF000000u)) return false;
  return true;
}

} // namespace

TEST(Ruler, DraggingAMarkerShowsHintGhostsAndGuideLineAndTellsTheHostAtTheEnd) {
  RulerForm f;
  TQoMarker* hanging = f.ruler->Marker(RulerMarkerId::Hanging);
  TQoMarker* indent = f.ruler->Marker(RulerMarkerId::Indent);
  const QPoint firstLine = indent->pos();
  const int start = hanging->x();

  look::mouse(hanging, QEvent::MouseButtonPress, {5, 4});
  EXPECT_EQ(f.events, (std::vector<std::string>{"start"}));
  EXPECT_EQ(f.ruler->GuideTarget(), f.page);
  TQoHintWindow* hint = f.ruler->HintWindow();
  ASSERT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->Text(), "5  [10:10]");
  EXPECT_EQ(hint->pos(), f.ruler->mapToGlobal(QPoint(20, 20 + 10)));
  EXPECT_TRUE(f.ruler->GhostMarker(RulerMarkerId::Hanging)->isVisible());

  // Mouse positions are relative to the marker, which moves along between events. Pressed at x 5,
  // the move to 17 shifts it by 12 pixels and the move to 13 by 8 more, 20 in all.
  look::mouse(hanging, QEvent::MouseMove, {17, 4});
  look::mouse(hanging, QEvent::MouseMove, {13, 4});
  EXPECT_EQ(hanging->x(), start + 20);
  EXPECT_EQ(f.ruler->Marker(RulerMarkerId::Block)->x(), start + 20);
  // The first line keeps its place on screen although the left margin moved under it.
  EXPECT_EQ(indent->pos(), firstLine);
  EXPECT_EQ(f.ruler->GhostMarker(RulerMarkerId::Hanging)->x(), start);
  EXPECT_EQ(hint->Text(), f.ruler->Caption());
  EXPECT_NE(hint->Text(), "5  [10:10]");
  QWidget* line = f.guideLine();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->x(), f.page->mapFromGlobal(hanging->mapToGlobal(QPoint(4, 0))).x());
  EXPECT_EQ(line->height(), f.page->height());

  look::mouse(hanging, QEvent::MouseButtonRelease, {13, 4});
  EXPECT_EQ(f.events, (std::vector<std::string>{"start", "indent and left", "stop"}));
  EXPECT_FALSE(hint->isVisible());
  EXPECT_FALSE(f.ruler->GhostMarker(RulerMarkerId::Hanging)->isVisible());
  // The guide line is gone once the button is up, not merely hidden, since the search by name
  // would still find a hidden one.
  EXPECT_EQ(f.guideLine(), nullptr);
  // The 20 pixels take the left margin from 10 to about 15.3 mm and the indent from 5 to about
  // -0.3 mm, so their sum, the first line's place, stays 15.
  EXPECT_NEAR(f.ruler->MargLeft() + f.ruler->Indent(), 15, 1e-4);
}

TEST(Ruler, EachMarkerFiresItsOwnEvent) {
  const struct {
    RulerMarkerId id;
    const char* event;
  } rows[] = {{RulerMarkerId::Indent, "indent"},
              {RulerMarkerId::Hanging, "indent and left"},
              {RulerMarkerId::Block, "left"},
              {RulerMarkerId::Right, "right"}};
  // A new form for each row, so that neither events nor marker positions carry over from the drag
  // before.
  for (const auto& row : rows) {
    RulerForm f;
    TQoMarker* m = f.ruler->Marker(row.id);
    look::mouse(m, QEvent::MouseButtonPress, {5, 2});
    // Three pixels left of the press point is enough to count as a change. The change event comes
    // once, between start and stop.
    look::mouse(m, QEvent::MouseMove, {2, 2});
    look::mouse(m, QEvent::MouseButtonRelease, {2, 2});
    EXPECT_EQ(f.events, (std::vector<std::string>{"start", row.event, "stop"})) << row.event;
  }
}

TEST(Ruler, ADragPastTheWindowStartResistsThenGoesBeyondAndADoubleClickBringsItBack) {
  RulerForm f;
  f.ruler->SetMargLeft(0);
  f.ruler->SetIndent(0);
  TQoMarker* indent = f.ruler->Marker(RulerMarkerId::Indent);
  look::mouse(indent, QEvent::MouseButtonPress, {5, 2});
  // While the marker resists it stays at x 15, so the same local position asks for 5 pixels to the
  // left again each time. These moves use up the resistance, and the next one goes beyond.
  for (int move = 0; move < MarkerResistance; ++move) look::mouse(indent, QEvent::MouseMove, {0, 2});
  EXPECT_EQ(indent->x(), 20 - 5);
  EXPECT_FALSE(indent->State().beyond);
  look::mouse(indent, QEvent::MouseMove, {0, 2});
  EXPECT_TRUE(indent->State().beyond);
  EXPECT_EQ(indent->x(), 20 - 7);
  EXPECT_LT(f.ruler->Indent(), 0);
  // The beyond marker is filled black.
  const QImage picture = indent->grab().toImage();
  EXPECT_EQ(picture.pixelColor(5, 3), QColor(Qt::black));
  look::mouse(indent, QEvent::MouseButtonRelease, {0, 2});

  // Drops the events of the drag, so that the list below holds just what the double click causes.
  f.events.clear();
  look::mouse(indent, QEvent::MouseButtonDblClick, {5, 2});
  look::mouse(indent, QEvent::MouseButtonRelease, {5, 2});
  EXPECT_FALSE(indent->State().beyond);
  EXPECT_EQ(indent->x(), 20 - 5);
  // The host is told the first line is back at the edge, and sets it so.
  EXPECT_EQ(f.events, (std::vector<std::string>{"start", "indent", "stop"}));
  EXPECT_EQ(f.ruler->Indent(), 0.0f);
  f.ruler->SetIndent(f.ruler->Indent());
  EXPECT_FALSE(indent->State().beyond);
}

// Beyond the window the marker stands still at the edge while its value
// follows the mouse: the mouse held 35 pixels left of the press point, 2 of
// them in the black marker's place beyond the edge, is 37 pixels out, move
// after move. The value ran away by the whole way at every move.
TEST(Ruler, AMarkerBeyondTheWindowFollowsTheMouse) {
  RulerForm f;
  f.ruler->SetMargLeft(0);
  f.ruler->SetIndent(0);
  TQoMarker* indent = f.ruler->Marker(RulerMarkerId::Indent);
  look::mouse(indent, QEvent::MouseButtonPress, {5, 2});
  // The moves that use up the resistance are followed by six more at the same local position. With
  // the marker at x 13 the mouse is at ruler x -17, and the press was at x 20, hence -37.
  // Repeating the move must not add to that.
  for (int move = 0; move <= MarkerResistance + 5; ++move) look::mouse(indent, QEvent::MouseMove, {-30, 2});
  EXPECT_TRUE(indent->State().beyond);
  EXPECT_EQ(indent->x(), 20 - 7);
  EXPECT_EQ(indent->State().value, -37);
  // Back towards the window: the mouse is now at ruler x 13 - 10 = 3, which is 17 pixels left of
  // the press at x 20. The marker is still beyond, so its value follows at once.
  look::mouse(indent, QEvent::MouseMove, {-10, 2});
  EXPECT_EQ(indent->State().value, -17);
  look::mouse(indent, QEvent::MouseButtonRelease, {-10, 2});
  // With a left margin of 0 the marker's value is the indent itself, -17 pixels or about -4.5 mm.
  EXPECT_NEAR(f.ruler->Indent(), ConvertMeasure(umPixel, umMillimeters, -17.0f), 1e-4);
  EXPECT_EQ(f.events.back(), "stop");
}

TEST(Ruler, WithoutATargetNoGuideLineIsDrawn) {
  RulerForm f;
  // The target handler is optional: without it the drag runs through to its stop event and just
  // draws no line.
  f.ruler->OnGetTarget = nullptr;
  TQoMarker* right = f.ruler->Marker(RulerMarkerId::Right);
  look::mouse(right, QEvent::MouseButtonPress, {5, 2});
  look::mouse(right, QEvent::MouseMove, {0, 2});
  EXPECT_EQ(f.guideLine(), nullptr);
  look::mouse(right, QEvent::MouseButtonRelease, {0, 2});
  EXPECT_EQ(f.events.back(), "stop");
}

TEST(Ruler, WithoutItsControlsOnlyTheBackgroundIsPainted) {
  RulerForm f;
  // The colour number has red in its lowest byte, so 0x2060A0 is red A0, green 60, blue 20. Three
  // different bytes make a swap of channels show up.
  f.ruler->SetColor(0x2060A0);
  f.ruler->SetShowControls(false);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.ruler->Marker(static_cast<RulerMarkerId>(i))->isVisible());
  EXPECT_TRUE(uniform(f.ruler->grab().toImage(), qRgb(0xA0, 0x60, 0x20)));
  // The values keep being tracked.
  f.ruler->SetMargLeft(20);
  EXPECT_EQ(f.ruler->Caption(), "5  [20:10]");

  f.ruler->SetShowControls(true);
  EXPECT_FALSE(uniform(f.ruler->grab().toImage(), qRgb(0xA0, 0x60, 0x20)));
}

TEST(Ruler, OneDivisionIsPaintedAsTwoAndStaysTwo) {
  RulerForm f;
  f.ruler->SetDivisions(1);
  // Grabbing forces a painting. The value 2 is then read from the property itself, so it is not
  // just the drawn scale that has two divisions.
  f.ruler->grab();
  EXPECT_EQ(f.ruler->Divisions(), 2);
}

TEST(Ruler, AlignmentFollowsTheKindAndTheKindSwapsTheSize) {
  QWidget parent;
  // Declared after its parent so that it is destroyed first. The other way round the parent would
  // delete a child that lives on the stack.
  TQoRuler ruler(&parent);
  ruler.resize(300, 20);
  // A horizontal ruler refuses a side alignment and keeps the one it had, here none. The vertical
  // ruler below treats alBottom the same way and stays at alLeft.
  ruler.SetAlignRuler(TAlign::alLeft);
  EXPECT_EQ(ruler.AlignRuler(), TAlign::alNone);
  ruler.SetAlignRuler(TAlign::alTop);
  EXPECT_EQ(ruler.AlignRuler(), TAlign::alTop);

  ruler.SetRulerKind(rbVertical);
  EXPECT_EQ(ruler.size(), QSize(20, 300));
  // The change of kind drops alTop, which does not suit a vertical ruler.
  EXPECT_EQ(ruler.AlignRuler(), TAlign::alNone);
  ruler.SetAlignRuler(TAlign::alLeft);
  EXPECT_EQ(ruler.AlignRuler(), TAlign::alLeft);
  ruler.SetAlignRuler(TAlign::alBottom);
  EXPECT_EQ(ruler.AlignRuler(), TAlign::alLeft);
  // Markers stand for horizontal lengths only.
  parent.show();
  // Asked only after the parent is shown, because a child of a hidden window counts as invisible
  // in any case and the check would prove nothing.
  EXPECT_FALSE(ruler.Marker(RulerMarkerId::Indent)->isVisible());
}

TEST(Ruler, UnitSwitchKeepsTheMarkersOnScreen) {
  RulerForm f;
  QPoint before[4];
  for (int i = 0; i < 4; ++i) before[i] = f.ruler->Marker(static_cast<RulerMarkerId>(i))->pos();
  f.ruler->SetUnitOfMeasure(umInches);
  EXPECT_EQ(f.ruler->Divisions(), 12);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.ruler->Marker(static_cast<RulerMarkerId>(i))->pos(), before[i]) << i;
}

// Saves pictures of the ruler in several states. The test itself checks just two pixels of the
// first picture, at the end.
TEST(Ruler, Look) {
  RulerForm f;
  f.form.resize(520, 200);
  f.ruler->resize(520, 20);
  f.ruler->SetWindowSize(460);
  f.ruler->SetMargLeft(15);
  f.ruler->SetIndent(10);
  f.ruler->SetMargRight(20);
  const QImage millimetres = f.ruler->grab().toImage();
  look::save(millimetres, "ruler_millimetres");

  // While the first-line marker is dragged: its ghost, and the hint.
  TQoMarker* indent = f.ruler->Marker(RulerMarkerId::Indent);
  look::mouse(indent, QEvent::MouseButtonPress, {5, 2});
  look::mouse(indent, QEvent::MouseMove, {30, 2});
  look::save(f.form.grab().toImage(), "ruler_dragging");
  look::save(f.ruler->HintWindow()->grab().toImage(), "ruler_hint");
  look::mouse(indent, QEvent::MouseButtonRelease, {30, 2});

  f.ruler->SetUnitOfMeasure(umInches);
  look::save(f.ruler->grab().toImage(), "ruler_inches");

  TQoRuler vertical;
  vertical.SetRulerKind(rbVertical);
  vertical.resize(20, 300);
  vertical.SetUnitOfMeasure(umCentimetres);
  vertical.SetWindowStartOfs(10);
  vertical.SetWindowSize(280);
  look::save(vertical.grab().toImage(), "ruler_vertical");

  // The band is the window colour, the ruler around it the button face.
  const QPalette palette = f.ruler->palette();
  // The window starts at x 20, so x 10 lies outside the band. x 250 lies between the left markers
  // and the right one.
  EXPECT_EQ(millimetres.pixelColor(10, 15), palette.color(QPalette::Button));
  EXPECT_EQ(millimetres.pixelColor(250, 15), palette.color(QPalette::Base));
}

// --- the tiled background ---------------------------------------------------------------

namespace {

// Red tells the column and green the row, so each of the tile's 16 pixels has its own colour and a
// painted pixel shows which tile pixel landed there.
QRgb tilePixel(int x, int y) { return qRgb(x * 60, y * 60, 0); }

QImage tile4() {
  QImage tile(4, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tile.setPixel(x, y, tilePixel(x, y));
  return tile;
}

} // namespace

TEST(QoPanel, TilesLineUpWithTheParentOrWithTheGrandparent) {
  QWidget window;
  window.resize(100, 100);
  // The holder's own offset of (2, 2) is what makes the two ways of lining up give different
  // pixels.
  auto* holder = new QWidget(&window);
  holder->setGeometry(2, 2, 90, 90);
  auto* panel = new TQoPanel(holder);
  panel->setGeometry(3, 5, 20, 20);
  panel->SetBackground(tile4());

  QImage picture = panel->grab().toImage();
  EXPECT_EQ(picture.pixel(0, 0), tilePixel((3 + 2) % 4, (5 + 2) % 4));  // with the parent's place

  // Now the panel's own place (3, 5) alone counts, so its first pixel is tile pixel (3, 1). One
  // pixel to the right the column wraps to 0, and at (5, 3) both sums are 8 and wrap to 0.
  panel->SetBackgroundTrick(false);
  picture = panel->grab().toImage();
  EXPECT_EQ(picture.pixel(0, 0), tilePixel(3 % 4, 5 % 4));
  EXPECT_EQ(picture.pixel(1, 0), tilePixel(0, 1));
  EXPECT_EQ(picture.pixel(5, 3), tilePixel(0, 0));
}

TEST(QoPanel, TheTransparentColourShowsThePanelColour) {
  QWidget window;
  auto* panel = new TQoPanel(&window);
  // At the window's origin and without the trick, panel and tile coordinates agree. The 8 pixels
  // hold two tiles each way.
  panel->setGeometry(0, 0, 8, 8);
  panel->SetBackground(tile4());
  panel->SetBackgroundTrick(false);
  panel->SetBackgroundTransparent(true);
  panel->SetColor(0x0000FF);  // red
  const QImage picture = panel->grab().toImage();
  // The bottom-left pixel's colour (0, 3) is the transparent one.
  EXPECT_EQ(picture.pixel(0, 3), qRgb(255, 0, 0));
  // The same tile pixel in the next tile: 4 % 4 is 0 and 7 % 4 is 3. The neighbour at (1, 3) has
  // another colour and stays.
  EXPECT_EQ(picture.pixel(4, 7), qRgb(255, 0, 0));
  EXPECT_EQ(picture.pixel(1, 3), tilePixel(1, 3));

  // A new colour is taken at once, not the one the first painting kept.
  panel->SetColor(0x00FF00);
  EXPECT_EQ(panel->grab().toImage().pixel(0, 3), qRgb(0, 255, 0));
}

TEST(QoPanel, WithoutABitmapThePanelIsItsColour) {
  TQoPanel panel;
  panel.SetColor(clWhite);
  EXPECT_TRUE(uniform(panel.grab().toImage(), qRgb(255, 255, 255)));
}
