// Painting a laid-out paragraph: numbering, runs of text drawn with one
// output each, link runs in the link font, the selection highlight, spelling
// marks and the views of embedded objects.

#include "editor/paragraph.h"

#include "document/page_object.h"
#include "editor/device_font.h"
#include "foundation/absorbed_failure.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPen>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr int NumberedList = 6;
constexpr int BulletList = 10;
constexpr int UnderlineBit = 4;
constexpr int StrikeOutBit = 8;
// The glyphs of a device font, looked up once for the most recently used
// fonts (painting happens on the GUI thread only).
const QRawFont& rawFontOf(const MeasureFont& measure, const QFont& font) {
  struct Entry {
    MeasureFont measure;
    QRawFont raw;
  };
  thread_local std::vector<Entry> cache;
  for (std::size_t i = 0; i < cache.size(); ++i) {
    if (cache[i].measure == measure) {
      if (i != 0) std::rotate(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(i),
                              cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return cache.front().raw;
    }
  }
  constexpr std::size_t Kept = 16;
  if (cache.size() == Kept) cache.pop_back();
  cache.insert(cache.begin(), Entry{measure, QRawFont::fromFont(font)});
  return cache.front().raw;
}

// The list bullet. Documents name a symbol font for it that is not installed
// here; the paragraph font's bullet character looks the same.
const QChar BulletChar(0x2022);

bool before(const TextPosition& a, const TextPosition& b) {
  return a.paragraph != b.paragraph ? a.paragraph < b.paragraph : a.character < b.character;
}

// The painter's state while one paragraph is painted.
class ParagraphPainter {
 public:
  ParagraphPainter(TAEHparag& p, QPainter& painter, int paragraphIndex, const TAEHparag::LineFilter* shows)
      : p_(p), painter_(painter), box_(*p.Box), measurer_(p.Box->Measurer()), codePage_(p.CodePage()),
        paragraphIndex_(paragraphIndex), paragraphFont_(p.fontOfRun(nullptr, false)), shows_(shows) {
    if (box_.SelectionShown() && !(box_.SelectionStart() == box_.SelectionEnd())) {
      selStart_ = box_.SelectionStart();
      selEnd_ = box_.SelectionEnd();
      if (before(selEnd_, selStart_)) std::swap(selStart_, selEnd_);
      selecting_ = true;
    }
  }

  void Paint() {
    const int y0 = p_.Top() + p_.Style.GetTopMargin();
    if ((p_.Region == 1 || p_.Region == 2) && box_.IsPageBox() && !box_.ReadOnly()) Hatch();
    Apply(paragraphFont_);
    if (p_.Lines.empty()) return;
    if (Shows(*p_.Lines.front(), y0)) PaintNumber(y0);
    if (p_.Text.empty()) return;
    for (const auto& line : p_.Lines) {
      if (!Shows(*line, y0)) continue;
      try {
        if (!PaintLine(*line, y0)) continue;
        PaintSpellMarks(*line, y0);
      } catch (...) {
        absorbFailure("an error while painting a line ends the paragraph");
        return;
      }
    }
  }

 private:
  void Hatch() {
    const QRect area(0, p_.Top() - 2, std::max(box_.LayoutWidth(), p_.LayoutWidth), p_.Bottom() + 1 - (p_.Top() - 2));
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.fillRect(area, QBrush(box_.ButtonHighlightColor(), Qt::FDiagPattern));
    painter_.fillRect(area, QBrush(box_.ButtonShadowColor(), Qt::BDiagPattern));
    painter_.restore();
  }

  bool Shows(const TAEHline& line, int y0) const { return !shows_ || (*shows_)(line, y0 + line.Top); }

  // The canvas takes the font the reader measured with; the script offset
  // follows it.
  void Apply(const CharacterFont& font) {
    current_ = font;
    measurer_.SetFont(font.measure);
    const QFont device = deviceFontOf(font.measure);
    painter_.setFont(device);
    raw_ = rawFontOf(font.measure, device);
    glyphFont_ = device;
    glyphFont_.setUnderline(false);
    glyphFont_.setStrikeOut(false);
    decorationMetrics_.reset();
    if (font.measure.styleBits & (UnderlineBit | StrikeOutBit)) decorationMetrics_.emplace(device);
    const TextMetrics metrics = measurer_.Metrics();
    ascent_ = metrics.ascent;
    scriptOffset_ = scriptOffsetOf(font, metrics);
  }

  // Draws the characters from..to-1 of the paragraph with each glyph where
  // the layout put it, so that text, caret, selection and hit tests agree to
  // the pixel whatever the font's own fractional advances would add up to.
  // A character the font has no glyph for is drawn on its own (the text
  // engine then finds a font that has it), still at its laid-out place.
  void DrawPlaced(int from, int to, int x, int top, int width, int height, bool highlighted) {
    if (highlighted) painter_.fillRect(QRect(x, top, width, height), box_.HighlightColor());
    const QColor colour = highlighted ? box_.HighlightTextColor() : box_.ColorOf(current_.color);
    painter_.setPen(colour);
    DrawGlyphs(from, to, x, top + ascent_);
    DrawDecorations(x, width, top + ascent_, colour);
  }

  void DrawGlyphs(int from, int to, int x, int baseline) {
    const QString text = platform::toUnicode(std::string_view(p_.Text).substr(from, to - from), codePage_);
    const QRawFont& raw = raw_;
    QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(text) : QList<quint32>();
    const bool placeable = glyphs.size() == to - from && !glyphs.contains(0u);
    if (!placeable) {
      painter_.save();
      painter_.setFont(glyphFont_);
      int cx = x;
      for (int k = from; k < to; ++k) {
        const int i = k - from;
        painter_.drawText(QPointF(cx, baseline), text.mid(i, 1));
        cx += p_.Advance(k);
      }
      painter_.restore();
      return;
    }
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    int cx = 0;
    for (int k = from; k < to; ++k) {
      positions.append(QPointF(cx, 0));
      cx += p_.Advance(k);
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter_.drawGlyphRun(QPointF(x, baseline), run);
  }

  // Underline and strike-out across the width the characters take, drawn
  // here rather than by the glyph run: Qt places a glyph run's decorations
  // through the painter's transformation twice, so that they land beside
  // and below their text by the box's offset in its window. The lines lie
  // where Qt puts those of drawn text: the underline below the baseline by
  // the font's underline position (rounded up, kept within the descent), the
  // strike-out a third of the ascent above it.
  void DrawDecorations(int x, int width, int baseline, const QColor& colour) {
    if (!decorationMetrics_ || width <= 0) return;
    const QFontMetricsF& m = *decorationMetrics_;
    QPen pen(colour, std::max<qreal>(1.0, m.lineWidth()));
    pen.setCapStyle(Qt::FlatCap);
    painter_.save();
    painter_.setPen(pen);
    if (current_.measure.styleBits & UnderlineBit) {
      qreal offset = std::ceil(m.underlinePos()) + 0.5;
      if (m.underlinePos() <= m.descent()) offset = std::min(offset, m.descent() - 0.5);
      painter_.drawLine(QLineF(x, baseline + offset, x + width, baseline + offset));
    }
    if (current_.measure.styleBits & StrikeOutBit) {
      const qreal y = std::floor(baseline - m.strikeOutPos()) + 0.5;
      painter_.drawLine(QLineF(x, y, x + width, y));
    }
    painter_.restore();
  }

  void PaintNumber(int y0) {
    const int kind = p_.Style.GetNumbering();
    if (kind != NumberedList && kind != BulletList) return;
    const int firstIndent = p_.Style.GetFirstIndent();
    const int leftMargin = p_.Style.GetLeftMargin();
    const TAEHline& first = *p_.Lines.front();
    const int top = y0 + first.Top + first.Ascent - p_.Ascent(0);
    QString text;
    int x = leftMargin;
    if (kind == NumberedList) {
      text = QString::number(p_.Number) + QStringLiteral(". ");
      const int width = measurer_.TextWidth(text);
      if (firstIndent < 0) x = leftMargin + firstIndent;
      else if (firstIndent < width) x = leftMargin - width;
    } else {
      text = BulletChar;
      if (firstIndent < 0) x = leftMargin + firstIndent;
      else if (firstIndent <= 9) x = leftMargin - 10;
    }
    painter_.setPen(box_.ColorOf(paragraphFont_.color));
    painter_.drawText(QPointF(x, top + ascent_), text);
  }

  bool Selected(int character) const {
    if (!selecting_) return false;
    const TextPosition at{paragraphIndex_, character};
    return !before(at, selStart_) && before(at, selEnd_);
  }

  bool JoinsRun(ParagraphRecordReader& records, int k) const {
    return p_.Text[static_cast<std::size_t>(k)] != ' ' && !records.StartsRunFont(k) && records.Object(k) < 0 &&
           records.Link(k) == link_;
  }

  // Returns false when the line stopped early (an object without a view).
  bool PaintLine(const TAEHline& line, int y0) {
    const int length = static_cast<int>(p_.Text.size());
    const int first = std::clamp(line.First, 0, length);
    const int end = std::clamp(line.First + line.Count, first, length);
    bool any = false, all = true;
    for (int k = first; k < end; ++k) {
      const bool s = Selected(k);
      any = any || s;
      all = all && s;
    }
    // On a line where the selection starts or ends, characters go one by one.
    const bool boundary = any && !all;
    int x = line.Indent + line.Offset;
    const int baseline = y0 + line.Top + line.Ascent;

    ParagraphRecordReader records(p_);
    for (int i = first; i < end;) {
      if (!boundary && JoinsRun(records, i)) {
        int next = i;
        int advance = 0;
        while (next < end && JoinsRun(records, next)) advance += p_.Advance(next++);
        PaintRun(i, next, x, baseline, advance, all);
        x += advance;
        i = next;
        continue;
      }
      if (!PaintSingle(records, i, x, baseline)) return false;
      x += p_.Advance(i);
      ++i;
    }
    return true;
  }

  void PaintRun(int from, int to, int x, int baseline, int advance, bool highlighted) {
    DrawPlaced(from, to, x, baseline + scriptOffset_ - p_.Ascent(from), advance, p_.Height(from), highlighted);
  }

  bool PaintSingle(ParagraphRecordReader& records, int i, int x, int baseline) {
    const TAEHFontStyle* run = records.StartsRunFont(i) ? p_.RunFont(i) : nullptr;
    if (run) run_ = run;
    const ObjectRef link = records.Link(i);
    if (run || link != link_) {
      link_ = link;
      Apply(p_.fontOfRun(run_, link_ != NoRef));
    }
    const bool highlighted = Selected(i);
    const CharMetrics metrics = records.Metrics(i);
    const int o = records.Object(i);
    if (TAEHoggetto* object = o >= 0 && o < static_cast<int>(p_.Objects.size()) ? p_.Objects[static_cast<std::size_t>(o)] : nullptr) {
      try {
        box_.MarkObjectHighlighted(*object, highlighted);
        if (!box_.PlaceObjectView(*object, x, baseline - metrics.ascent)) return false;
        p_.NoteViewPlaced();
      } catch (...) {
        absorbFailure("one view that cannot be placed does not stop the others");
      }
      return true;
    }
    DrawPlaced(i, i + 1, x, baseline + scriptOffset_ - metrics.ascent, p_.Advance(i), metrics.height, highlighted);
    return true;
  }

  void PaintSpellMarks(const TAEHline& line, int y0) {
    if (p_.SpellMarks.empty()) return;
    const int baseline = y0 + line.Top + line.Ascent;
    const int length = static_cast<int>(std::min(p_.Text.size(), p_.SpellMarks.size()));
    const int first = std::clamp(line.First, 0, static_cast<int>(p_.Text.size()));
    const int end = std::clamp(line.First + line.Count, first, static_cast<int>(p_.Text.size()));
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(0);
    pen.setDashPattern({1, 1});
    painter_.save();
    painter_.setPen(pen);
    int x = line.Indent + line.Offset;
    for (int k = first; k < end;) {
      if (k >= length || p_.SpellMarks[static_cast<std::size_t>(k)] != '!') {
        x += p_.Advance(k++);
        continue;
      }
      const int start = x;
      while (k < end && k < length && p_.SpellMarks[static_cast<std::size_t>(k)] == '!') x += p_.Advance(k++);
      painter_.drawLine(start, baseline + 2, x - 1, baseline + 2);
      if (start + 2 <= x - 1) painter_.drawLine(start + 2, baseline + 1, x - 1, baseline + 1);
    }
    painter_.restore();
  }

  TAEHparag& p_;
  QPainter& painter_;
  ParagraphBox& box_;
  TextMeasurer& measurer_;
  int codePage_;
  int paragraphIndex_;
  CharacterFont paragraphFont_;
  CharacterFont current_;
  const TAEHFontStyle* run_ = nullptr;  // the run font in effect; none: the paragraph's
  ObjectRef link_ = NoRef;
  QRawFont raw_;  // the glyphs of the current font
  QFont glyphFont_;  // the current font without its lines, for glyphs drawn as text
  std::optional<QFontMetricsF> decorationMetrics_;  // set while the font has lines
  const TAEHparag::LineFilter* shows_;  // nullptr: every line
  int scriptOffset_ = 0;
  int ascent_ = 0;
  bool selecting_ = false;
  TextPosition selStart_, selEnd_;
};

} // namespace

void TAEHparag::Paint(QPainter& painter, int paragraphIndex) {
  if (!Box) return;
  syncRecords();
  painter.save();
  ParagraphPainter p(*this, painter, paragraphIndex, nullptr);
  p.Paint();
  painter.restore();
}

void TAEHparag::Paint(QPainter& painter, int paragraphIndex, const LineFilter& shows) {
  if (!Box) return;
  syncRecords();
  painter.save();
  ParagraphPainter p(*this, painter, paragraphIndex, shows ? &shows : nullptr);
  p.Paint();
  painter.restore();
}

void TAEHparag::NumberParagraphs(const std::vector<TAEHparag*>& paragraphs) {
  int counter = 1;
  for (TAEHparag* p : paragraphs) {
    if (p && p->Style.GetNumbering() == NumberedList) {
      p->Number = counter++;
    } else {
      counter = 1;
    }
  }
}
