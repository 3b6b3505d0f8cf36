#pragma once
// What the program options, the speller and the hypertext's options do for
// the main window: the program options dialog (from the tools menu, on a
// tab for a window over the page, on its extensions for the external image
// editor, on its browsers from the preview menu), the speller opened, matched to the document's language and its
// background spelling set by the options, the modal spelling checks of the
// page and of the hypertext, and the hypertext options dialog on the open
// document. The command table calls it; the window lends its settings and
// the HTML converter (OptionsWindow); the hypertext options borrow what the
// property dialogs do (Properties).

#include <functional>
#include <set>
#include <utility>

class TAEHset;
class TAEHtoHtml;
class TFopzHyp;
class TFopzProg;
class TInsiemeCornici;
class TQoSpellChecker;
struct MainServices;
struct MainSettings;
struct ProgramOptionsHost;
struct PropertyDialogHost;

// What the options commands work with of the window.
struct OptionsWindow {
  // The window's settings, read again as the window applies them
  // (CommandWindow::ApplySettings).
  MainSettings* Settings = nullptr;
  // The open document's HTML converter.
  TAEHtoHtml* HtmlConverter = nullptr;
};

class OptionsCommands {
 public:
  OptionsCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, TQoSpellChecker& speller,
                  OptionsWindow window);

  // "&Opzioni del programma...": the options on their editor tab; the
  // speller starts again afterwards (also after a failure).
  void ProgramOptions();
  // The program options opened on a tab (0 "Editor", 1 "Estensioni/
  // applicazioni", 2 "Ortografia", 3 "Browser"), modally, by a window over
  // the page (the page stays shown); the dialog's result.
  int OpenProgramOptions(int tab);
  // The options on their extensions tab for the external image editor, with
  // its own explanation.
  int OpenProgramOptionsForImages();
  // The preview menu's way to the browsers: the options on their browsers'
  // tab (the browsers confirmed there are in that menu at once, through
  // ApplySettings); the speller starts again afterwards.
  void BrowserOptions();

  // Opens the speller unless spelling is switched off ("SpellDisable"): in
  // the folder "SpellPath", else the program's. The dictionary is read in the
  // background (TQoSpellChecker::OpenInBackground); once the speller is open
  // background spelling follows "auto" and spells the pages shown. A failure
  // switches spelling off for good. Held (the window's start), the reading
  // waits for TQoSpellChecker::ReleaseOpening, or for the first command that
  // needs the speller.
  void StartSpeller(bool Held = false);
  // Background spelling on unless the setting "auto" of "orto" is "0".
  void ApplyAutoSpellOption();
  // The settings read again (ApplySettings): the speller's options, its
  // progress window and its language (reopened when it changed); a failure
  // switches spelling off for good and says so. Nothing in help-viewer mode.
  void ApplySpellSettings();
  // After a load: the speller takes the document's language (unless
  // "matchfilelang" is "0").
  void MatchSpellerToDocument();
  // After a new blank hypertext: a speller left open in the language of a
  // document loaded before takes the new one's, as after a load. A closed
  // speller stays closed, and one already in that language is not opened
  // again.
  void MatchSpellerToNewDocument();
  // The modal spelling check of the page from the caret (F7) and of every
  // page (Ctrl+F7). Without an open speller the author is told why: spelling
  // switched off, or no dictionary for the language.
  void SpellCheckPage();
  void SpellCheckHypertext();

  // The hypertext options dialog on the open document (on its passwords
  // when passwords); nothing in help-viewer mode or while it is open.
  void HypertextOptions(bool passwords);
  // Runs the hypertext options dialog in place of showing it modally
  // (tests); answers its result.
  std::function<int(TFopzHyp& dialog)> HypertextOptionsHook;

 private:
  // True with an open speller and an editable text; otherwise says why the
  // check does not run.
  bool spellerReady();
  ProgramOptionsHost programOptionsHost();
  // Runs the options from the window's own commands (not from a window over
  // the page) and shows the page again when a cancelled dialog changed the
  // checker.
  void runOptions(TFopzProg& dialog);
  // StartSpeller's background opening has ended.
  void spellerOpened(bool opened);
  void switchSpellingOff();
  // Tells the author, once for each pair of languages in the window's life,
  // when the speller checks another language than the text's (its words
  // would be marked wrong). Never waits for a speller still opening.
  void tellSpellLanguage();

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  TQoSpellChecker& speller_;
  OptionsWindow window_;
  bool hypertextOptionsOpen_ = false;
  // What tellSpellLanguage told: (the text's language, the one checked).
  std::set<std::pair<int, int>> toldLanguages_;
};
