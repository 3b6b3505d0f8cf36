#include "document/widgets/object_list_view.h"

#include "document/author_bytes.h"
#include "document/document_container.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "document/object_list_rows.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "platform/code_page.h"

#include <algorithm>
#include <utility>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// A row sorts by the list's sort column with the rule of that column.
class ObjectListItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return CompareObjectListTexts(column, text(column), other.text(column)) < 0;
  }
};

int codePageOf(const TAEHset* document) { return document ? document->TextCodePage() : platform::DefaultCodePage; }

} // namespace

TAEHListView::TAEHListView(QWidget* owner) : QTreeWidget(owner) {
  GetShellImageLists(smallImages_, largeImages_, this);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSortingEnabled(false);
  setEditTriggers(QAbstractItemView::SelectedClicked);
  setColumnCount(ColumnCount);
  setHeaderLabels({QStringLiteral("Titolo"), QStringLiteral("Dimensione"), QStringLiteral("Nome file"),
                   QString::fromUtf8("n\u00B0 pag."), QString()});
  // Each column as wide as its caption with the sort mark beside it: the
  // caption stays whole when its column sorts.
  const bool marked = header()->isSortIndicatorShown();
  header()->setSortIndicatorShown(true);
  for (int column = 0; column < ColumnCount; ++column) {
    headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    header()->resizeSection(column, header()->sectionSizeHint(column));
  }
  header()->setSortIndicatorShown(marked);
  header()->setSectionsClickable(true);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (column >= ColTitle && column <= ColPage) SortByColumn(column);
  });
  connect(this, &QTreeWidget::itemClicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}

TAEHListView::~TAEHListView() { disconnect(documentGone_); }

TAEHset* TAEHListView::LinkedAEHset() const { return document_.data(); }

void TAEHListView::SetLinkedAEHset(TAEHset* document) {
  disconnect(documentGone_);
  document_ = document;
  if (document) documentGone_ = connect(document, &QObject::destroyed, this, [this] { clear(); });
}

void TAEHListView::SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

void TAEHListView::SetViewStyle(TViewStyle style) {
  viewStyle_ = style;
  const bool report = style == vsReport;
  setHeaderHidden(!report);
  for (int column = ColSize; column < ColumnCount; ++column) setColumnHidden(column, !report);
  TShellImageList* images = style == vsIcon ? largeImages_ : smallImages_;
  setIconSize(QSize(images->iconSize(), images->iconSize()));
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    const QVariant icon = item->data(ColTitle, IconRole);
    if (icon.isValid() && icon.toInt() >= 0) item->setIcon(ColTitle, images->icon(icon.toInt()));
  }
  // Without the other columns the caption takes the whole width.
  if (!report) header()->resizeSection(ColTitle, std::max(viewport()->width(), header()->sectionSize(ColTitle)));
}

QTreeWidgetItem* TAEHListView::addRow(const TAEHoggetto& object, bool addedOnItsOwn) {
  auto* item = new ObjectListItem(this);
  // A row that fails while it is filled stays as far as it got.
  try {
    const ObjectListRow row = ObjectListRowOf(object, addedOnItsOwn);
    const int codePage = codePageOf(document_);
    item->setData(ColTitle, RefRole, row.Ref);
    item->setText(ColTitle, platform::toUnicode(row.Caption, codePage));
    item->setData(ColTitle, IconRole, row.Icon);
    if (row.Icon >= 0) item->setIcon(ColTitle, (viewStyle_ == vsIcon ? largeImages_ : smallImages_)->icon(row.Icon));
    item->setText(ColSize, QString::number(row.Size));
    item->setText(ColFile, platform::toUnicode(row.FileName, codePage));
    if (row.PageIndex >= 0) {
      item->setText(ColPage, QString::number(row.PageIndex));
      item->setText(ColPageHex, QStringLiteral("%1").arg(row.PageIndex, 6, 16, QLatin1Char('0')).toUpper());
    }
  } catch (...) {
    absorbFailure("a row shows as far as it was filled");
  }
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

void TAEHListView::Reload() {
  clear();
  if (!document_) return;
  setUpdatesEnabled(false);
  const int kind = KindOrdinal(objects_);
  for (int i = 0; i < document_->KindCount(kind); ++i) {
    TAEHoggetto* object = document_->ObjectAt(kind, i);
    if (!object || object->IsDeleted()) continue;
    bool show = ObjectListShows(*object);
    if (OnFilter) OnFilter(this, object, show);
    if (show) addRow(*object, false);
  }
  sortItems(ColSize, Qt::AscendingOrder);
  setUpdatesEnabled(true);
  if (OnReload) OnReload(this);
}

QTreeWidgetItem* TAEHListView::AddObject(TAEHoggetto* object) {
  if (!object || object->IsDeleted()) return nullptr;
  return addRow(*object, true);
}

QTreeWidgetItem* TAEHListView::SelectedItem() const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->isSelected()) return topLevelItem(i);
  return nullptr;
}

ObjectRef TAEHListView::SelectedRef() const {
  const QTreeWidgetItem* item = SelectedItem();
  return item ? item->data(ColTitle, RefRole).toInt() : NoRef;
}

TAEHoggetto* TAEHListView::SelectedObject() const { return ObjectOfItem(SelectedItem()); }

TAEHoggetto* TAEHListView::ObjectOfItem(QTreeWidgetItem* item) const {
  if (!item || !document_) return nullptr;
  TAEHoggetto* object = document_->ObjectByRef(item->data(ColTitle, RefRole).toInt());
  return object && !object->IsDeleted() ? object : nullptr;
}

void TAEHListView::GetSelectedObjects(std::vector<TAEHoggetto*>& list) const {
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (!item->isSelected() || item->data(ColTitle, RefRole).toInt() == 0) continue;
    if (TAEHoggetto* object = ObjectOfItem(item)) list.push_back(object);
  }
}

bool TAEHListView::FirstPageSelected() const {
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (item->isSelected() && item->data(ColTitle, RefRole).toInt() == 0 && ObjectOfItem(item)) return true;
  }
  return false;
}

void TAEHListView::SelectAllObjects(std::vector<TAEHoggetto*>& list, bool includeFirst) {
  selectAll();
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (!includeFirst && item->data(ColTitle, RefRole).toInt() == 0) continue;
    if (TAEHoggetto* object = ObjectOfItem(item)) list.push_back(object);
  }
}

void TAEHListView::SelectRef(ObjectRef ref) {
  if (!document_) return;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (item->data(ColTitle, RefRole).toInt() != ref) continue;
    // The row becomes the selection, as a click makes it, in a list that
    // allows several rows too.
    setCurrentItem(item, ColTitle, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(item);
    return;
  }
}

void TAEHListView::EndLabelEdit(bool cancel) {
  QTreeWidgetItem* item = SelectedItem();
  if (editGuard_ || !item) return;
  const QString caption = item->text(ColTitle);
  if (IsEditing()) {
    if (QWidget* editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
  }
  if (cancel) scrollToItem(item);
  else setCaptionGuarded(item, caption);
}

void TAEHListView::SortByColumn(int column) { sortItems(column, Qt::AscendingOrder); }

void TAEHListView::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (plain && !IsEditing() && event->key() == Qt::Key_Delete) {
    QTreeWidgetItem* item = SelectedItem();
    bool allow = false;
    if (OnDel) OnDel(this, item, allow);
    if (allow && item) {
      delete item;
      if (OnAfterDel) OnAfterDel(this);
    }
    return;
  }
  if (plain && !IsEditing() && event->key() == Qt::Key_F2) {
    if (QTreeWidgetItem* item = SelectedItem(); item && !readOnly_) editItem(item, ColTitle);
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void TAEHListView::mousePressEvent(QMouseEvent* event) {
  // The view's own right click would select too; only RightMouseSelect does.
  if (event->button() == Qt::RightButton) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (RightMouseSelect && item) {
      setCurrentItem(item);
      if (OnClick) OnClick(this);
    }
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

bool TAEHListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (readOnly_ || index.column() != ColTitle) {
    // No caption editor opens here, but the item still gets the click or key
    // through the view: a check box of the row toggles.
    if (!event || trigger == AllEditTriggers) return false;
    const EditTriggers kept = editTriggers();
    setEditTriggers(NoEditTriggers);
    const bool handled = QTreeWidget::edit(index, trigger, event);
    setEditTriggers(kept);
    return handled;
  }
  const bool started = QTreeWidget::edit(index, trigger, event);
  if (started && IsEditing()) edited_ = index;
  return started;
}

void TAEHListView::commitData(QWidget* editor) {
  auto* line = qobject_cast<QLineEdit*>(editor);
  // The row edited, not the current one: a search (F4) while a caption is
  // edited makes another row current before the edit ends. A list being
  // emptied (reloaded) has no current row any more and takes no caption.
  const QPersistentModelIndex edited = std::exchange(edited_, {});
  QTreeWidgetItem* item = edited.isValid() && currentItem() ? itemFromIndex(edited) : nullptr;
  if (editGuard_ || !line || !item) {
    QTreeWidget::commitData(editor);
    return;
  }
  renameObject(item, line->text());
}

void TAEHListView::renameObject(QTreeWidgetItem* item, const QString& caption) {
  TAEHoggetto* object = ObjectOfItem(item);
  // The reader's lists take an edited caption as the row's text only: its
  // document is never changed.
  if (!object || IsReaderRole()) {
    setCaptionGuarded(item, caption);
    return;
  }
  if (OnEditStart) OnEditStart(this);
  // The owner may store the page shown as the edit starts, and a page stored
  // with edits is a new object in its slot: the object is looked up again.
  object = ObjectOfItem(item);
  if (!object) {
    setCaptionGuarded(item, caption);
    if (OnEditStop) OnEditStop(this);
    return;
  }
  QString shown = caption;
  try {
    const int codePage = codePageOf(document_);
    const std::string name = AuthorBytesToldLater(document_, caption, codePage);
    const QString old = platform::toUnicode(object->GetName(), codePage);
    // A change of letter case only is taken as typed; another name of a
    // keyword or paragraph style must not be taken twice in its kind. A
    // paragraph style is chosen by its name: an emptied caption keeps it.
    const bool styleEmptied = object->Kind() == TOggettiHel::stileParagrafo && caption.trimmed().isEmpty();
    // A keyword named "-" is a deleted one: it would leave the list while
    // the pages kept it, and the next new keyword, taking its place, would
    // join those pages. A keyword without a name is a blank row in the lists
    // and on the pages that hold it. Either way it keeps its name.
    const bool keywordLost =
        object->Kind() == TOggettiHel::keyword && (name == "-" || caption.trimmed().isEmpty());
    // A file's name is its file name: emptied, the file would be a blank row
    // without a type, and its site copy a file the browser cannot open.
    const KindInfo& info = KindInfoOf(object->KindByte());
    const bool fileNameEmptied =
        info.fileNameOffset >= 0 && info.fileNameOffset == info.nameOffset && caption.trimmed().isEmpty();
    if (styleEmptied || keywordLost || fileNameEmptied) {
      // The object keeps its name.
    } else if (caption.toLower() != old.toLower() && object->Kind() == TOggettiHel::keyword) {
      object->SetName(document_->UniqueName(name, object->KindByte()));
    } else if (caption.toLower() != old.toLower() && object->Kind() == TOggettiHel::stileParagrafo) {
      object->SetName(document_->UniqueParaStyleName(name));
    } else {
      object->SetName(name);
    }
    shown = platform::toUnicode(object->GetName(), codePage);
    // A new name is a change of the document, whichever dialog the list sits
    // in: closing then asks to save it.
    if (shown != old) document_->SetModified(true);
  } catch (...) {
    // The object keeps its name; the row shows what was typed.
    MsgError(caughtFailureText());
  }
  setCaptionGuarded(item, shown);
  if (OnEditStop) OnEditStop(this);
}

void TAEHListView::setCaptionGuarded(QTreeWidgetItem* item, const QString& caption) {
  editGuard_ = true;
  item->setText(ColTitle, caption);
  editGuard_ = false;
}

void ListViewFindNext(QTreeWidget* listView, const QString& text) {
  if (!listView) return;
  int start = 0;
  for (int i = 0; i < listView->topLevelItemCount(); ++i) {
    if (listView->topLevelItem(i)->isSelected()) {
      start = i + 1;
      break;
    }
  }
  for (int i = start; i < listView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = listView->topLevelItem(i);
    if (!item->text(0).contains(text, Qt::CaseInsensitive)) continue;
    listView->clearSelection();
    listView->setCurrentItem(item);
    item->setSelected(true);
    listView->scrollToItem(item);
    return;
  }
  listView->clearSelection();
}
