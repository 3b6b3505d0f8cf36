// Splitter bars: the size a drag gives its target, drags driven by the mouse,
// targets refused or gone, the striped bar's stripes and the inner panel's margin.

#include "foundation/widgets/splitters.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Follows Qt's convention: the held buttons are empty on a release, and a move names no button
  // of its own but still reports the held one.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                    buttons, modifiers);
  // sendEvent delivers at once, so callers can check the bar on the next line.
  QApplication::sendEvent(w, &event);
}

// A drag of the bar by `delta` along its axis, through the given points.
void drag(QWidget* bar, std::initializer_list<QPoint> moves) {
  mouse(bar, QEvent::MouseButtonPress, QPoint(1, 1));
  // Starts at the press point, so an empty list gives a press and a release in the same place.
  QPoint last(1, 1);
  for (QPoint p : moves) {
    mouse(bar, QEvent::MouseMove, p);
    last = p;
  }
  mouse(bar, QEvent::MouseButtonRelease, last);
}

// A form 300 x 200 laid out by alignment: a target on one side, its bar, and
// a client-aligned rest.
struct Form {
  // Owns the layout, target, rest and bar as their parent, so a test may delete the target early
  // without a second deletion later.
  QWidget window;
  QWidget* target;
  QWidget* rest;
  explicit Form(TAlign side, int size = 100) {
    window.resize(300, 200);
    auto* layout = new AlignLayout(&window);
    target = new QWidget(&window);
    target->resize(size, size);
    SetControlAlign(target, side);
    layout->addWidget(target);
    rest = new QWidget(&window);
    SetControlAlign(rest, TAlign::alClient);
    layout->addWidget(rest);
  }
  template <class Bar>
  Bar* addBar() {
    auto* bar = new Bar(&window);
    window.layout()->addWidget(bar);
    // Comes after the bar has joined the layout: taking a target also aligns the bar, which places
    // it beside that target.
    bar->SetTargetControl(target);
    window.show();
    // Lays out now instead of waiting for the event loop, so that positions can be read straight
    // away.
    window.layout()->activate();
    return bar;
  }
};

TEST(Splitters, TheSizeADragGivesItsTarget) {
  struct Case {
    const char* name;
    TAlign align;
    QPoint offset;
    // min is the smallest target size, while max is the room to leave free in the parent, not a
    // largest size: 300 - 10 caps the last case at 290.
    int min, max;
    int expected;
    bool out;
  } cases[] = {
      {"left grows right", TAlign::alLeft, {30, 0}, 0, 0, 130, false},
      {"right grows left", TAlign::alRight, {-30, 0}, 0, 0, 130, false},
      {"top grows down", TAlign::alTop, {0, 25}, 0, 0, 105, false},
      {"bottom grows up", TAlign::alBottom, {0, 25}, 0, 0, 55, false},
      {"held at the minimum", TAlign::alLeft, {-90, 0}, 20, 0, 20, true},
      {"room left free", TAlign::alLeft, {500, 0}, 0, 10, 290, true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that never writes it fails.
    bool out = !c.out;
    const int extent = c.align == TAlign::alTop || c.align == TAlign::alBottom ? 200 : 300;
    // The alignment picks the axis: left and right start from the width 100, top and bottom from
    // the height 80. Moving down 25 gives 105 for a top target and 55 for a bottom one.
    EXPECT_EQ(SplitTargetSize(c.align, QSize(100, 80), c.offset, c.min, extent, c.max, &out), c.expected) << c.name;
    EXPECT_EQ(out, c.out) << c.name;
  }
}

TEST(Splitters, DraggingABarResizesItsTarget) {
  Form form(TAlign::alLeft);
  auto* bar = form.addBar<TWQoSplit>();
  EXPECT_TRUE(bar->Vertical());
  EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);
  EXPECT_EQ(bar->x(), 100);  // beside its target
  // Collects one letter per callback, so a single comparison checks both which ones ran and their
  // order.
  std::string events;
  bar->OnBeginSplit = [&](QObject* s) { events += s == bar ? "B" : "?"; };
  bar->OnMoveSplit = [&](QObject*) { events += "M"; };
  bar->OnEndingSplit = [&](QObject*) { events += "e"; };
  bar->OnEndSplit = [&](QObject*) { events += "E"; };

  mouse(bar, QEvent::MouseButtonPress, QPoint(1, 50));
  ASSERT_TRUE(bar->Dragging());
  auto* line = form.window.findChild<QRubberBand*>();
  ASSERT_TRUE(line && line->isVisible());
  mouse(bar, QEvent::MouseMove, QPoint(41, 50));
  // The offset is the mouse position in the bar's own coordinates, not the distance from the
  // press: pressed at x = 1 and moved to 41, it is 41. The target therefore ends at 100 + 41 =
  // 141.
  EXPECT_EQ(bar->Offset(), QPoint(41, 0));
  EXPECT_EQ(line->geometry().left(), bar->x() + 41);
  mouse(bar, QEvent::MouseButtonRelease, QPoint(41, 50));
  EXPECT_FALSE(bar->Dragging());
  EXPECT_FALSE(line->isVisible());
  EXPECT_EQ(form.target->width(), 141);
  EXPECT_EQ(bar->x(), 141);
  // The bar begins at 141 and takes 3 pixels, so the rest starts at 144.
  EXPECT_EQ(form.rest->x(), 144);
  EXPECT_EQ(events, "BMeE");
  // Cleared after the drag; a leftover offset would be applied again by the next one.
  EXPECT_EQ(bar->Offset(), QPoint(0, 0));

  // A drag without movement changes nothing.
  drag(bar, {});
  EXPECT_EQ(form.target->width(), 141);
}

TEST(Splitters, LimitsHoldTheLineAtTheLastAllowedPlace) {
  Form form(TAlign::alTop);
  auto* bar = form.addBar<TAEHSplit>();
  EXPECT_FALSE(bar->Vertical());
  bar->SetMintargetlimit(60);
  bar->SetMaxTargetLimit(10);
  mouse(bar, QEvent::MouseButtonPress, QPoint(1, 1));
  mouse(bar, QEvent::MouseMove, QPoint(1, -30));
  mouse(bar, QEvent::MouseMove, QPoint(1, -50));  // 50 < 60: the line stays at -30
  EXPECT_EQ(bar->Offset(), QPoint(0, -30));
  mouse(bar, QEvent::MouseButtonRelease, QPoint(1, -50));
  // 100 - 30 = 70: the release at -50 is refused as well and does not move the line.
  EXPECT_EQ(form.target->height(), 70);

  drag(bar, {QPoint(1, 500)});  // the room left free caps it: 200 - 10
  // A refused move is dropped, not shortened to the limit. The only move was refused, so the
  // offset stayed 0 and the height stays 70.
  EXPECT_EQ(form.target->height(), 70);
  drag(bar, {QPoint(1, 100), QPoint(1, 500)});
  // The first move is allowed, as 70 + 100 = 170 is below the cap of 190; the second is refused
  // and leaves it in force.
  EXPECT_EQ(form.target->height(), 170);
}

TEST(Splitters, OnlyAPlainLeftPressOnASizeableBarDrags) {
  Form form(TAlign::alRight);
  auto* bar = form.addBar<TWQoSplit>();
  mouse(bar, QEvent::MouseButtonPress, QPoint(1, 1), Qt::RightButton);
  EXPECT_FALSE(bar->Dragging());
  mouse(bar, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_FALSE(bar->Dragging());
  bar->SetSizeable(false);
  EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
  mouse(bar, QEvent::MouseButtonPress, QPoint(1, 1));
  EXPECT_FALSE(bar->Dragging());
  bar->SetSizeable(true);
  drag(bar, {QPoint(-20, 5)});  // a right-aligned target grows leftwards
  // 100 - (-20) = 120; the vertical 5 is ignored because the bar moves only sideways.
  EXPECT_EQ(form.target->width(), 120);
}

TEST(Splitters, RefusedAndVanishingTargets) {
  Form form(TAlign::alLeft);
  auto* bar = form.addBar<TWQoSplit>();
  bar->SetTargetControl(form.rest);  // client-aligned: refused, silently
  EXPECT_EQ(bar->TargetControl(), nullptr);
  // The bar takes its alignment from its target, so losing the target also takes the bar out of
  // the aligned row.
  EXPECT_EQ(ControlAlign(bar), TAlign::alNone);
  mouse(bar, QEvent::MouseButtonPress, QPoint(1, 1));
  EXPECT_FALSE(bar->Dragging());

  bar->SetTargetControl(form.target);
  bool ended = false;
  bar->OnEndSplit = [&](QObject*) { ended = true; };
  mouse(bar, QEvent::MouseButtonPress, QPoint(1, 1));
  ASSERT_TRUE(bar->Dragging());
  // Deleted in mid-drag: the bar must notice, finish the drag with its end callback and drop its
  // pointer to the target.
  delete form.target;
  EXPECT_FALSE(bar->Dragging());
  EXPECT_TRUE(ended);
  EXPECT_EQ(bar->TargetControl(), nullptr);
}

TEST(Splitters, TigerStripes) {
  TTigerSplit bar;
  bar.resize(35, 6);
  SetControlAlign(&bar, TAlign::alTop);
  EXPECT_EQ(bar.StripePositions(), (std::vector<int>{10, 20}));
  // A step of 0 would put every stripe in the same place; it is not kept, and the step reads back
  // as 10.
  bar.SetLineStep(0);
  EXPECT_EQ(bar.LineStep(), 10);
  bar.SetTrucco(4);
  bar.SetLineStep(8);
  // The first stripe lies at trucco plus one step, 4 + 8 = 12, and the others follow 8 apart.
  EXPECT_EQ(bar.StripePositions(), (std::vector<int>{12, 20, 28}));
  EXPECT_FALSE(bar.DefaultToXColor());

  // Painted: the bar's body in the panel colour, a stripe in the light colour.
  bar.SetTrucco(0);
  bar.SetLineStep(10);
  const QImage image = bar.grab().toImage();
  // A stripe's light column lies exactly at its position, with a dark column right after it.
  EXPECT_EQ(image.pixel(10, 3), bar.palette().color(QPalette::Light).rgb());
  EXPECT_EQ(image.pixel(11, 3), bar.palette().color(QPalette::Dark).rgb());
}

// A parent made smaller than its aligned controls squeezes them; made larger
// again, it gives them the size they had back, on every side.
TEST(Splitters, AControlSqueezedByItsParentGetsItsSizeBack) {
  for (const TAlign side : {TAlign::alLeft, TAlign::alRight, TAlign::alTop, TAlign::alBottom}) {
    SCOPED_TRACE(static_cast<int>(side));
    Form form(side, 100);
    form.window.show();
    // Reads the size along the side's own axis, the only one the alignment leaves to the target.
    const auto extent = [&] {
      return side == TAlign::alLeft || side == TAlign::alRight ? form.target->width() : form.target->height();
    };
    form.window.layout()->activate();
    EXPECT_EQ(extent(), 100);
    form.window.resize(40, 30);
    form.window.layout()->activate();
    EXPECT_LE(extent(), 40);
    form.window.resize(300, 200);
    form.window.layout()->activate();
    EXPECT_EQ(extent(), 100);
    // The rest gets what the target leaves: 300 - 100 = 200 wide by 200 high at the sides, 300
    // wide by 200 - 100 = 100 high at top or bottom.
    EXPECT_EQ(form.rest->width() + form.rest->height(), side == TAlign::alLeft || side == TAlign::alRight ? 200 + 200 : 300 + 100);

    // A size the program gives it while squeezed is the size it keeps.
    form.window.resize(40, 30);
    form.window.layout()->activate();
    // The layout has to tell this resize from its own squeezing: 20 replaces the remembered 100.
    form.target->resize(20, 20);
    form.window.resize(300, 200);
    form.window.layout()->activate();
    EXPECT_EQ(extent(), 20);
  }
}

TEST(Splitters, TheInnerPanelKeepsItsMargin) {
  TNoBgPaintPanel panel;
  panel.resize(100, 80);
  auto* layout = new AlignLayout(&panel);
  auto* child = new QWidget(&panel);
  SetControlAlign(child, TAlign::alClient);
  layout->addWidget(child);
  EXPECT_TRUE(panel.Transparent());
  panel.SetMargin(10);
  EXPECT_FALSE(panel.Transparent());
  panel.show();
  layout->activate();
  // The margin is taken off on all four sides: 100 - 20 by 80 - 20.
  EXPECT_EQ(child->geometry(), QRect(10, 10, 80, 60));
  panel.SetMargin(0);
  EXPECT_TRUE(panel.Transparent());

  int painted = 0, clicked = 0;
  panel.OnPaint = [&](QObject*) { ++painted; };
  panel.OnMyClick = [&](QObject*) { ++clicked; };
  panel.SetMargin(3);
  const QImage image = panel.grab().toImage();
  // How many paints a grab causes is not fixed, so one is enough.
  EXPECT_GT(painted, 0);
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
  mouse(&panel, QEvent::MouseButtonPress, QPoint(1, 1));
  // The press alone reports the click; no release was sent.
  EXPECT_EQ(clicked, 1);
}

} // namespace
