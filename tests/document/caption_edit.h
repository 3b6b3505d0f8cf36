#pragma once
// Renaming an item of a list or tree view the way the author does: its
// in-place editor, the new caption typed, Enter.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace fixtures {

inline void typeCaption(QTreeWidget& view, QTreeWidgetItem* item, const QString& caption) {
  view.setCurrentItem(item);
  view.editItem(item, 0);
  auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(view.currentIndex()));
  ASSERT_NE(editor, nullptr);
  editor->setText(caption);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the view commits the editor's text once it is back in its loop
  // What the commit tells the author comes once the edit has ended.
  QApplication::processEvents();
}

} // namespace fixtures
