// The HTML reader's object tags: links, pictures with their map zones,
// media, form fields, lists, text areas, notes and scripts. Each reader makes
// one document object from the tag's attributes (already parsed) or from the
// text up to its closing tag, registers it and writes its reference into the
// markup ("<$" + eight hex digits + ">").

#include "converters/html_form_fields.h"
#include "converters/html_read_context.h"
#include "converters/html_source_encoding.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include <QByteArray>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>


namespace {

// How the exported site's links to the keyword search begin.
constexpr std::string_view KeywordSearchCall = "javascript:oxelf_open('search-oxel.htm','oxelsearch'";
constexpr int LinkAddress = 5;
constexpr int LinkAddressCapacity = 127;
constexpr int NoteFlag = 17;
constexpr int FieldValue = 97;
constexpr int FieldValueCapacity = 79;
constexpr int ListOptionCount = 178;
constexpr int MaxMapZones = rec::instance::ZoneCount;
constexpr int MaxListOptions = 255;
constexpr int PictureNameCapacity = 32;
// The alignments of a picture of the text, by their placement codes; 5, a
// picture standing on the baseline, is what HTML draws without ALIGN.
const char* const PictureAligns[] = {"left", "right", "center", "top", "middle", "bottom"};
constexpr std::uint8_t BaselinePlacement = 5;

QByteArray bytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

std::uint8_t byteOf(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
std::int16_t int16Of(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

// An int32 0 and then the text: the second data block of scripts and media.
QByteArray withZeroHead(const std::string& text) {
  QByteArray block(4, '\0');
  block += bytes(text);
  return block;
}

bool isLocalPageExtension(const std::string& lowerAddress) {
  std::string path = lowerAddress.substr(0, lowerAddress.find_first_of("#?"));
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string ext = path.substr(dot);
  return ext == ".htm" || ext == ".html" || ext == ".txt";
}

// The number read from the digits and minus signs of a text (0 when none).
int digitsNumber(const std::string& text) { return StrToIntDigits(text, 0); }

} // namespace

// --- links ----------------------------------------------------------------------------------

TAEHoggetto* HtmlReadContext::MakeExternalLink(const std::string& Address) {
  auto link = NewObject(KindOrdinal(TOggettiHel::internetLink), 4);
  // A link holds 127 characters of its address: a longer one leads
  // elsewhere, which the import reports.
  if (Address.size() > static_cast<std::size_t>(LinkAddressCapacity)) ++CutAddresses;
  link->Record().setStr(LinkAddress, LinkAddressCapacity, Address);
  if (TAEHoggetto* equal = aeh::FindEqualObject(Document, *link)) return equal;
  return Register(std::move(link));
}

TAEHoggetto* HtmlReadContext::MakeLinkObject(const std::string& Address, bool Emit) {
  const std::size_t first = Address.find_first_not_of(' ');
  std::string address = first == std::string::npos ? std::string() : Address.substr(first);
  // A page that the exported site opens in a window of its own is a page of
  // the import like any other: its link leads to it.
  if (std::string opened = ExportedWindowLinkFile(address); !opened.empty()) address = std::move(opened);
  const std::string lower = AsciiLowered(address);
  TAEHoggetto* link = nullptr;
  if (lower.starts_with(KeywordSearchCall)) {
    // The exported site's keyword search: the link that opens it again (its
    // call is longer than an address the document keeps).
    auto search = NewObject(KindOrdinal(TOggettiHel::speclink), static_cast<int>(SpecialLinkSubtype::KeywordsWindow));
    search->Record().setI32(rec::speclink::Target, -1);
    link = aeh::FindEqualObject(Document, *search);
    if (link == nullptr) link = Register(std::move(search));
    if (Emit && link != nullptr) {
      if (ParaChars == -1) StartParagraph();
      WriteRef(*link);
    }
    return link;
  }
  const bool web = lower.find("http:") != std::string::npos || lower.find("https:") != std::string::npos ||
                   lower.find("ftp:") != std::string::npos || lower.find("mailto:") != std::string::npos;
  const QString path = web || !isLocalPageExtension(lower) ? QString() : ExpandLinkedPath(address);
  if (path.isEmpty()) {
    // A web address, a file that is no page, or a reference that names no
    // file under the imported folder: the address as it stands.
    link = MakeExternalLink(address);
  } else {
    auto file = NewObject(KindOrdinal(TOggettiHel::speclink), static_cast<int>(SpecialLinkSubtype::AutoImport));
    file->Record().setI32(rec::speclink::Target, -1);
    // The file's name in the document's characters, as the page made from
    // that file keeps it and as the link is read when followed.
    const std::string encoded = platform::fromUnicode(path, CodePage);
    file->SetContent(QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size())));
    link = Register(std::move(file));
    if (link != nullptr) Links.push_back({path, link->GetRef()});
  }
  if (Emit && link != nullptr) {
    if (ParaChars == -1) StartParagraph();
    WriteRef(*link);
  }
  return link;
}

// --- pictures and maps -----------------------------------------------------------------------

void HtmlReadContext::ReadImgTag() {
  if (!HasTagAttr("SRC")) return;
  TAEHoggetto* picture = ImportPicture(GetTagAttr("SRC"));
  if (picture == nullptr) {
    // The mark stands where the picture would, in its paragraph (a table
    // cell's too), as a word with its blank.
    if (ParaChars < 0) StartParagraph();
    Markup += "[i] ";
    ParaChars += 4;
    BlankPending = true;
    return;
  }
  auto instance = NewObject(KindOrdinal(TOggettiHel::immagineNew));
  ObjectRecord& r = instance->Record();
  r.setI32(rec::instance::Picture, picture->Index());
  // A picture of the text stands in its line, as HTML draws one without
  // ALIGN: embedded in the paragraph, standing on the baseline, without a
  // name until ALT gives one. (The kind's empty record would place it freely
  // at -1 %, with a size of -1 and a name of 0xFF bytes.)
  r.setU8(rec::instance::Placement, BaselinePlacement);
  r.setStr(rec::instance::Name, PictureNameCapacity, {});
  r.setU8(rec::instance::Byte23, 0);
  // Its natural size is the picture's, so that the editor keeps the size
  // shown; WIDTH and HEIGHT give that size, one alone scaling the other as a
  // browser does, neither leaving the natural size.
  const int naturalWidth = picture->Record().i16(rec::picture::Width);
  const int naturalHeight = picture->Record().i16(rec::picture::Height);
  r.setI16(rec::instance::Width15, int16Of(naturalWidth));
  r.setI16(rec::instance::Height17, int16Of(naturalHeight));
  auto size = [this](std::string_view name) {
    if (!HasTagAttr(name)) return -1;
    return GetTagIntAttr(name, 100);
  };
  int width = size("WIDTH");
  int height = size("HEIGHT");
  auto scaled = [](int value, int to, int from) {
    return from > 0 ? static_cast<int>(std::lround(static_cast<double>(value) * to / from)) : to;
  };
  if (width < 0 && height < 0) {
    width = naturalWidth;
    height = naturalHeight;
  } else if (width < 0) {
    width = scaled(height, naturalWidth, naturalHeight);
  } else if (height < 0) {
    height = scaled(width, naturalHeight, naturalWidth);
  }
  r.setI16(rec::instance::Width19, int16Of(width));
  r.setI16(rec::instance::Height21, int16Of(height));
  if (HasTagAttr("LOWSRC")) {
    if (TAEHoggetto* low = ImportPicture(GetTagAttr("LOWSRC"))) r.setI32(rec::instance::Picture5, low->Index());
  }
  if (HasTagAttr("USEMAP")) {
    std::string name = GetTagAttr("USEMAP");
    if (!name.empty() && name[0] == '#') name.erase(0, 1);
    name = AsciiLowered(name);
    for (const auto& [mapName, zones] : Maps) {
      if (mapName != name) continue;
      for (std::size_t i = 0; i < zones.size(); ++i)
        r.setU8(rec::instance::Zones + static_cast<int>(i), zones[i]);
      break;
    }
  }
  if (HasTagAttr("ALT"))
    r.setStr(rec::instance::Name, PictureNameCapacity, GetTagAttr("ALT").substr(0, PictureNameCapacity));
  const std::string align = AsciiLowered(GetTagAttr("ALIGN"));
  for (std::size_t i = 0; i < std::size(PictureAligns); ++i)
    if (align == PictureAligns[i]) r.setU8(rec::instance::Placement, static_cast<std::uint8_t>(i));
  r.setU8(rec::instance::Byte14, 0);
  TAEHoggetto* made = Register(std::move(instance));
  if (made == nullptr) return;
  // The picture is a character of its paragraph, as a word is: a cell's
  // paragraph is started for it, and the white space after it is kept.
  if (ParaChars < 0) StartParagraph();
  WriteRef(*made);
  ++ParaChars;
  BlankPending = false;
}

void HtmlReadContext::ReadMapTag(std::size_t TagStart) {
  ParseTagAttributes(TagStart + 1);
  if (!HasTagAttr("NAME")) {
    // No map: the tag is passed over as any unknown tag.
    const std::size_t gt = NextGreater(TagStart);
    if (gt == std::string::npos) Stopped = true;
    else Pos = gt + 1;
    return;
  }
  std::vector<std::uint8_t> zones(rec::picture::ZoneBytes, 0xFF);
  const std::string mapName = AsciiLowered(GetTagAttr("NAME"));
  int count = 0;
  std::size_t p = NextGreater(TagStart);
  if (p == std::string::npos) {
    Stopped = true;
    return;
  }
  ++p;
  // Tag by tag up to the closing "map"; areas past the thirtieth are read
  // and dropped.
  while (p < EndPos) {
    const std::size_t lt = Source.find('<', p);
    if (lt == std::string::npos || lt >= EndPos) {
      p = EndPos;
      break;
    }
    const std::size_t gt = NextGreater(lt);
    if (gt == std::string::npos) {
      p = EndPos;
      break;
    }
    if (At(lt + 1) == '/' && StartsWith(lt + 2, "map")) {
      p = gt + 1;
      break;
    }
    if (StartsWith(lt + 1, "area") && count < MaxMapZones) {
      ParseTagAttributes(lt + 1);
      const int zone = count++;
      std::uint8_t* z = zones.data() + zone * rec::instance::ZoneStride;
      std::int32_t linkRef = -1;
      if (TAEHoggetto* link = MakeLinkObject(GetTagAttr("HREF"), false)) linkRef = link->GetRef();
      int x = 10 * zone, y = 0, w = 20, h = 20;
      const std::string shape = AsciiLowered(GetTagAttr("SHAPE"));
      if (!HasTagAttr("SHAPE") || shape == "rect") {
        std::vector<std::string> numbers;
        std::string item;
        for (const char ch : GetTagAttr("COORDS") + ",") {
          if (ch == ',') {
            numbers.push_back(item);
            item.clear();
          } else {
            item += ch;
          }
        }
        if (numbers.size() >= 4) {
          const int x1 = digitsNumber(numbers[0]), y1 = digitsNumber(numbers[1]);
          const int x2 = digitsNumber(numbers[2]), y2 = digitsNumber(numbers[3]);
          x = x1;
          y = y1;
          w = std::max(5, x2 - x1);
          h = std::max(5, y2 - y1);
        }
      }
      auto put32 = [](std::uint8_t* at, std::int32_t v) {
        for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
      };
      auto put16 = [](std::uint8_t* at, int v) {
        const auto u = static_cast<std::uint16_t>(int16Of(v));
        at[0] = static_cast<std::uint8_t>(u & 0xFF);
        at[1] = static_cast<std::uint8_t>(u >> 8);
      };
      put32(z, linkRef);
      // The entry's second field is 0 in a zone of its own, as the page
      // editor writes it; only the free entries after it stay 0xFF.
      put32(z + 4, 0);
      put16(z + 8, x);
      put16(z + 10, y);
      put16(z + 12, w);
      put16(z + 14, h);
    }
    p = gt + 1;
  }
  Maps.emplace_back(mapName, std::move(zones));
  Pos = std::min(p, EndPos);
}

// --- media ----------------------------------------------------------------------------------

namespace {

// The text outside tags from p up to a closing tag whose name begins with
// word; the position after that tag's ">" (the end when there is none).
std::string textUpTo(HtmlReadContext& c, std::size_t p, std::string_view word, std::size_t& after, bool& closed) {
  std::string text;
  closed = false;
  while (p < c.EndPos && c.Source[p] != '\0') {
    if (c.Source[p] != '<') {
      text += c.Source[p++];
      continue;
    }
    const std::size_t gt = c.NextGreater(p);
    if (gt == std::string::npos) {
      p = c.EndPos;
      break;
    }
    if (c.At(p + 1) == '/' && c.StartsWith(p + 2, word)) {
      closed = true;
      p = gt + 1;
      break;
    }
    p = gt + 1;
  }
  after = std::min(p, c.EndPos);
  return text;
}

} // namespace

void HtmlReadContext::ReadEmbedTag() {
  const std::size_t gt = NextGreater(Pos);
  if (gt == std::string::npos) {
    Stopped = true;
    return;
  }
  std::size_t after = gt + 1;
  bool closed = false;
  const std::string inner = textUpTo(*this, gt + 1, "embed", after, closed);
  auto media = NewObject(KindOrdinal(TOggettiHel::multiMedia), 5);
  media->SetAttrBlock(withZeroHead(inner));
  if (TAEHoggetto* made = Register(std::move(media))) WriteRef(*made);
  Pos = after;
}

// --- form fields ----------------------------------------------------------------------------

void HtmlReadContext::ReadInputTag() {
  const std::string type = AsciiLowered(GetTagAttr("TYPE"));
  std::unique_ptr<TAEHoggetto> field;
  auto nameAndValue = [this](TAEHoggetto& object) {
    object.Record().setStr(rec::field::Name, FieldNameCapacity, GetTagAttr("NAME"));
    object.Record().setStr(FieldValue, FieldValueCapacity, GetTagAttr("VALUE"));
  };
  // The boxes pages write for an address, a number, a date and the like
  // ("email", "tel", "number", "date", ...) take typed text as a text box does.
  static const std::string_view typedText[] = {"email", "tel",  "url",  "search",         "number",  "date",
                                               "time",  "month", "week", "datetime-local", "datetime"};
  const bool typed = std::find(std::begin(typedText), std::end(typedText), type) != std::end(typedText);
  int inputType = -1;
  if (type.empty() || type == "edit" || type == "text" || type == "int" || typed) inputType = 1;
  else if (type == "password") inputType = 2;
  else if (type == "file") inputType = 3;
  else if (type == "hidden") inputType = 5;
  else if (type == "radio") inputType = 6;
  else if (type == "checkbox") inputType = 7;
  if (inputType > 0) {
    field = NewObject(KindOrdinal(TOggettiHel::inputStat), inputType);
    nameAndValue(*field);
    field->Record().setU8(rec::field::StatSize, byteOf(GetTagIntAttr("SIZE", 20)));
    field->Record().setU8(rec::field::StatChecked, HasTagAttr("CHECKED") ? 1 : 0);
    // A text or password box shows the text its page gave it: the page
    // shows it first, and the form sends it unless the reader changes it.
    if ((inputType == 1 || inputType == 2) && !GetTagAttr("VALUE").empty())
      field->Record().setU8(rec::field::StatInitial, 1);
    // A check box or radio button without VALUE sends "on" when ticked, in
    // a browser as from the field dialog.
    if ((inputType == 6 || inputType == 7) && !HasTagAttr("VALUE"))
      field->Record().setStr(FieldValue, FieldValueCapacity, "on");
  } else if (type == "submit" || type == "reset") {
    field = NewObject(KindOrdinal(TOggettiHel::bottoneCGI), type == "submit" ? 1 : 3);
    nameAndValue(*field);
    if (GetTagAttr("VALUE").empty())
      field->Record().setStr(FieldValue, FieldValueCapacity, type == "submit" ? "Submit" : "Reset");
  } else if (type == "image") {
    // The picture and its sizes go where the button keeps them (as the
    // button dialog writes them), for the editor, the reader and the export
    // to show it: the picture's own size, and WIDTH and HEIGHT when given.
    field = NewObject(KindOrdinal(TOggettiHel::bottoneCGI), 2);
    ObjectRecord& r = field->Record();
    int ownWidth = 100, ownHeight = 100;
    if (TAEHoggetto* picture = ImportPicture(GetTagAttr("SRC"))) {
      r.setI32(rec::field::ButtonPicture, picture->Index());
      ownWidth = picture->Record().i16(rec::picture::Width);
      ownHeight = picture->Record().i16(rec::picture::Height);
    }
    r.setI16(rec::field::ButtonOwnWidth, int16Of(ownWidth));
    r.setI16(rec::field::ButtonOwnHeight, int16Of(ownHeight));
    r.setI16(rec::field::ButtonShownWidth, int16Of(HasTagAttr("WIDTH") ? GetTagIntAttr("WIDTH", 100) : ownWidth));
    r.setI16(rec::field::ButtonShownHeight, int16Of(HasTagAttr("HEIGHT") ? GetTagIntAttr("HEIGHT", 100) : ownHeight));
    r.setU8(rec::field::ButtonPercent, 0);
    nameAndValue(*field);
  }
  if (!field) return;
  if (TAEHoggetto* made = Register(std::move(field))) WriteRef(*made);
}

void HtmlReadContext::ReadFormTag() {
  auto form = NewObject(KindOrdinal(TOggettiHel::inizioForm));
  const std::string method = AsciiLowered(GetTagAttr("METHOD"));
  if (method.empty() || method == "post") form->SetSubtype(2);
  else if (method == "get") form->SetSubtype(1);
  const std::string action = GetTagAttr("ACTION");
  form->Record().setStr(rec::field::Name, FormActionCapacity, action);
  if (AsciiLowered(action).rfind("mailto:", 0) == 0) form->SetSubtype(4);
  if (HasTagAttr("ENCTYPE")) {
    form->Record().setU8(FormEnctypeSwitch, 1);
    form->Record().setStr(FormEnctype, FormEnctypeCapacity, GetTagAttr("ENCTYPE"));
  } else {
    form->Record().setU8(FormEnctypeSwitch, 0);
    form->Record().setStr(FormEnctype, FormEnctypeCapacity, std::string());
  }
  if (TAEHoggetto* made = Register(std::move(form))) WriteRef(*made);
}

void HtmlReadContext::ReadSelectTag() {
  const int size = GetTagIntAttr("SIZE", 1);
  auto list = NewObject(KindOrdinal(TOggettiHel::inputStat), size == 1 ? 9 : 8);
  ObjectRecord& r = list->Record();
  r.setStr(rec::field::Name, FieldNameCapacity, GetTagAttr("NAME"));
  r.setU8(rec::field::StatMultiple, HasTagAttr("MULTIPLE") ? 1 : 0);
  // A list keeps the rows it shows; a combo box's size is its width in
  // characters, which SIZE does not give (0: the default width).
  r.setU8(rec::field::StatSize, size == 1 ? 0 : byteOf(size));
  std::string options;
  int count = 0;
  bool open = false;
  std::string display, value;
  bool selected = false;
  bool hasValue = false;
  auto closeOption = [&] {
    if (!open) return;
    open = false;
    if (count >= MaxListOptions) return;
    ++count;
    // The text shows its character references as a browser shows them
    // ("Caff&egrave;" is "Caffè"); VALUE was read so as an attribute.
    int lost = 0;
    const std::string shown = HtmlDecodedText(display, CodePage, &lost, false);
    LostChars += lost;
    // An option without VALUE sends its text, as in a browser: its blanks
    // folded and none at either end.
    std::string sent = value;
    if (!hasValue) {
      sent.clear();
      for (const char ch : shown) {
        if (ch == ' ' || ch == '\t') {
          if (!sent.empty() && sent.back() != ' ') sent += ' ';
        } else {
          sent += ch;
        }
      }
      if (!sent.empty() && sent.back() == ' ') sent.pop_back();
    }
    options += TypographicText(shown) + "\n" + TypographicText(sent) + "\n" + (selected ? "X\n" : "\n");
  };
  const std::size_t tagEnd = NextGreater(Pos);
  if (tagEnd == std::string::npos) {
    Stopped = true;
    return;
  }
  std::size_t p = tagEnd + 1;
  while (p < EndPos && Source[p] != '\0') {
    const char ch = Source[p];
    if (ch != '<') {
      if (open && static_cast<unsigned char>(ch) > 31) display += ch;
      ++p;
      continue;
    }
    const std::size_t gt = NextGreater(p);
    if (gt == std::string::npos) {
      p = EndPos;
      break;
    }
    const bool closing = At(p + 1) == '/';
    const bool closingS = closing && (At(p + 2) == 's' || At(p + 2) == 'S');
    if (!(closingS && !StartsWith(p + 2, "select"))) closeOption();
    if (closing && StartsWith(p + 2, "select")) {
      p = gt + 1;
      break;
    }
    if (!closing && StartsWith(p + 1, "option")) {
      ParseTagAttributes(p + 1);
      open = true;
      display.clear();
      value = GetTagAttr("VALUE");
      hasValue = HasTagAttr("VALUE");
      selected = HasTagAttr("SELECTED");
    }
    p = gt + 1;
  }
  closeOption();
  r.setU8(ListOptionCount, byteOf(count));
  list->SetContent(bytes(options));
  if (TAEHoggetto* made = Register(std::move(list))) WriteRef(*made);
  Pos = std::min(p, EndPos);
}

void HtmlReadContext::ReadTextareaTag() {
  auto area = NewObject(KindOrdinal(TOggettiHel::inputStat), 4);
  ObjectRecord& r = area->Record();
  r.setU8(rec::field::StatMemoRows, byteOf(GetTagIntAttr("ROWS", 8)));
  r.setU8(rec::field::StatMemoColumns, byteOf(GetTagIntAttr("COLS", 40)));
  r.setStr(rec::field::Name, FieldNameCapacity, GetTagAttr("NAME"));
  const std::size_t tagEnd = NextGreater(Pos);
  if (tagEnd == std::string::npos) {
    Stopped = true;
    return;
  }
  std::string text;
  std::size_t p = tagEnd + 1;
  bool closed = false;
  while (p < EndPos && Source[p] != '\0') {
    if (Source[p] == '<' && At(p + 1) == '/' && StartsWith(p + 2, "textarea")) {
      const std::size_t gt = NextGreater(p);
      p = gt == std::string::npos ? EndPos : gt + 1;
      closed = true;
      break;
    }
    const auto u = static_cast<unsigned char>(Source[p]);
    if (u >= 32 || u == 9 || u == 10 || u == 13) text += Source[p];
    ++p;
  }
  // A text area without its closing tag gets no text. The text its page
  // gave it is the text it shows first, as a text box's value is, with its
  // character references read as a browser reads them ("&lt;" is "<").
  if (closed) {
    int lost = 0;
    text = HtmlDecodedText(text, CodePage, &lost, false);
    LostChars += lost;
    area->SetContent(bytes(text));
    if (!text.empty()) r.setU8(rec::field::StatInitial, 1);
  }
  if (TAEHoggetto* made = Register(std::move(area))) WriteRef(*made);
  Pos = std::min(p, EndPos);
}

// --- notes and scripts ----------------------------------------------------------------------

void HtmlReadContext::InsertCodeObject(std::size_t Start, std::size_t End, const std::string& FirstLine,
                                       int Subtype) {
  auto object = NewObject(KindOrdinal(TOggettiHel::shortObj), Subtype);
  End = std::min(End, Source.size());
  const std::string text = Start < End ? Source.substr(Start, End - Start) : std::string();
  if (Subtype == 10) {
    object->Record().setU8(NoteFlag, 1);
    object->SetContent(bytes(FirstLine + "\r\n" + text));
  } else if (Subtype == 11) {
    object->SetAttrBlock(withZeroHead(text));
  }
  if (TAEHoggetto* made = Register(std::move(object))) WriteRef(*made);
}

void HtmlReadContext::ReadCommentTag() {
  const std::size_t start = Pos + 2;
  std::size_t textEnd = std::string::npos;
  std::size_t after = std::string::npos;
  std::size_t textStart = start;
  if (Source.compare(start, 2, "--") == 0) {
    textStart = start + 2;
    // A comment ends at "-->": a ">" inside it is part of its text.
    const std::size_t close = CommentClose(textStart);
    if (close != std::string::npos) {
      textEnd = std::max(textStart, close - 2);
      after = close + 1;
    }
  }
  if (after == std::string::npos) {
    const std::size_t gt = NextGreater(start);
    if (gt == std::string::npos) {
      Stopped = true;
      return;
    }
    textEnd = gt;
    after = gt + 1;
  }
  // The page marker of an exported page is no note of the page.
  if (Source.compare(start, 10, "--pageOxel") != 0 && Source.compare(start, 10, "-- pagOxel") != 0) {
    InsertCodeObject(std::min(textStart, textEnd), textEnd, "n.n.", 10);
  }
  Pos = after;
}
