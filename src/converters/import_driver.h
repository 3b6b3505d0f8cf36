#pragma once
// The import of outside files as new pages of the open hypertext, in the
// formats the import dialog offers, shared by the dialog and the tests.
// Headless: the caller gives the converters, a plain value of what the
// author chose and a window (ImportWindow) through which the run shows its
// progress, asks its questions, reports what it met and moves the editor's
// page; the outcome comes back as a value. An import is no undo step (the
// dialog's run never made one): its pages stay until they are deleted.
//
// One import at a time runs into a document: a second one started while the
// first lets window messages through is refused, and changes nothing.

#include "converters/converter_base.h"
#include "editor/text_attributes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TAEHoggetto;
class TAEHset;

// The import formats, by their number (the settings key and the dispatch use it).
enum class ImportFormat : int {
  Html = 0,
  RtfPages = 1,
  RtfOnePerFile = 2,
  WinHelp = 3,
  Text = 4,
  WordPages = 5,
  WordOnePerFile = 6,
  XText = 7,
};

struct ImportRequest {
  ImportFormat Format = ImportFormat::RtfPages;
  QStringList Files;           // full names, in order
  // HTML pages found through the links of a start page: the start page's
  // folder, below which they may name each other's files. Empty otherwise.
  QString LinkRoot;
  QByteArray Encoding;         // HTML pages that declare none; empty: automatic
  bool SkipTables = false;     // HTML: the tables' structure is ignored
  bool ConvertToGif = false;   // RTF: every picture becomes a GIF
  bool Headings = true;        // RTF in pages: an index, and a cut at each heading
  int HeadingLevel = 4;        // RTF: headings of a deeper level are ignored
  int ParagraphsPerPage = 100; // RTF: a cut after so many paragraphs (twice as many for one page per file)
  qint32 BackColor = 0xFFFFFF; // the new pages' background (0xBBGGRR)
  // The new pages' background picture, not yet registered: the document
  // takes it when a page is made.
  std::unique_ptr<TAEHoggetto> BackPicture;
};

// What an import needs of the window it runs in.
class ImportWindow {
 public:
  virtual ~ImportWindow() = default;
  // The run's progress: position, total and the converter's phase (10 is a
  // step inside one file). False stops the run at the converter's next step.
  virtual bool ImportProgress(int pag, int tot, int phase) = 0;
  // A question of the converter, answered yes (true) or no.
  virtual bool AskYesNo(const QString& text) = 0;
  // A failure the run met, or what it left out, as the converter words it.
  virtual void ReportError(const QString& text) = 0;
  // The editor: the page it shows (-1 none); it stops showing its page
  // before an HTML or WinHelp import (pages may be rewritten); it shows a page
  // afterwards (-1: the one it showed before); it takes the index of an RTF
  // import with headings at its caret.
  virtual int ShownPage() { return -1; }
  virtual void ClosePage() {}
  virtual void ShowPage(int page) { (void)page; }
  virtual void InsertIndex(const IndexLines& lines) { (void)lines; }
};

struct ImportOutcome {
  bool Refused = false;    // another import into the document was running: nothing was done
  bool Cancelled = false;  // stopped by the author
  int FirstPage = -1;      // the first new page (the one shown), -1 when none was made
  std::vector<int> NewPages;  // the pages made, by slot
  // The files left out, each with its reason, and the characters each file
  // lost (written as "?").
  std::vector<std::pair<QString, ImportSkip>> LeftOut;
  std::vector<std::pair<QString, long long>> LostChars;
  QStringList Errors;          // the converter's reports, in order
  QStringList WinHelpReport;   // a WinHelp import's report (WinHelpReportLines)
};

ImportOutcome RunImport(TAEHset& Document, const HypertextConverters& Converters, ImportRequest Request,
                        ImportWindow& Window);

// The converter of the set that imports a format; nullptr when none does.
TAEHconv* ImportConverter(const HypertextConverters& Converters, ImportFormat Format);

// The lines of a WinHelp import's report (the converter's report entries:
// 0 a page, 1 a keyword, 2 a link not imported).
QStringList WinHelpReportLines(const std::vector<std::pair<QString, int>>& report);
