#pragma once
// The HTML reader: one HTML file, or one HTML text held in memory, becomes the
// text markup of a page plus the document objects the page names (links,
// pictures with their zones, tables, form fields, notes, scripts, paragraph
// styles of a linked style sheet), registered in the document as they are
// met. It is a forgiving single-pass scanner (html_token_reader.cpp): it
// never builds a tree, reads one token at a time and appends to one growing
// markup string; unknown or malformed tags are skipped, missing closing tags
// of tables are repaired with filler cells.
//
// The reader only reads: it makes no page. The import driver (TAEHtoHtml)
// makes the page from the result, runs the table fix-up on the markup and
// stores title, keywords, head text, colours and background picture.
//
// References to other files (SRC, LOWSRC, BACKGROUND, a linked style sheet,
// the HREF of a local page) are resolved against the folder of the file read
// and are followed only when they lead to a file under the reading's root
// folder (the file's own folder unless the caller names a wider one): an
// absolute path, a URL scheme or a path that leaves the root, also through
// a symbolic link, names no file. A web address stays a web link.
//
// Bad input: any byte sequence is read in time linear in its size; every
// count taken from the input (rows and columns of a table declaration,
// zones of a map, options of a list) is bounded.

#include "converters/html_state.h"
#include "document/object_kinds.h"
#include "platform/code_page.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TAEHset;
class TAEHoggetto;

// The options of one reading.
class LocalReferenceCache;

struct HtmlReadOptions {
  // Every tag whose name begins with t is ignored; a closing one writes a
  // blank (table text flows as paragraphs).
  bool SkipTables = false;
  // The reading stops once the markup holds more than 4999 characters.
  bool ImpPreview = false;
  // The folder under which referenced files are followed; empty: the folder
  // of the file read. A text read from memory without a root follows no
  // reference to a file.
  QString RootFolder;
  // The encoding of a file that neither a byte-order mark nor its head
  // declares (html_source_encoding.h); empty: none chosen.
  QByteArray Encoding;
  // The encoding the page's file was read in (ReadHtmlFile sets it): the
  // style sheets it links are read in it, unless they say their own.
  // Empty: the document's code page.
  QByteArray PageEncoding;
  // Called after every 401 tokens read with the number of tokens read so
  // far; false stops the reading (what was read stays).
  std::function<bool(long long tokens)> Progress;
  // Shared by the readings of one import (the caller owns it); nullptr: each
  // reading keeps its own.
  LocalReferenceCache* References = nullptr;
};

// A local file the page links to (an anchor to an ".htm", ".html" or ".txt"
// file under the root): its full path, as the file link made for it holds.
struct HtmlFoundLink {
  QString Path;
  ObjectRef Link = NoRef;  // the file link object made for it
};

// What one reading gives the import driver.
struct HtmlReadResult {
  // The page markup (no paragraph head forced in front, no table fix-up yet).
  std::string Markup;
  // The title's text (references decoded, control characters dropped), the
  // keywords of the KEYWORDS meta tag, the head material kept (comments,
  // other meta tags, head scripts), each line ended by CR LF.
  std::string Title;
  bool HasTitle = false;
  std::vector<std::string> Keywords;
  std::string HeadText;
  // Colours of the "body" tag (-1: not given) and its background picture
  // (an object of kind immagine, or nullptr).
  std::int32_t PageBackColor = -1;
  std::int32_t PageTextColor = -1;
  std::int32_t PageLinkColor = -1;
  std::int32_t PageVisitedColor = -1;
  TAEHoggetto* PageBackPicture = nullptr;
  // The language a "qz_l" marker gave (LanguageSet), for the converter's
  // Language at the end of the import.
  std::uint16_t Language = 0;
  bool LanguageSet = false;
  // The page was exported by this program (its page marker comment), or
  // carries the round-trip markers ("OXEL").
  bool ExportedPage = false;
  bool RoundTrip = false;
  // Local files linked, in reading order (one entry per anchor).
  std::vector<HtmlFoundLink> Links;
  // Tokens read; false in Completed when the reading stopped early (a tag
  // without ">", the preview limit, a cancel, an error), with the reason in
  // Error when it was an error.
  long long Tokens = 0;
  // The encoding a file was read in, and the characters of its text that the
  // hypertext's code page cannot hold (each written as "?").
  QByteArray Encoding;
  long long LostChars = 0;
  // Tables too large for the hypertext's file, each cut into tables of the
  // rows it holds (how many cuts).
  int SplitTables = 0;
  // Cells past a table's 50th column, each run on inside its row's last cell.
  long long FoldedCells = 0;
  // Links to addresses longer than a link holds, kept cut to its length.
  int CutAddresses = 0;
  bool Completed = true;
  QString Error;
};

class HtmlReadContext;

// Reads the HTML file FileName into Document, its characters decoded as a
// browser decodes them and written in the document's code page. A file that
// cannot be read gives an empty result with Completed false and the reason
// in Error.
HtmlReadResult ReadHtmlFile(TAEHset& Document, const QString& FileName, const HtmlReadOptions& Options);
// Reads an HTML text held in memory, already in the document's code page.
// FileName, when given, stands for the
// file the text came from (references resolve against its folder).
HtmlReadResult ReadHtmlText(TAEHset& Document, std::string_view Text, const HtmlReadOptions& Options,
                            const QString& FileName = QString());

// The local files an HTML text links to, for link collection: HREF (else
// SRC) of every tag whose reference ends in ".htm", ".html" or ".txt",
// resolved against the folder of FileName after any BASE (a BASE naming a web
// address clears the base), under RootFolder (empty: the folder of
// FileName). Each file once, in order of appearance; paths are not checked
// for existence (a link to a missing file is listed). References are read in
// CodePage, the code page of Text.
std::vector<QString> HtmlLinkedFiles(std::string_view Text, const QString& FileName,
                                     const QString& RootFolder = QString(), LocalReferenceCache* Cache = nullptr,
                                     int CodePage = platform::DefaultCodePage);

// The base a BASE tag's HREF sets for the references after it, as the link
// collection and the page reader both take it: the reference with a "/"
// after it, or empty (no base) when it names a web address ("http:").
std::string HtmlBaseReference(const std::string& Href);
// A reference read against that base: a relative reference follows the
// base; an empty one, one beginning with "/", "\\" or "#", and one with a URL
// scheme stand as they are.
std::string HtmlBasedReference(const std::string& Base, const std::string& Reference);

// The page file that a link written by this program's site export opens in
// a window of its own: "javascript:OxelF_open('file','name',...)" (a named or
// pop-up window) or "javascript:OxelF_openB('file');" (a new window). Empty
// for any other address, for a window opened on a web address, and for the
// search window's own page, which is no page of a hypertext.
std::string ExportedWindowLinkFile(std::string_view Address);

// A reference of an imported page resolved to a file under Root: the full
// path, or empty when it is absolute, carries a URL scheme, leaves Root (also
// through a symbolic link) or is empty. Root empty: the folder of FileName.
// "\" separators of pages written on other systems count as "/"; a name not
// found in its exact case is looked up without regard to case.
// Cache: what one import has already found out about the file system (see
// LocalReferenceCache); nullptr: nothing is kept from one call to the next.
QString ResolveLocalReference(const std::string& Reference, const QString& FileName, const QString& Root,
                              LocalReferenceCache* Cache = nullptr);

// What resolving references finds out about the file system, kept for the
// length of one import (or link collection), when the files read do not
// change: the canonical path of each root folder, and the answer for every
// path already resolved under a root (the same page, picture or stylesheet is
// named by many pages). Every check is still made once for each path.
class LocalReferenceCache {
 public:
  // The canonical path of Root (an absolute path); empty when it has none.
  const QString& CanonicalRoot(const QString& Root);
  // The answer already found for a path under a root; nullptr when none.
  const QString* Find(const QString& Root, const QString& Path) const;
  void Keep(const QString& Root, const QString& Path, const QString& Answer);

 private:
  QHash<QString, QString> roots_;
  QHash<QString, QString> answers_;  // root, NUL, path -> the answer
};
