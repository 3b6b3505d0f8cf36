// The HTML object writer: what each object embedded in a page's text becomes
// in the exported page (picture instances with their clickable zones and
// rollover pictures, tables and their cells, comments, HTML code, automatic
// actions, anchors, form fields and buttons, form starts, sounds, videos and
// custom components).

#include "converters/html_escape.h"
#include "converters/html_form_fields.h"
#include "converters/html_writer_context.h"
#include "document/custom_properties.h"
#include "document/page_object.h"
#include "document/prototype_files.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "editor/form_item_list.h"
#include "editor/picture_zones.h"
#include "editor/table_layout.h"
#include "foundation/measure_units.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"

#include <QFileInfo>
#include <algorithm>


namespace {

const char* const PictureAlignNames[] = {"left", "right", "center", "top", "middle", "bottom"};
const char* const CellAlignNames[] = {"top", "middle", "bottom"};
const char* const FrameTargets[] = {"_top ", "_self ", "_parent ", "_blank "};
const char* const ButtonTypes[] = {"submit", "submit", "image", "reset", "clear"};

constexpr int AbsolutePlacement = 255;
constexpr int ButtonCaption = 97;
constexpr int ButtonShownWidth = 190;
constexpr int ButtonShownHeight = 192;
constexpr int FloatSitePage = 116;  // the frame's page is shown with its frame set
constexpr int FloatTarget = 177;
constexpr int CellAlign = rec::table::Align;

// The player's page named beside a ".mov" video.
constexpr const char* MoviePlayerAddress = "https://www.apple.com/quicktime/download/";

std::string num(long long v) { return std::to_string(v); }

bool isVideoFile(const std::string& name) {
  return AsciiLowered(QFileInfo(QString::fromLatin1(name.c_str())).suffix().toStdString()) == "mov";
}

// Where a place of a component's code stands as a browser reads the code up
// to it: in the page's text (or inside a tag or a script, outside any
// quotes), inside a quoted attribute value, inside a quoted string of a
// script element, or inside a quoted string of a script attribute (an event
// handler, a "javascript:" address).
enum class CodePlace { Text, AttributeValue, ScriptString, AttributeScriptString };

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == ':';
}

CodePlace placeAfter(std::string_view code) {
  enum class State { Text, Comment, Tag, Value, Script, ScriptString, LineComment, BlockComment };
  State state = State::Text;
  bool scriptElement = false;  // the tag read opens a script element
  std::string attribute;       // the name of the tag's last attribute
  bool inName = false;
  char quote = 0;              // the quote of the attribute value
  bool scriptValue = false;    // that value is a script
  char inner = 0;              // the quote of a script string open inside it
  char scriptQuote = 0;        // the quote of the script element's string
  auto at = [&code](std::size_t i, std::string_view text) { return StartsWithAsciiNoCase(code.substr(i), text); };
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    switch (state) {
      case State::Text:
        if (at(i, "<!--")) {
          state = State::Comment;
          i += 3;
        } else if (c == '<' && i + 1 < code.size() && (isNameChar(code[i + 1]) || code[i + 1] == '/')) {
          scriptElement = at(i, "<script") && (i + 7 >= code.size() || !isNameChar(code[i + 7]));
          state = State::Tag;
          attribute.clear();
          inName = false;
        }
        break;
      case State::Comment:
        if (at(i, "-->")) {
          state = State::Text;
          i += 2;
        }
        break;
      case State::Tag:
        if (c == '>') {
          state = scriptElement ? State::Script : State::Text;
        } else if (c == '"' || c == '\'') {
          state = State::Value;
          quote = c;
          inner = 0;
          scriptValue = StartsWithAsciiNoCase(attribute, "on") || at(i + 1, "javascript:");
        } else if (isNameChar(c)) {
          if (!inName) attribute.clear();
          attribute += c;
          inName = true;
        } else {
          inName = false;
        }
        break;
      case State::Value:
        if (inner != 0) {
          if (c == '\\') ++i;
          else if (c == inner) inner = 0;
        } else if (c == quote) {
          state = State::Tag;
          inName = false;
        } else if (scriptValue && (c == '"' || c == '\'')) {
          inner = c;
        }
        break;
      case State::Script:
      case State::ScriptString:
      case State::LineComment:
      case State::BlockComment:
        if (at(i, "</script")) {
          state = State::Tag;
          scriptElement = false;
          attribute.clear();
          inName = false;
          i += 7;
        } else if (state == State::Script) {
          if (c == '"' || c == '\'' || c == '`') {
            state = State::ScriptString;
            scriptQuote = c;
          } else if (at(i, "//")) {
            state = State::LineComment;
            ++i;
          } else if (at(i, "/*")) {
            state = State::BlockComment;
            ++i;
          }
        } else if (state == State::ScriptString) {
          if (c == '\\') ++i;
          else if (c == scriptQuote || (c == '\n' && scriptQuote != '`')) state = State::Script;
        } else if (state == State::LineComment) {
          if (c == '\n') state = State::Script;
        } else if (at(i, "*/")) {
          state = State::Script;
          ++i;
        }
        break;
    }
  }
  if (state == State::Value) return inner != 0 ? CodePlace::AttributeScriptString : CodePlace::AttributeValue;
  if (state == State::ScriptString) return CodePlace::ScriptString;
  return CodePlace::Text;
}

} // namespace

void HtmlBodyWriter::object(TAEHoggetto& object) {
  flushFont();
  auto filled = [this] {
    if (!tables_.empty()) tables_.back().empty = false;
  };
  switch (object.Kind()) {
    case TOggettiHel::immagine:
    case TOggettiHel::mappaClic:
      c_.Report(QStringLiteral("bug: ogg immagine non deve + esser presente qui"));
      break;
    case TOggettiHel::immagineNew:
      filled();
      picture(object);
      break;
    case TOggettiHel::tabellaHtml: startTable(object); break;
    case TOggettiHel::shortObj: shortObject(object); break;
    case TOggettiHel::inputStat:
      filled();
      formField(object);
      break;
    case TOggettiHel::bottoneCGI:
      filled();
      button(object);
      break;
    case TOggettiHel::inizioForm: formStart(object); break;
    case TOggettiHel::multiMedia:
      if (object.Subtype() >= 3 && object.Subtype() <= 5) filled();
      media(object);
      break;
    default: break;
  }
}

std::string HtmlBodyWriter::background(std::int32_t code) {
  const auto value = static_cast<std::uint32_t>(code);
  switch (value >> 24) {
    case 0: return " bgcolor=\"#" + ColorToHex(value & 0xFFFFFF) + "\"";
    case 3: {
      TAEHoggetto* picture = c_.Resolve(MakeRef(KindOrdinal(TOggettiHel::immagine), static_cast<int>(value & 0xFFFFFF)));
      if (!picture) return {};
      c_.AddMedia(picture);
      return " background=\"" + c_.Attr(c_.FileName(picture)) + "\"";
    }
    default: return {};
  }
}

// --- pictures --------------------------------------------------------------------------------

void HtmlBodyWriter::picture(TAEHoggetto& instance) {
  std::string& out = c_.Body;
  const auto& r = instance.Record();
  // Written at the size the editor and the printout show it: a picture
  // replaced since the page was last stored brings its own size. A size never
  // stored stays left to the browser (below).
  if (r.i16(rec::instance::Width15) >= 0 && r.i16(rec::instance::Height17) >= 0) instance.FollowPictureSize();
  const std::string h = IntToHexLower(static_cast<std::uint32_t>(instance.Index()), 6);
  auto pictureAt = [&](int offset) {
    TAEHoggetto* p = c_.Resolve(PictureFieldRef(RefHolds::PictureIndex, r.i32(offset)));
    return p && p->Kind() == TOggettiHel::immagine ? p : nullptr;
  };
  TAEHoggetto* main = pictureAt(rec::instance::Picture);
  TAEHoggetto* low = pictureAt(rec::instance::Picture5);
  TAEHoggetto* rollover = pictureAt(rec::instance::Rollover);
  for (const TAEHoggetto* p : {main, low, rollover}) c_.AddMedia(p);
  for (const TAEHoggetto* p : {main, low, rollover}) {
    if (p) c_.Conv.NoteShownSize(*p, QSize(r.i16(rec::instance::Width19), r.i16(rec::instance::Height21)));
  }

  bool anyZoneLink = false;
  for (int slot = 0; slot < MaxZones; ++slot) anyZoneLink = anyZoneLink || ZoneLinkRef(ZoneEntryAt(r, slot)).has_value();
  if (anyZoneLink) {
    out += "<map name=\"ma" + h + "\">\n";
    for (int slot = 0; slot < MaxZones; ++slot) {
      const ZoneEntry zone = ZoneEntryAt(r, slot);
      const std::optional<ObjectRef> ref = ZoneLinkRef(zone);
      TAEHoggetto* link = ref ? c_.Resolve(*ref) : nullptr;
      if (!link) continue;
      out += "<area coords=\"" + num(zone.Left) + "," + num(zone.Top) + "," + num(zone.Left + zone.Width) + "," +
             num(zone.Top + zone.Height) + "\" " + LinkHref(c_, *link);
      const std::string name = TypographicText(link->GetName());
      if (c_.Conv.ExpAlt && !name.empty())
        out += " alt=\"" + c_.Attr(name) + "\" title=\"" + c_.Attr(name) + "\"";
      out += ">\n";
    }
    out += "</map>\n";
  }

  const std::string ownFile = c_.FileName(&instance);
  bool ownLink = false;
  if (rollover) {
    if (link_) {
      closeInline();
      out += "</a>" + linkOpening_;
    } else if (c_.Page) {
      out += "<a " + LinkHref(c_, *c_.Page);
      ownLink = true;
    } else {
      out += "<a href=\"#\"";
      ownLink = true;
    }
    c_.ScriptBits |= htmlscript::Browser | htmlscript::Over;
    HtmlExportLists::AddOnce(c_.Preload, rollover->GetRef());
    out += " onMouseOver=\"OxelF_over('i" + h + "','" + c_.ScriptAttr(c_.FileName(rollover)) +
           "');\" onMouseOut=\"OxelF_over('i" + h + "','" + c_.ScriptAttr(ownFile) + "');\" >";
  }
  out += "<img src=\"" + c_.Attr(ownFile) + "\"";
  if (!c_.EBook) {
    int border = r.u8(rec::instance::Byte14);
    if (border == 255) border = 0;
    out += " border=\"" + num(border) + "\"";
    const int placement = r.u8(rec::instance::Placement);
    if (placement == AbsolutePlacement) {
      const bool leftPercent = r.u8(rec::instance::LeftPercent) != 0;
      const bool topPercent = r.u8(rec::instance::TopPercent) != 0;
      out += " style=\"position:absolute;left:" + num(r.i32(rec::instance::Left)) + (leftPercent ? "%" : "px") +
             ";top:" + num(r.i32(rec::instance::Top)) + (topPercent ? "%;\"" : "px;\"");
    } else if (placement < static_cast<int>(std::size(PictureAlignNames))) {
      out += std::string(" align=\"") + PictureAlignNames[placement] + "\"";
    }
  }
  // A name never written (the empty state of the record) gives no text.
  const std::string alt = TypographicText(r.text(rec::instance::Name, 32));
  if (!alt.empty()) out += " alt=\"" + c_.Attr(alt) + "\"";
  else if (c_.EBook) out += " alt=\"unspecified\"";
  if (rollover) out += " name=\"i" + h + "\"";
  if (anyZoneLink) out += " usemap=\"#ma" + h + "\"";
  if (low) out += " lowsrc=\"" + c_.Attr(c_.FileName(low)) + "\"";
  // A size not stored (negative) is left to the browser: the picture's own.
  if (const int width = r.i16(rec::instance::Width19); width >= 0) out += " width=\"" + num(width) + "\"";
  if (const int height = r.i16(rec::instance::Height21); height >= 0) out += " height=\"" + num(height) + "\"";
  out += c_.OwnCodeAfterBlank(instance);
  out += " />";
  if (ownLink) out += "</a>";
}

// --- tables -----------------------------------------------------------------------------------

void HtmlBodyWriter::startTable(TAEHoggetto& table) {
  const TableSizing sizing = ReadTableSizing(table.Record());
  // A table without cells has nothing to write (and no cell end to wait for).
  if (sizing.rows <= 0 || sizing.columns <= 0) return;
  if (!tables_.empty()) tables_.back().empty = false;
  listCounter_ = 1;
  endLink();
  closeInline();
  const int alignment = para_.GetAlignment();
  std::string& out = c_.Body;
  out += "<table";
  if (alignment == 1)
    out += " style=\"margin-left:auto;margin-right:" + HtmlMeasure(para_.GetRightMargin(), para_.GetUnit()) + "\"";
  else if (alignment == 2)
    out += " style=\"margin-left:auto;margin-right:auto\"";
  // A table of pixel columns alone is as wide as its columns in the editor,
  // whatever width it states; a browser would widen the columns to it.
  // A table in a cell is never wider than its cell in the editor, whatever
  // percentage it states; a browser would let it run over the next cells.
  const int percent = tables_.empty() ? sizing.percent : std::min(sizing.percent, 100);
  if (!TableIsAsWideAsItsColumns(ReadTableColumns(table.Record(), sizing.columns)))
    out += " width=\"" + (sizing.percentWidth ? num(percent) + "%" : num(sizing.pixelWidth)) + "\"";
  out += " border=\"" + num(sizing.borderWidth) + "\" cellpadding=\"" + num(sizing.cellMargin) + "\" cellspacing=\"" +
         num(sizing.spacing) + "\"";
  out += background(table.Record().i32(rec::table::Picture));
  out += c_.OwnCodeAfterBlank(table);
  out += ">\n";
  states_.Push();
  states_.Current().Reset();
  states_.Current().Table = &table;
  OpenTable open;
  open.table = &table;
  open.rows = sizing.rows;
  open.columns = sizing.columns;
  open.paraWasOpen = paraOpen_;
  open.liWasOpen = liOpen_;
  open.para = para_;
  open.base = base_;
  open.styleIndex = styleIndex_;
  tables_.push_back(open);
  paraOpen_ = false;
  liOpen_ = false;
  nextCell();
}

void HtmlBodyWriter::closeCellContent() {
  endLink();
  flushFont();
  if (tables_.back().empty) c_.Body += "&#160;";
  closeInline();
  if (liOpen_) c_.Body += "</li>";
  if (paraOpen_) c_.Body += "</div>\r\n";
  paraOpen_ = false;
  liOpen_ = false;
}

void HtmlBodyWriter::nextCell() {
  OpenTable& t = tables_.back();
  std::string& out = c_.Body;
  const int cells = t.rows * t.columns;
  const int k = t.next;
  if (k < cells) {
    if (k % t.columns != 0) {
      closeCellContent();
      out += "</td>\n";
    } else {
      if (k > 0) {
        closeCellContent();
        out += "</td></tr>\n";
      }
      out += "<tr>\n";
    }
    const auto& r = t.table->Record();
    out += "<td";
    const WebPageColumns columns = ColumnsForWebPage(ReadTableColumns(r, t.columns));
    const TableColumn& column = columns.columns[static_cast<std::size_t>(k % t.columns)];
    if (column.kind == ColumnKind::Percent) out += " width=\"" + num(column.value) + "%\"";
    else if (column.kind == ColumnKind::Pixels) out += " width=\"" + num(column.value) + "\"";
    // Beside percent columns a browser narrows a fixed column below its width
    // unless it is told that width is its least.
    if (columns.mixed && column.kind == ColumnKind::Pixels && column.value > 0)
      out += " style=\"min-width:" + num(column.value) + "px\"";
    const int valign = r.u8(CellAlign);
    out += std::string(" valign=\"") + CellAlignNames[valign <= 2 ? valign : 0] + "\"";
    if (t.table->HasContent()) {
      const std::vector<std::int32_t> codes = CellBackgroundCodes(t.table->ContentBytes(), cells);
      out += background(codes[static_cast<std::size_t>(k)]);
    }
    out += ">\n";
    states_.Current().Reset();
    t.empty = true;
    t.next = k + 1;
    prevBlank_ = false;
    return;
  }
  closeCellContent();
  out += "\n</td></tr></table>";
  const OpenTable closed = t;
  tables_.pop_back();
  states_.Pop();
  para_ = closed.para;
  base_ = closed.base;
  styleIndex_ = closed.styleIndex;
  paraOpen_ = closed.paraWasOpen;
  liOpen_ = closed.liWasOpen;
  cur_ = fontOf(para_);
  fresh_ = true;
  pending_ = true;
  prevBlank_ = false;
}

// --- markers ------------------------------------------------------------------------------------

void HtmlBodyWriter::shortObject(TAEHoggetto& object) {
  std::string& out = c_.Body;
  const auto& r = object.Record();
  switch (object.Subtype()) {
    case 10:  // a remark reaches the page only when its author ticked "inserisci in HTML"
      if (r.u8(rec::shortobj::InHtml) != 0) out += "<!-- " + HtmlCommentText(ContentText(object)) + " -->";
      break;
    case 11: out += c_.OwnCode(object); break;  // the author's HTML, as it stands
    case 13: {
      TAEHoggetto* action = c_.Resolve(r.i32(rec::shortobj::Number));
      if (IsSpecialLink(action, SpecialLinkSubtype::PageLink)) out += OpenScript(c_, *action);
      else if (IsSpecialLink(action, SpecialLinkSubtype::CloseWindow)) out += CloseScript(c_, *action);
      break;
    }
    case 14: {
      const bool linkOpen = link_ != nullptr;
      if (linkOpen) {
        closeInline();
        out += "</a>";
      }
      out += "<a name=\"an" + num(r.i32(rec::shortobj::Number)) + "\"></a>";
      if (linkOpen) out += linkOpening_ + ">";
      break;
    }
    default: break;
  }
}

// --- forms --------------------------------------------------------------------------------------

// A text box's first text keeps its lines: each line is escaped on its own
// (escaping drops control characters) and the lines are joined by CR LF. The
// line end after the last line ends that line, it adds no empty one.
std::string HtmlBodyWriter::textareaText(const std::string& text) const {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (start > 0) out += "\r\n";
    out += c_.Text(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return out;
}

void HtmlBodyWriter::formField(TAEHoggetto& field) {
  std::string& out = c_.Body;
  const auto& r = field.Record();
  const std::string name = c_.Attr(r.str(rec::field::Name, FieldNameCapacity));
  const std::string value = r.str(rec::field::StatValue, rec::field::StatValueCapacity);
  const int subtype = field.Subtype();
  switch (subtype) {
    case 1:
    case 2:
    case 3:
      out += "<input";
      if (subtype == 2) out += " type=\"password\"";
      if (subtype == 3) out += " type=\"file\"";
      out += " name=\"" + name + "\"";
      // The value is the box's first text only while the field shows its
      // first text ("Visualizza contenuto iniziale"), as the editor and the
      // reader show the box and send its text.
      if (!value.empty() && r.u8(rec::field::StatInitial) == 1) out += " value=\"" + c_.Attr(value) + "\"";
      out += " size=\"" + num(r.u8(rec::field::StatSize)) + "\"" + c_.OwnCodeAfterBlank(field) + "/>\n";
      break;
    case 4:
      out += "<textarea name=\"" + name + "\" rows=\"" + num(r.u8(rec::field::StatMemoRows)) + "\" cols=\"" +
             num(r.u8(rec::field::StatMemoColumns)) + "\"" + c_.OwnCodeAfterBlank(field) + ">\n";
      // Its first text likewise, only while the field shows it.
      if (field.HasContent() && r.u8(rec::field::StatInitial) != 0) out += textareaText(ContentText(field));
      out += "\n</textarea>";
      break;
    case 5:
    case 6:
    case 7: {
      static const char* const types[] = {"hidden", "radio", "checkbox"};
      out += std::string("<input type=\"") + types[subtype - 5] + "\" name=\"" + name + "\" value=\"" + c_.Attr(value) +
             "\" ";
      if (subtype != 5 && r.u8(rec::field::StatChecked) != 0) out += "checked ";
      out += c_.OwnCode(field) + "/>\n";
      break;
    }
    case 8:
    case 9: {
      out += "<select name=\"" + name + "\" ";
      if (subtype == 8) {
        out += " size=\"" + num(r.u8(rec::field::StatSize)) + "\"";
        if (r.u8(rec::field::StatMultiple) != 0) out += " multiple";
      }
      out += c_.OwnCodeAfterBlank(field) + ">";
      const std::vector<std::string> lines =
          field.HasContent() ? FormListLines(field.ContentBytes()) : std::vector<std::string>{};
      // One option per three lines (text, value, mark); a trailing incomplete
      // triple adds none. An item is chosen as the editor, the preview and the
      // reader show it: by any mark but none, "n" or "N" ("s" as well as "X").
      for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
        out += "<option value=\"" + c_.Attr(lines[i + 1]) + "\"";
        if (FormListFlagSelects(lines[i + 2])) out += " selected";
        out += " >" + c_.Text(lines[i]) + "</option>\n";
      }
      out += "</select>";
      break;
    }
    case 18: {
      const int mh = r.u8(rec::field::FloatMarginHeight);
      const int mw = r.u8(rec::field::FloatMarginWidth);
      out += "<iframe ";
      out += mh != 0 || mw != 0 ? " marginheight=\"" + num(mh) + "\" marginwidth=\"" + num(mw) + "\""
                                : std::string(" frameborder=\"no\" ");
      // Named as the links that load a page into it name their target, with
      // typographic quotes: "L'altra" would be no target of theirs.
      if (!name.empty())
        out += " name=\"" + c_.Attr(TypographicText(r.str(rec::field::Name, FieldNameCapacity))) + "\"";
      const std::string unit = r.u8(rec::field::FloatPercent) != 0 ? "%" : "";
      // Inside a table cell the height of a frame sized in percent is pixels,
      // as the editor and the reader keep and show it: a share of the cell,
      // which grows with the frame, would be no height at all.
      const std::string heightUnit = tables_.empty() ? unit : "";
      out += " height=\"" + num(r.i16(rec::field::FloatHeight)) + heightUnit + "\" width=\"" +
             num(r.i16(rec::field::FloatWidth)) + unit + "\"";
      std::string file;
      if (TAEHoggetto* page = c_.Resolve(r.i32(rec::field::StatFloatingPage))) {
        const bool sitePage = r.u8(FloatSitePage) != 0;
        file = c_.FileName(page, sitePage ? HtmlNameMode::Site : HtmlNameMode::Secondary);
        if (!sitePage) c_.AddSecondary(page);
      }
      const int target = r.u8(FloatTarget);
      out += " src=\"" + c_.Attr(file) + "\" target=" + FrameTargets[target <= 3 ? target : 0] + " bordercolor=#" +
             ColorToHex(static_cast<std::uint32_t>(r.i32(rec::field::FloatMarginColor)) & 0xFFFFFF) +
             " scrolling=" + (r.u8(rec::field::FloatScrolling) != 0 ? "yes" : "no") + c_.OwnCodeAfterBlank(field) +
             ">\n</iframe>\n";
      break;
    }
    default: break;
  }
}

void HtmlBodyWriter::button(TAEHoggetto& button) {
  std::string& out = c_.Body;
  const auto& r = button.Record();
  const int type = button.Subtype();
  TAEHoggetto* link = c_.Resolve(r.i32(rec::field::ButtonTarget));
  TAEHoggetto* picture = c_.Resolve(PictureFieldRef(RefHolds::PictureIndex, r.i32(rec::field::ButtonPicture)));
  if (picture && picture->Kind() != TOggettiHel::immagine) picture = nullptr;
  const std::string size =
      " width=\"" + num(r.i16(ButtonShownWidth)) + "\" height=\"" + num(r.i16(ButtonShownHeight)) + "\"";
  if ((type == 3 || type == 4) && picture) {
    c_.AddMedia(picture);
    // A page change takes the place of the reset, as on a button without a
    // picture: the picture leads where the link leads.
    const std::string opening =
        link ? "<a " + LinkHref(c_, *link) + ">"
             : "<a href=\"#\" onclick=\"document.forms[" + num(std::max(formsOpened_ - 1, 0)) + "].reset()\">";
    out += opening + "<img src=\"" + c_.Attr(c_.FileName(picture)) + "\" border=\"0\"" + size + "/></a>\n";
    return;
  }
  if (type == 1 && picture) {
    out += "<input type=\"image\"";
  } else if (!link) {
    // Without its picture a picture input is a broken image in a browser,
    // and "clear" is no input type at all (a browser shows a text box holding
    // the caption): such buttons are the push buttons the page shows, one
    // that sends its form and one that resets it, as its picture does.
    const char* typeName = ButtonTypes[type >= 1 && type <= 4 ? type : 0];
    if (type == 2 && !picture) typeName = "submit";
    if (type == 4) typeName = "reset";
    out += std::string("<input type=\"") + typeName + "\"";
  } else {
    out += "<input type=\"button\"";
  }
  const std::string name = r.str(rec::field::Name, FieldNameCapacity);
  if (!link && !name.empty()) out += " name=\"" + c_.Attr(name) + "\" ";
  if ((type == 2 || type == 1) && picture) {
    c_.AddMedia(picture);
    out += " src=\"" + c_.Attr(c_.FileName(picture)) + "\" border=0" + size;
  }
  out += " value=\"" + c_.Attr(r.str(ButtonCaption, FieldNameCapacity)) + "\"";
  out += c_.OwnCodeAfterBlank(button);
  if (link) {
    std::string onClick = LinkOnClick(c_, *link);
    // A picture input sends its form when clicked: the link's click ends by
    // stopping that, or the sending would go on in place of the link.
    if (type == 1 && picture) {
      const std::size_t open = onClick.find("onClick=\"");
      const std::size_t close = open == std::string::npos ? open : onClick.find('"', open + 9);
      if (close != std::string::npos) onClick.insert(close, ";return false");
    }
    out += onClick;
  }
  out += "/>\n";
}

void HtmlBodyWriter::formStart(TAEHoggetto& form) {
  std::string& out = c_.Body;
  const auto& r = form.Record();
  // The form begins before the paragraph it is met in.
  std::size_t at = out.size();
  if (paraOpen_) {
    const std::size_t div = out.rfind("<div");
    if (div != std::string::npos && div >= c_.DivFloor) at = div;
  }
  std::string tag = formsOpened_ > 0 ? "</form><form " : "<form ";
  const std::string action = r.str(rec::field::Name, FormActionCapacity);
  switch (form.Subtype()) {
    case 1:
    case 2: {
      tag += std::string("target=\"_top\" method=\"") + (form.Subtype() == 1 ? "GET" : "POST") + "\" action=\"" +
             c_.Attr(action) + "\" ";
      const std::string enctype = r.str(FormEnctype, FormEnctypeCapacity);
      if (r.u8(FormEnctypeSwitch) != 0 && !enctype.empty()) tag += " enctype=\"" + c_.Attr(enctype) + "\"";
      break;
    }
    case 4: {
      // The address may carry its "mailto:" already, as a form read from an
      // HTML page stores it: it is written once.
      const std::string address = StartsWithAsciiNoCase(action, "mailto:") ? action.substr(7) : action;
      tag += "method=\"POST\" action=\"mailto:" + c_.Attr(address) + "\" enctype=\"text/plain\"";
      break;
    }
    default: break;
  }
  // The author's parameters stand after a blank, whatever the method wrote
  // last (an encoding or a mail form's "text/plain" ends in a quote).
  const std::string own = c_.OwnCode(form);
  if (!own.empty() && tag.back() != ' ') tag += ' ';
  tag += own + ">\n";
  out.insert(at, tag);
  ++formsOpened_;
}

// --- media -----------------------------------------------------------------------------------------

void HtmlBodyWriter::media(TAEHoggetto& item) {
  std::string& out = c_.Body;
  const auto& r = item.Record();
  const int subtype = item.Subtype();
  if (subtype == 5) {
    out += c_.OwnCode(item);  // the author's HTML, as it stands
    return;
  }
  TAEHoggetto* file = c_.Resolve(r.i32(rec::media::Object));
  if (subtype == 6) {
    if (file && file->Kind() == TOggettiHel::custom) out += ExpandComponentCode(c_, item, *file);
    return;
  }
  if (subtype < 1 || subtype > 4) return;
  const std::string unit = r.u8(rec::media::Percent) != 0 ? "%" : "";
  const std::string width = num(r.i16(rec::media::Width)) + unit;
  const std::string height = num(r.i16(rec::media::Height)) + unit;
  const bool autoPlay = r.u8(rec::media::AutoStart) == 1;
  const int plays = r.i16(rec::media::Plays);
  const std::string controls =
      std::string(plays == 0 ? " autostart=\"false\"" : "") + " controls=\"smallconsole\" controller=\"true\" ";
  if (file) {
    c_.AddMedia(file);
    const std::string fileName = c_.FileName(file);
    out += "<embed src=\"" + c_.Attr(fileName) + "\"";
    if (subtype <= 2) {
      out += autoPlay ? " autostart=\"true\" hidden=\"true\" loop=\"" + (plays < 0 ? std::string("true") : num(plays)) + "\""
                      : controls;
    } else {
      out += " width=\"" + width + "\" height=\"" + height + "\"";
      out += autoPlay ? std::string(" controller=\"false\" autostart=\"true\" loop=\"") + (plays == -1 ? "true" : "false") + "\""
                      : controls;
      if (isVideoFile(fileName)) out += std::string(" url=\"") + MoviePlayerAddress + "\"";
    }
    out += c_.OwnCodeAfterBlank(item) + ">\n";
  }
  TAEHoggetto* poster = c_.Resolve(PictureFieldRef(RefHolds::PictureIndex, r.i32(rec::media::Picture)));
  if (poster && poster->Kind() == TOggettiHel::immagine) {
    c_.AddMedia(poster);
    out += "<img border=0 alt=\"" + c_.Attr(TypographicText(poster->GetName())) + "\" src=\"" +
           c_.Attr(c_.FileName(poster)) + "\" height=\"" + height + "\" width=\"" + width + "\" />";
  }
}

std::string ExpandComponentCode(HtmlPageContext& ctx, const TAEHoggetto& instance, const TAEHoggetto& prototype) {
  const QByteArray content = prototype.HasContent() ? prototype.ContentBytes() : QByteArray();
  const PrototypeFileList files = ReadPrototypeFileList(content);
  TQoPropLoader props;
  props.LoadDefinitions(content, files.definitions);
  if (instance.HasContent()) props.LoadValues(instance.ContentBytes(), 0);
  const std::string code = WrapperCode(prototype);

  auto fileOf = [&ctx](ObjectRef ref) -> std::string {
    TAEHoggetto* object = ctx.Resolve(ref);
    if (!object) return {};
    if (object->Kind() != TOggettiHel::testoHtml) ctx.AddMedia(object);
    return ctx.FileName(object, HtmlNameMode::Site);
  };
  std::string out;
  std::size_t pos = 0;
  // A value put in the page's text stays the author's HTML; one put inside
  // quotes, of an attribute or of a script's string, is escaped for them, so
  // that an apostrophe or a quote typed in it ("l'altro") stays in its value
  // and does not end it.
  std::size_t at = 0;
  auto put = [&](const std::string& value) {
    if (value.empty()) return;
    switch (placeAfter(std::string_view(code).substr(0, at))) {
      case CodePlace::Text: out += value; break;
      case CodePlace::AttributeValue: out += ctx.Attr(value); break;
      case CodePlace::ScriptString: out += ScriptStringEscape(value); break;
      case CodePlace::AttributeScriptString: out += ctx.ScriptAttr(value); break;
    }
  };
  while (true) {
    at = code.find("!Re", pos);
    if (at == std::string::npos) break;
    out.append(code, pos, at - pos);
    const std::string_view rest = std::string_view(code).substr(at);
    if (rest.starts_with("!ReCF:") && rest.size() >= 14) {
      const std::uint32_t n = ParseHex8(code.c_str() + at + 6);
      if (n < files.refs.size()) put(fileOf(files.refs[n]));
      pos = at + 14;
    } else if (rest.starts_with("!ReCP:") && rest.find('!', 6) != std::string_view::npos) {
      const std::size_t end = rest.find('!', 6);
      const std::string name(rest.substr(6, end - 6));
      pos = at + end + 1;
      const TProp* prop = props.Find(name);
      if (!prop) continue;
      switch (prop->kind) {
        case propkind::Colore: {
          const std::size_t hash = prop->value.find('#');
          out += hash == std::string::npos ? std::string("000000") : prop->value.substr(hash + 1, 6);
          break;
        }
        case propkind::Pagina:
        case propkind::Immagine:
        case propkind::FileAlbum:
          if (const std::optional<std::int32_t> ref = ParsePropInt(prop->value)) put(fileOf(*ref));
          break;
        case propkind::Stringa:
        case propkind::Numero:
        case propkind::NomeFont:
        case propkind::StileFont:
        case propkind::FileEsterno: put(prop->value); break;
        default: break;
      }
    } else if ((rest.starts_with("!RefX:") || rest.starts_with("!RefY:")) && rest.size() >= 14) {
      const auto& r = instance.Record();
      out += num(r.i16(rest[4] == 'X' ? rec::media::Width : rec::media::Height));
      if (r.u8(rec::media::Percent) != 0) out += '%';
      pos = at + 14;
    } else {
      out += "!Re";
      pos = at + 3;
    }
  }
  out.append(code, pos, std::string::npos);
  return out;
}
