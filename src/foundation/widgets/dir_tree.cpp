/*
 * Shows the mounted volumes and their folders as a tree that is read from the disk only as far as
 * it is opened. Each node carries its path and a read state in its item data, and every search
 * compares those paths. A volume starts with a placeholder child that is swapped for real folders
 * when it is expanded or searched, and expanding reads one level further ahead. The volumes are
 * listed at the first show or the first SetDirectory, whichever comes first. A change of the
 * current folder goes out through OnChange; clicks, SetDirectory and renames go out through
 * OnDirectoryChanged.
 */
#include "foundation/widgets/dir_tree.h"

#include "foundation/file_listing.h"
#include "foundation/folder_paths.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/file_list_view.h"
#include "platform/system_image_list.h"
#include "platform/volumes.h"
#include "foundation/widgets/wait_cursor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>

// Each node keeps its folder and its state in its data, so that a node
// answers for itself: a mounted volume may appear both as a root and under
// its parent folder.

const QString TQoDirTree::PlaceholderCaption = QStringLiteral("drive content");

namespace {

enum NodeRole { PathRole = Qt::UserRole + 1, StateRole };

// Unread marks a volume that still holds its placeholder. Folder nodes are marked read from the
// start, even before their subfolders are loaded, so this state does not tell that a level is
// filled.
const QString stateUnread = QStringLiteral("z");
const QString stateRead = QStringLiteral("u");

// Node paths are compared as whole strings, so folders need the same ending. The slash also makes
// prefix tests stop at a folder's end: "/a/b/" is no prefix of "/a/bc/".
QString slashEnded(const QString& path) {
  return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The order of the folders of a level: by name regardless of case, then by case.
bool folderNameBefore(const QString& a, const QString& b) {
  // Names that differ only in case fall back to the plain comparison, which puts "Docs" before
  // "docs" and keeps the order definite.
  const int c = a.compare(b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
}

// The length test keeps a lone "/" from becoming empty.
QString withoutSlash(const QString& path) {
  QString p = path;
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p;
}

// The icon and, while selected, the open icon.
QIcon nodeIcon(int iconIndex, int openIndex) {
  const platform::SystemImageList& list = platform::SystemImageList::instance();
  QIcon icon;
  for (int size : {16, 24, 32}) {
    icon.addPixmap(list.icon(iconIndex).pixmap(size), QIcon::Normal);
    icon.addPixmap(list.icon(openIndex).pixmap(size), QIcon::Selected);
  }
  return icon;
}

} // namespace

// Passes the typed name to RenameNode instead of writing it to the model, so the node's text
// changes only after the rename on the disk has succeeded.
class TQoDirTree::NameDelegate : public QStyledItemDelegate {
 public:
  NameDelegate(TQoDirTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    const QString name = editor->property("text").toString();
    tree_->RenameNode(tree_->itemFromIndex(index), name);
  }

 private:
  TQoDirTree* tree_;
};

TQoDirTree::TQoDirTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSortingEnabled(false);
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  setItemDelegate(new NameDelegate(this));
  setIconSize(QSize(16, 16));
  setUniformRowHeights(true);
  header()->setStretchLastSection(true);
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { expanded(node); });
  connect(this, &QTreeWidget::currentItemChanged, this, [this] { currentFolderChanged(); });
  // A click makes a node current before it selects it: the folder is chosen
  // (GetDirectory names it) only then, and OnChange tells it then.
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Acts only when the last notice was given for a node not yet selected; without this test a
    // plain change of selection would call OnChange twice.
    if (!currentToldUnselected_ || !currentItem() || !currentItem()->isSelected()) return;
    currentFolderChanged();
  });
  connect(this, &QAbstractItemView::clicked, this, [this] { Click(); });
  // Every root's last folder starts as the root itself; the working folder
  // is the last one of its root.
  for (const QString& root : roots()) lastFolder_[root] = root;
  const QString current = slashEnded(QDir::currentPath());
  const QString drive = DriveOfPath(current, roots());
  if (!drive.isEmpty()) lastFolder_[drive] = current;
}

TQoDirTree::~TQoDirTree() {
  destroying_ = true;
  // The items go with the base class, after this part of the object.
  disconnect(this, nullptr, this, nullptr);
}

TQoFileListView* TQoDirTree::LinkedFileList() const { return linkedList_; }

// A list without a directory leaves the tree where it is. The list is only pointed to, and Click
// sends it the chosen folder later.
void TQoDirTree::SetLinkedFileList(TQoFileListView* list) {
  if (list == linkedList_) return;
  linkedList_ = list;
  if (list && !list->Directory().isEmpty()) SetDirectory(list->Directory());
}

// Asks for the mounted volumes at each call, so the result can differ from the top-level nodes,
// which date from the last listing. Code that looks for a node therefore collects the listed roots
// from the nodes.
QStringList TQoDirTree::roots() const {
  QStringList result;
  for (const platform::Volume& v : platform::mountedVolumes()) {
    if (v.type != platform::DriveType::NoRoot) result << v.root;
  }
  return result;
}

void TQoDirTree::ensureListed() {
  if (listedOnce_) return;
  listedOnce_ = true;
  listDrives();
}

// Deletes every node, so no item pointer may be kept across this call.
void TQoDirTree::listDrives() {
  listedOnce_ = true;
  // Clearing the tree changes the current item; while this is false currentFolderChanged stays
  // silent and the last folders are not touched.
  loaded_ = false;
  WaitCursor wait;
  setUpdatesEnabled(false);
  clear();
  for (const platform::Volume& v : platform::mountedVolumes()) {
    if (v.type == platform::DriveType::NoRoot || !DoAddDir(v.root)) continue;
    auto* node = new QTreeWidgetItem(this, {VolumeDisplayName(v)});
    const int icon = VolumeIconIndex(v);
    node->setIcon(0, nodeIcon(icon, icon));
    node->setData(0, PathRole, v.root);
    node->setData(0, StateRole, stateUnread);
    // Volumes cannot be renamed in place; RenameNode refuses them as well.
    node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    // The child gives the volume its expansion mark without a read of the disk, which may be slow.
    new QTreeWidgetItem(node, {PlaceholderCaption});
    // Entries from before a relisting are kept, so that Reload can return to the last folder of a
    // volume.
    if (!lastFolder_.count(v.root)) lastFolder_[v.root] = v.root;
  }
  loaded_ = true;
  setUpdatesEnabled(true);
  if (currentItem()) scrollToItem(currentItem(), QAbstractItemView::PositionAtTop);
}

// A folder is let in when there is no handler, or when the handler leaves the flag alone.
bool TQoDirTree::DoAddDir(const QString& path) const {
  bool doAdd = true;
  if (OnAddDir) OnAddDir(path, doAdd);
  return doAdd;
}

// Returns false when the level already has the folder. A new node goes to the end of the level,
// and addMadeSinceRead relies on that to pick it up.
bool TQoDirTree::addFolderNode(QTreeWidgetItem* parent, const QString& path) {
  const QString folder = slashEnded(path);
  for (int i = 0; i < parent->childCount(); ++i) {
    if (NodePath(parent->child(i)) == folder) return false;
  }
  const TShellFileInfo shell = ShellFileInfo(folder);
  // Only the plain folder icon has an open variant; a folder with an icon of its own shows that
  // one in both states.
  const int open = shell.IconIndex == FolderIconIndex()
                       ? platform::SystemImageList::instance().indexForIconName(QStringLiteral("folder-open"))
                       : shell.IconIndex;
  auto* node = new QTreeWidgetItem(parent, {shell.DisplayName});
  node->setIcon(0, nodeIcon(shell.IconIndex, open));
  node->setData(0, PathRole, folder);
  node->setData(0, StateRole, stateRead);
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  return true;
}

void TQoDirTree::loadSubFolders(QTreeWidgetItem* node) {
  // Goes by the child count, not by the state: a placeholder counts as a child, so callers must
  // remove it first. A folder found without subfolders is read again at the next call.
  if (!node || node->childCount() > 0) return;
  const QString folder = NodePath(node);
  if (folder.isEmpty()) return;
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  QStringList names;
  for (const QFileInfo& info : entries) {
    // Listing system entries brings pipes, sockets, devices and broken links
    // along with the folders: only folders are nodes.
    if (!info.isDir()) continue;
    if (OnAddDir && !DoAddDir(slashEnded(info.absoluteFilePath()))) continue;
    names << info.fileName();
  }
  std::sort(names.begin(), names.end(), folderNameBefore);
  for (const QString& name : names) addFolderNode(node, folder + name);
}

// A folder made on the disk after its parent's level was read (by another
// program, or typed into a folder box) joins that level in its place; the
// nodes already there, the current one among them, stay.
QTreeWidgetItem* TQoDirTree::addMadeSinceRead(QTreeWidgetItem* node, const QString& path) {
  const QString folder = slashEnded(path);
  // An unread volume is refused, because its placeholder would be left among real folders.
  // OnAddDir is asked here too, so that a folder it keeps out of the tree does not come in this
  // way.
  if (!node || NodeState(node) != stateRead || !QFileInfo(folder).isDir() || !DoAddDir(folder)) return nullptr;
  if (!addFolderNode(node, folder)) return nullptr;
  QTreeWidgetItem* made = node->takeChild(node->childCount() - 1);
  const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
  // Finds the first sibling that does not sort before the new name: "beta" between "alpha" and
  // "gamma" gets position 1.
  int at = 0;
  while (at < node->childCount() &&
         folderNameBefore(QFileInfo(QDir::cleanPath(NodePath(node->child(at)))).fileName(), name))
    ++at;
  node->insertChild(at, made);
  return made;
}

// Also prepares the volume for a search below it, by dropping the placeholder and loading the
// first level.
QTreeWidgetItem* TQoDirTree::findDriveNode(const QString& root) {
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = topLevelItem(i);
    if (NodePath(node) != root) continue;
    if (NodeState(node) == stateUnread) {
      node->setData(0, StateRole, stateRead);
      // takeChildren only detaches the items and hands them over, so they must be deleted here.
      qDeleteAll(node->takeChildren());
    }
    loadSubFolders(node);
    return node;
  }
  return nullptr;
}

QTreeWidgetItem* TQoDirTree::FindChildNode(QTreeWidgetItem* node, const QString& path) {
  if (!node) return nullptr;
  const QString folder = slashEnded(path);
  for (int i = 0; i < node->childCount(); ++i) {
    QTreeWidgetItem* child = node->child(i);
    if (NodePath(child) != folder) continue;
    // Loads the level below the child found, so that the next step of the walk in SetDirectory has
    // nodes to search.
    loadSubFolders(child);
    return child;
  }
  return nullptr;
}

// Gives the children of an opened node their own children, without which they would show no
// expansion mark and could not be opened.
void TQoDirTree::LoadGrandChildren(QTreeWidgetItem* node) {
  if (!node) return;
  for (int i = 0; i < node->childCount(); ++i) loadSubFolders(node->child(i));
}

void TQoDirTree::expanded(QTreeWidgetItem* node) {
  WaitCursor wait;
  if (NodeState(node) == stateUnread) {
    qDeleteAll(node->takeChildren());
    node->setData(0, StateRole, stateRead);
    loadSubFolders(node);
  }
  LoadGrandChildren(node);
}

void TQoDirTree::SetDirectory(const QString& path) {
  ensureListed();
  if (path.isEmpty()) return;
  QString folder = slashEnded(path);
  // Choosing the folder already selected ends here, without a call of OnDirectoryChanged.
  if (folder == GetDirectory()) return;
  const QStringList rootList = roots();
  // A root is taken as it stands. Any other path must be an existing folder, and is made absolute
  // and cleaned so that it can match the stored node paths.
  if (!rootList.contains(folder)) {
    if (!QFileInfo(folder).isDir()) return;
    folder = slashEnded(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
  }
  {
    WaitCursor wait;
    setUpdatesEnabled(false);
    QStringList listedRoots;
    for (int i = 0; i < topLevelItemCount(); ++i) listedRoots << NodePath(topLevelItem(i));
    const QString drive = DriveOfPath(folder, listedRoots);
    QTreeWidgetItem* node = drive.isEmpty() ? nullptr : findDriveNode(drive);
    // Goes down one level at a time, each node found being the parent for the next step. A level
    // that can be neither found nor added makes node null, which ends the walk and leaves the
    // current item as it was.
    for (int n = CountBackslashes(drive) + 1; node && n <= CountBackslashes(folder); ++n) {
      QTreeWidgetItem* child = FindChildNode(node, PathToLevel(folder, n));
      if (!child) child = addMadeSinceRead(node, PathToLevel(folder, n));
      if (child) node->setExpanded(true);
      node = child;
    }
    if (node) {
      setCurrentItem(node);
      scrollToItem(node, QAbstractItemView::PositionAtTop);
    }
    setUpdatesEnabled(true);
  }
  // Called even when the walk reached no node, so a handler must ask GetDirectory what is chosen.
  if (OnDirectoryChanged) OnDirectoryChanged(this);
}

QString TQoDirTree::GetDirectory() const {
  const QTreeWidgetItem* node = currentItem();
  // The current node counts only once it is selected; between the two steps of a click the answer
  // is empty.
  if (!node || !node->isSelected()) return {};
  return NodePath(node);
}

void TQoDirTree::Reload() {
  // Read before the listing, which deletes the node that answers it.
  const QString keep = GetDirectory();
  listDrives();
  if (!keep.isEmpty()) {
    SetDirectory(keep);
    // The kept folder could not be selected, for instance because it was deleted meanwhile: its
    // volume is tried instead.
    if (!currentItem()) {
      QStringList listedRoots;
      for (int i = 0; i < topLevelItemCount(); ++i) listedRoots << NodePath(topLevelItem(i));
      SetDirectory(DriveOfPath(keep, listedRoots));
    }
  }
  if (currentItem() || topLevelItemCount() == 0) return;
  QTreeWidgetItem* first = topLevelItem(0);
  const QString last = LastFolder(NodePath(first));
  SetDirectory(last);
  // The last folder of the first volume may be gone as well; the volume itself is then made
  // current.
  if (GetDirectory() != last) setCurrentItem(first);
}

// Returns true once the folder exists on the disk, even if the tree does not show it. On false,
// path is left unchanged.
bool TQoDirTree::NewFolder(const QString& baseName, QString& path) {
  const QString parent = GetDirectory();
  if (parent.isEmpty()) return false;
  const QString made = CreateNumberedFolder(parent, baseName);
  if (made.isEmpty()) return false;
  Reload();
  SetDirectory(made);
  path = GetDirectory();
  // Editing starts only if the new folder really is the current node; otherwise the name typed
  // would rename another folder.
  if (QTreeWidgetItem* node = currentItem(); node && NodePath(node) == slashEnded(made)) editItem(node, 0);
  return true;
}

void TQoDirTree::Click() {
  // The linked list moves first, so that both handlers find it at the new folder.
  if (linkedList_) linkedList_->SetDirectory(GetDirectory());
  if (OnDirectoryChanged) OnDirectoryChanged(this);
  if (OnClick) OnClick(this);
}

bool TQoDirTree::RenameNode(QTreeWidgetItem* node, const QString& newName) {
  if (!node || !node->parent()) return false;
  const QString oldFolder = NodePath(node);
  // A volume mounted below another one also appears as a child node, which the test for a parent
  // lets through; the list of roots catches it.
  if (oldFolder.isEmpty() || newName.isEmpty() || roots().contains(oldFolder)) return false;
  const QString renamed = RenameEntry(withoutSlash(oldFolder), newName);
  if (renamed.isEmpty()) return false;
  const QString newFolder = slashEnded(renamed);
  const QString selectedBefore = NodePath(currentItem());
  // The node and everything read below it now live under the new name.
  std::vector<QTreeWidgetItem*> pending{node};
  while (!pending.empty()) {
    QTreeWidgetItem* n = pending.back();
    pending.pop_back();
    const QString p = NodePath(n);
    // With "/a/old/" renamed to "/a/new/", the node "/a/old/x/" keeps its tail "x/" and becomes
    // "/a/new/x/". The nodes stay in place, so selection and expansion survive.
    if (p.startsWith(oldFolder)) n->setData(0, PathRole, newFolder + p.mid(oldFolder.size()));
    for (int i = 0; i < n->childCount(); ++i) pending.push_back(n->child(i));
  }
  for (auto& [root, last] : lastFolder_) {
    // The remembered folders must follow too, or Reload would go to a path that no longer exists.
    if (last.startsWith(oldFolder)) last = newFolder + last.mid(oldFolder.size());
  }
  node->setText(0, QFileInfo(renamed).fileName());
  if (OnDirectoryChanged) OnDirectoryChanged(this);
  // The selected folder has another path now (a folder just made with
  // NewFolder and named in place, or one above it): whoever follows the
  // selection learns it, as after choosing a folder.
  if (currentItem() && NodePath(currentItem()) != selectedBefore && OnChange) OnChange(this);
  return true;
}

QString TQoDirTree::NodePath(const QTreeWidgetItem* node) {
  return node ? node->data(0, PathRole).toString() : QString();
}

QString TQoDirTree::NodeState(const QTreeWidgetItem* node) {
  return node ? node->data(0, StateRole).toString() : QString();
}

// Searches level by level and only among nodes already read. The roots are queued first, so a
// volume shown twice is found as a root.
QTreeWidgetItem* TQoDirTree::NodeOfPath(const QString& path) const {
  const QString folder = slashEnded(path);
  std::vector<QTreeWidgetItem*> pending;
  for (int i = 0; i < topLevelItemCount(); ++i) pending.push_back(topLevelItem(i));
  while (!pending.empty()) {
    QTreeWidgetItem* n = pending.front();
    pending.erase(pending.begin());
    if (NodePath(n) == folder) return n;
    for (int i = 0; i < n->childCount(); ++i) pending.push_back(n->child(i));
  }
  return nullptr;
}

QString TQoDirTree::LastFolder(const QString& root) const {
  const auto it = lastFolder_.find(root);
  return it == lastFolder_.end() ? root : it->second;
}

void TQoDirTree::showEvent(QShowEvent* event) {
  ensureListed();
  QTreeWidget::showEvent(event);
}

void TQoDirTree::keyReleaseEvent(QKeyEvent* event) {
  QTreeWidget::keyReleaseEvent(event);
  // A held key calls Click only on its final release, so that the linked list is not reloaded at
  // each repeat; releases during a rename are left out.
  if (state() != QAbstractItemView::EditingState && !event->isAutoRepeat()) Click();
}

void TQoDirTree::currentFolderChanged() {
  if (destroying_ || !loaded_) return;
  // Remembers that this notice came before the selection; the selection handler set up in the
  // constructor then gives it once more.
  currentToldUnselected_ = currentItem() && !currentItem()->isSelected();
  if (QTreeWidgetItem* node = currentItem()) {
    QStringList listedRoots;
    for (int i = 0; i < topLevelItemCount(); ++i) listedRoots << NodePath(topLevelItem(i));
    // Uses the roots in the tree rather than the volumes mounted now, so that the folder is filed
    // under a volume that has a node.
    const QString drive = DriveOfPath(NodePath(node), listedRoots);
    if (!drive.isEmpty()) lastFolder_[drive] = NodePath(node);
  }
  if (OnChange) OnChange(this);
}
