#pragma once
// The list of the live objects of one kind of a document, as the main window
// and many dialogs show it: one row per object with its name, data size, file
// name and (for pages) page index, the object's reference as the row's data.
// Captions are edited in place to rename objects; the Delete key asks the
// owner (OnDel) before a row goes. The list never owns its document and
// empties itself when the document goes.

#include "document/object_kinds.h"
#include "foundation/widgets/align_layout.h"
#include "foundation/widgets/view_style.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <vector>

class TAEHset;
class TAEHoggetto;
class TShellImageList;

// Asks whether a row or node may be deleted (allow is false at first).
using TQoDelEvent = std::function<void(QObject* sender, QTreeWidgetItem* item, bool& allow)>;
// Decides whether an object is listed (show holds the list's own decision).
using TFilterEvent = std::function<void(QObject* sender, TAEHoggetto* object, bool& show)>;

class TAEHListView : public QTreeWidget {
  Q_OBJECT
 public:
  enum Column { ColTitle, ColSize, ColFile, ColPage, ColPageHex, ColumnCount };
  // The roles of a row's data in column 0.
  static constexpr int RefRole = Qt::UserRole;
  static constexpr int IconRole = Qt::UserRole + 1;

  explicit TAEHListView(QWidget* owner = nullptr);
  ~TAEHListView() override;

  TOggettiHel Objects() const { return objects_; }
  // Store the value only: the owner reloads.
  void SetObjects(TOggettiHel kind) { objects_ = kind; }
  TAEHset* LinkedAEHset() const;
  void SetLinkedAEHset(TAEHset* document);
  bool RightMouseSelect = true;
  // Captions cannot be edited.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);

  TFilterEvent OnFilter;
  TQoDelEvent OnDel;
  TNotifyEvent OnAfterDel, OnReload, OnEditStart, OnEditStop, OnClick;

  // Refills the list from the linked document, sorted by size.
  void Reload();
  // Adds one row for a live object; nullptr when none was made.
  QTreeWidgetItem* AddObject(TAEHoggetto* object);
  // The first selected row in list order.
  QTreeWidgetItem* SelectedItem() const;
  ObjectRef SelectedRef() const;            // -1 when no row is selected
  TAEHoggetto* SelectedObject() const;      // nullptr when none
  // The live object of a row; nullptr without a document or for a row whose
  // object is gone.
  TAEHoggetto* ObjectOfItem(QTreeWidgetItem* item) const;
  // Appends the objects of the selected rows, never the first page (reference 0).
  void GetSelectedObjects(std::vector<TAEHoggetto*>& list) const;
  // Whether the first page (reference 0) is among the selected rows.
  bool FirstPageSelected() const;
  // Selects every row and appends every row's object; the first page only
  // with includeFirst.
  void SelectAllObjects(std::vector<TAEHoggetto*>& list, bool includeFirst);
  // Selects the row of a reference, alone, makes it the current row and
  // scrolls it into view; nothing changes when no row has the reference.
  void SelectRef(ObjectRef ref);
  // Ends an in-place edit without renaming anything.
  void EndLabelEdit(bool cancel);
  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
  // Sorts ascending by a column (0 to 3), as a click on its header does.
  void SortByColumn(int column);
  // The report (the default) shows every column under its header; the icon
  // and list styles show the captions only, with large icons for vsIcon.
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle style);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;

 private:
  QTreeWidgetItem* addRow(const TAEHoggetto& object, bool addedOnItsOwn);
  // Renames the row's object after its caption was edited (OnEditStart and
  // OnEditStop around it).
  void renameObject(QTreeWidgetItem* item, const QString& caption);
  void setCaptionGuarded(QTreeWidgetItem* item, const QString& caption);

  QPointer<TAEHset> document_;
  QMetaObject::Connection documentGone_;
  TOggettiHel objects_ = TOggettiHel::testoHtml;
  TShellImageList* smallImages_ = nullptr;
  TShellImageList* largeImages_ = nullptr;
  bool readOnly_ = false;
  bool editGuard_ = false;
  // The row whose caption is being edited: the current row may change
  // before the edit ends.
  QPersistentModelIndex edited_;
  TViewStyle viewStyle_ = vsReport;
};

// Selects the first row after the selected one (or from the top) whose
// caption contains text, regardless of case, and scrolls it into view; when
// there is none, no row stays selected.
void ListViewFindNext(QTreeWidget* listView, const QString& text);
