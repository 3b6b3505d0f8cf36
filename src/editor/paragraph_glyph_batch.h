#pragma once
// Painting many paragraphs at once: while a batch is open on a painter, the
// paragraphs painted on it keep their glyphs, gathered by font and colour,
// and draw each gathering with one glyph run when the batch closes, instead
// of one glyph run for each run of characters. The underlines and
// strike-outs of a gathering follow its glyphs, as they follow their run's.
//
// Anything else a paragraph draws (a selection's highlight, a hatch, a list
// mark, spelling marks, a character drawn as text) first draws what was
// gathered, so that it lies over or under the glyphs as it would without
// the batch. Glyphs of different gatherings do not overlap on a page: the
// order they come in does not show on the screen. Paper and exchange files
// (anything not painted into a picture) take each run's glyphs in order.

#include <QPainter>
#include <memory>

struct ParagraphGlyphGathering;

class ParagraphGlyphBatch {
 public:
  // Opens a batch on the painter (one at a time on a thread: a batch opened
  // while another is open leaves the paragraphs to the first).
  explicit ParagraphGlyphBatch(QPainter& painter);
  // Draws what is gathered and puts the painter's pen back.
  ~ParagraphGlyphBatch();
  ParagraphGlyphBatch(const ParagraphGlyphBatch&) = delete;
  ParagraphGlyphBatch& operator=(const ParagraphGlyphBatch&) = delete;

 private:
  std::unique_ptr<ParagraphGlyphGathering> gathering_;
};
