// The HTML page writer: the head of a page (meta elements, the page marker,
// the style sheet, the script functions the page needs), an optional frame
// set, and the body written from the page's markup together with its header
// and footer pages. Objects are written by html_object_writer.cpp.

#include "converters/html_escape.h"
#include "converters/html_source_encoding.h"
#include "converters/html_writer_context.h"
#include "converters/window_features.h"
#include "document/attr_block.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/frame_map.h"
#include "document/frameset_writer.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "document/link_value.h"
#include "editor/markup_heads.h"
#include "foundation/html_entities.h"
#include "foundation/measure_units.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

const char* const AlignNames[] = {"left", "right", "center", "justify"};
const char* const UnitNames[] = {"cm", "mm", "in", "pt", "pc", "px"};

const char* alignName(int a) { return a >= 0 && a <= 3 ? AlignNames[a] : "left"; }
const char* unitName(int u) { return u >= 0 && u <= 5 ? UnitNames[u] : "px"; }

} // namespace

std::string HtmlMeasure(int pixels, int unit) {
  const int u = unit >= 0 && unit <= 5 ? unit : umPixel;
  // Hundredths of the unit: a whole centimetre or inch is many pixels, and a
  // margin of half a centimetre rounded to whole ones showed as none or as
  // twice itself in the browser.
  const double v =
      std::nearbyint(static_cast<double>(ConvertMeasure(umPixel, u, static_cast<float>(pixels))) * 100.0) / 100.0;
  const double bounded = std::clamp(std::isfinite(v) ? v : 0.0, -2.0e9, 2.0e9);
  QString text = QString::number(bounded, 'f', 2);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text.toStdString() + unitName(u);
}

namespace {

std::string measure(int pixels, int unit) { return HtmlMeasure(pixels, unit); }

std::string hex(std::uint32_t color) { return ColorToHex(color & 0xFFFFFF); }

// A file name as a quoted string of a style sheet: a name with a blank or a
// parenthesis ("sfondo (1).jpg", a media folder "le immagini") ends an
// unquoted url() early and the whole declaration is dropped.
std::string cssString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 32) out += c;
  }
  return out + "\"";
}

// The markup of a page: nothing for one its password keeps closed.
std::string pageMarkup(const TAEHoggetto& page) {
  return page.CheckPageAccess(true) ? ContentText(page) : std::string();
}

} // namespace

std::string WrapperCode(const TAEHoggetto& owner) {
  const QByteArray* block = owner.AttrBlock();
  if (!block) return {};
  const qsizetype start = AttrTextStart(*block);
  std::string text(block->constData() + start, static_cast<std::size_t>(block->size() - start));
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

namespace {

// Adapter through which the frame-set writer names the pages of the frames.
class FrameNames : public FramesetConverter {
 public:
  explicit FrameNames(HtmlPageContext& ctx) : ctx_(ctx) {}
  std::string GetObjectFileName(TAEHoggetto* object, int mode) override {
    return ctx_.FileName(object, static_cast<HtmlNameMode>(mode));
  }

 private:
  HtmlPageContext& ctx_;
};

// The lines of a special link's data block, in the document's code page as
// the page is written.
std::vector<std::string> dataLines(const TAEHoggetto& link) {
  std::vector<std::string> lines;
  const int codePage = link.Document() ? aeh::CodePage(*link.Document()) : platform::DefaultCodePage;
  QByteArray data = link.ContentBytes();
  if (const qsizetype zero = data.indexOf('\0'); zero >= 0) data.truncate(zero);
  const std::string text = LinkDataBytes(data, codePage);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

const char* const HeadScripts[] = {
    // 1
    "\r\nOxelC_bname = navigator.appName;\r\nOxelC_bver = parseFloat(navigator.appVersion);\r\n",
    // 2
    "\r\nOxelC_SensOk ='false';\r\nif (OxelC_bver >= 3.0) { OxelC_SensOk = 'true' } \r\n\r\nfunction "
    "OxelF_over(img,ref)\r\n{\r\n  if (OxelC_SensOk=='true') { document.images[img].src = ref }\r\n}\r\n",
    // 8
    // A browser that blocks the window (one opened as the page loads, without
    // a click) gives no window: the function then leaves it at that.
    "\r\nfunction OxelF_open(newURL, newName, newFeatures, orgName) \r\n{\r\n  var remote = open(newURL, newName, "
    "newFeatures);\r\n  if (remote == null) return;\r\n  if (remote.opener == null) remote.opener = window;\r\n"
    "  remote.opener.name = orgName;\r\n}\r\n",
    // 16
    "\r\nfunction OxelF_openB(newURL) \r\n{\r\n  var remote = open(newURL);\r\n}\r\n",
    // 4
    "\r\nfunction OxelF_close(finName)\r\n{\r\n  OxelC_tmp=open('', finName);\r\n"
    "  if (OxelC_tmp) OxelC_tmp.close( );\r\n}\r\n",
};
constexpr int HeadScriptBits[] = {htmlscript::Browser, htmlscript::Over, htmlscript::Open, htmlscript::OpenNew,
                                  htmlscript::Close};

// The frames of a frame set are named as the links that load a page into one
// of them name their target, with typographic quotes: "L'altra" would be no
// target of theirs.
void typographicFrameNames(TNonVisCornice& node) {
  node.Record.SetName(TypographicText(node.Record.Name()));
  for (const auto& child : node.Children) typographicFrameNames(*child);
}

} // namespace

// --- the context --------------------------------------------------------------------

int HtmlPageContext::PageIndex() const { return Page ? Page->Index() : 0; }

TAEHoggetto* HtmlPageContext::Resolve(ObjectRef ref) const {
  if (!Doc || ref == NoRef) return nullptr;
  TAEHoggetto* object = aeh::ObjectByRef(*Doc, ref);
  return object && !object->IsDeleted() ? object : nullptr;
}

std::string HtmlPageContext::FileName(const TAEHoggetto* object) const { return FileName(object, NameMode); }

std::string HtmlPageContext::FileName(const TAEHoggetto* object, HtmlNameMode mode) const {
  return Conv.GetObjectFileName(object, mode == HtmlNameMode::EBook ? HtmlNameMode::Site : mode);
}

void HtmlPageContext::AddMedia(const TAEHoggetto* object) {
  if (object) HtmlExportLists::AddOnce(Media, object->GetRef());
}

void HtmlPageContext::AddSecondary(const TAEHoggetto* object) {
  if (object && Secondary) HtmlExportLists::AddOnce(*Secondary, object->GetRef());
}

void HtmlPageContext::AddHeadBlock(const std::string& text) {
  if (std::find(HeadBlocks.begin(), HeadBlocks.end(), text) == HeadBlocks.end()) HeadBlocks.push_back(text);
}

std::string HtmlPageContext::OwnCode(const TAEHoggetto& owner) {
  return ExpandPlaceholdersIn(*this, &owner, WrapperCode(owner));
}

std::string HtmlPageContext::OwnCodeAfterBlank(const TAEHoggetto& owner) {
  const std::string code = OwnCode(owner);
  return code.empty() ? code : " " + code;
}

void HtmlPageContext::Report(const QString& text) { Conv.ReportError(text); }

std::string HtmlPageContext::Attr(const std::string& text) const { return HtmlAttrEscape(text, KeepEightBit); }
std::string HtmlPageContext::Text(const std::string& text) const { return HtmlTextEscape(text, KeepEightBit); }
std::string HtmlPageContext::ScriptAttr(const std::string& text) const {
  return ScriptAttrEscape(text, KeepEightBit);
}

// --- placeholders ----------------------------------------------------------------------

std::string ExpandPlaceholdersIn(HtmlPageContext& ctx, const TAEHoggetto* owner, const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t at = text.find("!Ref", pos);
    if (at == std::string::npos) break;
    out.append(text, pos, at - pos);
    const char letter = at + 4 < text.size() ? text[at + 4] : '\0';
    const bool known = std::string_view("ILPFXY").find(letter) != std::string_view::npos && letter != '\0';
    if (!known || at + 14 > text.size() || text[at + 5] != ':') {
      out += "!Ref";
      pos = at + 4;
      continue;
    }
    int kind = 0, index = 0;
    const auto ref = static_cast<ObjectRef>(ParseObjectRef(text.c_str() + at + 6, kind, index));
    pos = at + 14;
    // The blank that ends a placeholder is no part of an address it makes
    // at the end of a quoted value.
    if (pos + 1 < text.size() && text[pos] == ' ' && (text[pos + 1] == '"' || text[pos + 1] == '\'')) ++pos;
    switch (letter) {
      case 'I':
      case 'L':
      case 'F':
        if (TAEHoggetto* object = ctx.Resolve(ref)) {
          out += ctx.FileName(object, HtmlNameMode::Site);
          if (object->Kind() != TOggettiHel::testoHtml) ctx.AddMedia(object);
        }
        break;
      case 'P': {
        TAEHoggetto* object = ctx.Resolve(ref);
        if (!object || object->Kind() != TOggettiHel::testoHtml || ctx.ExpandDepth >= 4) break;
        // A page whose text is already being written here (the page itself,
        // or a page that takes in the page that takes in this one) gives
        // nothing: its text would come back within itself, again and again.
        if (object == ctx.Page ||
            std::find(ctx.Expanding.begin(), ctx.Expanding.end(), object) != ctx.Expanding.end())
          break;
        std::string saved;
        saved.swap(ctx.Body);
        ++ctx.ExpandDepth;
        ctx.Expanding.push_back(object);
        HtmlBodyWriter(ctx, *object).WriteText();
        ctx.Expanding.pop_back();
        --ctx.ExpandDepth;
        saved.swap(ctx.Body);
        out += saved;
        break;
      }
      case 'X':
      case 'Y':
        if (owner && owner->Kind() == TOggettiHel::multiMedia) {
          const auto& r = owner->Record();
          out += std::to_string(r.i16(letter == 'X' ? rec::media::Width : rec::media::Height));
          if (r.u8(rec::media::Percent) != 0) out += '%';
        }
        break;
      default: break;
    }
  }
  out.append(text, pos, std::string::npos);
  return out;
}

std::string TAEHtoHtml::ExpandPlaceholders(const TAEHoggetto* Owner, const std::string& Text,
                                           std::vector<ObjectRef>* Media) {
  std::vector<ObjectRef> ignored;
  HtmlPageContext ctx(*this, LinkedAEHset, Media ? *Media : ignored);
  ctx.KeepEightBit = LinkedAEHset && (!aeh::GetCharSet(*LinkedAEHset).empty() || CodePage() != platform::DefaultCodePage);
  return ExpandPlaceholdersIn(ctx, Owner, Text);
}

// --- links -------------------------------------------------------------------------------

namespace {

struct SpecialTarget {
  std::string file;      // the target's name, with "#an" + anchor when one is given
  std::string fileOnly;  // without the anchor
  std::string name;      // the window name, typographic
};

// The name of a link's target for a value escaped on its way into the page.
// A web address's site name has its "&" already written "&#38;", as a page's
// text takes it; escaped again, the browser would ask for "&#38;".
std::string attributeName(HtmlPageContext& ctx, const TAEHoggetto* object, HtmlNameMode mode) {
  std::string name = ctx.FileName(object, mode);
  return object->Kind() == TOggettiHel::internetLink ? UnescapeAmpersands(name) : name;
}

SpecialTarget targetOf(HtmlPageContext& ctx, TAEHoggetto& link) {
  const auto& r = link.Record();
  SpecialTarget t;
  if (TAEHoggetto* target = ctx.Resolve(r.i32(rec::speclink::Target))) {
    const bool sitePage = r.u8(rec::speclink::WindowTarget) != 0;
    t.fileOnly = attributeName(ctx, target, sitePage ? HtmlNameMode::Site : HtmlNameMode::Secondary);
    if (target->Kind() == TOggettiHel::testoHtml && !sitePage) ctx.AddSecondary(target);
    if (target->Kind() == TOggettiHel::genLink) ctx.AddMedia(target);
  }
  t.file = t.fileOnly;
  const std::int32_t anchor = r.i32(rec::speclink::Anchor);
  if (anchor >= 0) t.file += "#an" + std::to_string(anchor);
  t.name = TypographicText(r.str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity));
  return t;
}

std::string featuresArgument(const TAEHoggetto& link) {
  const std::optional<TWindowFeatures> features =
      link.HasContent() ? TWindowFeatures::Read(link.ContentBytes()) : std::nullopt;
  return features ? ",'" + WindowFeaturesText(*features) + "'" : std::string(",''");
}

// The open call of a link, as script text (escaped for its strings only).
std::string openCall(HtmlPageContext& ctx, TAEHoggetto& link, const SpecialTarget& t) {
  ctx.ScriptBits |= htmlscript::Open;
  return "javascript:OxelF_open('" + ScriptStringEscape(t.file) + "','" + ScriptStringEscape(t.name) + "'" +
         featuresArgument(link) + ",'Pag" + std::to_string(ctx.PageIndex()) + "');";
}

std::string searchCall(HtmlPageContext& ctx) {
  ctx.ScriptBits |= htmlscript::Open;
  return "javascript:OxelF_open('search-oxel.htm','oxelsearch','height=140,width=450,dependent=0,fullscreen=0,"
         "location=0,menubar=0,resizable=0,scrollbars=0,status=0,toolbar=0','Pag" +
         std::to_string(ctx.PageIndex()) + "');";
}

std::string cartCall(HtmlPageContext& ctx, TAEHoggetto& link) {
  ctx.ScriptBits |= htmlscript::CartFile;
  std::vector<std::string> lines = dataLines(link);
  if (lines.empty()) lines = {"auto" + std::to_string(link.Index()), "0", "$", ""};
  lines.resize(std::max<std::size_t>(lines.size(), 4));
  // The arguments follow the article's lines (code, price, currency,
  // description), the order the cart script and the reader's cart read. The
  // description's stored "&#180;" is its apostrophe: the call is escaped for
  // the attribute it goes in, where the entity would show as written.
  lines[3] = ApostropheFromEntity(lines[3]);
  return "javascript:MyAddAndShowCart('" + ScriptStringEscape(lines[0]) + "','" + ScriptStringEscape(lines[1]) +
         "','" + ScriptStringEscape(lines[2]) + "','" + ScriptStringEscape(lines[3]) + "',colpari,coldisp)";
}

// The plug-in text of a link; its head block goes to the context. The text
// is the plug-in's own HTML or script, written as it stands.
std::string pluginText(HtmlPageContext& ctx, TAEHoggetto& link) {
  const std::vector<std::string> lines = dataLines(link);
  std::string text;
  std::size_t i = 2;
  for (; i < lines.size() && lines[i] != "$$qorv-heads$$"; ++i) text += lines[i];
  if (i < lines.size()) {
    std::string block;
    for (++i; i < lines.size() && lines[i] != "$$qorv-future$$"; ++i) block += lines[i] + "\n";
    if (!block.empty()) ctx.AddHeadBlock(block);
  }
  return text;
}

std::string browsePageFile(HtmlPageContext& ctx, bool next) {
  const auto* page = dynamic_cast<const TAEHtesto*>(ctx.Page);
  if (!page || !ctx.Doc) return {};
  const int index = next ? page->NextPageIndex() : page->PrevPageIndex();
  TAEHoggetto* target = aeh::ObjectAt(*ctx.Doc, PageKind, index);
  return target && !target->IsDeleted() ? ctx.FileName(target, HtmlNameMode::Site) : std::string();
}

// The link's own code for its tag. A page's code is its head code (meta
// elements, scripts), which belongs in that page's own head: a link to the
// page takes none of it. Links of the other kinds keep their code for the tag.
std::string linkOwnCode(HtmlPageContext& ctx, const TAEHoggetto& link) {
  return link.Kind() == TOggettiHel::testoHtml ? std::string() : ctx.OwnCodeAfterBlank(link);
}

// --- what a special link is written as ---------------------------------------------------------
//
// One row per subtype (and, for a page link, per target mode): the text of a
// link's tag (LinkHref: text links and zones) and of a button's or form
// image's handler (LinkOnClick), each with the site's scripts it calls. In
// the texts, {x} is a value escaped for an attribute and {'x} one escaped as
// a script string inside an attribute:
//   file      the target's file name, with "#an" + anchor when one is given
//   fileOnly  the target's file name without the anchor
//   name      the window or frame name
//   anchor    the anchor number
//   previous, next  the files of the pages before and after in the browse
//             sequence of the page written
//   open, search, cart, showcart, plugin  the calls of the open script, the
//             keyword search, the cart (adding the link's article, or only
//             showing it), and the plug-in's text (each marks the script or
//             head block it needs)
// A subtype without a row (and a target mode of a page link without one: the
// row of mode AnyMode) is written as nothing.

constexpr int AnyMode = -1;

struct LinkForm {
  const char* text = "";
  int scripts = 0;  // htmlscript bits, besides those of the calls named
};

struct SpecialLinkRow {
  SpecialLinkSubtype subtype;
  int mode;  // a page link's TargetMode; AnyMode for other subtypes
  LinkForm href;
  LinkForm onClick;
};

constexpr int modeOf(TargetMode mode) { return static_cast<int>(mode); }

constexpr SpecialLinkRow SpecialLinkRows[] = {
    // subtype, target mode
    //   LinkHref
    //   LinkOnClick
    {SpecialLinkSubtype::PageLink, modeOf(TargetMode::ReplaceCurrentFrame),
     {"target=\"_self\" href=\"{file}\""},
     {" onClick=\"javascript:location='{'file}'\" "}},
    {SpecialLinkSubtype::PageLink, modeOf(TargetMode::NamedFrame),
     {"target=\"{name}\" href=\"{file}\""},
     {" onClick=\"javascript:location='{'file}'\" "}},
    {SpecialLinkSubtype::PageLink, modeOf(TargetMode::SeparateWindow),
     {"href=\"{open}\""},
     {" onClick=\"{open}\""}},
    {SpecialLinkSubtype::PageLink, modeOf(TargetMode::NewBrowser),
     {"href=\"{file}\" target=\"_new\" "},
     {" onClick=\"javascript:OxelF_openB('{'fileOnly}');\"", htmlscript::OpenNew}},
    {SpecialLinkSubtype::PageLink, modeOf(TargetMode::Popup),
     {"href=\"{open}\""},
     {" onClick=\"{open}\""}},
    {SpecialLinkSubtype::PageLink, modeOf(TargetMode::JumpTo),
     {"href=\"{file}\""},
     {" onClick=\"javascript:location='{'file}'\" "}},
    {SpecialLinkSubtype::PageLink, modeOf(TargetMode::AnchorOfCurrentPage),
     {"href=\"#an{anchor}\" target=_self"},
     {" onClick=\"javascript:location='#an{anchor}'\" "}},
    {SpecialLinkSubtype::PageLink, modeOf(TargetMode::MouseOverPopup),
     {"onMouseOver=\"{open}\""},
     {" onMouseOver=\"{open}\""}},
    {SpecialLinkSubtype::PageLink, AnyMode,
     {},
     {" onClick=\"javascript:location='{'file}'\" "}},
    {SpecialLinkSubtype::CloseWindow, AnyMode,
     {"href=\"javascript:OxelF_close('{'name}');\"", htmlscript::Close},
     {" onClick=\"javascript:OxelF_close('{'name}');\" ", htmlscript::Close}},
    {SpecialLinkSubtype::KeywordsWindow, AnyMode,
     {"href=\"{search}\""},
     {" onClick=\"{search}\""}},
    {SpecialLinkSubtype::PreviousPage, AnyMode,
     {"href=\"{previous}\""},
     {" onClick=\"javascript:location='{'previous}'\" "}},
    {SpecialLinkSubtype::NextPage, AnyMode,
     {"href=\"{next}\""},
     {" onClick=\"javascript:location='{'next}'\" "}},
    {SpecialLinkSubtype::AddToCart, AnyMode,
     {"href=\"{cart}\""},
     {" onClick=\"{cart}\" "}},
    // The cart without an article: the site's cart window, as the reader
    // shows its cart.
    {SpecialLinkSubtype::ShowCart, AnyMode,
     {"href=\"{showcart}\""},
     {" onClick=\"{showcart}\" "}},
    {SpecialLinkSubtype::PrintCurrentFrame, AnyMode,
     {"href=\"javascript:window.print()\" "},
     {" onClick=\"javascript:window.print()\" "}},
    // A named window or frame is found by its name, as a close finds it: a
    // name with blanks or quotes is no script variable, and the launcher
    // that opened the window keeps no variable of it.
    {SpecialLinkSubtype::PrintNamedFrame, AnyMode,
     {"href=\"javascript:open('','{'name}').print()\" "},
     {" onClick=\"javascript:open('','{'name}').print()\" "}},
    {SpecialLinkSubtype::PluginLink, AnyMode,
     {"href=\"{plugin}\""},
     {" onClick=\"{plugin}\" "}},
};

const SpecialLinkRow* rowOf(const TAEHoggetto& link) {
  const SpecialLinkSubtype subtype = SpecialSubtype(link);
  const int mode = subtype == SpecialLinkSubtype::PageLink ? modeOf(LinkTargetMode(link)) : AnyMode;
  const SpecialLinkRow* anyMode = nullptr;
  for (const SpecialLinkRow& row : SpecialLinkRows) {
    if (row.subtype != subtype) continue;
    if (row.mode == mode) return &row;
    if (row.mode == AnyMode) anyMode = &row;
  }
  return anyMode;
}

// The links that name a target page or a window resolve it (which lists the
// page for the export) whatever they write.
bool namesTarget(SpecialLinkSubtype subtype) {
  return subtype == SpecialLinkSubtype::PageLink || subtype == SpecialLinkSubtype::CloseWindow ||
         subtype == SpecialLinkSubtype::PrintNamedFrame;
}

// The text of a form with the link's values in place.
std::string writeForm(HtmlPageContext& ctx, TAEHoggetto& link, const LinkForm& form) {
  const std::optional<SpecialTarget> t =
      namesTarget(SpecialSubtype(link)) ? std::optional(targetOf(ctx, link)) : std::nullopt;
  const std::string_view text = form.text;
  if (text.empty()) return {};
  // A page link whose page has gone (deleted with its references) leads
  // nowhere: an empty address would reload the page it is on.
  if (t && t->file.empty() && SpecialSubtype(link) == SpecialLinkSubtype::PageLink &&
      LinkTargetMode(link) != TargetMode::AnchorOfCurrentPage)
    return {};
  ctx.ScriptBits |= form.scripts;
  auto value = [&](std::string_view name) -> std::string {
    const SpecialTarget none;
    const SpecialTarget& target = t ? *t : none;
    if (name == "file") return target.file;
    if (name == "fileOnly") return target.fileOnly;
    if (name == "name") return target.name;
    if (name == "anchor") return std::to_string(link.Record().i32(rec::speclink::Anchor));
    if (name == "previous" || name == "next") return browsePageFile(ctx, name == "next");
    if (name == "open") return openCall(ctx, link, target);
    if (name == "search") return searchCall(ctx);
    if (name == "cart") return cartCall(ctx, link);
    if (name == "showcart") {
      ctx.ScriptBits |= htmlscript::CartFile;
      return "javascript:MyShowCart(colpari,coldisp)";
    }
    if (name == "plugin") return pluginText(ctx, link);
    throw std::logic_error("a special link's form names an unknown value");
  };
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    std::string_view name = text.substr(open + 1, close - open - 1);
    const bool script = name.starts_with('\'');
    if (script) name.remove_prefix(1);
    out += script ? ctx.ScriptAttr(value(name)) : ctx.Attr(value(name));
    at = close + 1;
  }
  return out;
}

} // namespace

std::string LinkHref(HtmlPageContext& ctx, TAEHoggetto& link) {
  std::string out;
  if (link.Kind() != TOggettiHel::speclink) {
    out = "href=\"" + ctx.Attr(attributeName(ctx, &link, HtmlNameMode::Site)) + "\"";
  } else if (const SpecialLinkRow* row = rowOf(link)) {
    out = writeForm(ctx, link, row->href);
  }
  out += linkOwnCode(ctx, link);
  return out;
}

std::string LinkOnClick(HtmlPageContext& ctx, TAEHoggetto& link) {
  std::string out;
  if (link.Kind() != TOggettiHel::speclink) {
    out = " onClick=\"javascript:location='" + ctx.ScriptAttr(attributeName(ctx, &link, HtmlNameMode::Site)) + "'\" ";
  } else if (const SpecialLinkRow* row = rowOf(link)) {
    out = writeForm(ctx, link, row->onClick);
  }
  out += linkOwnCode(ctx, link);
  return out;
}

std::string OpenScript(HtmlPageContext& ctx, TAEHoggetto& link) {
  ctx.ScriptBits |= htmlscript::Open;
  const SpecialTarget t = targetOf(ctx, link);
  const std::string features =
      OpensWindowWithFeatures(LinkTargetMode(link)) ? featuresArgument(link) : std::string(",''");
  // Inside a script element: the strings escaped so that nothing ends the script.
  return "\n<script language=\"javascript\">\n<!--//\n  " + ScriptIdentifier(t.name) + "=OxelF_open('" +
         ScriptStringEscape(t.fileOnly) + "','" + ScriptStringEscape(t.name) + "'" + features + ",'Pag" +
         std::to_string(ctx.PageIndex()) + "');\n//-->\n</script>\n";
}

std::string CloseScript(HtmlPageContext& ctx, TAEHoggetto& link) {
  const SpecialTarget t = targetOf(ctx, link);
  const std::string id = ScriptIdentifier(t.name);
  return "\n<script language=\"javascript\"><!--//\n  " + id + "=open('','" + ScriptStringEscape(t.name) +
         "' );\n  if (" + id + ") " + id + ".close( );\n//--></script>\n";
}

// --- the body writer: text, paragraphs, fonts, links ---------------------------------------

HtmlRunFont HtmlBodyWriter::fontOf(const TAEHParaStyle& style) {
  HtmlRunFont f;
  f.Color = style.GetColor() & 0xFFFFFF;
  f.Name = style.GetFontName();
  f.Size = style.GetSize();
  f.Bits = style.GetFontStyle();
  f.Script = style.GetScriptPosition();
  return f;
}

void HtmlBodyWriter::WriteBodyTag() {
  std::string& out = c_.Body;
  const auto& r = part_.Record();
  out += "<body";
  if (!c_.EBook) out += " w3c=\"https://validator.w3.org/\"";
  if (c_.Doc) {
    const int m = aeh::GlobalMargin(*c_.Doc);
    if (m != -1) {
      const std::string v = std::to_string(m);
      out += " marginheight=" + v + " marginwidth=" + v + " topmargin=" + v + " leftmargin=" + v +
             " rightmargin=" + v + " bottommargin=" + v;
    }
  }
  const ObjectRef pictureRef = PictureFieldRef(RefHolds::PictureIndex, r.i32(rec::page::BackgroundPicture));
  if (TAEHoggetto* picture = c_.Resolve(pictureRef); picture && picture->Kind() == TOggettiHel::immagine) {
    c_.AddMedia(picture);
    const std::string name = c_.FileName(picture);
    const std::string file = c_.Attr(name);
    std::int32_t mode = r.i32(rec::page::BackgroundMode);
    if (mode < 0 || mode > 3) mode = 0;
    const bool fixed = (mode & 1) != 0;
    if (mode & 2) {
      out += " style=\"background-image: url(" + c_.Attr(cssString(name)) + "); background-repeat: no-repeat;";
      if (fixed) out += " background-attachment: fixed;";
      out += "\"";
    } else {
      out += " background=\"" + file + "\"";
      if (fixed) out += " style=\"background-attachment: fixed;\"";
    }
  }
  if (!c_.EBook) {
    out += " text=\"#" + hex(static_cast<std::uint32_t>(r.i32(rec::page::TextColor))) + "\" link=\"#" +
           hex(static_cast<std::uint32_t>(r.i32(rec::page::LinkColor))) + "\" vlink=\"#" +
           hex(static_cast<std::uint32_t>(r.i32(rec::page::VisitedColor))) + "\" bgcolor=\"#" +
           hex(static_cast<std::uint32_t>(r.i32(rec::page::BackgroundColor))) + "\"";
  }
  out += ">\n";
  if (!c_.EBook) out += "<base target=\"_top\"/>\n";
  c_.DivFloor = out.size();
}

// A page meant for its frame set goes there when shown alone. The test
// compares the windows themselves: reading another frame's name throws in
// browsers that give each local file its own origin. Only 1 marks the page,
// as the page properties show it: a new page holds 0xFF there, and its
// single file, opened by a pop-up or a link to one of its anchors, stays.
void HtmlBodyWriter::WriteFrameCheck() {
  constexpr int NoSingleFrame = 193;
  if (c_.NameMode != HtmlNameMode::Secondary || c_.EBook || part_.Record().u8(NoSingleFrame) != 1) return;
  c_.Body += "<script language=javascript>\n<!--\nif(self==top){\nlocation.href=\"" +
             ScriptStringEscape(c_.FileName(&part_, HtmlNameMode::Site)) + "\"\n}\n// -->\n</script>\n";
}

void HtmlBodyWriter::WriteText() {
  markup_ = pageMarkup(part_);
  const MarkupQuietReads quiet;
  MarkupScan scan(markup_);
  while (scan.next()) {
    switch (scan.item) {
      case MarkupItem::Char:
        character(scan);
        fontSinceChar_ = false;
        break;
      case MarkupItem::Head:
        paragraphHead(scan);
        fontSinceChar_ = false;
        break;
      case MarkupItem::Font: fontChange(scan); break;
      case MarkupItem::Object: {
        TAEHoggetto* target = c_.Resolve(static_cast<ObjectRef>(scan.tag.ref));
        if (!target) break;
        // An embedded object stands in the text as a character; a link start does not.
        if (RefKind(static_cast<ObjectRef>(scan.tag.ref)) == EmbeddedKindByte) fontSinceChar_ = false;
        switch (target->Kind()) {
          case TOggettiHel::testoHtml:
          case TOggettiHel::internetLink:
          case TOggettiHel::zipLink:
          case TOggettiHel::genLink:
          case TOggettiHel::programma:
          case TOggettiHel::speclink: startLink(*target); break;
          default: object(*target); break;
        }
        break;
      }
      case MarkupItem::LinkEnd: endLink(); break;
      case MarkupItem::CellEnd:
        if (!tables_.empty()) nextCell();
        break;
      case MarkupItem::Other: break;
    }
  }
  endLink();
  // Tables the text cuts off are closed with their cells.
  while (!tables_.empty()) {
    OpenTable& t = tables_.back();
    t.next = t.rows * t.columns;
    nextCell();
  }
  flushFont();
  closeParagraph();
  if (formsOpened_ > 0) c_.Body += "</form>";
}

void HtmlBodyWriter::character(const MarkupScan& scan) {
  flushFont();
  if (!tables_.empty()) tables_.back().empty = false;
  const std::string_view raw = scan.charText();
  if (raw.size() > 2 && raw.front() == '&' && raw.back() == ';') {
    // A character reference of the text goes out as it stands.
    bool plain = true;
    for (const char ch : raw.substr(1, raw.size() - 2)) plain = plain && (IsHexDigit(ch) || ch == '#' || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'));
    if (plain) {
      c_.Body += raw;
      prevBlank_ = false;
      return;
    }
  }
  char ch = scan.ch;
  if (ch == ' ' && prevBlank_) ch = '\xA0';
  prevBlank_ = ch == ' ';
  c_.Body += CharToEntity(ch, c_.KeepEightBit);
}

void HtmlBodyWriter::paragraphHead(const MarkupScan& scan) {
  if (scan.tagText() == "<Z S0 f0 >") return;
  MarkupCursor cursor(markup_.data(), static_cast<std::int64_t>(markup_.size()),
                      static_cast<std::int64_t>(scan.tag.at));
  cursor.skipUntil(3, '>');
  int style = MarkupReadInt(cursor, 'S');
  const TAEHoggetto* styleObject = c_.Doc && style >= 0 ? aeh::ObjectAt(*c_.Doc, StyleKind, style) : nullptr;
  if (!styleObject || styleObject->IsDeleted()) {
    style = 0;
    styleObject = c_.Doc ? aeh::ObjectAt(*c_.Doc, StyleKind, 0) : nullptr;
  }
  closeParagraph();
  para_ = TAEHParaStyle{};
  para_.SetBaseStyle(styleObject);
  base_ = TAEHParaStyle{};
  base_.SetBaseStyle(styleObject);
  styleIndex_ = style;
  MarkupReadHeadAttributes(cursor, para_);
  if (cursor.atEnd() && scan.tagText().back() != '>') c_.Report(TruncatedLineMessage());

  const int unit = para_.GetUnit();
  std::string css;
  if (para_.HasAlignment) css += std::string("text-align: ") + alignName(para_.GetAlignment()) + ";";
  if (para_.HasNumbering) {
    switch (para_.GetNumbering()) {
      case 0: css += "list-style-type:none;"; break;
      case 6: css += "list-style-type:decimal;"; break;
      case 10: css += "list-style-type:disc;"; break;
      default: break;
    }
  }
  // Only a height above 0 fixes the lines, as in the editor.
  if (para_.HasLineHeight && para_.GetLineHeight() > 0) css += "line-height: " + measure(para_.GetLineHeight(), unit) + ";";
  if (para_.HasFirstIndent) css += "text-indent: " + measure(para_.GetFirstIndent(), unit) + ";";
  if (para_.HasLeftMargin) css += "margin-left: " + measure(para_.GetLeftMargin(), unit) + ";";
  if (para_.HasRightMargin) css += "margin-right: " + measure(para_.GetRightMargin(), unit) + ";";
  if (para_.HasTopMargin) css += "margin-top: " + measure(para_.GetTopMargin(), unit) + ";";
  if (para_.HasBottomMargin) css += "margin-bottom: " + measure(para_.GetBottomMargin(), unit) + ";";

  std::string& out = c_.Body;
  out += "<div";
  if (para_.GetAlignment() != 0) out += std::string(" align=\"") + alignName(para_.GetAlignment()) + "\"";
  out += " class=\"s" + std::to_string(style) + "\"";
  out += css.empty() ? std::string(">") : " style=\"" + css + "\">";
  out += "\n";
  // A hanging indent is the room of the number or bullet, as in the editor:
  // the text of the first line starts at the margin with the lines after it.
  // The number fills the room; the bullet stands outside the text.
  const int hanging = c_.EBook ? 0 : std::max(0, -para_.GetFirstIndent());
  switch (para_.GetNumbering()) {
    case 6:
      out += "<!lisnum>";
      if (hanging > 0) out += "<span style=\"display:inline-block;min-width:" + measure(hanging, unit) + ";text-indent:0\">";
      out += std::to_string(listCounter_++) + ". ";
      if (hanging > 0) out += "</span>";
      out += "<!/lisnum>";
      break;
    case 10:
      if (c_.EBook) {
        out += "- &#160;";
      } else {
        out += hanging > 0 ? "<li style=\"list-style-position:outside;text-indent:0\">" : "<li>";
        liOpen_ = true;
      }
      listCounter_ = 1;
      break;
    default: listCounter_ = 1; break;
  }
  paraOpen_ = true;
  prevBlank_ = false;
  cur_ = fontOf(para_);
  fresh_ = true;
  pending_ = true;
  flushFont();
}

void HtmlBodyWriter::fontChange(const MarkupScan& scan) {
  MarkupCursor cursor(markup_.data(), static_cast<std::int64_t>(markup_.size()),
                      static_cast<std::int64_t>(scan.tag.at));
  cursor.skipUntil(3, '>');
  const MarkupFontValues f = MarkupReadFontValues(cursor);
  cur_ = MarkupChangedFont(f, fontOf(base_), cur_, fontSinceChar_);
  if (f.hasColor) cur_.Color &= 0xFFFFFF;
  if (f.hasName) cur_.Name = cur_.Name.substr(0, 32);
  cur_.Bits &= 15;
  pending_ = true;
  fontSinceChar_ = true;
}

std::string HtmlBodyWriter::fontElement(const HtmlRunFont& font) const {
  const HtmlRunFont base = fontOf(base_);
  std::string css;
  if (font.Color != base.Color) css += "color:#" + hex(static_cast<std::uint32_t>(font.Color)) + ";";
  if (font.Name != base.Name) {
    std::string name;
    for (const char ch : font.Name)
      if (ch != '\'' && ch != '"' && ch != '\\' && ch != ';') name += ch;
    css += "font-family:'" + c_.Attr(name) + "';";
  }
  if (font.Size != base.Size) css += "font-size:" + std::to_string(font.Size) + "pt;";
  if ((base.Bits & 1) && !(font.Bits & 1)) css += "font-weight:normal;";
  if ((base.Bits & 2) && !(font.Bits & 2)) css += "font-style:normal;";
  if ((font.Bits ^ base.Bits) & 12)
    css += font.Bits & 4 ? "text-decoration:underline;"
                         : font.Bits & 8 ? "text-decoration:line-through;" : "text-decoration:none;";
  std::string attributes;
  if (c_.Conv.ExpCompatibleOB && !(font.Size == 12 && font.Color == 0 && SameTextNoCase(font.Name, "Arial", 1252))) {
    const std::string size = PointsToHtmlSize(font.Size);
    if (size != "+0") attributes += " size=\"" + size + "\"";
    if (font.Color != 0) attributes += " color=\"#" + hex(static_cast<std::uint32_t>(font.Color)) + "\"";
    if (!SameTextNoCase(font.Name, "Arial", 1252)) attributes += " face=\"" + c_.Attr(font.Name) + "\"";
  }
  if (css.empty() && attributes.empty()) return {};
  return "<font" + (css.empty() ? std::string() : " style=\"" + css + "\"") + attributes + ">";
}

void HtmlBodyWriter::flushFont() {
  if (!pending_) return;
  pending_ = false;
  std::string& out = c_.Body;
  const std::string element = fontElement(cur_);
  const bool wantB = (cur_.Bits & 1) != 0;
  const bool wantI = (cur_.Bits & 2) != 0;
  const int wantScript = cur_.Script == 1 || cur_.Script == 2 ? cur_.Script : 0;
  // The inline tags are nested b, i, sub/sup: from the outermost one that
  // changes inwards they are closed and opened again.
  int from = 0;
  if (!fresh_ && element == openElement_) {
    from = openB_ != wantB ? 0 : openI_ != wantI ? 1 : openScript_ != wantScript ? 2 : 3;
  }
  if (from <= 2 && openScript_) out += openScript_ == 1 ? "</sub>" : "</sup>";
  if (from <= 1 && openI_) out += "</i>";
  if (from == 0 && openB_) out += "</b>";
  if (fresh_ || element != openElement_) {
    if (!openElement_.empty()) out += "</font>";
    out += element;
    openElement_ = element;
  }
  if (from == 0 && wantB) out += "<b>";
  if (from <= 1 && wantI) out += "<i>";
  if (from <= 2 && wantScript) out += wantScript == 1 ? "<sub>" : "<sup>";
  if (from <= 0) openB_ = wantB;
  if (from <= 1) openI_ = wantI;
  if (from <= 2) openScript_ = wantScript;
  fresh_ = false;
}

void HtmlBodyWriter::closeInline() {
  std::string& out = c_.Body;
  if (openScript_) out += openScript_ == 1 ? "</sub>" : "</sup>";
  if (openI_) out += "</i>";
  if (openB_) out += "</b>";
  if (!openElement_.empty()) out += "</font>";
  openScript_ = 0;
  openI_ = openB_ = false;
  openElement_.clear();
  fresh_ = true;
  pending_ = true;
}

void HtmlBodyWriter::closeParagraph() {
  // A link does not run past its paragraph, nor inline tags (text before the
  // first paragraph head has them too).
  endLink();
  if (paraOpen_) c_.Body += "&#160;";
  closeInline();
  if (liOpen_) c_.Body += "</li>";
  if (paraOpen_) c_.Body += "</div>\r\n";
  paraOpen_ = false;
  liOpen_ = false;
}

std::string HtmlBodyWriter::linkStyle() const {
  std::string css;
  if (para_.GetLinkColor() != base_.GetLinkColor())
    css += "color:#" + hex(static_cast<std::uint32_t>(para_.GetLinkColor())) + ";";
  if (para_.GetLinkSize() != base_.GetLinkSize()) css += "font-size:" + std::to_string(para_.GetLinkSize()) + "pt;";
  const int bits = para_.GetLinkStyle();
  const int changed = bits ^ base_.GetLinkStyle();
  if (changed & 1) css += bits & 1 ? "font-weight:bold;" : "font-weight:normal;";
  if (changed & 2) css += bits & 2 ? "font-style:italic;" : "font-style:normal;";
  if (changed & 4) css += bits & 4 ? "text-decoration:underline;" : "text-decoration:none;";
  return css.empty() ? css : "style=\"" + css + "\" ";
}

void HtmlBodyWriter::startLink(TAEHoggetto& target) {
  endLink();
  if (target.Kind() == TOggettiHel::genLink) c_.AddMedia(&target);
  if (target.Kind() == TOggettiHel::programma) c_.AddMedia(target.AuxObject());
  // Inline tags open outside the link are closed and opened again inside it.
  closeInline();
  linkOpening_ = "<a class=\"s" + std::to_string(styleIndex_) + "\" " + linkStyle() + LinkHref(c_, target);
  c_.Body += linkOpening_ + ">";
  link_ = &target;
}

void HtmlBodyWriter::endLink() {
  if (!link_) return;
  closeInline();
  c_.Body += "</a>";
  link_ = nullptr;
}

// --- the page -----------------------------------------------------------------------------

void TAEHtoHtml::WritePage(TAEHoggetto& Page, QIODevice& Dest, std::vector<ObjectRef>* Secondary,
                           std::vector<ObjectRef>& Media, HtmlNameMode Mode) {
  TAEHset* doc = LinkedAEHset ? LinkedAEHset : Page.Document();
  Page.UpgradePageFormat();
  ExpMode = Mode;
  HtmlPageContext ctx(*this, doc, Media);
  ctx.Page = &Page;
  ctx.EBook = Mode == HtmlNameMode::EBook;
  ctx.NameMode = Mode == HtmlNameMode::Secondary ? HtmlNameMode::Secondary : HtmlNameMode::Site;
  ctx.Secondary = Secondary;
  const std::string charSet = doc ? aeh::GetCharSet(*doc) : std::string();
  const int codePage = doc ? aeh::CodePage(*doc) : platform::DefaultCodePage;
  // Bytes 160-255 are written as they are, except in a hypertext of code
  // page 1252 that names no character set, whose pages spell them as the
  // Latin-1 entities they are.
  ctx.KeepEightBit = !charSet.empty() || codePage != platform::DefaultCodePage;

  std::string head = ExpDocType.isEmpty()
                         ? std::string("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>")
                         : platform::fromUnicode(ExpDocType, codePage);
  head += "<head>\n";
  // One declaration, of the bytes written: an e-book page is written in
  // UTF-8 (below), every other page in the hypertext's code page.
  head += ctx.EBook ? "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>\n"
                    : "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
                          ctx.Attr(PageCharsetName(charSet, codePage)) + "\"/>\n";
  std::string title;
  Page.GetPageTitle(title);
  title = StripBraceTag(title);
  const std::string titlePrefix = doc && aeh::SettingsObject(*doc) ? aeh::SettingsObject(*doc)->GetSetting("titleprefix") : "";
  if (!title.empty()) head += "<title>" + ctx.Text(titlePrefix + title) + "\n</title>\n";
  const auto& r = Page.Record();
  if (ExpMetaKey && doc) {
    std::string keywords;
    for (int k = 0; k < rec::page::KeywordCount; ++k) {
      const std::int32_t index = r.i32(rec::page::Keywords + 4 * k);
      const TAEHoggetto* keyword = index >= 0 ? aeh::ObjectAt(*doc, KeywordKind, index) : nullptr;
      if (keyword && !keyword->IsDeleted()) keywords += keyword->GetName() + ",";
    }
    if (!keywords.empty()) head += "<meta name=\"keywords\" content=\"" + ctx.Attr(keywords) + "\"/>\n";
  }
  if (TAEHoggetto* next = ctx.Resolve(r.i32(rec::page::NextSlide)); next && next->Kind() == TOggettiHel::testoHtml) {
    head += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(r.i16(rec::page::SlideDelay)) + ";URL=" +
            ctx.Attr(ctx.FileName(next, HtmlNameMode::Site)) + "\"/>\n";
  }
  // The page's own head code is the author's HTML: it goes out as it stands,
  // but for an encoding it declares (an imported page's own), which the
  // bytes written no longer are in.
  head += WithoutCharsetDeclarations(ctx.OwnCode(Page));
  if (ExpMetaTitle && !title.empty()) head += "<meta name=\"title\" content=\"" + ctx.Attr(title) + "\"/>\n";
  // The marker names the document by its file name only: a published page
  // tells nothing of the author's folders.
  const std::string documentName = doc ? platform::fromUnicode(QFileInfo(aeh::AEHFileName(*doc)).fileName(), codePage)
                                       : std::string();
  head += "\n<!-- pagOxel=\"" + std::to_string(Page.Index()) + ";" + HtmlCommentText(documentName) + "\" -->\n" +
          "<!-- ver3.0 -->\n";
  if (doc) {
    const std::string authors = TrimBlanks(aeh::Header(*doc).str(hdr::Authors, 79));
    const std::string copyright = TrimBlanks(aeh::Header(*doc).str(hdr::Copyright, 79));
    if (!authors.empty()) head += "<meta name=\"author\" content=\"" + ctx.Attr(authors) + "\"/>\n";
    if (!copyright.empty()) head += "<meta name=\"copyright\" content=\"" + ctx.Attr(copyright) + "\"/>\n";
  }
  head += "<meta name=\"generator\" content=\"Quillory\"/>\r\n";
  head += "<link href=\"" + ctx.Attr(GetExpPrefix() + "_style.css") + "\" rel=\"stylesheet\" type=\"text/css\"/>\n";

  // The frame set, for site pages with a frame layout.
  bool frameSet = false;
  if (Mode != HtmlNameMode::Secondary && doc) {
    if (TAEHoggetto* map = aeh::FrameMapOfPage(*doc, Page.Index()); map && map->HasContent()) {
      const FrameMapResult read = ReadFrameRecords(map->ContentBytes(), map->Record().i32(rec::framemap::FrameRecordSize));
      if (read.root) {
        TNonVisCornice root;
        root.Document = doc;
        root.LoadFromNode(*read.root);
        typographicFrameNames(root);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        FrameNames names(ctx);
        std::int64_t count = 0;
        std::vector<TAEHoggetto*> pages;
        root.WriteFrameset(buffer, &names, count, &pages);
        for (const TAEHoggetto* framePage : pages) ctx.AddSecondary(framePage);
        ctx.Body += buffer.data().toStdString() + "\n<noframes>\r\n";
        ctx.ScriptBits = htmlscript::CartFile;
        frameSet = true;
      }
    }
  }

  auto pageOfIndex = [doc](std::int32_t index) -> TAEHoggetto* {
    TAEHoggetto* p = doc && index >= 0 ? aeh::ObjectAt(*doc, PageKind, index) : nullptr;
    return p && !p->IsDeleted() ? p : nullptr;
  };
  auto headerFooter = [&](int field, int defaultField) -> TAEHoggetto* {
    const std::int32_t own = r.i32(field);
    if (own == -2) return nullptr;
    if (own >= 0) return pageOfIndex(own);
    return doc ? pageOfIndex(aeh::Header(*doc).i32(defaultField)) : nullptr;
  };
  TAEHoggetto* header = headerFooter(rec::page::HeaderPage, hdr::DefaultHeader);
  TAEHoggetto* footer = headerFooter(rec::page::FooterPage, hdr::DefaultFooter);
  if (header == &Page) header = nullptr;
  if (footer == &Page) footer = nullptr;
  {
    HtmlBodyWriter body(ctx, Page);
    body.WriteBodyTag();
    body.WriteFrameCheck();
  }
  if (header) HtmlBodyWriter(ctx, *header).WriteText();
  HtmlBodyWriter(ctx, Page).WriteText();
  if (footer) HtmlBodyWriter(ctx, *footer).WriteText();

  // The head's scripts, now that the body has said which it needs.
  if (ctx.ScriptBits & htmlscript::CartFile)
    head += "<script src=\"" + ctx.Attr(GetExpPrefix() + "_js.js") + "\"></script>\n";
  if (ctx.ScriptBits & ~htmlscript::CartFile) {
    head += "<script language=\"javascript\">\n<!--//\n";
    for (std::size_t k = 0; k < std::size(HeadScripts); ++k)
      if (ctx.ScriptBits & HeadScriptBits[k]) head += HeadScripts[k];
    head += "\n//-->\n</script>\n";
  }
  // Plug-in head blocks are the plug-in's own HTML.
  for (const std::string& block : ctx.HeadBlocks) head += block + "\n";
  if (!ctx.EBook) head += "<base target=\"_top\"/>\n";
  head += "</head>\n";

  std::string tail;
  if (!ctx.Preload.empty()) {
    tail += "\n<script language=\"javascript\">\n<!--//\n  if (OxelC_SensOk == 'true')\n  {";
    for (std::size_t k = 0; k < ctx.Preload.size(); ++k) {
      const std::string n = std::to_string(k);
      tail += "\n  OxelP_" + n + "= new Image();\n  OxelP_" + n + ".src=\"" +
              ScriptStringEscape(ctx.FileName(ctx.Resolve(ctx.Preload[k]))) + "\";";
    }
    tail += "\n  }\n//-->\n</script>\r\n";
  }
  // The watermark is the author's text ("<Rossi> & figli" stays readable),
  // its lines shown apart as they were typed (a browser runs a bare line
  // end into a blank).
  const std::string watermark = platform::fromUnicode(FWatermark, codePage);
  if (!TrimBlanks(watermark).empty()) {
    for (std::size_t k = 0; k < watermark.size(); ++k) {
      const char c = watermark[k];
      if (c != '\r' && c != '\n') {
        tail += ctx.Text(std::string(1, c));
        continue;
      }
      // CR LF is one line end.
      if (c == '\r' || k == 0 || watermark[k - 1] != '\r') tail += "<br>";
      tail += c;
    }
  }
  // The body of a frame page stands inside its "noframes" element.
  tail += frameSet ? "\n</body></noframes></html>\r\n" : "\n</body></html>\r\n";

  if (ctx.EBook) {
    const QByteArray utf8 = platform::toUnicode(head + ctx.Body + tail, codePage).toUtf8();
    Dest.write(utf8);
    return;
  }
  for (const std::string* piece : {&head, &ctx.Body, &tail})
    Dest.write(piece->data(), static_cast<qint64>(piece->size()));
}
