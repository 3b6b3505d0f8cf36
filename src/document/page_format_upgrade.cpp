// The upgrade of page texts of format 0 and 1 to the current markup.
//
// A format-1 text is flat HTML-like text: characters and entities, tags
// "<" ... ">" that switch bold, italic, fixed-width fonts, colours and sizes,
// line breaks, alignment and list indents, object markers "<$" + 8 hex digits +
// ">" with "<%>" ending a link, and cells of tables closed by "<TF>" (a cell)
// and "<TE>" (the table's last cell). The upgrade reads it item by item and
// writes paragraph heads "<Z ...>" and font changes "<Y ...>" of the current
// markup in their place. A text cut short is upgraded as far as it goes: an
// unclosed tag at its end is dropped, and nothing is read past the 0 byte or
// the end of the content.

#include "document/document_object.h"
#include "document/document_access.h"
#include "document/page_text_services.h"
#include "document/record_layout.h"
#include "foundation/markup_tags.h"
#include "foundation/text_utils.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct OldFont {
  std::uint32_t color = 0;
  int size = 10;
  std::string name = "Arial";
  int style = 0;  // 1 bold, 2 italic
};

int oldFontSize(char digit, int current) {
  static constexpr int sizes[] = {8, 10, 12, 14, 19, 27, 34};
  if (digit < '1' || digit > '7') return current;
  return sizes[digit - '1'];
}

// Table record byte 95: left, right and justified stay, anything else centres.
int tableAlignment(int code) { return code == 0 || code == 1 || code == 3 ? code : 2; }

std::string markerOf(ObjectRef ref) { return ObjectMarker(static_cast<std::uint32_t>(ref)); }

class FormatOneUpgrade {
 public:
  explicit FormatOneUpgrade(TAEHoggetto& page)
      : page_(page),
        document_(page.Document()),
        linkColor_(ColorToHex(static_cast<std::uint32_t>(page.Record().i32(rec::page::LinkColor)))) {
    resetFont();
  }

  std::string run(std::string_view old) {
    out_ = "<Z S0 C" + linkColor_ + " >";
    MarkupTags tags(old, MarkupFormat::First);
    MarkupTag t;
    std::size_t i = 0;
    while (tags.next(t)) {
      characters(old.substr(i, t.at - i));
      const std::string_view whole = old.substr(t.at, t.length);
      if (whole.back() != '>' || whole.size() < 2) return out_;  // a tag cut short ends the text
      tag(whole);
      i = t.at + t.length;
    }
    characters(old.substr(i));
    return out_;
  }

 private:
  void resetFont() {
    font_ = OldFont{};
    font_.color = static_cast<std::uint32_t>(page_.Record().i32(rec::page::TextColor));
  }

  void fontTag() {
    out_ += "<Y c" + ColorToHex(font_.color) + " F\"" + font_.name + "\" s" + std::to_string(font_.size) + " y" +
            std::to_string(font_.style & 3) + " p0 >";
    pendingFont_ = false;
  }

  void head() {
    out_ += cellsToCome_ > 0 ? "<Z S1 " : "<Z S0 ";
    out_ += 'A';
    out_ += std::to_string(alignment_);
    out_ += ' ';
    if (indent_ > 0) {
      out_ += 'l';
      out_ += std::to_string(indent_);
      out_ += ' ';
    }
    out_ += 'C';
    out_ += linkColor_;
    out_ += " >";
    fontTag();
    hasContent_ = false;
  }

  void fontChanged() { pendingFont_ = true; }

  // Characters and entities go across as they are; an entity has no byte that
  // needs handling of its own, so copying byte by byte keeps it whole without
  // looking ahead for its ";". Bytes below 32 are dropped.
  void characters(std::string_view text) {
    for (const char c : text) {
      if (static_cast<unsigned char>(c) < 32) continue;
      hasContent_ = true;
      if (pendingFont_) fontTag();
      out_ += c;
    }
  }

  void cellEnd(bool tableEnd) {
    cellsToCome_ = std::max<std::int64_t>(0, cellsToCome_ - 1);
    if (!tableEnd) {
      alignment_ = tableAlignment_;
    } else if (!alignments_.empty()) {
      alignment_ = alignments_.back();
      alignments_.pop_back();
    }
    // The font and indent are reset before the head, so that the head and its
    // font tag already describe the text that follows. Written first, the head
    // would carry the ended cell's font and indent into the next cell, where
    // they would vanish again at its first font change or head.
    resetFont();
    indent_ = 0;
    out_ += "<T>";
    head();
  }

  void tag(std::string_view tag) {
    const std::string_view body = tag.substr(0, tag.size() - 1);  // without ">"
    auto at = [&](std::size_t n) { return n <= body.size() ? body[n - 1] : '\0'; };  // 1-based
    auto starts = [&](std::string_view prefix) { return body.substr(0, prefix.size()) == prefix; };

    if (starts("<$")) return marker(tag);
    if (tag == "<%>") {
      out_ += "<%>";
    } else if (starts("</B")) {
      font_.style &= ~1;
      fontChanged();
    } else if (starts("</I")) {
      font_.style &= ~2;
      fontChanged();
    } else if (starts("</P") || starts("</TT")) {
      font_.name = "Arial";
      fontChanged();
    } else if (starts("</U")) {
      indent_ = std::max(0, indent_ - 40);
      head();
    } else if (tag == "<B>") {
      font_.style |= 1;
      fontChanged();
    } else if (starts("<B")) {
      head();
    } else if (starts("<C")) {
      alignment_ = 2;
      head();
    } else if (starts("<DI")) {
      alignment_ = at(12) == 'R' ? 1 : 0;
      head();
    } else if (starts("<F") && at(7) == 'C') {
      std::string digits;
      for (std::size_t n = 14; n < 20; ++n) digits += at(n) ? at(n) : '0';
      font_.color = HexToColor(digits.c_str());
      fontChanged();
    } else if (starts("<F") && at(7) == 'S') {
      font_.size = oldFontSize(at(12), font_.size);
      fontChanged();
    } else if (starts("<I")) {
      font_.style |= 2;
      fontChanged();
    } else if (starts("<L")) {
      head();
    } else if (starts("<P") || starts("<TT")) {
      font_.name = "Courier New";
      fontChanged();
    } else if (starts("<TE")) {
      cellEnd(true);
    } else if (starts("<TF")) {
      cellEnd(false);
    } else if (starts("<U")) {
      indent_ += 40;
      head();
    } else if (!meaningfulInCurrentMarkup(tag)) {
      out_ += tag;
    }
  }

  // Old tags that the current markup would read as something of its own: a
  // skipped section ("<D", "<F", "<R" would hide the rest of the page up to a
  // closing tag that never comes), a paragraph head, a font change, a cell end
  // or a link tag. They are dropped instead of being copied.
  static bool meaningfulInCurrentMarkup(std::string_view tag) {
    if (tag.size() < 2) return true;
    switch (tag[1]) {
      case 'D':
      case 'F':
      case 'R':
      case 'Z':
      case 'Y':
      case '$':
      case '%':
      case '@': return true;
      default: return tag == "<T>";
    }
  }

  // An object marker; any other tag that begins "<$" is dropped.
  void marker(std::string_view tag) {
    std::uint32_t ref = 0;
    if (!ReadObjectMarker(tag, 0, ref) || tag.size() != ObjectMarkerLength) return;
    const int kind = RefKind(static_cast<ObjectRef>(ref));
    const int index = RefIndex(static_cast<ObjectRef>(ref));
    TAEHoggetto* found = document_ ? aeh::ObjectAt(*document_, kind, index) : nullptr;

    std::string written(tag);
    if (kind == KindOrdinal(TOggettiHel::zipLink)) {
      written = found ? markerOf(found->GetRef()) : "<$00000000>";
    } else if (KindHas(kind, KindFlag::FirstFormatPicture)) {
      // An image that is gone (or a slot that holds no image) leaves no marker.
      if (!found || found->IsDeleted() || found->Kind() != TOggettiHel::immagine) return;
      auto instance = std::make_unique<TAEHoggetto>();
      instance->SetDocument(document_);
      instance->Assign(*found);
      instance->SetIndex(-1);
      written = markerOf(TAEHoggetto::RegisterInSet(std::move(instance))->GetRef());
    } else if (kind == KindOrdinal(TOggettiHel::inputStat) && found && !found->IsDeleted() &&
               found->Subtype() >= 10 && found->Subtype() <= 14) {
      auto copy = std::make_unique<TAEHoggetto>();
      copy->SetDocument(document_);
      copy->Assign(*found);
      copy->SetKind(TOggettiHel::shortObj);
      copy->SetIndex(-1);
      written = markerOf(TAEHoggetto::RegisterInSet(std::move(copy))->GetRef());
      found->Clear();
    }

    if (found && !KindHas(found->KindByte(), KindFlag::FirstFormatLink) && pendingFont_) fontTag();
    if (found && found->Kind() == TOggettiHel::tabellaHtml && !found->IsDeleted()) {
      alignments_.push_back(alignment_);
      if (hasContent_) head();
      tableAlignment_ = tableAlignment(found->Record().u8(rec::table::Align));
      alignment_ = tableAlignment_;
      cellsToCome_ += static_cast<std::int64_t>(found->Record().u8(rec::table::Rows)) *
                      found->Record().u8(rec::table::Columns);
      resetFont();
      out_ += written;
      head();
    } else {
      out_ += written;
    }
    if (KindHas(kind, KindFlag::FirstFormatContent)) hasContent_ = true;
  }

  TAEHoggetto& page_;
  TAEHset* document_;
  const std::string linkColor_;
  std::string out_;
  OldFont font_;
  // Set at the start, so that the first paragraph's text is written in the
  // page's text colour like every later paragraph's.
  bool pendingFont_ = true;
  bool hasContent_ = false;
  int alignment_ = 0;
  int tableAlignment_ = 0;
  int indent_ = 0;
  std::int64_t cellsToCome_ = 0;
  std::vector<int> alignments_;
};

} // namespace

void TAEHoggetto::UpgradePageFormat() {
  if (kind_ != TOggettiHel::testoHtml || record_.u8(rec::page::Format) > 1 || !HasContent()) return;
  const QByteArray old = ContentBytes();
  // A block of the document file that cannot be read is left as it is rather
  // than replaced by an empty text.
  if (old.isEmpty() && contentInFile_) return;
  std::string upgraded = FormatOneUpgrade(*this).run(StoredPageText(old));
  upgraded += '\0';
  SetContent(QByteArray(upgraded.data(), static_cast<qsizetype>(upgraded.size())));
  record_.setU8(rec::page::Format, 2);
}
