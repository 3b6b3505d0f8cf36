// The program options: every tab shows what the store holds (with its
// defaults when nothing is stored) and OK writes it back; the extension and
// browser lists are edited in the dialog and written on OK, except a deleted
// extension, which goes at once; the spelling tab follows the checker and
// keeps its switch, folder and language.

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/program_options_dialog.h"
#include "foundation/file_listing.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/scoped_override.h"
#include "foundation/widgets/spin_edit.h"
#include "spell_fixtures.h"
#include "test_support.h"
#include "widget_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

class ProgramOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
  }
  void TearDown() override {
    dialog_.reset();
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
  }

  // The dialog as the main window opens it, shown (which loads it).
  TFopzProg& open(int tab = TFopzProg::TabEditor) {
    ProgramOptionsHost host;
    host.FormLimit = [this] { return formLimit; };
    host.SetFormLimit = [this](int limit) { formLimit = limit; };
    host.SpellChecker = withChecker ? &checker : nullptr;
    host.DocumentLanguage = [] { return 1040; };
    host.ApplySettings = [this] { ++applied; };
    host.StopPlacementStorage = [this] { placementStopped = true; };
    host.ChooseFolderHook = [this](const QString&) { return chosenFolder; };
    dialog_ = std::make_unique<TFopzProg>(std::move(host));
    dialog_->PageControl1->setCurrentIndex(tab);
    dialog_->show();
    return *dialog_;
  }
  static QStringList captions(const QTreeWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(0);
    return texts;
  }
  static QTreeWidgetItem* itemNamed(QTreeWidget* list, const QString& caption) {
    const QList<QTreeWidgetItem*> found = list->findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }
  static void storeExtension(const QString& extension, const QString& comp, const QString& program,
                             const QString& description) {
    const QString key = QStringLiteral("ext\\") + extension;
    WriteSubOption(key, QStringLiteral("comp"), comp);
    WriteSubOption(key, QStringLiteral("appPath"), program);
    WriteSubOption(key, QStringLiteral("nam"), description);
  }

  QTemporaryDir config_;
  QByteArray previousConfig_;
  testing_support::MessageScript messages;
  // The file browser's switches belong to the process: each test puts them back.
  ScopedOverride<int> folderMonitor_{FolderMonitor, 1};
  ScopedOverride<bool> suppressDrive_{SuppressDrive, true};
  TQoSpellChecker checker;
  bool withChecker = false;
  int formLimit = 4;
  int applied = 0;
  bool placementStopped = false;
  QString chosenFolder;
  std::unique_ptr<TFopzProg> dialog_;
};

TEST_F(ProgramOptionsTest, NothingStoredShowsTheDefaultsAndOkWritesThem) {
  TFopzProg& d = open();
  EXPECT_EQ(d.EformLim->Value(), 4);
  EXPECT_EQ(d.EmaxCacheImg->text(), "20");
  EXPECT_EQ(d.EundoDeep->text(), "20");
  EXPECT_EQ(d.EditTime->text(), "5");
  EXPECT_TRUE(d.CBSugg->isChecked());
  EXPECT_TRUE(d.CBautohide->isEnabled());
  EXPECT_TRUE(d.CBbak->isChecked());
  EXPECT_EQ(d.RGcursors->ItemIndex(), 0);
  EXPECT_FALSE(d.cbRegBlank->isChecked());
  EXPECT_FALSE(d.CBVirgolette->isChecked());
  EXPECT_TRUE(d.CBmonitor->isChecked());
  EXPECT_TRUE(d.CBsuppress->isChecked());
  EXPECT_FALSE(d.CBtxt->isVisibleTo(&d));
  EXPECT_FALSE(d.CBdbdebug->isVisibleTo(&d));
  EXPECT_EQ(d.LabelSH->text(), QString::number(ShellInfoLookups));
  // Nothing to spell with: the tab says so.
  EXPECT_FALSE(d.PanelOrto->isVisibleTo(d.TSspell));
  EXPECT_TRUE(d.Label1->isVisibleTo(d.TSspell));
  for (int tab = 0; tab < d.PageControl1->count(); ++tab) {
    d.PageControl1->setCurrentIndex(tab);
    fixtures::saveLook(d.grab().toImage(), QStringLiteral("program_options_%1").arg(tab));
  }

  d.BOkClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(ReadOption("maxCacheImg"), "20");
  EXPECT_EQ(ReadOption("undoDeep"), "20");
  EXPECT_EQ(ReadOption("TimeSave"), "5");
  EXPECT_EQ(ReadOption("formLim"), "4");
  EXPECT_EQ(ReadOption("TipOfTheDay"), "1");
  EXPECT_EQ(ReadOption("Bak"), "1");
  EXPECT_EQ(ReadOption("AtStartBlank"), "0");
  EXPECT_EQ(ReadOption("Cursors"), "0");
  EXPECT_EQ(ReadOption("FolderMonitor"), "1");
  EXPECT_EQ(ReadOption("SuppressDrive"), "1");
  EXPECT_EQ(ReadSubOption("Browser", "Num"), "0");
}

// What an author sets is what the next opening shows: every switch of the
// editor tab turned over, the numbers and the pointers changed.
TEST_F(ProgramOptionsTest, EditorOptionsComeBackAsSet) {
  WriteOption("Cursors", "x");
  std::map<QString, bool> set;
  {
    TFopzProg& d = open();
    EXPECT_EQ(d.RGcursors->ItemIndex(), 0) << "a stored value that is no number";
    for (QCheckBox* box : d.TSeditor->findChildren<QCheckBox*>()) {
      box->setChecked(!box->isChecked());
      set[box->objectName()] = box->isChecked();
    }
    d.EformLim->SetValue(7);
    d.EmaxCacheImg->setText("150");
    d.EundoDeep->setText("abc");  // no number: the stored value stays
    d.EditTime->setText("12");
    d.RGcursors->SetItemIndex(3);
    d.BOkClick();
  }
  EXPECT_EQ(formLimit, 7);
  EXPECT_EQ(ReadOption("undoDeep"), "");
  EXPECT_EQ(ReadOption("Virgolette"), set["CBVirgolette"] ? "1" : "0");
  EXPECT_EQ(FolderMonitor, set["CBmonitor"] ? 1 : 0);
  EXPECT_EQ(SuppressDrive, set["CBsuppress"]);

  TFopzProg& again = open();
  for (QCheckBox* box : again.TSeditor->findChildren<QCheckBox*>())
    EXPECT_EQ(box->isChecked(), set[box->objectName()]) << box->objectName().toStdString();
  EXPECT_EQ(again.EformLim->Value(), 7);
  EXPECT_EQ(again.EmaxCacheImg->text(), "150");
  EXPECT_EQ(again.EundoDeep->text(), "20");
  EXPECT_EQ(again.EditTime->text(), "12");
  EXPECT_EQ(again.RGcursors->ItemIndex(), 3);
  // The reminder's auto-close follows the tip of the day.
  again.CBSugg->setChecked(false);
  EXPECT_FALSE(again.CBautohide->isEnabled());
}

// Numbers typed past their field's range and confirmed with OK at once (the
// Enter key, the field never left) are kept within the range, as leaving the
// field keeps them.
TEST_F(ProgramOptionsTest, NumbersOutOfRangeAreKeptWithinIt) {
  TFopzProg& d = open();
  d.EformLim->setText("50");
  d.EmaxCacheImg->setText("0");
  d.EundoDeep->setText("500");
  d.EditTime->setText("-3");
  d.BOkClick();
  EXPECT_EQ(formLimit, 10);
  EXPECT_EQ(ReadOption("formLim"), "10");
  EXPECT_EQ(ReadOption("maxCacheImg"), "10");
  EXPECT_EQ(ReadOption("undoDeep"), "100");
  EXPECT_EQ(ReadOption("TimeSave"), "1");

  TFopzProg& again = open();
  EXPECT_EQ(again.EundoDeep->text(), "100");
  again.EundoDeep->setText("4");
  again.BOkClick();
  EXPECT_EQ(ReadOption("undoDeep"), "5");
}

TEST_F(ProgramOptionsTest, ADeletedExtensionIsGoneEvenAfterCancel) {
  storeExtension(".pdf", "2", "", "Documento");
  storeExtension(".doc", "3", "/usr/bin/lowriter", "Testo");
  TFopzProg& d = open(TFopzProg::TabExtensions);
  ASSERT_EQ(captions(d.ListViewExt).size(), 2);
  d.ListViewExt->setCurrentItem(itemNamed(d.ListViewExt, ".doc"));
  EXPECT_EQ(d.RGcomp->ItemIndex(), 3);
  EXPECT_EQ(d.EappPath->text(), "/usr/bin/lowriter");
  EXPECT_EQ(d.Edescriz->text(), "Testo");
  d.BcancExtClick();
  EXPECT_EQ(captions(d.ListViewExt), QStringList{".pdf"});
  // The first one is selected and shown.
  EXPECT_EQ(d.Edescriz->text(), "Documento");
  EXPECT_EQ(d.RGcomp->ItemIndex(), 2);
  d.reject();
  EXPECT_EQ(ListSubOptionKeys("ext"), QStringList{".pdf"});
  EXPECT_EQ(ReadSubOption("ext\\.pdf", "comp"), "2");
}

TEST_F(ProgramOptionsTest, ChangedAndRenamedExtensionsAreWrittenOnOk) {
  storeExtension(".pdf", "2", "", "Documento");
  storeExtension(".txt", "0", "", "");
  TFopzProg& d = open(TFopzProg::TabExtensions);
  d.ListViewExt->setCurrentItem(itemNamed(d.ListViewExt, ".txt"));
  d.RGcomp->SetItemIndex(3);
  d.EappPath->setText("/usr/bin/mousepad");
  d.Edescriz->setText("Testo semplice");
  // Another selection shows its own values and changes nothing.
  d.ListViewExt->setCurrentItem(itemNamed(d.ListViewExt, ".pdf"));
  EXPECT_EQ(d.EappPath->text(), "");
  itemNamed(d.ListViewExt, ".pdf")->setText(0, ".PDF2");
  // Cancel would keep all of it out of the store.
  EXPECT_EQ(ReadSubOption("ext\\.txt", "comp"), "0");
  d.BOkClick();
  EXPECT_EQ(ReadSubOption("ext\\.txt", "comp"), "3");
  EXPECT_EQ(ReadSubOption("ext\\.txt", "appPath"), "/usr/bin/mousepad");
  EXPECT_EQ(ReadSubOption("ext\\.txt", "nam"), "Testo semplice");
  // The renamed one is written under its new name; the old key stays.
  EXPECT_EQ(ReadSubOption("ext\\.PDF2", "comp"), "2");
  EXPECT_EQ(ReadSubOption("ext\\.PDF2", "nam"), "Documento");
  EXPECT_EQ(ReadSubOption("ext\\.pdf", "nam"), "Documento");
}

// "Aggiungi" makes ".new" with the program and description the controls show,
// its behaviour back at "chiedi all'utente" (what the choice then shows is what
// is written), and opens its name for editing; the dialog does not close
// while a name is being edited.
TEST_F(ProgramOptionsTest, AnAddedExtensionIsNamedBeforeTheDialogCloses) {
  TFopzProg& d = open(TFopzProg::TabExtensions);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  d.RGcomp->SetItemIndex(3);
  d.EappPath->setText("/usr/bin/gimp");
  d.Edescriz->setText("Immagine");
  d.BAggiungiClick();
  EXPECT_EQ(captions(d.ListViewExt), QStringList{".new"});
  EXPECT_EQ(d.RGcomp->ItemIndex(), 0);
  ASSERT_TRUE(d.EditingCaption());
  d.BOkClick();
  EXPECT_TRUE(d.isVisible());
  auto* editor = d.ListViewExt->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(".xcf");
  QTest::keyClick(editor, Qt::Key_Return);
  // The view takes the name when it next handles its events.
  QCoreApplication::processEvents();
  EXPECT_FALSE(d.EditingCaption());
  d.BOkClick();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(ListSubOptionKeys("ext"), QStringList{".xcf"});
  EXPECT_EQ(ReadSubOption("ext\\.xcf", "comp"), "0");
  EXPECT_EQ(ReadSubOption("ext\\.xcf", "appPath"), "/usr/bin/gimp");
  EXPECT_EQ(ReadSubOption("ext\\.xcf", "nam"), "Immagine");
}

// A name that OK could not write as it stands (empty, holding the key
// separator, or another extension's name in any letter case, with or
// without its dot) is refused as it is typed: the extension keeps its former
// name, which OK then writes, and the author is told.
TEST_F(ProgramOptionsTest, ANameThatCannotBeKeptIsRefusedAsItIsTyped) {
  storeExtension(".pdf", "2", "", "Documento");
  TFopzProg& d = open(TFopzProg::TabExtensions);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  d.EappPath->setText("/usr/bin/gimp");
  d.BAggiungiClick();
  d.RGcomp->SetItemIndex(3);
  // Typed into the name's editor (the one open, a closed one being hidden).
  auto rename = [&d](const QString& typed) {
    if (!d.EditingCaption()) d.ListViewExt->editItem(d.ListViewExt->currentItem(), 0);
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : d.ListViewExt->viewport()->findChildren<QLineEdit*>())
      if (open->isVisible()) editor = open;
    ASSERT_NE(editor, nullptr);
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
  };
  for (const QString& typed :
       {QStringLiteral("a\\b"), QStringLiteral("  "), QStringLiteral("."), QStringLiteral(".PDF"), QStringLiteral("PDF")}) {
    SCOPED_TRACE(typed.toStdString());
    messages.clear();
    rename(typed);
    EXPECT_EQ(captions(d.ListViewExt), (QStringList{".pdf", ".new"}));
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.boxes()[0].icon, platform::MessageIcon::Warning);
  }
  // A name typed without its dot gets it: files are looked up by ".xcf".
  messages.clear();
  rename("xcf");
  EXPECT_TRUE(messages.boxes().empty());
  EXPECT_EQ(captions(d.ListViewExt), (QStringList{".pdf", ".xcf"}));
  d.BOkClick();
  EXPECT_EQ(ListSubOptionKeys("ext"), (QStringList{".pdf", ".xcf"}));
  EXPECT_EQ(ReadSubOption("ext\\.xcf", "comp"), "3");
  EXPECT_EQ(ReadSubOption("ext\\.xcf", "appPath"), "/usr/bin/gimp");
  EXPECT_EQ(ReadSubOption("ext\\.pdf", "comp"), "2");
}

// An extension added while another is selected shows "chiedi all'utente",
// and holds it: it does not take the selected extension's behaviour unseen.
TEST_F(ProgramOptionsTest, AnAddedExtensionHoldsTheBehaviourItShows) {
  storeExtension(".gif", "3", "/usr/bin/gimp", "Immagine");
  TFopzProg& d = open(TFopzProg::TabExtensions);
  ASSERT_EQ(d.RGcomp->ItemIndex(), 3);
  d.BAggiungiClick();
  EXPECT_EQ(d.RGcomp->ItemIndex(), 0);
  // Shown again from the list, the new extension says the same.
  d.ListViewExt->setCurrentItem(itemNamed(d.ListViewExt, ".gif"));
  EXPECT_EQ(d.RGcomp->ItemIndex(), 3);
  d.ListViewExt->setCurrentItem(itemNamed(d.ListViewExt, ".new"));
  EXPECT_EQ(d.RGcomp->ItemIndex(), 0);
  d.RGcomp->SetItemIndex(1);
  d.BOkClick();
  EXPECT_EQ(ReadSubOption("ext\\.new", "comp"), "1");
  EXPECT_EQ(ReadSubOption("ext\\.gif", "comp"), "3");
}

TEST_F(ProgramOptionsTest, TwoBrowsersOneDeletedLeavesOneFirst) {
  WriteSubOption("Browser", "num", "2");
  WriteSubOption("Browser\\0", "Name", "Firefox");
  WriteSubOption("Browser\\0", "appPath", "/usr/bin/firefox");
  WriteSubOption("Browser\\1", "Name", "Chromium");
  WriteSubOption("Browser\\1", "appPath", "/usr/bin/chromium");
  TFopzProg& d = open(TFopzProg::TabBrowsers);
  ASSERT_EQ(captions(d.ListViewBrowser), (QStringList{"Firefox", "Chromium"}));
  EXPECT_EQ(d.ListViewBrowser->topLevelItem(1)->text(1), "/usr/bin/chromium");
  EXPECT_EQ(d.EbrowseP->text(), "/usr/bin/firefox");
  d.BcancBrowserClick();
  // The path edit changes the selected entry.
  d.ListViewBrowser->setCurrentItem(d.ListViewBrowser->topLevelItem(0));
  d.EbrowseP->setText("/opt/chromium/chrome");
  d.BOkClick();
  EXPECT_EQ(ReadSubOption("Browser", "Num"), "1");
  EXPECT_EQ(ReadSubOption("Browser\\0", "Name"), "Chromium");
  EXPECT_EQ(ReadSubOption("Browser\\0", "appPath"), "/opt/chromium/chrome");
}

TEST_F(ProgramOptionsTest, ResettingThePlacementsStopsStoringThem) {
  WriteSubOption("forms\\Fwordcount", "left", "10");
  {
    TFopzProg& d = open();
    messages.answer(7);
    d.BdelRegClick();
    EXPECT_FALSE(placementStopped);
    EXPECT_TRUE(ListSubOptionKeys("forms").contains("Fwordcount"));
    messages.answer(6);
    d.BdelRegClick();
    EXPECT_TRUE(placementStopped);
    d.reject();
  }
  EXPECT_TRUE(ListSubOptionKeys("forms").isEmpty());
}

// --- spelling -----------------------------------------------------------------------------------

class ProgramSpellingTest : public ProgramOptionsTest {
 protected:
  void SetUp() override {
    ProgramOptionsTest::SetUp();
    dictionaries.write("it_IT", spellfx::ItalianWords);
    dictionaries.write("en_US", {"house", "the"});
    WriteOption("SpellPath", dictionaries.path());
    withChecker = true;
  }
  static std::vector<int> languages(const QComboBox* box) {
    std::vector<int> ids;
    for (int i = 0; i < box->count(); ++i) ids.push_back(box->itemData(i).toInt());
    return ids;
  }

  spellfx::TinyDictionaries dictionaries;
};

TEST_F(ProgramSpellingTest, TheLanguageChosenIsStoredAndTheCheckerSwitchesToIt) {
  TFopzProg& d = open(TFopzProg::TabSpelling);
  ASSERT_TRUE(checker.Active());
  EXPECT_TRUE(d.PanelOrto->isVisibleTo(&d));
  EXPECT_EQ(d.cbdisable->parentWidget(), d.PanelOrto);
  EXPECT_FALSE(d.Label1->isVisibleTo(&d));
  // Sorted by name, the document's language chosen.
  ASSERT_EQ(d.CBlang->count(), 2);
  EXPECT_LT(QString::localeAwareCompare(d.CBlang->itemText(0), d.CBlang->itemText(1)), 0);
  EXPECT_EQ(d.CBlang->currentData().toInt(), 1040);
  EXPECT_EQ(checker.Language(), 1040);
  fixtures::saveLook(d.grab().toImage(), QStringLiteral("program_options_spelling"));

  d.CBlang->setCurrentIndex(d.CBlang->findData(1033));
  d.CBcaps->setChecked(!d.CBcaps->isChecked());
  d.CBauto->setChecked(false);
  d.CBmatch->setChecked(false);
  const bool caps = d.CBcaps->isChecked();
  d.BOkClick();
  EXPECT_EQ(ReadSubOption("orto", "lang"), "1033");
  EXPECT_EQ(checker.Language(), 1033);
  EXPECT_TRUE(checker.Active());
  EXPECT_EQ(ReadSubOption("orto", "caps"), caps ? "1" : "0");
  EXPECT_EQ(ReadSubOption("orto", "auto"), "0");
  EXPECT_EQ(ReadSubOption("orto", "matchfilelang"), "0");
  EXPECT_EQ(ReadSubOption("orto", "progr"), checker.ShowProgressWin ? "1" : "0");
  EXPECT_EQ(ReadOption("SpellDisable"), "0");

  // The stored language is the one shown next time.
  checker.Close();
  TFopzProg& again = open(TFopzProg::TabSpelling);
  EXPECT_EQ(again.CBlang->currentData().toInt(), 1033);
  EXPECT_FALSE(again.CBauto->isChecked());
}

// The checker matched to an English hypertext while Italian is stored: the
// dialog shows English, and OK keeps English, which the main window then
// gives the checker, rather than the Italian stored before.
TEST_F(ProgramSpellingTest, TheLanguageShownIsKeptThoughTheCheckerHasIt) {
  WriteSubOption("orto", "lang", "1040");
  SpellerFolder = dictionaries.path();
  checker.SetLanguage(1033);
  checker.Open();
  ASSERT_TRUE(checker.Active());
  TFopzProg& d = open(TFopzProg::TabSpelling);
  EXPECT_EQ(d.CBlang->currentData().toInt(), 1033);
  d.BOkClick();
  EXPECT_EQ(ReadSubOption("orto", "lang"), "1033");
  EXPECT_EQ(checker.Language(), 1033);
}

TEST_F(ProgramSpellingTest, TheSwitchTurnsSpellingOffAtOnceAndOnAgainRereadsTheDialog) {
  TFopzProg& d = open(TFopzProg::TabSpelling);
  ASSERT_TRUE(checker.Active());
  d.cbdisable->click();
  EXPECT_EQ(ReadOption("SpellDisable"), "1");
  EXPECT_FALSE(checker.Active());
  EXPECT_FALSE(d.PanelOrto->isVisibleTo(&d));
  EXPECT_EQ(d.cbdisable->parentWidget(), d.TSspell);
  EXPECT_TRUE(d.cbdisable->isVisibleTo(&d));
  d.reject();
  EXPECT_EQ(ReadOption("SpellDisable"), "1") << "kept whatever closes the dialog";

  TFopzProg& again = open(TFopzProg::TabSpelling);
  EXPECT_TRUE(again.cbdisable->isChecked());
  EXPECT_FALSE(checker.Active());
  // A value stored meanwhile shows once the switch goes off: the whole
  // dialog is read again.
  WriteOption("maxCacheImg", "42");
  again.cbdisable->click();
  EXPECT_EQ(ReadOption("SpellDisable"), "0");
  EXPECT_TRUE(checker.Active());
  EXPECT_TRUE(again.PanelOrto->isVisibleTo(&again));
  EXPECT_EQ(again.cbdisable->parentWidget(), again.PanelOrto);
  EXPECT_EQ(again.EmaxCacheImg->text(), "42");
  EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(ProgramSpellingTest, ADictionaryFolderMustHoldDictionaries) {
  TFopzProg& d = open(TFopzProg::TabSpelling);
  QTemporaryDir empty;
  chosenFolder = empty.path();
  d.BaddDllLexClick();
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.startsWith("Prova un'altra cartella! Non ho trovato"));
  EXPECT_TRUE(messages.boxes()[0].text.endsWith(QStringLiteral("in: ") + empty.path()));
  EXPECT_EQ(ReadOption("SpellPath"), dictionaries.path());
  EXPECT_TRUE(checker.Active());

  // A .dic without its .aff is no dictionary either.
  QTemporaryDir german;
  QFile lone(QDir(german.path()).filePath("de_DE.dic"));
  ASSERT_TRUE(lone.open(QIODevice::WriteOnly));
  lone.write("1\nHaus\n");
  lone.close();
  EXPECT_FALSE(FolderHoldsDictionaries(german.path()));
  QFile affix(QDir(german.path()).filePath("de_DE.aff"));
  ASSERT_TRUE(affix.open(QIODevice::WriteOnly));
  affix.write("SET UTF-8\n");
  affix.close();
  ASSERT_TRUE(FolderHoldsDictionaries(german.path()));

  // Nor is a pair whose word list is empty: the folder is refused as well.
  QTemporaryDir broken;
  for (const char* file : {"en_US.aff", "en_US.dic"}) {
    QFile f(QDir(broken.path()).filePath(QString::fromLatin1(file)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_FALSE(FolderHoldsDictionaries(broken.path()));
  chosenFolder = broken.path();
  d.BaddDllLexClick();
  ASSERT_EQ(messages.boxes().size(), 2u);
  EXPECT_TRUE(messages.boxes()[1].text.endsWith(QStringLiteral("in: ") + broken.path()));
  EXPECT_EQ(ReadOption("SpellPath"), dictionaries.path());

  chosenFolder = german.path();
  d.BaddDllLexClick();
  EXPECT_EQ(ReadOption("SpellPath"), german.path());
  EXPECT_EQ(SpellerFolder, german.path());
  // The dialog was read again from the new folder: German is all there is.
  EXPECT_EQ(languages(d.CBlang), std::vector<int>{1031});
  EXPECT_TRUE(checker.Active());
  EXPECT_EQ(checker.Language(), 1031);
  EXPECT_EQ(messages.boxes().size(), 2u);
}

} // namespace
