// The form field views on a page: radio buttons and check boxes checked by
// clicks, the values each field sends and takes, resetting, the items and
// selection of lists and combo boxes, and the sizes the record asks for.

#include "editor/widgets/text_box/drag_border.h"
#include "object_view_fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using namespace viewfx;

void setValue(TAEHoggetto* field, const std::string& value) {
  field->Record().setStr(rec::field::StatValue, rec::field::StatValueCapacity, value);
}

class FormFieldTest : public ViewPageTest {
 protected:
  // A text box 12 characters wide and a memo of 30 columns by 5 rows, each
  // showing its first text.
  TAEHoggetto* shownTextBox(const char* name, const std::string& text) {
    TAEHoggetto* edit = formField(doc, 1, name);
    edit->Record().setU8(rec::field::StatSize, 12);
    edit->Record().setU8(rec::field::StatInitial, 1);
    setValue(edit, text);
    return edit;
  }
  TAEHoggetto* shownMemo(const char* name, const QByteArray& text) {
    TAEHoggetto* memo = formField(doc, 4, name);
    memo->Record().setU8(rec::field::StatMemoColumns, 30);
    memo->Record().setU8(rec::field::StatMemoRows, 5);
    memo->Record().setU8(rec::field::StatInitial, 1);
    memo->SetContent(text);
    return memo;
  }
};

TEST_F(FormFieldTest, RadioButtonsAndCheckBoxesFollowClicksReleasedInside) {
  TAEHoggetto* radio = formField(doc, 6, "scelta");
  TAEHoggetto* check = formField(doc, 7, "conferma");
  setValue(check, "si");
  show(page(marker(radio->GetRef()) + " " + marker(check->GetRef())));
  auto* radioView = firstView<TMyyRadioButton>(box);
  auto* checkView = firstView<TMyyCheckBox>(box);
  ASSERT_TRUE(radioView && checkView);
  EXPECT_EQ(radioView->UndoCaption, QStringLiteral("Modifica box"));
  EXPECT_EQ(radioView->HandleGroup->HandleMode(), 0);
  EXPECT_FALSE(radioView->IsOpaque());

  auto click = [](TMyyCheckedControl* view, int x, int y) {
    view->MouseDown(Qt::LeftButton, 5, 5);
    EXPECT_TRUE(view->Pressed);
    view->MouseUp(Qt::LeftButton, x, y);
    EXPECT_FALSE(view->Pressed);
  };
  click(radioView, 5, 5);
  EXPECT_TRUE(radioView->Checked());
  click(radioView, 5, 5);
  EXPECT_TRUE(radioView->Checked());

  click(checkView, 5, 5);
  EXPECT_TRUE(checkView->Checked());
  EXPECT_EQ(checkView->GetValue(), "si");
  click(checkView, 5, 5);
  EXPECT_FALSE(checkView->Checked());
  EXPECT_EQ(checkView->GetValue(), "");
  // Released outside: nothing changes.
  click(checkView, checkView->width() + 3, 5);
  click(radioView, -1, 5);
  EXPECT_FALSE(checkView->Checked());
  EXPECT_TRUE(radioView->Checked());

  // In read mode too.
  frameSet->SetReadOnly(true);
  click(checkView, 5, 5);
  EXPECT_TRUE(checkView->Checked());
}

// Radio buttons of one form with one identifier are one choice; another
// identifier, or the same one in another form, is another choice.
TEST_F(FormFieldTest, CheckingARadioButtonUnchecksTheOthersOfItsGroup) {
  const auto radio = [this](const std::string& name, bool checked) {
    TAEHoggetto* r = formField(doc, 6, name);
    r->Record().setU8(rec::field::StatChecked, checked ? 1 : 0);
    return r;
  };
  TAEHoggetto* first = formField(doc, 1, {}, TOggettiHel::inizioForm);
  TAEHoggetto* si = radio("risposta", true);
  TAEHoggetto* no = radio("risposta", false);
  TAEHoggetto* other = radio("altro", true);
  TAEHoggetto* second = formField(doc, 1, {}, TOggettiHel::inizioForm);
  TAEHoggetto* later = radio("risposta", true);
  std::string text;
  for (const TAEHoggetto* o : {first, si, no, other, second, later}) text += marker(o->GetRef()) + " ";
  show(page(text));
  std::vector<TMyyRadioButton*> views;
  for (TMyyVisual* view : viewsIn(box))
    if (auto* r = qobject_cast<TMyyRadioButton*>(view)) views.push_back(r);
  ASSERT_EQ(views.size(), 4u);
  for (const bool readOnly : {true, false}) {
    frameSet->SetReadOnly(readOnly);
    views[0]->SetChecked(true);
    views[1]->SetChecked(false);
    views[1]->MouseDown(Qt::LeftButton, 5, 5);
    views[1]->MouseUp(Qt::LeftButton, 5, 5);
    EXPECT_FALSE(views[0]->Checked()) << readOnly;
    EXPECT_TRUE(views[1]->Checked()) << readOnly;
    EXPECT_TRUE(views[2]->Checked()) << readOnly << ": another identifier";
    EXPECT_TRUE(views[3]->Checked()) << readOnly << ": another form";
  }
}

// A group stored with two buttons checked shows one choice, the last, as a
// browser shows the exported page, and gives one value; showing the stored
// values again (a reset) brings that choice back after a click.
TEST_F(FormFieldTest, AGroupStoredWithTwoButtonsCheckedShowsTheLastOne) {
  const auto radio = [this](const std::string& name, const std::string& value) {
    TAEHoggetto* r = formField(doc, 6, name);
    setValue(r, value);
    r->Record().setU8(rec::field::StatChecked, 1);
    return r;
  };
  TAEHoggetto* form = formField(doc, 1, {}, TOggettiHel::inizioForm);
  TAEHoggetto* male = radio("sesso", "M");
  TAEHoggetto* female = radio("sesso", "F");
  TAEHoggetto* other = radio("altro", "X");
  std::string text;
  for (const TAEHoggetto* o : {form, male, female, other}) text += marker(o->GetRef()) + " ";
  show(page(text));
  std::vector<TMyyRadioButton*> views;
  for (TMyyVisual* view : viewsIn(box))
    if (auto* r = qobject_cast<TMyyRadioButton*>(view)) views.push_back(r);
  ASSERT_EQ(views.size(), 3u);
  const auto shown = [&] {
    return std::string(views[0]->Checked() ? "1" : "0") + (views[1]->Checked() ? "1" : "0") +
           (views[2]->Checked() ? "1" : "0");
  };
  EXPECT_EQ(shown(), "011");
  EXPECT_EQ(views[0]->GetValue(), "");
  EXPECT_EQ(views[1]->GetValue(), "F");

  views[0]->MouseDown(Qt::LeftButton, 5, 5);
  views[0]->MouseUp(Qt::LeftButton, 5, 5);
  EXPECT_EQ(shown(), "101");
  for (TMyyRadioButton* view : views) view->Refresh();
  EXPECT_EQ(shown(), "011");

  // The later button no longer stored as checked: the earlier one is the
  // group's stored choice again.
  views[1]->DocObject->Record().setU8(rec::field::StatChecked, 0);
  views[1]->Refresh();
  EXPECT_EQ(shown(), "101");
}

TEST_F(FormFieldTest, ReadersReachRadioButtonsAndCheckBoxesByTabAndCheckThemWithSpace) {
  TAEHoggetto* edit = formField(doc, 1, "nome");
  TAEHoggetto* radio = formField(doc, 6, "scelta");
  TAEHoggetto* check = formField(doc, 7, "conferma");
  const TAEHoggetto* shown = page(marker(edit->GetRef()) + " " + marker(radio->GetRef()) + " " + marker(check->GetRef()));
  auto space = [](QWidget* view) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(view, &key);
  };

  frameSet->SetReadOnly(true);
  show(shown);
  auto* editView = firstView<TMyyEdit>(box);
  auto* radioView = firstView<TMyyRadioButton>(box);
  auto* checkView = firstView<TMyyCheckBox>(box);
  ASSERT_TRUE(editView && radioView && checkView);
  // Tab goes from the text box to the radio button and on to the check box.
  EXPECT_TRUE(radioView->focusPolicy() & Qt::TabFocus);
  EXPECT_TRUE(checkView->focusPolicy() & Qt::TabFocus);
  space(radioView);
  EXPECT_TRUE(radioView->Checked());
  space(radioView);
  EXPECT_TRUE(radioView->Checked());
  space(checkView);
  EXPECT_TRUE(checkView->Checked());
  space(checkView);
  EXPECT_FALSE(checkView->Checked());

  // While the page is edited the space bar is no click.
  frameSet->SetReadOnly(false);
  show(shown);
  checkView = firstView<TMyyCheckBox>(box);
  ASSERT_NE(checkView, nullptr);
  space(checkView);
  EXPECT_FALSE(checkView->Checked());
}

TEST_F(FormFieldTest, CheckedValuesTakenAndSentAndReset) {
  TAEHoggetto* check = formField(doc, 7);
  setValue(check, "on");
  check->Record().setU8(rec::field::StatChecked, 1);
  show(page(marker(check->GetRef())));
  auto* view = firstView<TMyyCheckBox>(box);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Checked());  // checked at first by its record
  for (const char* text : {"checked", "CHECKED", "Checked", "cHeCkEd"}) {
    view->SetValue("");
    view->SetValue(text);
    EXPECT_TRUE(view->Checked()) << text;
    EXPECT_EQ(view->GetValue(), "on");
  }
  for (const char* text : {"", "on", "checked ", "si"}) {
    view->SetValue("checked");
    view->SetValue(text);
    EXPECT_FALSE(view->Checked()) << text;
  }
  view->SetValue("checked");
  view->Reset();
  EXPECT_FALSE(view->Checked());
  EXPECT_EQ(view->GetValue(), "");
}

TEST_F(FormFieldTest, TextMemoAndPasswordBoxesRoundTripAndReset) {
  TAEHoggetto* edit = shownTextBox("nome", "Mario");
  TAEHoggetto* password = formField(doc, 2, "chiave");
  password->Record().setU8(rec::field::StatSize, 8);
  TAEHoggetto* memo = shownMemo("note", QByteArray("prima riga\r\nseconda riga"));
  show(page(marker(edit->GetRef()) + marker(password->GetRef()) + marker(memo->GetRef())));
  std::vector<TMyyVisual*> views = viewsIn(box);
  ASSERT_EQ(views.size(), 3u);
  auto* editView = qobject_cast<TMyyEdit*>(views[0]);
  auto* passwordView = qobject_cast<TMyyEdit*>(views[1]);
  auto* memoView = qobject_cast<TMyyMemo*>(views[2]);
  ASSERT_TRUE(editView && passwordView && memoView);

  EXPECT_EQ(editView->size(), QSize(120, FieldHeight));
  EXPECT_EQ(editView->InnerEdit->geometry(), editView->rect());
  EXPECT_EQ(editView->GetValue(), "Mario");  // the first text from its record
  editView->SetValue("Luigi \xE8");           // a byte of the code page
  EXPECT_EQ(editView->InnerEdit->text(), QStringLiteral("Luigi \u00E8"));
  EXPECT_EQ(editView->GetValue(), "Luigi \xE8");
  editView->Reset();
  EXPECT_EQ(editView->GetValue(), "");

  passwordView->SetValue("segreto");
  EXPECT_EQ(passwordView->InnerEdit->displayText(), QStringLiteral("#######"));
  EXPECT_EQ(passwordView->GetValue(), "segreto");

  EXPECT_EQ(memoView->size(), QSize(300, 84));
  EXPECT_EQ(memoView->GetValue(), "prima riga\r\nseconda riga");
  memoView->SetValue("a\r\nb");
  EXPECT_EQ(memoView->InnerMemo->blockCount(), 2);
  EXPECT_EQ(memoView->GetValue(), "a\r\nb");
  memoView->Reset();
  EXPECT_EQ(memoView->GetValue(), "");
  // A later layout of its paragraph keeps what was typed.
  memoView->SetValue("scritto");
  box->LayoutRange(box->HeaderCount, box->HeaderCount);
  painted(*box);
  EXPECT_EQ(memoView->GetValue(), "scritto");
}

// Tab in a memo moves the reader on to the next field, as in every other
// field and in a browser's text area; it used to type a tab character into
// the text the form sends, and the reader could not leave the memo by key.
TEST_F(FormFieldTest, TabLeavesAMemoForTheNextFieldAndTypesNothing) {
  TAEHoggetto* memo = shownMemo("note", QByteArray("prima riga"));
  TAEHoggetto* after = shownTextBox("nome", "Mario");
  frameSet->SetReadOnly(true);
  show(page(marker(memo->GetRef()) + " " + marker(after->GetRef())));
  auto* memoView = firstView<TMyyMemo>(box);
  auto* editView = firstView<TMyyEdit>(box);
  ASSERT_TRUE(memoView && editView);
  memoView->InnerMemo->setFocus();
  ASSERT_TRUE(memoView->InnerMemo->hasFocus());
  QTest::keyClick(memoView->InnerMemo, Qt::Key_Tab);
  EXPECT_EQ(memoView->GetValue(), "prima riga");
  EXPECT_TRUE(editView->InnerEdit->hasFocus());
  QTest::keyClick(editView->InnerEdit, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(memoView->InnerMemo->hasFocus()) << "and Maiusc+Tab back";
  EXPECT_EQ(memoView->GetValue(), "prima riga");
}

// A first text the author stops showing ("Visualizza contenuto iniziale"
// turned off) leaves the text box and the memo at once: the page shows, and
// the form sends, what the page stores.
TEST_F(FormFieldTest, AFirstTextNoLongerShownLeavesTheBoxes) {
  TAEHoggetto* edit = shownTextBox("nome", "Mario");
  TAEHoggetto* memo = shownMemo("note", QByteArray("prima riga\r\n"));
  show(page(marker(edit->GetRef()) + marker(memo->GetRef())));
  std::vector<TMyyVisual*> views = viewsIn(box);
  ASSERT_EQ(views.size(), 2u);
  ASSERT_EQ(views[0]->GetValue(), "Mario");
  ASSERT_EQ(views[1]->GetValue(), "prima riga\r\n");

  // As the properties dialog's OK changes them: the record, then the view.
  for (TMyyVisual* view : views) {
    view->DocObject->Record().setU8(rec::field::StatInitial, 0);
    view->ShowChangedObject();
  }
  EXPECT_EQ(views[0]->GetValue(), "");
  EXPECT_EQ(views[1]->GetValue(), "");
  // Shown again, it comes back.
  for (TMyyVisual* view : views) {
    view->DocObject->Record().setU8(rec::field::StatInitial, 1);
    view->ShowChangedObject();
  }
  EXPECT_EQ(views[0]->GetValue(), "Mario");
  EXPECT_EQ(views[1]->GetValue(), "prima riga\r\n");
}

// What a reader fills in is never stored: back in edit mode every kind of
// field shows again what its object stores. The text typed while reading
// stayed in the fields, so the author saw values the page does not hold.
TEST_F(FormFieldTest, BackInEditModeTheFieldsShowWhatTheyStore) {
  TAEHoggetto* form = formField(doc, 1, {}, TOggettiHel::inizioForm);
  TAEHoggetto* edit = shownTextBox("nome", "Mario");
  TAEHoggetto* empty = formField(doc, 1, "cognome");
  TAEHoggetto* memo = shownMemo("note", QByteArray("prima riga"));
  TAEHoggetto* check = formField(doc, 7, "conferma");
  TAEHoggetto* yes = formField(doc, 6, "risposta");
  yes->Record().setU8(rec::field::StatChecked, 1);
  TAEHoggetto* no = formField(doc, 6, "risposta");
  TAEHoggetto* list = formField(doc, 8, "lista");
  list->SetContent(QByteArray("Uno\n1\ns\nDue\n2\nn\n"));
  list->Record().setU8(rec::field::StatSize, 3);
  TAEHoggetto* combo = formField(doc, 9, "combo");
  combo->SetContent(QByteArray("Uno\n1\nn\nDue\n2\ns\n"));
  std::string text;
  for (const TAEHoggetto* o : {form, edit, empty, memo, check, yes, no, list, combo}) text += marker(o->GetRef()) + " ";
  show(page(text));
  auto* editView = firstView<TMyyEdit>(box);
  auto* memoView = firstView<TMyyMemo>(box);
  auto* checkView = firstView<TMyyCheckBox>(box);
  auto* listView = firstView<TMyyListBox>(box);
  auto* comboView = firstView<TMyyComboBox>(box);
  std::vector<TMyyEdit*> edits;
  std::vector<TMyyRadioButton*> radios;
  for (TMyyVisual* view : viewsIn(box)) {
    if (auto* e = qobject_cast<TMyyEdit*>(view)) edits.push_back(e);
    if (auto* r = qobject_cast<TMyyRadioButton*>(view)) radios.push_back(r);
  }
  ASSERT_TRUE(editView && memoView && checkView && listView && comboView);
  ASSERT_EQ(edits.size(), 2u);
  ASSERT_EQ(radios.size(), 2u);

  for (int round = 0; round < 2; ++round) {
    frameSet->SetReadOnly(true);
    // A reader fills the form in.
    edits[0]->InnerEdit->setText(QStringLiteral("Luigi"));
    edits[1]->InnerEdit->setText(QStringLiteral("Rossi"));
    memoView->InnerMemo->setPlainText(QStringLiteral("scritto leggendo"));
    checkView->MouseDown(Qt::LeftButton, 5, 5);
    checkView->MouseUp(Qt::LeftButton, 5, 5);
    radios[1]->MouseDown(Qt::LeftButton, 5, 5);
    radios[1]->MouseUp(Qt::LeftButton, 5, 5);
    listView->FList->setCurrentRow(1);
    comboView->FList->setCurrentIndex(0);
    ASSERT_TRUE(checkView->Checked());
    ASSERT_TRUE(radios[1]->Checked());
    ASSERT_EQ(listView->GetValue(), "2");

    frameSet->SetReadOnly(false);
    EXPECT_EQ(edits[0]->GetValue(), "Mario") << round;
    EXPECT_EQ(edits[1]->GetValue(), "") << round;
    EXPECT_EQ(memoView->GetValue(), "prima riga") << round;
    EXPECT_FALSE(checkView->Checked()) << round;
    EXPECT_TRUE(radios[0]->Checked()) << round;
    EXPECT_FALSE(radios[1]->Checked()) << round;
    EXPECT_EQ(listView->GetValue(), "1") << round;
    EXPECT_EQ(comboView->GetValue(), "2") << round;
  }
}

struct ListCase {
  const char* name;
  const char* items;
  bool multiple;
  QStringList labels;
  std::vector<int> listSelected;  // rows selected in the list
  int comboIndex;
  std::string listValue;
  std::string comboValue;
};

class ListFieldTest : public ViewPageTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListFieldTest, ItemsSelectionAndValue) {
  const ListCase& c = GetParam();
  TAEHoggetto* list = formField(doc, 8, "lista");
  list->SetContent(QByteArray(c.items));
  list->Record().setU8(rec::field::StatSize, 3);
  list->Record().setU8(rec::field::StatMultiple, c.multiple ? 1 : 0);
  TAEHoggetto* combo = formField(doc, 9, "combo");
  combo->SetContent(QByteArray(c.items));
  show(page(marker(list->GetRef()) + marker(combo->GetRef())));
  auto* listView = firstView<TMyyListBox>(box);
  auto* comboView = firstView<TMyyComboBox>(box);
  ASSERT_TRUE(listView && comboView);

  QStringList labels;
  std::vector<int> selected;
  for (int i = 0; i < listView->FList->count(); ++i) {
    labels << listView->FList->item(i)->text();
    if (listView->FList->item(i)->isSelected()) selected.push_back(i);
  }
  EXPECT_EQ(labels, c.labels);
  EXPECT_EQ(selected, c.listSelected);
  EXPECT_EQ(listView->GetValue(), c.listValue);
  EXPECT_EQ(comboView->FList->count(), c.labels.size());
  EXPECT_EQ(comboView->FList->currentIndex(), c.comboIndex);
  EXPECT_EQ(comboView->GetValue(), c.comboValue);
  EXPECT_EQ(comboView->GetText(), c.comboIndex >= 0 ? c.labels[c.comboIndex].toStdString() : "");
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ListFieldTest,
    ::testing::Values(
        ListCase{"FirstSelected", "Uno\n1\ns\nDue\n2\nn\n", false, {"Uno", "Due"}, {0}, 0, "1", "1"},
        ListCase{"NoneSelected", "Uno\n1\nn\nDue\n2\nn\n", false, {"Uno", "Due"}, {}, 0, "", "1"},
        ListCase{"BothFlaggedSingle", "Uno\n1\ns\nDue\n2\ns\n", false, {"Uno", "Due"}, {1}, 1, "2", "2"},
        ListCase{"BothFlaggedMultiple", "Uno\n1\ns\nDue\n2\ns\n", true, {"Uno", "Due"}, {0, 1}, 1, "", "2"},
        ListCase{"LastFlagWithoutLineFeed", "Uno\r\n1\r\nn\r\nDue\r\n2\r\ns", false, {"Uno", "Due"}, {1}, 1, "2", "2"}),
    [](const ::testing::TestParamInfo<ListCase>& row) { return std::string(row.param.name); });

// A list shows as many rows as its field asks for, a label wider than the
// list among them: a horizontal bar under the rows took the last row's room.
TEST_F(FormFieldTest, AListShowsItsRowsWholeBesideALongLabel) {
  TAEHoggetto* list = formField(doc, 8, "bevanda");
  list->SetContent(QByteArray("Caffe\nc\n\nTe\nt\n\nCioccolata calda con panna montata e cannella\nx\n\nAcqua\na\n\n"));
  list->Record().setU8(rec::field::StatSize, 3);
  show(page(marker(list->GetRef())));
  auto* view = firstView<TMyyListBox>(box);
  ASSERT_NE(view, nullptr);
  deliverPosted();
  QListWidget* items = view->FList;
  ASSERT_EQ(items->count(), 4);
  EXPECT_GT(items->fontMetrics().horizontalAdvance(items->item(2)->text()), items->viewport()->width());
  for (int row = 0; row < 3; ++row)
    EXPECT_LE(items->visualItemRect(items->item(row)).bottom(), items->viewport()->height()) << row;
}

// A double click on an item of a list asks for the list's properties, and
// the list shows afterwards the selection its items store: the second press
// of the double click reached the list after the dialog had refreshed it,
// so the item under the pointer showed selected (or unselected) as it is not
// stored, and read mode sent it so until the page was opened again.
TEST_F(FormFieldTest, ADoubleClickOnAListItemLeavesTheStoredSelectionShown) {
  for (const bool multiple : {false, true}) {
    SCOPED_TRACE(multiple ? "multiple selection" : "single selection");
    TAEHoggetto* list = formField(doc, 8, "lista");
    list->SetContent(QByteArray("Uno\n1\n\nDue\n2\nX\nTre\n3\n\n"));
    list->Record().setU8(rec::field::StatSize, 3);
    list->Record().setU8(rec::field::StatMultiple, multiple ? 1 : 0);
    show(page(marker(list->GetRef())));
    auto* view = firstView<TMyyListBox>(box);
    ASSERT_NE(view, nullptr);
    // The properties dialog closed with OK refreshes the view.
    int asked = 0;
    frameSet->OnProperties = [&](QObject*, QObject*) {
      ++asked;
      view->ShowChangedObject();
    };
    QListWidget* items = view->FList;
    QTest::mouseDClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(items->item(0)).center());
    deliverPosted();
    EXPECT_EQ(asked, 1);
    std::vector<int> selected;
    for (int i = 0; i < items->count(); ++i)
      if (items->item(i)->isSelected()) selected.push_back(i);
    EXPECT_EQ(selected, std::vector<int>{1});
  }
}

// While the page is edited a press on a combo box takes the field without
// dropping its list down, so that a double click reaches the field and asks
// for its properties: the list opened by the first press took the second
// click, and the properties never came. Reading, the list drops down.
TEST_F(FormFieldTest, APressOnAComboBoxDropsItsListOnlyWhileReading) {
  TAEHoggetto* combo = formField(doc, 9, "colore");
  combo->SetContent(QByteArray("Rosso\nr\n\nVerde\nv\nX\n"));
  show(page(marker(combo->GetRef())));
  auto* view = firstView<TMyyComboBox>(box);
  ASSERT_NE(view, nullptr);
  int asked = 0;
  frameSet->OnProperties = [&](QObject*, QObject*) { ++asked; };
  QComboBox* list = view->FList;

  QTest::mousePress(list, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(list->view()->isVisible());
  EXPECT_TRUE(list->hasFocus());
  QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseDClick(list, Qt::LeftButton, {}, QPoint(5, 5));
  deliverPosted();
  EXPECT_FALSE(list->view()->isVisible());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(list->currentIndex(), 1);

  frameSet->SetReadOnly(true);
  deliverPosted();
  QTest::mousePress(list, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(list->view()->isVisible());
  list->hidePopup();
}

// The wheel over a combo box changes its choice only once the reader has
// gone into it: scrolling a form's page with the wheel changed every combo
// box the pointer passed over, and the form sent choices the reader never
// made. Passed on, the wheel scrolls the page.
TEST_F(FormFieldTest, TheWheelChangesAComboBoxOnlyOnceTheReaderIsInIt) {
  TAEHoggetto* combo = formField(doc, 9, "colore");
  combo->SetContent(QByteArray("Rosso\nr\n\nVerde\nv\nX\nBlu\nb\n\n"));
  show(page(marker(combo->GetRef())));
  auto* view = firstView<TMyyComboBox>(box);
  ASSERT_NE(view, nullptr);
  QComboBox* list = view->FList;
  const auto wheel = [list] {
    const QPointF at(5, 5);
    QWheelEvent event(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list, &event);
    return event.isAccepted();
  };
  EXPECT_EQ(list->focusPolicy() & Qt::WheelFocus, Qt::StrongFocus);
  for (const bool readOnly : {false, true}) {
    frameSet->SetReadOnly(readOnly);
    deliverPosted();
    list->setCurrentIndex(1);
    list->clearFocus();
    EXPECT_FALSE(wheel()) << readOnly;
    EXPECT_EQ(list->currentIndex(), 1) << readOnly;
    list->setFocus();
    if (!list->hasFocus()) {
      GTEST_SKIP() << "no window takes the focus here";
    }
    wheel();
    EXPECT_EQ(list->currentIndex(), readOnly ? 2 : 1) << readOnly;
  }
}

TEST_F(FormFieldTest, ListAndComboSizesAndServerSideFields) {
  TAEHoggetto* narrow = formField(doc, 9, "c1");
  narrow->Record().setU8(rec::field::StatSize, 12);
  TAEHoggetto* wide = formField(doc, 9, "c2");
  TAEHoggetto* list = formField(doc, 8, "l1");
  list->Record().setU8(rec::field::StatSize, 4);
  TAEHoggetto* dinCombo = formField(doc, 7, "d1", TOggettiHel::inputDin);
  dinCombo->SetContent(QByteArray("Uno\n1\ns\n"));
  show(page(marker(narrow->GetRef()) + marker(wide->GetRef()) + marker(list->GetRef()) +
            marker(dinCombo->GetRef())));
  std::vector<TMyyVisual*> views = viewsIn(box);
  ASSERT_EQ(views.size(), 4u);
  EXPECT_EQ(views[0]->width(), 120);
  EXPECT_EQ(views[1]->width(), FieldListWidth);
  EXPECT_EQ(views[2]->size(), QSize(FieldListWidth, 4 * FieldLineHeight + 4));
  // A server-side combo box is 170 wide and loads no items of its own.
  auto* dinView = qobject_cast<TMyyComboBox*>(views[3]);
  ASSERT_NE(dinView, nullptr);
  EXPECT_EQ(dinView->width(), FieldListWidth);
  EXPECT_EQ(dinView->FList->count(), 0);
  // The extent of a form field is 2 taller than its view.
  EXPECT_EQ(views[2]->DocObject->VisualExtent(0).height, views[2]->height() + 2);
}

// Canc on a text field of a page being edited deletes the field, as it
// deletes a check box; reading, it is the field's own key.
TEST_F(FormFieldTest, DeleteInATextFieldDeletesTheFieldWhileEditing) {
  TAEHoggetto* edit = shownTextBox("nome", "Mario");
  const TAEHoggetto* shown = page("a" + marker(edit->GetRef()) + "b");
  auto pressDelete = [](QWidget* control) {
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(control, &del);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  };

  frameSet->SetReadOnly(true);
  show(shown);
  auto* reading = firstView<TMyyEdit>(box);
  ASSERT_NE(reading, nullptr);
  reading->InnerEdit->setCursorPosition(0);
  pressDelete(reading->InnerEdit);
  EXPECT_EQ(reading->InnerEdit->text(), QStringLiteral("ario"));
  ASSERT_NE(firstView<TMyyEdit>(box), nullptr);

  frameSet->SetReadOnly(false);
  show(shown);
  QPointer<TMyyEdit> editing = firstView<TMyyEdit>(box);
  ASSERT_TRUE(editing);
  editing->InnerEdit->setFocus();
  editing->InnerEdit->setCursorPosition(0);
  pressDelete(editing->InnerEdit);
  EXPECT_EQ(firstView<TMyyEdit>(box), nullptr);
  EXPECT_TRUE(frameSet->Modified);
  TAEHtesto* instance = frameSet->PageViews().front()->Instance;
  box->StoreText(*instance);
  EXPECT_STREQ(instance->ContentBytes().constData(), "<Z S0 >ab");
}

TEST_F(FormFieldTest, DoubleClicksAskForTheFieldsProperties) {
  TAEHoggetto* edit = formField(doc, 1);
  edit->Record().setU8(rec::field::StatSize, 5);
  TAEHoggetto* check = formField(doc, 7);
  show(page(marker(edit->GetRef()) + marker(check->GetRef())));
  std::vector<QObject*> asked;
  frameSet->OnProperties = [&](QObject*, QObject* object) { asked.push_back(object); };
  auto* editView = firstView<TMyyEdit>(box);
  auto* checkView = firstView<TMyyCheckBox>(box);
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(editView->InnerEdit->mapToGlobal(QPoint(3, 3))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editView->InnerEdit, &doubleClick);
  checkView->DblClick();
  EXPECT_EQ(asked, (std::vector<QObject*>{editView, checkView}));
  EXPECT_TRUE(editView->SwallowRelease);
  EXPECT_TRUE(checkView->SwallowRelease);
}

// A memo and a list take their mouse in their viewport: a double click
// there asks for the field's properties as on a text box, and a right click
// while editing offers the field's menu, not the control's own.
TEST_F(FormFieldTest, MemosAndListsAnswerDoubleAndRightClicksInTheirViewport) {
  TAEHoggetto* memo = formField(doc, 4);
  memo->Record().setU8(rec::field::StatMemoColumns, 20);
  memo->Record().setU8(rec::field::StatMemoRows, 3);
  TAEHoggetto* list = formField(doc, 8);
  list->Record().setU8(rec::field::StatSize, 3);
  list->SetContent(QByteArray("Uno\n1\n\nDue\n2\n\n"));
  QMenu fieldMenu;
  frameSet->PopupInput = &fieldMenu;
  show(page(marker(memo->GetRef()) + marker(list->GetRef())));
  std::vector<QObject*> asked;
  frameSet->OnProperties = [&](QObject*, QObject* object) { asked.push_back(object); };
  auto* memoView = firstView<TMyyMemo>(box);
  auto* listView = firstView<TMyyListBox>(box);
  ASSERT_TRUE(memoView && listView);
  const std::pair<TMyyInnerControlView*, QWidget*> surfaces[] = {{memoView, memoView->InnerMemo->viewport()},
                                                                  {listView, listView->FList->viewport()}};
  for (const auto& [view, viewport] : surfaces) QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(asked, (std::vector<QObject*>{memoView, listView}));
  for (const auto& [view, viewport] : surfaces) {
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &menu);
    EXPECT_TRUE(menu.isAccepted());
    EXPECT_EQ(view->KindMenu, &fieldMenu);
    EXPECT_TRUE(fieldMenu.isVisible()) << view->metaObject()->className();
    fieldMenu.hide();
  }
}

} // namespace
