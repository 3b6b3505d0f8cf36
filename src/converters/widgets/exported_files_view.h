#pragma once
// TAEHListHtmlToTx: the exported-files list as the export and publishing
// dialogs show it. The rows (converters/exported_files.h) are shown with
// check boxes and the desktop's file-type icons, in a report with seven
// columns or as large icons, small icons or a list; a click on a sorting
// column's header sorts, and editing a row's caption renames its object.

#include "converters/exported_files.h"
#include "foundation/widgets/align_layout.h"
#include "foundation/widgets/file_list_view.h"

#include <QWidget>

class QAbstractItemView;
class QListView;
class QStackedLayout;
class QTreeView;
class TShellImageList;

class TAEHListHtmlToTx : public QWidget {
  Q_OBJECT
 public:
  explicit TAEHListHtmlToTx(QWidget* parent = nullptr);
  ~TAEHListHtmlToTx() override;

  // The rows; a change made through them directly is shown after Changed().
  ExportedFileRows& Rows() { return rows_; }
  const ExportedFileRows& Rows() const { return rows_; }
  void Changed();

  TAEHtoHtml* LinkedAEHtoHtml() const { return rows_.LinkedAEHtoHtml(); }
  void SetLinkedAEHtoHtml(TAEHtoHtml* converter) { rows_.SetLinkedAEHtoHtml(converter); }
  TQoListType ListType() const { return rows_.ListType; }
  void SetListType(TQoListType type) { rows_.ListType = type; }
  TExportFileSortType FileSortType() const { return rows_.FileSortType(); }
  void SetFileSortType(TExportFileSortType sort);
  bool RightMouseSelect = true;
  TNotifyEvent OnReload, OnClick;
  // A row's object was renamed by editing its caption.
  TNotifyEvent OnRenamed;

  void Reload();
  int Count() const { return rows_.Count(); }
  bool Checked(int row) const;
  void SetChecked(int row, bool checked);
  void CheckAll(bool checked);
  bool GetItemFiles(int row, QString& file, QString& frameFile) const { return rows_.GetItemFiles(row, file, frameFile); }
  bool IncrementVersion(int row, std::int32_t minimum);
  void SetPageVersion(int row, std::int32_t value);
  void CheckModifiedSince(std::int64_t version);
  void RefreshVersions();

  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle style);
  // A click on a column's header, as the report's header gives it.
  void ColumnClicked(int column);
  // The selected row; -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int row);

  QAbstractItemView* CurrentView() const;
  QTreeView* ReportView() const { return reportView_; }
  QListView* IconView() const { return iconView_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Model;

  ExportedFileRows rows_;
  TViewStyle viewStyle_ = vsReport;
  TShellImageList* smallImages_ = nullptr;
  TShellImageList* largeImages_ = nullptr;
  Model* model_ = nullptr;
  QTreeView* reportView_ = nullptr;
  QListView* iconView_ = nullptr;
  QStackedLayout* stack_ = nullptr;
};
