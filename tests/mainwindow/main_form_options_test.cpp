// The program options and the spelling commands of the main window: the
// options open on their tab from the tools menu, the file-link window and the
// external image editor; after them the speller starts again and the spelling
// items follow it; F7 and Ctrl+F7 run the checker's dialog.

#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/file_links.h"
#include "dialogs/links/widgets/program_options_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/spelling/speller_dialog.h"
#include "foundation/option_store.h"
#include "foundation/widgets/spin_edit.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/document_session.h"
#include "platform/registry.h"
#include "spell_fixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>

namespace {

using namespace main_form_testing;
using Id = MainCommand;

class MainFormOptionsTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    dictionaries.write("it_IT", spellfx::ItalianWords);
    WriteOption("SpellPath", dictionaries.path());
  }
  // The options dialogs the window runs, each answered by answer.
  void watchOptions(TMainForm& form) {
    form.ToolDialogHook = [this, &form](QDialog& dialog) {
      auto* options = qobject_cast<TFopzProg*>(&dialog);
      if (!options) return int(QDialog::Rejected);
      opened.push_back({options->PageControl1->currentIndex(), options->LabelExt->text(), options->LabelExt2->text(),
                        form.Editor->MainPageNumber()});
      options->show();
      if (answer) answer(*options);
      if (options->isVisible()) options->reject();
      return options->result();
    };
  }

  // Runs a check while the speller's dialog is answered as the author
  // does: each word it stops at is recorded and answered with the button
  // answer picks for it (Chiudi after more words than any test has, so that
  // nothing waits for ever).
  using SpellAnswer = std::function<QPushButton*(TQoSpellerDialog& dialog, const QString& word)>;
  static QStringList answerSpelling(TMainForm& form, const std::function<void()>& run, const SpellAnswer& answer) {
    QStringList found;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      TQoSpellerDialog* dialog = form.QoSpellChecker1->Dialog();
      if (!dialog || !dialog->isVisible() || dialog->Status() == 0) return;
      found << form.QoSpellChecker1->ErrorWord();
      QTest::mouseClick(found.size() > 5 ? dialog->BChiudi : answer(*dialog, found.last()), Qt::LeftButton);
    });
    driver.start(10);
    run();
    driver.stop();
    return found;
  }

  struct Opened {
    int tab;
    QString labelExt, labelExt2;
    int pageShown;
  };
  std::vector<Opened> opened;
  std::function<void(TFopzProg&)> answer;
  spellfx::TinyDictionaries dictionaries;
};

TEST_F(MainFormOptionsTest, TheToolsMenuOffersTheOptionsAndTheSpellingChecks) {
  auto form = start();
  const QList<QAction*> items = form->Strumenti1->actions();
  for (QAction* action : {form->Opzionidelprogramma1, form->Controlloortografia1, form->Controlloortografiaipertesto1})
    EXPECT_TRUE(items.contains(action)) << action->objectName().toStdString();
  EXPECT_EQ(form->Opzionidelprogramma1->text(), "&Opzioni del programma...");
  EXPECT_EQ(form->Controlloortografia1->shortcut(), QKeySequence(Qt::Key_F7));
  EXPECT_EQ(form->Controlloortografiaipertesto1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F7));
}

// Spelling switched off in the options closes the speller; the two checks
// stay offered and say so. Switched on again, they check.
TEST_F(MainFormOptionsTest, TheSpellingChecksSayWhenSpellingIsOff) {
  auto form = start();
  ASSERT_TRUE(form->QoSpellChecker1->Active());
  watchOptions(*form);

  answer = [](TFopzProg& options) {
    options.cbdisable->click();
    options.BOkClick();
  };
  EXPECT_TRUE(form->dispatch(Id::ProgramOptions));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].tab, 0);
  EXPECT_FALSE(form->QoSpellChecker1->Active());
  EXPECT_FALSE(form->Editor->AutoSpellCheck);
  EXPECT_TRUE(form->Controlloortografia1->isEnabled());
  EXPECT_TRUE(form->Controlloortografiaipertesto1->isEnabled());
  box(*form)->setFocus();
  QTest::keyClick(box(*form), Qt::Key_F7);
  settle();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text,
            QStringLiteral("Il controllo ortografia è disattivato: per riattivarlo togliere il segno a "
                           "\"disabilita\" nella scheda \"Ortografia\" di Strumenti > Opzioni del programma."));

  // Cancelled after the switch went on: the switch is stored at once.
  answer = [](TFopzProg& options) {
    options.cbdisable->click();
    options.reject();
  };
  EXPECT_TRUE(form->dispatch(Id::ProgramOptions));
  EXPECT_EQ(ReadOption("SpellDisable"), "0");
  EXPECT_TRUE(form->QoSpellChecker1->Active());
}
// A settings file edited by hand or by another program: the window starts
// (a value of another kind than text ended the program), that value counts
// as not there, and the author is told which it was once the window is up.
// A settings file that cannot be written: confirmed options say, once, that
// they were not stored.
TEST_F(MainFormOptionsTest, SettingsThatCannotBeReadOrStoredAreToldOnce) {
  {
    platform::Registry r;
    ASSERT_TRUE(r.openKey(QString::fromLatin1(AuthoringStoreRoot) + QStringLiteral("options"), true));
    r.writeInteger(QStringLiteral("undoDeep"), 7);
  }
  script.clear();
  auto form = start();
  EXPECT_EQ(aeh::UndoDeep(*form->mainAEHset), 20);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("Oxel3.0pro\\options\\undoDeep\" in ")))
      << script.boxes()[0].text.toStdString();

  // Confirmed, the options store the value as text again.
  watchOptions(*form);
  answer = [](TFopzProg& options) { options.BOkClick(); };
  script.clear();
  ASSERT_TRUE(form->dispatch(Id::ProgramOptions));
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(ReadOption("undoDeep"), "20");

  // A lock that cannot be taken: the file is read, never written.
  const QString hive = platform::hiveFilePath(platform::RegistryHive::CurrentUser);
  ASSERT_TRUE(QFile::remove(hive + QStringLiteral(".lock")));
  ASSERT_TRUE(QDir().mkpath(hive + QStringLiteral(".lock")));
  answer = [](TFopzProg& options) {
    options.EundoDeep->SetValue(30);
    options.BOkClick();
  };
  for (int round = 0; round < 2; ++round) {
    script.clear();
    ASSERT_TRUE(form->dispatch(Id::ProgramOptions));
    EXPECT_EQ(aeh::UndoDeep(*form->mainAEHset), 20);
    if (round == 0) {
      ASSERT_EQ(script.boxes().size(), 1u);
      EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Le impostazioni non possono essere salvate in ") + hive +
                                            QStringLiteral(": quelle cambiate non vengono memorizzate."));
    } else {
      EXPECT_TRUE(script.boxes().empty());
    }
  }
  EXPECT_EQ(ReadOption("undoDeep"), "20");
}

// A settings file that cannot be written is told as the window starts: the
// window's place, the recent files and the last document would otherwise be
// lost at the close without a word.
TEST_F(MainFormOptionsTest, ASettingsFileThatCannotBeWrittenIsToldAtStart) {
  // A start that has nothing to write: the settings of an earlier run.
  start()->close();
  const QString hive = platform::hiveFilePath(platform::RegistryHive::CurrentUser);
  ASSERT_TRUE(QFile::remove(hive + QStringLiteral(".lock")));
  ASSERT_TRUE(QDir().mkpath(hive + QStringLiteral(".lock")));
  script.clear();
  auto form = start();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Le impostazioni non possono essere salvate in ") + hive +
                                        QStringLiteral(": quelle cambiate non vengono memorizzate."));
}

// The save reminder set in the options asks every "TimeSave" minutes about a
// changed hypertext only: No leaves it, Sì saves it. It never asks over a
// window that waits for the author (a link's question about another file):
// a save from there reloaded the hypertext under the question.
TEST_F(MainFormOptionsTest, TheSaveReminderAsksAboutChangesAndNeverOverADialog) {
  WriteOption("PromemSave", "1");
  WriteOption("TimeSave", "2");
  saveAs = folder.filePath(QStringLiteral("promemoria.aeh"));
  auto form = start();
  ASSERT_TRUE(form->TimerSave->isActive());
  EXPECT_EQ(form->TimerSave->interval(), 2 * 60000);
  script.clear();
  form->TimerSaveTimer();
  EXPECT_TRUE(script.boxes().empty());

  type(*form, QStringLiteral("abc"));
  for (const bool modal : {true, false}) {
    QDialog question(form.get());
    QMenu menu(form.get());
    if (modal) {
      question.setModal(true);
      question.show();
    } else {
      menu.addAction(QStringLiteral("x"));
      menu.popup(form->mapToGlobal(QPoint(50, 50)));
    }
    settle();
    ASSERT_TRUE(modal ? QApplication::activeModalWidget() == &question : QApplication::activePopupWidget() == &menu);
    form->TimerSaveTimer();
    EXPECT_TRUE(script.boxes().empty()) << (modal ? "dialog" : "menu");
    EXPECT_TRUE(form->TimerSave->isActive());
  }
  settle();

  script.answer(platform::ResultNo);
  form->TimerSaveTimer();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Promemoria: vuoi salvare?"));
  EXPECT_FALSE(QFileInfo::exists(saveAs));
  EXPECT_TRUE(form->TimerSave->isActive());

  script.clear();
  script.answer(platform::ResultYes);
  form->TimerSaveTimer();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(saveAs));
  EXPECT_EQ(form->FFileName, saveAs);
  EXPECT_TRUE(form->TimerSave->isActive());
  script.clear();
  form->TimerSaveTimer();
  EXPECT_TRUE(script.boxes().empty());
}

// OK applies what it stored: the editor's options reach the document.
TEST_F(MainFormOptionsTest, OkAppliesTheSettingsToTheWindow) {
  auto form = start();
  watchOptions(*form);
  answer = [](TFopzProg& options) {
    options.CBbak->setChecked(false);
    options.EformLim->setText("8");
    options.BOkClick();
  };
  const int page = form->Editor->MainPageNumber();
  ASSERT_GE(page, 0);
  EXPECT_TRUE(form->dispatch(Id::ProgramOptions));
  // The editor keeps its page while the options are open, and shows it
  // again after OK.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].pageShown, page);
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), page);
  EXPECT_FALSE(aeh::Backups(*form->mainAEHset));
  EXPECT_EQ(form->Settings.FormLimit, 8);
  EXPECT_EQ(ReadOption("Bak"), "0");
}

// The page stays under the options with its undo steps: what the author typed
// before looking at them, or changing them and cancelling, or pressing OK
// without a change, is still undone, from the tools menu as from the
// browsers' item.
TEST_F(MainFormOptionsTest, OptionsThatChangeNothingLeaveTheUndoSteps) {
  auto form = start();
  watchOptions(*form);
  const int page = form->Editor->MainPageNumber();
  ASSERT_GE(page, 0);
  const std::string before = stored(*form);
  struct Case {
    const char* name;
    Id command;
    std::function<void(TFopzProg&)> answer;
  };
  const Case cases[] = {
      {"changed, cancelled", Id::ProgramOptions, [](TFopzProg& options) { options.EformLim->setText("9"); }},
      {"browsers, cancelled", Id::BrowserOptions, [](TFopzProg& options) { options.CBbak->setChecked(false); }},
      {"looked at, OK", Id::ProgramOptions, [](TFopzProg& options) { options.BOkClick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    type(*form, QStringLiteral("nuovo testo"));
    ASSERT_NE(stored(*form), before);
    answer = c.answer;
    EXPECT_TRUE(form->dispatch(c.command));
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].pageShown, page);
    EXPECT_TRUE(aeh::UndoList(*form->mainAEHset).CanUndo());
    for (int i = 0; i < 100 && aeh::UndoList(*form->mainAEHset).CanUndo(); ++i) form->Editing->Undo();
    settle();
    EXPECT_EQ(stored(*form), before);
  }
}

// Spelling switched off in the options stays off when they are cancelled:
// the page is shown anew, without the marks of the checker that is off.
TEST_F(MainFormOptionsTest, ACancelAfterSpellingWentOffDropsThePagesMarks) {
  auto form = start();
  watchOptions(*form);
  type(*form, QStringLiteral("la csaa bella"));
  const auto typed = [&form]() -> const TAEHparag& {
    return *box(*form)->Paragraphs[static_cast<std::size_t>(box(*form)->HeaderCount)];
  };
  ASSERT_TRUE(spellfx::processEventsUntil([&] { return typed().SpellMarks().find('!') != std::string::npos; }));
  answer = [](TFopzProg& options) { options.cbdisable->click(); };
  EXPECT_TRUE(form->dispatch(Id::ProgramOptions));
  settle();
  EXPECT_EQ(ReadOption("SpellDisable"), "1");
  EXPECT_FALSE(form->Editor->AutoSpellCheck);
  EXPECT_EQ(typed().Text, "la csaa bella");
  EXPECT_EQ(typed().SpellMarks().find('!'), std::string::npos);
}

TEST_F(MainFormOptionsTest, TheFileLinkWindowAndTheImageEditorOpenTheExtensions) {
  auto form = start({fixture("picture_zones")});
  watchOptions(*form);

  // "A&vanzate..." of a file link that asks what to do.
  auto link = std::make_unique<TAEHoggetto>();
  link->SetKind(TOggettiHel::genLink);
  link->SetDocument(form->mainAEHset);
  link->Clear();
  link->InitDefaults();
  link->SetFileName("scheda.odt");
  link->SetContent(QByteArray("dati"));
  link->Record().setU8(84, 0);  // the author is asked what to do
  TAEHoggetto* fileLink = TAEHoggetto::RegisterInSet(std::move(link));
  bool advanced = false;
  form->Following->FileLinkWindowHook = [&](TFFiles& window) {
    advanced = window.Bavanzate->isVisibleTo(&window);
    window.BavanzateClick();
    return int(QDialog::Rejected);
  };
  form->Following->OpenFileLink(fileLink);
  EXPECT_TRUE(advanced);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].tab, 1);
  // Opened over the page, the options leave it shown.
  EXPECT_EQ(opened[0].pageShown, form->Editor->MainPageNumber());
  EXPECT_GE(opened[0].pageShown, 0);
  EXPECT_FALSE(opened[0].labelExt2.isEmpty());

  // "&Opzioni..." of the picture's editor: its own explanation.
  TMyyImage* picture = nullptr;
  for (const auto& paragraph : box(*form)->Paragraphs)
    for (TAEHoggetto* object : paragraph->Objects())
      if (auto* view = object ? dynamic_cast<TMyyVisual*>(object->View()) : nullptr)
        if (!picture) picture = qobject_cast<TMyyImage*>(view);
  ASSERT_NE(picture, nullptr);
  form->EditImageHook = [&](TFeditImg& window) {
    window.BopzioniClick();
    return 2;
  };
  form->FPopupControl = picture;
  form->Objects->EditPicture();
  form->FPopupControl = nullptr;
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].tab, 1);
  EXPECT_EQ(opened[1].labelExt, "Inserisci qui le corrispondenze per l'elaborazione di immagini:");
  EXPECT_EQ(opened[1].labelExt2, "");
}

// F7 checks the page from the caret, Ctrl+F7 every page: each reaches the
// checker's dialog on the misspelled word.
TEST_F(MainFormOptionsTest, TheSpellingChecksReachTheChecker) {
  auto form = start();
  ASSERT_TRUE(form->QoSpellChecker1->Active());
  type(*form, QStringLiteral("la csaa bella"));
  for (const Id id : {Id::SpellCheckPage, Id::SpellCheckHypertext}) {
    box(*form)->SetSelectionShown({box(*form)->HeaderCount, 0}, {box(*form)->HeaderCount, 0});
    const QStringList found = answerSpelling(
        *form, [&] { EXPECT_TRUE(form->dispatch(id)); },
        [](TQoSpellerDialog& dialog, const QString&) { return dialog.BChiudi; });
    EXPECT_EQ(found, QStringList{"csaa"}) << static_cast<int>(id);
  }
}

// In read-only mode neither check changes the text (a repeated word would
// go with "Cancella"): each says why it does not run.
TEST_F(MainFormOptionsTest, TheSpellingChecksSayTheyDoNotRunReadOnly) {
  auto form = start();
  ASSERT_TRUE(form->QoSpellChecker1->Active());
  form->QoSpellChecker1->SetOptions(static_cast<TSpellOptions>(15 | 1 << spoFindRepeatWord));
  type(*form, QStringLiteral("la la casa bella"));
  form->Sololettura1->trigger();
  ASSERT_TRUE(form->Editor->ReadOnly);
  for (const Id id : {Id::SpellCheckPage, Id::SpellCheckHypertext}) {
    script.clear();
    const QStringList found = answerSpelling(
        *form, [&] { form->dispatch(id); },
        [](TQoSpellerDialog& dialog, const QString&) { return dialog.BCancella; });
    EXPECT_TRUE(found.isEmpty()) << static_cast<int>(id);
    ASSERT_EQ(script.boxes().size(), 1u) << static_cast<int>(id);
    EXPECT_EQ(script.boxes()[0].text,
              QStringLiteral("Il controllo ortografia corregge il testo e non è disponibile in sola lettura."));
  }
  EXPECT_EQ(box(*form)->Paragraphs[static_cast<std::size_t>(box(*form)->HeaderCount)]->Text, "la la casa bella");
}

// Ctrl+F7 offers each page once: a deleted page's slot shows nothing, so
// the page before it is not checked again there.
TEST_F(MainFormOptionsTest, TheHypertextCheckPassesOverADeletedPage) {
  auto form = start();
  ASSERT_TRUE(form->QoSpellChecker1->Active());
  type(*form, QStringLiteral("la csaa bella"));
  form->Session->RefreshPage();
  pagesUpTo(*form, 3);
  aeh::ObjectAt(*form->mainAEHset, PageKind, 1)->Clear();
  ASSERT_TRUE(aeh::ObjectAt(*form->mainAEHset, PageKind, 1)->IsDeleted());
  const QStringList found = answerSpelling(
      *form, [&] { EXPECT_TRUE(form->dispatch(Id::SpellCheckHypertext)); },
      [](TQoSpellerDialog& dialog, const QString&) { return dialog.BSaltaPagina; });
  // Page 2 is a copy of page 0.
  EXPECT_EQ(found, (QStringList{"csaa", "csaa"}));
}

// The window shows without waiting for its dictionary, which is read on a
// worker thread: the spelling checks are offered meanwhile, a misspelt word
// typed at once is marked once the dictionary is read, and F7 pressed while
// it is read waits for it.
TEST_F(MainFormOptionsTest, TheWindowShowsWithoutWaitingForItsDictionary) {
  spellfx::HeldSpellReading held;
  auto form = start();
  TQoSpellChecker& speller = *form->QoSpellChecker1;
  EXPECT_TRUE(form->isVisible());
  ASSERT_TRUE(speller.Opening());
  EXPECT_TRUE(form->Controlloortografia1->isEnabled());
  type(*form, QStringLiteral("la csaa bella"));
  const TAEHparag& typed = *box(*form)->Paragraphs[static_cast<std::size_t>(box(*form)->HeaderCount)];
  // The pause after typing that starts background spelling passes before
  // the dictionary is read.
  auto* view = dynamic_cast<TAEHpage*>(box(*form)->PageView());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(spellfx::processEventsUntil([&] { return !view->SpellTimer->isActive(); }));
  EXPECT_EQ(typed.SpellMarks().find('!'), std::string::npos);
  held.release();
  ASSERT_TRUE(spellfx::processEventsUntil([&] { return typed.SpellMarks().find('!') != std::string::npos; }));
  EXPECT_EQ(typed.SpellMarks(), "   !!!!      ");
  ASSERT_EQ(held.threads().size(), 1u);
  EXPECT_NE(held.threads()[0], QThread::currentThread());
  EXPECT_TRUE(form->Editor->AutoSpellCheck);

  speller.Close();
  spellfx::HeldSpellReading heldAgain;
  form->Options->StartSpeller();
  ASSERT_TRUE(speller.Opening());
  heldAgain.release();
  box(*form)->SetSelectionShown({box(*form)->HeaderCount, 0}, {box(*form)->HeaderCount, 0});
  const QStringList found = answerSpelling(
      *form, [&] { EXPECT_TRUE(form->dispatch(Id::SpellCheckPage)); },
      [](TQoSpellerDialog& dialog, const QString&) { return dialog.BChiudi; });
  EXPECT_EQ(found, QStringList{"csaa"});
  EXPECT_TRUE(script.boxes().empty());
}

// F7 where the author's caret stands: the check goes from the word at the
// caret to the end of the page, then from the top of the page back to that
// word, so a misspelling before the caret is found too, each once.
TEST_F(MainFormOptionsTest, F7GoesRoundThePageFromTheCaret) {
  auto form = start();
  ASSERT_TRUE(form->QoSpellChecker1->Active());
  type(*form, QStringLiteral("la csaa bella"));
  enter(*form);
  type(*form, QStringLiteral("fatto ftto e"));
  enter(*form);
  type(*form, QStringLiteral("qwer fine"));
  struct Case {
    const char* name;
    int paragraph, character;  // the caret
    QStringList expected;
  };
  const Case cases[] = {
      {"caret at the end of the page", 2, 9, {"csaa", "ftto", "qwer"}},
      {"caret inside a misspelled word", 1, 8, {"ftto", "qwer", "csaa"}},
      {"caret after the last misspelling", 1, 11, {"qwer", "csaa", "ftto"}},
      {"caret at the top", 0, 0, {"csaa", "ftto", "qwer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QApplication::setActiveWindow(form.get());
    TAEHbox* b = box(*form);
    b->setFocus();
    const TextPosition caret{b->HeaderCount + c.paragraph, c.character};
    b->SetSelectionShown(caret, caret);
    const QStringList found = answerSpelling(
        *form, [b] { QTest::keyClick(b, Qt::Key_F7); },
        [](TQoSpellerDialog& dialog, const QString&) { return dialog.BIgnora; });
    EXPECT_EQ(found, c.expected);
    EXPECT_FALSE(form->QoSpellChecker1->Dialog() && form->QoSpellChecker1->Dialog()->isVisible());
  }
  EXPECT_TRUE(script.boxes().empty());
}

// Words changed in the dialog after going round are changed in the page;
// a shorter word before the start leaves the word the check began at
// behind, not found twice.
TEST_F(MainFormOptionsTest, F7ChangesTheWordsBeforeTheCaret) {
  auto form = start();
  type(*form, QStringLiteral("la fattoo csaa qwer"));
  const QStringList found = answerSpelling(
      *form, [&] { QTest::keyClick(box(*form), Qt::Key_F7); },
      [](TQoSpellerDialog& dialog, const QString& word) {
        return word == QStringLiteral("qwer") ? dialog.BIgnora : dialog.BCambia;
      });
  EXPECT_EQ(found, (QStringList{"qwer", "fattoo", "csaa"}));
  EXPECT_EQ(stored(*form), "<Z S0 >la fatto casa qwer");
}

// Without a dictionary for the language the speller stays closed: the
// checks are still offered and tell the author why nothing can be checked.
TEST_F(MainFormOptionsTest, WithoutADictionaryF7SaysSo) {
  QFile::remove(QDir(dictionaries.path()).filePath("it_IT.aff"));
  auto form = start();
  ASSERT_FALSE(form->QoSpellChecker1->Active());
  EXPECT_TRUE(form->Controlloortografia1->isEnabled());
  type(*form, QStringLiteral("la csaa bella"));
  QTest::keyClick(box(*form), Qt::Key_F7);
  settle();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral(
      "Controllo ortografia non disponibile: nessun dizionario installato per la lingua del testo (Italiano).")))
      << script.boxes()[0].text.toStdString();
  EXPECT_EQ(form->QoSpellChecker1->Dialog(), nullptr);
  script.clear();
  QTest::keyClick(box(*form), Qt::Key_F7, Qt::ControlModifier);
  settle();
  EXPECT_EQ(script.boxes().size(), 1u);
}

} // namespace

// The preview menu opens the options on the browsers' tab; a browser
// renamed there is named so in that menu at once.
TEST_F(MainFormOptionsTest, ThePreviewMenuOpensTheBrowsersOfTheOptions) {
  WriteSubOption("Browser", "num", "1");
  WriteSubOption("Browser\\0", "Name", "Firefox");
  WriteSubOption("Browser\\0", "appPath", "/usr/bin/firefox");
  auto form = start();
  watchOptions(*form);
  ASSERT_NE(form->Opzioni2, nullptr);
  EXPECT_EQ(form->Opzioni2->text(), QStringLiteral("&Opzioni e impostazione altri browser..."));
  EXPECT_TRUE(form->Anteprima1->actions().contains(form->Opzioni2));
  EXPECT_TRUE(form->Opzioni2->isVisible() && form->Opzioni2->isEnabled());
  answer = [](TFopzProg& options) {
    EXPECT_EQ(options.PageControl1->currentWidget(), options.TSbrowse);
    ASSERT_EQ(options.ListViewBrowser->topLevelItemCount(), 1);
    options.ListViewBrowser->topLevelItem(0)->setText(0, QStringLiteral("Navigatore"));
    options.BOkClick();
  };
  form->Opzioni2->trigger();
  settle();
  ASSERT_EQ(opened.size(), 1u);
  QStringList items;
  for (const QAction* action : form->Anteprima1->actions()) items << action->text();
  EXPECT_TRUE(items.contains(QStringLiteral("Corrente pagina in Navigatore"))) << items.join('|').toStdString();
  EXPECT_TRUE(items.contains(QStringLiteral("Tutto l'ipertesto in Navigatore"))) << items.join('|').toStdString();
}
