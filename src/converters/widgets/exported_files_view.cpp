/*
 * Presents one set of exported-file rows in two views, a report tree and an icon list, stacked so
 * that one shows at a time. Both views use the same model and the same selection, so a style
 * switch keeps the chosen row. The model holds no data: it reads the widget's rows on each call,
 * and ticks and caption edits are written straight back to them. Sorting and reloading reset the
 * model, while a change of check marks only announces changed cells.
 */
#include "converters/widgets/exported_files_view.h"

#include "foundation/messages_and_shell.h"
#include "foundation/widgets/wait_cursor.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QTreeView>

class TAEHListHtmlToTx::Model : public QAbstractTableModel {
 public:
  Model(TAEHListHtmlToTx& list) : QAbstractTableModel(&list), list_(list) {}

  // For rows added, removed or reordered: indexes held by the views would then point at the wrong
  // rows. A reset also clears the selection, so ItemIndex gives -1 after a sort or a reload.
  void reset() {
    beginResetModel();
    endResetModel();
  }
  // Keeps selection and scroll position, so it suits changed values but not a changed row count.
  // An empty list is skipped because its last index would lie in row -1 and be invalid.
  void refreshAll() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }

  // The table is flat: a valid parent has no children, otherwise the tree view would find the
  // whole list again below each row.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : list_.rows_.Count(); }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(ExportedFileColumns().size());
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const auto& columns = ExportedFileColumns();
    return section >= 0 && section < static_cast<int>(columns.size()) ? QVariant(columns[static_cast<std::size_t>(section)])
                                                                      : QVariant();
  }

  QVariant data(const QModelIndex& at, int role) const override {
    if (!at.isValid() || at.row() >= rowCount()) return {};
    const ExportedFileRow& row = list_.rows_.Row(at.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
      switch (at.column()) {
        case 0: return row.Caption;
        case 1: return row.Size;
        case 2: return row.Type;
        case 3: return row.File;
        case 4: return row.FrameSize;
        case 5: return row.FrameFile;
        case 6: return row.Version;
        default: return {};
      }
    }
    // The check box and the icon belong to the caption column alone, which is also the one column
    // the icon view shows.
    if (at.column() != 0) return {};
    if (role == Qt::CheckStateRole) return row.Checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DecorationRole) {
      const bool large = list_.viewStyle_ == vsIcon;
      const TShellImageList* images = large ? list_.largeImages_ : list_.smallImages_;
      return images->icon(ShellIconIndex(row.IconFile));
    }
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& at) const override {
    if (!at.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (at.column() == 0) {
      f |= Qt::ItemIsUserCheckable;
      // Fixed rows can be ticked but give the views no caption editor.
      if (!list_.rows_.Row(at.row()).IsFixed()) f |= Qt::ItemIsEditable;
    }
    return f;
  }

  bool setData(const QModelIndex& at, const QVariant& value, int role) override {
    if (!at.isValid() || at.column() != 0) return false;
    if (role == Qt::CheckStateRole) {
      // A partly checked value counts as unchecked.
      list_.rows_.SetChecked(at.row(), value.toInt() == Qt::Checked);
    } else if (role == Qt::EditRole) {
      // A refused name returns false before any signal, so the cell goes on showing the row's old
      // caption and OnRenamed stays silent.
      if (!list_.rows_.RenameRow(at.row(), value.toString())) return false;
      if (list_.OnRenamed) list_.OnRenamed(&list_);
    } else {
      return false;
    }
    emit dataChanged(at, at);
    return true;
  }

 private:
  TAEHListHtmlToTx& list_;
};

TAEHListHtmlToTx::TAEHListHtmlToTx(QWidget* parent) : QWidget(parent) {
  // Filled before anything can paint: data() and SetViewStyle use both lists without a null check.
  GetShellImageLists(smallImages_, largeImages_, this);
  model_ = new Model(*this);

  reportView_ = new QTreeView(this);
  reportView_->setObjectName(QStringLiteral("ReportView"));
  reportView_->setModel(model_);
  reportView_->setRootIsDecorated(false);
  reportView_->setUniformRowHeights(true);
  reportView_->setAllColumnsShowFocus(true);
  reportView_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  reportView_->setSortingEnabled(false);
  // The header emits sectionClicked only for clickable sections. The view's own sorting stays off
  // because the order belongs to the rows, which ColumnClicked sorts.
  reportView_->header()->setSectionsClickable(true);
  reportView_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(reportView_->header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnClicked(column); });

  iconView_ = new QListView(this);
  iconView_->setObjectName(QStringLiteral("IconView"));
  iconView_->setModel(model_);
  iconView_->setModelColumn(0);
  iconView_->setResizeMode(QListView::Adjust);
  iconView_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // Must follow both setModel calls: setModel gives a view a fresh selection model, and a shared
  // one has to belong to the same model. ItemIndex and SetItemIndex can then use the report view
  // whichever view is visible.
  iconView_->setSelectionModel(reportView_->selectionModel());

  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(reportView_), static_cast<QAbstractItemView*>(iconView_)}) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse events of an item view arrive at its viewport, so a filter on the view itself would
    // miss the right clicks.
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::clicked, this, [this] {
      if (OnClick) OnClick(this);
    });
  }

  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(reportView_);
  stack_->addWidget(iconView_);
  SetViewStyle(vsReport);
}

TAEHListHtmlToTx::~TAEHListHtmlToTx() = default;

void TAEHListHtmlToTx::Changed() { model_->reset(); }

void TAEHListHtmlToTx::SetFileSortType(TExportFileSortType sort) {
  rows_.SetFileSortType(sort);
  Changed();
}

void TAEHListHtmlToTx::Reload() {
  WaitCursor wait;
  // The destructor shows the rows and calls OnReload even when the reload below throws. Declared
  // after the wait cursor, it runs first, so the cursor still shows waiting while the columns are
  // fitted.
  struct Finally {
    TAEHListHtmlToTx& list;
    ~Finally() {
      list.Changed();
      for (int c = 0; c < list.model_->columnCount(); ++c) list.reportView_->resizeColumnToContents(c);
      if (list.OnReload) list.OnReload(&list);
    }
  } finally{*this};
  rows_.Reload();
}

bool TAEHListHtmlToTx::Checked(int row) const { return row >= 0 && row < Count() && rows_.Row(row).Checked; }

void TAEHListHtmlToTx::SetChecked(int row, bool checked) {
  rows_.SetChecked(row, checked);
  model_->refreshAll();
}

void TAEHListHtmlToTx::CheckAll(bool checked) {
  rows_.CheckAll(checked);
  model_->refreshAll();
}

// Sends no signal to the views, nor does SetPageVersion; RefreshVersions or Changed makes them
// read the cells again.
bool TAEHListHtmlToTx::IncrementVersion(int row, std::int32_t minimum) { return rows_.IncrementVersion(row, minimum); }

void TAEHListHtmlToTx::SetPageVersion(int row, std::int32_t value) { rows_.SetPageVersion(row, value); }

void TAEHListHtmlToTx::CheckModifiedSince(std::int64_t version) {
  rows_.CheckModifiedSince(version);
  model_->refreshAll();
}

void TAEHListHtmlToTx::RefreshVersions() {
  rows_.RefreshVersions();
  model_->refreshAll();
}

void TAEHListHtmlToTx::SetViewStyle(TViewStyle style) {
  viewStyle_ = style;
  if (style == vsReport) {
    stack_->setCurrentWidget(reportView_);
    return;
  }
  iconView_->setViewMode(style == vsIcon ? QListView::IconMode : QListView::ListMode);
  iconView_->setIconSize(style == vsIcon ? QSize(largeImages_->iconSize(), largeImages_->iconSize())
                                         : QSize(smallImages_->iconSize(), smallImages_->iconSize()));
  // The list style fills a column downwards before starting the next; both icon styles fill a row
  // from left to right.
  iconView_->setFlow(style == vsList ? QListView::TopToBottom : QListView::LeftToRight);
  iconView_->setWrapping(true);
  // Icon mode would otherwise let the user drag items out of their places.
  iconView_->setMovement(QListView::Static);
  // Cells leave room for the caption: icons of 32 pixels get cells of 96 by 72. An empty size in
  // the other styles turns the grid off.
  if (style == vsIcon) iconView_->setGridSize(QSize(largeImages_->iconSize() * 3, largeImages_->iconSize() * 2 + 8));
  else iconView_->setGridSize(QSize());
  stack_->setCurrentWidget(iconView_);
  // data() picks the large or small icon by the style, so cells already laid out must be asked for
  // again.
  model_->refreshAll();
}

void TAEHListHtmlToTx::ColumnClicked(int column) {
  TExportFileSortType sort;
  // Columns without a sort order leave the rows as they are, and sort is then never read.
  if (ExportedFileColumnSort(column, sort)) SetFileSortType(sort);
}

int TAEHListHtmlToTx::ItemIndex() const {
  const QModelIndex current = reportView_->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TAEHListHtmlToTx::SetItemIndex(int row) {
  if (row < 0 || row >= Count()) {
    reportView_->selectionModel()->clearSelection();
    return;
  }
  // Column 0 is the one column both views show, so the current index is valid in either.
  reportView_->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QAbstractItemView* TAEHListHtmlToTx::CurrentView() const {
  return viewStyle_ == vsReport ? static_cast<QAbstractItemView*>(reportView_) : iconView_;
}

bool TAEHListHtmlToTx::eventFilter(QObject* watched, QEvent* event) {
  // A right click selects the row under the mouse as a left click would.
  if (RightMouseSelect && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    const QModelIndex at = CurrentView()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (at.isValid() && watched == CurrentView()->viewport()) {
      SetItemIndex(at.row());
      // The views' clicked signal comes from the left button only, so OnClick is called here,
      // after the selection, and its handler finds the new row in ItemIndex.
      if (OnClick) OnClick(this);
    }
  }
  // The press is not swallowed: the view still receives it.
  return QWidget::eventFilter(watched, event);
}
