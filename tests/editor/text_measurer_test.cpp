// Fonts and measuring: the font a paragraph or run is measured in, the font
// it is painted in and the device font the styles hand on are one font, built
// by one function.

#include "document/aeh_set.h"
#include "editor/device_font.h"
#include "editor/paragraph.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

// Fonts that differ show what they are.
static void PrintTo(const QFont& font, std::ostream* os) { *os << font.toString().toStdString(); }

namespace {

constexpr int StyleKind = static_cast<int>(TOggettiHel::stileParagrafo);

class ZoomBox : public ParagraphBox {
 public:
  ZoomBox(TAEHset& doc, std::unique_ptr<TextMeasurer> measurer) : doc_(doc), measurer_(std::move(measurer)) {}
  TAEHset* Document() const override { return &doc_; }
  TextMeasurer& Measurer() override { return *measurer_; }
  int LayoutWidth() const override { return width; }
  int ZoomScale(int size) const override { return size * zoom; }

  int width = 300;
  int zoom = 1;

 private:
  TAEHset& doc_;
  std::unique_ptr<TextMeasurer> measurer_;
};

std::unique_ptr<TAEHparag> readParagraph(ParagraphBox& box, const std::string& markup) {
  QByteArray data(markup.data(), static_cast<qsizetype>(markup.size()));
  data.append('\0');
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  auto p = std::make_unique<TAEHparag>(&box);
  p->ReadMarkup(buffer, 0);
  return p;
}

struct FontCase {
  const char* name;
  std::string face;  // bytes in the document's code page
  int size;          // points
  int bits;
  int charset;       // the document's font character set
  int zoom;
  int screenSize;    // the size the styles' device font is asked for to show the same
};

// Through every path a font takes: the paragraph font and a run font as the
// reader measures them and the painter draws them, and the device fonts of a
// run style and of a paragraph style. Each case shows the one font that all
// of them are; the text is drawn in it exactly where the layout put it.
TEST(OneFontBuilder, MeasuringPaintingAndStylesAgree) {
  const FontCase cases[] = {
      {"plain", "Arial", 10, 0, 1, 1, 10},
      {"bold italic", "Times New Roman", 13, 1 | 2, 1, 1, 13},
      {"underline and strike-out", "Courier New", 9, 4 | 8, 0, 1, 9},
      {"style bits beyond the four", "DejaVu Sans", 11, 0xF2, 1, 1, 11},
      {"size 0", "Arial", 0, 0, 1, 1, 0},
      {"negative size", "Arial", -7, 1, 1, 1, -7},
      {"beyond the largest size", "Arial", 30000, 0, 1, 1, 30000},
      {"zoomed", "Liberation Serif", 9, 0, 1, 2, 18},
      {"zoomed beyond the largest size", "Arial", 1000, 0, 1, 2, 2000},
      {"Cyrillic face name", "\xCF\xF0\xE8\xEC\xE5\xF0", 14, 0, 204, 1, 14},
      {"Greek document", "DejaVu Serif", 16, 2, 161, 1, 16},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    TAEHset doc;
    doc.SetFontCharSet(c.charset);
    const int codePage = doc.CodePage();
    ZoomBox box(doc, MakeQtTextMeasurer());
    box.zoom = c.zoom;
    const std::string text = "AV\xC6";  // a kerning pair and a letter of each code page
    auto p = readParagraph(box, "<Z S0 c000000 F\"" + c.face + "\" s" + std::to_string(c.size) + " y" +
                                    std::to_string(c.bits) + " A0 l0 r0 t0 >" + text);
    ASSERT_EQ(p->Text, text);
    TAEHFontStyle run;
    run.Assign(p->Style);

    // The styles know no zoom: they are asked for the size the screen shows.
    TAEHFontStyle screenRun = run;
    screenRun.SetSize(c.screenSize);
    TAEHParaStyle screenParagraph;
    screenParagraph.Assign(p->Style);
    screenParagraph.Font.SetSize(c.screenSize);
    QFont expected, fromParagraphStyle;
    screenRun.AssignTo(expected, nullptr, codePage);
    screenParagraph.AssignTo(fromParagraphStyle, nullptr, codePage);
    EXPECT_EQ(expected.family(), platform::toUnicode(c.face, codePage));
    EXPECT_EQ(deviceFontOf(p->fontOfRun(nullptr, false).measure), expected);
    EXPECT_EQ(deviceFontOf(p->fontOfRun(&run, false).measure), expected);
    EXPECT_EQ(fromParagraphStyle, expected);

    // The reader measured in that font.
    const QFontMetricsF metrics(expected);
    const QString shown = platform::toUnicode(text, codePage);
    EXPECT_EQ(p->FontHeight, qCeil(metrics.height()));
    EXPECT_EQ(p->Chars[0].Width, qRound(metrics.horizontalAdvance(shown.left(1))));
    EXPECT_EQ(p->Chars[0].Width + p->Chars[1].Width, qRound(metrics.horizontalAdvance(shown.left(2))));

    // The painter draws in it, where the layout put the text.
    p->Layout(0);
    QImage painted(300, 120, QImage::Format_RGB32), drawn(300, 120, QImage::Format_RGB32);
    painted.fill(Qt::white);
    drawn.fill(Qt::white);
    {
      QPainter painter(&painted);
      p->Paint(painter, 0);
    }
    {
      QPainter painter(&drawn);
      painter.setFont(expected);
      painter.setPen(Qt::black);
      painter.drawText(QPointF(p->Lines[0]->Indent + p->Lines[0]->Offset, qCeil(metrics.ascent())), shown);
    }
    EXPECT_TRUE(painted == drawn);
  }
}

// A device font given to the styles keeps what the styles do not set.
TEST(OneFontBuilder, StylesSetOnlyFaceSizeAndStyleBits) {
  TAEHFontStyle run;
  run.SetFontName("Courier New");
  run.SetSize(12);
  run.SetFontStyle(1);
  QFont font;
  font.setStyleStrategy(QFont::NoAntialias);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  run.AssignTo(font, nullptr, platform::DefaultCodePage);
  EXPECT_EQ(font.family(), "Courier New");
  EXPECT_EQ(font.pixelSize(), 16);
  EXPECT_TRUE(font.bold());
  EXPECT_EQ(font.styleStrategy(), QFont::NoAntialias);
  EXPECT_EQ(font.letterSpacing(), 2);
}

} // namespace
