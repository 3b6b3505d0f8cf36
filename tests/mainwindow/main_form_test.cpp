// The main window offscreen: it starts on a blank hypertext, a document is
// written, formatted, saved, closed and read back, the close question does
// what each answer says, a failed save never loses the document, and the
// window's keys and formatting commands reach the text box.

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/para_attributes.h"
#include "editor/text_attributes.h"
#include "editor/spell_scan.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/option_store.h"
#include "foundation/scoped_override.h"
#include "foundation/widgets/ruler.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/tool_bar.h"
#include "main_form_fixture.h"
#include "spell_fixtures.h"
#include "../foundation/modal_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

namespace {

using namespace main_form_testing;

class MainFormTest : public MainFormFixture {
 protected:
  // A name no save can write: its folder is a file.
  QString blockedPath() {
    QFile block(folder.filePath(QStringLiteral("block")));
    block.open(QIODevice::WriteOnly);
    return folder.filePath(QStringLiteral("block/x.aeh"));
  }
  static QByteArray readFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(MainFormTest, StartsOnABlankHypertextReadyToType) {
  auto form = start();
  EXPECT_EQ(form->FFileName, "Senza titolo");
  EXPECT_EQ(form->windowTitle(), "Senza titolo - Quillory");
  ASSERT_NE(box(*form), nullptr);
  EXPECT_FALSE(form->Editor->ReadOnly);
  EXPECT_FALSE(form->Session->IsModified());
  EXPECT_FALSE(form->Nrecent->isVisible());

  type(*form, QStringLiteral("Ciao"));
  EXPECT_NE(stored(*form).find("Ciao"), std::string::npos);
  EXPECT_TRUE(form->Session->IsModified());
  EXPECT_EQ(form->StatusPanels[1]->text(), "I modificato");
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(MainFormTest, WrittenFormattedSavedClosedAndReadBackTheSame) {
  const QString file = folder.filePath(QStringLiteral("libro.aeh"));
  std::string written;
  {
    auto form = start();
    type(*form, QStringLiteral("Il titolo"));
    enter(*form);
    type(*form, QStringLiteral("Primo paragrafo con parola"));
    enter(*form);
    type(*form, QStringLiteral("Secondo paragrafo"));

    // Bold the word "Primo" with the window's Ctrl+B.
    TAEHbox* b = box(*form);
    const int first = b->GetSelStart().paragraph - 1;
    b->SetSelection({first, 0}, {first, 5});
    settle();
    EXPECT_TRUE(form->FormKeyDown(Qt::Key_B, Qt::ControlModifier));
    EXPECT_TRUE(form->BoldButton->isChecked());

    // A paragraph style of the document, applied to the title from the box.
    auto style = b->ParaAttributes().CreateStyleObject();
    style->SetName("Titolo grande");
    TAEHoggetto::RegisterInSet(std::move(style));
    form->Styles->FillStyleBox();
    EXPECT_GE(form->ParStyle->findText(QStringLiteral("Titolo grande")), 0);
    b->SetSelection({first - 1, 0}, {first - 1, 0});
    form->ParStyle->setEditText(QStringLiteral("Titolo grande"));
    form->Editing->ApplyStyle(form->ParStyle->currentText());
    EXPECT_EQ(b->ParaAttributes().GetStyleName(), "Titolo grande");

    written = stored(*form);
    EXPECT_NE(written.find("Secondo paragrafo"), std::string::npos);

    saveAs = file;
    EXPECT_TRUE(form->Session->FileSaveAs());
    EXPECT_EQ(form->FFileName, file);
    EXPECT_EQ(form->windowTitle(), "libro.aeh - Quillory");
    EXPECT_FALSE(form->Session->IsModified());
    EXPECT_TRUE(form->close());
  }
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(ReadOption(QStringLiteral("LastFile")), file);

  auto again = start({file});
  EXPECT_EQ(again->FFileName, file);
  EXPECT_EQ(stored(*again), written);
  EXPECT_EQ(again->FRecentFiles.entries(), QStringList{file});
  EXPECT_TRUE(again->Nrecent->isVisible());
}

TEST_F(MainFormTest, TheStyleBoxMakesTheStyleTypedIntoIt) {
  auto form = start();
  type(*form, QStringLiteral("Un paragrafo"));
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  form->Styles->FillStyleBox();
  QComboBox& styles = *form->ParStyle;
  ASSERT_GT(styles.count(), 0);
  EXPECT_EQ(styles.itemText(styles.count() - 1), QString::fromUtf8("\u00a7 Personalizzato / +"));

  // Enter on a name no style has: the styles dialog opens on a new style of
  // that name; confirmed, the paragraph takes it.
  // The key reaches the box's edit line, or, when the box itself has the
  // focus (as on the desktop), the box, which hands it to its edit line.
  const auto typeAndEnter = [&](const QString& text, bool confirm, QWidget* target) {
    QString shownTitle;
    modal::whenShown([&](QDialog* dialog) {
      shownTitle = dialog->windowTitle();
      if (confirm) dialog->findChild<QPushButton*>(QStringLiteral("BOk"))->click();
    });
    styles.lineEdit()->setText(text);
    QTest::keyClick(target, Qt::Key_Return);
    settle();
    return shownTitle;
  };
  EXPECT_FALSE(typeAndEnter(QStringLiteral("Citazione"), false, styles.lineEdit()).isEmpty());
  EXPECT_FALSE(aeh::FindParaStyle(*form->mainAEHset, "Citazione"));
  EXPECT_FALSE(typeAndEnter(QStringLiteral("Citazione"), true, &styles).isEmpty());
  EXPECT_TRUE(aeh::FindParaStyle(*form->mainAEHset, "Citazione"));
  EXPECT_EQ(b->ParaAttributes().GetStyleName(), "Citazione");

  // The box's last entry makes a "Senza nome" style.
  EXPECT_FALSE(typeAndEnter(QString::fromUtf8("\u00a7 Personalizzato / +"), true, styles.lineEdit()).isEmpty());
  EXPECT_TRUE(aeh::FindParaStyle(*form->mainAEHset, "Senza nome"));
  EXPECT_EQ(b->ParaAttributes().GetStyleName(), "Senza nome");

  // A name with a character of the document's code page that Latin-1 lacks
  // (the dash) is kept as typed, shown as typed and found again in the list.
  const QString dashed = QString::fromUtf8("Nota \u2013 piccola");
  EXPECT_FALSE(typeAndEnter(dashed, true, styles.lineEdit()).isEmpty());
  EXPECT_TRUE(aeh::FindParaStyle(*form->mainAEHset, "Nota \x96 piccola"));
  EXPECT_EQ(b->ParaAttributes().GetStyleName(), "Nota \x96 piccola");
  form->Feedback->RefreshTextControls();
  EXPECT_EQ(styles.currentText(), dashed);
  form->Styles->FillStyleBox();
  EXPECT_GE(styles.findText(dashed), 0);
  b->SetSelection({0, 0}, {0, 0});
  form->Editing->ApplyStyle(QStringLiteral("Citazione"));
  form->Editing->ApplyStyle(dashed);
  EXPECT_EQ(b->ParaAttributes().GetStyleName(), "Nota \x96 piccola");
  EXPECT_TRUE(script.boxes().empty());
}

// The style box applies a style the author chose, not one it only shows:
// when its edit line loses the focus (a click into the text, Ctrl+S, a
// command that gives the focus back to the editor), the name of the caret
// paragraph's style that the window put there asks nothing about that style
// and changes nothing.
TEST_F(MainFormTest, TheStyleBoxLeftWithTheNameItShowsChangesNothing) {
  auto form = start();
  type(*form, QStringLiteral("Un paragrafo centrato"));
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  auto style = b->ParaAttributes().CreateStyleObject();
  style->SetName("Nota");
  TAEHoggetto::RegisterInSet(std::move(style));
  b->ParaAttributes().SetAlignment(2);  // the paragraph now differs from its style
  const std::string own = b->ParaAttributes().GetStyleName();
  QComboBox& styles = *form->ParStyle;
  QStringList asked;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      asked << dialog->windowTitle();
      dialog->reject();
    }
  });
  watch.start(10);

  // The caret paragraph's own style, as the window shows it.
  form->Styles->FillStyleBox();
  form->Feedback->RefreshTextControls();
  ASSERT_EQ(styles.currentText().toStdString(), own);
  emit styles.lineEdit()->editingFinished();  // what its focus-out runs
  settle();
  EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(b->ParaAttributes().GetStyleName(), own);
  EXPECT_EQ(b->ParaAttributes().GetAlignment(), 2);

  // A name the author picks from the list is still applied.
  styles.setCurrentIndex(styles.findText(QStringLiteral("Nota")));
  emit styles.activated(styles.currentIndex());
  settle();
  EXPECT_EQ(b->ParaAttributes().GetStyleName(), "Nota");
  EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(script.boxes().empty());
}

// A style renamed in the styles dialog and the rename undone: the style box
// lists the name the style bears again, and choosing it applies the style.
TEST_F(MainFormTest, UndoingAStylesRenameListsItsNameAgainInTheStyleBox) {
  auto form = start();
  type(*form, QStringLiteral("Un paragrafo"));
  enter(*form);
  type(*form, QStringLiteral("Un altro"));
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  auto style = b->ParaAttributes().CreateStyleObject();
  style->SetName("Senza nome");
  TAEHoggetto::RegisterInSet(std::move(style));
  b->ParaAttributes().SetStyle("Senza nome");
  form->Styles->FillStyleBox();

  modal::whenShown([](QDialog* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("Enome"))->setText(QStringLiteral("Cella"));
    dialog->findChild<QPushButton*>(QStringLiteral("BOk"))->click();
  });
  form->Styles->ParagraphStyle();
  settle();
  QComboBox& styles = *form->ParStyle;
  ASSERT_GE(styles.findText(QStringLiteral("Cella")), 0);

  form->Editing->Undo();
  settle();
  EXPECT_TRUE(aeh::FindParaStyle(*form->mainAEHset, "Senza nome"));
  EXPECT_GE(styles.findText(QStringLiteral("Senza nome")), 0);
  EXPECT_LT(styles.findText(QStringLiteral("Cella")), 0);

  b = box(*form);
  b->SetSelection({0, 0}, {0, 0});
  ASSERT_NE(b->ParaAttributes().GetStyleName(), "Senza nome");
  form->Editing->ApplyStyle(styles.itemText(styles.findText(QStringLiteral("Senza nome"))));
  EXPECT_EQ(b->ParaAttributes().GetStyleName(), "Senza nome");
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(MainFormTest, DockedAtASideTheBoxesGiveWayToTheirButtons) {
  auto form = start();
  for (QToolBar* bar : {static_cast<QToolBar*>(form->ToolbarFormato), static_cast<QToolBar*>(form->ToolbarParag)}) {
    const auto shown = [bar](const char* name) {
      for (QAction* action : bar->actions()) {
        QWidget* widget = bar->widgetForAction(action);
        if (action->objectName() == QLatin1String(name) || (widget && widget->objectName() == QLatin1String(name)))
          return action->isVisible();
      }
      ADD_FAILURE() << "no " << name << " on " << bar->objectName().toStdString();
      return false;
    };
    const bool paragraphs = bar == static_cast<QToolBar*>(form->ToolbarParag);
    const char* boxName = paragraphs ? "ParStyle" : "FontName";
    const char* buttonName = paragraphs ? "StyleParButton" : "FontButton";
    EXPECT_TRUE(shown(boxName));
    EXPECT_FALSE(shown(buttonName));
    form->addToolBar(Qt::LeftToolBarArea, bar);
    form->updateCommandStatus();
    EXPECT_FALSE(shown(boxName));
    EXPECT_TRUE(shown(buttonName));
    form->addToolBar(Qt::TopToolBarArea, bar);
    form->updateCommandStatus();
    EXPECT_TRUE(shown(boxName));
    EXPECT_FALSE(shown(buttonName));
  }
}

// The window opens its speller as it is made, but the dictionary is read
// only once the window is painted: the start does not share the processors
// with the reading.
TEST_F(MainFormTest, TheDictionaryIsReadOnceTheWindowIsPainted) {
  auto reads = std::make_shared<std::atomic<int>>(0);
  const ScopedOverride<SpellEngineReader> reader{ReadSpellEngine, [reads](const QString& aff, const QString& dic) {
                                                   ++*reads;
                                                   return OpenHunspellEngine(aff, dic);
                                                 }};
  auto form = std::make_unique<TMainForm>();
  form->ToolDialogHook = [](QDialog&) { return 0; };
  TQoSpellChecker& speller = *form->QoSpellChecker1;
  if (!speller.Opening()) GTEST_SKIP() << "the Italian dictionary (hunspell-it) is not installed";
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(*reads, 0);
  EXPECT_TRUE(speller.Opening());
  form->show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !speller.Opening(); }, 30000));
  EXPECT_EQ(*reads, 1);
  EXPECT_TRUE(speller.Active());
}

TEST_F(MainFormTest, TheSpellerStartsInItalianAndFollowsTheSettings) {
  auto form = start();
  TQoSpellChecker& speller = *form->QoSpellChecker1;
  EXPECT_EQ(form->Editor->LinkedSpellChecker, &speller);
  if (!speller.Active()) GTEST_SKIP() << "the Italian dictionary (hunspell-it) is not installed";
  EXPECT_EQ(speller.Language(), 1040);
  EXPECT_TRUE(form->Editor->AutoSpellCheck);
  EXPECT_TRUE(speller.VerifyWord(QStringLiteral("casa")));
  EXPECT_FALSE(speller.VerifyWord(QStringLiteral("csaa")));

  // Background spelling marks the wrong word of what the author types.
  type(*form, QStringLiteral("Una csaa rossa"));
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  const TAEHparag& typed = *b->Paragraphs[static_cast<std::size_t>(b->HeaderCount)];
  const std::size_t wrong = typed.Text.find("csaa");
  ASSERT_NE(wrong, std::string::npos);
  // Spelling starts once the text has been still for two seconds.
  for (int i = 0; i < 400 && typed.SpellMarks().find('!') == std::string::npos; ++i) QTest::qWait(50);
  ASSERT_EQ(typed.SpellMarks().size(), typed.Text.size());
  EXPECT_EQ(typed.SpellMarks(), std::string(wrong, ' ') + "!!!!" + std::string(typed.Text.size() - wrong - 4, ' '));
  const QByteArray look = qgetenv("QUILLORY_LOOK_DIR");
  if (!look.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(look));
    form->grab().save(QString::fromLocal8Bit(look) + QStringLiteral("/main_window_spelling.png"));
  }

  WriteSubOption(QStringLiteral("orto"), QStringLiteral("auto"), QStringLiteral("0"));
  WriteSubOption(QStringLiteral("orto"), QStringLiteral("caps"), QStringLiteral("0"));
  WriteSubOption(QStringLiteral("orto"), QStringLiteral("repeat"), QStringLiteral("1"));
  form->ApplySettings();
  EXPECT_FALSE(form->Editor->AutoSpellCheck);
  EXPECT_FALSE(HasSpellOption(speller.Options(), spoIgnoreAllCaps));
  EXPECT_TRUE(speller.Options() & 64);
  EXPECT_TRUE(HasSpellOption(speller.Options(), spoSuggestFromUserDict));
  // Switched off for good: the speller is not opened again.
  speller.Close();
  WriteOption(QStringLiteral("SpellDisable"), QStringLiteral("1"));
  form->Options->StartSpeller();
  EXPECT_FALSE(speller.Active());
  EXPECT_TRUE(script.boxes().empty());
}

// A new hypertext is checked in its own language: after a document in
// English, "Nuovo" makes a blank hypertext in the author's language
// (Italian here), and the speller takes that language again.
TEST_F(MainFormTest, ANewHypertextIsCheckedInItsOwnLanguage) {
  spellfx::TinyDictionaries dictionaries;
  dictionaries.write(QStringLiteral("it_IT"), {QStringLiteral("casa")});
  dictionaries.write(QStringLiteral("en_US"), {QStringLiteral("house")});
  WriteOption(QStringLiteral("SpellPath"), dictionaries.path());
  auto form = start();
  TQoSpellChecker& speller = *form->QoSpellChecker1;
  ASSERT_TRUE(speller.Active());
  form->Session->LoadDocument(fixture("frames"), false);
  settle();
  ASSERT_EQ(speller.Language(), 1033);
  ASSERT_FALSE(speller.VerifyWord(QStringLiteral("casa")));

  form->Session->NewBlankDocument();
  settle();
  EXPECT_EQ(aeh::Header(*form->mainAEHset).u16(hdr::Language), 1040);
  EXPECT_EQ(speller.Language(), 1040);
  ASSERT_TRUE(speller.Active());
  EXPECT_TRUE(speller.VerifyWord(QStringLiteral("casa")));
  EXPECT_FALSE(speller.VerifyWord(QStringLiteral("house")));
}

TEST_F(MainFormTest, TheCloseQuestionDoesWhatEachAnswerSays) {
  auto form = start();
  type(*form, QStringLiteral("lavoro"));

  script.answer(platform::ResultCancel);
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Salvo le modifiche fatte a Senza titolo?");

  // Yes with a save that fails: the window stays with the document unchanged.
  saveAs = blockedPath();
  script.answer(platform::ResultYes);
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->Session->IsModified());
  EXPECT_NE(stored(*form).find("lavoro"), std::string::npos);
  EXPECT_EQ(form->FFileName, "Senza titolo");

  // Yes with a save dialog cancelled: nothing was saved, the window stays.
  saveAs.clear();
  script.answer(platform::ResultYes);
  EXPECT_FALSE(form->close());

  // Yes and a good name: saved, then closed.
  saveAs = folder.filePath(QStringLiteral("x.aeh"));
  script.answer(platform::ResultYes);
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(QFile::exists(saveAs));
}

TEST_F(MainFormTest, AfterAnEditorFailureClosingOffersTheEmergencySaveFirst) {
  auto form = start();
  saveAs = folder.filePath(QStringLiteral("doc.aeh"));
  type(*form, QStringLiteral("uno"));
  form->Session->FileSaveAs();
  ASSERT_EQ(form->FFileName, saveAs);
  type(*form, QStringLiteral("due"));
  form->Editor->PageErrorLatch = true;

  script.answer(platform::ResultCancel);
  EXPECT_FALSE(form->close());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Salvo le modifiche fatte a " + saveAs + "?");

  script.clear();
  script.answer(platform::ResultYes);
  EXPECT_TRUE(form->close());
  const QString emergency = folder.filePath(QStringLiteral("doc-(EmergencySaving).aeh"));
  EXPECT_TRUE(QFile::exists(emergency));
  EXPECT_TRUE(QFile::exists(saveAs));
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_TRUE(script.boxes()[1].text.startsWith("Errore sconosciuto. File salvato come: " + emergency));
}

TEST_F(MainFormTest, NoClosesWithoutSavingAndAnUnchangedDocumentAsksNothing) {
  auto form = start();
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(script.boxes().empty());

  auto other = start();
  type(*other, QStringLiteral("via"));
  script.answer(platform::ResultNo);
  EXPECT_TRUE(other->close());
}

TEST_F(MainFormTest, AFailedSaveBeforeOpeningKeepsTheDocument) {
  const QString existing = folder.filePath(QStringLiteral("altro.aeh"));
  {
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    ASSERT_TRUE(aeh::SaveToFile(doc, existing));
  }
  auto form = start();
  type(*form, QStringLiteral("da non perdere"));
  openName = existing;
  saveAs = blockedPath();

  script.answer(platform::ResultYes);
  form->Session->FileOpen();
  EXPECT_EQ(form->FFileName, "Senza titolo");
  EXPECT_NE(stored(*form).find("da non perdere"), std::string::npos);

  script.answer(platform::ResultYes);
  form->Session->OpenRecent(existing);
  EXPECT_EQ(form->FFileName, "Senza titolo");

  script.answer(platform::ResultYes);
  form->Session->DropFiles({existing});
  EXPECT_EQ(form->FFileName, "Senza titolo");
  EXPECT_TRUE(form->Session->IsModified());

  // Cancel ends the command; No replaces the document.
  script.answer(platform::ResultCancel);
  form->Session->FileNew();
  EXPECT_NE(stored(*form).find("da non perdere"), std::string::npos);
  script.answer(platform::ResultNo);
  form->Session->FileOpen();
  EXPECT_EQ(form->FFileName, existing);
  EXPECT_FALSE(form->Session->IsModified());
}

TEST_F(MainFormTest, AMissingRecentFileLeavesTheListAndTheWindowUntitled) {
  const QString gone = folder.filePath(QStringLiteral("gone.aeh"));
  WriteSubOption("RecentFile", "0", gone);
  auto form = start();
  EXPECT_EQ(form->FRecentFiles.entries(), QStringList{gone});
  form->Session->OpenRecent(gone);
  EXPECT_TRUE(form->FRecentFiles.entries().isEmpty());
  EXPECT_EQ(form->FFileName, "Senza titolo");
  EXPECT_FALSE(form->Nrecent->isVisible());
}

TEST_F(MainFormTest, WordDocumentsWithoutAReaderSayItAndChangeNothing) {
  auto form = start();
  type(*form, QStringLiteral("testo"));
  const std::string before = stored(*form);
  for (const char* name : {"note.doc", "note.WRI"}) {
    const QString text = folder.filePath(QLatin1String(name));
    ASSERT_TRUE(writeFileBytes(text, "\xD0\xCF\x11\xE0"));
    form->Session->OpenFile(text, true);
    ASSERT_EQ(script.boxes().size(), 1u) << name << ": asked nothing about saving first";
    EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("formato RTF"))) << name;
    EXPECT_EQ(stored(*form), before) << name;
    EXPECT_EQ(form->FFileName, "Senza titolo") << name;
    script.clear();
  }
}

TEST_F(MainFormTest, StartedOnAFileThatIsNoDocumentItShowsABlankHypertext) {
  // An empty ".rtf" file is no RTF: the import says so and the blank
  // hypertext is not named after it.
  const QString text = folder.filePath(QStringLiteral("note.rtf"));
  ASSERT_TRUE(writeFileBytes(text, {}));
  auto form = start({text});
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(form->FFileName, "Senza titolo");
  EXPECT_NE(box(*form), nullptr);
}

// A text file opened is the document from then on, and a save writes the
// page back into it: not so a file whose characters the document cannot
// hold, which the save would write over with "?" in their place.
TEST_F(MainFormTest, AnOpenedTextFileWithCharactersTheDocumentLacksLeavesItUntitled) {
  auto form = start();
  const struct {
    const char* name;
    const char* bytes;
    bool named;
  } cases[] = {
      {"italiano.txt", "perch\xC3\xA9 no\r\n", true},
      {"greco.txt", "\xCE\xB1\xCE\xB2 perch\xC3\xA9\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = folder.filePath(QLatin1String(c.name));
    ASSERT_TRUE(writeFileBytes(text, c.bytes));
    script.clear();
    form->Session->OpenFile(text, false);
    EXPECT_EQ(form->FFileName, c.named ? text : QStringLiteral("Senza titolo"));
    EXPECT_EQ(script.boxes().size(), c.named ? 0u : 1u) << "the lost characters are told";
    EXPECT_NE(stored(*form).find("perch\xE9"), std::string::npos) << stored(*form);
    EXPECT_FALSE(form->Session->IsModified());
  }
}

// A save writes the page shown over the text file the document was opened
// from while that page holds the text; with text on another page too, the
// save asks for a name, and the file keeps its text.
TEST_F(MainFormTest, AnOpenedTextFileGivenMorePagesIsNotWrittenOverByASave) {
  auto form = start();
  const QString text = folder.filePath(QStringLiteral("capitolo.txt"));
  ASSERT_TRUE(writeFileBytes(text, "prima riga\r\nseconda riga\r\n"));
  form->Session->OpenFile(text, false);
  ASSERT_EQ(form->FFileName, text);
  ASSERT_NE(form->Editor->MainPageNumber(), 0) << "the file's page follows the blank one";
  type(*form, QStringLiteral("Nuova "));
  EXPECT_TRUE(form->Session->Save());
  const QByteArray written("Nuova prima riga\r\nseconda riga\r\n");
  EXPECT_EQ(readFile(text), written);

  // A page past the last one is made when shown; then the blank page
  // before the file's.
  for (const int other : {aeh::KindCount(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml)), 0}) {
    SCOPED_TRACE(other);
    form->Editor->SetMainPageNumber(other);
    settle();
    ASSERT_EQ(form->Editor->MainPageNumber(), other);
    type(*form, QStringLiteral("altra pagina"));
    proposed.clear();
    EXPECT_FALSE(form->Session->Save()) << "the save dialog, cancelled";
    EXPECT_EQ(proposed, folder.filePath(QStringLiteral("capitolo")));
    EXPECT_EQ(readFile(text), written);
    EXPECT_EQ(form->FFileName, text);
  }

  saveAs = folder.filePath(QStringLiteral("capitolo.aeh"));
  EXPECT_TRUE(form->Session->Save());
  EXPECT_EQ(form->FFileName, saveAs);
  EXPECT_EQ(readFile(text), written);
}

TEST_F(MainFormTest, StartedOnAMissingFileItSaysSoAndOpensTheLastDocument) {
  // Two names of no file are taken as one name with a blank in it (a name
  // with blanks may come in pieces): not found either. A folder (a file
  // manager may hand one over) is no hypertext: it is named as a folder, not
  // as a file that does not exist, and the last document comes as well.
  const QString last = folder.filePath(QStringLiteral("ultimo.aeh"));
  {
    const aeh::DocumentHandle doc = aeh::MakeDocument();
    aeh::New(*doc);
    ASSERT_TRUE(aeh::SaveToFile(*doc, last));
  }
  const QString missing = folder.filePath(QStringLiteral("mancante.aeh"));
  const QString dir = folder.filePath(QStringLiteral("cartella.aeh"));
  ASSERT_TRUE(QDir().mkpath(dir));
  const struct {
    QStringList parameters;
    QString message;
  } cases[] = {
      {{missing}, QStringLiteral("File non trovato: ") + missing},
      {{missing, QStringLiteral("altro.aeh")},
       QStringLiteral("File non trovato: ") + missing + QStringLiteral(" altro.aeh")},
      {{dir}, dir + QStringLiteral(" è una cartella, non un ipertesto")},
      // A start action asked for the missing file is not run on the last
      // document: that one is neither printed nor published.
      {{QStringLiteral("/PFTP"), missing}, QStringLiteral("File non trovato: ") + missing},
      {{QStringLiteral("/PRINT"), dir}, dir + QStringLiteral(" è una cartella, non un ipertesto")},
  };
  for (const auto& c : cases) {
    WriteOption(QStringLiteral("LastFile"), last);
    script.clear();
    auto form = start(c.parameters);
    ASSERT_EQ(script.boxes().size(), 1u) << c.message.toStdString();
    EXPECT_EQ(script.boxes()[0].text, c.message);
    EXPECT_EQ(form->FFileName, last);
    EXPECT_EQ(form->FPendingAction, paNone) << c.message.toStdString();
  }
}

// A start file that is there but cannot be read as a hypertext: its reason is
// told, and the print or publication asked for it is not done on the empty
// document left in its place.
TEST_F(MainFormTest, StartActionForAHypertextThatCannotBeReadIsDropped) {
  const QString damaged = folder.filePath(QStringLiteral("rovinato.aeh"));
  ASSERT_TRUE(writeFileBytes(damaged, "questo non è un ipertesto"));
  for (const QString& action : {QStringLiteral("/PRINT"), QStringLiteral("/PFTP")}) {
    script.clear();
    auto form = start({action, damaged});
    EXPECT_FALSE(script.boxes().empty()) << action.toStdString();
    EXPECT_NE(form->FFileName, damaged);
    EXPECT_EQ(form->FPendingAction, paNone) << action.toStdString();
  }
}

// Hypertexts named one by one: the first opens, and the author is told which
// were left out (their joined names were reported as a file not found).
TEST_F(MainFormTest, StartedOnTwoHypertextsItOpensTheFirstAndNamesTheOther) {
  const QString first = folder.filePath(QStringLiteral("primo.aeh")), second = folder.filePath(QStringLiteral("secondo.aeh"));
  for (const QString& file : {first, second}) {
    const aeh::DocumentHandle doc = aeh::MakeDocument();
    aeh::New(*doc);
    ASSERT_TRUE(aeh::SaveToFile(*doc, file));
  }
  script.clear();
  auto form = start({first, second});
  EXPECT_EQ(form->FFileName, first);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Si apre un ipertesto alla volta: non è stato aperto\n") + second);
}

TEST_F(MainFormTest, ABackupOpensAsACopyBesideIt) {
  const QString backup = folder.filePath(QStringLiteral("vecchio.BAK"));
  {
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    ASSERT_TRUE(aeh::SaveToFile(doc, folder.filePath(QStringLiteral("tmp.aeh"))));
    ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("tmp.aeh")), backup));
  }
  auto form = start();
  form->Session->OpenFile(backup, true);
  EXPECT_TRUE(form->FFileName.startsWith(folder.filePath(QStringLiteral("vecchio-restored-backup"))));
  EXPECT_TRUE(form->FFileName.endsWith(QStringLiteral(".aeh")));
  EXPECT_TRUE(QFile::exists(backup));
  EXPECT_TRUE(QFile::exists(form->FFileName));
}

TEST_F(MainFormTest, AnFtpConfigurationIsAddedOnlyWhenAcceptedAndWithoutItsPassword) {
  auto form = start();
  const QString file = folder.filePath(QStringLiteral("srv.ftpc"));
  ASSERT_TRUE(writeFileBytes(
      file, "[ftp settings]\r\nftpserver=ftp.esempio.it\r\nusername=mario\r\npassword=segreta\r\nlabel=Esempio\r\n"));
  const QString before = ReadSubOption("ftpnet", "numConfTot");
  const QString selected = ReadSubOption("ftpnet", "NumSelectedConf");

  script.answer(platform::ResultNo);
  form->Session->OpenFile(file, false);
  EXPECT_EQ(ReadSubOption("ftpnet", "numConfTot"), before);
  EXPECT_TRUE(QFile::exists(file));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("ftp.esempio.it")));
  EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("mario")));

  script.answer(platform::ResultYes);
  form->Session->OpenFile(file, false);
  const QString key = QStringLiteral("ftpnet\\") + before;
  EXPECT_EQ(ReadSubOption(key, "server"), "ftp.esempio.it");
  EXPECT_EQ(ReadSubOption(key, "pass"), "");
  EXPECT_EQ(ReadSubOption(key, "savePass"), "0");
  EXPECT_EQ(ReadSubOption("ftpnet", "NumSelectedConf"), selected);
  EXPECT_EQ(ReadSubOption("ftpnet", "numConfTot"), QString::number(before.toInt() + 1));
}

TEST_F(MainFormTest, WindowKeysFormatTheSelectionAndOthersPassOn) {
  auto form = start();
  type(*form, QStringLiteral("parola"));
  TAEHbox* b = box(*form);
  const int p = b->GetSelStart().paragraph;
  b->SetSelection({p, 0}, {p, 6});
  settle();

  EXPECT_FALSE(form->FormKeyDown(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_FALSE(form->FormKeyDown(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier));

  EXPECT_TRUE(form->FormKeyDown(Qt::Key_U, Qt::ControlModifier));
  EXPECT_EQ(b->SelAttributes().GetFontStyle() & 4, 4);
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_U, Qt::ControlModifier));
  EXPECT_EQ(b->SelAttributes().GetFontStyle() & 4, 0);

  EXPECT_TRUE(form->FormKeyDown(Qt::Key_I, Qt::ControlModifier));
  EXPECT_EQ(b->SelAttributes().GetFontStyle() & 2, 2);
  EXPECT_TRUE(form->EditUndoItem->isEnabled());

  // Undo through the window takes the italic back.
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_Z, Qt::ControlModifier));
  settle();
  b = box(*form);
  b->SetSelection({p, 0}, {p, 6});
  EXPECT_EQ(b->SelAttributes().GetFontStyle() & 2, 0);
}

TEST_F(MainFormTest, FontSizeAndIndentCommands) {
  auto form = start();
  type(*form, QStringLiteral("testo"));
  TAEHbox* b = box(*form);
  const int p = b->GetSelStart().paragraph;
  b->SetSelection({p, 0}, {p, 5});
  settle();

  for (const auto& [typed, applied] : {std::pair{"0", 1}, {"-3", 1}, {"abc", 10}, {"5000", 999}, {"18", 18}}) {
    form->FontSize->setText(QString::fromLatin1(typed));
    form->Styles->ApplySizeBox();
    b->SetSelection({p, 0}, {p, 5});
    EXPECT_EQ(b->SelAttributes().GetSize(), applied) << typed;
    EXPECT_EQ(form->FontSize->text(), QString::number(applied)) << typed;
  }

  b->ParaAttributes().SetUnit(1);
  b->ParaAttributes().SetLeftMargin(5);
  form->Editing->DecreaseIndent();
  EXPECT_EQ(b->ParaAttributes().GetLeftMargin(), 0);
  form->Editing->IncreaseIndent();
  form->Editing->IncreaseIndent();
  EXPECT_NEAR(b->ParaAttributes().GetLeftMargin(), 20, 0.5);

  // A ruler drag to 12.7 millimetres writes 13, as its hint shows.
  form->Ruler->SetIndent(12.7f);
  form->Ruler->OnIndentChangedAfterMove(form->Ruler);
  EXPECT_EQ(b->ParaAttributes().GetUnit(), 1);
  EXPECT_NEAR(b->ParaAttributes().GetFirstIndent(), 13, 0.2);  // stored in whole pixels
  form->Ruler->SetMargRight(7.9f);
  form->Ruler->OnRightChangedAfterMove(form->Ruler);
  EXPECT_NEAR(b->ParaAttributes().GetRightMargin(), 8, 0.2);

  form->CenterAlign->trigger();
  EXPECT_EQ(b->ParaAttributes().GetAlignment(), 2);
  form->BulletsButton->trigger();
  EXPECT_EQ(b->ParaAttributes().GetNumbering(), 10);
  form->NumberButton->trigger();
  EXPECT_EQ(b->ParaAttributes().GetNumbering(), 6);
  EXPECT_FALSE(form->BulletsButton->isChecked());
}

TEST_F(MainFormTest, CutEmptiesTheSelectionAndDisablesCutAndCopyUntilTheNextRefresh) {
  auto form = start();
  type(*form, QStringLiteral("taglia qui"));
  TAEHbox* b = box(*form);
  const int p = b->GetSelStart().paragraph;
  b->SetSelection({p, 0}, {p, 7});
  form->Feedback->RefreshTextControls();
  EXPECT_TRUE(form->EditCutItem->isEnabled());
  form->Editing->Cut();
  EXPECT_FALSE(form->EditCutItem->isEnabled());
  EXPECT_FALSE(form->EditCopyItem->isEnabled());
  EXPECT_EQ(QApplication::clipboard()->text(), "taglia ");
  EXPECT_EQ(stored(*form).find("taglia"), std::string::npos);
  form->Editing->Paste();
  EXPECT_NE(stored(*form).find("taglia qui"), std::string::npos);
}

TEST_F(MainFormTest, TheWindowLooksLikeADesktopProgram) {
  const QString fixture = QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/form_fields.aeh");
  auto form = start({fixture});
  EXPECT_EQ(form->FFileName, fixture);
  form->resize(1100, 760);
  settle();
  QImage picture = form->grab().toImage();
  EXPECT_FALSE(picture.isNull());
  const QByteArray look = qgetenv("QUILLORY_LOOK_DIR");
  if (!look.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(look));
    picture.save(QString::fromLocal8Bit(look) + QStringLiteral("/main_window.png"));
  }
  // The toolbars carry icons, not bare texts.
  EXPECT_FALSE(form->FileSaveItem->icon().isNull());
  EXPECT_FALSE(form->BoldButton->icon().isNull());
  EXPECT_FALSE(form->BulletsButton->icon().isNull());
}

} // namespace
