#pragma once
// Building the sheets of a property dialog: a named sheet of a tab widget, a
// named edit, and rows of captioned controls in a grid, laid out left to
// right as the form lists them:
//
//   PropertyRows rows(grid, sheet);
//   rows.Field("Titolo:", Etitolo, 3).Next();
//   rows.Field("Versione:", Evers).Field("Prefisso per export:", Eprefix).Next();
//   rows.Put(cbReadOnly, 2).Put(Epass, 2).Next();
//
// The rows only place controls: they are made (and so take their place in
// the tab order) where the dialog makes them.

#include <Qt>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QString;
class QTabWidget;
class QWidget;

// A tab widget named name (the forms' PageControl1), made on parent and
// added to the layout with that share of its room.
QTabWidget* AddTabs(QBoxLayout* layout, QWidget* parent, const char* name, int stretch = 1);

// A page of the tab widget, named name, its tab captioned caption.
QWidget* AddSheet(QTabWidget* tabs, const char* name, const QString& caption);

// Shows or hides a sheet of the tab widget, and enables it with it: Ctrl+Tab
// and Ctrl+Shift+Tab pass over disabled sheets only, so a sheet hidden but
// left enabled would still be opened by them, with no tab selected.
void ShowSheet(QTabWidget* tabs, int index, bool shown);
void ShowSheet(QTabWidget* tabs, QWidget* sheet, bool shown);

// A line edit named name that takes at most maxLength characters (none: no limit).
QLineEdit* NamedEdit(QWidget* parent, const char* name, int maxLength = -1);

class PropertyRows {
 public:
  // Rows of the grid from its first, their captions made on sheet.
  PropertyRows(QGridLayout* grid, QWidget* sheet, int firstRow = 0) : grid_(grid), sheet_(sheet), row_(firstRow) {}

  // A caption, then the control across span columns.
  PropertyRows& Field(const QString& caption, QWidget* control, int span = 1, Qt::Alignment captionAlignment = {});
  PropertyRows& Field(const QString& caption, QLayout* controls, int span = 1);
  // A caption alone in the next column.
  PropertyRows& Caption(const QString& caption, Qt::Alignment alignment = {});
  // A control (or a row of them) across span columns.
  PropertyRows& Put(QWidget* control, int span = 1, Qt::Alignment alignment = {});
  PropertyRows& Put(QLayout* controls, int span = 1);
  // Leaves columns empty.
  PropertyRows& Skip(int columns = 1);
  // Ends the row; stretch is its share of the height the rows leave.
  PropertyRows& Next(int stretch = 0);

  int Row() const { return row_; }
  // The caption the last Field or Caption made.
  QLabel* LastCaption() const { return caption_; }

 private:
  QGridLayout* grid_;
  QWidget* sheet_;
  int row_;
  int column_ = 0;
  QLabel* caption_ = nullptr;
};
