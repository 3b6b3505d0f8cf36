// The style commands without the main window: a real frame set and text box,
// the toolbars' boxes and the ruler as bare widgets, the window and the
// selection feedback played by fakes that record what they were asked.

#include "mainwindow/widgets/editing_commands.h"
#include "mainwindow/widgets/style_commands.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "editor/widgets/text_box/page_view_host.h"
#include "editing_fixtures.h"
#include "../foundation/modal_dialogs.h"
#include "foundation/widgets/ruler.h"
#include "foundation/widgets/spin_edit.h"
#include "mainwindow/widgets/main_services.h"
#include "recording_runner.h"
#include "tables_document.h"
#include "service_fakes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace editfx;

class StyleCommandsTest : public EditingTest {
 protected:
  void SetUp() override {
    show("<Z S0 >uno due tre");
    frameSet->SetActiveControl(box);
    caret(0, 0);
    sizeBox.SetMinValue(1);
    sizeBox.SetMaxValue(999);
    ruler = new TQoRuler(frameSet.get());
    ruler->setGeometry(0, 0, 400, 20);

    services.Window = &runner;
    services.Feedback = std::make_unique<fakes::CountingFeedback>(services, doc, *frameSet);
    EditingWindow editingWindow;
    editingWindow.Ruler = ruler;
    services.Editing = std::make_unique<EditingCommands>(services, *frameSet, doc, std::move(editingWindow));
    editing = services.Editing.get();
    services.Styles = std::make_unique<StyleCommands>(services, *frameSet, doc,
                                                      StyleWindow{&sizeBox, &styleBox, ruler, frameSet.get(), &writing});
    styles = services.Styles.get();
  }

  // A paragraph style of the document with that name.
  void addStyle(const std::string& name) {
    std::unique_ptr<TAEHoggetto> style = para().CreateStyleObject();
    style->SetName(name);
    TAEHoggetto::RegisterInSet(std::move(style));
  }

  // The name the next styles dialog shows, confirmed with OK (or cancelled).
  void answerStylesDialog(bool confirm) {
    auto shown = std::make_shared<QString>();
    modal::whenShown([shown, confirm](QDialog* dialog) {
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("Enome"))) *shown = name->text();
      if (confirm) dialog->findChild<QPushButton*>(QStringLiteral("BOk"))->click();
      else dialog->reject();
    });
    lastAnswer = shown;
  }

  TQoSpinEdit sizeBox;
  QComboBox styleBox;
  TQoRuler* ruler = nullptr;  // a child of the frame set
  quint8 writing = 0;
  fakes::RecordingRunner runner;
  bool& helpMode = runner.helpMode;
  std::shared_ptr<QString> lastAnswer;
  MainServices services;
  EditingCommands* editing = nullptr;
  StyleCommands* styles = nullptr;
  int shownText() const { return static_cast<const fakes::CountingFeedback&>(*services.Feedback).textShown; }
};

// The size box takes what the author typed within its limits, shows the
// size applied and applies it; the box-writing flag is down afterwards, and
// while it is up (the window writing its boxes) the box changes nothing.
TEST_F(StyleCommandsTest, TheSizeBoxAppliesItsNumberWithinItsLimits) {
  select(0, 0, 0, 3);
  for (const auto& [typed, applied] : {std::pair{"0", 1}, {"abc", 10}, {"5000", 999}, {"18", 18}}) {
    sizeBox.setText(QString::fromLatin1(typed));
    styles->ApplySizeBox();
    select(0, 0, 0, 3);
    EXPECT_EQ(text().GetSize(), applied) << typed;
    EXPECT_EQ(sizeBox.text(), QString::number(applied)) << typed;
    EXPECT_EQ(writing, 0) << typed;
  }
  writing = 1;
  sizeBox.setText(QStringLiteral("30"));
  styles->ApplySizeBox();
  select(0, 0, 0, 3);
  EXPECT_EQ(text().GetSize(), 18);
}

// The style box lists the document's styles in alphabetical order whatever
// their letter case, as the styles window lists them, and then the entry for
// a new one; the text it shows stays. Nothing in help-viewer mode.
TEST_F(StyleCommandsTest, TheStyleBoxListsTheStylesAndKeepsItsText) {
  addStyle("Citazione");
  addStyle("appunti");
  addStyle("Zampa");
  styleBox.setEditable(true);
  styleBox.setEditText(QStringLiteral("scritto"));
  styles->FillStyleBox();
  ASSERT_GE(styleBox.count(), 2);
  EXPECT_GE(styleBox.findText(QStringLiteral("Citazione")), 0);
  QStringList names;
  for (int i = 0; i + 1 < styleBox.count(); ++i) names << styleBox.itemText(i);
  const int appunti = static_cast<int>(names.indexOf(QStringLiteral("appunti")));
  EXPECT_LT(appunti, names.indexOf(QStringLiteral("Citazione"))) << names.join(QLatin1Char('|')).toStdString();
  EXPECT_GT(appunti, names.indexOf(QStringLiteral("[nessuno stile]"))) << names.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(names.last(), QStringLiteral("Zampa"));
  EXPECT_EQ(styleBox.itemText(styleBox.count() - 1), QString::fromLatin1(EditingCommands::CustomStyleEntry));
  EXPECT_EQ(styleBox.currentText(), QStringLiteral("scritto"));
  EXPECT_EQ(writing, 0);

  helpMode = true;
  addStyle("Nota");
  styles->FillStyleBox();
  EXPECT_LT(styleBox.findText(QStringLiteral("Nota")), 0);
}

// "Nuovo stile..." proposes the first free "Nuovo stile N"; confirmed, the
// style exists, the box shows it and the paragraph keeps its own style.
// Cancelled, nothing is made and the focus goes back to the text.
TEST_F(StyleCommandsTest, ANewStyleTakesTheFirstFreeNameAndTheBoxShowsIt) {
  addStyle("Nuovo stile 0");
  styleBox.setEditable(true);
  const std::string before = para().GetStyleName();

  answerStylesDialog(false);
  styles->NewStyle();
  EXPECT_EQ(*lastAnswer, QStringLiteral("Nuovo stile 1"));
  EXPECT_FALSE(aeh::FindParaStyle(doc, "Nuovo stile 1"));
  EXPECT_EQ(runner.refocused, 1);

  answerStylesDialog(true);
  styles->NewStyle();
  EXPECT_EQ(*lastAnswer, QStringLiteral("Nuovo stile 1"));
  EXPECT_TRUE(aeh::FindParaStyle(doc, "Nuovo stile 1"));
  EXPECT_EQ(styles->LastStyleName(), "Nuovo stile 1");
  EXPECT_EQ(styleBox.currentText(), QStringLiteral("Nuovo stile 1"));
  EXPECT_GE(styleBox.findText(QStringLiteral("Nuovo stile 1")), 0);
  EXPECT_EQ(para().GetStyleName(), before);
  EXPECT_EQ(runner.runs(), 2u);
  EXPECT_EQ(writing, 0);
}

// A style made in the list of "Stili..." stays in the document whatever
// button closes the dialog: the style box lists it after Annulla too.
TEST_F(StyleCommandsTest, TheStylesListMakesTheBoxListTheStylesWhateverTheButton) {
  styleBox.setEditable(true);
  styles->FillStyleBox();
  modal::whenShown([](QDialog* dialog) {
    dialog->findChild<QAbstractButton*>(QStringLiteral("BnuovoStile"))->click();
    // The first close ends the new name's in-place edit, the second closes.
    dialog->reject();
    dialog->reject();
  });
  styles->StyleList();
  EXPECT_TRUE(aeh::FindParaStyle(doc, "Nuovo stile 0"));
  EXPECT_GE(styleBox.findText(QStringLiteral("Nuovo stile 0")), 0);
  EXPECT_EQ(writing, 0);
}

// "Stile paragrafo..." opens the styles dialog on the caret paragraph's
// style; confirmed, the style box shows it. Outside edit mode there is no
// paragraph to ask about.
TEST_F(StyleCommandsTest, TheParagraphStyleDialogOpensOnTheCaretsStyle) {
  addStyle("Nota");
  para().SetStyle("Nota");
  styleBox.setEditable(true);
  QString shown;
  modal::whenShown([&](QDialog* dialog) {
    shown = dialog->findChild<QLineEdit*>(QStringLiteral("Enome"))->text();
    dialog->findChild<QPushButton*>(QStringLiteral("BOk"))->click();
  });
  styles->ParagraphStyle();
  EXPECT_EQ(shown, QStringLiteral("Nota"));
  EXPECT_EQ(styles->LastStyleName(), "Nota");
  EXPECT_EQ(styleBox.currentText(), QStringLiteral("Nota"));
  EXPECT_EQ(runner.refocused, 1);

  frameSet->SetReadOnly(true);
  styles->ParagraphStyle();
  EXPECT_EQ(runner.refocused, 2);
}

// Enter in the style box on a name no style has makes that style from the
// caret paragraph, and the paragraph takes it.
TEST_F(StyleCommandsTest, EnterOnANewNameMakesTheStyleAndAppliesIt) {
  styleBox.setEditable(true);
  styleBox.setEditText(QStringLiteral("Titolo"));
  answerStylesDialog(true);
  styles->EnterStyleBox();
  EXPECT_EQ(*lastAnswer, QStringLiteral("Titolo"));
  EXPECT_TRUE(aeh::FindParaStyle(doc, "Titolo"));
  EXPECT_EQ(para().GetStyleName(), "Titolo");
  EXPECT_GE(shownText(), 1);
  EXPECT_EQ(writing, 0);

  // Outside edit mode the box names nothing.
  frameSet->SetReadOnly(true);
  styleBox.setEditText(QStringLiteral("Altro"));
  styles->EnterStyleBox();
  EXPECT_FALSE(aeh::FindParaStyle(doc, "Altro"));
}

// The caret paragraph's own style picked while its text looks otherwise:
// the question changes the style after the text (through the styles
// dialog) or the text after the style; a text that looks like its style
// asks nothing.
TEST_F(StyleCommandsTest, TheQuestionChangesTheStyleOrTheText) {
  addStyle("Citazione");
  para().SetStyle("Citazione");
  styleBox.setEditable(true);
  styleBox.setEditText(QStringLiteral("Citazione"));
  const auto styleSize = [this] { return aeh::FindParaStyle(doc, "Citazione")->Record().i16(rec::style::FontSize); };
  const auto textSize = [this] {
    select(0, 0, 0, 3);
    return text().GetSize();
  };
  ASSERT_EQ(styleSize(), 10);

  // Nothing differs: no question.
  caret(0, 1);
  styles->AskStyleFromSelection("Citazione");
  EXPECT_EQ(runner.refocused, 1);

  // The text reformatted with the style.
  select(0, 0, 0, 3);
  text().SetSize(20);
  caret(0, 1);
  QString asked;
  modal::whenShown([&](QDialog* dialog) {
    asked = dialog->findChild<QLabel*>(QStringLiteral("Label1"))->text();
    dialog->findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->setChecked(true);
    dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  });
  styles->AskStyleFromSelection("Citazione");
  EXPECT_EQ(asked, QStringLiteral("Stile \"Citazione\""));
  EXPECT_EQ(textSize(), 10);
  EXPECT_EQ(styleSize(), 10);

  // The style changed after the text.
  select(0, 0, 0, 3);
  text().SetSize(20);
  caret(0, 1);
  modal::whenShown([&](QDialog* dialog) {
    modal::whenShown([](QDialog* stylesDialog) {
      stylesDialog->findChild<QPushButton*>(QStringLiteral("BOk"))->click();
    });
    dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  });
  styles->AskStyleFromSelection("Citazione");
  EXPECT_EQ(styleSize(), 20);
  EXPECT_EQ(textSize(), 20);
}

// The ruler is put over the box's scroll origin; for a box not shown yet it
// tries again every 100 ms until the box is shown.
TEST_F(StyleCommandsTest, TheRulerFollowsTheBoxOnceItHasAPlace) {
  const int origin = box->mapTo(frameSet.get(), QPoint(box->GetScrollLeft(), 0)).x();
  styles->PlaceRuler(box);
  EXPECT_EQ(ruler->WindowStartOfs(), origin);
  EXPECT_EQ(ruler->WindowSize(), box->GetLayoutWidth());

  ruler->SetWindowStartOfs(0);
  frameSet->hide();
  styles->PlaceRuler(box);
  QTest::qWait(250);
  EXPECT_EQ(ruler->WindowStartOfs(), 0);
  frameSet->show();
  // Its next try finds the box shown, however busy the machine is.
  QTRY_COMPARE_WITH_TIMEOUT(ruler->WindowStartOfs(), origin, 20000);

  // Not a text box: nothing.
  ruler->SetWindowStartOfs(0);
  styles->PlaceRuler(frameSet.get());
  EXPECT_EQ(ruler->WindowStartOfs(), 0);
}

// A table cell keeps its text the cell padding from its edges: the ruler's
// window is that text's width, so that the first line starts under the
// first-line marker and a right-aligned line ends under the right marker
// (they stood the padding away from the text, and a marker dropped on a
// place put the text the padding further in).
TEST_F(StyleCommandsTest, TheRulerOverACellMeasuresFromInsideItsPadding) {
  InstallEditorViewFactories(doc, &measurer);
  for (const int padding : {0, 20}) {
    TAEHoggetto* t = tabledoc::table(doc, 1, tabledoc::percents({50, 50}), 2, padding);
    show("<Z S0 >prima<Z S0 >" + tabledoc::marker(t->GetRef()) +
         "<Z S0 I15 l10 r20 >abc<Z S0 A1 l10 r20 >def<T><Z S0 >ghi<T><Z S0 >dopo");
    // Painting places the table and its cells.
    QImage shown(box->size(), QImage::Format_RGB32);
    box->render(&shown);
    TMyyTable* view = tabledoc::tableIn(box);
    ASSERT_NE(view, nullptr);
    TAEHbox* cell = view->CellAt(0, 0);
    ASSERT_EQ(cell->Paragraphs.size(), 2u);
    styles->PlaceRuler(cell);
    const TAEHline& first = cell->Paragraphs[0]->Lines[0];
    const TAEHline& right = cell->Paragraphs[1]->Lines[0];
    const int textStart = cell->mapTo(frameSet.get(), QPoint(first.Indent + first.Offset, 0)).x();
    const int textEnd = cell->mapTo(frameSet.get(), QPoint(right.Indent + right.Offset + right.Width, 0)).x();
    EXPECT_EQ(ruler->WindowStartOfs() + 10 + 15, textStart) << padding;
    EXPECT_EQ(ruler->WindowStartOfs() + ruler->WindowSize() - 20, textEnd) << padding;
  }
}

// A page scrolled sideways (a word wider than the page) keeps the ruler over
// the text's unscrolled origin, where the markers' values are measured from:
// the scroll neither shifts the ruler nor keeps it waiting for a place.
TEST_F(StyleCommandsTest, AScrolledPageKeepsTheRulerAtTheTextsOrigin) {
  show("<Z S0 >" + std::string(400, 'x'));
  frameSet->SetActiveControl(box);
  QScrollBar* bar = box->PageView()->ScrollBox()->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 60);
  bar->setValue(0);
  styles->PlaceRuler(box);
  const int origin = ruler->WindowStartOfs();
  for (const int scrolled : {20, 60}) {
    bar->setValue(scrolled);
    ASSERT_EQ(box->GetScrollLeft(), scrolled);
    ruler->SetWindowStartOfs(origin + 1);
    styles->PlaceRuler(box);
    QTest::qWait(150);
    EXPECT_EQ(ruler->WindowStartOfs(), origin) << scrolled;
  }
}

// A marker drag hides the caret while it lasts and shows it again only when
// it was shown before.
TEST_F(StyleCommandsTest, ADragHidesTheCaretWhileItLasts) {
  for (const bool shownBefore : {true, false}) {
    box->SetCaretShown(shownBefore);
    styles->RulerMoveStart();
    EXPECT_FALSE(box->CaretShown) << shownBefore;
    styles->RulerMoveStop();
    EXPECT_EQ(box->CaretShown, shownBefore) << shownBefore;
  }
}

} // namespace
