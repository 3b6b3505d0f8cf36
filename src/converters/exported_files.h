#pragma once
// The rows of the exported-files list: the files an HTML export produces or
// would produce (the style sheet, the search page, the cart script, one row
// per page, one per picture or file object), with their sizes in the export
// folder, their kinds, their file names and each object's version (its save
// stamp). The export and publishing dialogs show them through
// TAEHListHtmlToTx (converters/widgets) and let the author tick what to
// export or upload. Every name comes from the linked HTML converter
// (TAEHtoHtml::GetObjectFileName), so the list and the export never differ.
//
// Headless: the rows are plain values that the view reads and that the
// dialogs and tests change through the members below.

#include "document/object_kinds.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TAEHset;
class TAEHtoHtml;

// Scoped: the file lists' own sort names (fsName, ...) are unscoped.
enum class TExportFileSortType { fsName, fsSize, fsType, fsVersion };

// ltHtml lists the site's files with their sizes; the others list pages only.
enum TQoListType { ltHtml, ltOneFile, ltManyFiles };

// The data of the fixed rows (object rows hold the object's reference).
namespace exported_row {
constexpr std::int64_t StyleSheet = -1;
constexpr std::int64_t CartScript = -2;
constexpr std::int64_t ExportFolder = -3;
constexpr std::int64_t SearchPage = -4;
} // namespace exported_row

struct ExportedFileRow {
  QString Caption;     // "Titolo": the title, or the object's name
  QString Size;        // "Dimensione": bytes of the file, empty when it does not exist
  QString Type;        // "Tipo"
  QString File;        // "File": the name under the export folder
  QString FrameSize;   // second "Dimensione": bytes of the page's framed file
  QString FrameFile;   // "File per frame"
  QString Version;     // "Versione": the object's stamp
  std::int64_t Data = 0;  // an object reference (>= 0), or a fixed row's code
  bool Checked = false;
  // The file name whose desktop icon the row shows.
  QString IconFile;

  bool IsFixed() const { return Data < 0; }
  ObjectRef Ref() const { return IsFixed() ? NoRef : static_cast<ObjectRef>(Data); }
};

// The headers of the seven columns, in order.
const std::vector<QString>& ExportedFileColumns();
// The sort a click on a column's header asks for; false for a column that
// does not sort.
bool ExportedFileColumnSort(int column, TExportFileSortType& sort);

class ExportedFileRows {
 public:
  // The converter the list describes (its document, export folder, prefix
  // and names); nullptr: Reload only empties the list.
  TAEHtoHtml* LinkedAEHtoHtml() const { return linked_; }
  void SetLinkedAEHtoHtml(TAEHtoHtml* converter) { linked_ = converter; }

  TQoListType ListType = ltHtml;
  TExportFileSortType FileSortType() const { return sortType_; }
  // Re-sorts the rows.
  void SetFileSortType(TExportFileSortType sort);

  // Filled by the owner before Reload. ExportedPages: the pages to list
  // (every page slot when empty; emptied by Reload). ExportedMedia: the
  // pictures and files an export collected; only these are listed.
  std::vector<ObjectRef> ExportedPages;
  std::vector<ObjectRef> ExportedMedia;

  // Fired at the end of every Reload.
  std::function<void()> OnReload;

  // Rebuilds the rows from the document and the export folder.
  void Reload();

  int Count() const { return static_cast<int>(rows_.size()); }
  const std::vector<ExportedFileRow>& Rows() const { return rows_; }
  const ExportedFileRow& Row(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
  void SetChecked(int row, bool checked);
  void CheckAll(bool checked);

  // The local paths of a row: a page's file (and its framed file when the
  // row shows one; else empty), the search page, the style sheet, the cart
  // script, or the export folder itself. False for a row that does not exist.
  bool GetItemFiles(int row, QString& file, QString& frameFile) const;
  // A page row whose stamp is at least minimum: the stamp grows by one.
  bool IncrementVersion(int row, std::int32_t minimum);
  void SetPageVersion(int row, std::int32_t value);
  // Every row becomes checked exactly when version is below its version
  // column (an empty or non-numeric column counts as 0xF00000).
  void CheckModifiedSince(std::int64_t version);
  // The version column of every object row from its object's current stamp.
  void RefreshVersions();
  // A caption edit: the row's object takes the name (fixed rows keep theirs).
  bool RenameRow(int row, const QString& caption);

  // The document of the linked converter; nullptr without one.
  TAEHset* Document() const;

 private:
  void sortRows();

  TAEHtoHtml* linked_ = nullptr;
  TExportFileSortType sortType_ = TExportFileSortType::fsType;
  std::vector<ExportedFileRow> rows_;
};
