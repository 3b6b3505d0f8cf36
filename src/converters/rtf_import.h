#pragma once
// The body reader of RTF: the text read by rtf_reader.h becomes text markup,
// cut into pages (ImportFiles) or gathered into a text fragment (ImportStream
// of the clipboard). One TRtfImp is the context of one RTF text (a file or a
// paste): its header, the index page, the objects of a fragment. A TRtfPage
// reads one body: the main text, or a header, footer or footnote nested in
// it, which stops at its own closing brace.
//
// Pages cut from one text are chained: every page but the first starts with
// a link "...continua" to the page before; every page but the last ends with
// a link "continua..." to the next and a link "(Indice)" to page 0. With an
// index, headings up to the heading limit cut the text and are listed on the
// index page, indented by level.

#include "converters/rtf_reader.h"
#include "document/object_kinds.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TAEHtortf;
class TAEHtesto;
struct TableColumn;

// A table being built: its object and the cell shadings gathered so far.
struct RtfTable {
  TAEHoggetto* object = nullptr;
  // The document that registered the object (nullptr: a clipboard fragment
  // owns it) and its reference there: a later registration can take the
  // slot of a table the text turned into a deleted one, and free it.
  TAEHset* document = nullptr;
  ObjectRef ref = NoRef;
  std::vector<TableColumn> columns;
  // The right edges (twips) of the columns: every edge of every row, so
  // that a cell spanning columns of another row covers them.
  std::vector<int> grid;
  std::vector<std::int32_t> cells;
  int rows = 0;
  int borderWidth = 0;  // pixels, the widest border its cells or rows name
  // Written into the table object (record and cell array).
  void Store();
};

// A page's content: the text, then a 0 byte.
void SetPageText(TAEHoggetto& page, const std::string& text);

class TRtfImp {
 public:
  TRtfImp(TAEHtortf& Conv, const char* data, std::size_t size);
  ~TRtfImp();
  TRtfImp(const TRtfImp&) = delete;
  TRtfImp& operator=(const TRtfImp&) = delete;

  // Calls the converter's progress with pag 0, tot 0, phase 10.
  void ReportProgress();
  // Ends the index page (a 0 byte after its text) and forgets it.
  void CloseIndexPage();
  // Writes every table read into its object.
  void StoreTables();
  // The live page whose WinHelp context is this one (compared without case).
  TAEHtesto* PageOfContext(const std::string& context);
  void SetPageContext(TAEHtesto& page, const std::string& context);

  TAEHtortf& Conv;
  TRtfHeader Header;
  RtfInput In;
  TAEHtesto* IndexPage = nullptr;
  // Tables cut in two because the hypertext's file holds no more cells.
  int SplitTables = 0;
  // Cells past the last column a table can have, run on in their row's last
  // cell.
  int FoldedCells = 0;
  std::string IndexText;
  // The objects of a fragment (clipboard mode), in fragment order; the links
  // of a fragment (its link targets) apart.
  std::vector<std::unique_ptr<TAEHoggetto>> Embedded;
  std::vector<std::unique_ptr<TAEHoggetto>> Links;
  std::vector<std::unique_ptr<RtfTable>> Tables;
  // Pictures made, for their names ("Img" and a number).
  int PicturesMade = 0;

 private:
  std::map<std::string, TAEHtesto*> contexts_;
  std::size_t tablesStored_ = 0;
  bool contextsRead_ = false;
};

class TRtfPage {
 public:
  // Mode: 0 the main text, 1 a header or footer page, 2 a footnote.
  TRtfPage(TRtfImp& Imp, int Mode);

  // Reads body text from the position to a page or section break (true:
  // more follows) or to the end of the text (false). A nested reader ends at
  // its group's closing brace.
  bool ReadBody(int FootnoteCounter);
  // Makes (or, for a WinHelp topic, reuses) a page for Text; the index of the
  // index page when there is one, else of that page.
  int StorePage();
  // The footnotes read so far, as a paragraph after the text.
  void AppendFootnotes();

  std::string Text;
  int ParaCount = 0;
  int FragmentParas = 0;
  QString FileName;
  std::vector<TAEHtesto*> PagesMade;
  // The first page this reader made (a cut or a stored page).
  TAEHtesto* FirstPage = nullptr;
  // The number the next footnote reference shows.
  int FootnoteNumber() const { return footnoteCounter_; }
  TRtfStateList States;

 private:
  bool handleDestination();
  void applyControlWords(const RtfWordList& words);
  void endParagraph(bool isParagraph);
  void writeTag(bool isParagraph);
  // A line break inside the paragraph ("\line"): the text goes on on a line
  // of its own.
  void breakLine();
  void winHelpLinks();
  std::string linkNewPage(TAEHtesto& page, int level);
  TAEHtesto* newPageObject();
  void newParagraph();
  void ensureParagraphTag();
  void startTable();
  RtfTable* placeNewTable();
  void copyTableLayout();
  void endTable();
  void readPicture();
  void readShapePicture();
  void readAnnotation();
  void readFootnote();
  void readHeaderFooter();
  void readFieldInstruction();
  void resolveBitmapReferences(std::string& text);
  QString reportText(const std::string& bytes) const;
  // An object's tag: its fragment position in clipboard mode (the object
  // kept in the fragment), else its reference (the object registered).
  // nullptr when it could not be kept.
  TAEHoggetto* placeObject(std::unique_ptr<TAEHoggetto> object);
  void pendingHead();
  TAEHoggetto* docStyle();

  TRtfImp& imp_;
  TAEHtortf& conv_;
  int mode_;
  bool winHelp_;
  bool clipboard_;
  bool paraPending_ = true;
  bool inTable_ = false;
  RtfTable* currentTable_ = nullptr;
  RtfTable* previousTable_ = nullptr;
  // Where the current table's paragraph and tag begin in Text, and the end
  // of its tag. A table whose row is defined just before a section break
  // (as LibreOffice writes a section that begins with a table) has no cell
  // yet when the pass ends: its paragraph and tag go on to the next pass,
  // the page its cells are on.
  std::size_t tableMarkupStart_ = 0;
  std::size_t tableMarkupEnd_ = 0;
  std::string carriedTable_;
  bool carryFreshTable();
  // The row being read: its cells' right edges and colours from its
  // definition, the cells it has read and the columns they cover.
  std::vector<int> rowEdges_;
  std::vector<std::int32_t> rowBackgrounds_;
  int rowCells_ = 0;
  int rowGrid_ = 0;
  // The next cell's colours: its shading pattern's (\clcfpat), its
  // background (\clcbpat) and the pattern's share (\clshdng, hundredths of
  // a percent); whether it continues the cell before it (\clmrg).
  std::int32_t pendingShading_ = -1;
  std::int32_t pendingBackground_ = -1;
  int pendingShadingShare_ = -1;
  bool pendingMerged_ = false;
  // A border word waits for its style (\brdrs ... or \brdrnone).
  bool borderPending_ = false;
  bool borderDrawn_ = false;
  // The picture of the current shape ("\shp") has been read from its
  // properties: the shape's result group shows the same picture again.
  bool shapePicture_ = false;
  // A table inside a cell of the current one ("\itap2"): its cells end at
  // "\nestcell", its rows at the "\nestrow" of its properties group, which
  // also gives its columns; innerCells_ counts the cells of its row.
  RtfTable* innerTable_ = nullptr;
  int innerCells_ = 0;
  void startInnerTable();
  void endInnerRow(const RtfWordList& Properties);
  void endInnerTable();
  // Starts a table at a row definition whose words are Words, from the word
  // at First: its columns are the edges of all its rows, looked up ahead.
  void beginTableGrid(const RtfWordList& Words, std::size_t First);
  // The cell just ended: "<T>" and, for a cell covering several columns,
  // empty cells after it.
  void endCell();
  void endRow();
  // The level of the heading the text being gathered begins with (0: none),
  // which its index entry is indented by.
  int textLevel_ = 0;
  int footnoteCounter_ = 1;
  std::string contextId_;
  std::string topicTitle_;
  std::vector<std::string> topicKeywords_;
  std::int64_t linkPos_ = -1;
  bool linkEnded_ = false;
  std::string hiddenText_;
  bool collectHidden_ = false;
  std::string annotationAuthor_;
  std::vector<std::string> footnotes_;
  // The state-stack depths of the open HYPERLINK fields: the link ends
  // when its field's group closes.
  std::vector<int> fieldDepths_;
  std::vector<int> linkDepths_;
  // The last paragraph head written: where it stands in Text, its
  // attributes (what the font changes after it are weighed against), and
  // whether it counted as a paragraph of the fragment.
  std::size_t headAt_ = 0;
  std::size_t headEnd_ = 0;
  RtfStyleRecord head_;
  TAEHoggetto* headStyle_ = nullptr;
  bool headKnown_ = false;
  bool headCounted_ = false;
};
