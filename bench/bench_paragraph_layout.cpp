// Reading and laying out page text, beside QTextLayout doing the same text
// with the same fonts in the same run.
//
//   cmake -S . -B build/bench -G Ninja -DQUILLORY_BENCH=ON -DQUILLORY_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench && build/bench/bench/bench_paragraph_layout
//
// The page: 100,000 characters in paragraphs of about 500, with font changes
// (face, size, bold) and link runs. The edit: one character typed into the
// middle of a 2,000-character paragraph, which is then laid out again.

#include "document/document_access.h"
#include "editor/device_font.h"
#include "editor/paragraph.h"
#include "platform/code_page.h"
#include "platform/message_box.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int PageWidth = 600;

struct Segment {
  std::string text;
  QString face;  // empty: the paragraph font
  int size = 0;  // 0: the paragraph font's
  bool bold = false;
  bool link = false;
};
using Paragraph = std::vector<Segment>;

// The fonts the engine measures and draws in.
QFont pixelFont(const QString& face, int points, bool bold, bool underline) {
  return deviceFontOf(MeasureFont{face, points, (bold ? 1 : 0) | (underline ? 4 : 0)});
}

// Random paragraphs of ordinary words, about `length` characters each.
std::vector<Paragraph> makeParagraphs(int total, int length, quint32 seed) {
  static const char* words[] = {"testo", "di", "prova", "con", "parole", "brevi", "e", "lunghe",
                                "ipertesto", "pagina", "collegamento", "stile", "carattere", "la", "una"};
  static const QString faces[] = {QString(), QStringLiteral("Times New Roman"), QStringLiteral("Courier New")};
  QRandomGenerator random(seed);
  std::vector<Paragraph> out;
  int written = 0;
  while (written < total) {
    Paragraph p;
    int inParagraph = 0;
    while (inParagraph < length && written + inParagraph < total) {
      Segment s;
      const int kind = random.bounded(6);
      if (kind == 1) s.face = faces[random.bounded(3)];
      if (kind == 2) s.size = 8 + 2 * random.bounded(6);
      if (kind == 3) s.bold = true;
      s.link = kind == 4;
      const int count = 2 + random.bounded(8);
      for (int w = 0; w < count; ++w) s.text += std::string(words[random.bounded(15)]) + " ";
      inParagraph += static_cast<int>(s.text.size());
      p.push_back(std::move(s));
    }
    written += inParagraph;
    out.push_back(std::move(p));
  }
  return out;
}

QByteArray markupOf(const std::vector<Paragraph>& paragraphs) {
  QByteArray out;
  for (const Paragraph& p : paragraphs) {
    out += "<Z S0 >";
    bool first = true;
    for (const Segment& s : p) {
      // Every segment names its whole font, so segments do not inherit from
      // each other.
      QByteArray tag = "<Y ";
      if (!s.face.isEmpty()) tag += "F\"" + s.face.toLatin1() + "\" ";
      if (s.size) tag += "s" + QByteArray::number(s.size) + " ";
      tag += s.bold ? "y1 " : "y0 ";
      tag += ">";
      if (!first || s.size || s.bold || !s.face.isEmpty()) out += tag;
      first = false;
      if (s.link) out += "<$01000003>";
      out += QByteArray::fromStdString(s.text);
      if (s.link) out += "<%>";
    }
  }
  out += '\0';
  return out;
}

struct QtParagraph {
  QString text;
  QList<QTextLayout::FormatRange> formats;
};

QtParagraph qtParagraphOf(const Paragraph& p) {
  QtParagraph out;
  for (const Segment& s : p) {
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(out.text.size());
    out.text += platform::toUnicode(s.text, 1252);
    range.length = static_cast<int>(out.text.size()) - range.start;
    range.format.setFont(pixelFont(s.face.isEmpty() ? QStringLiteral("Arial") : s.face, s.size ? s.size : 10, s.bold,
                                   s.link));
    out.formats.append(range);
  }
  return out;
}

class BenchBox : public ParagraphBox {
 public:
  BenchBox() : measurer_(MakeQtTextMeasurer()) {}
  TAEHset* Document() const override { return doc_.get(); }
  TextMeasurer& Measurer() override { return *measurer_; }
  int LayoutWidth() const override { return PageWidth; }

 private:
  aeh::DocumentHandle doc_ = aeh::MakeDocument();
  std::unique_ptr<TextMeasurer> measurer_;
};

int layoutQt(QTextLayout& layout) {
  layout.beginLayout();
  qreal y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(PageWidth);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  return qRound(y);
}

const std::vector<Paragraph>& page() {
  static const std::vector<Paragraph> paragraphs = makeParagraphs(100000, 500, 1);
  return paragraphs;
}

// Reads and lays out the page with the box's measurer; the page is read once
// before timing, so a measurer that keeps what it measured has it.
void readAndLayOut(BenchBox& box, QByteArray& markup, benchmark::State* state) {
  QBuffer buffer(&markup);
  buffer.open(QIODevice::ReadOnly);
  std::vector<std::unique_ptr<TAEHparag>> paragraphs;
  int top = 0;
  bool end = false;
  while (!end) {
    auto p = std::make_unique<TAEHparag>(&box);
    end = p->ReadMarkup(buffer, 0);
    top = p->Layout(top);
    paragraphs.push_back(std::move(p));
  }
  benchmark::DoNotOptimize(top);
  if (!state) return;
  std::size_t characters = 0;
  for (const auto& p : paragraphs) characters += p->Text.size();
  state->counters["characters"] = static_cast<double>(characters);
  state->counters["paragraphs"] = static_cast<double>(paragraphs.size());
}

void BM_ReadAndLayoutPage(benchmark::State& state) {
  BenchBox box;
  QByteArray markup = markupOf(page());
  readAndLayOut(box, markup, nullptr);
  for (auto _ : state) readAndLayOut(box, markup, &state);
  state.SetItemsProcessed(state.iterations() * 100000);
}

// The same with a new measurer each time: the page's fonts measured from
// nothing, as when a view reads its first page.
void BM_ReadAndLayoutPageNewMeasurer(benchmark::State& state) {
  QByteArray markup = markupOf(page());
  for (auto _ : state) {
    BenchBox box;
    readAndLayOut(box, markup, &state);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}

// Layout alone, over paragraphs already read (measured while reading).
void BM_LayoutPage(benchmark::State& state) {
  BenchBox box;
  QByteArray markup = markupOf(page());
  QBuffer buffer(&markup);
  buffer.open(QIODevice::ReadOnly);
  std::vector<std::unique_ptr<TAEHparag>> paragraphs;
  for (bool end = false; !end;) {
    paragraphs.push_back(std::make_unique<TAEHparag>(&box));
    end = paragraphs.back()->ReadMarkup(buffer, 0);
  }
  for (auto _ : state) {
    int top = 0;
    for (const auto& p : paragraphs) top = p->Layout(top);
    benchmark::DoNotOptimize(top);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_QTextLayoutPage(benchmark::State& state) {
  std::vector<QtParagraph> paragraphs;
  for (const Paragraph& p : page()) paragraphs.push_back(qtParagraphOf(p));
  const QFont base = pixelFont(QStringLiteral("Arial"), 10, false, false);
  for (auto _ : state) {
    int top = 0;
    for (const QtParagraph& p : paragraphs) {
      QTextLayout layout(p.text, base);
      layout.setFormats(p.formats);
      top += layoutQt(layout);
    }
    benchmark::DoNotOptimize(top);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}

const Paragraph& longParagraph() {
  static const Paragraph p = makeParagraphs(2000, 2000, 2).front();
  return p;
}

void BM_InsertAndRelayout(benchmark::State& state) {
  BenchBox box;
  QByteArray markup = markupOf({longParagraph()});
  QBuffer buffer(&markup);
  buffer.open(QIODevice::ReadOnly);
  TAEHparag p(&box);
  p.ReadMarkup(buffer, 0);
  p.Layout(0);
  const std::size_t at = p.Text.size() / 2;
  TextMeasurer& m = box.Measurer();
  for (auto _ : state) {
    // What typing does: the character and its measured record go in, the
    // paragraph is laid out again.
    const int i = static_cast<int>(at);
    p.InsertChars(i, "x", p.Link(i));
    p.SetWidthAndAdvance(i, m.CharWidth('x', static_cast<unsigned char>(p.Text[at - 1])));
    p.SetHeight(i, p.Height(i + 1));
    p.SetAscent(i, p.Ascent(i + 1));
    benchmark::DoNotOptimize(p.Layout(0));
    p.EraseChars(i, i + 1);
  }
}

void BM_QTextLayoutInsertAndRelayout(benchmark::State& state) {
  QtParagraph p = qtParagraphOf(longParagraph());
  const QFont base = pixelFont(QStringLiteral("Arial"), 10, false, false);
  const int at = static_cast<int>(p.text.size()) / 2;
  QTextLayout layout(p.text, base);
  layout.setFormats(p.formats);
  layoutQt(layout);
  for (auto _ : state) {
    QString text = p.text;
    text.insert(at, QLatin1Char('x'));
    QList<QTextLayout::FormatRange> formats = p.formats;
    for (QTextLayout::FormatRange& r : formats) {
      if (r.start > at) ++r.start;
      else if (r.start + r.length > at) ++r.length;
    }
    layout.setText(text);
    layout.setFormats(formats);
    benchmark::DoNotOptimize(layoutQt(layout));
  }
}

BENCHMARK(BM_ReadAndLayoutPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndLayoutPageNewMeasurer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextLayoutPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAndRelayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTextLayoutInsertAndRelayout)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
