// The controls as they appear on a page, drawn offscreen. Set QUILLORY_LOOK_DIR
// to keep the pictures for a look.

#include "editor/caret.h"
#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/text_box/drag_control.h"
#include "foundation/shared_timer.h"

#include "widget_fixtures.h"

#include <QApplication>
#include <QPainter>
#include <QRubberBand>
#include <gtest/gtest.h>

namespace {

// A control standing for an object view: a picture-like rectangle.
class PictureView : public TDragCustomControl {
 public:
  explicit PictureView(QWidget* parent) : TDragCustomControl(parent) { setGeometry(60, 50, 160, 90); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(120, 170, 230));
    sky.setColorAt(1, QColor(220, 235, 250));
    p.fillRect(rect(), sky);
    p.setBrush(QColor(90, 150, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(-20, height() - 30, width() + 40, 60));
  }
};

// A text box as the caret sees it: a few lines of text and its caret.
class TextBox : public TDragCustomControl, public CaretHost {
 public:
  explicit TextBox(QWidget* parent) : TDragCustomControl(parent), caret(this) {
    setGeometry(20, 20, 360, 120);
    setFocusPolicy(Qt::ClickFocus);
  }
  TAEHcursor caret;

  TAEHparag* BoxFirstParagraph() const override { return nullptr; }
  bool BoxFocused() const override { return true; }
  bool BoxCanFocus() const override { return true; }
  bool BoxReadOnly() const override { return ReadOnly; }
  bool BoxLocked() const override { return Locked; }
  void FocusBox() override {}
  void ScrollBoxRectIntoView(const QRect&) override {}
  int PageClientHeight() const override { return height(); }
  void UpdateBoxRect(const QRect& rect) override { update(rect); }

  // Where the caret goes: after the given number of characters of line 0.
  TAEHTextPos afterCharacters(int count) const {
    TAEHTextPos pos;
    pos.character = count;
    pos.left = 10 + fontMetrics().horizontalAdvance(text.left(count));
    pos.top = 10;
    pos.height = fontMetrics().height();
    return pos;
  }

  const QString text = QStringLiteral("Il testo della pagina, con il cursore.");

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
    p.setPen(Qt::black);
    p.drawText(QPoint(10, 10 + fontMetrics().ascent()), text);
    caret.Paint(p);
  }
};

QImage pageImage(QWidget& page) {
  QApplication::processEvents();
  return page.grab().toImage();
}

} // namespace

TEST(ControlLook, HandlesAndSideLinesAroundASelectedControl) {
  fixtures::Page page;
  PictureView view(&page);
  page.show();
  view.Activate();
  const QImage active = pageImage(page);
  fixtures::saveLook(active, QStringLiteral("handles_active"));

  // Each handle: a black square edge round a white inside.
  const QPoint corner = view.HandleGroup->Handle(4)->pos();
  EXPECT_EQ(corner, QPoint(216, 136));
  EXPECT_EQ(active.pixelColor(corner), QColor(Qt::black));
  EXPECT_EQ(active.pixelColor(corner + QPoint(7, 7)), QColor(Qt::black));
  EXPECT_EQ(active.pixelColor(corner + QPoint(3, 3)), QColor(Qt::white));
  // The side lines alternate black and white just outside the control.
  int black = 0, white = 0;
  for (int x = 70; x < 110; ++x) {
    const QColor c = active.pixelColor(x, 49);
    black += c == QColor(Qt::black);
    white += c == QColor(Qt::white);
  }
  EXPECT_EQ(black, 20);
  EXPECT_EQ(white, 20);

  view.HandleGroup->SetShowInactive(true);
  const QImage inactive = pageImage(page);
  fixtures::saveLook(inactive, QStringLiteral("handles_inactive"));
  EXPECT_EQ(inactive.pixelColor(corner + QPoint(3, 3)), QColor(192, 192, 192));

  view.HandleGroup->SetShowInactive(false);
  view.SetShowFrame(true);
  const QImage framed = pageImage(page);
  fixtures::saveLook(framed, QStringLiteral("borders_only"));
  EXPECT_EQ(framed.pixelColor(corner + QPoint(7, 7)), QColor(Qt::white));  // page, no handle
}

TEST(ControlLook, TheRubberBandShowsTheRectangleDuringADrag) {
  fixtures::Page page;
  PictureView view(&page);
  page.show();
  view.Activate();
  TDragBorder* handle = view.HandleGroup->Handle(4);
  fixtures::sendMouse(handle, QEvent::MouseButtonPress, {4, 4});
  fixtures::sendMouse(handle, QEvent::MouseMove, {64, 44});
  const QImage dragging = pageImage(page);
  fixtures::saveLook(dragging, QStringLiteral("rubber_band"));
  ASSERT_NE(view.HandleGroup->RubberBand(), nullptr);
  EXPECT_EQ(view.HandleGroup->RubberBand()->geometry(), QRect(60, 50, 220, 130));
  // The handles are gone while the band shows, the one dragged included.
  EXPECT_NE(dragging.pixelColor(handle->pos() + QPoint(3, 3)), QColor(Qt::white));
  fixtures::sendMouse(handle, QEvent::MouseButtonRelease, {64, 44});
  EXPECT_EQ(view.geometry(), QRect(60, 50, 220, 130));
  fixtures::saveLook(pageImage(page), QStringLiteral("after_resize"));
}

TEST(ControlLook, TheCaretIsABarDrawnByItsBox) {
  TQo100Timer clock;
  CaretClockScope caretClock(clock);
  {
    fixtures::Page page;
    TextBox box(&page);
    page.show();
    box.caret.SetTextPos(box.afterCharacters(static_cast<int>(box.text.size())));
    box.caret.SetShown(true);
    const QImage shown = pageImage(page);
    fixtures::saveLook(shown, QStringLiteral("caret"));
    const QRect bar = box.caret.Bounds().translated(box.pos());
    EXPECT_EQ(bar.width(), 3);
    // The bar inverts the light box background: dark inside, light beside it.
    EXPECT_EQ(shown.pixelColor(bar.center()), QColor(0x0F, 0x0F, 0x0F));
    EXPECT_EQ(shown.pixelColor(bar.right() + 2, bar.bottom()), QColor(0xF0, 0xF0, 0xF0));

    for (int i = 0; i < 5; ++i) clock.Timer();
    const QImage blinked = pageImage(page);
    EXPECT_EQ(blinked.pixelColor(bar.center()), QColor(0xF0, 0xF0, 0xF0));
  }
}
