// The insertion commands: each puts its object at the caret as one undo step
// and nothing after Cancel, with the guard flags back; the form rule's
// question and marker; anchor numbers; the Flash movie made from its
// template; the Insert menu's items shared with the context menus.

#include "dialogs/links/widgets/link_target_chooser.h"
#include "dialogs/properties/widgets/form_field_dialog.h"
#include "dialogs/properties/widgets/form_start_dialog.h"
#include "dialogs/properties/widgets/multimedia_dialog.h"
#include "dialogs/properties/widgets/new_table_dialog.h"
#include "dialogs/properties/widgets/property_kit.h"
#include "dialogs/properties/widgets/remarks_dialog.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "editor/paragraph.h"
#include "editor/text_attributes.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "foundation/option_store.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/tool_bar.h"
#include "main_form_fixture.h"
#include "mainwindow/flash_template.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace main_form_testing;

class MainFormInsertTest : public MainFormFixture {
 protected:
  // The objects of the page text, in text order.
  static std::vector<TAEHoggetto*> objects(TMainForm& form) {
    std::vector<TAEHoggetto*> found;
    TAEHbox* b = box(form);
    for (const auto& p : b->Paragraphs)
      for (int k = 0; k < static_cast<int>(p->Text.size()); ++k)
        if (TAEHoggetto* o = p->ObjectAt(k)) found.push_back(o);
    return found;
  }
  static std::vector<TOggettiHel> kinds(TMainForm& form) {
    std::vector<TOggettiHel> found;
    for (const TAEHoggetto* o : objects(form)) found.push_back(o->Kind());
    return found;
  }
  static int undoSteps(TMainForm& form) { return aeh::UndoList(*form.mainAEHset).UndoCount(); }
  // A new object's view takes the focus: the author clicks back into the text.
  static void backToText(TMainForm& form, Qt::Key key = Qt::Key_End) {
    box(form)->setFocus();
    settle();
    QTest::keyClick(box(form), key, Qt::ControlModifier);
    settle();
  }

  // A new field dialog answered with a text field (OK) or Cancel.
  static void answerField(TMainForm& form, bool ok, int* shown = nullptr) {
    form.RunPropertyDialog = [ok, shown](QDialog& dialog) {
      if (shown) ++*shown;
      if (auto* start = dynamic_cast<TFinizioForm*>(&dialog)) {
        if (!ok) return 0;
        start->SetSheetKind(2);
        start->Eazione->setText(QStringLiteral("/cgi-bin/modulo"));
        start->BOkClick();
        return start->result();
      }
      auto& field = dynamic_cast<TFmoduli&>(dialog);
      if (!ok) return 0;
      field.Ename->setText(QStringLiteral("nome"));
      field.BOkClick();
      return field.result();
    };
  }
};

TEST_F(MainFormInsertTest, EachCommandPutsItsObjectAtTheCaretAsOneUndoStep) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  struct Case {
    const char* name;
    std::function<void(TMainForm&)> run;
    TOggettiHel kind;
  };
  const Case cases[] = {
      {"form start",
       [](TMainForm& f) {
         f.RunPropertyDialog = [](QDialog& d) {
           auto& s = dynamic_cast<TFinizioForm&>(d);
           s.SetSheetKind(2);
           s.BOkClick();
           return s.result();
         };
         f.Inserting->FormStart();
       },
       TOggettiHel::inizioForm},
      {"generic object",
       [](TMainForm& f) {
         f.ObjectDialogHook = [](QDialog& d) {
           auto& m = dynamic_cast<TFmultimedia&>(d);
           EXPECT_EQ(m.PageControl1->currentWidget(), m.TSgen);
           m.WrapperPanel1->SetHtmlText(QStringLiteral("<applet></applet>"));
           m.BOkClick();
           return m.result();
         };
         f.Inserting->Multimedia(TFmultimedia::GenericSheet, NoRef);
       },
       TOggettiHel::multiMedia},
      {"remark",
       [](TMainForm& f) {
         f.ObjectDialogHook = [](QDialog& d) {
           auto& c = dynamic_cast<TFcommenti&>(d);
           EXPECT_EQ(c.PageControl1->currentWidget(), c.TSann);
           c.BOkClick();
           return c.result();
         };
         f.Inserting->InlineObject(TFcommenti::Annotazione);
       },
       TOggettiHel::shortObj},
      {"anchor", [](TMainForm& f) { f.Inserting->Anchor(); }, TOggettiHel::shortObj},
      {"table",
       [](TMainForm& f) {
         f.RunPropertyDialog = [](QDialog& d) {
           auto& t = dynamic_cast<TFnewTab&>(d);
           t.Erighe->SetValue(2);
           t.Ecolonne->SetValue(2);
           t.BOkClick();
           return t.result();
         };
         f.Inserting->Table();
       },
       TOggettiHel::tabellaHtml},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backToText(*form);
    const std::size_t before = objects(*form).size();
    const int steps = undoSteps(*form);
    c.run(*form);
    settle();
    ASSERT_EQ(objects(*form).size(), before + 1);
    // A table first splits the paragraph it needs for itself.
    EXPECT_EQ(undoSteps(*form), steps + (c.kind == TOggettiHel::tabellaHtml ? 2 : 1));
    const std::vector<TOggettiHel> now = kinds(*form);
    EXPECT_NE(std::find(now.begin(), now.end(), c.kind), now.end());
    EXPECT_EQ(form->FReady, 1);
    EXPECT_EQ(form->FIdle, 1);
  }
  // Undo takes them out again, newest first, down to the typed text.
  while (undoSteps(*form) > 1) {
    form->Editing->Undo();
    settle();
  }
  EXPECT_TRUE(objects(*form).empty());
  EXPECT_EQ(stored(*form).find("<$"), std::string::npos);
  EXPECT_NE(stored(*form).find("ab"), std::string::npos);
}

// An author's table: typed into cell by cell right after its dialog closed
// (the window inactive meanwhile, as behind a modal dialog), saved and
// opened again with its text where it was typed.
TEST_F(MainFormInsertTest, ANewTableTakesWhatIsTypedCellByCellAndKeepsItAcrossASave) {
  auto form = start();
  type(*form, QStringLiteral("Prima"));
  // Tab in the page's text leaves the focus there (it inserts nothing).
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" riga"));
  settle();
  ASSERT_EQ(box(*form)->Paragraphs[0]->Text, "Prima riga");
  enter(*form);
  form->RunPropertyDialog = [](QDialog& d) {
    auto& t = dynamic_cast<TFnewTab&>(d);
    QApplication::setActiveWindow(&t);
    t.ListBox1->setCurrentRow(2);
    t.BOkClick();
    return t.result();
  };
  form->Inserting->Table();
  QApplication::setActiveWindow(form.get());
  settle();
  const auto tableOf = [&]() -> TMyyTable* {
    for (TAEHoggetto* o : objects(*form))
      if (auto* view = dynamic_cast<TMyyTable*>(o->View())) return view;
    return nullptr;
  };
  TMyyTable* table = tableOf();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->RowCount(), 3);
  EXPECT_EQ(QApplication::focusWidget(), table->CellAt(0, 0));
  EXPECT_EQ(form->Editor->ActiveControl.data(), table->CellAt(0, 0));
  const auto keys = [](const QString& text) {
    for (const QChar ch : text)
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    settle();
  };
  keys(QStringLiteral("Luned\u00EC"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  keys(QStringLiteral("9-13"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  keys(QStringLiteral("Marted\u00EC"));
  settle();
  const auto cellText = [](TMyyTable& t, int row, int column) {
    TAEHbox* cell = t.CellAt(row, column);
    return cell && !cell->Paragraphs.empty() ? cell->Paragraphs.front()->Text : std::string("?");
  };
  EXPECT_EQ(cellText(*table, 0, 0), "Luned\xEC");
  EXPECT_EQ(cellText(*table, 0, 1), "9-13");
  EXPECT_EQ(cellText(*table, 0, 2), "Marted\xEC");
  EXPECT_EQ(box(*form)->Paragraphs[0]->Text, "Prima riga");

  // Tab in the last cell adds a row; undoing it leaves the caret in the
  // table, where the next keys go.
  table->CellAt(2, 2)->FocusAtStart();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  settle();
  ASSERT_EQ(table->RowCount(), 4);
  form->Editing->Undo();
  settle();
  ASSERT_EQ(table->RowCount(), 3);
  keys(QStringLiteral("!"));
  EXPECT_EQ(cellText(*table, 2, 0), "!");
  EXPECT_EQ(form->Editor->ActiveControl.data(), table->CellAt(2, 0));

  saveAs = folder.filePath(QStringLiteral("tabella.aeh"));
  ASSERT_TRUE(form->Session->FileSaveAs());
  form->Session->LoadDocument(saveAs, false);
  settle();
  table = tableOf();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(cellText(*table, 0, 0), "Luned\xEC");
  EXPECT_EQ(cellText(*table, 0, 1), "9-13");
  EXPECT_EQ(cellText(*table, 0, 2), "Marted\xEC");
  EXPECT_EQ(cellText(*table, 2, 0), "!");
  // Its rows and columns, as wide as the page allows and one line high.
  const int lineHeight = table->CellAt(0, 0)->height();
  EXPECT_GT(table->width(), box(*form)->width() * 9 / 10);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(table->CellAt(r, c)->width(), table->width() / 3, 4) << r << "," << c;
      EXPECT_EQ(table->CellAt(r, c)->height(), lineHeight) << r << "," << c;
    }
  EXPECT_LT(lineHeight, 40);
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(MainFormInsertTest, ACancelledDialogInsertsNothingAndFreesTheGuard) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  const std::string before = stored(*form);
  int shown = 0;
  form->RunPropertyDialog = [&](QDialog&) {
    ++shown;
    return 0;
  };
  form->ObjectDialogHook = form->RunPropertyDialog;
  form->Following->LinkTargetHook = [&](const LinkTargetRequest& request) {
    ++shown;
    EXPECT_EQ(request.Mode, ChooserMode::EmbeddedFile);
    return LinkTargetChoice{};
  };
  form->Inserting->Table();
  form->Inserting->FormStart();
  form->dispatch(MainCommand::InsertMultimedia);
  form->Inserting->Multimedia(TFmultimedia::GenericSheet, NoRef);
  form->Inserting->Multimedia(TFmultimedia::CustomSheet, NoRef);
  form->Inserting->Flash();
  form->Inserting->InlineObject(TFcommenti::Html);
  form->Inserting->InlineObject(TFcommenti::LanciaFinestra);
  form->Inserting->FloatingFrame();
  settle();
  EXPECT_EQ(shown, 9);
  EXPECT_EQ(stored(*form), before);
  EXPECT_EQ(undoSteps(*form), 1);  // the typing
  EXPECT_EQ(form->FReady, 1);
  EXPECT_EQ(form->FIdle, 1);
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(MainFormInsertTest, AFieldWithoutAFormStartAsksForOneAndCancellingItInsertsNothing) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  int shown = 0;
  // No: nothing at all.
  answerField(*form, true, &shown);
  script.answer(7);
  form->Inserting->FormField();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Inserisco un marcatore di inizio modulo")));
  EXPECT_EQ(shown, 0);
  // Yes, then the marker cancelled: nothing either, the field dialog never opens.
  answerField(*form, false, &shown);
  script.answer(6);
  form->Inserting->FormField();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(objects(*form).empty());
  EXPECT_EQ(form->FReady, 1);
  EXPECT_EQ(form->FIdle, 1);
}

TEST_F(MainFormInsertTest, TheMarkerMadeByTheFormRuleGoesToTheStartAndASecondFieldAsksNothing) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  answerField(*form, true);
  script.answer(6);
  form->Inserting->FormField();
  settle();
  EXPECT_EQ(kinds(*form), (std::vector<TOggettiHel>{TOggettiHel::inizioForm, TOggettiHel::inputStat}));
  // The field went in where the caret was: after the text.
  const std::string text = box(*form)->Paragraphs.front()->Text;
  EXPECT_EQ(text.substr(1, 2), "ab");
  ASSERT_EQ(script.boxes().size(), 1u);

  script.clear();
  backToText(*form);
  form->Inserting->FormField();
  settle();
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(kinds(*form),
            (std::vector<TOggettiHel>{TOggettiHel::inizioForm, TOggettiHel::inputStat, TOggettiHel::inputStat}));
}

// A field put into a table cell of a page without a form start: the marker
// the question offers "a inizio pagina" goes to the start of the page's text,
// not into the cell, and the field stays in its cell.
TEST_F(MainFormInsertTest, TheMarkerMadeFromATableCellGoesToTheStartOfThePage) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  enter(*form);
  form->RunPropertyDialog = [](QDialog& d) {
    auto& t = dynamic_cast<TFnewTab&>(d);
    t.BOkClick();
    return t.result();
  };
  form->Inserting->Table();
  settle();
  TMyyTable* table = nullptr;
  for (TAEHoggetto* o : objects(*form))
    if (auto* view = dynamic_cast<TMyyTable*>(o->View())) table = view;
  ASSERT_NE(table, nullptr);
  TAEHbox* cell = table->CellAt(0, 1);
  ASSERT_NE(cell, nullptr);
  cell->FocusAtStart();
  cell->BecomeActiveControl();
  settle();
  answerField(*form, true);
  script.answer(6);
  form->Inserting->FormField();
  settle();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(kinds(*form), (std::vector<TOggettiHel>{TOggettiHel::inizioForm, TOggettiHel::tabellaHtml}));
  EXPECT_EQ(box(*form)->Paragraphs.front()->Text.substr(1, 2), "ab");
  ASSERT_FALSE(cell->Paragraphs.empty());
  const TAEHparag& inCell = *cell->Paragraphs.front();
  ASSERT_FALSE(inCell.Objects().empty());
  EXPECT_EQ(inCell.Objects().size(), 1u);
  EXPECT_EQ(inCell.Objects().front()->Kind(), TOggettiHel::inputStat);
}

TEST_F(MainFormInsertTest, AnchorsAreNumberedAfterTheHighestOfThePage) {
  auto form = start();
  type(*form, QStringLiteral("a"));
  const auto numbers = [&] {
    std::vector<int> found;
    for (const TAEHoggetto* o : objects(*form)) found.push_back(o->Record().i32(rec::shortobj::Number));
    return found;
  };
  form->Inserting->Anchor();
  settle();
  EXPECT_EQ(form->FLastAnchor, 0);
  for (int i = 0; i < 2; ++i) {
    backToText(*form);
    form->Inserting->Anchor();
    settle();
  }
  EXPECT_EQ(numbers(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(objects(*form)[0]->Subtype(), 14);
  // The two lower ones deleted: the next is still the highest plus one.
  backToText(*form, Qt::Key_Home);
  TAEHbox* b = box(*form);
  QTest::keyClick(b, Qt::Key_Right);
  QTest::keyClick(b, Qt::Key_Delete);
  QTest::keyClick(b, Qt::Key_Delete);
  settle();
  EXPECT_EQ(numbers(), (std::vector<int>{2}));
  backToText(*form);
  form->Inserting->Anchor();
  settle();
  EXPECT_EQ(numbers(), (std::vector<int>{2, 3}));
  EXPECT_EQ(form->FLastAnchor, 3);
}

// An object inserted in a table cell takes the focus once the cell's paint
// that placed its view is over: taken within it, the cell's table lost its
// selection and header strip while the page was being painted, and the
// program ended.
TEST_F(MainFormInsertTest, AnAnchorInATableCellTakesTheFocusAfterThePaintThatPlacesIt) {
  auto form = start();
  type(*form, QStringLiteral("a"));
  form->RunPropertyDialog = [](QDialog& d) {
    auto& t = dynamic_cast<TFnewTab&>(d);
    t.Erighe->SetValue(2);
    t.Ecolonne->SetValue(2);
    t.BOkClick();
    return t.result();
  };
  form->Inserting->Table();
  settle();
  auto* cell = qobject_cast<TAEHbox*>(form->Editor->ActiveControl.data());
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->OuterBox(), nullptr);
  QTest::keyClicks(cell, QStringLiteral("x"));
  settle();
  ASSERT_TRUE(form->dispatch(MainCommand::InsertAnchor));
  // The cell paints the new anchor's view where it stands.
  form->repaint();
  settle();
  TAEHoggetto* anchor = nullptr;
  for (const auto& p : cell->Paragraphs)
    for (int k = 0; k < static_cast<int>(p->Text.size()); ++k)
      if (TAEHoggetto* o = p->ObjectAt(k); o && o->Kind() == TOggettiHel::shortObj) anchor = o;
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->Subtype(), 14);
  auto* view = dynamic_cast<TMyyVisual*>(anchor->View());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(form->Editor->ActiveControl.data(), view);
}

// The author inserts an anchor and types on at once: the anchor's new view
// has the focus, and the letters go on right after it.
TEST_F(MainFormInsertTest, WhatIsTypedRightAfterAnAnchorGoesOnAfterIt) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  ASSERT_TRUE(form->dispatch(MainCommand::InsertAnchor));
  form->repaint();
  settle();
  ASSERT_EQ(kinds(*form), (std::vector<TOggettiHel>{TOggettiHel::shortObj}));
  ASSERT_EQ(QApplication::focusWidget(), dynamic_cast<QWidget*>(objects(*form)[0]->View()));
  // Each key goes where the focus is then, as the author's do.
  for (const char key : {'c', 'd'}) {
    QTest::keyClick(QApplication::focusWidget(), key);
    settle();
  }
  TAEHbox* b = box(*form);
  const TAEHparag& paragraph = *b->Paragraphs[static_cast<std::size_t>(b->HeaderCount)];
  EXPECT_EQ(paragraph.Text, "ab cd");
  EXPECT_EQ(paragraph.ObjectAt(2), objects(*form)[0]);
  EXPECT_EQ(QApplication::focusWidget(), b);
}

TEST(FlashTemplate, FillsTheFileAndTheNameInOnePass) {
  struct Row {
    const char* file;
    const char* name;
  };
  const Row rows[] = {
      {"filmato.swf", "filmato"},
      {"OxelName.swf", "XalvName"},         // the placeholder itself
      {"MyOxelName.swf", "MyOxelName"},     // holds it: put in once, not searched again
      {"C:\\dati\\mio-film 2.swf", "mio film 2"},
      {"senza", "senza"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    EXPECT_EQ(FillFlashTemplate("<embed src=\"!RefL:xx000000\" name=\"OxelName\" id=\"OxelName\">", 10, row.file),
              std::string("<embed src=\"!RefF:0300000a\" name=\"") + row.name + "\" id=\"" + row.name + "\">");
  }
  EXPECT_EQ(FillFlashTemplate("Oxel!RefL:xx00000", 1, "a.swf"), "Oxel!RefL:xx00000");
}

TEST_F(MainFormInsertTest, AFlashMovieIsAGenericObjectMadeFromTheTemplate) {
  auto form = start();
  type(*form, QStringLiteral("a"));
  auto file = std::make_unique<TAEHoggetto>();
  file->SetKind(TOggettiHel::genLink);
  file->SetDocument(form->mainAEHset);
  file->Clear();
  file->InitDefaults();
  file->SetFileName("OxelName.SWF");
  TAEHoggetto* movieFile = TAEHoggetto::RegisterInSet(std::move(file));
  form->Following->LinkTargetHook = [&](const LinkTargetRequest& request) {
    EXPECT_EQ(request.Mode, ChooserMode::EmbeddedFile);
    EXPECT_FALSE(request.OnLink);
    LinkTargetChoice choice;
    choice.Ok = true;
    choice.Chosen = movieFile;
    return choice;
  };
  // The multimedia dialog's Flash shortcut runs the Flash command.
  form->ObjectDialogHook = [](QDialog&) { return TFmultimedia::InsertFlash; };
  form->dispatch(MainCommand::InsertMultimedia);
  settle();
  ASSERT_EQ(objects(*form).size(), 1u);
  const TAEHoggetto* movie = objects(*form)[0];
  EXPECT_EQ(movie->Kind(), TOggettiHel::multiMedia);
  EXPECT_EQ(movie->Subtype(), 5);
  EXPECT_EQ(movie->Record().i16(rec::media::Width), 50);
  EXPECT_EQ(movie->Record().i16(rec::media::Height), 50);
  EXPECT_EQ(movie->Record().u8(rec::media::Percent), 1);
  EXPECT_EQ(movie->Record().i32(rec::media::Object), movieFile->GetRef());
  const QByteArray html = AttrBlockText(movie->AttrBlock());
  EXPECT_TRUE(html.contains("XalvName")) << html.toStdString();
  EXPECT_FALSE(html.contains("OxelName"));
  EXPECT_TRUE(html.contains("!RefF:03" + QByteArray::fromStdString(IntToHexLower(movieFile->Index(), 6))));
  EXPECT_TRUE(script.boxes().empty());  // ".SWF" is a Flash extension too

  // Another extension is warned about; a missing template is said, and the
  // movie goes in without HTML.
  movieFile->SetFileName("filmato.gif");
  form->FlashTemplateFile = folder.filePath(QStringLiteral("manca.txt"));
  backToText(*form);
  form->Inserting->Flash();
  settle();
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("L'estensione del file Flash dovrebbe essere .swf!"));
  EXPECT_EQ(script.boxes()[1].text, QStringLiteral("File non trovato: ") + form->FlashTemplateFile);
  ASSERT_EQ(objects(*form).size(), 2u);
  EXPECT_TRUE(AttrBlockText(objects(*form)[1]->AttrBlock()).isEmpty());
}

TEST_F(MainFormInsertTest, TheContextMenusShowTheInsertMenusItemsInItsOrder) {
  auto form = start();
  ASSERT_NE(form->Inserisci2, nullptr);
  EXPECT_EQ(form->Inserisci2->title(), QStringLiteral("&Inserisci"));
  EXPECT_EQ(form->Inserisci2->actions(), form->Inserisci1->actions());
  for (QMenu* menu : {form->PopupMenuCorniceFiglia, form->PopupMenuCorniceUnica, form->PopupMenuTabella,
                      form->PopupSpecLink, form->PopupGenLink}) {
    SCOPED_TRACE(menu->objectName().toStdString());
    ASSERT_GE(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(1), form->Inserisci2->menuAction());
  }
  // Items added to the Insert menu later reach the submenu when a context
  // menu opens, and the main menu keeps them all.
  QAction* later = form->Inserisci1->addAction(QStringLiteral("dopo"));
  SetPopupComponent(form->PopupMenuCorniceFiglia, box(*form));
  emit form->PopupMenuCorniceFiglia->aboutToShow();
  EXPECT_EQ(form->Inserisci2->actions(), form->Inserisci1->actions());
  EXPECT_TRUE(form->Inserisci2->actions().contains(later));
  EXPECT_EQ(form->FPopupControl.data(), box(*form));
  emit form->Inserisci1->aboutToShow();
  EXPECT_TRUE(form->Inserisci1->actions().contains(form->Tabella1));

  // The toolbar follows the text being edited, and goes with the other
  // editing toolbars.
  type(*form, QStringLiteral("x"));
  EXPECT_TRUE(form->ToolbarInserimenti->isVisible());
  EXPECT_FALSE(form->ToolbarInserimenti->Disabled());
  form->HideEditingToolbars();
  EXPECT_FALSE(form->ToolbarInserimenti->isVisible());

  // The toolbar's buttons by name; the custom button drops down the quick components.
  for (const char* name : {"TableButton", "InputsButton", "AniButton", "FloatingButton", "CustomButton"})
    EXPECT_NE(form->ToolbarInserimenti->findChild<QToolButton*>(QString::fromLatin1(name)), nullptr) << name;
  auto* custom = form->ToolbarInserimenti->findChild<QToolButton*>(QStringLiteral("CustomButton"));
  EXPECT_EQ(custom->menu(), form->PopupMenuCus);
  EXPECT_NE(form->PopupMenuCus->findChild<QAction*>(QStringLiteral("MenuItem12")), nullptr);
  EXPECT_EQ(form->Editor->PopupInput.data(), form->PopupMenuInput);
  EXPECT_EQ(form->Editor->PopupInactive.data(), form->PopupHeader);
}

} // namespace

namespace {

using namespace main_form_testing;

class MainFormPopupTest : public MainFormFixture {};

// The "go to the referred page" items of the object menus learn the object
// a referring marker names as their menu is prepared.
TEST_F(MainFormPopupTest, AReferringMarkersMenuOffersItsReferredObject) {
  auto form = start();
  type(*form, QStringLiteral("a"));
  QAction* first = form->Vaiapaginariferita1;
  QAction* second = form->Vaiapaginariferita2;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  TAEHoggetto* page = form->Feedback->GetCurrentPage();
  auto marker = std::make_unique<TAEHoggetto>();
  marker->SetKind(TOggettiHel::shortObj);
  marker->SetDocument(form->mainAEHset);
  marker->Clear();
  marker->InitDefaults();
  marker->SetSubtype(13);
  marker->Record().setI32(rec::shortobj::Number, page->GetRef());
  ASSERT_TRUE(form->Editor->ActiveSelAttributes()->InsertObject(std::move(marker), false));
  settle();
  TAEHoggetto* placed = nullptr;
  for (const auto& p : box(*form)->Paragraphs)
    for (int k = 0; k < static_cast<int>(p->Text.size()); ++k)
      if (TAEHoggetto* o = p->ObjectAt(k)) placed = o;
  ASSERT_NE(placed, nullptr);
  QObject* view = dynamic_cast<QObject*>(placed->View());
  ASSERT_NE(view, nullptr);

  second->setVisible(true);
  SetPopupComponent(form->PopupMenuSemplice, view);
  emit form->PopupMenuSemplice->aboutToShow();
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->data().toInt(), page->GetRef());
  EXPECT_FALSE(second->isVisible());  // shown for a database component only
  EXPECT_EQ(form->FPopupControl.data(), view);

  // Opened on a text box: nothing to go to.
  SetPopupComponent(form->PopupMenuSemplice, box(*form));
  emit form->PopupMenuSemplice->aboutToShow();
  EXPECT_FALSE(first->isVisible());
}

// "Inserisci oggetto multimediale", "scegli file...": the full path the
// author types into the chooser's disk field and Enter take that file, not
// the one the list highlights, and the kind of media follows the file.
TEST_F(MainFormInsertTest, TheMediaFileTypedIsTheOneTaken) {
  QTemporaryDir listed;
  QTemporaryDir elsewhere;
  auto write = [](const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
  };
  write(listed.filePath(QStringLiteral("prova.aeh")));
  write(listed.filePath(QStringLiteral("filmato.avi")));
  const QString typed = elsewhere.filePath(QStringLiteral("suono.wav"));
  write(typed);
  WriteOption(QStringLiteral("LinkFromDisk"), listed.path());
  auto form = start();

  // The chooser the button runs modally, driven as the author does once it
  // is up; a chooser still open long after is cancelled, so that nothing
  // waits for ever.
  int ticks = 0;
  bool typedIn = false;
  QString highlighted;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* chooser = qobject_cast<TFCollega*>(QApplication::activeModalWidget());
    if (!chooser) return;
    if (typedIn) {
      if (++ticks > 500) chooser->BAnnullaClick();
      return;
    }
    typedIn = true;
    ASSERT_EQ(chooser->PageControlZip->currentWidget(), chooser->TSdisco);
    TQoFileListView* list = chooser->QoFileListViewZip;
    for (int i = 0; i < list->ItemCount(); ++i)
      if (list->Item(i).Caption == QStringLiteral("prova.aeh")) list->SetItemIndex(i);
    highlighted = chooser->SelectedDiskFile();
    chooser->EditFileZip->setFocus();
    chooser->EditFileZip->selectAll();
    QTest::keyClicks(chooser->EditFileZip, typed);
    QTest::keyClick(chooser->EditFileZip, Qt::Key_Return);
  });
  QString shownName;
  bool audio = false;
  form->ObjectDialogHook = [&](QDialog& d) {
    auto& m = dynamic_cast<TFmultimedia&>(d);
    m.show();
    driver.start(10);
    QTest::mouseClick(m.Bname, Qt::LeftButton);
    driver.stop();
    shownName = m.Bname->text();
    audio = m.RBaudio->isChecked();
    m.BOkClick();
    return m.result();
  };
  ASSERT_TRUE(form->dispatch(MainCommand::InsertMultimedia));
  EXPECT_TRUE(typedIn);
  EXPECT_EQ(QFileInfo(highlighted).fileName(), QStringLiteral("prova.aeh"));
  EXPECT_EQ(shownName, QStringLiteral("suono.wav"));
  EXPECT_TRUE(audio);
  EXPECT_EQ(kinds(*form), std::vector<TOggettiHel>{TOggettiHel::multiMedia});
}

} // namespace
