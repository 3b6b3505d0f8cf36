#pragma once
// The main window's search commands: the search window (TFcerca) in document
// mode, made by the first search command and kept, opened on its keyword,
// word or replace tab; the repetition of the last search in the page (F3)
// and in the following pages (F4) driven from the main window; and the
// search box of help-viewer mode. The command table calls it; the window
// lends it its widgets (SearchWindow). The save reminder waits (the window
// is not idle) while the search window scans; a term found in a page shown
// alone switches the frames view off (PageView).

#include <QList>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QWidget;
class TAEHset;
class TFcerca;
class TInsiemeCornici;
struct MainServices;

// The window's widgets the search commands work.
struct SearchWindow {
  // The main window: the search window's parent; a maximised main window
  // decides whether the window stays in front or steps back beside it.
  QWidget* Main = nullptr;
  // The edit menu and its copy, paste and cut items: they step aside while
  // the search window is active, so that its boxes take the clipboard keys.
  QMenu* EditMenu = nullptr;
  std::array<QAction*, 3> ClipboardItems{};
  // The toolbar that takes the search box of help-viewer mode.
  QToolBar* HelpSearchBar = nullptr;
  // The status bar, whose simple text the search window sets (none: none
  // shown).
  QStatusBar* StatusBar = nullptr;
};

class SearchCommands {
 public:
  SearchCommands(MainServices& services, TAEHset& document, TInsiemeCornici& editor, SearchWindow window);
  ~SearchCommands();
  SearchCommands(const SearchCommands&) = delete;
  SearchCommands& operator=(const SearchCommands&) = delete;

  // The search window, made when missing.
  TFcerca* Window();
  // The search window when made, else nullptr.
  TFcerca* Made() const;

  // The keyword tab when the document has keyword slots or the command came
  // from the menu, else the word tab.
  void KeywordSearch(bool fromMenu);
  void SearchWithOperators();
  // The word tab; in front of a maximised main window.
  void Search();
  void SearchAndReplace();
  // F3: the search again in the page (the replace again on the replace tab,
  // not in a read-only editor); without a window, Search.
  void RepeatInPage();
  // F4: the search again in the following pages; on the replace tab in a
  // read-only editor, the word tab with both windows in sight. Without a
  // window, Search.
  void RepeatInHypertext();

  // Makes the help-viewer search box once.
  void MakeHelpSearchEdit();
  // The help-viewer search box; nullptr outside help-viewer mode.
  QLineEdit* HelpSearchEdit() const;
  // Enter in the help search box: find in the page, else in the following
  // pages; true when the key is consumed (something was found).
  bool HelpSearchKeyPress(int key);

  // What the window tells an open search window: a page change starts its
  // page search afresh, a load its keyword lists; the settings applied hide
  // it and set whether it comes back in front ("CercaTop"); the program's
  // end keeps its options.
  void ResetPageSearch();
  void ResetKeywordLists();
  void ApplyOnTopOption();
  void SaveOptions();

 private:
  // The search window active or not: the clipboard keys and the edit menu
  // step aside meanwhile.
  void activated(bool active);
  void holdSaveReminder(bool hold);

  MainServices& services_;
  TAEHset& document_;
  TInsiemeCornici& editor_;
  SearchWindow window_;
  QPointer<TFcerca> fcerca_;
  QPointer<QLineEdit> helpSearchEdit_;
  std::array<QList<QKeySequence>, 3> clipboardKeys_;
  // The clipboard keys are held here (an activation came without its
  // deactivation yet): a second activation must not take the empty keys.
  bool clipboardAside_ = false;
  quint8 idleBeforeHold_ = 1;
};
