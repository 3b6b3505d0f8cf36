/*
 * Keeps a list of chosen pages and makes the titles and previews that go with it. Each row carries
 * its page reference and icon index as item data, and lookups go by that reference, not by the
 * caption, so two pages with the same title can both be listed. Duplicates are refused in AddPage
 * alone; a row created any other way would escape that check.
 */
#include "dialogs/links/widgets/page_choice_parts.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "platform/code_page.h"

#include <QHeaderView>

// MainEditor is a QPointer and turns null once the editor is destroyed, so this test also covers
// an editor that went away while the host was still held.
int MainEditorPage(const PageChoiceHost& host) { return host.MainEditor ? host.MainEditor->MainPageNumber() : -1; }

TChosenPagesList::TChosenPagesList(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setColumnCount(1);
  setHeaderLabels({QStringLiteral("Nome")});
  header()->resizeSection(0, 300);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

ObjectRef TChosenPagesList::RefOf(const QTreeWidgetItem* item) const {
  return item ? item->data(0, RefRole).toInt() : NoRef;
}

bool TChosenPagesList::Contains(ObjectRef ref) const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (RefOf(topLevelItem(i)) == ref) return true;
  return false;
}

bool TChosenPagesList::AddPage(ObjectRef ref, const QString& caption, const QIcon& icon, int iconIndex) {
  if (ref < 0 || Contains(ref)) return false;
  // Passing the list as parent appends the row and gives the tree ownership of it.
  auto* item = new QTreeWidgetItem(this);
  item->setText(0, caption);
  item->setData(0, RefRole, ref);
  item->setData(0, IconRole, iconIndex);
  if (!icon.isNull()) item->setIcon(0, icon);
  return true;
}

std::vector<ObjectRef> TChosenPagesList::Pages() const {
  std::vector<ObjectRef> pages;
  pages.reserve(static_cast<std::size_t>(topLevelItemCount()));
  for (int i = 0; i < topLevelItemCount(); ++i) pages.push_back(RefOf(topLevelItem(i)));
  return pages;
}

// Deleting an item takes it out of the tree; selectedItems returned a separate list, so the loop
// is not disturbed.
void TChosenPagesList::RemoveSelected() { qDeleteAll(selectedItems()); }

void TChosenPagesList::MoveSelected(int step) {
  QTreeWidgetItem* item = currentItem();
  // The current row may be unselected, and then the first selected one moves. Only one row moves,
  // even when several are selected.
  if (!item || !item->isSelected()) {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return;
    item = selected.first();
  }
  const int from = indexOfTopLevelItem(item);
  const int to = from + step;
  // With three rows, from 2 and step 1 give to 3, past the end, so nothing changes.
  if (from < 0 || to < 0 || to >= topLevelItemCount()) return;
  // The two rows exchange caption and data; the selection moves along.
  QTreeWidgetItem* other = topLevelItem(to);
  const QString caption = item->text(0);
  const QVariant ref = item->data(0, RefRole), iconIndex = item->data(0, IconRole);
  const QIcon icon = item->icon(0);
  item->setText(0, other->text(0));
  item->setData(0, RefRole, other->data(0, RefRole));
  item->setData(0, IconRole, other->data(0, IconRole));
  item->setIcon(0, other->icon(0));
  other->setText(0, caption);
  other->setData(0, RefRole, ref);
  other->setData(0, IconRole, iconIndex);
  other->setIcon(0, icon);
  clearSelection();
  setCurrentItem(other);
  other->setSelected(true);
  scrollToItem(other);
}

QString PageTitle(const TAEHset& document, ObjectRef ref) {
  const TAEHoggetto* page = aeh::ObjectByRef(document, ref);
  if (!page) return {};
  return platform::toUnicode(page->GetName(), aeh::TextCodePage(document));
}

TInsiemeCornici* MakePagePreview(QWidget* parent) {
  auto* preview = new TInsiemeCornici(parent);
  preview->NoFocus = true;
  preview->SetSaveOnExit(false);
  preview->SetReadOnly(true);
  preview->SetAutoJump(true);
  preview->setFocusPolicy(Qt::NoFocus);
  return preview;
}
