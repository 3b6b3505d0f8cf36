#pragma once
// The folder box of a file list (TQoFileComboBox): the Computer view, every
// root, the levels of the list's folder right under the root that holds it,
// and the home, Desktop and extra folders. Choosing an item opens it in the
// list. Each item's text is "level:path", the current one marked with a
// leading "T" (see FileComboItems); the box draws the folder's name and icon,
// indented by level while it is dropped down.

#include "foundation/widgets/align_layout.h"

#include <QComboBox>
#include <QPointer>

class TQoFileListView;

class TQoFileComboBox : public QComboBox {
  Q_OBJECT
 public:
  static constexpr int LevelIndent = 8;

  explicit TQoFileComboBox(QWidget* parent = nullptr);

  TQoFileListView* LinkedFileList() const;
  // Rebuilds when changed.
  void SetLinkedFileList(TQoFileListView* list);
  QString ExtraFolder() const { return extraFolder_; }
  void SetExtraFolder(const QString& folder) { extraFolder_ = folder; }

  // Fills the items from the list's folder; the marked item is selected.
  void Rebuild();
  // A choice: the Computer view, a folder that exists, or, for one that is
  // gone, a rebuilt box.
  void ItemChosen(int index);

  TNotifyEvent OnChange;

  // What an item shows.
  QString ItemDisplayName(int index) const;
  int ItemLevel(int index) const;
  // Draws an item; dropped down it is indented by its level.
  void PaintItem(QPainter& painter, const QRect& rect, int index, bool droppedDown, bool selected) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<TQoFileListView> linkedList_;
  QString extraFolder_;
  bool rebuilding_ = false;
};
