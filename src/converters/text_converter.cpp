/*
 * Turns page markup into plain text and plain text into page markup, for files and for the
 * clipboard. On the way out, one scan writes paragraphs as lines, table cells as tabbed rows and
 * placeholder objects as reference texts. On the way in, lines are escaped and put behind
 * paragraph heads; the result becomes new pages or, for pasted text, a fragment with its embedded
 * objects. Reference texts are written and read back through one prefix table, so both directions
 * must keep the same form.
 */
#include "converters/text_converter.h"

#include "converters/markup_scan.h"
#include "converters/text_file_lines.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "editor/table_layout.h"
#include "editor/text_fragment.h"
#include "foundation/html_entities.h"
#include "foundation/markup_tags.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIODevice>
#include <cstring>

namespace {

constexpr int FirstPlaceholder = 21;
constexpr int ContentPlaceholder = 27;  // "!ReCP:": its content text, not a reference

// The prefixes of the reference texts, by subtype 21 to 28.
constexpr const char* ReferencePrefixes[] = {"RefI:", "RefL:", "RefP:", "RefF:", "RefX:", "RefY:", "ReCP:", "ReCF:"};

// Besides the kind, this checks the range that makes subtype - 21 a valid index into the eight
// prefixes.
bool isPlaceholder(const TAEHoggetto& object) {
  return object.KindByte() == PlaceholderKind && object.Subtype() >= FirstPlaceholder &&
         object.Subtype() < FirstPlaceholder + 8;
}

// The bytes of a memory stream up to its first 0 byte; empty for any other stream.
std::string_view memoryText(QIODevice& source) {
  auto* buffer = qobject_cast<QBuffer*>(&source);
  if (!buffer) return {};
  const QByteArray& data = buffer->data();
  return std::string_view(data.constData(), static_cast<std::size_t>(data.size()));
}

// An open table of the text: its cells still to close.
struct OpenTable {
  int columns = 0;
  int cells = 0;
  // Counts down from cells to 0, so cells - open is the position, from 0, of the cell that ends
  // next.
  int open = 0;
};

} // namespace

// A subtype 21 marker with the number 255 gives "!RefI:000000ff". The number goes through an
// unsigned type, so a negative one keeps its bits.
std::string PlaceholderReferenceText(const TAEHoggetto& marker) {
  if (!isPlaceholder(marker)) return {};
  const int subtype = marker.Subtype();
  std::string text = std::string("!") + ReferencePrefixes[subtype - FirstPlaceholder];
  // Content has no fixed length, so a closing "!" marks its end; the other kinds end after their
  // eight digits.
  if (subtype == ContentPlaceholder) return text + ContentText(marker) + "!";
  return text + IntToHexLower(static_cast<std::uint32_t>(marker.Record().i32(rec::shortobj::Number)), 8);
}

// The line-by-line imports pass text through here before adding it to markup, so that a "<" in the
// text is not read as the start of a tag.
std::string EscapeTextLine(const std::string& line) { return HtmlEscapeTabs(line); }

// --- markup to text ----------------------------------------------------------------

std::string TAEHtoTxt::MarkupToText(std::string_view markup) {
  std::string out;
  // A stack, as a cell can hold another table: a cell end belongs to the innermost table, the last
  // entry.
  std::vector<OpenTable> tables;
  bool quietHead = true;  // the first head, and the first after a cell end, write no line end
  MarkupScan scan(markup);
  while (scan.next()) {
    switch (scan.item) {
      case MarkupItem::Char: out += scan.ch; break;
      case MarkupItem::Head:
        if (quietHead) {
          quietHead = false;
        } else if (tables.empty()) {
          // The line end is written before a paragraph, not after it, so the text ends without
          // one; the file exports add their own.
          out += "\r\n";
        } else {
          // A line end would break the row: the paragraphs of one cell
          // stay apart by a blank, not run into one word.
          out += ' ';
        }
        break;
      case MarkupItem::CellEnd: {
        if (tables.empty()) break;
        OpenTable& table = tables.back();
        // In a table of 2 rows and 3 columns, the first cell end has n = 0, and 0 + 1 is not 3: a
        // tab. The third has n = 2, and 2 + 1 is 3: the row ends with a line end.
        const int n = table.cells - table.open;
        out += n % table.columns + 1 != table.columns ? "\t" : "\r\n";
        // Once its last cell has ended the table leaves the stack, and later cell ends count for
        // the table around it.
        if (--table.open == 0) tables.pop_back();
        // The separator is already written. The next head adds nothing more, be it the next cell's
        // or that of the paragraph after the table.
        quietHead = true;
        break;
      }
      case MarkupItem::Object: {
        const TAEHoggetto* object = ResolveRef(static_cast<ObjectRef>(scan.tag.ref));
        if (!object) break;
        if (object->Kind() == TOggettiHel::tabellaHtml) {
          const TableSizing sizing = ReadTableSizing(object->Record());
          // A table without cells has no cell end to wait for.
          if (sizing.rows <= 0 || sizing.columns <= 0) break;
          // The first cell's head writes nothing; a table inside a cell
          // is set off by the blank of the head that holds it.
          quietHead = true;
          const int cells = sizing.rows * sizing.columns;
          tables.push_back({sizing.columns, cells, cells});
        } else {
          // Gives nothing for an object that is not a placeholder, so such objects leave no trace
          // in the text.
          out += PlaceholderReferenceText(*object);
        }
        break;
      }
      case MarkupItem::Font:
      case MarkupItem::LinkEnd:
      case MarkupItem::Other: break;
    }
  }
  // The page is set by pageText for the length of one conversion only.
  FPage = nullptr;
  return out;
}

void TAEHtoTxt::ExportStream(QIODevice& Source, QIODevice& Dest) {
  FClipboardMode = true;
  const std::string text = MarkupToText(memoryText(Source));
  Dest.write(text.data(), static_cast<qint64>(text.size()));
  // The length is given because the byte written is itself 0, which ends the text for the
  // receiver.
  Dest.write("\0", 1);
}

// Gives an empty text when there is no document, no page at the index, a deleted page or no access
// to it. The exports still write a line end for such a page.
std::string TAEHtoTxt::pageText(int pageIndex) {
  TAEHoggetto* object =
      LinkedAEHset ? aeh::ObjectAt(*LinkedAEHset, KindOrdinal(TOggettiHel::testoHtml), pageIndex) : nullptr;
  auto* page = dynamic_cast<TAEHtesto*>(object);
  if (!page || page->IsDeleted() || !page->CheckPageAccess(true)) return {};
  FPage = page;
  FViewIndex = nullptr;
  return MarkupToText(ContentText(*page));
}

bool TAEHtoTxt::ExportPages(const std::vector<int>& Pages) {
  BeginRun();
  FClipboardMode = false;
  const int count = static_cast<int>(Pages.size());
  return WriteOutputFile(ExportFileName, [&](QIODevice& file) {
    for (int i = 0; i < count; ++i) {
      const std::string text = pageText(Pages[static_cast<std::size_t>(i)]) + "\r\n";
      // A short write counts as a failure too, not only an error result.
      if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        ReportError(QStringLiteral("Errore nella scrittura file ") + ExportFileName);
        return false;
      }
      // A false answer ends the export as failed, though this page's text has already been
      // written.
      if (!Progress(i, count, 1)) return false;
    }
    return true;
  });
}

// Writes the one page followed by a line end; neither Media nor Written is touched.
bool TAEHtoTxt::ExportPage(std::vector<int>* Media, std::vector<int>* Written, int PageIndex) {
  BeginRun();
  FClipboardMode = false;
  return WriteOutputFile(ExportFileName, [&](QIODevice& file) {
    const std::string text = pageText(PageIndex) + "\r\n";
    return file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
  });
}

// --- text files into pages ----------------------------------------------------------

namespace {

// The page markup of a text, with its 0 byte: a paragraph of style 0 for
// each line, one at least. Made in one piece (no line is copied on its
// own), so that a file of many short lines costs no more than its markup.
QByteArray textPageMarkup(std::string_view text) {
  static constexpr std::string_view head = "<Z S0 >";
  std::size_t lines = 0;
  // A first pass only counts the lines, so that the buffer can be reserved before the second fills
  // it.
  ForEachTextLine(text, [&lines](std::string_view) { ++lines; });
  QByteArray markup;
  // Room for the text, a 7-byte head per line and the 0 byte: "ab", a CR LF and "cd" reserve 6 +
  // 14 + 1 = 21 bytes. Escapes can lengthen the text beyond this, and the array then grows.
  markup.reserve(static_cast<qsizetype>(text.size() + head.size() * std::max<std::size_t>(lines, 1) + 1));
  ForEachTextLine(text, [&markup](std::string_view line) {
    markup += QByteArrayView(head.data(), static_cast<qsizetype>(head.size()));
    AppendHtmlEscapedTabs(markup, line);
  });
  // An empty text has no lines, yet the page needs its one paragraph.
  if (lines == 0) markup += QByteArrayView(head.data(), static_cast<qsizetype>(head.size()));
  markup += '\0';
  return markup;
}

} // namespace

// The files of an import that had characters the document's code page
// lacks, each with how many, as the other imports name them.
void TAEHtoTxt::reportLostCharacters(const QStringList& files) {
  if (files.isEmpty()) return;
  ReportError(QStringLiteral("Caratteri che la codifica dell'ipertesto non contiene, scritti come \"?\":\n") +
              files.join(QLatin1Char('\n')));
}

// Makes one page from each file that can be read and returns the index of the first, or -1 when
// none was made. Unreadable files do not stop the run; they are named together at the end.
int TAEHtoTxt::ImportFiles(const QStringList& Files, bool Split) {
  BeginRun();
  FClipboardMode = false;
  if (!LinkedAEHset) return -1;
  int first = -1;
  QStringList lostCharacters;
  QStringList unreadable;
  const int count = static_cast<int>(Files.size());
  for (int i = 0; i < count; ++i) {
    // Leaves the loop instead of returning, so the pages made so far stay and the reports below
    // still appear.
    if (!Progress(i, count, 1)) break;
    TextFileText read;
    if (!ReadTextFile(Files[i], CodePage(), read)) {
      unreadable.append(Files[i]);
      LeaveOut(Files[i], QFileInfo::exists(Files[i]) ? ImportSkip::Unreadable : ImportSkip::Missing);
      continue;
    }
    if (read.lostChars > 0) {
      lostCharacters.append(Files[i] + QStringLiteral(": ") + QString::number(read.lostChars));
      LoseChars(Files[i], read.lostChars);
    }
    const QByteArray markup = textPageMarkup(read.text);
    // The markup now holds the text, so its memory is released before the page takes its own
    // content.
    read.text = std::string();
    TAEHtesto* page = NewImportPage();
    if (!page) break;
    page->SetContent(markup);
    if (first < 0) first = page->Index();
  }
  if (!unreadable.isEmpty())
    ReportError(QStringLiteral("Questi file non si possono leggere e non sono stati importati:\n") +
                unreadable.join(QLatin1Char('\n')));
  reportLostCharacters(lostCharacters);
  return first;
}

// --- xText files into pages --------------------------------------------------------------

namespace {

// A page of the document named so (without regard to case); nullptr when none.
TAEHoggetto* pageNamed(const std::vector<TAEHtesto*>& made, TAEHset& doc, const std::string& title, int codePage) {
  // Pages made in this run come first, so a link prefers a newly imported page to an older one of
  // the same title.
  for (TAEHtesto* page : made) {
    if (SameTextNoCase(page->GetName(), title, codePage)) return page;
  }
  const int count = aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml));
  for (int i = 0; i < count; ++i) {
    TAEHoggetto* page = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), i);
    if (page && !page->IsDeleted() && SameTextNoCase(page->GetName(), title, codePage)) return page;
  }
  return nullptr;
}

} // namespace

// Works in two passes: the first makes the pages of all files, the second turns titles into links.
// A title can therefore name a page that comes later or from another file.
int TAEHtoTxt::ImportXText(const QStringList& Files) {
  BeginRun();
  FClipboardMode = false;
  if (!LinkedAEHset) return -1;
  TAEHset& doc = *LinkedAEHset;
  std::vector<TAEHtesto*> made;
  QStringList unreadable;
  QStringList lostCharacters;
  const int count = static_cast<int>(Files.size());
  for (int i = 0; i < count; ++i) {
    if (!Progress(i, count, 1)) break;
    TextFileLines read;
    if (!ReadTextFileLines(Files[i], CodePage(), read)) {
      unreadable.append(Files[i]);
      LeaveOut(Files[i], QFileInfo::exists(Files[i]) ? ImportSkip::Unreadable : ImportSkip::Missing);
      continue;
    }
    if (read.lostChars > 0) {
      lostCharacters.append(Files[i] + QStringLiteral(": ") + QString::number(read.lostChars));
      LoseChars(Files[i], read.lostChars);
    }
    std::string markup = "<Z S0 >";
    std::string plain;
    std::string title;
    // Command, title and collected text are declared per file, so no block continues into the next
    // file.
    char command = 0;
    const auto finish = [&] {
      // Returns without clearing what was collected, which is how that text is kept.
      if (!command) return;  // text before the first command belongs to the first block
      // A block closes by its command: "N" fills the document's title and description, "P" makes a
      // page, and the lines of an "O" block are dropped.
      if (command == 'N') {
        aeh::Header(doc).setStr(hdr::Title, 79, title.substr(0, 79));
        const std::string description = plain.substr(0, hdr::DescriptionCapacity);
        // Clears the whole field and the byte after it first, so a shorter description leaves no
        // rest of the old one and a full one still ends in 0.
        aeh::Header(doc).fill(hdr::Description, hdr::DescriptionCapacity + 1, 0);
        for (std::size_t k = 0; k < description.size(); ++k)
          aeh::Header(doc).setU8(hdr::Description + static_cast<int>(k), static_cast<std::uint8_t>(description[k]));
      } else if (command == 'P') {
        if (TAEHtesto* page = NewImportPage()) {
          if (markup.rfind("<Z S", 0) != 0) markup.insert(0, "<Z S0 >");
          page->SetContent(QByteArray(markup.data(), static_cast<qsizetype>(markup.size())) + QByteArray(1, '\0'));
          page->SetName(title);
          made.push_back(page);
        }
      }
      markup = "<Z S0 >";
      plain.clear();
    };
    for (const std::string& line : read.lines) {
      // ".P Intro" opens a page block titled "Intro". At least one character must follow the
      // blank; a bare ".P " is ordinary text.
      if (line.size() > 3 && line[0] == '.' && line[2] == ' ' && (line[1] == 'N' || line[1] == 'O' || line[1] == 'P')) {
        finish();
        command = line[1];
        title = line.substr(3);
        continue;
      }
      plain += line + "\r\n";
      // The head follows its line and opens the next paragraph, as the block already starts with
      // one. Lines "a" and "b" therefore give three paragraphs, the last one empty.
      markup += EscapeTextLine(line) + "<Z S0 >";
    }
    // No command line follows the last block of a file, so it is closed here.
    finish();
  }

  // Titles between two "~" become links.
  const int codePage = CodePage();
  for (TAEHtesto* page : made) {
    const std::string text = ContentText(*page);
    std::string out;
    std::size_t at = 0;
    while (true) {
      const std::size_t open = text.find('~', at);
      // Titles need a pair of "~". One without a partner is copied with the rest of the text,
      // which ends the loop.
      const std::size_t close = open == std::string::npos ? open : text.find('~', open + 1);
      if (close == std::string::npos) {
        out += text.substr(at);
        break;
      }
      // "see ~Intro~ now" becomes "see ", the link's marker, "Intro", "<%>" and " now"; without a
      // page of that name it becomes "see (link)Intro(link) now".
      out += text.substr(at, open - at);
      const std::string title = text.substr(open + 1, close - open - 1);
      // The title stands escaped in the markup ("&", "<" and ">" as
      // references); the page's name holds the characters themselves.
      TAEHoggetto* target = pageNamed(made, doc, DecodeEntities(title), codePage);
      TAEHoggetto* link = nullptr;
      if (target) {
        auto special = std::make_unique<TAEHoggetto>();
        special->SetKind(TOggettiHel::speclink);
        special->SetDocument(&doc);
        special->Clear();
        special->InitDefaults();
        SetSpecialSubtype(*special, SpecialLinkSubtype::PageLink);
        SetLinkTargetMode(*special, TargetMode::ReplaceCurrentFrame);
        special->Record().setI32(rec::speclink::Target, target->GetRef());
        // The link object passes to the document here. A null result is handled below like a title
        // without a page.
        link = TAEHoggetto::RegisterInSet(std::move(special));
      }
      out += link ? ObjectMarker(static_cast<std::uint32_t>(link->GetRef())) + title + "<%>"
                  : "(link)" + title + "(link)";
      at = close + 1;
    }
    page->SetContent(QByteArray(out.data(), static_cast<qsizetype>(out.size())) + QByteArray(1, '\0'));
  }
  if (!unreadable.isEmpty())
    ReportError(QStringLiteral("Questi file non si possono leggere e non sono stati importati:\n") +
                unreadable.join(QLatin1Char('\n')));
  reportLostCharacters(lostCharacters);
  return made.empty() ? -1 : made.front()->Index();
}

// --- pasted text into a fragment ----------------------------------------------------------

std::string TAEHtoTxt::ReferenceTextsToPlaceholders(const std::string& line,
                                                    std::vector<std::unique_ptr<TAEHoggetto>>& placeholders) {
  // Expects a line already escaped and returns it with each reference text replaced by a marker;
  // the objects made are appended to placeholders.
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '!') {
      out += line[i++];
      continue;
    }
    int subtype = -1;
    for (int k = 0; k < 8; ++k) {
      // For a "!" at the very end, i + 1 equals the line's size, which compare accepts, so nothing
      // matches and nothing is thrown.
      if (line.compare(i + 1, 5, ReferencePrefixes[k]) == 0) subtype = FirstPlaceholder + k;
    }
    std::size_t end = 0;  // past the reference text
    std::int32_t reference = 0;
    std::string content;
    if (subtype == ContentPlaceholder) {
      // Without its closing "!" on the line the text stays as it is.
      const std::size_t close = line.find('!', i + 6);
      if (close != std::string::npos) {
        // In "!ReCP:abc!" at i = 0, the closing "!" is at 9: the content is the 9 - 0 - 6 = 3
        // characters from 6, and the scan resumes at 10.
        content = line.substr(i + 6, close - i - 6);
        end = close + 1;
      }
    } else if (subtype >= 0) {
      std::size_t at = i + 6;
      // A "$" before the digits is accepted, though the export writes none.
      if (at < line.size() && line[at] == '$') ++at;
      std::uint32_t value = 0;
      // Eight positions are read whatever they hold; a missing or non-hex character counts as 0.
      // "0000001f" gives 31, while a lone "1" at the line's end gives hex 10000000.
      for (int d = 0; d < 8; ++d, ++at) {
        const char c = at < line.size() ? line[at] : '0';
        value = (value << 4) | static_cast<std::uint32_t>(IsHexDigit(c) ? HexDigitValue(c) : 0);
      }
      reference = static_cast<std::int32_t>(value);
      // The loop can count past a short line, so the end is held to the line's size.
      end = std::min(at, line.size());
    }
    // Still 0 when no prefix matched or the content was not closed: the "!" is copied as plain
    // text and the scan moves on by one character.
    if (end == 0) {
      out += line[i++];
      continue;
    }
    auto marker = std::make_unique<TAEHoggetto>();
    marker->SetKind(TOggettiHel::shortObj);
    marker->SetDocument(LinkedAEHset);
    marker->Clear();
    marker->InitDefaults();
    marker->SetSubtype(subtype);
    marker->Record().setI32(rec::shortobj::Number, subtype == ContentPlaceholder ? 0 : reference);
    // The content was cut from the escaped line and is stored in that form.
    if (subtype == ContentPlaceholder)
      marker->SetContent(QByteArray(content.data(), static_cast<qsizetype>(content.size())));
    // The marker carries the position the object is about to take, so it must be written before
    // the push_back.
    out += EmbeddedObjectMarker(static_cast<int>(placeholders.size()));
    placeholders.push_back(std::move(marker));
    i = end;
  }
  return out;
}

void TAEHtoTxt::ImportStream(QIODevice& Source, QIODevice& Dest, bool Wrapper, int StyleIndex) {
  // The reader imports no text.
  if (IsReaderRole()) {
    MsgInfo(QStringLiteral("ko"));
    return;
  }
  FClipboardMode = true;
  int style = StyleIndex;
  // With Wrapper set, the text takes the style "Codice", made here when the document lacks it.
  // StyleIndex remains the fallback if the new style cannot be registered.
  if (Wrapper && LinkedAEHset) {
    style = aeh::ParaStyleIndex(*LinkedAEHset, "Codice");
    if (style < 0) {
      auto codice = std::make_unique<TAEHoggetto>();
      codice->SetKind(TOggettiHel::stileParagrafo);
      codice->SetDocument(LinkedAEHset);
      codice->Clear();
      codice->InitDefaults();
      codice->SetName("Codice");
      codice->Record().setStr(rec::style::FontName, rec::style::FontNameCapacity, "Courier New");
      codice->Record().setI16(rec::style::FontSize, 10);
      TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(codice));
      style = registered ? registered->Index() : StyleIndex;
    }
  }
  Source.seek(0);
  const QByteArray bytes = Source.readAll();
  // Text after the first 0 byte is ignored; without one, all bytes are used.
  const qsizetype zero = bytes.indexOf('\0');
  std::vector<std::string> lines =
      SplitTextLines(std::string_view(bytes.constData(), static_cast<std::size_t>(zero < 0 ? bytes.size() : zero)));
  // Empty input still gives one empty paragraph.
  if (lines.empty()) lines.emplace_back();

  TextFragment fragment;
  std::vector<std::unique_ptr<TAEHoggetto>> placeholders;
  const std::string head = "<Z S" + std::to_string(style) + " >";
  for (const std::string& line : lines) {
    std::string escaped = EscapeTextLine(line);
    // Must come after the escaping: the markers put in here are markup and would otherwise be
    // escaped as text.
    if (Wrapper) escaped = ReferenceTextsToPlaceholders(escaped, placeholders);
    fragment.Markup += head + escaped;
    ++fragment.ParagraphCount;
  }
  // One list serves all lines, so the numbers run on through the fragment and each object is
  // stored under the number its marker carries.
  for (std::size_t i = 0; i < placeholders.size(); ++i)
    fragment.Objects.emplace_back(PlaceholderKind, static_cast<std::int32_t>(i), std::move(placeholders[i]));
  WriteTextFragment(Dest, fragment);
}
