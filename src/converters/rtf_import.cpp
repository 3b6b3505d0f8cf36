#include "converters/rtf_import.h"

#include "converters/converter_tables.h"
#include "converters/rtf_pictures.h"
#include "converters/rtf_writer.h"
#include "converters/split_tokens.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/markup_tokens.h"
#include "editor/table_layout.h"
#include "foundation/html_entities.h"
#include "foundation/markup_tags.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include "editor/text_fragment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <unordered_map>

namespace {

constexpr int ImportedNoteSubtype = 10;
constexpr int ContextCapacity = 20;
constexpr int NumberedList = 6;  // a paragraph's numbering: 1, 2, 3...

std::string hex6(int value) { return IntToHexLower(static_cast<std::uint32_t>(value) & 0xFFFFFF, 6); }

// "<$00" + 6 hex digits of a page index + ">": a link to that page.
std::string pageLink(int index) { return "<$00" + hex6(index) + ">"; }

std::string upper(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

// The body's control words, looked up once each.
enum class Word {
  Other, b, i, strike, ul, uld, uldb, ulnone, v, up, dn, sub, super, nosupersub, f, fs, cf, fi, li, sb, sa, ri, sl,
  ql, qr, qc, qj, plain, s, pard, sectd, par, intbl, trowd, cellx, clcfpat, clcbpat, cell, row, page, sect, uc,
  clshdng, clmrg, borderSide, brdrnone, brdrw, nestcell, itap
};

Word wordOf(const std::string& name) {
  static const std::unordered_map<std::string, Word> words = {
      {"b", Word::b},         {"i", Word::i},           {"strike", Word::strike}, {"ul", Word::ul},
      {"uld", Word::uld},     {"uldb", Word::uldb},     {"ulnone", Word::ulnone}, {"v", Word::v},
      {"up", Word::up},       {"dn", Word::dn},         {"sub", Word::sub},       {"super", Word::super},
      {"nosupersub", Word::nosupersub}, {"f", Word::f}, {"fs", Word::fs},         {"cf", Word::cf},
      {"fi", Word::fi},       {"li", Word::li},         {"sb", Word::sb},         {"sa", Word::sa},
      {"ri", Word::ri},       {"sl", Word::sl},         {"ql", Word::ql},         {"qr", Word::qr},
      {"qc", Word::qc},       {"qj", Word::qj},         {"plain", Word::plain},   {"s", Word::s},
      {"pard", Word::pard},   {"sectd", Word::sectd},   {"par", Word::par},       {"intbl", Word::intbl},
      {"trowd", Word::trowd}, {"cellx", Word::cellx},   {"clcfpat", Word::clcfpat}, {"clcbpat", Word::clcbpat},
      {"cell", Word::cell},
      {"row", Word::row},     {"page", Word::page},     {"sect", Word::sect},     {"uc", Word::uc},
      {"clshdng", Word::clshdng}, {"clmrg", Word::clmrg}, {"brdrnone", Word::brdrnone}, {"brdrw", Word::brdrw},
      {"nestcell", Word::nestcell}, {"itap", Word::itap},   {"clbrdrt", Word::borderSide}, {"clbrdrl", Word::borderSide},
      {"clbrdrb", Word::borderSide}, {"clbrdrr", Word::borderSide}, {"trbrdrt", Word::borderSide},
      {"trbrdrl", Word::borderSide}, {"trbrdrb", Word::borderSide}, {"trbrdrr", Word::borderSide},
      {"trbrdrh", Word::borderSide}, {"trbrdrv", Word::borderSide}};
  const auto it = words.find(name);
  return it == words.end() ? Word::Other : it->second;
}

std::int16_t pixels16(int twips) {
  return static_cast<std::int16_t>(std::clamp(RtfTwipsToPixels(twips == RtfNoParameter ? 0 : twips), -32000, 32000));
}

// A new object of a kind, of the document, with default values (unregistered).
std::unique_ptr<TAEHoggetto> newObject(TAEHset* doc, TOggettiHel kind) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(kind);
  object->SetDocument(doc);
  object->Clear();
  object->InitDefaults();
  return object;
}

// The attributes in which a style record differs from a document style's.
// A font change also names each character attribute in which it differs
// from its paragraph's head (head): a change at the start of a paragraph
// alters only what it names, so a run that leaves a raised or coloured head
// must say so.
void writeDifferences(std::string& out, const RtfStyleRecord& r, const ObjectRecord& d, bool paragraph,
                      const RtfStyleRecord* head = nullptr) {
  namespace st = rec::style;
  const auto differs = [&](auto value) { return value(r) != value(d) || (head && value(r) != value(*head)); };
  if (differs([](const auto& x) { return x.i32(st::Color); })) MarkupWriteColor(out, 'c', r.i32(st::Color));
  if (differs([](const auto& x) { return x.view(st::FontName, st::FontNameCapacity); }))
    MarkupWriteString(out, 'F', r.str(st::FontName, st::FontNameCapacity));
  if (differs([](const auto& x) { return x.i16(st::FontSize); })) MarkupWriteInt(out, 's', r.i16(st::FontSize));
  if (differs([](const auto& x) { return x.u8(st::StyleBits) & 0x0F; }))
    MarkupWriteInt(out, 'y', r.u8(st::StyleBits) & 0x0F);
  if (differs([](const auto& x) { return x.u8(st::ScriptPosition) & 0x7F; }))
    MarkupWriteInt(out, 'p', r.u8(st::ScriptPosition) & 0x7F);
  if (!paragraph) return;
  if (r.u8(st::AttributeP) != d.u8(st::AttributeP)) MarkupWriteInt(out, 'P', r.u8(st::AttributeP) & 0x7F);
  if (r.u8(st::Alignment) != d.u8(st::Alignment)) MarkupWriteInt(out, 'A', r.u8(st::Alignment) & 0x7F);
  if (r.u8(st::Numbering) != d.u8(st::Numbering)) MarkupWriteInt(out, 'N', r.u8(st::Numbering) & 0x7F);
  if (r.u8(st::Unit) != d.u8(st::Unit)) MarkupWriteInt(out, 'M', r.u8(st::Unit) & 0x7F);
  if (r.i16(st::LineHeight) != d.i16(st::LineHeight)) MarkupWriteInt(out, 'L', r.i16(st::LineHeight));
  int left = r.i16(st::LeftMargin);
  const int first = r.i16(st::FirstIndent);
  if (left == 0 || left == -first) left += RtfDefaultMargin;
  if (first != d.i16(st::FirstIndent)) MarkupWriteInt(out, 'I', first);
  if (left != d.i16(st::LeftMargin)) MarkupWriteInt(out, 'l', left);
  if (r.i16(st::RightMargin) != d.i16(st::RightMargin)) MarkupWriteInt(out, 'r', r.i16(st::RightMargin));
  if (r.i16(st::TopMargin) != d.i16(st::TopMargin)) MarkupWriteInt(out, 't', r.i16(st::TopMargin));
  if (r.i16(st::BottomMargin) != d.i16(st::BottomMargin)) MarkupWriteInt(out, 'b', r.i16(st::BottomMargin));
  if (r.i32(st::LinkColor) != d.i32(st::LinkColor)) MarkupWriteColor(out, 'C', r.i32(st::LinkColor));
  if (r.i16(st::LinkSize) != d.i16(st::LinkSize)) MarkupWriteInt(out, 'S', r.i16(st::LinkSize));
  if (r.u8(st::LinkStyle) != d.u8(st::LinkStyle)) MarkupWriteInt(out, 'Y', r.u8(st::LinkStyle) & 0x0F);
}

} // namespace

// Content bytes of a page: its text, then a 0 byte.
void SetPageText(TAEHoggetto& page, const std::string& text) {
  QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  bytes.append('\0');
  page.SetContent(bytes);
}

namespace {

// The text of a page up to its first 0 byte.
std::string textOf(const TAEHoggetto& page) {
  const QByteArray* bytes = page.MemoryContent();
  if (!bytes) return {};
  const qsizetype zero = bytes->indexOf('\0');
  return std::string(bytes->constData(), static_cast<std::size_t>(zero < 0 ? bytes->size() : zero));
}

} // namespace

// --- tables ---------------------------------------------------------------------------------------------

void RtfTable::Store() {
  if (!object) return;
  // A registered table whose slot went to another object is gone.
  if (document && aeh::ObjectByRef(*document, ref) != object) {
    object = nullptr;
    return;
  }
  ObjectRecord& r = object->Record();
  const int columnCount = std::min<int>(static_cast<int>(columns.size()), MaxTableColumns);
  r.setU8(rec::table::Columns, static_cast<std::uint8_t>(columnCount));
  // A table read without its "\row" still holds the one row its cells make.
  r.setU8(rec::table::Rows, static_cast<std::uint8_t>(std::clamp(rows, 1, MaxTableRows)));
  WriteTableColumns(r, columns);
  r.setU8(tablerec::BorderWidth, static_cast<std::uint8_t>(std::clamp(borderWidth, 0, 20)));
  std::vector<std::int32_t> codes = cells;
  codes.resize(static_cast<std::size_t>(std::max(rows, 1) * columnCount), -1);
  object->SetContent(CellBackgroundBlock(codes));
  r.setU8(tablerec::BackgroundVersion, 2);
}

// --- the import context -----------------------------------------------------------------------------------

TRtfImp::TRtfImp(TAEHtortf& conv, const char* data, std::size_t size) : Conv(conv), Header(conv.LinkedAEHset) {
  In.data = data;
  In.size = size;
  In.codePage = conv.LinkedAEHset ? aeh::CodePage(*conv.LinkedAEHset) : platform::DefaultCodePage;
}

TRtfImp::~TRtfImp() {
  StoreTables();
  CloseIndexPage();
}

void TRtfImp::ReportProgress() { Conv.RtfHeartbeat(); }

void TRtfImp::CloseIndexPage() {
  if (IndexPage && !IndexText.empty()) SetPageText(*IndexPage, IndexText);
  IndexPage = nullptr;
  IndexText.clear();
}

void TRtfImp::StoreTables() {
  // Only the last table can still grow: those before it are written once.
  for (std::size_t i = tablesStored_; i < Tables.size(); ++i) Tables[i]->Store();
  tablesStored_ = Tables.empty() ? 0 : Tables.size() - 1;
}

TAEHtesto* TRtfImp::PageOfContext(const std::string& context) {
  TAEHset* doc = Conv.LinkedAEHset;
  if (!doc) return nullptr;
  if (!contextsRead_) {
    contextsRead_ = true;
    const int count = aeh::KindCount(*doc, PageKind);
    for (int i = 0; i < count; ++i) {
      auto* page = dynamic_cast<TAEHtesto*>(aeh::ObjectAt(*doc, PageKind, i));
      if (!page || page->IsDeleted()) continue;
      const std::string key = upper(page->Record().str(rec::page::HelpContext, ContextCapacity));
      if (!key.empty()) contexts_.emplace(key, page);
    }
  }
  const auto it = contexts_.find(upper(context.substr(0, ContextCapacity)));
  if (it == contexts_.end() || it->second->IsDeleted()) return nullptr;
  return it->second;
}

void TRtfImp::SetPageContext(TAEHtesto& page, const std::string& context) {
  const std::string key = context.substr(0, ContextCapacity);
  page.Record().setStr(rec::page::HelpContext, ContextCapacity, key);
  contexts_[upper(key)] = &page;
}

// --- the body reader ----------------------------------------------------------------------------------------

TRtfPage::TRtfPage(TRtfImp& imp, int mode)
    : imp_(imp), conv_(imp.Conv), mode_(mode), winHelp_(imp.Conv.FWinHelp), clipboard_(imp.Conv.FClipboardMode) {
  // Text that names no font is in the document's default font ("\deff").
  States.Current().Record.setStr(rec::style::FontName, rec::style::FontNameCapacity,
                                 imp_.Header.GetFontName(imp_.Header.DefaultFont()));
}

TAEHoggetto* TRtfPage::docStyle() {
  TRtfState& state = States.Current();
  if (!state.DocStyle) {
    TAEHset* doc = conv_.LinkedAEHset;
    state.DocStyle = doc ? aeh::ObjectAt(*doc, StyleKind, imp_.Header.FindStyle(state.RtfStyle)) : nullptr;
    if (doc && (!state.DocStyle || state.DocStyle->IsDeleted())) state.DocStyle = aeh::ObjectAt(*doc, StyleKind, 0);
  }
  return state.DocStyle;
}

bool TRtfPage::ReadBody(int FootnoteCounter) {
  RtfInput& in = imp_.In;
  footnoteCounter_ = FootnoteCounter;
  contextId_.clear();
  topicTitle_.clear();
  PagesMade.clear();
  if (mode_ == 0 && !conv_.FKeepIndexPage) imp_.CloseIndexPage();
  paraPending_ = true;
  if (currentTable_ && !previousTable_) previousTable_ = currentTable_;
  inTable_ = false;
  linkPos_ = -1;
  linkEnded_ = false;
  hiddenText_.clear();
  collectHidden_ = false;
  annotationAuthor_.clear();
  // Text carried over from the pass before keeps its footnotes.
  if (Text.empty()) {
    footnotes_.clear();
    headKnown_ = false;
  }
  // A table begun as the pass before ended opens this one.
  if (!carriedTable_.empty()) {
    tableMarkupStart_ = Text.size();
    Text += carriedTable_;
    tableMarkupEnd_ = Text.size();
    carriedTable_.clear();
    inTable_ = true;
  }
  topicKeywords_.clear();

  RtfWordList words;
  std::string text;
  if (States.Count() == 0) States.Current().UnicodeSkip = in.unicodeSkip;
  // "\'xx" bytes are read in the code page of the group's font.
  const auto followFont = [&] {
    in.sourceCodePage = States.Current().FontCodePage != 0 ? States.Current().FontCodePage : in.ansiCodePage;
  };
  followFont();
  while (!in.atEnd()) {
    // Annulla in the import dialog (asked at a heartbeat): the text read so
    // far is what the import keeps.
    if (conv_.Cancelled()) return false;
    const std::size_t before = in.pos;
    const char c = in.peek();
    if (c == '{') {
      ++in.pos;
      States.Push();
      handleDestination();
      in.unicodeSkip = States.Current().UnicodeSkip;
      followFont();
      continue;
    }
    if (c == '}') {
      ++in.pos;
      const int depth = States.Count();
      const bool popped = States.Pop();
      in.unicodeSkip = States.Current().UnicodeSkip;
      followFont();
      if (!popped) {
        // A nested text ends at its own closing brace; the main text at an
        // unmatched one that ends the bytes.
        if (mode_ != 0) return false;
        if (in.atEnd() || in.peek() == '\0') return false;
        continue;
      }
      while (!fieldDepths_.empty() && fieldDepths_.back() >= depth) fieldDepths_.pop_back();
      while (!linkDepths_.empty() && linkDepths_.back() >= depth) {
        linkDepths_.pop_back();
        Text += "<%>";
      }
      continue;
    }
    words.clear();
    ReadControlWords(in, words);
    if (!words.empty()) {
      applyControlWords(words);
      bool pageBreak = false;
      for (const RtfWord& w : words) {
        if (w.name == "sect" || (w.name == "page" && !inTable_)) pageBreak = true;
      }
      if (pageBreak && mode_ == 0) {
        if (!carryFreshTable()) endParagraph(paraPending_);
        paraPending_ = false;
        return true;
      }
      // A paragraph that begins a page ("\pagebb", how LibreOffice writes a
      // manual page break) starts the next pass: it goes on the next page.
      const int pageBefore = FindControlWord("pagebb", words);
      if (mode_ == 0 && !clipboard_ && !winHelp_ && !inTable_ && !Text.empty() && pageBefore != RtfWordMissing &&
          pageBefore != 0)
        return true;
    }
    text.clear();
    // A WinHelp topic keeps its line breaks as blanks, where its hot spots
    // and hidden targets are sure to stay as they were written.
    bool lineBreak = false;
    ReadPlainText(in, footnoteCounter_, text, winHelp_ ? nullptr : &lineBreak);
    if (!text.empty()) {
      endParagraph(paraPending_);
      if (winHelp_ && collectHidden_) {
        hiddenText_ += text;
      } else {
        Text += text;
      }
      paraPending_ = false;
    }
    if (lineBreak) breakLine();
    // A control symbol neither scanner reads ("\:", "\*" out of place).
    if (in.pos == before) in.pos += std::min<std::size_t>(in.peek() == '\\' ? 2 : 1, in.left());
  }
  return false;
}

bool TRtfPage::handleDestination() {
  // The reader reads no destinations (its caller ignores the answer).
  if (IsReaderRole()) {
    MsgInfo(QStringLiteral("ko"));
    return false;
  }
  RtfInput& in = imp_.In;
  bool marked = false;
  const std::string d = PeekDestination(in, &marked);
  static const std::vector<std::string_view> skipped = {
      "aftnsep", "aftnsepc", "aftncn", "ftnsep", "ftnsepc", "ftncn", "bkmkstart", "bkmkend", "do", "object",
      "pnseclvl", "pntext", "tc", "xe", "nonshppict", "nonesttables",
      // The document's properties (title, author...) where the header ended
      // before them: Word writes its math settings ("{\\mmathPr") first.
      "info"};
  const auto consumed = [&] {
    States.Pop();
    return true;
  };
  if (std::find(skipped.begin(), skipped.end(), d) != skipped.end()) {
    SkipGroup(in, 1);
    return consumed();
  }
  if (d == "annotation") {
    readAnnotation();
    return consumed();
  }
  if (d == "atnauthor") {
    annotationAuthor_.clear();
    int counter = footnoteCounter_;
    ReadGroupText(in, counter, annotationAuthor_);
    annotationAuthor_ = DecodeEntities(annotationAuthor_);
    return consumed();
  }
  if (d == "field") {
    fieldDepths_.push_back(States.Count());
    return false;
  }
  if (d == "fldinst") {
    readFieldInstruction();
    return consumed();
  }
  if (d == "fldrslt" || d == "shppict") return false;
  if (d == "footnote") {
    readFootnote();
    return consumed();
  }
  if (d == "header" || d == "headerl" || d == "headerr" || d == "headerf" || d == "footer" || d == "footerl" ||
      d == "footerr" || d == "footerf") {
    readHeaderFooter();
    return consumed();
  }
  if (d == "pn") {
    RtfWordList words;
    RtfInput look = in;
    if (look.peek() == '\\' && look.peek(1) == '*') look.pos += 2;
    ReadControlWords(look, words);
    SkipGroup(in, 1);
    States.Pop();
    if (FindControlWord("pnlvlcont", words) == RtfWordMissing) {
      const int numbering = FindControlWord("pnlvlbody", words) != RtfWordMissing ? 6 : 10;
      States.Current().Record.setU8(rec::style::Numbering, static_cast<std::uint8_t>(numbering));
    }
    return true;
  }
  if (d == "listtext") {
    // The number or bullet a word processor's list shows before the
    // paragraph: the paragraph is a numbered or bulleted list item.
    std::string marker;
    int counter = footnoteCounter_;
    const long long lost = in.lostChars;
    ReadGroupText(in, counter, marker);
    in.lostChars = lost;  // a bullet the code page lacks is no lost text
    States.Pop();
    if (const int numbering = RtfListNumbering(marker))
      States.Current().Record.setU8(rec::style::Numbering, static_cast<std::uint8_t>(numbering));
    return true;
  }
  if (d == "pict") {
    readPicture();
    return consumed();
  }
  // A picture placed as a shape (anchored to a paragraph or a character)
  // is in the shape's properties; the shape's result, when there is one,
  // repeats it for readers that know no shapes.
  if (d == "shp") {
    shapePicture_ = false;
    return false;
  }
  if (d == "shpinst") {
    readShapePicture();
    return consumed();
  }
  if (d == "shprslt" && shapePicture_) {
    shapePicture_ = false;
    SkipGroup(in, 1);
    return consumed();
  }
  if (d == "nesttableprops") {
    // The row of the table inside a cell ends here; its words give its columns.
    RtfWordList properties;
    RtfInput look = in;
    if (look.peek() == '\\' && look.peek(1) == '*') look.pos += 2;
    int depth = 0;
    while (!look.atEnd()) {
      const char c = look.peek();
      if (c == '{') ++depth;
      if (c == '}' && --depth < 0) break;
      const std::size_t before = look.pos;
      ReadControlWords(look, properties);
      if (look.pos == before) ++look.pos;
    }
    SkipGroup(in, 1);
    if (innerTable_) endInnerRow(properties);
    return consumed();
  }
  if (marked) {
    SkipGroup(in, 1);
    return consumed();
  }
  return false;
}

void TRtfPage::applyControlWords(const RtfWordList& words) {
  TRtfState& state = States.Current();
  RtfStyleRecord& r = state.Record;
  TAEHset* doc = conv_.LinkedAEHset;
  const auto takeStyle = [&](int rtfStyle) {
    state.RtfStyle = rtfStyle;
    state.DocStyle = nullptr;
    if (TAEHoggetto* style = docStyle()) state.TakeStyle(style);
  };
  // The font's code page for the group's "\'xx" bytes from here on.
  const auto followFont = [&](int codePage) {
    state.FontCodePage = codePage;
    imp_.In.sourceCodePage = codePage != 0 ? codePage : imp_.In.ansiCodePage;
  };
  for (const RtfWord& w : words) {
    const int p = w.parameter;
    if (borderPending_ && w.name.size() > 4 && w.name.compare(0, 4, "brdr") == 0 && w.name != "brdrw" &&
        w.name != "brdrnone" && w.name != "brdrcf" && w.name != "brdrsp") {
      borderDrawn_ = true;
      if (currentTable_) currentTable_->borderWidth = std::max(currentTable_->borderWidth, 1);
    }
    switch (wordOf(w.name)) {
      case Word::b:
      case Word::i:
      case Word::strike:
      case Word::up:
      case Word::dn:
      case Word::fs:
      case Word::cf:
      case Word::sl:
      case Word::ql:
      case Word::qr:
      case Word::qc:
      case Word::qj: ApplyCommonStyleWord(imp_.Header, r, w); break;
      case Word::ul:
      case Word::uld:
      case Word::uldb:
        if (!winHelp_) {
          const std::uint8_t bits = r.u8(rec::style::StyleBits);
          r.setU8(rec::style::StyleBits, static_cast<std::uint8_t>(w.on() ? bits | 4 : bits & ~4));
        }
        state.HotSpot = w.on();
        break;
      case Word::ulnone:
        r.setU8(rec::style::StyleBits, static_cast<std::uint8_t>(r.u8(rec::style::StyleBits) & ~4));
        state.HotSpot = false;
        break;
      case Word::v:
        state.Hidden = w.on();
        if (state.Hidden && winHelp_) endParagraph(false);
        break;
      case Word::sub: r.setU8(rec::style::ScriptPosition, 1); break;
      case Word::super: r.setU8(rec::style::ScriptPosition, 2); break;
      case Word::nosupersub: r.setU8(rec::style::ScriptPosition, 0); break;
      case Word::fi: r.setI16(rec::style::FirstIndent, pixels16(p)); break;
      case Word::li: r.setI16(rec::style::LeftMargin, pixels16(p)); break;
      case Word::sb: r.setI16(rec::style::TopMargin, pixels16(p)); break;
      case Word::sa: r.setI16(rec::style::BottomMargin, pixels16(p)); break;
      case Word::ri: {
        std::int16_t v = pixels16(p);
        if (v >= 0 && v <= 2) v = static_cast<std::int16_t>(v + RtfDefaultMargin);
        r.setI16(rec::style::RightMargin, v);
        break;
      }
      case Word::f:
        ApplyCommonStyleWord(imp_.Header, r, w);
        if (p >= 0) followFont(imp_.Header.FontCodePage(p));
        break;
      case Word::plain: {
        // The default character format: the document's default font, the
        // colour of the normal style (RTF style 0), no style bits, 10
        // points, no raising.
        const TAEHoggetto* normal = doc ? aeh::ObjectAt(*doc, StyleKind, imp_.Header.FindStyle(0)) : nullptr;
        if (normal && !normal->IsDeleted()) r.setI32(rec::style::Color, normal->Record().i32(rec::style::Color));
        r.setStr(rec::style::FontName, rec::style::FontNameCapacity, imp_.Header.GetFontName(imp_.Header.DefaultFont()));
        followFont(imp_.Header.FontCodePage(imp_.Header.DefaultFont()));
        r.setU8(rec::style::StyleBits, 0);
        r.setI16(rec::style::FontSize, 10);
        r.setU8(rec::style::ScriptPosition, 0);
        break;
      }
      case Word::s:
        if (p > 0) {
          takeStyle(p);
          if (winHelp_) paraPending_ = true;
        }
        break;
      case Word::pard: {
        // The paragraph's defaults: its style and format are those of style
        // 0; the character format in force goes on (only "\plain" or a
        // style resets it), as word processors read it.
        const RtfStyleRecord characters = r;
        takeStyle(0);
        r.setStr(rec::style::FontName, rec::style::FontNameCapacity,
                 characters.str(rec::style::FontName, rec::style::FontNameCapacity));
        r.setI16(rec::style::FontSize, characters.i16(rec::style::FontSize));
        r.setI32(rec::style::Color, characters.i32(rec::style::Color));
        r.setU8(rec::style::StyleBits, characters.u8(rec::style::StyleBits));
        r.setU8(rec::style::ScriptPosition, characters.u8(rec::style::ScriptPosition));
        inTable_ = false;
        break;
      }
      case Word::sectd: takeStyle(0); break;
      case Word::par:
        if (paraPending_) endParagraph(true);
        paraPending_ = true;
        if (!inTable_) endTable();
        break;
      case Word::intbl: inTable_ = true; break;
      case Word::trowd:
        if (!currentTable_) {
          startTable();
          beginTableGrid(words, static_cast<std::size_t>(&w - words.data()) + 1);
        }
        paraPending_ = true;
        rowEdges_.clear();
        rowBackgrounds_.clear();
        // Row properties given again inside a row (LibreOffice repeats them
        // after a table nested in a cell, Word before "\row") describe the
        // same row: the cells it already has stay counted. A row starts only
        // after "\row".
        borderPending_ = false;
        break;
      case Word::cellx: {
        if (!currentTable_) break;
        rowEdges_.push_back(p == RtfNoParameter ? 0 : p);
        std::int32_t colour = -1;
        if (pendingShadingShare_ > 0 && pendingShading_ != -1) {
          colour = BlendedShading(pendingBackground_ != -1 ? pendingBackground_ : 0xFFFFFF, pendingShading_,
                                  pendingShadingShare_);
        } else if (pendingBackground_ != -1) {
          colour = pendingBackground_;
        } else if (pendingShadingShare_ < 0) {
          // The shading pattern's colour alone: what earlier writers gave a
          // coloured cell.
          colour = pendingShading_;
        }
        // A merged cell continues the one before it, colour included.
        if (pendingMerged_ && colour == -1 && !rowBackgrounds_.empty()) colour = rowBackgrounds_.back();
        rowBackgrounds_.push_back(colour);
        pendingShading_ = -1;
        pendingBackground_ = -1;
        pendingShadingShare_ = -1;
        pendingMerged_ = false;
        borderPending_ = false;
        break;
      }
      case Word::clcfpat: pendingShading_ = imp_.Header.GetColor(p); break;
      case Word::clcbpat: pendingBackground_ = imp_.Header.GetColor(p); break;
      case Word::clshdng: pendingShadingShare_ = std::clamp(p == RtfNoParameter ? 0 : p, 0, 10000); break;
      case Word::clmrg: pendingMerged_ = true; break;
      case Word::borderSide:
        borderPending_ = true;
        borderDrawn_ = false;
        break;
      case Word::brdrnone: borderPending_ = false; break;
      case Word::brdrw:
        if (borderPending_ && borderDrawn_ && currentTable_)
          currentTable_->borderWidth =
              std::max(currentTable_->borderWidth, std::clamp(RtfTwipsToPixels(p == RtfNoParameter ? 0 : p), 1, 20));
        break;
      case Word::itap:
        if (p >= 2 && currentTable_ && !innerTable_) startInnerTable();
        if (p <= 1 && p != RtfNoParameter && innerTable_) endInnerTable();
        break;
      case Word::nestcell:
        if (innerTable_) {
          if (paraPending_) endParagraph(true);
          Text += "<T>";
          innerTable_->cells.push_back(-1);
          ++innerCells_;
        }
        paraPending_ = true;
        break;
      case Word::cell:
        if (innerTable_) endInnerTable();
        if (currentTable_) endCell();
        paraPending_ = true;
        break;
      case Word::row: {
        if (currentTable_) {
          endRow();
          RtfTable& t = *currentTable_;
          const int columns = static_cast<int>(t.columns.size());
          // A table holds at most MaxTableRows rows and MaxTableCells cells:
          // the next row starts a new table with the same columns.
          if (t.rows >= MaxTableRows || (t.rows + 1) * columns > MaxTableCells) {
            const std::vector<int> edges = rowEdges_;
            const std::vector<std::int32_t> backgrounds = rowBackgrounds_;
            endTable();
            ++imp_.SplitTables;
            rowEdges_ = edges;
            rowBackgrounds_ = backgrounds;
          }
        }
        inTable_ = false;
        break;
      }
      case Word::uc:
        if (p >= 0 && p <= 16) {
          state.UnicodeSkip = p;
          imp_.In.unicodeSkip = p;
        }
        break;
      case Word::page:
      case Word::sect:
      case Word::Other: break;
    }
  }
  if (inTable_ && !currentTable_) {
    startTable();
    copyTableLayout();
  }
  (void)doc;
}

void TRtfPage::endTable() {
  endInnerTable();
  if (!currentTable_) return;
  previousTable_ = currentTable_;
  currentTable_ = nullptr;
  rowCells_ = 0;
  rowGrid_ = 0;
}

void TRtfPage::newParagraph() {
  Text += "<Z S0 >";
  headKnown_ = false;
  ++ParaCount;
  if (!inTable_) ++FragmentParas;
}

void TRtfPage::ensureParagraphTag() {
  if (Text.compare(0, 4, "<Z S") == 0) return;
  const std::string head = "<Z S0 >";
  Text.insert(0, head);
  headAt_ += head.size();
  headEnd_ += head.size();
}

void TRtfPage::pendingHead() {
  if (!paraPending_) return;
  endParagraph(true);
  paraPending_ = false;
}

TAEHtesto* TRtfPage::newPageObject() {
  TAEHtesto* page = conv_.NewImportPage();
  return page;
}

std::string TRtfPage::linkNewPage(TAEHtesto& page, int level) {
  std::string head;
  if (!PagesMade.empty()) {
    TAEHtesto& last = *PagesMade.back();
    head = "<Z S0 >" + pageLink(last.Index()) + "...continua<%><Z S0 >";
    // The links go before the end of the last page's text, so that they show
    // whatever it ended with.
    std::string text = textOf(last);
    text += "<Z S0 ><Z S0 >" + pageLink(page.Index()) + "continua...<%> " + pageLink(0) + "(Indice)<%><Z S0 >";
    SetPageText(last, text);
  }
  if (imp_.IndexPage) {
    imp_.IndexText += "<Z S0 >";
    for (int i = 1; i < level; ++i) imp_.IndexText += ". ";
    imp_.IndexText += pageLink(page.Index()) + "Pagina " + std::to_string(page.Index()) + "<%><Z S0 >";
  }
  return head;
}

void TRtfPage::endParagraph(bool isParagraph) {
  // 1. A page cut by length.
  if (isParagraph && !clipboard_ && !winHelp_) {
    if (!Text.empty()) ++ParaCount;
    const int limit = conv_.FParagraphsPerPage;
    // Never inside a table's cells: a table whose last row has ended ends here.
    if (mode_ == 0 && limit > 0 && ParaCount > limit && !inTable_) {
      endTable();
      if (TAEHtesto* page = newPageObject()) {
        const std::string head = linkNewPage(*page, textLevel_);
        ensureParagraphTag();
        // The notes go with the page that refers to them.
        AppendFootnotes();
        imp_.StoreTables();
        conv_.NormalizeTables(Text);
        SetPageText(*page, head + Text);
        // Named by its text, as a page stored at a break is.
        AutoTitleImportedPage(*page);
        PagesMade.push_back(page);
          if (!FirstPage) FirstPage = page;
      }
      Text.clear();
      ParaCount = 0;
      imp_.ReportProgress();
    }
    if (ParaCount % 20 == 0) imp_.ReportProgress();
  }
  // 2. The state's document style.
  TAEHoggetto* style = docStyle();
  // 3. The index, and a page cut at a heading (never inside a table's cells).
  if (isParagraph && mode_ == 0 && conv_.FMakeIndex && !clipboard_) {
    if (!imp_.IndexPage) {
      imp_.IndexPage = newPageObject();
      if (imp_.IndexPage) {
        imp_.IndexText = "<Z S0 >Indice<Z S0 >";
        imp_.IndexPage->SetName("Indice");
      }
    }
    const std::string name = style ? style->GetName() : std::string();
    if (StartsWithAsciiNoCase(name, "heading") && !inTable_) {
      int level = conv_.FHeadingLimit + 1;
      const std::string number = TrimBlanks(name.substr(std::min<std::size_t>(8, name.size())));
      if (!number.empty() && !IsNotInteger(number)) level = StrToIntDigits(number, level);
      if (level <= conv_.FHeadingLimit && !Text.empty()) {
        endTable();
        if (TAEHtesto* page = newPageObject()) {
          // The page's entry takes the level of the heading its text begins
          // with; the text from here on begins with this heading.
          const std::string head = linkNewPage(*page, textLevel_);
          AppendFootnotes();
          if (imp_.IndexPage) Text += "<Z S0 >" + pageLink(imp_.IndexPage->Index()) + "Indice<%><Z S0 >";
          imp_.StoreTables();
          conv_.NormalizeTables(Text);
          SetPageText(*page, head + Text);
          PagesMade.push_back(page);
          if (!FirstPage) FirstPage = page;
        }
        Text.clear();
        ParaCount = 0;
      }
      if (level <= conv_.FHeadingLimit) textLevel_ = level;
    }
  }
  // 4. The tag.
  writeTag(isParagraph);
  // 5. WinHelp links.
  if (winHelp_) winHelpLinks();
}

void TRtfPage::writeTag(bool isParagraph) {
  TRtfState& state = States.Current();
  TAEHoggetto* style = docStyle();
  ObjectRecord none;
  const ObjectRecord& d = style ? style->Record() : none;
  if (isParagraph) {
    headAt_ = Text.size();
    Text += "<Z S" + std::to_string(style ? style->Index() : 0) + " ";
    headCounted_ = !inTable_;
    if (headCounted_) ++FragmentParas;
    writeDifferences(Text, state.Record, d, true);
    Text += '>';
    head_ = state.Record;
    headStyle_ = style;
    headKnown_ = true;
    headEnd_ = Text.size();
  } else {
    Text += "<Y ";
    writeDifferences(Text, state.Record, d, false, headKnown_ ? &head_ : nullptr);
    Text += '>';
  }
  // A paste joins its first paragraph to the one at the caret, which keeps
  // its own head: the characters' format goes into a character tag too.
  if (isParagraph && clipboard_) {
    std::string font;
    writeDifferences(font, state.Record, d, false);
    if (!font.empty()) Text += "<Y " + font + ">";
  }
}

void TRtfPage::breakLine() {
  namespace st = rec::style;
  TRtfState& state = States.Current();
  // The page holds no line break within a paragraph: the line after one
  // becomes a paragraph of its own, in the same format. Where that would
  // change what is shown (a link running on, a numbered item whose count
  // the paragraph would restart) a blank keeps the words apart.
  if (!linkDepths_.empty() || state.Record.u8(st::Numbering) == NumberedList) {
    pendingHead();
    Text += ' ';
    return;
  }
  pendingHead();
  ObjectRecord none;
  const auto head = [&none](const RtfStyleRecord& record, const TAEHoggetto* paraStyle) {
    std::string tag = "<Z S" + std::to_string(paraStyle ? paraStyle->Index() : 0) + " ";
    writeDifferences(tag, record, paraStyle ? paraStyle->Record() : none, true);
    return tag + '>';
  };
  // The line before keeps no space below it.
  if (headKnown_ && headAt_ < headEnd_ && headEnd_ <= Text.size() && Text.compare(headAt_, 4, "<Z S") == 0) {
    head_.setI16(st::BottomMargin, 0);
    const std::string before = head(head_, headStyle_);
    Text.replace(headAt_, headEnd_ - headAt_, before);
    headEnd_ = headAt_ + before.size();
  }
  // The next line starts at the paragraph's margin, with no space above,
  // no bullet and no indent of a first line.
  RtfStyleRecord line = state.Record;
  line.setI16(st::TopMargin, 0);
  line.setI16(st::FirstIndent, 0);
  line.setU8(st::Numbering, 0);
  TAEHoggetto* style = docStyle();
  headAt_ = Text.size();
  Text += head(line, style);
  headEnd_ = Text.size();
  head_ = line;
  headStyle_ = style;
  headKnown_ = true;
  headCounted_ = !inTable_;
  if (headCounted_) ++FragmentParas;
  // A paste joins its paragraphs' heads to the text at the caret: the
  // characters' format goes with the text.
  if (clipboard_) {
    std::string font;
    writeDifferences(font, state.Record, style ? style->Record() : none, false);
    if (!font.empty()) Text += "<Y " + font + ">";
  }
}

void TRtfPage::winHelpLinks() {
  TRtfState& state = States.Current();
  if (!hiddenText_.empty() && linkPos_ >= 0 && !state.Hidden) {
    std::string target = DecodeEntities(hiddenText_);
    if (!target.empty() && target[0] == '*') target.erase(0, 1);
    target = TrimBlanks(target).substr(0, ContextCapacity);
    TAEHtesto* page = imp_.PageOfContext(target);
    if (!page && (page = newPageObject())) {
      imp_.SetPageContext(*page, target);
      conv_.FAwaitedTopics[page->Index()] = target;
    }
    if (page && static_cast<std::size_t>(linkPos_) + ObjectMarkerLength <= Text.size())
      Text.replace(static_cast<std::size_t>(linkPos_) + 4, 6, hex6(page->Index()));
    linkPos_ = -1;
    linkEnded_ = false;
    hiddenText_.clear();
    collectHidden_ = false;
  }
  if (state.HotSpot && linkPos_ < 0) {
    ensureParagraphTag();
    linkPos_ = static_cast<std::int64_t>(Text.size());
    linkEnded_ = false;
    Text += "<$00000000>";
  } else if (!state.HotSpot && linkPos_ >= 0 && !collectHidden_ && !linkEnded_) {
    ensureParagraphTag();
    Text += "<%>";
    linkEnded_ = true;
  }
  if (state.Hidden && hiddenText_.empty() && linkPos_ >= 0) collectHidden_ = true;
}

// An empty table placed at the caret and kept with the import's tables;
// nullptr when it could not be placed.
RtfTable* TRtfPage::placeNewTable() {
  auto table = newObject(conv_.LinkedAEHset, TOggettiHel::tabellaHtml);
  table->Record().setU8(rec::table::Rows, 0);
  table->Record().setU8(rec::table::Columns, 0);
  auto built = std::make_unique<RtfTable>();
  built->object = placeObject(std::move(table));
  if (!built->object) return nullptr;
  if (built->object->Registered()) {
    built->document = conv_.LinkedAEHset;
    built->ref = built->object->GetRef();
  }
  RtfTable* placed = built.get();
  imp_.Tables.push_back(std::move(built));
  return placed;
}

void TRtfPage::startTable() {
  tableMarkupStart_ = Text.size();
  if (paraPending_) {
    newParagraph();
    paraPending_ = false;
  }
  currentTable_ = placeNewTable();
  if (!currentTable_) return;
  tableMarkupEnd_ = Text.size();
  rowCells_ = 0;
  rowGrid_ = 0;
  pendingShading_ = -1;
  pendingBackground_ = -1;
  pendingShadingShare_ = -1;
  pendingMerged_ = false;
  paraPending_ = true;
  inTable_ = true;
}

bool TRtfPage::carryFreshTable() {
  if (!currentTable_ || currentTable_->rows > 0 || !currentTable_->cells.empty() || rowCells_ > 0 || innerTable_)
    return false;
  if (tableMarkupEnd_ != Text.size() || tableMarkupStart_ > tableMarkupEnd_) return false;
  carriedTable_ = Text.substr(tableMarkupStart_);
  Text.erase(tableMarkupStart_);
  return true;
}

void TRtfPage::copyTableLayout() {
  if (!previousTable_ || !currentTable_) return;
  currentTable_->columns = previousTable_->columns;
  currentTable_->grid = previousTable_->grid;
  currentTable_->borderWidth = previousTable_->borderWidth;
}

void TRtfPage::startInnerTable() {
  if (paraPending_) {
    endParagraph(true);
    paraPending_ = false;
  }
  RtfTable* inner = placeNewTable();
  if (!inner) return;
  innerTable_ = inner;
  innerCells_ = 0;
  paraPending_ = true;
}

void TRtfPage::endInnerRow(const RtfWordList& Properties) {
  RtfTable& t = *innerTable_;
  if (t.columns.empty()) {
    // The first row's cells are the columns, as wide as its edges say.
    std::vector<int> edges;
    for (const RtfWord& w : Properties)
      if (w.name == "cellx" && w.parameter != RtfNoParameter) edges.push_back(w.parameter);
    const int count = std::clamp(innerCells_, 1, MaxTableColumns);
    int before = 0;
    for (int i = 0; i < count; ++i) {
      int width = 100;
      if (edges.size() == static_cast<std::size_t>(count)) {
        width = std::clamp(RtfTwipsToPixels(edges[static_cast<std::size_t>(i)]) - before, 1, 32000);
        before += width;
      }
      t.columns.push_back({ColumnKind::Pixels, width});
    }
  }
  const int columns = static_cast<int>(t.columns.size());
  if (innerCells_ == 0) return;
  for (; innerCells_ < columns; ++innerCells_) {
    newParagraph();
    Text += "<T>";
    t.cells.push_back(-1);
  }
  ++t.rows;
  t.cells.resize(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(columns), -1);
  innerCells_ = 0;
}

void TRtfPage::endInnerTable() {
  if (!innerTable_) return;
  // A last row whose properties never came still counts.
  if (innerCells_ > 0) endInnerRow({});
  innerTable_ = nullptr;
  paraPending_ = true;
}

void TRtfPage::beginTableGrid(const RtfWordList& Words, std::size_t First) {
  if (!currentTable_) return;
  std::vector<int> edges;
  for (std::size_t i = First; i < Words.size() && Words[i].name != "trowd"; ++i)
    if (Words[i].name == "cellx" && Words[i].parameter != RtfNoParameter) edges.push_back(Words[i].parameter);
  for (const int edge : RtfTableEdgesAhead(imp_.In)) edges.push_back(edge);
  std::sort(edges.begin(), edges.end());
  // Edges a few twips apart are one edge drawn by rows measured apart.
  std::vector<int> grid;
  for (const int edge : edges) {
    if (edge <= 0) continue;
    if (grid.empty() || edge - grid.back() > RtfEdgeTolerance) grid.push_back(edge);
  }
  if (grid.size() > static_cast<std::size_t>(MaxTableColumns)) grid.resize(MaxTableColumns);
  RtfTable& t = *currentTable_;
  t.grid = grid;
  t.columns.clear();
  int before = 0;
  for (const int edge : grid) {
    const int width = std::clamp(RtfTwipsToPixels(edge) - before, 1, 32000);
    t.columns.push_back({ColumnKind::Pixels, width});
    before += width;
  }
}

void TRtfPage::endCell() {
  RtfTable& t = *currentTable_;
  const int gridSize = static_cast<int>(t.columns.size());
  if (paraPending_) endParagraph(true);
  // The columns the cell covers: up to the grid edge its own right edge
  // meets; one when the row names no edges (a row that repeats the last).
  int span = 1;
  if (rowCells_ < static_cast<int>(rowEdges_.size()) && !t.grid.empty()) {
    const int edge = rowEdges_[static_cast<std::size_t>(rowCells_)];
    const auto at = std::lower_bound(t.grid.begin(), t.grid.end(), edge - RtfEdgeTolerance);
    const int end = static_cast<int>(at - t.grid.begin()) + 1;
    span = std::max(1, std::min(end, gridSize) - rowGrid_);
  }
  const std::int32_t background =
      rowCells_ < static_cast<int>(rowBackgrounds_.size()) ? rowBackgrounds_[static_cast<std::size_t>(rowCells_)] : -1;
  ++rowCells_;
  // Cells past the columns run on in the row's last cell; past the columns a
  // table can have, that is told.
  if (rowGrid_ >= gridSize) {
    if (gridSize >= MaxTableColumns) ++imp_.FoldedCells;
    return;
  }
  const std::size_t most = static_cast<std::size_t>(MaxTableRows + 1) * MaxTableColumns;
  for (int k = 0; k < span; ++k) {
    if (k > 0) newParagraph();
    Text += "<T>";
    if (t.cells.size() < most) t.cells.push_back(background);
  }
  rowGrid_ += span;
}

void TRtfPage::endRow() {
  RtfTable& t = *currentTable_;
  const int gridSize = static_cast<int>(t.columns.size());
  if (rowGrid_ > 0) {
    for (; rowGrid_ < gridSize; ++rowGrid_) {
      newParagraph();
      Text += "<T>";
      t.cells.push_back(-1);
    }
  }
  ++t.rows;
  const std::size_t want = static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(gridSize);
  t.cells.resize(want, -1);
  rowCells_ = 0;
  rowGrid_ = 0;
}

TAEHoggetto* TRtfPage::placeObject(std::unique_ptr<TAEHoggetto> object) {
  if (!object) return nullptr;
  if (clipboard_) {
    TAEHoggetto* held = object.get();
    Text += EmbeddedObjectMarker(static_cast<int>(imp_.Embedded.size()));
    imp_.Embedded.push_back(std::move(object));
    return held;
  }
  TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(object));
  if (registered) Text += ObjectMarker(static_cast<std::uint32_t>(registered->GetRef()));
  return registered;
}

void TRtfPage::readPicture() {
  TAEHset* doc = conv_.LinkedAEHset;
  RtfInput& in = imp_.In;
  const RtfPicture read = ReadRtfPicture(in, conv_.FConvertToGif);
  if (!doc || read.bytes.isEmpty()) return;
  auto image = newObject(doc, TOggettiHel::immagine);
  image->EnsureDataStream();
  const std::string name = "Img" + std::to_string(imp_.PicturesMade++);
  image->SetName(name);
  image->SetFileName(read.fileName.toStdString());
  image->SetSubtype(read.fileName.endsWith(QLatin1String(".gif")) ? 0 : 1);
  image->Record().setI32(rec::picture::Transparent, -2);
  image->SetContent(read.bytes);
  image->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(read.bytes.size()));
  image->Record().setI16(rec::picture::Width, static_cast<std::int16_t>(read.width));
  image->Record().setI16(rec::picture::Height, static_cast<std::int16_t>(read.height));
  TAEHoggetto* picture = aeh::FindEqualObject(*doc, *image);
  if (!picture) picture = TAEHoggetto::RegisterInSet(std::move(image));
  if (!picture) return;
  picture->UncachePicture();
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(*doc, picture);
  if (!instance) return;
  ObjectRecord& r = instance->Record();
  r.setI16(rec::instance::Width15, static_cast<std::int16_t>(read.width));
  r.setI16(rec::instance::Height17, static_cast<std::int16_t>(read.height));
  r.setI16(rec::instance::Width19, static_cast<std::int16_t>(read.shownWidth));
  r.setI16(rec::instance::Height21, static_cast<std::int16_t>(read.shownHeight));
  instance->SetName(name);
  pendingHead();
  placeObject(std::move(instance));
}

void TRtfPage::readShapePicture() {
  RtfInput& in = imp_.In;
  RtfInput end = in;
  SkipGroup(end, 1);
  // The picture is the value of the shape's property "pib".
  const std::string_view group(in.data + in.pos, end.pos - in.pos);
  const std::size_t name = group.find("{\\sn pib}");
  const std::size_t picture = name == std::string_view::npos ? name : group.find("{\\pict", name);
  if (picture != std::string_view::npos) {
    in.pos += picture + 1;
    States.Push();
    readPicture();
    States.Pop();
    shapePicture_ = true;
  }
  in.pos = std::max(in.pos, end.pos);
}

void TRtfPage::readAnnotation() {
  RtfInput& in = imp_.In;
  std::string text;
  int counter = footnoteCounter_;
  ReadGroupText(in, counter, text);
  auto note = newObject(conv_.LinkedAEHset, TOggettiHel::shortObj);
  note->SetSubtype(ImportedNoteSubtype);
  const std::string content = HtmlEscapeTabs(annotationAuthor_) + "\r\n" + text;
  note->SetContent(QByteArray(content.data(), static_cast<qsizetype>(content.size())));
  annotationAuthor_.clear();
  pendingHead();
  placeObject(std::move(note));
}

void TRtfPage::readFootnote() {
  RtfInput& in = imp_.In;
  if (winHelp_) {
    std::string text;
    int counter = footnoteCounter_;
    ReadGroupText(in, counter, text);
    text = TrimBlanks(DecodeEntities(text));
    if (text.empty()) return;
    const char mark = text[0];
    const std::string rest = TrimBlanks(text.substr(1));
    if (!Text.empty() && Text.back() == mark) {
      Text.pop_back();
      // A paragraph begun by the mark alone begins again with the text that
      // follows, in that text's format (the mark's group is raised).
      if (headKnown_ && Text.size() == headEnd_ && headAt_ < headEnd_ && Text.compare(headAt_, 4, "<Z S") == 0) {
        Text.resize(headAt_);
        if (headCounted_) --FragmentParas;
        headKnown_ = false;
        paraPending_ = true;
      }
    }
    if (mark == '#') {
      contextId_ = rest;
    } else if (mark == '$') {
      topicTitle_ = rest;
    } else if (mark == 'K') {
      std::vector<std::string> keywords;
      SplitTokens(rest, keywords, ";", false);
      topicKeywords_.insert(topicKeywords_.end(), keywords.begin(), keywords.end());
    }
    return;
  }
  TRtfPage footnote(imp_, 2);
  footnote.States.Current() = States.Current();
  footnote.ReadBody(footnoteCounter_ - 1);
  footnotes_.push_back(footnote.Text);
}

void TRtfPage::readHeaderFooter() {
  RtfInput& in = imp_.In;
  // A paste makes no page: its header or footer is left out.
  if (clipboard_) {
    SkipGroup(in, 1);
    return;
  }
  imp_.ReportProgress();
  TRtfPage part(imp_, 1);
  part.FileName = FileName;
  part.ReadBody(footnoteCounter_);
  if (!TrimBlanks(part.Text).empty()) part.StorePage();
}

void TRtfPage::readFieldInstruction() {
  RtfInput& in = imp_.In;
  std::string instruction;
  int counter = footnoteCounter_;
  ReadGroupText(in, counter, instruction);
  instruction = TrimBlanks(DecodeEntities(instruction));
  if (fieldDepths_.empty() || !StartsWithAsciiNoCase(instruction, "HYPERLINK")) return;
  std::string address = TrimBlanks(instruction.substr(9));
  // A link to a bookmark of the document ("\l" and its name) is an anchor.
  const bool bookmark = address.rfind("\\l", 0) == 0;
  if (bookmark) address = TrimBlanks(address.substr(2));
  // The address between double quotes, its escapes undone; switches ("\l",
  // "\o") after it are left aside.
  if (!address.empty() && address[0] == '"') {
    std::string unquoted;
    for (std::size_t i = 1; i < address.size() && address[i] != '"'; ++i) {
      if (address[i] == '\\' && i + 1 < address.size()) ++i;
      unquoted += address[i];
    }
    address = unquoted;
  } else {
    address = address.substr(0, address.find(' '));
  }
  if (bookmark && !address.empty()) address.insert(0, "#");
  TAEHset* doc = conv_.LinkedAEHset;
  if (address.empty() || !doc) return;
  pendingHead();
  std::unique_ptr<TAEHoggetto> link = aeh::NewLinkObject(*doc, address);
  if (clipboard_) {
    const ObjectRef key = MakeRef(LocalKindByte, static_cast<int>(imp_.Links.size()));
    Text += ObjectMarker(static_cast<std::uint32_t>(key));
    imp_.Links.push_back(std::move(link));
  } else {
    TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(link));
    if (!registered) return;
    Text += ObjectMarker(static_cast<std::uint32_t>(registered->GetRef()));
  }
  // The link runs to the end of the field's group.
  linkDepths_.push_back(fieldDepths_.back());
}

void TRtfPage::AppendFootnotes() {
  if (footnotes_.empty()) return;
  Text += "<Z S0 >";
  for (const std::string& note : footnotes_) Text += note;
  footnotes_.clear();
}

void TRtfPage::resolveBitmapReferences(std::string& text) {
  TAEHset* doc = conv_.LinkedAEHset;
  if (!doc || FileName.isEmpty() || text.find("{bm") == std::string::npos) return;
  const QDir folder = QFileInfo(FileName).absoluteDir();
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  std::size_t at = 0;
  while ((at = text.find("{bm", at)) != std::string::npos) {
    const std::size_t close = text.find('}', at);
    if (close == std::string::npos) break;
    const std::string reference = text.substr(at, close - at);
    const std::size_t blank = reference.find(' ');
    const std::string name =
        blank == std::string::npos ? std::string() : TrimBlanks(DecodeEntities(reference.substr(blank + 1)));
    // Only a plain file name of the RTF file's folder: no folder, no way out of it.
    const bool plain = !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
    TAEHoggetto* picture = plain ? aeh::ImportImage(*doc, folder.filePath(QString::fromLocal8Bit(name.c_str()))) : nullptr;
    std::unique_ptr<TAEHoggetto> instance = picture ? aeh::AddImmagineNew(*doc, picture) : nullptr;
    TAEHoggetto* registered = instance ? TAEHoggetto::RegisterInSet(std::move(instance)) : nullptr;
    if (registered) {
      out.append(text, from, at - from);
      out += ObjectMarker(static_cast<std::uint32_t>(registered->GetRef()));
      from = close + 1;
    }
    at = close + 1;
  }
  out.append(text, from, std::string::npos);
  text = std::move(out);
}

// A report line: names and keywords are bytes in the document's code page.
QString TRtfPage::reportText(const std::string& bytes) const {
  TAEHset* document = conv_.LinkedAEHset;
  return platform::toUnicode(bytes, document ? aeh::CodePage(*document) : platform::DefaultCodePage);
}

int TRtfPage::StorePage() {
  ensureParagraphTag();
  if (!winHelp_) AppendFootnotes();
  ensureParagraphTag();
  TAEHtesto* page = nullptr;
  if (winHelp_ && !contextId_.empty()) {
    contextId_ = contextId_.substr(0, ContextCapacity);
    page = imp_.PageOfContext(contextId_);
  }
  if (!page) page = newPageObject();
  if (!page) return -1;
  const std::string head = linkNewPage(*page, textLevel_);
  textLevel_ = 0;
  if (winHelp_) resolveBitmapReferences(Text);
  imp_.StoreTables();
  conv_.NormalizeTables(Text);
  SetPageText(*page, head + Text);
  PagesMade.push_back(page);
          if (!FirstPage) FirstPage = page;
  if (winHelp_) {
    std::vector<std::pair<std::string, int>> added;
    page->AddKeywords(topicKeywords_, &added, false);
    for (const auto& [keyword, value] : added) conv_.FImportReport.emplace_back(reportText(keyword), 1);
  }
  if (contextId_.empty()) contextId_ = "BadPageId" + std::to_string(page->Index());
  if (!topicTitle_.empty()) page->SetName(topicTitle_.substr(0, 71));
  if (winHelp_) {
    imp_.SetPageContext(*page, contextId_);
    conv_.FAwaitedTopics.erase(page->Index());
  }
  AutoTitleImportedPage(*page);
  if (winHelp_) {
    std::string column = "(" + (contextId_ + ":" + std::to_string(page->Index())).substr(0, 32) + ")";
    column += std::string(33, '.');
    conv_.FImportReport.emplace_back(reportText(column + ".." + page->GetName()), 0);
  }
  Text.clear();
  headKnown_ = false;
  imp_.ReportProgress();
  return imp_.IndexPage ? imp_.IndexPage->Index() : page->Index();
}

// --- the converter's operations ---------------------------------------------------------------------------

namespace {

// Files larger than this are not read into memory.
constexpr qint64 MaxRtfFileBytes = qint64{1} << 30;

// The pages of the document that are not deleted.
int livePages(TAEHset& doc) {
  int live = 0;
  for (int i = 0; i < aeh::KindCount(doc, PageKind); ++i) {
    const TAEHoggetto* page = aeh::ObjectAt(doc, PageKind, i);
    if (page && !page->IsDeleted()) ++live;
  }
  return live;
}

} // namespace

int TAEHtortf::ImportFiles(const QStringList& Files, bool Split) {
  BeginRun();
  FClipboardMode = false;
  FAwaitedTopics.clear();
  if (!LinkedAEHset) return -1;
  int result = -1;
  // What is wrong with each file left out, told by kind.
  QStringList failed;
  QStringList empty;
  QStringList notRtf;
  QStringList lostCharacters;
  QStringList splitTables;
  QStringList foldedCells;
  const int count = static_cast<int>(Files.size());
  bool stopped = false;
  for (int i = 0; i < count && !stopped; ++i) {
    const QString& name = Files[i];
    if (!Progress(i, count, 2)) break;
    QByteArray bytes;
    {
      QFile file(name);
      if (!file.open(QIODevice::ReadOnly)) {
        failed.append(name);
        LeaveOut(name, QFileInfo::exists(name) ? ImportSkip::Unreadable : ImportSkip::Missing);
        continue;
      }
      if (file.size() > MaxRtfFileBytes) {
        ReportError(QStringLiteral("Memoria insufficiente per leggere il file. Per leggere il file, provate a dividere "
                                   "il testo in 2 o 3 capitoli, e a salvarli separatamente."));
        LeaveOut(name, ImportSkip::TooLarge);
        continue;
      }
      bytes = file.readAll();
      if (bytes.size() != file.size()) {
        failed.append(name);
        LeaveOut(name, ImportSkip::Unreadable);
        continue;
      }
    }
    if (bytes.trimmed().isEmpty()) {
      empty.append(name);
      LeaveOut(name, ImportSkip::Empty);
      continue;
    }
    TRtfImp imp(*this, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A file that is not RTF is left out like one that cannot be read; the
    // files after it are still imported.
    if (!imp.Header.ReadHeader(imp.In)) {
      notRtf.append(name);
      LeaveOut(name, ImportSkip::NotRtf);
      continue;
    }
    const int pagesBefore = livePages(*LinkedAEHset);
    TRtfPage page(imp, 0);
    page.FileName = name;
    bool more = true;
    while (more) {
      SkipLineBreaks(imp.In);
      if (!Progress(i, count, 2)) {
        stopped = true;
        break;
      }
      if (Split) {
        page.ParaCount = 0;
        page.Text.clear();
      }
      more = page.ReadBody(page.FootnoteNumber());
      // A pass that read nothing (a break at the end of the text) makes no page.
      if (Split && !page.Text.empty()) page.StorePage();
    }
    if (Cancelled()) stopped = true;
    if (!Split && !page.Text.empty()) {
      // The text after the last cut: a page of its own, not chained to the
      // pages cut before it (which may be meant: the text ends there).
      page.AppendFootnotes();
      if (page.Text.compare(0, 4, "<Z S") != 0) page.Text.insert(0, "<Z S0 >");
      imp.StoreTables();
      NormalizeTables(page.Text);
      if (TAEHtesto* last = NewImportPage()) {
        SetPageText(*last, page.Text);
        AutoTitleImportedPage(*last);
        if (!page.FirstPage) page.FirstPage = last;
      }
      page.Text.clear();
    }
    // RTF that holds no text (its tables of fonts, colours and styles alone)
    // makes no page: the author is told, as of an empty file.
    if (!stopped && !page.FirstPage && !imp.IndexPage && livePages(*LinkedAEHset) == pagesBefore) {
      empty.append(name);
      LeaveOut(name, ImportSkip::Empty);
    }
    if (imp.SplitTables > 0) splitTables.append(name + QStringLiteral(": ") + QString::number(imp.SplitTables));
    if (imp.FoldedCells > 0) foldedCells.append(name + QStringLiteral(": ") + QString::number(imp.FoldedCells));
    if (imp.In.lostChars > 0) {
      lostCharacters.append(name + QStringLiteral(": ") + QString::number(imp.In.lostChars));
      LoseChars(name, imp.In.lostChars);
    }
    if (result < 0) {
      if (imp.IndexPage) {
        result = imp.IndexPage->Index();
      } else if (page.FirstPage) {
        result = page.FirstPage->Index();
      }
    }
  }
  // Links to topics no file held: their pages stay empty.
  for (const auto& [index, context] : FAwaitedTopics) {
    FImportReport.emplace_back(platform::toUnicode("(" + context + ":" + std::to_string(index) + ")",
                                                   aeh::CodePage(*LinkedAEHset)) +
                                   QStringLiteral(" argomento assente dai file: pagina vuota"),
                               2);
  }
  FAwaitedTopics.clear();
  QString report;
  const auto add = [&report](const QString& heading, const QStringList& files) {
    if (files.isEmpty()) return;
    report += QStringLiteral("\r\n") + heading + QStringLiteral("\r\n") + files.join(QStringLiteral("\r\n"));
  };
  add(QStringLiteral("Questi file non esistono o non si possono leggere (controllare che non siano in utilizzo in "
                     "un'altra applicazione):"),
      failed);
  add(QStringLiteral("Questi file sono vuoti:"), empty);
  add(QStringLiteral("Questi file non sono documenti RTF (non cominciano con \"{\\rtf1\"):"), notRtf);
  if (!report.isEmpty()) ReportError(QStringLiteral("Problemi con alcuni dei files da importare.") + report);
  if (!splitTables.isEmpty())
    ReportError(QStringLiteral("Tabelle troppo grandi per un ipertesto, divise in tabelle più piccole (quante "
                               "divisioni):\r\n") +
                splitTables.join(QStringLiteral("\r\n")));
  if (!foldedCells.isEmpty())
    ReportError(QString::fromUtf8(FoldedCellsReport) + QStringLiteral("\r\n") + foldedCells.join(QStringLiteral("\r\n")));
  if (!lostCharacters.isEmpty())
    ReportError(QStringLiteral("Caratteri che la codifica dell'ipertesto non contiene, scritti come \"?\":\r\n") +
                lostCharacters.join(QStringLiteral("\r\n")));
  return result;
}

void TAEHtortf::ImportStream(QIODevice& Source, QIODevice& Dest, bool Wrapper, int StyleIndex) {
  (void)Wrapper;
  (void)StyleIndex;
  BeginRun();
  FClipboardMode = true;
  FWinHelp = false;
  Source.seek(0);
  const QByteArray bytes = Source.readAll();
  TextFragment fragment;
  TRtfImp imp(*this, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (!imp.Header.ReadHeader(imp.In)) {
    fragment.ParagraphCount = 1;
    fragment.Markup = "<Z S0 >";
    WriteTextFragment(Dest, fragment);
    return;
  }
  TRtfPage page(imp, 0);
  int counter = 0;
  bool more = true;
  while (more) {
    SkipLineBreaks(imp.In);
    page.ParaCount = 0;
    more = page.ReadBody(page.FootnoteNumber());
    counter = counter >= 101 ? 0 : counter + 1;
    if (!Progress(counter, 100, 4)) break;
  }
  page.AppendFootnotes();
  if (page.Text.compare(0, 4, "<Z S") != 0) page.Text.insert(0, "<Z S0 >");
  imp.StoreTables();
  for (std::size_t i = 0; i < imp.Links.size(); ++i)
    fragment.Targets.emplace_back(imp.Links[i]->KindByte(), MakeRef(LocalKindByte, static_cast<int>(i)),
                                  imp.Links[i].get());
  for (std::size_t i = 0; i < imp.Embedded.size(); ++i)
    fragment.Objects.emplace_back(imp.Embedded[i]->KindByte(), static_cast<std::int32_t>(i), imp.Embedded[i].get());
  // Every head counts: the paste reads no more paragraphs than the fragment
  // says, and stops where the text ends.
  std::int32_t heads = 0;
  for (std::size_t at = page.Text.find("<Z"); at != std::string::npos; at = page.Text.find("<Z", at + 2)) ++heads;
  fragment.ParagraphCount = std::max(heads, 1);
  fragment.Markup = std::move(page.Text);
  WriteTextFragment(Dest, fragment);
}
