/*
 * Builds tabbed sheets and places captioned controls in a grid. PropertyRows keeps a cursor of row
 * and column: Put adds at the cursor and moves it right, Next moves it to the start of the
 * following row, and Field is a Caption followed by a Put. Each of these returns the object, so
 * that calls can be chained in reading order.
 */
#include "foundation/widgets/property_rows.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

QTabWidget* AddTabs(QBoxLayout* layout, QWidget* parent, const char* name, int stretch) {
  auto* tabs = new QTabWidget(parent);
  tabs->setObjectName(QLatin1String(name));
  layout->addWidget(tabs, stretch);
  return tabs;
}

QWidget* AddSheet(QTabWidget* tabs, const char* name, const QString& caption) {
  auto* page = new QWidget(tabs);
  page->setObjectName(QLatin1String(name));
  tabs->addTab(page, caption);
  return page;
}

void ShowSheet(QTabWidget* tabs, int index, bool shown) {
  if (index < 0 || index >= tabs->count()) return;
  // Enabled before it shows, disabled once hidden: the tab bar never picks a
  // disabled sheet as the one opened.
  if (shown) tabs->setTabEnabled(index, true);
  tabs->setTabVisible(index, shown);
  if (!shown) tabs->setTabEnabled(index, false);
}

// indexOf gives -1 for a widget that is not a page here, which the range check turns into no
// action.
void ShowSheet(QTabWidget* tabs, QWidget* sheet, bool shown) { ShowSheet(tabs, tabs->indexOf(sheet), shown); }

QLineEdit* NamedEdit(QWidget* parent, const char* name, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  // Zero or less leaves the limit QLineEdit has by default.
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

PropertyRows& PropertyRows::Field(const QString& caption, QWidget* control, int span, Qt::Alignment captionAlignment) {
  return Caption(caption, captionAlignment).Put(control, span);
}

PropertyRows& PropertyRows::Field(const QString& caption, QLayout* controls, int span) {
  return Caption(caption).Put(controls, span);
}

PropertyRows& PropertyRows::Caption(const QString& caption, Qt::Alignment alignment) {
  caption_ = new QLabel(caption, sheet_);
  return Put(caption_, 1, alignment);
}

// From column 0, a Field of span 3 puts its caption in column 0 and the control in 1 to 3, and
// leaves the cursor at 4.
PropertyRows& PropertyRows::Put(QWidget* control, int span, Qt::Alignment alignment) {
  grid_->addWidget(control, row_, column_, 1, span, alignment);
  column_ += span;
  return *this;
}

PropertyRows& PropertyRows::Put(QLayout* controls, int span) {
  grid_->addLayout(controls, row_, column_, 1, span);
  column_ += span;
  return *this;
}

PropertyRows& PropertyRows::Skip(int columns) {
  column_ += columns;
  return *this;
}

PropertyRows& PropertyRows::Next(int stretch) {
  if (stretch) grid_->setRowStretch(row_, stretch);
  ++row_;
  column_ = 0;
  return *this;
}
