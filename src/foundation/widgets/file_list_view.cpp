/*
 * Lists the entries of one folder, or the computer's drives and special folders when the folder is
 * empty, in a report view and an icon view that share one model and one selection. The entries
 * live in the list itself; the model reads them there and changes them between the notices views
 * need. SetDirectory leads to Reload, which fills the list through folderPass or drivesPass, and a
 * timer's MonitorPass later applies differences. Changes to the entries go through changeModel,
 * which holds OnChange back until the list is whole. A load generation tells a running pass that a
 * handler has loaded something else.
 */
#include "foundation/widgets/file_list_view.h"

#include "foundation/absorbed_failure.h"
#include "foundation/folder_paths.h"
#include "foundation/messages_and_shell.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/dir_tree.h"
#include "foundation/widgets/file_combo_box.h"
#include "platform/system_image_list.h"
#include "foundation/widgets/wait_cursor.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QUrl>
#include <QPainter>
#include <QStackedLayout>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTreeView>

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr int MonitorInterval = 5000;
// Both title sets in headerData hold this many texts and are indexed by column, so a new column
// needs a title in each.
constexpr int ColumnCount = 4;
// The icon view's cells: as wide as a desktop's, as high as the icon and
// the caption's lines.
constexpr int IconCellWidth = 104;
constexpr int IconSide = 32;


// The two views expose what the list needs of their protected editing.
template <typename View>
class EditingView : public View {
 public:
  using View::View;
  // AllEditTriggers makes Qt open the editor although the views are set to NoEditTriggers. The
  // item must still be enabled and editable, else this returns false.
  bool startEdit(const QModelIndex& index) {
    return View::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
  }
  bool editing() const { return View::state() == QAbstractItemView::EditingState; }
};
using ReportTreeView = EditingView<QTreeView>;
using IconListView = EditingView<QListView>;

// Folders are kept and compared in this slash-ended form; the root "/" stays as it is rather than
// becoming "//".
QString withSlash(const QString& path) {
  return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The comparison is exact, so callers pass the slash-ended form. The volumes are asked for again
// on each call, so a drive mounted meanwhile is known.
bool isRootOfComputer(const QString& path) {
  for (const platform::Volume& v : platform::mountedVolumes()) {
    if (v.root == path) return true;
  }
  return false;
}

} // namespace

namespace {

// The room a caption's line has in a cell of the icon view.
int captionWidth(const QListView& view) {
  // The style keeps this margin on both sides of a text. With a focus margin of 2 it is 3, and a
  // cell of 104 leaves 104 - 6 - 2 = 96 pixels.
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  // Two pixels to spare: the style measures the lines again, and must find
  // that each fits.
  return view.gridSize().width() - 2 * margin - 2;
}

} // namespace

// Lets QTextLayout break the name at the given width, preferring word boundaries but splitting a
// long word if it must, then cuts the result down to maxLines.
QStringList IconCaptionLines(const QString& name, const QFont& font, int width, int maxLines) {
  // Without a text, a width or a line to fill there is nothing to lay out: the name comes back
  // whole as the one line, even when it is empty.
  if (name.isEmpty() || width <= 0 || maxLines <= 0) return {name};
  QTextLayout layout(name, font);
  QTextOption wrapping;
  wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(wrapping);
  std::vector<std::pair<int, int>> spans;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // Positions are kept rather than texts, because the last line may have to start at its span
    // and run to the end of the name.
    spans.emplace_back(line.textStart(), line.textLength());
  }
  layout.endLayout();
  QStringList lines;
  const auto count = std::min<std::size_t>(spans.size(), static_cast<std::size_t>(maxLines));
  for (std::size_t i = 0; i < count; ++i) lines << name.mid(spans[i].first, spans[i].second).trimmed();
  // Say a name breaks into five lines and maxLines is 3: lines one and two stand as they are, and
  // the third is made from everything after them.
  if (spans.size() > count) {
    // The last line holds the rest, its middle elided: the end of a name
    // (its type) stays in sight.
    lines.back() = QFontMetrics(font).elidedText(name.mid(spans[count - 1].first).trimmed(), Qt::ElideMiddle, width);
  }
  return lines;
}

// The table over the owner's entries_. It stores no rows of its own, so a change to entries_ must
// be wrapped in the begin and end calls below, or views and selection would point at the wrong
// rows.
class TQoFileListView::Model : public QAbstractTableModel {
 public:
  explicit Model(TQoFileListView* owner) : QAbstractTableModel(owner), owner_(owner) {}

  // A valid parent has no children: the table is flat, though a tree view shows it.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : owner_->ItemCount(); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : ColumnCount; }

  QVariant data(const QModelIndex& index, int role) const override {
    // A view may still ask about a row that is gone; it gets nothing instead of a read past the
    // entries.
    if (!index.isValid() || index.row() >= owner_->ItemCount()) return {};
    const TFileEntry& e = owner_->Item(index.row());
    const int column = index.column();
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        // The caption is apart from the other texts, so column 1 shows SubItem(0). The editor
        // starts with the same caption through EditRole.
        return column == 0 ? e.Caption : e.SubItem(column - 1);
      case Qt::DecorationRole: {
        if (column != 0) return {};
        // The icon style draws from the large images, the other three styles from the small ones.
        const TShellImageList* images = owner_->viewStyle_ == vsIcon ? owner_->largeImages_ : owner_->smallImages_;
        if (e.Kind() == QLatin1String("link")) return linkIcon(images, e.ImageIndex);
        return images->icon(e.ImageIndex);
      }
      case Qt::TextAlignmentRole:
        // The size column is set to the right: column 1 for a folder, column 2 among the drives,
        // where the type comes before it.
        if (column == (owner_->computerColumns_ ? 2 : 1)) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
      case Qt::ToolTipRole:
        return column == 0 ? e.Path() : QVariant();
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    static const char* const files[] = {"Nome", "Dimensione", "Tipo", "Modificato"};
    static const char* const drives[] = {"Nome", "Tipo", "Dimensione", "Liberi"};
    if (role == Qt::DisplayRole) return QString::fromUtf8((owner_->computerColumns_ ? drives : files)[section]);
    if (role == Qt::TextAlignmentRole) {
      const bool right = section == (owner_->computerColumns_ ? 2 : 1);
      return QVariant((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
  }

  // Dragging is allowed on whole rows, editing on the name alone. Links and drives are never
  // editable, and a read-only list has no editable entry. EditItem relies on this answer.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && owner_->dragSource_) f |= Qt::ItemIsDragEnabled;
    if (!index.isValid() || index.column() != 0 || owner_->readOnly_) return f;
    const QString kind = owner_->Item(index.row()).Kind();
    if (kind == QLatin1String("file") || kind == QLatin1String("dir")) f |= Qt::ItemIsEditable;
    return f;
  }

  QStringList mimeTypes() const override { return {QStringLiteral("text/uri-list")}; }

  // Offers the dragged entries as local file addresses. A link is offered as its target; entries
  // with neither a file nor a folder path, such as drives and broken links, are left out.
  QMimeData* mimeData(const QModelIndexList& indexes) const override {
    QList<QUrl> urls;
    QList<int> rows;
    for (const QModelIndex& index : indexes)
      if (index.isValid() && !rows.contains(index.row())) rows << index.row();
    // The selection comes in no particular order, so the files are put in the order of the list.
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
      QString path = owner_->ItemFilePath(row);
      if (path.isEmpty()) path = owner_->ItemDirPath(row);
      if (!path.isEmpty()) urls << QUrl::fromLocalFile(QDir::cleanPath(path));
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
  }

  // An editor's commit arrives here. False means that the name was not changed, whether refused,
  // failed or the same as before.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid() || index.column() != 0) return false;
    return owner_->RenameItem(index.row(), value.toString());
  }

  // The model's rows change only through these, so that views and
  // selections follow.
  void reset(std::vector<TFileEntry> entries) {
    beginResetModel();
    owner_->entries_ = std::move(entries);
    endResetModel();
  }
  // Puts the entries in a new order while selection and current entry stay with their entries.
  // order[i] is the old row of the entry that goes to row i, so it must name each row exactly
  // once.
  void reorder(const std::vector<int>& order) {
    emit layoutAboutToBeChanged();
    // Taken after layoutAboutToBeChanged, as the views and the selection model may create
    // persistent indexes in answer to that signal.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> newRow(order.size());
    // Turns the order round, from old row to new. For order {2, 0, 1}, old row 2 goes to 0, row 0
    // to 1 and row 1 to 2.
    for (size_t i = 0; i < order.size(); ++i) newRow[static_cast<size_t>(order[i])] = static_cast<int>(i);
    std::vector<TFileEntry> sorted;
    sorted.reserve(order.size());
    // The entries are moved out, so an old row named twice would give an empty entry the second
    // time.
    for (int from : order) sorted.push_back(std::move(owner_->entries_[static_cast<size_t>(from)]));
    owner_->entries_ = std::move(sorted);
    QModelIndexList after;
    for (const QModelIndex& i : before) after << index(newRow[static_cast<size_t>(i.row())], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
  }
  void removeAt(int row) {
    beginRemoveRows({}, row, row);
    owner_->entries_.erase(owner_->entries_.begin() + row);
    endRemoveRows();
  }
  void append(std::vector<TFileEntry> entries) {
    // Qt expects a last row not before the first, which an empty insertion would break.
    if (entries.empty()) return;
    const int first = owner_->ItemCount();
    // With 5 entries listed and 3 to add, the announced rows are 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    for (TFileEntry& e : entries) owner_->entries_.push_back(std::move(e));
    endInsertRows();
  }
  void changedRow(int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); }

  // A link shows its target's icon with the link emblem in a corner.
  QIcon linkIcon(const TShellImageList* images, int imageIndex) const {
    // The finished icon is kept by image and size, since data() asks for it on every paint and the
    // two views use different sizes.
    const int size = images->iconSize();
    const auto key = std::make_pair(imageIndex, size);
    if (auto it = linkIcons_.find(key); it != linkIcons_.end()) return it->second;
    QPixmap pixmap = images->icon(imageIndex).pixmap(size);
    // A painter cannot work on a null pixmap, so a missing image becomes a transparent square that
    // carries the emblem alone.
    if (pixmap.isNull()) {
      pixmap = QPixmap(size, size);
      pixmap.fill(Qt::transparent);
    }
    const int emblemIndex = platform::SystemImageList::instance().indexForIconName(QStringLiteral("emblem-symbolic-link"));
    // The emblem takes half the side but at least 8 pixels, in the lower left corner: for size 32
    // it is 16 wide at (0, 16).
    const int emblem = std::max(8, size / 2);
    QPainter painter(&pixmap);
    images->icon(emblemIndex).paint(&painter, QRect(0, size - emblem, emblem, emblem));
    // The painter must let go of the pixmap before it is copied into the icon.
    painter.end();
    return linkIcons_[key] = QIcon(pixmap);
  }
  void headerChanged() { emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1); }

 private:
  TQoFileListView* owner_;
  // Mutable because data() is const and fills it on first use.
  mutable std::map<std::pair<int, int>, QIcon> linkIcons_;
};

// Remembers the open editor, so that an edit can be ended without applying it.
// In the icon view it lays each caption out in lines itself (the style wraps
// only at blanks and cuts a long name short).
class TQoFileListView::NameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;


  // Qt's own editor is used; its pointer is kept for cancel(). The QPointer turns null when the
  // view deletes the editor, so a later cancel() does nothing.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor_ = editor;
    return editor;
  }
  // Emits closeEditor without commitData before it, so what was typed never reaches setData.
  void cancel() {
    if (editor_) emit closeEditor(editor_, QAbstractItemDelegate::NoHint);
  }

  // In the icon view every entry takes a whole cell (the view sizes all
  // entries as its first): room for the icon and every line of a caption.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize own = QStyledItemDelegate::sizeHint(option, index);
    const auto* view = qobject_cast<const QListView*>(option.widget);
    // Without a valid grid, or outside icon mode, the cells follow the style's own measure. The
    // report view is no QListView and also ends here.
    if (!view || view->viewMode() != QListView::IconMode || !view->gridSize().isValid()) return own;
    return own.expandedTo(view->gridSize());
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* view = qobject_cast<const QListView*>(option->widget);
    if (!view || view->viewMode() != QListView::IconMode || !view->gridSize().isValid() || option->text.isEmpty())
      return;
    // QTextLayout breaks at a LineSeparator, so the style draws these lines as they were measured.
    // Eliding is turned off below because the last line has already been shortened.
    option->text = IconCaptionLines(option->text, option->font, captionWidth(*view), IconCaptionMaxLines)
                       .join(QChar::LineSeparator);
    option->textElideMode = Qt::ElideNone;
    // Under the icon, each line centred (the model aligns the report's
    // columns).
    option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
  }

 private:
  mutable QPointer<QWidget> editor_;
};

TQoFileListView::TQoFileListView(QWidget* parent) : QWidget(parent) {
  // Comes before the model is shown, as data() uses both image lists without testing them.
  GetShellImageLists(smallImages_, largeImages_, this);
  model_ = new Model(this);

  auto* report = new ReportTreeView(this);
  report->setObjectName(QStringLiteral("report"));
  report->setRootIsDecorated(false);
  report->setItemsExpandable(false);
  report->setUniformRowHeights(true);
  report->setAllColumnsShowFocus(true);
  report->setModel(model_);
  report->header()->setStretchLastSection(false);
  report->header()->setSectionsMovable(false);
  // A header takes no clicks unless told: the titles sort the list.
  report->header()->setSectionsClickable(columnClick_);
  reportView_ = report;

  auto* icons = new IconListView(this);
  icons->setObjectName(QStringLiteral("icons"));
  icons->setModel(model_);
  // setSelectionModel does not delete the model's first selection, the one setModel made; it is
  // deleted here once the view has let go of it.
  QItemSelectionModel* own = icons->selectionModel();
  icons->setSelectionModel(reportView_->selectionModel());
  delete own;
  // The views share one selection of whole rows: a click in the icon view,
  // which shows only the names, picks the entry's row as the report view's
  // does.
  icons->setSelectionBehavior(QAbstractItemView::SelectRows);
  iconView_ = icons;

  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(reportView_), static_cast<QAbstractItemView*>(iconView_)}) {
    // One delegate each: a delegate's commit reaches every view it serves.
    view->setItemDelegate(new NameDelegate(view));
    // A click or key in a view starts no edit by itself. Editing begins through EditItem, which
    // also selects and scrolls to the entry.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets eventFilter see the keys before the view handles them.
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { DoubleClick(); });
    connect(view, &QAbstractItemView::clicked, this, [this] {
      if (OnClick) OnClick(this);
    });
  }
  // Both signals are needed: the current entry can move without a change of selection, and the
  // reverse. One click may therefore call OnChange twice.
  connect(reportView_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { selectionChanged(); });
  connect(reportView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });
  connect(reportView_->header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnClicked(column); });

  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(iconView_);
  stack_->addWidget(reportView_);
  // Sets up sizes, flow and the visible page; needs both views, the model and the stack to exist.
  SetViewStyle(vsIcon);
  setFocusProxy(iconView_);

  // Without the timer monitorTimer_ stays null. The list then rereads its folder when told to, and
  // NewFolder does so by itself.
  if (FolderMonitor == 1) {
    monitorTimer_ = Qo100Timer->AddTimer();
    monitorTimer_->SetInterval(MonitorInterval);
    monitorTimer_->SetOnTimer([this](TQoSingleTimer*) { MonitorPass(); });
    if (!Qo100Timer->Enabled()) MsgInfo(QStringLiteral("Programmer wake up! Multitimer not active!"));
  }
}

TQoFileListView::~TQoFileListView() {
  ++loadGeneration_;
  // The views and the model outlive this part of the object; nothing they
  // report while they go may reach it.
  for (QObject* sender : {static_cast<QObject*>(reportView_), static_cast<QObject*>(iconView_),
                          static_cast<QObject*>(reportView_->selectionModel()),
                          static_cast<QObject*>(reportView_->header())})
    disconnect(sender, nullptr, this, nullptr);
  // The views ask the model, and the model asks this object, until they are
  // gone: they go first. The icon view borrows the report view's selection.
  delete iconView_;
  delete reportView_;
  delete model_;
  // The timer belongs to the shared multitimer and its handler holds this list, so it must be
  // removed with it.
  if (monitorTimer_) Qo100Timer->RemoveTimer(monitorTimer_);
  monitorTimer_ = nullptr;
}

// Opens a folder, or the computer view for an empty value. A path that is neither a folder nor a
// drive's root is ignored and the list stays as it is.
void TQoFileListView::SetDirectory(const QString& value) {
  QString folder;
  if (!value.isEmpty()) {
    // Brings different spellings to one form: with /home/a as current folder, "x/../pics" becomes
    // "/home/a/pics/". The comparison below needs this.
    folder = withSlash(QDir::cleanPath(QFileInfo(value).absoluteFilePath()));
    if (!isRootOfComputer(folder) && !QFileInfo(folder).isDir()) return;
  }
  // The same folder is not read again once loaded; Refresh does that. The loaded_ test lets the
  // first call through, when an empty folder would equal the initial one.
  if (folder == directory_ && loaded_) return;
  directory_ = folder;
  Reload();
  // directory_ is already set, so if the tree answers with the same folder, that call ends at the
  // comparison above.
  if (linkedTree_ && !directory_.isEmpty()) linkedTree_->SetDirectory(directory_);
  selectFirst(false);
  rebuildCombo();
  if (OnDirectoryChanged) OnDirectoryChanged(this);
}

// Stores the mask and its split form but does not read the folder. The new masks take effect at
// the next Reload or monitor pass.
void TQoFileListView::SetMask(const QString& value) {
  if (value == mask_) return;
  mask_ = value;
  masks_ = SplitMasks(value);
}

void TQoFileListView::SetFileSortType(TFileSortType value) {
  if (value == sortType_) return;
  sortType_ = value;
  // Sorts what is listed without reading it again. The key depends on the view, as drives and
  // files have different columns.
  SortByKey(FileSortKey(sortType_, IsComputerView()));
}

void TQoFileListView::SetLinkedCombo(TQoFileComboBox* combo) {
  if (combo == linkedCombo_) return;
  linkedCombo_ = combo;
  // List and combo point at each other. linkedCombo_ is set first and both sides are compared, so
  // a call back from the combo ends at once.
  if (combo && combo->LinkedFileList() != this) combo->SetLinkedFileList(this);
}

TQoFileComboBox* TQoFileListView::LinkedCombo() const { return linkedCombo_; }

TQoDirTree* TQoFileListView::LinkedDirTree() const { return linkedTree_; }

void TQoFileListView::SetLinkedDirTree(TQoDirTree* tree) { linkedTree_ = tree; }

// Applies the style even if it is already the current one; the constructor counts on that for the
// first setup.
void TQoFileListView::SetViewStyle(TViewStyle style) {
  viewStyle_ = style;
  auto* icons = iconView_;
  switch (style) {
    case vsIcon:
      icons->setViewMode(QListView::IconMode);
      icons->setIconSize(QSize(IconSide, IconSide));
      // The fixed part of the height is 32 + 16 = 48, and each caption line adds the font's line
      // spacing, 15 for instance. The height is measured here, from the font the view has at this
      // moment.
      icons->setGridSize(QSize(IconCellWidth, IconSide + IconCaptionMaxLines * icons->fontMetrics().lineSpacing() + 16));
      icons->setFlow(QListView::LeftToRight);
      icons->setWrapping(true);
      icons->setWordWrap(true);
      break;
    case vsSmallIcon:
      icons->setViewMode(QListView::ListMode);
      icons->setIconSize(QSize(16, 16));
      icons->setGridSize(QSize(160, 20));
      icons->setFlow(QListView::LeftToRight);
      icons->setWrapping(true);
      icons->setWordWrap(false);
      break;
    case vsList:
      icons->setViewMode(QListView::ListMode);
      icons->setIconSize(QSize(16, 16));
      // An invalid size switches the grid off. This also turns off uniform sizes below and tells
      // the delegate to leave sizes alone.
      icons->setGridSize(QSize());
      icons->setFlow(QListView::TopToBottom);
      icons->setWrapping(true);
      icons->setWordWrap(false);
      break;
    case vsReport:
      reportView_->setIconSize(QSize(16, 16));
      break;
  }
  if (style != vsReport) {
    // Icon mode would let the user move entries about by default; Static pins them. Adjust lays
    // them out again when the view is resized.
    icons->setMovement(QListView::Static);
    icons->setResizeMode(QListView::Adjust);
    // A grid gives every entry the same cell; the plain list sizes each
    // column by its names (sized all as one, the one the view takes for the
    // largest being the last, every longer name was cut).
    icons->setUniformItemSizes(icons->gridSize().isValid());
  }
  QWidget* shown = style == vsReport ? static_cast<QWidget*>(reportView_) : static_cast<QWidget*>(iconView_);
  // Asked before the page changes, because hiding a view takes its focus away.
  const bool hadFocus = stack_->currentWidget() && stack_->currentWidget()->hasFocus();
  stack_->setCurrentWidget(shown);
  setFocusProxy(shown);
  if (hadFocus) shown->setFocus();
  model_->headerChanged();
}

// Gives the caption split as the delegate draws it, with the same font, width and line limit. The
// other styles show one line; an item out of range gives an empty list.
QStringList TQoFileListView::IconCaption(int item) const {
  if (item < 0 || item >= ItemCount()) return {};
  const QString caption = Item(item).Caption;
  if (viewStyle_ != vsIcon) return {caption};
  return IconCaptionLines(caption, iconView_->font(), captionWidth(*iconView_), IconCaptionMaxLines);
}

void TQoFileListView::SetDragSource(bool value) {
  dragSource_ = value;
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(reportView_), static_cast<QAbstractItemView*>(iconView_)}) {
    view->setDragEnabled(value);
    view->setDragDropMode(value ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
  }
}

void TQoFileListView::SetMultiSelect(bool value) {
  multiSelect_ = value;
  const auto mode = value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  reportView_->setSelectionMode(mode);
  iconView_->setSelectionMode(mode);
}

void TQoFileListView::SetColumnClick(bool value) {
  columnClick_ = value;
  reportView_->header()->setSectionsClickable(value);
}

QAbstractItemView* TQoFileListView::CurrentView() const {
  return viewStyle_ == vsReport ? static_cast<QAbstractItemView*>(reportView_) : iconView_;
}

// The current entry counts only while it is selected, since Qt can keep a current index whose row
// is not. Otherwise the first selected row reported is taken, and -1 when there is none.
int TQoFileListView::ItemIndex() const {
  const QItemSelectionModel* selection = reportView_->selectionModel();
  const QModelIndex current = selection->currentIndex();
  if (current.isValid() && selection->isRowSelected(current.row(), {})) return current.row();
  const QModelIndexList rows = selection->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// An index out of range, such as -1, clears the selection and the current entry. A valid one
// replaces the whole selection, also with multiple selection on.
void TQoFileListView::SetItemIndex(int index) {
  QItemSelectionModel* selection = reportView_->selectionModel();
  if (index < 0 || index >= ItemCount()) {
    selection->clear();
    return;
  }
  selection->setCurrentIndex(model_->index(index, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<int> TQoFileListView::SelectedItems() const {
  std::vector<int> rows;
  for (const QModelIndex& i : reportView_->selectionModel()->selectedRows()) rows.push_back(i.row());
  // The selection model lists rows in no promised order; callers get them ascending.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int TQoFileListView::IndexOfPath(const QString& path) const {
  for (int i = 0; i < ItemCount(); ++i) {
    if (entries_[static_cast<size_t>(i)].Path() == path) return i;
  }
  return -1;
}

// The path of a file, or of the file a link leads to. Folders, drives and links that are broken or
// lead to a folder give an empty string, so a caller can test for a file with it.
QString TQoFileListView::ItemFilePath(int item) const {
  if (item < 0 || item >= ItemCount()) return {};
  const TFileEntry& e = Item(item);
  if (e.Kind() == QLatin1String("file")) return e.Path();
  if (e.Kind() == QLatin1String("link")) {
    const QFileInfo target(QFileInfo(e.Path()).symLinkTarget());
    if (target.isFile()) return target.absoluteFilePath();
  }
  return {};
}

// The counterpart for folders. A drive gives an empty string too, which is why DoubleClick handles
// drives by themselves.
QString TQoFileListView::ItemDirPath(int item) const {
  if (item < 0 || item >= ItemCount()) return {};
  const TFileEntry& e = Item(item);
  if (e.Kind() == QLatin1String("dir")) return e.Path();
  if (e.Kind() == QLatin1String("link")) {
    const QFileInfo target(QFileInfo(e.Path()).symLinkTarget());
    if (target.isDir()) return target.absoluteFilePath();
  }
  return {};
}

// Goes to the nearest parent that still exists; from a drive's root it goes to the computer view,
// where a further call does nothing.
void TQoFileListView::GoUp() {
  if (directory_.isEmpty()) return;
  if (isRootOfComputer(directory_)) {
    SetDirectory(QString());
  } else {
    QString folder = directory_;
    QString target;
    while (true) {
      // Drops the closing slash, then cuts after the one before it: "/a/b/c/" becomes "/a/b/". If
      // that folder is gone too, the next round tries "/a/".
      folder.chop(1);
      const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
      if (slash < 0) break;
      folder = folder.left(slash + 1);
      if (QFileInfo(folder).isDir()) {
        target = folder;
        break;
      }
      if (folder == QLatin1String("/")) break;
    }
    // If no parent was found the target is empty and the list shows the drives.
    SetDirectory(target);
  }
  QWidget* view = CurrentView();
  // Focus is not asked for a view that is hidden or disabled.
  if (view->isEnabled() && view->isVisible() && !view->hasFocus()) view->setFocus();
  selectFirst(false);
}

// Reads the folder again even though it has not changed, which SetDirectory would refuse. The tree
// is first put on the folder, then reloaded.
void TQoFileListView::Refresh() {
  Reload();
  if (linkedTree_) {
    if (!directory_.isEmpty()) linkedTree_->SetDirectory(directory_);
    linkedTree_->Reload();
  }
  rebuildCombo();
}

// Makes a numbered folder here and leaves its name open for editing once it is listed. The
// computer view has no place for one. On failure path keeps its old value.
bool TQoFileListView::NewFolder(const QString& baseName, QString& path) {
  if (directory_.isEmpty()) return false;
  const QString made = CreateNumberedFolder(directory_, baseName);
  if (made.isEmpty()) return false;
  path = made;
  // Set before any reading, because afterAdding looks for this path among the new entries and
  // opens the editor on it.
  pendingEditPath_ = made;
  // Without a monitor no pass would ever list the folder: the author would
  // see nothing made. The list reads its folder again at once.
  if (!monitorTimer_) Reload();
  return true;
}

// Closes an open editor without renaming. endingEdit_ makes RenameItem refuse a name that closing
// might still commit, and stops a nested call.
void TQoFileListView::EndEditing(bool flag) {
  if (endingEdit_) return;
  const int item = ItemIndex();
  if (item < 0) return;
  endingEdit_ = true;
  // The cast holds because the constructor gives both views a NameDelegate.
  static_cast<NameDelegate*>(CurrentView()->itemDelegate())->cancel();
  // With the flag the entry is brought into sight; without it, its row is repainted from the
  // stored caption.
  if (flag) CurrentView()->scrollTo(model_->index(item, 0));
  else model_->changedRow(item);
  endingEdit_ = false;
}

void TQoFileListView::SetFileColumns() {
  computerColumns_ = false;
  model_->headerChanged();
}

void TQoFileListView::SetDriveColumns() {
  computerColumns_ = true;
  model_->headerChanged();
}

void TQoFileListView::AddDriveItem(const platform::Volume& volume) {
  // drivesPass leaves the same volumes out of its list of roots; if the two tests differed, its
  // count would never match and it would rebuild the list on each pass.
  if (volume.type == platform::DriveType::NoRoot) return;
  std::vector<TFileEntry> one;
  one.push_back(DriveEntry(volume));
  changeModel([&] { model_->append(std::move(one)); });
}

// Opens the selected entry; Enter comes here as well. A link to a file or a broken link falls
// through to OnDblClick like a file.
void TQoFileListView::DoubleClick() {
  const int item = ItemIndex();
  if (item < 0) return;
  // A double click that opens a folder, a drive or a link to a folder is
  // the list's own: the owner hears only of the ones on a file, as the
  // entry selected in the folder just opened is not the one clicked.
  const TFileEntry e = Item(item);
  if (e.Kind() == QLatin1String("dir")) {
    SetDirectory(e.Path());
    return;
  }
  if (e.Kind() == QLatin1String("drive")) {
    // A drive that cannot be read at the moment is left unopened, and the owner is not told.
    const QFileInfo root(e.Path());
    if (root.isDir() && root.isReadable()) SetDirectory(e.Path());
    return;
  }
  if (e.Kind() == QLatin1String("link")) {
    const QString folder = ItemDirPath(item);
    if (!folder.isEmpty()) {
      SetDirectory(folder);
      return;
    }
  }
  if (OnDblClick) OnDblClick(this);
}

// The first three columns sort by their own number. The fourth uses key 3 for files but 4 for
// drives. The owner hears of the click once the list is sorted.
void TQoFileListView::ColumnClicked(int column) {
  if (column >= 0 && column <= 2) SortByKey(column);
  else if (column == 3) SortByKey(IsComputerView() ? 4 : 3);
  if (OnColumnClick) OnColumnClick(this, column);
}

// Selects the entry, scrolls to it and opens its name for editing. False if the list is read-only,
// the item is out of range or its kind cannot be renamed.
bool TQoFileListView::EditItem(int item) {
  if (readOnly_ || item < 0 || item >= ItemCount()) return false;
  const QModelIndex index = model_->index(item, 0);
  if (!(model_->flags(index) & Qt::ItemIsEditable)) return false;
  // EndEditing finds the entry being edited through the selection, so it must be selected before
  // the editor opens.
  SetItemIndex(item);
  QAbstractItemView* view = CurrentView();
  view->scrollTo(index);
  if (view == reportView_) return static_cast<ReportTreeView*>(reportView_)->startEdit(index);
  return static_cast<IconListView*>(iconView_)->startEdit(index);
}

bool TQoFileListView::IsEditing() const {
  if (viewStyle_ == vsReport) return static_cast<const ReportTreeView*>(reportView_)->editing();
  return static_cast<const IconListView*>(iconView_)->editing();
}

// Renames on disk first and changes the entry only when that worked. The list is not sorted again,
// so the entry keeps its row.
bool TQoFileListView::RenameItem(int item, const QString& newName) {
  if (endingEdit_ || item < 0 || item >= ItemCount()) return false;
  TFileEntry& e = entries_[static_cast<size_t>(item)];
  const QString kind = e.Kind();
  if (kind != QLatin1String("file") && kind != QLatin1String("dir")) return false;
  // A folder in the list can be the place where a volume is mounted; such a folder is not renamed.
  if (isRootOfComputer(withSlash(e.Path()))) return false;
  // Leaving the editor with the name unchanged touches nothing on disk.
  if (newName == e.Caption) return false;
  const QString renamed = RenameEntry(e.Path(), newName);
  if (renamed.isEmpty()) {
    // Makes the views show the old caption again.
    model_->changedRow(item);
    return false;
  }
  // Caption and stored path come from the name that the renaming returned, not from the text
  // typed.
  e.Caption = QFileInfo(renamed).fileName();
  e.SubItems[4] = renamed;
  model_->changedRow(item);
  return true;
}

void TQoFileListView::SortByKey(int key) {
  // Sorting can reach OnChange, whose handler may ask for a sort again; that inner request is
  // dropped.
  if (sorting_) return;
  sorting_ = true;
  applyOrder(SortedOrder(entries_, key));
  sorting_ = false;
}

void TQoFileListView::Reload() {
  // A pass below us on the stack (a handler it called loads the list) stops
  // when it sees the generation change.
  ++loadGeneration_;
  if (directory_.isEmpty()) drivesPass(false);
  else folderPass();
  loaded_ = true;
  setMonitorEnabled(true);
}

// Reads the whole folder afresh: file columns, entries, order, widths, then a waiting new folder
// and the combo.
void TQoFileListView::folderPass() {
  WaitCursor wait;
  SetFileColumns();
  directory_ = withSlash(directory_);
  // With no drives counted, the next drivesPass cannot take the list for a current drive list and
  // rebuilds it.
  driveCount_ = extraCount_ = 0;
  driveRoots_.clear();
  bool failed = false;
  std::vector<TFileEntry> entries = ListFolderEntries(directory_, masks_, options_, &failed);
  // A folder that could not be listed ends the monitoring for this list, not just for this folder:
  // the constructor alone makes the timer. NewFolder then reloads by itself.
  if (failed && monitorTimer_) {
    Qo100Timer->RemoveTimer(monitorTimer_);
    monitorTimer_ = nullptr;
    monitorDropped_ = true;
  }
  setEntries(std::move(entries));
  SortByKey(FileSortKey(sortType_, false));
  fitColumns();
  // Follows the sort, so the editor opens on the row where the new folder finally stands. The
  // search starts at 0 because all rows are new.
  afterAdding(0);
  rebuildCombo();
}

// Fills the computer view: drives first, then the special folders. The monitor comes here on every
// pass, so an unchanged set of drives must leave list and selection alone.
void TQoFileListView::drivesPass(bool monitor) {
  const std::vector<platform::Volume> volumes = platform::mountedVolumes();
  QStringList roots;
  for (const platform::Volume& v : volumes) {
    if (v.type != platform::DriveType::NoRoot) roots << v.root;
  }
  if (computerColumns_ && driveCount_ > 0) {
    QStringList listed;
    for (int i = 0; i < driveCount_ && i < ItemCount(); ++i) listed << Item(i).Path();
    const bool same = std::all_of(roots.begin(), roots.end(), [&](const QString& r) { return listed.contains(r); });
    // Both tests are needed. With 3 drives and 2 folders listed, 5 - 2 = 3. If one drive goes, the
    // 2 remaining roots are still all listed, but 3 is not 2 and the list is rebuilt.
    if (same && ItemCount() - extraCount_ == roots.size()) return;
  }
  std::unique_ptr<WaitCursor> wait;
  // The monitor works in the background, so the user sees no wait cursor from it.
  if (!monitor) wait = std::make_unique<WaitCursor>();
  setEntries({});
  SetDriveColumns();
  for (const platform::Volume& v : volumes) AddDriveItem(v);
  // Taken before the special folders are appended; the comparison above counts on drives filling
  // the first rows.
  driveCount_ = ItemCount();
  driveRoots_ = roots;
  std::vector<TFileEntry> extras;
  for (const QString& folder : ComputerFolders(extraFolder_)) extras.push_back(SpecialFolderEntry(folder));
  extraCount_ = static_cast<int>(extras.size());
  changeModel([&] { model_->append(std::move(extras)); });
  fitColumns();
  rebuildCombo();
}

// Brings the list in line with the disk without reading it all anew, so selection and scroll
// position mostly survive.
void TQoFileListView::MonitorPass() {
  // A handler called from a pass may let timers run; a second pass would work on entries that the
  // first is changing.
  if (monitoring_) return;
  // In a window that is not shown the disk is left alone, but the timer stays on so that work
  // resumes when the window appears.
  if (parentWidget() && !window()->isVisible()) {
    setMonitorEnabled(true);
    return;
  }
  setMonitorEnabled(false);
  monitoring_ = true;
  const int generation = loadGeneration_;
  try {
    // If the folder itself is gone, the emptied name sends this pass to the drives.
    if (!directory_.isEmpty() && !QFileInfo(directory_).isDir()) directory_.clear();
    if (!directory_.isEmpty()) {
      TMonitorChanges changes = FolderMonitorChanges(directory_, entries_, masks_, options_);
      // The removed rows are numbers in the list as it was compared, so they go before anything is
      // added.
      removeEntries(changes.Removed);
      // If a handler has loaded another folder during the removal, the additions belong to the old
      // one and are dropped.
      if (generation == loadGeneration_) appendEntries(std::move(changes.Added));
      if (generation == loadGeneration_ && !QFileInfo(directory_).isDir()) GoUp();
    } else {
      drivesPass(true);
    }
  } catch (...) {
    absorbFailure("the monitor never disturbs the user; the next pass tries again");
  }
  monitoring_ = false;
  // Reached after a failure too, since the catch above ends it; otherwise the monitor would stay
  // off.
  setMonitorEnabled(true);
}

// Runs one change of the entries and lets OnChange follow at most once, after the outermost
// change. A reset that reports several selection changes thus reaches the host as one.
template <typename Change>
void TQoFileListView::changeModel(Change change) {
  ++changingModel_;
  change();
  if (--changingModel_ > 0 || !changePending_) return;
  // Cleared before the call, because the handler may start a change of its own that needs the
  // flag.
  changePending_ = false;
  if (OnChange) OnChange(this);
}

void TQoFileListView::setEntries(std::vector<TFileEntry> entries) {
  changeModel([&] { model_->reset(std::move(entries)); });
}

void TQoFileListView::applyOrder(const std::vector<int>& order) {
  changeModel([&] { model_->reorder(order); });
}

void TQoFileListView::removeEntries(const std::vector<int>& ascending) {
  const int generation = loadGeneration_;
  // Works from the highest row down, so the rows still to go keep their numbers. Removing 1 before
  // 3 would make 3 mean the former row 4.
  for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
    // OnChange runs after each removal and may load another folder, to which the remaining numbers
    // do not apply.
    if (generation != loadGeneration_) return;
    if (*it < ItemCount()) changeModel([&] { model_->removeAt(*it); });
  }
}

void TQoFileListView::appendEntries(std::vector<TFileEntry> entries) {
  const int first = ItemCount();
  changeModel([&] { model_->append(std::move(entries)); });
  // The count from before the insertion limits the search to the entries just added.
  afterAdding(first);
}

// Opens the editor on the folder NewFolder made, once it is listed. If it is not among these
// entries, the path stays pending for a later pass.
void TQoFileListView::afterAdding(int first) {
  if (pendingEditPath_.isEmpty()) return;
  for (int i = first; i < ItemCount(); ++i) {
    const TFileEntry& e = Item(i);
    if (e.Kind() == QLatin1String("dir") && e.Path() == pendingEditPath_) {
      // Cleared first, so the editor is opened once and not again at the next reading.
      pendingEditPath_.clear();
      EditItem(i);
      return;
    }
  }
}

void TQoFileListView::fitColumns() {
  // Each column as wide as its title or its widest text.
  reportView_->header()->resizeSections(QHeaderView::ResizeToContents);
}

void TQoFileListView::selectFirst(bool focus) {
  if (ItemCount() == 0) return;
  SetItemIndex(0);
  if (focus) CurrentView()->setFocus();
}

void TQoFileListView::rebuildCombo() {
  if (linkedCombo_) linkedCombo_->Rebuild();
}

void TQoFileListView::setMonitorEnabled(bool on) {
  // Does nothing without a timer, so callers need not know whether the list is monitored.
  if (monitorTimer_) monitorTimer_->SetEnabled(on);
}

void TQoFileListView::selectionChanged() {
  // While the entries change, the selection model reports from inside the
  // change; the host hears of it once the list is whole again.
  if (changingModel_ > 0) {
    changePending_ = true;
    return;
  }
  if (OnChange) OnChange(this);
}

void TQoFileListView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A list that was given no folder loads here, when first shown; one loaded earlier is not read
  // twice.
  if (!loaded_) Reload();
  setMonitorEnabled(true);
}

void TQoFileListView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // The timer keeps running while hidden; MonitorPass itself checks whether the window is visible.
  setMonitorEnabled(true);
}

bool TQoFileListView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == reportView_ || watched == iconView_))
    return keyPressed(static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

bool TQoFileListView::keyPressed(QKeyEvent* event) {
  // While a name is edited, Backspace and Enter belong to the editor and must not leave the
  // folder.
  if (IsEditing()) return false;
  switch (event->key()) {
    case Qt::Key_Backspace:
      GoUp();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      DoubleClick();
      return true;
    case Qt::Key_F2:
      if (readOnly_) return false;
      // With nothing selected the index is -1, which EditItem refuses; the key counts as handled
      // all the same.
      EditItem(ItemIndex());
      return true;
    default:
      return false;
  }
}
