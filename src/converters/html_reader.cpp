/*
 * Runs a page read from start to end and gathers the files a page links to. A file's bytes are
 * decoded into the document's code page and handed on as text; a context then holds the padded
 * source and takes one token after another from it, adding to its markup, and its fields are
 * finally moved into the result. Read therefore comes before TakeResult, once each. Link
 * collection builds no context: it scans the tags directly and resolves references through a cache
 * that calls may share.
 */
#include "converters/html_reader.h"

#include "converters/html_read_context.h"
#include "converters/html_source_encoding.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/table_layout.h"
#include "foundation/text_case.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <exception>

namespace {

// The source ends with this many zero bytes: a scan that stops at a zero byte
// never runs past it.
constexpr std::size_t SourcePadding = 20;
constexpr long long ProgressTokens = 401;
constexpr std::size_t PreviewMarkup = 4999;
// Cells (filler and declared) a page may make the reader write beyond two
// per byte of its text.
constexpr long long BaseCellBudget = 16384;

} // namespace

HtmlReadContext::HtmlReadContext(TAEHset& Document, const HtmlReadOptions& Options, const QString& FileName)
    : Document(Document), Options(Options), FileName(FileName), CodePage(aeh::CodePage(Document)) {}

// Defined here, where TAEHoggetto is a complete type: the header only declares it, and destroying
// the unregistered styles needs its definition.
HtmlReadContext::~HtmlReadContext() = default;

// Serves one text per context: Markup, Tokens, Stopped and Error are not cleared here, so a second
// call would add to what the first one left.
void HtmlReadContext::Read(std::string_view Text) {
  Source.assign(Text);
  Source.append(SourcePadding, '\0');
  Pos = 0;
  // The padding is counted in EndPos, so the loop below normally ends at the first zero byte: a
  // text of 100 bytes gives EndPos 120 and ends at offset 100.
  EndPos = Source.size();
  // The budget grows with the text, so a small page cannot ask for cells without limit: 1000 bytes
  // allow 16384 + 2000 = 18384.
  cellBudget_ = BaseCellBudget + 2 * static_cast<long long>(Text.size());
  ParaStyle = aeh::ObjectAt(Document, KindOrdinal(TOggettiHel::stileParagrafo), 0);
  ParaChars = 0;
  NbspToggle = true;
  long long nextProgress = ProgressTokens;
  try {
    while (!Stopped && Pos < EndPos && Source[Pos] != '\0') {
      // Tested between tokens, so the markup can pass the limit by whatever the last token wrote.
      if (Options.ImpPreview && Markup.size() > PreviewMarkup) {
        Stopped = true;
        break;
      }
      // The callback first runs with 401 tokens read, then with 802; a text shorter than that
      // never calls it.
      if (Tokens >= nextProgress) {
        nextProgress = Tokens + ProgressTokens;
        if (Options.Progress && !Options.Progress(Tokens)) {
          Stopped = true;
          break;
        }
      }
      ParseHtmlToken();
      ++Tokens;
    }
  } catch (const std::exception& e) {
    // What was read before the exception stays in Markup and still reaches the result, marked as
    // incomplete.
    Stopped = true;
    Error = QString::fromLocal8Bit(e.what());
  }
  // The reading ends at a zero byte, which no page's text holds (a file
  // damaged, or written in UTF-16 without its byte-order mark): what
  // follows it is not read, and the import says so.
  if (!Stopped && Pos < Text.size() && Source[Pos] == '\0' && Error.isEmpty())
    Error = QStringLiteral("il testo contiene un carattere nullo, dopo il quale non è stato letto");
  // Runs after a stop or an error too, so that the partial markup gets its tables ended. It has
  // its own try block, and an earlier error is kept in preference to one raised here.
  try {
    CloseOpenTables();
  } catch (const std::exception& e) {
    if (Error.isEmpty()) Error = QString::fromLocal8Bit(e.what());
  }
  // Comes after the open tables are ended, because ending them can still add cells whose
  // backgrounds belong in the block.
  for (const auto& table : Tables)
    if (table->Table != nullptr) table->Table->SetContent(CellBackgroundBlock(table->Cells));
}

// Moves the strings and lists out, so the context is spent afterwards.
HtmlReadResult HtmlReadContext::TakeResult() {
  HtmlReadResult r;
  r.Markup = std::move(Markup);
  r.Title = std::move(Title);
  r.HasTitle = HasTitle;
  r.Keywords = std::move(Keywords);
  r.HeadText = std::move(HeadText);
  r.PageBackColor = PageBackColor;
  r.PageTextColor = PageTextColor;
  r.PageLinkColor = PageLinkColor;
  r.PageVisitedColor = PageVisitedColor;
  r.PageBackPicture = PageBackPicture;
  r.Language = Language;
  r.LanguageSet = LanguageSet;
  r.ExportedPage = ExportedPage;
  r.RoundTrip = RoundTrip;
  r.Links = std::move(Links);
  r.Tokens = Tokens;
  r.LostChars = LostChars;
  r.SplitTables = SplitTables;
  r.FoldedCells = FoldedCells;
  r.CutAddresses = CutAddresses;
  // A zero byte inside the text sets Error without Stopped, so Error can be filled while Completed
  // is true.
  r.Completed = !Stopped;
  r.Error = Error;
  return r;
}

HtmlReadResult ReadHtmlText(TAEHset& Document, std::string_view Text, const HtmlReadOptions& Options,
                            const QString& FileName) {
  HtmlReadContext context(Document, Options, FileName);
  context.Read(Text);
  return context.TakeResult();
}

HtmlReadResult ReadHtmlFile(TAEHset& Document, const QString& FileName, const HtmlReadOptions& Options) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    HtmlReadResult failed;
    failed.Completed = false;
    failed.Error = QStringLiteral("Impossibile leggere il file ") + FileName;
    return failed;
  }
  const QByteArray bytes = file.readAll();
  // Only a view into bytes, which must outlive the detection and conversion below.
  const std::string_view raw(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const HtmlSourceEncoding encoding = DetectHtmlEncoding(raw, Options.Encoding);
  const std::string text = HtmlSourceInCodePage(raw, encoding, aeh::CodePage(Document));
  // The caller's options are const, so a copy carries the detected encoding to the style sheets
  // the page links.
  HtmlReadOptions options = Options;
  options.PageEncoding = encoding.Name;
  HtmlReadResult result = ReadHtmlText(Document, text, options, QFileInfo(FileName).absoluteFilePath());
  result.Encoding = encoding.Name;
  return result;
}

std::string ExportedWindowLinkFile(std::string_view Address) {
  const std::size_t start = Address.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const std::string lower = AsciiLowered(Address.substr(start));
  std::size_t at = std::string::npos;
  // The match is made on lowered text without its leading blanks, but the offset counts in
  // Address, whose case the file name keeps. With two blanks in front, the argument of
  // "javascript:OxelF_open('" starts at 2 + 23 = 25.
  for (const std::string_view call : {"javascript:oxelf_open('", "javascript:oxelf_openb('"}) {
    if (lower.starts_with(call)) at = start + call.size();
  }
  if (at == std::string::npos) return {};
  // The first argument, a script string: "\" keeps the character after it.
  std::string file;
  for (std::size_t i = at; i < Address.size(); ++i) {
    if (Address[i] == '\\' && i + 1 < Address.size()) {
      file += Address[++i];
    } else if (Address[i] == '\'') {
      // A web address stays the script it was (no file of the import).
      const bool page = file.find(':') == std::string::npos && AsciiLowered(file) != "search-oxel.htm";
      return page ? file : std::string();
    } else {
      file += Address[i];
    }
  }
  // The closing quote was not found, so the argument is incomplete and names no file.
  return {};
}

// "docs" becomes "docs/", while "docs/" and an empty text stay as they are; "http:" counts
// wherever it occurs in the text.
std::string HtmlBaseReference(const std::string& Href) {
  if (AsciiLowered(Href).find("http:") != std::string::npos) return {};
  std::string base = Href;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  return base;
}

std::string HtmlBasedReference(const std::string& Base, const std::string& Reference) {
  if (Base.empty()) return Reference;
  const std::size_t first = Reference.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return Reference;
  const char c = Reference[first];
  if (c == '/' || c == '\\' || c == '#') return Reference;
  // A URL scheme ("mailto:", "ftp:", a drive letter): letters, digits, "+",
  // "-" and "." before a colon.
  for (std::size_t i = first; i < Reference.size(); ++i) {
    const char ch = Reference[i];
    // A colon makes a scheme only with something before it: "mailto:x" is returned unchanged, but
    // ":x" against "docs/" gives "docs/:x".
    if (ch == ':') return i > first ? Reference : Base + Reference.substr(first);
    const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    const bool other = (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.';
    // Any other character, or a first one that is no letter, rules a scheme out: "a/b:c" stops at
    // "/" and is taken as relative.
    if (!letter && !(i > first && other)) break;
  }
  return Base + Reference.substr(first);
}

std::vector<QString> HtmlLinkedFiles(std::string_view Text, const QString& FileName, const QString& RootFolder,
                                     LocalReferenceCache* Cache, int CodePage) {
  LocalReferenceCache ownCache;
  if (!Cache) Cache = &ownCache;
  std::vector<QString> found;
  QSet<QString> seen;
  const std::string source(Text);
  HtmlTagEnds ends;
  std::vector<std::string> names, values;
  std::string base;
  const QString file = QFileInfo(FileName).absoluteFilePath();
  auto attr = [&](const char* name) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return std::pair<bool, std::string>{true, HtmlAttributeText(values[i], CodePage)};
    return std::pair<bool, std::string>{false, std::string()};
  };
  std::size_t p = 0;
  while ((p = source.find('<', p)) != std::string::npos) {
    // Without this exit, a text with many "<" and no ">" left would have each of them parsed in
    // vain.
    if (ends.Greater.Find(source, p + 1, source.size()) == std::string::npos) break;  // no tag is left
    const std::size_t gt = ParseHtmlAttributes(source, p + 1, source.size(), ends, names, values);
    std::size_t nameEnd = p + 1;
    while (nameEnd < gt && source[nameEnd] != ' ') ++nameEnd;
    const std::string tagName = AsciiUppered(std::string_view(source).substr(p + 1, nameEnd - p - 1));
    // An HREF that is present wins even when empty; SRC is read only when there is none.
    auto [hasHref, reference] = attr("HREF");
    if (!hasHref) reference = attr("SRC").second;
    if (std::string opened = ExportedWindowLinkFile(reference); !opened.empty()) reference = std::move(opened);
    // The base holds from here on; references already resolved are not revisited.
    if (tagName == "BASE" && hasHref) {
      base = HtmlBaseReference(reference);
    } else if (!reference.empty()) {
      // The query and fragment are cut for the test of the ending only: "Page.HTM#top" is tested
      // as "page.htm", and the whole reference goes on to be resolved.
      const std::string lower = AsciiLowered(reference.substr(0, reference.find_first_of("#?")));
      const bool page = lower.ends_with(".htm") || lower.ends_with(".html") || lower.ends_with(".txt");
      if (page) {
        const QString path = ResolveLocalReference(HtmlBasedReference(base, reference), file, RootFolder, Cache);
        // The set drops repeats by resolved path, so two spellings that resolve alike give one
        // entry; the vector keeps the order of first appearance.
        if (!path.isEmpty() && !seen.contains(path)) {
          seen.insert(path);
          found.push_back(path);
        }
      }
    }
    p = gt + 1;
  }
  return found;
}
