#pragma once
// TAEHconv: the common base of the document converters (plain text, RTF and
// the WinHelp sources, HTML and the help projects), and HypertextConverters,
// the set of them that the export and the import take. A converter is linked
// to one document and turns page texts in the text markup into another format
// and back through five operations that every caller uses without knowing
// which converter it holds: the text box's clipboard copy and paste (through
// the editor's TextConverter), the export of a list of pages into one file,
// the export of one page, the import of files as pages, and the paste of
// clipboard data.
//
// Headless: a converter shows no box and runs no event loop. It reports
// progress through OnExpProgress, whose handler may stop the run
// (RequestCancel); it asks its questions and reports its failures through
// the port it is given (converter_questions.h). A file it writes is written
// beside its place and renamed into it when complete, so that a cancelled or
// failed run leaves the file that was there (or none), never half a file.
//
// Object references in the markup are resolved in one place (ResolveRef):
// kind byte 0x6F through the page being converted (FPage), 0xFF through the
// view-index lookup of a clipboard copy (FViewIndex), any other through the
// document. A reference that names nothing (a deleted object, a slot that does
// not exist, no page, no lookup) resolves to nothing, and every converter
// writes nothing for it.
//
// How to add a converter (TAEHtoXyz, say):
//  1. Its class: a header and a source in this folder (the build finds
//     them), deriving from TAEHconv and overriding the five operations, by
//     the rules above. Its tests in tests/converters (a round trip and a
//     hand-made file); a fuzz target in tests/fuzz for what it reads.
//  2. Its place in the set: a member of HypertextConverters (below) and its
//     entry in HypertextConverters::All (converter_base.cpp), through which
//     the callers link every converter to the document.
//  3. The main window's own instance: a member beside mainAEHtoHtml
//     (mainwindow/widgets/main_form.h), made and given the questions port in
//     TMainForm's constructor (main_form.cpp), and named where the window
//     hands the set to its services: window.Converters in
//     TMainForm::buildSession (main_form_files.cpp) and
//     TMainForm::buildPublishing (main_form_publishing.cpp, the export and
//     the import).
//  4. Export: a value of ExportFormat (its number is the settings' code),
//     its file masks in ExportFormatMasks and its branch in RunExport
//     (export_driver.cpp); its row in the export dialog's ExportFormats and
//     what the dialog shows for it (mainwindow/widgets/export_dialog.cpp).
//  5. Import: a value of ImportFormat, its converter in ImportConverter and
//     its run in runFormat (import_driver.cpp); its row in the import
//     dialog's ImportFormats (mainwindow/widgets/import_dialog.cpp).
//  6. The text boxes' clipboard, when they copy or paste through it: a
//     factory in TextConverters (editor/text_converter.h), made in
//     FrameSetConverters (frame_set_converters.cpp).

#include "converters/converter_questions.h"
#include "document/object_kinds.h"
#include "editor/text_converter.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QIODevice;
class TAEHconv;
class TAEHoggetto;
class TAEHset;
class TAEHtesto;
class TAEHtoHtml;
class TAEHtortf;
class TAEHtoTxt;

// Progress of a long run: position (0-based), total and phase; the phases of
// each converter and operation are listed with the converter.
using TMyExpProgressEvent = std::function<void(TAEHconv* Sender, int pag, int tot, int phase)>;

// Why an import left a file out.
// The heading of the import report's list of files with tables wider than
// a hypertext's tables: the cells past the last column run on in their
// row's last cell.
inline constexpr const char* FoldedCellsReport =
    "Tabelle con più di 50 colonne: le celle oltre la cinquantesima colonna sono state unite all'ultima cella "
    "della loro riga (quante celle):";

enum class ImportSkip : int {
  Missing,     // no such file
  Unreadable,  // it cannot be read (a folder, no permission, a read that failed, markup that gave nothing)
  Empty,       // nothing but blanks in it (an RTF import's file: no text)
  NotRtf,      // an RTF import's file that does not begin as RTF
  TooLarge,    // too large to read into memory
};

// What the last import of files left out, and the characters it could not
// keep: each a file and the characters written as "?" instead.
struct ImportTally {
  std::vector<std::pair<QString, ImportSkip>> LeftOut;
  std::vector<std::pair<QString, long long>> LostChars;
};

// The object shown at a view index of the page view whose text is copied.
using ViewObjectLookup = std::function<TAEHoggetto*(int index)>;

class TAEHconv : public TextConverter {
 public:
  TAEHconv();
  ~TAEHconv() override;
  TAEHconv(const TAEHconv&) = delete;
  TAEHconv& operator=(const TAEHconv&) = delete;

  // --- the five operations -----------------------------------------------------
  // The markup of Source (a memory stream, read whole, ending in a 0 byte)
  // converted and written to Dest at its position, followed by one 0 byte.
  virtual void ExportStream(QIODevice& Source, QIODevice& Dest) = 0;
  // The pages (page indices, in order) into the one file ExportFileName.
  // False when nothing was written (a failure reported, or a cancelled run).
  virtual bool ExportPages(const std::vector<int>& Pages) = 0;
  // One page into ExportFileName. The lists are the HTML converter's (pages
  // written, media they need); the others ignore them, and callers may pass
  // nullptr.
  virtual bool ExportPage(std::vector<int>* Media, std::vector<int>* Written, int PageIndex) = 0;
  // Files (full names) become new pages of the document; the index of the
  // page to show, -1 when no page was made.
  virtual int ImportFiles(const QStringList& Files, bool Split) = 0;
  // Clipboard data from Source's start into a text fragment on Dest.
  virtual void ImportStream(QIODevice& Source, QIODevice& Dest, bool Wrapper, int StyleIndex) = 0;

  // The editor's side of a clipboard copy and paste.
  void CopyOperation(QBuffer& markup, QIODevice& out) override;
  void PasteOperation(QIODevice& in, QIODevice& markup, bool wrapper, int styleIndex) override;

  // --- properties --------------------------------------------------------------
  TAEHset* LinkedAEHset = nullptr;
  QString ExportFileName;
  const QString& ExportPath() const { return exportPath_; }
  // An empty value changes nothing; otherwise a "/" is appended when missing,
  // the value stored and the folder made with its parents (a failure to make
  // it is left to the export that writes there). ExportFileName stays.
  void SetExportPath(const QString& Value);
  // The same without making the folder: what an export there would find
  // (a list of the files it writes shows no sizes in a folder not made yet).
  void SetPlannedExportPath(const QString& Value);
  TMyExpProgressEvent OnExpProgress;
  std::uint16_t Language = 0;

  // --- fields the callers set ----------------------------------------------------
  // The page being converted: page-local references (0x6F) resolve through it.
  TAEHtesto* FPage = nullptr;
  // The view-index lookup of the copied text (clipboard copies only).
  ViewObjectLookup FViewIndex;
  std::string FPrefixCache;
  bool FClipboardMode = false;
  QString FWatermark;
  // Background picture (kind immagine, or nullptr) and colour of imported pages.
  TAEHoggetto* FNewPageBackImage = nullptr;
  std::int32_t FNewPageBackColor = 0xFFFFFF;
  // Where questions and reports go; nullptr: nothing is asked (see
  // converter_questions.h).
  ConverterQuestions* Questions = nullptr;

  // --- members -------------------------------------------------------------------
  // The export file-name prefix: FPrefixCache, filled from the document when
  // empty.
  std::string GetExpPrefix();
  // A new page for imported text, registered in the document (the first free
  // slot), with the import's background; the caller gives it its content.
  TAEHtesto* NewImportPage();
  // The object a markup reference names; nullptr when it names none.
  TAEHoggetto* ResolveRef(ObjectRef ref) const;
  // Makes the table structure of imported markup whole (normalize_tables.cpp):
  // every table and cell starts a paragraph, cells left open are closed, a
  // table of no columns (or a tag naming none) and a cell end outside every
  // table are removed. The tables' records and cell arrays are mended with it.
  void NormalizeTables(std::string& Text);

  // Asked by a progress handler: the run stops at its next step, writing
  // nothing more (a file under way is not put in place).
  void RequestCancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }
  // The failures reported by the runs since the converter was made (also
  // those handed to the port).
  const QStringList& Errors() const { return errors_; }
  // The files the last run's import left out and the characters it lost
  // (emptied when a run begins).
  const ImportTally& LastImport() const { return tally_; }

 protected:
  // Calls OnExpProgress; false when the run is to stop.
  bool Progress(int pag, int tot, int phase);
  // A run begins: a cancel requested before it no longer counts.
  void BeginRun() {
    cancelled_ = false;
    tally_ = ImportTally();
  }
  void LeaveOut(const QString& file, ImportSkip reason) { tally_.LeftOut.emplace_back(file, reason); }
  void LoseChars(const QString& file, long long count) { tally_.LostChars.emplace_back(file, count); }
  bool Ask(const QString& question);
  void ReportError(const QString& text);
  // Writes a file through write(): in place only when write() returns true
  // and the run was not cancelled. The folder is made when missing. A file
  // that cannot be written is reported ("Errore nella scrittura file " and
  // its name); false then, and when nothing was put in place.
  bool WriteOutputFile(const QString& fileName, const std::function<bool(QIODevice&)>& write);
  // The document's code page (the default one without a document).
  int CodePage() const;

 private:
  QString exportPath_;
  bool cancelled_ = false;
  QStringList errors_;
  ImportTally tally_;
};

// The converters a window owns for its document, as the export, the import
// and the saves of a page take them. A missing one (nullptr) makes the
// formats it serves do nothing.
struct HypertextConverters {
  TAEHtoHtml* Html = nullptr;
  TAEHtortf* Rtf = nullptr;
  TAEHtoTxt* Text = nullptr;

  // The converters the set holds, missing ones left out.
  std::vector<TAEHconv*> All() const;
};

// The default export folder: the user's cache folder for exports.
QString DefaultExportPath();

// The text of an object's content block up to its first 0 byte.
std::string ContentText(const TAEHoggetto& object);

// The automatic title of a page an import made (TAEHoggetto::AutoTitle). That
// only names a page called "Senza titolo", and a new page carries the
// numbered name of new pages: it is given its title from its text all the
// same, and keeps the numbered name when the text gives none.
void AutoTitleImportedPage(TAEHoggetto& page);
