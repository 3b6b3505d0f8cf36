#pragma once
// The parts the page chooser and the print dialog share: the list of chosen
// pages (one row per page, its title as the caption, its reference as the
// row's data, never a page twice) and the read-only previews that follow
// links but never take the keyboard focus.

#include "document/object_kinds.h"

#include <QPointer>
#include <QTreeWidget>
#include <vector>

class TAEHoggetto;
class TAEHset;
class TAEHCustomFrameSet;
class TInsiemeCornici;

// What the dialogs that choose pages work on: the open document and the main
// window's editor (the page it shows is "the current page").
struct PageChoiceHost {
  TAEHset* Document = nullptr;
  QPointer<TAEHCustomFrameSet> MainEditor;
};

// The main editor's page, -1 when it shows none.
int MainEditorPage(const PageChoiceHost& host);

// A report list of one column "Nome" (300 wide), several rows selectable.
class TChosenPagesList : public QTreeWidget {
  Q_OBJECT
 public:
  static constexpr int RefRole = Qt::UserRole;
  static constexpr int IconRole = Qt::UserRole + 1;

  explicit TChosenPagesList(QWidget* parent = nullptr);

  bool Contains(ObjectRef ref) const;
  // Appends a row unless one has that reference; false when none was added.
  bool AddPage(ObjectRef ref, const QString& caption, const QIcon& icon = {}, int iconIndex = -1);
  // The references of the rows, in list order.
  std::vector<ObjectRef> Pages() const;
  ObjectRef RefOf(const QTreeWidgetItem* item) const;
  void RemoveSelected();
  // The selected row changes place with its neighbour before (step -1) or
  // after (+1); the selection goes with it. Nothing at the ends.
  void MoveSelected(int step);
};

// The title of a page for the lists, in the document's code page.
QString PageTitle(const TAEHset& document, ObjectRef ref);

// A read-only preview of the document's pages for a dialog: it follows links
// itself and never takes the keyboard focus.
TInsiemeCornici* MakePagePreview(QWidget* parent);
