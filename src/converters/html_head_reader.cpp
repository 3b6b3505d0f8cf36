// What the HTML reader keeps of a page's head for its export: meta tags,
// comments, scripts and style-sheet links, each once. Tags are written again
// from their attributes as they were read, with the values escaped, so that
// nothing in a value can become markup in the exported page; the script and
// style files a page loads from beside it are carried into the document as
// file objects and named by their placeholders, as pictures are.

#include "converters/html_read_context.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>

namespace {

// A value between double quotes: the quote and the angle brackets as
// references; character references already in it stay as they are.
std::string headAttrValue(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c; break;
    }
  }
  return out;
}

// The position of "</script" (any case) at or after From; npos when none.
std::size_t scriptEnd(const HtmlReadContext& c, std::size_t From) {
  for (std::size_t p = c.Source.find('<', From); p != std::string::npos && p < c.EndPos;
       p = c.Source.find('<', p + 1)) {
    if (c.StartsWith(p + 1, "/script")) return p;
  }
  return std::string::npos;
}

} // namespace

void HtmlReadContext::KeepHeadElement(const std::string& Element) {
  if (std::find(keptHead_.begin(), keptHead_.end(), Element) != keptHead_.end()) return;
  keptHead_.push_back(Element);
  HeadText += Element + "\r\n";
}

std::string HtmlReadContext::CarriedFile(const std::string& Reference) {
  const QString path = ExpandLinkedPath(Reference.substr(0, Reference.find_first_of("?#")));
  if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
  TAEHoggetto* file = nullptr;
  for (const auto& [carried, object] : carriedFiles_)
    if (carried == path) file = object;
  if (!file) {
    file = aeh::AddFileObject(Document, path, std::make_unique<TAEHoggetto>());
    if (!file) return {};
    carriedFiles_.emplace_back(path, file);
  }
  // The blank ends the placeholder, as every placeholder of attribute text.
  return "!RefF:" + IntToHexLower(static_cast<std::uint32_t>(file->GetRef()), 8) + " ";
}

void HtmlReadContext::KeepHeadTag(std::string_view Name, std::string_view Carried) {
  const bool anyValue = std::any_of(AttrValues.begin(), AttrValues.end(), [](const std::string& v) { return !v.empty(); });
  if (!anyValue) return;
  std::string tag = "<" + std::string(Name);
  for (std::size_t i = 0; i < AttrNames.size(); ++i) {
    std::string value = AttrValues[i];
    if (!Carried.empty() && AttrNames[i] == Carried) {
      if (std::string placeholder = CarriedFile(value); !placeholder.empty()) value = std::move(placeholder);
    }
    tag += " " + AsciiLowered(AttrNames[i]) + "=\"" + headAttrValue(value) + "\"";
  }
  KeepHeadElement(tag + ">");
}

void HtmlReadContext::ReadHeadScript(std::size_t From) {
  const std::size_t gt = ParseTagAttributes(From + 1);
  if (gt == From + 1 || gt >= EndPos) {
    Stopped = true;
    return;
  }
  // A script's text is no markup: nothing in it opens or closes a tag, up
  // to its closing tag (a script written "<script ... />" has none).
  const bool selfClosing = gt > From && Source[gt - 1] == '/';
  const std::size_t close = selfClosing ? std::string::npos : scriptEnd(*this, gt + 1);
  const std::string text = close == std::string::npos ? std::string() : Source.substr(gt + 1, close - gt - 1);
  std::string tag = "<script";
  for (std::size_t i = 0; i < AttrNames.size(); ++i) {
    std::string value = AttrValues[i];
    if (AttrNames[i] == "SRC") {
      if (std::string placeholder = CarriedFile(value); !placeholder.empty()) value = std::move(placeholder);
    }
    tag += " " + AsciiLowered(AttrNames[i]) + "=\"" + headAttrValue(value) + "\"";
  }
  if (InHead) KeepHeadElement(tag + ">" + text + "</script>");
  if (close == std::string::npos) {
    Pos = gt + 1;
    return;
  }
  const std::size_t closeGt = NextGreater(close);
  Pos = closeGt == std::string::npos ? EndPos : closeGt + 1;
}
