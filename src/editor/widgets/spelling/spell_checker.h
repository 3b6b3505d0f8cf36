#pragma once
// The spell checker: the program's one spelling session over a dictionary
// of the language chosen, with the session's word lists and the user's own
// words. The main window owns one, the frame set links to it, and three users
// call it: the spelling dialog (a check that walks a text error by error and
// changes it as the user asks), the background spelling of the page shown,
// and the menu of a misspelled word in a text box.
//
// The engine is opened for Language and closed again; every call that needs
// it does nothing while it is closed. The user's words live in one word file
// under the settings folder (one word a line, UTF-8), shared by every
// language. Everything runs on the GUI thread, so the engine is never closed
// under a running check.
//
// Reading a dictionary takes a tenth of a second or more, so the window opens
// the checker with OpenInBackground: the dictionary is read on a worker thread
// (which touches nothing but the new engine) and the checker opens on the GUI
// thread once it is read. Whoever asks Active() meanwhile waits for it, so
// every command finds the checker as a plain Open would have left it; what
// must not wait (background spelling, the menus' state) asks Opening() first.
//
// The check of the text in hand keeps a current position: CheckText finds the
// next error from there (its offset and length are kept), and the other
// operations move past it, or change the text and say so through
// OnChangeText.

#include "editor/spell_engine.h"
#include "editor/spell_scan.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TQoSpellerDialog;

using TSpellReturnCode = int;
// 0 this occurrence, 1 every occurrence.
using TChangeEventType = int;

// The attributes misspelled text is shown with.
enum TMisspellFontOption { mfoName = 1, mfoSize = 2, mfoHeight = 4, mfoColor = 8, mfoPitch = 16, mfoStyle = 32 };
struct TMisspellFont {
  QFont Font;
  QColor Color = QColor(255, 0, 0);
  int MisspellOptions = mfoColor;
};

// The checker's error: "Errore spelling No %d", "Errore caricando Spell File
// %s" or "Errore scaricando Spell File %s".
class ESpellError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The speller folder (the program option "SpellPath", one for the process):
// an extra folder where dictionaries are looked for first.
extern QString SpellerFolder;

// How the checker reads a dictionary pair into an engine (nullptr when it
// cannot): OpenHunspellEngine. A test puts a reader of its own to hold a
// reading up and see what the window does meanwhile. It may run on a worker
// thread; an opening takes the reader in place when it begins.
using SpellEngineReader = std::function<std::unique_ptr<SpellEngine>(const QString& affPath, const QString& dicPath)>;
extern SpellEngineReader ReadSpellEngine;

// A language offered for spelling: its name of the kind asked and its
// language identifier.
struct SpellLanguageItem {
  QString Name;
  int Language = 0;
};
// The languages whose dictionaries are installed; NameKind 0 the name in the
// program's language, 1 the English name, 2 the native name, 3 the three-letter
// abbreviation. Returns the count.
int GetSpellLanguages(std::vector<SpellLanguageItem>& Strings, int NameKind);

class TQoSpellChecker : public QObject {
  Q_OBJECT
 public:
  explicit TQoSpellChecker(QObject* Owner = nullptr);
  ~TQoSpellChecker() override;

  // --- properties -------------------------------------------------------------------------
  TSpellOptions Options() const { return options_; }
  void SetOptions(TSpellOptions Value) { options_ = Value; }
  int Language() const { return language_; }
  // Only while closed, and only for a language the program knows. A language
  // whose dictionary is not installed is taken all the same: the checker then
  // stays closed (Open), never falling back on another language's words.
  void SetLanguage(int Value);
  bool UseMS() const { return useMS_; }
  // Changing it closes the engine.
  void SetUseMS(bool Value);
  QString Caption = QStringLiteral("Controllo ortografico %s");
  QString RegistryPathForWinPos;
  TMisspellFont MisspellFont;
  bool ModalDialog = true;
  bool ShowProgressWin = true;
  bool WaitUserStartToBegin = false;

  // --- events -----------------------------------------------------------------------------
  std::function<void(QObject* Sender, TSpellReturnCode SRC, int BufPos, int Len)> OnMisspelling;
  std::function<void(QObject* Sender, int BufPos, int Len, const QString& NewWord, TChangeEventType EventType)>
      OnChangeText;
  // The next text to check and where the check starts in it; an empty text
  // ends the check.
  std::function<void(QObject* Sender, QString& text, int& startpos)> OnGetPar;
  std::function<void(QObject* Sender)> OnOpen, OnClose, OnEnd, OnResume;

  // --- the engine ---------------------------------------------------------------------------
  // True when the engine is open; an opening under way is waited for.
  bool Active();
  // Open's errors are reported (MsgError) and thrown (ESpellError); an opening
  // under way is waited for instead, and its errors are only reported.
  void Open();
  // Reads the dictionary on a worker thread and returns at once; the checker
  // opens on the GUI thread when the dictionary is read (or when Active() or
  // Open() waits for it). Done then says whether it opened (a dictionary that
  // cannot be read is reported, not thrown). False, and Done never called,
  // when no dictionary of the language is found or the checker is already
  // open or opening.
  // Held, the worker does not start until ReleaseOpening (or a wait for the
  // opening): a window that opens the checker as it is made has it read the
  // dictionary once the window is painted, its start not sharing the
  // processors and the memory map with the reading.
  bool OpenInBackground(std::function<void(bool Opened)> Done, bool Held = false);
  // The held opening's reading starts; nothing when none is held.
  void ReleaseOpening();
  // A dictionary is being read (or is to be read) for an opening in the
  // background.
  bool Opening() const { return opening_ != nullptr; }
  // An opening under way is given up (waiting for its worker): the checker
  // stays closed and its Done is not called.
  void Close();
  void SetActive(bool Value);
  // The dialog's check: it asks OnGetPar for the text.
  void ShowDialog();
  TQoSpellerDialog* Dialog() const { return dialog_.get(); }
  // The suggestions for Length characters at Offset of Text (a paragraph
  // checked whole, as background spelling checks it), as the dialog offers
  // them for the error found there; a word with no error found there gets
  // the engine's suggestions, as Suggest.
  QStringList SuggestAt(const QString& Text, int Offset, int Length);
  // Set by "Chiudi" in the dialog; cleared when a check starts.
  bool Cancelled = false;
  // The dialog may offer "Salta la pagina" (a check of all pages).
  bool AllowSkipPage = false;
  // Where the check of the text in hand stops: no word that starts there or
  // after is looked at, the rest only shows around an error. -1: the whole
  // text. OnGetPar sets it with each text; a change before it moves it.
  int CheckUntil = -1;

  // --- single words ---------------------------------------------------------------------------
  // True when the engine is closed or the word is right.
  bool VerifyWord(const QString& Word);
  void Suggest(const QString& Word, QStringList& Strings);
  QStringList Suggest(const QString& Word);
  void IgnoreAlways(const QString& Word);
  void AddWord(const QString& Word);
  // Grows each time a word is ignored from now on or added to the user's
  // words: marks found before then may call a word wrong that is right now.
  int WordsAccepted = 0;

  // --- the text in hand -----------------------------------------------------------------------
  void SetCheckText(const QString& Text);
  // The check of the next text begins a sentence.
  void SetSentenceStart() { sentenceStart_ = true; }
  TSpellReturnCode CheckText();
  void ChangeOnce(const QString& NewWord);
  void ChangeWord(const QString& NewWord);
  void ChangeAlways(const QString& NewWord);
  void DeleteWord();
  void SkipWord();
  void IgnoreAllWord();
  void AddToUserDic();
  // The check goes on Length characters after the error's start (past a word
  // the dialog changed without asking).
  void ResumeAfter(int Length) { position_ = error_.offset + Length; }
  const QString& CheckedText() const { return text_; }
  int ErrorOffset() const { return error_.offset; }
  int ErrorLength() const { return error_.length; }
  QString ErrorWord() const { return text_.mid(error_.offset, error_.length); }
  // Statuses 2 and 3: the word the lists give.
  QString ErrorReplacement() const { return error_.replacement; }

  // --- background spelling ----------------------------------------------------------------------
  // The first error of the text at or after From (status 0 when none, or when
  // the engine is closed); the text begins a sentence when From is 0. Until:
  // see SpellScanner::Next.
  SpellFinding FindError(const QString& Text, int From, int Until = -1);

  // The user's word file.
  static QString UserWordFile();

 private:
  struct PendingOpening;

  void replaceError(const QString& NewWord, TChangeEventType EventType);
  // The engine read from the dictionary (base path without extension) becomes
  // the checker's; ESpellError, after the message, when there is none.
  void install(const QString& base, std::unique_ptr<SpellEngine> engine);
  // Waits for the opening under way and opens the checker with what it read.
  void finishOpening();
  void loadUserWords();

  TSpellOptions options_ = 15;
  int language_ = 1033;
  bool useMS_ = true;
  std::unique_ptr<SpellEngine> engine_;
  std::unique_ptr<PendingOpening> opening_;
  SpellLists lists_;
  std::unique_ptr<SpellScanner> scanner_;
  // The user's word file; empty when it cannot be used.
  QString userWords_;
  QString text_;
  int position_ = 0;
  bool sentenceStart_ = false;
  SpellFinding error_;
  std::unique_ptr<TQoSpellerDialog> dialog_;
};
