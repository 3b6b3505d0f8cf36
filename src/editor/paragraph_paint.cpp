// Painting a laid-out paragraph: numbering, runs of text drawn with one
// glyph run each, link runs in the link font, the selection highlight, spelling
// marks and the views of embedded objects.

#include "editor/paragraph.h"
#include "editor/paragraph_glyph_batch.h"

#include "document/page_object.h"
#include "editor/device_font.h"
#include "foundation/absorbed_failure.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPen>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace paragraphpaint {

constexpr int UnderlineBit = 4;
constexpr int StrikeOutBit = 8;

// The metrics of a font's underline and strike-out.
struct DecorationMetrics {
  qreal underlinePos = 0;
  qreal descent = 0;
  qreal strikeOutPos = 0;
  qreal lineWidth = 0;
};

// What painting needs of a measured font, made once for the most recently
// used fonts (painting happens on the GUI thread only): the device font, the
// same without its lines (for glyphs drawn as text), its glyphs, the glyph of
// each byte of its code page, and the metrics of its lines when it has any.
class PaintFont {
 public:
  explicit PaintFont(const MeasureFont& measure)
      : measure_(measure), device_(deviceFontOf(measure)), glyphFont_(device_), raw_(QRawFont::fromFont(device_)) {
    glyphFont_.setUnderline(false);
    glyphFont_.setStrikeOut(false);
    if (measure.styleBits & (UnderlineBit | StrikeOutBit)) {
      const QFontMetricsF m(device_);
      decoration_ = DecorationMetrics{m.underlinePos(), m.descent(), m.strikeOutPos(), m.lineWidth()};
    }
    glyphs_.fill(Unknown);
  }

  const MeasureFont& Measure() const { return measure_; }
  const QFont& Device() const { return device_; }
  const QFont& GlyphFont() const { return glyphFont_; }
  const QRawFont& Raw() const { return raw_; }
  const DecorationMetrics* Decoration() const { return decoration_ ? &*decoration_ : nullptr; }

  // The glyph of a byte of the font's code page; 0 when the font has none
  // (the text engine then draws the character with a font that has it).
  quint32 Glyph(unsigned char byte) {
    quint32& glyph = glyphs_[byte];
    if (glyph == Unknown) {
      const QList<quint32> found =
          raw_.isValid() ? raw_.glyphIndexesForString(QString(platform::byteToChar(byte, measure_.codePage)))
                         : QList<quint32>();
      glyph = found.size() == 1 ? found.front() : 0;
    }
    return glyph;
  }

 private:
  static constexpr quint32 Unknown = 0xFFFFFFFF;
  MeasureFont measure_;
  QFont device_;
  QFont glyphFont_;
  QRawFont raw_;
  std::optional<DecorationMetrics> decoration_;
  std::array<quint32, 256> glyphs_{};
};

// The glyphs of one font in one colour gathered for drawing, with the rows
// of their underlines and strike-outs, in painter coordinates.
struct GlyphGroup {
  std::shared_ptr<PaintFont> font;
  QColor colour;
  std::vector<quint32> glyphs;
  std::vector<QPointF> positions;
  std::vector<QRect> rows;
};

// What painting needs of a run's font in a paragraph: the font, its paint
// font and colour on the screen, its ascent and its script's offset.
struct AppliedFont {
  const TAEHFontStyle* run = nullptr;  // none: the paragraph's
  const TAEHParaStyle* style = nullptr;  // the paragraph's style, when its font or links count
  const ParagraphBox* box = nullptr;
  bool link = false;
  CharacterFont font;
  std::shared_ptr<PaintFont> paint;
  QColor colour;
  int ascent = 0;
  int scriptOffset = 0;
};

} // namespace paragraphpaint

struct ParagraphGlyphGathering {
  // Pictures on the screen take the glyphs in any order; paper and exchange
  // files (a PDF copies and searches its text in the order it was drawn)
  // take each run's when it is painted.
  explicit ParagraphGlyphGathering(QPainter& p)
      : painter(p), inOrder(!p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster) {}

  // The group of the font and colour, new when none has them.
  paragraphpaint::GlyphGroup& GroupOf(const std::shared_ptr<paragraphpaint::PaintFont>& font, const QColor& colour) {
    paragraphpaint::GlyphGroup* empty = nullptr;
    for (paragraphpaint::GlyphGroup& group : groups) {
      if (group.font == font && group.colour == colour) return group;
      if (!empty && group.glyphs.empty() && group.rows.empty()) empty = &group;
    }
    if (!empty) empty = &groups.emplace_back();
    empty->font = font;
    empty->colour = colour;
    return *empty;
  }

  // Draws what is gathered, group by group; returns whether the pen changed.
  bool Draw() {
    bool drew = false;
    for (paragraphpaint::GlyphGroup& group : groups) {
      if (group.glyphs.empty() && group.rows.empty()) continue;
      if (!group.glyphs.empty()) {
        painter.setPen(group.colour);
        drew = true;
        if (runFont != group.font.get()) {
          run.setRawFont(group.font->Raw());
          runFont = group.font.get();
        }
        run.setRawData(group.glyphs.data(), group.positions.data(), static_cast<int>(group.glyphs.size()));
        painter.drawGlyphRun(QPointF(0, 0), run);
        group.glyphs.clear();
        group.positions.clear();
      }
      for (const QRect& row : group.rows) painter.fillRect(row, group.colour);
      group.rows.clear();
    }
    return drew;
  }

  QPainter& painter;
  const bool inOrder;  // each run's glyphs are drawn before the next run's
  // The fonts the paragraphs painted asked for: styles and fonts stay as
  // they are while they paint.
  std::vector<paragraphpaint::AppliedFont> fonts;
  std::vector<paragraphpaint::GlyphGroup> groups;
  QGlyphRun run;
  const paragraphpaint::PaintFont* runFont = nullptr;  // the font run has (a group holds it)
};

namespace {

using paragraphpaint::PaintFont;
using paragraphpaint::GlyphGroup;
using paragraphpaint::UnderlineBit;
using paragraphpaint::StrikeOutBit;

constexpr int NumberedList = 6;
constexpr int BulletList = 10;

// The batch open on this thread, and the painter it is open on.
thread_local ParagraphGlyphGathering* openParagraphGathering = nullptr;

// The numbers first: most fonts of a page differ in size or style.
bool sameMeasureFont(const MeasureFont& a, const MeasureFont& b) {
  return a.size == b.size && a.styleBits == b.styleBits && a.codePage == b.codePage && a.name == b.name;
}

std::shared_ptr<PaintFont> paintFontOf(const MeasureFont& measure) {
  thread_local std::vector<std::shared_ptr<PaintFont>> cache;
  for (std::size_t i = 0; i < cache.size(); ++i) {
    if (sameMeasureFont(cache[i]->Measure(), measure)) {
      if (i != 0) std::rotate(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(i),
                              cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return cache.front();
    }
  }
  constexpr std::size_t Kept = 32;
  if (cache.size() == Kept) cache.pop_back();
  cache.insert(cache.begin(), std::make_shared<PaintFont>(measure));
  return cache.front();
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
  ParagraphPainter(TAEHparag& p, QPainter& painter, int paragraphIndex, const TAEHparag::LineFilter* shows,
                   ParagraphGlyphGathering& gathering)
      : p_(p), painter_(painter), box_(*p.Box), measurer_(p.Box->Measurer()), codePage_(p.CodePage()),
        shows_(shows), gathering_(gathering) {
    if (box_.SelectionShown() && !(box_.SelectionStart() == box_.SelectionEnd())) {
      TextPosition start = box_.SelectionStart();
      TextPosition end = box_.SelectionEnd();
      if (before(end, start)) std::swap(start, end);
      // The characters of this paragraph that the selection holds.
      if (start.paragraph <= paragraphIndex && paragraphIndex <= end.paragraph) {
        selFrom_ = start.paragraph == paragraphIndex ? start.character : std::numeric_limits<int>::min();
        selTo_ = end.paragraph == paragraphIndex ? end.character : std::numeric_limits<int>::max();
      }
    }
  }

  void Paint() {
    const int y0 = p_.Top() + p_.Style->GetTopMargin();
    if ((p_.Region == 1 || p_.Region == 2) && box_.IsPageBox() && !box_.ReadOnly()) Hatch();
    paragraphFont_ = Apply(nullptr, false).font;
    if (p_.Lines.empty()) return;
    if (Shows(p_.Lines.front(), y0)) PaintNumber(y0);
    if (p_.Text.empty()) return;
    bool leftOut = false;
    for (const auto& line : p_.Lines) {
      if (!Shows(line, y0)) {
        leftOut = true;
        continue;
      }
      try {
        if (leftOut) TakeFontAt(line.First);
        leftOut = false;
        if (!PaintLine(line, y0)) continue;
        PaintSpellMarks(line, y0);
      } catch (...) {
        absorbFailure("an error while painting a line ends the paragraph");
        return;
      }
    }
  }

 private:
  void Hatch() {
    Flush();
    const QRect area(0, p_.Top() - 2, std::max(box_.LayoutWidth(), p_.LayoutWidth), p_.Bottom() + 1 - (p_.Top() - 2));
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.fillRect(area, QBrush(box_.ButtonHighlightColor(), Qt::FDiagPattern));
    painter_.fillRect(area, QBrush(box_.ButtonShadowColor(), Qt::BDiagPattern));
    painter_.restore();
  }

  bool Shows(const TAEHline& line, int y0) const { return !shows_ || (*shows_)(line, y0 + line.Top); }

  // A line painted after lines left out (those above a printed sheet's
  // window) takes the run font and link in effect where it starts, which
  // painting the lines before it would have left: a run font started on
  // an earlier sheet goes on over the next ones.
  void TakeFontAt(int index) {
    index = std::clamp(index, 0, static_cast<int>(p_.Text.size()) - 1);
    const RunFontTable::Id* id = p_.RunFontIdInEffect(index);
    runFont_ = id ? p_.RunFontInEffect(index) : nullptr;
    runFontId_ = id ? *id : 0;
    link_ = p_.Link(index);
    Apply(runFont_, link_ != NoRef);
  }

  // Text is drawn in the font the reader measured with; the script offset
  // follows it. The run font (none: the paragraph's) in or out of a link.
  const paragraphpaint::AppliedFont& Apply(const TAEHFontStyle* run, bool link) {
    const paragraphpaint::AppliedFont& font = AppliedFontOf(run, link);
    styleBits_ = font.font.measure.styleBits;
    font_ = font.paint;
    colour_ = font.colour;
    ascent_ = font.ascent;
    scriptOffset_ = font.scriptOffset;
    return font;
  }

  // The font as the paragraphs painted before asked for it, or made now.
  const paragraphpaint::AppliedFont& AppliedFontOf(const TAEHFontStyle* run, bool link) {
    // The paragraph's style counts for its own font and for links: those
    // are the paragraph's own, the others the painting's.
    const TAEHParaStyle* style = !run || link ? &*p_.Style : nullptr;
    std::vector<paragraphpaint::AppliedFont>& fonts = style ? paragraphFonts_ : gathering_.fonts;
    for (const paragraphpaint::AppliedFont& font : fonts) {
      if (font.run == run && font.style == style && font.link == link && font.box == &box_) return font;
    }
    constexpr std::size_t Kept = 64;
    if (fonts.size() == Kept) fonts.clear();
    paragraphpaint::AppliedFont& font = fonts.emplace_back();
    font.run = run;
    font.style = style;
    font.box = &box_;
    font.link = link;
    font.font = p_.fontOfRun(run, link);
    measurer_.SetFont(font.font.measure);
    font.paint = paintFontOf(font.font.measure);
    font.colour = box_.ColorOf(font.font.color);
    const TextMetrics metrics = measurer_.Metrics();
    font.ascent = metrics.ascent;
    font.scriptOffset = scriptOffsetOf(font.font, metrics);
    return font;
  }

  // Draws the glyphs gathered so far, before anything else is drawn.
  void Flush() {
    if (!gathering_.Draw()) return;
    penColour_.reset();
    penChanged_ = true;
  }

  // The pen changes only when its colour does.
  void SetPenColour(const QColor& colour) {
    if (penColour_ && *penColour_ == colour) return;
    painter_.setPen(colour);
    penColour_ = colour;
    penChanged_ = true;
  }

 public:
  // What the painting changed of the painter's state, which the caller puts
  // back (the rest it leaves as it found it).
  bool PenChanged() const { return penChanged_; }
  bool FontChanged() const { return fontChanged_; }

 private:

  // Draws the characters from..to-1 of the paragraph with each glyph where
  // the layout put it, so that text, caret, selection and hit tests agree to
  // the pixel whatever the font's own fractional advances would add up to.
  // A character the font has no glyph for is drawn on its own (the text
  // engine then finds a font that has it), still at its laid-out place.
  // The glyphs of characters from..to-1 (none for blanks, which leave no
  // mark) go to the group of their font and colour, placed from x on the
  // baseline by the laid-out advances; returns the advances' sum. When the
  // font lacks a glyph, the group is left as it was and missing_ is set.
  int GatherGlyphs(int from, int to, int x, int baseline, GlyphGroup& group) {
    PaintFont& font = *font_;
    const std::size_t kept = group.glyphs.size();
    missing_ = false;
    int cx = x;
    for (int k = from; k < to; ++k) {
      const unsigned char byte = static_cast<unsigned char>(p_.Text[static_cast<std::size_t>(k)]);
      if (byte != ' ') {
        const quint32 glyph = font.Glyph(byte);
        missing_ = missing_ || glyph == 0;
        group.glyphs.push_back(glyph);
        group.positions.emplace_back(cx, baseline);
      }
      cx += p_.Advance(k);
    }
    if (missing_) {
      group.glyphs.resize(kept);
      group.positions.resize(kept);
    }
    return cx - x;
  }

  // Draws characters from..to-1 of a line: the highlight under them, their
  // glyphs (gathered, or one by one when the font lacks some) and their
  // underline and strike-out. Returns their width.
  int DrawPlaced(int from, int to, int x, int top, int height, bool highlighted) {
    // What is gathered lies under the highlight.
    if (highlighted) Flush();
    const QColor& colour = highlighted ? highlightTextColour() : colour_;
    GlyphGroup& group = gathering_.GroupOf(font_, colour);
    const int width = GatherGlyphs(from, to, x, top + ascent_, group);
    if (highlighted) painter_.fillRect(QRect(x, top, width, height), box_.HighlightColor());
    if (missing_) {
      Flush();
      SetPenColour(colour);
      DrawGlyphs(from, to, x, top + ascent_);
      DrawDecorations(x, width, top + ascent_, colour, nullptr);
    } else {
      DrawDecorations(x, width, top + ascent_, colour, &group);
      // Selected text is drawn over its highlight before what follows.
      if (highlighted || gathering_.inOrder) Flush();
    }
    return width;
  }

  const QColor& highlightTextColour() {
    if (!highlightText_) highlightText_ = box_.HighlightTextColor();
    return *highlightText_;
  }

  // The glyphs of characters from..to-1 one by one, those the font lacks
  // drawn as text.
  void DrawGlyphs(int from, int to, int x, int baseline) {
    PaintFont& font = *font_;
    glyphs_.clear();
    positions_.clear();
    int cx = 0;
    for (int k = from; k < to; ++k) {
      const unsigned char byte = static_cast<unsigned char>(p_.Text[static_cast<std::size_t>(k)]);
      if (byte == ' ') {
        // A blank leaves no mark: its glyph is not drawn.
      } else if (const quint32 glyph = font.Glyph(byte)) {
        glyphs_.push_back(glyph);
        positions_.emplace_back(cx, 0);
      } else {
        FlushGlyphs(x, baseline);
        painter_.save();
        painter_.setFont(font.GlyphFont());
        painter_.drawText(QPointF(x + cx, baseline), QString(platform::byteToChar(byte, codePage_)));
        painter_.restore();
      }
      cx += p_.Advance(k);
    }
    FlushGlyphs(x, baseline);
  }

  // The glyphs gathered so far, in one glyph run.
  void FlushGlyphs(int x, int baseline) {
    if (glyphs_.empty()) return;
    if (!glyphRun_) glyphRun_.emplace();
    if (glyphRunFont_ != font_.get()) {
      glyphRun_->setRawFont(font_->Raw());
      glyphRunFont_ = font_.get();
    }
    glyphRun_->setRawData(glyphs_.data(), positions_.data(), static_cast<int>(glyphs_.size()));
    painter_.drawGlyphRun(QPointF(x, baseline), *glyphRun_);
    glyphs_.clear();
    positions_.clear();
  }

  // Underline and strike-out across the width the characters take, drawn
  // here rather than by the glyph run: Qt places a glyph run's decorations
  // through the painter's transformation twice, so that they land beside
  // and below their text by the box's offset in its window. The lines lie
  // where Qt puts those of drawn text: the underline below the baseline by
  // the font's underline position (rounded up, kept within the descent), the
  // strike-out a third of the ascent above it. A row of whole pixels goes to
  // the group of the run's glyphs when there is one, drawn after them.
  void DrawDecorations(int x, int width, int baseline, const QColor& colour, GlyphGroup* group) {
    const paragraphpaint::DecorationMetrics* metrics = font_->Decoration();
    if (!metrics || width <= 0) return;
    const paragraphpaint::DecorationMetrics& m = *metrics;
    if (styleBits_ & UnderlineBit) {
      qreal offset = std::ceil(m.underlinePos) + 0.5;
      if (m.underlinePos <= m.descent) offset = std::min(offset, m.descent - 0.5);
      DrawDecorationLine(x, width, baseline + offset, m.lineWidth, colour, group);
    }
    if (styleBits_ & StrikeOutBit) {
      DrawDecorationLine(x, width, std::floor(baseline - m.strikeOutPos) + 0.5, m.lineWidth, colour, group);
    }
  }

  // A line of the pen's width (at least a pixel) with flat ends, centred on
  // y. One pixel wide and through the middle of a row of whole pixels, it is
  // that row from x on, filled without a pen.
  void DrawDecorationLine(int x, int width, qreal y, qreal lineWidth, const QColor& colour, GlyphGroup* group) {
    const QTransform& transform = painter_.transform();
    const bool wholePixels = transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
                             transform.dy() == std::floor(transform.dy()) &&
                             !painter_.testRenderHint(QPainter::Antialiasing);
    if (lineWidth <= 1.0 && wholePixels && y - std::floor(y) == 0.5) {
      const QRect row(x, static_cast<int>(std::floor(y)), width, 1);
      if (group)
        group->rows.push_back(row);
      else
        painter_.fillRect(row, colour);
      return;
    }
    // The run's glyphs lie under the line.
    Flush();
    QPen pen(colour, std::max<qreal>(1.0, lineWidth));
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    penColour_.reset();
    penChanged_ = true;
    painter_.drawLine(QLineF(x, y, x + width, y));
  }

  void PaintNumber(int y0) {
    const int kind = p_.Style->GetNumbering();
    if (kind != NumberedList && kind != BulletList) return;
    Flush();
    // The margin as laid out: with the room the mark needed in a box that
    // cuts off what lies left of it.
    const int leftMargin = p_.Style->GetLeftMargin() + p_.MarkRoom();
    const TAEHline& first = p_.Lines.front();
    const int top = y0 + first.Top + first.Ascent - p_.Ascent(0);
    QString text;
    int width = 0;
    if (kind == NumberedList) {
      text = QString::number(p_.Number) + QStringLiteral(". ");
      measurer_.SetFont(paragraphFont_.measure);
      width = measurer_.TextWidth(text);
    } else {
      text = BulletChar;
    }
    const int x = leftMargin + TAEHparag::MarkOffset(kind, p_.Style->GetFirstIndent(), width);
    SetPenColour(box_.ColorOf(paragraphFont_.color));
    painter_.setFont(font_->Device());
    fontChanged_ = true;
    painter_.drawText(QPointF(x, top + ascent_), text);
  }

  bool Selected(int character) const { return character >= selFrom_ && character < selTo_; }

  // The end of the run that starts at character i (its font, link and
  // metrics read): the first character after it with another height, run
  // font or link, an object, or the other side of the selection's edge.
  int RunEnd(ParagraphRecordReader& records, int i, int end, bool highlighted) {
    int limit = std::min({records.SpanEnd(i), end, records.NextLinkChange()});
    if (highlighted)
      limit = std::min(limit, selTo_);
    else if (i < selFrom_ && selFrom_ < selTo_)
      limit = std::min(limit, selFrom_);
    for (int f = records.NextRunFontStart(); f < limit; f = records.NextRunFontStart()) {
      if (!SameRunFont(records.RunFontId(f))) return f;
    }
    return limit;
  }

  // No run font starts, or the one in effect starts again.
  bool SameRunFont(const RunFontTable::Id* starting) const {
    return !starting || (runFont_ && *starting == runFontId_);
  }

  // Returns false when the line stopped early (an object without a view).
  // The characters go in runs that share a font, a link, a height and
  // whether they are selected, each run drawn with one glyph run; an
  // embedded object's character stands alone.
  bool PaintLine(const TAEHline& line, int y0) {
    const int length = static_cast<int>(p_.Text.size());
    const int first = std::clamp(line.First, 0, length);
    const int end = std::clamp(line.First + line.Count, first, length);
    int x = line.Indent + line.Offset;
    const int baseline = y0 + line.Top + line.Ascent;

    ParagraphRecordReader records(p_);
    for (int i = first; i < end;) {
      // Equal run fonts are one font of the box's table: one that starts
      // where the same font is in effect changes nothing.
      const RunFontTable::Id* runFont = records.RunFontId(i);
      const bool newFont = runFont && !(runFont_ && *runFont == runFontId_);
      const ObjectRef link = records.Link(i);
      if (newFont || link != link_) {
        if (newFont) {
          runFont_ = p_.RunFont(i);
          runFontId_ = *runFont;
        }
        link_ = link;
        Apply(runFont_, link_ != NoRef);
      }
      const bool highlighted = Selected(i);
      const CharMetrics metrics = records.Metrics(i);
      const int o = records.Object(i);
      if (TAEHoggetto* object =
              o >= 0 && o < static_cast<int>(p_.Objects().size()) ? p_.Objects()[static_cast<std::size_t>(o)] : nullptr) {
        try {
          box_.MarkObjectHighlighted(*object, highlighted);
          if (!box_.PlaceObjectView(*object, x, baseline - metrics.ascent)) return false;
          p_.NoteViewPlaced();
        } catch (...) {
          absorbFailure("one view that cannot be placed does not stop the others");
        }
        x += p_.Advance(i);
        ++i;
        continue;
      }
      const int next = RunEnd(records, i, end, highlighted);
      x += DrawPlaced(i, next, x, baseline + scriptOffset_ - metrics.ascent, metrics.height, highlighted);
      i = next;
    }
    return true;
  }

  void PaintSpellMarks(const TAEHline& line, int y0) {
    if (p_.SpellMarks().empty()) return;
    Flush();
    const int baseline = y0 + line.Top + line.Ascent;
    const int length = static_cast<int>(std::min(p_.Text.size(), p_.SpellMarks().size()));
    const int first = std::clamp(line.First, 0, static_cast<int>(p_.Text.size()));
    const int end = std::clamp(line.First + line.Count, first, static_cast<int>(p_.Text.size()));
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(0);
    pen.setDashPattern({1, 1});
    painter_.save();
    painter_.setPen(pen);
    int x = line.Indent + line.Offset;
    for (int k = first; k < end;) {
      if (k >= length || p_.SpellMarks()[static_cast<std::size_t>(k)] != '!') {
        x += p_.Advance(k++);
        continue;
      }
      const int start = x;
      while (k < end && k < length && p_.SpellMarks()[static_cast<std::size_t>(k)] == '!') x += p_.Advance(k++);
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
  CharacterFont paragraphFont_;
  int styleBits_ = 0;  // the current font's
  std::shared_ptr<PaintFont> font_;  // the current font's
  QColor colour_;  // the current font's colour on the screen
  std::optional<QColor> penColour_;  // the pen's, once set here
  const TAEHFontStyle* runFont_ = nullptr;  // the run font in effect; none: the paragraph's
  RunFontTable::Id runFontId_ = 0;  // its number, while there is one
  ObjectRef link_ = NoRef;
  const TAEHparag::LineFilter* shows_;  // nullptr: every line
  ParagraphGlyphGathering& gathering_;  // where the runs' glyphs go
  std::optional<QColor> highlightText_;  // the selected text's colour, once asked
  std::vector<paragraphpaint::AppliedFont> paragraphFonts_;  // the fonts of the paragraph's style
  int scriptOffset_ = 0;
  int ascent_ = 0;
  // The characters of the paragraph that are selected: selFrom_..selTo_-1.
  int selFrom_ = 0;
  int selTo_ = 0;
  bool penChanged_ = false;
  bool fontChanged_ = false;
  // One glyph run's glyphs and their places, reused run after run.
  std::optional<QGlyphRun> glyphRun_;  // made for the first character a font lacks
  const PaintFont* glyphRunFont_ = nullptr;  // the font glyphRun_ has (font_ holds it)
  std::vector<quint32> glyphs_;
  std::vector<QPointF> positions_;
  bool missing_ = false;  // a glyph gathered is missing from the font
};

} // namespace

void TAEHparag::Paint(QPainter& painter, int paragraphIndex) { Paint(painter, paragraphIndex, LineFilter()); }

void TAEHparag::Paint(QPainter& painter, int paragraphIndex, const LineFilter& shows) {
  if (!Box) return;
  syncRecords();
  // Only the pen and the font change while a paragraph is painted: those
  // are put back rather than the whole state saved, paragraph by paragraph.
  const QPen pen = painter.pen();
  const QFont font = painter.font();
  // Without a batch open on the painter, the paragraph's glyphs are drawn
  // when it is painted.
  std::optional<ParagraphGlyphGathering> own;
  ParagraphGlyphGathering* gathering = openParagraphGathering && &openParagraphGathering->painter == &painter ? openParagraphGathering : &own.emplace(painter);
  ParagraphPainter p(*this, painter, paragraphIndex, shows ? &shows : nullptr, *gathering);
  p.Paint();
  const bool drawn = own && own->Draw();
  if (p.PenChanged() || drawn) painter.setPen(pen);
  if (p.FontChanged()) painter.setFont(font);
}

ParagraphGlyphBatch::ParagraphGlyphBatch(QPainter& painter) {
  if (openParagraphGathering) return;
  gathering_ = std::make_unique<ParagraphGlyphGathering>(painter);
  openParagraphGathering = gathering_.get();
}

ParagraphGlyphBatch::~ParagraphGlyphBatch() {
  if (!gathering_) return;
  openParagraphGathering = nullptr;
  QPainter& painter = gathering_->painter;
  const QPen pen = painter.pen();
  try {
    if (gathering_->Draw()) painter.setPen(pen);
  } catch (...) {
    absorbFailure("the glyphs of a batch that cannot be drawn are left out");
  }
}

bool TAEHparag::Numbered() const { return Style->GetNumbering() == NumberedList; }

void TAEHparag::NumberParagraphs(const std::vector<TAEHparag*>& paragraphs) {
  int counter = 1;
  for (TAEHparag* p : paragraphs) {
    if (p && p->Numbered()) {
      p->Number = counter++;
    } else {
      counter = 1;
    }
  }
}
