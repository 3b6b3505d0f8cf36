// The spell checker: the languages offered, opening and closing, the check
// of the text in hand with its statuses and changes, the rules of our own,
// the user's words, and the real Italian dictionary.

#include "editor/widgets/spelling/spell_checker.h"
#include "editor/widgets/spelling/speller_dialog.h"
#include "spell_fixtures.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <utility>

namespace {

using namespace spellfx;

struct Change {
  int pos, len;
  QString word;
  int type;
  bool operator==(const Change&) const = default;
};

class SpellCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(TQoSpellChecker::UserWordFile());
    dictionaries.write("it_IT", ItalianWords);
    checker.SetLanguage(1040);
    checker.OnChangeText = [this](QObject*, int pos, int len, const QString& word, TChangeEventType type) {
      changes.push_back({pos, len, word, type});
    };
  }
  void open(TSpellOptions options = 15) {
    checker.SetOptions(options);
    checker.Open();
    ASSERT_TRUE(checker.Active());
  }
  // The dialog's check starts in the text at the position; the paragraph
  // after it is the end of the text.
  void checkFrom(const QString& text, int start) {
    checker.ModalDialog = false;
    checker.OnGetPar = [text, start, asked = 0](QObject*, QString& paragraph, int& at) mutable {
      if (asked++ == 0) {
        paragraph = text;
        at = start;
      }
    };
    checker.ShowDialog();
  }

  testing_support::MessageScript script;
  TinyDictionaries dictionaries;
  TQoSpellChecker checker;
  std::vector<Change> changes;
};

TEST_F(SpellCheckerTest, LanguagesAreOfferedOnlyWhenTheirDictionaryIsThere) {
  TinyDictionaries none;
  std::vector<SpellLanguageItem> list;
  EXPECT_EQ(GetSpellLanguages(list, 0), 0);
  none.write("en_GB", {"colour"});
  none.write("it_IT", {"casa"});
  ASSERT_EQ(GetSpellLanguages(list, 0), 2);
  EXPECT_EQ(list[0].Language, 1040);
  EXPECT_EQ(list[0].Name, QStringLiteral("Italiano"));
  EXPECT_EQ(list[1].Language, 2057);
  GetSpellLanguages(list, 2);
  EXPECT_EQ(list[0].Name.toLower(), QStringLiteral("italiano"));
  GetSpellLanguages(list, 3);
  EXPECT_EQ(list[0].Name, QStringLiteral("ITA"));
  // Only the .aff of a pair is no dictionary, nor is a pair whose word list
  // is empty or cut before its count of words: Hunspell would take it as a
  // dictionary of no words and every word of the text would be wrong.
  none.put("fr_FR.aff", "SET UTF-8\n");
  EXPECT_EQ(GetSpellLanguages(list, 0), 2);
  for (const QByteArray& words : {QByteArray(), QByteArray("\n"), QByteArray("maison\nchat\n")}) {
    none.put("fr_FR.dic", words);
    EXPECT_EQ(GetSpellLanguages(list, 0), 2) << words.constData();
  }
  none.put("fr_FR.dic", "\xEF\xBB\xBF" "1\nmaison\n");
  EXPECT_EQ(GetSpellLanguages(list, 0), 3);
  QFile::remove(QDir(none.path()).filePath("fr_FR.dic"));
  // A broken dictionary in the speller folder leaves the language to the
  // next folder's.
  {
    TinyDictionaries system;
    SetSpellSystemFolders({system.path()});
    system.write("de_DE", {"Haus"});
    none.put("de_DE.aff", "SET UTF-8\n");
    none.put("de_DE.dic", "");
    EXPECT_EQ(FindSpellDictionary(1031, SpellDictionaryFolders(none.path())),
              QDir(system.path()).filePath("de_DE"));
  }
  QFile::remove(QDir(none.path()).filePath("de_DE.aff"));
  // A country the table does not name finds its language's dictionary, as
  // does one the table names whose own dictionary is missing: Australian
  // English is checked with American English, not left unchecked.
  EXPECT_FALSE(FindSpellDictionary(2064, SpellDictionaryFolders(SpellerFolder)).isEmpty());
  EXPECT_TRUE(FindSpellDictionary(3081, SpellDictionaryFolders(none.path())).isEmpty());
  none.write("en_US", {"house"});
  EXPECT_EQ(FindSpellDictionary(3081, SpellDictionaryFolders(none.path())), QDir(none.path()).filePath("en_US"));
  EXPECT_EQ(FindSpellDictionary(2057, SpellDictionaryFolders(none.path())), QDir(none.path()).filePath("en_GB"));
  // A language without a dictionary is taken, and nothing is checked in
  // another one's words: the checker stays closed, silently (English is
  // installed and the checker started in it). A language the program does
  // not know is not taken.
  // Two dictionaries of one language are told apart.
  ASSERT_EQ(GetSpellLanguages(list, 0), 3);
  EXPECT_EQ(list[0].Name, QStringLiteral("Italiano"));
  QStringList english;
  for (std::size_t i = 1; i < list.size(); ++i) english << list[i].Name;
  english.sort();
  EXPECT_EQ(english, (QStringList{"Inglese (en_GB)", "Inglese (en_US)"}));
  TQoSpellChecker other;
  other.SetLanguage(1036);
  EXPECT_EQ(other.Language(), 1036);
  other.Open();
  EXPECT_FALSE(other.Active());
  other.SetLanguage(0x3FF);
  EXPECT_EQ(other.Language(), 1036);
  other.SetLanguage(2057);
  EXPECT_EQ(other.Language(), 2057);
  other.Open();
  EXPECT_TRUE(other.Active());
}

TEST_F(SpellCheckerTest, TheLanguageChangesOnlyWhileClosed) {
  int opened = 0, closed = 0;
  checker.OnOpen = [&](QObject*) { ++opened; };
  checker.OnClose = [&](QObject*) { ++closed; };
  dictionaries.write("en_US", {"house"});
  open();
  EXPECT_EQ(opened, 1);
  checker.SetLanguage(1033);
  EXPECT_EQ(checker.Language(), 1040);
  EXPECT_TRUE(checker.VerifyWord(QStringLiteral("casa")));
  EXPECT_FALSE(checker.VerifyWord(QStringLiteral("house")));
  checker.SetUseMS(false);
  EXPECT_FALSE(checker.Active());
  EXPECT_EQ(closed, 1);
  // Closed, every word passes.
  EXPECT_TRUE(checker.VerifyWord(QStringLiteral("xyz")));
  checker.SetLanguage(1033);
  EXPECT_EQ(checker.Language(), 1033);
  checker.SetActive(true);
  EXPECT_TRUE(checker.VerifyWord(QStringLiteral("house")));
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(SpellCheckerTest, ALanguageWhoseDictionaryWentStaysClosedSilently) {
  QFile::remove(QDir(dictionaries.path()).filePath("it_IT.dic"));
  checker.Open();
  EXPECT_FALSE(checker.Active());
  EXPECT_TRUE(script.boxes().empty());
}

// The window opens its checker in the background: the dictionary is read on
// a worker thread and the checker opens on its own thread, when its event
// loop hears that the worker ended, or at once when Active() or Open() asks.
// Close gives the opening up. Done is told once, and the worker's late
// notice changes nothing.
TEST_F(SpellCheckerTest, AnOpeningInTheBackgroundEndsWhenHeardOfOrAskedFor) {
  enum class End { Heard, Active, Open, Close };
  QThread* const gui = QThread::currentThread();
  int opened = 0;
  checker.OnOpen = [&](QObject*) {
    ++opened;
    EXPECT_EQ(QThread::currentThread(), gui);
  };
  for (const End end : {End::Heard, End::Active, End::Open, End::Close}) {
    const int row = static_cast<int>(end);
    HeldSpellReading held;
    checker.Close();
    opened = 0;
    std::vector<bool> done;
    ASSERT_TRUE(checker.OpenInBackground([&](bool ok) {
      done.push_back(ok);
      EXPECT_EQ(QThread::currentThread(), gui);
    })) << row;
    EXPECT_TRUE(checker.Opening()) << row;
    EXPECT_FALSE(checker.OpenInBackground([&](bool) { ADD_FAILURE() << "a second opening"; }));
    held.release();
    switch (end) {
      case End::Heard: EXPECT_TRUE(processEventsUntil([&] { return !checker.Opening(); })); break;
      case End::Active: EXPECT_TRUE(checker.Active()); break;
      case End::Open: checker.Open(); break;
      case End::Close: checker.Close(); break;
    }
    EXPECT_FALSE(checker.Opening()) << row;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // the worker's notice, when not heard yet
    ASSERT_EQ(held.threads().size(), 1u) << row;
    EXPECT_NE(held.threads()[0], gui) << row;
    if (end == End::Close) {
      EXPECT_TRUE(done.empty());
      EXPECT_EQ(opened, 0);
      EXPECT_FALSE(checker.Active());
      continue;
    }
    EXPECT_EQ(done, std::vector<bool>{true}) << row;
    EXPECT_EQ(opened, 1) << row;
    EXPECT_TRUE(checker.VerifyWord(QStringLiteral("casa"))) << row;
    EXPECT_FALSE(checker.VerifyWord(QStringLiteral("csaa"))) << row;
  }
  EXPECT_TRUE(script.boxes().empty());
}

// A held opening reads nothing, however long the event loop runs, until it
// is released or something needs the checker; given up, it has read
// nothing at all.
TEST_F(SpellCheckerTest, AHeldOpeningReadsWhenReleasedOrAskedFor) {
  enum class End { Released, Active, Close };
  for (const End end : {End::Released, End::Active, End::Close}) {
    const int row = static_cast<int>(end);
    HeldSpellReading held;
    held.release();
    checker.Close();
    std::vector<bool> done;
    ASSERT_TRUE(checker.OpenInBackground([&](bool ok) { done.push_back(ok); }, true)) << row;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(checker.Opening()) << row;
    EXPECT_TRUE(held.threads().empty()) << row;
    switch (end) {
      case End::Released:
        checker.ReleaseOpening();
        EXPECT_TRUE(processEventsUntil([&] { return !checker.Opening(); })) << row;
        break;
      case End::Active: EXPECT_TRUE(checker.Active()) << row; break;
      case End::Close: checker.Close(); break;
    }
    EXPECT_FALSE(checker.Opening()) << row;
    if (end == End::Close) {
      EXPECT_TRUE(held.threads().empty());
      EXPECT_TRUE(done.empty());
      EXPECT_FALSE(checker.Active());
      continue;
    }
    EXPECT_EQ(held.threads().size(), 1u) << row;
    EXPECT_EQ(done, std::vector<bool>{true}) << row;
    EXPECT_TRUE(checker.VerifyWord(QStringLiteral("casa"))) << row;
  }
}

// Without a dictionary of the language nothing is started; a dictionary
// that cannot be read is reported as Open reports it, and the checker stays
// closed.
TEST_F(SpellCheckerTest, ADictionaryThatCannotBeReadInTheBackgroundIsReported) {
  std::vector<bool> done;
  const auto record = [&](bool ok) { done.push_back(ok); };
  {
    TinyDictionaries none;
    EXPECT_FALSE(checker.OpenInBackground(record));
    EXPECT_FALSE(checker.Opening());
  }
  const ScopedOverride<SpellEngineReader> unreadable{ReadSpellEngine,
                                                     [](const QString&, const QString&) { return nullptr; }};
  {
    testing_support::ExpectAbsorbedFailure expect;
    ASSERT_TRUE(checker.OpenInBackground(record));
    EXPECT_TRUE(processEventsUntil([&] { return !checker.Opening(); }));
  }
  EXPECT_EQ(done, std::vector<bool>{false});
  EXPECT_FALSE(checker.Active());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text,
            QStringLiteral("Errore caricando Spell File %1").arg(QDir(dictionaries.path()).filePath("it_IT.dic")));
}

TEST_F(SpellCheckerTest, AStartPositionBlanksTheTextUpToIt) {
  open();
  checkFrom(QStringLiteral("csaa ftto bella"), 5);
  EXPECT_EQ(checker.CheckedText(), QStringLiteral("      tto bella"));
  checker.Dialog()->BChiudiClick();
  EXPECT_TRUE(checker.Cancelled);
}

// The blanks are the checker's own: the line shown around an error after
// the start reads as written, before the start too.
TEST_F(SpellCheckerTest, TheLineShownAroundAnErrorAfterTheStartReadsAsWritten) {
  open();
  checkFrom(QStringLiteral("la csaa e\nla ftto bella"), 12);
  TQoSpellerDialog* dialog = checker.Dialog();
  for (int i = 0; i < 20 && dialog->Status() == 0; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(dialog->Status(), ssUnknownInputWord);
  EXPECT_EQ(checker.ErrorWord(), QStringLiteral("ftto"));
  EXPECT_EQ(dialog->Misspelling->toPlainText(), QStringLiteral("la ftto bella"));
  dialog->EditWord(QStringLiteral("fatto"));
  dialog->BCambiaClick();
  EXPECT_EQ(changes, (std::vector<Change>{{13, 4, "fatto", 0}}));
}

// The box shows a long paragraph whole, a few lines at a time: the lines of
// the word in red are the ones in view, wherever it stands.
TEST_F(SpellCheckerTest, TheWordInRedIsInViewInALongParagraph) {
  open();
  QString text;
  for (int i = 0; i < 60; ++i) text += QStringLiteral("casa bella ");
  // From the start of the paragraph, and from the word (the text before it blanked).
  for (const int start : {0, static_cast<int>(text.size()) - 1}) {
    SCOPED_TRACE(start);
    checkFrom(text + QStringLiteral("ftto fine"), start);
    TQoSpellerDialog* dialog = checker.Dialog();
    for (int i = 0; i < 20 && dialog->Status() == 0; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(dialog->Status(), ssUnknownInputWord);
    ASSERT_EQ(checker.ErrorOffset(), text.size());
    QTextEdit* box = dialog->Misspelling;
    ASSERT_GT(box->document()->size().height(), box->viewport()->height());  // the paragraph needs scrolling
    QTextCursor word(box->document());
    word.setPosition(static_cast<int>(text.size()));
    const QRect first = box->cursorRect(word);
    word.setPosition(static_cast<int>(text.size()) + 4);
    const QRect last = box->cursorRect(word);
    EXPECT_TRUE(box->viewport()->rect().contains(first) && box->viewport()->rect().contains(last))
        << first.y() << " " << last.y() << " " << box->viewport()->height();
    dialog->BChiudiClick();
  }
}

TEST_F(SpellCheckerTest, ChangesAreReportedWherePartOfTheTextChanged) {
  open();
  checker.SetCheckText(QStringLiteral("csaa bela ftto csaa bela ftto xx"));
  EXPECT_EQ(checker.CheckText(), ssUnknownInputWord);
  EXPECT_EQ(checker.ErrorWord(), QStringLiteral("csaa"));
  checker.ChangeAlways(QStringLiteral("casa"));
  EXPECT_EQ(checker.CheckText(), ssUnknownInputWord);
  EXPECT_EQ(checker.ErrorWord(), QStringLiteral("bela"));
  checker.ChangeOnce(QStringLiteral("bella"));
  EXPECT_EQ(checker.CheckText(), ssUnknownInputWord);
  EXPECT_EQ(checker.ErrorWord(), QStringLiteral("ftto"));
  checker.IgnoreAllWord();
  // The word changed always comes back as status 2, the one changed once as
  // 3, each with its new word; the ignored one not at all.
  EXPECT_EQ(checker.CheckText(), ssReturningChangeAlways);
  EXPECT_EQ(checker.ErrorOffset(), 16);
  EXPECT_EQ(checker.ErrorReplacement(), QStringLiteral("casa"));
  checker.ChangeWord(checker.ErrorReplacement());
  EXPECT_EQ(checker.CheckText(), ssReturningChangeOnce);
  EXPECT_EQ(checker.ErrorReplacement(), QStringLiteral("bella"));
  checker.SkipWord();
  EXPECT_EQ(checker.CheckText(), ssUnknownInputWord);
  EXPECT_EQ(checker.ErrorWord(), QStringLiteral("xx"));
  checker.AddToUserDic();
  EXPECT_EQ(checker.CheckText(), ssNoErrors);
  EXPECT_EQ(checker.CheckedText(), QStringLiteral("casa bella ftto casa bela ftto xx"));
  const std::vector<Change> expected{{0, 4, "casa", 1}, {5, 4, "bella", 0}, {16, 4, "casa", 0}};
  EXPECT_EQ(changes, expected);
  // The added word is in the user's word file.
  QFile words(TQoSpellChecker::UserWordFile());
  ASSERT_TRUE(words.open(QIODevice::ReadOnly));
  EXPECT_EQ(words.readAll(), QByteArray("xx\n"));
}

// A word file that cannot be made (its folder is a file): a word added is
// right for the session, and the author is told that it is not kept.
TEST_F(SpellCheckerTest, AWordAddedWithoutAWordFileIsToldNotKept) {
  const QString folder = QFileInfo(TQoSpellChecker::UserWordFile()).absolutePath();
  QDir(folder).removeRecursively();
  {
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  open();
  checker.AddWord(QStringLiteral("qwer"));
  EXPECT_TRUE(checker.VerifyWord(QStringLiteral("qwer")));
  QFile::remove(folder);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text,
            QStringLiteral("Impossibile scrivere il dizionario personale %1").arg(TQoSpellChecker::UserWordFile()));
}

TEST_F(SpellCheckerTest, DeletingARepeatedWordTakesTheBlankBeforeIt) {
  open(15 | 1 << spoFindRepeatWord);
  checker.SetCheckText(QStringLiteral("la casa casa bella"));
  ASSERT_EQ(checker.CheckText(), ssRepeatWord);
  EXPECT_EQ(checker.ErrorOffset(), 8);
  EXPECT_EQ(checker.ErrorLength(), 4);
  checker.DeleteWord();
  EXPECT_EQ(changes, (std::vector<Change>{{7, 5, "", 0}}));
  EXPECT_EQ(checker.CheckedText(), QStringLiteral("la casa bella"));
  EXPECT_EQ(checker.CheckText(), ssNoErrors);
  // At the start of the text there is no character before the word to take.
  changes.clear();
  checker.SetCheckText(QStringLiteral("csaa bella"));
  ASSERT_EQ(checker.CheckText(), ssUnknownInputWord);
  checker.DeleteWord();
  EXPECT_EQ(changes, (std::vector<Change>{{0, 4, "", 0}}));
}

// A check that stops at a place of its text (the word a check of the page
// began at) keeps stopping at that word when changes before it make the
// text shorter or longer.
TEST_F(SpellCheckerTest, TheEndOfTheCheckMovesWithTheChangesBeforeIt) {
  open(15 | 1 << spoFindRepeatWord);
  struct Case {
    const char* name;
    QString text;
    int until;
    std::function<void()> fix;
    QString expected;
  };
  const Case cases[] = {
      {"shorter", QStringLiteral("la fattoo qwer"), 10, [this] { checker.ChangeWord(QStringLiteral("fatto")); },
       QStringLiteral("la fatto qwer")},
      {"longer", QStringLiteral("la csa qwer"), 7, [this] { checker.ChangeWord(QStringLiteral("casa")); },
       QStringLiteral("la casa qwer")},
      {"deleted", QStringLiteral("la la qwer"), 6, [this] { checker.DeleteWord(); }, QStringLiteral("la qwer")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    checker.SetCheckText(c.text);
    checker.CheckUntil = c.until;
    ASSERT_NE(checker.CheckText(), ssNoErrors);
    c.fix();
    EXPECT_EQ(checker.CheckText(), ssNoErrors);
    EXPECT_EQ(checker.CheckedText(), c.expected);
  }
  // Without an end the whole text is checked.
  checker.CheckUntil = -1;
  checker.SetCheckText(QStringLiteral("la fatto qwer"));
  EXPECT_EQ(checker.CheckText(), ssUnknownInputWord);
  EXPECT_EQ(checker.ErrorWord(), QStringLiteral("qwer"));
}

// A word repeated after an error that was passed over: the check goes on
// after the error knowing the word before it, in the dialog and in the
// background alike.
TEST_F(SpellCheckerTest, ARepeatIsFoundAfterAnErrorPassedOver) {
  open(static_cast<TSpellOptions>(15 | 1 << spoFindUncappedSentences | 1 << spoFindRepeatWord));
  checker.SetCheckText(QStringLiteral("la la casa"));
  checker.SetSentenceStart();
  ASSERT_EQ(checker.CheckText(), ssNoSentenceStartCap);
  checker.SkipWord();
  EXPECT_EQ(checker.CheckText(), ssRepeatWord);
  EXPECT_EQ(checker.ErrorOffset(), 3);
  EXPECT_EQ(checker.ErrorLength(), 2);
  const SpellFinding first = checker.FindError(QStringLiteral("la la casa"), 0);
  EXPECT_EQ(first.status, ssNoSentenceStartCap);
  const SpellFinding next = checker.FindError(QStringLiteral("la la casa"), first.offset + first.length);
  EXPECT_EQ(next.status, ssRepeatWord);
  EXPECT_EQ(next.offset, 3);
  // Another word after the one passed over is no repeat.
  EXPECT_EQ(checker.FindError(QStringLiteral("la casa bella"), 2).status, ssNoErrors);
}

TEST_F(SpellCheckerTest, TheRulesOfOurOwnFollowTheirOptions) {
  struct Case {
    const char* name;
    int option;  // -1: the options at creation only
    const char* text;
    int status, offset, length;
  };
  const Case cases[] = {
      {"repeated word", spoFindRepeatWord, "la casa Casa", ssRepeatWord, 8, 4},
      {"repeat across a comma", spoFindRepeatWord, "casa, casa", ssNoErrors, 0, 0},
      {"sentence in lower case", spoFindUncappedSentences, "Fine. poi", ssNoSentenceStartCap, 6, 3},
      {"first word of the text", spoFindUncappedSentences, "casa bella", ssNoSentenceStartCap, 0, 4},
      {"extra blanks", spoFindExtraSpaces, "casa   bella", ssExtraSpaces, 3, 5},
      {"missing blank", spoFindMissingSpaces, "fine.Poi", ssMissingSpace, 4, 2},
      {"decimal number", spoFindMissingSpaces, "casa 3.5", ssNoErrors, 0, 0},
      {"blank before a comma", spoFindSpacesBeforePunc, "casa , bella", ssExtraSpaces, 3, 3},
      {"blanks before the full stop", spoFindSpacesBeforePunc, "la casa  .", ssExtraSpaces, 6, 4},
      {"mark right after the word", spoFindSpacesBeforePunc, "casa, bella: fine.", ssNoErrors, 0, 0},
      {"non-breaking space before a colon", spoFindSpacesBeforePunc, "casa\u00a0: bella", ssNoErrors, 0, 0},
      {"blank before a mark, option off", -1, "casa , bella", ssNoErrors, 0, 0},
      {"leading digits", spoFindInitialNumerals, "3casa", ssInitialNumeral, 0, 5},
      {"capital letters", -1, "CSAA bella", ssNoErrors, 0, 0},
      {"roman numeral", -1, "XIV bella", ssNoErrors, 0, 0},
      {"digits in a word", -1, "cs4a bella", ssNoErrors, 0, 0},
      {"capitalisation", -1, "bella roma", ssErrorCapitalization, 6, 4},
      {"elided article", -1, "bella l'casa", ssUnknownInputWord, 6, 6},
      {"these rules off", -1, "casa casa.poi   e fine. csaa", ssUnknownInputWord, 24, 4},
      {"web address", -1, "casa www.csaa.it/csaa.html csaa", ssUnknownInputWord, 27, 4},
      {"address with its scheme", -1, "(http://csaa.it/x), csaa", ssUnknownInputWord, 20, 4},
      {"e-mail address", -1, "casa <csaa.bella@csaa.it> fatto", ssNoErrors, 0, 0},
      {"at sign without an address", -1, "casa csaa@ bella", ssUnknownInputWord, 5, 4},
      {"sentence after an address", spoFindUncappedSentences, "Fine www.csaa.it. poi", ssNoSentenceStartCap, 18, 3},
  };
  open(15 | 1 << spoFindRepeatWord | 1 << spoFindUncappedSentences | 1 << spoFindExtraSpaces |
       1 << spoFindMissingSpaces | 1 << spoFindInitialNumerals);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    checker.SetOptions(c.option < 0 ? 15 : (15 | 1 << c.option));
    checker.SetCheckText(QString::fromUtf8(c.text));
    if (c.option == spoFindUncappedSentences) checker.SetSentenceStart();
    EXPECT_EQ(checker.CheckText(), c.status);
    if (c.status == ssNoErrors) continue;
    EXPECT_EQ(checker.ErrorOffset(), c.offset);
    EXPECT_EQ(checker.ErrorLength(), c.length);
  }
}

TEST_F(SpellCheckerTest, WordsAreConvertedToTheDictionarysEncoding) {
  TinyDictionaries latin;
  latin.write("it_IT", {"perché", "città"}, "ISO8859-1");
  TQoSpellChecker other;
  other.SetLanguage(1040);
  other.Open();
  ASSERT_TRUE(other.Active());
  EXPECT_TRUE(other.VerifyWord(QStringLiteral("perché")));
  EXPECT_FALSE(other.VerifyWord(QStringLiteral("perchè")));
  // A word the encoding cannot hold is wrong, not mangled into another.
  EXPECT_FALSE(other.VerifyWord(QStringLiteral("città\u0151")));
  EXPECT_EQ(other.Suggest(QStringLiteral("citta")), QStringList{QStringLiteral("città")});
}

// Documents write the typographic apostrophe (byte 0x92 of code page 1252);
// the engine hands the dictionary the apostrophe it knows: the ASCII one for
// a dictionary whose words and letters use it, the typographic one for a
// dictionary that knows only that. Suggestions come back with the apostrophe
// the word had.
TEST_F(SpellCheckerTest, TheTypographicApostropheIsAskedAsTheDictionaryWritesIt) {
  const struct {
    const char* name;
    QByteArray aff;
    QStringList words;
  } dictionaries[] = {
      {"ASCII apostrophe", "SET UTF-8\nTRY aeioulnrstcdmpbfgvzhq'\n", {"l'", "dell'", "acqua", "albero", "c'è", "nell'acqua"}},
      {"typographic apostrophe only", "SET UTF-8\nTRY aeioulnrstcdmpbfgvzhq\nWORDCHARS \xE2\x80\x99\n",
       {"l\u2019", "dell\u2019", "acqua", "albero", "c\u2019è", "nell\u2019acqua"}},
  };
  for (const auto& d : dictionaries) {
    SCOPED_TRACE(d.name);
    QFile::remove(TQoSpellChecker::UserWordFile());
    TinyDictionaries tiny;
    tiny.write("it_IT", d.words);
    tiny.put("it_IT.aff", d.aff);
    TQoSpellChecker italian;
    italian.SetLanguage(1040);
    italian.Open();
    ASSERT_TRUE(italian.Active());
    for (const QString& word : {QStringLiteral("L\u2019acqua"), QStringLiteral("dell\u2019albero"), QStringLiteral("c\u2019è")})
      EXPECT_TRUE(italian.VerifyWord(word)) << word.toStdString();
    EXPECT_FALSE(italian.VerifyWord(QStringLiteral("dell\u2019alberro")));
    EXPECT_EQ(italian.Suggest(QStringLiteral("nell\u2019acqa")), QStringList{QStringLiteral("nell\u2019acqua")});
    EXPECT_EQ(italian.Suggest(QStringLiteral("nell'acqa")), QStringList{QStringLiteral("nell'acqua")});
    // A word learned with the typographic apostrophe is right in either form
    // the dictionary reads it.
    italian.AddWord(QStringLiteral("quill\u2019oria"));
    EXPECT_TRUE(italian.VerifyWord(QStringLiteral("quill\u2019oria")));
  }
  QFile::remove(TQoSpellChecker::UserWordFile());
}

// The real Italian dictionary of the distribution.
TEST(ItalianSpelling, RightWrongSuggestedAndLearnedForGood) {
  testing_support::MessageScript script;
  if (FindSpellDictionary(1040, SpellSystemFolders()).isEmpty()) GTEST_SKIP() << "no Italian dictionary installed";
  QFile::remove(TQoSpellChecker::UserWordFile());
  {
    TQoSpellChecker checker;
    checker.SetLanguage(1040);
    checker.Open();
    ASSERT_TRUE(checker.Active());
    EXPECT_TRUE(checker.VerifyWord(QStringLiteral("casa")));
    EXPECT_TRUE(checker.VerifyWord(QStringLiteral("perché")));
    EXPECT_TRUE(checker.VerifyWord(QStringLiteral("dell'acqua")));
    for (const QString& word : {QStringLiteral("L\u2019acqua"), QStringLiteral("dell\u2019albero"), QStringLiteral("c\u2019è")})
      EXPECT_TRUE(checker.VerifyWord(word)) << word.toStdString();
    EXPECT_TRUE(checker.Suggest(QStringLiteral("dell\u2019alberro")).contains(QStringLiteral("dell\u2019albero")));
    EXPECT_FALSE(checker.VerifyWord(QStringLiteral("csaa")));
    EXPECT_TRUE(checker.Suggest(QStringLiteral("csaa")).contains(QStringLiteral("casa")));
    // A word wrong only in its capitals is offered right first (the
    // dictionary itself ranks "orma" and "mora" before "Roma").
    for (const auto& [written, right] : {std::pair{"roma", "Roma"}, {"CAsa", "casa"}, {"perCHÉ", "perché"}}) {
      const QStringList offered = checker.Suggest(QString::fromUtf8(written));
      EXPECT_EQ(offered.value(0), QString::fromUtf8(right)) << written;
      EXPECT_EQ(offered.count(QString::fromUtf8(right)), 1) << written;
    }
    EXPECT_FALSE(checker.VerifyWord(QStringLiteral("quilloriano")));
    checker.AddWord(QStringLiteral("quilloriano"));
    EXPECT_TRUE(checker.VerifyWord(QStringLiteral("quilloriano")));
  }
  TQoSpellChecker restarted;
  restarted.SetLanguage(1040);
  restarted.Open();
  EXPECT_TRUE(restarted.VerifyWord(QStringLiteral("quilloriano")));
  EXPECT_TRUE(QFileInfo(TQoSpellChecker::UserWordFile()).absoluteFilePath().startsWith(
      QFileInfo(testing_support::configDir()).absoluteFilePath()));
}

} // namespace

namespace {

// The dialog waiting on each kind of error: what it says, what it suggests
// and which buttons it offers.
// The dialog of a checker that a window owns opens over that window, not in
// the middle of the screen away from it; the window may go before the
// checker, taking the dialog along.
TEST(SpellCheckerDialogTest, TheDialogOpensOverTheWindowThatOwnsTheChecker) {
  TinyDictionaries dictionaries;
  dictionaries.write("it_IT", ItalianWords);
  auto window = std::make_unique<QWidget>();
  QPointer<TQoSpellChecker> checker = new TQoSpellChecker(window.get());
  checker->SetLanguage(1040);
  checker->Open();
  ASSERT_TRUE(checker->Active());
  checker->ShowDialog();  // nothing to check: the dialog is made and ends
  ASSERT_NE(checker->Dialog(), nullptr);
  EXPECT_EQ(checker->Dialog()->parentWidget(), window.get());
  EXPECT_TRUE(checker->Dialog()->isWindow());
  QPointer<TQoSpellerDialog> dialog = checker->Dialog();
  delete dialog.data();
  EXPECT_EQ(checker->Dialog(), nullptr);
  checker->ShowDialog();
  EXPECT_NE(checker->Dialog(), nullptr);
  window.reset();
  EXPECT_FALSE(checker);
}

TEST_F(SpellCheckerTest, TheDialogShowsEachErrorWithItsSuggestionsAndButtons) {
  struct Case {
    const char* name;
    int option;
    const char* text;
    const char* info;
    QStringList suggestions;
    bool cambia, cancella, cambiaTutto, aggiungi;
  };
  const Case cases[] = {
      {"unknown word", -1, "la csaa", "Parola sconosciuta:", {"casa"}, true, false, true, true},
      {"repeated word", spoFindRepeatWord, "La casa casa", "Parole ripetute:", {}, false, true, false, false},
      {"sentence start", spoFindUncappedSentences, "Fine. poi", "Errore nella maiuscola a inizio frase:", {"Poi"}, true, false, false, false},
      {"extra blanks", spoFindExtraSpaces, "casa   bella", "Spazi extra:", {"a b"}, true, false, false, false},
      {"missing blank", spoFindMissingSpaces, "fine.Poi", "Spazio mancante:", {}, false, false, false, false},
      {"blank before a comma", spoFindSpacesBeforePunc, "casa , bella", "Spazi extra:", {"a,"}, true, false, false, false},
  };
  open();
  checker.ModalDialog = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    checker.SetOptions(c.option < 0 ? 15 : 15 | 1 << c.option);
    bool given = false;
    checker.OnGetPar = [&](QObject*, QString& text, int& start) {
      if (!given) text = QString::fromUtf8(c.text);
      given = true;
      start = 0;
    };
    checker.ShowDialog();
    TQoSpellerDialog* dialog = checker.Dialog();
    for (int i = 0; i < 20 && dialog->Status() == 0; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(dialog->LInfo->text(), QString::fromUtf8(c.info));
    QStringList shown;
    for (int i = 0; i < dialog->Variants->count(); ++i) shown << dialog->Variants->item(i)->text();
    EXPECT_EQ(shown, c.suggestions);
    EXPECT_EQ(dialog->BCambia->isVisibleTo(dialog) && dialog->BCambia->isEnabled(), c.cambia);
    EXPECT_EQ(dialog->BCancella->isVisibleTo(dialog), c.cancella);
    EXPECT_EQ(dialog->BCambiaTutto->isEnabled(), c.cambiaTutto);
    EXPECT_EQ(dialog->BAggiungi->isEnabled(), c.aggiungi);
    EXPECT_TRUE(dialog->BIgnora->isEnabled());
    dialog->BChiudiClick();
    EXPECT_FALSE(dialog->isVisible());
  }
}

// Only the red part of the line may be edited; the edit then replaces the
// error, and "Annulla edit" puts the word and the buttons back.
TEST_F(SpellCheckerTest, AWordEditedInTheDialogReplacesTheError) {
  open();
  checker.ModalDialog = false;
  int given = 0;
  checker.OnGetPar = [&](QObject*, QString& text, int&) {
    if (given++ == 0) text = QStringLiteral("la csaa bella");
  };
  checker.ShowDialog();
  TQoSpellerDialog* dialog = checker.Dialog();
  for (int i = 0; i < 20 && dialog->Status() == 0; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(dialog->Status(), ssUnknownInputWord);
  EXPECT_EQ(dialog->Misspelling->toPlainText(), QStringLiteral("la csaa bella"));
  dialog->EditWord(QStringLiteral("cosa"));
  EXPECT_TRUE(dialog->Edited());
  EXPECT_TRUE(dialog->BAnnullaEdit->isVisibleTo(dialog));
  EXPECT_FALSE(dialog->BCambiaTutto->isEnabled());
  EXPECT_FALSE(dialog->BAggiungi->isEnabled());
  dialog->BAnnullaEditClick();
  EXPECT_EQ(dialog->Misspelling->toPlainText(), QStringLiteral("la csaa bella"));
  EXPECT_TRUE(dialog->BCambiaTutto->isEnabled());
  EXPECT_FALSE(dialog->BAnnullaEdit->isVisibleTo(dialog));
  // An edit that reaches the protected text is taken back.
  QTextCursor cursor(dialog->Misspelling->document());
  cursor.insertText(QStringLiteral("x"));
  EXPECT_EQ(dialog->Misspelling->toPlainText(), QStringLiteral("la csaa bella"));
  dialog->EditWord(QStringLiteral("casa"));
  dialog->BCambiaClick();
  EXPECT_EQ(changes, (std::vector<Change>{{3, 4, "casa", 0}}));
  EXPECT_FALSE(dialog->isVisible());  // no more errors, no more texts
}

} // namespace
