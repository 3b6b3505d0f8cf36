#pragma once
// HtmlReadContext: what the parts of the HTML reader share while one file or
// text is read: the source with its position, the markup being built, the
// state stack, the flags of the three regions (head, title, script in the
// body), the lists of the page (class styles, keywords, maps), the page
// colours, and the attributes of the last tag parsed.
//
// The source always ends with 20 zero bytes, so a scan that stops at a zero
// byte never runs past it. Positions are offsets into the source; Pos past
// EndPos (or at a zero byte) ends the reading.
//
// The parts of the reader are member functions in their own files: the
// attribute parser and the markup heads (html_read_context.cpp), the token
// reader (html_token_reader.cpp), the object readers (html_object_reader.cpp)
// and the style-sheet reader (html_css_reader.cpp).

#include "converters/html_reader.h"
#include "converters/html_state.h"
#include "document/object_kinds.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TAEHset;
class TAEHoggetto;

// The reader's working fields of a table being read.
struct HtmlTableReading {
  TAEHoggetto* Table = nullptr;
  int CellsInRow = 0;    // cells closed in the current row (rows after the first)
  int PendingCells = 0;  // cells still expected from a round-trip declaration
  std::int32_t RowBackground = -1;
  std::vector<std::int32_t> Cells;  // cell backgrounds in reading order
  // The cell being read: the columns it spans (COLSPAN) and its background,
  // which the empty cells after it that keep the columns in line take too.
  int CellSpan = 1;
  std::int32_t CellBackground = -1;
  // The rows the cell being read spans (ROWSPAN) and its column. A cell
  // spanning rows covers its columns in the rows below it: there those rows
  // get an empty cell, so that their cells stay under their headings.
  int CellRowSpan = 1;
  int CellColumn = 0;
  // The current row's ALIGN, which its cells take when they give none.
  std::string RowAlign;
  struct CoveredColumn {
    int Rows = 0;  // rows still covered
    std::int32_t Background = -1;
  };
  // By column: the rows below the current one that a cell above covers, and
  // the columns of the current row so covered (Rows 1).
  std::vector<CoveredColumn> Covered;
  std::vector<CoveredColumn> RowCovered;
  // Where the "<T>" that closes the current row's last cell stands in the
  // markup (npos when the row has none yet, or is over): a cell past the
  // table's columns moves it after itself, and so runs on in that cell.
  std::size_t RowCellEnd = std::string::npos;
  // A row is open from its "tr" (or its first cell) to its end, written or
  // implied by the next row or the table's end.
  bool RowOpen = false;
};

// The next place of a text in the source from a position on, remembered so
// that a search repeated from later positions does not read the source again.
class NextOccurrence {
 public:
  explicit NextOccurrence(std::string Needle) : needle_(std::move(Needle)) {}
  // npos when there is none at or after From.
  std::size_t Find(const std::string& Source, std::size_t From, std::size_t End);

 private:
  std::string needle_;
  std::size_t from_ = std::string::npos;
  std::size_t found_ = std::string::npos;
};

// The places a tag scan looks for: the next ">" and the next quote of each
// kind, each remembered for the scans after it.
struct HtmlTagEnds {
  NextOccurrence Greater{">"};
  NextOccurrence DoubleQuote{"\""};
  NextOccurrence SingleQuote{"'"};
};

// The attribute parser, reading a tag as a browser does: the attributes of
// the tag whose name starts at At into Names (upper-cased) and Values (control
// characters dropped); a value in quotes holds everything up to its closing
// quote, ">" and the other quote included. Returns the position of the ">"
// that ends the tag, or At when there is none (the lists are then empty). A
// quote that is never closed ends at the first ">" after it.
std::size_t ParseHtmlAttributes(const std::string& Source, std::size_t At, std::size_t End, HtmlTagEnds& Ends,
                                std::vector<std::string>& Names, std::vector<std::string>& Values);
// The ">" that ends the tag whose name starts at At, as ParseHtmlAttributes
// finds it; npos when there is none.
std::size_t HtmlTagEnd(const std::string& Source, std::size_t At, std::size_t End, HtmlTagEnds& Ends);

class HtmlReadContext {
 public:
  HtmlReadContext(TAEHset& Document, const HtmlReadOptions& Options, const QString& FileName);
  ~HtmlReadContext();
  HtmlReadContext(const HtmlReadContext&) = delete;
  HtmlReadContext& operator=(const HtmlReadContext&) = delete;

  // Sets the source (20 zero bytes are put after it) and reads it whole.
  void Read(std::string_view Text);
  HtmlReadResult TakeResult();

  // --- the source ----------------------------------------------------------------
  std::string Source;
  std::size_t Pos = 0;
  std::size_t EndPos = 0;
  bool Stopped = false;  // a tag without ">" (or a limit) ended the reading
  char At(std::size_t i) const { return i < Source.size() ? Source[i] : '\0'; }
  // Case-insensitive: the source at i begins with the lower-case word.
  bool StartsWith(std::size_t i, std::string_view lowerWord) const;
  // StartsWith, and the character after the word is a blank or control
  // character (9 to 32), ">", or the "/" of a tag written "<br/>".
  bool StartsDelimited(std::size_t i, std::string_view lowerWord) const;
  // The position of the next ">" at or after i; npos when there is none. At
  // a "<", the ">" that ends its tag (quoted values passed over).
  std::size_t NextGreater(std::size_t i);

  // --- what is built -------------------------------------------------------------
  TAEHset& Document;
  HtmlReadOptions Options;
  // What resolving references has found out, when the options share none.
  mutable LocalReferenceCache references_;
  QString FileName;
  // Put in front of relative references: the base a BASE tag of the page
  // sets (HtmlBaseReference), in the source's characters; empty: none.
  std::string BaseFolder;
  std::string Markup;
  THt2StateList States;
  TAEHoggetto* ParaStyle = nullptr;
  int ParaChars = 0;
  // The paragraph that white space alone began where no paragraph was open
  // (between two blocks), from its head to its blank; npos when there is none.
  std::size_t WhiteParagraphFrom = std::string::npos;
  std::size_t WhiteParagraphTo = std::string::npos;
  bool BlankPending = false;
  // The lists open around the reading, innermost last: 6 numbered ("ol"),
  // 10 bulleted ("ul").
  std::vector<int> ListKinds;
  // The end of the last list item's head in Markup (npos when none).
  std::size_t ItemHeadEnd = std::string::npos;
  // The empty paragraph that a paragraph's end tag began, from its head to
  // the end of its font tag (npos when none): an item that follows at once
  // ends that paragraph with its own head instead.
  std::size_t ParagraphEndFrom = std::string::npos;
  std::size_t ParagraphEndTo = std::string::npos;
  // The paragraph head (with its font tag) a division's start wrote, from
  // its "<Z" to the end of the font tag (npos when none).
  std::size_t DivisionHeadFrom = std::string::npos;
  std::size_t DivisionHeadTo = std::string::npos;
  // An anchor ("<a name>") opened no link: its end tag closes none.
  bool AnchorWithoutLink = false;
  // Divisions open (their end tags not read yet): an end tag with none open
  // closes nothing.
  int OpenDivisions = 0;
  // The alignment in force before an open heading's ALIGN (-1: no heading
  // open): the heading's own alignment ends with it.
  int AlignBeforeHeading = -1;
  bool NbspToggle = true;
  bool Preformatted = false;
  bool InHead = false, InTitle = false, InScript = false;
  std::string HeadText;
  std::size_t HeadScriptStart = std::string::npos;
  std::size_t BodyScriptStart = std::string::npos;
  std::size_t TitleStart = std::string::npos;
  std::string Title;
  bool HasTitle = false;
  bool RoundTrip = false;
  bool ExportedPage = false;
  std::vector<std::string> Keywords;
  std::vector<std::pair<std::string, TAEHoggetto*>> ClassStyles;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Maps;
  // Tables being read, innermost last; PendingTable is the last one closed
  // or declared (nullptr: none).
  std::vector<std::unique_ptr<HtmlTableReading>> Tables;
  HtmlTableReading* PendingTable = nullptr;
  std::uint16_t Language = 0;
  bool LanguageSet = false;
  std::int32_t PageBackColor = -1, PageTextColor = -1, PageLinkColor = -1, PageVisitedColor = -1;
  TAEHoggetto* PageBackPicture = nullptr;
  std::vector<HtmlFoundLink> Links;
  long long Tokens = 0;
  QString Error;
  // The document's code page, and the characters of the text it could not
  // hold ("?" in the markup).
  int CodePage = 1252;
  long long LostChars = 0;
  // Tables that went on in a new table, the file holding no more cells.
  int SplitTables = 0;
  // Cells past a table's 50th column, run on inside their row's last cell.
  long long FoldedCells = 0;
  // Links whose address was longer than a link holds (cut to its length).
  int CutAddresses = 0;
  // The references of a text (the title) decoded into the code page.
  std::string DecodeText(const std::string& Text);

  // --- attributes of the last tag (html_read_context.cpp) ---------------------------
  std::vector<std::string> AttrNames;   // upper-cased
  std::vector<std::string> AttrValues;
  // Parses the attributes of the tag whose name starts at At; the position
  // where parsing stopped (the tag's ">", or At when there is none).
  std::size_t ParseTagAttributes(std::size_t At);
  // The value of the first attribute named Name, its character references
  // read (AttrValues keep them as written); empty when absent.
  std::string GetTagAttr(std::string_view Name) const;
  std::string GetTagAttrFirst(std::string_view Name) const;
  bool HasTagAttr(std::string_view Name) const;
  int GetTagIntAttr(std::string_view Name, int Default) const;
  std::int32_t GetTagColorAttr(std::string_view Name, std::int32_t Default) const;
  // The file a reference names, under the reading's root (empty: none).
  QString ExpandLinkedPath(const std::string& Reference) const;
  // A picture file named by a reference imported into the document; nullptr
  // when the reference names no file under the root or it is no picture.
  TAEHoggetto* ImportPicture(const std::string& Reference);

  // --- markup heads (html_read_context.cpp) -------------------------------------------
  THt2State& State() { return States.Current(); }
  void EmitFontTag();
  void StartParagraph();
  // A paragraph grown past what one paragraph holds goes on in a new one.
  // The break comes after its last blank, so that the word being written
  // moves whole to the new paragraph; a run without blanks is cut where it
  // reached the limit.
  void SplitLongParagraph();
  void StartCellParagraph();
  void ResetParagraphStyle();
  // The text colour the page's body gives (TEXT) for text in a style's
  // default black: the page's text, its cells' and the text after a table
  // show in it, as a browser shows them.
  void TakePageTextColor(HtmlParaValues& Para) const;
  void EnsureParagraphHead();
  // A block that comes before any text takes back the paragraph that the
  // white space in front of it began: the line end between two blocks of
  // the page is no empty paragraph of its own.
  void TakeBackWhiteParagraph();
  // A block that begins at once inside a division ("<div><div>",
  // "<div><h1>", "<div><table>") takes back the division's paragraph head
  // when nothing but font changes came after it: a division shows no empty
  // line of its own. Writing a division's head notes it (NoteDivisionHead).
  void TakeBackEmptyDivision();
  void NoteDivisionHead(std::size_t From);
  // The markup ends with a paragraph head and at most font tags after it.
  bool EndsWithEmptyParagraph() const;
  // True when the value was not recognised.
  bool ApplyAlign(const std::string& Value);
  void BeginPreformatted(bool Listing);
  void EndPreformatted();
  // A paragraph style's record values into a state's paragraph values.
  static void TakeStyleValues(HtmlParaValues& Para, const TAEHoggetto& Style);
  static void PutStyleValues(TAEHoggetto& Style, const HtmlParaValues& Para);
  void WriteRef(const TAEHoggetto& Object);
  void WriteChar(char c);
  // A new object of the kind with its defaults, not yet registered.
  std::unique_ptr<TAEHoggetto> NewObject(int Kind, int Subtype = -1);
  TAEHoggetto* Register(std::unique_ptr<TAEHoggetto> Object, int WishedIndex = -1);

  // --- the token reader (html_token_reader.cpp) -------------------------------------
  void ParseHtmlToken();
  // Ends the tables the text left open, innermost first, as their end tags
  // would (the cell and row left open included).
  void CloseOpenTables();
  // Cells the input may still make the reader write (fillers and declared
  // cells); false, with the reading stopped, when the page asks for more.
  bool SpendCells(long long Cells);

  // --- object readers (html_object_reader.cpp) --------------------------------------
  TAEHoggetto* MakeLinkObject(const std::string& Address, bool Emit);
  TAEHoggetto* MakeExternalLink(const std::string& Address);
  void ReadImgTag();
  void ReadMapTag(std::size_t TagStart);
  void ReadEmbedTag();
  void ReadInputTag();
  void ReadFormTag();
  void ReadSelectTag();
  void ReadTextareaTag();
  // A note (subtype 10: FirstLine, CR LF, the text) or a script (11) of the
  // source text [Start, End).
  void InsertCodeObject(std::size_t Start, std::size_t End, const std::string& FirstLine, int Subtype);
  // At "<!": the comment or declaration as a note; the position past it.
  void ReadCommentTag();

  // --- head material kept for the page (html_head_reader.cpp) --------------------------
  // Keeps the tag whose attributes were just parsed, written again with its
  // values escaped; the attribute Carried (HREF, SRC), when it names a file
  // beside the page, then names the file carried into the document. A tag
  // whose attributes are all empty is not kept.
  void KeepHeadTag(std::string_view Name, std::string_view Carried);
  // The script element whose "<" is at From (its text up to "</script",
  // read as it stands), kept as KeepHeadTag keeps a tag; the position moves
  // past it.
  void ReadHeadScript(std::size_t From);
  // Head material kept once: a second element equal to one kept is dropped.
  void KeepHeadElement(const std::string& Element);
  // The placeholder of the file a reference names beside the page, carried
  // into the document once per file; empty when it names none.
  std::string CarriedFile(const std::string& Reference);

  // --- style sheets (html_css_reader.cpp) ---------------------------------------------
  void ReadLinkTag();
  void ReadStyleSheet(const QString& File);
  void ReadStyleSheetText(std::string_view Text);
  // Applies Text to the current paragraph values; returns the head
  // attributes of those that differ from Base (nullptr: from the values
  // before).
  std::string ApplyInlineParagraphCss(const std::string& Text, const HtmlParaValues* Base = nullptr);
  void ApplyInlineFontCss(const std::string& Text);

  NextOccurrence& CommentEnd() { return commentEnd_; }
  // The ">" that ends a comment whose text begins at TextStart (just after
  // its "<!--"): the one of its "-->", or at once for "<!-->" and "<!--->",
  // which HTML reads as empty comments. npos when there is none.
  std::size_t CommentClose(std::size_t TextStart);
  NextOccurrence& LisnumEnd() { return lisnumEnd_; }

 private:
  long long cellBudget_ = 0;
  int dataPictures_ = 0;  // pictures read from "data:" addresses
  std::vector<std::string> keptHead_;                             // head elements kept
  std::vector<std::pair<QString, TAEHoggetto*>> carriedFiles_;    // files carried, by path
  NextOccurrence commentEnd_{"-->"};
  HtmlTagEnds tagEnds_;
  NextOccurrence lisnumEnd_{"!/lisnum>"};
  // Styles of a sheet that were not registered (no name), kept for their classes.
  std::vector<std::unique_ptr<TAEHoggetto>> unregisteredStyles_;
  friend class HtmlCssReader;
};

// A colour of an HTML attribute as browsers read it: one of the colours HTML
// names ("red", "navy", ...), six hex digits with or without "#", or three
// after it; false (Color unchanged) for any other text.
bool HtmlNamedOrHexColor(const std::string& Value, std::int32_t& Color);

// The CSS value rules of the style-sheet reader (html_css_reader.cpp).
// The first declaration of Text (split at ";") that is Name followed by a
// blank, a control character or ":"; its value after the first ":", trimmed
// of characters below 33 and of one quote at each end.
std::string FindCssProperty(const std::vector<std::string>& Declarations, std::string_view Name);
// Points of a "font-size" value: 10 without "pt"; else the number before
// "pt" read as a decimal ("10.5pt" is 11, "12pt" 12), rounded.
int CssFontSize(const std::string& Value);
// Pixels of a length: the number (digits, "-", "." and "," as "."; 1 when
// none) in the first unit of "cm", "mm", "in", "pt", "pc", "px" that occurs
// (mm when none), rounded.
int CssLength(const std::string& Value);
// Applies the declarations of Text to paragraph values (the link fields with
// LinkFields).
void ApplyCssDeclarations(const std::string& Text, HtmlParaValues& Para, bool LinkFields);
