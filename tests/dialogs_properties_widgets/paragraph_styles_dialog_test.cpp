// The paragraph styles dialog and the style import: what OK, Annulla, a pick
// in the list, a new style and a deletion leave in the document, its pages and
// its undo list.

#include "dialogs/properties/widgets/paragraph_styles_dialog.h"
#include "dialogs/properties/widgets/style_import_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "document/undo_list.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/style_view.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/font_color_boxes.h"
#include "foundation/widgets/spin_edit.h"
#include "frame_set_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

TAEHoggetto* addStyle(TAEHset& doc, const std::string& name, int size = 10) {
  auto style = std::make_unique<TAEHoggetto>();
  style->SetKind(TOggettiHel::stileParagrafo);
  style->SetDocument(&doc);
  style->Clear();
  style->InitDefaults();
  style->SetName(name);
  style->Record().setI16(rec::style::FontSize, static_cast<std::int16_t>(size));
  return TAEHoggetto::RegisterInSet(std::move(style), -1);
}

std::vector<std::string> liveStyleNames(TAEHset& doc) {
  std::vector<std::string> names;
  for (int i = 0; i < aeh::KindCount(doc, StyleKind); ++i) {
    TAEHoggetto* s = aeh::ObjectAt(doc, StyleKind, i);
    if (s && !s->IsDeleted()) names.push_back(s->GetName());
  }
  return names;
}

// The values the dialog's sheets edit, as the record holds them.
std::vector<int> styleValues(const TAEHoggetto& style) {
  std::vector<int> values;
  for (int offset : {rec::style::FontSize, rec::style::FirstIndent, rec::style::LeftMargin, rec::style::RightMargin,
                     rec::style::TopMargin, rec::style::BottomMargin, rec::style::LineHeight, rec::style::LinkSize})
    values.push_back(style.Record().i16(offset));
  values.push_back(style.Record().u8(rec::style::Unit));
  return values;
}

class StylesDialogTest : public ::testing::Test {
 protected:
  StylesDialogTest() {
    arialStyleZero(doc);
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
    titolo = addStyle(doc, "Titolo", 20);  // index 2
    corpo = addStyle(doc, "Corpo", 12);    // index 3
  }
  std::unique_ptr<TFstili> dialog(int mode) {
    PropertyDialogHost host;
    host.Document = &doc;
    host.MainEditor = editor.get();
    auto d = std::make_unique<TFstili>(host, nullptr, &clock);
    d->DialogMode = mode;
    return d;
  }
  QStringList undoCaptions() { return aeh::UndoList(doc).UndoCaptions(); }

  testing_support::MessageScript boxes;
  FakeClock clock;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* titolo;
  TAEHoggetto* corpo;
  std::unique_ptr<TInsiemeCornici> editor;
};

TEST_F(StylesDialogTest, DeletingAStyleRewritesTheHeadsOfItsIndexOnlyAndShowsThePageAgain) {
  for (int i = 4; i <= 21; ++i) addStyle(doc, "Stile " + std::to_string(i));
  TAEHoggetto* page = addPage(doc, "<Z S2 >due<Z S21 >ventuno<Z S12 >dodici<Z S2 AL1 >ancora");
  editor = shownFrameSet(doc, clock);
  editor->SetSaveOnExit(true);
  editor->SetMainPageNumber(page->Index());
  auto d = dialog(0);
  d->StileDaMod = titolo;
  d->show();
  d->AskReplacement = [](const QStringList& names, QString& name) {
    EXPECT_TRUE(names.contains(QStringLiteral("Corpo")));
    name = QStringLiteral("corpo");
    return true;
  };
  boxes.answer(6);
  d->BCancClick();

  const QByteArray text = page->ContentBytes();
  EXPECT_TRUE(text.startsWith("<Z S3 >due<Z S21 >ventuno<Z S12 >dodici<Z S3 AL1 >ancora")) << text.constData();
  EXPECT_TRUE(titolo->IsDeleted());
  EXPECT_EQ(editor->MainPageNumber(), page->Index());
  EXPECT_EQ(d->StileDaMod, aeh::ObjectAt(doc, StyleKind, 0));
  EXPECT_TRUE(undoCaptions().isEmpty());
  EXPECT_TRUE(aeh::Modified(doc));
}

TEST_F(StylesDialogTest, DeletingRefusesAnUnknownReplacementAndKeepsStylesZeroAndOne) {
  auto d = dialog(0);
  d->show();
  d->AskReplacement = [](const QStringList&, QString& name) {
    name = QStringLiteral("Nessuno");
    return true;
  };
  d->AEHstili->SelectRef(titolo->GetRef());
  boxes.answer(6);
  d->BCancClick();
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes().back().text, QStringLiteral("Questo nome di stile non esiste!"));
  EXPECT_FALSE(titolo->IsDeleted());

  // Styles 0 and 1 are silently kept.
  d->AskReplacement = [](const QStringList&, QString& name) {
    name = QStringLiteral("Titolo");
    return true;
  };
  // Both, as a click and a Ctrl+click select them.
  d->AEHstili->SelectRef(MakeRef(StyleKind, 0));
  for (int i = 0; i < d->AEHstili->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = d->AEHstili->topLevelItem(i);
    if (item->data(0, TAEHListView::RefRole).toInt() == MakeRef(StyleKind, 1))
      d->AEHstili->setCurrentItem(item, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  ASSERT_EQ(d->AEHstili->selectedItems().size(), 2);
  boxes.answer(6);
  d->BCancClick();
  EXPECT_FALSE(aeh::ObjectAt(doc, StyleKind, 0)->IsDeleted());
  EXPECT_FALSE(aeh::ObjectAt(doc, StyleKind, 1)->IsDeleted());
}

TEST_F(StylesDialogTest, PendingEditsAreStoredBeforeADeletionAndTheResetPreviewNeverIs) {
  auto d = dialog(0);
  d->StileDaMod = corpo;
  d->show();
  d->FontSize->SetValue(30);
  d->ApplyFontAttributes();
  ASSERT_TRUE(d->StyleChanged);
  d->AskReplacement = [](const QStringList&, QString& name) {
    name = QStringLiteral("Corpo");
    return true;
  };
  d->AEHstili->SelectRef(titolo->GetRef());
  boxes.answer(6);
  d->BCancClick();
  EXPECT_EQ(corpo->Record().i16(rec::style::FontSize), 30);
  EXPECT_EQ(corpo->GetName(), "Corpo");
  EXPECT_TRUE(titolo->IsDeleted());
  for (const std::string& name : liveStyleNames(doc)) EXPECT_EQ(name.rfind("Nuovo stile", 0), std::string::npos) << name;
}

TEST_F(StylesDialogTest, ANewStyleTakesTheFirstFreeNumberAndStaysWhateverTheButton) {
  addStyle(doc, "Nuovo stile 0");
  addStyle(doc, "Nuovo stile 1");
  auto d = dialog(0);
  d->show();
  d->BnuovoStileClick();
  d->AEHstili->EndLabelEdit(true);
  TAEHoggetto* fresh = aeh::FindParaStyle(doc, "Nuovo stile 2");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(d->StileDaMod, fresh);
  d->BAnnullaClick();
  EXPECT_NE(aeh::FindParaStyle(doc, "Nuovo stile 2"), nullptr);
}

TEST_F(StylesDialogTest, ALengthTypedWithADecimalCommaMeansWhatItWouldWithThePoint) {
  auto d = dialog(1);
  d->StileDaMod = corpo;
  d->show();
  d->RGmis->SetItemIndex(0);  // cm
  d->RGmisClick();
  for (const char* typed : {"1,5", "1.5"}) {
    d->SEsx->setFocus();
    d->SEsx->selectAll();
    QTest::keyClicks(d->SEsx, typed);
    QTest::keyClick(d->SEsx, Qt::Key_Tab);
    EXPECT_NEAR(d->SEsx->value(), 1.5, 0.001) << typed;
    EXPECT_EQ(d->AEHstyleView1->PreviewStyle->Record().i16(rec::style::LeftMargin), 57) << typed;  // 1.5 cm
  }
}

TEST_F(StylesDialogTest, LengthsAreStoredInPixelsWhateverTheUnitShown) {
  auto d = dialog(1);
  d->StileDaMod = corpo;
  d->show();
  d->RGmis->SetItemIndex(0);  // cm
  d->RGmisClick();
  d->SEsx->setValue(1.0);
  EXPECT_EQ(d->AEHstyleView1->PreviewStyle->Record().i16(rec::style::LeftMargin), 38);
  d->RGmis->SetItemIndex(3);  // pt
  d->RGmisClick();
  EXPECT_NEAR(d->SEsx->value(), 28.5, 0.01);
  EXPECT_EQ(d->AEHstyleView1->PreviewStyle->Record().i16(rec::style::LeftMargin), 38);

  // "Interlinea" on a 10-point style: 13 pixels; off: none.
  d->FontSize->SetValue(10);
  d->ApplyFontAttributes();
  d->CBint->setChecked(true);
  d->CBintClick();
  EXPECT_EQ(d->AEHstyleView1->PreviewStyle->Record().i16(rec::style::LineHeight), 13);
  d->CBint->setChecked(false);
  d->CBintClick();
  d->SEsx->setValue(2.0);  // the other lengths are written again: "none" stays
  EXPECT_EQ(d->AEHstyleView1->PreviewStyle->Record().i16(rec::style::LineHeight), -32000);

  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(corpo->Record().i16(rec::style::LeftMargin), 3);  // 2 pt
  EXPECT_EQ(corpo->Record().u8(rec::style::Unit), 3);
  EXPECT_EQ(corpo->GetName(), "Corpo");
  EXPECT_EQ(undoCaptions(), QStringList{QStringLiteral("Modifica stile: Corpo")});
}

// A value out of its range is refused with its range, on its sheet, and the
// document's style keeps its values; once corrected, OK stores it.
TEST_F(StylesDialogTest, OkRefusesAValueOutOfItsRangeNamingTheRange) {
  struct Case {
    const char* what;
    std::function<void(TFstili&)> enter;
    int sheet;
    QString message;
  };
  const Case cases[] = {
      {"left margin", [](TFstili& d) { d.SEsx->setValue(-5000); }, 1,
       QStringLiteral("Margine sinistro: il valore deve essere tra 0 e 2645.83 mm (ora -5000).")},
      {"right margin in cm",
       [](TFstili& d) {
         d.RGmis->SetItemIndex(0);
         d.RGmisClick();
         d.SEdx->setValue(300);
       },
       1, QStringLiteral("Margine destro: il valore deve essere tra 0 e 264.58 cm (ora 300).")},
      {"first line", [](TFstili& d) { d.SEindent->setValue(-3000); }, 1,
       QStringLiteral("Prima linea: il valore deve essere tra -2645.83 e 2645.83 mm (ora -3000).")},
      {"space above", [](TFstili& d) { d.SEmargtop->setValue(-1); }, 2,
       QStringLiteral("Prima del paragrafo: il valore deve essere tra 0 e 2645.83 mm (ora -1).")},
      {"line height",
       [](TFstili& d) {
         d.CBint->setChecked(true);
         d.CBintClick();
         d.SElineh->setValue(3000);
       },
       2, QStringLiteral("Interlinea: il valore deve essere tra 0 e 2645.83 mm (ora 3000).")},
      {"font size",
       [](TFstili& d) {
         d.FontSize->SetValue(0);
         d.ApplyFontAttributes();
       },
       0, QStringLiteral("Dimensione: il valore deve essere tra 1 e 1638 punti (ora 0).")},
  };
  for (const Case& c : cases) {
    boxes.clear();
    const std::vector<int> before = styleValues(*corpo);
    auto d = dialog(1);
    d->StileDaMod = corpo;
    d->show();
    c.enter(*d);
    d->BOkClick();
    EXPECT_NE(d->result(), 1) << c.what;
    ASSERT_EQ(boxes.boxes().size(), 1u) << c.what;
    EXPECT_EQ(boxes.boxes().back().text, c.message) << c.what;
    EXPECT_EQ(d->PageControl1->currentIndex(), c.sheet) << c.what;
    EXPECT_EQ(styleValues(*corpo), before) << c.what;
  }

  boxes.clear();
  auto d = dialog(1);
  d->StileDaMod = corpo;
  d->show();
  d->SEsx->setValue(-5000);
  d->BOkClick();
  d->SEsx->setValue(5);
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(corpo->Record().i16(rec::style::LeftMargin), 19);
}

// Picking another style does not store a value out of range over the style
// being edited: it stays picked, with the message.
TEST_F(StylesDialogTest, PickingAnotherStyleKeepsOneWithAValueOutOfRange) {
  const int margin = titolo->Record().i16(rec::style::LeftMargin);
  auto d = dialog(0);
  d->StileDaMod = titolo;
  d->show();
  d->SEsx->setValue(-5000);
  d->AEHstili->SelectRef(corpo->GetRef());
  d->AEHstiliPick();
  EXPECT_EQ(d->StileDaMod, titolo);
  EXPECT_EQ(d->AEHstili->SelectedObject(), titolo);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(titolo->Record().i16(rec::style::LeftMargin), margin);
  EXPECT_TRUE(undoCaptions().isEmpty());
}

// "Nuovo" and a deletion store the edits of the style shown first: a value
// out of range is refused there too, and nothing else happens (a deletion
// that names the style itself as its replacement only stores those edits).
TEST_F(StylesDialogTest, NewAndDeleteRefuseAValueOutOfRangeOfTheStyleShown) {
  const int margin = titolo->Record().i16(rec::style::LeftMargin);
  const std::size_t styles = liveStyleNames(doc).size();
  const std::function<void(TFstili&)> actions[] = {
      [](TFstili& d) { d.BnuovoStileClick(); },
      [](TFstili& d) { d.BCancClick(); },
      [](TFstili& d) {
        bool allow = true;
        d.AEHstiliDel(d.AEHstili->SelectedItem(), allow);
        EXPECT_FALSE(allow);
      },
  };
  for (const auto& act : actions) {
    boxes.clear();
    boxes.answer(6);
    auto d = dialog(0);
    d->StileDaMod = titolo;
    d->show();
    ASSERT_EQ(d->AEHstili->SelectedObject(), titolo);
    d->SEsx->setValue(-5000);
    d->AskReplacement = [](const QStringList&, QString& name) {
      name = QStringLiteral("Titolo");
      return true;
    };
    act(*d);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Margine sinistro:")));
    EXPECT_EQ(d->StileDaMod, titolo);
    EXPECT_EQ(titolo->Record().i16(rec::style::LeftMargin), margin);
    EXPECT_EQ(liveStyleNames(doc).size(), styles);
  }
}

TEST_F(StylesDialogTest, AnnullaKeepsTheEditsStoredByPickingAnotherStyle) {
  auto d = dialog(0);
  d->StileDaMod = titolo;
  d->show();
  d->BoldButton->setChecked(true);
  d->ApplyFontAttributes();
  d->AEHstili->SelectRef(corpo->GetRef());
  d->AEHstiliPick();
  EXPECT_EQ(d->StileDaMod, corpo);
  d->ItalicButton->setChecked(true);
  d->ApplyFontAttributes();
  d->BAnnullaClick();
  EXPECT_EQ(d->result(), 2);
  EXPECT_EQ(titolo->Record().u8(rec::style::StyleBits) & 3, 1);
  EXPECT_EQ(corpo->Record().u8(rec::style::StyleBits) & 3, 0);
  EXPECT_EQ(undoCaptions(), QStringList{QStringLiteral("Modifica stile: Titolo")});
}

// After an import the list highlights its first style: the sheets show that
// style and change it, and the edits made before the import stay with theirs.
TEST_F(StylesDialogTest, AfterAnImportTheSheetsEditTheStyleTheListHighlights) {
  auto d = dialog(0);
  d->StileDaMod = titolo;
  d->show();
  d->BoldButton->setChecked(true);
  d->ApplyFontAttributes();
  d->RunImport = [&] {
    addStyle(doc, "Annotazione", 9);
    return 1;
  };
  d->BImportaStClick();
  TAEHoggetto* first = d->AEHstili->ObjectOfItem(d->AEHstili->topLevelItem(0));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, titolo);
  EXPECT_EQ(d->AEHstili->SelectedObject(), first);
  EXPECT_EQ(d->StileDaMod, first);
  EXPECT_EQ(d->FontSize->Value(), first->Record().i16(rec::style::FontSize));
  EXPECT_EQ(titolo->Record().u8(rec::style::StyleBits) & 1, 1);
  d->FontSize->SetValue(30);
  d->ApplyFontAttributes();
  d->BOkClick();
  EXPECT_EQ(first->Record().i16(rec::style::FontSize), 30);
  EXPECT_EQ(titolo->Record().i16(rec::style::FontSize), 20);
}

TEST_F(StylesDialogTest, OkBeforeAnyPickChangesTheShownStyleAndKeepsARenameMadeInTheList) {
  const std::size_t styles = liveStyleNames(doc).size();
  auto d = dialog(0);
  d->show();
  TAEHoggetto* shown = d->StileDaMod;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(d->AEHstili->SelectedObject(), shown);
  // The list renames the object in place.
  const std::string renamed = "Rinominato";
  shown->SetName(renamed);
  d->FontSize->SetValue(17);
  d->ApplyFontAttributes();
  d->BOkClick();
  EXPECT_EQ(liveStyleNames(doc).size(), styles);
  EXPECT_EQ(shown->Record().i16(rec::style::FontSize), 17);
  EXPECT_EQ(shown->GetName(), renamed);
}

// Documents name the Windows fonts whether or not the desktop has them: the
// font box shows the style's font, and Enter in an emptied box keeps it.
TEST_F(StylesDialogTest, TheFontBoxShowsTheStylesWindowsFontAndAnEmptiedBoxKeepsIt) {
  const auto font = [](const TAEHoggetto* s) {
    return s->Record().str(rec::style::FontName, rec::style::FontNameCapacity);
  };
  corpo->Record().setStr(rec::style::FontName, rec::style::FontNameCapacity, "Times New Roman");
  auto d = dialog(0);
  d->StileDaMod = corpo;
  d->show();
  EXPECT_EQ(d->FontName->FontName(), QStringLiteral("Times New Roman"));
  d->AEHstili->SelectRef(titolo->GetRef());
  d->AEHstiliPick();
  EXPECT_EQ(d->FontName->FontName(), QStringLiteral("Arial"));

  d->FontName->setEditText(QString());
  d->FontNameChange();
  d->FontSize->SetValue(22);
  d->ApplyFontAttributes();
  d->BOkClick();
  EXPECT_EQ(titolo->Record().i16(rec::style::FontSize), 22);
  EXPECT_EQ(font(titolo), "Arial");
  EXPECT_EQ(font(corpo), "Times New Roman");
}

TEST_F(StylesDialogTest, CreatingAStyleGivesItAFreeNameAndRegistersItOnlyOnOk) {
  auto sample = std::make_unique<TAEHoggetto>();
  sample->SetKind(TOggettiHel::stileParagrafo);
  sample->SetDocument(&doc);
  sample->Clear();
  sample->InitDefaults();
  sample->SetName("Titolo");
  sample->Record().setI16(rec::style::FontSize, 15);

  auto cancelled = dialog(2);
  cancelled->SampleStyle = sample.get();
  cancelled->show();
  EXPECT_EQ(cancelled->Enome->text(), QStringLiteral("Titolo"));
  cancelled->BAnnullaClick();
  EXPECT_EQ(liveStyleNames(doc).size(), 4u);

  auto d = dialog(2);
  d->SampleStyle = sample.get();
  d->show();
  d->BOkClick();
  TAEHoggetto* made = d->StileDaMod;
  ASSERT_TRUE(made && made->Registered());
  EXPECT_EQ(made->GetName(), "Titolo 1");
  EXPECT_EQ(made->Record().i16(rec::style::FontSize), 15);
  EXPECT_EQ(titolo->GetName(), "Titolo");
}

// A style is chosen by its name: OK with the name field emptied (or blanks
// only) is refused with a message, whether a style is made or changed.
TEST_F(StylesDialogTest, OkRefusesAnEmptyName) {
  for (const int mode : {1, 2}) {
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
      boxes.clear();
      const std::size_t styles = liveStyleNames(doc).size();
      auto d = dialog(mode);
      d->StileDaMod = corpo;
      d->show();
      d->Enome->setText(typed);
      d->EnomeChange();
      d->BOkClick();
      EXPECT_NE(d->result(), 1) << mode;
      ASSERT_EQ(boxes.boxes().size(), 1u) << mode;
      EXPECT_EQ(boxes.boxes().back().text, QStringLiteral("Il nome dello stile non può essere vuoto.")) << mode;
      EXPECT_EQ(corpo->GetName(), "Corpo") << mode;
      EXPECT_EQ(liveStyleNames(doc).size(), styles) << mode;
      d->Enome->setText(QStringLiteral("Testo"));
      d->EnomeChange();
      d->BOkClick();
      EXPECT_EQ(d->result(), 1) << mode;
      TAEHoggetto* named = aeh::FindParaStyle(doc, "Testo");
      ASSERT_TRUE(named) << mode;
      named->SetName(mode == 1 ? "Corpo" : "Altro");
    }
  }
}

// --- the style import ------------------------------------------------------------------------

class StyleImportTest : public StylesDialogTest {
 protected:
  // A hypertext file holding the styles.
  QString sourceFile(const std::function<void(TAEHset&)>& fill) {
    aeh::DocumentHandle sourceHandle = aeh::MakeDocument();
    TAEHset& source = *sourceHandle;
    arialStyleZero(source);
    fill(source);
    const QString path = folder.filePath(QStringLiteral("fonte.aeh"));
    EXPECT_TRUE(aeh::SaveToFile(source, path));
    return path;
  }
  std::unique_ptr<TFimpStili> importDialog() {
    PropertyDialogHost host;
    host.Document = &doc;
    auto d = std::make_unique<TFimpStili>(host, nullptr, &clock);
    d->show();
    return d;
  }
  static void checkAll(TFimpStili& d, bool on) {
    for (int i = 0; i < d.AEHListViewAI->topLevelItemCount(); ++i)
      d.AEHListViewAI->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
  QTemporaryDir folder;
};

TEST_F(StyleImportTest, CheckedStylesAreImportedUnderFreeNamesUnlessTheLookIsThere) {
  const QString file = sourceFile([this](TAEHset& source) {
    // Same name as "Titolo", other size: imported as "Titolo 1".
    addStyle(source, "Titolo", 30);
    // The look of "Corpo" in another font: a different look, imported.
    TAEHoggetto* other = addStyle(source, "Corpo diverso", 12);
    other->Record().setStr(rec::style::FontName, rec::style::FontNameCapacity, "Times New Roman");
    // The look of "Corpo" exactly: not imported.
    addStyle(source, "Corpo uguale", 12);
    (void)this;
  });
  aeh::SetModified(doc, false);
  auto d = importDialog();
  d->EditFileAI->setText(file);
  d->RefreshSource();
  EXPECT_TRUE(d->PanelStiliAI->isVisible());
  EXPECT_FALSE(d->BOk->isEnabled());
  checkAll(*d, true);
  EXPECT_TRUE(d->BOk->isEnabled());
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  // The new styles are a change of the document, to be saved.
  EXPECT_TRUE(aeh::Modified(doc));

  TAEHoggetto* big = aeh::FindParaStyle(doc, "Titolo 1");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->Record().i16(rec::style::FontSize), 30);
  EXPECT_NE(aeh::FindParaStyle(doc, "Corpo diverso"), nullptr);
  EXPECT_EQ(aeh::FindParaStyle(doc, "Corpo uguale"), nullptr);
  // Styles 0 and 1 of the source are the document's own looks: nothing new.
  EXPECT_EQ(liveStyleNames(doc).size(), 6u);
  EXPECT_TRUE(undoCaptions().isEmpty());

  // The same styles again: every look is there, nothing changes.
  aeh::SetModified(doc, false);
  auto again = importDialog();
  again->EditFileAI->setText(file);
  again->RefreshSource();
  checkAll(*again, true);
  again->BOkClick();
  EXPECT_EQ(liveStyleNames(doc).size(), 6u);
  EXPECT_FALSE(aeh::Modified(doc));
}

// A style changed in the styles dialog and not yet stored is compared with
// the imported styles by the look the author gave it: the source's style of
// its old look comes in under a free name.
TEST_F(StyleImportTest, TheStyleBeingEditedIsComparedByItsNewLook) {
  const QString file = sourceFile([](TAEHset& source) { addStyle(source, "Corpo", 12); });
  auto styles = dialog(0);
  styles->StileDaMod = corpo;
  styles->show();
  styles->FontSize->SetValue(14);
  styles->ApplyFontAttributes();
  styles->RunImport = [&] {
    auto d = importDialog();
    d->EditFileAI->setText(file);
    d->RefreshSource();
    checkAll(*d, true);
    d->BOkClick();
    return d->result();
  };
  styles->BImportaStClick();

  EXPECT_EQ(corpo->Record().i16(rec::style::FontSize), 14);
  TAEHoggetto* imported = aeh::FindParaStyle(doc, "Corpo 1");
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(imported->Record().i16(rec::style::FontSize), 12);
}

TEST_F(StyleImportTest, ThePreviewShowsTheStyleJustClickedInTheList) {
  const QString file = sourceFile([](TAEHset& source) {
    addStyle(source, "Grande", 40);
    addStyle(source, "Piccolo", 8);
  });
  auto d = importDialog();
  d->EditFileAI->setText(file);
  d->RefreshSource();
  QTreeWidget* list = d->AEHListViewAI;
  const auto click = [&](const char* name) {
    const QList<QTreeWidgetItem*> rows = list->findItems(QLatin1String(name), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.front()).center());
  };
  const auto shownSize = [&] { return d->AEHstyleView1->PreviewStyle->Record().i16(rec::style::FontSize); };
  click("Grande");
  EXPECT_EQ(shownSize(), 40);
  click("Piccolo");
  EXPECT_EQ(shownSize(), 8);
  click("Grande");
  EXPECT_EQ(shownSize(), 40);
}

TEST_F(StyleImportTest, TheHypertextFoundByTheFileSearchIsTheSource) {
  const QString file = sourceFile([](TAEHset& source) { addStyle(source, "Trovato", 40); });
  auto d = importDialog();
  EXPECT_EQ(d->BTrovaFile->text(), "Trova file...");
  QString answer;
  int asked = 0;
  d->FindFileHook = [&] {
    ++asked;
    return answer;
  };
  // Cancelled: nothing changes.
  d->BTrovaFileClick();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(d->EditFileAI->text().isEmpty());
  EXPECT_FALSE(d->PanelStiliAI->isVisible());

  answer = file;
  d->BTrovaFileClick();
  EXPECT_EQ(d->EditFileAI->text(), file);
  EXPECT_EQ(QDir(d->FileListAI->Directory()), QDir(folder.path()));
  ASSERT_GE(d->FileListAI->ItemIndex(), 0);
  EXPECT_EQ(d->FileListAI->ItemFilePath(d->FileListAI->ItemIndex()), file);
  EXPECT_TRUE(d->PanelStiliAI->isVisible());
}

TEST_F(StyleImportTest, AStyleIsCheckedByAClickOnItsBoxOrBySpaceAndItsNameStays) {
  const QString file = sourceFile([](TAEHset& source) { addStyle(source, "Scelto", 40); });
  auto d = importDialog();
  d->EditFileAI->setText(file);
  d->RefreshSource();
  QTreeWidget* list = d->AEHListViewAI;
  const QList<QTreeWidgetItem*> rows = list->findItems(QStringLiteral("Scelto"), Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1);
  QTreeWidgetItem* row = rows.front();
  // Where the style draws the row's check box.
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.rect = list->visualItemRect(row);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QPoint box =
      list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
  EXPECT_EQ(row->checkState(0), Qt::Checked);
  EXPECT_TRUE(d->BOk->isEnabled());
  // A second click on the selected row opens no name editor either.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
  EXPECT_FALSE(d->AEHListViewAI->IsEditing());
  list->setCurrentItem(row);
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(row->checkState(0), Qt::Unchecked);
  EXPECT_FALSE(d->BOk->isEnabled());
  EXPECT_EQ(row->text(0), "Scelto");
}

TEST_F(StyleImportTest, ATypedPathOpensItsFolderFromTheComputerView) {
  const QString file = sourceFile([](TAEHset& source) { addStyle(source, "Scritto", 40); });
  auto d = importDialog();
  d->FileListAI->SetDirectory(QString());
  ASSERT_TRUE(d->FileListAI->Directory().isEmpty());
  // The Computer view is no folder, whatever the working folder is.
  const testing_support::WorkingFolder working(folder.path());
  d->EditFileAI->setText(file);
  d->CercaFileAIClick();
  EXPECT_EQ(QDir(d->FileListAI->Directory()), QDir(folder.path()));
  ASSERT_GE(d->FileListAI->ItemIndex(), 0);
  EXPECT_EQ(d->FileListAI->ItemFilePath(d->FileListAI->ItemIndex()), file);
  EXPECT_TRUE(d->PanelStiliAI->isVisible());
}

// A damaged hypertext is reported once while it stays chosen: each click and
// key that follows the source read it again and told again, box after box.
TEST_F(StyleImportTest, ADamagedSourceIsReportedOnce) {
  const QString good = sourceFile([](TAEHset& source) { addStyle(source, "Buono", 40); });
  const QString damaged = folder.filePath(QStringLiteral("rotto.aeh"));
  {
    QFile whole(good), part(damaged);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && part.open(QIODevice::WriteOnly));
    part.write(whole.read(whole.size() / 3));
  }
  auto d = importDialog();
  boxes.clear();
  d->EditFileAI->setText(damaged);
  for (int i = 0; i < 3; ++i) d->RefreshSource();
  EXPECT_EQ(boxes.boxes().size(), 1u);
  EXPECT_FALSE(d->PanelStiliAI->isVisible());
  EXPECT_FALSE(d->BOk->isEnabled());

  // Chosen again after another source, it is told once more.
  d->EditFileAI->setText(good);
  d->RefreshSource();
  EXPECT_TRUE(d->PanelStiliAI->isVisible());
  d->EditFileAI->setText(damaged);
  d->RefreshSource();
  d->RefreshSource();
  EXPECT_EQ(boxes.boxes().size(), 2u);
  EXPECT_FALSE(d->PanelStiliAI->isVisible());

  // Written again (mended), it is read.
  QFile::remove(damaged);
  ASSERT_TRUE(QFile::copy(good, damaged));
  QFile mended(damaged);
  ASSERT_TRUE(mended.open(QIODevice::ReadWrite));
  ASSERT_TRUE(mended.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  mended.close();
  d->RefreshSource();
  EXPECT_EQ(boxes.boxes().size(), 2u);
  EXPECT_TRUE(d->PanelStiliAI->isVisible());
}

TEST_F(StyleImportTest, OkFollowsTheCheckedStylesAndTheSourceMustBeAHypertext) {
  const QString file = sourceFile([](TAEHset& source) { addStyle(source, "Solo", 40); });
  auto d = importDialog();
  d->EditFileAI->setText(file);
  d->RefreshSource();
  checkAll(*d, true);
  EXPECT_TRUE(d->BOk->isEnabled());
  checkAll(*d, false);
  EXPECT_FALSE(d->BOk->isEnabled());

  const QString text = folder.filePath(QStringLiteral("nota.txt"));
  QFile(text).open(QIODevice::WriteOnly);
  d->EditFileAI->setText(text);
  d->RefreshSource();
  EXPECT_FALSE(d->PanelStiliAI->isVisible());
  EXPECT_FALSE(d->BOk->isEnabled());
  d->EditFileAI->setText(folder.path());
  d->RefreshSource();
  EXPECT_FALSE(d->PanelStiliAI->isVisible());
}

} // namespace

// On a screen 600 pixels high the dialog opens whole, its title bar and its
// Ok and Annulla buttons on the screen: made as small as it goes it was 615
// pixels high inside, its buttons below the screen's edge.
TEST_F(StylesDialogTest, TheDialogFitsAScreen600PixelsHighWithItsButtons) {
  // What such a screen holds inside a window: its height less the title bar
  // and borders (Qt allows 40 pixels for them).
  const int roomInside = 600 - 40;
  auto d = dialog(0);
  d->show();
  QApplication::processEvents();
  EXPECT_LE(d->minimumHeight(), roomInside);
  d->resize(1, 1);
  QApplication::processEvents();
  EXPECT_LE(d->height(), roomInside);
  for (QWidget* button : {static_cast<QWidget*>(d->BOk), static_cast<QWidget*>(d->BAnnulla)})
    EXPECT_TRUE(window_layout::inside(button, *d)) << button->objectName().toStdString();
  // Every sheet whole, and the sample with room for a few lines of the style.
  for (int i = 0; i < d->PageControl1->count(); ++i)
    EXPECT_GE(d->PageControl1->widget(i)->height(), d->PageControl1->widget(i)->minimumSizeHint().height()) << i;
  EXPECT_GE(d->AEHstyleView1->height(), 3 * d->AEHstyleView1->fontMetrics().height());
  d->reject();
}
