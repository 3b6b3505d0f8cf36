// The property grid, edited offscreen through its in-place editors.

#include "document/widgets/property_grid.h"
#include "test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

QByteArray int32Bytes(std::int32_t value) {
  QByteArray bytes;
  for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i)));
  return bytes;
}

QByteArray block(std::int32_t n, const char* text) { return int32Bytes(n) + QByteArray(text); }

void press(QWidget* widget, int key, const QString& text = {}) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &event);
}

// Types into a line edit as the keyboard would.
void type(QWidget* widget, const QString& text) {
  for (QChar c : text) press(widget, Qt::Key_unknown, QString(c));
}

void replaceText(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  press(edit, Qt::Key_Delete);
  type(edit, text);
}

class PropList : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.resize(300, 200);
    grid.show();
  }

  QByteArray saved(bool values) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    values ? grid.SaveValues(buffer) : grid.SaveDefinitions(buffer);
    return bytes;
  }

  bool load(const QByteArray& bytes, bool values) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return values ? grid.LoadValues(buffer) : grid.LoadDefinitions(buffer);
  }

  int rowNamed(const std::string& name) {
    for (int i = 0; i < grid.RowCount(); ++i) {
      if (grid.Prop(i).name == name) return i;
    }
    return -1;
  }

  // Selects a row and a column and places its editor.
  void edit(int row, int column) {
    grid.setCurrentRow(row);
    grid.SetColumn(column);
    grid.ShowEditor(true);
  }

  testing_support::MessageScript script;
  TQoPropList grid;
};

TEST_F(PropList, DefinitionsAreMadeNamedAndTypedThroughTheEditors) {
  grid.AddProperty();
  grid.AddProperty();
  EXPECT_EQ(grid.Prop(0).name, "NuovaProprieta");
  EXPECT_EQ(grid.Prop(1).name, "NuovaProprieta1");
  EXPECT_EQ(grid.Prop(1).kind, 1);
  // The new row is selected with its name in the edit box.
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_FALSE(grid.EditBox()->isHidden());
  EXPECT_EQ(grid.EditBox()->text(), "NuovaProprieta1");

  // Renamed to a name another row has (in another case): the first free
  // number is added; the row's own old name does not count.
  replaceText(grid.EditBox(), "NUOVAPROPRIETA");
  press(grid.EditBox(), Qt::Key_Return);
  EXPECT_EQ(grid.Prop(1).name, "NUOVAPROPRIETA1");

  // Characters outside the identifier set are mended; rows follow the names.
  edit(0, 0);
  replaceText(grid.EditBox(), "1 sfondo-pagina");
  press(grid.EditBox(), Qt::Key_Return);
  EXPECT_EQ(grid.Prop(0).name, "__sfondo_pagina");
  EXPECT_EQ(grid.item(0)->text(), "__sfondo_pagina");
  EXPECT_EQ(grid.currentRow(), 0);

  // The kind through the kind box.
  edit(rowNamed("__sfondo_pagina"), 1);
  ASSERT_FALSE(grid.KindBox()->isHidden());
  EXPECT_TRUE(grid.EditBox()->isHidden());
  EXPECT_EQ(grid.KindBox()->currentText(), "Stringa");
  grid.KindBox()->setCurrentIndex(grid.KindBox()->findText("Colore"));
  press(grid.KindBox(), Qt::Key_Return);
  EXPECT_EQ(grid.Prop(rowNamed("__sfondo_pagina")).kind, 3);

  EXPECT_EQ(saved(false), block(4, "__sfondo_pagina\r\n3\r\nNUOVAPROPRIETA1\r\n1\r\n"));
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(PropList, ARenamedRowTakesItsNameBoxToItsNewPlace) {
  grid.AddProperty();
  grid.AddProperty();
  grid.AddProperty();
  ASSERT_EQ(grid.currentRow(), 2);
  // The last row, renamed, goes first in the order of the names; its name box
  // goes with it and the row it leaves shows its own name again.
  replaceText(grid.EditBox(), "Avviso");
  press(grid.EditBox(), Qt::Key_Return);
  ASSERT_EQ(grid.Prop(0).name, "Avviso");
  EXPECT_EQ(grid.currentRow(), 0);
  EXPECT_EQ(grid.EditBox()->text(), "Avviso");
  EXPECT_EQ(grid.EditBox()->geometry().top(), grid.visualItemRect(grid.item(0)).top());

  // Typed into that box, the next name goes to the same row.
  replaceText(grid.EditBox(), "Zona");
  press(grid.EditBox(), Qt::Key_Return);
  EXPECT_EQ(grid.Prop(2).name, "Zona");
  EXPECT_EQ(grid.EditBox()->geometry().top(), grid.visualItemRect(grid.item(2)).top());
  EXPECT_EQ(rowNamed("Avviso"), -1);
}

TEST_F(PropList, TypedTextNotYetCommittedIsSavedToo) {
  grid.AddProperty();
  replaceText(grid.EditBox(), "Titolo");
  EXPECT_EQ(saved(false), block(2, "Titolo\r\n1\r\n"));
}

TEST_F(PropList, SavedDefinitionsLoadBackAsTheSameRows) {
  grid.AddProperty();
  grid.AddProperty();
  const QByteArray bytes = saved(false);
  EXPECT_EQ(bytes, block(4, "NuovaProprieta\r\n1\r\nNuovaProprieta1\r\n1\r\n"));
  grid.Clear();
  ASSERT_TRUE(load(bytes, false));
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Prop(0).name, "NuovaProprieta");
  EXPECT_EQ(grid.Prop(1).name, "NuovaProprieta1");
  EXPECT_EQ(grid.currentRow(), 0);
  EXPECT_EQ(saved(false), bytes);
}

TEST_F(PropList, ValuesAreEditedThroughEachKindOfEditor) {
  grid.SetKind(pgPropEdit);
  ASSERT_TRUE(load(block(10, "Titolo\r\n1\r\nFondo\r\n3\r\nCarattere\r\n4\r\nDestinazione\r\n6\r\nStrana\r\nx\r\n"), false));
  ASSERT_TRUE(load(block(4, "titolo\r\nBenvenuti\r\nfondo\r\n#FF0000\r\n"), true));
  std::vector<std::string> shown;
  grid.OnShowObj = [&](QObject*, TProp& prop) { shown.push_back(prop.name); };
  grid.OnEdit = [&](QObject* sender, TProp& prop) {
    EXPECT_EQ(sender, &grid);
    prop.value = "42";
  };

  // In value mode names have no editor.
  edit(rowNamed("Titolo"), 0);
  EXPECT_TRUE(grid.EditBox()->isHidden());

  // Free text.
  edit(rowNamed("Titolo"), 1);
  ASSERT_FALSE(grid.EditBox()->isHidden());
  EXPECT_EQ(grid.EditBox()->text(), "Benvenuti");
  replaceText(grid.EditBox(), "Ciao");
  press(grid.EditBox(), Qt::Key_Return);
  EXPECT_EQ(grid.Prop(rowNamed("Titolo")).value, "Ciao");

  // A colour: the red value shows as "Rosso"; chosen again it is written back
  // the same; another colour is taken from the box.
  edit(rowNamed("Fondo"), 1);
  ASSERT_FALSE(grid.ColorBox()->isHidden());
  EXPECT_EQ(grid.ColorBox()->currentText(), "Rosso");
  press(grid.ColorBox(), Qt::Key_Return);
  EXPECT_EQ(grid.Prop(rowNamed("Fondo")).value, "#FF0000");
  grid.ColorBox()->setCurrentIndex(grid.ColorBox()->findText("Blu scuro"));
  press(grid.ColorBox(), Qt::Key_Return);
  EXPECT_EQ(grid.Prop(rowNamed("Fondo")).value, "#000080");

  // A font name: "Arial" when first edited empty, then the chosen name.
  edit(rowNamed("Carattere"), 1);
  ASSERT_FALSE(grid.FontBox()->isHidden());
  EXPECT_EQ(grid.Prop(rowNamed("Carattere")).value, "Arial");
  grid.FontBox()->setCurrentText("Courier New");
  press(grid.FontBox()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(grid.Prop(rowNamed("Carattere")).value, "Courier New");

  // A page: read-only box and "..." button; the host chooses the value.
  shown.clear();
  edit(rowNamed("Destinazione"), 1);
  ASSERT_FALSE(grid.EditButton()->isHidden());
  EXPECT_TRUE(grid.EditBox()->isReadOnly());
  EXPECT_EQ(grid.EditBox()->text(), "val.");
  ASSERT_FALSE(shown.empty());  // the host hears of each placement
  EXPECT_EQ(shown.back(), "Destinazione");
  grid.EditButton()->click();
  EXPECT_EQ(grid.Prop(rowNamed("Destinazione")).value, "42");
  EXPECT_EQ(grid.EditBox()->text(), "val.42");
  grid.OnGetName = [](QObject*, const std::string& nam, std::string& val) { val = "Pagina " + nam; };
  grid.ShowEditor(false);
  EXPECT_EQ(grid.EditBox()->text(), "Pagina 42");
  // Typing into the read-only box changes nothing.
  type(grid.EditBox(), "9");
  EXPECT_EQ(grid.Prop(rowNamed("Destinazione")).value, "42");

  // A kind that is no number shows no editor.
  edit(rowNamed("Strana"), 1);
  EXPECT_EQ(grid.Prop(rowNamed("Strana")).kind, 0);
  EXPECT_TRUE(grid.EditBox()->isHidden() && grid.ColorBox()->isHidden() && grid.FontBox()->isHidden() &&
              grid.KindBox()->isHidden() && grid.EditButton()->isHidden());

  TQoPropLoader loader;
  loader.LoadDefinitions(block(10, "Titolo\r\n1\r\nFondo\r\n3\r\nCarattere\r\n4\r\nDestinazione\r\n6\r\nStrana\r\nx\r\n"));
  loader.LoadValues(saved(true));
  EXPECT_EQ(loader.Find("titolo")->value, "Ciao");
  EXPECT_EQ(loader.Find("fondo")->value, "#000080");
  EXPECT_EQ(loader.Find("carattere")->value, "Courier New");
  EXPECT_EQ(loader.Find("destinazione")->value, "42");
  EXPECT_TRUE(script.boxes().empty());
}

// Qt lists a family that two foundries make as "Family [Foundry]", once for
// each: the font box offers it once, by the name a page can carry, and that
// name is what a choice from the list stores.
TEST_F(PropList, AFamilyOfTwoFoundriesIsOfferedAndStoredByItsOwnName) {
  grid.SetFontSource([] { return QStringList{"Nimbus Sans [UKWN]", "Arial", "Nimbus Sans [URW]", "Courier New"}; });
  QStringList offered;
  for (int i = 0; i < grid.FontBox()->count(); ++i) offered << grid.FontBox()->itemText(i);
  EXPECT_EQ(offered, QStringList({"Arial", "Courier New", "Nimbus Sans"}));

  grid.SetKind(pgPropEdit);
  ASSERT_TRUE(load(block(2, "Carattere\r\n4\r\n"), false));
  edit(rowNamed("Carattere"), 1);
  ASSERT_FALSE(grid.FontBox()->isHidden());
  grid.FontBox()->setCurrentIndex(2);
  press(grid.FontBox()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(grid.Prop(rowNamed("Carattere")).value, "Nimbus Sans");
}

TEST_F(PropList, ValueStreamsShorterThanTheirCountOrWithStrangersSetWhatTheyHold) {
  grid.SetKind(pgPropEdit);
  ASSERT_TRUE(load(block(6, "a\r\n1\r\nb\r\n1\r\nc\r\n1\r\n"), false));
  ASSERT_TRUE(load(block(10, "a\r\nuno\r\nB\r\ndue\r\n"), true));
  EXPECT_EQ(grid.Prop(0).value, "uno");
  EXPECT_EQ(grid.Prop(1).value, "due");
  EXPECT_EQ(grid.Prop(2).value, "");
  ASSERT_TRUE(load(block(2, "zeta\r\nnulla\r\n"), true));
  EXPECT_EQ(saved(true), block(6, "a\r\nuno\r\nb\r\ndue\r\nc\r\n\r\n"));
}

TEST_F(PropList, RowsFollowTheirLowerCaseNamesAndTheFirstOfANameTakesItsValue) {
  grid.SetKind(pgPropEdit);
  ASSERT_TRUE(load(block(8, "b\r\n1\r\nA\r\n2\r\na\r\n3\r\nC\r\n4\r\n"), false));
  ASSERT_EQ(grid.RowCount(), 4);
  const std::vector<std::pair<std::string, int>> rows = {{"A", 2}, {"a", 3}, {"b", 1}, {"C", 4}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(grid.Prop(i).name, rows[static_cast<std::size_t>(i)].first) << i;
    EXPECT_EQ(grid.Prop(i).kind, rows[static_cast<std::size_t>(i)].second) << i;
    EXPECT_EQ(grid.item(i)->text().toStdString(), LowerPropName(rows[static_cast<std::size_t>(i)].first)) << i;
  }
  ASSERT_TRUE(load(block(6, "a\r\nuno\r\nc\r\ntre\r\nA\r\ndue\r\n"), true));
  EXPECT_EQ(grid.Prop(0).value, "due");
  EXPECT_EQ(grid.Prop(1).value, "");
  EXPECT_EQ(grid.Prop(3).value, "tre");
}

TEST_F(PropList, WrongModeCallsWarnAndChangeNothing) {
  grid.AddProperty();
  EXPECT_EQ(saved(true), QByteArray());
  EXPECT_FALSE(load(block(2, "nuovaproprieta\r\nx\r\n"), true));
  EXPECT_EQ(grid.Prop(0).value, "");

  grid.SetKind(pgPropEdit);  // another mode frees the rows
  EXPECT_EQ(grid.RowCount(), 0);
  ASSERT_TRUE(load(block(2, "a\r\n1\r\n"), false));
  grid.AddProperty();
  grid.DeleteProperty();
  EXPECT_EQ(saved(false), QByteArray());
  EXPECT_EQ(grid.RowCount(), 1);

  ASSERT_EQ(script.boxes().size(), 5u);
  for (const auto& box : script.boxes()) EXPECT_EQ(box.text, "incorrect usage");
}

TEST_F(PropList, StreamsTooShortForTheCountAreRefused) {
  grid.AddProperty();
  EXPECT_FALSE(load(QByteArray("\x02\0\0", 3), false));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Stream read error");
  ASSERT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Prop(0).name, "NuovaProprieta");
}

TEST_F(PropList, DeletingARowSelectsTheOneNowAtItsPlace) {
  grid.AddProperty();
  grid.AddProperty();
  grid.AddProperty();
  grid.setCurrentRow(1);
  grid.DeleteProperty();
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_EQ(grid.Prop(1).name, "NuovaProprieta2");
  EXPECT_EQ(grid.EditBox()->text(), "NuovaProprieta2");
  // A name freed by the deletion is taken again.
  grid.AddProperty();
  EXPECT_EQ(grid.Prop(grid.currentRow()).name, "NuovaProprieta1");
}

TEST_F(PropList, KeysMoveTheSelectionAndReachTheEditor) {
  grid.AddProperty();
  grid.AddProperty();
  grid.setCurrentRow(0);
  grid.SetColumn(1);
  press(&grid, Qt::Key_Tab);  // Tab moves down as Down does
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_FALSE(grid.KindBox()->isHidden());
  // Down from an editor goes back to the grid, which moves.
  grid.setCurrentRow(0);
  press(grid.KindBox(), Qt::Key_Down);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.currentRow(), 1);
  // A typed character on the grid goes to the visible editor.
  grid.SetColumn(0);
  grid.ShowEditor(false);
  grid.EditBox()->setCursorPosition(0);
  press(&grid, Qt::Key_X, "X");
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.EditBox()->text(), "XNuovaProprieta1");
}

void mouse(QWidget* widget, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST_F(PropList, TheBoundaryIsDraggedWithinItsMarginsAndPressesChooseTheColumn) {
  grid.AddProperty();
  QWidget* area = grid.viewport();
  EXPECT_EQ(grid.Split(), area->width() / 2);
  const int y = grid.visualItemRect(grid.item(0)).center().y();

  mouse(area, QEvent::MouseButtonPress, {grid.Split() + 2, y});
  EXPECT_TRUE(grid.Dragging());
  EXPECT_TRUE(grid.EditBox()->isHidden());
  mouse(area, QEvent::MouseMove, {5, y});
  EXPECT_EQ(grid.Split(), 20);
  mouse(area, QEvent::MouseMove, {area->width() + 50, y});
  EXPECT_EQ(grid.Split(), area->width() - 20);
  mouse(area, QEvent::MouseMove, {100, y});
  mouse(area, QEvent::MouseButtonRelease, {100, y});
  EXPECT_FALSE(grid.Dragging());
  EXPECT_EQ(grid.Split(), 100);
  EXPECT_FALSE(grid.EditBox()->isHidden());
  EXPECT_EQ(grid.EditBox()->geometry().right(), 99);  // the name editor ends at the boundary

  mouse(area, QEvent::MouseButtonPress, {150, y});
  mouse(area, QEvent::MouseButtonRelease, {150, y});
  EXPECT_EQ(grid.Column(), 1);
  EXPECT_FALSE(grid.KindBox()->isHidden());
  EXPECT_EQ(grid.KindBox()->geometry().left(), 102);
  mouse(area, QEvent::MouseButtonPress, {50, y});
  mouse(area, QEvent::MouseButtonRelease, {50, y});
  EXPECT_EQ(grid.Column(), 0);

  grid.resize(400, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.Split(), area->width() / 2);
}

// A name typed, then a click on the kind of the row being named: the click
// chooses the row that was under the mouse. The name was taken as the box
// lost the focus and its row moved into the order of the names at once, so
// another row stood under the mouse and got the kind chosen next.
TEST_F(PropList, AClickAfterTypingANameChoosesTheRowThatWasUnderTheMouse) {
  QApplication::setActiveWindow(&grid);
  grid.AddProperty();
  grid.AddProperty();
  ASSERT_EQ(grid.currentRow(), 1);
  ASSERT_TRUE(grid.EditBox()->hasFocus());
  // "Avviso" goes before "NuovaProprieta" once taken.
  replaceText(grid.EditBox(), "Avviso");
  const QPoint kind(grid.Split() + 30, grid.visualItemRect(grid.item(1)).center().y());
  // A press gives the grid the focus before the grid sees it.
  grid.setFocus(Qt::MouseFocusReason);
  mouse(grid.viewport(), QEvent::MouseButtonPress, kind);
  mouse(grid.viewport(), QEvent::MouseButtonRelease, kind);
  ASSERT_EQ(rowNamed("Avviso"), 0);
  EXPECT_EQ(grid.currentRow(), 0);
  EXPECT_EQ(grid.Column(), 1);
  ASSERT_FALSE(grid.KindBox()->isHidden());
  EXPECT_EQ(grid.KindBox()->geometry().top(), grid.visualItemRect(grid.item(0)).top());
  grid.KindBox()->setCurrentIndex(grid.KindBox()->findText("Colore"));
  press(grid.KindBox(), Qt::Key_Return);
  EXPECT_EQ(grid.Prop(rowNamed("Avviso")).kind, 3);
  EXPECT_EQ(grid.Prop(rowNamed("NuovaProprieta")).kind, 1);
}

// Filled with a prototype's definitions to take values, the grid shows the
// selected row's name, which has no editor, whichever column was pressed.
TEST_F(PropList, AValueGridPaintsTheSelectedRowsName) {
  grid.SetKind(pgPropEdit);
  ASSERT_TRUE(load(block(2, "testo\r\n1\r\n"), false));
  ASSERT_EQ(grid.currentRow(), 0);
  const auto nameInk = [this] {
    QCoreApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    const QRect row = grid.visualItemRect(grid.item(0));
    const QColor base = grid.palette().color(QPalette::Base);
    int ink = 0;
    for (int x = row.left() + 2; x < grid.Split() - 2; ++x)
      for (int y = row.top() + 2; y < row.bottom() - 1; ++y)
        if (image.pixelColor(QPoint(x, y) * image.devicePixelRatio()) != base) ++ink;
    return ink;
  };
  EXPECT_GT(nameInk(), 0);
  for (const int x : {10, grid.Split() + 20}) {
    const int y = grid.visualItemRect(grid.item(0)).center().y();
    mouse(grid.viewport(), QEvent::MouseButtonPress, {x, y});
    mouse(grid.viewport(), QEvent::MouseButtonRelease, {x, y});
    EXPECT_GT(nameInk(), 0) << "pressed at " << x;
  }
  EXPECT_FALSE(grid.EditBox()->isHidden());
  replaceText(grid.EditBox(), "Benvenuti");
  EXPECT_EQ(saved(true), block(2, "testo\r\nBenvenuti\r\n"));
}

TEST_F(PropList, ColourValuesArePaintedAsSwatches) {
  grid.SetKind(pgPropEdit);
  ASSERT_TRUE(load(block(4, "Fondo\r\n3\r\nTesto\r\n1\r\n"), false));
  ASSERT_TRUE(load(block(2, "fondo\r\n#FF0000\r\n"), true));
  grid.setCurrentRow(1);  // the colour row is painted, not edited
  QCoreApplication::processEvents();
  const QImage image = grid.viewport()->grab().toImage();
  const QRect row = grid.visualItemRect(grid.item(0));
  const QPoint inside(grid.Split() + 4 + 11, row.center().y());
  EXPECT_EQ(image.pixelColor(inside * image.devicePixelRatio()), QColor(255, 0, 0));
}

} // namespace
