// The body of the RTF writer: one pass over a markup text, writing paragraphs
// with their styles, character formats, tables row by row, links, notes and
// pictures. Whatever the markup, the body is a balanced RTF text: a link
// still open at the end is closed, and the cells of a table the text cuts
// off are closed too.

#include "converters/markup_scan.h"
#include "converters/rtf_escape.h"
#include "converters/rtf_writer.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "editor/markup_heads.h"
#include "editor/table_layout.h"
#include "editor/text_styles.h"
#include "foundation/html_entities.h"

#include <algorithm>

namespace {

constexpr int NoteSubtype = 10;

// An open table of the body.
struct BodyTable {
  const TAEHoggetto* object = nullptr;
  int rows = 0;
  int columns = 0;
  int open = 0;
};

} // namespace

class RtfBodyWriter {
 public:
  RtfBodyWriter(TAEHtortf& conv, std::string_view markup, std::string& out, int mode)
      : c_(conv), markup_(markup), out_(out), mode_(mode) {}

  void Write();

 private:
  void paragraphTag(const MarkupTag& tag);
  void fontTag(const MarkupTag& tag);
  void objectTag(TAEHoggetto& object);
  void startLink(TAEHoggetto& target);
  void endLink();
  void startTable(const TAEHoggetto& table);
  void cellEnd();
  void rowDefinition(const BodyTable& table, int row);
  void note(const TAEHoggetto& marker);
  static RtfRunFont fontOf(const TAEHParaStyle& style);

  TAEHtortf& c_;
  std::string_view markup_;
  std::string& out_;
  int mode_;
  TAEHParaStyle para_;
  RtfRunFont run_;
  RtfRunFont styleFont_;        // the font of the paragraph's style, without the head's overrides
  bool fontSinceChar_ = false;  // a font change and no character since: the next one combines with it
  std::vector<BodyTable> tables_;
  bool quietPar_ = true;       // the next head writes no "\par"
  TAEHoggetto* link_ = nullptr;  // the target of the open link run
  bool fieldOpen_ = false;     // a HYPERLINK field waits for its "}}"
  int tableLeft_ = 0;          // the paragraph margins at the outermost table's start, twips
  int tableRight_ = 0;
  int tableAlignment_ = 0;     // the alignment of the paragraph the outermost table stands in
};

RtfRunFont RtfBodyWriter::fontOf(const TAEHParaStyle& style) {
  RtfRunFont f;
  f.Color = style.GetColor();
  f.Name = style.GetFontName();
  f.Size = style.GetSize();
  f.Bits = style.GetFontStyle();
  f.Script = style.GetScriptPosition();
  return f;
}

void RtfBodyWriter::Write() {
  // A text without any tag has no paragraph: an empty body.
  const std::string_view text = markup_.substr(0, std::min(markup_.find('\0'), markup_.size()));
  if (text.find('<') == std::string_view::npos) {
    c_.FPage = nullptr;
    return;
  }
  const MarkupQuietReads quiet;
  // Each text numbers its lists from 1.
  c_.FListCounter = 1;
  if (c_.FWinHelp && mode_ == 0 && c_.FPage && !c_.FClipboardMode) c_.writeWinHelpFootnotes(out_, *c_.FPage);
  MarkupScan scan(markup_);
  while (scan.next()) {
    switch (scan.item) {
      case MarkupItem::Char:
        AppendRtfChar(out_, static_cast<unsigned char>(scan.ch));
        fontSinceChar_ = false;
        break;
      case MarkupItem::Head:
        if (!quietPar_) out_ += "\\par \r\n";
        quietPar_ = false;
        paragraphTag(scan.tag);
        break;
      case MarkupItem::Font: fontTag(scan.tag); break;
      case MarkupItem::Object:
        if (TAEHoggetto* object = c_.ResolveRef(static_cast<ObjectRef>(scan.tag.ref))) {
          // An embedded object stands in the text as a character; a link start does not.
          if (RefKind(static_cast<ObjectRef>(scan.tag.ref)) == EmbeddedKindByte) fontSinceChar_ = false;
          objectTag(*object);
        }
        break;
      case MarkupItem::LinkEnd:
        endLink();
        out_ += c_.CharFormatRtf(run_);
        break;
      case MarkupItem::CellEnd:
        if (!tables_.empty()) cellEnd();
        break;
      case MarkupItem::Other: break;
    }
  }
  endLink();
  while (!tables_.empty()) cellEnd();
  out_ += "\\par \r\n";
  c_.FPage = nullptr;
}

void RtfBodyWriter::paragraphTag(const MarkupTag& tag) {
  c_.FLastFontValid = false;
  MarkupCursor cursor(markup_.data(), static_cast<std::int64_t>(markup_.size()), static_cast<std::int64_t>(tag.at));
  cursor.skipUntil(3, '>');
  int style = MarkupReadInt(cursor, 'S');
  TAEHset* doc = c_.LinkedAEHset;
  const TAEHoggetto* styleObject = doc && style >= 0 ? aeh::ObjectAt(*doc, StyleKind, style) : nullptr;
  if (!styleObject || styleObject->IsDeleted()) {
    style = 0;
    styleObject = doc ? aeh::ObjectAt(*doc, StyleKind, 0) : nullptr;
  }
  auto at = std::find(c_.FStyles.begin(), c_.FStyles.end(), style);
  if (at == c_.FStyles.end()) at = c_.FStyles.insert(c_.FStyles.end(), style);
  out_ += tables_.empty() ? "\\pard\\plain " : "\\pard\\intbl";
  out_ += "\\s" + std::to_string(at - c_.FStyles.begin() + 1);
  para_ = TAEHParaStyle{};
  para_.SetBaseStyle(styleObject);
  styleFont_ = fontOf(para_);
  MarkupReadHeadAttributes(cursor, para_);
  run_ = fontOf(para_);
  fontSinceChar_ = false;
  out_ += c_.ParaFormatRtf(para_, true);
  c_.FLastFont = run_;
  c_.FLastFontValid = true;
}

void RtfBodyWriter::fontTag(const MarkupTag& tag) {
  MarkupCursor cursor(markup_.data(), static_cast<std::int64_t>(markup_.size()), static_cast<std::int64_t>(tag.at));
  cursor.skipUntil(3, '>');
  run_ = MarkupChangedFont(MarkupReadFontValues(cursor), styleFont_, run_, fontSinceChar_);
  fontSinceChar_ = true;
  out_ += c_.CharFormatRtf(run_);
}

void RtfBodyWriter::objectTag(TAEHoggetto& object) {
  switch (object.Kind()) {
    case TOggettiHel::testoHtml:
    case TOggettiHel::internetLink:
    case TOggettiHel::genLink:
    case TOggettiHel::programma:
    case TOggettiHel::speclink: startLink(object); break;
    case TOggettiHel::tabellaHtml: startTable(object); break;
    case TOggettiHel::shortObj:
      if (object.Subtype() == NoteSubtype && mode_ == 0) note(object);
      break;
    case TOggettiHel::immagineNew: c_.writePicture(out_, object, mode_); break;
    default: break;
  }
}

void RtfBodyWriter::startLink(TAEHoggetto& target) {
  // A program is a link target of WinHelp hot spots only.
  if (target.Kind() == TOggettiHel::programma && !c_.FWinHelp) return;
  endLink();
  link_ = &target;
  if (c_.FClipboardMode) return;
  if (c_.FWinHelp) {
    const TOggettiHel kind = target.Kind();
    if (kind == TOggettiHel::speclink) {
      out_ += LinkTargetMode(target) == TargetMode::Popup ? "\\ul " : "\\uldb ";
    } else {
      out_ += "\\uldb ";
    }
    return;
  }
  // Every link a word processor can follow is a HYPERLINK field: an
  // address, a file carried in the hypertext (by its name, beside the RTF as
  // in the site), a page (the bookmark its section begins with, none for a
  // page left out of the document; with a file for each page, that page's
  // file). The instruction is RTF text: the backslash of its switch "\l" is
  // escaped, or it would be a control word that readers drop.
  static constexpr const char* bookmarkSwitch = "\\\\l \"";
  const auto toPage = [this](const TAEHoggetto& page) {
    if (c_.pageFiles_) return "\"" + RtfFieldText(c_.PageFileName(&page)) + "\"";
    const std::vector<int>& pages = c_.pagesInDocument_;
    if (!pages.empty() && std::find(pages.begin(), pages.end(), page.Index()) == pages.end()) return std::string();
    return bookmarkSwitch + RtfPageBookmark(page.Index()) + "\"";
  };
  std::string field;
  switch (target.Kind()) {
    case TOggettiHel::internetLink: field = "\"" + RtfFieldText(target.GetName()) + "\""; break;
    case TOggettiHel::genLink:
      if (!target.GetFileName().empty()) field = "\"" + RtfFieldText(target.GetFileName()) + "\"";
      break;
    case TOggettiHel::testoHtml: field = toPage(target); break;
    case TOggettiHel::speclink: {
      const TAEHoggetto* page = SpecialSubtype(target) == SpecialLinkSubtype::PageLink && c_.LinkedAEHset
                                    ? aeh::ObjectByRef(*c_.LinkedAEHset, target.Record().i32(rec::speclink::Target))
                                    : nullptr;
      if (page && page->Kind() == TOggettiHel::testoHtml) field = toPage(*page);
      break;
    }
    default: break;
  }
  if (field.empty()) return;
  out_ += "{\\field{\\*\\fldinst { HYPERLINK " + field + "}}{\\fldrslt ";
  fieldOpen_ = true;
}

void RtfBodyWriter::endLink() {
  if (!link_) return;
  TAEHoggetto* target = link_;
  link_ = nullptr;
  if (fieldOpen_) {
    out_ += "}}";
    fieldOpen_ = false;
  }
  if (c_.FWinHelp && !c_.FClipboardMode) c_.writeWinHelpLinkEnd(out_, *target);
}

void RtfBodyWriter::startTable(const TAEHoggetto& table) {
  const TableSizing sizing = ReadTableSizing(table.Record());
  if (sizing.rows <= 0 || sizing.columns <= 0) return;  // no cell to wait for
  BodyTable entry{&table, sizing.rows, sizing.columns, sizing.rows * sizing.columns};
  const bool outermost = tables_.empty();
  tables_.push_back(entry);
  if (!outermost) return;
  tableLeft_ = PixelsToTwips(para_.GetLeftMargin());
  tableRight_ = PixelsToTwips(para_.GetRightMargin());
  tableAlignment_ = para_.GetAlignment();
  quietPar_ = true;
  rowDefinition(entry, 0);
}

void RtfBodyWriter::cellEnd() {
  BodyTable& table = tables_.back();
  const bool outermost = tables_.size() == 1;
  if (outermost) {
    out_ += "\\cell ";
    quietPar_ = true;
    const int n = table.rows * table.columns - table.open;
    if (n % table.columns + 1 == table.columns) {
      out_ += "\\row ";
      const int next = (n + 1) / table.columns;
      if (next < table.rows) rowDefinition(table, next);
    }
  }
  if (--table.open == 0) tables_.pop_back();
}

void RtfBodyWriter::rowDefinition(const BodyTable& table, int row) {
  const TableSizing sizing = ReadTableSizing(table.object->Record());
  // A table in a centred or right-aligned paragraph stands in the middle
  // or at the right of the line, as in the editor and on the web page.
  out_ += "\\trowd";
  if (tableAlignment_ == 2)
    out_ += "\\trqc";
  else if (tableAlignment_ == 1)
    out_ += "\\trqr";
  out_ += "\\trleft0\\trgaph" + std::to_string(PixelsToTwips(sizing.cellMargin));
  std::string border;
  if (sizing.borderWidth != 0) {
    const int n = PixelsToTwips(sizing.borderWidth);
    border = n > 75 ? "\\brdrth\\brdrw" + std::to_string(std::min(n / 2, 75)) : "\\brdrs\\brdrw" + std::to_string(n);
    for (const char* side : {"\\trbrdrt", "\\trbrdrl", "\\trbrdrb", "\\trbrdrr", "\\trbrdrh", "\\trbrdrv"})
      out_ += side + border;
  }
  out_ += ' ';

  int available = c_.FPaperWidth - c_.FMarginLeft - c_.FMarginRight - tableLeft_ - tableRight_;
  if (available < 0) available = 1000;
  // The table is as wide as in the editor: its share of the line, or its
  // width in pixels (a table that states no width takes the whole line).
  int tableWidth = available;
  if (sizing.percentWidth)
    tableWidth = static_cast<int>(static_cast<std::int64_t>(available) * sizing.percent / 100);
  else if (sizing.pixelWidth > 0)
    tableWidth = PixelsToTwips(sizing.pixelWidth);
  // The percent columns share the table's width, not the page's; beside
  // pixel or "*" columns they share what those leave, together all of it,
  // as the editor and the web page show them. Percent columns share the
  // width in proportion to their values whatever they add up to, as in the
  // editor: three columns of 20% fill the table, each taking a third.
  const WebPageColumns stated = ColumnsForWebPage(ReadTableColumns(table.object->Record(), table.columns));
  const std::vector<TableColumn>& columns = stated.columns;
  std::vector<int> widths(columns.size(), 0);
  std::vector<std::size_t> stars;
  std::int64_t percentShare = tableWidth;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const TableColumn& column = columns[i];
    if (column.kind == ColumnKind::Pixels) {
      widths[i] = PixelsToTwips(column.value);
    } else if (column.kind == ColumnKind::Star) {
      // Beside percent columns a "*" column keeps the width the editor last
      // measured for it, never less than the 30 pixels the editor starts it
      // at (a column never laid out holds no width, and two pixels showed
      // its text as nothing); alone with fixed columns it shares what they
      // leave (below).
      widths[i] = stated.mixed ? PixelsToTwips(std::max(column.value, StarColumnStartWidth)) : 30;
      stars.push_back(i);
    }
    if (column.kind != ColumnKind::Percent) percentShare -= widths[i];
  }
  percentShare = std::max<std::int64_t>(percentShare, 0);
  std::int64_t percentSum = 0;
  for (const TableColumn& column : columns)
    if (column.kind == ColumnKind::Percent) percentSum += std::max(column.value, 0);
  if (percentSum <= 0) percentSum = 100;
  std::int64_t remainders = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].kind != ColumnKind::Percent) continue;
    const std::int64_t product = static_cast<std::int64_t>(std::max(columns[i].value, 0)) * percentShare;
    widths[i] = static_cast<int>(product / percentSum);
    remainders += product % percentSum;
    if (remainders > percentSum) {
      ++widths[i];
      remainders -= percentSum;
    }
  }
  // Without percent columns the "*" columns share what the others leave of
  // the width, the last one taking the division's remainder; a width too
  // small to share leaves each of them 30 twips.
  if (!stars.empty() && !stated.mixed) {
    std::int64_t rest = tableWidth + 30 * static_cast<std::int64_t>(stars.size());
    for (const int w : widths) rest -= w;
    const std::int64_t share = rest / static_cast<std::int64_t>(stars.size());
    if (rest > 0 && (share > 0 || stars.size() == 1)) {
      for (const std::size_t i : stars) widths[i] = static_cast<int>(share);
      widths[stars.back()] = static_cast<int>(rest - share * static_cast<std::int64_t>(stars.size() - 1));
    }
  }
  const std::vector<std::int32_t> codes =
      table.object->HasContent()
          ? CellBackgroundCodes(table.object->ContentBytes(), table.rows * table.columns)
          : std::vector<std::int32_t>{};
  std::int64_t x = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    x += widths[i];
    const std::size_t cell = static_cast<std::size_t>(row) * widths.size() + i;
    // A cell's colour is its background: a shading pattern (\clcfpat with
    // \clshdng10000) has no background colour and a word processor may
    // draw it black.
    if (cell < codes.size() && ((static_cast<std::uint32_t>(codes[cell]) >> 24) & 0xFF) < 2)
      out_ += "\\clcbpat" + std::to_string(c_.ColorNumber(codes[cell] & 0xFFFFFF));
    if (!border.empty()) {
      for (const char* side : {"\\clbrdrb", "\\clbrdrt", "\\clbrdrl", "\\clbrdrr"}) out_ += side + border;
    }
    out_ += "\\cellx" + std::to_string(x);
  }
  out_ += ' ';
}

void RtfBodyWriter::note(const TAEHoggetto& marker) {
  const std::string text = DecodeEntities(ContentText(marker));
  std::string author = "Oxel";
  std::string body = text;
  const std::size_t cr = text.find('\r');
  if (cr != std::string::npos && cr < 50) {
    author = text.substr(0, cr);
    std::size_t start = cr + 1;
    if (start < text.size() && text[start] == '\n') ++start;
    body = text.substr(start);
  }
  // The initials are the author's first character, escaped on its own (an
  // escaped author may begin with a backslash).
  std::string initial;
  if (!author.empty()) {
    char first = author[0];
    if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
    initial = RtfEscape(std::string_view(&first, 1));
  }
  out_ += "\\v{\\*\\atnid " + initial + "}{\\*\\atnauthor " + RtfEscape(author) + "}\\chatn " +
          "{\\*\\annotation \\pard\\plain\\fs20 \\widctlpar{\\chatn }" + RtfEscape(body) + "}\\v0 ";
}

void TAEHtortf::WriteBody(std::string_view markup, std::string& Dest, int Mode) {
  RtfBodyWriter(*this, markup, Dest, Mode).Write();
}
