#pragma once
// The program's own file browser (TQoFileListView): the contents of one folder
// (sub-folders, links and the files matching its masks) or, without a folder,
// the Computer view (the root, the mounted file systems, home and Desktop). It
// sorts, renames in place, makes new folders and can watch its folder through
// the shared timer, adding and removing entries every 5 seconds. A folder box
// (TQoFileComboBox) and a folder tree (TQoDirTree) can be linked to it.
//
// The entries live in a model shared by two views: a report view with columns
// and a list view for the icon and list styles.

#include "foundation/file_listing.h"
#include "foundation/widgets/align_layout.h"
#include "foundation/widgets/view_style.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QFont;
class QListView;
class QStackedLayout;
class QTreeView;
class TQoDirTree;
class TQoFileComboBox;
class TQoSingleTimer;
class TShellImageList;

// The lines an icon's caption takes in the icon view, as a desktop file view
// shows a name: wrapped at blanks where it can and anywhere where it must, in
// lines of that width; a name that needs more than maxLines lines keeps its
// start and its end, the middle of its last line elided (the full name is in
// the entry's tool tip).
QStringList IconCaptionLines(const QString& name, const QFont& font, int width, int maxLines);
// The lines the icon view gives a caption.
inline constexpr int IconCaptionMaxLines = 3;

class TQoFileListView : public QWidget {
  Q_OBJECT
 public:
  explicit TQoFileListView(QWidget* parent = nullptr);
  ~TQoFileListView() override;

  // The folder shown, ending in "/" once loaded; empty for the Computer view.
  QString Directory() const { return directory_; }
  // Takes an empty value, a root of the Computer view or an existing folder,
  // when it differs from the current one: loads it, moves the linked tree,
  // selects the first entry, rebuilds the linked box and fires
  // OnDirectoryChanged. Other values are ignored.
  void SetDirectory(const QString& value);
  QString Mask() const { return mask_; }
  // ";"-separated masks, applied at the next load.
  void SetMask(const QString& value);
  QStringList Masks() const { return masks_; }
  TFileSortType FileSortType() const { return sortType_; }
  // Sorts at once when changed.
  void SetFileSortType(TFileSortType value);
  TAFLVviewOptions Options() const { return options_; }
  void SetOptions(TAFLVviewOptions value) { options_ = value; }
  TQoFileComboBox* LinkedCombo() const;
  void SetLinkedCombo(TQoFileComboBox* combo);
  TQoDirTree* LinkedDirTree() const;
  void SetLinkedDirTree(TQoDirTree* tree);
  // A folder the Computer view lists after home and the Desktop.
  QString ExtraFolder() const { return extraFolder_; }
  void SetExtraFolder(const QString& folder) { extraFolder_ = folder; }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle style);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool value);
  // A drag source hands the selected entries to a drop as file addresses.
  bool DragSource() const { return dragSource_; }
  void SetDragSource(bool value);
  bool ColumnClick() const { return columnClick_; }
  void SetColumnClick(bool value);

  TNotifyEvent OnDirectoryChanged, OnDblClick, OnChange, OnClick;
  std::function<void(QObject* Sender, int Column)> OnColumnClick;

  // Entries, in the order shown.
  int ItemCount() const { return static_cast<int>(entries_.size()); }
  const TFileEntry& Item(int index) const { return entries_.at(static_cast<size_t>(index)); }
  // The selected entry (the current one when several are selected); -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  std::vector<int> SelectedItems() const;
  int IndexOfPath(const QString& path) const;

  // The path of a "file" entry, or a "link" entry's target when that file
  // exists; empty otherwise.
  QString ItemFilePath(int item) const;
  // The path of a "dir" entry, or a "link" entry's target when that folder
  // exists; empty otherwise.
  QString ItemDirPath(int item) const;

  // From a root to the Computer view, else to the nearest existing parent.
  void GoUp();
  // Loads again, moves and reloads the linked tree, rebuilds the linked box.
  void Refresh();
  // Makes a new folder in the one shown (numbered when the name is taken) and
  // has it renamed in place when a load or monitor pass lists it.
  bool NewFolder(const QString& baseName, QString& path);
  // Ends an in-place rename without applying it; with the flag the entry is
  // scrolled into view.
  void EndEditing(bool flag);
  void SetFileColumns();
  void SetDriveColumns();
  void AddDriveItem(const platform::Volume& volume);

  // What the user does, callable by hosts and tests.
  void DoubleClick();
  void ColumnClicked(int column);
  // Starts an in-place rename of an entry ("file" and "dir" only, not when
  // ReadOnly).
  bool EditItem(int item);
  bool IsEditing() const;
  // The rename handler: applies a typed name. False (and the old caption
  // stays) for an empty or unacceptable name, a drive, or a failed rename.
  bool RenameItem(int item, const QString& newName);
  // Sorts by a key of CompareFileEntries.
  void SortByKey(int key);

  void Reload();
  // One pass of the folder monitor (every 5 seconds while on).
  void MonitorPass();
  TQoSingleTimer* MonitorTimer() const { return monitorTimer_; }
  bool IsComputerView() const { return directory_.isEmpty(); }
  // The roots the Computer view listed last.
  QStringList DriveRoots() const { return driveRoots_; }

  QAbstractItemView* CurrentView() const;
  QTreeView* ReportView() const { return reportView_; }
  QListView* IconView() const { return iconView_; }
  // The lines an entry's caption shows in the current view: in the icon
  // view as IconCaptionLines lays it out, else one line.
  QStringList IconCaption(int item) const;
  TShellImageList* SmallImages() const { return smallImages_; }
  TShellImageList* LargeImages() const { return largeImages_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Model;
  class NameDelegate;
  friend class Model;

  void folderPass();
  void drivesPass(bool monitor);
  template <typename Change>
  void changeModel(Change change);
  void setEntries(std::vector<TFileEntry> entries);
  void applyOrder(const std::vector<int>& order);
  void removeEntries(const std::vector<int>& ascending);
  void appendEntries(std::vector<TFileEntry> entries);
  void afterAdding(int first);
  void fitColumns();
  void selectFirst(bool focus);
  void rebuildCombo();
  void setMonitorEnabled(bool on);
  void selectionChanged();
  bool keyPressed(QKeyEvent* event);

  QString directory_;
  QString mask_ = QStringLiteral("*.*;");
  QStringList masks_{QStringLiteral("*.*")};
  TFileSortType sortType_ = fsType;
  TAFLVviewOptions options_ = DefaultFileListOptions;
  QPointer<TQoFileComboBox> linkedCombo_;
  QPointer<TQoDirTree> linkedTree_;
  QString extraFolder_;
  bool readOnly_ = false;
  TViewStyle viewStyle_ = vsIcon;
  bool multiSelect_ = false;
  bool dragSource_ = false;
  bool columnClick_ = true;

  std::vector<TFileEntry> entries_;
  int driveCount_ = 0;
  int extraCount_ = 0;
  QStringList driveRoots_;
  QString pendingEditPath_;
  bool loaded_ = false;
  bool computerColumns_ = false;

  // Re-entry guards: a handler called from a pass (OnChange, a linked
  // control) may load the list again; the pass then stops.
  bool monitoring_ = false;
  bool sorting_ = false;
  bool endingEdit_ = false;
  int changingModel_ = 0;
  bool changePending_ = false;
  int loadGeneration_ = 0;

  TQoSingleTimer* monitorTimer_ = nullptr;
  bool monitorDropped_ = false;
  TShellImageList* smallImages_ = nullptr;
  TShellImageList* largeImages_ = nullptr;
  Model* model_ = nullptr;
  QTreeView* reportView_ = nullptr;
  QListView* iconView_ = nullptr;
  QStackedLayout* stack_ = nullptr;
};
