// Services on the stored markup text of pages: plain text, search, word
// counts, titles, navigation links, keywords, browse sequences, style
// renumbering and the resolution of "Auto import" links. They work on the page
// object's content block and never build a page instance.

#include "document/page_text_services.h"
#include "document/page_search.h"

#include "document/document_object.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/reference_fields.h"
#include "document/link_kinds.h"
#include "foundation/html_entities.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <cstdlib>

bool TAEHoggetto::ReplaceParaStyleInPage(int oldStyle, int newStyle) {
  if (kind_ != TOggettiHel::testoHtml) return true;
  const QByteArray text = ContentBytes();
  QByteArray out;
  out.reserve(text.size() + 16);
  bool changed = false;
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype head = text.indexOf("<Z ", i);
    if (head < 0) {
      out.append(text.mid(i));
      break;
    }
    out.append(text.mid(i, head - i));
    // The style number runs from after "S" to the next blank, within 12 characters.
    const qsizetype s = head + 3;
    long style = -10000000;
    qsizetype afterNumber = -1;
    if (s < text.size() && text[s] == 'S') {
      const qsizetype blank = text.indexOf(' ', s + 1);
      if (blank >= 0 && blank - (s + 1) <= 12) {
        style = std::strtol(text.mid(s + 1, blank - s - 1).constData(), nullptr, 10);
        afterNumber = blank + 1;
      } else {
        MsgError(QStringLiteral("Truncated line!"));
      }
    }
    if (style == oldStyle && afterNumber >= 0) {
      const qsizetype close = text.indexOf('>', afterNumber);
      const qsizetype end = close < 0 ? text.size() : close + 1;
      out.append("<Z S").append(QByteArray::number(newStyle)).append(' ');
      out.append(text.mid(afterNumber, end - afterNumber));
      i = end;
      changed = true;
    } else {
      out.append("<Z ");
      i = head + 3;
    }
  }
  if (changed) {
    SetContent(out);
    if (document_) SetStamp(aeh::SaveCounter(*document_));
  }
  return true;
}

namespace {

// The page an "Auto import" special link names by key; nullptr for any other
// object or when no page carries that key.
TAEHoggetto* autoImportTarget(TAEHset& doc, ObjectRef ref) {
  TAEHoggetto* link = aeh::ObjectByRef(doc, ref);
  if (!IsSpecialLink(link, SpecialLinkSubtype::AutoImport) || link->IsDeleted()) return nullptr;
  const QByteArray key = link->ContentBytes();
  return aeh::FindPageByKey(doc, std::string(key.constData(), static_cast<std::size_t>(key.size())));
}

// A reference held inside an object: an Auto-import link becomes its target,
// a reference to nothing becomes -1, others stay.
void resolveField(TAEHset& doc, ObjectRecord& r, int offset) {
  const ObjectRef ref = r.i32(offset);
  if (ref == NoRef) return;
  if (TAEHoggetto* target = autoImportTarget(doc, ref)) {
    r.setI32(offset, target->GetRef());
  } else if (!aeh::ObjectByRef(doc, ref)) {
    r.setI32(offset, NoRef);
  }
}

} // namespace

void TAEHoggetto::ResolveAutoImportLinks() {
  if (kind_ != TOggettiHel::testoHtml || !document_) return;
  if (!HasContent()) {
    SetContent(QByteArray("<Z S0 >", 7) + QByteArray(1, '\0'));
    return;
  }
  if (!pageReadable()) return;
  QByteArray text = ContentBytes();
  bool changed = false;
  std::vector<std::pair<std::size_t, ObjectRef>> markers;
  ForEachObjectMarker(StoredPageText(text), PageTextFormat(*this), [&](std::size_t at, std::uint32_t ref) {
    markers.emplace_back(at, static_cast<ObjectRef>(ref));
  });
  for (const auto& [at, ref] : markers) {
    if (!KindHas(RefKind(ref), KindFlag::AutoImportExamined)) continue;
    if (TAEHoggetto* target = autoImportTarget(*document_, ref)) {
      RewriteObjectMarker(text.data() + at, static_cast<std::uint32_t>(target->GetRef()));
      changed = true;
      continue;
    }
    TAEHoggetto* object = aeh::ObjectByRef(*document_, ref);
    if (!object || object->IsDeleted()) continue;
    for (const int offset : RefFieldOffsets(*object, PassAutoImport)) resolveField(*document_, object->Record(), offset);
  }
  if (changed) SetContent(text);
}

// --- scanning stored markup -----------------------------------------------------------

std::string_view StoredPageText(const QByteArray& bytes) {
  const qsizetype zero = bytes.indexOf('\0');
  return std::string_view(bytes.constData(), static_cast<std::size_t>(zero < 0 ? bytes.size() : zero));
}

MarkupFormat PageTextFormat(const TAEHoggetto& page) {
  return page.Record().u8(rec::page::Format) > 1 ? MarkupFormat::Current : MarkupFormat::First;
}

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Where reading goes on after the tag at lt: after its ">", or after the
// closing "<d>", "<f>", "<r>" of a skipped section; the end of the text when a
// tag is cut short or a section is never closed.
std::size_t afterTag(std::string_view text, std::size_t lt, MarkupFormat format) {
  MarkupTags tags(text.substr(lt), format);
  MarkupTag tag;
  return tags.next(tag) ? lt + tag.length : text.size();
}

bool isParagraphHead(std::string_view text, std::size_t lt) { return lt + 1 < text.size() && text[lt + 1] == 'Z'; }

bool isPage(const TAEHoggetto& o) { return o.Kind() == TOggettiHel::testoHtml; }


int codePageOf(const TAEHoggetto& o) { return o.Document() ? aeh::CodePage(*o.Document()) : platform::DefaultCodePage; }

// Trims leading characters up to the blank (32), as the title search does.
void cutLeadingBlanks(std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && static_cast<unsigned char>(text[n]) <= 32) ++n;
  text.erase(0, n);
}

bool occurs(const std::string& text, const std::string& term) { return !term.empty() && text.find(term) != npos; }

} // namespace

std::string MarkupPlainText(std::string_view markup, MarkupFormat format) {
  std::string collected;
  std::size_t i = 0;
  while (i < markup.size()) {
    const std::size_t lt = markup.find('<', i);
    // Bytes below 32 are no characters of a page (the markup reader and the
    // upgrade skip them). Above all, a repeated font tag is overwritten by
    // bytes of value 3 on commit: kept here, they would split the word around
    // the tag, so that counts and searches changed with a mere commit.
    for (std::size_t k = i; k < std::min(lt, markup.size()); ++k) {
      if (static_cast<unsigned char>(markup[k]) >= 32) collected += markup[k];
    }
    if (lt == npos) break;
    if (format == MarkupFormat::Current && isParagraphHead(markup, lt)) collected += "\r\n";
    i = afterTag(markup, lt, format);
  }
  return DecodeEntitiesRange(collected.data(), collected.data() + collected.size());
}


int CountWords(std::string_view Text, int Options, int& Paragraphs, int& Characters, int CodePage) {
  int words = 0;
  bool inWord = false;
  bool wordHasNonDigit = false;
  auto endWord = [&] {
    if (inWord && ((Options & 1) || wordHasNonDigit)) ++words;
    inWord = false;
    wordHasNonDigit = false;
  };
  for (const char ch : Text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      ++Paragraphs;
      endWord();
    } else if (c == '\r') {
      continue;
    } else if ((c >= '0' && c <= '9') || IsCodePageLetter(ch, CodePage)) {
      ++Characters;
      inWord = true;
      if (c < '0' || c > '9') wordHasNonDigit = true;
    } else {
      endWord();
      if (Options & 2) ++Characters;
    }
  }
  endWord();
  return words;
}

// --- plain text, search and word count --------------------------------------------------

void TAEHoggetto::PlainText(int Options, std::string& Text) const {
  Text.clear();
  if (!isPage(*this) || !HasContent()) return;
  const QByteArray bytes = ContentBytes();
  Text = MarkupPlainText(StoredPageText(bytes), PageTextFormat(*this));
  // Lower-cased after decoding, so that a character written as a numeric
  // reference folds like the same character written plainly.
  if (!(Options & 2)) Text = CodePageLowered(Text, codePageOf(*this));
}

void TAEHoggetto::MatchSearch(std::string Term1, std::string Term2, std::string& Found, int Options,
                              std::string Alt2, std::string Alt1) {
  Found.clear();
  if (!isPage(*this) || !HasContent() || !CheckPageAccess()) return;
  if (!(Options & 2)) {
    const int codePage = codePageOf(*this);
    for (std::string* term : {&Term1, &Term2, &Alt1, &Alt2}) *term = CodePageLowered(*term, codePage);
  }
  SearchTerms terms = CloseUpSearchTerms({std::move(Term1), std::move(Term2), std::move(Alt1), std::move(Alt2)});
  Term1 = std::move(terms.Word);
  Term2 = std::move(terms.WordAnd);
  Alt1 = std::move(terms.OrWord);
  Alt2 = std::move(terms.OrAnd);
  std::string text;
  PlainText(Options, text);
  if (occurs(text, Term1) && (Term2.empty() || occurs(text, Term2))) {
    Found = Term1;
  } else if (!Alt1.empty() && occurs(text, Alt1) && (Alt2.empty() || occurs(text, Alt2))) {
    Found = Alt1;
  }
}

int TAEHoggetto::CountWords(int Options, int& Lines, int& Chars) {
  if (!isPage(*this) || IsDeleted()) return 0;
  std::string text;
  PlainText(0, text);
  return ::CountWords(text, Options, Lines, Chars, codePageOf(*this));
}

// --- titles and navigation ---------------------------------------------------------------

void TAEHoggetto::GetPageTitle(std::string& Title) const {
  Title = GetAttribute("$$title$$");
  if (Title.empty()) Title = StripBraceTag(GetName());
}

void TAEHoggetto::AutoTitle() {
  if (!isPage(*this) || GetName() != "Senza titolo" || !HasContent()) return;
  const QByteArray bytes = ContentBytes();
  const std::string_view text = StoredPageText(bytes);
  // Skipped sections ("<D" ... "<d>" and the like) are passed over as the
  // plain text passes them: no reader shows them, so a title taken from them
  // would name the page by text it does not show.
  const MarkupFormat format = PageTextFormat(*this);
  std::string collected;
  std::size_t i = 0;
  while (i < text.size() && collected.size() <= 35) {
    const std::size_t lt = text.find('<', i);
    collected.append(text.substr(i, (lt == npos ? text.size() : lt) - i));
    cutLeadingBlanks(collected);
    if (lt == npos || collected.size() > 35) break;
    if (isParagraphHead(text, lt)) {
      if (collected.size() > 5) {
        if (collected != "...continua") break;
        collected.clear();
      } else if (!collected.empty() && collected.back() != ' ') {
        collected += ' ';
      }
    }
    i = afterTag(text, lt, format);
  }
  cutLeadingBlanks(collected);
  const std::size_t run = collected.find("   ");
  if (run != npos && run >= 2) collected.resize(run);
  const std::string title = TypographicText(EntitiesToBrackets(collected));
  if (title.empty()) return;
  SetName(title.substr(0, static_cast<std::size_t>(KindInfoOf(KindByte()).nameCapacity)));
}

void TAEHoggetto::AppendNavigationLinks(int IndexPage) {
  if (!isPage(*this) || !HasContent() || index_ <= 0) return;
  const QByteArray bytes = ContentBytes();
  const std::string_view text = StoredPageText(bytes);
  auto link = [](int page) {
    return ObjectMarker(static_cast<std::uint32_t>(MakeRef(KindOrdinal(TOggettiHel::testoHtml), page)));
  };
  std::string out(text);
  out += "<Z S0 >" + link(index_ - 1) + "&lt;&lt;<%> " + link(index_ + 1) + "&gt;&gt;<%> " + link(IndexPage) +
         "(" + "Indice" + ")<%>" + "<Z S0 >";
  out += '\0';
  SetContent(QByteArray(out.data(), static_cast<qsizetype>(out.size())));
}

// --- keywords and browse sequences ------------------------------------------------------

void TAEHtesto::AddKeywords(const std::vector<std::string>& Names,
                            std::vector<std::pair<std::string, int>>* NewNames, bool Compact) {
  // The reader imports nothing: the routine only says so.
  if (IsReaderRole()) {
    MsgInfo(QStringLiteral("ko"));
    return;
  }
  if (Names.empty() || !document_) return;
  auto slotOffset = [](int slot) { return rec::page::Keywords + 4 * slot; };
  int next = 0;
  if (Compact) {
    std::vector<std::int32_t> kept;
    for (int slot = 0; slot < rec::page::KeywordCount; ++slot) {
      const std::int32_t value = record_.i32(slotOffset(slot));
      if (value != -1) kept.push_back(value);
    }
    for (int slot = 0; slot < rec::page::KeywordCount; ++slot)
      record_.setI32(slotOffset(slot), slot < static_cast<int>(kept.size()) ? kept[static_cast<std::size_t>(slot)] : -1);
    next = static_cast<int>(kept.size());
  }
  for (const std::string& name : Names) {
    auto keyword = std::make_unique<TAEHoggetto>();
    keyword->SetKind(TOggettiHel::keyword);
    keyword->SetDocument(document_);
    keyword->Clear();
    keyword->InitDefaults();
    keyword->SetName(name);
    TAEHoggetto* used = aeh::FindEqualObject(*document_, *keyword);
    if (!used) {
      keyword->SetIndex(-1);
      used = TAEHoggetto::RegisterInSet(std::move(keyword));
      if (NewNames) NewNames->emplace_back(name, 1);
    }
    if (next < rec::page::KeywordCount) record_.setI32(slotOffset(next++), used->Index());
  }
}

namespace {

// The neighbour of a page in its browse sequence: the page of the same group
// whose position is the nearest below (direction -1) or above (+1) its own.
int browseNeighbour(const TAEHtesto& page, int direction) {
  const int own = page.Index();
  const int position = page.Record().i16(rec::page::BrowsePosition);
  const TAEHset* document = page.Document();
  if (position < 0 || !document) return own;
  const int group = page.Record().i16(rec::page::BrowseGroup);
  const int pageKind = KindOrdinal(TOggettiHel::testoHtml);
  int best = own;
  int bestPosition = 0;
  bool found = false;
  for (int i = 0; i < aeh::KindCount(*document, pageKind); ++i) {
    const TAEHoggetto* other = aeh::ObjectAt(*document, pageKind, i);
    if (!other || other->IsDeleted() || other->Record().i16(rec::page::BrowseGroup) != group) continue;
    const int p = other->Record().i16(rec::page::BrowsePosition);
    // A page at a negative position belongs to no sequence, whatever its group.
    if (p < 0 || (direction < 0 ? p >= position : p <= position)) continue;
    if (!found || (direction < 0 ? p > bestPosition : p < bestPosition)) {
      best = other->Index();
      bestPosition = p;
      found = true;
    }
    if (p == position + direction) break;
  }
  return best;
}

} // namespace

int TAEHtesto::PrevPageIndex() const { return browseNeighbour(*this, -1); }

int TAEHtesto::NextPageIndex() const { return browseNeighbour(*this, +1); }
