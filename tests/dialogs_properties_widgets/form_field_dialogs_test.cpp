// The form-field dialogs: fields, server-side fields and form starts made
// and edited through their sheets, the identifier made typographic, list
// items written and read back, and the bytes the records keep.

#include "object_view_fixtures.h"
#include "form_fields_document.h"
#include "window_layout.h"

#include "dialogs/properties/widgets/form_field_dialog.h"
#include "dialogs/properties/widgets/form_field_rules.h"
#include "dialogs/properties/widgets/form_start_dialog.h"
#include "dialogs/properties/widgets/server_field_dialog.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/undo_list.h"
#include "foundation/widgets/spin_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTableWidget>

namespace {

using namespace viewfx;

// Edits form fields, server-side fields and form starts through functions that take a callback: it
// receives the opened dialog and plays the author, and the record is checked once the function
// returns. With a null object the result arrives unregistered in made; with an existing object the
// change is made in place and made stays null. Most tests store an object, open it again and
// compare, because the dialogs must keep bytes they cannot show or no longer offer. The kind
// numbers passed to the sheets are also the subtypes written to the records.
std::string str(const TAEHoggetto& o, int offset, int capacity) { return o.Record().str(offset, capacity); }

QString cell(const QTableWidget* grid, int row, int column) {
  // A table cell that was never filled has no item at all, and it reads as empty text here.
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

TEST(FormFieldRulesTest, GridItemsRoundTripAndALineFeedInAnItemIsABlank) {
  const std::vector<FormGridRow> rows = {{"Uno", "1", "X"}, {"Due", "2", ""}, {"Tre", "3", ""}};
  EXPECT_EQ(FormGridRowsOf(FormGridItemsBlock(rows)), rows);
  // Each item ends with a line feed and three items make a row, so a line feed or carriage return
  // inside an item would shift all that follow. Both are therefore written as blanks.
  EXPECT_EQ(FormGridItemsBlock({{"a\nb", "v", "x\r"}}), QByteArray("a b\nv\nx \n"));
  // A block written elsewhere with a line feed inside an item is split at it.
  const std::vector<FormGridRow> split = FormGridRowsOf(QByteArray("a\nb\nv\nx\n"));
  // The four lines hold one full row of three. The "x" left over begins a second row that never
  // fills, and it is dropped.
  ASSERT_EQ(split.size(), 1u);
  EXPECT_EQ(split[0], (FormGridRow{"a", "b", "v"}));
  // A number for a one-byte field is limited to 0 to 255 instead of wrapping: 300 would otherwise
  // be stored as 44.
  EXPECT_EQ(FormByte(300), 255);
  EXPECT_EQ(FormByte(-1), 0);
}

class FormFieldDialogsTest : public ViewPageTest {
 protected:
  // The document belongs to the base class, which is constructed first, so its address is already
  // valid here.
  FormFieldDialogsTest() { host.Document = &doc; }
  PropertyDialogHost host;
};

TEST_F(FormFieldDialogsTest, ANewTextFieldTakesItsSheetAndATypographicIdentifier) {
  std::unique_ptr<TAEHoggetto> made;
  // The null object asks for a new field. The result is 1 after OK, and the field must then be in
  // made.
  const int result = EditFormField(host, nullptr, made, nullptr, [](TFmoduli& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Inserisci elementi di modulo"));
    EXPECT_TRUE(d.PageControl1->isTabEnabled(5));
    // The quote turns into the byte 0x94 and both angle brackets into blanks, which gives the
    // identifier checked below. The value has no such characters and is stored as typed.
    d.Ename->setText(QStringLiteral("nome\"<x>"));
    d.Ecasella->setText(QStringLiteral("Mario"));
    d.EsizeCasella->SetValue(300);
    d.CBputvCasella->setChecked(true);
    d.BOkClick();
  });
  ASSERT_EQ(result, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->Registered());
  EXPECT_EQ(made->Kind(), TOggettiHel::inputStat);
  EXPECT_EQ(made->Subtype(), 1);
  EXPECT_EQ(str(*made, formrec::Identifier, 79), "nome\x94 x ");
  EXPECT_EQ(str(*made, formrec::Value, 79), "Mario");
  EXPECT_EQ(made->Record().u8(formrec::Size), 255);
  EXPECT_EQ(made->Record().u8(formrec::ShowInitial), 1);
}

TEST_F(FormFieldDialogsTest, AListIsWrittenAndReadBackWithItsItems) {
  std::unique_ptr<TAEHoggetto> made;
  EditFormField(host, nullptr, made, nullptr, [](TFmoduli& d) {
    d.SetSheetKind(8);
    d.ElistTotRows->SetValue(3);
    d.ElistTotRows->OnChange(d.ElistTotRows);
    // GridRows gives one more than the total of 3, while the table's own rowCount is 3 when the
    // list is opened again. The two must not be mixed.
    EXPECT_EQ(TFmoduli::GridRows(d.StringGrid1), 4);
    const char* texts[3][3] = {{"Rosso", "r", "X"}, {"Verde", "v", ""}, {"Blu", "b", ""}};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column)
        d.StringGrid1->setItem(row, column, new QTableWidgetItem(QString::fromLatin1(texts[row][column])));
    }
    d.ElistROws->SetValue(2);
    d.CBmultiple->setChecked(true);
    d.EParList->setText(QStringLiteral("a\"b"));
    d.BOkClick();
  });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Subtype(), 8);
  // Rows holds how many items the list has, 3, and Size how many of them it shows at once, 2.
  EXPECT_EQ(made->Record().u8(formrec::Rows), 3);
  EXPECT_EQ(made->Record().u8(formrec::Size), 2);
  EXPECT_EQ(made->Record().u8(formrec::Multiple), 1);
  // The selection parameter is kept as typed.
  EXPECT_EQ(str(*made, formrec::Value, 79), "a\"b");
  // The third item of a row is the selection mark. An empty one still writes its line feed, hence
  // the double line feeds after "v" and "b".
  EXPECT_EQ(made->ContentBytes(), QByteArray("Rosso\nr\nX\nVerde\nv\n\nBlu\nb\n\n"));

  // Moving made into the document leaves it null, so the same variable can show afterwards that
  // the cancelled edit created nothing.
  TAEHoggetto* list = TAEHoggetto::RegisterInSet(std::move(made));
  EditFormField(host, list, made, nullptr, [](TFmoduli& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Proprietà elementi di modulo"));
    EXPECT_EQ(d.SheetKind(), 8);
    EXPECT_EQ(d.StringGrid1->rowCount(), 3);
    EXPECT_EQ(d.StringGrid1->item(2, 0)->text(), QStringLiteral("Blu"));
    EXPECT_EQ(d.StringGrid1->item(0, 2)->text(), QStringLiteral("X"));
    EXPECT_EQ(d.ElistROws->Value(), 2);
    d.BAnnulla->click();
  });
  EXPECT_EQ(made, nullptr);
}

// A list or combo box of more items than its rows byte holds (255) opens
// with all of them, and OK keeps them.
TEST_F(FormFieldDialogsTest, ALongListKeepsItsItemsBeyondTheRowsByte) {
  std::vector<FormGridRow> rows;
  // The only marked item is number 280, beyond what the rows byte can count, so losing the tail
  // would also lose the selection.
  for (int i = 0; i < 300; ++i) rows.push_back({"voce " + std::to_string(i), std::to_string(i), i == 280 ? "X" : ""});
  const QByteArray items = FormGridItemsBlock(rows);
  for (const int kind : {8, 9}) {
    TAEHoggetto* list = formdoc::field(doc, kind, "lunga");
    // The byte stops at 255 while the content holds 300 items. The dialog has to count the rows in
    // the content, not trust this byte.
    list->Record().setU8(formrec::Rows, 255);
    list->SetContent(items);
    std::unique_ptr<TAEHoggetto> made;
    EditFormField(host, list, made, nullptr, [kind](TFmoduli& d) {
      QTableWidget* grid = kind == 8 ? d.StringGrid1 : d.StringGrid2;
      // An ASSERT inside the callback leaves only the callback. The checks after EditFormField
      // still run.
      ASSERT_EQ(grid->rowCount(), 300) << kind;
      EXPECT_EQ((kind == 8 ? d.ElistTotRows : d.EcomboTotRows)->Value(), 300) << kind;
      EXPECT_EQ(grid->item(299, 0)->text(), QStringLiteral("voce 299")) << kind;
      d.BOkClick();
    });
    EXPECT_EQ(FormGridRowsOf(list->ContentBytes()), rows) << kind;
    EXPECT_EQ(list->Record().u8(formrec::Rows), 255) << kind;
  }
}

// Down on a grid's last row adds one row, and the total shows it: the list
// stored has the rows the author sees, no empty item more.
TEST_F(FormFieldDialogsTest, DownOnTheLastGridRowAddsOneItemRow) {
  std::unique_ptr<TAEHoggetto> made;
  EditFormField(host, nullptr, made, nullptr, [](TFmoduli& d) {
    const std::pair<int, std::pair<QTableWidget*, TQoSpinEdit*>> sheets[] = {{8, {d.StringGrid1, d.ElistTotRows}},
                                                                             {9, {d.StringGrid2, d.EcomboTotRows}}};
    for (const auto& [kind, controls] : sheets) {
      const auto& [grid, total] = controls;
      // Both sheets are changed in one dialog, and the combo box sheet, kind 9, is the one left
      // open. OK stores that sheet, so the record has subtype 9 and its 11 rows.
      d.SetSheetKind(kind);
      ASSERT_EQ(grid->rowCount(), 10) << kind;
      grid->setCurrentCell(9, 0);
      QTest::keyClick(grid, Qt::Key_Down);
      EXPECT_EQ(grid->rowCount(), 11) << kind;
      EXPECT_EQ(total->Value(), 11) << kind;
    }
    d.BOkClick();
  });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Subtype(), 9);
  EXPECT_EQ(made->Record().u8(formrec::Rows), 11);
}

// A total is typed digit by digit: "12" over "3" passes "1", a deletion
// passes nothing. The items of the rows a passing total takes off, and the
// list's shown rows, come back as it grows; only a total confirmed lower
// drops items.
TEST_F(FormFieldDialogsTest, TypingANewTotalKeepsTheItemsAndShownRows) {
  const std::vector<FormGridRow> rows = {{"Mela", "mela", ""}, {"Pera", "pera", "X"}, {"Uva", "uva", ""}};
  for (const int kind : {8, 9}) {
    TAEHoggetto* list = formdoc::field(doc, kind, "frutta");
    list->Record().setU8(formrec::Rows, 3);
    list->Record().setU8(formrec::Size, 3);
    list->SetContent(FormGridItemsBlock(rows));
    std::unique_ptr<TAEHoggetto> made;
    EditFormField(host, list, made, nullptr, [kind](TFmoduli& d) {
      QTableWidget* grid = kind == 8 ? d.StringGrid1 : d.StringGrid2;
      TQoSpinEdit* total = kind == 8 ? d.ElistTotRows : d.EcomboTotRows;
      // Selecting the old total first lets the typed digits replace it; otherwise "12" would be
      // added to the 3.
      total->selectAll();
      // After the "1" the grid has a single row, and "Pera" and "uva" are out of sight. After the
      // "2" it has 12 rows, and both must be back with their marks.
      QTest::keyClicks(total, QStringLiteral("12"));
      ASSERT_EQ(grid->rowCount(), 12) << kind;
      EXPECT_EQ(cell(grid, 1, 0), QStringLiteral("Pera")) << kind;
      EXPECT_EQ(cell(grid, 1, 2), QStringLiteral("X")) << kind;
      EXPECT_EQ(cell(grid, 2, 1), QStringLiteral("uva")) << kind;
      if (kind == 8) {
        // The number of shown rows may not exceed the total, but a total of 1 that only passes by
        // must not leave it at 1.
        EXPECT_EQ(d.ElistROws->Value(), 3);
      }
      total->selectAll();
      QTest::keyClick(total, Qt::Key_Backspace);
      QTest::keyClicks(total, QStringLiteral("4"));
      ASSERT_EQ(grid->rowCount(), 4) << kind;
      EXPECT_EQ(cell(grid, 2, 0), QStringLiteral("Uva")) << kind;
      d.BOkClick();
    });
    std::vector<FormGridRow> kept = rows;
    // The total of 4 is one more than the three fruits, so the stored list ends with one empty
    // row.
    kept.push_back({"", "", ""});
    EXPECT_EQ(FormGridRowsOf(list->ContentBytes()), kept) << kind;
    EXPECT_EQ(list->Record().u8(formrec::Rows), 4) << kind;
    if (kind == 8) {
      EXPECT_EQ(list->Record().u8(formrec::Size), 3);
    }

    EditFormField(host, list, made, nullptr, [kind](TFmoduli& d) {
      TQoSpinEdit* total = kind == 8 ? d.ElistTotRows : d.EcomboTotRows;
      total->selectAll();
      // Here the lower total is confirmed by OK, so "Uva" is really dropped, and the shown rows
      // fall from 3 to 2 with it.
      QTest::keyClicks(total, QStringLiteral("2"));
      d.BOkClick();
    });
    EXPECT_EQ(FormGridRowsOf(list->ContentBytes()), std::vector<FormGridRow>(rows.begin(), rows.begin() + 2)) << kind;
    if (kind == 8) {
      EXPECT_EQ(list->Record().u8(formrec::Size), 2);
    }
  }
}

// A text box whose first text the page does not show keeps that text when
// its properties are opened and confirmed.
TEST_F(FormFieldDialogsTest, AMemosStoredTextSurvivesEditingWithoutShowingIt) {
  for (const bool shown : {false, true}) {
    TAEHoggetto* memo = formdoc::field(doc, 4, "note");
    memo->Record().setU8(formrec::ShowInitial, shown ? 1 : 0);
    // The content ends with a CR LF that the memo does not display as a third line. OK has to put
    // it back, or each confirmation would shorten the text.
    memo->SetContent(QByteArray("prima\r\nseconda\r\n"));
    std::unique_ptr<TAEHoggetto> made;
    EditFormField(host, memo, made, nullptr, [shown](TFmoduli& d) {
      EXPECT_EQ(d.MemoMemo->toPlainText(), QStringLiteral("prima\nseconda")) << shown;
      EXPECT_EQ(d.CBPutVbox->isChecked(), shown);
      d.BOkClick();
    });
    EXPECT_EQ(memo->ContentBytes(), QByteArray("prima\r\nseconda\r\n")) << shown;
    EXPECT_EQ(memo->Record().u8(formrec::ShowInitial), shown ? 1 : 0);
  }
}

TEST_F(FormFieldDialogsTest, AnEditedFieldKeepsItsKindAndRecordsAnUndoStep) {
  TAEHoggetto* file = formdoc::field(doc, 3, "allegato");
  file->Record().setU8(formrec::Size, 24);
  file->Record().setU8(formrec::ShowInitial, 1);
  file->Record().setStr(formrec::Value, 79, "c:\\documento.txt");
  show(page(formdoc::embed(file)));
  ASSERT_NE(box->Paragraphs.front()->Objects().size(), 0u);
  // The field is taken from the paragraph on display, so the edit works on the object the page
  // really uses.
  TAEHoggetto* shown = box->Paragraphs.front()->Objects().front();
  std::unique_ptr<TAEHoggetto> made;
  EditFormField(host, shown, made, nullptr, [](TFmoduli& d) {
    EXPECT_EQ(d.SheetKind(), 3);
    EXPECT_EQ(d.Efile->text(), QStringLiteral("c:\\documento.txt"));
    EXPECT_EQ(d.EsizeFile->Value(), 24);
    EXPECT_TRUE(d.CBputvFile->isChecked());
    // The kind of an existing field is settled, and its other tabs are disabled. Changing it would
    // give the stored bytes another meaning.
    EXPECT_FALSE(d.PageControl1->isTabEnabled(0));
    EXPECT_FALSE(d.CanChangeKind);
    d.EsizeFile->SetValue(30);
    d.BOkClick();
  });
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(shown->Subtype(), 3);
  EXPECT_EQ(shown->Record().u8(formrec::Size), 30);
  // The field was changed in place, so the undo list is the way back to the size of 24.
  EXPECT_TRUE(aeh::UndoList(doc).CanUndo());
}

TEST_F(FormFieldDialogsTest, AFormStartSentToAPageLosesItsActionAndEncType) {
  std::unique_ptr<TAEHoggetto> made;
  EditFormStart(host, nullptr, made, nullptr, [](TFinizioForm& d) {
    EXPECT_EQ(d.SheetKind(), 4);
    // A new form start opens on kind 4. The sheet is changed before the fields are filled, because
    // OK reads the sheet that is current.
    d.SetSheetKind(2);
    d.Eazione->setText(QStringLiteral("/cgi-bin/modulo"));
    d.Eenctype->setText(QStringLiteral("multipart/form-data"));
    d.CBputEncType->setChecked(true);
    d.WrapperPanel1->SetHtmlText(QStringLiteral("name=\"f\""));
    d.BOkClick();
  });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Subtype(), 2);
  EXPECT_EQ(str(*made, formrec::Action, 255), "/cgi-bin/modulo");
  EXPECT_EQ(str(*made, formrec::EncType, 79), "multipart/form-data");
  EXPECT_EQ(made->Record().u8(formrec::EncTypeSwitch), 1);
  EXPECT_TRUE(made->HasAttrBlock());

  TAEHoggetto* marker = TAEHoggetto::RegisterInSet(std::move(made));
  EditFormStart(host, marker, made, nullptr, [](TFinizioForm& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Proprietà marcatore di inizio modulo"));
    EXPECT_EQ(d.Eazione->text(), QStringLiteral("/cgi-bin/modulo"));
    // Only the kind is changed here and the old texts are not erased by hand. OK itself must empty
    // the action, the encoding type and its switch, which kind 3 does not use.
    d.SetSheetKind(3);
    d.BOkClick();
  });
  EXPECT_EQ(marker->Subtype(), 3);
  EXPECT_EQ(str(*marker, formrec::Action, 255), "");
  EXPECT_EQ(str(*marker, formrec::EncType, 79), "");
  EXPECT_EQ(marker->Record().u8(formrec::EncTypeSwitch), 0);
}

// An action longer than 79 characters (an imported page's address, a
// recipient, a comment) comes back whole in its sheet and OK keeps it; a
// server-side field's file name likewise up to its 127.
TEST_F(FormFieldDialogsTest, LongActionsAndServerFileNamesSurviveOk) {
  // The text has 223 characters, 73 and the 150 x's: well past 79, but within the 255 the record
  // reserves for an action.
  const std::string address = "https://www.example.it/cgi-bin/prenotazioni/modulo.cgi?lingua=it&sezione=" +
                              std::string(150, 'x');
  // Kind 3 is left out because it keeps no action. Each of the others shows the same record field
  // in an edit box of its own.
  for (const int kind : {1, 2, 4, 5}) {
    TAEHoggetto* start = pagefixtures::addFormObject(doc, TOggettiHel::inizioForm, kind, {});
    start->Record().setStr(formrec::Action, 255, address);
    std::unique_ptr<TAEHoggetto> made;
    EditFormStart(host, start, made, nullptr, [&address, kind](TFinizioForm& d) {
      const QLineEdit* shown = kind == 1 ? d.EazioneG : kind == 2 ? d.Eazione : kind == 4 ? d.Email : d.Esave;
      EXPECT_EQ(shown->text().toStdString(), address) << kind;
      d.BOkClick();
    });
    EXPECT_EQ(str(*start, formrec::Action, 255), address) << kind;
  }
  // This name has 109 characters, so it lies between the 79 of a common text field and the 127 of
  // the file name.
  const std::string file = "dati/" + std::string(100, 'f') + ".txt";
  TAEHoggetto* server = formdoc::field(doc, 6, "lista", TOggettiHel::inputDin);
  server->Record().setStr(formrec::ServerFile, 127, file);
  std::unique_ptr<TAEHoggetto> made;
  EditServerField(host, server, made, nullptr, [](TFdin& d) { d.BOkClick(); });
  EXPECT_EQ(str(*server, formrec::ServerFile, 127), file);
}

TEST_F(FormFieldDialogsTest, AServerSideFieldKeepsItsFileNameAndLiveListBytes) {
  std::unique_ptr<TAEHoggetto> made;
  EditServerField(host, nullptr, made, nullptr, [](TFdin& d) {
    EXPECT_EQ(d.SheetKind(), 6);
    d.ShowSheetOfKind(11);
    // 999 does not fit the one-byte field and is stored as 255, while the 2 below goes through
    // unchanged.
    d.Espaces->SetValue(999);
    d.EnumRemarks->SetValue(2);
    d.EFile->setText(QStringLiteral("dati<1>.txt"));
    d.BOkClick();
  });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Kind(), TOggettiHel::inputDin);
  EXPECT_EQ(made->Subtype(), 11);
  EXPECT_EQ(made->Record().u8(formrec::RowSpacing), 255);
  EXPECT_EQ(made->Record().u8(formrec::CommentRows), 2);
  EXPECT_EQ(str(*made, formrec::ServerFile, 127), "dati 1 .txt");

  // A stored one-line field (no longer offered) opens on "Non supportato"
  // and OK keeps its kind.
  made->SetSubtype(1);
  TAEHoggetto* old = TAEHoggetto::RegisterInSet(std::move(made));
  EditServerField(host, old, made, nullptr, [](TFdin& d) {
    EXPECT_EQ(d.PageControl1->currentWidget()->objectName(), QStringLiteral("TSnonsupp"));
    // The sheet for unsupported kinds reports 0. OK must not write that number into the record, or
    // the field would lose its subtype of 1.
    EXPECT_EQ(d.SheetKind(), 0);
    d.BOkClick();
  });
  EXPECT_EQ(old->Subtype(), 1);
}

// A new field's dialog opens with its preset identifier selected whole in
// the field that has the focus: the name the author types replaces it (it
// went on after "identificatore").
TEST_F(FormFieldDialogsTest, TheNameTypedAtOnceReplacesThePresetIdentifier) {
  std::unique_ptr<TAEHoggetto> made;
  EditFormField(host, nullptr, made, nullptr, [](TFmoduli& d) {
    // The dialog is really shown here, and its pending events are handled, so that focus and
    // selection are those an author finds on opening it.
    d.show();
    QApplication::processEvents();
    ASSERT_EQ(d.focusWidget(), d.Ename);
    EXPECT_EQ(d.Ename->selectedText(), QStringLiteral("identificatore"));
    QTest::keyClicks(d.Ename, QStringLiteral("nome"));
    EXPECT_EQ(d.Ename->text(), QStringLiteral("nome"));
    d.reject();
  });
}

// Hovering a kind tab names it; the server-side samples keep their second
// item whatever is clicked.
TEST_F(FormFieldDialogsTest, TabHintsAndSampleControlsOnlyShow) {
  std::unique_ptr<TAEHoggetto> made;
  EditFormField(host, nullptr, made, nullptr, [](TFmoduli& d) {
    QTabBar* bar = d.PageControl1->tabBar();
    // A move event without any button is a plain hover. sendEvent delivers it at once, so the
    // label can be read on the next lines without waiting.
    QMouseEvent move(QEvent::MouseMove, QPointF(bar->tabRect(2).center()), QPointF(bar->mapToGlobal(bar->tabRect(2).center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    // The tab text may carry blanks and an ampersand that marks the shortcut key. The hint shows
    // the bare name in parentheses.
    QString caption = d.PageControl1->tabText(2).trimmed().remove(QLatin1Char('&'));
    EXPECT_EQ(d.LabelScegli->text(), QStringLiteral("(") + caption + QStringLiteral(")"));
    EXPECT_TRUE(d.HintTimer->isActive());
    EXPECT_EQ(d.HintTimer->interval(), 500);
  });
  EditServerField(host, nullptr, made, nullptr, [](TFdin& d) {
    auto* list = d.findChild<QListWidget*>(QStringLiteral("TSlistaSample"));
    auto* combo = d.findChild<QComboBox*>(QStringLiteral("TScomboSample"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(combo, nullptr);
    list->setCurrentRow(0);
    // Selecting a row from code does not raise itemClicked, so the signal is emitted by hand after
    // moving to row 0. The dialog must answer by going back to row 1; the combo box below follows
    // the same pattern with activated.
    emit list->itemClicked(list->item(0));
    EXPECT_EQ(list->currentRow(), 1);
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_NE(d.findChild<QListWidget*>(QStringLiteral("TSvivaSample")), nullptr);
  });
}

// Every kind shows its tab whole, at the size the dialog opens at and made
// as small as it goes: "Lista" and "Combo box" of a field and "Salva su
// file" of a form start stood behind the tab bar's scroll arrows.
TEST_F(FormFieldDialogsTest, EveryKindTabShowsWhole) {
  const auto check = [](QDialog& d, QTabWidget* kinds) {
    // The same dialog is measured twice, first at its default size and then at its smallest, since
    // a tab bar that fits at first may need scroll arrows once narrowed.
    for (const bool smallest : {false, true}) {
      if (smallest)
        window_layout::showSmallest(d);
      else
        window_layout::showDefault(d);
      EXPECT_EQ(window_layout::tabsCutShort(*kinds->tabBar()), QStringList()) << d.windowTitle().toStdString() << " " << smallest;
    }
    // Closing with reject ends each dialog without making an object, so made can serve all three
    // calls.
    d.reject();
  };
  std::unique_ptr<TAEHoggetto> made;
  EditFormField(host, nullptr, made, nullptr, [&](TFmoduli& d) { check(d, d.PageControl1); });
  EditFormStart(host, nullptr, made, nullptr, [&](TFinizioForm& d) { check(d, d.PageControl1); });
  EditServerField(host, nullptr, made, nullptr, [&](TFdin& d) { check(d, d.PageControl1); });
}

} // namespace
