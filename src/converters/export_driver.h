#pragma once
// The export of a hypertext into one of the formats the export dialog offers,
// in the fixed order of each format, shared by the dialog, the main window's
// commands and the tests. Headless: the caller gives the converters, the
// pages, the folder and a progress handler that may cancel; questions and
// reports go through the converters' questions port.

#include "converters/converter_base.h"
#include "document/object_kinds.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TAEHset;

// The format codes, as the export settings store them ("exp\" + code).
enum class ExportFormat : int {
  Html = 0,
  HtmlHelp = 1,
  RtfOneFile = 2,
  RtfPerPage = 3,
  WinHelp = 4,
  Text = 5,
  JavaHelp = 11,
};

struct ExportRequest {
  ExportFormat Format = ExportFormat::Html;
  QString Folder;          // the export folder
  QString MainFileName;    // the main file's name without folder (one-file formats, help projects)
  QString Watermark;       // appended to every page
  std::vector<ObjectRef> Pages;  // the pages chosen, in order
  bool TitlesAsKeywords = false;  // help index and WinHelp keywords
  bool ImagesInRtf = false;       // WinHelp: pictures inside the RTF
};

struct ExportOutcome {
  bool Ok = false;          // the export ran to its end
  bool Cancelled = false;
  QString Folder;           // the folder written
  QStringList Report;       // failures and notes of the run, in order
  std::vector<ObjectRef> ExportedPages;  // pages written (HTML passes 1 and 2)
};

// Progress of a run: position, entries of the pass, pass (0 page upgrade,
// 1 pages, 2 secondary pages, 3 media). Return false to cancel.
using ExportProgress = std::function<bool(int pag, int tot, int phase)>;

ExportOutcome RunExport(TAEHset& Document, const HypertextConverters& Converters,
                        const ExportRequest& Request, const ExportProgress& Progress);

// The file masks of a format (";"-separated, each ending in ";").
QString ExportFormatMasks(ExportFormat Format);

// The percentage a progress position shows: 0 to 100, 0 for a pass of no
// entries.
int ExportProgressPercent(int pag, int tot);

// The information given when a help project is exported without a page tree.
extern const char* const MissingPageTreeNote;
