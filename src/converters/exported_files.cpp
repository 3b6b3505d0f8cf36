/*
 * Builds and maintains the rows of the exported-files list from a document and the folder its
 * linked converter exports to. Reload makes the rows, and the other methods then address them by
 * position or through the reference kept in Data, where a negative value marks a row with no
 * object behind it. Objects are looked up again by that reference at each call, so one deleted
 * since the last Reload is noticed where a method tests for it. Sorting reorders the rows in
 * place, so a row number holds only until the next sort or Reload.
 */
#include "converters/exported_files.h"

#include "converters/html_export.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "platform/code_page.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

// The version of a row whose column is empty or no number.
constexpr std::int64_t UnknownVersion = 0xF00000;

// An existing file of zero bytes gives "0", while a missing file or a folder gives an empty text.
// Callers rely on that difference to tell whether a file is there.
QString sizeOf(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() ? QString::number(info.size()) : QString();
}

// The whole text must be a number: "12" gives 12, while an empty text or "12a" gives the fallback.
std::int64_t numberOr(const QString& text, std::int64_t fallback) {
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  return ok ? value : fallback;
}

bool live(const TAEHoggetto* object) { return object && !object->IsDeleted(); }

bool contains(const std::vector<ObjectRef>& list, ObjectRef ref) {
  return std::find(list.begin(), list.end(), ref) != list.end();
}

} // namespace

const std::vector<QString>& ExportedFileColumns() {
  static const std::vector<QString> columns{
      QStringLiteral("Titolo"),     QStringLiteral("Dimensione"),     QStringLiteral("Tipo"),
      QStringLiteral("File"),       QStringLiteral("Dimensione"),     QStringLiteral("File per frame"),
      QStringLiteral("Versione")};
  return columns;
}

// For a column that does not sort, the caller's value is left untouched. Column 4 is one of these,
// although its header reads the same as that of column 1.
bool ExportedFileColumnSort(int column, TExportFileSortType& sort) {
  switch (column) {
    case 0: sort = TExportFileSortType::fsName; return true;
    case 1: sort = TExportFileSortType::fsSize; return true;
    case 2: sort = TExportFileSortType::fsType; return true;
    case 6: sort = TExportFileSortType::fsVersion; return true;
    default: return false;
  }
}

TAEHset* ExportedFileRows::Document() const { return linked_ ? linked_->LinkedAEHset : nullptr; }

// Ticks move with their rows, since they are part of the row.
void ExportedFileRows::SetFileSortType(TExportFileSortType sort) {
  sortType_ = sort;
  sortRows();
}

void ExportedFileRows::SetChecked(int row, bool checked) {
  if (row >= 0 && row < Count()) rows_[static_cast<std::size_t>(row)].Checked = checked;
}

void ExportedFileRows::CheckAll(bool checked) {
  for (ExportedFileRow& row : rows_) row.Checked = checked;
}

// The old rows go first, and their ticks with them: fixed rows start ticked, page and media rows
// unticked.
void ExportedFileRows::Reload() {
  rows_.clear();
  // The destructor sorts and notifies on each way out, including the early returns for a missing
  // document and for the lists that show pages only. The view therefore also hears of a list that
  // became empty.
  struct Finally {
    ExportedFileRows& rows;
    ~Finally() {
      rows.sortRows();
      if (rows.OnReload) rows.OnReload();
    }
  } finally{*this};
  TAEHset* document = Document();
  if (!document) return;
  const int codePage = aeh::CodePage(*document);
  auto text = [codePage](const std::string& bytes) { return platform::toUnicode(bytes, codePage); };
  const QString folder = linked_->ExportPath();
  const bool html = ListType == ltHtml;

  if (html) {
    const QString prefix = text(linked_->GetExpPrefix());
    auto fixed = [&](const char* caption, const QString& file, const char* type, std::int64_t data) {
      ExportedFileRow row;
      row.Caption = QString::fromUtf8(caption);
      row.File = file;
      row.Size = sizeOf(folder + file);
      row.Type = QString::fromLatin1(type);
      row.Data = data;
      row.Checked = true;
      row.IconFile = QStringLiteral("x.ini");
      rows_.push_back(row);
    };
    fixed("Stili del testo", prefix + QStringLiteral("_style.css"), "CSS", exported_row::StyleSheet);
    fixed("Ricerca", QStringLiteral("search-oxel.htm"), "JS", exported_row::SearchPage);
    fixed("Carrello della spesa / Scripts", prefix + QStringLiteral("_js.js"), "JS", exported_row::CartScript);
  }

  std::optional<TAEHtoHtml::NameTable> names;
  // Built once and kept until Reload returns, so it spans the name lookups of both the page loop
  // and the media loop.
  if (html) names.emplace(*linked_);
  // The chosen pages serve one Reload only: unless the owner fills them again, the next one lists
  // every live page. The clear is needed because a moved-from vector has no guaranteed content.
  std::vector<ObjectRef> pages = std::move(ExportedPages);
  ExportedPages.clear();
  const int pageKind = KindOrdinal(TOggettiHel::testoHtml);
  if (pages.empty())
    for (int i = 0; i < aeh::KindCount(*document, pageKind); ++i) pages.push_back(MakeRef(pageKind, i));
  for (ObjectRef ref : pages) {
    TAEHoggetto* page = aeh::ObjectByRef(*document, ref);
    // References come from the owner or from a plain count of slots, so either may lead to a
    // deleted object, and the owner's may name another kind.
    if (!live(page) || page->Kind() != TOggettiHel::testoHtml) continue;
    ExportedFileRow row;
    row.Caption = text(page->GetName());
    row.Type = QStringLiteral("Pagina");
    row.Version = QString::number(page->GetStamp());
    row.Data = page->GetRef();
    row.IconFile = QStringLiteral("x.txt");
    if (html) {
      row.File = text(linked_->GetObjectFileName(page, HtmlNameMode::Site));
      row.Size = sizeOf(folder + row.File);
      const QString framed = text(linked_->GetObjectFileName(page, HtmlNameMode::Secondary));
      // The framed file is shown only when it is on disk. FrameSize is then never empty, which
      // GetItemFiles uses as its test.
      if (!framed.isEmpty() && QFileInfo(folder + framed).isFile()) {
        row.FrameFile = framed;
        row.FrameSize = sizeOf(folder + framed);
      }
    }
    rows_.push_back(row);
  }

  if (!html) return;
  for (const auto& [kind, type] : {std::pair{TOggettiHel::immagine, "Immagine"}, std::pair{TOggettiHel::genLink, "File"}}) {
    for (int i = 0; i < aeh::KindCount(*document, KindOrdinal(kind)); ++i) {
      TAEHoggetto* object = aeh::ObjectAt(*document, KindOrdinal(kind), i);
      // Unlike the pages, an empty media list means no media rows, and Reload leaves the list as
      // it was.
      if (!live(object) || !contains(ExportedMedia, object->GetRef())) continue;
      ExportedFileRow row;
      row.Caption = text(object->GetName());
      // An object without data (-1) has no size to show.
      const std::int64_t size = object->DataSize();
      row.Size = size >= 0 ? QString::number(size) : QString();
      row.Type = QString::fromLatin1(type);
      row.File = text(linked_->GetObjectFileName(object, HtmlNameMode::Media));
      row.Version = QString::number(object->GetStamp());
      row.Data = object->GetRef();
      row.IconFile = row.File;
      rows_.push_back(row);
    }
  }
}

void ExportedFileRows::sortRows() {
  auto byName = [](const ExportedFileRow& a, const ExportedFileRow& b) {
    return a.Caption.compare(b.Caption, Qt::CaseInsensitive) < 0;
  };
  // An empty or non-numeric cell sorts as 0, ahead of positive numbers. CheckModifiedSince uses a
  // high fallback instead.
  auto number = [](const QString& t) { return numberOr(t, 0); };
  // The sorts are stable, so rows that compare equal keep the order they had before.
  switch (sortType_) {
    case TExportFileSortType::fsName:
      std::stable_sort(rows_.begin(), rows_.end(), byName);
      break;
    case TExportFileSortType::fsSize:
      std::stable_sort(rows_.begin(), rows_.end(), [&](const ExportedFileRow& a, const ExportedFileRow& b) {
        return number(a.Size) < number(b.Size);
      });
      break;
    case TExportFileSortType::fsType:
      std::stable_sort(rows_.begin(), rows_.end(), [](const ExportedFileRow& a, const ExportedFileRow& b) {
        // By type the order is CSS, File, Immagine, JS, Pagina, with captions deciding inside each
        // group.
        const int type = a.Type.compare(b.Type, Qt::CaseSensitive);
        if (type != 0) return type < 0;
        return a.Caption.compare(b.Caption, Qt::CaseSensitive) < 0;
      });
      break;
    case TExportFileSortType::fsVersion:
      std::stable_sort(rows_.begin(), rows_.end(), [&](const ExportedFileRow& a, const ExportedFileRow& b) {
        const std::int64_t va = number(a.Version), vb = number(b.Version);
        if (va != vb) return va < vb;
        const int size = a.Size.compare(b.Size, Qt::CaseSensitive);
        if (size != 0) return size < 0;
        return a.Caption.compare(b.Caption, Qt::CaseInsensitive) < 0;
      });
      break;
  }
}

// Both paths are cleared first, so a false result leaves them empty.
bool ExportedFileRows::GetItemFiles(int row, QString& file, QString& frameFile) const {
  file.clear();
  frameFile.clear();
  if (row < 0 || row >= Count() || !linked_) return false;
  const ExportedFileRow& r = Row(row);
  const QString folder = linked_->ExportPath();
  switch (r.Data) {
    case exported_row::SearchPage: file = folder + QStringLiteral("search-oxel.htm"); break;
    case exported_row::ExportFolder: file = folder; break;
    case exported_row::StyleSheet:
    case exported_row::CartScript: file = folder + r.File; break;
    default: {
      TAEHset* document = Document();
      TAEHoggetto* object = document ? aeh::ObjectByRef(*document, r.Ref()) : nullptr;
      if (!live(object)) return false;
      const int codePage = aeh::CodePage(*document);
      const bool page = object->Kind() == TOggettiHel::testoHtml;
      // The name is asked of the converter again rather than read from the row, so it follows the
      // object's present state.
      file = folder + platform::toUnicode(
                          linked_->GetObjectFileName(object, page ? HtmlNameMode::Site : HtmlNameMode::Media),
                          codePage);
      if (page && !r.FrameSize.isEmpty())
        frameFile = folder + platform::toUnicode(linked_->GetObjectFileName(object, HtmlNameMode::Secondary), codePage);
    }
  }
  // A framed path equal to the page's own is dropped, so the caller does not get one file twice.
  if (frameFile == file) frameFile.clear();
  return true;
}

// With minimum 7, a stamp of 7 becomes 8 and a stamp of 6 is refused. The row's version column
// stays as it was until RefreshVersions or Reload.
bool ExportedFileRows::IncrementVersion(int row, std::int32_t minimum) {
  if (row < 0 || row >= Count() || Row(row).IsFixed()) return false;
  TAEHset* document = Document();
  TAEHoggetto* object = document ? aeh::ObjectByRef(*document, Row(row).Ref()) : nullptr;
  if (!live(object) || object->Kind() != TOggettiHel::testoHtml) return false;
  const std::int32_t stamp = object->GetStamp();
  if (stamp < minimum) return false;
  object->SetStamp(stamp + 1);
  return true;
}

void ExportedFileRows::SetPageVersion(int row, std::int32_t value) {
  if (row < 0 || row >= Count() || Row(row).IsFixed()) return;
  TAEHset* document = Document();
  TAEHoggetto* object = document ? aeh::ObjectByRef(*document, Row(row).Ref()) : nullptr;
  if (object) object->SetStamp(value);
}

void ExportedFileRows::CheckModifiedSince(std::int64_t version) {
  // Rows without a version, such as the fixed ones, count as very new and so are ticked for
  // ordinary stamps: with version 5, a page at 5 is unticked and one at 6 ticked.
  for (ExportedFileRow& row : rows_) row.Checked = version < numberOr(row.Version, UnknownVersion);
}

void ExportedFileRows::RefreshVersions() {
  TAEHset* document = Document();
  if (!document) return;
  for (ExportedFileRow& row : rows_) {
    if (row.IsFixed()) continue;
    if (TAEHoggetto* object = aeh::ObjectByRef(*document, row.Ref())) row.Version = QString::number(object->GetStamp());
  }
}

bool ExportedFileRows::RenameRow(int row, const QString& caption) {
  if (row < 0 || row >= Count() || Row(row).IsFixed()) return false;
  TAEHset* document = Document();
  TAEHoggetto* object = document ? aeh::ObjectByRef(*document, Row(row).Ref()) : nullptr;
  if (!live(object)) return false;
  // A file's name is its file name: emptied, the file would be a blank row
  // without a type, and its site copy a file the browser cannot open. It
  // keeps its name.
  const KindInfo& info = KindInfoOf(object->KindByte());
  if (info.fileNameOffset >= 0 && info.fileNameOffset == info.nameOffset && caption.trimmed().isEmpty()) return false;
  const std::string old = object->GetName();
  object->SetName(platform::fromUnicode(caption, aeh::CodePage(*document)));
  // The caption is read back from the object, so the row shows the name as it was stored after
  // conversion to the document's code page. The list is not sorted again here, so the row keeps
  // its position.
  rows_[static_cast<std::size_t>(row)].Caption = platform::toUnicode(object->GetName(), aeh::CodePage(*document));
  // A new name is a change of the document, whichever dialog the list sits
  // in: closing then asks to save it.
  if (object->GetName() != old) aeh::SetModified(*document, true);
  return true;
}
