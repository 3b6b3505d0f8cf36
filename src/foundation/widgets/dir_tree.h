#pragma once
// The folder tree (TQoDirTree): the roots of the machine and their folders,
// read only when needed. A root shows an expand button before it was ever
// read; opening a node reads the sub-folders of its children too, so that a
// folder shows its button exactly when it has sub-folders. The tree remembers
// the last folder visited under each root, renames folders in place, makes
// new ones and can drive a linked file list.

#include "foundation/widgets/align_layout.h"

#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <map>

class TQoFileListView;

class TQoDirTree : public QTreeWidget {
  Q_OBJECT
 public:
  // Asked for every root and folder before it is added (a folder path ends
  // with "/"); DoAdd starts true.
  using TAddFileEvent = std::function<void(const QString& FileName, bool& DoAdd)>;

  // The caption of the child a root carries until it is read.
  static const QString PlaceholderCaption;

  explicit TQoDirTree(QWidget* parent = nullptr);
  ~TQoDirTree() override;

  TQoFileListView* LinkedFileList() const;
  // When changed to a list, the tree goes to the list's folder.
  void SetLinkedFileList(TQoFileListView* list);

  TAddFileEvent OnAddDir;
  TNotifyEvent OnDirectoryChanged, OnChange, OnClick;

  // Selects a root or an existing folder, reading and opening the levels on
  // the way; a level that cannot be found leaves the selection as it was.
  // Fires OnDirectoryChanged unless the folder is the current one or is
  // neither a root nor an existing folder.
  void SetDirectory(const QString& path);
  // The selected folder with its trailing "/"; empty when none.
  QString GetDirectory() const;
  // Lists the roots again and selects the current folder again.
  void Reload();
  // Makes a folder under the selected one (numbered when the name is taken),
  // selects it and starts renaming it.
  bool NewFolder(const QString& baseName, QString& path);
  bool DoAddDir(const QString& path) const;
  void LoadGrandChildren(QTreeWidgetItem* node);
  // The child of node for a folder path (with "/"), its sub-folders read.
  QTreeWidgetItem* FindChildNode(QTreeWidgetItem* node, const QString& path);

  // What the user does, callable by hosts and tests.
  void Click();
  // The rename handler: false (the old caption stays) for an empty or
  // unacceptable name, a root, or a failed rename.
  bool RenameNode(QTreeWidgetItem* node, const QString& newName);
  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

  // A node's folder with "/"; empty for the placeholder.
  static QString NodePath(const QTreeWidgetItem* node);
  // "z" for a root not read yet, "u" otherwise.
  static QString NodeState(const QTreeWidgetItem* node);
  QTreeWidgetItem* NodeOfPath(const QString& path) const;
  QString LastFolder(const QString& root) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  class NameDelegate;

  void ensureListed();
  void listDrives();
  QStringList roots() const;
  bool addFolderNode(QTreeWidgetItem* parent, const QString& path);
  void loadSubFolders(QTreeWidgetItem* node);
  QTreeWidgetItem* addMadeSinceRead(QTreeWidgetItem* node, const QString& path);
  QTreeWidgetItem* findDriveNode(const QString& root);
  void expanded(QTreeWidgetItem* node);
  // The current folder changed: remembered for its drive, and OnChange runs.
  // (Not named selectionChanged, which would hide the item view's own.)
  void currentFolderChanged();

  QPointer<TQoFileListView> linkedList_;
  std::map<QString, QString> lastFolder_;
  bool loaded_ = false;
  bool listedOnce_ = false;
  bool destroying_ = false;
  // The current node was told before it was selected (a click): its
  // selection tells it again.
  bool currentToldUnselected_ = false;
};
