// The HTML token reader: one token at the context's position (a run of body
// text is read a character at a time), its meaning appended to the markup.
//
// Three regions: script in the body (only its closing tag is looked for),
// head and title (comments, meta tags, scripts and the title are kept for the
// page), and the body. In the body, text is folded (runs of white space give
// one blank, except inside "pre"), character references are decoded, tags
// change the state stack and write paragraph heads and font tags, tables
// are read into table objects with their cell ends "<T>", and filler cells
// ("<patchtr>", "<patchc>", "<patchm>") repair rows and tables left short.
// Pages exported by this program carry markers that are read back: the page
// marker comment, the list numbers between "<!lisnum>" and "<!/lisnum>", and
// the round-trip markers after "<!OXEL>".

#include "converters/html_read_context.h"

#include "converters/html_source_encoding.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/table_layout.h"
#include "foundation/html_entities.h"
#include "foundation/measure_units.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace {

// What HTML gives a table without CELLSPACING or CELLPADDING.
constexpr int HtmlDefaultCellSpacing = 2;
constexpr int HtmlDefaultCellPadding = 1;

// What may follow a tag's name: a blank or control character, its ">", or
// the "/" of an empty element ("<br/>", "<hr />" ends on a blank).
bool isDelimiter(char c) { return c == '>' || c == '/' || (c >= 9 && c <= 32); }

int parseInt(std::string_view text, int fallback) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int n = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return fallback;
  return n;
}

// The number before the first "%" of a width ("50%" 50), fallback when none.
int percentOf(const std::string& value, int fallback) {
  return parseInt(std::string_view(value).substr(0, value.find('%')), fallback);
}

std::uint8_t byteOf(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// A title's source text as a browser shows it: tabs and line ends are
// blanks, a run of blanks is one, none is left at either end; the other
// control characters are dropped.
std::string foldedTitle(std::string_view text) {
  std::string folded;
  bool blank = false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      blank = !folded.empty();
    } else if (u >= 32) {
      if (blank) folded += ' ';
      blank = false;
      folded += c;
    }
  }
  return folded;
}

} // namespace

// The table readings by their table object.
struct HtmlTokenReader {
  static HtmlTableReading* reading(HtmlReadContext& c, const TAEHoggetto* table) {
    if (table == nullptr) return nullptr;
    for (auto it = c.Tables.rbegin(); it != c.Tables.rend(); ++it)
      if ((*it)->Table == table) return it->get();
    return nullptr;
  }
};

namespace {

// Cell backgrounds read so far go into the table's first data block.
void storeCells(HtmlTableReading& t) {
  if (t.Table == nullptr) return;
  t.Table->SetContent(CellBackgroundBlock(t.Cells));
}

std::int32_t backgroundOf(HtmlReadContext& c, std::int32_t fallback) {
  if (c.HasTagAttr("BACKGROUND")) {
    if (TAEHoggetto* picture = c.ImportPicture(c.GetTagAttr("BACKGROUND")))
      return picture->Index() | PictureBackgroundFlag;
  }
  if (c.HasTagAttr("BGCOLOR")) return c.GetTagColorAttr("BGCOLOR", 0xFFFFFF) & 0xFFFFFF;
  return fallback;
}

} // namespace

bool HtmlReadContext::SpendCells(long long Cells) {
  if (Cells <= cellBudget_) {
    cellBudget_ -= Cells;
    return true;
  }
  cellBudget_ = 0;
  Stopped = true;
  if (Error.isEmpty()) Error = QStringLiteral("La pagina chiede troppe celle di tabella: lettura interrotta");
  return false;
}

namespace {

// How far in a list item stands for each level of lists around it, in
// pixels: the 10 mm the editor's list buttons indent by.
int listStep() {
  static const int step = static_cast<int>(std::lround(ConvertMeasure(umMillimeters, umPixel, 10.0f)));
  return step;
}

void headToken(HtmlReadContext& c);

class BodyReader {
 public:
  explicit BodyReader(HtmlReadContext& c) : c_(c) {}

  void text();
  void entity();
  void tag();
  void closeOpenTables();

 private:
  HtmlReadContext& c_;
  THt2State& state() { return c_.State(); }
  HtmlTableReading* table() { return HtmlTokenReader::reading(c_, state().Table); }
  // Moves past the tag's ">"; the reading stops at a tag without one.
  void pastTag(std::size_t from);
  void closingTag(std::size_t name);
  void openingTag(std::size_t name);
  void exclamation();
  void fontTag();
  // The style bit of a character-style tag whose name starts at n: 1 for
  // "b", "strong" and "em" (bold, as the page writer reads it back), 2 "i",
  // 4 "u", 8 "s", "strike" and "del"; 0 for "small"; -1 for any other tag.
  int styleTagBit(std::size_t n) const;
  // The blocks pages write as divisions of their own ("header", "nav",
  // "section", "footer", "blockquote", ...), read as a division is: their
  // text stands apart from the text around them, as a browser shows it.
  bool sectionTag(std::size_t n) const;
  // Whether a block ("p", "div") is open inside the innermost cell or table.
  bool blockOpen() const;
  void divTag();
  void bodyTag();
  // A style sheet in the body ("<style>...</style>") is no text of the page:
  // the reading goes on after its end tag.
  void styleElement(std::size_t from);
  void tableTag();
  void rowTag();
  void cellTag();
  void cellEnd();
  // HTML lets a cell's end tag out: the next cell, the row's end or the next
  // row, and the table's end close a cell of the innermost table left open.
  bool cellOpen() const;
  void closeOpenCell();
  // Writes the "<T>" that closes a cell, the last of its row so far.
  void closeCell(HtmlTableReading& t);
  // A row begins: the columns that cells of the rows above it still cover.
  void beginRow(HtmlTableReading& t);
  // Writes an empty cell for each column from the row's next one on that a
  // cell above covers.
  void coveredCells(HtmlTableReading& t);
  void rowEnd();
  void tableEnd();
  // A table that the hypertext's file could not hold with one more row goes
  // on in a new table of the same look, after the rows read.
  void continueInNewTable();
  void styleBlock(std::size_t from);
  void tableDeclaration();
  std::string markerText(std::size_t name, std::size_t gt) const;
  // Writes count filler cells; spend: they count against the page's cells
  // (declared cells were counted at their declaration).
  void fillers(int count, const char* filler, bool spend = true);
};

void BodyReader::pastTag(std::size_t from) {
  const std::size_t gt = c_.NextGreater(from);
  if (gt == std::string::npos) {
    c_.Stopped = true;
    return;
  }
  c_.Pos = gt + 1;
}

void BodyReader::text() {
  const char ch = c_.Source[c_.Pos];
  const auto u = static_cast<unsigned char>(ch);
  // Tabs and line ends are white space as a blank is; a blank between table
  // tags before a cell's first text is dropped.
  const bool white = ch == ' ' || ch == '\t' || ch == '\n';
  if (white && !c_.Preformatted && (c_.Markup.empty() || c_.ParaChars == 0)) {
    // White space before anything of the page (the line ends between the
    // head and the body) or at the start of a paragraph (the line end after
    // a heading's end tag) shows nothing, as in a browser.
  } else if (ch == '\n' && c_.Preformatted) {
    c_.StartParagraph();
  } else if (u > 32 || (white && (c_.Preformatted || state().Table == nullptr || c_.ParaChars > 0))) {
    const bool opens = c_.ParaChars < 0;
    // White space after white space between blocks begins no second paragraph.
    if (opens && white && !c_.Preformatted) c_.TakeBackWhiteParagraph();
    const std::size_t from = c_.Markup.size();
    if (opens) c_.StartParagraph();
    if (white) {
      if (!c_.BlankPending) c_.Markup += ' ';
      if (!c_.Preformatted) c_.BlankPending = true;
      if (opens && !c_.Preformatted) {
        c_.WhiteParagraphFrom = from;
        c_.WhiteParagraphTo = c_.Markup.size();
      }
    } else {
      // A lone ">", and a "<" that begins no tag, are characters of the
      // text ("a < b > c"), as a browser shows them.
      c_.WriteChar(ch);
      c_.BlankPending = false;
    }
    ++c_.ParaChars;
  }
  c_.NbspToggle = true;
  ++c_.Pos;
  if (c_.ParaChars > 1800) c_.SplitLongParagraph();
}

void BodyReader::entity() {
  const char* p = c_.Source.data() + c_.Pos;
  const char* const end = c_.Source.data() + c_.EndPos;
  bool lost = false;
  const char ch = HtmlAmpersandAt(p, end, c_.CodePage, lost);
  if (lost) ++c_.LostChars;
  c_.Pos = static_cast<std::size_t>(p - c_.Source.data());
  c_.BlankPending = false;
  // A reference is a character of the text: it starts the paragraph as a
  // character does.
  if (c_.ParaChars < 0) c_.StartParagraph();
  if (c_.RoundTrip || c_.ExportedPage || c_.ParaChars > 0) {
    if (ch == '\xA0' && c_.NbspToggle) {
      c_.Markup += ' ';
      c_.NbspToggle = false;
    } else {
      c_.WriteChar(ch);
      c_.NbspToggle = true;
    }
  } else {
    c_.Markup += HtmlEscapeTabs(std::string(1, ch));
  }
  ++c_.ParaChars;
  if (c_.ParaChars > 1800) c_.SplitLongParagraph();
}

void BodyReader::tag() {
  const std::size_t at = c_.Pos;
  const char next = c_.At(at + 1);
  // Only a letter, "/", "!" or "?" after it makes "<" begin a tag.
  const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
  if (!letter && next != '/' && next != '!' && next != '?') {
    text();
    return;
  }
  if (next == '!') {
    exclamation();
    return;
  }
  if (next == '/') {
    closingTag(at + 2);
    return;
  }
  openingTag(at + 1);
}

void BodyReader::fontTag() {
  c_.ParseTagAttributes(c_.Pos + 1);
  c_.States.PushTag(THtmlTagKind::htFont);
  HtmlParaValues& p = state().Para;
  // In a division of a class on a page this program exported, the font's
  // STYLE holds its exact values; its attributes repeat them rounded (a
  // size of 1 to 7). Any other page's font sets what its attributes say.
  if (!state().FromClass || !(c_.ExportedPage || c_.RoundTrip)) {
    if (c_.HasTagAttr("COLOR") && !HtmlNamedOrHexColor(c_.GetTagAttr("COLOR"), p.Color))
      p.Color = static_cast<std::int32_t>(HtmlToColor(c_.GetTagAttr("COLOR")));
    if (c_.HasTagAttr("FACE")) p.FontName = c_.GetTagAttrFirst("FACE").substr(0, 31);
    if (c_.HasTagAttr("SIZE")) p.FontSize = HtmlSizeToPoints(c_.GetTagAttr("SIZE"));
  }
  if (c_.HasTagAttr("STYLE")) c_.ApplyInlineFontCss(AsciiLowered(c_.GetTagAttr("STYLE")));
  c_.EmitFontTag();
}

void BodyReader::divTag() {
  c_.ParseTagAttributes(c_.Pos + 1);
  c_.States.PushTag(THtmlTagKind::htBlock);
  ++c_.OpenDivisions;
  if (c_.RoundTrip) return;
  c_.TakeBackWhiteParagraph();
  c_.TakeBackEmptyDivision();
  const std::size_t head = c_.Markup.size();
  if (c_.ClassStyles.empty()) {
    c_.ApplyAlign(c_.GetTagAttr("ALIGN"));
    state().BlockAlign = state().Para.Alignment;
    c_.StartParagraph();
    c_.NoteDivisionHead(head);
    return;
  }
  // The class's font holds for the division's text and ends with it: the
  // character values are saved as a font tag saves them.
  c_.States.PushTag(THtmlTagKind::htFont);
  TAEHoggetto* style = aeh::ObjectAt(c_.Document, KindOrdinal(TOggettiHel::stileParagrafo), 0);
  state().FromClass = false;
  // CLASS may name several classes ("nota evid"): the first rule of the
  // sheet for any of them gives the style.
  std::vector<std::string> classes;
  {
    const std::string all = AsciiLowered(c_.GetTagAttr("CLASS"));
    std::size_t at = 0;
    while ((at = all.find_first_not_of(" \t\r\n\f", at)) != std::string::npos) {
      const std::size_t end = std::min(all.find_first_of(" \t\r\n\f", at), all.size());
      classes.push_back(all.substr(at, end - at));
      at = end;
    }
  }
  for (const auto& [name, mapped] : c_.ClassStyles) {
    if (mapped != nullptr && std::find(classes.begin(), classes.end(), AsciiLowered(name)) != classes.end()) {
      style = mapped;
      state().FromClass = true;
      break;
    }
  }
  c_.ParaStyle = style;
  state().StyleIndex = style != nullptr ? style->Index() : 0;
  if (style != nullptr) HtmlReadContext::TakeStyleValues(state().Para, *style);
  // A rule the sheet gives no name makes no style of the document: the head
  // names style 0 and carries the margins, indent, alignment and numbering
  // the rule sets itself.
  std::optional<HtmlParaValues> plain;
  if (style != nullptr && !style->Registered()) {
    state().StyleIndex = 0;
    plain.emplace();
    HtmlReadContext::TakeStyleValues(*plain, *c_.NewObject(KindOrdinal(TOggettiHel::stileParagrafo)));
  }
  // ALIGN holds as on a page without a sheet (the document's own styles,
  // from 2 on, keep their alignment); a division of no class without it
  // stands as the block around it. STYLE comes after, as it outweighs ALIGN.
  const HtmlParaValues before = state().Para;
  if (c_.HasTagAttr("ALIGN") || !state().FromClass) c_.ApplyAlign(c_.GetTagAttr("ALIGN"));
  const std::string changed =
      c_.ApplyInlineParagraphCss(AsciiLowered(c_.GetTagAttr("STYLE")), plain ? &*plain : &before);
  // The paragraphs in such a division keep its margins, indent and line
  // height (their heads write the alignment of their own).
  state().OwnHead.clear();
  if (plain) {
    std::size_t at = 0;
    while (at < changed.size()) {
      const std::size_t end = std::min(changed.find(' ', at), changed.size());
      if (changed[at] != 'A' && changed[at] != 'N') state().OwnHead += changed.substr(at, end - at) + " ";
      at = end + 1;
    }
  }
  state().BlockAlign = state().Para.Alignment;
  c_.Markup += "<Z S" + std::to_string(state().StyleIndex) + " " + changed + ">";
  c_.EmitFontTag();
  c_.ParaChars = 0;
  c_.NbspToggle = true;
  c_.BlankPending = false;
  c_.NoteDivisionHead(head);
}

void BodyReader::bodyTag() {
  c_.ParseTagAttributes(c_.Pos + 1);
  c_.PageBackColor = c_.GetTagColorAttr("BGCOLOR", 0xFFFFFF);
  c_.PageTextColor = c_.GetTagColorAttr("TEXT", 0);
  c_.TakePageTextColor(state().Para);
  c_.PageLinkColor = c_.GetTagColorAttr("LINK", 255);
  c_.PageVisitedColor = c_.GetTagColorAttr("VLINK", 255);
  if (c_.HasTagAttr("BACKGROUND")) {
    if (TAEHoggetto* picture = c_.ImportPicture(c_.GetTagAttr("BACKGROUND"))) c_.PageBackPicture = picture;
  }
}

void BodyReader::styleElement(std::size_t from) {
  std::size_t end = c_.Source.find('<', from + 1);
  while (end != std::string::npos && end < c_.EndPos && !c_.StartsWith(end + 1, "/style"))
    end = c_.Source.find('<', end + 1);
  if (end == std::string::npos || end >= c_.EndPos) {
    pastTag(from);
    return;
  }
  pastTag(end);
}

int BodyReader::styleTagBit(std::size_t n) const {
  static const std::pair<std::string_view, int> tags[] = {{"b", 1}, {"strong", 1}, {"em", 1},     {"i", 2},
                                                          {"u", 4}, {"s", 8},      {"strike", 8}, {"del", 8}};
  for (const auto& [name, bit] : tags)
    if (c_.StartsDelimited(n, name)) return bit;
  // "strong" and "small" as they were always read: by their beginning.
  if (c_.StartsWith(n, "strong")) return 1;
  if (c_.StartsWith(n, "small")) return 0;
  return -1;
}

bool BodyReader::blockOpen() const {
  const std::vector<THtmlTagKind>& kinds = c_.States.Kinds();
  const auto inner = std::find_if(kinds.rbegin(), kinds.rend(), [](THtmlTagKind k) {
    return k != THtmlTagKind::htFont && k != THtmlTagKind::htScript;
  });
  return inner != kinds.rend() && *inner == THtmlTagKind::htBlock;
}

bool BodyReader::sectionTag(std::size_t n) const {
  static const std::string_view blocks[] = {"header", "footer",     "nav",        "main",    "section", "article",
                                            "aside",  "blockquote", "address",    "figure",  "figcaption"};
  return std::any_of(std::begin(blocks), std::end(blocks),
                     [&](std::string_view name) { return c_.StartsDelimited(n, name); });
}

void BodyReader::openingTag(std::size_t n) {
  auto is = [&](std::string_view word) { return c_.StartsWith(n, word); };
  auto isD = [&](std::string_view word) { return c_.StartsDelimited(n, word); };
  const std::size_t from = c_.Pos;

  if (isD("title") || isD("meta") || isD("link")) {
    // A page may leave out its head, whose tags are optional: its title,
    // keywords and style sheet are read where they stand.
    headToken(c_);
    return;
  }
  if (c_.Options.SkipTables && (c_.At(n) == 't' || c_.At(n) == 'T')) {
    pastTag(from);
    return;
  }
  if (isD("a")) {
    c_.ParseTagAttributes(n);
    // Without HREF the tag only names a place in the page ("<a name>"): its
    // text stays plain rather than becoming a link that leads nowhere.
    c_.AnchorWithoutLink = !c_.HasTagAttr("HREF");
    if (!c_.AnchorWithoutLink) c_.MakeLinkObject(c_.GetTagAttr("HREF"), true);
  } else if (const int bit = styleTagBit(n); bit > 0) {
    c_.States.PushTag(THtmlTagKind::htFont);
    state().Para.StyleBits |= bit;
    c_.EmitFontTag();
  } else if (isD("font")) {
    fontTag();
  } else if (isD("small")) {
    c_.States.PushTag(THtmlTagKind::htFont);
    state().Para.FontSize = SmallerFontSize(state().Para.FontSize);
    c_.EmitFontTag();
  } else if (isD("sub") || isD("sup")) {
    c_.States.PushTag(THtmlTagKind::htScript);
    state().Para.ScriptPosition = is("sub") ? 1 : 2;
    c_.States.PushTag(THtmlTagKind::htFont);
    state().Para.FontSize = SmallerFontSize(state().Para.FontSize);
    c_.EmitFontTag();
  } else if ((c_.At(n) == 'h' || c_.At(n) == 'H') && c_.At(n + 1) >= '0' && c_.At(n + 1) <= '7' &&
             isDelimiter(c_.At(n + 2))) {
    c_.ParseTagAttributes(n);
    if (c_.AlignBeforeHeading < 0) c_.AlignBeforeHeading = state().Para.Alignment;
    c_.ApplyAlign(c_.GetTagAttr("ALIGN"));
    c_.TakeBackWhiteParagraph();
    c_.TakeBackEmptyDivision();
    c_.StartParagraph();
    c_.States.PushTag(THtmlTagKind::htFont);
    state().Para.FontSize = HeadingFontSize(c_.At(n + 1));
    c_.EmitFontTag();
  } else if (isD("span")) {
    // A span runs inline within its paragraph ("Prezzo: <span class=...>10
    // euro</span>"; word processors' pages wrap every run of text in one):
    // it begins none.
  } else if (isD("br") && !c_.RoundTrip && !c_.ListKinds.empty() && c_.ItemHeadEnd != std::string::npos) {
    // A line break in a list item goes on under the item's text, where a
    // browser shows it, not back at the page's margin.
    const int level = static_cast<int>(std::clamp<std::size_t>(c_.ListKinds.size(), 1, 8));
    c_.Markup += "<Z S" + std::to_string(state().StyleIndex) + " A" + std::to_string(state().Para.Alignment) + " l" +
                 std::to_string(state().Para.LeftMargin + listStep() * level) + " >";
    c_.EmitFontTag();
    c_.ParaChars = 0;
    c_.NbspToggle = true;
    c_.BlankPending = false;
  } else if (isD("hr") || isD("br") || is("dt") || is("dd") || isD("dl")) {
    c_.StartParagraph();
  } else if (isD("ol") || isD("ul")) {
    if (!c_.RoundTrip) {
      // A list inside an item goes on from it with its own first item, as
      // in a browser: no empty line between.
      const bool nested = !c_.ListKinds.empty();
      c_.ListKinds.push_back(is("ol") ? 6 : 10);
      c_.TakeBackWhiteParagraph();
      // A list stands an empty line below what comes before it: the empty
      // paragraph that a paragraph's or a heading's end (or a division)
      // began is that line already, and its first item keeps it.
      if (!nested) {
        if (c_.EndsWithEmptyParagraph())
          c_.ParagraphEndFrom = c_.ParagraphEndTo = std::string::npos;
        else
          c_.StartParagraph();
      }
    }
  } else if (isD("p")) {
    c_.ParseTagAttributes(n);
    c_.States.PushTag(THtmlTagKind::htBlock);
    c_.ApplyAlign(c_.GetTagAttr("ALIGN"));
    c_.TakeBackWhiteParagraph();
    // A paragraph that opens a list item ("<li><p>", as word processors and
    // many page editors write items) is the item's own: it keeps its bullet
    // or number.
    const bool opensItem = !c_.RoundTrip && c_.ParaChars == 0 && c_.ItemHeadEnd == c_.Markup.size();
    if (!opensItem) {
      if (c_.ParaChars > 0) c_.StartParagraph();
      c_.StartParagraph();
    }
  } else if (is("div") || sectionTag(n)) {
    divTag();
  } else if (isD("li")) {
    // A page this program exported numbers its items through the class and
    // the list style of the division each stands in; any other page's style
    // sheet says nothing of its items, which number as their list does.
    if (!c_.RoundTrip && (c_.ClassStyles.empty() || !c_.ExportedPage)) {
      // An item numbers or bullets as its list does, its number or bullet
      // hanging in the margin as the editor's list buttons make it; a list
      // inside another stands further in, a step for each level (up to 8).
      // The line end after a nested list's end ("</ul>\n</li>\n<li>") is
      // no paragraph between two items.
      c_.TakeBackWhiteParagraph();
      // Nor is the paragraph an item's own paragraph ends with
      // ("<li><p>a</p></li><li>", as word processors and most page editors
      // write lists): an empty line between two items would number each
      // item 1.
      if (c_.ParagraphEndTo == c_.Markup.size() && c_.ParagraphEndFrom < c_.Markup.size()) {
        c_.Markup.resize(c_.ParagraphEndFrom);
        c_.ParaChars = -1;
      }
      state().Para.Numbering = c_.ListKinds.empty() ? 10 : c_.ListKinds.back();
      const int level = static_cast<int>(std::clamp<std::size_t>(c_.ListKinds.size(), 1, 8));
      c_.Markup += "<Z S" + std::to_string(state().StyleIndex) + " A" + std::to_string(state().Para.Alignment) +
                   " N" + std::to_string(state().Para.Numbering) + " I-" + std::to_string(listStep()) + " l" +
                   std::to_string(state().Para.LeftMargin + listStep() * level) + " >";
      c_.ParaChars = 0;
      c_.NbspToggle = true;
      c_.BlankPending = false;
      c_.EmitFontTag();
      c_.ItemHeadEnd = c_.Markup.size();
    }
  } else if (isD("listing") || isD("pre")) {
    c_.BeginPreformatted(is("listing"));
  } else if (is("body")) {
    bodyTag();
  } else if (isD("head")) {
    c_.InHead = true;
  } else if (isD("base")) {
    // A page without a head may name its base in the body.
    c_.ParseTagAttributes(n);
    if (c_.HasTagAttr("HREF")) c_.BaseFolder = HtmlBaseReference(c_.GetTagAttr("HREF"));
  } else if (is("script")) {
    c_.InScript = true;
    c_.BodyScriptStart = from;
  } else if (isD("style")) {
    styleElement(from);
    return;
  } else if (isD("img")) {
    c_.ParseTagAttributes(n);
    c_.ReadImgTag();
  } else if (isD("map")) {
    c_.ReadMapTag(from);
    return;
  } else if (isD("embed")) {
    c_.ParseTagAttributes(n);
    c_.ReadEmbedTag();
    return;
  } else if (isD("input")) {
    c_.ParseTagAttributes(n);
    c_.ReadInputTag();
  } else if (isD("form")) {
    c_.ParseTagAttributes(n);
    c_.ReadFormTag();
  } else if (isD("select")) {
    c_.ParseTagAttributes(n);
    c_.ReadSelectTag();
    return;
  } else if (is("textarea")) {
    c_.ParseTagAttributes(n);
    c_.ReadTextareaTag();
    return;
  } else if (isD("table")) {
    tableTag();
  } else if (isD("tr")) {
    if (!c_.RoundTrip) rowTag();
  } else if (isD("td") || isD("th")) {
    if (!c_.RoundTrip) cellTag();
  } else if (c_.At(n) == '?') {
    c_.ParseTagAttributes(n);
    auto object = c_.NewObject(KindOrdinal(TOggettiHel::shortObj), 15);
    object->Record().setI32(rec::shortobj::Number, c_.GetTagIntAttr("ORDER", 0));
    object->SetContent(QByteArray());
    if (TAEHoggetto* made = c_.Register(std::move(object))) c_.WriteRef(*made);
  }
  if (!c_.Stopped && c_.Pos == from) pastTag(from);
}

void BodyReader::closingTag(std::size_t n) {
  auto is = [&](std::string_view word) { return c_.StartsWith(n, word); };
  auto isD = [&](std::string_view word) { return c_.StartsDelimited(n, word); };
  const std::size_t from = c_.Pos;

  if (c_.Options.SkipTables && (c_.At(n) == 't' || c_.At(n) == 'T')) {
    if (c_.Markup.empty() || c_.Markup.back() != ' ') c_.Markup += ' ';
    pastTag(from);
    return;
  }
  if (isD("a")) {
    if (!c_.AnchorWithoutLink) c_.Markup += "<%>";
    c_.AnchorWithoutLink = false;
  } else if (const int bit = styleTagBit(n); bit >= 0) {
    // Overlapping closings ("<b>1<i>2</b>3</i>") undo their own style bit:
    // the entry taken off is the innermost one, whichever tag opened it.
    const int before = state().Para.StyleBits;
    if (c_.States.PopTag(THtmlTagKind::htFont) && bit != 0) state().Para.StyleBits = before & ~bit;
    c_.EmitFontTag();
  } else if (is("font")) {
    c_.States.PopTag(THtmlTagKind::htFont);
    if (state().Para.FontSize > 0) c_.EmitFontTag();
  } else if (isD("sub") || isD("sup")) {
    c_.States.PopTag(THtmlTagKind::htScript);
    c_.EmitFontTag();
  } else if ((c_.At(n) == 'h' || c_.At(n) == 'H') && c_.At(n + 1) >= '0' && c_.At(n + 1) <= '7') {
    c_.States.PopTag(THtmlTagKind::htFont);
    // The text after "<h1 align=center>...</h1>" stands where it stood
    // before the heading, as in a browser.
    if (c_.AlignBeforeHeading >= 0) state().Para.Alignment = c_.AlignBeforeHeading;
    c_.AlignBeforeHeading = -1;
    if (state().Para.FontSize > 0) c_.EmitFontTag();
    c_.StartParagraph();
  } else if (isD("p")) {
    c_.States.PopTag(THtmlTagKind::htBlock);
    const std::size_t head = c_.Markup.size();
    c_.StartParagraph();
    c_.ParagraphEndFrom = head;
    c_.ParagraphEndTo = c_.Markup.size();
  } else if (is("div") || sectionTag(n)) {
    // One closing tag too many (as pages edited by hand often have) closes
    // nothing, as in a browser: the text after it goes on in its line and in
    // the font around it.
    if (!c_.RoundTrip && (c_.OpenDivisions == 0 || !blockOpen())) {
      pastTag(from);
      return;
    }
    if (c_.OpenDivisions > 0) --c_.OpenDivisions;
    if (!c_.RoundTrip && !c_.ClassStyles.empty()) c_.States.PopTag(THtmlTagKind::htFont);
    c_.States.PopTag(THtmlTagKind::htBlock);
    c_.ParaChars = -1;
  } else if (isD("dl")) {
    // Nor is the text after a definition list part of its last definition.
    if (!c_.RoundTrip) c_.ParaChars = -1;
  } else if (isD("ol") || isD("ul")) {
    // The text after a list is no item of it: it begins a paragraph of its
    // own (with its first character, as after a division).
    if (!c_.RoundTrip) {
      c_.ParaChars = -1;
      if (!c_.ListKinds.empty()) c_.ListKinds.pop_back();
    }
  } else if (is("listing") || isD("pre")) {
    c_.EndPreformatted();
  } else if (isD("td") || isD("th")) {
    cellEnd();
  } else if (isD("tr")) {
    if (!c_.RoundTrip) {
      closeOpenCell();
      rowEnd();
    }
  } else if (isD("table")) {
    tableEnd();
  }
  if (!c_.Stopped && c_.Pos == from) pastTag(from);
}

// --- tables --------------------------------------------------------------------------------

void BodyReader::fillers(int count, const char* filler, bool spend) {
  if (count <= 0 || (spend && !c_.SpendCells(count))) return;
  for (int i = 0; i < count; ++i) c_.Markup += filler;
}

void BodyReader::tableTag() {
  c_.ParseTagAttributes(c_.Pos + 1);
  c_.States.PushTag(THtmlTagKind::htTable);
  HtmlTableReading* declared = c_.PendingTable;
  if (c_.RoundTrip && declared != nullptr && declared->Table != nullptr) {
    state().Table = declared->Table;
    ObjectRecord& r = declared->Table->Record();
    const std::string width = c_.GetTagAttr("WIDTH");
    if (width.find('%') != std::string::npos) {
      r.setU8(tablerec::PercentFlag, 1);
      r.setU8(tablerec::Percent, byteOf(percentOf(width, 100)));
    } else if (!width.empty() && !IsNotInteger(width)) {
      r.setU8(tablerec::PercentFlag, 0);
      r.setI16(tablerec::PixelWidth, static_cast<std::int16_t>(std::clamp(parseInt(width, 100), 0, 32767)));
    }
    r.setU8(tablerec::CellMargin, byteOf(std::clamp(c_.GetTagIntAttr("CELLPADDING", 0), 0, 19)));
    r.setU8(tablerec::Spacing, byteOf(std::clamp(c_.GetTagIntAttr("CELLSPACING", 0), 0, 19)));
    return;
  }
  if (!c_.SpendCells(1)) return;
  auto object = c_.NewObject(KindOrdinal(TOggettiHel::tabellaHtml));
  ObjectRecord& r = object->Record();
  const std::string width = c_.GetTagAttr("WIDTH");
  if (width.find('%') != std::string::npos) {
    r.setU8(tablerec::PercentFlag, 1);
    r.setU8(tablerec::Percent, byteOf(percentOf(width, 100)));
  } else if (!width.empty() && width != "*" && !IsNotInteger(width) && parseInt(width, -1) >= 0) {
    r.setU8(tablerec::PercentFlag, 0);
    r.setI16(tablerec::PixelWidth, static_cast<std::int16_t>(std::clamp(parseInt(width, 100), 0, 32767)));
  } else {
    r.setU8(tablerec::PercentFlag, 1);
    r.setU8(tablerec::Percent, 100);
  }
  if (c_.HasTagAttr("BORDER")) {
    const std::string border = c_.GetTagAttr("BORDER");
    r.setU8(tablerec::BorderWidth, byteOf(std::min(IsNotInteger(border) ? 1 : parseInt(border, 1), 20)));
  } else {
    r.setU8(tablerec::BorderWidth, 0);
  }
  r.setU8(rec::table::Rows, 0);
  r.setU8(rec::table::Columns, 0);
  r.setI32(tablerec::Background, c_.GetTagColorAttr("BGCOLOR", 0xFFFFFF) & 0xFFFFFF);
  if (c_.HasTagAttr("BACKGROUND")) {
    if (TAEHoggetto* picture = c_.ImportPicture(c_.GetTagAttr("BACKGROUND")))
      r.setI32(tablerec::Background, picture->Index() | PictureBackgroundFlag);
  }
  // A table that names no spacing or padding has HTML's own: 2 pixels
  // between the cells and 1 inside them, as its browser shows it (without
  // them the cells' texts run into each other).
  const int spacing = c_.GetTagIntAttr("CELLSPACING", HtmlDefaultCellSpacing);
  const int padding = c_.GetTagIntAttr("CELLPADDING", HtmlDefaultCellPadding);
  if (spacing >= 0 && spacing <= 19) r.setU8(tablerec::Spacing, byteOf(spacing));
  if (padding >= 0 && padding <= 19) r.setU8(tablerec::CellMargin, byteOf(padding));
  TAEHoggetto* made = c_.Register(std::move(object));
  if (made == nullptr) return;
  auto reading = std::make_unique<HtmlTableReading>();
  reading->Table = made;
  c_.PendingTable = reading.get();
  c_.Tables.push_back(std::move(reading));
  state().Table = made;
  c_.TakeBackWhiteParagraph();
  c_.TakeBackEmptyDivision();
  c_.EnsureParagraphHead();
  c_.WriteRef(*made);
  c_.StartCellParagraph();
  made->SetContent(QByteArray());
}

bool BodyReader::cellOpen() const {
  const std::vector<THtmlTagKind>& kinds = c_.States.Kinds();
  for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) {
    if (*it == THtmlTagKind::htCell) return true;
    if (*it == THtmlTagKind::htTable) return false;
  }
  return false;
}

void BodyReader::closeOpenCell() {
  if (cellOpen()) cellEnd();
}

void BodyReader::closeOpenTables() {
  std::size_t open = std::count(c_.States.Kinds().begin(), c_.States.Kinds().end(), THtmlTagKind::htTable);
  for (; open > 0 && table() != nullptr; --open) tableEnd();
}

void BodyReader::rowTag() {
  if (table() == nullptr) return;
  // A row whose end tag was left out ends where the next one begins.
  closeOpenCell();
  if (table() != nullptr && table()->RowOpen) rowEnd();
  HtmlTableReading* t = table();
  if (t == nullptr) return;
  c_.ParseTagAttributes(c_.Pos + 1);
  t->RowOpen = true;
  t->CellsInRow = 0;
  t->RowCellEnd = std::string::npos;
  t->RowBackground = backgroundOf(c_, -1);
  t->RowAlign = c_.GetTagAttr("ALIGN");
  beginRow(*t);
}

void BodyReader::beginRow(HtmlTableReading& t) {
  t.RowCovered.assign(t.Covered.size(), {});
  for (std::size_t k = 0; k < t.Covered.size(); ++k) {
    if (t.Covered[k].Rows <= 0) continue;
    t.RowCovered[k] = {1, t.Covered[k].Background};
    --t.Covered[k].Rows;
  }
}

void BodyReader::coveredCells(HtmlTableReading& t) {
  const ObjectRecord& r = t.Table->Record();
  while (r.u8(rec::table::Rows) > 0 && t.CellsInRow < r.u8(rec::table::Columns) &&
         static_cast<std::size_t>(t.CellsInRow) < t.RowCovered.size() &&
         t.RowCovered[static_cast<std::size_t>(t.CellsInRow)].Rows > 0 && c_.SpendCells(1)) {
    t.Cells.push_back(t.RowCovered[static_cast<std::size_t>(t.CellsInRow)].Background);
    ++t.CellsInRow;
    c_.Markup += "<Z S0 >";
    closeCell(t);
  }
}

void BodyReader::cellTag() {
  closeOpenCell();
  HtmlTableReading* t = table();
  if (t != nullptr) {
    t->RowOpen = true;
    coveredCells(*t);
  }
  c_.ParseTagAttributes(c_.Pos + 1);
  c_.States.PushTag(THtmlTagKind::htCell);
  c_.StartCellParagraph();
  // The cell's text stands as its ALIGN (else its row's) puts it; a
  // heading cell is centred, as a browser shows it. The cell's end gives
  // back the alignment from before.
  const std::string align = c_.HasTagAttr("ALIGN") || t == nullptr ? c_.GetTagAttr("ALIGN") : t->RowAlign;
  if (!align.empty()) c_.ApplyAlign(align);
  else if (c_.StartsDelimited(c_.Pos + 1, "th")) c_.ApplyAlign("center");
  state().BlockAlign = state().Para.Alignment;
  if (t == nullptr) return;
  ObjectRecord& r = t->Table->Record();
  const int columns = r.u8(rec::table::Columns);
  if (r.u8(rec::table::Rows) == 0 && columns < MaxTableColumns) {
    const std::string width = c_.GetTagAttr("WIDTH");
    TableColumn column;
    if (width == "*" || width.empty()) {
      column = {ColumnKind::Star, 100};
    } else if (width.find('%') != std::string::npos) {
      column = {ColumnKind::Percent, percentOf(width, 100)};
    } else {
      column = {ColumnKind::Pixels, parseInt(width, 100)};
    }
    r.setU8(rec::table::Flags5 + columns, static_cast<std::uint8_t>(column.kind));
    r.setI16(rec::table::Bytes97 + 2 * columns, static_cast<std::int16_t>(std::clamp(column.value, -32768, 32767)));
  }
  // A cell past the table's columns runs on in the row's last cell: it has
  // no background of its own.
  const bool ownCell = r.u8(rec::table::Rows) == 0 ? columns < MaxTableColumns : t->CellsInRow < columns;
  t->CellBackground = backgroundOf(c_, t->RowBackground);
  if (ownCell) t->Cells.push_back(t->CellBackground);
  t->CellSpan = std::clamp(c_.GetTagIntAttr("COLSPAN", 1), 1, MaxTableColumns);
  t->CellRowSpan = std::clamp(c_.GetTagIntAttr("ROWSPAN", 1), 1, MaxTableRows);
  t->CellColumn = t->CellsInRow;
}

void BodyReader::cellEnd() {
  HtmlTableReading* t = table();
  if (c_.RoundTrip) {
    c_.Markup += "<T>";
    c_.ParaChars = -1;
    if (t != nullptr) --t->PendingCells;
    return;
  }
  if (!c_.States.PopTag(THtmlTagKind::htCell)) return;
  t = table();
  if (t == nullptr) return;
  ObjectRecord& r = t->Table->Record();
  t->PendingCells = 0;
  const bool firstRow = r.u8(rec::table::Rows) == 0;
  ++t->CellsInRow;
  if (firstRow) r.setU8(rec::table::Columns, byteOf(std::min(t->CellsInRow, MaxTableColumns)));
  if (c_.ParaChars < 0) c_.StartParagraph();
  if (t->CellsInRow <= r.u8(rec::table::Columns)) {
    closeCell(*t);
  } else {
    // Surplus cells of a longer row run on inside the row's last cell (a
    // table holds 50 columns at most; the cells past them are counted for
    // the report).
    if (t->CellsInRow > MaxTableColumns) ++c_.FoldedCells;
    if (t->RowCellEnd != std::string::npos && c_.Markup.compare(t->RowCellEnd, 3, "<T>") == 0) {
      c_.Markup.erase(t->RowCellEnd, 3);
      closeCell(*t);
    }
  }
  // A cell spanning columns is followed by empty cells in the columns it
  // covers, so that the cells after it stay under their headings.
  const int span = t->CellSpan;
  t->CellSpan = 1;
  // A cell spanning rows covers its columns in the rows below.
  const int rowSpan = t->CellRowSpan;
  t->CellRowSpan = 1;
  if (rowSpan > 1) {
    const auto from = static_cast<std::size_t>(std::min(t->CellColumn, MaxTableColumns));
    const auto to = static_cast<std::size_t>(std::min(t->CellColumn + span, MaxTableColumns));
    if (t->Covered.size() < to) t->Covered.resize(to);
    for (std::size_t k = from; k < to; ++k) t->Covered[k] = {rowSpan - 1, t->CellBackground};
  }
  if (span <= 1 || !c_.SpendCells(span - 1)) return;
  // In the first row the spanning cell's width (in percent or pixels) is
  // that of all the columns it covers: each takes its share of it.
  const int first = std::max(r.u8(rec::table::Columns) - 1, 0);
  const auto kind = static_cast<ColumnKind>(r.u8(rec::table::Flags5 + first));
  const int whole = r.i16(rec::table::Bytes97 + 2 * first);
  const int parts = std::min(span, MaxTableColumns - first);
  const bool shared =
      firstRow && parts > 1 && whole > 0 && (kind == ColumnKind::Percent || kind == ColumnKind::Pixels);
  const auto share = [&](int k) { return whole / parts + (k < whole % parts ? 1 : 0); };
  if (shared) r.setI16(rec::table::Bytes97 + 2 * first, static_cast<std::int16_t>(share(0)));
  for (int k = 1; k < span; ++k) {
    const int columns = r.u8(rec::table::Columns);
    if (firstRow && columns < MaxTableColumns) {
      r.setU8(rec::table::Flags5 + columns, static_cast<std::uint8_t>(shared ? kind : ColumnKind::Star));
      r.setI16(rec::table::Bytes97 + 2 * columns, static_cast<std::int16_t>(shared ? share(k) : 100));
      r.setU8(rec::table::Columns, byteOf(columns + 1));
    } else if (firstRow || t->CellsInRow >= columns) {
      break;
    }
    ++t->CellsInRow;
    t->Cells.push_back(t->CellBackground);
    c_.Markup += "<Z S0 >";
    closeCell(*t);
  }
}

void BodyReader::closeCell(HtmlTableReading& t) {
  t.RowCellEnd = c_.Markup.size();
  c_.Markup += "<T>";
  c_.ParaChars = -1;
}

void BodyReader::rowEnd() {
  HtmlTableReading* t = table();
  if (t == nullptr) return;
  ObjectRecord& r = t->Table->Record();
  const int columns = r.u8(rec::table::Columns);
  const int rows = r.u8(rec::table::Rows);
  if (rows > 0) fillers(columns - t->CellsInRow, "<Z S0 ><patchtr><T>");
  t->CellsInRow = columns;
  t->RowCellEnd = std::string::npos;
  t->RowOpen = false;
  t->RowAlign.clear();
  r.setU8(rec::table::Rows, byteOf(std::min(rows + 1, MaxTableRows)));
  c_.ParaChars = -1;
  if (!c_.RoundTrip && columns > 0 && (rows + 1 >= MaxTableRows || (rows + 2) * columns > MaxTableCells))
    continueInNewTable();
}

void BodyReader::continueInNewTable() {
  HtmlTableReading* t = table();
  if (t == nullptr || !c_.SpendCells(1)) return;
  storeCells(*t);
  auto object = c_.NewObject(KindOrdinal(TOggettiHel::tabellaHtml));
  object->Record() = t->Table->Record();
  object->Record().setU8(rec::table::Rows, 0);
  object->Record().setU8(rec::table::Columns, 0);
  TAEHoggetto* made = c_.Register(std::move(object));
  if (made == nullptr) return;
  ++c_.SplitTables;
  auto reading = std::make_unique<HtmlTableReading>();
  reading->Table = made;
  reading->RowBackground = t->RowBackground;
  c_.PendingTable = reading.get();
  c_.Tables.push_back(std::move(reading));
  state().Table = made;
  c_.StartParagraph();
  c_.WriteRef(*made);
  c_.StartCellParagraph();
  made->SetContent(QByteArray());
}

void BodyReader::tableEnd() {
  if (!c_.RoundTrip) closeOpenCell();
  HtmlTableReading* t = table();
  if (t == nullptr) {
    c_.States.PopTag(THtmlTagKind::htTable);
    return;
  }
  c_.PendingTable = t;
  ObjectRecord& r = t->Table->Record();
  const int columns = r.u8(rec::table::Columns);
  int rows = r.u8(rec::table::Rows);
  if (c_.RoundTrip) {
    // A declared table counts its cells by its declaration.
  } else if (t->RowOpen && rows > 0) {
    // A last row left without its closing tag still counts as a row; one
    // that holds no cell is none.
    if (t->CellsInRow > 0) {
      fillers(columns - t->CellsInRow, "<Z S1 ><patchc><T>");
      rows = std::min(rows + 1, MaxTableRows);
      r.setU8(rec::table::Rows, byteOf(rows));
    }
  } else if (rows > 0) {
    fillers(columns - t->CellsInRow, "<Z S1 ><patchc><T>");
  } else if (columns > 0) {
    r.setU8(rec::table::Rows, 1);
  }
  t->CellsInRow = columns;
  t->RowCellEnd = std::string::npos;
  t->RowOpen = false;
  fillers(t->PendingCells, "<Z S1 ><patchm><T>", false);
  t->PendingCells = 0;
  c_.States.PopTag(THtmlTagKind::htTable);
  if (!c_.RoundTrip) {
    if (r.u8(rec::table::Rows) == 0 || r.u8(rec::table::Columns) == 0) {
      c_.Markup += "<T>";
      r.setU8(rec::table::Rows, 1);
      r.setU8(rec::table::Columns, 1);
    }
    c_.PendingTable = nullptr;
  }
  storeCells(*t);
  if (state().Table == nullptr) c_.ResetParagraphStyle();
}

// --- markers and comments --------------------------------------------------------------------

std::string BodyReader::markerText(std::size_t name, std::size_t gt) const {
  // The marker ends with a blank and ">": its text runs up to that blank.
  if (gt <= name + 1) return {};
  return c_.Source.substr(name, gt - 1 - name);
}

void BodyReader::styleBlock(std::size_t from) {
  // Lines after the marker's line, two per style (name, then attributes in
  // the paragraph-head syntax), until a line beginning with ">".
  std::size_t p = c_.Source.find('\n', from);
  int k = 0;
  while (p != std::string::npos && p < c_.EndPos) {
    ++p;
    if (c_.At(p) == '>' || c_.At(p) == '\0') break;
    const std::size_t nameEnd = std::min(c_.Source.find('\n', p), c_.EndPos);
    std::string name = c_.Source.substr(p, nameEnd - p);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (nameEnd >= c_.EndPos) break;
    const std::size_t lineStart = nameEnd + 1;
    const std::size_t lineEnd = std::min(c_.Source.find('\n', lineStart), c_.EndPos);
    std::string line = c_.Source.substr(lineStart, lineEnd - lineStart);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    HtmlParaValues para;
    {
      THt2State fresh;
      para = fresh.Para;
    }
    std::size_t q = 0;
    auto value = [&](char letter, std::string& out) {
      while (q < line.size() && line[q] == ' ') ++q;
      if (q >= line.size() || line[q] != letter) return false;
      if (letter == 'F') {
        const std::size_t open = q + 1;
        if (open >= line.size() || line[open] != '"') return false;
        const std::size_t close = line.find('"', open + 1);
        if (close == std::string::npos) return false;
        out = line.substr(open + 1, close - open - 1);
        q = close + 1;
        return true;
      }
      const std::size_t blank = line.find(' ', q + 1);
      if (blank == std::string::npos) {
        q = line.size();
        return false;  // a value without its blank counts as absent
      }
      out = line.substr(q + 1, blank - q - 1);
      q = blank;
      return true;
    };
    std::string v;
    if (value('c', v)) para.Color = static_cast<std::int32_t>(HtmlToColor("#" + v));
    if (value('F', v)) para.FontName = v.substr(0, 31);
    if (value('s', v)) para.FontSize = parseInt(v, para.FontSize);
    if (value('y', v)) para.StyleBits = MergeStyleBits(parseInt(v, 0), para.StyleBits);
    if (value('p', v)) para.ScriptPosition = parseInt(v, 0);
    if (value('P', v)) para.AttributeP = parseInt(v, 0);
    if (value('A', v)) para.Alignment = parseInt(v, 0);
    if (value('N', v)) para.Numbering = parseInt(v, 0);
    if (value('M', v)) para.Unit = parseInt(v, para.Unit);
    if (value('L', v)) para.LineHeight = parseInt(v, para.LineHeight);
    if (value('I', v)) para.FirstIndent = parseInt(v, 0);
    if (value('l', v)) para.LeftMargin = parseInt(v, para.LeftMargin);
    if (value('r', v)) para.RightMargin = parseInt(v, para.RightMargin);
    if (value('t', v)) para.TopMargin = parseInt(v, 0);
    if (value('b', v)) para.BottomMargin = parseInt(v, 0);
    if (value('C', v)) para.LinkColor = static_cast<std::int32_t>(HtmlToColor("#" + v));
    if (value('S', v)) para.LinkSize = parseInt(v, para.LinkSize);
    if (value('Y', v)) para.LinkStyleBits = MergeStyleBits(parseInt(v, 0), para.LinkStyleBits);
    auto style = c_.NewObject(KindOrdinal(TOggettiHel::stileParagrafo));
    style->SetName(name.substr(0, 32));
    HtmlReadContext::PutStyleValues(*style, para);
    c_.Register(std::move(style), k);
    ++k;
    p = lineEnd;
  }
  const std::size_t gt = p == std::string::npos ? std::string::npos : c_.NextGreater(p);
  if (gt == std::string::npos) {
    c_.Stopped = true;
    return;
  }
  c_.Pos = gt + 1;
}

void BodyReader::tableDeclaration() {
  c_.ParseTagAttributes(c_.Pos + 1);
  // Rows are one byte and columns at most 50: a declaration asks for no more.
  const int rows = std::clamp(c_.GetTagIntAttr("R", 1), 1, MaxTableRows);
  const int columns = std::clamp(c_.GetTagIntAttr("C", 1), 1, MaxTableColumns);
  if (!c_.SpendCells(static_cast<long long>(rows) * columns)) return;
  auto object = c_.NewObject(KindOrdinal(TOggettiHel::tabellaHtml));
  ObjectRecord& r = object->Record();
  r.setU8(rec::table::Rows, byteOf(rows));
  r.setU8(rec::table::Columns, byteOf(columns));
  for (int col = 0; col < columns; ++col) {
    r.setI16(rec::table::Bytes97 + 2 * col,
             static_cast<std::int16_t>(std::clamp(c_.GetTagIntAttr("W" + std::to_string(col), 30), -32768, 32767)));
    r.setU8(rec::table::Flags5 + col, byteOf(std::clamp(c_.GetTagIntAttr("P" + std::to_string(col), 0), 0, 2)));
  }
  r.setU8(tablerec::BorderWidth, 1);
  object->SetContent(QByteArray());
  TAEHoggetto* made = c_.Register(std::move(object));
  if (made == nullptr) return;
  auto reading = std::make_unique<HtmlTableReading>();
  reading->Table = made;
  reading->PendingCells = rows * columns;
  c_.PendingTable = reading.get();
  c_.Tables.push_back(std::move(reading));
  c_.WriteRef(*made);
  c_.ParaChars = 0;
}

void BodyReader::exclamation() {
  const std::size_t from = c_.Pos;
  const std::size_t name = from + 2;
  auto is = [&](std::string_view word) { return c_.StartsWith(name, word); };
  if (c_.Source.compare(name, 10, "--pageOxel") == 0 || c_.Source.compare(name, 10, "-- pagOxel") == 0) {
    c_.ExportedPage = true;
    c_.ReadCommentTag();
    return;
  }
  if (is("oxel")) {
    c_.RoundTrip = true;
  } else if (is("qz_z")) {
    styleBlock(from);
    return;
  } else if (is("lisnum")) {
    const std::size_t end = c_.LisnumEnd().Find(c_.Source, name, c_.EndPos);
    if (end != std::string::npos) {
      c_.Pos = end + 9;
      return;
    }
  } else if (c_.RoundTrip && is("qz_t")) {
    tableDeclaration();
  } else if (c_.RoundTrip && (is("qz_s") || is("qz_l"))) {
    const std::size_t gt = c_.NextGreater(from);
    if (gt == std::string::npos) {
      c_.Stopped = true;
      return;
    }
    const std::string value = markerText(name + 4, gt);
    if (is("qz_s")) {
      const int n = std::max(0, parseInt(value, 0));
      c_.Markup += "<Z S" + std::to_string(n) + " >";
      c_.ParaStyle = aeh::ObjectAt(c_.Document, KindOrdinal(TOggettiHel::stileParagrafo), n);
      state().StyleIndex = n;
      state().FromClass = false;
      state().OwnHead.clear();
      if (c_.ParaStyle != nullptr) HtmlReadContext::TakeStyleValues(state().Para, *c_.ParaStyle);
      c_.ParaChars = 0;
    } else {
      c_.Language = static_cast<std::uint16_t>(parseInt(value, 1033));
      c_.LanguageSet = true;
    }
    c_.Pos = gt + 1;
    return;
  } else if (c_.RoundTrip && is("qz_c")) {
    const std::size_t gt = c_.NextGreater(name + 4);
    if (gt == std::string::npos) {
      c_.Stopped = true;
      return;
    }
    const std::string code = c_.Source.substr(name + 4, gt + 1 - (name + 4));
    auto object = c_.NewObject(KindOrdinal(TOggettiHel::shortObj), 10);
    const std::string escaped = HtmlEscapeTabs(code);
    object->SetContent(QByteArray(escaped.data(), static_cast<qsizetype>(escaped.size())));
    if (TAEHoggetto* made = c_.Register(std::move(object))) c_.WriteRef(*made);
    c_.Pos = gt + 1;
    return;
  } else {
    c_.ReadCommentTag();
    return;
  }
  if (!c_.Stopped && c_.Pos == from) pastTag(from);
}

// --- head ---------------------------------------------------------------------------------------

// The tags a head holds; any other begins the body.
bool isHeadTag(std::string_view name) {
  static const std::string_view names[] = {"title", "meta",     "link",    "base",     "script", "style",
                                           "noscript", "noframes", "template", "basefont", "bgsound", "html",
                                           "head"};
  const std::string lower = AsciiLowered(name);
  return std::find(std::begin(names), std::end(names), lower) != std::end(names);
}

void headToken(HtmlReadContext& c) {
  const std::size_t from = c.Pos;
  // Text, or a tag that no head holds, begins the body, as a browser reads
  // a page whose head is never closed ("<head><title>T</title><h1>..."
  // without "</head>" or "<body>"): the body reads it from here.
  if (c.Source[from] != '<') {
    if (c.InHead && !c.InTitle && static_cast<unsigned char>(c.Source[from]) > 32) {
      c.InHead = false;
      return;
    }
    ++c.Pos;
    return;
  }
  const std::size_t n = from + 1;
  if (c.InHead && !c.InTitle) {
    std::size_t end = n;
    while (end < c.EndPos && ((c.At(end) >= 'a' && c.At(end) <= 'z') || (c.At(end) >= 'A' && c.At(end) <= 'Z') ||
                              (end > n && c.At(end) >= '0' && c.At(end) <= '9')))
      ++end;
    if (end > n && !isHeadTag(std::string_view(c.Source).substr(n, end - n))) {
      c.InHead = false;
      return;
    }
  }
  auto past = [&](std::size_t at) {
    const std::size_t gt = c.NextGreater(at);
    if (gt == std::string::npos) {
      c.Stopped = true;
      return std::string::npos;
    }
    c.Pos = gt + 1;
    return gt;
  };
  if (c.At(n) == '!') {
    const bool marker =
        c.Source.compare(n + 1, 10, "--pageOxel") == 0 || c.Source.compare(n + 1, 10, "-- pagOxel") == 0;
    if (marker) c.ExportedPage = true;
    // A comment ends at its "-->" (a ">" inside it does not end it).
    std::size_t end = std::string::npos;
    if (c.Source.compare(n + 1, 2, "--") == 0) end = c.CommentClose(n + 3);
    if (end == std::string::npos) end = c.NextGreater(from);
    if (end == std::string::npos) {
      c.Stopped = true;
      return;
    }
    if (c.InHead && !marker) c.KeepHeadElement(c.Source.substr(from, end + 1 - from));
    c.Pos = end + 1;
    return;
  }
  if (c.StartsDelimited(n, "/head")) {
    c.InHead = false;
  } else if (c.StartsWith(n, "/title")) {
    if (c.InTitle && c.TitleStart != std::string::npos && c.TitleStart <= from) {
      c.Title = c.DecodeText(foldedTitle(std::string_view(c.Source).substr(c.TitleStart, from - c.TitleStart)));
      c.HasTitle = true;
    }
    c.InTitle = false;
  } else if (c.StartsDelimited(n, "body")) {
    c.InTitle = false;
    c.InHead = false;
    return;
  } else if (c.StartsDelimited(n, "base")) {
    c.ParseTagAttributes(n);
    if (c.HasTagAttr("HREF")) c.BaseFolder = HtmlBaseReference(c.GetTagAttr("HREF"));
  } else if (c.StartsWith(n, "link")) {
    c.ParseTagAttributes(n);
    c.ReadLinkTag();
    // The style sheet goes with the page too: its rules may reach further
    // than the paragraph styles read from it.
    if (c.InHead && AsciiUppered(c.GetTagAttr("REL")) == "STYLESHEET") c.KeepHeadTag("link", "HREF");
  } else if (c.StartsDelimited(n, "script") || c.StartsWith(n, "script>")) {
    c.ReadHeadScript(from);
    return;
  } else if (c.StartsWith(n, "meta")) {
    const std::size_t gt = c.ParseTagAttributes(n);
    const std::string name = AsciiUppered(c.GetTagAttr("NAME"));
    if (name == "KEYWORDS") {
      std::string item;
      const std::string content = c.GetTagAttr("CONTENT") + ",";
      for (const char ch : content) {
        if (ch == ',' || ch == ';') {
          const std::size_t first = item.find_first_not_of(std::string_view("\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0b\x0c\r\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f ", 32));
          if (first != std::string::npos) c.Keywords.push_back(item.substr(first));
          item.clear();
        } else {
          item += ch;
        }
      }
    } else if (name != "GENERATOR" && gt != n && c.InHead && !c.HasTagAttr("CHARSET") &&
               AsciiUppered(c.GetTagAttr("HTTP-EQUIV")) != "CONTENT-TYPE") {
      // The page's own encoding is not kept: the text is now in the
      // document's code page, and the export declares that one.
      c.KeepHeadTag("meta", "");
    }
  } else if (c.StartsDelimited(n, "style") || c.StartsDelimited(n, "noscript")) {
    // Their text is no markup (a "<" in a style sheet's comment, the picture
    // a noscript shows without scripts): passed over to their end tag.
    const std::string_view endTag = c.StartsDelimited(n, "style") ? "/style" : "/noscript";
    std::size_t end = c.Source.find('<', n);
    while (end != std::string::npos && end < c.EndPos && !c.StartsWith(end + 1, endTag))
      end = c.Source.find('<', end + 1);
    past(end != std::string::npos && end < c.EndPos ? end : from);
    return;
  } else if (c.StartsWith(n, "title")) {
    const std::size_t gt = past(from);
    if (gt == std::string::npos) return;
    c.InTitle = true;
    c.TitleStart = gt + 1;
    return;
  }
  past(from);
}

} // namespace

void HtmlReadContext::CloseOpenTables() {
  BodyReader body(*this);
  body.closeOpenTables();
}

void HtmlReadContext::ParseHtmlToken() {
  if (InScript) {
    if (Source[Pos] == '<' && StartsWith(Pos + 1, "/script")) {
      const std::size_t gt = NextGreater(Pos);
      if (gt == std::string::npos) {
        Stopped = true;
        return;
      }
      if (BodyScriptStart != std::string::npos) InsertCodeObject(BodyScriptStart, gt + 1, std::string(), 11);
      BodyScriptStart = std::string::npos;
      InScript = false;
      Pos = gt + 1;
      return;
    }
    ++Pos;
    return;
  }
  if (InHead || InTitle) {
    headToken(*this);
    return;
  }
  BodyReader body(*this);
  switch (Source[Pos]) {
    case '<': body.tag(); break;
    case '&': body.entity(); break;
    default: body.text(); break;
  }
}
