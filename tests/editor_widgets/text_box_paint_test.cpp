// A text box painted offscreen: its text, the selection highlight and the
// caret, a background picture tiled from the origin each kind of box takes,
// the hatch of a locked box in edit mode only, the borders of table cells,
// a transparent box, and its background kept in a stream. Expected pixels
// come from the box's own positions and the tile picture; set
// QUILLORY_LOOK_DIR to keep the pictures for a person to look at.

#include "../document/picture_fixtures.h"
#include "box_widget_fixtures.h"
#include "document/document_access.h"
#include "foundation/shared_timer.h"
#include "test_support.h"

#include "editor/device_font.h"
#include "editor/widgets/frames/page_background.h"
#include "foundation/system_colors.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace boxwfx;

const QColor Background(0xF0, 0xF0, 0xF0);

std::string lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "<Z S0 >Riga " + std::to_string(i) + " del testo";
  return text;
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& match) {
  int count = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) count += match(image.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}

class TextBoxPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arialStyleZero(doc);
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
  }

  TAEHbox* show(TAEHoggetto* page, TestPageView& view) {
    instance = page->NewTesto(0, nullptr, &context);
    return dynamic_cast<TAEHbox*>(instance->CreateVisual(&view));
  }

  // A table cell at (left, top) of a table box, as the table view makes it.
  std::unique_ptr<TAEHbox> cellOf(QWidget* table, QRect bounds) {
    auto cell = std::make_unique<TAEHbox>(table);
    cell->SetDocument(&doc);
    cell->CellTable = &tableObject;
    cell->setGeometry(bounds);
    return cell;
  }

  TQo100Timer clock;
  CaretClockScope caretClock{clock};  // the caret timer runs on it
  testing_support::MessageScript script;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  fakes::FrameSet frameSet;
  QObject context;
  std::unique_ptr<TAEHtesto> instance;
  TAEHoggetto tableObject;
};

TEST_F(TextBoxPaintTest, TheTextTheSelectionAndTheCaretShow) {
  TAEHoggetto* page = addPage(doc, "<Z S0 >Testo selezionato in parte<Z S0 >seconda riga");
  TestPageView view(&doc, &frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);

  // The text: ink within each line, and none below the text.
  const QImage plain = grab(*box);
  fixtures::saveLook(plain, QStringLiteral("box_text"));
  for (int p = 0; p < 2; ++p) {
    const TAEHTextPos start = box->Resolved({p, 0});
    const TAEHTextPos end = box->Resolved({p, static_cast<int>(box->Paragraphs[p]->Text.size())});
    EXPECT_GT(countPixels(plain, QRect(start.left, start.top, end.left - start.left, start.height),
                          [](QColor c) { return c.lightness() < 128; }),
              20)
        << p;
  }
  EXPECT_EQ(countPixels(plain, QRect(0, box->TextHeight() + 1, box->width(), 40),
                        [](QColor c) { return c != Background; }),
            0);

  // A selection of "selezionato": highlighted there and nowhere else.
  box->SetSelectionShown({0, 6}, {0, 17});
  const QImage selected = grab(*box);
  const TAEHTextPos from = box->Resolved({0, 6});
  const TAEHTextPos to = box->Resolved({0, 17});
  const QColor highlight = box->HighlightColor();
  const QRect stretch(from.left, from.top, to.left - from.left, from.height);
  const int area = stretch.width() * stretch.height();
  EXPECT_GT(countPixels(selected, stretch, [&](QColor c) { return c == highlight; }), area / 2);
  EXPECT_EQ(countPixels(selected, QRect(0, 0, from.left - 1, box->height()), [&](QColor c) { return c == highlight; }),
            0);
  EXPECT_EQ(countPixels(selected, QRect(to.left + 1, 0, box->width(), box->height()),
                        [&](QColor c) { return c == highlight; }),
            0);

  // The caret: a bar at its place that inverts what lies under it.
  view.show();
  view.activateWindow();
  QApplication::setActiveWindow(&view);
  box->SetFocus();
  box->SetSelectionShown({1, 7}, {1, 7});
  ASSERT_TRUE(box->Caret.BarDrawn());
  const QImage withCaret = grab(*box);
  fixtures::saveLook(withCaret, QStringLiteral("box_caret"));
  const QRect bar = box->Caret.Bounds();
  EXPECT_EQ(bar, QRect(box->Resolved({1, 7}).left, box->Resolved({1, 7}).top, 3, box->Resolved({1, 7}).height));
  box->Caret.ToggleCaret();  // the blink's off phase
  ASSERT_FALSE(box->Caret.BarDrawn());
  const QImage withoutCaret = grab(*box);
  int differing = 0;
  for (int y = 0; y < withCaret.height(); ++y) {
    for (int x = 0; x < withCaret.width(); ++x) {
      if (withCaret.pixel(x, y) == withoutCaret.pixel(x, y)) continue;
      ++differing;
      EXPECT_TRUE(bar.contains(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(differing, bar.width() * bar.height());

  // A selection and the caret together, for a person to look at.
  box->SetSelectionShown({0, 6}, {0, 17});
  fixtures::saveLook(grab(*box), QStringLiteral("box_selection"));
}

// Underlines (the underline style bit, and links) drawn under their own
// text, also when the box does not stand at its window's corner: a page view
// placed inside a window, painted with the window.
TEST_F(TextBoxPaintTest, UnderlinesSitUnderTheirTextWhereverTheBoxStands) {
  TAEHoggetto* page = addPage(doc, "<Z S0 >Testo <Y y4 >sottolineato<Y y0 > e <Y y8 >barrato<Y y0 > no");
  QWidget window;
  window.resize(420, 300);
  TestPageView view(&doc, &frameSet, QSize(380, 150));
  view.setParent(&window);
  view.move(11, 104);
  window.show();
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  QImage shot(window.size(), QImage::Format_RGB32);
  shot.fill(Qt::white);
  window.render(&shot);
  fixtures::saveLook(shot, QStringLiteral("box_underline_offset"));

  const QPoint at = box->mapTo(&window, QPoint(0, 0));
  ASSERT_EQ(at, QPoint(11, 104));
  const TAEHparag& paragraph = *box->Paragraphs[0];
  const TAEHline& line = paragraph.Lines[0];
  const TAEHTextPos start = box->Resolved({0, 6});
  const TAEHTextPos end = box->Resolved({0, 18});
  const int baseline = start.top + line.Ascent;
  const int lineBottom = start.top + start.height;
  auto dark = [](QColor c) { return c.lightness() < 128; };
  // A row of ink between the baseline and the line's bottom, across the
  // underlined words and not under the plain ones.
  auto inkRow = [&](int from, int to, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      if (countPixels(shot, QRect(at.x() + from, at.y() + y, to - from, 1), dark) >= (to - from) * 9 / 10) return y;
    }
    return -1;
  };
  const int plainLeft = box->Resolved({0, 0}).left, plainRight = start.left - 1;
  EXPECT_NE(inkRow(start.left, end.left, baseline + 1, lineBottom), -1);
  EXPECT_EQ(inkRow(plainLeft, plainRight, baseline + 1, lineBottom), -1);
  // The strike-out: a row of ink across the struck word above the baseline.
  const int struckLeft = box->Resolved({0, 21}).left, struckRight = box->Resolved({0, 28}).left;
  EXPECT_NE(inkRow(struckLeft, struckRight, start.top, baseline), -1);
  EXPECT_EQ(inkRow(plainLeft, plainRight, start.top, baseline), -1);
  // No stray line anywhere else on the page.
  const QRect client(at, view.viewport()->size());
  EXPECT_EQ(countPixels(shot, QRect(client.left(), at.y() + lineBottom + 1, client.width(), client.bottom() - at.y() - lineBottom), dark), 0);
}

// The box draws the glyphs of the paragraphs it paints font by font, a band
// of paragraphs at a time, filling its background band by band: the picture
// is the one each paragraph paints alone over the whole background, with its
// fonts, links, underlines and strike-outs, and a selection that starts and
// ends inside lines of different paragraphs.
TEST_F(TextBoxPaintTest, GlyphsDrawnFontByFontPaintWhatEachParagraphPaints) {
  TAEHoggetto* page = addPage(doc,
                              "<Z S0 >Testo <Y F\"Courier New\" >diverso<Y > e <Y s14 y1 >grande<Y > con "
                              "<$00000003>un collegamento<%> e <Y y4 >sottolineato<Y >"
                              "<Z S0 ><Y y8 >barrato<Y > poi <Y y2 >corsivo<Y > e <$00000003>ancora<%> fine"
                              "<Z S0 >Riga <Y F\"Times New Roman\" s8 >piccola<Y > di chiusura" +
                                  lines(30));
  TestPageView view(&doc, &frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  for (const bool selected : {false, true}) {
    if (selected) box->SetSelectionShown({0, 8}, {1, 12});
    const QImage batched = grab(*box);
    QImage alone(batched.size(), QImage::Format_RGB32);
    alone.fill(Background);
    {
      QPainter painter(&alone);
      painter.setPen(Qt::black);
      for (std::size_t i = 0; i < box->Paragraphs.size(); ++i) box->Paragraphs[i]->Paint(painter, static_cast<int>(i));
    }
    EXPECT_EQ(countPixels(alone, alone.rect(), [](QColor c) { return c.lightness() < 128; }) > 100, true) << selected;
    int differing = 0;
    for (int y = 0; y < alone.height(); ++y) {
      for (int x = 0; x < alone.width(); ++x) differing += batched.pixel(x, y) != alone.pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << selected;
  }
}

// Where each run of ink starts along a band of rows: the columns where ink
// begins after at least three empty columns (the words of a line).
std::vector<int> inkStarts(const QImage& image, int top, int bottom) {
  std::vector<int> starts;
  int empty = 3;
  for (int x = 0; x < image.width(); ++x) {
    bool ink = false;
    for (int y = top; y < bottom && !ink; ++y) ink = image.pixelColor(x, y).lightness() < 160;
    if (ink && empty >= 3) starts.push_back(x);
    empty = ink ? 0 : empty + 1;
  }
  return starts;
}

// A long line of Arial at 10 points: its characters stand where Qt's own
// text layout puts them in the same font, and the words painted start where
// Qt paints them, so letters and blanks are spaced evenly.
TEST_F(TextBoxPaintTest, ALongLineOfArialIsSpacedAsQtLaysItOut) {
  const std::string words =
      "Il carattere Arial a dieci punti deve avere lettere e spazi regolari su tutta la riga, "
      "anche quando la riga e lunga: Quillory misura e disegna le parole allo stesso modo.";
  TAEHoggetto* page = addPage(doc, "<Z S0 >" + words);
  TestPageView view(&doc, &frameSet, QSize(1400, 120));
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->Paragraphs[0]->Lines.size(), 1u);
  const TAEHline& line = box->Paragraphs[0]->Lines[0];

  const QFont font = deviceFontOf(MeasureFont{QStringLiteral("Arial"), 10, 0, platform::DefaultCodePage});
  const QString text = QString::fromLatin1(words.c_str());
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine qtLine = layout.createLine();
  layout.endLayout();
  const TAEHTextPos first = box->Resolved({0, 0});
  int worst = 0;
  for (int k = 0; k <= static_cast<int>(words.size()); ++k) {
    const int ours = box->Resolved({0, k}).left - first.left;
    worst = std::max(worst, std::abs(ours - qRound(qtLine.cursorToX(k))));
  }
  EXPECT_LE(worst, 1);

  const QImage painted = grab(*box);
  QImage reference(painted.size(), QImage::Format_RGB32);
  reference.fill(Background);
  {
    QPainter painter(&reference);
    painter.setPen(Qt::black);
    layout.draw(&painter, QPointF(first.left, first.top + line.Ascent - qtLine.ascent()));
  }
  fixtures::saveLook(painted.copy(0, 0, 900, first.top + first.height + 4), QStringLiteral("box_arial_line"));
  fixtures::saveLook(reference.copy(0, 0, 900, first.top + first.height + 4), QStringLiteral("box_arial_line_qt"));
  const std::vector<int> ourWords = inkStarts(painted, first.top, first.top + first.height);
  const std::vector<int> qtWords = inkStarts(reference, first.top, first.top + first.height);
  ASSERT_EQ(ourWords.size(), qtWords.size());
  ASSERT_GT(ourWords.size(), 20u);
  for (std::size_t i = 0; i < ourWords.size(); ++i) EXPECT_LE(std::abs(ourWords[i] - qtWords[i]), 1) << i;
}

// A background or a text colour that names a system colour paints the
// palette's colour for it: the window colour is the white of paper, the
// button face the grey of panels. The placeholder of a page not yet loaded
// paints its colour the same way.
TEST_F(TextBoxPaintTest, SystemColoursPaintThePalettesColours) {
  TAEHoggetto* page = addPage(doc, "<Z S0 >Carta bianca");
  page->Record().setI32(rec::page::BackgroundColor, static_cast<std::int32_t>(clWindow));
  TestPageView view(&doc, &frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  const QPalette palette = box->palette();
  ASSERT_NE(palette.color(QPalette::Base), palette.color(QPalette::Window));
  const QImage paper = grab(*box);
  fixtures::saveLook(paper, QStringLiteral("box_system_window_colour"));
  EXPECT_EQ(paper.pixelColor(200, 150), palette.color(QPalette::Base));
  box->SetBackColor(static_cast<std::int32_t>(clBtnFace));
  EXPECT_EQ(grab(*box).pixelColor(200, 150), palette.color(QPalette::Window));

  EXPECT_EQ(box->ColorOf(static_cast<std::int32_t>(clWindowText)), palette.color(QPalette::Text));
  EXPECT_EQ(box->ColorOf(0x0000FF), QColor(Qt::red));
  EXPECT_EQ(box->ColorOf(-1), QColor(Qt::black));

  TAEHsfondo placeholder;
  placeholder.resize(40, 20);
  placeholder.Color = static_cast<std::int32_t>(clWindow);
  EXPECT_EQ(grab(placeholder).pixelColor(20, 10), placeholder.palette().color(QPalette::Base));
}

TEST_F(TextBoxPaintTest, ATiledBackgroundStartsAtThePagesGridAndRepaintsInPlace) {
  const QImage tile = tileImage(16, 8);
  TAEHoggetto* picture = tilePicture(doc, tile);
  TAEHoggetto* page = addPage(doc, lines(2));
  TestPageView view(&doc, &frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  box->SetBackImage(picture);
  const QImage full = grab(*box);
  fixtures::saveLook(full, QStringLiteral("box_tiles"));
  const int below = box->TextHeight() + 2;
  for (const QPoint p : {QPoint(0, below), QPoint(37, below + 5), QPoint(200, 150), QPoint(box->width() - 1, box->height() - 1)}) {
    EXPECT_EQ(full.pixelColor(p), tile.pixelColor(p.x() % 16, p.y() % 8)) << p.x() << "," << p.y();
  }
  // A repaint of part of the box lines up with the rest.
  QImage part = full.copy();
  const QRect area(37, below + 3, 50, 30);
  part.fill(Qt::magenta);
  box->render(&part, area.topLeft(), QRegion(area));
  EXPECT_EQ(part.copy(area), full.copy(area));
}

// Glyphs that a fixed line height lets reach below their paragraph are
// painted again when only the paragraph below them is repainted (as after
// typing in it), not wiped by its background.
TEST_F(TextBoxPaintTest, GlyphsBelowAFixedLineHeightStayWhenTheParagraphBelowRepaints) {
  TAEHoggetto* page = addPage(doc, "<Z S0 L6 >ggjjppqq yyy<Z S0 >");
  TestPageView view(&doc, &frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  const TAEHparag& cut = *box->Paragraphs[static_cast<std::size_t>(box->HeaderCount)];
  ASSERT_GT(cut.PaintedBottom(), cut.Bottom());
  const QImage full = grab(*box);
  const QRect area(0, cut.Bottom() + 1, box->width(), cut.PaintedBottom() - cut.Bottom());
  EXPECT_GT(countPixels(full, area, [](QColor c) { return c.lightness() < 100; }), 0);
  QImage part = full.copy();
  part.fill(Qt::magenta);
  box->render(&part, area.topLeft(), QRegion(area));
  EXPECT_EQ(part.copy(area), full.copy(area));
}

TEST_F(TextBoxPaintTest, ABackgroundFixedToTheWindowStaysWhileTheTextScrolls) {
  const QImage tile = tileImage(16, 8);
  TAEHoggetto* picture = tilePicture(doc, tile);
  TAEHoggetto* page = addPage(doc, lines(60));
  TestPageView view(&doc, &frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  box->SetBackImage(picture);
  box->SetBackImageMode(1);
  view.SetVertPosition(53);
  view.SetHorzPosition(0);
  const QImage shown = grab(*box);
  // The tile starts at the window's corner: 53 pixels down the box.
  const int x = box->width() - 20;
  for (int dy : {0, 3, 11, 100}) {
    EXPECT_EQ(shown.pixelColor(x, 53 + dy), tile.pixelColor(x % 16, dy % 8)) << dy;
  }
}

TEST_F(TextBoxPaintTest, APictureDrawnOnceLeavesTheRestInTheBackgroundColour) {
  const QImage tile = tileImage(16, 8);
  TAEHoggetto* picture = tilePicture(doc, tile);
  TAEHoggetto* page = addPage(doc, "<Z S0 >");
  TestPageView view(&doc, &frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  box->SetBackImage(picture);
  box->SetBackImageMode(2);
  const QImage shown = grab(*box);
  EXPECT_EQ(shown.pixelColor(5, 5), tile.pixelColor(5, 5));
  EXPECT_EQ(shown.pixelColor(15, 7), tile.pixelColor(15, 7));
  EXPECT_EQ(shown.pixelColor(16, 3), Background);
  EXPECT_EQ(shown.pixelColor(5, 8), Background);
  EXPECT_EQ(shown.pixelColor(200, 150), Background);
}

TEST_F(TextBoxPaintTest, APictureWithTransparencyLetsThePageColourThrough) {
  // Blue, with a transparent top-left pixel.
  TAEHoggetto* picture = fixtures::pictureObject(doc, "buco.gif", fixtures::gifBytes(8, 8, Qt::blue, true));
  picture->Record().setI16(rec::picture::Width, 8);
  picture->Record().setI16(rec::picture::Height, 8);
  TAEHoggetto* page = addPage(doc, "<Z S0 >");
  TestPageView view(&doc, &frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  box->SetBackImage(picture);
  EXPECT_FALSE(box->IsOpaque());
  const QImage shown = grab(*box);
  EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::blue));
  EXPECT_EQ(shown.pixelColor(8, 16), Background);
  EXPECT_EQ(shown.pixelColor(11, 13), QColor(Qt::blue));
}

TEST_F(TextBoxPaintTest, CellsTileAcrossTheTableOrFromTheirOwnCorner) {
  const QImage tile = tileImage(16, 8);
  TAEHoggetto* picture = tilePicture(doc, tile);
  TAEHbox table;
  table.resize(200, 100);
  std::unique_ptr<TAEHbox> cell = cellOf(&table, QRect(21, 13, 60, 40));
  cell->SetBackImage(picture);
  cell->BorderWidth = 1;  // keeps the dotted outline off the corner

  // Older documents: one grid over the whole table, in which the cell's
  // corner is (21, 13).
  aeh::Header(doc).setU8(hdr::FixedBackground, 0);
  const QImage tableGrid = grab(*cell);
  EXPECT_EQ(tableGrid.pixelColor(1, 1), tile.pixelColor((21 + 1) % 16, (13 + 1) % 8));
  EXPECT_EQ(tableGrid.pixelColor(30, 20), tile.pixelColor((21 + 30) % 16, (13 + 20) % 8));

  // New documents start the picture at each cell's corner.
  aeh::Header(doc).setU8(hdr::FixedBackground, 1);
  const QImage ownCorner = grab(*cell);
  EXPECT_EQ(ownCorner.pixelColor(1, 1), tile.pixelColor(1, 1));
  EXPECT_EQ(ownCorner.pixelColor(30, 20), tile.pixelColor(30 % 16, 20 % 8));
}

TEST_F(TextBoxPaintTest, ALockedBoxIsHatchedInEditModeOnly) {
  TAEHoggetto* page = addPage(doc, lines(2));
  TestPageView view(&doc, &frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);
  const QColor shadow = box->ButtonShadowColor();
  const QRect empty(0, box->TextHeight() + 1, box->width(), box->height() - box->TextHeight() - 1);
  auto hatch = [&](const QImage& image) {
    return countPixels(image, empty, [&](QColor c) { return c.rgb() == shadow.rgb(); });
  };

  EXPECT_EQ(hatch(grab(*box)), 0);
  box->SetLocked(true);
  const QImage edit = grab(*box);
  fixtures::saveLook(edit, QStringLiteral("box_locked_edit"));
  // One diagonal of each eight by eight block at least.
  EXPECT_GT(hatch(edit), empty.width() * empty.height() / 16);
  box->SetReadOnly(true);
  const QImage readOnly = grab(*box);
  fixtures::saveLook(readOnly, QStringLiteral("box_locked_read_only"));
  EXPECT_EQ(countPixels(readOnly, empty, [](QColor c) { return c != Background; }), 0);
}

TEST_F(TextBoxPaintTest, CellBordersAreSunkenOrDottedWhileEditing) {
  TestPageView page(&doc, &frameSet);
  TAEHbox table(&page);
  table.resize(200, 100);
  std::unique_ptr<TAEHbox> cell = cellOf(&table, QRect(10, 10, 60, 30));
  const QColor light = cell->ButtonHighlightColor();
  const QColor shadow = cell->ButtonShadowColor();

  // Without a border: black dots on white along the edges while editing.
  const QImage dotted = grab(*cell);
  fixtures::saveLook(dotted, QStringLiteral("box_cell_dotted"));
  int black = 0, white = 0;
  for (int x = 0; x < 60; ++x) {
    const QColor c = dotted.pixelColor(x, 0);
    black += c == Qt::black ? 1 : 0;
    white += c == Qt::white ? 1 : 0;
  }
  EXPECT_EQ(black + white, 60);
  EXPECT_GT(black, 20);
  EXPECT_GT(white, 20);
  EXPECT_EQ(dotted.pixelColor(30, 15), Background);

  // Nothing in a read-only frame set, or when boundaries are not shown.
  frameSet.readOnly = true;
  EXPECT_EQ(grab(*cell).pixelColor(0, 0), Background);
  frameSet.readOnly = false;
  frameSet.boundaries = false;
  EXPECT_EQ(grab(*cell).pixelColor(0, 0), Background);
  frameSet.boundaries = true;

  // A border of two: two rings, dark at the top and left, light at the
  // bottom and right.
  cell->BorderWidth = 2;
  const QImage sunken = grab(*cell);
  fixtures::saveLook(sunken, QStringLiteral("box_cell_sunken"));
  for (int i : {0, 1}) {
    EXPECT_EQ(sunken.pixelColor(30, i), shadow) << i;
    EXPECT_EQ(sunken.pixelColor(i, 15), shadow) << i;
    EXPECT_EQ(sunken.pixelColor(30, 29 - i), light) << i;
    EXPECT_EQ(sunken.pixelColor(59 - i, 15), light) << i;
  }
  EXPECT_EQ(sunken.pixelColor(30, 2), Background);
  // A locked cell has no border.
  cell->SetLocked(true);
  cell->SetReadOnly(true);
  EXPECT_EQ(grab(*cell).pixelColor(30, 0), Background);
}

// Counts the paint events that reach the box.
class CountingBox : public TAEHbox {
 public:
  using TAEHbox::TAEHbox;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    TAEHbox::paintEvent(event);
  }
};

TEST_F(TextBoxPaintTest, NothingIsPaintedWhileTheTextChangesAndTheAreaIsPaintedAfter) {
  QWidget window;
  window.resize(120, 80);
  CountingBox box(&window);
  box.setGeometry(0, 0, 120, 80);
  window.show();
  box.BeginUpdate();
  QImage during(box.size(), QImage::Format_RGB32);
  during.fill(Qt::magenta);
  box.render(&during);
  EXPECT_EQ(during.pixelColor(60, 40), QColor(Qt::magenta));
  box.repaint();
  const int paints = box.paints;
  box.EndUpdate();
  QCoreApplication::processEvents();
  EXPECT_GT(box.paints, paints);
  EXPECT_EQ(grab(box).pixelColor(60, 40), Background);
}

TEST_F(TextBoxPaintTest, ATransparentBoxShowsWhatLiesBehind) {
  QWidget behind;
  behind.resize(120, 80);
  behind.setAutoFillBackground(true);
  QPalette palette = behind.palette();
  palette.setColor(QPalette::Window, Qt::red);
  behind.setPalette(palette);
  TAEHbox box(&behind);
  box.setGeometry(10, 10, 100, 60);
  EXPECT_TRUE(box.IsOpaque());
  box.SetTransparent(true);
  EXPECT_FALSE(box.IsOpaque());
  EXPECT_FALSE(box.testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_EQ(grab(behind).pixelColor(50, 40), QColor(Qt::red));
  box.SetTransparent(false);
  EXPECT_EQ(grab(behind).pixelColor(50, 40), Background);
}

// Counts the paint events of the page behind a box.
class CountingPage : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST_F(TextBoxPaintTest, RemovingAHighlightOverATransparentBoxRepaintsThePageBehind) {
  CountingPage behind;
  behind.resize(300, 100);
  TAEHbox box(&behind);
  box.SetDocument(&doc);
  box.setGeometry(0, 0, 300, 100);
  box.SetTransparent(true);
  QByteArray text("<Z S0 >testo sopra la pagina");
  text.append('\0');
  QBuffer stream(&text);
  stream.open(QIODevice::ReadOnly);
  box.LoadParagraphs(0, &stream, nullptr, nullptr, nullptr);
  behind.show();
  box.SetSelectionShown({0, 0}, {0, 5});
  QCoreApplication::processEvents();
  const int paints = behind.paints;
  box.ClearSelection();
  QCoreApplication::processEvents();
  EXPECT_GT(behind.paints, paints);
}

TEST_F(TextBoxPaintTest, TheBackgroundGoesThroughAStream) {
  const QImage tile = tileImage(16, 8);
  TAEHoggetto* picture = tilePicture(doc, tile);
  TAEHoggetto* page = addPage(doc, lines(1));
  TestPageView view(&doc, &frameSet);
  TAEHbox* box = show(page, view);
  ASSERT_NE(box, nullptr);

  TAEHbox source;
  source.SetDocument(&doc);
  source.SetBackColor(0x123456);
  source.SetBackImage(picture);
  QByteArray saved;
  {
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    source.SaveBackground(out);
  }

  // Into a box of the same document: the document's own picture, and the page
  // takes the background.
  {
    QBuffer in(&saved);
    in.open(QIODevice::ReadOnly);
    box->LoadBackground(in);
  }
  EXPECT_EQ(box->BackColor, 0x123456);
  EXPECT_EQ(box->BackImage, picture);
  EXPECT_EQ(box->OwnBackImage(), nullptr);
  EXPECT_EQ(instance->Record().i32(rec::page::BackgroundPicture), picture->Index());
  EXPECT_EQ(instance->Record().i32(rec::page::BackgroundColor), 0x123456);

  // Into another document: an equal picture there, or else one of the box's own.
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  TAEHbox elsewhere;
  elsewhere.SetDocument(&other);
  elsewhere.resize(40, 20);
  {
    QBuffer in(&saved);
    in.open(QIODevice::ReadOnly);
    elsewhere.LoadBackground(in);
  }
  ASSERT_NE(elsewhere.OwnBackImage(), nullptr);
  EXPECT_EQ(elsewhere.BackImage, elsewhere.OwnBackImage());
  EXPECT_EQ(elsewhere.BackImage->Index(), -1);
  EXPECT_EQ(grab(elsewhere).pixelColor(17, 9), tile.pixelColor(1, 1));

  tilePicture(other, tileImage(4, 4), "other.png");
  TAEHoggetto* equal = tilePicture(other, tile);
  {
    QBuffer in(&saved);
    in.open(QIODevice::ReadOnly);
    elsewhere.LoadBackground(in);
  }
  EXPECT_EQ(elsewhere.BackImage, equal);
  EXPECT_EQ(elsewhere.OwnBackImage(), nullptr);

  // A colour alone clears the picture; an empty stream changes nothing.
  QByteArray colourOnly;
  {
    QBuffer out(&colourOnly);
    out.open(QIODevice::WriteOnly);
    TAEHbox plain;
    plain.SetBackColor(0x00FF00);
    plain.SaveBackground(out);
  }
  QBuffer in(&colourOnly);
  in.open(QIODevice::ReadOnly);
  box->LoadBackground(in);
  EXPECT_EQ(box->BackImage, nullptr);
  EXPECT_EQ(instance->Record().i32(rec::page::BackgroundPicture), -1);
  QByteArray nothing;
  QBuffer empty(&nothing);
  empty.open(QIODevice::ReadOnly);
  box->LoadBackground(empty);
  EXPECT_EQ(box->BackColor, 0x00FF00);
}

} // namespace
