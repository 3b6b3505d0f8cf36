#pragma once
// TAEHtortf: the RTF converter's export side. The clipboard RTF of a text
// box (ExportStream: a whole RTF document of the copied text), a list of
// pages into one RTF file (ExportPages; each page a section with its header
// and footer) and one page into its own file (ExportPage). With FWinHelp set
// the same writer makes the topic file of a WinHelp project: footnotes, hot
// spots and pictures by reference (winhelp_output.cpp, with the project and
// contents files).
//
// The header (font table, colour table, style sheet, information group,
// paper) can only be built once the body is known: the body passes fill the
// tables, and a multi-page body is written to a temporary file meanwhile, so
// that an export of many pages keeps little in memory.
//
// Lengths: the markup keeps pixels (96 to the inch); RTF is written in twips
// (15 to a pixel).
//
// Progress: ExportPages calls OnExpProgress with the position in the list,
// the number of pages and, as phase, the index of the page being written.

#include "converters/converter_base.h"

#include <QDateTime>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TAEHParaStyle;

// A character format as RTF writes it.
struct RtfRunFont {
  std::int32_t Color = 0;
  std::string Name;
  int Size = 10;
  int Bits = 0;    // 1 bold, 2 italic, 4 underline, 8 strike-out
  int Script = 0;  // 0 normal, 1 subscript, 2 superscript
};

class TAEHtortf : public TAEHconv {
 public:
  TAEHtortf();
  ~TAEHtortf() override;

  void ExportStream(QIODevice& Source, QIODevice& Dest) override;
  bool ExportPages(const std::vector<int>& Pages) override;
  bool ExportPage(std::vector<int>* Media, std::vector<int>* Written, int PageIndex) override;
  // RTF files into pages (rtf_import.cpp): with Split a page at every page
  // or section break, else one text per file; pages are also cut after
  // FParagraphsPerPage paragraphs and, with FMakeIndex, at headings up to
  // FHeadingLimit, listed on an index page. Files that cannot be read or are
  // not RTF are skipped and named in one report at the end. The index page
  // when one was made, else the first page stored; -1 when no page was made.
  // Progress: the file's position, the number of files, phase 2; a heartbeat
  // (0, 0, 10) while a file is read.
  int ImportFiles(const QStringList& Files, bool Split) override;
  // Pasted RTF into a text fragment: tables, pictures and notes as embedded
  // objects, links as the fragment's link targets; pictures and new styles go
  // into the document. Text that is not RTF gives an empty paragraph.
  // Progress: a counter of passes (1 to 101, then from 0), 100, phase 4.
  void ImportStream(QIODevice& Source, QIODevice& Dest, bool Wrapper, int StyleIndex) override;

  // The file name of a page exported on its own: the prefix + "index.rtf" for
  // the start page, else the prefix + 6 hex digits of its index + ".rtf";
  // empty for any other object.
  std::string PageFileName(const TAEHoggetto* Page);
  // The body of a markup text: mode 0 a page body, 1 a header, 2 a footer.
  void WriteBody(std::string_view markup, std::string& Dest, int Mode);
  std::string BuildHeader();

  // WinHelp sources (winhelp_output.cpp): the project file and the contents
  // file of the pages exported. A file that cannot be written is reported;
  // false then.
  bool WriteHpj(const QString& FileName, const std::vector<int>& Pages);
  bool WriteCnt(const QString& FileName, const std::vector<int>& Pages);

  // --- fields -------------------------------------------------------------------
  bool FWinHelp = false;
  // Import options (set by the import dialog before ImportFiles).
  // FMakeIndex: an index page from the headings, which also cut pages;
  // FHeadingLimit: headings of a deeper level are not used; FKeepIndexPage:
  // the index page stays open from one pass (page break) to the next;
  // FConvertToGif: pictures as GIF; FParagraphsPerPage: a page is cut after
  // this many paragraphs (0: no cut by length).
  bool FMakeIndex = false;
  int FHeadingLimit = 0;
  bool FKeepIndexPage = false;
  bool FConvertToGif = false;
  int FParagraphsPerPage = 0;
  // The WinHelp import's report: a line per imported page (object 0), per
  // new keyword (object 1) and per link to a topic none of the files holds
  // (object 2; its page stays empty).
  std::vector<std::pair<QString, int>> FImportReport;
  // During a WinHelp import: the pages made for links whose topics have not
  // come yet, by page index, with their context ids.
  std::map<int, std::string> FAwaitedTopics;

  // The reader's heartbeat: progress (0, 0, 10).
  void RtfHeartbeat() { Progress(0, 0, 10); }

  std::vector<std::string> FWindowNames;
  std::vector<std::string> FFonts;
  std::vector<int> FStyles;
  // The lists of the text, in order (the RTF list number is the position + 1):
  // the numbering kind of each, 6 (decimal) or 10 (bullets). A numbered list
  // that starts again from 1 is a list of its own; bullets share one.
  std::vector<int> FLists;
  std::vector<std::int32_t> FColors{0};
  RtfRunFont FLastFont;
  bool FLastFontValid = false;
  std::int32_t FListCounter = 0;
  std::int32_t FPaperWidth = 11905;
  std::int32_t FPaperHeight = 16837;
  std::int32_t FMarginTop = 1417;
  std::int32_t FMarginBottom = 1417;
  std::int32_t FMarginLeft = 1417;
  std::int32_t FMarginRight = 1417;
  bool FEmbedPictures = false;
  bool FTitleKeyword = false;

  // The information group names the login name ("\operator") only when this
  // is set: a document handed on should not tell who exported it.
  bool WriteOperator = false;
  // The clock of the information group's time ("\revtim").
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

  // The number of the font in the font table (added when new).
  int FontNumber(const std::string& name);
  // The number of the colour in the colour table (added when new).
  int ColorNumber(std::int32_t color);
  // The paragraph format of a style: its character words, script and
  // alignment, numbering with its list text (in a body only), line height,
  // indents and spaces, then a blank.
  std::string ParaFormatRtf(const TAEHParaStyle& style, bool listText);
  // The words of a character format that differ from the last one written
  // (all when none is valid), then a blank when any.
  std::string CharFormatRtf(const RtfRunFont& font);

 private:
  friend class RtfBodyWriter;
  bool writeHeaderFooter(std::string& out, const char* group, int pageRef, int mode);
  // The list word of a numbered paragraph: its list, a new one when the
  // count starts again; nothing in WinHelp mode.
  std::string listNumber(int numbering, bool restart);
  void writeWinHelpFootnotes(std::string& out, TAEHoggetto& page);
  void writeWinHelpLinkEnd(std::string& out, TAEHoggetto& target);
  void writePicture(std::string& out, TAEHoggetto& instance, int mode);
  // The bitmap a WinHelp topic refers to for a picture instance, saved
  // into the export folder the first time the run meets its picture.
  std::string winHelpBitmap(TAEHoggetto& instance);
  // The bitmaps saved during a run: name, and the picture (or instance)
  // each shows.
  std::vector<std::pair<std::string, ObjectRef>> bitmapsSaved_;
  // Set while a page is exported into a file of its own: a link to a page
  // leads to that page's file, as no other page is in the same document.
  bool pageFiles_ = false;
  // The pages of the one document being exported: a link to a page left out
  // of it has no bookmark to lead to.
  std::vector<int> pagesInDocument_;
};

// Pixels to twips.
int PixelsToTwips(int pixels);
// The WinHelp context id of a title and a number: its ".", "_", digits and
// ASCII letters, cut so that with "_" and the number it keeps 20 characters.
std::string MakeContextId(const std::string& Title, int Number);
