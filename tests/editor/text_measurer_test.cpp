// Fonts and measuring: the font a paragraph or run is measured in, the font
// it is painted in and the device font the styles hand on are one font, built
// by one function; and the Qt measurer's tables give exactly what measuring
// each text through QFontMetricsF gives.

#include "document/document_access.h"
#include "editor/device_font.h"
#include "editor/paragraph.h"
#include "editor_fakes.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

// Fonts that differ show what they are.
static void PrintTo(const QFont& font, std::ostream* os) { *os << font.toString().toStdString(); }

namespace {

// A box whose layout width and zoom the tests set.
struct ZoomBox : fakes::ParagraphHost {
  ZoomBox(TAEHset& document, std::unique_ptr<TextMeasurer> measuring)
      : fakes::ParagraphHost(&document, std::move(measuring)) {
    width = 300;
  }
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
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::SetFontCharSet(doc, c.charset);
    const int codePage = aeh::CodePage(doc);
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
    // A plain font description on its way to a device gets the same size and look.
    TMyFont plain;
    run.AssignTo(plain, codePage);
    plain.Size = c.screenSize;
    QFont fromPlain;
    plain.AssignTo(fromPlain);
    EXPECT_EQ(fromPlain, expected);

    // The reader measured in that font.
    const QFontMetricsF metrics(expected);
    const QString shown = platform::toUnicode(text, codePage);
    EXPECT_EQ(p->FontHeight, qCeil(metrics.height()));
    EXPECT_EQ(p->Width(0), qRound(metrics.horizontalAdvance(shown.left(1))));
    EXPECT_EQ(p->Width(0) + p->Width(1), qRound(metrics.horizontalAdvance(shown.left(2))));

    // The painter draws in it, each character where the layout put it.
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
      qreal x = p->Lines[0].Indent + p->Lines[0].Offset;
      for (int i = 0; i < shown.size(); ++i) {
        painter.drawText(QPointF(x, qCeil(metrics.ascent())), shown.mid(i, 1));
        x += p->Advance(i);
      }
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

// --- the table-based measurer ------------------------------------------------

// Measuring without tables: QFontMetricsF on each text, every time.
class PlainQtMeasurer : public TextMeasurer {
 public:
  void SetFont(const MeasureFont& font) override {
    font_ = font;
    metrics_.emplace(deviceFontOf(font));
  }
  const MeasureFont& Font() const override { return font_; }
  TextMetrics Metrics() const override {
    return metrics_ ? TextMetrics{qCeil(metrics_->height()), qCeil(metrics_->ascent())} : TextMetrics{};
  }
  int TextWidth(const QString& text) const override { return metrics_ ? qRound(metrics_->horizontalAdvance(text)) : 0; }

 private:
  MeasureFont font_;
  std::optional<QFontMetricsF> metrics_;
};

// Pages of varied text: faces, sizes from 6 to 40 points, every combination
// of style bits, scripts, links in their own size and style, alignments with
// justification, words with kerning pairs and ligatures, and every byte of the
// code page's upper half. Far more fonts than the measurer keeps tables for.
std::string variedPage(unsigned seed) {
  static const char* faces[] = {"Arial", "Times New Roman", "Courier New", "DejaVu Sans", "DejaVu Serif"};
  static const char* words[] = {"AVATAR", "Toward", "Wave", "LTA", "Yo,", "office", "waffle", "fjord", "T.",
                                "P.J.", "&lt;VA&gt;", "1/7", "\"Wo\"", "kerning", "Te", "Vy", "r.", "AW", "F,"};
  std::mt19937 random(seed);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string page;
  for (int paragraph = 0; paragraph < 24; ++paragraph) {
    page += "<Z S0 F\"" + std::string(faces[pick(5)]) + "\" s" + std::to_string(6 + pick(35)) + " y" +
            std::to_string(pick(16)) + " A" + std::to_string(pick(4)) + " I" + std::to_string(pick(30) - 10) +
            " l" + std::to_string(pick(20)) + " r" + std::to_string(pick(20)) + " C0000FF S" +
            std::to_string(pick(3) == 0 ? -1 : 8 + pick(20)) + " Y" + std::to_string(pick(16)) + " >";
    for (int segment = 0; segment < 8; ++segment) {
      const int kind = pick(5);
      if (kind == 0) page += "<Y F\"" + std::string(faces[pick(5)]) + "\" >";
      if (kind == 1) page += "<Y s" + std::to_string(6 + pick(35)) + " y" + std::to_string(pick(16)) + " >";
      if (kind == 2) page += "<Y p" + std::to_string(pick(3)) + " g1 >";
      if (kind == 3) page += "<$0100000" + std::to_string(1 + pick(8)) + ">";
      for (int w = 0, n = 1 + pick(6); w < n; ++w) {
        page += words[pick(static_cast<int>(std::size(words)))];
        page += pick(4) == 0 ? std::string(1, static_cast<char>(0x80 + pick(128))) : std::string(" ");
      }
      if (kind == 3) page += "<%>";
    }
  }
  for (int b = 0x80; b < 0x100; ++b) page += static_cast<char>(b);
  return page;
}

// Everything a paragraph's reading and layout decided, in one list.
std::vector<int> layoutOf(const TAEHparag& p) {
  std::vector<int> out = {p.Top(), p.Bottom(), p.FontHeight, static_cast<int>(p.Text.size())};
  int runFonts = 0;  // the run fonts in order, as numbers
  for (int i = 0; i < p.RecordCount(); ++i)
    out.insert(out.end(), {p.Width(i), p.Advance(i), p.Height(i), p.Ascent(i), p.RunFont(i) ? runFonts++ : -1, p.Link(i)});
  for (const auto& line : p.Lines)
    out.insert(out.end(), {line.First, line.Count, line.Ascent, line.Height, line.Top, line.Offset, line.Indent,
                           line.Width});
  return out;
}

std::vector<std::vector<int>> readAndLayOut(ParagraphBox& box, const std::string& page) {
  QByteArray data(page.data(), static_cast<qsizetype>(page.size()));
  data.append('\0');
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  std::vector<std::vector<int>> out;
  int top = 0;
  for (bool ended = false; !ended;) {
    TAEHparag p(&box);
    ended = p.ReadMarkup(buffer, 0);
    top = p.Layout(top);
    out.push_back(layoutOf(p));
  }
  return out;
}

// One measurer with its tables lives through changes of the document's code
// page and of the zoom, and through far more fonts than it keeps: every page
// it reads and lays out comes out exactly as measuring every text anew.
TEST(TableMeasurer, LaysOutExactlyAsMeasuringEachText) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  ZoomBox tables(doc, MakeQtTextMeasurer());
  ZoomBox plain(doc, std::make_unique<PlainQtMeasurer>());
  tables.width = plain.width = 500;
  const struct {
    int charset, zoom;
  } steps[] = {{1, 1}, {204, 1}, {1, 2}, {161, 1}, {238, 3}, {178, 1}, {1, 1}, {204, 1}};
  unsigned seed = 1;
  for (const auto& step : steps) {
    SCOPED_TRACE("character set " + std::to_string(step.charset) + ", zoom " + std::to_string(step.zoom));
    aeh::SetFontCharSet(doc, step.charset);
    tables.zoom = plain.zoom = step.zoom;
    const std::string page = variedPage(seed++);
    const auto expected = readAndLayOut(plain, page);
    const auto measured = readAndLayOut(tables, page);
    ASSERT_EQ(measured.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(measured[i], expected[i]) << "paragraph " << i;
    // The same page again, now from tables filled by the first reading.
    EXPECT_EQ(readAndLayOut(tables, page), expected);
  }
}

// Character by character, against QFontMetricsF: each byte alone and after
// each of a set of others, in fonts with kerning pairs and in other code
// pages. Pairs whose width is not the sum of their characters' (kerning,
// ligatures) are among them.
TEST(TableMeasurer, CharactersAloneAndAfterAnotherMeasureAsTheirText) {
  std::string previous = "AVTWLPYFfrvy.,'\" 1o";
  for (int b = 0xC0; b < 0x100; b += 9) previous += static_cast<char>(b);
  auto measurer = MakeQtTextMeasurer();
  int kerned = 0;  // pairs whose width is not the sum of their characters'
  for (const MeasureFont& font : {MeasureFont{"Arial", 20, 0}, MeasureFont{"Times New Roman", 13, 3},
                                  MeasureFont{"DejaVu Sans", 9, 1, 1251}, MeasureFont{"DejaVu Serif", 31, 2, 1253},
                                  MeasureFont{"Arial", 20, 0, 1250}}) {
    SCOPED_TRACE(font.name.toStdString() + " " + std::to_string(font.size) + " in " + std::to_string(font.codePage));
    measurer->SetFont(font);
    const QFontMetricsF metrics(deviceFontOf(font));
    auto width = [&](std::initializer_list<unsigned char> bytes) {
      QString text;
      for (unsigned char b : bytes) text += platform::byteToChar(b, font.codePage);
      return qRound(metrics.horizontalAdvance(text));
    };
    std::vector<int> extents;  // as first measured, pair after pair
    for (int c = 0; c < 256; ++c) {
      const auto byte = static_cast<unsigned char>(c);
      ASSERT_EQ(measurer->CharWidth(byte, -1), width({byte})) << c;
      for (char p : previous) {
        const auto before = static_cast<unsigned char>(p);
        ASSERT_EQ(measurer->CharWidth(byte, before), width({before, byte}) - width({before})) << int(before) << " " << c;
        extents.push_back(width({before, byte}) - width({before}));
        const QChar pair[2] = {platform::byteToChar(before, font.codePage), platform::byteToChar(byte, font.codePage)};
        if (std::abs(metrics.horizontalAdvance(QString(pair, 2)) - metrics.horizontalAdvance(pair[0]) -
                     metrics.horizontalAdvance(pair[1])) >= 1)
          ++kerned;
      }
    }
    EXPECT_EQ(measurer->TextWidth(QStringLiteral("AVATAR")), qRound(metrics.horizontalAdvance(QStringLiteral("AVATAR"))));
    // Read again from the tables, which grew meanwhile: every pair as first measured.
    std::size_t next = 0;
    for (int c = 0; c < 256; ++c) {
      for (char p : previous) {
        ASSERT_EQ(measurer->CharWidth(static_cast<unsigned char>(c), static_cast<unsigned char>(p)), extents[next++])
            << int(static_cast<unsigned char>(p)) << " " << c;
      }
    }
  }
  EXPECT_GT(kerned, 200) << "pairs that kern";
}

} // namespace
