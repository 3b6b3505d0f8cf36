// The style-sheet reader of the HTML import. It reads the sheets this program
// writes: one commented rule per paragraph style, "div." with the class name
// for the paragraph and "a." with the same name for its links,
//
//   /* Title */
//   div.s3 {
//   	font-family:"Arial";
//   	...
//   	}
//   a.s3 {
//   	color:#0000FF;
//   	}
//
// and other sheets only as far as they follow that shape: no other selector,
// no cascade. Each "div." rule becomes a paragraph style of the document (an
// existing one with the same attributes and name is taken instead), and its
// class name maps to it for the page's "div" tags. The declaration rules
// serve inline STYLE attributes too.

#include "converters/html_read_context.h"

#include "converters/html_source_encoding.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/measure_units.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The text without its comments (one left open runs to the end), as CSS
// reads it: "/* rosso; grande */ color:#c00000" is one declaration of colour.
std::string withoutComments(const std::string& text) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t open = text.find("/*"); open != std::string::npos; open = text.find("/*", from)) {
    out.append(text, from, open - from);
    const std::size_t close = text.find("*/", open + 2);
    if (close == std::string::npos) return out;
    from = close + 2;
  }
  out.append(text, from, std::string::npos);
  return out;
}

std::vector<std::string> declarationsOf(const std::string& css) {
  const std::string text = withoutComments(css);
  std::vector<std::string> list;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::size_t first = start;
    while (first < end && static_cast<unsigned char>(text[first]) < 33) ++first;
    if (first < end) list.push_back(text.substr(first, end - first));
    start = end + 1;
  }
  return list;
}

// The number made of digits, "-" and "." ("," read as "."); fallback when
// there is none.
double decimalOf(const std::string& value, double fallback) {
  std::string kept;
  for (const char c : value) {
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') kept += c;
    else if (c == ',') kept += '.';
  }
  if (kept.empty()) return fallback;
  char* end = nullptr;
  const double v = std::strtod(kept.c_str(), &end);
  if (end == kept.c_str() || !std::isfinite(v)) return fallback;
  return v;
}

int roundedInt(double v) { return static_cast<int>(std::lround(std::clamp(v, -32768.0, 32767.0))); }

std::string trimmed(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 33) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) < 33) ++first;
  return text.substr(first);
}

// The first family of a font-family list without its quotes ('"Times New
// Roman", serif' is Times New Roman): the font a browser tries first, and a
// name the page markup can hold between its own quotes.
std::string firstFontFamily(const std::string& value) {
  std::string name = trimmed(value.substr(0, value.find(',')));
  while (!name.empty() && (name.back() == '"' || name.back() == '\'')) name.pop_back();
  while (!name.empty() && (name.front() == '"' || name.front() == '\'')) name.erase(0, 1);
  name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
  return trimmed(name).substr(0, 31);
}

// A line-height in pixels for text of Points: "normal" is no height of its
// own (the paragraph engine's "not set"); a bare number, a percentage and
// "em" are that many times the font's size, as browsers read them (read as
// millimetres, "150%" made every line 15 cm high, "normal" 1 mm); any other
// value is a length.
int cssLineHeight(const std::string& value, int points) {
  std::string v = value;
  while (!v.empty() && static_cast<unsigned char>(v.back()) < 33) v.pop_back();
  if (AsciiLowered(v) == "normal") return -32000;
  double factor = 0;
  if (v.ends_with('%')) factor = decimalOf(v, 100.0) / 100.0;
  else if (AsciiLowered(v).ends_with("em")) factor = decimalOf(v, 1.0);
  else if (!v.empty() && v.find_first_not_of("0123456789.,-+") == std::string::npos) factor = decimalOf(v, 1.0);
  else return CssLength(value);
  return roundedInt(factor * ConvertMeasure(umPoints, umPixel, static_cast<float>(points)));
}

} // namespace

std::string FindCssProperty(const std::vector<std::string>& Declarations, std::string_view Name) {
  for (const std::string& d : Declarations) {
    if (d.size() <= Name.size() + 1 || d.compare(0, Name.size(), Name) != 0) continue;
    const auto next = static_cast<unsigned char>(d[Name.size()]);
    if (!(next == ':' || (next >= 1 && next <= 32))) continue;
    const std::size_t colon = d.find(':');
    if (colon == std::string::npos) return {};
    std::string value = trimmed(d.substr(colon + 1));
    // "bold !important" is bold: the weight a declaration is given is no
    // part of its value.
    if (const std::size_t bang = value.rfind('!');
        bang != std::string::npos && AsciiLowered(trimmed(value.substr(bang + 1))) == "important")
      value = trimmed(value.substr(0, bang));
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.erase(0, 1);
    if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.pop_back();
    return value;
  }
  return {};
}

int CssFontSize(const std::string& Value) {
  const std::size_t pt = Value.find("pt");
  if (pt == std::string::npos) return 10;
  // "10.5pt" is ten and a half points: rounded, not 105.
  return roundedInt(decimalOf(Value.substr(0, pt), 10.0));
}

int CssLength(const std::string& Value) {
  const double number = decimalOf(Value, 1.0);
  static const std::pair<const char*, int> units[] = {{"cm", umCentimetres}, {"mm", umMillimeters},
                                                      {"in", umInches},      {"pt", umPoints},
                                                      {"pc", umPica},        {"px", umPixel}};
  int unit = umMillimeters;
  for (const auto& [name, u] : units) {
    if (Value.find(name) != std::string::npos) {
      unit = u;
      break;
    }
  }
  return roundedInt(ConvertMeasure(unit, umPixel, static_cast<float>(std::clamp(number, -1e6, 1e6))));
}

void ApplyCssDeclarations(const std::string& Text, HtmlParaValues& Para, bool LinkFields) {
  const std::vector<std::string> d = declarationsOf(Text);
  if (d.empty()) return;
  auto value = [&d](std::string_view name) { return FindCssProperty(d, name); };
  int& bits = LinkFields ? Para.LinkStyleBits : Para.StyleBits;
  if (const std::string v = value("font-size"); !v.empty()) (LinkFields ? Para.LinkSize : Para.FontSize) = CssFontSize(v);
  if (const std::string v = value("color"); !v.empty() && v[0] == '#') {
    // "#f00" is "#ff0000", as browsers read it.
    std::int32_t color = 0;
    if (!HtmlNamedOrHexColor(v, color)) color = static_cast<std::int32_t>(HtmlToColor(v));
    (LinkFields ? Para.LinkColor : Para.Color) = color;
  }
  if (const std::string v = value("font-style"); v == "italic") bits |= 2;
  else if (v == "normal") bits &= ~2;
  if (const std::string v = value("font-weight"); v == "bold") bits |= 1;
  else if (v == "normal") bits &= ~1;
  if (const std::string v = value("text-decoration"); v == "underline") bits = (bits | 4) & ~8;
  else if (v == "line-through") bits = (bits | 8) & ~4;
  if (LinkFields) return;
  if (const std::string v = firstFontFamily(value("font-family")); !v.empty()) Para.FontName = v;
  if (const std::string v = value("line-height"); !v.empty()) Para.LineHeight = cssLineHeight(v, Para.FontSize);
  if (const std::string v = value("margin-left"); !v.empty()) Para.LeftMargin = CssLength(v);
  if (const std::string v = value("margin-right"); !v.empty()) Para.RightMargin = CssLength(v);
  if (const std::string v = value("margin-top"); !v.empty()) Para.TopMargin = CssLength(v);
  if (const std::string v = value("margin-bottom"); !v.empty()) Para.BottomMargin = CssLength(v);
  if (const std::string v = value("text-indent"); !v.empty()) Para.FirstIndent = CssLength(v);
  static const char* const aligns[] = {"left", "right", "center", "justify"};
  const std::string align = value("text-align");
  for (int i = 0; i < 4; ++i)
    if (align == aligns[i]) Para.Alignment = i;
  if (const std::string v = value("list-style-type"); v == "disc") Para.Numbering = 10;
  else if (v == "decimal") Para.Numbering = 6;
  else if (v == "none") Para.Numbering = 0;
}

// --- inline styles --------------------------------------------------------------------------

std::string HtmlReadContext::ApplyInlineParagraphCss(const std::string& Text, const HtmlParaValues* Base) {
  HtmlParaValues copy = State().Para;
  ApplyCssDeclarations(Text, copy, false);
  const HtmlParaValues& old = Base != nullptr ? *Base : State().Para;
  std::string changed;
  auto note = [&changed](char letter, int before, int after) {
    if (before != after) changed += letter + std::to_string(after) + " ";
  };
  note('A', old.Alignment, copy.Alignment);
  note('N', old.Numbering, copy.Numbering);
  note('L', old.LineHeight, copy.LineHeight);
  note('I', old.FirstIndent, copy.FirstIndent);
  note('l', old.LeftMargin, copy.LeftMargin);
  note('r', old.RightMargin, copy.RightMargin);
  note('t', old.TopMargin, copy.TopMargin);
  note('b', old.BottomMargin, copy.BottomMargin);
  State().Para = copy;
  return changed;
}

void HtmlReadContext::ApplyInlineFontCss(const std::string& Text) { ApplyCssDeclarations(Text, State().Para, false); }

// --- style sheets ----------------------------------------------------------------------------

void HtmlReadContext::ReadLinkTag() {
  if (AsciiUppered(GetTagAttr("REL")) != "STYLESHEET") return;
  const std::string href = GetTagAttr("HREF");
  if (href.empty()) return;
  const QString path = ExpandLinkedPath(href);
  if (!path.isEmpty()) ReadStyleSheet(path);
}

void HtmlReadContext::ReadStyleSheet(const QString& File) {
  QFile file(File);
  if (!QFileInfo(File).isFile() || !file.open(QIODevice::ReadOnly)) return;
  // Sheets are small; one far larger than any page is no sheet of a page.
  constexpr qint64 MaxSheet = 16 * 1024 * 1024;
  if (file.size() > MaxSheet) return;
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) return;
  // The sheet's characters (a style's name in its comment, a font's name)
  // as the page finds them, in the document's code page.
  const std::string_view raw(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // A sheet that is not UTF-8 linked from a UTF-8 page (or from a text read
  // from memory) is in the hypertext's own code page, as the sheets this
  // program writes are.
  const QByteArray pageEncoding = Options.PageEncoding.isEmpty() || Options.PageEncoding == "utf-8"
                                      ? "windows-" + QByteArray::number(CodePage)
                                      : Options.PageEncoding;
  ReadStyleSheetText(HtmlSourceInCodePage(raw, DetectStyleSheetEncoding(raw, pageEncoding), CodePage));
}

class HtmlCssReader {
 public:
  explicit HtmlCssReader(HtmlReadContext& c) : c_(c) {}

  void read(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string line(text.substr(start, end - start));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      start = end + 1;
    }
    // The first line is the sheet's title.
    std::size_t i = 1;
    while (i < lines.size()) {
      const std::string lower = AsciiLowered(lines[i]);
      if (lower.rfind("/*", 0) == 0) {
        pending_ = commentText(lines[i]);
        ++i;
      } else if (lower.rfind("div.", 0) == 0 && !selectsTheClassAlone(lines[i], 4)) {
        // "div.menu ul li": the rule styles what stands in such divisions,
        // not the divisions themselves. Its comment goes with it.
        pending_.clear();
        block(lines, i);
      } else if (lower.rfind("div.", 0) == 0) {
        finish();
        // The comment names the rule right after it: read on, the comment of
        // the next rule would name this one (in a sheet without "a." rules)
        // and one comment would give two rules one name, and so one style.
        name_ = std::exchange(pending_, std::string());
        divClass_ = className(lines[i], 4);
        current_ = c_.NewObject(KindOrdinal(TOggettiHel::stileParagrafo));
        HtmlParaValues para;
        HtmlReadContext::TakeStyleValues(para, *current_);
        ApplyCssDeclarations(block(lines, i), para, false);
        HtmlReadContext::PutStyleValues(*current_, para);
      } else if (lower.rfind("a.", 0) == 0) {
        const std::size_t i0 = i;
        const std::string name = className(lines[i], 2);
        const std::string declarations = block(lines, i);
        if (current_ && name == divClass_ && selectsTheClassAlone(lines[i0], 2)) {
          HtmlParaValues para;
          HtmlReadContext::TakeStyleValues(para, *current_);
          ApplyCssDeclarations(declarations, para, true);
          HtmlReadContext::PutStyleValues(*current_, para);
          finish();
        }
      } else {
        ++i;
      }
    }
    finish();
  }

 private:
  // What stands between "/*" and "*/" (or the line's end), blanks trimmed:
  // "/* Title */" and "/*Title*/" both name Title.
  static std::string commentText(const std::string& line) {
    const std::size_t close = line.find("*/", 2);
    return trimmed(line.substr(2, close == std::string::npos ? std::string::npos : close - 2));
  }

  // Whether the selector of the rule on line is its class name alone (from
  // from): only blanks between the name and the "{" or the line's end.
  static bool selectsTheClassAlone(const std::string& line, std::size_t from) {
    const std::size_t end = line.find_first_of(" \t{", from);
    if (end == std::string::npos) return true;
    const std::size_t next = line.find_first_not_of(" \t", end);
    return next == std::string::npos || line[next] == '{';
  }

  static std::string className(const std::string& line, std::size_t from) {
    const std::size_t end = line.find_first_of(" \t{", from);
    return line.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }

  // The declarations after "{" on the selector line up to the "}" that ends
  // them (on that line or a following one); i moves past the block.
  static std::string block(const std::vector<std::string>& lines, std::size_t& i) {
    std::string text;
    const std::string& selector = lines[i];
    const std::size_t open = selector.find('{');
    ++i;
    if (open != std::string::npos) {
      const std::size_t close = selector.find('}', open);
      if (close != std::string::npos) return selector.substr(open + 1, close - open - 1);
      text = selector.substr(open + 1);
    }
    while (i < lines.size()) {
      const std::string& line = lines[i++];
      const std::size_t close = line.find('}');
      if (close != std::string::npos) {
        text += line.substr(0, close);
        break;
      }
      text += line;
    }
    return text;
  }

  void finish() {
    if (!current_) return;
    TAEHset& doc = c_.Document;
    current_->SetName(name_);
    // The style of its name with these attributes; else one with these
    // attributes and that name (or any, when it has no name); else the style
    // of that name whatever its attributes (also when a style with these
    // attributes has another name: re-reading a page exported with the
    // document's styles makes no new style).
    TAEHoggetto* named = name_.empty() ? nullptr : aeh::FindParaStyle(doc, name_);
    TAEHoggetto* taken = nullptr;
    if (named != nullptr && named->SameStyleAttributes(*current_)) {
      taken = named;
    } else if (TAEHoggetto* equal = aeh::FindParaStyleByAttributes(doc, *current_);
               equal != nullptr && (name_.empty() || AsciiUppered(equal->GetName()) == AsciiUppered(name_))) {
      taken = equal;
    } else {
      taken = named;
    }
    TAEHoggetto* style = taken;
    if (taken == nullptr) {
      if (!name_.empty()) {
        current_->SetName(aeh::UniqueParaStyleName(doc, name_));
        style = c_.Register(std::move(current_));
      } else {
        style = current_.get();
        c_.unregisteredStyles_.push_back(std::move(current_));
      }
    }
    current_.reset();
    if (style != nullptr) c_.ClassStyles.emplace_back(divClass_, style);
  }

  HtmlReadContext& c_;
  std::string pending_;  // the text of the last comment line
  std::string name_;     // the name of the current style
  std::string divClass_;
  std::unique_ptr<TAEHoggetto> current_;
};

void HtmlReadContext::ReadStyleSheetText(std::string_view Text) { HtmlCssReader(*this).read(Text); }
